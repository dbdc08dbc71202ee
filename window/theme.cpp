#include "window/theme.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QSettings>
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
        QColor(0xa0aec0), // border
        QColor(0x2f6db5), // accent
        QColor(0x245a97), // accent under the pointer
        QColor(0xffffff), // text on the accent
    };
    return colours;
}

const Colours &dark()
{
    static const Colours colours {
        QColor(0x1f2329), // window
        QColor(0xe2e8f0), // text
        QColor(0x14171b), // base
        QColor(0x4a5568), // border
        QColor(0x2f6db5), // accent
        QColor(0x245a97), // accent under the pointer
        QColor(0xffffff), // text on the accent
    };
    return colours;
}

bool system_prefers_dark()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (const Qt::ColorScheme scheme = QGuiApplication::styleHints()->colorScheme();
        scheme != Qt::ColorScheme::Unknown)
        return scheme == Qt::ColorScheme::Dark;
#endif
#if defined(Q_OS_WIN)
    const QSettings personalize(
        u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"_s,
        QSettings::NativeFormat);
    if (personalize.contains(u"AppsUseLightTheme"_s))
        return personalize.value(u"AppsUseLightTheme"_s).toInt() == 0;
#elif defined(Q_OS_UNIX)
    // What GTK desktops (GNOME, Xfce, Cinnamon) say, where Qt 6.4 can't tell.
    const QByteArray gtk_theme = qgetenv("GTK_THEME").toLower();
    if (!gtk_theme.isEmpty())
        return gtk_theme.endsWith(":dark") || gtk_theme.endsWith("-dark");
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + u"/.config"_s);
    const QSettings gtk(config + u"/gtk-3.0/settings.ini"_s, QSettings::IniFormat);
    const QString prefer_dark = gtk.value(u"Settings/gtk-application-prefer-dark-theme"_s).toString();
    if (prefer_dark == u"1"_s || prefer_dark == u"true"_s
        || gtk.value(u"Settings/gtk-theme-name"_s).toString().endsWith(u"-dark"_s, Qt::CaseInsensitive))
        return true;
#endif
    // A platform theme that follows the desktop hands over a dark palette.
    const QPalette palette = QGuiApplication::palette();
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

    app.setStyleSheet(uR"(
QPushButton { background-color: %1; color: %2; border: 2px solid transparent; border-radius: 6px; padding: 3px 8px; }
QPushButton:hover, QPushButton:pressed { background-color: %3; }
QPushButton:focus { border-color: %4; }
QLineEdit, QPlainTextEdit { background-color: %5; color: %4; border: 1px solid %6; border-radius: 4px; padding: 2px; }
QLineEdit:focus, QPlainTextEdit:focus { border: 1px solid %1; }
)"_s.arg(c.accent.name(), c.accent_text.name(), c.accent_hover.name(), c.text.name(), c.base.name(),
         c.border.name()));
}

void follow_system(QApplication &app)
{
    app.setStyle(QStyleFactory::create(u"Fusion"_s));
    apply(app, system_prefers_dark() ? dark() : light());
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    QObject::connect(
        QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, &app,
        [&app](Qt::ColorScheme scheme) { apply(app, scheme == Qt::ColorScheme::Dark ? dark() : light()); });
#endif
}

QFont ui_font(int pixel_size, bool bold)
{
    QFont font;
    font.setFamilies({ u"Yu Gothic UI"_s, u"Noto Sans CJK JP"_s, u"Noto Sans JP"_s });
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

QFont log_font()
{
    QFont font;
    font.setFamilies({ u"Consolas"_s, u"Noto Sans Mono CJK JP"_s, u"MS Gothic"_s });
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    return font;
}

QFont emoji_font(const QFont &base)
{
    QFont font = base;
    font.setFamilies({ u"Noto Color Emoji"_s, u"Segoe UI Emoji"_s, u"Apple Color Emoji"_s });
    return font;
}

} // namespace theme
