// The meter block as the Input, System and output pages show it: status lamps and texts, the
// temperature limit, the audio-network host and rate texts, the output rate rule, the texts that
// change only with every sixth block, and what clearing leaves.
#include "main_page_fixture.h"

#include "pages/tc_meter_block.h"
#include "params/settings_table.h"
#include "skin/tc_gui_lamp.h"

namespace
{
// The lamps here are the ones the tests look up by page and number. Only the two rate lamps get a
// text from the skin, which lets the System page test show that updates and clearing leave those
// texts alone. The label at the end is the one control that is not a lamp; it takes the output
// page's rate text.
const char* const k_lamp_skin = R"(
<image id="BKGRND" file="bg.png"/>
<image id="STRIP" file="strip.png" sections="3"/>
<lamp id="CNTRL_INPUT_ANA_FAIL"><position x="0" y="0" w="20" h="20"/><bitmap image="STRIP"/></lamp>
<lamp id="CNTRL_INPUT_DIG_FAIL"><position x="0" y="30" w="20" h="20"/><bitmap image="STRIP"/></lamp>
<lamp id="CNTRL_STATUS_TEMP"><position x="100" y="0" w="20" h="20"/><bitmap image="STRIP"/></lamp>
<lamp id="CNTRL_SYS_ANA_FAIL"><position x="100" y="30" w="20" h="20"/><bitmap image="STRIP"/></lamp>
<lamp id="CNTRL_SYS_DIG_FAIL"><position x="100" y="60" w="20" h="20"/><bitmap image="STRIP"/></lamp>
<lamp id="CNTRL_SYS_AES_RATE_44"><position x="100" y="90" w="20" h="20"/><bitmap image="STRIP"/>
  <text value="44.1"/></lamp>
<lamp id="CNTRL_SYS_AES_RATE_48"><position x="100" y="120" w="20" h="20"/><bitmap image="STRIP"/>
  <text value="48"/></lamp>
<lamp id="CNTRL_SYS_ORVN_HOST"><position x="100" y="150" w="20" h="20"/><bitmap image="STRIP"/></lamp>
<lamp id="CNTRL_SYS_DIGOUT_RATE"><position x="100" y="180" w="20" h="20"/><bitmap image="STRIP"/></lamp>
<label id="CNTRL_FMP_DIGITAL_OUTPUT_RATE_EFF"><position x="200" y="0" w="100" h="20"/></label>
)";

// A world with the lamp skin and a built bench. The base constructor writes the skin and installs
// the stores first, which the bench reads while it is built; on the way out the bench goes before
// the base clears them.
struct tsLampWorld : tcPagesWorld
{
    std::unique_ptr<tcTestKP8Bench> bench;
    tsLampWorld() : tcPagesWorld(k_lamp_skin)
    {
        bench = make_bench();
        // EXPECT rather than ASSERT, because ASSERT returns from the function and a constructor
        // cannot do that. The bench's own messages are printed when the build fails.
        EXPECT_EQ(bench->build(), 0) << bench->messages.join("\n").toStdString();
    }
    tcGuiLamp* lamp(tcControlGroup* page, int id)
    {
        auto* l = static_cast<tcGuiLamp*>(page->find_control(id, GUI_TYPE_LAMP));
        EXPECT_NE(l, nullptr) << id;
        return l;
    }
    QString text(tcControlGroup* page, int id) { return lamp(page, id)->text.to_qstring(); }
};

// Writes the address into bytes 100 to 103, lowest byte first. 0x0A000102 is stored as 02 01 00 0A
// and is expected on the page as 10.0.1.2.
void set_host(tsMeterMsg& m, u32 host)
{
    for (int i = 0; i < 4; i++)
        put(m, 100 + i, (u8)(host >> (8 * i)));
}

// The temperature is a float at byte 40 of the block. Copying its bytes avoids any question of
// alignment or of reading the block through another type.
void set_temperature(tsMeterMsg& m, float t)
{
    std::memcpy(reinterpret_cast<u8*>(&m) + 40, &t, 4);
}
} // namespace

TEST(MeterBlock, InputStatusByteGivesLampStateAndActiveSuffix)
{
    // For 0 to 3 the two low bits act separately: bit 1 set gives state 0, clear gives state 1,
    // and bit 0 clear adds the suffix. So 2 is state 0 with "(active)" and 1 is state 1 without
    // it. The values above 3 tried here, 4 and 255, give state 2 and the bare name.
    const struct
    {
        u8 status;
        int state;
        const char* text;
    } rows[] = {{0, 1, "Analog (active)"}, {1, 1, "Analog"}, {2, 0, "Analog (active)"},
                {3, 0, "Analog"},          {4, 2, "Analog"}, {255, 2, "Analog"}};
    tsLampWorld w;
    // The rows share one lamp, so each call has to replace both the state and the text the row
    // before it left.
    for (const auto& r : rows)
    {
        // The cast makes the trace print a number; a u8 would be printed as a character.
        SCOPED_TRACE((int)r.status);
        tcMeterBlock::show_input_status(w.bench->page_input, 2030, r.status, "Analog");
        EXPECT_EQ(w.lamp(w.bench->page_input, 2030)->state, r.state);
        EXPECT_EQ(w.text(w.bench->page_input, 2030), r.text);
    }
}

TEST(MeterBlock, InputPageRedrawsOnEverySixthBlock)
{
    tsLampWorld w;
    tcControlGroup* page = w.bench->page_input;
    auto update = [&](const tsMeterMsg* m) { tcMeterBlock::update_input_page(page, m); };
    // Byte 86 belongs to lamp 2030 and byte 87 to lamp 2031. Block a gives "Analog (active)" and
    // "Digital", block b gives "Analog" and "Digital (active)", so either lamp's text tells which
    // block was drawn last.
    tsMeterMsg a = meter_block(), b = meter_block();
    put(a, 86, 0);
    put(a, 87, 3);
    put(b, 86, 9);
    put(b, 87, 2);
    // Six blocks always hold one redraw; then b arrives until it is shown.
    for (int i = 0; i < 6; i++)
        update(&a);
    // The loop below waits for this text to change. With any other text it would end at once with
    // no calls, and the limit check would pass without having tested anything.
    ASSERT_EQ(w.text(page, 2031), "Digital");
    int calls = 0;
    // The test does not assume where the block count stands, so it feeds b until b shows. The
    // bound of 7 ends the loop if no redraw comes, and 7 then fails the check for at most 6.
    while (w.text(page, 2031) == "Digital" && calls < 7)
    {
        update(&b);
        calls++;
    }
    ASSERT_LE(calls, 6);
    EXPECT_EQ(w.lamp(page, 2031)->state, 0);
    EXPECT_EQ(w.lamp(page, 2030)->state, 2);
    // From here the count starts again: five blocks change nothing, the sixth is shown.
    for (int i = 0; i < 5; i++)
    {
        update(&a);
        EXPECT_EQ(w.text(page, 2031), "Digital (active)") << i;
    }
    update(&a);
    EXPECT_EQ(w.text(page, 2031), "Digital");
    EXPECT_EQ(w.text(page, 2030), "Analog (active)");

    // Clearing shows at once, without waiting for a sixth block: both lamps go to state 2 and lose
    // the suffix.
    tcMeterBlock::clear_input_page(page);
    EXPECT_EQ(w.lamp(page, 2030)->state, 2);
    EXPECT_EQ(w.text(page, 2030), "Analog");
    EXPECT_EQ(w.lamp(page, 2031)->state, 2);
    EXPECT_EQ(w.text(page, 2031), "Digital");
}

TEST(MeterBlock, SystemPageTemperatureHostAndRates)
{
    tsLampWorld w;
    tcControlGroup* page = w.bench->page_system;
    // Six calls are sure to contain one redraw, wherever the count stands, so each row can be
    // checked straight after.
    auto update = [&](const tsMeterMsg* m)
    {
        for (int i = 0; i < 6; i++)
            tcMeterBlock::update_system_page(page, m);
    };
    // The limit itself is still normal: 50.0 gives state 0 and 50.1 gives state 1. Host 0 means
    // not connected, whatever the rate byte says. With a host, rate byte 44 reads as 44.1 kHz,
    // while both 48 and 0 read as 48 kHz.
    const struct
    {
        float temp;
        u32 host;
        u8 orvn_rate, aes_status;
        int temp_state;
        const char* temp_text;
        int host_state;
        const char* host_text;
        // Status bit 0 puts the 44.1 lamp in state 0 and bit 1 does the same for the 48 lamp; a
        // clear bit gives state 1. Status 2 therefore gives 1 and 0, and status 4, beyond the two
        // bits, gives state 2 on both.
        int r44, r48;
    } rows[] = {
        {50.0f, 0, 44, 0, 0, "Temp. 50.0 C", 1, "ORVN (not connected)", 1, 1},
        {50.1f, 0x0A000102, 44, 1, 1, "Temp. 50.1 C", 0, "ORVN (host: 10.0.1.2, rate: 44.1 kHz)", 0, 1},
        {-3.25f, 0xC0A80164, 48, 2, 0, "Temp. -3.2 C", 0, "ORVN (host: 192.168.1.100, rate: 48 kHz)", 1, 0},
        {71.0f, 1, 0, 3, 1, "Temp. 71.0 C", 0, "ORVN (host: 0.0.0.1, rate: 48 kHz)", 0, 0},
        {20.0f, 0, 0, 4, 0, "Temp. 20.0 C", 1, "ORVN (not connected)", 2, 2},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.temp_text);
        tsMeterMsg m = meter_block();
        set_temperature(m, r.temp);
        set_host(m, r.host);
        put(m, 104, r.orvn_rate);
        put(m, 96, r.aes_status);
        update(&m);
        EXPECT_EQ(w.lamp(page, 9008)->state, r.temp_state);
        EXPECT_EQ(w.text(page, 9008), r.temp_text);
        EXPECT_EQ(w.lamp(page, 9014)->state, r.host_state);
        EXPECT_EQ(w.text(page, 9014), r.host_text);
        EXPECT_EQ(w.lamp(page, 9012)->state, r.r44);
        EXPECT_EQ(w.lamp(page, 9013)->state, r.r48);
        EXPECT_EQ(w.text(page, 9012), "44.1") << "the rate lamps keep their texts";
        EXPECT_EQ(w.lamp(page, 9015)->state, 0);
    }

    tcMeterBlock::clear_system_page(page);
    // The backslashes between the question marks keep them from forming trigraphs: two question
    // marks and a closing parenthesis would read as a square bracket under older C++ rules.
    const struct
    {
        int id;
        const char* text;
    } cleared[] = {{9008, "Temp. ?\?\?\?"},           {9010, "Analog"}, {9011, "Digital"}, {9012, "44.1"},
                   {9013, "48"},                   {9014, "ORVN (not connected)"},
                   {9015, "Digital Output Rate (?\?\?)"}};
    for (const auto& c : cleared)
    {
        EXPECT_EQ(w.lamp(page, c.id)->state, 2) << c.id;
        EXPECT_EQ(w.text(page, c.id), c.text) << c.id;
    }
}

TEST(MeterBlock, OutputRateTextOnTheSystemAndOutputPages)
{
    // The first rule that fits wins. FM digital 1 gives the baseband text even with a host
    // present; otherwise a nonzero host gives the network rate; otherwise the AES rate setting
    // decides, 0 for 44.1 and 1 for 48. FM digital 2 behaves like 0 here.
    const struct
    {
        u32 fm_digital, aes_rate, host;
        u8 orvn_rate;
        const char* rate;
    } rows[] = {
        {1, 0, 0x0A000001, 44, "baseband 192"}, {1, 1, 0, 0, "baseband 192"},
        {0, 0, 0x0A000001, 44, "ORVN: 44.1 kHz"}, {2, 1, 0x0A000001, 48, "ORVN: 48 kHz"},
        {0, 1, 0, 44, "AES: 48 kHz"},             {0, 0, 0, 44, "AES: 44.1 kHz"},
    };
    tsLampWorld w;
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.rate);
        w.settings()->set_int(VALUE_ID_FM_DIGITAL, r.fm_digital, CHANGE_SRC_DEVICE);
        w.settings()->set_int(VALUE_ID_DIGITAL_OUTPUT_RATE, r.aes_rate, CHANGE_SRC_DEVICE);
        // The row with value 2 only means something if the store keeps the 2 as given, so the
        // value is read back first.
        ASSERT_EQ(w.settings()->get_int(VALUE_ID_FM_DIGITAL), r.fm_digital);
        tsMeterMsg m = meter_block();
        set_host(m, r.host);
        put(m, 104, r.orvn_rate);
        EXPECT_EQ(tcMeterBlock(&m).rate_text(w.settings()), r.rate);
        // One call is enough for the output page, while the System page below needs six to be sure
        // of a redraw.
        tcMeterBlock::update_output_page(w.bench->page_fm_plex, &m);
        EXPECT_EQ(w.bench->page_fm_plex->find_control(11522)->text.to_qstring(), QString("Real Rate: ") + r.rate);
        for (int i = 0; i < 6; i++)
            tcMeterBlock::update_system_page(w.bench->page_system, &m);
        EXPECT_EQ(w.text(w.bench->page_system, 9015), QString("Digital Output Rate (%1)").arg(r.rate));
    }
}
