#pragma once

#include <QColor>
#include <QFont>

class QApplication;

namespace theme {

// The blue theme's colours for everything the window doesn't colour itself.
struct Colours
{
    QColor window;
    QColor text;
    QColor base;
    QColor border;
    QColor accent;
    QColor accent_hover;
    QColor accent_text;
};

const Colours &light();
const Colours &dark();

// Whether the desktop asks for a dark appearance.
bool system_prefers_dark();

// Fusion with the blue theme in the system's light or dark appearance; on Qt 6.5 and
// later it follows the system while the program runs.
void follow_system(QApplication &app);
void apply(QApplication &app, const Colours &colours);

QFont ui_font(int pixel_size, bool bold = false);
QFont log_font();
// For emoji that a CJK font would otherwise draw as a plain glyph ("⚠️").
QFont emoji_font(const QFont &base);

} // namespace theme
