/*
 * Handles preset summaries and their names, which are fixed arrays of PSET_NAME_LEN bytes padded
 * with zeros. A name that fills its array has no terminator, so the functions that read one bound
 * the read by the array's length or work on a longer copy. The setters for plain, tcString and
 * QString text all end in name40_set_bytes.
 */
#include "params/ts_preset_summary.h"

#include <cstring>

void pset_summary_zero(tsPresetSummary* s)
{
    memset(s->name, 0, sizeof s->name);
    s->used = 0;
    s->lock = 0;
    s->crc = s->io_crc = s->secret_crc = s->aux_crc = 0;
    s->num_params = s->num_io_params = s->num_secret_params = s->aux_count = 0;
    s->extra_word1 = s->extra_word2 = 0;
    memset(s->extra_text1, 0, sizeof s->extra_text1);
    memset(s->extra_text2, 0, sizeof s->extra_text2);
    s->sg_flag = 0;
}

// Starts with used at 1, unlike a summary cleared by pset_summary_zero alone.
tsPresetSummary::tsPresetSummary()
{
    pset_summary_zero(this);
    used = 1;
    sg_flag = SG_FLAG_FACTORY;
}

// The extra words and texts of the target stay as they were, and equals does not compare them
// either.
void tsPresetSummary::copy_from(const tsPresetSummary& s)
{
    if (&s == this) return;
    name40_copy(name, s.name);
    used = s.used;
    lock = s.lock;
    crc = s.crc;
    io_crc = s.io_crc;
    secret_crc = s.secret_crc;
    aux_crc = s.aux_crc;
    num_params = s.num_params;
    num_io_params = s.num_io_params;
    num_secret_params = s.num_secret_params;
    aux_count = s.aux_count;
    sg_flag = s.sg_flag;
}

bool tsPresetSummary::equals(const tsPresetSummary& o) const
{
    // The other name may fill all 40 bytes; compare it as a bounded text.
    char other[PSET_NAME_LEN + 1];
    memcpy(other, o.name, PSET_NAME_LEN);
    other[PSET_NAME_LEN] = 0;
    return name40_compare(name, other) == 0 && used == o.used && lock == o.lock && crc == o.crc &&
           io_crc == o.io_crc && secret_crc == o.secret_crc && aux_crc == o.aux_crc &&
           num_params == o.num_params && num_io_params == o.num_io_params &&
           num_secret_params == o.num_secret_params && aux_count == o.aux_count && sg_flag == o.sg_flag;
}

tcString tsPresetSummary::get_name() const
{
    return name40_to_string(name);
}

tcString name40_to_string(const char name[PSET_NAME_LEN])
{
    char t[PSET_NAME_LEN + 1];
    memcpy(t, name, PSET_NAME_LEN);
    t[PSET_NAME_LEN] = 0;
    return tcString(t);
}

// The text must not lie inside name, which is cleared before the copy; the clearing is what pads a
// shorter text with zeros.
static void name40_set_bytes(char name[PSET_NAME_LEN], const char* text, size_t n)
{
    memset(name, 0, PSET_NAME_LEN);
    if (n > PSET_NAME_LEN) n = PSET_NAME_LEN;
    if (text && n) memcpy(name, text, n);
}

void name40_set(char name[PSET_NAME_LEN], const char* text)
{
    name40_set_bytes(name, text, text ? strnlen(text, PSET_NAME_LEN) : 0);
}

void name40_set_string(char name[PSET_NAME_LEN], const tcString& text)
{
    name40_set(name, text.buf);
}

void name40_set_qstring(char name[PSET_NAME_LEN], const QString& text)
{
    QByteArray u = text.toUtf8();
    // Ends the text at an embedded zero byte, as name40_set does.
    size_t n = strnlen(u.constData(), (size_t)u.size());
    if (n > PSET_NAME_LEN)
    {
        // Back up to the start of the character the limit would split.
        n = PSET_NAME_LEN;
        // With 39 one-byte characters and then a two-byte one, the byte at index 40 is a
        // continuation byte, so n drops to 39 and the last character is left out whole.
        while (n > 0 && ((u8)u[(int)n] & 0xC0) == 0x80)
            n--;
    }
    name40_set_bytes(name, u.constData(), n);
}

void name40_copy(char dst[PSET_NAME_LEN], const char src[PSET_NAME_LEN])
{
    if (dst != src) memmove(dst, src, PSET_NAME_LEN);
}

// Tells only equal from different, so -1 implies no order. Null compares as an empty text.
int name40_compare(const char name[PSET_NAME_LEN], const char* text)
{
    if (!text) text = "";
    return strncmp(name, text, PSET_NAME_LEN) == 0 ? 0 : -1;
}
