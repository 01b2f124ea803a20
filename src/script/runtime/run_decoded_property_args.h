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

}  // namespace tv::script
