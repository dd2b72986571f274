// Preset files: the written byte layout, the three readable forms, failures and the rename.
#include "preset_file_util.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_app_ini.h"
#include "link/tc_link_env.h"
#include "presets/pset_file.h"
#include "presets/pset_index.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace psettest;

namespace
{

// Picks its ids by walking the store, so the tests depend on what a parameter can hold and not on
// fixed numbers. Each field keeps the first id that fits, and 0 doubles as "none found yet".
struct Ids
{
    u16 f = 0, i = 0, b = 0;
    u16 nz = 0; // an int that can be 0 but is not by default
    Ids()
    {
        SETTINGS s;
        u16 id;
        for (s.get_first_id(&id); id != PARAM_ID_END; s.get_next_id(&id))
        {
            const u8 t = s.get_type(id);
            // More than 10 raw steps leave room for the raw value 7 that WrittenLayout stores; the
            // limit of 2 for the int likewise leaves room for the value 2 used by several tests.
            if (t == MAP_TYPE_FLOAT && !f && s.get_raw_max(id) > 10) f = id;
            if (t == MAP_TYPE_INT && !i && s.get_raw_max(id) > 2) i = id;
            if (t == MAP_TYPE_BOOL && !b) b = id;
            // The default must differ from 0 while 0 is still allowed, so that storing 0 is a
            // visible change. TextForm relies on this for its line without a value.
            if (t == MAP_TYPE_INT && !nz && s.get_int(id) != 0 && s.get_int_min(id) == 0) nz = id;
        }
    }
};

class PresetFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char* name) { return dir.filePath(name); }
    // Both globals can point at locals of a test body: the hook in JunkAndUnreadable captures its
    // vector, and g_app_ini is the address of a local tcAppIni. gtest runs this after a failed
    // ASSERT too, so no later test sees a dangling pointer.
    void TearDown() override
    {
        g_msg_box_hook = nullptr;
        g_app_ini = nullptr;
    }
};

tsPresetSummary summary_named(const char* name)
{
    tsPresetSummary s;
    // Zeroing comes first so that the fields a test does not set have a known value when they are
    // written or compared.
    pset_summary_zero(&s);
    name40_set(s.name, name);
    return s;
}

// Decodes the file by hand and not through pset_file_read, because a layout mistake shared by
// writer and reader would pass a round trip unnoticed.
TEST_F(PresetFile, WrittenLayout)
{
    const Ids ids;
    SETTINGS values;
    values.set_raw(ids.f, 7, CHANGE_SRC_EDIT);
    values.set_int(ids.i, 2, CHANGE_SRC_EDIT);
    values.set_bool(ids.b, !values.get_bool(ids.b), CHANGE_SRC_EDIT);
    tsPresetSummary s = summary_named("Rock 2");
    // Neither word reaches the file: the words at offsets 4 and 8 are expected to be 0 although
    // both are set here.
    s.extra_word1 = 0xDEADBEEF;
    s.extra_word2 = 77;
    name40_set(s.extra_text1, "first");
    name40_set(s.extra_text2, "second");
    s.sg_flag = 0x1234;

    // The body starts with the time of writing in seconds. The clock can tick during the call, so
    // the stamp is checked against a range and not against one value.
    const u32 before = u32(QDateTime::currentSecsSinceEpoch());
    ASSERT_EQ(0, pset_file_write(s, values, path("a.kx48")));
    const u32 after = u32(QDateTime::currentSecsSinceEpoch());
    const QByteArray file = read_all(path("a.kx48"));
    const QByteArray line = "KESTRELTON KX48 SG PRESET:Rock 2: \n";
    ASSERT_TRUE(file.startsWith(line));
    // Only the bytes after the header's line feed are ciphered; the line itself stays readable,
    // which lets the name be found without the key.
    const QByteArray body = rc4(file.mid(line.size()));

    EXPECT_GE(le32(body, 0), before);
    EXPECT_LE(le32(body, 0), after);
    EXPECT_EQ(0u, le32(body, 4));
    EXPECT_EQ(0u, le32(body, 8));
    // The head is packed without gaps: three 4-byte words end at 12, two 40-byte texts end at 52
    // and 92, and the 2-byte flag ends at 94, where the items begin.
    EXPECT_EQ(complemented("first"), body.mid(12, 40));
    EXPECT_EQ(complemented("second"), body.mid(52, 40));
    EXPECT_EQ(0x1234, le16(body, 92));

    // An item is a 2-byte id and a 4-byte value. Their number must equal the store's own count, so
    // parameters still at their default are written as well.
    ASSERT_EQ(0, (body.size() - 94) % 6);
    ASSERT_EQ(values.get_count(), (body.size() - 94) / 6);
    u16 id;
    values.get_first_id(&id);
    for (int off = 94; off < body.size(); off += 6, values.get_next_id(&id))
    {
        ASSERT_EQ(id, le16(body, off)) << "items in ascending id order";
        const u32 v = le32(body, off + 2);
        switch (values.get_type(id))
        {
        // A float is stored as the bit pattern of its real value, not as its raw step.
        case MAP_TYPE_FLOAT: EXPECT_EQ(float_bits(values.get_float(id)), v) << id; break;
        case MAP_TYPE_INT: EXPECT_EQ(values.get_int(id), v) << id; break;
        default: EXPECT_EQ(values.get_bool(id) ? 1u : 0u, v) << id; break;
        }
    }
}

TEST_F(PresetFile, RoundTripOfEveryValue)
{
    SETTINGS values;
    // Every value is moved off its default, so an item lost on the way would come back as the
    // default and show up as a difference.
    set_all_off_default(values);
    tsPresetSummary s = summary_named("Talk");
    s.extra_word1 = 5;
    // This text fills the whole 40-byte field, so the comparison below goes over 40 bytes and does
    // not count on a terminator.
    name40_set(s.extra_text1, std::string(40, 'x').c_str());
    name40_set(s.extra_text2, "B");
    s.sg_flag = SG_FLAG_PRO_TWEAKED;
    ASSERT_EQ(0, pset_file_write(s, values, path("t.kx48")));

    tsPresetSummary r;
    SETTINGS back;
    ASSERT_EQ(0, pset_file_read(&r, &back, path("t.kx48")));
    // first_difference gives the first id whose values differ, and PARAM_ID_END when the two
    // stores agree.
    EXPECT_EQ(PARAM_ID_END, first_difference(values, back));
    EXPECT_STREQ("Talk", name40_to_string(r.name).buf);
    EXPECT_EQ(0, memcmp(s.extra_text1, r.extra_text1, 40));
    EXPECT_EQ(0, memcmp(s.extra_text2, r.extra_text2, 40));
    EXPECT_EQ(0u, r.extra_word1);
    EXPECT_EQ(SG_FLAG_PRO_TWEAKED, r.sg_flag);
    EXPECT_EQ(1, r.used);

    tsPresetSummary h;
    ASSERT_EQ(0, pset_file_read_header(&h, path("t.kx48")));
    EXPECT_STREQ("Talk", name40_to_string(h.name).buf);
    EXPECT_EQ(SG_FLAG_PRO_TWEAKED, h.sg_flag);
    // Only the full read marks the summary as used; the header read fills in name and flag but
    // leaves the mark at 0.
    EXPECT_EQ(0, h.used);
}

// The header ends at a line break and is split at colons. Control characters are therefore
// replaced one for one on writing, so "\r\n" gives two underscores, while a colon is kept and cuts
// the name on reading: "News: late" returns as "News".
TEST_F(PresetFile, NameNeverBreaksTheHeaderLine)
{
    SETTINGS values;
    const struct
    {
        const char* name;
        const char* read_back;
    } cases[] = {
        {"cut\nhere", "cut_here"},
        {"cr\r\nlf", "cr__lf"},
        {"tab\tdel\x7f", "tab_del_"},
        {"News: late", "News"},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(0, pset_file_write(summary_named(c.name), values, path("n.kx48")));
        const QByteArray file = read_all(path("n.kx48"));
        const int lf = file.indexOf('\n');
        EXPECT_EQ(-1, file.left(lf).indexOf('\r')) << c.name;
        tsPresetSummary r;
        SETTINGS back;
        ASSERT_EQ(0, pset_file_read(&r, &back, path("n.kx48"))) << c.name;
        EXPECT_STREQ(c.read_back, name40_to_string(r.name).buf);
        // Equal values also show that the body was found at the right offset; a stray line break
        // in the name would have shifted its start.
        EXPECT_EQ(PARAM_ID_END, first_difference(values, back)) << c.name;
    }
}

TEST_F(PresetFile, OlderBinaryForm)
{
    const Ids ids;
    QByteArray body = body_head(1, "one", "two", -1);
    add_item(body, ids.i, 2);
    add_item(body, 0, 1);      // id 0 is skipped
    add_item(body, 0x7FFF, 9); // an id the store does not know
    add_item(body, ids.b, 1);
    body.append("\x01\x02\x03", 3); // a partial last item
    ASSERT_TRUE(write_all(path("old.kx48"), "KESTRELTON KX48 PRESET:Old one: \r\n" + rc4(body)));

    tsPresetSummary r;
    SETTINGS back;
    set_all_off_default(back); // an earlier content: cleared by the read
    ASSERT_EQ(0, pset_file_read(&r, &back, path("old.kx48")));
    SETTINGS expect;
    // The expected store starts from defaults and takes just the two known items. Anything left
    // over from the earlier content, or taken from the skipped items, would make it differ.
    expect.set_int(ids.i, 2, CHANGE_SRC_LOAD);
    expect.set_bool(ids.b, true, CHANGE_SRC_LOAD);
    EXPECT_EQ(PARAM_ID_END, first_difference(expect, back));
    EXPECT_STREQ("Old one", name40_to_string(r.name).buf);
    EXPECT_EQ(SG_FLAG_LEGACY, r.sg_flag);
    EXPECT_EQ(0x11111111u, r.extra_word1);
    EXPECT_STREQ("two", name40_to_string(r.extra_text2).buf);
    // The summary must carry the checksums of what was loaded, so all three pairs are computed
    // again from the store that was read.
    u32 crc;
    u16 n;
    back.checksum(&crc, &n);
    EXPECT_EQ(crc, r.crc);
    EXPECT_EQ(n, r.num_params);
    back.checksum_io(&crc, &n);
    EXPECT_EQ(crc, r.io_crc);
    EXPECT_EQ(n, r.num_io_params);
    back.checksum_secret(&crc, &n);
    EXPECT_EQ(crc, r.secret_crc);
    EXPECT_EQ(n, r.num_secret_params);
}

TEST_F(PresetFile, TextForm)
{
    const Ids ids;
    SETTINGS probe;
    // A float value whose fraction moves it to another step than its whole part.
    f32 v = 0;
    // Looks for a value that lands on another step once its fraction is dropped. With steps of
    // 0.5, for example, 1.5 and its floor 1 are different steps, so a reader that stopped at the
    // decimal point would be caught.
    for (u32 raw = 1; raw < probe.get_raw_max(ids.f); raw++)
    {
        const f32 x = probe.raw_to_float(ids.f, raw);
        if (x != std::floor(x) && probe.float_to_raw(ids.f, x) != probe.float_to_raw(ids.f, std::floor(x)))
        {
            v = x;
            break;
        }
    }
    ASSERT_NE(0, v) << "no float parameter with fractional steps";
    // The lines cover a value followed by a comment, an id without a value, id 0, a space before
    // the value and plain junk. Only the last one and id 0 must leave no trace.
    const QByteArray text = "KX48 PRESET FILE:Texty:anything\r\n" + QByteArray::number(ids.f) + ":" +
                            QByteArray::number(double(v), 'f', 6) + ":comment\n" + QByteArray::number(ids.nz) + "\n" +
                            "0:5\n" + QByteArray::number(ids.b) + ": 1\n" + "junk line\n";
    ASSERT_TRUE(write_all(path("t.kx48"), text));

    tsPresetSummary r;
    SETTINGS back;
    set_all_off_default(back); // cleared by the read; the line without a value sets its id to 0
    ASSERT_EQ(0, pset_file_read(&r, &back, path("t.kx48")));
    SETTINGS expect;
    expect.set_float(ids.f, v, CHANGE_SRC_LOAD);
    // Guards the test itself: if the default were already 0, the line without a value would prove
    // nothing.
    ASSERT_NE(0u, expect.get_int(ids.nz));
    expect.set_int(ids.nz, 0, CHANGE_SRC_LOAD);
    expect.set_bool(ids.b, true, CHANGE_SRC_LOAD);
    EXPECT_EQ(PARAM_ID_END, first_difference(expect, back));
    // The probe still holds defaults, so this rules out that the float matched merely because its
    // line was ignored.
    EXPECT_NE(probe.get_raw(ids.f), back.get_raw(ids.f));
    EXPECT_STREQ("Texty", name40_to_string(r.name).buf);
    EXPECT_EQ(SG_FLAG_LEGACY, r.sg_flag);
    EXPECT_EQ(0, r.extra_text1[0]);
    EXPECT_EQ(1, r.used);
    u32 crc;
    u16 n;
    back.checksum(&crc, &n);
    EXPECT_EQ(crc, r.crc);
}

TEST_F(PresetFile, JunkAndUnreadable)
{
    // One letter too many in the signature is enough to refuse the file, so the whole signature
    // has to match and not just its beginning.
    ASSERT_TRUE(write_all(path("junk.kx48"), "KESTRELTON KX48 SG PRESETS:x: \n\x01\x02"));
    ASSERT_TRUE(write_all(path("empty.kx48"), ""));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.kx48"));
    // Code 1 means that the content was read but not recognised, and -1 that nothing could be
    // read, as with a missing file or a folder.
    const struct
    {
        const char* file;
        int code;
        const char* text;
    } cases[] = {
        {"junk.kx48", 1, "Error taking preset:\nInvalid File Type"},
        {"empty.kx48", 1, "Error taking preset:\nInvalid File Type"},
        {"missing.kx48", -1, "Error taking preset:\nUnknown Error"},
        {"folder.kx48", -1, "Error taking preset:\nUnknown Error"},
    };
    std::vector<tsMsgBoxCall> boxes;
    g_msg_box_hook = [&](const tsMsgBoxCall& c) {
        boxes.push_back(c);
        return QMessageBox::Ok;
    };
    for (const auto& c : cases)
    {
        tsPresetSummary r;
        SETTINGS back, before;
        // Off-default values make it visible if a failed read clears the store before it gives up.
        set_all_off_default(back);
        before = back;
        EXPECT_EQ(c.code, pset_file_read(&r, &back, path(c.file))) << c.file;
        EXPECT_EQ(0, r.used) << c.file;
        EXPECT_EQ(PARAM_ID_END, first_difference(before, back)) << "a failed read leaves the values";
        EXPECT_EQ(c.code, pset_file_read_header(&r, path(c.file))) << c.file;
        boxes.clear();
        pset_file_error_box(nullptr, "Error taking preset:\n%s", c.code);
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("Error", boxes[0].title);
        EXPECT_EQ(c.text, boxes[0].text);
        EXPECT_EQ(QMessageBox::Warning, boxes[0].icon);
    }
}

TEST_F(PresetFile, BodyEndingInsideItsHeader)
{
    QByteArray body = body_head(1, "one", "two", 3);
    // The cut at 60 leaves the first text whole, since it ends at 52, and 8 bytes of the second. A
    // partial field is dropped, not half filled, the flag at 92 reads as 0, and the read still
    // succeeds.
    ASSERT_TRUE(write_all(path("cut.kx48"), "KESTRELTON KX48 SG PRESET:Cut: \n" + rc4(body.left(60))));
    tsPresetSummary r;
    SETTINGS back;
    ASSERT_EQ(0, pset_file_read(&r, &back, path("cut.kx48")));
    EXPECT_STREQ("one", name40_to_string(r.extra_text1).buf);
    EXPECT_EQ(0, memcmp(QByteArray(40, 0).constData(), r.extra_text2, 40)) << "a cut field stays zero";
    EXPECT_EQ(0, r.sg_flag);
    EXPECT_EQ(PARAM_ID_END, first_difference(SETTINGS(), back));
}

TEST_F(PresetFile, FailedWriteAnswersFailure)
{
    SETTINGS values;
    EXPECT_EQ(-1, pset_file_write(summary_named("x"), values, path("no/such/folder/x.kx48")));
}

TEST_F(PresetFile, KeyComesFromTheProgramSetting)
{
    tcAppIni ini(dir.filePath("app.xml").toUtf8().constData(), INI_MODE_XML);
    g_app_ini = &ini;
    const u8 other[PSET_BODY_KEY_LEN] = {1, 2, 3, 4, 5, 6, 0xAB};
    const struct
    {
        const char* setting;
        const u8* key;
    } cases[] = {
        {"", PSET_BODY_KEY_DEFAULT},
        {"01020304 0506ab", PSET_BODY_KEY_DEFAULT},
        {"010203040506ab", other},
        {"010203040506AB", other},
        {"010203040506a", PSET_BODY_KEY_DEFAULT},
    };
    SETTINGS values;
    for (const auto& c : cases)
    {
        // The setting changes between rows while the program setting object stays the same, so the
        // key has to be looked up again for every write.
        ini.set_string("PRESETS", "body_key", c.setting);
        ASSERT_EQ(0, pset_file_write(summary_named("K"), values, path("k.kx48")));
        const QByteArray file = read_all(path("k.kx48"));
        const QByteArray body = rc4(file.mid(file.indexOf('\n') + 1), c.key);
        // A round trip alone would pass with any key, as both sides take it from the same setting.
        // Deciphering a known field with the expected key shows which one was really used.
        EXPECT_EQ(complemented(""), body.mid(12, 40)) << c.setting;
        tsPresetSummary r;
        SETTINGS back;
        EXPECT_EQ(0, pset_file_read(&r, &back, path("k.kx48")));
        EXPECT_EQ(PARAM_ID_END, first_difference(values, back)) << c.setting;
    }
}

TEST_F(PresetFile, RenameRewritesTheSgFormAndTheIndexEntry)
{
    const Ids ids;
    const QDir folder(dir.path());
    ASSERT_TRUE(write_all(path("Old.kx48"), "KX48 PRESET FILE:Old\n" + QByteArray::number(ids.i) + ":2\n"));
    ASSERT_TRUE(pset_index_write(folder, {"A.kx48", "Old.kx48", "B.kx48"}));

    // The file is moved on disk first. pset_file_rename then works on the new path and changes
    // only the content, and the index is told separately, so a caller needs all three steps.
    ASSERT_TRUE(QFile::rename(path("Old.kx48"), path("New name.kx48")));
    EXPECT_EQ(0, pset_file_rename(path("New name.kx48"), "New name"));
    pset_index_rename(folder, "Old.kx48", "New name.kx48");

    // The source was in the text form; renaming reads it and writes it back in the SG form with
    // its values kept.
    EXPECT_TRUE(read_all(path("New name.kx48")).startsWith("KESTRELTON KX48 SG PRESET:New name: \n"));
    tsPresetSummary r;
    SETTINGS back;
    ASSERT_EQ(0, pset_file_read(&r, &back, path("New name.kx48")));
    EXPECT_EQ(2u, back.get_int(ids.i));
    EXPECT_EQ((QStringList{"A.kx48", "New name.kx48", "B.kx48"}), pset_index_read(folder));

    ASSERT_TRUE(write_all(path("junk.kx48"), "not a preset\n"));
    // An unrecognised file answers 1 and must stay byte for byte as it was.
    EXPECT_EQ(1, pset_file_rename(path("junk.kx48"), "x"));
    EXPECT_EQ("not a preset\n", read_all(path("junk.kx48")));
}

// The line ends at the first CR or LF, and only the first two colons split it, so "A:B:C:D\rE"
// leaves "C:D" as the rest. Missing parts come back as empty strings and not as null.
TEST(PresetHeader, Split)
{
    const struct
    {
        const char* line;
        const char *sig, *name, *rest;
    } cases[] = {
        {"SIG:Name: \n", "SIG", "Name", " "},
        {"SIG:Name: \r\n", "SIG", "Name", " "},
        {"SIG:Name", "SIG", "Name", ""},
        {"SIG", "SIG", "", ""},
        {"", "", "", ""},
        {"A:B:C:D\rE", "A", "B", "C:D"},
        {"\nSIG:x", "", "", ""},
    };
    for (const auto& c : cases)
    {
        // The split takes a writable buffer, so each literal is copied first, and the copy has to
        // live until the three results are compared.
        std::string buf = c.line;
        char *sig, *name, *rest;
        pset_split_header(&buf[0], &sig, &name, &rest);
        EXPECT_STREQ(c.sig, sig) << c.line;
        EXPECT_STREQ(c.name, name) << c.line;
        EXPECT_STREQ(c.rest, rest) << c.line;
    }
}

// Slashes, backslashes, control characters and leading dots each become one underscore, so a name
// cannot point into another folder or make a hidden file: ".." gives "__.kx48".
TEST(PresetFileName, SafeRule)
{
    const struct
    {
        const char* name;
        const char* file;
    } cases[] = {
        {"Rock 2", "Rock 2.kx48"},
        {"AM/FM\\x", "AM_FM_x.kx48"},
        {"..", "__.kx48"},
        {".hidden", "_hidden.kx48"},
        {"a\nb", "a_b.kx48"},
        {"", "_.kx48"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.file, pset_file_name_for(c.name)) << c.name;
}

} // namespace
