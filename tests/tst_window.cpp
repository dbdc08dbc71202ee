// SPDX-License-Identifier: MIT
#include "controls.h"
#include "expected.h"
#include "files.h"
#include "input_method.h"
#include "ostrolan_app.h"
#include "qt_texts.h"
#include "theme.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Drives the application's window with key presses, mouse clicks and input-method events, then
// checks the log, the target folder, the saved position and the painted pixels. Helpers at the top
// turn the log into lines and measure colours in window grabs. Each test starts with a fresh
// window and an empty target folder: init() builds the window through start(), and cleanup()
// destroys it and empties the folder. Tests reach the controls through small accessors that look
// them up in the current window, so these stay right when a test calls start() again.
const QString started_line = expected("started");
// Splits a log line into hour, minute, second and message, as groups 1 to 4: "[09:05:07] text"
// gives 09, 05, 07 and "text".
const QRegularExpression stamped(u"^\\[(\\d\\d):(\\d\\d):(\\d\\d)\\] (.*)$"_s);

// A line break after the last message leaves an empty piece when the text is split; it is dropped
// so that the size equals the number of lines. "a\nb\n" splits into a, b and an empty piece, which
// makes 2. A message that itself holds a line break counts as two lines.
QStringList log_lines(const OstrolanApp &app)
{
    QStringList lines = Controls { app }.log()->toPlainText().split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Relative luminance as the web accessibility guidelines define it, from 0 for black to 1 for
// white. Each sRGB channel is made linear before the weighted sum, and the weights add up to 1.
double luminance(const QColor &colour)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
           + 0.0722 * channel(colour.blueF());
}

// A ratio from 1, for equal luminance, to 21: white on black gives (1 + 0.05) / (0 + 0.05) = 21.
// The lighter colour goes on top, so the order of the arguments doesn't matter.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QWidget *focus()
{
    return QApplication::focusWidget();
}

// The painted pixel at a point of widget, as the window shows it.
QColor painted(const QImage &window, const QWidget *widget, QPoint at)
{
    // mapTo() works in logical pixels and the grab in device pixels, hence the factor. The point
    // may lie outside the widget: the border checks use x = -3 to read what is beside it.
    return window.pixelColor(widget->mapTo(widget->window(), at) * window.devicePixelRatio());
}

// The painted colour in area that stands out most from against.
QColor strongest(const QImage &window, const QWidget *widget, const QRect &area, const QColor &against)
{
    // Starting from against means that an area with nothing painted in it yields a ratio of 1,
    // which fails a minimum of 3.
    QColor best = against;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = painted(window, widget, QPoint(x, y));
            if (contrast(colour, against) > contrast(best, against))
                best = colour;
        }
    }
    return best;
}

// Data rows name a control by value, because a _data function runs before init() has built the
// window. control() turns the name into the widget.
enum class Control { entry, log, generate_button, close_button };
enum class CloseWay { keys, button, close_request, session_end };

} // namespace

// One object runs all the tests, so the two folders last for the whole run while the window is
// made anew for each data row.
class TestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // QtTest calls init() before and cleanup() after each data row, not just once per test
    // function.
    void init();
    void cleanup();
    void start_up_state();
    void generate_keys_data();
    void generate_keys();
    void close_ways_data();
    void close_ways();
    void log_after_a_run_data();
    void log_after_a_run();
    void count_choice_changes_the_run_data();
    void count_choice_changes_the_run();
    void browse_picks_or_keeps_data();
    void browse_picks_or_keeps();
    void browse_keeps_no_folder_it_cannot_show();
    void qt_texts_in_japanese();
    void button_colours_as_painted_data();
    void button_colours_as_painted();
    void theme_texts_are_readable_data();
    void theme_texts_are_readable();
    void tab_crosses_the_count_data();
    void tab_crosses_the_count();
    void keyboard_only();
    void copied_lines_keep_their_marks();
    void entry_holds_one_line_data();
    void entry_holds_one_line();
    void entry_takes_an_input_method_data();
    void entry_takes_an_input_method();
    void edges_and_marks_stand_out_data();
    void edges_and_marks_stand_out();
    void saved_position_data();
    void saved_position();
    void position_round_trip();

private:
    void start();
    QString config_path() const;
    QByteArray read_config() const { return read(config_path()); }
    QLineEdit *entry() const { return Controls { *app }.entry(); }
    QPlainTextEdit *log() const { return Controls { *app }.log(); }
    QRadioButton *radio(int c) const { return Controls { *app }.count(c); }
    int chosen_count() const { return Controls { *app }.chosen(); }
    QPushButton *generate() const { return Controls { *app }.generate(); }
    QPushButton *close_button() const { return Controls { *app }.close(); }
    QPushButton *browse() const { return Controls { *app }.browse(); }
    QWidget *control(Control which) const
    {
        switch (which) {
        case Control::entry:
            return entry();
        case Control::log:
            return log();
        case Control::generate_button:
            return generate();
        case Control::close_button:
            return close_button();
        }
        return nullptr;
    }

    // Serves as HOME and holds the file with the saved position.
    QTemporaryDir home;
    // The folder that runs write into.
    QTemporaryDir target;
    // Answers the browse button while it is set; when empty, the real folder dialog opens.
    FolderChooser chooser;
    // Declared last, so that it is destroyed first: the callback the window was given uses chooser
    // through this object.
    std::unique_ptr<OstrolanApp> app;
};

void TestWindow::initTestCase()
{
    // Set before a window is built, so that on Linux the default folder lies in the temporary home
    // and not in that of whoever runs the tests.
    qputenv("HOME", QFile::encodeName(home.path()));
    os::prepare_qt();
    use_japanese_qt_texts(*qApp);
    theme::follow_system(*qApp);
    // Lets the accessibility queries in start_up_state() and log_after_a_run() get the interface
    // the application supplies.
    QAccessible::installFactory(OstrolanApp::accessible_interface);
}

QString TestWindow::config_path() const
{
    return home.filePath(u"ostrolan_config.json"_s);
}

void TestWindow::init()
{
    // With no saved file the window opens where the system puts it, so a position left by an
    // earlier run cannot decide it.
    QFile::remove(config_path());
    start();
}

void TestWindow::start()
{
    // chooser is looked at when the button is clicked, not now, so a test can set it after init()
    // has built the window. If app already holds a window, that one is destroyed only once the new
    // one has been built.
    app = std::make_unique<OstrolanApp>(
        config_path(), default_desktop_path(), [this](QWidget *parent, const QString &initial) {
            return chooser ? chooser(parent, initial) : os::ask_for_folder(parent, initial);
        });
    app->show();
    app->activateWindow();
    // Tests send keys to the focus widget, and there is none to send them to until the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(app.get()));
}

void TestWindow::cleanup()
{
    app.reset();
    // A test's chooser refers to that test's local variables, which are gone by now.
    chooser = nullptr;
    QFile::remove(config_path());
    // The folder itself is deleted too, then made again under the same path, because target keeps
    // that path for the whole run.
    QDir(target.path()).removeRecursively();
    QDir().mkpath(target.path());
}

void TestWindow::start_up_state()
{
    QCOMPARE(app->windowTitle(), u"Ostrolan"_s);
    const QAccessibleInterface *window = QAccessible::queryAccessibleInterface(app.get());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QList<QSize> icon_sizes = app->windowIcon().availableSizes();
    // The order of the sizes isn't something to rely on. The icons are square, so the width is
    // enough to sort by.
    std::sort(icon_sizes.begin(), icon_sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(icon_sizes, QList<QSize>({ QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32),
                                        QSize(48, 48), QSize(64, 64), QSize(128, 128) }));
    QCOMPARE(app->size(), QSize(580, 540));
    // Equal minimum and maximum sizes mean that the user can't resize the window.
    QCOMPARE(app->minimumSize(), QSize(580, 540));
    QCOMPARE(app->maximumSize(), QSize(580, 540));

    const QStringList lines = log_lines(*app);
    QCOMPARE(lines.size(), 1);
    const auto match = stamped.match(lines.first());
    QVERIFY(match.hasMatch());
    QCOMPARE(match.captured(4), started_line);
    // The stamp is compared with the clock, with two seconds allowed for a slow start.
    const QTime stamp(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    QVERIFY(qAbs(stamp.secsTo(QTime::currentTime())) <= 2);

    // HOME on Linux; Windows asks the system for the profile folder.
    QCOMPARE(entry()->text(), QDir::toNativeSeparators(QDir::homePath() + u"/Desktop"_s));
    // Other tests build on this default: they expect 20 items without choosing a count, and take
    // the radio for 10 to be unchecked.
    QCOMPARE(chosen_count(), 20);
}

void TestWindow::generate_keys_data()
{
    QTest::addColumn<Control>("focused");
    QTest::newRow("F9 in the entry") << Control::entry;
    QTest::newRow("F9 in the log") << Control::log;
    QTest::newRow("F9 on the close button") << Control::close_button;
}

void TestWindow::generate_keys()
{
    QFETCH(Control, focused);
    entry()->setText(target.path());
    QWidget *widget = control(focused);
    widget->setFocus();
    QCOMPARE(focus(), widget);

    // The key goes to whichever control has the focus, so a row fails if that control keeps F9 to
    // itself.
    QTest::keyClick(focus(), Qt::Key_F9);
    const QStringList lines = log_lines(*app);
    // The start-up line, then 22 for the run: one for its beginning, 20 for the items and one for
    // its end.
    QCOMPARE(lines.size(), 1 + 22);
    QVERIFY(lines.last().contains(expected("done").arg(20)));
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 20);
    QVERIFY(app->isVisible());
}

void TestWindow::close_ways_data()
{
    QTest::addColumn<CloseWay>("way");
    QTest::addColumn<Control>("focused");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+Q in the entry") << CloseWay::keys << Control::entry << ctrl;
    QTest::newRow("Ctrl+Q in the log") << CloseWay::keys << Control::log << ctrl;
    QTest::newRow("Ctrl+Shift+Q in the entry") << CloseWay::keys << Control::entry << ctrl_shift;
    QTest::newRow("Ctrl+Shift+Q in the log") << CloseWay::keys << Control::log << ctrl_shift;
    // Only the rows with CloseWay::keys use the control and the modifiers; from here on they just
    // fill the columns.
    QTest::newRow("close button") << CloseWay::button << Control::close_button << ctrl;
    QTest::newRow("window manager's close") << CloseWay::close_request << Control::entry << ctrl;
    // What Qt makes of an X session manager's "die" (and of a platform's end of session).
    QTest::newRow("the session's end") << CloseWay::session_end << Control::entry << ctrl;
}

// Every way out saves the position and closes the last window, which ends the event loop
// with status 0.
void TestWindow::close_ways()
{
    QFETCH(CloseWay, way);
    QFETCH(Control, focused);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    app->move(70, 80);
    // A move may take effect only later, through the window manager. Closing before then could
    // save the old position.
    QTRY_COMPARE(app->pos(), QPoint(70, 80));
    // Queued so that it runs inside exec() below, since closing the last window can end only a
    // loop that is already running. The captured references stay valid because exec() returns
    // within this function.
    QTimer::singleShot(0, app.get(), [&] {
        switch (way) {
        case CloseWay::button:
            QTest::mouseClick(close_button(), Qt::LeftButton);
            break;
        case CloseWay::close_request:
            app->close();
            break;
        case CloseWay::session_end: {
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
            break;
        }
        case CloseWay::keys:
            control(focused)->setFocus();
            QTest::keyClick(focus(), Qt::Key_Q, modifiers);
            break;
        }
    });
    QTimer still_open;
    // Turns a window that stays open into a failure: after ten seconds the loop ends with 99
    // instead of hanging.
    still_open.callOnTimeout([] { QCoreApplication::exit(99); });
    still_open.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!app->isVisible());
    QCOMPARE(read_config(), QByteArray(R"({"x": 70, "y": 80})"));
    // Closing hides the window without destroying it, so its log can still be read. Nothing was
    // logged on the way out.
    QCOMPARE(log_lines(*app).size(), 1);
}

void TestWindow::log_after_a_run_data()
{
    QTest::addColumn<QString>("below_target");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("said");
    // section() drops the first space-separated piece, the mark, and keeps the rest of the line.
    QTest::newRow("a run that ends") << u"Desktop"_s << 22 << expected("done").arg(20).section(u' ', 1);
    // The test makes "file" a plain file, so no folder can be created below it and the run logs a
    // single line. Only the second piece of the message is compared.
    QTest::newRow("a run that fails") << u"file/Desktop"_s << 1 << expected("error").section(u' ', 1, 1);
}

// What a person sees once a run is over, however it ended: the view painting again, its last
// line in view, and the log taking new lines at once; and what a screen reader is told, unasked:
// a notification shown with the last line, without its emoji.
void TestWindow::log_after_a_run()
{
    QFETCH(QString, below_target);
    QFETCH(int, lines);
    QFETCH(QString, said);
    QVERIFY(put(target.filePath(u"file"_s), "in the way"));
    // Enough lines to overflow the view. The bar is then set to the top, so finding it at the
    // bottom afterwards is the run's doing.
    for (int i = 0; i < 40; ++i)
        app->log_message(u"行 %1"_s.arg(i));
    QScrollBar *scroll = log()->verticalScrollBar();
    scroll->setValue(0);
    entry()->setText(target.filePath(below_target));

    QTest::keyClick(entry(), Qt::Key_F9);
    QCOMPARE(log_lines(*app).size(), 1 + 40 + lines);
    QVERIFY(log()->viewport()->updatesEnabled());
    QVERIFY(scroll->maximum() > 0);
    QCOMPARE(scroll->value(), scroll->maximum());
    // The document's last block is the empty one after the final line break, so the last written
    // line is the block before it.
    QTextCursor last_line(log()->document()->lastBlock().previous());
    QVERIFY(log()->viewport()->rect().contains(log()->cursorRect(last_line)));
    // One change for one message: it reaches the document at once and in a single edit, not held
    // back for a later batch.
    QSignalSpy changed(log()->document(), &QTextDocument::contentsChange);
    app->log_message(u"次の行"_s);
    QCOMPARE(changed.count(), 1);

    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(app.get());
    QStringList notifications;
    // Only direct children of the window are searched, and a notification that is hidden doesn't
    // count.
    for (int i = 0; i < window->childCount(); ++i) {
        if (window->child(i)->role() == QAccessible::Notification && !window->child(i)->state().invisible)
            notifications.append(window->child(i)->text(QAccessible::Name));
    }
    QCOMPARE(notifications.size(), 1);
    QVERIFY2(notifications[0].startsWith(said), qPrintable(notifications[0]));
}

void TestWindow::count_choice_changes_the_run_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("10") << 10;
    QTest::newRow("20") << 20;
    QTest::newRow("30") << 30;
}

void TestWindow::count_choice_changes_the_run()
{
    QFETCH(int, count);
    entry()->setText(target.path());
    QAbstractButton *choice = radio(count);
    // Clicks near the left edge, on the indicator, because the centre of a wide radio can lie
    // outside the part that takes clicks.
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));
    QCOMPARE(chosen_count(), count);
    QTest::mouseClick(generate(), Qt::LeftButton);

    const QStringList lines = log_lines(*app);
    // The start-up line, the items, and the run's first and last line: 13 for a count of 10.
    QCOMPARE(lines.size(), 1 + count + 2);
    QVERIFY(lines[1].endsWith(u"--- 生成開始: 合計 %1 件の作成を開始します ---"_s.arg(count)));
    QVERIFY(lines.last().endsWith(expected("done").arg(count)));
    // Index 0 is the start-up line and 1 the run's first, so count + 1 is the last item. Its
    // number is padded to three digits, so 10 is looked for as "_010."; a line with the word for
    // folder is accepted as well.
    QVERIFY(lines[count + 1].contains(u"_%1."_s.arg(count, 3, 10, QChar(u'0')))
            || lines[count + 1].contains(u"フォルダー"_s));
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), count);
}

void TestWindow::browse_picks_or_keeps_data()
{
    // %1 stands for the target folder, whose path the test puts in. The relative and the empty row
    // depend on the current directory, which the test sets to the target.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("starts_in");
    QTest::newRow("an existing folder") << u"%1/exists"_s << u"%1/exists"_s;
    QTest::newRow("a missing folder, deep") << u"%1/exists/not/there"_s << u"%1/exists"_s;
    QTest::newRow("relative") << u"exists/not-there"_s << u"%1/exists"_s;
    QTest::newRow("empty") << QString() << u"%1"_s;
}

// The chooser starts at the entry's folder, or the nearest one above it that exists; a pick
// replaces the entry's text, a cancel keeps it, and neither is logged.
void TestWindow::browse_picks_or_keeps()
{
    QFETCH(QString, typed);
    QFETCH(QString, starts_in);
    QVERIFY(QDir(target.path()).mkdir(u"exists"_s));
    const QString was = QDir::currentPath();
    QVERIFY(QDir::setCurrent(target.path()));
    // The current directory belongs to the whole process, so it is put back even when a failed
    // check returns early.
    const auto back = qScopeGuard([&] { QDir::setCurrent(was); });
    QStringList asked_at;
    QString answer = u"/picked/folder"_s;
    // answer is captured by reference, so this one chooser plays both the cancel and the pick.
    chooser = [&](QWidget *parent, const QString &initial) {
        // Over the window, so that it opens there and the window manager knows whose it is.
        if (parent != app.get())
            return u"<not over the window>"_s;
        // Reached only with the right parent. Otherwise the list stays empty and the comparison
        // after the first click fails.
        asked_at.append(initial);
        return answer;
    };
    // replace() leaves a row without %1 as it is, where arg() would print a warning.
    typed.replace(u"%1"_s, target.path());
    entry()->setText(typed);
    QPushButton *browse_button = browse();
    QVERIFY(browse_button);

    // An empty answer is what a cancelled dialog gives.
    answer.clear();
    QTest::mouseClick(browse_button, Qt::LeftButton);
    QCOMPARE(asked_at, QStringList(QDir::toNativeSeparators(starts_in.arg(target.path()))));
    QCOMPARE(entry()->text(), typed);

    answer = u"/picked/folder"_s;
    QTest::mouseClick(browse_button, Qt::LeftButton);
    QCOMPARE(entry()->text(), answer);
    QCOMPARE(log_lines(*app).size(), 1);
}

// A folder picked whose name breaks the line cannot stand in the one-line entry as it is: the
// entry keeps what it had, the log says why, and a run fills neither it nor a look-alike.
void TestWindow::browse_keeps_no_folder_it_cannot_show()
{
#ifdef Q_OS_WIN
    QSKIP("a Windows name holds no line break");
#endif
    const QString picked = target.filePath(u"nl\nname"_s);
    QVERIFY(QDir().mkpath(picked));
    const QString kept = target.filePath(u"kept"_s);
    entry()->setText(kept);
    chooser = [&](QWidget *, const QString &) { return picked; };
    QTest::mouseClick(browse(), Qt::LeftButton);
    QCOMPARE(entry()->text(), kept);
    const QStringList lines = log_lines(*app);
    // The start-up line plus one message, which the break in the folder's name splits in two. Only
    // the first half carries a stamp; joined again, the halves must equal the whole message.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(stamped.match(lines[1]).captured(4) + u'\n' + lines[2],
             expected("line_break_in_folder").arg(picked));
    QTest::keyClick(entry(), Qt::Key_F9);
    // The run created the kept folder. A folder named with the break dropped or replaced would
    // show up here as a third entry.
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({ u"kept"_s, u"nl\nname"_s }));
    QVERIFY(QDir(picked).isEmpty());
}

// Qt's own texts are Japanese: the context menus, and on Linux the folder chooser, with nothing
// typed in for the user.
void TestWindow::qt_texts_in_japanese()
{
    // The caller owns the menu that createStandardContextMenu() returns, hence the unique_ptr.
    const std::unique_ptr<QMenu> entry_menu(entry()->createStandardContextMenu());
    const std::unique_ptr<QMenu> log_menu(log()->createStandardContextMenu());
    for (const QMenu *menu : { entry_menu.get(), log_menu.get() }) {
        const QAction *last = menu->actions().constLast();
        QVERIFY2(last->text().contains(u"すべて"_s), qPrintable(last->text()));
    }
#ifdef Q_OS_WIN
    QSKIP("the Windows chooser is the system's own, in the system's language");
#endif
    QString title;
    // Keeps this text if the name field isn't found, so that the later comparison with an empty
    // string fails instead of passing by accident.
    QString typed = u"<not read>"_s;
    // The click below doesn't return while the dialog is open. This is therefore queued first and
    // runs in the dialog's own event loop, where it reads the texts and cancels.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        title = dialog->windowTitle();
        if (auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s))
            typed = name->text();
        dialog->reject();
    });
    const QString before = entry()->text();
    QTest::mouseClick(browse(), Qt::LeftButton);
    QCOMPARE(title, QCoreApplication::translate("QFileDialog", "Find Directory"));
    // translate() hands back the source text when it finds no translation, so the comparison above
    // would pass in English too.
    QVERIFY2(title != u"Find Directory"_s, qPrintable(title));
    QCOMPARE(typed, QString());
    QCOMPARE(entry()->text(), before);
}

void TestWindow::button_colours_as_painted_data()
{
    QTest::addColumn<Control>("button");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("hover");
    QTest::newRow("generate") << Control::generate_button << QColor(0x2b, 0x6c, 0xb0)
                              << QColor(0x2c, 0x52, 0x82);
    QTest::newRow("close") << Control::close_button << QColor(0x71, 0x80, 0x96) << QColor(0x4a, 0x55, 0x68);
}

// The fill is read a few pixels in from the left edge, clear of the rounded corner and
// the text; the text's colour is the painted pixel that stands out most from the fill.
void TestWindow::button_colours_as_painted()
{
    QFETCH(Control, button);
    QFETCH(QColor, fill);
    QFETCH(QColor, hover);
    QWidget *widget = control(button);
    // Focus and pointer are moved off the buttons first, since either could change how a button is
    // painted.
    entry()->setFocus();
    QTest::mouseMove(app.get(), QPoint(2, 2));

    for (const QColor &expected : { fill, hover }) {
        // Telling the passes apart like this works because a row's two colours differ. The first
        // pass leaves the pointer away; the second waits until the button has noticed it.
        if (expected == hover) {
            QTest::mouseMove(widget, widget->rect().center());
            QTRY_VERIFY(widget->underMouse());
        }
        const QImage painted = widget->grab().toImage();
        // The offset of 6 is scaled to device pixels; the image's height is in device pixels
        // already.
        const QColor sampled = painted.pixelColor(6 * painted.devicePixelRatio(), painted.height() / 2);
        // name() gives #rrggbb, so alpha plays no part in the comparison.
        QCOMPARE(sampled.name(), expected.name());
        double best = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x)
                best = std::max(best, contrast(painted.pixelColor(x, y), expected));
        }
        // 4.5:1 is the usual minimum for text of normal size.
        QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
    }
}

void TestWindow::theme_texts_are_readable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Compares the theme's colours as plain numbers, without painting. button_colours_as_painted() and
// edges_and_marks_stand_out() measure what arrives in the window.
void TestWindow::theme_texts_are_readable()
{
    QFETCH(bool, dark);
    const theme::Colours &c = dark ? theme::dark() : theme::light();
    QVERIFY(contrast(c.text, c.window) >= 7);
    QVERIFY(contrast(c.text, c.base) >= 7);
    QVERIFY(contrast(c.accent_text, c.accent) >= 4.5);
    QVERIFY(contrast(c.accent_text, c.accent_hover) >= 4.5);
    QVERIFY(contrast(c.border, c.window) >= 3);
}

void TestWindow::tab_crosses_the_count_data()
{
    QTest::addColumn<int>("chosen");
    QTest::newRow("10 chosen") << 10;
    QTest::newRow("20 chosen") << 20;
    QTest::newRow("30 chosen") << 30;
}

// Tab runs top to bottom and Shift+Tab back, each crossing the count in one press and
// landing on the chosen radio.
void TestWindow::tab_crosses_the_count()
{
    QFETCH(int, chosen);
    QTest::mouseClick(radio(chosen), Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(chosen_count(), chosen);
    const QString count = expected("count_choice").arg(chosen);
    // Whatever has the focus and is neither a button nor the log is reported as the entry.
    auto name = [this] {
        const auto *button = qobject_cast<QAbstractButton *>(focus());
        return button ? button->text() : focus() == log() ? u"log"_s : u"entry"_s;
    };
    // The walk begins in the entry, so browse comes first and the entry, closing the circle, comes
    // last.
    const QStringList forward = { expected("browse"), count,     expected("generate"), u"log"_s,
                                  expected("close"),  u"entry"_s };

    entry()->setFocus();
    QStringList order;
    for (int i = 0; i < forward.size(); ++i) {
        QTest::keyClick(focus(), Qt::Key_Tab);
        order.append(name());
    }
    QCOMPARE(order, forward);

    order.clear();
    for (int i = 0; i < forward.size(); ++i) {
        QTest::keyClick(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
        order.append(name());
    }
    // Leaves out the entry at the end of forward and reverses the rest: close, log, generate,
    // count, browse. The entry is then added, since the backward walk ends there too.
    QStringList backward(forward.rbegin() + 1, forward.rend());
    backward.append(forward.last());
    QCOMPARE(order, backward);
    // Passing over the radios with Tab must not change the choice.
    QCOMPARE(chosen_count(), chosen);
}

void TestWindow::keyboard_only()
{
    QCOMPARE(entry()->accessibleName(), u"生成先フォルダー"_s);
    QCOMPARE(log()->accessibleName(), expected("log_name"));
    QCOMPARE(radio(10)->parentWidget()->accessibleName(), expected("count_group_name"));

    // The arrows move between the counts, Up and Down as Left and Right.
    radio(20)->setFocus();
    // From 20, Right leads to 30, two Lefts to 10, Down to 20 and Up to 10 again. The focus moves
    // along with the choice.
    QTest::keyClick(focus(), Qt::Key_Right);
    QCOMPARE(chosen_count(), 30);
    QTest::keyClick(focus(), Qt::Key_Left);
    QTest::keyClick(focus(), Qt::Key_Left);
    QCOMPARE(chosen_count(), 10);
    QTest::keyClick(focus(), Qt::Key_Down);
    QCOMPARE(chosen_count(), 20);
    QCOMPARE(focus(), radio(20));
    QTest::keyClick(focus(), Qt::Key_Up);
    QCOMPARE(chosen_count(), 10);
    // Up on the first radio changes nothing: the choice doesn't wrap round to 30.
    QTest::keyClick(focus(), Qt::Key_Up);
    QCOMPARE(chosen_count(), 10);

    // Space and Enter press the focused button.
    entry()->setText(target.path());
    generate()->setFocus();
    // The arrows left the count at 10, so each run adds 12 lines. The log isn't cleared in
    // between, which gives 1 + 12 and then 1 + 24.
    QTest::keyClick(focus(), Qt::Key_Space);
    QCOMPARE(log_lines(*app).size(), 1 + 12);
    QTest::keyClick(focus(), Qt::Key_Return);
    QCOMPARE(log_lines(*app).size(), 1 + 24);
}

// A run's end and error lines copied from the log carry their marks as the characters they are.
void TestWindow::copied_lines_keep_their_marks()
{
    QTest::mouseClick(radio(10), Qt::LeftButton, {}, QPoint(8, 8));
    entry()->setText(target.path());
    app->generate_files();
    const QString file = target.filePath(u"a-file"_s);
    QVERIFY(put(file, "x"));
    // This folder would lie below a plain file, so the second run fails and the log holds both
    // kinds of line.
    entry()->setText(file + u"/below"_s);
    app->generate_files();
    log()->selectAll();
    log()->copy();
    const QStringList copied = QApplication::clipboard()->text().split(u'\n');
    QVERIFY(copied.size() > 2);
    // The copied text ends in a line break, so its last piece is empty. The error line is second
    // from the end and the done line third.
    QVERIFY2(copied[copied.size() - 3].endsWith(u"] "_s + expected("done").arg(10)),
             qPrintable(copied.join(u'\n')));
    QVERIFY2(copied[copied.size() - 2].contains(u"] "_s + expected_prefix("error")),
             qPrintable(copied.join(u'\n')));
}

void TestWindow::entry_holds_one_line_data()
{
    // Each row must come out as the same folder, "pasted" in the target. Breaks are removed
    // outright, so "pas\nted" joins up without a space.
    QTest::addColumn<QString>("pasted");
    QTest::newRow("a line end") << u"%1/pasted\n"_s;
    QTest::newRow("a Windows line end") << u"%1/pasted\r\n"_s;
    QTest::newRow("two lines") << u"%1/pas\nted"_s;
    QTest::newRow("a Unicode line separator") << u"%1/pasted\u2028"_s;
}

// A path pasted with its line breaks: the entry drops them, and what it shows is what is filled.
void TestWindow::entry_holds_one_line()
{
    QFETCH(QString, pasted);
    pasted = pasted.arg(target.path());
    const QString folder = target.path() + u"/pasted"_s;
    entry()->setFocus();
    // With everything selected, the paste replaces the default folder instead of adding to it.
    entry()->selectAll();
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(entry(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(entry()->text(), folder);
    QTest::keyClick(entry(), Qt::Key_F9);
    // Hidden entries are listed too, so a stray folder whose name starts with a dot would also
    // fail the comparison.
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList(u"pasted"_s));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 20);
    QVERIFY(log_lines(*app).last().endsWith(expected("done").arg(20)));
}

void TestWindow::entry_takes_an_input_method_data()
{
    QTest::addColumn<bool>("committed");
    QTest::newRow("composing") << false;
    QTest::newRow("committed") << true;
}

// Japanese from an input method shows in the entry as in a plain one, composed or committed (the
// committed text as if typed with keys), and the folder it names is the one a run fills.
void TestWindow::entry_takes_an_input_method()
{
    QFETCH(bool, committed);
    // The slash at the end makes the text that follows a new name below the target.
    const QString start = target.path() + u'/';
    const QString name = u"新しい"_s;
    entry()->setText(start);
    QLineEdit plain(start);
    // With the same font and size as the entry, a difference between the two pictures comes from
    // how the text is shown.
    plain.setFont(entry()->font());
    plain.setFixedSize(entry()->size());
    plain.show();
    QLineEdit *const entries[] = { entry(), &plain };
    QImage pictures[2];
    // Stops the caret from blinking; otherwise one picture could show it and the other not.
    QApplication::setCursorFlashTime(0);
    for (int i = 0; i < 2; ++i) {
        QLineEdit &view = *entries[i];
        view.activateWindow();
        view.setFocus();
        // The two fields are in different windows, so each is activated in turn before its picture
        // is taken: a field without focus paints no caret.
        QVERIFY(QTest::qWaitForWindowActive(view.window()));
        // Puts the caret at the end without selecting, so that the new text follows the slash and
        // replaces nothing.
        view.end(false);
        // Composing is done alike in both fields. In the committed row the plain field gets key
        // presses and the entry gets a commit, so equal results show that a commit acts like
        // typing.
        if (!committed)
            compose(view, u"てすと"_s);
        else if (&view == &plain)
            type_keys(view, name);
        else
            commit(view, name);
        // The same format without alpha for both, so that the comparison is about colours alone.
        pictures[i] = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QCOMPARE(entry()->text(), plain.text());
    QCOMPARE(pictures[0], pictures[1]);
    // Text still being composed isn't part of text(), so this row has no new folder name to run
    // with.
    if (!committed)
        return;
    // The plain field's window became the active one in the loop, so the application's window has
    // to take over again before the key press.
    app->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app.get()));
    QTest::keyClick(entry(), Qt::Key_F9);
    QCOMPARE(QDir(target.filePath(name)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 20);
}

void TestWindow::edges_and_marks_stand_out_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The parts a person must see, measured as painted: 3:1 or more against what is next to them.
void TestWindow::edges_and_marks_stand_out()
{
    QFETCH(bool, dark);
    // The theme applies to the whole application, so the guard goes back to light for the tests
    // that follow.
    theme::apply(*qApp, dark ? theme::dark() : theme::light());
    const auto back = qScopeGuard([] { theme::apply(*qApp, theme::light()); });
    // Fills the log past its height, so that the scroll bar appears.
    for (int i = 0; i < 40; ++i)
        app->log_message(u"行 %1"_s.arg(i));
    // The focus sits on a control that isn't measured yet, since a focused box would show its ring
    // in place of its plain border.
    close_button()->setFocus();
    const QScrollBar *scroll = log()->verticalScrollBar();
    QTRY_VERIFY(scroll->isVisible());
    QImage shown = app->grab().toImage();
    const QColor window = painted(shown, app.get(), QPoint(4, 4));
    // Confirms that the theme has reached the window before other parts are measured against it.
    QCOMPARE(window, (dark ? theme::dark() : theme::light()).window);
    QStringList ratios;
    // Each ratio is noted before it is checked, so a failure also prints those measured earlier.
    // QVERIFY2 returns from the lambda alone, so the remaining parts are measured even then.
    auto expect = [&](const char *what, const QColor &part, const QColor &next_to) {
        ratios.append(u"%1 %2:1"_s.arg(QLatin1StringView(what)).arg(contrast(part, next_to), 0, 'f', 2));
        QVERIFY2(contrast(part, next_to) >= 3, qPrintable(ratios.join(u", ")));
    };

    // A fresh window has 20 chosen, so the radio for 10 is unchecked.
    QAbstractButton *unchecked = radio(10);
    QStyleOptionButton option;
    option.initFrom(unchecked);
    option.text = unchecked->text();
    option.state |= QStyle::State_Off;
    const QRect circle =
        unchecked->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, unchecked);
    // The strongest pixel counts, because those at the edge of a thin curve blend with the
    // background.
    expect("unchecked radio", strongest(shown, unchecked, circle, window), window);
    for (QWidget *box : { static_cast<QWidget *>(entry()), static_cast<QWidget *>(log()) }) {
        const int middle = box->height() / 2;
        // x = 0 is the left edge of the box and x = -3 the surface beside it. Half the height
        // keeps clear of the corners.
        expect("border", painted(shown, box, QPoint(0, middle)), painted(shown, box, QPoint(-3, middle)));
    }
    // The style works out the thumb from this option, so range, position and page step have to
    // match those of the real bar.
    QStyleOptionSlider bar;
    bar.initFrom(scroll);
    bar.orientation = Qt::Vertical;
    bar.minimum = scroll->minimum();
    bar.maximum = scroll->maximum();
    bar.sliderPosition = bar.sliderValue = scroll->value();
    bar.pageStep = scroll->pageStep();
    bar.singleStep = scroll->singleStep();
    const QRect thumb =
        scroll->style()->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider, scroll);
    const QRect groove =
        scroll->style()->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarGroove, scroll);
    // The thumb must have moved down from the top. Without this gap the sample for the track, two
    // pixels below the groove's top, could hit the thumb itself.
    QVERIFY(thumb.top() > groove.top() + 4);
    const QColor track = painted(shown, scroll, QPoint(thumb.center().x(), groove.top() + 2));
    expect("scrollbar thumb", painted(shown, scroll, thumb.center()), track);

    // Focus: a ring two pixels wide in the mark's colour.
    for (QWidget *focused : { static_cast<QWidget *>(entry()), static_cast<QWidget *>(log()),
                              static_cast<QWidget *>(radio(chosen_count())) }) {
        focused->setFocus();
        // Each control needs a grab of its own, because its ring is painted only while it has the
        // focus.
        shown = app->grab().toImage();
        const int middle = focused->height() / 2;
        const QColor mark = (dark ? theme::dark() : theme::light()).mark;
        QCOMPARE(painted(shown, focused, QPoint(0, middle)), mark);
        QCOMPARE(painted(shown, focused, QPoint(1, middle)), mark);
        expect("focus ring", mark, painted(shown, focused, QPoint(-3, middle)));
    }
    // Prints the measured ratios when the test passes, too.
    qInfo("%s", qPrintable(ratios.join(u", ")));
}

void TestWindow::saved_position_data()
{
    QTest::addColumn<QByteArray>("contents");
    // True means that the window opens at (210, 130), which the test has fixed, so such a row must
    // hold these numbers. False means that it opens where it would without a file. In the row at
    // the edge of int, 2147483600 plus the width of 580 exceeds the limit of 2147483647.
    QTest::addColumn<bool>("used");
    QTest::newRow("as written") << QByteArray(R"({"x": 210, "y": 130})") << true;
    QTest::newRow("negative") << QByteArray(R"({"x": -210, "y": 130})") << false;
    // The window would reach past the largest coordinate there is.
    QTest::newRow("at the edge of int") << QByteArray(R"({"x": 2147483600, "y": 130})") << false;
    QTest::newRow("null") << QByteArray(R"({"x": 210, "y": null})") << false;
    QTest::newRow("one member") << QByteArray(R"({"x": 210})") << false;
    QTest::newRow("not JSON") << QByteArray("\xff\x00 garbage") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestWindow::saved_position()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, used);
    // Where the window went with no file; expected again for each row whose contents are refused.
    const QPoint unplaced = app->pos();
    // The first window goes before the second is built, so that the second is placed without
    // another in its way.
    app.reset();
    QVERIFY(put(config_path(), contents));

    start();
    QCOMPARE(app->pos(), used ? QPoint(210, 130) : unplaced);
    QCOMPARE(app->size(), QSize(580, 540));
    // A file that can't be used is passed over without a line in the log.
    QCOMPARE(log_lines(*app).size(), 1);

    // Whatever it held, the next exit writes a good file.
    app->move(33, 44);
    QTest::keyClick(focus(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(read_config(), QByteArray(R"({"x": 33, "y": 44})"));
}

void TestWindow::position_round_trip()
{
    // Start-up alone writes no file, so the one found after the click comes from the steps in
    // between.
    QVERIFY(!QFileInfo::exists(config_path()));
    app->move(150, 90);
    QTRY_COMPARE(app->pos(), QPoint(150, 90));
    QTest::mouseClick(close_button(), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(config_path()));

    // Builds a second window, which has only the file to learn the position from.
    start();
    QCOMPARE(app->pos(), QPoint(150, 90));
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
