#pragma once
// Helpers for the GUI tests: waiting for something while messages are handled, a window made
// active for its keyboard shortcuts, and a bitmap of what a control shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/gui/bitmap.h"
#include "platform/gui/win_control.h"

namespace tv::test {

// Handles messages until `done` holds or `ms` milliseconds have passed; returns whether it held.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Makes the window of `widget` the active one, which its keyboard shortcuts need, and answers why a
// test of them cannot run here: empty when the window became active, as it always does offscreen.
// On an X screen without a window manager (as Xvfb runs) a window may never become active, and a
// shortcut then never fires: the caller skips with the reason.
inline std::string NoActiveWindow(QWidget* widget, int ms = 5000) {
    QWidget* window = widget->window();
    window->activateWindow();
    if (WaitUntil([&] { return QApplication::activeWindow() == window; }, ms)) return {};
    const std::string platform = QGuiApplication::platformName().toStdString();
    if (platform == "offscreen") return {};
    return "no window became active on the " + platform +
           " platform (no window manager?): keyboard shortcuts cannot reach it";
}

// What the control shows, drawn into a bitmap of its size.
inline std::unique_ptr<TBitmap> Render(TWinControl& control) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(control.Width(), control.Height());
    control.PaintTo(bmp->Canvas(), 0, 0);
    return bmp;
}

struct TPixel {
    int x, y;
    TColor colour;
};

// Each pixel of the canvas has the colour given.
inline void ExpectPixels(TCanvas* canvas, std::initializer_list<TPixel> pixels) {
    for (const TPixel& p : pixels) EXPECT_EQ(canvas->Pixels(p.x, p.y), p.colour) << p.x << "," << p.y;
}

}  // namespace tv::test
