// Meter blocks from the simulated processor on the Main page of the built-in skin (loopback,
// 127.0.48.x): the meters show their bytes of the block, and leaving the on-line state clears them.
#include "sim_window_fixture.h"

#include "gui/tc_main_hooks.h"
#include "link/tc_device_rec.h"
#include "link/tc_link_env.h"
#include "link/tc_meter_iface.h"
#include "pages/tc_kp8_bench.h"
#include "skin/tc_gui_lamp.h"
#include "skin/tc_gui_meter.h"

#include <cstring>

#include "kx_sim.h"

#include <QTest>

namespace
{
// Counts the meter blocks handed to the surface.
class MeterWindow : public KP8Widget
{
public:
    int blocks = 0;
    void update_meters(const u8* frame) override
    {
        blocks++;
        KP8Widget::update_meters(frame);
    }
};

class MeterDisplayTest : public tcSimWindowTest<MeterWindow>
{
protected:
    // On line with meters over TCP, and the meters requested.
    void open(const char* address)
    {
        open_online(address, " TCPMETERS=\"1\"");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sim->frames(kxsim::kMsgTcpMeterReq).empty(); }, 3000));
    }

    tcGuiMeter* meter(int id)
    {
        tcControlGroup* main = w->kp_bench ? w->kp_bench->page_main : nullptr;
        auto* m = main ? static_cast<tcGuiMeter*>(main->find_control(id, GUI_TYPE_METER)) : nullptr;
        EXPECT_NE(m, nullptr) << id;
        return m;
    }
    // One block of these data bytes, sent and handed to the surface.
    bool send(const std::vector<u8>& data)
    {
        const int before = w->blocks;
        sim->set_meter_data(data);
        return sim->send_tcp_meter_block(g_meter_iface->seq.load()) &&
               QTest::qWaitFor([&] { return w->blocks > before; }, 3000);
    }
    QString lamp_text(tcControlGroup* page, int id)
    {
        tcGuiObject* o = page ? page->find_control(id, GUI_TYPE_LAMP) : nullptr;
        EXPECT_NE(o, nullptr) << id;
        return o ? o->text.to_qstring() : QString();
    }
    int lamp_state(tcControlGroup* page, int id)
    {
        tcGuiObject* o = page ? page->find_control(id, GUI_TYPE_LAMP) : nullptr;
        return o ? static_cast<tcGuiLamp*>(o)->state : -1;
    }
    std::vector<int> shown(int id)
    {
        tcGuiMeter* m = meter(id);
        return m ? std::vector<int>{m->level[0], m->level[1], m->peak[0], m->peak[1]} : std::vector<int>{};
    }
};
} // namespace

TEST_F(MeterDisplayTest, MainMetersFollowTheProcessorsBlocksAndClearOffLine)
{
    open("127.0.48.1");
    // The data bytes after the 18-byte header; offsets below count from the block's start.
    std::vector<u8> data(598, 0);
    auto at = [&](int offset) -> u8& { return data[offset - 18]; };
    const u8 in[] = {201, 202, 203, 204}, tx[] = {150, 151, 152, 153}, aes[] = {90, 91, 92, 93},
             in2[] = {60, 61, 62, 63};
    for (int i = 0; i < 4; i++)
    {
        at(44 + i) = in[i];
        at(54 + i) = tx[i];
        at(107 + i) = aes[i];
        at(111 + i) = in2[i];
    }
    at(73) = 40;
    at(75) = 41;
    at(105) = 99; // read only with BS412 on
    sim->set_meter_data(data);
    ASSERT_TRUE(sim->send_tcp_meter_block(g_meter_iface->seq.load()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(1010) == std::vector<int>(in, in + 4); }, 3000));
    EXPECT_EQ(shown(1014), std::vector<int>(tx, tx + 4));
    EXPECT_EQ(shown(1015), std::vector<int>(aes, aes + 4));
    EXPECT_EQ(shown(1011), std::vector<int>(in2, in2 + 4));
    EXPECT_EQ(shown(1012), (std::vector<int>{40, 41, 0, 0}));

    // The processor goes away: the meters fall back to their cleared values.
    sim->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->conn_state != 3; }, 5000));
    EXPECT_EQ(shown(1010), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(shown(1012), (std::vector<int>{255, 255, 0, 0}));
}

TEST_F(MeterDisplayTest, StatusTextsChangeWithEverySixthBlock)
{
    open("127.0.48.2");
    tcControlGroup* sys = w->kp_bench->page_system;
    tcControlGroup* input = w->kp_bench->page_input;
    auto block = [](float temp, u32 host, u8 rate, u8 analog, u8 digital)
    {
        std::vector<u8> data(598, 0);
        std::memcpy(&data[40 - 18], &temp, 4);
        for (int i = 0; i < 4; i++)
            data[100 - 18 + i] = (u8)(host >> (8 * i));
        data[104 - 18] = rate;
        data[86 - 18] = analog;
        data[87 - 18] = digital;
        return data;
    };
    const std::vector<u8> warm = block(50.1f, 0x7F000102, 44, 0, 3), cool = block(50.0f, 0, 48, 3, 2);

    // Whatever the count stands at, six blocks bring one redraw.
    int sent = 0;
    while (lamp_text(sys, 9008) != "Temp. 50.1 C" && sent < 7)
    {
        ASSERT_TRUE(send(warm));
        sent++;
    }
    ASSERT_LE(sent, 6);
    EXPECT_EQ(lamp_state(sys, 9008), 1);
    EXPECT_EQ(lamp_text(sys, 9014), "ORVN (host: 127.0.1.2, rate: 44.1 kHz)");
    EXPECT_EQ(lamp_state(sys, 9014), 0);
    EXPECT_EQ(lamp_text(sys, 9015), "Digital Output Rate (ORVN: 44.1 kHz)");
    EXPECT_EQ(w->kp_bench->page_fm_plex->find_control(11522)->text.to_qstring(), "Real Rate: ORVN: 44.1 kHz");

    // The Input page keeps a count of its own; bring it to a redraw of the same block.
    for (int i = 0; i < 6 && lamp_text(input, 2030) != "Analog (active)"; i++)
        ASSERT_TRUE(send(warm));
    EXPECT_EQ(lamp_text(input, 2030), "Analog (active)");
    EXPECT_EQ(lamp_state(input, 2030), 1);
    EXPECT_EQ(lamp_text(input, 2031), "Digital");
    EXPECT_EQ(lamp_state(input, 2031), 0);

    // The System page's count is somewhere in 0..5 now; within six blocks its texts move once.
    int moved_at = -1;
    for (int i = 0; i < 6; i++)
    {
        ASSERT_TRUE(send(cool));
        if (moved_at < 0 && lamp_text(sys, 9008) != "Temp. 50.1 C") moved_at = i;
        // The output page's text has no count.
        EXPECT_EQ(w->kp_bench->page_fm_plex->find_control(11522)->text.to_qstring(), "Real Rate: AES: 44.1 kHz");
    }
    ASSERT_GE(moved_at, 0);
    EXPECT_EQ(lamp_text(sys, 9008), "Temp. 50.0 C");
    EXPECT_EQ(lamp_state(sys, 9008), 0);
    EXPECT_EQ(lamp_text(sys, 9014), "ORVN (not connected)");
    EXPECT_EQ(lamp_state(sys, 9014), 1);
}
