// The lowering of a statement (lowered_code.h): the byte code's stack followed from the
// statement's first instruction, each instruction turned into a step over places, up to the last
// point where every temporary the statement pushed is popped again.

#include <cstring>

#include "script/common/bytecode.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/lowered_code.h"
#include "script/runtime/type_rec.h"

namespace tv::script::lowered {

namespace {

using decoded::Insn;
using decoded::Operand;
using decoded::Shape;

// The types whose values the steps hold in a register: numbers, Booleans, characters and
// enumerations, each of a fixed size (Currency and procedure values stay with the full rules).
bool HeldInRegister(uint8_t code) {
    return FixedConstantSize(code) != 0 && code != btProcPtr && code != btCurrency;
}

// The ordinals two of which of one type order as unsigned numbers of their width (Booleans,
// enumerations, Bytes, Words, Cardinals and characters).
bool IsUnsignedOrdinal(uint8_t code) {
    return code == btU8 || code == btChar || code == btU16 || code == btWideChar || code == btU32;
}

bool IsJump(uint8_t opcode) {
    return opcode == opJump || opcode == opJumpIfZero || opcode == opJumpIfNotZero || opcode == opJumpIfFlag;
}

// Whether step kind `how` writes its operand A.
bool WritesA(Step::Kind how) {
    return how < Step::kJump;
}

// A place a statement names, as the lowering finds it.
struct PlaceFound {
    enum Kind : uint8_t {
        kRegister,  // a temporary the statement pushes, or the jump flag: Register
        kFixed,     // a global or constant at Data
        kFrame,     // a frame item Offset from the base, of Type
    };
    Kind How = kRegister;
    uint16_t Register = 0;  // byte offset in the registers
    int32_t Offset = 0;
    const TPSTypeRec* Type = nullptr;
    const void* Data = nullptr;
};

// The work of one lowering: the temporaries pushed so far, the places named and the steps, with
// what they were at the last point the stack was back where the statement began.
class Work {
public:
    Work(const TPSStack& stack, int32_t base)
        : fStack(&stack), fBase(base), fHeight(stack.Count() - 1 - base) {}

    int32_t Height() const { return fHeight; }
    // Turns one instruction into steps; false where the steps do not take it (nothing added then
    // that the statement keeps: it ends before the instruction).
    bool Take(const Insn& insn);
    bool Balanced() const { return fTemps.empty(); }
    bool EndsWithJump() const { return !fSteps.empty() && fSteps.back().How >= Step::kJump; }

    std::vector<PlaceFound> fPlaces;
    std::vector<Step> fSteps;
    uint32_t fRegisters = 0;
    int32_t fFlag = -1;  // the jump flag's place
    bool fFlagWritten = false;

private:
    struct Temp {
        uint16_t Place;
        uint8_t Code;
    };
    // The place of operand `o` and its type's code; false where the steps cannot hold it.
    bool Place(const Operand& o, bool written, uint16_t& place, uint8_t& code);
    // A place found as `p`, the one named before where it is the same; false past kMaxPlaces.
    bool Named(const PlaceFound& p, uint16_t& place);
    bool NewRegister(uint16_t& place);
    bool Flag(bool written, uint16_t& place);
    bool TakeJump(const Insn& insn);
    // Adds step `s`: false where it may fail after a step that wrote a place outside the registers.
    bool Add(const Step& s);

    const TPSStack* fStack;
    int32_t fBase;
    int32_t fHeight;
    bool fWroteOutside = false;
    std::vector<Temp> fTemps;
};

bool Work::Named(const PlaceFound& p, uint16_t& place) {
    for (size_t i = 0; i < fPlaces.size(); ++i) {
        const PlaceFound& q = fPlaces[i];
        if (p.How != PlaceFound::kRegister && q.How == p.How &&
            (p.How == PlaceFound::kFixed ? q.Data == p.Data : q.Offset == p.Offset)) {
            place = static_cast<uint16_t>(i);
            return true;
        }
    }
    if (fPlaces.size() >= kMaxPlaces) return false;
    place = static_cast<uint16_t>(fPlaces.size());
    fPlaces.push_back(p);
    return true;
}

bool Work::NewRegister(uint16_t& place) {
    PlaceFound p;
    p.Register = static_cast<uint16_t>(fRegisters * kRegisterBytes);
    if (!Named(p, place)) return false;
    ++fRegisters;
    return true;
}

bool Work::Place(const Operand& o, bool written, uint16_t& place, uint8_t& code) {
    if (o.Select != decoded::Selector::None) return false;
    PlaceFound p;
    if (o.How == Shape::Direct) {
        code = o.Type->FBaseType;
        // A constant is never written (the byte loop refuses it as a destination).
        if (!HeldInRegister(code) || (o.Temp && written)) return false;
        p.How = PlaceFound::kFixed;
        p.Data = o.Data;
        return Named(p, place);
    }
    if (o.How != Shape::Stack) return false;
    const int32_t offset = o.Base.Offset;
    if (offset > fHeight) {
        // A temporary the statement pushed.
        const auto k = static_cast<size_t>(offset - fHeight - 1);
        if (k >= fTemps.size()) return false;
        place = fTemps[k].Place;
        code = fTemps[k].Code;
        return true;
    }
    const TPSVariant* item = fStack->ItemAt(fBase, offset);
    if (!item) return false;
    code = item->FType->FBaseType;
    if (!HeldInRegister(code)) return false;
    p.How = PlaceFound::kFrame;
    p.Offset = offset;
    p.Type = item->FType;
    return Named(p, place);
}

bool Work::Flag(bool written, uint16_t& place) {
    if (fFlag < 0) {
        if (!NewRegister(place)) return false;
        fFlag = place;
    }
    place = static_cast<uint16_t>(fFlag);
    fFlagWritten |= written;
    return true;
}

bool Work::Add(const Step& s) {
    if (fWroteOutside && MayFail(s)) return false;
    if (WritesA(s.How) && fPlaces[s.A].How != PlaceFound::kRegister) fWroteOutside = true;
    fSteps.push_back(s);
    return true;
}

bool Work::TakeJump(const Insn& insn) {
    // A jump ends the statement, taken only where the stack is back where it began.
    if (!Balanced() || !insn.Target || insn.Code == decoded::hBytes) return false;
    Step s;
    switch (insn.Opcode) {
        case opJump:
            s.How = Step::kJump;
            break;
        case opJumpIfFlag:
            s.How = Step::kJumpIfFlag;
            if (!Flag(false, s.B)) return false;
            break;
        default:
            s.How = insn.Opcode == opJumpIfZero ? Step::kJumpIfZero : Step::kJumpIfNotZero;
            if (!Place(insn.A, false, s.B, s.TypeB) || !IsNarrowIntegerCode(s.TypeB)) return false;
            break;
    }
    return Add(s);
}

bool Work::Take(const Insn& insn) {
    if (insn.Code == decoded::hBytes) return false;  // an operand that names nothing: the bytes
    if (IsJump(insn.Opcode)) return TakeJump(insn);
    Step s;
    s.Op = insn.Op;
    switch (insn.Opcode) {
        case opNop:
            return true;
        case opPushNew: {
            const uint8_t code = insn.Type->FBaseType;
            if (!HeldInRegister(code) || !NewRegister(s.A)) return false;
            fTemps.push_back({s.A, code});
            s.How = Step::kClear;
            s.TypeA = code;
            break;
        }
        case opPop:
            if (fTemps.empty()) return false;  // an item pushed before the statement
            fTemps.pop_back();
            return true;
        case opAssign:
            if (!Place(insn.B, false, s.B, s.TypeB) || !Place(insn.A, true, s.A, s.TypeA)) return false;
            s.How = s.TypeA == s.TypeB ? Step::kCopy : Step::kAssign;
            s.Size = static_cast<uint8_t>(FixedConstantSize(s.TypeA));
            // A temporary just pushed and now written whole needs no clearing first.
            if (!fSteps.empty() && fSteps.back().How == Step::kClear && fSteps.back().A == s.A)
                fSteps.pop_back();
            break;
        case opCalculate:
            if (!Place(insn.B, false, s.B, s.TypeB) || !Place(insn.A, true, s.A, s.TypeA)) return false;
            s.How = s.TypeA == btS32 && s.TypeB == btS32 ? Step::kCalculateInt : Step::kCalculate;
            break;
        case opCompare:
            if (insn.Op > cmpEqual || !Place(insn.B, false, s.B, s.TypeB) ||
                !Place(insn.C, false, s.C, s.TypeC) || !Place(insn.A, true, s.A, s.TypeA) || s.TypeA != btU8)
                return false;
            s.How = s.TypeB == btS32 && s.TypeC == btS32               ? Step::kCompareInt
                    : s.TypeB == s.TypeC && IsUnsignedOrdinal(s.TypeB) ? Step::kCompareOrd
                                                                       : Step::kCompare;
            s.Size = static_cast<uint8_t>(FixedConstantSize(s.TypeB));
            break;
        case opIncrement:
        case opDecrement:
            if (!Place(insn.A, true, s.A, s.TypeA) || !IsIntegerCode(s.TypeA)) return false;
            s.How = Step::kStepBy;
            s.Op = insn.Opcode == opIncrement ? 1 : 0;
            break;
        case opBooleanNot:
        case opNegate:
        case opBitwiseNot:
            if (insn.A.Temp) return true;  // a constant: the byte loop changes nothing
            if (!Place(insn.A, true, s.A, s.TypeA)) return false;
            s.How = Step::kUnary;
            s.Op = insn.Opcode;
            break;
        case opSetFlag:
            if (!Place(insn.A, false, s.B, s.TypeB) || s.TypeB != btU8 || !Flag(true, s.A)) return false;
            s.How = Step::kSetFlag;
            break;
        default:
            return false;
    }
    return Add(s);
}

}  // namespace

bool MayFail(const Step& s) {
    switch (s.How) {
        case Step::kClear:
        case Step::kCopy:
        case Step::kCompareInt:
        case Step::kCompareOrd:
        case Step::kStepBy:
        case Step::kSetFlag:
        case Step::kJump:
        case Step::kJumpIfZero:
        case Step::kJumpIfNotZero:
        case Step::kJumpIfFlag:
            return false;
        case Step::kCalculateInt:
            // A division by zero faults; so does an operator the Integer lane has no meaning for.
            return !(s.Op == calcAdd || s.Op == calcSubtract || s.Op == calcMultiply || s.Op == calcShl ||
                     s.Op == calcShr || s.Op == calcAnd || s.Op == calcOr || s.Op == calcXor);
        default:
            return true;
    }
}

Statement::Statement(decoded::Insn& first, const decoded::Insn& stop)
    : fFirst(first), fStop(stop), fFallback(first.Fast) {}

void Statement::Refuse() {
    fState = kRefused;
    fFirst.Fast = static_cast<decoded::Handler>(fFallback);
}

void Statement::Lower(const TPSStack& stack, int32_t base) {
    LowerFrom(stack, base);
    if (fLength == 0) Refuse();
}

void Statement::LowerFrom(const TPSStack& stack, int32_t base) {
    Work work(stack, base);
    // What the lowering had at the last point where the stack was back where it began.
    Work kept = work;
    const Insn* insn = &fFirst;
    uint32_t taken = 0;
    for (; insn != &fStop && work.Take(*insn); ++insn) {
        ++taken;
        if (!work.Balanced()) continue;
        kept = work;
        fLength = taken;
        if (work.EndsWithJump()) break;
    }
    if (fLength == 0) return;
    fSteps = std::move(kept.fSteps);
    fHeight = kept.Height();
    fFlagPlace = kept.fFlag;
    fFlagWritten = kept.fFlagWritten;
    fNext = &fFirst + fLength;
    const Insn& last = *(fNext - 1);
    if (IsJump(last.Opcode)) fTarget = last.Target;
    fRegisterFile = std::make_unique<Register[]>(kept.fRegisters == 0 ? 1 : kept.fRegisters);
    fPlaces = std::make_unique<void*[]>(kept.fPlaces.empty() ? 1 : kept.fPlaces.size());
    for (size_t i = 0; i < kept.fPlaces.size(); ++i) {
        const PlaceFound& p = kept.fPlaces[i];
        if (p.How == PlaceFound::kRegister)
            fPlaces[i] = fRegisterFile[0].Bytes + p.Register;
        else if (p.How == PlaceFound::kFixed)
            fPlaces[i] = const_cast<void*>(p.Data);
        else
            fFrameItems.push_back({static_cast<uint16_t>(i), p.Offset, p.Type});
    }
    fState = kLowered;
}

}  // namespace tv::script::lowered

namespace tv::script::decoded {

Code::~Code() = default;

void Code::ChooseStatements(const std::vector<bool>& barrier, bool everywhere) {
    const size_t n = fInsns.size();
    fLoweredAt.assign(n, nullptr);
    // By instruction: the first one after it where a statement may not go on.
    std::vector<size_t> stopAt(n, n - 1);
    for (size_t i = n - 1; i-- > 0;)
        stopAt[i] = i + 1 == n - 1 || barrier[fInsns[i + 1].Pos] ? i + 1 : stopAt[i + 1];
    for (size_t i = 0; i + 1 < n; ++i) {
        Insn& insn = fInsns[i];
        const uint8_t op = insn.Opcode;
        // Any instruction the steps may take but a pop may begin a statement: where the ones
        // before it ran another way (the statement they were in refused), it is the next that
        // runs, with the stack as they left it.
        const bool begins = insn.Code != hBytes &&
                            (op == opPushNew || op == opAssign || op == opCalculate || op == opCompare ||
                             op == opIncrement || op == opDecrement || op == opBooleanNot || op == opNegate ||
                             op == opBitwiseNot || op == opSetFlag);
        // Beside the forms a statement begins only where decoding chose no form of several
        // instructions or of one type for the instruction (its handler is the general one of its
        // opcode): the forms run their shapes faster than the steps do. A few forms read their own
        // handler to tell how they run: they keep it.
        const Handler own = insn.Fast;
        if (!begins || (!everywhere && own != insn.Code) || own == hSetExprWide || own == hSetExprWideJump ||
            own == hAppendTextPop || own == hTextRun)
            continue;
        fStatements.push_back(std::make_unique<lowered::Statement>(insn, fInsns[stopAt[i]]));
        fLoweredAt[i] = fStatements.back().get();
        insn.Fast = hLowered;
    }
}

}  // namespace tv::script::decoded
