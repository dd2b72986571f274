/*
 * Defines the table of global parameters and the store that serves them. The make_ methods look up
 * a row by id and create a descriptor from its default and range; GLOBALS::build() registers these
 * under their ids and key names, then resets them. Constructing a GLOBALS runs no build(), so that
 * call has to come before the parameters are used. The stores share one mutex, created on first
 * use, and report changes through an optional callback.
 */
#include "params/tc_globals.h"

#include "params/settings_table.h"

#include <mutex>

// Stays null until mutex() has run once, so take the lock through that method and not through this
// pointer.
tcMutex* g_globals_mutex = nullptr;
GLOBALS* g_globals = nullptr;

// id, type, 0, label, bool default, int default, int min, int max, float default, min, max
const tsGlobalDesc g_global_descs[GLOBAL_COUNT + 1] = {
    {GLOBAL_ID_FP_PASSWORD, MAP_TYPE_INT, 0, "FP Pswd", 0, 10000, 0, 10001, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_SYS_FOLLOW, MAP_TYPE_BOOL, 0, "S_FOLLOW", 0, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_OSCOPE, MAP_TYPE_BOOL, 0, "OScope", 0, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_MAP_STREAM, MAP_TYPE_INT, 0, "MeterStr", 0, 0, 0, 3, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_RCRC, MAP_TYPE_INT, 0, "RemotePw", 0, 0, 0, 0xFFFFFFFFu, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_UCRC, MAP_TYPE_INT, 0, "LocalPw ", 0, 0, 0, 0xFFFFFFFFu, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_UFLAGS, MAP_TYPE_INT, 0, "LocalAcc", 0, 0, 0, 0xFFFFFFFFu, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_ORVN_ENABLE, MAP_TYPE_BOOL, 0, "ORVNEnb", 0, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_TEST_FREQ, MAP_TYPE_INT, 0, "AM FREQ ", 0, 7, 0, 18, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_TEST_LEVEL, MAP_TYPE_INT, 0, "AM LEVEL", 0, 25, 0, 100, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_TEST_ENABLED, MAP_TYPE_BOOL, 0, "AM TEST ", 0, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_TEST_TILT_ENABLED, MAP_TYPE_BOOL, 0, "AM TILT ", 0, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_INPUT_FOVER, MAP_TYPE_BOOL, 0, "InpFOver", 0, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_FM_AES_DEEMPH, MAP_TYPE_BOOL, 0, "FM AES DeEmph", 0, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_FM_AES_PDLY, MAP_TYPE_BOOL, 0, "FM AES predly", 0, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_FM_ANALOG_DEEMPH, MAP_TYPE_BOOL, 0, "FM Analog DeEmph", 1, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_FM_ANALOG_PDLY, MAP_TYPE_BOOL, 0, "FM Analog Pre Delay", 1, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_HDPN_SRC, MAP_TYPE_INT, 0, "HDPN SRC", 0, 0, 0, 4, 0.0f, 0.0f, 0.0f},
    {GLOBAL_ID_HDPN_LEVEL, MAP_TYPE_FLOAT, 0, "HDPN LEV", 0, 0, 0, 0, 0.0f, -18.0f, 18.0f},
    {PARAM_ID_END, 0, 0, nullptr, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f},
};

tcMutex* tcGlobals::mutex()
{
    static std::once_flag once;
    // call_once lets threads that arrive together for the first time end up with the same single
    // mutex.
    std::call_once(once, [] { g_globals_mutex = new tcMutex(); });
    return g_globals_mutex;
}

// mutex() is evaluated before the base class is constructed, so it must not touch any state of the
// object.
tcGlobals::tcGlobals(tcGlobalsCallback callback) : tcParamStore(mutex()), m_callback(callback) {}

tcGlobals::~tcGlobals() {}

void tcGlobals::value_changed(u16 id, u32 source)
{
    if (m_callback) m_callback(id, source);
}

const tsGlobalDesc* tcGlobals::get_desc(u16 id) const
{
    // The end row is tested before the id, so asking for PARAM_ID_END gives null like any unlisted
    // id.
    for (const tsGlobalDesc* d = g_global_descs; d->id != PARAM_ID_END; d++)
        if (d->id == id) return d;
    return nullptr;
}

// Resets under one hold of the lock, so other users of the lock see no half-reset state. It works
// on the descriptors directly and drops their results: value_changed is not called, so the
// callback hears nothing. Rows without a registered descriptor are skipped.
void tcGlobals::reset_all()
{
    tcMutexLocker lock(m_lock);
    for (const tsGlobalDesc* d = g_global_descs; d->id != PARAM_ID_END; d++)
        if (MAP_TYPE* m = get_map(d->id)) m->reset();
}

MAP_INT* tcGlobals::make_int(u16 id) const
{
    // A null format leaves the class default, plain decimal.
    return make_int_fmt(id, nullptr);
}

// Null for an id without a row. The row's type is not checked, so the caller must pick the make_
// method that fits it: a float row read here would supply its integer columns, which are 0 for the
// headphone level.
MAP_INT* tcGlobals::make_int_fmt(u16 id, const char* format) const
{
    const tsGlobalDesc* d = get_desc(id);
    if (!d) return nullptr;
    MAP_INT* m = new MAP_INT(id, d->int_default, d->int_min, d->int_max, d->label);
    m->set_format(format);
    return m;
}

// texts is kept as a pointer and indexed by value, so it must outlive the descriptor and have
// entries up to int_max.
MAP_INT* tcGlobals::make_int_texts(u16 id, const char* const* texts) const
{
    const tsGlobalDesc* d = get_desc(id);
    return d ? new MAP_INT(id, d->int_default, d->int_min, d->int_max, texts, d->label) : nullptr;
}

// Rows are picked by the value itself and only their text is shown; the range 0..18 of the test
// frequency therefore needs 19 rows.
MAP_INT* tcGlobals::make_int_table(u16 id, const tsFloatText* table) const
{
    const tsGlobalDesc* d = get_desc(id);
    return d ? new MAP_INT(id, d->int_default, d->int_min, d->int_max, table, d->label) : nullptr;
}

MAP_BOOL* tcGlobals::make_bool(u16 id) const
{
    const tsGlobalDesc* d = get_desc(id);
    return d ? new MAP_BOOL(id, (u8)d->bool_default, d->label) : nullptr;
}

MAP_FLOAT* tcGlobals::make_step_float(u16 id, f32 step, const char* format) const
{
    const tsGlobalDesc* d = get_desc(id);
    return d ? param_new_step_float(*d, step, format) : nullptr;
}

GLOBALS::GLOBALS(tcGlobalsCallback callback) : tcGlobals(callback) {}

GLOBALS::~GLOBALS()
{
    clear();
}

void GLOBALS::build()
{
    // Emptying the store first lets build() run again without registering ids on top of old ones.
    clear();
    add_int(GLOBAL_ID_FP_PASSWORD, "GLOBAL_ID_FP_PASSWORD", make_int(GLOBAL_ID_FP_PASSWORD));
    add_bool(GLOBAL_ID_SYS_FOLLOW, "GLOBAL_ID_SYS_FOLLOW", make_bool(GLOBAL_ID_SYS_FOLLOW));
    add_bool(GLOBAL_ID_OSCOPE, "GLOBAL_ID_OSCOPE", make_bool(GLOBAL_ID_OSCOPE));
    add_int(GLOBAL_ID_MAP_STREAM, "GLOBAL_ID_MAP_STREAM", make_int(GLOBAL_ID_MAP_STREAM));
    // The range is 0..4, so five consecutive texts are read from this offset on.
    add_int(GLOBAL_ID_HDPN_SRC, "GLOBAL_ID_HDPN_SRC",
            make_int_texts(GLOBAL_ID_HDPN_SRC, g_value_texts + VT_HDPN_SRC));
    // -18 to 18 by 1 dB makes 36 steps; the default 0 dB is raw index 18.
    add_float(GLOBAL_ID_HDPN_LEVEL, "GLOBAL_ID_HDPN_LEVEL",
              make_step_float(GLOBAL_ID_HDPN_LEVEL, 1.0f, "%3.0f dB"));
    // Shown as eight hex digits, so 0x1F reads 0000001F. The row's range covers the full 32 bits,
    // so clamping alters no value.
    add_int(GLOBAL_ID_RCRC, "GLOBAL_ID_RCRC", make_int_fmt(GLOBAL_ID_RCRC, "%08X"));
    add_int(GLOBAL_ID_UCRC, "GLOBAL_ID_UCRC", make_int_fmt(GLOBAL_ID_UCRC, "%08X"));
    add_int(GLOBAL_ID_UFLAGS, "GLOBAL_ID_UFLAGS", make_int_fmt(GLOBAL_ID_UFLAGS, "%08X"));
    add_bool(GLOBAL_ID_ORVN_ENABLE, "GLOBAL_ID_ORVN_ENABLE", make_bool(GLOBAL_ID_ORVN_ENABLE));
    add_int(GLOBAL_ID_TEST_FREQ, "GLOBAL_ID_TEST_FREQ",
            make_int_table(GLOBAL_ID_TEST_FREQ, g_test_freq_table));
    add_int(GLOBAL_ID_TEST_LEVEL, "GLOBAL_ID_TEST_LEVEL", make_int(GLOBAL_ID_TEST_LEVEL));
    add_bool(GLOBAL_ID_TEST_ENABLED, "GLOBAL_ID_TEST_ENABLED", make_bool(GLOBAL_ID_TEST_ENABLED));
    add_bool(GLOBAL_ID_TEST_TILT_ENABLED, "GLOBAL_ID_TEST_TILT_ENABLED",
             make_bool(GLOBAL_ID_TEST_TILT_ENABLED));
    add_bool(GLOBAL_ID_INPUT_FOVER, "GLOBAL_ID_INPUT_FOVER", make_bool(GLOBAL_ID_INPUT_FOVER));
    add_bool(GLOBAL_ID_FM_AES_DEEMPH, "GLOBAL_ID_FM_AES_DEEMPH", make_bool(GLOBAL_ID_FM_AES_DEEMPH));
    add_bool(GLOBAL_ID_FM_AES_PDLY, "GLOBAL_ID_FM_AES_PDLY", make_bool(GLOBAL_ID_FM_AES_PDLY));
    add_bool(GLOBAL_ID_FM_ANALOG_DEEMPH, "GLOBAL_ID_FM_ANALOG_DEEMPH", make_bool(GLOBAL_ID_FM_ANALOG_DEEMPH));
    add_bool(GLOBAL_ID_FM_ANALOG_PDLY, "GLOBAL_ID_FM_ANALOG_PDLY", make_bool(GLOBAL_ID_FM_ANALOG_PDLY));
    // Has to follow the registrations, since it only reaches descriptors already in the store.
    reset_all();
}
