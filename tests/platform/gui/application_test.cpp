/*
 * Runs the shared TApplication and Screen against a live Qt application. It checks that a second
 * TApplication object is only a view of the same title, hint and handlers, and that the first form
 * made becomes the main form. It checks how message box flag words become requests to the dialog
 * service a scope object installs, and how a caught exception is shown or handed to OnException.
 * It also checks that ProcessMessages and HandleMessage drive timers, repaints and OnIdle, and how
 * the class registry publishes properties. Tests that set a handler on Application() set it back
 * to nullptr, because every later test sees the same object.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "platform/gui/application.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/gui_classes.h"
#include "platform/gui/screen.h"
#include "platform/gui/scripted_dialog_service.h"
#include "platform/gui/timer.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/files.h"

namespace tv {
namespace {

// Title and hint set through either object are read back through the other, and a handler set on
// the facade fires for changes made through the application.
TEST(Application, AnotherApplicationObjectSharesTheOneApplication) {
    TApplication& app = Application();
    app.SetTitle("Tollvane");
    TApplication facade;
    EXPECT_EQ(facade.Title(), "Tollvane");
    facade.SetTitle("Tollvane - (default)");
    EXPECT_EQ(app.Title(), "Tollvane - (default)");
    // SetHint reports only a change of hint. Clearing it first makes the first SetHint below
    // count, while the identical second one does not, so hints stays 1.
    app.SetHint("");  // not the hint an earlier test left, which setting again would not report
    int hints = 0;
    facade.OnHint = [&](TObject*) { ++hints; };
    app.SetHint("Kör annat script");
    app.SetHint("Kör annat script");
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(facade.Hint(), "Kör annat script");
    // Clears the handler set through the facade, because both objects share it.
    app.OnHint = nullptr;
    EXPECT_EQ(&Application(), &app);
    EXPECT_EQ(app.ExeName(), ProgramFileName());
    EXPECT_NE(app.Handle(), 0);
    EXPECT_FALSE(app.HelpContext(10));
}

TEST(Application, TheFirstFormItMakesIsTheMainForm) {
    TApplication& app = Application();
    // Runs only when no earlier test left a main form. The first form stays the main form after a
    // second one is made. Deleting that first form makes the main form null again.
    if (!app.MainForm()) {
        TForm* first = app.CreateForm<TForm>();
        TForm* second = app.CreateForm<TForm>();
        EXPECT_EQ(app.MainForm(), first);
        delete second;
        delete first;
        EXPECT_EQ(app.MainForm(), nullptr);
    }
}

// The scope installs the scripted service for this test only. Each case queues No, and MessageBox
// must return 7, the Windows id for No, whatever the flags are.
TEST(Application, MessageBoxFlagsBecomeTheRequestAndTheAnswerItsId) {
    TScriptedDialogService dialogs;
    TDialogServiceScope scope(dialogs);
    struct Case {
        uint16_t flags;
        TMsgButtons buttons;
        TMsgIcon icon;
        int defaultButton;
        TMsgAnswer unattended;  // what a run without an operator answers: the default button
    } cases[] = {
        {MB_OK, TMsgButtons::Ok, TMsgIcon::None, 0, TMsgAnswer::Ok},
        {MB_YESNO | MB_ICONQUESTION, TMsgButtons::YesNo, TMsgIcon::Question, 0, TMsgAnswer::Yes},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, TMsgButtons::YesNo, TMsgIcon::Question, 1,
         TMsgAnswer::No},
        {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONWARNING, TMsgButtons::YesNoCancel, TMsgIcon::Warning, 2,
         TMsgAnswer::Cancel},
        {MB_OKCANCEL | MB_DEFBUTTON3 | MB_ICONERROR, TMsgButtons::OkCancel, TMsgIcon::Error, 0,
         TMsgAnswer::Ok},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, TMsgButtons::RetryCancel, TMsgIcon::Information, 0,
         TMsgAnswer::Retry},
        {0x000F, TMsgButtons::Ok, TMsgIcon::None, 0, TMsgAnswer::Ok},  // an unknown button group
    };
    // MB_DEFBUTTON3 on the two-button OkCancel group falls back to the first button. The unknown
    // group 0x000F falls back to a plain Ok.
    for (const Case& c : cases) {
        dialogs.QueueAnswer(TMsgAnswer::No);
        EXPECT_EQ(Application().MessageBox("Text", "Caption", c.flags), 7);
        const TDialogRequest& r = dialogs.Requests().back();
        EXPECT_EQ(r.Buttons, c.buttons) << c.flags;
        EXPECT_EQ(r.Icon, c.icon) << c.flags;
    }
    // Unattended, the default button answers.
    {
        // The headless service answers with the default button. Comparing against the cast shows
        // that the TMsgAnswer values are the ids MessageBox returns.
        THeadlessDialogService headless;
        TDialogServiceScope unattended(headless);
        for (const Case& c : cases)
            EXPECT_EQ(Application().MessageBox("Text", "", c.flags), static_cast<int>(c.unattended))
                << c.flags;
    }
}

// A message without a final period gets one added, as with "disk full". One that already ends in
// '.' or '!' stays unchanged. A throw of something other than std::exception shows a generic text,
// and EAbort shows nothing.
TEST(Application, HandleExceptionShowsTheMessageOrHandsItToOnException) {
    TScriptedDialogService dialogs;
    TDialogServiceScope scope(dialogs);
    Application().SetTitle("Tollvane");
    struct Case {
        std::exception_ptr error;
        const char* shown;  // nullptr: nothing shown
    } cases[] = {
        {std::make_exception_ptr(Exception("Hittade inte definitionsfil : ooi.table")),
         "Hittade inte definitionsfil : ooi.table."},
        {std::make_exception_ptr(Exception("Klart.")), "Klart."},
        {std::make_exception_ptr(Exception("Fel!")), "Fel!"},
        {std::make_exception_ptr(std::runtime_error("disk full")), "disk full."},
        {std::make_exception_ptr(42), "Okänt undantag."},
        {std::make_exception_ptr(EAbort("quiet")), nullptr},
    };
    for (const Case& c : cases) {
        const size_t before = dialogs.Requests().size();
        // An answer is queued only when a dialog is expected, so the quiet case's request count
        // can be compared unchanged.
        if (c.shown) dialogs.QueueAnswer(TMsgAnswer::Ok);
        try {
            std::rethrow_exception(c.error);
        } catch (...) {
            // Called inside the catch so HandleException can reach the current exception.
            Application().HandleException(nullptr);
        }
        if (!c.shown) {
            EXPECT_EQ(dialogs.Requests().size(), before);
            continue;
        }
        ASSERT_EQ(dialogs.Requests().size(), before + 1);
        EXPECT_EQ(dialogs.Requests().back().Text, c.shown);
        // The caption is the application title set above.
        EXPECT_EQ(dialogs.Requests().back().Caption, "Tollvane");
        EXPECT_EQ(dialogs.Requests().back().Icon, TMsgIcon::Error);
    }
    // With OnException set, the handler gets the exception and nothing is shown.
    std::string seen;
    // With this handler set, the exception goes to the handler, and the request list stays
    // untouched.
    Application().OnException = [&](TObject*, const std::exception& e) { seen = e.what(); };
    try {
        throw EConvertError("bad");
    } catch (...) {
        Application().HandleException(nullptr);
    }
    Application().OnException = nullptr;
    EXPECT_EQ(seen, "bad");
    // Outside a catch block there is nothing to report.
    Application().HandleException(nullptr);
}

// A 1 ms timer whose first tick throws. The failure must reach OnException exactly once, and the
// timer must go on firing until three ticks have run.
TEST(Application, ProcessMessagesFiresDueTimersAndTheirFailuresAreReported) {
    TTimer timer;
    timer.SetInterval(1);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        if (++ticks == 1) throw Exception("tick failed");
    };
    std::vector<std::string> reported;
    Application().OnException = [&](TObject*, const std::exception& e) { reported.push_back(e.what()); };
    EXPECT_TRUE(test::WaitUntil([&] {
        Application().ProcessMessages();
        return ticks >= 3;
    }));
    Application().OnException = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{"tick failed"});
    // After disabling, 20 ms of ProcessMessages must add no tick.
    timer.SetEnabled(false);
    const int stopped = ticks;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20) Application().ProcessMessages();
    EXPECT_EQ(ticks, stopped);
}

// A key waiting for the window and the repaint it asks for are handled by one ProcessMessages: a job
// calls it between records, and the operator sees the letter typed then, not a record later.
TEST(Application, ProcessMessagesRepaintsWhatTheMessagesItHandledChanged) {
    // The filter only counts paints on the edit. It returns false, so every paint still reaches
    // the widget.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    // Owned by the form and freed with it.
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 150, 24);
    edit->Widget()->installEventFilter(&counter);
    form.Show();
    edit->SetFocus();
    // Waits until the first showing has painted at least once.
    ASSERT_TRUE(test::WaitUntil([&] { return counter.paints > 0; }));
    // Nothing left to draw before the key comes.
    for (int i = 0; i < 3; ++i) {
        // Drains queued events so that every paint counted after the reset comes from the key.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    QWindow* window = edit->Widget()->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // Posted to the window and not sent, so nothing handles it until ProcessMessages runs.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    // Reset after posting, so only the call below can raise the count.
    counter.paints = 0;
    Application().ProcessMessages();
    EXPECT_EQ(edit->Text(), "a");
    EXPECT_GE(counter.paints, 1) << "repainted in the same call";
}

// The handler frees its own timer, the sender. The test passes only if the firing and the event
// loop pass after it complete.
TEST(Application, ATimerMayFreeItselfInItsHandler) {
    auto* timer = new TTimer();
    timer->SetInterval(1);
    bool fired = false;
    timer->OnTimer = [&](TObject* sender) {
        fired = true;
        delete sender;
    };
    EXPECT_TRUE(test::WaitUntil([&] { return fired; }));
    QCoreApplication::processEvents();
}

TEST(Application, HandleMessageGivesOnIdleItsTurnWhenNothingWaits) {
    int idle = 0;
    // Setting done to true marks this turn of idle work as finished.
    Application().OnIdle = [&](TObject*, bool& done) {
        ++idle;
        done = true;
    };
    // A 5 ms timer with no work, so the loop has an event coming during the five HandleMessage
    // calls.
    QTimer::singleShot(5, [] {});
    for (int i = 0; i < 5; ++i) Application().HandleMessage();
    Application().OnIdle = nullptr;
    EXPECT_GE(idle, 1);
}

TEST(Application, TheGuiClassesAreFoundByNameAndPublishWhatScriptsReach) {
    // Called twice: registering the classes again must not throw, and must not change what the
    // lookups below return.
    RegisterGuiClasses();
    RegisterGuiClasses();
    // The published properties each class declares itself, as the scripts' import units expect.
    struct Case {
        const char* cls;
        std::vector<std::string> published;
    } cases[] = {
        {"TFont", {"Color", "Height", "Name", "Pitch", "Size"}},
        {"TPen", {"Color", "Mode", "Style", "Width"}},
        {"TBrush", {"Color", "Style"}},
        {"TCanvas", {"Brush", "CopyMode", "Font", "Pen"}},
        {"TControl", {"Left", "Top", "Width", "Height", "Hint", "Cursor"}},
        {"TWinControl", {"HelpContext"}},
        {"TSizeConstraints", {"MaxHeight", "MaxWidth", "MinHeight", "MinWidth"}},
        {"TControlScrollBar", {"Margin", "Increment", "Range", "Position", "Tracking", "Visible"}},
        {"TScrollingWinControl", {"HorzScrollBar", "VertScrollBar"}},
        {"TForm",
         {"ActiveControl", "Anchors",      "Constraints",   "BorderIcons", "BorderStyle",  "Caption",
          "AutoScroll",    "Color",        "Font",          "FormStyle",   "KeyPreview",   "Position",
          "OnActivate",    "OnClick",      "OnDblClick",    "OnClose",     "OnCloseQuery", "OnCreate",
          "OnDestroy",     "OnDeactivate", "OnHide",        "OnKeyDown",   "OnKeyPress",   "OnKeyUp",
          "OnResize",      "OnShow",       "PixelsPerInch", "PrintScale",  "Scaled",       "WindowState",
          "CTL3D",         "OnDragDrop",   "OnDragOver",    "OnMouseDown", "OnMouseMove",  "OnMouseUp",
          "OnPaint"}},
        {"TGraphicsObject", {}},
        {"TGraphic", {}},
        {"TBitmap", {}},
        {"TPicture", {}},
        {"TGraphicControl", {}},
        {"TCustomControl", {}},
        {"TDragObject", {}},
        {"TApplication", {}},
    };
    // OwnProperties lists only what the class itself declares, in declaration order, so the base
    // classes' properties are not repeated in the subclasses.
    for (const Case& c : cases) {
        const TClassInfo& info = FindClass(c.cls);
        std::vector<std::string> names;
        for (const TPropInfo& p : info.OwnProperties()) names.push_back(p.Name);
        EXPECT_EQ(names, c.published) << c.cls;
    }
    // A script or form description builds controls through their classes.
    TObject* made = FindClass("TForm").Construct<TComponent*>(nullptr);
    EXPECT_EQ(made->ClassName(), "TForm");
    const TPropInfo* caption = made->ClassInfo().FindProperty("Caption");
    // The property is set through the class information, as a form description would set it, and
    // read back through the typed getter.
    caption->SetStr(*made, "Inställningar");
    EXPECT_EQ(static_cast<TForm*>(made)->Caption(), "Inställningar");
    delete made;
    EXPECT_TRUE(FindClass("TForm").CanConstruct<TComponent*>());
    EXPECT_TRUE((FindClass("TForm").CanConstruct<TComponent*, int32_t>()));
    // The registry refuses to construct the abstract TGraphic.
    EXPECT_FALSE(FindClass("TGraphic").CanConstruct<>());  // abstract
}

TEST(Screen, KnowsTheDesktopAndTheCursorOverEverything) {
    EXPECT_GT(Screen().Width(), 0);
    EXPECT_GT(Screen().WorkAreaHeight(), 0);
    EXPECT_EQ(Screen().PixelsPerInch(), 96);
    // The cursor is set as a Qt override cursor. crDefault removes the override, so none remains.
    Screen().SetCursor(crHourGlass);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen().SetCursor(crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A negative index throws EListError.
    EXPECT_THROW(Screen().Forms(-1), EListError);
}

}  // namespace
}  // namespace tv
