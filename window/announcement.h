// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QAccessibleInterface;

// Says something to a screen reader once, unasked, as an application's notification: Qt 6.4 has
// no announcement of its own, and screen readers such as Orca leave text added to a control they
// are not on unsaid. It takes no room on the screen.
class Announcement : public QWidget
{
    Q_OBJECT

public:
    explicit Announcement(QWidget *parent);

    void say(const QString &text);

    // Its accessible role, a notification (for QAccessible::installFactory).
    static QAccessibleInterface *accessible_interface(QObject *object);
};
