#include "pages/tc_kp_bench.h"

#include "cmn/util/tc_string.h"
#include "link/tc_link_env.h"
#include "pages/tc_bench_host.h"
#include "pages/tc_control_group.h"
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
    const bool had_pages = !groups.isEmpty();
    for (tcControlGroup* g : groups)
        delete g;
    groups.clear();
    if (had_pages && g_app_ini) g_app_ini->set_int("OPTIONS", "CONTROL", current_page);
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
        painter->scale(scale_x, scale_y);
        // Rounded outwards, as the invalidation: a skin pixel partly inside the area counts.
        area = widget_to_skin(area);
    }
    painter->setClipRect(area);
    const QRect none(QPoint(black_x1, black_y1), QPoint(black_x2, black_y2));
    if (background && area != none)
        background->draw_section_part(painter, area.x(), area.y(), 0, area.x(), area.y(), area.width(),
                                      area.height());
    else
    {
        painter->setPen(Qt::black);
        painter->setBrush(Qt::black);
        painter->drawRect(area.adjusted(0, 0, -1, -1));
    }
    for (tcControlGroup* g : groups)
        g->paint(painter, area);
    painter->restore();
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

void tcKPBench::set_locked(bool on)
{
    locked = on;
}

void tcKPBench::set_lock(u32 code_crc, u32 perms, bool on)
{
    access_crc = code_crc;
    permissions = perms | 0x80000000u;
    set_locked(on);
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

void tcKPBench::set_connection_state(int)
{
    clear_meters();
}
