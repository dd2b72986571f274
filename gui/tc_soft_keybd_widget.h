// The on-screen keyboard: a full keyboard of push buttons under its own text field, for
// entering a password without a physical keyboard. Shift is a toggle that stays on until a
// shift key is pressed again. GUI thread only.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

class QLineEdit;
class QRegExpValidator;

// Control codes of the keyboard; every other code is the Latin-1 character itself.
enum
{
    SOFT_KEY_SHIFT = 0,
    SOFT_KEY_BKSP = 1,
    SOFT_KEY_CLEAR = 2,
};

// One key of a layout; a layout is a constant table ended by an entry whose shifted label is null.
struct tsSoftKeyDef
{
    int row;
    int row_span;
    int column;
    int column_span;
    char shifted_code;
    char plain_code;
    const char* shifted_label;
    const char* plain_label;
};

// The characters a password may hold: everything the keyboard types, and nothing else.
extern const char* const soft_keybd_validator;
// The keyboard's layout: 47 keys on 5 rows of 24 columns, then the end entry.
extern const tsSoftKeyDef g_soft_keybd_layout[];

class tcSoftKeybdWidget;

class tcSoftKeybdBtn : public QPushButton
{
    Q_OBJECT

public:
    bool shift = false;
    char shifted_code;
    char plain_code;
    QString shifted_label;
    QString plain_label;

    tcSoftKeybdBtn(tcSoftKeybdWidget* keyboard, const char* shifted_label, const char* plain_label,
                   char shifted_code, char plain_code);

signals:
    void sig_key_press(char code);

public slots:
    void slot_on_click();
    void slot_shift(bool on);
};

class tcSoftKeybdWidget : public QWidget
{
    Q_OBJECT

public:
    const tsSoftKeyDef* layout; // constant, not owned
    bool shift = false;
    QRegExpValidator* validator; // owned (a child)
    QLineEdit* text_field;       // a child

    // max_length above 0 limits the text field.
    tcSoftKeybdWidget(QWidget* parent, int max_length);

    QString text() const;

signals:
    void sig_shift(bool on);
    // After every key but shift.
    void sig_key_press(char code);

public slots:
    void slot_key_press(char code);
};
