// The access-code and front-panel password dialogs, and the commands that run them: the GUI
// access code and permissions, the GUI lock, the front-panel and login passwords. Processors are
// simulated over loopback (port 55905, one 127.0.122.x address per test).
#include "sim_window_fixture.h"

#include "cmn/util/tc_crc.h"
#include "gui/tc_fp_passwd_dlg.h"
#include "gui/tc_gui_lock_check_dlg.h"
#include "gui/tc_password_dlg.h"
#include "gui/tc_pswd_entry_dlg.h"
#include "link/tc_device_list.h"
#include "pages/tc_control_group.h"
#include "pages/tc_kp8_bench.h"
#include "params/tc_globals.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <map>

namespace
{
// Only the characters are hashed: strlen leaves out the terminating null, so "2468" feeds four
// bytes to the CRC. The tests use it for the access code and for the login password alike.
u32 text_crc(const char* text)
{
    return crc_calc(reinterpret_cast<const u8*>(text), u32(strlen(text)), CRC_TYPE_32);
}

// The boxes' object names that are checked, in table order.
QStringList checked_boxes(const tcPasswordDlg& dlg)
{
    QStringList out;
    // The fixed order of this list is the order of the result, and the list comparisons in the
    // tests depend on it: takeBox and meterBox must be expected as {"takeBox", "meterBox"},
    // whichever was checked first.
    for (QCheckBox* b : {dlg.paramBox, dlg.takeBox, dlg.saveBox, dlg.screenBox, dlg.meterBox})
        if (b->isChecked()) out << b->objectName();
    return out;
}

// Each character other than 'B' is made into a button name, '7' giving pushButton_7. A character
// with no such button makes findChild return null and the click go through a null pointer, so keys
// may hold only digits and 'B'.
void key_in(tcPasswordDlg& dlg, const char* keys) // 'B' is BkSpace
{
    for (const char* k = keys; *k; k++)
        (*k == 'B' ? dlg.keypad.pushButton_BKSP
                   : dlg.keypad.findChild<QPushButton*>(QString("pushButton_%1").arg(*k)))
            ->click();
    QCoreApplication::processEvents(); // the keys are posted to the field
}

TEST(AccessCodeDialog, ShowsTheGivenBitsAndReturnsTheBoxesMask)
{
    struct Case
    {
        // The mask adds up one bit per box: paramBox 1, takeBox 2, saveBox 4, screenBox 16,
        // meterBox 32, so all five give 55. Bit 8 belongs to no box, which is why the last row,
        // with bits 31, 3 and 2 given, comes back as 4.
        u32 given;
        QStringList checked;
        int mask;
    } cases[] = {
        {0, {}, 0},
        {32, {"meterBox"}, 32},
        {55, {"paramBox", "takeBox", "saveBox", "screenBox", "meterBox"}, 55},
        {0x80000008u | 4, {"saveBox"}, 4}, // other bits are not shown, and not returned
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.given);
        tcPasswordDlg dlg(nullptr, QString(), c.given);
        EXPECT_EQ(dlg.windowTitle(), QString("GUI Access Code & Permissions"));
        EXPECT_EQ(dlg.lineEdit->text(), QString());
        EXPECT_EQ(checked_boxes(dlg), c.checked);
        // The mask is worked out from the boxes at the moment of the call, so it can be read
        // before OK; the permissions member checked below is read after it.
        EXPECT_EQ(dlg.permission_mask(), c.mask);
        dlg.okButton->click();
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(dlg.permissions, u32(c.mask));
        EXPECT_EQ(dlg.code, QString());
    }
    // These two boxes stand for 32 + 2 = 34, yet Cancel must leave permissions at the 0 the dialog
    // was given.
    tcPasswordDlg dlg(nullptr, QString(), 0);
    dlg.meterBox->setChecked(true);
    dlg.takeBox->setChecked(true);
    dlg.cancelButton->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    EXPECT_EQ(dlg.permissions, 0u); // read only after acceptance: the given bits stay
}

TEST(AccessCodeDialog, CodeFieldTakesUpToTenDigits)
{
    tcPasswordDlg dlg(nullptr, QString(), 0);
    EXPECT_EQ(dlg.lineEdit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dlg.keypad.pushButton_DOT->isHidden());
    struct Case
    {
        // The keypad string goes in first and the keyboard string after it, into the same field.
        // Eleven keyed digits keep the first ten, and "4a7.-9 x" keeps 479 because each refused
        // character is dropped on its own. The code is text, so ten zeros stay ten zeros.
        const char* keypad; // digits, 'B' BkSpace
        const char* typed;  // then typed on the keyboard
        const char* code;
    } cases[] = {
        {"12345678901", "", "1234567890"},
        {"123B", "", "12"},
        {"", "4a7.-9 x", "479"},
        {"", "0000000000", "0000000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.keypad) + "|" + c.typed);
        // One dialog serves all the rows, so the field has to be emptied or a row would add to the
        // digits of the row before.
        dlg.lineEdit->clear();
        key_in(dlg, c.keypad);
        QTest::keyClicks(dlg.lineEdit, c.typed);
        // Accepting is what copies the field into code. It is called directly here, and works
        // again for each row although the dialog is never shown.
        dlg.accept();
        EXPECT_EQ(dlg.code, QString(c.code));
    }
}

// A GLOBALS store of its own; the changes it reports are counted.
class FpPasswdDlgTest : public ::testing::Test
{
protected:
    // Static because the store is handed a plain function to call, which carries no pointer to the
    // fixture. SetUp therefore has to reset it for each test.
    static int changes;
    GLOBALS* saved = nullptr;
    std::unique_ptr<GLOBALS> globals;

    static void changed(u16 id, u32 source)
    {
        // Only edits count. The tests prepare the stored value with CHANGE_SRC_DEVICE, which this
        // condition leaves out, so a count of 1 means the dialog itself wrote.
        if (id == GLOBAL_ID_FP_PASSWORD && source == CHANGE_SRC_EDIT) changes++;
    }
    // The store is built before g_globals points to it, and the counter is cleared last so that
    // nothing reported while building is counted. The dialogs take no store as an argument; they
    // work on g_globals.
    void SetUp() override
    {
        saved = g_globals;
        globals.reset(new GLOBALS(&FpPasswdDlgTest::changed));
        globals->build();
        g_globals = globals.get();
        changes = 0;
    }
    // The old pointer goes back before the fixture's members are destroyed, so g_globals is not
    // left pointing at the deleted store.
    void TearDown() override { g_globals = saved; }

    // Gives the object name of the first checked radio button, or "none", so that a mismatch
    // prints a readable name.
    static QString chosen(const tcFpPasswdDlg& d)
    {
        for (QRadioButton* r : {d.disableRadio, d.nopasswdRadio, d.passwordRadio})
            if (r->isChecked()) return r->objectName();
        return "none";
    }
};
int FpPasswdDlgTest::changes = 0;

TEST_F(FpPasswdDlgTest, OpensOnTheStoredChoiceAndOkUnchangedWritesNothing)
{
    struct Case
    {
        // Passwords are the numbers 0 to 9999, and two values beyond four digits carry the other
        // choices: 10000 for no password and 10001 for disabled. A password is shown padded to
        // four digits, so 7 opens as "0007" and 0 as "0000", not as an empty field.
        u32 stored;
        const char* chosen;
        const char* field;
    } cases[] = {
        {10000, "nopasswdRadio", ""}, {10001, "disableRadio", ""}, {1203, "passwordRadio", "1203"},
        {1000, "passwordRadio", "1000"}, {7, "passwordRadio", "0007"}, {0, "passwordRadio", "0000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // The value must be in the store before the dialog is constructed, because the dialog is
        // checked for it straight after construction.
        globals->set_int(GLOBAL_ID_FP_PASSWORD, c.stored, CHANGE_SRC_DEVICE);
        changes = 0;
        tcFpPasswdDlg dlg;
        EXPECT_EQ(dlg.windowTitle(), QString("Front Panel Password"));
        EXPECT_EQ(chosen(dlg), QString(c.chosen));
        EXPECT_EQ(dlg.pwEdit->text(), QString(c.field));
        EXPECT_EQ(dlg.pwEdit->echoMode(), QLineEdit::Password);
        dlg.okay->click();
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(globals->get_int(GLOBAL_ID_FP_PASSWORD), c.stored);
        // For the stored 7 this also covers the way back: the field "0007" reads as 7 again, which
        // equals the stored value and so reports no change.
        EXPECT_EQ(changes, 0);
    }
}

TEST_F(FpPasswdDlgTest, OkWritesTheChoiceCancelNothing)
{
    struct Case
    {
        u32 stored;
        const char* choose; // radio object name
        const char* typed;  // typed into the cleared field; null: the field is left as it is
        bool ok;
        // The value expected in the store afterwards. Typed text is read as a number, so "0980"
        // gives 980 and an empty field gives 0, which is a password and not the "no password"
        // value 10000.
        u32 after;
    } cases[] = {
        {10000, "disableRadio", nullptr, true, 10001},
        {1203, "nopasswdRadio", nullptr, true, 10000},
        {10000, "passwordRadio", "0980", true, 980},
        {10001, "passwordRadio", "12", true, 12},
        {10000, "passwordRadio", "", true, 0},
        {10000, "passwordRadio", "12a3456", true, 1234}, // letters and a fifth digit are refused
        {1203, "disableRadio", nullptr, false, 1203},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.choose) + " " + (c.typed ? c.typed : "-"));
        globals->set_int(GLOBAL_ID_FP_PASSWORD, c.stored, CHANGE_SRC_DEVICE);
        changes = 0;
        tcFpPasswdDlg dlg;
        // The button is found by its object name, so the names in the table must match the
        // dialog's. A click is used so that the handlers run as they do for a user.
        dlg.findChild<QRadioButton*>(c.choose)->click();
        if (c.typed)
        {
            dlg.pwEdit->clear();
            QTest::keyClicks(dlg.pwEdit, c.typed);
        }
        (c.ok ? dlg.okay : dlg.cancel)->click();
        EXPECT_EQ(dlg.result(), int(c.ok ? QDialog::Accepted : QDialog::Rejected));
        EXPECT_EQ(globals->get_int(GLOBAL_ID_FP_PASSWORD), c.after);
        // A changed value must be reported exactly once. In the cancelled row 1203 stays 1203, so
        // the expected count is 0.
        EXPECT_EQ(changes, c.after != c.stored ? 1 : 0);
    }
}

TEST_F(FpPasswdDlgTest, ChoosingPasswordSelectsTheFieldForTyping)
{
    globals->set_int(GLOBAL_ID_FP_PASSWORD, 4321, CHANGE_SRC_DEVICE);
    tcFpPasswdDlg dlg;
    // The dialog opens on the password choice because 4321 is stored. Moving to another choice and
    // dropping the selection first means that the selection and focus found below can only come
    // from the click on passwordRadio.
    dlg.disableRadio->click();
    dlg.pwEdit->deselect();
    dlg.passwordRadio->click();
    EXPECT_EQ(dlg.pwEdit->selectedText(), QString("4321"));
    // This asks the dialog for its own focus child, which Qt keeps even while the window is not
    // shown or active.
    EXPECT_EQ(dlg.focusWidget(), dlg.pwEdit);
    // Typing replaces the selected text. Without the selection the field would already be full
    // with four digits and would refuse both keys.
    QTest::keyClicks(dlg.pwEdit, "55");
    EXPECT_EQ(dlg.pwEdit->text(), QString("55"));
}

// The commands against a simulated processor; message boxes answer Yes to a question.
class AccessCommandsTest : public tcSimWindowTest<KP8Widget>
{
protected:
    // The hook is set after the base SetUp so that this one is in force. It records each box and
    // then answers it; the Yes to a question is what lets the lock command go on from its
    // confirmation to the code dialog.
    void SetUp() override
    {
        ShellTest::SetUp();
        g_msg_box_hook = [this](const tsMsgBoxCall& c)
        {
            boxes << c;
            return c.icon == QMessageBox::Question ? QMessageBox::Yes : QMessageBox::Ok;
        };
        record_dialogs();
    }

    // Boxes raised while connecting are dropped, so a test sees only those of its own commands. A
    // failed assertion in here returns from this helper only; the calling test still runs on.
    void open(const char* address)
    {
        open_online(address, "", 1);
        ASSERT_TRUE(burst_done());
        boxes.clear();
    }

    // The globals the window sent since from, in order.
    std::vector<std::pair<uint16_t, uint32_t>> globals_sent(size_t from)
    {
        // Waits until the simulator has caught up with the window, as frames still on their way
        // would be missing from the list. EXPECT is used because ASSERT cannot stand in a function
        // that returns a value.
        EXPECT_TRUE(sync());
        std::vector<std::pair<uint16_t, uint32_t>> out;
        for (const kxsim::Frame& f : sim->frames(kxsim::kMsgGlobals, from))
            for (const auto& item : f.items(8, 200))
                out.push_back(item);
        return out;
    }

    // Runs a command of the System page as its control would, through the queued connection.
    void system_command(void (tcControlGroup::*signal)())
    {
        // The signal only queues the command; processEvents runs it. Dialogs and boxes are
        // answered by the hooks within that call, so when this returns the command has run to its
        // end.
        ASSERT_NE(w->kp_bench->page_system, nullptr);
        emit(w->kp_bench->page_system->*signal)();
        QCoreApplication::processEvents();
    }

};

TEST_F(AccessCommandsTest, FrontPanelPasswordFromTheMenuSendsGlobalOne)
{
    open("127.0.122.1");
    // The first step relies on this starting value, as 10000 is what makes the dialog open on
    // nopasswdRadio.
    ASSERT_EQ(sim->global(GLOBAL_ID_FP_PASSWORD), std::optional<uint32_t>(10000));
    // The steps form a chain and cannot be reordered: each opens on what the one before left at
    // the processor. After 10001 the dialog opens on disableRadio, and after 1203 it opens on
    // passwordRadio with "1203" in the field.
    struct Step
    {
        const char* opens_on; // the radio chosen when it opens
        const char* opens_field;
        const char* choose; // null: nothing changed
        const char* typed;
        u32 at_processor;
        bool sent;
    } steps[] = {
        {"nopasswdRadio", "", "disableRadio", nullptr, 10001, true},
        {"disableRadio", "", nullptr, nullptr, 10001, false},
        {"disableRadio", "", "nopasswdRadio", nullptr, 10000, true},
        {"nopasswdRadio", "", "passwordRadio", "1203", 1203, true},
        {"passwordRadio", "1203", nullptr, nullptr, 1203, false},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(std::string(s.choose ? s.choose : "unchanged") + (s.typed ? s.typed : ""));
        execs.clear();
        // Stands in for the user while the dialog is executing, and its return value is the result
        // the command gets. A dialog of another type is rejected, and the check of execs below
        // then shows its name.
        on_exec = [&](QDialog* d)
        {
            auto* fp = qobject_cast<tcFpPasswdDlg*>(d);
            if (!fp) return int(QDialog::Rejected);
            EXPECT_EQ(fp->parentWidget(), nullptr);
            EXPECT_TRUE(fp->findChild<QRadioButton*>(s.opens_on)->isChecked());
            EXPECT_EQ(fp->pwEdit->text(), QString(s.opens_field));
            if (s.choose) fp->findChild<QRadioButton*>(s.choose)->click();
            if (s.typed)
            {
                fp->pwEdit->clear();
                QTest::keyClicks(fp->pwEdit, s.typed);
            }
            fp->okay->click();
            return fp->result();
        };
        // Taken before the command runs, so that only frames sent from here on are looked at.
        const size_t from = sim->frame_count();
        menu_entry(w.get(), "Front Panel Password...")->trigger();
        EXPECT_EQ(execs, QStringList{"tcFpPasswdDlg"});
        const auto sent = globals_sent(from);
        const std::vector<std::pair<uint16_t, uint32_t>> want{{GLOBAL_ID_FP_PASSWORD, s.at_processor}};
        // The whole list is compared, so a value sent twice or a second global sent along with it
        // fails too. An unchanged password must send nothing at all.
        EXPECT_EQ(sent, s.sent ? want : decltype(want){});
        EXPECT_EQ(sim->global(GLOBAL_ID_FP_PASSWORD), std::optional<uint32_t>(s.at_processor));
    }
}

TEST_F(AccessCommandsTest, AccessCodeAndLockFromTheSystemPage)
{
    open("127.0.122.2");
    tcDeviceRec* rec = w->current_device();
    ASSERT_NE(rec, nullptr);
    const u32 crc = text_crc("2468");

    // No code yet: the lock refuses.
    system_command(&tcControlGroup::sig_gui_lock);
    EXPECT_EQ(box_texts(), QStringList{"GUI Lock: No password, the GUI will not be locked.\nSet a GUI access "
                                       "password first."});
    EXPECT_FALSE(w->kp_bench->locked);

    // The rows build on each other: opens_checked is the set of boxes the last accepted row left.
    // The code's CRC is expected before the flags, and 34 is takeBox 2 plus meterBox 32.
    struct Step
    {
        const char* keys; // keyed into the code field; null: cancelled
        QStringList opens_checked;
        QStringList check;
        u32 code_crc, perms;
        std::vector<std::pair<uint16_t, uint32_t>> sent;
    } steps[] = {
        {"2468", {}, {"takeBox", "meterBox"}, crc, 34, {{GLOBAL_ID_UCRC, crc}, {GLOBAL_ID_UFLAGS, 34}}},
        // An empty code keeps the code: only the permissions change.
        {"", {"takeBox", "meterBox"}, {"paramBox"}, crc, 1, {{GLOBAL_ID_UFLAGS, 1}}},
        {nullptr, {"paramBox"}, {"saveBox"}, crc, 1, {}},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.keys ? s.keys : "cancel");
        execs.clear();
        on_exec = [&](QDialog* d)
        {
            auto* pd = qobject_cast<tcPasswordDlg*>(d);
            if (!pd) return int(QDialog::Rejected);
            EXPECT_EQ(pd->parentWidget(), w.get());
            EXPECT_EQ(pd->lineEdit->text(), QString());
            EXPECT_EQ(checked_boxes(*pd), s.opens_checked);
            // Every box is set to the wanted state, not just the listed ones, so the second row
            // clears takeBox and meterBox and ends with paramBox alone, mask 1.
            for (QCheckBox* b : pd->findChildren<QCheckBox*>())
                b->setChecked(s.check.contains(b->objectName()));
            // The boxes have already been changed at this point. In the cancelled row saveBox is
            // checked, and the unchanged 1 afterwards shows that Cancel discards it.
            if (!s.keys)
            {
                pd->cancelButton->click();
                return pd->result();
            }
            key_in(*pd, s.keys);
            pd->okButton->click();
            return pd->result();
        };
        const size_t from = sim->frame_count();
        system_command(&tcControlGroup::sig_gui_access);
        EXPECT_EQ(execs, QStringList{"tcPasswordDlg"});
        EXPECT_EQ(globals_sent(from), s.sent);
        EXPECT_EQ(sim->global(GLOBAL_ID_UCRC), std::optional<uint32_t>(s.code_crc));
        EXPECT_EQ(sim->global(GLOBAL_ID_UFLAGS), std::optional<uint32_t>(s.perms));
        QCoreApplication::processEvents(); // the window's own refresh of what it sent
        EXPECT_EQ(rec->ucrc, s.code_crc);
        EXPECT_EQ(rec->uflg, s.perms);
        EXPECT_EQ(w->kp_bench->access_crc, s.code_crc);
        // The top bit is masked off, so only the lower 31 bits of the bench's value are compared
        // with the permissions that were sent.
        EXPECT_EQ(w->kp_bench->permissions & 0x7FFFFFFFu, s.perms);
        EXPECT_FALSE(w->kp_bench->locked);
    }
    {
        // A second record of the same name gets its values from what was saved, not from rec. The
        // 1 is the mask of the last accepted row, since the cancelled one stored nothing.
        tcDeviceRec again("Sim"); // written to its file
        EXPECT_EQ(again.ucrc, crc);
        EXPECT_EQ(again.uflg, 1u);
    }

    // The lock: a wrong code does not lock, the right one does, a second lock is refused.
    struct LockStep
    {
        // The order matters here as well: the wrong code must leave the GUI unlocked for the
        // second row, and the third needs the lock the second one set. In the third the refusal
        // comes before the question, although the code is right.
        const char* code;
        QStringList boxes;
        bool locked;
    } locks[] = {
        {"1111",
         {"GUI Lock: Are you sure you want to lock this GUI interface?",
          "GUI Lock: Incorrect access code, the GUI will not be locked."},
         false},
        {"2468",
         {"GUI Lock: Are you sure you want to lock this GUI interface?", "GUI Lock: This GUI interface is now locked."},
         true},
        {"2468", {"GUI Lock: This GUI interface is already locked."}, true},
    };
    for (const LockStep& l : locks)
    {
        SCOPED_TRACE(l.code);
        boxes.clear();
        execs.clear();
        QString title;
        on_exec = [&](QDialog* d)
        {
            auto* ld = qobject_cast<tcGuiLockCheckDlg*>(d);
            if (!ld) return int(QDialog::Rejected);
            title = ld->windowTitle();
            ld->lineEdit->setText(l.code);
            ld->okButton->click();
            return ld->result();
        };
        system_command(&tcControlGroup::sig_gui_lock);
        EXPECT_EQ(box_texts(), l.boxes);
        // The third row opens no dialog, so there is no title to check.
        if (!execs.isEmpty())
        {
            EXPECT_EQ(title, QString("Enter Lock Access Code"));
        }
        EXPECT_EQ(w->kp_bench->locked, l.locked);
        // The lock is held in two places, the bench and the device record, and both have to agree
        // after each attempt.
        EXPECT_EQ(rec->ulck, l.locked);
    }

    // Off line the access code is refused before its dialog opens.
    menu_entry(w.get(), "On-Line Mode...")->trigger();
    // The menu entry switches the mode, and being on line it now goes off line. The refusals below
    // mean nothing unless that has happened.
    ASSERT_FALSE(w->online_flag);
    boxes.clear();
    execs.clear();
    system_command(&tcControlGroup::sig_gui_access);
    EXPECT_TRUE(execs.isEmpty());
    EXPECT_EQ(box_texts(), QStringList{"GUI Access Code & Permissions: You must be online to perform this action."});
    EXPECT_EQ(rec->ucrc, crc);
}

TEST_F(AccessCommandsTest, PasswordCommandsRefuseOffLine)
{
    open("127.0.122.3");
    menu_entry(w.get(), "On-Line Mode...")->trigger();
    ASSERT_FALSE(w->online_flag);
    // Each row pairs a menu text with the title of its refusal box. They differ for the login
    // password, whose box is titled "Password Update".
    for (const auto& row : {std::make_pair("Front Panel Password...", "Front Panel Password"),
                            std::make_pair("Login Password...", "Password Update")})
    {
        SCOPED_TRACE(row.first);
        boxes.clear();
        execs.clear();
        menu_entry(w.get(), row.first)->trigger();
        EXPECT_TRUE(execs.isEmpty());
        EXPECT_EQ(box_texts(), QStringList{QString(row.second) + ": You must be online to perform this action."});
    }
}

TEST_F(AccessCommandsTest, LoginPasswordFromTheMenuReachesTheProcessorAndTheRecord)
{
    open("127.0.122.4");
    ASSERT_EQ(g_globals->get_int(GLOBAL_ID_RCRC), 0u); // the simulator has no password
    on_exec = [&](QDialog* d)
    {
        auto* pd = qobject_cast<tcPswdEntryDlg*>(d);
        if (!pd) return int(QDialog::Rejected);
        // Only the new password and its repetition are filled in, since a stored CRC of 0 means
        // there is no password yet.
        pd->new_edit->setText("abc");
        pd->verify_edit->setText("abc");
        pd->ok_button->click();
        return pd->result();
    };
    const size_t from = sim->frame_count();
    menu_entry(w.get(), "Login Password...")->trigger();
    EXPECT_EQ(execs, QStringList{"tcPswdEntryDlg"});
    // What goes out is the CRC of the password, never its text, and it goes out once.
    EXPECT_EQ(globals_sent(from), (std::vector<std::pair<uint16_t, uint32_t>>{{GLOBAL_ID_RCRC, text_crc("abc")}}));
    EXPECT_EQ(w->current_device()->rcrc, text_crc("abc"));
}

} // namespace
