/*
 * Keeps the order of files as a plain text list inside their folder. Each edit is a full round
 * trip: the list is read into memory, changed there and written back whole, so nothing is cached
 * between calls. An absent or unreadable list reads as empty, and adding a name then starts a new
 * one.
 */
#include "presets/pset_index.h"

#include "cmn/util/tc_save_file.h"

#include <QFile>

const char* const PSET_INDEX_FILE = "KX48_pset_idx.txt";

QStringList pset_index_read(const QDir& folder)
{
    QStringList names;
    QFile f(folder.absoluteFilePath(PSET_INDEX_FILE));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return names;
    while (!f.atEnd())
    {
        QByteArray line = f.readLine();
        // Text mode has already turned CR LF into LF; a last line without a line end is kept
        // whole.
        if (line.endsWith('\n')) line.chop(1);
        const QString name = QString::fromUtf8(line); // up to a NUL, which no file name holds
        if (!name.isEmpty()) names.append(name);
    }
    return names;
}

bool pset_index_write(const QDir& folder, const QStringList& names)
{
    QByteArray text;
    for (const QString& n : names)
    {
        if (n.contains('\n') || n.contains('\r')) continue;
        text += n.toUtf8() + '\n';
    }
    return save_file_atomic(folder.absoluteFilePath(PSET_INDEX_FILE), text);
}

void pset_index_remove(const QDir& folder, const QString& name)
{
    QStringList names = pset_index_read(folder);
    names.removeAll(name);
    pset_index_write(folder, names);
}

void pset_index_rename(const QDir& folder, const QString& old_name, const QString& new_name)
{
    QStringList names = pset_index_read(folder);
    const int i = names.indexOf(old_name);
    if (i < 0) return;
    names[i] = new_name;
    pset_index_write(folder, names);
}

void pset_index_add(const QDir& folder, const QString& name)
{
    QStringList names = pset_index_read(folder);
    if (names.contains(name)) return;
    names.append(name);
    pset_index_write(folder, names);
}

void pset_index_move_up(const QDir& folder, const QString& name)
{
    QStringList names = pset_index_read(folder);
    const int i = names.indexOf(name);
    // Covers both an absent name (-1) and the first entry (0), which has nothing above it.
    if (i <= 0) return;
    names.swapItemsAt(i, i - 1);
    pset_index_write(folder, names);
}

void pset_index_move_down(const QDir& folder, const QString& name)
{
    QStringList names = pset_index_read(folder);
    const int i = names.indexOf(name);
    // With three names the last index is 2, and 2 >= 3 - 1 stops the swap.
    if (i < 0 || i >= names.size() - 1) return;
    names.swapItemsAt(i, i + 1);
    pset_index_write(folder, names);
}
