// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <functional>

class QDBusVariant;

namespace os {

// The desktop's colour scheme as the XDG desktop portal tells it (GNOME 42+, KDE Plasma 5.24+):
// asked once without waiting for the answer, then followed as it changes.
class Portal : public QObject
{
    Q_OBJECT

public:
    enum class Scheme { no_preference, dark, light };
    Portal(std::function<void(Scheme)> told, QObject *parent);

private Q_SLOTS:
    void setting_changed(const QString &name_space, const QString &key, const QDBusVariant &value);

private:
    std::function<void(Scheme)> told;
};

} // namespace os
