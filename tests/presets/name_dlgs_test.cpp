// The rename and new-folder dialogs: what they accept, what they refuse and with which text.
#include "cmn/util/qt/tc_dialog_hooks.h"
#include "presets/c_preset_rename_dlg.h"
#include "presets/presets_new_folder_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
// Collects message boxes for as long as it lives and answers each with Ok, so a refusal does not
// stop the test at a modal box. The hook is one global holding this object's address, so the
// destructor must clear it and two catchers must not overlap.
struct MsgCatcher
{
    std::vector<tsMsgBoxCall> calls;
    MsgCatcher()
    {
        g_msg_box_hook = [this](const tsMsgBoxCall& c) {
            calls.push_back(c);
            return QMessageBox::Ok;
        };
    }
    ~MsgCatcher() { g_msg_box_hook = nullptr; }
};

TEST(RenameDlg, ModesSetTitleAndTypingLimit)
{
    struct Case
    {
        int mode;
        const char* title;
        int max;
    } cases[] = {{0, "Rename Preset", 40}, {1, "Rename Favorite File", 40}, {2, "Rename Favorite Folder", 100}};
    for (const Case& c : cases)
    {
        CPresetRenameDlg dlg(c.mode, nullptr);
        EXPECT_EQ(dlg.windowTitle(), c.title);
        dlg.editName->clear();
        // Typing 120 characters overruns the largest limit, 100, so the length left in the field
        // is the limit of that mode.
        QTest::keyClicks(dlg.editName, QString(120, 'a'));
        EXPECT_EQ(dlg.editName->text().size(), c.max) << c.mode;
    }
}

// The rule is stricter than the typing limit: mode 2 lets 100 characters be typed, yet a name of
// 60 is refused for its length.
TEST(RenameDlg, AcceptsOnlyNamesTheRuleAccepts)
{
    struct Case
    {
        int mode;
        QString name;
        const char* reason; // null: accepted
    } cases[] = {
        {0, "Rock 2", nullptr},
        {1, "Talk_(AM)", nullptr},
        {0, " Rock", "Can not start or end with a space"},
        {1, "Rock ", "Can not start or end with a space"},
        {2, QString(60, 'F'), "Invalid length"},
        {2, "", "Invalid length"},
        {0, QString::fromUtf8("Caf\xc3\xa9"), "There are invalid characters in the name\n"},
    };
    for (const Case& c : cases)
    {
        MsgCatcher msgs;
        CPresetRenameDlg dlg(c.mode, nullptr);
        // A known earlier name shows that a refused OK leaves new_name as it was.
        dlg.set_name("Old");
        dlg.editName->setText(c.name);
        dlg.ok->click();
        if (!c.reason)
        {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.name.toStdString();
            EXPECT_EQ(dlg.new_name, c.name);
            EXPECT_TRUE(msgs.calls.empty());
            continue;
        }
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.name.toStdString();
        EXPECT_EQ(dlg.new_name, "Old");
        ASSERT_EQ(msgs.calls.size(), 1u) << c.name.toStdString();
        EXPECT_EQ(msgs.calls[0].title, "Rename");
        // Only the start is compared, because the message may go on after the reason.
        EXPECT_TRUE(msgs.calls[0].text.startsWith(QString("Illegal name\n") + c.reason))
            << msgs.calls[0].text.toStdString();
    }
}

TEST(RenameDlg, CancelKeepsTheCallersName)
{
    CPresetRenameDlg dlg(0, nullptr);
    dlg.set_name("Morning Drive");
    EXPECT_EQ(dlg.editName->text(), "Morning Drive");
    dlg.editName->setText("Evening");
    // Cancel must drop the edited text: new_name still holds what set_name() put there, not the
    // "Evening" in the field.
    dlg.cancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.new_name, "Morning Drive");
}

TEST(NewFolderDlg, AcceptsOnlyItsOwnCharacters)
{
    const QString spaces = "A folder name cannot start or end with a space.";
    const QString chars = "There are invalid characters in the name.\nUse characters A-Z a-z _ # space";
    // In the row with the accented letter the literal is split after \xb6, since the c that
    // follows would otherwise be read as another hex digit.
    struct Case
    {
        QString name;
        QString message; // empty: accepted when the name is not empty
    } cases[] = {
        {"My Folder #2", ""},
        {"2016_Rock", ""},
        {"a-b", chars},
        {"a.b", chars},
        {QString::fromUtf8("R\xc3\xb6" "ck"), chars},
        {" ", spaces},
        {" Rock", spaces},
        {"Rock ", spaces},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        MsgCatcher msgs;
        PresetsNewFolderDlg dlg(nullptr);
        // A new dialog starts without a name, so the text found after the click was put there by
        // OK.
        EXPECT_TRUE(dlg.folder_name.isEmpty());
        dlg.edit->setText(c.name);
        dlg.ok->click();
        // The refused text stays in folder_name until the next OK.
        EXPECT_EQ(dlg.folder_name, c.name);
        // An empty name is a case of its own: OK neither accepts it nor shows a message, so an
        // empty message alone does not mean accepted.
        const bool accepted = c.message.isEmpty() && !c.name.isEmpty();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, accepted) << c.name.toStdString();
        if (c.message.isEmpty())
        {
            EXPECT_TRUE(msgs.calls.empty()) << c.name.toStdString();
            continue;
        }
        ASSERT_EQ(msgs.calls.size(), 1u) << c.name.toStdString();
        EXPECT_EQ(msgs.calls[0].title, "New Folder");
        EXPECT_EQ(msgs.calls[0].text, c.message);
    }
}
} // namespace
