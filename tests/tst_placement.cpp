// SPDX-License-Identifier: MIT
// Where the window may stand and how large it may be: the place kept across a window manager's
// maximize or full screen, and the size held.
#include "placement.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

class TestPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void place_given_before_the_window_is_shown();
    void place_kept_across_a_state_data();
    void place_kept_across_a_state();
    void place_kept_while_the_frame_is_off();
    void size_fixed_without_maximize();
};

namespace {
const QSize size(580, 540);

// Shows window and moves it to at, where place follows it.
bool shown_at(QWidget &window, const placement::NormalPlace &place, QPoint at)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.move(at);
    return QTest::qWaitFor([&] { return place.place() == at; });
}
} // namespace

// Placed by the program before it is shown (a saved position): no place to keep until the window
// is on screen (a close before would keep the screen's corner), and then the place it was given.
void TestPlacement::place_given_before_the_window_is_shown()
{
    QWidget window;
    window.resize(size);
    window.move(210, 130);
    const placement::NormalPlace place(&window, size);
    QCOMPARE(place.place(), std::nullopt);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(place.place(), QPoint(210, 130));
}

void TestPlacement::place_kept_across_a_state_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("maximized") << Qt::WindowMaximized;
    QTest::newRow("full screen") << Qt::WindowFullScreen;
}

// A window manager's maximize or full screen moves the window into the screen's corner: the
// place is the one it had at its own size, before.
void TestPlacement::place_kept_across_a_state()
{
    QFETCH(Qt::WindowState, state);
    QWidget window;
    window.resize(size);
    const placement::NormalPlace place(&window, size);
    QVERIFY(shown_at(window, place, QPoint(150, 90)));

    window.setWindowState(state);
    QTRY_VERIFY(window.size() != size);
    QVERIFY(window.pos() != QPoint(150, 90));
    QCOMPARE(place.place(), QPoint(150, 90));

    window.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(window.size(), size);
    window.move(160, 100);
    QTRY_COMPARE(place.place(), QPoint(160, 100));
}

// Openbox takes the frame off for full screen before it says so, and Qt may handle an earlier
// move only then, reading the full screen's place: a window seen without the frame it had is not
// at its own place.
void TestPlacement::place_kept_while_the_frame_is_off()
{
    QWidget window;
    window.resize(size);
    const placement::NormalPlace place(&window, size);
    QVERIFY(shown_at(window, place, QPoint(150, 90)));
    QVERIFY2(window.pos() != window.geometry().topLeft(), "the platform gives windows no frame");

    // The frame is gone only for Qt's window, as when it reads the window manager's.
    window.windowHandle()->setFlags(window.windowHandle()->flags() | Qt::FramelessWindowHint);
    window.windowHandle()->setPosition(0, 0);
    QTRY_COMPARE(window.geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(window.pos(), QPoint(0, 0));
    QCOMPARE(place.place(), QPoint(150, 90));
}

// Where the program places its window, its size is fixed and no maximize is offered.
void TestPlacement::size_fixed_without_maximize()
{
    QWidget window;
    placement::fix_size(&window, size);
    QCOMPARE(window.minimumSize(), size);
    QCOMPARE(window.maximumSize(), size);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
