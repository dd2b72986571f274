// The preset commands of the main window, driven from its menu: take, save of the live preset
// into a processor slot, and the start-up install of the packages in "autoload". Processors are
// simulated over loopback (port 55905, one 127.0.122.x address per test, from .20 on).
#include "sim_window_fixture.h"

#include "params/ts_preset_table.h"
#include "presets/pset_tree.h"
#include "presets/tc_preset_pkg.h"
#include "presets/tc_preset_save_dlg.h"
#include "presets/tc_preset_take_dlg.h"

#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

namespace
{
class PresetCommandsTest : public tcSimWindowTest<KP8Widget>
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        record_dialogs();
    }
};

TEST_F(PresetCommandsTest, TakeReplacesTheOpenTakeWindow)
{
    open_online("127.0.122.20", "", 1);
    menu_entry(w.get(), "Take...")->trigger();
    QPointer<tcPresetTakeDlg> first = g_preset_take_dlg;
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->online);
    EXPECT_EQ(first->device_name, QString("Sim"));
    EXPECT_EQ(first->parentWidget(), w.get());
    menu_entry(w.get(), "Take...")->trigger();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(g_preset_take_dlg, nullptr);
    EXPECT_TRUE(g_preset_take_dlg->isVisible());
}

TEST_F(PresetCommandsTest, SaveProposesAFreeSlotAndStoresThere)
{
    open_online("127.0.122.21", "", 1); // slot 1 holds a preset
    ASSERT_TRUE(burst_done());
    struct Case
    {
        const char* name;
        int used, unlocked; // slots 1..used are used and locked (1), but for slot unlocked
        int proposed;       // 0: refused
    } cases[] = {
        {"first unused", 1, 1, 2},
        {"all used, one unlocked", 80, 42, 42},
        {"all used and locked", 80, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.used; i++)
        {
            kxsim::Summary s = sim->preset_summary(i);
            s.used = 1;
            s.name = "Kept " + std::to_string(i + 1);
            s.lock = i + 1 == c.unlocked ? 0 : 1;
            sim->set_preset_summary(i, s);
        }
        ASSERT_TRUE(sim->send_preset_summaries());
        ASSERT_TRUE(QTest::qWaitFor(
            [&]
            {
                for (int i = 0; i < c.used; i++)
                {
                    tsPresetSummary e;
                    if (pset_table_get(g_preset_table, u16(i), &e) != 0 || !e.used ||
                        e.lock != (i + 1 == c.unlocked ? 0 : 1) ||
                        e.get_name().to_qstring() != QString("Kept %1").arg(i + 1))
                        return false;
                }
                return true;
            },
            3000));
        boxes.clear();
        execs.clear();
        int shown = -1;
        on_exec = [&](QDialog* d)
        {
            auto* sd = qobject_cast<tcPresetSaveDlg*>(d);
            if (!sd) return int(QDialog::Rejected);
            EXPECT_EQ(sd->mode, int(PSET_SAVE_TO_PROCESSOR));
            EXPECT_EQ(sd->parentWidget(), w.get());
            shown = sd->number_box()->value();
            sd->name_edit()->setText("Night");
            sd->OkClicked();
            return sd->result();
        };
        menu_entry(w.get(), "Save...")->trigger();
        if (!c.proposed)
        {
            EXPECT_TRUE(execs.isEmpty());
            EXPECT_EQ(box_texts(), QStringList{"Save preset: Unable to save preset. There are no empty unlocked "
                                               "preset entries available."});
            continue;
        }
        EXPECT_EQ(execs, QStringList{"tcPresetSaveDlg"});
        EXPECT_EQ(shown, c.proposed);
        ASSERT_TRUE(sync());
        EXPECT_EQ(sim->preset_summary(c.proposed - 1).name, "Night");
        EXPECT_EQ(sim->preset_summary(c.proposed - 1).used, 1);
    }

    // Off line it refuses before anything else.
    menu_entry(w.get(), "On-Line Mode...")->trigger();
    boxes.clear();
    execs.clear();
    menu_entry(w.get(), "Save...")->trigger();
    EXPECT_TRUE(execs.isEmpty());
    EXPECT_EQ(box_texts(), QStringList{"Preset Save: You must be online to perform this action."});
}

// Packages in "autoload" at start: a good one is installed and deleted; a damaged one is kept in
// "autoload/failed" (or, when that name is taken there, left where it is), and the box says so;
// other files and folders are left alone.
TEST_F(ShellTest, AutoloadInstallsPackagesAndKeepsTheFailedOnes)
{
    const QString autoload = data_dir() + "/presets/autoload";
    QTemporaryDir src;
    ASSERT_TRUE(write_bytes(src.path() + "/Rock/A.kx48", "preset A"));
    ASSERT_TRUE(write_bytes(src.path() + "/Rock/KX48_pset_idx.txt", "A.kx48\n"));
    ASSERT_EQ(tcPresetPkg().build(src.path() + "/good.pkg", src.path() + "/Rock"), 0);
    const QByteArray good = file_bytes(src.path() + "/good.pkg");
    const QByteArray damaged = good.left(good.size() - 3);
    ASSERT_TRUE(write_bytes(autoload + "/Day.pkg", good));
    ASSERT_TRUE(write_bytes(autoload + "/Night.pkg", good));
    ASSERT_TRUE(write_bytes(autoload + "/Broken.pkg", damaged));
    ASSERT_TRUE(write_bytes(autoload + "/notes.txt", "mine"));
    ASSERT_TRUE(QDir().mkpath(autoload + "/Folder.pkg"));
    const QString fav = data_dir() + "/presets/favorites";

    struct Start
    {
        const char* name;
        QStringList installed; // favourites folders
        QStringList autoload_after, failed_after;
        const char* box;
    } starts[] = {
        {"first",
         {"Day", "Night"},
         {"Folder.pkg", "failed", "notes.txt"},
         {"Broken.pkg"},
         "Error: Unable to install preset package\n\"Broken.pkg\" was moved to the folder \"autoload/failed\"."},
        // The same damaged file again: the one kept in "failed" is not replaced.
        {"again",
         {"Day", "Night"},
         {"Broken.pkg", "Folder.pkg", "failed", "notes.txt"},
         {"Broken.pkg"},
         "Error: Unable to install preset package\n\"Broken.pkg\" stays in the folder \"autoload\"."},
    };
    for (const Start& s : starts)
    {
        SCOPED_TRACE(s.name);
        if (QString(s.name) == "again")
        {
            ASSERT_TRUE(write_bytes(autoload + "/Broken.pkg", good.left(20)));
        }
        boxes.clear();
        KP8Widget w;
        w.command_line = args();
        w.setup();
        QCoreApplication::processEvents(); // the queued start-up requests
        EXPECT_EQ(box_texts(), QStringList{s.box});
        for (const QString& name : s.installed)
        {
            EXPECT_EQ(file_bytes(fav + "/" + name + "/A.kx48"), QByteArray("preset A")) << name.toStdString();
            EXPECT_TRUE(pset_packages_contains(name)) << name.toStdString();
        }
        EXPECT_EQ(QDir(autoload).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), s.autoload_after);
        EXPECT_EQ(QDir(autoload + "/failed").entryList(QDir::Files, QDir::Name), s.failed_after);
        EXPECT_EQ(file_bytes(autoload + "/failed/Broken.pkg"), damaged);
        EXPECT_EQ(file_bytes(autoload + "/notes.txt"), QByteArray("mine"));
        w.close();
    }
}

} // namespace
