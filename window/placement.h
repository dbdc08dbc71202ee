// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>

#include <optional>

class QWidget;

// How a window may be placed and sized on the platform Qt runs on.
namespace placement {

// Whether the program may tell and set its window's place: not on Wayland, where a saved
// position would be meaningless and saving would overwrite a good one.
bool program_places_windows();

// Where a window stood the last time it was at its own size and neither maximized nor full
// screen: a window manager's full screen or maximize puts it in the screen's corner, and closing
// from there should not lose the place it had.
class NormalPlace : public QObject
{
    Q_OBJECT

public:
    NormalPlace(QWidget *window, QSize size);
    // That place; where the window is now if it never stood so. None before the window has been
    // on screen: until the window manager has placed it, Qt gives the screen's corner.
    std::optional<QPoint> place() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *const window;
    const QSize size;
    std::optional<QPoint> last;
    bool had_frame = false;
    bool shown = false;
};

// Keeps window at size, with no maximize offered: fixed where the platform allows it, held
// there on Wayland.
void fix_size(QWidget *window, QSize size);

} // namespace placement
