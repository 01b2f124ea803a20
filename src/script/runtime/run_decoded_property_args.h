#pragma once
// Self and the index arguments of a registered property's read run without their stack items
// (decoded_code.h: hPropertyRead), for the forms that make the read's value no item either
// (hForStepRead, hReadLengthCalc), and for the read itself. Included by run_decoded_calls.h.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"

namespace tv::script {

// Whether a value of type code `c` read where it lies is what the read's routine would read from
// the new item an assignment of it makes (of the same type code): numbers, texts and objects.
[[gnu::always_inline]] inline bool ReadsAsItsCopy(uint8_t c) {
    return IsNarrowIntegerCode(c) || c == btS64 || c == btClass || c == btString || c == btUnicodeString ||
           c == btWideString || c == btChar || c == btWideChar;
}

// Self and the indexes of a property read, Self first. Left unset: each one read is written first
// (zeroing them all costs more than the call).
union PropertyReadArgs {
    PropertyReadArgs() {}
    TPSValueRef at[decoded::kMaxReadIndexes + 1];
};

namespace decoded_text {

// Whether a read's text is measured as the UnicodeString it would be widened to without making it:
// an ASCII text is as long in UTF-16 units as in bytes.
inline bool MeasuresAsWide(const std::string& text) {
    return text.size() <= static_cast<size_t>(INT32_MAX) &&
           std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

}  // namespace decoded_text

// The arguments of the hPropertyRead from `push`, read where its assignments take them from:
// Self (the last assignment) first, then the indexes, the one pushed just before Self first; false
// (nothing changed) where one is not of its item's type code.
[[gnu::always_inline]] inline bool TPSExec::ReadPropertyArgs(const decoded::Insn& push, TPSValueRef* at) {
    const uint32_t indexes = decoded::PropertyReadIndexes(push);
    const decoded::Insn* const call = decoded::PropertyReadCall(push);
    TPSOperandRef x;
    for (uint32_t j = 0; j <= indexes; ++j) {
        const decoded::Insn& set = call[-2 - 2 * static_cast<ptrdiff_t>(j)];
        const uint8_t c = (&set)[-1].Type->FBaseType;
        if (!Resolve(set.B, true, x) || x.Type->FBaseType != c || !ReadsAsItsCopy(c)) return false;
        at[j] = {x.Data, x.Type, false};
    }
    return true;
}

// Whether the run goes on at `pos` of `code` as decoded: in the procedure it was decoded for, its
// decoding current, and no step or pause asked for (a host routine can change each of them).
[[gnu::always_inline]] inline bool TPSExec::RunsOnAsDecoded(const decoded::Code& code, uint32_t pos) const {
    return FCurrProc == &code.Proc() && FCurrentPosition == pos && code.Generation() == fDecodeGeneration &&
           !fLineHookRequested;
}

// After a read's call that ends at `callEnd`, as after the call's own handler with the read's pops
// made: where the routine left the position after the call, it goes on at `next`; whether the run
// goes on there as decoded. Where not, the routine ran script code, moved the position, decoded
// anew or asked for a step or pause, and the run goes on from where the position stands.
[[gnu::always_inline]] inline bool TPSExec::GoesOnAfterRead(const decoded::Code& code, uint32_t callEnd,
                                                            uint32_t next) {
    if (FCurrProc == &code.Proc() && FCurrentPosition == callEnd) FCurrentPosition = next;
    return RunsOnAsDecoded(code, next);
}

// Whether the text that the routine of the hPropertyRead from `push` just gave has its Length
// taken without a script string made for it: the read's value a UnicodeString, the run going on
// after the call as decoded, and the text as long as its wide copy.
[[gnu::always_inline]] inline bool TPSExec::MeasuresReadText(const decoded::Insn& push, const decoded::Code& code,
                                                             const std::string& text) const {
    return push.Type->FBaseType == btUnicodeString && FStatus == isRunning &&
           RunsOnAsDecoded(code, decoded::PropertyReadCall(push)->End) && decoded_text::MeasuresAsWide(text);
}

}  // namespace tv::script
