// SPDX-License-Identifier: MIT
#include "ostrolan_app.h"
#include "qt_texts.h"
#include "system.h"
#include "theme.h"

#include <QAccessible>
#include <QApplication>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// The platform's first word of trouble at start, made at its first use.
QString &platform_problem()
{
    static QString problem;
    return problem;
}
QtMessageHandler qt_handler = nullptr;
OstrolanApp *open_window = nullptr;

// Qt ends the program itself, with exit(1), when its display goes from under it (the X server
// ended, the connection broke), and so does libX11: the place is kept then too, and the program
// ends with status 0, as every way out does.
void end_with_the_display()
{
    if (!open_window)
        return;
    open_window->save_window_position();
    std::fflush(nullptr);
    std::_Exit(0);
}

// Nothing goes to a console in normal use; the log in the window is the only report. But a
// start that can't show the window says why, in one line, and fails: Qt would abort silently.
// Asked for the Qt way (QT_LOGGING_RULES), Qt's own messages go where Qt puts them.
void message_handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The platform's first word is the cause; later ones are consequences or, from Qt 6.5, a
    // hint about xcb-cursor0 that Qt gives after every failed xcb start.
    if ((type == QtWarningMsg || type == QtInfoMsg) && platform_problem().isEmpty()
        && QByteArrayView(context.category).startsWith("qt.qpa"))
        platform_problem() = message;
    if (type != QtFatalMsg) {
        if (!qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
            qt_handler(type, context, message);
        return;
    }
    QString why = os::no_display_reason();
    if (why.isEmpty())
        why = platform_problem().isEmpty() ? message.section(u'\n', 0, 0) : platform_problem();
    std::fprintf(stderr, "%s\n",
                 u"Ostrolan: ウィンドウを表示できません (%1)"_s.arg(why.trimmed()).toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    os::catch_end_requests();
    qt_handler = qInstallMessageHandler(message_handler);
    os::prepare_qt();
    QApplication app(argc, argv);
    QAccessible::installFactory(OstrolanApp::accessible_interface);
    use_japanese_qt_texts(app);
    theme::follow_system(app);
    OstrolanApp window(default_config_path(), default_desktop_path());
    window.show();
    os::on_end_request(&window, [&window] { window.exit_app(); });
    open_window = &window;
    std::atexit(end_with_the_display);
    const int status = app.exec();
    open_window = nullptr;
    // Qt's Wayland client may hang for good in its teardown: the main thread can leave a read
    // prepared after the event thread has stopped, and the other event thread then waits on it
    // (Qt 6.4; Qt 6.8 on a busy machine, the main and event threads alike waiting on a lock).
    // Nothing is left to save (Wayland keeps no position), so the program ends here.
    if (os::is_wayland(QGuiApplication::platformName())) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
