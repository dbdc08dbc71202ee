// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;

namespace theme {

// The blue theme's colours for everything the window doesn't colour itself.
struct Colours
{
    QColor window;
    QColor text;
    QColor base;
    QColor border; // edges of the entry, the log, the radios and the scrollbar's thumb: 3:1 or more
    QColor accent;
    QColor accent_hover;
    QColor accent_text;
    QColor mark; // the focus ring and the chosen radio's dot: 3:1 or more on window and base
};

const Colours &light();
const Colours &dark();

// The two coloured buttons' style sheets: fixed fills, the same in both appearances, with
// texts that keep 4.5:1 or more against them.
QString generate_button_style();
QString close_button_style();

// Whether the desktop asks for a dark appearance, by what it says without being asked over D-Bus.
bool system_prefers_dark();

// Fusion with the blue theme in the system's light or dark appearance, following the system
// while the program runs: through the desktop portal, Windows' own announcement and, on Qt 6.5
// and later, through Qt.
void follow_system(QApplication &app);
void apply(QApplication &app, const Colours &colours);

QFont ui_font(int pixel_size, bool bold = false);
QFont log_font();
// For emoji that a CJK font would otherwise draw as a plain glyph ("⚠️").
QFont emoji_font(const QFont &base);

} // namespace theme
