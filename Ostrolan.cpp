#include "window/ostrolan_app.h"
#include "window/theme.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Nothing goes to a console; the log in the window is the only report.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
#ifdef Q_OS_WIN
    // Qt 6.4's default GDI font engine draws emoji without their colours; DirectWrite draws them.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=directwrite");
#endif
    QApplication app(argc, argv);
    theme::follow_system(app);
    OstrolanApp window;
    window.show();
    app.exec();
    return 0;
}
