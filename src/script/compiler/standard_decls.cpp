// The standard types and routines every compile declares before the host adds its own. Their order
// is part of the container format: it fixes the numbers of the standard types.

#include "script/compiler/pascal_compiler.h"

namespace tv::script {

namespace {

// Registers the built-in types, routines, constants and interfaces with the compiler.
// DefineStandardTypes adds the base types through AddType, AddTypeS and AddTypeCopyN, then marks
// every type declared so far as used so that each one gets a final number.
// DefineStandardProcedures declares routines from Pascal headings and builds the parameter lists
// of untyped routines by hand. It then adds the variant type constants and the exception
// enumeration, and finishes with the IUnknown, IInterface and IDispatch interfaces. It looks up
// Int64, AnyString, Variant and the other types by name, so it must run after DefineStandardTypes.
struct BaseTypeRow {
    const char* name;
    uint8_t code;
};

// One parameter of a routine whose declaration is built field by field instead of parsed from its
// heading; typeName is looked up with FindType at declaration time, so it must name a type
// DefineStandardTypes has already registered.
struct HandMadeParam {
    const char* name;
    TPSParameterMode mode;
    const char* typeName;  // nullptr: any type
};

// A named Word constant published to scripts as a variant type code; the value is written as it
// stands through SetUInt.
struct VarTypeConstant {
    const char* name;
    uint16_t value;
};

// Each entry becomes a Word constant in DefineStandardProcedures, declared after TVarType and in
// this table order.
constexpr VarTypeConstant kVarTypeConstants[] = {
    {"varEmpty", 0},     {"varNull", 1},     {"varSmallInt", 2},    {"varInteger", 3},  {"varSingle", 4},
    {"varDouble", 5},    {"varCurrency", 6}, {"varDate", 7},        {"varOleStr", 8},   {"varDispatch", 9},
    {"varError", 10},    {"varBoolean", 11}, {"varVariant", 12},    {"varUnknown", 13}, {"varShortInt", 16},
    {"varByte", 17},     {"varWord", 18},    {"varLongWord", 19},   {"varInt64", 20},   {"varStrArg", 72},
    {"varAny", 257},     {"varString", 256}, {"varTypeMask", 4095}, {"varArray", 8192}, {"varByRef", 16384},
    {"varUString", 258},
};

// Parenthesised enumeration list handed to AddTypeS as the definition of TIFException, in the same
// form as the "(False, True)" given for Boolean; each name's position gives its ordinal, so
// inserting a name shifts every later value.
constexpr const char* kScriptErrorNames =
    "(ErNoError, erCannotImport, erInvalidType, ErInternalError, erInvalidHeader, erInvalidOpcode, "
    "erInvalidOpcodeParameter, erNoMainProc, erOutOfGlobalVarsRange, erOutOfProcRange, ErOutOfRange, "
    "erOutOfStackRange, ErTypeMismatch, erUnexpectedEof, erVersionError, ErDivideByZero, ErMathError,"
    "erCouldNotCallProc, erOutofRecordRange, erOutOfMemory, erException, erNullPointerException, "
    "erNullVariantError, erInterfaceNotSupported, erCustomError)";

// Interface identifiers passed to AddInterface; IUnknown and IInterface are both registered with
// the first one.
constexpr TPSGuid kUnknownGuid = {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
constexpr TPSGuid kDispatchGuid = {0x00, 0x04, 0x02, 0x00, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};

}  // namespace

// Appends each base type to types_ in a fixed sequence; Boolean is kept in defaultBoolType_, which
// IsBooleanType compares by identity.
void TPSPascalCompiler::DefineStandardTypes() {
    AddType("Byte", btU8);
    defaultBoolType_ = AddTypeS("Boolean", "(False, True)");
    const std::pair<const char*, uint32_t> bools[] = {
        {"LongBool", 2147483647}, {"WordBool", 65535}, {"ByteBool", 255}};
    // LongBool, WordBool and ByteBool are separate enum types that differ only in HighValue;
    // IsBooleanType recognises them by their upper-case names.
    for (const auto& [name, high] : bools) static_cast<TPSEnumType*>(AddType(name, btEnum))->HighValue = high;
    constexpr BaseTypeRow kStrings[] = {
        {"Char", btChar},
        {"WideChar", btWideChar},
        {"WideString", btWideString},
        {"UnicodeString", btUnicodeString},
        {"AnsiString", btString},
        {"string", btUnicodeString},
        {"NativeString", btUnicodeString},
    };
    // "string" and "NativeString" get the same code as UnicodeString but are still separate type
    // entries.
    for (const auto& row : kStrings) AddType(row.name, row.code);
    // Kept in anyString_ as well as by name; the headings declared later take AnyString parameters
    // so that any string kind can be passed.
    anyString_ = AddType("AnyString", btString);
    {
        // The pseudo-type of any method pointer, declared as "procedure"; not exported.
        TPSPascalParser p;
        p.SetText("procedure");
        // ParseType turns the bare "procedure" into a procedural type with no parameters;
        // ProcPtrMatches accepts any procedure for this exact type object.
        anyMethod_ = ParseType(p, "AnyMethod", true);
        anyMethod_->DeclarePos = -1;
    }
    constexpr BaseTypeRow kIntegers[] = {
        {"ShortInt", btS8}, {"Word", btU16}, {"SmallInt", btS16}, {"LongInt", btS32}};
    for (const auto& row : kIntegers) AddType(row.name, row.code);
    // Used at once, so the pointer type gets its FinalTypeNo before the reverse loop below numbers
    // the rest; that loop then skips it as already used.
    pointerType_ = UseType(AddType("___Pointer", btPointer));
    AddType("LongWord", btU32);
    // Integer and Cardinal are named copies of LongInt and LongWord, not new base codes.
    AddTypeCopyN("Integer", "LongInt");
    AddTypeCopyN("Cardinal", "LongWord");
    constexpr BaseTypeRow kRest[] = {
        {"tbtString", btString}, {"Int64", btS64},         {"Single", btSingle},
        {"Double", btDouble},    {"Extended", btExtended}, {"Currency", btCurrency},
        {"PChar", btPChar},      {"Variant", btVariant},   {"!NotificationVariant", btNotificationVariant},
    };
    for (const auto& row : kRest) AddType(row.name, row.code);
    // Walks types_ from last to first, so types not yet used are numbered in the opposite order to
    // their declaration; UseType also numbers component types first and skips any type already
    // used.
    for (size_t i = types_.size(); i-- > 0;) UseType(types_[i].get());
    // Created after that loop, so TVariantArray is not marked used here; ValueType marks it when
    // an array literal is typed.
    auto* variantArray = static_cast<TPSArrayType*>(NewType(TPSTypeKind::Array, btArray));
    variantArray->SetName("TVariantArray");
    // The element type is Variant, found by its upper-case name.
    variantArray->ArrayTypeNo = FindTypeUpper("VARIANT");
}

// Declares the built-in routines, constants, exception type and interfaces in a fixed order on top
// of the standard types.
void TPSPascalCompiler::DefineStandardProcedures() {
    const std::pair<const char*, std::string_view> internal[] = {
        {"function Assigned(I: LongInt): Boolean;", kAssignedProcName},
        {"procedure _T(Name: tbtString; V: Variant);", kNotificationSetProcName},
        {"function _T(Name: tbtString): Variant;", kNotificationGetProcName},
    };
    // Each routine is declared from its heading and then renamed to the internal name constant, so
    // the two _T headings are registered afterwards under those names rather than the one in the
    // heading.
    for (const auto& [heading, name] : internal) AddFunctionLater(heading)->SetName(name);

    // Routines whose parameters are made by hand (nullptr type: any type).
    auto handMade = [&](const char* heading, std::initializer_list<HandMadeParam> params) {
        TPSRegProc* r = AddFunction(heading);
        for (const HandMadeParam& hp : params) {
            TPSParameterDecl& d = r->Decl.AddParam();
            d.SetOrgName(hp.name);
            d.Mode = hp.mode;
            d.aType = hp.typeName ? FindType(hp.typeName) : nullptr;
        }
        r->ImportDecl = MakeImportDecl(r->Decl);
    };

    AddFunctionLater("function IntToStr(I: Int64): string;");
    AddFunctionLater("function StrToInt(S: string): LongInt;");
    AddFunctionLater("function StrToIntDef(S: string; def: LongInt): LongInt;");
    AddFunctionLater("function Copy(S: AnyString; iFrom, iCount: LongInt): AnyString;");
    AddFunctionLater("function Pos(SubStr, S: AnyString): LongInt;");
    AddFunctionLater("procedure Delete(var S: AnyString; iFrom, iCount: LongInt);");
    AddFunctionLater("procedure Insert(S: AnyString; var s2: AnyString; iPos: LongInt);");
    handMade("function GetArrayLength: Integer;", {{"Arr", pmIn, nullptr}});
    // The new lengths pass in 64 bits, so that one beyond an Integer reaches the runtime, which
    // refuses it, instead of wrapping round to a negative length that empties the array.
    handMade("procedure SetArrayLength;", {{"arr", pmInOut, nullptr}, {"count", pmIn, "Int64"}});
    AddFunctionLater("function StrGet(var S: string; I: Integer): Char;");
    AddFunctionLater("function StrGet2(S: string; I: Integer): Char;");
    AddFunctionLater("procedure StrSet(C: Char; I: Integer; var S: string);");
    AddFunctionLater("function WStrGet(var S: AnyString; I: Integer): WideChar;");
    AddFunctionLater("procedure WStrSet(C: AnyString; I: Integer; var S: AnyString);");
    AddNativeFunctionLater("function VarArrayGet(var S: Variant; I: Integer): Variant;");
    AddNativeFunctionLater("procedure VarArraySet(C: Variant; I: Integer; var S: Variant);");
    AddFunctionLater("function AnsiUpperCase(S: string): string;");
    AddFunctionLater("function AnsiLowerCase(S: string): string;");
    AddFunctionLater("function UpperCase(S: AnyString): AnyString;");
    AddFunctionLater("function LowerCase(S: AnyString): AnyString;");
    AddFunctionLater("function Trim(S: AnyString): AnyString;");
    handMade("function Length: Integer;", {{"S", pmIn, nullptr}});
    // Like SetArrayLength, NewLength is taken as Int64 rather than Integer.
    handMade("procedure SetLength;", {{"s", pmInOut, nullptr}, {"NewLength", pmIn, "Int64"}});
    // Low and High are declared to return Int64 whatever the type of their untyped argument.
    handMade("function Low: Int64;", {{"X", pmIn, nullptr}});
    handMade("function High: Int64;", {{"X", pmIn, nullptr}});
    handMade("procedure Dec;", {{"x", pmInOut, nullptr}});
    handMade("procedure Inc;", {{"x", pmInOut, nullptr}});
    handMade("procedure Include;", {{"s", pmInOut, nullptr}, {"m", pmIn, nullptr}});
    handMade("procedure Exclude;", {{"s", pmInOut, nullptr}, {"m", pmIn, nullptr}});
    AddFunctionLater("function Sin(E: Extended): Extended;");
    AddFunctionLater("function Cos(E: Extended): Extended;");
    AddFunctionLater("function Sqrt(E: Extended): Extended;");
    AddFunctionLater("function Round(E: Extended): LongInt;");
    AddFunctionLater("function Trunc(E: Extended): LongInt;");
    AddFunctionLater("function Int(E: Extended): Extended;");
    AddFunctionLater("function Pi: Extended;");
    AddFunctionLater("function Abs(E: Extended): Extended;");
    AddFunctionLater("function StrToFloat(S: string): Extended;");
    AddFunctionLater("function FloatToStr(E: Extended): string;");
    AddFunctionLater("function PadL(S: AnyString; I: LongInt): AnyString;");
    AddFunctionLater("function PadR(S: AnyString; I: LongInt): AnyString;");
    AddFunctionLater("function PadZ(S: AnyString; I: LongInt): AnyString;");
    AddFunctionLater("function Replicate(C: Char; I: LongInt): string;");
    AddFunctionLater("function StringOfChar(C: Char; I: LongInt): string;");
    // TVarType is declared as a Word type before the constants and VarType, which both refer to
    // it.
    AddTypeS("TVarType", "Word");
    for (const auto& c : kVarTypeConstants) AddConstantN(c.name, "Word")->SetUInt(c.value);
    AddNativeFunctionLater("function Unassigned: Variant;");
    AddNativeFunctionLater("function VarIsEmpty(const V: Variant): Boolean;");
    AddNativeFunctionLater("function VarIsClear(const V: Variant): Boolean;");
    AddNativeFunctionLater("function Null: Variant;");
    AddNativeFunctionLater("function VarIsNull(const V: Variant): Boolean;");
    AddNativeFunctionLater("function VarType(const V: Variant): TVarType;");
    // TIFException must exist before the exception routines below, whose headings take or return
    // it.
    AddTypeS("TIFException", kScriptErrorNames);
    AddFunctionLater("procedure RaiseLastException;");
    AddFunctionLater("procedure RaiseException(Ex: TIFException; Param: string);");
    AddFunctionLater("function ExceptionType: TIFException;");
    AddFunctionLater("function ExceptionParam: string;");
    AddFunctionLater("function ExceptionProc: Cardinal;");
    AddFunctionLater("function ExceptionPos: Cardinal;");
    AddFunctionLater("function ExceptionToString(er: TIFException; Param: string): string;");
    AddFunctionLater("function StrToInt64(S: string): Int64;");
    AddFunctionLater("function Int64ToStr(I: Int64): string;");
    AddFunctionLater("function StrToInt64Def(S: string; def: Int64): Int64;");
    handMade("function SizeOf: LongInt;", {{"Data", pmIn, nullptr}});

    // IUnknown and IInterface have no parent and get three RegisterDummyMethod calls each;
    // IDispatch is registered with IUnknown as its parent and gets four.
    TPSInterface* unknown = AddInterface(nullptr, kUnknownGuid, "IUnknown");
    for (int i = 0; i < 3; ++i) unknown->RegisterDummyMethod();
    TPSInterface* iinterface = AddInterface(nullptr, kUnknownGuid, "IInterface");
    for (int i = 0; i < 3; ++i) iinterface->RegisterDummyMethod();
    TPSInterface* dispatch = AddInterface(unknown, kDispatchGuid, "IDispatch");
    for (int i = 0; i < 4; ++i) dispatch->RegisterDummyMethod();
    // Only IDispatch's type has ExportName set.
    dispatch->aType()->ExportName = true;
    // Declared with AddNativeFunction, not the Later form, and its heading names IDispatch, so it
    // must come after that interface is added.
    AddNativeFunction(
        "function IdispatchInvoke(Self: IDispatch; PropertySet: Boolean; const Name: AnsiString; Par: array "
        "of "
        "Variant): Variant;");
}

}  // namespace tv::script
