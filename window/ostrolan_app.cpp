#include "window/ostrolan_app.h"

#include "position/position.h"
#include "scatter/scatter.h"
#include "window/theme.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTime>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const auto title = u"Ostrolan"_s;
const auto heading_text = u"🧹 Ostrolan"_s;
const auto browse_text = u"参照..."_s;
const auto count_text = u"合計生成数:"_s;
const auto count_choice_text = u"%1 個"_s;
const auto generate_text = u"🎲 散らかし生成を実行 (F9)"_s;
const auto log_heading_text = u"実行ログ:"_s;
const auto close_text = u"❌ 閉じる (Ctrl+Q)"_s;
const auto started_line = u"Ostrolan が起動しました。生成先を確認してください。"_s;
const auto folder_entry_name = u"生成先フォルダー"_s;
const auto count_group_name = u"合計生成数"_s;
const auto log_name = u"実行ログ"_s;

constexpr int counts[] = { 10, 20, 30 };
constexpr int initial_count = 20;

// Fixed fills; the text colours keep at least 4.5:1 against them.
const auto generate_style = uR"(
QPushButton { background-color: #2b6cb0; color: #ffffff; }
QPushButton:hover, QPushButton:pressed { background-color: #2c5282; }
)"_s;
const auto close_style = uR"(
QPushButton { background-color: #718096; color: #000000; }
QPushButton:hover, QPushButton:pressed { background-color: #4a5568; color: #ffffff; }
)"_s;

// Stacks widgets top to bottom with the gaps above and below each, as a list of rows.
class Column
{
public:
    explicit Column(QWidget *window) : layout(new QVBoxLayout(window))
    {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    void add(QWidget *widget, int sides, int above, int below, Qt::Alignment alignment = {})
    {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(sides, 0, sides, 0);
        row->addWidget(widget, 0, alignment);
        layout->addSpacing(above);
        layout->addLayout(row);
        layout->addSpacing(below);
    }
    void finish() { layout->addStretch(); }

private:
    QVBoxLayout *layout;
};

// Where a program can't tell or set its window's place (Wayland), a saved position
// would be meaningless, and saving would overwrite a good one.
bool platform_places_windows()
{
    return !QGuiApplication::platformName().startsWith(u"wayland"_s);
}

QPushButton *make_button(const QString &text, const QFont &font)
{
    auto *button = new QPushButton(text);
    button->setFont(font);
    // Enter presses the focused button, as Space does.
    button->setAutoDefault(true);
    return button;
}

} // namespace

OstrolanApp::OstrolanApp()
{
    setWindowTitle(title);
    config_path = QDir(position::program_folder(QCoreApplication::arguments().value(0), QDir::currentPath(),
                                                QCoreApplication::applicationDirPath()))
                      .filePath(position::file_name.toString());
    restore_window_position();
    setFixedSize(window_width, window_height);
    desktop_path = QDir::toNativeSeparators(QDir::homePath() + u"/Desktop"_s);
    choose_folder = [](const QString &initial) {
        return QFileDialog::getExistingDirectory(nullptr, {}, initial);
    };
    end_process = [](int status) { QCoreApplication::exit(status); };
    setup_ui();
    setup_keybinds();
}

void OstrolanApp::setup_ui()
{
    Column column(this);

    auto *heading = new QLabel(heading_text);
    heading->setFont(theme::ui_font(18, true));
    column.add(heading, 0, 15, 5, Qt::AlignHCenter);

    auto *folder_row = new QFrame;
    auto *folder_layout = new QHBoxLayout(folder_row);
    folder_layout->setContentsMargins(0, 0, 0, 0);
    folder_layout->setSpacing(10);
    path_var = new QLineEdit(desktop_path);
    path_var->setFont(theme::ui_font(11));
    path_var->setFixedWidth(430);
    path_var->setAccessibleName(folder_entry_name);
    auto *browse = make_button(browse_text, theme::ui_font(11));
    browse->setFixedWidth(80);
    connect(browse, &QPushButton::clicked, this, &OstrolanApp::browse_folder);
    folder_layout->addWidget(path_var);
    folder_layout->addWidget(browse);
    folder_layout->addStretch();
    column.add(folder_row, 20, 0, 5);

    auto *count_row = new QFrame;
    count_row->setAccessibleName(count_group_name);
    auto *count_layout = new QHBoxLayout(count_row);
    count_layout->setContentsMargins(0, 0, 0, 0);
    count_layout->setSpacing(20);
    auto *count_label = new QLabel(count_text);
    count_label->setFont(theme::ui_font(12, true));
    count_layout->addWidget(count_label);
    count_layout->addSpacing(15 + 10 - 20);
    count_var = new QButtonGroup(this);
    for (int count : counts) {
        auto *choice = new QRadioButton(count_choice_text.arg(count));
        choice->setFont(theme::ui_font(12));
        choice->setChecked(count == initial_count);
        count_var->addButton(choice, count);
        choice->installEventFilter(this);
        count_layout->addWidget(choice);
    }
    count_layout->addStretch();
    column.add(count_row, 20, 5, 5);

    btn_generate = make_button(generate_text, theme::ui_font(14, true));
    btn_generate->setFixedHeight(42);
    btn_generate->setStyleSheet(generate_style);
    connect(btn_generate, &QPushButton::clicked, this, &OstrolanApp::generate_files);
    column.add(btn_generate, 20, 10, 10);

    auto *log_heading = new QLabel(log_heading_text);
    log_heading->setFont(theme::ui_font(11, true));
    column.add(log_heading, 20, 5, 0, Qt::AlignLeft);

    log_textbox = new QPlainTextEdit;
    log_textbox->setFont(theme::log_font());
    log_textbox->setFixedSize(540, 200);
    log_textbox->setAccessibleName(log_name);
    // Tab moves on rather than trapping the keyboard in the log.
    log_textbox->setTabChangesFocus(true);
    // A log has nothing to undo, and an undo record per line would grow without end.
    log_textbox->setUndoRedoEnabled(false);
    column.add(log_textbox, 20, 5, 10, Qt::AlignHCenter);

    log_message(started_line);

    btn_close = make_button(close_text, theme::ui_font(14, true));
    btn_close->setFixedSize(200, 38);
    btn_close->setStyleSheet(close_style);
    connect(btn_close, &QPushButton::clicked, this, &OstrolanApp::exit_app);
    column.add(btn_close, 0, 0, 15, Qt::AlignHCenter);

    column.finish();
}

void OstrolanApp::setup_keybinds()
{
    // Window-wide, so they fire whichever control has the focus.
    new QShortcut(QKeySequence(Qt::Key_F9), this, this, &OstrolanApp::generate_files);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this, this, &OstrolanApp::exit_app);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q), this, this, &OstrolanApp::exit_app);
}

void OstrolanApp::log_message(const QString &msg)
{
    // "%H:%M:%S" by hand: QTime::toString parses its format on every call.
    const QTime now = QTime::currentTime();
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d] ", now.hour(), now.minute(), now.second());
    const QString line = QLatin1StringView(stamp) + msg + u'\n';
    QTextCursor end(log_textbox->document());
    end.movePosition(QTextCursor::End);
    // A character asking for emoji presentation (U+FE0F after it) gets the emoji font,
    // or a CJK font's plain glyph may win.
    qsizetype done = 0;
    for (qsizetype at = line.indexOf(QChar(0xfe0f)); at >= 0; at = line.indexOf(QChar(0xfe0f), at + 1)) {
        const qsizetype symbol = at >= 2 && line[at - 1].isLowSurrogate() ? at - 2 : at - 1;
        if (symbol < done)
            continue;
        end.insertText(line.mid(done, symbol - done), QTextCharFormat());
        QTextCharFormat emoji;
        emoji.setFont(theme::emoji_font(log_textbox->font()), QTextCharFormat::FontPropertiesSpecifiedOnly);
        end.insertText(line.mid(symbol, at + 1 - symbol), emoji);
        done = at + 1;
    }
    end.insertText(line.mid(done), QTextCharFormat());
    scroll_log_to_end();
}

void OstrolanApp::scroll_log_to_end()
{
    QScrollBar *scroll = log_textbox->verticalScrollBar();
    scroll->setValue(scroll->maximum());
}

void OstrolanApp::generate_files()
{
    // The run's lines show together when it returns anyway. One edit block lays them out
    // once rather than line by line, and with the view's updates off, scrolling to the end
    // skips laying out the lines it passes over.
    QWidget *view = log_textbox->viewport();
    view->setUpdatesEnabled(false);
    QTextCursor batch(log_textbox->document());
    batch.beginEditBlock();
    scatter::generate_files(path_var->text(), count_var->checkedId(), rng,
                            [this](const QString &line) { log_message(line); });
    batch.endEditBlock();
    scroll_log_to_end();
    view->setUpdatesEnabled(true);
}

void OstrolanApp::browse_folder()
{
    const QString chosen = choose_folder(path_var->text());
    if (!chosen.isEmpty())
        path_var->setText(chosen);
}

void OstrolanApp::exit_app()
{
    // close() below comes back here through closeEvent.
    if (exiting)
        return;
    exiting = true;
    save_window_position();
    close();
    end_process(0);
}

void OstrolanApp::closeEvent(QCloseEvent *event)
{
    exit_app();
    event->accept();
}

// Tab into the count lands on the chosen one, as screen readers expect of a radio group.
bool OstrolanApp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        QAbstractButton *chosen = count_var->checkedButton();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && chosen && watched != chosen)
            chosen->setFocus(reason);
    }
    return QWidget::eventFilter(watched, event);
}

void OstrolanApp::restore_window_position()
{
    resize(window_width, window_height);
    if (!platform_places_windows())
        return;
    if (const std::optional<QPoint> top_left = position::read(config_path))
        move(*top_left);
}

void OstrolanApp::save_window_position()
{
    if (platform_places_windows())
        position::write(config_path, pos());
}
