// The decoded loop's forms take the instruction sequences the compiler writes: for each form, a
// statement of the kind a job script holds, compiled, whose procedure decoding gives that form. A
// change to the compiler or to decoding that turns a form off fails here, not only in speed. What
// each form computes is checked against runs that see every instruction (debug_exec_test.cpp).

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "script/runtime/binding.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "tools/psrun/runner/script_runner.h"

namespace tv::script {
namespace {

using decoded::Handler;

// A shape: the declarations before the procedure Shape, its own declarations, and its statements.
struct FormCase {
    Handler form;
    const char* globals;
    const char* locals;
    const char* statements;
};

// A record type the shapes of fields use.
#define TV_ROW "type TRow = record Key: Integer; Price: Double; end;\n"

const FormCase kForms[] = {
    // Comparisons, jumps and Booleans.
    {decoded::hCompareJump, "var s: string;", "", "while s = 'x' do s := '';"},
    {decoded::hCompareFlag, "var c: Char; s: Integer;", "", "if c <> ' ' then s := 1;"},
    {decoded::hCompareInt, "var i: Integer; b: Boolean;", "", "b := i < 3;"},
    {decoded::hCompareJumpInt, "var i, s: Integer;", "", "while i < 3 do i := i + 1;"},
    {decoded::hCompareFlagInt, "var i, s: Integer;", "", "if i < 3 then s := 1;"},
    {decoded::hCompareOrd, "var c: Char; b: Boolean;", "", "b := c < 'x';"},
    {decoded::hCompareJumpOrd, "type TDay = (Mon, Tue);\nvar d: TDay;", "", "while d = Mon do d := Tue;"},
    // A string's character (a WideChar) against a Char constant; a Char against a WideChar.
    {decoded::hCompareChars, "var s: string; i, k: Integer;", "", "if s[i + 1] = '=' then k := 1;"},
    {decoded::hCompareJumpChars, "var c: Char; w: WideChar;", "", "while c = w do c := 'x';"},
    {decoded::hCompareReal, "var x: Double; b: Boolean;", "", "b := x < 3.5;"},
    {decoded::hCompareJumpReal, "var x: Double;", "", "while x < 3.5 do x := x + 1;"},
    {decoded::hCompareBoth, "var i, k, s: Integer;", "", "if (i < 3) and (k > 2) then s := 1;"},
    {decoded::hCalculateBool, "var a, b: Boolean;", "", "a := a and b;"},
    {decoded::hCaseJump, "var i, s: Integer;", "",
     "case i of 1: s := 1; 2, 3: s := 2; 4..6: s := 3; else s := 0; end;"},
    // Integers.
    {decoded::hAssignInt, "var i, k: Integer;", "", "i := k;"},
    {decoded::hCalculateInt, "var i, k: Integer;", "", "i := i + k;"},
    // A Cardinal constant: the ordinal of a character constant.
    {decoded::hCalculateInt, "var i: Integer;", "", "i := i - Ord('0');"},
    {decoded::hIncrementInt, "", "var i, s: Integer; b: Byte;", "for i := 1 to b do s := s + i;"},
    {decoded::hDecrementInt, "var b: Byte; i, s: Integer;", "", "for i := b downto 1 do s := s + i;"},
    {decoded::hTempExprInt, "var i, k, s: Integer;", "", "s := i - s * k;"},
    {decoded::hTempCalcInt, "", "var i, k, s: Integer;", "s := k - s;"},
    // The position of an element computed aside into a Cardinal.
    {decoded::hTempCalcInt, "var s: Integer;", "var a: array of Integer; i: Integer;", "s := a[i + 1];"},
    {decoded::hTempExprInt, "var s: Integer;", "var a: array of Integer; i: Integer;", "s := a[i * 2 + 1];"},
    // Ord(c) computed aside into a Cardinal, then taken into an Integer.
    {decoded::hOrdCalcInt, "var c: Char; s: Integer;", "", "s := (s * 31 + Ord(c)) and $FFFF;"},
    {decoded::hTempExpr, "var c: Currency;", "", "c := c * 2 + c;"},
    {decoded::hAssignCalcInt, "", "var i, k, s: Integer;", "s := i; s := s + k;"},
    {decoded::hForStepInt, "var i, s: Integer;", "", "for i := 1 to 10 do s := s + i;"},
    {decoded::hForStepBoundInt, "var i, n, s: Integer;", "", "for i := 1 to n - 1 do s := s + i;"},
    // Int64 and reals.
    {decoded::hAssignInt64, "", "var w: Int64; i: Integer;", "w := i;"},
    {decoded::hCalculateInt64, "", "var w: Int64; i: Integer;", "w := w * i;"},
    {decoded::hCalculateInt64, "var w: Int64;", "", "w := w * 1099511628211;"},
    {decoded::hAssignBool, "", "var a, b: Boolean;", "a := b;"},
    // A loop's condition: its Boolean temporary turned, then jumped on.
    {decoded::hUnaryByte, "", "var done: Boolean; i: Integer;",
     "while (not done) and (i < 3) do i := i + 1;"},
    {decoded::hJumpIfByte, "", "var done: Boolean; i: Integer;",
     "while (not done) and (i < 3) do i := i + 1;"},
    // The same condition computed into its temporary as one group, the temporary stored once.
    {decoded::hIntTreeJump, "", "var done: Boolean; i: Integer;",
     "while (not done) and (i < 3) do i := i + 1;"},
    {decoded::hAssignInt64Direct, "var w, v: Int64;", "", "w := v;"},
    {decoded::hWidenIntDirect, "var w: Int64; i: Integer;", "", "w := i;"},
    {decoded::hTempExprInt64, "", "var w, v: Int64;", "w := v * 3 + w;"},
    // An Integer computed aside, then taken by an Int64.
    {decoded::hTempExprInt64, "var w: Int64; i: Integer;", "", "w := w - (i shr 3);"},
    // The inner expression's result into the outer one's temporary.
    {decoded::hInt64ExprDirectTemp, "var w: Int64;", "", "w := w xor (w shl 13);"},
    {decoded::hForStepInt64, "var w, v: Int64;", "", "for w := 1 to 10 do v := v + w;"},
    {decoded::hAssignReal, "var x, y: Double;", "", "x := y;"},
    {decoded::hCalculateReal, "var x, y: Double;", "", "x := x * y;"},
    {decoded::hRealExprDirect, "var x, y: Double;", "", "x := y - x * y;"},
    // Real expressions with inner ones: each inner expression computed aside into the outer one's
    // temporary, the outer one's steps and comparison each a form of its own (a lowered region takes
    // the whole statement where it runs: lowered_test.cpp).
    {decoded::hRealExprDirect, "", "var x, y, z: Double;", "z := x * x - y * y + z;"},
    {decoded::hCalculateReal, "", "var x, y, z: Double;", "z := x; z := z * y + x * y;"},
    // Locals read by their own expression; inner expressions of each operator.
    {decoded::hRealExprDirect, "", "var x, y: Double;", "x := 2 * y / x - y;"},
    {decoded::hRealExprDirect, "", "var x, y, z: Double;", "z := x / y - (x - y) / 2 * (y + 1) + x * y;"},
    // A real expression ending in a comparison whose Boolean a loop's jump reads, alone and after an
    // Integer comparison.
    {decoded::hCompareReal, "", "var x, y: Double; i: Integer;", "while x * x + y * y <= 4.0 do i := i + 1;"},
    {decoded::hCalculateBool, "", "var x, y: Double; i: Integer;",
     "while (i < 400) and (x * x + y * y <= 4.0) do i := i + 1;"},
    // Fields and elements.
    // Pointers led to a path: two elements deep; an enumeration's ordinal and positions summed.
    {decoded::hPathPointer, "var a: array of array of Integer; i: Integer;", "", "Inc(a[i][i]);"},
    {decoded::hPathPointer, "type TKind = (kA, kB);\nvar counts: array[0..1] of Integer; k: TKind;", "",
     "counts[Ord(k)] := counts[Ord(k)] + 1;"},
    {decoded::hPathPointer, "var a, b: array of Integer; i: Integer;", "",
     "a[i - 1] := a[i - 1] + b[i + 1];"},
    // Positions computed aside otherwise: a product, a position read from another element.
    {decoded::hElementPointer, "var a: array of Integer; i: Integer;", "", "Inc(a[i * 2]);"},
    {decoded::hElementPointer, "var a, b: array of Integer; i: Integer;", "", "Inc(a[b[i]]);"},
    {decoded::hFieldUse, TV_ROW "var r: array of TRow; i: Integer;", "", "r[i].Key := r[i].Key + 1;"},
    // An element at a position summed when decoded.
    {decoded::hFieldUse, "var a: array of Integer; i, s: Integer;", "", "a[i + 1] := s;"},
    // Elements of one array swapped: the array found once for the three assignments.
    {decoded::hAssignRunInt, "", "var a: array of Integer; i, k, t: Integer;",
     "t := a[i]; a[i] := a[k]; a[k] := t;"},
    {decoded::hAssignRunInt, "", "var a: array[0..3] of Integer; i: Integer;",
     "i := a[0]; a[0] := a[3]; a[3] := i;"},
    {decoded::hElementAssignCalcInt, "var a: array of Integer; i, k, s: Integer;", "", "a[i] := k * s;"},
    {decoded::hFieldExpr, TV_ROW "var r: array of TRow; i, s: Integer;", "",
     "if r[i].Key + s > 2 then s := 1;"},
    {decoded::hFieldExprJump, TV_ROW "var r: array of TRow; i, s: Integer;", "",
     "if r[i].Key + s > 2 then s := 1;"},
    {decoded::hFieldCompareJump, TV_ROW "var r: array of TRow; i, s: Integer;", "",
     "if r[i].Key = r[s].Key then s := 1;"},
    {decoded::hFieldExprReal, TV_ROW "var r: array of TRow; x: Double;", "var i: Integer;",
     "x := r[i].Price - x * 2.0;"},
    // Comparisons of fields joined into a condition, and into a Boolean.
    {decoded::hFieldExprRealJump, TV_ROW "var r: array of TRow; i, s: Integer;", "",
     "if (r[i].Price < 0) or (r[i].Price > 2.5) then s := 1;"},
    {decoded::hFieldExprBool, TV_ROW "var r: array of TRow; i: Integer; b: Boolean;", "",
     "b := (r[i].Price < 0) and (r[i].Key > 2);"},
    // Sets computed aside, and a bit of a set included in place.
    {decoded::hSetExprJump, "type TKind = (kA, kB, kC);\nvar seen: set of TKind; s: Integer;", "",
     "if (seen * [kA, kC]) = [kA] then s := 1;"},
    {decoded::hSetExpr, "type TKind = (kA, kB, kC);\nvar seen: set of TKind; b: Boolean;", "",
     "b := seen - [kB] <> [kA];"},
    // Sets of Char (32 bytes), held as bytes.
    {decoded::hSetExprWideJump, "var cs, vowels: set of Char; s: Integer;", "",
     "if (cs - vowels) <> cs then s := 1;"},
    {decoded::hSetExprWide, "var cs: set of Char; b: Boolean;", "", "b := cs * ['a', 'z'] = cs;"},
    {decoded::hIncludeSet, "type TKind = (kA, kB, kC);\nvar seen: set of TKind; k: TKind;", "",
     "Include(seen, k);"},
    {decoded::hIncludeSet, "var cs: set of Char; c: Char;", "", "Exclude(cs, c);"},
    {decoded::hInSetJump, "var cs: set of Char; c: Char; s: Integer;", "", "if c in cs then s := 1;"},
    {decoded::hInSetJump, "type TKind = (kA, kB, kC);", "var k: TKind; ks: set of TKind; s: Integer;",
     "if k in ks then s := 1;"},
    {decoded::hFieldRun,
     "type TRow = record Key: Integer; Price: Double; end;\nvar r: array of TRow; i: Integer;", "",
     "r[i].Key := i; r[i].Price := 2.5;"},
    // Strings.
    {decoded::hAppendString, "var s, t: string;", "", "s := s + t;"},
    {decoded::hAppendRun, "var s: string; i: Integer;", "", "s := s + IntToStr(i);"},
    {decoded::hAppendText, "var s: string;", "", "s := s + IntToStr(1) + ';';"},
    // More pieces than one run takes: the first ones appended one by one.
    {decoded::hAppendTextPop, "var s: string;", "",
     "s := s + IntToStr(1) + IntToStr(2) + IntToStr(3) + IntToStr(4) + IntToStr(5) + IntToStr(6) + "
     "IntToStr(7) + "
     "IntToStr(8) + IntToStr(9) + IntToStr(10);"},
    {decoded::hMoveTextPop, "var s: string; i: Integer;", "", "s := 'a' + IntToStr(i);"},
    {decoded::hStringChar, "var s: string; c: Char; i: Integer;", "", "c := s[i];"},
    {decoded::hStringCharInto, "var s: string; cs: array[0..1] of Char; i: Integer;", "", "cs[1] := s[i];"},
    {decoded::hStringUnitInto, "var s: string; c: Char; i: Integer;", "", "c := s[i];"},
    {decoded::hStringUnitInto, "", "var s: string; c: Char; i: Integer;", "c := s[i];"},
    {decoded::hAssignTextConstant, "var s: string;", "", "s := 'abc';"},
    {decoded::hHostCallDirect, "var s: string; i: Integer;", "", "i := Pos('a', s);"},
    {decoded::hLengthOfTop, "var s: string; i: Integer;", "", "i := Length(Copy(s, 2, 3));"},
    {decoded::hHostCallOnTop, "var s: string; i: Integer;", "", "s := 'K' + IntToStr(i mod 5 * 2 + 1);"},
    {decoded::hHostCallOnTop, "var s: string; i: Integer;", "", "i := Pos(Copy(s, 2, 3), s);"},
    {decoded::hTextRun, "var s: string; i: Integer;", "", "s := IntToStr(i) + ';' + IntToStr(i);"},
    // Calls.
    {decoded::hCallArgs, "function Twice(a: Integer): Integer; begin Result := a * 2; end;\nvar i: Integer;",
     "", "i := Twice(i + 1);"},
    {decoded::hCallHostArgs, "var s: string; i: Integer;", "", "s := IntToStr(i);"},
    {decoded::hCalculatePopInt,
     "function Twice(a: Integer): Integer; begin Result := a * 2; end;\nvar i: Integer;", "",
     "i := i + Twice(i);"},
    {decoded::hPopMany, "procedure Two(a, b: Integer); begin end;\nvar i: Integer;", "", "Two(i, i);"},
    {decoded::hPushAssign, "procedure Show(s: string); begin end;\nvar s: string;", "", "Show(s);"},
    // Reads of host properties.
    {decoded::hPropertyRead, "var l: TStringList;", "var i: Integer; s: string;", "s := l[i];"},
    {decoded::hForStepRead, "var l: TStringList; i, n: Integer;", "",
     "for i := 0 to l.Count - 1 do n := n + i;"},
    {decoded::hReadLengthCalc, "var l: TStringList; i, n: Integer;", "", "n := n + Length(l[i]);"},
};

// The program of a case: its globals, the procedure Shape of its locals and statements, and a main
// part that inspects Shape's decoded code.
std::string ShapeScript(const FormCase& c) {
    return std::string(c.globals) + "\nprocedure Shape;\n" + c.locals + "\nbegin\n  " + c.statements +
           "\nend;\nbegin\n  Inspect;\nend.\n";
}

// The forms decoding gives the procedure Shape of `script`.
// `each` sees every decoded instruction.
std::multiset<Handler> FormsOf(const std::string& script, std::string& error,
                               const std::function<void(const decoded::Insn&)>& each = {},
                               const char* procedure = "SHAPE") {
    std::multiset<Handler> forms;
    const auto inspect = [&forms, &each, procedure](TPSExec& exec) {
        // The forms of the decoded code itself, without the statements lowered over them.
        exec.SetLowering(TPSExec::Lowering::kNowhere);
        RegisterNativeCallable(exec, "Inspect", [&forms, &each, &exec, procedure]() {
            auto* proc = static_cast<TPSInternalProcRec*>(
                exec.GetProcNo(static_cast<uint32_t>(exec.GetProc(procedure))));
            const decoded::Code code(exec, *proc, {}, 0);
            for (const decoded::Insn* i = code.First();; ++i) {
                forms.insert(i->Fast);
                if (each) each(*i);
                if (i->Code == decoded::hBytes && i->Pos == i->End) break;  // the end of the code
            }
        });
    };
    std::ostringstream out;
    const TScriptRun run = RunScriptText(script, out, inspect, {"procedure Inspect;"});
    error = run.Compiled ? run.Error : (run.Messages.empty() ? "not compiled" : run.Messages.front());
    return forms;
}

TEST(DecodedForms, EachFormTakesTheStatementsTheCompilerWritesForItsShape) {
    for (const FormCase& c : kForms) {
        const std::string script = ShapeScript(c);
        std::string error;
        const std::multiset<Handler> forms = FormsOf(script, error);
        EXPECT_EQ(error, "") << script;
        std::string chosen;
        for (const Handler h : forms) chosen += std::string(" ") + decoded::HandlerName(h);
        EXPECT_TRUE(forms.count(c.form)) << decoded::HandlerName(c.form) << " not chosen for:\n"
                                         << script << "chosen:" << chosen;
    }
}

// Numbers and conditions with inner expressions of the integer lanes: the outermost push takes the
// whole group (decoded::IntTree), as hTempExprInt64 where the result is stored and as
// hCompareFlagInt where a jump is taken on it; a loop's condition, from the first step into its
// Boolean temporary to the jump on it, as hIntTreeJump. Each value read from outside the temporaries is
// loaded once with the types decoding lets it have: one type (the steps then computing without
// checks) wherever its declaration, its push or a step's other operand fixes it; only a comparison
// of two values whose types decoding cannot tell checks them when run.
TEST(DecodedForms, NestedIntegerExpressionsAreComputedAsOneGroup) {
    struct TreeCase {
        FormCase shape;
        bool checked;                     // a comparison whose operands' types are known only when run
        const char* procedure = "SHAPE";  // the procedure that holds the group
        // Where not 0: the steps and loads the group runs, a constant written into the step that
        // reads it (no load) and a move run with a calculation into its temporary (one step).
        size_t steps = 0, loads = 0;
    } const cases[] = {
        // w := w, then w shl 13 into a second temporary, then the first xor-ed with it: the move
        // taken down to the xor and run with it, 13 written into the shift's step.
        {{decoded::hTempExprInt64, "", "var w: Int64;", "w := w xor (w shl 13);"}, false, "SHAPE", 2, 1},
        // Of globals: the whole statement, its inner expression of globals alone with it.
        {{decoded::hTempExprInt64, "var w: Int64;", "", "w := w xor (w shl 13);"}, false, "SHAPE", 2, 1},
        // A constant on the left of a comparison taken to its right.
        {{decoded::hCompareFlagInt, "var i, k, s: Integer;", "", "if (3 < i) and (k * 2 > 5) then s := 1;"},
         false,
         "SHAPE",
         0,
         2},
        {{decoded::hTempExprInt64, "", "var w, v: Int64; i: Integer;", "v := v + (w and 255) * (i + 1);"},
         false},
        {{decoded::hCompareFlagInt, "type TNumbers = array of Integer;\nvar s: Integer;",
          "var a: TNumbers; i, n: Integer;", "if a[i] + 1 <= n then s := 1;"},
         false},
        {{decoded::hCompareFlagInt, "var i, k, s: Integer;", "",
          "if (i < 3) and not (k * 2 > i) then s := 1;"},
         false},
        // Parameters: their types are fixed by the temporaries they meet, or checked when run.
        {{decoded::hCompareFlagInt,
          "var s: Integer;\nprocedure Sift(stop: Integer);\nvar root: Integer; done: Boolean;\n"
          "begin if (not done) and (root * 2 + 1 <= stop) then s := 1; end;",
          "", "Sift(3);"},
         false,
         "SIFT"},
        // A loop's condition begun by an assignment into its temporary: done loaded, turned and
        // and-ed with the comparison, root * 2 + 1 as a move with its product and a sum.
        {{decoded::hIntTreeJump,
          "var s: Integer;\nprocedure Sift(stop: Integer);\nvar root: Integer; done: Boolean;\n"
          "begin while (not done) and (root * 2 + 1 <= stop) do root := root + 1; end;",
          "", "Sift(3);"},
         false,
         "SIFT",
         6,
         3},
        // Begun by a comparison into it; an element of a local array.
        {{decoded::hIntTreeJump, "", "var a: array of Integer; i, n: Integer;",
          "while (i < n) and (a[i] * 2 > n) do i := i + 1;"},
         false},
        // Elements of a parameter's array: of the one element type its load checks, so that two of
        // them compare unchecked; one at a position computed aside into a Cardinal, led to by a
        // Pointer. Against a parameter whose type only the run tells: checked.
        {{decoded::hCompareFlagInt,
          "type TNumbers = array of Integer;\nvar s: Integer;\n"
          "procedure Sift(a: TNumbers; root, child: Integer);\n"
          "begin if (a[root] < a[child]) and (root > 0) then s := 1; end;",
          "var a: TNumbers;", "Sift(a, 0, 1);"},
         false,
         "SIFT"},
        {{decoded::hCompareFlagInt,
          "type TNumbers = array of Integer;\nvar s: Integer;\n"
          "procedure Sift(a: TNumbers; child: Integer);\n"
          "begin if a[child] < a[child + 1] then s := 1; end;",
          "var a: TNumbers;", "Sift(a, 0);"},
         false,
         "SIFT"},
        {{decoded::hCompareFlagInt,
          "type TNumbers = array of Integer;\nvar s: Integer;\n"
          "procedure Sift(a: TNumbers; root, stop: Integer);\n"
          "begin if (a[root] < stop) and (root * 2 > 0) then s := 1; end;",
          "var a: TNumbers;", "Sift(a, 0, 1);"},
         true,
         "SIFT"},
    };
    for (const TreeCase& t : cases) {
        const FormCase& c = t.shape;
        const std::string script = ShapeScript(c);
        std::string error;
        int trees = 0;
        std::string types;
        FormsOf(
            script, error,
            [&](const decoded::Insn& i) {
                if (!i.Tree || i.Fast != c.form) return;
                ++trees;
                if (i.Tree->Checked != t.checked) types += " checked";
                // Appended: GCC 12 at -O3 took a text put before a temporary string for a copy of
                // impossible size.
                if (t.steps && i.Tree->Steps.size() != t.steps)
                    types.append(" ").append(std::to_string(i.Tree->Steps.size())).append(" steps");
                if (t.loads && i.Tree->Loads.size() != t.loads)
                    types.append(" ").append(std::to_string(i.Tree->Loads.size())).append(" loads");
                // An array's elements and a position may be of any type an element or index is.
                std::set<uint8_t> free;
                for (const decoded::IntTreeStep& step : i.Tree->Steps)
                    if (step.How == decoded::IntTreeStep::kElement) free.insert({step.X, step.Y});
                for (const decoded::IntTreeLoad& load : i.Tree->Loads)
                    if (!t.checked && !free.count(load.Reg) && (load.Accept & (load.Accept - 1)) != 0)
                        types += " a load of more than one type";
            },
            t.procedure);
        EXPECT_EQ(error, "") << script;
        EXPECT_EQ(trees, 1) << decoded::HandlerName(c.form) << " does not take the group of:\n" << script;
        EXPECT_EQ(types, "") << script;
    }
}

// Elements of a global's array, dynamic or static, read inside such a group: the array loaded once
// with its element type known when decoded (a global's type never changes) and each element read by
// a step, so that the group runs as a leaf; a global array of a type no register holds takes none.
TEST(DecodedForms, ElementsOfGlobalArraysAreReadBySteps) {
    struct GlobalCase {
        FormCase shape;
        bool group;  // the group runs as a tree at all
    } const cases[] = {
        {{decoded::hCompareFlagInt, "var a: array of Integer; i, s: Integer;", "",
          "if a[i] + 1 <= s then s := 1;"},
         true},
        {{decoded::hCompareFlagInt, "var t: array[0..7] of Boolean; s: Integer;", "var i: Integer;",
          "if not t[i] and not t[i + 1] then s := 1;"},
         true},
        {{decoded::hTempExprInt64, "var a, b: array of Integer; i, s: Integer;", "",
          "s := (a[i] + b[s]) * (a[i] - 1);"},
         true},
        {{decoded::hCompareFlagInt, "var w: array of Word; i, s: Integer;", "",
          "if w[i] + 1 <= s then s := 1;"},
         false},
    };
    for (const GlobalCase& t : cases) {
        const FormCase& c = t.shape;
        const std::string script = ShapeScript(c);
        std::string error, wrong;
        int trees = 0;
        FormsOf(script, error, [&](const decoded::Insn& i) {
            if (!i.Tree || i.Fast != c.form) return;
            ++trees;
            if (!i.Tree->Leaf) wrong += " not a leaf";
            size_t elements = 0;
            for (const decoded::IntTreeStep& step : i.Tree->Steps)
                elements += step.How == decoded::IntTreeStep::kElement;
            if (elements == 0) wrong += " no element read by a step";
            for (const decoded::IntTreeLoad& load : i.Tree->Loads)
                if (load.How == decoded::IntTreeLoad::kPlace) wrong += " an element found the general way";
        });
        EXPECT_EQ(error, "") << script;
        EXPECT_EQ(trees, t.group ? 1 : 0) << script;
        EXPECT_EQ(wrong, "") << script;
    }
}

// A step of such a group that reads the register the step before it wrote takes that value as the
// step before left it (the kForm...Last forms), on whichever side it stands; a divisor is read
// from its register.
TEST(DecodedForms, StepsOfAGroupTakeTheValueTheStepBeforeWrote) {
    using Step = decoded::IntTreeStep;
    struct ChainCase {
        FormCase shape;
        std::vector<uint8_t> forms;  // each among the group's steps
    } const cases[] = {
        // w * v, less i; w shl 2 xor-ed into it; the result stored.
        {{decoded::hTempExprInt64, "var w, v: Int64; i: Integer;", "", "w := (w * v - i) xor (w shl 2);"},
         {Step::kFormLastCalc64 + calcSubtract, Step::kFormCalcLast64 + calcXor,
          Step::kFormEndLast + decoded::IntTree::kStoreInt64}},
        {{decoded::hTempExprInt64, "var k, m, i: Integer;", "", "k := (m * 3 - i) xor (k shl 2);"},
         {Step::kFormLastCalc32 + calcSubtract, Step::kFormCalcLast32 + calcXor,
          Step::kFormEndLast + decoded::IntTree::kStoreInt32}},
        // A shift of the value loaded just before; a difference with it on the right.
        {{decoded::hTempExprInt64, "var w, v: Int64;", "", "w := v - (w shl 3);"},
         {Step::kFormLastCalcImm64 + calcShl, Step::kFormCalcLast64 + calcSubtract}},
        // Compared on the left with a constant, on the right with a register.
        {{decoded::hCompareFlagInt, "var i, k, s: Integer;", "",
          "if (i * 2 > 5) and (k < i * 3) then s := 1;"},
         {Step::kFormLastCompareImm + cmpGreater, Step::kFormCompareLast + cmpLess}},
        // An element at a position computed just before.
        {{decoded::hCompareFlagInt, "var a: array of Integer; i, s: Integer;", "",
          "if a[i + 1] > i then s := 1;"},
         {Step::kFormElementLast}},
    };
    for (const ChainCase& t : cases) {
        const FormCase& c = t.shape;
        const std::string script = ShapeScript(c);
        std::string error;
        std::multiset<uint8_t> forms;
        int trees = 0;
        FormsOf(script, error, [&](const decoded::Insn& i) {
            if (!i.Tree || i.Fast != c.form) return;
            ++trees;
            for (const Step& step : i.Tree->Program) forms.insert(step.Form);
        });
        EXPECT_EQ(error, "") << script;
        EXPECT_EQ(trees, 1) << script;
        for (const uint8_t form : t.forms)
            EXPECT_TRUE(forms.count(form)) << int{form} << " not among:\n" << script;
    }
    // A quotient by the value computed just before reads it from its register.
    std::string error;
    bool byLast = false;
    FormsOf(ShapeScript({decoded::hTempExprInt64, "var w, v: Int64;", "", "w := v div (w shl 3);"}), error,
            [&](const decoded::Insn& i) {
                if (!i.Tree) return;
                for (const Step& step : i.Tree->Program)
                    byLast |= step.Form == Step::kFormCalcLast64 + calcDivide;
            });
    EXPECT_EQ(error, "");
    EXPECT_FALSE(byLast);
}

// Reals computed aside from fields and elements (hFieldExprReal): a path whose place is known when
// decoded, into an element of a global dynamic array (its field, or an element of the dynamic or
// static array it is), is found in one step, and a path to the element of a row the step before
// found takes that place; a path into an array whose type only the run tells (a local) is led step
// by step.
TEST(DecodedForms, PlacesOfRealGroupsAreFoundOnceWhereDecodingKnowsThem) {
    using Step = decoded::FieldRealStep;
    struct PlaceCase {
        FormCase shape;
        int led;        // paths led step by step (kPath)
        int settled;    // paths found in one step (kFieldOf ... kInnerPlaceOf)
        int samePlace;  // of those, the paths taking the place the one before found
    } const cases[] = {
        {{decoded::hFieldExprReal, "var m: array of array of Double; x: Double; i, j, k: Integer;", "",
          "m[i][k] := m[i][k] - x * m[j][k];"},
         0,
         3,
         1},
        {{decoded::hFieldExprReal, "type TQuad = array[0..3] of Double;\nvar m: array of TQuad; x: Double;",
          "var i, k: Integer;", "x := x + m[i][1] * m[k][3];"},
         0,
         2,
         0},
        {{decoded::hFieldExprReal, TV_ROW "var r: array of TRow; x: Double; i: Integer;", "",
          "x := r[i].Price * r[i].Price - x;"},
         0,
         2,
         0},
        {{decoded::hFieldExprReal, "var x: Double;", "var m: array of array of Double; i, k: Integer;",
          "x := x + m[i][k] * m[k][i];"},
         2,
         0,
         0},
    };
    for (const PlaceCase& t : cases) {
        const FormCase& c = t.shape;
        const std::string script = ShapeScript(c);
        std::string error;
        int groups = 0, led = 0, settled = 0, samePlace = 0;
        FormsOf(script, error, [&](const decoded::Insn& i) {
            // The statement's group, from its first push (pushes within it begin groups of their own).
            if (i.Fast != c.form || groups++ > 0) return;
            for (const Step* s = i.RealSteps;; ++s) {
                const bool place = s->How == Step::kFieldOf || s->How == Step::kPlaceOf ||
                                   s->How == Step::kInnerOf || s->How == Step::kInnerPlaceOf;
                led += s->How == Step::kPath;
                settled += place;
                samePlace += place && s->Again == Step::kSamePlace;
                if (s->How == Step::kLast || s->How == Step::kFlag) break;
            }
        });
        EXPECT_EQ(error, "") << script;
        EXPECT_GT(groups, 0) << script;
        EXPECT_EQ(led, t.led) << script;
        EXPECT_EQ(settled, t.settled) << script;
        EXPECT_EQ(samePlace, t.samePlace) << script;
    }
}

// An instruction followed by a jump goes on where the jump leads, past jumps there that only lead on
// (an if's branch ending in a loop's end, which jumps back to the loop's head).
TEST(DecodedForms, AJumpTakenWithAnInstructionGoesPastJumpsItReaches) {
    const FormCase c = {decoded::hJump, "var i, k, s: Integer;", "",
                        "while i < 9 do begin if k < 3 then begin s := s + 1; i := k; end else k := s; end;"};
    std::string error;
    int takenPast = 0;
    FormsOf(ShapeScript(c), error, [&](const decoded::Insn& i) {
        if (i.FastNext == &i + 1) return;
        EXPECT_NE(i.FastNext->Code, decoded::hJump) << "at " << i.Pos;
        ++takenPast;
    });
    EXPECT_EQ(error, "");
    EXPECT_GE(takenPast, 2);
}

// The pops where the ways of a case statement's arms join, and a pop on its own, know what they
// take along every way there: nothing to finalize (an Integer selector's copy and the Boolean of
// its tests), a Pointer on top, or a string that they must release.
TEST(DecodedForms, PopsKnowTheItemsEveryWayToThemLeaves) {
    struct PopCase {
        FormCase shape;
        // Insn::PlainPops of each group of pops and each pop (the last pop of a group too, for
        // when it runs alone), in code order.
        std::vector<uint8_t> plain;
    } const cases[] = {
        // The join pops the Boolean of the tests and the selector's copy.
        {{decoded::hPopMany, "var i, s: Integer;", "", "case i of 1: s := 1; 2: s := 2; end;"},
         {decoded::kPopsPlain, decoded::kPopsPlain}},
        {{decoded::hPopMany, "var u: string; s: Integer;", "", "case u of 'a': s := 1; 'b': s := 2; end;"},
         {decoded::kPopsChecked, decoded::kPopsChecked}},
        // In an arm: the element's position computed aside (an Integer, then a Cardinal), then the
        // Pointer to the element alone on top.
        {{decoded::hPop, "var a: array of Integer; i: Integer;", "",
          "case i of 1: a[i + 1] := a[i]; 2: i := 0; end;"},
         {decoded::kPopsPlain, decoded::kPopsPlain, decoded::kPopsPlainBelowReference, decoded::kPopsPlain,
          decoded::kPopsPlain}},
    };
    for (const PopCase& c : cases) {
        const std::string script = ShapeScript(c.shape);
        std::string error;
        std::vector<uint8_t> plain;
        FormsOf(script, error, [&](const decoded::Insn& i) {
            if (i.Fast == decoded::hPopMany || (i.Fast == decoded::hPop && i.Code == decoded::hPop))
                plain.push_back(i.PlainPops);
        });
        EXPECT_EQ(error, "") << script;
        EXPECT_EQ(plain, c.plain) << script;
    }
}

// A position computed aside whose steps add and subtract Integer constants is summed when decoded
// (wrapping on 32 bits), a position read from another element is found to its end, and any other
// step leaves the push to look at its steps when run. An element at a position summed and used in
// place is found as its path (hFieldUse).
TEST(DecodedForms, PositionsComputedAsideAreSummedWhenDecoded) {
    struct PositionCase {
        FormCase shape;
        // Each push that begins a position decoding knew something of, in code order: what it
        // knew and the sum.
        std::vector<std::pair<uint8_t, uint32_t>> positions;
    } const cases[] = {
        {{decoded::hFieldUse, "var a: array of Integer; i: Integer;", "", "a[i + 1] := 0;"},
         {{decoded::kPositionSumOfInteger, 1}}},
        {{decoded::hFieldUse, "var a: array of Integer; c: Cardinal;", "", "a[c - 1] := 0;"},
         {{decoded::kPositionSumOfInteger, 0xFFFFFFFF}}},
        // A local's position; steps that wrap round.
        {{decoded::hFieldUse, "", "var a: array of Integer; i: Integer;",
          "a[i - 1 + 2147483647 + 2147483647] := 0;"},
         {{decoded::kPositionSum, 0xFFFFFFFD}}},
        {{decoded::hElementPointer, "var a: array of Integer; i: Integer;", "", "a[i * 2 + 1] := 0;"}, {}},
        // The position read from an element, itself at a position summed.
        {{decoded::hElementPointer, "var a, b: array of Integer; i: Integer;", "", "a[b[i + 2]] := 0;"},
         {{decoded::kPositionLed, 0}, {decoded::kPositionSumOfInteger, 2}}},
    };
    for (const PositionCase& c : cases) {
        const std::string script = ShapeScript(c.shape);
        std::string error;
        std::vector<std::pair<uint8_t, uint32_t>> positions;
        const std::multiset<Handler> forms = FormsOf(script, error, [&](const decoded::Insn& i) {
            if (i.Code == decoded::hPushNew && i.Position != decoded::kPositionGeneral)
                positions.emplace_back(i.Position, i.PositionSum);
        });
        EXPECT_EQ(error, "") << script;
        EXPECT_TRUE(forms.count(c.shape.form)) << script;
        EXPECT_EQ(positions, c.positions) << script;
    }
}

// Every form that runs several instructions, or one the quick way for its operands' types, has a
// shape above: a new form gets one with it.
TEST(DecodedForms, EveryFormHasAShape) {
    std::set<Handler> shaped;
    for (const FormCase& c : kForms) shaped.insert(c.form);
    // The forms of one instruction each, which decoding gives every instruction of their opcode,
    // and the Double and Extended forms of numbers computed aside, which decoding makes into
    // hRealExprDirect wherever the operands are fixed when decoded (a procedure's own locals and
    // the globals) and which run only for the operands of a var parameter or an inner scope. A
    // lowered statement (hLowered) has its shapes, one for each kind and type of operand, in
    // lowered_test.cpp.
    const std::set<Handler> plain = {
        decoded::hTempExprDouble,
        decoded::hTempExprExtended,
        decoded::hBytes,
        decoded::hAssign,
        decoded::hCalculate,
        decoded::hCompare,
        decoded::hPushReference,
        decoded::hPop,
        decoded::hCall,
        decoded::hCallHost,
        decoded::hReturn,
        decoded::hJump,
        decoded::hJumpIfZero,
        decoded::hJumpIfNotZero,
        decoded::hPushNew,
        decoded::hSetPointer,
        decoded::hSetFlag,
        decoded::hJumpIfFlag,
        decoded::hIncrement,
        decoded::hDecrement,
        decoded::hNop,
        decoded::hUnary,
        decoded::hPushFrame,
        decoded::hPopFrame,
        decoded::hLowered,
    };
    for (size_t h = 0; h < decoded::kHandlerCount; ++h) {
        const auto handler = static_cast<Handler>(h);
        EXPECT_TRUE(plain.count(handler) || shaped.count(handler))
            << decoded::HandlerName(handler) << " has no shape";
    }
}

// Parameters read through the frame: a procedure's parameters that the set-ups of its calls read as
// Integers are the candidates (bit k: the item k + 1 below the return address); a call's set-up
// tells which items it pushed as Integers (Insn::IntegerItems); the framed code made for that call
// reads those of the candidates it pushed as Integers without a look at their items
// (CallStep::Slot), and no other.
TEST(DecodedForms, IntegerParametersAreReadThroughTheFrameOfACallThatPushedIntegers) {
    struct FrameCase {
        const char* what;
        const char* procedures;  // Callee, and the one that calls it
        const char* statements;  // of Shape
        const char* caller;      // the procedure whose call of Callee gives its Integers
        uint64_t candidates, given, needed;
        size_t slots;  // call steps made CallStep::Slot
    } const cases[] = {
        // Result (the item right below the return address) a reference, x, y, z Integers: the nine
        // arguments of the calls read them.
        {"recursion",
         "function Callee(x, y, z: Integer): Integer; begin if y < x then Result := "
         "Callee(Callee(x - 1, y, z), Callee(y - 1, z, x), Callee(z - 1, x, y)) else Result := z; end;",
         "s := Callee(i, k, 3);", "SHAPE", 0b1110, 0b1110, 0b1110, 9},
        // n, a reference (its set-up left to run on its own), is passed on; a and c are read
        // through the frame.
        {"a var parameter beside Integer ones",
         "function Add(a, c: Integer): Integer; begin Result := a + c; end;\n"
         "procedure Callee(a, c: Integer; var n: Integer); begin n := Add(c - 1, a); end;",
         "Callee(i, k, s);", "SHAPE", 0b11, 0b011, 0b11, 2},
        // The call pushes a Byte for b: only a is read through the frame.
        {"a Byte parameter",
         "function Add(a, c: Integer): Integer; begin Result := a + c; end;\n"
         "procedure Callee(a: Integer; b: Byte); begin s := Add(a, b); end;",
         "Callee(i, 3);", "SHAPE", 0b11, 0b01, 0b01, 1},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = std::string("var i, k, s: Integer;\n") + c.procedures +
                                   "\nprocedure Shape;\nbegin\n  " + c.statements +
                                   "\nend;\nbegin\n  Inspect;\nend.\n";
        uint64_t candidates = 0, given = 0, needed = 0;
        size_t slots = 0;
        const auto inspect = [&](TPSExec& exec) {
            exec.SetLowering(TPSExec::Lowering::kNowhere);
            RegisterNativeCallable(exec, "Inspect", [&]() {
                const auto proc = [&exec](const char* name) {
                    return static_cast<TPSInternalProcRec*>(
                        exec.GetProcNo(static_cast<uint32_t>(exec.GetProc(name))));
                };
                const decoded::Code caller(exec, *proc(c.caller), {}, 0);
                for (const decoded::Insn* i = caller.First(); i->Code != decoded::hBytes; ++i)
                    if (i->Code == decoded::hCall) given = i->IntegerItems;
                decoded::Code callee(exec, *proc("CALLEE"), {}, 0);
                candidates = callee.SlotCandidates();
                callee.ChooseSlots(given);
                needed = callee.SlotsNeeded();
                for (const decoded::Insn* i = callee.First(); i->Code != decoded::hBytes; ++i) {
                    if (i->Fast != decoded::hCallArgs) continue;
                    for (const decoded::CallStep* step = i->CallSteps; step->How != decoded::CallStep::kEnd;
                         ++step)
                        slots += step->Slot;
                }
            });
        };
        std::ostringstream out;
        const TScriptRun run = RunScriptText(script, out, inspect, {"procedure Inspect;"});
        EXPECT_EQ(run.Error, "") << script;
        EXPECT_EQ(candidates, c.candidates);
        EXPECT_EQ(given, c.given);
        EXPECT_EQ(needed, c.needed);
        EXPECT_EQ(slots, c.slots);
    }
}

}  // namespace
}  // namespace tv::script
