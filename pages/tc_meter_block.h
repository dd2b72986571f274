// What the pages read from a processor meter block: the fields after the header, the rules that
// turn status bytes into lamp states, the output rate text, and the meter display of the Input,
// System and output pages (the Main page feeds its meters itself). Offsets count from the
// block's first byte; multi-byte fields are little-endian. GUI thread only.
#pragma once

#include "cmn/util/tc_string.h"
#include "cmn/util/tc_types.h"

class SETTINGS;
class tcControlGroup;
struct tsMeterMsg;

class tcMeterBlock
{
public:
    enum
    {
        OFS_TEMPERATURE = 40, // f32, degrees Celsius
        OFS_IN = 44,          // level pair, then peak pair
        OFS_TX = 54,
        OFS_COMP_BANDS = 58, // five bytes each: compressor, AGC, band levels
        OFS_AGC_BANDS = 63,
        OFS_CGC_BANDS = 68,
        OFS_GR_0 = 73, // gain reduction, BS412 off: channel 0 here, channel 1 two bytes on
        OFS_GR_1 = 75,
        OFS_LIM_LOW = 77,
        OFS_LIM_BANDS = 78,
        OFS_COMP_LINE = 85,
        OFS_ANA_STATUS = 86,
        OFS_DIG_STATUS = 87,
        OFS_AES_RATE = 96,
        OFS_ORVN_HOST = 100, // u32, host order; 0 not connected
        OFS_ORVN_RATE = 104, // 44 means 44.1 kHz, anything else 48 kHz
        OFS_GR_BS412 = 105,  // gain reduction while BS412 is on
        OFS_BS412_LEV = 106,
        OFS_AES = 107,
        OFS_IN2 = 111,
        OFS_TRACE = 115, // 500 bytes, one per plot column
    };

    const tsMeterMsg* block;

    explicit tcMeterBlock(const tsMeterMsg* block) : block(block) {}

    // The byte at an offset of the whole block; the header is not part of the data.
    u8 byte(int offset) const;
    const u8* bytes(int offset) const;
    f32 temperature() const;
    u32 orvn_host() const;
    const char* orvn_rate_text() const; // "44.1 kHz" or "48 kHz"

    // An input status byte: 0 and 1 light the lamp (state 1), 2 and 3 do not (0), the even ones
    // are the input in use; anything else is unknown (2, not active).
    static int input_status_state(u8 status, bool* active);
    // The AES input rate lamps from the two bits of their byte; 2 for any value above 3.
    static int aes_rate_44_state(u8 status);
    static int aes_rate_48_state(u8 status);
    // The rate of the digital output: "baseband 192" while the output is in baseband mode,
    // else the audio network's rate while it has a host, else the AES output rate.
    tcString rate_text(const SETTINGS* live) const;

    // Shows an input status on a lamp: state first, then the text with " (active)" when due.
    static void show_input_status(tcControlGroup* page, int ctrl_id, u8 status, const char* text);
    static void set_lamp(tcControlGroup* page, int ctrl_id, int state, const char* text);

    // The Input and System pages redraw their texts on every sixth block only; each has its own
    // count that is never reset but by reaching six.
    static bool input_due();
    static bool system_due();

    static void update_input_page(tcControlGroup* page, const tsMeterMsg* block);
    static void clear_input_page(tcControlGroup* page);
    static void update_system_page(tcControlGroup* page, const tsMeterMsg* block);
    static void clear_system_page(tcControlGroup* page);
    static void update_output_page(tcControlGroup* page, const tsMeterMsg* block);
};
