// Linked into every program of window tests: before each test, the toolkit is put back into the
// state a fresh program starts in, so that no test passes or fails by what an earlier one left
// behind. The programs run their tests in a random order (tv_gui_test), which shows a test that
// still depends on another.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace tv::test {
namespace {

// What the toolkit and its test library keep between tests.
void ResetWindowState() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // Events still queued for the last test's windows, and the objects it freed later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // An open list or menu takes every key and click until it closes.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        QCoreApplication::processEvents();
    }
    // No window active and no control with the focus: a test gives the focus where it wants it.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    if (QWidget* active = QApplication::activeWindow()) active->clearFocus();
    QApplication::setActiveWindow(nullptr);
    // The mouse: no button held (a test that pressed and never released would make the next test's
    // moves drags), and at a point no test window covers, so that a test's first move to any point
    // is a move (the test library moves the mouse by placing the cursor, which does nothing where it
    // is already); no click close enough in time to an earlier one to make a double click.
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
    // The toolkit keeps its own count of held buttons, set by every press a test sent and cleared
    // only by a release: a press whose window went before its release leaves a button held there,
    // and every later cursor move arrives as a drag (no title turns hot under it). A release sent
    // to a widget of no window clears it.
    if (const Qt::MouseButtons held = QGuiApplication::mouseButtons()) {
        QWidget nowhere;
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (held.testFlag(button)) QTest::mouseRelease(&nowhere, button);
    }
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        QCursor::setPos(screen, screen->geometry().bottomRight());
    QCoreApplication::processEvents();
}

class TWindowStateReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetWindowState(); }
};

// Registered before main runs; GoogleTest owns the listener from here on.
const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TWindowStateReset);
    return true;
}();

}  // namespace
}  // namespace tv::test
