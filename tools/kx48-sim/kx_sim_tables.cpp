// The processor's parameter tables: id, wire type, follow-I/O flag, default wire value.
#include "kx_sim.h"

#include <iterator>

namespace kxsim
{

namespace
{

// Float defaults are the IEEE single bits of the default value.
const ParamDef k_settings[] = {
    {0x0200, 2, false, 0x00000000u}, // VALUE_ID_MB_KNEE 0
    {0x0201, 3, true, 0x00000000u},  // VALUE_ID_DECORR_IN 0
    {0x0202, 3, false, 0x00000000u}, // VALUE_ID_LFE_1_2 0
    {0x0203, 3, false, 0x00000000u}, // VALUE_ID_LFE_ENABLE 0
    {0x0204, 3, false, 0x00000000u}, // VALUE_ID_MB_IN 0
    {0x0205, 3, false, 0x00000000u}, // VALUE_ID_AGC_IN 0
    {0x0206, 3, false, 0x00000000u}, // VALUE_ID_COMP_IN 0
    {0x0207, 3, false, 0x00000000u}, // VALUE_ID_GAGC_IN 0
    {0x0208, 3, false, 0x00000000u}, // VALUE_ID_GAGC_CREEP_IN 0
    {0x020A, 3, false, 0x00000000u}, // VALUE_ID_MONO_TEST 0
    {0x020B, 3, false, 0x00000000u}, // VALUE_ID_AGC_CPL_KEYBAND 0
    {0x020C, 3, false, 0x00000000u}, // VALUE_ID_METER_PREEMPH 0
    {0x0222, 1, false, 0xC0C00000u}, // VALUE_ID_AGC_CPL_BAND1 -6
    {0x0223, 1, false, 0xC0C00000u}, // VALUE_ID_AGC_CPL_BAND2 -6
    {0x0224, 1, false, 0xC0000000u}, // VALUE_ID_AGC_CPL_BAND3 -2
    {0x0225, 1, false, 0x00000000u}, // VALUE_ID_AGC_CPL_BAND4 0
    {0x0226, 1, false, 0x00000000u}, // VALUE_ID_AGC_CPL_BAND5 0
    {0x0230, 1, false, 0x00000000u}, // VALUE_ID_COMP_MSTR 0
    {0x0231, 1, false, 0x00000000u}, // VALUE_ID_COMP00_MIX 0
    {0x0232, 1, false, 0x00000000u}, // VALUE_ID_COMP01_MIX 0
    {0x0233, 1, false, 0x00000000u}, // VALUE_ID_COMP02_MIX 0
    {0x0234, 1, false, 0x00000000u}, // VALUE_ID_COMP03_MIX 0
    {0x0235, 1, false, 0x00000000u}, // VALUE_ID_COMP04_MIX 0
    {0x0236, 3, false, 0x00000000u}, // VALUE_ID_COMP00_MIX_MUTE 0
    {0x0237, 3, false, 0x00000000u}, // VALUE_ID_COMP01_MIX_MUTE 0
    {0x0238, 3, false, 0x00000000u}, // VALUE_ID_COMP02_MIX_MUTE 0
    {0x0239, 3, false, 0x00000000u}, // VALUE_ID_COMP03_MIX_MUTE 0
    {0x023A, 3, false, 0x00000000u}, // VALUE_ID_COMP04_MIX_MUTE 0
    {0x0240, 1, false, 0x00000000u}, // VALUE_ID_COMP_WMSTR 0
    {0x0242, 1, false, 0x00000000u}, // VALUE_ID_COMP00_WIDTH 0
    {0x0243, 1, false, 0x00000000u}, // VALUE_ID_COMP01_WIDTH 0
    {0x0244, 1, false, 0x00000000u}, // VALUE_ID_COMP02_WIDTH 0
    {0x0245, 1, false, 0x00000000u}, // VALUE_ID_COMP03_WIDTH 0
    {0x0246, 1, false, 0x00000000u}, // VALUE_ID_COMP04_WIDTH 0
    {0x0250, 1, false, 0xC22A0000u}, // VALUE_ID_MB00_THR -42.5
    {0x0251, 1, false, 0xC22A0000u}, // VALUE_ID_MB01_THR -42.5
    {0x0252, 1, false, 0xC22A0000u}, // VALUE_ID_MB02_THR -42.5
    {0x0253, 1, false, 0xC22A0000u}, // VALUE_ID_MB03_THR -42.5
    {0x0254, 1, false, 0xC22A0000u}, // VALUE_ID_MB04_THR -42.5
    {0x0260, 1, false, 0x3F000000u}, // VALUE_ID_MB00_ATT 0.5
    {0x0261, 1, false, 0x3F000000u}, // VALUE_ID_MB01_ATT 0.5
    {0x0262, 1, false, 0x3F000000u}, // VALUE_ID_MB02_ATT 0.5
    {0x0263, 1, false, 0x3F000000u}, // VALUE_ID_MB03_ATT 0.5
    {0x0264, 1, false, 0x3F000000u}, // VALUE_ID_MB04_ATT 0.5
    {0x0270, 1, false, 0x42480000u}, // VALUE_ID_MB00_REL 50
    {0x0271, 1, false, 0x42480000u}, // VALUE_ID_MB01_REL 50
    {0x0272, 1, false, 0x42480000u}, // VALUE_ID_MB02_REL 50
    {0x0273, 1, false, 0x42480000u}, // VALUE_ID_MB03_REL 50
    {0x0274, 1, false, 0x42480000u}, // VALUE_ID_MB04_REL 50
    {0x0280, 1, false, 0x00000000u}, // VALUE_ID_OUT_LIM_DRV 0
    {0x0294, 2, true, 0x00000000u},  // VALUE_ID_INPUT_SRC 0
    {0x0295, 2, true, 0x00000000u},  // VALUE_ID_INPUT_DIG 0
    {0x0296, 2, true, 0x00000000u},  // VALUE_ID_DIGITAL_OUTPUT_RATE 0
    {0x02A0, 3, false, 0x00000000u}, // VALUE_ID_FILTER_HPFS_I 0
    {0x02A1, 1, false, 0x42200000u}, // VALUE_ID_FILTER_HPFS_F 40
    {0x02A2, 3, false, 0x00000001u}, // VALUE_ID_INPUT_CLIP_FILTER_I 1
    {0x02B0, 1, false, 0x42C80000u}, // VALUE_ID_AGC_FRZDLY 100
    {0x02B1, 2, false, 0x00000000u}, // VALUE_ID_AGC_FRZMOD 0
    {0x02B2, 1, false, 0xC1200000u}, // VALUE_ID_COMP_DRV -10
    {0x02C0, 1, false, 0x42B40000u}, // VALUE_ID_COMP_XFR1 90
    {0x02C1, 1, false, 0x43960000u}, // VALUE_ID_COMP_XFR2 300
    {0x02C2, 1, false, 0x44960000u}, // VALUE_ID_COMP_XFR3 1200
    {0x02C3, 1, false, 0x45ABE000u}, // VALUE_ID_COMP_XFR4 5500
    {0x02D0, 2, false, 0x00000000u}, // VALUE_ID_FM_STW_LIM 0
    {0x0403, 1, false, 0x40400000u}, // VALUE_ID_AGC00_BKOFF 3
    {0x0404, 1, false, 0x40400000u}, // VALUE_ID_AGC01_BKOFF 3
    {0x0405, 1, false, 0x40400000u}, // VALUE_ID_AGC02_BKOFF 3
    {0x0406, 1, false, 0x40400000u}, // VALUE_ID_AGC03_BKOFF 3
    {0x0407, 1, false, 0x40400000u}, // VALUE_ID_AGC04_BKOFF 3
    {0x0420, 1, false, 0x00000000u}, // VALUE_ID_COMP00_THR 0
    {0x0421, 1, false, 0x00000000u}, // VALUE_ID_COMP01_THR 0
    {0x0422, 1, false, 0x00000000u}, // VALUE_ID_COMP02_THR 0
    {0x0423, 1, false, 0x00000000u}, // VALUE_ID_COMP03_THR 0
    {0x0424, 1, false, 0x00000000u}, // VALUE_ID_COMP04_THR 0
    {0x0425, 1, false, 0x40800000u}, // VALUE_ID_COMP00_RAT 4
    {0x0426, 1, false, 0x40800000u}, // VALUE_ID_COMP01_RAT 4
    {0x0427, 1, false, 0x40800000u}, // VALUE_ID_COMP02_RAT 4
    {0x0428, 1, false, 0x40800000u}, // VALUE_ID_COMP03_RAT 4
    {0x0429, 1, false, 0x40800000u}, // VALUE_ID_COMP04_RAT 4
    {0x042A, 1, false, 0x41200000u}, // VALUE_ID_COMP00_ATT 10
    {0x042B, 1, false, 0x41200000u}, // VALUE_ID_COMP01_ATT 10
    {0x042C, 1, false, 0x41200000u}, // VALUE_ID_COMP02_ATT 10
    {0x042D, 1, false, 0x41200000u}, // VALUE_ID_COMP03_ATT 10
    {0x042E, 1, false, 0x41200000u}, // VALUE_ID_COMP04_ATT 10
    {0x042F, 1, false, 0x43160000u}, // VALUE_ID_COMP00_REL 150
    {0x0430, 1, false, 0x43160000u}, // VALUE_ID_COMP01_REL 150
    {0x0431, 1, false, 0x43160000u}, // VALUE_ID_COMP02_REL 150
    {0x0432, 1, false, 0x43160000u}, // VALUE_ID_COMP03_REL 150
    {0x0433, 1, false, 0x43160000u}, // VALUE_ID_COMP04_REL 150
    {0x0436, 1, false, 0x43480000u}, // VALUE_ID_AGC00_ATT 200
    {0x0437, 1, false, 0x43480000u}, // VALUE_ID_AGC01_ATT 200
    {0x0438, 1, false, 0x43480000u}, // VALUE_ID_AGC02_ATT 200
    {0x0439, 1, false, 0x43480000u}, // VALUE_ID_AGC03_ATT 200
    {0x043A, 1, false, 0x43480000u}, // VALUE_ID_AGC04_ATT 200
    {0x043B, 1, false, 0x44BB8000u}, // VALUE_ID_AGC00_REL 1500
    {0x043C, 1, false, 0x44BB8000u}, // VALUE_ID_AGC01_REL 1500
    {0x043D, 1, false, 0x44BB8000u}, // VALUE_ID_AGC02_REL 1500
    {0x043E, 1, false, 0x44BB8000u}, // VALUE_ID_AGC03_REL 1500
    {0x043F, 1, false, 0x44BB8000u}, // VALUE_ID_AGC04_REL 1500
    {0x0440, 1, false, 0x00000000u}, // VALUE_ID_AGC00_FRZOFF 0
    {0x0441, 1, false, 0x00000000u}, // VALUE_ID_AGC01_FRZOFF 0
    {0x0442, 1, false, 0x00000000u}, // VALUE_ID_AGC02_FRZOFF 0
    {0x0443, 1, false, 0x00000000u}, // VALUE_ID_AGC03_FRZOFF 0
    {0x0444, 1, false, 0x00000000u}, // VALUE_ID_AGC04_FRZOFF 0
    {0x0445, 1, false, 0xC2200000u}, // VALUE_ID_AGC_FRZLVL -40
    {0x0301, 3, false, 0x00000000u}, // VALUE_ID_PEQ_MSTR_IN 0
    {0x0304, 1, false, 0x44480000u}, // VALUE_ID_PEQ1_F 800
    {0x0305, 1, false, 0x452F0000u}, // VALUE_ID_PEQ2_F 2800
    {0x0306, 1, false, 0x3F000000u}, // VALUE_ID_PEQ1_Q 0.5
    {0x0307, 1, false, 0x3F2B851Fu}, // VALUE_ID_PEQ2_Q 0.67
    {0x0308, 1, false, 0xC0800000u}, // VALUE_ID_PEQ1_L -4
    {0x0309, 1, false, 0x40400000u}, // VALUE_ID_PEQ2_L 3
    {0x030A, 1, false, 0x42480000u}, // VALUE_ID_SEQ1_F 50
    {0x030B, 1, false, 0x467A0000u}, // VALUE_ID_SEQ2_F 16000
    {0x030C, 1, false, 0x40C00000u}, // VALUE_ID_SEQ1_L 6
    {0x030D, 1, false, 0x41000000u}, // VALUE_ID_SEQ2_L 8
    {0x0310, 1, false, 0xC2340000u}, // VALUE_ID_GAGC_GATE_THR -45
    {0x0313, 1, false, 0x42C80000u}, // VALUE_ID_GAGC_FRZDLY 100
    {0x0314, 2, false, 0x00000000u}, // VALUE_ID_GAGC_FRZMOD 0
    {0x0315, 1, false, 0x453B8000u}, // VALUE_ID_GAGC_CREEP_UP 3000
    {0x0316, 1, false, 0x453B8000u}, // VALUE_ID_GAGC_CREEP_DN 3000
    {0x0317, 1, false, 0x453B8000u}, // VALUE_ID_GAGC_SPEED_ATK 3000
    {0x0318, 1, false, 0x453B8000u}, // VALUE_ID_GAGC_SPEED_RLS 3000
    {0x0330, 1, false, 0x00000000u}, // VALUE_ID_BASS_ENH_OUT 0
    {0x1401, 2, true, 0x00000000u},  // VALUE_ID_AM_OUTPUT_BAND 0
    {0x1402, 1, true, 0x42C80000u},  // VALUE_ID_AM_POS_PEAK 100
    {0x1403, 1, true, 0x41A00000u},  // VALUE_ID_AM_TILT_EQ_F_1 20
    {0x1404, 1, true, 0x3F87AE14u},  // VALUE_ID_AM_TILT_EQ_Q_1 1.06
    {0x1405, 1, true, 0x00000000u},  // VALUE_ID_AM_TILT_EQ_L_1 0
    {0x1406, 1, true, 0x41A00000u},  // VALUE_ID_AM_TILT_EQ_F_2 20
    {0x1407, 1, true, 0x3F87AE14u},  // VALUE_ID_AM_TILT_EQ_Q_2 1.06
    {0x1408, 1, true, 0x00000000u},  // VALUE_ID_AM_TILT_EQ_L_2 0
    {0x1409, 1, true, 0x00000000u},  // VALUE_ID_AM_TX_LVL_1 0
    {0x140A, 1, true, 0x00000000u},  // VALUE_ID_AM_TX_LVL_2 0
    {0x140B, 3, true, 0x00000000u},  // VALUE_ID_AM_TX_PHASE_1 0
    {0x140C, 3, true, 0x00000000u},  // VALUE_ID_AM_TX_PHASE_2 0
    {0x140D, 2, true, 0x00000000u},  // VALUE_ID_AM_EMP 0
    {0x140E, 3, true, 0x00000000u},  // VALUE_ID_AM_INP_POLARITY 0
    {0x1420, 1, true, 0x00000000u},  // VALUE_ID_INPUT_ANA_GAIN_L 0
    {0x1421, 1, true, 0x00000000u},  // VALUE_ID_INPUT_ANA_GAIN_R 0
    {0x1422, 1, true, 0x00000000u},  // VALUE_ID_INPUT_AES_GAIN_L 0
    {0x1423, 1, true, 0x00000000u},  // VALUE_ID_INPUT_AES_GAIN_R 0
    {0x1424, 1, true, 0x00000000u},  // VALUE_ID_INPUT_ORVN_GAIN_L 0
    {0x1425, 1, true, 0x00000000u},  // VALUE_ID_INPUT_ORVN_GAIN_R 0
    {0x1430, 2, true, 0x00000000u},  // VALUE_ID_AM_TX_OUTPUT_MODE 0
    {0x1440, 1, true, 0x466A6000u},  // VALUE_ID_AM_CORR_EQ_F_1 15000
    {0x1441, 1, true, 0x3F87AE14u},  // VALUE_ID_AM_CORR_EQ_Q_1 1.06
    {0x1442, 1, true, 0x00000000u},  // VALUE_ID_AM_CORR_EQ_L_1 0
    {0x1443, 1, true, 0x466A6000u},  // VALUE_ID_AM_CORR_EQ_F_2 15000
    {0x1444, 1, true, 0x3F87AE14u},  // VALUE_ID_AM_CORR_EQ_Q_2 1.06
    {0x1445, 1, true, 0x00000000u},  // VALUE_ID_AM_CORR_EQ_L_2 0
    {0x1450, 2, false, 0x00000003u}, // VALUE_ID_AM_LBS_BASS_CPL 3
    {0x1451, 1, false, 0x00000000u}, // VALUE_ID_AM_LBS_BASS_BOOST 0
    {0x06E0, 3, false, 0x00000000u}, // VALUE_ID_RIGHT_LEFT 0
    {0x06E1, 3, false, 0x00000000u}, // VALUE_ID_CLIP_HARD 0
    {0x06E2, 3, false, 0x00000000u}, // VALUE_ID_CLIP_FIRM 0
    {0x06E3, 3, false, 0x00000000u}, // VALUE_ID_CLIP_ROUND 0
    {0x06E4, 3, false, 0x00000000u}, // VALUE_ID_AM_FM 0
    {0x06E5, 3, false, 0x00000000u}, // VALUE_ID_AM_ASYM_ENC 0
    {0x06E6, 3, false, 0x00000000u}, // VALUE_ID_PRELIM_BYPASS 0
    {0x06E7, 3, false, 0x00000000u}, // VALUE_ID_CLIP_BYPASS 0
    {0x0900, 2, true, 0x00000000u},  // VALUE_ID_FM_MPLEX 0
    {0x0902, 3, false, 0x00000000u}, // VALUE_ID_PILOT_ONLY 0
    {0x0908, 3, true, 0x00000000u},  // VALUE_ID_FM_BS412_I 0
    {0x0920, 1, true, 0x00000000u},  // VALUE_ID_FM_TX1 0
    {0x0921, 1, true, 0x00000000u},  // VALUE_ID_FM_TX2 0
    {0x0922, 1, true, 0x41100000u},  // VALUE_ID_FM_PILOT 9
    {0x0923, 1, true, 0x00000000u},  // VALUE_ID_FM_SCA1 0
    {0x0924, 1, true, 0x00000000u},  // VALUE_ID_FM_SCA2 0
    {0x0925, 1, true, 0x00000000u},  // VALUE_ID_FM_PILOT_PHASE 0
    {0x0926, 2, false, 0x00000001u}, // VALUE_ID_FM_MPXPROC 1
    {0x0927, 1, false, 0x00000000u}, // VALUE_ID_FM_DRIVE 0
    {0x0928, 1, true, 0xC1400000u},  // VALUE_ID_FM_ANALOG_GAIN -12
    {0x0929, 1, true, 0xC1400000u},  // VALUE_ID_FM_DIGITAL_GAIN -12
    {0x092A, 1, true, 0x00000000u},  // VALUE_ID_FM_BS412_L 0
    {0x092B, 1, true, 0xC1400000u},  // VALUE_ID_FM_DIGITAL_GAIN_192 -12
    {0x092D, 2, false, 0x00000005u}, // VALUE_ID_FM_BS412_REL 5
    {0x092E, 1, false, 0x40400000u}, // VALUE_ID_FM_BS412_BKOFF 3
    {0x092F, 1, false, 0xC14C0000u}, // VALUE_ID_FM_BS412_CAL -12.75
    {0x0930, 1, false, 0x40C00000u}, // VALUE_ID_MTR_DIGOUT_ADJ 6
    {0x0931, 1, false, 0x40C00000u}, // VALUE_ID_MTR_TXOUT_ADJ 6
    {0x0940, 2, true, 0x00000000u},  // VALUE_ID_FM_DIGITAL 0
    {0x0941, 2, true, 0x00000000u},  // VALUE_ID_DSB_OSC_PHASE 0
    {0x0942, 2, true, 0x00000000u},  // VALUE_ID_SSB_OSC_PHASE 0
    {0x0501, 1, false, 0x42700000u}, // VALUE_ID_MB_DRV 60
    {0x0601, 3, false, 0x00000000u}, // VALUE_ID_OUT_LIM_ENABLE 0
    {0x0602, 1, false, 0x3F000000u}, // VALUE_ID_OUT_LIM_ATK 0.5
    {0x0603, 1, false, 0x42480000u}, // VALUE_ID_OUT_LIM_RLS 50
    {0x0604, 1, false, 0x43A50000u}, // VALUE_ID_OUT_LIM_RLL 330
    {0x0608, 1, false, 0x00000000u}, // VALUE_ID_OUT_LIM_THR 0
    {0x060A, 1, true, 0x00000000u},  // VALUE_ID_DELAY_TIME 0
    {0x060B, 2, true, 0x00000000u},  // VALUE_ID_DELAY 0
    {0x0800, 2, false, 0x00000005u}, // VALUE_ID_TWEEK_A 5
    {0x0801, 2, false, 0x00000005u}, // VALUE_ID_TWEEK_B 5
    {0x0802, 2, false, 0x00000005u}, // VALUE_ID_TWEEK_C 5
    {0x0803, 2, false, 0x00000005u}, // VALUE_ID_TWEEK_D 5
    {0x0820, 2, false, 0x00000005u}, // VALUE_ID_TWEEK_E 5
    {0x0821, 2, false, 0x00000005u}, // VALUE_ID_TWEEK_F 5
    {0x0822, 2, false, 0x00000005u}, // VALUE_ID_TWEEK_G 5
    {0x0823, 2, false, 0x00000005u}, // VALUE_ID_TWEEK_H 5
    {0x0824, 2, false, 0x00000005u}, // VALUE_ID_TWEEK_I 5
    {0x0825, 2, false, 0x00000005u}, // VALUE_ID_TWEEK_J 5
};

// Unlike the settings table above, this one writes its defaults as plain integers: id 1 is wire
// type 2 with default 10000, and type 3 rows hold 0 or 1. The single type 1 row, id 38, has
// default 0, which is also the bit pattern of the float 0.0, so no conversion is needed. A
// non-zero default in a type 1 row would have to be given as float bits instead, for example
// 0x3F800000u for 1.0. No row here sets the follow-I/O flag. Ids have gaps (5, 6, 10 and 12 to 15,
// for instance), so a row's position is not its id.
const ParamDef k_globals[] = {
    {1, 2, false, 10000u}, {2, 3, false, 0u},  {3, 3, false, 0u},  {4, 2, false, 0u},  {7, 2, false, 0u},
    {8, 2, false, 0u},     {9, 2, false, 0u},  {11, 3, false, 0u}, {16, 2, false, 7u}, {17, 2, false, 25u},
    {18, 3, false, 0u},    {19, 3, false, 0u}, {32, 3, false, 0u}, {33, 3, false, 0u}, {34, 3, false, 0u},
    {35, 3, false, 1u},    {36, 3, false, 1u}, {37, 2, false, 0u}, {38, 1, false, 0u},
};

} // namespace

// Gives callers the settings table as a vector, in the order the rows are written. That order is
// not ascending by id: 0x0445 is followed by 0x0301, and 0x1451 by 0x06E0. Code that walks the
// vector must therefore not assume sorted ids, and a binary search on it would miss entries. The
// result is a const reference to one shared object, so callers may keep it or take pointers into
// it, but cannot change a default through it. A caller that needs current values must hold them
// elsewhere.
const std::vector<ParamDef>& setting_defs()
{
    // The vector is a function-local static, so it is filled from the array on the first call and
    // reused afterwards; the language makes that first initialisation run once even if several
    // threads arrive together. std::begin and std::end take the length from the array type, so a
    // row added to k_settings is picked up here without a count to maintain.
    static const std::vector<ParamDef> v(std::begin(k_settings), std::end(k_settings));
    // Returning the static by reference keeps element addresses the same from call to call.
    // find_setting_def depends on this, because it hands out pointers to elements; returning the
    // vector by value would leave those pointers dangling as soon as the search ended.
    return v;
}

// The counterpart of setting_defs for the global parameters, with the same lifetime and sharing.
// The two tables stay separate and their id ranges do not overlap: globals run from 1 to 38, while
// the lowest setting id is 0x0200 (512). An id looked up in the wrong table is therefore reported
// as unknown instead of matching some unrelated row.
const std::vector<ParamDef>& global_defs()
{
    // Copied once from k_globals and const from then on. Since nothing can add or remove elements,
    // the storage is never reallocated and pointers into it stay valid until static objects are
    // destroyed at program exit.
    static const std::vector<ParamDef> v(std::begin(k_globals), std::end(k_globals));
    return v;
}

// Looks a setting up by id and returns its row, or null if the table has none. The id has the same
// 16-bit width as the ids Frame::items reads from a frame, so one can be passed straight in. For
// example, 0x0250 yields the row with wire value 0xC22A0000, which bits_float turns into -42.5:
// the sign bit is set, the exponent field 132 means 2 to the 5th, and 1.328125 times 32 is 42.5.
// The pointer refers to the shared table; callers must not delete it.
const ParamDef* find_setting_def(uint16_t id)
{
    // A linear scan, because the rows are not sorted by id. The loop variable has to be a
    // reference: with a copy, the address returned below would point at a local that is gone after
    // the return. The first match wins, so if an id were entered twice, the later row could never
    // be reached through this function and its type and default would have no effect here.
    for (const ParamDef& p : setting_defs())
        if (p.id == id) return &p;
    // Reached when no row matches, as for 0x0209, which falls in the gap between 0x0208 and
    // 0x020A. Callers must test for null before they read the type or default.
    return nullptr;
}

// The same search over the global table, with the same null result for an unknown id. For example,
// 17 returns the row with wire type 2 and default 25, which sits at index 9, and 5 returns null
// because the ids jump from 4 to 7. A setting id such as 0x0200 also returns null here, so the
// caller has to know which kind of id it holds before choosing the function.
const ParamDef* find_global_def(uint16_t id)
{
    // The ids in this table do ascend, but the loop does not rely on it: it runs to the end for a
    // missing id instead of stopping at the first larger one. New rows can therefore go anywhere.
    // As above, the reference is what keeps the returned address pointing into the shared vector.
    for (const ParamDef& p : global_defs())
        if (p.id == id) return &p;
    return nullptr;
}

} // namespace kxsim
