/*
 * Builds and runs the form for assembling a rule's steps from the plug-in catalogue. In the top
 * half, the rules grid is bound to the plug-in module's DSRules, and a lookup list writes the
 * chosen catalogue entry into the form's own one-row table, CurrentRule. In the bottom half, the
 * steps grid shows RuleItems under the step actions. Adding a step scans the existing steps, then
 * appends one with a fresh random name, the current rule's name, the chosen plug-in, its type and
 * the next order number. Showing settings greys its action until GuiTimer ticks, and the
 * destructor links RuleItems to DSRules again once the grids are gone.
 */
#include "automation/form_rule_maker.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <span>

#include "automation/automation_messages.h"
#include "automation/client_tables.h"
#include "automation/dm_plugins.h"
#include "automation/rule_folders.h"
#include "controls/xdb_grid.h"
#include "core/app_logger.h"
#include "core/text_log.h"
#include "platform/data/data_source.h"
#include "platform/gui/action.h"
#include "platform/gui/action_bar.h"
#include "platform/gui/db_lookup_controls.h"
#include "platform/gui/form_parts.h"
#include "platform/gui/label.h"
#include "platform/gui/panel.h"
#include "platform/gui/screen.h"
#include "platform/gui/timer.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "platform/rtl/text_compare.h"

namespace tv {
namespace {

// Name of the form's own in-memory table; its single row holds the plug-in chosen in the catalogue
// list.
constexpr std::string_view kCurrentRuleTable = "CurrentRule";
// currentPlugin holds a catalogue PLUGIN_NAME and so is as long as one.
constexpr TTableField kCurrentRuleFields[] = {
    {kCurrentRuleTable, "currentPlugin", TFieldType::ftString, 255},
    {kCurrentRuleTable, "rulename", TFieldType::ftString, 255},
};

// The step type shown for a plug-in, by the beginning of its name.
constexpr std::pair<std::string_view, std::string_view> kStepTypes[] = {
    {"plugin_get", "get"},
    {"plugin_put", "put"},
    {"plugin_xform", "xform"},
    {"plugin_transform", "xform"},
};

// Step names are numbers below this.
constexpr int kItemNameCount = 32000;

struct TColumnDef {
    const char* Field;
    const char* Title;  // nil: the column is hidden
    int Width;          // 0: the default
};

// The third column (index 2) is turned into a check box in CreateComponents, so it must stay
// third.
constexpr TColumnDef kRuleColumns[] = {
    {"RuleName", "Regel", 180},
    {"RULE_DESCRIPTION", nullptr, 0},
    {"RULE_IMPORT_OR_EXPORT", "Import", 50},
};

// rulename is bound but hidden, so the link field is present in the grid without being shown.
constexpr TColumnDef kItemColumns[] = {
    {"rulename", nullptr, 0},
    {"RULE_ITEM_ORDER", "#", 30},
    {"RULE_ITEM_PLUGIN_NAME", "Plugin", 121},
    {"RULE_ITEM_PLUGIN_TYPE", "Typ", 50},
    {"RULE_ITEM_DESCRIPTION", "Beskrivning", 194},
    {"RULE_ITEM_NAME", "Namn", 103},
};

// Adds one column per row, in row order, each bound to its field. A hidden column is still bound
// but gets no title or width. A Width of 0 or less keeps the grid's default.
void AddColumns(TXDBGrid& grid, std::span<const TColumnDef> columns) {
    for (const TColumnDef& def : columns) {
        TXColumn* column = grid.Columns()->Add();
        column->SetFieldName(def.Field);
        if (!def.Title) {
            column->SetVisible(false);
            continue;
        }
        column->Title()->SetCaption(def.Title);
        if (def.Width > 0) column->SetWidth(def.Width);
    }
}

// The greatest order number and the names of the current rule's steps, the cursor kept where it is.
struct TRuleSteps {
    // Starts at 0, so the first step of an empty rule gets order 1.
    int MaxOrder = 0;
    std::set<std::string> Names;
};

// Walks every row to collect orders and names, with controls disabled so bound grids do not follow
// the walk, then returns to the bookmarked row. Example: orders 1, 3, 2 give MaxOrder 3. On an
// empty table it returns 0 and no names without moving the cursor. If a read throws, controls are
// enabled again before the exception propagates.
TRuleSteps ScanRuleSteps(TClientDataSet& items) {
    TRuleSteps steps;
    if (items.IsEmpty()) return steps;
    const TBookmark place = items.GetBookmark();
    items.DisableControls();
    try {
        for (items.First(); !items.Eof(); items.Next()) {
            steps.MaxOrder = std::max(steps.MaxOrder, items.FieldByName("RULE_ITEM_ORDER").AsInteger());
            steps.Names.insert(items.FieldByName("RULE_ITEM_NAME").AsString());
        }
        items.GotoBookmark(place);
    } catch (...) {
        items.EnableControls();
        throw;
    }
    items.EnableControls();
    return steps;
}

}  // namespace

const TClassInfo& TFormRuleMaker::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TFormRuleMaker>("TFormRuleMaker").Build();
    return info;
}

// plugins_ is held by reference, so the plug-in module must outlive the form.
TFormRuleMaker::TFormRuleMaker(TComponent* AOwner, TDMPlugins& plugins) : TForm(AOwner), plugins_(plugins) {
    SetName("FormRuleMaker");
    CreateComponents();
}

TFormRuleMaker::~TFormRuleMaker() {
    // Stopped first, so its handler does not run while the form is being taken apart.
    GuiTimer->SetEnabled(false);
    // The grids let go of the tables before the link is made again.
    delete XDBGrid1;
    delete XDBGrid2;
    delete DBLookupListBox2;
    plugins_.RuleItems().SetMasterSource(&plugins_.DSRules());
}

// Wraps a member function in a closure over this. A null run gives an empty handler, as RemoveRule
// uses.
TAction* TFormRuleMaker::NewAction(const char* name, std::string_view caption, void (TFormRuleMaker::*run)()) {
    return tv::NewAction(ActionList1, name, caption,
                         run ? std::function<void()>([this, run] { (this->*run)(); }) : std::function<void()>());
}

void TFormRuleMaker::CreateComponents() {
    SetCaption(std::string(kRuleMakerCaption));
    SetBounds(0, 0, 600, 520);

    ActionList1 = new TActionList(this);
    ActionList1->SetName("ActionList1");
    AddPlugin = NewAction("AddPlugin", "Lägg till markerad", &TFormRuleMaker::AddPluginExecute);
    ShowSettings = NewAction("ShowSettings", "Inställningar", &TFormRuleMaker::ShowSettingsExecute);
    RemovePlugin = NewAction("RemovePlugin", "Ta bort plugin", &TFormRuleMaker::RemovePluginExecute);
    // Has no handler, and so is never enabled.
    RemoveRule = NewAction("RemoveRule", "Ta bort regel", nullptr);
    RemoveRule->SetEnabled(false);

    // Starts disabled and only ShowSettingsExecute arms it; its tick re-enables that action and
    // restores the cursor.
    GuiTimer = new TTimer(this);
    GuiTimer->SetName("GuiTimer");
    GuiTimer->SetEnabled(false);
    GuiTimer->OnTimer = [this](TObject*) { GuiTimerTimer(); };

    // One row is appended and posted at once. That gives the lookup list a record to write the
    // chosen plug-in into, and gives AddPluginExecute a record to read.
    CurrentRule = MakeClientTable(kCurrentRuleTable, kCurrentRuleFields, this);
    CurrentRule->Append();
    CurrentRule->Post();
    DSCurrentRule = new TDataSource(this);
    DSCurrentRule->SetName("DSCurrentRule");
    DSCurrentRule->SetDataSet(CurrentRule);
    DSAvailablePlugins = new TDataSource(this);
    DSAvailablePlugins->SetName("DSAvailablePlugins");
    DSAvailablePlugins->SetDataSet(&plugins_.CDSAvailablePlugins());
    dsruleitems = new TDataSource(this);
    dsruleitems->SetName("dsruleitems");
    dsruleitems->SetDataSet(&plugins_.RuleItems());

    // Above: the rules on the left, the catalogue of plug-ins on the right.
    RulesPanel = Placed<TPanel>(this, this, "RulesPanel", alTop);
    RulesPanel->SetCaption("");
    RulesPanel->SetBevelOuter(bvNone);
    RulesPanel->SetHeight(220);
    RuleListPanel = Placed<TPanel>(this, RulesPanel, "RuleListPanel", alLeft);
    RuleListPanel->SetCaption("");
    RuleListPanel->SetBevelOuter(bvNone);
    RuleListPanel->SetWidth(300);
    RuleBar = Placed<TActionBar>(this, RuleListPanel, "RuleBar", alTop);
    RuleBar->AddAction(RemoveRule, "T&a bort regel");
    XDBGrid2 = Placed<TXDBGrid>(this, RuleListPanel, "XDBGrid2", alClient);
    AddColumns(*XDBGrid2, kRuleColumns);
    // Index 2 is RULE_IMPORT_OR_EXPORT, by the order of kRuleColumns; the check box stores 1 and 0
    // for its two states.
    TXColumn* side = XDBGrid2->Columns()->Items(2);
    side->SetCheckBox(true);
    side->SetCheckBoxValues("1;0");
    XDBGrid2->SetDataSource(&plugins_.DSRules());

    PluginPanel = Placed<TPanel>(this, RulesPanel, "PluginPanel", alClient);
    PluginPanel->SetCaption("");
    PluginPanel->SetBevelOuter(bvNone);
    StaticText1 = Placed<TLabel>(this, PluginPanel, "StaticText1", alTop);
    StaticText1->SetCaption("Tillgängliga plugin");
    // Key and list field are both PLUGIN_NAME, so picking an entry writes the plug-in's own name
    // into currentPlugin.
    DBLookupListBox2 = Placed<TDBLookupListBox>(this, PluginPanel, "DBLookupListBox2", alClient);
    DBLookupListBox2->SetDataSource(DSCurrentRule);
    DBLookupListBox2->SetDataField("currentPlugin");
    DBLookupListBox2->SetListSource(DSAvailablePlugins);
    DBLookupListBox2->SetKeyField("PLUGIN_NAME");
    DBLookupListBox2->SetListField("PLUGIN_NAME");

    // Below: the steps of the current rule under their actions.
    ItemBar = Placed<TActionBar>(this, this, "ItemBar", alTop);
    ItemBar->AddAction(AddPlugin, "&Lägg till markerad");
    ItemBar->AddAction(ShowSettings, "&Inställningar");
    ItemBar->AddAction(RemovePlugin, "&Ta bort plugin");
    XDBGrid1 = Placed<TXDBGrid>(this, this, "XDBGrid1", alClient);
    AddColumns(*XDBGrid1, kItemColumns);
    XDBGrid1->SetDataSource(dsruleitems);
}

// Returns the type of the first table row whose prefix begins the name, ignoring case. For
// example, Plugin_Get_Csv gives get and plugin_transform_x gives xform. A name shorter than a
// prefix cannot match it, and when nothing matches the result is empty.
std::string TFormRuleMaker::StepTypeOf(std::string_view pluginName) {
    for (const auto& [prefix, type] : kStepTypes)
        if (pluginName.size() >= prefix.size() && AnsiSameText(pluginName.substr(0, prefix.size()), prefix))
            return std::string(type);
    return {};
}

// Draws numbers from 0 to 31999 at random until one is not among taken, and returns it as decimal
// text. With 32000 or more names taken it throws kNoFreeItemName rather than looping for ever.
// With n numeric names taken, a draw succeeds with chance (32000 - n) / 32000, so at 16000 taken
// it takes two draws on average.
std::string TFormRuleMaker::NewRuleItemName(const std::set<std::string>& taken) {
    // One generator for the process, seeded once from the clock.
    static std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> draw(0, kItemNameCount - 1);
    if (taken.size() >= static_cast<size_t>(kItemNameCount)) throw Exception(std::string(kNoFreeItemName));
    for (;;) {
        std::string name = std::to_string(draw(generator));
        if (!taken.contains(name)) return name;
    }
}

// The scan runs before Append, so the new row is neither counted in MaxOrder nor among the names
// its own is checked against. Example: with steps ordered 1 and 2, the new step gets order 3 and a
// name different from both existing names. An empty choice in the list is still posted, with an
// empty plug-in name and no type.
void TFormRuleMaker::AddPluginExecute() {
    TClientDataSet& items = plugins_.RuleItems();
    const TRuleSteps steps = ScanRuleSteps(items);
    const std::string plugin = CurrentRule->FieldByName("currentPlugin").AsString();
    items.Append();
    items.FieldByName("RULE_ITEM_NAME").SetAsString(NewRuleItemName(steps.Names));
    items.FieldByName("rulename").SetAsString(plugins_.Rules().FieldByName("RuleName").AsString());
    items.FieldByName("RULE_ITEM_PLUGIN_NAME").SetAsString(plugin);
    const std::string type = StepTypeOf(plugin);
    // Left unset when StepTypeOf finds no prefix.
    if (!type.empty()) items.FieldByName("RULE_ITEM_PLUGIN_TYPE").SetAsString(type);
    items.FieldByName("RULE_ITEM_ORDER").SetAsInteger(steps.MaxOrder + 1);
    items.Post();
}

// Deletes the step under the cursor; on an empty table nothing happens.
void TFormRuleMaker::RemovePluginExecute() {
    TClientDataSet& items = plugins_.RuleItems();
    if (!items.IsEmpty()) items.Delete();
}

// Greys the action and shows the hourglass before the work, and arms GuiTimer after it whether the
// work succeeded or not, so the action always comes back. Errors from the name check, the folder,
// the lookup or the panel are written to the log rather than shown to the user.
void TFormRuleMaker::ShowSettingsExecute() {
    Screen().SetCursor(crHourGlass);
    ShowSettings->SetEnabled(false);
    try {
        // A name typed into a rule not yet posted has not been checked yet.
        CheckRuleFolderName(plugins_.Rules().FieldByName("RuleName").AsString());
        const std::string folder = plugins_.getRuleItemFolder();
        // The whole folder path is created before DisplaySettings receives it.
        ForceDirectories(folder);
        // Only the step's own plug-in may show its panel and keep settings in the step's folder.
        const std::string plugin = plugins_.RuleItems().FieldByName("RULE_ITEM_PLUGIN_NAME").AsString();
        // Locate also moves the catalogue's cursor onto that plug-in. When the plug-in is missing,
        // the error message carries its name.
        if (!plugins_.CDSAvailablePlugins().Locate("PLUGIN_NAME", Variant::FromUtf8(plugin)))
            throw Exception(std::string(kPluginNotFound) + plugin);
        plugins_.DisplaySettings(folder);
    } catch (const std::exception& e) {
        WriteToLog(e.what());
    }
    // The interval is the plug-in module's Timer1 interval plus kSettingsReopenMarginMs, and that
    // Timer1 is started along with GuiTimer.
    GuiTimer->SetInterval(static_cast<uint32_t>(plugins_.Timer1Interval() + kSettingsReopenMarginMs));
    plugins_.SetTimer1Enabled(true);
    GuiTimer->SetEnabled(true);
}

// Undoes what ShowSettingsExecute did before its work: the action is enabled again and the cursor
// returns to normal.
void TFormRuleMaker::GuiTimerTimer() {
    ShowSettings->SetEnabled(true);
    Screen().SetCursor(crDefault);
}

// Logs to the plug-in context's log file. When that write throws, the text goes to the application
// logger together with the error, so a failed log write does not escape the catch handler that
// called this.
void TFormRuleMaker::WriteToLog(const std::string& text) const {
    try {
        WriteLog(plugins_.Context().getLogFile(), text, true, true);
    } catch (const std::exception& e) {
        AppLogger().LogError(text, e);
    }
}

}  // namespace tv
