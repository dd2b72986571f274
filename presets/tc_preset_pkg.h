// Preset packages (".pkg"): one favourites folder tree, its preset files and folder order files,
// in a single file, installed as a new favourites folder named after the package.
//
// File: a 16-byte head (u32 magic 0xAAAABBBB, 12 zero bytes), then entries to the end of the file:
// u16 tag 0xABCD, u16 path length n, u32 data length m, n path bytes relative to the packed folder
// ("/" between names), m file bytes each complemented. All numbers little-endian.
#pragma once

#include <QFileInfo>
#include <QString>

class QIODevice;

enum : unsigned
{
    PSET_PKG_MAGIC = 0xAAAABBBBu,
    PSET_PKG_HEAD_SIZE = 16,
    PSET_PKG_ENTRY_TAG = 0xABCDu,
    PSET_PKG_ENTRY_HEAD_SIZE = 8,
    PSET_PKG_MAX_PATH = 1023, // longer entry paths are refused
};

class tcPresetPkg
{
public:
    // While a package is being built, the packed folder's absolute path and "/"; empty otherwise.
    QString root;

    tcPresetPkg() = default;

    // Packs folder_path into package_path (replaced atomically, only when everything was written).
    // 0, or -1 when the package could not be written.
    int build(const QString& package_path, const QString& folder_path);
    // Installs the package as a new favourites folder: the package's base name, or that name with
    // " (2)" .. " (9)" when it is taken; the folder is entered in the package-folder list.
    // 0 installed, -1 not.
    int install(const QFileInfo& package);
    // Creates folder_name in the favourites root and writes every entry into it; true when each
    // was written whole. A failing entry ends the extraction and leaves no file of its own.
    bool extract(const QFileInfo& package, const QString& folder_name);

    // The builder's workers; false when a write failed.
    bool add_folder(const QString& folder_path, QIODevice* out);
    bool add_file(const QFileInfo& file, QIODevice* out);
};

// True for an entry path that stays inside the folder it is written to: not empty, relative, no
// drive, no ".." part, not naming a folder.
bool pset_pkg_path_safe(const QString& path);
