// SPDX-License-Identifier: MIT
#include "drawn_emoji.h"

#include "blank_font.h"
#include "theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString emoji_texts[] = { u"✨"_s, u"⚠️"_s };
// Which of them a piece of text in a blank format is.
constexpr int emoji_property = QTextFormat::UserProperty;

// The height of a piece of a line above and below its baseline, and its leading, in 64ths of a
// pixel as Qt measures them.
struct Height
{
    explicit Height(const QTextLine &line)
        : ascent(qRound(64 * line.ascent())), descent(qRound(64 * line.descent())),
          leading(qRound(64 * line.leading()))
    {}
    explicit Height(const QFontMetricsF &metrics)
        : ascent(qRound(64 * metrics.ascent())), descent(qRound(64 * metrics.descent())),
          leading(qRound(64 * metrics.leading()))
    {}
    bool operator==(const Height &other) const
    {
        return ascent == other.ascent && descent == other.descent && leading == other.leading;
    }
    int ascent, descent, leading;
};

// The font's pixel size in a font whose characters are blanks an em wide and of height, with no
// fallback: its family is added to the application's fonts the first time. Empty if it could
// not be, or it would not measure as asked.
std::optional<QFont> blank_font_of(const QFont &font, const Height &height)
{
    static QHash<QString, bool> added;
    const int pixels = QFontInfo(font).pixelSize();
    if (pixels <= 0 || pixels > 256 || std::max({ height.ascent, height.descent, height.leading }) > 32767)
        return std::nullopt;
    const QString family = u"Ostrolan Blank %1 %2 %3 %4"_s.arg(pixels)
                               .arg(height.ascent)
                               .arg(height.descent)
                               .arg(height.leading);
    auto known = added.find(family);
    if (known == added.end()) {
        const int id = QFontDatabase::addApplicationFontFromData(
            blank_font(family, quint16(64 * pixels), qint16(height.ascent), qint16(-height.descent),
                       qint16(height.leading)));
        known = added.insert(family, QFontDatabase::applicationFontFamilies(id).contains(family));
    }
    QFont blank = font;
    blank.setFamilies({ family });
    blank.setStyleStrategy(QFont::NoFontMerging);
    if (!*known || !(Height(QFontMetricsF(blank)) == height))
        return std::nullopt;
    return blank;
}

} // namespace

DrawnEmoji::DrawnEmoji(const QFont &font)
{
    const QFont emoji_font = theme::emoji_font(font);
    // Only colour bitmaps (CBDT, whose index is CBLC) are decoded again for each line.
    if (QRawFont::fromFont(emoji_font).fontTable("CBLC").isEmpty())
        return;
    const Height line_height(QFontMetricsF { font });
    for (const QString &symbol : emoji_texts) {
        // Laid out as the log lays it out without this: one asking for emoji presentation in the
        // emoji font, another in the log's, which falls back to the emoji font.
        const bool own_font = symbol.contains(QChar(0xfe0f));
        QTextLayout layout(symbol, own_font ? emoji_font : font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        // The blank as high as the emoji's piece of the line was, so that the line and the text
        // cursor by the emoji are as tall. An emoji in the log's font was one piece with the
        // rest of its line: it must not have made it higher.
        const Height height(line);
        const std::optional<QFont> blank = blank_font_of(font, height);
        if (!blank || (!own_font && !(height == line_height)))
            continue;
        // And as wide.
        QFont spaced = *blank;
        const qreal width = QFontMetricsF(layout.font()).horizontalAdvance(symbol);
        spaced.setLetterSpacing(QFont::AbsoluteSpacing,
                                width - QFontMetricsF(*blank).horizontalAdvance(symbol));
        if (QFontMetricsF(spaced).horizontalAdvance(symbol) != width)
            continue;
        QList<QGlyphRun> glyphs = layout.glyphRuns();
        for (QGlyphRun &run : glyphs) {
            QList<QPointF> at = run.positions();
            for (QPointF &point : at)
                point.ry() -= line.ascent();
            run.setPositions(at);
        }
        QTextCharFormat format;
        format.setFont(spaced, QTextCharFormat::FontPropertiesSpecifiedOnly);
        format.setProperty(emoji_property, int(drawn.size()));
        drawn.append({ symbol, format, glyphs });
    }
}

bool DrawnEmoji::any_in(QStringView text)
{
    for (const QString &symbol : emoji_texts) {
        if (text.contains(symbol))
            return true;
    }
    return false;
}

qsizetype DrawnEmoji::drawn_at(QStringView text, qsizetype at, QTextCharFormat &format) const
{
    for (const Emoji &emoji : drawn) {
        if (text.mid(at).startsWith(emoji.text)) {
            format = emoji.blank;
            return emoji.text.size();
        }
    }
    return 0;
}

bool DrawnEmoji::is_drawn(const QTextCharFormat &format)
{
    return format.hasProperty(emoji_property);
}

void DrawnEmoji::draw(QPainter &painter, const QTextBlock &block, QPointF corner, int cursor,
                      int cursor_width) const
{
    QList<std::pair<const Emoji *, QPointF>> pens;
    for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
        const QTextFragment fragment = piece.fragment();
        const QVariant which = fragment.charFormat().property(emoji_property);
        if (!which.isValid() || which.toInt() >= drawn.size())
            continue;
        const Emoji &emoji = drawn[which.toInt()];
        // What a person typed in the blank's format is not the emoji.
        const QString text = fragment.text();
        for (qsizetype at = text.indexOf(emoji.text); at >= 0;
             at = text.indexOf(emoji.text, at + emoji.text.size())) {
            const int position = fragment.position() - block.position() + int(at);
            const QTextLine line = block.layout()->lineForTextPosition(position);
            pens.append({ &emoji, corner + QPointF(line.cursorToX(position), line.y() + line.ascent()) });
        }
    }
    if (pens.isEmpty())
        return;
    // Qt draws the text cursor over the text, by inverting what is under it: it is taken off and
    // drawn again over the emoji.
    if (cursor >= 0)
        block.layout()->drawCursor(&painter, corner, cursor, cursor_width);
    for (const auto &[emoji, pen] : pens) {
        for (const QGlyphRun &run : emoji->glyphs)
            painter.drawGlyphRun(pen, run);
    }
    if (cursor >= 0)
        block.layout()->drawCursor(&painter, corner, cursor, cursor_width);
}
