// The simulated processor checked with a bare socket client, so that the link
// tests stand on a processor whose bytes are known to be right.
#include "kx_sim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace kxsim;

namespace
{

using Clock = std::chrono::steady_clock;

// A bare client: connects, sends bytes, cuts what comes back into frames.
class RawClient
{
public:
    // A failed connect is only recorded, for ok() to report; the destructor closes the descriptor
    // in either case.
    explicit RawClient(uint16_t port, const char* addr = "127.0.0.1", int rcvbuf = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The receive buffer must be sized before connect, because the window scaling is agreed in
        // the handshake.
        if (rcvbuf > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        inet_pton(AF_INET, addr, &sa.sin_addr);
        ok_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    }
    ~RawClient()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return ok_; }
    // One blocking call; a short write counts as failure. MSG_NOSIGNAL turns a closed peer into
    // false where the process would otherwise get SIGPIPE.
    bool send(const std::vector<uint8_t>& b)
    {
        return ::send(fd_, b.data(), b.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(b.size());
    }
    // Next whole frame within the time limit; raw bytes before a sync word are skipped.
    std::optional<std::vector<uint8_t>> frame(int timeout_ms = 3000)
    {
        // One deadline covers the whole call, however many reads or skipped bytes it takes.
        Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;)
        {
            // The hunt stops with one byte left over, which may be the first half of a sync word:
            // 0x11, 0x22, 0xA5 leaves 0xA5 in the buffer for the next read to complete.
            size_t i = 0;
            while (i + 1 < buf_.size() && !(buf_[i] == 0xA5 && buf_[i + 1] == 0xA5))
                ++i;
            buf_.erase(buf_.begin(), buf_.begin() + static_cast<long>(i));
            if (buf_.size() >= 4)
            {
                // The length at offset 2 counts the whole frame: two sync bytes, two length bytes,
                // two id bytes and the payload. 6 is therefore an empty frame and the smallest one
                // possible.
                uint16_t len = get_u16(buf_, 2);
                if (len < 6 || len > 1200)
                {
                    // Only the sync word and the length are dropped, so a real frame right behind
                    // a refused header is still found.
                    buf_.erase(buf_.begin(), buf_.begin() + 4); // refused length: hunt again
                    continue;
                }
                if (buf_.size() >= len)
                {
                    std::vector<uint8_t> f(buf_.begin(), buf_.begin() + len);
                    // Bytes beyond this frame stay in the buffer for the next call.
                    buf_.erase(buf_.begin(), buf_.begin() + len);
                    return f;
                }
            }
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            // Checked only after the buffer has been searched, so a frame already received is
            // still delivered once the peer has closed.
            if (left <= 0 || eof_) return std::nullopt;
            if (!read_some(left)) return std::nullopt;
        }
    }
    // Every byte until the peer closes (or the limit).
    std::vector<uint8_t> drain(int timeout_ms)
    {
        // Returns the whole buffer, including bytes left over from earlier frame() calls, and does
        // not empty it. The caller uses eof() to tell a close from a timeout.
        Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!eof_)
        {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            if (left <= 0 || !read_some(left)) break;
        }
        return buf_;
    }
    bool eof() const { return eof_; }

private:
    // Appends what one recv yields. False means either a timeout, with eof_ unchanged, or the end
    // of the connection, with eof_ set.
    bool read_some(int timeout_ms)
    {
        pollfd pf{fd_, POLLIN, 0};
        if (::poll(&pf, 1, timeout_ms) <= 0) return false;
        uint8_t tmp[4096];
        ssize_t n = ::recv(fd_, tmp, sizeof tmp, 0);
        // A reset gives -1 and counts as the end just like an orderly close.
        if (n <= 0)
        {
            eof_ = true;
            return false;
        }
        buf_.insert(buf_.end(), tmp, tmp + n);
        return true;
    }
    int fd_ = -1;
    bool ok_ = false;
    bool eof_ = false;
    std::vector<uint8_t> buf_;
};

// The CRC sits at payload offset 2 behind two zero bytes. With the 6 bytes build_frame() puts in
// front, the frame is 12 bytes long.
std::vector<uint8_t> login_frame(uint32_t crc)
{
    std::vector<uint8_t> p(6, 0);
    put_u32(p, 2, crc);
    return build_frame(kMsgConnect, p);
}

// Port 0 leaves the choice of port open, so clients must ask sim.port() after start(). Tests that
// want meters set an interval of their own.
Config quiet_config()
{
    Config c;
    c.port = 0;
    c.meter_interval_ms = 0;
    return c;
}

// Logs in and reads the burst; returns the ids and lengths in order.
std::vector<std::pair<uint16_t, uint16_t>> read_burst(RawClient& cl, size_t frames)
{
    // The caller must already have sent the login, and its answer counts as the first frame. A
    // timeout ends the loop early, so a shorter result means frames are lacking.
    std::vector<std::pair<uint16_t, uint16_t>> r;
    for (size_t i = 0; i < frames; ++i)
    {
        auto f = cl.frame();
        if (!f) break;
        // The id comes first in the pair although the length stands before it in the frame.
        r.emplace_back(get_u16(*f, 4), get_u16(*f, 2));
    }
    return r;
}

} // namespace

TEST(SimProcessor, Crc32MatchesTheStandardCheckValue)
{
    // 0xCBF43926 is the published CRC-32 check value for these nine digits. Empty input gives 0
    // because the initial and the final inversion cancel out.
    EXPECT_EQ(crc32(std::string("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(std::string()), 0u);
}

TEST(SimProcessor, LoginIsCheckedAgainstThePasswordCrc)
{
    struct Case
    {
        std::optional<std::string> password;
        uint32_t sent;
        uint16_t answer;
    };
    // Without a password both CRCs sent are accepted; with one, 0 and 0xFFFFFFFF get no special
    // treatment. The last case differs from the password only in one capital letter.
    const Case cases[] = {
        {std::nullopt, 0xFFFFFFFFu, kLoginAccepted},
        {std::nullopt, 0u, kLoginAccepted},
        {std::string("secret"), crc32(std::string("secret")), kLoginAccepted},
        {std::string("secret"), 0xFFFFFFFFu, kLoginRejected},
        {std::string("secret"), 0u, kLoginRejected},
        {std::string("secret"), crc32(std::string("Secret")), kLoginRejected},
    };
    for (const Case& c : cases)
    {
        Config cfg = quiet_config();
        cfg.password = c.password;
        cfg.send_burst = false;
        Simulator sim(cfg);
        ASSERT_TRUE(sim.start());
        RawClient cl(sim.port());
        ASSERT_TRUE(cl.ok());
        ASSERT_TRUE(cl.send(login_frame(c.sent)));
        auto f = cl.frame();
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(get_u16(*f, 4), kMsgConnect);
        EXPECT_EQ(get_u16(*f, 6), c.answer) << "sent " << std::hex << c.sent;
        EXPECT_EQ(sim.logged_in(), c.answer == kLoginAccepted);
        EXPECT_EQ(sim.last_login_crc(), c.sent);
    }
}

TEST(SimProcessor, RejectedLoginCanBeRetriedOnTheSameConnection)
{
    Config cfg = quiet_config();
    cfg.password = "pw";
    cfg.send_burst = false;
    Simulator sim(cfg);
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0)));
    ASSERT_EQ(get_u16(*cl.frame(), 6), kLoginRejected);
    // Requests before an accepted login get no answer.
    ASSERT_TRUE(cl.send(build_frame(kMsgVersionReq, {})));
    ASSERT_TRUE(cl.send(login_frame(crc32(std::string("pw")))));
    // An answer to the version request would arrive ahead of the login answer on this stream, so
    // checking the id of the very next frame also proves that none was sent.
    auto f = cl.frame();
    ASSERT_TRUE(f);
    EXPECT_EQ(get_u16(*f, 4), kMsgConnect);
    EXPECT_EQ(get_u16(*f, 6), kLoginAccepted);
    EXPECT_EQ(sim.login_attempts(), 2);
}

TEST(SimProcessor, StartupBurstHasTheProcessorsOrderAndSizes)
{
    Config cfg = quiet_config();
    cfg.demo_presets = 9; // two summary frames: 7 + 2 records
    Simulator sim(cfg);
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0xFFFFFFFFu)));
    auto got = read_burst(cl, 10);
    // The sizes are an 8-byte head plus the records. Summaries take 164 bytes each: 8 + 7 * 164 =
    // 1156 and 8 + 2 * 164 = 336. Settings take 8 each: 8 + 148 * 8 = 1192, and the remaining 54
    // go in a second frame.
    const std::vector<std::pair<uint16_t, uint16_t>> want = {
        {kMsgConnect, 12},         {kMsgVersion, 116},   {kMsgMacaddr, 12},
        {kMsgRebootEnable, 12},    {kMsgPsetSum, 1156},  {kMsgPsetSum, 336},
        {kMsgGlobals, 8 + 19 * 8}, {kMsgSettings, 1192}, {kMsgSettings, 8 + 54 * 8},
        {kMsgSettingsInfo, 172},
    };
    EXPECT_EQ(got, want);
}

TEST(SimProcessor, NoStoredPresetsMeansNoSummariesInTheBurst)
{
    Simulator sim(quiet_config());
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0)));
    // The ten frames of the previous test less its two summary frames.
    auto got = read_burst(cl, 8);
    ASSERT_EQ(got.size(), 8u);
    for (const auto& g : got)
        EXPECT_NE(g.first, kMsgPsetSum);
    EXPECT_EQ(got.back().first, kMsgSettingsInfo);
}

TEST(SimProcessor, BurstCarriesTheScriptedValuesAndSummary)
{
    Config cfg = quiet_config();
    Simulator sim(cfg);
    sim.set_settings({{0x0200, 1}, {0x0201, 0x0100}, {0x0230, float_bits(1.5f)}});
    sim.set_globals({{1, 1234}});
    Summary s;
    s.name = std::string(40, 'N'); // a full name goes without terminator
    s.used = 1;
    s.extra_text1 = "x";
    s.sg_flag = 0x0123;
    sim.set_live_summary(0, s);
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0)));
    std::optional<std::vector<uint8_t>> f;
    // Skips the frames ahead of the globals. The loop also ends on a timeout, which the assertion
    // after it catches.
    do
    {
        f = cl.frame();
    } while (f && get_u16(*f, 4) != kMsgGlobals);
    ASSERT_TRUE(f);
    EXPECT_EQ(get_u16(*f, 6), 1);
    // Records start at offset 8 and take 8 bytes: the id first, the value 4 bytes in. The first
    // value is therefore at 12, the next ones at 20 and 28.
    EXPECT_EQ(get_u16(*f, 8), 1);
    EXPECT_EQ(get_u32(*f, 12), 1234u);
    f = cl.frame();
    ASSERT_TRUE(f);
    ASSERT_EQ(get_u16(*f, 4), kMsgSettings);
    ASSERT_EQ(get_u16(*f, 2), 8 + 3 * 8);
    EXPECT_EQ(f->at(7), 3);
    EXPECT_EQ(get_u16(*f, 8), 0x0200);
    EXPECT_EQ(get_u32(*f, 12), 1u);
    EXPECT_EQ(get_u32(*f, 20), 0x0100u);
    EXPECT_EQ(get_u32(*f, 28), float_bits(1.5f));
    f = cl.frame();
    ASSERT_TRUE(f);
    ASSERT_EQ(get_u16(*f, 4), kMsgSettingsInfo);
    // The summary record starts at offset 8 with its slot byte. The name fills 9 to 48, which puts
    // the used flag at 49 directly behind it.
    EXPECT_EQ(f->at(8), 0);        // record slot
    EXPECT_EQ(f->at(9 + 39), 'N'); // 40 name bytes, no NUL
    EXPECT_EQ(f->at(49), 1);       // used
    // This text travels with its bits inverted: 'x' is 0x78 and arrives as 0x87, and the zero
    // padding after it as 0xFF.
    EXPECT_EQ(f->at(8 + 76), static_cast<uint8_t>(~'x'));
    EXPECT_EQ(f->at(8 + 77), 0xFF); // complemented zero fill
    EXPECT_EQ(get_u16(*f, 8 + 160), 0x0123);
}

TEST(SimProcessor, StoresAndReturnsAPresetInChunks)
{
    Simulator sim(quiet_config());
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0)));
    // The login answer and the burst must be read off first, or the next frame() would return one
    // of them in place of the store's confirmation.
    read_burst(cl, 8);

    // Store slot 5: 202 values in chunks of 148 and 54, then the summary.
    const auto& defs = setting_defs();
    size_t next = 0;
    for (int c = 1; c <= 2; ++c)
    {
        size_t k = c == 1 ? 148 : defs.size() - 148;
        // A 6-byte chunk head, then 8-byte records. The head holds the slot at 2, the chunk number
        // counted from 1 at 3, the number of chunks at 4 and the records in this chunk at 5.
        std::vector<uint8_t> p(6 + 8 * k, 0);
        p[2] = 5;
        p[3] = static_cast<uint8_t>(c);
        p[4] = 2;
        p[5] = static_cast<uint8_t>(k);
        // next is not reset between chunks, so the second one begins with definition 148.
        for (size_t i = 0; i < k; ++i, ++next)
        {
            put_u16(p, 6 + 8 * i, defs[next].id);
            // Each value is its definition's index, except that type 3 settings get 1.
            put_u32(p, 6 + 8 * i + 4, defs[next].type == 3 ? 1u : static_cast<uint32_t>(next));
        }
        ASSERT_TRUE(cl.send(build_frame(kMsgPset, p)));
    }
    Summary s;
    s.name = "Stored";
    s.used = 1;
    // The payload starts with a record count of 1 in two bytes; the encoded record, which carries
    // slot 5 itself, follows.
    std::vector<uint8_t> sp(2, 0);
    sp[0] = 1;
    std::vector<uint8_t> rec = encode_summary(s, 5);
    sp.insert(sp.end(), rec.begin(), rec.end());
    ASSERT_TRUE(cl.send(build_frame(kMsgPsetSum, sp)));
    // The chunks are not answered one by one: the first frame to come back is the confirmation of
    // the summary that closes the store.
    auto conf = cl.frame();
    ASSERT_TRUE(conf);
    ASSERT_EQ(get_u16(*conf, 4), kMsgPsetSum);
    EXPECT_EQ(get_u16(*conf, 6), 1);
    EXPECT_EQ(conf->at(8), 5);
    EXPECT_EQ(sim.preset_summary(5).name, "Stored");
    EXPECT_EQ(sim.preset_values(5).size(), defs.size());

    // Fetch it back.
    ASSERT_TRUE(cl.send(build_frame(kMsgPsetReq, {5, 0})));
    // The two declarators are evaluated from left to right, so c1 is the first chunk.
    auto c1 = cl.frame(), c2 = cl.frame();
    ASSERT_TRUE(c1 && c2);
    // 12 is the 6-byte frame head plus the 6-byte chunk head. The fields stored at payload offsets
    // 2 to 5 above are thus read at 8 to 11 here.
    EXPECT_EQ(get_u16(*c1, 2), 12 + 148 * 8);
    EXPECT_EQ(get_u16(*c2, 2), 12 + 54 * 8);
    EXPECT_EQ(c1->at(8), 5);
    EXPECT_EQ(c1->at(9), 1);
    EXPECT_EQ(c2->at(9), 2);
    EXPECT_EQ(c2->at(10), 2);
    EXPECT_EQ(c2->at(11), 54);
}

TEST(SimProcessor, TableChangesAreAppliedAndConfirmed)
{
    Config cfg = quiet_config();
    cfg.demo_presets = 4;
    Simulator sim(cfg);
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0)));
    // Eight frames as without presets, plus one summary frame, since four records fit into a frame
    // that holds seven.
    read_burst(cl, 9);

    // A slot byte followed by the name; the zero fill ends the shorter text.
    std::vector<uint8_t> rn(42, 0);
    rn[0] = 2;
    std::memcpy(rn.data() + 1, "Renamed", 7);
    ASSERT_TRUE(cl.send(build_frame(kMsgPsetRename, rn)));
    auto f = cl.frame();
    ASSERT_TRUE(f);
    EXPECT_EQ(get_u16(*f, 4), kMsgPsetRename);
    EXPECT_EQ(sim.preset_summary(2).name, "Renamed");

    ASSERT_TRUE(cl.send(build_frame(kMsgPsetLock, {1, 2})));
    f = cl.frame();
    ASSERT_TRUE(f);
    EXPECT_EQ(get_u16(*f, 4), kMsgPsetLock);
    EXPECT_EQ(sim.preset_summary(1).lock, 2);

    // First slot 78, count 5: the range would run to 82, but the table ends at 79. The request is
    // still confirmed.
    ASSERT_TRUE(cl.send(build_frame(kMsgPsetDelete, {78, 0, 5, 0}))); // stops after slot 79
    f = cl.frame();
    ASSERT_TRUE(f);
    EXPECT_EQ(get_u16(*f, 4), kMsgPsetDelete);
    ASSERT_TRUE(cl.send(build_frame(kMsgPsetDelete, {0, 0, 1, 0})));
    f = cl.frame();
    ASSERT_TRUE(f);
    EXPECT_EQ(sim.preset_summary(0).used, 0);
    // A count of 1 clears slot 0 only; its neighbour must survive.
    EXPECT_EQ(sim.preset_summary(1).used, 1);
}

TEST(SimProcessor, RecallSendsTheLiveValuesAndKeepsFollowIoWithMask2)
{
    Simulator sim(quiet_config());
    const uint16_t io_id = 0x0201;    // a follow-I/O bool
    const uint16_t plain_id = 0x0202; // not follow-I/O
    // The test rests on these two properties of the definition table, so a change there stops it
    // here and not at a puzzling value further down.
    ASSERT_TRUE(find_setting_def(io_id)->follow_io);
    ASSERT_FALSE(find_setting_def(plain_id)->follow_io);
    sim.set_preset_values(3, {{io_id, 1}, {plain_id, 1}});
    Summary s;
    s.name = "Three";
    s.used = 1;
    sim.set_preset_summary(3, s);
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0)));
    // Nine frames, because the one stored preset adds a summary frame to the burst.
    read_burst(cl, 9);
    // Mask 2, then slot 3.
    ASSERT_TRUE(cl.send(build_frame(kMsgPsetTake, {2, 0, 3, 0, 0, 0})));
    std::optional<std::vector<uint8_t>> f;
    // The changed settings come first, in however many frames they need; the settings info frame
    // closes the recall.
    do
    {
        f = cl.frame();
    } while (f && get_u16(*f, 4) == kMsgSettings);
    ASSERT_TRUE(f);
    EXPECT_EQ(get_u16(*f, 4), kMsgSettingsInfo);
    EXPECT_EQ(sim.setting(plain_id), 1u);
    // The preset holds 1 for both settings. The plain one was taken over, while the follow-I/O one
    // kept its live 0.
    EXPECT_EQ(sim.setting(io_id), 0u);
    EXPECT_EQ(sim.live_summary(0).name, "Three");
}

TEST(SimProcessor, ReceivedValuesAreStoredNotEchoed)
{
    Simulator sim(quiet_config());
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0)));
    read_burst(cl, 8);
    // In a settings payload the count is the second byte; in the globals payload below it is the
    // 16-bit value at the start.
    std::vector<uint8_t> sp = {0, 2};
    sp.resize(2 + 16, 0);
    put_u16(sp, 2, 0x0230);
    put_u32(sp, 6, float_bits(-2.0f));
    put_u16(sp, 10, 0x0201);
    put_u32(sp, 14, 0x00000101u); // a bool is its first byte
    ASSERT_TRUE(cl.send(build_frame(kMsgSettings, sp)));
    std::vector<uint8_t> gp(2 + 8, 0);
    put_u16(gp, 0, 1);
    // Global 7 holds the CRC that logins are checked against, which is why login_crc() changes
    // below.
    put_u16(gp, 2, 7);
    put_u32(gp, 6, crc32(std::string("new")));
    ASSERT_TRUE(cl.send(build_frame(kMsgGlobals, gp)));
    // The globals were sent last on the same stream, so by the time they are recorded the settings
    // frame before them has been read too.
    ASSERT_TRUE(sim.wait_for_frame(kMsgGlobals, 2000).has_value());
    EXPECT_EQ(sim.setting(0x0230), float_bits(-2.0f));
    EXPECT_EQ(sim.setting(0x0201), 1u);
    EXPECT_EQ(sim.login_crc(), crc32(std::string("new"))); // the new login password
    EXPECT_FALSE(cl.frame(200).has_value());
}

TEST(SimProcessor, FaultModesStillDeliverTheFrame)
{
    // CloseMidFrame and StopReading are not listed, because no whole frame gets through under
    // them; they have tests of their own.
    const Fault faults[] = {Fault::None,    Fault::HalfFrames,      Fault::ByteAtATime,
                            Fault::Garbage, Fault::OversizedLength, Fault::UnknownIds};
    for (Fault fault : faults)
    {
        Config cfg = quiet_config();
        cfg.send_burst = false;
        Simulator sim(cfg);
        ASSERT_TRUE(sim.start());
        RawClient cl(sim.port());
        ASSERT_TRUE(cl.send(login_frame(0)));
        // The login answer is read before the fault is set, so the fault's single use falls on the
        // version frame.
        ASSERT_TRUE(cl.frame());
        sim.set_fault(fault, 1);
        ASSERT_TRUE(sim.send_version()) << fault_name(fault);
        // frame() itself skips garbage and refuses an oversized length, so only UnknownIds shows
        // up here as an extra frame.
        auto f = cl.frame();
        if (fault == Fault::UnknownIds)
        {
            ASSERT_TRUE(f);
            EXPECT_EQ(get_u16(*f, 4), 0x7A7A);
            f = cl.frame();
        }
        ASSERT_TRUE(f) << fault_name(fault);
        EXPECT_EQ(get_u16(*f, 4), kMsgVersion) << fault_name(fault);
        EXPECT_EQ(f->size(), 116u);
        EXPECT_EQ(sim.fault(), Fault::None); // used up after one frame
    }
}

TEST(SimProcessor, CloseMidFrameLeavesHalfAFrameThenCloses)
{
    Config cfg = quiet_config();
    cfg.send_burst = false;
    Simulator sim(cfg);
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0)));
    ASSERT_TRUE(cl.frame());
    sim.set_fault(Fault::CloseMidFrame, 1);
    EXPECT_FALSE(sim.send_version());
    // The login answer was already taken out of the buffer, so what drain() returns is the cut
    // frame alone: 58 of its 116 bytes.
    std::vector<uint8_t> rest = cl.drain(3000);
    EXPECT_TRUE(cl.eof());
    EXPECT_EQ(rest.size(), 58u);
    EXPECT_TRUE(sim.wait_for_disconnect(2000));
    // The next connection is served normally.
    RawClient cl2(sim.port());
    // Accepts are counted over the simulator's life, so the second client makes it 2.
    ASSERT_TRUE(sim.wait_for_accepts(2, 2000));
    ASSERT_TRUE(cl2.send(login_frame(0)));
    auto f = cl2.frame();
    ASSERT_TRUE(f);
    EXPECT_EQ(get_u16(*f, 6), kLoginAccepted);
}

TEST(SimProcessor, StalledPeerStopsReadingButRecordsNothingMore)
{
    Config cfg = quiet_config();
    cfg.send_burst = false;
    Simulator sim(cfg);
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0)));
    ASSERT_TRUE(cl.frame());
    // No count is given this time: the fault stays until it is set back to None below.
    sim.set_fault(Fault::StopReading);
    // The send succeeds although nobody reads, since the kernel's socket buffers take the few
    // bytes.
    ASSERT_TRUE(cl.send(build_frame(kMsgPing, {})));
    EXPECT_FALSE(sim.wait_for_frame(kMsgPing, 150).has_value());
    EXPECT_EQ(sim.pings(), 0);
    sim.set_fault(Fault::None);
    // The ping is not sent again. It waited in the socket buffer and is read once the fault is
    // lifted, so the count ends at 1.
    EXPECT_TRUE(sim.wait_for_frame(kMsgPing, 2000).has_value());
    EXPECT_EQ(sim.pings(), 1);
}

TEST(SimProcessor, UdpMetersGoToTheRequestedPortWithTheSequence)
{
    int u = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    // The port in sa is still 0, so the kernel picks one and getsockname() reads it back. Binding
    // before the request means that even the first meter datagram finds its socket.
    ASSERT_EQ(::bind(u, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    socklen_t sl = sizeof sa;
    getsockname(u, reinterpret_cast<sockaddr*>(&sa), &sl);
    uint16_t port = ntohs(sa.sin_port);

    Config cfg = quiet_config();
    cfg.meter_interval_ms = 20;
    cfg.send_burst = false;
    Simulator sim(cfg);
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0)));
    ASSERT_TRUE(cl.frame());
    // The port goes at offset 0 and the sequence byte at 2; the meters must carry that 42 back at
    // offset 17.
    std::vector<uint8_t> req(6, 0);
    put_u16(req, 0, port);
    req[2] = 42;
    ASSERT_TRUE(cl.send(build_frame(kMsgMeterReq, req)));
    pollfd pf{u, POLLIN, 0};
    ASSERT_EQ(::poll(&pf, 1, 3000), 1);
    uint8_t buf[2000];
    ssize_t n = ::recv(u, buf, sizeof buf, 0);
    ::close(u);
    ASSERT_EQ(n, 616);
    EXPECT_EQ(std::memcmp(buf, "LQ52___METERMSG_", 16), 0);
    EXPECT_EQ(buf[16], 1);
    EXPECT_EQ(buf[17], 42);
    EXPECT_EQ(sim.meter_request().port, port);
}

TEST(SimProcessor, TcpMetersWaitForEachAcknowledgement)
{
    Config cfg = quiet_config();
    cfg.meter_interval_ms = 10;
    cfg.send_burst = false;
    Simulator sim(cfg);
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0)));
    ASSERT_TRUE(cl.frame());
    ASSERT_TRUE(cl.send(build_frame(kMsgTcpMeterReq, {9, 0})));
    auto f = cl.frame();
    ASSERT_TRUE(f);
    ASSERT_EQ(get_u16(*f, 4), kMsgTcpMeter);
    // The same 616-byte meter message as over UDP behind 8 bytes of frame, which moves the
    // sequence byte from 17 to 8 + 17.
    EXPECT_EQ(f->size(), 624u);
    EXPECT_EQ(f->at(8 + 17), 9);
    // Unacknowledged: nothing more within a few streaming periods.
    EXPECT_FALSE(cl.frame(150).has_value());
    // Each acknowledgement releases one more frame. With the first one that makes four frames for
    // three acknowledgements, the last frame being left unacknowledged.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(cl.send(build_frame(kMsgTcpMeterAck, {})));
        f = cl.frame();
        ASSERT_TRUE(f);
        EXPECT_EQ(get_u16(*f, 4), kMsgTcpMeter);
    }
    EXPECT_TRUE(sim.wait_for_tcp_meter_acks(3, 2000));
    EXPECT_EQ(sim.tcp_meter_acks(), 3u);
}

TEST(SimProcessor, DownloadBlocksAreAcknowledgedThenDone)
{
    Config cfg = quiet_config();
    cfg.send_burst = false;
    Simulator sim(cfg);
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0)));
    ASSERT_TRUE(cl.frame());
    for (uint16_t b = 1; b <= 2; ++b)
    {
        // A 6-byte head with block number, block total and used length, then 1024 data bytes. The
        // block keeps its full size even when only 3 bytes are used.
        std::vector<uint8_t> p(1030, 0);
        put_u16(p, 0, b);
        put_u16(p, 2, 2);
        put_u16(p, 4, b == 1 ? 1024 : 3);
        // The second block's data is three 0xEE bytes and zero fill, so keeping the padding would
        // show in both the size and the last byte checked at the end.
        for (int i = 0; i < 1024; ++i)
            p[6 + i] = static_cast<uint8_t>(b == 1 ? i : (i < 3 ? 0xEE : 0));
        ASSERT_TRUE(cl.send(build_frame(kMsgDownload, p)));
        auto f = cl.frame();
        ASSERT_TRUE(f);
        EXPECT_EQ(get_u16(*f, 4), kMsgDownloadStatus);
        EXPECT_EQ(get_u16(*f, 6), b);
        EXPECT_EQ(get_u16(*f, 12), kDlAck);
    }
    std::optional<std::vector<uint8_t>> f;
    // Text status frames may come between the last acknowledgement and the final status, so they
    // are passed over.
    do
    {
        f = cl.frame();
    } while (f && get_u16(*f, 12) == kDlText);
    ASSERT_TRUE(f);
    EXPECT_EQ(get_u16(*f, 12), kDlDone);
    // 1024 bytes from the first block and 3 from the second.
    EXPECT_EQ(sim.downloaded_data().size(), 1027u);
    EXPECT_EQ(sim.downloaded_data().back(), 0xEE);
}

TEST(SimProcessor, StopIsBoundedWithAClientConnected)
{
    Config cfg = quiet_config();
    cfg.meter_interval_ms = 5;
    Simulator sim(cfg);
    ASSERT_TRUE(sim.start());
    RawClient cl(sim.port());
    ASSERT_TRUE(cl.send(login_frame(0)));
    ASSERT_TRUE(cl.send(build_frame(kMsgTcpMeterReq, {1, 0})));
    // Makes sure that stop() meets a client that is logged in, not one still connecting.
    ASSERT_TRUE(sim.wait_for_login(2000));
    Clock::time_point t0 = Clock::now();
    sim.stop();
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2));
    // eof() changes only when the client reads, so the burst and meter frames still queued must be
    // read through to reach the close.
    cl.drain(2000);
    EXPECT_TRUE(cl.eof());
}

TEST(SimProcessor, RefusesAnythingButLoopback)
{
    Config cfg = quiet_config();
    // This address would listen on every interface of the computer, so start() has to fail.
    cfg.address = "0.0.0.0";
    Simulator sim(cfg);
    EXPECT_FALSE(sim.start());
}

TEST(SimProcessor, WriteToAPeerThatDoesNotReadGivesUpWithinItsLimit)
{
    Config cfg = quiet_config();
    cfg.send_burst = false;
    cfg.write_timeout_ms = 300;
    Simulator sim(cfg);
    ASSERT_TRUE(sim.start());
    // With a small receive buffer and a client that never reads, the connection fills up quickly.
    RawClient cl(sim.port(), "127.0.0.1", 4096);
    ASSERT_TRUE(cl.send(login_frame(0)));
    ASSERT_TRUE(sim.wait_for_login(2000));
    Clock::time_point t0 = Clock::now();
    // 8 << 20 is 8 MiB, meant to be far more than the socket buffers take, so the write has to run
    // into its 300 ms limit. The 3 seconds below leave room for a slow machine.
    EXPECT_FALSE(sim.send_raw(std::vector<uint8_t>(8 << 20, 0x11)));
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(3));
    // Giving up on a write also ends the connection, so no partly written data is followed by
    // further frames.
    EXPECT_TRUE(sim.wait_for_disconnect(2000));
}
