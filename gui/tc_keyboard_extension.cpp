/*
 * Lays twelve keys out from a table and turns their clicks into key codes. Each button's object
 * name matches an on_..._clicked slot, which emits sig_keypress; the embedding dialog then hands
 * the code to post_key together with its own field. The keypad itself thus never needs to know
 * which field it types into.
 */
#include "gui/tc_keyboard_extension.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpacerItem>

tcKeyboardExtension::tcKeyboardExtension(QWidget* parent) : QWidget(parent)
{
    setObjectName("tcKeyboardExtension");
    resize(308, 163);
    QGridLayout* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    // Ties a button member to its name, label and grid cell. A name that matches no slot gives a
    // key that does nothing.
    struct Key
    {
        QPushButton** button;
        const char* name;
        const char* label;
        int row, column;
    } keys[] = {
        {&pushButton_1, "pushButton_1", "1", 0, 0}, {&pushButton_2, "pushButton_2", "2", 0, 1},
        {&pushButton_3, "pushButton_3", "3", 0, 2}, {&pushButton_4, "pushButton_4", "4", 1, 0},
        {&pushButton_5, "pushButton_5", "5", 1, 1}, {&pushButton_6, "pushButton_6", "6", 1, 2},
        {&pushButton_7, "pushButton_7", "7", 2, 0}, {&pushButton_8, "pushButton_8", "8", 2, 1},
        {&pushButton_9, "pushButton_9", "9", 2, 2}, {&pushButton_DOT, "pushButton_DOT", ".", 3, 0},
        {&pushButton_0, "pushButton_0", "0", 3, 1}, {&pushButton_BKSP, "pushButton_BKSP", "BkSpace", 3, 2},
    };
    for (const Key& k : keys)
    {
        QPushButton* b = new QPushButton(k.label, this);
        b->setObjectName(k.name);
        b->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(b, k.row, k.column);
        *k.button = b;
    }
    QFont dot("MS Shell Dlg", 8);
    dot.setBold(true);
    pushButton_DOT->setFont(dot);
    // Spacers under the keys keep them together at the top.
    for (int c = 0; c < 3; c++)
        grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, c);
    // Needs the named buttons to exist as children, so it follows the loop.
    QMetaObject::connectSlotsByName(this);
}

void tcKeyboardExtension::set_dot_visible(bool on)
{
    pushButton_DOT->setVisible(on);
}

void tcKeyboardExtension::embed(QBoxLayout* layout)
{
    layout->insertWidget(1, this, 1);
    set_dot_visible(false);
    show();
}

// The text is the low 16 bits of the code: '7' gives "7", while Qt::Key_Backspace (0x01000003)
// gives only a control character and is recognised by its key code. The event queue owns the event
// and deletes it after delivery.
void tcKeyboardExtension::post_key(QWidget* field, int key)
{
    // Posted, not sent: the field sees the key after the click that made it has finished.
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier,
                                                     QString(QChar(ushort(key & 0xFFFF))), false, 1));
}
