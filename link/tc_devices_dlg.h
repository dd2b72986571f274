// "Devices": the known devices of the device list followed by the processors the locator finds
// on the network; the user adds, edits, deletes and selects. An accepted dialog leaves the
// chosen record's index in selected_index.
#pragma once

#include "link/idd_orvn_locator.h"

#include <QDialog>
#include <list>

class QPushButton;
class QTableWidget;
class tcDeviceList;
class tcKpLocatorClient;

class tcDevicesDlg : public QDialog
{
    Q_OBJECT

public:
    struct tsFound
    {
        u32 ip;
        IddOrvnLocator::tsDevInfo info;
    };

    QTableWidget* tableWidget_locator;
    QPushButton* pushBtn_ADD;
    QPushButton* pushBtn_EDIT;
    QPushButton* pushBtn_DEL;
    QPushButton* pushBtn_SELECT_LOC;
    QPushButton* pushBtn_CLOSE;
    QPushButton* pushBtn_REFRESH;
    QPushButton* pushBtn_MANAGE;
    tcDeviceList* list;
    int selected_index;
    bool filling;
    std::list<tsFound> found;

    // locator: the cache to follow; null for tcKpLocatorClient::instance().
    tcDevicesDlg(tcDeviceList* list, QWidget* parent, tcKpLocatorClient* locator = nullptr);

    // Vendor "Kestrelton", product "kx48", component "Processor", exactly.
    static bool is_found_processor(const IddOrvnLocator::tsDevInfo& info);
    // A device name made a plain file name: path and reserved characters and control
    // characters become underscores; at most 40 bytes.
    static QByteArray plain_name(const QString& name);

    void fill_table();
    void update_buttons();

public slots:
    void accept() override;
    void on_tableWidget_locator_itemSelectionChanged();
    void on_pushBtn_ADD_clicked();
    void on_pushBtn_EDIT_clicked();
    void on_pushBtn_DEL_clicked();
    void on_pushBtn_SELECT_LOC_clicked();
    void on_pushBtn_REFRESH_clicked();
    void on_pushBtn_MANAGE_clicked();
    void slot_add_dev_info(uint ip, uint crc);
    void slot_del_dev_info(uint ip, uint crc);
    void slot_rep_dev_info(uint ip, uint old_crc, uint new_crc);

private:
    std::list<tsFound>::iterator find_found(u32 ip, u32 crc);
    tcKpLocatorClient* m_locator;
};
