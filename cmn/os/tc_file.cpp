/*
 * Opens and reads regular files under a size cap, renames a bad file out of the way and flushes a
 * folder to disk. file_read_regular gets its descriptor from file_open_regular, which checks the
 * type after opening, and closes it on every path. Failures come back as -1 or false, and the two
 * reading functions also give a short text through why.
 */
#include "cmn/os/tc_file.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int file_open_regular(const char* path, const char** why)
{
    const char* dummy;
    if (!why) why = &dummy;
    if (!path || !*path)
    {
        *why = strerror(ENOENT);
        return -1;
    }
    // O_NONBLOCK so that opening a FIFO with no writer returns at once.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        *why = strerror(errno);
        return -1;
    }
    struct stat st;
    // fstat looks at the descriptor, so the file checked is the one that will be read, even if
    // path is replaced meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        *why = "not a regular file";
        return -1;
    }
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

int file_read_regular(const char* path, qint64 cap, QByteArray* out, const char** why, bool* missing)
{
    const char* dummy;
    if (!why) why = &dummy;
    if (missing) *missing = false;
    out->clear();
    int fd = file_open_regular(path, why);
    if (fd < 0)
    {
        if (missing) *missing = errno == ENOENT;
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > cap)
    {
        ::close(fd);
        *why = "file too large";
        return -1;
    }
    // Read to the end rather than trusting the size: the file may grow, but never past the cap.
    int r = 0;
    char buf[65536];
    for (;;)
    {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
        {
            *why = strerror(errno);
            r = -1;
            break;
        }
        if (n == 0) break;
        // A file of exactly cap bytes passes; one byte more ends the read, and the partial data is
        // dropped below.
        if (out->size() + n > cap)
        {
            *why = "file too large";
            r = -1;
            break;
        }
        out->append(buf, int(n));
    }
    ::close(fd);
    if (r != 0) out->clear();
    return r;
}

bool file_move_aside(const char* path, QByteArray* moved_to)
{
    QByteArray base = QByteArray(path) + ".bad";
    for (int i = 1; i <= 100; i++)
    {
        // Gives .bad for 1, then .bad.2 up to .bad.100.
        QByteArray to = i == 1 ? base : base + "." + QByteArray::number(i);
        // An older copy under that name is never replaced.
        int r = ::renameat2(AT_FDCWD, path, AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (r != 0 && errno == EINVAL) // a file system without the flag
        {
            struct stat st;
            // Setting EEXIST sends the loop on to the next name; lstat also counts a dangling link
            // as taken.
            if (::lstat(to.constData(), &st) == 0)
                errno = EEXIST;
            else
                r = ::rename(path, to.constData());
        }
        if (r == 0)
        {
            if (moved_to) *moved_to = to;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool file_sync_folder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::syncfs(fd) == 0;
    // fsync stands left of && so that it runs even when syncfs failed.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    return ok;
}
