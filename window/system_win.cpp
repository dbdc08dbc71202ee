// SPDX-License-Identifier: MIT
#include "system.h"

#include <QDir>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace os {

QString home_folder()
{
    return QDir::homePath();
}

// Qt 6.4's default GDI font engine draws emoji without their colours; DirectWrite draws them.
void prepare_qt()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=directwrite");
}

QString no_display_reason()
{
    return {};
}

std::optional<bool> desktop_prefers_dark()
{
    const QSettings personalize(
        u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"_s,
        QSettings::NativeFormat);
    if (personalize.contains(u"AppsUseLightTheme"_s))
        return personalize.value(u"AppsUseLightTheme"_s).toInt() == 0;
    return std::nullopt;
}

} // namespace os
