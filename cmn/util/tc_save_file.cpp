#include "cmn/util/tc_save_file.h"

#include <QSaveFile>

bool save_file_atomic(const QString& path, const QByteArray& data, QString* error, int flags)
{
    QSaveFile f(path);
    // Unbuffered, because a buffered QSaveFile reports a short write on a full disk as success
    // and commits the truncated file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    {
        if (error) *error = f.errorString();
        return false;
    }
    // The temporary file is narrowed before any byte is in it.
    if ((flags & SAVE_PRIVATE) && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    qint64 done = 0;
    while (done < data.size())
    {
        qint64 n = f.write(data.constData() + done, data.size() - done);
        if (n <= 0)
        {
            if (error) *error = f.errorString().isEmpty() ? QString("short write") : f.errorString();
            f.cancelWriting();
            return false;
        }
        done += n;
    }
    if (!f.commit())
    {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}
