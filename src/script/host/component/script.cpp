/*
 * Wraps a script compiler and a debugging executor in one component, so that script text can be
 * compiled, loaded and run and its errors mapped back to source positions. Compile converts the
 * script and defines from UTF-8 to CP1252 and compiles them. During that compile, the compiler's
 * system step runs the plug-in and event imports, and the compiled output is then loaded into the
 * executor. Registration calls only take effect while a Compile is in progress. Plug-in steps run
 * in list order through RunPlugins. The executor's notification-variable hooks find this component
 * through its FId and call its events.
 */
#include "script/host/component/script.h"

#include "platform/rtl/class_info.h"
#include "platform/rtl/codepage.h"
#include "script/compiler/compiler_messages.h"
#include "script/host/component/plugin.h"
#include "script/runtime/class_bridge.h"
#include "script/runtime/value_ops.h"

namespace tv::script {

namespace {

constexpr std::string_view kSystemUnit = "SYSTEM";

// FId is set to the owning component in the constructor, so this cast holds only for the executor
// that a TPSScript created.
TPSScript& ScriptOf(TPSExec& exec) {
    return *static_cast<TPSScript*>(exec.FId);
}

// Declared here and defined after TPSScriptAccess, which they call, so that the constructor can
// take their addresses.
Variant GetNotificationVariant(TPSExec& exec, const std::string& name);
void SetNotificationVariant(TPSExec& exec, const std::string& name, const Variant& v);

}  // namespace

// The notification variables are read and written through the component's events.
class TPSScriptAccess {
public:
    // The component's handler throws when no OnGetNotificationVariant is assigned, and the
    // exception passes through to the executor's caller.
    static Variant Get(TPSScript& s, const std::string& name) { return s.DoOnGetNotificationVariant(name); }
    static void Set(TPSScript& s, const std::string& name, const Variant& v) {
        s.DoOnSetNotificationVariant(name, v);
    }
};

namespace {
Variant GetNotificationVariant(TPSExec& exec, const std::string& name) {
    return TPSScriptAccess::Get(ScriptOf(exec), name);
}
void SetNotificationVariant(TPSExec& exec, const std::string& name, const Variant& v) {
    TPSScriptAccess::Set(ScriptOf(exec), name, v);
}
}  // namespace

// Built on first call as a function-local static and shared by every instance. About has only a
// getter, so it is read-only.
const TClassInfo& TPSScript::StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TPSScript>("TPSScript")
            .Published("About", [](const TPSScript& s) { return s.About(); })
            .Published("UseDebugInfo", &TPSScript::UseDebugInfo, &TPSScript::UseDebugInfo)
            .Published("MainFileName", &TPSScript::MainFileName, &TPSScript::SetMainFileName)
            .Published("UsePreProcessor", &TPSScript::UsePreProcessor, &TPSScript::UsePreProcessor)
            .Build();
    return info;
}

TPSScript::TPSScript(TComponent* owner)
    : TComponent(owner),
      fCompiler(std::make_unique<TPSScriptCompiler>()),
      fExec(std::make_unique<TPSDebugExec>()),
      fScript(std::make_unique<TStringList>()),
      fPlugins(std::make_unique<TPSPlugins>(this)),
      fDefines(std::make_unique<TStringList>()) {
    // The compiler and the executor both keep a pointer back to this component, and their
    // callbacks all route into its Do* methods.
    TPSPascalCompiler& comp = fCompiler->Comp();
    comp.ID = this;
    comp.OnExportCheck = [this](TPSPascalCompiler&, TPSInternalProcedure& proc, const std::string& decl) {
        return DoVerifyProc(proc, decl);
    };
    // Replaces any default system steps with one step, so SystemImports runs inside every compile.
    fCompiler->SystemSteps = {[this](TPSPascalCompiler&) { SystemImports(); }};
    fCompiler->OnUnknownUses = [this](TPSPascalCompiler& c, const std::string& name) {
        return DoOnUnknownUses(c, name);
    };
    fCompiler->OnNeedFile = [this](TPSPreProcessor&, const std::string& origin, std::string& fileName,
                                   std::string& output) { return DoOnNeedFile(origin, fileName, output); };
    // FId and the two static hooks below let the executor reach this component without capturing
    // it.
    fExec->FId = this;
    fExec->FOnGetNVariant = GetNotificationVariant;
    fExec->FOnSetNVariant = SetNotificationVariant;
}

TPSScript::~TPSScript() = default;

void TPSScript::SetScript(const TStrings& lines) {
    fScript->Assign(const_cast<TStrings*>(&lines));
}

void TPSScript::SetDefines(const TStrings& lines) {
    fDefines->Assign(const_cast<TStrings*>(&lines));
}

void TPSScript::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // The component is being freed: only its address is used (its class is no longer its own).
    if (operation != opRemove) return;
    // Walks backwards so that Delete(i) shifts only items that have already been checked. Only
    // addresses are compared, because the component is partly destroyed.
    for (int i = fPlugins->Count() - 1; i >= 0; --i)
        if (static_cast<TComponent*>(fPlugins->Items(i)->Plugin()) == component) fPlugins->Delete(i);
}

void TPSScript::RunPlugins(const std::function<void(TPSPlugin&)>& step) {
    // A step may free plug-ins, whose items then leave the list: every plug-in listed when the step
    // began gets its turn in order, unless it is gone by then.
    std::vector<TPSPlugin*> turns;
    // Takes a snapshot first. Items with a null plug-in are skipped. For example, if the list
    // holds A, B and C and A's step frees B, then B is skipped and C still runs.
    for (int i = 0; i < fPlugins->Count(); ++i)
        if (TPSPlugin* p = fPlugins->Items(i)->Plugin()) turns.push_back(p);
    for (TPSPlugin* p : turns) {
        bool listed = false;
        for (int i = 0; i < fPlugins->Count() && !listed; ++i) listed = fPlugins->Items(i)->Plugin() == p;
        if (listed) step(*p);
    }
}

// ---- compiling

void TPSScript::PrepareExecutor(bool resetError) {
    // The order matters: the executor is cleared and a fresh importer is created before any
    // plug-in imports. The importer is registered on the executor only after both import rounds
    // and the OnExecImport event, and ExecOnUses runs last.
    fExec->Clear();
    if (resetError) fExec->ClearException();
    fExec->ClearspecialProcImports();
    fExec->ClearFunctionList();
    RI.reset();
    // The old importer is destroyed before the new one is built, so the two never exist together.
    RI = std::make_unique<TPSRuntimeClassImporter>();
    RunPlugins([this](TPSPlugin& p) { p.ExecImport1(*this, *RI); });
    DoOnExecImport(*RI);
    RunPlugins([this](TPSPlugin& p) { p.ExecImport2(*this, *RI); });
    RI->RegisterOn(*fExec);
    RunPlugins([this](TPSPlugin& p) { p.ExecOnUses(*this); });
}

namespace {
// Sets a flag for as long as it lives.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};
}  // namespace

void TPSScript::RefuseReload() const {
    // Emptying the executor under a run that has not returned would leave that run on freed code
    // and values; under a compile, the compile's events on a freed class registry.
    if (fExec->InRun()) throw Exception(std::string(kEngineAlreadyRunning));
    if (fCompiling) throw Exception(std::string(kCompileAlreadyRunning));
}

bool TPSScript::Compile() {
    RefuseReload();
    // fCompiling is set before the executor is emptied, so a nested Compile or SetCompiled started
    // from a plug-in step or event is refused. Both flags reset on return or on exception.
    const FlagScope compiling(fCompiling);
    PrepareExecutor(true);
    // Opens the window in which DeclareRoutine and the AddRegistered* calls are accepted.
    const FlagScope window(fCanAdd);
    fCompiler->CompilerOptions = CompilerOptions;
    fCompiler->UsePreProcessor = UsePreProcessor;
    fCompiler->MainFileName = fMainFileName;
    fCompiler->Defines.clear();
    for (int i = 0; i < fDefines->Count(); ++i)
        fCompiler->Defines.push_back(Utf8ToCp1252(fDefines->Strings(i)));
    fCompiler->OnProcessDirective = OnProcessDirective;
    fCompiler->OnProcessUnknowDirective = OnProcessUnknowDirective;
    if (!fCompiler->Compile(Utf8ToCp1252(fScript->Text()))) return false;
    // When preprocessing with SuppressLoadData, the output is not loaded here; Execute and
    // ExecuteFunction load it later.
    if (UsePreProcessor && SuppressLoadData) return true;
    return LoadExec();
}

void TPSScript::SystemImports() {
    TPSPascalCompiler& comp = fCompiler->Comp();
    // The order is CompOnUses, first import round, OnCompImport, second import round, then
    // OnCompile.
    RunPlugins([this](TPSPlugin& p) { p.CompOnUses(*this); });
    RunPlugins([this](TPSPlugin& p) { p.CompileImport1(*this); });
    DoOnCompImport();
    RunPlugins([this](TPSPlugin& p) { p.CompileImport2(*this); });
    DoOnCompile();
    (void)comp;
}

bool TPSScript::DoOnUnknownUses(TPSPascalCompiler& sender, const std::string& name) {
    // With no handler, the error carries no name.
    if (!OnFindUnknownFile) {
        sender.MakeError({}, ecUnknownIdentifier, {});
        return false;
    }
    // The handler receives the unit name in fileName, may change it, and returns the unit's text
    // in output.
    std::string fileName = name, output;
    if (!OnFindUnknownFile(this, {}, fileName, output)) {
        sender.MakeError({}, ecUnknownIdentifier, name);
        return false;
    }
    // The unit's text is compiled by the compiler that is compiling the script: that compiler takes
    // one text at a time and refuses (the refusal becomes the compile's error message).
    const bool allowUnit = sender.AllowUnit;
    // The unit text is compiled as a unit; the destructor of Restore puts back the earlier
    // AllowUnit even if Compile throws.
    sender.AllowUnit = true;
    struct Restore {
        TPSPascalCompiler& c;
        bool allow;
        ~Restore() { c.AllowUnit = allow; }
    } restore{sender, allowUnit};
    return sender.Compile(output);
}

bool TPSScript::LoadExec() {
    std::string data;
    // Fails when the compiler has no output or the executor rejects it. Debug data is loaded only
    // with UseDebugInfo, and its own result is not checked.
    if (!fCompiler->GetOutput(data)) return false;
    if (!fExec->LoadData(data)) return false;
    if (UseDebugInfo) {
        std::string debug;
        fCompiler->GetDebugOutput(debug);
        fExec->LoadDebugData(debug);
    }
    return true;
}

void TPSScript::GetCompiled(std::string& data) const {
    // Throws when the compiler holds no output.
    if (!fCompiler->GetOutput(data)) throw Exception(std::string(kScriptNotCompiled));
}

void TPSScript::SetCompiled(std::string_view data) {
    RefuseReload();
    const FlagScope compiling(fCompiling);
    // Passing false keeps any exception already recorded. fCanAdd is never set here, so
    // registration calls made during this load are refused.
    PrepareExecutor(false);
    // A load failure becomes an exception carrying the executor's error text.
    if (!fExec->LoadData(data)) throw Exception(ExecErrorToString());
}

// ---- running

bool TPSScript::Execute() {
    if (Running()) throw Exception(std::string(kEngineAlreadyRunning));
    // A run that ended with an unhandled error left the executor paused at the failing instruction;
    // Execute runs the main procedure from its start, never the rest of a failed run.
    if (fExec->Status() == isPaused && !fExec->InRun()) fExec->Stop();
    // With SuppressLoadData the output is reloaded on every Execute, and the result of the load is
    // ignored.
    if (SuppressLoadData) LoadExec();
    DoOnExecute();
    fExec->SetDebugEnabled(UseDebugInfo);
    // With no OnLine handler an empty event is installed, which clears a hook left by an earlier
    // run.
    fExec->FOnRunLine = OnLine ? [this](TPSExec&) { DoOnLine(); } : TPSOnLineEvent();
    // Success needs both a completed run and no recorded exception code.
    const bool ok = fExec->RunScript() && fExec->ExceptionCode() == ErNoError;
    DoAfterExecute();
    return ok;
}

Variant TPSScript::ExecuteFunction(const std::vector<Variant>& params, std::string_view procName) {
    // The reload goes through RefuseReload because a run may be in progress. Unlike Execute, this
    // path does not check Running, and it keeps the line hook from the last Execute.
    if (SuppressLoadData) {
        RefuseReload();
        LoadExec();
    }
    DoOnExecute();
    fExec->SetDebugEnabled(UseDebugInfo);
    Variant result = fExec->RunProcPN(params, procName);
    DoAfterExecute();
    return result;
}

void TPSScript::Stop() {
    const TPSStatus s = fExec->Status();
    // Throws unless the executor is running or paused.
    if (s != isRunning && s != isPaused) throw Exception(std::string(kNotRunning));
    fExec->Stop();
}

// ---- registration

std::string TPSScript::DeclareRoutine(std::string_view decl) {
    // Returns an empty name outside a compile or when the compiler rejects the declaration;
    // otherwise it returns the name the compiler registered.
    if (!fCanAdd) return {};
    TPSRegProc* proc = fCompiler->Comp().AddNativeFunctionLater(Utf8ToCp1252(decl));
    return proc ? proc->Name.Name : std::string();
}

bool TPSScript::AddRegisteredVariable(std::string_view varName, std::string_view varType) {
    if (!fCanAdd) return false;
    TPSVar* v = fCompiler->Comp().AddUsedVariableN(varName, varType);
    if (!v) return false;
    // The variable is exported under its own name, so the executor can find it by that name after
    // loading.
    v->ExportName = v->Name.Name;
    return true;
}

bool TPSScript::AddRegisteredPTRVariable(std::string_view varName, std::string_view varType) {
    if (!fCanAdd) return false;
    TPSVar* v = fCompiler->Comp().AddUsedPtrVariableN(varName, varType);
    if (!v) return false;
    v->ExportName = v->Name.Name;
    return true;
}

bool TPSScript::AddNotificationVariant(std::string_view varName) {
    // Allowed only while a compile is in progress, like any registered variable.
    return AddRegisteredVariable(varName, kNotificationVariantType);
}

// ---- the loaded script

TPSVariant* TPSScript::GetVariable(std::string_view name) const {
    // Returns null when no variable of that name exists, and the callers below rely on that.
    return fExec->GetVar2(name);
}

bool TPSScript::SetVarToInstance(std::string_view varName, TObject* cl) {
    TPSVariant* v = GetVariable(varName);
    if (!v) return false;
    SetVariableToInstance(v, cl);
    return true;
}

void TPSScript::SetPointerToData(std::string_view varName, void* data, const TPSTypeRec* aType) {
    TPSVariant* v = GetVariable(varName);
    // Only a variable stored as a pointer has room for one: any other holds a value of its own type.
    if (!aType || !v || v->FType->FBaseType != btPointer) throw Exception(std::string(kUnableToFindVariable));
    PointValueAt(v->Data(), data, aType);
}

bool TPSScript::TranslatePositionPos(uint32_t proc, uint32_t position, uint32_t& pos,
                                     std::string& fileName) const {
    // Only the byte position and file name are wanted, so the row and column are discarded.
    uint32_t row = 0, col = 0;
    return fExec->TranslatePositionEx(proc, position, pos, row, col, fileName);
}

bool TPSScript::TranslatePositionRC(uint32_t proc, uint32_t position, uint32_t& row, uint32_t& col,
                                    std::string& fileName) const {
    uint32_t pos = 0;
    return fExec->TranslatePositionEx(proc, position, pos, row, col, fileName);
}

TMethod TPSScript::GetProcMethod(std::string_view procName) {
    return fExec->GetProcAsMethodN(procName);
}

const TPSTypeRec* TPSScript::FindNamedType(std::string_view name) const {
    // A negative type number means no type of that name exists.
    const int32_t n = fExec->GetType(name);
    return n < 0 ? nullptr : fExec->GetTypeNo(static_cast<uint32_t>(n));
}

uint32_t TPSScript::ErrorCodePosition() const {
    // The error is recorded once the failing instruction has been read: its last byte lies in the
    // failing statement, the recorded position may already be where the next statement starts.
    const int32_t pos = ExecErrorByteCodePosition();
    // For example, a recorded position of 120 gives 119, while 0 or a negative value gives 0.
    return pos > 0 ? static_cast<uint32_t>(pos - 1) : 0;
}

void TPSScript::TranslateError(uint32_t& pos, uint32_t& row, uint32_t& col, std::string& fileName) const {
    // When translation fails, every output is reset to zero or empty rather than left unset.
    if (!fExec->TranslatePositionEx(static_cast<uint32_t>(ExecErrorProcNo()), ErrorCodePosition(), pos, row,
                                    col, fileName)) {
        pos = row = col = 0;
        fileName.clear();
    }
}

uint32_t TPSScript::ExecErrorPosition() const {
    return fExec->TranslatePosition(static_cast<uint32_t>(ExecErrorProcNo()), ErrorCodePosition());
}

uint32_t TPSScript::ExecErrorRow() const {
    // Each of Row, Col and FileName performs a full translation of its own.
    uint32_t pos, row, col;
    std::string fn;
    TranslateError(pos, row, col, fn);
    return row;
}

uint32_t TPSScript::ExecErrorCol() const {
    uint32_t pos, row, col;
    std::string fn;
    TranslateError(pos, row, col, fn);
    return col;
}

std::string TPSScript::ExecErrorFileName() const {
    uint32_t pos, row, col;
    std::string fn;
    TranslateError(pos, row, col, fn);
    return fn;
}

// ---- events

void TPSScript::DoOnLine() {
    if (OnLine) OnLine(this);
}

bool TPSScript::DoOnNeedFile(const std::string& originFileName, std::string& fileName, std::string& output) {
    return OnNeedFile ? OnNeedFile(this, originFileName, fileName, output) : false;
}

void TPSScript::DoOnCompImport() {
    if (OnCompImport) OnCompImport(this, fCompiler->Comp());
}

void TPSScript::DoOnCompile() {
    if (OnCompile) OnCompile(*this);
}

bool TPSScript::DoVerifyProc(TPSInternalProcedure& proc, const std::string& decl) {
    // With no handler every exported procedure is accepted; the handler rejects one by setting
    // error.
    if (!OnVerifyProc) return true;
    bool error = false;
    OnVerifyProc(*this, proc, decl, error);
    return !error;
}

void TPSScript::DoOnExecImport(TPSRuntimeClassImporter& ri) {
    if (OnExecImport) OnExecImport(this, *fExec, ri);
}

void TPSScript::DoOnExecute() {
    if (OnExecute) OnExecute(*this);
}

void TPSScript::DoAfterExecute() {
    if (OnAfterExecute) OnAfterExecute(*this);
}

Variant TPSScript::DoOnGetNotificationVariant(const std::string& name) {
    // Without a handler, a script's read of a notification variable fails with an exception.
    if (!OnGetNotificationVariant) throw Exception(std::string(kUnableToReadVariant));
    return OnGetNotificationVariant(*this, name);
}

void TPSScript::DoOnSetNotificationVariant(const std::string& name, const Variant& v) {
    // Without a handler, a script's write to a notification variable fails with an exception.
    if (!OnSetNotificationVariant) throw Exception(std::string(kUnableToWriteVariant));
    OnSetNotificationVariant(*this, name, v);
}

}  // namespace tv::script
