// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Whole-file helpers for fixtures and checks.
inline bool put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Old content is dropped; a write that takes fewer bytes than given counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A failed open gives a marker text, so it differs from an empty file.
inline QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
