// Asks for the name of a new favourites folder: letters, digits, "#", "_" and inner spaces.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class PresetsNewFolderDlg : public QDialog
{
    Q_OBJECT
public:
    explicit PresetsNewFolderDlg(QWidget* parent);

    // The edit's text at the last OK; the new folder's name after an accepted exec.
    QString folder_name;
    QLabel* folderNameLabel = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;

public slots:
    void accept() override;
};
