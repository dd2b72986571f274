#include "link/tc_device_rec.h"

#include "cmn/util/tc_debug.h"
#include "cmn/util/tc_ini_file.h"
#include "link/tc_link_env.h"
#include "params/ts_preset_summary.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

static_assert(int(tcDeviceRec::NAME_LEN) == int(PSET_NAME_LEN), "device names are 40-byte names");

namespace
{
const char kDevice[] = "Device";
const char kAccess[] = "Access";
const char kPresets[] = "Presets";

// Length of text cut to at most max bytes without splitting a UTF-8 sequence.
size_t utf8_cut(const char* text, size_t max)
{
    size_t n = strnlen(text, max + 1);
    if (n <= max) return n;
    n = max;
    while (n > 0 && (u8(text[n]) & 0xC0) == 0x80)
        n--;
    return n;
}
} // namespace

tcDeviceRec::tcDeviceRec(const char* nm)
    : ini(nullptr), has_preset_folder(false), uflg(0), ucrc(0), rcrc(0), rcrd(0), ulck(false)
{
    set_name(safe_name(nm).buf);
    open_file(file_path_for(get_name().buf));
}

tcDeviceRec::tcDeviceRec(const char* nm, const QString& path)
    : ini(nullptr), has_preset_folder(false), uflg(0), ucrc(0), rcrc(0), rcrd(0), ulck(false)
{
    set_name(nm);
    open_file(path);
}

tcDeviceRec::~tcDeviceRec()
{
    purge_cached_presets();
    delete ini;
}

void tcDeviceRec::set_name(const char* text)
{
    if (!text) text = "";
    // A cut never leaves half a character, which would not survive the round trip through a
    // file name.
    std::string s(text, utf8_cut(text, NAME_LEN));
    name40_set(name, s.c_str());
}

tcString tcDeviceRec::get_name() const
{
    return name40_to_string(name);
}

tcString tcDeviceRec::safe_name(const char* nm)
{
    QByteArray raw(nm ? nm : "", nm ? int(strnlen(nm, NAME_LEN)) : 0);
    for (int i = 0; i < raw.size(); i++)
    {
        u8 c = u8(raw[i]);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) raw[i] = '_';
    }
    QString base = QString::fromUtf8(raw);
    while (base.contains(".."))
        base.replace("..", "._");
    if (base.startsWith('.')) base[0] = '_';
    if (base.endsWith('.')) // "a." + ".cfg" would hold ".." again
        base[base.size() - 1] = '_';
    if (base.isEmpty()) base = "_";
    QByteArray u = base.toUtf8(); // an invalid sequence may have grown into U+FFFD
    tcString out;
    out = std::string(u.constData(), utf8_cut(u.constData(), NAME_LEN)).c_str();
    return out;
}

QString tcDeviceRec::file_name_for(const char* nm)
{
    return safe_name(nm).to_qstring() + ".cfg";
}

QString tcDeviceRec::file_path_for(const char* nm)
{
    if (!g_maps_dir) return QString();
    return g_maps_dir->absoluteFilePath(file_name_for(nm));
}

// A record file planted as a symbolic link would have its target read and overwritten.
static bool is_link(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isSymLink();
}

void tcDeviceRec::open_file(const QString& path)
{
    m_path = path;
    delete ini;
    QByteArray p = path.toUtf8();
    bool link = is_link(path);
    if (link)
        dbg_print("WARNING: device record %s is a symbolic link: not read, never written\n", p.constData());
    ini = new tcIniFile(p.constData(), path.isEmpty() || link ? INI_MODE_INERT : INI_MODE_XML, true);

    char buf[64];
    ini->get_string(kDevice, "IPAddr", "0.0.0.0", buf, sizeof buf);
    ip = buf;
    ucrc = u32(ini->get_int(kAccess, "ucrc", 0));
    rcrc = u32(ini->get_int(kAccess, "rcrc", 0));
    rcrd = u32(ini->get_int(kAccess, "rcrd", 0));
    uflg = u32(ini->get_int(kAccess, "uflg", 0));
    ulck = ini->get_int(kAccess, "ulck", 0) != 0;
}

void tcDeviceRec::rebind(const char* new_name)
{
    tcString keep_ip = ip;
    // The old store holds nothing unsaved (every write is flushed), so dropping it loses nothing.
    set_name(safe_name(new_name).buf);
    open_file(file_path_for(get_name().buf));
    ucrc = rcrc = rcrd = uflg = 0;
    ulck = false;
    ip = keep_ip;
}

void tcDeviceRec::write_back()
{
    if (ini->mode != INI_MODE_XML) return;
    QByteArray p = m_path.toUtf8();
    if (is_link(m_path))
    {
        // Planted after the record was read: write nothing, now or later.
        dbg_print("WARNING: device record %s is a symbolic link: not written\n", p.constData());
        ini->mode = INI_MODE_INERT;
        ini->dirty = false;
        return;
    }
    // The record holds the login and access CRCs: only the user may read it or its folder.
    QFileInfo fi(m_path);
    QString folder = fi.absolutePath();
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (QFile::permissions(folder) & others)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ini->flush(); // written 0600: the ini is private
}

void tcDeviceRec::set_access(u32 uc, u32 uf, bool ul)
{
    ucrc = uc;
    uflg = uf;
    ulck = ul;
    ini->set_int(kAccess, "ucrc", int(uc));
    ini->set_int(kAccess, "uflg", int(uf));
    ini->set_int(kAccess, "ulck", ul ? 1 : 0);
    write_back();
}

void tcDeviceRec::set_ulck(bool ul)
{
    ulck = ul;
    ini->set_int(kAccess, "ulck", ul ? 1 : 0);
    write_back();
}

void tcDeviceRec::set_rcrc(u32 crc)
{
    rcrc = crc;
    ini->set_int(kAccess, "rcrc", int(crc));
    write_back();
}

void tcDeviceRec::save_ip()
{
    ini->set_string(kDevice, "IPAddr", ip.buf);
    write_back();
}

void tcDeviceRec::remove_cfg_file(const char* nm)
{
    QString p = file_path_for(nm);
    if (!p.isEmpty()) QFile::remove(p);
}

void tcDeviceRec::purge_cached_presets()
{
    if (!has_preset_folder || !ini) return;
    QString keep;
    for (int slot = 0; slot < PRESET_SLOTS; slot++)
    {
        char key[8];
        snprintf(key, sizeof key, "P%03d", slot);
        QString v = ini->get_qstring(kPresets, key, "");
        if (!v.isEmpty()) keep += v + ".kx48,";
    }
    const QStringList files = preset_folder.entryList(QStringList{"*.kx48"}, QDir::Files);
    for (const QString& f : files)
        if (!keep.contains(f, Qt::CaseSensitive)) QFile::remove(preset_folder.absoluteFilePath(f));
}
