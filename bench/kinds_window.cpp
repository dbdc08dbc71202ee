// SPDX-License-Identifier: MIT
// The floor for start-up a person should not feel past: the window's kinds of widgets in the
// default font, Latin texts, and one Japanese label, so that a CJK font is found and opened once.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(u"Ostrolan"_s);
    window.setFixedSize(580, 540);
    auto *column = new QVBoxLayout(&window);
    column->addWidget(new QLabel(u"Ostrolan"_s), 0, Qt::AlignHCenter);

    auto *folder_row = new QHBoxLayout;
    folder_row->addWidget(new QLineEdit(u"/home/user/Desktop"_s));
    folder_row->addWidget(new QPushButton(u"Browse..."_s));
    column->addLayout(folder_row);

    auto *count_row = new QHBoxLayout;
    count_row->addWidget(new QLabel(u"合計生成数:"_s));
    for (const char *count : { "10", "20", "30" })
        count_row->addWidget(new QRadioButton(QString::fromLatin1(count)));
    column->addLayout(count_row);

    column->addWidget(new QPushButton(u"Generate (F9)"_s));
    auto *log = new QPlainTextEdit;
    log->appendPlainText(u"[12:00:00] Ostrolan started."_s);
    column->addWidget(log);
    column->addWidget(new QPushButton(u"Close (Ctrl+Q)"_s), 0, Qt::AlignHCenter);

    window.show();
    return app.exec();
}
