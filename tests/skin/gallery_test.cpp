// The generated gallery skin: it loads cleanly with one of every widget kind, and rendered
// offscreen at scale 1 it shows the sections its widgets' states select.
#include "generated_skin.h"
#include "skin/tc_gui_button.h"
#include "skin/tc_gui_check_box.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_knob.h"
#include "skin/tc_gui_lamp.h"
#include "skin/tc_gui_meter.h"
#include "skin/tc_gui_object.h"
#include "skin/tc_gui_radio_group.h"
#include "skin/tc_hb_gui_widget.h"
#include "skin/tc_skin_pkg.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace
{
const QString k_gallery = QString(KX_BINARY_DIR) + "/skins/gallery";

// The gallery loaded from a folder, its widgets shown as a page would show them: every
// object except pictures and the labels and frames that their parents paint.
struct tsGallery : tsGeneratedSkin
{
    explicit tsGallery(const QString& folder) : tsGeneratedSkin(folder)
    {
        const QSet<tcGuiObject*> painted_by_parent = children();
        for (tcGuiObject* o : objects())
            if (o->type_code != GUI_TYPE_IMAGE && o->type_code != GUI_TYPE_RADIOITEM &&
                !painted_by_parent.contains(o))
                o->show(true);
        tcGuiObject* bg = bench->find_object("BACKGROUND");
        host.resize(bg ? QSize(bg->w, bg->h) : QSize(10, 10));
    }
};

TEST(Gallery, LoadsCleanlyWithEveryWidgetKind)
{
    ASSERT_TRUE(QFileInfo::exists(k_gallery + "/skin.xml")) << "build the skingen_gallery target first";
    tsGallery g(k_gallery);
    ASSERT_EQ(0, g.build_result);
    EXPECT_EQ("", g.reports().toStdString());

    QSet<int> kinds;
    for (tcGuiObject* o : g.objects())
    {
        kinds << o->type_code;
        // Every picture the skin names was generated.
        if (o->type_code == GUI_TYPE_IMAGE)
        {
            EXPECT_TRUE(static_cast<tcGuiImage*>(o)->has_pixmap()) << o->name.to_qstring().toStdString();
        }
    }
    for (int t = GUI_TYPE_LABEL; t <= GUI_TYPE_NAVKNOMBO; t++)
        EXPECT_TRUE(kinds.contains(t)) << "no widget of type code " << t;
}

// The skin folder packed by the packer and unpacked again loads the same.
TEST(Gallery, LoadsFromItsPackage)
{
    QTemporaryDir tmp;
    const QString packer = QDir(KX_BINARY_DIR).filePath(tcSkinPkg::skinpacker_exe_name());
    ASSERT_TRUE(QFileInfo(packer).isExecutable()) << "build the packer first";
    ASSERT_TRUE(QFileInfo::exists(k_gallery + "/skin.xml"));
    QProcess run;
    run.setStandardOutputFile(QProcess::nullDevice());
    run.start(packer, {"-p", "-d", k_gallery, "-f", tmp.filePath("gallery.skin")});
    ASSERT_TRUE(run.waitForFinished(20000));
    ASSERT_EQ(0, run.exitCode());
    tcSkinPkg p;
    QDir target = tcSkinPkg::temp_dir(tmp.path());
    ASSERT_EQ(0, p.unpack(QFileInfo(tmp.filePath("gallery.skin")), target));
    EXPECT_EQ(QDir(k_gallery).entryList(QDir::Files), target.entryList(QDir::Files));
    tsGallery g(target.path());
    p.remove_temp();
    ASSERT_EQ(0, g.build_result);
    EXPECT_EQ("", g.reports().toStdString());
    EXPECT_TRUE(g.render() == tsGallery(k_gallery).render());
}

// One section of a strip picture.
QImage section(const tcGuiImage* img, int i)
{
    QImage all = img->pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
    const int w = img->section_w(), h = img->section_h();
    return img->vertical ? all.copy(0, i * h, w, h) : all.copy(i * w, 0, w, h);
}

// The first pixel, in reading order, that is opaque in both pictures and differs: where the
// screen must show one and not the other.
QPoint telling_pixel(const QImage& want, const QImage& other)
{
    for (int y = 0; y < want.height() && y < other.height(); y++)
        for (int x = 0; x < want.width() && x < other.width(); x++)
        {
            QRgb a = want.pixel(x, y), b = other.pixel(x, y);
            if (qAlpha(a) == 255 && qAlpha(b) == 255 && a != b) return QPoint(x, y);
        }
    return QPoint(-1, -1);
}

TEST(Gallery, ScreenshotShowsTheSectionsOfTheWidgetStates)
{
    ASSERT_TRUE(QFileInfo::exists(k_gallery + "/skin.xml"));
    tsGallery g(k_gallery);
    ASSERT_EQ(0, g.build_result);
    ASSERT_EQ(QSize(1040, 560), g.host.size());
    EXPECT_FALSE(g.bench->scaled); // skin pixels are screen pixels
    EXPECT_EQ(1.0f, g.bench->scale_x);
    EXPECT_EQ(1.0f, g.bench->scale_y);
    tcGuiMeter* meter = g.get<tcGuiMeter>("METER");
    tcGuiRadioGroup* radio = g.get<tcGuiRadioGroup>("RADIO");
    ASSERT_TRUE(meter && radio);

    auto image_of = [&](const char* name) { return static_cast<tcGuiImage*>(g.bench->find_object(name)); };
    auto knob = [&](const char* name) { return g.get<tcGuiKnob>(name); };
    const u8 full[2] = {255, 255}, none[2] = {0, 0}, no_peak[2] = {255, 255}, clip[2] = {1, 0};

    const struct
    {
        const char* what;
        std::function<void()> set;
        const char* object; // where the section is drawn
        int dx, dy;         // from the object's corner
        const char* image;
        int shown, not_shown; // the section that must be on screen, and one that must not
    } cases[] = {
        {"button idle", [] {}, "BUTTON", 0, 0, "IMG_BUTTON_64X24_3060A0_S4", 0, 1},
        {"button in image state 2", [&] { g.get<tcGuiButton>("BUTTON")->set_state(2); }, "BUTTON", 0, 0,
         "IMG_BUTTON_64X24_3060A0_S4", 6, 0},
        {"button in image state 3", [&] { g.get<tcGuiButton>("BUTTON")->set_state(3); }, "BUTTON", 0, 0,
         "IMG_BUTTON_64X24_3060A0_S4", 9, 6},
        {"lamp off", [&] { g.get<tcGuiLamp>("LAMP")->set_state(0); }, "LAMP", 0, 0,
         "IMG_LAMP_16X16_30E040_S3", 0, 1},
        {"lamp on", [&] { g.get<tcGuiLamp>("LAMP")->set_state(1); }, "LAMP", 0, 0, "IMG_LAMP_16X16_30E040_S3",
         1, 0},
        {"lamp in its third state", [&] { g.get<tcGuiLamp>("LAMP")->set_state(2); }, "LAMP", 0, 0,
         "IMG_LAMP_16X16_30E040_S3", 2, 1},
        {"check box on", [&] { g.get<tcGuiCheckBox>("CHECKBOX")->set_checked(true); }, "CHECKBOX", 0, 0,
         "IMG_CHECK_18X18_E0A020", 3, 0},
        {"knob at its minimum", [&] { knob("KNOB")->set_value(knob("KNOB")->min_value); }, "KNOB", 0, 0,
         "IMG_KNOB_48X48_20C0FF", 0, 30},
        {"knob at its maximum", [&] { knob("KNOB")->set_value(knob("KNOB")->max_value); }, "KNOB", 0, 0,
         "IMG_KNOB_48X48_20C0FF", 30, 0},
        {"ring bar lit to the end", [&] { knob("KNOB")->set_value(knob("KNOB")->max_value); }, "KNOB", 0, 0,
         "IMG_LEDS_48X48_20C0FF", 22, -1},
        {"combo arrows idle", [] {}, "COMBO", 120 - 16, 0, "IMG_ARROWS_16X20_4070B0", 0, 1},
        {"meter bar full", [&] { meter->set_levels(full, no_peak, none); }, "METER", 0, 6,
         "IMG_METERBAR_8X100_000000", 0, 1},
        {"meter bar empty", [&] { meter->set_levels(none, no_peak, none); }, "METER", 12, 6,
         "IMG_METERBAR_8X100_000000", 1, 0},
        {"over lit on channel 0", [&] { meter->set_levels(none, no_peak, clip); }, "METER", 0, 0,
         "IMG_METEROVR_8X4_000000", 0, 1},
        {"over dark on channel 1", [&] { meter->set_levels(none, no_peak, clip); }, "METER", 12, 0,
         "IMG_METEROVR_8X4_000000", 1, 0},
        {"first radio item selected", [] {}, "RADIO_1", 0, 0, "IMG_RADIO_16X16_E04040", 3, 0},
        {"other radio items not", [] {}, "RADIO_2", 0, 0, "IMG_RADIO_16X16_E04040", 0, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.set();
        const QImage shot = g.render();
        tcGuiImage* img = image_of(c.image);
        tcGuiObject* at = g.bench->find_object(c.object);
        ASSERT_TRUE(img && img->has_pixmap() && at);
        const QImage want = section(img, c.shown);
        // For a LED the section to tell apart from is the knob beneath it.
        const QImage other =
            c.not_shown >= 0 ? section(img, c.not_shown) : section(image_of("IMG_KNOB_48X48_20C0FF"), 30);
        const QPoint p = telling_pixel(want, other);
        ASSERT_GE(p.x(), 0) << "sections look alike";
        const QPoint on_screen = QPoint(at->x + c.dx, at->y + c.dy) + p;
        EXPECT_EQ(QColor(want.pixel(p)), QColor(shot.pixel(on_screen)))
            << "at " << on_screen.x() << "," << on_screen.y();
    }

    // Known colours of the layout where a section is solid, read off the screen exactly.
    const struct
    {
        const char* what;
        std::function<void()> set;
        const char* object;
        int dx, dy;
        QRgb rgb;
    } colours[] = {
        {"background", [] {}, "BACKGROUND", 5, 5, 0x202428},
        {"button face", [&] { g.get<tcGuiButton>("BUTTON")->set_state(0); }, "BUTTON", 2, 21, 0x3060A0},
        {"lamp lit", [&] { g.get<tcGuiLamp>("LAMP")->set_state(1); }, "LAMP", 8, 8, 0x30E040},
        {"check mark", [&] { g.get<tcGuiCheckBox>("CHECKBOX")->set_checked(true); }, "CHECKBOX", 9, 9,
         0xE0A020},
        {"radio mark", [] {}, "RADIO_1", 8, 8, 0xE04040},
        {"meter bar lit green at the bottom", [&] { meter->set_levels(full, no_peak, none); }, "METER", 2,
         6 + 98, 0x28C83C},
        {"meter bar lit red at the top", [&] { meter->set_levels(full, no_peak, none); }, "METER", 2, 6 + 1,
         0xDC281E},
        {"over lit", [&] { meter->set_levels(none, no_peak, clip); }, "METER", 2, 1, 0xFF1E1E},
    };
    for (const auto& c : colours)
    {
        SCOPED_TRACE(c.what);
        c.set();
        tcGuiObject* at = g.bench->find_object(c.object);
        ASSERT_TRUE(at);
        EXPECT_EQ(QColor(c.rgb), QColor(g.render().pixel(at->x + c.dx, at->y + c.dy)));
    }

    // The rendering as a picture file (kept in the build folder for a look), read back exactly.
    const QString png = QString(KX_BINARY_DIR) + "/skins/gallery_screenshot.png";
    const QImage shot = g.render();
    ASSERT_TRUE(shot.save(png, "PNG"));
    const QImage back = QImage(png).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shot, back);
    // The background where no widget stands is the background picture, corner to corner.
    const QImage bg = section(image_of("IMG_BG"), 0);
    for (QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(1039, 559), QPoint(1030, 20), QPoint(5, 550)})
        EXPECT_EQ(QColor(bg.pixel(p)), QColor(back.pixel(p))) << p.x() << "," << p.y();
}
} // namespace
