// Thin POSIX socket layer for the device link: IPv4 TCP and UDP sockets, readiness waits
// that a wake handle can interrupt, and the monotonic clock that every time limit uses.
#pragma once

#include "cmn/util/tc_types.h"

enum
{
    SOCK_WOULD_BLOCK = -2, // result of sock_send / sock_recv when nothing could be moved now
};

// Readiness bits returned by sock_wait.
enum
{
    SOCK_READY = 1,    // the socket is ready (or has an error / hang-up pending)
    SOCK_WOKEN = 2,    // the wake handle was signalled
    SOCK_WRITABLE = 4, // sock_wait_rw only: the socket can take more bytes
};

// Strict dotted IPv4 text (inet_pton) to a host-order address; false for anything else.
bool sock_parse_ipv4(const char* text, u32* ip);

// A non-blocking IPv4 stream socket with SO_REUSEADDR, SO_LINGER {on, 0}, TCP_NODELAY and
// send/receive buffers of buf_size bytes. -1 on failure (errno set).
int sock_tcp_create(int buf_size);

// Starts a connect to ip:port (host order). 0 when it is in progress or done, -1 when it failed.
int sock_connect_start(int fd, u32 ip, u16 port);

// The pending error of a socket (SO_ERROR), 0 when none.
int sock_error(int fd);

// Waits until fd is readable (want_write false) or writable (true), until wake_fd (may be -1) is
// signalled, or until timeout_ms (negative: no limit) has passed. Returns SOCK_READY and/or
// SOCK_WOKEN bits, 0 on time-out, -1 when the wait itself failed.
int sock_wait(int fd, bool want_write, int timeout_ms, int wake_fd);
// The same for readability and/or writability at once: SOCK_READY (readable, or an error or
// hang-up pending), SOCK_WRITABLE and SOCK_WOKEN bits.
int sock_wait_rw(int fd, bool want_read, bool want_write, int timeout_ms, int wake_fd);

// One non-blocking send (MSG_NOSIGNAL): bytes accepted, SOCK_WOULD_BLOCK or -1.
int sock_send(int fd, const void* buf, int len);

// One non-blocking receive: bytes received, 0 when the peer closed, SOCK_WOULD_BLOCK or -1.
int sock_recv(int fd, void* buf, int cap);

// A UDP socket bound to ip:port (host order, 0 = any address), non-blocking; -1 on failure.
int sock_udp_bind(u32 ip, u16 port);

// The local port a socket is bound to, 0 when unknown.
u16 sock_local_port(int fd);

// One datagram into buf. Returns the datagram's real length (MSG_TRUNC), which exceeds cap when
// it was cut; SOCK_WOULD_BLOCK or -1. from_ip (may be null) gets the sender (host order).
int sock_recv_datagram(int fd, void* buf, int cap, u32* from_ip = nullptr);

// One datagram to ip:port (host order): bytes sent or -1.
int sock_send_datagram(int fd, const void* buf, int len, u32 ip, u16 port);

// Shuts both directions down, which wakes any thread waiting on the socket.
void sock_shutdown(int fd);
void sock_close(int fd);

// Text of a system error number.
const char* sock_error_text(int err);

// Milliseconds of a clock that never goes backwards.
u64 os_monotonic_ms();

// Wake handle: a readable-when-signalled descriptor (eventfd) for interrupting sock_wait.
int os_wake_create();
void os_wake_signal(int wake_fd);
void os_wake_drain(int wake_fd);
// Sleeps up to timeout_ms or until wake_fd is signalled; true when woken.
bool os_wake_wait(int wake_fd, int timeout_ms);
void os_wake_close(int wake_fd);
