// The input rules shared by the controls.
#include "skin/tc_gui_input.h"
#include "skin/tc_gui_object.h"

#include <gtest/gtest.h>

// Checks the timing and step rules of tcGuiInput as plain numbers, with no bench, widget or real
// timer. Ticks are counted by hand: loops pass tick numbers to the static rules or call tick() on
// a countdown that start() has set.
TEST(GuiInput, RollStepGrowsWithTheTicksHeld)
{
    // Pairs of ticks held and step. The step changes at 5, 15 and 25, so both sides of each border
    // are listed.
    const int cases[][2] = {{1, 0}, {4, 0}, {5, 1}, {14, 1}, {15, 5}, {24, 5}, {25, 10}, {400, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], tcGuiInput::roll_step(c[0])) << c[0];
}

TEST(GuiInput, RepeatFiresOnOddTicksAfterTheTenth)
{
    QList<int> fired;
    for (int t = 1; t <= 16; t++)
        if (tcGuiInput::repeat_fires(t)) fired << t;
    EXPECT_EQ(QList<int>({11, 13, 15}), fired);
}

TEST(GuiInput, CountdownEndsOnceOnTheTickThatEndsTheTime)
{
    // A tick stands for 100 ms and a started one counts in full, so 250 ends on tick 3.
    struct
    {
        int ms;
        int ends_at; // 0: never
    } cases[] = {{300, 3}, {250, 3}, {100, 1}, {1, 1}, {0, 0}, {-5, 0}};
    for (const auto& c : cases)
    {
        tcGuiInput::tcCountdown t;
        t.start(c.ms);
        int ended = 0, count = 0;
        for (int i = 1; i <= 10; i++)
            if (t.tick())
            {
                ended = i;
                count++;
            }
        EXPECT_EQ(c.ends_at, ended) << c.ms;
        EXPECT_EQ(c.ends_at ? 1 : 0, count);
    }
    tcGuiInput::tcCountdown t;
    t.start(200);
    t.stop();
    EXPECT_FALSE(t.tick() || t.tick() || t.running());
}

TEST(GuiInput, KeyAndWheelSteps)
{
    const int keys[][2] = {
        {SKIN_KEY_PAGEUP, 10}, {SKIN_KEY_PAGEDOWN, -10}, {SKIN_KEY_UP, 1},     {SKIN_KEY_RIGHT, 1},
        {SKIN_KEY_DOWN, -1},   {SKIN_KEY_LEFT, -1},      {SKIN_KEY_RETURN, 0}, {2, 0}};
    for (const auto& k : keys)
        EXPECT_EQ(k[1], tcGuiInput::key_step(k[0])) << k[0];
    // Shift picks the factor 10: -2 * 10 = -20.
    EXPECT_EQ(-20, tcGuiInput::wheel_step(-2, tcGuiInput::MOD_SHIFT, 10, 1, true));
    EXPECT_EQ(-1, tcGuiInput::wheel_step(-2, tcGuiInput::MOD_SHIFT | tcGuiInput::MOD_CONTROL, 10, 1, true));
    EXPECT_EQ(6, tcGuiInput::wheel_step(2, tcGuiInput::MOD_CONTROL, 10, 3, false));
    EXPECT_EQ(3, tcGuiInput::clamp(3, 3, 1)); // an empty range gives its lower end
}
