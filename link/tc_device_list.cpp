#include "link/tc_device_list.h"

#include "cmn/util/tc_ini_file.h"
#include "link/tc_link_env.h"

#include <QFile>
#include <cstring>

tcDeviceList::tcDeviceList() : current_index(-1)
{
    if (!g_maps_dir) return;
    QDir dir(g_maps_dir->absolutePath());
    const QStringList files =
        dir.entryList(QStringList{"*.cfg"}, QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    // A record file that is a symbolic link is not loaded: its target is not the program's.
    for (const QString& f : files)
    {
        // Only the extension goes: "a.cfg.b.cfg" is the device "a.cfg.b".
        QByteArray nm = f.left(f.size() - 4).toUtf8();
        records.append(new tcDeviceRec(nm.constData(), dir.absoluteFilePath(f)));
    }
}

tcDeviceList::~tcDeviceList()
{
    qDeleteAll(records);
    records.clear();
}

tcDeviceRec* tcDeviceList::at(int i) const
{
    if (i < 0 || i >= records.size()) return nullptr;
    return records[i];
}

// A stale index (a list that shrank under a dialog) gives an empty text instead of a crash.
QString tcDeviceList::name_at(int i) const
{
    const tcDeviceRec* r = at(i);
    return r ? r->get_name().to_qstring() : QString();
}

QString tcDeviceList::ip_at(int i) const
{
    const tcDeviceRec* r = at(i);
    return r ? r->ip.to_qstring() : QString();
}

int tcDeviceList::index_of_name(const char* nm) const
{
    if (!nm) return -1;
    for (int i = 0; i < records.size(); i++)
        if (records[i]->get_name() == nm) return i;
    // A name that was made file-safe when its record was created (a "-devname" with a slash,
    // say) finds that record again, so it is not added anew at every start.
    tcString safe = tcDeviceRec::safe_name(nm);
    for (int i = 0; i < records.size(); i++)
        if (records[i]->get_name() == safe) return i;
    return -1;
}

tcDeviceRec* tcDeviceList::find_by_name(const char* nm) const
{
    return at(index_of_name(nm));
}

tcDeviceRec* tcDeviceList::find_by_ip(const char* ip) const
{
    if (!ip) return nullptr;
    for (tcDeviceRec* r : records)
        if (strcmp(r->ip.buf, ip) == 0) return r;
    return nullptr;
}

int tcDeviceList::select(const char* nm)
{
    current_index = index_of_name(nm);
    return current_index;
}

bool tcDeviceList::path_taken(const QString& path, const tcDeviceRec* except) const
{
    for (const tcDeviceRec* r : records)
        if (r != except && r->file_path() == path) return true;
    return false;
}

void tcDeviceList::add(tcDeviceRec* rec)
{
    if (!rec) return;
    if (!rec->file_path().isEmpty() && path_taken(rec->file_path(), rec))
    {
        tcString base = rec->get_name();
        for (int k = 2; k < 10000; k++)
        {
            char suffix[16];
            snprintf(suffix, sizeof suffix, " (%d)", k);
            int room = tcDeviceRec::NAME_LEN - int(strlen(suffix));
            // cut the base so that the suffix fits, without splitting a character
            int n = base.len < room ? base.len : room;
            while (n > 0 && n < base.len && (u8(base.buf[n]) & 0xC0) == 0x80)
                n--;
            tcString cand = base.left(n);
            cand += suffix;
            QString path = tcDeviceRec::file_path_for(cand.buf);
            if (!path_taken(path, rec) && !QFile::exists(path))
            {
                rec->rebind(cand.buf);
                break;
            }
        }
    }
    if (!records.contains(rec)) records.append(rec);
    rec->save_ip();
}

void tcDeviceList::remove(tcDeviceRec* rec)
{
    if (!rec) return;
    int i = records.indexOf(rec);
    if (i >= 0)
    {
        records.removeAt(i);
        if (i < current_index)
            current_index--;
        else if (i == current_index)
            current_index = -1;
    }
    // The record's own file, which for a loaded record is the file it came from.
    if (!rec->file_path().isEmpty()) QFile::remove(rec->file_path());
    // Nothing may bring the file back: not even a store that kept a failed write.
    if (rec->ini) rec->ini->dirty = false;
    delete rec;
}
