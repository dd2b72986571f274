/*
 * Holds what a bench does with its list of pages whichever pages they are: it passes input, value
 * changes and meter blocks on to the groups, paints them over the background, and keeps the access
 * lock. Painting and invalidation work in skin pixels and convert to widget pixels only at the
 * border to Qt. A control's access check goes through check_access_class(), which may ask for the
 * code and lift the lock on the spot.
 */
#include "pages/tc_kp_bench.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_crc.h"
#include "cmn/util/tc_string.h"
#include "link/tc_device_rec.h"
#include "link/tc_link_env.h"
#include "pages/tc_bench_host.h"
#include "pages/tc_control_group.h"
#include "skin/tc_gui_graph.h"
#include "skin/tc_gui_image.h"

#include <QDebug>
#include <QPainter>
#include <QWidget>
#include <cstdarg>

tcKPBench::tcKPBench(tcBenchHost* h, const QDir& skin_dir) : tcBenchMaster(skin_dir)
{
    tcKPBench::init(h);
}

tcKPBench::tcKPBench(tcBenchHost* h)
{
    tcKPBench::init(h);
}

tcKPBench::~tcKPBench()
{
    // Read before the list is cleared: a bench that never got its pages must not overwrite the
    // stored page number.
    const bool had_pages = !groups.isEmpty();
    for (tcControlGroup* g : groups)
        delete g;
    groups.clear();
    if (had_pages && g_app_ini) g_app_ini->set_int("OPTIONS", "CONTROL", current_page);
    // The host is still used here, so it must outlive the bench.
    if (QWidget* w = host_widget()) w->update();
}

void tcKPBench::init(tcBenchHost* h)
{
    host = h;
    current_page = 0;
    bench_width = 300;
    bench_height = 150;
    groups.clear();
    locked = false;
    access_crc = 0;
    permissions = 0;
    // Corners (0,0) and (-2,-2) make a rectangle of width -1, which equals no valid paint area;
    // this stands for "no black fill".
    black_x1 = black_y1 = 0;
    black_x2 = black_y2 = -2;
}

QWidget* tcKPBench::host_widget() const
{
    return host ? host->bench_widget() : nullptr;
}

void tcKPBench::nav_turn(int delta)
{
    for (tcControlGroup* g : groups)
        g->nav_turn(delta);
}

// Unlike a turn, which every group receives, a press ends at the first group that returns 0.
void tcKPBench::nav_press(bool pressed)
{
    for (tcControlGroup* g : groups)
        if (g->nav_press(pressed) == 0) return;
}

void tcKPBench::paint(QPainter* painter, QRect& area)
{
    painter->save();
    if (scaled)
    {
        // From here on the painter takes skin coordinates, so the area must be converted too
        // before it serves as clip and is handed to the pages. The caller's rectangle changes with
        // it.
        painter->scale(scale_x, scale_y);
        // Rounded outwards, as the invalidation: a skin pixel partly inside the area counts.
        area = widget_to_skin(area);
    }
    painter->setClipRect(area);
    const QRect none(QPoint(black_x1, black_y1), QPoint(black_x2, black_y2));
    // Inside the plot of a graph nothing below shows: skipping the background there saves
    // most of the paint that every meter block brings.
    if (!covered_by_graph(area))
    {
        if (background && area != none)
            background->draw_section_part(painter, area.x(), area.y(), 0, area.x(), area.y(), area.width(),
                                          area.height());
        else
        {
            painter->setPen(Qt::black);
            painter->setBrush(Qt::black);
            // A one-pixel pen makes drawRect() cover one pixel more each way, so a 10-pixel area
            // is drawn with width 9.
            painter->drawRect(area.adjusted(0, 0, -1, -1));
        }
    }
    for (tcControlGroup* g : groups)
        g->paint(painter, area);
    painter->restore();
}

// One graph on a shown page must cover the whole area; two graphs that cover half each do not
// count. The dynamic_cast gives null for other widgets and for a null entry, which skips them.
bool tcKPBench::covered_by_graph(const QRect& area) const
{
    for (const tcControlGroup* g : groups)
        if (g->shown)
            for (const tsControlEntry& e : g->control_list)
                if (const tcGuiGraph* graph = dynamic_cast<const tcGuiGraph*>(e.widget))
                    if (graph->covers(area)) return true;
    return false;
}

int tcKPBench::invalidate(QRect& area, const QRect* black_out)
{
    if (black_out)
    {
        black_x1 = black_out->left();
        black_y1 = black_out->top();
        black_x2 = black_out->right();
        black_y2 = black_out->bottom();
    }
    if (QWidget* w = host_widget()) w->update(skin_to_widget(area));
    // The Main graph paints its whole plot over whatever lies below, so the repaint never needs
    // the black fill: the rectangle is dropped once the repaint is requested.
    black_x1 = black_y1 = 0;
    black_x2 = black_y2 = -2;
    return -2;
}

void tcKPBench::print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    tcString text;
    text.vformat(format, args);
    va_end(args);
    qDebug().noquote() << text.buf;
}

// Hidden pages are told as well, since no check of shown is made.
void tcKPBench::broadcast_setting_changed(u16 id, u16 live_slot)
{
    for (tcControlGroup* g : groups)
        g->on_setting_changed(id, live_slot);
}

void tcKPBench::broadcast_global_changed(u16 id)
{
    for (tcControlGroup* g : groups)
        g->on_global_changed(id);
}

void tcKPBench::set_locked(bool on)
{
    locked = on;
}

void tcKPBench::set_lock(u32 code_crc, u32 perms, bool on)
{
    access_crc = code_crc;
    // The top bit keeps permissions nonzero even when perms is 0, so ACCESS_ALWAYS still matches.
    // The narrower classes do not contain that bit and are unaffected: 1 & 0x80000000 is 0.
    permissions = perms | 0x80000000u;
    set_locked(on);
}

bool tcKPBench::is_locked_for(u32 access_class) const
{
    return locked && (permissions & access_class) != 0;
}

// 0 means the class is not locked, 1 that it stays locked, and 2 that the user has just unlocked
// it through the dialog.
int tcKPBench::check_access_class(u32 access_class)
{
    if (!is_locked_for(access_class)) return 0;
    return gui_unlock() ? 2 : 1;
}

bool tcKPBench::gui_unlock()
{
    // A zero CRC stands for a lock without a code, so it opens without asking.
    if (access_crc == 0)
    {
        set_locked(false);
        return true;
    }
    QString code;
    // No code obtained leaves the lock as it is, without a message. Past this line host is not
    // null.
    if (!host || !host->ask_access_code(code)) return false;
    // The code's bytes up to the first NUL, as they were when the code was set.
    const QByteArray bytes = code.toUtf8();
    const u32 crc = crc_calc(reinterpret_cast<const u8*>(bytes.constData()), (u32)qstrlen(bytes.constData()),
                             CRC_TYPE_32);
    if (crc != access_crc)
    {
        dlg_message(host_widget(), QMessageBox::Information, "GUI Lock",
                    "Wrong password! This GUI interface remains locked.\n", QMessageBox::Ok);
        return false;
    }
    // With no current device only the bench's own lock is lifted.
    if (tcDeviceRec* device = host->current_device()) device->set_ulck(false);
    set_locked(false);
    dlg_message(host_widget(), QMessageBox::Information, "GUI Lock", "This GUI interface is now unlocked.",
                QMessageBox::Ok);
    return true;
}

void tcKPBench::enable_controls()
{
    for (tcControlGroup* g : groups)
        g->disable_controls(false);
}

void tcKPBench::clear_meters()
{
    for (tcControlGroup* g : groups)
        g->clear_meters();
}

void tcKPBench::update_meters(const tsMeterMsg* block)
{
    for (tcControlGroup* g : groups)
        g->update_meters(block);
}

// The state itself is ignored: any change clears the meters, so readings from before it do not
// linger.
void tcKPBench::set_connection_state(int)
{
    clear_meters();
}
