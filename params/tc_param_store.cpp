/*
 * Keeps float, int and bool descriptors in three owning vectors and finds them through an ordered
 * index from id to type and position, with two more maps joining ids and keys. Value reads and
 * writes take m_lock, look the descriptor up and fall back to a fixed answer or do nothing when
 * there is none. Lookups take no lock, so registration and clear must not run while other threads
 * use the store.
 */
#include "params/tc_param_store.h"

#include <cmath>
#include <cstring>

tcParamStore::tcParamStore(tcMutex* lock) : m_lock(lock) {}

tcParamStore::~tcParamStore()
{
    clear();
}

// Must follow the push_back, since pos is the index of the new element: the third float registered
// gets pos 2. Registering an id again points the index at the new descriptor, while the earlier
// one stays in its vector until clear.
void tcParamStore::add_entry(u16 id, const char* key, u8 type, size_t pos)
{
    auto old = m_id_to_key.find(id);
    // Drops the earlier key first, or a lookup by it would still lead to this id after a change of
    // key.
    if (old != m_id_to_key.end()) m_key_to_id.erase(old->second);
    m_index[id] = tsIndexEntry{type, (u16)pos};
    std::string k = key ? key : "";
    m_key_to_id[k] = id;
    m_id_to_key[id] = k;
}

void tcParamStore::add_float(u16 id, const char* key, MAP_FLOAT* map)
{
    m_floats.push_back(map);
    add_entry(id, key, MAP_TYPE_FLOAT, m_floats.size() - 1);
}

void tcParamStore::add_int(u16 id, const char* key, MAP_INT* map)
{
    m_ints.push_back(map);
    add_entry(id, key, MAP_TYPE_INT, m_ints.size() - 1);
}

void tcParamStore::add_bool(u16 id, const char* key, MAP_BOOL* map)
{
    m_bools.push_back(map);
    add_entry(id, key, MAP_TYPE_BOOL, m_bools.size() - 1);
}

// Empties the index along with the vectors, so that no entry keeps a position into them. Pointers
// handed out by get_map and its typed forms dangle afterwards.
void tcParamStore::clear()
{
    for (MAP_BOOL* m : m_bools)
        delete m;
    for (MAP_INT* m : m_ints)
        delete m;
    for (MAP_FLOAT* m : m_floats)
        delete m;
    m_bools.clear();
    m_ints.clear();
    m_floats.clear();
    m_index.clear();
    m_key_to_id.clear();
    m_id_to_key.clear();
}

bool tcParamStore::has_id(u16 id) const
{
    return m_index.count(id) != 0;
}

// ---------------------------------------------------------------- structure

u8 tcParamStore::get_type(u16 id) const
{
    auto it = m_index.find(id);
    return it == m_index.end() ? (u8)MAP_TYPE_NONE : it->second.type;
}

u16 tcParamStore::get_count() const
{
    return (u16)m_index.size();
}

void tcParamStore::get_first_id(u16* id) const
{
    *id = m_index.empty() ? (u16)PARAM_ID_END : m_index.begin()->first;
}

// Steps in ascending id order, the order of the map. With ids 1, 2 and 7 registered, 2 becomes 7
// and 7 becomes PARAM_ID_END; an id that is not registered also ends the walk.
void tcParamStore::get_next_id(u16* id) const
{
    auto it = m_index.find(*id);
    if (it == m_index.end() || ++it == m_index.end())
        *id = PARAM_ID_END;
    else
        *id = it->first;
}

void tcParamStore::get_ids(tcGVector<u16>& list) const
{
    list.clear();
    for (const auto& e : m_index)
        list.append(e.first);
}

tcString tcParamStore::get_key(u16 id) const
{
    auto it = m_id_to_key.find(id);
    return it == m_id_to_key.end() ? tcString() : tcString(it->second.c_str());
}

// Answers 0 for a null or unknown key, which a caller cannot tell from a key registered under id
// 0.
u16 tcParamStore::get_id(const char* key) const
{
    if (!key) return 0;
    auto it = m_key_to_id.find(key);
    return it == m_key_to_id.end() ? 0 : it->second;
}

// Picks the vector by the stored type, because positions count separately in each: a float and an
// int can both have pos 0.
MAP_TYPE* tcParamStore::get_map(u16 id) const
{
    auto it = m_index.find(id);
    if (it == m_index.end()) return nullptr;
    size_t pos = it->second.pos;
    switch (it->second.type)
    {
    case MAP_TYPE_FLOAT:
        return pos < m_floats.size() ? m_floats[pos] : nullptr;
    case MAP_TYPE_INT:
        return pos < m_ints.size() ? m_ints[pos] : nullptr;
    case MAP_TYPE_BOOL:
        return pos < m_bools.size() ? m_bools[pos] : nullptr;
    }
    return nullptr;
}

MAP_FLOAT* tcParamStore::get_map_float(u16 id) const
{
    auto it = m_index.find(id);
    if (it == m_index.end() || it->second.type != MAP_TYPE_FLOAT || it->second.pos >= m_floats.size())
        return nullptr;
    return m_floats[it->second.pos];
}

MAP_INT* tcParamStore::get_map_int(u16 id) const
{
    auto it = m_index.find(id);
    if (it == m_index.end() || it->second.type != MAP_TYPE_INT || it->second.pos >= m_ints.size())
        return nullptr;
    return m_ints[it->second.pos];
}

MAP_BOOL* tcParamStore::get_map_bool(u16 id) const
{
    auto it = m_index.find(id);
    if (it == m_index.end() || it->second.type != MAP_TYPE_BOOL || it->second.pos >= m_bools.size())
        return nullptr;
    return m_bools[it->second.pos];
}

u32 tcParamStore::float_to_raw(u16 id, f32 v) const
{
    MAP_FLOAT* m = get_map_float(id);
    return m ? m->value_to_index(v) : 0;
}

f32 tcParamStore::raw_to_float(u16 id, u32 raw) const
{
    MAP_FLOAT* m = get_map_float(id);
    return m ? m->index_to_value(raw) : 0.0f;
}

// ---------------------------------------------------------------- values

u32 tcParamStore::get_raw(u16 id) const
{
    tcMutexLocker lock(m_lock);
    MAP_TYPE* m = get_map(id);
    return m ? m->get_raw() : 0;
}

u32 tcParamStore::get_raw_min(u16 id) const
{
    tcMutexLocker lock(m_lock);
    MAP_TYPE* m = get_map(id);
    return m ? m->get_min() : 0;
}

// An unknown id has the raw range 0 to 255, while the typed range getters below answer 0 for both
// ends.
u32 tcParamStore::get_raw_max(u16 id) const
{
    tcMutexLocker lock(m_lock);
    MAP_TYPE* m = get_map(id);
    return m ? m->get_max() : 255;
}

f32 tcParamStore::get_float(u16 id) const
{
    tcMutexLocker lock(m_lock);
    MAP_FLOAT* m = get_map_float(id);
    return m ? m->get_value() : 0.0f;
}

f32 tcParamStore::get_float_default(u16 id) const
{
    tcMutexLocker lock(m_lock);
    MAP_FLOAT* m = get_map_float(id);
    return m ? m->def : 0.0f;
}

f32 tcParamStore::get_float_min(u16 id) const
{
    tcMutexLocker lock(m_lock);
    MAP_FLOAT* m = get_map_float(id);
    return m ? m->lo : 0.0f;
}

f32 tcParamStore::get_float_max(u16 id) const
{
    tcMutexLocker lock(m_lock);
    MAP_FLOAT* m = get_map_float(id);
    return m ? m->hi : 0.0f;
}

// Serves bools as well as ints. A float id gives 0 here; its raw form comes from get_raw.
u32 tcParamStore::get_int(u16 id) const
{
    tcMutexLocker lock(m_lock);
    if (MAP_INT* m = get_map_int(id)) return m->value;
    if (MAP_BOOL* b = get_map_bool(id)) return b->value;
    return 0;
}

u32 tcParamStore::get_int_default(u16 id) const
{
    tcMutexLocker lock(m_lock);
    if (MAP_INT* m = get_map_int(id)) return m->def;
    if (MAP_BOOL* b = get_map_bool(id)) return b->def;
    return 0;
}

u32 tcParamStore::get_int_min(u16 id) const
{
    tcMutexLocker lock(m_lock);
    if (MAP_INT* m = get_map_int(id)) return m->min;
    return 0;
}

u32 tcParamStore::get_int_max(u16 id) const
{
    tcMutexLocker lock(m_lock);
    if (MAP_INT* m = get_map_int(id)) return m->max;
    if (get_map_bool(id)) return 1;
    return 0;
}

bool tcParamStore::get_bool(u16 id) const
{
    tcMutexLocker lock(m_lock);
    MAP_BOOL* b = get_map_bool(id);
    return b && b->value;
}

bool tcParamStore::get_bool_default(u16 id) const
{
    tcMutexLocker lock(m_lock);
    MAP_BOOL* b = get_map_bool(id);
    return b && b->def;
}

// A write that leaves the value as it was reports nothing. The callback runs before the lock is
// released, so it sees the value just written and keeps other threads waiting for the lock until
// it returns.
void tcParamStore::set_raw(u16 id, u32 raw, u32 source)
{
    tcMutexLocker lock(m_lock);
    MAP_TYPE* m = get_map(id);
    if (m && m->set_raw(raw)) value_changed(id, source);
}

// On a bool, any nonzero value counts as true, so 5 is written as true. A float id is ignored.
void tcParamStore::set_int(u16 id, u32 value, u32 source)
{
    tcMutexLocker lock(m_lock);
    bool changed = false;
    if (MAP_INT* m = get_map_int(id))
        changed = m->set_value(value);
    else if (MAP_BOOL* b = get_map_bool(id))
        changed = b->set_value(value != 0);
    if (changed) value_changed(id, source);
}

void tcParamStore::set_bool(u16 id, bool value, u32 source)
{
    tcMutexLocker lock(m_lock);
    MAP_BOOL* b = get_map_bool(id);
    if (b && b->set_value(value)) value_changed(id, source);
}

// Goes through the raw index, so what get_float returns later is the value of that index and can
// differ from the one passed in.
void tcParamStore::set_float(u16 id, f32 value, u32 source)
{
    if (!std::isfinite(value)) return;
    set_raw(id, float_to_raw(id, value), source);
}

// ---------------------------------------------------------------- texts

static void copy_text(const tcString& t, char* out)
{
    // Leaves room for the terminator: a 30-byte text gives 24 bytes and a 0 at out[24], which
    // fills the 25-byte buffer exactly.
    int n = t.len < PARAM_TEXT_BUF_SIZE - 1 ? t.len : PARAM_TEXT_BUF_SIZE - 1;
    memcpy(out, t.buf, (size_t)n);
    out[n] = 0;
}

void tcParamStore::get_text_buf(u16 id, char* out) const
{
    copy_text(get_text(id), out);
}

tcString tcParamStore::raw_to_text(u16 id, u32 raw) const
{
    tcMutexLocker lock(m_lock);
    MAP_TYPE* m = get_map(id);
    return m ? m->raw_to_text(raw) : tcString("????????");
}

tcString tcParamStore::get_text(u16 id) const
{
    tcMutexLocker lock(m_lock);
    MAP_TYPE* m = get_map(id);
    return m ? m->get_text() : tcString("????????");
}

// Calls the virtual get_name, so a derived store that overrides it changes this text too.
void tcParamStore::get_name_buf(u16 id, char* out) const
{
    copy_text(get_name(id), out);
}

tcString tcParamStore::get_name(u16 id) const
{
    tcMutexLocker lock(m_lock);
    MAP_TYPE* m = get_map(id);
    return m ? m->get_label() : tcString("???");
}
