// SPDX-License-Identifier: MIT
#include "theme.h"

#include "system.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>

using namespace Qt::StringLiterals;

namespace theme {

const Colours &light()
{
    static const Colours colours {
        QColor(0xf2f4f7), // window
        QColor(0x1a202c), // text
        QColor(0xffffff), // base
        QColor(0x6b7789), // border
        QColor(0x2f6db5), // accent: the theme's blue, for what Qt colours (selections, other buttons)
        QColor(0x245a97), // accent under the pointer
        QColor(0xffffff), // text on the accent
        QColor(0x2f6db5), // mark
    };
    return colours;
}

const Colours &dark()
{
    static const Colours colours {
        QColor(0x1f2329), // window
        QColor(0xe2e8f0), // text
        QColor(0x14171b), // base
        QColor(0x7a8699), // border
        QColor(0x2f6db5), // accent
        QColor(0x245a97), // accent under the pointer
        QColor(0xffffff), // text on the accent
        QColor(0x5b9be6), // mark: the accent is too dark to mark anything on this window
    };
    return colours;
}

// The generate button keeps the design's own blue, a shade apart from the theme's accent.
const ButtonColours &generate_button()
{
    static const ButtonColours colours {
        QColor(0x2b6cb0), // fill
        QColor(0xffffff), // text
        QColor(0x2c5282), // fill under the pointer
        QColor(0xffffff), // text under the pointer
    };
    return colours;
}

const ButtonColours &close_button()
{
    static const ButtonColours colours {
        QColor(0x718096),  // fill
        QColor(Qt::black), // text
        QColor(0x4a5568),  // fill under the pointer
        QColor(0xffffff),  // text under the pointer
    };
    return colours;
}

QString button_style(const ButtonColours &c)
{
    return uR"(
QPushButton { background-color: %1; color: %2; }
QPushButton:hover, QPushButton:pressed { background-color: %3; color: %4; }
)"_s.arg(c.fill.name(), c.text.name(), c.fill_hover.name(), c.text_hover.name());
}

bool system_prefers_dark()
{
    // The platform theme's palette, kept from the first call: ours replaces it.
    static const QPalette palette = QGuiApplication::palette();
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (const Qt::ColorScheme scheme = QGuiApplication::styleHints()->colorScheme();
        scheme != Qt::ColorScheme::Unknown)
        return scheme == Qt::ColorScheme::Dark;
#endif
    if (const std::optional<bool> dark = os::desktop_prefers_dark())
        return *dark;
    // A platform theme that follows the desktop hands over a dark palette.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void apply(QApplication &app, const Colours &c)
{
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::WindowText, c.text);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::AlternateBase, c.window);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::Button, c.accent);
    palette.setColor(QPalette::ButtonText, c.accent_text);
    palette.setColor(QPalette::Highlight, c.accent);
    palette.setColor(QPalette::HighlightedText, c.accent_text);
    palette.setColor(QPalette::ToolTipBase, c.base);
    palette.setColor(QPalette::ToolTipText, c.text);
    palette.setColor(QPalette::PlaceholderText, c.border);
    palette.setColor(QPalette::Disabled, QPalette::Text, c.border);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, c.border);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.border);
    app.setPalette(palette);

    // Every edge and mark at 3:1 or more against what is next to it; focus as a 2-pixel ring.
    app.setStyleSheet(uR"(
QPushButton { background-color: %1; color: %2; border: 2px solid transparent; border-radius: 6px; padding: 3px 8px; }
QPushButton:hover, QPushButton:pressed { background-color: %3; }
QPushButton:focus { border-color: %4; }
QLineEdit, QPlainTextEdit { background-color: %5; color: %4; border: 1px solid %6; border-radius: 4px; padding: 2px; }
QLineEdit:focus, QPlainTextEdit:focus { border: 2px solid %7; padding: 1px; }
QRadioButton { border: 2px solid transparent; border-radius: 4px; padding: 1px 2px; }
QRadioButton:focus { border-color: %7; }
QRadioButton::indicator { width: 10px; height: 10px; border: 2px solid %6; border-radius: 7px; background-color: %5; }
QRadioButton::indicator:checked { background-color: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %7, stop: 0.55 %7, stop: 0.7 %5, stop: 1 %5); }
QScrollBar:vertical { background-color: %5; width: 12px; margin: 0; }
QScrollBar:horizontal { background-color: %5; height: 12px; margin: 0; }
QScrollBar::handle { background-color: %6; border-radius: 3px; margin: 2px; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)"_s.arg(c.accent.name(), c.accent_text.name(), c.accent_hover.name(), c.text.name(), c.base.name(),
         c.border.name(), c.mark.name()));
}

void follow_system(QApplication &app)
{
    app.setStyle(QStyleFactory::create(u"Fusion"_s));
    apply(app, system_prefers_dark() ? dark() : light());
    // Only a change of appearance restyles the window.
    auto show = [&app](bool dark_wanted) {
        const Colours &wanted = dark_wanted ? dark() : light();
        if (app.palette().color(QPalette::Window) != wanted.window)
            apply(app, wanted);
    };
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    QObject::connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, &app,
                     [show](Qt::ColorScheme scheme) { show(scheme == Qt::ColorScheme::Dark); });
#endif
    os::watch_dark_setting(app,
                           [show](std::optional<bool> dark) { show(dark ? *dark : system_prefers_dark()); });
}

namespace {

// The wanted families that are installed, worked out once. Qt would look every missing one up
// again for each font the window asks for, at a cost of a fifth of the start-up.
QStringList installed(const QStringList &wanted)
{
    const QStringList all = QFontDatabase::families();
    QStringList found;
    for (const QString &family : wanted) {
        if (all.contains(family))
            found.append(family);
    }
    return found.isEmpty() ? wanted : found;
}

} // namespace

QFont ui_font(int pixel_size, bool bold)
{
    static const QStringList families =
        installed({ u"Yu Gothic UI"_s, u"Noto Sans CJK JP"_s, u"Noto Sans JP"_s });
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

QFont log_font()
{
    static const QStringList families =
        installed({ u"Consolas"_s, u"Noto Sans Mono CJK JP"_s, u"MS Gothic"_s });
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    return font;
}

QFont emoji_font(const QFont &base)
{
    static const QStringList families =
        installed({ u"Noto Color Emoji"_s, u"Segoe UI Emoji"_s, u"Apple Color Emoji"_s });
    QFont font = base;
    font.setFamilies(families);
    return font;
}

} // namespace theme
