// The preset commands of the main window, driven from its menu: take, save of the live preset
// into a processor slot, the preset library window, the factory presets offered to an empty
// processor, and the start-up install of the packages in "autoload". Processors are
// simulated over loopback (port 55905, one 127.0.122.x address per test, from .20 on).
#include "sim_window_fixture.h"

#include "params/ts_preset_table.h"
#include "presets/c_presets_dlg.h"
#include "presets/tc_factory_preset_pkg.h"
#include "presets/tc_pdlg_arc_box.h"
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

// The link drops while the name is asked for: the user is told that nothing was saved, and
// nothing was.
TEST_F(PresetCommandsTest, SaveAfterTheLinkDroppedSaysItWasNotSaved)
{
    open_online("127.0.122.24", "", 1);
    ASSERT_TRUE(burst_done());
    const QString live_name = w->preset_text;
    on_exec = [&](QDialog* d)
    {
        auto* sd = qobject_cast<tcPresetSaveDlg*>(d);
        if (!sd) return int(QDialog::Rejected);
        EXPECT_EQ(sd->number_box()->value(), 2);
        sim->stop();
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->conn_state != 3; }, 3000));
        sd->name_edit()->setText("Night");
        sd->OkClicked();
        return sd->result();
    };
    menu_entry(w.get(), "Save...")->trigger();
    EXPECT_EQ(execs, QStringList{"tcPresetSaveDlg"});
    EXPECT_EQ(box_texts(), QStringList{"Save preset: Unable to save preset. The processor is not on line."});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes[0].parent, w.get());
    tsPresetSummary e;
    ASSERT_EQ(pset_table_get(g_preset_table, 1, &e), 0);
    EXPECT_EQ(e.used, 0);
    EXPECT_NE(e.get_name().to_qstring(), QString("Night"));
    EXPECT_EQ(w->preset_text, live_name);
}

// The library window runs modally over the window; its processor box lists the processor's
// presets, saves through the shell and is refilled when the preset table changes.
TEST_F(PresetCommandsTest, LibraryFromTheMenu)
{
    open_online("127.0.122.22", "", 2);
    ASSERT_TRUE(burst_done());
    QStringList names; // column 1 of the first three rows, before and after the save
    bool was_online = false;
    on_exec = [&](QDialog* d)
    {
        if (auto* sd = qobject_cast<tcPresetSaveDlg*>(d))
        {
            sd->name_edit()->setText("Evening");
            sd->OkClicked();
            return sd->result();
        }
        auto* ld = qobject_cast<CPresetsDlg*>(d);
        if (!ld) return int(QDialog::Rejected);
        EXPECT_EQ(ld->parentWidget(), w.get());
        was_online = ld->online;
        if (!ld->online) return int(QDialog::Rejected);
        tcPDlgArcBox* box = ld->arc_box;
        for (int i = 0; i < 3; i++)
            names << box->topLevelItem(i)->text(1);
        box->clearSelection();
        box->topLevelItem(2)->setSelected(true);
        box->slot_save();
        EXPECT_TRUE(sync());
        QCoreApplication::processEvents();
        for (int i = 0; i < 3; i++)
            names << box->topLevelItem(i)->text(1);
        return int(QDialog::Accepted);
    };
    menu_entry(w.get(), "Library...")->trigger();
    EXPECT_EQ(execs, (QStringList{"CPresetsDlg", "tcPresetSaveDlg"}));
    EXPECT_TRUE(was_online);
    ASSERT_EQ(names.size(), 6);
    EXPECT_EQ(names.mid(0, 2), (QStringList{"Preset 01", "Preset 02"}));
    EXPECT_NE(names[2], QString("Evening"));
    EXPECT_EQ(names.mid(3), (QStringList{"Preset 01", "Preset 02", "Evening"}));
    EXPECT_EQ(sim->preset_summary(2).name, "Evening");

    // Off line it opens all the same, its processor box without input.
    menu_entry(w.get(), "On-Line Mode...")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->conn_state != 3; }, 3000));
    execs.clear();
    menu_entry(w.get(), "Library...")->trigger();
    EXPECT_EQ(execs, QStringList{"CPresetsDlg"});
    EXPECT_FALSE(was_online);
}

// A processor without presets is offered the factory presets once per connection; Yes installs
// the chosen factory package into it.
TEST_F(PresetCommandsTest, EmptyProcessorIsOfferedTheFactoryPresets)
{
    const QString fpp = home.path() + "/factory.fpp";
    bool install = false;
    g_msg_box_hook = [&](const tsMsgBoxCall& c)
    {
        boxes << c;
        if (c.title == "Install Factory Presets") return install ? QMessageBox::Yes : QMessageBox::No;
        return c.icon == QMessageBox::Question ? QMessageBox::Yes : QMessageBox::Ok;
    };
    QStringList opened;
    g_open_file_hook = [&](QWidget*, const QString& caption, const QString&, const QString& filter)
    {
        opened << caption + " " + filter;
        // Unused slots go in as default presets, so the empty processor can make the package.
        EXPECT_EQ(tcFactoryPresetPkg().build(fpp, {4, 6}, {}), 0);
        return fpp;
    };
    const QString offer = "Install Factory Presets: There are no presets installed. Press Yes if you would like to "
                          "install presets now.";
    open_online("127.0.122.23");
    ASSERT_TRUE(burst_done());
    EXPECT_EQ(box_texts(), QStringList{offer});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(sim->preset_summary(4).used, 0);

    // Again at the next connection; this time the package is installed.
    install = true;
    boxes.clear();
    QAction* on_line = menu_entry(w.get(), "On-Line Mode...");
    on_line->trigger();
    on_line->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->conn_state == 3; }, 6000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim->preset_summary(6).lock == 2; }, 6000));
    EXPECT_EQ(opened, QStringList{"Install Factory Preset Package Factory Preset Packages (*.fpp)"});
    EXPECT_EQ(box_texts(), (QStringList{offer, "Install Factory Preset Package: Are you sure you want to install "
                                               "new factory presets?"}));
    for (int slot : {4, 6})
    {
        EXPECT_EQ(sim->preset_summary(slot).used, 1) << slot;
        EXPECT_EQ(sim->preset_summary(slot).lock, 2) << slot;
    }
    EXPECT_EQ(sim->preset_summary(5).used, 0);
    g_open_file_hook = nullptr;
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
