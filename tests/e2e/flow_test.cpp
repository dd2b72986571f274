// A user's session with the main window built as the program builds it, shown in the X server
// and driven by synthesised input against the simulated processor on 127.0.70.2: the login
// password typed into its dialog, every page through its button, a knob dragged, the live preset
// saved into a processor slot with "Save..." and into a favourites file from the preset library
// window, taken back from the file in the library and from the slot in the take window, a preset
// package built and installed from the library, a GUI access code set and the surface locked from
// the System page and unlocked with the code keyed on its keypad, and the exit button, with the
// ini and the record on disk.
#include "e2e_support.h"

#include "gui/sim_window_fixture.h"
#include "gui/tc_gui_lock_check_dlg.h"
#include "gui/tc_password_dlg.h"
#include "gui/tc_program_setup.h"
#include "gui/tc_pswd_entry_dlg.h"
#include "link/tc_device_list.h"
#include "pages/tc_control_group_system.h"
#include "params/settings_table.h"
#include "params/tc_globals.h"
#include "params/tc_live_settings.h"
#include "presets/c_presets_dlg.h"
#include "presets/pset_file.h"
#include "presets/pset_tree.h"
#include "presets/tc_pdlg_fav_files_box.h"
#include "presets/tc_pdlg_fav_folders_box.h"
#include "presets/tc_preset_save_dlg.h"
#include "presets/tc_preset_take_dlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace
{
const u32 CRC_1234 = 0x9BE3E0A3u; // CRC-32 of "1234"

typedef std::function<bool(QTreeWidgetItem*)> tfItemPred;

bool same_path(const QString& a, const QString& b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

QTreeWidgetItem* find_item(QTreeWidget* tree, const tfItemPred& pred)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (pred(*it)) return *it;
    return nullptr;
}

QTreeWidgetItem* item_at_path(QTreeWidget* tree, const QString& path)
{
    return find_item(tree, [&](QTreeWidgetItem* i) { return same_path(tree_item_path(i), path); });
}

// The item's centre in its window, its parents expanded and the tree scrolled to it.
QPoint item_point(QTreeWidget* tree, QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->scrollToItem(item);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tree->visualItemRect(item).isEmpty());
    return tree->viewport()->mapTo(tree->window(), tree->visualItemRect(item).center());
}

void click_item(QTreeWidget* tree, QTreeWidgetItem* item)
{
    QTest::mouseClick(tree->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, item_point(tree, item));
}

// The code clicked on a dialog's keypad; the keypad posts its keys to the field.
void key_code(const QObject& keypad, QLineEdit* field, const char* code)
{
    for (const char* k = code; *k; k++)
        QTest::mouseClick(keypad.findChild<QPushButton*>(QString("pushButton_%1").arg(*k)), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == code; }, 2000));
}

class E2eFlow : public tcSimWindowTest<KP8Widget>
{
protected:
    int password_dialogs = 0, lock_dialogs = 0, access_dialogs = 0;
    const char* lock_code = "1234"; // what the user keys into the access-code dialogs
    QString save_name;              // what the user types into the save dialog
    QList<int> save_numbers;        // the slot number each save dialog showed (0: favourites mode)
    std::function<void(CPresetsDlg*)> in_library; // what the user does in the library window

    void SetUp() override
    {
        tcSimWindowTest<KP8Widget>::SetUp();
        g_msg_box_hook = [this](const tsMsgBoxCall& c)
        {
            boxes << c;
            return c.icon == QMessageBox::Question ? QMessageBox::Yes : QMessageBox::Ok;
        };
    }

    void TearDown() override
    {
        g_dialog_exec_hook = nullptr;
        g_open_file_hook = nullptr;
        g_save_file_hook = nullptr;
        tcSimWindowTest<KP8Widget>::TearDown();
        g_main_window = nullptr;
    }

    // The modal dialogs the session meets, shown and answered by keys and clicks on them.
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
                key_code(l->keypad, l->lineEdit, lock_code);
                QTest::mouseClick(l->okButton, Qt::LeftButton);
            }
            else if (auto* a = qobject_cast<tcPasswordDlg*>(d))
            {
                access_dialogs++;
                key_code(a->keypad, a->lineEdit, lock_code);
                // Changes of settings need the code; takes, saves, screens and meters do not.
                QTest::mouseClick(a->paramBox, Qt::LeftButton);
                EXPECT_TRUE(a->paramBox->isChecked());
                QTest::mouseClick(a->okButton, Qt::LeftButton);
            }
            else if (auto* s = qobject_cast<tcPresetSaveDlg*>(d))
            {
                save_numbers << (s->mode == PSET_SAVE_TO_PROCESSOR ? s->number_box()->value() : 0);
                s->name_edit()->selectAll();
                QTest::keyClicks(s->name_edit(), save_name);
                QTest::mouseClick(s->findChild<QPushButton*>("okButton"), Qt::LeftButton);
            }
            else if (auto* lib = qobject_cast<CPresetsDlg*>(d))
            {
                EXPECT_TRUE(lib->online);
                if (in_library) in_library(lib);
                lib->close();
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

    // A page through its button on the Main page.
    void show_page(int button, int page)
    {
        click(control(w->kp_bench->page_main, button));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->kp_bench->current_page == page; }, 2000));
    }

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

    // The library window from the menu, act done in it, then closed.
    void library(const std::function<void(CPresetsDlg*)>& act)
    {
        int visits = 0;
        in_library = [&](CPresetsDlg* d)
        {
            visits++;
            act(d);
        };
        menu_entry(w.get(), "Library...")->trigger();
        in_library = nullptr;
        EXPECT_EQ(visits, 1);
    }

    // The entry of the library's menu bar (which follows the focused box) with that text before
    // its shortcut: enabled, and triggered.
    static void library_command(CPresetsDlg* d, const QString& text)
    {
        QAction* found = nullptr;
        for (QAction* top : d->menu_bar->actions())
            if (QMenu* m = top->menu())
                for (QAction* a : m->actions())
                    if (a->text().section('\t', 0, 0) == text) found = a;
        ASSERT_TRUE(found) << text.toStdString();
        ASSERT_TRUE(found->isEnabled()) << text.toStdString();
        found->trigger();
    }

    // The favourites folder clicked in the folders box: it is selected and the files box shows it.
    static void open_folder(CPresetsDlg* d, const QString& name)
    {
        tcPDlgFavFoldersBox* box = d->fav_folders_box;
        QTreeWidgetItem* item = item_at_path(box, g_favorites_dir->absoluteFilePath(name));
        ASSERT_TRUE(item) << name.toStdString();
        click_item(box, item);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->selected_folder() == item && d->menu_owner == box; }, 2000));
        // The files box is filled from the folder after the folders box's own handling.
        QCoreApplication::processEvents();
    }

    // A double-click on the processor slot in the take window from the menu.
    void take_slot(int slot)
    {
        menu_entry(w.get(), "Take...")->trigger();
        ASSERT_TRUE(g_preset_take_dlg);
        QTreeWidget* tree = g_preset_take_dlg->m_tree;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(g_preset_take_dlg));
        QTreeWidgetItem* item =
            find_item(tree, [&](QTreeWidgetItem* i) { return tree_item_type(i) == (PSET_ITEM_SLOT | slot); });
        ASSERT_TRUE(item);
        QTest::mouseDClick(g_preset_take_dlg->windowHandle(), Qt::LeftButton, Qt::NoModifier, item_point(tree, item));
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
        show_page(b.ctrl_id, b.page);
        for (const e2e::tsPageButton& o : e2e::k_page_buttons)
            EXPECT_EQ(bench->page_by_number(o.page)->shown, o.page == b.page) << o.text;
    }

    // A knob turned on the compressor page reaches the processor, and only that setting.
    show_page(1018, tcKP8Bench::PAGE_COMPRESSOR);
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

    // "Save...": the live preset into the slot its dialog proposes (the first unused one, 4),
    // under the name the user types there.
    boxes.clear();
    save_name = "Morning Show";
    menu_entry(w.get(), "Save...")->trigger();
    EXPECT_EQ(save_numbers, QList<int>{4});
    const int slot = 3;
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim->preset_summary(slot).name == "Morning Show"; }, 5000));
    EXPECT_EQ(sim->preset_summary(slot).used, 1);
    EXPECT_EQ(sim->preset_values(slot)[DRV], saved_drive);
    ASSERT_TRUE(sync());
    EXPECT_EQ(sim->live_summary(0).name, "Morning Show");

    // The library window: the live preset saved from the folders box as a file into the
    // favourites folder "Station", under the name typed into the save dialog; the processor is
    // told the live preset's new name, and the files box shows the file.
    ASSERT_TRUE(g_favorites_dir->mkpath("Station"));
    const QString fav = g_favorites_dir->absoluteFilePath("Station/" + pset_file_name_for("Drive Time"));
    save_name = "Drive Time";
    from = sim->frame_count();
    library(
        [&](CPresetsDlg* d)
        {
            open_folder(d, "Station");
            library_command(d, "Save");
            QCoreApplication::processEvents();
            EXPECT_TRUE(item_at_path(d->fav_files_box, fav));
        });
    EXPECT_EQ(save_numbers, (QList<int>{4, 0}));
    tsPresetSummary got;
    SETTINGS values;
    ASSERT_EQ(pset_file_read(&got, &values, fav), PSET_READ_OK);
    EXPECT_STREQ(got.get_name().buf, "Drive Time");
    EXPECT_EQ(kxsim::float_bits(values.get_float(DRV)), saved_drive);
    ASSERT_TRUE(sync());
    EXPECT_EQ(sim->live_summary(0).name, "Drive Time");
    EXPECT_EQ(sim->frames(kxsim::kMsgSettingsInfo, from).size(), 1u);

    // Turned away, then taken back from the file with the files box's Take, turned away again
    // and taken from the slot in the take window.
    struct
    {
        const char* from;
        const char* name; // the live preset's name after the take
        std::function<void()> take;
    } takes[] = {
        {"file", "Drive Time",
         [&]
         {
             library(
                 [&](CPresetsDlg* d)
                 {
                     open_folder(d, "Station");
                     QTreeWidgetItem* file = item_at_path(d->fav_files_box, fav);
                     ASSERT_TRUE(file);
                     click_item(d->fav_files_box, file);
                     ASSERT_TRUE(QTest::qWaitFor([&] { return d->menu_owner == d->fav_files_box; }, 2000));
                     library_command(d, "Take");
                 });
         }},
        {"slot", "Morning Show", [&] { take_slot(slot); }},
    };
    for (const auto& t : takes)
    {
        SCOPED_TRACE(t.from);
        drag(drive, 4);
        ASSERT_TRUE(sync());
        ASSERT_NE(drive_wire(), saved_drive);
        t.take();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return drive_wire() == saved_drive; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->preset_text == t.name; }, 5000));
        ASSERT_TRUE(sync());
        EXPECT_EQ(sim->setting(DRV), saved_drive);
        EXPECT_EQ(sim->live_summary(0).name, t.name);
    }

    // A package of the folder "Station" built from the library's folders box, then installed
    // there as a folder of its own, the file dialogs answered with the package's path.
    const QString pkg = home.path() + "/Station Pack.pkg";
    QStringList file_dialogs;
    g_save_file_hook = [&](QWidget*, const QString& caption, const QString& dir, const QString&)
    {
        file_dialogs << caption + "|" + dir;
        return pkg;
    };
    g_open_file_hook = [&](QWidget*, const QString& caption, const QString&, const QString&)
    {
        file_dialogs << caption;
        return pkg;
    };
    const QString installed = g_favorites_dir->absoluteFilePath("Station Pack");
    library(
        [&](CPresetsDlg* d)
        {
            open_folder(d, "Station");
            library_command(d, "Build Preset Package...");
            EXPECT_TRUE(QFileInfo(pkg).isFile());
            library_command(d, "Install Preset Package...");
            QTreeWidgetItem* item = item_at_path(d->fav_folders_box, installed);
            ASSERT_TRUE(item);
            EXPECT_EQ(tree_item_type(item), PSET_ITEM_PKG_FOLDER);
        });
    EXPECT_EQ(file_dialogs, (QStringList{"Build Preset Package|Station.pkg", "Install Preset Package"}));
    EXPECT_TRUE(pset_packages_contains("Station Pack"));
    ASSERT_EQ(pset_file_read(&got, &values, installed + "/" + pset_file_name_for("Drive Time")), PSET_READ_OK);
    EXPECT_STREQ(got.get_name().buf, "Drive Time");
    EXPECT_EQ(kxsim::float_bits(values.get_float(DRV)), saved_drive);
    EXPECT_EQ(box_texts(), QStringList());

    // The System page: a GUI access code keyed into its dialog with changes of settings checked,
    // both sent to the processor and kept in the record; then the surface locked with the code.
    show_page(1021, tcKP8Bench::PAGE_SYSTEM);
    tcDeviceRec* rec = g_device_list->current();
    ASSERT_TRUE(rec);
    click(control(bench->page_system, tcControlGroupSystem::CTRL_GUIACCESS));
    ASSERT_TRUE(QTest::qWaitFor([&] { return access_dialogs == 1; }, 3000));
    ASSERT_TRUE(sync());
    EXPECT_EQ(sim->global(GLOBAL_ID_UCRC), std::optional<uint32_t>(CRC_1234));
    EXPECT_EQ(sim->global(GLOBAL_ID_UFLAGS), std::optional<uint32_t>(tcKP8Bench::ACCESS_SETTINGS));
    EXPECT_EQ(rec->ucrc, CRC_1234);
    EXPECT_EQ(rec->uflg, u32(tcKP8Bench::ACCESS_SETTINGS));
    EXPECT_FALSE(bench->locked);
    click(control(bench->page_system, tcControlGroupSystem::CTRL_GUILOCK));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bench->locked; }, 3000));
    EXPECT_EQ(lock_dialogs, 1);
    EXPECT_EQ(box_texts(), (QStringList{"GUI Lock: Are you sure you want to lock this GUI interface?",
                                        "GUI Lock: This GUI interface is now locked."}));
    EXPECT_TRUE(rec->ulck);

    // Locked: a turn on the compressor page asks for the code; a wrong one leaves the surface
    // locked and sends nothing, the right one unlocks, and the next turn goes through.
    show_page(1018, tcKP8Bench::PAGE_COMPRESSOR);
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
    for (const char* attr : {"rcrc", "ucrc"})
        EXPECT_TRUE(record.contains(QByteArray(attr) + "=\"" + QByteArray::number((int)CRC_1234) + "\""))
            << attr << " " << record.constData();
    EXPECT_TRUE(record.contains("IPAddr=\"127.0.70.2\"")) << record.constData();
    EXPECT_EQ(e2e::skin_complaints(debug_lines()), QStringList());
}
