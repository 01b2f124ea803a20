// The two parsers of routine headings in declaration text: the simple one of AddFunction and the
// full one of AddNativeFunction, class methods and interface methods (open arrays, array of const,
// untyped const parameters).

#include "script/compiler/pascal_compiler.h"

namespace tv::script {

namespace {

// Maps var to pmInOut and out to pmOut; any other token, including const, gives pmIn.
TPSParameterMode ModeOf(TPSPasToken t) {
    return t == CSTII_var ? pmInOut : t == CSTII_out ? pmOut : pmIn;
}

}  // namespace

// Reads an optional bracketed parameter list into decl.Params. A heading with no "(" or with "()"
// succeeds with no parameters. Each group has an optional const/var/out, one or more
// comma-separated names, a colon and one type that all of its names share. Groups are split by
// semicolons, and the list must end with ")". For example "(var a, b: X; c: Y)" gives a and b as
// pmInOut of type X, and c as pmIn of type Y. readType may succeed with a null type.
bool TPSPascalCompiler::ParseParamGroups(TPSPascalParser& p, TPSParametersDecl& decl,
                                         const NameCheck& acceptName, const TypeReader& readType) {
    if (p.CurrTokenID() != CSTI_OpenRound) return true;
    p.Next();
    if (p.CurrTokenID() == CSTI_CloseRound) {
        p.Next();
        return true;
    }
    for (;;) {
        TPSParameterMode mode = pmIn;
        if (p.CurrTokenID() == CSTII_const || p.CurrTokenID() == CSTII_var || p.CurrTokenID() == CSTII_out) {
            mode = ModeOf(p.CurrTokenID());
            p.Next();
        }
        // The group's first index, so that the type read after the colon can be given to every
        // name in this group and to no earlier name.
        const size_t first = decl.Params.size();
        for (;;) {
            if (!Expect(p, CSTI_Identifier, ecIdentifierExpected)) return false;
            // acceptName runs before the parameter is added, so its second argument is true only
            // for the group's first name.
            if (acceptName && !acceptName(p, decl.Params.size() == first)) return false;
            TPSParameterDecl& param = decl.AddParam();
            param.SetOrgName(p.OriginalToken());
            param.Mode = mode;
            param.DeclarePos = p.CurrTokenPos();
            param.DeclareRow = p.Row();
            param.DeclareCol = p.Col();
            p.Next();
            if (p.CurrTokenID() != CSTI_Comma) break;
            p.Next();
        }
        if (!ExpectNext(p, CSTI_Colon, ecColonExpected)) return false;
        TPSType* t = nullptr;
        if (!readType(p, t)) return false;
        // Every name from first onwards gets the same type pointer, which may be null for an
        // untyped const parameter.
        for (size_t i = first; i < decl.Params.size(); ++i) decl.Params[i].aType = t;
        if (p.CurrTokenID() == CSTI_SemiColon) {
            p.Next();
            continue;
        }
        // Any token other than a semicolon must be the closing bracket; if it is not, the error
        // reported is ecSemicolonExpected.
        return ExpectNext(p, CSTI_CloseRound, ecSemicolonExpected);
    }
}

// Looks up the current identifier through FindTypeUpper. If no type matches, it reports
// unknownError with the original spelling and returns nullptr without advancing. It advances past
// the name only on success.
TPSType* TPSPascalCompiler::ReadTypeName(TPSPascalParser& p, TPSPascalCompilerErrorType unknownError) {
    if (!Expect(p, CSTI_Identifier, ecIdentifierExpected)) return nullptr;
    TPSType* t = FindTypeUpper(p.GetToken());
    if (!t) {
        ParserError(p, unknownError, p.OriginalToken());
        return nullptr;
    }
    p.Next();
    return t;
}

// Parses a heading whose parameter and result types are plain type names. A wrong leading keyword
// or a missing routine name returns false before any ParserError is raised here.
bool TPSPascalCompiler::ParseSimpleHeading(std::string_view text, TPSRegProc& proc) {
    TPSPascalParser p;
    p.SetText(text);
    bool isFunction = p.CurrTokenID() == CSTII_function;
    if (!isFunction && p.CurrTokenID() != CSTII_procedure) return false;
    p.Next();
    if (p.CurrTokenID() != CSTI_Identifier) return false;
    proc.SetName(p.OriginalToken());
    p.Next();
    // Parameters and the result are type names only: no open arrays, no untyped parameters.
    auto typeName = [this](TPSPascalParser& q, TPSType*& t) {
        return (t = ReadTypeName(q, ecUnknownType)) != nullptr;
    };
    if (!ParseParamGroups(p, proc.Decl, nullptr, typeName)) return false;
    // A procedure stops after its parameters; any text that follows is not checked.
    if (!isFunction) return true;
    if (p.CurrTokenID() != CSTI_Colon) return false;
    p.Next();
    // The result is stored even when the lookup fails, so a failed call leaves Result null.
    return (proc.Decl.Result = ReadTypeName(p, ecUnknownType)) != nullptr;
}

// The array-of-const type is created on the first request and found by name after that. Its
// elements are the ___POINTER type, and DeclarePos -1 marks it as not declared in script text.
TPSType* TPSPascalCompiler::ArrayOfConstType() {
    static constexpr std::string_view kName = "!OPENARRAYOFCONST";
    if (TPSType* t = FindTypeUpper(kName)) return t;
    auto* t = static_cast<TPSArrayType*>(NewType(TPSTypeKind::Array, btArray));
    t->SetName(kName);
    t->ExportName = true;
    t->DeclarePos = -1;
    t->ArrayTypeNo = FindTypeUpper("___POINTER");
    return t;
}

// Builds one open-array type per element base type, and for records and enums one per element type
// name. For example, a btString element gives "!OPENARRAYOFSTRING", and a record named R gives
// "!OPENARRAYOFRECORD_R". Any other base type returns nullptr, which fails the parameter.
TPSType* TPSPascalCompiler::OpenArrayType(TPSType* element) {
    std::string name = "!OPENARRAYOF";
    switch (element->BaseType) {
        case btU8:
            name += "U8";
            break;
        case btS8:
            name += "S8";
            break;
        case btU16:
            name += "U16";
            break;
        case btS16:
            name += "S16";
            break;
        case btU32:
            name += "U32";
            break;
        case btS32:
            name += "S32";
            break;
        case btSingle:
            name += "SINGLE";
            break;
        case btDouble:
            name += "DOUBLE";
            break;
        case btExtended:
            name += "EXTENDED";
            break;
        case btString:
            name += "STRING";
            break;
        case btPChar:
            name += "PCHAR";
            break;
        case btVariant:
        // A notification variant shares the VARIANT array name, and its element type is swapped
        // for VARIANT further down.
        case btNotificationVariant:
            name += "VARIANT";
            break;
        case btS64:
            name += "S64";
            break;
        case btChar:
            name += "CHAR";
            break;
        case btWideString:
            name += "WIDESTRING";
            break;
        case btWideChar:
            name += "WIDECHAR";
            break;
        case btClass:
            name += "TOBJECT";
            break;
        case btUnicodeString:
            name += "UNICODESTRING";
            break;
        case btRecord:
            name += "RECORD_" + element->Name;
            break;
        case btEnum:
            name += "ENUM_" + element->Name;
            break;
        default:
            return nullptr;
    }
    // Reusing the type found by name means repeated headings with the same element share one array
    // type.
    if (TPSType* t = FindTypeUpper(name)) return t;
    auto* t = static_cast<TPSArrayType*>(NewType(TPSTypeKind::Array, btArray));
    t->SetName(name);
    t->ExportName = true;
    t->DeclarePos = -1;
    t->ArrayTypeNo = element->BaseType == btNotificationVariant ? FindTypeUpper("VARIANT") : element;
    return t;
}

// Parses a function, a procedure or, only when className is non-empty, a constructor heading. A
// function must be followed by a colon and a result type name. A constructor's result is the type
// named by className. A procedure has no result.
bool TPSPascalCompiler::ParseFullHeading(TPSPascalParser& p, std::string_view className,
                                         TPSParametersDecl& decl, std::string& orgName, bool& isConstructor) {
    TPSPasToken kind = p.CurrTokenID();
    isConstructor = kind == CSTII_constructor && !className.empty();
    if (kind != CSTII_function && kind != CSTII_procedure && !isConstructor) return false;
    p.Next();
    if (!Expect(p, CSTI_Identifier, ecIdentifierExpected)) return false;
    orgName = p.OriginalToken();
    p.Next();
    // A parameter type is a type name, "const" (any type), "array of const" or "array of" a type name.
    auto readType = [this](TPSPascalParser& q, TPSType*& t) {
        // A bare "const" type means an untyped parameter, which is marked by a null type.
        if (q.CurrTokenID() == CSTII_const) {
            q.Next();
            t = nullptr;
            return true;
        }
        if (q.CurrTokenID() != CSTII_array) return (t = ReadTypeName(q, ecUnknownType)) != nullptr;
        q.Next();
        if (!ExpectNext(q, CSTII_of, ecOfExpected)) return false;
        if (q.CurrTokenID() == CSTII_const) {
            q.Next();
            t = ArrayOfConstType();
            return true;
        }
        TPSType* element = ReadTypeName(q, ecUnknownType);
        return element && (t = OpenArrayType(element)) != nullptr;
    };
    if (!ParseParamGroups(p, decl, nullptr, readType)) return false;
    if (kind == CSTII_function) {
        if (!ExpectNext(p, CSTI_Colon, ecColonExpected)) return false;
        decl.Result = ReadTypeName(p, ecUnknownType);
        return decl.Result != nullptr;
    }
    // The constructor's result is looked up by upper-cased className; if no such type exists,
    // Result stays null and the heading still succeeds.
    if (isConstructor) decl.Result = FindTypeUpper(AsciiUpperCase(className));
    return true;
}

// With a parser, declText is ignored and parsing goes on from that parser's current token;
// otherwise a fresh parser reads declText. The constructor flag is discarded.
bool TPSPascalCompiler::ParseMethodDecl(std::string_view declText, std::string_view className,
                                        TPSParametersDecl& out, std::string& orgName,
                                        TPSPascalParser* parser) {
    bool isConstructor = false;
    if (parser) return ParseFullHeading(*parser, className, out, orgName, isConstructor);
    TPSPascalParser p;
    p.SetText(declText);
    return ParseFullHeading(p, className, out, orgName, isConstructor);
}

// Keeps a TypesKnownScope set to typeCount for the whole parse, so that the heading is resolved
// against the type count recorded when it was registered.
bool TPSPascalCompiler::ParseMethodDeclAsOf(std::string_view decl, std::string_view className,
                                            size_t typeCount, TPSParametersDecl& out, std::string& orgName) {
    const TypesKnownScope asOf(*this, typeCount);
    return ParseMethodDecl(decl, className, out, orgName);
}

}  // namespace tv::script
