// SPDX-License-Identifier: MIT
// The desktop's colour scheme through the XDG desktop portal, against a stand-in portal on a
// private session bus (ctest runs this under dbus-run-session).
#include "portal.h"
#include "theme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QColor shown(QWidget &window)
{
    return window.grab().toImage().pixelColor(2, 2);
}

} // namespace

class TestThemePortal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void follows_the_portal();
    void without_a_portal_the_desktop_files_decide();

private:
    bool prefer_dark_in_gtk_settings(bool prefer);
    std::unique_ptr<QTemporaryDir> config;
};

void TestThemePortal::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"), "run under dbus-run-session");
    qunsetenv("GTK_THEME");
}

// Each test follows the system afresh: what an earlier one set up to follow it goes.
void TestThemePortal::cleanup()
{
    qDeleteAll(qApp->findChildren<os::Portal *>());
}

// A configuration folder of its own each time: QSettings keeps what it read of a file.
bool TestThemePortal::prefer_dark_in_gtk_settings(bool prefer)
{
    config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
    QDir(config->path()).mkdir(u"gtk-3.0"_s);
    QFile file(config->filePath(u"gtk-3.0/settings.ini"_s));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(prefer ? "[Settings]\ngtk-application-prefer-dark-theme=Yes\n" : "[Settings]\n") > 0;
}

void TestThemePortal::without_a_portal_the_desktop_files_decide()
{
    QVERIFY(prefer_dark_in_gtk_settings(true));
    theme::follow_system(*qApp);
    QWidget window;
    window.resize(40, 40);
    window.show();
    QCOMPARE(shown(window), theme::dark().window);
    // The question to a portal that isn't there comes to nothing. The bus answers in order: once
    // a later question is answered, the error for that one is in, and is handled with the
    // events it posted.
    QVERIFY(
        !QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.freedesktop.portal.Desktop"_s));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(shown(window), theme::dark().window);
}

void TestThemePortal::follows_the_portal()
{
    QVERIFY(prefer_dark_in_gtk_settings(false));
    QProcess portal;
    portal.start(QStringLiteral(PORTAL_STUB), { u"1"_s, u"400"_s });
    QVERIFY(portal.waitForReadyRead(10000));
    QCOMPARE(portal.readLine(), QByteArray("ready\n"));

    theme::follow_system(*qApp);
    QWidget window;
    window.resize(40, 40);
    window.show();
    // Nothing waits for the portal: the window shows light, then turns dark when it answers.
    QCOMPARE(shown(window), theme::light().window);
    QTRY_COMPARE(shown(window), theme::dark().window);

    portal.write("2\n");
    QTRY_COMPARE(shown(window), theme::light().window);
    portal.write("1\n");
    QTRY_COMPARE(shown(window), theme::dark().window);
    // No preference: the desktop's files decide again.
    portal.write("0\n");
    QTRY_COMPARE(shown(window), theme::light().window);

    portal.closeWriteChannel();
    QVERIFY(portal.waitForFinished(5000));
}

QTEST_MAIN(TestThemePortal)
#include "tst_theme_portal.moc"
