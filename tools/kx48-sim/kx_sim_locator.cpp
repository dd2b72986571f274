// Locator responder of the simulated processor: device record, TLV coding and
// the UDP device that answers queries and set requests.
#include "kx_sim.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace kxsim
{

namespace
{

// Six 16-bit words make up the header: marker, sum, header length, a word sent as 0, type and
// payload length.
constexpr int kLocHeader = 12;
constexpr int kLocMaxPayload = 1440;

// Text entry index -> tag, in encode order (entries 1..8, then 0).
const int k_text_tags[9] = {5, 2, 3, 6, 7, 8, 9, 10, 11};

// Returns the text entry that a tag stands for, or -1 if it is no text tag: tag 5 gives entry 0,
// tag 2 gives entry 1, tag 4 gives -1.
int text_index_of_tag(int tag)
{
    for (int i = 0; i < 9; ++i)
        if (k_text_tags[i] == tag) return i;
    return -1;
}

// Low byte first, unlike the numbers in TLV entries; this form is used only for the bytes that go
// into the record CRC.
void put_le32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// The length has to fit in one byte, so callers keep n at 255 or less.
void tlv(std::vector<uint8_t>& out, uint8_t tag, const uint8_t* p, size_t n)
{
    out.push_back(tag);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), p, p + n);
}

// High byte first, the form be32() reads back: 0x7F000001 goes out as 7F 00 00 01.
void tlv_u32(std::vector<uint8_t>& out, uint8_t tag, uint32_t v)
{
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    tlv(out, tag, b, 4);
}

uint32_t be32(const uint8_t* p)
{
    // The casts come before the shifts because a byte is promoted to signed int, and a value from
    // 0x80 up would be shifted into the sign bit.
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Built from flag, not from valid: flags on entries 0 and 2 give 5, whether or not those addresses
// are set.
uint32_t addr_mask(const DevRecord& r)
{
    uint32_t m = 0;
    for (int i = 0; i < 3; ++i)
        if (r.addr[i].flag) m |= 1u << i;
    return m;
}

// Bits follow the entry index, not the tag number, so bit 0 is the entry sent with tag 5.
uint32_t text_mask(const DevRecord& r)
{
    uint32_t m = 0;
    for (int i = 0; i < 9; ++i)
        if (r.text[i].flag) m |= 1u << i;
    return m;
}

// Takes address and port in host byte order. Returns a non-blocking socket that the caller must
// close, or -1 with nothing left open.
int bind_udp(uint32_t host_addr, uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(host_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
    {
        ::close(fd);
        return -1;
    }
    // A socket reported readable by poll can still have nothing to deliver; non-blocking mode
    // makes recvfrom fail then instead of hanging the receive thread.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

bool in_loopback(uint32_t a)
{
    return (a >> 24) == 127;
}

} // namespace

// ---------------------------------------------------------------- DevRecord

void DevRecord::set_text(int index, const std::string& t)
{
    if (index < 0 || index >= 9) return;
    text[index].valid = true;
    // 31 characters plus the closing zero byte added by encode() make 32. The entry's flag is left
    // alone; only valid and text change.
    text[index].text = t.substr(0, 31);
}

void DevRecord::set_addr(int index, uint32_t a)
{
    if (index < 0 || index >= 3) return;
    addr[index].valid = true;
    addr[index].addr = a;
}

void DevRecord::set_mac(const uint8_t m[6])
{
    mac_valid = true;
    std::memcpy(mac, m, 6);
}

// Identifies the state of a record; set requests must quote it. Strings go in bare, without length
// or terminator, and the valid marks are not part of the sum. Changing the order or width of
// anything here changes every CRC.
uint32_t DevRecord::crc() const
{
    std::vector<uint8_t> b(mac, mac + 6);
    for (int i = 0; i < 3; ++i)
        put_le32(b, addr[i].addr);
    // i % 9 visits entries 1 to 8 and then 0, the same order as encode().
    for (int i = 1; i <= 9; ++i)
    {
        const std::string& t = text[i % 9].text;
        b.insert(b.end(), t.begin(), t.end());
    }
    b.push_back(reboot == 1 ? 1 : 0);
    for (const Detail& dt : details)
    {
        b.insert(b.end(), dt.name.begin(), dt.name.end());
        b.insert(b.end(), dt.value.begin(), dt.value.end());
    }
    put_le32(b, option ? 1 : 0);
    put_le32(b, addr_mask(*this));
    put_le32(b, text_mask(*this));
    return crc32(b.data(), b.size());
}

// Writes only fields marked valid, then four words that are present in every record: option, both
// flag masks and, last, the CRC.
std::vector<uint8_t> DevRecord::encode() const
{
    std::vector<uint8_t> out;
    if (mac_valid) tlv(out, 17, mac, 6);
    for (int i = 0; i < 3; ++i)
        if (addr[i].valid) tlv_u32(out, static_cast<uint8_t>(18 + i), addr[i].addr);
    for (int i = 1; i <= 9; ++i)
    {
        const Text& t = text[i % 9];
        if (!t.valid) continue;
        std::string s = t.text.substr(0, 31);
        std::vector<uint8_t> v(s.begin(), s.end());
        // The zero byte is counted in the length: "abc" in entry 1 becomes 02 04 61 62 63 00.
        // decode_dev_record() reads a text without it as empty.
        v.push_back(0);
        tlv(out, static_cast<uint8_t>(k_text_tags[i % 9]), v.data(), v.size());
    }
    if (reboot_valid)
    {
        uint8_t r = reboot ? 1 : 0;
        tlv(out, 16, &r, 1);
    }
    for (const Detail& dt : details)
    {
        // The cuts keep the entry within the one-byte length: at most 1 + 100 + 100 = 201 bytes.
        std::string n = dt.name.substr(0, 100), v = dt.value.substr(0, 100);
        std::vector<uint8_t> b;
        // Only the name length is stored; the value takes whatever is left of the entry.
        b.push_back(static_cast<uint8_t>(n.size()));
        b.insert(b.end(), n.begin(), n.end());
        b.insert(b.end(), v.begin(), v.end());
        tlv(out, dt.flag ? 24 : 14, b.data(), b.size());
    }
    tlv_u32(out, 21, option ? 1 : 0);
    tlv_u32(out, 22, addr_mask(*this));
    tlv_u32(out, 23, text_mask(*this));
    tlv_u32(out, 15, crc());
    return out;
}

// Puts the 12-byte header in front of the payload. The payload size must fit in 16 bits.
std::vector<uint8_t> build_locator_msg(uint16_t type, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> m(kLocHeader, 0);
    uint16_t plen = static_cast<uint16_t>(payload.size());
    // Sums the header fields only, not the payload bytes, and keeps the low 16 bits. For a 6-byte
    // payload that is 0xDEED + 12 + 6 = 0xDEFF plus the type. on_datagram() repeats the same sum.
    uint16_t sum = static_cast<uint16_t>(0xDEED + kLocHeader + 0 + type + plen);
    m[0] = 0xDE;
    m[1] = 0xED;
    m[2] = static_cast<uint8_t>(sum >> 8);
    m[3] = static_cast<uint8_t>(sum);
    put_u16(m, 4, kLocHeader);
    put_u16(m, 6, 0);
    put_u16(m, 8, type);
    put_u16(m, 10, plen);
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

// Clears *out, then fills it entry by entry. Both CRC pointers may be null; a result of 0 means
// the tag was absent. On false, entries read before the bad one mostly stay in *out, so callers
// must heed the result. Empty input is valid and gives an empty record.
bool decode_dev_record(const uint8_t* p, size_t len, DevRecord* out, uint32_t* request_crc,
                       uint32_t* tag15_crc)
{
    *out = DevRecord();
    if (request_crc) *request_crc = 0;
    if (tag15_crc) *tag15_crc = 0;
    size_t i = 0;
    while (i < len)
    {
        if (len - i < 2) return true; // a lone trailing byte reads as tag 0, length 0
        uint8_t tag = p[i], n = p[i + 1];
        // The check above guarantees at least two bytes left, so this subtraction cannot wrap
        // around.
        if (n > len - i - 2) return false;
        const uint8_t* v = p + i + 2;
        // Text tags are looked up first; none of them appears as a case in the switch below.
        int ti = text_index_of_tag(tag);
        if (ti >= 0)
        {
            // A text counts only if its last byte is zero, and it ends at the first zero: 61 00 62
            // 00 gives "a". Anything else still marks the entry valid, but with an empty text.
            if (n > 0 && v[n - 1] == 0)
            {
                out->set_text(ti, std::string(reinterpret_cast<const char*>(v),
                                              strnlen(reinterpret_cast<const char*>(v), n)));
            }
            else
            {
                out->set_text(ti, "");
            }
        }
        else
        {
            switch (tag)
            {
            case 1:
                // The combined entry is 6 MAC bytes plus three 4-byte addresses, 18 in all. A
                // wrong size wipes MAC and addresses and ends decoding, whereas the single-field
                // tags below just skip a wrong size.
                if (n != 18)
                {
                    std::memset(out->mac, 0, 6);
                    out->mac_valid = false;
                    for (auto& a : out->addr)
                        a = DevRecord::Addr();
                    return false;
                }
                out->set_mac(v);
                for (int k = 0; k < 3; ++k)
                    out->set_addr(k, be32(v + 6 + 4 * k));
                break;
            case 14:
            case 24:
                // n is tested first so that v[0] is not read from an empty entry. With n = 6 and
                // v[0] = 2, the name has 2 bytes and the value 3.
                if (n >= 1 && v[0] <= n - 1)
                {
                    DevRecord::Detail dt;
                    dt.name.assign(reinterpret_cast<const char*>(v + 1), v[0]);
                    dt.value.assign(reinterpret_cast<const char*>(v + 1 + v[0]), n - 1 - v[0]);
                    dt.flag = tag == 24;
                    out->details.push_back(dt);
                }
                break;
            case 15:
                // Handed to the caller as received; it is not compared with the CRC of the decoded
                // record.
                if (n == 4 && tag15_crc) *tag15_crc = be32(v);
                break;
            case 16:
                if (n == 1)
                {
                    out->reboot_valid = true;
                    out->reboot = v[0] ? 1 : 0;
                }
                break;
            case 17:
                if (n == 6) out->set_mac(v);
                break;
            case 18:
            case 19:
            case 20:
                // Tags 18, 19 and 20 map to addresses 0, 1 and 2.
                if (n == 4) out->set_addr(tag - 18, be32(v));
                break;
            case 21:
                if (n == 4 && (be32(v) & 1)) out->option = true;
                break;
            case 22:
                // Bits only switch flags on, and a flag does not make its address valid; the texts
                // under tag 23 work the same way.
                if (n == 4)
                    for (int k = 0; k < 3; ++k)
                        if (be32(v) & (1u << k)) out->addr[k].flag = true;
                break;
            case 23:
                if (n == 4)
                    for (int k = 0; k < 9; ++k)
                        if (be32(v) & (1u << k)) out->text[k].flag = true;
                break;
            case 25:
                if (n == 4 && request_crc) *request_crc = be32(v);
                break;
            // Unknown tags are stepped over by their length.
            default:
                break;
            }
        }
        i += 2 + static_cast<size_t>(n);
    }
    return true;
}

// ---------------------------------------------------------------- LocatorDevice

struct LocatorDevice::Impl
{
    // Set in the constructor and only read afterwards, so both threads use it without a lock.
    LocatorConfig cfg;
    // Guards rec, is_present, the last sender and the counters. It is not held together with fd_m,
    // so the two have no lock order; code that calls reply() or bump() must not hold it.
    mutable std::mutex m;
    mutable std::condition_variable cv;
    DevRecord rec;
    bool is_present = true;
    // Host byte order; 0 until the first successful start(). Once the thread runs, only on_set()
    // changes it, under fd_m.
    uint32_t own_addr = 0;
    uint32_t last_sender_ip = 0;
    uint16_t last_sender_port = 0;
    int queries = 0, set_requests = 0, applied = 0, reboots = 0, malformed = 0;

    std::mutex fd_m; // guards own_fd against a readdress in the receive thread
    // -1 means no socket. The two broadcast sockets stay fixed while the thread runs and are
    // closed only after it has been joined.
    int own_fd = -1, bcast_fd = -1, lbcast_fd = -1;
    std::atomic<bool> stop{false};
    std::thread th;
    bool started = false;

    uint16_t reply_port() const { return cfg.reply_port ? cfg.reply_port : cfg.port; }

    // Sends from the device's own socket, so the source is its current address. The lock is held
    // across sendto so that a readdress cannot close the socket midway. Returns false when stopped
    // or when the datagram was not sent whole.
    bool send_to(const std::vector<uint8_t>& bytes, uint32_t ip, uint16_t port)
    {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        sa.sin_addr.s_addr = htonl(ip);
        std::lock_guard<std::mutex> g(fd_m);
        if (own_fd < 0) return false;
        ssize_t n = ::sendto(own_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                             reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        return n == static_cast<ssize_t>(bytes.size());
    }

    // Where an answer goes; sender_ip 0 means an unsolicited message.
    bool reply(const std::vector<uint8_t>& bytes, uint32_t sender_ip, uint16_t sender_port)
    {
        switch (cfg.reply)
        {
        case ReplyMode::ToSender:
            // An unsolicited message goes to whoever last sent a query or set request; before the
            // first one it is broadcast.
            if (!sender_ip)
            {
                std::lock_guard<std::mutex> g(m);
                sender_ip = last_sender_ip;
                sender_port = last_sender_port;
            }
            if (sender_ip) return send_to(bytes, sender_ip, sender_port);
            return send_to(bytes, 0xFFFFFFFFu, reply_port());
        case ReplyMode::Fixed:
            return send_to(bytes, parse_ipv4(cfg.reply_host), reply_port());
        case ReplyMode::Broadcast:
        default:
            return send_to(bytes, 0xFFFFFFFFu, reply_port());
        }
    }

    std::vector<uint8_t> dev_info_msg(const DevRecord& r, uint32_t old_crc)
    {
        std::vector<uint8_t> pl;
        // An old CRC of 0 leaves tag 25 out; otherwise it comes ahead of the record.
        if (old_crc) tlv_u32(pl, 25, old_crc);
        std::vector<uint8_t> e = r.encode();
        pl.insert(pl.end(), e.begin(), e.end());
        return build_locator_msg(kLocDevInfo, pl);
    }

    // Each field valid in the filter must equal ours; the rest is ignored, so an empty filter
    // matches. Our own valid marks are not looked at: a filter with an empty text matches an entry
    // we never set. Details, flags and option play no part.
    static bool matches(const DevRecord& filter, const DevRecord& own)
    {
        for (int i = 0; i < 9; ++i)
            if (filter.text[i].valid && filter.text[i].text != own.text[i].text) return false;
        for (int i = 0; i < 3; ++i)
            if (filter.addr[i].valid && filter.addr[i].addr != own.addr[i].addr) return false;
        if (filter.mac_valid && std::memcmp(filter.mac, own.mac, 6) != 0) return false;
        return true;
    }

    // The counter must be one of those guarded by m.
    void bump(int& counter)
    {
        {
            std::lock_guard<std::mutex> g(m);
            ++counter;
        }
        cv.notify_all();
    }

    void on_query(const uint8_t* p, size_t n, uint32_t ip, uint16_t port)
    {
        DevRecord filter;
        // A payload that fails to decode still counts as a query but gets no answer.
        bool ok = decode_dev_record(p, n, &filter, nullptr, nullptr);
        DevRecord own;
        bool answer;
        {
            std::lock_guard<std::mutex> g(m);
            ++queries;
            last_sender_ip = ip;
            last_sender_port = port;
            // Works on a copy so that encoding and sending happen without the lock.
            own = rec;
            answer = ok && is_present && cfg.answer_queries && matches(filter, own);
        }
        // Waiters are woken before the answer is sent, so a wait that returns does not mean the
        // reply is out.
        cv.notify_all();
        if (answer) reply(dev_info_msg(own, 0), ip, port);
    }

    void on_set(const uint8_t* p, size_t n, uint32_t ip, uint16_t port)
    {
        DevRecord req;
        uint32_t target = 0;
        bool ok = decode_dev_record(p, n, &req, &target, nullptr);
        DevRecord updated;
        uint32_t old_crc = 0;
        bool apply = false, reboot = false;
        {
            std::lock_guard<std::mutex> g(m);
            ++set_requests;
            last_sender_ip = ip;
            last_sender_port = port;
            // CRC check and change happen under one lock, so set_record() cannot swap the record
            // in between.
            old_crc = rec.crc();
            // The request must name the current record by its CRC in tag 25. A request made
            // against an earlier state changes nothing and gets no answer, though it is counted.
            apply = ok && is_present && target != 0 && target == old_crc;
            if (apply)
            {
                // Only the fields the request carries; the flag words and the
                // CRC tag are always present in a request, so they say nothing.
                for (int i = 0; i < 9; ++i)
                    if (req.text[i].valid) rec.set_text(i, req.text[i].text);
                for (int i = 0; i < 3; ++i)
                    if (req.addr[i].valid) rec.set_addr(i, req.addr[i].addr);
                // A reboot is only counted; the stored record keeps its reboot value.
                reboot = req.reboot_valid && req.reboot == 1;
                ++applied;
                if (reboot) ++reboots;
            }
            updated = rec;
        }
        cv.notify_all();
        if (!apply) return;
        if (cfg.follow_address_change && updated.addr[0].valid && in_loopback(updated.addr[0].addr) &&
            updated.addr[0].addr != own_addr)
        {
            // The new socket is bound before the old one is closed. If binding fails, the device
            // keeps listening on its old address, although the record already holds the new one.
            int fd = bind_udp(updated.addr[0].addr, cfg.port);
            if (fd >= 0)
            {
                std::lock_guard<std::mutex> g(fd_m);
                ::close(own_fd);
                own_fd = fd;
                own_addr = updated.addr[0].addr;
            }
        }
        // Sent after the move, so the answer already comes from the new address if binding worked.
        uint32_t new_crc = updated.crc();
        // Tag 25 only when the record really changed: an equal old and new CRC
        // would make a cache drop the record.
        reply(dev_info_msg(updated, new_crc != old_crc ? old_crc : 0), ip, port);
    }

    // Every message of one datagram, one after another.
    void on_datagram(const uint8_t* p, size_t n, uint32_t ip, uint16_t port)
    {
        size_t i = 0;
        bool any = false;
        while (i + 1 < n)
        {
            // Searches for the marker byte by byte, so a message is found even behind stray bytes.
            if (p[i] != 0xDE || p[i + 1] != 0xED)
            {
                ++i;
                continue;
            }
            if (n - i < static_cast<size_t>(kLocHeader)) break;
            std::vector<uint8_t> h(p + i, p + i + kLocHeader);
            uint16_t sum = static_cast<uint16_t>((h[2] << 8) | h[3]);
            uint16_t hlen = get_u16(h, 4), res = get_u16(h, 6), type = get_u16(h, 8), plen = get_u16(h, 10);
            uint16_t want = static_cast<uint16_t>(0xDEED + hlen + res + type + plen);
            // The size test cannot wrap because a full header is known to be there. On a mismatch
            // only the marker is skipped, and the search goes on inside what looked like a
            // message.
            if (hlen != kLocHeader || sum != want || plen > kLocMaxPayload || n - i - kLocHeader < plen)
            {
                i += 2;
                continue;
            }
            const uint8_t* pl = p + i + kLocHeader;
            // Set for any well-formed message, even of a type we ignore, so such a datagram does
            // not count as malformed.
            any = true;
            if (type == kLocQuery)
                on_query(pl, plen, ip, port);
            else if (type == kLocSetInfo)
                on_set(pl, plen, ip, port);
            // Device messages (ours or another device's) are not for us.
            i += kLocHeader + plen;
        }
        // Counts once per datagram, however many broken headers it held.
        if (!any) bump(malformed);
    }

    void run()
    {
        uint8_t buf[2048];
        while (!stop.load())
        {
            pollfd pf[3];
            int nf = 0;
            int own;
            {
                std::lock_guard<std::mutex> g(fd_m);
                own = own_fd;
            }
            // The own socket comes first on purpose of order: a set request may close it during
            // this round, and by then its entry has been handled, so the closed descriptor is not
            // used again. The next round picks up the new one.
            for (int fd : {own, bcast_fd, lbcast_fd})
            {
                if (fd < 0) continue;
                pf[nf].fd = fd;
                pf[nf].events = POLLIN;
                pf[nf].revents = 0;
                ++nf;
            }
            // The 50 ms limit bounds how long stop() waits for the thread to notice the flag.
            int r = ::poll(pf, static_cast<nfds_t>(nf), 50);
            if (r <= 0) continue;
            for (int k = 0; k < nf; ++k)
            {
                if (!(pf[k].revents & POLLIN)) continue;
                sockaddr_in from{};
                socklen_t fl = sizeof from;
                // With MSG_TRUNC the real datagram length is returned even if it exceeds the
                // buffer, which is how oversized ones are detected below.
                ssize_t got =
                    ::recvfrom(pf[k].fd, buf, sizeof buf, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fl);
                if (got <= 0) continue;
                if (static_cast<size_t>(got) > sizeof buf)
                {
                    bump(malformed);
                    continue;
                }
                on_datagram(buf, static_cast<size_t>(got), ntohl(from.sin_addr.s_addr), ntohs(from.sin_port));
            }
        }
    }

    // Waits for a total since construction, not for n further events: with 3 already counted,
    // waiting for 3 returns at once. Returns false on timeout.
    bool wait_counter(const int& counter, int n, int timeout_ms) const
    {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::milliseconds(timeout_ms), [&] { return counter >= n; });
    }
};

LocatorDevice::LocatorDevice(const LocatorConfig& cfg, const DevRecord& rec) : d(new Impl)
{
    d->cfg = cfg;
    d->rec = rec;
}

LocatorDevice::~LocatorDevice()
{
    // The thread must be joined before its std::thread is destroyed, otherwise the program
    // terminates.
    stop();
}

bool LocatorDevice::start()
{
    if (d->started) return true;
    uint32_t a = parse_ipv4(d->cfg.address);
    if (!in_loopback(a)) return false; // never anything but loopback
    d->own_fd = bind_udp(a, d->cfg.port);
    // Only the own socket is required. If a broadcast socket cannot be bound it stays -1, and
    // run() leaves it out.
    if (d->own_fd < 0) return false;
    d->own_addr = a;
    d->bcast_fd = bind_udp(0xFFFFFFFFu, d->cfg.port);
    d->lbcast_fd = bind_udp(0x7FFFFFFFu, d->cfg.port);
    // Cleared before the thread starts, otherwise a restart after stop() would end at once.
    d->stop = false;
    d->th = std::thread([this] { d->run(); });
    d->started = true;
    if (d->cfg.announce_on_start) announce();
    return true;
}

// Order matters: the thread polls all three sockets and may replace own_fd, so they are closed
// only after the join. The record and counters survive for a later start().
void LocatorDevice::stop()
{
    if (!d->started) return;
    d->stop = true;
    if (d->th.joinable()) d->th.join();
    {
        std::lock_guard<std::mutex> g(d->fd_m);
        if (d->own_fd >= 0) ::close(d->own_fd);
        d->own_fd = -1;
    }
    if (d->bcast_fd >= 0) ::close(d->bcast_fd);
    if (d->lbcast_fd >= 0) ::close(d->lbcast_fd);
    d->bcast_fd = d->lbcast_fd = -1;
    d->started = false;
}

bool LocatorDevice::running() const
{
    return d->started;
}

std::string LocatorDevice::address() const
{
    std::lock_guard<std::mutex> g(d->fd_m);
    // Follows a readdress; before the first start it shows the configured address.
    return format_ipv4(d->own_addr ? d->own_addr : parse_ipv4(d->cfg.address));
}

DevRecord LocatorDevice::record() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->rec;
}

uint32_t LocatorDevice::crc() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->rec.crc();
}

// Replaces the whole record without a CRC check. The socket stays where it is even if address 0
// differs, unlike after a set request.
void LocatorDevice::set_record(const DevRecord& rec, bool announce_change)
{
    uint32_t old_crc;
    {
        std::lock_guard<std::mutex> g(d->m);
        old_crc = d->rec.crc();
        d->rec = rec;
    }
    if (announce_change)
    {
        uint32_t new_crc = rec.crc();
        d->reply(d->dev_info_msg(rec, new_crc != old_crc ? old_crc : 0), 0, 0);
    }
}

// Also brings a withdrawn device back, so that it answers queries again. Returns whether the
// datagram was sent.
bool LocatorDevice::announce()
{
    DevRecord r;
    {
        std::lock_guard<std::mutex> g(d->m);
        d->is_present = true;
        r = d->rec;
    }
    return d->reply(d->dev_info_msg(r, 0), 0, 0);
}

// Sends only the CRC of the current record in tag 25. The thread keeps running and counting, but
// queries and set requests go unanswered until announce().
bool LocatorDevice::withdraw()
{
    uint32_t c;
    {
        std::lock_guard<std::mutex> g(d->m);
        d->is_present = false;
        c = d->rec.crc();
    }
    std::vector<uint8_t> pl;
    tlv_u32(pl, 25, c);
    return d->reply(build_locator_msg(kLocDevDel, pl), 0, 0);
}

bool LocatorDevice::present() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->is_present;
}

// Sends the bytes unchanged, with no header added, along the route of an unsolicited message.
bool LocatorDevice::send_raw_datagram(const std::vector<uint8_t>& bytes)
{
    return d->reply(bytes, 0, 0);
}

int LocatorDevice::queries() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->queries;
}

int LocatorDevice::set_requests() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->set_requests;
}

int LocatorDevice::set_requests_applied() const
{
    // Includes requests that matched the CRC but left the record as it was.
    std::lock_guard<std::mutex> g(d->m);
    return d->applied;
}

int LocatorDevice::reboot_requests() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->reboots;
}

int LocatorDevice::malformed() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->malformed;
}

bool LocatorDevice::wait_for_queries(int n, int timeout_ms) const
{
    return d->wait_counter(d->queries, n, timeout_ms);
}

bool LocatorDevice::wait_for_set_requests(int n, int timeout_ms) const
{
    return d->wait_counter(d->set_requests, n, timeout_ms);
}

// The count rises before a readdress and before the reply, so address() may still show the old
// address when this returns.
bool LocatorDevice::wait_for_applied(int n, int timeout_ms) const
{
    return d->wait_counter(d->applied, n, timeout_ms);
}

} // namespace kxsim
