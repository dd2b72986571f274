// Replaces a file atomically with the given bytes: a crash, a full disk or a size limit leaves the
// old file as it was.
#pragma once

#include <QByteArray>
#include <QString>

// False (with the reason in error, when given) when the whole text could not be written.
bool save_file_atomic(const QString& path, const QByteArray& data, QString* error = nullptr);
