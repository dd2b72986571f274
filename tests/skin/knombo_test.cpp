// Knombos: preview, commit, revert by Escape and by the tick-counted time-out.
#include "controls_fixture.h"

#include "skin/tc_gui_knombo.h"
#include "skin/tc_gui_nav_knombo.h"
#include "skin/tc_skin_env.h"

namespace
{
const QByteArray k_skin = R"(
<image id="kimg" file="knob.png" sections="5"/>
<knombo id="kb" type="RING_DOT"><position x="50" y="50"/><bitmap kimage="kimg"/></knombo>
<navknombo id="nkb"><position x="150" y="50"/><bitmap kimage="kimg"/></navknombo>
)";

// The bench and its skin are rebuilt for every test, so previews, commits and log lines never
// carry over. The time-out is a global, though, and needs explicit restoring.
struct KnomboTest : ::testing::Test
{
    tsCtlSkin s{k_skin, {"knob:20:20:5"}};
    tcGuiKnombo* kb = nullptr;
    // Read while the fixture is constructed, before SetUp overwrites the global, so TearDown puts
    // back the value that other tests in the same program expect.
    int saved_timeout = g_knombo_timeout;

    // Fetches the control from the built skin under the given control id, which is the first
    // number in every log line. The callbacks are attached only after the items are filled in, so
    // a logged line comes from the test's own actions.
    tcGuiKnombo* setup(const char* name, int id, int items)
    {
        tcGuiKnombo* k = s.get<tcGuiKnombo>(name, id);
        for (int i = 0; i < items; i++)
            k->items.append(tcString(QString("item %1").arg(i)));
        k->commit_cb = tsCallLog::value;
        k->preview_cb = tsCallLog::preview;
        return k;
    }
    void SetUp() override
    {
        ASSERT_EQ(0, s.build_result);
        g_knombo_timeout = 300; // three bench ticks
        kb = setup("kb", 2, 5);
    }
    void TearDown() override { g_knombo_timeout = saved_timeout; }
};
} // namespace

TEST_F(KnomboTest, TurnThenReleaseReportsEachPreviewStepThenOneCommit)
{
    s.press(60, 60);
    // One pixel up is one item: y 60 to 59 previews 1, and 58 previews 2. The release then repeats
    // the preview of 2 before the commit, which explains the doubled "p 2 2".
    s.move(60, 59);
    s.move(60, 58);
    s.release(60, 58);
    EXPECT_EQ("p 2 1, p 2 2, p 2 2, v 2 2", s.log.joined());
    EXPECT_EQ(2, kb->committed);
    EXPECT_EQ("item 2", kb->get_item_text(kb->committed).to_qstring());

    s.log.clear();
    s.click(60, 60); // a release without a turn commits nothing
    // Five ticks outlast the three-tick time-out. Nothing is logged because the preview already
    // equals the committed item, so there is nothing to revert.
    s.ticks(5);
    EXPECT_EQ("", s.log.joined());
}

TEST_F(KnomboTest, UncommittedPreviewRevertsAfterTheTimeOutCountedInTicks)
{
    s.wheel(60, 60, 1);
    s.wheel(60, 60, 1);
    EXPECT_EQ("p 2 1, p 2 2", s.log.joined());
    s.ticks(2);
    EXPECT_EQ(2, kb->preview);
    // The third tick after the last turn brings the preview back to the committed item 0. The
    // revert is reported as a preview, with no "v" line.
    s.ticks(1);
    EXPECT_EQ(0, kb->preview);
    EXPECT_EQ("p 2 1, p 2 2, p 2 0", s.log.joined());
    s.ticks(10); // reverts once
    EXPECT_EQ(3, s.log.lines.size());
    EXPECT_EQ(0, kb->committed);
}

TEST_F(KnomboTest, EachTurnRestartsTheTimeOutAndZeroDisablesIt)
{
    s.wheel(60, 60, 1);
    s.ticks(2);
    s.wheel(60, 60, 1);
    // Four ticks have passed since the first turn but only two since the second, so the preview of
    // 2 still stands. A counter that was not restarted would have reverted it by now.
    s.ticks(2);
    EXPECT_EQ(2, kb->preview);
    s.ticks(1);
    EXPECT_EQ(0, kb->preview);

    g_knombo_timeout = 0;
    s.wheel(60, 60, 1);
    s.ticks(200);
    EXPECT_EQ(1, kb->preview);
}

TEST_F(KnomboTest, ReturnCommitsAndEscapeRevertsFromAnywhere)
{
    // A move without a button puts the pointer over the knob, so the keys that follow reach it.
    s.move(60, 60, Qt::NoModifier, Qt::NoButton);
    s.key(Qt::Key_PageUp); // clamped to the last item
    s.key(Qt::Key_Return);
    EXPECT_EQ("p 2 4, p 2 4, v 2 4", s.log.joined());

    s.log.clear();
    s.key(Qt::Key_Left);
    // The pointer leaves the knob before Escape, which must still revert the pending preview of 3
    // to the committed 4.
    s.move(300, 250, Qt::NoModifier, Qt::NoButton);
    s.key(Qt::Key_Escape);
    EXPECT_EQ("p 2 3, p 2 4", s.log.joined());
    EXPECT_EQ(4, kb->preview);
}

TEST_F(KnomboTest, OwnerSettersReportOnlyThePreview)
{
    kb->set_index(3, false);
    EXPECT_EQ("p 2 3", s.log.joined());
    s.log.clear();
    kb->set_preview(1);
    // The log was cleared before set_preview(1), yet it ends up holding only "p 2 4": set_preview
    // reports nothing itself, while set_index reports the clamped item.
    kb->set_index(9, false); // clamped to 4
    EXPECT_EQ(4, kb->committed);
    EXPECT_EQ("p 2 4", s.log.joined());
}

TEST_F(KnomboTest, RefusedOrDisabledKnomboNeitherPreviewsNorCommits)
{
    s.bench->refuse = 1;
    s.wheel(60, 60, 1);
    s.click(60, 60);
    s.bench->refuse = 0;
    kb->disable_state = 1;
    s.wheel(60, 60, 1);
    s.move(60, 60, Qt::NoModifier, Qt::NoButton);
    s.key(Qt::Key_Up);
    s.key(Qt::Key_Return);
    EXPECT_EQ(0, kb->preview);
    EXPECT_EQ("", s.log.joined());
}

TEST_F(KnomboTest, FewItemsNeverDivideByZero)
{
    // With five items the highest index is 4, with one it is 0 and with none -1, so a position
    // computed as index over maximum has no usable divisor here. Both cases must stay at preview
    // 0, fraction 0.0 and the first image section, without a callback.
    for (int n : {0, 1})
    {
        kb->items.clear();
        for (int i = 0; i < n; i++)
            kb->items.append(tcString("only"));
        s.log.clear();
        s.wheel(60, 60, 1);
        kb->set_index(2, true);
        EXPECT_EQ(0, kb->preview);
        EXPECT_EQ(0.0, kb->fraction());
        EXPECT_EQ(ctl_section_color(0).rgb(), s.grab().pixel(55, 55));
        EXPECT_EQ("", s.log.joined()) << n;
    }
    EXPECT_EQ(-1, tcGuiKnombo("x", nullptr, 1).get_max());
}

TEST_F(KnomboTest, KnobSectionFollowsThePreview)
{
    // Pairs of preview index and expected image section. Five items on a five-section strip map
    // one to one.
    const int cases[][2] = {{0, 0}, {2, 2}, {4, 4}};
    for (const auto& c : cases)
    {
        kb->set_preview(c[0]);
        EXPECT_EQ(ctl_section_color(c[1]).rgb(), s.grab().pixel(55, 55));
    }
}

TEST_F(KnomboTest, NavKnomboPreviewsByTurnAndCommitsOnEncoderPress)
{
    tcGuiKnombo* nk = setup("nkb", 8, 5);
    s.bench->active_tab_list.entries.append(tcString("nkb"));
    // A turn by 2 from item 0 gives a single preview report. The press call with false adds
    // nothing, and the one with true repeats the preview and then commits.
    nk->nav_turn(2);
    nk->nav_press(false);
    EXPECT_EQ("p 8 2", s.log.joined());
    nk->nav_press(true);
    EXPECT_EQ("p 8 2, p 8 2, v 8 2", s.log.joined());

    s.log.clear();
    nk->nav_turn(1);
    s.click(160, 60); // takes the focus without committing
    EXPECT_TRUE(nk->has_focus());
    EXPECT_EQ(2, nk->committed);
    // The preview of 3 was never committed, so dropping the focus returns to 2, again reported
    // only as a preview.
    nk->set_focus(false); // losing the focus reverts
    EXPECT_EQ("p 8 3, p 8 2", s.log.joined());
}
