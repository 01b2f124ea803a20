#pragma once
// A script procedure's code in the form the interpreter runs: every instruction decoded once, its
// operands resolved as far as loading allows (global variables and constants to their values,
// stack variables to their distance from the stack base), its jumps to the instructions they reach,
// and a handler chosen for it. Each decoded instruction keeps its byte position, so the line hook,
// the debugger and every recorded error see exactly the positions of the byte code. Whatever a
// handler cannot do the quick way (an unexpected type, a fault, a host routine) runs from the bytes
// as before; a procedure whose bytes cannot be decoded to their end runs the rest from the bytes.
//
// Neighbouring instructions may also run as one (Fast): a jump that follows an instruction is taken
// with it, and a few sequences the compiler writes are done in one step (appending to a string in
// place, a number computed aside, a pointer led to a field of an element, a comparison that decides a
// jump). Such a group never spans a position where the line hook may be due: a position the debug
// information names, a jump target or the return position of a call.

#include <cstdint>
#include <forward_list>
#include <memory>
#include <span>
#include <vector>

#include "script/runtime/errors.h"
#include "script/runtime/proc_rec.h"
#include "script/runtime/stack.h"

namespace tv::script {

class TPSExec;

// The constant whose operand (its kind byte) starts at `at` in the procedure's code, decoded on its
// first use and kept by the procedure. False when it cannot be decoded: `error` and `errorPos` say
// which error the interpreter records and at which position.
bool CachedConstant(const TPSExec& exec, TPSInternalProcRec& proc, uint32_t at, TPSCachedConstant& out,
                    TPSError& error, uint32_t& errorPos);

namespace lowered {
class Region;
}

namespace decoded {

// A variable: a global (or a decoded constant), whose value never moves while the script is loaded,
// or an item on the stack counted from the stack base.
struct Var {
    TPSVariant* Item = nullptr;  // nil: on the stack
    int32_t Offset = 0;          // on the stack: the item's distance from the stack base
    // The position variable of a VariableIndex (Operand::IndexVar): a constant added to its value,
    // wrapping on 32 bits (a[i + 1], its steps summed when decoded: LeadPath); 0 elsewhere.
    uint32_t Plus = 0;
};

// Field: a field of a record whose type is known when decoded (hFieldUse only), Index its byte offset
// and Type its type.
enum class Selector : uint8_t { None, ConstantIndex, VariableIndex, Field };

// How an operand is found when it runs.
enum class Shape : uint8_t {
    Direct,  // a constant, or a global that is no Pointer: Data and Type
    Stack,   // a stack item, no field or element
    Other,   // the general way
    // A field or element of a global or stack item, found in one step when run (ElementPlace).
    // An element of a global dynamic array has Data (the array's value) and Type (its element type).
    Element,
};

// Operand::Index of a VariableIndex whose variable is a global of type Integer, which never changes,
// and no constant is added to (IndexVar.Plus 0).
inline constexpr uint32_t kGlobalInteger = 1;

// Operand::Known of a stack item whose type decoding could not tell.
inline constexpr uint8_t kUnknownCode = 0xFF;

struct Operand {
    Shape How = Shape::Other;
    Selector Select = Selector::None;
    bool Temp = false;  // a constant
    // A stack item of Shape::Stack: the base type decoding expects it to have (the type of the push
    // that made it, as the code's pushes and pops stand where the instruction is), kUnknownCode
    // where it cannot tell (a parameter, a Pointer's target). It only chooses a form: every form
    // still reads the item's own type when it runs.
    uint8_t Known = kUnknownCode;
    uint32_t Index = 0;  // the field number or element position of ConstantIndex; VariableIndex:
                         // kGlobalInteger when IndexVar is a global of type Integer (read in place)
    Var Base;
    Var IndexVar;        // the variable holding the position of VariableIndex
    void* Data = nullptr;  // Direct: the value
    const TPSTypeRec* Type = nullptr;
    // Set while running by the real expressions whose operands are bound to their places
    // (run_decoded_arith.h, TPSStack::BindingEpoch): for the operand of a copy or a step, the
    // Double it reads, and for a destination the Double it writes, nil where it is found the
    // general way; for the first instruction of such an expression, the binding epoch its
    // operands were bound in (0: never).
    mutable union {
        void* Place;
        uint64_t Epoch;
    } Bound{nullptr};
    // A constant of a real expression given as a Double (Code::GiveConstantsAsDoubles): its value,
    // where Data points.
    double AsDouble = 0;
};

// What a decoded instruction does (Insn::Code, Insn::Fast): one entry per handler, each the name
// of the enumerator and of the interpreter's label for it (run_decoded.cpp takes one of each).
// A new handler is added here and given a case there.
// One handler a line, as the table reads best:
// clang-format off
#define TV_DECODED_HANDLERS(X) \
    X(hBytes) /* from the byte code */ \
    X(hAssign) \
    X(hCalculate) \
    X(hCompare) \
    X(hPushReference) \
    X(hPop) \
    X(hCall) /* a script procedure */ \
    X(hCallHost) /* a host routine */ \
    X(hReturn) \
    X(hJump) \
    X(hJumpIfZero) \
    X(hJumpIfNotZero) \
    X(hPushNew) \
    X(hSetPointer) \
    X(hSetFlag) \
    X(hJumpIfFlag) \
    X(hIncrement) \
    X(hDecrement) \
    X(hNop) \
    X(hUnary) /* not, negate, bitwise not (the opcode says which) */ \
    X(hPushFrame) /* an exception frame pushed */ \
    X(hPopFrame) /* an exception frame's part ended (Op: the part) */ \
    /* Fast forms only. */ \
    X(hCompareJump) /* compare, then jump on the Boolean it stored (the next instruction) */ \
    X(hAppendString) /* push, assign, add, assign back, pop: a string appended to in place */ \
    X(hTempExpr) /* push a number, compute into it, use it, pop: the number held aside */ \
    X(hElementPointer) /* push a pointer, point it at a variable, then at fields and elements of it */ \
    X(hPushAssign) /* push a value, assign to it */ \
    X(hPopMany) /* pops one after another */ \
    X(hCompareFlag) /* push a Boolean, compare into it, set the flag from it, pop, jump on the flag */ \
    /* Fast forms whose operands are all Integer values read in place: constants and globals of */ \
    /* that type, and stack items (or what a stack Pointer leads to) found to be of it when run. */ \
    /* Any other type runs the general form (IntegerGeneral). */ \
    X(hAssignInt) \
    X(hCalculateInt) /* the right also a Cardinal constant or global, its 32 bits taken */ \
    X(hCompareInt) /* the destination a Boolean */ \
    X(hCompareJumpInt) \
    /* hCompareInt and hCompareJumpInt for two ordinals of one byte and of one type (characters, */ \
    /* Booleans, bytes, enumerations), ordered as unsigned bytes. */ \
    X(hCompareOrd) \
    X(hCompareJumpOrd) \
    /* hCompareInt and hCompareJumpInt for a Char against a WideChar, or a WideChar against a */ \
    /* Char, ordered as the full rules order the one-character texts made of them. */ \
    X(hCompareChars) \
    X(hCompareJumpChars) \
    X(hIncrementInt) \
    X(hDecrementInt) \
    /* The temporary an Integer too; z also a Cardinal stack item it is assigned to (the position */ \
    /* of an element computed aside), which takes the Integer's 32 bits. */ \
    X(hTempExprInt) \
    /* push Integer; temp := x; temp op= y; z := temp; pop: x op y stored into z without the */ \
    /* temporary, at most one of x, y, z an element of a global dynamic array of Integers whose */ \
    /* position is a global Integer (Shape::Element with Data and kGlobalInteger), the others */ \
    /* Integer operands read in place; z also as hTempExprInt's. */ \
    X(hTempCalcInt) \
    /* push Cardinal; temp := c; z op= temp; pop with c a character or byte (also a Boolean or */ \
    /* enumeration) and z an Integer: z op= Ord(c) without the temporary. */ \
    X(hOrdCalcInt) \
    X(hCompareFlagInt) /* hCompareFlag comparing two Integers */ \
    X(hAssignCalcInt) /* x := y; x := x op z: the assignment, then the calculation into x */ \
    X(hCalculatePopInt) /* x op= t; pop, t the top item: the temporary that took a call's result */ \
    /* The same for reals: the destination (of a comparison, its left operand) of a real type, */ \
    /* Double the common one, the other operands numbers, each read in place and computed as the */ \
    /* general forms compute them. Anything else runs the general form (IntegerGeneral). */ \
    X(hAssignInt64) /* an Int64 destination, an Integer or Int64 source */ \
    X(hCalculateInt64) /* an Int64 destination, an Integer or Int64 right */ \
    X(hAssignBool) /* a Boolean or byte assigned another */ \
    X(hCalculateBool) /* a Boolean or byte and-ed, or-ed or xor-ed with another */ \
    X(hUnaryByte) /* not, negate or bitwise not of a Boolean or byte in place (the opcode says) */ \
    X(hJumpIfByte) /* a jump on a Boolean or byte: if zero or if not zero, as Code says */ \
    X(hAssignReal) \
    X(hCalculateReal) \
    X(hCompareReal) \
    X(hCompareJumpReal) \
    /* Numbers computed aside in an Int64 or Double temporary: every operand an Integer, Int64 or */ \
    /* (for Double) Double value read in place, the result stored into a variable of the */ \
    /* temporary's type; hTempExprInt64 also with an Integer temporary of Integer operands whose */ \
    /* result goes into an Int64. Any other type runs hTempExpr. */ \
    X(hTempExprInt64) \
    X(hTempExprDouble) \
    /* An Extended temporary: every operand a value of a real or integer type read in place, the */ \
    /* result stored into (or computed into) a variable of a real type. Any other runs hTempExpr. */ \
    X(hTempExprExtended) \
    /* For-loop steps and real expressions with operands resolved when decoded (decoded_arith.h). */ \
    X(hForStepInt) /* counter at its type's limit?, count, counter within the bound? jump: an Integer */ \
    X(hForStepInt64) /* the same with an Int64 counter */ \
    /* hForStepInt where the head computes its bound aside: push T; T := x; T op= y ...; b := */ \
    /* counter <= T; pop; jump if not b to exit, all Integers (GroupSize: the head's instructions */ \
    /* up to the comparison) */ \
    X(hForStepBoundInt) \
    X(hRealExprDirect) /* a number computed aside in a Double or Extended temporary, every operand fixed */ \
    /* X := x cmp y; push B; B := u cmp v; X and= B (or, xor); pop; jump if X (not) zero, or set */ \
    /* the flag from X, pop, jump on the flag: both comparisons as hCompareInt's, hCompareOrd's */ \
    /* and hCompareReal's, B never made (GroupNext: the jump). Anything else runs the general */ \
    /* comparison, then the rest one by one. */ \
    X(hCompareBoth) \
    /* Fields and elements used in place (run_decoded_fields.h). */ \
    /* push P; P := X; P := P[k] or P[I] (one or two of them); then assignments and calculations */ \
    /* each reading or writing P, and real expressions computed aside (hRealExprDirect) into P; */ \
    /* pop: the field or element found once and used without P. On the push: A is X with the */ \
    /* first field or element, B (Select, Index, IndexVar) the second if any, Op the number of */ \
    /* instructions that lead P, C.Index the bytes P and a position or a temporary after it take. */ \
    X(hFieldUse) \
    /* hElementPointer whose pointer is led to a path as hFieldUse's is (A, B), used elsewhere: */ \
    /* P pushed pointing where the path leads, the positions never made. C.Index the bytes P */ \
    /* and its positions take. */ \
    X(hPathPointer) \
    /* x := y; x := x op z with x an element or field (an Integer), y and z Integer operands: the */ \
    /* element found once. Any other type runs the assignment, then the calculation, on their own. */ \
    X(hElementAssignCalcInt) \
    /* Numbers computed aside with fields or elements among the operands: from a push to the pop */ \
    /* that balances it, pushes of number and Boolean temporaries and of pointers led to a field or */ \
    /* element (as hFieldUse finds them, A and B each pointer's path), calculations and comparisons */ \
    /* into the temporaries, one last assignment, calculation or comparison into anything, pops; */ \
    /* or, where the first item is a Boolean, its comparison, the pops above it and the setting of */ \
    /* the jump flag from it as the last step. None of the items is made. On the first push: */ \
    /* C.Base.Offset the first item's place, C.Index */ \
    /* the most bytes the items take at once. */ \
    X(hFieldExpr) \
    X(hFieldExprJump) /* hFieldExpr setting the jump flag, then the jump on it (GroupNext) */ \
    /* hFieldExprJump whose one computation is a comparison, its outcome moved between Booleans */ \
    /* to the first item the flag is set from: the comparison alone decides the jump. On the */ \
    /* first push also: A.Index the comparison's distance from it, B.Index and B.Base.Offset */ \
    /* those of the pushes of the pointers its left and right operands are (0: neither). */ \
    X(hFieldCompareJump) \
    /* hFieldExpr whose number items are all Double and whose other items are Booleans: the */ \
    /* items held as doubles and bytes, the steps laid out when decoded (FieldRealStep) and each */ \
    /* computed as its quick form computes it. */ \
    X(hFieldExprReal) \
    X(hFieldExprBool) /* hFieldExprReal with Boolean items or comparisons */ \
    X(hFieldExprRealJump) /* hFieldExprBool setting the jump flag, then the jump on it (GroupNext) */ \
    /* Sets computed aside (run_decoded_sets.h): from a push to the pop that balances it, pushes */ \
    /* of sets (of at most kMaxSmallSetBytes) and Booleans, a set among them, assignments and */ \
    /* calculations into the sets, comparisons into the Booleans, one last assignment, calculation */ \
    /* or comparison into anything else or the setting of the jump flag from a first item of a */ \
    /* Boolean, pops. None of the items is made: the steps decoding laid out (SetStep) run on */ \
    /* bytes held here. On the first push: C.Base.Offset the first item's place, C.Index the most */ \
    /* bytes the items take at once. */ \
    X(hSetExpr) \
    X(hSetExprJump) /* hSetExpr setting the jump flag, then the jump on it (GroupNext) */ \
    X(hSetExprWide) /* hSetExpr with a set of more than kMaxSmallSetBytes, at most kMaxSetBytes */ \
    X(hSetExprWideJump) /* hSetExprWide setting the jump flag, then the jump on it (GroupNext) */ \
    /* push m; m := x; push P; P := @s; call Include or Exclude; pop; pop: the bit of x in set s */ \
    /* set or cleared in place (the call's Op: 1 for Include). */ \
    X(hIncludeSet) \
    /* hCompareFlag of x in s, x a Byte, Boolean, enumeration or Char, s a set, each a global or */ \
    /* a stack item (a constant x or s too) */ \
    X(hInSetJump) \
    /* String forms (run_decoded_text.h). */ \
    X(hHostCallDirect) /* the arguments' pushes, the call of a built-in string routine, the pops */ \
    /* push a reference to an Integer; call Length; pop; pop: the length of the item on top of the */ \
    /* stack (a call's result, say) stored where the reference leads, the item popped */ \
    X(hLengthOfTop) \
    /* push a reference; call R; pop; pop ...: a built-in string routine R run on the items on top */ \
    /* of the stack (its arguments, worked out before), its result stored, the items popped */ \
    X(hHostCallOnTop) \
    X(hAssignTextConstant) /* a string assigned from a constant */ \
    X(hAppendText) /* text appended to a string */ \
    /* A call of a script procedure with what sets up its arguments (run_decoded_calls.h): pushes of */ \
    /* new items and of references, assignments and calculations into stack items, then the call, */ \
    /* all in one step (GroupSize instructions, the call the last). */ \
    X(hCallArgs) \
    /* A call of a host routine with its set-up: pushes of new items each given its value by the */ \
    /* assignment after it (hPushAssign), maybe a push of a reference to where the result goes, */ \
    /* then the call (GroupSize instructions, the call the last; its PushBytes the bytes the */ \
    /* pushes take in all). The pops after the call run as the call's own handler runs them. */ \
    X(hCallHostArgs) \
    /* s := s + t (as hAppendText), then a pop on its own (the top item: t, the temporary that took */ \
    /* a call's result); GroupNext: after the pop. */ \
    X(hAppendTextPop) \
    /* x := t; pop with t a string the top item holds, x a string of the same kind: t's characters */ \
    /* moved to x and the item popped empty. Anything else runs the assignment, then the pop. */ \
    X(hMoveTextPop) \
    /* Appends and moves one after another (hAppendText, hAppendTextPop, hMoveTextPop, each with */ \
    /* its pop), each done as its own form does it: GroupSize instructions in all. */ \
    X(hTextRun) \
    /* push R; (push X; X := x) for each index, the last first; push S; S := o; push a reference */ \
    /* to R; call a registered property's read; the pops of all but R: the read called with o and */ \
    /* the x where they are and its value stored in R, no other item made (GroupSize: 7 and 3 */ \
    /* for each index). */ \
    X(hPropertyRead) \
    /* hTempExprInt64 with every operand a constant or global of Integer or Int64 (each operand's */ \
    /* type seen when decoded), the result stored into (or computed into) a stack item below the */ \
    /* temporary (an outer one: w xor (w shl 13)) found to be an Int64 when run. */ \
    X(hInt64ExprDirectTemp) \
    /* hAssignInt64 into an Int64 global from a constant or global of Int64, or of Integer */ \
    /* (widened). */ \
    X(hAssignInt64Direct) \
    X(hWidenIntDirect) \
    /* hFieldUse groups one after another whose paths lead into the same element of a global */ \
    /* dynamic array, each use writing its group's field: the element found once. On the first */ \
    /* push: C.Base.Offset the groups of the run. */ \
    X(hFieldRun) \
    /* hForStepInt where the head reads its bound from a registered property each time round: */ \
    /* the read (hPropertyRead) into T; T op= y ...; b := counter <= T (>=); pop; jump if not b */ \
    /* to exit, all Integers (run_decoded_loops.h). GroupNext: the head (the read's push); */ \
    /* GroupSize: the calculations between the read's pops and the comparison. */ \
    X(hForStepRead) \
    /* push T (an Integer); the read (hPropertyRead) whose text's Length goes into T */ \
    /* (hLengthOfTop); x op= T; pop (hCalculatePopInt): the length used without T or the text's */ \
    /* item made where the text is ASCII (run_decoded_read_length.h). GroupNext: after the pop. */ \
    X(hReadLengthCalc) \
    /* The arms of a case statement one after another, each testing the selector against labels */ \
    /* (values and ranges) of its own type: the arm chosen at once by the selector's value */ \
    /* (CaseTable, Insn::Cases), the Boolean the tests write left as the last test run leaves */ \
    /* it. On the first arm's first comparison, whose A is the Boolean. */ \
    X(hCaseJump) \
    /* The last appends to a string temporary T (T := T + x, each x a string or character of T's */ \
    /* kind) with the pops between them, then s := T; pop T: the pieces added to T's characters */ \
    /* at once, in place where s and T alone hold them, and the characters handed to s. On the */ \
    /* first append; GroupSize: the instructions up to the pop of T. */ \
    X(hAppendRun) \
    /* push I; I := x; push P; P points at a string S; push a reference to R; call StrGet or */ \
    /* WStrGet; three pops: the character S[x] stored into R (the item below I) without the */ \
    /* items. GroupSize: 9. */ \
    X(hStringChar) \
    /* push R (a character); the hStringChar group into R; y := R; pop: S[x] stored into y without */ \
    /* R. GroupSize: 12. */ \
    X(hStringCharInto) \
    /* hStringCharInto reading a UnicodeString's unit (WStrGet) into a WideChar R, x, S and y each */ \
    /* a global, a constant position or a stack item, y not a constant */ \
    X(hStringUnitInto) \
    /* Integer assignments one after another (hAssignInt each, run_decoded_assign_run.h), their */ \
    /* operands Integer variables read in place and elements of one array (a stack variable, */ \
    /* C.Base), each at a constant position or one an Integer variable holds: the array found */ \
    /* once. GroupSize: the assignments; GroupNext: where the last goes on. */ \
    X(hAssignRunInt) \
    /* A loop's condition computed into its Boolean temporary (pushed before the loop, the top */ \
    /* item), through nested temporaries as an IntTree's (Tree), to the jump on it (JZ or JNZ, */ \
    /* Tree->Jump), the temporary stored once: from the first step that writes it whole, or from */ \
    /* a push of an IntTree whose result it takes (T := ...; c := T; pop; jump on c). */ \
    X(hIntTreeJump) \
    /* A region lowered into steps over places (lowered_code.h, Code::LoweredAt) entered here: */ \
    /* its statements run as the steps, or a statement as its handlers before (Region::Fallback */ \
    /* for this one) where the steps cannot. */ \
    X(hLowered)
// clang-format on

enum Handler : uint8_t {
#define TV_DECODED_ENUMERATOR(name) name,
    TV_DECODED_HANDLERS(TV_DECODED_ENUMERATOR)
#undef TV_DECODED_ENUMERATOR
};
inline constexpr size_t kHandlerCount = 0
#define TV_DECODED_COUNT(name) +1
    TV_DECODED_HANDLERS(TV_DECODED_COUNT)
#undef TV_DECODED_COUNT
    ;

// The handler's name as the enumerator spells it (for tests and diagnostics).
constexpr const char* HandlerName(Handler h) {
    constexpr const char* kNames[] = {
#define TV_DECODED_NAME(name) #name,
        TV_DECODED_HANDLERS(TV_DECODED_NAME)
#undef TV_DECODED_NAME
    };
    return h < kHandlerCount ? kNames[h] : "?";
}

// The general form an Integer form runs when its operands are not all Integers.
constexpr Handler IntegerGeneral(Handler h) {
    switch (h) {
        case hAssignInt:
        case hAssignInt64:
        case hAssignBool:
        case hAssignInt64Direct:
        case hWidenIntDirect:
        case hAssignReal:
            return hAssign;
        case hCalculateInt:
        case hCalculatePopInt:
        case hCalculateBool:
        case hCalculateInt64:
        case hCalculateReal:
            return hCalculate;
        case hCompareInt:
        case hCompareOrd:
        case hCompareChars:
        case hCompareReal:
            return hCompare;
        case hCompareJumpInt:
        case hCompareJumpOrd:
        case hCompareJumpChars:
        case hCompareJumpReal:
            return hCompareJump;
        case hIncrementInt:
            return hIncrement;
        case hDecrementInt:
            return hDecrement;
        case hTempExprInt:
        case hTempCalcInt:
        case hOrdCalcInt:
        case hTempExprInt64:
        case hInt64ExprDirectTemp:
        case hTempExprDouble:
        case hTempExprExtended:
            return hTempExpr;
        default:
            return h;
    }
}

// The most bytes a number held aside by hTempExpr takes, and the most instructions of such a group.
inline constexpr uint32_t kTempBytes = 16;
inline constexpr size_t kMaxTempGroup = 12;
// The most instructions of a pointer led to a field or element (hElementPointer).
inline constexpr size_t kMaxChainGroup = 255;
// The most items of numbers computed aside with fields among the operands (hFieldExpr).
inline constexpr uint32_t kMaxFieldExprDepth = 6;
// The most appends of one hAppendRun.
inline constexpr size_t kMaxAppendPieces = 8;
// The most instructions of a call with its arguments (hCallArgs).
inline constexpr size_t kMaxCallGroup = 64;
// The most index arguments of a property read run without its items (hPropertyRead).
inline constexpr uint32_t kMaxReadIndexes = 3;
// Operand::Index of the C operand of a call's first instruction (hCallArgs) when the group pushes
// Integers with their values: the first item it pushes must then lie C.Base.Offset from the base.
inline constexpr uint32_t kCallItemsPlaced = 1;

// Insn::Step of an instruction of a call's set-up (hCallArgs): how the call's step runs it.
inline constexpr uint8_t kStepOther = 0;          // on its own (an assignment or calculation)
inline constexpr uint8_t kStepPushNew = 1;        // a new item, its value empty
// A new Integer, given its value by the Op steps after it (the assignment, then calculations). The
// calculations right after the assignment that add or subtract an Integer constant are added up
// when decoded: their sum (wrapping, as each step wraps) in the push's A.Index, their number in
// its B.Index; the rest run when the call runs.
inline constexpr uint8_t kStepPushValue = 2;
inline constexpr uint8_t kStepPushReference = 3;  // a reference to a variable (its Pointer type holds a PointerValue)
// A new item of a number, character, Boolean or object type, given its value by the assignment after
// it: the item pushed holding what the assignment would write into it.
inline constexpr uint8_t kStepPushCopy = 4;

inline constexpr uint32_t kNoInsn = 0xFFFFFFFF;

// Insn::Position of the push of I that begins a position computed aside (TPSExec::PositionAside):
// what decoding found of its steps, which then need not be looked at when run.
inline constexpr uint8_t kPositionGeneral = 0;  // nothing: the steps are looked at one by one
// I := x, then only additions and subtractions of Integer constants (each wrapping on I's 32 bits):
// their sum in PositionSum. kPositionSumOfInteger where x is a global or constant of 32 bits.
inline constexpr uint8_t kPositionSum = 1;
inline constexpr uint8_t kPositionSumOfInteger = 2;
// Read where a pointer Q above I leads (TPSExec::PositionLed), I an Integer or Cardinal.
inline constexpr uint8_t kPositionLed = 3;

// The orders of x against y a comparison operator (one of the six) holds for: bit 0 x < y, bit 1
// x = y, bit 2 x > y. Chosen when decoded, so that an Integer comparison needs no switch over the
// operator when it runs (OrderIn).
constexpr uint8_t OrdersOf(uint8_t op) {
    switch (op) {
        case cmpGreaterEqual:
            return 0b110;
        case cmpLessEqual:
            return 0b011;
        case cmpGreater:
            return 0b100;
        case cmpLess:
            return 0b001;
        case cmpNotEqual:
            return 0b101;
        default:
            return 0b010;
    }
}

// Whether x against y is one of `orders` (OrdersOf).
template <class T>
[[gnu::always_inline]] inline bool OrderIn(uint8_t orders, T x, T y) {
    return (orders >> (int{x >= y} + int{x > y})) & 1;
}

// Insn::PlainPops of a call: each item the pops after it take is checked for a value to finalize;
// none holds one (each made by a push of a type that holds none); none does but the top one, made
// by a push of a reference (it owns no copy unless code changed it: checked when popped).
inline constexpr uint8_t kPopsChecked = 0;
inline constexpr uint8_t kPopsPlain = 1;
inline constexpr uint8_t kPopsPlainBelowReference = 2;

// How hRealExprDirect runs, chosen when decoded and kept in its push's Op (ChooseRealForms).
namespace real_form {
// Every operand a constant or global, of any of the types the form takes.
inline constexpr uint8_t kAnyDirect = 0;
// Locals or parameters among the operands.
inline constexpr uint8_t kFrame = 1;
// push T; temp := x; temp op= y; z := temp (or z op= temp); pop with x and y constants or globals
// of the kinds below, op one of the four real operators (calcAdd ... calcDivide) and z a Double
// global: kOneStep + OneStepIndex, plus kSafe when decoding proved that temp op y can neither
// fault nor leave the range of the temporary's type.
enum Kind : uint8_t { kInteger, kDouble, kExtended, kKinds };
inline constexpr uint8_t kOneStep = 2;
inline constexpr uint8_t kSafe = 0x80;
inline constexpr uint8_t kRealOperators = 4;
constexpr uint8_t OneStepIndex(bool doubleTemp, Kind x, Kind y, uint8_t op) {
    return static_cast<uint8_t>(((doubleTemp ? kKinds * kKinds : 0) + x * kKinds + y) * kRealOperators + op);
}
inline constexpr uint8_t kOneStepForms = 2 * kKinds * kKinds * kRealOperators;
}  // namespace real_form

class Code;
struct Insn;

// Where the arms of a case statement go by the selector's value (hCaseJump): the arms whose labels
// are constants of the selector's type, tested one after another, made into a table when decoded.
struct CaseTable {
    Operand Selector;                 // the item the selector's value is held in
    uint8_t Code = 0;                 // the base type of the selector and of every label
    int64_t Low = 0;                  // the least value a label names
    std::vector<const Insn*> Arms;    // by value less Low: the first instruction of the arm the first
                                      // label naming it selects; nil where none names it
    const Insn* Otherwise = nullptr;  // where a value no label of these arms names goes on: the
                                      // else part, the end, or the first arm the table leaves out
};

// The most bytes a set held by hSetExprWide takes (a set of Char), by hSetExpr (a set of at most
// 64 members, computed as a number), and the most items of the group.
inline constexpr uint32_t kMaxSetBytes = 32;
inline constexpr uint32_t kMaxSmallSetBytes = 8;
inline constexpr uint32_t kMaxSetDepth = 4;

// One step of hSetExpr, as decoding lays the group out: the items by their depth in the group.
struct SetStep {
    enum Kind : uint8_t {
        kAssign,     // set item To := At's B (item From where FromItem)
        kCalculate,  // set item To op= At's B (item From where FromItem)
        kCompare,    // Boolean item To := At's B cmp At's C (each an item where FromItem, RightItem)
        kIntoByte,   // Boolean item To := or op= At's B (item From where FromItem)
        kFlag,       // the jump flag set from Boolean item 0 as At (the setting of the flag) sets it
        kLast,       // At into anything else, its operands items where FromItem, RightItem say
    };
    Kind How = kLast;
    uint8_t To = 0;
    uint8_t From = 0;
    uint8_t Right = 0;
    bool FromItem = false;
    bool RightItem = false;
    const Insn* At = nullptr;
    const TPSTypeRec* ToType = nullptr;
    const TPSTypeRec* FromType = nullptr;
    const TPSTypeRec* RightType = nullptr;
};

// One step of hFieldExprReal, as decoding lays the group out: the items by their depth in the group.
struct FieldRealStep {
    enum Kind : uint8_t {
        kPath,         // pointer item To led where At's path (A, B) goes
        kFromItem,     // number item To := or op= number item From
        kFromPointer,  // number item To := or op= what pointer item From leads to
        kFromOperand,  // number item To := or op= At's B
        kLast,         // At itself, its operands the items To (A) and From (B) where it names them
        // kPath and the kFromPointer right after it as one, where the path is an element of a
        // global dynamic array (or a field of one) of a type other than Pointer: number item To :=
        // or op= the value of type Code that lies Offset bytes into the element Path's A leads to
        // (found again unless Again: the element the step before found), pointer item From set
        // there too (of type FieldType).
        kFieldOf,
        // kPath where the path is such an element or field: pointer item To set Offset bytes into
        // the element (found again unless Again), of type FieldType.
        kPlaceOf,
        kCompare,   // Boolean item To := At's B (item From where FromIs names it) cmp C (item Right)
        kIntoByte,  // Boolean item To := or op= At's B (item From where FromIs names it)
        kFlag,      // the jump flag set from Boolean item 0 as At (the setting of the flag) sets it
        // kFieldOf and kPlaceOf where the path leads on from such an element, itself an array, to
        // its element at the position Path's B names (a[i][k]): an array of ItemSize bytes an
        // element, StaticCount of them (0: a dynamic array, its length read); or, where Again is
        // kSamePlace, to the place the step before found.
        kInnerOf,
        kInnerPlaceOf,
    };
    // kLast, kCompare, kIntoByte: what an operand is.
    enum Role : uint8_t { kOther, kNumberItem, kPointerItem, kByteItem };
    Kind How = kLast;
    uint8_t To = 0;
    uint8_t From = 0;
    Role ToIs = kOther;    // kLast: A is item To (a pointer) or other
    Role FromIs = kOther;  // kLast, kCompare, kIntoByte: B is item From or other
    Role RightIs = kOther;  // kCompare and kLast of a comparison: C is item Right or other
    uint8_t Right = 0;
    const Insn* At = nullptr;
    const TPSTypeRec* FromType = nullptr;   // B an item of a number or a Boolean: the item's type
    const TPSTypeRec* RightType = nullptr;  // C such an item: its type
    // kFieldOf ... kInnerPlaceOf: the push of the pointer, and the place's type. Nothing but the
    // group's own items changes before its last step, so what the step before found is still
    // there: Again says what of it this step takes.
    const Insn* Path = nullptr;
    const TPSTypeRec* FieldType = nullptr;
    uint32_t Offset = 0;
    uint32_t ItemSize = 0;
    uint32_t StaticCount = 0;
    uint8_t Code = 0;  // FieldType's base type
    enum Reuse : uint8_t {
        kFindElement,  // the element found from Path's A
        kSameElement,  // the element the step before found
        kSamePlace,    // kInnerOf, kInnerPlaceOf: the place the step before found (the same path)
    };
    Reuse Again = kFindElement;
};

// A number or a condition computed aside through nested temporaries of the integer lanes
// (Integers, Int64s, Booleans and one-byte ordinals), held in registers and never made on the
// stack: the outermost push runs the group as hTempExprInt64 (the result stored into a variable)
// or as hCompareFlagInt (a jump on it), its Tree set (ChooseIntTrees). A loop's condition, whose
// Boolean temporary the loop pushes once before its head, is such a group too (hIntTreeJump), taken
// to the jump on that temporary: that temporary is T0, held in a register from the step that first
// writes it whole, or it takes the T0 of a push; either way it is stored to its item once before
// the jump. Every value the group reads
// from outside its temporaries is loaded into a register of its own when the group begins (no
// instruction of the group writes anything but its temporaries before the use), its type checked
// there once; the steps then work on registers whose types decoding fixed. Elements of a dynamic
// array that is not a global (a[i], or a[i + 1] through a Pointer temporary led to it by a Cardinal
// temporary's position) are read by steps from the array loaded once, whose element type is
// checked there once: two elements of one array are of one type.
inline constexpr uint8_t kIntTreeTemporaries = 16;
inline constexpr uint8_t kIntTreeRegisters = 32;  // the temporaries, then the values loaded
// The base types a register may hold, as bits of IntTreeLoad::Accept.
inline constexpr uint8_t kLaneS32 = 1, kLaneS64 = 2, kLaneU8 = 4, kLaneChar = 8;
// The bit of a base type; 0 for a type no register holds.
constexpr uint8_t LaneBit(uint8_t code) {
    return code == btS32    ? kLaneS32
           : code == btS64  ? kLaneS64
           : code == btU8   ? kLaneU8
           : code == btChar ? kLaneChar
                            : 0;
}
// Whether an x of base type xc and a y of yc compare as signed numbers (int_tree::Order): Integers,
// an Int64 with an Integer or Int64, one-byte ordinals of one type.
constexpr bool OrdersAsNumbers(uint8_t xc, uint8_t yc) {
    const bool ints = (xc == btS32 && yc == btS32) || (xc == btS64 && (yc == btS32 || yc == btS64));
    return ints || (xc == yc && (xc == btU8 || xc == btChar));
}
struct IntTreeLoad {
    enum Kind : uint8_t {
        kConstant,  // Value
        kGlobal,    // a global's value at Data, of the one type Accept names
        kStack,     // a stack item (O->Base.Offset), or what a Pointer there leads to
        kPlace,     // a field or element, found as NumberPlace finds it
        // The elements of a dynamic array (O a stack item, or what a Pointer there leads to, or a
        // global): their address in the register, their base type checked once against Accept
        // (every element of the array is of it), then read by kElement steps.
        kArray,
    };
    Kind How = kPlace;
    uint8_t Reg = 0;     // the register it fills
    uint8_t Accept = 0;  // the base types it may have when run (kLane bits); any other: the group
                         // runs one instruction at a time
    uint8_t Code = 0;    // kConstant, kGlobal: the base type
    int64_t Value = 0;
    const void* Data = nullptr;
    const Operand* O = nullptr;
};
struct IntTreeStep {
    enum Kind : uint8_t {
        kMove,            // Dest := X, of types that take it as it is
        kCalculate32,     // Dest op= X on the Integer lane
        kCalculate64,     // Dest op= X on the Int64 lane
        kCalculateByte,   // Dest op= X, and/or/xor of one-byte values
        kCompare,         // Dest := X op Y, of types that compare as signed numbers
        kUnary,           // Dest := op Dest (the opcode), of the type of Dest
        kCheckedCompare,  // Dest := X op Y, the pair's types known only when run (int_tree::Order)
        kElement,         // Dest := the element at position Y of the array loaded into X (kArray)
    };
    // How int_tree::Run dispatches a step, its kind and operator in one (Form, laid out when
    // decoded): a calculation on either lane and a comparison of numbers by their operator, the
    // other kinds each by one form.
    static constexpr uint8_t kFormMove = 0;
    static constexpr uint8_t kFormCalc32 = 1;                           // + the operator (calcAdd ...)
    static constexpr uint8_t kFormCalc64 = kFormCalc32 + calcXor + 1;   // + the operator
    static constexpr uint8_t kFormCompare = kFormCalc64 + calcXor + 1;  // + the comparison
    static constexpr uint8_t kFormByte = kFormCompare + cmpEqual + 1;
    // not, negate and bitwise not (kUnaryNot ...) of an Integer, of an Int64 and of a one-byte
    // value (kUnaryLane32 ...): + the lane, + the operator.
    static constexpr uint8_t kUnaryNot = 0, kUnaryNegate = 1, kUnaryBitwiseNot = 2, kUnaryOps = 3;
    static constexpr uint8_t kUnaryLane32 = 0, kUnaryLane64 = kUnaryOps, kUnaryLaneByte = 2 * kUnaryOps;
    static constexpr uint8_t kFormUnary = kFormByte + 1;
    static constexpr uint8_t kFormChecked = kFormUnary + 3 * kUnaryOps;
    static constexpr uint8_t kFormElement = kFormChecked + 1;
    // Dest := X, then Dest op= Y (a move and the calculation into its temporary that follows it)
    // as one step: + the operator.
    static constexpr uint8_t kFormMoveCalc32 = kFormElement + 1;
    static constexpr uint8_t kFormMoveCalc64 = kFormMoveCalc32 + calcXor + 1;
    // The forms above whose operand is a constant, its value in Imm instead of a register loaded
    // at each run: Dest op= Imm, Dest := X op Imm (the move with it), Dest := X cmp Imm; + the
    // operator or comparison.
    static constexpr uint8_t kFormCalcImm32 = kFormMoveCalc64 + calcXor + 1;
    static constexpr uint8_t kFormCalcImm64 = kFormCalcImm32 + calcXor + 1;
    static constexpr uint8_t kFormMoveCalcImm32 = kFormCalcImm64 + calcXor + 1;
    static constexpr uint8_t kFormMoveCalcImm64 = kFormMoveCalcImm32 + calcXor + 1;
    static constexpr uint8_t kFormCompareImm = kFormMoveCalcImm64 + calcXor + 1;
    // The loads of IntTree::Program, each filling register Dest from IntTree::Loads[X]: a constant,
    // a stack item, a global of an Integer, an Int64 or a one-byte type, an array, a field or
    // element. A stack item that may be an Integer or that may only be a byte, in a group with no
    // kCheckedCompare (no step reads the type a load found): read at once when it is one.
    static constexpr uint8_t kFormLoadConstant = kFormCompareImm + cmpEqual + 1;
    static constexpr uint8_t kFormLoadStack = kFormLoadConstant + 1;
    static constexpr uint8_t kFormLoadGlobal32 = kFormLoadStack + 1;
    static constexpr uint8_t kFormLoadGlobal64 = kFormLoadGlobal32 + 1;
    static constexpr uint8_t kFormLoadGlobalByte = kFormLoadGlobal64 + 1;
    static constexpr uint8_t kFormLoadArray = kFormLoadGlobalByte + 1;
    static constexpr uint8_t kFormLoadPlace = kFormLoadArray + 1;
    static constexpr uint8_t kFormLoadStack32 = kFormLoadPlace + 1;
    static constexpr uint8_t kFormLoadStackByte = kFormLoadStack32 + 1;
    // An array a stack item holds (kArray), its offset in Imm and the load's Accept in Op: read at
    // once where the item is a dynamic or static array (not a Pointer to one).
    static constexpr uint8_t kFormLoadArrayStack = kFormLoadStackByte + 1;
    // The last of IntTree::Program: the result used as IntTree::UseStore says (+ the UseKind).
    static constexpr uint8_t kFormEnd = kFormLoadArrayStack + 1;
    // The forms that read the register the step before them wrote (Program's order) from the
    // value that step left at hand, not from its register: the end of a group whose last step wrote
    // T0 (+ the UseKind; kUseFound reads the register); Dest := last op Y, Dest := X op last,
    // Dest := last op Imm on either lane (+ the operator; a calculation into the register the step
    // before wrote, or taking it, is one of them with Dest read as X or Y); the comparisons with
    // last on either side and with a constant; a move of last; an element at position last.
    static constexpr uint8_t kFormEndLast = kFormEnd + 6;
    static constexpr uint8_t kFormLastCalc32 = kFormEndLast + 6;
    static constexpr uint8_t kFormLastCalc64 = kFormLastCalc32 + calcXor + 1;
    static constexpr uint8_t kFormCalcLast32 = kFormLastCalc64 + calcXor + 1;
    static constexpr uint8_t kFormCalcLast64 = kFormCalcLast32 + calcXor + 1;
    static constexpr uint8_t kFormLastCalcImm32 = kFormCalcLast64 + calcXor + 1;
    static constexpr uint8_t kFormLastCalcImm64 = kFormLastCalcImm32 + calcXor + 1;
    static constexpr uint8_t kFormLastCompare = kFormLastCalcImm64 + calcXor + 1;
    static constexpr uint8_t kFormCompareLast = kFormLastCompare + cmpEqual + 1;
    static constexpr uint8_t kFormLastCompareImm = kFormCompareLast + cmpEqual + 1;
    static constexpr uint8_t kFormMoveLast = kFormLastCompareImm + cmpEqual + 1;
    static constexpr uint8_t kFormElementLast = kFormMoveLast + 1;
    static constexpr uint8_t kFormCount = kFormElementLast + 1;
    Kind How = kMove;
    uint8_t Op = 0;        // the operator or comparison; kUnary: the opcode; the stack loads: the
                           // Accept; the global and constant loads: the value's base type; the
                           // load of a global's array: its elements' base type
    uint8_t Dest = 0;      // the register written
    uint8_t X = 0, Y = 0;  // the registers read
    uint8_t Form = kFormMove;
    int64_t Imm = 0;  // the constant operand of the Imm forms; the stack loads: the item's offset;
                      // the global loads: the global's address; the load of a global's array:
                      // its operand; the constant load: its value; the
                      // end storing into a global: the global's address; the end storing a loop
                      // condition: the offset of its temporary's item
};
struct IntTree {
    std::vector<IntTreeLoad> Loads;
    std::vector<IntTreeStep> Steps;
    // What int_tree::Run runs, laid out when decoded: a step for each load (the constants, then the
    // stack items, then the rest), the Steps, and a kFormEnd step for the use.
    std::vector<IntTreeStep> Program;
    uint8_t RegCode[kIntTreeTemporaries] = {};  // the base type of each temporary
    uint8_t Registers = 0;       // the temporaries, each pushed once (r[0] the outermost); the loaded
                                 // values follow from kIntTreeTemporaries on
    bool Checked = false;        // some step is kCheckedCompare
    bool Zeroed = false;         // some temporary is read before the group writes it whole: the
                                 // temporaries start as all zero bits, as a new item does
    bool Leaf = false;           // every step of Program is one int_tree::Run<true> runs: no
                                 // kCheckedCompare, no load of a field or element found the
                                 // general way, no use found when run
    int32_t Offset = 0;          // the stack offset of the outermost temporary
    int32_t Pushes = 0;          // where the group's first push goes: Offset, or the item after T0
                                 // where T0 is a loop condition's temporary (hIntTreeJump)
    uint32_t Bytes = 0;          // the bytes all the group's pushes take
    const Insn* Use = nullptr;   // z := T or z op= T, then the pop of T; or
    const Insn* Jump = nullptr;  // set the flag from T (the instruction before the pop before this);
                                 // kStoreCondition: the jump on T0
    // The operands of loads no instruction names as a whole: the array variable and the position
    // of an element read through kArray and kElement.
    std::forward_list<Operand> Made;
    // How the use stores T0, laid out when decoded: none (Jump); z := T0 into a global whose type
    // takes T0 as it is (an Int64 from either lane, an Integer or a byte ordinal from its own
    // type), stored at once; any other use as int_tree::StoreUse finds and computes it; T0 stored
    // into a loop condition's Boolean temporary, the item right below the group's pushes, before
    // the jump on it (hIntTreeJump).
    enum UseKind : uint8_t { kNoUse, kUseFound, kStoreInt64, kStoreInt32, kStoreByte, kStoreCondition };
    UseKind UseStore = kNoUse;
};

// Where the parts of the exception frame an hPushFrame sets up begin (byte positions in the
// procedure's code), each TPSExceptionHandler::kFrameUnset where the frame has no such part: read
// from the instruction's operands and checked when decoded.
struct FrameParts {
    uint32_t Finally;
    uint32_t Except;
    uint32_t Finally2;
    uint32_t EndOfBlock;
};

// One step of a call's set-up (hCallArgs) as decoding lays it out once the forms are chosen, so
// that the call runs its pushes from a short list instead of from the instructions: the steps in
// order (Insn::CallSteps of the group's first instruction), the last one kEnd.
struct CallStep {
    enum Kind : uint8_t {
        kEnd,        // Push is the instruction to go on at: the call, or one the set-up leaves to run
        kNew,        // a new item of Type (Bytes), its value empty
        kSum,        // a new Integer holding its operand's value plus Sum (every step after the
                     // assignment folded): a stack item at Offset (OnStack), else an Integer at Data
        kValue,      // a new Integer given its value by steps still to run (Insn::Op of Push)
        kReference,  // a reference to the variable Push names (its A): a stack item at Offset
                     // (OnStack), else found as Resolve finds it
        kCopy,       // a new item of Type (Bytes) holding what the assignment after Push writes
        kElement,    // kCopy of an Integer from a field or element: its value read in place when
                     // that is an Integer
    };
    Kind How = kEnd;
    bool OnStack = false;
    // kSum OnStack: an Integer parameter read without a look at the count or its item's type, in
    // code made for frames a call entered with Integers pushed there (TPSExec::CalledCode).
    bool Slot = false;
    uint32_t Bytes = 0;
    int32_t Offset = 0;
    uint32_t Sum = 0;
    const void* Data = nullptr;
    const TPSTypeRec* Type = nullptr;
    const Insn* Push = nullptr;  // the push the step makes (kEnd: where the set-up stops)
};

struct Insn {
    Handler Code = hBytes;  // one instruction exactly
    Handler Fast = hBytes;  // this instruction with the ones it is run together with
    uint8_t Opcode = 0;
    uint8_t Op = 0;        // operator or comparison byte, the invert byte of a flag; a push of an
                           // Integer in a call's set-up: the instructions after it giving it its value;
                           // a push of a reference there: 1 when it may push a PointerValue;
                           // a call of a script procedure: the pops right after it (Target: the
                           // instruction after them, or after the call when there are none)
    uint8_t GroupSize = 1;  // the instructions a Fast form of several runs
    bool HookHere = false;  // a filtered line hook runs at this position
    uint8_t PlainPops = 0;  // a call of a script procedure, a pop, a group of pops (hPopMany): what decoding
                            // knows of the items its pops take (kPopsChecked ...); the first append
                            // of hAppendRun: the pops among its appends
    uint8_t Step = kStepOther;  // an instruction of a call's set-up (hCallArgs): kStepOther ...
    uint8_t Orders = 0;     // an Integer compare form: the orders its outcome holds for (OrdersOf); the
                            // push of hCompareFlagInt: those the flag is set for
    // The copy and each step of an hInt64ExprDirectTemp group: B is an Int64, else an Integer (a
    // constant or global, its type seen when decoded).
    bool Int64B = false;
    // An append of an item popped right after it (hAppendTextPop, or in hTextRun): another item
    // popped after its append is appended to the same string further on (AppendWithRoomAhead).
    bool MorePiecesAhead = false;
    // The push of I beginning a position computed aside: kPositionGeneral ..., and the instructions
    // from it to the selection of the element (kPositionSum...) or to I := Q (kPositionLed).
    uint8_t Position = kPositionGeneral;
    uint8_t PositionLength = 0;
    uint32_t Pos = 0;      // the opcode's position
    uint32_t End = 0;      // the position after the instruction
    uint32_t PositionSum = 0;  // kPositionSum...: the constants' sum, wrapping
    // A call of a script procedure run with its set-up (hCallArgs): bit k for the item k + 1 below
    // the return address when the set-up pushes an Integer there.
    uint64_t IntegerItems = 0;
    // A call of a script procedure: the code it is in (where its return goes on).
    decoded::Code* Within = nullptr;
    uint32_t PushBytes = 0;  // push new: the bytes its item takes on the stack (TPSStack::ItemBytes);
                             // a call run with its set-up (hCallArgs): the bytes the set-up's pushes
                             // take in all (UINT32_MAX when more than the stack holds)
    const Insn* FastNext = nullptr;  // where the instruction goes on when run together with a jump
    const Insn* GroupNext = nullptr; // where a Fast form of several instructions goes on
    const Insn* Target = nullptr;    // a jump's target; nil when no instruction starts there
    Operand A, B, C;
    union {
        const TPSTypeRec* Type = nullptr;  // push new: the type; push reference: the Pointer type
        // A call of a script procedure: the procedure's decoded code, kept by the first call
        // made from this code while it was up to date when that code is of the same generation.
        // While this code is up to date it is the procedure's still (code of the generation in
        // force is never replaced); nil until then.
        mutable decoded::Code* Callee;
    };
    union {
        TPSProcRec* Proc = nullptr;      // call: the procedure
        const FieldRealStep* RealSteps;  // the push of hFieldExprReal: its steps
        const SetStep* SetSteps;         // the push of hSetExpr: its steps
        const CaseTable* Cases;          // hCaseJump: the table of its arms
        const IntTree* Tree;             // a push of hTempExprInt64 or hCompareFlagInt: nested
                                         // temporaries held in registers (IntTree)
        const CallStep* CallSteps;       // the first instruction of hCallArgs: its set-up (CallStep)
        const FrameParts* Frame;         // hPushFrame: its parts; nil where one lies outside the
                                         // code (the bytes report it)
    };
};

// The layout of an hPropertyRead group from its first instruction: push R, then for each index a
// push and its assignment, push S and S := o, push a reference to R, the call, then the pops of all
// but R (GroupSize: 7, and 3 for each index).
inline uint32_t PropertyReadIndexes(const Insn& push) {
    return (push.GroupSize - 7u) / 3u;
}
inline const Insn* PropertyReadCall(const Insn& push) {
    return &push + 2 * PropertyReadIndexes(push) + 4;
}

// The decoded code of one script procedure.
class Code {
public:
    // Decodes the procedure's bytes; `hookPositions` has a non-zero entry for each position where a
    // filtered line hook runs (none beyond its end). `generation` tells the executor whether the
    // code was decoded for what it knows now.
    Code(const TPSExec& exec, TPSInternalProcRec& proc, std::span<const uint32_t> hookPositions,
         uint32_t generation);

    // The instruction that starts at byte position `pos`; nil when none does (the bytes are run).
    const Insn* At(uint32_t pos) const {
        return pos < fIndex.size() && fIndex[pos] ? &fInsns[fIndex[pos] - 1] : nullptr;
    }
    const Insn* First() const { return &fInsns.front(); }
    const TPSInternalProcRec& Proc() const { return fProc; }
    uint32_t Generation() const { return fGeneration; }
    // Parameters read through the frame (CallStep::Slot): bit k for the item k + 1 below the base.
    // SlotCandidates: the ones that may be (CollectSlots); SlotsNeeded: the ones ChooseSlots made
    // so, the code then run only in frames a call entered with Integers pushed there.
    uint64_t SlotCandidates() const { return fSlotCandidates; }
    uint64_t SlotsNeeded() const { return fSlotsNeeded; }
    bool Framed() const { return fSlotsNeeded != 0; }
    // The candidates among the Integers `given` (Insn::IntegerItems) read through the frame, once.
    void ChooseSlots(uint64_t given);
    // The region lowered at instruction `i` of this code (hLowered); nil where none is entered there.
    lowered::Region* LoweredAt(const Insn& i) const {
        return fLoweredAt.empty() ? nullptr : fLoweredAt[static_cast<size_t>(&i - fInsns.data())];
    }
    ~Code();

private:
    // The regions that may be lowered (hLowered): one entered at each instruction the steps may
    // take (`everywhere`, or only where decoding chose no form of its own), going on as far as its
    // steps take the code when it is lowered; `barrier` marks by position where a jump or a return
    // may arrive (lowering.cpp).
    void ChooseRegions(const std::vector<bool>& barrier, bool everywhere);
    void Decode(const TPSExec& exec);
    // The parts of every exception frame pushed (FrameParts, Insn::Frame), read once decoded.
    void ReadFrameParts();
    // Operand::Known of the stack items the instructions read: the stack followed through the
    // code's pushes and pops, in code order and along its jumps. Gives back by instruction the
    // items above the base before it runs as far as this knows, UINT32_MAX where unknown.
    std::vector<uint32_t> KnowStackTypes(const TPSTypeRec* pointerType);
    // Positions where instructions may not run together are marked in what it gives back.
    std::vector<bool> Group(std::span<const uint32_t> hookPositions);
    void ChooseIntegerForms();
    // For-loop steps and real expressions with operands resolved when decoded (hForStepInt ...).
    void ChooseForSteps(const std::vector<bool>& barrier);
    // The instructions of a for-loop's head that computes its bound aside, up to its comparison
    // (hForStepBoundInt), for the check at `check`; 0 where the head is none such.
    size_t ComputedBoundHead(const Insn& check, const Insn* head, const std::vector<bool>& barrier) const;
    // The head of the for-loop whose turn ends with the check at `i` (ChooseForSteps); nil where
    // the instructions there are no such end.
    const Insn* ForLoopHead(size_t i, const std::vector<bool>& barrier) const;
    // For-loop steps whose head reads the bound from a registered property (hForStepRead), chosen
    // once the reads are (ChoosePropertyReads).
    void ChooseForStepReads(const std::vector<bool>& barrier);
    // The Length of a property read taken into an Integer that one calculation uses (hReadLengthCalc),
    // chosen once the reads, the Lengths and the calculations are.
    void ChooseReadLengthCalcs(const std::vector<bool>& barrier);
    void ChooseRealForms();
    // The constant operands of a real expression (its copy's and steps' from `copy` up to `end`)
    // given as Doubles of type `doubleType` where one holds the value (DoubleConstant); none where
    // the type is nil.
    void GiveConstantsAsDoubles(Insn* copy, const Insn* end, const TPSTypeRec* doubleType);
    // Two comparisons combined into the Boolean a jump reads (hCompareBoth).
    void ChooseCompareBoth(const std::vector<bool>& barrier);
    // Fields and elements used in place (hFieldUse, hElementAssignCalcInt).
    void ChooseFieldForms(const std::vector<bool>& barrier);
    // A pointer led to a field or element by at most two steps from a variable (hElementPointer at
    // `i`), used by the assignments, calculations and real expressions that follow, then popped
    // (hFieldUse); tried again once the real expressions are chosen (ChooseRealFieldUses).
    void ChooseFieldUse(size_t i, const std::vector<bool>& barrier);
    void ChooseRealFieldUses(const std::vector<bool>& barrier);
    // hFieldUse groups one after another on the same element (hFieldRun).
    void ChooseFieldRuns(const std::vector<bool>& barrier);
    // Pointers led to a path that no other form takes (hPathPointer), once every form is chosen.
    void ChoosePathPointers();
    // Whether the hFieldUse group at `i` leads into an element known when decoded and its uses
    // write its field alone.
    bool WritesSettledField(size_t i) const;
    // Whether the hFieldExpr group from `first` to `end` (its first item at `at`) only compares and
    // moves the outcome to the item the flag is set from (hFieldCompareJump); marks its push if so.
    bool FieldCompareOnly(size_t first, size_t end, int32_t at);
    // The steps of the hFieldExpr group from `first` to `end` (its first item at `at`) run as
    // hFieldExprReal, appended to fRealSteps; false, nothing appended, where the group is no such.
    // `booleans`: the group has Boolean items or comparisons (hFieldExprBool).
    bool FieldRealSteps(size_t first, size_t end, int32_t at, bool& booleans);
    // Sets computed aside (hSetExpr, hSetExprJump), Include and Exclude in place (hIncludeSet) and
    // the test of a member deciding a jump (hInSetJump).
    void ChooseSetForms(const std::vector<bool>& barrier);
    // The steps of the hSetExpr group from the push at `first`, appended to fSetSteps: its last
    // instruction (the pop), 0 where it is no such group; `most` and `at` as FieldExprEnd gives them.
    size_t SetExprSteps(size_t first, const std::vector<bool>& barrier, uint32_t& most, int32_t& at);
    // Where the group of temporaries beginning at `first` begins on the stack; false where none.
    bool GroupStackBase(size_t first, int32_t& at) const;
    // The instructions of the real expression at `k` (hRealExprDirect) whose result goes into the
    // pointer at stack offset `at` and that reads nothing else of it, 0 where there is none such.
    size_t RealExprIntoPointer(size_t k, int32_t at, const std::vector<bool>& barrier) const;
    // The last instruction (the pop) of the hFieldExpr group at `first`, 0 where there is none;
    // `most` the most bytes its items take at once, `at` where the first lies from the base.
    size_t FieldExprEnd(size_t first, const std::vector<bool>& barrier, uint32_t& most, int32_t& at);
    // Calls of built-in string routines run without their temporaries (hHostCallDirect), Length of
    // the item on top of the stack (hLengthOfTop); strings
    // assigned from constants and appended to (hAssignTextConstant, hAppendText).
    void ChooseHostCalls(const std::vector<bool>& barrier);
    void ChooseTextForms();
    // An append to a string or an assignment of a string, each followed by a pop on its own
    // (hAppendTextPop, hMoveTextPop); runs of them (hTextRun).
    void ChooseTextPops(const std::vector<bool>& barrier);
    // An assignment with the calculation into the same Integer variable that follows it
    // (hAssignCalcInt).
    void ChooseIntegerPairs(const std::vector<bool>& barrier);
    // Appends of popped items that more such appends to the same string follow (MorePiecesAhead).
    void MarkPiecesAhead();
    // Calls of script procedures run with the instructions that set up their arguments (hCallArgs).
    void ChooseCalls(const std::vector<bool>& barrier);
    // Calls of host routines run with the pushes of their arguments (hCallHostArgs).
    void ChooseHostCallSetUps(const std::vector<bool>& barrier);
    // Reads of registered properties into a new item with no other items made (hPropertyRead).
    void ChoosePropertyReads(const std::vector<bool>& barrier);
    // Where a return to each call goes on (Insn::Op and Target of a call), and what the pops
    // after calls and the groups of pops take (Insn::PlainPops).
    void ChooseReturns();
    // By instruction, what its pops (a pop, a group of pops) take as every way to it leaves the
    // items above the base (kPopsChecked where not known; decoded_pops.cpp). Nothing is known
    // unless `joinsKnown` (every instruction other code may come to is known).
    std::vector<uint8_t> PlainPopsAlongJumps(bool joinsKnown) const;
    // Int64 assignments whose operands are constants and globals (hAssignInt64Direct,
    // hWidenIntDirect), and expressions of them whose result goes into an outer temporary
    // (hInt64ExprDirectTemp).
    void ChooseInt64Directs();
    // A string's character read by StrGet or WStrGet without the call's items (hStringChar), and
    // into a variable without the item it is read into (hStringCharInto).
    void ChooseStringChars(const std::vector<bool>& barrier);
    // The last appends to a string temporary before it is stored and popped (hAppendRun).
    void ChooseAppendRuns(const std::vector<bool>& barrier);
    // Case statements whose arms test a selector against constants of its type (hCaseJump).
    void ChooseCaseTables();
    // Numbers and conditions computed aside through nested integer temporaries (IntTree), the
    // stack's heights as KnowStackTypes gave them.
    void ChooseIntTrees(const std::vector<bool>& barrier, const std::vector<uint32_t>& heights);
    // The IntTree that begins at push `i`, its items above `height`; nil where the group is no such.
    std::unique_ptr<IntTree> IntTreeAt(size_t i, uint32_t height, const std::vector<bool>& barrier) const;
    // The labels of the case arm whose test begins at instruction `k` and is written into the
    // Boolean `flag` (a stack item at `depth` above it for an inner label), each a range of
    // values, added to `labels`; the instruction after the test, 0 where the instructions there
    // are no such test.
    size_t CaseArmTest(size_t k, const Operand& flag, const Operand& selector, uint8_t code,
                       std::vector<std::pair<int64_t, int64_t>>& labels) const;
    // The pushes of the call group [first, call) that take their values at once, and where its
    // items lie (kCallItemsPlaced); how each of its steps runs (Insn::Step) and the bytes its
    // pushes take (the call's PushBytes).
    void MarkCallSetUp(size_t first, size_t call);
    // Where the call group [first, call) marked by MarkCallSetUp begins when it leaves out every
    // instruction up to the last one its set-up cannot take with a push (such a step would end
    // the set-up there, the rest run one by one): the first push after it, `call` when none
    // follows, `first` when there is none such. The pushes left out are unmarked.
    size_t CallSetUpAfterOwnSteps(size_t first, size_t call);
    // The steps of every hCallArgs group laid out (CallStep, Insn::CallSteps), once no later choice
    // takes an instruction of a group into another form.
    void LayOutCallSteps();
    // Integer assignments one after another reading and writing elements of one array (hAssignRunInt).
    void ChooseAssignRuns(const std::vector<bool>& barrier);
    // What each push that may begin a position computed aside does (Insn::Position;
    // decoded_positions.cpp).
    void FoldPositions();
    // The parameters that may be read through the frame: the Integers call steps read (kSum), once
    // the call steps are laid out. Also each call's IntegerItems and the code it is in.
    void CollectSlots();
    // A calculation from the top item followed by the pop of that item (hCalculatePopInt).
    void ChooseCalculatePops(const std::vector<bool>& barrier);
    // Walks back from instruction `at` over straight code, stopping where `reached` marks an
    // instruction other code may come to, to the pushes that made the items on top of the stack
    // when `at` runs: `push(insn)` for each, top first, until it returns false (then true). Items
    // pushed and popped again on the way are passed over; a call leaves the stack as it found it.
    // False when anything else comes first.
    template <class Push>
    bool PushesBefore(size_t at, const std::vector<bool>& reached, Push push) const;

    TPSInternalProcRec& fProc;
    uint32_t fGeneration;
    const TPSTypeRec* fDoubleType = nullptr;  // a Double type of the script's; nil where it has none
    std::vector<Insn> fInsns;     // in code order, ended by an instruction run from the bytes
    std::vector<FieldRealStep> fRealSteps;  // of every hFieldExprReal group, one after another
    std::vector<SetStep> fSetSteps;         // of every hSetExpr group, one after another
    std::vector<std::unique_ptr<CaseTable>> fCaseTables;  // of every hCaseJump
    std::vector<std::unique_ptr<IntTree>> fIntTrees;      // of every IntTree group
    std::vector<CallStep> fCallSteps;                     // of every hCallArgs group, one after another
    std::vector<FrameParts> fFrames;                      // of every hPushFrame, one after another
    // CollectSlots' call steps, each with the bit of its parameter.
    std::vector<std::pair<CallStep*, uint64_t>> fSlotSteps;
    uint64_t fSlotCandidates = 0;
    uint64_t fSlotsNeeded = 0;
    std::vector<uint32_t> fIndex;  // by byte position: 1 + the index of the instruction starting there
    std::vector<std::unique_ptr<lowered::Region>> fRegions;  // of every hLowered
    std::vector<lowered::Region*> fLoweredAt;                // by instruction: the region entered there
};

}  // namespace decoded
}  // namespace tv::script
