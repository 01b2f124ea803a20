/*
 * Drives a Pascal-script component with two import plug-ins, wiring its compile, import and
 * execution callbacks to members of this engine. Each load and each compile registers the job API
 * rows with the component again and rebuilds the list of their trimmed declarations. That list is
 * sorted lazily, only when it is first read after a change.
 */
#include "automation/script_handler_engine.h"

#include "platform/rtl/trim.h"
#include "script/host/units/gui/gui_units.h"

namespace tv {

// The callbacks capture this, which holds PSScript1 as a member. Both import plug-ins are attached
// before any compile, so the import callbacks can use their units.
TScriptHandlerEngine::TScriptHandlerEngine(TJobApi api) : api_(api) {
    PSScript1.SetName("PSScript1");
    PSImport_Classes1.SetName("PSImport_Classes1");
    PSImport_DateUtils1.SetName("PSImport_DateUtils1");
    PSScript1.Plugins().Add(&PSImport_Classes1);
    PSScript1.Plugins().Add(&PSImport_DateUtils1);
    PSScript1.OnCompImport = [this](TObject* sender, script::TPSPascalCompiler& x) {
        PSScript1CompImport(sender, x);
    };
    PSScript1.OnExecImport = [this](TObject* sender, script::TPSExec& se,
                                    script::TPSRuntimeClassImporter& x) {
        PSScript1ExecImport(sender, se, x);
    };
    PSScript1.OnCompile = [this](script::TPSScript& sender) { PSScript1Compile(sender); };
}

// When there is no error code and the executor is not loaded, the not-compiled text is returned.
// Row 0 gives the bare error text; otherwise a position is prefixed, for example row 12 and column
// 5 give "(12:5): " followed by the text.
std::string JobExecErrorText(script::TPSScript& component) {
    if (component.ExecErrorCode() == script::ErNoError && component.Exec().Status() == script::isNotLoaded)
        return std::string(script::kScriptNotCompiled);
    const std::string text = component.ExecErrorToString();
    const uint32_t row = component.ExecErrorRow();
    if (row == 0) return text;
    return '(' + std::to_string(row) + ':' + std::to_string(component.ExecErrorCol()) + "): " + text;
}

void TScriptHandlerEngine::LoadScript(const std::string& fileName) {
    PSScript1.Script().LoadFromFile(fileName);
    // Registering right after loading means the declarations list matches the API before any
    // compile.
    RegisterScriptApi();
}

void TScriptHandlerEngine::RegisterScriptApi() {
    // Clearing first keeps repeated loads and compiles from duplicating declarations.
    registredMethods_.Clear();
    for (const TJobApiRow& row : api_.Rows()) AddScriptMethod(PSScript1, row);
    methodsSorted_ = false;
    if (OnMethodsRegistered) OnMethodsRegistered();
}

void TScriptHandlerEngine::AddScriptMethod(script::TPSScript& script, const TJobApiRow& row) {
    api_.Register(script, row);
    registredMethods_.Add(std::string(Trim(row.Declaration)));
}

// Sorted lazily on the first read after a registration, so several registrations cost only one
// sort.
TStringList& TScriptHandlerEngine::RegistredMethods() {
    if (!methodsSorted_) {
        registredMethods_.Sort();
        methodsSorted_ = true;
    }
    return registredMethods_;
}

void TScriptHandlerEngine::PSScript1CompImport(TObject*, script::TPSPascalCompiler& x) {
    script::CompileImportJobUnits(x, script::JobGuiUnits());
}

void TScriptHandlerEngine::PSScript1ExecImport(TObject*, script::TPSExec& se,
                                               script::TPSRuntimeClassImporter& x) {
    script::ExecImportJobUnits(se, x, script::JobGuiUnits());
}

void TScriptHandlerEngine::PSScript1Compile(script::TPSScript& sender) {
    // Compiling re-registers the whole API and then adds the import and export flag variables, so
    // each compile sees both.
    RegisterScriptApi();
    sender.AddRegisteredVariable(kFlagImport, kFlagType);
    sender.AddRegisteredVariable(kFlagExport, kFlagType);
}

}  // namespace tv
