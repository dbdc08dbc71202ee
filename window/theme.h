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

// A coloured button's own fills, the same in both appearances, with texts that keep 4.5:1 or
// more against them.
struct ButtonColours
{
    QColor fill;
    QColor text;
    QColor fill_hover; // under the pointer, and pressed
    QColor text_hover;
};

const ButtonColours &generate_button();
const ButtonColours &close_button();
QString button_style(const ButtonColours &colours);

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
