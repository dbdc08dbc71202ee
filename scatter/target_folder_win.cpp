// SPDX-License-Identifier: MIT
#include "target_folder.h"

#include "texts.h"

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
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h(h) {}
    ~Handle() { close(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    bool close()
    {
        const bool closed = !valid() || CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
        return closed;
    }
    bool valid() const { return h != INVALID_HANDLE_VALUE; }
    HANDLE h;
};

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr DWORD disk_quota_exceeded = 1295;

bool is_link(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace

struct TargetFolder::Native
{
    explicit Native(const TargetFolder &target) : target(target) {}
    ~Native()
    {
        if (folder_handle != INVALID_HANDLE_VALUE)
            CloseHandle(folder_handle);
    }
    std::wstring item_path(const QString &name) const;
    Failure open_file(const QString &name, DWORD access, HANDLE &handle, bool &created) const;
    Failure refusal_at(const QString &name, HANDLE checked = nullptr) const;

    const TargetFolder &target;
    std::wstring folder; // absolute, in native form
    // Held without delete sharing, so the folder can't be moved mid-run.
    HANDLE folder_handle = INVALID_HANDLE_VALUE;
};

TargetFolder::TargetFolder(const QString &path) : path(path), native(std::make_unique<Native>(*this)) {}
TargetFolder::~TargetFolder() = default;

// Qt's qt_error_string() reads some Windows codes as errno values (28 would be "No space
// left on device"): the rarer failures keep the system's own words, in the user's language.
QString TargetFolder::system_reason(int error_code)
{
    switch (DWORD(error_code)) {
    case ERROR_ACCESS_DENIED:
        return texts::no_permission();
    case ERROR_DIRECTORY:
        return texts::not_a_folder();
    case ERROR_FILENAME_EXCED_RANGE:
        return texts::name_too_long();
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return texts::no_space();
    case disk_quota_exceeded:
        return texts::over_quota();
    case ERROR_WRITE_PROTECT:
        return texts::read_only();
    case ERROR_TOO_MANY_LINKS:
        return texts::too_many_links();
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return texts::not_found();
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return texts::name_taken();
    }
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        DWORD(error_code), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason =
        length ? QString::fromWCharArray(text, int(length)).trimmed() : u"エラー %1"_s.arg(DWORD(error_code));
    LocalFree(text);
    // "The system cannot find the file specified." reads better without the stop before ": path".
    if (reason.endsWith(u'.') || reason.endsWith(u'。'))
        reason.chop(1);
    return reason;
}

std::wstring TargetFolder::Native::item_path(const QString &name) const
{
    return folder + L'\\' + name.toStdWString();
}

Failure TargetFolder::create()
{
    native->folder = QDir::toNativeSeparators(QDir::cleanPath(absolute_folder(path))).toStdWString();
    if (const DWORD error = make_path(native->folder))
        return failure({}, int(error));
    // Backup semantics open a folder; no delete sharing keeps it from being renamed or
    // replaced while the run makes items in it by name.
    native->folder_handle =
        CreateFileW(native->folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (native->folder_handle == INVALID_HANDLE_VALUE)
        return failure({}, int(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(native->folder_handle, &info))
        return failure({}, int(GetLastError()));
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return failure({}, ERROR_DIRECTORY);
    return {};
}

bool TargetFolder::remove_leftovers()
{
    WIN32_FIND_DATAW found;
    const std::wstring pattern = native->folder + L"\\.*.ostrolan-*";
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return true;
    bool all_old_gone = true;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME &time) {
        return (quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    const quint64 a_minute_ago = ticks(now) - 60ull * 10'000'000;
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)
            || !is_leftover_name(name))
            continue;
        // Looked at and removed through one handle, so only the file that was looked at goes.
        Handle file(CreateFileW(native->item_path(name).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        BY_HANDLE_FILE_INFORMATION info;
        if (!file.valid() || !GetFileInformationByHandle(file.h, &info)
            || info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)
            || info.nNumberOfLinks != 1)
            continue;
        if (ticks(info.ftLastWriteTime) >= a_minute_ago) {
            all_old_gone = false;
            continue;
        }
        FILE_DISPOSITION_INFO remove = { TRUE };
        SetFileInformationByHandle(file.h, FileDispositionInfo, &remove, sizeof remove);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return all_old_gone;
}

// Opens or creates name as a regular file. The link itself is opened rather than followed,
// and a name with more than one hard link is refused, so nothing outside the folder changes.
Failure TargetFolder::Native::open_file(const QString &name, DWORD access, HANDLE &handle,
                                        bool &created) const
{
    const std::wstring file = item_path(name);
    handle = CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder (or a link to one) can't be opened as a file: say what is in the way.
        const DWORD attributes = GetFileAttributesW(file.c_str());
        if (is_link(attributes))
            return target.a_link(name);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return target.not_a_regular_file(name);
        return target.failure(name, int(error));
    }
    created = GetLastError() != ERROR_ALREADY_EXISTS;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return target.failure(name, int(GetLastError()));
    if (is_link(info.dwFileAttributes) || info.nNumberOfLinks > 1)
        return target.a_link(name);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || GetFileType(handle) != FILE_TYPE_DISK)
        return target.not_a_regular_file(name);
    return {};
}

// What is at name, looked at without following a link: nothing (fine), or the reason it
// can't be used. With a handle given, the name must still lead to that very file.
Failure TargetFolder::Native::refusal_at(const QString &name, HANDLE checked) const
{
    Handle file(CreateFileW(item_path(name).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (!checked && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
            return {};
        return target.failure(name, int(error));
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.h, &info))
        return target.failure(name, int(GetLastError()));
    if (is_link(info.dwFileAttributes) || info.nNumberOfLinks > 1)
        return target.a_link(name);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || GetFileType(file.h) != FILE_TYPE_DISK)
        return target.not_a_regular_file(name);
    if (checked) {
        BY_HANDLE_FILE_INFORMATION was;
        if (!GetFileInformationByHandle(checked, &was))
            return target.failure(name, int(GetLastError()));
        if (was.dwVolumeSerialNumber != info.dwVolumeSerialNumber || was.nFileIndexHigh != info.nFileIndexHigh
            || was.nFileIndexLow != info.nFileIndexLow)
            return target.failure(name, ERROR_SHARING_VIOLATION);
        // A hard link made since the file was opened.
        if (was.nNumberOfLinks > 1)
            return target.a_link(name);
    }
    return {};
}

Failure TargetFolder::touch(const QString &name)
{
    Handle file;
    bool created = false;
    if (Failure failed = native->open_file(name, FILE_WRITE_ATTRIBUTES, file.h, created))
        return failed;
    if (created)
        return {};
    // The time is set through the handle that was checked, once the name is seen to lead to it.
    if (Failure refused = native->refusal_at(name, file.h))
        return refused;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    if (!SetFileTime(file.h, nullptr, nullptr, &now))
        return failure(name, int(GetLastError()));
    return {};
}

// The content goes into a new file that then takes the name: what was there is never opened
// for writing, and a failure leaves it as it was.
Failure TargetFolder::write_whole(const QString &name, QByteArrayView bytes)
{
    if (Failure refused = native->refusal_at(name))
        return refused;
    std::wstring fresh;
    Handle file;
    for (int attempt = 0; !file.valid() && attempt < 100; ++attempt) {
        fresh = native->folder + L"\\." + name.toStdWString() + L".ostrolan-"
                + std::to_wstring(GetCurrentProcessId()) + L'-' + std::to_wstring(attempt);
        file.h =
            CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (!file.valid() && GetLastError() != ERROR_FILE_EXISTS)
            return failure(name, int(GetLastError()));
    }
    if (!file.valid())
        return failure(name, ERROR_FILE_EXISTS);
    DWORD written = 0;
    Failure failed;
    if (!WriteFile(file.h, bytes.data(), DWORD(bytes.size()), &written, nullptr)
        || written != DWORD(bytes.size()) || !file.close())
        failed = failure(name, int(GetLastError()));
    // Looked at again just before the new file takes the name.
    if (!failed)
        failed = native->refusal_at(name);
    if (!failed && !MoveFileExW(fresh.c_str(), native->item_path(name).c_str(), MOVEFILE_REPLACE_EXISTING))
        failed = failure(name, int(GetLastError()));
    if (failed) {
        file.close();
        DeleteFileW(fresh.c_str());
    }
    return failed;
}

Failure TargetFolder::make_folder(const QString &name)
{
    const std::wstring item = native->item_path(name);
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
