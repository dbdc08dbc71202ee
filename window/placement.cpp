// SPDX-License-Identifier: MIT
#include "placement.h"

#include "system.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace placement {
namespace {

// Wayland lets the compositor maximize any window, and a maximized window must take the size it
// is given: with a fixed size Qt 6.4 commits the old one, and Weston ends the program for it. So
// there the window has only a minimum size; a maximize is handed back to the compositor at once,
// and a size the window was dragged to is put back.
class SizeHeldOnWayland : public QObject
{
    Q_OBJECT

public:
    SizeHeldOnWayland(QWidget *window, QSize size) : QObject(window), size(size)
    {
        window->setMinimumSize(size);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Resize) {
            // Once Qt has finished with the state or size the compositor gave.
            QMetaObject::invokeMethod(
                this,
                [this, window] {
                    // The widget's state is the one the compositor applied. Only the compositor
                    // may end it: a size of our own before it does would break the protocol.
                    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
                        window->windowHandle()->setWindowStates(Qt::WindowNoState);
                    else if (window->size() != size)
                        window->resize(size);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    const QSize size;
};

} // namespace

NormalPlace::NormalPlace(QWidget *window, QSize size) : QObject(window), window(window), size(size)
{
    // A place the program gave the window before it is shown is one it stood at.
    if (window->testAttribute(Qt::WA_Moved))
        last = window->pos();
    window->installEventFilter(this);
}

std::optional<QPoint> NormalPlace::place() const
{
    if (!shown)
        return std::nullopt;
    return last.value_or(window->pos());
}

// The size as well as the state: a window manager may move and size the window into full screen
// before it says that it is. It may also take the frame off first (openbox does), and Qt reads
// the frame and the place when it handles a move, which may be after that: a window that has had
// a frame is not at its own place while it has none.
bool NormalPlace::eventFilter(QObject *watched, QEvent *event)
{
    // On screen: the native window, made as the widget is shown, says when it is first exposed.
    if (event->type() == QEvent::Show && watched == window && window->windowHandle())
        window->windowHandle()->installEventFilter(this);
    if (event->type() == QEvent::Expose && watched != window && window->windowHandle()->isExposed()) {
        shown = true;
        window->windowHandle()->removeEventFilter(this);
    }
    if (watched != window)
        return false;
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        && window->size() == size) {
        const bool framed = window->pos() != window->geometry().topLeft();
        had_frame = had_frame || framed;
        if (framed || !had_frame)
            last = window->pos();
    }
    return false;
}

bool program_places_windows()
{
    return !os::is_wayland(QGuiApplication::platformName());
}

void fix_size(QWidget *window, QSize size)
{
    // No maximize button or function for the window manager to offer; the rest of the frame as
    // ever. Without CustomizeWindowHint Qt would add the button back.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowCloseButtonHint);
    if (program_places_windows())
        window->setFixedSize(size);
    else
        new SizeHeldOnWayland(window, size);
}

} // namespace placement

#include "placement.moc"
