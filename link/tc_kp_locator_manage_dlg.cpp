/*
 * Shows the cached device records in a sortable table and sends changes of single fields to the
 * devices of the selected rows. The dialog keeps its own copy in records, which the slots on the
 * cache's signals update before they emit sig_refresh to rebuild the table from it. Rows find
 * their record through a position stored in the MAC cell, so every change of records must be
 * followed by a rebuild. The set buttons change nothing locally: a new value appears once the
 * cache reports it. init() must run once after construction, because it creates the widgets that
 * the other methods use.
 */
#include "link/tc_kp_locator_manage_dlg.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_ini_file.h"
#include "link/tc_ip_text.h"
#include "link/tc_kp_locator_client.h"
#include "link/tc_link_env.h"
#include "link/tc_net_config_dlg.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace IddOrvnLocator;

// QLabel detects the markup and shows these as red rich text, while a plain address in the same
// label stays plain.
static const char* const NOT_SELECTED = "<font color='red'>not selected</font>";
static const char* const RESTART_APP = "<font color='red'>Restart App</font>";

// Each entry names its own column, so the order here is free: "Server IP" stands late in the list
// but heads column 0. The numbers must match the cells filled in populate_ping_reply_table(): 2 to
// 4 are the addresses, 5 to 13 the texts. The null header ends the list for set_headers().
const tcKpLocatorManageDlg::tsHeader tcKpLocatorManageDlg::reply_headers[] = {
    {1, "MAC Addr"},   {2, "IP Addr"},     {3, "Netmask"},     {4, "Gateway"},   {5, "Host Data"},
    {6, "Name"},       {7, "Location"},    {8, "Category"},    {9, "Vendor"},    {10, "Product"},
    {11, "Component"}, {12, "SW Version"}, {13, "HW Version"}, {0, "Server IP"}, {14, "Reboot"},
    {15, "CRC"},       {16, nullptr},
};

const tcKpLocatorManageDlg::tsHeader tcKpLocatorManageDlg::detail_headers[] = {
    {0, "Name"},
    {1, "Value"},
    {2, nullptr},
};

static QString ip_qtext(u32 ip)
{
    tcString s;
    return s.format_ip(ip).to_qstring();
}

// A null locator selects the shared cache, which the first call of instance() also starts.
tcKpLocatorManageDlg::tcKpLocatorManageDlg(QWidget* parent, tcKpLocatorClient* locator)
    : QDialog(parent), parent_widget(parent), m_locator(locator ? locator : tcKpLocatorClient::instance())
{
    setObjectName("tcKpLocatorManageDlg");
}

tcKpLocatorManageDlg::~tcKpLocatorManageDlg()
{
    records.clear();
}

void tcKpLocatorManageDlg::init()
{
    build_ui();
    // Filled before the selection signals are connected, so this first pass does not run their
    // slots.
    populate_ping_reply_table();
    connect(replyTable, &QTableWidget::itemSelectionChanged, this,
            &tcKpLocatorManageDlg::slot_replies_selectionChanged);
    connect(detailsTable, &QTableWidget::itemSelectionChanged, this,
            &tcKpLocatorManageDlg::slot_details_selectionChanged);
    connect(pingButton, &QPushButton::clicked, this, &tcKpLocatorManageDlg::slot_button_ping);
    connect(clearButton, &QPushButton::clicked, this, &tcKpLocatorManageDlg::slot_button_clear);
    connect(selectNicButton, &QPushButton::clicked, this, &tcKpLocatorManageDlg::slot_button_select_nic);
    connect(hostDataButton, &QPushButton::clicked, this, &tcKpLocatorManageDlg::slot_button_set_data);
    connect(nameButton, &QPushButton::clicked, this, &tcKpLocatorManageDlg::slot_button_set_name);
    connect(locationButton, &QPushButton::clicked, this, &tcKpLocatorManageDlg::slot_button_set_location);
    connect(detailButton, &QPushButton::clicked, this, &tcKpLocatorManageDlg::slot_button_set_detail);
    connect(ipButton, &QPushButton::clicked, this, &tcKpLocatorManageDlg::slot_button_set_ipaddr);
    connect(netmaskButton, &QPushButton::clicked, this, &tcKpLocatorManageDlg::slot_button_set_netmask);
    connect(gatewayButton, &QPushButton::clicked, this, &tcKpLocatorManageDlg::slot_button_set_gateway);
    connect(rebootButton, &QPushButton::clicked, this, &tcKpLocatorManageDlg::slot_button_req_reboot);
    connect(this, &tcKpLocatorManageDlg::sig_refresh, this, &tcKpLocatorManageDlg::slot_refresh);
    // Connected before the cache is read, so a record that arrives in between is not lost. One
    // that comes both ways is dropped as a duplicate in slot_add_dev_info(). Signals from the
    // receive thread are queued to this dialog's thread, so records needs no lock.
    connect(m_locator, &tcKpLocatorClient::sig_add_dev_info, this, &tcKpLocatorManageDlg::slot_add_dev_info);
    connect(m_locator, &tcKpLocatorClient::sig_del_dev_info, this, &tcKpLocatorManageDlg::slot_del_dev_info);
    connect(m_locator, &tcKpLocatorClient::sig_rep_dev_info, this, &tcKpLocatorManageDlg::slot_rep_dev_info);
    // Queued, so the first reading of the cache runs from the event loop after init() has
    // returned.
    connect(this, &tcKpLocatorManageDlg::sig_get_dev_infos, this, &tcKpLocatorManageDlg::slot_get_dev_infos,
            Qt::QueuedConnection);
    emit sig_get_dev_infos();
}

void tcKpLocatorManageDlg::build_ui()
{
    dlg_prepare(this);
    QVBoxLayout* col = new QVBoxLayout(this);

    QHBoxLayout* upper = new QHBoxLayout();
    replyTable = new QTableWidget(this);
    replyTable->setObjectName("replyTable");
    replyTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    replyTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    replyTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    upper->addWidget(replyTable);
    QVBoxLayout* side = new QVBoxLayout();
    clearButton = dlg_button(this, "clearButton", "Clear");
    pingButton = dlg_button(this, "pingButton", "Ping");
    networkGroup = new QGroupBox("ORVN Network", this);
    networkGroup->setObjectName("networkGroup");
    QVBoxLayout* net = new QVBoxLayout(networkGroup);
    QString nic = g_app_ini ? g_app_ini->get_qstring("NETWORK", "nic_addr", "") : QString();
    addressLabel = new QLabel(nic.isEmpty() ? QString(NOT_SELECTED) : nic, networkGroup);
    addressLabel->setObjectName("addressLabel");
    selectNicButton = dlg_button(networkGroup, "selectNicButton", "Select NIC");
    // Stays empty until slot_button_select_nic() stores a different address.
    hintLabel = new QLabel(networkGroup);
    hintLabel->setObjectName("hintLabel");
    net->addWidget(addressLabel);
    net->addWidget(selectNicButton);
    net->addWidget(hintLabel);
    side->addWidget(clearButton);
    side->addWidget(pingButton);
    side->addWidget(networkGroup);
    side->addStretch();
    upper->addLayout(side);
    col->addLayout(upper);

    QHBoxLayout* lower = new QHBoxLayout();
    detailsTable = new QTableWidget(this);
    detailsTable->setObjectName("detailsTable");
    detailsTable->setMaximumWidth(400);
    lower->addWidget(detailsTable, 1);
    QGridLayout* grid = new QGridLayout();
    grid->setSpacing(4);
    // One set row: button, editor (160 wide) and description, all 24 high.
    auto set_row = [&](int r, const char* name, const char* text, QWidget* editor, const char* description)
    {
        QPushButton* b = dlg_button(this, name, text);
        b->setFixedHeight(24);
        // Push buttons in a dialog are auto-default, so Enter in an editor could otherwise press
        // one of the set buttons.
        b->setAutoDefault(false);
        grid->addWidget(b, r, 0);
        if (editor)
        {
            editor->setFixedSize(160, 24);
            grid->addWidget(editor, r, 1);
        }
        QLabel* l = new QLabel(description, this);
        l->setFixedHeight(24);
        grid->addWidget(l, r, 2);
        return b;
    };
    auto combo = [&](const char* name, bool editable)
    {
        QComboBox* c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(editable);
        return c;
    };
    auto line = [&](const char* name)
    {
        QLineEdit* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    hostDataCombo = combo("hostDataCombo", true);
    hostDataButton = set_row(0, "hostDataButton", "Set Host Data", hostDataCombo,
                             "Set the Host Data field on all selected entries.");
    nameEdit = line("nameEdit");
    nameButton = set_row(1, "nameButton", "Set Name", nameEdit, "Set the Name on all selected entries");
    locationEdit = line("locationEdit");
    locationButton = set_row(2, "locationButton", "Set Location", locationEdit,
                             "Set the Location on all selected entries");
    ipCombo = combo("ipCombo", true);
    ipButton = set_row(3, "ipButton", "Set IP Addr", ipCombo, "Set the IP address of the device");
    netmaskCombo = combo("netmaskCombo", true);
    netmaskButton =
        set_row(4, "netmaskButton", "Set Netmask", netmaskCombo, "Set the IP netmask of the device");
    gatewayCombo = combo("gatewayCombo", true);
    gatewayButton =
        set_row(5, "gatewayButton", "Set Gateway", gatewayCombo, "Set the IP gateway of the device");
    // Not editable: the names on offer are those of the current record's details, filled in by
    // populate_details().
    detailCombo = combo("detailCombo", false);
    detailButton = set_row(6, "detailButton", "Set Detail", detailCombo,
                           "Set the value for a detail entry with the specific Name.");
    // The value editor has no button of its own; it sits below the name list in row 7 and is sent
    // by the button of row 6.
    detailValueEdit = line("detailValueEdit");
    detailValueEdit->setFixedWidth(160);
    grid->addWidget(detailValueEdit, 7, 1);
    rebootButton = set_row(8, "rebootButton", "Reboot", nullptr, "Request a reboot of the device.");
    // The expanding spacer in the last row takes up the spare height and keeps the rows above
    // together.
    grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 9, 0);
    lower->addLayout(grid);
    lower->addStretch();
    col->addLayout(lower);
}

// Runs up to the entry with a null header. A column outside 0 to columns - 1 is logged and
// skipped, and the remaining headers are still set.
static void set_headers(QTableWidget* t, const tcKpLocatorManageDlg::tsHeader* h, int columns)
{
    for (; h->header; h++)
    {
        if (h->column >= columns || h->column < 0)
        {
            qDebug() << "Invalid column information for this header";
            continue;
        }
        t->setHorizontalHeaderItem(h->column, new QTableWidgetItem(h->header));
    }
}

// Rebuilds the table and the choices of the combo boxes from records alone, without asking the
// cache. That matters because a rebuild can run inside the cache's lock, see slot_del_dev_info().
void tcKpLocatorManageDlg::populate_ping_reply_table()
{
    int current = replyTable->currentRow();
    replyTable->clear();
    replyTable->setRowCount(0);
    replyTable->setColumnCount(REPLY_COLUMNS);
    set_headers(replyTable, reply_headers, REPLY_COLUMNS);
    replyTable->verticalHeader()->hide();
    // Must be off while the cells are set: with sorting on, filling the sorted column could move
    // row i, and its remaining cells would land in another record's row.
    replyTable->setSortingEnabled(false);

    int n = int(records.size());
    replyTable->setRowCount(n);
    std::vector<u32> addrs, masks, gates;
    std::vector<QByteArray> texts;
    for (int i = 0; i < n; i++)
    {
        const tsDevInfo& info = records[size_t(i)].info;
        tcString mac;
        mac.format_mac(info.get_mac());
        auto cell = [&](int c, const QString& text)
        {
            QTableWidgetItem* it = new QTableWidgetItem(text);
            replyTable->setItem(i, c, it);
            return it;
        };
        cell(0, ip_qtext(records[size_t(i)].ip));
        // The position in records travels with the cell when the table is sorted. If records[2]
        // sorts to the top, row 0 still yields 2 in record_of_row().
        cell(1, mac.to_qstring())->setData(Qt::UserRole, i);
        for (int a = 0; a < ADDR_COUNT; a++)
            cell(2 + a, ip_qtext(info.get_address(a)));
        for (int t = 0; t < TEXT_COUNT; t++)
            cell(5 + t, info.get_text(t).to_qstring());
        cell(14, info.get_reboot() != 0 ? "yes" : "no");
        tcString crc;
        // Padded to eight digits, so 0x1A2B shows as 00001A2B and the text sort of this column
        // agrees with the numeric order.
        cell(15, crc.format("%08X", unsigned(info.get_crc())).to_qstring());

        addrs.push_back(info.get_address(ADDR_IP));
        masks.push_back(info.get_address(ADDR_NETMASK));
        gates.push_back(info.get_address(ADDR_GATEWAY));
        texts.push_back(QByteArray(mac.buf));
        // Host data already in use becomes a choice for other devices. Text with a dot joins the
        // addresses, text with a colon but no dot joins the MAC texts, and text with neither is
        // not offered.
        tcString host = info.get_text(TEXT_HOST_DATA);
        if (host.contains("."))
            addrs.push_back(text_to_ip(host.buf));
        else if (host.contains(":"))
            texts.push_back(QByteArray(host.buf));
    }
    // If the table has shrunk past the old current row, the first row is taken; without records
    // there is no cell to make current.
    if (n > 0) replyTable->setCurrentCell(current < 0 || current >= n ? 0 : current, 0);
    replyTable->horizontalHeader()->setStretchLastSection(true);
    replyTable->setSortingEnabled(true);
    replyTable->sortByColumn(1, Qt::AscendingOrder);

    // std::unique drops only neighbouring duplicates, so the sort has to come first: {3, 1, 3}
    // becomes {1, 3, 3} and then {1, 3}.
    auto unique_sorted = [](auto& v)
    {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    unique_sorted(addrs);
    unique_sorted(masks);
    unique_sorted(gates);
    unique_sorted(texts);
    hostDataCombo->clear();
    ipCombo->clear();
    // Host data may name an address or a MAC, so its list gets the same addresses as the IP list
    // here and the texts further below.
    for (u32 a : addrs)
    {
        hostDataCombo->addItem(ip_qtext(a));
        ipCombo->addItem(ip_qtext(a));
    }
    netmaskCombo->clear();
    for (u32 a : masks)
        netmaskCombo->addItem(ip_qtext(a));
    gatewayCombo->clear();
    for (u32 a : gates)
        gatewayCombo->addItem(ip_qtext(a));
    for (const QByteArray& t : texts)
        hostDataCombo->addItem(QString::fromUtf8(t));
    replyTable->resizeColumnsToContents();
    // Called directly because an empty table need not signal a selection change, and the details
    // and buttons must still follow.
    populate_details();
}

// Maps a table row to its record, in whatever order the table is sorted. Returns null for row -1
// (no current row), for a row whose MAC cell is not set yet and for a position past the end of
// records. The pointer goes into records, so it must not be kept across a change of that vector.
const tcKpLocatorManageDlg::tsRec* tcKpLocatorManageDlg::record_of_row(int row) const
{
    if (row < 0 || row >= replyTable->rowCount()) return nullptr;
    QTableWidgetItem* it = replyTable->item(row, 1);
    if (!it) return nullptr;
    bool ok = false;
    int pos = it->data(Qt::UserRole).toInt(&ok);
    if (!ok || pos < 0 || pos >= int(records.size())) return nullptr;
    return &records[size_t(pos)];
}

// Shows the details of the current row, which is a single row even when several are selected. It
// ends in update_buttons(), so each selection change and each rebuild also sets the buttons anew.
void tcKpLocatorManageDlg::populate_details()
{
    detailsTable->clear();
    detailsTable->setRowCount(0);
    detailsTable->setColumnCount(DETAIL_COLUMNS);
    set_headers(detailsTable, detail_headers, DETAIL_COLUMNS);
    detailsTable->horizontalHeader()->setStretchLastSection(true);
    detailsTable->verticalHeader()->hide();
    // Off for the same reason as in the reply table: row k must stay in place until both its cells
    // are set.
    detailsTable->setSortingEnabled(false);
    detailCombo->clear();
    if (const tsRec* r = record_of_row(replyTable->currentRow()))
    {
        const tcGVector<tsDetailPair>& d = r->info.details;
        detailsTable->setRowCount(d.size);
        for (int k = 0; k < d.size; k++)
        {
            detailsTable->setItem(k, 0, new QTableWidgetItem(d.data[k].name.to_qstring()));
            detailsTable->setItem(k, 1, new QTableWidgetItem(d.data[k].value.to_qstring()));
            detailCombo->addItem(d.data[k].name.to_qstring());
        }
    }
    detailsTable->setSortingEnabled(true);
    update_buttons();
}

// Adds up the heights of the selected blocks: rows 1 to 3 and row 6 give 3 + 1 = 4. This counts
// rows correctly because the table selects whole rows, so no row is split into several ranges.
int tcKpLocatorManageDlg::selected_rows() const
{
    int n = 0;
    for (const QTableWidgetSelectionRange& r : replyTable->selectedRanges())
        n += r.rowCount();
    return n;
}

void tcKpLocatorManageDlg::update_buttons()
{
    int n = selected_rows();
    clearButton->setEnabled(true);
    pingButton->setEnabled(true);
    // These values may be shared by several devices, so one selected row or more is enough.
    for (QPushButton* b : {hostDataButton, nameButton, locationButton, netmaskButton, gatewayButton})
        b->setEnabled(n >= 1);
    // The detail names come from one record, and an IP address given to several devices would
    // clash, so both need exactly one row.
    detailButton->setEnabled(n == 1);
    ipButton->setEnabled(n == 1);
    bool reboot = false;
    if (n == 1)
    {
        // One selected row means that there is at least one range, so first() has something to
        // return.
        QList<QTableWidgetSelectionRange> ranges = replyTable->selectedRanges();
        const tsRec* r = record_of_row(ranges.first().topRow());
        // Only a record that announces exactly 1 in its reboot field enables the button.
        reboot = r && r->info.get_reboot() == 1;
    }
    rebootButton->setEnabled(reboot);
}

// Sends the same fields once per selected record, each addressed by its own IP and CRC. Rows
// without a record are passed over, and with nothing selected nothing is sent.
void tcKpLocatorManageDlg::send_to_selected(const tsDevInfo& fields)
{
    for (const QTableWidgetSelectionRange& range : replyTable->selectedRanges())
        for (int row = range.topRow(); row <= range.bottomRow(); row++)
            if (const tsRec* r = record_of_row(row))
                m_locator->set_dev_info(r->ip, r->info.get_crc(), fields);
}

// Returns the position in records or -1. Both values are compared because one sender can have
// several records, and two senders can have the same CRC.
int tcKpLocatorManageDlg::find(u32 ip, u32 crc) const
{
    for (size_t i = 0; i < records.size(); i++)
        if (records[i].ip == ip && records[i].info.get_crc() == crc) return int(i);
    return -1;
}

// Reads the record again from the cache, since a queued signal may be handled after the cache has
// moved on. A missing pair yields an empty record, which the CRC test mostly rejects before the
// whole list is copied. *out is overwritten even when the result is false.
bool tcKpLocatorManageDlg::fetch(u32 ip, u32 crc, tsDevInfo* out)
{
    *out = m_locator->get_dev_info(ip, crc);
    if (out->get_crc() != crc) return false;
    // A cleared record can carry the asked CRC by chance; only the cache's list is sure.
    for (const tsDevAddrPair& p : m_locator->get_dev_infos())
        if (p.ip == ip && p.crc == crc) return true;
    return false;
}

void tcKpLocatorManageDlg::slot_refresh()
{
    populate_ping_reply_table();
}

void tcKpLocatorManageDlg::slot_add_dev_info(quint32 ip, quint32 crc)
{
    qDebug().noquote() << QString("slot_add_dev_info: ipaddr: %1 crc: %2").arg(ip_qtext(ip)).arg(crc, 0, 16);
    tsDevInfo info;
    // A pair the cache has already dropped would only leave a row nobody answers for.
    if (!fetch(ip, crc, &info) || find(ip, crc) >= 0) return;
    records.push_back({ip, info});
    emit sig_refresh();
}

// Works on records alone. When the Clear button calls clear_all(), the signal is emitted on this
// dialog's own thread, so this slot and the rebuild it triggers run directly, with the cache's
// lock held. A call into the cache added here would try to take that lock again.
void tcKpLocatorManageDlg::slot_del_dev_info(quint32 ip, quint32 crc)
{
    qDebug().noquote() << QString("slot_del_dev_info: ipaddr: %1 crc: %2").arg(ip_qtext(ip)).arg(crc, 0, 16);
    int i = find(ip, crc);
    if (i < 0) return;
    records.erase(records.begin() + i);
    emit sig_refresh();
}

// Brings records in line whichever of the two entries it holds. Suppose A is shown and the cache
// goes to B and then C before the signals are handled. For "A to B", B is no longer in the cache,
// so A is removed; for "B to C", neither is shown, so C is added.
void tcKpLocatorManageDlg::slot_rep_dev_info(quint32 ip, quint32 old_crc, quint32 new_crc)
{
    qDebug().noquote() << QString("slot_rep_dev_info: ipaddr: %1 old_crc: %2, new_crc: %3")
                              .arg(ip_qtext(ip))
                              .arg(old_crc, 0, 16)
                              .arg(new_crc, 0, 16);
    tsDevInfo info;
    bool present = fetch(ip, new_crc, &info);
    int old_i = find(ip, old_crc);
    int new_i = find(ip, new_crc);
    if (!present)
    {
        // The replacement is gone from the cache as well: so is the record it replaced.
        if (old_i < 0) return;
        records.erase(records.begin() + old_i);
    }
    else if (old_i < 0 && new_i < 0)
    {
        records.push_back({ip, info});
    }
    else if (old_i < 0)
    {
        // The replacement is already listed and the old record is not, so there is nothing to
        // rebuild.
        return;
    }
    else if (new_i < 0)
    {
        // Overwritten in place, so the positions of the other records do not change.
        records[size_t(old_i)].ip = ip;
        records[size_t(old_i)].info = info;
    }
    else
    {
        // The new record already has its own entry, so only the old one goes; overwriting it would
        // list the new one twice.
        records.erase(records.begin() + old_i);
    }
    emit sig_refresh();
}

// Works through a copied list, so the cache's lock is free again when slot_add_dev_info() reads
// each record. Pairs that a signal has already brought in are skipped there.
void tcKpLocatorManageDlg::slot_get_dev_infos()
{
    for (const tsDevAddrPair& p : m_locator->get_dev_infos())
        slot_add_dev_info(p.ip, p.crc);
}

void tcKpLocatorManageDlg::slot_button_ping()
{
    // Does not wait for answers: devices that reply show up through the cache's signals.
    m_locator->ping(nullptr);
}

void tcKpLocatorManageDlg::slot_replies_selectionChanged()
{
    populate_details();
}

void tcKpLocatorManageDlg::slot_details_selectionChanged() {}

void tcKpLocatorManageDlg::slot_button_clear()
{
    // The rows are not removed here but one by one in slot_del_dev_info(), as the cache reports
    // each record withdrawn.
    m_locator->clear_all();
}

// Stores the chosen interface address in the ini. The locator reads that setting only when it
// starts, so a changed address has no effect on the open client, and the hint asks for a restart.
// Cancelling the dialog, or having no ini, leaves everything as it was.
void tcKpLocatorManageDlg::slot_button_select_nic()
{
    QString old = g_app_ini ? g_app_ini->get_qstring("NETWORK", "nic_addr", "") : QString();
    tcNetConfigDlg dlg(this);
    if (dlg_exec(&dlg) != QDialog::Accepted || !g_app_ini) return;
    g_app_ini->set_string("NETWORK", "nic_addr", dlg.get_nic_addr().buf);
    // Read back, so that the label and the comparison use what the ini now holds.
    QString now = g_app_ini->get_qstring("NETWORK", "nic_addr", "");
    addressLabel->setText(now.isEmpty() ? QString(NOT_SELECTED) : now);
    if (now != old) hintLabel->setText(RESTART_APP);
}

void tcKpLocatorManageDlg::slot_button_set_data()
{
    // Each set operation starts from an empty record and fills in just the field to be changed.
    tsDevInfo f;
    f.set_text(TEXT_HOST_DATA, tcString(hostDataCombo->currentText()));
    send_to_selected(f);
}

void tcKpLocatorManageDlg::slot_button_set_name()
{
    tsDevInfo f;
    f.set_text(TEXT_NAME, tcString(nameEdit->text()));
    send_to_selected(f);
}

void tcKpLocatorManageDlg::slot_button_set_location()
{
    tsDevInfo f;
    f.set_text(TEXT_LOCATION, tcString(locationEdit->text()));
    send_to_selected(f);
}

void tcKpLocatorManageDlg::slot_button_set_detail()
{
    tsDevInfo f;
    // The name belongs to a detail of the current record, and the button is enabled for a single
    // selected row only.
    f.add_detail(tcString(detailCombo->currentText()), tcString(detailValueEdit->text()));
    send_to_selected(f);
}

// Shared by the three address buttons; index picks the address field and title heads the warning.
// Surrounding blanks are ignored. Text that is not a valid IPv4 address brings up the warning and
// nothing is sent, so a typing error cannot reach a device.
void tcKpLocatorManageDlg::send_address(QComboBox* combo, int index, const char* title)
{
    QString text = combo->currentText().trimmed();
    u32 ip = 0;
    if (!ip_text_canonical(text, nullptr, &ip))
    {
        dlg_message(this, QMessageBox::Warning, title,
                    QString("\"%1\" is not a valid IPv4 address.").arg(text));
        return;
    }
    tsDevInfo f;
    f.set_address(index, ip);
    send_to_selected(f);
}

void tcKpLocatorManageDlg::slot_button_set_ipaddr()
{
    send_address(ipCombo, ADDR_IP, "Set IP Addr");
}

void tcKpLocatorManageDlg::slot_button_set_netmask()
{
    send_address(netmaskCombo, ADDR_NETMASK, "Set Netmask");
}

void tcKpLocatorManageDlg::slot_button_set_gateway()
{
    send_address(gatewayCombo, ADDR_GATEWAY, "Set Gateway");
}

void tcKpLocatorManageDlg::slot_button_req_reboot()
{
    tsDevInfo f;
    // The field that enables the button when a device announces 1 is sent back as 1 to ask for the
    // reboot.
    f.set_reboot(1);
    send_to_selected(f);
}
