// SPDX-License-Identifier: MIT
// What a GTK desktop says, read where Qt 6.4 can't tell light from dark.
#include "theme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the light-or-dark answer of theme::system_prefers_dark() against desktop settings made up
// for each row. A row gives a GTK_THEME value, the text of a settings.ini and the expected answer;
// the test puts both in place, points XDG_CONFIG_HOME at a fresh folder and only then asks. Both
// environment variables are process-wide, so they are unset again before the next row.
class TestThemeGtk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theme_follows_the_desktop_data();
    void theme_follows_the_desktop();
};

void TestThemeGtk::theme_follows_the_desktop_data()
{
    QTest::addColumn<QByteArray>("gtk_theme");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("dark");
    QTest::newRow("GTK_THEME dark") << QByteArray("Adwaita:dark") << QByteArray() << true;
    // The two sources disagree here: the file asks for dark, yet the plain name in GTK_THEME makes
    // the answer false.
    QTest::newRow("GTK_THEME light wins over the file")
        << QByteArray("Adwaita") << QByteArray("[Settings]\ngtk-application-prefer-dark-theme=1\n") << false;
    QTest::newRow("prefers dark") << QByteArray()
                                  << QByteArray("[Settings]\ngtk-application-prefer-dark-theme=1\n") << true;
    QTest::newRow("prefers dark, yes")
        << QByteArray() << QByteArray("[Settings]\ngtk-application-prefer-dark-theme=Yes\n") << true;
    QTest::newRow("prefers dark, TRUE")
        << QByteArray() << QByteArray("[Settings]\ngtk-application-prefer-dark-theme=TRUE\n") << true;
    QTest::newRow("does not prefer dark")
        << QByteArray() << QByteArray("[Settings]\ngtk-application-prefer-dark-theme=0\n") << false;
    QTest::newRow("dark theme name") << QByteArray() << QByteArray("[Settings]\ngtk-theme-name=Yaru-dark\n")
                                     << true;
    QTest::newRow("nothing said") << QByteArray() << QByteArray() << false;
}

void TestThemeGtk::theme_follows_the_desktop()
{
    QFETCH(QByteArray, gtk_theme);
    QFETCH(QByteArray, settings);
    QFETCH(bool, dark);
    QTemporaryDir config;
    QVERIFY(QDir(config.path()).mkdir(u"gtk-3.0"_s));
    QFile file(config.filePath(u"gtk-3.0/settings.ini"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(settings);
    // Closing flushes the text to disk, so the reader finds the whole file.
    file.close();
    const auto restore = qScopeGuard([] {
        qunsetenv("GTK_THEME");
        qunsetenv("XDG_CONFIG_HOME");
    });
    // An empty column means the variable is not set at all, which leaves the file to decide.
    if (gtk_theme.isEmpty())
        qunsetenv("GTK_THEME");
    else
        qputenv("GTK_THEME", gtk_theme);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCOMPARE(theme::system_prefers_dark(), dark);
}

QTEST_MAIN(TestThemeGtk)
#include "tst_theme_gtk.moc"
