// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <QTextCharFormat>

class QPainter;
class QTextBlock;

// The colour emoji of the log's own lines, "✨" and "⚠️", drawn from glyphs measured once. Qt
// keeps no glyphs of a colour bitmap font: each line it lays out with such an emoji decodes the
// emoji's PNG again to measure it. Here the text keeps the emoji's characters in a font in which
// they are blank and exactly as wide as the emoji, and the emoji are drawn over the blanks.
class DrawnEmoji
{
public:
    // For emoji in font's size. Draws none where Qt keeps the emoji font's glyphs itself, or
    // where the blanks would not stand exactly in the emoji's place.
    explicit DrawnEmoji(const QFont &font);

    // Whether text holds one of the emoji this class may draw, and whether it draws any.
    static bool any_in(QStringView text);
    bool draws_any() const { return !drawn.isEmpty(); }
    // The length of the emoji drawn that text has at `at`, its format set; 0 if none.
    qsizetype drawn_at(QStringView text, qsizetype at, QTextCharFormat &format) const;
    // Whether a format is that of a drawn emoji.
    static bool is_drawn(const QTextCharFormat &format);
    // Draws the emoji of a laid out block whose top-left corner is at corner, under the text
    // cursor Qt drew in it at cursor (-1: none), as Qt draws them.
    void draw(QPainter &painter, const QTextBlock &block, QPointF corner, int cursor, int cursor_width) const;

private:
    struct Emoji
    {
        QString text;
        QTextCharFormat blank;
        QList<QGlyphRun> glyphs; // from the pen's place on the baseline
    };
    QList<Emoji> drawn;
};
