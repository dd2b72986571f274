// Buttons, nav buttons, check boxes and lamps driven through the host widget.
#include "controls_fixture.h"

#include "skin/tc_gui_button.h"
#include "skin/tc_gui_check_box.h"
#include "skin/tc_gui_lamp.h"
#include "skin/tc_gui_nav_button.h"

namespace
{
// Both buttons use the same strip and differ in autorepeat, which only b1 has. The positions keep
// the controls apart, so a fixed point such as (15, 45) belongs to exactly one of them.
const QByteArray k_skin = R"(
<image id="btn6" file="btn.png" sections="6"/>
<image id="cb6" file="cb.png" sections="6"/>
<image id="lamp3" file="lamp.png" sections="3"/>
<button id="b1"><position x="10" y="10"/><bitmap image="btn6"/><mode autorepeat="1"/></button>
<button id="b2"><position x="10" y="40"/><bitmap image="btn6"/></button>
<navbutton id="nb"><position x="100" y="10" w="30" h="12"/><bitmap state="0" image="btn6"/></navbutton>
<checkbox id="cb"><position x="10" y="70"/><bitmap image="cb6"/></checkbox>
<lamp id="lamp"><position x="10" y="100"/><bitmap image="lamp3"/></lamp>
)";
// Each entry gives a strip's name, the width and height of one section, and the number of
// sections, which agrees with the sections attribute in the skin above.
const QStringList k_strips = {"btn:20:10:6", "cb:12:12:6", "lamp:8:8:3"};

struct ButtonTest : ::testing::Test
{
    tsCtlSkin s{k_skin, k_strips};
    void SetUp() override { ASSERT_EQ(0, s.build_result) << s.bench->messages.join("\n").toStdString(); }
    // Fetches a button under id 7 and hooks up the log: clicks appear as "c 7" and press states as
    // "v 7" followed by the state. Both buttons get the same id, so expected texts do not depend
    // on which one is used.
    tcGuiButton* button(const char* name)
    {
        tcGuiButton* b = s.get<tcGuiButton>(name, 7);
        b->click_cb = tsCallLog::click;
        b->press_cb = tsCallLog::value;
        return b;
    }
    // Press states are logged in the same list; the filter keeps only the click lines.
    int clicks() const { return s.log.lines.filter("c ").size(); }
};
} // namespace

// The skin gives no size for b1, so it takes the 20 x 10 of a single section and not the size of
// the whole strip.
TEST_F(ButtonTest, SizeComesFromOneSectionOfItsStrip)
{
    tcGuiButton* b = button("b1");
    EXPECT_EQ(QRect(10, 10, 20, 10), b->obj_rect);
}

// Repeating starts at tick 11 and then clicks at each second tick. The release clicks only if no
// repeat click came before it: after 10 ticks it gives the one click, after 11 it adds none.
TEST_F(ButtonTest, AutoRepeatClicksPerTickWhileHeldAndNotAgainOnRelease)
{
    struct
    {
        const char* name;
        int held_ticks;
        int clicks_while_held;
        int clicks_after_release;
    } cases[] = {
        {"b1", 15, 3, 3},                   // ticks 11, 13, 15
        {"b1", 16, 3, 3}, {"b1", 10, 0, 1}, // not yet repeating: the release clicks
        {"b1", 11, 1, 1}, {"b2", 15, 0, 1}, // no auto-repeat
    };
    for (const auto& c : cases)
    {
        s.log.clear();
        button(c.name);
        // The second letter of the name picks the height: b1 lies at y 10 to 19 and b2 at y 40 to
        // 49.
        s.press(15, c.name[1] == '1' ? 15 : 45);
        s.ticks(c.held_ticks);
        EXPECT_EQ(c.clicks_while_held, clicks()) << c.name << " " << c.held_ticks;
        s.release(15, c.name[1] == '1' ? 15 : 45);
        EXPECT_EQ(c.clicks_after_release, clicks()) << c.name << " " << c.held_ticks;
    }
}

// The reported states are 0 for the press, 2 when the held pointer leaves, 3 when it comes back
// and 1 for the release inside, which is followed by the click. A release outside reports neither
// state nor click.
TEST_F(ButtonTest, PressStateSequenceAndClickOnlyOnReleaseInside)
{
    button("b2");
    s.press(15, 45);
    s.move(100, 100);
    s.release(100, 100);
    EXPECT_EQ("v 7 0, v 7 2", s.log.joined());

    s.log.clear();
    s.press(15, 45);
    s.move(100, 100);
    s.move(16, 46);
    s.release(16, 46);
    EXPECT_EQ("v 7 0, v 7 2, v 7 3, v 7 1, c 7", s.log.joined());
}

TEST_F(ButtonTest, DisabledOrRefusedButtonTakesNoPress)
{
    tcGuiButton* b = button("b2");
    b->disable_state = 1;
    s.click(15, 45);
    EXPECT_TRUE(s.bench->access_asked.isEmpty()); // disabled: not even asked
    // Enabled again, so that the refusal is the only thing that can stop the next click.
    b->disable_state = 0;
    s.bench->refuse = 1;
    s.click(15, 45);
    EXPECT_EQ(QList<int>{7}, s.bench->access_asked);
    EXPECT_FALSE(b->pressed);
    EXPECT_EQ("", s.log.joined());
}

// The section is state * 3, plus 1 for hover or 2 when also held down: state 1 held gives 3 + 2 =
// 5. State 2 would start at section 6 of a strip that ends at 5, so it falls back to the first
// triple.
TEST_F(ButtonTest, ImageStateSelectsItsTripleOfSections)
{
    tcGuiButton* b = button("b2");
    struct
    {
        int state;
        bool hover;
        bool down;
        int section;
    } cases[] = {
        {0, false, false, 0}, {0, true, false, 1}, {0, true, true, 2},   {1, false, false, 3},
        {1, true, false, 4},  {1, true, true, 5},  {2, false, false, 0}, // no sections for state 2
    };
    for (const auto& c : cases)
    {
        b->set_state(c.state);
        b->hover = c.hover;
        b->down = c.down;
        EXPECT_EQ(c.section, b->section());
        QImage img = s.grab();
        // The pixel lies just inside b2's corner, which checks that the computed section is also
        // the one drawn.
        EXPECT_EQ(ctl_section_color(c.section).rgb(), img.pixel(11, 41)) << c.state << c.hover << c.down;
    }
    EXPECT_EQ("", s.log.joined()); // set_state reports nothing
}

TEST_F(ButtonTest, NavButtonClicksOnReleaseAndOnEncoderReleaseAndTakesFocus)
{
    tcGuiNavButton* nb = s.get<tcGuiNavButton>("nb", 3);
    nb->click_cb = tsCallLog::click;
    // Focus works through the active tab list, so the button must have an entry there before the
    // click can give it focus.
    s.bench->active_tab_list.entries.append(tcString("nb"));
    EXPECT_EQ(QRect(100, 10, 32, 14), nb->obj_rect); // grown by the press offset
    s.click(110, 15);
    EXPECT_EQ("c 3", s.log.joined());
    EXPECT_TRUE(nb->has_focus());
    // The encoder follows the mouse rule: pressing reports nothing and letting go clicks.
    nb->nav_press(true);
    EXPECT_EQ("c 3", s.log.joined());
    nb->nav_press(false);
    EXPECT_EQ("c 3, c 3", s.log.joined());
}

TEST_F(ButtonTest, CheckBoxTogglesOnReleaseInsideOnly)
{
    tcGuiCheckBox* cb = s.get<tcGuiCheckBox>("cb", 4);
    cb->value_cb = tsCallLog::value;
    s.click(15, 75);
    s.click(15, 75);
    EXPECT_EQ("v 4 1, v 4 0", s.log.joined());

    s.log.clear();
    // Leaving the box before the release abandons the toggle, and nothing is reported.
    s.press(15, 75);
    s.move(200, 200);
    s.release(200, 200);
    EXPECT_FALSE(cb->checked);
    EXPECT_EQ("", s.log.joined());

    cb->set_checked(true); // the owner's setter reports nothing
    EXPECT_EQ("", s.log.joined());
    // A refused click leaves the box as the setter put it, checked, and stays out of the log.
    s.bench->refuse = 1;
    s.click(15, 75);
    EXPECT_TRUE(cb->checked);
    EXPECT_EQ("", s.log.joined());
}

// Checked boxes use sections 3 to 5 and unchecked ones 0 to 2, each in the order rest, hover,
// held. With disable_state 2 a checked box is drawn from the unchecked half but still follows
// hover, so the drawing does not give its value away.
TEST_F(ButtonTest, CheckBoxSectionsAndHiddenValue)
{
    tcGuiCheckBox* cb = s.get<tcGuiCheckBox>("cb");
    struct
    {
        bool checked, hover, down;
        int disable;
        int section;
    } cases[] = {
        {false, false, false, 0, 0}, {false, true, false, 0, 1}, {false, true, true, 0, 2},
        {true, false, false, 0, 3},  {true, true, false, 0, 4},  {true, true, true, 0, 5},
        {true, false, false, 2, 0},  {true, true, false, 2, 1}, // value hidden: the unchecked look
    };
    for (const auto& c : cases)
    {
        cb->checked = c.checked;
        cb->hover = c.hover;
        cb->down = c.down;
        cb->disable_state = c.disable;
        EXPECT_EQ(c.section, cb->section());
        EXPECT_EQ(ctl_section_color(c.section).rgb(), s.grab().pixel(12, 72));
    }
}

// The strip has sections 0 to 2. State 3 is one past the end and -1 is below the start; both must
// show section 0 instead of reading outside the strip.
TEST_F(ButtonTest, LampShowsItsStateOrSectionZeroOutsideTheStrip)
{
    tcGuiLamp* lamp = s.get<tcGuiLamp>("lamp");
    const int cases[][2] = {{0, 0}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& c : cases)
    {
        lamp->set_state(c[0]);
        EXPECT_EQ(ctl_section_color(c[1]).rgb(), s.grab().pixel(12, 102)) << c[0];
    }
}
