// The script list: one column "Script" over the catalogue, and "Kör", which runs an existing script
// through the main window's runner, names a script whose file has gone, and is grey while a job
// runs.

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "automation/dm_scripts.h"
#include "automation/form_run_scripts.h"
#include "controls/xdb_grid.h"
#include "core/job_guard.h"
#include "platform/gui/action.h"
#include "platform/gui/button.h"
#include "tests/controls/grid_test_support.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

struct ScriptList {
    ScriptList() {
        test::EnsureGridFonts();
        dir.Write("scripts/alpha.pas", "begin end.");
        dir.Write("scripts/sub/beta.pas", "begin end.");
        form = std::make_unique<TFormRunScripts>(nullptr, scripts, [this](const std::string& file, bool fromCmd) {
            runs.push_back(file + (fromCmd ? " (command)" : " (interactive)"));
        });
        form->Show();
        QWidget* window = form->Widget();
        EXPECT_TRUE(test::WaitUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        QApplication::processEvents();
    }
    // A click on the grid's row (0: the first).
    void ClickRow(int row) const {
        TXDBGrid& grid = *form->DBLScripts;
        ASSERT_TRUE(test::FocusOn(grid));
        test::Click(grid, test::CellPoint(grid, grid.IndicatorOffset(), grid.TitleOffset() + row));
    }
    void ClickRun() const { QTest::mouseClick(form->RunButton->Widget(), Qt::LeftButton); }

    test::TempDir dir;
    TDMScripts scripts{[this] { return dir.Path("scripts"); }};
    TScriptedDialogService dialogs;
    TDialogServiceScope dialogScope{dialogs};
    std::vector<std::string> runs;
    std::unique_ptr<TFormRunScripts> form;
};

TEST(ScriptList, ShowsTheScriptNamesInOneColumnWithoutRowDeletion) {
    ScriptList f;
    EXPECT_EQ(f.form->Caption(), "Scripts");
    EXPECT_EQ(f.form->Run->Caption(), "Kör");
    TXDBGrid& grid = *f.form->DBLScripts;
    ASSERT_EQ(grid.Columns()->Count(), 3);
    EXPECT_EQ(grid.Columns()->Items(0)->FieldName(), "SCRIPT_NAME");
    EXPECT_EQ(grid.Columns()->Items(0)->Title()->Caption(), "Script");
    EXPECT_EQ(grid.Columns()->Items(0)->Width(), 220);
    EXPECT_FALSE(grid.Columns()->Items(1)->Visible());
    EXPECT_FALSE(grid.Columns()->Items(2)->Visible());
    EXPECT_TRUE(grid.Options().Contains(dgAllowDeleteOff));

    f.scripts.FindScripts();
    ASSERT_TRUE(test::FocusOn(grid));
    test::Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.scripts.CDSScripts().RecordCount(), 2) << "Ctrl+Delete deletes no script row";
}

// The list shows the catalogue and takes nothing from the keyboard: Down past the last row and
// typing neither adds a script nor renames one, and "Kör" then runs the last one.
TEST(ScriptList, TakesNoNewRowsAndNoTypedNames) {
    ScriptList f;
    f.scripts.FindScripts();
    f.ClickRow(1);
    test::Key(Qt::Key_Down);
    test::Type("ny");
    test::Key(Qt::Key_Return);
    test::Key(Qt::Key_Insert);
    test::Type("x");
    test::Key(Qt::Key_Return);
    TClientDataSet& catalogue = f.scripts.CDSScripts();
    EXPECT_EQ(catalogue.State(), dsBrowse);
    EXPECT_EQ(catalogue.RecordCount(), 2);
    EXPECT_EQ(catalogue.FieldByName("SCRIPT_NAME").AsString(), "beta");
    f.ClickRun();
    EXPECT_EQ(f.runs, (std::vector<std::string>{f.dir.Path("scripts/sub/beta.pas") + " (interactive)"}));
    EXPECT_TRUE(f.dialogs.Requests().empty());
}

TEST(ScriptList, RunDoesNothingOnAnEmptyCatalogue) {
    ScriptList f;
    f.ClickRun();
    EXPECT_TRUE(f.runs.empty());
    EXPECT_TRUE(f.dialogs.Requests().empty());
}

TEST(ScriptList, RunHandsAnExistingScriptToTheRunnerAsAnInteractiveJob) {
    ScriptList f;
    f.scripts.FindScripts();
    f.ClickRow(0);
    f.ClickRow(1);
    f.ClickRun();
    EXPECT_EQ(f.runs, (std::vector<std::string>{f.dir.Path("scripts/sub/beta.pas") + " (interactive)"}));
    EXPECT_TRUE(f.dialogs.Requests().empty());
}

// While a job runs "Kör" is grey, as the main window's job actions are: a click on it starts no
// second job; once the job has ended it runs the selected script again. A list made during a job
// starts grey.
TEST(ScriptList, RunIsGreyWhileAJobRuns) {
    ScriptList f;
    f.scripts.FindScripts();
    f.ClickRow(0);
    {
        TJobGuard::TScope job(JobGuard());
        EXPECT_FALSE(f.form->Run->Enabled());
        EXPECT_FALSE(f.form->RunButton->Widget()->isEnabled());
        f.ClickRun();
        EXPECT_TRUE(f.runs.empty());
        TFormRunScripts another(nullptr, f.scripts, nullptr);
        EXPECT_FALSE(another.Run->Enabled());
    }
    EXPECT_TRUE(f.form->Run->Enabled());
    f.ClickRun();
    EXPECT_EQ(f.runs, (std::vector<std::string>{f.dir.Path("scripts/alpha.pas") + " (interactive)"}));
}

TEST(ScriptList, RunOnAScriptDeletedSinceStartUpNamesItAndRunsNothing) {
    ScriptList f;
    f.scripts.FindScripts();
    std::filesystem::remove(f.dir.Path("scripts/alpha.pas"));
    f.ClickRow(0);
    f.dialogs.QueueAnswer(TMsgAnswer::Ok);
    f.ClickRun();
    EXPECT_TRUE(f.runs.empty());
    ASSERT_EQ(f.dialogs.Requests().size(), 1u);
    const TDialogRequest& box = f.dialogs.Requests()[0];
    EXPECT_EQ(box.Text, "Filen finns inte längre: " + f.dir.Path("scripts/alpha.pas"));
    EXPECT_EQ(box.Buttons, TMsgButtons::Ok);
    EXPECT_EQ(box.Icon, TMsgIcon::Error);
}

}  // namespace
}  // namespace tv
