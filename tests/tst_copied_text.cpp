// SPDX-License-Identifier: MIT
// The log's copy of a selection against Qt's own copy of the same selection in a plain text view.
#include "copied_text.h"
#include "theme.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestCopiedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copies_as_qt_data();
    void copies_as_qt();
};

void TestCopiedText::copies_as_qt_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Positions in "[12:00:00] 起動\n[12:00:01] ⚠️ 警告 です\n[12:00:02] ✨ 終わり", from its end
    // where negative.
    QTest::newRow("all") << 0 << -1;
    QTest::newRow("one line") << 0 << 13;
    QTest::newRow("from inside a line to inside another") << 5 << -4;
    QTest::newRow("the sign alone") << 25 << 27;
    QTest::newRow("from inside the sign") << 26 << -1;
    QTest::newRow("up to inside the sign") << 14 << 26;
    QTest::newRow("a no-break space between two lines") << 28 << 40;
}

// Its forms and its text, HTML, Markdown and ODF are Qt's, whatever the selection takes of the
// formatted sign.
void TestCopiedText::copies_as_qt()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QPlainTextEdit view;
    view.setFont(theme::log_font());
    view.setPlainText(u"[12:00:00] 起動\n[12:00:01] ⚠️ 警告\u00a0です\n[12:00:02] ✨ 終わり"_s);
    QTextCursor sign = view.document()->find(u"⚠️"_s);
    QCOMPARE(sign.selectionStart(), 25);
    QTextCharFormat emoji;
    emoji.setFont(theme::emoji_font(view.font()), QTextCharFormat::FontPropertiesSpecifiedOnly);
    sign.setCharFormat(emoji);

    const int end = view.document()->characterCount() - 1;
    QTextCursor selection(view.document());
    selection.setPosition(from < 0 ? end + 1 + from : from);
    selection.setPosition(to < 0 ? end + 1 + to : to, QTextCursor::KeepAnchor);
    view.setTextCursor(selection);
    view.copy();
    const QMimeData *qt = QApplication::clipboard()->mimeData();
    const std::unique_ptr<QMimeData> ours(copy_of_selection(selection));

    QCOMPARE(ours->formats(), qt->formats());
    QCOMPARE(ours->text(), qt->text());
    QCOMPARE(ours->html(), qt->html());
    QCOMPARE(ours->data(u"text/markdown"_s), qt->data(u"text/markdown"_s));
    // The document's size: its zip stamps each entry with the time it was written.
    const QString odf = u"application/vnd.oasis.opendocument.text"_s;
    QCOMPARE(ours->data(odf).size(), qt->data(odf).size());
}

QTEST_MAIN(TestCopiedText)
#include "tst_copied_text.moc"
