// Shared helpers of the locator tests: byte vectors, free ports, a raw loopback UDP peer.
#pragma once

#include "cmn/util/tc_gvector.h"
#include "cmn/util/tc_types.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace loctest
{

inline std::vector<u8> bytes_of(const tcGVector<unsigned char>& v)
{
    return std::vector<u8>(v.data, v.data + (v.size > 0 ? v.size : 0));
}

inline tcGVector<unsigned char> gvec(const std::vector<u8>& v)
{
    tcGVector<unsigned char> g;
    if (!v.empty())
    {
        g.resize(int(v.size()));
        memcpy(g.data, v.data(), v.size());
    }
    return g;
}

inline u32 lo(int last)
{
    return 0x7F000000u | u32(last);
} // 127.0.0.last

// A port that nothing in this host uses right now (any address), so parallel tests do not meet.
inline u16 free_udp_port()
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

// A plain UDP socket on a loopback address, for talking to the code under test.
class RawPeer
{
public:
    RawPeer(u32 ip, u16 port)
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        sockaddr_in a;
        memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(ip);
        a.sin_port = htons(port);
        ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawPeer() { close(fd); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool send_to(u32 ip, u16 port, const std::vector<u8>& b)
    {
        sockaddr_in a;
        memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(ip);
        a.sin_port = htons(port);
        return sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) ==
               ssize_t(b.size());
    }

    // One datagram within timeout_ms; false on time-out.
    bool recv(std::vector<u8>* out, u32* from, int timeout_ms)
    {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) != 1) return false;
        std::vector<u8> b(65536);
        sockaddr_in a;
        socklen_t n = sizeof a;
        ssize_t r = recvfrom(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), &n);
        if (r < 0) return false;
        b.resize(size_t(r));
        *out = b;
        if (from) *from = ntohl(a.sin_addr.s_addr);
        return true;
    }

    int fd = -1;
    bool ok = false;
};

// Runs the event loop until cond holds or timeout_ms passed; the result of cond.
inline bool wait_until(const std::function<bool()>& cond, int timeout_ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!cond())
    {
        if (t.elapsed() > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        usleep(2000);
    }
    return true;
}

} // namespace loctest
