// TCP client connection kept up by a thread of its own; sending runs on the caller's thread.
#pragma once

#include "cmn/util/tc_string.h"
#include "cmn/util/tc_types.h"

#include <QRecursiveMutex>
#include <QThread>
#include <atomic>
#include <mutex>
#include <vector>

struct tsTcpCallbacks
{
    void* ctx;
    void (*rx)(void* ctx, const u8* buf, int len);
    void (*status)(void* ctx, int code);
};

enum
{
    TCP_STATUS_DISCONNECTED = 0,
    TCP_STATUS_CONNECTED = 1,
    TCP_STATUS_CONNECTING = 2,
    TCP_STATUS_DESTROYED = 3,
};

enum
{
    TCP_RX_BUF_LEN = 8192,
    TCP_SOCK_BUF_LEN = 8192,
    TCP_ATTEMPT_MS = 5000,     // one connect attempt, and the pace of attempts
    TCP_SEND_LIMIT_MS = 20000, // one send call
};

// Starts the platform socket library. Nothing to start on POSIX; kept for the caller's order.
int winsock_init();

class tcQTcp;

class tcQTcpThrd : public QThread
{
public:
    explicit tcQTcpThrd(tcQTcp* owner) : m_owner(owner) {}

protected:
    void run() override;

private:
    tcQTcp* m_owner;
};

class tcQTcp
{
public:
    std::atomic<bool> stop;
    std::atomic<bool> connected;
    u16 port;
    std::atomic<int> socket; // -1 when none
    u8 rx_buf[TCP_RX_BUF_LEN];
    tcQTcpThrd* thread;
    tsTcpCallbacks callbacks;
    QRecursiveMutex lock;

    virtual ~tcQTcp();
    virtual bool connect() = 0;

    // Sends all len bytes within the send limit. Returns len, -1 (not connected or a socket
    // error, which closes), or the bytes sent so far when the limit ran out; a frame that could
    // not go out whole closes the connection, so its tail can never be completed by the next one.
    int send(const void* buf, int len);
    // Sends len bytes only when the socket takes them now: len, 0 when it would block (nothing was
    // written), or -1. Never leaves part of the bytes behind. For the receive thread, which must not
    // wait on the peer.
    int send_now(const void* buf, int len);
    void close();
    bool is_connected() const { return connected.load(); }

    // Time limits; the defaults are the protocol's. Tests shorten them.
    void set_send_limit_ms(int ms) { m_send_limit_ms = ms; }
    void set_attempt_ms(int ms) { m_attempt_ms = ms; }

protected:
    tcQTcp(u16 port, const tsTcpCallbacks* callbacks);
    // Starts the connection thread; called once the whole object is built.
    void start_thread();
    // Stop flag, close without a status, join the thread, then DESTROYED once. Idempotent.
    void stop_thread();
    void report(int code);
    // While wants_write() holds, the connection thread also waits for writability and then calls
    // on_writable() on its own thread. A subclass that overrides them stops the thread in its own
    // destructor (stop_thread), before its members go.
    virtual bool wants_write() { return false; }
    virtual void on_writable() {}
    // Closes the socket fd when it is still the current one; reports DISCONNECTED.
    void close_socket(int fd);

    int m_wake_fd; // signalled once, on stop
    std::atomic<int> m_send_limit_ms;
    std::atomic<int> m_attempt_ms;

private:
    friend class tcQTcpThrd;
    void run_loop();
    // Waits until the attempt period since the tick count since has passed; false on stop.
    bool wait_pace(u32 since);
    void reap_closed();
    int send_rest(int fd, const u8* p, int len, int sent, u64 deadline);

    std::mutex m_send_mutex;       // held by a send for its whole run
    std::vector<int> m_closed_fds; // shut down, closed by the thread once no send uses them
    std::atomic<int> m_closed_pending;
    bool m_destroyed_reported;
};

class tcQTcpClient : public tcQTcp
{
public:
    u32 address; // IPv4 address in network byte order; 0 when the host text is not an address
    tcString host;

    // start false: the subclass starts the thread at the end of its own constructor.
    tcQTcpClient(const char* host, u16 port, const tsTcpCallbacks* callbacks, bool start = true);
    ~tcQTcpClient() override;

    bool connect() override;

private:
    bool m_address_valid;
};
