// SPDX-License-Identifier: MIT
// The floor for what a person feels: a plain QLineEdit and QPlainTextEdit in the program's
// theme, fonts and sizes, whose F9 appends the 22 lines a run of 20 logs, stamped as the log
// stamps them, with Qt's own calls. With --full the view starts with 50,000 such lines.
#include "qt_texts.h"
#include "system.h"
#include "theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

QString run_lines()
{
    const QString stamp = QTime::currentTime().toString(u"[HH:mm:ss] "_s);
    QStringList lines = { stamp + u"--- 生成開始: 合計 20 件の作成を開始します ---"_s };
    for (int i = 1; i <= 20; ++i)
        lines.append(stamp + u"作成: 新しいテキスト ドキュメント_%1.txt"_s.arg(i, 3, 10, QChar(u'0')));
    lines.append(stamp + u"✨ 生成完了: 合計 20 個のファイル/フォルダを作成しました。"_s);
    return lines.join(u'\n');
}

} // namespace

int main(int argc, char *argv[])
{
    os::prepare_qt();
    QApplication app(argc, argv);
    use_japanese_qt_texts(app);
    theme::follow_system(app);
    QWidget window;
    window.setWindowTitle(u"Ostrolan"_s);
    window.setFixedSize(580, 540);
    // Where the program has its entry and log, so that one set of places serves both.
    auto *entry = new QLineEdit(u"/tmp/Desktop"_s, &window);
    entry->setFont(theme::ui_font(11));
    entry->setGeometry(20, 48, 430, 24);
    auto *view = new QPlainTextEdit(&window);
    view->setFont(theme::log_font());
    view->setGeometry(20, 201, 540, 200);
    view->setMaximumBlockCount(50000);
    if (app.arguments().contains(u"--full"_s)) {
        QStringList full;
        for (int run = 0; run < 50000 / 22 + 1; ++run)
            full.append(run_lines());
        view->setPlainText(full.join(u'\n'));
    }
    new QShortcut(QKeySequence(Qt::Key_F9), &window, [view] { view->appendPlainText(run_lines()); });
    window.show();
    return app.exec();
}
