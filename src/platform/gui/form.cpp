/*
 * Implements forms on a QWidget. A form with no parent is its own window, whose flags, placement,
 * size limits and state are kept in step with the window system. A parented form acts as an
 * ordinary control. Showing runs through UpdateWidgetVisibility, which places a window on its
 * first show and raises OnShow and OnHide once per change. ShowModal runs its own message loop
 * until ModalResult is set. Closing goes through CloseQuery, OnClose and an action that hides the
 * form, minimises it, frees it later or ends the application. The form also tracks the active
 * control and the menu bar, and handles the keys for its Default and Cancel buttons.
 */
#include "platform/gui/form.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QMargins>
#include <QMenuBar>
#include <QStyle>
#include <QWidget>

#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/gui_exceptions.h"
#include "platform/gui/key_codes.h"
#include "platform/gui/menu.h"
#include "platform/gui/published_properties.h"
#include "platform/gui/qt_support.h"
#include "platform/gui/screen.h"
#include "platform/gui/widget_bridge.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/dialog_service.h"
#include "platform/rtl/object_handles.h"

namespace tv {

namespace {

constexpr std::string_view kInvalidActiveControl = "Invalid ActiveControl: the control is not on the form";
constexpr int kDefaultFormWidth = 320;
constexpr int kDefaultFormHeight = 240;

// The frame the window manager puts around a window, as it framed a window already shown (the
// frame is known once a window is); before that, a title bar of the style's height above.
QMargins WindowFrameMargins() {
    // The first visible framed window whose frame is known serves as the sample, and all four of
    // its margins are taken.
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        if (frame != inner)
            return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                            frame.right() - inner.right(), frame.bottom() - inner.bottom());
    }
    // With no such window yet, only a title bar is assumed, with no side or bottom frame.
    return QMargins(0, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
}

// The window's smallest and largest size, as the window system is told them.
void ApplySizeLimits(const TForm& form) {
    QWidget* w = form.Widget();
    // Embedded forms and forms without a widget get no window limits.
    if (!w || form.Parent()) return;
    const TFormBorderStyle style = form.BorderStyle();
    // Border styles that do not allow sizing fix the window at its current size.
    if (style == bsSingle || style == bsDialog || style == bsToolWindow) {
        w->setFixedSize(form.Width(), form.Height());
        return;
    }
    const TSizeConstraints& c = *form.Constraints();
    w->setMinimumSize(c.MinWidth(), c.MinHeight());
    // A zero maximum means no limit.
    w->setMaximumSize(c.MaxWidth() > 0 ? c.MaxWidth() : QWIDGETSIZE_MAX,
                      c.MaxHeight() > 0 ? c.MaxHeight() : QWIDGETSIZE_MAX);
}

}  // namespace

const TClassInfo& TForm::StaticClassInfo() {
    // The published properties, as scripts see them.
    static constexpr std::string_view kPublished[] = {
        "ActiveControl", "Anchors",      "Constraints",   "BorderIcons", "BorderStyle",  "Caption",
        "AutoScroll",    "Color",        "Font",          "FormStyle",   "KeyPreview",   "Position",
        "OnActivate",    "OnClick",      "OnDblClick",    "OnClose",     "OnCloseQuery", "OnCreate",
        "OnDestroy",     "OnDeactivate", "OnHide",        "OnKeyDown",   "OnKeyPress",   "OnKeyUp",
        "OnResize",      "OnShow",       "PixelsPerInch", "PrintScale",  "Scaled",       "WindowState",
        "CTL3D",         "OnDragDrop",   "OnDragOver",    "OnMouseDown", "OnMouseMove",  "OnMouseUp",
        "OnPaint"};
    static const TClassInfo info = [] {
        TClassBuilder<TForm> b("TForm");
        // Registers the (owner, int32_t) constructor in the class information, next to the
        // published names.
        b.Constructor<TComponent*, int32_t>();
        return PublishNames(b, kPublished).Build();
    }();
    return info;
}

TForm::TForm(TComponent* AOwner) : TScrollingWinControl(AOwner, NewWidget<QWidget>()) {
    // A new form stays hidden until shown, and uses its own font and the button-face colour.
    SetVisible(false);
    SetParentFont(false);
    SetParentColor(false);
    SetColor(clBtnFace);
    // Screen lists the form until the destructor removes it.
    Screen().AddForm(this);
    // The window system hears of new limits at once, not with the next change of size: an
    // operator could otherwise shrink the window below them once.
    Constraints()->OnChange = [this](TObject*) {
        SetBounds(Left(), Top(), Width(), Height());
        ApplySizeLimits(*this);
    };
    ApplyWindowFlags();
    SetBounds(0, 0, kDefaultFormWidth, kDefaultFormHeight);
}

// The extra argument is ignored; this is the constructor the class information registers.
TForm::TForm(TComponent* AOwner, int32_t) : TForm(AOwner) {}

TForm::~TForm() {
    // OnDestroy runs first, while the form is still whole. Its exceptions go to
    // HandleGuiException, so they do not leave the destructor.
    try {
        if (OnDestroy) OnDestroy(this);
    } catch (...) {
        HandleGuiException(this);
    }
    // Then the form leaves the Screen list and tells the application it is gone.
    BeginDestroy();
    Screen().RemoveForm(this);
    if (TApplication* app = ApplicationIfAny()) app->ControlDestroyed(this);
}

void TForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

// ---- showing and closing ----

int TForm::ShowModal() {
    // A form that is already shown, disabled, modal, embedded or an MDI child cannot be shown
    // modally.
    if (Visible() || !Enabled() || fModal || Parent() || fFormStyle == fsMDIChild)
        throw EInvalidOperation(std::string(kCannotShowModal));
    if (ScreenlessRun()) {
        // Nobody can answer a window in an unattended run: answer Cancel, as a cancelled dialog
        // would, and report the form instead of waiting for ever.
        HeadlessDialogService().Report(Caption(), kModalFormNotShown);
        return mrCancel;
    }
    // Handlers run inside this loop may free the form, so every step after one checks the watch.
    auto alive = Watch();
    TApplication& app = Application();
    fModal = true;
    // A result left from an earlier run is cleared; otherwise the loop would end at once.
    ModalResult = mrNone;
    // Undoes the modal set-up; if the form has been freed, there is nothing left to touch.
    auto leave = [&] {
        if (alive.expired()) return;
        Hide();
        if (Widget()) Widget()->setWindowModality(Qt::NonModal);
        fModal = false;
    };
    try {
        if (Widget()) Widget()->setWindowModality(Qt::ApplicationModal);
        Show();
        // Each pass handles one message. When a handler sets ModalResult, CloseModal runs, and it
        // may set the result back to mrNone if closing is refused, which keeps the loop going. A
        // terminating application ends the loop as mrCancel without asking the form.
        while (ModalResult == mrNone) {
            app.HandleMessage();
            if (alive.expired()) return mrCancel;  // freed by a handler while showing
            if (app.Terminated())
                ModalResult = mrCancel;
            else if (ModalResult != mrNone)
                CloseModal();
            if (alive.expired()) return mrCancel;
        }
    } catch (...) {
        // On an exception the form is still hidden and made non-modal before the exception passes
        // on.
        leave();
        throw;
    }
    // The result is read before leave, so a change made in OnHide cannot alter what is returned.
    const int result = ModalResult;
    leave();
    return result;
}

void TForm::CloseModal() {
    // OnCloseQuery and OnClose may free the form.
    auto alive = Watch();
    TCloseAction action = caNone;
    // A refused query keeps caNone. An allowed one starts from caHide, which OnClose may change.
    if (CloseQuery()) {
        if (alive.expired()) return;
        action = caHide;
        DoClose(action);
    }
    if (alive.expired()) return;
    // caNone resumes the modal loop and caFree frees the form later. With caHide or caMinimize the
    // result stays set, so ShowModal ends and hides the form.
    if (action == caNone)
        ModalResult = mrNone;
    else if (action == caFree)
        Release();
}

void TForm::Close() {
    // A modal form only sets the result; the ShowModal loop then runs CloseModal, where the
    // queries happen.
    if (fModal) {
        ModalResult = mrCancel;
        return;
    }
    // OnCloseQuery and OnClose may free the form.
    auto alive = Watch();
    if (!CloseQuery() || alive.expired()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (alive.expired() || action == caNone) return;
    TApplication* app = ApplicationIfAny();
    // Closing the main form ends the application for any action but caNone.
    if (app && app->MainForm() == this)
        app->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

bool TForm::CloseQuery() {
    bool canClose = true;
    // A handler refuses the close by setting canClose to false.
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Release() {
    // When the queued call runs, the form is looked up again through its handle. A form freed in
    // the meantime, or released twice, gives null and is left alone.
    const int32_t handle = TObjectHandles::HandleOf(this);
    // Because the call is queued on the application object, the delete happens only after the
    // current event and the handlers on the stack have returned.
    QMetaObject::invokeMethod(
        qApp,
        [handle] {
            if (TObject* form = TObjectHandles::TryObjectOf(handle)) delete form;
        },
        Qt::QueuedConnection);
}

void TForm::DoClose(TCloseAction& Action) {
    if (OnClose) OnClose(this, Action);
}

void TForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TForm::Activate() {
    fActive = true;
    if (OnActivate) OnActivate(this);
}

void TForm::Deactivate() {
    fActive = false;
    if (OnDeactivate) OnDeactivate(this);
}

void TForm::Paint() {
    if (OnPaint) OnPaint(this);
}

bool TForm::Showing() const {
    // An embedded form follows the base rule. A window must be both marked visible and actually
    // shown on screen.
    if (Parent()) return TScrollingWinControl::Showing();
    return Visible() && Widget() && Widget()->isVisible();
}

// ---- window ----

void TForm::UpdateWidgetVisibility() {
    QWidget* w = Widget();
    if (!w) return;
    if (Parent()) {
        TScrollingWinControl::UpdateWidgetVisibility();
    } else if (Visible()) {
        // Only a hidden window is set up: flags, place and size are applied before the first show,
        // and the window state decides how it shows.
        if (!w->isVisible()) {
            ApplyWindowFlags();
            PlaceOnScreen();
            UpdateWidgetGeometry();
            if (fWindowState == wsMinimized)
                w->showMinimized();
            else if (fWindowState == wsMaximized)
                w->showMaximized();
            else
                w->show();
            w->raise();
            w->activateWindow();
        }
    } else {
        w->hide();
    }
    // fShown remembers the last reported state, so OnShow and OnHide fire once per change,
    // whichever branch ran.
    if (Visible() != fShown) {
        fShown = Visible();
        if (fShown) {
            // The active control gets focus before OnShow runs.
            if (fActiveControl && fActiveControl->CanFocus() && fActiveControl->Widget())
                fActiveControl->Widget()->setFocus(Qt::OtherFocusReason);
            DoShow();
        } else {
            DoHide();
        }
    }
}

void TForm::UpdateWidgetGeometry() {
    QWidget* w = Widget();
    if (!w) return;
    // An embedded form drops any limits left from its time as a window, so its parent can size it.
    if (!IsWindow()) {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        TScrollingWinControl::UpdateWidgetGeometry();
        return;
    }
    ApplySizeLimits(*this);
    w->setGeometry(Left(), Top(), Width(), Height());
}

void TForm::ApplyWindowFlags() {
    QWidget* w = Widget();
    if (!w || !IsWindow()) return;
    // CustomizeWindowHint makes the window show only the title and button hints added here.
    Qt::WindowFlags f = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    switch (fBorderStyle) {
        case bsNone:
            // bsNone replaces the whole set: the window is frameless, with no title or buttons.
            f = Qt::Window | Qt::FramelessWindowHint;
            break;
        case bsDialog:
            f |= Qt::Dialog;
            break;
        case bsToolWindow:
        case bsSizeToolWin:
            f |= Qt::Tool;
            break;
        default:
            f |= Qt::Window;
            if (fBorderIcons.Contains(biMinimize)) f |= Qt::WindowMinimizeButtonHint;
            if (fBorderIcons.Contains(biMaximize)) f |= Qt::WindowMaximizeButtonHint;
            break;
    }
    // The close button and system menu come with biSystemMenu, on any style but bsNone.
    if (fBorderStyle != bsNone && fBorderIcons.Contains(biSystemMenu))
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (fBorderIcons.Contains(biHelp)) f |= Qt::WindowContextHelpButtonHint;
    if (fFormStyle == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
    // Unchanged flags return early. setWindowFlags hides a shown window, which is why a shown one
    // is shown again afterwards.
    if (w->windowFlags() == f) return;
    const bool shown = w->isVisible();
    w->setWindowFlags(f);
    if (shown) w->show();
}

void TForm::PlaceOnScreen() {
    TRect area;
    // Any other position keeps the form where its bounds put it.
    switch (fPosition) {
        case poScreenCenter:
            area = Bounds(0, 0, Screen().Width(), Screen().Height());
            break;
        case poDesktopCenter:
            area = Screen().WorkAreaRect();
            break;
        case poMainFormCenter:
        case poOwnerFormCenter: {
            TApplication* app = ApplicationIfAny();
            TForm* other = fPosition == poOwnerFormCenter ? dynamic_cast<TForm*>(Owner())
                           : app                          ? app->MainForm()
                                                          : nullptr;
            // The other window counts only if it is a different, shown form; otherwise the whole
            // screen is used.
            area = other && other != this && other->Showing()
                       ? other->BoundsRect()
                       : Bounds(0, 0, Screen().Width(), Screen().Height());
            break;
        }
        default:
            return;
    }
    int left = area.Left + (area.Width() - Width()) / 2;
    int top = area.Top + (area.Height() - Height()) / 2;
    // Centred on a smaller window, a window may reach past the screen: it is moved onto the work
    // area with its frame where it fits, and its title bar, by which the operator moves it, is
    // always on it.
    const TRect work = Screen().WorkAreaRect();
    const QMargins frame = WindowFrameMargins();
    // Example: a work area 0 to 1920 wide, a frame of 8 on each side, a width of 400 and a centred
    // left of 1700. The min gives 1912 - 400 = 1512, and the max keeps it from going below 8. The
    // max is applied last, so a window too big for the work area keeps its top-left corner, and
    // its title bar, on the work area.
    left = std::max(std::min(left, work.Right - frame.right() - Width()), work.Left + frame.left());
    top = std::max(std::min(top, work.Bottom - frame.bottom() - Height()), work.Top + frame.top());
    SetBounds(left, top, Width(), Height());
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    if (value == fBorderStyle) return;
    fBorderStyle = value;
    ApplyWindowFlags();
    // The border style decides whether the size is fixed, so the limits are applied again.
    UpdateWidgetGeometry();
}

void TForm::SetBorderIcons(TBorderIcons value) {
    if (value == fBorderIcons) return;
    fBorderIcons = value;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle value) {
    if (value == fFormStyle) return;
    fFormStyle = value;
    ApplyWindowFlags();
}

void TForm::SetWindowState(TWindowState value) {
    if (value == fWindowState) return;
    fWindowState = value;
    QWidget* w = Widget();
    // Otherwise only the field changes; UpdateWidgetVisibility uses it when the window is first
    // shown.
    if (!w || !IsWindow() || !w->isVisible()) return;
    if (value == wsMinimized)
        w->showMinimized();
    else if (value == wsMaximized)
        w->showMaximized();
    else
        w->showNormal();
}

void TForm::TextChanged() {
    if (Widget()) Widget()->setWindowTitle(ToQString(Caption()));
}

// ---- focus ----

void TForm::SetActiveControl(TWinControl* Control) {
    if (Control == fActiveControl) return;
    // Only a control inside this form can be active. The free notification clears the pointer if
    // the control is freed.
    if (Control && !ContainsControl(Control)) throw EInvalidOperation(std::string(kInvalidActiveControl));
    if (fActiveControl) fActiveControl->RemoveFreeNotification(this);
    fActiveControl = Control;
    if (!Control) return;
    Control->FreeNotification(this);
    // Focus moves at once only while the form is shown; a hidden form gives focus when it is next
    // shown.
    if (Showing() && !Control->Focused() && Control->CanFocus() && Control->Widget())
        Control->Widget()->setFocus(Qt::OtherFocusReason);
}

void TForm::FocusControl(TWinControl* Control) {
    SetActiveControl(Control);
}

void TForm::DefocusControl(TWinControl* Control, bool Removing) {
    // Acts only when Control is, or contains, the active control.
    if (!Control || !fActiveControl || !Control->ContainsControl(fActiveControl)) return;
    // A control being removed leaves no active control. Otherwise its parent takes over, or
    // nothing does if that parent is the form itself.
    TWinControl* next = Removing ? nullptr : Control->Parent();
    SetActiveControl(next == this ? nullptr : next);
}

bool TForm::SetFocusedControl(TWinControl* Control) {
    // A control from elsewhere is turned down with false, instead of the exception
    // SetActiveControl would raise.
    if (Control && !ContainsControl(Control)) return false;
    SetActiveControl(Control);
    return true;
}

void TForm::SetActiveOleControl(TWinControl* value) {
    // The free notification follows the pointer, so Notification can clear it.
    if (fActiveOleControl) fActiveOleControl->RemoveFreeNotification(this);
    fActiveOleControl = value;
    if (value) value->FreeNotification(this);
}

void TForm::SetMenu(TMainMenu* value) {
    if (value == fMenu) return;
    if (fMenu) fMenu->RemoveFreeNotification(this);
    // The bar widget belongs to the form and is rebuilt for each menu.
    delete fMenuBar;
    fMenuBar = nullptr;
    fMenu = value;
    if (value) {
        value->FreeNotification(this);
        // With no widget yet there is no bar, so MenuHeight is 0.
        if (Widget()) fMenuBar = value->CreateMenuBar(Widget());
    }
    LayoutMenuBar();
}

int TForm::MenuHeight() const {
    return fMenuBar ? fMenuBar->sizeHint().height() : 0;
}

TRect TForm::InnerRect() const {
    TRect r = TScrollingWinControl::InnerRect();
    // The menu bar's height comes off the client area, but the height never goes below zero.
    r.Bottom = std::max(r.Top, r.Bottom - MenuHeight());
    return r;
}

void TForm::LayoutMenuBar() {
    if (fMenuBar) {
        // The bar spans the form's width at the top, at its own preferred height.
        fMenuBar->setGeometry(0, 0, Width(), MenuHeight());
        fMenuBar->show();
    }
    // The controls inside move below the bar (or back up).
    PlaceChildWidgets();
    Realign();
}

void TForm::Resize() {
    // Keeps the bar as wide as the form before the base class realigns the controls.
    if (fMenuBar) fMenuBar->setGeometry(0, 0, Width(), MenuHeight());
    TScrollingWinControl::Resize();
}

void TForm::Notification(TComponent* AComponent, TOperation Operation) {
    TScrollingWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // A freed menu takes its bar with it, and the controls move back up.
    if (AComponent == fMenu) {
        fMenu = nullptr;
        delete fMenuBar;
        fMenuBar = nullptr;
        LayoutMenuBar();
    }
    if (AComponent == fActiveControl) fActiveControl = nullptr;
    if (AComponent == fActiveOleControl) fActiveOleControl = nullptr;
}

TForm* TForm::MDIChildren(int Index) const {
    ListIndexError(Index);
}

// ---- dialog keys ----

bool TForm::DialogKey(uint16_t Key, TWinControl* From) {
    // Return pressed on a focused button clicks that button.
    if (Key == VK_RETURN)
        if (auto* focused = dynamic_cast<TButton*>(From)) {
            focused->Click();
            return true;
        }
    TButton* target = nullptr;
    // Searches depth first, in control order, over visible and enabled controls only, so a hidden
    // container hides its buttons too. The first Default button wins for Return, and the first
    // Cancel button for any other key.
    auto find = [&](auto& self, const TWinControl* w) -> void {
        for (int i = 0; i < w->ControlCount() && !target; ++i) {
            TControl* c = w->Controls(i);
            if (!c->Visible() || !c->Enabled()) continue;
            if (auto* b = dynamic_cast<TButton*>(c); b && (Key == VK_RETURN ? b->Default() : b->Cancel()))
                target = b;
            if (auto* inner = dynamic_cast<TWinControl*>(c)) self(self, inner);
        }
    };
    find(find, this);
    // With no match, the key is left to the caller.
    if (!target) return false;
    target->Click();
    return true;
}

// ---- docking ----

void TForm::ManualFloat(const TRect& ScreenPos) {
    TScrollingWinControl::ManualFloat(ScreenPos);
    // The flags apply only if floating has made the form a window.
    ApplyWindowFlags();
}

// ---- widget events ----

bool TForm::WidgetEvent(QEvent* e, bool viewport) {
    // Viewport events go straight to the base class.
    if (viewport) return TScrollingWinControl::WidgetEvent(e, viewport);
    switch (e->type()) {
        case QEvent::Close:
            // The desktop asks the window to close: the form decides.
            e->ignore();
            // Ignoring the event keeps the window open unless Close hides or frees it.
            Close();
            return true;
        case QEvent::WindowActivate: {
            // The base handling runs first, then OnActivate.
            const bool result = BaseWidgetEvent(e, viewport);
            Activate();
            return result;
        }
        case QEvent::WindowDeactivate: {
            const bool result = BaseWidgetEvent(e, viewport);
            Deactivate();
            return result;
        }
        case QEvent::Move: {
            const bool result = BaseWidgetEvent(e, viewport);
            if (IsWindow() && Widget()) {
                const QRect g = Widget()->geometry();
                // Moves made by the window system are copied into Left and Top. Nothing is set
                // when they already match, so SetBounds does not echo the move back.
                if (g.x() != Left() || g.y() != Top()) SetBounds(g.x(), g.y(), Width(), Height());
            }
            return result;
        }
        case QEvent::WindowStateChange: {
            const bool result = BaseWidgetEvent(e, viewport);
            if (Widget() && IsWindow()) {
                const Qt::WindowStates s = Widget()->windowState();
                // The state is stored directly, not through SetWindowState, which would show the
                // window again.
                fWindowState = s & Qt::WindowMinimized   ? wsMinimized
                               : s & Qt::WindowMaximized ? wsMaximized
                                                         : wsNormal;
            }
            return result;
        }
        default:
            return TScrollingWinControl::WidgetEvent(e, viewport);
    }
}

}  // namespace tv
