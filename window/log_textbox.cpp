// SPDX-License-Identifier: MIT
#include "log_textbox.h"

#include "copied_text.h"
#include "theme.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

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

} // namespace

// The person's selection in the log, put back as it was once new lines are in: either end of it
// at the end of the log would take them in.
class KeptSelection
{
public:
    explicit KeptSelection(QPlainTextEdit *log)
        : log(log), anchor(log->document(), log->textCursor().anchor()),
          position(log->document(), log->textCursor().position())
    {}
    ~KeptSelection()
    {
        QTextCursor kept = log->textCursor();
        if (kept.anchor() == anchor.position() && kept.position() == position.position())
            return;
        kept.setPosition(anchor.position());
        kept.setPosition(position.position(), QTextCursor::KeepAnchor);
        log->setTextCursor(kept);
    }
    KeptSelection(const KeptSelection &) = delete;
    KeptSelection &operator=(const KeptSelection &) = delete;

private:
    QPlainTextEdit *log;
    Place anchor;
    Place position;
};

LogTextbox::LogTextbox(QWidget *parent) : QPlainTextEdit(parent)
{
    // Tab moves on rather than trapping the keyboard in the log.
    setTabChangesFocus(true);
    // A log has nothing to undo, and an undo record per line would grow without end.
    setUndoRedoEnabled(false);
    // Qt's bound holds what a person types or pastes; the program's lines are held by trim.
    setMaximumBlockCount(lines_kept);
}

LogTextbox::~LogTextbox() = default;

void LogTextbox::append_line(const QString &msg)
{
    // A line outside a batch is a batch of its own.
    const Batch batch(*this);
    // The log is editable: text typed after its last line feed gets one of its own, so that
    // the new line starts on a line of its own.
    const bool typed_at_end = pending.isEmpty() && document()->lastBlock().length() > 1;
    const QString line = (typed_at_end ? u"\n"_s : QString()) + QTime::currentTime().toString(u"[HH:mm:ss] ") + msg
            + u'\n';
    // Plain lines wait to go in together, in one insertion, when the batch ends.
    if (!line.contains(QChar(0xfe0f))) {
        pending += line;
        return;
    }
    insert_pending();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    // A character asking for emoji presentation (U+FE0F after it) gets the emoji font, or a CJK
    // font's plain glyph may win. The selector itself stays in the log's font: Qt gives what a
    // person types, pastes or composes after the sign the format of the character before it, and
    // the emoji font also has digits, "#" and "*".
    QTextCharFormat emoji;
    emoji.setFont(theme::emoji_font(font()), QTextCharFormat::FontPropertiesSpecifiedOnly);
    qsizetype done = 0;
    for (qsizetype at = line.indexOf(QChar(0xfe0f)); at >= 0; at = line.indexOf(QChar(0xfe0f), at + 1)) {
        const qsizetype symbol = at >= 2 && line[at - 1].isLowSurrogate() ? at - 2 : at - 1;
        if (symbol < done || line[symbol] == QChar(0xfe0f))
            continue;
        end.insertText(line.mid(done, symbol - done), QTextCharFormat());
        end.insertText(line.mid(symbol, at - symbol), emoji);
        done = at;
    }
    end.insertText(line.mid(done), QTextCharFormat());
}

void LogTextbox::insert_pending()
{
    if (pending.isEmpty())
        return;
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(pending, QTextCharFormat());
    pending.clear();
}

// The oldest lines go in one edit of their own, the cut made by position: Qt's own bound
// (maximumBlockCount) steps to it block by block, laying out every block it removes, and an
// edit that also held the new lines would have every block between them laid out anew.
void LogTextbox::trim()
{
    const int excess = document()->blockCount() - lines_kept;
    if (excess <= 0)
        return;
    QTextCursor cut(document());
    cut.beginEditBlock();
    cut.setPosition(document()->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    cut.endEditBlock();
}

// Qt drops a line's shaped text once it is laid out, and shapes it again for every paint, which
// for "✨" means decoding the colour emoji's bitmap each time: Qt keeps no glyphs of colour fonts.
// The last page of lines, which Qt lays out to show the end, keeps theirs; the lines that left it
// since the last batch drop their own (an empty text: a block's layout takes its text from the
// block, and lays it out again if it is scrolled back into view). Only lines Qt lays out anyway
// are asked for their layout: a block keeps a layout once it has one.
void LogTextbox::keep_last_page_shaped()
{
    const int page = viewport()->height() / fontMetrics().lineSpacing() + 1;
    const int added = std::max(document()->blockCount() - blocks_when_shaped, 0);
    QTextBlock block = document()->lastBlock();
    for (int kept = 0; block.isValid() && kept < page; ++kept, block = block.previous())
        block.layout()->setCacheEnabled(true);
    // Past the new lines that are not on the page, to the lines that were on it before them.
    for (int passed = 0; block.isValid() && passed < added - page; ++passed)
        block = block.previous();
    const int left = std::min(added, page);
    for (int dropped = 0; block.isValid() && dropped < left; ++dropped, block = block.previous()) {
        block.layout()->setCacheEnabled(false);
        block.layout()->setText(QString());
    }
}

// One edit block lays the batch's lines out once rather than line by line, and with the view's
// painting held, nothing scrolls until the end is shown, once, when the batch ends.
void LogTextbox::begin_batch()
{
    batch_open = true;
    viewport()->setUpdatesEnabled(false);
    // The batch's lines are held to the bound by trim, once they are in.
    setMaximumBlockCount(0);
    if (textCursor().hasSelection())
        kept = std::make_unique<KeptSelection>(this);
    batch_edit = QTextCursor(document());
    batch_edit.beginEditBlock();
}

// The selection goes back only after the edit block: until then the new lines are not laid out,
// and Qt would measure them to show the selection.
void LogTextbox::end_batch()
{
    insert_pending();
    keep_last_page_shaped();
    batch_edit.endEditBlock();
    trim();
    blocks_when_shaped = document()->blockCount();
    setMaximumBlockCount(lines_kept);
    kept.reset();
    QScrollBar *scroll = verticalScrollBar();
    scroll->setValue(scroll->maximum());
    viewport()->setUpdatesEnabled(true);
    batch_open = false;
}

LogTextbox::Batch::Batch(LogTextbox &log) : log(log), opened(!log.batch_open)
{
    if (opened)
        log.begin_batch();
}

LogTextbox::Batch::~Batch()
{
    if (opened)
        log.end_batch();
}

QMimeData *LogTextbox::createMimeDataFromSelection() const
{
    return copy_of_selection(textCursor());
}

// Qt 6.4 takes the first format of what is pasted without asking whether there is one, and an
// X11 clipboard that no program owns has none: that paste would crash.
void LogTextbox::insertFromMimeData(const QMimeData *source)
{
    if (source && !source->formats().isEmpty())
        QPlainTextEdit::insertFromMimeData(source);
}
