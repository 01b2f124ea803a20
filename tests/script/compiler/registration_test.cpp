/*
 * Tests the registration side of TPSPascalCompiler: adding types, routines, classes, members,
 * constants and variables, which only works while a compile runs its OnUses event. Raised turns a
 * thrown exception into its message so that texts can be compared. InUses wraps the compiler's
 * existing OnUses handler, so a test body runs after that handler has registered its unit. Several
 * helpers register the same headings eagerly and lazily (Later and WhenUsed), force the lazy ones
 * to be parsed by calling or looking them up, and compare textual descriptions. Lazy parsing must
 * therefore give the same declarations, messages and import bytes. Other tests cover renames,
 * duplicates, constant setters and the full host declaration set.
 */
#include <gtest/gtest.h>

#include "platform/rtl/exception.h"
#include "script_test_support.h"

namespace tv::script::test {
namespace {

// The message of the exception `f` raises, or "no exception".
std::string Raised(const std::function<void()>& f) {
    // EPSCompilerException gives its bare message. Any other Exception gets an "other: " prefix,
    // so a test can tell which kind was thrown. Exceptions of other types are not caught here.
    try {
        f();
    } catch (const EPSCompilerException& e) {
        return e.Message;
    } catch (const Exception& e) {
        return "other: " + e.Message;
    }
    return "no exception";
}

// Runs `f` inside the uses phase of a compile of "begin end." and returns the compile's result.
CompileResult InUses(const std::function<void(TPSPascalCompiler&)>& f,
                     const std::vector<std::string>& host = {}) {
    // The previous handler runs first, so the unit's normal registrations are in place before f.
    // Its result is passed on, so a unit that fails still fails the compile.
    return CompileScript("begin end.", host, [f](TPSPascalCompiler& c) {
        auto base = c.OnUses;
        c.OnUses = [base, f](TPSPascalCompiler& comp, const std::string& unit) {
            bool ok = base(comp, unit);
            f(comp);
            return ok;
        };
    });
}

// Each registration call must throw the same text when no compile is running. FindType returns
// null instead of throwing.
TEST(Registration, OnlyWhileACompileRuns) {
    TPSPascalCompiler c;
    const std::string only = "This function can only be called from within the OnUses event";
    const std::vector<std::function<void()>> calls = {
        [&] { c.AddTypeS("T", "Integer"); },
        [&] { c.AddType("T", btU8); },
        [&] { c.AddNativeFunction("procedure P;"); },
        [&] { c.AddFunction("procedure P;"); },
        [&] { c.AddClassN(nullptr, "TX"); },
        [&] { c.FindClass("TObject"); },
        [&] { c.AddConstantN("C", "Integer"); },
        [&] { c.AddVariableN("V", "Integer"); },
        [&] { c.AddInterface(nullptr, TPSGuid{}, "IX"); },
    };
    for (const auto& call : calls) EXPECT_EQ(Raised(call), only);
    EXPECT_EQ(c.FindType("Integer"), nullptr);
    // After a compile the tables are gone again.
    ASSERT_TRUE(c.Compile("begin end."));
    for (const auto& call : calls) EXPECT_EQ(Raised(call), only);
    // AddAttributeType throws an exception of another type with the same text, which Raised marks
    // with the prefix.
    EXPECT_EQ(Raised([&] { c.AddAttributeType(); }), "other: " + only);
}

// Each misuse below throws inside the callback and is caught there, so the compile itself still
// succeeds.
TEST(Registration, MisuseTexts) {
    CompileResult r = InUses([](TPSPascalCompiler& c) {
        EXPECT_EQ(Raised([&] { c.AddVariableN("Result", "Integer"); }), "Duplicate identifier 'Result'");
        c.AddVariableN("Twice", "Integer");
        // Names compare case-insensitively, and the message quotes the spelling of the second
        // call.
        EXPECT_EQ(Raised([&] { c.AddVariableN("TWICE", "Byte"); }), "Duplicate identifier 'TWICE'");
        EXPECT_EQ(Raised([&] { c.AddFunction("function F(x: Unknown): Integer;"); }),
                  "Unable to register function F");
        // A heading without a name leaves nothing after "function " in the message.
        EXPECT_EQ(Raised([&] { c.AddFunction("begin"); }), "Unable to register function ");
        // AddNativeFunction quotes the whole heading it was given, while AddFunction quotes only
        // the routine's name.
        EXPECT_EQ(Raised([&] { c.AddNativeFunction("function G(: Integer;"); }),
                  "Unable to register function function G(: Integer;");
        EXPECT_EQ(Raised([&] { c.AddTypeS("TBad", "array of"); }), "Unable to register type TBad");
        EXPECT_EQ(Raised([&] { c.AddConstantN("C", "NoSuchType"); }), "Unable to register constant C");
        EXPECT_EQ(Raised([&] { c.AddTypeCopy("T", nullptr); }), "Invalid Type");
        EXPECT_EQ(Raised([&] { c.AddVariable("V", nullptr); }), "Invalid type for variable V");
        EXPECT_EQ(Raised([&] { c.FindInterface("INope"); }), "Unknown interface: INope");
        // This adder returns null for an unknown type instead of throwing.
        EXPECT_EQ(c.AddUsedVariableN("W", "NoSuchType"), nullptr);
        // A 256-character name is refused with the same text, whether parsed at once or registered
        // to be parsed later.
        EXPECT_EQ(Raised([&] { c.AddNativeFunction("procedure " + std::string(256, 'N') + ";"); }),
                  "Unable to register function procedure " + std::string(256, 'N') + ";");
        EXPECT_EQ(Raised([&] { c.AddNativeFunctionLater("procedure " + std::string(256, 'N') + ";"); }),
                  "Unable to register function procedure " + std::string(256, 'N') + ";");
    });
    EXPECT_TRUE(r.ok) << r.AllMessages();
}

// With duplicates switched off, a second routine named F is refused even though its parameters
// differ, and the message quotes the full heading.
TEST(Registration, DuplicatesWhenSwitchedOff) {
    CompileResult r = InUses([](TPSPascalCompiler& c) {
        c.AllowDuplicateRegister = false;
        c.AddNativeFunction("function F(a: Integer): Integer;");
        EXPECT_EQ(Raised([&] { c.AddNativeFunction("function F(a, b: Integer): Integer;"); }),
                  "Duplicate identifier 'function F(a, b: Integer): Integer;'");
        EXPECT_EQ(Raised([&] { c.AddNativeFunctionLater("function F(a, b: Integer): Integer;"); }),
                  "Duplicate identifier 'function F(a, b: Integer): Integer;'");
        c.AddTypeS("TOnce", "Integer");
        EXPECT_EQ(Raised([&] { c.AddTypeS("TOnce", "Byte"); }), "Duplicate identifier 'TOnce'");
        TPSCompileTimeClass* parent = c.AddClassN(nullptr, "TP");
        c.AddClassN(parent, "TC");
        // Registering the same class name again under the same parent is refused.
        EXPECT_EQ(Raised([&] { c.AddClassN(parent, "TC"); }), "Duplicate identifier 'TC'");
        c.AllowDuplicateRegister = true;
    });
    EXPECT_TRUE(r.ok) << r.AllMessages();
}

// Duplicates are allowed by default, so both headings of F are counted: GetRegProcCount grows by
// exactly 2.
TEST(Registration, DuplicateRoutinesStayRegisteredAndTheFirstIsUsed) {
    // Registering a name again looks it up first, which makes the earlier registration a routine of
    // the script; calls then bind to that one.
    CompileResult r = CompileScript("var i: Integer; begin i := F(1); end.", {}, [](TPSPascalCompiler& c) {
        c.OnUses = [](TPSPascalCompiler& comp, const std::string&) {
            size_t before = comp.GetRegProcCount();
            comp.AddNativeFunction("function F(a: Integer): Integer;");
            comp.AddNativeFunction("function F(a, b: Integer): Integer;");
            EXPECT_EQ(comp.GetRegProcCount(), before + 2);
            return true;
        };
    });
    EXPECT_TRUE(r.ok) << r.AllMessages();
}

TEST(Registration, LookupsSeeNamesGivenAfterALookupAndKeepWhichDuplicateWins) {
    CompileResult r = InUses([](TPSPascalCompiler& c) {
        // A type, constant and routine renamed after a lookup took them in are found by the new name
        // only.
        TPSType* t = c.AddType("TFirstName", btU8);
        // This lookup takes the type into the lookup tables before it is renamed.
        ASSERT_EQ(c.FindType("TFirstName"), t);
        t->SetName("TSecondName");
        // After SetName the type is found by its new name, in any case, and no longer by its old
        // one.
        EXPECT_EQ(c.FindType("tsecondname"), t);
        EXPECT_EQ(c.FindType("TFirstName"), nullptr);
        TPSConstant* k = c.AddConstantN("KOld", "Integer");
        ASSERT_EQ(c.GetConstant("KOld"), k);
        k->SetName("KNew");
        EXPECT_EQ(c.GetConstant("knew"), k);
        EXPECT_EQ(c.GetConstant("KOld"), nullptr);
        // The last type and constant of a name win; earlier ones stay in the tables.
        c.AddTypeS("TTwice", "Integer");
        c.AddTypeS("TTwice", "string");
        // The later registration of TTwice makes the name resolve to the very type object that
        // string resolves to.
        EXPECT_EQ(c.FindType("TTwice"), c.FindType("string"));
        c.AddConstantN("KTwice", "Integer");
        TPSConstant* later = c.AddConstantN("KTwice", "string");
        EXPECT_EQ(c.GetConstant("KTwice"), later);
    });
    EXPECT_TRUE(r.ok) << r.AllMessages();

    // A routine renamed after the script looked it up is called by its new name.
    r = CompileScript("begin Renamed; end.", {}, [](TPSPascalCompiler& c) {
        c.OnUses = [](TPSPascalCompiler& comp, const std::string&) {
            TPSRegProc* p = comp.AddNativeFunction("procedure Original;");
            // Looking up the registered routine turns it into the script's newest procedure, at
            // index GetProcCount() - 1.
            const int32_t used = comp.FindProc("ORIGINAL");
            EXPECT_EQ(used, static_cast<int32_t>(comp.GetProcCount() - 1));
            p->SetName("Renamed");
            EXPECT_EQ(comp.FindProc("ORIGINAL"), -1);
            // The rename keeps the procedure's index and moves only its name.
            EXPECT_EQ(comp.FindProc("RENAMED"), used);
            return true;
        };
    });
    EXPECT_TRUE(r.ok) << r.AllMessages();

    // Procedures declared forward meet their bodies by name among many others; a later variable of
    // one of their names clashes.
    std::string text;
    // There are 50 forward declarations, with their bodies in reverse order, so each body must
    // find its forward declaration by name.
    for (int i = 0; i < 50; ++i) text += "procedure F" + std::to_string(i) + "(a: Integer); forward;\n";
    for (int i = 49; i >= 0; --i) text += "procedure F" + std::to_string(i) + "(a: Integer); begin end;\n";
    r = CompileScript(text + "begin F0(1); F49(2); end.");
    EXPECT_TRUE(r.ok) << r.AllMessages();
    r = CompileScript(text + "var f7: Integer;\nbegin end.");
    // Fifty forward lines and fifty body lines put "var f7" on row 101, and f7 starts at column 5.
    EXPECT_EQ(r.FirstError().text, "[Error] (101:5): Duplicate identifier 'f7'") << r.AllMessages();
}

// Adding an existing class name returns the existing class. A null parent keeps its parent, and a
// given parent replaces it.
TEST(Registration, ExistingClassesAreReturned) {
    CompileResult r = InUses([](TPSPascalCompiler& c) {
        TPSCompileTimeClass* a = c.AddClassN(nullptr, "TA");
        TPSCompileTimeClass* b = c.AddClassN(a, "TB");
        EXPECT_EQ(c.AddClassN(nullptr, "tb"), b);  // the parent stays
        EXPECT_EQ(b->ClassInheritsFrom, a);
        TPSCompileTimeClass* other = c.AddClassN(nullptr, "TOther");
        EXPECT_EQ(c.AddClassN(other, "TB"), b);  // a given parent replaces it
        EXPECT_EQ(b->ClassInheritsFrom, other);
        EXPECT_EQ(c.FindClass("tA"), a);
        // Registering a class also registers a type of the same name with BaseType btClass and
        // ExportName set.
        EXPECT_EQ(c.FindType("TB")->BaseType, btClass);
        EXPECT_TRUE(c.FindType("TB")->ExportName);
    });
    EXPECT_TRUE(r.ok) << r.AllMessages();
}

// RegisterMethod returns false, and adds nothing, for an unknown type or a heading that is not a
// method, so Count stays 1.
TEST(Registration, ClassMembers) {
    CompileResult r = InUses([](TPSPascalCompiler& c) {
        TPSCompileTimeClass* cl = c.AddClassN(nullptr, "TThing");
        EXPECT_TRUE(cl->RegisterMethod("function Get(Index: Integer): string; virtual;"));
        EXPECT_FALSE(cl->RegisterMethod("function Bad(X: TNoSuchType): Integer;"));
        EXPECT_FALSE(cl->RegisterMethod("property Nope: Integer;"));
        EXPECT_EQ(cl->Count(), 1u);
        // In the property's type list the first word is the value type and the rest are index
        // parameters, named param1 and so on. Integer shows up as LONGINT.
        cl->RegisterProperty("Items", "Integer Integer", iptRW);
        ASSERT_EQ(cl->Count(), 2u);
        const TPSNativeClassItem& items = *cl->ClassItems()[1];
        ASSERT_EQ(items.Decl.Params.size(), 1u);
        EXPECT_EQ(items.Decl.Params[0].OrgName, "param1");
        EXPECT_EQ(items.Decl.Result->Name, "LONGINT");
        // A property with any unknown type is dropped silently, with no exception.
        cl->RegisterProperty("Lost", "string TNoSuchType", iptR);  // one unknown type drops it
        EXPECT_EQ(cl->Count(), 2u);
        cl->RegisterProperty("Plain", "Byte", iptR);
        // SetDefaultPropery checks, in order, that the name exists, that it is a property and that
        // it has index parameters. The lookup ignores case ("items").
        EXPECT_EQ(Raised([&] { cl->SetDefaultPropery("Missing"); }), "Unknown Property : 'Missing'");
        EXPECT_EQ(Raised([&] { cl->SetDefaultPropery("Get"); }), "Not a property : 'Get'");
        EXPECT_EQ(Raised([&] { cl->SetDefaultPropery("Plain"); }), "Not an array property : 'Plain'");
        EXPECT_EQ(Raised([&] { cl->SetDefaultPropery("items"); }), "no exception");
        // An empty name asks Property_Find for the default property.
        EXPECT_EQ(cl->Property_Find({}), &items);
    });
    EXPECT_TRUE(r.ok) << r.AllMessages();
}

// What a member's heading declares: its parameters (names, mode, type, place) and result.
std::string Described(const TPSParametersDecl& decl) {
    // Each parameter appears as "OrgName/Name Mode Type @Pos:Row:Col; ". An untyped parameter
    // prints "any", and a routine without a result prints "none".
    std::string s;
    for (const TPSParameterDecl& p : decl.Params)
        s += p.OrgName + "/" + p.Name + " " + std::to_string(p.Mode) + " " +
             (p.aType ? p.aType->Name : "any") + " @" + std::to_string(p.DeclarePos) + ":" +
             std::to_string(p.DeclareRow) + ":" + std::to_string(p.DeclareCol) + "; ";
    return s + "-> " + (decl.Result ? decl.Result->Name : "none");
}

// Registers every heading on the class TThing, eagerly or to be parsed later, and calls each member
// that registered through the descendant TSub: "refused" or what the member's heading declares.
std::vector<std::string> RegisteredAndCalled(const std::vector<std::string>& headings, bool later,
                                             std::string& messages) {
    // Only a false return together with an unchanged Count counts as "refused"; if just one of the
    // two holds, the entry is "inconsistent". Func_Call through the descendant TSub forces a lazy
    // heading to be parsed before Described reads its Decl. Func_Find must return the item
    // registered on the parent TThing.
    std::vector<std::string> seen;
    CompileResult r = InUses([&](TPSPascalCompiler& c) {
        TPSCompileTimeClass* thing = c.AddClassN(nullptr, "TThing");
        TPSCompileTimeClass* sub = c.AddClassN(thing, "TSub");
        for (const std::string& heading : headings) {
            const size_t before = thing->Count();
            const bool registered =
                later ? thing->RegisterMethodLater(heading) : thing->RegisterMethod(heading);
            if (!registered || thing->Count() == before) {
                seen.push_back(registered || thing->Count() != before ? "inconsistent" : "refused");
                continue;
            }
            TPSNativeClassItem& item = *thing->ClassItems().back();
            int32_t procNo = -1;
            EXPECT_EQ(sub->Func_Find(item.Name.Name), &item) << heading;
            sub->Func_Call(item, procNo);
            seen.push_back(item.Name.OrgName + " " + std::to_string(static_cast<int>(item.Kind)) + ": " +
                           Described(item.Decl));
        }
    });
    messages = r.AllMessages();
    return seen;
}

// Headings of every kind: plain ones are parsed when first called or named; the others (open
// arrays, untyped parameters, comments where the parser reads on, keywords for names) at once;
// unknown types refuse both.
const std::vector<std::string>& Headings() {
    // The tests below pick entries by index: 2 is Get, 4 Put, 6 Create, 9 Open, 11 Any, 14 the
    // line comment and 15 Late.
    static const std::vector<std::string> headings = {
        "procedure Run;",
        "procedure Run",
        "function Get(Index: Integer): string; virtual;",
        "function Get ( const A, B: Integer; var C: string; out D: Byte ) : Boolean",
        "procedure Put(\r\n  A: Integer;\r\n  var B: TThing);",
        "procedure Empty();",
        "constructor Create(Owner: TThing);",
        "constructor Make;",
        "function Next: TSub; overload; {not read}",
        "procedure Open(A: array of Integer);",
        "procedure Fill(A: array of const);",
        "procedure Any(const A);",
        "procedure Commented {a comment} (A: Integer);",
        "procedure Commented (* a comment *) (A: Integer);",
        "procedure Commented // a comment\n(A: Integer);",
        "procedure Late {a comment} (A: TNoSuchType);",
        "function Bad(X: TNoSuchType): Integer;",
        "function Bad: TNoSuchType;",
        "procedure Bad(A: Integer; B: TNoSuchType);",
        "procedure Bad(begin: Integer);",
        "procedure Bad(A: begin);",
        "procedure Bad(A: Integer",
        "procedure Bad(A, : Integer);",
        "procedure Trailing(A: Integer) extra",
        "function Bad(A: Integer);",
        "function Bad(A: Integer): 'text';",
        "procedure Many(A: Integer; B: Byte; C: Char; D: Word; E: Integer; F: Byte; G: Char; H: Word; "
        "I: Integer; J: Byte; K: Char; L: Word; M: Integer; N: Byte; O: Char; P: Word; Q: Integer);",
        "property Nope: Integer;",
        "destructor Destroy;",
        "procedure 1Bad;",
        "procédure Bad;",
    };
    return headings;
}

TEST(Registration, AHeadingParsedWhenFirstCalledDeclaresWhatItDeclaresParsedAtOnce) {
    const std::vector<std::string>& headings = Headings();
    std::string atOnceMessages, laterMessages;
    const std::vector<std::string> atOnce = RegisteredAndCalled(headings, false, atOnceMessages);
    const std::vector<std::string> later = RegisteredAndCalled(headings, true, laterMessages);
    ASSERT_EQ(atOnce.size(), headings.size());
    ASSERT_EQ(later.size(), headings.size());
    for (size_t i = 0; i < headings.size(); ++i) EXPECT_EQ(later[i], atOnce[i]) << headings[i];
    EXPECT_EQ(laterMessages, atOnceMessages);
    // "function Get(" takes 13 characters, so Index starts at offset 13, which is row 1, column
    // 14.
    EXPECT_EQ(atOnce[2], "Get 0: Index/INDEX 0 LONGINT @13:1:14; -> STRING");
    EXPECT_EQ(atOnce[6], "Create 1: Owner/OWNER 0 TTHING @19:1:20; -> TTHING");
    // The untyped parameter of Any is refused as a method, both at once and later.
    EXPECT_EQ(atOnce[11], "refused");
    // The line comment ends at the newline at offset 32, so A sits at offset 34, which is row 2,
    // column 2.
    EXPECT_EQ(atOnce[14], "Commented 0: A/A 0 LONGINT @34:2:2; -> none");
    EXPECT_EQ(atOnce[15], "refused");
}

using RoutineAdder = std::function<TPSRegProc*(TPSPascalCompiler&, const std::string&)>;

// Registers every heading as a host routine through `add` and names each routine that registered as
// a script's call does: the refusal's text, or what the heading declares and the bytes the runtime
// binds the routine by.
std::vector<std::string> RoutinesRegisteredAndNamed(const std::vector<std::string>& headings,
                                                    const RoutineAdder& add, std::string& messages) {
    // TThing and TSub are registered first so that headings naming them can resolve. FindProc
    // makes the routine a script procedure, and reading its RegProc through GetProc makes a lazily
    // registered heading get parsed.
    std::vector<std::string> seen;
    CompileResult r = InUses([&](TPSPascalCompiler& c) {
        c.AddClassN(c.AddClassN(nullptr, "TThing"), "TSub");
        for (const std::string& heading : headings) {
            std::string name;
            const std::string refusal = Raised([&] { name = add(c, heading)->Name.Name; });
            // An empty name means add threw, so the recorded entry is the refusal's message.
            if (name.empty()) {
                seen.push_back(refusal);
                continue;
            }
            const int32_t procNo = c.FindProc(name);
            ASSERT_GE(procNo, 0) << heading;
            const TPSRegProc& reg = *static_cast<TPSExternalProcedure*>(c.GetProc(procNo))->RegProc;
            seen.push_back(reg.Name.OrgName + ": " + Described(reg.Decl) + " " + Hex(reg.ImportDecl));
        }
    });
    messages = r.AllMessages();
    return seen;
}

TEST(Registration, ARoutineHeadingParsedWhenFirstNamedDeclaresWhatItDeclaresParsedAtOnce) {
    const std::vector<std::string>& headings = Headings();
    struct Way {
        const char* name;
        RoutineAdder atOnce, later;
    };
    const Way ways[] = {
        {"native", [](TPSPascalCompiler& c, const std::string& h) { return c.AddNativeFunction(h); },
         [](TPSPascalCompiler& c, const std::string& h) { return c.AddNativeFunctionLater(h); }},
        {"simple", [](TPSPascalCompiler& c, const std::string& h) { return c.AddFunction(h); },
         [](TPSPascalCompiler& c, const std::string& h) { return c.AddFunctionLater(h); }},
    };
    std::vector<std::vector<std::string>> atOnceOfWay;
    for (const Way& way : ways) {
        std::string atOnceMessages, laterMessages;
        const std::vector<std::string> atOnce =
            RoutinesRegisteredAndNamed(headings, way.atOnce, atOnceMessages);
        const std::vector<std::string> later = RoutinesRegisteredAndNamed(headings, way.later, laterMessages);
        ASSERT_EQ(atOnce.size(), headings.size()) << way.name;
        ASSERT_EQ(later.size(), headings.size()) << way.name;
        for (size_t i = 0; i < headings.size(); ++i)
            EXPECT_EQ(later[i], atOnce[i]) << way.name << ": " << headings[i];
        EXPECT_EQ(laterMessages, atOnceMessages) << way.name;
        atOnceOfWay.push_back(atOnce);
    }
    const std::vector<std::string>& native = atOnceOfWay[0];
    // The import bytes begin with 01 for a function or 00 for a procedure, then add one byte per
    // parameter.
    EXPECT_EQ(native[2], "Get: Index/INDEX 0 LONGINT @13:1:14; -> STRING 01 00");
    // Put is a procedure (00) with A passed plainly (00) and B passed by var (01, mode 2). The
    // CRLF line breaks count in the positions: B is at row 3, column 7.
    EXPECT_EQ(native[4], "Put: A/A 0 LONGINT @18:2:3; B/B 2 TTHING @37:3:7; -> none 00 00 01");
    // The native adder refuses constructor headings and quotes the whole heading.
    EXPECT_EQ(native[6], "Unable to register function constructor Create(Owner: TThing);");
    // An open array parameter gets a generated type named after its element type.
    EXPECT_EQ(native[9], "Open: A/A 0 !OPENARRAYOFS32 @15:1:16; -> none 00 00");
    const std::vector<std::string>& simple = atOnceOfWay[1];
    EXPECT_EQ(simple[4], native[4]);
    // The simple adder quotes only the name: none for a constructor, and Open for an open array it
    // refuses.
    EXPECT_EQ(simple[6], "Unable to register function ");
    EXPECT_EQ(simple[9], "Unable to register function Open");
}

// Lazy headings resolve their type names against the types known when they were registered, not
// against TValue as registered again afterwards.
TEST(Registration, AHeadingParsedWhenFirstCalledNamesTheTypesKnownWhenItWasRegistered) {
    CompileResult r = InUses([](TPSPascalCompiler& c) {
        TPSType* first = c.AddTypeS("TValue", "(vOne, vTwo)");
        TPSCompileTimeClass* cl = c.AddClassN(nullptr, "TThing");
        ASSERT_TRUE(cl->RegisterMethodLater("function Get(A: TValue): TValue;"));
        ASSERT_TRUE(c.AddNativeFunctionLater("function Put(A: TValue): TValue;"));
        ASSERT_TRUE(c.AddFunctionLater("function Take(A: TValue): TValue;"));
        TPSType* second = c.AddTypeS("TValue", "(wOne, wTwo)");
        for (const char* routine : {"PUT", "TAKE"}) {
            // UseExternalProc forces the pending routine's heading to be parsed and returns its
            // declaration.
            const TPSParametersDecl* decl = c.UseExternalProc(routine);
            ASSERT_NE(decl, nullptr) << routine;
            ASSERT_EQ(decl->Params.size(), 1u) << routine;
            EXPECT_EQ(decl->Params[0].aType, first) << routine;
            EXPECT_EQ(decl->Result, first) << routine;
        }
        TPSNativeClassItem* get = cl->Func_Find("GET");
        ASSERT_NE(get, nullptr);
        int32_t procNo = -1;
        cl->Func_Call(*get, procNo);
        ASSERT_EQ(get->Decl.Params.size(), 1u);
        EXPECT_EQ(get->Decl.Params[0].aType, first);
        EXPECT_EQ(get->Decl.Result, first);
        // Only lookups made after the lazy parse see the second TValue.
        EXPECT_EQ(c.FindType("TValue"), second);  // a look-up after the parse sees every type again
    });
    EXPECT_TRUE(r.ok) << r.AllMessages();
}

// Registers members on TThing at once or when its members are first used, with a default property,
// an open array and the type TValue registered again among them, and lists what a script then finds
// through the descendant TSub (by name, and the default property) and TThing's members in order.
std::vector<std::string> MembersRegistered(bool whenUsed) {
    std::vector<std::string> seen;
    CompileResult r = InUses([&](TPSPascalCompiler& c) {
        const TPSType* first = c.AddTypeS("TValue", "(vOne, vTwo)");
        TPSCompileTimeClass* thing = c.AddClassN(nullptr, "TThing");
        TPSCompileTimeClass* sub = c.AddClassN(thing, "TSub");
        auto property = [&](std::string_view name, std::string_view types, TPSPropType access) {
            if (whenUsed)
                thing->RegisterPropertyWhenUsed(name, types, access);
            else
                thing->RegisterProperty(name, types, access);
        };
        auto method = [&](std::string_view heading) {
            if (whenUsed)
                thing->RegisterMethodWhenUsed(heading);
            else
                thing->RegisterMethodLater(heading);
        };
        auto described = [&](const TPSNativeClassItem* item) {
            if (!item) return std::string("none");
            std::string params;
            for (const TPSParameterDecl& p : item->Decl.Params)
                params += p.aType == first ? " (the first TValue)" : "";
            return item->Name.OrgName + " " + std::to_string(static_cast<int>(item->Kind)) + " " +
                   std::to_string(item->AccessType) + ": " + Described(item->Decl) +
                   (item->Decl.Result == first ? " (the first TValue)" : "") + params;
        };
        property("Value", "TValue", iptRW);
        method("procedure Put(A: TValue; B: TThing);");
        property("Items", "string Integer", iptR);
        property("Lost", "string TNoSuchType", iptR);  // dropped
        method("procedure Lost(A: TNoSuchType);");     // dropped
        // Members registered after this line see the second TValue, so they carry no "(the first
        // TValue)" mark.
        c.AddTypeS("TValue", "(wOne, wTwo)");
        property("Later", "TValue Integer", iptW);
        method("constructor Create(Owner: TThing);");
        method("procedure Fill(A: array of TValue);");  // registered at once
        method("function Get(Index: Integer): TValue;");
        // The later Value comes first in lookups, so VALUE finds Byte, while the first Value stays
        // in the item list.
        property("Value", "Byte", iptRW);  // found before the first
        thing->SetDefaultPropery("Items");
        property("Tail", "Boolean", iptR);
        method("procedure Commented {a comment} (A: TValue);");
        for (const char* name : {"VALUE", "ITEMS", "LOST", "LATER", "TAIL", "GET"})
            seen.push_back(std::string(name) + " -> " + described(sub->Property_Find(name)));
        seen.push_back("default -> " + described(sub->Property_Find({})));
        for (const char* name : {"PUT", "LOST", "CREATE", "FILL", "GET", "COMMENTED", "VALUE"}) {
            TPSNativeClassItem* item = sub->Func_Find(name);
            int32_t procNo = -1;
            if (item) sub->Func_Call(*item, procNo);
            seen.push_back(std::string(name) + " -> " + described(item));
        }
        for (const auto& item : thing->ClassItems()) seen.push_back(described(item.get()));
    });
    EXPECT_TRUE(r.ok) << r.AllMessages();
    return seen;
}

TEST(Registration, AMemberRegisteredWhenUsedIsFoundAsOneRegisteredAtOnce) {
    const std::vector<std::string> atOnce = MembersRegistered(false);
    EXPECT_EQ(MembersRegistered(true), atOnce);
    // The access codes shown are 0 for iptRW, 1 for iptR and 2 for iptW. The kinds are 0 for a
    // method, 1 for a constructor and 2 for a property.
    ASSERT_EQ(atOnce.size(), 24u);
    EXPECT_EQ(atOnce[0], "VALUE -> Value 2 0: -> BYTE");
    // Later is written only (2) and names the second TValue, so it has no mark.
    EXPECT_EQ(atOnce[3], "LATER -> Later 2 2: param1/PARAM1 0 LONGINT @0:0:0; -> TVALUE");
    EXPECT_EQ(atOnce[6], "default -> Items 2 1: param1/PARAM1 0 LONGINT @0:0:0; -> STRING");
    EXPECT_EQ(atOnce[7],
              "PUT -> Put 0 0: A/A 0 TVALUE @14:1:15; B/B 0 TTHING @25:1:26; -> none (the first TValue)");
    // Fill is registered at once, so its open array names the TValue of that moment, the second
    // one.
    EXPECT_EQ(atOnce[10], "FILL -> Fill 0 0: A/A 0 !OPENARRAYOFENUM_TVALUE @15:1:16; -> none");
    EXPECT_EQ(atOnce[14], "Value 2 0: -> TVALUE (the first TValue)");
}

TEST(Registration, ConstantSetters) {
    CompileResult r = InUses([](TPSPascalCompiler& c) {
        TPSConstant* ch = c.AddConstantN("CH", "Char");
        ch->SetString("");
        EXPECT_EQ(ch->Value->v.tchar, ' ');  // an empty text gives a blank
        TPSConstant* money = c.AddConstantN("MONEY", "Currency");
        money->SetExtended(1.23456L);
        // 1.23456 times 10000 is 12345.6, which rounds to 12346 in the scaled value.
        EXPECT_EQ(money->Value->v.ts64, 12346);  // rounded to the nearest ten-thousandth
        TPSConstant* text = c.AddConstantN("TEXT", "AnsiString");
        EXPECT_EQ(Raised([&] { text->SetInt(1); }), "Constant Value Type Mismatch");
        TPSConstant* wide = c.AddConstantN("WIDE", "UnicodeString");
        wide->SetString("\xE5");
        EXPECT_EQ(wide->Value->WStr, u"\u00E5");
        TPSConstant* big = c.AddConstantN("BIG", "Int64");
        big->SetInt(-1);
        EXPECT_EQ(big->Value->v.ts64, -1);  // sign-extended
        big->SetUInt(0xFFFFFFFFu);
        EXPECT_EQ(big->Value->v.ts64, 0xFFFFFFFFll);  // zero-extended
        // A default-constructed constant has no Value, so every setter throws.
        TPSConstant none;
        EXPECT_EQ(Raised([&] { none.SetInt(1); }), "Constant Value is not assigned");
    });
    EXPECT_TRUE(r.ok) << r.AllMessages();
}

TEST(Registration, ImportDeclarationBytes) {
    CompileResult r = InUses(
        [](TPSPascalCompiler& c) {
            struct Row {
                const char* name;
                std::string decl;
            };
            const Row rows[] = {
                {"FINDFILES", Bytes("00 00 01 00 00")},  // procedure; mask, var files, flag, directory
                {"LOADXML", Bytes("01 00")},
                {"GETCHUNK", Bytes("01 00 00 00")},
                {"SETCANCELLING", Bytes("00 00")},
                {"GETTIMESTAMPBYNAME", Bytes("01 00 00")},
            };
            for (const Row& row : rows) {
                TPSRegProc* found = nullptr;
                // Searches the registered routines by their upper-case name. If a name appears
                // twice, the last match wins.
                for (size_t i = 0; i < c.GetRegProcCount(); ++i)
                    if (c.GetRegProc(i)->Name.Name == row.name) found = c.GetRegProc(i);
                ASSERT_TRUE(found) << row.name;
                EXPECT_EQ(Hex(found->ImportDecl), Hex(row.decl)) << row.name;
            }
        },
        FullHostFiles());
    EXPECT_TRUE(r.ok) << r.AllMessages();
}

// Registering an empty record throws inside OnUses. The compile turns that into a single
// ecCustomError at 1:1 and fails.
TEST(Registration, ExceptionInUsesBecomesCustomError) {
    CompileResult r = CompileScript("begin end.", {}, [](TPSPascalCompiler& c) {
        c.OnUses = [](TPSPascalCompiler& comp, const std::string&) -> bool {
            comp.AddTypeS("TBroken", "record end;");
            return true;
        };
    });
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].code, ecCustomError);
    EXPECT_EQ(r.messages[0].text, "[Error] (1:1): Unable to register type TBroken");
}

// Every declaration of the job API and the import units registers; only the members whose types no
// unit declares (or declares later) are dropped.
TEST(Registration, TheWholeHostRegisters) {
    std::vector<std::string> dropped;
    // Each OnUses call registers that unit's declarations and appends each dropped member to
    // dropped as "CLASS.Member".
    THostDeclarations decls = THostDeclarations::ParseFiles(FullHostFiles());
    TPSPascalCompiler c;
    size_t regProcs = 0;
    c.OnUses = [&](TPSPascalCompiler& comp, const std::string& unit) {
        size_t before = comp.GetRegProcCount();
        decls.Register(comp, unit, &dropped);
        regProcs = comp.GetRegProcCount() - before;
        return true;
    };
    ASSERT_TRUE(c.Compile("begin end."));
    const std::vector<std::string> expected = {
        "TCOLLECTION.ItemClass",
        "TCOLLECTION.ItemClass",  // the classes unit is registered twice
        "TGROUPBOX.PopupMenu",    "TEDIT.BorderStyle",    "TEDIT.PopupMenu",
        "TMEMO.BorderStyle",      "TMEMO.PopupMenu",      "TCOMBOBOX.PopupMenu",
        "TBUTTON.PopupMenu",      "TCHECKBOX.PopupMenu",  "TRADIOBUTTON.PopupMenu",
        "TLISTBOX.BorderStyle",   "TLISTBOX.PopupMenu",   "TSCROLLBAR.Kind",
        "TSCROLLBAR.LargeChange", "TSCROLLBAR.PopupMenu", "TSCROLLBAR.SmallChange",
        "TSCROLLBOX.PopupMenu",   "TFORM.Icon",           "TFORM.Menu",
        "TFORM.ObjectMenuItem",   "TFORM.WindowMenu",     "TFORM.PopupMenu",
        "TFORM.OleFormObject",    "TFORM.TileMode",       "TAPPLICATION.Icon"};
    // Both lists are sorted so that order does not matter while repeats still do, since
    // TCOLLECTION.ItemClass must appear twice.
    std::vector<std::string> sortedDropped = dropped, sortedExpected = expected;
    std::sort(sortedDropped.begin(), sortedDropped.end());
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(sortedDropped, sortedExpected);
    // dateutils twice (2 x 15) and the 92 job-API routines.
    EXPECT_EQ(regProcs, 2 * 15 + 92u);
}

}  // namespace
}  // namespace tv::script::test
