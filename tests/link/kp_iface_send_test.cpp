// Send side of the processor interface: what goes on the wire, chunking, dirty marks.
#include "link_world.h"

#include "link_frames.h"
#include "link_test_util.h"

#include "link/tc_kp_iface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

using namespace linktest;

namespace
{

// Runs the interface against a real local socket and reads back what it wrote. The listener has to
// exist before the interface connects, and the members the interface refers to are declared before
// it, so they are destroyed after it.
class KpSend : public ::testing::Test
{
protected:
    LinkWorld world{0};
    Listener lis{"127.0.41.30"};
    TcpRecorder rec;
    tsTcpCallbacks cb;
    std::unique_ptr<tcKpIface> iface;
    int peer = -1;
    // Bytes of a frame that has not fully arrived, carried over to the next read and to the next
    // call of sent().
    Bytes pending;

    void SetUp() override
    {
        ASSERT_NE(lis.port, 0);
        cb = rec.callbacks();
        iface.reset(new tcKpIface("127.0.41.30", lis.port, &cb));
        peer = lis.accept_one(5000);
        ASSERT_GE(peer, 0);
        // Accepting the socket is not enough: the interface must have reported the connection
        // itself before a test starts sending.
        ASSERT_TRUE(rec.wait_count(TCP_STATUS_CONNECTED, 1, 5000));
    }
    void TearDown() override
    {
        iface.reset();
        // TearDown also runs when SetUp fails, so there may be no accepted socket to close.
        if (peer >= 0) ::close(peer);
    }

    // Every frame sent before a ping that marks the end.
    std::vector<Bytes> sent()
    {
        // TCP keeps the order, so once the ping arrives, everything sent before it has arrived
        // too. This also proves that a call sent nothing, without waiting for a timeout.
        iface->send_ping_msg(0);
        std::vector<Bytes> out;
        for (int round = 0; round < 100; round++)
        {
            Bytes more = read_bytes(peer, 1, 2000);
            if (more.empty()) break;
            pending.insert(pending.end(), more.begin(), more.end());
            size_t rest = 0;
            std::vector<Bytes> frames = parse_frames(pending, &rest);
            // Keeps only the last rest bytes: with 20 bytes holding one 16-byte frame, the first
            // 16 go and 4 wait for more data.
            pending.erase(pending.begin(), pending.end() - rest);
            for (const Bytes& f : frames)
            {
                // Frames parsed after the ping in the same read are dropped, so a test must finish
                // its sends before it calls sent().
                if (rd16(f, 4) == PING_MSG) return out;
                out.push_back(f);
            }
        }
        ADD_FAILURE() << "no end marker";
        return out;
    }
    static std::vector<size_t> lengths(const std::vector<Bytes>& frames)
    {
        std::vector<size_t> l;
        for (const Bytes& f : frames)
            l.push_back(f.size());
        return l;
    }
};

// Walks the store with the iterator calls until PARAM_ID_END. The tests use the resulting order as
// the one expected on the wire.
std::vector<u16> all_ids(const tcParamStore* s)
{
    std::vector<u16> ids;
    u16 id;
    for (s->get_first_id(&id); id != PARAM_ID_END; s->get_next_id(&id))
        ids.push_back(id);
    return ids;
}

} // namespace

// A frame takes 8 + 8 * items bytes: 148 items make 1192, and 202 split into 148 and 54, giving
// 1192 and 440. With nothing marked, no frame is sent.
TEST_F(KpSend, SettingsGoOutInChunksOfAtMost148MarkedItems)
{
    SETTINGS* s = LinkWorld::live0();
    std::vector<u16> ids = all_ids(s);
    ASSERT_EQ(ids.size(), 202u);
    struct Row
    {
        size_t marked;
        std::vector<size_t> lengths;
    };
    for (const Row& r :
         std::vector<Row>{{0, {}}, {1, {16}}, {148, {1192}}, {149, {1192, 16}}, {202, {1192, 440}}})
    {
        // The highest ids, marked from the top down: the walk, not the marking, sets the order.
        std::vector<u16> want;
        for (size_t i = 0; i < r.marked; i++)
            want.push_back(ids[ids.size() - 1 - i]);
        std::sort(want.begin(), want.end());
        for (u16 id : want)
            g_map_settings_dirty->mark(0, id);
        iface->send_settings_msg(0, 0);
        std::vector<Bytes> frames = sent();
        EXPECT_EQ(lengths(frames), r.lengths) << r.marked << " marked";
        std::vector<u16> got;
        for (const Bytes& f : frames)
        {
            EXPECT_EQ(rd16(f, 4), SETTINGS_MSG);
            EXPECT_EQ(f[6], 0);
            EXPECT_EQ(f.size(), 8u + 8u * f[7]);
            for (int i = 0; i < f[7]; i++)
                got.push_back(rd16(f, 8 + 8 * i));
        }
        EXPECT_EQ(got, want);
        // Sending clears the marks, which also lets the next row start from an empty set.
        EXPECT_TRUE(LinkWorld::marked_settings(g_map_settings_dirty).empty());
    }
}

TEST_F(KpSend, AnEditIsSentOnceWithItsValueByType)
{
    SETTINGS* s = LinkWorld::live0();
    u16 fid = LinkWorld::first_of_type(s, 1), iid = LinkWorld::first_of_type(s, 2);
    u16 bid = LinkWorld::first_of_type(s, 3);
    u32 fraw = s->get_raw_max(fid);
    // Changes with the edit source mark the value for sending, unlike the internal source used for
    // setup elsewhere.
    s->set_raw(fid, fraw, CHANGE_SRC_EDIT);
    s->set_int(iid, s->get_int_max(iid), CHANGE_SRC_EDIT);
    s->set_bool(bid, !s->get_bool(bid), CHANGE_SRC_EDIT);
    iface->send_settings_msg(0, 0);
    iface->send_settings_msg(0, 0); // nothing left to send
    iface->send_settings_msg(0, 1); // only slot 0 has a send set
    std::vector<Bytes> frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& f = frames[0];
    ASSERT_EQ(f[7], 3);
    // Each item has 8 bytes: id, a zero word and a 32-bit value. The loop goes by id, so the test
    // does not rely on the order of the three types.
    for (int i = 0; i < 3; i++)
    {
        u16 id = rd16(f, 8 + 8 * i);
        EXPECT_EQ(rd16(f, 10 + 8 * i), 0);
        u32 v = rd32(f, 12 + 8 * i);
        // A float goes out as the bits of its real value, not as the raw step kept in the store.
        if (id == fid)
            EXPECT_EQ(v, fbits(s->raw_to_float(fid, fraw)));
        else if (id == iid)
            EXPECT_EQ(v, s->get_int_max(iid));
        else if (id == bid)
            EXPECT_EQ(v, s->get_bool(bid) ? 1u : 0u);
        else
            ADD_FAILURE() << "unexpected id " << id;
    }
}

TEST_F(KpSend, GlobalsMarkedOrAll)
{
    g_globals->set_int(GLOBAL_ID_UFLAGS, 42, CHANGE_SRC_EDIT);
    g_globals->set_float(GLOBAL_ID_HDPN_LEVEL, -3.0f, CHANGE_SRC_EDIT);
    g_globals->set_bool(GLOBAL_ID_TEST_ENABLED, true, CHANGE_SRC_EDIT);
    iface->send_globals_msg(0, g_map_globals_dirty);
    std::vector<Bytes> frames = sent();
    // 8 header bytes and three items of 8 make 32. The items follow the store's order, not that of
    // the edits: the level was set second but comes last.
    ASSERT_EQ(lengths(frames), std::vector<size_t>{32});
    const Bytes& f = frames[0];
    EXPECT_EQ(rd16(f, 4), GLOBALS_MSG);
    EXPECT_EQ(rd16(f, 6), 3);
    EXPECT_EQ(rd16(f, 8), GLOBAL_ID_UFLAGS);
    EXPECT_EQ(rd32(f, 12), 42u);
    EXPECT_EQ(rd16(f, 16), GLOBAL_ID_TEST_ENABLED);
    EXPECT_EQ(rd32(f, 20), 1u);
    EXPECT_EQ(rd16(f, 24), GLOBAL_ID_HDPN_LEVEL);
    EXPECT_EQ(rd32(f, 28), fbits(-3.0f));

    for (u16 id : all_ids(g_globals))
        g_map_globals_dirty->mark(id);
    // The first call sends everything marked and clears the marks, so the second sends nothing.
    // The null set in the third asks for all values regardless of marks, which is why two equal
    // frames arrive.
    iface->send_globals_msg(0, g_map_globals_dirty);
    iface->send_globals_msg(0, g_map_globals_dirty);
    iface->send_globals_msg(0, nullptr);
    frames = sent();
    ASSERT_EQ(lengths(frames), (std::vector<size_t>{160, 160}));
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_TRUE(LinkWorld::marked_globals(g_map_globals_dirty).empty());
}

TEST_F(KpSend, PresetValuesGoAsNumberedChunksOfTheWholeStore)
{
    SETTINGS values;
    std::vector<u16> ids = all_ids(&values);
    // A mark in the live send set must neither limit what a preset transfer carries nor be cleared
    // by it. The last check expects it still there.
    g_map_settings_dirty->mark(0, ids[0]);
    iface->send_pset_msg(0, 17, &values);
    std::vector<Bytes> frames = sent();
    // The header is 12 bytes here, so 148 items give 1196, while 149 would give 1204 and pass the
    // 1200-byte limit.
    ASSERT_EQ(lengths(frames), (std::vector<size_t>{1196, 12 + 8 * 54}));
    std::vector<u16> got;
    for (size_t c = 0; c < frames.size(); c++)
    {
        const Bytes& f = frames[c];
        EXPECT_EQ(rd16(f, 4), PSET_MSG);
        EXPECT_EQ(rd16(f, 6), 0);
        EXPECT_EQ(f[8], 17);
        // Chunks count from 1, so the last chunk is the one whose number equals the total in the
        // next byte.
        EXPECT_EQ(f[9], c + 1);
        EXPECT_EQ(f[10], 2);
        EXPECT_EQ(f[11], c == 0 ? 148 : 54);
        for (int i = 0; i < f[11]; i++)
            got.push_back(rd16(f, 12 + 8 * i));
    }
    EXPECT_EQ(got, ids);
    EXPECT_EQ(LinkWorld::marked_settings(g_map_settings_dirty), std::vector<u16>{ids[0]});
}

TEST_F(KpSend, SummaryRecordsOnTheWire)
{
    tsPresetSummary s;
    name40_set(s.name, std::string(40, 'N').c_str());
    s.lock = 2;
    s.crc = 0x01020304;
    s.num_params = 154;
    s.extra_word1 = 0x55;
    memcpy(s.extra_text1, "abc", 3);
    s.sg_flag = 0x0042;
    // Slot 80 is past the table and sends nothing, so three calls leave two frames.
    iface->send_pset_sum_msg(0, 80, &s);
    iface->send_pset_sum_msg(0, 79, &s);
    iface->send_settings_info_msg(0, 3, &s);
    std::vector<Bytes> frames = sent();
    ASSERT_EQ(lengths(frames), (std::vector<size_t>{172, 172}));
    const Bytes& sum = frames[0];
    EXPECT_EQ(rd16(sum, 4), PSET_SUM_MSG);
    EXPECT_EQ(rd16(sum, 6), 1);
    EXPECT_EQ(sum[8], 79);
    const Bytes& info = frames[1];
    EXPECT_EQ(rd16(info, 4), SETTINGS_INFO_MSG);
    EXPECT_EQ(info[6], 3);
    // The settings info message carries its live slot in the header, and the record's own slot
    // byte stays 0. The preset summary has a record count there and the slot in the record.
    EXPECT_EQ(info[8], 0);
    for (const Bytes* f : {&sum, &info})
    {
        const u8* r = f->data() + 8;
        EXPECT_EQ(std::string((const char*)r + 1, 40), std::string(40, 'N'));
        EXPECT_EQ(r[41], 1); // used follows the name directly: no terminator
        EXPECT_EQ(r[42], 2);
        EXPECT_EQ(rd32(*f, 8 + 44), 0x01020304u);
        EXPECT_EQ(rd16(*f, 8 + 60), 154);
        EXPECT_EQ(rd32(*f, 8 + 68), 0x55u);
        // The extra texts, at offsets 76 and 116, have each byte complemented on the wire, zeros
        // included, so unused space reads as 0xFF.
        EXPECT_EQ(r[76], (u8) ~'a');
        EXPECT_EQ(r[79], 0xFF); // a zero byte complemented
        EXPECT_EQ(r[116], 0xFF);
        EXPECT_EQ(rd16(*f, 8 + 160), 0x0042);
    }
}

TEST_F(KpSend, DownloadBlocksAreAlwaysFullLength)
{
    // One byte more than a block can hold, so the first call tests the upper limit. The first 100
    // values are 1 to 100, which sets them apart from the zero padding.
    u8 data[1025];
    for (int i = 0; i < 1025; i++)
        data[i] = (u8)(i + 1);
    iface->send_download_msg(0, 1, 4, 1025, data);
    iface->send_download_msg(0, 1, 4, 10, nullptr);
    iface->send_download_msg(0, 2, 4, 100, data);
    std::vector<Bytes> frames = sent();
    // Only the third call sends: 1025 bytes and a null pointer are both refused. The frame is 12 +
    // 1024 bytes, with the real length of 100 at offset 10 and 924 zeros after the data.
    ASSERT_EQ(lengths(frames), std::vector<size_t>{1036});
    const Bytes& f = frames[0];
    EXPECT_EQ(rd16(f, 4), DOWNLOAD_MSG);
    EXPECT_EQ(rd16(f, 6), 2);
    EXPECT_EQ(rd16(f, 8), 4);
    EXPECT_EQ(rd16(f, 10), 100);
    EXPECT_EQ(Bytes(f.begin() + 12, f.begin() + 112), Bytes(data, data + 100));
    EXPECT_EQ(Bytes(f.begin() + 112, f.end()), Bytes(924, 0));
}

TEST_F(KpSend, SmallMessageLayouts)
{
    QtCapture qt;
    iface->send_pset_req_msg(0, 12);
    iface->send_pset_rename_msg(0, 5, "New name");
    // 45 characters are cut to 40, which leaves the last byte of the 48-byte frame as the
    // terminator.
    iface->send_pset_rename_msg(0, 6, std::string(45, 'L').c_str());
    iface->send_pset_delete_msg(0, 10, 3);
    iface->send_pset_lock_msg(0, 7, 1);
    // The three values go out in reverse order of the arguments: 1, 33, 2 becomes 2, 33, 1 in the
    // frame.
    iface->send_pset_take_msg(0, 1, 33, 2);
    iface->send_reboot_msg(0);
    iface->send_sgmap_version_msg(0, 0, 0xFFFE);
    tcIddKpGui::tsGenericMsg big;
    memset(&big, 0, sizeof(big));
    // One byte over the limit, so it is refused, and the list of expected frames has no entry for
    // it.
    iface->send_msg(0, &big, 1201);
    EXPECT_EQ(qt.get(), std::vector<std::string>{"TX  SGMAP_VERSION_MSG  FFFE"});
    std::vector<Bytes> f = sent();
    Bytes rename(48, 0);
    rename[0] = rename[1] = 0xA5;
    le16(rename, 2, 48);
    le16(rename, 4, PSET_RENAME_MSG);
    rename[6] = 5;
    memcpy(&rename[7], "New name", 8);
    Bytes rename40 = rename;
    rename40[6] = 6;
    memset(&rename40[7], 'L', 40);
    std::vector<Bytes> want = {
        {0xA5, 0xA5, 8, 0, 3, 0, 12, 0},
        rename,
        rename40,
        {0xA5, 0xA5, 10, 0, 5, 0, 10, 0, 3, 0},
        {0xA5, 0xA5, 8, 0, 9, 0, 7, 1},
        {0xA5, 0xA5, 12, 0, 22, 0, 2, 0, 33, 0, 1, 0},
        {0xA5, 0xA5, 6, 0, 0x02, 0x10},
        {0xA5, 0xA5, 8, 0, 19, 0, 0xFE, 0xFF},
    };
    EXPECT_EQ(f, want);
}
