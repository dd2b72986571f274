// Fixture for the control tests: a small skin written into a temporary folder, loaded into a
// bench that a host widget holds, with helpers that send real mouse, wheel and key events to
// the host and record what the controls' callbacks report.
#pragma once

#include "message_bench.h"
#include "skin/tc_hb_gui_widget.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

class tcCtlBench : public tcMessageBench
{
public:
    int refuse = 0;          // what check_access answers
    QList<int> access_asked; // control ids check_access was asked for
    QWidget* host = nullptr;

    explicit tcCtlBench(const QDir& folder) : tcMessageBench(folder) {}
    void setup_window() override {}
    int check_access(int control_id) override
    {
        access_asked << control_id;
        return refuse;
    }
    int invalidate(QRect&, const QRect*) override
    {
        if (host) host->update();
        return 0;
    }
};

// The host widget with its move throttle under the test's control: every move is handled.
class tcCtlHost : public tcHBGuiWidget
{
public:
    void unthrottle() { move_throttle.stop(); }
};

// What the callbacks reported, one line per call: "v <id> <value>", "t <id> <text>", "c <id>".
struct tsCallLog
{
    QStringList lines;

    static void value(void* ctx, int id, int v)
    {
        static_cast<tsCallLog*>(ctx)->lines << QString("v %1 %2").arg(id).arg(v);
    }
    static void preview(void* ctx, int id, int v)
    {
        static_cast<tsCallLog*>(ctx)->lines << QString("p %1 %2").arg(id).arg(v);
    }
    static void text(void* ctx, int id, const char* t)
    {
        static_cast<tsCallLog*>(ctx)->lines << QString("t %1 %2").arg(id).arg(QString::fromUtf8(t));
    }
    static void click(void* ctx, int id) { static_cast<tsCallLog*>(ctx)->lines << QString("c %1").arg(id); }
    static void item(void* ctx, int id, int index, int on)
    {
        static_cast<tsCallLog*>(ctx)->lines << QString("i %1 %2 %3").arg(id).arg(index).arg(on);
    }
    QString joined() const { return lines.join(", "); }
    void clear() { lines.clear(); }
};

// Distinct opaque colours for the sections of a strip, so a pixel tells the section drawn.
inline QColor ctl_section_color(int i)
{
    return QColor::fromHsv((i * 37) % 360, 255, 80 + (i * 53) % 176);
}

inline bool ctl_write_strip(const QString& path, int section_w, int section_h, int sections,
                            bool vertical = false)
{
    int pw = vertical ? section_w : section_w * sections;
    int ph = vertical ? section_h * sections : section_h;
    QImage img(pw, ph, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    for (int i = 0; i < sections; i++)
        p.fillRect(vertical ? QRect(0, i * section_h, section_w, section_h)
                            : QRect(i * section_w, 0, section_w, section_h),
                   ctl_section_color(i));
    p.end();
    return img.save(path, "PNG");
}

// A loaded skin on a host widget; every object is shown and knows the host.
struct tsCtlSkin
{
    QTemporaryDir dir;
    tcCtlHost host;
    tcCtlBench* bench = nullptr;
    tsCallLog log;
    int build_result = -1;

    // strips: "name:w:h:sections" each, written as name.png
    tsCtlSkin(const QByteArray& body, const QStringList& strips = QStringList())
    {
        for (const QString& s : strips)
        {
            QStringList f = s.split(':');
            ctl_write_strip(dir.path() + "/" + f[0] + ".png", f[1].toInt(), f[2].toInt(), f[3].toInt(),
                            f.size() > 4 && f[4] == "v");
        }
        QFile file(dir.path() + "/skin.xml");
        if (file.open(QIODevice::WriteOnly)) file.write("<skin>\n" + body + "\n</skin>\n");
        file.close();
        bench = new tcCtlBench(QDir(dir.path()));
        bench->host = &host;
        build_result = bench->build();
        host.set_bench(bench);
        host.resize(400, 300);
        for (tsGuiObjectNode* n = bench->object_list ? bench->object_list->head : nullptr; n; n = n->next)
        {
            n->object->host_widget = &host;
            if (n->object->type_code != 5) // images stay hidden
                n->object->show(true);
        }
    }

    template <typename T> T* get(const char* name, int control_id = 1)
    {
        tcGuiObject* o = bench->find_object(name);
        EXPECT_TRUE(o) << name;
        if (o)
        {
            o->control_id = control_id;
            o->cb_context = &log;
        }
        return static_cast<T*>(o);
    }

    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), b, b, Qt::NoModifier);
        QApplication::sendEvent(&host, &e);
    }
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(x, y), b, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&host, &e);
    }
    void move(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier,
              Qt::MouseButtons held = Qt::LeftButton)
    {
        host.unthrottle();
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), Qt::NoButton, held, mods);
        QApplication::sendEvent(&host, &e);
    }
    void click(int x, int y)
    {
        press(x, y);
        release(x, y);
    }
    void dclick(int x, int y)
    {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(x, y), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&host, &e);
    }
    void wheel(int x, int y, int notches, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWheelEvent e(QPointF(x, y), QPointF(x, y), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&host, &e);
    }
    void key(int qt_key)
    {
        QKeyEvent e(QEvent::KeyPress, qt_key, Qt::NoModifier);
        QApplication::sendEvent(&host, &e);
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; i++)
            bench->tick();
    }
    // The host painted into an image, one skin pixel per pixel.
    QImage grab()
    {
        QImage img(host.size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        host.render(&img);
        return img;
    }
};
