// The "Choose Skin" dialog: picks a skin folder or a skin package from the skins folder, and,
// when the options allow it, packs a folder into a package or unpacks a package into a folder.
#pragma once

#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QString>

class QIcon;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class tcSkinDlg : public QDialog
{
    Q_OBJECT

public:
    // Option bits.
    enum
    {
        OPT_PACKAGES = 1, // packages may be listed; the dialog opens on them
        OPT_FOLDERS = 2,  // folders may be listed
        OPT_PACK = 4,     // "Pack" while folders are listed
        OPT_UNPACK = 8,   // "Un-Pack" while packages are listed
    };
    // The list entry's real file or folder name, kept beside its shown text.
    enum
    {
        FILE_NAME_ROLE = Qt::UserRole,
    };

    // Results, read after exec() returned Accepted: the file name of the chosen package (as it
    // is on disk) or the name of the chosen folder.
    QString chosen_name;
    bool is_package = false;

    QDir skins_folder;
    int options;
    bool allow_pack, allow_unpack, allow_folders, allow_packages;
    bool list_mode; // false folders, true packages
    const QIcon* package_icon;
    const QIcon* folder_icon;
    QPushButton* ok_button;
    QPushButton* cancel_button;
    QPushButton* folders_button;
    QPushButton* files_button;
    QPushButton* unpack_button;
    QPushButton* pack_button;
    QListWidget* list;

    // The icons stay the caller's; a null icon gives entries without one.
    tcSkinDlg(QWidget* parent, int options, const QDir* skins_folder, const QIcon* package_icon,
              const QIcon* folder_icon);
    ~tcSkinDlg() override;

public slots:
    void slot_folder_click();
    void slot_file_click();
    void slot_pack_click();
    void slot_unpack_click();
    void accept() override;

private:
    void fill_list();
    // A Yes/No question, No the default: true for Yes.
    bool confirm(const QString& title, const QString& text);
    QMessageBox::StandardButton message(QMessageBox::Icon icon, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton default_button = QMessageBox::NoButton);
};
