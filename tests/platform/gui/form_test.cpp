/*
 * Tests TForm, a form on a Qt widget. It covers showing and hiding with their events, modal loops,
 * close queries and close actions, forms freed by their own handlers, docking, focus, auto-scroll
 * and freeing. ShowModal blocks in its own loop, so these tests set ModalResult from a TTimer, a
 * single-shot Qt timer, a queued call or a simulated click, all of which run inside that loop. To
 * check that a form is gone, a test takes its handle from TObjectHandles while the form still
 * exists and later looks the handle up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "platform/gui/application.h"
#include "platform/gui/custom_control.h"
#include "platform/gui/form.h"
#include "platform/gui/gui_exceptions.h"
#include "platform/gui/qt_support.h"
#include "platform/gui/screen.h"
#include "platform/gui/timer.h"
#include "platform/rtl/dialog_service.h"
#include "platform/rtl/object_handles.h"

namespace tv {
namespace {

// A button-like control that sets its form's modal result when clicked.
class TResultButton : public TCustomControl {
public:
    // The button is parented to the form and given bounds, so it has a widget that can be clicked.
    // Its OnClick writes the result that the form's modal loop waits for.
    TResultButton(TForm* form, TModalResult result) : TCustomControl(form) {
        SetParent(form);
        SetBounds(10, 10, 80, 25);
        OnClick = [form, result](TObject*) { form->ModalResult = result; };
    }
};

TEST(Form, IsMadeHiddenAndTellsWhenItShowsAndHides) {
    TForm form;
    std::vector<std::string> log;
    form.OnShow = [&](TObject*) { log.push_back("show"); };
    form.OnHide = [&](TObject*) { log.push_back("hide"); };
    // A new form is hidden until it is shown.
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.Showing());
    form.SetCaption("Händelseförlopp");
    form.Show();
    EXPECT_TRUE(form.Showing());
    // A form with no parent is a top-level window.
    EXPECT_TRUE(form.Widget()->isWindow());
    EXPECT_EQ(form.Widget()->windowTitle().toStdString(), "Händelseförlopp");
    form.Hide();
    EXPECT_FALSE(form.Widget()->isVisible());
    // One OnShow, then one OnHide.
    EXPECT_EQ(log, (std::vector<std::string>{"show", "hide"}));
    // Forms made by other tests may still be counted, so only a lower bound is checked.
    EXPECT_GE(Screen().FormCount(), 1);
}

TEST(Form, ShowModalEndsWhenATimerSetsModalResult) {
    TForm form;
    // The timer belongs to the form. Its first tick, after 20 ms, runs inside the modal loop and
    // ends it.
    TTimer timer(&form);
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) { form.ModalResult = mrOk; };
    EXPECT_EQ(form.ShowModal(), mrOk);
    // After the loop the form is hidden and no longer modal.
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.Modal());
}

TEST(Form, ShowModalEndsOnAClickThatSetsTheResult) {
    TForm form;
    auto* yes = new TResultButton(&form, mrYes);
    // The click is sent 10 ms later, by which time ShowModal's loop is running.
    QTimer::singleShot(10, [&] { QTest::mouseClick(yes->Widget(), Qt::LeftButton); });
    EXPECT_EQ(form.ShowModal(), mrYes);
}

TEST(Form, ShowModalSeesAResultWrittenByAQueuedCall) {
    // A plain write with no message after it: the loop still sees it within its wait slice.
    TForm form;
    // The call is queued, so it runs in the event loop that ShowModal starts.
    QMetaObject::invokeMethod(
        qApp, [&] { form.ModalResult = mrAbort; }, Qt::QueuedConnection);
    EXPECT_EQ(form.ShowModal(), mrAbort);
}

TEST(Form, AnUnattendedRunAnswersAModalFormWithCancelAndReportsIt) {
    // Without a display nobody can close the form: the loop must not start, or the job hangs.
    std::vector<std::string> reported;
    // Collects what the headless service reports as caption and text. The hook is cleared again
    // after the form has shown.
    HeadlessDialogService().SetReport([&](std::string_view caption, std::string_view text) {
        reported.push_back(std::string(caption) + ": " + std::string(text));
    });
    SetScreenlessRun(true);
    TForm form;
    form.SetCaption("Välj kund");
    // Returns at once without starting a loop.
    const int result = form.ShowModal();
    SetScreenlessRun(false);
    HeadlessDialogService().SetReport({});
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(reported, (std::vector<std::string>{
                            "Välj kund: Det modala fönstret visades inte: ingen skärm; svaret blev Avbryt"}));
}

TEST(Form, AModalLoopGoesOnWhileCloseQueryRefuses) {
    TForm form;
    int asked = 0;
    // The first query refuses, since asked becomes 1, which is not more than 1. The loop goes on,
    // the timer sets the result again, and the second query allows the close.
    form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
    TTimer timer(&form);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) { form.ModalResult = mrOk; };
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(asked, 2);
}

TEST(Form, OnlyAHiddenEnabledFloatingFormShowsModally) {
    TForm shown;
    shown.Show();
    TForm disabled;
    disabled.SetEnabled(false);
    TForm host;
    TForm docked;
    docked.ManualDock(&host);
    // Three forms that must not show modally: one already visible, one disabled, one docked into
    // another form. All three throw the same error.
    for (TForm* f : {&shown, &disabled, &docked}) {
        try {
            f->ShowModal();
            ADD_FAILURE();
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message, "Cannot make a visible window modal");
        }
    }
}

TEST(Form, CloseAsksOnCloseQueryAndDoesWhatOnCloseSays) {
    struct Case {
        bool canClose;
        TCloseAction action;
        bool visibleAfter;
        bool freed;
    } cases[] = {
        {false, caHide, true, false},
        {true, caNone, true, false},
        {true, caHide, false, false},
        {true, caFree, true, true},
    };
    // A refused query leaves the form visible. caNone keeps it, and caHide hides it. caFree keeps
    // it visible until the events are processed, and it is then freed.
    for (const Case& c : cases) {
        auto* form = new TForm();
        form->Show();
        form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = c.canClose; };
        form->OnClose = [&](TObject*, TCloseAction& action) {
            // OnClose is entered with caHide for a shown form.
            EXPECT_EQ(action, caHide);
            action = c.action;
        };
        form->Close();
        EXPECT_EQ(form->Visible(), c.visibleAfter) << c.action;
        // The handle is taken before events are processed, since a freed form can no longer be
        // looked up through its pointer.
        const int32_t handle = TObjectHandles::HandleOf(form);
        QCoreApplication::processEvents();  // a released form goes now
        EXPECT_EQ(TObjectHandles::TryObjectOf(handle) == nullptr, c.freed) << c.action;
        // Forms that were not freed are deleted here, so they do not stay on among the screen's
        // forms.
        if (!c.freed) delete form;
    }
}

TEST(Form, AFormMayBeFreedByItsCloseHandlers) {
    // Shown or modal, the form freed by OnCloseQuery or by OnClose (whatever action it leaves) is
    // not touched again; a modal loop ends with Cancel.
    struct Case {
        bool modal;
        bool inCloseQuery;
        TCloseAction action;
    } cases[] = {
        {false, true, caHide}, {false, false, caHide}, {false, false, caNone}, {false, false, caFree},
        {true, true, caHide},  {true, false, caHide},  {true, false, caNone},  {true, false, caFree},
    };
    for (const Case& c : cases) {
        auto* form = new TForm();
        const int32_t handle = TObjectHandles::HandleOf(form);
        // When OnCloseQuery deletes the form, OnClose is never reached, and the close has to stop
        // there.
        if (c.inCloseQuery)
            form->OnCloseQuery = [form](TObject*, bool&) { delete form; };
        else
            form->OnClose = [form, &c](TObject*, TCloseAction& action) {
                // Deleting the form destroys this lambda and what it captured, so the action is
                // copied to a local first.
                const TCloseAction leave = c.action;  // the handler goes with its form
                delete form;
                action = leave;
            };
        if (c.modal) {
            // Setting the result starts the modal form's close, during which a handler frees it.
            // The loop must then return mrCancel without touching the form.
            QTimer::singleShot(10, [form] { form->ModalResult = mrOk; });
            EXPECT_EQ(form->ShowModal(), mrCancel) << c.inCloseQuery << " " << c.action;
        } else {
            form->Show();
            form->Close();
        }
        QCoreApplication::processEvents();
        // Whichever path freed it, the handle no longer resolves.
        EXPECT_EQ(TObjectHandles::TryObjectOf(handle), nullptr);
    }
}

TEST(Form, TheWindowsCloseButtonGoesThroughClose) {
    TForm form;
    form.Show();
    bool asked = false;
    form.OnCloseQuery = [&](TObject*, bool& canClose) {
        asked = true;
        canClose = false;
    };
    // Closing the Qt widget, as the window's close button does, is expected to go through
    // OnCloseQuery.
    form.Widget()->close();
    EXPECT_TRUE(asked);
    // The refused query keeps the window open.
    EXPECT_TRUE(form.Widget()->isVisible());
    form.OnCloseQuery = nullptr;
    form.Widget()->close();
    // With no query handler, the widget's close hides the form.
    EXPECT_FALSE(form.Visible());
}

TEST(Form, CloseOfAModalFormCancelsIt) {
    TForm form;
    // Close during the modal loop ends it with mrCancel.
    QTimer::singleShot(10, [&] { form.Close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST(Form, PositionCentresOnTheScreen) {
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    form.SetPosition(poScreenCenter);
    form.Show();
    // For example, a screen 1024 wide gives Left = (1024 - 200) / 2 = 412.
    EXPECT_EQ(form.Left(), (Screen().Width() - 200) / 2);
    EXPECT_EQ(form.Top(), (Screen().Height() - 100) / 2);
}

TEST(Form, ADockedFormFillsTheRoomTheAlignedControlsLeave) {
    TForm main;
    main.SetBounds(0, 0, 400, 300);
    auto* panel = new TCustomControl(&main);
    panel->SetParent(&main);
    panel->SetAlign(alClient);
    auto* bar = new TCustomControl(&main);
    bar->SetParent(panel);
    bar->SetHeight(40);
    bar->SetAlign(alTop);
    auto* events = new TForm(&main);
    events->ManualDock(panel);
    // The panel fills main's 400 x 300 and the bar takes its top 40, so the docked form gets what
    // is left: top 40 and height 300 - 40 = 260.
    events->Show();
    EXPECT_EQ(events->HostDockSite(), panel);
    EXPECT_FALSE(events->Widget()->isWindow());
    EXPECT_EQ(events->BoundsRect(), Bounds(0, 40, 400, 260));
    main.SetBounds(0, 0, 500, 300);
    // Widening main to 500 resizes the panel, and the docked form follows it.
    EXPECT_EQ(events->BoundsRect(), Bounds(0, 40, 500, 260));
    // Floating removes the form from the panel and makes it a top-level window with exactly the
    // bounds given.
    events->ManualFloat(Bounds(50, 60, 200, 100));
    EXPECT_EQ(events->Parent(), nullptr);
    EXPECT_TRUE(events->Widget()->isWindow());
    EXPECT_EQ(events->BoundsRect(), Bounds(50, 60, 200, 100));
}

TEST(Form, ActiveControlFollowsTheFocusAndForgetsAFreedControl) {
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    class TFocusable : public TCustomControl {
    public:
        using TCustomControl::TCustomControl;
        // Focus is accepted, so the control can become the active one.
        bool AcceptsFocus() const override { return true; }
    };
    auto* a = new TFocusable(&form);
    a->SetParent(&form);
    TForm elsewhere;
    auto* stranger = new TFocusable(&elsewhere);
    stranger->SetParent(&elsewhere);
    // A control of another form cannot be a form's active control.
    EXPECT_THROW(form.SetActiveControl(stranger), EInvalidOperation);
    form.SetActiveControl(a);
    form.Show();
    // The control is set before the form shows, and focus only arrives once it has shown, so the
    // test waits for it.
    EXPECT_TRUE(test::WaitUntil([&] { return a->Focused(); }));
    delete a;
    // Deleting the control clears the form's ActiveControl, which would otherwise point at freed
    // memory.
    EXPECT_EQ(form.ActiveControl(), nullptr);
    // The form has no MDI children, so index 0 is out of range.
    EXPECT_THROW(form.MDIChildren(0), EListError);
}

TEST(Form, AutoScrollShowsScrollBarsAndScrollsControlsIntoView) {
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    form.SetAutoScroll(true);
    auto* far = new TCustomControl(&form);
    far->SetParent(&form);
    far->SetBounds(10, 250, 50, 20);
    // The control's bottom is at 250 + 20 = 270, past the height of 100, so a vertical bar shows
    // with range 270. Its right edge is at 10 + 50 = 60, within the width of 200, so no horizontal
    // bar shows.
    EXPECT_TRUE(form.VertScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(form.HorzScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(form.VertScrollBar()->Range(), 270);
    EXPECT_LT(form.ClientWidth(), 200);
    form.ScrollInView(far);
    // Scrolled so the control's bottom meets the client's: 270 - 100 = 170.
    EXPECT_EQ(form.VertScrollBar()->Position(), 170);
    EXPECT_EQ(far->Top(), 80);  // 250 - 170: in view at the bottom
    // Scrolling back to 0 moves the control back to its stored top.
    form.VertScrollBar()->SetPosition(0);
    EXPECT_EQ(far->Top(), 250);
    far->SetTop(20);
    // At top 20 the bottom is 40, which fits, so the bar goes away.
    EXPECT_FALSE(form.VertScrollBar()->IsScrollBarVisible());
}

TEST(Form, AFormMayBeFreedByItsOwnPaintHandler) {
    // The form goes while its widget is painting, also when the handler then fails: the paint
    // ends without touching the freed form, and a failure is still reported.
    for (const bool raises : {false, true}) {
        auto* form = new TForm();
        form->Show();
        // QPointer becomes null when the widget is destroyed together with the form.
        const QPointer<QWidget> widget = form->Widget();
        int reported = 0;
        // Counts the exceptions that reach the application from the paint handler.
        Application().OnException = [&](TObject*, const std::exception&) { ++reported; };
        form->OnPaint = [form, raises](TObject*) {
            // Deleting the form destroys this lambda and what it captured, so the flag is copied
            // to a local first.
            const bool fail = raises;  // the handler goes with its form
            delete form;
            if (fail) throw EInvalidOperation("paint failed");
        };
        // repaint paints at once, so the handler runs here and frees the form while its widget is
        // painting.
        widget->repaint();
        EXPECT_TRUE(test::WaitUntil([&] { return widget.isNull(); }));
        Application().OnException = nullptr;
        // An exception is reported once, and only when the handler raised one.
        EXPECT_EQ(reported, raises ? 1 : 0);
    }
}

TEST(Form, AClientAlignedControlFollowsTheScrollBarsComingAndGoing) {
    TForm form;
    form.SetBounds(0, 0, 300, 200);
    form.SetAutoScroll(true);
    auto* client = new TCustomControl(&form);
    client->SetParent(&form);
    client->SetAlign(alClient);
    form.Show();
    // Before any bars show, the client-aligned control fills the whole 300 x 200.
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 300, 200));
    auto* far = new TCustomControl(&form);
    far->SetParent(&form);
    far->SetBounds(1000, 1000, 10, 10);  // both bars show
    const TRect withBars = client->BoundsRect();
    EXPECT_LT(withBars.Width(), 300);
    EXPECT_LT(withBars.Height(), 200);
    // With both bars showing, the control matches the form's reduced client rectangle.
    EXPECT_EQ(withBars, form.ClientRect());
    delete far;  // and go again
    // Without the distant control the bars go away, and the client-aligned control grows back.
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 300, 200));
}

TEST(Form, FreeingAFormFiresOnDestroyAndForgetsIt) {
    auto* form = new TForm();
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    const int before = Screen().FormCount();
    delete form;
    EXPECT_TRUE(destroyed);
    // Freeing the form removes it from the screen's count.
    EXPECT_EQ(Screen().FormCount(), before - 1);
}

}  // namespace
}  // namespace tv
