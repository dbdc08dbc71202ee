// SPDX-License-Identifier: MIT
#pragma once

// What reading and replacing the position file asks of the system (storage_posix.cpp, storage_win.cpp).

class QFile;
class QString;

namespace position::storage {

// Whether this process may make files in folder.
bool may_write(const QString &folder);
// Opens path for reading if it is a regular file. Opened first, then checked: a check by name
// could pass a file and the open meet a FIFO swapped in meanwhile, and block start-up for good.
bool open_regular(QFile &file, const QString &path);
// Puts the written bytes on the disk, so that the name never leads to a file cut short.
bool sync(QFile &file);
// Moves the finished file over the old name in one step; a link at that name is replaced, not
// followed.
bool replace(const QString &from, const QString &to);

} // namespace position::storage
