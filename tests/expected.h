// SPDX-License-Identifier: MIT
#pragma once
// The texts the tests expect, from tests/expected_texts (built into each test as a resource).

#include <QFile>
#include <QHash>
#include <QString>

// The text written for key, with %1 left for QString::arg. A key that isn't there ends the test.
inline QString expected(const char *key)
{
    static const QHash<QString, QString> texts = [] {
        // Whenever the first text is asked for, even before main.
        Q_INIT_RESOURCE(expected_texts);
        QHash<QString, QString> read;
        QFile file(QStringLiteral(":/tests/expected_texts"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the expected texts are not built into this test");
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (!line.startsWith('#') && equals > 0)
                read.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        }
        return read;
    }();
    const auto text = texts.constFind(QString::fromUtf8(key));
    if (text == texts.constEnd())
        qFatal("no expected text %s", key);
    return *text;
}

// What the text for key says before its %1.
inline QString expected_prefix(const char *key)
{
    const QString text = expected(key);
    return text.left(text.indexOf(QStringLiteral("%1")));
}
