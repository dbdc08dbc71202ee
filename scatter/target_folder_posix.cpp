#include "scatter/target_folder.h"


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
    int close()
    {
        const int result = fd < 0 ? 0 : ::close(fd);
        fd = -1;
        return result;
    }
    int fd = -1;
};

} // namespace

TargetFolder::TargetFolder(const QString &path) : path(path) {}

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
    folder_fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0)
        return failure({}, errno);
    return {};
}

// Opens or creates name as a regular file, telling its size where asked. O_NOFOLLOW refuses
// a link; O_NONBLOCK keeps a FIFO from hanging the run until the type check turns it down.
Failure TargetFolder::open_file(const QString &name, int flags, int &fd, qint64 *size) const
{
    fd = ::openat(folder_fd, native(name).constData(), flags | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0666);
    if (fd < 0)
        return failure(name, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return failure(name, errno);
    if (!S_ISREG(st.st_mode))
        return not_a_regular_file(name);
    if (size)
        *size = st.st_size;
    return {};
}

Failure TargetFolder::touch(const QString &name)
{
    Descriptor file;
    if (Failure failed = open_file(name, O_RDONLY, file.fd))
        return failed;
    if (::futimens(file.fd, nullptr) != 0)
        return failure(name, errno);
    return {};
}

Failure TargetFolder::write_whole(const QString &name, QByteArrayView bytes)
{
    // Not O_TRUNC: nothing is cut before the name is known to hold a regular file.
    Descriptor file;
    qint64 size = 0;
    if (Failure failed = open_file(name, O_WRONLY, file.fd, &size))
        return failed;
    // A new file is empty already; truncating it anyway makes ext4 flush it on close.
    if (size != 0 && ::ftruncate(file.fd, 0) != 0)
        return failure(name, errno);
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(file.fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return failure(name, errno);
        data += written;
        left -= written;
    }
    // Some file systems report a full disk only when the file is closed.
    if (file.close() != 0)
        return failure(name, errno);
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
