/*
 * Receives fixed-size meter blocks on a UDP port in a thread of its own and keeps just the latest.
 * run_loop filters by size and sender, process_datagram checks magic, kind and sequence and stores
 * the block under lock, and get_block hands it out. close ends the thread before it closes the
 * socket.
 */
#include "link/tc_meter_iface.h"

#include "cmn/os/tc_socket.h"

#include <cstdio>
#include <cstring>

METERIFACE* g_meter_iface = nullptr;

void tcMeterThrd::run()
{
    m_owner->run_loop();
}

METERIFACE::METERIFACE(void* cb_arg_, void (*cb_)(void*), u16 first_port)
    : port(first_port), cb_arg(cb_arg_), cb(cb_), seq(0), fresh(false), thread(nullptr), socket(-1),
      stop(false), source(0), foreign(0), m_wake_fd(os_wake_create()), m_closed(false)
{
    memset(rx, 0, sizeof(rx));
    memset(&block, 0, sizeof(block));
    // With the default first port this tries 60001 to 60010; if none binds, socket stays negative
    // and no thread is started.
    for (int attempt = 0; attempt < METER_BIND_ATTEMPTS; attempt++)
    {
        socket = sock_udp_bind(0, port);
        if (socket >= 0) break;
        port++;
    }
    if (socket >= 0)
    {
        thread = new tcMeterThrd(this);
        thread->start(QThread::HighPriority);
    }
}

METERIFACE::~METERIFACE()
{
    close();
    // Must follow close, since the thread waits on this descriptor until it ends.
    os_wake_close(m_wake_fd);
}

// data must point to METER_MSG_LEN readable bytes. cb runs with lock held, so a slow callback
// delays get_block.
void METERIFACE::process_datagram(const u8* data)
{
    if (!data) return;
    if (memcmp(data, METER_MAGIC, 16) != 0 || data[16] != METER_KIND || data[17] != seq.load()) return;
    tcMutexLocker l(lock);
    memcpy(&block, data, METER_MSG_LEN);
    fresh = true;
    if (cb) cb(cb_arg);
}

int METERIFACE::get_block(tsMeterMsg* out)
{
    if (!fresh.load()) return -1;
    tcMutexLocker l(lock);
    if (out) memcpy(out, &block, METER_MSG_LEN);
    fresh = false;
    return 0;
}

void METERIFACE::close()
{
    if (m_closed) return;
    m_closed = true;
    // Set before the wake signal, so the woken thread finds stop true and leaves its loop.
    stop = true;
    // Wake the thread rather than closing the socket under it, so that the descriptor cannot be
    // reused by another open while the thread still waits on it.
    os_wake_signal(m_wake_fd);
    if (thread)
    {
        while (!thread->isFinished())
        {
            printf("Sleeping in METERIFACE::close()  %c\n", thread->isRunning() ? 'R' : 'X');
            thread->wait(1);
        }
        thread->wait();
        delete thread;
        thread = nullptr;
    }
    sock_close(socket);
    socket = -1;
}

void METERIFACE::run_loop()
{
    while (!stop)
    {
        int r = sock_wait(socket, false, METER_WAIT_MS, m_wake_fd);
        if (stop) break;
        if (r <= 0 || !(r & SOCK_READY)) continue;
        // Take every datagram that is queued; MSG_TRUNC reports a longer one at its real size.
        for (;;)
        {
            u32 from = 0;
            int n = sock_recv_datagram(socket, rx, METER_MSG_LEN, &from);
            if (n < 0 || stop) break;
            if (n != METER_MSG_LEN) continue;
            // Read again for each datagram, so a change of processor takes effect even within one
            // queued batch.
            u32 want = source.load();
            if (want != 0 && from == want)
                process_datagram(rx);
            else
                foreign++;
        }
    }
}
