/*
 * Maps values to pixels along an axis and paints a graph from a cached picture plus a live part. A
 * subclass sets the plot geometry and the axes, then create_graph makes the cache and the
 * rectangles. paint redraws the cache only when cache_dirty is set, so whoever changes colours,
 * axes or anything a cached hook draws must set that flag. Inside the cache the order is fills,
 * title, backdrop, clipped under-grid hook, grid and labels, clipped over-grid hook, overlay.
 */
#include "skin/tc_gui_graph.h"

#include "skin/tc_bench.h"
#include "skin/tc_bench_master.h"
#include "skin/tc_gui_font.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <climits>
#include <cmath>

namespace
{
// r(v): half up, then truncation toward zero; saturates so that a far-off value
// cannot overflow the int conversion.
int round_px(double v)
{
    // 2.5 gives 3, while -2.7 becomes -2.2 and then -2, because the cast drops the fraction toward
    // zero. NaN has no int value and is reported as INT_MIN.
    v += 0.5;
    if (std::isnan(v)) return INT_MIN;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

int saturate(long long v)
{
    // The caller subtracts in 64 bits, since pixels minus INT_MIN does not fit an int; here the
    // result is brought back into range.
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}
} // namespace

tcGuiGraphAxis::tcGuiGraphAxis(const char* axis_name, int count, int axis_kind, float axis_min,
                               float axis_max, int axis_pixels, const input_row* in_rows)
    : name(QString::fromUtf8(axis_name ? axis_name : "")), kind(axis_kind), pixels(axis_pixels),
      min(axis_min), max(axis_max), label_count(count > 0 && in_rows ? count : 0), rows(nullptr),
      show_labels(true)
{
    if (label_count > 0) rows = new tsLabelRow[label_count];
    for (int i = 0; i < label_count; i++)
    {
        tsLabelRow& row = rows[i];
        row.value = in_rows[i].value;
        row.pixel = value_to_pixel(row.value);
        // A row outside 0..pixels stays in the table but loses its flags, so neither its line nor
        // its label is drawn. A row exactly on pixels is kept.
        row.flags = (row.pixel < 0 || row.pixel > pixels) ? 0 : in_rows[i].flags;
        row.text = QString::fromUtf8(in_rows[i].text ? in_rows[i].text : "");
    }
}

tcGuiGraphAxis::~tcGuiGraphAxis()
{
    delete[] rows;
}

int tcGuiGraphAxis::value_to_pixel(double v) const
{
    switch (kind)
    {
    // Counts from the far end, so max lies on pixel 0, as a vertical axis needs. With -80..0 on
    // 136 pixels, -20 is three quarters of the range, 102, and lands on 136 - 102 = 34.
    case 0:
        if (max == min) return 0;
        return saturate(static_cast<long long>(pixels) - round_px((v - min) / (max - min) * pixels));
    case 1:
    {
        // No logarithm of zero or of a negative value: such a value lies infinitely
        // far left, and callers test for INT_MIN.
        float ratio = max / min;
        if (v <= 0.0 || min <= 0.0f || !(ratio > 0.0f) || ratio == 1.0f) return INT_MIN;
        // Equal ratios take equal distances: with 20..20000 on 300 pixels, 200 is one of three
        // decades and lands on 100.
        return round_px(std::log10(v / min) * pixels / std::log10(static_cast<double>(ratio)));
    }
    case 2:
        if (max == min) return 0;
        return round_px((v - min) / (max - min) * pixels);
    default:
        return 0;
    }
}

// The inverse of value_to_pixel, apart from its rounding. p is not clamped, so a pixel outside the
// axis gives a value beyond min or max.
float tcGuiGraphAxis::pixel_to_value(int p) const
{
    // Avoids the division by zero in the formulas below.
    if (pixels == 0) return kind >= 0 && kind <= 2 ? min : 0.0f;
    switch (kind)
    {
    case 0:
        return min + static_cast<float>(pixels - p) / pixels * (max - min);
    case 1:
    {
        float ratio = max / min;
        if (min <= 0.0f || !(ratio > 0.0f)) return 0.0f;
        // With 20..20000 on 300 pixels, pixel 100 gives 20 * 10^(100 * 3 / 300) = 200.
        return static_cast<float>(min * std::pow(10.0, p * std::log10(static_cast<double>(ratio)) / pixels));
    }
    case 2:
        return min + static_cast<float>(p) / pixels * (max - min);
    default:
        return 0.0f;
    }
}

tcGuiGraph::tcGuiGraph(const char* obj_name, tcBench* obj_bench, int obj_serial, int code)
    : tcGuiObject(obj_name, obj_bench, obj_serial, code)
{
}

tcGuiGraph::~tcGuiGraph()
{
    // Only the cache is freed; the axes belong to the subclass.
    delete cache;
}

tcGuiObject* tcGuiGraph::clone(tcBench* to_bench)
{
    tcGuiGraph* g = new tcGuiGraph(name.buf, to_bench, serial, type_code);
    g->inherit_graph(this);
    return g;
}

void tcGuiGraph::inherit_graph(const tcGuiObject* from)
{
    if (!from) return;
    inherit(from);
    if (from->type_code != type_code) return;
    const tcGuiGraph* g = static_cast<const tcGuiGraph*>(from);
    // Title, gutters, plot geometry and axes are not copied here; a subclass sets them itself.
    plot_bg = g->plot_bg;
    gutter_fg = g->gutter_fg;
    gutter_bg = g->gutter_bg;
    axis_major = g->axis_major;
    axis_minor = g->axis_minor;
    radius = g->radius;
}

void tcGuiGraph::create()
{
    tcGuiObject::create();
    create_graph();
}

void tcGuiGraph::create_graph()
{
    if (!font && bench) set_font(bench->get_font(HBGUI_HFONT));
    // An existing cache is kept, so a graph whose size changes later needs make_cache and
    // cache_dirty as well.
    if (!cache) make_cache();
    // A QRect made from two points includes both, so a plot 141 wide gets a border 143 wide.
    border_rect = QRect(QPoint(x + plot_left - 1, y + plot_top - 1),
                        QPoint(x + plot_left + plot_w, y + plot_top + plot_h));
    plot_rect = QRect(x + plot_left, y + plot_top, plot_w, plot_h);
}

void tcGuiGraph::make_cache()
{
    static const qint64 k_max_pixels = 64ll * 1024 * 1024;
    delete cache;
    const int cw = w > 0 ? w : 0, ch = h > 0 ? h : 0;
    // Multiplied in 64 bits, as two large int sides could overflow. 10000 x 7000 is 70,000,000
    // pixels, above the limit of 67,108,864.
    if ((qint64)cw * ch > k_max_pixels)
    {
        if (bench)
            bench->print("WARNING: Graph \"%s\" is too large (%d x %d); it is not drawn.", name.buf, cw, ch);
        // A null pixmap instead of a null pointer: create_graph then does not try again, and paint
        // and redraw_cache skip it.
        cache = new QPixmap();
        return;
    }
    cache = new QPixmap(cw, ch);
}

void tcGuiGraph::paint_backdrop(QPainter*) {}
void tcGuiGraph::paint_under_grid(QPainter*) {}
void tcGuiGraph::paint_over_grid(QPainter*) {}
void tcGuiGraph::paint_overlay(QPainter*) {}
void tcGuiGraph::paint_live(QPainter*) {}

void tcGuiGraph::paint(QPainter* painter)
{
    if (!visible) return;
    if (cache_dirty && cache)
    {
        // Cleared before the redraw, so that a hook which sets it again gets another redraw at the
        // next paint.
        cache_dirty = false;
        redraw_cache();
    }
    if (cache && !cache->isNull()) painter->drawPixmap(x, y, *cache);
    paint_live(painter);
}

bool tcGuiGraph::covers(const QRect& area) const
{
    // The cache fills its whole rectangle with the gutter colour (rounded at the corners) and the
    // plot with the plot colour; text and grid only go over them.
    const QRect filled = QRect(x, y, w, h).adjusted(radius, radius, -radius, -radius);
    // The inset by the radius leaves out the whole edge strip, not just the corners: the answer
    // may be false for a covered area there, which only costs extra painting.
    return visible && cache && !cache->isNull() && gutter_bg.alpha() == 255 && plot_bg.alpha() == 255 &&
           filled.contains(area);
}

void tcGuiGraph::redraw_cache()
{
    if (cache->isNull()) return; // a graph of no size has nothing to cache
    // A new pixmap has undefined contents, and the corners outside the rounded fill must let the
    // background through.
    cache->fill(Qt::transparent);
    QPainter p(cache);
    QFont face = bench && bench->default_font ? *bench->default_font : p.font();

    p.setPen(Qt::NoPen);
    p.setBrush(gutter_bg);
    p.drawRoundedRect(QRect(0, 0, w, h), radius, radius, Qt::AbsoluteSize);
    p.setBrush(plot_bg);
    // The fill and the clip use the gutters, but the grid uses plot_left and plot_top; the two
    // must agree or the lines shift against the plot.
    p.drawRect(QRect(gutter_left, gutter_top, plot_w, plot_h));
    p.setBrush(Qt::NoBrush);

    p.setPen(gutter_fg);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setFont(face);
    // An empty rectangle with TextDontClip serves as an anchor point from which the text spreads
    // according to its alignment. The labels and axis names use the same trick.
    p.drawText(QRect(title_x, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, title);

    paint_backdrop(&p);

    QRect plot(gutter_left, gutter_top, plot_w, plot_h);
    p.setClipRect(plot);
    paint_under_grid(&p);
    p.setClipping(false);

    // Unclipped, because labels and axis names lie in the gutters.
    paint_grid(&p);

    p.setClipRect(plot);
    paint_over_grid(&p);
    p.setClipping(false);

    paint_overlay(&p);
    p.end();
}

void tcGuiGraph::paint_grid(QPainter* p)
{
    p->save();
    p->setBackgroundMode(Qt::TransparentMode);
    p->setFont(bench && bench->default_font ? *bench->default_font : p->font());

    // Minor rows go first, so that major lines cover them where they cross.
    p->setPen(axis_minor);
    paint_grid_lines(p, tcGuiGraphAxis::ROW_MINOR);
    p->setPen(gutter_fg);
    paint_labels(p, tcGuiGraphAxis::ROW_MINOR);

    p->setPen(axis_major);
    paint_grid_lines(p, tcGuiGraphAxis::ROW_MAJOR);
    p->setPen(gutter_fg);
    paint_labels(p, tcGuiGraphAxis::ROW_MAJOR);

    const int mid = plot_h / 2 + gutter_top;
    if (left_axis && !left_axis->name.isEmpty())
    {
        p->save();
        p->translate(0, mid);
        // After this turn text runs upward and its lower side faces right. AlignTop therefore
        // grows inward from the left edge, and AlignBottom below does the same from the right
        // edge.
        p->rotate(270);
        p->drawText(QRect(0, 0, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, left_axis->name);
        p->restore();
    }
    if (right_axis && !right_axis->name.isEmpty())
    {
        p->save();
        p->translate(w, mid);
        p->rotate(270);
        p->drawText(QRect(0, 0, 0, 0), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip,
                    right_axis->name);
        p->restore();
    }
    if (bottom_axis && !bottom_axis->name.isEmpty())
    {
        p->save();
        p->drawText(QRect(plot_left + plot_w / 2, plot_top + plot_h + 12, 0, 0),
                    Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, bottom_axis->name);
        p->restore();
    }
    p->restore();
}

void tcGuiGraph::paint_grid_lines(QPainter* p, int bit)
{
    // Both bits must be present: flags 13 match major plus grid, 5, while flags 6 do not.
    const int want = bit | tcGuiGraphAxis::ROW_GRID;
    if (bottom_axis)
        for (int i = 0; i < bottom_axis->label_count; i++)
        {
            const tcGuiGraphAxis::tsLabelRow& row = bottom_axis->rows[i];
            if ((row.flags & want) == want)
                p->drawLine(plot_left + row.pixel, plot_top, plot_left + row.pixel, plot_top + plot_h + 1);
        }
    // One side only, so the two vertical axes never both draw horizontal lines.
    const tcGuiGraphAxis* side = grid_mode == 0 ? left_axis : right_axis;
    if (side)
        for (int i = 0; i < side->label_count; i++)
        {
            const tcGuiGraphAxis::tsLabelRow& row = side->rows[i];
            if ((row.flags & want) == want)
                p->drawLine(plot_left, plot_top + row.pixel, plot_left + plot_w + 1, plot_top + row.pixel);
        }
}

void tcGuiGraph::paint_labels(QPainter* p, int bit)
{
    const int want = bit | tcGuiGraphAxis::ROW_TEXT;
    if (bottom_axis && bottom_axis->show_labels)
        for (int i = 0; i < bottom_axis->label_count; i++)
        {
            const tcGuiGraphAxis::tsLabelRow& row = bottom_axis->rows[i];
            if ((row.flags & want) == want)
                p->drawText(QRect(plot_left + row.pixel, bottom_label_y, 0, 0),
                            Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, row.text);
        }
    // Unlike the grid lines, labels come from both vertical axes, whatever grid_mode says.
    if (left_axis)
        for (int i = 0; i < left_axis->label_count; i++)
        {
            const tcGuiGraphAxis::tsLabelRow& row = left_axis->rows[i];
            if ((row.flags & want) == want)
                p->drawText(QRect(left_label_x, plot_top + row.pixel, 0, 0),
                            Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, row.text);
        }
    if (right_axis)
        for (int i = 0; i < right_axis->label_count; i++)
        {
            const tcGuiGraphAxis::tsLabelRow& row = right_axis->rows[i];
            if ((row.flags & want) == want)
                p->drawText(QRect(right_label_x, plot_top + row.pixel, 0, 0),
                            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, row.text);
        }
}
