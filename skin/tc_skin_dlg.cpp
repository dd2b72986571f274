/*
 * Lists the skins folder in one of two modes, packages or folders, and hands the chosen entry back
 * through chosen_name and is_package. list_mode decides what fill_list shows, which buttons are
 * visible and which of pack and unpack may run. An entry's shown text can differ from its name on
 * disk, so the real name travels with the item under FILE_NAME_ROLE. Packing and unpacking ask
 * first, then leave the work to tcSkinPkg and report its result.
 */
#include "skin/tc_skin_dlg.h"

#include "skin/tc_skin_pkg.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The folder is copied, and a null one means the current directory. The icons are kept as
// pointers, so they have to outlive the dialog's use of them.
tcSkinDlg::tcSkinDlg(QWidget* parent, int opts, const QDir* folder, const QIcon* pkg_icon,
                     const QIcon* dir_icon)
    : QDialog(parent), skins_folder(folder ? *folder : QDir()), options(opts), package_icon(pkg_icon),
      folder_icon(dir_icon)
{
    // With neither kind allowed there would be nothing to list, so packages are switched on:
    // options of 8 become 9, packages with "Un-Pack".
    if (!(options & (OPT_PACKAGES | OPT_FOLDERS))) options |= OPT_PACKAGES;
    allow_pack = options & OPT_PACK;
    allow_unpack = options & OPT_UNPACK;
    allow_folders = options & OPT_FOLDERS;
    allow_packages = options & OPT_PACKAGES;
    // Opens on folders when packages are not allowed.
    list_mode = allow_packages;

    setWindowTitle("Choose Skin");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(258, 217);

    // Widgets and layouts end up owned by the dialog through Qt's parent links, so the destructor
    // has nothing to delete.
    QHBoxLayout* row = new QHBoxLayout(this);
    row->setSpacing(6);
    row->setContentsMargins(9, 9, 9, 9);
    list = new QListWidget(this);
    row->addWidget(list);
    QVBoxLayout* column = new QVBoxLayout();
    column->setSpacing(6);
    column->setContentsMargins(0, 0, 0, 0);
    ok_button = new QPushButton("Ok", this);
    cancel_button = new QPushButton("Cancel", this);
    folders_button = new QPushButton("Show Folders", this);
    files_button = new QPushButton("Show Files", this);
    unpack_button = new QPushButton("Un-Pack", this);
    pack_button = new QPushButton("Pack", this);
    QPushButton* order[] = {ok_button,    cancel_button, folders_button,
                            files_button, unpack_button, pack_button};
    for (QPushButton* b : order)
        column->addWidget(b);
    // Takes up the spare height, so the visible buttons stay together at the top when others are
    // hidden.
    column->addStretch();
    row->addLayout(column);
    for (int i = 0; i + 1 < 6; i++)
        setTabOrder(order[i], order[i + 1]);

    connect(ok_button, &QPushButton::clicked, this, &tcSkinDlg::accept);
    // A double click is the same as selecting an entry and pressing "Ok"; the slot drops the item
    // argument and reads the list's current item.
    connect(list, &QListWidget::itemDoubleClicked, this, &tcSkinDlg::accept);
    connect(cancel_button, &QPushButton::clicked, this, &tcSkinDlg::reject);
    connect(folders_button, &QPushButton::clicked, this, &tcSkinDlg::slot_folder_click);
    connect(files_button, &QPushButton::clicked, this, &tcSkinDlg::slot_file_click);
    connect(pack_button, &QPushButton::clicked, this, &tcSkinDlg::slot_pack_click);
    connect(unpack_button, &QPushButton::clicked, this, &tcSkinDlg::slot_unpack_click);

    // Comes last, as it uses the list and four of the buttons.
    fill_list();
}

tcSkinDlg::~tcSkinDlg() = default;

void tcSkinDlg::fill_list()
{
    files_button->setVisible(!list_mode && allow_packages);
    pack_button->setVisible(!list_mode && allow_pack);
    folders_button->setVisible(list_mode && allow_folders);
    unpack_button->setVisible(list_mode && allow_unpack);

    // Deletes the old items too, so no item pointer may be kept across a refill.
    list->clear();
    // Sorted by name, so the list reads the same on every system.
    if (list_mode)
    {
        for (const QFileInfo& f :
             skins_folder.entryInfoList(QStringList("*.skin"), QDir::Files, QDir::Name | QDir::IgnoreCase))
        {
            QString text = f.fileName();
            // Takes out the extension wherever it occurs and in any case: "Foo.SKIN" shows as
            // "Foo", and "a.skin.skin" as "a".
            text.remove(".skin", Qt::CaseInsensitive);
            // The text names the folder "Un-Pack" writes into: never the skins folder itself
            // or its parent (only hidden files, which are not listed, could give those).
            if (text.isEmpty() || text == "." || text == "..") text = f.fileName();
            QListWidgetItem* item = new QListWidgetItem(text, list);
            item->setData(FILE_NAME_ROLE, f.fileName());
            if (package_icon) item->setIcon(*package_icon);
        }
    }
    else
    {
        for (const QFileInfo& f :
             skins_folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        {
            QListWidgetItem* item = new QListWidgetItem(f.fileName(), list);
            item->setData(FILE_NAME_ROLE, f.fileName());
            if (folder_icon) item->setIcon(*folder_icon);
        }
    }
}

void tcSkinDlg::slot_folder_click()
{
    list_mode = false;
    fill_list();
}

void tcSkinDlg::slot_file_click()
{
    list_mode = true;
    fill_list();
}

void tcSkinDlg::accept()
{
    QListWidgetItem* item = list->currentItem();
    // Without a selection the dialog stays open and the results are left untouched.
    if (!item) return;
    // The real name: "Foo.SKIN" or "a.skin.skin" load as the files they are.
    chosen_name = item->data(FILE_NAME_ROLE).toString();
    // Tells the caller whether chosen_name is a package file or a folder.
    is_package = list_mode;
    QDialog::accept();
}

void tcSkinDlg::slot_pack_click()
{
    QListWidgetItem* item = list->currentItem();
    // Packing starts from a folder, so it needs the folder list and a selected entry.
    if (list_mode || !item) return;
    const QString name = item->data(FILE_NAME_ROLE).toString();
    if (!confirm("Pack Skin", "Are you sure\nYou will overwrite your existing \"" + name + ".skin\" file."))
        return;
    // The package is written beside the folder: "Foo" gives "Foo.skin" in the skins folder. The
    // list on screen does not change; "Show Files" reads the folder again.
    const int result =
        tcSkinPkg::pack(QFileInfo(skins_folder.filePath(name + ".skin")), QDir(skins_folder.filePath(name)));
    message(QMessageBox::Information, result == 0 ? "Okay" : "Error", QString(), QMessageBox::Ok);
}

void tcSkinDlg::slot_unpack_click()
{
    QListWidgetItem* item = list->currentItem();
    if (!list_mode || !item) return;
    // The shown text names the target folder and the stored name the source file, so "Foo.SKIN" is
    // unpacked into "Foo".
    const QString name = item->text();
    const QString file = item->data(FILE_NAME_ROLE).toString();
    if (!confirm("UnPack Skin", "Are you sure\nYou will overwrite your existing \"" + name + "\" folder."))
        return;
    // unpack refuses a target that does not exist, so the folder is made first. If that fails,
    // unpack reports it through pkg.error.
    skins_folder.mkpath(name);
    tcSkinPkg pkg;
    if (pkg.unpack(QFileInfo(skins_folder.filePath(file)), QDir(skins_folder.filePath(name))) == 0)
        message(QMessageBox::Information, "Okay", name, QMessageBox::Ok);
    else
        message(QMessageBox::Critical, "ERROR", pkg.error, QMessageBox::Ok);
}

bool tcSkinDlg::confirm(const QString& title, const QString& text)
{
    // Escape counts as No, because Qt takes the single No button as the box's escape button.
    return message(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

QMessageBox::StandardButton tcSkinDlg::message(QMessageBox::Icon icon, const QString& title,
                                               const QString& text, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton default_button)
{
    QMessageBox box(icon, title, text, buttons, this);
    // Names come from files: never read them as rich text.
    box.setTextFormat(Qt::PlainText);
    // NoButton leaves the choice of the default button to Qt.
    if (default_button != QMessageBox::NoButton) box.setDefaultButton(default_button);
    // exec blocks until the box is answered, so the box can live on the stack.
    return QMessageBox::StandardButton(box.exec());
}
