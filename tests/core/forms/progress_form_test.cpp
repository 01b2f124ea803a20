// The event window under the offscreen platform shows the tree of its model: texts, state pictures
// and nesting through the tree view's model, the markers and buttons, nothing built while nobody can
// see it, and the file manager for a line that carries a file.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <functional>
#include <string>
#include <vector>

#include "core/forms/progress_form.h"
#include "tests/support/recording_shell.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

// The shown tree as lines: two blanks per level, "[state index]" and the text, read through the
// view's model; each row's parent is checked against the row it is under.
std::vector<std::string> Shown(TTreeRowsView& view, const QModelIndex& parent = {}, int depth = 0) {
    const QAbstractItemModel& model = *static_cast<QAbstractItemView*>(view.Widget())->model();
    std::vector<std::string> out;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex at = model.index(r, 0, parent);
        EXPECT_EQ(model.parent(at), parent);
        out.push_back(std::string(2 * depth, ' ') + "[" +
                      std::to_string(at.data(TTreeRowsView::kStateIndexRole).toInt()) + "] " +
                      at.data().toString().toStdString());
        for (auto& line : Shown(view, at, depth + 1)) out.push_back(line);
    }
    return out;
}

// The model's tree in the same form.
std::vector<std::string> Modelled(const TEventTree& tree) {
    std::vector<std::string> out;
    std::function<void(TEventNodes, int)> walk = [&](TEventNodes nodes, int d) {
        for (TEventNode n : nodes) {
            out.push_back(std::string(2 * d, ' ') + "[" + std::to_string(n.State()) + "] " + n.Text());
            walk(n.Children(), d + 1);
        }
    };
    walk(tree.Items(), 0);
    return out;
}

void AJob(TEventTree& t) {
    t.addEventItem("Start ", false);
    t.nextEvent("Ansluter till Visma", 0);
    t.setEventCount(3);
    t.StepProgress();
    t.addEventItem("kunder.xml", true);
    t.reportError("Kund 1", elResult);
    t.addEventItem("Kund 2", true);
    t.reportError("Kunde inte hitta", elError);
    t.CloseNestedEventItem();
    t.reportError("dröjer", elWarning);
    t.CloseNestedEventItem();
    t.addEventItem("Avslutad", false);
    t.Complete();
}

TEST(ProgressForm, TheWindowShowsTheTreeItsModelHolds) {
    TEventTree model([] {});
    model.addEventItem("före fönstret", true);
    TProgressForm form(nullptr, model);
    form.Show();
    EXPECT_EQ(form.Caption(), "Händelseförlopp");
    EXPECT_EQ(Shown(*form.Statustree), Modelled(model)) << "what the model held before the window was made";

    model.Clear();
    AJob(model);
    form.ShowChanges();
    EXPECT_EQ(Shown(*form.Statustree), Modelled(model));
    EXPECT_EQ(Shown(*form.Statustree),
              (std::vector<std::string>{"[1] Start ", "[2] kunder.xml", "  [4] Kund 1",
                                        "  [2] Kund 2 - Kunde inte hitta", "    [2] Kunde inte hitta",
                                        "  [3] dröjer", "[1] Avslutad"}));
    EXPECT_EQ(form.Label2->Caption(), "Ansluter till Visma");
    EXPECT_EQ(form.ProgressBar1->Max(), 3);
    EXPECT_EQ(form.ProgressBar1->Position(), 1);
    EXPECT_TRUE(form.LabelErrors->Visible());
    EXPECT_EQ(form.LabelErrors->Caption(), "Det finns fel");
    EXPECT_TRUE(form.WarningLabel->Visible());
    EXPECT_TRUE(form.CloseButton->Enabled());
    EXPECT_FALSE(form.btnCancel->Enabled());
    EXPECT_EQ(form.btnCancel->Caption(), "Avbryt");

    model.Clear();
    EXPECT_TRUE(Shown(*form.Statustree).empty()) << "the old tree goes at once";
    form.ShowChanges();
    EXPECT_FALSE(form.LabelErrors->Visible());
    EXPECT_FALSE(form.WarningLabel->Visible());
}

// A job reports once per record: the window shows the records a few times a second, and a window
// nobody can see (a run without a display, where the main window is never shown) keeps nothing of
// them beyond the model; shown, it shows the whole tree.
TEST(ProgressForm, AWindowNobodyCanSeeBuildsNothingPerRecord) {
    TEventTree model([] {});
    TProgressForm form(nullptr, model);
    model.addEventItem("kunder.xml", true);
    for (int i = 0; i < 1000; ++i) {
        model.addEventItem("Kund " + std::to_string(i), false);
        model.reportError("Lägger till", elExcessive);
        model.StepProgress();
    }
    form.ShowChanges();
    EXPECT_FALSE(form.Statustree->Live());
    EXPECT_TRUE(Shown(*form.Statustree).empty());

    form.Show();
    EXPECT_EQ(Shown(*form.Statustree), Modelled(model));
    EXPECT_EQ(form.ProgressBar1->Position(), 100) << "the status with the tree";
    // A line's row in the view is its number in the model plus one.
    const TEventNode newest = model.Items()[0].Children().back().Children().back();
    EXPECT_TRUE(form.Statustree->RowInView(newest.Id() + 1)) << "the newest line in view";

    model.reportError("Kund 1000", elInfo);
    EXPECT_EQ(form.Statustree->ShownRowCount(model.CurrentItem().Id() + 1), 1) << "waits for the batch";
    form.ShowChanges();
    EXPECT_EQ(Shown(*form.Statustree), Modelled(model));
}

TEST(ProgressForm, ADoubleClickOnAWrittenFileShowsItInTheFileManager) {
    test::RecordingShell shell;
    test::TempDir dir;
    std::string written = dir.Write("export/kunder.xml", "<quorvel/>");
    TEventTree model([] {});
    TProgressForm form(nullptr, model);
    form.Show();
    model.reportFilename("Skriver fil : [kunder.xml]", elInfo, written);
    model.reportFilename("Skriver fil : [borta.xml]", elInfo, dir.Path("borta.xml"));
    model.reportError("utan fil", elInfo);
    form.ShowChanges();
    for (int i = 0; i < 3; ++i) {
        form.Statustree->SetSelected(model.Items()[i].Id() + 1);
        form.StatustreeDblClick(form.Statustree);
    }
    EXPECT_EQ(shell.shown, std::vector<std::string>{written}) << "only a file that exists";
}

TEST(ProgressForm, ClosingTellsTheMainWindowAndCancelSetsTheFlag) {
    TEventTree model([] {});
    TProgressForm form(nullptr, model);
    int closed = 0, cancelled = 0;
    form.OnClosed = [&] { ++closed; };
    form.OnCancel = [&] { ++cancelled; };
    form.Show();
    form.CloseButtonClick(&form);
    form.btnCancelClick(&form);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(form.Visible());
}

}  // namespace
}  // namespace tv
