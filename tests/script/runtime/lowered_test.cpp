// Regions lowered into steps over places (lowered_code.h). Each operand kind (a local, a parameter,
// a global, a constant, a temporary) and each type the steps hold reaches the lowered path, not the
// way around it, through steps of its own type where it has them; and whatever a program computes,
// prints or reports as an error is the same with the lowering and without it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "script/runtime/binding.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/lowered_code.h"
#include "tools/psrun/runner/script_runner.h"

namespace tv::script {
namespace {

using lowered::Region;

// Statements of a job script (enough of them that a region is not refused as short): the
// declarations before the procedure Shape, Shape's parameters
// and locals, its statements, and the arguments main calls it with; main then prints `shown` (of
// the globals Shape leaves). `typed`: every step is one of its types' own, none of the generic steps
// that look at type codes when they run.
struct LoweredCase {
    const char* what;
    const char* globals;
    const char* params;
    const char* locals;
    const char* statements;
    const char* args;
    const char* shown;
    bool typed;
};

const LoweredCase kLowered[] = {
    {"Integer locals and constants", "var g: Integer;", "", "var i, k: Integer;",
     "i := 7; k := i * 3 - 2 div i; g := k;", "", "IntToStr(g)", true},
    {"an Integer parameter", "var g: Integer;", "n: Integer", "var k: Integer;",
     "k := n * n + 1; g := k - n; g := g * k + n;", "12", "IntToStr(g)", true},
    {"var parameters", "var g: Integer; h: Cardinal;", "var n: Integer; var c: Cardinal", "var k: Integer;",
     "k := n * 3 + 1; c := c xor k; n := n - c; c := c shl 3; n := n + k;", "g, h",
     "IntToStr(g) + ' ' + IntToStr(h)", true},
    {"Integer globals", "var g, h: Integer;", "", "",
     "g := 5; h := g shl 3 or g; h := h xor g; g := h and 255;", "", "IntToStr(h)", true},
    {"a temporary of an inner expression", "var g: Integer;", "", "var a, b: Integer;",
     "a := 3; b := 4; g := (a + b) * (a - b) mod 5;", "", "IntToStr(g)", true},
    {"Cardinals", "var c, e: Cardinal;", "", "var d: Cardinal;",
     "c := $FFFFFFF0; d := (c xor $12345678) shr 3; e := d;", "", "IntToStr(e)", true},
    // Sums and products beyond 32 bits wrap, shift counts are taken modulo 32, an Integer on either
    // side is taken by its 32 bits.
    {"Cardinals wrapping, shifted and with Integers", "var c, d: Cardinal; n: Integer;", "",
     "var k: Integer;",
     "c := 4000000000; d := c + c; c := c * 3 - d; n := -5; k := 35; d := d shl k; c := c shr n;\n"
     "  d := d div 7 + c mod 1000; c := c + n; n := n * 3 + c; d := d - c; c := c and n or (d xor k);",
     "", "IntToStr(c) + ' ' + IntToStr(d) + ' ' + IntToStr(n)", true},
    {"Int64", "var w: Int64;", "", "var i: Integer;",
     "i := 77; w := w * 1099511628211 + i; w := w xor i; i := i + 1; w := w - i;", "", "IntToStr(w)", true},
    // Counts of 64 and more shift everything out; an Integer is widened with its sign, a Cardinal
    // without.
    {"Int64 with Integers and Cardinals", "var w, v: Int64; i: Integer; c: Cardinal;", "", "var k: Integer;",
     "i := -7; c := 4000000000; k := 70; w := 1099511627776; v := w div i + c; w := w shl i;\n"
     "  v := v xor c; w := w mod i + v shl k; v := v * i - c; w := w + c; v := v shr i; i := w; c := v;",
     "", "IntToStr(w) + ' ' + IntToStr(v) + ' ' + IntToStr(i) + ' ' + IntToStr(c)", true},
    {"unary operators", "var i: Integer; w: Int64; c: Cardinal; b: Boolean; x: Double;", "",
     "var k: Integer;",
     "i := 5; k := -i; w := -w - k; c := not c; b := not b; x := 2.5; x := -x; i := not k;\n"
     "  k := -k; w := not w;",
     "", "IntToStr(i) + ' ' + IntToStr(w) + ' ' + IntToStr(c) + ' ' + IntToStr(Ord(b)) + ' ' + FloatToStr(x)",
     true},
    {"Integers and Cardinals compared", "var n: Integer;", "", "var i: Integer; c: Cardinal;",
     "i := -1; c := 3000000000;\n"
     "  if c > i then n := 1; if i < c then n := n + 2; if c >= 0 then n := n + 4; if 0 < c then n := n + 8;",
     "", "IntToStr(n)", true},
    {"Doubles", "var x: Double;", "", "var y: Double;", "y := 0.1; x := x * 1.5 + y / 3;", "",
     "FloatToStr(x)", false},
    // Rounded to four decimals, halves to even, after each operator.
    {"Currency", "var m, n: Currency;", "", "var i: Integer; d: Double;",
     "i := 3; d := 0.125; m := 12.3456; n := m * i; m := m + n / 7 - 1; n := n * m - d;\n"
     "  if m > n then n := n - 0.5; if n <= 100 then m := -m; n := n / m + i; m := d; n := n * 0.00005;",
     "", "FloatToStr(m) + ' ' + FloatToStr(n)", true},
    {"a Single", "var y: Double;", "", "var f: Single;", "f := 1.25; y := f * 3;", "", "FloatToStr(y)",
     false},
    {"Extended", "var x: Extended;", "", "var e: Extended;",
     "e := 1; e := e / 3 + 2; x := e; x := x * e + 1;", "", "FloatToStr(x)", true},
    {"a Double computed with an Extended expression", "var x: Double;", "", "var i: Integer;",
     "for i := 1 to 10 do x := x + i * 0.5;", "", "FloatToStr(x)", true},
    {"an Extended with Doubles", "var d: Double;", "", "var e: Extended;",
     "d := 0.1; e := 2; e := e * d; d := e; d := d - e / 3; e := e + d;", "", "FloatToStr(d)", true},
    {"Booleans", "var b: Boolean;", "", "var i: Integer; c: Boolean;",
     "i := 4; c := (i > 3) and not b; b := c or (i = 2); if b then i := 0;", "", "IntToStr(Ord(b))", false},
    {"a Char", "var ch: Char; n: Integer;", "", "", "ch := 'a'; if ch < 'b' then n := Ord(ch) + 1;", "",
     "IntToStr(n)", false},
    {"an enumeration", "type TDay = (Mon, Tue, Wed);\nvar d: TDay; n: Integer;", "", "",
     "d := Wed; if d <> Mon then n := Ord(d);", "", "IntToStr(n)", false},
    {"unsigned ordinals compared", "var n: Integer;", "", "var c, d: Cardinal; w, v: Word; h, k: Char;",
     "c := $FFFFFFF0; d := 5; w := 65000; v := 7; h := #200; k := 'a';\n"
     "  if c > d then n := 1; if w > v then n := n + 2; if h > k then n := n + 4; if c <= d then n := 0;",
     "", "IntToStr(n)", true},
    // The byte loop orders a comparison on its left operand's lane: a constant on the left keeps
    // its type where that lane differs from the right's (a Cardinal against an Int64's low 32 bits).
    {"constants on the left of comparisons", "var n: Integer; w: Int64; c: Cardinal;", "", "var i: Integer;",
     "i := -1; w := 5000000000; c := 3000000000;\n"
     "  if 4000000000 < w then n := 1; if 5 < w then n := n + 2; if 0 < c then n := n + 4;\n"
     "  if 3000000000 > i then n := n + 8; if 7 <= c then n := n + 16;",
     "", "IntToStr(n)", false},
    {"a Byte", "var i: Integer;", "", "var b: Byte;", "b := 200; i := b + 100;", "", "IntToStr(i)", false},
    {"a loop's condition and counter", "var s: Integer;", "", "var i: Integer;",
     "for i := 1 to 10 do s := s + i;", "", "IntToStr(s)", true},
    {"a loop's Double", "var x: Double;", "", "var i: Integer; y, z: Double;",
     "y := 0.5; z := 0.25; for i := 1 to 10 do if x < 100 then x := x * y + z;", "", "FloatToStr(x)", true},
    {"an Int64 loop", "var w: Int64;", "", "var v, m: Int64;",
     "v := 3; m := 1000003; while w < 100000000 do w := (w * v + v) mod m + w;", "", "IntToStr(w)", true},
    {"a while loop", "var i: Integer;", "", "", "while i < 50 do i := i * 2 + 1;", "", "IntToStr(i)", true},
    // Sets of one, two, three and 32 bytes: globals, locals, a value and a var parameter, constants
    // and temporaries; union, difference, intersection, the orders, `in` and Include and Exclude.
    {"sets of an enumeration",
     "type TFlag = (f0, f1, f2, f3, f4, f5, f6, f7, f8, f9);\n  TFlags = set of TFlag;\n"
     "var g, h: TFlags; n: Integer;",
     "p: TFlags; var v: TFlags", "var l: TFlags; f: TFlag;",
     "l := p + [f1, f9] - [f0]; g := l * [f1, f2, f9]; f := f2; Include(g, f); Exclude(l, f9);\n"
     "  if g <> l then n := 1; if l <= g + [f1] then n := n + 2; if g >= l then n := n + 4;\n"
     "  if f9 in g then n := n + 8; if g = p then n := n + 16; v := v + g; Include(v, f); Exclude(p, f0);\n"
     "  h := l + p;",
     "[f0, f3], g", "IntToStr(n) + ' ' + IntToStr(Ord(f2 in h)) + ' ' + IntToStr(Ord(f0 in g))", true},
    {"sets of one and three bytes",
     "type TDay = (d1, d2, d3, d4, d5, d6, d7);\n  TDays = set of TDay;\n"
     "  TSkill = (s0, s1, s2, s3, s4, s5, s6, s7, s8, s9,\n"
     "    s10, s11, s12, s13, s14, s15, s16, s17, s18, s19);\n"
     "  TSkills = set of TSkill;\nvar n: Integer;",
     "", "var a, b: TDays; x, y: TSkills; d: TDay; k: TSkill;",
     "a := [d1, d3, d7]; b := [d3]; x := [s1, s19]; y := x + [s10];\n"
     "  for d := d1 to d7 do if d in a then n := n + Ord(d);\n"
     "  for k := s0 to s19 do if k in y - [s1] then Include(a, d2);\n"
     "  if (b <= a) and (x * y = x) then n := n * 10; if y >= x then n := n + 1000;",
     "", "IntToStr(n)", true},
    {"a set of bytes", "type TBytes = set of Byte;\nvar g: TBytes; n: Integer;", "",
     "var l: TBytes; b: Byte;",
     "l := [0, 7, 200, 255]; g := l - [7]; b := 200; Include(g, b); b := 31; Include(l, b);\n"
     "  if g <> l then n := 1; b := 255; if b in g then n := n + 2; if g <= l then n := n + 4;\n"
     "  Exclude(l, b); if l * g = g then n := n + 8;",
     "", "IntToStr(n)", true},
    {"an enumeration counted by its loop", "type TDay = (Mon, Tue, Wed, Thu);\nvar n: Integer;", "",
     "var d: TDay; c: Cardinal;",
     "for d := Mon to Thu do begin n := n + Ord(d) * 3; c := c + Ord(d); end; d := Thu; Dec(d);\n"
     "  n := n + Ord(d) + c;",
     "", "IntToStr(n)", true},
};

// The program of a case: Shape run, then Inspect looks at its lowered statements, then main prints.
std::string LoweredScript(const LoweredCase& c) {
    std::string params = *c.params ? std::string("(") + c.params + ")" : "";
    std::string args = *c.args ? std::string("(") + c.args + ")" : "";
    return std::string(c.globals) + "\nprocedure Shape" + params + ";\n" + c.locals + "\nbegin\n  " +
           c.statements + "\nend;\nbegin\n  Shape" + args + ";\n  Inspect;\n  Print(" + c.shown +
           ");\nend.\n";
}

struct ShapeOutcome {
    std::string printed;
    std::string error;
    int lowered = 0;  // Shape's regions that ran lowered
    int generic = 0;  // their steps that look at type codes when they run
    // Shape's regions refused for taking nothing although they are entered at an instruction other
    // than a push (one that begins with a push may leave its item for later statements: a loop's
    // Boolean).
    std::string refused;
    int looping = 0;  // of the regions lowered, those that run a loop round inside them
    // Of the regions lowered at an instruction that has a decoded form, those that run no loop.
    int formsWithoutLoop = 0;
    // Of the regions lowered that run a loop, those with a step that computes an Extended.
    int loopingExtended = 0;
};

ShapeOutcome RunShape(const std::string& script, TPSExec::Lowering lowering) {
    ShapeOutcome o;
    const auto setup = [&o, lowering](TPSExec& exec) {
        exec.SetLowering(lowering);
        RegisterNativeCallable(exec, "Inspect", [&o, &exec]() {
            auto* proc = static_cast<TPSInternalProcRec*>(
                exec.GetProcNo(static_cast<uint32_t>(exec.GetProc("SHAPE"))));
            if (!proc->Decoded) return;
            const decoded::Code& code = *proc->Decoded;
            for (const decoded::Insn* i = code.First(); !(i->Code == decoded::hBytes && i->Pos == i->End);
                 ++i) {
                const Region* r = code.LoweredAt(*i);
                if (!r) continue;
                if (r->Lowering() == Region::kLowered) ++o.lowered;
                // (One refused for being short took its instructions: its Length says how many.)
                if (r->Lowering() == Region::kRefused && r->Length() == 0 && i->Opcode != opPushNew)
                    (o.refused += ' ') += std::to_string(i->Pos);
                bool loops = false;
                for (size_t k = 0; r->Lowering() == Region::kLowered && k < r->StepCount(); ++k) {
                    loops |= lowered::Jumps(r->Steps()[k]) && r->Steps()[k].Target <= static_cast<int32_t>(k);
                    const lowered::Kind how = r->Steps()[k].How;
                    o.generic += how == lowered::kAssign || how == lowered::kCalculate ||
                                 how == lowered::kCompare || how == lowered::kUnary ||
                                 how == lowered::kStepBy;
                }
                if (r->Lowering() != Region::kLowered) continue;
                bool extended = false;
                for (size_t k = 0; k < r->StepCount(); ++k)
                    extended |= lowered::WritesA(r->Steps()[k]) && r->Steps()[k].TypeA == btExtended;
                o.looping += loops;
                o.loopingExtended += loops && extended;
                o.formsWithoutLoop += (!loops || extended) && r->Fallback() != i->Code &&
                                      !lowered::IsGeneralGroup(r->Fallback());
            }
        });
    };
    std::ostringstream out;
    const TScriptRun run = RunScriptText(script, out, setup, {"procedure Inspect;"});
    o.printed = out.str();
    o.error = run.Compiled ? run.Error : (run.Messages.empty() ? "not compiled" : run.Messages.front());
    return o;
}

TEST(LoweredRegions, EachOperandKindAndTypeRunsLowered) {
    for (const LoweredCase& c : kLowered) {
        const std::string script = LoweredScript(c);
        const ShapeOutcome with = RunShape(script, TPSExec::Lowering::kEverywhere);
        const ShapeOutcome beside = RunShape(script, TPSExec::Lowering::kBesideForms);
        const ShapeOutcome without = RunShape(script, TPSExec::Lowering::kNowhere);
        EXPECT_EQ(with.error, "") << c.what << "\n" << script;
        EXPECT_NE(with.printed, "") << c.what;
        EXPECT_EQ(with.printed, without.printed) << c.what << "\n" << script;
        EXPECT_EQ(beside.printed, without.printed) << c.what << "\n" << script;
        EXPECT_GT(with.lowered, 0) << c.what << ": nothing ran lowered\n" << script;
        EXPECT_EQ(with.refused, "") << c.what << ": refused at" << with.refused << "\n" << script;
        if (c.typed) {
            EXPECT_EQ(with.generic, 0) << c.what << ": generic steps\n" << script;
        }
        EXPECT_EQ(without.lowered, 0) << c.what;
        // Beside the forms, a loop that runs round in a region where regions are entered everywhere
        // does so too unless it computes an Extended; a region entered at a form's instruction that
        // runs no loop, or computes an Extended, gives way to the form.
        if (with.looping > with.loopingExtended) {
            EXPECT_GT(beside.looping, 0) << c.what << "\n" << script;
        }
        EXPECT_EQ(beside.formsWithoutLoop, 0) << c.what << "\n" << script;
    }
}

// A statement whose step faults leaves everything as it found it and runs the other way, which
// stores what the instructions before the fault store and records the error at its position: the
// same values, messages and positions as without the lowering, whether the error is caught or not,
// once or every time round a loop.
TEST(LoweredRegions, AFaultRunsTheStatementTheOtherWayFromItsStart) {
    struct FaultCase {
        const char* what;
        const char* globals;
        const char* statements;
        const char* shown;
    };
    const FaultCase cases[] = {
        {"a division by zero after a store", "var g, k: Integer;", "k := k + 7 - (100 div g);",
         "IntToStr(k)"},
        {"a remainder of an Int64 by zero", "var w, z: Int64; k: Integer;",
         "k := 3; w := w + k; w := w mod z;", "IntToStr(w)"},
        {"a Double beyond its range", "var x: Double;", "x := x + 2; x := x * 1e300 * 1e300;",
         "FloatToStr(x)"},
        {"an Extended division by zero", "var e, z: Extended; k: Integer;", "k := k + 1; e := e + 1 / z;",
         "IntToStr(k)"},
        {"a Double division by zero", "var x, z: Double; k: Integer;", "k := k + 1; x := x + 1; x := x / z;",
         "IntToStr(k) + ' ' + FloatToStr(x)"},
        {"an Integer divided by an Extended zero", "var e, z: Extended; k: Integer;",
         "k := k + 1; e := k / z;", "IntToStr(k) + ' ' + FloatToStr(e)"},
        {"an Extended beyond a Double's range added to one", "var x: Double; e: Extended; k: Integer;",
         "k := k + 1; e := 1e300; e := e * e; x := x + e;", "IntToStr(k) + ' ' + FloatToStr(x)"},
        {"stores of earlier statements", "var a, b, d: Integer;", "a := a + 1; b := b + a; a := 10 div d;",
         "IntToStr(a) + ' ' + IntToStr(b)"},
        {"an element beyond its row in an array of rows",
         "var m: array of array of Double; x: Double; k: Integer;",
         "SetLength(m, 2); SetLength(m[1], 2); m[1][1] := 2.5; k := k + 2; x := x + m[1][1] * m[1][k];",
         "IntToStr(k) + ' ' + FloatToStr(x)"},
        {"a Currency beyond its range", "var m: Currency; k: Integer;",
         "k := k + 1; m := 900000000000; m := m * m;", "IntToStr(k) + ' ' + FloatToStr(m)"},
        {"a Currency divided by zero", "var m, z: Currency; k: Integer;",
         "k := k + 1; m := m + 2; m := m / z;", "IntToStr(k) + ' ' + FloatToStr(m)"},
        {"a Cardinal divided by zero", "var c, z: Cardinal; k: Integer;",
         "k := k + 1; c := c + 5; c := c div z;", "IntToStr(k) + ' ' + IntToStr(c)"},
        {"a Cardinal's remainder by an Integer zero", "var c: Cardinal; i, k: Integer;",
         "k := k + 1; c := (c + 9) mod i;", "IntToStr(k) + ' ' + IntToStr(c)"},
        {"an Int64 divided by an Integer zero", "var w: Int64; i, k: Integer;",
         "k := k + 1; w := w + 3; w := w div i;", "IntToStr(k) + ' ' + IntToStr(w)"},
        {"the least Int64 divided by -1", "var w: Int64; i, k: Integer;",
         "k := k + 1; i := -1; w := -9223372036854775807 - 1; w := w div i;",
         "IntToStr(k) + ' ' + IntToStr(w)"},
        // An ordinal beyond a set's elements, looked up and included.
        {"an ordinal beyond its set",
         "type TDay = (Mon, Tue, Wed);\nvar s: set of TDay; b: Boolean; k: Integer;",
         "k := k + 5; s := s + [Tue]; b := TDay(k) in s;", "IntToStr(k) + ' ' + IntToStr(Ord(b))"},
        {"an element included beyond its set",
         "type TDay = (Mon, Tue, Wed);\nvar s: set of TDay; k: Integer;",
         "k := k + 1; s := s + [Mon]; Include(s, TDay(k + 6)); s := s + [Wed];",
         "IntToStr(k) + ' ' + IntToStr(Ord(Wed in s))"},
    };
    for (const FaultCase& c : cases) {
        for (const bool caught : {false, true}) {
            const std::string body = caught
                                         ? std::string("try\n    ") + c.statements +
                                               "\n  except\n    Print('caught: ' + ExceptionParam);\n  end;"
                                         : std::string(c.statements);
            const std::string script = std::string(c.globals) +
                                       "\nvar round: Integer;\nprocedure Shape;\nbegin\n  " + body +
                                       "\nend;\nbegin\n  for round := 1 to " + (caught ? "40" : "1") +
                                       " do Shape;\n  Print(" + c.shown + ");\nend.\n";
            const ShapeOutcome without = RunShape(script, TPSExec::Lowering::kNowhere);
            EXPECT_NE(without.error + without.printed, "") << c.what;
            for (const auto where : {TPSExec::Lowering::kEverywhere, TPSExec::Lowering::kBesideForms}) {
                const ShapeOutcome with = RunShape(script, where);
                EXPECT_EQ(with.error, without.error) << c.what << "\n" << script;
                EXPECT_EQ(with.printed, without.printed) << c.what << "\n" << script;
            }
        }
    }
}

}  // namespace
}  // namespace tv::script
