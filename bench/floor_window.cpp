// SPDX-License-Identifier: MIT
// The floor for start-up: the same widgets with the same texts, fonts, sizes and button
// colours, and nothing else (no theme, no position file, no shortcuts).
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds the whole window in main, top to bottom in one column, then hands control to the event
// loop until the window closes. The texts take their pixel size and weight from font(), except the
// log, which sets up its own families. Widgets are made without a parent and get one once their
// layout belongs to the window. Of the buttons, just the closing one is connected to anything.
static QFont font(int pixels, bool bold = false)
{
    QFont f;
    f.setFamilies({ u"Yu Gothic UI"_s, u"Noto Sans CJK JP"_s });
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(u"Ostrolan"_s);
    window.setFixedSize(580, 540);
    // Made on the window, so what is added to it, directly or through a row, becomes the window's
    // child and is deleted with it.
    auto *column = new QVBoxLayout(&window);

    auto *heading = new QLabel(u"🧹 Ostrolan"_s);
    heading->setFont(font(18, true));
    column->addWidget(heading, 0, Qt::AlignHCenter);

    auto *folder_row = new QHBoxLayout;
    auto *entry = new QLineEdit(QDir::homePath() + u"/Desktop"_s);
    entry->setFont(font(11));
    // 430 and the button's 80 make 510 of the window's 580 pixels, which leaves 70 for margins and
    // spacing.
    entry->setFixedWidth(430);
    auto *browse = new QPushButton(u"参照..."_s);
    browse->setFont(font(11));
    browse->setFixedWidth(80);
    folder_row->addWidget(entry);
    folder_row->addWidget(browse);
    column->addLayout(folder_row);

    auto *count_row = new QHBoxLayout;
    auto *count_label = new QLabel(u"合計生成数:"_s);
    count_label->setFont(font(12, true));
    count_row->addWidget(count_label);
    for (int count : { 10, 20, 30 }) {
        auto *choice = new QRadioButton(u"%1 個"_s.arg(count));
        choice->setFont(font(12));
        // True for 20 alone; once the three share the window as parent, Qt lets one at a time be
        // checked.
        choice->setChecked(count == 20);
        count_row->addWidget(choice);
    }
    column->addLayout(count_row);

    auto *generate = new QPushButton(u"🎲 散らかし生成を実行 (F9)"_s);
    generate->setFont(font(14, true));
    generate->setFixedHeight(42);
    // The two literals join into one before the _s suffix applies, so this is a single style
    // sheet.
    generate->setStyleSheet(u"QPushButton { background-color: #2b6cb0; color: #ffffff; }"
                            "QPushButton:hover { background-color: #2c5282; }"_s);
    column->addWidget(generate);

    auto *log_heading = new QLabel(u"実行ログ:"_s);
    log_heading->setFont(font(11, true));
    column->addWidget(log_heading);

    auto *log = new QPlainTextEdit;
    QFont log_font;
    log_font.setFamilies({ u"Consolas"_s, u"Noto Sans Mono CJK JP"_s });
    log_font.setPixelSize(12);
    log->setFont(log_font);
    // Centred below, 540 of 580 pixels leave 20 on either side.
    log->setFixedSize(540, 200);
    log->appendPlainText(u"[%1] Ostrolan が起動しました。生成先を確認してください。"_s.arg(
        QTime::currentTime().toString(u"HH:mm:ss"_s)));
    column->addWidget(log, 0, Qt::AlignHCenter);

    auto *close = new QPushButton(u"❌ 閉じる (Ctrl+Q)"_s);
    close->setFont(font(14, true));
    close->setFixedSize(200, 38);
    close->setStyleSheet(u"QPushButton { background-color: #718096; color: #000000; }"
                         "QPushButton:hover { background-color: #4a5568; color: #ffffff; }"_s);
    // quit() makes exec() return 0, which becomes the exit status.
    QObject::connect(close, &QPushButton::clicked, &app, &QApplication::quit);
    column->addWidget(close, 0, Qt::AlignHCenter);

    window.show();
    return app.exec();
}
