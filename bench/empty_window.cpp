// SPDX-License-Identifier: MIT
// The lowest floor for start-up: an empty 580 x 540 window.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ostrolan"));
    window.setFixedSize(580, 540);
    window.show();
    return app.exec();
}
