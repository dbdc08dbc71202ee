// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

// The window's controls, found by their object names.
struct Controls
{
    // Held by reference, so the window must outlive this struct.
    const QWidget &window;

    // Searches the window's descendants anew on each call, matching both type T and object name; a
    // control of another type under that name counts as missing, which gives a warning and null.
    template <typename T>
    T *named(const char *name) const
    {
        T *widget = window.findChild<T *>(QLatin1StringView(name));
        if (!widget)
            qWarning("no control named %s", name);
        return widget;
    }
    QLineEdit *entry() const { return named<QLineEdit>("path_var"); }
    QPushButton *browse() const { return named<QPushButton>("btn_browse"); }
    QRadioButton *count(int c) const
    {
        // A number other than 10 or 20 gives the last button, so count(0) is count_30.
        return named<QRadioButton>(c == 10 ? "count_10" : c == 20 ? "count_20" : "count_30");
    }
    QPushButton *generate() const { return named<QPushButton>("btn_generate"); }
    QPlainTextEdit *log() const { return named<QPlainTextEdit>("log_textbox"); }
    QPushButton *close() const { return named<QPushButton>("btn_close"); }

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
