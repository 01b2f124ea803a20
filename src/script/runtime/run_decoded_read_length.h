#pragma once
// The decoded loop's Integer that the Length of a registered property's text goes into, then used by
// one calculation (decoded_code.h: hReadLengthCalc). Included by run_decoded.cpp alone, after the
// property read (run_decoded_calls.h). The read is called exactly as its own instructions call it;
// where its text is ASCII and nothing is due after the call, neither the Integer nor the text's item
// is made.

#include <cstdint>
#include <string>

#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/run_decoded_operands.h"
#include "script/runtime/run_decoded_property_args.h"

namespace tv::script {

// push T; the read into R (hPropertyRead) whose Length goes into T (hLengthOfTop); x op= T; pop
// (hCalculatePopInt), from the push of T. Not run (nothing changed) where Self or an index is not
// of its item's type code or the chunk in hand has no room for T and R. Once the read is called:
// measured, x computed and the run going on after the pop (`next`), or at the calculation with T
// holding the length where x cannot be computed so; otherwise T and R are made as the read's own
// instructions leave them (R holding the text) and the run goes on as after hPropertyRead. A read
// that failed makes neither: its error unwound the stack already, or ended the run.
[[gnu::noinline]] inline TPSExec::LoopRead TPSExec::ReadLengthCalc(const decoded::Insn& pushT,
                                                                   const decoded::Code& code,
                                                                   const decoded::Insn*& next) {
    const decoded::Insn& read = (&pushT)[1];
    // T would lie where decoding placed it, just below R.
    if (!NextItemAt(FStack, FCurrStackBase, (&read)[2].A.Base.Offset - 2) ||
        !FStack.HasRoomFor(size_t{pushT.PushBytes} + read.PushBytes))
        return LoopRead::NotRun;
    PropertyReadArgs args;
    if (!ReadPropertyArgs(read, args.at)) return LoopRead::NotRun;
    const decoded::Insn* const call = decoded::PropertyReadCall(read);
    std::string text;
    FCurrentPosition = call->End;
    const auto* const proc = static_cast<const TPSExternalProcRec*>(call->Proc);
    if (!RunHostCall([&] { return proc->FDirectText(*this, args.at, text); })) return LoopRead::Failed;
    const decoded::Insn& length = *read.GroupNext;
    if (MeasuresReadText(read, code, text)) {
        const auto n = static_cast<int32_t>(text.size());
        FCurrentPosition = length.Pos;
        const decoded::Insn& calc = *length.GroupNext;
        if (void* const x = TypedPlace<btS32>(calc.A)) {
            int32_t v = Load<int32_t>(x);
            bool known = false;
            if (quick::LaneOp<int32_t>(calc.Op, v, n, known) == ArithFault::None && known) {
                Store(x, v);
                next = calc.GroupNext;
                return LoopRead::Next;
            }
        }
        // T holding the length, as Length leaves it: the calculation runs as written.
        TPSVariant* const t = FStack.TryPushSized(pushT.Type, pushT.PushBytes);
        if (!t) return LoopRead::Failed;  // never: the room was there before the call
        Store(t->Data(), n);
        next = &calc;
        return LoopRead::Next;
    }
    TPSVariant* const t = FStack.TryPushSized(pushT.Type, pushT.PushBytes);
    TPSVariant* const r = t ? FStack.TryPushSized(read.Type, read.PushBytes) : nullptr;
    if (!r) return LoopRead::Failed;  // never: the room was there before the call
    // R given the text as the read's call gives it, a failure recorded as the call's.
    if (!RunHostCall([&] {
            ArgTraits<std::string>::Put(*this, TPSValueRef{r->Data(), r->FType, true}, text);
            return true;
        }))
        return LoopRead::Failed;
    if (FStatus != isRunning) return LoopRead::Stopped;
    if (!GoesOnAfterRead(code, call->End, length.Pos)) return LoopRead::Moved;
    next = &length;
    return LoopRead::Next;
}

}  // namespace tv::script
