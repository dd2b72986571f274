// Skin packages: one ".skin" file holding the files of a skin folder. The program only reads
// packages (unpacking them into a folder); packing is done by the separate packer program,
// which this class runs.
//
// Package layout, numbers little-endian:
//   header, 16 bytes:  0  "SKIN"
//                      4  u16 format version (SKIN_PKG_VERSION)
//                      6  u16 0
//                      8  u32 number of entries
//                     12  u32 CRC-32 of every byte after the header
//   entries up to the end of the file, each:
//                      0  u16 entry kind (SKIN_PKG_ENTRY_FILE)
//                      2  u16 name length n
//                      4  u32 data length d
//                      8  n bytes of file name (Latin-1; a NUL ends it early)
//                  8 + n  d bytes of file contents
// The reader checks only the magic; the version, the count, the CRC and the entry kind are
// written for other tools and never relied on. It takes at most SKIN_PKG_MAX_ENTRIES entries.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

class QIODevice;

enum
{
    SKIN_PKG_HEADER_SIZE = 16,
    SKIN_PKG_ENTRY_HEADER_SIZE = 8,
    SKIN_PKG_VERSION = 1,
    SKIN_PKG_ENTRY_FILE = 1,
    // A skin is a few dozen files (the gallery skin 24); this leaves a hundred times that, and
    // keeps a hostile package from filling a folder with hundreds of thousands of files.
    SKIN_PKG_MAX_ENTRIES = 4096,
};
#define SKIN_PKG_MAGIC "SKIN"
#define SKIN_PKG_RESULTS_FILE "skin_packer_results.txt"

class tcSkinPkg
{
public:
    QString error;           // reason of the last unpack failure; empty after a success
    QString unpacked_folder; // absolute path the last unpack wrote into; empty when none

    // "SkinTemp" inside base, made when missing; a folder that does not exist when it cannot be made.
    static QDir temp_dir(const QString& base);
    // How an unpacked folder is kept: a temporary copy beside the package needs no durability
    // (the package is the original); a folder a user keeps is synced to disk once at the end.
    enum tsUnpackKind
    {
        UNPACK_KEPT,
        UNPACK_TEMPORARY,
    };
    // Writes the package's files into target: 0, or -1 with the reason in error.
    int unpack(const QFileInfo& package, const QDir& target, tsUnpackKind kind = UNPACK_KEPT);
    // Removes the folder of the last unpack, if any, and forgets it.
    void remove_temp();
    // Writes the next entry (replacing its file atomically, not yet synced): 0; -1 at the end of
    // the package, or on failure with error set.
    int unpack_entry(QIODevice* package, const QDir& target);
    // Deletes the files directly inside dir, then dir itself; sub-folders stay.
    static void remove_dir(QDir& dir);
    // The packer's program name (looked for in the application folder).
    static QString skinpacker_exe_name();
    // Runs the packer on skin_folder: 0 when it made the package, -1 otherwise.
    static int pack(const QFileInfo& package, const QDir& skin_folder);

    // True for a name the package may carry: a plain file name, no path, no drive, no "..".
    // Inline, so the packer applies the same rule without linking the skin library.
    static bool safe_entry_name(const QString& name)
    {
        if (name.isEmpty() || name == "." || name == "..") return false;
        // No folders, on any system: "/", "\" and drive letters ("C:x") would leave the target.
        return !name.contains('/') && !name.contains('\\') && !name.contains(':') &&
               !QDir::isAbsolutePath(name);
    }
};
