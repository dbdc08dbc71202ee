// SPDX-License-Identifier: MIT
#include "storage.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace position::storage {

// Making a file in a folder takes search permission as well as write permission, hence X_OK beside
// W_OK.
bool may_write(const QString &folder)
{
    // The effective user's rights, as the write will have them; a read-only mount counts too.
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool open_regular(QFile &file, const QString &path)
{
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer, so that
    // fstat() can then refuse it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool sync(QFile &file)
{
    // flush() has to come first: fsync() covers only bytes that have already left QFile's own
    // buffer.
    return file.flush() && ::fsync(file.handle()) == 0;
}

bool replace(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace position::storage
