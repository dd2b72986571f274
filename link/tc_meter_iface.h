// Receiver of the processor's meter blocks (UDP datagrams or TCP_METER_MSG), keeping the newest.
#pragma once

#include "cmn/os/tc_mutex.h"
#include "cmn/util/tc_types.h"

#include <QThread>
#include <atomic>

enum
{
    METER_UDP_PORT = 60001,
    METER_BIND_ATTEMPTS = 10,
    METER_MSG_LEN = 616,
    METER_KIND = 1,
    METER_WAIT_MS = 3000,
};

#define METER_MAGIC "LQ52___METERMSG_"

struct tsMeterMsg
{
    char magic[16];
    u8 kind;
    u8 sequence;
    u8 data[598];
};
static_assert(sizeof(tsMeterMsg) == METER_MSG_LEN, "meter block is 616 bytes");

class METERIFACE;

class tcMeterThrd : public QThread
{
public:
    explicit tcMeterThrd(METERIFACE* owner) : m_owner(owner) {}

protected:
    void run() override;

private:
    METERIFACE* m_owner;
};

class METERIFACE
{
public:
    tcMutex lock; // guards block and fresh
    u16 port;     // the bound local UDP port, named in METER_REQ_MSG
    void* cb_arg;
    void (*cb)(void* arg);
    std::atomic<u8> seq; // request sequence; only blocks carrying it are accepted
    u8 rx[METER_MSG_LEN];
    tsMeterMsg block;
    std::atomic<bool> fresh;
    tcMeterThrd* thread;
    int socket;
    std::atomic<bool> stop;
    // The processor the program is connected to (host order), 0 while off line: UDP blocks from
    // any other sender are dropped.
    std::atomic<u32> source;
    std::atomic<int> foreign; // whole UDP blocks dropped for their sender

    // first_port: the first port tried (the protocol's 60001 unless a test picks another range).
    METERIFACE(void* cb_arg, void (*cb)(void*), u16 first_port = METER_UDP_PORT);
    ~METERIFACE(); // closes when close was not called
    METERIFACE(const METERIFACE&) = delete;
    METERIFACE& operator=(const METERIFACE&) = delete;

    void process_datagram(const u8* data);
    void set_source(u32 ip) { source = ip; }
    // Back to off line, unless another connection has named its processor meanwhile.
    void clear_source(u32 ip) { source.compare_exchange_strong(ip, 0); }
    int get_block(tsMeterMsg* out);
    void close();

private:
    friend class tcMeterThrd;
    void run_loop();
    int m_wake_fd;
    bool m_closed;
};

extern METERIFACE* g_meter_iface;
