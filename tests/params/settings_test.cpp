// The preset store: neutral answers, writes and callbacks, special texts, checksums, copies.
#include "params/pset_copy.h"
#include "params/tc_settings.h"
#include "settings_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

struct Call
{
    u16 id;
    u16 set_id;
    u32 source;
};

struct Recorder
{
    std::vector<Call> calls;
    // The store takes a plain function and a context pointer, so this is static and finds its
    // recorder through ctx. The recorder must live as long as the store, which the tests ensure by
    // declaring it first.
    static void cb(void* ctx, u16 id, u16 set_id, u32 source)
    {
        static_cast<Recorder*>(ctx)->calls.push_back({id, set_id, source});
    }
};

// Bitwise CRC-32 (reflected 0xEDB88320), independent of the program's tables.
u32 ref_crc(const std::vector<u32>& raws)
{
    // CRC-32 starts with all bits set and is inverted at the end, so leading zero words still
    // influence the result.
    u32 c = 0xFFFFFFFFu;
    for (u32 v : raws)
        for (int b = 0; b < 4; b++)
        {
            // Feeds the low byte of each value first, by shifting, so the result does not depend
            // on the byte order of the machine.
            c ^= (v >> (8 * b)) & 0xFF;
            // One round per bit: 0 - (c & 1) is all ones when the low bit is set and 0 otherwise,
            // so the polynomial is applied just for a set bit.
            for (int k = 0; k < 8; k++)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
    return ~c;
}

// Raw value of every row as a new store must hold it, derived from the parameter list.
u32 listed_default(int row)
{
    const tsSettingCase& c = k_setting_cases[row];
    if (c.default_raw >= 0) return (u32)c.default_raw;
    const tsSettingDesc& d = g_setting_descs[row];
    // Widening to f64 before the subtraction keeps the range and the offset free of float
    // rounding, which could tip the quotient onto a neighbouring step.
    return (u32)std::llround(((f64)d.float_default - d.float_min) / ((f64)d.float_max - d.float_min) *
                             c.raw_max);
}

TEST(Settings, UnregisteredIdsAnswerNeutralValuesAndWriteNothing)
{
    Recorder rec;
    SETTINGS s(&Recorder::cb, &rec, 3);
    // The checksums serve as a fingerprint of the stored values and are compared again after the
    // ignored writes.
    u32 crc0 = s.checksum(nullptr, nullptr), io0 = s.checksum_io(nullptr, nullptr);
    const u16 ids[] = {0x0000, 0x1234, 1 /* a global */, 0xFFFF};
    for (u16 id : ids)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(s.get_type(id), 0xFF);
        EXPECT_EQ(s.get_raw(id), 0u);
        EXPECT_EQ(s.get_raw_min(id), 0u);
        EXPECT_EQ(s.get_raw_max(id), 255u);
        EXPECT_EQ(s.get_float(id), 0.0f);
        EXPECT_EQ(s.get_float_max(id), 0.0f);
        EXPECT_EQ(s.get_int(id), 0u);
        EXPECT_EQ(s.get_int_max(id), 0u);
        EXPECT_FALSE(s.get_bool(id));
        EXPECT_EQ(s.get_text(id), "????????");
        EXPECT_EQ(s.raw_to_text(id, 1), "????????");
        EXPECT_EQ(s.get_name(id), "???");
        EXPECT_EQ(s.get_key(id), "");
        EXPECT_EQ(s.get_map(id), nullptr);
        EXPECT_FALSE(s.is_follow_io(id));
        // accepts says yes for an id the store does not know, so it cannot be used to test whether
        // an id is registered.
        EXPECT_TRUE(s.accepts(id, 2));
        // Going on from an unregistered id ends the walk instead of finding the next higher id, so
        // a walk has to begin with get_first_id and not with 0.
        u16 next = id;
        s.get_next_id(&next);
        EXPECT_EQ(next, 0xFFFF);
        s.set_raw(id, 1, 2);
        s.set_int(id, 1, 2);
        s.set_bool(id, true, 2);
        s.set_float(id, 1.0f, 2);
    }
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(s.checksum(nullptr, nullptr), crc0);
    EXPECT_EQ(s.checksum_io(nullptr, nullptr), io0);
}

TEST(Settings, CallbackFiresOncePerRealChangeWithSourceAndSetId)
{
    Recorder rec;
    // The set id 5 is not used to look anything up here; the store hands it back with each report,
    // which lets one callback tell several stores apart.
    SETTINGS s(&Recorder::cb, &rec, 5);
    s.set_int(VALUE_ID_DECORR_IN, 5, CHANGE_SRC_EDIT); // bool: stores 1
    s.set_int(VALUE_ID_DECORR_IN, 7, CHANGE_SRC_EDIT); // still 1
    EXPECT_TRUE(s.get_bool(VALUE_ID_DECORR_IN));
    s.set_raw(VALUE_ID_PEQ1_F, 137, CHANGE_SRC_DEVICE);       // its default: nothing
    s.set_float(VALUE_ID_PEQ1_F, 1000.0f, CHANGE_SRC_DEVICE); // row 145
    s.set_float(VALUE_ID_PEQ1_F, 1001.0f, CHANGE_SRC_DEVICE); // same row
    s.set_bool(VALUE_ID_FM_MPLEX, true, CHANGE_SRC_LOAD);     // an int: set_bool ignores it
    s.set_int(VALUE_ID_DELAY, 24000, CHANGE_SRC_INTERNAL);
    s.set_float(VALUE_ID_FM_BS412_REL, 3.0f, CHANGE_SRC_LOAD); // not a float: raw 0, clamped to 1
    // NaN and infinity are ignored and not clamped, so the row stays at 145 and no report follows.
    s.set_float(VALUE_ID_PEQ1_F, std::numeric_limits<f32>::quiet_NaN(), CHANGE_SRC_DEVICE);
    s.set_float(VALUE_ID_PEQ1_F, std::numeric_limits<f32>::infinity(), CHANGE_SRC_DEVICE);

    // Four of the writes above changed a stored value. A write is judged after clamping and
    // conversion, so 1001 Hz, which falls on row 145 again, is no change.
    const Call want[] = {{VALUE_ID_DECORR_IN, 5, 2},
                         {VALUE_ID_PEQ1_F, 5, 3},
                         {VALUE_ID_DELAY, 5, 0},
                         {VALUE_ID_FM_BS412_REL, 5, 4}};
    ASSERT_EQ(rec.calls.size(), 4u);
    for (size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(rec.calls[i].id, want[i].id) << i;
        EXPECT_EQ(rec.calls[i].set_id, want[i].set_id) << i;
        EXPECT_EQ(rec.calls[i].source, want[i].source) << i;
    }
    EXPECT_EQ(s.get_raw(VALUE_ID_PEQ1_F), 145u);
    EXPECT_EQ(s.get_int(VALUE_ID_FM_BS412_REL), 1u);
    EXPECT_EQ(s.get_int(VALUE_ID_FM_MPLEX), 0u);
}

TEST(Settings, ClampsAtBothEnds)
{
    SETTINGS s;
    struct C
    {
        u16 id;
        f32 value;
        u32 raw;
    };
    // The equaliser frequency is limited to rows 8 to 249 of its table, which are 20 Hz and 20
    // kHz. The delay time counts steps of a millionth, so 5.0 is step 5000000.
    const C cases[] = {
        {VALUE_ID_PEQ1_F, 5.0f, 8},
        {VALUE_ID_PEQ1_F, 30000.0f, 249},
        {VALUE_ID_COMP_DRV, -100.0f, 0},
        {VALUE_ID_COMP_DRV, 100.0f, 36},
        {VALUE_ID_DELAY_TIME, 11.0f, 10000000},
        {VALUE_ID_DELAY_TIME, 5.0f, 5000000},
    };
    for (const C& c : cases)
    {
        s.set_float(c.id, c.value, 2);
        EXPECT_EQ(s.get_raw(c.id), c.raw) << c.value;
    }
    s.set_raw(VALUE_ID_AGC00_REL, 0, 2);
    // The raw number of a table parameter is the row in the whole table, not an offset into its
    // range, so its minimum can be well above 0: here row 205, which is 1 second.
    EXPECT_EQ(s.get_raw(VALUE_ID_AGC00_REL), 205u);
    s.set_raw(VALUE_ID_AGC00_REL, 0xFFFFFFFFu, 2);
    EXPECT_EQ(s.get_raw(VALUE_ID_AGC00_REL), 255u);
    s.set_int(VALUE_ID_FM_BS412_REL, 0, 2);
    EXPECT_EQ(s.get_int(VALUE_ID_FM_BS412_REL), 1u);
    // As a signed number this would be negative and give 1; the clamp is unsigned and gives 9.
    s.set_int(VALUE_ID_FM_BS412_REL, 0x80000000u, 2);
    EXPECT_EQ(s.get_int(VALUE_ID_FM_BS412_REL), 9u);
    // These two convert without writing. The frequency is clamped as in a write, and an id that is
    // not a float gives 0.
    EXPECT_EQ(s.float_to_raw(VALUE_ID_PEQ1_F, 5.0f), 8u);
    EXPECT_FLOAT_EQ(s.raw_to_float(VALUE_ID_PEQ1_F, 145), 1000.0f);
    EXPECT_EQ(s.float_to_raw(VALUE_ID_DELAY, 5.0f), 0u);
}

TEST(Settings, CallbackMayReadAnyStore)
{
    struct Ctx
    {
        SETTINGS* other;
        u32 seen = 0;
    } ctx;
    SETTINGS other;
    ctx.other = &other;
    // A lambda without captures converts to the plain function pointer the constructor takes, so
    // the other store has to come in through the context.
    SETTINGS s(
        [](void* c, u16 id, u16, u32)
        {
            Ctx* x = static_cast<Ctx*>(c);
            x->seen = x->other->get_raw(id) + 1000;
        },
        &ctx, 0);
    // The callback runs inside set_int, so seen is already filled on return. The other store still
    // holds the default 5, which gives 1005.
    s.set_int(VALUE_ID_TWEEK_A, 9, 2);
    EXPECT_EQ(ctx.seen, 1005u);
}

TEST(Settings, RegisteringAnIdAgainReplacesItsEntryAndKey)
{
    tcSettings s(nullptr, nullptr, 0);
    // The store takes over both objects, so the test must not delete them, not even the one that
    // gets replaced.
    MAP_INT* first = new MAP_INT(5, 1, 0, 9, "first");
    MAP_INT* second = new MAP_INT(5, 2, 0, 9, "second");
    s.add_int(5, "KEY_A", first);
    s.add_int(5, "KEY_B", second);
    EXPECT_EQ(s.get_count(), 1);
    EXPECT_EQ(s.get_map_int(5), second);
    // The old key must go along with the old entry; otherwise two keys would lead to the same id.
    EXPECT_EQ(s.get_id("KEY_A"), 0);
    EXPECT_EQ(s.get_id("KEY_B"), 5);
    EXPECT_EQ(s.get_int(5), 2u);
    // Replacing also works across types: the id then answers as a bool, and get_map_int returns
    // null instead of a pointer of the wrong type.
    s.add_bool(5, "KEY_C", new MAP_BOOL(5, 1, "third"));
    EXPECT_EQ(s.get_type(5), MAP_TYPE_BOOL);
    EXPECT_EQ(s.get_map_int(5), nullptr);
    EXPECT_TRUE(s.get_bool(5));
    // every descriptor, replaced or not, is freed with the store (the leak checker watches)
}

TEST(Settings, SpecialTexts)
{
    SETTINGS s;
    struct C
    {
        u32 delay;
        const char* samples;
        const char* time;
    };
    // 48000 samples make one second: 24000 give 0.500000, and 1 gives 0.0000208, shown as
    // 0.000021. Zero and the maximum 480000 have texts of their own.
    const C delays[] = {{0, "OFF     ", "OFF     "},
                        {1, "1", "0.000021"},
                        {24000, "24000", "0.500000"},
                        {479999, "479999", "9.999979"},
                        {480000, "480000", "10.0000S"}};
    for (const C& c : delays)
    {
        s.set_int(VALUE_ID_DELAY, c.delay, 2);
        EXPECT_EQ(s.get_text(VALUE_ID_DELAY), c.samples);
        EXPECT_EQ(s.get_text(VALUE_ID_DELAY_TIME), c.time);
        EXPECT_EQ(s.raw_to_text(VALUE_ID_DELAY_TIME, 1234), c.time); // from the samples, not the raw
        EXPECT_EQ(s.raw_to_text(VALUE_ID_DELAY, 7), c.samples);
    }
    EXPECT_EQ(s.delay_samples_text(), "480000");

    EXPECT_EQ(s.get_text(VALUE_ID_FM_BS412_L), "OFF");
    // The level parameter itself is not touched; its text changes from OFF to the number because
    // this other parameter is now on.
    s.set_bool(VALUE_ID_FM_BS412_I, true, 2);
    EXPECT_EQ(s.get_text(VALUE_ID_FM_BS412_L), " +0.00");

    // Row 0 of the level table would read -80.0 dB, but for this parameter it means off. Row 1
    // already shows its table text.
    s.set_raw(VALUE_ID_AGC_FRZLVL, 0, 2);
    EXPECT_EQ(s.get_text(VALUE_ID_AGC_FRZLVL), "OFF     ");
    EXPECT_EQ(s.raw_to_text(VALUE_ID_AGC_FRZLVL, 1), "-79.0 dB");

    EXPECT_EQ(s.raw_to_text(VALUE_ID_TWEEK_J, 12), "12"); // beyond its range, unclamped
    EXPECT_EQ(s.raw_to_text(VALUE_ID_FM_BS412_REL, 12), "9");
}

TEST(Settings, TextAndNameBuffersHoldEveryText)
{
    SETTINGS s;
    // Switches the BS412 level and the delay away from their short OFF texts, so that the numbers
    // are written into the buffers as well.
    s.set_bool(VALUE_ID_FM_BS412_I, true, 2);
    s.set_int(VALUE_ID_DELAY, 480000, 2);
    for (const tsSettingDesc* d = g_setting_descs; d->id != PARAM_ID_END; d++)
    {
        for (u32 raw : {s.get_raw_min(d->id), s.get_raw_max(d->id)})
        {
            s.set_raw(d->id, raw, 2);
            // Buffers of exactly the documented size on the heap let a memory checker notice a
            // text that writes past the end.
            std::vector<char> text(PARAM_TEXT_BUF_SIZE), name(PARAM_TEXT_BUF_SIZE);
            s.get_text_buf(d->id, text.data());
            s.get_name_buf(d->id, name.data());
            EXPECT_EQ(s.get_text(d->id), text.data());
            EXPECT_EQ(s.get_name(d->id), name.data());
        }
    }
}

TEST(Settings, IterationIsByAscendingId)
{
    SETTINGS s;
    EXPECT_EQ(s.get_count(), 202);
    // Starting prev at 0 also requires the first id to be above 0, the value get_id uses for an
    // unknown key.
    u16 id, prev = 0, n = 0;
    for (s.get_first_id(&id); id != PARAM_ID_END; s.get_next_id(&id), n++)
    {
        EXPECT_GT(id, prev);
        prev = id;
    }
    EXPECT_EQ(n, 202);
    EXPECT_EQ(prev, VALUE_ID_AM_LBS_BASS_BOOST);
    tcGVector<u16> ids;
    // The stale entry shows that get_ids replaces the content of the vector; appending would give
    // 203 ids.
    ids.append(1);
    s.get_ids(ids);
    ASSERT_EQ(ids.count(), 202);
    EXPECT_EQ(ids[0], VALUE_ID_MB_KNEE);
    EXPECT_EQ(ids[201], VALUE_ID_AM_LBS_BASS_BOOST);

    // With nothing registered the first id is already the end marker, so a walk over an empty
    // store does not enter its loop.
    tcSettings empty(nullptr, nullptr, 0);
    empty.get_first_id(&id);
    EXPECT_EQ(id, 0xFFFF);
}

TEST(Settings, ChecksumsOfANewStoreMatchTheListedDefaults)
{
    SETTINGS s;
    std::vector<u32> io, secret, main;
    // The flags come from the case table: a wrong flag in the program's table moves a row into
    // the other checksum, which decides whether a preset shows as modified.
    for (int i = 0; i < 202; i++)
    {
        // A CRC depends on the order of its input, so the values are collected in table order and
        // the store has to feed them in that same order.
        const tsSettingCase& c = k_setting_cases[i];
        u32 raw = listed_default(i);
        if (c.follow_io) io.push_back(raw);
        // Secret rows are not a third separate group: each also counts in the main or the I/O
        // list. The main and I/O lists together cover 154 + 48 = 202 rows.
        if (c.secret) secret.push_back(raw);
        if (!c.follow_io) main.push_back(raw);
    }
    u32 crc = 0;
    u16 count = 0;
    EXPECT_EQ(s.checksum(&crc, &count), ref_crc(main));
    EXPECT_EQ(crc, ref_crc(main));
    EXPECT_EQ(count, 154);
    EXPECT_EQ(s.checksum_io(&crc, &count), ref_crc(io));
    EXPECT_EQ(count, 48);
    EXPECT_EQ(s.checksum_secret(&crc, &count), ref_crc(secret));
    EXPECT_EQ(count, 43);

    // the base store leaves the secret rows out of the other two
    tcSettings base(nullptr, nullptr, 0);
    // 28 of the 43 secret rows lie outside the I/O group, so 202 - 48 - 28 = 126 rows remain.
    base.checksum(&crc, &count);
    EXPECT_EQ(count, 126);
    base.checksum_io(&crc, &count);
    EXPECT_EQ(count, 33);
    // Nothing is registered in this store, yet 33 rows are counted (48 less the 15 that are also
    // secret). The rows come from the descriptor table, and an unregistered id contributes the
    // neutral 0.
    EXPECT_EQ(crc, ref_crc(std::vector<u32>(33, 0)));
}

TEST(Settings, OneEditChangesExactlyTheChecksumsThatCoverIt)
{
    struct C
    {
        u16 id;
        bool main, io, secret;
    };
    const C cases[] = {
        {VALUE_ID_PEQ1_F, true, false, false},    // plain
        {VALUE_ID_INPUT_SRC, false, true, false}, // follow-I/O
        {VALUE_ID_MB00_THR, true, false, true},   // secret
        {VALUE_ID_FM_MPLEX, false, true, true},   // both
        {VALUE_ID_DELAY_TIME, false, true, false},
    };
    for (const C& c : cases)
    {
        // Each case gets a new store, so an earlier edit cannot hide or cause a difference.
        SETTINGS s;
        u32 m0 = s.checksum(nullptr, nullptr), i0 = s.checksum_io(nullptr, nullptr),
            s0 = s.checksum_secret(nullptr, nullptr);
        // Needs a default below the top of its range, because a clamped write would change
        // nothing.
        s.set_raw(c.id, s.get_raw(c.id) + 1, 2);
        EXPECT_EQ(s.checksum(nullptr, nullptr) != m0, c.main) << c.id;
        EXPECT_EQ(s.checksum_io(nullptr, nullptr) != i0, c.io) << c.id;
        EXPECT_EQ(s.checksum_secret(nullptr, nullptr) != s0, c.secret) << c.id;
        // Putting the value back must restore the checksum: it depends on the current values and
        // not on how they came about.
        s.set_raw(c.id, s.get_raw(c.id) - 1, 2);
        EXPECT_EQ(s.checksum(nullptr, nullptr), m0);
    }
}

// Every parameter away from its default, spread over its whole range.
void scramble(SETTINGS& s, u32 seed)
{
    u16 id;
    for (s.get_first_id(&id); id != PARAM_ID_END; s.get_next_id(&id))
    {
        // A linear congruential generator in wrapping unsigned arithmetic, so a given seed
        // produces the same values on every run. Its lowest bits repeat quickly, and the shift
        // below leaves them out.
        seed = seed * 1103515245u + 12345u;
        u32 lo = s.get_raw_min(id), hi = s.get_raw_max(id);
        // For the range 205..255 the modulo yields 0 to 50, which is added to 205. The range must
        // be narrower than the full 32 bits, or hi - lo + 1 would wrap to 0 and become the
        // divisor.
        s.set_raw(id, lo + (seed >> 8) % (hi - lo + 1), 2);
    }
}

void expect_same_values(const SETTINGS& a, const SETTINGS& b)
{
    u16 id;
    for (a.get_first_id(&id); id != PARAM_ID_END; a.get_next_id(&id))
        EXPECT_EQ(a.get_raw(id), b.get_raw(id)) << a.get_key(id).buf;
    // Compares the checksums as well, since presets are judged by them and they go through code of
    // their own.
    EXPECT_EQ(a.checksum(nullptr, nullptr), b.checksum(nullptr, nullptr));
    EXPECT_EQ(a.checksum_io(nullptr, nullptr), b.checksum_io(nullptr, nullptr));
    EXPECT_EQ(a.checksum_secret(nullptr, nullptr), b.checksum_secret(nullptr, nullptr));
}

// Delay-time steps that a conversion through f32 with a float-rounded quotient moves by one: a
// copy that went through the value instead of the step could lose them.
std::vector<u32> lossy_delay_steps(const SETTINGS& s)
{
    MAP_FLOAT* f = s.get_map_float(VALUE_ID_DELAY_TIME);
    std::vector<u32> out;
    // In this region a value stored as f32 can be off by nearly half a step. Below 2^23 = 8388608
    // an f32 quotient can end in .5, so such an error may land on i + 0.5 and round up to the next
    // step; above it the quotient is whole again. Eight examples are enough.
    for (u32 i = 8000000; i <= 8388608 && out.size() < 8; i++)
    {
        const f32 q = (f32)((f64)f->index_to_value(i) * 1e6);
        if ((u32)((f64)q + 0.5) != i) out.push_back(i);
    }
    return out;
}

TEST(Settings, CopyEqualsItsSourceWithoutCallbacks)
{
    SETTINGS src;
    scramble(src, 7);
    Recorder rec;
    SETTINGS dst(&Recorder::cb, &rec, 1);
    // Assignment copies the values but stays silent, although dst has a callback of its own;
    // pset_copy_values is the copy that reports.
    dst = src;
    expect_same_values(src, dst);
    EXPECT_TRUE(rec.calls.empty());

    std::vector<u32> steps = lossy_delay_steps(src);
    // Without any such step the loop below would pass without testing the difficult case.
    ASSERT_FALSE(steps.empty());
    for (u32 raw : {0u, 1u, 4999999u, 8388609u, steps[0], steps.back(), 10000000u})
    {
        src.set_raw(VALUE_ID_DELAY_TIME, raw, 2);
        dst = src;
        EXPECT_EQ(dst.get_raw(VALUE_ID_DELAY_TIME), raw);
    }

    u32 before = src.checksum(nullptr, nullptr);
    // Self-assignment must leave the values in place, which a copy that first cleared its target
    // would not do.
    src = src;
    EXPECT_EQ(src.checksum(nullptr, nullptr), before);
}

TEST(Settings, CopyValuesHonoursTheMaskAndReportsSourceFour)
{
    SETTINGS src;
    scramble(src, 99);
    std::vector<u32> steps = lossy_delay_steps(src);
    ASSERT_FALSE(steps.empty());
    // Puts a fragile step into the source, so that a copy by value instead of by step would fail
    // the comparisons below.
    src.set_raw(VALUE_ID_DELAY_TIME, steps[0], 2);

    EXPECT_EQ(pset_copy_values(nullptr, &src, 0), -1);
    EXPECT_EQ(pset_copy_values(&src, nullptr, 0), -1);
    {
        Recorder rec;
        SETTINGS dst(&Recorder::cb, &rec, 0);
        u32 crc = dst.checksum(nullptr, nullptr);
        // A mask with the lowest bit set is refused before anything is written, so the target is
        // unchanged and no callback runs.
        EXPECT_EQ(pset_copy_values(&dst, &src, 1), -1);
        EXPECT_EQ(pset_copy_values(&dst, &src, 3), -1);
        EXPECT_TRUE(rec.calls.empty());
        EXPECT_EQ(dst.checksum(nullptr, nullptr), crc);
    }
    for (u32 mask : {0u, 4u})
    {
        Recorder rec;
        SETTINGS dst(&Recorder::cb, &rec, 2);
        // dst starts with the same defaults as this store, so the rows where src differs from it
        // are the ones the copy has to report.
        SETTINGS fresh;
        size_t differing = 0;
        u16 id;
        for (src.get_first_id(&id); id != PARAM_ID_END; src.get_next_id(&id))
            differing += src.get_raw(id) != fresh.get_raw(id);
        EXPECT_EQ(pset_copy_values(&dst, &src, mask), 0);
        expect_same_values(src, dst);
        EXPECT_EQ(rec.calls.size(), differing);
        for (const Call& c : rec.calls)
        {
            EXPECT_EQ(c.source, CHANGE_SRC_LOAD);
            EXPECT_EQ(c.set_id, 2);
        }
    }
    {
        // Mask 2 leaves the follow-I/O rows alone: they keep the target's values, here the
        // defaults, and the other rows take the source's.
        SETTINGS dst, fresh;
        EXPECT_EQ(pset_copy_values(&dst, &src, 2), 0);
        u16 id;
        for (dst.get_first_id(&id); id != PARAM_ID_END; dst.get_next_id(&id))
            EXPECT_EQ(dst.get_raw(id), dst.is_follow_io(id) ? fresh.get_raw(id) : src.get_raw(id))
                << dst.get_key(id).buf;
        // The main checksum leaves out the I/O rows, so it matches the source even though those
        // rows were not copied, while the I/O checksum stays that of a new store.
        EXPECT_EQ(dst.checksum(nullptr, nullptr), src.checksum(nullptr, nullptr));
        EXPECT_EQ(dst.checksum_io(nullptr, nullptr), fresh.checksum_io(nullptr, nullptr));
    }
}

TEST(Settings, ResetTweaksReportsAllTenInOrder)
{
    Recorder rec;
    SETTINGS s(&Recorder::cb, &rec, 4);
    s.set_int(VALUE_ID_TWEEK_C, 9, 2);
    s.set_int(VALUE_ID_TWEEK_J, 0, 2);
    // Drops the reports of the two writes above, so that the count below covers the reset alone.
    rec.calls.clear();
    // Just two of the ten tweaks differ from 5 here, yet ten reports are expected: unlike set_int,
    // the reset reports a tweak even when its value stays the same, in the order of g_tweak_ids.
    s.reset_tweaks(CHANGE_SRC_EDIT);
    ASSERT_EQ(rec.calls.size(), 10u);
    for (int i = 0; i < 10; i++)
    {
        EXPECT_EQ(rec.calls[i].id, g_tweak_ids[i]);
        EXPECT_EQ(rec.calls[i].set_id, 4);
        EXPECT_EQ(rec.calls[i].source, CHANGE_SRC_EDIT);
        EXPECT_EQ(s.get_int(g_tweak_ids[i]), 5u);
    }
    rec.calls.clear();
    s.reset_tweaks(CHANGE_SRC_LOAD); // already at 5: reported all the same
    EXPECT_EQ(rec.calls.size(), 10u);
}

} // namespace
