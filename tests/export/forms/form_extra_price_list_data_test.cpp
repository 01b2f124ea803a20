/*
 * Tests the dialog that shows one customer's price-list row and asks for its running number and
 * agreement reference. Each test builds a fresh one-row client data set with PricelistData and
 * binds a new form to it by reference, so the form and the test read the same row. RunModal queues
 * the test's keystrokes and clicks to run only once Execute's modal loop has started, because
 * Execute does not return until the form closes. OK must leave the typed values posted with the
 * set back in browse state, and Cancel must leave the values posted before it.
 */
#include "export/forms/form_extra_price_list_data.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/data/client_data_set.h"
#include "platform/data/field.h"
#include "platform/gui/button.h"
#include "platform/gui/db_edit.h"
#include "platform/gui/group_box.h"
#include "platform/gui/label.h"
#include "tests/platform/gui_data/data_form_fixture.h"
#include "tests/support/screenshot.h"

namespace tv {
namespace {

// The customer price-list table with one customer's row, as the export shows it.
std::unique_ptr<TClientDataSet> PricelistData() {
    auto data = std::make_unique<TClientDataSet>();
    data->FieldDefs().Add("customernumber", TFieldType::ftString, 30);
    data->FieldDefs().Add("customername", TFieldType::ftString, 60);
    data->FieldDefs().Add("lopnr", TFieldType::ftLargeint);
    data->FieldDefs().Add("agreementref", TFieldType::ftString, 30);
    // CreateDataSet comes after every field definition, and the row is appended and posted so the
    // set starts in browse state; the tests compare against that state afterwards.
    data->CreateDataSet();
    data->Append();
    data->FieldByName("customernumber").SetAsString("7350000000011");
    data->FieldByName("customername").SetAsString("Åsa Öberg AB");
    data->FieldByName("lopnr").SetAsLargeInt(7300009000002);
    data->FieldByName("agreementref").SetAsString("AVT-1");
    data->Post();
    return data;
}

// Shows the form modally and runs `steps` in it; they end it with a click or a key.
TModalResult RunModal(TFormExtraPriceListData& form, std::function<void()> steps) {
    // A zero-delay single shot fires only after Execute has entered its loop, so the steps act on
    // a showing form. If the steps leave the form open with no result, mrAbort is assigned so that
    // a failed step ends the run instead of leaving the test waiting.
    QTimer::singleShot(0, [&] {
        steps();
        if (form.Showing() && form.ModalResult == mrNone) form.ModalResult = mrAbort;
    });
    return form.Execute();
}

// SelectAll before typing makes the keys replace the old value instead of being added to it, so
// "42" replaces 7300009000002 rather than extending it. A failing ASSERT here returns from this
// helper only, not from the calling test.
void TypeInto(TDBEdit* edit, const char* text) {
    ASSERT_TRUE(test::FocusOn(edit->Widget()));
    edit->SelectAll();
    QTest::keyClicks(edit->Widget(), text);
}

TEST(FormExtraPriceListData, ShowsTheRowWithTheAgreementReferenceFocusedFirst) {
    auto data = PricelistData();
    TFormExtraPriceListData form(nullptr, *data);
    form.Show();
    EXPECT_EQ(form.Caption(), "Skicka prislista");
    EXPECT_EQ(form.CustomerGroup->Caption(), "Kund:");
    EXPECT_EQ(form.CustomerNumberEdit->Text(), "7350000000011");
    EXPECT_EQ(form.CustomerNameEdit->Text(), "Åsa Öberg AB");
    EXPECT_EQ(form.SerialEdit->Text(), "7300009000002");
    EXPECT_EQ(form.AgreementReferenceEdit->Text(), "AVT-1");
    EXPECT_EQ(form.NoteLabel->Caption(), "Mer uppgifter för prislista som inte finns i Administration");
    EXPECT_EQ(form.OkButton->Caption(), "&OK");
    EXPECT_EQ(form.CancelButton->Caption(), "A&vbryt");
    EXPECT_EQ(form.ActiveControl(), form.AgreementReferenceEdit);
    // The customer is shown, not changed.
    ASSERT_TRUE(test::FocusOn(form.CustomerNameEdit->Widget()));
    // A keystroke in the customer name must not start an edit of the row. The set still being in
    // dsBrowse afterwards is what shows this.
    QTest::keyClicks(form.CustomerNameEdit->Widget(), "x");
    EXPECT_EQ(data->State(), dsBrowse);
    test::SaveScreenshot(form, "extra_price_list_data");
}

TEST(FormExtraPriceListData, EnterMovesOnToTheNextControl) {
    auto data = PricelistData();
    TFormExtraPriceListData form(nullptr, *data);
    form.Show();
    ASSERT_TRUE(test::FocusOn(form.SerialEdit->Widget()));
    // Return moves focus like Tab. On the last edit it only focuses OK and does not press it, so
    // the result stays mrNone.
    QTest::keyClick(form.SerialEdit->Widget(), Qt::Key_Return);
    EXPECT_TRUE(test::HasFocusSoon(form.AgreementReferenceEdit->Widget()));
    QTest::keyClick(form.AgreementReferenceEdit->Widget(), Qt::Key_Return);
    EXPECT_TRUE(test::HasFocusSoon(form.OkButton->Widget()));
    EXPECT_EQ(form.ModalResult, mrNone);
}

TEST(FormExtraPriceListData, OkWritesWhatWasTypedIntoTheRowAndCancelDropsIt) {
    auto data = PricelistData();
    {
        // The first form lives in its own scope and is destroyed before the row is checked. The
        // checks after the scope therefore see only what OK posted.
        TFormExtraPriceListData form(nullptr, *data);
        const TModalResult result = RunModal(form, [&] {
            TypeInto(form.AgreementReferenceEdit, "AVT-9");
            TypeInto(form.SerialEdit, "42");
            QTest::mouseClick(form.OkButton->Widget(), Qt::LeftButton);
        });
        EXPECT_EQ(result, mrOk);
    }
    EXPECT_EQ(data->State(), dsBrowse);
    EXPECT_EQ(data->FieldByName("agreementref").AsString(), "AVT-9");
    EXPECT_EQ(data->FieldByName("lopnr").AsLargeInt(), 42);

    // A second form opens on the row already changed to AVT-9. Cancel must discard "ANNAT" and
    // keep that value.
    TFormExtraPriceListData form(nullptr, *data);
    const TModalResult result = RunModal(form, [&] {
        TypeInto(form.AgreementReferenceEdit, "ANNAT");
        QTest::mouseClick(form.CancelButton->Widget(), Qt::LeftButton);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(data->State(), dsBrowse);
    EXPECT_EQ(data->FieldByName("agreementref").AsString(), "AVT-9");
}

}  // namespace
}  // namespace tv
