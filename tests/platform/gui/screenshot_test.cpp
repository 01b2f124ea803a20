/*
 * Saves pictures, through test::SaveScreenshot, of a form laid out with the standard controls and
 * of the open and folder dialogs. Place makes a control on a form at the given bounds.
 * ShootStandardDialog polls on a timer for the modal dialog that the blocking service call opens,
 * saves it, then rejects it so the call returns nullopt.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/button.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/group_box.h"
#include "platform/gui/label.h"
#include "platform/gui/list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/gui_dialog_service.h"
#include "platform/gui/qt_support.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace tv {
namespace {

// Creates a C with the form as constructor argument and parent, sets left, top, width and height,
// and returns it so the caller can adjust it further.
template <class C>
C* Place(TForm& form, int left, int top, int width, int height) {
    auto* c = new C(&form);
    c->SetParent(&form);
    c->SetBounds(left, top, width, height);
    return c;
}

// A form with one of each standard control, as a settings page lays them out.
TEST(Screenshot, StandardControls) {
    TForm form;
    form.SetCaption("Standardkontroller");
    form.SetBounds(40, 40, 420, 330);
    Place<TLabel>(form, 12, 14, 90, 17)->SetCaption("Sökväg:");
    Place<TEdit>(form, 110, 10, 290, 21)->SetText("/srv/foretag/demo");
    Place<TLabel>(form, 12, 44, 90, 17)->SetCaption("Lösenord:");
    auto* password = Place<TEdit>(form, 110, 40, 140, 21);
    // The password character masks the text in the picture.
    password->SetPasswordChar('*');
    password->SetText("hemligt");
    auto* box = Place<TCheckBox>(form, 110, 70, 200, 17);
    box->SetCaption("Inkludera artiklar");
    box->SetChecked(true);
    auto* radio = Place<TRadioGroup>(form, 12, 96, 190, 90);
    radio->SetCaption("Om kunden finns");
    radio->Items()->Add("Uppdatera");
    radio->Items()->Add("Hoppa över");
    radio->Items()->Add("Misslyckas");
    radio->SetItemIndex(1);
    auto* combo = Place<TComboBox>(form, 212, 100, 188, 21);
    combo->Items()->Add("Samtliga");
    combo->Items()->Add("SQL");
    combo->SetItemIndex(0);
    auto* list = Place<TListBox>(form, 212, 130, 188, 56);
    list->Items()->Add("Automatisk");
    list->Items()->Add("SQL");
    list->SetItemIndex(0);
    auto* memo = Place<TMemo>(form, 12, 196, 388, 60);
    // CR LF separates the memo's two lines.
    memo->SetText("select * from kund\r\nwhere kundnr > 100");
    Place<TButton>(form, 244, 266, 75, 25)->SetCaption("OK");
    Place<TButton>(form, 325, 266, 75, 25)->SetCaption("Avbryt");
    test::SaveScreenshot(form, "standard_controls");
    // The form is still visible after the picture is saved.
    EXPECT_TRUE(form.Visible());
}

// Opens a standard dialog with `open` and saves a picture of it as `name`, then closes it unanswered.
template <class Open>
void ShootStandardDialog(const char* name, Open open) {
    // The application is made first, or the timer below would not fire and open() would wait.
    EnsureQtApplication();
    bool seen = false;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // The timer stops first, so only one picture is taken.
        look.stop();
        seen = true;
        test::SaveScreenshot(dialog, name);
        // Rejecting the dialog lets open() return, and the service call gives nullopt.
        dialog->reject();
    });
    look.start();
    open();
    // seen stays false if open() returned without a modal dialog ever showing.
    EXPECT_TRUE(seen) << name;
}

// The open dialog of "Kör annat script", in the toolkit's Swedish texts.
TEST(Screenshot, TheOpenDialogInSwedish) {
    test::TempDir dir;
    dir.Write("import/default_import.pas", "begin end.");
    // Two folders with a script each give the dialog something to list.
    dir.Write("export/default_export.pas", "begin end.");
    TGuiDialogService service([] { return true; });
    TOpenFileRequest request;
    request.Title = "Kör annat script";
    // Starting at the root shows both folders.
    request.InitialFolder = dir.Root();
    request.Filter = "Script|*.pas|Alla filer|*.*";
    ShootStandardDialog("open_dialog", [&] { EXPECT_EQ(service.OpenFile(request), std::nullopt); });
}

// The folder dialog of "Grundinställningar", in the toolkit's Swedish texts.
TEST(Screenshot, TheFolderDialogInSwedish) {
    test::TempDir dir;
    // The empty file only makes the folder tree exist for the dialog to show.
    dir.Write("ftg/demo/company.sqlite", "");
    TGuiDialogService service([] { return true; });
    ShootStandardDialog("folder_dialog",
                        [&] { EXPECT_EQ(service.BrowseFolder("Välj mapp", dir.Path("ftg")), std::nullopt); });
}

}  // namespace
}  // namespace tv
