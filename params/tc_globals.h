// Store of the processor's box-wide parameters, with its own lock and an (id, source) callback.
#pragma once

#include "params/tc_param_store.h"

enum : u16
{
    GLOBAL_ID_FP_PASSWORD = 1,
    GLOBAL_ID_SYS_FOLLOW = 2,
    GLOBAL_ID_OSCOPE = 3,
    GLOBAL_ID_MAP_STREAM = 4,
    GLOBAL_ID_RCRC = 7,
    GLOBAL_ID_UCRC = 8,
    GLOBAL_ID_UFLAGS = 9,
    GLOBAL_ID_ORVN_ENABLE = 11,
    GLOBAL_ID_TEST_FREQ = 16,
    GLOBAL_ID_TEST_LEVEL = 17,
    GLOBAL_ID_TEST_ENABLED = 18,
    GLOBAL_ID_TEST_TILT_ENABLED = 19,
    GLOBAL_ID_INPUT_FOVER = 32,
    GLOBAL_ID_FM_AES_DEEMPH = 33,
    GLOBAL_ID_FM_AES_PDLY = 34,
    GLOBAL_ID_FM_ANALOG_DEEMPH = 35,
    GLOBAL_ID_FM_ANALOG_PDLY = 36,
    GLOBAL_ID_HDPN_SRC = 37,
    GLOBAL_ID_HDPN_LEVEL = 38,
};

enum
{
    GLOBAL_COUNT = 19,
};

// One row of g_global_descs (no follow-I/O or secret flags); the table ends with a row whose
// id is 0xFFFF.
typedef tsParamDesc tsGlobalDesc;

extern const tsGlobalDesc g_global_descs[GLOBAL_COUNT + 1];

// (id, change source); runs on the writing thread under g_globals_mutex.
typedef void (*tcGlobalsCallback)(u16 id, u32 source);

// Created by the first tcGlobals and kept for the life of the process; recursive.
extern tcMutex* g_globals_mutex;

class tcGlobals : public tcParamStore
{
public:
    explicit tcGlobals(tcGlobalsCallback callback);
    ~tcGlobals() override;

    virtual const tsGlobalDesc* get_desc(u16 id) const;
    // Every registered global back to its default, in table order; no callback.
    void reset_all();

    MAP_INT* make_int(u16 id) const;
    MAP_INT* make_int_fmt(u16 id, const char* format) const;
    MAP_INT* make_int_texts(u16 id, const char* const* texts) const;
    MAP_INT* make_int_table(u16 id, const tsFloatText* table) const;
    MAP_BOOL* make_bool(u16 id) const;
    MAP_FLOAT* make_step_float(u16 id, f32 step, const char* format) const;

    static tcMutex* mutex();

protected:
    void value_changed(u16 id, u32 source) override;

    tcGlobalsCallback m_callback;
};

class GLOBALS : public tcGlobals
{
public:
    explicit GLOBALS(tcGlobalsCallback callback = nullptr);
    ~GLOBALS() override;

    // Clears, registers the 19 globals, then puts every one at its default.
    void build();
};

// The box's globals, created by the main window's setup.
extern GLOBALS* g_globals;
