// The compiler driver: the life cycle of one compile, the top-level loop over the program text and
// the uses clause.

#include "script/compiler/pascal_compiler.h"

#include <exception>
#include <new>

#include "script/compiler/compiler_state.h"
#include "script/compiler/expr_nodes.h"

namespace tv::script {

namespace {

constexpr std::string_view kSystemUnit = "SYSTEM";

}  // namespace

TPSPascalCompiler::TPSPascalCompiler() {
    // The lexer's errors are recorded here, not where they happen. Setting parserHadError_ lets
    // the CSTI_EOF case of CompileMain stop without adding a second "unexpected end of file"
    // error. The comment, string and char error kinds get their own codes, and every other kind
    // becomes a syntax error.
    parser_.OnParserError = [this](TPSPascalParser&, TPSParserErrorKind kind) {
        parserHadError_ = true;
        switch (kind) {
            case iCommentError:
                MakeError({}, ecCommentError, {});
                break;
            case iStringError:
                MakeError({}, ecStringError, {});
                break;
            case iCharError:
                MakeError({}, ecCharError, {});
                break;
            default:
                MakeError({}, ecSyntaxError, {});
                break;
        }
    };
}

TPSPascalCompiler::~TPSPascalCompiler() {
    // Compile calls Cleanup before each of its returns, which resets compiling_. So the tables
    // only need releasing here when the compiler is destroyed in the middle of a compile.
    if (compiling_) Cleanup();
}

// The tables are left alone, and so are procRecords_ and mainCode_, whose buffers carry over
// between compiles.
void TPSPascalCompiler::Clear() {
    output_.clear();
    debugOutput_.clear();
    messages_.clear();
    autoFreeList_.clear();
}

bool TPSPascalCompiler::GetOutput(std::string& s) const {
    // Compile empties the output at its start, so this answers false after a compile that stopped
    // before the container was written.
    if (output_.empty()) return false;
    s = output_;
    return true;
}

bool TPSPascalCompiler::GetDebugOutput(std::string& s) const {
    if (debugOutput_.empty()) return false;
    s = debugOutput_;
    return true;
}

bool TPSPascalCompiler::Compile(std::string_view text) {
    // A nested Compile, for example one called from an OnUses handler, would reset the tables the
    // running compile is using.
    if (compiling_) throw EPSCompilerException("A compile is already running");
    UnitName.clear();
    // Used types are numbered from 0 again in every compile.
    currUsedTypeNo_ = 0;
    IsUnit = false;
    Clear();
    // The debug stream grows with the text, to about once or twice its length; room for that much at
    // once spares a new compiler the copies of growing it step by step.
    debugOutput_.reserve(2 * text.size());
    parserHadError_ = false;
    usedUnits_.clear();
    loop_.reset();
    depth_ = 0;
    bool ok = false;
    try {
        // The catch clauses below and the Cleanup after them leave compiling_ false on every exit,
        // so the compiler can compile again.
        ok = CompileMain(text);
    } catch (const std::bad_alloc&) {
        // Said where the compile was when memory ran out, as any other compile error; the tables
        // are released first, so that there is room for the message.
        Cleanup();
        MakeError({}, ecCustomError, kCompileOutOfMemory);
        return false;
    } catch (...) {
        Cleanup();
        throw;
    }
    Cleanup();
    return ok;
}

bool TPSPascalCompiler::CallOnUses(const std::string& unitName) {
    // With no handler, every unit name is accepted.
    if (!OnUses) return true;
    try {
        return OnUses(*this, unitName);
    } catch (const std::exception& e) {
        MakeError(UnitName, ecCustomError, e.what());
        return false;
    }
}

bool TPSPascalCompiler::CompileMain(std::string_view text) {
    parser_.SetText(text);
    compiling_ = true;
    // The record lives in procArena_, which is declared before procs_ so that it outlives the
    // pointers to its records.
    std::unique_ptr<TPSInternalProcedure> main(new (procArena_) TPSInternalProcedure());
    main->Name.OrgName = "Main Proc";
    main->Name.Name = std::string(kMainProcName);
    main->Name.NameHash = HashName(main->Name.Name);
    // Swapping takes over mainCode_'s buffer and its capacity, and clear drops the old contents.
    // Cleanup swaps the buffer back, so its storage passes from one compile to the next.
    main->Data.swap(mainCode_);
    main->Data.clear();
    // This is only a provisional position; the CSTII_begin case moves it to the main block's
    // begin.
    main->DeclarePos = static_cast<int32_t>(parser_.CurrTokenPos());
    main->DeclareRow = parser_.Row();
    main->DeclareCol = parser_.Col();
    TPSInternalProcedure* mainProc = main.get();
    procs_.push_back(std::move(main));
    globalBlock_ = std::make_unique<TPSBlockInfo>(nullptr, tMainBegin);
    globalBlock_->Proc = mainProc;
    globalBlock_->ProcNo = static_cast<uint32_t>(FindProc(kMainProcName));
    block_ = globalBlock_.get();

    // The standard types and routines exist before the host's SYSTEM registration, so that
    // registration can name them. A refusal from OnUses ends the compile here.
    DefineStandardTypes();
    DefineStandardProcedures();
    if (!CallOnUses(std::string(kSystemUnit))) return false;

    // For the text "unit U; interface uses A; procedure P; implementation begin end." the states
    // run Start, AfterUnit, Interface, InterfaceDecls, Implementation.
    enum class State {
        Start,
        AfterProgram,
        AfterUnit,
        Interface,
        InterfaceDecls,
        Implementation,
        Declarations
    };
    State state = State::Start;
    TPSPascalParser& p = parser_;
    // In a unit's interface part only headings; elsewhere a whole declaration.
    auto procedureDecl = [&] {
        if (state == State::Interface || state == State::InterfaceDecls) return ParseProcedure(true, nullptr);
        // Any full declaration outside the interface moves to Declarations, and from there uses,
        // interface and implementation are refused.
        state = State::Declarations;
        return ParseProcedure(false, nullptr);
    };
    // A keyword out of order is reported as "begin expected".
    auto Refuse = [this] {
        MakeError({}, ecBeginExpected, {});
        return false;
    };
    for (bool done = false; !done;) {
        switch (p.CurrTokenID()) {
            case CSTII_program:
                if (state != State::Start) return Refuse();
                state = State::AfterProgram;
                p.Next();
                if (!ExpectNext(p, CSTI_Identifier, ecIdentifierExpected)) return false;
                if (!ExpectNext(p, CSTI_SemiColon, ecSemicolonExpected)) return false;
                break;
            case CSTII_Unit:
                // A unit heading is accepted only as the first item and only when AllowUnit is
                // set.
                if (state != State::Start || !AllowUnit) return Refuse();
                state = State::AfterUnit;
                IsUnit = true;
                p.Next();
                if (!ExpectNext(p, CSTI_Identifier, ecIdentifierExpected)) return false;
                if (!ExpectNext(p, CSTI_SemiColon, ecSemicolonExpected)) return false;
                break;
            case CSTII_Interface:
                if (state != State::AfterUnit) return Refuse();
                state = State::Interface;
                p.Next();
                break;
            case CSTII_Implementation:
                if (state != State::Interface && state != State::InterfaceDecls) return Refuse();
                state = State::Implementation;
                p.Next();
                break;
            case CSTII_uses:
                // Each part gets at most one uses clause. After a clause the state becomes
                // InterfaceDecls or Declarations, which this test refuses. Implementation is also
                // refused, so a uses clause right after "implementation" fails.
                if (state != State::Start && state != State::AfterProgram && state != State::AfterUnit &&
                    state != State::Interface)
                    return Refuse();
                if (!ProcessUses()) return false;
                state = state == State::Interface ? State::InterfaceDecls : State::Declarations;
                break;
            case CSTII_procedure:
            case CSTII_function:
                if (!procedureDecl()) return false;
                break;
            case CSTII_Label:
            case CSTII_var:
            case CSTII_const:
            case CSTII_type: {
                // Declaration sections inside the interface keep the state in the interface, so
                // implementation can still follow them.
                state = state == State::Interface || state == State::InterfaceDecls ? State::InterfaceDecls
                                                                                    : State::Declarations;
                TPSPasToken t = p.CurrTokenID();
                bool ok = t == CSTII_Label   ? ProcessLabelSection(*mainProc)
                          : t == CSTII_var   ? ProcessVarSection(nullptr)
                          : t == CSTII_const ? ProcessConstSection()
                                             : ProcessTypeSection();
                if (!ok) return false;
                break;
            }
            case CSTII_begin:
                // The main procedure's declared position becomes its begin token.
                mainProc->DeclarePos = static_cast<int32_t>(p.CurrTokenPos());
                mainProc->DeclareRow = p.Row();
                mainProc->DeclareCol = p.Col();
                // The main block ends the loop.
                if (!CompileBlock(*globalBlock_)) return false;
                done = true;
                break;
            case CSTII_end:
                // A bare "end." without a main block is accepted only for a unit or with
                // AllowNoBegin.
                if (!AllowNoBegin && !IsUnit) return Refuse();
                p.Next();
                if (!Expect(p, CSTI_Period, ecPeriodExpected)) return false;
                done = true;
                break;
            case CSTI_EOF:
                // The lexer's error is already recorded by the handler set in the constructor.
                if (parserHadError_) return false;
                if (!AllowNoEnd) {
                    MakeError({}, ecUnexpectedEndOfFile, {});
                    return false;
                }
                done = true;
                break;
            default:
                // AttributesOpenTokenID is a runtime value and so cannot be a case label.
                // Attributes open a procedure declaration.
                if (p.CurrTokenID() == AttributesOpenTokenID) {
                    if (!procedureDecl()) return false;
                    break;
                }
                MakeError({}, ecBeginExpected, {});
                return false;
        }
    }
    block_ = globalBlock_.get();
    // Gotos in the main block are resolved only now, when all of its labels are known.
    if (!ResolveGotos(*mainProc)) return false;
    // The scan goes in declaration order, so the first forward declaration that never got a body
    // is reported, at its own position.
    for (const uint32_t no : forwardProcs_) {
        auto& ip = static_cast<TPSInternalProcedure&>(*procs_[no]);
        if (ip.Forwarded) {
            MakeError({}, ecUnsatisfiedForward, ip.Name.Name)
                ->SetCustomPos(static_cast<uint32_t>(ip.DeclarePos), ip.DeclareRow, ip.DeclareCol);
            return false;
        }
    }
    if (OnExportCheck) {
        for (const auto& proc : procs_) {
            if (!proc->IsInternal()) continue;
            auto& ip = static_cast<TPSInternalProcedure&>(*proc);
            // A false answer from the host stops the compile before any container is written.
            if (!OnExportCheck(*this, ip, MakeDecl(ip.Decl))) return false;
        }
    }
    // Unused variables only produce hints; they never fail the compile.
    for (const auto& v : vars_)
        if (!v->Used)
            MakeHint({}, ehVariableNotUsed, v->Name.Name)
                ->SetCustomPos(static_cast<uint32_t>(v->DeclarePos), v->DeclareRow, v->DeclareCol);
    // Whether the container was written decides the result of Compile.
    return WriteContainer();
}

bool TPSPascalCompiler::ProcessUses() {
    TPSPascalParser& p = parser_;
    p.Next();
    for (;;) {
        if (!Expect(p, CSTI_Identifier, ecIdentifierExpected)) return false;
        std::string name = p.GetToken();
        // For "uses A, B, A;" the third name is reported as a duplicate. SYSTEM is not in
        // usedUnits_, because it is passed straight to CallOnUses.
        for (const auto& u : usedUnits_)
            if (u == name) {
                MakeError({}, ecDuplicateIdentifier, name);
                return false;
            }
        // The name is recorded before the handler runs, so a repeat is refused even when the
        // handler accepted it.
        usedUnits_.push_back(name);
        if (!CallOnUses(name)) return false;
        p.Next();
        if (p.CurrTokenID() == CSTI_SemiColon) {
            p.Next();
            return true;
        }
        // For "uses A B;" the token after A is neither ';' nor ',', and the error reported is
        // "semicolon expected".
        if (!ExpectNext(p, CSTI_Comma, ecSemicolonExpected)) return false;
    }
}

void TPSPascalCompiler::Cleanup() {
    // The tables are released whatever the handler does; its exception is passed on afterwards.
    std::exception_ptr handlerError;
    if (OnBeforeCleanup) {
        try {
            OnBeforeCleanup(*this);
        } catch (...) {
            handlerError = std::current_exception();
        }
    }
    block_ = nullptr;
    loop_.reset();
    // This must run before globalBlock_ is reset and procs_ is emptied, because Proc points into
    // procs_.
    if (globalBlock_ && globalBlock_->Proc) globalBlock_->Proc->Data.swap(mainCode_);
    globalBlock_.reset();
    regProcs_.clear();
    constants_.clear();
    vars_.clear();
    // From the last to the first: the procedures the container writer visited last are the ones
    // still in the cache.
    for (size_t i = procs_.size(); i-- > 0;) {
        // The i >= distance test keeps the index from wrapping. With a distance of 4, popping
        // record 9 prefetches record 5.
        if (i >= kProcedurePrefetchDistance) PrefetchProcedure(procs_[i - kProcedurePrefetchDistance].get());
        procs_.pop_back();
    }
    // The arena is reused only after every record in procs_ has been popped.
    procArena_.Reuse();
    for (size_t i = types_.size(); i-- > 0;) types_.pop_back();
    interfaces_.clear();
    classes_.clear();
    // The item arena is released only after the classes that point into it are gone.
    classItemArena_.Release();
    externalClasses_.clear();
    attributeTypes_.clear();
    registeredUnits_.Clear();
    forwardProcs_.clear();
    openForwards_ = 0;
    for (TNameIndex* index : {&typeIndex_, &procIndex_, &regProcIndex_, &constIndex_, &varIndex_})
        index->Clear();
    // These point into types_, which is now empty.
    anyString_ = anyMethod_ = defaultBoolType_ = pointerType_ = nullptr;
    // compiling_ is cleared before the handler's exception is rethrown.
    compiling_ = false;
    if (handlerError) std::rethrow_exception(handlerError);
}

}  // namespace tv::script
