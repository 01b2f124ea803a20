/*
 * Reads the debug stream written beside a script into one record per procedure, builds each
 * internal procedure's exact-position index, and answers position, name, value and call-stack
 * queries from those records. LoadDebugData needs a loaded script, because it maps procedure
 * numbers through FProcs. TPSDebugExec's DoRunLine runs before each instruction. It refreshes its
 * cached record when the procedure changes, sets the current source position from the exact index,
 * and drives stepping through SourceLine and StepOverLine. Frames are walked through the
 * return-address item at each stack base, which names the caller procedure and the caller's stack
 * base.
 */
#include "script/runtime/debug_exec.h"

#include "script/common/byte_io.h"
#include "script/runtime/value_text.h"

namespace tv::script {

namespace {

// A list of names, each ended by byte 1, the list by byte 0; false when it is cut short.
bool ReadNames(ByteReader& r, std::vector<std::string>& out) {
    // Each pass reads one name or the list end. A terminator right after the previous one gives an
    // empty name, which is kept.
    for (;;) {
        uint8_t b = 0;
        if (!r.ReadU8(b)) return false;
        // The list end is recognised only at the start of a name; inside a name that byte is kept
        // as a character.
        if (b == static_cast<uint8_t>(kDebugListEnd)) return true;
        std::string name;
        while (b != static_cast<uint8_t>(kDebugNameEnd)) {
            name.push_back(static_cast<char>(b));
            if (!r.ReadU8(b)) return false;
        }
        // Names pushed before a cut stay in `out`, so a failed read keeps the names it had already
        // read.
        out.push_back(std::move(name));
    }
}

// Appends to `out` up to the terminator; on a cut stream it returns false and leaves the partial
// name in `out`.
bool ReadFileName(ByteReader& r, std::string& out) {
    uint8_t b = 0;
    for (;;) {
        if (!r.ReadU8(b)) return false;
        if (b == static_cast<uint8_t>(kDebugNameEnd)) return true;
        out.push_back(static_cast<char>(b));
    }
}

}  // namespace

// ClearDebugData is virtual, so in a TPSDebugExec this call also resets the mode to dmRun.
void TPSCustomDebugExec::Clear() {
    TPSExec::Clear();
    ClearDebugData();
}

void TPSCustomDebugExec::ClearDebugData() {
    InvalidateDecodedCode();
    fDebugRecords.clear();
    fLastProc = nullptr;
    fCurrentDebugProc = nullptr;
    fLastEntry = nullptr;
    // These three point into a record's ExactIndex, so they must be reset together with
    // fDebugRecords, which owns that storage.
    fLineHookProc = nullptr;
    fLineHookPositions = nullptr;
    fLineHookPositionCount = 0;
    fProcNames.clear();
    fGlobalVarNames.clear();
    fCurrentSourcePos = fCurrentRow = fCurrentCol = 0;
    fCurrentFile.clear();
}

// The hook positions of `p` are its ExactIndex, nonzero where a position has an entry; a procedure
// without a record gives an empty span.
std::span<const uint32_t> TPSCustomDebugExec::FilteredHookPositions(const TPSProcRec* p) const {
    const TPSProcDebugRecord* rec = FindDebugRecord(p);
    return rec ? std::span<const uint32_t>(rec->ExactIndex) : std::span<const uint32_t>();
}

const TPSProcDebugRecord* TPSCustomDebugExec::FindDebugRecord(const TPSProcRec* proc) const {
    const auto found = fDebugRecords.find(proc);
    return found == fDebugRecords.end() ? nullptr : &found->second;
}

void TPSCustomDebugExec::LoadDebugData(std::string_view data) {
    ClearDebugData();
    // With no script loaded there are no procedures to map numbers to, so the data is ignored and
    // the debug information stays cleared.
    if (FStatus == isNotLoaded) return;
    ByteReader r(data);
    TPSProcDebugRecord* current = nullptr;
    uint32_t currentNo = 0;
    bool haveCurrent = false;
    // The debug record of procedure `no`; nil (reading stops) for -1 or an unknown procedure.
    auto recordOf = [&](uint32_t no) -> TPSProcDebugRecord* {
        // Consecutive records for the same procedure reuse the cached pointer without a map
        // lookup.
        if (haveCurrent && no == currentNo) return current;
        if (no == UINT32_MAX || no >= FProcs.size()) return nullptr;
        TPSProcRec* proc = FProcs[no].get();
        // operator[] creates the record on first use. unordered_map keeps element addresses across
        // rehashing, so `current` stays valid as more records are added.
        current = &fDebugRecords[proc];
        current->Proc = proc;
        currentNo = no;
        haveCurrent = true;
        return current;
    };
    uint8_t code = 0;
    bool reading = true;
    while (reading && r.ReadU8(code)) {
        uint32_t no = 0;
        switch (code) {
            case dbgProcNames:
                reading = ReadNames(r, fProcNames);
                break;
            case dbgVarNames:
                reading = ReadNames(r, fGlobalVarNames);
                break;
            case dbgParamNames:
            case dbgLocalNames: {
                // The procedure number is read first; a failed read or an unknown procedure gives
                // null, and reading stops.
                TPSProcDebugRecord* rec = r.ReadU32(no) ? recordOf(no) : nullptr;
                reading = rec && ReadNames(r, code == dbgParamNames ? rec->ParamNames : rec->VarNames);
                break;
            }
            case dbgPosition: {
                TPositionData d;
                // Field order: file name, procedure number, code position, source position, row,
                // column. The entry is added only when every field was read.
                TPSProcDebugRecord* rec =
                    ReadFileName(r, d.FileName) && r.ReadU32(no) ? recordOf(no) : nullptr;
                reading = rec && r.ReadU32(d.Position) && r.ReadU32(d.SourcePosition) && r.ReadU32(d.Row) &&
                          r.ReadU32(d.Col);
                if (reading) rec->Positions.push_back(std::move(d));
                break;
            }
            default:
                // An unknown code means the rest of the stream cannot be parsed, so everything
                // read is discarded, unlike a cut record.
                ClearDebugData();
                return;
        }
    }
    // Only internal procedures get an index; any other procedure keeps an empty ExactIndex, so At
    // always returns null for it.
    for (auto& [proc, rec] : fDebugRecords) {
        const auto* ip = dynamic_cast<const TPSInternalProcRec*>(proc);
        if (!ip) continue;
        rec.ExactIndex.assign(ip->FLength, 0);
        for (size_t i = 0; i < rec.Positions.size(); ++i) {
            const uint32_t at = rec.Positions[i].Position;
            // Positions past the code are ignored, and for a repeated position the first entry in
            // stream order wins. For example, entries at 0, 5, 5 give ExactIndex[0]=1 and
            // ExactIndex[5]=2.
            if (at < ip->FLength && !rec.ExactIndex[at]) rec.ExactIndex[at] = static_cast<uint32_t>(i + 1);
        }
    }
}

namespace {
// The entry of a position table at `position`, else the last one before it; nil when there is none.
const TPositionData* EntryAtOrBefore(const TPSProcDebugRecord& rec, uint32_t position) {
    // The walk stops at the first entry not before `position`, so it relies on ascending
    // Positions. For example, with positions 0, 4, 9: asking for 6 gives the entry at 4, and
    // asking for 9 gives the entry at 9.
    const TPositionData* last = nullptr;
    for (const TPositionData& d : rec.Positions) {
        if (d.Position < position) {
            last = &d;
            continue;
        }
        if (d.Position == position) last = &d;
        break;
    }
    return last;
}
}  // namespace

bool TPSCustomDebugExec::TranslatePositionEx(uint32_t proc, uint32_t position, uint32_t& pos, uint32_t& row,
                                             uint32_t& col, std::string& fileName) const {
    // `proc` is a procedure number, mapped through GetProcNo.
    const TPSProcDebugRecord* rec = FindDebugRecord(GetProcNo(proc));
    if (!rec || !rec->Proc) return false;
    const TPositionData* last = EntryAtOrBefore(*rec, position);
    // A procedure with a record but no entry at or before `position` still returns true, with
    // zeros and an empty file name.
    pos = last ? last->SourcePosition : 0;
    row = last ? last->Row : 0;
    col = last ? last->Col : 0;
    fileName = last ? last->FileName : std::string();
    return true;
}

void TPSCustomDebugExec::SetPositionFromCode(uint32_t position) const {
    const TPSProcDebugRecord* rec = FCurrProc ? FindDebugRecord(FCurrProc) : nullptr;
    const TPositionData* d = rec ? EntryAtOrBefore(*rec, position) : nullptr;
    fCurrentSourcePos = d ? d->SourcePosition : 0;
    fCurrentRow = d ? d->Row : 0;
    fCurrentCol = d ? d->Col : 0;
    if (d)
        fCurrentFile = d->FileName;
    else
        fCurrentFile.clear();
    // The fields were not set by the hook's exact match, so the next match in DoRunLine must write
    // them again.
    fLastEntry = nullptr;
}

uint32_t TPSCustomDebugExec::TranslatePosition(uint32_t proc, uint32_t position) const {
    uint32_t pos = 0, row = 0, col = 0;
    std::string fn;
    // 0 both for an unknown procedure and for one with no entry at or before the position.
    return TranslatePositionEx(proc, position, pos, row, col, fn) ? pos : 0;
}

uint32_t TPSCustomDebugExec::GetCurrentProcNo() const {
    const int32_t n = ProcNumber(FCurrProc);
    // A negative number means there is no current procedure; it becomes UINT32_MAX, which lies
    // past any name list.
    return n < 0 ? UINT32_MAX : static_cast<uint32_t>(n);
}

uint32_t TPSCustomDebugExec::GetCurrentPosition() const {
    // Code position 0 gives the source position of an entry at 0, else 0, not the current
    // instruction's position.
    return TranslatePosition(GetCurrentProcNo(), 0);
}

const std::vector<std::string>* TPSCustomDebugExec::GetCurrentProcParams() const {
    const TPSProcDebugRecord* rec = FindDebugRecord(FCurrProc);
    return rec ? &rec->ParamNames : nullptr;
}

const std::vector<std::string>* TPSCustomDebugExec::GetCurrentProcVars() const {
    const TPSProcDebugRecord* rec = FindDebugRecord(FCurrProc);
    return rec ? &rec->VarNames : nullptr;
}

namespace {
// The stack item `offset` places from the stack base; counted in 64 bits, so that a number beyond
// the stack gives nil instead of wrapping round to another item.
TPSVariant* ItemFromBase(const TPSStack& stack, int32_t base, int64_t offset) {
    const int64_t at = int64_t{base} + offset;
    return at >= 0 && at < stack.Count() ? stack.GetItem(static_cast<int32_t>(at)) : nullptr;
}
}  // namespace

TPSVariant* TPSCustomDebugExec::GetProcParam(uint32_t i) const {
    // Parameters sit below the base item: parameter 0 at base-1, parameter 1 at base-2.
    return ItemFromBase(FStack, FCurrStackBase, -int64_t{i} - 1);
}

TPSVariant* TPSCustomDebugExec::GetProcVar(uint32_t i) const {
    // Variables sit above the base item: variable 0 at base+1.
    return ItemFromBase(FStack, FCurrStackBase, int64_t{i} + 1);
}

std::string TPSCustomDebugExec::ParamText(const std::vector<std::string>& names, int32_t base) const {
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) {
        // Skipped names still take their stack slot, because `i` counts on, so later parameters
        // keep their offsets.
        if (names[i].empty() || names[i] == "Result") continue;
        TPSVariant* item = FStack.GetItem(base - static_cast<int32_t>(i) - 1);
        s.append(names[i])
            .append(": ")
            .append(item ? ValueToText(MakeValueRef(item, false), {}) : "nil")
            .append("; ");
    }
    // Removes the trailing "; " separator.
    if (s.size() >= 2) s.resize(s.size() - 2);
    return s;
}

std::string TPSCustomDebugExec::GetCallStack(uint32_t& count) const {
    count = 0;
    const TPSProcDebugRecord* rec = FindDebugRecord(FCurrProc);
    // Without a record for the current procedure nothing is listed, not even its callers.
    if ((FStatus != isRunning && FStatus != isPaused) || !rec) return {};
    const uint32_t no = GetCurrentProcNo();
    std::string s = no < fProcNames.size() ? fProcNames[no] : std::string();
    s.append("(").append(ParamText(rec->ParamNames, FCurrStackBase)).append(")");
    count = 1;
    int32_t base = FCurrStackBase;
    // The walk ends at base 0, at an item that is no return address, or at a null procedure.
    while (base > 0) {
        const TPSVariant* item = FStack.GetItem(base);
        if (!item || item->FType != ReturnAddressType()) break;
        const auto ret = Load<ReturnAddressValue>(const_cast<TPSVariant*>(item)->Data());
        if (!ret.Proc) break;
        const int32_t callerNo = ProcNumber(ret.Proc);
        // The name comes from fProcNames for numbers above 0 that fall within the list, else from
        // the procedure's export name.
        const std::string name = callerNo > 0 && static_cast<size_t>(callerNo) < fProcNames.size()
                                     ? fProcNames[static_cast<size_t>(callerNo)]
                                     : ret.Proc->FExportName;
        // The caller's parameters lie below the caller's base, so `base` moves before ParamText
        // reads them.
        base = ret.StackBase;
        const TPSProcDebugRecord* caller = FindDebugRecord(ret.Proc);
        s.append("\r\n").append(name);
        if (caller)
            s.append("(").append(ParamText(caller->ParamNames, base)).append(")");
        else
            s.append("(\?\?\?)");
        ++count;
    }
    return s;
}

// ---- the debugging executor

TPSDebugExec::TPSDebugExec() {
    // Sets the filtered and requested hook flags from the initial dmRun mode.
    fWantsLineHook = FDebugEnabled;
    SetDebugMode(FDebugMode);
}

void TPSDebugExec::SetDebugEnabled(bool enabled) {
    FDebugEnabled = enabled;
    fWantsLineHook = enabled;
    SetDebugMode(FDebugMode);
}

bool TPSDebugExec::LoadData(std::string_view s) {
    const bool ok = TPSCustomDebugExec::LoadData(s);
    // Loading code resets any step or pause to dmRun.
    SetDebugMode(dmRun);
    return ok;
}

void TPSDebugExec::ClearDebugData() {
    TPSCustomDebugExec::ClearDebugData();
    SetDebugMode(dmRun);
}

void TPSDebugExec::StepOver() {
    // Remembers the stepped frame by procedure and stack base for StepOverLine.
    FStepOverProc = FCurrProc;
    FStepOverStackBase = FCurrStackBase;
    SetDebugMode(dmStepOver);
}

void TPSDebugExec::Stop() {
    SetDebugMode(dmRun);
    // dmPaused is left first, so the idle loop in DoRunLine ends when Stop is called from
    // OnIdleCall.
    TPSCustomDebugExec::Stop();
}

inline void TPSDebugExec::SourceLine() {
    // Step into pauses at the next source line in any procedure. The event fires after the mode
    // change, so a listener already sees dmPaused.
    if (FDebugMode == dmStepInto)
        SetDebugMode(dmPaused);
    else if (FDebugMode == dmStepOver)
        StepOverLine();
    if (OnSourceLine) OnSourceLine(*this, fCurrentFile, fCurrentSourcePos, fCurrentRow, fCurrentCol);
}

void TPSDebugExec::DoRunLine() {
    // The base hook always runs first; everything after this needs debugging enabled.
    TPSExec::DoRunLine();
    if (!FDebugEnabled) return;
    if (fLineHookSkipped) {
        // The run went without the hook until now: the position it would have kept is the line
        // of this instruction.
        fLineHookSkipped = false;
        // Unlike PositionWhenAsked, this uses FCurrentPosition itself: the instruction that is
        // about to run.
        SetPositionFromCode(FCurrentPosition);
        // Clearing fLastProc forces the block below to refresh the cached record and the hook
        // table.
        fLastProc = nullptr;
    }
    if (FCurrProc != fLastProc) {
        fLastProc = FCurrProc;
        fCurrentDebugProc = FindDebugRecord(FCurrProc);
        // Until the procedure changes, the next instruction that needs the hook is one with an
        // entry (the table stays while the debug information does: ClearDebugData forgets it).
        fLineHookProc = fLastProc;
        // The pointer into ExactIndex stays valid until ClearDebugData clears the records.
        fLineHookPositions = fCurrentDebugProc ? fCurrentDebugProc->ExactIndex.data() : nullptr;
        fLineHookPositionCount = fCurrentDebugProc ? fCurrentDebugProc->ExactIndex.size() : 0;
    }
    if (fCurrentDebugProc) {
        // Only an instruction with an exact entry starts a source line; other instructions keep
        // the last position.
        if (const TPositionData* d = fCurrentDebugProc->At(FCurrentPosition)) {
            // A line run again (a loop's) finds its position set already.
            if (d != fLastEntry) {
                fCurrentSourcePos = d->SourcePosition;
                fCurrentRow = d->Row;
                fCurrentCol = d->Col;
                if (fCurrentFile != d->FileName) fCurrentFile = d->FileName;  // mostly the same file
                fLastEntry = d;
            }
            SourceLine();
        }
    } else {
        // A procedure without debug information has no source position.
        fCurrentSourcePos = fCurrentRow = fCurrentCol = 0;
        fCurrentFile.clear();
        fLastEntry = nullptr;
    }
    while (FDebugMode == dmPaused && OnIdleCall) OnIdleCall(*this);
}

// The rare part of SourceLine: a step over pauses unless this line lies in a procedure the stepped
// frame called.
void TPSDebugExec::StepOverLine() {
    bool inCallee = false;
    // The same procedure and stack base is the stepped frame itself, which pauses.
    if (FCurrProc != FStepOverProc || FCurrStackBase != FStepOverStackBase) {
        // Follows return addresses outward while the bases stay above the stepped frame's base. A
        // return address naming the stepped frame means the line runs in a procedure it called.
        for (int32_t base = FCurrStackBase; base > FStepOverStackBase;) {
            TPSVariant* item = FStack.GetItem(base);
            if (!item || item->FType != ReturnAddressType())
                throw Exception(std::string(kExpectedReturnAddress));
            const auto ret = Load<ReturnAddressValue>(item->Data());
            if (ret.Proc == FStepOverProc && ret.StackBase == FStepOverStackBase) {
                inCallee = true;
                break;
            }
            base = ret.StackBase;
        }
    }
    // Pauses in the stepped frame, after that frame has returned, or in a frame that is not its
    // callee.
    if (!inCallee) SetDebugMode(dmPaused);
}

}  // namespace tv::script
