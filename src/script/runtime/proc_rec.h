#pragma once
// The procedures of a loaded script: script procedures with their code, and host routines bound
// at load time to a handler that reads its arguments from the value stack.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/runtime/attributes.h"

namespace tv::script {

class TPSExec;
class TPSExternalProcRec;
namespace decoded {
class Code;
}

// A host routine as the interpreter calls it: the executor, the procedure record (its two words
// and declaration), the global variables and the value stack holding the arguments. False without
// a recorded error makes the interpreter raise "Could not call proc".
using TPSProcPtr = bool (*)(TPSExec& caller, TPSExternalProcRec& p, TPSStack& global, TPSStack& stack);

struct TPSValueRef;
// A registered property's read as the property handler runs it, Self and the index arguments read
// where they lie (`args`: Self, then the indexes) and the value written to `result`, with no stack
// item made for any of them. False with the error recorded, as the handler fails.
using TPSDirectRead = bool (*)(TPSExec& caller, const TPSValueRef* args, const TPSValueRef& result);
// The same read of a property whose routine gives UTF-8 text, the text handed back as it stands.
using TPSDirectText = bool (*)(TPSExec& caller, const TPSValueRef* args, std::string& text);

class TPSProcRec {
public:
    explicit TPSProcRec(TPSExec* owner) : FAttributes(std::make_unique<TPSRuntimeAttributes>(owner)) {}
    virtual ~TPSProcRec() = default;
    virtual bool IsExternal() const = 0;
    std::unique_ptr<TPSRuntimeAttributes> FAttributes;
};

// A constant of the code decoded once: its value and the bytes its operand takes.
struct TPSCachedConstant {
    struct TPSVariant* Value;
    uint32_t Length;
};

class TPSInternalProcRec : public TPSProcRec {
public:
    using TPSProcRec::TPSProcRec;
    ~TPSInternalProcRec() override;
    bool IsExternal() const override { return false; }
    std::string FData;  // the code
    uint32_t FLength = 0;
    uint32_t FExportNameHash = 0;
    std::string FExportDecl;
    std::string FExportName;
    // Constants of the code decoded once: by the position of their operand, 1 + the index in
    // Constants (0: not decoded yet).
    std::vector<uint32_t> ConstantSlots;
    std::vector<TPSCachedConstant> Constants;
    // The code decoded for running (decoded_code.h), made on the procedure's first run.
    std::unique_ptr<decoded::Code> Decoded;
    // The same code whose Integer parameters are read without a look at their items' types
    // (decoded::CallStep::Slot), run only in frames a call entered with Integers pushed there
    // (TPSExec::CalledCode).
    std::unique_ptr<decoded::Code> FramedDecoded;
};

class TPSExternalProcRec : public TPSProcRec {
public:
    using TPSProcRec::TPSProcRec;
    bool IsExternal() const override { return true; }
    void* FExt1 = nullptr;
    void* FExt2 = nullptr;
    std::string FName;
    TPSProcPtr FProcPtr = nullptr;
    std::string FDecl;
    // A property read FProcPtr runs that may also be called so; its number of index arguments.
    TPSDirectRead FDirectRead = nullptr;
    uint8_t FDirectReadIndexes = 0;
    // FDirectRead's read giving the text itself, where the value is UTF-8 text.
    TPSDirectText FDirectText = nullptr;
};

}  // namespace tv::script
