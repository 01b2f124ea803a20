#include "script/runtime/decoded_code.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/rtl/debug_check.h"
#include "script/runtime/exec.h"
#include "script/runtime/host_routines.h"
#include "script/runtime/lowered_code.h"
#include "script/runtime/quick_ops.h"

namespace tv::script::decoded {

namespace {

// Whether decoding may leave an operand to GlobalOrItemPlace (run_decoded_operands.h): a stack
// item, or a global or constant whose type code is one of `codes` (a stack item's type is seen
// when it runs).
bool IsGlobalOrItem(const Operand& o, std::initializer_list<uint8_t> codes) {
    if (o.How == Shape::Stack) return true;
    if (o.How != Shape::Direct || !o.Type) return false;
    for (const uint8_t c : codes)
        if (o.Type->FBaseType == c) return true;
    return false;
}

// Reads one instruction's bytes; a read past the end makes it fail.
class Reader {
public:
    Reader(const uint8_t* data, uint32_t length, uint32_t pos) : fData(data), fLength(length), fPos(pos) {}
    uint32_t Pos() const { return fPos; }
    uint32_t Left() const { return fLength - fPos; }
    bool U8(uint8_t& v) {
        if (Left() < 1) return false;
        v = fData[fPos++];
        return true;
    }
    bool U32(uint32_t& v) {
        if (Left() < 4) return false;
        std::memcpy(&v, fData + fPos, 4);
        fPos += 4;
        return true;
    }
    void Skip(uint32_t n) { fPos += n; }

private:
    const uint8_t* fData;
    uint32_t fLength;
    uint32_t fPos;
};

// A variable by its number in the code; false when no variable can have that number (the bytes
// record the error when the instruction runs).
bool ResolveVar(const TPSExec& exec, uint32_t number, Var& v) {
    if (number < kFirstStackVariable) {
        v.Item = exec.GetVarNo(number);
        return v.Item != nullptr;
    }
    const int64_t offset = int64_t{number} - kStackBaseVariable;
    if (offset > INT32_MAX) return false;
    v.Offset = static_cast<int32_t>(offset);
    return true;
}

bool SameVar(const Var& a, const Var& b) {
    return a.Item == b.Item && (a.Item || a.Offset == b.Offset) && a.Plus == b.Plus;
}

bool SameOperand(const Operand& a, const Operand& b) {
    if (a.Temp || b.Temp || !SameVar(a.Base, b.Base) || a.Select != b.Select) return false;
    if (a.Select == Selector::ConstantIndex) return a.Index == b.Index;
    return a.Select == Selector::None || SameVar(a.IndexVar, b.IndexVar);
}

// Whether the operand reads the stack item at `offset` from the base.
bool UsesStackItem(const Operand& o, int32_t offset) {
    const auto at = [offset](const Var& v) { return !v.Item && v.Offset == offset; };
    return at(o.Base) || (o.Select == Selector::VariableIndex && at(o.IndexVar));
}

// A stack item itself: no constant, field or element.
bool IsPlainStackItem(const Operand& o) {
    return !o.Base.Item && o.Select == Selector::None && !o.Temp;
}

// Whether a new item of type t given its value by an assignment may be pushed holding that value
// (kStepPushCopy): a number, character, Boolean or object, whose assignment copies or converts a
// value of at most two words and holds nothing to count or release.
bool TakesPlainCopy(const TPSTypeRec& t) {
    const uint8_t c = t.FBaseType;
    return ((FixedConstantSize(c) != 0 && c != btProcPtr) || c == btClass) &&
           t.FRealSize <= 2 * sizeof(uint64_t);
}

// What a step x op= c of a call's Integer argument adds to x, for c an Integer constant and op + or
// -: the lanes wrap, so such steps one after another add their sum. False for any other step.
bool ConstantAddend(const Insn& step, uint32_t& addend) {
    const Operand& c = step.B;
    if ((step.Op != calcAdd && step.Op != calcSubtract) || c.How != Shape::Direct || !c.Temp ||
        c.Type->FBaseType != btS32)
        return false;
    uint32_t v = 0;
    std::memcpy(&v, c.Data, sizeof v);
    addend = step.Op == calcAdd ? v : 0u - v;
    return true;
}

// The stack item at `offset` from the base itself.
bool IsStackItemAt(const Operand& o, int32_t offset) {
    return IsPlainStackItem(o) && o.Base.Offset == offset;
}

// An element or field of the pointer at stack `offset`, selected as `select` says.
bool IsElementOf(const Operand& o, int32_t offset, Selector select) {
    return !o.Base.Item && o.Base.Offset == offset && !o.Temp && o.Select == select;
}

// A stack item, or a field or element: its type is known only when it runs.
bool TypedWhenRun(const Operand& o) {
    return o.How == Shape::Stack || o.How == Shape::Element;
}

// Whether a stack item may be of base type `code` as far as decoding knows.
bool MayBeOfCode(const Operand& o, uint8_t code) {
    return o.Known == kUnknownCode || o.Known == code;
}

// An operand an Integer form may read: an Integer constant or global, or an operand typed when it
// runs that decoding does not know to be of another type.
bool MayBeInteger(const Operand& o) {
    return (TypedWhenRun(o) && MayBeOfCode(o, btS32)) ||
           (o.How == Shape::Direct && o.Type->FBaseType == btS32);
}

// An operand an Integer form may write: as MayBeInteger, no constant.
bool MayBeIntegerVariable(const Operand& o) {
    return MayBeInteger(o) && !o.Temp;
}

// The base type an operand is of as far as decoding knows it: a constant's or global's own, a stack
// item's Known; kUnknownCode otherwise.
uint8_t CodeKnown(const Operand& o) {
    if (o.How == Shape::Direct) return o.Type->FBaseType;
    return o.How == Shape::Stack ? o.Known : kUnknownCode;
}

// Two operands decoding knows to be ordinals of one byte and of one type: characters, or Booleans,
// bytes and enumerations (which share their type code).
bool AreByteOrdinals(const Operand& x, const Operand& y) {
    const uint8_t t = CodeKnown(x);
    return (t == btChar || t == btU8) && CodeKnown(y) == t;
}

// A Cardinal constant or global (Ord('0') is one): an Integer form reads its 32 bits as the Integer
// lane of the general form takes them.
bool IsCardinalDirect(const Operand& o) {
    return o.How == Shape::Direct && o.Type->FBaseType == btU32;
}

// A Char and a WideChar, in either order, as far as decoding knows.
bool AreCharsOfTwoKinds(const Operand& x, const Operand& y) {
    const uint8_t a = CodeKnown(x), b = CodeKnown(y);
    return (a == btChar && b == btWideChar) || (a == btWideChar && b == btChar);
}

// An operand a number form with a temporary of type `temp` (Int64 or Double) may read: one typed
// when it runs, or a constant or global of Integer, Int64 or (for Double) Double type.
bool MayBeNumberFor(const Operand& o, uint8_t temp) {
    if (!TypedWhenRun(o) && o.How != Shape::Direct) return false;
    const uint8_t t = CodeKnown(o);
    return t == kUnknownCode || t == btS32 || t == btS64 || (temp == btDouble && t == btDouble);
}

// A destination of such a form: a stack item or a global of the temporary's type.
bool MayBeNumberVariableFor(const Operand& o, uint8_t temp) {
    return (TypedWhenRun(o) && MayBeOfCode(o, temp)) ||
           (o.How == Shape::Direct && !o.Temp && o.Type->FBaseType == temp);
}

// An operand the Extended form of numbers computed aside may read: a stack item, or a constant or
// global of a real or integer type (no character).
bool MayBeRealOperand(const Operand& o) {
    if (!TypedWhenRun(o) && o.How != Shape::Direct) return false;
    const uint8_t t = CodeKnown(o);
    return t == kUnknownCode || quick::IsFloatCode(t) || IsIntegerCode(t);
}

// Its destination: a stack item or a global of a real type.
bool MayBeRealVariable(const Operand& o) {
    if (!TypedWhenRun(o) && (o.How != Shape::Direct || o.Temp)) return false;
    const uint8_t t = CodeKnown(o);
    return t == kUnknownCode || quick::IsFloatCode(t);
}

// An operand decoding knows to be of a real type: a constant or global of one, or a stack item
// pushed as one.
bool IsReal(const Operand& o) {
    const uint8_t t = CodeKnown(o);
    return t != kUnknownCode && quick::IsFloatCode(t);
}

// Such an operand that is a variable.
bool IsRealVariable(const Operand& o) {
    return IsReal(o) && !o.Temp;
}

// An operand a Boolean form may read: a stack item, field or element decoding does not know to be of
// another type, or a constant or global of a byte type.
bool MayBeBoolean(const Operand& o) {
    return (TypedWhenRun(o) && MayBeOfCode(o, btU8)) || (o.How == Shape::Direct && o.Type->FBaseType == btU8);
}

// A Boolean destination: a stack item or a global of a byte type.
bool MayBeBooleanVariable(const Operand& o) {
    return MayBeBoolean(o) && !o.Temp;
}

// An element of a global dynamic array: the array's value and the element type, which never change
// while the script is loaded, kept for the operand.
void FixElementOfArray(Operand& o) {
    if (!o.Base.Item || o.Base.Item->FType->FBaseType != btArray) return;
    o.Data = o.Base.Item->Data();
    o.Type = static_cast<const TPSTypeRec_Array*>(o.Base.Item->FType)->FArrayType;
}

bool IsStringType(const TPSTypeRec* t) {
    return t && (t->FBaseType == btString || t->FBaseType == btPChar || t->FBaseType == btWideString ||
                 t->FBaseType == btUnicodeString);
}

// The built-in string routine a call runs, when it is one decoded code runs in place of the call.
HostRoutine KnownRoutine(const Insn& call) {
    return call.Code == hCallHost ? KnownHostRoutine(static_cast<const TPSExternalProcRec*>(call.Proc)->FProcPtr)
                                  : HostRoutine::None;
}

bool RunsNoScript(const Insn& call) {
    return KnownRoutine(call) != HostRoutine::None;
}

}  // namespace

Code::Code(const TPSExec& exec, TPSInternalProcRec& proc, std::span<const uint32_t> hookPositions,
           uint32_t generation)
    : fProc(proc), fGeneration(generation) {
    Decode(exec);
    ReadFrameParts();
    const std::vector<uint32_t> heights = KnowStackTypes(exec.PointerType());
    const std::vector<bool> barrier = Group(hookPositions);
    ChooseIntegerForms();
    fDoubleType = exec.FindType2(btDouble);
    ChooseRealForms();
    ChooseRealFieldUses(barrier);
    ChooseCompareBoth(barrier);
    ChooseTextForms();
    ChooseTextPops(barrier);
    MarkPiecesAhead();
    ChooseAppendRuns(barrier);
    ChooseStringChars(barrier);
    ChooseReturns();
    ChooseInt64Directs();
    ChooseCaseTables();
    ChooseIntTrees(barrier, heights);
    ChooseAssignRuns(barrier);
    ChoosePathPointers();
    FoldPositions();
    LayOutCallSteps();
    CollectSlots();
    if (exec.Lowers() != TPSExec::Lowering::kNowhere && !exec.DecodedForHook() && !exec.BytesOnly())
        ChooseRegions(barrier, exec.Lowers() == TPSExec::Lowering::kEverywhere);
#if defined(TV_DEBUG_CHECKS)
    // A group run as one goes past no position where a filtered line hook runs: the hook runs
    // before its first instruction alone.
    for (size_t i = 0; i < fInsns.size(); ++i) {
        if (fInsns[i].Fast == fInsns[i].Code) continue;
        for (size_t q = i + 1; q < i + fInsns[i].GroupSize && q < fInsns.size(); ++q)
            TV_DEBUG_CHECK(!fInsns[q].HookHere,
                           "a group of instructions run as one spans no position of the line hook");
    }
#endif
}

void Code::Decode(const TPSExec& exec) {
    const auto* data = reinterpret_cast<const uint8_t*>(fProc.FData.data());
    const uint32_t length = fProc.FLength;
    fIndex.assign(length, 0);
    std::vector<uint32_t> targets;  // per instruction: the byte position its jump reaches
    uint32_t pos = 0;
    while (pos < length) {
        Insn insn;
        insn.Pos = pos;
        insn.Opcode = data[pos];
        Reader r(data, length, pos + 1);
        bool resolved = true;  // every operand names a variable or constant that exists
        // An operand as the interpreter reads it; false when its length cannot be known.
        const auto operand = [&](Operand& o) {
            const uint32_t at = r.Pos();
            uint8_t kind = 0;
            uint32_t number = 0;
            if (r.Left() < 5 || !r.U8(kind)) return false;
            if (kind == okConstant) {
                TPSCachedConstant c{};
                TPSError error = ErNoError;
                uint32_t errorPos = 0;
                if (!CachedConstant(exec, fProc, at, c, error, errorPos)) return false;
                o.Base.Item = c.Value;
                o.Temp = true;
                o.How = Shape::Direct;
                o.Data = c.Value->Data();
                o.Type = c.Value->FType;
                r.Skip(c.Length - 1);
                return true;
            }
            if (kind > okElementVariable || !r.U32(number)) return false;
            resolved &= ResolveVar(exec, number, o.Base);
            if (kind == okVariable) {
                if (!o.Base.Item) {
                    o.How = Shape::Stack;
                } else if (o.Base.Item->FType->FBaseType != btPointer) {
                    // A global's type never changes; only a Pointer's target does.
                    o.How = Shape::Direct;
                    o.Data = o.Base.Item->Data();
                    o.Type = o.Base.Item->FType;
                }
                return true;
            }
            uint32_t index = 0;
            if (!r.U32(index)) return false;
            o.How = Shape::Element;
            FixElementOfArray(o);
            if (kind == okElementConstant) {
                o.Select = Selector::ConstantIndex;
                o.Index = index;
            } else {
                o.Select = Selector::VariableIndex;
                resolved &= ResolveVar(exec, index, o.IndexVar);
                // A global's type never changes: an Integer's value is read where it is.
                if (o.IndexVar.Item && o.IndexVar.Item->FType->FBaseType == btS32) o.Index = kGlobalInteger;
            }
            return true;
        };
        uint32_t distance = 0;
        uint32_t target = kNoInsn;
        bool known = true;  // the instruction's length is known
        Handler h = hBytes;
        switch (insn.Opcode) {
            case opAssign:
                known = operand(insn.A) && operand(insn.B);
                h = hAssign;
                break;
            case opCalculate:
                known = r.U8(insn.Op) && operand(insn.A) && operand(insn.B);
                h = hCalculate;
                break;
            case opCompare:
                known = r.U8(insn.Op) && operand(insn.A) && operand(insn.B) && operand(insn.C);
                h = hCompare;
                break;
            case opPushReference:
                known = operand(insn.A);
                insn.Type = exec.PointerType();
                h = hPushReference;
                break;
            case opPushValue:
            case opCallValue:
                known = operand(insn.A);
                break;
            case opBooleanNot:
            case opNegate:
            case opBitwiseNot:
                known = operand(insn.A);
                h = hUnary;
                break;
            case opPop:
                h = hPop;
                break;
            case opReturn:
                h = hReturn;
                break;
            case opNop:
                h = hNop;
                break;
            case opCall: {
                uint32_t n = 0;
                known = r.U32(n);
                insn.Proc = exec.GetProcNo(n);
                insn.Callee = nullptr;  // found by the first call that runs
                resolved = insn.Proc != nullptr;
                h = resolved && insn.Proc->IsExternal() ? hCallHost : hCall;
                break;
            }
            case opJump:
            case opJumpIfFlag:
            case opPopJump:
            case opPopPopJump:
                known = r.U32(distance);
                target = r.Pos() + distance;
                h = insn.Opcode == opJump ? hJump : insn.Opcode == opJumpIfFlag ? hJumpIfFlag : hBytes;
                break;
            case opJumpIfZero:
            case opJumpIfNotZero:
                known = r.U32(distance) && operand(insn.A);
                target = r.Pos() + distance;
                h = insn.Opcode == opJumpIfZero ? hJumpIfZero : hJumpIfNotZero;
                break;
            case opPushNew: {
                uint32_t n = 0;
                known = r.U32(n);
                insn.Type = exec.GetTypeNo(n);
                resolved = insn.Type != nullptr;
                if (resolved) insn.PushBytes = TPSStack::ItemBytes(insn.Type);
                h = hPushNew;
                break;
            }
            case opSetPointer:
                known = operand(insn.A) && operand(insn.B);
                h = hSetPointer;
                break;
            case opSetPointerCopy:
                known = operand(insn.A) && operand(insn.B);
                break;
            case opSetFlag:
                known = operand(insn.A) && r.U8(insn.Op);
                h = hSetFlag;
                break;
            case opPushFrame:
                known = r.Left() >= kPushFrameLength - 1;
                r.Skip(known ? kPushFrameLength - 1 : 0);
                h = hPushFrame;
                break;
            case opPopFrame:
                known = r.U8(insn.Op);
                h = hPopFrame;
                break;
            case opIncrement:
            case opDecrement:
                known = operand(insn.A);
                h = insn.Opcode == opIncrement ? hIncrement : hDecrement;
                break;
            default:
                known = false;
        }
        if (!known) break;  // the rest runs from the bytes
        insn.End = r.Pos();
        insn.Code = insn.Fast = resolved ? h : hBytes;
        fInsns.push_back(insn);
        targets.push_back(target);
        fIndex[pos] = static_cast<uint32_t>(fInsns.size());
        pos = insn.End;
    }
    // Where decoding ended (the end of the code, or bytes it could not take apart): run from the bytes.
    Insn end;
    end.Pos = end.End = pos;
    fInsns.push_back(end);
    targets.push_back(kNoInsn);
    for (size_t i = 0; i < fInsns.size(); ++i) {
        fInsns[i].FastNext = &fInsns[i + 1 < fInsns.size() ? i + 1 : i];
        if (targets[i] != kNoInsn) fInsns[i].Target = At(targets[i]);
        // A jump that reaches no instruction start runs from the bytes.
        const Handler h = fInsns[i].Code;
        if ((h == hJump || h == hJumpIfZero || h == hJumpIfNotZero || h == hJumpIfFlag) && !fInsns[i].Target)
            fInsns[i].Code = fInsns[i].Fast = hBytes;
    }
}

namespace {

// The offset of part k of the exception frame that `push` sets up, as its operands give it (from
// the end of the instruction, kFrameUnset for no such part).
uint32_t FrameOffset(const uint8_t* data, const Insn& push, uint32_t k) {
    uint32_t d = 0;
    std::memcpy(&d, data + push.Pos + 1 + 4 * k, 4);
    return d;
}

// Each position where a part of the exception frame that `push` sets up begins (f takes it as a
// signed 64-bit position: one out of the code is not refused here).
template <class F>
void ForEachFramePart(const uint8_t* data, const Insn& push, F&& f) {
    if (push.End != push.Pos + kPushFrameLength) return;
    for (uint32_t k = 0; k < 4; ++k)
        if (const uint32_t d = FrameOffset(data, push, k); d != TPSExceptionHandler::kFrameUnset)
            f(int64_t{push.End} + static_cast<int32_t>(d));
}

}  // namespace

void Code::ReadFrameParts() {
    const auto* data = reinterpret_cast<const uint8_t*>(fProc.FData.data());
    // Room for every frame at once: the instructions keep pointers to them.
    fFrames.reserve(static_cast<size_t>(
        std::count_if(fInsns.begin(), fInsns.end(), [](const Insn& i) { return i.Code == hPushFrame; })));
    for (Insn& push : fInsns) {
        if (push.Code != hPushFrame || push.End != push.Pos + kPushFrameLength) continue;
        // As the push reads them: an offset from the end of the instruction, a part outside the
        // code refused (the bytes report it).
        uint32_t at[4];
        bool inCode = true;
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t d = FrameOffset(data, push, k);
            at[k] = d;
            if (d == TPSExceptionHandler::kFrameUnset) continue;
            const int64_t part = int64_t{push.End} + static_cast<int32_t>(d);
            inCode = inCode && part >= 0 && part < fProc.FLength;
            at[k] = static_cast<uint32_t>(part);
        }
        if (!inCode) continue;
        push.Frame = &fFrames.emplace_back(FrameParts{at[0], at[1], at[2], at[3]});
    }
}

namespace {

size_t ElementPointerEnd(const std::vector<Insn>& insns, size_t i, const std::vector<bool>& barrier);

// The instructions from `k` that lead the pointer at stack offset `at` to an element at a position
// computed aside: push I; I := x, then I op= y ...; P := P[I]; pop; or with the position computed
// in a temporary above I: push I; push T; T := x; T op= y ...; I := T; pop; P := P[I]; pop; or read
// where a pointer above I leads: push I; push Q and its steps (ElementPointerEnd); I := Q; pop;
// P := P[I]; pop. No operand but those named reads the pointer, I or T (Q's steps neither P nor I),
// and no position of the line hook lies among them. 0 where the instructions there are no such step.
size_t PositionAsideStep(const std::vector<Insn>& insns, size_t k, const Operand& pointer,
                         const std::vector<bool>& barrier) {
    const size_t n = insns.size();
    const int32_t at = pointer.Base.Offset;
    const auto scalar = [&](size_t q) {
        return q < n && insns[q].Code == hPushNew && !insns[q].Type->IsManaged() &&
               insns[q].Type->FRealSize <= kTempBytes;
    };
    const auto reads = [at](const Operand& o) {
        return UsesStackItem(o, at) || UsesStackItem(o, at + 1) || UsesStackItem(o, at + 2);
    };
    if (!scalar(k)) return 0;
    const bool led = k + 1 < n && insns[k + 1].Code == hPushNew && insns[k + 1].Type->FBaseType == btPointer;
    const bool aside = led || scalar(k + 1);
    const int32_t into = aside ? at + 2 : at + 1;
    size_t q = aside ? k + 2 : k + 1;
    if (led) {
        // Q's steps, which read neither P nor I, then I := Q (what Q leads to).
        q = ElementPointerEnd(insns, k + 1, barrier);
        if (q == k + 1 || q >= n || insns[q].Code != hAssign || !IsStackItemAt(insns[q].A, at + 1) ||
            !IsStackItemAt(insns[q].B, at + 2))
            return 0;
        for (size_t r = k + 1; r < q; ++r)
            for (const Operand* o : {&insns[r].A, &insns[r].B})
                if (UsesStackItem(*o, at) || UsesStackItem(*o, at + 1)) return 0;
    } else if (q >= n || insns[q].Code != hAssign || !IsStackItemAt(insns[q].A, into) || reads(insns[q].B)) {
        return 0;
    } else {
        for (++q;
             q < n && insns[q].Code == hCalculate && IsStackItemAt(insns[q].A, into) && !reads(insns[q].B);)
            ++q;
    }
    if (aside) {
        if (q + 1 >= n || insns[q].Code != hAssign || !IsStackItemAt(insns[q].A, at + 1) ||
            !IsStackItemAt(insns[q].B, at + 2) || insns[q + 1].Code != hPop)
            return 0;
        q += 2;
    }
    if (q + 1 >= n || insns[q].Code != hSetPointer || !SameOperand(insns[q].A, pointer) ||
        !IsElementOf(insns[q].B, at, Selector::VariableIndex) || insns[q].B.IndexVar.Item ||
        insns[q].B.IndexVar.Offset != at + 1 || insns[q + 1].Code != hPop)
        return 0;
    for (size_t r = k; r <= q + 1; ++r)
        if (barrier[insns[r].Pos]) return 0;
    return q + 2 - k;
}

// The end (the instruction after it) of a pointer led to a field or element from the push at `i`
// (hElementPointer): push P; P := X; then any number of P := P[k] and of P := P[I] with I pushed
// and computed aside (PositionAsideStep), at least one. `i` where the instructions there are no
// such group.
size_t ElementPointerEnd(const std::vector<Insn>& insns, size_t i, const std::vector<bool>& barrier) {
    const size_t n = insns.size();
    const auto open = [&](size_t k) { return k < n && !barrier[insns[k].Pos]; };
    if (insns[i].Code != hPushNew || insns[i].Type->FBaseType != btPointer || i + 2 >= n || !open(i + 1) ||
        insns[i + 1].Code != hSetPointer || !IsPlainStackItem(insns[i + 1].A) ||
        UsesStackItem(insns[i + 1].B, insns[i + 1].A.Base.Offset))
        return i;
    const Operand& pointer = insns[i + 1].A;
    const int32_t at = pointer.Base.Offset;
    size_t k = i + 2;
    for (;;) {
        if (open(k) && insns[k].Code == hSetPointer && SameOperand(insns[k].A, pointer) &&
            IsElementOf(insns[k].B, at, Selector::ConstantIndex) && k + 1 - i <= kMaxChainGroup) {
            k += 1;
            continue;
        }
        if (const size_t step = PositionAsideStep(insns, k, pointer, barrier);
            step != 0 && k + step - i <= kMaxChainGroup) {
            k += step;
            continue;
        }
        break;
    }
    return k > i + 2 ? k : i;
}

}  // namespace

std::vector<uint32_t> Code::KnowStackTypes(const TPSTypeRec* pointerType) {
    // The items above the base, from the first: each the type of the push that made it. A jump's
    // target takes the items as the first jump there has them; code that only a jump reaches, as
    // its target has them. Nothing here is relied on but to choose forms.
    using Items = std::vector<const TPSTypeRec*>;
    const auto* data = reinterpret_cast<const uint8_t*>(fProc.FData.data());
    const size_t n = fInsns.size();
    std::vector<std::unique_ptr<Items>> atTarget(n);
    const auto reach = [&](const Insn* target, const Items& items) {
        if (!target) return;
        std::unique_ptr<Items>& slot = atTarget[static_cast<size_t>(target - fInsns.data())];
        if (!slot) slot = std::make_unique<Items>(items);
    };
    Items items;
    bool fallsThrough = true;
    std::vector<uint32_t> heights(n, UINT32_MAX);
    for (size_t i = 0; i < n; ++i) {
        Insn& insn = fInsns[i];
        if (!fallsThrough && atTarget[i]) items = *atTarget[i];
        fallsThrough = true;
        heights[i] = static_cast<uint32_t>(items.size());
        for (Operand* o : {&insn.A, &insn.B, &insn.C}) {
            if (o->How != Shape::Stack || o->Base.Offset < 1 || size_t(o->Base.Offset) > items.size())
                continue;
            const TPSTypeRec* const t = items[size_t(o->Base.Offset) - 1];
            o->Known = t && t->FBaseType != btPointer ? t->FBaseType : kUnknownCode;
        }
        switch (insn.Opcode) {
            case opPushNew:
                if (!insn.Type) return heights;
                items.push_back(insn.Type);
                break;
            case opPushReference:
                items.push_back(pointerType);
                break;
            case opPop:
                if (!items.empty()) items.pop_back();
                break;
            case opPopPopJump:
                if (!items.empty()) items.pop_back();
                [[fallthrough]];
            case opPopJump:
                if (!items.empty()) items.pop_back();
                reach(insn.Target, items);
                fallsThrough = false;
                break;
            case opJump:
                reach(insn.Target, items);
                fallsThrough = false;
                break;
            case opJumpIfZero:
            case opJumpIfNotZero:
            case opJumpIfFlag:
                reach(insn.Target, items);
                break;
            case opPushFrame:
                // An exception part begins with the stack as the frame was set up.
                ForEachFramePart(data, insn, [&](int64_t at) {
                    if (at >= 0 && at < fProc.FLength) reach(At(static_cast<uint32_t>(at)), items);
                });
                break;
            case opReturn:
                fallsThrough = false;
                break;
            default:
                break;
        }
    }
    return heights;
}

namespace {

// Where a jump to `target` goes on: past the jumps there that only go on elsewhere (the end of an
// if's branch that jumps to a loop's end, which jumps back to its head), none where the line hook
// runs; a few of them at most.
const Insn* PastJumps(const Insn* target) {
    for (int hops = 0; hops < 4 && target->Code == hJump && !target->HookHere && target->Target != target;
         ++hops)
        target = target->Target;
    return target;
}

}  // namespace

std::vector<bool> Code::Group(std::span<const uint32_t> hookPositions) {
    // Positions where the line hook may be due: the hook's own, every jump target (exception
    // frames' parts included) and where a call returns to, when its procedure changed.
    const auto* data = reinterpret_cast<const uint8_t*>(fProc.FData.data());
    std::vector<bool> barrier(size_t{fProc.FLength} + 1, false);
    for (size_t at = 0; at < hookPositions.size() && at < barrier.size(); ++at)
        if (hookPositions[at]) barrier[at] = true;
    for (Insn& i : fInsns) i.HookHere = i.Pos < hookPositions.size() && hookPositions[i.Pos] != 0;
    const auto mark = [&barrier](uint64_t at) {
        if (at < barrier.size()) barrier[at] = true;
    };
    for (const Insn& i : fInsns) {
        if (i.Target) mark(i.Target->Pos);
        switch (i.Opcode) {
            case opCall:
            case opCallValue:
                // A built-in string routine runs no script code: the procedure never changes there.
                if (!RunsNoScript(i)) mark(i.End);
                break;
            case opJumpIfZero:
            case opJumpIfNotZero:
            case opJump:
            case opJumpIfFlag:
            case opPopJump:
            case opPopPopJump:
                if (!i.Target && i.End > i.Pos) {
                    // Reaches no instruction start: still a target of the bytes.
                    uint32_t d = 0;
                    std::memcpy(&d, data + i.Pos + 1, 4);
                    mark(uint32_t(i.End + d));
                }
                break;
            case opPushFrame:
                ForEachFramePart(data, i, mark);
                break;
            default:
                break;
        }
    }
    const size_t n = fInsns.size();
    const auto open = [&](size_t i) { return i < n && !barrier[fInsns[i].Pos]; };
    // A jump right after an instruction is taken with it.
    for (size_t i = 0; i + 1 < n; ++i) {
        switch (fInsns[i].Code) {
            case hAssign:
            case hCalculate:
            case hCompare:
            case hPushReference:
            case hPop:
            case hPushNew:
            case hSetPointer:
            case hSetFlag:
            case hIncrement:
            case hDecrement:
            case hNop:
            case hUnary:
                if (fInsns[i + 1].Code == hJump && open(i + 1))
                    fInsns[i].FastNext = PastJumps(fInsns[i + 1].Target);
                break;
            default:
                break;
        }
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        Insn& insn = fInsns[i];
        // compare; jump if (not) zero on the Boolean just stored.
        if (insn.Code == hCompare && open(i + 1) &&
            (fInsns[i + 1].Code == hJumpIfZero || fInsns[i + 1].Code == hJumpIfNotZero) &&
            SameOperand(insn.A, fInsns[i + 1].A)) {
            insn.Fast = hCompareJump;
            insn.GroupNext = &fInsns[i + 1];
        }
        // push a number; temp := x; temp op= y ...; z := temp (or z op= temp); pop: the temporary
        // is held aside instead of pushed.
        if (insn.Code == hPushNew && !insn.Type->IsManaged() && insn.Type->FRealSize <= kTempBytes &&
            i + 3 < n && open(i + 1) && fInsns[i + 1].Code == hAssign && IsPlainStackItem(fInsns[i + 1].A)) {
            const Operand& temp = fInsns[i + 1].A;
            const int32_t at = temp.Base.Offset;
            size_t k = i + 2;
            bool ok = !UsesStackItem(fInsns[i + 1].B, at);
            while (ok && k < n && open(k) && fInsns[k].Code == hCalculate && SameOperand(fInsns[k].A, temp) &&
                   !UsesStackItem(fInsns[k].B, at) && k + 2 - i <= kMaxTempGroup)
                ++k;
            // k: the instruction that uses the result, then the pop.
            if (ok && k + 1 < n && open(k) && open(k + 1) &&
                (fInsns[k].Code == hAssign || fInsns[k].Code == hCalculate) && SameOperand(fInsns[k].B, temp) &&
                !UsesStackItem(fInsns[k].A, at) && fInsns[k + 1].Code == hPop) {
                insn.Fast = hTempExpr;
                insn.GroupSize = static_cast<uint8_t>(k + 2 - i);
                insn.GroupNext = fInsns[k + 1].FastNext;
            }
        }
        // push P; P := X; then any number of P := P[k] and of P := P[I] with I pushed and computed
        // aside (PositionAsideStep), at least one: the field or element found without the
        // temporaries.
        if (const size_t end = ElementPointerEnd(fInsns, i, barrier); end != i) {
            insn.Fast = hElementPointer;
            insn.GroupSize = static_cast<uint8_t>(end - i);
            insn.GroupNext = fInsns[end - 1].FastNext;
        }
        // push a Boolean; compare into it; set the flag from it; pop; jump on the flag: the
        // comparison decides the jump without the Boolean.
        if (insn.Code == hPushNew && insn.Type->FBaseType == btU8 && i + 4 < n && open(i + 1) && open(i + 2) &&
            open(i + 3) && open(i + 4)) {
            const Insn& compare = fInsns[i + 1];
            const int32_t at = compare.A.Base.Offset;
            if (compare.Code == hCompare && compare.Op <= cmpIn && IsPlainStackItem(compare.A) &&
                !UsesStackItem(compare.B, at) && !UsesStackItem(compare.C, at) &&
                fInsns[i + 2].Code == hSetFlag && SameOperand(fInsns[i + 2].A, compare.A) &&
                fInsns[i + 3].Code == hPop && fInsns[i + 4].Code == hJumpIfFlag) {
                insn.Fast = hCompareFlag;
                insn.GroupSize = 5;
            }
        }
        // push a string temporary; temp := s; temp := temp + x; s := temp; pop: s grows in place.
        if (insn.Code == hPushNew && IsStringType(insn.Type) && i + 5 < n && open(i + 1) && open(i + 2) &&
            open(i + 3) && open(i + 4)) {
            const Insn& copy = fInsns[i + 1];
            const Insn& add = fInsns[i + 2];
            const Insn& back = fInsns[i + 3];
            const Insn& pop = fInsns[i + 4];
            const bool tempIsStackItem = !copy.A.Base.Item && copy.A.Select == Selector::None && !copy.A.Temp;
            const int32_t temp = copy.A.Base.Offset;
            if (copy.Code == hAssign && tempIsStackItem && add.Code == hCalculate && add.Op == calcAdd &&
                SameOperand(add.A, copy.A) && back.Code == hAssign && SameOperand(back.A, copy.B) &&
                SameOperand(back.B, copy.A) && pop.Code == hPop && !UsesStackItem(copy.B, temp) &&
                !UsesStackItem(add.B, temp)) {
                insn.Fast = hAppendString;
                insn.GroupSize = 5;
                insn.GroupNext = pop.FastNext;
            }
        }
    }
    ChooseForSteps(barrier);
    ChooseFieldForms(barrier);
    ChooseSetForms(barrier);
    ChooseHostCalls(barrier);
    ChooseIntegerPairs(barrier);
    // Where no longer sequence was found: a push with the assignment to the new item, and pops
    // one after another.
    for (size_t i = 0; i + 1 < n; ++i) {
        Insn& insn = fInsns[i];
        if (insn.Fast != insn.Code) continue;
        const Insn& next = fInsns[i + 1];
        if (insn.Code == hPushNew && insn.Type->FBaseType != btPointer && open(i + 1) && next.Code == hAssign &&
            IsPlainStackItem(next.A) && !UsesStackItem(next.B, next.A.Base.Offset))
            insn.Fast = hPushAssign;
        if (insn.Code == hPop) {
            size_t k = i + 1;
            while (k < n && k - i < kMaxChainGroup && open(k) && fInsns[k].Code == hPop) ++k;
            if (k > i + 1) {
                insn.Fast = hPopMany;
                insn.GroupSize = static_cast<uint8_t>(k - i);
                insn.GroupNext = fInsns[k - 1].FastNext;
            }
        }
    }
    ChooseCalls(barrier);
    ChooseHostCallSetUps(barrier);
    ChooseCalculatePops(barrier);
    ChoosePropertyReads(barrier);
    ChooseForStepReads(barrier);
    ChooseReadLengthCalcs(barrier);
    return barrier;
}

void Code::ChooseHostCallSetUps(const std::vector<bool>& barrier) {
    const size_t n = fInsns.size();
    const auto open = [&](const Insn& i) { return !barrier[i.Pos]; };
    for (size_t k = 0; k < n; ++k) {
        Insn& call = fInsns[k];
        if (call.Code != hCallHost || call.Fast != hCallHost || !open(call)) continue;
        // Back from the call: the push of a reference, then pairs of a push and the assignment to
        // its new item (each pair as hPushAssign takes it), the last first.
        size_t first = k;
        uint64_t bytes = 0;
        if (first > 0 && fInsns[first - 1].Code == hPushReference && fInsns[first - 1].Fast == hPushReference &&
            open(fInsns[first - 1])) {
            --first;
            bytes += TPSStack::ValueItemBytes<PointerValue>();
        }
        while (first >= 2 && k - first + 3 <= kMaxCallGroup && fInsns[first - 2].Fast == hPushAssign &&
               open(fInsns[first - 1]) && (first == k || open(fInsns[first]))) {
            first -= 2;
            bytes += fInsns[first].PushBytes;
        }
        if (first == k) continue;
        // The pushes' new items lie one after another; no operand reads any of them.
        const int32_t at = fInsns[first].Code == hPushNew ? fInsns[first + 1].A.Base.Offset : 0;
        const int32_t items = static_cast<int32_t>((k - first + 1) / 2);
        const auto usesItems = [&](const Operand& o) {
            for (int32_t q = 0; q < items; ++q)
                if (UsesStackItem(o, at + q)) return true;
            return false;
        };
        bool ok = true;
        size_t i = first;
        for (int32_t q = 0; i + 1 < k && fInsns[i].Code == hPushNew; i += 2, ++q)
            ok = ok && IsStackItemAt(fInsns[i + 1].A, at + q) && !usesItems(fInsns[i + 1].B);
        if (i != k) ok = ok && !usesItems(fInsns[i].A);
        if (!ok || bytes >= TPSStack::kMaxBytes) continue;
        Insn& insn = fInsns[first];
        insn.Fast = hCallHostArgs;
        insn.GroupSize = static_cast<uint8_t>(k - first + 1);
        insn.GroupNext = &call;
        call.PushBytes = static_cast<uint32_t>(bytes);
    }
}

void Code::ChooseCalls(const std::vector<bool>& barrier) {
    const size_t n = fInsns.size();
    // What may run in the step of a call: pushes, and assignments and calculations into stack items.
    const auto setsUp = [](const Insn& i) {
        return i.Code == hPushNew || i.Code == hPushReference ||
               ((i.Code == hAssign || i.Code == hCalculate) && IsPlainStackItem(i.A));
    };
    for (size_t call = 0; call < n; ++call) {
        if (fInsns[call].Code != hCall) continue;
        // Back from the call over what sets up its arguments; every instruction but the first is
        // one where the line hook is never due.
        size_t first = call;
        while (first > 0 && call - first + 2 <= kMaxCallGroup && setsUp(fInsns[first - 1]) &&
               !barrier[fInsns[first].Pos])
            --first;
        // The group begins with a push, one no longer sequence has taken.
        while (first < call && fInsns[first].Code != hPushNew && fInsns[first].Code != hPushReference) ++first;
        if (first == call) continue;
        // Its pushes are taken by no longer sequence.
        bool free = true;
        for (size_t at = first; at < call; ++at) {
            const Insn& i = fInsns[at];
            if ((i.Code == hPushNew || i.Code == hPushReference) && i.Fast != i.Code && i.Fast != hPushAssign)
                free = false;
        }
        if (!free) continue;
        MarkCallSetUp(first, call);
        const size_t start = CallSetUpAfterOwnSteps(first, call);
        if (start != first) {
            if (start == call) continue;
            MarkCallSetUp(start, call);
            first = start;
        }
        Insn& insn = fInsns[first];
        insn.Fast = hCallArgs;
        insn.GroupSize = static_cast<uint8_t>(call - first + 1);
    }
}

size_t Code::CallSetUpAfterOwnSteps(size_t first, size_t call) {
    // The steps the call's set-up takes with a push (its value, its assignment) as MarkCallSetUp
    // marked them; any other instruction runs on its own.
    size_t start = first;
    for (size_t at = first; at < call;) {
        const Insn& i = fInsns[at];
        if (i.Step == kStepPushValue) {
            at += 1 + size_t{i.Op};
        } else if (i.Step == kStepPushCopy) {
            at += 2;
        } else if (i.Step == kStepPushNew || i.Step == kStepPushReference) {
            at += 1;
        } else {
            start = ++at;
        }
    }
    // The group begins with a push; the ones before it are no part of the set-up again.
    while (start < call && fInsns[start].Code != hPushNew && fInsns[start].Code != hPushReference) ++start;
    for (size_t at = first; at < start; ++at) {
        Insn& i = fInsns[at];
        if (i.Code != hPushNew && i.Code != hPushReference) continue;
        i.Op = 0;
        i.Step = kStepOther;
        i.C = Operand{};  // where the group's first item lies (MarkCallSetUp)
    }
    return start;
}

void Code::MarkCallSetUp(size_t first, size_t call) {
    // A new Integer item given its value at once (x := y; x op= z ...) from operands that may be
    // Integers read in place is pushed with it; the new items must lie where the assignments name
    // them, which one look at the stack decides for all of them: the first item pushed lies at
    // `place` from the base.
    int32_t pushed = 0, place = 0;
    bool placed = false, consistent = true;
    const auto argument = [](const Operand& o) {
        return MayBeInteger(o) && (o.How == Shape::Direct || o.How == Shape::Stack);
    };
    for (size_t at = first; at < call; ++at) {
        Insn& push = fInsns[at];
        if (push.Code == hPushReference) {
            // A variable (no constant) whose Pointer type holds what a reference holds.
            push.Op = push.Type && push.Type->FRealSize == sizeof(PointerValue) && !push.A.Temp ? 1 : 0;
            if (push.Op) push.Step = kStepPushReference;
            ++pushed;
            continue;
        }
        if (push.Code != hPushNew) continue;
        push.Op = 0;
        push.Step = kStepPushNew;
        const Insn& set = fInsns[at + 1];
        if (push.Type->FBaseType == btS32 && at + 1 < call && set.Code == hAssign && IsPlainStackItem(set.A) &&
            !UsesStackItem(set.B, set.A.Base.Offset) && argument(set.B)) {
            size_t end = at + 2;
            while (end < call && fInsns[end].Code == hCalculate && SameOperand(fInsns[end].A, set.A) &&
                   !UsesStackItem(fInsns[end].B, set.A.Base.Offset) && argument(fInsns[end].B))
                ++end;
            push.Op = static_cast<uint8_t>(end - at - 1);
            push.Step = kStepPushValue;
            // The steps right after the assignment that add constants, added up now.
            uint32_t sum = 0, folded = 0;
            for (uint32_t addend = 0;
                 at + 2 + folded < end && ConstantAddend(fInsns[at + 2 + folded], addend); ++folded)
                sum += addend;
            push.A.Index = sum;
            push.B.Index = folded;
        } else if (TakesPlainCopy(*push.Type) && at + 1 < call && set.Code == hAssign &&
                   IsPlainStackItem(set.A) && !UsesStackItem(set.B, set.A.Base.Offset)) {
            push.Op = 1;
            push.Step = kStepPushCopy;
        }
        if (push.Step != kStepPushNew) {
            if (placed && place != set.A.Base.Offset - pushed) consistent = false;
            placed = true;
            place = set.A.Base.Offset - pushed;
        }
        ++pushed;
    }
    Insn& insn = fInsns[first];
    insn.C.Index = placed ? kCallItemsPlaced : 0;
    insn.C.Base.Offset = place;
    if (!consistent) {
        // Never written by the compiler: every push then runs as it stands.
        for (size_t at = first; at < call; ++at) {
            Insn& push = fInsns[at];
            if (push.Code != hPushNew) continue;
            push.Op = 0;
            push.Step = kStepPushNew;
        }
        insn.C.Index = 0;
    }
    // The bytes of every item the set-up may push, checked against the stack's room once when it
    // runs. A push with its value may push the item holding a word, or the item of its type.
    uint64_t bytes = 0;
    for (size_t at = first; at < call; ++at) {
        const Insn& push = fInsns[at];
        if (push.Step == kStepPushNew)
            bytes += push.PushBytes;
        else if (push.Step == kStepPushValue)
            bytes += std::max(push.PushBytes, TPSStack::ValueItemBytes<uint64_t>());
        else if (push.Step == kStepPushReference)
            bytes += TPSStack::ItemBytes(push.Type);
        else if (push.Step == kStepPushCopy)
            bytes += push.PushBytes;
    }
    fInsns[call].PushBytes = bytes < TPSStack::kMaxBytes ? static_cast<uint32_t>(bytes) : UINT32_MAX;
}

void Code::LayOutCallSteps() {
    std::vector<std::pair<Insn*, size_t>> groups;  // each group's first instruction, its first step
    for (Insn& first : fInsns) {
        if (first.Fast != hCallArgs) continue;
        groups.emplace_back(&first, fCallSteps.size());
        const Insn* const call = &first + first.GroupSize - 1;
        const Insn* ip = &first;
        for (; ip != call; ++ip) {
            CallStep s;
            s.Push = ip;
            s.Type = ip->Type;
            s.Bytes = ip->PushBytes;
            if (ip->Step == kStepPushNew) {
                s.How = CallStep::kNew;
            } else if (ip->Step == kStepPushValue) {
                const Operand& y = ip[1].B;
                s.How = ip->B.Index + 1u == ip->Op ? CallStep::kSum : CallStep::kValue;
                s.OnStack = y.How == Shape::Stack;
                s.Offset = y.Base.Offset;
                s.Data = y.Data;
                s.Sum = ip->A.Index;
                ip += ip->Op;
            } else if (ip->Step == kStepPushReference) {
                s.How = CallStep::kReference;
                s.OnStack = ip->A.How == Shape::Stack;
                s.Offset = ip->A.Base.Offset;
            } else if (ip->Step == kStepPushCopy) {
                const bool element = ip->Type->FBaseType == btS32 && ip[1].B.How == Shape::Element;
                s.How = element ? CallStep::kElement : CallStep::kCopy;
                ++ip;  // the assignment
            } else {
                break;  // a step the set-up leaves to run on its own
            }
            fCallSteps.push_back(s);
        }
        CallStep end;
        end.Push = ip;
        fCallSteps.push_back(end);
    }
    for (const auto& [first, from] : groups) first->CallSteps = &fCallSteps[from];
}

template <class Push>
bool Code::PushesBefore(size_t at, const std::vector<bool>& reached, Push push) const {
    uint32_t popped = 0;  // items popped since, back from `at`
    while (at > 0 && !reached[at]) {
        const Insn& i = fInsns[--at];
        switch (i.Code) {
            case hPop:
                ++popped;
                break;
            case hPushNew:
            case hPushReference:
                if (popped > 0)
                    --popped;
                else if (!push(i))
                    return true;
                break;
            case hAssign:
            case hCalculate:
            case hCompare:
            case hSetPointer:
            case hSetFlag:
            case hIncrement:
            case hDecrement:
            case hNop:
            case hCall:
            case hCallHost:
                break;  // the stack as it was (a call's return address popped by its return)
            default:
                return false;
        }
    }
    return false;
}

void Code::ChooseCalculatePops(const std::vector<bool>& barrier) {
    // x op= t; pop with t a stack item other than x, the pop on its own (no pops after it): the
    // item the pop takes must be t when it runs. Chosen where the push that made the top item is
    // found, back over a straight run of code, to push an Integer (the temporary a function's
    // Integer result went into); the Integer form is chosen with the others.
    const size_t n = fInsns.size();
    std::vector<bool> reached(n, false);  // jump targets: the stack may come from elsewhere there
    for (const Insn& i : fInsns)
        if (i.Target) reached[static_cast<size_t>(i.Target - fInsns.data())] = true;
    const auto topPushedInteger = [&](size_t at) {
        const Insn* top = nullptr;
        PushesBefore(at, reached, [&](const Insn& push) {
            top = &push;
            return false;
        });
        return top && top->Code == hPushNew && top->Type->FBaseType == btS32;
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        Insn& insn = fInsns[i];
        const Insn& pop = fInsns[i + 1];
        if (insn.Fast == hCalculate && pop.Fast == hPop && !barrier[pop.Pos] && IsPlainStackItem(insn.B) &&
            !UsesStackItem(insn.A, insn.B.Base.Offset) && MayBeIntegerVariable(insn.A) && topPushedInteger(i)) {
            insn.Fast = hCalculatePopInt;
            insn.GroupNext = pop.FastNext;
        }
    }
}

void Code::ChooseReturns() {
    const size_t n = fInsns.size();
    // The instructions reached otherwise than from the one before them: jump targets and the
    // parts of exception frames. Where bytes that were not decoded may jump (decoding stopped
    // early, a jump into an instruction) any may be: then none of the pops is known.
    std::vector<bool> join(n, false);
    bool joinsKnown = fInsns.back().Pos >= fProc.FLength;
    const auto markJoin = [&](int64_t at) {
        const Insn* const insn = at >= 0 && at <= UINT32_MAX ? At(static_cast<uint32_t>(at)) : nullptr;
        if (insn)
            join[static_cast<size_t>(insn - fInsns.data())] = true;
        else
            joinsKnown = false;
    };
    const auto* data = reinterpret_cast<const uint8_t*>(fProc.FData.data());
    for (const Insn& i : fInsns) {
        switch (i.Opcode) {
            case opJumpIfZero:
            case opJumpIfNotZero:
            case opJump:
            case opJumpIfFlag:
            case opPopJump:
            case opPopPopJump:
                if (i.Target)
                    join[static_cast<size_t>(i.Target - fInsns.data())] = true;
                else if (&i != &fInsns.back())
                    joinsKnown = false;
                break;
            case opPushFrame:
                ForEachFramePart(data, i, markJoin);
                break;
            default:
                break;
        }
    }
    // What the `pops` pops from instruction `at` on take: items each made by a push of a type that
    // holds nothing to finalize, but maybe the top one made by a push of a reference (kPopsChecked
    // ...). Found back over straight code; none is known where not every join is.
    const auto plainPops = [&](size_t at, uint32_t pops) {
        if (!joinsKnown) return kPopsChecked;
        uint32_t found = 0;
        bool plain = true, referenceOnTop = false;
        PushesBefore(at, join, [&](const Insn& push) {
            if (push.Code == hPushReference && found == 0)
                referenceOnTop = true;
            else
                plain = push.Code == hPushNew && !push.Type->IsManaged();
            return plain && ++found < pops;
        });
        if (!plain || found < pops) return kPopsChecked;
        return referenceOnTop ? kPopsPlainBelowReference : kPopsPlain;
    };
    // Where the walk back finds nothing (a join comes first), the items as every way there leaves them.
    const std::vector<uint8_t> alongJumps = PlainPopsAlongJumps(joinsKnown);
    const auto plainPopsAt = [&](size_t at, uint32_t pops) {
        const uint8_t plain = plainPops(at, pops);
        return plain != kPopsChecked ? plain : alongJumps[at];
    };
    const auto popsAt = [&](const Insn& insn) -> uint8_t {
        return insn.Fast == hPopMany ? insn.GroupSize : insn.Fast == hPop ? 1 : 0;
    };
    // The instruction after a call starts where the call ends (decoded one after another); when
    // it pops, as it runs together with the pops after it, those pops go with the return.
    for (size_t c = 0; c + 1 < n; ++c) {
        Insn& call = fInsns[c];
        if (call.Code != hCall) continue;
        const Insn* const after = &fInsns[c + 1];
        call.Op = 0;
        call.Target = after;
        call.PlainPops = kPopsChecked;
        const uint8_t pops = popsAt(*after);
        if (pops == 0) continue;
        call.Op = pops;
        call.Target = after[pops - 1].FastNext;
        call.PlainPops = plainPops(c, pops);
        if (call.PlainPops == kPopsChecked) call.PlainPops = alongJumps[c + 1];
    }
    // A group of pops that runs on its own (after a host routine, say): the same, where nothing
    // else comes to it.
    for (size_t p = 1; p < n; ++p)
        if (fInsns[p].Fast == hPopMany) fInsns[p].PlainPops = plainPopsAt(p, fInsns[p].GroupSize);
    // A pop on its own: the same, so that it needs to look neither for a return address nor at
    // what the item holds.
    for (size_t p = 1; p < n; ++p)
        if (fInsns[p].Fast == hPop && fInsns[p].Code == hPop) fInsns[p].PlainPops = plainPopsAt(p, 1);
}

void Code::ChooseIntegerPairs(const std::vector<bool>& barrier) {
    // x := y; x := x op z, x a stack item or a global (elements and fields have their own form),
    // y and z Integer operands: one step, the calculation keeping a form of its own for when the
    // pair cannot go on.
    const size_t n = fInsns.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        Insn& insn = fInsns[i];
        const Insn& calc = fInsns[i + 1];
        if (insn.Fast == hAssign && calc.Code == hCalculate && !barrier[calc.Pos] &&
            insn.A.How != Shape::Element && MayBeIntegerVariable(insn.A) && SameOperand(insn.A, calc.A) &&
            MayBeInteger(insn.B) && MayBeInteger(calc.B))
            insn.Fast = hAssignCalcInt;
    }
}

namespace {

// An element hTempCalcInt finds itself: of a global dynamic array of Integers, its position a
// global Integer.
bool IsIntegerElementOfArray(const Operand& o) {
    return o.How == Shape::Element && o.Data && o.Type && o.Type->FBaseType == btS32 &&
           o.Select == Selector::VariableIndex && o.Index == kGlobalInteger;
}

// An assignment into a stack item decoding knows to be a Cardinal: the position of an element
// computed aside, which the Integer forms store as the full rules do (the Integer's 32 bits).
bool IsCardinalIndex(const Insn& use) {
    return use.Opcode == opAssign && use.A.How == Shape::Stack && use.A.Known == btU32 && !use.A.Temp;
}

// The Integer temporary of the hTempExpr group at `push` only copies x, takes y into it and is
// stored into z, at most one of them such an element (hTempCalcInt); its operands may be Integers.
bool IsTempCalcInt(const Insn& push) {
    if (push.GroupSize != 5) return false;
    const Operand* const ops[] = {&(&push)[1].B, &(&push)[2].B, &(&push)[3].A};
    int elements = 0;
    for (const Operand* o : ops) {
        if (o->How == Shape::Element && !IsIntegerElementOfArray(*o)) return false;
        elements += o->How == Shape::Element;
    }
    return elements <= 1 && (&push)[1].Opcode == opAssign && (&push)[2].Code == hCalculate &&
           (&push)[3].Opcode == opAssign;
}

// push Cardinal; temp := c; z op= temp; pop (hOrdCalcInt): c a character or one-byte ordinal as
// far as decoding knows, z an Integer variable.
bool IsOrdCalcInt(const Insn& push) {
    if (push.GroupSize != 4 || push.Type->FBaseType != btU32) return false;
    const uint8_t c = CodeKnown((&push)[1].B);
    const Insn& use = (&push)[2];
    return (c == btChar || c == btWideChar || c == btU8) && use.Code == hCalculate &&
           MayBeIntegerVariable(use.A);
}

}  // namespace

void Code::ChooseIntegerForms() {
    for (Insn& insn : fInsns) {
        switch (insn.Fast) {
            case hAssign:
                if (MayBeIntegerVariable(insn.A) && MayBeInteger(insn.B))
                    insn.Fast = hAssignInt;
                else if (CodeKnown(insn.A) == btS64 && !insn.A.Temp && MayBeNumberFor(insn.B, btS64))
                    insn.Fast = hAssignInt64;
                else if (CodeKnown(insn.A) == btU8 && !insn.A.Temp && MayBeBoolean(insn.B))
                    insn.Fast = hAssignBool;
                else if (IsRealVariable(insn.A) && MayBeRealOperand(insn.B))
                    insn.Fast = hAssignReal;
                break;
            case hCalculate:
                if (MayBeIntegerVariable(insn.A) && (MayBeInteger(insn.B) || IsCardinalDirect(insn.B)))
                    insn.Fast = hCalculateInt;
                else if ((insn.Op == calcAnd || insn.Op == calcOr || insn.Op == calcXor) &&
                         CodeKnown(insn.A) == btU8 && !insn.A.Temp && MayBeBoolean(insn.B))
                    insn.Fast = hCalculateBool;
                else if (CodeKnown(insn.A) == btS64 && !insn.A.Temp && MayBeNumberFor(insn.B, btS64))
                    insn.Fast = hCalculateInt64;
                else if (IsRealVariable(insn.A) && MayBeRealOperand(insn.B))
                    insn.Fast = hCalculateReal;
                break;
            case hUnary:
                if (CodeKnown(insn.A) == btU8 && !insn.A.Temp) insn.Fast = hUnaryByte;
                break;
            case hJumpIfZero:
            case hJumpIfNotZero:
                if (CodeKnown(insn.A) == btU8) insn.Fast = hJumpIfByte;
                break;
            case hCompare:
            case hCompareJump:
                if (insn.Op > cmpEqual || !MayBeBooleanVariable(insn.A)) break;
                if (MayBeInteger(insn.B) && MayBeInteger(insn.C)) {
                    insn.Fast = insn.Fast == hCompare ? hCompareInt : hCompareJumpInt;
                    insn.Orders = OrdersOf(insn.Op);
                } else if (AreByteOrdinals(insn.B, insn.C)) {
                    insn.Fast = insn.Fast == hCompare ? hCompareOrd : hCompareJumpOrd;
                    insn.Orders = OrdersOf(insn.Op);
                } else if (AreCharsOfTwoKinds(insn.B, insn.C)) {
                    insn.Fast = insn.Fast == hCompare ? hCompareChars : hCompareJumpChars;
                    insn.Orders = OrdersOf(insn.Op);
                } else if (IsReal(insn.B) && MayBeRealOperand(insn.C)) {
                    insn.Fast = insn.Fast == hCompare ? hCompareReal : hCompareJumpReal;
                }
                break;
            case hCompareFlag:
                if (const Insn& compare = (&insn)[1]; MayBeInteger(compare.B) && MayBeInteger(compare.C)) {
                    insn.Fast = hCompareFlagInt;
                    // The flag is the outcome, inverted when the setting of the flag says so.
                    insn.Orders = OrdersOf(compare.Op) ^ ((&insn)[2].Op != 0 ? 0b111 : 0);
                }
                break;
            case hIncrement:
            case hDecrement:
                if (MayBeIntegerVariable(insn.A)) insn.Fast = insn.Fast == hIncrement ? hIncrementInt : hDecrementInt;
                break;
            case hTempExpr: {
                // push Integer; temp := x; temp op= y ...; z := temp (or z op= temp); pop.
                const Insn* const use = &insn + insn.GroupSize - 2;
                bool ints = insn.Type->FBaseType == btS32 && MayBeInteger((&insn)[1].B) &&
                            (MayBeIntegerVariable(use->A) || IsCardinalIndex(*use));
                for (const Insn* step = &insn + 2; ints && step != use; ++step) ints = MayBeInteger(step->B);
                if (ints) {
                    insn.Fast = IsTempCalcInt(insn) ? hTempCalcInt : hTempExprInt;
                    break;
                }
                if (IsOrdCalcInt(insn)) {
                    insn.Fast = hOrdCalcInt;
                    break;
                }
                const uint8_t temp = insn.Type->FBaseType;
                if (temp == btS32) {
                    // An Integer computed aside into an Int64 (the Int64 form's Integer lane).
                    bool into64 = MayBeInteger((&insn)[1].B) && MayBeNumberVariableFor(use->A, btS64);
                    for (const Insn* step = &insn + 2; into64 && step != use; ++step)
                        into64 = MayBeInteger(step->B);
                    if (into64) insn.Fast = hTempExprInt64;
                    break;
                }
                if (temp == btExtended) {
                    bool reals = MayBeRealOperand((&insn)[1].B) && MayBeRealVariable(use->A);
                    for (const Insn* step = &insn + 2; reals && step != use; ++step) reals = MayBeRealOperand(step->B);
                    if (reals) insn.Fast = hTempExprExtended;
                    break;
                }
                if (temp != btS64 && temp != btDouble) break;
                bool numbers = MayBeNumberFor((&insn)[1].B, temp) && MayBeNumberVariableFor(use->A, temp);
                for (const Insn* step = &insn + 2; numbers && step != use; ++step)
                    numbers = MayBeNumberFor(step->B, temp);
                if (numbers) insn.Fast = temp == btS64 ? hTempExprInt64 : hTempExprDouble;
                break;
            }
            default:
                break;
        }
    }
}

// --- Fields and elements used in place ---

namespace {

// A variable itself, no constant: what a pointer may be set to or an element position read from.
bool IsPlainVariable(const Operand& o) {
    return o.Select == Selector::None && !o.Temp && (o.How == Shape::Stack || o.Base.Item);
}

// An assignment or calculation that reads or writes the stack item at `at` as one of its two
// operands and reads nothing else of it.
bool UsesPointerOnce(const Insn& i, int32_t at) {
    if (i.Code != hAssign && i.Code != hCalculate) return false;
    if (IsStackItemAt(i.A, at)) return !UsesStackItem(i.B, at);
    return IsStackItemAt(i.B, at) && !UsesStackItem(i.A, at);
}

// The pointer of the hElementPointer group at `push` (insns[push], `lead` instructions) as the path
// hFieldUse finds it: the variable with its first selector, and a second selector if any;
// `positionBytes` the most bytes the positions pushed after the pointer take at once (0 for none).
// A position is a plain variable's value or, where `sums`, that plus the Integer constants its
// steps add and subtract (Var::Plus: a[i + 1], in I or in a temporary T aside, each step wrapping
// on 32 bits as the positions' lanes do). False when the pointer is led from no plain variable, by
// more than two steps, or at a position computed otherwise.
bool LeadPath(const std::vector<Insn>& insns, size_t push, size_t lead, bool sums, Operand& path,
              Operand& second, uint32_t& positionBytes) {
    const Insn& set = insns[push + 1];
    if (!IsPlainVariable(set.B)) return false;
    path = set.B;
    second = Operand{};
    positionBytes = 0;
    const auto isPosition = [](const Insn& p) {
        return p.Code == hPushNew && (p.Type->FBaseType == btU32 || p.Type->FBaseType == btS32);
    };
    int steps = 0;
    for (size_t k = push + 2; k < push + lead;) {
        Operand& sel = steps == 0 ? path : second;
        if (++steps > 2) return false;
        if (insns[k].Code == hSetPointer) {
            sel.Select = Selector::ConstantIndex;
            sel.Index = insns[k].B.Index;
            k += 1;
            continue;
        }
        // push I; [push T;] I (T) := x; I (T) op= c ...; [I := T; pop;] P := P[I]; pop, as
        // ElementPointerEnd found them: I and T 32-bit integers, x read as the position, each c an
        // Integer constant added or subtracted.
        const bool aside = insns[k + 1].Code == hPushNew;
        if (!isPosition(insns[k]) || (aside && (!sums || !isPosition(insns[k + 1])))) return false;
        const size_t copy = aside ? k + 2 : k + 1;
        const Operand& x = insns[copy].B;
        if (insns[copy].Code != hAssign || !IsPlainVariable(x)) return false;
        uint32_t plus = 0;
        size_t q = copy + 1;
        for (uint32_t addend = 0; insns[q].Code == hCalculate; ++q) {
            if (!sums || !ConstantAddend(insns[q], addend)) return false;
            plus += addend;
        }
        if (aside) q += 2;  // I := T; pop
        if (insns[q].Code != hSetPointer) return false;
        positionBytes = std::max(positionBytes, insns[k].PushBytes + (aside ? insns[k + 1].PushBytes : 0));
        sel.Select = Selector::VariableIndex;
        sel.IndexVar = x.Base;
        sel.IndexVar.Plus = plus;
        sel.Index = plus == 0 && x.How == Shape::Direct && x.Type->FBaseType == btS32 ? kGlobalInteger : 0;
        k = q + 2;
    }
    if (steps == 0) return false;
    path.How = Shape::Element;
    path.Data = nullptr;
    path.Type = nullptr;
    FixElementOfArray(path);
    // A field of a record element whose type is known: its place within the element fixed too.
    if (path.Data && path.Type->FBaseType == btRecord && second.Select == Selector::ConstantIndex) {
        const auto* record = static_cast<const TPSTypeRec_Record*>(path.Type);
        if (second.Index < record->FFieldTypes.size()) {
            second.Select = Selector::Field;
            second.Type = record->FFieldTypes[second.Index];
            second.Index = record->FRealFieldOffsets[second.Index];
        }
    }
    return true;
}

// Where the pointer pushed by `push` (its path in A and B, as LeadPath leaves it) leads when that
// is known when decoded: an element of a global dynamic array, or a field of one, of a type other
// than Pointer; `offset` its place within the element. False for any other path.
bool SettledField(const Insn& push, uint32_t& offset, const TPSTypeRec*& type) {
    const Operand& element = push.A;
    if (element.How != Shape::Element || !element.Data || element.Type->FBaseType == btPointer) return false;
    if (push.B.Select == Selector::None) {
        offset = 0;
        type = element.Type;
    } else if (push.B.Select == Selector::Field) {
        offset = push.B.Index;
        type = push.B.Type;
    } else {
        return false;
    }
    return type->FBaseType != btPointer;
}

// The place of a settled path (FieldRealStep::kFieldOf ...) laid out into `step`: a field or
// element as SettledField finds it, or (How kInnerOf) an element, of a type other than Pointer, of
// the dynamic or static array that an element of a global dynamic array is (`a[i][k]`, the
// array's type known with the global's). False for any other path.
bool SettledPlace(const Insn& push, FieldRealStep& step) {
    uint32_t offset = 0;
    const TPSTypeRec* type = nullptr;
    if (SettledField(push, offset, type)) {
        step.FieldType = type;
        step.Offset = offset;
        return true;
    }
    const Operand& element = push.A;
    const Selector inner = push.B.Select;
    if (element.How != Shape::Element || !element.Data ||
        (inner != Selector::ConstantIndex && inner != Selector::VariableIndex))
        return false;
    const TPSTypeRec* row = element.Type;
    if (row->FBaseType == btArray) {
        type = static_cast<const TPSTypeRec_Array*>(row)->FArrayType;
        step.StaticCount = 0;
    } else if (row->FBaseType == btStaticArray) {
        type = static_cast<const TPSTypeRec_StaticArray*>(row)->FArrayType;
        step.StaticCount = static_cast<const TPSTypeRec_StaticArray*>(row)->FSize;
        if (step.StaticCount == 0) return false;
    } else {
        return false;
    }
    if (!type || type->FBaseType == btPointer) return false;
    step.FieldType = type;
    step.Offset = 0;
    step.How = FieldRealStep::kInnerOf;
    step.ItemSize = type->FRealSize;
    return true;
}

// Whether two paths' second selectors (a push's B, as LeadPath leaves it) select alike.
bool SameSelection(const Operand& a, const Operand& b) {
    if (a.Select != b.Select) return false;
    if (a.Select == Selector::VariableIndex) return SameVar(a.IndexVar, b.IndexVar);
    return a.Select == Selector::None || a.Index == b.Index;
}

// Each settled path (SettledPlace) whose pointer the step right after it reads taken with that
// step (FieldRealStep::kFieldOf), any other settled path placed from its element
// (FieldRealStep::kPlaceOf); a path into the element the one before it found, or to the very place
// it found, marked so (Again). Nothing but the group's own items changes before its last step, so
// the element and the place stay where they were found.
std::vector<FieldRealStep> FuseSettledPaths(const std::vector<FieldRealStep>& steps) {
    std::vector<FieldRealStep> fused;
    const Insn* found = nullptr;  // the push whose place the last kFieldOf or kPlaceOf found
    for (size_t q = 0; q < steps.size(); ++q) {
        const FieldRealStep& path = steps[q];
        FieldRealStep place;
        if (path.How != FieldRealStep::kPath || !SettledPlace(*path.At, place)) {
            fused.push_back(path);
            continue;
        }
        const bool read = q + 1 < steps.size() && steps[q + 1].How == FieldRealStep::kFromPointer &&
                          steps[q + 1].From == path.To;
        const bool inner = place.How == FieldRealStep::kInnerOf;
        FieldRealStep step = read ? steps[++q] : path;
        step.How = inner ? (read ? FieldRealStep::kInnerOf : FieldRealStep::kInnerPlaceOf)
                         : (read ? FieldRealStep::kFieldOf : FieldRealStep::kPlaceOf);
        step.Path = path.At;
        step.FieldType = place.FieldType;
        step.Offset = place.Offset;
        step.ItemSize = place.ItemSize;
        step.StaticCount = place.StaticCount;
        step.Code = place.FieldType->FBaseType;
        step.Again = FieldRealStep::kFindElement;
        // The same path again: a field's place is its element's plus its offset, an inner
        // element's is taken as found.
        if (found && SameOperand(found->A, path.At->A))
            step.Again = inner && SameSelection(found->B, path.At->B) ? FieldRealStep::kSamePlace
                                                                      : FieldRealStep::kSameElement;
        found = path.At;
        fused.push_back(step);
    }
    return fused;
}

}  // namespace

void Code::ChooseFieldForms(const std::vector<bool>& barrier) {
    const size_t n = fInsns.size();
    const auto open = [&](size_t i) { return i < n && !barrier[fInsns[i].Pos]; };
    for (size_t i = 0; i + 1 < n; ++i) {
        Insn& insn = fInsns[i];
        // x := y; x := x op z, x an element or field: found once.
        if (insn.Fast == hAssign && fInsns[i + 1].Fast == hCalculate && open(i + 1) &&
            insn.A.How == Shape::Element && !insn.A.Temp && SameOperand(insn.A, fInsns[i + 1].A) &&
            MayBeInteger(insn.B) && MayBeInteger(fInsns[i + 1].B))
            insn.Fast = hElementAssignCalcInt;
        if (insn.Fast == hElementPointer) ChooseFieldUse(i, barrier);
    }
    // Numbers computed aside with fields or elements among the operands.
    std::vector<std::pair<size_t, size_t>> real;  // hFieldExprReal: its push, its first step
    for (size_t i = 0; i + 2 < n; ++i) {
        Insn& insn = fInsns[i];
        if (insn.Code != hPushNew || (insn.Fast != hElementPointer && insn.Fast != insn.Code)) continue;
        uint32_t most = 0;
        int32_t at = 0;
        const size_t end = FieldExprEnd(i, barrier, most, at);
        if (end == 0) continue;
        insn.Fast = hFieldExpr;
        insn.GroupSize = static_cast<uint8_t>(end + 1 - i);
        insn.GroupNext = fInsns[end].FastNext;
        // A group that sets the jump flag, followed by the jump on it: the jump taken with it.
        const Insn& jump = fInsns[end + 1];
        bool booleans = false;
        if (fInsns[end - 1].Code == hSetFlag && open(end + 1) && jump.Code == hJumpIfFlag && jump.Target) {
            insn.Fast = FieldCompareOnly(i, end, at) ? hFieldCompareJump : hFieldExprJump;
            insn.GroupNext = &jump;
            if (const size_t from = fRealSteps.size();
                insn.Fast == hFieldExprJump && FieldRealSteps(i, end, at, booleans)) {
                insn.Fast = hFieldExprRealJump;
                real.emplace_back(i, from);
            }
        } else if (const size_t from = fRealSteps.size(); FieldRealSteps(i, end, at, booleans)) {
            insn.Fast = booleans ? hFieldExprBool : hFieldExprReal;
            real.emplace_back(i, from);
        }
        insn.C.Index = most;
        insn.C.Base.Offset = at;
    }
    // Each group's steps found once they all lie where they stay.
    for (const auto& [i, from] : real) fInsns[i].RealSteps = &fRealSteps[from];
}

bool Code::FieldRealSteps(size_t first, size_t end, int32_t at, bool& booleans) {
    // Items by depth: a pointer, a Double or a Boolean.
    FieldRealStep::Role role[kMaxFieldExprDepth] = {};
    const TPSTypeRec* type[kMaxFieldExprDepth] = {};
    uint32_t depth = 0;
    std::vector<FieldRealStep> steps;
    const auto item = [&](const Operand& o) -> int32_t {
        const uint32_t d = static_cast<uint32_t>(o.Base.Offset) - static_cast<uint32_t>(at);
        return o.How == Shape::Stack && d < depth ? static_cast<int32_t>(d) : -1;
    };
    const auto is = [&](int32_t d) { return d < 0 ? FieldRealStep::kOther : role[d]; };
    for (size_t k = first; k <= end;) {
        const Insn& x = fInsns[k];
        if (x.Code == hPushNew) {
            const uint8_t bt = x.Type->FBaseType;
            if (bt != btPointer && bt != btDouble && bt != btU8) return false;
            booleans = booleans || bt == btU8;
            role[depth] = bt == btPointer  ? FieldRealStep::kPointerItem
                          : bt == btDouble ? FieldRealStep::kNumberItem
                                           : FieldRealStep::kByteItem;
            type[depth] = x.Type;
            if (bt == btPointer) {
                FieldRealStep path;
                path.How = FieldRealStep::kPath;
                path.To = static_cast<uint8_t>(depth);
                path.At = &x;
                steps.push_back(path);
            }
            ++depth;
            k += bt == btPointer ? x.Op : 1;
            continue;
        }
        if (x.Code == hPop) {
            --depth;
            ++k;
            continue;
        }
        FieldRealStep step;
        step.At = &x;
        ++k;
        if (x.Code == hSetFlag) {
            // The flag from the first item, a Boolean (FieldExprEnd saw to it): the group's last step.
            step.How = FieldRealStep::kFlag;
            steps.push_back(step);
            continue;
        }
        const bool compare = x.Code == hCompare;
        if (x.Code != hAssign && x.Code != hCalculate && !compare) return false;
        booleans = booleans || compare;
        const int32_t a = item(x.A), b = item(x.B), c = compare ? item(x.C) : -1;
        step.ToIs = is(a);
        step.FromIs = is(b);
        step.RightIs = is(c);
        if (a >= 0) step.To = static_cast<uint8_t>(a);
        if (b >= 0) {
            step.From = static_cast<uint8_t>(b);
            step.FromType = type[b];
        }
        if (c >= 0) {
            step.Right = static_cast<uint8_t>(c);
            step.RightType = type[c];
        }
        if (step.ToIs == FieldRealStep::kNumberItem) {
            if (compare) return false;
            step.How = b < 0                                        ? FieldRealStep::kFromOperand
                       : step.FromIs == FieldRealStep::kPointerItem ? FieldRealStep::kFromPointer
                       : step.FromIs == FieldRealStep::kNumberItem  ? FieldRealStep::kFromItem
                                                                    : FieldRealStep::kLast;
            // A Double item from a Boolean one: the instructions one by one.
            if (step.How == FieldRealStep::kLast) return false;
        } else if (step.ToIs == FieldRealStep::kByteItem) {
            step.How = compare ? FieldRealStep::kCompare : FieldRealStep::kIntoByte;
        }
        steps.push_back(step);
    }
    if (steps.empty() ||
        (steps.back().How != FieldRealStep::kLast && steps.back().How != FieldRealStep::kFlag))
        return false;
    steps = FuseSettledPaths(steps);
    fRealSteps.insert(fRealSteps.end(), steps.begin(), steps.end());
    return true;
}

bool Code::FieldCompareOnly(size_t first, size_t end, int32_t at) {
    enum class Item : uint8_t { Boolean, Number, Pointer };
    struct Held {
        Item kind;
        bool outcome;   // holds the comparison's outcome
        uint32_t push;  // a pointer: its push's distance from the first
    };
    Held items[kMaxFieldExprDepth] = {};
    uint32_t depth = 0, compare = 0, left = 0, right = 0;
    // The item of the group an operand is, if any.
    const auto item = [&](const Operand& o) -> Held* {
        const uint32_t d = static_cast<uint32_t>(o.Base.Offset) - static_cast<uint32_t>(at);
        return o.How == Shape::Stack && d < depth ? &items[d] : nullptr;
    };
    for (size_t k = first; k <= end;) {
        const Insn& x = fInsns[k];
        if (x.Code == hPushNew) {
            const bool pointer = x.Type->FBaseType == btPointer;
            items[depth++] = {pointer                     ? Item::Pointer
                              : x.Type->FBaseType == btU8 ? Item::Boolean
                                                          : Item::Number,
                              false, static_cast<uint32_t>(k - first)};
            k += pointer ? x.Op : 1;
            continue;
        }
        if (x.Code == hPop) {
            --depth;
        } else if (x.Code == hCompare && compare == 0) {
            Held* const a = item(x.A);
            Held* const b = item(x.B);
            Held* const c = item(x.C);
            if (!a || a->kind != Item::Boolean || (b && b->kind != Item::Pointer) ||
                (c && c->kind != Item::Pointer))
                return false;
            compare = static_cast<uint32_t>(k - first);
            left = b ? b->push : 0;
            right = c ? c->push : 0;
            a->outcome = true;
        } else if (x.Code == hAssign) {
            Held* const a = item(x.A);
            Held* const b = item(x.B);
            if (!a || !b || a->kind != Item::Boolean || !b->outcome) return false;
            a->outcome = true;
        } else if (x.Code != hSetFlag || !items[0].outcome) {
            return false;
        }
        ++k;
    }
    if (compare == 0) return false;
    Insn& push = fInsns[first];
    push.A.Index = compare;
    push.B.Index = left;
    push.B.Base.Offset = static_cast<int32_t>(right);
    return true;
}

void Code::ChooseSetForms(const std::vector<bool>& barrier) {
    const size_t n = fInsns.size();
    const auto open = [&](size_t i) { return i < n && !barrier[fInsns[i].Pos]; };
    std::vector<std::pair<size_t, size_t>> groups;  // hSetExpr: its push, its first step
    for (size_t i = 0; i + 2 < n; ++i) {
        Insn& insn = fInsns[i];
        // push B; B := x in s; flag from B; pop; jump: x a byte's ordinal, s a set, each a global
        // or a stack item.
        if (const Insn& compare = fInsns[i + 1]; insn.Fast == hCompareFlag && compare.Op == cmpIn &&
                                                 IsGlobalOrItem(compare.B, {btU8, btChar}) &&
                                                 IsGlobalOrItem(compare.C, {btSet}))
            insn.Fast = hInSetJump;
        if (insn.Code != hPushNew || insn.Fast != hPushNew) continue;
        // push m; m := x; push P; P := @s; call Include or Exclude; pop; pop.
        if (i + 6 < n && (insn.Type->FBaseType == btU8 || insn.Type->FBaseType == btChar)) {
            Insn& call = fInsns[i + 4];
            const HostRoutine routine = KnownRoutine(call);
            const Insn& set = fInsns[i + 1];
            const Insn& pointer = fInsns[i + 2];
            const Insn& lead = fInsns[i + 3];
            const int32_t at = set.A.Base.Offset;
            bool ok = (routine == HostRoutine::Include || routine == HostRoutine::Exclude) &&
                      set.Code == hAssign && IsStackItemAt(set.A, at) && !UsesStackItem(set.B, at) &&
                      pointer.Code == hPushNew && pointer.Type->FBaseType == btPointer &&
                      lead.Code == hSetPointer && IsStackItemAt(lead.A, at + 1) &&
                      (lead.B.How == Shape::Direct || lead.B.How == Shape::Stack) &&
                      lead.B.Select == Selector::None && !UsesStackItem(lead.B, at) &&
                      !UsesStackItem(lead.B, at + 1) && fInsns[i + 5].Code == hPop &&
                      fInsns[i + 6].Code == hPop;
            for (size_t q = i + 1; ok && q <= i + 6; ++q) ok = open(q);
            if (ok) {
                insn.Fast = hIncludeSet;
                insn.GroupSize = 7;
                insn.GroupNext = fInsns[i + 6].FastNext;
                call.Op = routine == HostRoutine::Include ? 1 : 0;
                continue;
            }
        }
        uint32_t most = 0;
        int32_t at = 0;
        const size_t from = fSetSteps.size();
        const size_t end = SetExprSteps(i, barrier, most, at);
        if (end == 0) continue;
        // Items of sets of at most kMaxSmallSetBytes are computed as numbers (hSetExpr).
        const auto wide = [](const TPSTypeRec* t) {
            return t && t->FBaseType == btSet &&
                   static_cast<const TPSTypeRec_Set*>(t)->FByteSize > kMaxSmallSetBytes;
        };
        bool small = true;
        for (size_t k = from; k < fSetSteps.size(); ++k) {
            const SetStep& step = fSetSteps[k];
            small = small && !wide(step.ToType) && !wide(step.FromType) && !wide(step.RightType);
        }
        insn.Fast = small ? hSetExpr : hSetExprWide;
        insn.GroupSize = static_cast<uint8_t>(end + 1 - i);
        insn.GroupNext = fInsns[end].FastNext;
        const Insn& jump = fInsns[end + 1];
        if (fInsns[end - 1].Code == hSetFlag && open(end + 1) && jump.Code == hJumpIfFlag && jump.Target) {
            insn.Fast = small ? hSetExprJump : hSetExprWideJump;
            insn.GroupNext = &jump;
        }
        insn.C.Index = most;
        insn.C.Base.Offset = at;
        groups.emplace_back(i, from);
        i = end;
    }
    // Each group's steps found once they all lie where they stay.
    for (const auto& [i, from] : groups) fInsns[i].SetSteps = &fSetSteps[from];
}

// Where a group of temporaries begins on the stack: the first instruction after the pushes the
// group begins with sets the last of them. False where no such instruction follows the pushes.
bool Code::GroupStackBase(size_t first, int32_t& at) const {
    size_t set = first;
    while (set < fInsns.size() && fInsns[set].Code == hPushNew) ++set;
    if (set >= fInsns.size() || !IsPlainStackItem(fInsns[set].A)) return false;
    at = fInsns[set].A.Base.Offset - static_cast<int32_t>(set - first - 1);
    return true;
}

namespace {
// Whether an operand reads a stack item at or above `at` (a variable index included).
bool ReadsItemFrom(const Operand& o, int32_t at) {
    const auto from = [at](const Var& v) { return !v.Item && v.Offset >= at; };
    return from(o.Base) || (o.Select == Selector::VariableIndex && from(o.IndexVar));
}
}  // namespace

size_t Code::SetExprSteps(size_t first, const std::vector<bool>& barrier, uint32_t& most, int32_t& at) {
    const size_t n = fInsns.size();
    if (!GroupStackBase(first, at)) return 0;
    const auto above = [at = at](const Operand& o) { return ReadsItemFrom(o, at); };
    const TPSTypeRec* type[kMaxSetDepth] = {};
    uint32_t depth = 0, bytes = 0;
    bool sets = false, wrote = false;
    std::vector<SetStep> steps;
    most = 0;
    for (size_t k = first; k < n && k + 1 - first <= kMaxChainGroup; ++k) {
        const Insn& x = fInsns[k];
        if ((k > first && barrier[x.Pos]) || (wrote && x.Code != hPop)) return 0;
        if (x.Code == hPop) {
            if (--depth > 0) continue;
            if (!sets || !wrote) return 0;
            fSetSteps.insert(fSetSteps.end(), steps.begin(), steps.end());
            return k;
        }
        if (x.Code == hPushNew) {
            const TPSTypeRec* t = x.Type;
            const bool isSet = t->FBaseType == btSet && t->FRealSize <= kMaxSetBytes &&
                               static_cast<const TPSTypeRec_Set*>(t)->FByteSize <= kMaxSetBytes;
            if (depth == kMaxSetDepth || (!isSet && t->FBaseType != btU8)) return 0;
            sets = sets || isSet;
            type[depth++] = t;
            bytes += x.PushBytes;
            most = std::max(most, bytes);
            continue;
        }
        SetStep step;
        step.At = &x;
        if (x.Code == hSetFlag) {
            // The flag set from the first item, a Boolean, once every item above it is popped.
            if (depth != 1 || type[0]->FBaseType != btU8 || !IsStackItemAt(x.A, at)) return 0;
            step.How = SetStep::kFlag;
            steps.push_back(step);
            wrote = true;
            continue;
        }
        const bool compare = x.Code == hCompare && x.Op <= cmpIn;
        if ((x.Code != hAssign && x.Code != hCalculate && !compare) || x.A.Temp) return 0;
        // The item an operand is, -1 for an operand of no item of the group, -2 for one reading
        // the stack above the group's first item otherwise.
        const auto item = [&](const Operand& o) {
            for (uint32_t d = 0; d < depth; ++d)
                if (IsStackItemAt(o, at + static_cast<int32_t>(d))) return static_cast<int32_t>(d);
            return above(o) ? -2 : -1;
        };
        const int32_t a = item(x.A), b = item(x.B), c = compare ? item(x.C) : -1;
        if (a == -2 || b == -2 || c == -2) return 0;
        if (b >= 0) {
            step.FromItem = true;
            step.From = static_cast<uint8_t>(b);
            step.FromType = type[b];
        }
        if (c >= 0) {
            step.RightItem = true;
            step.Right = static_cast<uint8_t>(c);
            step.RightType = type[c];
        }
        if (a < 0) {
            step.How = SetStep::kLast;
            wrote = true;
        } else {
            step.To = static_cast<uint8_t>(a);
            step.ToType = type[a];
            const bool boolean = type[a]->FBaseType == btU8;
            if (compare && !boolean) return 0;
            step.How = compare             ? SetStep::kCompare
                       : boolean           ? SetStep::kIntoByte
                       : x.Code == hAssign ? SetStep::kAssign
                                           : SetStep::kCalculate;
        }
        steps.push_back(step);
    }
    return 0;
}

void Code::ChooseFieldUse(size_t i, const std::vector<bool>& barrier) {
    const size_t n = fInsns.size();
    const auto open = [&](size_t k) { return k < n && !barrier[fInsns[k].Pos]; };
    Insn& insn = fInsns[i];
    const size_t lead = insn.GroupSize;
    const int32_t at = fInsns[i + 1].A.Base.Offset;
    Operand path, second;
    uint32_t positionBytes = 0;
    if (!LeadPath(fInsns, i, lead, true, path, second, positionBytes)) return;
    size_t k = i + lead;
    uint32_t realBytes = 0;  // the most bytes a real expression's temporary takes
    while (open(k) && k + 2 - i <= kMaxChainGroup) {
        if (UsesPointerOnce(fInsns[k], at)) {
            ++k;
            continue;
        }
        const size_t real = RealExprIntoPointer(k, at, barrier);
        if (real == 0 || k + real + 1 - i > kMaxChainGroup) break;
        realBytes = std::max(realBytes, fInsns[k].PushBytes);
        k += real;
    }
    if (k == i + lead || !open(k) || fInsns[k].Code != hPop) return;
    insn.A = path;
    insn.B = second;
    insn.C = Operand{};
    // The bytes the pointer and the positions or a real temporary after it take on the stack.
    insn.C.Index = insn.PushBytes + std::max(positionBytes, realBytes);
    insn.Op = static_cast<uint8_t>(lead);
    insn.Fast = hFieldUse;
    insn.GroupSize = static_cast<uint8_t>(k + 1 - i);
    insn.GroupNext = fInsns[k].FastNext;
}

void Code::ChooseRealFieldUses(const std::vector<bool>& barrier) {
    for (size_t i = 0; i < fInsns.size(); ++i)
        if (fInsns[i].Fast == hElementPointer) ChooseFieldUse(i, barrier);
    ChooseFieldRuns(barrier);
}

void Code::ChoosePathPointers() {
    for (size_t i = 0; i < fInsns.size(); ++i) {
        Insn& push = fInsns[i];
        Operand path, second;
        uint32_t positionBytes = 0;
        if (push.Fast != hElementPointer ||
            !LeadPath(fInsns, i, push.GroupSize, true, path, second, positionBytes))
            continue;
        push.A = path;
        push.B = second;
        push.C = Operand{};
        push.C.Index = push.PushBytes + positionBytes;
        push.Fast = hPathPointer;
    }
}

bool Code::WritesSettledField(size_t i) const {
    const Insn& push = fInsns[i];
    uint32_t offset = 0;
    const TPSTypeRec* type = nullptr;
    if (push.Fast != hFieldUse || !SettledField(push, offset, type)) return false;
    const int32_t at = fInsns[i + 1].A.Base.Offset;
    for (size_t k = i + push.Op; k + 1 < i + push.GroupSize;) {
        // A real expression computed aside is stored into the field and reads nothing of it.
        if (fInsns[k].Code == hPushNew) {
            k += fInsns[k].GroupSize;
            continue;
        }
        if (!IsStackItemAt(fInsns[k].A, at)) return false;
        ++k;
    }
    return true;
}

void Code::ChooseFieldRuns(const std::vector<bool>& barrier) {
    const size_t n = fInsns.size();
    for (size_t i = 0; i < n; ++i) {
        if (!WritesSettledField(i)) continue;
        Insn& first = fInsns[i];
        int32_t groups = 1;
        size_t last = i;
        for (;;) {
            const size_t next = last + fInsns[last].GroupSize;
            if (next >= n || barrier[fInsns[next].Pos] || fInsns[last].GroupNext != &fInsns[next] ||
                !WritesSettledField(next) || !SameOperand(fInsns[next].A, first.A))
                break;
            ++groups;
            last = next;
        }
        if (groups < 2) continue;
        first.Fast = hFieldRun;
        first.C.Base.Offset = groups;
        i = last;
    }
}

size_t Code::RealExprIntoPointer(size_t k, int32_t at, const std::vector<bool>& barrier) const {
    const Insn& push = fInsns[k];
    if (push.Code != hPushNew || push.Fast != hRealExprDirect || push.Op != real_form::kFrame) return 0;
    const Insn& use = fInsns[k + push.GroupSize - 2];
    if (!IsStackItemAt(fInsns[k + 1].A, at + 1) || !IsStackItemAt(use.A, at)) return 0;
    for (size_t q = k + 1; q < k + push.GroupSize; ++q)
        if (barrier[fInsns[q].Pos] || (&fInsns[q] != &use && UsesStackItem(fInsns[q].A, at)) ||
            UsesStackItem(fInsns[q].B, at))
            return 0;
    return push.GroupSize;
}

size_t Code::FieldExprEnd(size_t first, const std::vector<bool>& barrier, uint32_t& most, int32_t& at) {
    // From the push at `first` to the pop that balances it: pushes of number and Boolean
    // temporaries and of pointers led to a field or element (each taken as hFieldUse takes it, its
    // position pushed after it if any), assignments, calculations and comparisons into the
    // temporaries, one last assignment, calculation or comparison into a temporary's target or a
    // variable, or the setting of the jump flag from a first item of a Boolean, then pops only; a
    // pointer among them. Each push is set by the instruction after it (the pointer's steps leave it
    // where the path leads).
    const size_t n = fInsns.size();
    if (!GroupStackBase(first, at)) return 0;
    const auto above = [at = at](const Operand& o) { return ReadsItemFrom(o, at); };
    bool pointer[kMaxFieldExprDepth] = {};
    uint32_t depth = 0, bytes = 0;
    bool wrote = false, chains = false;
    most = 0;
    for (size_t k = first; k < n && k + 1 - first <= kMaxChainGroup;) {
        Insn& x = fInsns[k];
        if ((k > first && barrier[x.Pos]) || (wrote && x.Code != hPop)) return 0;
        if (x.Code == hPop) {
            if (--depth == 0) return chains && wrote ? k : 0;
            ++k;
            continue;
        }
        if (x.Code == hPushNew) {
            const TPSTypeRec* t = x.Type;
            if (depth == kMaxFieldExprDepth) return 0;
            bytes += x.PushBytes;
            most = std::max(most, bytes);
            if (t->FBaseType == btPointer) {
                const size_t lead = x.Fast == hFieldUse ? x.Op : x.Fast == hElementPointer ? x.GroupSize : 0;
                Operand path, second;
                uint32_t positionBytes = 0;
                // Positions summed are left to hFieldUse alone: where a group compares elements, the
                // integer groups (IntTree) read them faster.
                if (lead == 0 || !LeadPath(fInsns, k, lead, false, path, second, positionBytes)) return 0;
                if (x.Fast == hElementPointer) {
                    x.A = path;
                    x.B = second;
                    x.C = Operand{};
                    x.Op = static_cast<uint8_t>(lead);
                }
                if (!IsStackItemAt(fInsns[k + 1].A, at + int32_t(depth)) || above(x.A) || above(x.B)) return 0;
                for (size_t q = k + 1; q < k + lead; ++q)
                    if (barrier[fInsns[q].Pos]) return 0;
                // Positions are pushed after the pointer while the steps run.
                most = std::max(most, bytes + positionBytes);
                pointer[depth++] = true;
                chains = true;
                k += lead;
                continue;
            }
            const uint8_t bt = t->FBaseType;
            if (t->IsManaged() || t->FRealSize > kTempBytes ||
                (bt != btS32 && bt != btS64 && bt != btDouble && bt != btU8))
                return 0;
            pointer[depth++] = false;
            ++k;
            continue;
        }
        if (x.Code == hSetFlag) {
            // The flag set from the first item, a Boolean, once every item above it is popped.
            if (depth != 1 || pointer[0] || fInsns[first].Type->FBaseType != btU8 || !IsStackItemAt(x.A, at))
                return 0;
            wrote = true;
            ++k;
            continue;
        }
        const bool compare = x.Code == hCompare && x.Op <= cmpEqual;
        if (x.Code != hAssign && x.Code != hCalculate && !compare) return 0;
        // The item an operand is, or -1 for an operand of no item of the group.
        const auto item = [&](const Operand& o) {
            for (uint32_t d = 0; d < depth; ++d)
                if (IsStackItemAt(o, at + int32_t(d))) return int32_t(d);
            return above(o) ? -2 : -1;
        };
        const int32_t a = item(x.A), b = item(x.B), c = compare ? item(x.C) : -1;
        if (a == -2 || b == -2 || c == -2 || x.A.Temp) return 0;
        wrote = a < 0 || pointer[a];
        ++k;
    }
    return 0;
}

// --- For-loop steps and real expressions with operands resolved when decoded ---

void Code::ChooseForSteps(const std::vector<bool>& barrier) {
    // The end of a for-loop's turn as the compiler writes it:
    //     check:  b := counter = limit; jump if b to exit; counter := counter +/- 1; jump head
    //     head:   b := counter <= bound (>= counting down); jump if not b to exit
    // runs as one step from the check, going on at the body (after the head) or at the exit. The
    // head is a jump target; it is passed over only where no hook runs and the push of b precedes
    // it (so that nothing else returns or unwinds to it).
    const auto open = [&](const Insn& i) { return !barrier[i.Pos]; };
    for (size_t i = 0; i < fInsns.size(); ++i) {
        Insn& check = fInsns[i];
        const Insn* const head = ForLoopHead(i, barrier);
        if (!head) continue;
        const Insn& exitIfLimit = fInsns[i + 1];
        const Insn& count = fInsns[i + 2];
        if (const size_t compare = ComputedBoundHead(check, head, barrier)) {
            check.Fast = hForStepBoundInt;
            check.GroupNext = head;
            check.GroupSize = static_cast<uint8_t>(compare);
            continue;
        }
        const Insn& exitIfOut = head[1];
        const uint8_t order = count.Code == hIncrement ? cmpLessEqual : cmpGreaterEqual;
        if (head->Code != hCompare || head->Op != order || !SameOperand(head->A, check.A) ||
            !SameOperand(head->B, check.B) || exitIfOut.Code != hJumpIfZero || !SameOperand(exitIfOut.A, check.A) ||
            exitIfOut.Target != exitIfLimit.Target || !open(exitIfOut) || !MayBeBooleanVariable(check.A) ||
            UsesStackItem(head->C, check.A.Base.Offset) || UsesStackItem(check.B, check.A.Base.Offset))
            continue;
        const uint8_t counter = check.C.Type->FBaseType;
        const Operand& bound = head->C;
        if (counter == btS32 && MayBeIntegerVariable(check.B) && MayBeInteger(bound))
            check.Fast = hForStepInt;
        else if (counter == btS64 && MayBeNumberVariableFor(check.B, btS64) && MayBeNumberFor(bound, btS64))
            check.Fast = hForStepInt64;
        else
            continue;
        check.GroupNext = head;
    }
}

const Insn* Code::ForLoopHead(size_t i, const std::vector<bool>& barrier) const {
    const size_t n = fInsns.size();
    if (i + 4 >= n) return nullptr;
    const auto open = [&](const Insn& x) { return !barrier[x.Pos]; };
    const Insn& check = fInsns[i];
    const Insn& exitIfLimit = fInsns[i + 1];
    const Insn& count = fInsns[i + 2];
    const Insn& back = fInsns[i + 3];
    if (check.Code != hCompare || check.Op != cmpEqual || !IsPlainStackItem(check.A) ||
        check.C.How != Shape::Direct || !check.C.Temp || exitIfLimit.Code != hJumpIfNotZero ||
        !SameOperand(exitIfLimit.A, check.A) || (count.Code != hIncrement && count.Code != hDecrement) ||
        !SameOperand(count.A, check.B) || back.Code != hJump || !open(exitIfLimit) || !open(count) ||
        !open(back))
        return nullptr;
    const Insn* head = back.Target;
    if (head == &fInsns.front() || head + 2 >= fInsns.data() + n || head->HookHere || head[-1].Code != hPushNew)
        return nullptr;
    return head;
}

void Code::ChooseForStepReads(const std::vector<bool>& barrier) {
    // check: b := counter = limit; jump if b to exit; counter := counter +/- 1; jump head
    // head:  push T; (the pushes and assignments of Self and the indexes; push a reference to T;
    //        call the property's read; pops: hPropertyRead); T op= y ...; b := counter <= T
    //        (>= counting down); pop; jump if not b to exit
    // every operand an Integer, T read by nothing but the calculations and the comparison.
    const Insn* const end = fInsns.data() + fInsns.size();
    for (size_t i = 0; i < fInsns.size(); ++i) {
        Insn& check = fInsns[i];
        const Insn* const head = ForLoopHead(i, barrier);
        if (!head || head->Fast != hPropertyRead || head->Type->FBaseType != btS32) continue;
        const Insn& count = fInsns[i + 2];
        const int32_t at = head[2].A.Base.Offset - 1;  // T, below Self and the indexes
        if (check.C.Type->FBaseType != btS32 || !MayBeIntegerVariable(check.B) ||
            !MayBeBooleanVariable(check.A) || UsesStackItem(check.A, at) || UsesStackItem(check.B, at))
            continue;
        const Insn* step = head->GroupNext;
        size_t m = 0;
        while (step + m < end && step[m].Code == hCalculate && IsStackItemAt(step[m].A, at) &&
               MayBeInteger(step[m].B) && !UsesStackItem(step[m].B, at) && !barrier[step[m].Pos] &&
               m < kMaxTempGroup)
            ++m;
        if (step + m + 2 >= end) continue;
        const Insn& compare = step[m];
        const Insn& exitIfOut = step[m + 2];
        const uint8_t order = count.Code == hIncrement ? cmpLessEqual : cmpGreaterEqual;
        if (compare.Code != hCompare || compare.Op != order || !SameOperand(compare.A, check.A) ||
            !SameOperand(compare.B, check.B) || !IsStackItemAt(compare.C, at) || step[m + 1].Code != hPop ||
            exitIfOut.Code != hJumpIfZero || !SameOperand(exitIfOut.A, check.A) ||
            exitIfOut.Target != fInsns[i + 1].Target || barrier[compare.Pos] || barrier[step[m + 1].Pos] ||
            barrier[exitIfOut.Pos])
            continue;
        check.Fast = hForStepRead;
        check.GroupNext = head;
        check.GroupSize = static_cast<uint8_t>(m);
    }
}

void Code::ChooseReadLengthCalcs(const std::vector<bool>& barrier) {
    // push T; the read into R, the item above T (hPropertyRead); push a reference to T; call
    // Length; pop; pop (hLengthOfTop); x op= T; pop (hCalculatePopInt): T an Integer no operand
    // but Length's result and the calculation's reads, R read by nothing but Length, the read's
    // routine one that gives its text. Only the read's call may return where the hook is due.
    for (size_t k = 0; k + 1 < fInsns.size(); ++k) {
        Insn& push = fInsns[k];
        const Insn& read = fInsns[k + 1];
        if (push.Code != hPushNew || push.Fast != hPushNew || push.Type->FBaseType != btS32 ||
            read.Fast != hPropertyRead || barrier[read.Pos] || !read.GroupNext || !read.GroupNext->GroupNext)
            continue;
        const int32_t at = (&read)[2].A.Base.Offset - 2;
        const Insn& length = *read.GroupNext;
        const Insn& calc = *length.GroupNext;
        const auto* proc = static_cast<const TPSExternalProcRec*>(PropertyReadCall(read)->Proc);
        if (!proc->FDirectText || length.Fast != hLengthOfTop || barrier[length.Pos] ||
            !IsStackItemAt(length.A, at) || &calc != &length + 4 || calc.Fast != hCalculatePopInt ||
            barrier[calc.Pos] || !IsStackItemAt(calc.B, at) || UsesStackItem(calc.A, at) ||
            UsesStackItem(calc.A, at + 1))
            continue;
        push.Fast = hReadLengthCalc;
        push.GroupNext = calc.GroupNext;
    }
}

size_t Code::ComputedBoundHead(const Insn& check, const Insn* head, const std::vector<bool>& barrier) const {
    // head: push T; T := x; T op= y ...; b := counter <= T (>= counting down); pop; jump if not b
    // to exit, every operand an Integer, T read by nothing but the comparison.
    const Insn* const end = fInsns.data() + fInsns.size();
    const Insn& count = (&check)[2];
    if (count.Code != hIncrement || head->Code != hPushNew || head->Type->FBaseType != btS32 ||
        head + 1 >= end || head[1].Code != hAssign || !IsPlainStackItem(head[1].A) ||
        check.C.Type->FBaseType != btS32 || !MayBeIntegerVariable(check.B) || !MayBeBooleanVariable(check.A))
        return 0;
    const int32_t at = head[1].A.Base.Offset;
    const auto readsOnly = [at](const Operand& o) { return MayBeInteger(o) && !UsesStackItem(o, at); };
    if (!readsOnly(head[1].B) || UsesStackItem(check.B, at) || UsesStackItem(check.A, at)) return 0;
    size_t m = 2;
    while (head + m < end && head[m].Code == hCalculate && IsStackItemAt(head[m].A, at) &&
           readsOnly(head[m].B) && m < kMaxTempGroup)
        ++m;
    if (head + m + 2 >= end) return 0;
    const Insn& compare = head[m];
    const Insn& exitIfOut = head[m + 2];
    if (compare.Code != hCompare || compare.Op != cmpLessEqual || !SameOperand(compare.A, check.A) ||
        !SameOperand(compare.B, check.B) || !IsStackItemAt(compare.C, at) || head[m + 1].Code != hPop ||
        exitIfOut.Code != hJumpIfZero || !SameOperand(exitIfOut.A, check.A) ||
        exitIfOut.Target != (&check)[1].Target)
        return 0;
    for (size_t k = 1; k <= m + 2; ++k)
        if (barrier[head[k].Pos]) return 0;
    return m;
}

namespace {

// The kind of a constant or global operand of the one-step real form; kKinds for any other.
real_form::Kind RealKindOf(const Operand& o) {
    if (o.How != Shape::Direct) return real_form::kKinds;
    switch (o.Type->FBaseType) {
        case btS32:
            return real_form::kInteger;
        case btDouble:
            return real_form::kDouble;
        case btExtended:
            return real_form::kExtended;
        default:
            return real_form::kKinds;
    }
}

// A constant's value as a real; false when it is not a constant of a kind the form takes.
bool ConstantReal(const Operand& o, long double& v) {
    if (!o.Temp) return false;
    switch (RealKindOf(o)) {
        case real_form::kInteger:
            v = Load<int32_t>(o.Data);
            return true;
        case real_form::kDouble:
            v = Load<double>(o.Data);
            return true;
        case real_form::kExtended:
            v = LoadExtended(o.Data);
            return true;
        default:
            return false;
    }
}

// Whether x op y, x and y an Integer and a constant (or two Integers), is finite and within the
// range of a Double whatever value an Integer holds: an Integer is at most 2^31 in size, so with a
// constant of size between 2^-64 and 2^64 (or zero, not as a divisor) the result stays within
// 2^95; two Integers give at most 2^62 unless divided.
bool IntegerStepSafe(const Operand& x, const Operand& y, uint8_t op) {
    const bool xInt = RealKindOf(x) == real_form::kInteger, yInt = RealKindOf(y) == real_form::kInteger;
    if (xInt && yInt) return op != calcDivide;
    const Operand& other = xInt ? y : x;
    long double c = 0;
    if (!(xInt || yInt) || !ConstantReal(other, c)) return false;
    constexpr long double kSmall = 0x1p-64L, kLarge = 0x1p64L;
    const long double size = std::fabs(c);
    if (op == calcDivide) return &other == &y && size >= kSmall && size <= kLarge;
    return c == 0 || (size >= kSmall && size <= kLarge);
}

// The one-step form a real expression runs as (real_form), or kAnyDirect.
uint8_t OneStepForm(const Insn& push) {
    // push T; temp := x; temp op= y; z := temp (or z op= temp); pop, z a Double global.
    if (push.GroupSize != 5) return real_form::kAnyDirect;
    const Insn& copy = (&push)[1];
    const Insn& step = (&push)[2];
    const Insn& use = (&push)[3];
    const real_form::Kind x = RealKindOf(copy.B), y = RealKindOf(step.B);
    const bool doubleTemp = push.Type->FBaseType == btDouble;
    if (x == real_form::kKinds || y == real_form::kKinds || RealKindOf(use.A) != real_form::kDouble || use.A.Temp ||
        (doubleTemp && (x == real_form::kExtended || y == real_form::kExtended)))
        return real_form::kAnyDirect;
    const uint8_t form = real_form::kOneStep + real_form::OneStepIndex(doubleTemp, x, y, step.Op);
    return IntegerStepSafe(copy.B, step.B, step.Op) ? form | real_form::kSafe : form;
}

// An operand a real expression held aside in a temporary of type `temp` (Double or Extended) reads:
// a local variable or parameter (its type read when run), or a constant or global of Integer,
// Int64 or a real type (a Double temporary: no Single or Extended).
bool RealExprOperand(const Operand& o, uint8_t temp) {
    if (o.How == Shape::Stack) return true;
    if (o.How != Shape::Direct) return false;
    const uint8_t t = o.Type->FBaseType;
    return t == btS32 || t == btS64 || t == btDouble || (temp == btExtended && quick::IsFloatCode(t));
}

// Its destination: a local variable or parameter, or a global of a real type (a Double temporary: a
// Double).
bool RealExprDestination(const Operand& o, uint8_t temp) {
    if (o.How == Shape::Stack) return true;
    return o.How == Shape::Direct && !o.Temp &&
           (temp == btExtended ? quick::IsFloatCode(o.Type->FBaseType) : o.Type->FBaseType == btDouble);
}

bool IsRealOperator(uint8_t op) {
    return op == calcAdd || op == calcSubtract || op == calcMultiply || op == calcDivide;
}

// The Double that holds the value of `o`, a constant of Integer or Extended type, exactly; nullopt
// for any other operand, and for an Extended constant no Double holds.
std::optional<double> DoubleConstant(const Operand& o) {
    if (o.How != Shape::Direct || !o.Temp) return std::nullopt;
    if (o.Type->FBaseType == btS32) return Load<int32_t>(o.Data);
    if (o.Type->FBaseType != btExtended) return std::nullopt;
    const long double v = LoadExtended(o.Data);
    const auto d = static_cast<double>(v);
    if (static_cast<long double>(d) != v) return std::nullopt;  // a NaN too
    return d;
}

}  // namespace

void Code::GiveConstantsAsDoubles(Insn* copy, const Insn* end, const TPSTypeRec* doubleType) {
    // Binding (run_decoded_arith.h: BindPlace) finds a Double constant's place once for a binding
    // epoch, where an Integer's or an Extended's was read and converted at every run; the value
    // every form computes with is the same real, whatever the constant's type. The Double is kept
    // in the operand itself, read with the instruction.
    const auto give = [&](Operand& o) {
        const std::optional<double> d = DoubleConstant(o);
        if (!d || !doubleType) return;
        o.AsDouble = *d;
        o.Data = &o.AsDouble;
        o.Type = doubleType;
    };
    for (Insn* step = copy; step != end; ++step) give(step->B);
}

void Code::ChooseRealForms() {
    // A Double or Extended temporary whose operands are all constants and globals of Integer, Int64
    // or a real type, or local variables and parameters, the destination a real variable, and only
    // the four real operators.
    const auto number = RealExprOperand;
    const auto variable = RealExprDestination;
    const auto realOp = IsRealOperator;
    for (Insn& insn : fInsns) {
        if (insn.Fast != hTempExprDouble && insn.Fast != hTempExprExtended) continue;
        const uint8_t temp = insn.Type->FBaseType;
        const Insn* const use = &insn + insn.GroupSize - 2;
        bool direct = number((&insn)[1].B, temp) && variable(use->A, temp) &&
                      (use->Opcode == opAssign || realOp(use->Op));
        for (const Insn* step = &insn + 2; direct && step != use; ++step)
            direct = number(step->B, temp) && realOp(step->Op);
        if (!direct) continue;
        insn.Fast = hRealExprDirect;
        // Marked when a local or parameter is among the operands: its type is read when run.
        bool frame = (&insn)[1].B.How == Shape::Stack || use->A.How == Shape::Stack;
        for (const Insn* step = &insn + 2; step != use; ++step) frame |= step->B.How == Shape::Stack;
        insn.Op = frame ? real_form::kFrame : OneStepForm(insn);
        if (frame) GiveConstantsAsDoubles(&insn + 1, use, temp == btDouble ? insn.Type : fDoubleType);
    }
}

void Code::ChooseCompareBoth(const std::vector<bool>& barrier) {
    const size_t n = fInsns.size();
    const auto open = [&](size_t i) { return i < n && !barrier[fInsns[i].Pos]; };
    // A comparison of numbers into the stack item at `flag` the compare forms run.
    const auto numbers = [](const Insn& c, int32_t flag) {
        return c.Code == hCompare &&
               (c.Fast == hCompareInt || c.Fast == hCompareOrd || c.Fast == hCompareReal) &&
               c.Op <= cmpEqual && IsStackItemAt(c.A, flag);
    };
    for (size_t i = 0; i + 6 < n; ++i) {
        Insn& first = fInsns[i];
        const int32_t x = first.A.Base.Offset;
        if (!IsPlainStackItem(first.A) || !numbers(first, x) || !open(i + 1) ||
            fInsns[i + 1].Code != hPushNew || fInsns[i + 1].Type->FBaseType != btU8)
            continue;
        // The second comparison, which reads nothing but its operands.
        Insn& second = fInsns[i + 2];
        const size_t combine = i + 3;
        if (combine + 2 >= n || !numbers(second, x + 1)) continue;
        bool ok = open(i + 2) && !UsesStackItem(second.B, x + 1) && !UsesStackItem(second.C, x + 1);
        // X op= B; pop; then a jump on X, or the flag set from X, X popped and a jump on the flag.
        const Insn& calc = fInsns[combine];
        const bool setsFlag = fInsns[combine + 2].Code == hSetFlag;
        const size_t end = combine + (setsFlag ? 4 : 2);
        if (end >= n) continue;
        const Insn& jump = fInsns[end];
        for (size_t q = combine; ok && q <= end; ++q) ok = open(q);
        if (!ok || calc.Code != hCalculate ||
            (calc.Op != calcAnd && calc.Op != calcOr && calc.Op != calcXor) || !IsStackItemAt(calc.A, x) ||
            !IsStackItemAt(calc.B, x + 1) || fInsns[combine + 1].Code != hPop ||
            !IsStackItemAt(fInsns[combine + 2].A, x) || !jump.Target || end + 1 - i > 255)
            continue;
        if (setsFlag ? fInsns[combine + 3].Code != hPop || jump.Code != hJumpIfFlag
                     : jump.Code != hJumpIfZero && jump.Code != hJumpIfNotZero)
            continue;
        first.Orders = OrdersOf(first.Op);
        second.Orders = OrdersOf(second.Op);
        first.Fast = hCompareBoth;
        first.GroupSize = static_cast<uint8_t>(end + 1 - i);
        first.GroupNext = &jump;
    }
}

void Code::ChooseHostCalls(const std::vector<bool>& barrier) {
    const size_t n = fInsns.size();
    const auto open = [&](const Insn& i) { return !barrier[i.Pos]; };
    // push T; T := x (an argument each, the last first); push a reference to where the result goes;
    // call R; pop; pop (each argument): R a built-in string routine, every argument assigned to the
    // item its push makes.
    for (size_t k = 0; k < n; ++k) {
        Insn& call = fInsns[k];
        const HostRoutine routine = KnownRoutine(call);
        const uint32_t args = HostRoutineArity(routine);
        if (args == 0 || k < 1 + 2 * size_t{args} || k + 1 + args >= n) continue;
        Insn& first = fInsns[k - 1 - 2 * args];
        const Insn& ref = fInsns[k - 1];
        if (first.Fast != first.Code || ref.Code != hPushReference || !open(ref) || !open(call)) continue;
        const int32_t at = (&first)[1].A.Base.Offset;
        const auto usesTemps = [&](const Operand& o) {
            for (uint32_t q = 0; q < args; ++q)
                if (UsesStackItem(o, at + static_cast<int32_t>(q))) return true;
            return false;
        };
        bool ok = !usesTemps(ref.A);
        for (uint32_t j = 0; ok && j < args; ++j) {
            const Insn& push = (&first)[2 * j];
            const Insn& set = (&first)[2 * j + 1];
            ok = push.Code == hPushNew && set.Code == hAssign && (j == 0 || open(push)) && open(set) &&
                 IsStackItemAt(set.A, at + static_cast<int32_t>(j)) && !usesTemps(set.B);
        }
        for (size_t q = k + 1; ok && q <= k + 1 + args; ++q) ok = fInsns[q].Code == hPop && open(fInsns[q]);
        if (!ok) continue;
        first.Fast = hHostCallDirect;
        first.GroupSize = static_cast<uint8_t>(3 * args + 3);
        first.GroupNext = fInsns[k + 1 + args].FastNext;
        call.Op = static_cast<uint8_t>(routine);
    }
    // push a reference to where the result goes; call R; pop; pop ...: R's arguments are the items
    // on top of the stack before the push, made by what came before (a host method's result, a
    // calculation into a temporary).
    for (size_t k = 1; k < n; ++k) {
        Insn& call = fInsns[k];
        Insn& ref = fInsns[k - 1];
        const HostRoutine routine = KnownRoutine(call);
        const uint32_t args = HostRoutineArity(routine);
        if (args == 0 || k + 1 + args >= n || call.Fast != hCallHost || ref.Code != hPushReference ||
            ref.Fast != hPushReference || !open(call))
            continue;
        // Inside an hHostCallDirect group the call's set-up is left to hCallHostArgs.
        if (k >= 1 + 2 * size_t{args} && fInsns[k - 1 - 2 * args].Fast == hHostCallDirect) continue;
        bool ok = true;
        for (size_t q = k + 1; ok && q <= k + 1 + args; ++q) ok = fInsns[q].Code == hPop && open(fInsns[q]);
        if (!ok) continue;
        ref.Fast = routine == HostRoutine::Length ? hLengthOfTop : hHostCallOnTop;
        ref.GroupSize = static_cast<uint8_t>(args + 3);
        ref.GroupNext = fInsns[k + 1 + args].FastNext;
        call.Op = static_cast<uint8_t>(routine);
    }
}

void Code::ChooseTextForms() {
    // s := 'text' and s := s + x for a string s: a global of a string type, or a local variable or
    // parameter, a field or element, whose type is seen when run (x text, or s a stack item pushed
    // as a string).
    const auto text = [](const Operand& o) {
        return o.How == Shape::Direct && (IsStringType(o.Type) || o.Type->FBaseType == btChar ||
                                          o.Type->FBaseType == btWideChar);
    };
    const auto knownString = [](const Operand& o) {
        const uint8_t t = CodeKnown(o);
        return t == btString || t == btWideString || t == btUnicodeString;
    };
    for (Insn& insn : fInsns) {
        if (insn.Fast == hAssign && insn.B.Temp && text(insn.B) && !insn.A.Temp &&
            (TypedWhenRun(insn.A) || (insn.A.How == Shape::Direct && IsStringType(insn.A.Type))))
            insn.Fast = hAssignTextConstant;
        else if (insn.Fast == hCalculate && insn.Op == calcAdd && !insn.A.Temp &&
                 ((insn.A.How == Shape::Direct && IsStringType(insn.A.Type)) ||
                  (TypedWhenRun(insn.A) && (text(insn.B) || knownString(insn.A)))))
            insn.Fast = hAppendText;
    }
}

void Code::ChooseTextPops(const std::vector<bool>& barrier) {
    // s := s + t; pop and x := t; pop, the pop on its own where no hook may run. The pop runs as
    // hPop runs it, so that the append may come before any pop; the move needs t to be the top
    // item when it runs (checked then), a local string (seen from its push) other than x.
    const auto isString = [](uint8_t c) {
        return c == btString || c == btWideString || c == btUnicodeString;
    };
    for (size_t i = 0; i + 1 < fInsns.size(); ++i) {
        Insn& insn = fInsns[i];
        const Insn& pop = fInsns[i + 1];
        if (pop.Code != hPop || pop.Fast != hPop || barrier[pop.Pos]) continue;
        if (insn.Fast == hAppendText) {
            insn.Fast = hAppendTextPop;
        } else if (insn.Fast == hAssign && insn.Code == hAssign && IsPlainStackItem(insn.B) &&
                   insn.B.Base.Offset > 0 && isString(insn.B.Known) && !insn.A.Temp &&
                   !UsesStackItem(insn.A, insn.B.Base.Offset)) {
            insn.Fast = hMoveTextPop;
        } else {
            continue;
        }
        insn.GroupNext = pop.FastNext;
    }
    // Runs of them, each but the first where no hook may run, each but the last going on to the
    // instruction after it (no jump taken with it).
    const auto size = [](const Insn& insn) -> size_t {
        if (insn.Fast == hAppendText) return 1;
        return insn.Fast == hAppendTextPop || insn.Fast == hMoveTextPop ? 2 : 0;
    };
    const auto next = [](const Insn& insn) {
        return insn.Fast == hAppendText ? insn.FastNext : insn.GroupNext;
    };
    for (size_t i = 0; i < fInsns.size();) {
        Insn& first = fInsns[i];
        size_t end = i + size(first);
        if (end == i) {
            ++i;
            continue;
        }
        size_t last = i;
        while (end < fInsns.size() && size(fInsns[end]) && !barrier[fInsns[end].Pos] &&
               next(fInsns[last]) == &fInsns[end] && end + size(fInsns[end]) - i <= kMaxChainGroup) {
            last = end;
            end += size(fInsns[end]);
        }
        if (last != i) {
            first.GroupNext = next(fInsns[last]);
            first.Fast = hTextRun;
            first.GroupSize = static_cast<uint8_t>(end - i);
        }
        i = end;
    }
}

void Code::ChooseAppendRuns(const std::vector<bool>& barrier) {
    // s := T; pop with T a string stack item: walked back over the appends to T and the pops before
    // it, to the first append after anything else.
    const auto isText = [](uint8_t c) { return c == btString || c == btWideString || c == btUnicodeString; };
    const size_t n = fInsns.size();
    for (size_t store = 1; store + 1 < n; ++store) {
        const Insn& back = fInsns[store];
        if (back.Code != hAssign || !IsPlainStackItem(back.B) || back.B.Base.Offset <= 0 ||
            !isText(back.B.Known) || back.A.Temp || fInsns[store + 1].Code != hPop ||
            UsesStackItem(back.A, back.B.Base.Offset) || barrier[back.Pos] || barrier[fInsns[store + 1].Pos])
            continue;
        const Operand& temp = back.B;
        size_t first = store, pieces = 0;
        for (size_t k = store; k-- > 0;) {
            const Insn& i = fInsns[k];
            const bool append = i.Code == hCalculate && i.Op == calcAdd && SameOperand(i.A, temp) &&
                                !UsesStackItem(i.B, temp.Base.Offset);
            if ((!append && i.Code != hPop) || (append && pieces == kMaxAppendPieces)) break;
            if (append) {
                ++pieces;
                first = k;
            }
            if (barrier[i.Pos]) break;  // nothing before it joins the run
        }
        if (pieces == 0) continue;
        Insn& insn = fInsns[first];
        insn.PlainPops = static_cast<uint8_t>(store - first - pieces);
        insn.Fast = hAppendRun;
        insn.GroupSize = static_cast<uint8_t>(store + 2 - first);
        insn.GroupNext = fInsns[store + 1].FastNext;
    }
}

void Code::ChooseStringChars(const std::vector<bool>& barrier) {
    const size_t n = fInsns.size();
    for (size_t call = 5; call + 3 < n; ++call) {
        const HostRoutine routine = KnownRoutine(fInsns[call]);
        if (routine != HostRoutine::StrGet && routine != HostRoutine::WStrGet) continue;
        Insn& first = fInsns[call - 5];
        const Insn& set = fInsns[call - 4];
        const Insn& pointer = fInsns[call - 3];
        const Insn& lead = fInsns[call - 2];
        const Insn& ref = fInsns[call - 1];
        // R lies just below I, P just above it; nothing but S and x is read.
        const int32_t at = set.A.Base.Offset;
        bool ok = first.Code == hPushNew && first.Type->FBaseType == btS32 && set.Code == hAssign &&
                  IsPlainStackItem(set.A) && !UsesStackItem(set.B, at) && pointer.Code == hPushNew &&
                  pointer.Type->FBaseType == btPointer && lead.Code == hSetPointer &&
                  IsStackItemAt(lead.A, at + 1) && !UsesStackItem(lead.B, at) &&
                  !UsesStackItem(lead.B, at + 1) && ref.Code == hPushReference &&
                  IsStackItemAt(ref.A, at - 1);
        for (size_t q = call - 4; ok && q <= call + 3; ++q)
            ok = !barrier[fInsns[q].Pos] && (q <= call || fInsns[q].Code == hPop);
        if (!ok) continue;
        first.Fast = hStringChar;
        first.GroupSize = 9;
        first.GroupNext = fInsns[call + 3].FastNext;
        fInsns[call].Op = static_cast<uint8_t>(routine);
        // push R before it; y := R; pop after it: y takes the character, R never made.
        if (call < 6 || call + 5 >= n) continue;
        Insn& push = fInsns[call - 6];
        const Insn& store = fInsns[call + 4];
        const Insn& pop = fInsns[call + 5];
        const uint8_t rc = push.Type ? push.Type->FBaseType : 0;
        if (push.Code == hPushNew && push.Fast == hPushNew && (rc == btChar || rc == btWideChar) &&
            !barrier[first.Pos] && !barrier[store.Pos] && !barrier[pop.Pos] && store.Code == hAssign &&
            IsStackItemAt(store.B, at - 1) && !UsesStackItem(store.A, at - 1) && pop.Code == hPop) {
            push.Fast = hStringCharInto;
            push.GroupSize = 12;
            push.GroupNext = pop.FastNext;
            if (routine == HostRoutine::WStrGet && rc == btWideChar && IsGlobalOrItem(set.B, {btS32}) &&
                IsGlobalOrItem(lead.B, {btUnicodeString}) && !store.A.Temp &&
                IsGlobalOrItem(store.A, {btChar, btWideChar}))
                push.Fast = hStringUnitInto;
        }
    }
}

void Code::MarkPiecesAhead() {
    // s := s + t; pop with s a stack item (an expression's temporary), t made by a call, say: each
    // such append that another follows in straight code, s used by nothing else between them.
    const size_t n = fInsns.size();
    const auto appendsPopped = [this, n](size_t k) {
        const Insn& i = fInsns[k];
        return i.Code == hCalculate && i.Op == calcAdd && k + 1 < n && fInsns[k + 1].Code == hPop &&
               (i.Fast == hAppendTextPop || i.Fast == hTextRun) && IsPlainStackItem(i.A);
    };
    const auto straight = [](const Insn& i) {
        return i.Code != hBytes && i.Code != hReturn && i.Code != hJump && i.Code != hJumpIfZero &&
               i.Code != hJumpIfNotZero && i.Code != hJumpIfFlag;
    };
    for (size_t i = 0; i < n; ++i) {
        if (!appendsPopped(i)) continue;
        const Operand& s = fInsns[i].A;
        const int32_t at = s.Base.Offset;
        if (at <= 0) continue;  // a parameter, not the expression's own
        for (size_t k = i + 2; k < n && k - i <= kMaxCallGroup && straight(fInsns[k]); ++k) {
            const Insn& next = fInsns[k];
            if (next.Code == hCalculate && next.Op == calcAdd && SameOperand(next.A, s) && !UsesStackItem(next.B, at)) {
                if (!appendsPopped(k)) continue;
                fInsns[i].MorePiecesAhead = true;
                break;
            }
            if (UsesStackItem(next.A, at) || UsesStackItem(next.B, at) || UsesStackItem(next.C, at)) break;
        }
    }
}

void Code::ChoosePropertyReads(const std::vector<bool>& barrier) {
    const size_t n = fInsns.size();
    const auto open = [&](size_t i) { return !barrier[fInsns[i].Pos]; };
    for (size_t k = 0; k + 2 < n; ++k) {
        Insn& push = fInsns[k];
        if (push.Code != hPushNew || push.Fast != hPushNew || fInsns[k + 1].Code != hPushNew) continue;
        // The value's item lies just below the first item whose value is assigned after it.
        const int32_t at = fInsns[k + 2].A.Base.Offset - 1;
        // The pushes of the indexes and of Self, each with the assignment to its new item.
        size_t i = k + 1;
        int32_t items = 0;
        while (i + 1 < n && fInsns[i].Code == hPushNew && fInsns[i + 1].Code == hAssign && open(i) &&
               open(i + 1) && IsStackItemAt(fInsns[i + 1].A, at + 1 + items)) {
            ++items;
            i += 2;
        }
        if (items == 0 || static_cast<uint32_t>(items) > kMaxReadIndexes + 1 || i + 2 > n) continue;
        const auto indexes = static_cast<uint32_t>(items - 1);
        const auto usesItems = [&](const Operand& o) {
            for (int32_t q = 0; q <= items; ++q)
                if (UsesStackItem(o, at + q)) return true;
            return false;
        };
        bool ok = fInsns[i - 2].Type->FBaseType == btClass;
        for (size_t q = k + 2; ok && q < i; q += 2) ok = !usesItems(fInsns[q].B);
        const Insn& ref = fInsns[i];
        const Insn& call = fInsns[i + 1];
        ok = ok && ref.Code == hPushReference && open(i) && IsStackItemAt(ref.A, at) &&
             call.Code == hCallHost && open(i + 1);
        if (!ok) continue;
        const auto* proc = static_cast<const TPSExternalProcRec*>(call.Proc);
        const size_t end = i + 2 + indexes + 2;
        if (!proc->FDirectRead || proc->FDirectReadIndexes != indexes || end >= n) continue;
        // The first pop is where the call returns to, where the line hook may be due after it;
        // the loop with the hook runs the instructions one by one.
        for (size_t q = i + 2; ok && q < end; ++q) ok = fInsns[q].Code == hPop && (q == i + 2 || open(q));
        if (!ok) continue;
        push.Fast = hPropertyRead;
        push.GroupSize = static_cast<uint8_t>(end - k);
        push.GroupNext = &fInsns[end];
    }
}

namespace {

// A constant or global of Integer or Int64, read in place.
bool IsDirectInt64Operand(const Operand& o) {
    return o.How == Shape::Direct && o.Data && (o.Type->FBaseType == btS32 || o.Type->FBaseType == btS64);
}

// An Int64 global, written in place.
bool IsDirectInt64Variable(const Operand& o) {
    return o.How == Shape::Direct && o.Data && !o.Temp && o.Type->FBaseType == btS64;
}

// A stack item other than the temporary `temp`, expected to be an Int64 (an outer temporary of the
// expression, as w in w xor (w shl 13)): its type is read when it runs.
bool IsOuterInt64Item(const Operand& o, const Operand& temp) {
    return o.How == Shape::Stack && IsPlainStackItem(o) && o.Known == btS64 &&
           o.Base.Offset != temp.Base.Offset;
}

}  // namespace

void Code::ChooseInt64Directs() {
    for (Insn& insn : fInsns) {
        if (insn.Fast == hAssignInt64 && IsDirectInt64Variable(insn.A) && IsDirectInt64Operand(insn.B)) {
            insn.Fast = insn.B.Type->FBaseType == btS64 ? hAssignInt64Direct : hWidenIntDirect;
            continue;
        }
        // An Int64 temporary, or an Integer one of Integer operands whose value an Int64 takes.
        if (insn.Fast != hTempExprInt64) continue;
        const uint8_t lane = insn.Type->FBaseType;
        if (lane != btS64 && lane != btS32) continue;
        // Only the operators the lanes compute: any other runs the general form.
        const auto known = [](uint8_t op) { return op <= calcXor; };
        const auto operand = [lane](const Operand& o) {
            return IsDirectInt64Operand(o) && (lane == btS64 || o.Type->FBaseType == btS32);
        };
        const Insn* const use = &insn + insn.GroupSize - 2;
        const Operand& temp = (&insn)[1].A;
        bool direct = operand((&insn)[1].B) && IsOuterInt64Item(use->A, temp) &&
                      (use->Opcode == opAssign || known(use->Op));
        for (const Insn* step = &insn + 2; direct && step != use; ++step)
            direct = operand(step->B) && known(step->Op);
        if (!direct) continue;
        insn.Fast = hInt64ExprDirectTemp;
        for (Insn* step = &insn + 1; step != use; ++step) step->Int64B = step->B.Type->FBaseType == btS64;
    }
}

namespace {

// The base types whose values a case table holds: a label and a selector of one of them are equal
// exactly when their values are, and ordered as their values are.
bool IsCaseCode(uint8_t c) {
    switch (c) {
        case btU8:
        case btS8:
        case btU16:
        case btS16:
        case btU32:
        case btS32:
        case btChar:
        case btWideChar:
            return true;
        default:
            return false;
    }
}

// The value of a constant of base type `code`; false for anything else.
bool CaseConstant(const Operand& o, uint8_t code, int64_t& v) {
    return o.How == Shape::Direct && o.Temp && o.Type->FBaseType == code && LoadInteger(o.Data, code, v);
}

// The most values a case table spans.
constexpr int64_t kMaxCaseSpan = 1024;
// The fewest arms made into a table: fewer are tested as quickly one after another.
constexpr size_t kMinCaseArms = 3;

}  // namespace

size_t Code::CaseArmTest(size_t k, const Operand& flag, const Operand& selector, uint8_t code,
                         std::vector<std::pair<int64_t, int64_t>>& labels) const {
    const size_t n = fInsns.size();
    const int32_t at = flag.Base.Offset;
    // A Boolean pushed above `flag`, written by the test of one label starting at `q`.
    const auto isInner = [&](size_t q, int32_t depth) {
        return q < n && fInsns[q].Code == hPushNew && fInsns[q].Type->FBaseType == btU8 &&
               fInsns[q].Type->FRealSize == 1 && q + 1 < n && IsStackItemAt(fInsns[q + 1].A, at + depth);
    };
    // One label's test into the Boolean at `depth` above `flag`, from `q`: the instruction after it.
    const auto label = [&](size_t q, int32_t depth) -> size_t {
        if (q + 1 > n) return 0;
        const Insn& c = fInsns[q];
        int64_t lo = 0, hi = 0;
        if (c.Code != hCompare || !IsStackItemAt(c.A, at + depth)) return 0;
        if (c.Op == cmpEqual && CaseConstant(c.B, code, lo) && SameOperand(c.C, selector)) {
            labels.emplace_back(lo, lo);
            return q + 1;
        }
        // label1..label2: selector >= label1 into the Boolean, selector <= label2 into one above
        // it, the two and-ed, that one popped.
        if (c.Op != cmpGreaterEqual || !SameOperand(c.B, selector) || !CaseConstant(c.C, code, lo) ||
            !isInner(q + 1, depth + 1) || q + 4 >= n)
            return 0;
        const Insn& upper = fInsns[q + 2];
        const Insn& both = fInsns[q + 3];
        if (upper.Code != hCompare || upper.Op != cmpLessEqual || !SameOperand(upper.B, selector) ||
            !CaseConstant(upper.C, code, hi) || both.Code != hCalculate || both.Op != calcAnd ||
            !IsStackItemAt(both.A, at + depth) || !IsStackItemAt(both.B, at + depth + 1) ||
            fInsns[q + 4].Code != hPop)
            return 0;
        labels.emplace_back(lo, hi);
        return q + 5;
    };
    size_t q = label(k, 0);
    // Each further label: a Boolean pushed, the label's test into it, or-ed into the arm's, popped.
    while (q != 0 && isInner(q, 1)) {
        const size_t end = label(q + 1, 1);
        if (end == 0 || end + 1 >= n || fInsns[end].Code != hCalculate || fInsns[end].Op != calcOr ||
            !IsStackItemAt(fInsns[end].A, at) || !IsStackItemAt(fInsns[end].B, at + 1) ||
            fInsns[end + 1].Code != hPop)
            return 0;
        q = end + 2;
    }
    return q;
}

void Code::ChooseCaseTables() {
    // Each arm: its labels' test into the Boolean B, then a jump if B is zero to the next arm's
    // test (or to the else part, or the end), then the arm's statements.
    const size_t n = fInsns.size();
    std::vector<bool> armOfTable(n, false);  // the test of an arm a table made before takes
    for (size_t first = 0; first < n; ++first) {
        const Insn& head = fInsns[first];
        if (head.Code != hCompare || armOfTable[first] || !IsPlainStackItem(head.A)) continue;
        // The selector: the right operand of a label's equality, the left of a range's bounds.
        const Operand& selector = head.Op == cmpEqual ? head.C : head.B;
        const Operand& label = head.Op == cmpEqual ? head.B : head.C;
        if (selector.How != Shape::Stack || !IsPlainStackItem(selector) || label.How != Shape::Direct ||
            !IsCaseCode(label.Type->FBaseType))
            continue;
        const uint8_t code = label.Type->FBaseType;
        if (!MayBeOfCode(selector, code)) continue;
        struct Arm {
            size_t labels;  // the labels before this arm's end in `labels`
            const Insn* body;
        };
        std::vector<std::pair<int64_t, int64_t>> labels;
        std::vector<Arm> arms;
        const Insn* otherwise = nullptr;
        bool quiet = true;  // no instruction the table passes over is one where the line hook runs
        for (size_t k = first;;) {
            const size_t jump = CaseArmTest(k, head.A, selector, code, labels);
            if (jump == 0 || jump + 1 >= n || fInsns[jump].Code != hJumpIfZero ||
                !SameOperand(fInsns[jump].A, head.A) || !fInsns[jump].Target) {
                otherwise = &fInsns[k];
                labels.resize(arms.empty() ? 0 : arms.back().labels);
                break;
            }
            for (size_t q = k; q <= jump; ++q) quiet = quiet && (q == first || !fInsns[q].HookHere);
            arms.push_back({labels.size(), &fInsns[jump + 1]});
            armOfTable[k] = true;
            k = static_cast<size_t>(fInsns[jump].Target - fInsns.data());
            if (k <= jump) {  // a test further on only: anything else ends the arms
                otherwise = fInsns[jump].Target;
                break;
            }
        }
        if (arms.size() < kMinCaseArms || !quiet) continue;
        int64_t low = labels.front().first, high = labels.front().second;
        bool fits = true;
        for (const auto& [lo, hi] : labels) {
            fits = fits && lo <= hi;
            low = std::min(low, lo);
            high = std::max(high, hi);
        }
        if (!fits || high - low >= kMaxCaseSpan) continue;
        auto table = std::make_unique<CaseTable>();
        table->Selector = selector;
        table->Code = code;
        table->Low = low;
        table->Otherwise = otherwise;
        table->Arms.assign(static_cast<size_t>(high - low + 1), nullptr);
        // The first arm whose labels name a value is the one the tests choose.
        size_t from = 0;
        for (const Arm& arm : arms) {
            for (; from < arm.labels; ++from)
                for (int64_t v = labels[from].first; v <= labels[from].second; ++v)
                    if (!table->Arms[static_cast<size_t>(v - low)])
                        table->Arms[static_cast<size_t>(v - low)] = arm.body;
        }
        Insn& insn = fInsns[first];
        insn.Fast = hCaseJump;
        insn.Cases = table.get();
        fCaseTables.push_back(std::move(table));
    }
}

// --- Numbers and conditions computed aside through nested integer temporaries ---

namespace {

// The types a value may have to be the right of an assignment or calculation into a temporary of
// type `code` (int_tree::Apply): an Integer into an Integer, either lane into an Int64, a byte into
// its own type.
uint8_t AcceptedInto(uint8_t code) {
    if (code == btU32) return kLaneS32 | kLaneS64 | kLaneU8 | kLaneChar;  // the value's low 32 bits
    return code == btS32 ? kLaneS32 : code == btS64 ? kLaneS32 | kLaneS64 : LaneBit(code);
}

// Whether every pair of types the two masks allow compares as int_tree::Order compares it.
bool AlwaysOrdered(uint8_t x, uint8_t y) {
    constexpr uint8_t kCodes[] = {btS32, btS64, btU8, btChar};
    for (const uint8_t xc : kCodes)
        for (const uint8_t yc : kCodes)
            if ((x & LaneBit(xc)) && (y & LaneBit(yc)) && !OrdersAsNumbers(xc, yc)) return false;
    return true;
}

// The types the other side of a comparison may have when this side is of the one type `bit`.
uint8_t ComparableWith(uint8_t bit, bool left) {
    if (bit == kLaneS32) return left ? kLaneS32 : kLaneS32 | kLaneS64;
    if (bit == kLaneS64) return left ? kLaneS32 | kLaneS64 : kLaneS64;
    return bit;
}

bool OneType(uint8_t mask) {
    return mask != 0 && (mask & (mask - 1)) == 0;
}

}  // namespace

void Code::ChooseIntTrees(const std::vector<bool>& barrier, const std::vector<uint32_t>& heights) {
    for (size_t i = 0; i < fInsns.size(); ++i) {
        Insn& push = fInsns[i];
        // Only a push that no other form takes as a whole, or takes as a flat expression.
        const bool open = push.Fast == hPushNew || push.Fast == hPushAssign || push.Fast == hTempExprInt ||
                          push.Fast == hTempCalcInt || push.Fast == hTempExprInt64;
        // Or the first step of a loop's condition, written into the Boolean temporary on top (an
        // instruction no other form takes with others).
        const Operand& a = push.A;
        const bool condition = (push.Code == hAssign || push.Code == hCompare) && push.GroupSize == 1 &&
                               a.How == Shape::Stack && a.Select == Selector::None && !a.Temp &&
                               a.Known == btU8 && a.Base.Offset == static_cast<int32_t>(heights[i]);
        if ((push.Code != hPushNew || !open) && !condition) continue;
        if (push.Proc || heights[i] == UINT32_MAX) continue;
        std::unique_ptr<IntTree> tree = IntTreeAt(i, heights[i], barrier);
        if (!tree) continue;
        const Insn* const last = tree->Use ? tree->Use + 1 : tree->Jump;
        push.Fast = tree->UseStore == IntTree::kStoreCondition ? hIntTreeJump
                    : tree->Use                                ? hTempExprInt64
                                                               : hCompareFlagInt;
        push.GroupSize = static_cast<uint8_t>(last - &push + 1);
        push.GroupNext = last + 1;
        push.Tree = tree.get();
        fIntTrees.push_back(std::move(tree));
    }
}

namespace {

// The constant operand of a calculation on the lanes, of a move and calculation, and of a
// comparison of numbers written into its step (the Imm forms), a constant on the left of a
// comparison taken to its right; a constant's load dropped where no step reads its register then.
void ImmediateConstants(IntTree& tree) {
    const auto constantAt = [&tree](uint8_t r, int64_t& v) {
        for (const IntTreeLoad& l : tree.Loads)
            if (l.Reg == r && l.How == IntTreeLoad::kConstant) {
                v = l.Value;
                return true;
            }
        return false;
    };
    // x cmp y as y cmp' x.
    const auto mirrored = [](uint8_t op) -> uint8_t {
        switch (op) {
            case cmpGreaterEqual:
                return cmpLessEqual;
            case cmpLessEqual:
                return cmpGreaterEqual;
            case cmpGreater:
                return cmpLess;
            case cmpLess:
                return cmpGreater;
            default:
                return op;
        }
    };
    using Step = IntTreeStep;
    for (Step& step : tree.Steps) {
        int64_t v = 0;
        const bool calc = step.How == Step::kCalculate32 || step.How == Step::kCalculate64;
        const bool moveCalc = step.How == Step::kMove && step.Form >= Step::kFormMoveCalc32 &&
                              step.Form < Step::kFormMoveCalc64 + calcXor + 1;
        if (calc && constantAt(step.X, v)) {
            step.Form = static_cast<uint8_t>(
                (step.How == Step::kCalculate32 ? Step::kFormCalcImm32 : Step::kFormCalcImm64) + step.Op);
            step.X = step.Dest;
        } else if (moveCalc && constantAt(step.Y, v)) {
            step.Form = static_cast<uint8_t>(step.Form - Step::kFormMoveCalc32 + Step::kFormMoveCalcImm32);
            step.Y = 0;
        } else if (step.How == Step::kCompare && constantAt(step.Y, v)) {
            step.Form = static_cast<uint8_t>(Step::kFormCompareImm + step.Op);
            step.Y = 0;
        } else if (step.How == Step::kCompare && constantAt(step.X, v)) {
            step.Op = mirrored(step.Op);
            step.Form = static_cast<uint8_t>(Step::kFormCompareImm + step.Op);
            step.X = step.Y;
            step.Y = 0;
        } else {
            continue;
        }
        step.Imm = v;
    }
    const auto unread = [&tree](const IntTreeLoad& l) {
        if (l.How != IntTreeLoad::kConstant) return false;
        for (const Step& step : tree.Steps)
            if (step.X == l.Reg || step.Y == l.Reg) return false;
        return true;
    };
    tree.Loads.erase(std::remove_if(tree.Loads.begin(), tree.Loads.end(), unread), tree.Loads.end());
}

// The steps of Program that read the register the step before them wrote take it from the value
// that step left at hand (the kForm...Last forms): on the chain of steps from one value to the
// next, a register is then not stored and loaded again before it is used. Every step still writes
// its register, so the forms read the same values.
void ChainSteps(IntTree& tree) {
    using Step = IntTreeStep;
    const auto in = [](uint8_t form, uint8_t first, uint8_t count) {
        return form >= first && form < first + count;
    };
    constexpr uint8_t kOps = calcXor + 1, kOrders = cmpEqual + 1;
    for (size_t k = 1; k < tree.Program.size(); ++k) {
        const Step& before = tree.Program[k - 1];
        Step& step = tree.Program[k];
        // Every step before the end writes its register whole, an array's load the elements'
        // address, which no step reads as a number.
        if ((before.Form >= Step::kFormEnd && before.Form < Step::kFormLastCalc32) ||
            before.Form == Step::kFormLoadArray || before.Form == Step::kFormLoadArrayStack)
            continue;
        const uint8_t t = before.Dest;
        const uint8_t f = step.Form;
        // Dest := X op Y, a calculation of the forms from first32 (Integer lane) and first64.
        const auto calc = [&](uint8_t first32, uint8_t first64, uint8_t x, uint8_t y) {
            const bool lane64 = !in(f, first32, kOps);
            const uint8_t op = static_cast<uint8_t>(f - (lane64 ? first64 : first32));
            // A divisor is read from its register (int_tree::Run).
            if (x != t && (y != t || op == calcDivide || op == calcModulo)) return;
            const uint8_t first = x == t ? (lane64 ? Step::kFormLastCalc64 : Step::kFormLastCalc32)
                                         : (lane64 ? Step::kFormCalcLast64 : Step::kFormCalcLast32);
            step.Form = static_cast<uint8_t>(first + op);
            step.X = x;
            step.Y = y;
        };
        if (in(f, Step::kFormCalc32, 2 * kOps)) {
            calc(Step::kFormCalc32, Step::kFormCalc64, step.Dest, step.X);
        } else if (in(f, Step::kFormMoveCalc32, 2 * kOps)) {
            calc(Step::kFormMoveCalc32, Step::kFormMoveCalc64, step.X, step.Y);
        } else if (in(f, Step::kFormCalcImm32, 2 * kOps) && step.Dest == t) {
            step.Form = static_cast<uint8_t>(f - Step::kFormCalcImm32 + Step::kFormLastCalcImm32);
        } else if (in(f, Step::kFormMoveCalcImm32, 2 * kOps) && step.X == t) {
            step.Form = static_cast<uint8_t>(f - Step::kFormMoveCalcImm32 + Step::kFormLastCalcImm32);
        } else if (in(f, Step::kFormCompare, kOrders) && step.X == t) {
            step.Form = static_cast<uint8_t>(f - Step::kFormCompare + Step::kFormLastCompare);
        } else if (in(f, Step::kFormCompare, kOrders) && step.Y == t) {
            step.Form = static_cast<uint8_t>(f - Step::kFormCompare + Step::kFormCompareLast);
        } else if (in(f, Step::kFormCompareImm, kOrders) && step.X == t) {
            step.Form = static_cast<uint8_t>(f - Step::kFormCompareImm + Step::kFormLastCompareImm);
        } else if (f == Step::kFormMove && step.X == t) {
            step.Form = Step::kFormMoveLast;
        } else if (f == Step::kFormElement && step.Y == t) {
            step.Form = Step::kFormElementLast;
        } else if (f >= Step::kFormEnd && f < Step::kFormEndLast &&
                   f != Step::kFormEnd + IntTree::kUseFound && t == 0) {
            step.Form = static_cast<uint8_t>(f - Step::kFormEnd + Step::kFormEndLast);
        }
    }
}

}  // namespace

std::unique_ptr<IntTree> Code::IntTreeAt(size_t i, uint32_t height, const std::vector<bool>& barrier) const {
    // push T0 ...; then until T0 is popped: pushes and pops of further temporaries, and
    // assignments, calculations, comparisons and not/negate of temporaries from temporaries and
    // operands found when run. It ends in z := T0 (or z op= T0); pop, or in set the flag from T0;
    // pop; jump if the flag. At least one temporary within another: a flat one has its forms.
    // Or T0 is a loop condition's Boolean temporary, the top item, which instruction `i` writes
    // whole (no push): its group ends in the jump on T0 once the pushes after it are popped.
    // A Cardinal temporary only takes a position (an assignment into it, read by a Pointer
    // temporary's step to an element); a Pointer temporary is led to an array variable, then to
    // an element of it, whose value it stands for when read.
    constexpr uint8_t kNoRegister = 0xFF;
    constexpr uint8_t kAnyLane = kLaneS32 | kLaneS64 | kLaneU8 | kLaneChar;
    constexpr uint8_t kPosition = kLaneS32 | kLaneU8;  // what an element's position may be
    const size_t n = fInsns.size();
    const bool condition = fInsns[i].Code != hPushNew;
    bool ends = condition;  // the group ends in a jump on a loop condition's temporary
    auto tree = std::make_unique<IntTree>();
    tree->Offset = static_cast<int32_t>(height) + (condition ? 0 : 1);
    tree->Pushes = static_cast<int32_t>(height) + 1;
    uint8_t regs[kIntTreeTemporaries] = {};  // by depth: the register of the temporary there
    uint8_t accept[kIntTreeRegisters] = {};  // the types each register may hold
    uint8_t arrayOf[kIntTreeRegisters];      // an element's register: the register of its array
    uint8_t pointed[kIntTreeTemporaries];    // a Pointer temporary: its array's register, then its element's
    std::fill(std::begin(arrayOf), std::end(arrayOf), kNoRegister);
    std::fill(std::begin(pointed), std::end(pointed), kNoRegister);
    std::vector<std::pair<const Operand*, uint8_t>> elements;  // elements read by steps, and their registers
    uint8_t values = kIntTreeTemporaries;                      // the next register of a value read
    int depth = -1;
    uint8_t count = 0;
    const auto push = [&](const Insn& p) {
        const uint8_t code = p.Type ? p.Type->FBaseType : 0;
        if ((!LaneBit(code) && (count == 0 || (code != btU32 && code != btPointer))) ||
            count == kIntTreeTemporaries)
            return false;
        tree->RegCode[count] = code;
        accept[count] = LaneBit(code);
        tree->Bytes += p.PushBytes;
        regs[++depth] = count++;
        tree->Registers = count;
        return true;
    };
    // The register a stack operand names, kNoRegister for none; false for an operand the group's
    // temporaries lie under or one no form reads in place.
    const auto reg = [&](const Operand& o, uint8_t& r) {
        const auto above = [&](const Var& v) { return !v.Item && v.Offset >= tree->Offset; };
        r = kNoRegister;
        if (o.How == Shape::Direct) return true;
        if (o.How == Shape::Stack && o.Select == Selector::None && !o.Temp && above(o.Base)) {
            const int32_t e = o.Base.Offset - tree->Offset;
            if (e > depth) return false;
            r = regs[e];
            return true;
        }
        if (o.How != Shape::Stack && o.How != Shape::Element) return false;
        return !above(o.Base) && !(o.Select == Selector::VariableIndex && above(o.IndexVar));
    };
    // The register of the array that the stack item or global `o` holds (one load for each).
    const auto array = [&](const Operand& o, uint8_t& r) {
        for (const IntTreeLoad& l : tree->Loads)
            if (l.How == IntTreeLoad::kArray && SameVar(l.O->Base, o.Base)) {
                r = l.Reg;
                return true;
            }
        const uint8_t code = o.How == Shape::Direct ? o.Type->FBaseType : o.Known;
        if (values == kIntTreeRegisters || (code != kUnknownCode && code != btArray && code != btStaticArray))
            return false;
        r = values++;
        accept[r] = kAnyLane;  // the element type's: a global's known now, as its type never changes
        if (o.How == Shape::Direct) {
            const TPSTypeRec* element = code == btArray
                                            ? static_cast<const TPSTypeRec_Array*>(o.Type)->FArrayType
                                            : static_cast<const TPSTypeRec_StaticArray*>(o.Type)->FArrayType;
            accept[r] = element ? LaneBit(element->FBaseType) : 0;
            if (!accept[r]) return false;
        }
        IntTreeLoad& load = tree->Loads.emplace_back();
        load.How = IntTreeLoad::kArray;
        load.Reg = r;
        load.O = &o;
        return true;
    };
    // A step reading the element at position `at` (a register) of the array in register `a` into
    // a register of its own.
    const auto element = [&](uint8_t a, uint8_t at, uint8_t& r) {
        if (values == kIntTreeRegisters) return false;
        r = values++;
        accept[r] = kAnyLane;
        arrayOf[r] = a;
        IntTreeStep& step = tree->Steps.emplace_back();
        step.How = IntTreeStep::kElement;
        step.Dest = r;
        step.X = a;
        step.Y = at;
        return true;
    };
    // The register an operand is read from: a temporary (a Pointer temporary: the element it was
    // led to), an element of an array on the stack at a variable's position (read by a step), or
    // the value loaded when the group begins (one load for each place read more than once), with
    // the types decoding knows it to have: a constant's or global's and an element's of a global
    // array exactly, a local's as its push made it, anything of the integer lanes for the rest
    // (narrowed by its uses below).
    std::function<bool(const Operand&, uint8_t&)> arg = [&](const Operand& o, uint8_t& r) {
        if (!reg(o, r)) return false;
        if (r != kNoRegister) {
            if (tree->RegCode[r] != btPointer) return tree->RegCode[r] != btU32;
            r = pointed[r];  // the element it leads to
            return r != kNoRegister && arrayOf[r] != kNoRegister;
        }
        for (const IntTreeLoad& l : tree->Loads)
            if (l.How != IntTreeLoad::kArray && l.O->How == o.How && o.Select != Selector::Field &&
                SameOperand(*l.O, o)) {
                r = l.Reg;
                return true;
            }
        for (const auto& [e, at] : elements)
            if (SameOperand(*e, o)) {
                r = at;
                return true;
            }
        // An array of a global's, dynamic or static, or of a stack item.
        const TPSTypeRec* const global = o.Base.Item ? o.Base.Item->FType : nullptr;
        const bool ofArray = !global || global->FBaseType == btArray || global->FBaseType == btStaticArray;
        if (o.How == Shape::Element && ofArray && o.Select == Selector::VariableIndex &&
            (!o.IndexVar.Item || (LaneBit(o.IndexVar.Item->FType->FBaseType) & kPosition))) {
            // The array loaded once and its element read by a step at the position's value.
            Operand& var = tree->Made.emplace_front();
            var.How = global ? Shape::Direct : Shape::Stack;
            var.Base = o.Base;
            if (global) {
                var.Data = o.Base.Item->Data();
                var.Type = global;
            }
            Operand& position = tree->Made.emplace_front();
            position.Base = o.IndexVar;
            position.How = o.IndexVar.Item ? Shape::Direct : Shape::Stack;
            if (o.IndexVar.Item) {
                position.Data = o.IndexVar.Item->Data();
                position.Type = o.IndexVar.Item->FType;
            }
            uint8_t a = 0, at = 0;
            if (!array(var, a) || !arg(position, at) || !element(a, at, r)) return false;
            elements.emplace_back(&o, r);
            return true;
        }
        if (values == kIntTreeRegisters) return false;
        const bool exact = o.How == Shape::Direct || (o.How == Shape::Element && o.Data);
        const uint8_t code = exact ? o.Type->FBaseType : o.How == Shape::Stack ? o.Known : kUnknownCode;
        r = values++;
        accept[r] = code == kUnknownCode ? kAnyLane : LaneBit(code);
        IntTreeLoad& load = tree->Loads.emplace_back();
        load.Reg = r;
        load.O = &o;
        return accept[r] != 0;
    };
    // Whether instruction q is a jump on the loop condition's temporary, the Boolean stack item at
    // `at`, that runs with the group.
    const auto conditionJump = [&](size_t q, int32_t at) {
        if (q >= n) return false;
        const Insn& jump = fInsns[q];
        const Operand& o = jump.A;
        return (jump.Code == hJumpIfZero || jump.Code == hJumpIfNotZero) && jump.Target &&
               !barrier[jump.Pos] && o.How == Shape::Stack && o.Select == Selector::None && !o.Temp &&
               o.Base.Offset == at;
    };
    if (condition) {
        // T0 held in register 0 from the first step, which writes it whole.
        tree->RegCode[0] = btU8;
        accept[0] = kLaneU8;
        depth = 0;
        tree->Registers = count = 1;
    } else if (!push(fInsns[i])) {
        return nullptr;
    }
    size_t k = condition ? i : i + 1;
    for (; k < n && k - i < 250; ++k) {
        const Insn& x = fInsns[k];
        // Comparisons joined before a jump have forms of their own, which take their part of the
        // group faster than the steps here.
        if ((k != i && barrier[x.Pos]) || x.Fast == hCompareBoth) return nullptr;
        IntTreeStep step;
        uint8_t dest = kNoRegister;
        switch (x.Code) {
            case hPushNew:
                if (!push(x)) return nullptr;
                continue;
            case hPop:
                if (depth == 0) return nullptr;  // T0 popped without a use
                --depth;
                continue;
            case hSetPointer: {
                // P := @X with P a Pointer temporary: X an array variable, then an element of the
                // array P leads to at a temporary's position.
                uint8_t p = kNoRegister;
                if (!reg(x.A, p) || p == kNoRegister || tree->RegCode[p] != btPointer) return nullptr;
                const Operand& to = x.B;
                uint8_t at = kNoRegister;
                if (pointed[p] == kNoRegister) {
                    const bool variable = to.Select == Selector::None && !to.Temp &&
                                          (to.How == Shape::Direct ||
                                           (to.How == Shape::Stack && reg(to, at) && at == kNoRegister));
                    if (!variable || !array(to, pointed[p])) return nullptr;
                    continue;
                }
                if (arrayOf[pointed[p]] != kNoRegister || to.How != Shape::Element || to.Data ||
                    !SameVar(to.Base, x.A.Base) || to.Select != Selector::VariableIndex || to.IndexVar.Item ||
                    to.IndexVar.Offset < tree->Offset || to.IndexVar.Offset - tree->Offset > depth)
                    return nullptr;
                at = regs[to.IndexVar.Offset - tree->Offset];
                if ((tree->RegCode[at] != btU32 && tree->RegCode[at] != btS32) ||
                    !element(pointed[p], at, pointed[p]))
                    return nullptr;
                continue;
            }
            case hAssign:
            case hCalculate:
                if (!reg(x.A, dest)) return nullptr;
                if (dest != kNoRegister && tree->RegCode[dest] == btPointer) return nullptr;
                if (dest == kNoRegister) {
                    // z := T0 or z op= T0, then the pop of T0: the end.
                    uint8_t from = kNoRegister;
                    if (condition || depth != 0 || x.A.Temp || !reg(x.B, from) || from != regs[0] ||
                        k + 1 >= n || fInsns[k + 1].Code != hPop || barrier[fInsns[k + 1].Pos] || count < 2)
                        return nullptr;
                    tree->Use = &x;
                    const int32_t below = tree->Offset - 1;
                    if (x.Code == hAssign && x.A.How == Shape::Stack && x.A.Select == Selector::None &&
                        x.A.Base.Offset == below && x.A.Known == btU8 && tree->RegCode[0] == btU8 &&
                        conditionJump(k + 2, below)) {
                        // A loop's condition: T0 moved into its temporary right below, then the jump
                        // on that, taken with the group.
                        tree->Use = nullptr;
                        tree->Jump = &fInsns[k + 2];
                        ends = true;
                    }
                    break;
                }
                step.How = x.Code == hAssign ? IntTreeStep::kMove : IntTreeStep::kCalculate32;
                step.Op = x.Op;
                if (!arg(x.B, step.X)) return nullptr;
                break;
            case hCompare:
                if (x.Op >= cmpIn || !reg(x.A, dest) || dest == kNoRegister || tree->RegCode[dest] != btU8 ||
                    !arg(x.B, step.X) || !arg(x.C, step.Y))
                    return nullptr;
                step.How = IntTreeStep::kCompare;
                step.Op = x.Op;
                break;
            case hUnary:
                if (!reg(x.A, dest) || dest == kNoRegister || !LaneBit(tree->RegCode[dest])) return nullptr;
                step.How = IntTreeStep::kUnary;
                step.Op = x.Opcode;
                step.X = dest;
                break;
            case hSetFlag: {
                // set the flag from T0; pop; jump if the flag: the end.
                uint8_t from = kNoRegister;
                if (condition || depth != 0 || !reg(x.A, from) || from != regs[0] || k + 2 >= n || count < 2)
                    return nullptr;
                const Insn& pop = fInsns[k + 1];
                const Insn& jump = fInsns[k + 2];
                if (pop.Code != hPop || jump.Code != hJumpIfFlag || !jump.Target || barrier[pop.Pos] ||
                    barrier[jump.Pos])
                    return nullptr;
                tree->Jump = &jump;
                break;
            }
            case hJumpIfZero:
            case hJumpIfNotZero:
                // The jump on a loop condition's temporary, its pushes popped: the end.
                if (!condition || depth != 0 || !conditionJump(k, tree->Offset) || count < 2) return nullptr;
                tree->Jump = &x;
                break;
            default:
                return nullptr;
        }
        if (tree->Use || tree->Jump) break;
        step.Dest = dest;
        tree->Steps.push_back(step);
    }
    if (!tree->Use && !tree->Jump) return nullptr;
    // A loop condition's temporary is written whole before anything reads it: its item's value is
    // never loaded.
    if (condition) {
        const IntTreeStep& first = tree->Steps.front();
        const bool compare = first.How == IntTreeStep::kCompare;
        if (first.Dest != 0 || (first.How != IntTreeStep::kMove && !compare) || first.X == 0 ||
            (compare && first.Y == 0))
            return nullptr;
    }
    // The types each loaded value may have for the steps to compute as int_tree::Apply and Order
    // do: a group no run could compute is left to its instructions. The elements of one array
    // are of its element type, which its load checks.
    const auto oneArray = [&](uint8_t x, uint8_t y) {
        return arrayOf[x] != kNoRegister && arrayOf[x] == arrayOf[y];
    };
    const auto tie = [&] {
        for (uint8_t r = kIntTreeTemporaries; r < values; ++r)
            if (arrayOf[r] != kNoRegister) accept[arrayOf[r]] &= accept[r];
        for (uint8_t r = kIntTreeTemporaries; r < values; ++r)
            if (arrayOf[r] != kNoRegister) accept[r] = accept[arrayOf[r]];
        for (uint8_t r = kIntTreeTemporaries; r < values; ++r)
            if (!accept[r]) return false;
        return true;
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const IntTreeStep& step : tree->Steps) {
            if (step.How == IntTreeStep::kElement) {
                if (step.Y >= kIntTreeTemporaries) accept[step.Y] &= kPosition;
            } else if (step.How == IntTreeStep::kCompare) {
                if (!tie()) return nullptr;
                if (oneArray(step.X, step.Y)) continue;
                if (OneType(accept[step.X])) accept[step.Y] &= ComparableWith(accept[step.X], true);
                if (OneType(accept[step.Y])) accept[step.X] &= ComparableWith(accept[step.Y], false);
                if (!accept[step.X] || !accept[step.Y]) return nullptr;
            } else if (step.How != IntTreeStep::kUnary) {
                const uint8_t code = tree->RegCode[step.Dest];
                accept[step.X] &= AcceptedInto(code);
                if (!accept[step.X]) return nullptr;
                if (step.How == IntTreeStep::kCalculate32 && code != btS32 && code != btS64 &&
                    (code != btU8 || (step.Op != calcAnd && step.Op != calcOr && step.Op != calcXor)))
                    return nullptr;
            }
        }
    if (!tie()) return nullptr;
    for (IntTreeLoad& l : tree->Loads) {
        l.Accept = accept[l.Reg];
        if (l.How == IntTreeLoad::kArray) continue;
        if (l.O->How == Shape::Direct) {
            // A constant's value never changes; a global's is read by its type.
            l.Code = l.O->Type->FBaseType;
            l.Data = l.O->Data;
            l.How = l.O->Temp ? IntTreeLoad::kConstant : IntTreeLoad::kGlobal;
            if (l.O->Temp) LoadInteger(l.Data, l.Code, l.Value);
        } else {
            l.How = l.O->How == Shape::Stack ? IntTreeLoad::kStack : IntTreeLoad::kPlace;
        }
    }
    // Whether a temporary is read before a step writes it whole.
    bool written[kIntTreeTemporaries] = {};
    const auto read = [&](uint8_t r) { tree->Zeroed |= r < kIntTreeTemporaries && !written[r]; };
    for (IntTreeStep& step : tree->Steps) {
        read(step.X);
        if (step.How == IntTreeStep::kCompare || step.How == IntTreeStep::kElement) read(step.Y);
        if (step.How == IntTreeStep::kCalculate32) read(step.Dest);
        if (step.Dest < kIntTreeTemporaries) written[step.Dest] = true;
        if (step.How == IntTreeStep::kCalculate32) {
            const uint8_t code = tree->RegCode[step.Dest];
            step.How = code == btS32   ? IntTreeStep::kCalculate32
                       : code == btS64 ? IntTreeStep::kCalculate64
                                       : IntTreeStep::kCalculateByte;
        } else if (step.How == IntTreeStep::kCompare && !AlwaysOrdered(accept[step.X], accept[step.Y]) &&
                   !oneArray(step.X, step.Y)) {
            step.How = IntTreeStep::kCheckedCompare;
            tree->Checked = true;
        }
        // The first form of each kind, in the order of IntTreeStep::Kind; a calculation's and a
        // comparison's operator added to it.
        constexpr uint8_t kFirstForm[] = {IntTreeStep::kFormMove,    IntTreeStep::kFormCalc32,
                                          IntTreeStep::kFormCalc64,  IntTreeStep::kFormByte,
                                          IntTreeStep::kFormCompare, IntTreeStep::kFormUnary,
                                          IntTreeStep::kFormChecked, IntTreeStep::kFormElement};
        const bool byOperator = step.How == IntTreeStep::kCalculate32 ||
                                step.How == IntTreeStep::kCalculate64 || step.How == IntTreeStep::kCompare;
        step.Form = static_cast<uint8_t>(kFirstForm[step.How] + (byOperator ? step.Op : 0));
        if (step.How == IntTreeStep::kUnary) {
            // The lane (an Integer, an Int64, a one-byte value) and the operator laid out.
            const uint8_t code = tree->RegCode[step.Dest];
            const uint8_t lane = code == btS32   ? IntTreeStep::kUnaryLane32
                                 : code == btS64 ? IntTreeStep::kUnaryLane64
                                                 : IntTreeStep::kUnaryLaneByte;
            const uint8_t op = step.Op == opBooleanNot ? IntTreeStep::kUnaryNot
                               : step.Op == opNegate   ? IntTreeStep::kUnaryNegate
                                                       : IntTreeStep::kUnaryBitwiseNot;
            step.Form = static_cast<uint8_t>(IntTreeStep::kFormUnary + lane + op);
        }
    }
    read(0);
    // A move into a temporary that a calculation into it follows further on, the steps between
    // neither reading nor writing the temporary nor writing what the move reads: the move taken
    // down to the calculation (the registers hold the same values there), so that the two run as
    // one step (below).
    const auto reads = [](const IntTreeStep& s, uint8_t r) {
        const bool y = s.How == IntTreeStep::kCompare || s.How == IntTreeStep::kCheckedCompare ||
                       s.How == IntTreeStep::kElement;
        const bool dest = s.How == IntTreeStep::kCalculate32 || s.How == IntTreeStep::kCalculate64 ||
                          s.How == IntTreeStep::kCalculateByte || s.How == IntTreeStep::kUnary;
        return s.X == r || (y && s.Y == r) || (dest && s.Dest == r);
    };
    for (size_t k = 0; k + 2 < tree->Steps.size(); ++k) {
        const IntTreeStep move = tree->Steps[k];
        if (move.How != IntTreeStep::kMove) continue;
        size_t q = k + 1;
        while (q < tree->Steps.size() && !reads(tree->Steps[q], move.Dest) &&
               tree->Steps[q].Dest != move.Dest && tree->Steps[q].Dest != move.X)
            ++q;
        if (q == k + 1 || q == tree->Steps.size()) continue;
        const IntTreeStep& calc = tree->Steps[q];
        if (calc.Dest != move.Dest || calc.X == move.Dest ||
            (calc.How != IntTreeStep::kCalculate32 && calc.How != IntTreeStep::kCalculate64))
            continue;
        tree->Steps.erase(tree->Steps.begin() + static_cast<std::ptrdiff_t>(k));
        tree->Steps.insert(tree->Steps.begin() + static_cast<std::ptrdiff_t>(q) - 1, move);
    }
    // A move into a temporary and the calculation into it that follows it run as one step, its
    // right the calculation's operand (read before the move: not the temporary itself).
    for (size_t k = 0; k + 1 < tree->Steps.size(); ++k) {
        IntTreeStep& move = tree->Steps[k];
        const IntTreeStep& calc = tree->Steps[k + 1];
        if (move.How != IntTreeStep::kMove || calc.Dest != move.Dest || calc.X == move.Dest ||
            (calc.How != IntTreeStep::kCalculate32 && calc.How != IntTreeStep::kCalculate64))
            continue;
        const uint8_t first = calc.How == IntTreeStep::kCalculate32 ? IntTreeStep::kFormMoveCalc32
                                                                    : IntTreeStep::kFormMoveCalc64;
        move.Form = static_cast<uint8_t>(first + calc.Op);
        move.Y = calc.X;
        tree->Steps.erase(tree->Steps.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    }
    // A temporary that a step writes whole and a move then copies into another, read by no other
    // step (T1 := x < y; T0 := T1): the step writes the other at once.
    const auto writesWhole = [](const IntTreeStep& step) {
        return step.How == IntTreeStep::kMove || step.How == IntTreeStep::kCompare ||
               step.How == IntTreeStep::kCheckedCompare || step.Form >= IntTreeStep::kFormMoveCalc32;
    };
    for (size_t k = 1; k < tree->Steps.size(); ++k) {
        const IntTreeStep& move = tree->Steps[k];
        IntTreeStep& before = tree->Steps[k - 1];
        const uint8_t t = move.X;
        if (move.Form != IntTreeStep::kFormMove || t == 0 || t >= kIntTreeTemporaries || before.Dest != t ||
            !writesWhole(before))
            continue;
        bool readLater = false;
        for (size_t q = k + 1; q < tree->Steps.size(); ++q) {
            const IntTreeStep& later = tree->Steps[q];
            readLater |= later.X == t || later.Y == t || later.Dest == t;
        }
        if (readLater) continue;
        before.Dest = move.Dest;
        tree->Steps.erase(tree->Steps.begin() + static_cast<std::ptrdiff_t>(k));
        --k;
    }
    ImmediateConstants(*tree);
    if (tree->Use) tree->UseStore = IntTree::kUseFound;
    if (ends) tree->UseStore = IntTree::kStoreCondition;
    if (tree->Use && tree->Use->Code == hAssign && tree->Use->A.How == Shape::Direct && !tree->Use->A.Temp) {
        const uint8_t z = tree->Use->A.Type->FBaseType, t = tree->RegCode[0];
        if (z == btS64 && (t == btS32 || t == btS64))
            tree->UseStore = IntTree::kStoreInt64;
        else if (z == btS32 && t == btS32)
            tree->UseStore = IntTree::kStoreInt32;
        else if (z == t && (z == btU8 || z == btChar))
            tree->UseStore = IntTree::kStoreByte;
    }
    // The loads in the order Run takes them: constants, stack items, the rest (none writes
    // anything, so their order changes nothing).
    const auto rank = [](const IntTreeLoad& l) {
        return l.How == IntTreeLoad::kConstant ? 0 : l.How == IntTreeLoad::kStack ? 1 : 2;
    };
    std::stable_sort(tree->Loads.begin(), tree->Loads.end(),
                     [&](const IntTreeLoad& a, const IntTreeLoad& b) { return rank(a) < rank(b); });
    tree->Leaf = true;
    for (size_t k = 0; k < tree->Loads.size(); ++k) {
        const IntTreeLoad& l = tree->Loads[k];
        IntTreeStep& load = tree->Program.emplace_back();
        load.Dest = l.Reg;
        load.X = static_cast<uint8_t>(k);
        switch (l.How) {
            case IntTreeLoad::kConstant:
                load.Form = IntTreeStep::kFormLoadConstant;
                load.Imm = l.Value;
                load.Op = l.Code;
                break;
            case IntTreeLoad::kStack:
                // The item's offset and the types it may have read from the step.
                load.Form = tree->Checked                ? IntTreeStep::kFormLoadStack
                            : (l.Accept & kLaneS32) != 0 ? IntTreeStep::kFormLoadStack32
                            : l.Accept == kLaneU8        ? IntTreeStep::kFormLoadStackByte
                                                         : IntTreeStep::kFormLoadStack;
                load.Imm = l.O->Base.Offset;
                load.Op = l.Accept;
                break;
            case IntTreeLoad::kGlobal:
                // The global's address and type read from the step.
                load.Form = l.Accept == kLaneS32   ? IntTreeStep::kFormLoadGlobal32
                            : l.Accept == kLaneS64 ? IntTreeStep::kFormLoadGlobal64
                                                   : IntTreeStep::kFormLoadGlobalByte;
                load.Imm = reinterpret_cast<intptr_t>(l.Data);
                load.Op = l.Code;
                break;
            case IntTreeLoad::kArray:
                if (l.O->How == Shape::Direct) {
                    // A global's array, whose type never changes: the base type of its elements,
                    // which the load must accept, found now and read from the step with the
                    // global's operand.
                    const TPSTypeRec* element =
                        l.O->Type->FBaseType == btArray
                            ? static_cast<const TPSTypeRec_Array*>(l.O->Type)->FArrayType
                            : static_cast<const TPSTypeRec_StaticArray*>(l.O->Type)->FArrayType;
                    if (!element || !(LaneBit(element->FBaseType) & l.Accept)) return nullptr;
                    load.Form = IntTreeStep::kFormLoadArray;
                    load.Imm = reinterpret_cast<intptr_t>(l.O);
                    load.Op = element->FBaseType;
                    break;
                }
                // The item's offset and the element types it may have read from the step.
                load.Form = IntTreeStep::kFormLoadArrayStack;
                load.Imm = l.O->Base.Offset;
                load.Op = l.Accept;
                break;
            case IntTreeLoad::kPlace:
                load.Form = IntTreeStep::kFormLoadPlace;
                tree->Leaf = false;
                break;
        }
    }
    tree->Program.insert(tree->Program.end(), tree->Steps.begin(), tree->Steps.end());
    IntTreeStep& end = tree->Program.emplace_back();
    end.Form = static_cast<uint8_t>(IntTreeStep::kFormEnd + tree->UseStore);
    if (tree->UseStore == IntTree::kStoreCondition)
        end.Imm = tree->Pushes - 1;
    else if (tree->UseStore != IntTree::kNoUse && tree->UseStore != IntTree::kUseFound)
        end.Imm = reinterpret_cast<intptr_t>(tree->Use->A.Data);
    tree->Leaf = tree->Leaf && !tree->Checked && tree->UseStore != IntTree::kUseFound;
    ChainSteps(*tree);
    return tree;
}

}  // namespace tv::script::decoded
