// Replaces a file atomically with the given bytes: a crash, a full disk or a size limit leaves the
// old file as it was.
#pragma once

#include <QByteArray>
#include <QString>

enum
{
    SAVE_PRIVATE = 1, // the file is written with mode 0600 (it holds secrets), also when it existed
};

// False (with the reason in error, when given) when the whole text could not be written. Without
// SAVE_PRIVATE an existing file keeps its mode and a new one gets the usual 0666 less the umask.
bool save_file_atomic(const QString& path, const QByteArray& data, QString* error = nullptr, int flags = 0);
