#pragma once
// The decoded loop's Integer and ordinal forms (decoded_code.h): single steps on Integers, Int64s,
// Booleans and one-byte ordinals read in place (hAssignInt, hCalculateInt, hCompareInt,
// hCompareOrd, hAssignInt64, hCalculateBool, hIncrementInt ...), the Integer steps inside
// procedures (hCompareFlagInt, hAssignCalcInt, hTempCalcInt), numbers computed aside in an Integer
// or Int64 temporary (hTempExprInt, hTempExprInt64 and hInt64ExprDirectTemp, kept out of the loop)
// and the jump table of a case (hCaseJump). Included by run_decoded.cpp alone, after the routines
// that find operands, so that these handlers are compiled into its loop. Each computes exactly what
// its instructions one by one compute; where it cannot go on, the state is the one the instructions
// one by one reach at the point where the rest runs on its own.

#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/run_decoded_operands.h"
#include "script/runtime/threaded_dispatch.h"

namespace tv::script {

// ---- single steps

// x := y with x and y Integers (hAssignInt); false, nothing changed, otherwise.
[[gnu::always_inline]] inline bool TPSExec::AssignInt(const decoded::Insn& insn) const {
    void* const x = TypedPlace<btS32>(insn.A);
    const void* const y = x ? TypedPlace<btS32>(insn.B) : nullptr;
    if (!y) return false;
    Store(x, Load<int32_t>(y));
    return true;
}

// x op= y with x and y Integers (hCalculateInt); false, nothing changed, otherwise or where the
// calculation overflows or divides by zero (the general form records that).
[[gnu::always_inline]] inline bool TPSExec::CalculateInt(const decoded::Insn& insn) const {
    void* const x = TypedPlace<btS32>(insn.A);
    const void* const y = x ? TypedPlace<btS32>(insn.B) : nullptr;
    int32_t v = y ? Load<int32_t>(x) : 0;
    if (!y || !quick::LaneOp32(insn.Op, v, Load<int32_t>(y))) return false;
    Store(x, v);
    return true;
}

// B := x cmp y with x and y Integers (hCompareInt, hCompareJumpInt), the order read from the
// instruction's Orders: stored into the Boolean B and given in `result`; false, nothing changed,
// otherwise.
[[gnu::always_inline]] inline bool TPSExec::CompareInt(const decoded::Insn& insn, bool& result) const {
    void* const dest = TypedPlace<btU8>(insn.A);
    const void* const x = dest ? TypedPlace<btS32>(insn.B) : nullptr;
    const void* const y = x ? TypedPlace<btS32>(insn.C) : nullptr;
    if (!y) return false;
    result = decoded::OrderIn(insn.Orders, Load<int32_t>(x), Load<int32_t>(y));
    Store<uint8_t>(dest, result ? 1 : 0);
    return true;
}

// B := x cmp y with x and y one-byte ordinals of one type (hCompareOrd, hCompareJumpOrd), as
// CompareNumbers orders them; false, nothing changed, otherwise.
[[gnu::always_inline]] inline bool TPSExec::CompareOrd(const decoded::Insn& insn, bool& result) const {
    void* const dest = TypedPlace<btU8>(insn.A);
    if (!dest || !CompareNumbers(insn, result)) return false;
    Store<uint8_t>(dest, result ? 1 : 0);
    return true;
}

// The Int64 that x := y or x op= y writes, y's value (an Integer widened) read into `y`; null where
// x is no Int64 or y neither an Int64 nor an Integer.
[[gnu::always_inline]] inline void* TPSExec::Int64Operands(const decoded::Insn& insn, int64_t& y) const {
    uint8_t yc = 0;
    void* const x = TypedPlace<btS64>(insn.A);
    const void* const from = x ? NumberPlace(insn.B, yc) : nullptr;
    return from && LoadInt64(from, yc, y) ? x : nullptr;
}

// x := y with x an Int64 (hAssignInt64), as AssignQuick: an Int64 copied, an Integer widened.
[[gnu::always_inline]] inline bool TPSExec::AssignInt64(const decoded::Insn& insn) const {
    int64_t v = 0;
    void* const x = Int64Operands(insn, v);
    if (!x) return false;
    Store(x, v);
    return true;
}

// x op= y with x an Int64 and y an Integer or Int64 (hCalculateInt64), as CalculateQuick computes
// it; false, nothing changed, otherwise or where the calculation divides by zero or overflows.
[[gnu::always_inline]] inline bool TPSExec::CalculateInt64(const decoded::Insn& insn) const {
    int64_t v = 0;
    void* const x = Int64Operands(insn, v);
    if (!x) return false;
    int64_t a = Load<int64_t>(x);
    bool known = false;
    if (quick::LaneOp<int64_t>(insn.Op, a, v, known) != ArithFault::None || !known) return false;
    Store(x, a);
    return true;
}

// x := y with x and y Booleans or bytes (hAssignBool), as AssignQuick copies them.
[[gnu::always_inline]] inline bool TPSExec::AssignBool(const decoded::Insn& insn) const {
    void* const x = TypedPlace<btU8>(insn.A);
    const void* const y = x ? TypedPlace<btU8>(insn.B) : nullptr;
    if (!y) return false;
    Store(x, Load<uint8_t>(y));
    return true;
}

// x op= y with x and y Booleans (hCalculateBool), as quick::Calculate: the bytes and-ed, or-ed or
// xor-ed.
[[gnu::always_inline]] inline bool TPSExec::CalculateBool(const decoded::Insn& insn) const {
    void* const x = TypedPlace<btU8>(insn.A);
    const void* const y = x ? TypedPlace<btU8>(insn.B) : nullptr;
    if (!y) return false;
    const uint8_t b = Load<uint8_t>(y);
    uint8_t v = Load<uint8_t>(x);
    v = insn.Op == calcAnd ? v & b : insn.Op == calcOr ? v | b : v ^ b;
    Store(x, v);
    return true;
}

// x := x + delta (delta 1 or all ones: Inc, Dec) with x an Integer, wrapping (hIncrementInt,
// hDecrementInt); false, nothing changed, otherwise.
[[gnu::always_inline]] inline bool TPSExec::IncrementInt(const decoded::Insn& insn, uint32_t delta) const {
    void* const x = TypedPlace<btS32>(insn.A);
    if (!x) return false;
    Store<uint32_t>(x, Load<uint32_t>(x) + delta);
    return true;
}

// The arm of a case the selector's value chooses (hCaseJump), its Boolean set as its test sets it;
// where no arm of the table takes the value, the Boolean as the last test leaves it and the
// instruction after the tests. Nil, nothing changed, for a selector of another type.
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::CaseJump(const decoded::Insn& insn) const {
    const decoded::CaseTable& table = *insn.Cases;
    void* const flag = TypedPlace<btU8>(insn.A);
    uint8_t code = 0;
    const void* const selector = flag ? NumberPlace(table.Selector, code) : nullptr;
    int64_t v = 0;
    if (!selector || code != table.Code) return nullptr;
    LoadInteger(selector, code, v);
    const uint64_t at = static_cast<uint64_t>(v - table.Low);
    const decoded::Insn* const arm = at < table.Arms.size() ? table.Arms[at] : nullptr;
    Store<uint8_t>(flag, arm ? 1 : 0);
    return arm ? arm : table.Otherwise;
}

// ---- numbers and conditions computed aside through nested temporaries (decoded::IntTree)

namespace int_tree {

// a op= b for a of type `code` and b of type `bc` as AssignQuick (op kAssign) and CalculateQuick
// compute them for these types: an Integer from an Integer, an Int64 from an Integer or Int64, a
// byte from a byte of its type (and, or, xor); false, a unchanged, for any other pair and where
// the calculation faults (the instructions one by one then record it).
[[gnu::always_inline]] inline bool Apply(bool assign, uint8_t op, uint8_t code, int64_t& a, uint8_t bc,
                                         int64_t b) {
    if (code == btS32) {
        if (bc != btS32) return false;
        if (assign) {
            a = b;
            return true;
        }
        int32_t x = static_cast<int32_t>(a);
        if (!quick::LaneOp32(op, x, static_cast<int32_t>(b))) return false;
        a = x;
        return true;
    }
    if (code == btS64) {
        if (bc != btS32 && bc != btS64) return false;
        if (assign) {
            a = b;
            return true;
        }
        bool known = false;
        return quick::LaneOp<int64_t>(op, a, b, known) == ArithFault::None && known;
    }
    if (bc != code) return false;
    if (assign) {
        a = b;
        return true;
    }
    return code == btU8 && quick::ByteLaneOp(op, a, b);
}

// x cmp y as CompareQuick and CompareNumbers order them: Integers, an Int64 with an Integer or
// Int64, one-byte ordinals of one type; false for any other pair.
[[gnu::always_inline]] inline bool Order(uint8_t op, uint8_t xc, int64_t x, uint8_t yc, int64_t y,
                                         bool& result) {
    if (!decoded::OrdersAsNumbers(xc, yc)) return false;
    result = quick::OrderHolds(op, x, y);
    return true;
}

// The elements of the array at `data` of type `type`, as an element's place is found
// (quick::SelectElement): their address in `elements`, their number in `count` and their base type
// in `code`, one of the types `accept` names (kLane bits); false for any other type.
[[gnu::always_inline]] inline bool ElementsOf(void* data, const TPSTypeRec* type, uint8_t accept,
                                              int64_t& elements, uint32_t& count, uint8_t& code) {
    const TPSTypeRec* element = nullptr;
    if (type->FBaseType == btArray) {
        char* const first = static_cast<char*>(LoadPtr(data));
        count = first ? static_cast<uint32_t>(ArrayHeader(first)->Length) : 0;
        data = first;
        element = static_cast<const TPSTypeRec_Array*>(type)->FArrayType;
    } else if (type->FBaseType == btStaticArray) {
        count = static_cast<const TPSTypeRec_StaticArray*>(type)->FSize;
        element = static_cast<const TPSTypeRec_StaticArray*>(type)->FArrayType;
    } else {
        return false;
    }
    code = element->FBaseType;
    elements = reinterpret_cast<intptr_t>(data);
    return (decoded::LaneBit(code) & accept) != 0;
}

// The elements of the array a kArray load reads (the variable followed to its target), as
// ElementsOf gives them, checked against the load's Accept; false for any other.
[[gnu::always_inline]] inline bool ArrayElements(const TPSStack& stack, int32_t base,
                                                 const decoded::IntTreeLoad& load, int64_t& elements,
                                                 uint32_t& count, uint8_t& code) {
    const decoded::Operand& o = *load.O;
    void* data = o.Data;
    const TPSTypeRec* type = o.Type;
    if (o.How != decoded::Shape::Direct) {
        TPSVariant* const item = stack.ItemAt(base, o.Base.Offset);
        if (!item) return false;
        data = item->Data();
        type = item->FType;
        if (!decoded::FollowTarget(data, type)) return false;
    }
    return ElementsOf(data, type, load.Accept, elements, count, code);
}

// A stack load's value the general way (a Pointer there followed to its target): into `v`, its
// base type into `code`; false for a type the load does not accept.
[[gnu::always_inline]] inline bool LoadStackItem(const TPSStack& stack, int32_t base,
                                                 const decoded::IntTreeLoad& load, int64_t& v,
                                                 uint8_t& code) {
    const void* const p = StackItemPlace(stack, base, *load.O, code);
    if (!p || !(decoded::LaneBit(code) & load.Accept)) return false;
    LoadInteger(p, code, v);
    return true;
}

// d op= x on the lane of T with the operator Op (a step's form): false, d unchanged, where
// quick::LaneOp faults.
template <class T, uint8_t Op>
[[gnu::always_inline]] inline bool LaneStep(int64_t& d, int64_t x) {
    T v = static_cast<T>(d);
    bool known = false;
    if (quick::LaneOp<T>(Op, v, static_cast<T>(x), known) != ArithFault::None || !known) return false;
    d = v;
    return true;
}

// d := x, then d op= y as LaneStep computes it: false, d unchanged, where it faults (the group
// then runs one by one from its start, the move with it).
template <class T, uint8_t Op>
[[gnu::always_inline]] inline bool MoveLaneStep(int64_t& d, int64_t x, int64_t y) {
    int64_t v = x;
    if (!LaneStep<T, Op>(v, y)) return false;
    d = v;
    return true;
}

// z := T0 or z op= T0 (the group's use) for the value `v` of T0, computed as Apply computes it;
// false, z unchanged, where z is of a type that does not take it or the calculation faults.
template <class Place>
[[gnu::always_inline]] inline bool StoreUse(const decoded::IntTree& tree, Place&& place, int64_t v) {
    const decoded::Insn& use = *tree.Use;
    uint8_t zc = 0;
    void* const z = place(use.A, zc);
    int64_t a = 0;
    if (!z || !LoadInteger(z, zc, a) ||
        !Apply(use.Code == decoded::hAssign, use.Op, zc, a, tree.RegCode[0], v))
        return false;
    if (zc == btS32)
        tv::script::Store(z, static_cast<int32_t>(a));
    else if (zc == btS64)
        tv::script::Store(z, a);
    else
        tv::script::Store(z, static_cast<uint8_t>(a));
    return true;
}

// The operators of a calculation and of a comparison in the order of their values (the forms of
// a step add them to the form of their kind): X(name, operator) for each.
// clang-format off
#define TV_INT_TREE_CALC_OPS(X, name)                                                      \
    X(name, calcAdd) X(name, calcSubtract) X(name, calcMultiply) X(name, calcDivide)       \
    X(name, calcModulo) X(name, calcShl) X(name, calcShr) X(name, calcAnd) X(name, calcOr) \
    X(name, calcXor)
#define TV_INT_TREE_COMPARE_OPS(X, name)                                          \
    X(name, cmpGreaterEqual) X(name, cmpLessEqual) X(name, cmpGreater) X(name, cmpLess) \
    X(name, cmpNotEqual) X(name, cmpEqual)
// clang-format on

// Whether `ops` are 0, 1, 2 ... in order.
template <size_t N>
constexpr bool InOrder(const uint8_t (&ops)[N]) {
    for (size_t k = 0; k < N; ++k)
        if (ops[k] != k) return false;
    return true;
}
#define TV_INT_TREE_OP_VALUE(name, op) op,
constexpr uint8_t kCalcOps[] = {TV_INT_TREE_CALC_OPS(TV_INT_TREE_OP_VALUE, _)};
constexpr uint8_t kCompareOps[] = {TV_INT_TREE_COMPARE_OPS(TV_INT_TREE_OP_VALUE, _)};
#undef TV_INT_TREE_OP_VALUE
static_assert(InOrder(kCalcOps) && std::size(kCalcOps) == calcXor + 1);
static_assert(InOrder(kCompareOps) && std::size(kCompareOps) == cmpEqual + 1);

// What Run gives: Done with the value of the outermost temporary, or not done, nothing changed.
struct Outcome {
    int64_t Value;
    bool Done;
};

// The group `tree` computed in registers, operands found through `place` (NumberPlace): done with
// the value of the outermost temporary, stored by the use where the group has one; not done,
// nothing changed, where the stack is not as decoding saw it or has no room for the temporaries,
// an operand is of a type the steps do not take, or a step faults: the instructions then run one
// by one and record what they record. The tree's Program
// runs: the values read from outside the temporaries loaded first, each checked once against the
// types decoding let it have; the steps then compute on registers; its end uses the result. Each
// step goes on to the next through a table of labels by its form where the compiler takes the
// address of a label (one jump each, no loop), elsewhere through a switch.
// Built without the stack protector's guard (its set-up and test on every run): the only arrays
// here are the registers, indexed by register numbers decoding fixed below kIntTreeRegisters, never
// by a value the script computes (a position indexes the script's own array, checked against its
// length).
// Run<true> runs a Leaf tree (decoded::IntTree::Leaf) and calls nothing: it keeps fewer values at
// hand, so that it needs no registers of its caller's saved and restored, and it gives up (not
// done, nothing changed) on any other tree and on anything its forms find out of the common way (a
// stack item holding a Pointer, a type to convert), for Run<false> to compute the general way
// (RunTree).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 11
#define TV_INT_TREE_UNGUARDED [[gnu::no_stack_protector]]
#elif defined(__clang__)
#define TV_INT_TREE_UNGUARDED __attribute__((no_stack_protector))
#else
#define TV_INT_TREE_UNGUARDED
#endif
template <bool Leaf, class Place>
[[gnu::noinline]] TV_INT_TREE_UNGUARDED Outcome Run(const decoded::Insn& push, const TPSStack& stack,
                                                    int32_t base, Place place) {
    using Step = decoded::IntTreeStep;
    using TreeLoad = decoded::IntTreeLoad;
    const decoded::IntTree& tree = *push.Tree;
    if constexpr (Leaf)
        if (!tree.Leaf) return {};
    if (!NextItemAt(stack, base, tree.Pushes) || !stack.FitsBytes(tree.Bytes)) return {};
    int64_t r[decoded::kIntTreeRegisters];
    uint8_t c[decoded::kIntTreeRegisters];        // the types of the loaded values, for the checked steps;
                                                  // of an array's register, its element type
    uint32_t length[decoded::kIntTreeRegisters];  // of an array's register, its elements
    if (tree.Zeroed)
        for (uint8_t k = 0; k < tree.Registers; ++k) r[k] = 0;  // a new item's value is all zero bits
    // The value of the register the step before wrote, for the forms that read it (ChainSteps).
    int64_t last = 0;
    const Step* step = tree.Program.data();
#if TV_DECODED_THREADED
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // labels as values
#define TV_STEP(form, label) L_##label
#define TV_NEXT_STEP()             \
    do {                           \
        last = r[step->Dest];      \
        ++step;                    \
        goto* kLabels[step->Form]; \
    } while (0)
#define TV_LABEL(name, op) &&L_##name##_##op,
    static const void* const kLabels[] = {
        &&L_Move,
        TV_INT_TREE_CALC_OPS(TV_LABEL, Calc32) TV_INT_TREE_CALC_OPS(TV_LABEL, Calc64)
                TV_INT_TREE_COMPARE_OPS(TV_LABEL, Compare) &&
            L_Byte,
        &&L_Not32,
        &&L_Negate32,
        &&L_BitwiseNot32,
        &&L_Not64,
        &&L_Negate64,
        &&L_BitwiseNot64,
        &&L_NotByte,
        &&L_NegateByte,
        &&L_BitwiseNotByte,
        &&L_Checked,
        &&L_Element,
        TV_INT_TREE_CALC_OPS(TV_LABEL, MoveCalc32) TV_INT_TREE_CALC_OPS(TV_LABEL, MoveCalc64)
                TV_INT_TREE_CALC_OPS(TV_LABEL, CalcImm32) TV_INT_TREE_CALC_OPS(TV_LABEL, CalcImm64)
                    TV_INT_TREE_CALC_OPS(TV_LABEL, MoveCalcImm32) TV_INT_TREE_CALC_OPS(
                        TV_LABEL, MoveCalcImm64) TV_INT_TREE_COMPARE_OPS(TV_LABEL, CompareImm) &&
            L_LoadConstant,
        &&L_LoadStack,
        &&L_LoadGlobal32,
        &&L_LoadGlobal64,
        &&L_LoadGlobalByte,
        &&L_LoadArray,
        &&L_LoadPlace,
        &&L_LoadStack32,
        &&L_LoadStackByte,
        &&L_LoadArrayStack,
        &&L_EndNoUse,
        &&L_EndUseFound,
        &&L_EndStoreInt64,
        &&L_EndStoreInt32,
        &&L_EndStoreByte,
        &&L_EndStoreCondition,
        &&L_EndLastNoUse,
        &&L_EndUseFound,
        &&L_EndLastStoreInt64,
        &&L_EndLastStoreInt32,
        &&L_EndLastStoreByte,
        &&L_EndLastStoreCondition,
        TV_INT_TREE_CALC_OPS(TV_LABEL, LastCalc32) TV_INT_TREE_CALC_OPS(TV_LABEL, LastCalc64)
                TV_INT_TREE_CALC_OPS(TV_LABEL, CalcLast32) TV_INT_TREE_CALC_OPS(TV_LABEL, CalcLast64)
                    TV_INT_TREE_CALC_OPS(TV_LABEL, LastCalcImm32) TV_INT_TREE_CALC_OPS(
                        TV_LABEL, LastCalcImm64) TV_INT_TREE_COMPARE_OPS(TV_LABEL, LastCompare)
                        TV_INT_TREE_COMPARE_OPS(TV_LABEL, CompareLast)
                            TV_INT_TREE_COMPARE_OPS(TV_LABEL, LastCompareImm) &&
            L_MoveLast,
        &&L_ElementLast,
    };
#undef TV_LABEL
    static_assert(std::size(kLabels) == Step::kFormCount);
    goto* kLabels[step->Form];
    {
#else
#define TV_STEP(form, label) case form
#define TV_NEXT_STEP()        \
    do {                      \
        last = r[step->Dest]; \
        ++step;               \
        goto dispatch;        \
    } while (0)
dispatch:
    switch (step->Form) {
#endif
        // ---- the loads
        // A loaded value's type is kept (c) for the checked comparisons, which a Leaf tree has not.
        TV_STEP(Step::kFormLoadConstant, LoadConstant) : {
            r[step->Dest] = step->Imm;
            if constexpr (!Leaf) c[step->Dest] = step->Op;
            TV_NEXT_STEP();
        }
        // A stack item read at once where it is of the form's type (for kFormLoadStack, one the
        // load accepts: `accept`), its type kept by `mark` where a checked comparison reads it;
        // anything else the general way (by Run<false>).
#define TV_INT_TREE_LOAD_STACK(form, label, type, accept, T, mark)                                     \
    TV_STEP(form, label) : {                                                                           \
        TPSVariant* const item = stack.ItemAt(base, static_cast<int32_t>(step->Imm));                  \
        if (!item) return {};                                                                          \
        if (item->FType->FBaseType == (type) && (accept)) {                                            \
            r[step->Dest] = Load<T>(item->Data());                                                     \
            if constexpr (!Leaf) mark;                                                                 \
            TV_NEXT_STEP();                                                                            \
        }                                                                                              \
        if constexpr (Leaf) return {};                                                                 \
        if (!LoadStackItem(stack, base, tree.Loads[step->X], r[step->Dest], c[step->Dest])) return {}; \
        TV_NEXT_STEP();                                                                                \
    }
        TV_INT_TREE_LOAD_STACK(Step::kFormLoadStack, LoadStack, btS32, step->Op & decoded::kLaneS32, int32_t,
                               c[step->Dest] = btS32)
        TV_INT_TREE_LOAD_STACK(Step::kFormLoadStack32, LoadStack32, btS32, true, int32_t, (void)0)
        TV_INT_TREE_LOAD_STACK(Step::kFormLoadStackByte, LoadStackByte, btU8, true, uint8_t, (void)0)
#undef TV_INT_TREE_LOAD_STACK
        // A global's value at the address in Imm, its type in Op (laid out when decoded).
        TV_STEP(Step::kFormLoadGlobal32, LoadGlobal32) : {
            r[step->Dest] = Load<int32_t>(reinterpret_cast<const void*>(step->Imm));
            if constexpr (!Leaf) c[step->Dest] = step->Op;
            TV_NEXT_STEP();
        }
        TV_STEP(Step::kFormLoadGlobal64, LoadGlobal64) : {
            r[step->Dest] = Load<int64_t>(reinterpret_cast<const void*>(step->Imm));
            if constexpr (!Leaf) c[step->Dest] = step->Op;
            TV_NEXT_STEP();
        }
        TV_STEP(Step::kFormLoadGlobalByte, LoadGlobalByte) : {
            r[step->Dest] = Load<uint8_t>(reinterpret_cast<const void*>(step->Imm));
            if constexpr (!Leaf) c[step->Dest] = step->Op;
            TV_NEXT_STEP();
        }
        TV_STEP(Step::kFormLoadArrayStack, LoadArrayStack) : {
            TPSVariant* const item = stack.ItemAt(base, static_cast<int32_t>(step->Imm));
            if (!item) return {};
            if (ElementsOf(item->Data(), item->FType, step->Op, r[step->Dest], length[step->Dest],
                           c[step->Dest]))
                TV_NEXT_STEP();
            if constexpr (Leaf) return {};
            // A Pointer to the array, or an element type the load does not accept.
            if (!ArrayElements(stack, base, tree.Loads[step->X], r[step->Dest], length[step->Dest],
                               c[step->Dest]))
                return {};
            TV_NEXT_STEP();
        }
        // A global's array, its operand in Imm and the base type of its elements in Op: a global's
        // type never changes, so decoding found the elements of a type the load accepts.
        TV_STEP(Step::kFormLoadArray, LoadArray) : {
            const decoded::Operand& o = *reinterpret_cast<const decoded::Operand*>(step->Imm);
            if (o.Type->FBaseType == btArray) {
                char* const first = static_cast<char*>(LoadPtr(o.Data));
                length[step->Dest] = first ? static_cast<uint32_t>(ArrayHeader(first)->Length) : 0;
                r[step->Dest] = reinterpret_cast<intptr_t>(first);
            } else {
                length[step->Dest] = static_cast<const TPSTypeRec_StaticArray*>(o.Type)->FSize;
                r[step->Dest] = reinterpret_cast<intptr_t>(o.Data);
            }
            c[step->Dest] = step->Op;
            TV_NEXT_STEP();
        }
        TV_STEP(Step::kFormLoadPlace, LoadPlace) : {
            if constexpr (Leaf) return {};
            uint8_t code = 0;
            const TreeLoad& load = tree.Loads[step->X];
            const void* const p = place(*load.O, code);
            if (!p || !(decoded::LaneBit(code) & load.Accept)) return {};
            LoadInteger(p, code, r[step->Dest]);
            c[step->Dest] = code;
            TV_NEXT_STEP();
        }

        // ---- the steps
        TV_STEP(Step::kFormMove, Move) : r[step->Dest] = r[step->X];
        TV_NEXT_STEP();
        TV_STEP(Step::kFormMoveLast, MoveLast) : r[step->Dest] = last;
        TV_NEXT_STEP();
// The right operand of a calculation by last, but for a quotient or a remainder, whose divisor is
// read from its register (ChainSteps gives a division by last no such form): a division there
// made the compiler keep a register of the caller's aside across the whole runner.
#define TV_INT_TREE_RIGHT(op) ((op) == calcDivide || (op) == calcModulo ? r[step->Y] : last)
#define TV_INT_TREE_CALC(name, op)                                                                     \
    TV_STEP(Step::kFormCalc32 + op, Calc32_##op)                                                       \
        : if (!LaneStep<int32_t, op>(r[step->Dest], r[step->X])) return {};                            \
    TV_NEXT_STEP();                                                                                    \
    TV_STEP(Step::kFormCalc64 + op, Calc64_##op)                                                       \
        : if (!LaneStep<int64_t, op>(r[step->Dest], r[step->X])) return {};                            \
    TV_NEXT_STEP();                                                                                    \
    TV_STEP(Step::kFormMoveCalc32 + op, MoveCalc32_##op)                                               \
        : if (!MoveLaneStep<int32_t, op>(r[step->Dest], r[step->X], r[step->Y])) return {};            \
    TV_NEXT_STEP();                                                                                    \
    TV_STEP(Step::kFormMoveCalc64 + op, MoveCalc64_##op)                                               \
        : if (!MoveLaneStep<int64_t, op>(r[step->Dest], r[step->X], r[step->Y])) return {};            \
    TV_NEXT_STEP();                                                                                    \
    TV_STEP(Step::kFormCalcImm32 + op, CalcImm32_##op)                                                 \
        : if (!LaneStep<int32_t, op>(r[step->Dest], step->Imm)) return {};                             \
    TV_NEXT_STEP();                                                                                    \
    TV_STEP(Step::kFormCalcImm64 + op, CalcImm64_##op)                                                 \
        : if (!LaneStep<int64_t, op>(r[step->Dest], step->Imm)) return {};                             \
    TV_NEXT_STEP();                                                                                    \
    TV_STEP(Step::kFormMoveCalcImm32 + op, MoveCalcImm32_##op)                                         \
        : if (!MoveLaneStep<int32_t, op>(r[step->Dest], r[step->X], step->Imm)) return {};             \
    TV_NEXT_STEP();                                                                                    \
    TV_STEP(Step::kFormMoveCalcImm64 + op, MoveCalcImm64_##op)                                         \
        : if (!MoveLaneStep<int64_t, op>(r[step->Dest], r[step->X], step->Imm)) return {};             \
    TV_NEXT_STEP();                                                                                    \
    TV_STEP(Step::kFormLastCalc32 + op, LastCalc32_##op)                                               \
        : if (!MoveLaneStep<int32_t, op>(r[step->Dest], last, r[step->Y])) return {};                  \
    TV_NEXT_STEP();                                                                                    \
    TV_STEP(Step::kFormLastCalc64 + op, LastCalc64_##op)                                               \
        : if (!MoveLaneStep<int64_t, op>(r[step->Dest], last, r[step->Y])) return {};                  \
    TV_NEXT_STEP();                                                                                    \
    TV_STEP(Step::kFormCalcLast32 + op, CalcLast32_##op)                                               \
        : if (!MoveLaneStep<int32_t, op>(r[step->Dest], r[step->X], TV_INT_TREE_RIGHT(op))) return {}; \
    TV_NEXT_STEP();                                                                                    \
    TV_STEP(Step::kFormCalcLast64 + op, CalcLast64_##op)                                               \
        : if (!MoveLaneStep<int64_t, op>(r[step->Dest], r[step->X], TV_INT_TREE_RIGHT(op))) return {}; \
    TV_NEXT_STEP();                                                                                    \
    TV_STEP(Step::kFormLastCalcImm32 + op, LastCalcImm32_##op)                                         \
        : if (!MoveLaneStep<int32_t, op>(r[step->Dest], last, step->Imm)) return {};                   \
    TV_NEXT_STEP();                                                                                    \
    TV_STEP(Step::kFormLastCalcImm64 + op, LastCalcImm64_##op)                                         \
        : if (!MoveLaneStep<int64_t, op>(r[step->Dest], last, step->Imm)) return {};                   \
    TV_NEXT_STEP();
#define TV_INT_TREE_COMPARE(name, op)                                            \
    TV_STEP(Step::kFormCompare + op, Compare_##op)                               \
        : r[step->Dest] = quick::OrderHolds(op, r[step->X], r[step->Y]) ? 1 : 0; \
    TV_NEXT_STEP();                                                              \
    TV_STEP(Step::kFormCompareImm + op, CompareImm_##op)                         \
        : r[step->Dest] = quick::OrderHolds(op, r[step->X], step->Imm) ? 1 : 0;  \
    TV_NEXT_STEP();                                                              \
    TV_STEP(Step::kFormLastCompare + op, LastCompare_##op)                       \
        : r[step->Dest] = quick::OrderHolds(op, last, r[step->Y]) ? 1 : 0;       \
    TV_NEXT_STEP();                                                              \
    TV_STEP(Step::kFormCompareLast + op, CompareLast_##op)                       \
        : r[step->Dest] = quick::OrderHolds(op, r[step->X], last) ? 1 : 0;       \
    TV_NEXT_STEP();                                                              \
    TV_STEP(Step::kFormLastCompareImm + op, LastCompareImm_##op)                 \
        : r[step->Dest] = quick::OrderHolds(op, last, step->Imm) ? 1 : 0;        \
    TV_NEXT_STEP();
        TV_INT_TREE_CALC_OPS(TV_INT_TREE_CALC, _)
        TV_INT_TREE_COMPARE_OPS(TV_INT_TREE_COMPARE, _)
#undef TV_INT_TREE_CALC
#undef TV_INT_TREE_RIGHT
#undef TV_INT_TREE_COMPARE
        TV_STEP(Step::kFormByte, Byte) : {
            int64_t v = r[step->Dest];
            quick::ByteLaneOp(step->Op, v, r[step->X]);
            r[step->Dest] = v;
            TV_NEXT_STEP();
        }
// not, negate and bitwise not of a register of a lane (the form laid out by its type): its value
// of type S, computed at the width of its unsigned type U, as quick::UnaryInPlace computes them.
#define TV_INT_TREE_UNARY_OP(name, lane, op, opcode, S, U)                                          \
    TV_STEP(Step::kFormUnary + Step::kUnary##lane + Step::kUnary##op, op##name)                     \
        : r[step->Dest] = static_cast<S>(quick::UnaryValue(opcode, static_cast<U>(r[step->Dest]))); \
    TV_NEXT_STEP();
#define TV_INT_TREE_UNARY(name, lane, S, U)                   \
    TV_INT_TREE_UNARY_OP(name, lane, Not, opBooleanNot, S, U) \
    TV_INT_TREE_UNARY_OP(name, lane, Negate, opNegate, S, U)  \
    TV_INT_TREE_UNARY_OP(name, lane, BitwiseNot, opBitwiseNot, S, U)
        TV_INT_TREE_UNARY(32, Lane32, int32_t, uint32_t)
        TV_INT_TREE_UNARY(64, Lane64, int64_t, uint64_t)
        TV_INT_TREE_UNARY(Byte, LaneByte, uint8_t, uint8_t)
#undef TV_INT_TREE_UNARY
#undef TV_INT_TREE_UNARY_OP
        // The element at the position `position` of the array in register X.
#define TV_INT_TREE_ELEMENT(label, position)                                          \
    TV_STEP(Step::kForm##label, label) : {                                            \
        /* The position's bits, as an index takes them. */                            \
        const uint32_t at = static_cast<uint32_t>(position);                          \
        if (at >= length[step->X]) return {};                                         \
        /* By the element type the array's load found, an Integer the most common. */ \
        const uint8_t code = c[step->X];                                              \
        const char* const elements = reinterpret_cast<const char*>(r[step->X]);       \
        int64_t v = 0;                                                                \
        if (code == btS32)                                                            \
            v = Load<int32_t>(elements + uint64_t{at} * sizeof(int32_t));             \
        else if (code == btS64)                                                       \
            v = Load<int64_t>(elements + uint64_t{at} * sizeof(int64_t));             \
        else /* a one-byte value: a Byte, Boolean, enumeration or Char */             \
            v = Load<uint8_t>(elements + at);                                         \
        r[step->Dest] = v;                                                            \
        if constexpr (!Leaf) c[step->Dest] = code; /* for the checked comparisons */  \
        TV_NEXT_STEP();                                                               \
    }
        TV_INT_TREE_ELEMENT(Element, r[step->Y])
        TV_INT_TREE_ELEMENT(ElementLast, last)
#undef TV_INT_TREE_ELEMENT
        TV_STEP(Step::kFormChecked, Checked) : {
            if constexpr (Leaf) return {};
            bool holds = false;
            const auto code = [&](uint8_t k) {
                return k < decoded::kIntTreeTemporaries ? tree.RegCode[k] : c[k];
            };
            if (!Order(step->Op, code(step->X), r[step->X], code(step->Y), r[step->Y], holds)) return {};
            r[step->Dest] = holds ? 1 : 0;
            TV_NEXT_STEP();
        }

        // ---- the end: the use (IntTree::UseStore), a global's address or a temporary's offset in Imm
        TV_STEP(Step::kFormEnd + decoded::IntTree::kNoUse, EndNoUse) : return {r[0], true};
        TV_STEP(Step::kFormEndLast + decoded::IntTree::kNoUse, EndLastNoUse) : return {last, true};
        TV_STEP(Step::kFormEnd + decoded::IntTree::kUseFound, EndUseFound) : {
            if constexpr (Leaf) return {};
            if (!StoreUse(tree, place, r[0])) return {};
            return {r[0], true};
        }
        // T0 (`value`) stored into a global at the address in Imm, or into the loop condition's
        // temporary, the item right below the group's pushes (NextItemAt above), of a byte type.
#define TV_INT_TREE_END(first, label, value)                                                \
    TV_STEP(Step::first + decoded::IntTree::kStoreInt64, label##StoreInt64) : {             \
        tv::script::Store(reinterpret_cast<void*>(step->Imm), (value));                     \
        return {(value), true};                                                             \
    }                                                                                       \
    TV_STEP(Step::first + decoded::IntTree::kStoreInt32, label##StoreInt32) : {             \
        tv::script::Store(reinterpret_cast<void*>(step->Imm), static_cast<int32_t>(value)); \
        return {(value), true};                                                             \
    }                                                                                       \
    TV_STEP(Step::first + decoded::IntTree::kStoreByte, label##StoreByte) : {               \
        tv::script::Store(reinterpret_cast<void*>(step->Imm), static_cast<uint8_t>(value)); \
        return {(value), true};                                                             \
    }                                                                                       \
    TV_STEP(Step::first + decoded::IntTree::kStoreCondition, label##StoreCondition) : {     \
        TPSVariant* const item = stack.ItemAt(base, static_cast<int32_t>(step->Imm));       \
        if (!item || item->FType->FBaseType != btU8) return {};                             \
        tv::script::Store(item->Data(), static_cast<uint8_t>(value));                       \
        return {(value), true};                                                             \
    }
        TV_INT_TREE_END(kFormEnd, End, r[0])
        TV_INT_TREE_END(kFormEndLast, EndLast, last)
#undef TV_INT_TREE_END
#if !TV_DECODED_THREADED
        default:  // every step has one of the forms above (decoded::IntTreeAt)
            return {};
#endif
    }
#if TV_DECODED_THREADED
#pragma GCC diagnostic pop
#endif
#undef TV_STEP
#undef TV_NEXT_STEP
}

#undef TV_INT_TREE_CALC_OPS
#undef TV_INT_TREE_COMPARE_OPS

// The place of an operand for Run<true>, which finds none the general way: one Run<true> for all
// the callers.
struct NoPlace {
    void* operator()(const decoded::Operand&, uint8_t&) const { return nullptr; }
};

// The group of `push` (its Tree) run as Run runs it: by Run<true> where it is a Leaf tree, and the
// general way where it is not or Run<true> gives up.
template <class Place>
[[gnu::always_inline]] inline Outcome RunTree(const decoded::Insn& push, const TPSStack& stack, int32_t base,
                                              Place place) {
    const Outcome leaf = Run<true>(push, stack, base, NoPlace{});
    if (leaf.Done) [[likely]]
        return leaf;
    return Run<false>(push, stack, base, place);
}

// A loop's condition (hIntTreeJump at `first`) computed into its temporary as Run computes it, then
// the jump on it: the instruction it goes on at; nil, nothing changed, where Run cannot run it.
template <class Place>
[[gnu::always_inline]] inline const decoded::Insn* Jump(const decoded::Insn& first, const TPSStack& stack,
                                                        int32_t base, Place place) {
    const Outcome v = RunTree(first, stack, base, place);
    if (!v.Done) return nullptr;
    const decoded::Insn& jump = *first.Tree->Jump;
    return (v.Value != 0) == (jump.Code == decoded::hJumpIfNotZero) ? jump.Target : &jump + 1;
}

}  // namespace int_tree

// ---- steps inside procedures

// Whether x against y is one of `orders` (decoded::OrdersOf) for the comparison `compare` when x and
// y are Integers, read in place; false otherwise.
[[gnu::always_inline]] inline bool TPSExec::CompareIntInPlace(const decoded::Insn& compare, uint8_t orders,
                                                              bool& result) const {
    const void* const x = TypedPlace<btS32>(compare.B);
    const void* const y = x ? TypedPlace<btS32>(compare.C) : nullptr;
    if (!y) return false;
    result = decoded::OrderIn(orders, Load<int32_t>(x), Load<int32_t>(y));
    return true;
}

// push B; B := x cmp y; flag from B; pop; jump if the flag (hCompareFlagInt) with x and y Integers
// read in place, the instruction's Orders giving the flag itself (the setting's inversion in them):
// the instruction the jump goes on at; nil, nothing changed, where the general form runs.
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::CompareFlagInt(const decoded::Insn& push) {
    if (push.Tree) [[unlikely]] {
        // Nested temporaries (decoded::IntTree) ending in set the flag; pop; jump if the flag.
        const auto place = [this](const decoded::Operand& o, uint8_t& code) __attribute__((always_inline)) {
            return NumberPlace(o, code);
        };
        const int_tree::Outcome v = int_tree::RunTree(push, FStack, FCurrStackBase, place);
        if (!v.Done) return nullptr;
        const decoded::Insn* const jump = push.Tree->Jump;
        FJumpFlag = (v.Value != 0) != (jump[-2].Op != 0);
        return FJumpFlag ? jump->Target : jump + 1;
    }
    bool flag = false;
    if (!NextItemAt(FStack, FCurrStackBase, (&push)[1].A.Base.Offset) || !FStack.FitsBytes(push.PushBytes) ||
        !CompareIntInPlace((&push)[1], push.Orders, flag))
        return nullptr;
    FJumpFlag = flag;
    const decoded::Insn* const jump = &push + 4;
    return flag ? jump->Target : jump + 1;
}

// x := y; x := x op z with x, y and z Integers read in place: true when both are done. False with
// `assigned` when x := y is done and the calculation must run on its own (z is no Integer, or the
// calculation overflows or divides by zero: its own form records that); false without it when
// nothing changed.
[[gnu::always_inline]] inline bool TPSExec::AssignCalcInt(const decoded::Insn& assign, bool& assigned) const {
    void* const x = TypedPlace<btS32>(assign.A);
    const void* const y = x ? TypedPlace<btS32>(assign.B) : nullptr;
    if (!y) {
        assigned = false;
        return false;
    }
    int32_t v = Load<int32_t>(y);
    Store(x, v);
    assigned = true;
    // z is found and read after x is written, as the calculation finds and reads it.
    const decoded::Insn& calc = (&assign)[1];
    const void* const z = TypedPlace<btS32>(calc.B);
    if (!z || !quick::LaneOp32(calc.Op, v, Load<int32_t>(z))) return false;
    Store(x, v);
    return true;
}

// ---- numbers computed aside

// hTempExpr with an Integer temporary and Integer operands (hTempExprInt): the temporary held in a
// register, every operand read in place; the result into an Integer, or a Cardinal item decoding
// took for an index (CardinalIndexPlace). False, nothing changed, where the general form runs.
[[gnu::always_inline]] inline bool TPSExec::TempExprInt(const decoded::Insn& push) const {
    const decoded::Insn& copy = (&push)[1];
    const decoded::Insn& use = (&push)[push.GroupSize - 2];
    const void* y = nullptr;
    void* z = nullptr;
    bool ok = NextItemAt(FStack, FCurrStackBase, copy.A.Base.Offset) && FStack.FitsBytes(push.PushBytes) &&
              (y = TypedPlace<btS32>(copy.B)) != nullptr;
    int32_t acc = ok ? Load<int32_t>(y) : 0;
    for (const decoded::Insn* step = &push + 2; ok && step != &use; ++step)
        ok = (y = TypedPlace<btS32>(step->B)) != nullptr && quick::LaneOp32(step->Op, acc, Load<int32_t>(y));
    ok = ok && ((z = TypedPlace<btS32>(use.A)) != nullptr || (z = CardinalIndexPlace(use)) != nullptr);
    if (ok && use.Opcode != opAssign) {
        int32_t v = Load<int32_t>(z);
        ok = quick::LaneOp32(use.Op, v, acc);
        acc = v;
    }
    if (!ok) return false;
    Store(z, acc);
    return true;
}

// An operand of hTempCalcInt in place: a constant or global, a stack item found to be an Integer,
// or an element of a global dynamic array of Integers at a global Integer's position (as chosen
// when decoded). Nil for anything else, a nil array or a position beyond the array.
[[gnu::always_inline]] inline const void* TPSExec::TempCalcPlace(const decoded::Operand& o) const {
    if (o.How == decoded::Shape::Direct) return o.Data;
    if (o.How == decoded::Shape::Element) {
        void* data = nullptr;
        const uint32_t index = Load<uint32_t>(o.IndexVar.Item->Data());
        return decoded::ElementOfArray(o.Data, index, sizeof(int32_t), data) ? data : nullptr;
    }
    return TypedPlace<btS32>(o);
}

// The Cardinal item an Integer temporary is assigned to: the full rules store the Integer's 32 bits
// into it unchanged (a position computed aside, as for a[i + 1], before the element is found).
[[gnu::always_inline]] inline void* TPSExec::CardinalIndexPlace(const decoded::Insn& use) const {
    return use.Opcode == opAssign && use.A.How == decoded::Shape::Stack ? TypedPlace<btU32>(use.A) : nullptr;
}

// push Integer; temp := x; temp op= y; z := temp; pop: x op y stored into z, the temporary never
// made. False, changing nothing, where an operand is not found as an Integer, the stack has no
// room for the temporary, or the calculation overflows or divides by zero: the group then runs
// one by one and records what the instructions record.
[[gnu::always_inline]] inline bool TPSExec::TempCalcInt(const decoded::Insn& push) const {
    const decoded::Insn* const steps = &push;
    if (!NextItemAt(FStack, FCurrStackBase, steps[1].A.Base.Offset) || !FStack.FitsBytes(push.PushBytes))
        return false;
    const void* const x = TempCalcPlace(steps[1].B);
    const void* const y = x ? TempCalcPlace(steps[2].B) : nullptr;
    void* z = y ? const_cast<void*>(TempCalcPlace(steps[3].A)) : nullptr;
    if (!z && y) z = CardinalIndexPlace(steps[3]);
    if (!z) return false;
    int32_t v = Load<int32_t>(x);
    if (!quick::LaneOp32(steps[2].Op, v, Load<int32_t>(y))) return false;
    Store(z, v);
    return true;
}

namespace int64_direct {

// The steps of hInt64ExprDirectTemp (push T; temp := x; temp op= y ...; z := temp or z op= temp;
// pop, every operand a constant or global of Integer or Int64) computed into the Int64 at z, the
// temporary held in a register: an Int64 temporary on the Int64 lane, an Integer one (of Integer
// operands) on the Integer lane, its value widened for the use, as TempExprLane computes them.
// False, changing nothing, where the stack has no room for the temporary or a step overflows or
// divides by zero: the general form then runs and records it.
template <class Lane>
[[gnu::always_inline]] inline bool ComputeOn(const decoded::Insn& push, const TPSStack& stack, int32_t base,
                                             void* z) {
    const decoded::Insn& copy = (&push)[1];
    const decoded::Insn& use = (&push)[push.GroupSize - 2];
    if (!NextItemAt(stack, base, copy.A.Base.Offset) || !stack.FitsBytes(push.PushBytes)) return false;
    // The B of the copy or a step, an Integer or Int64 constant or global as Int64B says (an
    // Integer temporary's operands are all Integers: decoded_code.cpp).
    const auto operand = [](const decoded::Insn& i) __attribute__((always_inline)) {
        if constexpr (sizeof(Lane) == sizeof(int32_t))
            return Load<int32_t>(i.B.Data);
        else
            return i.Int64B ? Load<int64_t>(i.B.Data) : int64_t{Load<int32_t>(i.B.Data)};
    };
    Lane acc = operand(copy);
    bool known = false;
    for (const decoded::Insn* step = &push + 2; step != &use; ++step)
        if (quick::LaneOp<Lane>(step->Op, acc, operand(*step), known) != ArithFault::None) return false;
    int64_t v = acc;
    if (use.Opcode != opAssign) {
        v = Load<int64_t>(z);
        if (quick::LaneOp<int64_t>(use.Op, v, int64_t{acc}, known) != ArithFault::None) return false;
    }
    Store(z, v);
    return true;
}

// hInt64ExprDirectTemp: z a stack item below the temporary, found to be an Int64 when run (or
// what a Pointer there leads to); false, nothing changed, for any other type.
[[gnu::noinline]] inline bool IntoTemporary(const decoded::Insn& push, const TPSStack& stack, int32_t base) {
    uint8_t code = 0;
    void* const z = StackItemPlace(stack, base, (&push)[push.GroupSize - 2].A, code);
    if (!z || code != btS64) return false;
    return push.Type->FBaseType == btS32 ? ComputeOn<int32_t>(push, stack, base, z)
                                         : ComputeOn<int64_t>(push, stack, base, z);
}

}  // namespace int64_direct

// push T; temp := x; temp op= y ...; z := temp (or z op= temp); pop with T an Integer or an Int64
// (Lane), the temporary held in a register and every operand read in place, computed as
// AssignQuick and CalculateQuick compute them: an Integer temporary from Integer operands, an Int64
// one from Integer and Int64 operands; z an Int64, or an Integer for an Integer temporary.
template <class Lane>
bool TPSExec::TempExprLane(const decoded::Insn& push) const {
    const decoded::Insn& copy = (&push)[1];
    const decoded::Insn& use = (&push)[push.GroupSize - 2];
    if (!NextItemAt(FStack, FCurrStackBase, copy.A.Base.Offset) || !FStack.FitsBytes(push.PushBytes))
        return false;
    const auto operand = [this](const decoded::Operand& o, Lane& v) {
        uint8_t code = 0;
        const void* const y = NumberPlace(o, code);
        if constexpr (sizeof(Lane) == sizeof(int32_t)) {
            if (!y || code != btS32) return false;
            v = Load<int32_t>(y);
            return true;
        } else {
            return y && LoadInt64(y, code, v);
        }
    };
    const auto apply = [](uint8_t op, auto& a, auto b) {
        bool known = false;
        return quick::LaneOp<std::remove_reference_t<decltype(a)>>(op, a, b, known) == ArithFault::None &&
               known;
    };
    Lane acc = 0, v = 0;
    if (!operand(copy.B, acc)) return false;
    for (const decoded::Insn* step = &push + 2; step != &use; ++step)
        if (!operand(step->B, v) || !apply(step->Op, acc, v)) return false;
    uint8_t code = 0;
    void* const z = NumberPlace(use.A, code);
    if (z && code == btS64) {
        int64_t r = acc;
        if (use.Opcode != opAssign && !apply(use.Op, r = Load<int64_t>(z), int64_t{acc})) return false;
        Store(z, r);
        return true;
    }
    if constexpr (sizeof(Lane) == sizeof(int32_t)) {
        if (z && code == btS32) {
            int32_t r = acc;
            if (use.Opcode != opAssign && !apply(use.Op, r = Load<int32_t>(z), acc)) return false;
            Store(z, r);
            return true;
        }
    }
    return false;
}

inline bool TPSExec::TempExprInt64(const decoded::Insn& push) const {
    if (push.Tree) [[unlikely]] {
        const auto place = [this](const decoded::Operand& o, uint8_t& code) __attribute__((always_inline)) {
            return NumberPlace(o, code);
        };
        return int_tree::RunTree(push, FStack, FCurrStackBase, place).Done;
    }
    return push.Type->FBaseType == btS32 ? TempExprLane<int32_t>(push) : TempExprLane<int64_t>(push);
}

}  // namespace tv::script
