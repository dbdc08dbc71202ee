// SPDX-License-Identifier: MIT
#include "ostrolan_app.h"

#include "announcement.h"
#include "count_choice.h"
#include "log_textbox.h"
#include "placement.h"
#include "position.h"
#include "scatter.h"
#include "system.h"
#include "target_folder.h"
#include "theme.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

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
const auto line_break_in_folder_line =
    u"⚠️ 名前に改行を含むフォルダーは生成先にできません: %1"_s;
// How a run ended: the words, and the mark the line starts with.
const auto done_words = u"生成完了: 合計 %1 個のファイル/フォルダを作成しました。"_s;
const auto failed_words = u"生成エラー発生: %1"_s;
const auto done_mark = u"✨ "_s;
const auto failed_mark = u"⚠️ "_s;
// What a screen reader says: the names without the emoji, the shortcuts in the descriptions.
const auto heading_name = u"Ostrolan"_s;
const auto folder_entry_name = u"生成先フォルダー"_s;
const auto count_group_name = u"合計生成数"_s;
const auto generate_name = u"散らかし生成を実行"_s;
const auto log_name = u"実行ログ"_s;
const auto close_name = u"閉じる"_s;
const auto generate_description = u"ショートカット: F9"_s;
const auto close_description = u"ショートカット: Ctrl+Q"_s;

constexpr int initial_count = 20;

// The window's design, in pixels: its margins, the gaps between its rows top to bottom, and the
// sizes of its controls and of their fonts.
namespace design {
constexpr QMargins margins(20, 15, 20, 15);
constexpr int below_heading = 5;
constexpr int below_folder = 10;
constexpr int below_count = 15;
constexpr int below_generate = 15;
constexpr int below_log_heading = 5;
constexpr int below_log = 10;

constexpr int entry_width = 430;
constexpr int browse_width = 80;
constexpr int entry_to_browse = 10;
constexpr int count_label_to_choices = 25;
constexpr int between_choices = 20;
constexpr int generate_height = 42;
constexpr QSize log_size(540, 200);
constexpr QSize close_size(200, 38);

constexpr int heading_font = 18;
constexpr int text_font = 11;
constexpr int count_font = 12;
constexpr int big_button_font = 14;
} // namespace design

// The folder itself if it exists, else the nearest one above it that does, as a run would take
// the typed path.
QString existing_folder_at_or_above(const QString &typed)
{
    QString folder = QDir::cleanPath(scatter::absolute_folder(typed));
    while (!QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).path();
        if (above == folder)
            break;
        folder = above;
    }
    return QDir::toNativeSeparators(folder);
}

bool is_line_break(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x85) || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

// The entry holds one line: line breaks that come in with a paste or a drop are dropped, as
// browsers' one-line fields drop them, so that a path copied with its line end fills the folder
// it names, and nothing the entry can't show goes into the path.
class OneLine : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString &text, int &cursor) const override
    {
        cursor -= int(std::count_if(text.cbegin(), text.cbegin() + cursor, is_line_break));
        text.removeIf(is_line_break);
        return Acceptable;
    }
};

QIcon program_icon()
{
    QIcon icon;
    const QDir icons(u":/icons"_s);
    for (const QString &name : icons.entryList())
        icon.addFile(icons.filePath(name));
    return icon;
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

QString default_config_path()
{
    return position::file_path(position::program_folder(QCoreApplication::arguments().value(0),
                                                        QDir::currentPath(),
                                                        QCoreApplication::applicationDirPath()),
                               os::state_folder());
}

QString default_desktop_path()
{
    return QDir::toNativeSeparators(os::home_folder() + u"/Desktop"_s);
}

QAccessibleInterface *OstrolanApp::accessible_interface(const QString &, QObject *object)
{
    if (auto *window = qobject_cast<OstrolanApp *>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return Announcement::accessible_interface(object);
}

OstrolanApp::OstrolanApp(const QString &config_path, const QString &desktop_path, FolderChooser choose_folder,
                         QWidget *parent)
    : QWidget(parent), config_path(config_path), desktop_path(desktop_path),
      choose_folder(std::move(choose_folder))
{
    setWindowTitle(title);
    setWindowIcon(program_icon());
    os::match_title_bar(this);
    restore_window_position();
    placement::fix_size(this, QSize(window_width, window_height));
    normal_place = new placement::NormalPlace(this, QSize(window_width, window_height));
    setup_ui();
    setup_keybinds();
}

void OstrolanApp::setup_ui()
{
    auto *heading = new QLabel(heading_text);
    heading->setFont(theme::ui_font(design::heading_font, true));
    heading->setAccessibleName(heading_name);

    // The folder: its entry, and the chooser's button beside it.
    // The font before the text: a line edit lays its text out as soon as it has it.
    path_var = new QLineEdit;
    path_var->setFont(theme::ui_font(design::text_font));
    path_var->setText(desktop_path);
    path_var->setFixedWidth(design::entry_width);
    path_var->setAccessibleName(folder_entry_name);
    path_var->setObjectName(u"path_var"_s);
    path_var->setValidator(new OneLine(path_var));
    auto *browse = make_button(browse_text, theme::ui_font(design::text_font));
    browse->setFixedWidth(design::browse_width);
    browse->setObjectName(u"btn_browse"_s);
    connect(browse, &QPushButton::clicked, this, &OstrolanApp::browse_folder);
    auto *folder_row = new QFrame;
    auto *folder_layout = new QHBoxLayout(folder_row);
    folder_layout->setContentsMargins({});
    folder_layout->setSpacing(design::entry_to_browse);
    folder_layout->addWidget(path_var);
    folder_layout->addWidget(browse);
    folder_layout->addStretch();

    // The count: the three choices in a group of their own, which the label beside it names.
    auto *count_label = new QLabel(count_text);
    count_label->setFont(theme::ui_font(design::count_font, true));
    count_var = new CountChoice({ 10, 20, 30 }, initial_count, count_choice_text,
                                theme::ui_font(design::count_font), design::between_choices);
    count_var->setAccessibleName(count_group_name);
    count_var->setObjectName(u"count_var"_s);
    count_label->setBuddy(count_var);
    auto *count_row = new QFrame;
    auto *count_layout = new QHBoxLayout(count_row);
    count_layout->setContentsMargins({});
    count_layout->setSpacing(design::count_label_to_choices);
    count_layout->addWidget(count_label);
    count_layout->addWidget(count_var);
    count_layout->addStretch();

    btn_generate = make_button(generate_text, theme::ui_font(design::big_button_font, true));
    btn_generate->setFixedHeight(design::generate_height);
    btn_generate->setStyleSheet(theme::button_style(theme::generate_button()));
    btn_generate->setAccessibleName(generate_name);
    btn_generate->setAccessibleDescription(generate_description);
    btn_generate->setObjectName(u"btn_generate"_s);
    connect(btn_generate, &QPushButton::clicked, this, &OstrolanApp::generate_files);

    auto *log_heading = new QLabel(log_heading_text);
    log_heading->setFont(theme::ui_font(design::text_font, true));
    log_textbox = new LogTextbox;
    log_textbox->setFont(theme::log_font());
    log_textbox->setFixedSize(design::log_size);
    log_textbox->setAccessibleName(log_name);
    log_textbox->setObjectName(u"log_textbox"_s);
    log_heading->setBuddy(log_textbox);

    btn_close = make_button(close_text, theme::ui_font(design::big_button_font, true));
    btn_close->setFixedSize(design::close_size);
    btn_close->setStyleSheet(theme::button_style(theme::close_button()));
    btn_close->setAccessibleName(close_name);
    btn_close->setAccessibleDescription(close_description);
    btn_close->setObjectName(u"btn_close"_s);
    connect(btn_close, &QPushButton::clicked, this, &OstrolanApp::exit_app);

    // Top to bottom; the room left over stays below the close button.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(design::margins);
    column->setSpacing(0);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    column->addSpacing(design::below_heading);
    column->addWidget(folder_row);
    column->addSpacing(design::below_folder);
    column->addWidget(count_row);
    column->addSpacing(design::below_count);
    column->addWidget(btn_generate);
    column->addSpacing(design::below_generate);
    column->addWidget(log_heading, 0, Qt::AlignLeft);
    column->addSpacing(design::below_log_heading);
    column->addWidget(log_textbox, 0, Qt::AlignHCenter);
    column->addSpacing(design::below_log);
    column->addWidget(btn_close, 0, Qt::AlignHCenter);
    column->addStretch();

    log_message(started_line);
    announcement = new Announcement(this);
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
    log_textbox->append_line(msg);
}

void OstrolanApp::generate_files()
{
    // How the run ended, its end or its error line, comes in on its own after the others, as one
    // insertion at the log's end; screen readers are told its words, without the mark.
    scatter::Outcome outcome;
    {
        const LogTextbox::Batch batch(*log_textbox);
        outcome = scatter::generate_files(path_var->text(), count_var->count(), rng,
                                          [this](const QString &line) { log_message(line); });
    }
    const QString words = outcome.failure ? failed_words.arg(*outcome.failure) : done_words.arg(outcome.made);
    log_message((outcome.failure ? failed_mark : done_mark) + words);
    announcement->say(words);
}

void OstrolanApp::browse_folder()
{
    const QString chosen = choose_folder(this, existing_folder_at_or_above(path_var->text()));
    if (chosen.isEmpty())
        return;
    // A chosen folder is a real one: with its line breaks dropped, the entry would name another.
    if (std::any_of(chosen.cbegin(), chosen.cend(), is_line_break))
        log_message(line_break_in_folder_line.arg(chosen));
    else
        path_var->setText(chosen);
}

void OstrolanApp::exit_app()
{
    close();
}

// Every way of closing comes here: the button and keys through exit_app, the window manager
// directly. The last window closed ends the event loop.
void OstrolanApp::closeEvent(QCloseEvent *event)
{
    save_window_position();
    event->accept();
}

void OstrolanApp::restore_window_position()
{
    resize(window_width, window_height);
    if (!placement::program_places_windows())
        return;
    if (const std::optional<QPoint> top_left = position::read(config_path);
        top_left && position::fits(*top_left, size(), QGuiApplication::platformName()))
        move(*top_left);
}

void OstrolanApp::save_window_position()
{
    // A window the window manager has not placed yet has no place of its own to keep.
    if (!placement::program_places_windows())
        return;
    if (const std::optional<QPoint> place = normal_place->place())
        position::write(config_path, *place);
}

#include "ostrolan_app.moc"
