#include "link/tc_tcp_client.h"

#include "cmn/os/tc_socket.h"
#include "cmn/os/tc_timer.h"
#include "cmn/util/tc_debug.h"

#include <QMutexLocker>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

int winsock_init()
{
    return 0;
}

void tcQTcpThrd::run()
{
    m_owner->run_loop();
}

tcQTcp::tcQTcp(u16 port_, const tsTcpCallbacks* cbs)
    : stop(false), connected(false), port(port_), socket(-1), thread(nullptr), m_wake_fd(os_wake_create()),
      m_send_limit_ms(TCP_SEND_LIMIT_MS), m_attempt_ms(TCP_ATTEMPT_MS), m_closed_pending(0),
      m_destroyed_reported(false)
{
    memset(rx_buf, 0, sizeof(rx_buf));
    if (cbs)
        callbacks = *cbs;
    else
        callbacks = tsTcpCallbacks{nullptr, nullptr, nullptr};
}

tcQTcp::~tcQTcp()
{
    stop_thread();
    os_wake_close(m_wake_fd);
}

void tcQTcp::start_thread()
{
    if (thread || stop) return;
    thread = new tcQTcpThrd(this);
    thread->start(QThread::HighestPriority);
}

void tcQTcp::stop_thread()
{
    if (m_destroyed_reported) return;
    stop = true;
    os_wake_signal(m_wake_fd);
    {
        QMutexLocker l(&lock);
        connected = false;
        int fd = socket.exchange(-1);
        if (fd >= 0)
        {
            sock_shutdown(fd);
            m_closed_fds.push_back(fd);
            m_closed_pending = 1;
        }
    }
    if (thread)
    {
        thread->wait();
        delete thread;
        thread = nullptr;
    }
    reap_closed();
    m_destroyed_reported = true;
    report(TCP_STATUS_DESTROYED);
}

void tcQTcp::report(int code)
{
    if (callbacks.status) callbacks.status(callbacks.ctx, code);
}

void tcQTcp::close()
{
    QMutexLocker l(&lock);
    close_socket(socket.load());
}

void tcQTcp::close_socket(int fd)
{
    QMutexLocker l(&lock);
    if (fd < 0 || socket.load() != fd)
    {
        if (socket.load() < 0) connected = false;
        return;
    }
    connected = false;
    socket = -1;
    // Shut down now so that a wait in another thread ends at once; the descriptor itself is
    // closed by the connection thread when no send can still be using it.
    sock_shutdown(fd);
    m_closed_fds.push_back(fd);
    m_closed_pending = 1;
    report(TCP_STATUS_DISCONNECTED);
}

void tcQTcp::reap_closed()
{
    if (!m_closed_pending.load()) return;
    std::vector<int> fds;
    {
        QMutexLocker l(&lock);
        fds.swap(m_closed_fds);
        m_closed_pending = 0;
    }
    if (fds.empty()) return;
    // A send on the same descriptor finishes quickly once it is shut down.
    std::lock_guard<std::mutex> g(m_send_mutex);
    for (int fd : fds)
        sock_close(fd);
}

int tcQTcp::send(const void* buf, int len)
{
    std::lock_guard<std::mutex> g(m_send_mutex);
    int fd = socket.load();
    if (!connected || fd < 0) return -1;
    if (len <= 0) return 0;
    return send_rest(fd, static_cast<const u8*>(buf), len, 0,
                     os_monotonic_ms() + (u64)m_send_limit_ms.load());
}

int tcQTcp::send_now(const void* buf, int len)
{
    std::lock_guard<std::mutex> g(m_send_mutex);
    int fd = socket.load();
    if (!connected || fd < 0) return -1;
    if (len <= 0) return 0;
    int n = sock_send(fd, buf, len);
    if (n == SOCK_WOULD_BLOCK || n == 0) return 0;
    if (n < 0)
    {
        close_socket(fd);
        return -1;
    }
    if (n == len) return len;
    // Part of it is on the wire: the rest must follow before anything else.
    return send_rest(fd, static_cast<const u8*>(buf), len, n,
                     os_monotonic_ms() + (u64)m_send_limit_ms.load());
}

// Called with the send mutex held.
int tcQTcp::send_rest(int fd, const u8* p, int len, int sent, u64 deadline)
{
    while (sent < len)
    {
        int n = sock_send(fd, p + sent, len - sent);
        if (n >= 0)
        {
            sent += n;
            continue;
        }
        if (n != SOCK_WOULD_BLOCK)
        {
            close_socket(fd);
            return -1;
        }
        u64 now = os_monotonic_ms();
        if (now >= deadline || stop) break;
        int r = sock_wait(fd, true, (int)(deadline - now), m_wake_fd);
        if (r < 0)
        {
            close_socket(fd);
            return -1;
        }
        if (r & SOCK_WOKEN) break;
    }
    if (sent == len) return len;
    // A frame cut short would be completed by the next frame's bytes: drop the connection.
    close_socket(fd);
    return sent;
}

void tcQTcp::run_loop()
{
    bool high = true;
    bool attempted = false;
    u32 last_attempt = 0;
    while (!stop)
    {
        if (connected)
        {
            if (!high)
            {
                QThread::currentThread()->setPriority(QThread::HighestPriority);
                high = true;
            }
            int fd = socket.load();
            if (fd < 0) continue;
            bool ww = wants_write();
            int r = sock_wait_rw(fd, true, ww, TCP_ATTEMPT_MS, m_wake_fd);
            if (stop) break;
            if (r > 0 && (r & SOCK_WRITABLE) && ww && connected && socket.load() == fd) on_writable();
            if (r > 0 && (r & SOCK_READY) && connected && socket.load() == fd)
            {
                int n = sock_recv(fd, rx_buf, TCP_RX_BUF_LEN);
                if (n > 0)
                {
                    if (callbacks.rx) callbacks.rx(callbacks.ctx, rx_buf, n);
                }
                else if (n == 0 || n == -1)
                {
                    close_socket(fd);
                }
            }
            reap_closed();
        }
        else
        {
            reap_closed();
            if (high)
            {
                QThread::currentThread()->setPriority(QThread::LowPriority);
                high = false;
            }
            if (os_wake_wait(m_wake_fd, 1) || stop) break;
            // One attempt per period, counted from the start of the last one: a refused connect
            // and a connection that the peer dropped at once both wait out the rest.
            if (attempted && !wait_pace(last_attempt)) break;
            last_attempt = os_tick_count();
            attempted = true;
            if (connect())
            {
                // Under the lock, so that a close by a failing send on another thread is always
                // reported after this CONNECTED, never before it.
                QMutexLocker l(&lock);
                if (!stop && socket.load() >= 0)
                {
                    connected = true;
                    report(TCP_STATUS_CONNECTED);
                }
            }
        }
    }
    QThread::currentThread()->setPriority(QThread::HighestPriority);
}

bool tcQTcp::wait_pace(u32 since)
{
    // Short slices on the tick count, so that a test that drives the tick clock is seen.
    while (!stop)
    {
        u32 spent = os_tick_count() - since;
        u32 period = (u32)m_attempt_ms.load();
        if (spent >= period) return true;
        u32 left = period - spent;
        if (os_wake_wait(m_wake_fd, (int)(left < 100 ? left : 100))) return false;
    }
    return false;
}

tcQTcpClient::tcQTcpClient(const char* host_, u16 port_, const tsTcpCallbacks* cbs, bool start)
    : tcQTcp(port_, cbs), address(0), host(host_), m_address_valid(false)
{
    u32 ip = 0;
    m_address_valid = sock_parse_ipv4(host_, &ip);
    // 0.0.0.0 reaches this computer on Linux, where something else would get the login.
    if (m_address_valid && ip == 0)
    {
        dbg_print("Processor address 0.0.0.0 refused: set the processor's address in its device record\n");
        m_address_valid = false;
    }
    address = m_address_valid ? htonl(ip) : 0;
    if (start) start_thread();
}

tcQTcpClient::~tcQTcpClient()
{
    stop_thread();
}

bool tcQTcpClient::connect()
{
    QMutexLocker l(&lock);
    if (connected) close();
    report(TCP_STATUS_CONNECTING);
    int fd = sock_tcp_create(TCP_SOCK_BUF_LEN);
    if (fd < 0)
    {
        fprintf(stderr, "socket call failed: %s\n", sock_error_text(errno));
        return false;
    }
    socket = fd;
    bool ok = false;
    if (m_address_valid && sock_connect_start(fd, ntohl(address), port) == 0)
    {
        int r = sock_wait(fd, true, m_attempt_ms.load(), m_wake_fd);
        // Writable is not success on its own: a refused connect is writable at once.
        ok = r > 0 && (r & SOCK_READY) && !(r & SOCK_WOKEN) && sock_error(fd) == 0 && !stop;
    }
    if (!ok)
    {
        close_socket(fd);
        return false;
    }
    return true;
}
