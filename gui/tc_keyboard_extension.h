// The numeric keypad that the access-code dialogs embed under their code field, so that a code
// can be entered on a touch screen. The keys never take the keyboard focus: the field being
// edited keeps it, with its cursor.
#pragma once

#include <QWidget>

class QBoxLayout;
class QPushButton;

class tcKeyboardExtension : public QWidget
{
    Q_OBJECT

public:
    QPushButton* pushButton_0 = nullptr;
    QPushButton* pushButton_1 = nullptr;
    QPushButton* pushButton_2 = nullptr;
    QPushButton* pushButton_3 = nullptr;
    QPushButton* pushButton_4 = nullptr;
    QPushButton* pushButton_5 = nullptr;
    QPushButton* pushButton_6 = nullptr;
    QPushButton* pushButton_7 = nullptr;
    QPushButton* pushButton_8 = nullptr;
    QPushButton* pushButton_9 = nullptr;
    QPushButton* pushButton_DOT = nullptr;
    QPushButton* pushButton_BKSP = nullptr;

    explicit tcKeyboardExtension(QWidget* parent);

    void set_dot_visible(bool on);

    // What a dialog does with its keypad: inserted into layout at index 1 (under the code row)
    // with stretch 1, the "." key hidden, shown.
    void embed(QBoxLayout* layout);
    // Posts key (a key code of sig_keypress) to field as a typed key press, so the field's mask,
    // echo mode and cursor apply.
    static void post_key(QWidget* field, int key);

signals:
    void sig_keypress(int key);

public slots:
    void on_pushButton_0_clicked() { emit sig_keypress('0'); }
    void on_pushButton_1_clicked() { emit sig_keypress('1'); }
    void on_pushButton_2_clicked() { emit sig_keypress('2'); }
    void on_pushButton_3_clicked() { emit sig_keypress('3'); }
    void on_pushButton_4_clicked() { emit sig_keypress('4'); }
    void on_pushButton_5_clicked() { emit sig_keypress('5'); }
    void on_pushButton_6_clicked() { emit sig_keypress('6'); }
    void on_pushButton_7_clicked() { emit sig_keypress('7'); }
    void on_pushButton_8_clicked() { emit sig_keypress('8'); }
    void on_pushButton_9_clicked() { emit sig_keypress('9'); }
    void on_pushButton_DOT_clicked() { emit sig_keypress('.'); }
    void on_pushButton_BKSP_clicked() { emit sig_keypress(Qt::Key_Backspace); }
};
