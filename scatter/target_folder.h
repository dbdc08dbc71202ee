// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace scatter {

// What went wrong, in words a user can act on: the reason and the path.
using Failure = std::optional<QString>;

// The folder a typed target names, absolute: a relative path is taken against the working
// folder, and an empty one is the working folder itself.
QString absolute_folder(const QString &typed);

// Whether name is one that write_whole gives its new file until it takes the item's name:
// ".{item}.ostrolan-{process}-{attempt}", item being one of a written kind's names.
bool is_leftover_name(const QString &name);

// The folder a run fills. Every item is made directly inside it, by name. A file item is
// never written or touched through a link: a name taken by a link (symbolic, or a file with
// more than one hard link) or by anything but a regular file fails. A folder item reuses a
// folder, or a link to one, at its name. A file that a failing step made is removed again.
//
// What it defends against: the folder is the user's, often a shared Desktop or a download
// folder, and anything in it may be a link or be swapped for one while a run works there (by
// another program, or another user where the folder is shared). So the folder is opened once
// and every item is made relative to that descriptor; names are never followed to a link's
// target; a file is checked and then acted on through the descriptor of what was checked, never
// by its name again; a written item goes to a new file of its own that then takes the name in
// one rename, so a run killed midway leaves the earlier file whole and, at worst, a leftover of
// its own that a later run removes.
class TargetFolder
{
public:
    explicit TargetFolder(const QString &path);
    ~TargetFolder();
    TargetFolder(const TargetFolder &) = delete;
    TargetFolder &operator=(const TargetFolder &) = delete;

    // Creates the folder and its missing parents, then opens it for the items.
    Failure create();

    // Removes the temporary files of this program's runs that were cut short (a kill, a power
    // cut) between writing an item and giving it its name: only names of that form, regular files
    // with one link, older than a minute, so that a run still writing keeps its own. Silent:
    // what can't be listed or removed stays. False if it passed over one only for its age.
    bool remove_leftovers();

    // Creates an empty file, or sets an existing file's modification time to now.
    Failure touch(const QString &name);
    // Writes bytes to a new file that then replaces what is at the name.
    Failure write_whole(const QString &name, QByteArrayView bytes);
    // Creates a folder; an existing folder of that name is fine.
    Failure make_folder(const QString &name);

private:
    // The path as the user knows it: absolute, in the platform's form.
    QString shown_path(const QString &name = QString()) const;
    // "{the system's reason}: {path}"
    QString failure(const QString &name, int error_code) const;
    QString not_a_regular_file(const QString &name) const;
    QString a_link(const QString &name) const;
    static QString system_reason(int error_code);

    // The open folder, and the means to work in it, as each system has them
    // (target_folder_posix.cpp, target_folder_win.cpp).
    struct Native;

    QString path;
    std::unique_ptr<Native> native;
};

} // namespace scatter
