// A skin made by skingen, loaded from its folder into a host widget as the program loads one:
// every message the load prints is kept, every object gets the host, and a render paints the
// "BKGRND" picture (when the skin has one) under the shown objects, as the application bench does.
#pragma once

#include "message_bench.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_object.h"
#include "skin/tc_hb_gui_widget.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

class tcGeneratedBench : public tcMessageBench
{
public:
    QWidget* host = nullptr;

    using tcMessageBench::tcMessageBench;
    void setup_window() override {}
    int invalidate(QRect&, const QRect*) override
    {
        if (host) host->update();
        return 0;
    }
    void paint(QPainter* painter, QRect& area) override
    {
        tcGuiObject* bg = find_object("BKGRND");
        if (bg && bg->type_code == GUI_TYPE_IMAGE)
        {
            painter->save();
            if (scaled) painter->scale(scale_x, scale_y);
            static_cast<tcGuiImage*>(bg)->draw_section(painter, 0, 0, 0);
            painter->restore();
        }
        tcMessageBench::paint(painter, area);
    }
};

// Lines that reach the Qt debug output while it is installed (some skin warnings go there).
inline QStringList*& generated_debug_lines()
{
    static QStringList* lines = nullptr;
    return lines;
}

inline void generated_collect_debug(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (generated_debug_lines()) *generated_debug_lines() << text;
}

struct tsGeneratedSkin
{
    tcHBGuiWidget host;
    tcGeneratedBench* bench;
    QStringList debug_lines;
    int build_result;

    explicit tsGeneratedSkin(const QString& folder, float scale = 1.0f)
        : bench(new tcGeneratedBench(QDir(folder)))
    {
        bench->host = &host;
        if (scale != 1.0f) bench->set_scale(scale, scale);
        generated_debug_lines() = &debug_lines;
        QtMessageHandler old = qInstallMessageHandler(generated_collect_debug);
        build_result = bench->build();
        qInstallMessageHandler(old);
        generated_debug_lines() = nullptr;
        host.set_bench(bench);
        for (tcGuiObject* o : objects())
            o->host_widget = &host;
    }

    QList<tcGuiObject*> objects() const
    {
        QList<tcGuiObject*> list;
        for (tsGuiObjectNode* n = bench->object_list ? bench->object_list->head : nullptr; n; n = n->next)
            list << n->object;
        return list;
    }
    // The labels and frames that their parents paint.
    QSet<tcGuiObject*> children() const
    {
        QSet<tcGuiObject*> set;
        for (tcGuiObject* o : objects())
        {
            if (o->child_frame) set << o->child_frame;
            for (tcGuiObject* l : o->child_labels)
                set << l;
        }
        return set;
    }
    template <typename T> T* get(const char* name)
    {
        tcGuiObject* o = bench->find_object(name);
        EXPECT_TRUE(o) << name;
        return static_cast<T*>(o);
    }
    // No "ERROR: " or "WARNING: " text, neither printed nor in the debug output.
    QString reports() const
    {
        QStringList found;
        for (const QString& l : bench->messages + debug_lines)
            if (l.contains("ERROR: ") || l.contains("WARNING: ")) found << l;
        return found.join('\n');
    }
    QImage render()
    {
        QImage img(host.size(), QImage::Format_ARGB32);
        img.fill(Qt::magenta);
        host.render(&img);
        return img;
    }
};
