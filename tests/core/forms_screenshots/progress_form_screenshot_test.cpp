// Pictures of the event window, to be looked at by eye: a job of a few hundred customers with an
// error and warnings, the newest line in view at the bottom, and the window after the next job
// has cleared the tree; a file being read, then checked.

#include <gtest/gtest.h>

#include <string>

#include "core/forms/progress_form.h"
#include "tests/support/screenshot.h"

namespace tv {
namespace {

void ACustomerJob(TEventTree& t, int customers) {
    t.addEventItem("Start ", false);
    t.nextEvent("Importerar kunder", 3);
    t.addEventItem("kunder.xml", true);
    t.addEventItem("Kontrollerar kunder", true);
    t.reportError("Kund K17 saknar namn", elWarning);
    t.CloseNestedEventItem();
    t.addEventItem("Importerar kunder", true);
    t.setEventCount(customers);
    for (int i = 1; i <= customers; ++i) {
        const std::string key = std::to_string(i);
        t.addEventItem("Kund : K" + key, false);
        t.reportError("Lägger till", elExcessive);
        if (i == 5)
            t.reportError("Kunde inte spara kund K5", elError);
        else
            t.reportError("Kundnummer [" + std::to_string(1000 + i) + "]", elResult);
        t.StepProgress();
    }
    t.CloseNestedEventItem();
    t.CloseNestedEventItem();
    t.addEventItem("Avslutad", false);
    t.Complete();
}

// The event window over a model of its own, at the same place in every picture.
struct PlacedEventWindow {
    TEventTree model{[] {}};
    TProgressForm form{nullptr, model};
    PlacedEventWindow() {
        form.SetPosition(poDesigned);
        form.SetLeft(40);
        form.SetTop(40);
    }
};

TEST(Screenshot, EventWindowDuringAndAfterAJob) {
    PlacedEventWindow window;
    TEventTree& model = window.model;
    TProgressForm& form = window.form;
    ACustomerJob(model, 300);
    test::SaveScreenshot(form, "event_window_after_a_job");
    // What the picture is of, wherever the test runs: the newest line in view at the bottom, the
    // first scrolled away, the job's step done and its error and warnings marked.
    const TEventNode first = model.Items().front();
    const TEventNode newest = model.Items().back();
    EXPECT_EQ(newest.Text(), "Avslutad");
    EXPECT_TRUE(form.Statustree->RowInView(newest.Id() + 1));
    EXPECT_FALSE(form.Statustree->RowInView(first.Id() + 1));
    EXPECT_EQ(form.ProgressBar1->Position(), form.ProgressBar1->Max());
    EXPECT_TRUE(form.LabelErrors->Visible());
    EXPECT_TRUE(form.WarningLabel->Visible());

    model.Clear();
    model.addEventItem("Start ", false);
    model.nextEvent("Ansluter till Visma", 0);
    // What the window shows with its next batch, a tenth of a second later.
    form.ShowChanges();
    test::SaveScreenshot(form, "event_window_next_job_started");
    EXPECT_EQ(form.Statustree->ShownRowCount(0), 1) << "the last job's lines are gone";
    EXPECT_TRUE(form.Statustree->RowInView(model.Items().front().Id() + 1));
    EXPECT_EQ(form.Label2->Caption(), "Ansluter till Visma");
    EXPECT_FALSE(form.LabelErrors->Visible());
    EXPECT_FALSE(form.WarningLabel->Visible());
}

// A file's read as a step of its own: its caption and picture, the bar busy where the connection's
// three steps had left it full; then the file's check under its own caption. Beside the job's
// events, a job asked for meanwhile and refused, and the window closed during the job.
TEST(Screenshot, EventWindowWhileAFileLoadsAndIsChecked) {
    PlacedEventWindow window;
    TEventTree& model = window.model;
    TProgressForm& form = window.form;
    model.addEventItem("Start ", false);
    model.nextEvent("Ansluter till Visma", 0);
    model.setEventCount(3);
    for (int step = 0; step < 3; ++step) model.StepProgress();
    model.reportError("Använder path: /srv/tollvane/import/obehandlade/", elInfo);
    model.addEventItem("/srv/tollvane/import/obehandlade/kunder.xml", true);
    model.FileLoading("/srv/tollvane/import/obehandlade/kunder.xml");
    form.ShowChanges();
    test::SaveScreenshot(form, "event_window_while_a_file_loads");
    EXPECT_EQ(form.Label2->Caption(), "Läser in kunder.xml");
    EXPECT_EQ(form.ProgressBar1->Max(), 0) << "a busy bar, not a full one";

    model.FileLoaded("/srv/tollvane/import/obehandlade/kunder.xml");
    model.addEventItem("Kontrollerar kunder", true);
    model.setEventCount(300);
    for (int i = 1; i <= 120; ++i) {
        model.addEventItem("Kundnr: [" + std::to_string(i) + "]", false);
        model.StepProgress();
    }
    model.reportApart("Ett jobb pågår redan; /srv/tollvane/scripts/export/default_export.pas startas inte",
                      elWarning);
    model.reportApart("Programmet avslutas när jobbet är klart", elInfo);
    form.ShowChanges();
    test::SaveScreenshot(form, "event_window_while_a_file_is_checked");
    EXPECT_EQ(form.Label2->Caption(), "Kontrollerar kunder.xml");
    EXPECT_EQ(form.ProgressBar1->Position(), 120);
    EXPECT_FALSE(form.WarningLabel->Visible()) << "the refused job is no warning of the running one";
    EXPECT_TRUE(form.Statustree->RowInView(model.Items().back().Id() + 1));
}

}  // namespace
}  // namespace tv
