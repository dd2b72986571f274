/*
 * Neutral defaults for a graph editor: the painting hooks draw nothing and the mouse handlers
 * return 0, asking for neither a repaint nor a cache redraw. The two press handlers also store
 * their position, so an override that relies on it must call them or store it itself.
 */
#include "skin/tc_gui_graph_dragger.h"

#include "skin/tc_gui_graph.h"

// The plot size is a copy; a later change of the graph's size arrives only through set_plot_size.
tcGuiGraphDragger::tcGuiGraphDragger(tcGuiGraph* g)
    : QObject(nullptr), graph(g), plot_w(g ? g->plot_w : 0), plot_h(g ? g->plot_h : 0)
{
}

tcGuiGraphDragger::~tcGuiGraphDragger() = default;

void tcGuiGraphDragger::set_plot_size(int w, int h)
{
    plot_w = w;
    plot_h = h;
}

void tcGuiGraphDragger::paint_under_grid(QPainter*) {}
void tcGuiGraphDragger::paint_over_grid(QPainter*) {}
void tcGuiGraphDragger::paint_overlay(QPainter*) {}
void tcGuiGraphDragger::paint_live(QPainter*) {}

int tcGuiGraphDragger::mouse_press(int x, int y)
{
    press_x = x;
    press_y = y;
    return 0;
}

int tcGuiGraphDragger::mouse_release(int, int)
{
    return 0;
}

int tcGuiGraphDragger::mouse_rpress(int x, int y)
{
    rpress_x = x;
    rpress_y = y;
    return 0;
}

int tcGuiGraphDragger::mouse_rrelease(int, int)
{
    return 0;
}

int tcGuiGraphDragger::mouse_dclick(int, int)
{
    return 0;
}

int tcGuiGraphDragger::mouse_hover(int, int)
{
    return 0;
}

int tcGuiGraphDragger::mouse_drag(int, int)
{
    return 0;
}

int tcGuiGraphDragger::mouse_wheel(int)
{
    return 0;
}
