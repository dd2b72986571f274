// The program's generated default skin: it loads cleanly, holds every name the application
// bench and its pages look up, and lays its frame out inside the window. The test also saves
// screenshots at scale 1 and 2 in the build folder (skins/default_screenshot_s*.png).
#include "generated_skin.h"
#include "skin/tc_gui_button.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_knob.h"
#include "skin/tc_gui_meter.h"
#include "skin/tc_gui_object.h"
#include "skin/tc_png_reader.h"
#include "skin/tc_skin_pkg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace
{
const QString k_default = QString(KX_BINARY_DIR) + "/skins/default";

// The page containers, each named by its page's *_FREE_DRAW control.
const char* const k_containers[] = {
    "MAIN_FREE_DRAW",           "CNTRL_INP_FREE_DRAW",   "CNTRL_PEQ_FREE_DRAW", "CNTRL_COMP_FREE_DRAW",
    "CNTRL_LIMITERS_FREE_DRAW", "CNTRL_FMP_FREE_DRAW",   "CNTRL_SYS_FREE_DRAW", "CNTRL_TEST_FREE_DRAW",
    "CNTRL_TESTB_FREE_DRAW",    "CNTRL_TESTC_FREE_DRAW",
};

struct tsDefaultSkin : tsGeneratedSkin
{
    explicit tsDefaultSkin(float scale = 1.0f) : tsGeneratedSkin(k_default, scale)
    {
        if (tcGuiObject* bg = bench->find_object("BKGRND"))
            host.resize(int(bg->w * scale), int(bg->h * scale));
    }

    // Shows what a page shows: the top-level controls and the objects of the main page's
    // container and of one numbered page's (the objects their parents paint excepted).
    void show_page(const char* container)
    {
        const QSet<tcGuiObject*> painted_by_parent = children();
        QSet<QString> shown;
        for (const char* c : {"MAIN_FREE_DRAW", container})
            if (tsSkinContainer* k = bench->find_container(c))
                for (int i = 0; i < k->members.size; i++)
                    shown << k->members[i].to_qstring();
        for (tcGuiObject* o : objects())
        {
            const QString name = o->name.to_qstring();
            const bool top = !name.contains("::");
            o->show(o->type_code != GUI_TYPE_IMAGE && !painted_by_parent.contains(o) &&
                    (top || shown.contains(name)));
        }
    }
};

TEST(DefaultSkin, LoadsCleanlyAndFitsTheScreen)
{
    ASSERT_TRUE(QFileInfo::exists(k_default + "/skin.xml")) << "build the kx_default_skin target first";
    tsDefaultSkin s;
    ASSERT_EQ(0, s.build_result);
    EXPECT_EQ("", s.reports().toStdString());
    tcGuiObject* bg = s.bench->find_object("BKGRND");
    ASSERT_TRUE(bg);
    ASSERT_EQ(GUI_TYPE_IMAGE, bg->type_code);
    EXPECT_TRUE(static_cast<tcGuiImage*>(bg)->has_pixmap());
    EXPECT_LE(bg->w, 1366);
    EXPECT_LE(bg->h, 768);
    EXPECT_GE(bg->w, 1024);

    const QRect window(0, 0, bg->w, bg->h);
    const QRect page_area(604, 108, 484, 600);
    QList<tcGuiObject*> placed;
    for (tcGuiObject* o : s.objects())
    {
        const std::string name = o->name.to_qstring().toStdString();
        if (o->type_code == GUI_TYPE_IMAGE)
        {
            // Every picture the skin names was drawn, and none sits in a page's container,
            // where the page would show the whole strip.
            EXPECT_TRUE(static_cast<tcGuiImage*>(o)->has_pixmap()) << name;
            EXPECT_FALSE(name.find("::") != std::string::npos) << name;
            continue;
        }
        // A radio group has no extent of its own; its items are checked.
        const QRect r(o->x, o->y, o->w, o->h);
        if (o->type_code == GUI_TYPE_RADIOGROUP) continue;
        EXPECT_TRUE(window.contains(r))
            << name << " lies outside the window: " << o->x << "," << o->y << " " << o->w << "x" << o->h;
        // The numbered pages share the page area; each page's own layout is checked with it.
        if (name.find("::") == std::string::npos && !page_area.contains(r)) placed << o;
    }
    // The frame's controls do not cover one another.
    for (int i = 0; i < placed.size(); i++)
        for (int j = i + 1; j < placed.size(); j++)
        {
            const QRect a(placed[i]->x, placed[i]->y, placed[i]->w, placed[i]->h);
            const QRect b(placed[j]->x, placed[j]->y, placed[j]->w, placed[j]->h);
            EXPECT_FALSE(a.intersects(b))
                << placed[i]->name.buf << " and " << placed[j]->name.buf << " overlap";
        }
}

TEST(DefaultSkin, HasTheNamesThePagesLookUp)
{
    tsDefaultSkin s;
    ASSERT_EQ(0, s.build_result);
    for (const char* c : k_containers)
        EXPECT_TRUE(s.bench->find_container(c)) << "no container " << c;

    // Objects by name: their kind and, for strips, the section count the code indexes.
    const struct
    {
        const char* name;
        int type_code;
        int sections; // of the object's image (button, display: none), 0 not checked
    } names[] = {
        {"FLOW_INPUT", GUI_TYPE_BUTTON, 12},   {"FLOW_PEQ", GUI_TYPE_BUTTON, 12},
        {"FLOW_COMP", GUI_TYPE_BUTTON, 12},    {"FLOW_FM_OUT", GUI_TYPE_BUTTON, 12},
        {"FLOW_FM_PLEX", GUI_TYPE_BUTTON, 12}, {"FLOW_SYSTEM", GUI_TYPE_BUTTON, 12},
        {"FLOW_TEST", GUI_TYPE_BUTTON, 12},    {"FLOW_TEST_B", GUI_TYPE_BUTTON, 12},
        {"FLOW_TEST_C", GUI_TYPE_BUTTON, 12},  {"SYS_ABOUT", GUI_TYPE_BUTTON, 0},
        {"SYS_MINIMIZE", GUI_TYPE_BUTTON, 0},  {"SYS_EXIT", GUI_TYPE_BUTTON, 0},
        {"STAT_ONLINE", GUI_TYPE_DISPLAY, 0},  {"STAT_DEVICE", GUI_TYPE_DISPLAY, 0},
        {"STAT_PRESET", GUI_TYPE_DISPLAY, 0},  {"MAIN_GRAPH", GUI_TYPE_KPGRAPH, 0},
        {"MBLimDragger", GUI_TYPE_IMAGE, 4},   {"MBLimCheckbox", GUI_TYPE_IMAGE, 6},
    };
    for (const auto& n : names)
    {
        SCOPED_TRACE(n.name);
        tcGuiObject* o = s.bench->find_object(n.name);
        ASSERT_TRUE(o);
        EXPECT_EQ(n.type_code, o->type_code);
        if (!n.sections) continue;
        const tcGuiImage* img = o->type_code == GUI_TYPE_IMAGE ? static_cast<tcGuiImage*>(o)
                                                               : static_cast<tcGuiButton*>(o)->image;
        ASSERT_TRUE(img && img->has_pixmap());
        EXPECT_EQ(n.sections, img->sections);
    }
    tcGuiObject* graph = s.bench->find_object("MAIN_GRAPH");
    ASSERT_TRUE(graph);
    EXPECT_EQ(560, graph->w);
    EXPECT_EQ(250, graph->h);

    for (const char* c : {"QSaveColor1", "QSaveColor2", "MBLimitColor", "MBClipColor", "PEQSUMcolor",
                          "PEQ1color", "PEQ2color", "PEQ3color", "PEQ4color", "PSEQ1color", "PSEQ2color"})
        EXPECT_TRUE(s.bench->get_color(c)) << "no colour " << c;
}

// A page button shows its four image states as four looks, at scale 1 and 2; the renders are
// kept for a look.
TEST(DefaultSkin, ScreenshotsShowThePageButtonStates)
{
    for (float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        tsDefaultSkin s(scale);
        ASSERT_EQ(0, s.build_result);
        s.show_page("CNTRL_INP_FREE_DRAW");
        for (const char* t : {"FLOW_TEST", "FLOW_TEST_B", "FLOW_TEST_C"})
            s.bench->find_object(t)->show(false);
        tcGuiButton* input = static_cast<tcGuiButton*>(s.bench->find_object("FLOW_INPUT"));
        ASSERT_TRUE(input);
        ASSERT_EQ(QSize(int(1280 * scale), int(720 * scale)), s.host.size());
        // The button's middle row, left half (its LED and rim), as shown for each state.
        QList<QImage> looks;
        for (int state = 0; state < 4; state++)
        {
            input->set_state(state);
            looks << s.render().copy(int(input->x * scale), int((input->y + input->h / 2) * scale),
                                     int(input->w / 2 * scale), 1);
        }
        for (int a = 0; a < 4; a++)
            for (int b = a + 1; b < 4; b++)
                EXPECT_NE(looks[a], looks[b]) << "states " << a << " and " << b << " look alike";
        // For the saved look: the states and texts the program shows on line.
        input->set_state(3);
        static_cast<tcGuiButton*>(s.bench->find_object("FLOW_SYSTEM"))->set_state(2);
        const struct
        {
            const char* name;
            const char* text;
        } texts[] = {{"STAT_ONLINE", "Online"}, {"STAT_DEVICE", "Studio A"}, {"STAT_PRESET", "Talk Clear"}};
        for (const auto& t : texts)
            s.bench->find_object(t.name)->set_text(t.text);
        const u8 level[2] = {200, 180}, peak[2] = {220, 210}, clip[2] = {0, 0};
        for (const char* m :
             {"METER_IN", "METER_IN2", "METER_GR", "METER_BS412_LEV", "METER_TX", "METER_AES"})
            static_cast<tcGuiMeter*>(s.bench->find_object(m))->set_levels(level, peak, clip);
        tcGuiKnob* knob = static_cast<tcGuiKnob*>(s.bench->find_object("HDPN_KNOB"));
        knob->min_value = 0;
        knob->max_value = 36;
        knob->set_value(24);
        for (const char* c : {"HDPN_SRC", "GR_CHOICE"})
        {
            tcGuiCombo* combo = static_cast<tcGuiCombo*>(s.bench->find_object(c));
            combo->items = QStringList{"Input", "Look-ahead"};
            combo->set_index(c[0] == 'H' ? 0 : 1, false);
        }
        const QString png =
            QString(KX_BINARY_DIR) + QString("/skins/default_screenshot_s%1.png").arg(int(scale));
        EXPECT_TRUE(s.render().save(png, "PNG"));
    }
}
// The start-up package "default" unpacks into the same folder, which loads the same.
TEST(DefaultSkin, PackageHoldsTheSkinFolder)
{
    const QString package = QString(KX_BINARY_DIR) + "/gp_skins/default";
    ASSERT_TRUE(QFileInfo::exists(package)) << "build the kx_default_skin target first";
    QTemporaryDir tmp;
    tcSkinPkg p;
    QDir target = tcSkinPkg::temp_dir(tmp.path());
    ASSERT_EQ(0, p.unpack(QFileInfo(package), target)) << p.error.toStdString();
    EXPECT_EQ(QDir(k_default).entryList(QDir::Files), target.entryList(QDir::Files));
    tsGeneratedSkin s(target.path());
    p.remove_temp();
    EXPECT_EQ(0, s.build_result);
    EXPECT_EQ("", s.reports().toStdString());
}

// The resource list compiled into the program names every picture the program loads and
// every file of the skin folder (the built-in skin), each at a path that exists.
TEST(DefaultSkin, ResourceListHoldsThePicturesAndTheSkin)
{
    const QString qrc = QString(KX_BINARY_DIR) + "/resources/kx48pro.qrc";
    QFile f(qrc);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "build the kx_default_skin target first";
    QMap<QString, QMap<QString, QString>> listed; // prefix -> name in the program -> file
    QXmlStreamReader xml(&f);
    QString prefix;
    while (!xml.atEnd())
    {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("qresource")) prefix = xml.attributes().value("prefix").toString();
        if (xml.name() != QLatin1String("file")) continue;
        const QString alias = xml.attributes().value("alias").toString();
        const QString path = xml.readElementText();
        listed[prefix][alias.isEmpty() ? path : alias] = QFileInfo(qrc).dir().absoluteFilePath(path);
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();

    const QStringList pictures = {
        "splash.bmp", "tandor_vee.png", "folder.png", "ofolder.png", "pfolder.png", "opfolder.png", "doc.png",
        "pdoc.png",   "updoc.png",      "mpdoc.png",  "ldoc.png",    "pldoc.png",   "user.png"};
    EXPECT_EQ(pictures.size(), listed["/Resources"].size());
    for (const QString& p : pictures)
    {
        SCOPED_TRACE(p.toStdString());
        ASSERT_TRUE(listed["/Resources"].contains(p));
        const QImage img(listed["/Resources"][p]);
        ASSERT_FALSE(img.isNull());
        if (p.endsWith("doc.png") || p.endsWith("folder.png") || p == "user.png")
        {
            EXPECT_EQ(QSize(16, 16), img.size());
        }
    }
    // The splash leaves its text band (y 58 to about 100) to the program's lines.
    EXPECT_GE(QImage(listed["/Resources"]["splash.bmp"]).height(), 110);

    const QStringList skin_files = QDir(k_default).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(skin_files, QStringList(listed["/skin/default"].keys()));
    for (const QString& name : skin_files)
        EXPECT_EQ(QFileInfo(QDir(k_default).filePath(name)).canonicalFilePath(),
                  QFileInfo(listed["/skin/default"][name]).canonicalFilePath())
            << name.toStdString();
}
} // namespace

// Opaque pictures are written without an alpha channel, and every picture is of the kind the
// direct decoder takes (the general reader's pixels).
TEST(DefaultSkin, PicturesAreOfTheFastKind)
{
    const QStringList files = QDir(k_default).entryList({"*.png"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files)
    {
        QFile f(QDir(k_default).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray head = f.peek(26);
        ASSERT_EQ(26, head.size()) << name.toStdString();
        QImage img;
        ASSERT_EQ(tcPngReader::DECODED, tcPngReader::read(&f, &img)) << name.toStdString();
        const QImage general(f.fileName());
        EXPECT_EQ(general, img) << name.toStdString();
        bool opaque = true;
        for (int y = 0; y < general.height(); y++)
            for (int x = 0; x < general.width(); x++)
                opaque = opaque && qAlpha(general.pixel(x, y)) == 255;
        EXPECT_EQ(opaque ? 2 : 6, int(head[25])) << name.toStdString(); // the colour type
    }
}
