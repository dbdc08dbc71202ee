// SPDX-License-Identifier: MIT
#include "announcement.h"

#include <QAccessibleWidget>

Announcement::Announcement(QWidget *parent) : QWidget(parent)
{
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    // Nothing to say until there is something.
    hide();
}

// A notification is read out when it comes into view: shown afresh for each text.
void Announcement::say(const QString &text)
{
    hide();
    setAccessibleName(text);
    show();
}

QAccessibleInterface *Announcement::accessible_interface(QObject *object)
{
    if (auto *announcement = qobject_cast<Announcement *>(object))
        return new QAccessibleWidget(announcement, QAccessible::Notification);
    return nullptr;
}
