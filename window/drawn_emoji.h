// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <QTextCharFormat>

#include <optional>

class QPainter;
class QTextBlock;
class QTextDocument;

// The colour emoji of the log's own lines, "✨" and "⚠️", drawn from glyphs measured once. Qt
// keeps no glyphs of a colour bitmap font: each line it lays out with such an emoji decodes the
// emoji's PNG again to measure it. Here the text keeps the emoji's characters in a font in which
// they are blank and exactly as wide as the emoji, and the emoji are drawn over the blanks.
class DrawnEmoji
{
public:
    explicit DrawnEmoji(const QFont &font);

    // The format of a character asking for emoji presentation (U+FE0F after it) in a line of
    // font: the emoji font's, or a CJK font's plain glyph may win.
    static QTextCharFormat emoji_format(const QFont &font);

    // Whether text holds an emoji drawn here, each measured the first time it is seen. None is
    // drawn where Qt keeps the emoji font's glyphs itself, or where the blanks would not stand
    // exactly in the emoji's place.
    bool any_drawn_in(QStringView text);
    bool draws_any() const;
    // The length of the emoji drawn that text has at `at`, its format set; 0 if none.
    qsizetype drawn_at(QStringView text, qsizetype at, QTextCharFormat &format) const;
    // Whether a format is that of a drawn emoji.
    static bool is_drawn(const QTextCharFormat &format);
    // Draws the emoji of a laid out block whose top-left corner is at corner, under the text
    // cursor Qt drew in it at cursor (-1: none), as Qt draws them.
    void draw(QPainter &painter, const QTextBlock &block, QPointF corner, int cursor, int cursor_width) const;
    // Puts a copy's emoji in the formats they have without their blanks.
    void unblank(QTextDocument &document) const;

private:
    struct Emoji
    {
        QString text;
        QTextCharFormat blank;
        QTextCharFormat own;
        QList<QGlyphRun> glyphs; // from the pen's place on the baseline
    };
    struct Slot
    {
        bool measured = false;
        std::optional<Emoji> emoji; // if drawn
    };
    std::optional<Emoji> measure(int which) const;
    const Emoji *drawn_in(const QTextCharFormat &format) const;

    QFont font;
    QList<Slot> drawn;
};
