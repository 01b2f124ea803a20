// The interpreter's loop over decoded code (decoded_code.h). Each handler does its instruction the
// quick way when the operands allow it, computing exactly what the full rules compute, and changes
// nothing otherwise: the instruction then runs from the bytes (Step), which records any error at
// the position the byte code gives. The line hook runs before an instruction exactly as the byte
// loop runs it.
//
// This file holds the loop itself: the line hook and interruptions at `resume`, the dispatch, and
// for each handler a few lines that call the routine doing its work and go on as its outcome says.
// The routines live in one file per family, included below (docs/script-runtime.md lists them);
// they are compiled into the loop, the rare and large ones kept out of line.

#include <iterator>

#include "platform/rtl/exception.h"
#include "platform/rtl/interrupt.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/run_decoded_arith.h"
#include "script/runtime/run_decoded_assign_run.h"
#include "script/runtime/run_decoded_calls.h"
#include "script/runtime/run_decoded_chars.h"
#include "script/runtime/run_decoded_fields.h"
#include "script/runtime/run_decoded_general.h"
#include "script/runtime/run_decoded_int.h"
#include "script/runtime/run_decoded_loops.h"
#include "script/runtime/run_decoded_operands.h"
#include "script/runtime/run_decoded_read_length.h"
#include "script/runtime/run_decoded_real.h"
#include "script/runtime/run_decoded_sets.h"
#include "script/runtime/run_decoded_setup.h"
#include "script/runtime/run_decoded_stack.h"
#include "script/runtime/run_decoded_text.h"
#include "script/runtime/threaded_dispatch.h"

namespace tv::script {

using decoded::Insn;

void TPSExec::InvalidateDecodedCode() {
    ++fDecodeGeneration;
    // A return address keeps the decoded call only while that code is up to date: code out of date
    // goes when the runs are over, maybe before the return (a paused run).
    const TPSTypeRec* const returnType = FReturnAddressType.get();
    for (int32_t i = 0; i < FStack.Count(); ++i) {
        TPSVariant* const item = FStack.GetItem(i);
        if (item->FType != returnType) continue;
        auto r = Load<ReturnAddressValue>(item->Data());
        r.Call = nullptr;
        Store(item->Data(), r);
    }
}

decoded::Code& TPSExec::DecodeAgain(TPSInternalProcRec& p) {
    // A run further out may still be inside the old code: it stays until the runs are over.
    if (p.Decoded) fRetiredCode.push_back(std::move(p.Decoded));
    p.Decoded = std::make_unique<decoded::Code>(
        *this, p, fDecodedForHook ? FilteredHookPositions(&p) : std::span<const uint32_t>(),
        fDecodeGeneration);
    return *p.Decoded;
}

const Insn* TPSExec::Resync(decoded::Code*& code) {
    if (!FCurrProc) return nullptr;
    // Framed code goes on only where its frame's call or return leads: the frame in force may be
    // another now.
    if (!code || &code->Proc() != FCurrProc || code->Generation() != fDecodeGeneration || code->Framed())
        code = &DecodedCode(*FCurrProc);
    return code->At(FCurrentPosition);
}

void TPSExec::RunLoop(TPSStatus entryStatus, bool lineHook) {
    // Code decoded for the other kind of run is decoded again (a run further out keeps the code
    // it is in until it is over).
    if (lineHook != fDecodedForHook) {
        fDecodedForHook = lineHook;
        InvalidateDecodedCode();
    }
    if (!lineHook) {
        fLineHookSkipped = fWantsLineHook;
        if (!RunDecoded<false>(entryStatus)) return;
        fDecodedForHook = true;
        InvalidateDecodedCode();
    }
    RunDecoded<true>(entryStatus);
}

namespace {

// The instruction a comparison's jump (the Boolean's test after it, its GroupNext) goes on at once
// the comparison stored `result`.
[[gnu::always_inline]] inline const Insn* JumpAfter(const Insn& compare, bool result) {
    const Insn* const jump = compare.GroupNext;
    return result == (jump->Code == decoded::hJumpIfNotZero) ? jump->Target : jump + 1;
}

}  // namespace

// The loop's dispatch. Where the compiler takes the address of a label (GCC, Clang) each handler
// ends by jumping straight to the handler of the instruction that follows, through a table of
// labels (threaded code): every handler has a jump of its own, which the processor predicts by the
// handler it comes from. Elsewhere one switch dispatches every step (threaded_dispatch.h).

// In the loop below:
//   CASE(hXxx):   the handler's label (a case of the switch, or a label of the table);
//   NEXT(p):      go on at instruction p of the same procedure (never nil);
//   NEXT_ON():    go on at the next instruction, with a jump run together with it taken;
//   NEXT_CALLED(p): go on at p after a call entered or a return made (maybe in another procedure);
//   RESUME(p):    go on at p after anything that may have changed the procedure, the decoded code
//                 or the hook's state (a call, a return, a host routine); p may be nil (the bytes);
//   RUN_AS(h):    run the instruction with handler h instead (a general form);
//   goto bytes:   run the instruction from the bytes, which records any error at its position.
// With the line hook every step goes through `resume`, which runs it where it is due; only NEXT
// skips it for an instruction the hook's table does not mark while the hook stays filtered in this
// procedure's current code (what `resume` found last: NEXT stays in the procedure and runs nothing
// that could change the hook; a call or return goes on through NEXT_CALLED).
// An interruption asked for from outside the run (InterruptRequested) is answered at `resume`:
// without the hook the loop looks for it at every step back in a procedure's code (a loop's next
// round) and at every call, return and host routine's end, and then goes on with the hook, which
// serves it before the next instruction. So even a loop that calls nothing stops at its next round.
#if TV_DECODED_THREADED
#define CASE(handler) L_##handler
#define DISPATCH(handler) \
    do {                  \
        h = (handler);    \
        goto* kLabels[h]; \
    } while (0)
#else
#define CASE(handler) case decoded::handler
#define DISPATCH(handler) \
    do {                  \
        h = (handler);    \
        goto dispatch;    \
    } while (0)
#endif
#define NEXT(next)                                                                   \
    do {                                                                             \
        const Insn* const next_ = (next);                                            \
        if constexpr (Hooked) {                                                      \
            ip = next_;                                                              \
            if (quiet && !ip->HookHere && !InterruptRequested()) DISPATCH(ip->Fast); \
            goto resume;                                                             \
        } else {                                                                     \
            if (next_ <= ip && InterruptRequested()) [[unlikely]]                    \
                RESUME(next_);                                                       \
            ip = next_;                                                              \
            DISPATCH(ip->Fast);                                                      \
        }                                                                            \
    } while (0)
#define NEXT_ON() NEXT(fuse ? ip->FastNext : ip + 1)
#define NEXT_CALLED(next)                               \
    do {                                                \
        if constexpr (Hooked) {                         \
            RESUME(next);                               \
        } else if (InterruptRequested()) [[unlikely]] { \
            RESUME(next);                               \
        } else {                                        \
            /* NEXT, the interruption looked for */     \
            ip = (next);                                \
            DISPATCH(ip->Fast);                         \
        }                                               \
    } while (0)
#define RESUME(next)  \
    do {              \
        ip = (next);  \
        goto resume;  \
    } while (0)
#define RUN_AS(handler) DISPATCH(handler)

#if TV_DECODED_THREADED && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // labels as values
#endif

// Runs until the status is no longer running or an instruction fails.
template <bool Hooked>
bool TPSExec::RunDecoded(TPSStatus entryStatus) {
#if TV_DECODED_THREADED
#define TV_DECODED_LABEL(name) &&L_##name,
    static const void* const kLabels[] = {TV_DECODED_HANDLERS(TV_DECODED_LABEL)};
#undef TV_DECODED_LABEL
    static_assert(std::size(kLabels) == decoded::kHandlerCount);
#endif
    decoded::Code* code = nullptr;
    const Insn* ip = Resync(code);
    // Whether instructions may run together: always without the hook; with it only while it runs
    // at the positions of its table alone (quiet: and this procedure's code is decoded for that table).
    bool fuse = !Hooked;
    bool quiet = false;
    decoded::Handler h = decoded::hBytes;
resume:
    if constexpr (Hooked) {
        if (InterruptRequested()) [[unlikely]] {
            // Served before this instruction as the hook would run there: the handler may stop
            // the run or record an error, which unwinds as one the hook recorded.
            if (ip) FCurrentPosition = ip->Pos;
            const uint32_t before = fErrorSerial;
            try {
                ServeInterrupt();
            } catch (...) {
                HandleException(std::current_exception());
            }
            if (FStatus != isRunning) return false;
            if (fErrorSerial != before) RESUME(Resync(code));
        }
        // In the procedure whose hook runs only at the positions of its table, an instruction
        // the table does not mark goes on at once (its code decoded for that very table).
        fuse = fLineHookFiltered && !FOnRunLine && FCurrProc == fLineHookProc;
        quiet = fuse && ip && code->Generation() == fDecodeGeneration;
        if (!quiet || ip->HookHere) {
            if (ip) FCurrentPosition = ip->Pos;
            if (LineHookDue()) {
                // The hook may record an error (it unwinds then) or stop the run.
                const uint32_t before = fErrorSerial;
                const uint32_t pos = FCurrentPosition;
                const TPSInternalProcRec* proc = FCurrProc;
                try {
                    DoRunLine();
                } catch (...) {
                    HandleException(std::current_exception());
                }
                if (FStatus != isRunning) return false;
                if (fErrorSerial != before) RESUME(Resync(code));
                if (FCurrentPosition != pos || FCurrProc != proc) ip = Resync(code);
                fuse = fLineHookFiltered && !FOnRunLine && FCurrProc == fLineHookProc;
                quiet = fuse && ip && code->Generation() == fDecodeGeneration;
            }
        }
    } else if (fLineHookRequested || InterruptRequested()) [[unlikely]] {
        // A host routine asked for a step or a pause, or an interruption is asked for: the hook
        // runs from this instruction on.
        if (ip) FCurrentPosition = ip->Pos;
        return true;
    }
    if (!ip) goto bytes;
    DISPATCH(fuse ? ip->Fast : ip->Code);
#if TV_DECODED_THREADED
    {
#else
dispatch:
    switch (h) {
#endif
        // The handlers as labels, each calling the routine that does its work (the family files),
        // then going on as the outcome says.
        // clang-format off

        // ---- the general forms (run_decoded_general.h): operands of any type, found by Resolve
        CASE(hBytes):
            goto bytes;
        CASE(hAssign):
            if (!AssignGeneral(*ip)) goto bytes;
            NEXT_ON();
        CASE(hCalculate):
            if (!CalculateGeneral(*ip)) goto bytes;
            NEXT_ON();
        CASE(hCompare):
        CASE(hCompareJump): {
            bool result = false;
            if (!CompareGeneral(*ip, result)) {
                if (h == decoded::hCompare) goto bytes;
                RUN_AS(ip->Code);
            }
            if (h == decoded::hCompare) NEXT_ON();
            NEXT(JumpAfter(*ip, result));
        }
        CASE(hCompareFlag):
            if (const Insn* next = CompareFlag(*ip)) NEXT(next);
            RUN_AS(ip->Code);
        CASE(hUnary):
            if (!Unary(*ip)) goto bytes;
            NEXT_ON();
        CASE(hIncrement):
        CASE(hDecrement):
            if (!IncrementGeneral(*ip, h == decoded::hIncrement ? 1 : ~uint64_t{0})) goto bytes;
            NEXT_ON();
        CASE(hSetPointer):
            if (!SetPointer(*ip)) goto bytes;
            NEXT_ON();
        CASE(hElementPointer):
            if (!ElementPointer(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hTempExpr):
            if (!TempExprGeneral(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hAppendString):
            if (!AppendInPlace(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);

        // ---- Integers, Int64s and one-byte ordinals read in place (run_decoded_int.h); a
        // general form where the types found differ from those decoding saw
        CASE(hAssignInt):
            if (!AssignInt(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT_ON();
        CASE(hAssignRunInt): {
            const auto place = [this](const decoded::Operand& o) __attribute__((always_inline)) {
                return TypedPlace<btS32>(o);
            };
            if (const Insn* next = assign_run::Run(*ip, FStack, FCurrStackBase, place)) NEXT(next);
            RUN_AS(decoded::hAssignInt);
        }
        CASE(hCalculateInt):
            if (!CalculateInt(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT_ON();
        CASE(hCalculatePopInt):
            if (!CalculatePopInt(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT(ip->GroupNext);
        CASE(hCompareInt):
        CASE(hCompareJumpInt): {
            bool result = false;
            if (!CompareInt(*ip, result)) RUN_AS(decoded::IntegerGeneral(h));
            if (h == decoded::hCompareInt) NEXT_ON();
            NEXT(JumpAfter(*ip, result));
        }
        CASE(hCompareOrd):
        CASE(hCompareJumpOrd): {
            bool result = false;
            if (!CompareOrd(*ip, result)) RUN_AS(decoded::IntegerGeneral(h));
            if (h == decoded::hCompareOrd) NEXT_ON();
            NEXT(JumpAfter(*ip, result));
        }
        CASE(hCompareChars):
        CASE(hCompareJumpChars): {
            bool result = false;
            if (!CompareChars(*ip, result)) RUN_AS(decoded::IntegerGeneral(h));
            if (h == decoded::hCompareChars) NEXT_ON();
            NEXT(JumpAfter(*ip, result));
        }
        CASE(hOrdCalcInt):
            if (!OrdCalcInt(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT(ip->GroupNext);
        CASE(hAssignInt64):
            if (!AssignInt64(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT_ON();
        CASE(hCalculateInt64):
            if (!CalculateInt64(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT_ON();
        CASE(hAssignBool):
            if (!AssignBool(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT_ON();
        CASE(hCalculateBool):
            if (!CalculateBool(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT_ON();
        CASE(hUnaryByte):
            if (void* const x = TypedPlace<btU8>(ip->A)) {
                Store(x, quick::UnaryValue(ip->Opcode, Load<uint8_t>(x)));
                NEXT_ON();
            }
            RUN_AS(ip->Code);
        CASE(hJumpIfByte):
            if (const void* const x = TypedPlace<btU8>(ip->A))
                NEXT((Load<uint8_t>(x) != 0) == (ip->Code == decoded::hJumpIfNotZero) ? ip->Target : ip + 1);
            RUN_AS(ip->Code);
        CASE(hIncrementInt):
        CASE(hDecrementInt):
            if (!IncrementInt(*ip, h == decoded::hIncrementInt ? 1u : 0xFFFFFFFFu)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT_ON();
        CASE(hCompareFlagInt):
            if (const Insn* next = CompareFlagInt(*ip)) NEXT(next);
            RUN_AS(decoded::hCompareFlag);
        CASE(hIntTreeJump): {
            const auto place = [this](const decoded::Operand& o, uint8_t& code) __attribute__((always_inline)) {
                return NumberPlace(o, code);
            };
            if (const Insn* next = int_tree::Jump(*ip, FStack, FCurrStackBase, place)) NEXT(next);
            RUN_AS(ip->Code);
        }

        // ---- a lowered region (lowered_run.cpp): it goes on where its steps leave it, with the
        // handler they say (a statement they could not run runs the way it would without them).
        // Code decoded for the line hook has none; an interruption asked for meanwhile is served
        // before the instruction it left at, as at a loop's next round.
        CASE(hLowered): {
            uint8_t handler = 0;
            ip = RunLowered(*code, *ip, handler);
            if (Hooked || InterruptRequested()) [[unlikely]]
                RESUME(ip);
            DISPATCH(static_cast<decoded::Handler>(handler));
        }
        CASE(hAssignCalcInt): {
            bool assigned = false;
            if (AssignCalcInt(*ip, assigned)) NEXT(ip[1].FastNext);
            if (!assigned) RUN_AS(decoded::hAssign);
            ++ip;  // the assignment is done: the calculation runs on its own
            RUN_AS(decoded::hCalculate);
        }
        CASE(hTempExprInt):
            if (!TempExprInt(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT(ip->GroupNext);
        CASE(hTempCalcInt):
            if (!TempCalcInt(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT(ip->GroupNext);
        CASE(hTempExprInt64):
            if (!TempExprInt64(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT(ip->GroupNext);
        CASE(hInt64ExprDirectTemp):
            if (!int64_direct::IntoTemporary(*ip, FStack, FCurrStackBase)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT(ip->GroupNext);
        CASE(hAssignInt64Direct):
            Store(ip->A.Data, Load<int64_t>(ip->B.Data));
            NEXT_ON();
        CASE(hWidenIntDirect):
            Store(ip->A.Data, int64_t{Load<int32_t>(ip->B.Data)});
            NEXT_ON();
        CASE(hCaseJump):
            if (const Insn* arm = CaseJump(*ip)) NEXT(arm);
            RUN_AS(ip->Code);

        // ---- reals (run_decoded_real.h, run_decoded_arith.h)
        CASE(hAssignReal):
            if (!AssignReal(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT_ON();
        CASE(hCalculateReal):
            if (!CalculateReal(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT_ON();
        CASE(hCompareReal):
        CASE(hCompareJumpReal): {
            bool result = false;
            if (!CompareReal(*ip, result)) RUN_AS(decoded::IntegerGeneral(h));
            if (h == decoded::hCompareReal) NEXT_ON();
            NEXT(JumpAfter(*ip, result));
        }
        CASE(hTempExprDouble):
            if (!TempExprDouble(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT(ip->GroupNext);
        CASE(hTempExprExtended):
            if (!TempExprExtended(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT(ip->GroupNext);
        CASE(hRealExprDirect):
            if (!RealExprDirect(*ip)) RUN_AS(decoded::hTempExpr);
            NEXT(ip->GroupNext);
        CASE(hCompareBoth): {
            // The first comparison as hCompareInt, hCompareOrd or hCompareReal makes it (any other
            // runs the general form, then the rest one by one); the rest where it can be done at once.
            void* const flag = TypedPlace<btU8>(ip->A);
            bool first = false;
            if (!flag || !CompareNumbers(*ip, first)) RUN_AS(decoded::hCompare);
            Store<uint8_t>(flag, first ? 1 : 0);
            if (const Insn* next = CompareBoth(*ip, flag, first)) NEXT(next);
            NEXT(ip + 1);
        }

        // ---- for-loop steps (run_decoded_arith.h, run_decoded_loops.h)
        CASE(hForStepInt):
            if (const Insn* next = ForStep<int32_t>(*ip)) NEXT(next);
            RUN_AS(ip->Code);
        CASE(hForStepInt64):
            if (const Insn* next = ForStep<int64_t>(*ip)) NEXT(next);
            RUN_AS(ip->Code);
        CASE(hForStepBoundInt):
            if (const Insn* next = ForStepBound(*ip)) NEXT(next);
            RUN_AS(ip->Code);
        CASE(hForStepRead):
        CASE(hReadLengthCalc): {
            // With the hook, the instructions run as written (the hook may be due after the read's
            // call).
            if constexpr (Hooked) RUN_AS(ip->Code);
            const uint32_t serial = fErrorSerial;
            const Insn* next = nullptr;
            switch (h == decoded::hForStepRead ? ForStepRead(*ip, *code, next) : ReadLengthCalc(*ip, *code, next)) {
                case LoopRead::NotRun:
                    RUN_AS(ip->Code);
                case LoopRead::Failed:
                    if (fErrorSerial == serial) CMD_Err(ErInternalError);
                    return false;
                case LoopRead::Stopped:
                    return false;
                case LoopRead::Moved:
                    RESUME(Resync(code));
                case LoopRead::Next:
                    break;
            }
            NEXT(next);
        }

        // ---- fields and elements (run_decoded_fields.h)
        CASE(hFieldUse):
            if (const Insn* next = FieldUse(*ip)) NEXT(next);
            RUN_AS(ip->Code);
        CASE(hPathPointer):
            if (!PathPointer(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hFieldRun):
            if (const Insn* next = FieldRun(*ip)) NEXT(next);
            RUN_AS(ip->Code);
        CASE(hElementAssignCalcInt): {
            bool assigned = false;
            if (ElementAssignCalcInt(*ip, assigned)) NEXT(ip[1].FastNext);
            ip += assigned ? 1 : 0;
            RUN_AS(ip->Code);
        }
        CASE(hFieldExpr):
            if (!FieldExpr(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hFieldExprReal):
            if (!FieldExprReal<false>(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hFieldExprBool):
            if (!FieldExprReal<true>(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hFieldExprRealJump):
            if (!FieldExprReal<true>(*ip)) RUN_AS(ip->Code);
            NEXT(FJumpFlag ? ip->GroupNext->Target : ip->GroupNext + 1);
        CASE(hFieldCompareJump):
            if (!FieldCompare(*ip)) RUN_AS(ip->Code);
            NEXT(FJumpFlag ? ip->GroupNext->Target : ip->GroupNext + 1);
        CASE(hFieldExprJump):
            // The jump on the flag the group set taken with it.
            if (!FieldExpr(*ip)) RUN_AS(ip->Code);
            NEXT(FJumpFlag ? ip->GroupNext->Target : ip->GroupNext + 1);

        // ---- sets (run_decoded_sets.h)
        CASE(hSetExpr):
        CASE(hSetExprWide):
            if (!SetExpr(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hSetExprJump):
        CASE(hSetExprWideJump):
            if (!SetExpr(*ip)) RUN_AS(ip->Code);
            NEXT(FJumpFlag ? ip->GroupNext->Target : ip->GroupNext + 1);
        CASE(hIncludeSet):
            if (const Insn* next = IncludeInSet(*ip)) NEXT(next);
            RUN_AS(ip->Code);
        CASE(hInSetJump): {
            bool in = false;
            if (!decoded_sets::InSetOfGlobalOrItem(FStack, FCurrStackBase, *ip, in)) {
                if (const Insn* next = CompareFlag(*ip)) NEXT(next);
                RUN_AS(ip->Code);
            }
            // The flag as the Boolean would set it, then the jump on it.
            FJumpFlag = in != (ip[2].Op != 0);
            NEXT(FJumpFlag ? ip[4].Target : ip + 5);
        }

        // ---- strings (run_decoded_text.h)
        CASE(hStringChar):
            if (!StringChar(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hStringCharInto):
            if (!StringCharInto(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hStringUnitInto):
            if (!decoded_text::StringUnitInto(FStack, FCurrStackBase, *ip) && !StringCharInto(*ip))
                RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hAppendRun):
            if (!AppendRun(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hAssignTextConstant):
            if (!AssignTextConstant(*ip)) RUN_AS(ip->Code);
            NEXT(ip->FastNext);
        CASE(hAppendText):
            if (!AppendToText(*ip)) RUN_AS(ip->Code);
            NEXT(ip->FastNext);
        CASE(hAppendTextPop):
            if (!AppendToText(*ip)) RUN_AS(ip->Code);
            NEXT(PopText() ? ip->GroupNext : ip + 1);
        CASE(hMoveTextPop):
            if (!MoveTextPop(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hTextRun):
            if (const Insn* stopped = TextRun(*ip)) {
                ip = stopped;
                RUN_AS(ip->Code);
            }
            NEXT(ip->GroupNext);
        CASE(hHostCallDirect):
            if (!HostCallDirect(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hLengthOfTop):
            if (!LengthOfTop(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hHostCallOnTop):
            if (!HostCallOnTop(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);

        // ---- pushes and pops (run_decoded_stack.h)
        CASE(hPushNew):
            if (!FStack.TryPushSized(ip->Type, ip->PushBytes)) goto bytes;
            NEXT_ON();
        CASE(hPushReference):
            if (!PushOperandReference(*ip)) goto bytes;
            NEXT_ON();
        CASE(hPushAssign):
            // The push made and the assignment not: the assignment runs on its own.
            if (const Insn* next = PushAssign(*ip)) NEXT(next);
            RUN_AS(ip->Code);
        CASE(hPop):
            // Where decoding knows the item, it is taken without looking at it.
            if (ip->PlainPops != decoded::kPopsChecked && PopItems(1, ip->PlainPops)) NEXT_ON();
            if (!PopTop()) goto bytes;
            NEXT_ON();
        CASE(hPopMany):
            if (const Insn* next = PopGroup(ip)) NEXT(next);
            goto bytes;

        // ---- jumps
        CASE(hNop):
            NEXT_ON();
        CASE(hJump):
            NEXT(ip->Target);
        CASE(hJumpIfZero):
        CASE(hJumpIfNotZero): {
            int64_t v = 0;
            if (!NarrowValue(ip->A, v)) goto bytes;
            NEXT((v != 0) == (h == decoded::hJumpIfNotZero) ? ip->Target : ip + 1);
        }
        CASE(hJumpIfFlag):
            NEXT(FJumpFlag ? ip->Target : ip + 1);
        CASE(hSetFlag): {
            int64_t v = 0;
            if (!NarrowValue(ip->A, v)) goto bytes;
            FJumpFlag = (v != 0) != (ip->Op != 0);
            NEXT_ON();
        }

        // ---- calls, returns and frames (run_decoded_calls.h, run_decoded_stack.h). A call entered,
        // or a return made, leaves the hook's state as it was: without the hook the loop goes on at
        // once, with it through `resume`, which runs the hook in the other procedure where it is
        // due there.
        CASE(hCallArgs):
            if (const Insn* next = CallArgs(ip, code); next != ip) NEXT_CALLED(next);
            RUN_AS(ip->Code);
        CASE(hCall):
            if (const Insn* first = EnterCalled(*ip, code)) NEXT_CALLED(first);
            goto bytes;
        CASE(hReturn):
            if (!ReturnToCaller(ip, code, !Hooked)) goto bytes;
            if (ip) NEXT_CALLED(ip);
            goto bytes;
        CASE(hCallHostArgs): {
            // The pushes made as hPushAssign and hPushReference make them, the stack's room for all
            // of them checked once; one that cannot be made so runs on its own, the ones before it
            // done. Then the call.
            const Insn* const call = ip + ip->GroupSize - 1;
            if (ip->Code != decoded::hPushNew) {
                // The push of a reference alone.
                if (!FStack.HasRoomFor(call->PushBytes)) RUN_AS(decoded::hPushReference);
            } else if (!NextItemAt(FStack, FCurrStackBase, ip[1].A.Base.Offset) ||
                       !FStack.HasRoomFor(call->PushBytes)) {
                RUN_AS(decoded::hPushAssign);
            }
            if (const Insn* stop = HostCallSetUp(ip, call); stop != call) NEXT(stop);
            ip = call;
            RUN_AS(decoded::hCallHost);
        }
        CASE(hCallHost): {
            // As from the bytes: the position after the call while the routine runs, and an
            // error recorded for a routine that failed without saying why.
            FCurrentPosition = ip->End;
            const uint32_t serial = fErrorSerial;
            // In line in the loop with the hook (the script component's executor runs there, and
            // jobs call host routines most); the loop without it keeps its code as it is.
            bool called = false;
            if constexpr (Hooked)
                called = CallHostInLine(*static_cast<TPSExternalProcRec*>(ip->Proc));
            else
                called = CallHost(*static_cast<TPSExternalProcRec*>(ip->Proc));
            if (!called) {
                if (fErrorSerial == serial) CMD_Err(ErInternalError);
                return false;
            }
            if (FStatus != isRunning) return false;
            // The routine may have run script code, moved the position or decoded anew.
            const Insn* next = ip + 1;
            if (FCurrProc != &code->Proc() || FCurrentPosition != next->Pos ||
                code->Generation() != fDecodeGeneration) [[unlikely]]
                RESUME(Resync(code));
            if constexpr (Hooked) {
                // The hook's state as `resume` finds it (the routine may have changed it): where
                // the next instruction would go on at once, it does so here.
                fuse = fLineHookFiltered && !FOnRunLine && FCurrProc == fLineHookProc;
                quiet = fuse;
                if (!quiet || next->HookHere) RESUME(next);
            } else if (fLineHookRequested || InterruptRequested()) [[unlikely]] {
                RESUME(next);
            }
            // The pops of the arguments, as hPopMany makes them.
            if (next->Fast == decoded::hPopMany && PopItems(next->GroupSize, next->PlainPops))
                NEXT(next[next->GroupSize - 1].FastNext);
            NEXT(next);
        }
        CASE(hPropertyRead): {
            // With the hook, where it may be due after the call (the items still on the stack), the
            // instructions run one by one.
            if constexpr (Hooked) RUN_AS(ip->Code);
            const uint32_t serial = fErrorSerial;
            // The Length of a text read after it: the text measured where it can be (no string made).
            const PropertyRead read =
                MeasuresText(*ip) ? ReadPropertyLength(*ip, *code) : ReadProperty(*ip);
            if (read == PropertyRead::Measured) NEXT(ip->GroupNext->GroupNext);
            if (read == PropertyRead::NotRun) RUN_AS(ip->Code);
            if (read == PropertyRead::Failed) {
                if (fErrorSerial == serial) CMD_Err(ErInternalError);
                return false;
            }
            if (FStatus != isRunning) return false;
            const Insn* const next = ip->GroupNext;
            if (!GoesOnAfterRead(*code, decoded::PropertyReadCall(*ip)->End, next->Pos)) [[unlikely]]
                RESUME(Resync(code));
            NEXT(next);
        }
        CASE(hPushFrame):
            if (const decoded::FrameParts* const parts = ip->Frame) {
                PushDecodedFrame(*parts);
                FCurrentPosition = ip->End;  // as after the bytes' operands
                NEXT_CALLED(ip + 1);
            }
            goto frame_bytes;
        CASE(hPopFrame):
        frame_bytes: {
            // As from the bytes, without reading the opcode again: the frame's parts read after
            // it; where a part ends the run goes on wherever the frame says.
            SetCodeBytes();
            FCurrentPosition = h == decoded::hPushFrame ? ip->Pos + 1 : ip->End;
            const uint32_t serial = fErrorSerial;
            if (!(h == decoded::hPushFrame ? DoPushFrame() : DoPopFrame(ip->Op))) {
                if (fErrorSerial == serial) CMD_Err(ErInternalError);
                return false;
            }
            if (FStatus != isRunning) return false;
            if (h == decoded::hPushFrame) NEXT_CALLED(ip + 1);
            // A part ended goes on in the same procedure, unless an error went out of it: there
            // at its instruction in the code in hand, as Resync would find it.
            if (FCurrProc == &code->Proc() && code->Generation() == fDecodeGeneration && !code->Framed())
                if (const Insn* const next = code->At(FCurrentPosition)) NEXT_CALLED(next);
            RESUME(Resync(code));
        }
#if !TV_DECODED_THREADED
        default:
            goto bytes;
#endif
    }
    // clang-format on
bytes:
    if (ip) FCurrentPosition = ip->Pos;
    if (!StepBytes(entryStatus) || FStatus != isRunning) return false;
    RESUME(Resync(code));
}

#if TV_DECODED_THREADED && defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#undef CASE
#undef DISPATCH
#undef NEXT
#undef NEXT_ON
#undef NEXT_CALLED
#undef RESUME
#undef RUN_AS

}  // namespace tv::script