/*
 * Runs a UDP endpoint with its own receive thread, which polls the sockets and hands each datagram
 * to process_packet. open binds one socket to every local address and, when a specific address is
 * given, a second one for sending; without it, one socket does both. close stops and joins the
 * thread before it releases the descriptors, and m_lock keeps opening, closing and receiving
 * apart.
 */
#include "cmn/os/tc_udp.h"

#include "cmn/os/tc_socket.h"

#include "cmn/util/tc_debug.h"
#include "cmn/util/tc_string.h"

#include <QDebug>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

bool is_any(u32 ip)
{
    return ip == 0 || ip == 0xFFFFFFFFu;
}

int bind_to(int fd, u32 ip, u16 port)
{
    sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

tcString ip_text(u32 ip)
{
    tcString s;
    s.format_ip(ip);
    return s;
}

} // namespace

// ---- receive thread ----

tcUdp::tcRxThrd::tcRxThrd(tcUdp* owner, const char* name, int priority)
    : tcThread(name, priority, RX_THREAD_STACK), m_udp(owner)
{
}

void tcUdp::tcRxThrd::run()
{
    tcUdp* u = m_udp;
    while (!stop_requested())
    {
        // While the endpoint is not open there is nothing to poll, so the loop checks again every
        // 100 ms.
        if (!u->m_open.load())
        {
            os_sleep(100);
            continue;
        }
        // poll, not select: a descriptor numbered 1024 or more does not fit an fd_set.
        int fds[3] = {u->m_socket, u->m_send_socket != u->m_socket ? u->m_send_socket : -1, u->m_wake_fd};
        pollfd p[3];
        for (int i = 0; i < 3; i++)
            p[i] = {fds[i], POLLIN, 0}; // a negative descriptor is skipped by poll
        // The wake handle in the third slot ends this wait early; otherwise the stop flag is
        // looked at every 3 seconds at the latest.
        int r = poll(p, 3, 3000);
        if (r <= 0 || stop_requested()) continue;
        // The sending socket is read too, since the kernel prefers the socket bound to the exact
        // address for datagrams sent to it.
        for (int i = 0; i < 2; i++)
            if (fds[i] >= 0 && (p[i].revents & (POLLIN | POLLERR))) u->receive_one(fds[i]);
    }
}

// One datagram of fds[i]; the lock keeps close() from pulling the socket away mid-receive.
void tcUdp::receive_one(int fd)
{
    tcMutexLocker lk(m_lock);
    // close() raises m_closing under the same lock, so a receive either finishes before that or
    // gives up here.
    if (m_closing.load()) return;
    sockaddr_in from;
    socklen_t flen = sizeof from;
    memset(&from, 0, sizeof from);
    // MSG_TRUNC: the result is the datagram's real length, so an oversized one is recognised.
    ssize_t n = recvfrom(fd, m_rx_buf, RX_BUF_SIZE, MSG_TRUNC | MSG_DONTWAIT,
                         reinterpret_cast<sockaddr*>(&from), &flen);
    if (m_closing.load()) return;
    if (n < 0)
    {
        int err = errno;
        // Another poll round will pick the data up, so these are not counted as drops.
        if (err == EAGAIN || err == EWOULDBLOCK || err == EINTR) return;
        m_rx_dropped++;
        printf("Error Reading on UDP socket %d - %d, Error Code: %d.\n", fd, m_bound_port, err);
        fflush(stdout);
        return;
    }
    // The kernel has already cut this datagram to the buffer, so it is dropped whole; one of
    // exactly RX_BUF_SIZE bytes still passes.
    if (n > RX_BUF_SIZE)
    {
        m_rx_dropped++;
        printf("Error Reading on UDP socket %d - %d, Error Code: %d.\n", fd, m_bound_port, EMSGSIZE);
        fflush(stdout);
        return;
    }
    if (n == 0) return;
    // The handler runs without the lock, so it does not hold up other users of it. m_rx_buf is
    // overwritten by the next datagram, so the bytes are valid only until process_packet returns.
    lk.unlock();
    process_packet(m_rx_buf, int(n), ntohl(from.sin_addr.s_addr));
}

// ---- socket ----

tcUdp::tcUdp(const char* name, bool debug)
    : m_name(name ? name : ""), m_closing(false), m_socket(-1), m_send_socket(-1), m_open(false),
      m_bound_port(0), m_dest_port(0), m_rcv_buf_size(SOCK_BUF_SIZE), m_snd_buf_size(SOCK_BUF_SIZE),
      m_thread(nullptr), m_bind_attempts(BIND_ATTEMPTS), m_bind_retry_ms(1000), m_debug(debug), m_wake_fd(-1),
      m_rx_dropped(0)
{
    memset(m_rx_buf, 0, sizeof m_rx_buf);
}

tcUdp::~tcUdp()
{
    close();
}

int tcUdp::make_socket()
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int on = 1;
    // Lets the any-address socket and the specific one share the same port.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &m_rcv_buf_size, sizeof m_rcv_buf_size);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &m_snd_buf_size, sizeof m_snd_buf_size);
    // Without this option the kernel refuses to send to a broadcast address.
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    return fd;
}

int tcUdp::open(u32 ip, u16 port, int priority)
{
    tcMutexLocker lk(m_lock);
    if (m_debug) dbg_print("QZ tcUdp::open %s:%d", ip_text(ip).buf, port);
    // An endpoint that is already open is left as it is; close() must come first.
    if (m_open.load() || m_socket >= 0) return -1;

    m_bound_port = port;
    int rx = make_socket();
    if (rx < 0)
    {
        if (m_debug) dbg_print("Invalid Socket\n");
        return -1;
    }
    // Bound to any address so that broadcasts arrive too, which a socket bound to one unicast
    // address would miss on Linux.
    if (bind_to(rx, 0, port) != 0)
    {
        fprintf(stderr, "Error: UDP Socket bind: %s\n", strerror(errno));
        ::close(rx);
        return -1;
    }
    // Port 0 lets the system choose; the real number is needed for the second bind and as the
    // default destination port.
    if (port == 0) m_bound_port = sock_local_port(rx);
    if (m_dest_port == 0) m_dest_port = m_bound_port;

    int tx = rx;
    if (!is_any(ip))
    {
        tx = make_socket();
        bool bound = false;
        for (int left = m_bind_attempts; tx >= 0 && left > 0; left--)
        {
            if (bind_to(tx, ip, m_bound_port) == 0)
            {
                bound = true;
                break;
            }
            if (m_debug)
                dbg_print("%s Socket bind failed, error %d attempting to bind to IP %s, retrying, %d "
                          "attempts left.\n",
                          m_name, errno, ip_text(ip).buf, left);
            // No pause follows the last try: 3 attempts at 1000 ms sleep twice, 2 seconds in all,
            // with m_lock held throughout.
            if (left > 1) os_sleep(m_bind_retry_ms);
        }
        if (!bound)
        {
            if (m_debug)
                dbg_print("WARNING: Bind to address %s failed, last attempt, trying INADDR_ANY!\n",
                          ip_text(ip).buf);
            if (tx >= 0) ::close(tx);
            tx = rx; // the any-address socket sends as well
        }
    }

    m_socket = rx;
    m_send_socket = tx;
    m_wake_fd = os_wake_create();
    // An earlier close() leaves this set, and receive_one would then discard every wake-up.
    m_closing = false;
    m_thread = new tcRxThrd(this, m_name, priority);
    // Set before the thread starts, so its first pass polls at once and does not sleep 100 ms.
    m_open = true;
    m_thread->start();
    return 0;
}

void tcUdp::close()
{
    {
        tcMutexLocker lk(m_lock);
        // The lock is released again before the join, because the thread may need it to finish
        // receive_one.
        m_closing = true;
    }
    if (m_thread)
    {
        // The flag goes up before the signal, so the thread finds it set when poll returns.
        m_thread->stop();
        os_wake_signal(m_wake_fd);
        m_thread->join();
        delete m_thread;
        m_thread = nullptr;
    }
    // Sockets are closed only once the thread has ended, so no descriptor number is reused
    // under a thread that still waits on it.
    tcMutexLocker lk(m_lock);
    m_open = false;
    // Both members may hold the same descriptor, which must be closed only once.
    if (m_send_socket >= 0 && m_send_socket != m_socket) ::close(m_send_socket);
    if (m_socket >= 0) ::close(m_socket);
    // With these reset, a repeated close() does nothing more and open() is accepted again.
    m_socket = m_send_socket = -1;
    os_wake_close(m_wake_fd);
    m_wake_fd = -1;
}

int tcUdp::send_packet(u32 ip, const tcGVector<unsigned char>& data)
{
    // Returns 0 when the endpoint is closed, while a failed send gives -1.
    if (!m_open.load() || m_send_socket < 0) return 0;
    sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(ip);
    to.sin_port = htons(m_dest_port);
    ssize_t n = sendto(m_send_socket, data.data, size_t(data.size > 0 ? data.size : 0), MSG_NOSIGNAL,
                       reinterpret_cast<sockaddr*>(&to), sizeof to);
    // A short send is logged with code 0, since errno has meaning only when sendto fails.
    if (n < data.size)
        qDebug().noquote() << QString("Error Writing on UDP socket %1 - %2, Error Code: %3")
                                  .arg(m_send_socket)
                                  .arg(m_bound_port)
                                  .arg(n < 0 ? errno : 0);
    return int(n);
}
