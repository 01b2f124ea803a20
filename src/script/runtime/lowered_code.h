#pragma once
// A statement of a script procedure lowered into steps over places: the stack the byte code
// pushes and pops for it followed once, each temporary it pushes turned into a register of the
// statement, and each instruction into a step of one format whose operands name places of known
// types: registers, globals and constants bound to their addresses when lowered, frame items found
// once per run. A step that cannot compute what the byte loop computes (a fault such as a division
// by zero, an overflow where the dialect raises, a type other than the one it was lowered for)
// changes nothing, and the statement runs the way it would without the lowering, which records any
// error at the position the byte code gives. So that this leaves everything as it was, a statement
// writes a place outside its registers only where no step after it can fail: the lowering ends the
// statement before such a step. The meaning of each step stays with the byte loop's quick forms
// (quick_ops.h), which the steps call.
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
// The most places a statement names (registers, globals, constants, frame items, the jump flag): a
// longer statement is cut where it reaches that.
inline constexpr uint32_t kMaxPlaces = 48;
// The runs one after another a statement may leave to its other way (a fault, a type it was not
// lowered for) before it is given up for good: a statement whose types never suit its steps then
// costs nothing more than its checks, a few times.
inline constexpr uint32_t kMaxMissesInARow = 16;

// A frame item a statement reads or writes in place: found from the frame's base at each run, where
// it must be of `Type`.
struct FrameItem {
    uint16_t Place = 0;  // its entry in the statement's places
    int32_t Offset = 0;
    const TPSTypeRec* Type = nullptr;
};

// One step. Its operands are entries of the statement's places; their base type codes are the
// types the statement was lowered for. A step that cannot compute answers false having changed
// nothing.
struct Step {
    enum Kind : uint8_t {
        kClear,          // A := the empty value of a pushed temporary (all bytes 0)
        kCopy,           // A := B, both of one type of Size bytes
        kAssign,         // A := B
        kCalculate,      // A op= B
        kCalculateInt,   // A op= B, both Integers, an operator that cannot fault
        kCompare,        // Boolean A := B op C
        kCompareInt,     // Boolean A := B op C, both Integers
        kCompareOrd,     // Boolean A := B op C, both of one unsigned ordinal type of Size bytes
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
    uint8_t Size = 0;
    uint16_t A = 0, B = 0, C = 0;
};

// Whether a step may answer false when it runs (a fault, a value its quick form does not take):
// no step after one that wrote a place outside the registers may.
bool MayFail(const Step& s);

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
    void** Places() const { return fPlaces.get(); }
    const std::vector<FrameItem>& FrameItems() const { return fFrameItems; }
    const std::vector<Step>& Steps() const { return fSteps; }
    // The place of the jump flag (a register), -1 where the statement does not use it; whether a
    // step writes it.
    int32_t FlagPlace() const { return fFlagPlace; }
    bool FlagWritten() const { return fFlagWritten; }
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
    bool fFlagWritten = false;
    int32_t fFlagPlace = -1;
    uint32_t fLength = 0;
    int32_t fHeight = 0;  // the items above the base where the statement begins
    std::vector<FrameItem> fFrameItems;
    std::vector<Step> fSteps;
    struct alignas(kRegisterBytes) Register {
        char Bytes[kRegisterBytes];
    };
    std::unique_ptr<Register[]> fRegisterFile;
    std::unique_ptr<void*[]> fPlaces;        // by place: its address (a frame item's set at each run)
    const decoded::Insn* fNext = nullptr;    // the instruction after the last
    const decoded::Insn* fTarget = nullptr;  // where a jump that ends it goes
};

}  // namespace lowered
}  // namespace tv::script
