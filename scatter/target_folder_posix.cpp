// SPDX-License-Identifier: MIT
#include "target_folder.h"
#include "target_folder_testing_posix.h"
#include "texts.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Names go to the system through QFile::encodeName, as the position file's do: UTF-8 whatever the
// process locale says, since Qt 6.
namespace scatter {
namespace {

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

// Whether the text of a path may stand for a name that is not UTF-8: such a name comes to the
// program as text with U+FFFD in its place, and that text, encoded again, names another folder.
// A step with U+FFFD is taken only where the program can see that it names that very folder: the
// folder above is listed and holds no other name that reads the same, or it does not exist yet and
// the path does not come back out of a new folder ("..") before the step.
bool may_name_another(const QByteArray &path)
{
    static const QByteArray replacement = QStringView(u"\uFFFD").toUtf8();
    bool dot_dot = false;
    qsizetype from = 1;
    while (from < path.size()) {
        qsizetype slash = path.indexOf('/', from);
        if (slash < 0)
            slash = path.size();
        const QByteArray step = path.mid(from, slash - from);
        if (step.contains(replacement)) {
            DIR *listing = ::opendir(from == 1 ? "/" : path.left(from - 1).constData());
            if (!listing) {
                if (errno == ENOENT && !dot_dot)
                    return false;
                return errno != ENOTDIR;
            }
            const QString read = QFile::decodeName(step);
            bool other = false;
            while (const dirent *entry = ::readdir(listing)) {
                const QByteArrayView name(entry->d_name);
                if (name != step && QFile::decodeName(name.toByteArray()) == read) {
                    other = true;
                    break;
                }
            }
            ::closedir(listing);
            if (other)
                return true;
        }
        dot_dot = dot_dot || step == "..";
        from = slash + 1;
    }
    return false;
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

struct TargetFolder::Native
{
    explicit Native(const TargetFolder &target) : target(target) {}
    ~Native()
    {
        if (folder_fd >= 0)
            ::close(folder_fd);
    }
    // Why an existing name can't be used, if it can't: a link, or not a regular file.
    Failure refusal(const QString &name, const struct stat &st) const;
    // Why name couldn't be opened or made: what is there, where that says more than errno.
    Failure failure_at(const QString &name, int error_code) const;
    void remove_made(const QByteArray &file, const struct stat &made) const;

    const TargetFolder &target;
    int folder_fd = -1; // items are made relative to it, so the folder can't be swapped mid-run
};

TargetFolder::TargetFolder(const QString &path) : path(path), native(std::make_unique<Native>(*this)) {}
TargetFolder::~TargetFolder() = default;

QString TargetFolder::system_reason(int error_code)
{
    switch (error_code) {
    case EACCES:
    case EPERM:
        return texts::no_permission();
    case ENOTDIR:
        return texts::not_a_folder();
    case ENAMETOOLONG:
        return texts::name_too_long();
    case ENOSPC:
        return texts::no_space();
    case EDQUOT:
        return texts::over_quota();
    case EROFS:
        return texts::read_only();
    case EMLINK:
        return texts::too_many_links();
    case ENOENT:
        return texts::not_found();
    case EEXIST:
        return texts::name_taken();
    case EAGAIN:
        return texts::swapped_meanwhile();
    }
    return qt_error_string(error_code);
}

Failure TargetFolder::create()
{
    const QByteArray folder = QFile::encodeName(absolute_folder(path));
    if (may_name_another(folder))
        return texts::not_held_as_text(shown_path());
    if (const int error = make_path(folder))
        return failure({}, error);
    // Needs no read right: a folder the user may write and enter but not list works, as with touch(1).
    native->folder_fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (native->folder_fd < 0)
        return failure({}, errno);
    return {};
}

bool TargetFolder::remove_leftovers()
{
    // A listing needs the read right, which a run does not: without it nothing is removed.
    const int listing = ::openat(native->folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return true;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return true;
    }
    bool all_old_gone = true;
    const time_t a_minute_ago = ::time(nullptr) - 60;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.' || !std::strstr(entry->d_name, ".ostrolan-")
            || !is_leftover_name(QFile::decodeName(entry->d_name)))
            continue;
        struct stat st;
        if (::fstatat(native->folder_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_nlink != 1)
            continue;
        if (st.st_mtime < a_minute_ago)
            ::unlinkat(native->folder_fd, entry->d_name, 0);
        else
            all_old_gone = false;
    }
    ::closedir(dir);
    return all_old_gone;
}

Failure TargetFolder::Native::refusal(const QString &name, const struct stat &st) const
{
    if (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1))
        return target.a_link(name);
    if (!S_ISREG(st.st_mode))
        return target.not_a_regular_file(name);
    return {};
}

Failure TargetFolder::Native::failure_at(const QString &name, int error_code) const
{
    struct stat st;
    if (::fstatat(folder_fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (Failure refused = refusal(name, st))
            return refused;
    }
    return target.failure(name, error_code);
}

// Only if the name still holds the very file this step made.
void TargetFolder::Native::remove_made(const QByteArray &file, const struct stat &made) const
{
    struct stat now;
    if (::fstatat(folder_fd, file.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == made.st_dev
        && now.st_ino == made.st_ino)
        ::unlinkat(folder_fd, file.constData(), 0);
}

Failure TargetFolder::touch(const QString &name)
{
    const QByteArray file = QFile::encodeName(name);
    Descriptor made;
    made.fd = ::openat(native->folder_fd, file.constData(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (made.fd >= 0) {
        struct stat st;
        if (::fstat(made.fd, &st) != 0)
            return failure(name, errno);
        if (made.close() != 0) {
            const int error = errno;
            native->remove_made(file, st);
            return failure(name, error);
        }
        return {};
    }
    if (errno != EEXIST)
        return failure(name, errno);
    // An existing file is touched as touch(1) does, needing neither a read nor a write right,
    // through a descriptor of the very file that was checked: a name swapped meanwhile for a
    // link can't have its target touched.
    Descriptor existing;
    existing.fd = ::openat(native->folder_fd, file.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (existing.fd < 0)
        return native->failure_at(name, errno);
    struct stat st;
    if (::fstat(existing.fd, &st) != 0)
        return failure(name, errno);
    if (Failure refused = native->refusal(name, st))
        return refused;
    // The name still leads to that file, and it has no other link.
    const auto still_at_name = [&]() -> Failure {
        struct stat now;
        if (::fstatat(native->folder_fd, file.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
            return failure(name, errno);
        if (now.st_dev != st.st_dev || now.st_ino != st.st_ino)
            return failure(name, EAGAIN);
        return native->refusal(name, now);
    };
    if (Failure moved = still_at_name())
        return moved;
    const auto set_times = [&](const struct timespec *times) {
        if (::utimensat(existing.fd, "", times, AT_EMPTY_PATH) == 0)
            return 0;
        // Kernels before 5.8 take no empty path here; the descriptor's own entry in /proc leads
        // to the same file.
        if (errno != EINVAL && errno != ENOENT && errno != EBADF)
            return errno;
        const QByteArray own = "/proc/self/fd/" + QByteArray::number(existing.fd);
        return ::utimensat(AT_FDCWD, own.constData(), times, 0) == 0 ? 0 : errno;
    };
    if (const int error = set_times(nullptr))
        return failure(name, error);
    // A rename over the name can show the file it replaces with the lowered link count for an
    // instant while the name still leads to it, so a hard link on its way out passes the looks.
    // That rename holds the file until the name has left it, and the touch waits for it: a look
    // now sees that the file has left the name, and it gets its times back.
    if (Failure moved = still_at_name()) {
        const struct timespec times[2] = { st.st_atim, st.st_mtim };
        set_times(times);
        return moved;
    }
    return {};
}

int (*testing::replace_item)(int, const char *, int, const char *) = ::renameat;

Failure TargetFolder::write_whole(const QString &name, QByteArrayView bytes)
{
    // What is at the name is only looked at, never opened: the content goes into a new file
    // that then takes the name, so no link, FIFO or device there is written through or woken,
    // and a failure leaves an earlier file as it was.
    const QByteArray file = QFile::encodeName(name);
    struct stat st;
    if (::fstatat(native->folder_fd, file.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (Failure refused = native->refusal(name, st))
            return refused;
    } else if (errno != ENOENT) {
        return failure(name, errno);
    }

    QByteArray fresh;
    Descriptor out;
    for (int attempt = 0; out.fd < 0 && attempt < 100; ++attempt) {
        fresh = '.' + file + ".ostrolan-" + QByteArray::number(quint32(::getpid()), 36) + '-'
                + QByteArray::number(attempt);
        out.fd = ::openat(native->folder_fd, fresh.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (out.fd < 0 && errno != EEXIST)
            return failure(name, errno);
    }
    if (out.fd < 0)
        return failure(name, EEXIST);
    struct stat made;
    if (::fstat(out.fd, &made) != 0) {
        const int error = errno;
        ::unlinkat(native->folder_fd, fresh.constData(), 0);
        return failure(name, error);
    }

    auto fill = [&]() -> int {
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
    int error = fill();
    // Looked at again just before the new file takes the name: what was swapped in since is
    // refused as it would have been at first. A swap after this replaces only the name.
    Failure refused;
    if (!error && ::fstatat(native->folder_fd, file.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        refused = native->refusal(name, st);
    if (!error && !refused
        && testing::replace_item(native->folder_fd, fresh.constData(), native->folder_fd, file.constData())
               != 0)
        error = errno;
    if (error || refused) {
        native->remove_made(fresh, made);
        return refused ? refused : failure(name, error);
    }
    return {};
}

Failure TargetFolder::make_folder(const QString &name)
{
    const QByteArray native_name = QFile::encodeName(name);
    if (::mkdirat(native->folder_fd, native_name.constData(), 0777) == 0)
        return {};
    if (errno != EEXIST)
        return failure(name, errno);
    // An existing folder, or a link to one, is reused.
    struct stat st;
    if (::fstatat(native->folder_fd, native_name.constData(), &st, 0) == 0 && S_ISDIR(st.st_mode))
        return {};
    return failure(name, EEXIST);
}

} // namespace scatter
