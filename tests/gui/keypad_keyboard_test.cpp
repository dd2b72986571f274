// The numeric keypad (in the access-code dialog that embeds it), the on-screen keyboard, its
// dialog, and the placement of a dialog over its parent.
#include "cmn/util/qt/tc_center_over_parent.h"
#include "gui/tc_gui_lock_check_dlg.h"
#include "gui/tc_keyboard_extension.h"
#include "gui/tc_password_keybd_dlg.h"
#include "gui/tc_soft_keybd_widget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Clicks a key the way a finger does: a real mouse press and release on the button.
void press(QPushButton* b)
{
    // Unlike click(), this goes through Qt's mouse handling, where a button's focus policy takes
    // effect. The focus checks below would prove nothing otherwise.
    QTest::mouseClick(b, Qt::LeftButton);
}

// nth counts from 0 among the keys with that label, and is lowered only on a match because &&
// stops earlier; nth 1 with "shift" gives the second shift key. The plain label does not change
// with the shift state, so a key can be found in either. Returns null when there are too few
// matches.
tcSoftKeybdBtn* key_with_plain_label(tcSoftKeybdWidget& kb, const QString& plain, int nth = 0)
{
    for (tcSoftKeybdBtn* b : kb.findChildren<tcSoftKeybdBtn*>())
        if (b->plain_label == plain && nth-- == 0) return b;
    return nullptr;
}

} // namespace

TEST(Keypad, EachKeySendsItsCodeAndNeverTakesTheFocus)
{
    tcKeyboardExtension pad(nullptr);
    std::vector<int> sent;
    // The connection is direct, so each code is in the list as soon as the click returns and no
    // events need to be processed.
    QObject::connect(&pad, &tcKeyboardExtension::sig_keypress, [&](int k) { sent.push_back(k); });
    const struct
    {
        QPushButton* button;
        const char* label;
        // Digits and the dot send their character codes. BkSpace sends Qt::Key_Backspace, a value
        // far outside the characters, so the receiver can tell it from text.
        int code;
    } keys[] = {
        {pad.pushButton_0, "0", '0'},   {pad.pushButton_1, "1", '1'},
        {pad.pushButton_2, "2", '2'},   {pad.pushButton_3, "3", '3'},
        {pad.pushButton_4, "4", '4'},   {pad.pushButton_5, "5", '5'},
        {pad.pushButton_6, "6", '6'},   {pad.pushButton_7, "7", '7'},
        {pad.pushButton_8, "8", '8'},   {pad.pushButton_9, "9", '9'},
        {pad.pushButton_DOT, ".", '.'}, {pad.pushButton_BKSP, "BkSpace", 0x01000003},
    };
    pad.show();
    for (const auto& k : keys)
    {
        SCOPED_TRACE(k.label);
        sent.clear();
        EXPECT_EQ(k.button->text(), QString(k.label));
        EXPECT_EQ(k.button->focusPolicy(), Qt::NoFocus);
        press(k.button);
        // The list is emptied before each key, so this demands exactly one signal per click.
        EXPECT_EQ(sent, std::vector<int>{k.code});
    }
}

TEST(Keypad, EntersIntoTheCodeFieldAtItsCursor)
{
    QWidget window;
    window.setGeometry(100, 100, 600, 400);
    window.show();
    struct Case
    {
        // Keys act at the cursor, not at the end: BkSpace in "1234" with the cursor at 2 removes
        // the 2 and leaves "134" with the cursor at 1. At position 0 it removes nothing. A 9 keyed
        // at 1 gives "19234" and moves the cursor to 2.
        const char* before;
        int cursor;
        const char* keys; // 'B' is BkSpace
        const char* after;
        int cursor_after;
    } cases[] = {
        {"", 0, "1234", "1234", 4},  {"", 0, "B", "", 0},          {"1234", 2, "B", "134", 1},
        {"1234", 0, "B", "1234", 0}, {"1234", 1, "9", "19234", 2}, {"12", 2, "BB0", "0", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before + std::string(" + ") + c.keys);
        tcGuiLockCheckDlg dlg(&window);
        dlg.show();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // dialog is activated here and waited for below before any key is pressed.
        QApplication::setActiveWindow(&dlg);
        dlg.lineEdit->setText(c.before);
        // Has to follow setText, which puts the cursor at the end.
        dlg.lineEdit->setCursorPosition(c.cursor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        for (const char* k = c.keys; *k; k++)
            press(*k == 'B' ? dlg.keypad.pushButton_BKSP
                            : dlg.keypad.findChild<QPushButton*>(QString("pushButton_%1").arg(*k)));
        // The keypad posts its keys to the field, so they arrive only when events are processed.
        QApplication::processEvents();
        EXPECT_EQ(dlg.lineEdit->text(), QString(c.after));
        EXPECT_EQ(dlg.lineEdit->cursorPosition(), c.cursor_after);
        // The field has the focus from the start, and the keys leave it there.
        EXPECT_EQ(QApplication::focusWidget(), dlg.lineEdit);
        // Bullets, whether typed or keyed in.
        EXPECT_EQ(dlg.lineEdit->displayText().size(), dlg.lineEdit->text().size());
        // An empty field displays an empty text, which would equal its content, so the check for
        // hidden characters needs at least one.
        if (!dlg.lineEdit->text().isEmpty())
        {
            EXPECT_NE(dlg.lineEdit->displayText(), dlg.lineEdit->text());
        }
        dlg.reject();
    }
}

TEST(AccessCheckDialog, ReturnsTheTextOnlyWhenAccepted)
{
    QWidget window;
    window.setGeometry(50, 60, 700, 500);
    {
        tcGuiLockCheckDlg dlg(&window);
        EXPECT_EQ(dlg.windowTitle(), QString("Restricted Access Code Required"));
        EXPECT_FALSE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
        EXPECT_TRUE(dlg.keypad.pushButton_DOT->isHidden());
        EXPECT_FALSE(dlg.keypad.pushButton_0->isHidden());
        // Equal minimum and maximum sizes fix the dialog at 280 x 205, and the position worked out
        // below rests on that.
        EXPECT_EQ(dlg.minimumSize(), QSize(280, 205));
        EXPECT_EQ(dlg.maximumSize(), QSize(280, 205));
        // Right under the code row.
        EXPECT_EQ(dlg.vboxLayout->indexOf(&dlg.keypad), 1);
        // The dialog is centred over the window when constructed: x is 50 + 350 - 140 = 260 and y
        // is 60 + 250 - 102 = 208, half of 205 being cut to 102.
        EXPECT_EQ(dlg.geometry().topLeft(), QPoint(50 + 350 - 140, 60 + 250 - 102));
        dlg.lineEdit->setText("12x4");
        dlg.okButton->click();
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(dlg.code, QString("12x4")); // the dialog never judges the text
    }
    {
        tcGuiLockCheckDlg dlg(&window);
        dlg.lineEdit->setText("1234");
        dlg.cancelButton->click();
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
        // The field held "1234" when Cancel was clicked, but code is filled only on acceptance.
        EXPECT_TRUE(dlg.code.isEmpty());
    }
}

TEST(SoftKeyboard, LayoutFillsItsGridOnceAndTypesOnlyWhatPasswordsAdmit)
{
    int keys = 0;
    QSet<int> cells;
    QRegExpValidator v(QRegExp(soft_keybd_validator, Qt::CaseSensitive, QRegExp::RegExp));
    // The table ends with an entry whose shifted_label is null; without it the loop would run past
    // the end.
    for (const tsSoftKeyDef* k = g_soft_keybd_layout; k->shifted_label; k++, keys++)
    {
        SCOPED_TRACE(k->plain_label);
        EXPECT_EQ(k->row_span, 1);
        EXPECT_GE(k->row, 0);
        EXPECT_LT(k->row, 5);
        EXPECT_GE(k->column, 0);
        EXPECT_LE(k->column + k->column_span, 24);
        // A cell is numbered row * 100 + column, so row 2, column 7 is 207. Columns stay below 24,
        // so two rows cannot share a number. All cells of a key are tested before they are added,
        // as otherwise a key would overlap itself.
        for (int c = k->column; c < k->column + k->column_span; c++)
            EXPECT_FALSE(cells.contains(k->row * 100 + c)) << "overlap at " << k->row << "," << c;
        for (int c = k->column; c < k->column + k->column_span; c++)
            cells.insert(k->row * 100 + c);
        for (char code : {k->shifted_code, k->plain_code})
        {
            // Codes 0 to 2 are not put to the validator. The lower bound is needed because char
            // may be signed: a code above 127 would be negative there, and must be checked, not
            // skipped.
            if (code >= 0 && code <= 2) continue;
            QString s{QChar(uchar(code))};
            int pos = 0;
            EXPECT_EQ(v.validate(s, pos), QValidator::Acceptable) << code;
        }
    }
    // The count catches a table that ends too early, which the checks in the loop would pass.
    EXPECT_EQ(keys, 47);

    // The pattern admits exactly the blank, letters, digits and these symbols.
    const QString symbols = "-=[]#_!@$%^&~()+{},;";
    for (int c = 1; c < 256; c++)
    {
        const QChar ch{ushort(c)};
        // isLetterOrNumber() also accepts letters beyond ASCII, such as code 233, so the limit of
        // 128 keeps these out of the expected set.
        const bool want = ch == ' ' || (c < 128 && ch.isLetterOrNumber()) || symbols.contains(ch);
        QString s(ch);
        int pos = 0;
        EXPECT_EQ(v.validate(s, pos) == QValidator::Acceptable, want) << "code " << c;
    }
}

TEST(SoftKeyboard, TypesAppendsAndShifts)
{
    struct Case
    {
        const char* before;
        // Keys are named by their plain label even while shifted, so "shift", "7" types "&". Shift
        // stays on until pressed again, as "QW!" shows, and clear empties the text but leaves the
        // shift on.
        std::vector<const char*> keys; // plain labels; "shift2" is the right-hand shift key
        const char* after;
        bool shifted;
    } cases[] = {
        {"", {"q", "w"}, "qw", false},
        {"", {"shift", "q", "w", "1"}, "QW!", true},
        {"", {"shift", "q", "shift", "q"}, "Qq", false},
        {"", {"shift", "shift2", "q"}, "q", false}, // both shift keys act on one state
        {"", {"shift", "7"}, "&", true},
        {"", {"#", "_", "shift", "#", "_"}, "#_,;", true},
        {"", {"s p a c e", "bksp", "bksp"}, "", false},
        {"ab", {"bksp"}, "a", false},
        {"abc", {"clear"}, "", false},
        {"abc", {"shift", "clear", "z"}, "Z", true},
    };
    for (const Case& c : cases)
    {
        std::string trace = c.before + std::string(":");
        for (const char* k : c.keys)
            trace += std::string(" ") + k;
        SCOPED_TRACE(trace);
        tcSoftKeybdWidget kb(nullptr, 40);
        kb.text_field->setText(c.before);
        kb.text_field->setCursorPosition(0); // the cursor plays no part
        for (const char* k : c.keys)
        {
            const bool second = std::string(k) == "shift2";
            // Both shift keys carry the label "shift", so the right-hand one is asked for as the
            // second match.
            tcSoftKeybdBtn* b = key_with_plain_label(kb, second ? "shift" : k, second ? 1 : 0);
            ASSERT_NE(b, nullptr) << k;
            b->click();
        }
        EXPECT_EQ(kb.text(), QString(c.after));
        EXPECT_EQ(kb.shift, c.shifted);
        // Every key must be relabelled, the ones not pressed and the shift keys included.
        for (tcSoftKeybdBtn* b : kb.findChildren<tcSoftKeybdBtn*>())
            EXPECT_EQ(b->text(), c.shifted ? b->shifted_label : b->plain_label)
                << b->plain_label.toStdString();
    }
}

TEST(SoftKeyboard, StopsAtItsLengthAndShowsOneAmpersand)
{
    tcSoftKeybdWidget kb(nullptr, 40);
    tcSoftKeybdBtn* a = key_with_plain_label(kb, "a");
    // One click more than the field holds: the 41st must be ignored.
    for (int i = 0; i < 41; i++)
        a->click();
    EXPECT_EQ(kb.text(), QString(40, 'a'));
    // Makes room for the ampersand, which must take one place: 39 letters and "&" fill the 40
    // again.
    key_with_plain_label(kb, "bksp")->click();
    key_with_plain_label(kb, "shift")->click();
    key_with_plain_label(kb, "7")->click();
    EXPECT_EQ(kb.text(), QString(39, 'a') + "&");
    // The doubled ampersand shows one and makes no mnemonic.
    EXPECT_EQ(key_with_plain_label(kb, "7")->text(), QString("&&"));
}

TEST(SoftKeyboardDialog, ResultOnlyWhenAccepted)
{
    QWidget window;
    window.setGeometry(0, 0, 900, 700);
    // A new dialog for each outcome, with the same two keys typed in both, so only the closing
    // button can make the difference in result_text.
    for (bool ok : {true, false})
    {
        tcPasswordKeybdDlg dlg(&window, "Login Password");
        EXPECT_EQ(dlg.windowTitle(), QString("Login Password"));
        EXPECT_TRUE(dlg.keyboard->text().isEmpty());
        EXPECT_FALSE(dlg.keyboard->shift);
        key_with_plain_label(*dlg.keyboard, "k")->click();
        key_with_plain_label(*dlg.keyboard, "9")->click();
        (ok ? dlg.ok_button : dlg.cancel_button)->click();
        EXPECT_EQ(dlg.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        EXPECT_EQ(dlg.result_text, ok ? QString("k9") : QString());
    }
}

TEST(CenterOverParent, CentresWithoutClampingToTheScreen)
{
    struct Case
    {
        // The position is the parent's corner plus half its size minus half the dialog's size. For
        // the first row x is 100 + 200 - 50 = 250 and y is 50 + 150 - 25 = 175. Each half is
        // truncated by itself: in the last row 3 / 2 gives 1, so x is 1 - 250 = -249. Negative
        // positions are kept as they are.
        QRect parent;
        QSize size;
        QPoint top_left;
    } cases[] = {
        {{100, 50, 400, 300}, {100, 50}, {250, 175}},
        {{100, 50, 400, 300}, {101, 51}, {250, 175}}, // odd sizes: halves truncated
        {{-300, -200, 100, 100}, {301, 201}, {-400, -250}},
        {{0, 0, 3, 3}, {500, 400}, {-249, -199}},
    };
    for (const Case& c : cases)
    {
        QWidget parent;
        parent.setGeometry(c.parent);
        QDialog dlg(&parent);
        // The size must be set before centring, since the position is computed from it. The check
        // below also makes sure that centring leaves the size alone.
        dlg.resize(c.size);
        center_over_parent(&dlg);
        EXPECT_EQ(dlg.geometry(), QRect(c.top_left, c.size));
    }
}
