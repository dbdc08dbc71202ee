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
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <iterator>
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
    bool operator<=(const Height &other) const
    {
        return ascent <= other.ascent && descent <= other.descent && leading <= other.leading;
    }
    int ascent, descent, leading;
};

// The font in a blank font of its size, as high as height, with no fallback to other fonts: the
// blank font is added to the application's fonts the first time. None if it could not be, or if
// Qt would not measure it as asked.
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

DrawnEmoji::DrawnEmoji(const QFont &font) : font(font), drawn(std::size(emoji_texts)) {}

QTextCharFormat DrawnEmoji::emoji_format(const QFont &font)
{
    QTextCharFormat format;
    format.setFont(theme::emoji_font(font), QTextCharFormat::FontPropertiesSpecifiedOnly);
    return format;
}

// Laid out as the log lays it out without this: an emoji asking for emoji presentation in the
// emoji font, another in the log's, which falls back to the emoji font.
std::optional<DrawnEmoji::Emoji> DrawnEmoji::measure(int which) const
{
    const QString &text = emoji_texts[which];
    const bool emoji_presentation = text.contains(QChar(0xfe0f));
    QTextLayout layout(text, emoji_presentation ? theme::emoji_font(font) : font);
    layout.setCacheEnabled(true); // for its glyphs, below
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> glyphs = layout.glyphRuns();
    // Only colour bitmaps (CBDT, whose index is CBLC) are decoded again for each line.
    if (std::none_of(glyphs.cbegin(), glyphs.cend(),
                     [](const QGlyphRun &run) { return !run.rawFont().fontTable("CBLC").isEmpty(); }))
        return std::nullopt;
    // The blank as high as the emoji's piece of the line was, so that the line and the text
    // cursor by the emoji are as tall. An emoji in the log's font may have been one piece with
    // the text round it (before Qt 6.9): it must not have made that piece higher.
    const Height height(line);
    const std::optional<QFont> blank = blank_font_of(font, height);
    if (!blank || (!emoji_presentation && !(height <= Height(QFontMetricsF(font)))))
        return std::nullopt;
    // And as wide.
    QFont spaced = *blank;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing,
                            line.horizontalAdvance() - QFontMetricsF(*blank).horizontalAdvance(text));
    if (QFontMetricsF(spaced).horizontalAdvance(text) != line.horizontalAdvance())
        return std::nullopt;
    for (QGlyphRun &run : glyphs) {
        QList<QPointF> at = run.positions();
        for (QPointF &point : at)
            point.ry() -= line.ascent();
        run.setPositions(at);
    }
    QTextCharFormat format;
    format.setFont(spaced, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setProperty(emoji_property, which);
    return Emoji { text, format, emoji_presentation ? emoji_format(font) : QTextCharFormat(), glyphs };
}

bool DrawnEmoji::any_drawn_in(QStringView text)
{
    bool any = false;
    for (int which = 0; which < drawn.size(); ++which) {
        if (!text.contains(emoji_texts[which]))
            continue;
        if (!drawn[which].measured) {
            drawn[which].emoji = measure(which);
            drawn[which].measured = true;
        }
        any = any || drawn[which].emoji;
    }
    return any;
}

bool DrawnEmoji::draws_any() const
{
    return std::any_of(drawn.cbegin(), drawn.cend(), [](const Slot &slot) { return slot.emoji.has_value(); });
}

qsizetype DrawnEmoji::drawn_at(QStringView text, qsizetype at, QTextCharFormat &format) const
{
    for (const Slot &slot : drawn) {
        if (slot.emoji && text.mid(at).startsWith(slot.emoji->text)) {
            format = slot.emoji->blank;
            return slot.emoji->text.size();
        }
    }
    return 0;
}

bool DrawnEmoji::is_drawn(const QTextCharFormat &format)
{
    return format.hasProperty(emoji_property);
}

const DrawnEmoji::Emoji *DrawnEmoji::drawn_in(const QTextCharFormat &format) const
{
    const int which = format.intProperty(emoji_property);
    return is_drawn(format) && which >= 0 && which < drawn.size() && drawn[which].emoji ? &*drawn[which].emoji
                                                                                        : nullptr;
}

void DrawnEmoji::unblank(QTextDocument &document) const
{
    QList<std::pair<QTextCursor, const Emoji *>> blanks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            if (const Emoji *emoji = drawn_in(fragment.charFormat())) {
                QTextCursor blank(&document);
                blank.setPosition(fragment.position());
                blank.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                blanks.append({ blank, emoji });
            }
        }
    }
    for (auto &[blank, emoji] : blanks)
        blank.setCharFormat(emoji->own);
}

void DrawnEmoji::draw(QPainter &painter, const QTextBlock &block, QPointF corner, int cursor,
                      int cursor_width) const
{
    QList<std::pair<const Emoji *, QPointF>> pens;
    for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
        const QTextFragment fragment = piece.fragment();
        const Emoji *const emoji = drawn_in(fragment.charFormat());
        if (!emoji)
            continue;
        // Only the emoji's own characters, should other text have come to have its format.
        const QString text = fragment.text();
        for (qsizetype at = text.indexOf(emoji->text); at >= 0;
             at = text.indexOf(emoji->text, at + emoji->text.size())) {
            const int position = fragment.position() - block.position() + int(at);
            const QTextLine line = block.layout()->lineForTextPosition(position);
            pens.append({ emoji, corner + QPointF(line.cursorToX(position), line.y() + line.ascent()) });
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
