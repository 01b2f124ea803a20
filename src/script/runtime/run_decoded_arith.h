#pragma once
// The decoded loop's for-loop steps and real expressions with operands resolved when decoded
// (decoded_code.h: hForStepInt, hForStepInt64, hRealExprDirect). Included by run_decoded.cpp, after
// the routines that find operands, so that these handlers are compiled into its loop, and by
// decoded_real_exprs.cpp, which compiles the real expressions' runners. Each computes exactly what
// its instructions one by one compute and changes nothing when it cannot.

#include <array>
#include <type_traits>
#include <utility>

#include "platform/rtl/debug_check.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/run_decoded_operands.h"
#include "script/runtime/run_decoded_real.h"
#include "script/runtime/threaded_dispatch.h"

namespace tv::script {

// check: b := counter = limit; jump if b to exit; counter := counter +/- 1; jump head;
// head: b := counter <= bound (>=); jump if not b to exit. The next instruction to run, the body's
// first or the exit; nil, nothing changed, when an operand is not of the counter's type.
template <class Counter>
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::ForStep(const decoded::Insn& check) const {
    static_assert(std::is_same_v<Counter, int32_t> || std::is_same_v<Counter, int64_t>);
    constexpr uint8_t kCode = sizeof(Counter) == 4 ? btS32 : btS64;
    const decoded::Insn& head = *check.GroupNext;
    // The flag is a plain stack item (decoded_code.cpp checks it), a Boolean where the push before
    // the loop made it; of any other type (a Pointer too) the instructions run one by one.
    TPSVariant* const flagItem = FStack.ItemAt(FCurrStackBase, check.A.Base.Offset);
    void* const flag = flagItem && flagItem->FType->FBaseType == btU8 ? flagItem->Data() : nullptr;
    void* const counter = flag ? TypedPlace<kCode>(check.B) : nullptr;
    if (!counter) return nullptr;
    // The bound, read after the count as the head reads it (it may be the counter itself); an
    // Int64 counter's may be an Integer.
    uint8_t boundCode = kCode;
    const void* const boundAt =
        kCode == btS32 ? TypedPlace<btS32>(head.C) : NumberPlace(head.C, boundCode);
    if (!boundAt || (boundCode != kCode && boundCode != btS32)) return nullptr;
    const Counter value = Load<Counter>(counter);
    if (value == Load<Counter>(check.C.Data)) {
        Store<uint8_t>(flag, 1);
        return (&check)[1].Target;
    }
    // A loop counting up, the most common, runs straight through: its direction tested once.
    const auto turn = [&]<bool Up>() __attribute__((always_inline)) {
        using Bits = std::make_unsigned_t<Counter>;
        const auto next = static_cast<Counter>(static_cast<Bits>(value) + (Up ? Bits{1} : ~Bits{0}));
        Store(counter, next);
        const Counter bound = boundCode == kCode ? Load<Counter>(boundAt) : Load<int32_t>(boundAt);
        const bool within = Up ? next <= bound : next >= bound;
        Store<uint8_t>(flag, within ? 1 : 0);
        return within ? &head + 2 : (&head)[1].Target;
    };
    if (head.Op == cmpLessEqual) [[likely]]
        return turn.template operator()<true>();
    return turn.template operator()<false>();
}

// hForStepInt with a head that computes its bound aside (push T; T := x; T op= y ...; compare; pop;
// jump): the bound computed in a register after the count, as the head computes it. Nil when it
// cannot be (an operand of another type, a division by zero): the count is undone, and the
// instructions run one by one from the check.
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::ForStepBound(const decoded::Insn& check) {
    const decoded::Insn* const head = check.GroupNext;
    const size_t compare = check.GroupSize;
    TPSVariant* const flagItem = FStack.ItemAt(FCurrStackBase, check.A.Base.Offset);
    void* const flag = flagItem && flagItem->FType->FBaseType == btU8 ? flagItem->Data() : nullptr;
    void* const counter = flag ? TypedPlace<btS32>(check.B) : nullptr;
    // T would be pushed where the head names it, and must have room.
    if (!counter || !NextItemAt(FStack, FCurrStackBase, head[1].A.Base.Offset) ||
        !FStack.FitsBytes(head->PushBytes))
        return nullptr;
    const int32_t value = Load<int32_t>(counter);
    if (value == Load<int32_t>(check.C.Data)) {
        Store<uint8_t>(flag, 1);
        return (&check)[1].Target;
    }
    const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(value) + 1u);
    Store(counter, next);
    const void* y = TypedPlace<btS32>(head[1].B);
    int32_t bound = y ? Load<int32_t>(y) : 0;
    for (size_t k = 2; y && k < compare; ++k)
        if (!(y = TypedPlace<btS32>(head[k].B)) || !quick::LaneOp32(head[k].Op, bound, Load<int32_t>(y)))
            y = nullptr;
    if (!y) {
        Store(counter, value);
        return nullptr;
    }
    const bool within = next <= bound;
    Store<uint8_t>(flag, within ? 1 : 0);
    return within ? head + compare + 3 : head[compare + 2].Target;
}

namespace decoded_arith {

// A constant or global of a number type, its type seen when decoded, as the real the operators
// compute with.
[[gnu::always_inline]] inline long double DirectReal(const decoded::Operand& o) {
    switch (o.Type->FBaseType) {
        case btS32:
            return Load<int32_t>(o.Data);
        case btS64:
            return static_cast<long double>(Load<int64_t>(o.Data));
        case btDouble:
            return Load<double>(o.Data);
        case btSingle:
            return Load<float>(o.Data);
        case btExtended:
            return LoadExtended(o.Data);
        default:
            return LoadExtended(o.Data);  // the only other type decoded_code.cpp lets through
    }
}

// A number operand's value as the real the operators compute with, for a temporary of type code
// `Temp` (Double or Extended): Integer, Int64 and Double values, and for an Extended temporary
// Single and Extended ones too. False for any other type: a stack item found of another type when
// run (a constant's or global's type was seen when decoded).
template <uint8_t Temp>
[[gnu::always_inline]] inline bool OperandReal(const void* p, uint8_t code, long double& v) {
    switch (code) {
        case btS32:
            v = Load<int32_t>(p);
            return true;
        case btS64:
            v = static_cast<long double>(Load<int64_t>(p));
            return true;
        case btDouble:
            v = Load<double>(p);
            return true;
        case btSingle:
            v = Load<float>(p);
            return Temp == btExtended;
        case btExtended:
            v = LoadExtended(p);
            return Temp == btExtended;
        default:
            return false;
    }
}

// Where an operand of a real expression is: a constant or global where it was when decoded, its
// type seen then; a local variable or parameter in the running procedure's frame, a var parameter
// followed to the variable it stands for, its type read there. Nil when the frame has no such item
// or a var parameter leads nowhere.
[[gnu::always_inline]] inline void* RealPlace(const TPSStack& stack, int32_t base, const decoded::Operand& o,
                                              uint8_t& code) {
    if (o.How == decoded::Shape::Direct) {
        code = o.Type->FBaseType;
        return o.Data;
    }
    return StackItemPlace(stack, base, o, code);
}

// The value of a stack item of base type `code` (a Pointer, a var parameter, is of another); nil
// for any other operand.
[[gnu::always_inline]] inline void* ItemData(const TPSStack& stack, int32_t base, const decoded::Operand& o,
                                             uint8_t code) {
    if (o.How != decoded::Shape::Stack) return nullptr;
    TPSVariant* const item = stack.ItemAt(base, o.Base.Offset);
    return item && item->FType->FBaseType == code ? item->Data() : nullptr;
}

// The value of an operand of a real expression that is a stack item of type Double itself, the
// most common; nil for any other operand.
[[gnu::always_inline]] inline void* DoubleItemData(const TPSStack& stack, int32_t base,
                                                   const decoded::Operand& o) {
    return ItemData(stack, base, o, btDouble);
}

// The value of an operand of a real expression, as RealPlace finds it and OperandReal reads it, for
// a temporary of type code `Temp`, a Double stack item read first; false where OperandReal is.
template <uint8_t Temp>
[[gnu::always_inline]] inline bool OperandValue(const TPSStack& stack, int32_t base, const decoded::Operand& o,
                                                long double& v) {
    if (const void* const d = DoubleItemData(stack, base, o)) {
        v = Load<double>(d);
        return true;
    }
    uint8_t code = 0;
    const void* const p = RealPlace(stack, base, o, code);
    return p && OperandReal<Temp>(p, code, v);
}

// ---- operands bound to their places
// A real expression with locals or parameters among its operands reads each operand of its copy and
// steps where binding found it (Operand::Bound), found once in a binding epoch of the stack
// (TPSStack::BindingEpoch) instead of at every run: a Double stack item's value, or a Double
// constant or global where it was decoded. An item keeps its type and its place while it is on the
// stack, and a pop that takes a bound item ends the epoch, so a place found in the epoch in force is
// still the item's. The destination, a Double local or parameter itself, is bound the same way. Any
// other operand is bound to nil and found the general way at every run, as are the temporary and a
// comparison's other side. Every binding in one epoch finds the same places, and an expression
// binds the same operands whichever form runs it (its destination too where the form writes
// elsewhere), so that its epoch tells for every operand it reads.

// The place of an operand of a copy or step of a real expression bound in the epoch in force where
// it is a Double: a stack item's value, the item watched, or a constant's or global's; nil for any
// other.
[[gnu::always_inline]] inline void* BindPlace(const TPSStack& stack, int32_t base,
                                              const decoded::Operand& o) {
    if (o.How == decoded::Shape::Direct) return o.Type->FBaseType == btDouble ? o.Data : nullptr;
    void* const d = DoubleItemData(stack, base, o);
    if (d) stack.Watch(static_cast<uint32_t>(base) + static_cast<uint32_t>(o.Base.Offset));
    return d;
}

// The place `o` is bound to by BindPlace (nil: it is found the general way). The test build checks
// the rule the epoch keeps: a place bound in the epoch in force is the one binding would find now.
[[gnu::always_inline]] inline void* BoundPlace([[maybe_unused]] const TPSStack& stack,
                                               [[maybe_unused]] int32_t base, const decoded::Operand& o) {
    TV_DEBUG_CHECK(
        !o.Bound.Place ||
            o.Bound.Place == (o.How == decoded::Shape::Direct ? o.Data : DoubleItemData(stack, base, o)),
        "a place bound in the binding epoch in force is still its operand's");
    return o.Bound.Place;
}

// The places of x and y of hAssignReal or hCalculateReal where both are Doubles, as the real
// expressions bind their operands (decoded_arith::BindPlace): bound once in a binding epoch, the
// epoch on the instruction's C, which neither reads; nil where either is of another type or found
// only the general way (a var parameter, a field).
[[gnu::always_inline]] inline bool BoundDoubles(const TPSStack& stack, int32_t base,
                                                const decoded::Insn& insn, void*& x, const void*& y) {
    const uint64_t epoch = stack.BindingEpoch(base);
    if (insn.C.Bound.Epoch != epoch) [[unlikely]] {
        insn.A.Bound.Place = BindPlace(stack, base, insn.A);
        insn.B.Bound.Place = BindPlace(stack, base, insn.B);
        insn.C.Bound.Epoch = epoch;
    }
    x = BoundPlace(stack, base, insn.A);
    y = BoundPlace(stack, base, insn.B);
    return x && y;
}

// The operands of a real expression computed aside, push T; temp := x; temp op= y ...; z := temp
// (or z op= temp); pop, bound for the frame at `base`: the copy's and the steps', and the
// destination z where it is a stack item. Bound anew unless the push bound them in the epoch in
// force.
[[gnu::always_inline]] inline void Bind(const TPSStack& stack, int32_t base, const decoded::Insn& push) {
    const uint64_t epoch = stack.BindingEpoch(base);
    if (push.C.Bound.Epoch == epoch) [[likely]]
        return;
    const decoded::Insn* const use = &push + push.GroupSize - 2;
    const decoded::Operand& z = use->A;
    z.Bound.Place = z.How == decoded::Shape::Stack ? BindPlace(stack, base, z) : nullptr;
    for (const decoded::Insn* step = &push + 1; step != use; ++step)
        step->B.Bound.Place = BindPlace(stack, base, step->B);
    push.C.Bound.Epoch = epoch;
}

// a op b for the four real operators, as quick::RealLaneOp computes it, without the check of the
// result: the caller checks it once against the range of where it goes. In extended precision on the
// FPU, or for R = double in double precision. The operators are told in the order they most often
// come in a real expression, a product first: a switch let the compiler test them in the order of
// their codes, two tests before every product.
template <class R = long double>
[[gnu::always_inline]] inline R RealOp(uint8_t op, std::type_identity_t<R> a, std::type_identity_t<R> b) {
    if (op == calcMultiply) return a * b;
    if (op == calcAdd) return a + b;
    if (op == calcSubtract) return a - b;
    return a / b;
}

// Whether a op b = r is computed without a fault and, for a Single or Double, narrows to one: then
// it is finite (NaN fails every comparison), and a division had a non-zero divisor. Anything else,
// a non-finite result of non-finite operands included, is left to the general form.
template <class F>
[[gnu::always_inline]] inline bool RealFits(long double r, uint8_t op, long double b) {
    if constexpr (!std::is_same_v<F, long double>) {
        constexpr long double kLimit = NarrowOverflowLimit<F>();
        return std::fabs(r) < kLimit && (op != calcDivide || b != 0);
    } else {
        return IsFiniteReal(r) && (op != calcDivide || b != 0);
    }
}

// z op= v for a real z of type F, as quick::CalculateRealBy computes it; false, z unchanged, where
// that would not take the quick way or would fault.
template <class F>
[[gnu::always_inline]] inline bool CalculateInto(void* z, uint8_t op, long double v) {
    if constexpr (std::is_same_v<F, long double>) {
        const long double r = RealOp(op, LoadExtended(z), v);
        if (!RealFits<F>(r, op, v)) return false;
        StoreExtended(z, r);
    } else {
        const long double r = RealOp(op, Load<F>(z), v);
        if (!RealFits<F>(r, op, v)) return false;
        Store(z, static_cast<F>(r));
    }
    return true;
}

// acc op= y as a step of a real expression computes it: in extended precision, then for a Double
// temporary narrowed as the temporary's bytes hold it. No fault is looked for at a step: whether the
// expression faulted is told once from its value (ValueFits). A step's fault leaves an infinity or
// a NaN (a division by zero too), and an infinite or NaN value stays one through every later step
// whatever its operand, so a value that is finite at the end met no fault on its way.
//
// A Double temporary's step is computed twice (DoubleStep): on the FPU in extended precision and
// narrowed, the value it must have, and in double precision on the vector unit, the value the next
// step goes on with. The FPU's value reaches a Double only by a store and a load, which a chain of
// steps would wait for at every step; the comparison of the two waits for nothing that follows.
// They differ only where rounding twice (to extended, then to Double) comes out apart from rounding
// once, when the exact value lies a hair from halfway between two Doubles, or where an Int64
// operand beyond 2^53 is not a Double: then the FPU's value is taken, on a branch taken so rarely
// that the next step does not wait for it. Each step is compared on its own: a comparison of the
// expression's value alone, the FPU's steps chained aside, was measured slower.
[[gnu::always_inline]] inline void DoubleStepBy(double once, long double twiceExtended, double& acc) {
    const auto twice = static_cast<double>(twiceExtended);
    acc = once;
    if (std::bit_cast<uint64_t>(once) != std::bit_cast<uint64_t>(twice)) [[unlikely]]
        acc = twice;
}

[[gnu::always_inline]] inline void DoubleStep(uint8_t op, double b, long double y, double& acc) {
    DoubleStepBy(RealOp<double>(op, acc, b), RealOp(op, acc, y), acc);
}

// a Op b for one of the four real operators, chosen when compiled (RealOp's operator).
template <uint8_t Op, class R>
[[gnu::always_inline]] inline R RealOpOf(R a, R b) {
    static_assert(Op <= calcDivide);
    if constexpr (Op == calcMultiply)
        return a * b;
    else if constexpr (Op == calcAdd)
        return a + b;
    else if constexpr (Op == calcSubtract)
        return a - b;
    else
        return a / b;
}

// DoubleStep with its operator chosen when compiled.
template <uint8_t Op>
[[gnu::always_inline]] inline void DoubleStepOf(double b, long double y, double& acc) {
    DoubleStepBy(RealOpOf<Op, double>(acc, b), RealOpOf<Op, long double>(acc, y), acc);
}

template <class T>
[[gnu::always_inline]] inline void RealStep(uint8_t op, long double y, T& acc) {
    if constexpr (std::is_same_v<T, double>)
        DoubleStep(op, static_cast<double>(y), y, acc);  // y as a Double: exact but for an Int64
    else
        acc = RealOp(op, acc, y);
}

// RealStep with its operator chosen when compiled.
template <uint8_t Op, class T>
[[gnu::always_inline]] inline void RealStepOf(long double y, T& acc) {
    if constexpr (std::is_same_v<T, double>)
        DoubleStepOf<Op>(static_cast<double>(y), y, acc);
    else
        acc = RealOpOf<Op, long double>(acc, y);
}

// RealStep with the operand a Double at `d` (its bound place), by far the most common: read by
// each unit from its place.
template <class T>
[[gnu::always_inline]] inline void RealStepAt(uint8_t op, const void* d, T& acc) {
    if constexpr (std::is_same_v<T, double>)
        DoubleStep(op, Load<double>(d), LoadDoubleExtended(d), acc);
    else
        RealStep(op, LoadDoubleExtended(d), acc);
}

// RealStepAt with its operator chosen when compiled.
template <uint8_t Op, class T>
[[gnu::always_inline]] inline void RealStepAtOf(const void* d, T& acc) {
    if constexpr (std::is_same_v<T, double>)
        DoubleStepOf<Op>(Load<double>(d), LoadDoubleExtended(d), acc);
    else
        acc = RealOpOf<Op, long double>(acc, LoadDoubleExtended(d));
}

// Whether an expression's value of type T is finite: then none of its steps faulted. Anything else,
// a non-finite value of non-finite operands included, is left to the general form.
template <class T>
[[gnu::always_inline]] inline bool ValueFits(T acc) {
    if constexpr (std::is_same_v<T, long double>)
        return IsFiniteReal(acc);
    else
        return IsFiniteNarrow(acc);
}

// The steps after the copy into a temporary of type T (double or long double), each as RealStep
// computes it; false where an operand is of another type or the value does not fit.
template <class T>
[[gnu::always_inline]] inline bool RunRealSteps(const TPSStack& stack, int32_t base, const decoded::Insn* step,
                                                const decoded::Insn* use, T& acc) {
    constexpr uint8_t kTemp = std::is_same_v<T, double> ? btDouble : btExtended;
    for (; step != use; ++step) {
        if (const void* const d = BoundPlace(stack, base, step->B)) [[likely]] {
            RealStepAt(step->Op, d, acc);
            continue;
        }
        long double y = 0;
        if (!OperandValue<kTemp>(stack, base, step->B, y)) return false;
        RealStep(step->Op, y, acc);
    }
    return ValueFits(acc);
}

// z := temp or z op= temp for a real z of type code `zt`.
[[gnu::always_inline]] inline bool UseReal(const decoded::Insn& use, void* z, uint8_t zt, long double v) {
    if (use.Opcode == opAssign) return StoreReal(z, zt, v);
    switch (zt) {
        case btDouble:
            return CalculateInto<double>(z, use.Op, v);
        case btSingle:
            return CalculateInto<float>(z, use.Op, v);
        case btExtended:
            return CalculateInto<long double>(z, use.Op, v);
        default:
            return false;
    }
}

// With every operand a constant or global: the steps after the copy into a temporary of type T
// (double or long double), each as RealStep computes it; false where the value does not fit.
template <class T>
[[gnu::always_inline]] inline bool RunDirectSteps(const decoded::Insn* step, const decoded::Insn* use, T& acc) {
    for (; step != use; ++step) RealStep(step->Op, DirectReal(step->B), acc);
    return ValueFits(acc);
}

// z := temp or z op= temp for the constant or global z the use names (a real, as decoded).
[[gnu::always_inline]] inline bool UseDirect(const decoded::Insn& use, long double v) {
    return UseReal(use, use.A.Data, use.A.Type->FBaseType, v);
}

// A constant or global of kind K (decoded::real_form) as the real the operators compute with.
template <decoded::real_form::Kind K>
[[gnu::always_inline]] inline long double KindReal(const void* p) {
    if constexpr (K == decoded::real_form::kInteger)
        return Load<int32_t>(p);
    else if constexpr (K == decoded::real_form::kDouble)
        return Load<double>(p);
    else
        return LoadExtended(p);
}

// push T; temp := x; temp Op= y; z := temp (or z op= temp); pop with x of kind X, y of kind Y and z
// a Double global, each step as RunDirectSteps and the use as the general direct form compute them;
// the check of temp Op y left out where decoding proved it cannot fail (real_form::kSafe). The
// step's operator is the form's, chosen when decoded: no test of it where it runs.
template <class T, decoded::real_form::Kind X, decoded::real_form::Kind Y, uint8_t Op>
bool RealOneStep(const TPSStack&, int32_t, const decoded::Insn& push) {
    const decoded::Insn& copy = (&push)[1];
    const decoded::Insn& step = (&push)[2];
    const decoded::Insn& use = (&push)[3];
    TV_DEBUG_CHECK(step.Op == Op, "a one-step real form runs its step's operator");
    // A Double copied into a Double temporary as it stands (its bits kept).
    T acc;
    if constexpr (std::is_same_v<T, double> && X == decoded::real_form::kDouble)
        acc = Load<double>(copy.B.Data);
    else
        acc = static_cast<T>(KindReal<X>(copy.B.Data));
    const long double y = KindReal<Y>(step.B.Data);
    long double r = RealOpOf<Op, long double>(acc, y);
    if (!(push.Op & decoded::real_form::kSafe) && !RealFits<T>(r, Op, y)) return false;
    acc = static_cast<T>(r);
    // The Double written by the FPU straight into its place (a copy through memcpy goes by the
    // stack), at any alignment.
    using PlacedDouble [[gnu::aligned(1), gnu::may_alias]] = double;
    PlacedDouble* const z = static_cast<PlacedDouble*>(use.A.Data);
    // A sum, the most common (adding up), runs straight through; then a store, a difference.
    const bool assign = use.Opcode == opAssign;
    if (!assign && use.Op == calcAdd) [[likely]] {
        r = *z + static_cast<long double>(acc);
    } else if (assign) {
        *z = static_cast<double>(acc);
        return true;
    } else if (use.Op == calcSubtract) {
        r = *z - static_cast<long double>(acc);
    } else {
        return CalculateInto<double>(use.A.Data, use.Op, acc);
    }
    // Checked on the FPU (RealFits), not from the narrowed bits: the sum is then written by the FPU
    // straight into its place, where the next turn of a loop adding up reads it at once.
    if (!RealFits<double>(r, use.Op, acc)) [[unlikely]]
        return false;
    *z = static_cast<double>(r);
    return true;
}

// The copy of x into a temporary of type T (double or long double) by `copy`, x a local, parameter,
// constant or global, a var parameter followed to the variable it stands for.
template <class T>
[[gnu::always_inline]] inline bool RealCopy(const TPSStack& stack, int32_t base, const decoded::Insn& copy,
                                            T& acc) {
    constexpr uint8_t kTemp = std::is_same_v<T, double> ? btDouble : btExtended;
    if (const void* const d = BoundPlace(stack, base, copy.B)) [[likely]] {
        acc = Load<double>(d);
        return true;
    }
    uint8_t code = 0;
    const void* const x = RealPlace(stack, base, copy.B, code);
    long double v = 0;
    if (!x || !OperandReal<kTemp>(x, code, v)) return false;
    // A Double operand is copied into a Double temporary as it stands (its bits kept).
    acc = kTemp == btDouble && code == btDouble ? Load<double>(x) : static_cast<T>(v);
    return true;
}

// The copy and the steps after it up to `use`.
template <class T>
[[gnu::always_inline]] inline bool RealTemp(const TPSStack& stack, int32_t base, const decoded::Insn& push,
                                            const decoded::Insn* use, T& acc) {
    return RealCopy(stack, base, (&push)[1], acc) && RunRealSteps(stack, base, &push + 2, use, acc);
}

// z := temp or z op= temp for the real z (of type code `zt`) of `use`, the temporary of type T.
template <class T>
[[gnu::always_inline]] inline bool UseTempAt(const decoded::Insn& use, void* z, uint8_t zt, T acc) {
    if constexpr (std::is_same_v<T, double>) {
        if (zt != btDouble) return false;
        if (use.Opcode == opAssign) {
            Store(z, acc);
            return true;
        }
        return CalculateInto<double>(z, use.Op, acc);
    } else {
        // An Extended result stored into a Double, the most common, as StoreReal stores it.
        if (zt == btDouble && use.Opcode == opAssign) {
            Store<double>(z, static_cast<double>(acc));
            return true;
        }
        return UseReal(use, z, zt, acc);
    }
}

// The same for the local, parameter or global z of `use`.
template <class T>
[[gnu::always_inline]] inline bool UseTemp(const TPSStack& stack, int32_t base, const decoded::Insn& use,
                                           T acc) {
    if (void* const bound = BoundPlace(stack, base, use.A)) return UseTempAt(use, bound, btDouble, acc);
    uint8_t code = 0;
    void* const z = RealPlace(stack, base, use.A, code);
    return z && UseTempAt(use, z, code, acc);
}

// push T; temp := x; temp op= y ...; P := temp (or P op= temp); pop as RealExprRun runs it, P a
// pointer led to the real z (of type code `zt`): the result stored into z.
template <class T>
[[gnu::always_inline]] inline bool RealExprInto(const TPSStack& stack, int32_t base,
                                                const decoded::Insn& push, void* z, uint8_t zt) {
    const decoded::Insn* const use = &push + push.GroupSize - 2;
    Bind(stack, base, push);
    T acc;
    return RealTemp(stack, base, push, use, acc) && UseTempAt(*use, z, zt, acc);
}

// A step temp Op= y of a real expression computed aside: as RunRealSteps computes it, its operator
// chosen when compiled; false where its operand is of another type.
template <uint8_t Op, class T>
[[gnu::always_inline]] inline bool OperandStep(const TPSStack& stack, int32_t base, const decoded::Insn& step,
                                               T& acc) {
    constexpr uint8_t kTemp = std::is_same_v<T, double> ? btDouble : btExtended;
    if (const void* const d = BoundPlace(stack, base, step.B)) [[likely]] {
        RealStepAtOf<Op>(d, acc);
        return true;
    }
    long double y = 0;
    if (!OperandValue<kTemp>(stack, base, step.B, y)) return false;
    RealStepOf<Op>(y, acc);
    return true;
}

// The steps of a real expression computed aside on an Extended temporary, from `step` up to `end`,
// each as RunRealSteps computes it, in a loop: the value stays in the FPU's register from step to
// step. Through a table of labels, as a Double's steps go, every label is reached from every step's
// jump, and the compiler kept the value in memory across them: each step stored its ten bytes and
// the next loaded them again, a store and a load of ten bytes on the expression's chain of steps.
[[gnu::always_inline]] inline bool ExtendedSteps(const TPSStack& stack, int32_t base,
                                                 const decoded::Insn* step, const decoded::Insn* end,
                                                 long double& acc) {
    for (; step != end; ++step) {
        long double y = 0;
        if (const void* const d = BoundPlace(stack, base, step->B)) [[likely]] {
            y = LoadDoubleExtended(d);
        } else if (!OperandValue<btExtended>(stack, base, step->B, y)) {
            return false;
        }
        acc = RealOp(step->Op, acc, y);
    }
    return true;
}

// hRealExprDirect with locals or parameters among its operands (real_form::kFrame), computed aside
// on a value of type T: push T; temp := x; temp op= y ...; z := temp (or z op= temp); pop. The
// operands bound (Bind), the copy, then each step as RunRealSteps computes it; then, the value
// finite, the use. False, nothing changed, where the general form must run.
//
// A Double temporary's steps go from one to the next through a table of labels by the operator
// of each: no step tests its operator, and a step takes one jump to the next where a loop took that
// test and a jump back. Elsewhere a switch. The labels keep
// this function out of line (none is inlined that takes a label's address). An Extended
// temporary's steps run in ExtendedSteps' loop, which keeps the value in a register.
template <class T>
bool RealExprRun(const TPSStack& stack, int32_t base, const decoded::Insn& push) {
    const decoded::Insn& copy = (&push)[1];
    const decoded::Insn* const end = &push + push.GroupSize - 2;
    Bind(stack, base, push);
    T acc;
    if (!RealCopy(stack, base, copy, acc)) return false;
    if constexpr (std::is_same_v<T, long double>) {
        if (!ExtendedSteps(stack, base, &copy + 1, end, acc)) return false;
    } else {
        const decoded::Insn* step = &copy + 1;
        static_assert(calcAdd == 0 && calcSubtract == 1 && calcMultiply == 2 && calcDivide == 3);
#if TV_DECODED_THREADED
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // labels as values
        static const void* const kLabels[] = {&&L_add, &&L_subtract, &&L_multiply, &&L_divide};
#define TV_REAL_STEP(label) L_##label
#define TV_REAL_NEXT()                                                                                 \
    do {                                                                                               \
        if (step == end) goto done;                                                                    \
        TV_DEBUG_CHECK(step->Op < std::size(kLabels), "a real expression's steps are real operators"); \
        goto* kLabels[step->Op];                                                                       \
    } while (0)
        TV_REAL_NEXT();
        {
#else
#define TV_REAL_STEP(label) case kStep_##label
#define TV_REAL_NEXT()              \
    do {                            \
        if (step == end) goto done; \
        goto dispatch;              \
    } while (0)
        enum : uint8_t {
            kStep_add = calcAdd,
            kStep_subtract = calcSubtract,
            kStep_multiply = calcMultiply,
            kStep_divide = calcDivide,
        };
        TV_REAL_NEXT();
    dispatch:
        switch (step->Op) {
#endif
            TV_REAL_STEP(multiply) : if (!OperandStep<calcMultiply>(stack, base, *step, acc)) return false;
            ++step;
            TV_REAL_NEXT();
            TV_REAL_STEP(add) : if (!OperandStep<calcAdd>(stack, base, *step, acc)) return false;
            ++step;
            TV_REAL_NEXT();
            TV_REAL_STEP(subtract) : if (!OperandStep<calcSubtract>(stack, base, *step, acc)) return false;
            ++step;
            TV_REAL_NEXT();
            TV_REAL_STEP(divide) : if (!OperandStep<calcDivide>(stack, base, *step, acc)) return false;
            ++step;
            TV_REAL_NEXT();
#if !TV_DECODED_THREADED
            default:  // none: decoding lays out every step
                return false;
#endif
        }
#undef TV_REAL_NEXT
#undef TV_REAL_STEP
#if TV_DECODED_THREADED
#pragma GCC diagnostic pop
#endif
    done:;
    }
    return ValueFits(acc) && UseTemp(stack, base, *end, acc);
}

// Each runner is compiled once, in decoded_real_exprs.cpp, apart from the decoded loop and its
// alignment of every label (run_decoded.cpp's options): the runner is called, never inlined, and
// its steps, which jump to one another, would run padding at every label they fall through.
extern template bool RealExprRun<double>(const TPSStack&, int32_t, const decoded::Insn&);
extern template bool RealExprRun<long double>(const TPSStack&, int32_t, const decoded::Insn&);

// RealExprDirect with locals or parameters among the operands (real_form::kFrame), by the type of
// its temporary.
inline bool RealExprFrameOf(const TPSStack& stack, int32_t base, const decoded::Insn& push) {
    return push.Type->FBaseType == btDouble ? RealExprRun<double>(stack, base, push)
                                            : RealExprRun<long double>(stack, base, push);
}

// RealExprDirect with every operand a constant or global, other than the one-step forms.
inline bool RealExprAny(const TPSStack&, int32_t, const decoded::Insn& push) {
    const decoded::Insn& copy = (&push)[1];
    const decoded::Insn* const use = &push + push.GroupSize - 2;
    if (push.Type->FBaseType == btDouble) {
        // A Double operand is copied as it stands (its bits kept), a Double z computed with.
        double acc = copy.B.Type->FBaseType == btDouble ? Load<double>(copy.B.Data)
                                                        : static_cast<double>(DirectReal(copy.B));
        if (!RunDirectSteps(&push + 2, use, acc)) return false;
        if (use->Opcode == opAssign) {
            Store(use->A.Data, acc);
            return true;
        }
        return CalculateInto<double>(use->A.Data, use->Op, acc);
    }
    long double acc = DirectReal(copy.B);
    return RunDirectSteps(&push + 2, use, acc) && UseDirect(*use, acc);
}

// How RealExprDirect runs, by its push's Op (real_form): the one-step forms by their index,
// whether or not decoding proved their step safe, RealExprFrameOf for kFrame and RealExprAny for
// every other.
using RealForm = bool (*)(const TPSStack&, int32_t, const decoded::Insn&);
template <class T, size_t... I>
constexpr std::array<RealForm, sizeof...(I)> RealFormsOf(std::index_sequence<I...>) {
    using decoded::real_form::Kind;
    using decoded::real_form::kKinds;
    using decoded::real_form::kRealOperators;
    constexpr size_t kByKinds = kKinds * kRealOperators;
    return {&RealOneStep<T, static_cast<Kind>(I / kByKinds), static_cast<Kind>(I / kRealOperators % kKinds),
                         static_cast<uint8_t>(I % kRealOperators)>...};
}
constexpr std::array<RealForm, 256> AllRealForms() {
    using namespace decoded::real_form;
    constexpr size_t kOfOneTemp = kKinds * kKinds * kRealOperators;
    constexpr auto extended = RealFormsOf<long double>(std::make_index_sequence<kOfOneTemp>{});
    constexpr auto doubles = RealFormsOf<double>(std::make_index_sequence<kOfOneTemp>{});
    static_assert(extended.size() + doubles.size() == kOneStepForms && kOneStep + kOneStepForms <= kSafe);
    std::array<RealForm, 256> all{};
    for (RealForm& f : all) f = &RealExprAny;
    all[kFrame] = &RealExprFrameOf;
    for (size_t i = 0; i < kOneStepForms; ++i) {
        const RealForm f = i < extended.size() ? extended[i] : doubles[i - extended.size()];
        all[kOneStep + i] = f;
        all[(kOneStep + i) | kSafe] = f;
    }
    return all;
}
inline constexpr std::array<RealForm, 256> kRealForms = AllRealForms();

}  // namespace decoded_arith

// push T; temp := x; temp op= y ...; z := temp (or z op= temp); pop with a Double or Extended
// temporary and every operand a constant or global of a number type, or a local variable or
// parameter (decoded_code.cpp checks them): the temporary held in a register, each step as
// hTempExprDouble or hTempExprExtended computes it. False, nothing changed, on a fault or a
// non-finite value (the general form runs). The one-step forms run by the kinds of their operands
// chosen when decoded.
[[gnu::always_inline]] inline bool TPSExec::RealExprDirect(const decoded::Insn& push) const {
    using namespace decoded_arith;
    if (FCurrStackBase + int64_t{(&push)[1].A.Base.Offset} != FStack.Count() || !FStack.FitsBytes(push.PushBytes))
        return false;
    return kRealForms[push.Op](FStack, FCurrStackBase, push);
}

// The values an Integer, ordinal or real comparison reads (hCompareInt, hCompareOrd, hCompareReal),
// compared as those forms compare them: two ordinals of one byte and one type as unsigned bytes,
// as the full rules order them. False, nothing read, for operands of other types.
[[gnu::always_inline]] inline bool TPSExec::CompareNumbers(const decoded::Insn& compare, bool& result) const {
    uint8_t xc = 0, yc = 0;
    const void* const x = NumberPlace(compare.B, xc);
    const void* const y = x ? NumberPlace(compare.C, yc) : nullptr;
    if (!y) return false;
    if (xc == btS32 && yc == btS32) {
        result = decoded::OrderIn(compare.Orders, Load<int32_t>(x), Load<int32_t>(y));
        return true;
    }
    if (xc == yc && (xc == btChar || xc == btU8)) {
        result = decoded::OrderIn(compare.Orders, Load<uint8_t>(x), Load<uint8_t>(y));
        return true;
    }
    return CompareRealValues(compare.Op, x, xc, y, yc, result);
}

// hCompareBoth after its first comparison, whose outcome `first` X (at `flag`) holds: push B; B :=
// the second comparison; X op= B; pop; jump on X, or set the jump flag from X, pop X and jump on the
// flag. B is never made: X takes both outcomes combined and the jump is decided from them. The
// instruction to go on with; nil, nothing changed beyond X, where the push and what follows run one
// by one.
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::CompareBoth(const decoded::Insn& compare,
                                                                        void* flag, bool first) {
    const decoded::Insn& push = (&compare)[1];
    bool other = false;
    if (!NextItemAt(FStack, FCurrStackBase, compare.A.Base.Offset + 1) || !FStack.FitsBytes(push.PushBytes) ||
        !CompareNumbers((&compare)[2], other))
        return nullptr;
    return BothDecided(compare, flag, first, other);
}

// hCompareBoth once both outcomes are known (`first` of the comparison into X at `flag`, `other`
// of the second): X op= B, the pops and the jump. The instruction to go on with.
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::BothDecided(const decoded::Insn& compare,
                                                                        void* flag, bool first, bool other) {
    const decoded::Insn& combine = (&compare)[3];
    // As hCalculateBool computes it on the two Booleans.
    const bool both = combine.Op == calcAnd  ? first && other
                      : combine.Op == calcOr ? first || other
                                             : first != other;
    Store<uint8_t>(flag, both ? 1 : 0);
    const decoded::Insn* const jump = compare.GroupNext;
    if (jump->Code != decoded::hJumpIfFlag)
        return both == (jump->Code == decoded::hJumpIfNotZero) ? jump->Target : jump + 1;
    // set the flag from X; pop X (as hPop pops it; else the pop runs on its own); jump on the flag.
    FJumpFlag = both != (jump[-2].Op != 0);
    const TPSVariant* const top = FStack.Top();
    if (!top || top->FType == FReturnAddressType.get()) return jump - 1;
    FStack.Pop();
    return FJumpFlag ? jump->Target : jump + 1;
}

}  // namespace tv::script
