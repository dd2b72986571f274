// Arbitrary bytes as a preset file (SG, older binary and text forms alike) and as a folder's
// order file. A preset that reads must carry the checksums of what was read, and must read back
// the same after it is written again; an order file reads as non-empty single-line names that
// survive a write.
#include "presets/pset_file.h"
#include "presets/pset_index.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace
{
QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

bool put(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

void check(bool ok)
{
    if (!ok) __builtin_trap();
}

// Made once: building a store costs more than a whole read, and every read clears its store.
SETTINGS& store(int i)
{
    static SETTINGS s[2];
    return s[i];
}

bool same_values(const SETTINGS& x, const SETTINGS& y)
{
    u16 id;
    for (x.get_first_id(&id); id != PARAM_ID_END; x.get_next_id(&id))
        if (x.get_raw(id) != y.get_raw(id)) return false;
    return true;
}

void preset(const uint8_t* data, size_t size)
{
    const QString path = dir().filePath("in.kx48");
    if (!put(path, data, size)) return;
    tsPresetSummary s;
    SETTINGS& values = store(0);
    const int r = pset_file_read(&s, &values, path);
    check(r == PSET_READ_OK || r == PSET_READ_NOT_PRESET);
    tsPresetSummary h;
    check(pset_file_read_header(&h, path) == r);
    if (r != PSET_READ_OK)
    {
        check(s.used == 0);
        return;
    }
    check(s.used == 1 && h.used == 0);
    check(memcmp(h.name, s.name, PSET_NAME_LEN) == 0 && h.sg_flag == s.sg_flag);
    u32 crc;
    u16 n;
    values.checksum(&crc, &n);
    check(crc == s.crc && n == s.num_params);
    values.checksum_io(&crc, &n);
    check(crc == s.io_crc && n == s.num_io_params);
    values.checksum_secret(&crc, &n);
    check(crc == s.secret_crc && n == s.num_secret_params);

    const QString out = dir().filePath("out.kx48");
    check(pset_file_write(s, values, out) == 0);
    QFile f(out);
    check(f.open(QIODevice::ReadOnly));
    const QByteArray line = f.readLine();
    check(line.endsWith(": \n") && line.count('\n') == 1 && !line.contains('\r'));
    f.close();
    tsPresetSummary back;
    SETTINGS& back_values = store(1);
    check(pset_file_read(&back, &back_values, out) == PSET_READ_OK);
    check(same_values(values, back_values));
    check(back.sg_flag == s.sg_flag && back.extra_word1 == 0 && back.extra_word2 == 0);
    check(memcmp(back.extra_text1, s.extra_text1, PSET_NAME_LEN) == 0);
    check(memcmp(back.extra_text2, s.extra_text2, PSET_NAME_LEN) == 0);
}

void index(const uint8_t* data, size_t size)
{
    const QDir d(dir().path());
    if (!put(d.absoluteFilePath(PSET_INDEX_FILE), data, size)) return;
    const QStringList names = pset_index_read(d);
    QStringList kept;
    for (const QString& n : names)
    {
        check(!n.isEmpty() && !n.contains('\n'));
        if (!n.contains('\r')) kept << n;
    }
    check(pset_index_write(d, names));
    check(pset_index_read(d) == kept);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    preset(data, size);
    index(data, size);
    return 0;
}
