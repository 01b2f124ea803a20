#pragma once
// The compiler's symbols: registered host routines, constants, global variables, and the procedures
// of a script (script procedures with their code, locals, labels and gotos, and the host routines the
// script uses).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/compiler/compile_types.h"
#include "script/compiler/record_arena.h"

namespace tv::script {

// One host routine that scripts may call.
class TPSRegProc {
public:
    void SetName(std::string_view orgName) { Name.Set(orgName); }

    TPSName Name;
    TPSParametersDecl Decl;
    bool ExportName = false;  // the name is written into the container
    std::string ImportDecl;   // the bytes the runtime binds the routine by
    // A routine whose heading is parsed when a script first names it (AddNativeFunctionLater): the
    // heading, and how many types the compiler knew when it was registered. Empty once parsed;
    // until then Decl and ImportDecl are empty.
    std::string PendingHeading;
    uint32_t TypesKnown = 0;
};

// A constant with its typed value.
class TPSConstant {
public:
    void SetName(std::string_view orgName) { Name.Set(orgName); }

    // Setters by the value's base code; each raises EPSCompilerException "Constant Value is not
    // assigned" without a value and "Constant Value Type Mismatch" for a code it does not accept.
    void SetInt(int32_t v);
    void SetUInt(uint32_t v);
    void SetInt64(int64_t v);
    void SetExtended(long double v);
    void SetChar(char c);
    void SetWideChar(char16_t c);
    void SetString(std::string_view s);
    void SetWideString(std::u16string_view s);
    void SetUnicodeString(std::u16string_view s);
    void SetSet(std::string_view bytes);

    TPSName Name;
    std::unique_ptr<TIfRVariant> Value;
    int32_t DeclarePos = -1;
    uint32_t DeclareRow = 0;
    uint32_t DeclareCol = 0;

private:
    TIfRVariant& Checked();
};

// A global variable.
class TPSVar {
public:
    void SetName(std::string_view orgName) { Name.Set(orgName); }
    void Use() { Used = true; }

    TPSName Name;
    TPSType* aType = nullptr;
    bool Used = false;
    std::string ExportName;  // written into the container when not empty
    bool SaveAsPointer = false;
    int32_t DeclarePos = -1;
    uint32_t DeclareRow = 0;
    uint32_t DeclareCol = 0;
};

// A local variable of a script procedure, or a compiler temporary (empty name).
struct TPSProcVar {
    TPSName Name;
    TPSType* aType = nullptr;
    bool Used = false;
    int32_t DeclarePos = -1;
    uint32_t DeclareRow = 0;
    uint32_t DeclareCol = 0;
};

struct TPSLabel {
    int32_t Position = -1;  // code position, -1 until placed
    uint32_t NameHash = 0;
    std::string Name;  // upper case
};

struct TPSGoto {
    uint32_t Position = 0;  // just after the jump's distance field
    uint32_t LabelIndex = 0;
};

class TPSProcedure {
public:
    virtual ~TPSProcedure() = default;
    // Read at every call the script makes, beside the record's name: kept out of the virtual table.
    bool IsInternal() const { return fInternal; }
    TPSAttributes Attributes;

protected:
    explicit TPSProcedure(bool internal) : fInternal(internal) {}

private:
    bool fInternal;  // last: a script procedure's flags fill the space after it
};

// A procedure written in the script.
class TPSInternalProcedure : public TPSProcedure {
public:
    TPSInternalProcedure() : TPSProcedure(true) {}

    // A script procedure lives in its compiler's arena (`new (arena) TPSInternalProcedure`);
    // deleting one runs its destructor only, the room comes back when the arena is reused.
    static void* operator new(size_t, TRecordArena<TPSInternalProcedure>& arena) { return arena.Take(); }
    static void operator delete(void*, TRecordArena<TPSInternalProcedure>&) {}
    static void operator delete(void*) {}
    static void* operator new(size_t) = delete;
    void Use() { Used = true; }
    void ResultUse() { ResultUsed = true; }
    void SetName(std::string_view orgName) { Name.Set(orgName); }

    // What a call of the procedure reads (the kind, the parameters, the name, the flags) comes
    // first, in the record's first two cache lines: a script of many routines calls them long
    // after it declared them, when their records are no longer in the cache. The flags fill the
    // room after the kind, so that a script's many procedures take no more memory than they need.
    bool Forwarded = false;
    bool Used = false;
    bool ResultUsed = false;
    TPSParametersDecl Decl;
    TPSName Name;
    std::string Data;                  // the procedure's code
    std::vector<TPSProcVar> ProcVars;  // declared locals, then live temporaries
    std::vector<TPSLabel> Labels;
    std::vector<TPSGoto> Gotos;
    int32_t DeclarePos = -1;
    uint32_t DeclareRow = 0;
    uint32_t DeclareCol = 0;
};

// Asks the processor for a procedure's record some steps before a walk over all procedures reaches
// it: in a script of many routines the records lie far beyond the caches by the time the container
// is written or the procedures are freed, and one record spans several cache lines.
constexpr size_t kProcedurePrefetchDistance = 4;  // records asked for ahead of the one in hand
inline void PrefetchProcedure(const TPSProcedure* proc) {
    const char* at = reinterpret_cast<const char*>(proc);
    for (size_t offset = 0; offset < sizeof(TPSInternalProcedure); offset += 64)
        __builtin_prefetch(at + offset);
}

// A host routine the script uses.
class TPSExternalProcedure : public TPSProcedure {
public:
    TPSExternalProcedure() : TPSProcedure(false) {}
    TPSRegProc* RegProc = nullptr;
};

}  // namespace tv::script
