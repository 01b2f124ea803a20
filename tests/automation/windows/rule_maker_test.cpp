// The rule editor over the plug-in host: adding steps (order, type, name), removing them, the rule
// grid's "Import" check box, and a step's settings dialog with OK and Avbryt, its log on failure,
// the action coming back on the fake clock and the module unloaded cleanly afterwards.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "automation/form_rule_maker.h"
#include "controls/xdb_grid.h"
#include "core/work_folders.h"
#include "platform/gui/action_bar.h"
#include "platform/gui/timer.h"
#include "platform/gui/db_lookup_controls.h"
#include "platform/gui/screen.h"
#include "tests/automation/plugins/rule_world.h"
#include "tests/controls/grid_test_support.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Indexes into the page's ItemBar, passed to ClickItem.
constexpr int kAddPlugin = 0;
constexpr int kShowSettings = 1;
constexpr int kRemovePlugin = 2;

// Fixture: a RuleWorld holding an empty export rule "Order", made current with First(), and a page
// that is built only when Open is called. The destructor drops the page before the dialog and
// clock scopes and the world it uses.
struct RuleMaker {
    RuleMaker() {
        test::EnsureGridFonts();
        world.AddRule("Order", WORK_EXPORT, {});
        world.host->Rules().First();
    }
    ~RuleMaker() { page.reset(); }

    void Open() {
        page = std::make_unique<TFormRuleMaker>(nullptr, *world.host);
        page->SetBounds(0, 0, 640, 520);
        page->Show();
        QWidget* window = page->Widget();
        // Waits until the window is really exposed, so mouse clicks land on laid-out geometry;
        // processEvents then flushes the pending paints.
        EXPECT_TRUE(test::WaitUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        QApplication::processEvents();
    }
    // Chooses the plug-in in the list as a click on its row does (none: no plug-in).
    void Choose(const std::string& plugin) const {
        // An empty name becomes a Null key, which chooses no plug-in at all.
        page->DBLookupListBox2->LookupList().ChooseKeyValue(plugin.empty() ? Variant::Null()
                                                                           : Variant::FromUtf8(plugin));
    }
    void Click(int item) const { page->ItemBar->ClickItem(item); }
    // The current rule's steps: "order plug-in type".
    std::vector<std::string> Steps() const {
        // Walks RuleItems, so it moves that dataset's cursor. Each entry is "order name type"
        // joined by single spaces, so an empty type leaves a trailing space, e.g. "8
        // plugin_onevent_marker ".
        std::vector<std::string> steps;
        TClientDataSet& items = world.host->RuleItems();
        for (items.First(); !items.Eof(); items.Next())
            steps.push_back(items.FieldByName("RULE_ITEM_ORDER").AsString() + " " +
                            items.FieldByName("RULE_ITEM_PLUGIN_NAME").AsString() + " " +
                            items.FieldByName("RULE_ITEM_PLUGIN_TYPE").AsString());
        return steps;
    }

    test::RuleWorld world;
    TFakeClock clock;
    TTimerClockScope clockScope{clock};
    TScriptedDialogService dialogs;
    TDialogServiceScope dialogScope{dialogs};
    std::unique_ptr<TFormRuleMaker> page;
};

TEST(RuleMaker, StepTypesFollowTheNamePrefixInAnyCase) {
    struct TCase {
        const char* plugin;
        const char* type;
    };
    // The prefix is matched in any case; "Transform" counts as xform too. "plugin_ge" is too short
    // to match get, and an event plug-in or an empty name yields no type.
    constexpr TCase kCases[] = {
        {"plugin_get_folder", "get"},     {"plugin_put_folder", "put"},  {"plugin_xform_upper", "xform"},
        {"PLUGIN_XFORM_Upper", "xform"},  {"Plugin_Transform_x", "xform"}, {"plugin_onevent_marker", ""},
        {"plugin_ge", ""},                {"", ""},
    };
    for (const TCase& c : kCases) EXPECT_EQ(TFormRuleMaker::StepTypeOf(c.plugin), c.type) << c.plugin;
}

TEST(RuleMaker, AddedStepsFollowTheGreatestOrderWithTheChosenPlugin) {
    RuleMaker f;
    // An empty file with the PLUGIN_TRANSFORM_ prefix is enough to appear in the catalogue once
    // FindPlugins reads the folder again; it sorts first in the list.
    f.world.plugins.dir.Write("plugins/PLUGIN_TRANSFORM_Caps.so", "");
    f.world.host->FindPlugins();
    f.Open();
    ASSERT_TRUE(f.page->AddPlugin->Enabled());

    // A click on the third row of the list (PLUGIN_TRANSFORM_Caps, plugin_bad_type,
    // plugin_get_folder ...) chooses it.
    TDBLookupListBox& list = *f.page->DBLookupListBox2;
    const QFontMetrics metrics(list.Widget()->font());
    QWidget* rows = static_cast<QAbstractScrollArea*>(list.Widget())->viewport();
    // Rows 0 and 1 fill the first two font heights, so y = 2 * height + 2 falls in row 2. For
    // example, with a height of 16 that is y = 34, inside 32..47.
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(20, 2 * metrics.height() + 2));
    EXPECT_EQ(f.page->CurrentRule->FieldByName("currentPlugin").AsString(), "plugin_get_folder");
    // The first add uses the clicked plug-in and gets order 1; the second uses the chosen one and
    // gets 2.
    f.Click(kAddPlugin);
    f.Choose("PLUGIN_TRANSFORM_Caps");
    f.Click(kAddPlugin);
    EXPECT_EQ(f.Steps(), (std::vector<std::string>{"1 plugin_get_folder get", "2 PLUGIN_TRANSFORM_Caps xform"}));

    // Renumbered, the first step is the greatest: the next one comes after it.
    TClientDataSet& items = f.world.host->RuleItems();
    items.First();
    items.Edit();
    // Setting the first step's order to 7 makes it the greatest, so the next step gets max + 1 =
    // 8, not count + 1 = 3.
    items.FieldByName("RULE_ITEM_ORDER").SetAsInteger(7);
    items.Post();
    f.Choose("plugin_onevent_marker");
    f.Click(kAddPlugin);
    EXPECT_EQ(f.Steps().back(), "8 plugin_onevent_marker ");

    // With nothing chosen the step has no plug-in and no type.
    f.Choose("");
    f.Click(kAddPlugin);
    // Order 9 with an empty name and an empty type gives two spaces after the number.
    EXPECT_EQ(f.Steps().back(), "9  ");
    // Every added step carries the current rule's name.
    for (items.First(); !items.Eof(); items.Next()) EXPECT_EQ(items.FieldByName("rulename").AsString(), "Order");
}

TEST(RuleMaker, StepNamesAreUniqueWithinARule) {
    RuleMaker f;
    f.Open();
    f.Choose("plugin_get_folder");
    // Forty adds of the same plug-in: each must get a distinct numeric name in 0..31999, so the
    // set ends with 40 entries.
    for (int i = 0; i < 40; ++i) f.Click(kAddPlugin);
    std::set<std::string> names;
    TClientDataSet& items = f.world.host->RuleItems();
    for (items.First(); !items.Eof(); items.Next()) {
        const int name = items.FieldByName("RULE_ITEM_NAME").AsInteger();
        EXPECT_GE(name, 0);
        EXPECT_LT(name, 32000);
        names.insert(items.FieldByName("RULE_ITEM_NAME").AsString());
    }
    EXPECT_EQ(names.size(), 40u);
}

TEST(RuleMaker, RemovingAStepAsksNothingAndKeepsItsSettingsFolder) {
    RuleMaker f;
    f.world.AddRule("Order2", WORK_EXPORT, {{1, 11, "plugin_get_folder"}, {2, 12, "plugin_put_folder"}});
    f.world.host->Rules().Locate("RuleName", Variant::FromUtf8("Order2"));
    // The settings file sits in step 11's folder, the folder the removal is expected to leave
    // alone.
    f.world.plugins.dir.Write("rules/Order2/11/plugin_get_folder.ini", "[settings]\r\n");
    f.Open();
    f.world.host->RuleItems().First();
    f.Click(kRemovePlugin);  // the scripted dialogs would raise on a question
    EXPECT_EQ(f.Steps(), (std::vector<std::string>{"2 plugin_put_folder "}));
    EXPECT_TRUE(f.world.plugins.dir.Exists("rules/Order2/11/plugin_get_folder.ini"));
    EXPECT_FALSE(f.page->RemoveRule->Enabled());
    EXPECT_EQ(f.page->RuleBar->ItemCaption(0), "T&a bort regel");
    EXPECT_FALSE(f.page->RuleBar->ItemEnabled(0));
}

TEST(RuleMaker, AClickOnTheImportCellTogglesTheRuleSide) {
    RuleMaker f;
    f.Open();
    TXDBGrid& grid = *f.page->XDBGrid2;
    // Column 2 is expected to be Import and column 1 to be hidden, so the click below aims at the
    // right cell.
    ASSERT_EQ(grid.Columns()->Items(2)->Title()->Caption(), "Import");
    EXPECT_FALSE(grid.Columns()->Items(1)->Visible());
    EXPECT_TRUE(grid.Options().Contains(dgConfirmDelete));
    TClientDataSet& rules = f.world.host->Rules();
    ASSERT_TRUE(test::FocusOn(grid));
    // IndicatorOffset skips the indicator column and TitleOffset the title row, so the point lies
    // in the first rule's Import cell.
    const QPoint cell = test::CellPoint(grid, grid.IndicatorOffset() + 2, grid.TitleOffset());
    test::Click(grid, cell);
    // A click may leave the rule being edited; posting it first means the stored value is the one
    // read.
    if (rules.State() != dsBrowse) rules.Post();
    EXPECT_EQ(rules.FieldByName("RULE_IMPORT_OR_EXPORT").AsString(), "1");
    test::Click(grid, cell);
    if (rules.State() != dsBrowse) rules.Post();
    EXPECT_EQ(rules.FieldByName("RULE_IMPORT_OR_EXPORT").AsString(), "0");
}

// A rule made in the grid starts on the export side, its "Import" box unchecked, and is stored so.
TEST(RuleMaker, ANewRuleStartsWithImportUnchecked) {
    RuleMaker f;
    f.Open();
    TXDBGrid& grid = *f.page->XDBGrid2;
    TClientDataSet& rules = f.world.host->Rules();
    ASSERT_TRUE(test::FocusOn(grid));
    // Down on the last row appends a new record, which leaves the dataset in insert mode.
    test::Key(Qt::Key_Down);
    ASSERT_EQ(rules.State(), dsInsert);
    EXPECT_FALSE(rules.FieldByName("RULE_IMPORT_OR_EXPORT").IsNull());
    // The default is set when the record is made, before any name is typed.
    EXPECT_EQ(rules.FieldByName("RULE_IMPORT_OR_EXPORT").AsInteger(), WORK_EXPORT);
    rules.FieldByName("RuleName").SetAsString("Ny");
    rules.Post();
    ASSERT_TRUE(rules.Locate("RuleName", Variant::FromUtf8("Ny")));
    EXPECT_EQ(rules.FieldByName("RULE_IMPORT_OR_EXPORT").AsString(), "0");
}

// ---- a step's settings

// Ends the settings dialog, once it shows, with the button of that caption; notes that it showed.
void AnswerSettingsDialog(const QString& button, bool* shown) {
    // Queued with a zero delay, the lambda runs on the next turn of the event loop, which is
    // inside the dialog's own loop when one is open. With no modal widget it returns and leaves
    // shown untouched.
    QTimer::singleShot(0, [button, shown] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        *shown = true;
        // Captions are compared whole, mnemonic included, so callers pass "&OK" or "&Avbryt".
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == button) QTest::mouseClick(b, Qt::LeftButton);
    });
}

struct SettingsWorld : RuleMaker {
    SettingsWorld() {
        // The module timer as the program has it; the host's waits only count.
        TPluginTimings timings;
        // Sleep does nothing here; the host is rebuilt with these timings in place of the world's.
        timings.Sleep = [](int) {};
        world.host = std::make_unique<TDMPlugins>(MakePluginsContext(*world.dm), nullptr, timings);
        world.AddRule("Fetch", WORK_IMPORT,
                      {{1, 21, "plugin_get_folder"}, {2, 22, "plugin_get_folder"}, {3, 23, "plugin_missing"}});
        world.host->Rules().Locate("RuleName", Variant::FromUtf8("Fetch"));
        Open();
    }
    void OpenSettingsOf(int order, const QString& button, bool* shown) {
        // The cast gives a 32-bit Variant to match the integer order field.
        world.host->RuleItems().Locate("RULE_ITEM_ORDER", Variant(static_cast<int32_t>(order)));
        AnswerSettingsDialog(button, shown);
        Click(kShowSettings);
        // When no dialog showed, the answer is spent here, while `shown` still lives.
        QApplication::processEvents();
    }
    std::string LogFile() const { return world.Root() + "/logs/debug.txt"; }
};

TEST(RuleMaker, SettingsWithOkAndAvbrytAreKeptOrDroppedInTheStepsFolder) {
    SettingsWorld f;
    const std::string first = f.world.Root() + "/rules/Fetch/21";
    const std::string second = f.world.Root() + "/rules/Fetch/22";
    bool shown = false;
    f.OpenSettingsOf(1, "&OK", &shown);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(fs::is_directory(first));
    // With OK the plug-in gets its settings folder, shows, saves and is tested, in that order.
    EXPECT_EQ(f.world.plugins.Calls("plugin_get_folder"),
              (std::vector<std::string>{"SetPrefsFolder\t" + first, "ShowParented", "SaveSettings", "TestModule"}));
    // The action waits for the module timer, and half a second more, on the fake clock.
    EXPECT_FALSE(f.page->ShowSettings->Enabled());
    EXPECT_EQ(Screen().Cursor(), crHourGlass);
    EXPECT_EQ(f.page->GuiTimer->Interval(), 2500u);
    EXPECT_TRUE(f.world.host->Timer1Enabled());
    EXPECT_EQ(f.world.host->ModuleManager().GetModuleCount(), 1);
    // At 2499 ms the action is still off, and the last millisecond brings it back, so the wait
    // ends exactly at the 2500 ms interval.
    f.clock.Advance(2499);
    EXPECT_FALSE(f.page->ShowSettings->Enabled());
    f.clock.Advance(1);
    EXPECT_TRUE(f.page->ShowSettings->Enabled());
    EXPECT_EQ(Screen().Cursor(), crDefault);

    // The module timer's tick unloads the module: the dialog and the plug-in's panel are gone.
    f.world.host->Timer1Timer();
    EXPECT_EQ(f.world.host->ModuleManager().GetModuleCount(), 0);

    shown = false;
    f.OpenSettingsOf(2, "&Avbryt", &shown);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(fs::is_directory(second)) << "the folder is made even when the dialog is cancelled";
    const std::vector<std::string> calls = f.world.plugins.Calls("plugin_get_folder");
    // Calls build up across both openings, so the first four (from the OK round) are skipped.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 4, calls.end()),
              (std::vector<std::string>{"SetPrefsFolder\t" + second, "ShowParented", "CancelSettings", "TestModule"}));
    f.world.host->Timer1Timer();
    EXPECT_EQ(f.world.host->ModuleManager().GetModuleCount(), 0);
    EXPECT_FALSE(fs::exists(f.LogFile())) << "nothing failed";
    // Nothing of the module was left for the unloading to clean up.
    EXPECT_EQ(f.world.log.Text().find("plugin_get_folder.so:"), std::string::npos) << f.world.log.Text();
}

TEST(RuleMaker, AStepWhosePluginIsNotInTheCatalogueOpensNothingAndIsLogged) {
    SettingsWorld f;
    TClientDataSet& catalogue = f.world.host->CDSAvailablePlugins();
    // The catalogue's cursor is put on its last row and checked again afterwards, so the failed
    // lookup must leave it where it was.
    catalogue.Last();
    const std::string current = catalogue.FieldByName("PLUGIN_NAME").AsString();
    bool shown = false;
    f.OpenSettingsOf(3, "&OK", &shown);
    EXPECT_FALSE(shown);
    EXPECT_EQ(catalogue.FieldByName("PLUGIN_NAME").AsString(), current);
    EXPECT_EQ(f.world.host->ModuleManager().GetModuleCount(), 0);
    // No sample plug-in may have received a single call.
    for (const char* plugin : test::kSamplePlugins) EXPECT_TRUE(f.world.plugins.Calls(plugin).empty()) << plugin;
    EXPECT_TRUE(fs::is_directory(f.world.Root() + "/rules/Fetch/23"));
    const std::string log = f.world.plugins.dir.Read(f.LogFile());
    EXPECT_NE(log.find("Kunde inte hitta inställt plugin för överföring av filer : plugin_missing"), std::string::npos)
        << log;
    // The action still comes back.
    f.clock.Advance(2500);
    EXPECT_TRUE(f.page->ShowSettings->Enabled());
}

TEST(RuleMaker, ANameTypedIntoANewRuleMakesNoFolderOutsideTheRuleFolder) {
    SettingsWorld f;
    TClientDataSet& rules = f.world.host->Rules();
    // ".." is still unposted in the new rule and would point outside the rules folder, so it is
    // refused and logged, and the rule stays in insert mode until Cancel drops it.
    rules.Append();
    rules.FieldByName("RuleName").SetAsString("..");
    bool shown = false;
    f.OpenSettingsOf(1, "&OK", &shown);
    EXPECT_FALSE(shown);
    EXPECT_EQ(rules.State(), dsInsert);
    const std::string log = f.world.plugins.dir.Read(f.LogFile());
    EXPECT_NE(log.find("Namnet kan inte användas som mappnamn: .."), std::string::npos) << log;
    f.clock.Advance(2500);
    EXPECT_TRUE(f.page->ShowSettings->Enabled());
    rules.Cancel();
}

TEST(RuleMaker, ClosingThePageLinksTheStepsToTheRulesAgain) {
    RuleMaker f;
    f.Open();
    // Detaching the steps from the rules by hand checks that closing the page links them back to
    // DSRules.
    f.world.host->RuleItems().SetMasterSource(nullptr);
    f.page.reset();
    EXPECT_EQ(f.world.host->RuleItems().MasterSource(), &f.world.host->DSRules());
}

}  // namespace
}  // namespace tv

