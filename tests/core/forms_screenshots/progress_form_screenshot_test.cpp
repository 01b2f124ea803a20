// Pictures of the event window, to be looked at by eye: a job of a few hundred customers with an
// error and warnings, the newest line in view at the bottom, and the window after the next job
// has cleared the tree.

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

TEST(Screenshot, EventWindowDuringAndAfterAJob) {
    TEventTree model([] {});
    TProgressForm form(nullptr, model);
    form.SetPosition(poDesigned);
    form.SetLeft(40);
    form.SetTop(40);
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

}  // namespace
}  // namespace tv
