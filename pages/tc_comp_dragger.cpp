/*
 * Handles five draggable band adjusters on a graph, plus rows of per-band checkboxes near its
 * lower edge. Mouse positions are turned into a band and a row, which are kept in selected and
 * active_row for later drags, wheel turns, menu slots and painting. Adjuster moves go from pixel
 * to stepped value to the page's parameter, and neighbours that are not independent follow. Mouse
 * handlers return flags telling the graph what to redraw, while menu slots call changed instead.
 * Nearly everything is gated by active.
 */
#include "pages/tc_comp_dragger.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include "pages/tc_comp_band_curves.h"
#include "pages/tc_control_group.h"
#include "pages/tc_kp8_bench.h"
#include "params/tc_globals.h"
#include "params/tc_param_store.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_kp_graph.h"

namespace
{
const float k_band_hz[tcCompDragger::BANDS] = {50.0f, 160.0f, 630.0f, 2000.0f, 8000.0f};
const int k_all = tcGuiGraphDragger::RESULT_REPAINT | tcGuiGraphDragger::RESULT_CACHE_DIRTY;
} // namespace

tcCompDragger::tcCompDragger(tcGuiKpGraph* graph, tcGuiImage* adj, tcGuiImage* check, int count,
                             tcControlGroup* pg, tcCompBandCurves* c, int height)
    : tcGuiGraphDragger(graph), kp_graph(graph), adjuster_image(adj), checkbox_image(check), page(pg), curves(c),
      row_count(count > 0 ? count : 0), plot_height(height)
{
    // Allocates at least one row, but the loops and checks use row_count, so with a count of 0 the
    // spare is never touched.
    rows = new tsLabelRow[row_count > 0 ? row_count : 1];
    // Band positions are worked out only here, so they stay as they are if the frequency axis
    // changes later. Without an axis all are 0.
    for (int i = 0; i < BANDS; ++i)
        band_x[i] = graph && graph->bottom_axis ? graph->bottom_axis->value_to_pixel(k_band_hz[i]) : 0;

    menu = new QMenu();
    act_group = menu->addAction("Group Adjusters");
    act_ungroup = menu->addAction("UnGroup Adjusters");
    menu->addSeparator();
    act_group_all = menu->addAction("Group All Adjusters");
    act_ungroup_all = menu->addAction("UnGroup All Adjusters");
    menu->addSeparator();
    act_flatten = menu->addAction("Flatten");
    menu->addSeparator();
    act_prop = menu->addAction("Proportional Drag");
    act_flat = menu->addAction("Flat Drag");
    drag_modes = new QActionGroup(nullptr);
    drag_modes->setExclusive(true);
    act_prop->setCheckable(true);
    act_flat->setCheckable(true);
    drag_modes->addAction(act_prop);
    drag_modes->addAction(act_flat);
    // setChecked does not emit triggered, so slot_flat_drag does not run here; drag_mode must
    // already start as DRAG_FLAT for the menu to match it.
    act_flat->setChecked(true);
    connect(act_flatten, &QAction::triggered, this, &tcCompDragger::slot_flatten);
    connect(act_group, &QAction::triggered, this, &tcCompDragger::slot_group);
    connect(act_ungroup, &QAction::triggered, this, &tcCompDragger::slot_ungroup);
    connect(act_group_all, &QAction::triggered, this, &tcCompDragger::slot_group_all);
    connect(act_ungroup_all, &QAction::triggered, this, &tcCompDragger::slot_ungroup_all);
    connect(act_prop, &QAction::triggered, this, &tcCompDragger::slot_prop_drag);
    connect(act_flat, &QAction::triggered, this, &tcCompDragger::slot_flat_drag);
}

tcCompDragger::~tcCompDragger()
{
    // Neither the group nor the menu has a Qt parent, so both are deleted here. The actions belong
    // to the menu; the group only refers to them.
    delete drag_modes;
    delete menu;
    delete[] rows;
}

// Also vouches for kp_graph being non-null, which mouse_rpress relies on after this check.
bool tcCompDragger::active() const
{
    return kp_graph && kp_graph->disable_state == 0 && (kp_graph->display_flags & tcGuiKpGraph::DISPLAY_EXTERNAL);
}

int tcCompDragger::pixel_of(float v) const
{
    return kp_graph && kp_graph->left_axis ? kp_graph->left_axis->value_to_pixel(v) : 0;
}

float tcCompDragger::value_of(int p) const
{
    return kp_graph && kp_graph->left_axis ? kp_graph->left_axis->pixel_to_value(p) : 0.0f;
}

// Goes through the raw form and back, giving the nearest value the parameter can represent by the
// page's own conversion. Comparing stepped values shows whether a move really changed the
// parameter. Without a page the value passes through unaltered.
float tcCompDragger::stepped(float v) const
{
    return page ? page->drag_raw_to_value(page->drag_value_to_raw(v)) : v;
}

// False means nothing was stored: there is no page or bench, or the settings access class was
// refused.
bool tcCompDragger::write(int band, float v)
{
    if (!page || !page->bench || page->bench->check_access_class(tcKP8Bench::ACCESS_SETTINGS) != 0) return false;
    page->drag_set_value(band, page->drag_value_to_raw(v));
    return true;
}

// For the menu slots, which have no result flags to hand back to the graph.
void tcCompDragger::changed()
{
    if (!kp_graph) return;
    kp_graph->cache_dirty = true;
    kp_graph->invalidate();
}

// Bands meet halfway between adjusters: with neighbours at 100 and 200, x 149 belongs to the left
// one and 150 to the right. Positions outside the plot fall to the first or last band, so the
// result is always a usable index.
int tcCompDragger::band_at(int x) const
{
    if (x < 0) return 0;
    int left = 0;
    for (int i = 0; i < BANDS; ++i)
    {
        int right = i < BANDS - 1 ? band_x[i] + (band_x[i + 1] - band_x[i]) / 2 : plot_w;
        if (x >= left && x < right) return i;
        left = right;
    }
    return BANDS - 1;
}

// Each row responds over 11 pixels, repeated every 30. With a plot height of 300, row 0 covers 280
// to 290 and row 1 covers 310 to 320; the gaps give -1. paint_overlay places the boxes with the
// same numbers, so change both together.
int tcCompDragger::label_row_at(int y) const
{
    if (!rows_shown) return -1;
    for (int r = 0; r < row_count; ++r)
        if (y >= plot_height - 20 + 30 * r && y <= plot_height - 10 + 30 * r) return r;
    return -1;
}

void tcCompDragger::set_band_values(const float values[BANDS])
{
    for (int i = 0; i < BANDS; ++i)
    {
        set_band_value(values[i], i);
        // Group drags measure from saved_pixel, so freshly loaded values must become the new
        // starting point; otherwise a wheel turn without a press would use old positions.
        saved_pixel[i] = pixel[i];
    }
}

// Leaves saved_pixel alone, so a single update does not move the starting point of a drag.
void tcCompDragger::set_band_value(float v, int band)
{
    if (band < 0 || band >= band_count) return;
    value[band] = v;
    pixel[band] = pixel_of(v);
}

// Ties a row to five consecutive parameter ids: base 40 covers 40 to 44, one per band. A base of 0
// means none, and a setting base wins over a global one. The base is recorded even when its store
// is null; the states then stay unchanged, and mouse_release looks the store up again on a click.
void tcCompDragger::bind_label_row(int row, u16 setting_base, u16 global_base)
{
    if (row < 0 || row >= row_count) return;
    tsLabelRow& r = rows[row];
    tcParamStore* store = nullptr;
    if (setting_base != 0)
    {
        r.setting_base = setting_base;
        store = tcControlGroup::active_settings();
    }
    else if (global_base != 0)
    {
        r.global_base = global_base;
        store = g_globals;
    }
    if (!store) return;
    int base = setting_base != 0 ? setting_base : global_base;
    for (int i = 0; i < BANDS; ++i) r.state[i] = store->get_bool(static_cast<u16>(base + i)) ? 1 : 0;
}

int tcCompDragger::mouse_press(int x, int y)
{
    if (!active()) return 0;
    tcGuiGraphDragger::mouse_press(x, y);
    selected = band_at(x);
    int r = label_row_at(y);
    // A press on a row only arms the checkbox; mouse_release does the toggling. A press elsewhere
    // records where every adjuster stands, as the origin for group moves.
    if (r >= 0)
    {
        row_x = x;
        row_y = y;
        active_row = r;
        row_press = 1;
        cell_pressed = 1;
    }
    else
    {
        for (int i = 0; i < BANDS; ++i) saved_pixel[i] = pixel[i];
    }
    return k_all;
}

int tcCompDragger::mouse_release(int x, int y)
{
    if (!active() || !row_press) return 0;
    row_press = 0;
    cell_pressed = 0;
    // Releasing outside the pressed cell cancels the click, with a redraw to clear the pressed
    // look.
    if (band_at(x) != selected || active_row < 0 || label_row_at(y) != active_row) return k_all;
    tsLabelRow& r = rows[active_row];
    tcParamStore* store = nullptr;
    int base = 0;
    if (r.setting_base != 0)
    {
        store = tcControlGroup::active_settings();
        base = r.setting_base;
    }
    else if (r.global_base != 0)
    {
        store = g_globals;
        base = r.global_base;
    }
    if (!store || !page || !page->bench || page->bench->check_access_class(tcKP8Bench::ACCESS_SETTINGS) != 0)
        return k_all;
    // Flipped only after the store and access checks pass, so a refused click leaves the box
    // showing its former state.
    r.state[selected] = r.state[selected] ? 0 : 1;
    store->set_bool(static_cast<u16>(base + selected), r.state[selected] != 0, 2);
    return k_all;
}

int tcCompDragger::mouse_rpress(int x, int y)
{
    if (!active()) return 0;
    tcGuiGraphDragger::mouse_rpress(x, y);
    QWidget* host = kp_graph->get_widget();
    // x and y are relative to the plot, so the graph's position and plot margins are added before
    // mapping to the screen. popup returns at once; the slots act on the band selected when they
    // run.
    if (host)
        menu->popup(host->mapToGlobal(QPoint(kp_graph->x + kp_graph->plot_left + x, kp_graph->y + kp_graph->plot_top + y)));
    return 0;
}

int tcCompDragger::mouse_dclick(int x, int)
{
    if (!active()) return 0;
    int b = band_at(x);
    // An independent band does not follow its neighbours and also ends the group on either side of
    // it.
    independent[b] = independent[b] ? 0 : 1;
    return k_all;
}

int tcCompDragger::mouse_hover(int x, int y)
{
    if (!active()) return 0;
    int b = band_at(x);
    int r = label_row_at(y);
    if (!row_press)
    {
        // Movement within the same cell returns 0, which spares a redraw for each mouse event.
        if (b == selected && r == active_row) return 0;
        selected = b;
        active_row = r;
        return k_all;
    }
    if (b == selected) return 0;
    selected = b;
    return k_all;
}

int tcCompDragger::mouse_drag(int dx, int dy)
{
    if (!active()) return 0;
    int result = 0;
    row_x += dx;
    row_y += dy;
    if (row_press)
    {
        // The box looks pressed only while the pointer is over the cell where the press began;
        // coming back restores the look.
        u8 inside = band_at(row_x) == selected && label_row_at(row_y) == active_row ? 1 : 0;
        if (cell_pressed != inside)
        {
            cell_pressed = inside;
            result |= k_all;
        }
    }
    // Must come before drag_group, whose offset is read from the pixel this call updates.
    result |= move_selected(dy);
    result |= drag_group(pixel[selected] - saved_pixel[selected], selected);
    return result;
}

int tcCompDragger::mouse_wheel(int delta)
{
    if (!active()) return 0;
    return move_selected(-delta) | drag_group(pixel[selected] - saved_pixel[selected], selected);
}

// The pixel keeps the exact clamped position while the value is stepped. Small moves therefore add
// up until they reach the next step, and until then nothing is written. With a height of 300,
// pixel 295 moved by 10 stops at 300.
int tcCompDragger::move_selected(int dy)
{
    if (!active()) return 0;
    float old = value[selected];
    int p = pixel[selected] + dy;
    if (p < 0) p = 0;
    if (p > plot_height) p = plot_height;
    pixel[selected] = p;
    value[selected] = stepped(value_of(p));
    if (value[selected] == old) return 0;
    write(selected, value[selected]);
    return k_all;
}

// Moves the neighbours on both sides of band, outwards up to the first independent band or the
// edge. delta is the whole offset from the saved positions, not the last movement, so rounding
// does not build up during a drag.
int tcCompDragger::drag_group(int delta, int band)
{
    if (!active() || band < 0 || band >= BANDS || independent[band]) return 0;
    int result = RESULT_REPAINT;
    for (int side = -1; side <= 1; side += 2)
    {
        int count = 0;
        int n = band + side;
        while (n >= 0 && n < BANDS && !independent[n])
        {
            ++count;
            n += side;
        }
        // True when an independent band ended the group on this side, false at the edge of the
        // graph. Only a bounded side can taper, since it has a fixed adjuster to taper towards.
        bool bounded = n >= 0 && n < BANDS;
        float step = static_cast<float>(delta) / static_cast<float>(count + 1);
        for (int j = 1; j <= count; ++j)
        {
            int m = band + side * j;
            int d = delta;
            if (drag_mode == DRAG_PROPORTIONAL && bounded)
                d = static_cast<int>(static_cast<float>(count + 1 - j) * step + 0.5f);
            pixel[m] = saved_pixel[m] + d;
            float nv = stepped(value_of(pixel[m]));
            if (nv != value[m])
            {
                value[m] = nv;
                write(m, nv);
                result |= RESULT_CACHE_DIRTY;
            }
        }
    }
    return result;
}

// Joins the run of independent bands around the selected one but stops short of a band bordering
// an existing group, which stays independent as a divider. With flags 0,1,1,1,1 and band 3
// selected, the result is 0,1,0,0,0.
void tcCompDragger::slot_group()
{
    if (!active() || !independent[selected]) return;
    for (int i = selected; i >= 0; --i)
    {
        if (!(independent[i] && (i == 0 || independent[i - 1]))) break;
        independent[i] = 0;
    }
    for (int i = selected + 1; i < BANDS; ++i)
    {
        if (!independent[i] || (i < BANDS - 1 && !independent[i + 1])) break;
        independent[i] = 0;
    }
    changed();
}

// Breaks up the whole group containing the selected band, not just that band: flags 0,0,1,0,0 with
// band 1 selected become 1,1,1,0,0.
void tcCompDragger::slot_ungroup()
{
    if (!active() || independent[selected]) return;
    independent[selected] = 1;
    for (int i = selected - 1; i >= 0 && !independent[i]; --i) independent[i] = 1;
    for (int i = selected + 1; i < BANDS && !independent[i]; ++i) independent[i] = 1;
    changed();
}

void tcCompDragger::slot_group_all()
{
    if (!active()) return;
    for (u8& f : independent) f = 0;
    changed();
}

void tcCompDragger::slot_ungroup_all()
{
    if (!active()) return;
    for (u8& f : independent) f = 1;
    changed();
}

// No redraw is needed, as the mode matters only when drag_group next runs.
void tcCompDragger::slot_prop_drag()
{
    drag_mode = DRAG_PROPORTIONAL;
}

void tcCompDragger::slot_flat_drag()
{
    drag_mode = DRAG_FLAT;
}

// Gives the rest of the selected band's group its value. Independent bands end the spread and keep
// theirs.
void tcCompDragger::slot_flatten()
{
    if (!active() || independent[selected]) return;
    float v = value[selected];
    for (int side = -1; side <= 1; side += 2)
        for (int n = selected + side; n >= 0 && n < BANDS && !independent[n]; n += side)
        {
            value[n] = v;
            pixel[n] = pixel_of(v);
            write(n, v);
        }
    changed();
}

void tcCompDragger::paint_overlay(QPainter* painter)
{
    if (!active()) return;
    painter->save();
    QPen pen(QColor(255, 0, 0), 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    for (int i = 0; i < BANDS; ++i)
    {
        // Taken from the stepped value rather than pixel, so the adjuster is drawn at the
        // parameter's real setting even when the mouse lies between steps.
        int x = band_x[i], y = pixel_of(value[i]);
        if (adjuster_image && adjuster_image->has_pixmap())
        {
            // Image sections run 0 plain, 1 selected, 2 independent, 3 both. Without an image, a
            // red square marks independent and a yellow circle selected.
            int section = (independent[i] ? 2 : 0) + (i == selected ? 1 : 0);
            adjuster_image->draw_section(painter, x - adjuster_image->section_w() / 2, y - adjuster_image->section_h() / 2,
                                         section);
            continue;
        }
        painter->setBrush(Qt::NoBrush);
        if (independent[i])
        {
            pen.setColor(QColor(255, 0, 0));
            painter->setPen(pen);
            painter->drawRect(x - 4, y - 4, 7, 7);
        }
        pen.setColor(i == selected ? QColor(255, 255, 0) : QColor(0, 128, 255));
        painter->setPen(pen);
        painter->drawEllipse(x - 3, y - 3, 5, 5);
    }
    if (rows_shown && checkbox_image && checkbox_image->has_pixmap())
    {
        painter->setBackgroundMode(Qt::TransparentMode);
        for (int r = 0; r < row_count; ++r)
        {
            pen.setColor(r == active_row ? QColor(255, 255, 128) : QColor(192, 192, 192));
            painter->setPen(pen);
            painter->drawText(10, plot_height - 15 + 30 * r, rows[r].text);
            for (int i = 0; i < BANDS; ++i)
            {
                int section = 0;
                // Sections 0 to 2 are idle, hovered and pressed, and 3 to 5 the same when checked:
                // a checked box held down uses 5.
                if (i == selected && r == active_row) section = cell_pressed ? 2 : 1;
                if (rows[r].state[i]) section += 3;
                checkbox_image->draw_section(painter, band_x[i] - checkbox_image->section_w() / 2,
                                             plot_height - 20 + 30 * r, section);
            }
        }
    }
    painter->restore();
}

// Unlike the overlay, this does not depend on active. The curves are borrowed; the destructor does
// not delete them.
void tcCompDragger::paint_live(QPainter* painter)
{
    if (curves) curves->draw(painter);
}
