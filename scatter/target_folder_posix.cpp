#include "target_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace scatter {
namespace {

// Names are UTF-8 on disk whatever the process locale says.
QByteArray native(const QString &path)
{
    return path.toUtf8();
}

// mkdir -p: returns 0 or the errno of the first folder that could not be made.
int make_path(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0777) == 0 || errno == EEXIST)
        return 0;
    if (errno != ENOENT)
        return errno;
    const qsizetype slash = path.lastIndexOf('/', path.size() - 2);
    if (slash <= 0)
        return ENOENT;
    if (const int error = make_path(path.left(slash)))
        return error;
    return ::mkdir(path.constData(), 0777) == 0 || errno == EEXIST ? 0 : errno;
}

class Descriptor
{
public:
    Descriptor() = default;
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int close()
    {
        const int result = fd < 0 ? 0 : ::close(fd);
        fd = -1;
        return result;
    }
    int fd = -1;
};

} // namespace

TargetFolder::~TargetFolder()
{
    if (folder_fd >= 0)
        ::close(folder_fd);
}

QString TargetFolder::system_reason(int error_code)
{
    return qt_error_string(error_code);
}

Failure TargetFolder::create()
{
    const QByteArray folder = native(path.isEmpty() ? u"."_s : path);
    if (const int error = make_path(folder))
        return failure({}, error);
#ifdef O_PATH
    // Needs no read right: a folder the user may write and enter but not list works, as with touch(1).
    folder_fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    folder_fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    if (folder_fd < 0)
        return failure({}, errno);
    return {};
}

Failure TargetFolder::refusal(const QString &name, const struct stat &st) const
{
    if (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1))
        return a_link(name);
    if (!S_ISREG(st.st_mode))
        return not_a_regular_file(name);
    return {};
}

Failure TargetFolder::failure_at(const QString &name, int error_code) const
{
    struct stat st;
    if (::fstatat(folder_fd, native(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (Failure refused = refusal(name, st))
            return refused;
    }
    return failure(name, error_code);
}

// Only if the name still holds the very file this step made.
void TargetFolder::remove_made(const QByteArray &file, const struct stat &made) const
{
    struct stat now;
    if (::fstatat(folder_fd, file.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == made.st_dev
        && now.st_ino == made.st_ino)
        ::unlinkat(folder_fd, file.constData(), 0);
}

Failure TargetFolder::touch(const QString &name)
{
    const QByteArray file = native(name);
    Descriptor made;
    made.fd =
        ::openat(folder_fd, file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (made.fd >= 0) {
        struct stat st;
        if (::fstat(made.fd, &st) != 0)
            return failure(name, errno);
        if (made.close() != 0) {
            const int error = errno;
            remove_made(file, st);
            return failure(name, error);
        }
        return {};
    }
    if (errno != EEXIST)
        return failure(name, errno);
    // An existing file is touched by name as touch(1) does, so that neither a read nor a write
    // right is needed, and never through a link.
    struct stat st;
    if (::fstatat(folder_fd, file.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return failure(name, errno);
    if (Failure refused = refusal(name, st))
        return refused;
    if (::utimensat(folder_fd, file.constData(), nullptr, AT_SYMLINK_NOFOLLOW) != 0)
        return failure(name, errno);
    return {};
}

Failure TargetFolder::write_whole(const QString &name, QByteArrayView bytes)
{
    const QByteArray file = native(name);
    Descriptor out;
    out.fd =
        ::openat(folder_fd, file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    const bool created = out.fd >= 0;
    // Not O_TRUNC: nothing is cut before the name is known to hold a regular file. O_NONBLOCK
    // keeps a FIFO swapped in meanwhile from hanging the run until the check turns it down.
    if (!created && errno == EEXIST)
        out.fd = ::openat(folder_fd, file.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (out.fd < 0)
        return failure_at(name, errno);
    struct stat st;
    if (::fstat(out.fd, &st) != 0)
        return failure(name, errno);
    if (Failure refused = refusal(name, st))
        return refused;

    auto fill = [&]() -> int {
        // A new file is empty already; truncating it anyway makes ext4 flush it on close.
        if (!created && st.st_size != 0 && ::ftruncate(out.fd, 0) != 0)
            return errno;
        const char *data = bytes.data();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(out.fd, data, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return errno;
            data += written;
            left -= written;
        }
        // Some file systems report a full disk only when the file is closed.
        return out.close() != 0 ? errno : 0;
    };
    if (const int error = fill()) {
        // A file this step made and could not fill is no placeholder: it goes again.
        if (created)
            remove_made(file, st);
        return failure(name, error);
    }
    return {};
}

Failure TargetFolder::make_folder(const QString &name)
{
    const QByteArray native_name = native(name);
    if (::mkdirat(folder_fd, native_name.constData(), 0777) == 0)
        return {};
    if (errno != EEXIST)
        return failure(name, errno);
    // An existing folder, or a link to one, is reused.
    struct stat st;
    if (::fstatat(folder_fd, native_name.constData(), &st, 0) == 0 && S_ISDIR(st.st_mode))
        return {};
    return failure(name, EEXIST);
}

} // namespace scatter
