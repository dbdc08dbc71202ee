// SPDX-License-Identifier: MIT
// Random sequences of what a person can do to the window, from a seed, with the checks that
// must hold after every one of them. OSTROLAN_MONKEY_SEEDS (how many seeds, from 1),
// OSTROLAN_MONKEY_SEED (one seed alone) and OSTROLAN_MONKEY_ACTIONS (per seed) make it longer.

#include "controls.h"
#include "expected.h"
#include "files.h"
#include "ostrolan_app.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define MONKEY_UNDER_SANITIZER 1
#endif

using namespace Qt::StringLiterals;

namespace {

// What a crash handler or a sanitizer prints: the seed and the action being done.
char now_doing[256] = "no action yet";

void say_what_broke()
{
    const ssize_t written = ::write(STDERR_FILENO, now_doing, std::strlen(now_doing));
    Q_UNUSED(written);
}

struct sigaction earlier[NSIG];

void on_fatal_signal(int signal)
{
    say_what_broke();
    sigaction(signal, &earlier[signal], nullptr);
    raise(signal);
}

void report_what_broke_on_a_crash()
{
    for (int signal : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT }) {
        struct sigaction mine = {};
        mine.sa_handler = on_fatal_signal;
        sigaction(signal, &mine, &earlier[signal]);
    }
#ifdef MONKEY_UNDER_SANITIZER
    __sanitizer_set_death_callback(say_what_broke);
#endif
}

int setting(const char *name, int otherwise)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : otherwise;
}

const QRegularExpression logged(u"^\\[\\d\\d:\\d\\d:\\d\\d\\] (.*)$"_s);
const QString start_prefix = expected_prefix("run_start");
const QString item_prefix = expected_prefix("made");
// A run's end line, of any of the three counts.
const QRegularExpression end_line = [] {
    const QString done = expected("done");
    const qsizetype count_at = done.indexOf(u"%1"_s);
    return QRegularExpression(u"^"_s + QRegularExpression::escape(done.left(count_at)) + u"(10|20|30)"_s
                              + QRegularExpression::escape(done.mid(count_at + 2)) + u"$"_s);
}();
const QString error_prefix = expected_prefix("error");

// Every file and folder under root, with what would show a change to it.
using Snapshot = std::map<QString, std::array<qint64, 6>>;

Snapshot snapshot(const QString &root)
{
    Snapshot seen;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status = {};
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0)
            seen[path] = { qint64(status.st_ino),
                           qint64(status.st_mode),
                           qint64(status.st_size),
                           qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                           qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec,
                           qint64(status.st_nlink) };
    }
    return seen;
}

// How much of after is before, less the oldest lines the log let go: -1 if after isn't that
// followed by new lines.
qsizetype kept_of(const QString &before, const QString &after)
{
    if (after.startsWith(before))
        return before.size();
    for (qsizetype from = before.indexOf(u'\n'); from >= 0; from = before.indexOf(u'\n', from + 1)) {
        if (after.startsWith(QStringView(before).mid(from + 1)))
            return before.size() - from - 1;
    }
    return -1;
}

} // namespace

class TestMonkey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void person_at_the_window_data();
    void person_at_the_window();

private:
    void open_window();
    void act();
    void check_after();
    void check_runs(QString added, const Snapshot &before);
    void keep_runs_in_the_sandbox();
    void empty_sandbox();
    QWidget *widget_at(QPoint in_window) const;
    QPoint somewhere() { return QPoint(int(rng.bounded(580)), int(rng.bounded(540))); }
    QString some_text();
    void doing(const char *what, int detail = 0);

    QTemporaryDir sandbox;
    QString config_path;
    std::unique_ptr<OstrolanApp> app;
    QRandomGenerator rng;
    quint32 seed = 0;
    int action = 0;
    int runs = 0;
    int closes = 0;
};

void TestMonkey::initTestCase()
{
    QVERIFY(sandbox.isValid());
    // Typed and pasted paths are taken against the working folder: the sandbox.
    QVERIFY(QDir::setCurrent(sandbox.path()));
    config_path = sandbox.filePath(u"ostrolan_config.json"_s);
    // A closed window is replaced by a new one here, as a person starts the program again.
    QApplication::setQuitOnLastWindowClosed(false);
    report_what_broke_on_a_crash();
}

void TestMonkey::person_at_the_window_data()
{
    QTest::addColumn<quint32>("seed");
    if (const int one = setting("OSTROLAN_MONKEY_SEED", 0)) {
        QTest::addRow("seed %d", one) << quint32(one);
        return;
    }
    for (int s = 1; s <= setting("OSTROLAN_MONKEY_SEEDS", 3); ++s)
        QTest::addRow("seed %d", s) << quint32(s);
}

void TestMonkey::open_window()
{
    app = std::make_unique<OstrolanApp>(config_path, u"target"_s, [this](QWidget *, const QString &) {
        // The chooser answers as a person would: cancelled, or a folder picked.
        return rng.bounded(2) ? QString() : u"chosen"_s;
    });
    app->show();
    app->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app.get()));
}

void TestMonkey::person_at_the_window()
{
    QFETCH(quint32, seed);
    this->seed = seed;
    rng.seed(seed);
    empty_sandbox();
    open_window();

    const int actions = setting("OSTROLAN_MONKEY_ACTIONS", 1500);
    runs = closes = 0;
    QElapsedTimer took;
    took.start();
    for (action = 1; action <= actions; ++action) {
        act();
        if (QTest::currentTestFailed()) {
            qWarning("seed %u failed at action %d: %s", seed, action, now_doing);
            return;
        }
        // The event loop runs between most actions, as it does between a person's; now and
        // then several come in before it does.
        if (rng.bounded(8) != 0)
            QCoreApplication::processEvents();
        if (rng.bounded(50) == 0)
            QTest::qWait(int(rng.bounded(20)));
    }
    qInfo("seed %u: %d actions, %d runs, %d closes in %lld ms", seed, actions, runs, closes, took.elapsed());
    app.reset();
}

void TestMonkey::doing(const char *what, int detail)
{
    std::snprintf(now_doing, sizeof now_doing, "\nseed %u, action %d: %s (%d)\n", seed, action, what, detail);
}

QWidget *TestMonkey::widget_at(QPoint in_window) const
{
    QWidget *child = app->childAt(in_window);
    return child ? child : app.get();
}

QString TestMonkey::some_text()
{
    static const QString letters = u"ab z/.散らか-\n"_s;
    QString text;
    const int length = 1 + int(rng.bounded(4));
    for (int i = 0; i < length; ++i)
        text += letters[rng.bounded(quint32(letters.size()))];
    return text;
}

// The working folder stays; what is in it goes.
void TestMonkey::empty_sandbox()
{
    QDir folder(sandbox.path());
    for (const QFileInfo &entry :
         folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        QVERIFY(entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath()));
}

// A run never reaches outside the sandbox: a path typed or pasted that would lead out of it is
// put back first, as no test may fill the machine's own folders.
void TestMonkey::keep_runs_in_the_sandbox()
{
    QLineEdit *entry = Controls { *app }.entry();
    const QString where = QDir::cleanPath(QDir::current().absoluteFilePath(entry->text()));
    if (!where.startsWith(sandbox.path() + u'/') || where == QDir::cleanPath(config_path)
        || entry->text().contains(QChar(0)))
        entry->setText(u"target"_s);
}

void TestMonkey::act()
{
    const Controls controls { *app };
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : app.get();
    bool could_run = false;
    // F9 and a left click on the button must run: a dead shortcut would pass every other check.
    bool must_run = false;
    const int runs_before = runs;
    const Snapshot *before = nullptr;
    Snapshot files;
    QPlainTextEdit *log = controls.log();
    QString log_before;
    auto may_run = [&] {
        keep_runs_in_the_sandbox();
        files = snapshot(sandbox.path());
        before = &files;
        log_before = log->toPlainText();
        could_run = true;
    };

    // Space, Enter or a typed space or line feed press a focused button.
    if (focused == controls.generate())
        may_run();
    const quint32 kind = rng.bounded(100);
    if (kind < 14) {
        const QPoint at = somewhere();
        QWidget *target = widget_at(at);
        // Now and then the middle button, which pastes on X11.
        const Qt::MouseButton button = rng.bounded(6) == 0 ? Qt::MiddleButton : Qt::LeftButton;
        doing(button == Qt::LeftButton ? "click" : "middle click", at.x() * 1000 + at.y());
        if (target == controls.generate()) {
            may_run();
            must_run = button == Qt::LeftButton;
        }
        QTest::mouseClick(target, button, {}, target->mapFrom(app.get(), at));
    } else if (kind < 20) {
        const QPoint at = somewhere();
        QWidget *target = widget_at(at);
        doing("double click", at.x() * 1000 + at.y());
        if (target == controls.generate())
            may_run();
        QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(app.get(), at));
    } else if (kind < 30) {
        const QPoint from = somewhere();
        const QPoint to = somewhere();
        QWidget *target = widget_at(from);
        doing("drag", from.x() * 1000 + from.y());
        if (target == controls.generate())
            may_run();
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(app.get(), from));
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(target, target->mapFrom(app.get(), from + (to - from) * step / 4));
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(app.get(), to));
    } else if (kind < 40) {
        doing("typing");
        for (const QChar c : some_text()) {
            if (c == u'\n')
                QTest::keyClick(focused, Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(c), Qt::NoModifier);
            if (!QApplication::focusWidget())
                break;
        }
    } else if (kind < 52) {
        static const Qt::Key edits[] = { Qt::Key_A, Qt::Key_C, Qt::Key_X, Qt::Key_V, Qt::Key_Z };
        const Qt::Key key = edits[rng.bounded(5)];
        doing("Ctrl+key", key);
        QTest::keyClick(focused, key, Qt::ControlModifier);
    } else if (kind < 68) {
        static const Qt::Key moves[] = { Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Left,      Qt::Key_Right,
                                         Qt::Key_Up,     Qt::Key_Down,    Qt::Key_Home,      Qt::Key_End,
                                         Qt::Key_Space,  Qt::Key_Return,  Qt::Key_Backspace, Qt::Key_Delete,
                                         Qt::Key_PageUp, Qt::Key_PageDown };
        const Qt::Key key = moves[rng.bounded(quint32(std::size(moves)))];
        const Qt::KeyboardModifiers shift =
            key == Qt::Key_Backtab || rng.bounded(3) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
        doing("key", key);
        QTest::keyClick(focused, key, shift);
    } else if (kind < 80) {
        doing("F9");
        may_run();
        must_run = true;
        QTest::keyClick(focused, Qt::Key_F9);
    } else if (kind < 83) {
        // Held down: the key repeats until it is let go.
        const int repeats = 2 + int(rng.bounded(6));
        doing("F9 held", repeats);
        may_run();
        must_run = true;
        QTest::simulateEvent(focused, true, Qt::Key_F9, {}, {}, false);
        for (int i = 0; i < repeats; ++i)
            QTest::simulateEvent(focused, true, Qt::Key_F9, {}, {}, true);
        QTest::simulateEvent(focused, false, Qt::Key_F9, {}, {}, false);
    } else if (kind < 85) {
        // Another program takes the clipboard and leaves it empty, as X11 shows one no one owns.
        doing("clipboard emptied");
        QApplication::clipboard()->setMimeData(new QMimeData);
        QApplication::clipboard()->setMimeData(new QMimeData, QClipboard::Selection);
    } else if (kind < 88) {
        const int count = 10 * (1 + int(rng.bounded(3)));
        doing("count", count);
        QTest::mouseClick(controls.count(count), Qt::LeftButton, {}, QPoint(8, 8));
    } else if (kind < 91) {
        doing("browse");
        QTest::mouseClick(controls.browse(), Qt::LeftButton);
    } else if (kind < 99) {
        const int notches = int(rng.bounded(13)) - 6;
        doing("wheel", notches);
        QWidget *view = controls.log()->viewport();
        const QPoint at(int(rng.bounded(view->width())), int(rng.bounded(view->height())));
        QWheelEvent wheel(at, view->mapToGlobal(at), {}, QPoint(0, notches * 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    } else {
        const quint32 way = rng.bounded(3);
        doing("close", int(way));
        if (way == 0)
            QTest::keyClick(focused, Qt::Key_Q, Qt::ControlModifier);
        else if (way == 1)
            QTest::mouseClick(controls.close(), Qt::LeftButton);
        else
            app->close();
    }
    if (could_run) {
        // A run only adds lines at the end.
        const QString log_after = log->toPlainText();
        const qsizetype kept = kept_of(log_before, log_after);
        QVERIFY2(kept >= 0, "the log changed above a run's lines");
        check_runs(log_after.mid(kept), *before);
        QVERIFY2(!must_run || runs > runs_before, "no run started");
    }
    check_after();
}

void TestMonkey::check_runs(QString added, const Snapshot &before)
{
    // One message per stamp; a path with a line feed in it carries its message onto the next line,
    // and a log pasted into the entry would look like lines of its own.
    const QString typed = Controls { *app }.entry()->text();
    if (typed.contains(u'\n'))
        added.replace(typed, u"<typed>"_s);
    QStringList messages;
    for (const QString &line : added.split(u'\n')) {
        const auto message = logged.match(line);
        if (message.hasMatch())
            messages.append(message.captured(1));
        else if (!messages.isEmpty())
            messages.last() += u'\n' + line;
        else
            QVERIFY2(line.isEmpty(), qPrintable(u"not a log line: "_s + line));
    }
    QStringList items;
    for (QString &text : messages) {
        if (text.endsWith(u'\n'))
            text.chop(1);
        if (text.startsWith(start_prefix))
            ++runs;
        else if (text.startsWith(item_prefix))
            items.append(text.mid(item_prefix.size()));
        else if (!end_line.match(text).hasMatch() && !text.startsWith(error_prefix))
            QFAIL(qPrintable(u"a line no run writes: "_s + text));
    }
    if (messages.isEmpty())
        return;

    // The runs' lines are the last in the log, ending with an end or error line.
    const QTextDocument *document = Controls { *app }.log()->document();
    QVERIFY(document->lastBlock().text().isEmpty());
    QVERIFY(added.endsWith(u'\n'));
    const QString last = messages.last();
    QVERIFY2(end_line.match(last).hasMatch() || last.startsWith(error_prefix),
             qPrintable(u"a run's log ends with: "_s + last));

    // What changed in the sandbox is the target folder, the folders above it, and the items
    // the runs logged in it.
    const QString target =
        QDir::cleanPath(QDir::current().absoluteFilePath(Controls { *app }.entry()->text()));
    const Snapshot after = snapshot(sandbox.path());
    for (const auto &[path, state] : before)
        QVERIFY2(after.count(path), qPrintable(u"removed: "_s + path));
    for (const auto &[path, state] : after) {
        const auto was = before.find(path);
        if (was != before.end() && was->second == state)
            continue;
        if (path == config_path)
            continue;
        const bool the_target_or_above = path == target || target.startsWith(path + u'/');
        const bool a_logged_item =
            QFileInfo(path).path() == target && items.contains(QFileInfo(path).fileName());
        QVERIFY2(the_target_or_above || a_logged_item, qPrintable(u"changed but not logged: "_s + path));
    }
}

void TestMonkey::check_after()
{
    QVERIFY(app);
    if (!app->isVisible()) {
        // Closed: the position it left is whole, and the program is started again.
        ++closes;
        const QJsonObject saved = QJsonDocument::fromJson(read(config_path)).object();
        QVERIFY2(saved.value(u"x"_s).isDouble() && saved.value(u"y"_s).isDouble(),
                 read(config_path).constData());
        app.reset();
        open_window();
        return;
    }
    QCOMPARE(app->size(), QSize(580, 540));
    QVERIFY(Controls { *app }.log());
}

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
