// The maintenance view of the audio network: every device that answers the locator with all
// the fields of its record, the detail pairs of the current one, set requests for the
// selected devices, and the choice of the network interface the locator binds to.
#pragma once

#include "link/idd_orvn_locator.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class tcKpLocatorClient;

class tcKpLocatorManageDlg : public QDialog
{
    Q_OBJECT

public:
    struct tsRec
    {
        u32 ip;
        IddOrvnLocator::tsDevInfo info;
    };
    struct tsHeader
    {
        int column;
        const char* header;
    };
    static const tsHeader reply_headers[];
    static const tsHeader detail_headers[];
    enum
    {
        REPLY_COLUMNS = 16,
        DETAIL_COLUMNS = 2,
    };

    std::vector<tsRec> records;
    QWidget* parent_widget;
    QTableWidget* replyTable;
    QPushButton* clearButton;
    QPushButton* pingButton;
    QGroupBox* networkGroup;
    QLabel* addressLabel;
    QLabel* hintLabel;
    QPushButton* selectNicButton;
    QTableWidget* detailsTable;
    QPushButton* hostDataButton;
    QComboBox* hostDataCombo;
    QPushButton* nameButton;
    QLineEdit* nameEdit;
    QPushButton* locationButton;
    QLineEdit* locationEdit;
    QPushButton* detailButton;
    QComboBox* detailCombo;
    QLineEdit* detailValueEdit;
    QPushButton* ipButton;
    QComboBox* ipCombo;
    QPushButton* netmaskButton;
    QComboBox* netmaskCombo;
    QPushButton* gatewayButton;
    QComboBox* gatewayCombo;
    QPushButton* rebootButton;

    // locator: the cache to follow; null for tcKpLocatorClient::instance().
    explicit tcKpLocatorManageDlg(QWidget* parent, tcKpLocatorClient* locator = nullptr);
    ~tcKpLocatorManageDlg() override;

    void init();
    void build_ui();
    void populate_ping_reply_table();
    void populate_details();
    void update_buttons();
    void send_to_selected(const IddOrvnLocator::tsDevInfo& fields);

signals:
    void sig_refresh();
    void sig_get_dev_infos();

public slots:
    void slot_refresh();
    void slot_add_dev_info(quint32 ip, quint32 crc);
    void slot_del_dev_info(quint32 ip, quint32 crc);
    void slot_rep_dev_info(quint32 ip, quint32 old_crc, quint32 new_crc);
    void slot_get_dev_infos();
    void slot_button_ping();
    void slot_replies_selectionChanged();
    void slot_details_selectionChanged();
    void slot_button_clear();
    void slot_button_select_nic();
    void slot_button_set_data();
    void slot_button_set_name();
    void slot_button_set_location();
    void slot_button_set_detail();
    void slot_button_set_ipaddr();
    void slot_button_set_netmask();
    void slot_button_set_gateway();
    void slot_button_req_reboot();

private:
    int find(u32 ip, u32 crc) const;
    // The cache's record of the pair; false when the cache no longer holds it.
    bool fetch(u32 ip, u32 crc, IddOrvnLocator::tsDevInfo* out);
    int selected_rows() const;
    const tsRec* record_of_row(int row) const;
    void send_address(QComboBox* combo, int index, const char* title);
    tcKpLocatorClient* m_locator;
};
