// The GUI lock asking for the access code through the main window: the restricted-access
// dialog over the window, the code keyed in on its keypad, and what the bench makes of it.
#include "shell_fixture.h"

#include "gui/tc_gui_lock_check_dlg.h"
#include "link/tc_device_list.h"
#include "pages/tc_kp8_bench.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

const u32 CRC_1234 = 0x9BE3E0A3u; // CRC-32 of "1234"

// Keys the code in on the dialog's keypad and accepts, or cancels when code is null.
int key_in(QDialog* d, const char* code, QWidget** parent_seen)
{
    tcGuiLockCheckDlg* dlg = qobject_cast<tcGuiLockCheckDlg*>(d);
    if (!dlg) return QDialog::Rejected;
    *parent_seen = dlg->parentWidget();
    if (!code)
    {
        dlg->cancelButton->click();
        return dlg->result();
    }
    dlg->show();
    for (const char* k = code; *k; k++)
        QTest::mouseClick(dlg->keypad.findChild<QPushButton*>(QString("pushButton_%1").arg(*k)),
                          Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(dlg->lineEdit->text(), QString(code));
    dlg->okButton->click();
    return dlg->result();
}

} // namespace

TEST_F(ShellTest, LockedSurfaceAsksTheWindowForTheCode)
{
    KP8Widget w;
    w.command_line = args();
    w.setup();
    ASSERT_NE(w.kp_bench, nullptr);
    tcDeviceRec* rec = new tcDeviceRec("Tx1");
    rec->ip = tcString("127.0.0.1");
    g_device_list->add(rec);
    g_device_list->current_index = g_device_list->count() - 1;
    rec->set_access(CRC_1234, 1, true);
    w.kp_bench->set_lock(CRC_1234, 1, true);

    struct Case
    {
        const char* code; // null: cancelled
        int answer;
        const char* box; // null: none
        bool locked_after;
    } cases[] = {
        {"1243", 1, "Wrong password! This GUI interface remains locked.\n", true},
        {nullptr, 1, nullptr, true},
        {"", 1, "Wrong password! This GUI interface remains locked.\n", true},
        {"12345", 1, "Wrong password! This GUI interface remains locked.\n", true},
        {"1234", 2, "This GUI interface is now unlocked.", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code ? c.code : "(cancel)");
        boxes.clear();
        QWidget* parent_seen = nullptr;
        int asked = 0;
        g_dialog_exec_hook = [&](QDialog* d)
        {
            asked++;
            return key_in(d, c.code, &parent_seen);
        };
        // A setting control of the compressor page: class 1.
        EXPECT_EQ(w.kp_bench->check_access(3001), c.answer);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(parent_seen, &w);
        EXPECT_EQ(w.kp_bench->locked, c.locked_after);
        EXPECT_EQ(g_device_list->current()->ulck, c.locked_after);
        if (c.box)
        {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].title, QString("GUI Lock"));
            EXPECT_EQ(boxes[0].text, QString(c.box));
        }
        else
        {
            EXPECT_TRUE(boxes.isEmpty());
        }
    }
    // Unlocked: the next input goes on without a question.
    int asked = 0;
    g_dialog_exec_hook = [&](QDialog*)
    {
        asked++;
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(w.kp_bench->check_access(3001), 0);
    EXPECT_EQ(asked, 0);
    g_dialog_exec_hook = nullptr;
    w.close();
}
