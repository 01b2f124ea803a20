// Type numbering and the compatibility rules: which types may be assigned or cast to which, when two
// types are the same for by-reference arguments, when a procedure fits a procedural type, and the
// result type of each binary operator.

#include "script/compiler/expr_nodes.h"
#include "script/compiler/pascal_compiler.h"

namespace tv::script {

namespace {

// Numbers types as they are first used, and decides type compatibility and the result type of each
// binary operator. UseType gives each type a FinalTypeNo from currUsedTypeNo_ the first time it is
// reached, after first using the types it is built from. Callers store the returned pointer
// because Unlink may replace a link with its target. TypesCompatible and VarTypesDiffer compare
// unlinked types, and ProcPtrMatches checks a procedure against a procedural type through
// ProcDecl. BinaryResultType combines the ValueType of both operands with the small classifiers
// here and returns the expression's type, or null when the operator does not apply.
bool IsV(const TPSType* t) {
    return t && IsVariantLikeCode(t->BaseType);
}
bool IsN(const TPSType* t) {
    return t && IsNumericCode(t->BaseType);
}
bool IsI(const TPSType* t) {
    return t && IsIntegerCode(t->BaseType);
}
bool IsS(const TPSType* t) {
    return t && IsStringLikeCode(t->BaseType);
}
bool IsSet(const TPSType* t) {
    return t && t->BaseType == btSet;
}
// Set literal lists are recognised by the name of their type, TVariantArray, not by a base code.
bool IsSetList(const TPSType* t) {
    return t && t->Name == "TVARIANTARRAY";
}
// True for the six character and string codes listed; these may be assigned to string targets and
// concatenated.
bool IsTextCode(const TPSType* t) {
    if (!t) return false;
    uint8_t c = t->BaseType;
    return c == btString || c == btPChar || c == btChar || c == btWideString || c == btWideChar ||
           c == btUnicodeString;
}
// The ansi subset: joining two of these gives an ansi string instead of a Unicode one.
bool IsAnsiTextCode(const TPSType* t) {
    return t && (t->BaseType == btString || t->BaseType == btPChar || t->BaseType == btChar);
}
// Sets match only when they are the very same type object, so two set types with equal elements
// still differ.
bool SameSet(const TPSType* l, const TPSType* r) {
    return IsSet(l) && l == r;
}
bool SetWithList(const TPSType* l, const TPSType* r) {
    return (IsSet(l) && IsSetList(r)) || (IsSet(r) && IsSetList(l));
}

// True only for a constant data node whose 32-bit field is non-zero exactly when value is true; a
// null or non-constant node gives false. For example, a constant True stored as 1 matches value
// true but not value false.
bool ConstantIsBool(TPSValue* v, bool value) {
    if (!v || v->Kind != TPSValueKind::Data) return false;
    const TIfRVariant& d = *static_cast<TPSValueData*>(v)->Data;
    return (d.v.tu32 != 0) == value;
}

}  // namespace

// Marks the type used before recursing, so a type that reaches itself through a component stops
// there. Its own number is taken after its components: a record of two fresh field types gives
// them n and n+1 and the record n+2.
TPSType* TPSPascalCompiler::UseType(TPSType* type) {
    type = Unlink(type);
    // A null type passes through as null, and a type already used keeps its number.
    if (!type || type->Used) return type;
    type->Use();
    switch (type->Kind) {
        case TPSTypeKind::Record:
            for (auto& f : static_cast<TPSRecordType*>(type)->RecordSubVals) f.aType = UseType(f.aType);
            break;
        case TPSTypeKind::Array:
        case TPSTypeKind::StaticArray: {
            auto* a = static_cast<TPSArrayType*>(type);
            a->ArrayTypeNo = UseType(a->ArrayTypeNo);
            break;
        }
        case TPSTypeKind::Set: {
            auto* s = static_cast<TPSSetType*>(type);
            s->SetType = UseType(s->SetType);
            break;
        }
        case TPSTypeKind::Procedural:
            // A procedural type uses the result and parameter types of its signature.
            UseDeclTypes(static_cast<TPSProceduralType*>(type)->ProcDef);
            break;
        default:
            break;
    }
    type->FinalTypeNo = static_cast<int32_t>(currUsedTypeNo_++);
    return type;
}

void TPSPascalCompiler::UseDeclTypes(TPSParametersDecl& decl) {
    // Written only when a link gave way to its type: a declaration is used at every call, and one
    // left unchanged stays clean in the cache.
    if (TPSType* t = UseType(decl.Result); t != decl.Result) decl.Result = t;
    for (auto& p : decl.Params)
        if (TPSType* t = UseType(p.aType); t != p.aType) p.aType = t;
}

// Returns the first plain type with this code in declaration order; if there is none, it creates
// one with DeclarePos -1, which later calls then find. Either way the result is marked used.
TPSType* TPSPascalCompiler::BaseTypeDef(uint8_t code) {
    for (const auto& t : types_)
        if (t->Kind == TPSTypeKind::Plain && t->BaseType == code) return UseType(t.get());
    TPSType* t = NewType(TPSTypeKind::Plain, code);
    t->DeclarePos = -1;
    return UseType(t);
}

// Boolean is matched by identity with the default type and the other three only by upper-case
// name, so any type with one of those names counts.
bool TPSPascalCompiler::IsBooleanType(const TPSType* t) const {
    if (!t) return false;
    return t == defaultBoolType_ || t->Name == "LONGBOOL" || t->Name == "WORDBOOL" || t->Name == "BYTEBOOL";
}

// The checks run in order and the first match wins; pointers and variants accept anything in
// either direction. Example: LongInt to Double passes the real-from-numeric rule, while Double to
// LongInt matches nothing and returns false.
bool TPSPascalCompiler::TypesCompatible(TPSType* target, TPSType* source, bool forCast) {
    TPSType* t = Unlink(target);
    TPSType* s = Unlink(source);
    if (!t || !s) return false;
    const uint8_t tc = t->BaseType, sc = s->BaseType;
    // A procedure pointer target accepts only the identical type object.
    if ((tc == btProcPtr && s == t) || tc == btPointer || sc == btPointer) return true;
    if (IsVariantLikeCode(tc) || IsVariantLikeCode(sc)) return true;
    if ((IsIntegerCode(tc) && IsIntegerCode(sc)) || (IsRealCode(tc) && IsNumericCode(sc))) return true;
    if ((tc == btString || tc == btPChar) && IsTextCode(s)) return true;
    // Arrays compare their element types recursively and never as a cast, so the enum and integer
    // cast rule does not carry over to elements.
    if ((tc == btArray || tc == btStaticArray) && (sc == btArray || sc == btStaticArray)) {
        TPSType* te = static_cast<TPSArrayType*>(t)->ArrayTypeNo;
        TPSType* se = static_cast<TPSArrayType*>(s)->ArrayTypeNo;
        return te && se && TypesCompatible(te, se, false);
    }
    if (tc == btChar && sc == btChar) return true;
    if (tc == btSet && sc == btSet) return true;
    if ((tc == btChar || tc == btWideChar) && (sc == btChar || sc == btWideChar)) return true;
    if ((tc == btWideString || tc == btUnicodeString) && IsTextCode(s)) return true;
    // Records are compatible only when they are the same object after unlinking.
    if (tc == btRecord && sc == btRecord) return !VarTypesDiffer(t, s);
    if (tc == btEnum && sc == btEnum) return true;
    // Enum to integer and integer to enum are allowed only when forCast is set.
    if (forCast && ((tc == btEnum && IsIntegerCode(sc)) || (sc == btEnum && IsIntegerCode(tc)))) return true;
    // A class target accepts a class that inherits from it, or a 32-bit integer; any other source
    // stops here without reaching later rules.
    if (tc == btClass) {
        if (sc == btClass) {
            auto* tcl = static_cast<TPSClassType*>(t)->CL;
            auto* scl = static_cast<TPSClassType*>(s)->CL;
            return tcl && scl && scl->InheritsFrom(tcl);
        }
        return sc == btU32 || sc == btS32;
    }
    if ((tc == btU32 || tc == btS32) && sc == btClass) return true;
    // An interface target accepts any class, or an interface that inherits from the target.
    if (tc == btInterface) {
        if (sc == btClass) return true;
        if (sc == btInterface) {
            auto* ti = static_cast<TPSInterfaceType*>(t)->Intf;
            auto* si = static_cast<TPSInterfaceType*>(s)->Intf;
            return ti && si && si->InheritsFrom(ti);
        }
        return false;
    }
    if (tc == btExtClass && sc == btExtClass) {
        auto* te = static_cast<TPSUndefinedClassType*>(t)->ExtClass;
        auto* se = static_cast<TPSUndefinedClassType*>(s)->ExtClass;
        return te && se && te->IsCompatibleWith(se);
    }
    return false;
}

// A null actual type never differs, so an untyped argument passes; otherwise the two types must be
// the same object after unlinking.
bool TPSPascalCompiler::VarTypesDiffer(TPSType* declared, TPSType* actual) {
    declared = Unlink(declared);
    actual = Unlink(actual);
    return declared != actual && actual != nullptr;
}

// Numbers out of range give null; internal procedures hold their own Decl, while external ones
// reach it through RegProc.
TPSParametersDecl* TPSPascalCompiler::ProcDecl(uint32_t procNo) {
    if (procNo >= procs_.size()) return nullptr;
    TPSProcedure* p = procs_[procNo].get();
    return p->IsInternal() ? &static_cast<TPSInternalProcedure*>(p)->Decl
                           : &static_cast<TPSExternalProcedure*>(p)->RegProc->Decl;
}

// AnyMethod accepts any procedure number, even one out of range, because it returns before
// ProcDecl is consulted.
bool TPSPascalCompiler::ProcPtrMatches(TPSType* procType, uint32_t procNo) {
    procType = Unlink(procType);
    if (!procType || procType->BaseType != btProcPtr) return false;
    if (procType == anyMethod_) return true;
    TPSParametersDecl* decl = ProcDecl(procNo);
    return decl && static_cast<TPSProceduralType*>(procType)->ProcDef.Same(*decl);
}

// When an operand has no type, the pair is accepted only if one side is a nil node and the other
// is a string, PChar, class, interface or procedure pointer; the result is Boolean whatever the
// operator.
TPSType* TPSPascalCompiler::BinaryResultType(TPSValue* left, TPSValue* right, TPSBinOperatorType op) {
    TPSType* l = ValueType(left);
    TPSType* r = ValueType(right);
    if (!l || !r) {
        bool leftNil = left && left->Kind == TPSValueKind::Nil;
        bool rightNil = right && right->Kind == TPSValueKind::Nil;
        if ((!leftNil && !rightNil) || (!l && !r)) return nullptr;
        TPSType* other = l ? l : r;
        uint8_t c = other->BaseType;
        if (c == btPChar || c == btString || c == btClass || c == btInterface || c == btProcPtr)
            return BoolResultType(true);
        return nullptr;
    }
    switch (op) {
        case otAdd:
            if (IsV(l) && (IsV(r) || IsN(r) || IsTextCode(r))) return l;
            if (IsV(r) && (IsV(l) || IsN(l) || IsTextCode(l))) return r;
            if (SameSet(l, r) || (IsI(l) && IsI(r))) return l;
            // Mixed numbers take the non-integer side. LongInt + Double gives Double, and Double +
            // LongInt also gives Double.
            if (IsN(l) && IsN(r)) return IsI(l) ? r : l;
            if (IsSet(l) && IsSetList(r)) return l;
            if (IsSet(r) && IsSetList(l)) return r;
            // Two ansi text operands, such as Char + AnsiString, give an ansi string; any mix that
            // includes a wide or Unicode kind gives UnicodeString.
            if (IsAnsiTextCode(l) && IsAnsiTextCode(r)) return BaseTypeDef(btString);
            if (IsTextCode(l) && IsTextCode(r)) return BaseTypeDef(btUnicodeString);
            return nullptr;
        case otSub:
        case otMul:
        case otDiv:
        case otIntDiv:
            if (IsV(l) && (IsV(r) || IsN(r))) return l;
            // Of these four operators, only - and * apply to sets, and the result is the type of
            // the set side.
            if ((op == otSub || op == otMul) && (SameSet(l, r) || SetWithList(l, r))) return IsSet(l) ? l : r;
            if (IsV(r) && (IsV(l) || IsN(l))) return r;
            if (IsI(l) && IsI(r)) return l;
            if (IsN(l) && IsN(r)) return IsI(l) ? r : l;
            return nullptr;
        case otMod:
        case otShl:
        case otShr:
            if (IsV(l) && (IsV(r) || IsI(r))) return l;
            if (IsV(r) && (IsV(l) || IsI(l))) return r;
            if (IsI(l) && IsI(r)) return l;
            return nullptr;
        case otAnd:
        case otOr:
        case otXor:
            if (IsV(l) && (IsV(r) || IsI(r))) return l;
            if (IsV(r) && (IsV(l) || IsI(l))) return r;
            if (IsI(l) && IsI(r)) return l;
            // Boolean logic needs the identical Boolean type or a variant on the right. A constant
            // operand draws a warning placed at that constant: a neutral one (True in and, False
            // in or) is reported as not needed, and an absorbing one as always giving that value.
            // The left side is checked before the right.
            if (IsBooleanType(l) && (r == l || IsV(r))) {
                TPSValue* constSide = nullptr;
                TPSPascalCompilerWarningType w = ewIsNotNeeded;
                std::string param;
                if (op == otAnd) {
                    if (ConstantIsBool(left, true))
                        constSide = left, param = "\"True and\"";
                    else if (ConstantIsBool(left, false))
                        constSide = left, w = ewCalculationAlwaysEvaluatesTo, param = "False";
                    else if (ConstantIsBool(right, true))
                        constSide = right, param = "\"and True\"";
                    else if (ConstantIsBool(right, false))
                        constSide = right, w = ewCalculationAlwaysEvaluatesTo, param = "False";
                } else if (op == otOr) {
                    if (ConstantIsBool(left, false))
                        constSide = left, param = "\"False or\"";
                    else if (ConstantIsBool(left, true))
                        constSide = left, w = ewCalculationAlwaysEvaluatesTo, param = "True";
                    else if (ConstantIsBool(right, false))
                        constSide = right, param = "\"or False\"";
                    else if (ConstantIsBool(right, true))
                        constSide = right, w = ewCalculationAlwaysEvaluatesTo, param = "True";
                }
                if (constSide)
                    MakeWarning({}, w, param)->SetCustomPos(constSide->Pos, constSide->Row, constSide->Col);
                return l;
            }
            return nullptr;
        case otAs:
            // The result of as is the type carried by the constant type value on the right, which
            // is marked used.
            if (r->BaseType == btType && right->Kind == TPSValueKind::Data)
                return UseType(static_cast<TPSValueData*>(right)->Data->v.ttype);
            return nullptr;
        case otGreaterEqual:
        case otLessEqual:
        case otGreater:
        case otLess:
            if (IsV(l) || IsV(r)) return BoolResultType(true);
            // Of the ordering operators, only >= and <= apply to sets, and both sides must be the
            // same set type.
            if ((op == otGreaterEqual || op == otLessEqual) && SameSet(l, r)) return BoolResultType(true);
            if ((IsI(l) && IsI(r)) || (IsN(l) && IsN(r)) || (IsS(l) && IsS(r))) return BoolResultType(true);
            return nullptr;
        case otEqual:
        case otNotEqual:
            if (IsV(l) || IsV(r)) return BoolResultType(true);
            if (SameSet(l, r) || (IsI(l) && IsI(r)) || (IsN(l) && IsN(r)) || (IsS(l) && IsS(r)) ||
                SetWithList(l, r))
                return BoolResultType(true);
            // Any two classes, or two operands of the very same type, may be compared for
            // equality.
            if ((l->BaseType == btClass && r->BaseType == btClass) || l == r) return BoolResultType(true);
            return nullptr;
        case otIs:
            return r->BaseType == btType ? BoolResultType(true) : nullptr;
        case otIn:
            // The in operator needs a set list, or a set whose unlinked element type is the left
            // type object itself.
            if (IsSetList(r) || (IsSet(r) && Unlink(static_cast<TPSSetType*>(r)->SetType) == l))
                return BoolResultType(true);
            return nullptr;
    }
    return nullptr;
}

// When the current procedure has a result, number 0 is the result and parameters start at 1;
// without a result, numbers start at 0. For example, with a result, ParamNo 2 is the second
// parameter. The index is not range-checked.
TPSType* TPSPascalCompiler::ParamType(uint32_t n) {
    TPSParametersDecl& decl = block_->Proc->Decl;
    if (decl.Result) return n == 0 ? decl.Result : decl.Params[n - 1].aType;
    return decl.Params[n].aType;
}

// Gives null for an absent value or for kinds with no type, and follows Replace nodes to their new
// value.
TPSType* TPSPascalCompiler::ValueType(TPSValue* value) {
    if (!value) return nullptr;
    switch (value->Kind) {
        case TPSValueKind::UnOp:
            return static_cast<TPSUnValueOp*>(value)->aType;
        case TPSValueKind::BinOp:
            return static_cast<TPSBinValueOp*>(value)->aType;
        case TPSValueKind::Array:
            return UseType(FindTypeUpper("TVARIANTARRAY"));
        case TPSValueKind::Data:
            return static_cast<TPSValueData*>(value)->Data->FType;
        case TPSValueKind::ProcNo:
        case TPSValueKind::ProcVal:
            return static_cast<TPSValueProc*>(value)->ResultType;
        case TPSValueKind::Replace:
            return ValueType(static_cast<TPSValueReplace*>(value)->NewValue);
        case TPSValueKind::GlobalVar:
        case TPSValueKind::LocalVar:
        case TPSValueKind::ParamVar:
        case TPSValueKind::AllocatedStackVar: {
            auto* v = static_cast<TPSValueVar*>(value);
            // A field or element access takes the type of its last step rather than the type of
            // the variable.
            if (!v->RecItems.empty()) return v->RecItems.back().aType;
            if (value->Kind == TPSValueKind::GlobalVar)
                return vars_[static_cast<TPSValueGlobalVar*>(value)->Address]->aType;
            if (value->Kind == TPSValueKind::ParamVar)
                return ParamType(static_cast<TPSValueParamVar*>(value)->ParamNo);
            // Local and allocated stack variables both index the current procedure's ProcVars.
            return block_->Proc->ProcVars[static_cast<TPSValueLocalVar*>(value)->LocalVarNo].aType;
        }
        default:
            return nullptr;
    }
}

}  // namespace tv::script
