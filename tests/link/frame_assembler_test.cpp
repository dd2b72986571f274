// Frame assembler: cutting byte streams into frames, resynchronising, resets.
#include "link/tc_idd_kp_gui.h"

#include "link_frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tcIddKpGui;
using linktest::Bytes;
using linktest::make_frame;

namespace
{

// Keeps a copy of each delivered frame in order of arrival. The copy is stored before on_frame
// runs, so a frame whose callback resets the assembler is still recorded.
class Recorder : public tcCmndRecvState
{
public:
    std::vector<Bytes> frames;
    std::function<void(Recorder*)> on_frame;
    void process_msg(u32, u8, tsGenericMsg* msg) override
    {
        // msg->length counts the whole frame, sync bytes included. The bytes are copied because
        // they sit in the assembler's buffer, which later frames overwrite.
        const u8* p = msg_bytes(msg);
        frames.push_back(Bytes(p, p + msg->length));
        if (on_frame) on_frame(this);
    }
    // A chunk of 0 passes the whole stream as one block. Otherwise the last block holds the
    // remainder: 8 bytes with chunk 7 arrive as 7 and 1.
    void feed(const Bytes& b, int chunk)
    {
        if (chunk <= 0) chunk = (int)b.size();
        for (size_t i = 0; i < b.size(); i += chunk)
            recv_bytes(b.data() + i, (int)std::min<size_t>(chunk, b.size() - i));
    }
};

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kPing = make_frame(PING_MSG, {});
const Bytes kLock = make_frame(PSET_LOCK_MSG, {3, 1});
const Bytes kMax = make_frame(SETTINGS_MSG, Bytes(1194, 0x5A)); // 1200 bytes
// Written out by hand because a length of 5 ends the frame after the low id byte, one byte short
// of the six-byte header.
const Bytes kFive = {0xA5, 0xA5, 5, 0, 0x0D};

struct Case
{
    const char* name;
    Bytes stream;
    std::vector<Bytes> expected;
};

} // namespace

TEST(FrameAssembler, CutsStreamsIntoFramesWhateverTheBlockSizes)
{
    // In the stray A5 case, A5 41 is a broken sync, then the next A5 pairs with the first A5 of
    // kLock. Its second A5 and the 08 read as length 0x08A5 (2213), above 1200, so the frame is
    // lost and the hunt finds kPing.
    const std::vector<Case> cases = {
        {"one ping", kPing, {kPing}},
        {"two frames back to back", cat({kLock, kPing}), {kLock, kPing}},
        {"starts mid-message", cat({Bytes{0x07, 0x00, 0x12, 0xA5, 0x33}, kLock}), {kLock}},
        {"third A5 is the low length byte, 0x06A5 refused, hunt resumes after 00",
         cat({Bytes{0xA5, 0xA5, 0xA5, 0x06, 0x00, 0x0D, 0x00}, kPing}),
         {kPing}},
        {"length 4 refused", cat({Bytes{0xA5, 0xA5, 4, 0}, kPing}), {kPing}},
        {"length 1201 refused", cat({Bytes{0xA5, 0xA5, 0xB1, 0x04}, kLock}), {kLock}},
        {"length 0xFFFF refused", cat({Bytes{0xA5, 0xA5, 0xFF, 0xFF}, kLock}), {kLock}},
        {"length 1200 accepted", cat({kMax, kPing}), {kMax, kPing}},
        {"length 5 accepted", cat({kFive, kPing}), {Bytes{0xA5, 0xA5, 5, 0, 0x0D}, kPing}},
        {"broken sync byte not re-examined", cat({Bytes{0xA5, 0x00}, kPing}), {kPing}},
        {"a stray A5 right before a frame swallows it",
         cat({Bytes{0xA5, 0x41, 0xA5}, kLock, kPing}),
         {kPing}},
        {"refused length bytes are not scanned for sync", Bytes{0xA5, 0xA5, 0xA5, 0xA5, 0x0D, 0x00}, {}},
        {"frame cut off at the end is not delivered", Bytes(kLock.begin(), kLock.end() - 1), {}},
    };
    for (const Case& c : cases)
    {
        // Blocks of 1 split every field. Blocks of 1000 split the 1200-byte frame, and 0 delivers
        // the stream in one call. The result must not depend on the split.
        for (int chunk : {0, 1, 2, 7, 1000})
        {
            Recorder r;
            r.feed(c.stream, chunk);
            EXPECT_EQ(r.frames, c.expected) << c.name << ", blocks of " << chunk;
        }
    }
}

// The five-byte frame fills only bytes 0 to 4. If byte 5 were not cleared, the id would read
// 0x600D instead of 0x000D, with the high byte left by the earlier frame.
TEST(FrameAssembler, LengthFiveFrameTakesZeroAsTheIdHighByte)
{
    Recorder r;
    r.feed(make_frame(0x6000, {1, 2, 3, 4, 5, 6}), 0); // leaves 0x60 in buffer byte 5
    r.feed(kFive, 0);
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[1].size(), 5u);
    EXPECT_EQ(r.buf[5], 0);
    EXPECT_EQ(get_u16(r.buf + 4), PING_MSG);
}

TEST(FrameAssembler, PingIsDeliveredAsSoonAsItsIdIsComplete)
{
    Recorder r;
    r.feed(Bytes(kPing.begin(), kPing.end() - 1), 0);
    EXPECT_TRUE(r.frames.empty());
    r.recv_bytes(&kPing.back(), 1);
    EXPECT_EQ(r.frames.size(), 1u);
    // A null pointer with a positive count and a valid pointer with a count of 0 must both leave
    // the assembler as it was.
    r.recv_bytes(nullptr, 5);
    r.recv_bytes(kPing.data(), 0);
    EXPECT_EQ(r.frames.size(), 1u);
}

TEST(FrameAssembler, ResetDropsAPartialFrame)
{
    Recorder r;
    // Five of the eight bytes arrive, so without the reset the three tail bytes fed next would
    // complete kLock. After it they are skipped, as they hold no A5.
    r.feed(Bytes(kLock.begin(), kLock.begin() + 5), 0);
    r.reset();
    // The tail of the old frame followed by a new connection's frame: only the new frame counts.
    r.feed(cat({Bytes(kLock.begin() + 5, kLock.end()), kPing}), 0);
    EXPECT_EQ(r.frames, std::vector<Bytes>{kPing});
    EXPECT_EQ(r.state, 0);
}

TEST(FrameAssembler, ResetFromInsideDeliveryDropsTheRestOfTheBlockWithoutDeadlock)
{
    Recorder r;
    int calls = 0;
    r.on_frame = [&](Recorder* self)
    {
        // Only the first delivery resets, while recv_bytes is still running on the same thread.
        if (++calls == 1) self->reset();
    };
    // The rest of this block belongs to the connection that was reset, even a whole frame.
    r.feed(cat({kLock, kPing, Bytes(kLock.begin(), kLock.begin() + 3)}), 0);
    EXPECT_EQ(r.frames, std::vector<Bytes>{kLock});
    // The dropped block ended in A5 A5 08. Had those bytes been kept, the ping's first A5 would
    // become the high length byte, 0xA508 would be refused and the ping lost.
    r.feed(kPing, 0);
    EXPECT_EQ(r.frames, (std::vector<Bytes>{kLock, kPing}));
}

TEST(MessageBuilders, LayoutsAndLimits)
{
    tsGenericMsg m;
    // The 0xEE fill exposes bytes that a builder leaves unwritten, such as the two zeros after the
    // id in the connect message.
    memset(&m, 0xEE, sizeof(m));
    int n = build_connect_msg(&m, 0x12345678);
    ASSERT_TRUE(msg_seal(&m, n));
    EXPECT_EQ(Bytes(msg_bytes(&m), msg_bytes(&m) + n),
              (Bytes{0xA5, 0xA5, 12, 0, 12, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}));

    n = build_meter_req_msg(&m, 60002, 9);
    ASSERT_TRUE(msg_seal(&m, n));
    EXPECT_EQ(Bytes(msg_bytes(&m), msg_bytes(&m) + n),
              (Bytes{0xA5, 0xA5, 12, 0, 6, 0, 0x62, 0xEA, 9, 0, 0, 0}));

    n = build_tcp_meter_req_msg(&m, 200);
    ASSERT_TRUE(msg_seal(&m, n));
    EXPECT_EQ(Bytes(msg_bytes(&m), msg_bytes(&m) + n), (Bytes{0xA5, 0xA5, 8, 0, 16, 0, 200, 0}));

    n = build_version_req_msg(&m);
    ASSERT_TRUE(msg_seal(&m, n));
    EXPECT_EQ(Bytes(msg_bytes(&m), msg_bytes(&m) + n), (Bytes{0xA5, 0xA5, 6, 0, 1, 0}));

    // Sealing takes lengths up to 1200 and refuses 5, although the assembler accepts a received
    // frame of that length.
    EXPECT_TRUE(msg_seal(&m, 1200));
    EXPECT_FALSE(msg_seal(&m, 1201));
    EXPECT_FALSE(msg_seal(&m, 5));
}

// The second frame is 8 bytes long, so everything from byte 8 on is stale 0xCC. A read that
// crosses the end gives 0 as a whole: the u16 at 7 is 0, not 0x0002 from its one valid byte.
TEST(MessageBuilders, FieldReadsStopAtTheFrameLength)
{
    Recorder r;
    r.feed(make_frame(0x7777, Bytes(20, 0xCC)), 0);   // leaves 0xCC in the buffer
    r.feed(make_frame(REBOOT_ENABLE_MSG, {1, 2}), 0); // 8 bytes: the u32 at 8 is missing
    tsGenericMsg* m = reinterpret_cast<tsGenericMsg*>(r.buf);
    EXPECT_EQ(msg_u16(m, 6), 0x0201);
    EXPECT_EQ(msg_u32(m, 8), 0u);
    EXPECT_EQ(msg_u8(m, 7), 2);
    EXPECT_EQ(msg_u8(m, 8), 0);
    EXPECT_EQ(msg_u16(m, 7), 0);
}
