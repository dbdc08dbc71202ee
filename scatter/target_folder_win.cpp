#include "scatter/target_folder.h"

#include <QDir>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace scatter {
namespace {

// CreateDirectoryW with its parents: returns 0 or the error of the first folder that failed.
DWORD make_path(const std::wstring &path)
{
    if (CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;
    if (GetLastError() != ERROR_PATH_NOT_FOUND)
        return GetLastError();
    const auto slash = path.find_last_of(L'\\', path.size() - 2);
    if (slash == std::wstring::npos || slash < 3)
        return ERROR_PATH_NOT_FOUND;
    if (const DWORD error = make_path(path.substr(0, slash)))
        return error;
    if (CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;
    return GetLastError();
}

class Handle
{
public:
    explicit Handle(HANDLE h) : h(h) {}
    ~Handle() { close(); }
    bool close()
    {
        const bool closed = !valid() || CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
        return closed;
    }
    bool valid() const { return h != INVALID_HANDLE_VALUE; }
    HANDLE h;
};

} // namespace

TargetFolder::TargetFolder(const QString &path) : path(path) {}

TargetFolder::~TargetFolder() = default;

QString TargetFolder::shown_path(const QString &name) const
{
    const QString folder = path.isEmpty() ? QDir::currentPath() : QDir::current().absoluteFilePath(path);
    return QDir::toNativeSeparators(name.isEmpty() ? folder : folder + u'/' + name);
}

QString TargetFolder::failure(const QString &name, int error_code) const
{
    return u"%1: %2"_s.arg(qt_error_string(error_code), shown_path(name));
}

Failure TargetFolder::create()
{
    folder = QDir::toNativeSeparators(QDir::cleanPath(shown_path())).toStdWString();
    if (const DWORD error = make_path(folder))
        return failure({}, int(error));
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return failure({}, int(GetLastError()));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return failure({}, ERROR_DIRECTORY);
    return {};
}

namespace {

// Opens or creates a regular file; the link itself is opened rather than followed, so a
// name taken by a link is refused.
HANDLE open_regular(const std::wstring &file, DWORD access)
{
    HANDLE h =
        CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return h;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))
        || GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

} // namespace

Failure TargetFolder::touch(const QString &name)
{
    const Handle file(open_regular(folder + L'\\' + name.toStdWString(), FILE_WRITE_ATTRIBUTES));
    if (!file.valid())
        return failure(name, int(GetLastError()));
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    if (!SetFileTime(file.h, nullptr, nullptr, &now))
        return failure(name, int(GetLastError()));
    return {};
}

Failure TargetFolder::write_whole(const QString &name, QByteArrayView bytes)
{
    Handle file(open_regular(folder + L'\\' + name.toStdWString(), GENERIC_WRITE));
    if (!file.valid() || !SetEndOfFile(file.h))
        return failure(name, int(GetLastError()));
    DWORD written = 0;
    if (!WriteFile(file.h, bytes.data(), DWORD(bytes.size()), &written, nullptr)
        || written != DWORD(bytes.size()))
        return failure(name, int(GetLastError()));
    if (!file.close())
        return failure(name, int(GetLastError()));
    return {};
}

Failure TargetFolder::make_folder(const QString &name)
{
    const std::wstring item = folder + L'\\' + name.toStdWString();
    if (CreateDirectoryW(item.c_str(), nullptr))
        return {};
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return failure(name, int(GetLastError()));
    // An existing folder, or a link to one, is reused.
    const DWORD attributes = GetFileAttributesW(item.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return failure(name, ERROR_ALREADY_EXISTS);
}

} // namespace scatter
