// Reading the program's own files (skins, entities, configuration and device records) safely:
// only regular files, and never more than a cap.
#pragma once

#include <QByteArray>
#include <QString>

enum
{
    // No legitimate skin, entity, configuration or record file comes near this (the generated
    // gallery skin is about 10 KiB); it bounds memory and keeps one parse well under a second.
    FILE_READ_CAP = 8 * 1024 * 1024,
};

// Opens path read-only when it is a regular file (following links). The open cannot block: a
// FIFO or a device is refused. The descriptor, or -1 with *why (a short text) set.
int file_open_regular(const char* path, const char** why = nullptr);

// The whole of a regular file of at most cap bytes into out. 0, or -1 with *why set; *missing
// tells a file that does not exist from one that could not be read.
int file_read_regular(const char* path, qint64 cap, QByteArray* out, const char** why = nullptr,
                      bool* missing = nullptr);

// Moves a file that could not be read out of the way as "<path>.bad" (or "<path>.bad.2" and so on,
// never replacing an older one), so that nothing written later lands on it. False when it stays.
bool file_move_aside(const char* path, QByteArray* moved_to = nullptr);

// Everything written so far under folder reaches the disk, in one call for the whole file system
// rather than one per file, and so do the folder's own entries. False when either fails.
bool file_sync_folder(const QString& folder);
