// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

// The file keeps where the window last stood, as the window system tells it: a window moved partly
// left of or above the screen is kept at its negative place. Read back, a negative place is no
// place, and the window manager places the window rather than have it open partly off screen.
namespace position {

inline constexpr QStringView file_name = u"ostrolan_config.json";

// The folder the program was started from: the invocation path's folder, made absolute
// against the working directory at start, or the executable's own folder when the
// program was started by bare name through PATH.
QString program_folder(const QString &invocation, const QString &working_dir, const QString &executable_dir);

// Where the file is kept: beside the program where its folder may be written (a portable copy,
// Windows), else in state_folder (an installed copy, in /usr/bin); beside the program when there
// is no state folder.
QString file_path(const QString &program_folder, const QString &state_folder);

// The saved top-left corner, if the file holds a usable one: whole, non-negative numbers.
std::optional<QPoint> parse(const QByteArray &json);
std::optional<QPoint> read(const QString &path);

// Whether a window of size with its top-left corner at top_left stays within coordinates the
// window system (Qt's platform name) can hold: X11 keeps them in 16 bits, a place beyond would
// wrap round to another.
bool fits(QPoint top_left, QSize size, QStringView platform);

// {"x": 12, "y": 34}, on one line with no line end; negative numbers as they are.
QByteArray format(QPoint top_left);
// Replaces the file whole, never writing through a link, making its folder if need be; false
// when it couldn't.
bool write(const QString &path, QPoint top_left);

} // namespace position
