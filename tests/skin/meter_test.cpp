// Bar meters: pixel rows per style and level, peaks and overs, geometry, skin settings and
// the repaint rules.
#include "meter_graph_fixture.h"

#include "skin/tc_gui_meter.h"
#include "skin/tc_hb_gui_widget.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <memory>

namespace
{
// Fills the canvas before a meter is painted, so a pixel that still has this colour counts as not
// drawn on.
const QRgb k_ground = qRgb(40, 40, 40);

// Fixture for tests that need bar images. SetUp() only writes the strips; a test then calls load()
// with its meters, finds them with meter() and reads painted pixels back through paint() and
// bar_sections().
class MeterSkin : public ::testing::Test
{
protected:
    tcSkinFolder skin;
    std::unique_ptr<tcRecordingBench> bench;

    void SetUp() override
    {
        // Width and height are those of one section: a meter that uses this strip gets bars of 8 x
        // 200, not a sixth of that.
        skin.write_strip("vbar.png", 8, 200, 6, false); // vertical bars: sections side by side
        skin.write_strip("hbar.png", 200, 8, 6, true);  // horizontal bars: sections stacked
        skin.write_strip("ovr.png", 8, 4, 6, false);
    }

    // Writes the skin with the three images ahead of body, so its meters can name VBAR, HBAR and
    // OVR, then builds it in a new bench. The previous bench is destroyed here, so look meters up
    // again after a second load(). Extra image files must be written before the call, because the
    // build happens inside it.
    void load(const QByteArray& body)
    {
        skin.write_skin("<image id=\"VBAR\" file=\"vbar.png\" sections=\"6\"/>\n"
                        "<image id=\"HBAR\" file=\"hbar.png\" sections=\"6\" direction=\"vert\"/>\n"
                        "<image id=\"OVR\" file=\"ovr.png\" sections=\"6\"/>\n" +
                        body);
        bench.reset(new tcRecordingBench(skin.folder()));
        ASSERT_EQ(0, bench->build());
    }

    // The type code is checked before the cast, as find_object() returns the base type. A missing
    // or different object records a failure and gives null, so callers assert the pointer before
    // using it.
    tcGuiMeter* meter(const char* name)
    {
        tcGuiObject* o = bench->find_object(name);
        EXPECT_TRUE(o != nullptr && o->type_code == GUI_TYPE_METER) << name;
        return o && o->type_code == GUI_TYPE_METER ? static_cast<tcGuiMeter*>(o) : nullptr;
    }

    // Paints into a fresh canvas with its origin at the skin's origin, so bar_rect() and
    // over_rect() can be used directly as image coordinates. Meters must lie within 400 x 400 for
    // their pixels to be read.
    QImage paint(tcGuiMeter* m)
    {
        QImage img(400, 400, QImage::Format_RGB32);
        img.fill(k_ground);
        QPainter p(&img);
        m->paint(&p);
        return img;
    }

    // Sections painted along bar c: down its middle column, or along its middle row.
    static QVector<int> bar_sections(const QImage& img, const tcGuiMeter* m, unsigned c)
    {
        // One entry per pixel, from top to bottom or from left to right, so an index in the list
        // is the distance from the bar's top or left end.
        QVector<int> out;
        QRect r = m->bar_rect(c);
        if (m->vertical)
            for (int y = r.top(); y <= r.bottom(); y++)
                out << section_of(img.pixel(r.center().x(), y));
        else
            for (int x = r.left(); x <= r.right(); x++)
                out << section_of(img.pixel(x, r.center().y()));
        return out;
    }
};

const char* const k_meters = "<meter id=\"V\"><position x=\"10\" y=\"20\"/><bitmap bar=\"VBAR\"/>"
                             "<type channels=\"1\"/></meter>\n"
                             "<meter id=\"H\"><position x=\"10\" y=\"300\"/><bitmap bar=\"HBAR\"/>"
                             "<type vertical=\"0\" channels=\"1\"/></meter>\n";

// One painted bar and the split expected in it. "Far" is the top of a vertical bar or the right
// end of a horizontal one, "near" the opposite end. For VU styles the near section is the lit one;
// for gain reduction it is the far one, since reduction grows downward from the top.
struct tsBarCase
{
    const char* meter;
    int style;
    int level;
    int far_section, near_section; // the style's sections
    int far_count, near_count;     // pixels of each along the bar
};

// Levels count quarter decibels down from 255. For VU60, 175 is 80 steps or 20 dB down, a third of
// the 60 dB scale, so 66 of 200 rows are far and 134 near. For GR15, 215 is 40 steps or 10 dB, two
// thirds of the scale, which gives 133 lit rows from the top. MOD150 is read differently: 127
// already fills two thirds and 191 the whole vertical bar.
TEST_F(MeterSkin, BarPixelsFollowStyleAndLevel)
{
    load(k_meters);
    static const tsBarCase k_cases[] = {
        {"V", tcGuiMeter::STYLE_VU30, 255, 1, 0, 0, 200},    // full scale lights the whole bar
        {"V", tcGuiMeter::STYLE_VU30, 135, 1, 0, 199, 1},    // 30 dB down: one row at the bottom
        {"V", tcGuiMeter::STYLE_VU30, 0, 1, 0, 200, 0},      // far below: unlit, inside the bar
        {"V", tcGuiMeter::STYLE_VU60, 175, 3, 2, 66, 134},   // 20 dB of 60
        {"V", tcGuiMeter::STYLE_GR20, 255, 4, 5, 0, 200},    // no gain reduction
        {"V", tcGuiMeter::STYLE_GR20, 175, 4, 5, 199, 1},    // 20 dB lights from the top
        {"V", tcGuiMeter::STYLE_GR15, 215, 4, 5, 133, 67},   // 10 dB of 15
        {"V", tcGuiMeter::STYLE_MOD150, 127, 1, 0, 67, 133}, // 100 % is two thirds
        {"V", tcGuiMeter::STYLE_MOD150, 191, 1, 0, 0, 200},  // above 150 % the whole bar
        {"H", tcGuiMeter::STYLE_VUFS40, 0, 1, 0, 200, 0},    // below the scale: wholly far
        {"H", tcGuiMeter::STYLE_VUFS40, 255, 1, 0, 0, 200},
        {"H", tcGuiMeter::STYLE_VUFS40, 175, 1, 0, 100, 100},
        {"H", tcGuiMeter::STYLE_MOD150, 255, 1, 0, 1, 199}, // all but the last column
    };
    for (const tsBarCase& c : k_cases)
    {
        tcGuiMeter* m = meter(c.meter);
        ASSERT_TRUE(m);
        m->show(true);
        // One channel, as only bar 0 is looked at. The style is set for every case because the
        // same meter serves several rows of the table.
        m->set_type(c.style, false, 1);
        // The fields are written directly instead of through set_levels(), so the case tests
        // painting alone and not the repaint decisions.
        m->level[0] = static_cast<unsigned char>(c.level);
        // 255 means no peak. Any other value could add marker pixels of the near section and spoil
        // the counts.
        m->peak[0] = 255;
        QImage img = paint(m);
        QVector<int> s = bar_sections(img, m, 0);
        SCOPED_TRACE(testing::Message() << c.meter << " style " << c.style << " level " << c.level);
        EXPECT_EQ(c.far_count, s.count(c.far_section));
        EXPECT_EQ(c.near_count, s.count(c.near_section));
        // Together with the two counts this proves that each pixel of the bar belongs to one of
        // the two sections; a gap or a stray section would make the list longer than their sum.
        EXPECT_EQ(s.size(), c.far_count + c.near_count) << "other sections or gaps in the bar";
        // The far part lies toward the top (or the right end).
        if (c.far_count > 0 && c.near_count > 0)
        {
            // The list starts at the top or at the left. The top is the far end of a vertical bar,
            // but the left is the near end of a horizontal one, so the expected first section
            // swaps.
            EXPECT_EQ(m->vertical ? c.far_section : c.near_section, s.first());
        }
        // Nothing reaches beyond the bar.
        QRect r = m->bar_rect(0);
        EXPECT_EQ(k_ground, img.pixel(r.left() - 1, r.center().y()));
        EXPECT_EQ(k_ground, img.pixel(r.right() + 1, r.center().y()));
        EXPECT_EQ(k_ground, img.pixel(r.center().x(), r.top() - 1));
        EXPECT_EQ(k_ground, img.pixel(r.center().x(), r.bottom() + 1));
    }
}

// The marker is five pixels of the near section that start at the peak's position. A VU30 peak of
// 195 is 60 quarter decibels or 15 dB down, half the scale, so it starts at row 100. At 135 it
// starts in the last row, 199, and four of its rows are cut off.
TEST_F(MeterSkin, PeakMarkerOnlyForVuStylesAndReal)
{
    load(k_meters);
    struct
    {
        const char* meter;
        int style;
        int peak;
        int first, count; // near-section pixels of the marker within an unlit bar
    } k_cases[] = {
        {"V", tcGuiMeter::STYLE_VU30, 195, 100, 5}, // 15 dB down: rows 100..104
        {"V", tcGuiMeter::STYLE_VU30, 135, 199, 1}, // cut at the bar's end
        {"V", tcGuiMeter::STYLE_VU30, 255, 0, 0},   // 255: no peak
        {"V", tcGuiMeter::STYLE_GR20, 195, 0, 0},   // gain reduction draws none
        {"H", tcGuiMeter::STYLE_VUFS40, 175, 100, 5},
    };
    for (const auto& c : k_cases)
    {
        tcGuiMeter* m = meter(c.meter);
        ASSERT_TRUE(m);
        m->show(true);
        m->set_type(c.style, false, 1);
        // Level 0 leaves no near-section pixel in the bar itself, so those found can only come
        // from the marker. This holds for GR20 too, where a level that low fills the bar with the
        // far section.
        m->level[0] = 0;
        m->peak[0] = static_cast<unsigned char>(c.peak);
        QVector<int> s = bar_sections(paint(m), m, 0);
        int near = tcGuiMeter::k_styles[c.style].near_section;
        SCOPED_TRACE(testing::Message() << c.meter << " style " << c.style << " peak " << c.peak);
        EXPECT_EQ(c.count, s.count(near));
        if (c.count > 0)
        {
            // First index, last index and count together show that the marker is one unbroken run.
            EXPECT_EQ(c.first, s.indexOf(near));
            EXPECT_EQ(c.first + c.count - 1, s.lastIndexOf(near));
        }
    }
}

// The over strip's section depends on the style as well as on the clip flag. GR20 uses 4 for
// clipped and 5 for not clipped, while GR15 uses 0 and 1 like the VU styles, although its bars are
// drawn from 4 and 5.
TEST_F(MeterSkin, OverIndicatorShowsClippedSectionOnlyWithClip)
{
    load("<meter id=\"M\"><position x=\"10\" y=\"20\"/><bitmap bar=\"VBAR\" ovr=\"OVR\"/>"
         "<barpos ch=\"0\" x=\"0\" y=\"10\" ovrx=\"0\" ovry=\"0\"/>"
         "<barpos ch=\"1\" x=\"10\" y=\"10\" ovrx=\"10\" ovry=\"0\"/></meter>");
    tcGuiMeter* m = meter("M");
    ASSERT_TRUE(m);
    m->show(true);
    struct
    {
        int style;
        bool clip;
        int expect_ch0, expect_ch1; // over sections; -1 nothing drawn
    } k_cases[] = {
        {tcGuiMeter::STYLE_VU30, true, 0, 1},
        {tcGuiMeter::STYLE_GR20, true, 4, 5},
        {tcGuiMeter::STYLE_GR15, true, 0, 1},
        {tcGuiMeter::STYLE_VU30, false, -1, -1},
    };
    for (const auto& c : k_cases)
    {
        m->set_type(c.style, c.clip, 2);
        // One channel clipped and the other not, so a single paint shows both sections side by
        // side.
        m->clipped[0] = 1;
        m->clipped[1] = 0;
        QImage img = paint(m);
        SCOPED_TRACE(testing::Message() << "style " << c.style << " clip " << c.clip);
        EXPECT_EQ(c.expect_ch0, section_of(img.pixel(m->over_rect(0).center())));
        EXPECT_EQ(c.expect_ch1, section_of(img.pixel(m->over_rect(1).center())));
    }
}

// Covers a meter without any image, one with only a placed scale and one sized by its bar image.
// The default width is 10 for the second channel's offset plus 8 for its bar plus 1, which is 19;
// the single-channel meter has 8 plus 1, which is 9.
TEST_F(MeterSkin, DefaultGeometryAndLabelBoxes)
{
    load("<meter id=\"PLAIN\"><position x=\"50\" y=\"60\"/></meter>\n"
         "<meter id=\"SCALED\"><position x=\"50\" y=\"60\"/><text x=\"-12\" y=\"0\" "
         "color=\"FFFFFF\"/></meter>\n"
         "<meter id=\"BARS\"><position x=\"50\" y=\"60\"/><bitmap bar=\"VBAR\"/><type "
         "channels=\"1\"/></meter>");
    tcGuiMeter* plain = meter("PLAIN");
    tcGuiMeter* scaled = meter("SCALED");
    tcGuiMeter* bars = meter("BARS");
    ASSERT_TRUE(plain && scaled && bars);

    // Two channels 10 apart, 8 x 200 bars, one pixel more each way.
    EXPECT_EQ(19, plain->w);
    EXPECT_EQ(201, plain->h);
    // Ticks on without a "text" child: no labels drawn, but their boxes count.
    QRect core(50, 60, 19, 201);
    EXPECT_TRUE(plain->obj_rect.contains(core));
    // The label boxes stick out to the left of the bars, so the object's rectangle must be wider
    // than the w x h core even though no label is drawn.
    EXPECT_LT(plain->obj_rect.left(), core.left());
    plain->show(true);
    QImage img = paint(plain);
    bool untouched = true;
    for (int y = 0; y < img.height() && untouched; y++)
        for (int x = 0; x < img.width() && untouched; x++)
            untouched = img.pixel(x, y) == k_ground;
    EXPECT_TRUE(untouched) << "a meter without images or placed scale draws nothing";

    // A placed scale draws its labels.
    scaled->show(true);
    img = paint(scaled);
    // Counts changed pixels in a window around the scale's place left of x = 60. Only "more than
    // none" is asked, because the exact number depends on the font.
    int lit = 0;
    for (int y = 40; y < 280; y++)
        for (int x = 0; x < 60; x++)
            lit += img.pixel(x, y) != k_ground;
    EXPECT_GT(lit, 0);

    // One channel, size from the bar image.
    EXPECT_EQ(9, bars->w);
    EXPECT_EQ(201, bars->h);
    EXPECT_EQ(8, bars->bar_w);
    EXPECT_EQ(200, bars->bar_h);
    // Labels 0 to 10 are spread over rows 0 to 199 of the bar, not 0 to 200. The middle one falls
    // at 99.5 and is expected at 100.
    EXPECT_EQ(0, bars->label_y[0]);
    EXPECT_EQ(199, bars->label_y[10]);
    EXPECT_EQ(100, bars->label_y[5]);
}

TEST_F(MeterSkin, PrintedScaleFollowsTheStyle)
{
    // The scale's texts are drawn once and blitted: a new style must show its own.
    const char* placed = "<position x=\"50\" y=\"60\"/><text x=\"-12\" y=\"0\" color=\"FFFFFF\"/>";
    // Both meters have the same place and settings, so their pictures can be compared whole. The
    // first operand is a QByteArray because two plain C strings cannot be joined with +.
    load(QByteArray("<meter id=\"A\">") + placed + "</meter>\n<meter id=\"B\">" + placed + "</meter>");
    tcGuiMeter* a = meter("A");
    tcGuiMeter* b = meter("B");
    ASSERT_TRUE(a && b);
    a->show(true);
    b->show(true);
    // This paint must come before the style change: it makes meter A draw its old scale once,
    // which is what could wrongly be shown again later.
    const QImage vu = paint(a);
    a->set_type(tcGuiMeter::STYLE_GR15, false, 2);
    b->set_type(tcGuiMeter::STYLE_GR15, false, 2);
    const QImage gr = paint(a);
    EXPECT_NE(vu, gr);
    // B was not painted before its style changed, so it has no earlier scale to reuse. A matching
    // it shows that nothing of the old scale is left in A.
    EXPECT_EQ(paint(b), gr);
}

// T sets everything itself, U has a style name in the wrong case, and C inherits from T and
// changes only the clip setting.
TEST_F(MeterSkin, SkinTypeAndBarposSettings)
{
    load("<meter id=\"T\"><type style=\"GR20\" clip=\"1\" vertical=\"0\" ticks=\"0\"/>"
         "<barpos ch=\"1\" x=\"30\" y=\"5\" ovrx=\"31\" ovry=\"2\"/>"
         "<barpos x=\"99\" y=\"99\"/><barpos ch=\"2\" x=\"77\"/></meter>\n"
         "<meter id=\"U\"><type style=\"vu30\"/></meter>\n"
         "<meter id=\"C\" inherit=\"T\"><type clip=\"0\"/></meter>");
    tcGuiMeter* t = meter("T");
    tcGuiMeter* u = meter("U");
    tcGuiMeter* c = meter("C");
    ASSERT_TRUE(t && u && c);
    EXPECT_EQ(tcGuiMeter::STYLE_GR20, t->style);
    EXPECT_TRUE(t->clip);
    EXPECT_FALSE(t->vertical);
    EXPECT_FALSE(t->ticks);
    // Channel 0 keeps its default place; the barpos without ch and the one beyond the capacity change
    // nothing.
    EXPECT_EQ(0, t->bar_x[0]);
    EXPECT_EQ(0, t->bar_y[0]);
    EXPECT_EQ(30, t->bar_x[1]);
    EXPECT_EQ(5, t->bar_y[1]);
    EXPECT_EQ(31, t->over_x[1]);
    EXPECT_EQ(2, t->over_y[1]);
    // Style names are exact.
    EXPECT_EQ(tcGuiMeter::STYLE_VU30, u->style);
    u->set_style("MOD150");
    EXPECT_EQ(tcGuiMeter::STYLE_MOD150, u->style);
    // An unknown name returns false and leaves the style as it was, here MOD150 from the call
    // before.
    EXPECT_FALSE(u->set_style("mod150"));
    EXPECT_EQ(tcGuiMeter::STYLE_MOD150, u->style);
    // Inherit copies the meter's settings, the element's own then override.
    EXPECT_EQ(tcGuiMeter::STYLE_GR20, c->style);
    EXPECT_FALSE(c->clip);
    EXPECT_EQ(30, c->bar_x[1]);
    EXPECT_FALSE(c->vertical);
}

// The limit is two channels. A larger number is cut to 2 with an error print, a negative one
// becomes 0 with a warning, and text that is no number becomes 0 silently. Each case has its own
// skin folder and bench, so messages from one cannot satisfy another.
TEST(MeterChannels, SkinCountIsClampedWithAMessage)
{
    struct
    {
        const char* text;
        unsigned count;
        const char* message; // expected print, or null for none
    } k_cases[] = {
        {"1", 1, nullptr},
        {"0", 0, nullptr},
        {"3", 2, "ERROR: Maximimum meter channels exceeded, use tcGuiMeter::set_max_chans()"},
        {"-1", 0, "WARNING: "},
        {"many", 0, nullptr},
    };
    for (const auto& c : k_cases)
    {
        tcSkinFolder skin;
        skin.write_skin(QByteArray("<meter id=\"M\"><type channels=\"") + c.text + "\"/></meter>");
        tcRecordingBench bench(skin.folder());
        // A bad channel count is reported but does not fail the build.
        ASSERT_EQ(0, bench.build());
        tcGuiMeter* m = static_cast<tcGuiMeter*>(bench.find_object("M"));
        ASSERT_TRUE(m);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.count, m->channel_count);
        if (c.message)
            EXPECT_TRUE(bench.printed(c.message)) << bench.messages.join("|").toStdString();
        else
            EXPECT_TRUE(bench.messages.filter("meter", Qt::CaseInsensitive).isEmpty())
                << bench.messages.join("|").toStdString();
    }
}

TEST_F(MeterSkin, StripWithoutSixSectionsWarnsAndIsUsed)
{
    // Has to exist before load(), which builds the skin at once.
    skin.write_strip("five.png", 8, 100, 5, false);
    load("<image id=\"FIVE\" file=\"five.png\" sections=\"5\"/>"
         "<meter id=\"M\"><bitmap bar=\"FIVE\" ovr=\"FIVE\"/></meter>");
    EXPECT_TRUE(bench->printed("WARNING: Meter bar image does not have 6 sections."));
    EXPECT_TRUE(bench->printed("WARNING: Meter ovr image does not have 6 sections."));
    tcGuiMeter* m = meter("M");
    ASSERT_TRUE(m);
    // The size comes from one section of the five-part strip, 8 x 100, so the image is in use
    // despite the warning.
    EXPECT_EQ(8, m->bar_w);
    EXPECT_EQ(100, m->bar_h);
}

TEST_F(MeterSkin, SetTypeClampsAndInvalidatesOnlyOnChange)
{
    load(k_meters);
    tcGuiMeter* m = meter("V");
    ASSERT_TRUE(m);
    // Drops whatever loading the skin has recorded, so the counts below belong to set_type()
    // alone.
    bench->invalidated.clear();
    m->set_type(tcGuiMeter::STYLE_VUFS60, true, 7);
    EXPECT_EQ(2u, m->channel_count);
    EXPECT_EQ(1, bench->invalidated.size());
    // Asks for the 2 channels that 7 was cut to. The comparison has to use the clamped count, or
    // this call would invalidate again.
    m->set_type(tcGuiMeter::STYLE_VUFS60, true, 2);
    EXPECT_EQ(1, bench->invalidated.size());
    m->set_type(tcGuiMeter::STYLE_VUFS60, true, -4);
    EXPECT_EQ(0u, m->channel_count);
    m->set_type(42, true, 0); // no such style: kept
    EXPECT_EQ(tcGuiMeter::STYLE_VUFS60, m->style);
}

// Records the areas the host is asked to repaint.
class tcPaintSpy : public QWidget
{
public:
    // One entry per paint event, holding the bounding rectangle of the area repainted.
    QVector<QRect> painted;

protected:
    void paintEvent(QPaintEvent* e) override { painted << e->rect(); }
};

// A widget's update() only schedules a paint. This delivers the pending request now, so a test can
// check the spy right after set_levels(), or be sure that nothing was scheduled.
void pump()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
}

TEST_F(MeterSkin, LevelsRepaintOnlyChangedBarsOfAVisibleMeter)
{
    load("<meter id=\"M\"><position x=\"40\" y=\"30\"/><bitmap bar=\"VBAR\" ovr=\"OVR\"/>"
         "<type clip=\"1\"/><barpos ch=\"1\" x=\"20\" y=\"0\" ovrx=\"20\" ovry=\"204\"/></meter>");
    tcGuiMeter* m = meter("M");
    ASSERT_TRUE(m);
    tcPaintSpy spy;
    spy.resize(300, 300);
    spy.show();
    // A window that is not yet exposed gets no paint events. Its first full paint is flushed and
    // cleared below, before the meter is connected to the spy.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&spy, 5000));
    pump();
    spy.painted.clear();
    m->host_widget = &spy;

    // 255 stands for no peak, and 7 is a clip byte that is neither 0 nor 1, to show that it is
    // stored as 1.
    const unsigned char lv[2] = {200, 100}, pk[2] = {255, 255}, cl[2] = {0, 7};
    m->set_levels(lv, pk, cl); // hidden: nothing stored, nothing painted
    pump();
    EXPECT_TRUE(spy.painted.isEmpty());
    EXPECT_EQ(0, m->level[0]);

    m->show(true);
    bench->invalidated.clear();
    m->set_levels(lv, pk, cl);
    pump();
    ASSERT_EQ(1, spy.painted.size());
    // All four parts change in the first visible update, and they arrive as one paint event
    // covering their union.
    QRect bars = m->bar_rect(0) | m->bar_rect(1) | m->over_rect(0) | m->over_rect(1);
    EXPECT_EQ(bars, spy.painted[0]);
    EXPECT_TRUE(bench->invalidated.isEmpty()) << "unscaled updates go straight to the host";
    EXPECT_EQ(200, m->level[0]);
    EXPECT_EQ(1, m->clipped[1]);

    m->set_levels(lv, pk, cl); // the same set again
    const unsigned char cl_same[2] = {0, 1};
    m->set_levels(lv, pk, cl_same); // clip bytes count as 0 or 1
    pump();
    EXPECT_EQ(1, spy.painted.size());

    // Scaled: the whole meter through the bench.
    bench->set_scale(2.0f, 2.0f);
    // One step up on channel 0 is enough to move the bar: 55 quarter decibels down put its edge at
    // about 91.7 rows of 200 on the VU30 scale, 54 at 90.
    const unsigned char lv2[2] = {201, 100};
    m->set_levels(lv2, pk, cl);
    pump();
    EXPECT_EQ(1, spy.painted.size());
    ASSERT_EQ(1, bench->invalidated.size());
    EXPECT_TRUE(bench->invalidated[0].contains(m->obj_rect));
}

// The steps build on each other: each is compared with the values stored by the one before, so
// their order matters.
TEST_F(MeterSkin, UnseenChangesAreKeptWithoutRepaint)
{
    load("<meter id=\"M\"><position x=\"40\" y=\"30\"/><bitmap bar=\"VBAR\" ovr=\"OVR\"/>"
         "<barpos ch=\"1\" x=\"20\" y=\"0\" ovrx=\"20\" ovry=\"204\"/></meter>");
    tcGuiMeter* m = meter("M");
    ASSERT_TRUE(m);
    tcPaintSpy spy;
    spy.resize(300, 300);
    spy.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&spy, 5000));
    m->host_widget = &spy;
    m->show(true);
    const unsigned char pk_none[2] = {255, 255}, cl_none[2] = {0, 0};
    const unsigned char lv[2] = {200, 200};
    // Sets the starting point for the first step: level 200 on both channels, no peaks, no
    // clipping.
    m->set_levels(lv, pk_none, cl_none);
    pump();
    spy.painted.clear();

    struct
    {
        int style;
        unsigned char level1, peak1, clip1;
        bool repaint;
        const char* why;
    } k_steps[] = {
        {tcGuiMeter::STYLE_VU30, 200, 255, 1, false, "clip bytes while clip is off"},
        {tcGuiMeter::STYLE_VU30, 200, 195, 1, true, "a peak appears"},
        {tcGuiMeter::STYLE_GR20, 200, 180, 1, false, "gain reduction draws no peak"},
        {tcGuiMeter::STYLE_GR20, 100, 180, 1, true, "a level moves"},
        {tcGuiMeter::STYLE_GR20, 101, 180, 1, false, "beyond the bar either way"},
    };
    for (const auto& st : k_steps)
    {
        // The change to GR20 invalidates through the bench and not through the spy widget, so it
        // does not count as a repaint here.
        m->set_type(st.style, false, 2);
        // Channel 0 keeps the same values in every step, so any repaint is due to channel 1. On
        // GR20, 200 is 13.75 dB and 100 is 38.75 dB; the latter is past the 20 dB scale, as is
        // 38.5 dB for 101, so the last step changes no pixel.
        const unsigned char l[2] = {200, st.level1}, p[2] = {255, st.peak1}, c[2] = {0, st.clip1};
        m->set_levels(l, p, c);
        pump();
        EXPECT_EQ(st.repaint ? 1 : 0, spy.painted.size()) << st.why;
        if (st.repaint && !spy.painted.isEmpty())
        {
            EXPECT_EQ(m->bar_rect(1), spy.painted[0]) << "only the changed channel: " << st.why;
        }
        // Values are stored even when nothing is repainted, so a later paint with another style or
        // with clip on uses the current ones.
        EXPECT_EQ(st.level1, m->level[1]) << st.why;
        EXPECT_EQ(st.peak1, m->peak[1]) << st.why;
        EXPECT_EQ(st.clip1, m->clipped[1]) << st.why;
        spy.painted.clear();
    }
}

TEST_F(MeterSkin, ClickableMeterReportsAClick)
{
    load(k_meters);
    tcGuiMeter* m = meter("V");
    ASSERT_TRUE(m);
    m->show(true);
    // Static, because the callback is a lambda without captures and can reach only such variables.
    // They are reset below since they keep their values if the test is repeated in one process.
    static int clicks, last_id;
    clicks = 0;
    last_id = 0;
    m->control_id = 77;
    m->click_callback = [](void*, int id)
    {
        clicks++;
        last_id = id;
    };
    EXPECT_FALSE(m->accepts_press());
    EXPECT_FALSE(m->mouse_press(12, 30)) << "meters take no presses unless clickable";

    m->clickable = true;
    bench->refuse_access = 1;
    EXPECT_FALSE(m->mouse_press(12, 30));
    // A release after a refused press must not count as a click.
    m->mouse_release(12, 30);
    EXPECT_EQ(0, clicks);

    bench->refuse_access = 0;
    EXPECT_TRUE(m->mouse_press(12, 30));
    m->mouse_release(12, 30);
    EXPECT_EQ(1, clicks);
    EXPECT_EQ(77, last_id);

    // The meter is still clickable and access is granted, so only the disabled state can refuse
    // this press.
    m->disable_state = 1;
    EXPECT_FALSE(m->mouse_press(12, 30));
}
} // namespace
