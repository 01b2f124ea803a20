#pragma once
// The decoded loop's sets (decoded_code.h: hSetExpr, hSetExprJump, hIncludeSet). Included by
// run_decoded.cpp alone, after the routines that find and compute operands. Each computes exactly
// what its instructions one by one compute, through the same arithmetic of sets (quick::AssignSet,
// quick::CalculateSet, quick::CompareSets); where it cannot go on, nothing is changed and the
// instructions run one by one.

#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/run_decoded_general.h"
#include "script/runtime/run_decoded_operands.h"

namespace tv::script {

// hSetExpr: the steps decoding laid out (decoded::SetStep), every item held here as the bytes its
// stack item would hold (new items all zero bits, as a push makes them), the last step (into a
// variable, or the setting of the jump flag) done as its general form does it. Only that step
// changes anything outside the items. Kept out of the loop, whose other handlers it would crowd.
[[gnu::noinline]] inline bool TPSExec::SetExpr(const decoded::Insn& push) {
    using decoded::SetStep;
    if (FCurrStackBase + int64_t{push.C.Base.Offset} != FStack.Count() || !FStack.FitsBytes(push.C.Index))
        return false;
    alignas(8) uint8_t items[decoded::kMaxSetDepth][decoded::kMaxSetBytes] = {};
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
            return quick::CompareSets(op, b.Data, b.Type, c.Data, c.Type, result);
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
                if (!quick::AssignSet(items[s->To], s->ToType, b.Data, b.Type)) return false;
                continue;
            case SetStep::kCalculate:
                if (!quick::CalculateSet(k.Op, items[s->To], s->ToType, b.Data, b.Type)) return false;
                continue;
            case SetStep::kIntoByte:
                if (!(k.Opcode == opAssign ? AssignQuick(items[s->To], btU8, b)
                                           : CalculateQuick(k.Op, items[s->To], btU8, b)))
                    return false;
                continue;
            case SetStep::kCompare: {
                TPSOperandRef c;
                bool result = false;
                if (!operand(s->RightItem, s->Right, s->RightType, k.C, c) || !compare(k.Op, b, c, result))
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
                   quick::AssignSet(a.Data, a.Type, b.Data, b.Type);
        return CalculateQuick(k.Op, a.Data, a.Type->FBaseType, b) ||
               quick::CalculateSet(k.Op, a.Data, a.Type, b.Data, b.Type);
    }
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
