#pragma once
// The decoded loop's calls of script procedures (decoded_code.h: hCallArgs). Included by
// run_decoded.cpp alone, after the routines that find operands and do assignments, so that the
// handler is compiled into its loop. Each instruction of a call's group is done exactly as its own
// handler does it; one that cannot be is left to run on its own, the ones before it done.

#include "script/runtime/binding.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/run_decoded_general.h"
#include "script/runtime/run_decoded_operands.h"
#include "script/runtime/run_decoded_property_args.h"

namespace tv::script {

// push Integer; x := y; x op= z ... (push.Op of them) with x the new item and y, z Integer
// operands (seen to be constants or globals of that type, or stack items, when decoded): the value
// worked out as the instructions would leave it in the item. False, nothing changed, where they
// must run one by one. The new item is x: CallArgs saw to that.
[[gnu::always_inline]] inline bool TPSExec::IntegerArgument(const decoded::Insn* push, int32_t& v) const {
    const decoded::Insn* const set = push + 1;
    const void* y = ArgumentIntegerPlace(set->B);
    if (!y) return false;
    // The constants added up when decoded, then the steps after them (Op counts the assignment
    // too), by number: most arguments have none left.
    v = static_cast<int32_t>(static_cast<uint32_t>(Load<int32_t>(y)) + push->A.Index);
    const decoded::Insn* step = set + push->B.Index;
    for (uint32_t more = push->Op - 1u - push->B.Index; more != 0; --more) {
        ++step;
        if (!(y = ArgumentIntegerPlace(step->B)) || !quick::LaneOp32(step->Op, v, Load<int32_t>(y)))
            return false;
    }
    return true;
}

// push T; x := y with x the new item and T a type of kStepPushCopy: the value y's assignment would
// leave in the new item, written into `value` as its words (zero bits after it, as in an item
// made empty and then assigned). False where the assignment must run on its own (y not found, or
// of a type it converts from only the full way). Out of the loop: the Integer arguments of calls
// keep the loop's registers.
[[gnu::noinline]] inline bool TPSExec::PlainArgument(const decoded::Insn* push, uint64_t (&value)[2]) const {
    TPSOperandRef y;
    if (!Resolve(push[1].B, true, y)) return false;
    value[0] = 0;
    value[1] = 0;
    return AssignQuick(value, push->Type->FBaseType, y);
}

// The set-up of a call (the instructions from `first` up to `call`), each done exactly as its own
// handler does it; the first one not done, `call` when all were.
[[gnu::noinline, gnu::cold]] inline const decoded::Insn* TPSExec::SetUpCallOneByOne(const decoded::Insn* first,
                                                                                     const decoded::Insn* call) {
    TPSOperandRef a;
    for (const decoded::Insn* ip = first; ip != call; ++ip) {
        const uint8_t step = ip->Step;
        if (step == decoded::kStepPushValue) {
            // push Integer; x := y; x op= z ...: the value worked out, then pushed with it: the
            // item's word as a push and a store leave it, the value, then zero bits. Where it
            // cannot be (an operand of another type, a failing step), the push and its steps run
            // as they stand.
            int32_t v = 0;
            if (IntegerArgument(ip, v)) {
                if (!FStack.TryPushSizedValue(ip->Type, uint64_t{static_cast<uint32_t>(v)})) return ip;
                ip += ip->Op;
                continue;
            }
        }
        if (step == decoded::kStepPushValue || step == decoded::kStepPushNew ||
            step == decoded::kStepPushCopy) {
            if (!FStack.TryPushSized(ip->Type, ip->PushBytes)) return ip;
        } else if (step == decoded::kStepPushReference) {
            if (!Resolve(ip->A, true, a) || !FStack.TryPushSizedValue(ip->Type, PointerValue{a.Data, a.Type, 0}))
                return ip;
        } else if (!SetUpStep(*ip)) {
            return ip;
        }
    }
    return call;
}

// SetUpCallOneByOne where the stack was found to hold every item the set-up pushes (Insn::PushBytes
// of the call), from the steps decoding laid out (decoded::CallStep): none checks its own room. A
// step that does not take the quick way is the first one not done (it runs on its own once
// `pushes` is done); the instruction of the step it stops at, the call when all were done.
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::SetUpCallInRoom(TPSStack::InRoom& pushes,
                                                                            const decoded::CallStep* s) {
    using decoded::CallStep;
    for (;; ++s) {
        const CallStep::Kind how = s->How;
        if (how == CallStep::kSum) {
            // A parameter read through the frame (CallStep::Slot) is a stack item too.
            const void* const y = !s->OnStack ? s->Data
                                  : s->Slot   ? SlotPlace(s->Offset)
                                              : StackIntegerPlace(s->Offset);
            if (!y) [[unlikely]]
                break;
            pushes.PushSizedValue(s->Type, uint64_t{Load<uint32_t>(y) + s->Sum});
        } else if (how == CallStep::kNew) {
            pushes.PushSized(s->Type, s->Bytes);
        } else if (how == CallStep::kReference) {
            // A local or parameter (followed to its target, as Resolve follows it) most often.
            TPSOperandRef a;
            if (s->OnStack) {
                TPSVariant* const item = FStack.ItemAt(FCurrStackBase, s->Offset);
                if (!item) [[unlikely]]
                    break;
                a = {item->Data(), item->FType, false};
                if (!FollowPointer(a)) [[unlikely]]
                    break;
            } else if (!Resolve(s->Push->A, true, a)) [[unlikely]] {
                break;
            }
            pushes.PushReference(s->Type, a.Data, a.Type);
        } else if (how == CallStep::kValue) {
            int32_t v = 0;
            if (!IntegerArgument(s->Push, v)) [[unlikely]]
                break;
            pushes.PushSizedValue(s->Type, uint64_t{static_cast<uint32_t>(v)});
        } else if (how == CallStep::kElement || how == CallStep::kCopy) {
            // An Integer element or field copied here (as the assignment copies it), any other
            // value out of the loop.
            uint8_t code = 0;
            const void* const y = how == CallStep::kElement ? ElementPlace(s->Push[1].B, code) : nullptr;
            if (y && code == btS32) {
                pushes.PushSizedValue(s->Type, uint64_t{Load<uint32_t>(y)});
                continue;
            }
            uint64_t value[2];
            if (!PlainArgument(s->Push, value)) [[unlikely]]
                break;
            pushes.PushSizedWords(s->Type, s->Bytes, value);
        } else {
            break;
        }
    }
    return s->Push;
}

// push ...; x := y; x op= y; push reference; call: the arguments set up and the procedure entered.
// Returns the instruction to go on with: the called procedure's first when all ran, else the first
// instruction not run (`first` itself when none ran).
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::CallArgs(const decoded::Insn* first,
                                                                      decoded::Code*& code) {
    const decoded::Insn* const call = first + first->GroupSize - 1;
    // The new items of the pushes given their values are the ones their assignments name when the
    // first item pushed lies where decoding expected it (first->C.Base.Offset from the base).
    if (first->C.Index == decoded::kCallItemsPlaced &&
        FStack.Count() - FCurrStackBase != first->C.Base.Offset)
        return first;
    // Room for the set-up's items and the return address: the call, when it keeps the procedure's
    // code (see EnterCalled), pushes its return address within that room too. Without it the
    // set-up's pushes check their own room, as does the return address's (none left: the call runs
    // the full way, which reports it).
    if (FStack.HasRoomFor(size_t{call->PushBytes} + TPSStack::ValueItemBytes<ReturnAddressValue>())) {
        TPSStack::InRoom pushes(FStack);
        const decoded::Insn* const last = SetUpCallInRoom(pushes, first->CallSteps);
        if (last != call) [[unlikely]] {
            pushes.Done();
            return last;
        }
        decoded::Code* const callee = call->Callee;
        if (callee && code->Generation() == fDecodeGeneration) [[likely]] {
            const int32_t base =
                pushes.PushReturnAddress(FReturnAddressType.get(), FCurrProc, call->End, FCurrStackBase, call);
            pushes.Done();
            return EnterKnownCode(*call, base, code, callee);
        }
        pushes.Done();
    } else if (const decoded::Insn* const last = SetUpCallOneByOne(first, call); last != call) {
        return last;
    }
    const decoded::Insn* const entered = EnterCalled(*call, code);
    return entered ? entered : call;
}

// call: the return address pushed and the procedure entered; its first instruction. Nil, nothing
// changed, when the stack has no room (the full way reports it).
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::EnterCalled(const decoded::Insn& call,
                                                                         decoded::Code*& code) {
    // The called procedure's code as the call keeps it, which is the procedure's while the code
    // the call is in is up to date (see Insn::Callee); the first call finds it the full way.
    decoded::Code* const callee = call.Callee;
    if (!callee || code->Generation() != fDecodeGeneration) [[unlikely]]
        return EnterCalledFirst(call, code);
    // The executor's return address type holds a ReturnAddressValue (made so when it is created).
    if (!FStack.TryPushReturnAddress(FReturnAddressType.get(), FCurrProc, call.End, FCurrStackBase, &call))
        return nullptr;
    return EnterKnownCode(call, FStack.Count() - 1, code, callee);
}

// The procedure `call` calls entered, at the first instruction of its code `callee` (the one the
// call keeps), its return address item `base` on the stack.
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::EnterKnownCode(const decoded::Insn& call, int32_t base,
                                                                            decoded::Code*& code,
                                                                            decoded::Code* callee) {
    FCurrStackBase = base;
    EnterDecodedProc(static_cast<TPSInternalProcRec*>(call.Proc), 0);
    code = callee;
    return callee->First();
}

// EnterCalled where the call keeps no code of the procedure, or the code it is in is out of date.
[[gnu::noinline]] inline const decoded::Insn* TPSExec::EnterCalledFirst(const decoded::Insn& call, decoded::Code*& code) {
    // The call is kept for the return when the code it is in is up to date (only what is up to
    // date outlives the run; see InvalidateDecodedCode).
    const bool current = code->Generation() == fDecodeGeneration;
    if (!FStack.TryPushReturnAddress(FReturnAddressType.get(), FCurrProc, call.End, FCurrStackBase,
                                     current ? &call : nullptr))
        return nullptr;
    FCurrStackBase = FStack.Count() - 1;
    auto* p = static_cast<TPSInternalProcRec*>(call.Proc);
    EnterDecodedProc(p, 0);
    code = &CalledCode(*p, call);
    if (current) call.Callee = code;
    return code->First();
}

// Whether pops of which decoding knows `plainPops` (Insn::PlainPops), the top item they take item
// number `top`, take nothing to finalize: items decoding found to hold nothing, and a reference on
// top that owns no copy (unless code made it own one, which no code did while fPlainPopsUpTo allows it).
[[gnu::always_inline]] inline bool TPSExec::PopsArePlain(uint8_t plainPops, int32_t top) const {
    static_assert(decoded::kPopsPlain < decoded::kPopsPlainBelowReference);
    return plainPops != decoded::kPopsChecked &&
           (plainPops <= fPlainPopsUpTo || TPSStack::IsBorrowedPointer(FStack.ItemAt(top, 0)));
}

// `n` pops, when none of the top n items is a return address (as hPop requires); false, nothing
// popped, otherwise. Every return address on the stack is the base of a frame, and the frames
// chain down from the current one, so the items above the current base are no return addresses.
[[gnu::always_inline]] inline bool TPSExec::PopItems(int32_t n, uint8_t plainPops) {
    const int32_t count = FStack.Count();
    if (count - n <= FCurrStackBase || n > count) return false;
    const auto pops = static_cast<uint32_t>(n);
    FStack.PopMany(pops, PopsArePlain(plainPops, count - 1) ? pops : 0);
    return true;
}

// return: back to the script procedure that called, when no exception frame of this procedure
// waits for the return and the main procedure is not ending; false, nothing changed that the full
// way would not change, otherwise. `ip` becomes the caller's instruction after the call (nil: its
// bytes run). With `popsToo`, the pops the caller makes there are done with the return, as they
// would be one by one, and `ip` is the instruction after them.
[[gnu::always_inline]] inline bool TPSExec::ReturnToCaller(const decoded::Insn*& ip, decoded::Code*& code,
                                                           bool popsToo) {
    if (!FExceptionStack.empty()) {
        const TPSExceptionHandler& f = FExceptionStack.back();
        if (f.CurrProc && f.BasePtr >= FCurrStackBase) return false;
    }
    const int32_t base = FCurrStackBase;
    if (base < 0) return false;
    // The procedure's own items; popping them again on the full way changes nothing. Most
    // procedures have popped them already: the return address is found on top as the load looks
    // for it.
    if (FStack.Count() != base + 1) [[unlikely]] {
        FStack.PopTo(base + 1);
        if (FStack.Count() != base + 1) return false;
    }
    ReturnAddressValue r;
    if (!FStack.LoadTopReturnAddress(static_cast<uint32_t>(base), FReturnAddressType.get(), r)) return false;
    uint32_t pops = 1;  // the return address
    if (const decoded::Insn* const call = r.Call) [[likely]] {
        // Made by the decoded call, its code still the procedure's: the caller's pops there (Op)
        // are items of the caller's frame, above its own base (see PopItems). The decoded call
        // runs in a procedure's code, which it keeps as Proc: no host called. The code it is in
        // goes on (the framed code of a frame entered so).
        FCurrStackBase = r.StackBase;
        EnterDecodedProc(r.Proc, r.Position);
        code = call->Within;
        ip = call + 1;
        const int32_t n = call->Op;
        if (popsToo && base - n > r.StackBase) {
            pops += static_cast<uint32_t>(n);
            ip = call->Target;
            if (!PopsArePlain(call->PlainPops, base - 1)) {
                FStack.PopMany(pops, 1);
                return true;
            }
        }
        FStack.PopPlain(pops);
        return true;
    }
    if (!r.Proc) return false;
    FCurrStackBase = r.StackBase;
    EnterDecodedProc(r.Proc, r.Position);
    code = &DecodedCode(*r.Proc);
    ip = code->At(r.Position);
    if (popsToo && ip && (ip->Fast == decoded::hPopMany || ip->Fast == decoded::hPop)) {
        // The caller's pops, each of an item that is no return address (as hPop requires): items
        // of the caller's frame, above its own base (see PopItems).
        const int32_t n = ip->Fast == decoded::hPopMany ? ip->GroupSize : 1;
        if (base - n > r.StackBase) {
            pops += static_cast<uint32_t>(n);
            ip = ip[n - 1].FastNext;
        }
    }
    FStack.PopMany(pops, 1);
    return true;
}

// hPropertyRead from its first instruction `push`: Self and the indexes read where the assignments
// take them from, the value's item pushed, and the read called as the call's instruction calls it
// (the position after the call while it runs). Not run, nothing changed, where one of them is not
// of its item's type code or the stack has no room: the instructions then run one by one.
// Kept out of the decoded loop: compiled into it, the read's body took registers from every other
// handler (script calls ran about a tenth slower).
[[gnu::noinline]] inline TPSExec::PropertyRead TPSExec::ReadProperty(const decoded::Insn& push) {
    return ReadPropertyAs<false>(push, nullptr);
}

// Whether the hPropertyRead from `push` has the Length of its value next (hLengthOfTop) and a
// routine that gives UTF-8 text (ReadPropertyLength).
[[gnu::always_inline]] inline bool MeasuresText(const decoded::Insn& push) {
    const decoded::Insn* const call = decoded::PropertyReadCall(push);
    return push.GroupNext->Fast == decoded::hLengthOfTop &&
           static_cast<const TPSExternalProcRec*>(call->Proc)->FDirectText != nullptr;
}

// ReadProperty where the Length of the value comes next (hLengthOfTop) and the routine gives UTF-8
// text: where nothing is due after the call and the text is ASCII alone, its length is the length
// of the script string it would be widened to, stored where Length stores it, and no string is
// made; otherwise the text is written to the value's item and Length runs on it as it stands.
[[gnu::noinline]] inline TPSExec::PropertyRead TPSExec::ReadPropertyLength(
    const decoded::Insn& push, const decoded::Code& code) {
    return ReadPropertyAs<true>(push, &code);
}

template <bool Measure>
[[gnu::always_inline]] inline TPSExec::PropertyRead TPSExec::ReadPropertyAs(
    const decoded::Insn& push, [[maybe_unused]] const decoded::Code* code) {
    // The items would lie where decoding placed them (the operands were found to read none of them).
    if (!NextItemAt(FStack, FCurrStackBase, (&push)[2].A.Base.Offset - 1)) return PropertyRead::NotRun;
    PropertyReadArgs args;
    if (!ReadPropertyArgs(push, args.at)) return PropertyRead::NotRun;
    const decoded::Insn* const call = decoded::PropertyReadCall(push);
    TPSVariant* const item = FStack.TryPushSized(push.Type, push.PushBytes);
    if (!item) return PropertyRead::NotRun;
    const TPSValueRef result{item->Data(), item->FType, true};
    FCurrentPosition = call->End;
    const auto* const proc = static_cast<TPSExternalProcRec*>(call->Proc);
    bool measured = false;
    const bool ok = RunHostCall([&] {
        if constexpr (Measure) {
            std::string text;
            if (!proc->FDirectText(*this, args.at, text)) return false;
            const decoded::Insn& length = *push.GroupNext;
            TPSOperandRef to;
            if (MeasuresReadText(push, *code, text) && Resolve(length.A, true, to) && !to.Temp &&
                to.Type->FBaseType == btS32) {
                Store(to.Data, static_cast<int32_t>(text.size()));
                FStack.PopMany(1, 1);  // the item, its value never written: nothing to finalize
                FCurrentPosition = length.Pos;
                measured = true;
                return true;
            }
            ArgTraits<std::string>::Put(*this, result, text);
            return true;
        } else {
            return proc->FDirectRead(*this, args.at, result);
        }
    });
    if (!ok) return PropertyRead::Failed;
    return measured ? PropertyRead::Measured : PropertyRead::Done;
}

}  // namespace tv::script
