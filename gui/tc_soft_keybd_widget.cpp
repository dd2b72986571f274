/*
 * Builds a keyboard from a constant table and edits a text field with it. Each table entry becomes
 * a button that sends its shifted or plain code to slot_key_press, which changes the text or
 * toggles shift. A toggle travels back through sig_shift to the buttons, which keep their own copy
 * of the state and swap their labels. The widget's flag and the buttons' copies agree because both
 * start false and change only together through that signal.
 */
#include "gui/tc_soft_keybd_widget.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QRegExp>
#include <QRegExpValidator>
#include <QVBoxLayout>

// The doubled backslashes reach the pattern as single ones and make the square brackets literal
// characters of the set.
const char* const soft_keybd_validator = "[ a-zA-Z0-9-=\\[\\]#_!@#$%^&~()+{},;]*";

// A key one row high and two columns wide whose codes are the first characters of its labels: K(1,
// 1, "Q", "q") becomes {1, 1, 1, 2, 'Q', 'q', "Q", "q"}. It cannot serve a key whose label differs
// from its code.
#define K(row, col, shifted, plain)                                                                          \
    {                                                                                                        \
        row, 1, col, 2, shifted[0], plain[0], shifted, plain                                                 \
    }

// The character rows start at columns 0, 1, 2 and 3, half a key further each time. The bottom row
// fills the width with 3 + 18 + 3 = 24 columns. Shift, bksp, clear and space carry the same code
// in both states, so they work whether shift is on or off. The constructor's loop relies on the
// null label of the last entry to stop.
const tsSoftKeyDef g_soft_keybd_layout[] = {
    K(0, 0, "!", "1"),
    K(0, 2, "@", "2"),
    K(0, 4, "#", "3"),
    K(0, 6, "$", "4"),
    K(0, 8, "%", "5"),
    K(0, 10, "^", "6"),
    // The label doubles the ampersand so that the button shows one.
    {0, 1, 12, 2, '&', '7', "&&", "7"},
    K(0, 14, "~", "8"),
    K(0, 16, "(", "9"),
    K(0, 18, ")", "0"),
    K(0, 20, "_", "-"),
    K(0, 22, "+", "="),

    K(1, 1, "Q", "q"),
    K(1, 3, "W", "w"),
    K(1, 5, "E", "e"),
    K(1, 7, "R", "r"),
    K(1, 9, "T", "t"),
    K(1, 11, "Y", "y"),
    K(1, 13, "U", "u"),
    K(1, 15, "I", "i"),
    K(1, 17, "O", "o"),
    K(1, 19, "P", "p"),
    K(1, 21, "{", "["),

    K(2, 2, "A", "a"),
    K(2, 4, "S", "s"),
    K(2, 6, "D", "d"),
    K(2, 8, "F", "f"),
    K(2, 10, "G", "g"),
    K(2, 12, "H", "h"),
    K(2, 14, "J", "j"),
    K(2, 16, "K", "k"),
    K(2, 18, "L", "l"),
    K(2, 20, "}", "]"),

    K(3, 3, "Z", "z"),
    K(3, 5, "X", "x"),
    K(3, 7, "C", "c"),
    K(3, 9, "V", "v"),
    K(3, 11, "B", "b"),
    K(3, 13, "N", "n"),
    K(3, 15, "M", "m"),
    K(3, 17, ",", "#"),
    K(3, 19, ";", "_"),
    {3, 1, 21, 3, SOFT_KEY_BKSP, SOFT_KEY_BKSP, "bksp", "bksp"},
    {3, 1, 0, 3, SOFT_KEY_CLEAR, SOFT_KEY_CLEAR, "clear", "clear"},

    {4, 1, 0, 3, SOFT_KEY_SHIFT, SOFT_KEY_SHIFT, "shift", "shift"},
    {4, 1, 3, 18, ' ', ' ', "s p a c e", "s p a c e"},
    {4, 1, 21, 3, SOFT_KEY_SHIFT, SOFT_KEY_SHIFT, "shift", "shift"},

    {0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

#undef K

// The keyboard is both the parent, which deletes the button, and the source of the shift signal.
tcSoftKeybdBtn::tcSoftKeybdBtn(tcSoftKeybdWidget* keyboard, const char* shifted_label_,
                               const char* plain_label_, char shifted_code_, char plain_code_)
    : QPushButton(keyboard), shifted_code(shifted_code_), plain_code(plain_code_),
      shifted_label(QString::fromLatin1(shifted_label_)), plain_label(QString::fromLatin1(plain_label_))
{
    // Style-sheet selectors of a skin's application style.
    if (shifted_code == SOFT_KEY_SHIFT || shifted_code == SOFT_KEY_BKSP || shifted_code == SOFT_KEY_CLEAR)
        setProperty("class", "PsetCtlKey PsetSpaceKey PsetKey QPushButton");
    else if (shifted_code == ' ')
        setProperty("class", "PsetSpaceKey PsetKey QPushButton");
    else
        setProperty("class", "PsetKey QPushButton");
    // The plain label matches the initial shift value of false.
    setText(plain_label);
    connect(this, &QPushButton::clicked, this, &tcSoftKeybdBtn::slot_on_click);
    connect(keyboard, &tcSoftKeybdWidget::sig_shift, this, &tcSoftKeybdBtn::slot_shift);
}

// The code is chosen at the moment of the click, from this button's own copy of the shift state.
void tcSoftKeybdBtn::slot_on_click()
{
    emit sig_key_press(shift ? shifted_code : plain_code);
}

void tcSoftKeybdBtn::slot_shift(bool on)
{
    shift = on;
    setText(on ? shifted_label : plain_label);
}

tcSoftKeybdWidget::tcSoftKeybdWidget(QWidget* parent, int max_length)
    : QWidget(parent), layout(g_soft_keybd_layout)
{
    setProperty("class", "PsetKeybd QWidget");
    validator = new QRegExpValidator(QRegExp(soft_keybd_validator, Qt::CaseSensitive, QRegExp::RegExp), this);
    text_field = new QLineEdit(this);
    text_field->setObjectName("text_field");
    text_field->setProperty("class", "PsetKeyEdit QLineEdit");
    // With 0 or less the field keeps Qt's own default limit.
    if (max_length > 0) text_field->setMaxLength(max_length);
    text_field->setValidator(validator);

    QGridLayout* grid = new QGridLayout();
    grid->setSpacing(2);
    grid->setContentsMargins(0, 0, 0, 0);
    for (const tsSoftKeyDef* k = layout; k->shifted_label; k++)
    {
        tcSoftKeybdBtn* b =
            new tcSoftKeybdBtn(this, k->shifted_label, k->plain_label, k->shifted_code, k->plain_code);
        // The grid takes row, column, row span, column span, while the table stores each span
        // right after its position.
        grid->addWidget(b, k->row, k->column, k->row_span, k->column_span);
        connect(b, &tcSoftKeybdBtn::sig_key_press, this, &tcSoftKeybdWidget::slot_key_press);
    }
    // The column layout belongs to the widget and takes over the grid, so neither needs deleting.
    QVBoxLayout* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(text_field);
    col->addLayout(grid);
}

QString tcSoftKeybdWidget::text() const
{
    return text_field->text();
}

void tcSoftKeybdWidget::slot_key_press(char code)
{
    QString t = text_field->text();
    switch (code)
    {
    // Returns before the signal at the end, since no text changed; sig_shift tells the buttons
    // instead.
    case SOFT_KEY_SHIFT:
        shift = !shift;
        emit sig_shift(shift);
        return;
    case SOFT_KEY_BKSP:
        // On an empty field there is nothing to chop, but the key press is still signalled below.
        if (!t.isEmpty())
        {
            t.chop(1);
            text_field->setText(t);
        }
        break;
    case SOFT_KEY_CLEAR:
        text_field->clear();
        break;
    default:
        // Appended at the end wherever the cursor is; a full field stays as it was.
        if (text_field->maxLength() > t.size())
        {
            // The cast to uchar keeps a code above 127 from turning negative where char is signed.
            // With "ab" in the field, 'c' gives "abc".
            t.append(QChar(uchar(code)));
            text_field->setText(t);
        }
        break;
    }
    // Reached even when the text stayed the same, as with a full field, so a receiver must not
    // take it as proof of a change.
    emit sig_key_press(code);
}
