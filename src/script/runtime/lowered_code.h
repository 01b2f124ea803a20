#pragma once
// A statement of a script procedure lowered into steps over registers: the stack the byte code
// pushes and pops for it followed once, each temporary it pushes turned into a register, each
// variable and constant it reads bound to one, and each instruction into a step of one format
// whose operands name registers of known types. A lowered statement reads what it needs into its
// registers, computes every step there, and only when all are done stores what it wrote: a step
// that cannot compute what the byte loop computes (a fault such as a division by zero, an overflow
// where the dialect raises, a type other than the one it was lowered for) leaves everything as it
// was, and the statement runs the way it would without the lowering, which records any error at
// the position the byte code gives. The meaning of each step stays with the byte loop's quick
// forms (quick_ops.h), which the steps call.
//
// A statement lies between positions where the line hook may be due, jump targets and call
// returns; calls, host routines, exception frames and pointers end it. It is lowered on its first
// run, when the frame shows the types of the parameters and locals it reads; each later run checks
// that the frame still holds them.

#include <cstdint>
#include <memory>
#include <vector>

#include "script/runtime/stack.h"

namespace tv::script {

struct TPSTypeRec;

namespace decoded {
struct Insn;
}

namespace lowered {

// The bytes of one register: room for the largest scalar (an Extended), aligned for it.
inline constexpr uint32_t kRegisterBytes = 16;
// The most registers a statement uses: a longer statement is cut where it reaches that.
inline constexpr uint32_t kMaxRegisters = 48;
// The runs one after another a statement may leave to its other way (a fault, a type it was not
// lowered for) before it is given up for good: a statement whose types never suit its steps then
// costs nothing more than its reading of the registers, a few times.
inline constexpr uint32_t kMaxMissesInARow = 16;

// A value outside the registers that a statement reads or writes: its register is filled from it
// before the steps and, where the statement writes it, stored back after them.
struct Binding {
    enum Kind : uint8_t {
        kFrame,   // a stack item `Offset` from the frame's base, which must be of `Type`
        kGlobal,  // a global variable at `Data`
        kFlag,    // the jump flag (one byte: 0 or 1)
    };
    Kind How = kGlobal;
    bool Written = false;
    uint8_t Size = 0;       // the bytes of the value
    uint16_t Register = 0;  // byte offset of its register
    int32_t Offset = 0;
    const TPSTypeRec* Type = nullptr;
    void* Data = nullptr;
};

// One step. Its operands are byte offsets of registers; their base type codes are the types the
// statement was lowered for. A step that cannot compute answers false and the statement changes
// nothing.
struct Step {
    enum Kind : uint8_t {
        kClear,          // A := the empty value of a pushed temporary (all bytes 0)
        kAssign,         // A := B
        kCalculate,      // A op= B
        kCalculateInt,   // A op= B, both Integers
        kCompare,        // Boolean A := B op C
        kCompareInt,     // Boolean A := B op C, both Integers
        kStepBy,         // A := A + 1 (Op 1) or A - 1 (Op 0), wrapping at its width
        kUnary,          // A := not, negate or bitwise not A (Op: the opcode)
        kSetFlag,        // the jump flag (A) := (B <> 0) xor Op
        kJump,           // go on at the jump's target
        kJumpIfZero,     // go on at the target where ordinal B is 0
        kJumpIfNotZero,  // go on at the target where ordinal B is not 0
        kJumpIfFlag,     // go on at the target where the jump flag (B) is set
    };
    Kind How = kClear;
    uint8_t Op = 0;
    uint8_t TypeA = 0, TypeB = 0, TypeC = 0;
    uint16_t A = 0, B = 0, C = 0;
};

// A lowered statement, kept by the decoded code of its procedure on the instruction it begins at
// (decoded::Insn::Lowered), whose handler (hLowered) runs it.
class Statement {
public:
    enum State : uint8_t { kPending, kLowered, kRefused };

    // The statement beginning at `first`, whose way without the lowering is `first`'s handler
    // until now; it goes on at most up to `stop` (a position where the line hook may be due, a
    // jump target, a call's return, or the end of the decoded code).
    Statement(decoded::Insn& first, const decoded::Insn& stop);

    State Lowering() const { return fState; }
    // The handler that runs the first instruction the other way.
    uint8_t Fallback() const { return fFallback; }
    // Lowers the statement for the frame at `base` of `stack`, where it is about to run: kLowered,
    // or kRefused where its first instruction already is one the steps do not take.
    void Lower(const TPSStack& stack, int32_t base);
    // Gives the statement up: its first instruction runs the other way from now on.
    void Refuse();

    // The instructions the steps cover, from the first (for tests and diagnostics).
    uint32_t Length() const { return fLength; }
    // For the runner (TPSExec::RunLowered).
    const std::vector<Binding>& Bindings() const { return fBindings; }
    const std::vector<Step>& Steps() const { return fSteps; }
    char* Registers() const { return fRegisters; }
    int32_t Height() const { return fHeight; }
    const decoded::Insn* Next() const { return fNext; }
    const decoded::Insn* Target() const { return fTarget; }
    // After a run that went the other way; the statement is refused after kMaxMissesInARow.
    void Missed() {
        if (++fMisses >= kMaxMissesInARow) Refuse();
    }
    void Hit() { fMisses = 0; }

private:
    // Lowers the instructions from the first for the frame at `base`, as far as the steps take them.
    void LowerFrom(const TPSStack& stack, int32_t base);

    decoded::Insn& fFirst;
    const decoded::Insn& fStop;
    uint8_t fFallback;
    State fState = kPending;
    uint8_t fMisses = 0;
    uint32_t fLength = 0;
    int32_t fHeight = 0;  // the items above the base where the statement begins
    std::vector<Binding> fBindings;
    std::vector<Step> fSteps;
    struct alignas(kRegisterBytes) Register {
        char Bytes[kRegisterBytes];
    };
    std::unique_ptr<Register[]> fRegisterFile;
    char* fRegisters = nullptr;
    const decoded::Insn* fNext = nullptr;    // the instruction after the last
    const decoded::Insn* fTarget = nullptr;  // where a jump that ends it goes
};

}  // namespace lowered
}  // namespace tv::script
