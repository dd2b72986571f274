// The process-wide cache of the device-information records that devices announce through the
// locator. Fed on the locator's receive thread; reports every change through signals that
// reach the dialogs queued on the GUI thread.
#pragma once

#include "cmn/os/tc_mutex.h"
#include "link/idd_orvn_locator.h"
#include "link/tc_orvn_locator_client.h"
#include "link/tc_orvn_locator_client_handler.h"

#include <QObject>
#include <QVector>
#include <list>
#include <unordered_map>
#include <vector>

struct tsDevAddrPair
{
    u32 ip;
    u32 crc;
};

class tcKpLocatorClient : public QObject, public tcOrvnLocatorClientHandler
{
    Q_OBJECT

public:
    struct tsCachedRec
    {
        u32 ip;
        IddOrvnLocator::tsDevInfo info;
    };

    // A sender holds a few records at most (a device announces one, and briefly its replacement);
    // beyond these bounds the oldest record goes, reported as a withdrawal.
    enum
    {
        MAX_PER_SENDER = 8,
        MAX_RECORDS = 512,
    };

    // Created (and started) on the first call; GUI thread only.
    static tcKpLocatorClient* instance();
    // Stops the instance's UDP client and joins its receive thread; the cache keeps its records.
    // Idempotent, and nothing to do when instance() was never called. GUI thread, at shutdown.
    static void shutdown();

    // The program makes its one cache through instance(); tests make their own.
    explicit tcKpLocatorClient(QObject* parent = nullptr);
    // Stops and deletes the UDP client first, so that no callback reaches a destroyed cache.
    ~tcKpLocatorClient() override;

    // Opens the client at nic_address(), port 55555.
    void start();
    // [NETWORK] nic_addr of the program ini as an address: 0 (any interface) when empty or not a
    // dotted quad; 255.255.255.255 stays all ones (also any interface, in tcUdp).
    static u32 nic_address();
    // The same at a given interface address and port (0 or all-ones: any interface).
    void start_on(u32 address, u16 port);

    bool ping(const IddOrvnLocator::tsDevInfo* filter);
    bool set_dev_info(u32 ip, u32 crc, const IddOrvnLocator::tsDevInfo& fields);
    QVector<tsDevAddrPair> get_dev_infos();
    IddOrvnLocator::tsDevInfo get_dev_info(u32 ip, u32 crc);
    void clear_all();
    int count();

    void recv_dev_info(u32 ip, const IddOrvnLocator::tsDevInfo& info, u32 old_crc) override;
    void recv_dev_del(u32 ip, u32 crc) override;

    tcOrvnLocatorClient* client() const { return m_client; }

signals:
    void sig_add_dev_info(quint32 ip, quint32 crc);
    void sig_del_dev_info(quint32 ip, quint32 crc);
    void sig_rep_dev_info(quint32 ip, quint32 old_crc, quint32 new_crc);

private:
    typedef std::list<tsCachedRec>::iterator tcRecIt;
    static u64 key(u32 ip, u32 crc) { return (u64(ip) << 32) | crc; }
    tcRecIt find(u32 ip, u32 crc);
    // Appends, first dropping the oldest records that the bounds leave no room for.
    void append(u32 ip, const IddOrvnLocator::tsDevInfo& info);
    void erase(tcRecIt it);

    tcMutex m_lock;
    std::list<tsCachedRec> m_records;                // in insertion order
    std::unordered_map<u64, tcRecIt> m_index;        // (ip, crc) -> record
    std::unordered_map<u32, std::vector<u32>> m_per; // ip -> its records' CRCs, oldest first
    tcOrvnLocatorClient* m_client;

    static tcKpLocatorClient* s_instance;
};
