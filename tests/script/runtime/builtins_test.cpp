/*
 * Tests the script runtime's built-in routines by compiling and running small scripts, then
 * comparing what they print or the error they end with. The table test puts each row's body
 * between shared declarations and a begin/end pair. For an error row it drops the error's leading
 * place before comparing; the length test compares the whole error, place included. The last tests
 * build code directly through test::Program to reach routines that take untyped arguments, then
 * read the exec's exception code or global memory afterwards.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "program.h"
#include "tools/psrun/runner/script_runner.h"

namespace tv::script {
namespace {

// One table case, run as the main block of a script whose variables come from kDeclarations.
struct Row {
    const char* body;    // statements, with the variables declared below
    const char* output;  // what they print, or the run-time error when `error` is set
    // When set, the run must fail, and `output` is matched against the error text after its place;
    // otherwise the printed text plus one trailing newline must match.
    bool error = false;
};

// Prefixed to every row so bodies can use these variables undeclared; the SizeOf row expects TPair
// to be 5, the 4 bytes of A and the 1 of B with no padding.
constexpr const char* kDeclarations =
    "type TPair = record A: LongInt; B: Byte; end;\n"
    "var s, t: string; a: AnsiString; w: WideString; b: Byte; i: Integer; i64: Int64; v: Variant;\n"
    "    p: TPair; o: IUnknown; c: Char; cs: set of Char; d: Double; x: Extended; f: Single; cy: Currency;\n";

// Each row is compiled and run on its own, so state never carries from one row to the next.
TEST(Builtins, TheEdgeCasesOfTheLibrary) {
    // Worked values: StrToInt gives -1 on bad text where StrToInt64 raises; '$1F' reads as 31 and
    // ' 5' with its space as -1, summing to 30. In the Round row, -2.5, 2.5, 3.5 and 0.5 round to
    // -2, 2, 4, 0; 7.5 rounds to 8, Trunc(2.5) is 2, and 5000000000 - 2^32 gives 705032704. Copy
    // yields '' past the end, clamps an overlong count, and reads index 0 as 1; Inc wraps a Byte
    // 255 to 0.
    const Row rows[] = {
        {"Print(IntToStr(StrToInt('12x')));", "-1"},
        {"Print(IntToStr(StrToIntDef('12x', 7)));", "7"},
        {"Print(IntToStr(StrToInt('$1F') + StrToInt(' 5')));", "30"},
        {"i64 := StrToInt64('12x');", "Exception: '12x' is not a valid integer value", true},
        {"Print(IntToStr(StrToInt64Def('x', -2)) + Int64ToStr(StrToInt64('9223372036854775807')));",
         "-29223372036854775807"},
        {"s := ''; Print(IntToStr(Pos(s, 'abc')) + IntToStr(Pos('b', 'abc')));", "02"},
        {"Print(Copy('abcdef', 3, 2) + '|' + Copy('abc', 5, 2) + '|' + Copy('abc', 2, 10) + '|' + "
         "Copy('abc', 0, 2));",
         "cd||bc|ab"},
        {"s := 'AB'; Print(StrGet(s, 1) + StrGet(s, 2) + StrGet2(s, 1));", "ABA"},
        {"s := 'AB'; c := StrGet(s, 0);", "Out of string range", true},
        {"s := 'AB'; c := StrGet(s, 3);", "Out of string range", true},
        {"s := 'AB'; StrSet('x', 3, s);", "Out of string range", true},
        {"s := 'abc'; t := s; WStrSet('X', 2, t); Print(s + ' ' + t);", "abc aXc"},
        {"s := 'abc'; Print(IntToStr(Ord(WStrGet(s, 3))));", "99"},
        {"s := '7'; t := 'abcd'; Print('[' + PadL(s, 3) + '][' + PadZ(s, 3) + '][' + PadR(t, 2) + ']');",
         "[  7][007][abcd]"},
        {"Print(IntToStr(Round(2.5)) + IntToStr(Round(3.5)) + IntToStr(Round(-2.5)) + ' ' + "
         "IntToStr(Trunc(-2.7)));",
         "24-2 -2"},
        {"i := Round(1e30);", "Math error", true},
        // Each kind of number the argument may be, halves to even, an Int64's low 32 bits kept.
        {"d := -2.5; cy := 2.5; x := 3.5; f := 0.5; v := 7.5; i64 := 5000000000; Print(IntToStr(Round(d)) + "
         "IntToStr(Round(cy)) + IntToStr(Round(x)) + IntToStr(Round(f)) + ' ' + IntToStr(Round(v)) + "
         "IntToStr(Trunc(cy)) + IntToStr(Round(i64)));",
         "-2240 82705032704"},
        {"d := 1e30; i := Trunc(d);", "Math error", true},
        {"v := 'x'; i := Round(v);",
         "Exception: Could not convert variant of type (String) into type (Double)", true},
        {"Print(FloatToStr(1.5) + ' ' + FloatToStr(Int(-2.7)) + ' ' + FloatToStr(Abs(-3)));",
         "1.500000000000 -2.000000000000 3.000000000000"},
        {"Print(FloatToStr(StrToFloat('2.5e1')));", "25.000000000000"},
        {"Print(FloatToStr(StrToFloat('2,5')));", "Exception: Invalid float", true},
        {"Print(FloatToStr(Sqrt(16)) + ' ' + FloatToStr(Pi));", "4.000000000000 3.141592653590"},
        {"Print(FloatToStr(Sqrt(-1)));", "Math error", true},
        {"s := 'åbc'; Print(UpperCase(s) + ' ' + AnsiUpperCase(s) + ' ' + LowerCase('ÅBC') + ' ' + "
         "AnsiLowerCase('ÅBC'));",
         "åBC ÅBC Åbc åbc"},
        {"w := 'åbc'; Print(UpperCase(w));", "ÅBC"},
        {"Print('[' + Trim(#9' x '#13#10) + ']');", "[x]"},
        {"a := 'abc'; Print(IntToStr(Low(a)) + ' ' + IntToStr(High(a)));", "1 3"},
        {"s := 'abc'; i := High(s);", "Could not call proc", true},
        {"v := 12345; Print(IntToStr(Length(v)));", "5"},
        {"b := 255; Inc(b); Print(IntToStr(b)); i := 0; Dec(i); Print(IntToStr(i));", "0\n-1"},
        {"Print(IntToStr(SizeOf(i64)) + ' ' + IntToStr(SizeOf(p)) + ' ' + IntToStr(SizeOf(s)));", "8 5 4"},
        {"if not Assigned(o) then Print('not assigned');", "not assigned"},
        {"Print(ExceptionToString(erCustomError, 'x') + ExceptionToString(ErTypeMismatch, ''));",
         "xType Mismatch"},
        {"Print(StringOfChar('a', 3) + Replicate('b', -1) + '.');", "aaa."},
        {"Print(IntToStr(Low(i)) + ' ' + IntToStr(High(b)));", "-2147483648 255"},
        {"v := Null; Print(IntToStr(VarType(v)) + ' ' + IntToStr(VarType(Unassigned)));", "1 0"},
        {"if VarIsClear(Unassigned) and not VarIsNull(v) then Print('clear');", "clear"},
        {"c := 'q'; Include(cs, c); Include(cs, 'z'); Exclude(cs, 'z'); if (c in cs) and not ('z' in cs) "
         "then "
         "Print('in');",
         "in"},
    };
    // Each row gets its own output stream, so one row's prints never reach another's comparison.
    for (const Row& r : rows) {
        std::ostringstream out;
        // Appended one part at a time: GCC 12 at -O3 takes the sums of temporaries for copies out of bounds.
        std::string script = kDeclarations;
        script += "begin\n";
        script += r.body;
        script += "\nend.\n";
        const TScriptRun run = RunScriptText(script, out);
        // An ASSERT ends the whole test at the first row that fails to compile, since every row
        // shares this one test.
        ASSERT_TRUE(run.Compiled) << r.body << "\n" << (run.Messages.empty() ? "" : run.Messages.front());
        if (r.error) {
            EXPECT_FALSE(run.Ran) << r.body;
            // Cuts everything up to the first ": ", the error's place; expected texts such as
            // "Exception: ..." keep their own later colon.
            const std::string text = run.Error.substr(run.Error.find(": ") + 2);
            EXPECT_EQ(text, r.output) << r.body;
        } else {
            EXPECT_TRUE(run.Ran) << r.body << ": " << run.Error;
            // Print ends each call with a newline; the table leaves off only the final one, so
            // "0\n-1" is two prints.
            EXPECT_EQ(out.str(), std::string(r.output) + "\n") << r.body;
        }
    }
}

// A length beyond what a value may take is a run-time error at the row and column of the call, as
// an array too large for memory is; a negative length counts as 0. A global too large to make fails
// the run at its start.
TEST(Builtins, LengthsBeyondWhatAValueTakesFailWhereTheyAreAsked) {
    // One whole script, with its own declarations, so an error place can be checked by row and
    // column.
    struct Case {
        const char* script;
        const char* output;  // what it prints
        const char* error;   // the run-time error with its place, "" for none
    };
    // Negative lengths empty the value: SetLength(a, -1) makes a empty, SetArrayLength(a, 2) makes
    // it 2, and SetLength(s, -5000000000) makes s empty, giving "20". A PadL, Replicate or
    // SetLength refused inside try leaves the target unchanged and can be caught, as the "abc" and
    // "ab  ." outputs show.
    const Case cases[] = {
        {"var s: string;\nbegin\n  s := 'abc';\n  SetLength(s, 2147483647);\nend.\n", "",
         "(4:3): Out Of Memory"},
        {"var s: AnsiString;\nbegin\n  s := 'abc';\n  SetLength(s, 2147483647);\nend.\n", "",
         "(4:3): Out Of Memory"},
        {"var a: array of Integer;\nbegin\n  SetLength(a, 2147483647);\nend.\n", "", "(3:3): Out Of Memory"},
        {"var a: array of Integer;\nbegin\n  SetLength(a, 2);\n  SetArrayLength(a, 2147483648);\n"
         "  Print(IntToStr(Length(a)));\nend.\n",
         "", "(4:3): Out Of Memory"},
        {"var a: array of Byte; c: Cardinal;\nbegin\n  c := 3000000000;\n  SetLength(a, 1);\n"
         "  SetLength(a, c);\nend.\n",
         "", "(5:3): Out Of Memory"},
        {"var a: array of Byte; s: string; n: Int64;\nbegin\n  SetLength(a, 3);\n  s := 'abc';\n"
         "  n := -5000000000;\n  SetLength(a, -1);\n  SetLength(s, n);\n  SetArrayLength(a, 2);\n"
         "  Print(IntToStr(Length(a)) + IntToStr(Length(s)));\nend.\n",
         "20\n", ""},
        {"var i: Integer;\n  big: array[0..199999999] of Integer;\nbegin\n  i := 1;\n  big[i] := 2;\nend.\n",
         "", "(4:3): Out Of Memory"},
        {"var big: array[0..399999999] of Integer;\nbegin\n  Print('never');\nend.\n", "",
         "(3:3): Out Of Memory"},
        // A string a routine is asked to make is refused before any of it is made where its
        // characters as two-byte ones would not fit in a block, whatever its own kind, with the
        // length in ExceptionParam.
        {"var s: string;\nbegin\n  s := StringOfChar('x', 2000000000);\nend.\n", "", "(3:3): Out Of Memory"},
        {"var s: string;\nbegin\n  s := 'abc';\n  try\n    s := PadL(s, 2000000000);\n  except\n"
         "    Print(ExceptionParam);\n  end;\n  Print(s);\nend.\n",
         "A string of 2000000000 characters is longer than a string may be\nabc\n", ""},
        {"var w: WideString; a: AnsiString;\nbegin\n  try\n    a := Replicate('x', 1500000000);\n  except\n"
         "    Print(ExceptionParam);\n  end;\n  w := PadZ(w, 1500000000);\nend.\n",
         "A string of 1500000000 characters is longer than a string may be\n", "(8:3): Out Of Memory"},
        {"var s: string; n: Int64;\nbegin\n  n := 5000000000;\n  try\n    SetLength(s, n);\n  except\n"
         "    Print(ExceptionParam);\n  end;\n  s := PadR('ab', 4) + PadR(s, -1) + '.';\n  Print(s);\nend.\n",
         "A string of 5000000000 characters is longer than a string may be\nab  .\n", ""},
        {"var a: AnsiString;\nbegin\n  try\n    a := PadL('abc', 2000000000);\n  except\n"
         "    Print(ExceptionParam);\n  end;\n  SetLength(a, 1073741900);\nend.\n",
         "A string of 2000000000 characters is longer than a string may be\n", "(8:3): Out Of Memory"},
    };
    // Unlike the table test, the error here is compared with its place.
    for (const Case& c : cases) {
        std::ostringstream out;
        const TScriptRun run = RunScriptText(c.script, out);
        ASSERT_TRUE(run.Compiled) << c.script << "\n" << (run.Messages.empty() ? "" : run.Messages.front());
        // An empty expected error means the run must succeed; any other text means it must fail.
        EXPECT_EQ(run.Ran, !*c.error) << c.script;
        EXPECT_EQ(run.Error, c.error) << c.script;
        EXPECT_EQ(out.str(), c.output) << c.script;
    }
}

using test::Code;
using test::Operand;
using test::Program;

// The routines the compiler hands untyped arguments, called as a script would.
TEST(Builtins, IncludeRefusesAnElementBeyondTheSet) {
    // Builds a program by hand: a global set S, a global Byte M, and an external bound by the name
    // INCLUDE.
    Program p;
    const uint32_t set = p.b.Set(10);
    const uint32_t s = p.b.Var(set, "S");
    const uint32_t m = p.b.Var(p.u8, "M");
    const uint32_t include = p.b.External("INCLUDE", std::string("\0\1\0", 3), true);
    Code c;
    // First call: element 3, inside the set, so it sets bit 3.
    c.Assign(Operand::Global(m), Operand::Const(p.u8, std::string(1, '\x03')));
    // Pushes a fresh Byte slot holding M, then a reference to S; after the call the two Pops
    // remove both again.
    c.PushNew(p.u8)
        .Assign(Operand::Local(0), Operand::Global(m))
        .PushRef(Operand::Global(s))
        .Call(include)
        .Pop()
        .Pop();
    c.Assign(Operand::Global(m), Operand::Const(p.u8, std::string(1, '\xC8')));  // 200
    // Second call: the same sequence with 200, which is beyond the set's elements.
    c.PushNew(p.u8)
        .Assign(Operand::Local(0), Operand::Global(m))
        .PushRef(Operand::Global(s))
        .Call(include)
        .Pop()
        .Pop();
    c.Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    ASSERT_TRUE(p.Load());
    // The run must stop at the second call, raising erCouldNotCallProc, instead of writing past
    // the set.
    EXPECT_FALSE(p.Run());
    EXPECT_EQ(p.exec.ExceptionCode(), erCouldNotCallProc);
    EXPECT_EQ(Load<uint16_t>(p.Global(s)->Data()), 1u << 3);  // the first one went in, nothing beyond
}

// Handler for the exec's FOnGetNVariant event; it answers any name with "value of " plus that
// name.
Variant GetNamed(TPSExec&, const std::string& name) {
    return Variant::FromUtf8("value of " + name);
}

TEST(Builtins, NotificationVariantsNeedTheirEvent) {
    // Runs the same program twice: once with no handler set, and once with GetNamed.
    for (bool withEvent : {false, true}) {
        Program p;
        const uint32_t get = p.b.External("!NOTIFICATIONVARIANTGET", std::string("\1\0", 2), true);
        const uint32_t log = p.LogRoutine();
        Code c;
        // Local 0 is the Variant result and Local 1 the name "X"; a reference to Local 0 is pushed
        // for the call, and the two Pops drop that reference and the name.
        c.PushNew(p.var);
        c.PushNew(p.ansi).Assign(Operand::Local(1), Operand::ConstString(p.ansi, "X"));
        c.PushRef(Operand::Local(0)).Call(get).Pop().Pop();
        test::EmitLog(c, log, p.var, Operand::Local(0), 1);
        c.Pop().Return();
        p.b.Main(p.b.Proc(c, "!MAIN"));
        if (withEvent) p.exec.FOnGetNVariant = GetNamed;
        ASSERT_TRUE(p.Load());
        EXPECT_EQ(p.Run(), withEvent);
        // The log shows the Variant as quoted text, so the handler's value reached the script's
        // variable.
        if (withEvent)
            EXPECT_EQ(p.log, std::vector<std::string>{"'value of X'"});
        else
            EXPECT_EQ(p.exec.ExceptionCode(), erCouldNotCallProc);
    }
}

// With d never assigned, the call raises; except catches it, so the run still succeeds, printing
// the message through ExceptionParam.
TEST(Builtins, IdispatchInvokeHasNoAutomationToCall) {
    const char* script =
        "var d: IDispatch;\n"
        "begin\n"
        "  try IdispatchInvoke(d, False, 'Foo', []); except Print(ExceptionParam); end;\n"
        "end.\n";
    std::ostringstream out;
    const TScriptRun run = RunScriptText(script, out);
    ASSERT_TRUE(run.Compiled) << (run.Messages.empty() ? "" : run.Messages.front());
    EXPECT_TRUE(run.Ran) << run.Error;
    EXPECT_EQ(out.str(), "Variant is null, cannot invoke\n");
}

}  // namespace
}  // namespace tv::script
