// The debug stream: procedure, variable, parameter and local names, and the code position of each
// statement with its source position.

#include "script/common/byte_io.h"
#include "script/compiler/expr_nodes.h"
#include "script/compiler/pascal_compiler.h"

namespace tv::script {

namespace {

void AppendName(std::string& out, std::string_view name) {
    out += name;
    // Names are terminated by kDebugNameEnd rather than length-prefixed.
    out.push_back(kDebugNameEnd);
}

}  // namespace

// Called once per procedure in procedure order, so a name's position in the list is the procedure
// number; the main block is written as an empty name.
void TPSPascalCompiler::WriteDebugProcName(const TPSProcedure& proc) {
    if (proc.IsInternal()) {
        const auto& ip = static_cast<const TPSInternalProcedure&>(proc);
        AppendName(debugOutput_,
                   ip.Name.Name == kMainProcName ? std::string_view() : std::string_view(ip.Name.OrgName));
    } else {
        AppendName(debugOutput_, static_cast<const TPSExternalProcedure&>(proc).RegProc->Name.OrgName);
    }
}

void TPSPascalCompiler::WriteDebugVarNames() {
    AppendU8(debugOutput_, dbgVarNames);
    for (const auto& v : vars_) AppendName(debugOutput_, v->Name.OrgName);
    debugOutput_.push_back(kDebugListEnd);
}

// Two lists tagged with the procedure number: parameter names (with "Result" first for a function)
// and local names in declaration order, matching the numbering OnUseVariable receives.
void TPSPascalCompiler::WriteDebugParamsAndLocals(uint32_t procNo, TPSInternalProcedure& proc) {
    AppendU8(debugOutput_, dbgParamNames);
    AppendU32(debugOutput_, procNo);
    if (proc.Decl.Result) AppendName(debugOutput_, "Result");
    for (const auto& p : proc.Decl.Params) AppendName(debugOutput_, p.OrgName);
    debugOutput_.push_back(kDebugListEnd);
    AppendU8(debugOutput_, dbgLocalNames);
    AppendU32(debugOutput_, procNo);
    for (const auto& v : proc.ProcVars) AppendName(debugOutput_, v.Name.OrgName);
    debugOutput_.push_back(kDebugListEnd);
}

void TPSPascalCompiler::WriteDebugPosition(uint32_t procNo, uint32_t codePos) {
    uint32_t pos = parser_.CurrTokenPos(), row = parser_.Row(), col = parser_.Col();
    std::string fileName;
    // The hook may rewrite position, row and column and supply a file name; otherwise the file
    // name stays empty.
    if (OnTranslateLineInfo) OnTranslateLineInfo(*this, pos, row, col, fileName);
    AppendU8(debugOutput_, dbgPosition);
    AppendName(debugOutput_, fileName);
    AppendU32(debugOutput_, procNo);
    AppendU32(debugOutput_, codePos);
    AppendU32(debugOutput_, pos);
    AppendU32(debugOutput_, row);
    AppendU32(debugOutput_, col);
}

void TPSPascalCompiler::WriteStatementPosition(TPSWriteLineKind kind) {
    bool yes = true;
    // OnWriteLine2 takes precedence over OnWriteLine; either can suppress the entry. The recorded
    // code position is the current end of the body, where the next statement's code starts.
    if (OnWriteLine2)
        yes = OnWriteLine2(*this, parser_.CurrTokenPos(), kind);
    else if (OnWriteLine)
        yes = OnWriteLine(*this, parser_.CurrTokenPos());
    if (yes) WriteDebugPosition(block_->ProcNo, static_cast<uint32_t>(block_->Proc->Data.size()));
}

}  // namespace tv::script
