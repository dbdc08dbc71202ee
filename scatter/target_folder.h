#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <string>

namespace scatter {

// What went wrong, in words a user can act on: the path and the system's reason.
using Failure = std::optional<QString>;

// The folder a run fills. Every item is made directly inside it, by name, and never
// through a link: a name taken by a link or by anything but a regular file fails.
class TargetFolder
{
public:
    explicit TargetFolder(const QString &path);
    ~TargetFolder();
    TargetFolder(const TargetFolder &) = delete;
    TargetFolder &operator=(const TargetFolder &) = delete;

    // Creates the folder and its missing parents, then opens it for the items.
    Failure create();

    // Creates an empty file, or sets an existing file's modification time to now.
    Failure touch(const QString &name);
    // Creates the file or replaces its content with bytes.
    Failure write_whole(const QString &name, QByteArrayView bytes);
    // Creates a folder; an existing folder of that name is fine.
    Failure make_folder(const QString &name);

private:
    QString shown_path(const QString &name = QString()) const;
    QString failure(const QString &name, int error_code) const;

    QString path;
#ifdef Q_OS_WIN
    std::wstring folder; // absolute, in native form
#else
    int folder_fd = -1; // items are made relative to it, so the folder can't be swapped mid-run
    Failure open_file(const QString &name, int flags, int &fd, qint64 *size = nullptr) const;
#endif
};

} // namespace scatter
