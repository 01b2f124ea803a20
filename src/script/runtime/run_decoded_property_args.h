#pragma once
// Self and the index arguments of a registered property's read run without their stack items
// (decoded_code.h: hPropertyRead), for the forms that make the read's value no item either
// (hForStepRead, hReadLengthCalc). Included by run_decoded.cpp alone, after the property read
// (run_decoded_calls.h).

#include <cstddef>
#include <cstdint>

#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"

namespace tv::script {

// Self and the indexes of a property read, Self first. Left unset: each one read is written first
// (zeroing them all costs more than the call).
union PropertyReadArgs {
    PropertyReadArgs() {}
    TPSValueRef at[decoded::kMaxReadIndexes + 1];
};

// The arguments of the hPropertyRead from `push`, read where the assignments take them from, as
// ReadPropertyAs reads them; false (nothing changed) where one is not of its item's type code.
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
