// Small helpers shared by the device-link tests: a recorder of connection status and received
// bytes, and a plain loopback listener.
#pragma once

#include "link/tc_tcp_client.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace linktest
{

// Records what a TCP client reports and gives it a loopback peer to talk to. The static callbacks
// append status codes and bytes to one recorder under its mutex and then notify its condition
// variable. Tests block on that same pair through wait_until, so a wait ends on the change itself.
// Listener provides the port to connect to, and read_bytes drains an accepted socket to show what
// the client sent.
typedef std::chrono::steady_clock Clock;

inline double secs_since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Waits, bounded, until pred() holds; the lock is the recorder's.
template <class Pred> bool wait_until(std::mutex& m, std::condition_variable& cv, int timeout_ms, Pred pred)
{
    // pred runs with the lock held, so it may read the recorder's fields directly but must not
    // call count() or codes(), which lock the same non-recursive mutex.
    std::unique_lock<std::mutex> l(m);
    return cv.wait_for(l, std::chrono::milliseconds(timeout_ms), pred);
}

struct StatusEvent
{
    int code;
    double at; // seconds since the recorder was made
};

class TcpRecorder
{
public:
    std::mutex m;
    std::condition_variable cv;
    std::vector<StatusEvent> events;
    std::vector<u8> bytes;
    Clock::time_point t0 = Clock::now();

    // The callbacks carry a raw pointer to this object, so it must stay alive and in place for as
    // long as the client may call them.
    tsTcpCallbacks callbacks() { return tsTcpCallbacks{this, &TcpRecorder::rx_cb, &TcpRecorder::status_cb}; }

    static void rx_cb(void* ctx, const u8* buf, int len)
    {
        TcpRecorder* r = static_cast<TcpRecorder*>(ctx);
        std::lock_guard<std::mutex> l(r->m);
        r->bytes.insert(r->bytes.end(), buf, buf + len);
        r->cv.notify_all();
    }
    static void status_cb(void* ctx, int code)
    {
        TcpRecorder* r = static_cast<TcpRecorder*>(ctx);
        std::lock_guard<std::mutex> l(r->m);
        // The time is taken under the lock, so 'at' never decreases along the list, even when
        // callbacks come from different threads.
        r->events.push_back(StatusEvent{code, secs_since(r->t0)});
        r->cv.notify_all();
    }
    int count(int code)
    {
        std::lock_guard<std::mutex> l(m);
        int n = 0;
        for (const StatusEvent& e : events)
            n += e.code == code;
        return n;
    }
    // n is a total since the recorder was made, not a number of new events: waiting for a second
    // event of one code takes n = 2, even if the first was already seen.
    bool wait_count(int code, int n, int timeout_ms)
    {
        return wait_until(m, cv, timeout_ms,
                          [&]
                          {
                              int k = 0;
                              for (const StatusEvent& e : events)
                                  k += e.code == code;
                              return k >= n;
                          });
    }
    bool wait_bytes(size_t n, int timeout_ms)
    {
        return wait_until(m, cv, timeout_ms, [&] { return bytes.size() >= n; });
    }
    std::vector<int> codes()
    {
        std::lock_guard<std::mutex> l(m);
        std::vector<int> c;
        for (const StatusEvent& e : events)
            c.push_back(e.code);
        return c;
    }
};

// A blocking loopback listener on 127.0.0.x and an ephemeral port.
class Listener
{
public:
    int fd = -1;
    u16 port = 0;
    std::string host;

    explicit Listener(const std::string& host_, int rcvbuf = 0) : host(host_)
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        // Set before listen() because accepted sockets inherit the buffer size from the listening
        // one.
        if (rcvbuf > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof(rcvbuf));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, host.c_str(), &a.sin_addr);
        a.sin_port = 0;
        // The bind asks for port 0, so the kernel picks one and getsockname reads it back. If bind
        // or listen fails, port stays 0.
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && listen(fd, 4) == 0)
        {
            socklen_t l = sizeof(a);
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
            port = ntohs(a.sin_port);
        }
    }
    ~Listener()
    {
        if (fd >= 0) ::close(fd);
    }
    // An accepted connection, or -1 after timeout_ms.
    int accept_one(int timeout_ms)
    {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return -1;
        // The caller owns the returned descriptor; the destructor closes only the listening one.
        return accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    }
};

// Reads from fd until n bytes have come or timeout_ms has passed.
inline std::vector<u8> read_bytes(int fd, size_t n, int timeout_ms)
{
    std::vector<u8> out;
    Clock::time_point t0 = Clock::now();
    u8 buf[65536];
    while (out.size() < n && secs_since(t0) * 1000 < timeout_ms)
    {
        pollfd p{fd, POLLIN, 0};
        // Waiting in slices of 50 ms brings the deadline check round again on a silent socket, so
        // the overrun is about one slice.
        if (poll(&p, 1, 50) <= 0) continue;
        ssize_t k = recv(fd, buf, sizeof(buf), 0);
        // A closed peer or an error ends the read early, so the result can be shorter than n. It
        // can also be longer, since recv takes whatever is there up to the buffer size.
        if (k <= 0) break;
        out.insert(out.end(), buf, buf + k);
    }
    return out;
}

} // namespace linktest
