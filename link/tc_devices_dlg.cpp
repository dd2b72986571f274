/*
 * Merges two sources into one table: the stored device records first, then the processors reported
 * by the locator whose address no record has. Locator signals update found, button slots change
 * the list, and fill_table rebuilds the rows. selected_index ties rows, buttons and result
 * together: below list->count() it is a record index, from there on it is a found processor's row.
 * Select turns such a row into a record before accepting.
 */
#include "link/tc_devices_dlg.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "link/tc_device_edit_dlg.h"
#include "link/tc_device_list.h"
#include "link/tc_ip_text.h"
#include "link/tc_kp_locator_client.h"
#include "link/tc_kp_locator_manage_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QVector>
#include <cstring>

using IddOrvnLocator::tsDevInfo;

tcDevicesDlg::tcDevicesDlg(tcDeviceList* device_list, QWidget* parent, tcKpLocatorClient* locator)
    : QDialog(parent), list(device_list), selected_index(-1), filling(false),
      m_locator(locator ? locator : tcKpLocatorClient::instance())
{
    setObjectName("tcDevicesDlg");
    dlg_prepare(this);
    setWindowTitle("Devices");
    resize(330, 310);

    QHBoxLayout* row = new QHBoxLayout(this);
    row->setSpacing(6);
    tableWidget_locator = new QTableWidget(this);
    tableWidget_locator->setObjectName("tableWidget_locator");
    tableWidget_locator->setColumnCount(2);
    tableWidget_locator->horizontalHeader()->hide();
    tableWidget_locator->verticalHeader()->hide();
    tableWidget_locator->setShowGrid(false);
    tableWidget_locator->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidget_locator->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWidget_locator->horizontalHeader()->setStretchLastSection(true);
    row->addWidget(tableWidget_locator);

    QVBoxLayout* col = new QVBoxLayout();
    col->setSpacing(6);
    auto button = [&](const char* name, const char* text)
    {
        QPushButton* b = dlg_button(this, name, text);
        b->setAutoDefault(false);
        return b;
    };
    pushBtn_ADD = button("pushBtn_ADD", "Add...");
    pushBtn_EDIT = button("pushBtn_EDIT", "Edit...");
    pushBtn_EDIT->setDefault(true);
    pushBtn_DEL = button("pushBtn_DEL", "Delete");
    pushBtn_SELECT_LOC = button("pushBtn_SELECT_LOC", "Select");
    pushBtn_CLOSE = button("pushBtn_CLOSE", "Close");
    pushBtn_REFRESH = button("pushBtn_REFRESH", "Refresh");
    pushBtn_MANAGE = button("pushBtn_MANAGE", "Manage");
    col->addWidget(pushBtn_ADD);
    col->addWidget(pushBtn_EDIT);
    col->addWidget(pushBtn_DEL);
    col->addWidget(pushBtn_SELECT_LOC);
    col->addWidget(pushBtn_CLOSE);
    col->addStretch();
    col->addWidget(pushBtn_REFRESH);
    col->addWidget(pushBtn_MANAGE);
    row->addLayout(col);

    connect(pushBtn_CLOSE, &QPushButton::clicked, this, &QDialog::reject);
    // Connects the on_..._clicked and selection slots by object name, so the widgets must exist
    // and be named by now, and renaming one without its slot loses the connection. Close has no
    // such slot and is connected by hand above.
    QMetaObject::connectSlotsByName(this);

    connect(m_locator, &tcKpLocatorClient::sig_add_dev_info, this, &tcDevicesDlg::slot_add_dev_info);
    connect(m_locator, &tcKpLocatorClient::sig_del_dev_info, this, &tcDevicesDlg::slot_del_dev_info);
    connect(m_locator, &tcKpLocatorClient::sig_rep_dev_info, this, &tcDevicesDlg::slot_rep_dev_info);
    m_locator->clear_all();
    m_locator->ping(nullptr);

    selected_index = list ? list->current_index : -1;
    fill_table();
    update_buttons();
}

bool tcDevicesDlg::is_found_processor(const tsDevInfo& info)
{
    return info.get_text(IddOrvnLocator::TEXT_VENDOR) == "Kestrelton" &&
           info.get_text(IddOrvnLocator::TEXT_PRODUCT) == "kx48" &&
           info.get_text(IddOrvnLocator::TEXT_COMPONENT) == "Processor";
}

QByteArray tcDevicesDlg::plain_name(const QString& name)
{
    QByteArray b = name.toUtf8();
    for (int i = 0; i < b.size(); i++)
    {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (c < 0x20 || c == 0x7F || strchr("/\\:*?\"<>|", c)) b[i] = '_';
    }
    return b.left(40);
}

void tcDevicesDlg::fill_table()
{
    // Rebuilding the table can raise selection signals; the flag makes the selection slot ignore
    // them, or selected_index would be overwritten halfway.
    filling = true;
    tableWidget_locator->clear();
    tableWidget_locator->setColumnCount(2);
    tableWidget_locator->horizontalHeader()->hide();
    int count = list ? list->count() : 0;
    struct tsRow
    {
        QString name, ip;
    };
    QVector<tsRow> rows;
    // Records come first and in list order, because the other methods use a row number below count
    // directly as a record index.
    for (int i = 0; i < count; i++)
        rows.append({list->name_at(i), list->ip_at(i)});
    for (const tsFound& f : found)
    {
        tcString ip;
        ip.format_ip(f.info.get_address(IddOrvnLocator::ADDR_IP));
        // Skipping addresses that have a record avoids listing a device twice. It also means that
        // a row past the records does not map to found by position, which is why Select reads the
        // cells instead.
        if (list && list->find_by_ip(ip.buf)) continue;
        tcString n = f.info.get_text(IddOrvnLocator::TEXT_NAME);
        rows.append({n.len ? n.to_qstring() : QString("name not set"), ip.to_qstring()});
    }
    tableWidget_locator->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); r++)
    {
        tableWidget_locator->setItem(r, 0, new QTableWidgetItem(rows[r].name));
        tableWidget_locator->setItem(r, 1, new QTableWidgetItem(rows[r].ip));
    }
    tableWidget_locator->resizeRowsToContents();
    if (selected_index != -1)
    {
        if (selected_index < rows.size())
            tableWidget_locator->selectRow(selected_index);
        else
            selected_index = -1;
    }
    filling = false;
    update_buttons();
}

void tcDevicesDlg::update_buttons()
{
    int count = list ? list->count() : 0;
    int current = list ? list->current_index : -1;
    bool any = selected_index >= 0;
    // Edit and Delete need a stored record, and the current device can be neither deleted nor
    // selected again. With 3 records and current 1, row 1 allows just Edit, row 0 allows all three
    // and row 4, a found processor, allows just Select.
    pushBtn_EDIT->setEnabled(any && selected_index < count);
    pushBtn_DEL->setEnabled(any && selected_index < count && selected_index != current);
    pushBtn_SELECT_LOC->setEnabled(any && selected_index != current);
}

// Overrides the dialog's own accept so that an accepted result means a valid record index that
// differs from the current one. In other cases it returns and the dialog stays open.
void tcDevicesDlg::accept()
{
    if (!list || selected_index < 0 || selected_index >= list->count() ||
        selected_index == list->current_index)
        return;
    QDialog::accept();
}

void tcDevicesDlg::on_tableWidget_locator_itemSelectionChanged()
{
    if (filling) return;
    QList<QTableWidgetSelectionRange> ranges = tableWidget_locator->selectedRanges();
    selected_index = ranges.isEmpty() ? -1 : ranges.first().topRow();
    update_buttons();
}

void tcDevicesDlg::on_pushBtn_ADD_clicked()
{
    QString name, ip = "192.168.1.";
    tcDeviceEditDlg dlg(&name, &ip, false, this);
    if (dlg_exec(&dlg) != QDialog::Accepted || !list) return;
    tcDeviceRec* rec = new tcDeviceRec(name.toUtf8().constData());
    // The constructor loads the address from a record file that already has this name, so the
    // entered one is set afterwards to replace it.
    rec->ip = ip;
    list->add(rec);
    fill_table();
    update_buttons();
}

void tcDevicesDlg::on_pushBtn_EDIT_clicked()
{
    tcDeviceRec* rec = list ? list->at(selected_index) : nullptr;
    if (!rec) return;
    QString name = rec->get_name().to_qstring(), ip = rec->ip.to_qstring();
    tcDeviceEditDlg dlg(&name, &ip, true, this);
    if (dlg_exec(&dlg) != QDialog::Accepted) return;
    // The address alone is taken back from the dialog; the record keeps its name and with it its
    // file.
    rec->ip = ip;
    rec->save_ip();
    fill_table();
}

void tcDevicesDlg::on_pushBtn_DEL_clicked()
{
    tcDeviceRec* rec = list ? list->at(selected_index) : nullptr;
    if (!rec) return;
    QString text = QString("Are you sure you want to delete the \"%1\" ?").arg(rec->get_name().to_qstring());
    if (dlg_message(this, QMessageBox::Question, "Delete Device", text, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No) != QMessageBox::Yes)
        return;
    list->remove(rec);
    fill_table();
    update_buttons();
}

// A record row is used as it is. A found row is first matched to a record by address, or stored as
// a new record, so that accept gets a record index.
void tcDevicesDlg::on_pushBtn_SELECT_LOC_clicked()
{
    if (!list || selected_index < 0 || selected_index >= tableWidget_locator->rowCount()) return;
    int chosen = selected_index;
    if (selected_index >= list->count())
    {
        QTableWidgetItem* n = tableWidget_locator->item(selected_index, 0);
        QTableWidgetItem* a = tableWidget_locator->item(selected_index, 1);
        QString name = n ? n->text() : QString(), addr = a ? a->text() : QString();
        // The cell may have been edited in place: only an address is stored, in its plain
        // form, and a record that has it already is the one chosen.
        QString canonical;
        QString refused = ip_text_processor_check(addr.trimmed(), &canonical);
        bool valid = refused.isEmpty();
        // The cell text is tried as it stands first, so an address the check refuses can still
        // match a record. The canonical form then finds a record when the cell spells the same
        // address differently.
        tcDeviceRec* known = list->find_by_ip(addr.toUtf8().constData());
        if (!known && valid) known = list->find_by_ip(canonical.toUtf8().constData());
        if (known)
        {
            chosen = list->records.indexOf(known);
        }
        else
        {
            if (!valid)
            {
                dlg_message(this, QMessageBox::Warning, "Devices", refused);
                return;
            }
            tcDeviceRec* rec = new tcDeviceRec(plain_name(name).constData());
            rec->ip = canonical;
            list->add(rec);
            chosen = list->count() - 1;
            // Set before fill_table, which selects this row again. The found row disappears there
            // once its address has a record, so the old row number could point elsewhere.
            selected_index = chosen;
            fill_table();
        }
    }
    // accept works from selected_index, so it is set first. If the match is the current device,
    // accept returns and the dialog stays open.
    selected_index = chosen;
    accept();
}

void tcDevicesDlg::on_pushBtn_REFRESH_clicked()
{
    m_locator->ping(nullptr);
}

void tcDevicesDlg::on_pushBtn_MANAGE_clicked()
{
    tcKpLocatorManageDlg* dlg = new tcKpLocatorManageDlg(this, m_locator);
    dlg->init();
    dlg_exec(dlg);
    delete dlg;
}

// An address together with a CRC identifies an entry, so one address can have several. Gives end()
// when the pair is absent.
std::list<tcDevicesDlg::tsFound>::iterator tcDevicesDlg::find_found(u32 ip, u32 crc)
{
    for (auto it = found.begin(); it != found.end(); ++it)
        if (it->ip == ip && it->info.get_crc() == crc) return it;
    return found.end();
}

void tcDevicesDlg::slot_add_dev_info(uint ip, uint crc)
{
    tsDevInfo info = m_locator->get_dev_info(ip, crc);
    if (!is_found_processor(info) || find_found(ip, crc) != found.end()) return;
    found.push_back({ip, info});
    fill_table();
}

void tcDevicesDlg::slot_del_dev_info(uint ip, uint crc)
{
    auto it = find_found(ip, crc);
    if (it == found.end()) return;
    found.erase(it);
    fill_table();
}

// Moves an entry from old_crc to new_crc. If the new info is not a matching processor, the old
// entry is dropped; if the old one is unknown, the new one is added unless present; if both exist,
// the old one goes; otherwise the entry is updated in place and keeps its position.
void tcDevicesDlg::slot_rep_dev_info(uint ip, uint old_crc, uint new_crc)
{
    tsDevInfo info = m_locator->get_dev_info(ip, new_crc);
    if (!is_found_processor(info))
    {
        slot_del_dev_info(ip, old_crc);
        return;
    }
    auto old_it = find_found(ip, old_crc);
    auto new_it = find_found(ip, new_crc);
    if (old_it == found.end())
    {
        if (new_it != found.end()) return;
        found.push_back({ip, info});
    }
    else if (new_it != found.end())
    {
        found.erase(old_it);
    }
    else
    {
        old_it->ip = ip;
        old_it->info = info;
    }
    fill_table();
}
