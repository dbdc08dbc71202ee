// SPDX-License-Identifier: MIT
#include "ostrolan_app.h"

#include "position.h"
#include "scatter.h"
#include "system.h"
#include "theme.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTime>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <optional>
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
// What a screen reader says: the names without the emoji, the shortcuts in the descriptions.
const auto heading_name = u"Ostrolan"_s;
const auto folder_entry_name = u"生成先フォルダー"_s;
const auto count_group_name = u"合計生成数"_s;
const auto generate_name = u"散らかし生成を実行"_s;
const auto log_name = u"実行ログ"_s;
const auto close_name = u"閉じる"_s;
const auto generate_description = u"ショートカット: F9"_s;
const auto close_description = u"ショートカット: Ctrl+Q"_s;

constexpr int counts[] = { 10, 20, 30 };
// The log keeps the newest lines, so that memory stays flat however long the program runs:
// a day of runs of 30 every few seconds.
constexpr int log_lines_kept = 50000;
constexpr int initial_count = 20;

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

// Wayland lets the compositor maximize any window, and a maximized window must take the size it
// is given: with a fixed size Qt 6.4 commits the old one, and Weston ends the program for it. So
// there the window has only a minimum size; a maximize is handed back to the compositor at once,
// and a size the window was dragged to is put back.
class SizeHeldOnWayland : public QObject
{
public:
    SizeHeldOnWayland(QWidget *window, QSize size) : QObject(window), size(size)
    {
        window->setMinimumSize(size);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Resize) {
            // Once Qt has finished with the state or size the compositor gave.
            QMetaObject::invokeMethod(
                this,
                [this, window] {
                    // The widget's state is the one the compositor applied. Only the compositor
                    // may end it: a size of our own before it does would break the protocol.
                    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
                        window->windowHandle()->setWindowStates(Qt::WindowNoState);
                    else if (window->size() != size)
                        window->resize(size);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    const QSize size;
};

void scroll_to_end(QPlainTextEdit *log)
{
    QScrollBar *scroll = log->verticalScrollBar();
    scroll->setValue(scroll->maximum());
}

// A place in the log that lines added at its end leave where it is. A cursor at the very end
// would be carried along by them, so that place is held by the character before it.
class Place
{
public:
    Place(QTextDocument *document, int at)
        : at_end(at > 0 && at == document->characterCount() - 1), cursor(document)
    {
        cursor.setPosition(at_end ? at - 1 : at);
    }
    int position() const { return cursor.position() + int(at_end); }

private:
    bool at_end;
    QTextCursor cursor;
};

// The person's selection in the log, put back as it was once new lines are in: either end of it
// at the end of the log would take them in.
class KeptSelection
{
public:
    explicit KeptSelection(QPlainTextEdit *log) : log(log)
    {
        const QTextCursor selected = log->textCursor();
        if (selected.hasSelection())
            ends.emplace(Place(log->document(), selected.anchor()),
                         Place(log->document(), selected.position()));
    }
    ~KeptSelection()
    {
        if (!ends)
            return;
        QTextCursor kept = log->textCursor();
        const int anchor = ends->first.position();
        const int position = ends->second.position();
        if (kept.anchor() == anchor && kept.position() == position)
            return;
        kept.setPosition(anchor);
        kept.setPosition(position, QTextCursor::KeepAnchor);
        log->setTextCursor(kept);
    }
    KeptSelection(const KeptSelection &) = delete;
    KeptSelection &operator=(const KeptSelection &) = delete;

private:
    QPlainTextEdit *log;
    std::optional<std::pair<Place, Place>> ends;
};

// Owns the log while lines are added, however the adding ends. The lines of a run show
// together when it returns anyway: one edit block lays them out once rather than line by line,
// and with the view's painting held, nothing scrolls until the end is shown, once, at the close.
// The selection goes back only after the edit block: until then the new lines are not laid
// out, and Qt would measure them to show the selection.
class LogBatch
{
public:
    explicit LogBatch(QPlainTextEdit *log) : log(log), edit(log->document())
    {
        log->viewport()->setUpdatesEnabled(false);
        kept.emplace(log);
        edit.beginEditBlock();
    }
    ~LogBatch()
    {
        edit.endEditBlock();
        kept.reset();
        scroll_to_end(log);
        log->viewport()->setUpdatesEnabled(true);
    }
    LogBatch(const LogBatch &) = delete;
    LogBatch &operator=(const LogBatch &) = delete;

    static bool open_on(const QPlainTextEdit *log) { return !log->viewport()->updatesEnabled(); }

private:
    QPlainTextEdit *log;
    QTextCursor edit;
    std::optional<KeptSelection> kept;
};

// The log box. Qt 6.4 takes the first format of what is pasted without asking whether there is
// one, and an X11 clipboard that no program owns has none: that paste would crash.
class LogBox : public QPlainTextEdit
{
protected:
    void insertFromMimeData(const QMimeData *source) override
    {
        if (source && !source->formats().isEmpty())
            QPlainTextEdit::insertFromMimeData(source);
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

QString ask_for_folder(const QString &initial)
{
    return QFileDialog::getExistingDirectory(nullptr, {}, initial);
}

QString default_config_path()
{
    return QDir(position::program_folder(QCoreApplication::arguments().value(0), QDir::currentPath(),
                                         QCoreApplication::applicationDirPath()))
        .filePath(position::file_name.toString());
}

QString default_desktop_path()
{
    return QDir::toNativeSeparators(os::home_folder() + u"/Desktop"_s);
}

QAccessibleInterface *OstrolanApp::accessible_interface(const QString &, QObject *object)
{
    if (auto *window = qobject_cast<OstrolanApp *>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

OstrolanApp::OstrolanApp(const QString &config_path, const QString &desktop_path, FolderChooser choose_folder,
                         QWidget *parent)
    : QWidget(parent), config_path(config_path), desktop_path(desktop_path),
      choose_folder(std::move(choose_folder))
{
    setWindowTitle(title);
    setWindowIcon(program_icon());
    restore_window_position();
    if (platform_places_windows())
        setFixedSize(window_width, window_height);
    else
        new SizeHeldOnWayland(this, QSize(window_width, window_height));
    setup_ui();
    setup_keybinds();
}

void OstrolanApp::setup_ui()
{
    Column column(this);

    auto *heading = new QLabel(heading_text);
    heading->setFont(theme::ui_font(18, true));
    heading->setAccessibleName(heading_name);
    column.add(heading, 0, 15, 5, Qt::AlignHCenter);

    auto *folder_row = new QFrame;
    auto *folder_layout = new QHBoxLayout(folder_row);
    folder_layout->setContentsMargins(0, 0, 0, 0);
    folder_layout->setSpacing(10);
    path_var = new QLineEdit(desktop_path);
    path_var->setFont(theme::ui_font(11));
    path_var->setFixedWidth(430);
    path_var->setAccessibleName(folder_entry_name);
    path_var->setObjectName(u"path_var"_s);
    auto *browse = make_button(browse_text, theme::ui_font(11));
    browse->setFixedWidth(80);
    browse->setObjectName(u"btn_browse"_s);
    connect(browse, &QPushButton::clicked, this, &OstrolanApp::browse_folder);
    folder_layout->addWidget(path_var);
    folder_layout->addWidget(browse);
    folder_layout->addStretch();
    column.add(folder_row, 20, 0, 5);

    auto *count_row = new QFrame;
    auto *count_layout = new QHBoxLayout(count_row);
    count_layout->setContentsMargins(0, 0, 0, 0);
    count_layout->setSpacing(0);
    auto *count_label = new QLabel(count_text);
    count_label->setFont(theme::ui_font(12, true));
    count_layout->addWidget(count_label);
    count_layout->addSpacing(15 + 10);
    // The three choices in a group of their own, which the label beside it names.
    auto *choices = new QFrame;
    choices->setAccessibleName(count_group_name);
    choices->setObjectName(u"count_var"_s);
    count_label->setBuddy(choices);
    auto *choices_layout = new QHBoxLayout(choices);
    choices_layout->setContentsMargins(0, 0, 0, 0);
    choices_layout->setSpacing(20);
    count_var = new QButtonGroup(this);
    for (int count : counts) {
        auto *choice = new QRadioButton(count_choice_text.arg(count));
        choice->setFont(theme::ui_font(12));
        choice->setChecked(count == initial_count);
        choice->setObjectName(u"count_%1"_s.arg(count));
        count_var->addButton(choice, count);
        choice->installEventFilter(this);
        choices_layout->addWidget(choice);
    }
    count_layout->addWidget(choices);
    count_layout->addStretch();
    follow_chosen_count();
    connect(count_var, &QButtonGroup::buttonToggled, this, &OstrolanApp::follow_chosen_count);
    column.add(count_row, 20, 5, 5);

    btn_generate = make_button(generate_text, theme::ui_font(14, true));
    btn_generate->setFixedHeight(42);
    btn_generate->setStyleSheet(theme::generate_button_style());
    btn_generate->setAccessibleName(generate_name);
    btn_generate->setAccessibleDescription(generate_description);
    btn_generate->setObjectName(u"btn_generate"_s);
    connect(btn_generate, &QPushButton::clicked, this, &OstrolanApp::generate_files);
    column.add(btn_generate, 20, 10, 10);

    auto *log_heading = new QLabel(log_heading_text);
    log_heading->setFont(theme::ui_font(11, true));
    column.add(log_heading, 20, 5, 0, Qt::AlignLeft);

    log_textbox = new LogBox;
    log_textbox->setFont(theme::log_font());
    log_textbox->setFixedSize(540, 200);
    log_textbox->setAccessibleName(log_name);
    log_textbox->setObjectName(u"log_textbox"_s);
    log_heading->setBuddy(log_textbox);
    // Tab moves on rather than trapping the keyboard in the log.
    log_textbox->setTabChangesFocus(true);
    // A log has nothing to undo, and an undo record per line would grow without end.
    log_textbox->setUndoRedoEnabled(false);
    log_textbox->setMaximumBlockCount(log_lines_kept);
    column.add(log_textbox, 20, 5, 10, Qt::AlignHCenter);

    log_message(started_line);

    btn_close = make_button(close_text, theme::ui_font(14, true));
    btn_close->setFixedSize(200, 38);
    btn_close->setStyleSheet(theme::close_button_style());
    btn_close->setAccessibleName(close_name);
    btn_close->setAccessibleDescription(close_description);
    btn_close->setObjectName(u"btn_close"_s);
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
    // A line outside a run is a batch of its own.
    std::optional<LogBatch> own;
    if (!LogBatch::open_on(log_textbox))
        own.emplace(log_textbox);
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
}

void OstrolanApp::generate_files()
{
    // The run's last line, its end or its error, comes in on its own after the others: a
    // screen reader is told of it as one insertion at the end, and says how the run ended.
    QString last;
    {
        const LogBatch batch(log_textbox);
        scatter::generate_files(path_var->text(), count_var->checkedId(), rng, [&](const QString &line) {
            if (!last.isNull())
                log_message(last);
            last = line;
        });
    }
    log_message(last);
}

void OstrolanApp::browse_folder()
{
    const QString chosen = choose_folder(existing_folder_at_or_above(path_var->text()));
    if (!chosen.isEmpty())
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

// Tab reaches the count through the chosen radio alone, so that Tab and Shift+Tab cross it in
// one press and land on the chosen one; the arrows move between them.
void OstrolanApp::follow_chosen_count()
{
    for (QAbstractButton *choice : count_var->buttons())
        choice->setFocusPolicy(choice->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

// Up and Down choose as Left and Right do: Qt moves between radios by where they stand, and
// these stand in one row.
bool OstrolanApp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            && !(key->modifiers() & ~Qt::KeypadModifier)) {
            QKeyEvent across(QEvent::KeyPress, key->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                             key->modifiers());
            QCoreApplication::sendEvent(watched, &across);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OstrolanApp::restore_window_position()
{
    resize(window_width, window_height);
    if (!platform_places_windows())
        return;
    if (const std::optional<QPoint> top_left = position::read(config_path);
        top_left && position::fits(*top_left, size(), QGuiApplication::platformName()))
        move(*top_left);
}

void OstrolanApp::save_window_position()
{
    if (platform_places_windows())
        position::write(config_path, pos());
}
