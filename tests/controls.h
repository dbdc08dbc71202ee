#pragma once
// The window's controls, found as a person or a screen reader finds them: by their names.

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

template <typename T>
T *named(const QWidget &window, const QString &name)
{
    for (T *widget : window.findChildren<T *>()) {
        const QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        if (face && face->text(QAccessible::Name) == name)
            return widget;
    }
    qWarning("no control named %s", qPrintable(name));
    return nullptr;
}

struct Controls
{
    const QWidget &window;

    QLineEdit *entry() const { return named<QLineEdit>(window, QStringLiteral("生成先フォルダー")); }
    QPushButton *browse() const { return named<QPushButton>(window, QStringLiteral("参照...")); }
    QRadioButton *count(int c) const { return named<QRadioButton>(window, QStringLiteral("%1 個").arg(c)); }
    QPushButton *generate() const
    {
        return named<QPushButton>(window, QStringLiteral("🎲 散らかし生成を実行 (F9)"));
    }
    QPlainTextEdit *log() const { return named<QPlainTextEdit>(window, QStringLiteral("実行ログ")); }
    QPushButton *close() const { return named<QPushButton>(window, QStringLiteral("❌ 閉じる (Ctrl+Q)")); }

    // The count that is chosen, 0 if none is.
    int chosen() const
    {
        for (int c : { 10, 20, 30 }) {
            if (count(c)->isChecked())
                return c;
        }
        return 0;
    }
};
