// A user's session with the main window built as the program builds it, shown in the X server
// and driven by synthesised input against the simulated processor on 127.0.70.2: the login
// password typed into its dialog, every page through its button, a knob dragged, the live preset
// saved to a favourites file and to a processor slot and taken back from both in the take
// window, a preset package built and installed, the surface locked and unlocked with the access
// code keyed on its keypad, and the exit button, with the ini and the record on disk.
//
// The preset library window and the save, lock and take commands of the surface are not there
// yet: where a step needs them, it drives the preset functions and dialogs those commands use.
#include "e2e_support.h"

#include "gui/sim_window_fixture.h"
#include "gui/tc_gui_lock_check_dlg.h"
#include "gui/tc_preset_transfer.h"
#include "gui/tc_program_setup.h"
#include "gui/tc_pswd_entry_dlg.h"
#include "gui/tc_shell_presets.h"
#include "link/tc_device_list.h"
#include "params/settings_table.h"
#include "params/tc_live_settings.h"
#include "presets/pset_file.h"
#include "presets/pset_tree.h"
#include "presets/tc_preset_pkg.h"
#include "presets/tc_preset_save_dlg.h"
#include "presets/tc_preset_take_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace
{
const u32 CRC_1234 = 0x9BE3E0A3u; // CRC-32 of "1234"

class E2eFlow : public tcSimWindowTest<KP8Widget>
{
protected:
    int password_dialogs = 0, lock_dialogs = 0;
    const char* lock_code = "1234"; // what the user keys into the access-code dialog

    void TearDown() override
    {
        g_dialog_exec_hook = nullptr;
        tcSimWindowTest<KP8Widget>::TearDown();
        g_main_window = nullptr;
    }

    // The modal dialogs the session meets, answered by keys and clicks on them.
    void answer_dialogs()
    {
        g_dialog_exec_hook = [this](QDialog* d)
        {
            // Keys go to the active window, as they do for the user.
            d->show();
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            if (auto* p = qobject_cast<tcPswdEntryDlg*>(d))
            {
                password_dialogs++;
                QTest::keyClicks(p->pswd_edit, "1234");
                QTest::mouseClick(p->ok_button, Qt::LeftButton);
            }
            else if (auto* l = qobject_cast<tcGuiLockCheckDlg*>(d))
            {
                lock_dialogs++;
                for (const char* k = lock_code; *k; k++)
                    QTest::mouseClick(l->keypad.findChild<QPushButton*>(QString("pushButton_%1").arg(*k)),
                                      Qt::LeftButton);
                // The keypad posts its keys to the field.
                EXPECT_TRUE(QTest::qWaitFor([&] { return l->lineEdit->text() == lock_code; }, 2000));
                QTest::mouseClick(l->okButton, Qt::LeftButton);
            }
            else
            {
                ADD_FAILURE() << "unexpected dialog " << d->metaObject()->className();
                d->reject();
            }
            return d->result();
        };
    }

    tcGuiObject* control(tcControlGroup* page, int id)
    {
        tcGuiObject* o = page ? page->find_control(id) : nullptr;
        EXPECT_TRUE(o) << id;
        return o;
    }

    void click(tcGuiObject* o) { e2e::click_control(w.get(), w->kp_bench, o); }

    // Press, moves of dy pixels each (through the window system's interface, as clicks) once the surface
    // takes moves again (one per 100 ms), release.
    void drag(tcGuiObject* o, int dy, int steps = 2)
    {
        if (!o) return;
        QWindow* win = w->windowHandle();
        QPoint at = e2e::control_centre(w->kp_bench, o);
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, at);
        for (int i = 0; i < steps; i++)
        {
            QTest::qWait(110);
            at.ry() += dy;
            QTest::mouseMove(win, at);
        }
        QTest::qWait(110);
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, at);
    }

    // The values of one setting the processor received since a frame index.
    std::vector<uint32_t> sent_since(size_t from, u16 id)
    {
        std::vector<uint32_t> v;
        for (const kxsim::Frame& f : sim->frames(kxsim::kMsgSettings, from))
            for (auto& it : f.items(8, f.u8(7)))
                if (it.first == id) v.push_back(it.second);
        return v;
    }

    SETTINGS* live() { return g_live_settings->get_settings(0); }
    // The drive setting as the wire carries it.
    u32 drive_wire() { return kxsim::float_bits(live()->get_float(VALUE_ID_COMP_DRV)); }

    // A double-click on the take window's item that pred picks.
    void take(const std::function<bool(QTreeWidgetItem*)>& pred)
    {
        shell_presets_take(w.get(), true, "Sim");
        ASSERT_TRUE(g_preset_take_dlg);
        QTreeWidget* tree = g_preset_take_dlg->m_tree;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(g_preset_take_dlg));
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
            if (pred(*it)) item = *it;
        ASSERT_TRUE(item);

        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->scrollToItem(item);
        QCoreApplication::processEvents();
        ASSERT_FALSE(tree->visualItemRect(item).isEmpty());
        const QPoint at = tree->viewport()->mapTo(g_preset_take_dlg, tree->visualItemRect(item).center());
        QTest::mouseDClick(g_preset_take_dlg->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);

        g_preset_take_dlg->close();
    }
};
} // namespace

TEST_F(E2eFlow, UserSession)
{
    ASSERT_TRUE(e2e::install_default_skin(app.path()));
    kxsim::Config c = sim_config("127.0.70.2");
    c.password = std::string("1234");
    c.demo_presets = 3;
    prepare_online(c);
    ASSERT_FALSE(HasFatalFailure());
    // The factory test pages too, so that every page has its button.
    ASSERT_TRUE(write_bytes(data_dir() + "/kx48pro.ini", e2e::online_ini_with_test_pages()));
    answer_dialogs();

    // Start and log in: refused without a password, then with the one typed into the dialog.
    w.reset(program_main_window());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->conn_state == 3; }, 15000)) << w->status_text.toStdString();
    EXPECT_EQ(password_dialogs, 1);
    EXPECT_EQ(sim->last_login_crc(), CRC_1234);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w->preset_text == QString::fromStdString(sim->live_summary(0).name); }, 5000));
    ASSERT_TRUE(sync());
    tcKP8Bench* bench = w->kp_bench;
    ASSERT_TRUE(bench && bench->page_main);

    // Every page through its button: it alone of the numbered pages is shown.
    for (const e2e::tsPageButton& b : e2e::k_page_buttons)
    {
        SCOPED_TRACE(b.text);
        click(control(bench->page_main, b.ctrl_id));
        ASSERT_TRUE(QTest::qWaitFor([&] { return bench->current_page == b.page; }, 2000));
        for (const e2e::tsPageButton& o : e2e::k_page_buttons)
            EXPECT_EQ(bench->page_by_number(o.page)->shown, o.page == b.page) << o.text;
    }

    // A knob turned on the compressor page reaches the processor, and only that setting.
    click(control(bench->page_main, 1018));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bench->current_page == tcKP8Bench::PAGE_COMPRESSOR; }, 2000));
    tcGuiObject* drive = bench->page_compressor->find_control(3004, GUI_TYPE_KNOB);
    ASSERT_TRUE(drive);
    const u16 DRV = VALUE_ID_COMP_DRV;
    const u32 drive_at_start = drive_wire();
    size_t from = sim->frame_count();
    drag(drive, -4);
    ASSERT_TRUE(sync());
    ASSERT_FALSE(sent_since(from, DRV).empty());
    const u32 saved_drive = drive_wire();
    EXPECT_NE(saved_drive, drive_at_start);
    EXPECT_EQ(sim->setting(DRV), saved_drive);
    for (const kxsim::Frame& f : sim->frames(kxsim::kMsgSettings, from))
        for (auto& it : f.items(8, f.u8(7)))
            EXPECT_EQ(it.first, DRV);

    // The live preset saved under the name the user keys into the save dialog: into a
    // favourites folder and into processor slot 6.
    tcPresetSaveDlg save(PSET_SAVE_TO_FAVORITES, 1, w.get());
    save.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&save));
    save.name_edit()->selectAll();
    QTest::keyClicks(save.name_edit(), "Morning Show");
    QTest::mouseClick(save.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    ASSERT_EQ(save.result(), QDialog::Accepted);
    ASSERT_STREQ(save.name, "Morning Show");
    tsPresetSummary summary;
    pset_summary_zero(&summary);
    name40_set(summary.name, save.name);
    ASSERT_TRUE(g_favorites_dir->mkpath("Station"));
    const QString fav = g_favorites_dir->absoluteFilePath("Station/" + pset_file_name_for(save.name));
    ASSERT_EQ(pset_file_write(summary, *live(), fav), 0);
    pset_save_to_slot(5, save.name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim->preset_summary(5).name == "Morning Show"; }, 5000));
    EXPECT_EQ(sim->preset_values(5)[DRV], saved_drive);

    // Turned away, then taken back from the file, turned away again and taken from the slot.
    struct
    {
        const char* from;
        std::function<bool(QTreeWidgetItem*)> item;
    } takes[] = {
        {"file", [&](QTreeWidgetItem* i) { return tree_item_path(i) == fav; }},
        {"slot", [&](QTreeWidgetItem* i) { return tree_item_type(i) == (PSET_ITEM_SLOT | 5); }},
    };
    for (const auto& t : takes)
    {
        SCOPED_TRACE(t.from);
        drag(drive, 4);
        ASSERT_TRUE(sync());
        ASSERT_NE(drive_wire(), saved_drive);
        from = sim->frame_count();
        take(t.item);
        ASSERT_TRUE(QTest::qWaitFor([&] { return drive_wire() == saved_drive; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->preset_text == "Morning Show"; }, 5000));
        ASSERT_TRUE(sync());
        EXPECT_EQ(sim->setting(DRV), saved_drive);
    }

    // A package of the favourites folder, installed as a folder of its own.
    const QString pkg = home.path() + "/Station Pack.pkg";
    tcPresetPkg packer;
    ASSERT_EQ(packer.build(pkg, g_favorites_dir->absoluteFilePath("Station")), 0);
    ASSERT_EQ(tcPresetPkg().install(QFileInfo(pkg)), 0);
    tsPresetSummary got;
    SETTINGS values;
    ASSERT_EQ(pset_file_read(
                  &got, &values,
                  g_favorites_dir->absoluteFilePath("Station Pack/" + pset_file_name_for("Morning Show"))),
              PSET_READ_OK);
    EXPECT_STREQ(got.get_name().buf, "Morning Show");
    EXPECT_EQ(kxsim::float_bits(values.get_float(DRV)), saved_drive);

    // Locked by the device record: a turn asks for the code; a wrong one leaves the surface
    // locked and sends nothing, the right one unlocks, and the next turn goes through.
    tcDeviceRec* rec = g_device_list->current();
    ASSERT_TRUE(rec);
    rec->set_access(CRC_1234, tcKP8Bench::ACCESS_SETTINGS, true);
    w->apply_device_lock();
    ASSERT_TRUE(bench->locked);
    struct
    {
        const char* code;
        int asked;
        bool locked_after, sent;
        const char* box; // the message the user is shown; null none
    } turns[] = {{"1243", 1, true, false, "Wrong password! This GUI interface remains locked.\n"},
                 {"1234", 1, false, false, "This GUI interface is now unlocked."},
                 {"1234", 0, false, true, nullptr}};
    for (const auto& t : turns)
    {
        SCOPED_TRACE(testing::Message() << t.code << " " << t.asked);
        lock_code = t.code;
        const int dialogs = lock_dialogs;
        boxes.clear();
        from = sim->frame_count();
        drag(drive, -4);
        ASSERT_TRUE(sync());
        EXPECT_EQ(lock_dialogs - dialogs, t.asked);
        EXPECT_EQ(bench->locked, t.locked_after);
        EXPECT_EQ(!sent_since(from, DRV).empty(), t.sent);
        ASSERT_EQ(boxes.size(), t.box ? 1 : 0);
        if (t.box)
        {
            EXPECT_EQ(boxes[0].text, QString(t.box));
        }
    }
    EXPECT_FALSE(rec->ulck);

    // The exit button: the window closes and leaves its files.
    const QString last_page = QString::number(bench->current_page);
    click(control(bench->page_main, 1004));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->is_shut_down(); }, 5000));
    const QByteArray ini = file_bytes(data_dir() + "/kx48pro.ini");
    EXPECT_TRUE(ini.contains(("CONTROL=\"" + last_page + "\"").toUtf8())) << ini.constData();
    EXPECT_TRUE(ini.contains("ONLINE=\"1\"")) << ini.constData();
    const QByteArray record = file_bytes(data_dir() + "/maps/Sim.cfg");
    EXPECT_TRUE(record.contains(QByteArray("rcrc=\"") + QByteArray::number((int)CRC_1234) + "\""))
        << record.constData();
    EXPECT_TRUE(record.contains("IPAddr=\"127.0.70.2\"")) << record.constData();
    EXPECT_EQ(e2e::skin_complaints(debug_lines()), QStringList());
}
