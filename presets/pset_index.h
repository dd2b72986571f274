// The order of the preset files of one favourites folder: "KX48_pset_idx.txt" in the folder,
// one file name (with its extension) per line. Names compare exactly, case-sensitively.
#pragma once

#include <QDir>
#include <QStringList>

extern const char* const PSET_INDEX_FILE;

// The listed names in order, empty lines left out; empty when there is no index file.
QStringList pset_index_read(const QDir& folder);
// Replaces the index file atomically: true when written. A name holding a line break cannot be
// kept in a line and is left out.
bool pset_index_write(const QDir& folder, const QStringList& names);
// Each reads the index, edits it and writes it back when the edit changed something (remove
// always writes).
void pset_index_remove(const QDir& folder, const QString& name);
void pset_index_rename(const QDir& folder, const QString& old_name, const QString& new_name);
void pset_index_add(const QDir& folder, const QString& name);
void pset_index_move_up(const QDir& folder, const QString& name);
void pset_index_move_down(const QDir& folder, const QString& name);
