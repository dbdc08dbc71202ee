// SPDX-License-Identifier: MIT
#include "system.h"

#include "folder_chooser.h"

#ifdef OSTROLAN_DESKTOP_PORTAL
#include "portal.h"
#endif

#include <QCoreApplication>
#ifdef OSTROLAN_PORTABLE
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#endif
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace os {

// HOME, or the account's own when HOME is unset or empty, as shells do (QDir::homePath()
// would give "/").
QString home_folder()
{
    if (qEnvironmentVariableIsEmpty("HOME")) {
        if (const passwd *account = ::getpwuid(::getuid()))
            return QFile::decodeName(account->pw_dir);
    }
    return QDir::homePath();
}

QString state_folder()
{
    // The XDG base directory rule: a relative path in the variable is to be ignored.
    QString folder = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(folder))
        folder = home_folder() + u"/.local/state"_s;
    return folder + u"/ostrolan"_s;
}

#ifdef OSTROLAN_PORTABLE
namespace {

// Whether an input method offers the IBus portal on the session bus (ibus does, and fcitx5).
bool ibus_portal_on_bus()
{
    const auto name = u"ostrolan-input-method"_s;
    bool there = false;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        there = bus.isConnected() && bus.interface()->isServiceRegistered(u"org.freedesktop.portal.IBus"_s);
    }
    QDBusConnection::disconnectFromBus(name);
    return there;
}

// The portable build's Qt is its own, with its own plugins: the system Qt's, built against
// another Qt and its private interfaces, are not for it. Of the input methods it carries Qt's
// ibus context; one asked for that it lacks (fcitx5's, as im-config asks for it) is reached
// through the IBus portal where the running input method offers it.
void use_own_plugins()
{
    qunsetenv("QT_PLUGIN_PATH");
    qunsetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
    const QByteArray module = qgetenv("QT_IM_MODULE");
    if (!module.isEmpty() && module != "ibus" && module != "compose" && ibus_portal_on_bus()) {
        qputenv("QT_IM_MODULE", "ibus");
        qputenv("IBUS_USE_PORTAL", "1");
    }
}

} // namespace
#endif

void prepare_qt()
{
#ifdef OSTROLAN_PORTABLE
    use_own_plugins();
#endif
    // Qt's folder chooser keeps its history in the user's QtProject.conf when it closes: with
    // the user's settings folder where no folder can be, Qt keeps none. The program itself
    // keeps no settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, u"/dev/null"_s);
}

QString ask_for_folder(QWidget *parent, const QString &initial)
{
    const std::unique_ptr<QFileDialog> chooser = make_folder_chooser(parent, initial);
    return chooser->exec() == QDialog::Accepted ? chooser->selectedUrls().value(0).toLocalFile() : QString();
}

QString no_display_reason()
{
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!x11 && wayland.isEmpty())
        return u"DISPLAY も WAYLAND_DISPLAY も設定されていません"_s;
    // Qt 6.4 does not try Wayland without being told to, later ones fall back to X11 quietly:
    // either way only the missing socket says what went wrong.
    const bool wayland_only = !x11 || is_wayland(qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (wayland_only && !wayland.isEmpty()) {
        const QString socket = QDir::isAbsolutePath(wayland)
                                   ? wayland
                                   : qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + wayland;
        if (!QFileInfo::exists(socket))
            return u"Wayland のソケットがありません: %1"_s.arg(socket);
    }
    return {};
}

// What GTK desktops (GNOME, Xfce, Cinnamon) say, where Qt 6.4 can't tell.
std::optional<bool> desktop_prefers_dark()
{
    const QByteArray gtk_theme = qgetenv("GTK_THEME").toLower();
    if (!gtk_theme.isEmpty())
        return gtk_theme.endsWith(":dark") || gtk_theme.endsWith("-dark");
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + u"/.config"_s);
    const QSettings gtk(config + u"/gtk-3.0/settings.ini"_s, QSettings::IniFormat);
    // GTK reads a true setting as 1, true or yes, in any case.
    const QString prefer_dark =
        gtk.value(u"Settings/gtk-application-prefer-dark-theme"_s).toString().toLower();
    if (prefer_dark == u"1"_s || prefer_dark == u"true"_s || prefer_dark == u"yes"_s
        || gtk.value(u"Settings/gtk-theme-name"_s).toString().endsWith(u"-dark"_s, Qt::CaseInsensitive))
        return true;
    return std::nullopt;
}

void watch_dark_setting([[maybe_unused]] QCoreApplication &app,
                        [[maybe_unused]] std::function<void(std::optional<bool>)> changed)
{
#ifdef OSTROLAN_DESKTOP_PORTAL
    // Qt reads the portal only in some of its platform themes (none at all before 6.5), so the
    // program asks it too. Once the event loop runs, so that the bus never holds up the first paint.
    QMetaObject::invokeMethod(
        &app,
        [&app, changed = std::move(changed)] {
            new Portal(
                [changed](Portal::Scheme scheme) {
                    changed(scheme == Portal::Scheme::no_preference
                                ? std::nullopt
                                : std::optional(scheme == Portal::Scheme::dark));
                },
                &app);
        },
        Qt::QueuedConnection);
#endif
}

void match_title_bar(QWidget *) {}

namespace {

// The signal handler only writes a byte to this pipe; the event loop reads it (the self-pipe).
int end_pipe[2] = { -1, -1 };

void end_signal(int)
{
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(end_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void catch_end_requests()
{
    if (end_pipe[0] >= 0 || ::pipe2(end_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = end_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t ours;
    sigemptyset(&ours);
    for (const int signal : { SIGTERM, SIGHUP, SIGINT }) {
        struct sigaction before = {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            ::sigaction(signal, &action, nullptr);
            sigaddset(&ours, signal);
        }
    }
    // A signal blocked by whoever started the program would never be heard.
    ::pthread_sigmask(SIG_UNBLOCK, &ours, nullptr);
}

void on_end_request(QObject *context, std::function<void()> end)
{
    if (end_pipe[0] < 0)
        return;
    // A request that came before the event loop waits in the pipe, and is heard as it starts.
    auto *notifier = new QSocketNotifier(end_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [end = std::move(end)] {
        char bytes[16];
        while (::read(end_pipe[0], bytes, sizeof bytes) > 0) {
        }
        end();
    });
}

} // namespace os
