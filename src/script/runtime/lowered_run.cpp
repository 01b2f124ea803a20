// The runner of lowered regions (lowered_code.h): the frame items the region names bound once at
// its entry, then its steps one after another on their places, each ending by going straight to
// the next (threaded code) or to the step its jump names. Each step computes through the byte
// loop's quick forms (quick_ops.h); where one cannot, nothing its statement wrote outside the
// registers has changed, and the decoded loop runs that statement the other way.

#include <cmath>
#include <iterator>
#include <type_traits>

#include "platform/rtl/debug_check.h"
#include "platform/rtl/interrupt.h"
#include "script/runtime/currency_ops.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/lowered_code.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/threaded_dispatch.h"

namespace tv::script {

namespace {

// The handler that runs `insn` of `code` the way it runs without its own region, where one is
// entered there.
uint8_t OtherWay(const decoded::Code& code, const decoded::Insn& insn) {
    return insn.Fast == decoded::hLowered ? code.LoweredAt(insn)->Fallback()
                                          : static_cast<uint8_t>(insn.Fast);
}

// A op= b on an integer lane for one operator, known when compiled; false, a unchanged, on a fault.
template <class T, uint8_t Op>
[[gnu::always_inline]] inline bool IntegerLane(T& a, T b) {
    bool known = false;
    return quick::LaneOp<T>(Op, a, b, known) == ArithFault::None;
}

// An operand of a real lane as the real it computes with: a Double, an Extended (long double) of ten
// bytes, or an Integer.
template <class T>
[[gnu::always_inline]] inline long double LoadLane(const void* p) {
    if constexpr (std::is_same_v<T, long double>)
        return LoadExtended(p);
    else
        return static_cast<long double>(Load<T>(p));
}

// An Extended stored straight from the FPU into its ten bytes (a copy through memory costs a
// stall and a dozen instructions more on every step).
[[gnu::always_inline]] inline void StoreLaneExtended(void* p, long double v) {
#if defined(__x86_64__) && defined(__GNUC__)
    asm("fstpt %0" : "=m"(*static_cast<unsigned char(*)[10]>(p)) : "t"(v) : "st");
#else
    StoreExtended(p, v);
#endif
}

// A := B op C on a real lane for one operator, B of type From, C of type Right, A of type Left:
// computed in extended precision and narrowed to a Double where A is one, as the byte loop computes
// it; false, A unchanged, on a fault.
template <class From, class Right, class Left, uint8_t Op>
[[gnu::always_inline]] inline bool RealLane(void* a, const void* b, const void* c) {
    long double r = LoadLane<From>(b);
    const long double y = LoadLane<Right>(c);
    if constexpr (std::is_same_v<Left, double>) {
        // A result within a Double's range (the common case) is finite: stored at once. Anything
        // else, and a division by zero, goes by the operators' rules and the narrowing's.
        if (Op != calcDivide || y != 0) {
            const long double fast = Op == calcAdd        ? r + y
                                     : Op == calcSubtract ? r - y
                                     : Op == calcMultiply ? r * y
                                                          : r / y;
            if (std::fabs(fast) < NarrowOverflowLimit<double>()) [[likely]] {
                Store(a, static_cast<double>(fast));
                return true;
            }
        }
        double x = 0;
        if (!quick::RealLaneOp(Op, r, y) || !quick::NarrowQuick(r, x)) return false;
        Store(a, x);
    } else {
        if (!quick::RealLaneOp(Op, r, y)) return false;
        StoreLaneExtended(a, r);
    }
    return true;
}

template <class T>
[[gnu::always_inline]] inline bool ByteLane(uint8_t op, T& a, T b) {
    return quick::ByteLaneOp<T>(op, a, b);
}

// A := B op C on sets of n bytes, as the byte loop's union, difference and intersection compute
// them (value_ops.h), byte by byte: A may be B or C, each byte is read before it is written. Out of
// line, as SetsAgree: their loops in the runner would take the registers it keeps the jump flag in.
template <uint8_t Op>
[[gnu::noinline]] void SetLane(void* a, const void* b, const void* c, uint32_t n) {
    auto* x = static_cast<uint8_t*>(a);
    const auto *y = static_cast<const uint8_t*>(b), *z = static_cast<const uint8_t*>(c);
    for (uint32_t i = 0; i < n; ++i)
        x[i] = static_cast<uint8_t>(Op == calcAdd        ? y[i] | z[i]
                                    : Op == calcSubtract ? y[i] & ~z[i]
                                                         : y[i] & z[i]);
}

// Whether the sets of n bytes at b and c are the same (Subset false) or b a subset of c (Subset true),
// as the byte loop's BytesEqual and IsSetBitsSubset tell.
template <bool Subset>
[[gnu::noinline]] bool SetsAgree(const void* b, const void* c, uint32_t n) {
    const auto *y = static_cast<const uint8_t*>(b), *z = static_cast<const uint8_t*>(c);
    unsigned differ = 0;
    for (uint32_t i = 0; i < n; ++i) differ |= Subset ? y[i] & ~z[i] : y[i] ^ z[i];
    return differ == 0;
}

}  // namespace

using LoweredStep = lowered::Step;

#if TV_DECODED_THREADED && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // labels as values
#endif

// In the runner below:
//   CASE(kind):  the step kind's label;
//   NEXT_STEP(): go on at the next step;
//   GO_TO(i):    go on at step i (a jump taken), looking for an interruption on a step back;
//   FAULT:       the step cannot compute: its statement runs the other way.
#if TV_DECODED_THREADED
#define CASE(kind) L_##kind
#define DISPATCH() goto* kLabels[s->How]
#else
#define CASE(kind) case lowered::k##kind
#define DISPATCH() goto dispatch
#endif
#define NEXT_STEP() \
    do {            \
        ++s;        \
        DISPATCH(); \
    } while (0)
#define GO_TO(i)                                             \
    do {                                                     \
        const LoweredStep* const to_ = steps + (i);          \
        if (to_ <= s && InterruptRequested()) [[unlikely]] { \
            next = r.StatementAt(to_->Statement);            \
            goto leave;                                      \
        }                                                    \
        s = to_;                                             \
        DISPATCH();                                          \
    } while (0)
#define FAULT goto fault
#define PLACE(x) P[s->x]

const decoded::Insn* TPSExec::RunLowered(const decoded::Code& code, const decoded::Insn& at,
                                         uint8_t& handler) {
    lowered::Region& r = *code.LoweredAt(at);
    // A run through the byte loop alone never comes here; should it, the region steps aside.
    if (r.Lowering() != lowered::Region::kLowered || fBytesOnly) [[unlikely]] {
        if (r.Lowering() == lowered::Region::kPending && !fBytesOnly) r.Lower(FStack, FCurrStackBase);
        if (r.Lowering() != lowered::Region::kLowered || fBytesOnly) {
            handler = r.Fallback();
            return &at;
        }
    }
    // The frame as the region was lowered for: its height, and each item it names of its type.
    if (FStack.Count() - 1 - FCurrStackBase != r.Height()) [[unlikely]] {
        r.Missed();
        handler = r.Fallback();
        return &at;
    }
    void** const P = r.Places();
    for (const lowered::FrameItem& f : r.FrameItems()) {
        TPSVariant* const item = FStack.ItemAt(FCurrStackBase, f.Offset);
        void* data = item && item->FType == f.Type ? item->Data() : nullptr;
        if (f.Target && data) {
            // A var parameter's or result's Pointer: what it refers to, of the type lowered for.
            const PointerTarget to = LoadPointerTarget(data);
            data = to.Type == f.Target ? to.Data : nullptr;
        }
        if (!data) [[unlikely]] {
            r.Missed();
            handler = r.Fallback();
            return &at;
        }
        P[f.Place] = data;
    }
    [[maybe_unused]] const int32_t depth = FStack.Count();
    bool flag = FJumpFlag;
    const LoweredStep* const steps = r.Steps();
    const LoweredStep* s = steps;
    const decoded::Insn* next = nullptr;
#if TV_DECODED_THREADED
#define TV_LOWERED_LABEL(name) &&L_##name,
#define TV_LOWERED_ARITH_LABEL(lane, op) &&L_##lane##op,
#define TV_LOWERED_ORDER_LABEL(lane, order) &&L_##lane##order,
    static const void* const kLabels[] = {
        TV_LOWERED_KINDS(TV_LOWERED_LABEL, TV_LOWERED_ARITH_LABEL, TV_LOWERED_ORDER_LABEL)};
#undef TV_LOWERED_LABEL
#undef TV_LOWERED_ARITH_LABEL
#undef TV_LOWERED_ORDER_LABEL
    static_assert(std::size(kLabels) == lowered::kKindCount);
    DISPATCH();
    {
#else
dispatch:
    switch (s->How) {
#endif
        CASE(Exit) : next = r.ExitAt(s->Target);
        goto leave;
        CASE(Clear) : std::memset(PLACE(A), 0, lowered::kNarrowBytes);
        NEXT_STEP();
        CASE(ClearWide) : std::memset(PLACE(A), 0, lowered::kRegisterBytes);
        NEXT_STEP();
        CASE(Copy1) : Store(PLACE(A), Load<uint8_t>(PLACE(B)));
        NEXT_STEP();
        CASE(Copy2) : Store(PLACE(A), Load<uint16_t>(PLACE(B)));
        NEXT_STEP();
        CASE(Copy4) : Store(PLACE(A), Load<uint32_t>(PLACE(B)));
        NEXT_STEP();
        CASE(Copy8) : Store(PLACE(A), Load<uint64_t>(PLACE(B)));
        NEXT_STEP();
        CASE(Copy10) : quick::CopyPlain(PLACE(A), PLACE(B), 10);
        NEXT_STEP();
        CASE(CopySet) : std::memmove(PLACE(A), PLACE(B), s->Op);
        NEXT_STEP();
        CASE(Assign) : if (!quick::Assign(PLACE(A), s->TypeA, PLACE(B), s->TypeB)) FAULT;
        NEXT_STEP();
        CASE(Calculate) : if (!quick::Calculate(s->Op, PLACE(A), s->TypeA, PLACE(B), s->TypeB)) FAULT;
        NEXT_STEP();
        CASE(Unary) : if (!quick::UnaryInPlace(s->Op, PLACE(A), s->TypeA)) FAULT;
        NEXT_STEP();
        CASE(StepBy) : if (!quick::StepInPlace(PLACE(A), s->TypeA, s->Op ? 1 : ~uint64_t{0})) FAULT;
        NEXT_STEP();
        CASE(IncrementI32) : Store(PLACE(A), Load<uint32_t>(PLACE(A)) + 1u);
        NEXT_STEP();
        CASE(DecrementI32) : Store(PLACE(A), Load<uint32_t>(PLACE(A)) - 1u);
        NEXT_STEP();
        CASE(Increment8) : Store(PLACE(A), static_cast<uint8_t>(Load<uint8_t>(PLACE(A)) + 1u));
        NEXT_STEP();
        CASE(Decrement8) : Store(PLACE(A), static_cast<uint8_t>(Load<uint8_t>(PLACE(A)) - 1u));
        NEXT_STEP();
        CASE(Include) : CASE(Exclude) : {
            // As the routines Include and Exclude do it: an element beyond the set faults.
            const uint8_t m = Load<uint8_t>(PLACE(B));
            if (m > s->Op) FAULT;
            uint8_t& bits = static_cast<uint8_t*>(PLACE(A))[m / 8];
            const auto bit = static_cast<uint8_t>(1u << (m % 8));
            bits = static_cast<uint8_t>(s->How == lowered::kInclude ? bits | bit : bits & ~bit);
            NEXT_STEP();
        }
        CASE(SetFlag) : flag = (Load<uint8_t>(PLACE(B)) != 0) != (s->Sense != 0);
        NEXT_STEP();
        CASE(Jump) : GO_TO(s->Target);
        CASE(JumpIfZero) : CASE(JumpIfNotZero) : {
            int64_t v = 0;
            LoadInteger(PLACE(B), s->TypeB, v);
            if ((static_cast<uint32_t>(v) != 0) == (s->How == lowered::kJumpIfNotZero)) GO_TO(s->Target);
            NEXT_STEP();
        }
        CASE(JumpIfFlag) : if (flag) GO_TO(s->Target);
        NEXT_STEP();
        // Conversions as the byte loop's assignment makes them (an Extended rounded to a Double
        // without a fault, as it stores it).
        CASE(I64FromI32) : Store(PLACE(A), static_cast<int64_t>(Load<int32_t>(PLACE(B))));
        NEXT_STEP();
        CASE(I64FromU32) : Store(PLACE(A), static_cast<int64_t>(Load<uint32_t>(PLACE(B))));
        NEXT_STEP();
        CASE(I32FromU8) : Store(PLACE(A), int32_t{Load<uint8_t>(PLACE(B))});
        NEXT_STEP();
        CASE(CYFromI32) : Store(PLACE(A), int64_t{Load<int32_t>(PLACE(B))} * kCurrencyScale);
        NEXT_STEP();
        CASE(CYFromF64) : {
            int64_t raw = 0;
            if (RealToCurrency(Load<double>(PLACE(B)), raw) != ArithFault::None) FAULT;
            Store(PLACE(A), raw);
            NEXT_STEP();
        }
        CASE(CYFromF80) : {
            int64_t raw = 0;
            if (RealToCurrency(LoadExtended(PLACE(B)), raw) != ArithFault::None) FAULT;
            Store(PLACE(A), raw);
            NEXT_STEP();
        }
        CASE(F64FromI32) : Store(PLACE(A), static_cast<double>(Load<int32_t>(PLACE(B))));
        NEXT_STEP();
        CASE(F80FromI32) : StoreLaneExtended(PLACE(A), static_cast<long double>(Load<int32_t>(PLACE(B))));
        NEXT_STEP();
        CASE(F80FromF64) : StoreLaneExtended(PLACE(A), static_cast<long double>(Load<double>(PLACE(B))));
        NEXT_STEP();
        CASE(F64FromF80) : Store(PLACE(A), static_cast<double>(LoadExtended(PLACE(B))));
        NEXT_STEP();
        {
            bool holds;
            CASE(Compare) : {
                int order = 0;
                if (!quick::Compare(PLACE(B), s->TypeB, PLACE(C), s->TypeC, order)) FAULT;
                holds = quick::FromOrder(s->Op, order);
                goto compared;
            }
#define TV_LOWERED_ORDER_STEP(lane, order)                                              \
    CASE(lane##order)                                                                   \
        : holds = quick::OrderHolds(cmp##order, Load<TV_LOWERED_LANE_##lane>(PLACE(B)), \
                                    Load<TV_LOWERED_LANE_##lane>(PLACE(C)));            \
    goto compared;
            TV_LOWERED_ORDERS(TV_LOWERED_ORDER_STEP, I32)
            TV_LOWERED_ORDERS(TV_LOWERED_ORDER_STEP, I64)
            TV_LOWERED_ORDERS(TV_LOWERED_ORDER_STEP, U8)
            TV_LOWERED_ORDERS(TV_LOWERED_ORDER_STEP, U16)
            TV_LOWERED_ORDERS(TV_LOWERED_ORDER_STEP, U32)
            TV_LOWERED_ORDERS(TV_LOWERED_ORDER_STEP, F64)
#undef TV_LOWERED_ORDER_STEP
            CASE(SetGreaterEqual) : holds = SetsAgree<true>(PLACE(C), PLACE(B), s->Op);
            goto compared;
            CASE(SetLessEqual) : holds = SetsAgree<true>(PLACE(B), PLACE(C), s->Op);
            goto compared;
            CASE(SetNotEqual) : holds = !SetsAgree<false>(PLACE(B), PLACE(C), s->Op);
            goto compared;
            CASE(SetEqual) : holds = SetsAgree<false>(PLACE(B), PLACE(C), s->Op);
            goto compared;
            CASE(In) : {
                // The ordinal's low 32 bits, as the byte loop takes it (a byte's, an enumeration's,
                // at once); one beyond the set faults.
                int64_t v = 0;
                if (s->TypeB == btU8)
                    v = Load<uint8_t>(PLACE(B));
                else
                    LoadInteger(PLACE(B), s->TypeB, v);
                const auto ordinal = static_cast<uint32_t>(v);
                if (ordinal > s->Op) FAULT;
                holds = IsBitSet(ordinal, static_cast<const uint8_t*>(PLACE(C)));
                goto compared;
            }
        compared:
            // The Boolean stored, then what the comparison does after it.
            Store<uint8_t>(PLACE(A), holds ? 1 : 0);
            // A loop's condition jumps (the one tested each round first).
            if (s->Then == lowered::kJumpWhere) [[likely]] {
                if (holds == (s->Sense != 0)) GO_TO(s->Target);
                NEXT_STEP();
            }
            if (s->Then == lowered::kFlagFrom) flag = holds != (s->Sense != 0);
            NEXT_STEP();
        }
#define TV_LOWERED_INT_STEP(lane, op)                                                                    \
    CASE(lane##op) : {                                                                                   \
        using Lane = TV_LOWERED_LANE_##lane;                                                             \
        auto x = Load<Lane>(PLACE(B));                                                                   \
        if (!IntegerLane<Lane, calc##op>(x, static_cast<Lane>(Load<TV_LOWERED_RIGHT_##lane>(PLACE(C))))) \
            FAULT;                                                                                       \
        Store(PLACE(A), x);                                                                              \
        NEXT_STEP();                                                                                     \
    }
        TV_LOWERED_INT_OPS(TV_LOWERED_INT_STEP, I32)
        TV_LOWERED_INT_OPS(TV_LOWERED_INT_STEP, I64)
        TV_LOWERED_INT_OPS(TV_LOWERED_INT_STEP, U32)
        TV_LOWERED_INT_OPS(TV_LOWERED_INT_STEP, I64I)
        TV_LOWERED_INT_OPS(TV_LOWERED_INT_STEP, I64U)
#undef TV_LOWERED_INT_STEP
        // The unary operators as the byte loop computes them on an integer of the step's width.
#define TV_LOWERED_UNARY_STEP(width, name)                                                       \
    CASE(width##name)                                                                            \
        : Store(PLACE(A), quick::UnaryValue(op##name, Load<TV_LOWERED_LANE_##width>(PLACE(B)))); \
    NEXT_STEP();
        TV_LOWERED_UNARY_OPS(TV_LOWERED_UNARY_STEP, W8)
        TV_LOWERED_UNARY_OPS(TV_LOWERED_UNARY_STEP, W16)
        TV_LOWERED_UNARY_OPS(TV_LOWERED_UNARY_STEP, W32)
        TV_LOWERED_UNARY_OPS(TV_LOWERED_UNARY_STEP, W64)
#undef TV_LOWERED_UNARY_STEP
        // A Currency computed as the operators compute it (currency_ops.h).
#define TV_LOWERED_CURRENCY_STEP(lane, op)                                         \
    CASE(lane##op) : {                                                             \
        int64_t raw = Load<int64_t>(PLACE(B));                                     \
        if (CurrencyOp(calc##op, raw, LoadLane<TV_LOWERED_RIGHT_##lane>(PLACE(C)), \
                       TV_LOWERED_CURRENCY_##lane) != ArithFault::None)            \
            FAULT;                                                                 \
        Store(PLACE(A), raw);                                                      \
        NEXT_STEP();                                                               \
    }
        TV_LOWERED_REAL_OPS(TV_LOWERED_CURRENCY_STEP, CY)
        TV_LOWERED_REAL_OPS(TV_LOWERED_CURRENCY_STEP, CYI)
        TV_LOWERED_REAL_OPS(TV_LOWERED_CURRENCY_STEP, CYF)
        TV_LOWERED_REAL_OPS(TV_LOWERED_CURRENCY_STEP, CYX)
#undef TV_LOWERED_CURRENCY_STEP
        CASE(NegateF64) : Store(PLACE(A), -Load<double>(PLACE(B)));
        NEXT_STEP();
        CASE(NegateF80) : StoreLaneExtended(PLACE(A), -LoadExtended(PLACE(B)));
        NEXT_STEP();
#define TV_LOWERED_BYTE_STEP(lane, op)                           \
    CASE(lane##op) : {                                           \
        auto x = Load<uint8_t>(PLACE(B));                        \
        ByteLane<uint8_t>(calc##op, x, Load<uint8_t>(PLACE(C))); \
        Store(PLACE(A), x);                                      \
        NEXT_STEP();                                             \
    }
        TV_LOWERED_BYTE_OPS(TV_LOWERED_BYTE_STEP, B8)
#undef TV_LOWERED_BYTE_STEP
#define TV_LOWERED_SET_STEP(lane, op)                                        \
    CASE(lane##op) : SetLane<calc##op>(PLACE(A), PLACE(B), PLACE(C), s->Op); \
    NEXT_STEP();
        TV_LOWERED_SET_OPS(TV_LOWERED_SET_STEP, Set)
#undef TV_LOWERED_SET_STEP
#define TV_LOWERED_REAL_STEP(lane, op)                                                                      \
    CASE(lane##op)                                                                                          \
        : if (!RealLane<TV_LOWERED_FROM_##lane, TV_LOWERED_RIGHT_##lane, TV_LOWERED_LEFT_##lane, calc##op>( \
                  PLACE(A), PLACE(B), PLACE(C))) FAULT;                                                     \
    NEXT_STEP();
        TV_LOWERED_REAL_OPS(TV_LOWERED_REAL_STEP, F64)
        TV_LOWERED_REAL_OPS(TV_LOWERED_REAL_STEP, F80)
        TV_LOWERED_REAL_OPS(TV_LOWERED_REAL_STEP, F64X)
        TV_LOWERED_REAL_OPS(TV_LOWERED_REAL_STEP, F80D)
        TV_LOWERED_REAL_OPS(TV_LOWERED_REAL_STEP, IF64)
        TV_LOWERED_REAL_OPS(TV_LOWERED_REAL_STEP, IF80)
#undef TV_LOWERED_REAL_STEP
#if !TV_DECODED_THREADED
        default:
            TV_DEBUG_CHECK(false, "a lowered step of a known kind");
            FAULT;
#endif
    }
fault:
    // Nothing the statement wrote outside the registers has changed: it runs the other way from its
    // first instruction.
    next = r.StatementAt(s->Statement);
    TV_DEBUG_CHECK(FStack.Count() == depth, "a lowered region pushes and pops nothing on the stack");
    FJumpFlag = flag;
    handler = OtherWay(code, *next);
    r.Missed();
    return next;
leave:
    TV_DEBUG_CHECK(FStack.Count() == depth, "a lowered region pushes and pops nothing on the stack");
    FJumpFlag = flag;
    handler = next->Fast;
    r.Hit();
    return next;
}

#undef CASE
#undef DISPATCH
#undef NEXT_STEP
#undef GO_TO
#undef FAULT
#undef PLACE

#if TV_DECODED_THREADED && defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace tv::script
