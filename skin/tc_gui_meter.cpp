/*
 * Maps level and peak bytes to pixel positions on a bar and draws each channel from two sections
 * of an image strip. create() must run first: it measures the strips, places the scale labels and
 * fills one table of 256 positions per scale range, all from the bar size. After that the style
 * only picks a table, strip sections and labels from k_styles. set_levels() stores new bytes and
 * asks for a repaint when the look of a channel changes; paint() then reads the stored bytes.
 * Presses are handled apart from the levels and end in click_callback.
 */
#include "skin/tc_gui_meter.h"

#include "skin/tc_bench.h"
#include "skin/tc_bench_master.h"
#include "skin/tc_gui_image.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstring>

int tcGuiMeter::max_chans = 2;

// clang-format off
const tcGuiMeter::tsStyle tcGuiMeter::k_styles[STYLE_COUNT] = {
    {"VU30",   0, 1, 0, true,  0, 1, {"+20", "+17", "+14", "+11", "+8", "+5", "+2", "-1", "-4", "-7", "-10"}},
    {"VU40",   1, 1, 0, true,  0, 1, {"+20", "+16", "+12", "+8", "+4", "0", "-4", "-8", "-12", "-16", "-20"}},
    {"VU60",   2, 3, 2, true,  2, 3, {"+20", "+14", "+8", "+2", "-4", "-10", "-16", "-22", "-28", "-34", "-40"}},
    {"VUFS30", 0, 1, 0, true,  0, 1, {"0", "-3", "-6", "-9", "-12", "-15", "-18", "-21", "-24", "-27", "-30"}},
    {"VUFS40", 1, 1, 0, true,  0, 1, {"0", "-4", "-8", "-12", "-16", "-20", "-24", "-28", "-32", "-36", "-40"}},
    {"VUFS60", 2, 3, 2, true,  2, 3, {"0", "-6", "-12", "-18", "-24", "-30", "-36", "-42", "-48", "-54", "-60"}},
    {"GR15",   3, 4, 5, false, 0, 1, {"0", "", "-3", "", "-6", "", "-9", "", "-12", "", "-15"}},
    {"GR20",   4, 4, 5, false, 4, 5, {"0", "-2", "-4", "-6", "-8", "-10", "-12", "-14", "-16", "-18", "-20"}},
    {"GR30",   5, 4, 5, false, 4, 5, {"0", "-3", "-6", "-9", "-12", "-15", "-18", "-21", "-24", "-27", "-30"}},
    {"MOD150", 6, 1, 0, true,  0, 1, {"150", "135", "120", "105", "90", "75", "60", "45", "30", "15", "0"}},
    {"VU30D4", 0, 1, 0, true,  0, 1, {"6", "", "4.5", "", "3", "", "1.5", "", "0", "", ""}},
};
// clang-format on

namespace
{
// Scale span in dB of each dB table; 0 marks the modulation table.
const double k_table_span[tcGuiMeter::TABLE_COUNT] = {30, 40, 60, 15, 20, 30, 0};

// Adds 0.5 and truncates, so 99.5 gives 100. This rounds properly only from zero up, because the
// cast cuts toward zero.
int round_half_up(double v)
{
    return static_cast<int>(v + 0.5);
}

unsigned initial_channels()
{
    return tcGuiMeter::max_chans > 0 ? static_cast<unsigned>(tcGuiMeter::max_chans) : 0u;
}
} // namespace

tcGuiMeter::tcGuiMeter(const char* obj_name, tcBench* obj_bench, int obj_serial)
    : tcGuiObject(obj_name, obj_bench, obj_serial, GUI_TYPE_METER), channel_count(initial_channels()),
      max_channels(initial_channels())
{
    // One element more than the channels, so that element 0 exists even with no channels; create()
    // may read bar_x[0] and bar_y[0] then.
    bar_x = new int[max_channels + 1];
    bar_y = new int[max_channels + 1];
    over_x = new int[max_channels + 1];
    over_y = new int[max_channels + 1];
    level = new unsigned char[max_channels + 1];
    peak = new unsigned char[max_channels + 1];
    clipped = new unsigned char[max_channels + 1];
    for (unsigned c = 0; c <= max_channels; c++)
    {
        bar_x[c] = over_x[c] = 10 * static_cast<int>(c);
        bar_y[c] = over_y[c] = 0;
        level[c] = peak[c] = clipped[c] = 0;
    }
    std::memset(tables, 0, sizeof(tables));
    std::memset(label_x, 0, sizeof(label_x));
    std::memset(label_y, 0, sizeof(label_y));
    x = y = 0;
    w = 15;
    h = 250;
    text_x = text_y = 0;
    obj_rect = text_bounds = QRect(x, y, w, h);
}

tcGuiMeter::~tcGuiMeter()
{
    delete[] bar_x;
    delete[] bar_y;
    delete[] over_x;
    delete[] over_y;
    delete[] level;
    delete[] peak;
    delete[] clipped;
}

tcGuiObject* tcGuiMeter::clone(tcBench* to_bench)
{
    tcGuiMeter* m = new tcGuiMeter(name.buf, to_bench, serial);
    m->inherit_meter(this);
    return m;
}

void tcGuiMeter::inherit_meter(const tcGuiObject* from)
{
    if (!from) return;
    inherit(from);
    if (from->type_code != GUI_TYPE_METER) return;
    const tcGuiMeter* m = static_cast<const tcGuiMeter*>(from);
    peak_size = m->peak_size;
    scale_placed = m->scale_placed;
    // The arrays can differ in size when max_chans changed between the two constructions, so the
    // copy stops at the smaller one.
    for (unsigned c = 0; c < max_channels && c < m->max_channels; c++)
    {
        bar_x[c] = m->bar_x[c];
        bar_y[c] = m->bar_y[c];
        over_x[c] = m->over_x[c];
        over_y[c] = m->over_y[c];
    }
    bar_image = m->bar_image;
    over_image = m->over_image;
    bg_image = m->bg_image;
    style = m->style;
    clip = m->clip;
    channel_count = m->channel_count < max_channels ? m->channel_count : max_channels;
    vertical = m->vertical;
    ticks = m->ticks;
}

int tcGuiMeter::style_code(const char* style_name)
{
    if (!style_name) return -1;
    // The index found serves as the style code, so the rows of k_styles must stay in the order of
    // the STYLE_ constants.
    for (int i = 0; i < STYLE_COUNT; i++)
        if (std::strcmp(k_styles[i].name, style_name) == 0) return i;
    return -1;
}

bool tcGuiMeter::set_style(const char* style_name)
{
    int code = style_code(style_name);
    if (code < 0) return false;
    style = code;
    return true;
}

void tcGuiMeter::set_chans(unsigned n)
{
    channel_count = n < max_channels ? n : max_channels;
}

void tcGuiMeter::set_bar_pos(int ch, int bx, int by, int ox, int oy)
{
    if (ch < 0 || static_cast<unsigned>(ch) >= max_channels) return;
    bar_x[ch] = bx;
    bar_y[ch] = by;
    over_x[ch] = ox;
    over_y[ch] = oy;
}

void tcGuiMeter::set_type(int new_style, bool new_clip, int channels)
{
    // A style code that names no style keeps the current one: it indexes the style table.
    if (new_style < 0 || new_style >= STYLE_COUNT) new_style = style;
    unsigned n = channels < 0 ? 0u : static_cast<unsigned>(channels);
    // Clamped before the comparison, so asking again for 8 channels on a meter with room for 2
    // counts as no change and causes no repaint.
    if (n > max_channels) n = max_channels;
    if (new_style == style && new_clip == clip && n == channel_count) return;
    style = new_style;
    clip = new_clip;
    channel_count = n;
    invalidate();
}

int tcGuiMeter::level_pixel(int code, unsigned char b) const
{
    if (code < 0 || code >= STYLE_COUNT) return 0;
    return tables[k_styles[code].table][b];
}

QRect tcGuiMeter::bar_rect(unsigned c) const
{
    return QRect(x + bar_x[c], y + bar_y[c], bar_w, bar_h);
}

QRect tcGuiMeter::over_rect(unsigned c) const
{
    return QRect(x + over_x[c], y + over_y[c], over_w, over_h);
}

void tcGuiMeter::measure_strip(tcGuiImage* image, const char* warning, int* sw, int* sh)
{
    if (image->sections != SECTIONS && bench) bench->print("%s", warning);
    image->create();
    // Divides by the strip's own section count, with 0 or less taken as 1 to keep the division
    // valid. A side-by-side strip 48 pixels wide with 6 sections gives sections 8 pixels wide.
    int n = image->sections > 0 ? image->sections : 1;
    *sw = image->vertical ? image->w : image->w / n;
    *sh = image->vertical ? image->h / n : image->h;
}

void tcGuiMeter::create()
{
    tcGuiObject::create();
    if (!font && bench) set_font(bench->get_font(HBGUI_HFONT));

    if (bar_image)
        measure_strip(bar_image, "WARNING: Meter bar image does not have 6 sections.", &bar_w, &bar_h);

    // The labels stand at tenths of the bar, the first at the top or right end. In a vertical bar
    // of 200 rows, label 5 gets 99.5 rounded to 100, the same row the 30 dB table gives for 15 dB
    // below the top.
    for (int i = 0; i < LABEL_COUNT; i++)
    {
        if (vertical)
        {
            label_y[i] = round_half_up(i / 10.0 * (bar_h - 1));
            label_x[i] = 0;
        }
        else
        {
            label_x[i] = bar_w - round_half_up(i / 10.0 * (bar_w - 1));
            label_y[i] = 0;
        }
    }

    if (over_image)
        measure_strip(over_image, "WARNING: Meter ovr image does not have 6 sections.", &over_w, &over_h);

    if (bg_image)
    {
        bg_image->create();
        w = bg_image->w;
        h = bg_image->h;
    }
    else
    {
        // Without channels the size follows the first bar position.
        unsigned last = channel_count > 0 ? channel_count - 1 : 0;
        w = bar_x[last] + bar_w + 1;
        h = bar_y[last] + bar_h + 1;
    }

    // Needs bar_w and bar_h, so it runs after the bar strip is measured. It fills the tables of
    // all scale ranges, so set_type() can switch style without rebuilding them.
    build_tables();

    QRect area(x, y, w, h);
    if (bench && bench->scratch_pixmap)
    {
        QPainter p(bench->scratch_pixmap);
        if (bench->default_font) p.setFont(*bench->default_font);
        const tsStyle& s = k_styles[style];
        for (int i = 0; i < LABEL_COUNT; i++)
        {
            if (!s.labels[i][0]) continue;
            // A zero-size rectangle with centred, unclipped text gives bounds centred on the
            // label's point. They join obj_rect because labels can reach outside the bars.
            QRect at(x + text_x + label_x[i], y + text_y + label_y[i], 0, 0);
            area |= p.boundingRect(at, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip,
                                   QString::fromLatin1(s.labels[i]));
        }
    }
    obj_rect = area;
    layout_text(alignment);
}

void tcGuiMeter::build_tables()
{
    const int H = bar_h - 1;
    const int W = bar_w - 1;
    for (int t = 0; t < TABLE_COUNT; t++)
    {
        const double span = k_table_span[t];
        for (int b = 0; b < 256; b++)
        {
            // Bytes count in quarter decibels down from 255, the top of the scale. Vertically the
            // result is the row where the near section starts: with bar_h = 200 and a 30 dB span,
            // byte 195 is 15 dB down and gives 199 * 15 / 30 = 99.5, so row 100.
            const double a = (255 - b) * 0.25;
            // Used by the modulation table only: byte 127 is 100 on a scale ending at 150. With a
            // vertical bar of 200 rows that gives 200 - 133 = row 67.
            const double p = b * 100.0 / 127.0;
            int v;
            // Horizontally the result counts columns from the left instead. The decibel values are
            // not clamped: byte 0 with bar_w = 8 and a 30 dB span gives 8 - 15 = -7, so users of
            // the tables must handle positions past the bar.
            if (span > 0)
                v = vertical ? round_half_up(H * a / span) : bar_w - round_half_up(W * a / span);
            else if (vertical)
            {
                v = bar_h - round_half_up(H * p / 150.0);
                if (v < 0) v = 0;
            }
            else
            {
                v = round_half_up(W * p / 150.0);
                if (v > W) v = W;
            }
            tables[t][b] = v;
        }
    }
}

void tcGuiMeter::paint_bar(QPainter* p, unsigned c)
{
    const tsStyle& s = k_styles[style];
    const int* t = tables[s.table];
    const int x0 = x + bar_x[c], y0 = y + bar_y[c];
    const int v = t[level[c]];

    // Negative values come from the horizontal decibel tables and lie below the scale, so the far
    // section covers the whole bar.
    if (v < 0)
        bar_image->draw_section(p, x0, y0, s.far_section);
    else if (vertical)
    {
        // Rows above v come from the far section, the rest from the near one. v can exceed bar_h:
        // 31 dB down on a 200-row bar with a 30 dB span gives 206. The far part is then cut to
        // bar_h and the near part left out.
        int far_rows = v < bar_h ? v : bar_h;
        if (far_rows > 0) bar_image->draw_section_part(p, x0, y0, s.far_section, 0, 0, bar_w, far_rows);
        if (v < bar_h) bar_image->draw_section_part(p, x0, y0 + v, s.near_section, 0, v, bar_w, bar_h - v);
    }
    else
    {
        if (v < bar_w) bar_image->draw_section_part(p, x0 + v, y0, s.far_section, v, 0, bar_w - v, bar_h);
        int near_cols = v < bar_w ? v : bar_w;
        if (near_cols > 0) bar_image->draw_section_part(p, x0, y0, s.near_section, 0, 0, near_cols, bar_h);
    }

    // A peak byte of 255 means no marker, although the table has an entry for it.
    if (!s.peak || peak[c] == 255) return;
    const int pv = t[peak[c]];
    const int extent = vertical ? bar_h : bar_w;
    // Cuts the marker to the bar. With 200 rows, peak_size 5 and pv = 198, only rows 198 and 199
    // are drawn; a marker wholly outside ends with first > last.
    int first = pv < 0 ? 0 : pv;
    int last = pv + peak_size - 1;
    if (last > extent - 1) last = extent - 1;
    if (first > last) return;
    if (vertical)
        bar_image->draw_section_part(p, x0, y0 + first, s.near_section, 0, first, bar_w, last - first + 1);
    else
        bar_image->draw_section_part(p, x0 + first, y0, s.near_section, first, 0, last - first + 1, bar_h);
}

void tcGuiMeter::paint_over(QPainter* p, unsigned c)
{
    const tsStyle& s = k_styles[style];
    over_image->draw_section(p, x + over_x[c], y + over_y[c], clipped[c] ? s.over_clipped : s.over_clear);
}

void tcGuiMeter::paint_labels(QPainter* p)
{
    const tsStyle& s = k_styles[style];
    tsTextLook look;
    look.font = bench && bench->default_font ? *bench->default_font : p->font();
    look.color = text_color;
    look.flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip;
    for (int i = 0; i < LABEL_COUNT; i++)
    {
        if (!s.labels[i][0]) continue;
        look.text = QString::fromLatin1(s.labels[i]);
        label_cache[i].paint(p, QPoint(x + text_x + label_x[i], y + text_y + label_y[i]), look);
    }
}

void tcGuiMeter::paint(QPainter* painter)
{
    if (!visible) return;
    if (bg_image) bg_image->draw(painter, x, y);
    for (unsigned c = 0; c < channel_count; c++)
    {
        if (bar_image) paint_bar(painter, c);
        if (clip && over_image) paint_over(painter, c);
    }
    if (ticks && scale_placed) paint_labels(painter);
    paint_focus(painter);
}

// What channel c shows of a level, peak and clip byte: bar and peak positions held to the
// bar (levels past either end look the same), the over section only with clip on.
struct tsShownChannel
{
    int bar, peak, over;
    bool operator!=(const tsShownChannel& o) const
    {
        return bar != o.bar || peak != o.peak || over != o.over;
    }
};

static int hold(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

void tcGuiMeter::set_levels(const unsigned char* new_level, const unsigned char* new_peak,
                            const unsigned char* new_clip)
{
    if (!new_level || !new_peak || !new_clip) return;
    bool differs = false;
    for (unsigned c = 0; c < channel_count && !differs; c++)
        differs = new_level[c] != level[c] || new_peak[c] != peak[c] || (new_clip[c] ? 1 : 0) != clipped[c];
    // While the meter is hidden or has no host the new bytes are not stored, so the next call
    // still compares with the old ones.
    if (!differs || !visible || !host_widget) return;

    const tsStyle& s = k_styles[style];
    const int* t = tables[s.table];
    const int extent = vertical ? bar_h : bar_w;
    auto shown = [&](unsigned char lv, unsigned char pk, unsigned char cl)
    {
        tsShownChannel v = {-1, -1, -1};
        if (bar_image)
        {
            // Held to the range that changes the picture. On a vertical 200-row bar with a 30 dB
            // span, bytes 120 and 100 map to 224 and 257; both are held to 200, so going from one
            // to the other asks for no repaint.
            v.bar = hold(t[lv], 0, extent);
            // At -peak_size the marker's last pixel is -1, just off the bar, so lower positions
            // look the same.
            if (s.peak && pk != 255) v.peak = hold(t[pk], -peak_size, extent);
        }
        if (clip && over_image) v.over = cl;
        return v;
    };
    QRect area;
    for (unsigned c = 0; c < channel_count; c++)
    {
        unsigned char cl = new_clip[c] ? 1 : 0;
        if (shown(level[c], peak[c], clipped[c]) != shown(new_level[c], new_peak[c], cl))
        {
            area |= bar_rect(c);
            if (clip) area |= over_rect(c);
        }
        level[c] = new_level[c];
        peak[c] = new_peak[c];
        clipped[c] = cl;
    }
    // Values nobody sees (clip bytes with clip off, peaks of a gain-reduction style, levels
    // beyond the bar) are kept for later, but cost no repaint.
    if (area.isEmpty()) return;
    if (bench && bench->scaled)
    {
        invalidate();
        return;
    }
    // Unscaled skin pixels are widget pixels: only the changed bars go to the host, past the bench.
    host_widget->update(area);
}

bool tcGuiMeter::mouse_press(int, int)
{
    if (!clickable || disable_state != 0) return false;
    if (bench && bench->check_access(control_id) != 0) return false;
    if (pressed) return true;
    pressed = true;
    clicked = true;
    invalidate();
    return true;
}

void tcGuiMeter::mouse_release(int, int)
{
    pressed = false;
    // Only an accepted press leads to a click. The flag is cleared before the callback, so a
    // release arriving from inside it cannot report twice.
    if (!clicked) return;
    clicked = false;
    if (bench) bench->set_focus(name.buf);
    if (click_callback) click_callback(cb_context, control_id);
}
