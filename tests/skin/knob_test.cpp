// Knobs and nav knobs: LED ring masks, drag, wheel and key steps through the host widget.
#include "controls_fixture.h"

#include "skin/tc_gui_knob.h"
#include "skin/tc_gui_nav_knob.h"

namespace
{
// The range includes both ends, so bits(2, 4) gives 0x1C, and a from above to gives 0. Keep to at
// or below 31, since shifting a 32-bit value further is undefined.
u32 bits(int from, int to)
{
    u32 m = 0;
    for (int i = from; i <= to; i++)
        m |= 1u << i;
    return m;
}

// The knobs stand 100 pixels apart, so each mouse position in the tests hits one of them. Only dot
// has an LED strip; k still computes its mask but draws no ring.
const QByteArray k_skin = R"(
<image id="kimg" file="knob.png" sections="5"/>
<image id="leds" file="leds.png" sections="24"/>
<knob id="k" type="RING_BAR"><position x="50" y="50"/><bitmap kimage="kimg"/></knob>
<knob id="dot" type="RING_DOT"><position x="150" y="50"/><bitmap kimage="kimg" limage="leds"/></knob>
<navknob id="nk"><position x="250" y="50"/><bitmap kimage="kimg"/></navknob>
)";
// The last number of each entry matches the sections attribute in k_skin. The LED strip is indexed
// by bit number and the highest ring bit used is 22, so 24 sections cover it.
const QStringList k_strips = {"knob:20:20:5", "leds:20:20:24"};

struct KnobTest : ::testing::Test
{
    tsCtlSkin s{k_skin, k_strips};
    tcGuiKnob* k = nullptr;
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs with k
        // still null.
        ASSERT_EQ(0, s.build_result);
        // The 5 comes back as the second field of each logged line, as in "v 5 102".
        k = s.get<tcGuiKnob>("k", 5);
        k->value_cb = tsCallLog::value;
        // The drag, wheel and key tests count from 100. Setting it logs nothing although the
        // callback is already in place.
        k->set_value(100);
    }
};
} // namespace

TEST(KnobRing, MaskPerTypeAndValue)
{
    // The ring uses bits 2 to 22, which is 21 LEDs. Bars count LEDs, so half of the range is 10.5
    // of 21, while a dot picks a position across 20 gaps: 2 + 50 * 20 / 100 = 12. Bit 12 is also
    // the centre from which spread and pan grow.
    struct
    {
        int type, value, min, max;
        u32 mask;
    } cases[] = {
        {RING_BAR, 0, 0, 100, 0},
        {RING_BAR, 100, 0, 100, bits(2, 22)},
        {RING_BAR, 50, 0, 100, bits(2, 12)}, // 10.5 rounds to 11 LEDs
        {RING_REBAR, 0, 0, 100, bits(2, 22)},
        {RING_REBAR, 100, 0, 100, 0},
        {RING_DOT, 0, 0, 100, 1u << 2},
        {RING_DOT, 100, 0, 100, 1u << 22},
        {RING_DOT, 50, 0, 100, 1u << 12},
        {RING_SPREAD, 0, 0, 100, 1u << 12},
        {RING_SPREAD, 100, 0, 100, bits(2, 22)},
        {RING_Q, 0, 0, 100, bits(2, 22)},
        {RING_Q, 100, 0, 100, 1u << 12},
        {RING_PAN, 50, 0, 100, 1u << 12},
        {RING_PAN, 0, 0, 100, bits(2, 12)},
        {RING_PAN, 100, 0, 100, bits(12, 22)},
        {RING_PAN, 10, -50, 50, bits(12, 14)}, // an offset range counts from its minimum
        {RING_BAR, -1, 0, 100, 0},             // below the range
        {RING_BAR, 101, 0, 100, 0},            // above it
        {RING_BAR, 5, 5, 5, 0},                // a range without width
        {RING_SIMPLE, 50, 0, 100, 0},
        {7, 50, 0, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mask, tcGuiKnob::ring_mask(c.type, c.value, c.min, c.max))
            << c.type << " " << c.value << " " << c.min << ".." << c.max;
}

TEST(KnobRing, TypeNamesAreMatchedExactly)
{
    // A refused name must leave the earlier type standing, so the failing call sits between two
    // that succeed.
    tcGuiKnob k("k", nullptr, 1);
    EXPECT_EQ(0, k.set_type("RING_PAN"));
    EXPECT_EQ(RING_PAN, k.ring_type);
    EXPECT_NE(0, k.set_type("ring_dot"));
    EXPECT_EQ(RING_PAN, k.ring_type);
    EXPECT_EQ(0, k.set_type("SIMPLE"));
    EXPECT_EQ(RING_SIMPLE, k.ring_type);
}

TEST_F(KnobTest, DragMovesStepByTheLargerComponentUnlessAgainstTheGrain)
{
    // Screen y grows downwards, so dy_up is subtracted from the start position. With a modifier
    // only the direction of the drag counts: 7 pixels with Control give 1, 2 pixels with Shift
    // give 10. With both held, Control wins and -3 gives -1.
    struct
    {
        int dx, dy_up;
        Qt::KeyboardModifiers mods;
        int step; // 0: ignored
    } cases[] = {
        {3, 1, Qt::NoModifier, 3},     {1, 3, Qt::NoModifier, 3},
        {3, -1, Qt::NoModifier, 0},    {-2, 5, Qt::NoModifier, 0},
        {-2, -5, Qt::NoModifier, -5},  {7, 0, Qt::ControlModifier, 1},
        {2, 0, Qt::ShiftModifier, 10}, {-3, 0, Qt::ShiftModifier | Qt::ControlModifier, -1},
    };
    for (const auto& c : cases)
    {
        k->set_value(100);
        s.log.clear();
        s.press(60, 60);
        s.move(60 + c.dx, 60 - c.dy_up, c.mods);
        s.release(60 + c.dx, 60 - c.dy_up);
        EXPECT_EQ(100 + c.step, k->value) << c.dx << "," << c.dy_up;
        // The exact text also proves that the release adds no second report.
        EXPECT_EQ(c.step ? QString("v 5 %1").arg(100 + c.step) : QString(), s.log.joined());
    }
}

TEST_F(KnobTest, DragReportsEveryMoveAndMeasuresFromTheLastOne)
{
    // The moves add +2, +2 and -1. Adding the distance from the press point to the current value
    // each time would give 102, 106 and 109 instead.
    s.press(60, 60);
    s.move(62, 60);
    s.move(64, 60);
    s.move(63, 60);
    s.release(63, 60);
    EXPECT_EQ("v 5 102, v 5 104, v 5 103", s.log.joined());
}

TEST_F(KnobTest, WheelAndKeysStepOnlyOverTheKnobAndStopAtTheRange)
{
    // Starting at 100, the steps are +1, -10 with Shift, then +1 because Control overrides Shift.
    s.wheel(60, 60, 1);
    s.wheel(60, 60, -1, Qt::ShiftModifier);
    s.wheel(60, 60, 1, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ("v 5 101, v 5 91, v 5 92", s.log.joined());

    s.log.clear();
    s.move(60, 60, Qt::NoModifier, Qt::NoButton); // the pointer rests on the knob
    // The expected values build on each other from the 92 the wheel left, so the order of the rows
    // matters.
    const int keys[][2] = {{Qt::Key_PageUp, 102}, {Qt::Key_PageDown, 92}, {Qt::Key_Up, 93},
                           {Qt::Key_Right, 94},   {Qt::Key_Down, 93},     {Qt::Key_Left, 92}};
    for (const auto& kv : keys)
    {
        s.key(kv[0]);
        EXPECT_EQ(kv[1], k->value);
    }
    EXPECT_EQ(6, s.log.lines.size());

    s.log.clear();
    k->set_value(0);
    s.key(Qt::Key_PageDown); // already at the minimum: nothing to report
    s.key(Qt::Key_Tab);
    s.move(300, 200, Qt::NoModifier, Qt::NoButton);
    s.key(Qt::Key_Up); // the pointer left the knob
    EXPECT_EQ(0, k->value);
    EXPECT_EQ("", s.log.joined());
}

TEST_F(KnobTest, DisabledOrRefusedKnobKeepsItsValue)
{
    for (int refuse : {0, 1})
    {
        // Each pass blocks the knob for one reason only: first its own disable state, then the
        // bench refusing. Both passes rely on the value still being 100.
        k->disable_state = refuse ? 0 : 1;
        s.bench->refuse = refuse;
        s.press(60, 60);
        s.move(65, 60);
        s.release(65, 60);
        s.wheel(60, 60, 1);
        s.key(Qt::Key_Up);
        EXPECT_EQ(100, k->value);
        EXPECT_EQ("", s.log.joined());
    }
}

TEST_F(KnobTest, SetterClampsAndNeverReports)
{
    k->set_value(300);
    EXPECT_EQ(255, k->value);
    k->set_value(-4);
    EXPECT_EQ(0, k->value);
    EXPECT_EQ(0u, k->led_mask); // RING_BAR at the minimum
    k->set_value(255);
    EXPECT_EQ(bits(2, 22), k->led_mask);
    EXPECT_EQ("", s.log.joined());
}

TEST_F(KnobTest, KnobSectionFollowsTheValueAndARangeWithoutWidthShowsSectionZero)
{
    // The section is value * 4 / 255 rounded to the nearest: 31 gives 0.49 and shows section 0, 32
    // gives 0.50 and just reaches section 1.
    const int cases[][2] = {{0, 0}, {255, 4}, {128, 2}, {31, 0}, {32, 1}};
    for (const auto& c : cases)
    {
        k->set_value(c[0]);
        EXPECT_EQ(ctl_section_color(c[1]).rgb(), s.grab().pixel(55, 55)) << c[0];
    }
    // The value is still 32 from the last case, so section 0 here comes from the disable state and
    // not from the value.
    k->disable_state = 2;
    EXPECT_EQ(ctl_section_color(0).rgb(), s.grab().pixel(55, 55));
    k->disable_state = 0;
    // The limits are written directly and the value stays at 32 until set_value clamps 9 to 7.
    // With equal limits the section calculation must not divide by the width of the range.
    k->min_value = k->max_value = 7;
    k->set_value(9);
    EXPECT_EQ(7, k->value);
    EXPECT_EQ(ctl_section_color(0).rgb(), s.grab().pixel(55, 55));
    s.wheel(60, 60, 1);
    EXPECT_EQ("", s.log.joined());
}

TEST_F(KnobTest, LedRingDrawsTheSectionOfEachLitBit)
{
    tcGuiKnob* dot = s.get<tcGuiKnob>("dot");
    dot->set_value(0);
    // At the minimum the knob itself shows section 0, so seeing colour 2 proves that the LED
    // picture is drawn on top of it.
    EXPECT_EQ(ctl_section_color(2).rgb(), s.grab().pixel(155, 55));
    dot->set_value(255);
    EXPECT_EQ(ctl_section_color(22).rgb(), s.grab().pixel(155, 55));
    dot->disable_state = 2; // value hidden: knob section 0 only
    EXPECT_EQ(ctl_section_color(0).rgb(), s.grab().pixel(155, 55));
}

TEST_F(KnobTest, NavKnobTurnsByTheEncoderWithCoarseStepsWhileItsButtonIsHeld)
{
    tcGuiNavKnob* nk = s.get<tcGuiNavKnob>("nk", 9);
    nk->value_cb = tsCallLog::value;
    s.bench->active_tab_list.entries.append(tcString("nk"));
    // From 50, two plain detents give 52; with the button held, one detent back counts as 10 and
    // gives 42.
    nk->set_value(50);
    nk->nav_turn(2);
    nk->nav_press(true);
    nk->nav_turn(-1);
    EXPECT_EQ("v 9 52, v 9 42", s.log.joined());
    nk->set_focus(false); // losing the focus ends the coarse mode
    // The turn still acts without focus because it is called directly; a step of 1 instead of 10
    // shows that the held button was forgotten.
    nk->nav_turn(1);
    EXPECT_EQ(43, nk->value);

    s.log.clear();
    s.click(255, 55); // a click only takes the focus
    EXPECT_TRUE(nk->has_focus());
    s.wheel(255, 55, 1);
    EXPECT_EQ(43, nk->value);
    s.bench->refuse = 1;
    nk->nav_turn(1);
    EXPECT_EQ(43, nk->value);
    EXPECT_EQ("", s.log.joined());
}
