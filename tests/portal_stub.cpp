// SPDX-License-Identifier: MIT
// A stand-in for the XDG desktop portal's Settings interface on a test's private bus.
// portal_stub SCHEME DELAY_MS: answers Read with SCHEME after DELAY_MS; each line "N" on stdin
// makes N the scheme and signals SettingChanged. Prints "ready" once it owns the portal's name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

class Settings : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    Settings(uint scheme, int delay_ms) : scheme(scheme), delay_ms(delay_ms) {}

    void change(uint to)
    {
        scheme = to;
        Q_EMIT SettingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QDBusVariant(scheme));
    }

public Q_SLOTS:
    // The real portal wraps the value in two variants; so does this one.
    QDBusVariant Read(const QString &name_space, const QString &key, const QDBusMessage &message)
    {
        message.setDelayedReply(true);
        const QDBusMessage reply =
            name_space == u"org.freedesktop.appearance" && key == u"color-scheme"
                ? message.createReply(
                    QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)))))
                : message.createErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"no such setting"_s);
        QTimer::singleShot(delay_ms, this, [reply] { QDBusConnection::sessionBus().send(reply); });
        return {};
    }

Q_SIGNALS:
    void SettingChanged(const QString &name_space, const QString &key, const QDBusVariant &value);

private:
    uint scheme;
    int delay_ms;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    Settings settings(QByteArray(argv[1]).toUInt(), QByteArray(argv[2]).toInt());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(u"/org/freedesktop/portal/desktop"_s, &settings,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        || !bus.registerService(u"org.freedesktop.portal.Desktop"_s))
        return 1;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[32];
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (got <= 0)
            return QCoreApplication::quit();
        line[got] = 0;
        settings.change(QByteArray(line).trimmed().toUInt());
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "portal_stub.moc"
