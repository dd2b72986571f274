/*
 * Wraps IPv4 sockets so that callers pass addresses and ports in host order and get back counts,
 * bit masks or negative codes. When a send or receive reports SOCK_WOULD_BLOCK, sock_wait or
 * sock_wait_rw parks the thread in poll until the socket is ready, the deadline passes or the
 * eventfd wake handle is signalled. A TCP connection goes from sock_tcp_create through
 * sock_connect_start and a write wait to sock_error, which tells whether it succeeded.
 */
#include "cmn/os/tc_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

static sockaddr_in make_addr(u32 ip, u16 port)
{
    sockaddr_in a;
    memset(&a, 0, sizeof(a));
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(ip);
    return a;
}

static bool would_block(int err)
{
    // An interrupted call moved no bytes, so EINTR counts as "not now" and the caller goes back to
    // waiting.
    return err == EAGAIN || err == EWOULDBLOCK || err == EINTR;
}

bool sock_parse_ipv4(const char* text, u32* ip)
{
    if (!text) return false;
    in_addr a;
    // inet_pton returns 0 for malformed text; *ip then keeps its old value.
    if (inet_pton(AF_INET, text, &a) != 1) return false;
    if (ip) *ip = ntohl(a.s_addr);
    return true;
}

int sock_tcp_create(int buf_size)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    linger lg;
    // Linger on with zero time makes close discard unsent data and reset the connection, so the
    // port is not held in TIME_WAIT.
    lg.l_onoff = 1;
    lg.l_linger = 0;
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof(lg));
    // Frames are written whole but may be handed over in pieces; none may wait for Nagle.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    if (buf_size > 0)
    {
        // Set before connecting, because TCP settles its window scale during the handshake.
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buf_size, sizeof(buf_size));
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buf_size, sizeof(buf_size));
    }
    int fl = fcntl(fd, F_GETFL, 0);
    if (fl < 0 || fcntl(fd, F_SETFL, fl | O_NONBLOCK) < 0)
    {
        // close() can overwrite errno, so the cause of the failure is kept across it.
        int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

int sock_connect_start(int fd, u32 ip, u16 port)
{
    sockaddr_in a = make_addr(ip, port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0) return 0;
    // After either error the handshake goes on in the background; once the socket turns writable,
    // sock_error gives its outcome.
    return (errno == EINPROGRESS || errno == EINTR) ? 0 : -1;
}

int sock_error(int fd)
{
    int err = 0;
    socklen_t l = sizeof(err);
    // Reading SO_ERROR also clears it, so a second call does not see the same error again.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &l) < 0) return errno;
    return err;
}

int sock_wait(int fd, bool want_write, int timeout_ms, int wake_fd)
{
    int r = sock_wait_rw(fd, !want_write, want_write, timeout_ms, wake_fd);
    // Callers of this form test one ready bit for both directions: writable plus woken, 4 | 2 = 6,
    // becomes 1 | 2 = 3.
    if (r > 0 && (r & SOCK_WRITABLE)) r = (r & ~SOCK_WRITABLE) | SOCK_READY;
    return r;
}

int sock_wait_rw(int fd, bool want_read, bool want_write, int timeout_ms, int wake_fd)
{
    pollfd p[2];
    int n = 0;
    int sock_ix = -1, wake_ix = -1;
    // A negative descriptor gets no poll slot, so fd -1 waits on the wake handle alone, as
    // os_wake_wait does.
    if (fd >= 0)
    {
        p[n].fd = fd;
        p[n].events = (short)((want_read ? POLLIN : 0) | (want_write ? POLLOUT : 0));
        p[n].revents = 0;
        sock_ix = n++;
    }
    if (wake_fd >= 0)
    {
        p[n].fd = wake_fd;
        p[n].events = POLLIN;
        p[n].revents = 0;
        wake_ix = n++;
    }
    u64 deadline = timeout_ms >= 0 ? os_monotonic_ms() + (u64)timeout_ms : 0;
    for (;;)
    {
        int t = -1;
        if (timeout_ms >= 0)
        {
            u64 now = os_monotonic_ms();
            // Each pass waits only for what is left, so signals cannot stretch the limit: a 500 ms
            // wait interrupted after 200 ms resumes with 300.
            t = now >= deadline ? 0 : (int)(deadline - now);
        }
        int r = poll(p, (nfds_t)n, t);
        if (r < 0)
        {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) return 0;
        int bits = 0;
        if (sock_ix >= 0)
        {
            short ev = p[sock_ix].revents;
            // poll reports hang-up, error and a bad descriptor even when not asked for, so a
            // write-only wait can also return SOCK_READY; the next socket call then shows the
            // cause.
            if (ev & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) bits |= SOCK_READY;
            if (ev & POLLOUT) bits |= SOCK_WRITABLE;
        }
        if (wake_ix >= 0 && p[wake_ix].revents) bits |= SOCK_WOKEN;
        return bits;
    }
}

int sock_send(int fd, const void* buf, int len)
{
    ssize_t n = ::send(fd, buf, (size_t)len, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) return (int)n;
    return would_block(errno) ? SOCK_WOULD_BLOCK : -1;
}

int sock_recv(int fd, void* buf, int cap)
{
    ssize_t n = ::recv(fd, buf, (size_t)cap, MSG_DONTWAIT);
    if (n >= 0) return (int)n;
    return would_block(errno) ? SOCK_WOULD_BLOCK : -1;
}

int sock_udp_bind(u32 ip, u16 port)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_in a = make_addr(ip, port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) < 0)
    {
        int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

u16 sock_local_port(int fd)
{
    sockaddr_in a;
    socklen_t l = sizeof(a);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l) < 0) return 0;
    return ntohs(a.sin_port);
}

int sock_recv_datagram(int fd, void* buf, int cap, u32* from_ip)
{
    sockaddr_in a{};
    socklen_t l = sizeof(a);
    ssize_t n =
        ::recvfrom(fd, buf, (size_t)cap, MSG_TRUNC | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a), &l);
    // The sender is 0 when nothing was received, so a stale address is never left in *from_ip.
    if (from_ip) *from_ip = n >= 0 && a.sin_family == AF_INET ? ntohl(a.sin_addr.s_addr) : 0;
    if (n >= 0) return (int)n;
    return would_block(errno) ? SOCK_WOULD_BLOCK : -1;
}

int sock_send_datagram(int fd, const void* buf, int len, u32 ip, u16 port)
{
    sockaddr_in a = make_addr(ip, port);
    ssize_t n = ::sendto(fd, buf, (size_t)len, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    // A full send buffer also gives -1 here, unlike sock_send, which reports it as
    // SOCK_WOULD_BLOCK.
    return n < 0 ? -1 : (int)n;
}

void sock_shutdown(int fd)
{
    // The descriptor stays allocated until sock_close, so its number cannot be reused while
    // another thread still wakes up on it.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void sock_close(int fd)
{
    if (fd >= 0) ::close(fd);
}

const char* sock_error_text(int err)
{
    return strerror(err);
}

u64 os_monotonic_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (u64)ts.tv_sec * 1000u + (u64)(ts.tv_nsec / 1000000);
}

int os_wake_create()
{
    return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

void os_wake_signal(int wake_fd)
{
    if (wake_fd < 0) return;
    uint64_t one = 1;
    // Signals add up in the eventfd counter, and the handle stays readable until it is drained.
    ssize_t r = ::write(wake_fd, &one, sizeof(one));
    (void)r;
}

void os_wake_drain(int wake_fd)
{
    if (wake_fd < 0) return;
    uint64_t v;
    // One read resets the counter to zero however many signals came in; being non-blocking, it
    // returns at once when there were none.
    ssize_t r = ::read(wake_fd, &v, sizeof(v));
    (void)r;
}

bool os_wake_wait(int wake_fd, int timeout_ms)
{
    // A failed wait (-1) is not a wake-up.
    int r = sock_wait(-1, false, timeout_ms, wake_fd);
    // The signal is not consumed here, so the next wait returns at once unless os_wake_drain is
    // called first.
    return r > 0 && (r & SOCK_WOKEN) != 0;
}

void os_wake_close(int wake_fd)
{
    if (wake_fd >= 0) ::close(wake_fd);
}
