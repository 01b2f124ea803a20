// The interpreter: decodes and runs one instruction at a time, keeps the call stack of return
// addresses, parameters and locals, and implements try/finally/except with a stack of exception
// frames. Every failure becomes a recorded error that unwinds to the innermost frame handling it.

#include <algorithm>

#include "platform/rtl/format.h"
#include "platform/rtl/interrupt.h"
#include "script/common/arith.h"
#include "script/common/byte_io.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/value_access.h"

namespace tv::script {

namespace {
// Format text for an element index at or past the array's length, filled with the index and the
// length as two int32 values; index 5 on a 3-element array reads "Element Index is 5, Array length
// = 3".
constexpr std::string_view kArrayRange =
    "Out Of Range! Element index is out of Array range: Element Index is %d, Array length = %d";
using Frame = TPSExceptionHandler;
// Marks a frame part (finally, except, second finally, end of block, return or leave target) as
// absent or already used; every frame step tests against it before jumping.
constexpr uint32_t kUnset = Frame::kFrameUnset;

// Loads the operand as an integer of its own base type into 64 bits and keeps the low 32 bits, so
// a signed -1 comes out as 0xFFFFFFFF; it serves jump tests, flags and element indexes.
uint32_t OrdinalValue(const TPSOperandRef& o) {
    int64_t v = 0;
    LoadInteger(o.Data, o.Type->FBaseType, v);
    return static_cast<uint32_t>(v);
}
}  // namespace

// The procedure record owns every constant CachedConstant decoded for it, and frees each heap
// value here.
TPSInternalProcRec::~TPSInternalProcRec() {
    for (const TPSCachedConstant& c : Constants) DestroyHeapValue(c.Value);
}

// The first call picks the type and keeps it in fPointerTypeInUse; every later call returns that
// kept type without searching again.
const TPSTypeRec* TPSExec::PointerType() const {
    if (!fPointerTypeInUse) {
        // The container's first Pointer type (it never changes while loaded), else the executor's own.
        const TPSTypeRec* t = FindType2(btPointer);
        fPointerTypeInUse = t ? t : FOwnPointerType.get();
    }
    return fPointerTypeInUse;
}

// ---- operand decoding

bool TPSExec::ReadCode32(uint32_t& v) {
    // Both tests are needed: with the position past the end, the unsigned difference wraps to a
    // large value and would pass the first test, so the second test catches it.
    if (FDataLength - FCurrentPosition < 4 || FCurrentPosition > FDataLength) {
        CMD_Err(ErOutOfRange);
        return false;
    }
    // Reads four code bytes as a uint32 through PeekU32, then moves past them.
    v = PeekU32(std::string_view(reinterpret_cast<const char*>(FData), FDataLength), FCurrentPosition);
    FCurrentPosition += 4;
    return true;
}

// A source is always followed through a Pointer to its target.
inline bool TPSExec::ReadSource(TPSOperandRef& o) {
    return ReadPlace(o, true);
}

// The fast readers go first. QuickOperand takes a plain variable or an already cached constant,
// and QuickElement takes an element. Each leaves FCurrentPosition untouched and records nothing
// when it returns false, so ReadOperand then reads the same bytes in full and records the error
// where one applies.
bool TPSExec::ReadPlace(TPSOperandRef& o, bool deref) {
    return QuickOperand(o, deref) || QuickElement(o, deref) || ReadOperand(o, deref);
}

// Reads one code byte and moves past it; at or past the end it records ErOutOfRange.
bool TPSExec::ReadCode8(uint8_t& v) {
    if (FCurrentPosition >= FDataLength) {
        CMD_Err(ErOutOfRange);
        return false;
    }
    v = FData[FCurrentPosition++];
    return true;
}

// A destination must be writable. A constant (Temp) is read in full first, so the position is past
// it, and is then refused with erInvalidOpcodeParameter.
bool TPSExec::ReadDestination(TPSOperandRef& o, bool deref) {
    if (!ReadPlace(o, deref)) return false;
    if (o.Temp) {
        CMD_Err(erInvalidOpcodeParameter);
        return false;
    }
    return true;
}

// Numbers below kFirstStackVariable index the globals; the rest are relative to the current frame.
// The global number is clamped to INT32_MAX so a huge number misses in GetItem instead of turning
// negative. The stack index is figured in 64 bits, so a result below 0 or past the top is refused
// instead of wrapping.
bool TPSExec::ReadVariable(uint32_t number, TPSOperandRef& o) {
    TPSVariant* item;
    if (number < kFirstStackVariable) {
        item = FGlobalVars.GetItem(static_cast<int32_t>(std::min<uint32_t>(number, INT32_MAX)));
        if (!item) {
            CMD_Err(erOutOfGlobalVarsRange);
            return false;
        }
    } else {
        const int64_t index = int64_t{FCurrStackBase} + int64_t{number} - kStackBaseVariable;
        item = index >= 0 && index < FStack.Count() ? FStack.GetItem(static_cast<int32_t>(index)) : nullptr;
        if (!item) {
            CMD_Err(erOutOfStackRange);
            return false;
        }
    }
    // The operand points straight at the variable's storage; Temp false marks it writable.
    o.Data = item->Data();
    o.Type = item->FType;
    o.Temp = false;
    return true;
}

namespace {
// A constant string keeps characters no value shares: constants are decoded once and kept, and host
// routines that fill a text buffer write into the characters of the string they get, which would
// change the constant for every later use. Once a copy of it has gone somewhere (a variable, a
// variant, a parameter), the constant takes a copy of its own and leaves the shared characters to
// that value. Nothing is copied while the constant is not shared.
template <class S>
void Unshare(void* constant) {
    // RawGet copies the string held at `constant`, which adds a reference. A count of 3 means a
    // third holder, such as a variable just assigned from it, so the constant swaps in fresh
    // characters and leaves the old ones to that holder.
    const S s = S::RawGet(constant);
    if (s.RefCount() > 2) S::RawSet(constant, S(s.view()));  // the constant's own reference and `s`
}
// Only the Ansi and wide string base types are unshared; every other base type returns unchanged.
void KeepConstantUnshared(void* constant, const TPSTypeRec* type) {
    switch (type->FBaseType) {
        case btString:
        case btPChar:
            return Unshare<AnsiString>(constant);
        case btWideString:
        case btUnicodeString:
            return Unshare<UnicodeString>(constant);
        default:
            return;
    }
}

// Follows a Pointer operand to its target; false for a nil target.
bool DerefOperand(TPSOperandRef& o) {
    // An operand with no type or a non-Pointer type passes through unchanged and counts as
    // success.
    if (!o.Type || o.Type->FBaseType != btPointer) return true;
    const auto p = Load<PointerValue>(o.Data);
    // A nil data pointer or a missing type fails; ReadOperand turns that into
    // erNullPointerException, and the quick readers fall back to the full path.
    if (!p.Data || !p.Type) return false;
    o.Data = p.Data;
    o.Type = p.Type;
    return true;
}
}  // namespace

// Decodes the constant whose okConstant byte sits at `at` in the procedure's code, and does it
// only once. ConstantSlots holds one entry per code byte: 0 means not yet decoded, n means
// Constants[n - 1]. The result carries the value and its Length counted from the kind byte, so
// readers can skip it. On failure, error and errorPos are set and nothing is cached.
bool CachedConstant(const TPSExec& exec, TPSInternalProcRec& proc, uint32_t at, TPSCachedConstant& out,
                    TPSError& error, uint32_t& errorPos) {
    auto& slots = proc.ConstantSlots;
    // The slot table is made on the first constant the procedure reads, one zeroed entry per code
    // byte.
    if (slots.empty()) slots.assign(proc.FLength, 0);
    // A cached slot is used only when `at` lies inside the table; a position past the code falls
    // through to the range error below.
    if (at < slots.size() && slots[at]) {
        out = proc.Constants[slots[at] - 1];
        return true;
    }
    const std::string_view code(proc.FData.data(), proc.FLength);
    // Reading starts after the kind byte; the next four bytes are the type number.
    ByteReader r(code, size_t{at} + 1);
    uint32_t typeNo = 0;
    if (at >= proc.FLength || !r.ReadU32(typeNo)) {
        error = ErOutOfRange;
        errorPos = at + 1;
        return false;
    }
    // Any later failure is reported past the kind byte and the type number, at at + 5.
    errorPos = at + 5;
    const TPSTypeRec* t = exec.GetTypeNo(typeNo);
    if (!t) {
        error = erInvalidType;
        return false;
    }
    // The deleter frees the value on every failing return below and when a string construction
    // throws; only a finished constant is released into the cache.
    std::unique_ptr<TPSVariant, void (*)(TPSVariant*)> v(CreateHeapValue(t), DestroyHeapValue);
    void* d = v->Data();
    std::string_view bytes;
    bool ok = true;
    const uint8_t base = t->FBaseType;
    // Ansi strings and PChar constants are read through ReadString32 as counted bytes.
    if (base == btString || base == btPChar) {
        ok = r.ReadString32(bytes);
        if (ok) AnsiString::RawSet(d, AnsiString(bytes));
    } else if (base == btWideString || base == btUnicodeString) {
        uint32_t count = 0;
        // The count is checked against half the bytes left before it is doubled, so count * 2
        // never reads past the code; a count of 3 reads 6 bytes. A count of 0 keeps the value's
        // default empty string.
        ok = r.ReadU32(count) && count <= r.Remaining() / 2 && r.ReadBytes(size_t{count} * 2, bytes);
        if (ok && count > 0) {
            UnicodeString s;
            s.SetLength(static_cast<int32_t>(count));
            std::memcpy(s.UniqueData(), bytes.data(), bytes.size());
            UnicodeString::RawSet(d, s);
        }
    } else if (base == btProcPtr) {
        uint32_t n = 0;
        ok = r.ReadU32(n);
        // A procedure-pointer constant holds only the procedure number; its other fields stay
        // empty.
        if (ok) Store(d, ProcPtrValue{n, 0, nullptr, nullptr});
    } else if (base == btSet) {
        // A set constant is FByteSize raw bytes copied as they stand.
        const uint32_t n = static_cast<const TPSTypeRec_Set*>(t)->FByteSize;
        ok = r.ReadBytes(n, bytes);
        if (ok) std::memcpy(d, bytes.data(), n);
    } else if (const uint32_t n = FixedConstantSize(base); n > 0) {
        ok = r.ReadBytes(n, bytes);
        if (ok) std::memcpy(d, bytes.data(), n);
    } else {
        error = erInvalidType;
        return false;
    }
    if (!ok) {
        error = ErOutOfRange;
        return false;
    }
    // Length spans the kind byte, the type number and the payload. A constant with 4 payload bytes
    // at 100 is read from 101 to 105 for its type and to 109 for its data, giving Length 9.
    out = {v.release(), static_cast<uint32_t>(r.Position()) - at};
    proc.Constants.push_back(out);
    // The slot stores the index plus one, so 0 keeps meaning "not decoded".
    slots[at] = static_cast<uint32_t>(proc.Constants.size());
    return true;
}

// On failure, the position moves to errorPos before the error is recorded. On success, it moves to
// at + Length, just past the constant.
bool TPSExec::ReadConstant(uint32_t at, TPSOperandRef& o) {
    TPSError error = ErNoError;
    uint32_t errorPos = 0;
    TPSCachedConstant c{};
    if (!CachedConstant(*this, *FCurrProc, at, c, error, errorPos)) {
        FCurrentPosition = errorPos;
        CMD_Err(error);
        return false;
    }
    // Temp true marks a constant: destinations refuse it, and Step unshares its strings after
    // copying from it.
    o = {c.Value->Data(), c.Value->FType, true};
    FCurrentPosition = at + c.Length;
    return true;
}

// Returns null on a miss and records no error; callers fall back to ReadVariable, which reports
// the range error. Stack numbers are taken relative to the current frame's base.
[[gnu::always_inline]] inline TPSVariant* TPSExec::QuickVariable(uint32_t n) const {
    if (n < kFirstStackVariable) return FGlobalVars.GetItem(static_cast<int32_t>(n));
    return FStack.ItemAt(FCurrStackBase, static_cast<int32_t>(n - kStackBaseVariable));
}

// Handles only an okVariable and an okConstant that is already cached; both need at least the kind
// byte and a 4-byte field left. It records no error, and false leaves the position for
// ReadOperand.
[[gnu::always_inline]] inline bool TPSExec::QuickOperand(TPSOperandRef& o, bool deref) {
    const uint32_t pos = FCurrentPosition;
    if (pos > FDataLength || FDataLength - pos < 5) return false;
    const uint8_t kind = FData[pos];
    if (kind == okConstant) {
        const auto& slots = FCurrProc->ConstantSlots;
        // An uncached constant goes the full way, which decodes and caches it, so the next run of
        // the same instruction is served here.
        if (slots.empty() || slots[pos] == 0) return false;
        const TPSCachedConstant& c = FCurrProc->Constants[slots[pos] - 1];
        o = {c.Value->Data(), c.Value->FType, true};
        FCurrentPosition = pos + c.Length;
        return true;
    }
    if (kind != okVariable) return false;
    const TPSVariant* item = QuickVariable(Load<uint32_t>(FData + pos + 1));
    if (!item) return false;
    o = {const_cast<TPSVariant*>(item)->Data(), item->FType, false};
    // A nil Pointer returns false so that ReadOperand reports erNullPointerException for it.
    if (deref && o.Type->FBaseType == btPointer && !DerefOperand(o)) return false;
    FCurrentPosition = pos + 5;
    return true;
}

// An element operand is 9 bytes: the kind byte, the variable number, and four bytes holding either
// a constant index or the number of an index variable.
bool TPSExec::QuickElement(TPSOperandRef& o, bool deref) {
    const uint32_t pos = FCurrentPosition;
    if (pos > FDataLength || FDataLength - pos < 9) return false;
    const uint8_t kind = FData[pos];
    if (kind != okElementConstant && kind != okElementVariable) return false;
    const TPSVariant* item = QuickVariable(Load<uint32_t>(FData + pos + 1));
    if (!item) return false;
    // The variable followed to its target, then the field or element.
    o = {const_cast<TPSVariant*>(item)->Data(), item->FType, false};
    if (!DerefOperand(o)) return false;
    uint32_t index = Load<uint32_t>(FData + pos + 5);
    if (kind == okElementVariable) {
        const TPSVariant* iv = QuickVariable(index);
        if (!iv) return false;
        int64_t v = 0;
        // Only a narrow integer index variable is read here; a Pointer or any other index type is
        // left to ReadOperand.
        if (!IsNarrowIntegerCode(iv->FType->FBaseType)) return false;
        LoadInteger(const_cast<TPSVariant*>(iv)->Data(), iv->FType->FBaseType, v);
        index = static_cast<uint32_t>(v);
    }
    // When quick::SelectElement cannot move the operand to the field or element, false sends the
    // whole operand to the full path, which reports any range error.
    if (!quick::SelectElement(o.Data, o.Type, index)) return false;
    if (deref && !DerefOperand(o)) return false;
    FCurrentPosition = pos + 9;
    return true;
}

// The full reader records an error on every failure. An operand is the kind byte and a 4-byte
// number, and element kinds add a 4-byte index.
bool TPSExec::ReadOperand(TPSOperandRef& o, bool deref) {
    const uint32_t at = FCurrentPosition;
    if (FDataLength - FCurrentPosition < 5 || FCurrentPosition > FDataLength) {
        CMD_Err(ErOutOfRange);
        return false;
    }
    const uint8_t kind = FData[FCurrentPosition++];
    // The constant is decoded from its kind byte, so ReadConstant gets the position before the
    // increment.
    if (kind == okConstant) return ReadConstant(at, o);
    uint32_t number = 0;
    // The five-byte test above already guarantees these four bytes, so the read cannot fail here.
    ReadCode32(number);
    if (kind > okElementVariable) {
        CMD_Err(erInvalidOpcodeParameter);
        return false;
    }
    if (!ReadVariable(number, o)) return false;
    if (kind == okVariable) {
        if (deref && !DerefOperand(o)) {
            CMD_Err(erNullPointerException);
            return false;
        }
        return true;
    }
    // An element: the variable is always followed to its target.
    if (!DerefOperand(o)) {
        CMD_Err(erNullPointerException);
        return false;
    }
    uint32_t index = 0;
    if (!ReadCode32(index)) return false;
    if (kind == okElementVariable) {
        TPSOperandRef iv;
        if (!ReadVariable(index, iv)) return false;
        // An index variable may be a Pointer: its target must then be a narrow integer or a
        // procedure pointer, and a procedure pointer gives its ProcNo as the index.
        if (iv.Type->FBaseType == btPointer) {
            if (!DerefOperand(iv) ||
                !(IsNarrowIntegerCode(iv.Type->FBaseType) || iv.Type->FBaseType == btProcPtr)) {
                CMD_Err(ErTypeMismatch);
                return false;
            }
        } else if (!IsNarrowIntegerCode(iv.Type->FBaseType)) {
            CMD_Err(ErTypeMismatch);
            return false;
        }
        index = iv.Type->FBaseType == btProcPtr ? Load<ProcPtrValue>(iv.Data).ProcNo : OrdinalValue(iv);
    }
    // For a record the index is a field number, turned into a byte offset by FRealFieldOffsets;
    // for arrays it is an element number.
    switch (o.Type->FBaseType) {
        case btRecord: {
            auto* rt = static_cast<const TPSTypeRec_Record*>(o.Type);
            if (index >= rt->FFieldTypes.size()) {
                CMD_Err(ErOutOfRange);
                return false;
            }
            o.Data = static_cast<char*>(o.Data) + rt->FRealFieldOffsets[index];
            o.Type = rt->FFieldTypes[index];
            break;
        }
        case btArray:
        case btStaticArray: {
            const bool dynamic = o.Type->FBaseType == btArray;
            // A dynamic array's length is read from the value, a static array's from its type. A
            // static array of size 3 refuses index 3 with the custom range message.
            const uint32_t length = dynamic ? static_cast<uint32_t>(DynamicArrayLength(o.Data, o.Type))
                                            : static_cast<const TPSTypeRec_StaticArray*>(o.Type)->FSize;
            if (index >= length) {
                CMD_Err2(erCustomError,
                         Format(kArrayRange, {static_cast<int32_t>(index), static_cast<int32_t>(length)}));
                return false;
            }
            const TPSTypeRec* elem = static_cast<const TPSTypeRec_Array*>(o.Type)->FArrayType;
            char* base = dynamic ? static_cast<char*>(DynamicArrayData(o.Data)) : static_cast<char*>(o.Data);
            // The byte offset is figured in 64 bits, as index times the element's real size.
            o.Data = base + uint64_t{index} * elem->FRealSize;
            o.Type = elem;
            break;
        }
        default:
            CMD_Err(erInvalidType);
            return false;
    }
    if (deref && !DerefOperand(o)) {
        CMD_Err(erNullPointerException);
        return false;
    }
    return true;
}

// ---- running

bool TPSExec::RunScript() {
    // Nothing loaded: the error that left nothing to run (a refused load) stays recorded.
    if (FStatus != isLoaded && FStatus != isPaused) return false;
    // A fresh run starts with no exception frames, while a resumed pause keeps the frames it
    // stopped inside.
    if (FStatus == isLoaded) FExceptionStack.clear();
    // Clears the recorded error, so the result at the end reflects only this run.
    StoreException(-1, -1, ErNoError, {}, nullptr);
    // DoReturn restores this status when it pops a return address with no procedure, which hands
    // control back to the host that called.
    const TPSStatus entryStatus = FStatus;
    switch (FStatus) {
        case isLoaded: {
            if (FMainProc == kNoMainProc) return false;
            TPSProcRec* main = GetProcNo(FMainProc);
            if (!main || main->IsExternal()) {
                CMD_Err(erNoMainProc);
                FStatus = isLoaded;
                return false;
            }
            // With globals unmade, the run ends before entering main, and the error is recorded
            // against main's start.
            if (RefuseUnmadeGlobals(static_cast<TPSInternalProcRec*>(main))) return false;
            EnterProc(static_cast<TPSInternalProcRec*>(main), 0);
            // A base of -1 marks the main procedure: DoReturn ends the run when it returns with a
            // negative base.
            FCurrStackBase = -1;
            break;
        }
        case isPaused:
            break;
        default:
            return false;
    }
    // fRunDepth counts nested runs, such as a host routine running script inside a run.
    ++fRunDepth;
    // A failing step whose error a frame caught leaves the status running with a jump into the
    // handler. The loop then enters again, so the run goes on from the handler.
    do {
        FStatus = isRunning;
        // Whether the line hook runs is decided afresh on each pass.
        const bool lineHook = FOnRunLine || (fWantsLineHook && LineHookListened());
        if (fBytesOnly)
            RunBytes(entryStatus, lineHook);
        else
            RunLoop(entryStatus, lineHook);
    } while (!FExceptionStack.empty() && FStatus == isRunning);
    // Only the outermost run frees retired decoded code, since inner runs return into callers that
    // may still be inside it.
    if (--fRunDepth == 0) fRetiredCode.clear();
    // A stop inside a script procedure that a host routine called ends the run it interrupted too:
    // the outer run winds up the stack once it is back in its own loop.
    if (FStatus == isLoaded && fRunDepth == 0) {
        FStack.Clear();
        if (FCallCleanup) Cleanup();
    }
    // The run succeeds only when no error is left recorded; an error moved into a frame and
    // handled there counts as none.
    return ExEx == ErNoError;
}

// Records erOutOfMemory against position 0 of `p` by making it current for the moment, then
// restores the procedure and position that were current.
bool TPSExec::RefuseUnmadeGlobals(TPSInternalProcRec* p) {
    if (!fGlobalsUnmade) return false;
    TPSInternalProcRec* const proc = FCurrProc;
    const uint32_t position = FCurrentPosition;
    FCurrProc = p;
    FCurrentPosition = 0;
    CMD_Err(erOutOfMemory);
    FCurrProc = proc;
    FCurrentPosition = position;
    return true;
}

// A running script only changes its status here; the loop notices after the current step, and
// RunScript clears the stack once the outermost run ends. A paused script is not inside any loop,
// so its stack and temporaries are cleared at once.
void TPSExec::Stop() {
    if (FStatus == isRunning) {
        FStatus = isLoaded;
    } else if (FStatus == isPaused) {
        FStatus = isLoaded;
        FStack.Clear();
        FTempVars.Clear();
    }
}

// Only a running script can pause; the loop stops after the current step.
void TPSExec::Pause() {
    if (FStatus == isRunning) FStatus = isPaused;
}

// A return address is never popped, so a pop cannot remove the link its frame returns through.
bool TPSExec::PopChecked() {
    const TPSVariant* top = FStack.Top();
    if (!top || top->FType == FReturnAddressType.get()) {
        CMD_Err(erOutOfStackRange);
        return false;
    }
    FStack.Pop();
    return true;
}

bool TPSExec::CallHost(TPSExternalProcRec& p) {
    return CallHostInLine(p);
}

// `serial` is fErrorSerial as it was before the call.
void TPSExec::HostCallFailed(uint32_t serial) {
    // An error the routine recorded here has unwound already. One that a script procedure it ran
    // left unhandled unwinds here as well; with none, the call itself failed.
    if (fErrorSerial != serial && fErrorDepth == fRunDepth) return;
    if (ExEx != ErNoError)
        StoreException(ExProc, ExPos, ExEx, ExParam, ExObject);
    else
        CMD_Err(erCouldNotCallProc);
}

// Undoes a call whose procedure failed while pushing its local variables. It acts only when pushAt
// lies in the run of opPushNew instructions that begins the code, and the stack holds exactly the
// locals pushed so far. With pushAt at the third push, `at` is 2 * kPushNewLength and two items
// must sit above the return address.
void TPSExec::BackOutOfUnenteredCall(uint32_t pushAt) {
    // A procedure's local variables are the pushes its code begins with, all on the stack above
    // its return address.
    uint32_t at = 0;
    while (at < pushAt && FData[at] == opPushNew) at += kPushNewLength;
    if (at != pushAt || FCurrStackBase < 0 ||
        FStack.Count() - 1 - FCurrStackBase != static_cast<int32_t>(at / kPushNewLength))
        return;
    TPSVariant* ret = FStack.GetItem(FCurrStackBase);
    if (!ret || ret->FType != FReturnAddressType.get()) return;
    const auto r = Load<ReturnAddressValue>(ret->Data());
    if (!r.Proc) return;  // a host called it: the host sees the error
    // Drops the partial locals and the return address, then returns to the caller's position, so
    // the error that follows stands at the call.
    FStack.PopTo(FCurrStackBase);
    FCurrStackBase = r.StackBase;
    EnterProc(r.Proc, r.Position);
}

// A host procedure runs at once. A script procedure gets a return address with the current
// procedure, the position after the call and the old base, and the new base is that return
// address's index. A full stack throws from PushType and is handled as an error.
bool TPSExec::CallProc(TPSProcRec* p) {
    if (p->IsExternal()) return CallHost(*static_cast<TPSExternalProcRec*>(p));
    try {
        TPSVariant* ret = FStack.PushType(FReturnAddressType.get());
        Store(ret->Data(), ReturnAddressValue{FCurrProc, FCurrentPosition, FCurrStackBase, nullptr});
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
    FCurrStackBase = FStack.Count() - 1;
    EnterProc(static_cast<TPSInternalProcRec*>(p), 0);
    return true;
}

// The instructions of loops and their counters in their common forms, done without any call;
// false leaves the instruction to Step, unread.
[[gnu::always_inline]] inline bool TPSExec::QuickStep(uint8_t opcode) {
    // `at` is the position just after the opcode. Paths ending in break may have read operands, so
    // the bottom of the switch puts the position back at `at`.
    const uint32_t at = FCurrentPosition;
    TPSOperandRef a;
    switch (opcode) {
        case opJump:
            if (FDataLength - at < 4) return false;
            // The jump counts from the end of its 4-byte field in uint32 arithmetic: at 10 with d
            // 20 lands at 34, and a large d wraps to a backward jump.
            FCurrentPosition = at + 4 + Load<uint32_t>(FData + at);
            return true;
        case opJumpIfZero:
        case opJumpIfNotZero: {
            if (FDataLength - at < 4) return false;
            const uint32_t d = Load<uint32_t>(FData + at);
            FCurrentPosition = at + 4;
            // Only a one-byte (btU8) condition is tested here; any other type goes to Step, which
            // accepts any narrow integer.
            if (!QuickOperand(a) || a.Type->FBaseType != btU8) break;
            if ((Load<uint8_t>(a.Data) != 0) == (opcode == opJumpIfNotZero)) FCurrentPosition += d;
            return true;
        }
        case opIncrement:
        case opDecrement:
            if (!QuickOperand(a) || a.Temp || (a.Type->FBaseType != btS32 && a.Type->FBaseType != btU32))
                break;
            // Adding 0xFFFFFFFF subtracts one modulo 2^32; for both S32 and U32, 0 decremented
            // becomes 0xFFFFFFFF, which is -1 as S32.
            Store<uint32_t>(a.Data, Load<uint32_t>(a.Data) + (opcode == opIncrement ? 1u : 0xFFFFFFFFu));
            return true;
        case opPop: {
            const TPSVariant* top = FStack.Top();
            // A return address on top is left to Step, whose PopChecked records the error; this
            // path leaves the position untouched.
            if (!top || top->FType == FReturnAddressType.get()) return false;
            FStack.Pop();
            return true;
        }
        case opPushReference: {
            const TPSTypeRec* pt = PointerType();
            if (!QuickOperand(a) || a.Temp) break;
            // TryPushType gives null when there is no room, and Step then pushes again through
            // PushType and reports the failure.
            TPSVariant* item = FStack.TryPushType(pt);
            if (!item) break;
            Store(item->Data(), PointerValue{a.Data, a.Type, 0});
            return true;
        }
        case opSetFlag: {
            if (!QuickOperand(a) || a.Type->FBaseType != btU8 || FCurrentPosition >= FDataLength) break;
            // The flag is the condition's truth exclusive-or the invert byte: a condition of 1
            // with invert 1 gives false.
            FJumpFlag = (Load<uint8_t>(a.Data) != 0) != (FData[FCurrentPosition++] != 0);
            return true;
        }
        case opJumpIfFlag:
            if (FDataLength - at < 4) return false;
            // Without the flag, the jump only skips its 4-byte field.
            FCurrentPosition = at + 4 + (FJumpFlag ? Load<uint32_t>(FData + at) : 0);
            return true;
        case opCall: {
            if (FDataLength - at < 4) return false;
            TPSProcRec* p = GetProcNo(Load<uint32_t>(FData + at));
            // A host procedure or an unknown number goes to Step, which calls the host or reports
            // erOutOfProcRange.
            if (!p || p->IsExternal()) return false;
            TPSVariant* ret = FStack.TryPushType(FReturnAddressType.get());
            if (!ret) return false;
            // The return position at + 4 lies just past the procedure number.
            Store(ret->Data(), ReturnAddressValue{FCurrProc, at + 4, FCurrStackBase, nullptr});
            FCurrStackBase = FStack.Count() - 1;
            EnterProc(static_cast<TPSInternalProcRec*>(p), 0);
            return true;
        }
        case opPushNew: {
            if (FDataLength - at < 4) return false;
            const TPSTypeRec* t = GetTypeNo(Load<uint32_t>(FData + at));
            if (!t || !FStack.TryPushType(t)) return false;
            FCurrentPosition = at + 4;
            return true;
        }
        case opAssign: {
            TPSOperandRef b;
            if (!QuickOperand(a) || a.Temp || !QuickOperand(b)) break;
            const uint8_t dt = a.Type->FBaseType, st = b.Type->FBaseType;
            // Two values of the same 32-bit integer type copy as raw bits.
            if (dt == st && (dt == btS32 || dt == btU32)) {
                Store(a.Data, Load<uint32_t>(b.Data));
                return true;
            }
            // A string from a constant gets characters of its own: the full way.
            if ((b.Temp && quick::IsStringCode(dt)) || !quick::Assign(a.Data, dt, b.Data, st)) break;
            return true;
        }
        case opCalculate: {
            if (at >= FDataLength) return false;
            const uint8_t op = FData[at];
            FCurrentPosition = at + 1;
            TPSOperandRef b;
            if (!QuickOperand(a) || a.Temp || !QuickOperand(b)) break;
            const uint8_t lt = a.Type->FBaseType, rt = b.Type->FBaseType;
            // When LaneOp32 declines an operation, the whole instruction goes to Step.
            if (lt == btS32 && rt == btS32) {
                int32_t x = Load<int32_t>(a.Data);
                if (!quick::LaneOp32(op, x, Load<int32_t>(b.Data))) break;
                Store(a.Data, x);
                return true;
            }
            if (!quick::Calculate(op, a.Data, lt, b.Data, rt)) break;
            return true;
        }
        case opCompare: {
            if (at >= FDataLength) return false;
            const uint8_t op = FData[at];
            FCurrentPosition = at + 1;
            TPSOperandRef b, c;
            // Only comparison ops up to cmpEqual, written to a one-byte destination, are done
            // here.
            if (op > cmpEqual || !QuickOperand(a) || a.Temp || a.Type->FBaseType != btU8 ||
                !QuickOperand(b) || !QuickOperand(c))
                break;
            if (b.Type->FBaseType == btS32 && c.Type->FBaseType == btS32) {
                Store<uint8_t>(a.Data, quick::OrderHolds(op, Load<int32_t>(b.Data), Load<int32_t>(c.Data)) ? 1 : 0);
                return true;
            }
            int order = 0;
            if (!quick::Compare(b.Data, b.Type->FBaseType, c.Data, c.Type->FBaseType, order)) break;
            Store<uint8_t>(a.Data, quick::FromOrder(op, order) ? 1 : 0);
            return true;
        }
        default:
            return false;
    }
    // The operands read so far are put back unread, so Step decodes the instruction from its first
    // operand.
    FCurrentPosition = at;
    return false;
}

// Runs one instruction: QuickStep first, then Step on the same bytes when QuickStep declines.
bool TPSExec::StepBytes(TPSStatus entryStatus) {
    if (FCurrentPosition >= FDataLength) [[unlikely]] {
        // Out of the code, or the code not set since the decoded loop entered the procedure
        // (EnterDecodedProc).
        SetCodeBytes();
        if (FCurrentPosition >= FDataLength) {
            CMD_Err(ErOutOfRange);
            return false;
        }
    }
    const uint32_t serial = fErrorSerial;
    const uint8_t opcode = FData[FCurrentPosition++];
    // QuickStep returns false with the position at the operands, so Step reads them from the
    // start.
    if (QuickStep(opcode) || Step(opcode, entryStatus)) return true;
    // Every failing instruction leaves an error behind.
    if (fErrorSerial == serial) CMD_Err(ErInternalError);
    return false;
}

void TPSExec::RunBytes(TPSStatus entryStatus, bool lineHook) {
    if (!lineHook) fLineHookSkipped = fWantsLineHook;
    SetCodeBytes();
    for (;;) {
        // A step or pause a host routine asked for, or an interruption, brings the hook in from the
        // next instruction on.
        if (!lineHook && (fLineHookRequested || InterruptRequested())) [[unlikely]]
            lineHook = true;
        if (lineHook) {
            // The interruption and the hook run before the instruction; either may stop the run or
            // record an error, which unwinds as one the instruction recorded, and the loop goes on
            // where it led.
            const uint32_t before = fErrorSerial;
            try {
                if (InterruptRequested()) ServeInterrupt();
                if (FStatus == isRunning && fErrorSerial == before && LineHookDue()) DoRunLine();
            } catch (...) {
                HandleException(std::current_exception());
            }
            if (FStatus != isRunning) return;
            // The interrupt or hook recorded an error that already moved execution to a handler,
            // so the loop checks its state again before stepping.
            if (fErrorSerial != before) continue;
        }
        // A failing step or a status change ends this pass; RunScript decides whether to come back
        // in.
        if (!StepBytes(entryStatus) || FStatus != isRunning) return;
    }
}

// The full decoder: every opcode reads its operands with error reporting, and every false return
// has an error recorded.
bool TPSExec::Step(uint8_t opcode, TPSStatus entryStatus) {
    TPSOperandRef a, b, c;
    switch (opcode) {
        case opAssign:
            if (!ReadDestination(a, true) || !ReadSource(b) || !AssignValue(a.Data, b.Data, a.Type, b.Type))
                return false;
            // Only a constant source needs this: the assignment has just handed the destination a
            // reference to the constant's characters.
            if (b.Temp) {
                try {
                    KeepConstantUnshared(b.Data, b.Type);
                } catch (...) {
                    HandleException(std::current_exception());
                    return false;
                }
            }
            return true;
        case opCalculate: {
            uint8_t op = 0;
            // The operation byte comes before the operands.
            return ReadCode8(op) && ReadDestination(a, true) && ReadSource(b) &&
                   CalculateInPlace(a.Data, b.Data, op, b.Type, a.Type);
        }
        case opPushValue: {
            if (!ReadSource(a)) return false;
            try {
                // A new stack item of the source's type receives a copy of the value.
                TPSVariant* item = FStack.PushType(a.Type);
                if (!AssignValue(item->Data(), a.Data, a.Type, a.Type)) return false;
                if (a.Temp) KeepConstantUnshared(a.Data, a.Type);
                return true;
            } catch (...) {
                HandleException(std::current_exception());
                return false;
            }
        }
        case opPushReference: {
            if (!ReadDestination(a, true)) return false;
            try {
                // The pushed Pointer item is made to point at the destination place by
                // PointValueAt.
                TPSVariant* item = FStack.PushType(PointerType());
                PointValueAt(item->Data(), a.Data, a.Type);
            } catch (...) {
                HandleException(std::current_exception());
                return false;
            }
            return true;
        }
        case opPop:
            return PopChecked();
        case opCall: {
            uint32_t n = 0;
            if (!ReadCode32(n)) return false;
            TPSProcRec* p = GetProcNo(n);
            if (!p) {
                CMD_Err(erOutOfProcRange);
                return false;
            }
            return CallProc(p);
        }
        case opJump:
        case opJumpIfFlag:
        case opPopJump:
        case opPopPopJump: {
            uint32_t d = 0;
            if (!ReadCode32(d)) return false;
            // The pop variants remove one or two items before jumping; a return address on top
            // stops the jump with an error.
            if (opcode == opPopJump || opcode == opPopPopJump) {
                if (!PopChecked()) return false;
                if (opcode == opPopPopJump && !PopChecked()) return false;
            }
            if (opcode != opJumpIfFlag || FJumpFlag) JumpTo(FCurrentPosition + d);
            return true;
        }
        case opJumpIfNotZero:
        case opJumpIfZero: {
            uint32_t d = 0;
            if (!ReadCode32(d) || !ReadSource(a)) return false;
            if (!IsNarrowIntegerCode(a.Type->FBaseType)) {
                CMD_Err(erInvalidType);
                return false;
            }
            // The jump is taken when the condition's truth matches the opcode: non-zero for
            // opJumpIfNotZero, zero for opJumpIfZero.
            if ((OrdinalValue(a) != 0) == (opcode == opJumpIfNotZero)) JumpTo(FCurrentPosition + d);
            return true;
        }
        case opReturn:
            return DoReturn(entryStatus);
        case opPushNew: {
            uint32_t n = 0;
            if (!ReadCode32(n)) return false;
            const TPSTypeRec* t = GetTypeNo(n);
            if (!t) {
                CMD_Err(erInvalidType);
                return false;
            }
            try {
                FStack.PushType(t);
            } catch (const EStackOverflow&) {
                // A procedure that has no room for its local variables was never entered: the error
                // stands at the call, as when its return address finds no room.
                BackOutOfUnenteredCall(FCurrentPosition - kPushNewLength);
                CMD_Err(erOutOfStackRange);
                return false;
            } catch (...) {
                HandleException(std::current_exception());
                return false;
            }
            return true;
        }
        case opCompare: {
            uint8_t op = 0;
            if (!ReadCode8(op) || !ReadDestination(a, true) || !ReadSource(b) || !ReadSource(c)) return false;
            return CompareValues(b.Data, c.Data, a.Data, b.Type, c.Type, a.Type, op);
        }
        case opCallValue: {
            if (!ReadSource(a)) return false;
            if (a.Type->FBaseType != btProcPtr) {
                CMD_Err(ErTypeMismatch);
                return false;
            }
            const auto pv = Load<ProcPtrValue>(a.Data);
            // ProcNo 0 with code set marks a method pointer, which is called through
            // CallMethodPointer.
            if (pv.ProcNo == 0 && pv.Code) return CallMethodPointer(pv, a.Type);
            TPSProcRec* p = GetProcNo(pv.ProcNo);
            // The main procedure may not be called through a procedure value.
            if (!p || pv.ProcNo == FMainProc) {
                CMD_Err(erOutOfProcRange);
                return false;
            }
            return CallProc(p);
        }
        case opSetPointer: {
            // Both places are read without following pointers, so `a` names the Pointer slot
            // itself.
            if (!ReadPlace(a, false)) return false;
            if (a.Temp || a.Type->FBaseType != btPointer) {
                CMD_Err(erInvalidOpcodeParameter);
                return false;
            }
            if (!ReadPlace(b, false)) return false;
            if (b.Temp) {
                CMD_Err(erInvalidOpcodeParameter);
                return false;
            }
            // `b` is followed once: when it is a Pointer, `a` ends up pointing at its target.
            if (!DerefOperand(b)) {
                CMD_Err(erNullPointerException);
                return false;
            }
            // A copy the pointer owned goes first: it now refers to a value owned elsewhere.
            auto p = Load<PointerValue>(a.Data);
            if (p.Owned != 0 && p.Data) DisposeRawValue(p.Data, p.Type);
            Store(a.Data, PointerValue{b.Data, b.Type, 0});
            return true;
        }
        case opBooleanNot:
        case opNegate:
        case opBitwiseNot:
            if (!ReadSource(a)) return false;
            if (a.Temp) return true;  // a constant: nothing to change
            if (opcode == opBooleanNot) return LogicalNot(a.Data, a.Type);
            if (opcode == opNegate) return NegateValue(a.Data, a.Type);
            return BitwiseNot(a.Data, a.Type);
        case opSetFlag: {
            if (!ReadSource(a)) return false;
            if (!IsNarrowIntegerCode(a.Type->FBaseType)) {
                CMD_Err(erInvalidType);
                return false;
            }
            uint8_t invert = 0;
            if (!ReadCode8(invert)) return false;
            // The same flag rule as the quick path, here accepting any narrow integer.
            FJumpFlag = (OrdinalValue(a) != 0) != (invert != 0);
            return true;
        }
        case opPushFrame:
            return DoPushFrame();
        case opPopFrame: {
            uint8_t sub = 0;
            return ReadCode8(sub) && DoPopFrame(sub);
        }
        case opSetPointerCopy:
            return DoSetPointerCopy();
        case opIncrement:
        case opDecrement: {
            if (!ReadDestination(a, true)) return false;
            // A step of ~0 adds 2^64 - 1, which subtracts one at each integer width StepInPlace
            // handles.
            if (quick::StepInPlace(a.Data, a.Type->FBaseType, opcode == opIncrement ? 1 : ~uint64_t{0}))
                return true;
            CMD_Err(ErTypeMismatch);
            return false;
        }
        case opNop:
            return true;
        default:
            CMD_Err(erInvalidOpcode);
            return false;
    }
}

// Gives `a` a fresh value of its own that copies `b`, or `b`'s target when `b` is a Pointer.
// `owned` is -1 when `b` itself is copied and 1 when a target is copied.
bool TPSExec::DoSetPointerCopy() {
    TPSOperandRef a, b;
    if (!ReadOperand(a, false)) return false;
    if (a.Temp || a.Type->FBaseType != btPointer) {
        CMD_Err(erInvalidOpcodeParameter);
        return false;
    }
    if (!ReadOperand(b, false)) return false;
    auto p = Load<PointerValue>(a.Data);
    if (p.Owned != 0 && p.Data) DisposeRawValue(p.Data, p.Type);
    // `a` is cleared before anything can fail, so it never keeps the address of the value just
    // disposed.
    Store(a.Data, PointerValue{nullptr, nullptr, 0});
    const void* src = b.Data;
    const TPSTypeRec* t = b.Type;
    intptr_t owned = -1;
    if (t->FBaseType == btPointer) {
        const auto sp = Load<PointerValue>(b.Data);
        // A nil source pointer leaves `a` as nil.
        if (!sp.Data) return true;
        src = sp.Data;
        t = sp.Type;
        owned = 1;
    }
    // From now on a reference popped after a call may own what it refers to.
    fPlainPopsUpTo = decoded::kPopsPlain;
    try {
        void* copy = NewRawValue(t);
        // The new value is stored in `a` before copying, so `a` holds it even if the copy fails.
        Store(a.Data, PointerValue{copy, t, owned});
        if (!CopyValues(copy, src, 1, t)) {
            CMD_Err(ErTypeMismatch);
            return false;
        }
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
    return true;
}

// ---- calls and returns

bool TPSExec::DoReturn(TPSStatus entryStatus) {
    // The return waits for the finally parts of its procedure: the frame whose finally part runs
    // keeps the return's position (a call made inside the finally part returns on its own).
    const uint32_t returnAt = FCurrentPosition - 1;
    // Walks the frames of this procedure from the innermost; a frame of an outer procedure (lower
    // BasePtr) or a host barrier ends the walk.
    while (!FExceptionStack.empty()) {
        Frame& f = FExceptionStack.back();
        if (!f.CurrProc || f.BasePtr < FCurrStackBase) break;
        // Each frame's stack size is restored before its finally part runs.
        FStack.PopTo(f.StackSize);
        FCurrStackBase = f.BasePtr;
        if (f.FinallyOffset != kUnset) {
            JumpTo(f.FinallyOffset);
            f.FinallyOffset = kUnset;
            // returnAt is the opReturn byte itself. Once the finally part ends, LeaveFrame jumps
            // back to it and the return runs again with that frame gone.
            f.ReturnTarget = returnAt;
            return true;
        }
        if (f.Finally2Offset != kUnset) {
            JumpTo(f.Finally2Offset);
            f.Finally2Offset = kUnset;
            f.ReturnTarget = returnAt;
            return true;
        }
        FExceptionStack.pop_back();
    }
    if (FCurrStackBase < 0) {
        // The main procedure ended: the run is over, also when it was paused on the way.
        FStatus = isLoaded;
        return true;
    }
    // Drops the locals down to the return address at the base.
    FStack.PopTo(FCurrStackBase + 1);
    TPSVariant* ret = FStack.GetItem(FCurrStackBase);
    if (!ret || ret->FType != FReturnAddressType.get()) {
        CMD_Err(erOutOfStackRange);
        return false;
    }
    // The return address gives the caller's procedure, position and base.
    const auto r = Load<ReturnAddressValue>(ret->Data());
    FStack.Pop();
    FCurrStackBase = r.StackBase;
    if (!r.Proc) {
        FStatus = entryStatus;  // back to the host that called
        return true;
    }
    // Execution goes on in the caller just after its call.
    EnterProc(r.Proc, r.Position);
    return true;
}

// ---- exception frames

bool TPSExec::DoPushFrame() {
    // A frame records the procedure, base and stack size that the error unwinding and returns go
    // back to.
    Frame f;
    f.CurrProc = FCurrProc;
    f.BasePtr = FCurrStackBase;
    f.StackSize = FStack.Count();
    uint32_t d[4];
    // Four 4-byte offsets follow, for finally, except, second finally and end of block, in that
    // order.
    for (uint32_t& x : d)
        if (!ReadCode32(x)) return false;
    uint32_t* parts[4] = {&f.FinallyOffset, &f.ExceptOffset, &f.Finally2Offset, &f.EndOfBlock};
    for (int i = 0; i < 4; ++i) {
        if (d[i] == kUnset) continue;
        // Each offset is signed and counts from the end of the four fields: at 200, an offset of
        // 40 gives 240.
        const int64_t at = int64_t{FCurrentPosition} + static_cast<int32_t>(d[i]);
        // A target outside the code is refused when the frame is pushed, not when it is used.
        if (at < 0 || at >= FDataLength) {
            CMD_Err(ErOutOfRange);
            return false;
        }
        *parts[i] = static_cast<uint32_t>(at);
    }
    FExceptionStack.push_back(std::move(f));
    return true;
}

// Records the same error again, which raises the serial and unwinds from the current frames
// outward.
void TPSExec::ReraiseRecorded() {
    StoreException(ExProc, ExPos, ExEx, ExParam, ExObject);
}

// Frees the innermost frame and goes on: the recorded error again, or where the statement was left
// early, the return that waits, the end of the statement.
bool TPSExec::LeaveFrame(bool endOfBlock) {
    const Frame& f = FExceptionStack.back();
    // Where to go next: a break or continue target first, then a waiting return, then the end of
    // the statement.
    const uint32_t next = f.LeaveTarget != kUnset    ? f.LeaveTarget
                          : f.ReturnTarget != kUnset ? f.ReturnTarget
                                                     : f.EndOfBlock;
    FExceptionStack.pop_back();
    // A pending error at the end of the block is raised again after the frame is popped, so it
    // goes on to the next frame outward.
    if (ExEx != ErNoError && endOfBlock) {
        ReraiseRecorded();
        return true;
    }
    JumpTo(next);
    return true;
}

bool TPSExec::DoPopFrame(uint8_t sub) {
    // The innermost frame must belong to script code; a host barrier (no CurrProc) is never popped
    // here.
    if (FExceptionStack.empty() || !FExceptionStack.back().CurrProc) {
        CMD_Err(ErOutOfRange);
        return false;
    }
    Frame& f = FExceptionStack.back();
    switch (sub) {
        // The try part ended without error: its finally part runs next, or the second finally, or
        // the frame is left.
        case frameEndTry:
            if (f.FinallyOffset != kUnset) {
                JumpTo(f.FinallyOffset);
                f.FinallyOffset = kUnset;
                return true;
            }
            if (f.Finally2Offset != kUnset) {
                // The except part is skipped; the second finally part runs once.
                JumpTo(f.Finally2Offset);
                f.Finally2Offset = kUnset;
                f.ExceptOffset = kUnset;
                return true;
            }
            return LeaveFrame(true);
        case frameEndFinally:
            // An error is still recorded at the end of the finally part and the except part has
            // not run, so the error moves into the frame. LastEx then reports it from there, and
            // ExEx stays clear while the handler runs.
            if (ExEx != ErNoError && f.ExceptOffset != kUnset &&
                f.ExceptOffset != Frame::kFrameExceptRunning) {
                JumpTo(f.ExceptOffset);
                f.ExceptOffset = Frame::kFrameExceptRunning;
                f.ExceptionData = ExEx;
                f.ExceptionObject = ExObject;
                f.ExceptionParam = ExParam;
                f.ExceptionProc = ExProc;
                f.ExceptionPos = ExPos;
                ExEx = ErNoError;
                ExObject = nullptr;
                ExParam.clear();
                return true;
            }
            if (f.Finally2Offset != kUnset) {
                JumpTo(f.Finally2Offset);
                f.Finally2Offset = kUnset;
                return true;
            }
            // The frame is left, and a pending error is raised again only when the block has an
            // end.
            return LeaveFrame(f.EndOfBlock != kUnset);
        case frameEndExcept:
            // The except part has finished, so the error counts as handled.
            f.ExceptOffset = kUnset;
            if (f.Finally2Offset != kUnset) {
                JumpTo(f.Finally2Offset);
                f.Finally2Offset = kUnset;
                return true;
            }
            // After a completed except part, leaving never raises the error again.
            return LeaveFrame(false);
        case frameEndSecondFinally:
            return LeaveFrame(true);
        case frameLeave: {
            // break or continue leaves the statement: its pending finally part runs first.
            const uint32_t after = FCurrentPosition;
            if (f.FinallyOffset != kUnset) {
                JumpTo(f.FinallyOffset);
                f.FinallyOffset = kUnset;
                f.LeaveTarget = after;
                return true;
            }
            if (f.Finally2Offset != kUnset) {
                JumpTo(f.Finally2Offset);
                f.Finally2Offset = kUnset;
                f.ExceptOffset = kUnset;
                f.LeaveTarget = after;
                return true;
            }
            // With no finally part pending, the frame is simply dropped, and a recorded error goes
            // on outward.
            FExceptionStack.pop_back();
            if (ExEx != ErNoError) ReraiseRecorded();
            return true;
        }
        default:
            // An unknown sub-code is ignored.
            return true;
    }
}

// Records the error, and for a real error raises fErrorSerial so callers can see a new one. While
// fQuiet is positive it only records; otherwise it unwinds the frames to the innermost one with an
// unused finally, except or second finally part.
void TPSExec::StoreException(int32_t proc, int32_t position, TPSError ex, std::string s,
                             std::exception_ptr newObject) {
    ExProc = proc;
    ExPos = position;
    ExEx = ex;
    ExParam = std::move(s);
    ExObject = std::move(newObject);
    if (ex == ErNoError) return;
    ++fErrorSerial;
    if (fQuiet > 0) return;
    // HostCallFailed compares this depth with the run depth to tell whether the error already
    // unwound in this run.
    fErrorDepth = fRunDepth;
    while (!FExceptionStack.empty()) {
        Frame& f = FExceptionStack.back();
        // The stack is cut back to the size it had when the frame was pushed.
        FStack.PopTo(f.StackSize);
        if (!f.CurrProc) {
            // A barrier of a host's call into the script: the error goes back to the host.
            FExceptionStack.pop_back();
            // With the base at -1 and the status paused, the loop ends and the host gets the
            // error.
            FCurrStackBase = -1;
            FStatus = isPaused;
            return;
        }
        // The frame's procedure becomes current again before JumpTo moves to its handler.
        EnterProc(f.CurrProc, FCurrentPosition);
        FCurrStackBase = f.BasePtr;
        // A finally part runs with the error still recorded; its end (frameEndFinally) then checks
        // for an except part.
        if (f.FinallyOffset != kUnset) {
            JumpTo(f.FinallyOffset);
            f.FinallyOffset = kUnset;
            return;
        }
        // An except part already running is passed over, so an error raised inside it goes further
        // out.
        if (f.ExceptOffset != kUnset && f.ExceptOffset != Frame::kFrameExceptRunning) {
            JumpTo(f.ExceptOffset);
            f.ExceptOffset = Frame::kFrameExceptRunning;
            f.ExceptionData = ExEx;
            f.ExceptionObject = std::move(ExObject);
            f.ExceptionParam = std::move(ExParam);
            f.ExceptionProc = ExProc;
            f.ExceptionPos = ExPos;
            ExEx = ErNoError;
            ExObject = nullptr;
            ExParam.clear();
            return;
        }
        if (f.Finally2Offset != kUnset) {
            JumpTo(f.Finally2Offset);
            f.Finally2Offset = kUnset;
            return;
        }
        // A frame with nothing left to run is dropped, and unwinding goes on outward.
        FExceptionStack.pop_back();
    }
    // When no frame handles the error, the run is paused so the loop ends.
    if (FStatus != isNotLoaded) FStatus = isPaused;
}

// ---- the current exception

TPSError TPSExec::LastEx() const {
    // Inside an except part the error lives in its frame; otherwise the recorded one is reported.
    return FExceptionStack.empty() ? ExEx : FExceptionStack.back().ExceptionData;
}

std::string TPSExec::LastExParam() const {
    return FExceptionStack.empty() ? ExParam : FExceptionStack.back().ExceptionParam;
}

int32_t TPSExec::LastExProc() const {
    return FExceptionStack.empty() ? ExProc : FExceptionStack.back().ExceptionProc;
}

int32_t TPSExec::LastExPos() const {
    return FExceptionStack.empty() ? ExPos : FExceptionStack.back().ExceptionPos;
}

std::exception_ptr TPSExec::LastExObject() const {
    return FExceptionStack.empty() ? ExObject : FExceptionStack.back().ExceptionObject;
}

// Works only inside a running except part. It records the frame's error again, and StoreException
// passes over that frame's except part, so the error goes to its second finally part or further
// out.
bool TPSExec::RaiseHandledException() {
    if (FExceptionStack.empty() || FExceptionStack.back().ExceptOffset != Frame::kFrameExceptRunning)
        return false;
    Frame& f = FExceptionStack.back();
    // The exception object is moved out of the frame, so only the new record holds it.
    std::exception_ptr obj = std::move(f.ExceptionObject);
    f.ExceptionObject = nullptr;
    const TPSError code = f.ExceptionData;
    std::string param = f.ExceptionParam;
    StoreException(f.ExceptionProc, f.ExceptionPos, code, std::move(param), std::move(obj));
    return true;
}

// Throws the recorded error to the C++ caller: its stored exception object when there is one, else
// an EPSException with the error's text and place.
void TPSExec::RaiseCurrentException() {
    if (ExEx == ErNoError) return;
    if (ExObject) {
        std::exception_ptr e = std::move(ExObject);
        // The object is cleared before the rethrow, so a second call throws the EPSException form
        // instead of the same object.
        ExObject = nullptr;
        std::rethrow_exception(e);
    }
    throw EPSException(ErrorToText(ExEx, ExParam), this, static_cast<uint32_t>(ExProc),
                       static_cast<uint32_t>(ExPos));
}

}  // namespace tv::script
