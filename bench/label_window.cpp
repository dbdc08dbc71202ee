// SPDX-License-Identifier: MIT
// What text costs at all: the empty window with one line of Latin text in the default font.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ostrolan"));
    window.setFixedSize(580, 540);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Ostrolan")));
    window.show();
    return app.exec();
}
