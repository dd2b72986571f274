// The login password dialog in both modes, its "Hide Password" option and its on-screen
// keyboards, and the main window's login password change.
#include "shell_fixture.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "gui/tc_password_keybd_dlg.h"
#include "gui/tc_pswd_entry_dlg.h"
#include "gui/tc_soft_keybd_widget.h"
#include "link/tc_device_list.h"
#include "link/tc_link_dialog_host.h"
#include "link/tc_link_env.h"
#include "params/tc_globals.h"
#include "params/tc_globals_dirty.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// CRC-32 of the texts, as any CRC-32 tool gives them.
const u32 CRC_1234 = 0x9BE3E0A3u;
const u32 CRC_abcd = 0xED82CD11u;
const u32 CRC_x = 0x8CDC1683u;

// A program ini of the test's own in a temporary folder, as g_app_ini.
class TempIni
{
public:
    // Declared before ini, so it is destroyed after it: the folder is still on disk while the
    // tcAppIni goes away.
    QTemporaryDir dir;
    std::unique_ptr<tcAppIni> ini;
    // Each TempIni starts in a fresh folder with no file in it, so a test reads the dialog's
    // defaults until the dialog itself stores something.
    TempIni()
    {
        ini.reset(new tcAppIni((dir.path() + "/kx48pro.ini").toUtf8().constData(), INI_MODE_XML));
        g_app_ini = ini.get();
    }
    // The destructor body runs before the members are destroyed, so g_app_ini is null before the
    // object it pointed to is deleted.
    ~TempIni() { g_app_ini = nullptr; }
};

// Stands in for the message boxes for as long as it lives. The hook keeps a pointer to this
// object, so the recorder must stay where it was built and outlive the dialogs that may raise a
// box.
struct BoxRecorder
{
    QList<tsMsgBoxCall> calls;
    BoxRecorder()
    {
        // Answering Ok at once lets a click on the dialog's OK button return to the test instead
        // of waiting in a modal box.
        g_msg_box_hook = [this](const tsMsgBoxCall& c)
        {
            calls << c;
            return QMessageBox::Ok;
        };
    }
    ~BoxRecorder() { g_msg_box_hook = nullptr; }
};

// Looks a key up by its unshifted label, at any depth below the keyboard widget, and gives the
// first match or null.
tcSoftKeybdBtn* key(tcPasswordKeybdDlg* d, const char* plain)
{
    for (tcSoftKeybdBtn* b : d->keyboard->findChildren<tcSoftKeybdBtn*>())
        if (b->plain_label == plain) return b;
    return nullptr;
}

} // namespace

// password_crc works both ways: the test puts the stored CRC in before OK, and an accepted dialog
// leaves the CRC of the entered password there. A refused one leaves it as it was.
TEST(LoginPasswordDialog, ChecksAndAnswersTheCrc)
{
    TempIni ini;
    const char* const WRONG = "Incorrect current password.\n";
    const char* const MISMATCH =
        "The new password did not match the verify password.\nPlease re-enter the new password.\n";
    struct Case
    {
        // In check mode the dialog compares nothing: with 0x12345678 stored, "1234" is still
        // accepted and its own CRC comes back, so the caller has to judge it. In change mode the
        // current password must match first. An empty password counts as CRC 0, which is how a
        // change to "" gives 0 and how "" matches a stored 0.
        bool change;
        u32 stored;
        const char *pswd, *new_pswd, *verify;
        const char* box; // null: accepted
        u32 crc;         // the answer once accepted
        // What a refusal clears depends on its cause: a wrong current password empties that field
        // alone, while a mismatch empties the new and verify fields and keeps the current one.
        // "Abcd" against "abcd" shows that the comparison minds case.
        const char *pswd_after, *new_after, *verify_after;
    } cases[] = {
        {false, 0, "", "", "", nullptr, 0, "", "", ""},
        {false, 0x12345678, "1234", "", "", nullptr, CRC_1234, "1234", "", ""},
        {true, CRC_1234, "1234", "abcd", "abcd", nullptr, CRC_abcd, "1234", "abcd", "abcd"},
        {true, CRC_1234, "1234", "", "", nullptr, 0, "1234", "", ""},
        {true, 0, "", "x", "x", nullptr, CRC_x, "", "x", "x"}, // no password set yet
        {true, CRC_1234, "4321", "abcd", "abcd", WRONG, 0, "", "abcd", "abcd"},
        {true, CRC_1234, "", "abcd", "abcd", WRONG, 0, "", "abcd", "abcd"},
        {true, CRC_1234, "1234", "Abcd", "abcd", MISMATCH, 0, "1234", "", ""},
        {true, CRC_1234, "1234", "abcd", "", MISMATCH, 0, "1234", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.change ? "change " : "check ") + c.pswd + "/" + c.new_pswd + "/" +
                     c.verify);
        // Built before the dialog, so it is destroyed after it and the hook stays valid for the
        // dialog's whole life.
        BoxRecorder boxes;
        tcPswdEntryDlg dlg(nullptr, c.change);
        EXPECT_EQ(dlg.windowTitle(), QString("Login Password"));
        EXPECT_EQ(dlg.new_edit->isHidden(), !c.change);
        EXPECT_EQ(dlg.verify_label->isHidden(), !c.change);
        EXPECT_FALSE(dlg.pswd_edit->isHidden());
        dlg.password_crc = c.stored;
        dlg.pswd_edit->setText(c.pswd);
        dlg.new_edit->setText(c.new_pswd);
        dlg.verify_edit->setText(c.verify);
        // click() runs the connected handler before it returns, so the outcome can be checked on
        // the next lines without an event loop.
        dlg.ok_button->click();
        if (c.box)
        {
            // An assertion, not an expectation, because the lines below index calls[0].
            ASSERT_EQ(boxes.calls.size(), 1);
            EXPECT_EQ(boxes.calls[0].title, QString("Incorrect Password"));
            EXPECT_EQ(boxes.calls[0].text, QString(c.box));
            EXPECT_EQ(boxes.calls[0].icon, QMessageBox::Information);
            EXPECT_EQ(boxes.calls[0].parent, &dlg);
            // Rejected is 0, which is also the result of a dialog that has not been finished yet.
            EXPECT_EQ(dlg.result(), int(QDialog::Rejected)); // still open
            EXPECT_EQ(dlg.password_crc, c.stored);
        }
        else
        {
            EXPECT_TRUE(boxes.calls.isEmpty());
            EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
            EXPECT_EQ(dlg.password_crc, c.crc);
            EXPECT_TRUE(dlg.keep_in_device_rec);
        }
        EXPECT_EQ(dlg.pswd_edit->text(), QString(c.pswd_after));
        EXPECT_EQ(dlg.new_edit->text(), QString(c.new_after));
        EXPECT_EQ(dlg.verify_edit->text(), QString(c.verify_after));
    }
}

TEST(LoginPasswordDialog, RefusesCharactersOutsideThePattern)
{
    TempIni ini;
    tcPswdEntryDlg dlg(nullptr, false);
    dlg.show();
    // The keys arrive one at a time, so each character is judged alone: <, > and the double quote
    // are dropped, while the space, & and the letters after a refused key still get in.
    QTest::keyClicks(dlg.pswd_edit, "a<b c>&d\"e");
    EXPECT_EQ(dlg.pswd_edit->text(), QString("ab c&de"));
}

TEST(LoginPasswordDialog, HideOptionLastsAndReachesTheKeyboard)
{
    TempIni ini;
    // Starts as Normal, so finding Password after the first keyboard shows that the hook really
    // read it from the dialog.
    QLineEdit::EchoMode keyboard_echo = QLineEdit::Normal;
    QString keyboard_title;
    int keyboards = 0;
    bool accept_keyboard = true;
    // Takes the place of the keyboard dialog's exec(): it presses z and 9, then OK or Cancel, and
    // hands back the result that button left. It captures locals by reference, so it has to be
    // removed before the test returns.
    g_dialog_exec_hook = [&](QDialog* d)
    {
        tcPasswordKeybdDlg* k = qobject_cast<tcPasswordKeybdDlg*>(d);
        if (!k) return int(QDialog::Rejected);
        keyboards++;
        keyboard_echo = k->keyboard->text_field->echoMode();
        keyboard_title = k->windowTitle();
        key(k, "z")->click();
        key(k, "9")->click();
        (accept_keyboard ? k->ok_button : k->cancel_button)->click();
        return k->result();
    };
    {
        tcPswdEntryDlg dlg(nullptr, true);
        EXPECT_TRUE(dlg.hide_box->isChecked()); // default: hidden
        for (QLineEdit* f : {dlg.pswd_edit, dlg.new_edit, dlg.verify_edit})
            EXPECT_EQ(f->echoMode(), QLineEdit::Password);
        dlg.pswd_edit->setText("1234");
        dlg.new_edit->setText("abcd");
        dlg.verify_keybd_button->click();
        EXPECT_EQ(keyboard_echo, QLineEdit::Password);
        EXPECT_EQ(keyboard_title, QString("Login Password"));
        // Only the verify field takes the keyboard's text.
        EXPECT_EQ(dlg.verify_edit->text(), QString("z9"));
        EXPECT_EQ(dlg.new_edit->text(), QString("abcd"));
        EXPECT_EQ(dlg.pswd_edit->text(), QString("1234"));

        dlg.hide_box->setChecked(false);
        for (QLineEdit* f : {dlg.pswd_edit, dlg.new_edit, dlg.verify_edit})
            EXPECT_EQ(f->echoMode(), QLineEdit::Normal);
        // The default passed here is the opposite of the expected value, so false can only come
        // from the ini. The check comes before the dialog is closed: the option is stored when the
        // box is toggled, and the reject() below does not undo it.
        EXPECT_FALSE(ini.ini->get_bool("OPTIONS", "dialog_hide_pswd", true));
        dlg.reject();
    }
    {
        // The choice is in force the next time; a cancelled keyboard leaves the field alone.
        tcPswdEntryDlg dlg(nullptr, true);
        EXPECT_FALSE(dlg.hide_box->isChecked());
        for (QLineEdit* f : {dlg.pswd_edit, dlg.new_edit, dlg.verify_edit})
            EXPECT_EQ(f->echoMode(), QLineEdit::Normal);
        dlg.new_edit->setText("keep");
        // The hook still types "z9" but then presses Cancel, so "keep" must survive in the field.
        accept_keyboard = false;
        dlg.new_keybd_button->click();
        EXPECT_EQ(keyboard_echo, QLineEdit::Normal);
        EXPECT_EQ(dlg.new_edit->text(), QString("keep"));
        accept_keyboard = true;
        dlg.pswd_keybd_button->click();
        EXPECT_EQ(dlg.pswd_edit->text(), QString("z9"));
        EXPECT_EQ(dlg.new_edit->text(), QString("keep"));
        dlg.hide_box->setChecked(true);
        // Again the default is the opposite of what is expected, so a missing entry would fail.
        EXPECT_TRUE(ini.ini->get_bool("OPTIONS", "dialog_hide_pswd", false));
    }
    // One opening for each keyboard button clicked: verify, new and current.
    EXPECT_EQ(keyboards, 3);
    g_dialog_exec_hook = nullptr;
}

// The "Login Password..." command: needs the processor, checks the current password against
// global 7, and on acceptance stores the new CRC in the device record and in global 7 (source 2).
TEST_F(ShellTest, LoginPasswordChangeWritesGlobalAndDeviceRecord)
{
    KP8Widget w;
    w.command_line = args();
    w.setup();
    ASSERT_NE(g_globals, nullptr);
    ASSERT_NE(g_device_list, nullptr);
    tcDeviceRec* rec = new tcDeviceRec("Tx1");
    rec->ip = tcString("127.0.0.1");
    g_device_list->add(rec);
    g_device_list->current_index = g_device_list->count() - 1;
    // The record and global 7 start with the same CRC, both set before the window is published, so
    // this setup is not routed as a user's edit.
    rec->set_rcrc(CRC_1234);
    g_globals->set_int(GLOBAL_ID_RCRC, CRC_1234, CHANGE_SRC_DEVICE);
    tcKpWidget::publish(&w); // changes are routed from here on

    struct Case
    {
        // The rows build on each other: the third changes the password to "abcd", which the fourth
        // must then give as the current one. The single box is the off-line refusal in the first
        // row and the dialog's own refusal in the second.
        bool online;
        const char *current, *new_pswd;
        bool cancel_after_box; // the user gives up after a refusal
        int boxes;
        u32 global_after, rcrc_after;
    } cases[] = {
        {false, "1234", "abcd", false, 1, CRC_1234, CRC_1234},
        {true, "4321", "abcd", true, 1, CRC_1234, CRC_1234},
        {true, "1234", "abcd", false, 0, CRC_abcd, CRC_abcd},
        {true, "abcd", "x", false, 0, CRC_x, CRC_x}, // the new password is the current one now
    };
    int opened = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.current) + " -> " + c.new_pswd);
        boxes.clear();
        const u32 global_before = g_globals->get_int(GLOBAL_ID_RCRC);
        // Cleared for each row, so the flag read at the end can only come from this row's change.
        g_map_globals_dirty->clear(GLOBAL_ID_RCRC);
        // Both the flag and the state are set by hand, so the command sees an on-line window
        // although no processor is connected.
        w.dialog_host->online_flag = c.online;
        w.dialog_host->conn_state =
            c.online ? tcLinkDialogHost::STATE_ONLINE : tcLinkDialogHost::STATE_OFFLINE;
        g_dialog_exec_hook = [&](QDialog* d)
        {
            tcPswdEntryDlg* p = qobject_cast<tcPswdEntryDlg*>(d);
            if (!p) return int(QDialog::Rejected);
            opened++;
            EXPECT_TRUE(p->change_mode);
            p->pswd_edit->setText(c.current);
            p->new_edit->setText(c.new_pswd);
            p->verify_edit->setText(c.new_pswd);
            p->ok_button->click();
            // A refused dialog stays open, so the hook presses Cancel as the user would before it
            // returns the result.
            if (p->result() != QDialog::Accepted && c.cancel_after_box) p->cancel_button->click();
            return p->result();
        };
        w.slot_password_dlg();
        EXPECT_EQ(boxes.size(), c.boxes);
        if (!c.online && !boxes.isEmpty())
        {
            EXPECT_EQ(boxes[0].title, QString("Password Update"));
            EXPECT_EQ(boxes[0].text, QString("You must be online to perform this action."));
        }
        EXPECT_EQ(g_globals->get_int(GLOBAL_ID_RCRC), c.global_after);
        EXPECT_EQ(g_device_list->current()->rcrc, c.rcrc_after);
        // A changed password is an edit: marked for sending to the processor.
        EXPECT_EQ(g_map_globals_dirty->is_dirty(GLOBAL_ID_RCRC), c.global_after != global_before);
    }
    EXPECT_EQ(opened, 3); // never while off line
    g_dialog_exec_hook = nullptr;
    // Put back off line before closing, since no real connection stands behind the flag.
    w.dialog_host->online_flag = false;
    w.close();
}
