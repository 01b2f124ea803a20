#pragma once
// The decoded loop's for-loop step whose head reads its bound from a registered property each time
// round (decoded_code.h: hForStepRead). Included by run_decoded.cpp alone, after the property read
// (run_decoded_calls.h). The read is called exactly as its own instructions call it, once a turn;
// the rest of the turn is computed as its instructions compute it.

#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/run_decoded_operands.h"
#include "script/runtime/run_decoded_property_args.h"

namespace tv::script {

// check: b := counter = limit; jump if b to exit; counter := counter +/- 1; jump head; head: the
// read into T (hPropertyRead); T op= y ...; b := counter <= T (>=); pop; jump if not b to exit.
// Not run (nothing changed) where the check's operands are not of their types or the read cannot
// be made so; `next` is then untouched. Once the read is called, whatever the rest cannot do the
// quick way runs one by one from there (`next`), T made then, holding what the steps before it
// computed; a read that failed makes no T (its error unwound the stack already, or ended the run).
[[gnu::noinline]] inline TPSExec::LoopRead TPSExec::ForStepRead(const decoded::Insn& check,
                                                                const decoded::Code& code,
                                                                const decoded::Insn*& next) {
    const decoded::Insn& head = *check.GroupNext;
    TPSVariant* const flagItem = FStack.ItemAt(FCurrStackBase, check.A.Base.Offset);
    void* const flag = flagItem && flagItem->FType->FBaseType == btU8 ? flagItem->Data() : nullptr;
    void* const counter = flag ? TypedPlace<btS32>(check.B) : nullptr;
    if (!counter) return LoopRead::NotRun;
    const int32_t value = Load<int32_t>(counter);
    if (value == Load<int32_t>(check.C.Data)) {
        Store<uint8_t>(flag, 1);
        next = (&check)[1].Target;
        return LoopRead::Next;
    }
    const bool up = (&check)[2].Code == decoded::hIncrement;
    // T would lie where decoding placed it, and the chunk in hand has room to make it should the
    // turn go on one by one after the read.
    if (!NextItemAt(FStack, FCurrStackBase, (&head)[2].A.Base.Offset - 1) || !FStack.HasRoomFor(head.PushBytes))
        return LoopRead::NotRun;
    Store(counter, static_cast<int32_t>(static_cast<uint32_t>(value) + (up ? 1u : 0xFFFFFFFFu)));
    Store<uint8_t>(flag, 0);
    // Read once counted, as the head reads them (an element the counter picks).
    PropertyReadArgs args;
    if (!ReadPropertyArgs(head, args.at)) {
        Store(counter, value);  // the check runs again, as written
        return LoopRead::NotRun;
    }
    // The read's value goes into v, T never made while the turn runs this way.
    int32_t v = 0;
    const decoded::Insn* const call = decoded::PropertyReadCall(head);
    FCurrentPosition = call->End;
    const auto* const proc = static_cast<const TPSExternalProcRec*>(call->Proc);
    if (!RunHostCall([&] { return proc->FDirectRead(*this, args.at, TPSValueRef{&v, head.Type, true}); }))
        return LoopRead::Failed;
    // T holding what the steps so far computed, as they leave it.
    const auto makeT = [&] {
        TPSVariant* const t = FStack.TryPushSized(head.Type, head.PushBytes);
        if (t) Store(t->Data(), v);
        return t != nullptr;
    };
    if (FStatus != isRunning) return makeT() ? LoopRead::Stopped : LoopRead::Failed;
    const decoded::Insn* const after = head.GroupNext;
    if (!GoesOnAfterRead(code, call->End, after->Pos)) [[unlikely]]
        return makeT() ? LoopRead::Moved : LoopRead::Failed;
    // The bound computed from the value in a register, the operands read after the read as its
    // instructions read them (the routine may have run script code). A step not taken the quick
    // way runs on its own from here, T made holding the value so far.
    const auto goOnAt = [&](const decoded::Insn* step) {
        if (!makeT()) return LoopRead::Failed;
        next = step;
        return LoopRead::Next;
    };
    const decoded::Insn* const compare = after + check.GroupSize;
    for (const decoded::Insn* step = after; step != compare; ++step) {
        const void* const y = TypedPlace<btS32>(step->B);
        if (!y || !quick::LaneOp32(step->Op, v, Load<int32_t>(y))) return goOnAt(step);
    }
    // The flag is the check's: a Boolean item of this frame, where it was before the read.
    const void* const c = TypedPlace<btS32>(compare->B);
    if (!c) return goOnAt(compare);
    const int32_t now = Load<int32_t>(c);
    const bool within = up ? now <= v : now >= v;
    Store<uint8_t>(flag, within ? 1 : 0);
    const decoded::Insn* const exitIfOut = compare + 2;
    next = within ? exitIfOut + 1 : exitIfOut->Target;
    return LoopRead::Next;
}

}  // namespace tv::script
