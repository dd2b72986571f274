// Storage and accessors shared by the settings and the globals stores: descriptors by id and
// key, typed reads and writes under the store's lock, value texts and ordered iteration.
#pragma once

#include "cmn/os/tc_mutex.h"
#include "cmn/util/tc_gvector.h"
#include "cmn/util/tc_string.h"
#include "cmn/util/tc_types.h"
#include "params/map_type.h"

#include <map>
#include <string>
#include <vector>

// The code every write carries; the store hands it to its callback and never interprets it.
enum : u32
{
    CHANGE_SRC_INTERNAL = 0, // the preset grabber filling its store from a processor dump
    CHANGE_SRC_EDIT = 2,     // an edit made in this program
    CHANGE_SRC_DEVICE = 3,   // a value received from the processor
    CHANGE_SRC_LOAD = 4,     // loaded or recalled from a file, package or stored preset
};

enum : u16
{
    PARAM_ID_END = 0xFFFF, // ends every id list
};

// Callers' buffers for get_text_buf / get_name_buf hold at least this many bytes.
enum
{
    PARAM_TEXT_BUF_SIZE = 25
};

class tcParamStore
{
public:
    virtual ~tcParamStore();
    tcParamStore(const tcParamStore&) = delete;
    tcParamStore& operator=(const tcParamStore&) = delete;

    // Registration: the store owns the descriptor from here on.
    void add_float(u16 id, const char* key, MAP_FLOAT* map);
    void add_int(u16 id, const char* key, MAP_INT* map);
    void add_bool(u16 id, const char* key, MAP_BOOL* map);
    void clear();
    bool has_id(u16 id) const;

    // Structure: no lock, the maps do not change once the store is built.
    virtual u8 get_type(u16 id) const;
    virtual u16 get_count() const;
    virtual void get_first_id(u16* id) const;
    virtual void get_next_id(u16* id) const;
    virtual void get_ids(tcGVector<u16>& list) const;
    virtual tcString get_key(u16 id) const;
    virtual u16 get_id(const char* key) const;
    virtual MAP_TYPE* get_map(u16 id) const;
    virtual MAP_FLOAT* get_map_float(u16 id) const;
    virtual MAP_INT* get_map_int(u16 id) const;
    virtual MAP_BOOL* get_map_bool(u16 id) const;
    u32 float_to_raw(u16 id, f32 v) const;
    f32 raw_to_float(u16 id, u32 raw) const;

    // Values, each under the store's lock.
    u32 get_raw(u16 id) const;
    u32 get_raw_min(u16 id) const;
    u32 get_raw_max(u16 id) const;
    f32 get_float(u16 id) const;
    f32 get_float_default(u16 id) const;
    f32 get_float_min(u16 id) const;
    f32 get_float_max(u16 id) const;
    u32 get_int(u16 id) const;
    u32 get_int_default(u16 id) const;
    u32 get_int_min(u16 id) const;
    u32 get_int_max(u16 id) const;
    bool get_bool(u16 id) const;
    bool get_bool_default(u16 id) const;

    void set_raw(u16 id, u32 raw, u32 source);
    void set_int(u16 id, u32 value, u32 source);
    void set_bool(u16 id, bool value, u32 source);
    // A value that is not finite is dropped: nothing is written, nobody is told.
    void set_float(u16 id, f32 value, u32 source);

    // Texts, under the lock.
    virtual void get_text_buf(u16 id, char* out) const;
    virtual tcString raw_to_text(u16 id, u32 raw) const;
    virtual tcString get_text(u16 id) const;
    virtual void get_name_buf(u16 id, char* out) const;
    virtual tcString get_name(u16 id) const;

    tcMutex* get_lock() const { return m_lock; }

protected:
    explicit tcParamStore(tcMutex* lock);

    // Runs under the lock after a write changed a value.
    virtual void value_changed(u16 id, u32 source) = 0;

    struct tsIndexEntry
    {
        u8 type;
        u16 pos;
    };

    tcMutex* m_lock;
    std::vector<MAP_BOOL*> m_bools;
    std::vector<MAP_INT*> m_ints;
    std::vector<MAP_FLOAT*> m_floats;
    std::map<u16, tsIndexEntry> m_index;
    std::map<std::string, u16> m_key_to_id;
    std::map<u16, std::string> m_id_to_key;

private:
    void add_entry(u16 id, const char* key, u8 type, size_t pos);
};
