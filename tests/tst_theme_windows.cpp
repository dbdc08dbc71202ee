// SPDX-License-Identifier: MIT
// The light or dark choice that Windows keeps in the registry.
#include "theme.h"

#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

// Writes 0 and then 1 to the user's AppsUseLightTheme value and checks that
// theme::system_prefers_dark() answers true for 0 and false for 1.
class TestThemeWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theme_follows_the_registry_data();
    void theme_follows_the_registry();
};

void TestThemeWindows::theme_follows_the_registry_data()
{
    QTest::addColumn<int>("apps_use_light_theme");
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << 0 << true;
    QTest::newRow("light") << 1 << false;
}

void TestThemeWindows::theme_follows_the_registry()
{
    QFETCH(int, apps_use_light_theme);
    QFETCH(bool, dark);
    QSettings personalize(
        u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"_s,
        QSettings::NativeFormat);
    // The user's own setting is put back, whatever the outcome.
    const QVariant was = personalize.value(u"AppsUseLightTheme"_s);
    // A value that was absent before is removed again, since writing the invalid variant back
    // would not restore that state.
    const auto restore = qScopeGuard([&] {
        if (was.isValid())
            personalize.setValue(u"AppsUseLightTheme"_s, was);
        else
            personalize.remove(u"AppsUseLightTheme"_s);
    });
    personalize.setValue(u"AppsUseLightTheme"_s, apps_use_light_theme);
    // Pushes the new value out of this QSettings object before the theme code reads the registry.
    personalize.sync();
    QCOMPARE(theme::system_prefers_dark(), dark);
}

QTEST_MAIN(TestThemeWindows)
#include "tst_theme_windows.moc"
