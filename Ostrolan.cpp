// SPDX-License-Identifier: MIT
#include "ostrolan_app.h"
#include "qt_texts.h"
#include "theme.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

QString platform_problem;
QtMessageHandler qt_handler = nullptr;

// Nothing goes to a console in normal use; the log in the window is the only report. But a
// start that can't show the window says why, in one line, and fails: Qt would abort silently.
// Asked for the Qt way (QT_LOGGING_RULES), Qt's own messages go where Qt puts them.
void message_handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && QByteArrayView(context.category).startsWith("qt.qpa"))
        platform_problem = message;
    if (type != QtFatalMsg) {
        if (!qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
            qt_handler(type, context, message);
        return;
    }
    QString why = platform_problem.isEmpty() ? message.section(u'\n', 0, 0) : platform_problem;
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        why = u"DISPLAY も WAYLAND_DISPLAY も設定されていません"_s;
#endif
    std::fprintf(stderr, "%s\n",
                 u"Ostrolan: ウィンドウを表示できません (%1)"_s.arg(why.trimmed()).toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    qt_handler = qInstallMessageHandler(message_handler);
#ifdef Q_OS_WIN
    // Qt 6.4's default GDI font engine draws emoji without their colours; DirectWrite draws them.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=directwrite");
#endif
    QApplication app(argc, argv);
    use_japanese_qt_texts(app);
    theme::follow_system(app);
    OstrolanApp window(default_config_path(), default_desktop_path());
    window.show();
    return app.exec();
}
