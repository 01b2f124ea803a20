/*
 * Builds the script list window in code. A top panel holds a button tied to the Run action, and
 * below it a read-only grid over the scripts module's catalogue shows only script names. Run's
 * enabled state follows the job guard: it starts from Busy() and is then updated by the listener.
 * Running takes the selected row's file name and hands it to the runner given at construction.
 */
#include "automation/form_run_scripts.h"

#include <utility>

#include "automation/dm_scripts.h"
#include "controls/xdb_grid.h"
#include "platform/data/data_source.h"
#include "platform/gui/action.h"
#include "platform/gui/button.h"
#include "platform/gui/form_parts.h"
#include "platform/gui/panel.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/dialog_service.h"
#include "platform/rtl/files.h"

namespace tv {
namespace {

constexpr int kScriptColumnWidth = 220;

}  // namespace

const TClassInfo& TFormRunScripts::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TFormRunScripts>("TFormRunScripts").Build();
    return info;
}

// The listener greys Run while the guard reports busy and enables it otherwise. The runner is
// moved in and may be empty.
TFormRunScripts::TFormRunScripts(TComponent* AOwner, TDMScripts& scripts, TScriptRunner runScript)
    : TForm(AOwner),
      fScripts(scripts),
      fRunScript(std::move(runScript)),
      fJobListener(JobGuard(), [this](bool busy) { Run->SetEnabled(!busy); }) {
    SetName("FormRunScripts");
    SetCaption(std::string(kScriptListCaption));
    SetBorderStyle(bsSizeToolWin);
    SetDragKind(dkDock);
    SetBounds(0, 0, 260, 420);

    ActionList1 = new TActionList(this);
    ActionList1->SetName("ActionList1");
    Run = NewAction(ActionList1, "Run", kRunCaption, [this] { RunExecute(); });
    // Set from the guard's current state, so the action is right from the start.
    Run->SetEnabled(!JobGuard().Busy());

    Panel1 = Placed<TPanel>(this, this, "Panel1", alTop);
    Panel1->SetCaption("");
    Panel1->SetHeight(34);
    Panel1->SetBevelOuter(bvNone);
    RunButton = new TButton(this);
    RunButton->SetName("RunButton");
    RunButton->SetParent(Panel1);
    RunButton->SetBounds(6, 5, 75, 24);
    RunButton->SetAction(Run);

    DSScripts = new TDataSource(this);
    DSScripts->SetName("DSScripts");
    DSScripts->SetDataSet(&fScripts.CDSScripts());
    DBLScripts = Placed<TXDBGrid>(this, this, "DBLScripts", alClient);
    // The three columns are added in this order, and the indices 0 to 2 used below depend on it.
    for (const char* field : {"SCRIPT_NAME", "SCRIPT_FILENAME", "SCRIPT_DESCRIPTION"})
        DBLScripts->Columns()->Add()->SetFieldName(field);
    TXColumn* name = DBLScripts->Columns()->Items(0);
    name->Title()->SetCaption("Script");
    name->SetWidth(kScriptColumnWidth);
    DBLScripts->Columns()->Items(1)->SetVisible(false);
    DBLScripts->Columns()->Items(2)->SetVisible(false);
    // Adds dgAllowDeleteOff to the grid's existing options rather than replacing them.
    DBLScripts->SetOptions(DBLScripts->Options() + TXDBGridOptions{dgAllowDeleteOff});
    // The list shows the catalogue: a row added or a name typed there would be a script that is not.
    DBLScripts->SetReadOnly(true);
    DBLScripts->SetDataSource(DSScripts);
}

// The file is checked at run time, since a catalogue row can name a file that has since been
// removed. With an empty runner the action does nothing even for an existing file, and fromCmd is
// always false from here.
void TFormRunScripts::RunExecute() {
    TClientDataSet& scripts = fScripts.CDSScripts();
    if (scripts.IsEmpty()) return;
    const std::string file = scripts.FieldByName("SCRIPT_FILENAME").AsString();
    if (FileExists(file)) {
        if (fRunScript) fRunScript(file, false);
        return;
    }
    TMessageBoxRequest request;
    request.Text = std::string(kScriptGone) + file;
    request.Caption = Caption();
    request.Icon = TMsgIcon::Error;
    DialogService().MessageBox(request);
}

}  // namespace tv
