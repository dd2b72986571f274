// Graph base: a plot inside four gutters with up to three axes, grid lines, labels, a title
// and axis names. Everything that changes rarely is kept in a cached pixmap; subclasses draw
// through five hooks, the fast-changing part in paint_live on every paint.
#pragma once

#include "skin/tc_gui_object.h"

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;
class QPixmap;

// Value <-> pixel mapping along one graph axis, with the axis' label rows.
class tcGuiGraphAxis
{
public:
    struct input_row
    {
        float value;
        int flags;
        const char* text;
    };
    struct tsLabelRow
    {
        int pixel;
        float value;
        int flags;
        QString text;
    };
    enum
    {
        ROW_MAJOR = 1,
        ROW_MINOR = 2,
        ROW_GRID = 4,
        ROW_TEXT = 8
    };

    tcGuiGraphAxis(const char* name, int label_count, int kind, float min, float max, int pixels,
                   const input_row* rows);
    ~tcGuiGraphAxis();

    int value_to_pixel(double v) const;
    float pixel_to_value(int p) const;

    QString name;
    int kind;
    int pixels;
    float min;
    float max;
    int label_count;
    tsLabelRow* rows;
    bool show_labels;

private:
    tcGuiGraphAxis(const tcGuiGraphAxis&) = delete;
    tcGuiGraphAxis& operator=(const tcGuiGraphAxis&) = delete;
};

class tcGuiGraph : public tcGuiObject
{
public:
    bool cache_dirty = true;
    QString title;
    QPixmap* cache = nullptr; // owned; object-sized, made at create
    QColor plot_bg = QColor(0, 0, 0);
    QColor gutter_fg = QColor(255, 255, 255);
    QColor gutter_bg = QColor(0, 0, 0);
    QColor axis_major = QColor(192, 192, 192);
    QColor axis_minor = QColor(96, 96, 96);
    int plot_left = 0, plot_top = 0; // relative to the object
    int plot_w = 0, plot_h = 0;
    QRect border_rect; // absolute: the plot grown by one pixel on every side
    QRect plot_rect;   // absolute
    int radius = 0;    // corner radius of the gutter fill
    int gutter_left = 30, gutter_right = 30, gutter_top = 15, gutter_bottom = 20;
    int title_x = 0;
    int left_label_x = 0, right_label_x = 0, bottom_label_y = 0;
    // The axes in use; the subclass owns and swaps them.
    tcGuiGraphAxis* left_axis = nullptr;
    tcGuiGraphAxis* right_axis = nullptr;
    tcGuiGraphAxis* bottom_axis = nullptr;
    int grid_mode = 0; // 0: horizontal grid lines from the left axis, 1: from the right axis

    tcGuiGraph(const char* name, tcBench* bench, int serial, int type_code);
    ~tcGuiGraph() override;

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    void paint(QPainter* painter) override;
    bool accepts_press() override { return true; }
    // True when the graph's opaque fill holds area (skin pixels): a paint of it needs nothing
    // painted below.
    bool covers(const QRect& area) const;

    // Base inherit, then the colours and the radius when from is a graph of the same type code.
    void inherit_graph(const tcGuiObject* from);

    // Hooks. On the cache (object-relative coordinates) while it is redrawn:
    virtual void paint_backdrop(QPainter* painter);   // after fills and title, unclipped
    virtual void paint_under_grid(QPainter* painter); // clipped to the plot
    virtual void paint_over_grid(QPainter* painter);  // clipped to the plot
    virtual void paint_overlay(QPainter* painter);    // last, unclipped
    // On every paint, on the screen painter (absolute skin coordinates).
    virtual void paint_live(QPainter* painter);

protected:
    // The graph part of create, once the plot geometry is set: font, cache, rectangles.
    void create_graph();
    // Replaces the cache by an empty one of the object's size; a graph larger than any screen
    // gets a null cache (and a warning) instead of an allocation the skin could make huge.
    void make_cache();

private:
    void redraw_cache();
    void paint_grid(QPainter* p);
    void paint_grid_lines(QPainter* p, int bit);
    void paint_labels(QPainter* p, int bit);
};
