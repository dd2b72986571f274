// The default skin's controls of the Input, output, System and factory test pages, each page in
// the page area (x 604..1088, below the rule at y 148), its section frames in its *_FREE_DRAW
// container. Controls that one guard or mode shows instead of another share a place.
#include "skingen.h"
#include "skingen_palette.h"

#include <QByteArray>
#include <QList>
#include <vector>

namespace
{
// Builds the groups of six pages in two ways. Input, output and System are constant tables,
// written with macros that fix the size and style of each widget kind. The three factory test
// pages start as plain lists of control names, and layout_test_page() turns these into rows by
// computing grid places and making captions from the names. gen_default_page_groups() does that
// once, keeps the result in static storage and returns groups that point into it, so neither the
// rows nor the generated texts may move or go away afterwards.
const QRgb k_accent = k_pal_accent;
const QRgb k_dim = k_pal_text_dim;
const QRgb k_frame = 0x2E343C; // section frames: a shade above the panel

// A section of a page: a framed box with its caption at the top left.
#define KX_SECTION(id, x, y, w, h, text)                                                                     \
    {                                                                                                        \
        GEN_FRAME, id, x, y, w, h, text, k_frame, "F_SMALL"                                                  \
    }
// The place and size equal those of the title layout_test_page() makes, so the heading stays put
// from page to page; change both together. It ends at y 140, above the rule at 148.
#define KX_PAGE_TITLE(text)                                                                                  \
    {                                                                                                        \
        GEN_LABEL, "TITLE", 620, 118, 320, 22, text, k_pal_text, "F_HEAD"                                    \
    }
// A knob with its caption under it and its value display under the caption.
#define KX_KNOB(knob, x, y, size, caption)                                                                   \
    {                                                                                                        \
        GEN_KNOB, knob, x, y, size, size, caption, k_accent, "RING_BAR", 0, 84                               \
    }
// Nothing ties a display to its knob, so the caller works out the place. To centre it, take the
// knob's x plus half its size minus half of w: a 48 knob at 884 with a 72-wide display gives 884 +
// 24 - 36 = 872. The y must clear the knob and its caption, as in 190 + 48 + 22 = 260.
#define KX_DSPY(id, x, y, w)                                                                                 \
    {                                                                                                        \
        GEN_DISPLAY, id, x, y, w, 18, nullptr, k_pal_display_fg, "F_SMALL", 10                               \
    }
// The 0 only fills the field before tw, the one that gives the number of image states in the
// gallery's button and lamp rows. Keep 16 + tw short of the next control in the row: the first TX
// invert box at 626 with 80 ends at 722, before its neighbour at 730.
#define KX_CHECK(id, x, y, caption, tw)                                                                      \
    {                                                                                                        \
        GEN_CHECKBOX, id, x, y, 16, 16, caption, k_accent, nullptr, 0, tw                                    \
    }
// The height is always 20. The caption may be nullptr, as for the output rate and the BS412 level.
// The test pages don't use this macro, since their combos are 17 high and captioned by separate
// labels.
#define KX_COMBO(id, x, y, w, caption, type)                                                                 \
    {                                                                                                        \
        GEN_COMBO, id, x, y, w, 20, caption, k_accent, type                                                  \
    }
// Status lamps: state 0 green, then red or off, the last state (unknown) off.
#define KX_LAMP(id, x, y, caption, pattern, tw)                                                              \
    {                                                                                                        \
        GEN_LAMP, id, x, y, 14, 14, caption, k_pal_led_green, pattern, 0, tw                                 \
    }

// ---------------------------------------------------------------- Input
const tsGenRow k_inp_deco[] = {
    KX_PAGE_TITLE("INPUT"),
    KX_SECTION("SELECT", 616, 158, 222, 170, "INPUT SELECT"),
    KX_SECTION("GAIN", 850, 158, 226, 170, "INPUT GAIN"),
    KX_SECTION("FILTER", 616, 338, 222, 170, "FILTER"),
    KX_SECTION("PROCESSING", 850, 338, 226, 170, "PROCESSING"),
};
// The analog, AES3 and Orvanet gains lie on top of each other, knobs at 884 and 990 and displays
// at 872 and 978, so a change of place or size has to be made to all three pairs. A lamp's pattern
// has a letter for each state, so "GRO" is green, red, off.
const tsGenRow k_inp_rows[] = {
    {GEN_RADIO, "CNTRL_INPUT_SRC", 632, 210, 16, 16, "Source", k_accent, nullptr, 0, 0,
     "CNTRL_INPUT_SRC_ANA=Analog|CNTRL_INPUT_SRC_DIG=Digital"},
    {GEN_RADIO, "CNTRL_INPUT_DIG", 736, 210, 16, 16, "Digital input", k_accent, nullptr, 0, 0,
     "CNTRL_INPUT_DIG_AES=AES3|CNTRL_INPUT_DIG_ORVN=Orvanet"},
    KX_LAMP("CNTRL_INPUT_ANA_FAIL", 632, 282, "Analog", "GRO", 90),
    KX_LAMP("CNTRL_INPUT_DIG_FAIL", 736, 282, "Digital", "GRO", 90),
    // One pair of gains shows at a time: the chosen input's.
    KX_KNOB("CNTRL_INPUT_ANA_GAIN_L_KNOB", 884, 190, 48, "Analog L"),
    KX_KNOB("CNTRL_INPUT_ANA_GAIN_R_KNOB", 990, 190, 48, "Analog R"),
    KX_KNOB("CNTRL_INPUT_AES_GAIN_L_KNOB", 884, 190, 48, "AES3 L"),
    KX_KNOB("CNTRL_INPUT_AES_GAIN_R_KNOB", 990, 190, 48, "AES3 R"),
    KX_KNOB("CNTRL_INPUT_ORVN_GAIN_L_KNOB", 884, 190, 48, "Orvanet L"),
    KX_KNOB("CNTRL_INPUT_ORVN_GAIN_R_KNOB", 990, 190, 48, "Orvanet R"),
    KX_DSPY("CNTRL_INPUT_ANA_GAIN_L_DSPY", 872, 260, 72),
    KX_DSPY("CNTRL_INPUT_ANA_GAIN_R_DSPY", 978, 260, 72),
    KX_DSPY("CNTRL_INPUT_AES_GAIN_L_DSPY", 872, 260, 72),
    KX_DSPY("CNTRL_INPUT_AES_GAIN_R_DSPY", 978, 260, 72),
    KX_DSPY("CNTRL_INPUT_ORVN_GAIN_L_DSPY", 872, 260, 72),
    KX_DSPY("CNTRL_INPUT_ORVN_GAIN_R_DSPY", 978, 260, 72),
    KX_CHECK("CNTRL_INPUT_HPFS_IN", 632, 368, "Sum high-pass", 120),
    KX_KNOB("CNTRL_INPUT_HPFS_KNOB", 646, 404, 48, "Sum Freq."),
    KX_DSPY("CNTRL_INPUT_HPFS_DSPY", 724, 418, 80),
    KX_CHECK("CNTRL_INPUT_POLARITY", 866, 368, "Invert polarity", 150),
    KX_CHECK("CNTRL_INPUT_SYMMETRY", 866, 398, "Symmetry", 150),
    KX_CHECK("CNTRL_INPUT_CLIP_FILTER_I", 866, 428, "Clip / filter off", 150),
    KX_CHECK("CNTRL_INPUT_FAILOVER", 866, 458, "Input fail-over", 150),
};

// ---------------------------------------------------------------- Output
const tsGenRow k_out_deco[] = {
    KX_PAGE_TITLE("OUTPUT"),
    KX_SECTION("AM_TX", 616, 158, 226, 162, "AM TRANSMITTER"),
    KX_SECTION("TEST_OSC", 850, 158, 226, 162, "TEST OSCILLATOR"),
    KX_SECTION("TILT", 616, 328, 226, 100, "TILT EQ"),
    KX_SECTION("CORR", 850, 328, 226, 100, "CORRECTION EQ"),
    KX_SECTION("OUTPUTS", 616, 436, 460, 124, "ANALOG AND DIGITAL OUTPUTS"),
    KX_SECTION("MPX", 616, 568, 460, 136, "FM MULTIPLEX"),
};
// Three places are shared here: the tilt box and its disabled twin at 866, 296, the two digital
// gain knobs at 938, 460, and their displays at 924, 514. Each pair must keep equal coordinates,
// or the control would jump when the mode changes. The multiplex knobs step by 62 with displays 60
// wide, which leaves only 2 between neighbouring displays, so widening one means respacing the
// row.
const tsGenRow k_out_rows[] = {
    KX_KNOB("CNTRL_FMP_AM_POS_PEAK_KNOB", 640, 182, 36, "Pos. peak"),
    KX_KNOB("CNTRL_FMP_AM_TX_LVL_1_KNOB", 712, 182, 36, "TX 1 level"),
    KX_KNOB("CNTRL_FMP_AM_TX_LVL_2_KNOB", 784, 182, 36, "TX 2 level"),
    KX_DSPY("CNTRL_FMP_AM_POS_PEAK_DSPY", 626, 236, 64),
    KX_DSPY("CNTRL_FMP_AM_TX_LVL_1_DSPY", 698, 236, 64),
    KX_DSPY("CNTRL_FMP_AM_TX_LVL_2_DSPY", 770, 236, 64),
    KX_COMBO("CNTRL_FMP_AM_OUTPUT_BAND", 626, 276, 118, "Bandwidth", "DROP"),
    KX_COMBO("CNTRL_FMP_AM_OUTPUT_MODE", 752, 276, 82, "TX mode", "DROP"),
    KX_CHECK("CNTRL_FMP_AM_TX_PHASE_1", 626, 300, "TX 1 invert", 80),
    KX_CHECK("CNTRL_FMP_AM_TX_PHASE_2", 730, 300, "TX 2 invert", 80),

    KX_KNOB("CNTRL_FMP_FM_TEST_OSC_FREQ_KNOB", 884, 182, 36, "Frequency"),
    KX_KNOB("CNTRL_FMP_FM_TEST_OSC_LEV_KNOB", 982, 182, 36, "Level"),
    KX_DSPY("CNTRL_FMP_FM_TEST_OSC_FREQ_DSPY", 866, 236, 72),
    KX_DSPY("CNTRL_FMP_FM_TEST_OSC_LEV_DSPY", 964, 236, 72),
    KX_CHECK("CNTRL_FMP_FM_TEST_OSC", 866, 270, "Oscillator on", 100),
    // The tilt switch, and in its place its disabled twin for the higher frequencies.
    KX_CHECK("CNTRL_FMP_AM_TEST_OSC_TILT", 866, 296, "Tilt", 100),
    KX_CHECK("CNTRL_FMP_AM_TEST_OSC_TILT_UNAVAIL", 866, 296, "Tilt (n/a)", 100),

    KX_COMBO("CNTRL_FMP_AM_TILT_EQ_F_1", 626, 362, 66, "F 1", "DROP"),
    KX_COMBO("CNTRL_FMP_AM_TILT_EQ_Q_1", 698, 362, 66, "Q 1", "DROP"),
    KX_COMBO("CNTRL_FMP_AM_TILT_EQ_L_1", 770, 362, 66, "Level 1", "DROP"),
    KX_COMBO("CNTRL_FMP_AM_TILT_EQ_F_2", 626, 400, 66, "F 2", "DROP"),
    KX_COMBO("CNTRL_FMP_AM_TILT_EQ_Q_2", 698, 400, 66, "Q 2", "DROP"),
    KX_COMBO("CNTRL_FMP_AM_TILT_EQ_L_2", 770, 400, 66, "Level 2", "DROP"),
    KX_COMBO("CNTRL_FMP_AM_CORR_EQ_F_1", 860, 362, 66, "F 1", "DROP"),
    KX_COMBO("CNTRL_FMP_AM_CORR_EQ_Q_1", 932, 362, 66, "Q 1", "DROP"),
    KX_COMBO("CNTRL_FMP_AM_CORR_EQ_L_1", 1004, 362, 66, "Level 1", "DROP"),
    KX_COMBO("CNTRL_FMP_AM_CORR_EQ_F_2", 860, 400, 66, "F 2", "DROP"),
    KX_COMBO("CNTRL_FMP_AM_CORR_EQ_Q_2", 932, 400, 66, "Q 2", "DROP"),
    KX_COMBO("CNTRL_FMP_AM_CORR_EQ_L_2", 1004, 400, 66, "Level 2", "DROP"),

    KX_KNOB("CNTRL_FMP_ANALOG_GAIN_KNOB", 640, 460, 36, "Analog"),
    KX_DSPY("CNTRL_FMP_ANALOG_GAIN_DSPY", 626, 514, 64),
    KX_CHECK("CNTRL_FMP_ANALOG_DEEMPH", 704, 462, "De-emphasis", 84),
    KX_CHECK("CNTRL_FMP_ANALOG_PDLY", 704, 488, "Pre-delay", 84),
    {GEN_RADIO, "CNTRL_FMP_DIGITAL", 810, 476, 16, 16, "Digital", k_accent, nullptr, 0, 0,
     "CNTRL_FMP_DIGITAL_AES=AES3|CNTRL_FMP_DIGITAL_BASEBAND192=Baseband 192"},
    // The AES gain in AES mode, the baseband gain otherwise.
    KX_KNOB("CNTRL_FMP_DIGITAL_GAIN_KNOB", 938, 460, 36, "AES gain"),
    KX_KNOB("CNTRL_FMP_DIGITAL_GAIN_192_KNOB", 938, 460, 36, "192 gain"),
    KX_DSPY("CNTRL_FMP_DIGITAL_GAIN_DSPY", 924, 514, 64),
    KX_DSPY("CNTRL_FMP_DIGITAL_GAIN_192_DSPY", 924, 514, 64),
    KX_CHECK("CNTRL_FMP_AES_DEEMPH", 998, 462, "De-emph.", 70),
    KX_CHECK("CNTRL_FMP_AES_PDLY", 998, 488, "Pre-delay", 70),
    KX_COMBO("CNTRL_FMP_DIGITAL_OUTPUT_RATE", 810, 534, 96, nullptr, "DROP"),
    {GEN_LABEL, "CNTRL_FMP_DIGITAL_OUTPUT_RATE_EFF", 914, 536, 160, 16, "Real Rate:", k_dim, "F_SMALL"},

    KX_KNOB("CNTRL_FMP_DRIVE_KNOB", 640, 590, 32, "Drive"),
    KX_KNOB("CNTRL_FMP_PILOT_KNOB", 702, 590, 32, "Pilot"),
    KX_KNOB("CNTRL_FMP_SCA1_KNOB", 764, 590, 32, "SCA 1"),
    KX_KNOB("CNTRL_FMP_SCA2_KNOB", 826, 590, 32, "SCA 2"),
    KX_KNOB("CNTRL_FMP_TX1_KNOB", 888, 590, 32, "TX 1"),
    KX_KNOB("CNTRL_FMP_TX2_KNOB", 950, 590, 32, "TX 2"),
    KX_DSPY("CNTRL_FMP_DRIVE_DSPY", 626, 640, 60),
    KX_DSPY("CNTRL_FMP_PILOT_DSPY", 688, 640, 60),
    KX_DSPY("CNTRL_FMP_SCA1_DSPY", 750, 640, 60),
    KX_DSPY("CNTRL_FMP_SCA2_DSPY", 812, 640, 60),
    KX_DSPY("CNTRL_FMP_TX1_DSPY", 874, 640, 60),
    KX_DSPY("CNTRL_FMP_TX2_DSPY", 936, 640, 60),
    KX_CHECK("CNTRL_FMP_PILOT_ONLY", 626, 676, "Pilot on TX 2 only", 120),
    KX_CHECK("CNTRL_FMP_BS412_ENABLE", 776, 676, "BS412", 50),
    KX_COMBO("CNTRL_FMP_BS412_LEVEL", 846, 674, 90, nullptr, "DROP"),
    KX_COMBO("CNTRL_FMP_MPX_MODE", 1002, 594, 68, "Mode", "DROP"),
    KX_COMBO("CNTRL_FMP_PILOT_PHASE", 1002, 634, 68, "Pilot phase", "DROP"),
    KX_COMBO("CNTRL_FMP_MB_DRIVE", 1002, 674, 68, "St. limiter", "DROP"),
};

// ---------------------------------------------------------------- System
const tsGenRow k_sys_deco[] = {
    KX_PAGE_TITLE("SYSTEM"),
    KX_SECTION("OPTIONS", 616, 158, 460, 84, "OPTIONS"),
    KX_SECTION("ACCESS", 616, 250, 460, 118, "PASSWORDS AND ACCESS"),
    KX_SECTION("STATUS", 616, 376, 460, 244, "PROCESSOR STATUS"),
};
const tsGenRow k_sys_rows[] = {
    KX_CHECK("CNTRL_SYSTEM_FOLLOW", 632, 186, "Follow mode", 160),
    KX_CHECK("CNTRL_TCP_METERS", 632, 214, "Meters over the TCP connection", 260),
    {GEN_BUTTON, "CNTRL_PASSWORDS", 632, 280, 136, 30, "PASSWORD", k_accent, "F_SMALL"},
    {GEN_BUTTON, "CNTRL_FPPASSWD", 778, 280, 136, 30, "FRONT PANEL", k_accent, "F_SMALL"},
    {GEN_BUTTON, "CNTRL_GUIACCESS", 924, 280, 136, 30, "GUI ACCESS", k_accent, "F_SMALL"},
    {GEN_BUTTON, "CNTRL_GUILOCK", 632, 320, 136, 30, "LOCK GUI", k_accent, "F_SMALL"},
    {GEN_BUTTON, "CNTRL_SKIN", 778, 320, 136, 30, "SKIN", k_accent, "F_SMALL"},
    KX_LAMP("CNTRL_STATUS_TEMP", 632, 406, "Temp. ????", "GRO", 200),
    KX_LAMP("CNTRL_SYS_ANA_FAIL", 632, 436, "Analog", "GRO", 200),
    KX_LAMP("CNTRL_SYS_DIG_FAIL", 632, 466, "Digital", "GRO", 200),
    KX_LAMP("CNTRL_SYS_AES_RATE_44", 632, 496, "AES in 44.1 kHz", "GOO", 200),
    KX_LAMP("CNTRL_SYS_AES_RATE_48", 632, 526, "AES in 48 kHz", "GOO", 200),
    KX_LAMP("CNTRL_SYS_ORVN_HOST", 632, 556, "ORVN (not connected)", "GOO", 420),
    KX_LAMP("CNTRL_SYS_DIGOUT_RATE", 632, 586, "Digital Output Rate (?\?\?)", "GOO", 420),
};

// ---------------------------------------------------------------- factory test pages
// The test pages are grids: their switches in rows across the top, their combos (each captioned
// with the parameter's stem) in columns below.
const int k_test_cols = 5;
// The numbers depend on each other. Five columns end at 622 + 4 * 91 + 86 = 1072, just inside the
// frame's right edge at 1076. A row needs 13 for the caption above the combo and 17 for the combo
// itself, 30 of the 31 available. A wider combo or a sixth column would cross the frame, and a
// smaller row step would make captions touch the combos above them.
const int k_test_x = 622, k_test_dx = 91, k_test_w = 86, k_test_dy = 31;

// One factory test page: the names and prefixes are given by hand, and the two vectors start empty
// and are filled by layout_test_page(). The struct owns its rows, so groups made from it are valid
// only while it lives and its vectors stay unchanged.
struct tsTestPage
{
    const char* title;
    // The free-draw container that gets the title, frames and captions; the switches and combos
    // themselves go into a group without one.
    const char* container;
    // Ends with a nullptr, which is how the loops find the end; there is no separate count. The
    // same holds for combos, and a list may be empty.
    const char* const* switches;
    const char* const* combos;
    const char* prefix; // of every name
    // A longer prefix that is tried first on switches, so that the caption loses the status word's
    // name as well: "CNTRL_TEST_DSPA_STAT_MB_IN" becomes "MB IN". A switch without it falls back
    // to prefix.
    const char* switch_prefix;
    // rows holds the live controls, switches before combos, and deco the title, the two frames and
    // then the captions. Code further down relies on this order to find the last combo and the
    // VALUES frame.
    std::vector<tsGenRow> rows, deco;
};

// Stores a generated text for the rest of the run, because a row holds just a char pointer and the
// temporary it came from would be gone by the end of the statement. Take constData() at once
// rather than holding the reference, since a later call may move the list's elements. The
// characters themselves stay where they are when the list grows. Each call adds an entry, even for
// a text already stored.
QByteArray& keep(const QByteArray& text)
{
    static QList<QByteArray> kept; // the rows point into these texts
    kept << text;
    return kept.last();
}

// The parameter stem of a control name, as a caption: "CNTRL_TEST_MB00_THR" gives "MB00 THR".
const char* stem_caption(const char* name, const char* prefix)
{
    // A name that lacks the prefix keeps its full length, and only its underscores become spaces.
    QByteArray s(name);
    if (s.startsWith(prefix)) s = s.mid((int)qstrlen(prefix));
    s.replace('_', ' ');
    return keep(s).constData();
}

// Turns a page's name lists into rows. Each list is walked twice, first to count it, as the
// frame's height and the start of the next block depend on the number of rows, then to place its
// entries. Both grids fill from left to right and then downwards, so the order of the names
// decides where they stand. It appends without clearing, so it must run only once per page, or
// every control would be there twice.
void layout_test_page(tsTestPage& p)
{
    p.deco.push_back({GEN_LABEL, "TITLE", 620, 118, 320, 22, p.title, k_pal_text, "F_HEAD"});
    int n = 0;
    for (const char* const* s = p.switches; *s; s++)
        n++;
    // Rounds up to full rows of three: 10 switches give 12 / 3 = 4 rows, 7 give 9 / 3 = 3, and
    // none gives 0.
    const int switch_rows = (n + 2) / 3;
    // Of the height, 22 goes to each row and 30 to the caption and the edges. With 4 rows the
    // frame is 118 high and ends at y 276, while the last boxes end at 180 + 3 * 22 + 16 = 262.
    p.deco.push_back(
        {GEN_FRAME, "SWITCHES", 616, 158, 460, 30 + 22 * switch_rows, "SWITCHES", k_frame, "F_SMALL"});
    int i = 0;
    for (const char* const* s = p.switches; *s; s++, i++)
    {
        // The specific prefix has to be tested first, since names that have it also start with the
        // general one. "CNTRL_TEST_EQ_MSTR_IN" has only the general one and becomes "EQ MSTR IN".
        const char* prefix = QByteArray(*s).startsWith(p.switch_prefix) ? p.switch_prefix : p.prefix;
        // The row keeps the name pointer from the list, which is a literal and needs no copy; only
        // the caption goes through keep(). The columns start at 626, 776 and 926, and a box with
        // its text takes 16 + 124 = 140 of the 150 step.
        p.rows.push_back({GEN_CHECKBOX, *s, 626 + (i % 3) * 150, 180 + (i / 3) * 22, 16, 16,
                          stem_caption(*s, prefix), k_accent, nullptr, 0, 124});
    }
    // The first three terms repeat the y and height of the SWITCHES frame, and the 8 is the gap
    // below it, so a change to that frame must be made here too. Four switch rows give 284, three
    // give 262.
    const int top = 158 + 30 + 22 * switch_rows + 8;
    int m = 0;
    for (const char* const* c = p.combos; *c; c++)
        m++;
    // Rounds up like the switch rows: 59 combos give 63 / 5 = 12 rows, 14 give 18 / 5 = 3.
    const int combo_rows = (m + k_test_cols - 1) / k_test_cols;
    // Must remain the third entry of deco, after the title and the SWITCHES frame, because Test
    // C's frame is later made taller through that index. For 12 rows it is 26 + 31 * 12 = 398 high
    // and ends at 682, with the last combo ending at 678.
    p.deco.push_back(
        {GEN_FRAME, "VALUES", 616, top, 460, 26 + k_test_dy * combo_rows, "VALUES", k_frame, "F_SMALL"});
    // The captions are the page's decoration, in a smaller font than a combo's own.
    i = 0;
    for (const char* const* c = p.combos; *c; c++, i++)
    {
        // The 36 leaves room for the frame's caption and the first row of labels. For the seventh
        // combo, i = 6, this gives column 1 and row 1: x = 622 + 91 = 713 and y = top + 36 + 31.
        const int x = k_test_x + (i % k_test_cols) * k_test_dx, y = top + 36 + (i / k_test_cols) * k_test_dy;
        // The label needs a name of its own next to the combo's, so one is made with "CAPTION_" in
        // front and kept. It begins 13 above the combo and is 12 high, which leaves a gap of 1.
        p.deco.push_back({GEN_LABEL, keep(QByteArray("CAPTION_") + *c).constData(), x, y - 13, k_test_w, 12,
                          stem_caption(*c, p.prefix), k_dim, "F_TINY"});
        // The caption is nullptr because the label above already shows it; a text here would
        // appear twice.
        p.rows.push_back({GEN_COMBO, *c, x, y, k_test_w, 17, nullptr, k_accent, "DROP"});
    }
}

// Ten names make four rows, the last with a single box. The nullptr must stay at the end, or the
// loops would run past the array.
const char* const k_test_switches[] = {
    "CNTRL_TEST_DSPA_STAT_LFE_1_2",
    "CNTRL_TEST_DSPA_STAT_LFE_ENABLE",
    "CNTRL_TEST_DSPA_STAT_MB_IN",
    "CNTRL_TEST_DSPA_STAT_AGC_IN",
    "CNTRL_TEST_DSPA_STAT_COMP_IN",
    "CNTRL_TEST_DSPA_STAT_GAGC_IN",
    "CNTRL_TEST_DSPA_STAT_MONO_TEST",
    "CNTRL_TEST_DSPA_STAT_AGC_CPL_KEYBAND",
    "CNTRL_TEST_DSPA_STAT_METER_PREEMPH",
    "CNTRL_TEST_EQ_MSTR_IN",
    nullptr,
};
// The 59 names fill 12 rows, the last holding four. One more fits without changing the frame; a
// 61st starts a new row and makes the frame 31 taller, down to y 713.
const char* const k_test_combos[] = {
    "CNTRL_TEST_AGC_CPL_BAND1",  "CNTRL_TEST_AGC_CPL_BAND2",  "CNTRL_TEST_AGC_CPL_BAND3",
    "CNTRL_TEST_AGC_CPL_BAND4",  "CNTRL_TEST_AGC_CPL_BAND5",  "CNTRL_TEST_COMP_MSTR",
    "CNTRL_TEST_COMP00_MIX",     "CNTRL_TEST_COMP01_MIX",     "CNTRL_TEST_COMP02_MIX",
    "CNTRL_TEST_COMP03_MIX",     "CNTRL_TEST_COMP04_MIX",     "CNTRL_TEST_COMP_WMSTR",
    "CNTRL_TEST_COMP00_WIDTH",   "CNTRL_TEST_COMP01_WIDTH",   "CNTRL_TEST_COMP02_WIDTH",
    "CNTRL_TEST_COMP03_WIDTH",   "CNTRL_TEST_COMP04_WIDTH",   "CNTRL_TEST_MB00_THR",
    "CNTRL_TEST_MB01_THR",       "CNTRL_TEST_MB02_THR",       "CNTRL_TEST_MB03_THR",
    "CNTRL_TEST_MB04_THR",       "CNTRL_TEST_MB00_ATT",       "CNTRL_TEST_MB01_ATT",
    "CNTRL_TEST_MB02_ATT",       "CNTRL_TEST_MB03_ATT",       "CNTRL_TEST_MB04_ATT",
    "CNTRL_TEST_MB00_REL",       "CNTRL_TEST_MB01_REL",       "CNTRL_TEST_MB02_REL",
    "CNTRL_TEST_MB03_REL",       "CNTRL_TEST_MB04_REL",       "CNTRL_TEST_OUT_LIM_DRV",
    "CNTRL_TEST_INPUT_SRC",      "CNTRL_TEST_INPUT_DIG",      "CNTRL_TEST_FILTER_HPFS_I",
    "CNTRL_TEST_FILTER_HPFS_F",  "CNTRL_TEST_AGC_FRZDLY",     "CNTRL_TEST_AGC_FRZMOD",
    "CNTRL_TEST_COMP_DRV",       "CNTRL_TEST_COMP_XFR1",      "CNTRL_TEST_COMP_XFR2",
    "CNTRL_TEST_COMP_XFR3",      "CNTRL_TEST_COMP_XFR4",      "CNTRL_TEST_SEQ1_F",
    "CNTRL_TEST_SEQ1_L",         "CNTRL_TEST_PEQ1_F",         "CNTRL_TEST_PEQ1_Q",
    "CNTRL_TEST_PEQ1_L",         "CNTRL_TEST_PEQ2_F",         "CNTRL_TEST_PEQ2_Q",
    "CNTRL_TEST_PEQ2_L",         "CNTRL_TEST_SEQ2_F",         "CNTRL_TEST_SEQ2_L",
    "CNTRL_TEST_MTR_DIGOUT_ADJ", "CNTRL_TEST_MTR_TXOUT_ADJ",  "CNTRL_TEST_FM_BS412_CAL",
    "CNTRL_TEST_FM_BS412_REL",   "CNTRL_TEST_FM_BS412_BKOFF", nullptr,
};
// Eight names make three rows, so the combos begin at the same height as on Test C, which has
// seven.
const char* const k_testb_switches[] = {
    "CNTRL_TESTB_DSPB_STAT_RIGHT_LEFT",
    "CNTRL_TESTB_DSPB_STAT_CLIP_HARD",
    "CNTRL_TESTB_DSPB_STAT_CLIP_FIRM",
    "CNTRL_TESTB_DSPB_STAT_CLIP_ROUND",
    "CNTRL_TESTB_DSPB_STAT_AM_FM",
    "CNTRL_TESTB_DSPB_STAT_AM_ASYM_ENC",
    "CNTRL_TESTB_DSPB_STAT_PRELIM_BYPASS",
    "CNTRL_TESTB_DSPB_STAT_CLIP_BYPASS",
    nullptr,
};
// The single name at the front shifts the groups of five by one column, so each group's fifth
// member starts the following row: "CNTRL_TESTB_COMP04_THR" has index 5 and stands in column 0 of
// row 1.
const char* const k_testb_combos[] = {
    "CNTRL_TESTB_FM_STW_LIM",   "CNTRL_TESTB_COMP00_THR",
    "CNTRL_TESTB_COMP01_THR",   "CNTRL_TESTB_COMP02_THR",
    "CNTRL_TESTB_COMP03_THR",   "CNTRL_TESTB_COMP04_THR",
    "CNTRL_TESTB_COMP00_RAT",   "CNTRL_TESTB_COMP01_RAT",
    "CNTRL_TESTB_COMP02_RAT",   "CNTRL_TESTB_COMP03_RAT",
    "CNTRL_TESTB_COMP04_RAT",   "CNTRL_TESTB_COMP00_ATT",
    "CNTRL_TESTB_COMP01_ATT",   "CNTRL_TESTB_COMP02_ATT",
    "CNTRL_TESTB_COMP03_ATT",   "CNTRL_TESTB_COMP04_ATT",
    "CNTRL_TESTB_COMP00_REL",   "CNTRL_TESTB_COMP01_REL",
    "CNTRL_TESTB_COMP02_REL",   "CNTRL_TESTB_COMP03_REL",
    "CNTRL_TESTB_COMP04_REL",   "CNTRL_TESTB_AGC00_ATT",
    "CNTRL_TESTB_AGC01_ATT",    "CNTRL_TESTB_AGC02_ATT",
    "CNTRL_TESTB_AGC03_ATT",    "CNTRL_TESTB_AGC04_ATT",
    "CNTRL_TESTB_AGC00_REL",    "CNTRL_TESTB_AGC01_REL",
    "CNTRL_TESTB_AGC02_REL",    "CNTRL_TESTB_AGC03_REL",
    "CNTRL_TESTB_AGC04_REL",    "CNTRL_TESTB_AGC00_FRZOFF",
    "CNTRL_TESTB_AGC01_FRZOFF", "CNTRL_TESTB_AGC02_FRZOFF",
    "CNTRL_TESTB_AGC03_FRZOFF", "CNTRL_TESTB_AGC04_FRZOFF",
    "CNTRL_TESTB_AGC00_BKOFF",  "CNTRL_TESTB_AGC01_BKOFF",
    "CNTRL_TESTB_AGC02_BKOFF",  "CNTRL_TESTB_AGC03_BKOFF",
    "CNTRL_TESTB_AGC04_BKOFF",  "CNTRL_TESTB_GAGC_GATE_THR",
    "CNTRL_TESTB_BASS_ENH_OUT", nullptr,
};
const char* const k_testc_switches[] = {
    "CNTRL_TESTC_DSPC_STAT_PILOT_ONLY",     "CNTRL_TESTC_DSPC_STAT_FM_AES_DEEMPH",
    "CNTRL_TESTC_DSPC_STAT_FM_AES_PDLY",    "CNTRL_TESTC_DSPC_STAT_FM_TEST_OSC",
    "CNTRL_TESTC_DSPC_STAT_FM_BS412_I",     "CNTRL_TESTC_DSPC_STAT_FM_ANALOG_DEEMPH",
    "CNTRL_TESTC_DSPC_STAT_FM_ANALOG_PDLY", nullptr,
};
// Fourteen names make three rows. The last one also sets the height of the oscillator knobs, which
// are placed from its y, so a longer list pushes them down by itself.
const char* const k_testc_combos[] = {
    "CNTRL_TESTC_FM_MPLEX",       "CNTRL_TESTC_FM_TX1",          "CNTRL_TESTC_FM_TX2",
    "CNTRL_TESTC_FM_PILOT",       "CNTRL_TESTC_FM_SCA1",         "CNTRL_TESTC_FM_SCA2",
    "CNTRL_TESTC_FM_PILOT_PHASE", "CNTRL_TESTC_FM_MPXPROC",      "CNTRL_TESTC_FM_DRIVE",
    "CNTRL_TESTC_FM_ANALOG_GAIN", "CNTRL_TESTC_FM_DIGITAL_GAIN", "CNTRL_TESTC_FM_BS412_L",
    "CNTRL_TESTC_DSB_OSC_PHASE",  "CNTRL_TESTC_SSB_OSC_PHASE",   nullptr,
};
} // namespace

// Works only on the constant arrays here; the test pages keep their rows in vectors and pass
// data() and size() instead.
#define KX_ROWS(a) a, int(sizeof(a) / sizeof(a[0]))

// Returns a decoration group and a control group for each of the six pages, twelve in all. The
// first call lays out the test pages and later ones reuse them. The returned list belongs to the
// caller, but the rows it points to don't and must not be freed.
QList<tsGenGroup> gen_default_page_groups()
{
    // Static because the returned groups point into these vectors after the function has returned;
    // a local array would leave them dangling.
    static tsTestPage pages[] = {
        {"FACTORY TEST A",
         "CNTRL_TEST_FREE_DRAW",
         k_test_switches,
         k_test_combos,
         "CNTRL_TEST_",
         "CNTRL_TEST_DSPA_STAT_",
         {},
         {}},
        {"FACTORY TEST B",
         "CNTRL_TESTB_FREE_DRAW",
         k_testb_switches,
         k_testb_combos,
         "CNTRL_TESTB_",
         "CNTRL_TESTB_DSPB_STAT_",
         {},
         {}},
        {"FACTORY TEST C",
         "CNTRL_TESTC_FREE_DRAW",
         k_testc_switches,
         k_testc_combos,
         "CNTRL_TESTC_",
         "CNTRL_TESTC_DSPC_STAT_",
         {},
         {}},
    };
    static bool laid_out = false;
    // A second layout would append every row again, and the growing vectors could move their
    // storage away from under groups already handed out.
    if (!laid_out)
    {
        // The loop has to take references: a copy would receive the rows and then be dropped.
        for (tsTestPage& p : pages)
            layout_test_page(p);
        // Test C's oscillator: a knob and its display each, beside the last row of combos.
        tsTestPage& c = pages[2];
        // Read before anything is added, while the last row is still a combo. The last of Test C's
        // combos is at 262 + 36 + 2 * 31 = 360, so the knobs start one grid step lower, at 391.
        const int y = c.rows.back().y + k_test_dy;
        c.rows.push_back(KX_KNOB("CNTRL_TESTC_FM_TEST_OSC_FREQ_KNOB", 640, y, 36, "Test freq."));
        // Unlike on the other pages the display stands to the right of its knob, and the 10
        // roughly centres its height of 18 on the knob's 36.
        c.rows.push_back(KX_DSPY("CNTRL_TESTC_FM_TEST_OSC_FREQ_DSPY", 700, y + 10, 80));
        c.rows.push_back(KX_KNOB("CNTRL_TESTC_FM_TEST_OSC_LEV_KNOB", 822, y, 36, "Test level"));
        c.rows.push_back(KX_DSPY("CNTRL_TESTC_FM_TEST_OSC_LEV_DSPY", 882, y + 10, 80));
        // deco[2] is the VALUES frame, in the order layout_test_page() adds them. It grows from
        // 119 to 189 and so ends at 451 instead of 381, which takes in the knobs down to 427 and
        // leaves room for their captions.
        c.deco[2].h += 70;
        laid_out = true;
    }
    QList<tsGenGroup> groups{
        {"CNTRL_INP_FREE_DRAW", KX_ROWS(k_inp_deco)}, {nullptr, KX_ROWS(k_inp_rows)},
        {"CNTRL_FMP_FREE_DRAW", KX_ROWS(k_out_deco)}, {nullptr, KX_ROWS(k_out_rows)},
        {"CNTRL_SYS_FREE_DRAW", KX_ROWS(k_sys_deco)}, {nullptr, KX_ROWS(k_sys_rows)},
    };
    // Pointers are taken only now that all rows are in place, since an earlier push_back could
    // have moved a vector's storage. For the same reason nothing may be appended to the pages
    // after this point.
    for (tsTestPage& p : pages)
    {
        groups << tsGenGroup{p.container, p.deco.data(), int(p.deco.size())};
        groups << tsGenGroup{nullptr, p.rows.data(), int(p.rows.size())};
    }
    return groups;
}
