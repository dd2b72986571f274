// Limiter page: the output delay set from the three sliders and typed in seconds, shown back on
// the sliders and both displays, and the page's list combos.
#include "pages_fixture.h"

#include "pages/tc_control_group_fm_out.h"
#include "params/settings_table.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_slider.h"

#include <cmath>
#include <limits>

namespace
{
// Checks how the limiter page turns a delay into a stored sample count and back, then what its
// list combos hold. The static conversions are tested alone first; the fixture then builds a bench
// on this skin and drives the page through its knob, typed text and setting-change handlers. Each
// path is judged by the stored delay, the change log or what the sliders and displays show. The
// change log is shared, and take() empties it, so a test drains it before the step whose writes it
// counts.
const char* const k_delay_skin = R"(
<image id="BKGRND" file="bg.png"/>
<image id="STRIP" file="strip.png" sections="6"/>
<slider id="CNTRL_LIMITERS_DELAY_S_KNOB"><position x="10" y="10" w="20" h="60"/><bitmap rail="STRIP" thumb="STRIP"/></slider>
<slider id="CNTRL_LIMITERS_DELAY_MS_KNOB"><position x="40" y="10" w="20" h="60"/><bitmap rail="STRIP" thumb="STRIP"/></slider>
<slider id="CNTRL_LIMITERS_DELAY_US_KNOB"><position x="70" y="10" w="20" h="60"/><bitmap rail="STRIP" thumb="STRIP"/></slider>
<display id="CNTRL_LIMITERS_DELAY_DSPY"><position x="100" y="10" w="80" h="20"/></display>
<display id="CNTRL_LIMITERS_DELAY_SAMPLES_DSPY"><position x="100" y="40" w="80" h="20"/></display>
<combo id="CNTRL_LIMITERS_KNEE"><position x="200" y="10" w="60" h="20"/></combo>
<combo id="CNTRL_LIMITERS_AM_EMP"><position x="200" y="40" w="60" h="20"/></combo>
<combo id="CNTRL_LIMITERS_LBS_SHAPE"><position x="200" y="70" w="60" h="20"/></combo>
)";

TEST(LimiterDelay, Conversions)
{
    // Parts become samples at 48 per millisecond, with the fraction dropped: 20 us is 0.96 of a
    // sample and gives 0, 21 us is 1.008 and gives 1. Totals above 10 s stop at 480000.
    const struct
    {
        int s, ms, us;
        u32 samples;
    } k_parts[] = {
        {10, 0, 0, 480000}, {10, 999, 999, 480000}, {10, 0, 1, 480000}, {9, 999, 999, 479999},
        {0, 0, 20, 0},      {0, 0, 21, 1},          {0, 1, 0, 48},      {2, 500, 0, 120000},
        {0, 0, 0, 0},
    };
    for (const auto& c : k_parts)
        EXPECT_EQ(c.samples, tcControlGroupFMOut::samples_of_parts(c.s, c.ms, c.us)) << c.s << " " << c.ms << " " << c.us;

    // The way back also truncates, to whole microseconds: one sample lasts 20.83 us and gives 20.
    // A round trip can therefore lose a sample, since 20 us converts to 0.
    const struct
    {
        u32 samples;
        int s, ms, us;
    } k_split[] = {{1, 0, 0, 20}, {48, 0, 1, 0}, {479999, 9, 999, 979}, {480000, 10, 0, 0}, {0, 0, 0, 0}};
    for (const auto& c : k_split)
    {
        // Starting from -1 makes an output that is never written fail, even where 0 is expected.
        int s = -1, ms = -1, us = -1;
        tcControlGroupFMOut::parts_of_samples(c.samples, &s, &ms, &us);
        EXPECT_EQ(c.s, s) << c.samples;
        EXPECT_EQ(c.ms, ms) << c.samples;
        EXPECT_EQ(c.us, us) << c.samples;
    }

    // Infinities end at the limit on their side. NaN fails every ordered comparison, so it needs
    // its own row; it must give 0.
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double seconds;
        u32 samples;
    } k_seconds[] = {{2.5, 120000}, {-1, 0}, {11, 480000}, {0.000021, 1}, {0.00001, 0}, {1e300, 480000},
                     {inf, 480000}, {-inf, 0}, {std::nan(""), 0}};
    for (const auto& c : k_seconds) EXPECT_EQ(c.samples, tcControlGroupFMOut::samples_of_seconds(c.seconds)) << c.seconds;
}

class LimiterPage : public ::testing::Test
{
protected:
    tcPagesWorld world{k_delay_skin};
    // Declared after world, so it is destroyed first, while the world that made it still exists.
    std::unique_ptr<tcTestKP8Bench> bench;
    tcControlGroupFMOut* page = nullptr;

    void SetUp() override
    {
        bench = world.make_bench();
        ASSERT_EQ(0, bench->build());
        page = static_cast<tcControlGroupFMOut*>(bench->page_fm_out);
        ASSERT_TRUE(page && page->delay_s && page->delay_ms && page->delay_us);
        // Drops whatever building the bench logged, so each test counts only its own changes.
        tcChangeLog::take();
    }
    SETTINGS* live() const { return tcControlGroup::active_settings(); }
    QString text(int ctrl_id) const { return page->find_control(ctrl_id)->text.to_qstring(); }
    // The expected sample text comes from the store, so this proves that display and store agree,
    // not that the stored count is right; callers check or set that themselves.
    void expect_shown(int s, int ms, int us, const char* seconds) const
    {
        EXPECT_EQ(s, page->delay_s->value);
        EXPECT_EQ(ms, page->delay_ms->value);
        EXPECT_EQ(us, page->delay_us->value);
        EXPECT_EQ(QString(seconds), text(11019));
        EXPECT_EQ(QString::number(live()->get_int(VALUE_ID_DELAY)), text(11020).trimmed());
    }
};

TEST_F(LimiterPage, SlidersWriteTheDelayOnce)
{
    EXPECT_EQ(10, page->delay_s->max_value);
    EXPECT_EQ(999, page->delay_ms->max_value);
    EXPECT_EQ(999, page->delay_us->max_value);

    page->delay_s->set_value(9);
    page->delay_ms->set_value(999);
    page->delay_us->set_value(999);
    // One call for one slider must gather all three positions: 9.999999 s is 479999.952 samples,
    // stored as 479999 in a single write.
    page->on_knob(11018, 999);
    EXPECT_EQ(479999u, live()->get_int(VALUE_ID_DELAY));
    auto changes = tcChangeLog::take();
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(VALUE_ID_DELAY, changes[0].id);
    EXPECT_EQ(2u, changes[0].source);
    // The sliders come back on the stored delay, not on what was dragged.
    expect_shown(9, 999, 979, "9.999979");

    // The lower sliders still stand at 999 and 979, so the sum is 10.999979 s. The store is held
    // at 480000 and the lower sliders must return to 0.
    page->delay_s->set_value(10);
    page->on_knob(11016, 10);
    EXPECT_EQ(480000u, live()->get_int(VALUE_ID_DELAY));
    expect_shown(10, 0, 0, "10.000000");
}

TEST_F(LimiterPage, TypedSecondsAndStoreChanges)
{
    const struct
    {
        const char* typed;
        u32 samples;
    } k_cases[] = {{"2.5", 120000}, {"-1", 0}, {"11", 480000}, {"nan", 0}, {"1e999", 480000}, {" 0.5s", 24000}};
    for (const auto& c : k_cases)
    {
        // A start value that no case expects shows that a result of 0 was really written.
        live()->set_int(VALUE_ID_DELAY, 7, 0);
        page->on_display_text(11019, c.typed);
        EXPECT_EQ(c.samples, live()->get_int(VALUE_ID_DELAY)) << c.typed;
    }

    // A sample count typed into the samples display changes nothing.
    tcChangeLog::take();
    page->on_display_text(11020, "1000");
    // 24000 is left from the last typed case, 0.5 s, so this check depends on the order of that
    // table.
    EXPECT_EQ(24000u, live()->get_int(VALUE_ID_DELAY));
    EXPECT_TRUE(tcChangeLog::take().empty());

    // A change from the processor is shown, not written back.
    live()->set_int(VALUE_ID_DELAY, 1, 0);
    tcChangeLog::take();
    page->on_setting_changed(VALUE_ID_DELAY, 0);
    EXPECT_TRUE(tcChangeLog::take().empty());
    // The slider truncates 20.83 us to 20 while the seconds text rounds it to 0.000021. Writing
    // the slider positions back would turn the stored 1 into 0.
    expect_shown(0, 0, 20, "0.000021");
}

TEST_F(LimiterPage, ListCombosHoldTheirItems)
{
    const struct
    {
        int ctrl_id;
        QStringList items;
    } k_cases[] = {{11003, {"Soft", "Hard"}},
                   {11024, {"FLAT", "50uS", "NRSC"}},
                   {11025, {"OFF", "Broad", "Medium", "Tight"}}};
    for (const auto& c : k_cases)
    {
        auto* combo = static_cast<tcGuiCombo*>(page->find_control(c.ctrl_id));
        ASSERT_TRUE(combo) << c.ctrl_id;
        // Comparing whole lists fixes the order and number of items as well as their text.
        EXPECT_EQ(c.items, combo->items) << c.ctrl_id;
    }
}
} // namespace
