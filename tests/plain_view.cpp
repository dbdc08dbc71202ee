// SPDX-License-Identifier: MIT
// plain_view FILE WIDTH HEIGHT: a plain QPlainTextEdit in the program's theme and log font, of
// that size, holding FILE's text, at its end: what the log must look like, for the end-to-end
// tests.
#include "qt_texts.h"
#include "system.h"
#include "theme.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    os::prepare_qt();
    QApplication app(argc, argv);
    use_japanese_qt_texts(app);
    theme::follow_system(app);
    QFile text(app.arguments().value(1));
    if (!text.open(QIODevice::ReadOnly))
        return 2;
    QPlainTextEdit view;
    view.setWindowTitle(u"plain view"_s);
    view.setFont(theme::log_font());
    view.setFixedSize(app.arguments().value(2).toInt(), app.arguments().value(3).toInt());
    view.setPlainText(QString::fromUtf8(text.readAll()));
    view.moveCursor(QTextCursor::End);
    view.show();
    return app.exec();
}
