// The lowering of a region (lowered_code.h): the byte code's stack followed from the instruction
// the region is entered at, each instruction turned into a step over places, statement after
// statement, up to the last point where every temporary pushed is popped again; then each jump
// pointed at the step of its target inside the region or at an exit.

#include <array>
#include <bit>
#include <cstring>

#include "script/common/arith.h"
#include "script/common/bytecode.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/host_routines.h"
#include "script/runtime/lowered_code.h"
#include "script/runtime/proc_rec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/type_rec.h"

namespace tv::script::lowered {

namespace {

using decoded::Insn;
using decoded::Operand;
using decoded::Shape;

// The types whose values the steps hold in a register: numbers, Booleans, characters and
// enumerations, each of a fixed size, and sets (procedure values stay with the full rules).
bool HeldInRegister(uint8_t code) {
    return (FixedConstantSize(code) != 0 && code != btProcPtr) || code == btSet;
}

// The bytes of a set and the number of its elements (at most kRegisterBytes and 256).
uint32_t SetBytes(const TPSTypeRec* t) {
    return static_cast<const TPSTypeRec_Set*>(t)->FByteSize;
}
uint32_t SetBits(const TPSTypeRec* t) {
    return static_cast<const TPSTypeRec_Set*>(t)->FBitSize;
}

// The types the quick forms compute nothing on, so that a generic step on one would never compute.
bool OutsideQuickForms(uint8_t code) {
    return code == btSet;
}

// The ordinals two of which of one type order as unsigned numbers of their width (Booleans,
// enumerations, Bytes, Words, Cardinals and characters).
bool IsUnsignedOrdinal(uint8_t code) {
    return code == btU8 || code == btChar || code == btU16 || code == btWideChar || code == btU32;
}

bool IsJump(uint8_t opcode) {
    return opcode == opJump || opcode == opJumpIfZero || opcode == opJumpIfNotZero || opcode == opJumpIfFlag;
}

// The lanes of the typed arithmetic steps A := B op C, A and B of type Left, C of type Right, each
// with the operators from First to Last (the lane's kinds in the order of the operators): what the
// byte loop computes for the pair. A Cardinal with an Integer (or the other way round) computes on
// the left's lane with the right's 32 bits as they stand, an Int64 with either widened; a Double
// and an Extended in extended precision.
struct Lane {
    uint8_t Left, Right;
    Kind Add;  // the kind of the lane's first operator, calcAdd or calcAnd
    uint8_t First, Last;
};
constexpr Lane kLanes[] = {
    {btS32, btS32, kI32Add, calcAdd, calcXor},
    {btS32, btU32, kI32Add, calcAdd, calcXor},
    {btU32, btU32, kU32Add, calcAdd, calcXor},
    {btU32, btS32, kU32Add, calcAdd, calcXor},
    {btS64, btS64, kI64Add, calcAdd, calcXor},
    {btS64, btS32, kI64IAdd, calcAdd, calcXor},
    {btS64, btU32, kI64UAdd, calcAdd, calcXor},
    {btU8, btU8, kB8And, calcAnd, calcXor},
    {btCurrency, btCurrency, kCYAdd, calcAdd, calcDivide},
    {btCurrency, btS32, kCYIAdd, calcAdd, calcDivide},
    {btCurrency, btDouble, kCYFAdd, calcAdd, calcDivide},
    {btCurrency, btExtended, kCYXAdd, calcAdd, calcDivide},
    {btDouble, btDouble, kF64Add, calcAdd, calcDivide},
    {btExtended, btExtended, kF80Add, calcAdd, calcDivide},
    {btDouble, btExtended, kF64XAdd, calcAdd, calcDivide},
    {btExtended, btDouble, kF80DAdd, calcAdd, calcDivide},
};

// The typed arithmetic step for A := B op C, A and B of type `left`, C of type `right`; kExit
// where there is none.
Kind ArithmeticKind(uint8_t left, uint8_t right, uint8_t op) {
    for (const Lane& l : kLanes)
        if (l.Left == left && l.Right == right && op >= l.First && op <= l.Last)
            return static_cast<Kind>(l.Add + (op - l.First));
    return kExit;
}

// Whether kind `k` is the division or remainder of an integer lane, the integer steps that fault.
bool IsIntegerDivision(Kind k) {
    for (const Lane& l : kLanes) {
        const int op = k - l.Add;
        if (l.First == calcAdd && l.Last == calcXor && (op == calcDivide || op == calcModulo)) return true;
    }
    return false;
}

// Of the first kinds of a family for values of 1, 2, 4 and 8 bytes, the one for `size` bytes.
Kind OfWidth(uint32_t size, const std::array<Kind, 4>& bySize) {
    return bySize[static_cast<size_t>(std::countr_zero(size)) & 3];
}

// The typed unary step A := op B for a value of type `code`: the integers at their width, a Double or
// Extended negated; kExit where there is none.
Kind UnaryKind(uint8_t code, uint8_t opcode) {
    const uint8_t op = opcode == opBooleanNot ? 0 : opcode == opNegate ? 1 : 2;
    if (code == btDouble || code == btExtended)
        return opcode != opNegate ? kExit : code == btDouble ? kNegateF64 : kNegateF80;
    // A Currency negated is its raw amount negated.
    if (code == btCurrency) return opcode == opNegate ? kW64Negate : kExit;
    if (!IsIntegerCode(code)) return kExit;
    return static_cast<Kind>(
        OfWidth(FixedConstantSize(code), {kW8BooleanNot, kW16BooleanNot, kW32BooleanNot, kW64BooleanNot}) +
        op);
}

static_assert(std::endian::native == std::endian::little, "an Int64's low 32 bits are its first four bytes");

// The typed step that assigns a value of type `from` to a place of type `to` of another type, as
// the byte loop's assignment converts it; kExit where there is none.
Kind ConversionKind(uint8_t to, uint8_t from) {
    struct Conversion {
        uint8_t To, From;
        Kind How;
    };
    static constexpr Conversion kConversions[] = {
        {btS64, btS32, kI64FromI32},
        {btDouble, btS32, kF64FromI32},
        {btExtended, btS32, kF80FromI32},
        {btExtended, btDouble, kF80FromF64},
        {btDouble, btExtended, kF64FromF80},
        {btS64, btU32, kI64FromU32},
        // An Integer or a Cardinal takes a byte's ordinal (a Byte, an enumeration) as it stands.
        {btS32, btU8, kI32FromU8},
        {btU32, btU8, kI32FromU8},
        // An Integer or Cardinal takes the other's 32 bits, or an Int64's low 32 bits (its first four
        // bytes), as they stand.
        {btS32, btU32, kCopy4},
        {btU32, btS32, kCopy4},
        {btS32, btS64, kCopy4},
        {btU32, btS64, kCopy4},
        {btCurrency, btS32, kCYFromI32},
        {btCurrency, btDouble, kCYFromF64},
        {btCurrency, btExtended, kCYFromF80},
    };
    for (const Conversion& c : kConversions)
        if (c.To == to && c.From == from) return c.How;
    return kExit;
}

// The typed comparison of two values of type `code` by order `op`; kExit where there is none.
Kind OrderKind(uint8_t code, uint8_t op) {
    if (op > cmpEqual) return kExit;
    if (code == btS32) return static_cast<Kind>(kI32GreaterEqual + op);
    // Two Currencies order as their raw amounts.
    if (code == btS64 || code == btCurrency) return static_cast<Kind>(kI64GreaterEqual + op);
    if (code == btDouble) return static_cast<Kind>(kF64GreaterEqual + op);
    if (!IsUnsignedOrdinal(code)) return kExit;
    return static_cast<Kind>(
        OfWidth(FixedConstantSize(code), {kU8GreaterEqual, kU16GreaterEqual, kU32GreaterEqual, kExit}) + op);
}

// The typed comparison of B of type `left` with C of type `right` by order `op`: two of one type,
// or an Integer and a Cardinal, which the byte loop orders on the left's lane with the right's 32
// bits as they stand; kExit where there is none.
Kind ComparisonKind(uint8_t left, uint8_t right, uint8_t op) {
    const bool words = (left == btS32 || left == btU32) && (right == btS32 || right == btU32);
    return left == right || words ? OrderKind(left, op) : kExit;
}

Kind CopyKind(uint32_t size) {
    switch (size) {
        case 1:
            return kCopy1;
        case 2:
            return kCopy2;
        case 4:
            return kCopy4;
        case 8:
            return kCopy8;
        case 10:
            return kCopy10;
        default:
            return kExit;
    }
}

bool IsTypedArithmetic(Kind k) {
    return k >= kI32Add && k <= kSetMultiply;
}

bool IsTypedUnary(Kind k) {
    return (k >= kW8BooleanNot && k <= kW64BitwiseNot) || k == kNegateF64 || k == kNegateF80;
}

bool IsRealArithmetic(Kind k) {
    return k >= kF64Add && k <= kIF80Divide;
}

// The real step that computes like `k` from an Integer converted by `conversion` into its left
// operand; kExit where there is none.
Kind FromIntegerKind(Kind conversion, Kind k) {
    if (conversion == kF64FromI32 && k >= kF64Add && k <= kF64Divide)
        return static_cast<Kind>(kIF64Add + (k - kF64Add));
    if (conversion == kF80FromI32 && k >= kF80Add && k <= kF80Divide)
        return static_cast<Kind>(kIF80Add + (k - kF80Add));
    return kExit;
}

bool IsComparison(Kind k) {
    return k == kCompare || (k >= kI32GreaterEqual && k < kKindCount);
}

// Whether step `s` reads place `p` (as more than the destination it writes whole).
bool Reads(const Step& s, uint16_t p) {
    switch (s.How) {
        case kClear:
        case kClearWide:
        case kExit:
        case kJump:
        case kJumpIfFlag:
            return false;
        case kCalculate:
        case kUnary:
        case kStepBy:
        case kIncrementI32:
        case kDecrementI32:
        case kIncrement8:
        case kDecrement8:
        case kInclude:
        case kExclude:
            return s.A == p || s.B == p;
        default:
            return s.B == p || ((IsTypedArithmetic(s.How) || IsComparison(s.How)) && s.C == p);
    }
}

// Constant `value` of type `from` as a value of type `to` that every operator and comparison
// computes with exactly as with the constant itself as its right operand: an integer widened to an
// Int64 or an Integer or taken as a Cardinal's 32 bits (as the Cardinal's lane takes it), an integer
// or real that a Double holds exactly as a Double, and where `compared`, a number as a Currency's raw
// amount. False where there is none.
bool SameConstantAs(const void* value, uint8_t from, uint8_t to, bool compared, void* out) {
    int64_t i = 0;
    const bool integer = from != btChar && from != btWideChar && LoadInteger(value, from, i);
    switch (to) {
        case btS64:
            if (!integer || from == btS64) return false;
            Store(out, i);
            return true;
        case btS32:
            if (!integer || !(from == btS8 || from == btS16 || from == btU8 || from == btU16)) return false;
            Store(out, static_cast<int32_t>(i));
            return true;
        case btU32:
            if (!integer || from == btS64) return false;
            Store(out, static_cast<uint32_t>(i));
            return true;
        case btCurrency: {
            // Compared only: the byte loop orders a Currency with a number by their raw amounts, the
            // number's as an assignment makes it (a Currency's lanes compute with the number itself).
            int64_t raw = 0;
            if (!compared || !quick::LoadCurrency(value, from, raw)) return false;
            Store(out, raw);
            return true;
        }
        case btDouble: {
            long double r = 0;
            if (!(integer || quick::IsFloatCode(from)) || !quick::LoadReal(value, from, r)) return false;
            const auto d = static_cast<double>(r);
            if (static_cast<long double>(d) != r) return false;
            Store(out, d);
            return true;
        }
        case btExtended: {
            // Every integer and real an Extended holds exactly.
            long double r = 0;
            if (!(integer || quick::IsFloatCode(from)) || !quick::LoadReal(value, from, r)) return false;
            StoreExtended(out, r);
            return true;
        }
        default:
            return false;
    }
}

// Whether the byte loop orders a left operand of type `from` with a right one of type `to` as two
// values of type `to` (it orders them on the left's lane): a narrower signed integer with an
// Integer, a narrower unsigned one with a Cardinal, an Integer with an Int64, a real with a Double.
// Where this does not hold a constant on the left keeps its own type.
bool LeftOrdersAs(uint8_t from, uint8_t to) {
    switch (to) {
        case btS32:
            return from == btS8 || from == btS16;
        case btU32:
            return from == btU8 || from == btU16;
        case btS64:
            return from == btS32;
        case btDouble:
            return quick::IsFloatCode(from);
        default:
            return false;
    }
}

// A place a region names, as the lowering finds it.
struct PlaceFound {
    enum Kind : uint8_t {
        kRegister,  // a temporary the region pushes: Register
        kFixed,     // a global or constant at Data
        kFrame,     // a frame item Offset from the base, of Type (or where a Pointer item refers)
        kConstant,  // a constant made when lowered, of Bytes, in a register of its own: Register
    };
    Kind How = kRegister;
    bool Constant = false;  // kFixed: a constant of the code
    uint16_t Register = 0;  // byte offset in the registers
    int32_t Offset = 0;
    const TPSTypeRec* Type = nullptr;
    const TPSTypeRec* Target = nullptr;  // kFrame: the type of what a Pointer item refers to
    const void* Data = nullptr;
    alignas(kRegisterBytes) char Bytes[kRegisterBytes] = {};
};

// The work of one lowering: the temporaries pushed in the statement so far, the places named and the
// steps, each jump's Target the index of the instruction it goes to until the jumps are fixed.
class Work {
public:
    Work(const TPSStack& stack, int32_t base, const Insn* code, const Insn* end)
        : fStack(&stack), fBase(base), fHeight(stack.Count() - 1 - base), fCode(code), fEnd(end) {}

    int32_t Height() const { return fHeight; }
    bool Balanced() const { return fTemps.empty(); }
    // A statement begins here; `arrived`: a jump or a return may arrive at its first instruction.
    void BeginStatement(uint16_t statement, bool arrived) {
        fStatement = statement;
        fWroteOutside = false;
        fArrivedHere = arrived;
    }
    // Turns one instruction into steps; false where the steps do not take it (nothing added then
    // that the region keeps: it ends before the statement).
    bool Take(const Insn& insn);
    // The instructions after the last one taken that its step took too.
    uint32_t TakenAfter() {
        const uint32_t n = fTakenAfter;
        fTakenAfter = 0;
        return n;
    }

    std::vector<PlaceFound> fPlaces;
    std::vector<Step> fSteps;
    uint32_t fRegisters = 0;

private:
    struct Temp {
        uint16_t Place;
        uint8_t Code;
        const TPSTypeRec* Type;
    };
    // The place of operand `o`, its type and its type's code; false where the steps cannot hold it.
    bool Place(const Operand& o, bool written, uint16_t& place, uint8_t& code, const TPSTypeRec*& type);
    bool Place(const Operand& o, bool written, uint16_t& place, uint8_t& code) {
        const TPSTypeRec* type = nullptr;
        return Place(o, written, place, code, type);
    }
    // A place found as `p`, the one named before where it is the same; false past kMaxPlaces.
    bool Named(const PlaceFound& p, uint16_t& place);
    bool NewRegister(uint16_t& place);
    bool IsRegister(uint16_t place) const { return fPlaces[place].How == PlaceFound::kRegister; }
    // Where `place` is a constant of the code of another type than `want`, the same constant as a
    // `want` in a place of its own (SameConstantAs for one computed with or compared, as an
    // assignment stores it for one assigned); false where there is none.
    enum Use : uint8_t { kAssigned, kComputed, kCompared };
    bool ConstantAs(uint16_t& place, uint8_t& code, uint8_t want, Use use);
    bool TakeJump(const Insn& insn);
    bool TakeCalculate(const Insn& insn, Step& s);
    bool TakeCompare(const Insn& insn, Step& s);
    // A comparison of sets or an ordinal in a set, B of type `left`, C of type `right`.
    static bool TakeSetCompare(uint8_t op, const TPSTypeRec* left, const TPSTypeRec* right, Step& s);
    // Include or Exclude called on the element pushed last, from the push of its set's pointer.
    bool TakeInclude(const Insn& push);
    // Where a jump on place `b` right after a comparison into it is taken with it: true.
    bool JoinedToComparison(const Insn& insn, uint16_t b, uint8_t sense);
    // Adds step `s`: false where it may fail after a step of its statement that wrote a place
    // outside the registers.
    bool Add(Step s);
    // The step before this one of the same statement, nil where none.
    Step* Previous() {
        return !fSteps.empty() && fSteps.back().Statement == fStatement ? &fSteps.back() : nullptr;
    }

    const TPSStack* fStack;
    int32_t fBase;
    int32_t fHeight;
    const Insn* fCode;  // the procedure's first instruction
    const Insn* fEnd;   // its last, never taken
    uint32_t fTakenAfter = 0;
    uint16_t fStatement = 0;
    bool fWroteOutside = false;
    bool fArrivedHere = false;
    std::vector<Temp> fTemps;
    std::vector<uint16_t> fFree;  // registers popped, to be taken again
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
    if (!fFree.empty()) {
        place = fFree.back();
        fFree.pop_back();
        return true;
    }
    PlaceFound p;
    p.Register = static_cast<uint16_t>(fRegisters * kRegisterBytes);
    if (!Named(p, place)) return false;
    ++fRegisters;
    return true;
}

bool Work::ConstantAs(uint16_t& place, uint8_t& code, uint8_t want, Use use) {
    const PlaceFound& c = fPlaces[place];
    if (c.How != PlaceFound::kFixed || !c.Constant || code == want || fPlaces.size() >= kMaxPlaces)
        return false;
    PlaceFound p;
    p.How = PlaceFound::kConstant;
    // An assignment of a constant stores what the byte loop's assignment makes of it.
    if (use == kAssigned ? !quick::Assign(p.Bytes, want, c.Data, code)
                         : !SameConstantAs(c.Data, code, want, use == kCompared, p.Bytes))
        return false;
    p.Register = static_cast<uint16_t>(fRegisters++ * kRegisterBytes);
    place = static_cast<uint16_t>(fPlaces.size());
    fPlaces.push_back(p);
    code = want;
    return true;
}

bool Work::Place(const Operand& o, bool written, uint16_t& place, uint8_t& code, const TPSTypeRec*& type) {
    if (o.Select != decoded::Selector::None) return false;
    PlaceFound p;
    if (o.How == Shape::Direct) {
        type = o.Type;
        code = o.Type->FBaseType;
        // A constant is never written (the byte loop refuses it as a destination).
        if (!HeldInRegister(code) || (o.Temp && written)) return false;
        p.How = PlaceFound::kFixed;
        p.Constant = o.Temp;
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
        type = fTemps[k].Type;
        return true;
    }
    TPSVariant* const item = fStack->ItemAt(fBase, offset);
    if (!item) return false;
    const TPSTypeRec* const own = item->FType;
    if (own->FBaseType == btPointer) {
        // A var parameter, a function's result or a pointer set before the region: the place it
        // refers to (the byte loop follows it for every operand), found again at each entry.
        const PointerTarget to = LoadPointerTarget(item->Data());
        if (!to.Data || !to.Type) return false;
        p.Target = to.Type;
    }
    type = p.Target ? p.Target : own;
    code = type->FBaseType;
    if (!HeldInRegister(code)) return false;
    p.How = PlaceFound::kFrame;
    p.Offset = offset;
    p.Type = own;
    return Named(p, place);
}

bool Work::Add(Step s) {
    s.Statement = fStatement;
    const bool fails = MayFail(s);
    if (fWroteOutside && fails) return false;
    // A temporary just pushed and now written whole needs no clearing first.
    if (Step* before = Previous(); before && (before->How == kClear || before->How == kClearWide) &&
                                   WritesA(s) && before->A == s.A && !Reads(s, s.A))
        fSteps.pop_back();
    // A value copied into a temporary and computed on there is computed from where it was copied
    // (T := X; T := T op Y is T := X op Y).
    if (Step* before = Previous(); before && (IsTypedArithmetic(s.How) || IsTypedUnary(s.How)) &&
                                   s.B == s.A && IsRegister(s.A) && before->How >= kCopy1 &&
                                   before->How <= kCopySet && before->A == s.A) {
        s.B = before->B;
        if (IsTypedArithmetic(s.How) && s.C == s.A) s.C = before->B;
        fSteps.pop_back();
    }
    // So is an Integer converted into a real temporary (T := I; T := T op Y is T := I op Y, computed
    // from the same real).
    if (Step* before = Previous(); before && s.B == s.A && s.C != s.A && IsRegister(s.A) &&
                                   before->A == s.A && FromIntegerKind(before->How, s.How) != kExit) {
        s.How = FromIntegerKind(before->How, s.How);
        s.B = before->B;
        fSteps.pop_back();
    }
    // The jump flag is kept by the executor: a step that sets it counts as a write outside.
    if ((WritesA(s) && !IsRegister(s.A)) || s.How == kSetFlag || s.Then == kFlagFrom) fWroteOutside = true;
    fSteps.push_back(s);
    return true;
}

bool Work::JoinedToComparison(const Insn& insn, uint16_t b, uint8_t sense) {
    Step* const before = fSteps.empty() ? nullptr : &fSteps.back();
    if (fArrivedHere || !before || !IsComparison(before->How) || before->Then != kStore || before->A != b)
        return false;
    before->Then = kJumpWhere;
    before->Sense = sense;
    before->Target = static_cast<int32_t>(insn.Target - fCode);
    return true;
}

bool Work::TakeJump(const Insn& insn) {
    // A jump ends a statement, taken only where the stack is back where the region began.
    if (!Balanced() || !insn.Target || insn.Code == decoded::hBytes) return false;
    Step s;
    s.Target = static_cast<int32_t>(insn.Target - fCode);
    switch (insn.Opcode) {
        case opJump:
            s.How = kJump;
            break;
        case opJumpIfFlag:
            s.How = kJumpIfFlag;
            break;
        default:
            if (!Place(insn.A, false, s.B, s.TypeB) || !IsNarrowIntegerCode(s.TypeB)) return false;
            // A comparison's Boolean tested at once: the comparison jumps itself.
            if (s.TypeB == btU8 && JoinedToComparison(insn, s.B, insn.Opcode == opJumpIfNotZero ? 1 : 0))
                return true;
            s.How = insn.Opcode == opJumpIfZero ? kJumpIfZero : kJumpIfNotZero;
            break;
    }
    return Add(s);
}

bool Work::TakeCalculate(const Insn& insn, Step& s) {
    uint16_t right = 0;
    uint8_t rightType = 0;
    const TPSTypeRec *to = nullptr, *from = nullptr;
    if (!Place(insn.B, false, right, rightType, from) || !Place(insn.A, true, s.A, s.TypeA, to)) return false;
    if (s.TypeA == btSet || rightType == btSet) {
        // Union, difference and intersection of two sets of one type; the byte loop refuses the rest.
        if (to != from || insn.Op > calcMultiply) return false;
        s.How = static_cast<Kind>(kSetAdd + insn.Op);
        s.Op = static_cast<uint8_t>(SetBytes(to));
        s.B = s.A;
        s.C = right;
        return true;
    }
    // A constant of another type than the left's, where no lane takes the pair, as a constant of
    // the left's type.
    if (s.TypeA != rightType && ArithmeticKind(s.TypeA, rightType, insn.Op) == kExit &&
        ArithmeticKind(s.TypeA, s.TypeA, insn.Op) != kExit)
        ConstantAs(right, rightType, s.TypeA, kComputed);
    const Kind typed = ArithmeticKind(s.TypeA, rightType, insn.Op);
    if (typed != kExit) {
        s.How = typed;
        s.B = s.A;
        s.C = right;
    } else {
        s.How = kCalculate;
        s.B = right;
        s.TypeB = rightType;
    }
    return true;
}

bool Work::TakeSetCompare(uint8_t op, const TPSTypeRec* left, const TPSTypeRec* right, Step& s) {
    if (op == cmpIn) {
        // An ordinal whatever its type, by its low 32 bits, as the byte loop takes it; one beyond the
        // set faults.
        const bool ordinal = IsIntegerCode(s.TypeB) || s.TypeB == btChar || s.TypeB == btWideChar;
        if (!ordinal || s.TypeC != btSet || SetBits(right) == 0) return false;
        s.How = kIn;
        s.Op = static_cast<uint8_t>(SetBits(right) - 1);
        return true;
    }
    // Two sets of one type, equal or one a subset of the other; the byte loop refuses the rest.
    if (left != right || op == cmpGreater || op == cmpLess) return false;
    s.How = static_cast<Kind>(kSetGreaterEqual + (op < cmpGreater ? op : op - 2));
    s.Op = static_cast<uint8_t>(SetBytes(left));
    return true;
}

bool Work::TakeCompare(const Insn& insn, Step& s) {
    const TPSTypeRec *left = nullptr, *right = nullptr;
    if (insn.Op > cmpIn || !Place(insn.B, false, s.B, s.TypeB, left) ||
        !Place(insn.C, false, s.C, s.TypeC, right) || !Place(insn.A, true, s.A, s.TypeA) || s.TypeA != btU8)
        return false;
    if (insn.Op == cmpIn || s.TypeB == btSet || s.TypeC == btSet)
        return TakeSetCompare(insn.Op, left, right, s);
    // A constant compared with a value of another type, as a constant of the value's type.
    if (s.TypeB != s.TypeC && OrderKind(s.TypeB, insn.Op) != kExit)
        ConstantAs(s.C, s.TypeC, s.TypeB, kCompared);
    if (s.TypeB != s.TypeC && OrderKind(s.TypeC, insn.Op) != kExit && LeftOrdersAs(s.TypeB, s.TypeC))
        ConstantAs(s.B, s.TypeB, s.TypeC, kCompared);
    const Kind typed = ComparisonKind(s.TypeB, s.TypeC, insn.Op);
    s.How = typed != kExit ? typed : kCompare;
    return true;
}

bool Work::TakeInclude(const Insn& push) {
    // push P; P := @s; call Include or Exclude; pop, where the element m was pushed just before
    // (the routine takes m and what P points to): m's bit in s set or cleared in place.
    if (fEnd - &push < 4 || fTemps.empty()) return false;
    const Insn& point = (&push)[1];
    const Insn& call = (&push)[2];
    const Insn& pop = (&push)[3];
    if (point.Opcode != opSetPointer || point.Code == decoded::hBytes || call.Code != decoded::hCallHost ||
        pop.Opcode != opPop || point.A.How != Shape::Stack || point.A.Select != decoded::Selector::None ||
        point.A.Base.Offset != fHeight + 1 + static_cast<int32_t>(fTemps.size()))
        return false;
    const HostRoutine routine = KnownHostRoutine(static_cast<const TPSExternalProcRec*>(call.Proc)->FProcPtr);
    Step s;
    const TPSTypeRec* set = nullptr;
    s.B = fTemps.back().Place;
    s.TypeB = fTemps.back().Code;
    if ((routine != HostRoutine::Include && routine != HostRoutine::Exclude) ||
        (s.TypeB != btU8 && s.TypeB != btChar) || !Place(point.B, true, s.A, s.TypeA, set) ||
        s.TypeA != btSet || SetBits(set) == 0)
        return false;
    s.How = routine == HostRoutine::Include ? kInclude : kExclude;
    s.Op = static_cast<uint8_t>(SetBits(set) - 1);
    fTakenAfter = 3;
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
            if (code == btPointer) return TakeInclude(insn);
            if (!HeldInRegister(code) || !NewRegister(s.A)) return false;
            fTemps.push_back({s.A, code, insn.Type});
            s.How = code == btSet && SetBytes(insn.Type) > kNarrowBytes ? kClearWide : kClear;
            s.TypeA = code;
            break;
        }
        case opPop:
            if (fTemps.empty()) return false;  // an item pushed before the region
            fFree.push_back(fTemps.back().Place);
            fTemps.pop_back();
            return true;
        case opAssign: {
            const TPSTypeRec *to = nullptr, *from = nullptr;
            if (!Place(insn.B, false, s.B, s.TypeB, from) || !Place(insn.A, true, s.A, s.TypeA, to))
                return false;
            if (s.TypeA == btSet || s.TypeB == btSet) {
                // A set of the same type alone (the byte loop refuses any other), by its bytes.
                if (to != from) return false;
                s.Op = static_cast<uint8_t>(SetBytes(to));
                s.How = CopyKind(s.Op) != kExit ? CopyKind(s.Op) : kCopySet;
                break;
            }
            if (s.TypeA != s.TypeB) ConstantAs(s.B, s.TypeB, s.TypeA, kAssigned);
            s.How =
                s.TypeA == s.TypeB ? CopyKind(FixedConstantSize(s.TypeA)) : ConversionKind(s.TypeA, s.TypeB);
            if (s.How == kExit) s.How = kAssign;
            break;
        }
        case opCalculate:
            if (!TakeCalculate(insn, s)) return false;
            break;
        case opCompare:
            if (!TakeCompare(insn, s)) return false;
            break;
        case opIncrement:
        case opDecrement:
            if (!Place(insn.A, true, s.A, s.TypeA) || !IsIntegerCode(s.TypeA)) return false;
            if (s.TypeA == btS32 || s.TypeA == btU32) {
                s.How = insn.Opcode == opIncrement ? kIncrementI32 : kDecrementI32;
            } else if (FixedConstantSize(s.TypeA) == 1) {
                s.How = insn.Opcode == opIncrement ? kIncrement8 : kDecrement8;
            } else {
                s.How = kStepBy;
                s.Op = insn.Opcode == opIncrement ? 1 : 0;
            }
            break;
        case opBooleanNot:
        case opNegate:
        case opBitwiseNot:
            if (insn.A.Temp) return true;  // a constant: the byte loop changes nothing
            if (!Place(insn.A, true, s.A, s.TypeA)) return false;
            s.How = UnaryKind(s.TypeA, insn.Opcode);
            s.B = s.A;
            if (s.How == kExit) {
                s.How = kUnary;
                s.Op = insn.Opcode;
            }
            break;
        case opSetFlag: {
            if (!Place(insn.A, false, s.B, s.TypeB) || s.TypeB != btU8) return false;
            // A comparison's Boolean turned into the jump flag at once: the comparison sets it.
            Step* const before = Previous();
            if (before && IsComparison(before->How) && before->Then == kStore && before->A == s.B) {
                before->Then = kFlagFrom;
                before->Sense = insn.Op ? 1 : 0;
                fWroteOutside = true;
                return true;
            }
            s.How = kSetFlag;
            s.Sense = insn.Op ? 1 : 0;
            break;
        }
        default:
            return false;
    }
    // The quick forms take no set: a generic step on one would never compute, so the region ends
    // before its statement.
    const bool generic = s.How == kAssign || s.How == kCalculate || s.How == kCompare || s.How == kUnary;
    if (generic && (OutsideQuickForms(s.TypeA) || OutsideQuickForms(s.TypeB) || OutsideQuickForms(s.TypeC)))
        return false;
    return Add(s);
}

}  // namespace

bool MayFail(const Step& s) {
    if (IsIntegerDivision(s.How)) return true;
    switch (s.How) {
        case kAssign:
        case kCalculate:
        case kCompare:
        case kUnary:
        case kIn:
        case kInclude:
        case kExclude:
        case kCYFromF64:
        case kCYFromF80:
            return true;
        default:
            // The real and Currency operators fault on an overflow or a division by zero.
            return IsRealArithmetic(s.How) || (s.How >= kCYAdd && s.How <= kCYXDivide);
    }
}

bool WritesA(const Step& s) {
    switch (s.How) {
        case kExit:
        case kSetFlag:
        case kJump:
        case kJumpIfZero:
        case kJumpIfNotZero:
        case kJumpIfFlag:
            return false;
        default:
            return true;
    }
}

bool IsGeneralGroup(uint8_t handler) {
    return handler == decoded::hPushAssign || handler == decoded::hTempExpr ||
           handler == decoded::hCompareFlag;
}

bool Jumps(const Step& s) {
    return s.How == kJump || s.How == kJumpIfZero || s.How == kJumpIfNotZero || s.How == kJumpIfFlag ||
           (IsComparison(s.How) && s.Then == kJumpWhere);
}

Region::Region(decoded::Insn& first, const decoded::Insn& end,
               std::shared_ptr<const std::vector<bool>> arrived, size_t firstIndex, bool onlyLooping)
    : fFirst(first),
      fEnd(end),
      fArrived(std::move(arrived)),
      fFirstIndex(firstIndex),
      fFallback(first.Fast),
      fOnlyLooping(onlyLooping) {}

void Region::Refuse() {
    fState = kRefused;
    fFirst.Fast = static_cast<decoded::Handler>(fFallback);
}

void Region::Lower(const TPSStack& stack, int32_t base) {
    const Insn* const code = &fFirst - fFirstIndex;
    Work work(stack, base, code, &fEnd);
    // Where the last statement began: the region ends there unless the statement is taken whole.
    size_t keptSteps = 0;
    const Insn* kept = &fFirst;
    // By instruction from the first: the step its statement begins at, -1 where none begins there.
    std::vector<int32_t> stepAt;
    const Insn* insn = &fFirst;
    for (; insn != &fEnd && work.fSteps.size() < kMaxSteps; ++insn) {
        if (work.Balanced()) {
            kept = insn;
            keptSteps = work.fSteps.size();
            stepAt.resize(static_cast<size_t>(insn - &fFirst) + 1, -1);
            stepAt.back() = static_cast<int32_t>(keptSteps);
            work.BeginStatement(static_cast<uint16_t>(fStatements.size()),
                                (*fArrived)[fFirstIndex + stepAt.size() - 1]);
            fStatements.push_back(insn);
        }
        if (!work.Take(*insn)) break;
        insn += work.TakenAfter();
    }
    if (work.Balanced()) {
        // Every statement taken whole up to here.
        kept = insn;
        keptSteps = work.fSteps.size();
    }
    fLength = static_cast<uint32_t>(kept - &fFirst);
    if (keptSteps == 0 || fLength == 0) {
        fLength = 0;
        fStatements.clear();
        Refuse();
        return;
    }
    work.fSteps.resize(keptSteps);
    while (!fStatements.empty() && fStatements.back() >= kept) fStatements.pop_back();
    stepAt.resize(fLength, -1);
    fSteps = std::move(work.fSteps);
    fHeight = work.Height();
    // The way out past the last statement, then each jump pointed at its step inside the region or
    // at an exit to where it goes on.
    const auto exitTo = [this](const Insn* to) {
        for (size_t i = 0; i < fSteps.size(); ++i)
            if (fSteps[i].How == kExit && fExits[static_cast<size_t>(fSteps[i].Target)] == to)
                return static_cast<int32_t>(i);
        Step out;
        out.How = kExit;
        out.Target = static_cast<int32_t>(fExits.size());
        fExits.push_back(to);
        fSteps.push_back(out);
        return static_cast<int32_t>(fSteps.size() - 1);
    };
    const size_t body = fSteps.size();
    exitTo(kept);
    for (size_t i = 0; i < body; ++i) {
        if (!Jumps(fSteps[i])) continue;
        const Insn* const to = code + fSteps[i].Target;
        const ptrdiff_t k = to - &fFirst;
        const bool inside =
            k >= 0 && k < static_cast<ptrdiff_t>(fLength) && stepAt[static_cast<size_t>(k)] >= 0;
        // An exit adds a step: the step is found again by its index.
        const int32_t target = inside ? stepAt[static_cast<size_t>(k)] : exitTo(to);
        fSteps[i].Target = target;
    }
    ThreadJumpsToConditions(body);
    bool loops = false;
    bool extended = false;
    for (size_t i = 0; i < body; ++i) {
        loops |= Jumps(fSteps[i]) && fSteps[i].Target <= static_cast<int32_t>(i);
        extended |= WritesA(fSteps[i]) && fSteps[i].TypeA == btExtended;
    }
    // Where a form would run the loop, one that computes an Extended goes the forms' way: a step
    // stores the Extended into its ten bytes and the next loads it back, which the processor cannot
    // take from the store and waits for (about twice the time of the forms, which keep it on the
    // FPU through the statement), although it runs fewer instructions.
    if (((fLength < kMinInstructions || fOnlyLooping) && !loops) || (fOnlyLooping && extended)) {
        fSteps.clear();
        fStatements.clear();
        fExits.clear();
        Refuse();
        return;
    }
    fRegisterFile = std::make_unique<Register[]>(work.fRegisters == 0 ? 1 : work.fRegisters);
    fPlaces = std::make_unique<void*[]>(work.fPlaces.empty() ? 1 : work.fPlaces.size());
    for (size_t i = 0; i < work.fPlaces.size(); ++i) {
        const PlaceFound& p = work.fPlaces[i];
        if (p.How == PlaceFound::kRegister) {
            fPlaces[i] = fRegisterFile[0].Bytes + p.Register;
        } else if (p.How == PlaceFound::kConstant) {
            fPlaces[i] = fRegisterFile[0].Bytes + p.Register;
            std::memcpy(fPlaces[i], p.Bytes, kRegisterBytes);
        } else if (p.How == PlaceFound::kFixed)
            fPlaces[i] = const_cast<void*>(p.Data);
        else
            fFrameItems.push_back({static_cast<uint16_t>(i), p.Offset, p.Type, p.Target});
    }
    fState = kLowered;
}

void Region::ThreadJumpsToConditions(size_t body) {
    // A jump to a statement that is one conditional jump, whose way out when it jumps is the step
    // right after the jump (a loop's way back to its condition), tests the condition itself the
    // other way round: on to the statement after the condition where the loop goes on, or else
    // straight on to its way out. A step fewer each round, the same stores and faults.
    for (size_t i = 0; i < body; ++i) {
        Step& jump = fSteps[i];
        if (jump.How != kJump) continue;
        const auto t = static_cast<size_t>(jump.Target);
        const Step& test = fSteps[t];
        const bool alone = (t == 0 || fSteps[t - 1].Statement != test.Statement) && t + 1 < fSteps.size() &&
                           fSteps[t + 1].Statement != test.Statement;
        const bool comparison = IsComparison(test.How) && test.Then == kJumpWhere;
        if (!alone || test.Target != static_cast<int32_t>(i + 1) ||
            !(comparison || test.How == kJumpIfZero || test.How == kJumpIfNotZero))
            continue;
        Step turned = test;
        turned.Target = static_cast<int32_t>(t + 1);
        if (comparison)
            turned.Sense = test.Sense ? 0 : 1;
        else
            turned.How = test.How == kJumpIfZero ? kJumpIfNotZero : kJumpIfZero;
        jump = turned;
    }
}

}  // namespace tv::script::lowered

namespace tv::script::decoded {

Code::~Code() = default;

void Code::ChooseRegions(const std::vector<bool>& barrier, bool everywhere) {
    const size_t n = fInsns.size();
    fLoweredAt.assign(n, nullptr);
    auto arrived = std::make_shared<std::vector<bool>>(n, false);
    for (size_t i = 0; i < n; ++i) (*arrived)[i] = fInsns[i].Pos < barrier.size() && barrier[fInsns[i].Pos];
    // Where a jump back arrives: the first statement of a loop.
    std::vector<bool> loopHead(n, false);
    for (size_t i = 0; i < n; ++i) {
        const Insn& insn = fInsns[i];
        const bool jump = insn.Opcode == opJump || insn.Opcode == opJumpIfZero ||
                          insn.Opcode == opJumpIfNotZero || insn.Opcode == opJumpIfFlag;
        if (jump && insn.Code != hBytes && insn.Target && insn.Target <= &insn)
            loopHead[static_cast<size_t>(insn.Target - fInsns.data())] = true;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        Insn& insn = fInsns[i];
        const uint8_t op = insn.Opcode;
        // Any instruction the steps may take but a pop or a jump may be an entry: where the ones
        // before it ran another way, it is the next that runs, with the stack as they left it.
        const bool enters = insn.Code != hBytes &&
                            (op == opPushNew || op == opAssign || op == opCalculate || op == opCompare ||
                             op == opIncrement || op == opDecrement || op == opBooleanNot || op == opNegate ||
                             op == opBitwiseNot || op == opSetFlag);
        // Beside the forms a region is entered where decoding chose no form of one type for the
        // instruction (its handler is the general one of its opcode, or of a group of instructions
        // of any types, each run through the quick forms with its type codes: a number pushed and
        // assigned, computed aside, or compared for a jump), and at the first statement of a loop
        // with a form, where it is kept only if the loop runs round inside it: a form costs less
        // than entering a region that runs a few statements once. A few forms read their own
        // handler to tell how they run: they keep it.
        const Handler own = insn.Fast;
        const bool form = own != insn.Code && !lowered::IsGeneralGroup(own);
        if (!enters || (!everywhere && form && !loopHead[i]) || own == hSetExprWide ||
            own == hSetExprWideJump || own == hAppendTextPop || own == hTextRun)
            continue;
        fRegions.push_back(
            std::make_unique<lowered::Region>(insn, fInsns[n - 1], arrived, i, !everywhere && form));
        fLoweredAt[i] = fRegions.back().get();
        insn.Fast = hLowered;
    }
}

}  // namespace tv::script::decoded
