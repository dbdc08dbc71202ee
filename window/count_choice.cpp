// SPDX-License-Identifier: MIT
#include "count_choice.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>

using namespace Qt::StringLiterals;

// Each radio's id in the group is its count, so the chosen count is read back from the group and
// stored nowhere else. An initial that is not among counts leaves no radio chosen.
CountChoice::CountChoice(std::initializer_list<int> counts, int initial, const QString &choice_text,
                         const QFont &font, int spacing, QWidget *parent)
    : QFrame(parent), choices(new QButtonGroup(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->setSpacing(spacing);
    for (int count : counts) {
        auto *choice = new QRadioButton(choice_text.arg(count));
        choice->setFont(font);
        choice->setChecked(count == initial);
        choice->setObjectName(u"count_%1"_s.arg(count));
        choices->addButton(choice, count);
        choice->installEventFilter(this);
        row->addWidget(choice);
    }
    // Needed once by hand: the signal is connected only below, after the initial choice was made.
    follow_chosen();
    connect(choices, &QButtonGroup::buttonToggled, this, &CountChoice::follow_chosen);
}

int CountChoice::count() const
{
    // -1 while no radio is chosen.
    return choices->checkedId();
}

// Runs for the radio switched off as well as the one switched on, and sets every policy afresh, so
// the order of the two does not matter.
void CountChoice::follow_chosen()
{
    for (QAbstractButton *choice : choices->buttons())
        choice->setFocusPolicy(choice->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

// Up and Down choose as Left and Right do: Qt moves between radios by where they stand, and
// these stand in one row.
bool CountChoice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad's arrows count too; with Shift, Ctrl or Alt the key goes on unchanged.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            && !(key->modifiers() & ~Qt::KeypadModifier)) {
            QKeyEvent across(QEvent::KeyPress, key->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                             key->modifiers());
            // The sent key passes through this filter again, but as Left or Right it goes straight
            // on to the radio.
            QCoreApplication::sendEvent(watched, &across);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
