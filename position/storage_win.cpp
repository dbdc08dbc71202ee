// SPDX-License-Identifier: MIT
#include "storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <windows.h>

namespace position::storage {

bool may_write(const QString &folder)
{
    return QFileInfo(folder).isWritable();
}

bool open_regular(QFile &file, const QString &path)
{
    file.setFileName(path);
    // A pipe or other sequential device may open but is refused here, with file left open for the
    // caller's QFile to close.
    return file.open(QIODevice::ReadOnly) && !file.isSequential();
}

// The move below is made with MOVEFILE_WRITE_THROUGH.
bool sync(QFile &file)
{
    return file.flush();
}

bool replace(const QString &from, const QString &to)
{
    // The converted strings are temporaries that last until the call returns, so the pointers stay
    // valid. Without MOVEFILE_REPLACE_EXISTING an existing target would make the move fail.
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

} // namespace position::storage
