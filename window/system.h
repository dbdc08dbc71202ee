// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QCoreApplication;
class QObject;
class QWidget;

// What differs between the systems the program runs on (system_posix.cpp, system_win.cpp).
namespace os {

// Whether a Qt platform plugin's name (QGuiApplication::platformName(), or QT_QPA_PLATFORM before
// Qt has chosen) is one of Wayland's: "wayland", "wayland-egl", ...
inline bool is_wayland(QStringView platform)
{
    return platform.startsWith(u"wayland");
}

// The home folder as the system's own programs find it.
QString home_folder();

// The program's folder in the user's state folder, where the position file goes when the
// program's own folder can't be written (an installed copy); empty where there is none.
QString state_folder();

// Before the application object: what Qt is told about the platform here, and that it keeps
// no settings of its own.
void prepare_qt();

// Why no window can be shown, where that is plain before Qt tries; empty otherwise.
QString no_display_reason();

// Asks for a folder over parent, starting at initial (an existing folder); empty text when
// cancelled. Writes nothing, once prepare_qt has run: no history, no settings.
QString ask_for_folder(QWidget *parent, const QString &initial);

// Whether the desktop's own settings ask for a dark appearance, where they say.
std::optional<bool> desktop_prefers_dark();

// Calls changed whenever the system announces a change of its light or dark setting: with the
// setting, where the announcement carries it (the desktop portal), else with none, to be asked
// again (Windows).
void watch_dark_setting(QCoreApplication &app, std::function<void(std::optional<bool> dark)> changed);

// Keeps window's title bar dark while its palette is, where the system draws it light unless
// asked (Windows); elsewhere the window manager's frame follows the desktop.
void match_title_bar(QWidget *window);

// From the first instant, holds the session's requests to end as a person's Ctrl+Q would be:
// SIGTERM (a logout), SIGHUP (a lost display or terminal), SIGINT (Ctrl+C in a terminal), whenever
// they come, blocked or not when the program started. A signal that was ignored then (nohup)
// stays ignored. None on Windows.
void catch_end_requests();
// Calls end, in the event loop, for each request held or to come.
void on_end_request(QObject *context, std::function<void()> end);

} // namespace os
