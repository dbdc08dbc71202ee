// SPDX-License-Identifier: MIT
#include "portal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace os {
namespace {

const auto service = u"org.freedesktop.portal.Desktop"_s;
const auto path = u"/org/freedesktop/portal/desktop"_s;
const auto interface = u"org.freedesktop.portal.Settings"_s;
const auto appearance = u"org.freedesktop.appearance"_s;
const auto color_scheme = u"color-scheme"_s;

// Read() wraps the value in one more variant than SettingChanged does; any depth is unwrapped.
Portal::Scheme scheme_of(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    switch (value.toUInt()) {
    case 1:
        return Portal::Scheme::dark;
    case 2:
        return Portal::Scheme::light;
    default:
        return Portal::Scheme::no_preference;
    }
}

// Without a bus to find, libdbus would try to start one through X: then there is no portal either.
bool session_bus_known()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
           || (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
               && QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + u"/bus"_s));
}

} // namespace

Portal::Portal(std::function<void(Scheme)> told, QObject *parent) : QObject(parent), told(std::move(told))
{
    if (!session_bus_known())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Qt 6.4 matches a slot's D-Bus types by name, and a type has a name only once registered
    // (QtDBus's own types are not): unregistered, the signal would never be connected.
    qRegisterMetaType<QDBusVariant>();
    // QDBusConnection takes a receiver only by its slot's signature.
    bus.connect(service, path, interface, u"SettingChanged"_s, this,
                SLOT(setting_changed(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(service, path, interface, u"Read"_s);
    read << appearance << color_scheme;
    auto *answer = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isValid())
            this->told(scheme_of(reply.value().variant()));
        call->deleteLater();
    });
}

void Portal::setting_changed(const QString &name_space, const QString &key, const QDBusVariant &value)
{
    if (name_space == appearance && key == color_scheme)
        told(scheme_of(value.variant()));
}

} // namespace os
