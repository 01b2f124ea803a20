#pragma once
// The decoded loop's pushes and pops (decoded_code.h: hPushReference, hPop, hPopMany, hPushAssign,
// and the pushes of a host call's set-up, hCallHostArgs). Included by run_decoded.cpp alone, after
// the general forms, so that these are compiled into its loop. Each does exactly what its
// instructions one by one do, and changes nothing where it cannot go on.

#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/run_decoded_general.h"
#include "script/runtime/run_decoded_operands.h"
#include "script/runtime/stack.h"

namespace tv::script {

// push a reference to X (hPushReference): false, nothing pushed, for a constant, an instruction
// without the reference's type, or a stack without room (the bytes report the overflow).
[[gnu::always_inline]] inline bool TPSExec::PushOperandReference(const decoded::Insn& insn) {
    TPSOperandRef a;
    return insn.Type && Resolve(insn.A, true, a) && !a.Temp &&
           FStack.TryPushValue(insn.Type, PointerValue{a.Data, a.Type, 0});
}

// pop (hPop): false, nothing popped, for an empty stack or a return address on top (the bytes say
// what is wrong).
[[gnu::always_inline]] inline bool TPSExec::PopTop() {
    const TPSVariant* const top = FStack.Top();
    if (!top || top->FType == FReturnAddressType.get()) return false;
    FStack.Pop();
    return true;
}

// pop; pop ... (hPopMany, GroupSize of them): the instruction to go on at when all are made. Each
// pop as hPop makes it; nil with `ip` at the first that cannot be made (it runs from the bytes), the
// ones before it made.
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::PopGroup(const decoded::Insn*& ip) {
    const decoded::Insn* const last = ip + ip->GroupSize - 1;
    if (PopItems(ip->GroupSize, ip->PlainPops)) return last->FastNext;
    for (;;) {
        if (!PopTop()) return nullptr;
        if (ip == last) return ip->FastNext;
        ++ip;
    }
}

// push T; T := x (hPushAssign): pushed, then assigned to as the assignment alone would be (a record
// as quick::AssignRecord copies it). The instruction to go on at: after the assignment, or the
// assignment itself where it must run on its own (the push made). Nil, nothing pushed, where the
// push runs on its own.
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::PushAssign(const decoded::Insn& push) {
    const decoded::Insn& set = (&push)[1];
    if (!NextItemAt(FStack, FCurrStackBase, set.A.Base.Offset)) return nullptr;
    TPSVariant* const item = FStack.TryPushSized(push.Type, push.PushBytes);
    if (!item) return nullptr;
    TPSOperandRef b;
    if (!Resolve(set.B, true, b) || !(AssignQuick(item->Data(), item->FType->FBaseType, b) ||
                                      quick::AssignRecord(item->Data(), item->FType, b.Data, b.Type)))
        return &set;
    return set.FastNext;
}

// item := x for a new item of a host call's set-up, as hPushAssign assigns it; false, nothing
// changed, where the assignment must run on its own. Out of the loop.
[[gnu::noinline]] inline bool TPSExec::AssignNewItem(TPSVariant* item, const decoded::Operand& x) const {
    TPSOperandRef b;
    return Resolve(x, true, b) && AssignQuick(item->Data(), item->FType->FBaseType, b);
}
// The pushes of a host call's set-up (hCallHostArgs) where the stack was found to have room for all
// of them: each pair of a push and the assignment to its new item done as hPushAssign does it, the
// push of a reference as hPushReference does it. The first instruction not done (the assignment of
// a pair whose push is done), `call` when all were.
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::HostCallSetUp(const decoded::Insn* first,
                                                                          const decoded::Insn* call) {
    TPSOperandRef a;
    const decoded::Insn* ip = first;
    for (; ip != call && ip->Code == decoded::hPushNew; ip += 2) {
        TPSStack::InRoom push(FStack);
        TPSVariant* const item = push.PushSized(ip->Type, ip->PushBytes);
        push.Done();
        // An Integer or an object from a constant or global of its own type is copied here, as
        // AssignQuick copies it; anything else out of the loop.
        const decoded::Operand& x = ip[1].B;
        const uint8_t code = ip->Type->FBaseType;
        if (x.How == decoded::Shape::Direct && x.Type->FBaseType == code) {
            if (code == btS32) {
                Store(item->Data(), Load<uint32_t>(x.Data));
                continue;
            }
            if (code == btClass) {
                Store(item->Data(), Load<ObjectRefValue>(x.Data));
                continue;
            }
        }
        if (!AssignNewItem(item, x)) return ip + 1;
    }
    if (ip == call) return call;
    // A push of a reference is the last before the call; its type holds what it pushes.
    if (!ip->Type || ip->Type->FRealSize != sizeof(PointerValue) || !Resolve(ip->A, true, a) || a.Temp)
        return ip;
    TPSStack::InRoom push(FStack);
    push.PushReference(ip->Type, a.Data, a.Type);
    push.Done();
    return call;
}

// An exception frame pushed as DoPushFrame pushes it, its parts where decoding found them. Out of
// the loop: a frame is pushed once for a whole try statement.
[[gnu::noinline]] inline void TPSExec::PushDecodedFrame(const decoded::FrameParts& parts) {
    TPSExceptionHandler& f = FExceptionStack.emplace_back();
    f.CurrProc = FCurrProc;
    f.BasePtr = FCurrStackBase;
    f.StackSize = FStack.Count();
    f.FinallyOffset = parts.Finally;
    f.ExceptOffset = parts.Except;
    f.Finally2Offset = parts.Finally2;
    f.EndOfBlock = parts.EndOfBlock;
}

}  // namespace tv::script
