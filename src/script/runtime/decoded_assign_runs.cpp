// Decoding of hAssignRunInt (decoded_code.h): Integer assignments one after another whose elements
// are of one array, so that the array is found once for all of them (a swap of two elements, say).

#include "script/runtime/decoded_code.h"

namespace tv::script::decoded {

namespace {

// The most assignments of one run (Insn::GroupSize holds it).
constexpr size_t kMaxAssignRun = 16;

// Whether `o` is an element of the array held by the stack item `array` at a constant position or
// one a variable holds; a run's operands are such elements or Integer variables read in place.
bool IsElementOfStackArray(const Operand& o, int32_t array) {
    if (o.How != Shape::Element || o.Data || o.Base.Item || o.Base.Offset != array) return false;
    return o.Select == Selector::ConstantIndex || o.Select == Selector::VariableIndex;
}

bool IsPlainInteger(const Operand& o, int32_t array) {
    if (o.How == Shape::Direct) return true;
    return o.How == Shape::Stack && o.Select == Selector::None && o.Base.Offset != array;
}

// The stack item whose elements the operand reads, or none (false).
bool StackArrayOf(const Operand& o, int32_t& array) {
    if (o.How != Shape::Element || o.Data || o.Base.Item) return false;
    array = o.Base.Offset;
    return true;
}

}  // namespace

void Code::ChooseAssignRuns(const std::vector<bool>& barrier) {
    // Instructions inside another group run with it; a run takes none of them.
    std::vector<bool> inGroup(fInsns.size(), false);
    for (size_t i = 0; i < fInsns.size(); ++i)
        if (fInsns[i].Fast != fInsns[i].Code)
            for (size_t q = i + 1; q < i + fInsns[i].GroupSize && q < fInsns.size(); ++q) inGroup[q] = true;
    const auto takes = [&](size_t k, int32_t array, size_t& elements) {
        const Insn& a = fInsns[k];
        if (a.Code != hAssign || a.Fast != hAssignInt || inGroup[k]) return false;
        size_t found = 0;
        for (const Operand* o : {&a.A, &a.B}) {
            if (IsElementOfStackArray(*o, array))
                ++found;
            else if (!IsPlainInteger(*o, array))
                return false;
        }
        elements += found;
        return true;
    };
    for (size_t i = 0; i < fInsns.size(); ++i) {
        Insn& first = fInsns[i];
        int32_t array = 0;
        if (first.Fast != hAssignInt || (!StackArrayOf(first.A, array) && !StackArrayOf(first.B, array)))
            continue;
        size_t elements = 0;
        size_t end = i;
        while (end < fInsns.size() && end - i < kMaxAssignRun && (end == i || !barrier[fInsns[end].Pos]) &&
               takes(end, array, elements))
            ++end;
        if (end - i < 2 || elements < 2) continue;
        first.Fast = hAssignRunInt;
        first.GroupSize = static_cast<uint8_t>(end - i);
        first.GroupNext = fInsns[end - 1].FastNext;
        first.C.How = Shape::Stack;
        first.C.Base.Offset = array;
        i = end - 1;
    }
}

}  // namespace tv::script::decoded
