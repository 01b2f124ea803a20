// The lowering of a statement (lowered_code.h): the byte code's stack followed from the
// statement's first instruction, each instruction turned into a step over registers, up to the
// last point where every temporary the statement pushed is popped again.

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

bool IsJump(uint8_t opcode) {
    return opcode == opJump || opcode == opJumpIfZero || opcode == opJumpIfNotZero || opcode == opJumpIfFlag;
}

// The work of one lowering: the temporaries pushed so far, the registers handed out, the values
// bound to them and the steps, with what they were at the last point the stack was back where
// the statement began.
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

    std::vector<Binding> fBindings;
    std::vector<Step> fSteps;
    // Constants read: their registers are filled once, when the statement is lowered.
    struct Constant {
        uint16_t Register;
        const void* Data;
        uint8_t Size;
    };
    std::vector<Constant> fConstants;
    uint32_t fRegisters = 0;

private:
    struct Temp {
        uint16_t Register;
        uint8_t Code;
    };
    // The register of operand `o` and its type's code; false where the steps cannot hold it.
    bool Place(const Operand& o, bool written, uint16_t& reg, uint8_t& code);
    bool NewRegister(uint16_t& reg) {
        if (fRegisters >= kMaxRegisters) return false;
        reg = static_cast<uint16_t>(fRegisters++ * kRegisterBytes);
        return true;
    }
    // The binding of a global at `data`, of a frame item at `offset` or of the jump flag, made on
    // its first use.
    Binding* Bound(Binding::Kind how, const void* data, int32_t offset);
    bool Flag(bool written, uint16_t& reg);
    bool TakeJump(const Insn& insn);

    const TPSStack* fStack;
    int32_t fBase;
    int32_t fHeight;
    std::vector<Temp> fTemps;
};

Binding* Work::Bound(Binding::Kind how, const void* data, int32_t offset) {
    for (Binding& b : fBindings)
        if (b.How == how &&
            (how == Binding::kFlag || (how == Binding::kGlobal ? b.Data == data : b.Offset == offset)))
            return &b;
    uint16_t reg = 0;
    if (!NewRegister(reg)) return nullptr;
    Binding b;
    b.How = how;
    b.Register = reg;
    b.Offset = offset;
    b.Data = const_cast<void*>(data);
    fBindings.push_back(b);
    return &fBindings.back();
}

bool Work::Place(const Operand& o, bool written, uint16_t& reg, uint8_t& code) {
    if (o.Select != decoded::Selector::None) return false;
    if (o.How == Shape::Direct) {
        code = o.Type->FBaseType;
        if (!HeldInRegister(code)) return false;
        if (o.Temp) {
            // A constant: never written (the byte loop refuses it as a destination).
            if (written || !NewRegister(reg)) return false;
            fConstants.push_back({reg, o.Data, static_cast<uint8_t>(FixedConstantSize(code))});
            return true;
        }
        Binding* b = Bound(Binding::kGlobal, o.Data, 0);
        if (!b) return false;
        b->Size = static_cast<uint8_t>(FixedConstantSize(code));
        b->Written |= written;
        reg = b->Register;
        return true;
    }
    if (o.How != Shape::Stack) return false;
    const int32_t offset = o.Base.Offset;
    if (offset > fHeight) {
        // A temporary the statement pushed.
        const auto k = static_cast<size_t>(offset - fHeight - 1);
        if (k >= fTemps.size()) return false;
        reg = fTemps[k].Register;
        code = fTemps[k].Code;
        return true;
    }
    const TPSVariant* item = fStack->ItemAt(fBase, offset);
    if (!item) return false;
    code = item->FType->FBaseType;
    if (!HeldInRegister(code)) return false;
    Binding* b = Bound(Binding::kFrame, nullptr, offset);
    if (!b) return false;
    b->Type = item->FType;
    b->Size = static_cast<uint8_t>(FixedConstantSize(code));
    b->Written |= written;
    reg = b->Register;
    return true;
}

bool Work::Flag(bool written, uint16_t& reg) {
    Binding* b = Bound(Binding::kFlag, nullptr, 0);
    if (!b) return false;
    b->Size = 1;
    b->Written |= written;
    reg = b->Register;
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
    fSteps.push_back(s);
    return true;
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
            s.How = Step::kAssign;
            if (!Place(insn.B, false, s.B, s.TypeB) || !Place(insn.A, true, s.A, s.TypeA)) return false;
            break;
        case opCalculate:
            if (!Place(insn.B, false, s.B, s.TypeB) || !Place(insn.A, true, s.A, s.TypeA)) return false;
            s.How = s.TypeA == btS32 && s.TypeB == btS32 ? Step::kCalculateInt : Step::kCalculate;
            break;
        case opCompare:
            if (insn.Op > cmpEqual || !Place(insn.B, false, s.B, s.TypeB) ||
                !Place(insn.C, false, s.C, s.TypeC) || !Place(insn.A, true, s.A, s.TypeA) || s.TypeA != btU8)
                return false;
            s.How = s.TypeB == btS32 && s.TypeC == btS32 ? Step::kCompareInt : Step::kCompare;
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
    fSteps.push_back(s);
    return true;
}

}  // namespace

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
    fBindings = std::move(kept.fBindings);
    fSteps = std::move(kept.fSteps);
    fHeight = kept.Height();
    fNext = &fFirst + fLength;
    const Insn& last = *(fNext - 1);
    if (IsJump(last.Opcode)) fTarget = last.Target;
    fRegisterFile = std::make_unique<Register[]>(kept.fRegisters == 0 ? 1 : kept.fRegisters);
    fRegisters = fRegisterFile[0].Bytes;
    for (const Work::Constant& c : kept.fConstants) std::memcpy(fRegisters + c.Register, c.Data, c.Size);
    fState = kLowered;
}

}  // namespace tv::script::lowered

namespace tv::script::decoded {

Code::~Code() = default;

void Code::ChooseStatements(const std::vector<bool>& barrier) {
    const size_t n = fInsns.size();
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
        // A few forms read their own handler to tell how they run: they keep it.
        const Handler own = insn.Fast;
        if (!begins || own == hSetExprWide || own == hSetExprWideJump || own == hAppendTextPop ||
            own == hTextRun)
            continue;
        fStatements.push_back(std::make_unique<lowered::Statement>(insn, fInsns[stopAt[i]]));
        insn.Lowered = fStatements.back().get();
        insn.Fast = hLowered;
    }
}

}  // namespace tv::script::decoded
