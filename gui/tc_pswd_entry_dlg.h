// "Login Password": the password with which the program logs in to the processor, handled only
// as its CRC-32. Check mode asks for the password the processor is to check; change mode asks for
// the current password (checked here against the stored CRC) and a new one twice. Each field has a
// button that opens the on-screen keyboard; "Hide Password" is kept in the program ini.
// GUI thread only. The typed text and the CRCs are never logged.
#pragma once

#include "cmn/util/tc_string.h"
#include "cmn/util/tc_types.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRegExpValidator;

class tcPswdEntryDlg : public QDialog
{
    Q_OBJECT

public:
    // Change mode: set by the caller before exec to the stored CRC of the current password.
    // After acceptance: the CRC of the entered (check mode) or new (change mode) password.
    u32 password_crc = 0;
    // Read by the callers after acceptance: store password_crc in the current device record.
    // Always yes: a typed password is kept, so a reconnect never sends the old CRC again.
    bool keep_in_device_rec = true;
    QRegExpValidator* validator = nullptr; // owned, shared by the three fields
    tcString title;                        // "Login Password"; also the on-screen keyboard's title
    bool change_mode;
    bool hide = true; // [OPTIONS] dialog_hide_pswd

    QLabel* pswd_label = nullptr;
    QLineEdit* pswd_edit = nullptr;
    QPushButton* pswd_keybd_button = nullptr;
    QLabel* new_label = nullptr;
    QLineEdit* new_edit = nullptr;
    QPushButton* new_keybd_button = nullptr;
    QLabel* verify_label = nullptr;
    QLineEdit* verify_edit = nullptr;
    QPushButton* verify_keybd_button = nullptr;
    QCheckBox* hide_box = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* cancel_button = nullptr;

    tcPswdEntryDlg(QWidget* parent, bool change_mode);

    // CRC-32 of a password field's text (ASCII through the validator, one byte a character).
    static u32 password_text_crc(const QString& text);

public slots:
    // Checks the fields (change mode) and computes password_crc; stays open with a message box
    // while the current password is wrong or the new ones differ.
    void accept() override;
    void slot_hide_changed(int state);
    void slot_keypad_pswd();
    void slot_keypad_new();
    void slot_keypad_verify();

private:
    void set_echo(bool hidden);
    void keypad_for(QLineEdit* field);
};
