// Positions of elements computed aside (TPSExec::PositionAside, PositionLed): what their steps do,
// found once when decoded, so that the common `a[i + 1]` adds a number instead of looking at each
// instruction, its types and operator every time it runs.

#include <cstring>

#include "script/runtime/decoded_code.h"

namespace tv::script::decoded {

namespace {

bool IsPositionCode(uint8_t code) {
    return code == btS32 || code == btU32;
}

// The value of an Integer constant operand; false for any other operand.
bool IntegerConstant(const Operand& o, int32_t& v) {
    if (o.How != Shape::Direct || !o.Temp || !o.Data || !o.Type || o.Type->FBaseType != btS32) return false;
    std::memcpy(&v, o.Data, sizeof v);
    return true;
}

}  // namespace

// Follows the steps from each push as PositionAside and PositionLed walk them when run (only those
// reach the marks): push I, then push T or push Q, the copy into I or T, its steps, and the
// selection of the element.
void Code::FoldPositions() {
    const size_t n = fInsns.size();
    for (size_t k = 0; k + 2 < n; ++k) {
        Insn& push = fInsns[k];
        if (push.Code != hPushNew || !IsPositionCode(push.Type->FBaseType)) continue;
        const bool aside = fInsns[k + 1].Code == hPushNew;
        const uint8_t tt = aside ? fInsns[k + 1].Type->FBaseType : push.Type->FBaseType;
        if (tt == btPointer) {
            // I := Q, the first assignment into I's place after Q's steps.
            const int32_t iAt = fInsns[k + 2].A.Base.Offset - 1;
            size_t end = k + 3;
            while (end < n && (fInsns[end].Code != hAssign || fInsns[end].A.Base.Item ||
                               fInsns[end].A.Base.Offset != iAt))
                ++end;
            if (end + 2 < n && fInsns[end + 2].Code == hSetPointer && end - k <= UINT8_MAX) {
                push.Position = kPositionLed;
                push.PositionLength = static_cast<uint8_t>(end - k);
            }
            continue;
        }
        if (!IsPositionCode(tt)) continue;
        const size_t copy = aside ? k + 2 : k + 1;
        uint32_t sum = 0;
        size_t q = copy + 1;
        for (; q < n && fInsns[q].Code == hCalculate; ++q) {
            int32_t v = 0;
            if (!IntegerConstant(fInsns[q].B, v) || (fInsns[q].Op != calcAdd && fInsns[q].Op != calcSubtract))
                break;
            sum = fInsns[q].Op == calcAdd ? sum + static_cast<uint32_t>(v) : sum - static_cast<uint32_t>(v);
        }
        if (q >= n || fInsns[q].Code == hCalculate) continue;  // a step that is no such sum
        const size_t selection = aside ? q + 2 : q;
        // The selection follows: the push is I's, not that of a temporary above it.
        if (selection >= n || fInsns[selection].Code != hSetPointer || selection - k > UINT8_MAX) continue;
        const Operand& x = fInsns[copy].B;
        const bool integer = x.How == Shape::Direct && x.Data && x.Type && IsPositionCode(x.Type->FBaseType);
        push.Position = integer ? kPositionSumOfInteger : kPositionSum;
        push.PositionLength = static_cast<uint8_t>(selection - k);
        push.PositionSum = sum;
    }
}

}  // namespace tv::script::decoded
