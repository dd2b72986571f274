// The simulated processor: TCP server, own frame assembler, message handlers,
// start-up burst, meter streaming and fault modes.
#include "kx_sim.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>

namespace kxsim
{

namespace
{

using Clock = std::chrono::steady_clock;
using Items = std::vector<std::pair<uint16_t, uint32_t>>;

// Bounds the receive log. handle() drops the oldest frame once the log grows past this, while
// next_index keeps counting, so after a long run frame_count() can be larger than the number of
// frames that frames() returns.
constexpr size_t kLogCap = 100000;

// The two halves of a slot arrive by different messages: kMsgPsetSum stores the summary and
// kMsgPset stores the values. Uploading values alone does not mark a slot as used, because
// used_slots() looks at the summary only.
struct Preset
{
    Summary summary;
    std::map<uint16_t, uint32_t> values;
};

std::map<uint16_t, uint32_t> default_settings()
{
    std::map<uint16_t, uint32_t> m;
    for (const ParamDef& p : setting_defs())
        m[p.id] = p.default_wire;
    return m;
}

std::map<uint16_t, uint32_t> default_globals()
{
    std::map<uint16_t, uint32_t> m;
    for (const ParamDef& p : global_defs())
        m[p.id] = p.default_wire;
    return m;
}

// An item takes 8 bytes: id (2), zero (2), value (4). With off = 8, the third item (i = 2) starts
// at byte 24. Callers size the frame for all items before they call this.
void put_items(std::vector<uint8_t>& b, size_t off, const Items& items)
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        put_u16(b, off + 8 * i, items[i].first);
        put_u16(b, off + 8 * i + 2, 0);
        put_u32(b, off + 8 * i + 4, items[i].second);
    }
}

// Frames of the assembler's own making.
std::vector<uint8_t> frame_with(uint16_t id, size_t total_len)
{
    // total_len counts the whole frame, header and id included, so it must be at least 6. The zero
    // fill matters: the builders leave reserved bytes and text terminators unwritten and rely on
    // them being 0.
    std::vector<uint8_t> f(total_len, 0);
    f[0] = 0xA5;
    f[1] = 0xA5;
    put_u16(f, 2, static_cast<uint16_t>(total_len));
    put_u16(f, 4, id);
    return f;
}

void put_fixed_text(std::vector<uint8_t>& b, size_t off, const std::string& s, size_t n)
{
    // Text after an embedded NUL is cut off here, so it cannot show up behind the terminator. A
    // text of n or more characters fills the field completely and then has no terminator, which is
    // why read_text() also stops at the field width.
    std::string t = s.substr(0, s.find('\0'));
    for (size_t i = 0; i < n; ++i)
        b[off + i] = i < t.size() ? static_cast<uint8_t>(t[i]) : 0;
}

std::string read_text(const std::vector<uint8_t>& b, size_t off, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n && off + i < b.size(); ++i)
    {
        if (b[off + i] == 0) break;
        s.push_back(static_cast<char>(b[off + i]));
    }
    return s;
}

bool is_loopback(const std::string& addr)
{
    uint32_t a = parse_ipv4(addr);
    return a && (a >> 24) == 127;
}

} // namespace

// Three kinds of thread meet here: the server thread accepts, reads, handles and answers; the
// meter thread streams; test code calls the public methods. State is guarded by m and the socket
// by write_m. The two locks are taken one after the other and not nested, which rules out a
// lock-order deadlock. Keep to the pattern used throughout: build frames under m, release it, then
// write.
struct Simulator::Impl
{
    Config cfg;

    // State, counters and the receive log: all under m.
    mutable std::mutex m;
    // One condition variable serves every wait_for method and the meter thread. Code that changes
    // something a test can wait for must notify after the change, otherwise the waiter sleeps
    // until its timeout before it looks again.
    mutable std::condition_variable cv;
    std::map<uint16_t, uint32_t> live[kLiveSlots];
    Summary live_sum[kLiveSlots];
    std::map<uint16_t, uint32_t> globals;
    Preset presets[kPresetSlots];
    Version ver;
    uint8_t mac[6] = {0x02, 0x4B, 0x58, 0x34, 0x38, 0x01};
    uint32_t reboot_enable = 1;
    // No value means that any login CRC is accepted. The setters and the kMsgGlobals handler keep
    // global 7 in step with it, with 0 standing for no password.
    std::optional<uint32_t> login_crc;

    int accepts = 0;
    // Stamped on each received frame as Frame::connection, so a test can tell frames sent before a
    // reconnect from those sent after it.
    int conn_no = 0;
    bool connected = false;
    bool logged_in = false;
    int login_attempts = 0;
    uint32_t last_login_crc = 0;
    int reboots = 0;
    int pings = 0;

    Fault fault = Fault::None;
    // Frames the fault still applies to. A negative number means no limit, since take_fault()
    // counts down only from positive values.
    int fault_left = -1;

    std::deque<Frame> log;
    // Index for the next received frame. It is not reset by clear_frames() or by a reconnect, so
    // an index noted earlier stays usable as the "from" argument of the frame queries.
    size_t next_index = 0;
    uint64_t bytes_rx = 0;

    MeterRequest mreq;
    bool meters_on = false;
    // Together with tcp_sent_at this keeps the stream to one unacknowledged meter frame.
    // meter_loop() stops honouring it after one second, so a lost acknowledgement only pauses the
    // stream.
    bool tcp_waiting_ack = false;
    Clock::time_point tcp_sent_at;
    uint64_t udp_sent = 0, tcp_sent = 0, tcp_acks = 0;
    std::vector<uint8_t> meter_data;

    DownloadMode dmode = DownloadMode::Normal;
    uint16_t dfail_block = 0;
    std::string dfail_text = "Flash write failed";
    std::vector<DownloadBlock> dblocks;

    // A preset upload spans several frames. Its values collect in pending_values and reach the
    // preset only with the last chunk, so an upload cut short leaves the stored preset as it was.
    // -1 means that no upload is under way.
    int pending_slot = -1;
    std::map<uint16_t, uint32_t> pending_values;

    // Connection: client_fd changes only under write_m; only the server thread closes it.
    std::mutex write_m;
    int client_fd = -1;
    int listen_fd = -1;
    int udp_fd = -1;
    uint16_t bound_port = 0;

    // Assembler (server thread only).
    int rx_state = 0;
    uint16_t rx_len = 0;
    std::vector<uint8_t> rx_buf;

    std::atomic<bool> stop{false};
    std::atomic<bool> drop_requested{false}; // set while a write holds write_m
    bool started = false;
    std::thread server_th, meter_th;
    std::unique_ptr<LocatorDevice> loc;

    void trace(const char* fmt, ...)
    {
        if (!cfg.verbose) return;
        va_list ap;
        va_start(ap, fmt);
        std::fprintf(stderr, "kx48-sim: ");
        std::vfprintf(stderr, fmt, ap);
        std::fprintf(stderr, "\n");
        va_end(ap);
    }

    // Called from the constructor only, before either thread exists, and so without taking m.
    void reset_state()
    {
        for (int i = 0; i < kLiveSlots; ++i)
        {
            live[i] = default_settings();
            live_sum[i] = Summary();
            live_sum[i].used = 1;
            live_sum[i].name = "Live";
        }
        globals = default_globals();
        for (int i = 0; i < kPresetSlots; ++i)
        {
            presets[i] = Preset();
            presets[i].summary.sg_flag = 0;
            if (i < cfg.demo_presets)
            {
                // 40 characters, the width of the name field in the rename message, plus the
                // terminator.
                char name[41];
                std::snprintf(name, sizeof name, "Preset %02d", i + 1);
                presets[i].summary.name = name;
                presets[i].summary.used = 1;
                presets[i].summary.sg_flag = 0xFFFF;
                presets[i].values = default_settings();
            }
        }
        uint32_t a = parse_ipv4(cfg.address);
        mac[5] = static_cast<uint8_t>(a & 0xFF);
        // Must come after the globals are filled with their defaults, because it writes global 7
        // and the assignment above would overwrite it.
        set_password_locked(cfg.password);
    }

    // The caller holds m, except during construction. A changed password does not end a session
    // that is already logged in; the CRC is compared only when a kMsgConnect frame arrives.
    void set_password_locked(const std::optional<std::string>& pw)
    {
        if (pw)
        {
            login_crc = crc32(*pw);
        }
        else
        {
            login_crc.reset();
        }
        globals[7] = login_crc.value_or(0);
    }

    // ------------------------------------------------------------ writing

    // Writes all bytes within the write limit; a write that cannot finish
    // shuts the connection down (the server thread then closes it).
    bool write_all_locked(const uint8_t* p, size_t n)
    {
        // One deadline for the whole buffer, not for each send, so a client that drains a few
        // bytes at a time cannot stretch the write for ever.
        Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(cfg.write_timeout_ms);
        size_t done = 0;
        while (done < n)
        {
            if (client_fd < 0) return false;
            // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
            // would end the process. MSG_DONTWAIT keeps the loop in control, so that it can notice
            // the deadline, a stop or a drop request.
            ssize_t w = ::send(client_fd, p + done, n - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w > 0)
            {
                done += static_cast<size_t>(w);
                continue;
            }
            // A real socket error ends the write. A full send buffer or an interrupted call is no
            // error and goes on to the checks and the poll below.
            if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            {
                ::shutdown(client_fd, SHUT_RDWR);
                return false;
            }
            // drop_connection() could not get write_m because this write holds it, so the request
            // is carried out here. The exchange clears the flag, so one request drops one
            // connection.
            if (drop_requested.exchange(false))
            {
                ::shutdown(client_fd, SHUT_RDWR);
                return false;
            }
            if (stop.load() || Clock::now() >= deadline)
            {
                trace("write stalled, dropping the connection");
                ::shutdown(client_fd, SHUT_RDWR);
                return false;
            }
            // Waits for room in the send buffer, but no longer than 20 ms, which bounds how late a
            // stop, a drop request or the deadline is noticed.
            pollfd pf{client_fd, POLLOUT, 0};
            ::poll(&pf, 1, 20);
        }
        return true;
    }

    // Goes past write_frame(), so raw bytes are not altered by the current fault and do not use up
    // its frame count.
    bool write_raw(const std::vector<uint8_t>& bytes)
    {
        std::lock_guard<std::mutex> g(write_m);
        return write_all_locked(bytes.data(), bytes.size());
    }

    Fault take_fault()
    {
        std::lock_guard<std::mutex> g(m);
        Fault f = fault;
        // StopReading is about receiving, so written frames do not count against it. For the
        // others the count runs down per frame: with fault_left = 2 the first call leaves 1, and
        // the second still returns the fault but switches it to None for the third.
        if (f != Fault::None && f != Fault::StopReading && fault_left > 0)
        {
            if (--fault_left == 0) fault = Fault::None;
        }
        return f;
    }

    bool write_frame(const std::vector<uint8_t>& f)
    {
        // Taken before write_m is locked, because take_fault() locks m and the two locks are not
        // to be nested.
        Fault fl = take_fault();
        // Held until the whole frame is out, sleeps included. The meter thread and test calls also
        // write, and their bytes would otherwise land inside a frame sent in pieces.
        std::lock_guard<std::mutex> g(write_m);
        if (client_fd < 0) return false;
        const size_t half = f.size() / 2;
        switch (fl)
        {
        case Fault::Garbage:
        {
            // The junk contains no 0xA5, so it can neither start a frame nor pair up with the
            // first byte of the real one. A receiver that hunts for the marker still gets the
            // frame that follows.
            static const uint8_t junk[] = {0x00, 0x13, 0x5A, 0xFF, 0x42, 0x99, 0x01, 0xA4};
            if (!write_all_locked(junk, sizeof junk)) return false;
            return write_all_locked(f.data(), f.size());
        }
        case Fault::OversizedLength:
        {
            // B1 04 reads as 0x04B1, one more than the longest frame of 1200. The four bytes
            // behind it contain no 0xA5, so a receiver that rejects the length and hunts on finds
            // the real frame next.
            static const uint8_t big[] = {0xA5, 0xA5, 0xB1, 0x04, 0x11, 0x22, 0x33, 0x44}; // length 1201
            if (!write_all_locked(big, sizeof big)) return false;
            return write_all_locked(f.data(), f.size());
        }
        case Fault::UnknownIds:
        {
            // A complete, correctly framed message goes first, so the receiver has to skip it by
            // its length to reach the real frame.
            std::vector<uint8_t> u = build_frame(0x7A7A, {1, 2, 3, 4});
            if (!write_all_locked(u.data(), u.size())) return false;
            return write_all_locked(f.data(), f.size());
        }
        case Fault::HalfFrames:
            if (!write_all_locked(f.data(), half)) return false;
            // The pause lets the first half arrive in a read of its own. For a 12-byte frame the
            // client sees 6 bytes, a gap, then the other 6.
            std::this_thread::sleep_for(std::chrono::milliseconds(cfg.half_frame_gap_ms));
            return write_all_locked(f.data() + half, f.size() - half);
        case Fault::ByteAtATime:
            for (size_t i = 0; i < f.size(); ++i)
            {
                // Each byte is a separate write with its own deadline. TCP_NODELAY, set on accept,
                // keeps the kernel from holding small writes back to merge them.
                if (!write_all_locked(f.data() + i, 1)) return false;
                if (cfg.byte_gap_us > 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(cfg.byte_gap_us));
            }
            return true;
        case Fault::CloseMidFrame:
            // The result does not matter, since the connection goes down either way. It is only
            // shut down here; the server thread then reads the end of the stream and closes the
            // descriptor. Returning false stops write_all_frames() from sending more.
            write_all_locked(f.data(), half);
            if (client_fd >= 0) ::shutdown(client_fd, SHUT_RDWR);
            trace("closed mid-frame");
            return false;
        // None, and StopReading, which takes effect in server_loop().
        default:
            return write_all_locked(f.data(), f.size());
        }
    }

    // ------------------------------------------------------------ message builders (under m)

    std::vector<uint8_t> version_msg() const
    {
        // The layout adds up to the length: three texts of 32 bytes from offset 12 end at 108,
        // then 4 bytes of boot word, 2 of boot version and 2 of boot item make 116.
        std::vector<uint8_t> f = frame_with(kMsgVersion, 116);
        put_u16(f, 6, ver.major);
        put_u16(f, 8, ver.minor);
        put_u16(f, 10, ver.build);
        put_fixed_text(f, 12, ver.text1, 32);
        put_fixed_text(f, 44, ver.text2, 32);
        put_fixed_text(f, 76, ver.text3, 32);
        put_u32(f, 108, ver.boot_word);
        f[112] = ver.boot_major;
        f[113] = ver.boot_minor;
        put_u16(f, 114, ver.boot_item);
        return f;
    }

    std::vector<uint8_t> mac_msg() const
    {
        std::vector<uint8_t> f = frame_with(kMsgMacaddr, 12);
        std::memcpy(f.data() + 6, mac, 6);
        return f;
    }

    std::vector<uint8_t> reboot_enable_msg() const
    {
        std::vector<uint8_t> f = frame_with(kMsgRebootEnable, 12);
        put_u32(f, 8, reboot_enable);
        return f;
    }

    // Slots must be in range, as they index presets directly; send_preset_summary() filters its
    // list for that reason. Slots are packed kSummariesPerMsg to a frame, so one more than that
    // gives a full frame and a frame with one record. An empty list gives no frame at all.
    std::vector<std::vector<uint8_t>> summary_msgs(const std::vector<int>& slots) const
    {
        std::vector<std::vector<uint8_t>> out;
        for (size_t i = 0; i < slots.size(); i += kSummariesPerMsg)
        {
            size_t n = std::min<size_t>(kSummariesPerMsg, slots.size() - i);
            std::vector<uint8_t> f = frame_with(kMsgPsetSum, 8 + kSummaryRecordSize * n);
            put_u16(f, 6, static_cast<uint16_t>(n));
            for (size_t k = 0; k < n; ++k)
            {
                int s = slots[i + k];
                // Each record carries its own slot number, so the slots in a frame need not be
                // consecutive.
                std::vector<uint8_t> r = encode_summary(presets[s].summary, static_cast<uint8_t>(s));
                std::memcpy(f.data() + 8 + kSummaryRecordSize * k, r.data(), r.size());
            }
            out.push_back(std::move(f));
        }
        return out;
    }

    std::vector<int> used_slots() const
    {
        std::vector<int> s;
        for (int i = 0; i < kPresetSlots; ++i)
            if (presets[i].summary.used) s.push_back(i);
        return s;
    }

    // The map iterates in ascending id order, so the frames come out the same way for the same
    // contents. No globals at all means no frames.
    std::vector<std::vector<uint8_t>> globals_msgs() const
    {
        Items all(globals.begin(), globals.end());
        std::vector<std::vector<uint8_t>> out;
        for (size_t i = 0; i < all.size(); i += kItemsPerGlobalsMsg)
        {
            size_t n = std::min<size_t>(kItemsPerGlobalsMsg, all.size() - i);
            std::vector<uint8_t> f = frame_with(kMsgGlobals, 8 + 8 * n);
            put_u16(f, 6, static_cast<uint16_t>(n));
            put_items(f, 8,
                      Items(all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(i + n)));
            out.push_back(std::move(f));
        }
        return out;
    }

    static std::vector<std::vector<uint8_t>> settings_msgs(int slot, const Items& all)
    {
        std::vector<std::vector<uint8_t>> out;
        for (size_t i = 0; i < all.size(); i += kItemsPerSettingsMsg)
        {
            size_t n = std::min<size_t>(kItemsPerSettingsMsg, all.size() - i);
            std::vector<uint8_t> f = frame_with(kMsgSettings, 8 + 8 * n);
            f[6] = static_cast<uint8_t>(slot);
            // The count has a single byte here, unlike the two in a globals frame. The frame limit
            // keeps it in range: 1200 bytes hold at most (1200 - 8) / 8 = 149 items.
            f[7] = static_cast<uint8_t>(n);
            put_items(f, 8,
                      Items(all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(i + n)));
            out.push_back(std::move(f));
        }
        return out;
    }

    std::vector<uint8_t> settings_info_msg(int slot) const
    {
        std::vector<uint8_t> f = frame_with(kMsgSettingsInfo, 8 + kSummaryRecordSize);
        f[6] = static_cast<uint8_t>(slot);
        // The slot travels in byte 6 of the frame, so the slot byte inside the record is left at
        // 0. The kMsgSettingsInfo handler reads it the same way.
        std::vector<uint8_t> r = encode_summary(live_sum[slot], 0);
        std::memcpy(f.data() + 8, r.data(), r.size());
        return f;
    }

    // Cuts a preset into chunks numbered from 1, each carrying the total, so the receiver knows it
    // is complete when the chunk number equals the total.
    std::vector<std::vector<uint8_t>> preset_msgs(int slot) const
    {
        Items all(presets[slot].values.begin(), presets[slot].values.end());
        size_t n = all.size();
        size_t chunks = n / kItemsPerPsetMsg + (n % kItemsPerPsetMsg ? 1 : 0);
        if (chunks == 0) chunks = 1; // an empty slot still completes the fetch
        std::vector<std::vector<uint8_t>> out;
        for (size_t c = 1; c <= chunks; ++c)
        {
            size_t first = (c - 1) * kItemsPerPsetMsg;
            // The inner min keeps the unsigned subtraction from wrapping. For an empty slot n and
            // first are both 0, so k is 0 and the result is a single 12-byte frame, chunk 1 of 1
            // without items.
            size_t k = std::min<size_t>(kItemsPerPsetMsg, n - std::min(n, first));
            std::vector<uint8_t> f = frame_with(kMsgPset, 12 + 8 * k);
            f[8] = static_cast<uint8_t>(slot);
            f[9] = static_cast<uint8_t>(c);
            f[10] = static_cast<uint8_t>(chunks);
            f[11] = static_cast<uint8_t>(k);
            put_items(
                f, 12,
                Items(all.begin() + static_cast<long>(first), all.begin() + static_cast<long>(first + k)));
            out.push_back(std::move(f));
        }
        return out;
    }

    static std::vector<uint8_t> download_status_msg(uint16_t block, uint16_t blocks, uint16_t code,
                                                    const std::string& text)
    {
        // One byte more than the text, left at zero as its terminator: "Done" gives 14 + 4 + 1 =
        // 19 bytes. Bytes 10 and 11 also stay 0.
        std::vector<uint8_t> f = frame_with(kMsgDownloadStatus, 14 + text.size() + 1);
        put_u16(f, 6, block);
        put_u16(f, 8, blocks);
        put_u16(f, 12, code);
        std::memcpy(f.data() + 14, text.data(), text.size());
        return f;
    }

    bool write_all_frames(const std::vector<std::vector<uint8_t>>& fs)
    {
        // Stops at the first frame that fails, since the connection is then gone or going. Each
        // frame takes write_m and a fault for itself, so a meter frame may be sent between two of
        // them. An empty list counts as success.
        for (const auto& f : fs)
            if (!write_frame(f)) return false;
        return true;
    }

    bool burst()
    {
        std::vector<std::vector<uint8_t>> fs;
        {
            // All frames are built under one lock, so the burst shows the state of a single
            // moment. They are written after the release, so a slow client does not block access
            // to the state.
            std::lock_guard<std::mutex> g(m);
            fs.push_back(version_msg());
            fs.push_back(mac_msg());
            fs.push_back(reboot_enable_msg());
            // A processor without stored presets sends no summaries.
            for (auto& f : summary_msgs(used_slots()))
                fs.push_back(std::move(f));
            for (auto& f : globals_msgs())
                fs.push_back(std::move(f));
            // Only live slot 0 is part of the burst; the values of the others go out on request,
            // through a preset take or send_live_settings().
            for (auto& f : settings_msgs(0, Items(live[0].begin(), live[0].end())))
                fs.push_back(std::move(f));
            fs.push_back(settings_info_msg(0));
        }
        return write_all_frames(fs);
    }

    // ------------------------------------------------------------ receiving

    void apply_items(std::map<uint16_t, uint32_t>& store, const Frame& fr, size_t first, size_t count,
                     bool globals_store)
    {
        for (const auto& it : fr.items(first, count))
        {
            // An id counts as known when it is in the definition table or already in the store.
            // The second case lets a client update ids a test added with set_setting(),
            // set_global() or their map versions.
            bool known = store.count(it.first) || (globals_store ? find_global_def(it.first) != nullptr
                                                                 : find_setting_def(it.first) != nullptr);
            if (!known) continue;
            const ParamDef* def = globals_store ? find_global_def(it.first) : find_setting_def(it.first);
            // A bool travels in the first value byte only.
            store[it.first] = (def && def->type == 3) ? (it.second & 0xFF ? 1u : 0u) : it.second;
        }
    }

    // The frame is logged together with its effect on the state, so a test
    // that has seen the frame also sees the state it produced.
    void handle(Frame& fr)
    {
        // Answers are collected under m and sent after its release. Writing inside the block would
        // deadlock, because write_frame() locks m again through take_fault() and the mutex is not
        // recursive.
        std::vector<std::vector<uint8_t>> out;
        bool do_burst = false, do_reboot = false;
        {
            std::lock_guard<std::mutex> g(m);
            // Numbered and logged before the login check, so frames that are ignored for lack of a
            // login can still be seen by the frame queries.
            fr.index = next_index++;
            log.push_back(fr);
            if (log.size() > kLogCap) log.pop_front();
            if (fr.id == kMsgConnect)
            {
                uint32_t c = fr.length() >= 12 ? fr.u32(8) : 0;
                ++login_attempts;
                last_login_crc = c;
                // A login frame shorter than 12 bytes has no whole CRC and is rejected even when
                // no password is set.
                bool ok = fr.length() >= 12 && (!login_crc || c == *login_crc);
                std::vector<uint8_t> f = frame_with(kMsgConnect, 12);
                put_u16(f, 6, ok ? kLoginAccepted : kLoginRejected);
                out.push_back(f);
                // A rejected attempt also ends an earlier successful login on the same connection.
                logged_in = ok;
                do_burst = ok && cfg.send_burst;
                trace("login crc %08X %s", c, ok ? "accepted" : "rejected");
            }
            else if (!logged_in)
            {
                trace("id %04X before login ignored", fr.id);
            }
            else
            {
                handle_logged_in(fr, out, do_reboot);
            }
        }
        // Waiters wake before the answers are written, so a stalled write does not hold them up.
        // Having seen the frame therefore does not mean that its answer is already out.
        cv.notify_all();
        // The login answer goes out first and the burst follows, so the client learns it is
        // accepted before any data arrives.
        write_all_frames(out);
        if (do_burst) burst();
        if (do_reboot)
        {
            // Only shuts the socket down, after the answers are written. server_loop() then reads
            // the end of the stream and runs close_client(), which also clears the login.
            std::lock_guard<std::mutex> g(write_m);
            if (client_fd >= 0) ::shutdown(client_fd, SHUT_RDWR);
        }
    }

    // Under m; answers go to out.
    void handle_logged_in(const Frame& fr, std::vector<std::vector<uint8_t>>& out, bool& do_reboot)
    {
        // The declared length may differ from the bytes at hand, so size checks use the smaller of
        // the two.
        const size_t len = std::min<size_t>(fr.length(), fr.bytes.size());
        switch (fr.id)
        {
        case kMsgVersionReq:
            out.push_back(version_msg());
            break;
        case kMsgPsetReq:
        {
            int s = fr.u8(6);
            if (s < kPresetSlots) out = preset_msgs(s);
            break;
        }
        case kMsgPsetRename:
        {
            int s = fr.u8(6);
            if (s < kPresetSlots)
            {
                // The name starts at byte 7. The inner test keeps len - 7 from wrapping for a
                // frame that ends before the name, which then yields an empty name.
                presets[s].summary.name = read_text(fr.bytes, 7, std::min<size_t>(40, len > 7 ? len - 7 : 0));
                if (cfg.echo_table_changes)
                {
                    std::vector<uint8_t> f = frame_with(kMsgPsetRename, 48);
                    f[6] = static_cast<uint8_t>(s);
                    put_fixed_text(f, 7, presets[s].summary.name, 40);
                    out.push_back(f);
                }
            }
            break;
        }
        case kMsgPsetDelete:
        {
            int first = fr.u16(6), count = fr.u16(8);
            // The range is clipped to the table, while the echo below repeats the numbers as they
            // were asked for. Both are 16-bit values held in int, so their sum is at most 131070
            // and cannot overflow.
            for (int s = first; s < kPresetSlots && s < first + count; ++s)
            {
                // Leaves the slot in the state reset_state() gives to an unused one: default
                // summary, no values, sg_flag 0.
                presets[s] = Preset();
                presets[s].summary.sg_flag = 0;
            }
            if (cfg.echo_table_changes)
            {
                std::vector<uint8_t> f = frame_with(kMsgPsetDelete, 10);
                put_u16(f, 6, static_cast<uint16_t>(first));
                put_u16(f, 8, static_cast<uint16_t>(count));
                out.push_back(f);
            }
            break;
        }
        case kMsgPsetLock:
        {
            int s = fr.u8(6);
            if (s < kPresetSlots)
            {
                presets[s].summary.lock = fr.u8(7);
                if (cfg.echo_table_changes)
                {
                    std::vector<uint8_t> f = frame_with(kMsgPsetLock, 8);
                    f[6] = static_cast<uint8_t>(s);
                    f[7] = presets[s].summary.lock;
                    out.push_back(f);
                }
            }
            break;
        }
        case kMsgMeterReq:
            mreq.tcp = false;
            mreq.port = fr.u16(6);
            mreq.seq = fr.u8(8);
            // Shared by UDP and TCP requests and not reset on a disconnect, so
            // wait_for_meter_request() needs a total over the simulator's life.
            ++mreq.count;
            meters_on = true;
            // A request replaces the one before it, so a TCP frame still waiting for its
            // acknowledgement must not delay the new stream.
            tcp_waiting_ack = false;
            break;
        case kMsgTcpMeterReq:
            mreq.tcp = true;
            mreq.seq = fr.u8(6);
            ++mreq.count;
            meters_on = true;
            tcp_waiting_ack = false;
            break;
        case kMsgTcpMeterAck:
            ++tcp_acks;
            // Any acknowledgement frees the stream; it is not matched to a particular block.
            tcp_waiting_ack = false;
            break;
        case kMsgGlobals:
        {
            size_t count = fr.u16(6);
            apply_items(globals, fr, 8, count, true);
            // A new login password arrives as global 7; 0 is the CRC of no password.
            uint32_t pw = globals[7];
            // Runs after every accepted globals frame, whether or not it carried global 7, so the
            // login check always follows what the store holds at that point.
            if (pw)
                login_crc = pw;
            else
                login_crc.reset();
            break;
        }
        case kMsgSettings:
        {
            int s = fr.u8(6);
            if (s < kLiveSlots) apply_items(live[s], fr, 8, fr.u8(7), false);
            break;
        }
        case kMsgSgmapVersion:
            live_sum[0].sg_flag = fr.u16(6);
            break;
        case kMsgSettingsInfo:
        {
            int s = fr.u8(6);
            // decode_summary() gets a bare pointer and no length, so the whole record must be
            // present before the call.
            if (s < kLiveSlots && len >= 8 + static_cast<size_t>(kSummaryRecordSize))
                live_sum[s] = decode_summary(fr.bytes.data() + 8, nullptr);
            break;
        }
        case kMsgPset:
        {
            int s = fr.u8(8), c = fr.u8(9), n = fr.u8(10);
            if (s >= kPresetSlots) break;
            // Chunk 1 starts an upload afresh, and so does a chunk for another slot. Leftovers of
            // an abandoned upload therefore do not mix into the new one.
            if (c <= 1 || pending_slot != s) pending_values.clear();
            pending_slot = s;
            apply_items(pending_values, fr, 12, fr.u8(11), false);
            if (c == n)
            {
                // The finished upload replaces the old values as a whole. With three chunks, 1/3
                // and 2/3 only collect and 3/3 stores; a setting missing from all three is gone
                // from the preset afterwards.
                presets[s].values = pending_values;
                pending_values.clear();
                pending_slot = -1;
            }
            break;
        }
        case kMsgPsetSum:
        {
            size_t count = fr.u16(6);
            // Number of whole records that really fit in the frame. A count that claims more is
            // cut down to it, which keeps the decoder inside the buffer.
            size_t fit = len > 8 ? (len - 8) / kSummaryRecordSize : 0;
            std::vector<int> stored;
            for (size_t i = 0; i < std::min(count, fit); ++i)
            {
                uint8_t s = 0;
                Summary sum = decode_summary(fr.bytes.data() + 8 + kSummaryRecordSize * i, &s);
                // A record for a slot outside the table is skipped and left out of the
                // confirmation, so the client sees only what was stored.
                if (s >= kPresetSlots) continue;
                presets[s].summary = sum;
                stored.push_back(s);
            }
            // The stored records come back as the confirmation of the store.
            for (auto& f : summary_msgs(stored))
                out.push_back(std::move(f));
            break;
        }
        case kMsgPsetTake:
        {
            int mask = fr.u16(6), s = fr.u16(8), ls = fr.u16(10);
            if (s >= kPresetSlots || ls >= kLiveSlots) break;
            std::map<uint16_t, uint32_t> src = presets[s].values;
            // A preset without values loads as the default settings rather than leaving the live
            // slot as it was.
            if (src.empty()) src = default_settings();
            for (const auto& kv : src)
            {
                const ParamDef* def = find_setting_def(kv.first);
                // With bit 1 of the mask set, settings marked follow_io keep their current live
                // value. The live map is merged into, not replaced, so ids the preset lacks keep
                // theirs too.
                if ((mask & 2) && def && def->follow_io) continue;
                live[ls][kv.first] = kv.second;
            }
            live_sum[ls] = presets[s].summary;
            // Sends the complete resulting live slot, not just what changed, followed by its new
            // summary, so the client can bring its copy in line from the answer alone.
            out = settings_msgs(ls, Items(live[ls].begin(), live[ls].end()));
            out.push_back(settings_info_msg(ls));
            break;
        }
        case kMsgDownload:
        {
            DownloadBlock b;
            b.block = fr.u16(6);
            b.blocks = fr.u16(8);
            b.len = fr.u16(10);
            size_t avail = len > 12 ? len - 12 : 0;
            // The data kept is limited by the declared length, by 1024 and by what the frame
            // holds. A 512-byte frame that declares 1024 yields 512 - 12 = 500 bytes, while b.len
            // keeps the declared 1024 for the test to look at.
            size_t take = std::min<size_t>({b.len, 1024, avail});
            b.data.assign(fr.bytes.begin() + 12, fr.bytes.begin() + 12 + static_cast<long>(take));
            // Recorded before the mode is looked at, so refused and unanswered blocks are counted
            // too, and a block that is sent again appears twice.
            dblocks.push_back(b);
            switch (dmode)
            {
            case DownloadMode::Silent:
                break;
            case DownloadMode::FailAt:
                // Fails each time this block arrives, so a retry fails as well. The other blocks
                // are acknowledged, but this mode does not report the download as done.
                if (b.block == dfail_block)
                {
                    out.push_back(download_status_msg(b.block, b.blocks, kDlError, dfail_text));
                    break;
                }
                out.push_back(download_status_msg(b.block, b.blocks, kDlAck, ""));
                break;
            case DownloadMode::NoDone:
                out.push_back(download_status_msg(b.block, b.blocks, kDlAck, ""));
                break;
            case DownloadMode::Normal:
            default:
                out.push_back(download_status_msg(b.block, b.blocks, kDlAck, ""));
                // Blocks count from 1, so equality marks the last one. It gets three answers in
                // this order: acknowledgement, progress text, done.
                if (b.block == b.blocks)
                {
                    out.push_back(download_status_msg(b.block, b.blocks, kDlText, "Programming flash"));
                    out.push_back(download_status_msg(b.block, b.blocks, kDlDone, "Done"));
                }
                break;
            }
            break;
        }
        case kMsgReboot:
            ++reboots;
            // The request is counted in any case, but the connection drops only when the enable
            // word is exactly 1.
            do_reboot = reboot_enable == 1;
            break;
        case kMsgPing:
            ++pings;
            break;
        default:
            trace("id %04X not handled", fr.id);
            break;
        }
    }

    // Expects at least 6 bytes, which feed() ensures by its length check. The id is read before
    // the buffer is moved away.
    void deliver(std::vector<uint8_t> bytes, int conn)
    {
        Frame fr;
        fr.id = get_u16(bytes, 4);
        fr.bytes = std::move(bytes);
        fr.connection = conn;
        trace("rx id %04X len %u", fr.id, fr.length());
        handle(fr);
    }

    // Own frame assembler: A5 A5, length 6..1200 (a length-5 frame has no whole id), then the rest.
    void feed(const uint8_t* p, size_t n, int conn)
    {
        // The state lives in members, so a frame split over several reads continues where it
        // stopped, and one read may deliver several frames. A5 A5 0C 00 announces 12 bytes; the
        // four header bytes count, so eight more complete it.
        for (size_t i = 0; i < n; ++i)
        {
            uint8_t b = p[i];
            switch (rx_state)
            {
            case 0:
                if (b == 0xA5) rx_state = 1;
                break;
            case 1:
                rx_state = b == 0xA5 ? 2 : 0;
                break;
            case 2:
                rx_len = b;
                rx_state = 3;
                break;
            case 3:
                rx_len = static_cast<uint16_t>(rx_len | (b << 8));
                // On a bad length only the header is thrown away and the search for A5 starts at
                // the next byte. The minimum also makes the equality test below reliable: the
                // buffer starts at 4 bytes and must grow to reach the length.
                if (rx_len >= 6 && rx_len <= kMaxFrame)
                {
                    rx_buf.assign(
                        {0xA5, 0xA5, static_cast<uint8_t>(rx_len), static_cast<uint8_t>(rx_len >> 8)});
                    rx_state = 4;
                }
                else
                {
                    rx_state = 0;
                }
                break;
            default:
                rx_buf.push_back(b);
                if (rx_buf.size() == rx_len)
                {
                    // Returns to hunting before the frame is handed over, so the assembler is
                    // ready for the next byte whatever the handler does.
                    rx_state = 0;
                    deliver(std::move(rx_buf), conn);
                    rx_buf.clear();
                }
                break;
            }
        }
    }

    // Runs on the server thread, or from stop() once that thread has been joined; the assembler
    // fields it resets have no lock of their own.
    void close_client()
    {
        bool had = false;
        {
            // No writer can be inside send() while the descriptor is closed and set to -1. Without
            // the lock a write could reach another socket that had been given the same number.
            std::lock_guard<std::mutex> g(write_m);
            if (client_fd >= 0)
            {
                ::shutdown(client_fd, SHUT_RDWR);
                ::close(client_fd);
                had = true;
            }
            client_fd = -1;
        }
        {
            std::lock_guard<std::mutex> g(m);
            // The next client must log in and ask for meters again, and a half-sent preset upload
            // is dropped. The last meter request, the stores and the counters stay readable after
            // the disconnect.
            connected = false;
            logged_in = false;
            meters_on = false;
            tcp_waiting_ack = false;
            pending_slot = -1;
        }
        rx_state = 0;
        rx_buf.clear();
        cv.notify_all();
        if (had) trace("connection closed");
    }

    void server_loop()
    {
        std::vector<uint8_t> buf(8192);
        while (!stop.load())
        {
            // Picks up a drop request whose write finished without stalling, so that
            // write_all_locked() did not consume it.
            if (drop_requested.exchange(false))
            {
                std::lock_guard<std::mutex> g(write_m);
                if (client_fd >= 0) ::shutdown(client_fd, SHUT_RDWR);
            }
            bool reading;
            {
                std::lock_guard<std::mutex> g(m);
                reading = fault != Fault::StopReading;
            }
            int cfd;
            {
                std::lock_guard<std::mutex> g(write_m);
                cfd = client_fd;
            }
            pollfd pf[2] = {{listen_fd, POLLIN, 0}, {cfd, POLLIN, 0}};
            // Under StopReading the client is left out of the poll. Its bytes stay in the kernel's
            // buffer until that is full, and then the client's own sends stall. New connections
            // are still accepted.
            nfds_t nf = (cfd >= 0 && reading) ? 2 : 1;
            // The short timeout lets the loop notice a stop, a drop request or a changed fault
            // without a special wake-up.
            int r = ::poll(pf, nf, 20);
            if (r <= 0) continue;
            if (pf[0].revents & POLLIN)
            {
                int nfd = ::accept(listen_fd, nullptr, nullptr);
                if (nfd >= 0)
                {
                    if (cfd >= 0) close_client(); // the newest connection wins
                    int one = 1;
                    setsockopt(nfd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    if (cfg.recv_buffer_bytes > 0)
                        setsockopt(nfd, SOL_SOCKET, SO_RCVBUF, &cfg.recv_buffer_bytes,
                                   sizeof cfg.recv_buffer_bytes);
                    // All later reads and writes check for "would block", so none of them may hang
                    // the server thread.
                    fcntl(nfd, F_SETFL, fcntl(nfd, F_GETFL) | O_NONBLOCK);
                    rx_state = 0;
                    rx_buf.clear();
                    {
                        std::lock_guard<std::mutex> g(write_m);
                        // The socket is published before the state says connected, so a test woken
                        // by wait_for_accepts() can write to it at once.
                        client_fd = nfd;
                    }
                    {
                        std::lock_guard<std::mutex> g(m);
                        ++accepts;
                        ++conn_no;
                        connected = true;
                        logged_in = false;
                    }
                    cv.notify_all();
                    trace("connection %d accepted", conn_no);
                    // pf[1] and cfd still describe the previous connection, which is closed by
                    // now, so its events must not be looked at. The next round polls the new
                    // socket.
                    continue;
                }
            }
            // A hang-up or error also leads to recv(), which then returns 0 or an error and so
            // ends in close_client().
            if (nf == 2 && (pf[1].revents & (POLLIN | POLLHUP | POLLERR)))
            {
                {
                    // A stall set while we waited holds from now on.
                    std::lock_guard<std::mutex> g(m);
                    if (fault == Fault::StopReading) continue;
                }
                ssize_t got = ::recv(cfd, buf.data(), buf.size(), MSG_DONTWAIT);
                if (got > 0)
                {
                    int conn;
                    {
                        std::lock_guard<std::mutex> g(m);
                        bytes_rx += static_cast<uint64_t>(got);
                        conn = conn_no;
                    }
                    feed(buf.data(), static_cast<size_t>(got), conn);
                }
                else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                {
                    close_client();
                }
            }
        }
    }

    // Returns false when nothing was sent: no UDP socket, port 0, a host outside loopback or an
    // incomplete send. Only complete datagrams are counted.
    bool send_udp_block(uint8_t seq, uint16_t port)
    {
        std::vector<uint8_t> blk;
        {
            std::lock_guard<std::mutex> g(m);
            blk = make_meter_block(seq, meter_data);
        }
        if (udp_fd < 0 || port == 0) return false;
        uint32_t host = parse_ipv4(cfg.meter_host);
        if ((host >> 24) != 127) return false; // meters never leave loopback
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        sa.sin_addr.s_addr = htonl(host);
        ssize_t n = ::sendto(udp_fd, blk.data(), blk.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa),
                             sizeof sa);
        if (n != static_cast<ssize_t>(blk.size())) return false;
        {
            std::lock_guard<std::mutex> g(m);
            ++udp_sent;
        }
        cv.notify_all();
        return true;
    }

    bool send_tcp_block(uint8_t seq)
    {
        std::vector<uint8_t> f = frame_with(kMsgTcpMeter, 8 + kMeterBlockSize);
        {
            std::lock_guard<std::mutex> g(m);
            std::vector<uint8_t> blk = make_meter_block(seq, meter_data);
            std::memcpy(f.data() + 8, blk.data(), blk.size());
            // Set before the write, because the acknowledgement can reach the server thread before
            // write_frame() returns. Setting it afterwards would undo that and hold the stream
            // back for a second.
            tcp_waiting_ack = true;
            tcp_sent_at = Clock::now();
        }
        if (!write_frame(f)) return false;
        {
            std::lock_guard<std::mutex> g(m);
            ++tcp_sent;
        }
        cv.notify_all();
        return true;
    }

    void meter_loop()
    {
        // m is held from the test of stop to the wait, which releases it. stop() sets the flag
        // under the same lock, so its notification cannot slip in between and be missed.
        std::unique_lock<std::mutex> g(m);
        while (!stop.load())
        {
            int iv = cfg.meter_interval_ms;
            // A notification ends the wait early, which lets a new interval or a stop take effect
            // at once. With streaming off the thread only checks every 100 ms.
            cv.wait_for(g, std::chrono::milliseconds(iv > 0 ? iv : 100));
            if (stop.load()) break;
            if (cfg.meter_interval_ms <= 0 || !meters_on || !logged_in) continue;
            // Copied while m is held, since a new request may change mreq during the send. The
            // lock has to go before sending because both send methods take it themselves.
            MeterRequest r = mreq;
            bool ack_due = tcp_waiting_ack && Clock::now() - tcp_sent_at < std::chrono::seconds(1);
            g.unlock();
            if (!r.tcp)
                send_udp_block(r.seq, r.port);
            else if (!ack_due)
                send_tcp_block(r.seq); // one outstanding frame at a time
            g.lock();
        }
    }

    // The predicate runs with m held, so it must read the fields directly; calling a public getter
    // from it would lock m twice. A condition already met returns at once, and a timeout gives
    // false.
    template <class Pred> bool wait(int timeout_ms, Pred p) const
    {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::milliseconds(timeout_ms), p);
    }
};

// Polls every 2 ms and holds no lock, so here the predicate may call the simulator's public
// getters. It is tried at least once, even with a timeout of 0.
bool wait_until(const std::function<bool()>& pred, int timeout_ms)
{
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;)
    {
        if (pred()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// ---------------------------------------------------------------- Simulator

Simulator::Simulator(const Config& cfg) : d(new Impl)
{
    // Must come first: reset_state() reads the address, the password and the number of demo
    // presets from it.
    d->cfg = cfg;
    d->reset_state();
    d->fault = cfg.fault;
    d->fault_left = cfg.fault_frames;
}

Simulator::~Simulator()
{
    stop();
}

bool Simulator::start()
{
    if (d->started) return true;
    if (!is_loopback(d->cfg.address)) return false; // loopback only
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    int one = 1;
    // Lets a new start() bind the same port again while connections of the previous run are still
    // in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Set before listen(), so that the small buffer already limits the window offered when a
    // client connects.
    if (d->cfg.recv_buffer_bytes > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &d->cfg.recv_buffer_bytes, sizeof d->cfg.recv_buffer_bytes);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(d->cfg.port);
    sa.sin_addr.s_addr = htonl(parse_ipv4(d->cfg.address));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 4) != 0)
    {
        ::close(fd);
        return false;
    }
    socklen_t sl = sizeof sa;
    // With port 0 in the configuration the kernel picks a free port; this reads back which one,
    // for port() to report.
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &sl);
    d->bound_port = ntohs(sa.sin_port);
    // A client can be gone again between poll() and accept(). On a blocking socket the accept
    // would then hang the server thread.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    d->listen_fd = fd;

    d->udp_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // A missing UDP socket does not fail the start; only send_udp_block() then returns false.
    // Binding it to the configured address makes meter datagrams come from the same address as the
    // TCP server.
    if (d->udp_fd >= 0)
    {
        sockaddr_in ua{};
        ua.sin_family = AF_INET;
        ua.sin_addr.s_addr = htonl(parse_ipv4(d->cfg.address));
        if (::bind(d->udp_fd, reinterpret_cast<sockaddr*>(&ua), sizeof ua) != 0)
        {
            ::close(d->udp_fd);
            d->udp_fd = -1;
        }
    }
    // Cleared so that the simulator can be started again after stop(). The threads come last,
    // because they use the sockets at once.
    d->stop = false;
    d->server_th = std::thread([this] { d->server_loop(); });
    d->meter_th = std::thread([this] { d->meter_loop(); });
    d->started = true;
    d->trace("listening on %s:%u", d->cfg.address.c_str(), d->bound_port);
    return true;
}

void Simulator::stop()
{
    // Comes before the check below, because the locator can run without the TCP server having been
    // started.
    stop_locator();
    if (!d->started) return;
    {
        std::lock_guard<std::mutex> g(d->m);
        d->stop = true;
    }
    d->cv.notify_all();
    // Both threads must be finished before the sockets are closed and the assembler is reset,
    // since they use these. Presets, settings, counters and the frame log are kept for the next
    // start().
    if (d->server_th.joinable()) d->server_th.join();
    if (d->meter_th.joinable()) d->meter_th.join();
    d->close_client();
    ::close(d->listen_fd);
    d->listen_fd = -1;
    if (d->udp_fd >= 0) ::close(d->udp_fd);
    d->udp_fd = -1;
    d->started = false;
}

bool Simulator::running() const
{
    return d->started;
}
uint16_t Simulator::port() const
{
    // Before the start this is the configured port, which may be 0; the real one is known only
    // while the server runs.
    return d->started ? d->bound_port : d->cfg.port;
}
std::string Simulator::address() const
{
    return d->cfg.address;
}

// --- login

void Simulator::set_password(const std::optional<std::string>& pw)
{
    std::lock_guard<std::mutex> g(d->m);
    d->set_password_locked(pw);
}

void Simulator::set_login_crc(const std::optional<uint32_t>& crc)
{
    // Stores the CRC itself, for tests that have no password text, and keeps global 7 in step as
    // set_password() does.
    std::lock_guard<std::mutex> g(d->m);
    d->login_crc = crc;
    d->globals[7] = crc.value_or(0);
}

std::optional<uint32_t> Simulator::login_crc() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->login_crc;
}

bool Simulator::logged_in() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->logged_in;
}

int Simulator::login_attempts() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->login_attempts;
}

uint32_t Simulator::last_login_crc() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->last_login_crc;
}

bool Simulator::wait_for_login(int timeout_ms) const
{
    return d->wait(timeout_ms, [&] { return d->logged_in; });
}

// --- faults and connections

void Simulator::set_fault(Fault f, int frames)
{
    std::lock_guard<std::mutex> g(d->m);
    // A count of 0 switches the fault off, a positive one limits it to that many written frames,
    // and a negative one keeps it until the next call.
    d->fault = frames == 0 ? Fault::None : f;
    d->fault_left = frames;
}

Fault Simulator::fault() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->fault;
}

void Simulator::set_send_burst(bool on)
{
    std::lock_guard<std::mutex> g(d->m);
    d->cfg.send_burst = on;
}

void Simulator::set_echo_table_changes(bool on)
{
    std::lock_guard<std::mutex> g(d->m);
    d->cfg.echo_table_changes = on;
}

void Simulator::drop_connection()
{
    // A write stalled on the connection holds write_m; it then does the shutdown itself.
    std::unique_lock<std::mutex> g(d->write_m, std::try_to_lock);
    if (!g.owns_lock())
    {
        // The flag is taken by the stalled write or, if that finishes by itself, by the next round
        // of server_loop(). The drop is therefore not complete on return; wait_for_disconnect()
        // tells when it is.
        d->drop_requested = true;
        return;
    }
    if (d->client_fd >= 0) ::shutdown(d->client_fd, SHUT_RDWR);
}

int Simulator::accept_count() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->accepts;
}

int Simulator::connection_count() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->connected ? 1 : 0;
}

bool Simulator::wait_for_accepts(int n, int timeout_ms) const
{
    // The count covers the simulator's whole life, so to wait for a reconnect pass accept_count()
    // plus 1, read beforehand.
    return d->wait(timeout_ms, [&] { return d->accepts >= n; });
}

bool Simulator::wait_for_disconnect(int timeout_ms) const
{
    return d->wait(timeout_ms, [&] { return !d->connected; });
}

// --- observation

size_t Simulator::frame_count() const
{
    std::lock_guard<std::mutex> g(d->m);
    // Read this before an action and pass it as "from" afterwards to look only at the frames that
    // the action caused.
    return d->next_index;
}

std::vector<Frame> Simulator::frames() const
{
    std::lock_guard<std::mutex> g(d->m);
    return std::vector<Frame>(d->log.begin(), d->log.end());
}

std::vector<Frame> Simulator::frames(uint16_t id, size_t from) const
{
    std::lock_guard<std::mutex> g(d->m);
    std::vector<Frame> r;
    for (const Frame& f : d->log)
        if (f.id == id && f.index >= from) r.push_back(f);
    return r;
}

std::optional<Frame> Simulator::wait_for_frame(uint16_t id, int timeout_ms, size_t from) const
{
    std::unique_lock<std::mutex> g(d->m);
    std::optional<Frame> found;
    d->cv.wait_for(g, std::chrono::milliseconds(timeout_ms),
                   [&]
                   {
                       // Frames already in the log count as well and the oldest match wins, so
                       // without a suitable "from" an earlier frame may satisfy the wait.
                       for (const Frame& f : d->log)
                       {
                           if (f.id == id && f.index >= from)
                           {
                               found = f;
                               return true;
                           }
                       }
                       return false;
                   });
    return found;
}

bool Simulator::wait_for_frame_count(uint16_t id, size_t n, int timeout_ms, size_t from) const
{
    return d->wait(timeout_ms,
                   [&]
                   {
                       // Counts what the log holds now, so frames removed by clear_frames() or
                       // pushed out by the cap no longer add to it.
                       size_t c = 0;
                       for (const Frame& f : d->log)
                           if (f.id == id && f.index >= from) ++c;
                       return c >= n;
                   });
}

void Simulator::clear_frames()
{
    std::lock_guard<std::mutex> g(d->m);
    d->log.clear();
}

uint64_t Simulator::bytes_received() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->bytes_rx;
}

// --- injection

bool Simulator::send_frame(uint16_t id, const std::vector<uint8_t>& payload)
{
    // Passes through the current fault like the simulator's own answers; send_raw() does not. True
    // means that the kernel took the bytes, not that the client has read them.
    return d->write_frame(build_frame(id, payload));
}

bool Simulator::send_raw(const std::vector<uint8_t>& bytes)
{
    return d->write_raw(bytes);
}

// --- processor messages on demand

bool Simulator::send_connect_status(uint16_t status)
{
    // Only sends the answer. The login state is untouched, so a test can report a status that
    // differs from it.
    std::vector<uint8_t> f = frame_with(kMsgConnect, 12);
    put_u16(f, 6, status);
    return d->write_frame(f);
}

bool Simulator::send_version()
{
    std::vector<uint8_t> f;
    {
        std::lock_guard<std::mutex> g(d->m);
        f = d->version_msg();
    }
    return d->write_frame(f);
}

bool Simulator::send_macaddr()
{
    std::vector<uint8_t> f;
    {
        std::lock_guard<std::mutex> g(d->m);
        f = d->mac_msg();
    }
    return d->write_frame(f);
}

bool Simulator::send_reboot_enable()
{
    std::vector<uint8_t> f;
    {
        std::lock_guard<std::mutex> g(d->m);
        f = d->reboot_enable_msg();
    }
    return d->write_frame(f);
}

bool Simulator::send_preset_summaries()
{
    std::vector<std::vector<uint8_t>> fs;
    {
        std::lock_guard<std::mutex> g(d->m);
        fs = d->summary_msgs(d->used_slots());
    }
    return d->write_all_frames(fs);
}

bool Simulator::send_preset_summary(const std::vector<int>& slots)
{
    std::vector<int> ok;
    // Slots outside the table are dropped here, because summary_msgs() indexes with them
    // unchecked. A list with only such slots ends up in the empty case below.
    for (int s : slots)
        if (s >= 0 && s < kPresetSlots) ok.push_back(s);
    std::vector<std::vector<uint8_t>> fs;
    {
        std::lock_guard<std::mutex> g(d->m);
        fs = d->summary_msgs(ok);
    }
    if (fs.empty())
    { // an empty list still makes one frame with count 0
        std::vector<uint8_t> f = frame_with(kMsgPsetSum, 8);
        fs.push_back(f);
    }
    return d->write_all_frames(fs);
}

bool Simulator::send_globals()
{
    std::vector<std::vector<uint8_t>> fs;
    {
        std::lock_guard<std::mutex> g(d->m);
        fs = d->globals_msgs();
    }
    return d->write_all_frames(fs);
}

bool Simulator::send_live_settings(int live_slot)
{
    if (live_slot < 0 || live_slot >= kLiveSlots) return false;
    std::vector<std::vector<uint8_t>> fs;
    {
        std::lock_guard<std::mutex> g(d->m);
        fs = Impl::settings_msgs(live_slot, Items(d->live[live_slot].begin(), d->live[live_slot].end()));
    }
    return d->write_all_frames(fs);
}

// Sends the items without storing them in the live slot. An empty list gives no frame and returns
// true.
bool Simulator::send_settings_items(int live_slot, const std::vector<std::pair<uint16_t, uint32_t>>& items)
{
    // Any slot byte, so that a test can send an out-of-range slot.
    return d->write_all_frames(Impl::settings_msgs(live_slot & 0xFF, items));
}

bool Simulator::send_settings_info(int live_slot)
{
    if (live_slot < 0 || live_slot >= kLiveSlots) return false;
    std::vector<uint8_t> f;
    {
        std::lock_guard<std::mutex> g(d->m);
        f = d->settings_info_msg(live_slot);
    }
    return d->write_frame(f);
}

bool Simulator::send_preset(int slot)
{
    // A slot without values is valid and still sends one empty chunk.
    if (slot < 0 || slot >= kPresetSlots) return false;
    std::vector<std::vector<uint8_t>> fs;
    {
        std::lock_guard<std::mutex> g(d->m);
        fs = d->preset_msgs(slot);
    }
    return d->write_all_frames(fs);
}

bool Simulator::send_sgmap_version(uint16_t flag)
{
    std::vector<uint8_t> f = frame_with(kMsgSgmapVersion, 8);
    put_u16(f, 6, flag);
    return d->write_frame(f);
}

bool Simulator::send_download_status(uint16_t block, uint16_t blocks, uint16_t code, const std::string& text)
{
    return d->write_frame(Impl::download_status_msg(block, blocks, code, text));
}

bool Simulator::send_pset_rename(int slot, const std::string& name)
{
    // Like the delete and lock messages below, this tells the client of a change without making it
    // in the stored presets.
    std::vector<uint8_t> f = frame_with(kMsgPsetRename, 48);
    f[6] = static_cast<uint8_t>(slot);
    put_fixed_text(f, 7, name, 40);
    return d->write_frame(f);
}

bool Simulator::send_pset_delete(uint16_t first, uint16_t count)
{
    std::vector<uint8_t> f = frame_with(kMsgPsetDelete, 10);
    put_u16(f, 6, first);
    put_u16(f, 8, count);
    return d->write_frame(f);
}

bool Simulator::send_pset_lock(int slot, uint8_t lock)
{
    std::vector<uint8_t> f = frame_with(kMsgPsetLock, 8);
    f[6] = static_cast<uint8_t>(slot);
    f[7] = lock;
    return d->write_frame(f);
}

bool Simulator::send_startup_burst()
{
    // Works without a login, as neither burst() nor write_frame() checks for one.
    return d->burst();
}

// --- state

void Simulator::set_setting(uint16_t id, uint32_t wire, int live_slot)
{
    if (live_slot < 0 || live_slot >= kLiveSlots) return;
    std::lock_guard<std::mutex> g(d->m);
    // The id is not checked against the definition table and the client is not told;
    // send_live_settings() does that. The same holds for the other setters of this group.
    d->live[live_slot][id] = wire;
}

void Simulator::set_setting_float(uint16_t id, float v, int live_slot)
{
    set_setting(id, float_bits(v), live_slot);
}

std::optional<uint32_t> Simulator::setting(uint16_t id, int live_slot) const
{
    if (live_slot < 0 || live_slot >= kLiveSlots) return std::nullopt;
    std::lock_guard<std::mutex> g(d->m);
    auto it = d->live[live_slot].find(id);
    // No value can mean either a bad slot or an id that is not in it.
    if (it == d->live[live_slot].end()) return std::nullopt;
    return it->second;
}

std::map<uint16_t, uint32_t> Simulator::settings(int live_slot) const
{
    if (live_slot < 0 || live_slot >= kLiveSlots) return {};
    std::lock_guard<std::mutex> g(d->m);
    return d->live[live_slot];
}

void Simulator::set_settings(const std::map<uint16_t, uint32_t>& values, int live_slot)
{
    if (live_slot < 0 || live_slot >= kLiveSlots) return;
    std::lock_guard<std::mutex> g(d->m);
    d->live[live_slot] = values;
}

void Simulator::set_global(uint16_t id, uint32_t wire)
{
    std::lock_guard<std::mutex> g(d->m);
    // login_crc is not derived here, so use set_login_crc() or set_password() to change what the
    // login check compares.
    d->globals[id] = wire;
}

std::optional<uint32_t> Simulator::global(uint16_t id) const
{
    std::lock_guard<std::mutex> g(d->m);
    auto it = d->globals.find(id);
    if (it == d->globals.end()) return std::nullopt;
    return it->second;
}

std::map<uint16_t, uint32_t> Simulator::globals() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->globals;
}

void Simulator::set_globals(const std::map<uint16_t, uint32_t>& values)
{
    std::lock_guard<std::mutex> g(d->m);
    d->globals = values;
}

Summary Simulator::preset_summary(int slot) const
{
    if (slot < 0 || slot >= kPresetSlots) return Summary();
    std::lock_guard<std::mutex> g(d->m);
    return d->presets[slot].summary;
}

void Simulator::set_preset_summary(int slot, const Summary& s)
{
    if (slot < 0 || slot >= kPresetSlots) return;
    std::lock_guard<std::mutex> g(d->m);
    // The used field decides whether the slot is part of the burst and of send_preset_summaries(),
    // whatever values it holds.
    d->presets[slot].summary = s;
}

std::map<uint16_t, uint32_t> Simulator::preset_values(int slot) const
{
    if (slot < 0 || slot >= kPresetSlots) return {};
    std::lock_guard<std::mutex> g(d->m);
    return d->presets[slot].values;
}

void Simulator::set_preset_values(int slot, const std::map<uint16_t, uint32_t>& values)
{
    if (slot < 0 || slot >= kPresetSlots) return;
    std::lock_guard<std::mutex> g(d->m);
    d->presets[slot].values = values;
}

Summary Simulator::live_summary(int live_slot) const
{
    if (live_slot < 0 || live_slot >= kLiveSlots) return Summary();
    std::lock_guard<std::mutex> g(d->m);
    return d->live_sum[live_slot];
}

void Simulator::set_live_summary(int live_slot, const Summary& s)
{
    if (live_slot < 0 || live_slot >= kLiveSlots) return;
    std::lock_guard<std::mutex> g(d->m);
    d->live_sum[live_slot] = s;
}

Version Simulator::version() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->ver;
}

void Simulator::set_version(const Version& v)
{
    std::lock_guard<std::mutex> g(d->m);
    d->ver = v;
}

std::vector<uint8_t> Simulator::mac() const
{
    std::lock_guard<std::mutex> g(d->m);
    return std::vector<uint8_t>(d->mac, d->mac + 6);
}

void Simulator::set_mac(const uint8_t mac[6])
{
    std::lock_guard<std::mutex> g(d->m);
    std::memcpy(d->mac, mac, 6);
}

void Simulator::set_reboot_enable(uint32_t value)
{
    std::lock_guard<std::mutex> g(d->m);
    d->reboot_enable = value;
}

int Simulator::reboot_requests() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->reboots;
}

int Simulator::pings() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->pings;
}

// --- meters

void Simulator::set_meter_interval(int ms)
{
    {
        // The lock ends before the notification, so the woken meter thread can take it straight
        // away and start on the new interval.
        std::lock_guard<std::mutex> g(d->m);
        d->cfg.meter_interval_ms = ms;
    }
    d->cv.notify_all();
}

void Simulator::set_meter_data(const std::vector<uint8_t>& data)
{
    std::lock_guard<std::mutex> g(d->m);
    d->meter_data = data;
}

void Simulator::stop_meters()
{
    std::lock_guard<std::mutex> g(d->m);
    // Lasts until the next meter request from the client, which switches streaming on again.
    d->meters_on = false;
}

MeterRequest Simulator::meter_request() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->mreq;
}

bool Simulator::send_udp_meter_block(uint8_t seq)
{
    // Uses the port of the last request and does not depend on streaming being on, so a test can
    // send single blocks with the interval at 0.
    return d->send_udp_block(seq, meter_request().port);
}

bool Simulator::send_udp_meter_block(uint8_t seq, uint16_t port)
{
    return d->send_udp_block(seq, port);
}

bool Simulator::send_tcp_meter_block(uint8_t seq)
{
    return d->send_tcp_block(seq);
}

uint64_t Simulator::udp_meter_blocks_sent() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->udp_sent;
}

uint64_t Simulator::tcp_meter_frames_sent() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->tcp_sent;
}

uint64_t Simulator::tcp_meter_acks() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->tcp_acks;
}

bool Simulator::wait_for_meter_request(int count, int timeout_ms) const
{
    return d->wait(timeout_ms, [&] { return d->mreq.count >= count; });
}

bool Simulator::wait_for_udp_meter_blocks(uint64_t n, int timeout_ms) const
{
    return d->wait(timeout_ms, [&] { return d->udp_sent >= n; });
}

bool Simulator::wait_for_tcp_meter_acks(uint64_t n, int timeout_ms) const
{
    return d->wait(timeout_ms, [&] { return d->tcp_acks >= n; });
}

// --- download

void Simulator::set_download_mode(DownloadMode m, uint16_t fail_block, const std::string& text)
{
    std::lock_guard<std::mutex> g(d->m);
    d->dmode = m;
    d->dfail_block = fail_block;
    d->dfail_text = text;
}

std::vector<DownloadBlock> Simulator::download_blocks() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->dblocks;
}

std::vector<uint8_t> Simulator::downloaded_data() const
{
    std::lock_guard<std::mutex> g(d->m);
    std::vector<uint8_t> r;
    // Joined in order of arrival, not by block number, and including blocks that were sent again
    // or refused.
    for (const DownloadBlock& b : d->dblocks)
        r.insert(r.end(), b.data.begin(), b.data.end());
    return r;
}

bool Simulator::wait_for_download_blocks(size_t n, int timeout_ms) const
{
    return d->wait(timeout_ms, [&] { return d->dblocks.size() >= n; });
}

// --- locator

DevRecord Simulator::default_record() const
{
    DevRecord r;
    uint8_t m6[6];
    Version v;
    {
        // Copied out under the lock so that the MAC and the version belong to the same moment.
        std::lock_guard<std::mutex> g(d->m);
        std::memcpy(m6, d->mac, 6);
        v = d->ver;
    }
    r.set_mac(m6);
    r.set_addr(0, parse_ipv4(d->cfg.address));
    r.set_addr(1, 0xFF000000u);
    r.set_addr(2, 0);
    r.set_text(1, "KX48 " + d->cfg.address);
    r.set_text(3, "Audio Processor");
    r.set_text(4, "Kestrelton");
    r.set_text(5, "KX48");
    char sw[32];
    // Built from the current version, so 1, 2 and 3 give "1.2.3". The record is a snapshot: a
    // later set_version() does not change a locator already started with it.
    std::snprintf(sw, sizeof sw, "%u.%u.%u", v.major, v.minor, v.build);
    r.set_text(7, sw);
    return r;
}

bool Simulator::start_locator(const LocatorConfig& cfg, const DevRecord* rec)
{
    stop_locator();
    // Without a record from the caller the default one is used. default_record() locks m, so this
    // method must not be holding it here.
    d->loc.reset(new LocatorDevice(cfg, rec ? *rec : default_record()));
    if (!d->loc->start())
    {
        // A locator that did not start is removed again, so locator() then returns null.
        d->loc.reset();
        return false;
    }
    return true;
}

void Simulator::stop_locator()
{
    if (d->loc) d->loc->stop();
    d->loc.reset();
}

LocatorDevice* Simulator::locator()
{
    // The simulator keeps ownership. The pointer is null when no locator runs and becomes invalid
    // with the next start_locator(), stop_locator() or stop().
    return d->loc.get();
}

} // namespace kxsim
