// The skin chooser: buttons per option value, the listing with real file names, accept, and the
// questions and answers of "Pack" and "Un-Pack", driven through the real message boxes.
#include "skin/tc_skin_dlg.h"
#include "skin/tc_skin_paths.h"
#include "skin/tc_skin_pkg.h"
#include "skin_pkg_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
// One message box the dialog showed, and how it was answered.
struct tsBox
{
    QMessageBox::Icon icon;
    QString title, text;
    QMessageBox::StandardButtons buttons;
    // NoButton if the box has no default button.
    QMessageBox::StandardButton default_button;
};

// Answers the message boxes that the dialog opens, one answer each, in turn; a box beyond
// the answers is closed at once and counts as a fault.
class tcBoxAnswerer : public QObject
{
public:
    // Taken from the front, one per box. Each must be a button the box really has, since button()
    // returns null for any other.
    QList<QMessageBox::StandardButton> answers;
    // Copies of what each box showed, as the boxes themselves are gone by the time a test looks.
    QList<tsBox> seen;
    bool unexpected = false;

    // The dialog opens its boxes modally, so the code under test does not return until a box is
    // answered. The timer keeps firing in the box's own event loop, and look() answers from there.
    tcBoxAnswerer()
    {
        connect(&poll, &QTimer::timeout, this, [this] { look(); });
        poll.start(5);
    }

private:
    QTimer poll;

    void look()
    {
        // Null when no modal widget is open or when it is not a message box; the next tick then
        // looks again.
        QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        QAbstractButton* def = box->defaultButton();
        seen << tsBox{box->icon(), box->windowTitle(), box->text(), box->standardButtons(),
                      def ? box->standardButton(def) : QMessageBox::NoButton};
        if (answers.isEmpty())
        {
            unexpected = true;
            // Without this the box would wait forever and hang the test run.
            box->reject();
            return;
        }
        box->button(answers.takeFirst())->click();
    }
};

class SkinChooser : public ::testing::Test
{
protected:
    // The skins folder is one level below this one, so a file written outside of it, such as
    // "../../evil.txt" from gp_skins/Evil, still lands in here and shows up in a listing of the
    // tree.
    QTemporaryDir top;
    QDir skins;
    // Stands in for the program's folder: the fake packer is written here, and its results file is
    // read from here.
    QTemporaryDir app;

    void SetUp() override
    {
        skins = QDir(top.filePath("gp_skins"));
        ASSERT_TRUE(QDir().mkpath(skins.path()));
        const QByteArray pkg = package_bytes({{"skin.xml", "<skin/>"}});
        // The names cover an extension in capitals and a doubled one, where the listed text and
        // the real file name differ most.
        for (const char* f : {"Alpha.skin", "Foo.SKIN", "a.skin.skin"})
            ASSERT_TRUE(write_file(skins.filePath(f), pkg));
        // A file that must not appear in the package list.
        ASSERT_TRUE(write_file(skins.filePath("notes.txt"), "not a skin"));
        ASSERT_TRUE(skins.mkdir("gallery"));
        // Has no skin.xml, yet the folder list is expected to show it.
        ASSERT_TRUE(skins.mkdir("Zeta"));
        ASSERT_TRUE(write_file(skins.filePath("gallery/skin.xml"), "<skin/>"));
        skin_set_app_folder(app.path());
    }
    // The setting is global and outlives the fixture, whose temporary folder is deleted after the
    // test.
    void TearDown() override { skin_set_app_folder(QString()); }

    static QStringList texts(const tcSkinDlg& d)
    {
        QStringList t;
        for (int i = 0; i < d.list->count(); i++)
            t << d.list->item(i)->text();
        return t;
    }
    // The buttons shown, in column order.
    static QStringList shown(const tcSkinDlg& d)
    {
        QStringList t;
        // Asks isHidden() and not isVisible(): most tests never show the dialog, and then
        // isVisible() is false for every button.
        for (QPushButton* b :
             {d.ok_button, d.cancel_button, d.folders_button, d.files_button, d.unpack_button, d.pack_button})
            if (!b->isHidden()) t << b->text();
        return t;
    }
    // Makes the entry current, which is what the dialog's buttons act on. Exactly one match is
    // required, so a missing or doubled entry fails here.
    static void select(tcSkinDlg& d, const QString& text)
    {
        QList<QListWidgetItem*> items = d.list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(1, items.size()) << text.toStdString();
        d.list->setCurrentItem(items[0]);
    }
    // Clicks button and answers the boxes it opens, in turn; the boxes seen.
    static QList<tsBox> click_answering(QAbstractButton* button,
                                        const QList<QMessageBox::StandardButton>& answers)
    {
        // Must exist before the click, because click() returns only after all boxes it opened are
        // closed.
        tcBoxAnswerer a;
        a.answers = answers;
        button->click();
        EXPECT_FALSE(a.unexpected) << "more boxes than answers";
        return a.seen;
    }
};

// Sorted without regard to case, and with every ".skin" ending removed: "a.skin.skin" is listed as
// "a". With case-sensitive order "Zeta" would come before "gallery" in the folder list.
const QStringList k_packages = {"a", "Alpha", "Foo"};
const QStringList k_folders = {"gallery", "Zeta"};

// The options are bits: 1 lists packages, 2 lists folders, 4 offers "Pack" and 8 "Un-Pack". So 9
// is packages with "Un-Pack" and 6 folders with "Pack", while 3 has both lists and therefore a
// button to switch. 0 is stored as 1. With 15, only the button that fits the current list is
// shown.
TEST_F(SkinChooser, OptionsChooseListAndButtons)
{
    const struct
    {
        int options;
        int stored;
        QStringList list;
        QStringList buttons;
        QStringList other_list; // after switching lists, when the options allow it
        QStringList other_buttons;
    } cases[] = {
        {0, 1, k_packages, {"Ok", "Cancel"}, {}, {}},
        {1, 1, k_packages, {"Ok", "Cancel"}, {}, {}},
        {2, 2, k_folders, {"Ok", "Cancel"}, {}, {}},
        {9, 9, k_packages, {"Ok", "Cancel", "Un-Pack"}, {}, {}},
        {6, 6, k_folders, {"Ok", "Cancel", "Pack"}, {}, {}},
        {3, 3, k_packages, {"Ok", "Cancel", "Show Folders"}, k_folders, {"Ok", "Cancel", "Show Files"}},
        {15,
         15,
         k_packages,
         {"Ok", "Cancel", "Show Folders", "Un-Pack"},
         k_folders,
         {"Ok", "Cancel", "Show Files", "Pack"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options);
        tcSkinDlg d(nullptr, c.options, &skins, nullptr, nullptr);
        EXPECT_EQ(c.stored, d.options);
        EXPECT_EQ(c.list, texts(d));
        EXPECT_EQ(c.buttons, shown(d));
        // An empty list marks the cases that have a single list and nothing to switch to.
        if (c.other_list.isEmpty()) continue;
        d.folders_button->click();
        EXPECT_EQ(c.other_list, texts(d));
        EXPECT_EQ(c.other_buttons, shown(d));
        d.files_button->click();
        EXPECT_EQ(c.list, texts(d));
        EXPECT_EQ(c.buttons, shown(d));
    }
}

TEST_F(SkinChooser, LayoutAndIcons)
{
    // Two different sizes, so that the size alone tells which icon an entry got.
    QIcon doc(QPixmap(8, 8)), folder(QPixmap(16, 16));
    tcSkinDlg d(nullptr, 3, &skins, &doc, &folder);
    EXPECT_EQ("Choose Skin", d.windowTitle());
    EXPECT_FALSE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(QSize(258, 217), d.size());
    QHBoxLayout* row = qobject_cast<QHBoxLayout*>(d.layout());
    ASSERT_TRUE(row);
    EXPECT_EQ(d.list, row->itemAt(0)->widget());
    EXPECT_FALSE(d.list->item(0)->icon().isNull());
    // value(0) gives an invalid size instead of reading past the end if the icon has none.
    EXPECT_EQ(QSize(8, 8), d.list->item(0)->icon().availableSizes().value(0));
    d.folders_button->click();
    EXPECT_EQ(QSize(16, 16), d.list->item(0)->icon().availableSizes().value(0));
    tcSkinDlg plain(nullptr, 1, &skins, nullptr, nullptr);
    EXPECT_TRUE(plain.list->item(0)->icon().isNull());
}

// The list shows names without their ending, but chosen_name must be the name on disk, including
// the case of "Foo.SKIN", or the file would not be found where names are case-sensitive.
TEST_F(SkinChooser, AcceptGivesTheRealName)
{
    const struct
    {
        int options;
        QString entry;
        QString chosen;
        bool package;
    } cases[] = {
        {1, "Foo", "Foo.SKIN", true},
        {1, "a", "a.skin.skin", true},
        {1, "Alpha", "Alpha.skin", true},
        {2, "Zeta", "Zeta", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chosen.toStdString());
        tcSkinDlg d(nullptr, c.options, &skins, nullptr, nullptr);
        select(d, c.entry);
        d.ok_button->click();
        EXPECT_EQ(QDialog::Accepted, d.result());
        EXPECT_EQ(c.chosen, d.chosen_name);
        EXPECT_EQ(c.package, d.is_package);
    }

    // A double click chooses as well.
    tcSkinDlg d(nullptr, 1, &skins, nullptr, nullptr);
    d.list->setCurrentItem(nullptr);
    // The signal carries an item, but the dialog goes by the current entry, so with none set the
    // double click has no effect.
    emit d.list->itemDoubleClicked(d.list->item(2));
    EXPECT_EQ(QDialog::Rejected, d.result()); // no current entry yet: nothing happens
    // Row 2 is "Foo" in the sorted list.
    d.list->setCurrentRow(2);
    emit d.list->itemDoubleClicked(d.list->item(2));
    EXPECT_EQ(QDialog::Accepted, d.result());
    EXPECT_EQ("Foo.SKIN", d.chosen_name);
}

TEST_F(SkinChooser, OkWithoutSelectionKeepsTheDialogOpen)
{
    tcSkinDlg d(nullptr, 1, &skins, nullptr, nullptr);
    // Shown here because the test tells open from closed by isVisible(), which is false for a
    // dialog never shown.
    d.show();
    d.ok_button->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.chosen_name.isEmpty());
    d.cancel_button->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(QDialog::Rejected, d.result());
}

TEST_F(SkinChooser, PackAsksThenRunsThePacker)
{
    // The fake packer prints its arguments, so the results file reveals exactly how it was called.
    ASSERT_TRUE(write_fake_packer(app.path(), "echo \"$@\""));
    const QString results = app.filePath("skin_packer_results.txt");
    tcSkinDlg d(nullptr, 15, &skins, nullptr, nullptr);
    d.folders_button->click();
    select(d, "gallery");

    {
        const QList<tsBox> seen = click_answering(d.pack_button, {QMessageBox::No});
        ASSERT_EQ(1, seen.size());
        const tsBox& q = seen[0];
        EXPECT_EQ(QMessageBox::Question, q.icon);
        EXPECT_EQ("Pack Skin", q.title);
        EXPECT_EQ("Are you sure\nYou will overwrite your existing \"gallery.skin\" file.", q.text);
        EXPECT_EQ(QMessageBox::Yes | QMessageBox::No, q.buttons);
        EXPECT_EQ(QMessageBox::No, q.default_button);
        EXPECT_FALSE(QFileInfo::exists(results)); // declined: the packer never ran
    }
    {
        // Yes answers the question and Ok closes the report that follows.
        const QList<tsBox> seen = click_answering(d.pack_button, {QMessageBox::Yes, QMessageBox::Ok});
        ASSERT_EQ(2, seen.size());
        EXPECT_EQ(QMessageBox::Information, seen[1].icon);
        EXPECT_EQ("Okay", seen[1].title);
        EXPECT_EQ("", seen[1].text);
        EXPECT_EQ(QMessageBox::Ok, seen[1].buttons);
        // Both paths are absolute, and the package is named after the folder with ".skin" added.
        // The line break comes from echo.
        EXPECT_EQ(QString("-p -d %1 -f %2\n")
                      .arg(skins.absoluteFilePath("gallery"), skins.absoluteFilePath("gallery.skin")),
                  QString::fromUtf8(read_file(results)));
    }
    // Replaces the script with one that fails. The dialog then reports "Error", still with the
    // information icon.
    ASSERT_TRUE(write_fake_packer(app.path(), "exit 1"));
    {
        const QList<tsBox> seen = click_answering(d.pack_button, {QMessageBox::Yes, QMessageBox::Ok});
        ASSERT_EQ(2, seen.size());
        EXPECT_EQ("Error", seen[1].title);
        EXPECT_EQ(QMessageBox::Information, seen[1].icon);
    }
    EXPECT_EQ(k_folders, texts(d)); // not refilled

    // In package mode the slot does nothing.
    d.files_button->click();
    select(d, "Alpha");
    // Has no answers, so a box opened by mistake would be closed and recorded instead of blocking
    // the test. The slot is called directly because the button is hidden in this mode.
    tcBoxAnswerer none;
    d.slot_pack_click();
    EXPECT_TRUE(none.seen.isEmpty());
}

TEST_F(SkinChooser, UnpackAsksThenWritesTheFolder)
{
    tcSkinDlg d(nullptr, 15, &skins, nullptr, nullptr);
    select(d, "Foo");
    {
        const QList<tsBox> seen = click_answering(d.unpack_button, {QMessageBox::No});
        ASSERT_EQ(1, seen.size());
        EXPECT_EQ(QMessageBox::Question, seen[0].icon);
        EXPECT_EQ("UnPack Skin", seen[0].title);
        EXPECT_EQ("Are you sure\nYou will overwrite your existing \"Foo\" folder.", seen[0].text);
        EXPECT_EQ(QMessageBox::Yes | QMessageBox::No, seen[0].buttons);
        EXPECT_EQ(QMessageBox::No, seen[0].default_button);
        // Declining must not even create the folder.
        EXPECT_FALSE(QFileInfo::exists(skins.filePath("Foo")));
    }
    {
        const QList<tsBox> seen = click_answering(d.unpack_button, {QMessageBox::Yes, QMessageBox::Ok});
        ASSERT_EQ(2, seen.size());
        EXPECT_EQ(QMessageBox::Information, seen[1].icon);
        EXPECT_EQ("Okay", seen[1].title);
        EXPECT_EQ("Foo", seen[1].text);
        EXPECT_EQ(QMessageBox::Ok, seen[1].buttons);
        // Unpacked from the real file "Foo.SKIN" and kept as an installed skin.
        EXPECT_EQ(QByteArray("<skin/>"), read_file(skins.filePath("Foo/skin.xml")));
    }

    // A hostile package: the error box, and nothing written outside the new folder.
    ASSERT_TRUE(write_file(skins.filePath("Evil.skin"),
                           package_bytes({{"ok.txt", "1"}, {"../../evil.txt", "x"}, {"after.txt", "2"}})));
    // The package list is already showing; the click fills it again so that the new file appears.
    d.files_button->click();
    select(d, "Evil");
    // Taken before unpacking and from the top folder, so the comparison below also catches files
    // written outside the skins folder.
    const QStringList before = file_tree(top.path());
    const QList<tsBox> seen = click_answering(d.unpack_button, {QMessageBox::Yes, QMessageBox::Ok});
    ASSERT_EQ(2, seen.size());
    EXPECT_EQ(QMessageBox::Critical, seen[1].icon);
    EXPECT_EQ("ERROR", seen[1].title);
    EXPECT_EQ("Failed attempting to unpack unsafe file name \"../../evil.txt\"", seen[1].text);
    EXPECT_EQ(QMessageBox::Ok, seen[1].buttons);
    QStringList expected = before;
    expected << "gp_skins/Evil/ok.txt";
    // The lists are compared in order, so the added path has to be put in its sorted place.
    expected.sort();
    EXPECT_EQ(expected, file_tree(top.path()));
}
} // namespace
