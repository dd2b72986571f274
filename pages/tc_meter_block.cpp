/*
 * Decodes meter blocks and puts the results on lamps and text controls. The update functions wrap
 * the message in a short-lived tcMeterBlock, read its fields, turn them into lamp states and texts
 * and pass these to set_lamp, which skips a lamp the page lacks. The clear functions put the same
 * lamps in state 2, the unknown one. The two block counters are static, so they belong to no
 * single page object.
 */
#include "pages/tc_meter_block.h"

#include "link/tc_meter_iface.h"
#include "pages/tc_control_group.h"
#include "params/settings_table.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_lamp.h"

#include <cstring>

namespace
{
const int k_header = 18; // magic, kind, sequence

int input_counter = 0;
int system_counter = 0;

// Answers true on the sixth call and starts over. Asking is what advances the counter, so ask once
// per block.
bool due(int& counter)
{
    if (++counter <= 5) return false;
    counter = 0;
    return true;
}
} // namespace

u8 tcMeterBlock::byte(int offset) const
{
    // The data begins after the header, so offset 40 reads data[22]; an offset below 18 would
    // index before the array.
    return block->data[offset - k_header];
}

const u8* tcMeterBlock::bytes(int offset) const
{
    return block->data + (offset - k_header);
}

f32 tcMeterBlock::temperature() const
{
    f32 v;
    // Copied bytewise, since the field need not be aligned for a float.
    std::memcpy(&v, bytes(OFS_TEMPERATURE), sizeof v);
    return v;
}

u32 tcMeterBlock::orvn_host() const
{
    const u8* p = bytes(OFS_ORVN_HOST);
    // Assembled by shifts, so the result does not depend on the byte order of the machine.
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

const char* tcMeterBlock::orvn_rate_text() const
{
    return byte(OFS_ORVN_RATE) == 44 ? "44.1 kHz" : "48 kHz";
}

int tcMeterBlock::input_status_state(u8 status, bool* active)
{
    *active = status == 0 || status == 2;
    switch (status)
    {
    case 0:
    case 1:
        return 1;
    case 2:
    case 3:
        return 0;
    default:
        *active = false;
        return 2;
    }
}

// Bit 0 clear gives state 1 here, bit 1 clear gives it for 48 kHz: status 1 yields 0 here and 1
// there, status 2 the reverse.
int tcMeterBlock::aes_rate_44_state(u8 status)
{
    if (status > 3) return 2;
    return status == 0 || status == 2 ? 1 : 0;
}

int tcMeterBlock::aes_rate_48_state(u8 status)
{
    if (status > 3) return 2;
    return status <= 1 ? 1 : 0;
}

tcString tcMeterBlock::rate_text(const SETTINGS* live) const
{
    // Baseband mode wins over both rates. Without settings this test is skipped, and with no host
    // the text falls to 44.1 kHz.
    if (live && live->get_int(VALUE_ID_FM_DIGITAL) == 1) return tcString("baseband 192");
    tcString text;
    if (orvn_host() != 0)
        text.format("ORVN: %s", orvn_rate_text());
    else
        text.format("AES: %s", live && live->get_int(VALUE_ID_DIGITAL_OUTPUT_RATE) != 0 ? "48 kHz" : "44.1 kHz");
    return text;
}

void tcMeterBlock::set_lamp(tcControlGroup* page, int ctrl_id, int state, const char* text)
{
    // The cast relies on the search being limited to lamps. A null text leaves the lamp's text as
    // it is.
    auto* lamp = static_cast<tcGuiLamp*>(page->find_control(ctrl_id, GUI_TYPE_LAMP));
    if (!lamp) return;
    lamp->set_state(state);
    if (text) lamp->set_text(text);
}

void tcMeterBlock::show_input_status(tcControlGroup* page, int ctrl_id, u8 status, const char* text)
{
    bool active = false;
    const int state = input_status_state(status, &active);
    tcString shown;
    shown.format(active ? "%s (active)" : "%s", text);
    set_lamp(page, ctrl_id, state, shown.buf);
}

bool tcMeterBlock::input_due()
{
    return due(input_counter);
}

bool tcMeterBlock::system_due()
{
    return due(system_counter);
}

void tcMeterBlock::update_input_page(tcControlGroup* page, const tsMeterMsg* msg)
{
    if (!input_due()) return;
    const tcMeterBlock m(msg);
    show_input_status(page, 2030, m.byte(OFS_ANA_STATUS), "Analog");
    show_input_status(page, 2031, m.byte(OFS_DIG_STATUS), "Digital");
}

void tcMeterBlock::clear_input_page(tcControlGroup* page)
{
    set_lamp(page, 2030, 2, "Analog");
    set_lamp(page, 2031, 2, "Digital");
}

void tcMeterBlock::update_system_page(tcControlGroup* page, const tsMeterMsg* msg)
{
    if (!system_due()) return;
    const tcMeterBlock m(msg);
    tcString text;
    const f32 temp = m.temperature();
    // Exactly 50 degrees still gives state 0.
    set_lamp(page, 9008, temp > 50.0f ? 1 : 0, text.format("Temp. %0.1f C", (double)temp).buf);
    show_input_status(page, 9010, m.byte(OFS_ANA_STATUS), "Analog");
    show_input_status(page, 9011, m.byte(OFS_DIG_STATUS), "Digital");
    set_lamp(page, 9012, aes_rate_44_state(m.byte(OFS_AES_RATE)), nullptr);
    set_lamp(page, 9013, aes_rate_48_state(m.byte(OFS_AES_RATE)), nullptr);
    const u32 host = m.orvn_host();
    if (host)
    {
        const tcString ip = tcString().format("%u.%u.%u.%u", host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF,
                                              host & 0xFF);
        text.format("ORVN (host: %s, rate: %s)", ip.buf, m.orvn_rate_text());
        set_lamp(page, 9014, 0, text.buf);
    }
    else
        set_lamp(page, 9014, 1, "ORVN (not connected)");
    const tcString rate = m.rate_text(tcControlGroup::active_settings());
    set_lamp(page, 9015, 0, text.format("Digital Output Rate (%s)", rate.buf).buf);
}

void tcMeterBlock::clear_system_page(tcControlGroup* page)
{
    set_lamp(page, 9008, 2, "Temp. ?\?\?\?");
    set_lamp(page, 9010, 2, "Analog");
    set_lamp(page, 9011, 2, "Digital");
    set_lamp(page, 9012, 2, nullptr);
    set_lamp(page, 9013, 2, nullptr);
    set_lamp(page, 9014, 2, "ORVN (not connected)");
    // The escapes keep the question marks from forming a trigraph: two of them before a closing
    // parenthesis could be read as a square bracket.
    set_lamp(page, 9015, 2, "Digital Output Rate (?\?\?)");
}

void tcMeterBlock::update_output_page(tcControlGroup* page, const tsMeterMsg* msg)
{
    // Not throttled like the other two pages: the text is set on every call that finds the
    // control.
    tcGuiObject* o = page->find_control(11522);
    if (!o) return;
    const tcString rate = tcMeterBlock(msg).rate_text(tcControlGroup::active_settings());
    o->set_text(tcString().format("Real Rate: %s", rate.buf).buf);
}
