// Factory preset packages: records built from processor slots, read back, and the install's
// stores and lock messages (the lock messages as the simulated processor receives them, one
// 127.0.48.x address per test).
#include "preset_box_fixture.h"
#include "pkg_bytes.h"
#include "preset_file_util.h"
#include "sim_link.h"

#include "link/tc_link_shell.h"
#include "params/tc_preset_grabber.h"
#include "presets/tc_factory_preset_pkg.h"

#include <QBuffer>
#include <QtEndian>

using namespace psettest;

namespace
{

// A processor whose slots hold values off their defaults, one that never answers.
class FakeGrabber : public tcPresetGrabber
{
public:
    // No slot is numbered -1, so each fetch succeeds until a test names the slot that has to fail.
    int fail_slot = -1;
    std::vector<int> asked;
    // The request is noted before the failure check, so a refused slot shows up in asked too. A
    // successful fetch hands back values off their defaults, which lets a test tell a fetched slot
    // from one filled with defaults.
    int grab_preset(QWidget*, u8 s, SETTINGS* out) override
    {
        asked.push_back(s);
        if (s == fail_slot) return -1;
        if (out) set_all_off_default(*out);
        return 0;
    }
};

// One store as the pusher saw it. Instead of the settings themselves it keeps the outcome of
// comparing them with the defaults: difference is PARAM_ID_END when nothing differs.
struct tsPushed
{
    int slot;
    std::string name;
    u16 sg_flag;
    u16 difference; // first id off the defaults
    u32 crc;
};

class FakePusher : public tcPresetPusher
{
public:
    int fail_slot = -1;
    std::vector<tsPushed> pushed;
    // A store that is made to fail is recorded before -1 goes back, so pushed lists the attempts
    // in order and not just the successes.
    int push_preset(QWidget*, u8 s, SETTINGS& values, const tsPresetSummary& summary) override
    {
        pushed.push_back({s, name40_to_string(summary.name).buf, summary.sg_flag,
                          first_difference(values, SETTINGS()), summary.crc});
        return s == fail_slot ? -1 : 0;
    }
};

class CountShell : public tcLinkShell
{
public:
    int summary_changed = 0;
    void emit_connect_accepted() override {}
    void emit_connect_rejected() override {}
    void emit_install_factory_presets() override {}
    void emit_summary_changed() override { summary_changed++; }
    void emit_reboot_enable(bool) override {}
    void set_dev_version(const u8*) override {}
    void set_dev_macaddr(const u8*) override {}
    void set_live_summary(int, const tsPresetSummary*) override {}
    void download_status(u16, u16, u16, const char*) override {}
};

// Makes the 20-byte package head: five little-endian 32-bit words with the magic at offset 0 and
// the record count at offset 12. The count is free to disagree with the records that a test
// appends.
QByteArray fpp_head(quint32 count)
{
    return u32le(FPP_MAGIC) + u32le(0) + u32le(0) + u32le(count) + u32le(0);
}
// Makes one record: a plain 12-byte head (tag, name length, body length, slot, zero), then name
// and body passed through flip() as a single run. The lengths are those of the name and body, and
// parse() relies on flip() keeping the size.
QByteArray record(quint16 slot, const QByteArray& name, const QByteArray& body)
{
    return u16le(FPP_RECORD_TAG) + u16le(quint16(name.size())) + u32le(quint32(body.size())) + u16le(slot) +
           u16le(0) + flip(name + body);
}

struct tsRec
{
    int slot;
    QByteArray name, body;
};

// Parses a package independently of the reader.
QList<tsRec> parse(const QByteArray& pkg, quint32* count)
{
    QList<tsRec> out;
    EXPECT_GE(pkg.size(), 20);
    EXPECT_EQ(le32(pkg, 0), FPP_MAGIC);
    *count = le32(pkg, 12);
    // Records start right after the package head and follow one another without padding. Each step
    // is 12 bytes plus both lengths, so a 4-byte name with a 100-byte body moves off by 116.
    int off = 20;
    while (off + 12 <= pkg.size())
    {
        EXPECT_EQ(qFromLittleEndian<quint16>(pkg.constData() + off), FPP_RECORD_TAG);
        const int n = qFromLittleEndian<quint16>(pkg.constData() + off + 2);
        const int m = int(le32(pkg, off + 4));
        const int slot = qFromLittleEndian<quint16>(pkg.constData() + off + 8);
        // The same flip() that record() applies undoes itself here. It has to cover name and body
        // together, before they are split at n.
        const QByteArray data = flip(pkg.mid(off + 12, n + m));
        out.append({slot, data.left(n), data.mid(n)});
        off += 12 + n + m;
    }
    // Catches stray bytes after the last record as well as a length that runs past the end, since
    // mid() quietly returns less than asked while off still moves by the full amount.
    EXPECT_EQ(off, pkg.size());
    return out;
}

class FactoryPkg : public PresetEnvBoxes
{
protected:
    FakeGrabber grabber;
    FakePusher pusher;
    CountShell shell;
    std::vector<std::pair<int, int>> progress_seen;
    tcFppProgress progress = [this](int i, int n, const QString&) { progress_seen.emplace_back(i, n); };
    void SetUp() override
    {
        PresetEnvBoxes::SetUp();
        g_preset_grabber = &grabber;
        g_preset_pusher = &pusher;
        g_link_shell = &shell;
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, so they are cleared before the fakes go
        // away with it.
        g_preset_grabber = nullptr;
        g_preset_pusher = nullptr;
        g_link_shell = nullptr;
        PresetEnvBoxes::TearDown();
    }
    QString put(const QString& rel, const QByteArray& bytes)
    {
        const QString p = data.filePath(rel);
        EXPECT_TRUE(write_all(p, bytes));
        return p;
    }
    // A body of the given signature line as the preset file writer makes it.
    QByteArray body(const char* name, u16 sg_flag, bool off_default)
    {
        SETTINGS s;
        if (off_default) set_all_off_default(s);
        tsPresetSummary sum;
        pset_summary_zero(&sum);
        name40_set(sum.name, name);
        sum.sg_flag = sg_flag;
        // The same file is overwritten by each call. That does no harm because the bytes are
        // returned, so a test can hold several bodies at once.
        const QString p = data.filePath("body.kx48");
        EXPECT_EQ(0, pset_file_write(sum, s, p));
        return read_all(p);
    }
};

TEST_F(FactoryPkg, BuildWritesTheSlotsInListOrderAndReadsBack)
{
    set_slot(3, "Loud", 0);
    set_slot(5, "Talk", 0);
    // A flag of its own in the slot shows that the package gets SG_FLAG_FACTORY from build() and
    // not by copying the slot.
    table.entries[3].sg_flag = 0x1234;
    const QString pkg = data.filePath("f.fpp");
    // The list is deliberately not ascending, so sorted output would fail. Slot 11 is left unused
    // and must still get a record, filled with defaults.
    ASSERT_EQ(0, tcFactoryPresetPkg().build(pkg, {3, 11, 5}, progress));
    EXPECT_EQ(grabber.asked, std::vector<int>({3, 5})) << "unused slots are not fetched";
    EXPECT_EQ(progress_seen, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));

    quint32 count = 0;
    const QByteArray bytes = read_all(pkg);
    // The signature line starts the body of each record, but flip() must leave it unreadable in
    // the package.
    EXPECT_FALSE(bytes.contains("KESTRELTON"));
    const QList<tsRec> recs = parse(bytes, &count);
    EXPECT_EQ(count, 3u);
    ASSERT_EQ(recs.size(), 3);
    // The name made up for an unused slot counts from one in three digits: slot 11 becomes 012.
    const char* names[] = {"Loud", "Factory Reserved 012", "Talk"};
    const int want_slots[] = {3, 11, 5};
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(recs[i].slot, want_slots[i]);
        EXPECT_EQ(recs[i].name, names[i]);
        EXPECT_TRUE(recs[i].body.startsWith(QByteArray("KESTRELTON KX48 SG PRESET:") + names[i] + ": \n"));
    }
    EXPECT_EQ(tcFactoryPresetPkg().list_slots(QFileInfo(pkg)), QList<int>({3, 11, 5}));

    QFile f(pkg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // read_record() expects the device to stand at a record head, so the package head is skipped
    // by hand. Each call leaves the position at the next record.
    f.seek(20);
    for (int i = 0; i < 3; i++)
    {
        tsFactoryPresetRecord r;
        ASSERT_EQ(0, tcFactoryPresetPkg().read_record(&f, &r));
        EXPECT_EQ(r.slot, want_slots[i]);
        EXPECT_EQ(r.name, names[i]);
        EXPECT_EQ(r.summary.sg_flag, SG_FLAG_FACTORY) << "whatever the slot had";
        // Used slots carry the fetched values, the reserved one its defaults.
        EXPECT_EQ(first_difference(r.settings, SETTINGS()) == PARAM_ID_END, i == 1);
        SETTINGS check;
        u32 crc;
        u16 num;
        // The checksum is worked out afresh from the values read back, so the stored crc is held
        // against the settings that really arrived.
        r.settings.checksum(&crc, &num);
        EXPECT_EQ(r.summary.crc, crc);
    }
    EXPECT_TRUE(f.atEnd());
}

TEST_F(FactoryPkg, BuildStopsWhenAUsedSlotCannotBeFetched)
{
    set_slot(2, "Gone", 0);
    grabber.fail_slot = 2;
    // An existing file at the target shows whether build() touches it before all the slots have
    // been fetched.
    const QString pkg = put("old.fpp", "old");
    EXPECT_EQ(-1, tcFactoryPresetPkg().build(pkg, {1, 2}, progress));
    EXPECT_EQ(read_all(pkg), "old") << "nothing written as defaults under the real name";
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains("Gone"));
    // Slot 1 is unused and needs no fetch, so this failure can come only from the path, whose
    // directory does not exist.
    EXPECT_EQ(-1, tcFactoryPresetPkg().build(data.filePath("no/dir/x.fpp"), {1}, progress));
}

// Slots count from zero but are shown from one, sorted and without duplicates. Three or more in a
// row become a range while two stay separate: 0, 1, 2 gives 1-3, but 6, 7 gives 7,8. The result
// says whether more than one distinct slot was listed, so 9, 9, 9 returns false.
TEST_F(FactoryPkg, SlotsText)
{
    struct
    {
        QList<int> in;
        const char* text;
        bool many;
    } cases[] = {
        {{0, 1, 2, 4, 6, 7}, "1-3,5,7,8", true}, {{9}, "10", false}, {{}, "", false},
        {{9, 9, 9}, "10", false}, {{7, 6}, "7,8", true}, {{79, 0, 78, 77}, "1,78-80", true},
    };
    for (const auto& c : cases)
    {
        // Old text must be replaced, not added to, even when the list is empty.
        QString t = "stale";
        EXPECT_EQ(tcFactoryPresetPkg::slots_text(c.in, t), c.many) << c.text;
        EXPECT_EQ(t, c.text);
    }
}

// Listing goes by the record heads alone: the body "x" is no preset, yet its slot 9 is listed. One
// bad head empties the whole result, including the good slot 4 in front of it. The count in the
// package head does not limit or extend the list.
TEST_F(FactoryPkg, ListSlotsIsEmptyUnlessEveryHeadReads)
{
    const QByteArray r = record(4, "A", body("A", 0xFFFF, false));
    struct
    {
        const char* what;
        QByteArray bytes;
        // The trailing underscore keeps the name clear of the slots macro that Qt defines.
        QList<int> slots_;
    } cases[] = {
        {"two", fpp_head(2) + r + record(9, "B", "x"), {4, 9}},
        {"count only scales", fpp_head(7) + r, {4}},
        {"no records", fpp_head(0), {}},
        {"damaged last head", fpp_head(2) + r + r.left(11), {}},
        {"bad last tag", fpp_head(2) + r + flip(r), {}},
        {"bad magic", u32le(0xAABBCCDE) + fpp_head(1).mid(4) + r, {}},
        {"short", fpp_head(0).left(19), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tcFactoryPresetPkg().list_slots(QFileInfo(put("l.fpp", c.bytes))), c.slots_) << c.what;
}

TEST_F(FactoryPkg, ReadRecordTakesBothBinaryFormsAndRefusesTheRest)
{
    QByteArray old_form = body("X", 0, true);
    old_form.replace(0, int(strlen("KESTRELTON KX48 SG PRESET")), "KESTRELTON KX48 PRESET");
    // The older form has no SG flag: drop its two enciphered bytes after the head.
    const int line = old_form.indexOf('\n') + 1;
    {
        // The bytes must be deciphered before two are removed. Cutting them out of the enciphered
        // text would shift everything behind them against the key stream and garble it.
        QByteArray enc = rc4(old_form.mid(line));
        enc.remove(12 + 80, 2);
        old_form = old_form.left(line) + rc4(enc);
    }
    const QByteArray sg = body("Y", 0x0003, true);
    // Ten bytes more than the 40 that the summary's name field holds.
    const QByteArray long_name(50, 'n');
    struct
    {
        const char* what;
        QByteArray bytes;
        // Zero means the record was read and 1 that it was refused. Slot 80 is refused although
        // its body is good, because the slots end at 79.
        int result;
        u16 sg_flag;
        bool values;
    } cases[] = {
        {"sg form", record(7, "Name", sg), 0, 3, true},
        {"older form", record(7, "Name", old_form), 0, 0, true},
        {"long name", record(7, long_name, sg), 0, 3, true},
        {"text form", record(7, "Name", "KESTRELTON KX48 TEXT PRESET:a:\n1=2\n"), 1, 0, false},
        {"other signature", record(7, "Name", "HELLO:x:\n"), 1, 0, false},
        {"slot 80", record(80, "Name", sg), 1, 0, false},
        {"cut short", record(7, "Name", sg).left(60), 1, 0, false},
        {"head cut", record(7, "Name", sg).left(11), 1, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QBuffer b;
        // QBuffer ignores setData() while it is open, so the data goes in first.
        b.setData(c.bytes);
        b.open(QIODevice::ReadOnly);
        tsFactoryPresetRecord r;
        ASSERT_EQ(tcFactoryPresetPkg().read_record(&b, &r), c.result);
        if (c.result) continue;
        EXPECT_EQ(r.summary.sg_flag, c.sg_flag);
        EXPECT_EQ(first_difference(r.settings, SETTINGS()) != PARAM_ID_END, c.values);
        // A longer record name is cut to 40 bytes in the summary.
        EXPECT_EQ(QByteArray(r.summary.name, 40).left(c.bytes == cases[2].bytes ? 40 : 4),
                  c.bytes == cases[2].bytes ? long_name.left(40) : QByteArray("Name"));
        EXPECT_EQ(r.summary.extra_text1[0], 0);
    }
}

TEST_F(FactoryPkg, InstallNeedsTheProcessorOnLine)
{
    // The package is valid and merely empty, so the refusal can only be due to the missing
    // connection.
    const QString pkg = put("i.fpp", fpp_head(0));
    EXPECT_FALSE(tcFactoryPresetPkg().install(QFileInfo(pkg), false, progress));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Install Factory Preset");
    EXPECT_EQ(boxes[0].text, "Must be connected to install a factory preset package");
    EXPECT_TRUE(progress_seen.empty());
    EXPECT_EQ(shell.summary_changed, 0);
}

// The processor at its own loopback address with an interface connected to it.
class FactoryPkgOnline : public WithSimLink<FactoryPkg>
{
protected:
    // The lock messages since from, once want of them came (or the wait ran out): slot, state.
    std::vector<std::pair<int, int>> locks(size_t from, size_t want)
    {
        // Running out of time is not an error here: the messages that did arrive are returned, and
        // the caller's comparison then shows which are missing.
        sim->wait_for_frame_count(kxsim::kMsgPsetLock, want, 3000, from);
        std::vector<std::pair<int, int>> out;
        for (const auto& fr : sim->frames(kxsim::kMsgPsetLock, from))
            out.emplace_back(fr.u8(6), fr.u8(7));
        return out;
    }
};

TEST_F(FactoryPkgOnline, InstallStoresAndLocksEveryRecordInFileOrder)
{
    ASSERT_TRUE(connect_to("127.0.48.1"));
    const QString pkg = put("i.fpp", fpp_head(9) + record(3, "C", body("C", 0xFFFF, true)) +
                                         record(0, "A", body("A", 0xFFFF, false)) +
                                         record(5, "B", body("B", 0x0002, true)));
    // The failing slot belongs to the second of three records, so the third proves that the
    // install carries on.
    pusher.fail_slot = 0;
    // Taken after connecting, so frames from the connection itself are not counted as the
    // install's.
    const size_t from = sim->frame_count();
    // A store that is not confirmed is reported, but the others still go and the slot is locked.
    EXPECT_FALSE(tcFactoryPresetPkg().install(QFileInfo(pkg), true, progress));
    ASSERT_EQ(pusher.pushed.size(), 3u);
    const int order[] = {3, 0, 5};
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(pusher.pushed[i].slot, order[i]);
    EXPECT_EQ(pusher.pushed[1].name, "A");
    EXPECT_EQ(pusher.pushed[1].difference, PARAM_ID_END);
    EXPECT_NE(pusher.pushed[0].difference, PARAM_ID_END);
    EXPECT_EQ(pusher.pushed[2].sg_flag, 2);
    // The total is one more than the count in the head, 9 + 1 = 10, although the file holds only
    // three records.
    EXPECT_EQ(progress_seen, (std::vector<std::pair<int, int>>{{0, 10}, {1, 10}, {2, 10}, {3, 10}}));
    EXPECT_EQ(locks(from, 3), (std::vector<std::pair<int, int>>{{3, 2}, {0, 2}, {5, 2}}));
    // One notice covers the whole install, not one per record, and it goes out even though a store
    // failed.
    EXPECT_EQ(shell.summary_changed, 1);

    pusher.pushed.clear();
    pusher.fail_slot = -1;
    // An empty package counts as a success and still gives the summary notice.
    EXPECT_TRUE(tcFactoryPresetPkg().install(QFileInfo(put("e.fpp", fpp_head(0))), true, progress));
    EXPECT_EQ(shell.summary_changed, 2);
    EXPECT_TRUE(pusher.pushed.empty());
    // Checked last so that it covers both installs: the unconfirmed store shows up in the return
    // value but opens no box.
    EXPECT_TRUE(boxes.isEmpty());
}

// Where a case has two records, the good one comes first. If install() stored records while still
// checking, slot 1 would reach the pusher before the damage was found, so the whole file has to be
// checked beforehand.
TEST_F(FactoryPkgOnline, DamagedPackageSendsNothing)
{
    ASSERT_TRUE(connect_to("127.0.48.2"));
    const QByteArray good = record(1, "A", body("A", 0xFFFF, false));
    struct
    {
        const char* what;
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {"short", fpp_head(0).left(10), "File is too short to be a factory preset package file."},
        {"magic", u32le(1) + fpp_head(0).mid(4), "This is not an KX48 factory preset package. (bad signature)"},
        {"truncated last", fpp_head(2) + good + good.left(good.size() - 1),
         "The specified factory preset package file appears to be corrupt."},
        {"slot 80", fpp_head(2) + good + record(80, "B", body("B", 0xFFFF, false)),
         "The specified factory preset package file appears to be corrupt."},
        {"other signature", fpp_head(2) + good + record(2, "B", "NOT A PRESET:\n"),
         "The specified factory preset package file appears to be corrupt."},
    };
    const size_t from = sim->frame_count();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that last() cannot be a box left over from the case before.
        boxes.clear();
        EXPECT_FALSE(tcFactoryPresetPkg().install(QFileInfo(put("d.fpp", c.bytes)), true, progress));
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes.last().text, c.text);
        EXPECT_EQ(boxes.last().title, "Install Factory Preset");
    }
    EXPECT_FALSE(tcFactoryPresetPkg().install(QFileInfo(data.filePath("missing.fpp")), true, progress));
    EXPECT_EQ(boxes.last().text, "Unable to open the specified package file");
    // These checks stand after the loop and so cover all the damaged files and the missing one.
    // Unlike an install with a failed store, a refused package gives no summary notice.
    EXPECT_TRUE(pusher.pushed.empty());
    EXPECT_TRUE(sim->frames(kxsim::kMsgPsetLock, from).empty());
    EXPECT_EQ(shell.summary_changed, 0);
}

} // namespace
