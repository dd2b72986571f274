// The GUI lock: which controls a lock refuses, the access code asked through the host, the
// messages of a right and a wrong code, and graph edits refused as setting changes.
#include "pages_fixture.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_crc.h"
#include "link/tc_device_rec.h"
#include "params/settings_table.h"
#include "skin/tc_gui_graph_dragger.h"
#include "skin/tc_gui_kp_graph.h"

#include <optional>

namespace
{
// The CRC-32 of the four characters "1234", without a terminating zero; SetUp confirms it before
// any test relies on it.
const u32 k_crc_1234 = 0x9BE3E0A3;

// Answers the access-code question with a fixed text, or cancels.
class tcCodeHost : public tcTestHost
{
public:
    // No value means the user cancelled. An empty text is a different case: it is an answer, and
    // is compared like any other code.
    std::optional<QString> answer;
    int asked = 0;
    // Not owned; a test that sets it keeps the record alive for as long as the host may be asked.
    tcDeviceRec* device = nullptr;
    bool ask_access_code(QString& code) override
    {
        asked++;
        if (!answer) return false;
        code = *answer;
        return true;
    }
    tcDeviceRec* current_device() override { return device; }
};

class GuiLock : public testing::Test
{
protected:
    // The bench holds a pointer to the host and is declared after it, so it is destroyed first.
    tcPagesWorld world;
    tcCodeHost host;
    std::unique_ptr<tcTestKP8Bench> bench;
    QStringList messages;
    QDir maps;

    void SetUp() override
    {
        ASSERT_EQ(k_crc_1234, crc_calc(reinterpret_cast<const u8*>("1234"), 4, CRC_TYPE_32));
        bench = std::make_unique<tcTestKP8Bench>(&host, world.skin.folder());
        ASSERT_EQ(0, bench->build());
        // Stands in for the message box, which would otherwise wait for a user. The lambda
        // captures the fixture, so TearDown has to clear the hook before the fixture goes away.
        g_msg_box_hook = [this](const tsMsgBoxCall& c)
        {
            EXPECT_EQ(QMessageBox::Information, c.icon);
            EXPECT_EQ(QMessageBox::StandardButtons(QMessageBox::Ok), c.buttons);
            messages << c.title + ": " + c.text;
            return QMessageBox::Ok;
        };
        ASSERT_TRUE(QDir(world.skin.dir.path()).mkpath("maps"));
        maps = QDir(world.skin.dir.filePath("maps"));
        // Points at a member of this fixture, for which reason TearDown resets it as well.
        g_maps_dir = &maps;
    }
    void TearDown() override
    {
        g_msg_box_hook = nullptr;
        g_maps_dir = nullptr;
    }
};

// Both texts have the form the hook records, title, colon and message; the trailing newline of
// k_wrong belongs to the message and takes part in the comparison.
const QString k_unlocked = "GUI Lock: This GUI interface is now unlocked.";
const QString k_wrong = "GUI Lock: Wrong password! This GUI interface remains locked.\n";

TEST_F(GuiLock, TheLockedPermissionsDecideWhichControlsAsk)
{
    using B = tcKP8Bench;
    // A number above SKIN_CONTROL_ID_BASE, as used for controls that the skin itself declares; it
    // is expected to fall under the settings permission.
    const int skin_declared = SKIN_CONTROL_ID_BASE + 10001;
    const struct
    {
        u32 permissions;
        // Ids expected to raise the code question under these permissions, and ids expected to
        // pass without it.
        std::vector<int> asking, not_asking;
    } cases[] = {
        {B::ACCESS_TAKES, {1026, 1007, 1027}, {1025, 2008, 3004, 1016}},
        {B::ACCESS_SAVES, {1025, 1007, 1027}, {1026, 2008}},
        {B::ACCESS_SCREENS,
         {1016, 1017, 1018, 1019, 1020, 1021, 1039, 1040, 1041},
         {1002, 1003, 1004, 1005, 1006, 1028, 1029, 9006, 9007, 2008}},
        {B::ACCESS_METERS, {1008, 1009, 1022, 1023, 1024, 1033, 1034, 1035, 1036}, {1016, 1010, 2008}},
        {B::ACCESS_SETTINGS,
         {1030, 1031, 1032, 1037, 1042, 1038, 1010, 1015, 9002, 9004, 9009, 2008, 3004, 11535, skin_declared},
         {1008, 1016, 1025, 1026, 1028, 9006, 9007}},
        // No bit set, but a lock stored: the two access dialogs still ask.
        {0, {9003, 9005}, {1026, 1016, 2008, 1008, 9006}},
    };
    for (const auto& c : cases)
    {
        // Locks afresh for each row, so no row depends on the state the previous one left.
        bench->set_lock(k_crc_1234, c.permissions, true);
        for (int id : c.asking)
        {
            // The host has no answer set, so each question is cancelled. The lock therefore stays
            // on, and the next id meets the same state; clearing the counter first shows that each
            // id asks exactly once.
            host.asked = 0;
            EXPECT_EQ(1, bench->check_access(id)) << c.permissions << " " << id; // cancelled
            EXPECT_EQ(1, host.asked) << c.permissions << " " << id;
        }
        for (int id : c.not_asking)
            EXPECT_EQ(0, bench->check_access(id)) << c.permissions << " " << id;
    }
    host.asked = 0;
    // With the lock off, even the ids that asked above pass, though the code and permissions were
    // stored by the last row.
    bench->set_locked(false);
    for (int id : {9003, 1026, 1016, 2008})
        EXPECT_EQ(0, bench->check_access(id)) << id;
    // Locked, but no lock ever stored: nothing is refused.
    tcTestKP8Bench fresh(&host, world.skin.folder());
    fresh.set_locked(true);
    EXPECT_EQ(0, fresh.check_access(9003));
    EXPECT_EQ(0, host.asked);
    // Cancelling, unlike a wrong code, shows no message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GuiLock, TheRightCodeUnlocksAndTheClickThatAskedIsNotApplied)
{
    tcDeviceRec device("Studio");
    // The record gets the same code and permissions as the bench, so the test can see the unlock
    // reach both.
    device.set_access(k_crc_1234, tcKP8Bench::ACCESS_SETTINGS, true);
    host.device = &device;
    host.answer = "1234";
    bench->set_lock(k_crc_1234, tcKP8Bench::ACCESS_SETTINGS, true);
    bench->set_page(tcKP8Bench::PAGE_COMPRESSOR);
    SETTINGS* live = world.settings();
    const bool agc = live->get_bool(VALUE_ID_AGC_IN);
    // Empties the change log, so that what is taken after the click comes from the click alone.
    tcChangeLog::take();

    // The compressor page's switch of VALUE_ID_AGC_IN.
    tcGuiObject* box = bench->find_object("CNTRL_COMP_AGC_ENABLE");
    ASSERT_TRUE(box && box->visible);
    auto click = [&]
    {
        bench->mouse_press(box->x + 5, box->y + 5);
        bench->mouse_release(box->x + 5, box->y + 5);
    };
    // This click is spent on the unlocking: the question is asked once and both locked flags are
    // cleared, but the setting keeps its value and the log stays empty.
    click();
    EXPECT_EQ(1, host.asked);
    EXPECT_EQ(QStringList({k_unlocked}), messages);
    EXPECT_FALSE(bench->locked);
    EXPECT_FALSE(device.ulck);
    EXPECT_EQ(agc, live->get_bool(VALUE_ID_AGC_IN));
    EXPECT_TRUE(tcChangeLog::take().empty());

    // The same click now toggles the switch, logged as one edit, and the question count does not
    // grow.
    click();
    EXPECT_EQ(!agc, live->get_bool(VALUE_ID_AGC_IN));
    EXPECT_EQ((std::vector<tsChange>{{'s', VALUE_ID_AGC_IN, 0, CHANGE_SRC_EDIT}}), tcChangeLog::take());
    EXPECT_EQ(1, host.asked);

    // The device record keeps the cleared flag in its file.
    tcDeviceRec again("Studio");
    // A second record under the same name has been given no access data here, so a cleared flag
    // has to come from what the first one saved.
    EXPECT_FALSE(again.ulck);
}

TEST_F(GuiLock, AWrongOrCancelledCodeLeavesTheSurfaceLocked)
{
    // "1234 " with its trailing space is wrong, which shows that the typed text is not trimmed
    // before its CRC is taken.
    const struct
    {
        std::optional<QString> answer;
        QStringList messages;
    } cases[] = {
        {QString("4321"), {k_wrong}},
        {QString(""), {k_wrong}}, // CRC 0: never a stored code
        {QString("1234 "), {k_wrong}},
        {std::nullopt, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer ? c.answer->toStdString() : "cancelled");
        bench->set_lock(k_crc_1234, tcKP8Bench::ACCESS_SETTINGS, true);
        host.answer = c.answer;
        messages.clear();
        EXPECT_EQ(1, bench->check_access(2008));
        EXPECT_EQ(c.messages, messages);
        EXPECT_TRUE(bench->locked);
        // Locking with ACCESS_SETTINGS leaves this word at 1 with the top bit also set; a failed
        // attempt must change neither the word nor the stored CRC.
        EXPECT_EQ(1u | 0x80000000u, bench->permissions);
        EXPECT_EQ(k_crc_1234, bench->access_crc);
    }
    // The next input asks again and may unlock.
    host.answer = "1234";
    // The results of check_access: 0 lets the input through, 1 refuses it, and 2 says this call
    // removed the lock, in which case the input is still not applied.
    EXPECT_EQ(2, bench->check_access(2008));
    EXPECT_EQ(0, bench->check_access(2008));
}

TEST_F(GuiLock, WithoutACodeTheFirstGuardedInputUnlocksSilently)
{
    // A CRC of 0 stands for no code. The first guarded input is still used up, with result 2, but
    // without a question or a message.
    bench->set_lock(0, tcKP8Bench::ACCESS_SETTINGS, true);
    EXPECT_EQ(2, bench->check_access(2008));
    EXPECT_EQ(0, host.asked);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(bench->locked);
    EXPECT_EQ(0, bench->check_access(2008));
}

// What a graph dragger does before it writes: it asks the check as a setting change.
class tcEditDragger : public tcGuiGraphDragger
{
public:
    tcKPBench* bench;
    tcEditDragger(tcGuiGraph* g, tcKPBench* b) : tcGuiGraphDragger(g), bench(b) {}
    int mouse_drag(int, int dy) override
    {
        // Tests for anything but 0, so a drag that has just unlocked the surface (result 2) writes
        // nothing either.
        if (bench->check_access_class(tcKP8Bench::ACCESS_SETTINGS) != 0) return 0;
        SETTINGS* live = tcControlGroup::active_settings();
        // Adds the vertical movement to the raw value, so the 4 pixel drag below asks for 4 raw
        // steps in a single logged edit.
        live->set_raw(VALUE_ID_INPUT_ANA_GAIN_L, live->get_raw(VALUE_ID_INPUT_ANA_GAIN_L) + dy,
                      CHANGE_SRC_EDIT);
        return RESULT_REPAINT;
    }
};

TEST_F(GuiLock, ADragOnALockedGraphWritesNothing)
{
    tcGuiKpGraph* graph = bench->main_graph();
    ASSERT_TRUE(graph);
    tcEditDragger dragger(graph, bench.get());
    graph->set_dragger(&dragger, false);
    graph->set_display(tcGuiKpGraph::DISPLAY_EXTERNAL | tcGuiKpGraph::DISPLAY_GAIN_RED);
    // A point 10 pixels inside the plot area, so that the press lands on the plot and not on the
    // graph's margins.
    const int px = graph->x + graph->plot_left + 10, py = graph->y + graph->plot_top + 10;
    // One move between press and release, so an allowed drag gives exactly one change.
    auto drag = [&]
    {
        graph->mouse_press(px, py);
        graph->mouse_drag(px, py + 4, 0);
        graph->mouse_release(px, py + 4);
    };
    tcChangeLog::take();

    // Only meter views locked: the graph's edits are setting changes and go on.
    bench->set_lock(k_crc_1234, tcKP8Bench::ACCESS_METERS, true);
    drag();
    EXPECT_EQ(1u, tcChangeLog::take().size());
    EXPECT_EQ(0, host.asked);

    bench->set_lock(k_crc_1234, tcKP8Bench::ACCESS_SETTINGS, true);
    // The host has no answer, so the question is cancelled. A count of exactly 1 also shows that
    // press and release do not ask again.
    drag();
    EXPECT_TRUE(tcChangeLog::take().empty());
    EXPECT_EQ(1, host.asked);
    // The dragger is a local that is destroyed before the bench, so the graph must let go of it
    // first.
    graph->set_dragger(nullptr, false);
}
} // namespace
