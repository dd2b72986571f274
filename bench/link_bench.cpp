// Device link: frame assembler throughput beside memcpy, and the time from a store change to
// its SETTINGS_MSG arriving at a loopback peer.
// Before any Qt header: a member of this one is named like a Qt keyword macro.
#include "params/tc_live_settings.h"

#include "link/tc_idd_kp_gui.h"
#include "link/tc_kp_iface.h"
#include "params/tc_settings_dirty.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstring>
#include <initializer_list>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace tcIddKpGui;

namespace
{

// Takes the place of a real message consumer. It reads just the id and length of each delivered
// frame, so nearly all of the time measured is the assembler's own.
class CountingAssembler : public tcCmndRecvState
{
public:
    u64 frames = 0;
    u64 checksum = 0;
    void process_msg(u32, u8, tsGenericMsg* msg) override
    {
        frames++;
        checksum += msg->msg_id + msg->length;
    }
};

// The length counts the 6 header bytes and is stored low byte first, as is the id. A payload of
// 1186 gives 1192, or 04A8 in hex, written as A8 04. The total must fit in 16 bits, because only
// two bytes of it are stored.
void append_frame(std::vector<u8>& s, u16 id, int payload, u8 fill)
{
    int len = 6 + payload;
    s.push_back(0xA5);
    s.push_back(0xA5);
    s.push_back((u8)len);
    s.push_back((u8)(len >> 8));
    s.push_back((u8)id);
    s.push_back((u8)(id >> 8));
    s.insert(s.end(), (size_t)payload, fill);
}

struct tsFrameSpec
{
    u16 id;
    // Excludes the 6 header bytes, which append_frame adds.
    int payload;
    u8 fill;
};

// About 4 MiB of the given frames, repeated in order.
std::vector<u8> stream_of(std::initializer_list<tsFrameSpec> frames)
{
    // The size is tested only between whole rounds of the list, so the stream ends on a frame
    // boundary and runs over 4 MiB by less than one round.
    std::vector<u8> s;
    while (s.size() < (4u << 20))
        for (const tsFrameSpec& f : frames)
            append_frame(s, f.id, f.payload, f.fill);
    return s;
}

// What a processor sends: settings chunks, meter frames, summaries, globals, pings.
const std::vector<u8>& mixed_stream()
{
    // Built once on first use, before any timed loop. One round is 3778 bytes, so it takes 1111
    // rounds to pass 4 MiB, giving 7777 frames in 4197358 bytes.
    static const std::vector<u8> s = stream_of({{SETTINGS_MSG, 1186, 0x11},
                                                {TCP_METER_MSG, 618, 0x22},
                                                {TCP_METER_MSG, 618, 0x33},
                                                {PSET_SUM_MSG, 2 + 7 * 164, 0x44},
                                                {GLOBALS_MSG, 154, 0x55},
                                                {PING_MSG, 0, 0},
                                                {SETTINGS_MSG, 10, 0x66}});
    return s;
}

// The smallest frames only (pings, locks, SG flags), the worst case for a per-byte state machine.
const std::vector<u8>& small_stream()
{
    // A round is 6 + 8 + 8 = 22 bytes, so headers make up 18 of every 22 bytes.
    static const std::vector<u8> s =
        stream_of({{PING_MSG, 0, 0}, {PSET_LOCK_MSG, 2, 0x01}, {SGMAP_VERSION_MSG, 2, 0xFE}});
    return s;
}

// One assembler serves all passes without a reset. That works because a stream ends on a frame
// boundary, so the next pass starts with a fresh header. Within a pass the 8192-byte blocks ignore
// frame boundaries, so frames also get split between two calls.
void run_assembler(benchmark::State& state, const std::vector<u8>& s)
{
    CountingAssembler a;
    for (auto _ : state)
    {
        // Fed in blocks as the receive thread gets them from the socket.
        for (size_t i = 0; i < s.size(); i += 8192)
            a.recv_bytes(s.data() + i, (int)std::min<size_t>(8192, s.size() - i));
        benchmark::DoNotOptimize(a.checksum);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)s.size());
    // The count runs over all passes, so it is divided to give frames per pass.
    state.counters["frames"] = (double)a.frames / (double)state.iterations();
}

void BM_FrameAssemblerMixedStream(benchmark::State& state)
{
    run_assembler(state, mixed_stream());
}
BENCHMARK(BM_FrameAssemblerMixedStream)->Unit(benchmark::kMillisecond);

void BM_FrameAssemblerSmallFrames(benchmark::State& state)
{
    run_assembler(state, small_stream());
}
BENCHMARK(BM_FrameAssemblerSmallFrames)->Unit(benchmark::kMillisecond);

void BM_MemcpySameStream(benchmark::State& state)
{
    // The same bytes as the mixed stream, so the two throughput figures compare directly. The
    // target is allocated and filled before the loop, which keeps that cost out of the timing.
    const std::vector<u8>& s = mixed_stream();
    std::vector<u8> dst(s.size());
    for (auto _ : state)
    {
        memcpy(dst.data(), s.data(), s.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)s.size());
}
BENCHMARK(BM_MemcpySameStream)->Unit(benchmark::kMillisecond);

// The store's change callback. Only changes made as edits join the set to be sent. Note the
// swapped order: the callback gets id then slot, while mark takes slot then id.
void mark_edits(u16 id, u16 slot, u32 source)
{
    if (source == CHANGE_SRC_EDIT && g_map_settings_dirty) g_map_settings_dirty->mark(slot, id);
}

// One edit of the live preset -> the send slot's send_settings_msg -> the 16 bytes read by the
// processor's end of a loopback connection.
void BM_StoreChangeToFrameOnLoopback(benchmark::State& state)
{
    int lis = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(lis, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    // The port stays 0, so the system picks a free one. getsockname below reads it back for the
    // interface to connect to.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.43.1", &a.sin_addr);
    if (bind(lis, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(lis, 1) != 0)
    {
        state.SkipWithError("cannot listen on 127.0.43.1");
        ::close(lis);
        return;
    }
    socklen_t al = sizeof(a);
    getsockname(lis, reinterpret_cast<sockaddr*>(&a), &al);

    // The set must exist before the store whose callback marks it, and both before the interface
    // that sends from them.
    tcLiveSettingsDirty* dirty = new tcLiveSettingsDirty(1);
    g_map_settings_dirty = dirty;
    tcLiveSettings* live = new tcLiveSettings(8, &mark_edits);
    g_live_settings = live;
    tcKpIface* iface = new tcKpIface("127.0.43.1", ntohs(a.sin_port), nullptr);
    pollfd p{lis, POLLIN, 0};
    int peer = poll(&p, 1, 6000) > 0 ? accept(lis, nullptr, nullptr) : -1;
    // The peer's accept can finish before the interface has noted its own connection, so allow it
    // about another half second.
    for (int i = 0; i < 500 && !iface->is_connected(); i++)
        usleep(1000);
    if (peer < 0 || !iface->is_connected())
    {
        state.SkipWithError("no connection");
    }
    else
    {
        SETTINGS* s = live->get_settings(0);
        u16 id = 0xFFFF;
        s->get_first_id(&id);
        // Looks for a parameter of this type whose range has two different ends, so that
        // alternating between them is a real change on every later pass. If there is none, the
        // first id is kept.
        for (u16 k = id; k != 0xFFFF; s->get_next_id(&k))
            if (s->get_type(k) == 2 && s->get_int_max(k) > s->get_int_min(k))
            {
                id = k;
                break;
            }
        u32 lo = s->get_int_min(id), hi = s->get_int_max(id);
        u8 buf[64];
        bool flip = false;
        for (auto _ : state)
        {
            flip = !flip;
            s->set_int(id, flip ? hi : lo, CHANGE_SRC_EDIT);
            iface->send_settings_msg(0, 0);
            int got = 0;
            // A read may return only part of the frame, so keep reading until 16 bytes are in. A
            // longer delivery fails the exact check below.
            while (got < 16)
            {
                ssize_t n = recv(peer, buf + got, sizeof(buf) - got, 0);
                if (n <= 0) break;
                got += (int)n;
            }
            if (got != 16)
            {
                state.SkipWithError("frame did not arrive");
                break;
            }
        }
    }
    // The reverse of the construction order: the interface first, then the store, then the set its
    // callback marks. Each global is cleared before its object is deleted.
    delete iface;
    if (peer >= 0) ::close(peer);
    ::close(lis);
    g_live_settings = nullptr;
    delete live;
    g_map_settings_dirty = nullptr;
    delete dirty;
}
// The thread sleeps in recv for part of the trip, and CPU time would miss that, so wall time is
// used.
BENCHMARK(BM_StoreChangeToFrameOnLoopback)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
