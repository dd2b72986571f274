// Parameter model figures: a full apply of raw values, a copy with the three checksums, and
// rendering every value text.
#include "params/tc_live_settings.h"
#include "params/tc_settings.h"
#include "params/tc_settings_dirty.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// Two sets of raw values, each different from the other for every parameter.
struct RawSets
{
    std::vector<u16> ids;
    std::vector<u32> a, b;
    explicit RawSets(const SETTINGS& s)
    {
        u16 id;
        for (s.get_first_id(&id); id != PARAM_ID_END; s.get_next_id(&id))
        {
            ids.push_back(id);
            a.push_back(s.get_raw_min(id));
            b.push_back(s.get_raw_max(id));
        }
    }
};

void BM_ApplyAllSettingsRaw(benchmark::State& state)
{
    SETTINGS s;
    RawSets r(s);
    bool flip = false;
    for (auto _ : state)
    {
        const std::vector<u32>& v = flip ? r.a : r.b;
        for (size_t i = 0; i < r.ids.size(); i++)
            s.set_raw(r.ids[i], v[i], CHANGE_SRC_DEVICE);
        flip = !flip;
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)r.ids.size());
}
BENCHMARK(BM_ApplyAllSettingsRaw);

// As received from the processor into the live preset: each change marks the refresh set.
tcLiveSettingsDirty* s_refresh = nullptr;
void mark_refresh(u16 id, u16 slot, u32)
{
    s_refresh->mark(slot, id);
}

void BM_ApplyAllSettingsRawLiveSlot(benchmark::State& state)
{
    tcLiveSettingsDirty refresh(1);
    s_refresh = &refresh;
    tcLiveSettings live(8, &mark_refresh);
    SETTINGS* s = live.get_settings(0);
    RawSets r(*s);
    bool flip = false;
    for (auto _ : state)
    {
        const std::vector<u32>& v = flip ? r.a : r.b;
        for (size_t i = 0; i < r.ids.size(); i++)
            s->set_raw(r.ids[i], v[i], CHANGE_SRC_DEVICE);
        flip = !flip;
    }
    s_refresh = nullptr;
    state.SetItemsProcessed(state.iterations() * (int64_t)r.ids.size());
}
BENCHMARK(BM_ApplyAllSettingsRawLiveSlot);

void BM_CopyAndThreeChecksums(benchmark::State& state)
{
    SETTINGS src, dst;
    RawSets r(src);
    for (size_t i = 0; i < r.ids.size(); i++)
        src.set_raw(r.ids[i], r.b[i], CHANGE_SRC_EDIT);
    for (auto _ : state)
    {
        dst = src;
        u32 crc;
        u16 n;
        benchmark::DoNotOptimize(dst.checksum(&crc, &n));
        benchmark::DoNotOptimize(dst.checksum_io(&crc, &n));
        benchmark::DoNotOptimize(dst.checksum_secret(&crc, &n));
        dst.set_raw(VALUE_ID_DELAY, 0, CHANGE_SRC_EDIT); // the next copy has work to do
    }
}
BENCHMARK(BM_CopyAndThreeChecksums);

void BM_RenderAllValueTexts(benchmark::State& state)
{
    SETTINGS s;
    RawSets r(s);
    for (auto _ : state)
        for (u16 id : r.ids)
        {
            tcString t = s.get_text(id);
            benchmark::DoNotOptimize(t.buf);
        }
    state.SetItemsProcessed(state.iterations() * (int64_t)r.ids.size());
}
BENCHMARK(BM_RenderAllValueTexts);

} // namespace
