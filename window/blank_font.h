// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// A TrueType font named family whose every character is a blank an em wide, drawn with its glyph
// for a character it lacks: only the space is in its map, as a blank of no width, so that no
// other text falls back to it. Its heights in units of the em: above the baseline, below it (less
// than 0) and between lines.
QByteArray blank_font(const QString &family, quint16 em, qint16 ascender, qint16 descender, qint16 line_gap);
