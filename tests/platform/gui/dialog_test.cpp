/*
 * Tests the Qt-based dialog service that shows message boxes and file and folder dialogs, and the
 * scripted service that answers from a queue. The service calls block in a modal loop, so
 * TDialogAnswerer polls on a timer for the active modal widget. It records the widget's title,
 * runs the test's action on it and rejects it if it is still open, so that every call returns.
 * TGuiDialogService is built with a predicate that says whether an operator is present; when there
 * is none, or in a screenless run, calls give the request's non-interactive answer or nullopt.
 * Other cases check button texts, the default button, plain-text messages, Swedish dialog texts
 * and how filters are converted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "platform/gui/application.h"
#include "platform/gui/gui_dialog_service.h"
#include "platform/gui/qt_support.h"
#include "platform/gui/scripted_dialog_service.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

// Answers the next modal dialog the toolkit shows: looks for it every few milliseconds and acts
// on it. A dialog it cannot answer is rejected, so that no test waits for ever.
class TDialogAnswerer {
public:
    // The application first: a timer made before it never fires (a test run on its own would wait).
    explicit TDialogAnswerer(std::function<void(QWidget*)> act)
        : fAct((EnsureQtApplication(), std::move(act))) {
        // The answerer checks every 5 ms. The timer only fires inside an event loop, which the
        // modal dialog under test provides while the service call blocks.
        fTimer.setInterval(5);
        QObject::connect(&fTimer, &QTimer::timeout, [this] {
            // Ticks that come before the dialog has shown find no modal widget and wait for the
            // next tick.
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            // The timer stops before the action, so that a later tick cannot act on the same
            // dialog again or on a dialog the action opens. Each answerer handles one dialog only.
            fTimer.stop();
            // The title is read before the action, because a click or a rejection may close the
            // dialog.
            fTitle = dialog->windowTitle().toStdString();
            fAct(dialog);
            // If the action left the dialog open, for example after only reading its texts, it is
            // rejected so that the service's call returns. A modal widget that is not a QDialog is
            // left as it is.
            if (QApplication::activeModalWidget() == dialog)
                if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
        });
        fTimer.start();
    }
    // The title of the dialog that was handled; it stays empty when no dialog showed.
    const std::string& Title() const { return fTitle; }

private:
    // The test's action, run once on the dialog found.
    std::function<void(QWidget*)> fAct;
    // Held by value, so destroying the answerer at the end of its scope stops the polling.
    QTimer fTimer;
    std::string fTitle;
};

TEST(GuiDialogService, WithoutAnOperatorItAnswersAsTheHeadlessServiceDoes) {
    // The predicate says no operator is present, so every call below must answer without showing a
    // dialog.
    TGuiDialogService service([] { return false; });
    TMessageBoxRequest r;
    r.Buttons = TMsgButtons::YesNo;
    r.NonInteractiveAnswer = TMsgAnswer::No;
    // The Yes/No box is never shown and gives back the request's NonInteractiveAnswer.
    EXPECT_EQ(service.MessageBox(r), TMsgAnswer::No);
    EXPECT_TRUE(service.AskYesNo("Kompilering av script misslyckades", "", true));
    EXPECT_EQ(service.OpenFile({}), std::nullopt);
    EXPECT_EQ(service.BrowseFolder("", ""), std::nullopt);
    // No modal widget was left open by any of the calls.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(GuiDialogService, ByDefaultAnOperatorIsThereWhileTheMainFormShows) {
    // Built with the default predicate. It counts as unattended here, and MessageBox returns the
    // NonInteractiveAnswer Cancel.
    TGuiDialogService service;  // no main form in these tests: unattended
    TMessageBoxRequest r;
    r.NonInteractiveAnswer = TMsgAnswer::Cancel;
    EXPECT_EQ(service.MessageBox(r), TMsgAnswer::Cancel);
}

TEST(GuiDialogService, ARunWithoutADisplayHasNoOperator) {
    // The main window of an unattended run may count as shown, on a screen nobody sees.
    TGuiDialogService service([] { return true; });
    bool shown = false;
    // If a dialog does show, the answerer flags it and rejects it, so the test fails instead of
    // hanging.
    TDialogAnswerer answer([&](QWidget*) { shown = true; });  // rejects it, should one show
    // The screenless flag outweighs the predicate, which says an operator is present.
    SetScreenlessRun(true);
    TMessageBoxRequest r;
    r.Buttons = TMsgButtons::YesNo;
    r.NonInteractiveAnswer = TMsgAnswer::Yes;
    const TMsgAnswer answered = service.MessageBox(r);
    const auto file = service.OpenFile({});
    const auto folder = service.BrowseFolder("", "");
    // The flag is reset before the checks, so later tests in this program run with a screen again.
    SetScreenlessRun(false);
    EXPECT_EQ(answered, TMsgAnswer::Yes);
    EXPECT_EQ(file, std::nullopt);
    EXPECT_EQ(folder, std::nullopt);
    // None of the three calls opened a dialog.
    EXPECT_FALSE(shown);
}

TEST(GuiDialogService, AMessageBoxShowsTheButtonsAndGivesTheOneClicked) {
    TGuiDialogService service([] { return true; });
    std::string text;
    bool defaultIsNo = false;
    TDialogAnswerer answer([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // A failing ASSERT only returns from the lambda; the answerer then rejects the box.
        ASSERT_NE(box, nullptr);
        text = box->text().toStdString();
        // The request's DefaultButton 1 is expected to make No, the second of Yes, No, Cancel, the
        // default button.
        defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
        // The click closes the box, so the answerer does not reject it, and MessageBox returns No.
        box->button(QMessageBox::No)->click();
    });
    TMessageBoxRequest r;
    r.Text = "Fel uppstod när script kördes.";
    r.Caption = "Tollvane";
    r.Buttons = TMsgButtons::YesNoCancel;
    r.DefaultButton = 1;
    EXPECT_EQ(service.MessageBox(r), TMsgAnswer::No);
    EXPECT_EQ(text, "Fel uppstod när script kördes.");
    EXPECT_EQ(answer.Title(), "Tollvane");
    EXPECT_TRUE(defaultIsNo);
}

TEST(GuiDialogService, ButtonsShowTheTextsTheRequestGivesThemAndStillAnswerByTheirKind) {
    // Only Yes and No get texts of their own. Cancel keeps the service's usual text.
    static constexpr TMsgButtonText kTexts[] = {{TMsgAnswer::Yes, "&Spara"}, {TMsgAnswer::No, "&Kasta"}};
    TGuiDialogService service([] { return true; });
    std::vector<std::string> shown;
    TDialogAnswerer answer([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        // A YesNoCancel box has all three buttons, so button(kind) is not null here.
        for (auto kind : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            shown.push_back(box->button(kind)->text().toStdString());
        box->button(QMessageBox::Yes)->click();
    });
    TMessageBoxRequest r;
    r.Caption = "bekräfta";
    r.Buttons = TMsgButtons::YesNoCancel;
    // The texts come from a static array, which outlives the call.
    r.ButtonTexts = kTexts;
    EXPECT_EQ(service.MessageBox(r), TMsgAnswer::Yes);
    EXPECT_EQ(shown, (std::vector<std::string>{"&Spara", "&Kasta", "Avbryt"}));  // the rest in Swedish
}

// Every box carries the Swedish dialogs' button texts: the application's message box, its
// exception box and a request that names none.
TEST(GuiDialogService, EveryMessageBoxHasSwedishButtons) {
    TGuiDialogService service([] { return true; });
    // Installing the service sends Application's message and exception boxes and DialogService()
    // to it. The previous service is returned so that it can be put back at the end.
    IDialogService* previous = SetDialogService(&service);
    struct BoxCase {
        const char* name;
        std::function<void()> show;
        std::vector<std::string> buttons;
    };
    // Each case gives a name for the failure message, an action that opens one box, and the button
    // texts expected in it.
    const BoxCase cases[] = {
        {"Application.MessageBox", [] { Application().MessageBox("Fortsätt?", "", MB_YESNOCANCEL); },
         {"&Ja", "&Nej", "Avbryt"}},
        {"the exception box", [] { Application().ShowException(std::runtime_error("Fel i filen")); }, {"OK"}},
        {"abort, retry, ignore",
         [] {
             TMessageBoxRequest r;
             r.Buttons = TMsgButtons::AbortRetryIgnore;
             DialogService().MessageBox(r);
         },
         {"&Avbryt", "&Försök igen", "&Ignorera"}},
        {"OK and cancel",
         [] {
             TMessageBoxRequest r;
             r.Buttons = TMsgButtons::OkCancel;
             DialogService().MessageBox(r);
         },
         {"OK", "Avbryt"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> shown;
        // The action only reads the button texts; the answerer then rejects the box, which lets
        // c.show() return.
        TDialogAnswerer answer([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons()) shown.push_back(b->text().toStdString());
        });
        c.show();
        // Both lists are sorted, so only the set of texts is compared, not the order of
        // box->buttons().
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> expected = c.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << c.name;
    }
    // Puts back the service that was installed before this test.
    SetDialogService(previous);
}

TEST(GuiDialogService, AMessageIsShownAsWrittenNeverAsMarkup) {
    TGuiDialogService service([] { return true; });
    // Both texts hold a tag or an entity. A label showing rich text would render them, hiding the
    // tag or turning &lt; into <.
    const char* texts[] = {"Elementet <table> saknas i filen\nrad 2", "Värdet &lt;tomt&gt; i <b>Kund</b>"};
    for (const char* text : texts) {
        bool plain = false;
        TDialogAnswerer answer([&](QWidget* w) {
            // QMessageBox gives the label that holds its message text the object name
            // qt_msgbox_label.
            auto* label = w->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            // Both the plain format and the exact text must hold, so a string that was escaped or
            // changed also fails.
            plain = label->textFormat() == Qt::PlainText && label->text().toStdString() == text;
        });
        TMessageBoxRequest r;
        r.Text = text;
        service.MessageBox(r);
        EXPECT_TRUE(plain) << text;
    }
}

TEST(GuiDialogService, TheFileDialogGivesAnExistingFileOrNothing) {
    test::TempDir dir;
    // A real file is written, since the dialog is expected to give back an existing file.
    const std::string file = dir.Write("import/default_import.pas", "begin end.");
    TGuiDialogService service([] { return true; });
    {
        TDialogAnswerer answer([&](QWidget* w) {
            auto* fd = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(fd, nullptr);
            fd->selectFile(QString::fromStdString(file));
            // accept is called by name through the meta-object system, so the dialog's own
            // handling of the selected file runs.
            QMetaObject::invokeMethod(fd, "accept");
        });
        TOpenFileRequest r;
        r.Title = "Kör annat script";
        r.InitialFolder = dir.Path("import");
        r.Filter = "Script|*.pas|Alla filer|*.*";
        EXPECT_EQ(service.OpenFile(r), file);
        EXPECT_EQ(answer.Title(), "Kör annat script");
    }
    {
        // Rejecting the open dialog makes OpenFile give nullopt.
        TDialogAnswerer cancel([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        EXPECT_EQ(service.OpenFile({}), std::nullopt);
    }
    {
        TDialogAnswerer answer([&](QWidget* w) {
            auto* fd = qobject_cast<QFileDialog*>(w);
            // Selecting the import subfolder of the initial folder, and accepting it, is expected
            // to give back that subfolder's path.
            fd->selectFile(QString::fromStdString(dir.Path("import")));
            QMetaObject::invokeMethod(fd, "accept");
        });
        EXPECT_EQ(service.BrowseFolder("Välj mapp", dir.Path("")), dir.Path("import"));
    }
}

// The texts of the labels and buttons of the dialog that `open` shows.
template <class Open>
std::vector<std::string> DialogTexts(Open open) {
    // The answerer collects the texts of every label and push button in the first modal dialog
    // that open() shows, then rejects it.
    std::vector<std::string> texts;
    TDialogAnswerer look([&](QWidget* w) {
        for (auto* label : w->findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
        for (auto* button : w->findChildren<QPushButton*>()) texts.push_back(button->text().toStdString());
    });
    open();
    return texts;
}

TEST(GuiDialogService, TheFileAndFolderDialogsSpeakSwedish) {
    TGuiDialogService service([] { return true; });
    struct Case {
        const char* dialog;
        std::function<void()> open;
        std::vector<const char*> swedish, english;
    };
    // Each case lists texts that must be present and English texts that must not be, so a dialog
    // showing both fails.
    const Case cases[] = {
        {"file",
         [&] {
             service.OpenFile({"Kör annat script", "/tmp", "Script|*.pas", ""});
         },
         {"Filer av typen:", "Leta i:", "Avbryt"},
         {"Files of type:", "Look in:", "Cancel"}},
        {"folder",
         [&] { service.BrowseFolder("Välj mapp", "/tmp"); },
         {"&Välj", "Leta i:", "Avbryt"},
         {"&Choose", "Directory:", "Look in:", "Cancel"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> texts = DialogTexts(c.open);
        auto has = [&](const char* text) {
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        };
        for (const char* text : c.swedish)
            EXPECT_TRUE(has(text)) << c.dialog << ": " << ::testing::PrintToString(texts);
        for (const char* text : c.english)
            EXPECT_FALSE(has(text)) << c.dialog << ": " << ::testing::PrintToString(texts);
    }
}

// Each "name|patterns" pair becomes "name (patterns)". The pairs are joined by ";;", and ";"
// between patterns becomes a space. "*.*" becomes "*", an empty filter stays empty, and a bar with
// nothing after it gives "()".
TEST(GuiDialogService, FileFiltersBecomeTheToolkitsForm) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Script|*.pas", "Script (*.pas)"},
        {"Text|*.txt;*.log|Alla filer|*.*", "Text (*.txt *.log);;Alla filer (*)"},
        {"", ""},
        {"Nothing after the bar|", "Nothing after the bar ()"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToolkitFileFilter(c.in), c.out) << c.in;
}

TEST(ScriptedDialogService, AnswersInOrderRecordsAndRefusesTheUnexpected) {
    // Queued answers are used in order, each by a call of its own kind. Every call is recorded,
    // and a call with no queued answer throws EUnexpectedDialog.
    TScriptedDialogService dialogs;
    dialogs.QueueAnswer(TMsgAnswer::Yes);
    dialogs.QueueFile("/tmp/a.pas");
    EXPECT_TRUE(dialogs.AskYesNo("Kompilering av script misslyckades", "Tollvane", false));
    EXPECT_EQ(dialogs.OpenFile({"Öppna", "/tmp", "", ""}), "/tmp/a.pas");
    ASSERT_EQ(dialogs.Requests().size(), 2u);
    EXPECT_EQ(dialogs.Requests()[0].Text, "Kompilering av script misslyckades");
    EXPECT_EQ(dialogs.Requests()[0].Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(dialogs.Requests()[1].Kind, TDialogKind::OpenFile);
    // Both queued answers have been used up.
    EXPECT_EQ(dialogs.PendingAnswers(), 0u);
    try {
        dialogs.ShowInformation("Klart", "Tollvane");
        // Reached only if ShowInformation returned instead of throwing.
        ADD_FAILURE();
    } catch (const EUnexpectedDialog& e) {
        EXPECT_EQ(e.Message, "Unexpected dialog: Tollvane: Klart");
    }
}

}  // namespace
}  // namespace tv
