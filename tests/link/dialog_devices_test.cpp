// The devices dialog over a temporary maps folder and simulated processors on the locator, and
// the device edit dialog's form.
#include "dialog_fixture.h"

#include "cmn/util/tc_ini_file.h"
#include "link/tc_device_edit_dlg.h"
#include "link/tc_device_list.h"
#include "link/tc_devices_dlg.h"
#include "link/tc_kp_locator_manage_dlg.h"
#include "link/tc_link_env.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace dlgtest;

namespace
{

// Fixture for the devices dialog tests. It points the global maps folder at a fresh temporary
// directory, so records are written to and read back from real files, while g_dialog_exec_hook
// stands in for the exec call of nested dialogs. A test normally fills a tcDeviceList, opens
// tcDevicesDlg over it with the cache of a LocatorNet, clicks buttons, and then compares three
// views of the result: the list, the table rows and the files.
class DevicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion, because without a valid temporary directory the maps folder below
        // would point at no usable place.
        ASSERT_TRUE(tmp.isValid());
        maps.reset(new QDir(tmp.path()));
        // g_maps_dir is a borrowed pointer. The fixture keeps the QDir in maps, so the pointer has
        // to be cleared before that member goes away.
        g_maps_dir = maps.get();
    }
    void TearDown() override
    {
        // The installed hook can hold references or pointers to locals of the finished test body,
        // so it must not survive into the next test.
        g_dialog_exec_hook = nullptr;
        g_maps_dir = nullptr;
    }
    // Records written the way the device list writes them.
    void make_records(tcDeviceList& list, std::initializer_list<std::pair<const char*, const char*>> recs)
    {
        for (auto& r : recs)
        {
            // The record is allocated here and handed to the list as a raw pointer. Nothing in the
            // fixture deletes it.
            tcDeviceRec* rec = new tcDeviceRec(r.first);
            rec->ip = r.second;
            list.add(rec);
        }
    }
    // Reads the address back from the record's own file instead of asking the list, so a change
    // made only in memory is noticed. The two marker strings keep a deleted or unwritten record
    // ("<no file>") apart from a file that lacks the address entry ("<no key>").
    QString file_ip(const char* name)
    {
        QString path = maps->absoluteFilePath(QString(name) + ".cfg");
        if (!QFile::exists(path)) return "<no file>";
        tcIniFile ini(path.toUtf8().constData(), INI_MODE_XML);
        return ini.get_qstring("Device", "IPAddr", "<no key>");
    }
    // Flattens the table to one "name|address" string per row, in table order, so whole tables can
    // be compared in one check. Both cells of a row must have an item, since the pointers are used
    // without a null check.
    static QStringList rows(const tcDevicesDlg& d)
    {
        QStringList out;
        for (int r = 0; r < d.tableWidget_locator->rowCount(); r++)
            out << d.tableWidget_locator->item(r, 0)->text() + "|" +
                       d.tableWidget_locator->item(r, 1)->text();
        return out;
    }
    // Answers the next edit dialog with these texts (null: leave the field as it is).
    void answer_edit(const char* name, const char* ip, bool* name_enabled = nullptr)
    {
        // Captures by value, so the name and ip pointers stay usable after this method returns.
        // What name_enabled points to must still live when the dialog opens. The hook stays
        // installed until another replaces it or TearDown clears it.
        g_dialog_exec_hook = [=](QDialog* d)
        {
            auto* e = qobject_cast<tcDeviceEditDlg*>(d);
            EXPECT_NE(e, nullptr);
            if (!e) return 0;
            // Read before the click on OK, while the form is still in the state in which the user
            // would meet it.
            if (name_enabled) *name_enabled = e->nameEdit->isEnabled();
            if (name) e->nameEdit->setText(name);
            if (ip) e->ipaddrEdit->setText(ip);
            // A real click on OK runs the form's own checks. If they refuse the input, the result
            // remains 0 and the caller sees a dialog that was not accepted.
            QTest::mouseClick(e->okButton, Qt::LeftButton);
            return e->result();
        };
    }

    QTemporaryDir tmp;
    std::unique_ptr<QDir> maps;
};

} // namespace

// Types into the form key by key, because keyClicks passes through the fields' input rules while
// setText could bypass a validator. Each case then checks the result, both output strings and
// whether a message box appeared.
TEST(DeviceEditDialog, NameAndAddressRules)
{
    struct Case
    {
        const char* typed_name;
        const char* typed_ip;
        bool accepted;
        // In the refused address cases this is still the typed "x": the name is stored although
        // the address is not. Only the address output keeps its old value.
        const char* name_out;
        const char* ip_out;
        bool warned;
    } cases[] = {
        {"Studio_1 B", "10.0.0.1", true, "Studio_1 B", "10.0.0.1", false},
        {"a-b.c", "1.2.3.4", true, "abc", "1.2.3.4", false},    // hyphen and full stop cannot be typed
        {"x", "010.001.000.005", true, "x", "10.1.0.5", false}, // leading zeros dropped
        {"x", "192.168.1.", false, "x", "unchanged", true},     // a group missing
        {"x", "300.1.1.1", false, "x", "unchanged", true},      // octet above 255
        {"x", "0.0.0.0", false, "x", "unchanged", true},        // this computer, not a processor
        {"x", "000.0.00.0", false, "x", "unchanged", true},     // the same in another spelling
        {"", "10.0.0.1", false, "", "unchanged", false},        // no name: stays open silently
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.typed_name) + " / " + c.typed_ip);
        // The start values make a write visible: an address still reading "unchanged" after the
        // click proves that the form left it alone.
        QString name = "", ip = "unchanged";
        MsgBoxes boxes;
        tcDeviceEditDlg dlg(&name, &ip, false, nullptr);
        EXPECT_EQ(dlg.windowTitle().toStdString(), "Edit Device");
        dlg.nameEdit->clear();
        QTest::keyClicks(dlg.nameEdit, c.typed_name);
        dlg.ipaddrEdit->clear();
        // The address field has an input mask, so the cursor has to stand at the first position
        // for the typed digits to land in the first group.
        dlg.ipaddrEdit->setCursorPosition(0);
        QTest::keyClicks(dlg.ipaddrEdit, c.typed_ip);
        QTest::mouseClick(dlg.okButton, Qt::LeftButton);
        // A dialog that has not been closed also reports 0, which equals Rejected. This therefore
        // covers the cases where the form stays open.
        EXPECT_EQ(dlg.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(name.toStdString(), c.name_out);
        EXPECT_EQ(ip.toStdString(), c.ip_out);
        EXPECT_EQ(!boxes.calls.empty(), c.warned);
    }

    QString name, ip;
    tcDeviceEditDlg dlg(&name, &ip, false, nullptr);
    // One character above the limit: 41 are typed and 40 remain, so the surplus key is dropped and
    // the rest of the text is kept.
    QTest::keyClicks(dlg.nameEdit, QString(41, 'n'));
    EXPECT_EQ(dlg.nameEdit->text().size(), 40);

    QString fixed = "Fixed", fixed_ip = "127.0.63.50";
    // The third argument is true here, unlike in the cases above, and locks the name field: an
    // existing record keeps its name.
    tcDeviceEditDlg edit(&fixed, &fixed_ip, true, nullptr);
    EXPECT_FALSE(edit.nameEdit->isEnabled());
    EXPECT_EQ(edit.nameEdit->text().toStdString(), "Fixed");
    QTest::mouseClick(edit.okButton, Qt::LeftButton);
    EXPECT_EQ(fixed_ip.toStdString(), "127.0.63.50"); // the fill blanks of the mask come back removed
}

// Walks one dialog through its whole life: open, add, edit, refused edit, delete and select. The
// steps build on each other, so row numbers further down depend on what was added and deleted
// before.
TEST_F(DevicesTest, AddEditDeleteWriteTheRecordFiles)
{
    LocatorNet net;
    tcDeviceList list;
    make_records(list, {{"Alpha", "127.0.63.31"}, {"Beta", "127.0.63.32"}});
    // Beta is made current before the dialog is built, because the dialog takes its first
    // selection from this index.
    list.current_index = 1;
    tcDevicesDlg dlg(&list, nullptr, &net.cache);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Devices");
    EXPECT_EQ(rows(dlg), (QStringList{"Alpha|127.0.63.31", "Beta|127.0.63.32"}));
    // The current device's row is selected: it can be edited, not deleted or selected again.
    EXPECT_EQ(dlg.selected_index, 1);
    EXPECT_TRUE(dlg.pushBtn_EDIT->isEnabled());
    EXPECT_FALSE(dlg.pushBtn_DEL->isEnabled());
    EXPECT_FALSE(dlg.pushBtn_SELECT_LOC->isEnabled());
    dlg.accept();
    EXPECT_EQ(dlg.result(), 0); // the current device: the dialog stays open

    answer_edit("Gamma", "127.0.63.33");
    QTest::mouseClick(dlg.pushBtn_ADD, Qt::LeftButton);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(file_ip("Gamma"), "127.0.63.33");
    EXPECT_EQ(rows(dlg).last(), "Gamma|127.0.63.33");

    // Moves off the current device. Alpha is an ordinary record, so deleting and selecting become
    // possible.
    dlg.tableWidget_locator->selectRow(0);
    EXPECT_EQ(dlg.selected_index, 0);
    EXPECT_TRUE(dlg.pushBtn_DEL->isEnabled() && dlg.pushBtn_SELECT_LOC->isEnabled());
    bool name_enabled = true;
    // setText also works on a disabled field, so "Renamed" really is in the form when OK is
    // clicked. The file of Alpha getting the new address shows that the name was not taken over.
    answer_edit("Renamed", "127.0.63.34", &name_enabled);
    QTest::mouseClick(dlg.pushBtn_EDIT, Qt::LeftButton);
    EXPECT_FALSE(name_enabled);
    EXPECT_EQ(file_ip("Alpha"), "127.0.63.34"); // the name stays
    EXPECT_EQ(rows(dlg)[0], "Alpha|127.0.63.34");
    // An address that is not a dotted quad is refused and stored nowhere.
    {
        MsgBoxes boxes;
        g_dialog_exec_hook = [](QDialog* d)
        {
            auto* e = qobject_cast<tcDeviceEditDlg*>(d);
            e->ipaddrEdit->setText("127.0.63.");
            QTest::mouseClick(e->okButton, Qt::LeftButton);
            EXPECT_EQ(e->result(), 0);
            // The refused form is still open after OK, so it has to be cancelled as a user would
            // do it. The hook then returns 0 and the devices dialog stores nothing.
            QTest::mouseClick(e->cancelButton, Qt::LeftButton);
            return e->result();
        };
        QTest::mouseClick(dlg.pushBtn_EDIT, Qt::LeftButton);
        EXPECT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(file_ip("Alpha"), "127.0.63.34");
    }

    // The order matters: No comes first and must leave Alpha in row 0, which the second question
    // proves by naming Alpha again. Yes then removes it. Each pass has its own MsgBoxes, so one
    // call is expected each time.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes})
    {
        MsgBoxes boxes;
        boxes.answer = answer;
        dlg.tableWidget_locator->selectRow(0);
        QTest::mouseClick(dlg.pushBtn_DEL, Qt::LeftButton);
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].title.toStdString(), "Delete Device");
        EXPECT_EQ(boxes.last_text(), "Are you sure you want to delete the \"Alpha\" ?");
        EXPECT_EQ(boxes.calls[0].default_button, QMessageBox::No);
    }
    EXPECT_EQ(file_ip("Alpha"), "<no file>");
    EXPECT_EQ(list.count(), 2);
    // The current device was at index 1. With Alpha gone from index 0 everything moves down by
    // one, so the index must become 0 to keep pointing at the same device.
    EXPECT_EQ(list.current_index, 0); // Beta stays current
    EXPECT_EQ(list.current()->get_name().to_qstring(), "Beta");

    // Row 1 is now Gamma, as Beta has moved to row 0. Beta could not be used here, since selecting
    // the current device keeps the dialog open.
    dlg.tableWidget_locator->selectRow(1);
    QTest::mouseClick(dlg.pushBtn_SELECT_LOC, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.selected_index, 1); // Gamma
}

// Covers devices found on the network beside stored records: how the two are merged in the table,
// the manage dialog, editing a found row in place, and turning a found row into a record.
TEST_F(DevicesTest, FoundProcessorsListedAndSelected)
{
    LocatorNet net;
    ASSERT_NE(net.add("127.0.63.41", LocatorNet::record("Studio/One", "127.0.63.41", 0x41)), nullptr);
    ASSERT_NE(net.add("127.0.63.42", LocatorNet::record("Other", "127.0.63.42", 0x42, "KX48")), nullptr);
    // This device answers from its own address but its record carries the address of Alpha. It
    // counts in found, yet gets no row of its own: one record plus three found, less this one,
    // makes three rows.
    ASSERT_NE(net.add("127.0.63.43", LocatorNet::record("Known", "127.0.63.31", 0x43)), nullptr);
    // A null name is shown in the table as "name not set".
    ASSERT_NE(net.add("127.0.63.44", LocatorNet::record(nullptr, "127.0.63.44", 0x44)), nullptr);
    ASSERT_NE(net.add("127.0.63.45", LocatorNet::record("Panel", "127.0.63.45", 0x45, "kx48", "processor")),
              nullptr);
    tcDeviceList list;
    make_records(list, {{"Alpha", "127.0.63.31"}});
    list.current_index = 0;
    tcDevicesDlg dlg(&list, nullptr, &net.cache);
    // The dialog pings when it opens; the five devices answer, three of them processors.
    ASSERT_TRUE(spin_until([&] { return net.cached() == 5 && dlg.found.size() == 3; }, 5000));
    QStringList r = rows(dlg);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], "Alpha|127.0.63.31");
    EXPECT_TRUE(r.contains("Studio/One|127.0.63.41"));
    EXPECT_TRUE(r.contains("name not set|127.0.63.44"));

    // Refresh asks again; nothing new comes of it.
    int queries = net.devices[0]->queries();
    QTest::mouseClick(dlg.pushBtn_REFRESH, Qt::LeftButton);
    ASSERT_TRUE(net.devices[0]->wait_for_queries(queries + 1, 3000));
    EXPECT_EQ(rows(dlg).size(), 3);

    // Manage shows every device that answered, processors or not.
    int managed = -1;
    g_dialog_exec_hook = [&](QDialog* d)
    {
        auto* m = qobject_cast<tcKpLocatorManageDlg*>(d);
        EXPECT_NE(m, nullptr);
        if (m && spin_until([&] { return m->replyTable->rowCount() == 5; }, 3000))
            managed = m->replyTable->rowCount();
        return 0;
    };
    QTest::mouseClick(dlg.pushBtn_MANAGE, Qt::LeftButton);
    // Cleared at once because the lambda refers to the local variable managed.
    g_dialog_exec_hook = nullptr;
    EXPECT_EQ(managed, 5);
    EXPECT_EQ(dlg.result(), 0);

    // A found row's cells can be edited in place. An address that is no dotted quad makes no
    // record; one that is a known record's address in another spelling chooses that record
    // (here the current one, so the dialog stays open).
    struct Typed
    {
        const char* ip;
        const char* warning; // null: none
    } typed[] = {
        {"127.0.63.444", "\"127.0.63.444\" is not a valid IPv4 address."},
        {"0.0.0.0", "\"0.0.0.0\" is not a processor address: it stands for this computer. Enter the "
                    "processor's own IPv4 address."},
        {"127.0.63.031", nullptr},
    };
    for (const Typed& t : typed)
    {
        SCOPED_TRACE(t.ip);
        MsgBoxes boxes;
        // Uses the row order saved in r. This holds because neither the refresh nor the manage
        // dialog changed the table.
        int unnamed = r.indexOf("name not set|127.0.63.44");
        dlg.tableWidget_locator->item(unnamed, 1)->setText(t.ip);
        dlg.tableWidget_locator->selectRow(unnamed);
        QTest::mouseClick(dlg.pushBtn_SELECT_LOC, Qt::LeftButton);
        ASSERT_EQ(boxes.calls.size(), t.warning ? 1u : 0u);
        if (t.warning)
        {
            EXPECT_EQ(boxes.calls[0].title.toStdString(), "Devices");
            EXPECT_EQ(boxes.last_text(), t.warning);
        }
        // Checked in each pass: neither the refused addresses nor the one matching Alpha may add a
        // record. In the last case 031 is read as 31, so the existing record is chosen.
        EXPECT_EQ(list.count(), 1);
        EXPECT_EQ(dlg.result(), 0);
        // Puts the cell back, so that the next pass starts from the same table and the wait for
        // the row to vanish at the end has a row to look for.
        dlg.tableWidget_locator->item(unnamed, 1)->setText("127.0.63.44");
    }

    int row = r.indexOf("Studio/One|127.0.63.41");
    dlg.tableWidget_locator->selectRow(row);
    EXPECT_FALSE(dlg.pushBtn_EDIT->isEnabled()); // not a record yet
    QTest::mouseClick(dlg.pushBtn_SELECT_LOC, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(list.count(), 2);
    // An index into the device list, not a table row: the new record was appended after Alpha.
    EXPECT_EQ(dlg.selected_index, 1);
    // The name also serves as the file name, so the slash of "Studio/One" has become an
    // underscore.
    EXPECT_EQ(list.name_at(1), "Studio_One");
    EXPECT_EQ(file_ip("Studio_One"), "127.0.63.41");

    // A withdrawn processor leaves the table.
    ASSERT_TRUE(net.devices[3]->withdraw());
    ASSERT_TRUE(spin_until([&] { return !rows(dlg).contains("name not set|127.0.63.44"); }, 3000));
}

// Starts with an empty list and a dialog that is already open, so each row seen here comes from a
// cache change that arrived later.
TEST_F(DevicesTest, ReplacedRecordsFollowTheCache)
{
    LocatorNet net;
    tcDeviceList list;
    tcDevicesDlg dlg(&list, nullptr, &net.cache);
    kxsim::LocatorDevice* dev = net.add("127.0.63.46", LocatorNet::record("First", "127.0.63.46", 0x46));
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(dev->announce());
    ASSERT_TRUE(spin_until([&] { return rows(dlg) == QStringList{"First|127.0.63.46"}; }, 3000));
    kxsim::DevRecord r = dev->record();
    // Text 1 is the name shown in the first column. The address stays the same, so the row must be
    // replaced: the wait asks for exactly one row, and found must still hold one entry.
    r.set_text(1, "Second");
    dev->set_record(r, true);
    ASSERT_TRUE(spin_until([&] { return rows(dlg) == QStringList{"Second|127.0.63.46"}; }, 3000));
    EXPECT_EQ(dlg.found.size(), 1u);
    // A replacement that is no processor acts as a removal.
    r.set_text(6, "Panel");
    dev->set_record(r, true);
    ASSERT_TRUE(spin_until([&] { return rows(dlg).isEmpty(); }, 3000));
    EXPECT_TRUE(dlg.found.empty());
    // Only the dialog drops the device. The cache still holds its record, which is what the manage
    // dialog lists.
    EXPECT_EQ(net.cached(), 1);
}
