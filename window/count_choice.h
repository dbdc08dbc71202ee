// SPDX-License-Identifier: MIT
#pragma once

#include <QFrame>

class QButtonGroup;

// The count of a run: three radios in a row, one chosen. Tab reaches them through the chosen one
// alone, so that Tab and Shift+Tab cross them in one press, and every arrow key moves the choice.
class CountChoice : public QFrame
{
    Q_OBJECT

public:
    // One radio a count, text from choice_text with %1 the count, font as given.
    CountChoice(std::initializer_list<int> counts, int initial, const QString &choice_text, const QFont &font,
                int spacing, QWidget *parent = nullptr);

    int count() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow_chosen();

    QButtonGroup *const choices;
};
