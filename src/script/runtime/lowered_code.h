#pragma once
// A region of a script procedure lowered into steps over places: the statements from the
// instruction it is entered at, as far as the steps take them, with the jumps between them kept
// inside (a loop runs round in the region). The stack the byte code pushes and pops for each
// statement is followed once: each temporary it pushes becomes a register of the region, and each
// instruction a step of one format whose operands name places of known types: registers, globals
// and constants bound to their addresses when lowered, frame items bound once each time the region
// is entered. Each step's kind says what it computes on which types, chosen when lowered, so the
// runner never looks at a type code for those (a few generic kinds call the quick forms for the
// rest).
//
// A statement begins where the stack is back at the height the region was entered at; it is the
// point the region falls back to. A step that cannot compute what the byte loop computes (a fault
// such as a division by zero, a value its kind does not take) changes nothing, and the decoded loop
// runs the statement it belongs to from its first instruction the way it would without the
// lowering, which records any error at the position the byte code gives. So that this leaves
// everything as it was, a statement writes a place outside the registers only where no step after
// it in the statement can fail: the lowering ends the region before such a step. The meaning of
// each step stays with the byte loop's quick forms (quick_ops.h), which the steps call.
//
// A region is lowered on its first run, when the frame shows the types of the parameters and locals
// it reads (and of what var parameters refer to); each later entry checks that the frame still holds
// them. Calls, host routines (but Include and Exclude on a set, one step), exception frames, pointers
// set and what the steps do not take end it.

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

// The bytes of one register: room for the largest value a register holds (a set of 256 elements),
// aligned for it; all but a set of more than 128 elements fit the first kNarrowBytes.
inline constexpr uint32_t kRegisterBytes = 32;
inline constexpr uint32_t kNarrowBytes = 16;
// The most places a region names (registers, globals, constants, frame items): a longer region is
// cut where it reaches that.
inline constexpr uint32_t kMaxPlaces = 96;
// The most steps of a region.
inline constexpr uint32_t kMaxSteps = 4096;
// The fewest instructions a region takes that runs no loop of its own: entering one costs about as
// much as running a few instructions through their decoded handlers, so a shorter one would cost
// more than it saves.
inline constexpr uint32_t kMinInstructions = 5;
// The entries one after another a region may leave to the other way (a fault, a type it was not
// lowered for) before it is given up for good: a region whose types never suit its steps then costs
// nothing more than its checks, a few times.
inline constexpr uint32_t kMaxMissesInARow = 16;

// The operators of the typed arithmetic steps, on each lane that has them: A := B op C.
#define TV_LOWERED_INT_OPS(X, LANE) \
    X(LANE, Add)                    \
    X(LANE, Subtract)               \
    X(LANE, Multiply)               \
    X(LANE, Divide)                 \
    X(LANE, Modulo)                 \
    X(LANE, Shl)                    \
    X(LANE, Shr)                    \
    X(LANE, And)                    \
    X(LANE, Or)                     \
    X(LANE, Xor)
#define TV_LOWERED_BYTE_OPS(X, LANE) \
    X(LANE, And)                     \
    X(LANE, Or)                      \
    X(LANE, Xor)
#define TV_LOWERED_REAL_OPS(X, LANE) \
    X(LANE, Add)                     \
    X(LANE, Subtract)                \
    X(LANE, Multiply)                \
    X(LANE, Divide)
// The operators of the set steps, A := B op C on sets of Op bytes: union, difference, intersection.
#define TV_LOWERED_SET_OPS(X, LANE) \
    X(LANE, Add)                    \
    X(LANE, Subtract)               \
    X(LANE, Multiply)
// The orders of the typed comparisons: Boolean A := B order C.
#define TV_LOWERED_ORDERS(X, LANE) \
    X(LANE, GreaterEqual)          \
    X(LANE, LessEqual)             \
    X(LANE, Greater)               \
    X(LANE, Less)                  \
    X(LANE, NotEqual)              \
    X(LANE, Equal)

// The operators of the typed unary steps, A := op B, on each width that has them.
#define TV_LOWERED_UNARY_OPS(X, WIDTH) \
    X(WIDTH, BooleanNot)               \
    X(WIDTH, Negate)                   \
    X(WIDTH, BitwiseNot)

// The lanes: the C++ type a lane computes in, by name.
#define TV_LOWERED_LANE_I32 int32_t
#define TV_LOWERED_LANE_I64 int64_t
#define TV_LOWERED_LANE_B8 uint8_t
#define TV_LOWERED_LANE_U8 uint8_t
#define TV_LOWERED_LANE_U16 uint16_t
#define TV_LOWERED_LANE_U32 uint32_t
#define TV_LOWERED_LANE_F64 double
// The integer lanes read their right operand C as RIGHT and widen it to the lane: an Int64 with an
// Integer (sign-extended) or a Cardinal (zero-extended), as the byte loop widens them.
#define TV_LOWERED_LANE_I64I int64_t
#define TV_LOWERED_LANE_I64U int64_t
#define TV_LOWERED_RIGHT_I32 int32_t
#define TV_LOWERED_RIGHT_I64 int64_t
#define TV_LOWERED_RIGHT_U32 uint32_t
#define TV_LOWERED_RIGHT_I64I int32_t
#define TV_LOWERED_RIGHT_I64U uint32_t
// The Currency lanes: a Currency with a Currency (its raw amount), an Integer, a Double or an
// Extended, as the right operand's value RIGHT; CURRENCY says whether it is a Currency's raw amount.
#define TV_LOWERED_RIGHT_CY int64_t
#define TV_LOWERED_RIGHT_CYI int32_t
#define TV_LOWERED_RIGHT_CYF double
#define TV_LOWERED_RIGHT_CYX long double
#define TV_LOWERED_CURRENCY_CY true
#define TV_LOWERED_CURRENCY_CYI false
#define TV_LOWERED_CURRENCY_CYF false
#define TV_LOWERED_CURRENCY_CYX false
// The unary widths: an integer of 1, 2, 4 or 8 bytes, computed as the unsigned number of its width.
#define TV_LOWERED_LANE_W8 uint8_t
#define TV_LOWERED_LANE_W16 uint16_t
#define TV_LOWERED_LANE_W32 uint32_t
#define TV_LOWERED_LANE_W64 uint64_t
// The real lanes compute in extended precision, by name: the type of B (FROM), of C (RIGHT) and of
// A, where the result goes (LEFT): Doubles, Extendeds, a Double with an Extended, an Extended with a
// Double, and an Integer computed on as a Double or an Extended with one.
#define TV_LOWERED_FROM_F64 double
#define TV_LOWERED_RIGHT_F64 double
#define TV_LOWERED_LEFT_F64 double
#define TV_LOWERED_FROM_F80 long double
#define TV_LOWERED_RIGHT_F80 long double
#define TV_LOWERED_LEFT_F80 long double
#define TV_LOWERED_FROM_F64X double
#define TV_LOWERED_RIGHT_F64X long double
#define TV_LOWERED_LEFT_F64X double
#define TV_LOWERED_FROM_F80D long double
#define TV_LOWERED_RIGHT_F80D double
#define TV_LOWERED_LEFT_F80D long double
#define TV_LOWERED_FROM_IF64 int32_t
#define TV_LOWERED_RIGHT_IF64 double
#define TV_LOWERED_LEFT_IF64 double
#define TV_LOWERED_FROM_IF80 int32_t
#define TV_LOWERED_RIGHT_IF80 long double
#define TV_LOWERED_LEFT_IF80 long double

// Every kind of step, X(name); the typed ones through ARITH(lane, op) and ORDER(lane, order).
#define TV_LOWERED_KINDS(X, ARITH, ORDER)                                                   \
    X(Exit)          /* leave the region at Exit's instruction */                           \
    X(Clear)         /* A := the empty value of a pushed temporary (kNarrowBytes zeros) */  \
    X(ClearWide)     /* A := the empty value of a wide set (kRegisterBytes zeros) */        \
    X(Copy1)         /* A := B, one byte */                                                 \
    X(Copy2)         /* A := B, two bytes */                                                \
    X(Copy4)         /* A := B, four bytes */                                               \
    X(Copy8)         /* A := B, eight bytes */                                              \
    X(Copy10)        /* A := B, an Extended */                                              \
    X(CopySet)       /* A := B, a set of Op bytes */                                        \
    X(Assign)        /* A := B of types TypeA, TypeB through quick::Assign */               \
    X(Calculate)     /* A op= B of types TypeA, TypeB through quick::Calculate */           \
    X(Compare)       /* Boolean A := B op C of types TypeB, TypeC through quick::Compare */ \
    X(Unary)         /* A := not, negate or bitwise not A (Op: the opcode) */               \
    X(StepBy)        /* A := A + 1 (Op 1) or A - 1 (Op 0) of type TypeA, wrapping */        \
    X(IncrementI32)  /* A := A + 1, an Integer or Cardinal, wrapping */                     \
    X(DecrementI32)  /* A := A - 1, an Integer or Cardinal, wrapping */                     \
    X(Increment8)    /* A := A + 1, an ordinal of one byte, wrapping */                     \
    X(Decrement8)    /* A := A - 1, an ordinal of one byte, wrapping */                     \
    X(Include)       /* the bit of ordinal B (a byte) set in set A; Op: its last element */ \
    X(Exclude)       /* the bit of ordinal B (a byte) cleared in set A; Op: as Include */   \
    X(SetFlag)       /* the jump flag := (B <> 0) xor Sense */                              \
    X(Jump)          /* go on at Target */                                                  \
    X(JumpIfZero)    /* go on at Target where ordinal B of TypeB is 0 */                    \
    X(JumpIfNotZero) /* go on at Target where ordinal B of TypeB is not 0 */                \
    X(JumpIfFlag)    /* go on at Target where the jump flag is set */                       \
    X(I64FromI32)    /* Int64 A := Integer B */                                             \
    X(I64FromU32)    /* Int64 A := Cardinal B */                                            \
    X(I32FromU8)     /* Integer or Cardinal A := a Byte or enumeration of one byte B */     \
    X(F64FromI32)    /* Double A := Integer B */                                            \
    X(F80FromI32)    /* Extended A := Integer B */                                          \
    X(F80FromF64)    /* Extended A := Double B */                                           \
    X(F64FromF80)    /* Double A := Extended B, rounded */                                  \
    X(CYFromI32)     /* Currency A := Integer B */                                          \
    X(CYFromF64)     /* Currency A := Double B, rounded to four decimals */                 \
    X(CYFromF80)     /* Currency A := Extended B, rounded to four decimals */               \
    TV_LOWERED_INT_OPS(ARITH, I32)                                                          \
    TV_LOWERED_INT_OPS(ARITH, I64)                                                          \
    TV_LOWERED_INT_OPS(ARITH, U32)                                                          \
    TV_LOWERED_INT_OPS(ARITH, I64I)                                                         \
    TV_LOWERED_INT_OPS(ARITH, I64U)                                                         \
    TV_LOWERED_BYTE_OPS(ARITH, B8)                                                          \
    TV_LOWERED_REAL_OPS(ARITH, CY)                                                          \
    TV_LOWERED_REAL_OPS(ARITH, CYI)                                                         \
    TV_LOWERED_REAL_OPS(ARITH, CYF)                                                         \
    TV_LOWERED_REAL_OPS(ARITH, CYX)                                                         \
    TV_LOWERED_REAL_OPS(ARITH, F64)                                                         \
    TV_LOWERED_REAL_OPS(ARITH, F80)                                                         \
    TV_LOWERED_REAL_OPS(ARITH, F64X)                                                        \
    TV_LOWERED_REAL_OPS(ARITH, F80D)                                                        \
    TV_LOWERED_REAL_OPS(ARITH, IF64)                                                        \
    TV_LOWERED_REAL_OPS(ARITH, IF80)                                                        \
    TV_LOWERED_SET_OPS(ARITH, Set)                                                          \
    TV_LOWERED_UNARY_OPS(ARITH, W8)                                                         \
    TV_LOWERED_UNARY_OPS(ARITH, W16)                                                        \
    TV_LOWERED_UNARY_OPS(ARITH, W32)                                                        \
    TV_LOWERED_UNARY_OPS(ARITH, W64)                                                        \
    X(NegateF64) /* Double A := -B */                                                       \
    X(NegateF80) /* Extended A := -B */                                                     \
    TV_LOWERED_ORDERS(ORDER, I32)                                                           \
    TV_LOWERED_ORDERS(ORDER, I64)                                                           \
    TV_LOWERED_ORDERS(ORDER, U8)                                                            \
    TV_LOWERED_ORDERS(ORDER, U16)                                                           \
    TV_LOWERED_ORDERS(ORDER, U32)                                                           \
    TV_LOWERED_ORDERS(ORDER, F64)                                                           \
    X(SetGreaterEqual) /* Boolean A := set C a subset of set B, sets of Op bytes */         \
    X(SetLessEqual)    /* Boolean A := set B a subset of set C */                           \
    X(SetNotEqual)     /* Boolean A := sets B and C differ */                               \
    X(SetEqual)        /* Boolean A := sets B and C are the same */                         \
    X(In)              /* Boolean A := ordinal B of TypeB in set C; Op: its last element */

#define TV_LOWERED_KIND_NAME(name) k##name,
#define TV_LOWERED_ARITH_NAME(lane, op) k##lane##op,
#define TV_LOWERED_ORDER_NAME(lane, order) k##lane##order,
enum Kind : uint8_t {
    TV_LOWERED_KINDS(TV_LOWERED_KIND_NAME, TV_LOWERED_ARITH_NAME, TV_LOWERED_ORDER_NAME) kKindCount
};
#undef TV_LOWERED_KIND_NAME
#undef TV_LOWERED_ARITH_NAME
#undef TV_LOWERED_ORDER_NAME

// What a comparison does after storing its Boolean: nothing, jump where it holds (Sense 1) or does
// not (Sense 0), or set the jump flag to it xor Sense.
enum Tail : uint8_t { kStore, kJumpWhere, kFlagFrom };

// One step. Its operands are entries of the region's places; their types are the ones the region
// was lowered for.
struct Step {
    Kind How = kExit;
    uint8_t Op = 0;  // the operator or opcode of a generic step
    uint8_t TypeA = 0, TypeB = 0, TypeC = 0;
    Tail Then = kStore;  // of a comparison
    uint8_t Sense = 0;
    uint16_t A = 0, B = 0, C = 0;
    uint16_t Statement = 0;  // the statement it belongs to (Region::StatementAt)
    int32_t Target = 0;      // a jump's step, an exit's instruction (Region::ExitAt)
};

// Whether a step may answer false when it runs (a fault, a value its kind does not take): no step
// after one that wrote a place outside the registers in its statement may.
bool MayFail(const Step& s);
// Whether a step writes its operand A.
bool WritesA(const Step& s);
// Whether a step goes on at its Target (where its condition holds).
bool Jumps(const Step& s);
// Whether a decoded handler runs a group of instructions of any types, each through the quick forms
// with its type codes (a number pushed and assigned, computed aside, or compared for a jump): no form
// of one type, so that a region is entered there as where decoding chose none.
bool IsGeneralGroup(uint8_t handler);

// A frame item a region reads or writes in place: found from the frame's base at each entry, where
// it must be of `Type`; where `Target` is set, the item is a Pointer (a var parameter, a function's
// result) and the place is what it refers to, which must be of `Target`.
struct FrameItem {
    uint16_t Place = 0;  // its entry in the region's places
    int32_t Offset = 0;
    const TPSTypeRec* Type = nullptr;
    const TPSTypeRec* Target = nullptr;
};

// A lowered region, kept by the decoded code of its procedure for the instruction it is entered at
// (Code::LoweredAt), whose handler (hLowered) runs it.
class Region {
public:
    enum State : uint8_t { kPending, kLowered, kRefused };

    // The region entered at `first`, whose way without the lowering is `first`'s handler until now;
    // it goes on at most up to `end` (the last instruction of the decoded code, never taken).
    // `arrived` tells by instruction from `first` whether a jump or a return may arrive there.
    // `onlyLooping`: the region is kept only where it runs a loop of its own (a jump back to one of
    // its statements); otherwise `first` runs its own way.
    Region(decoded::Insn& first, const decoded::Insn& end, std::shared_ptr<const std::vector<bool>> arrived,
           size_t firstIndex, bool onlyLooping);

    State Lowering() const { return fState; }
    // The handler that runs the entry instruction the other way.
    uint8_t Fallback() const { return fFallback; }
    // Lowers the region for the frame at `base` of `stack`, where it is about to run: kLowered, or
    // kRefused where not one statement from its entry is one the steps take.
    void Lower(const TPSStack& stack, int32_t base);
    // Gives the region up: its entry instruction runs the other way from now on.
    void Refuse();

    // The instructions its statements cover from the entry, in order, also where it was refused for
    // being short; 0 where it takes none (for tests and diagnostics).
    uint32_t Length() const { return fLength; }
    // For the runner (TPSExec::RunLowered).
    void** Places() const { return fPlaces.get(); }
    const std::vector<FrameItem>& FrameItems() const { return fFrameItems; }
    const Step* Steps() const { return fSteps.data(); }
    size_t StepCount() const { return fSteps.size(); }
    const decoded::Insn* StatementAt(uint32_t i) const { return fStatements[i]; }
    const decoded::Insn* ExitAt(int32_t i) const { return fExits[static_cast<size_t>(i)]; }
    int32_t Height() const { return fHeight; }
    // After an entry that went the other way; the region is refused after kMaxMissesInARow.
    void Missed() {
        if (++fMisses >= kMaxMissesInARow) Refuse();
    }
    void Hit() { fMisses = 0; }

private:
    // Turns each jump back to a loop's condition into the condition tested the other way round.
    void ThreadJumpsToConditions(size_t body);

    decoded::Insn& fFirst;
    const decoded::Insn& fEnd;
    std::shared_ptr<const std::vector<bool>> fArrived;
    size_t fFirstIndex;
    uint8_t fFallback;
    bool fOnlyLooping;
    State fState = kPending;
    uint8_t fMisses = 0;
    uint32_t fLength = 0;
    int32_t fHeight = 0;  // the items above the base where the region is entered
    std::vector<FrameItem> fFrameItems;
    std::vector<Step> fSteps;
    std::vector<const decoded::Insn*> fStatements;  // by statement: its first instruction
    std::vector<const decoded::Insn*> fExits;       // by exit: where it goes on
    struct alignas(kRegisterBytes) Register {
        char Bytes[kRegisterBytes];
    };
    std::unique_ptr<Register[]> fRegisterFile;
    std::unique_ptr<void*[]> fPlaces;  // by place: its address (a frame item's set at each entry)
};

}  // namespace lowered
}  // namespace tv::script
