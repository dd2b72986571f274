/*
 * Keeps a list of announced records in step with two lookup tables and reports each addition,
 * withdrawal or replacement by a signal. The receive thread enters through recv_dev_info() and
 * recv_dev_del() while the dialogs read and clear the cache from their own thread, so these all
 * take m_lock. The helpers find(), append() and erase() do not lock and rely on their callers
 * holding it. Signals are emitted inside the lock, so a directly connected slot runs with it held.
 */
#include "link/tc_kp_locator_client.h"

#include "cmn/util/tc_debug.h"
#include "cmn/util/tc_ini_file.h"
#include "link/tc_link_env.h"

using IddOrvnLocator::tsDevInfo;

tcKpLocatorClient* tcKpLocatorClient::s_instance = nullptr;

tcKpLocatorClient* tcKpLocatorClient::instance()
{
    if (!s_instance)
    {
        s_instance = new tcKpLocatorClient();
        s_instance->start();
    }
    return s_instance;
}

// The object itself stays: a later instance() returns it without starting it again, and ping() and
// set_dev_info() then return true without sending.
void tcKpLocatorClient::shutdown()
{
    if (!s_instance) return;
    delete s_instance->m_client; // joins the receive thread
    s_instance->m_client = nullptr;
}

tcKpLocatorClient::tcKpLocatorClient(QObject* parent) : QObject(parent), m_client(nullptr) {}

tcKpLocatorClient::~tcKpLocatorClient()
{
    delete m_client; // joins the receive thread
    m_client = nullptr;
    // A cache made outside instance() must leave the shared pointer alone.
    if (s_instance == this) s_instance = nullptr;
}

u32 tcKpLocatorClient::nic_address()
{
    QString nic = g_app_ini ? g_app_ini->get_qstring("NETWORK", "nic_addr", "") : QString();
    u32 addr = 0;
    QByteArray text = nic.toUtf8();
    if (!text.isEmpty() && !IddOrvnLocator::parse_dotted_quad(text.constData(), &addr))
    {
        // Not an address: any interface rather than one made of wrapped octets.
        dbg_print("Locator: nic_addr \"%s\" is not an IPv4 address; using any interface\n", text.constData());
        addr = 0;
    }
    return addr;
}

void tcKpLocatorClient::start()
{
    start_on(nic_address(), IddOrvnLocator::LOC_PORT);
}

void tcKpLocatorClient::start_on(u32 address, u16 port)
{
    if (m_client) return;
    m_client = new tcOrvnLocatorClient("Orvn Locator", false);
    // Set before open(), so that records arriving at once already find their receiver.
    m_client->set_handler(this);
    m_client->open(address, port, 0);
}

bool tcKpLocatorClient::ping(const tsDevInfo* filter)
{
    if (!m_client) return true;
    return m_client->send_query(filter);
}

bool tcKpLocatorClient::set_dev_info(u32 ip, u32 crc, const tsDevInfo& fields)
{
    if (!m_client) return true;
    return m_client->send_set_dev_info(ip, crc, fields);
}

tcKpLocatorClient::tcRecIt tcKpLocatorClient::find(u32 ip, u32 crc)
{
    // The key holds the address in its upper half: ip 2 with crc 0x12 gives 0x0000000200000012, so
    // equal CRCs from two senders stay apart.
    auto at = m_index.find(key(ip, crc));
    return at == m_index.end() ? m_records.end() : at->second;
}

void tcKpLocatorClient::erase(tcRecIt it)
{
    u32 ip = it->ip, crc = it->info.crc;
    m_index.erase(key(ip, crc));
    auto per = m_per.find(ip);
    if (per != m_per.end())
    {
        std::vector<u32>& crcs = per->second;
        for (size_t i = 0; i < crcs.size(); i++)
            if (crcs[i] == crc)
            {
                crcs.erase(crcs.begin() + long(i));
                break;
            }
        if (crcs.empty()) m_per.erase(per);
    }
    m_records.erase(it);
}

void tcKpLocatorClient::append(u32 ip, const tsDevInfo& info)
{
    std::vector<u32>& mine = m_per[ip];
    // mine stays valid in this loop: taking one of at least 8 entries cannot empty the list, so
    // erase() keeps its map node.
    while (mine.size() >= MAX_PER_SENDER)
    {
        u32 oldest = mine.front();
        emit sig_del_dev_info(ip, oldest);
        erase(find(ip, oldest));
    }
    while (m_records.size() >= MAX_RECORDS)
    {
        tcRecIt oldest = m_records.begin();
        emit sig_del_dev_info(oldest->ip, oldest->info.crc);
        erase(oldest);
    }
    m_records.push_back({ip, info});
    m_index[key(ip, info.crc)] = std::prev(m_records.end());
    // Looked up again instead of using mine: if this sender's only record was the oldest of all,
    // the loop above erased its list too.
    m_per[ip].push_back(info.crc);
}

int tcKpLocatorClient::count()
{
    tcMutexLocker lk(m_lock);
    return int(m_records.size());
}

QVector<tsDevAddrPair> tcKpLocatorClient::get_dev_infos()
{
    tcMutexLocker lk(m_lock);
    QVector<tsDevAddrPair> out;
    out.reserve(int(m_records.size()));
    for (const tsCachedRec& r : m_records)
        out.append({r.ip, r.info.crc});
    return out;
}

tsDevInfo tcKpLocatorClient::get_dev_info(u32 ip, u32 crc)
{
    tcMutexLocker lk(m_lock);
    auto it = find(ip, crc);
    if (it == m_records.end()) return tsDevInfo();
    return it->info;
}

void tcKpLocatorClient::clear_all()
{
    tcMutexLocker lk(m_lock);
    for (const tsCachedRec& r : m_records)
        emit sig_del_dev_info(r.ip, r.info.crc);
    m_records.clear();
    m_index.clear();
    m_per.clear();
}

// An old_crc of 0 means nothing is replaced. Otherwise the records held decide: neither gives an
// addition, only the old one a replacement, both a withdrawal of the old one, and only the new one
// nothing. With A held, "B replaces A" turns A into B, and hearing it again changes nothing.
void tcKpLocatorClient::recv_dev_info(u32 ip, const tsDevInfo& info, u32 old_crc)
{
    tcMutexLocker lk(m_lock);
    u32 crc = info.crc;
    // A record that names itself as the one it replaces is a plain announcement: treating it
    // as a replacement would drop a device that is still there.
    if (old_crc == crc) old_crc = 0;
    auto now = find(ip, crc);
    if (old_crc == 0)
    {
        if (now != m_records.end()) return;
        append(ip, info);
        emit sig_add_dev_info(ip, crc);
        return;
    }
    auto old = find(ip, old_crc);
    bool have_old = old != m_records.end();
    bool have_new = now != m_records.end();
    if (!have_old && !have_new)
    {
        append(ip, info);
        emit sig_add_dev_info(ip, crc);
    }
    else if (have_old && !have_new)
    {
        // In place: the list position and the sender's age order stay.
        m_index.erase(key(ip, old_crc));
        old->info = info;
        m_index[key(ip, crc)] = old;
        for (u32& c : m_per[ip])
            if (c == old_crc) c = crc;
        emit sig_rep_dev_info(ip, old_crc, crc);
    }
    else if (have_old && have_new)
    {
        erase(old);
        emit sig_del_dev_info(ip, old_crc);
    }
}

void tcKpLocatorClient::recv_dev_del(u32 ip, u32 crc)
{
    tcMutexLocker lk(m_lock);
    auto it = find(ip, crc);
    if (it == m_records.end()) return;
    emit sig_del_dev_info(ip, crc);
    erase(it);
}
