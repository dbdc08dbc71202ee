// SPDX-License-Identifier: MIT
// The activity log on its own: its stamped lines, its batches, the selection and typed text it
// keeps, and its bound.
#include "input_method.h"
#include "log_textbox.h"
#include "theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression stamped(u"^\\[(\\d\\d):(\\d\\d):(\\d\\d)\\] (.*)$"_s);
const QString first_line = u"起動"_s;
const QString end_line = u"✨ 終わり"_s;

QStringList lines_of(const LogTextbox &log)
{
    QStringList lines = log.toPlainText().split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// What a run of 20 logs, as the window logs it: its start and items in one batch, then its end
// line on its own.
void log_a_run(LogTextbox &log)
{
    {
        const LogTextbox::Batch batch(log);
        log.append_line(u"開始"_s);
        for (int i = 1; i <= 20; ++i)
            log.append_line(u"作成: %1"_s.arg(i));
    }
    log.append_line(end_line);
}

enum class Selection { ctrl_a, drag, shift_ctrl_end, backwards, one_line, none };
enum class Done { nothing, select_all, cursor, type, paste, compose, commit, commit_latin };
enum class Where { after, line_start, over_line_start };

// As a Japanese and a Chinese input method compose: kana, and Latin letters and digits.
const QString composed = u"てすとni3"_s;
const QString committed = u"新しい"_s;

// What a person types in the tests: digits, "#" and "*" are in the emoji font too.
const QString typed = u"123#*ab"_s;

// A plain text view of what the log holds, in its font and size, with the symbol of the warning
// sign of the lines the tests log in the emoji font.
class PlainView : public QPlainTextEdit
{
public:
    explicit PlainView(const LogTextbox &log)
    {
        setFont(log.font());
        setFixedSize(log.size());
        setPlainText(log.document()->toRawText());
        QTextCharFormat emoji;
        emoji.setFont(theme::emoji_font(log.font()), QTextCharFormat::FontPropertiesSpecifiedOnly);
        for (QTextCursor warning = document()->find(u"⚠️"_s); !warning.isNull();
             warning = document()->find(u"⚠️"_s, warning)) {
            QTextCursor symbol = warning;
            symbol.setPosition(warning.selectionStart());
            symbol.setPosition(warning.selectionStart() + 1, QTextCursor::KeepAnchor);
            symbol.setCharFormat(emoji);
        }
    }

    // Text a person put in at the text cursor, in the view's own font.
    void put(const QString &text)
    {
        QTextCursor cursor = textCursor();
        cursor.insertText(text, QTextCharFormat());
        setTextCursor(cursor);
    }
};

} // namespace

class TestLogTextbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void stamps_follow_the_clock();
    void keeps_a_line_feed_and_shows_the_end();
    void selection_stays_put_data();
    void selection_stays_put();
    void paste_from_an_empty_clipboard();
    void typed_text_keeps_a_line_of_its_own_data();
    void typed_text_keeps_a_line_of_its_own();
    void keeps_the_newest_lines();
    void draws_as_a_plain_view_data();
    void draws_as_a_plain_view();
    void copies_as_a_plain_view_data();
    void copies_as_a_plain_view();

private:
    std::unique_ptr<LogTextbox> log;
};

// As the window has it: its font and size, shown, with one line in it.
void TestLogTextbox::init()
{
    log = std::make_unique<LogTextbox>();
    log->setFont(theme::log_font());
    log->setFixedSize(540, 200);
    log->show();
    log->append_line(first_line);
}

void TestLogTextbox::cleanup()
{
    log.reset();
}

void TestLogTextbox::stamps_follow_the_clock()
{
    auto last_stamp = [this] { return stamped.match(lines_of(*log).last()).captured(0).left(10); };
    // The clock cut to the second, as a clock shows it: QTime::currentTime rounds to the
    // millisecond (Qt 6.8), so in the last half millisecond of a second it reads the next one.
    auto clock = [] {
        const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        return QDateTime::fromSecsSinceEpoch(now.time_since_epoch().count()).toString(u"[HH:mm:ss]"_s);
    };
    log->append_line(u"一"_s);
    const QString first = last_stamp();
    QTRY_VERIFY_WITH_TIMEOUT(clock() != first, 5000);
    const QString before = clock();
    log->append_line(u"二"_s);
    const QString after = clock();
    const QString second = last_stamp();
    QVERIFY2(second == before || second == after, qPrintable(second + u" at "_s + before));
}

void TestLogTextbox::keeps_a_line_feed_and_shows_the_end()
{
    for (int i = 0; i < 100; ++i)
        log->append_line(u"行 %1"_s.arg(i));
    log->append_line(u"⚠️ 上の行\n下の行 %1"_s);

    const QStringList lines = lines_of(*log);
    QCOMPARE(lines.size(), 1 + 100 + 2);
    const auto stamped_part = stamped.match(lines[lines.size() - 2]);
    QVERIFY(stamped_part.hasMatch());
    QCOMPARE(stamped_part.captured(4), u"⚠️ 上の行"_s);
    QCOMPARE(lines.last(), u"下の行 %1"_s);

    const QScrollBar *scroll = log->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    QCOMPARE(scroll->value(), scroll->maximum());
}

void TestLogTextbox::selection_stays_put_data()
{
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<int>("scrolled");
    QTest::addColumn<bool>("painted");
    QTest::newRow("all by Ctrl+A, view at the top") << Selection::ctrl_a << 0 << true;
    QTest::newRow("all by Ctrl+A, view in the middle, not painted") << Selection::ctrl_a << 50 << false;
    QTest::newRow("all by Ctrl+A, view at the end") << Selection::ctrl_a << 100 << true;
    QTest::newRow("dragged from the middle to below the end, view at the top")
        << Selection::drag << 0 << true;
    QTest::newRow("middle to the end by Shift+Ctrl+End, view at the top")
        << Selection::shift_ctrl_end << 0 << false;
    QTest::newRow("from the end back to the middle, view at the top") << Selection::backwards << 0 << true;
    QTest::newRow("inside one line, view at the top") << Selection::one_line << 0 << true;
    QTest::newRow("no selection, the cursor in the middle") << Selection::none << 0 << true;
}

// A selection in the log, made any way and with the view anywhere, stays as it was while a
// run adds its lines below it; the run's lines all come in, after it and unselected.
void TestLogTextbox::selection_stays_put()
{
    QFETCH(Selection, selection);
    QFETCH(int, scrolled);
    QFETCH(bool, painted);
    for (int i = 0; i < 40; ++i)
        log->append_line(u"行 %1"_s.arg(i));
    log->setFocus();
    const QTextBlock middle = log->document()->findBlockByNumber(20);
    auto click_at = [this](int position) {
        QTextCursor at(log->document());
        at.setPosition(position);
        log->setTextCursor(at);
        return log->viewport()->mapToGlobal(log->cursorRect().center());
    };
    switch (selection) {
    case Selection::ctrl_a:
        QTest::keyClick(log.get(), Qt::Key_A, Qt::ControlModifier);
        break;
    case Selection::drag: {
        log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
        const QPoint from = log->viewport()->mapFromGlobal(click_at(middle.position() + 3));
        QTest::mousePress(log->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(log->viewport(), QPoint(from.x(), log->viewport()->height() - 2));
        QTest::mouseRelease(log->viewport(), Qt::LeftButton, {},
                            QPoint(from.x(), log->viewport()->height() - 2));
        break;
    }
    case Selection::shift_ctrl_end:
        QTest::mouseClick(log->viewport(), Qt::LeftButton, {},
                          log->viewport()->mapFromGlobal(click_at(middle.position() + 3)));
        QTest::keyClick(log.get(), Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
        break;
    case Selection::backwards:
        QTest::keyClick(log.get(), Qt::Key_End, Qt::ControlModifier);
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(log.get(), Qt::Key_Up, Qt::ShiftModifier);
        break;
    case Selection::one_line:
        click_at(middle.position() + 2);
        QTest::keyClick(log.get(), Qt::Key_End, Qt::ShiftModifier);
        break;
    case Selection::none:
        click_at(middle.position() + 2);
        break;
    }
    // As numbers: a cursor would follow the document.
    const int anchor = log->textCursor().anchor();
    const int position = log->textCursor().position();
    const QString selected = log->textCursor().selectedText();
    QCOMPARE(selected.isEmpty(), selection == Selection::none);
    QScrollBar *scroll = log->verticalScrollBar();
    scroll->setValue(scroll->maximum() * scrolled / 100);
    if (painted)
        QVERIFY(QTest::qWaitForWindowExposed(log.get()) && (log->repaint(), true));

    // Twice: the second run finds the selection the first one left.
    for (int run = 1; run <= 2; ++run) {
        log_a_run(*log);
        const QStringList lines = lines_of(*log);
        QCOMPARE(lines.size(), 1 + 40 + run * 22);
        QVERIFY(lines.last().endsWith(end_line));
        const QTextCursor after = log->textCursor();
        QCOMPARE(after.anchor(), anchor);
        QCOMPARE(after.position(), position);
        QCOMPARE(after.selectedText(), selected);
        QCOMPARE(scroll->value(), scroll->maximum());
    }
}

// A clipboard that holds nothing, as X11 gives it when no program owns it: pasting it into the
// log changes nothing, by key, by the middle button, or by a drop.
void TestLogTextbox::paste_from_an_empty_clipboard()
{
    const QString before = log->toPlainText();
    log->setFocus();
    QApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(log.get(), Qt::Key_V, Qt::ControlModifier);
    QApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(log.get(), Qt::Key_Insert, Qt::ShiftModifier);
    QApplication::clipboard()->setMimeData(new QMimeData, QClipboard::Selection);
    QTest::mouseClick(log->viewport(), Qt::MiddleButton, {}, QPoint(20, 10));
    QCOMPARE(log->toPlainText(), before);
}

void TestLogTextbox::typed_text_keeps_a_line_of_its_own_data()
{
    QTest::addColumn<bool>("last_line_feed_removed");
    QTest::newRow("after the last line feed") << false;
    QTest::newRow("the last line feed removed") << true;
}

// The log stays editable, but every line the program writes starts on a line of its own.
void TestLogTextbox::typed_text_keeps_a_line_of_its_own()
{
    QFETCH(bool, last_line_feed_removed);
    log->setFocus();
    QTest::keyClick(log.get(), Qt::Key_End, Qt::ControlModifier);
    if (last_line_feed_removed)
        QTest::keyClick(log.get(), Qt::Key_Backspace);
    QTest::keyClicks(log.get(), u"note"_s);
    log_a_run(*log);
    const QStringList lines = lines_of(*log);
    const int run_at = last_line_feed_removed ? 1 : 2;
    QCOMPARE(lines.size(), run_at + 22);
    QVERIFY2(lines[run_at - 1].endsWith(last_line_feed_removed ? first_line + u"note"_s : u"note"_s),
             qPrintable(lines[run_at - 1]));
    QCOMPARE(stamped.match(lines[run_at]).captured(4), u"開始"_s);
}

// However long the program runs, the log holds the newest 50,000 lines, the last one last, and
// what a person pastes is held to the same bound.
void TestLogTextbox::keeps_the_newest_lines()
{
    // Messages of many lines fill it quickly; a run then adds its own.
    const QString many = QString(u"行\n"_s).repeated(999) + u"行"_s;
    for (int i = 0; i < 51; ++i)
        log->append_line(many);
    log_a_run(*log);
    QCOMPARE(log->document()->blockCount(), 50000);
    const QStringList lines = lines_of(*log);
    QVERIFY(lines.last().endsWith(end_line));
    QVERIFY(!lines.first().contains(first_line));
    QApplication::clipboard()->setText(QString(u"貼\n"_s).repeated(60000));
    log->moveCursor(QTextCursor::End);
    log->paste();
    QCOMPARE(log->document()->blockCount(), 50000);
}

void TestLogTextbox::draws_as_a_plain_view_data()
{
    QTest::addColumn<bool>("at_end");
    QTest::addColumn<Done>("done");
    QTest::addColumn<QString>("after");
    QTest::addColumn<Where>("where");
    QTest::newRow("old lines") << false << Done::nothing << QString() << Where::after;
    QTest::newRow("the last page") << true << Done::nothing << QString() << Where::after;
    QTest::newRow("all selected") << true << Done::select_all << QString() << Where::after;
    QTest::newRow("the text cursor after ✨") << true << Done::cursor << u"✨"_s << Where::after;
    QTest::newRow("the text cursor after ⚠️") << true << Done::cursor << u"⚠️"_s << Where::after;
    for (const QString &sign : { u"✨"_s, u"⚠️"_s }) {
        const QByteArray name = sign.toUtf8();
        QTest::addRow("typed after %s", name.data()) << true << Done::type << sign << Where::after;
        QTest::addRow("pasted after %s", name.data()) << true << Done::paste << sign << Where::after;
        QTest::addRow("composing after %s", name.data()) << true << Done::compose << sign << Where::after;
        QTest::addRow("committed, then typed after %s", name.data())
            << true << Done::commit << sign << Where::after;
        QTest::addRow("committed Latin after %s", name.data())
            << true << Done::commit_latin << sign << Where::after;
        QTest::addRow("typed over a selection from the line's start to just after %s", name.data())
            << true << Done::type << sign << Where::over_line_start;
    }
    QTest::newRow("composing at the start of a ✨ line")
        << true << Done::compose << u"✨"_s << Where::line_start;
    QTest::newRow("committed at the start of a ✨ line")
        << true << Done::commit << u"✨"_s << Where::line_start;
}

// Scrolled back many pages or at the end, with the text selected, the text cursor by an emoji,
// or text typed, pasted, composed or committed by an input method beside one, the log looks
// exactly as a plain text view of the same text: what the person put in is in the log's font,
// whatever is before it.
void TestLogTextbox::draws_as_a_plain_view()
{
    QFETCH(bool, at_end);
    QFETCH(Done, done);
    QFETCH(QString, after);
    QFETCH(Where, where);
    for (int run = 0; run < 8; ++run)
        log_a_run(*log);
    log->append_line(u"⚠️ 警告"_s);
    QVERIFY(log->verticalScrollBar()->maximum() > 10 * log->height() / log->fontMetrics().lineSpacing());
    PlainView plain(*log);
    plain.show();
    // The text cursor shown without blinking, in the focused window, or not at all.
    QApplication::setCursorFlashTime(0);
    QApplication::clipboard()->setText(typed);
    QPlainTextEdit *const views[] = { log.get(), &plain };
    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        QPlainTextEdit &view = *views[i];
        const bool is_log = &view == log.get();
        QScrollBar *scroll = view.verticalScrollBar();
        scroll->setValue(at_end ? scroll->maximum() : 0);
        view.activateWindow();
        view.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        if (done == Done::select_all)
            view.selectAll();
        if (!after.isEmpty()) {
            QTextCursor cursor = view.document()->find(after, view.document()->characterCount() - 1,
                                                       QTextDocument::FindBackward);
            cursor.clearSelection();
            if (where == Where::line_start)
                cursor.movePosition(QTextCursor::StartOfBlock);
            if (where == Where::over_line_start) {
                const int end = cursor.position();
                cursor.movePosition(QTextCursor::StartOfBlock);
                cursor.setPosition(end, QTextCursor::KeepAnchor);
            }
            view.setTextCursor(cursor);
        }
        switch (done) {
        case Done::type:
            is_log ? QTest::keyClicks(&view, typed) : plain.put(typed);
            break;
        case Done::paste:
            is_log ? view.paste() : plain.put(typed);
            break;
        case Done::commit:
            if (is_log) {
                commit(view, committed);
                QTest::keyClicks(&view, typed);
            } else {
                plain.put(committed + typed);
            }
            break;
        case Done::commit_latin:
            is_log ? commit(view, typed) : plain.put(typed);
            break;
        case Done::compose:
            is_log ? compose(view, composed) : compose(view, composed, view.font());
            break;
        case Done::nothing:
            view.setCursorWidth(0);
            break;
        case Done::select_all:
        case Done::cursor:
            break;
        }
        pictures[i] = view.viewport()->grab().toImage();
    }
    QCOMPARE(log->toPlainText(), plain.toPlainText());
    QCOMPARE(pictures[0], pictures[1]);
}

void TestLogTextbox::copies_as_a_plain_view_data()
{
    QTest::addColumn<int>("from_end");
    QTest::addColumn<int>("to_end");
    QTest::newRow("all") << -1 << 0;
    QTest::newRow("from inside a line to inside another") << 60 << 5;
    QTest::newRow("inside the ⚠️ line, from the sign on") << 12 << 2;
    QTest::newRow("from inside the ⚠️ sign") << 11 << 0;
}

// A copy holds the emoji as the characters they are, and as rich text in the emoji font, as a
// plain text view's copy does: text typed after a sign in the log's font, a no-break space as a
// space.
void TestLogTextbox::copies_as_a_plain_view()
{
    QFETCH(int, from_end);
    QFETCH(int, to_end);
    log_a_run(*log);
    log->append_line(u"⚠️ 警告\u00a0です"_s);
    PlainView plain(*log);
    QStringList texts, pages, documents;
    for (QPlainTextEdit *view :
         { static_cast<QPlainTextEdit *>(log.get()), static_cast<QPlainTextEdit *>(&plain) }) {
        QTextCursor sign = view->document()->find(u"⚠️"_s);
        sign.clearSelection();
        view->setTextCursor(sign);
        view == log.get() ? QTest::keyClicks(view, u"ab"_s) : plain.put(u"ab"_s);
        if (from_end < 0) {
            view->selectAll();
        } else {
            QTextCursor selection(view->document());
            const int end = view->document()->characterCount() - 1;
            selection.setPosition(end - from_end);
            selection.setPosition(end - to_end, QTextCursor::KeepAnchor);
            view->setTextCursor(selection);
        }
        view->copy();
        const QMimeData *copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied->hasHtml());
        texts.append(copied->text());
        pages.append(copied->html());
        // The document's size: its zip stamps each entry with the time it was written.
        documents.append(QString::number(copied->data(u"application/vnd.oasis.opendocument.text"_s).size()));
    }
    if (from_end < 0)
        QVERIFY(texts[0].contains(end_line) && texts[0].contains(u"] ⚠️ab 警告 です"_s));
    QCOMPARE(texts[0], texts[1]);
    QCOMPARE(pages[0], pages[1]);
    QCOMPARE(documents[0], documents[1]);
}

QTEST_MAIN(TestLogTextbox)
#include "tst_log_textbox.moc"
