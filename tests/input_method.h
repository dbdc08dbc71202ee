// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextCharFormat>
#include <QWidget>

#include <optional>

// What an input method sends while a person composes text (the text underlined, the cursor at
// its end), as fcitx5 and ibus send it; or, given a font, the text also in that font.
inline void compose(QWidget &widget, const QString &text, const std::optional<QFont> &font = {})
{
    QTextCharFormat underlined;
    if (font)
        underlined.setFont(*font);
    underlined.setFontUnderline(true);
    const QList<QInputMethodEvent::Attribute> attributes = {
        { QInputMethodEvent::TextFormat, 0, int(text.size()), underlined },
        { QInputMethodEvent::Cursor, int(text.size()), 1, QVariant() },
    };
    QInputMethodEvent event(text, attributes);
    QCoreApplication::sendEvent(&widget, &event);
}

// And what it sends when the person commits the text: the composition gone, the text in.
inline void commit(QWidget &widget, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(&widget, &event);
}

// The same text typed with keys, a key for each character, as a keyboard layout of the
// script would give it.
inline void type_keys(QWidget &widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, &widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
