/*
 * Turns chosen processor slots into one package file and puts such a file back into the processor.
 * On the way out, build() writes the head, then write_record() and write_body() make each record
 * from a grabbed preset by way of a preset file on disk. On the way in, install() has
 * read_record() undo those steps for the whole package, and only then pushes and locks slot by
 * slot. list_slots() and slots_text() prepare the question asked before installing.
 */
#include "presets/tc_factory_preset_pkg.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_shell.h"
#include "params/tc_preset_grabber.h"
#include "params/ts_preset_table.h"
#include "presets/pset_file.h"

#include <QBuffer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

namespace
{
const char* const INSTALL_TITLE = "Install Factory Preset";
const char* const SIG_SG = "KESTRELTON KX48 SG PRESET";
const char* const SIG_OLD = "KESTRELTON KX48 PRESET";

// Flips the bits in place. Applied twice it restores the bytes (0x41 becomes 0xBE, then 0x41
// again), so write_record() and read_record() share it.
void complement(QByteArray& b)
{
    for (char& c : b)
        c = static_cast<char>(~static_cast<unsigned char>(c));
}

void info(const QString& text)
{
    dlg_message(nullptr, QMessageBox::Information, INSTALL_TITLE, text);
}

// In chunks, so a length read from the file allocates no more than the file holds.
QByteArray read_exact(QIODevice* in, qint64 n)
{
    QByteArray b;
    while (b.size() < n)
    {
        const QByteArray part = in->read(qMin<qint64>(n - b.size(), 1024));
        // End of data or a read error ends the loop early, so callers must compare the size they
        // get with the size they asked for.
        if (part.isEmpty()) break;
        b += part;
    }
    return b;
}

// A preset file image goes through the preset file reader and writer by way of a scratch file.
class tcScratchFile
{
public:
    // QTemporaryDir deletes the folder and the file in it when the object goes out of scope, early
    // returns included.
    QTemporaryDir dir;
    QString path() const { return dir.filePath("record.kx48"); }
};
} // namespace

tsFactoryPresetRecord::tsFactoryPresetRecord()
{
    pset_summary_zero(&summary);
    summary.used = 1;
    summary.sg_flag = SG_FLAG_FACTORY;
}

int tcFactoryPresetPkg::build(const QString& path, const QList<int>& slot_list, const tcFppProgress& progress)
{
    // Until commit() the output goes to a temporary file, so each early return of -1 leaves an
    // existing package at this path as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return -1;
    char head[FPP_HEAD_SIZE] = {};
    qToLittleEndian<quint32>(FPP_MAGIC, head);
    qToLittleEndian<quint32>(static_cast<quint32>(slot_list.size()), head + 12);
    if (out.write(head, sizeof head) != sizeof head) return -1;
    for (int i = 0; i < slot_list.size(); i++)
    {
        const int slot = slot_list[i];
        if (slot < 0 || slot >= PSET_TABLE_SLOTS) return -1;
        tsPresetSummary e;
        QString name;
        // An unused slot still gets a record, under a placeholder name counted from one: slot 7
        // becomes "Factory Reserved 008".
        if (pset_table_get(g_preset_table, u16(slot), &e) == 0 && e.used)
            name = QString::fromUtf8(name40_to_string(e.name).buf);
        else
            name = QString("Factory Reserved %1").arg(slot + 1, 3, 10, QChar('0'));
        if (progress) progress(i, slot_list.size(), name);
        if (!write_record(u8(slot), name, &out))
        {
            dlg_message(nullptr, QMessageBox::Warning, "Create Factory Preset Package",
                        QString("Preset %1 (%2) could not be fetched from the processor.").arg(slot + 1).arg(name));
            return -1;
        }
    }
    return out.commit() ? 0 : -1;
}

bool tcFactoryPresetPkg::write_record(u8 slot, const QString& name, QIODevice* file)
{
    QByteArray buf = name.toUtf8();
    const int n = buf.size();
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    // The length field has 16 bits, and an overlong name fails before anything is fetched. The
    // body is buffered because its length goes into the head ahead of it.
    if (n > 0xFFFF || !write_body(slot, name, &body)) return false;
    buf += body.data();
    char head[FPP_RECORD_HEAD_SIZE] = {};
    qToLittleEndian<quint16>(FPP_RECORD_TAG, head);
    qToLittleEndian<quint16>(quint16(n), head + 2);
    qToLittleEndian<quint32>(quint32(buf.size() - n), head + 4);
    qToLittleEndian<quint16>(slot, head + 8);
    // Only name and body are complemented. The head stays plain, which lets list_slots() hop from
    // record to record.
    complement(buf);
    return file->write(head, sizeof head) == sizeof head && file->write(buf) == buf.size();
}

bool tcFactoryPresetPkg::write_body(u8 slot, const QString& fallback_name, QIODevice* out)
{
    tsPresetSummary summary;
    pset_summary_zero(&summary);
    summary.used = 1;
    std::unique_ptr<SETTINGS> values(new SETTINGS());
    tsPresetSummary e;
    if (pset_table_get(g_preset_table, slot, &e) == 0 && e.used)
    {
        // A used slot that does not arrive is never written as defaults under its name.
        if (!g_preset_grabber || g_preset_grabber->grab_preset(nullptr, slot, values.get()) != 0) return false;
        name40_copy(summary.name, e.name);
        name40_copy(summary.extra_text1, e.extra_text1);
        name40_copy(summary.extra_text2, e.extra_text2);
    }
    else
        name40_set(summary.name, fallback_name.toUtf8().constData());
    summary.sg_flag = SG_FLAG_FACTORY;
    tcScratchFile scratch;
    if (!scratch.dir.isValid() || pset_file_write(summary, *values, scratch.path()) != 0) return false;
    // Declared after scratch, so it is destroyed first and the file is closed before its folder is
    // removed.
    QFile f(scratch.path());
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray image = f.readAll();
    return out->write(image) == image.size();
}

QList<int> tcFactoryPresetPkg::list_slots(const QFileInfo& package)
{
    QFile f(package.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = read_exact(&f, FPP_HEAD_SIZE);
    if (head.size() != FPP_HEAD_SIZE || qFromLittleEndian<quint32>(head.constData()) != FPP_MAGIC) return {};
    QList<int> found;
    while (!f.atEnd())
    {
        const QByteArray rh = read_exact(&f, FPP_RECORD_HEAD_SIZE);
        if (rh.size() != FPP_RECORD_HEAD_SIZE || qFromLittleEndian<quint16>(rh.constData()) != FPP_RECORD_TAG) return {};
        found << qFromLittleEndian<quint16>(rh.constData() + 8);
        // Widened to 64 bits before adding, as the two lengths together can exceed 32 bits. Bodies
        // are jumped over, so damage inside one shows up only in read_record().
        const qint64 skip = qint64(qFromLittleEndian<quint16>(rh.constData() + 2)) +
                            qFromLittleEndian<quint32>(rh.constData() + 4);
        if (!f.seek(f.pos() + skip)) return {};
    }
    return found;
}

bool tcFactoryPresetPkg::slots_text(const QList<int>& slot_list, QString& text)
{
    // Sorting a copy leaves the caller's order alone. {4,2,3,9,3} becomes {2,3,4,9}, where the run
    // 2..4 gives "3-5" and the whole text is "3-5,10". A run of two is written out: {0,1} gives
    // "1,2".
    QList<int> s = slot_list;
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    text.clear();
    for (int i = 0; i < s.size();)
    {
        int j = i;
        while (j + 1 < s.size() && s[j + 1] == s[j] + 1)
            j++;
        if (!text.isEmpty()) text += ',';
        if (j == i) text += QString::number(s[i] + 1);
        else if (j == i + 1) text += QString("%1,%2").arg(s[i] + 1).arg(s[j] + 1);
        else text += QString("%1-%2").arg(s[i] + 1).arg(s[j] + 1);
        i = j + 1;
    }
    return s.size() > 1;
}

void tcFactoryPresetPkg::split_line(const QString& line, QString& signature, QString& name, QString& rest)
{
    // value() yields an empty string for a missing field, so a line without colons is all
    // signature; a fourth field and beyond are dropped.
    const QStringList parts = line.split(':');
    signature = parts.value(0);
    name = parts.value(1);
    rest = parts.value(2);
}

int tcFactoryPresetPkg::read_record(QIODevice* package, tsFactoryPresetRecord* record)
{
    const QByteArray rh = read_exact(package, FPP_RECORD_HEAD_SIZE);
    if (rh.size() != FPP_RECORD_HEAD_SIZE) return 1;
    if (qFromLittleEndian<quint16>(rh.constData()) != FPP_RECORD_TAG)
    {
        info(QString("This is not an %1 factory preset.").arg("KX48"));
        return 1;
    }
    record->slot = qFromLittleEndian<quint16>(rh.constData() + 8);
    // The slot indexes the preset table; a cut-short record is damaged too.
    if (record->slot >= PSET_TABLE_SLOTS) return 1;
    const int n = qFromLittleEndian<quint16>(rh.constData() + 2);
    const qint64 m = qFromLittleEndian<quint32>(rh.constData() + 4);
    // The sum is 64-bit, and a body length larger than the file merely gives a short buffer,
    // caught on the next line.
    QByteArray buf = read_exact(package, n + m);
    if (buf.size() != n + m) return 1;
    complement(buf);
    const QByteArray name = buf.left(n);
    record->name = QString::fromUtf8(name);
    name40_set(record->summary.name, name.constData());
    const QByteArray body = buf.mid(n);

    int eol = 0;
    // The cap of 1024 keeps a body without a line break from being searched to its end.
    while (eol < body.size() && eol < 1024 && body[eol] != '\r' && body[eol] != '\n')
        eol++;
    QString sig, line_name, rest;
    split_line(QString::fromLatin1(body.left(eol)), sig, line_name, rest);
    if (sig != SIG_SG && sig != SIG_OLD) return 1;

    tcScratchFile scratch;
    QFile f(scratch.path());
    if (!scratch.dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(body) != body.size()) return 1;
    // Flushes what QFile still buffers; the reader opens the file by path and would otherwise miss
    // the tail.
    f.close();
    tsPresetSummary read;
    pset_summary_zero(&read);
    // The values go straight into the record, but the summary goes into a separate one, so the
    // name from the package and used = 1 survive; the fields wanted are copied below.
    if (pset_file_read_bin_values(&read, &record->settings, scratch.path()) != PSET_READ_OK) return 1;
    // Under the other accepted signature the flag read from the file is ignored and becomes 0.
    record->summary.sg_flag = sig == SIG_SG ? read.sg_flag : 0;
    record->summary.crc = read.crc;
    record->summary.num_params = read.num_params;
    record->summary.io_crc = read.io_crc;
    record->summary.num_io_params = read.num_io_params;
    record->summary.secret_crc = read.secret_crc;
    record->summary.num_secret_params = read.num_secret_params;
    return 0;
}

bool tcFactoryPresetPkg::install(const QFileInfo& package, bool on_line, const tcFppProgress& progress)
{
    if (!on_line || !g_kp_iface || !g_preset_pusher)
    {
        info("Must be connected to install a factory preset package");
        return false;
    }
    QFile f(package.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly))
    {
        info("Unable to open the specified package file");
        return false;
    }
    const QByteArray head = read_exact(&f, FPP_HEAD_SIZE);
    if (head.size() != FPP_HEAD_SIZE)
    {
        info("File is too short to be a factory preset package file.");
        return false;
    }
    if (qFromLittleEndian<quint32>(head.constData()) != FPP_MAGIC)
    {
        info(QString("This is not an %1 factory preset package. (bad signature)").arg("KX48"));
        return false;
    }
    // The count in the head only scales the progress display; the loop below runs to the end of
    // the file. The clamp keeps count + 1 within int: 0xFFFFFFFF becomes 0x7FFFFFFE, and one more
    // is 0x7FFFFFFF.
    const int count = int(qMin<quint32>(qFromLittleEndian<quint32>(head.constData() + 12), 0x7FFFFFFE));
    if (progress) progress(0, count + 1, "Reading Presets");

    std::vector<std::unique_ptr<tsFactoryPresetRecord>> records;
    while (!f.atEnd())
    {
        std::unique_ptr<tsFactoryPresetRecord> r(new tsFactoryPresetRecord());
        if (read_record(&f, r.get()) != 0)
        {
            info("The specified factory preset package file appears to be corrupt.");
            return false;
        }
        records.push_back(std::move(r));
    }
    f.close();

    // A package with a head and no records gets here too and returns true.
    bool all = true;
    for (size_t i = 0; i < records.size(); i++)
    {
        tsFactoryPresetRecord& r = *records[i];
        if (progress) progress(int(i + 1), count + 1, r.name);
        // A store that is not confirmed does not stop the others; the slot is still locked.
        if (g_preset_pusher->push_preset(nullptr, u8(r.slot), r.settings, r.summary) != 0) all = false;
        if (g_kp_iface) g_kp_iface->send_pset_lock_msg(0, u8(r.slot), PSET_FACTORY_LOCKED);
        else all = false;
        records[i].reset();
    }
    if (g_link_shell) g_link_shell->emit_summary_changed();
    return all;
}
