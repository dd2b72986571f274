/*
 * Reads and writes preset files, which come in a binary and a text form. A binary file is a plain
 * signature line followed by an enciphered body: a header, then items of id and value. One
 * keystream runs through the whole body, so header and items must be deciphered in file order with
 * the same state. Readers try the binary form first and turn to the text form only when the
 * signature does not match. Loading resets the values, applies the file's items and then computes
 * the checksums; writing produces just the newer binary form.
 */
#include "presets/pset_file.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_debug.h"
#include "cmn/util/tc_rc4.h"
#include "cmn/util/tc_save_file.h"
#include "link/tc_device_rec.h"
#include "link/tc_link_env.h"

#include <QDateTime>
#include <QFile>
#include <charconv>
#include <cstring>

const u8 PSET_BODY_KEY_DEFAULT[PSET_BODY_KEY_LEN] = {0x4B, 0x58, 0x34, 0x38, 0x9E, 0x27, 0xD1};
const char* const PSET_INI_SECTION = "PRESETS";
const char* const PSET_INI_BODY_KEY = "body_key";

namespace
{
// The signature alone decides how a file is read. This one and k_sig_old mark binary bodies that
// differ by the flag at the header's end; k_sig_text marks the text form. Only this one is ever
// written.
const char k_sig_sg[] = "KESTRELTON KX48 SG PRESET";
const char k_sig_old[] = "KESTRELTON KX48 PRESET";
const char k_sig_text[] = "KX48 PRESET FILE";

enum
{
    FORM_SG,
    FORM_OLD,
    // Body header: time, two words, two 40-byte texts, then the SG flag in the SG form.
    HEAD_TEXT1 = 12,
    // The offsets add up to 12 + 40 = 52 for the second text and 52 + 40 = 92 for the flag, so the
    // header takes 92 bytes in the old form and 94 in the SG form.
    HEAD_TEXT2 = HEAD_TEXT1 + PSET_NAME_LEN,
    HEAD_SG = HEAD_TEXT2 + PSET_NAME_LEN,
    HEAD_LEN_OLD = HEAD_SG,
    HEAD_LEN_SG = HEAD_SG + 2,
    // Two bytes of id and four of value, both little-endian.
    ITEM_LEN = 6,
};

u32 get_le32(const u8* p)
{
    // Each byte is widened to u32 before the shift; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

void put_le16(QByteArray& out, u16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put_le32(QByteArray& out, u32 v)
{
    // Lowest byte first whatever the host's byte order: 0x12345678 goes out as 78 56 34 12.
    for (int i = 0; i < 4; i++)
        out.append(char((v >> (8 * i)) & 0xFF));
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The extra byte holds the NUL that readLine appends. What is left of a longer line stays in the
// file for the next read.
typedef char tcHeaderLine[PSET_HEADER_LINE_MAX + 1];

// Opens the file and splits its first line (at most PSET_HEADER_LINE_MAX bytes) in line.
int open_header(QFile& f, QIODevice::OpenMode mode, tcHeaderLine& line, char** sig, char** name)
{
    if (!f.open(mode)) return PSET_READ_CANNOT_OPEN;
    // An empty file ends here too and counts as not a preset.
    if (f.readLine(line, sizeof line) <= 0) return PSET_READ_NOT_PRESET;
    char* rest;
    // sig and name point into line, so the caller's buffer must outlive them.
    pset_split_header(line, sig, name, &rest);
    return PSET_READ_OK;
}

struct tsBodyHead
{
    u32 word1 = 0;
    u32 word2 = 0;
    char text1[PSET_NAME_LEN] = {};
    char text2[PSET_NAME_LEN] = {};
    u16 sg_flag = SG_FLAG_LEGACY;
};

// Reads and deciphers the body's header from the keystream's start. A field the file ends
// inside of stays zero.
void read_body_head(QFile& f, int form, tsRc4State* rc4, tsBodyHead* head)
{
    u8 buf[HEAD_LEN_SG] = {};
    const int want = form == FORM_SG ? HEAD_LEN_SG : HEAD_LEN_OLD;
    // A read error returns -1 and is taken as no bytes. Only the bytes that arrived are
    // deciphered, and a full header leaves the keystream exactly at the first item.
    const qint64 got = std::max<qint64>(0, f.read(reinterpret_cast<char*>(buf), want));
    rc4_crypt(rc4, buf, int(got));
    // The time in the first four bytes is deciphered with the rest but not kept.
    if (got >= 8) head->word1 = get_le32(buf + 4);
    if (got >= 12) head->word2 = get_le32(buf + 8);
    // The texts are stored with their bits inverted. A text counts only when whole: with 60 bytes
    // read, text1 is filled and text2 stays zero. Without the test, the zero bytes of buf would
    // turn into 0xFF.
    if (got >= HEAD_TEXT2)
        for (int i = 0; i < PSET_NAME_LEN; i++)
            head->text1[i] = char(~buf[HEAD_TEXT1 + i]);
    if (got >= HEAD_SG)
        for (int i = 0; i < PSET_NAME_LEN; i++)
            head->text2[i] = char(~buf[HEAD_TEXT2 + i]);
    if (form == FORM_SG && got >= HEAD_LEN_SG) head->sg_flag = u16(buf[HEAD_SG] | buf[HEAD_SG + 1] << 8);
}

void start_key(tsRc4State* rc4)
{
    u8 key[PSET_BODY_KEY_LEN];
    // The key is fetched again for each file. A body reads back correctly only under the key it
    // was written with.
    pset_body_key(key);
    rc4_init(rc4, key, PSET_BODY_KEY_LEN);
}

// Opens a binary file, checks its signature (the name part goes to name_to when given) and
// reads the body's header; the keystream then stands at the first item.
int open_bin(QFile& f, tsPresetSummary* name_to, tsRc4State* rc4, tsBodyHead* head)
{
    tcHeaderLine line;
    char *sig, *name;
    const int r = open_header(f, QIODevice::ReadOnly, line, &sig, &name);
    if (r != PSET_READ_OK) return r;
    int form;
    if (strcmp(sig, k_sig_sg) == 0)
        form = FORM_SG;
    else if (strcmp(sig, k_sig_old) == 0)
        form = FORM_OLD;
    else
        return PSET_READ_NOT_PRESET;
    // Set only after the signature matched, so a file of another kind leaves the summary's name
    // alone.
    if (name_to) name40_set(name_to->name, name);
    // The keystream must start right before the body; the signature line is not enciphered.
    start_key(rc4);
    read_body_head(f, form, rc4, head);
    return PSET_READ_OK;
}

// Every value back to its default, so that nothing of an earlier content survives a file that
// sets only some of them.
void clear_values(SETTINGS* values)
{
    u16 id;
    for (values->get_first_id(&id); id != PARAM_ID_END; values->get_next_id(&id))
    {
        switch (values->get_type(id))
        {
        case MAP_TYPE_FLOAT: values->set_float(id, values->get_float_default(id), CHANGE_SRC_LOAD); break;
        case MAP_TYPE_INT: values->set_int(id, values->get_int_default(id), CHANGE_SRC_LOAD); break;
        case MAP_TYPE_BOOL: values->set_bool(id, values->get_bool_default(id), CHANGE_SRC_LOAD); break;
        default: break;
        }
    }
}

void store_checksums(tsPresetSummary* summary, SETTINGS* values)
{
    // Computed from what the store holds after loading, not from the file, so items the store does
    // not know have no part in them.
    values->checksum(&summary->crc, &summary->num_params);
    values->checksum_io(&summary->io_crc, &summary->num_io_params);
    values->checksum_secret(&summary->secret_crc, &summary->num_secret_params);
}

const char* skip_space(const char* s)
{
    while (*s == ' ' || *s == '\t')
        s++;
    return s;
}

// The leading decimal integer of a text, as atoi reads it but saturating instead of overflowing.
long long text_to_int(const char* s)
{
    s = skip_space(s);
    if (*s == '+') s++;
    long long v = 0;
    const char* end = s + strlen(s);
    // from_chars accepts neither leading blanks nor a plus sign, hence the two steps before it. It
    // stops at the first other character, so 12abc gives 12, and a text without digits leaves v at
    // 0.
    auto r = std::from_chars(s, end, v);
    // On overflow from_chars leaves v unchanged, so the limit is chosen here by the sign.
    if (r.ec == std::errc::result_out_of_range) v = *s == '-' ? LLONG_MIN : LLONG_MAX;
    return v;
}

// The leading decimal number of a text, always in the C locale's notation.
double text_to_double(const char* s)
{
    s = skip_space(s);
    // The plus is kept when a minus follows, so that +-5 fails to parse and gives 0 instead of -5.
    if (*s == '+' && s[1] != '-') s++;
    double v = 0;
    // The decimal point is a dot under any system locale: 1.5 is read in full, while 1,5 stops at
    // the comma and gives 1. A number out of range leaves 0.
    std::from_chars(s, s + strlen(s), v, std::chars_format::general);
    return v;
}

int open_text(QFile& f, tsPresetSummary* summary)
{
    tcHeaderLine line;
    char *sig, *name;
    // Text mode turns CR LF into LF. The binary reader must open without it, as it would alter
    // bytes of the body.
    const int r = open_header(f, QIODevice::ReadOnly | QIODevice::Text, line, &sig, &name);
    if (r != PSET_READ_OK) return r;
    if (strcmp(sig, k_sig_text) != 0) return PSET_READ_NOT_PRESET;
    if (summary) name40_set(summary->name, name);
    return PSET_READ_OK;
}
} // namespace

void pset_body_key(u8 key[PSET_BODY_KEY_LEN])
{
    // The built-in key goes in first, so each early return below leaves a complete key.
    memcpy(key, PSET_BODY_KEY_DEFAULT, PSET_BODY_KEY_LEN);
    if (!g_app_ini) return;
    const QByteArray text = g_app_ini->get_qstring(PSET_INI_SECTION, PSET_INI_BODY_KEY, "").trimmed().toLatin1();
    if (text.isEmpty()) return;
    // Parsed into a separate buffer, so a bad digit halfway cannot leave a mixture of two keys.
    u8 k[PSET_BODY_KEY_LEN];
    bool ok = text.size() == 2 * PSET_BODY_KEY_LEN;
    for (int i = 0; ok && i < PSET_BODY_KEY_LEN; i++)
    {
        // Two digits make one byte: A5 gives 10 << 4 | 5, which is 0xA5. A wrong length skips the
        // loop altogether.
        const int hi = hex_digit(text[2 * i]), lo = hex_digit(text[2 * i + 1]);
        ok = hi >= 0 && lo >= 0;
        k[i] = u8(hi << 4 | lo);
    }
    if (ok)
        memcpy(key, k, PSET_BODY_KEY_LEN);
    else
        dbg_print("WARNING: [%s] %s is not 14 hex digits; the built-in preset key is used.\n", PSET_INI_SECTION,
                  PSET_INI_BODY_KEY);
}

void pset_split_header(char* line, char** signature, char** name, char** rest)
{
    // Cuts at the first CR or LF; on a line without either, strcspn gives the length and the write
    // changes nothing.
    line[strcspn(line, "\r\n")] = 0;
    // Parts that are missing point at the terminating NUL, so callers get empty strings and never
    // null.
    char* end = line + strlen(line);
    *signature = line;
    *name = end;
    *rest = end;
    // The colons are overwritten in place: 12:3.5:Gain becomes 12, 3.5 and Gain. Further colons
    // stay in the last part.
    char* c = strchr(line, ':');
    if (!c) return;
    *c = 0;
    *name = c + 1;
    c = strchr(c + 1, ':');
    if (!c) return;
    *c = 0;
    *rest = c + 1;
}

int pset_file_read_bin_header(tsPresetSummary* summary, const QString& path)
{
    QFile f(path);
    tsRc4State rc4;
    tsBodyHead head;
    const int r = open_bin(f, summary, &rc4, &head);
    if (r != PSET_READ_OK) return r;
    // Copied only after success. The checksums, counts and used are left for the caller or the
    // values reader.
    summary->extra_word1 = head.word1;
    summary->extra_word2 = head.word2;
    memcpy(summary->extra_text1, head.text1, PSET_NAME_LEN);
    memcpy(summary->extra_text2, head.text2, PSET_NAME_LEN);
    summary->sg_flag = head.sg_flag;
    return PSET_READ_OK;
}

int pset_file_read_bin_values(tsPresetSummary* summary, SETTINGS* values, const QString& path)
{
    QFile f(path);
    tsRc4State rc4;
    tsBodyHead head;
    // No summary is passed, so the name set by the header reader stays.
    const int r = open_bin(f, nullptr, &rc4, &head);
    if (r != PSET_READ_OK) return r;
    summary->sg_flag = head.sg_flag;

    // Done only once the header was accepted, so a file that is refused leaves the values as they
    // were.
    clear_values(values);
    u8 item[ITEM_LEN];
    // An incomplete item at the end of the file ends the loop and is dropped.
    while (f.read(reinterpret_cast<char*>(item), ITEM_LEN) == ITEM_LEN)
    {
        // Deciphered before any test: each item uses up six bytes of keystream, and skipping one
        // would garble those after it.
        rc4_crypt(&rc4, item, ITEM_LEN);
        const u16 id = u16(item[0] | item[1] << 8);
        const u32 v = get_le32(item + 2);
        if (id == 0) continue;
        // The file carries no types. The store's type for the id decides how the four bytes are
        // read, and an id without one of the three types is ignored.
        switch (values->get_type(id))
        {
        case MAP_TYPE_FLOAT:
        {
            f32 fv;
            // The value is the float's bit pattern, so it is copied and not converted.
            memcpy(&fv, &v, sizeof fv);
            values->set_float(id, fv, CHANGE_SRC_LOAD);
            break;
        }
        case MAP_TYPE_INT: values->set_int(id, v, CHANGE_SRC_LOAD); break;
        case MAP_TYPE_BOOL: values->set_bool(id, v != 0, CHANGE_SRC_LOAD); break;
        default: break;
        }
    }
    store_checksums(summary, values);
    return PSET_READ_OK;
}

int pset_file_read_text_header(tsPresetSummary* summary, const QString& path)
{
    QFile f(path);
    return open_text(f, summary);
}

int pset_file_read_text_values(tsPresetSummary* summary, SETTINGS* values, const QString& path)
{
    QFile f(path);
    int r = open_text(f, nullptr);
    if (r != PSET_READ_OK) return r;
    clear_values(values);
    tcHeaderLine line;
    while (f.readLine(line, sizeof line) > 0)
    {
        char *id_text, *value, *rest;
        pset_split_header(line, &id_text, &value, &rest);
        // A line without a leading number gives id 0 and is skipped below, blank lines included.
        // Anything after a second colon is ignored.
        const u16 id = u16(text_to_int(id_text));
        if (id == 0) continue;
        switch (values->get_type(id))
        {
        case MAP_TYPE_FLOAT: values->set_float(id, f32(text_to_double(value)), CHANGE_SRC_LOAD); break;
        // A negative number keeps its two's complement bits: -1 is passed as 0xFFFFFFFF.
        case MAP_TYPE_INT: values->set_int(id, u32(text_to_int(value)), CHANGE_SRC_LOAD); break;
        case MAP_TYPE_BOOL: values->set_bool(id, text_to_int(value) != 0, CHANGE_SRC_LOAD); break;
        default: break;
        }
    }
    store_checksums(summary, values);
    return PSET_READ_OK;
}

int pset_file_read(tsPresetSummary* summary, SETTINGS* values, const QString& path)
{
    // Fields that the file's form does not carry stay zero; a text file thus ends up with
    // SG_FLAG_LEGACY.
    pset_summary_zero(summary);
    int r = pset_file_read_bin_header(summary, path);
    // Only a wrong signature leads to the second form; a file that cannot be opened is reported at
    // once.
    if (r == PSET_READ_NOT_PRESET) r = pset_file_read_text_header(summary, path);
    if (r != PSET_READ_OK) return r;
    // The file is opened a second time and read from its start, with a fresh keystream.
    r = pset_file_read_bin_values(summary, values, path);
    if (r == PSET_READ_NOT_PRESET) r = pset_file_read_text_values(summary, values, path);
    if (r != PSET_READ_OK) return r;
    // Set last, so a failed read leaves a summary that counts as empty.
    summary->used = 1;
    return PSET_READ_OK;
}

int pset_file_read_header(tsPresetSummary* summary, const QString& path)
{
    pset_summary_zero(summary);
    int r = pset_file_read_bin_header(summary, path);
    if (r == PSET_READ_NOT_PRESET) r = pset_file_read_text_header(summary, path);
    // used, the checksums and the counts stay zero here even on success, as they depend on the
    // values.
    return r;
}

int pset_file_write(const tsPresetSummary& summary, SETTINGS& values, const QString& path)
{
    // A control character in the name would break the signature line.
    QByteArray name = name40_to_string(summary.name).buf;
    for (char& c : name)
        if (u8(c) < 0x20 || u8(c) == 0x7F) c = '_';
    QByteArray out = QByteArray(k_sig_sg) + ':' + name + ": \n";
    // Marks where enciphering starts; the line before it stays plain so that readers can test the
    // signature without a key.
    const int body_start = out.size();

    put_le32(out, u32(QDateTime::currentSecsSinceEpoch()));
    put_le32(out, 0);
    put_le32(out, 0);
    for (char c : summary.extra_text1)
        out.append(char(~c));
    for (char c : summary.extra_text2)
        out.append(char(~c));
    put_le16(out, summary.sg_flag);
    {
        tcMutexLocker lock(values.get_lock()); // one consistent set while the link may write
        u16 id;
        for (values.get_first_id(&id); id != PARAM_ID_END; values.get_next_id(&id))
        {
            u32 v = 0;
            switch (values.get_type(id))
            {
            case MAP_TYPE_FLOAT:
            {
                const f32 fv = values.get_float(id);
                memcpy(&v, &fv, sizeof v);
                break;
            }
            case MAP_TYPE_INT: v = values.get_int(id); break;
            case MAP_TYPE_BOOL: v = values.get_bool(id) ? 1 : 0; break;
            // Moves on to the next id before anything is appended, so no incomplete item gets into
            // the body.
            default: continue;
            }
            put_le16(out, id);
            put_le32(out, v);
        }
    }
    tsRc4State rc4;
    start_key(&rc4);
    // One call over the whole body gives the same bytes as the readers' separate calls for header
    // and items, because the keystream simply runs on.
    rc4_crypt(&rc4, reinterpret_cast<u8*>(out.data()) + body_start, out.size() - body_start);
    return save_file_atomic(path, out) ? 0 : -1;
}

int pset_file_rename(const QString& path, const char* name)
{
    tsPresetSummary summary;
    SETTINGS* values = new SETTINGS();
    // Renames the preset inside the file, not the file itself. The content is read in full and
    // written back to the same path, so an old or text file becomes an SG file on the way.
    int r = pset_file_read(&summary, values, path);
    if (r == PSET_READ_OK)
    {
        name40_set(summary.name, name);
        r = pset_file_write(summary, *values, path);
    }
    delete values;
    return r;
}

QString pset_file_result_text(int code)
{
    switch (code)
    {
    case PSET_READ_OK: return "Success";
    case PSET_READ_NOT_PRESET: return "Invalid File Type";
    // Also the answer for a file that could not be opened.
    default: return "Unknown Error";
    }
}

void pset_file_error_box(QWidget* parent, const char* format, int code)
{
    QString text = QString::fromUtf8(format);
    // Replaces each %s as text, without printf rules, so other percent signs in the message stay
    // as they are.
    text.replace("%s", pset_file_result_text(code));
    dlg_message(parent, QMessageBox::Warning, "Error", text);
}

QString pset_file_name_for(const char* name)
{
    // Gives a bare file name without a folder; the extension is added after the name has been
    // adapted.
    return tcDeviceRec::safe_name(name).to_qstring() + ".kx48";
}
