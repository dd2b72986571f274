// Base of the objects that turn mouse input on a graph into edits and paint the editable
// overlay. Positions are plot coordinates (0, 0 at the plot's top-left corner); the graph
// does the conversion and paints the hooks with the painter at the plot origin.
#pragma once

#include <QObject>

class QPainter;
class tcGuiGraph;

class tcGuiGraphDragger : public QObject
{
    Q_OBJECT

public:
    // Handler result bits.
    enum
    {
        RESULT_REPAINT = 1,     // the graph must be repainted
        RESULT_CACHE_DIRTY = 2, // the graph's cached backdrop is stale
    };

    tcGuiGraph* graph; // not owned
    int plot_w, plot_h;
    int press_x = 0, press_y = 0;
    int rpress_x = 0, rpress_y = 0;

    explicit tcGuiGraphDragger(tcGuiGraph* graph);
    ~tcGuiGraphDragger() override;

    virtual void set_plot_size(int w, int h);
    virtual void paint_under_grid(QPainter* painter);
    virtual void paint_over_grid(QPainter* painter);
    virtual void paint_overlay(QPainter* painter);
    virtual void paint_live(QPainter* painter);
    virtual int mouse_press(int x, int y);
    virtual int mouse_release(int x, int y);
    virtual int mouse_rpress(int x, int y);
    virtual int mouse_rrelease(int x, int y);
    virtual int mouse_dclick(int x, int y);
    virtual int mouse_hover(int x, int y);
    virtual int mouse_drag(int dx, int dy);
    virtual int mouse_wheel(int delta);
};
