/*
 * Exercises the compiler's handling of declarations by compiling small scripts through
 * CompileScript and checking the result. A table of faulty sources is matched against the exact
 * text and row:column of the first error. Further tests cover the uses clause with host OnUses
 * handlers, units once AllowUnit is set, and hints for unused variables. They also cover
 * enumeration names read back through MainListing's disassembly of the main procedure, and the
 * size limits of sets and procedural types, where the container produced at the limit is run
 * through the verifier.
 */
#include <gtest/gtest.h>

#include "script/common/inspect/container_reader.h"
#include "script/common/inspect/disassembler.h"
#include "script/common/inspect/verifier.h"
#include "script_test_support.h"

namespace tv::script::test {
namespace {

// One script that must fail to compile; name only labels the failing expectation so a broken case
// can be found in the output.
struct ErrorCase {
    const char* name;
    const char* text;
    const char* firstError;  // MessageToString of the first error
};

// Positions are 1-based row:column of the token where the error was found. For example, in "type T
// = record a: Integer end;" the word end starts at column 28, where the semicolon was expected.
// Messages, including those naming an empty identifier '', are compared exactly as written here.
const ErrorCase kDeclarationErrors[] = {
    {"record field without semicolon", "type T = record a: Integer end;\nbegin end.",
     "[Error] (1:28): Semicolon (';') expected"},
    {"record without fields", "type T = record end;\nbegin end.", "[Error] (1:17): Identifier expected"},
    {"static array bounds reversed", "type A = array[3..1] of Byte;\nbegin end.",
     "[Error] (1:22): Type mismatch"},
    {"static array from the lowest Int64", "type A = array[-9223372036854775807 - 1..0] of Byte;\nbegin end.",
     "[Error] (1:45): Type mismatch"},
    {"static array up to the highest Int64", "type A = array[-1..9223372036854775807] of Byte;\nbegin end.",
     "[Error] (1:41): Type mismatch"},
    {"array bound not an integer", "type A = array['a'..'c'] of Byte;\nbegin end.",
     "[Error] (1:19): Type mismatch"},
    {"array without of", "type A = array[1..2] Byte;\nbegin end.", "[Error] (1:22): 'OF' expected"},
    {"number after a comma", "var a, 1: Integer;\nbegin end.", "[Error] (1:8): Identifier expected"},
    {"variable named Result", "var Result: Integer;\nbegin end.",
     "[Error] (1:5): Duplicate identifier 'Result'"},
    {"variable without colon", "var x Integer;\nbegin end.", "[Error] (1:7): colon (':') expected"},
    {"variable twice in a group", "var x, X: Integer;\nbegin end.",
     "[Error] (1:8): Duplicate identifier 'X'"},
    {"constant without is", "const C 1;\nbegin end.", "[Error] (1:9): is ('=') expected"},
    {"constant without semicolon", "const C = 1\nbegin end.", "[Error] (2:1): Semicolon (';') expected"},
    {"unknown constant", "const C = D;\nbegin end.", "[Error] (1:11): Unknown identifier ''"},
    {"type name taken", "type Integer = Byte;\nbegin end.", "[Error] (1:6): Duplicate identifier 'Integer'"},
    {"unknown type", "var x: TNothing;\nbegin end.", "[Error] (1:8): Unknown type 'TNothing'"},
    {"set of a non-ordinal", "type S = set of Integer;\nbegin end.", "[Error] (1:17): Type mismatch"},
    {"enumeration not closed", "type E = (a, b;\nbegin end.", "[Error] (1:15): Closing parenthesis expected"},
    {"procedural type with unknown type", "type P = procedure(a: TNothing);\nbegin end.",
     "[Error] (1:23): Unknown identifier 'TNothing'"},
    {"interface GUID", "type IX = interface(IUnknown) ['{nope}'] end;\nbegin end.",
     "[Error] (1:32): '{nope}' is not a valid GUID value"},
    {"interface of a non-interface",
     "type IX = interface(Integer) ['{00000000-0000-0000-0000-000000000000}'] end;",
     "[Error] (1:21): Type mismatch"},
    {"forward completed differently",
     "procedure P(a: Integer); forward;\nprocedure P(var a: Integer);\nbegin end;\nbegin end.",
     "[Error] (3:1): Forward Parameter Mismatch"},
    {"forward never completed", "var x: Byte;\nprocedure P; forward;\nbegin end.",
     "[Error] (2:11): Unsatisfied Forward P"},
    {"the first of the forwards never completed",
     "procedure A; forward;\nprocedure B; forward;\nprocedure C; forward;\nprocedure B; begin end;\nbegin end.",
     "[Error] (1:11): Unsatisfied Forward A"},
    {"a forward after all earlier ones were completed",
     "procedure A; forward;\nprocedure A; begin end;\nprocedure B; forward;\nbegin end.",
     "[Error] (3:11): Unsatisfied Forward B"},
    {"a procedure named like a completed forward",
     "procedure A; forward;\nprocedure A; begin end;\nprocedure A; begin end;\nbegin end.",
     "[Error] (3:11): Duplicate identifier 'A'"},
    {"constant section in a procedure", "procedure P;\nconst C = 1;\nbegin end;\nbegin end.",
     "[Error] (2:1): 'BEGIN' expected"},
    {"type section in a procedure", "procedure P;\ntype T = Byte;\nbegin end;\nbegin end.",
     "[Error] (2:1): 'BEGIN' expected"},
    {"procedure named like a variable", "var P: Integer;\nprocedure P;\nbegin end;\nbegin end.",
     "[Error] (2:11): Duplicate identifier 'P'"},
    {"parameter named twice", "procedure P(a, a: Integer);\nbegin end;\nbegin end.",
     "[Error] (1:16): Duplicate identifier ''"},
    {"parameter named like the procedure", "procedure P(p: Integer);\nbegin end;\nbegin end.",
     "[Error] (1:13): Duplicate identifier 'p'"},
    {"function without result type", "function F;\nbegin end;\nbegin end.",
     "[Error] (1:11): colon (':') expected"},
    {"heading without semicolon", "procedure P\nbegin end;\nbegin end.",
     "[Error] (2:1): Semicolon (';') expected"},
    {"label twice", "label L, L;\nbegin end.", "[Error] (1:10): Duplicate identifier 'L'"},
    {"labels without comma", "label L M;\nbegin end.", "[Error] (1:9): comma (',') expected"},
    {"unit refused", "unit U;\ninterface\nimplementation\nend.", "[Error] (1:1): 'BEGIN' expected"},
    {"statement at the top", "x := 1;", "[Error] (1:1): 'BEGIN' expected"},
    {"missing period", "begin end", "[Error] (1:10): period ('.') expected"},
    {"program without name", "program ;\nbegin end.", "[Error] (1:9): Identifier expected"},
    {"second program heading", "program A;\nprogram B;\nbegin end.", "[Error] (2:1): 'BEGIN' expected"},
    {"end without begin", "var x: Byte;\nend.", "[Error] (2:1): 'BEGIN' expected"},
};

// EXPECT rather than ASSERT keeps the loop going, so every case in the table is checked in one
// run, each failure tagged with its case name.
TEST(Declarations, ErrorsAtTheirPositions) {
    for (const ErrorCase& k : kDeclarationErrors) {
        CompileResult r = CompileScript(k.text);
        EXPECT_FALSE(r.ok) << k.name;
        EXPECT_EQ(r.FirstError().text, k.firstError) << k.name;
    }
}

TEST(Declarations, UsesClause) {
    // Accepting every unit name means only the parser's own checks can fail these compiles.
    auto anyUnit = [](TPSPascalCompiler& c) {
        c.OnUses = [](TPSPascalCompiler&, const std::string&) { return true; };
    };
    // The duplicate is reported at the second A, column 9 of "uses A, A;".
    CompileResult twice = CompileScript("uses A, A;\nbegin end.", {}, anyUnit);
    EXPECT_EQ(twice.FirstError().text, "[Error] (1:9): Duplicate identifier 'A'");
    CompileResult noName = CompileScript("uses ;\nbegin end.", {}, anyUnit);
    EXPECT_EQ(noName.FirstError().text, "[Error] (1:6): Identifier expected");
    CompileResult noSemicolon = CompileScript("uses A B;\nbegin end.", {}, anyUnit);
    EXPECT_EQ(noSemicolon.FirstError().text, "[Error] (1:8): Semicolon (';') expected");
    std::vector<std::string> seen;
    // This handler records each unit name it is asked about and accepts all of them.
    CompileResult ok = CompileScript("uses One, system;\nbegin end.", {}, [&](TPSPascalCompiler& c) {
        c.OnUses = [&](TPSPascalCompiler&, const std::string& unit) {
            seen.push_back(unit);
            return true;
        };
    });
    EXPECT_TRUE(ok.ok) << ok.AllMessages();
    // The handler is asked about SYSTEM before the script's list, then about each listed unit in
    // order and in upper case, so a script that names system itself triggers a second SYSTEM call.
    EXPECT_EQ(seen, (std::vector<std::string>{"SYSTEM", "ONE", "SYSTEM"}));
    // A refused unit fails the compile with the handler's own message.
    CompileResult refused = CompileScript("uses Nowhere;\nbegin end.", {}, [](TPSPascalCompiler& c) {
        // SYSTEM is still accepted so the implicit unit loads. Only the script's own unit is
        // refused, and the error the handler makes with an empty name lands at that unit's name,
        // column 6.
        c.OnUses = [](TPSPascalCompiler& comp, const std::string& unit) {
            if (unit == "SYSTEM") return true;
            comp.MakeError({}, ecUnknownIdentifier, {});
            return false;
        };
    });
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.FirstError().text, "[Error] (1:6): Unknown identifier ''");
}

TEST(Declarations, UnitsWhenAllowed) {
    CompileResult r =
        CompileScript("unit U;\ninterface\nprocedure P;\nimplementation\nprocedure P;\nbegin end;\nend.", {},
                      [](TPSPascalCompiler& c) { c.AllowUnit = true; });
    EXPECT_TRUE(r.ok) << r.AllMessages();
    CompileResult missing = CompileScript("unit U;\ninterface\nprocedure P;\nimplementation\nend.", {},
                                          [](TPSPascalCompiler& c) { c.AllowUnit = true; });
    // An interface heading with no body counts as an unsatisfied forward, reported at the
    // heading's name on row 3.
    EXPECT_EQ(missing.FirstError().text, "[Error] (3:11): Unsatisfied Forward P");
}

TEST(Declarations, HintsForWhatIsNeverUsed) {
    // used is assigned so it draws no hint, and the function body leaves its local idle and its
    // Result untouched.
    CompileResult r = CompileScript(
        "var unused, used: Integer;\n"
        "function F: Integer;\nvar idle: Byte;\nbegin\nend;\n"
        "begin used := 1; end.");
    ASSERT_TRUE(r.ok) << r.AllMessages();
    std::vector<std::string> hints;
    for (const Message& m : r.messages) hints.push_back(m.text);
    // The hints come innermost first: the function's local, then its implicit Result at the
    // function name, then the global. Variable names appear in upper case, Result as written.
    EXPECT_EQ(hints, (std::vector<std::string>{"[Hint] (3:5): Variable 'IDLE' never used",
                                               "[Hint] (2:10): Variable 'Result' never used",
                                               "[Hint] (1:5): Variable 'UNUSED' never used"}));
}

// The code of the main procedure as listed by the disassembler.
std::string MainListing(const CompileResult& r) {
    Container c;
    std::string error;
    // An unreadable output yields the reader's error text, so the comparison fails with the reason
    // instead of indexing an empty container.
    if (!ReadContainer(r.output, c, error)) return "unreadable: " + error;
    return DisassembleCode(c, c.procs[c.mainProc].code);
}

TEST(Declarations, EnumerationNamesAreConstants) {
    CompileResult r = CompileScript("type T = (A, B, C);\nvar v: Variant;\nbegin v := C; end.");
    ASSERT_TRUE(r.ok) << r.AllMessages();
    // T gets the first number after the standard types; C is its ordinal 2 in one byte.
    EXPECT_EQ(MainListing(r), "0: ASSIGN G0, #29:2\n12: RET\n");
    // The names clash with types only.
    CompileResult clash = CompileScript("type T = (A, Byte);\nbegin end.");
    // Byte starts at column 14 of "type T = (A, Byte);".
    EXPECT_EQ(clash.FirstError().text, "[Error] (1:14): Duplicate identifier 'Byte'");
}

// A set holds at most 256 members, as the loader accepts: a set of an enumeration of 256 names
// compiles, of 257 it is a type mismatch at the element type's name.
TEST(Declarations, SetsOfAtMost256Members) {
    // One run exactly at the limit and one just past it.
    for (int names : {256, 257}) {
        std::string list = "e0";
        // Builds "e0, e1, …" with as many names as the run asks for.
        for (int i = 1; i < names; ++i) list += ", e" + std::to_string(i);
        CompileResult r =
            CompileScript("type E = (" + list + ");\ntype S = set of E;\nvar s: S;\nbegin s := [e1]; end.");
        // Column 17 of row 2 is the E in "type S = set of E;".
        if (names == 256)
            EXPECT_TRUE(r.ok) << r.AllMessages();
        else
            EXPECT_EQ(r.FirstError().text, "[Error] (2:17): Type mismatch");
    }
}

// A procedural type is written with one byte for its result and one per parameter, in at most 255
// bytes, as the loader accepts: 254 parameters compile into a container the verifier passes, 255 are
// a type mismatch after the list.
TEST(Declarations, ProceduralTypesOfAtMost254Parameters) {
    // As with sets, one run at the limit and one past it.
    for (int params : {254, 255}) {
        std::string list = "a0: Integer";
        // Each parameter is a separate Integer declaration, so every parameter adds its own byte
        // to the written type.
        for (int i = 1; i < params; ++i) list += "; a" + std::to_string(i) + ": Integer";
        CompileResult r = CompileScript("type T = procedure(" + list + ");\nvar p: T;\nbegin p := nil; end.");
        if (params == 254) {
            ASSERT_TRUE(r.ok) << r.AllMessages();
            // The verifier returns its problems as strings, so an empty list means the container
            // passed.
            EXPECT_EQ(VerifyContainer(r.output), std::vector<std::string>{});
        } else {
            // "type T = procedure(" is 19 characters and the list fills the columns after it, so
            // the closing parenthesis stands at 20 + size and the error at the semicolon one
            // column later.
            EXPECT_EQ(r.FirstError().text,
                      "[Error] (1:" + std::to_string(19 + list.size() + 2) + "): Type mismatch");
        }
    }
}

// The routines with hand-made untyped parameters take arguments of any type.
TEST(Declarations, StandardRoutinesTakeArgumentsOfAnyType) {
    // Each statement is compiled in a program of its own with the same declarations, so one
    // failure cannot hide another.
    const char* const statements[] = {
        "n := Length(s) + Length(a) + Length(d) + Length(w);",
        "SetLength(s, 3); SetLength(a, 2); SetLength(d, 1);",
        "Inc(n); Inc(b); Inc(l); Dec(n); Dec(b); Dec(e);",
        "l := Low(d) + High(d) + Low(st) + High(st) + High(s);",
        "Include(cs, cGreen); Exclude(cs, cRed); Include(bs, 7);",
        "n := SizeOf(r) + SizeOf(n) + SizeOf(s) + SizeOf(st);",
        "n := GetArrayLength(d) + GetArrayLength(st); SetArrayLength(d, 4);",
    };
    for (const char* body : statements) {
        // The declarations give each routine arguments of several kinds: three string types, a
        // dynamic and a static array, ordinals of various sizes, an enumeration with its set, a
        // set of Byte and a record.
        CompileResult r = CompileScript(
            "type TC = (cRed, cGreen); TCs = set of TC; TBs = set of Byte; TR = record x: Integer; end;\n"
            "var s: string; a: AnsiString; w: WideString; d: array of Integer; st: array[2..4] of Byte;\n"
            "  n: Integer; b: Byte; l: Int64; e: TC; cs: TCs; bs: TBs; r: TR;\n"
            "begin\n" +
            std::string(body) + "\nend.");
        EXPECT_TRUE(r.ok) << body << "\n" << r.AllMessages();
        // Every problem the verifier reports becomes its own failure, labelled with the statement
        // that produced it.
        for (const std::string& p : VerifyContainer(r.output)) ADD_FAILURE() << body << ": " << p;
    }
}

}  // namespace
}  // namespace tv::script::test
