// Sliders: the thumb follows the pointer pixel by pixel, wheel notches move it 3 pixels.
#include "controls_fixture.h"

#include "skin/tc_gui_slider.h"

namespace
{
// Vertical: a 20 x 100 rail and a 20 x 10 thumb leave 90 pixels of travel; horizontal: the
// same turned.
const QByteArray k_skin = R"(
<image id="vrail" file="vrail.png" sections="2"/>
<image id="vthumb" file="vthumb.png" sections="2"/>
<image id="hrail" file="hrail.png" sections="1"/>
<image id="hthumb" file="hthumb.png" sections="1"/>
<slider id="v"><position x="10" y="10"/><bitmap rail="vrail" thumb="vthumb"/></slider>
<slider id="h" direction="horz"><position x="100" y="10"/><bitmap rail="hrail" thumb="hthumb"/></slider>
<slider id="full"><position x="300" y="10"/><bitmap rail="vthumb" thumb="vthumb"/></slider>
)";
// Name, width, height and number of sections of each picture; the size is that of one section, as
// the 20 x 100 rectangle of the slider shows.
const QStringList k_strips = {"vrail:20:100:2", "vthumb:20:10:2", "hrail:100:20:1", "hthumb:10:20:1"};

// Starts each test with slider v in the middle of the range 0 to 90. With 90 pixels of travel, one
// pixel is one value step, so pixel distances can be read directly as value changes.
struct SliderTest : ::testing::Test
{
    tsCtlSkin s{k_skin, k_strips};
    tcGuiSlider* v = nullptr;
    void SetUp() override
    {
        ASSERT_EQ(0, s.build_result);
        // The 6 comes back as the second word of each log line, as in "v 6 55".
        v = s.get<tcGuiSlider>("v", 6);
        v->value_cb = tsCallLog::value;
        // The range must be set first, because set_value limits the value to it.
        v->max_value = 90;
        v->set_value(45);
    }
};
} // namespace

TEST_F(SliderTest, GeometryOfBothDirections)
{
    EXPECT_EQ(QRect(10, 10, 20, 100), v->obj_rect);
    EXPECT_TRUE(v->thumb_lit);
    // pos is the middle of the thumb, counted from the start of the rail, so it runs from 5 to 95.
    // Vertical values grow upwards: 0 is at 95 and 90 at 5.
    struct
    {
        const char* name;
        int value, pos;
    } cases[] = {{"v", 0, 95}, {"v", 90, 5}, {"v", 45, 50}, {"h", 0, 5}, {"h", 90, 95}, {"h", 45, 50}};
    for (const auto& c : cases)
    {
        tcGuiSlider* sl = s.get<tcGuiSlider>(c.name);
        sl->max_value = 90;
        EXPECT_EQ(c.pos, sl->position_of(c.value)) << c.name << c.value;
        EXPECT_EQ(c.value, sl->value_of(c.pos)) << c.name << c.pos;
    }
}

TEST_F(SliderTest, DragFollowsThePointerAndReportsEachChange)
{
    // The thumb's middle is at y 10 + 50 = 60. Each move counts from the previous pointer position
    // with the key held at that time: 45 + 10 = 55, then 2 * 5 more gives 65, then 66 although the
    // pointer moved 18 pixels.
    s.press(20, 60); // the thumb does not jump to the press
    EXPECT_EQ("", s.log.joined());
    s.move(20, 50);                      // 10 up
    s.move(20, 48, Qt::ShiftModifier);   // 2 up, times 5
    s.move(20, 30, Qt::ControlModifier); // one value step
    s.move(25, 30);                      // sideways: no change
    s.release(25, 30);
    EXPECT_EQ("v 6 55, v 6 65, v 6 66", s.log.joined());
}

TEST_F(SliderTest, HorizontalDragCountsToTheRight)
{
    tcGuiSlider* h = s.get<tcGuiSlider>("h", 4);
    h->value_cb = tsCallLog::value;
    h->max_value = 90;
    h->set_value(10);
    // Value 10 puts the thumb's middle at x 100 + 5 + 10 = 115. The later move to y 0 leaves the
    // slider, but the drag goes on: 5 right gives 15, 2 left gives 13.
    s.press(115, 20);
    s.move(120, 20);
    s.move(118, 0);
    s.release(118, 0);
    EXPECT_EQ("v 4 15, v 4 13", s.log.joined());
}

TEST_F(SliderTest, WheelMovesThreePixelsTenWithShiftOneStepWithControl)
{
    // From 45: 3 up is 48, 10 down is 38, one step up is 39.
    s.wheel(20, 60, 1);
    s.wheel(20, 60, -1, Qt::ShiftModifier);
    s.wheel(20, 60, 1, Qt::ControlModifier);
    EXPECT_EQ("v 6 48, v 6 38, v 6 39", s.log.joined());
}

TEST_F(SliderTest, StopsAtTheRangeAndReportsNothingBeyondIt)
{
    v->set_value(90);
    // At the maximum the thumb's middle is at y 15, so both moves push past the end and must not
    // produce a callback.
    s.press(20, 15);
    s.move(20, 5);
    s.move(20, 0);
    s.release(20, 0);
    s.wheel(20, 15, 1);
    EXPECT_EQ(90, v->value);
    EXPECT_EQ(v->position_of(90), v->thumb_pos);
    EXPECT_EQ("", s.log.joined());
}

TEST_F(SliderTest, RefusedDisabledAndSetterReportNothing)
{
    // While the bench refuses, the press must not begin a drag, so the moves after it change
    // nothing.
    s.bench->refuse = 1;
    s.press(20, 60);
    s.move(20, 40);
    s.release(20, 40);
    s.wheel(20, 60, 1);
    s.bench->refuse = 0;
    v->disable_state = 1;
    s.wheel(20, 60, 1);
    v->disable_state = 0;
    v->set_value(10);
    // Limited to 90 without a callback: only user input is reported, not the setter.
    v->set_value(500);
    EXPECT_EQ(90, v->value);
    EXPECT_EQ("", s.log.joined());
}

TEST_F(SliderTest, ThumbThatFillsItsRailOrEmptyRangeShowsItsOneValue)
{
    // Rail and thumb are the same picture, so there is no travel, and converting pixels to values
    // must not divide by it.
    tcGuiSlider* full = s.get<tcGuiSlider>("full", 2);
    full->value_cb = tsCallLog::value;
    s.press(310, 15);
    s.move(310, 5);
    s.release(310, 5);
    s.wheel(310, 15, 1);
    EXPECT_EQ(0, full->value);
    // An empty range has the same problem the other way round: 99 is limited to 30, and the thumb
    // rests at the minimum end.
    v->min_value = v->max_value = 30;
    v->set_value(99);
    s.wheel(20, 60, 1);
    EXPECT_EQ(30, v->value);
    EXPECT_EQ(95, v->position_of(30));
    // Painting has to cope with both cases too.
    s.grab();
    EXPECT_EQ("", s.log.joined());
}

TEST_F(SliderTest, PaintsRailAndThumbAtTheValueLitWhilePressed)
{
    v->set_value(90); // thumb from y 10 to 20
    QImage img = s.grab();
    EXPECT_EQ(ctl_section_color(0).rgb(), img.pixel(20, 15)); // thumb, unlit
    EXPECT_EQ(ctl_section_color(0).rgb(), img.pixel(20, 60)); // rail, unlit
    s.press(20, 15);
    img = s.grab();
    EXPECT_EQ(ctl_section_color(1).rgb(), img.pixel(20, 15));
    EXPECT_EQ(ctl_section_color(1).rgb(), img.pixel(20, 60));
    // Released far from the slider, which must still end the pressed state.
    s.release(300, 290);
    v->disable_state = 2; // value hidden: the thumb sits at the minimum
    img = s.grab();
    EXPECT_EQ(ctl_section_color(0).rgb(), img.pixel(20, 105));
}
