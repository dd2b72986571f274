// UDP endpoint with its own receive thread that hands each datagram to process_packet.
//
// Linux does not deliver a 255.255.255.255 broadcast to a socket bound to one interface
// address, so the socket that receives is always bound to any address at the port; when open()
// names an interface address, a second socket bound to that address:port is what sends (so
// broadcasts leave by that interface and carry its source address) and it is read as well,
// since unicast datagrams to that address land on it.
#pragma once

#include "cmn/os/tc_mutex.h"
#include "cmn/os/tc_thread.h"
#include "cmn/util/tc_gvector.h"
#include "cmn/util/tc_types.h"

#include <atomic>

class tcUdp
{
public:
    enum
    {
        RX_BUF_SIZE = 2000,
        SOCK_BUF_SIZE = 0x100000,
        BIND_ATTEMPTS = 10,
        RX_THREAD_STACK = 32768,
    };

    class tcRxThrd : public tcThread
    {
    public:
        tcRxThrd(tcUdp* owner, const char* name, int priority);
        void run() override;

    private:
        tcUdp* m_udp;
    };

    tcUdp(const char* name, bool debug);
    virtual ~tcUdp();
    tcUdp(const tcUdp&) = delete;
    tcUdp& operator=(const tcUdp&) = delete;

    // ip in host order; 0 or 255.255.255.255 = any address. 0 or -1.
    int open(u32 ip, u16 port, int priority);
    // One datagram to ip at the destination port: bytes sent, -1, or 0 when not open.
    int send_packet(u32 ip, const tcGVector<unsigned char>& data);
    // Stops the receive thread and closes the sockets. A subclass calls it first in its own
    // destructor, so that no datagram reaches a half-destroyed object.
    void close();

    bool is_open() const { return m_open.load(); }
    u16 bound_port() const { return m_bound_port; }
    u16 dest_port() const { return m_dest_port; }
    // Datagrams dropped by the receive loop (too long for the buffer, or a receive error).
    int rx_dropped() const { return m_rx_dropped.load(); }

protected:
    // Called on the receive thread without the lock; buf is valid for the call only.
    virtual void process_packet(const u8* buf, int len, u32 from_ip) = 0;

    const char* m_name;
    std::atomic<bool> m_closing;
    int m_socket;      // bound to any address: hears broadcasts; -1 when none
    int m_send_socket; // bound to the interface address, or m_socket
    std::atomic<bool> m_open;
    u16 m_bound_port;
    u16 m_dest_port;
    u8 m_rx_buf[RX_BUF_SIZE];
    int m_rcv_buf_size;
    int m_snd_buf_size;
    tcRxThrd* m_thread;
    tcMutex m_lock;
    int m_bind_attempts;
    u32 m_bind_retry_ms; // wait between failed binds
    bool m_debug;

private:
    friend class tcRxThrd;
    int m_wake_fd;
    std::atomic<int> m_rx_dropped;

    int make_socket();
    void receive_one(int fd);
};
