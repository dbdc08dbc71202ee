// SPDX-License-Identifier: MIT
#include "copied_text.h"

#include <QBuffer>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>
#include <QtGui/qtguiglobal.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The rich forms are built from the text and the formats it had, kept at the copy.
class CopiedText : public QMimeData
{
    Q_OBJECT

public:
    struct Run
    {
        int start;
        int length;
        QTextCharFormat format;
    };

    CopiedText(const QString &selected, QList<Run> formatted) : selected(selected), formatted(std::move(formatted))
    {
        // As QTextDocument::toPlainText gives it.
        QString text = selected;
        for (QChar &c : text) {
            if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
                c = u'\n';
            else if (c == QChar::Nbsp)
                c = u' ';
        }
        setText(text);
    }

    QStringList formats() const override { return QStringList(u"text/plain"_s) + rich_forms(); }
    bool hasFormat(const QString &form) const override { return formats().contains(form); }

protected:
    QVariant retrieveData(const QString &form, QMetaType type) const override
    {
        if (!selected.isNull() && rich_forms().contains(form))
            const_cast<CopiedText *>(this)->make_rich_forms();
        return QMimeData::retrieveData(form, type);
    }

private:
    // Qt's own forms, in its order, as far as this Qt writes them.
    static QStringList rich_forms()
    {
        static const QStringList forms = [] {
            QStringList found = { html };
#if QT_CONFIG(textmarkdownwriter)
            found.append(markdown);
#endif
            if (QTextDocumentWriter::supportedDocumentFormats().contains("ODF"))
                found.append(odf);
            return found;
        }();
        return forms;
    }

    void make_rich_forms()
    {
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        QTextCursor cursor(&document);
        cursor.insertText(selected);
        for (const Run &run : std::as_const(formatted)) {
            cursor.setPosition(run.start);
            cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(run.format);
        }
        const QTextDocumentFragment fragment(&document);
        setHtml(fragment.toHtml());
#if QT_CONFIG(textmarkdownwriter)
        setData(markdown, fragment.toMarkdown().toUtf8());
#endif
        if (rich_forms().contains(odf)) {
            QBuffer written;
            QTextDocumentWriter writer(&written, "ODF");
            writer.write(fragment);
            setData(odf, written.data());
        }
        selected = QString();
        formatted.clear();
    }

    static inline const QString html = u"text/html"_s;
    static inline const QString markdown = u"text/markdown"_s;
    static inline const QString odf = u"application/vnd.oasis.opendocument.text"_s;
    QString selected;
    QList<Run> formatted;
};

} // namespace

// The selection's text, and where it has a format of its own (the emoji font), for a copy. A full
// log is 50,000 lines that Ctrl+A puts up for copying at once: each fragment's format is told
// by its index, and a line is asked for no position of its own.
QMimeData *copy_of_selection(const QTextCursor &selection)
{
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    const QTextDocument *document = selection.document();
    const QTextBlock stop = document->findBlock(end).next();
    int plain = -1;
    QList<CopiedText::Run> formatted;
    for (QTextBlock block = document->findBlock(start); block != stop; block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            if (fragment.charFormatIndex() == plain)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.properties().isEmpty()) {
                plain = fragment.charFormatIndex();
                continue;
            }
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from < to)
                formatted.append({ from - start, to - from, format });
        }
    }
    return new CopiedText(selection.selectedText(), std::move(formatted));
}

#include "copied_text.moc"
