#include "window/ostrolan_app.h"
#include "window/theme.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Nothing goes to a console; the log in the window is the only report.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication app(argc, argv);
    theme::follow_system(app);
    OstrolanApp window;
    window.show();
    app.exec();
    return 0;
}
