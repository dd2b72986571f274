// Helpers of the skin package and skin chooser tests: package files built byte by byte, file
// contents, folder trees and a stand-in packer script.
#pragma once

#include "bench_fixture.h"
#include "skin/tc_skin_pkg.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QStringList>

struct tsPkgEntry
{
    QByteArray name; // as stored, padding included
    QByteArray data;
    qint64 declared = -1; // data length written in the entry; -1 the real one
};

inline QByteArray le_bytes(quint32 v, int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; i++)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// A package with the given entries. The bytes the reader skips (header after "SKIN", the
// first two of each entry) hold values no packer writes.
inline QByteArray package_bytes(const QList<tsPkgEntry>& entries)
{
    QByteArray b = QByteArray("SKIN") + QByteArray(12, '\x55');
    for (const tsPkgEntry& e : entries)
        b += le_bytes(0xBEEF, 2) + le_bytes(e.name.size(), 2) +
             le_bytes(e.declared < 0 ? e.data.size() : e.declared, 4) + e.name + e.data;
    return b;
}

inline QByteArray read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below dir (hidden ones too), relative paths, sorted.
inline QStringList file_tree(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A shell script under the packer's name in folder, running body.
inline bool write_fake_packer(const QString& folder, const QString& body)
{
    const QString path = QDir(folder).filePath(tcSkinPkg::skinpacker_exe_name());
    return write_file(path, ("#!/bin/sh\n" + body + "\n").toUtf8()) &&
           QFile::setPermissions(path,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
