// The program's generated default skin in an application bench, with the stores the pages read,
// a quick-save over a temporary presets folder and a render of the bench at scale 1.
#pragma once

#include "pages_fixture.h"

#include "link/tc_meter_iface.h"
#include "pages/tc_control_group_main.h"
#include "presets/tc_qsave_ab.h"

#include <QImage>
#include <QPainter>
#include <cstring>
#include <gtest/gtest.h>

// The stores of tcPagesWorld; its own small skin is not used.
class tcDefaultSkinWorld : public tcPagesWorld
{
public:
    std::unique_ptr<tcQSaveAB> qsave;
    std::unique_ptr<tcTestKP8Bench> bench;

    explicit tcDefaultSkinWorld(bool factory = false)
    {
        if (factory) ini->set_bool(APP_INI_FACTORY, APP_INI_KTEST02, true);
        qsave.reset(new tcQSaveAB(skin.folder()));
        host.qsave = qsave.get();
        host.widget.resize(1280, 720);
        tcChangeLog::take();
    }
    ~tcDefaultSkinWorld() { bench.reset(); }

    // A new bench over the default skin; the one before is deleted first, as a skin load does.
    tcControlGroupMain* build()
    {
        bench.reset();
        bench = std::make_unique<tcTestKP8Bench>(&host, QDir(QString(KX_BINARY_DIR) + "/skins/default"));
        EXPECT_EQ(bench->build(), 0) << bench->messages.join("\n").toStdString();
        tcChangeLog::take();
        return bench->page_main;
    }

    // The whole bench at scale 1, as the window paints it.
    QImage render() const
    {
        QImage image(bench->bench_width, bench->bench_height, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        QRect area(0, 0, image.width(), image.height());
        bench->paint(&painter, area);
        return image;
    }
};

// A meter block with the header the device link checks and every data byte 0.
inline tsMeterMsg meter_block()
{
    tsMeterMsg m;
    std::memset(&m, 0, sizeof m);
    std::memcpy(m.magic, METER_MAGIC, 16);
    m.kind = METER_KIND;
    return m;
}

// Writes a byte at an offset counted from the block's start.
inline void put(tsMeterMsg& m, int offset, u8 value)
{
    reinterpret_cast<u8*>(&m)[offset] = value;
}

// The page's shown controls (radio groups aside: their items are checked) lie in the page area
// and do not cover one another; answers how many were checked.
inline int expect_shown_controls_fit(const tcControlGroup* page)
{
    const QRect page_area(604, 108, 484, 600);
    QList<const tsControlEntry*> shown;
    for (const tsControlEntry& e : page->control_list)
        if (e.widget && e.widget->visible && e.ctrl_id != 0 && e.widget->type_code != GUI_TYPE_RADIOGROUP)
            shown << &e;
    for (int i = 0; i < shown.size(); i++)
    {
        const tcGuiObject* a = shown[i]->widget;
        EXPECT_TRUE(page_area.contains(QRect(a->x, a->y, a->w, a->h))) << shown[i]->name.buf;
        for (int j = i + 1; j < shown.size(); j++)
        {
            const tcGuiObject* b = shown[j]->widget;
            EXPECT_FALSE(QRect(a->x, a->y, a->w, a->h).intersects(QRect(b->x, b->y, b->w, b->h)))
                << shown[i]->name.buf << " and " << shown[j]->name.buf;
        }
    }
    return shown.size();
}
