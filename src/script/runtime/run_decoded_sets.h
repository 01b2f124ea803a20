#pragma once
// The decoded loop's sets (decoded_code.h: hSetExpr, hSetExprWide, their jumps, hIncludeSet). Included by
// run_decoded.cpp alone, after the routines that find and compute operands. Each computes exactly
// what its instructions one by one compute, through the same arithmetic of sets (quick::AssignSet,
// quick::CalculateSet, quick::CompareSets); where it cannot go on, nothing is changed and the
// instructions run one by one.

#include <bit>

#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/run_decoded_general.h"
#include "script/runtime/run_decoded_operands.h"

namespace tv::script {

namespace decoded_sets {

static_assert(std::endian::native == std::endian::little, "a set's first byte is its lowest bits");

// The bits of a set of n bytes, 1 to 8, as a number (its first byte the lowest): two loads that
// may overlap, no call.
[[gnu::always_inline]] inline uint64_t LoadBits(const void* p, uint32_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    if (n >= 4) return Load<uint32_t>(b) | uint64_t{Load<uint32_t>(b + n - 4)} << (8 * (n - 4));
    if (n >= 2) return Load<uint16_t>(b) | uint32_t{Load<uint16_t>(b + n - 2)} << (8 * (n - 2));
    return b[0];
}

// The n bytes (1 to 8) of the set `v` stored at `p`.
[[gnu::always_inline]] inline void StoreBits(void* p, uint32_t n, uint64_t v) {
    auto* b = static_cast<uint8_t*>(p);
    if (n >= 4) {
        Store<uint32_t>(b + n - 4, static_cast<uint32_t>(v >> (8 * (n - 4))));
        Store<uint32_t>(b, static_cast<uint32_t>(v));
    } else if (n >= 2) {
        Store<uint16_t>(b + n - 2, static_cast<uint16_t>(v >> (8 * (n - 2))));
        Store<uint16_t>(b, static_cast<uint16_t>(v));
    } else {
        b[0] = static_cast<uint8_t>(v);
    }
}

// The bytes of a set of type `t` when they fit a number (1 to 8), else 0.
[[gnu::always_inline]] inline uint32_t SmallBytes(const TPSTypeRec* t) {
    const uint32_t n = static_cast<const TPSTypeRec_Set*>(t)->FByteSize;
    return n - 1 < 8 ? n : 0;
}

// quick::AssignSet, quick::CalculateSet and quick::CompareSets, the same outcome; a set of at most
// 8 bytes computed as a number in line, a bigger one by them.
[[gnu::always_inline]] inline bool AssignSet(void* dest, const TPSTypeRec* dt, const void* src,
                                             const TPSTypeRec* st) {
    if (dt->FBaseType != btSet || st != dt) return false;
    const uint32_t n = SmallBytes(dt);
    if (n == 0) return quick::AssignSet(dest, dt, src, st);
    StoreBits(dest, n, LoadBits(src, n));
    return true;
}
[[gnu::always_inline]] inline bool CalculateSet(uint8_t op, void* left, const TPSTypeRec* lt,
                                                const void* right, const TPSTypeRec* rt) {
    if (lt->FBaseType != btSet || rt != lt) return false;
    const uint32_t n = SmallBytes(lt);
    if (n == 0) return quick::CalculateSet(op, left, lt, right, rt);
    const uint64_t l = LoadBits(left, n), r = LoadBits(right, n);
    switch (op) {
        case calcAdd:
            StoreBits(left, n, l | r);
            return true;
        case calcSubtract:
            StoreBits(left, n, l & ~r);
            return true;
        case calcMultiply:
            StoreBits(left, n, l & r);
            return true;
        default:
            return false;
    }
}
[[gnu::always_inline]] inline bool CompareSets(uint8_t op, const void* left, const TPSTypeRec* lt,
                                               const void* right, const TPSTypeRec* rt, bool& result) {
    if (lt->FBaseType != btSet || rt != lt || op == cmpGreater || op == cmpLess || op >= cmpIn) return false;
    const uint32_t n = SmallBytes(lt);
    if (n == 0) return quick::CompareSets(op, left, lt, right, rt, result);
    const uint64_t l = LoadBits(left, n), r = LoadBits(right, n);
    if (op == cmpGreaterEqual)
        result = (r & ~l) == 0;
    else if (op == cmpLessEqual)
        result = (l & ~r) == 0;
    else
        result = (l == r) == (op == cmpEqual);
    return true;
}

// hInSetJump: whether x is in s (`in`), as quick::InSet takes them, the places found without the
// general look at their shapes. False, nothing changed, where hCompareFlag's way decides: a type
// other than a byte's ordinal and a set, an ordinal beyond the set, no room for the Boolean.
[[gnu::always_inline]] inline bool InSetOfGlobalOrItem(const TPSStack& stack, int32_t base,
                                                       const decoded::Insn& push, bool& in) {
    const decoded::Insn& compare = (&push)[1];
    if (!NextItemAt(stack, base, compare.A.Base.Offset) || !stack.FitsBytes(push.PushBytes)) return false;
    const TPSTypeRec *xt = nullptr, *st = nullptr;
    const void* const x = decoded::GlobalOrItemPlace(stack, base, compare.B, xt);
    const void* const s = decoded::GlobalOrItemPlace(stack, base, compare.C, st);
    if (!x || !s || (xt->FBaseType != btU8 && xt->FBaseType != btChar) || st->FBaseType != btSet)
        return false;
    const uint8_t ordinal = Load<uint8_t>(x);
    if (ordinal >= static_cast<const TPSTypeRec_Set*>(st)->FBitSize) return false;
    in = IsBitSet(ordinal, static_cast<const uint8_t*>(s));
    return true;
}

}  // namespace decoded_sets

// hSetExpr, hSetExprWide: the steps decoding laid out (decoded::SetStep), every item held here as
// the bytes its stack item would hold (new items all zero bits, as a push makes them), the last
// step (into a variable, or the setting of the jump flag) done as its general form does it. Only
// that step changes anything outside the items. Kept out of the loop, whose other handlers it
// would crowd; the items of hSetExpr (sets of at most 8 bytes) take a quarter of the room to clear.
[[gnu::noinline]] inline bool TPSExec::SetExpr(const decoded::Insn& push) {
    using decoded::SetStep;
    if (FCurrStackBase + int64_t{push.C.Base.Offset} != FStack.Count() || !FStack.FitsBytes(push.C.Index))
        return false;
    // The steps on items of `Bytes` bytes each.
    const auto run = [&]<uint32_t Bytes>() __attribute__((always_inline)) {
        alignas(8) uint8_t items[decoded::kMaxSetDepth][Bytes] = {};
        // An operand: the item `d` where `item` says so, else the operand read the quick way.
        const auto operand = [&](bool item, uint8_t d, const TPSTypeRec* type, const decoded::Operand& o,
                                 TPSOperandRef& r) __attribute__((always_inline)) {
            if (item) {
                r = {items[d], type, false};
                return true;
            }
            return Resolve(o, true, r);
        };
        // b cmp c as CompareGeneral orders them; sets of one type without trying other pairs first.
        const auto compare = [](uint8_t op, const TPSOperandRef& b, const TPSOperandRef& c, bool& result)
            __attribute__((always_inline)) {
            if (b.Type->FBaseType == btSet && c.Type->FBaseType == btSet)
                return decoded_sets::CompareSets(op, b.Data, b.Type, c.Data, c.Type, result);
            return CompareQuick(op, b, c, result);
        };
        for (const SetStep* s = push.SetSteps;; ++s) {
            const decoded::Insn& k = *s->At;
            if (s->How == SetStep::kFlag) {
                // The first item, a Boolean, as hSetFlag reads it.
                FJumpFlag = (items[0][0] != 0) != (k.Op != 0);
                return true;
            }
            TPSOperandRef b;
            if (!operand(s->FromItem, s->From, s->FromType, k.B, b)) return false;
            switch (s->How) {
                case SetStep::kAssign:
                    if (!decoded_sets::AssignSet(items[s->To], s->ToType, b.Data, b.Type)) return false;
                    continue;
                case SetStep::kCalculate:
                    if (!decoded_sets::CalculateSet(k.Op, items[s->To], s->ToType, b.Data, b.Type))
                        return false;
                    continue;
                case SetStep::kIntoByte:
                    if (!(k.Opcode == opAssign ? AssignQuick(items[s->To], btU8, b)
                                               : CalculateQuick(k.Op, items[s->To], btU8, b)))
                        return false;
                    continue;
                case SetStep::kCompare: {
                    TPSOperandRef c;
                    bool result = false;
                    if (!operand(s->RightItem, s->Right, s->RightType, k.C, c) ||
                        !compare(k.Op, b, c, result))
                        return false;
                    items[s->To][0] = result ? 1 : 0;
                    continue;
                }
                case SetStep::kFlag:
                case SetStep::kLast:
                    break;
            }
            // The last step, into a variable: as AssignGeneral, CalculateGeneral and CompareGeneral.
            TPSOperandRef a;
            if (!Resolve(k.A, true, a) || a.Temp) return false;
            if (k.Opcode == opCompare) {
                TPSOperandRef c;
                bool result = false;
                if (a.Type->FBaseType != btU8 || !operand(s->RightItem, s->Right, s->RightType, k.C, c) ||
                    !compare(k.Op, b, c, result))
                    return false;
                Store<uint8_t>(a.Data, result ? 1 : 0);
                return true;
            }
            if (k.Opcode == opAssign)
                return AssignQuick(a.Data, a.Type->FBaseType, b) ||
                       decoded_sets::AssignSet(a.Data, a.Type, b.Data, b.Type);
            return CalculateQuick(k.Op, a.Data, a.Type->FBaseType, b) ||
                   decoded_sets::CalculateSet(k.Op, a.Data, a.Type, b.Data, b.Type);
        }
    };
    if (push.Fast == decoded::hSetExprWide || push.Fast == decoded::hSetExprWideJump)
        return run.template operator()<decoded::kMaxSetBytes>();
    return run.template operator()<decoded::kMaxSmallSetBytes>();
}

// hIncludeSet: x as the item m (a byte or a Char) takes it, its bit of the set P would point to set or
// cleared as Include and Exclude do it. The instruction to go on with; nil, nothing changed, where the
// instructions run one by one (the set's type, an ordinal beyond it, no room for the items).
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::IncludeInSet(const decoded::Insn& push) {
    const decoded::Insn* const k = &push;
    TPSOperandRef x, s;
    uint8_t m = 0;
    if (!NextItemAt(FStack, FCurrStackBase, k[1].A.Base.Offset) ||
        !FStack.FitsBytes(push.PushBytes + k[2].PushBytes) || !Resolve(k[1].B, true, x) ||
        !(push.Type->FBaseType == btU8 ? AssignQuick(&m, btU8, x) : AssignQuick(&m, btChar, x)) ||
        !Resolve(k[3].B, true, s) || s.Temp || s.Type->FBaseType != btSet ||
        m >= static_cast<const TPSTypeRec_Set*>(s.Type)->FBitSize)
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(s.Data);
    const auto bit = static_cast<uint8_t>(1u << (m % 8));
    if (k[4].Op != 0)
        bytes[m / 8] |= bit;
    else
        bytes[m / 8] &= static_cast<uint8_t>(~bit);
    return push.GroupNext;
}

}  // namespace tv::script
