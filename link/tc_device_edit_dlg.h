// "Edit Device": asks for a device's name and IPv4 address, for adding and for editing.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRegularExpressionValidator;

class tcDeviceEditDlg : public QDialog
{
    Q_OBJECT

public:
    QLineEdit* nameEdit;
    QLineEdit* ipaddrEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QString* name;
    QString* ip;
    QRegularExpressionValidator* validator;

    // name and ip are read now and written by an accepted dialog.
    tcDeviceEditDlg(QString* name, QString* ip, bool name_fixed, QWidget* parent);

public slots:
    void accept() override;
};
