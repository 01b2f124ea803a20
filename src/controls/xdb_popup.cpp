#include "controls/xdb_popup.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include "controls/xdb_grid.h"
#include "controls/xdb_grid_border.h"
#include "platform/rtl/bracket.h"

namespace tv {

namespace {

// Delivers `press`, taken by a pop-up's grab that has closed since, to the window now under the
// mouse, as the desktop would have done with no pop-up open. It goes through the window, as the
// desktop's own presses do, so that the widget under the mouse takes the focus as a click gives
// it, and the release that follows goes to the same widget.
void HandPressOn(const QMouseEvent& press) {
    const QPoint global = press.globalPosition().toPoint();
    QWidget* under = QApplication::widgetAt(global);
    if (!under) return;
    QWidget* top = under->window();
    QWindow* window = top->windowHandle();
    if (!window) return;
    // The desktop never saw the press, so it did not bring that window forward either.
    if (!top->isActiveWindow()) {
        top->activateWindow();
        top->raise();
    }
    const QPointF local = window->mapFromGlobal(global);
    QMouseEvent handed(QEvent::MouseButtonPress, local, local, press.globalPosition(), press.button(), press.buttons(),
                       press.modifiers(), press.pointingDevice());
    handed.setTimestamp(press.timestamp());
    QCoreApplication::sendEvent(window, &handed);
}

}  // namespace

void PaintOverWidget(QWidget* widget, const std::function<void(TCanvas& canvas, TRect rect)>& draw) {
    QPainter painter(widget);
    TCanvas canvas;
    const TRect rect = Bounds(0, 0, widget->width(), widget->height());
    Bracketed([&] { canvas.BeginPaint(&painter, rect); }, [&] { canvas.EndPaint(); },
              [&] { draw(canvas, rect); });
}

// Hands the moves and releases the parts of a pop-up's window receive to its HandMouse: the
// desktop gives them to the part under the mouse, not to the window.
class TXPopupWindow::TPartsMouse : public QObject {
public:
    explicit TPartsMouse(const TXPopupWindow& popup) : fPopup(popup) {}
    bool eventFilter(QObject*, QEvent* e) override { return fPopup.HandMouse(e); }

private:
    const TXPopupWindow& fPopup;
};

TXPopupWindow::TXPopupWindow() : fPartsMouse(std::make_unique<TPartsMouse>(*this)) {}

TXPopupWindow::~TXPopupWindow() = default;

void TXPopupWindow::DoCloseUp(bool Accept) {
    if (OnCloseUp) OnCloseUp(Accept);
}

void TXPopupWindow::PlaceWindow(QWidget* widget, const TRect& bounds) {
    if (!widget->isWindow() || !(widget->windowFlags() & Qt::Popup)) {
        // Placed in its parent's window by the parent: taken out again, as a pop-up window whose
        // frame is the one-pixel line of a single border.
        const bool shown = widget->isVisible();
        widget->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        if (auto* frame = qobject_cast<QFrame*>(widget)) {
            frame->setFrameShape(QFrame::Box);
            frame->setFrameShadow(QFrame::Plain);
            frame->setLineWidth(1);
        }
        if (shown) widget->show();
    }
    widget->setGeometry(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

void TXPopupWindow::ShowWindow(QWidget* widget, bool visible) {
    if (visible == widget->isVisible()) return;
    if (visible) {
        // Installing again keeps one filter; parts added since are watched as well.
        for (QWidget* part : widget->findChildren<QWidget*>()) part->installEventFilter(fPartsMouse.get());
        widget->show();
        widget->raise();
    } else {
        widget->hide();
    }
}

bool TXPopupWindow::IsCloseRequest(const QEvent* e) {
    return e->type() == QEvent::Close;
}

bool TXPopupWindow::CloseOnPressOutside(QWidget* widget, const QEvent* e) const {
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) return false;
    const QPoint at = static_cast<const QMouseEvent*>(e)->globalPosition().toPoint();
    if (widget->rect().contains(widget->mapFromGlobal(at))) return false;
    const bool onButton = fKeyTarget && fKeyTarget->PopupButtonAt({at.x(), at.y()});
    // The toolkit hands nothing on by itself (on some desktops it would, later, as a posted event
    // that comes after the release): the press is handed on below, at once.
    widget->setAttribute(Qt::WA_NoMouseReplay, true);
    widget->close();
    // Closing may free the editor and its pop-up: nothing of them is used from here on.
    if (!onButton && e->type() == QEvent::MouseButtonPress) HandPressOn(*static_cast<const QMouseEvent*>(e));
    return true;
}

bool TXPopupWindow::HandMouse(QEvent* e) const {
    if (e->type() != QEvent::MouseMove && e->type() != QEvent::MouseButtonRelease) return false;
    // The editor's own events to the list are not spontaneous: those are the list's.
    return fKeyTarget && e->spontaneous() && fKeyTarget->PopupMouse(*static_cast<QMouseEvent*>(e));
}

bool TXPopupWindow::IsPaint(const QEvent* e) {
    return e->type() == QEvent::Paint;
}

void TXPopupWindow::PaintListBorder(QWidget* widget, bool ctl3D) const {
    if (ctl3D || !fGrid) return;
    const TListBorder border = fGrid->GetListBorder();
    if (border != lbGray && border != lbMild) return;
    PaintOverWidget(widget, [border](TCanvas& canvas, TRect rect) { DrawListBorder(&canvas, rect, border); });
}

}  // namespace tv
