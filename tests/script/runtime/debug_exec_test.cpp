#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <span>
#include <tuple>
#include <utility>

#include "assembler.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/object_handles.h"
#include "platform/rtl/string_list.h"
#include "script/common/bytecode.h"
#include "script/compiler/host_declarations.h"
#include "script/compiler/pascal_compiler.h"
#include "script/runtime/binding.h"
#include "script/runtime/class_binding.h"
#include "script/runtime/debug_exec.h"
#include "script/runtime/errors.h"
#include "test_support.h"

namespace tv::script {
namespace {

using test::U32Bytes;

// A compiled script with its debug stream.
struct Compiled {
    std::string container, debug;
};

Compiled CompileText(const std::string& text) {
    TPSPascalCompiler c;
    c.OnUses = [](TPSPascalCompiler& comp, const std::string& unit) {
        comp.AddFunction("procedure Print(S: string);");
        comp.AddFunction("procedure Where;");
        return unit == "SYSTEM";
    };
    Compiled out;
    EXPECT_TRUE(c.Compile(Utf8ToCp1252(text))) << (c.MsgCount() ? c.Msg(0)->MessageToString() : "");
    c.GetOutput(out.container);
    c.GetDebugOutput(out.debug);
    return out;
}

// Main (procedure 0), the host routines Print and Where, and Inner(X: Integer).
constexpr const char* kTwoProcs = R"(procedure Inner(X: Integer);
begin
  Print('in');
  Where;
end;
begin
  Inner(5);
  Print('out');
end.
)";

std::string Names(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s.append(n).push_back('\1');
    s.push_back('\0');
    return s;
}

std::string Position(const char* file, uint32_t proc, uint32_t pos, uint32_t source, uint32_t row,
                     uint32_t col) {
    return std::string("\4") + file + '\1' + U32Bytes(proc) + U32Bytes(pos) + U32Bytes(source) +
           U32Bytes(row) + U32Bytes(col);
}

class DebugExec : public ::testing::Test {
protected:
    void SetUp() override {
        compiled = CompileText(kTwoProcs);
        RegisterNativeCallable(exec, "Print", [this](const std::string& s) { printed += s + "\n"; });
        RegisterNativeCallable(exec, "Where", [this]() {
            uint32_t n = 0;
            stack = exec.GetCallStack(n);
            lines = n;
        });
        ASSERT_TRUE(exec.LoadData(compiled.container));
        inner = static_cast<uint32_t>(exec.GetProc("INNER"));
    }

    Compiled compiled;
    TPSDebugExec exec;
    uint32_t inner = 0;
    std::string printed, stack;
    uint32_t lines = 0;
};

std::string Code(uint8_t code) {
    return std::string(1, static_cast<char>(code));
}

struct StreamCase {
    const char* name;
    std::string stream;
    size_t procNames;
    bool innerKnown;       // Inner has a debug record
    uint32_t innerSource;  // the source position code position 0 of Inner translates to
};

// The tolerant reader: what a stream leaves behind.
TEST_F(DebugExec, TheReaderKeepsWhatItReadAndStopsAtTheFirstFault) {
    const std::string pos = Position("f", inner, 0, 10, 2, 3);
    const StreamCase cases[] = {
        {"names, parameters and a position ending the stream",
         Code(0) + Names({"!MAIN", "INNER"}) + Code(2) + U32Bytes(inner) + Names({"X"}) + pos, 2, true, 10},
        {"a position cut short is dropped (its procedure's record stays, empty)",
         Code(0) + Names({"A"}) + pos.substr(0, pos.size() - 1), 1, true, 0},
        {"procedure number -1 stops reading",
         Code(2) + U32Bytes(inner) + Names({"X"}) + Code(2) + U32Bytes(0xFFFFFFFF) + Names({"Y"}) + Code(0) +
             Names({"LOST"}),
         0, true, 0},
        {"an unknown procedure stops reading",
         Code(0) + Names({"A", "B"}) + Code(3) + U32Bytes(999) + Names({"V"}) + pos, 2, false, 0},
        {"a record code outside 0 to 4 clears everything", Code(0) + Names({"A"}) + pos + Code(5), 0, false,
         0},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        exec.LoadDebugData(c.stream);
        EXPECT_EQ(exec.ProcNames().size(), c.procNames);
        uint32_t p = 7, r = 0, col = 0;
        std::string fn;
        EXPECT_EQ(exec.TranslatePositionEx(inner, 0, p, r, col, fn), c.innerKnown);
        if (c.innerKnown) {
            EXPECT_EQ(p, c.innerSource);
        }
    }
}

TEST_F(DebugExec, PositionsTranslateToTheEntryAtOrBeforeThem) {
    exec.LoadDebugData(Position("a.pas", inner, 4, 40, 4, 1) + Position("b.pas", inner, 9, 90, 9, 2));
    struct {
        uint32_t code;
        uint32_t pos, row, col;
        const char* file;
    } const cases[] = {
        {0, 0, 0, 0, ""},                                  // before the first entry
        {4, 40, 4, 1, "a.pas"},                            // exactly the first
        {6, 40, 4, 1, "a.pas"},                            // between: the earlier one
        {9, 90, 9, 2, "b.pas"}, {500, 90, 9, 2, "b.pas"},  // after the last
    };
    for (const auto& c : cases) {
        uint32_t p = 7, r = 7, col = 7;
        std::string fn = "x";
        ASSERT_TRUE(exec.TranslatePositionEx(inner, c.code, p, r, col, fn)) << c.code;
        EXPECT_EQ(p, c.pos) << c.code;
        EXPECT_EQ(r, c.row) << c.code;
        EXPECT_EQ(col, c.col) << c.code;
        EXPECT_EQ(fn, c.file) << c.code;
    }
    EXPECT_EQ(exec.TranslatePosition(inner, 6), 40u);
    uint32_t p = 0, r = 0, col = 0;
    std::string fn;
    EXPECT_FALSE(exec.TranslatePositionEx(0, 0, p, r, col, fn)) << "main has no debug record";
    EXPECT_EQ(exec.TranslatePosition(0, 3), 0u);
}

TEST_F(DebugExec, TheCallStackNamesEachFrameWithItsParameters) {
    exec.LoadDebugData(compiled.debug);
    ASSERT_TRUE(exec.RunScript());
    EXPECT_EQ(lines, 2u);
    EXPECT_EQ(stack, "Inner(X: 5)\r\n!MAIN()");
    // Without debug information for the caller.
    ASSERT_TRUE(exec.LoadData(compiled.container));
    std::vector<std::string> names(exec.GetProcCount(), "HOST");
    names[inner] = "INNER";
    exec.LoadDebugData(Code(0) + Names(names) + Code(2) + U32Bytes(inner) + Names({"X"}));
    ASSERT_TRUE(exec.RunScript());
    EXPECT_EQ(stack, "INNER(X: 5)\r\n!MAIN(\?\?\?)");
    uint32_t n = 9;
    EXPECT_EQ(exec.GetCallStack(n), "") << "nothing while no script runs";
    EXPECT_EQ(n, 0u);
}

// Parameters and variables by number inside Inner(X: Integer): X is parameter 0; numbers beyond the
// stack give nil.
TEST_F(DebugExec, ParametersAndVariablesBeyondTheStackAreNil) {
    struct Seen {
        int32_t x = 0;
        bool beyond[4] = {};
    } seen;
    RegisterNativeCallable(exec, "Where", [this, &seen]() {
        TPSVariant* x = exec.GetProcParam(0);
        seen.x = x ? Load<int32_t>(x->Data()) : -1;
        seen.beyond[0] = exec.GetProcParam(UINT32_MAX) == nullptr;
        seen.beyond[1] = exec.GetProcParam(0x80000000u) == nullptr;
        seen.beyond[2] = exec.GetProcVar(UINT32_MAX) == nullptr;
        seen.beyond[3] = exec.GetProcVar(0x7FFFFFFFu) == nullptr;
    });
    ASSERT_TRUE(exec.LoadData(compiled.container));
    ASSERT_TRUE(exec.RunScript());
    EXPECT_EQ(seen.x, 5);
    for (bool nil : seen.beyond) EXPECT_TRUE(nil);
}

// Step over from the main block's first line: the callee's lines fire without pausing, the next line
// of the main block pauses.
TEST_F(DebugExec, StepOverRunsTheCalleeWithoutPausing) {
    exec.LoadDebugData(compiled.debug);
    std::vector<std::string> seen;
    exec.OnSourceLine = [&seen](TPSDebugExec& e, const std::string&, uint32_t, uint32_t row, uint32_t) {
        seen.push_back(std::to_string(row) + (e.DebugMode() == dmPaused ? " paused" : ""));
    };
    int pauses = 0;
    exec.OnIdleCall = [&pauses](TPSDebugExec& e) {
        if (++pauses == 1)
            e.StepOver();
        else
            e.Run();
    };
    exec.StepInto();
    ASSERT_TRUE(exec.RunScript());
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"7 paused", "3", "4", "5", "8 paused", "9"}));
    EXPECT_EQ(printed, "in\nout\n");
}

// The debug stream without the records of procedure `proc`: read record by record as the executor
// reads it.
std::string WithoutProcRecords(const std::string& stream, uint32_t proc) {
    std::string out;
    size_t at = 0;
    const auto names = [&] {
        while (stream.at(at) != kDebugListEnd)
            while (stream.at(at++) != kDebugNameEnd) {
            }
        ++at;
    };
    const auto procAt = [&](size_t p) {
        uint32_t no = 0;
        std::memcpy(&no, stream.data() + p, 4);
        return no;
    };
    while (at < stream.size()) {
        const size_t begin = at;
        const uint8_t code = static_cast<uint8_t>(stream[at++]);
        uint32_t no = UINT32_MAX;
        if (code == dbgProcNames || code == dbgVarNames) {
            names();
        } else if (code == dbgParamNames || code == dbgLocalNames) {
            no = procAt(at);
            at += 4;
            names();
        } else {
            EXPECT_EQ(code, dbgPosition);
            while (stream.at(at++) != kDebugNameEnd) {
            }
            no = procAt(at);
            at += 5 * 4;
        }
        if (no != proc) out += stream.substr(begin, at - begin);
    }
    return out;
}

// The source position the hook keeps follows a procedure without debug information (zeros) and
// the line it comes back to, also where that is the very line it left.
TEST(DebugExecLines, TheLineAfterAProcedureWithoutDebugInformationIsSetAgain) {
    const Compiled compiled = CompileText(R"(var i: Integer;
function Check: Boolean;
begin
  i := i + 1;
  Result := i > 2;
end;
begin
  i := 0;
  repeat until Check;
  Print('x');
end.
)");
    const auto lines = [&compiled](bool withCheck, bool everyInstruction) {
        TPSDebugExec exec;
        if (everyInstruction) exec.FOnRunLine = [](TPSExec&) {};
        RegisterNativeCallable(exec, "Print", [](const std::string&) {});
        RegisterNativeCallable(exec, "Where", []() {});
        EXPECT_TRUE(exec.LoadData(compiled.container));
        const uint32_t check = static_cast<uint32_t>(exec.GetProc("CHECK"));
        exec.LoadDebugData(withCheck ? compiled.debug : WithoutProcRecords(compiled.debug, check));
        std::vector<std::string> seen;
        exec.OnSourceLine = [&](TPSDebugExec& e, const std::string&, uint32_t, uint32_t row, uint32_t col) {
            if (e.GetCurrentProcNo() != check) seen.push_back(std::to_string(row) + ":" + std::to_string(col));
        };
        EXPECT_TRUE(exec.RunScript());
        return seen;
    };
    const std::vector<std::string> expected = {"8:3", "9:3", "9:10", "9:10", "9:10", "10:3", "11:1"};
    for (const bool everyInstruction : {false, true}) {
        EXPECT_EQ(lines(true, everyInstruction), expected) << everyInstruction;
        EXPECT_EQ(lines(false, everyInstruction), expected) << everyInstruction;
    }
}

TEST_F(DebugExec, WithoutDebuggingTheHookDoesNothing) {
    exec.LoadDebugData(compiled.debug);
    int fired = 0;
    exec.OnSourceLine = [&fired](TPSDebugExec&, const std::string&, uint32_t, uint32_t, uint32_t) {
        ++fired;
    };
    exec.SetDebugEnabled(false);
    ASSERT_TRUE(exec.RunScript());
    EXPECT_EQ(fired, 0);
    exec.SetDebugEnabled(true);
    ASSERT_TRUE(exec.RunScript());
    EXPECT_GT(fired, 0);
}

// A call into a procedure without debug information runs the hook at once (no row stands inside it),
// as a run that sees every instruction does: the hook's table of the caller says nothing of the
// callee, whose first instruction it does not mark. With nothing listening to the hook the run goes
// without it, and the row is worked out when asked: none inside the callee, and back in main the
// row of the entry the call stands after.
TEST(DebugExecCalls, EnteringAProcedureWithoutDebugInformationRunsTheHookAtOnce) {
    const Compiled compiled = CompileText(R"(procedure Inner(X: Integer);
var k: Integer;
begin
  k := X;
  Where;
end;
begin
  Inner(5);
  Where;
end.
)");
    struct Run {
        const char* what;
        bool everyInstruction, sourceLines;
        std::vector<uint32_t> rows;
    };
    const Run runs[] = {
        {"every instruction", true, false, {0, 0}},
        {"filtered hook", false, true, {0, 0}},
        {"nothing listening", false, false, {0, 8}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        TPSDebugExec exec;
        std::vector<uint32_t> rows;
        RegisterNativeCallable(exec, "Print", [](const std::string&) {});
        RegisterNativeCallable(exec, "Where", [&]() { rows.push_back(exec.CurrentRow()); });
        ASSERT_TRUE(exec.LoadData(compiled.container));
        const auto inner = static_cast<uint32_t>(exec.GetProc("INNER"));
        std::vector<std::string> names(exec.GetProcCount(), "HOST");
        names[0] = "!MAIN";
        names[inner] = "INNER";
        // Main's first line only (row 8): no row stands anywhere else.
        exec.LoadDebugData(Code(0) + Names(names) + Position("a.pas", 0, 0, 80, 8, 3));
        if (r.everyInstruction) exec.FOnRunLine = [](TPSExec&) {};
        if (r.sourceLines)
            exec.OnSourceLine = [](TPSDebugExec&, const std::string&, uint32_t, uint32_t, uint32_t) {};
        ASSERT_TRUE(exec.RunScript());
        EXPECT_EQ(rows, r.rows);
    }
}

// The hook of a debugging executor runs only while something sees what it does: a source-line
// event, a step or a pause. A host routine that asks for a pause brings it in for the rest of the
// run; the current row is that of the line running, whether the hook kept it or not.
TEST(DebugExecLines, TheHookRunsOnlyWhileSomethingListens) {
    class CountingExec : public TPSDebugExec {
    public:
        int hooks = 0;

    protected:
        void DoRunLine() override {
            ++hooks;
            TPSDebugExec::DoRunLine();
        }
    };
    const Compiled compiled = CompileText(R"(var i, s: Integer;
begin
  s := 0;
  for i := 1 to 50 do s := s + i;
  Where;
  s := s * 2;
  Print('x');
end.
)");
    struct Case {
        const char* what;
        bool sourceLines, pauseInWhere;
        bool hooked;                 // the hook ran
        std::vector<uint32_t> rows;  // CurrentRow in Where, in Print and after the run
    };
    const Case cases[] = {
        {"nothing listening", false, false, false, {5, 7, 8}},
        {"source lines", true, false, true, {5, 7, 8}},
        {"a pause asked for in Where", false, true, true, {5, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingExec exec;
        std::vector<uint32_t> rows;
        int idle = 0, sourceLines = 0;
        RegisterNativeCallable(exec, "Print", [&](const std::string&) { rows.push_back(exec.CurrentRow()); });
        RegisterNativeCallable(exec, "Where", [&]() {
            rows.push_back(exec.CurrentRow());
            if (c.pauseInWhere) exec.Pause();
        });
        ASSERT_TRUE(exec.LoadData(compiled.container));
        exec.LoadDebugData(compiled.debug);
        if (c.sourceLines)
            exec.OnSourceLine = [&sourceLines](TPSDebugExec&, const std::string&, uint32_t, uint32_t,
                                               uint32_t) { ++sourceLines; };
        exec.OnIdleCall = [&idle](TPSDebugExec& e) {
            ++idle;
            EXPECT_EQ(e.CurrentRow(), 6u) << "held before the next instruction, the first of the next line";
            e.Run();
        };
        ASSERT_TRUE(exec.RunScript());
        rows.push_back(exec.CurrentRow());
        EXPECT_EQ(Load<int32_t>(exec.GetGlobalVar(1)->Data()), 2550);
        EXPECT_EQ(exec.hooks > 0, c.hooked);
        EXPECT_EQ(idle, c.pauseInWhere ? 1 : 0);
        EXPECT_EQ(sourceLines > 0, c.sourceLines);
        EXPECT_EQ(rows, c.rows);
    }
}

// A pause asked for by a host routine takes effect before the very next instruction, also where that
// instruction starts no source line (here in the middle of an expression).
TEST(DebugExecPause, APauseFromAHostRoutineHoldsBeforeTheNextInstruction) {
    TPSPascalCompiler c;
    c.OnUses = [](TPSPascalCompiler& comp, const std::string& unit) {
        comp.AddFunction("procedure Print(S: string);");
        comp.AddFunction("function Tag: string;");
        return unit == "SYSTEM";
    };
    ASSERT_TRUE(c.Compile("begin\n  Print('a' + Tag + 'b');\n  Print('c');\nend.\n"));
    std::string container, debug;
    c.GetOutput(container);
    c.GetDebugOutput(debug);
    TPSDebugExec exec;
    std::string printed;
    RegisterNativeCallable(exec, "Print", [&printed](const std::string& s) { printed += s + ";"; });
    RegisterNativeCallable(exec, "Tag", [&exec]() {
        exec.Pause();
        return std::string("x");
    });
    ASSERT_TRUE(exec.LoadData(container));
    exec.LoadDebugData(debug);
    std::vector<std::string> idle;
    exec.OnIdleCall = [&idle, &printed](TPSDebugExec& e) {
        idle.push_back(printed);
        e.Run();
    };
    ASSERT_TRUE(exec.RunScript());
    EXPECT_EQ(idle, std::vector<std::string>{""}) << "held once, before the first line printed";
    EXPECT_EQ(printed, "axb;c;");
}


// The interpreter runs common instruction sequences together (a comparison with its jump, an
// expression computed aside, a string appended to in place, a pointer led to a field of an element,
// a push with its assignment, pops one after another) between source lines. A run that sees every
// instruction (an OnRunLine handler keeps them apart) and one that sees only the source lines must
// meet the same lines, stop after the same line, pause in the same places and fail at the same row
// and column. Each script keeps an Integer s and a string t as its globals 2 and 3.
constexpr const char* kLoopScript = R"(var i, k, s: Integer; t: string;
begin
  s := 0; t := '';
  for i := 1 to 4 do
  begin
    if i * 2 > 3 then s := s + i * 3 + 1;
    t := t + 'x';
    k := (s + i) div (4 - i);
  end;
  Print(t);
end.
)";

// Records in an array reached by index, real arithmetic and calls with parameters; rows[3] is
// beyond the array.
constexpr const char* kRecordScript = R"(type TRow = record Key: Integer; Price: Double; end;
var rows: array of TRow; i, s: Integer; t: string; x: Double;
function Twice(a, b: Integer): Integer; begin Result := a * 2 + b; end;
begin
  SetLength(rows, 3); s := 0; x := 0; t := '';
  for i := 0 to 3 do
  begin
    s := Twice(s, i);
    t := t + 'y';
    rows[i].Key := s;
    rows[i].Price := i * 1.5 + rows[i].Key;
    x := x + rows[i].Price * 0.25;
  end;
  Print(t);
end.
)";

// Integer arithmetic read in place beside Byte and Int64 values, which take the general way, an
// Integer reached through a var parameter, sums that wrap, and a division by zero (i = 3).
constexpr const char* kIntegerScript = R"(var i, k, s: Integer; t: string; b: Byte; w: Int64;
procedure Bump(var n: Integer; d: Byte); begin n := n + d; if n > d then n := n - 1; end;
begin
  s := 2147483600; t := ''; b := 250; w := 0;
  for i := 1 to 4 do
  begin
    b := b + 3;
    if b < i then s := s + 1;
    Bump(s, b);
    w := w + s;
    s := s * 2 + i;
    t := t + 'z';
    k := s mod (3 - i);
  end;
  Print(t);
end.
)";

// Integer steps inside functions: an assignment with the calculation into the same variable
// (Result := a op b) and comparisons that decide an if, on Integers read in place, through a var
// parameter, and with a Byte or an Int64 operand (the general forms); and a division by zero in
// such an assignment (i = 3).
constexpr const char* kIntegerStepScript = R"(var i, k, s: Integer; t: string; b: Byte; w: Int64;
function Add(a, b: Integer): Integer; begin Result := a + b; end;
function Quot(a, b: Integer): Integer; begin Result := a div b; end;
function Mid(a, b, c: Integer): Integer; begin if a < b then Result := b else Result := a + c; end;
function Low(a: Byte; c: Integer): Integer; begin if a <= c then Result := a - c else Result := c * a; end;
function Wide(a: Int64; c: Integer): Integer; begin if c > a then Result := c else Result := c - 1; end;
procedure Diff(var r: Integer; a, b: Integer); begin r := a - b; end;
begin
  s := 0; t := ''; b := 2; w := 2;
  for i := 1 to 4 do
  begin
    s := Add(s, i);
    s := Mid(s mod 7, i, 3) + Low(b, i) + Wide(w, i);
    Diff(k, s, i);
    s := s + Quot(k, 3 - i);
    t := t + 'm';
  end;
  Print(t);
end.
)";

// The six comparisons of Integers, each way round, deciding an if (also negated), stored into a
// Boolean and deciding a while: parameters, locals, a global and a var parameter as operands on
// either side, and the extremes of the type. t gets '1' or '0' for each outcome and 'w' for each
// turn of the while.
constexpr const char* kIntegerOrderScript = R"(var i, k, s: Integer; t: string; g: Integer;
procedure Mark(b: Boolean); begin if b then t := t + '1' else t := t + '0'; end;
procedure Orders(x, y: Integer; var r: Integer);
var v: Integer; b: Boolean;
begin
  v := y;
  if x >= v then t := t + '1' else t := t + '0';
  if x <= v then t := t + '1' else t := t + '0';
  if x > v then t := t + '1' else t := t + '0';
  if x < v then t := t + '1' else t := t + '0';
  if x <> v then t := t + '1' else t := t + '0';
  if x = v then t := t + '1' else t := t + '0';
  if not (g >= y) then t := t + '1' else t := t + '0';
  if not (g <= y) then t := t + '1' else t := t + '0';
  if not (g > y) then t := t + '1' else t := t + '0';
  if not (g < y) then t := t + '1' else t := t + '0';
  if not (g <> y) then t := t + '1' else t := t + '0';
  if not (g = y) then t := t + '1' else t := t + '0';
  if x >= g then t := t + '1' else t := t + '0';
  if x <= g then t := t + '1' else t := t + '0';
  if x > g then t := t + '1' else t := t + '0';
  if x < g then t := t + '1' else t := t + '0';
  if x <> g then t := t + '1' else t := t + '0';
  if x = g then t := t + '1' else t := t + '0';
  if r >= g then t := t + '1' else t := t + '0';
  if r <= g then t := t + '1' else t := t + '0';
  if r > g then t := t + '1' else t := t + '0';
  if r < g then t := t + '1' else t := t + '0';
  if r <> g then t := t + '1' else t := t + '0';
  if r = g then t := t + '1' else t := t + '0';
  b := x >= r; Mark(b);
  b := x <= r; Mark(b);
  b := x > r; Mark(b);
  b := x < r; Mark(b);
  b := x <> r; Mark(b);
  b := x = r; Mark(b);
  while x < v do begin t := t + 'w'; v := x; end;
  s := s + 1;
end;
begin
  s := 0; t := '';
  for i := -1 to 3 do begin g := 3 - i; k := 2; Orders(i, k, k); end;
  g := -2147483647 - 1; k := 2147483647; Orders(g, k, k);
  Orders(k, g, g);
  Print(t);
end.
)";

// The six comparisons of reals: Doubles deciding an if, real expressions compared deciding an if,
// and a Double's square against an Extended stored into a Boolean. t gets '1' or '0' for each
// outcome.
constexpr const char* kRealOrderScript = R"(var i, k, s: Integer; t: string;
procedure Mark(b: Boolean); begin if b then t := t + '1' else t := t + '0'; end;
procedure Orders(x, y: Double);
var v: Double; e: Extended; b: Boolean;
begin
  v := y; e := y;
  if x >= v then t := t + '1' else t := t + '0';
  if x <= v then t := t + '1' else t := t + '0';
  if x > v then t := t + '1' else t := t + '0';
  if x < v then t := t + '1' else t := t + '0';
  if x <> v then t := t + '1' else t := t + '0';
  if x = v then t := t + '1' else t := t + '0';
  if x * 2 + 0.5 >= v * 2 + 0.5 then t := t + '1' else t := t + '0';
  if x * 2 + 0.5 <= v * 2 + 0.5 then t := t + '1' else t := t + '0';
  if x * 2 + 0.5 > v * 2 + 0.5 then t := t + '1' else t := t + '0';
  if x * 2 + 0.5 < v * 2 + 0.5 then t := t + '1' else t := t + '0';
  if x * 2 + 0.5 <> v * 2 + 0.5 then t := t + '1' else t := t + '0';
  if x * 2 + 0.5 = v * 2 + 0.5 then t := t + '1' else t := t + '0';
  b := x * x + 0 >= e; Mark(b);
  b := x * x + 0 <= e; Mark(b);
  b := x * x + 0 > e; Mark(b);
  b := x * x + 0 < e; Mark(b);
  b := x * x + 0 <> e; Mark(b);
  b := x * x + 0 = e; Mark(b);
  s := s + 1;
end;
begin
  s := 0; t := '';
  Orders(-1.5, 2); Orders(2, 2); Orders(2.5, 2); Orders(0.5, -3); Orders(2, 4);
  Print(t);
end.
)";

// Int64 and Double numbers computed aside, read in place: Integer, Int64 and Double operands mixed,
// Int64 products that wrap, values reached through var parameters, and a real division by zero
// (i = 3).
constexpr const char* kNumberScript = R"(var i, k, s: Integer; t: string; x: Double; w, v: Int64; y: Double;
procedure Scale(var r: Double; var n: Int64; d: Integer); begin r := r + r * 0.5; n := n - n * 3 div 7; end;
begin
  s := 7; t := ''; x := 0.25; w := 9223372036854775000; v := 3; y := 0;
  for i := 1 to 4 do
  begin
    w := w * 2 + i;
    v := v + w * w mod 1000;
    x := x + i * 0.5;
    x := x + w * 0.25 * i;
    Scale(x, v, i);
    x := x + v * 0.5;
    s := s + i;
    t := t + 'r';
    y := 3 - i;
    x := x + i * 2.5 / y;
  end;
  Print(t);
end.
)";

// Extended numbers computed aside: Integer, Int64, Single, Double and Extended operands read in
// place, results stored into Extended, Double and Single variables and into ones reached through
// var parameters, and a real division by zero (i = 4).
constexpr const char* kExtendedScript = R"(var i, k, s: Integer; t: string; x: Double; e: Extended; f: Single; w: Int64; y: Double;
procedure Grow(var r: Extended; var q: Double; d: Integer); begin r := r + d * 0.25; q := q * 1.5 + r; end;
begin
  s := 0; t := ''; x := 0.5; e := 1; f := 2; w := 5; y := 0;
  for i := 1 to 4 do
  begin
    e := e * 1.5 + i;
    x := x + e * 0.5 - f;
    f := f + i * 0.25;
    x := x + w * 0.5;
    Grow(e, x, i);
    s := s + i;
    t := t + 'q';
    y := 4 - i;
    x := x + e * 0.5 / y;
  end;
  Print(t);
end.
)";

// Comparisons that decide an if: Integer, Byte, Int64, Double and string pairs taken at once, a
// character pair (and a var parameter) the general way, and a division by zero (i = 4).
constexpr const char* kBranchScript = R"(var i, k, s: Integer; t: string; x: Double; w: Int64; c: Char; b: Byte;
procedure Pick(var n: Integer; const u: string; d: Integer); begin if u < 'bb' then n := n + d else n := n - d; if n >= 10 then n := n - 10; end;
begin
  s := 0; t := ''; x := 0.5; w := 4; c := 'a'; b := 2;
  for i := 1 to 4 do
  begin
    if i > b then s := s + 1;
    if w <> i then s := s + 2;
    if x <= i then x := x * 2;
    if c = 'a' then Pick(s, t, i);
    if b < w then b := b + 1;
    t := t + 'p';
    k := s div (4 - i);
  end;
  Print(t);
end.
)";

// For-loops counted in one step with Integer and Int64 counters, up and down, one that ends at its
// type's limit and one whose bound changes while it runs; real expressions whose operands are all
// globals and constants, into Double and Extended temporaries; and a division by zero (i = 4).
constexpr const char* kCounterScript = R"(var i, k, s: Integer; t: string; x: Double; e: Extended; w, n: Int64; d: Double;
begin
  s := 0; t := ''; x := 0.5; e := 1; n := 3; d := 0.75;
  for i := 1 to 4 do
  begin
    for w := n downto 1 do s := s + 1;
    for w := 9223372036854775805 to 9223372036854775807 do s := s + 2;
    for k := i to n do n := n - 1;
    n := 3;
    x := x + i * 0.5;
    e := e * 1.5 + i;
    x := x - e / 4;
    x := x + d * d;
    t := t + 'c';
    x := x + 1 / (4 - i);
  end;
  Print(t);
end.
)";

// Real expressions of one step on globals and constants into a Double global, each run by the
// kinds of its operands: an Integer times or divided by a constant (proved not to fail when
// decoded), Double and Extended operands; the last statement (FAIL) may fail in the last turn.
constexpr const char* kOneStepRealScript = R"(var i, k, s: Integer; t: string; x: Double; e: Extended; d, z: Double;
begin
  s := 0; t := ''; x := 0.5; e := 1.5; d := 0.75; z := 0.5; k := 3;
  for i := 1 to 3 do
  begin
    x := x + i * 0.5;
    x := x - 0.25 * i;
    x := x + d * d;
    x := x + 2 * e;
    d := i / 0.3;
    x := x + d / z;
    t := t + 'o';
    s := s + i;
    FAIL
  end;
end.
)";

// Elements of dynamic and static arrays read and written in place by the number forms: Integer,
// Int64 and Double elements, an index of type Byte, elements compared and passed by reference;
// a[i] is beyond the array when i is 4.
constexpr const char* kElementScript = R"(var a: array of Integer; k, s: Integer; t: string; x: Double; w: array of Int64; d: array of Double; st: array[0..3] of Integer; b: Byte; i: Integer;
procedure Add(var n: Integer; m: Integer); begin n := n + m; end;
begin
  SetLength(a, 4); SetLength(w, 4); SetLength(d, 4); s := 0; t := ''; x := 0; b := 0;
  for i := 0 to 4 do
  begin
    a[i] := i * 3;
    a[i] := a[i] + 1;
    st[b] := st[b] + a[i] * 2;
    if a[i] > st[b] - 5 then s := s + a[b];
    w[b] := w[b] + a[i] * 100000;
    d[b] := d[b] + a[i] * 0.5;
    x := x + d[b] + w[b];
    Add(s, a[i]);
    t := t + 'e';
    b := (b + 1) mod 4;
  end;
  Print(t);
end.
)";

// Fields of every size of records in a dynamic array, read and written in place: through the
// array, through a var parameter and through an array of arrays; elements assigned and computed in
// place; Doubles of rows of a dynamic array, dynamic (dm) and static (sm). The last statement of
// the loop fails as each case says.
constexpr const char* kFieldScript =
    R"(type TRow = record Key: Integer; Tag: Byte; Small: Word; Qty: Int64; Price: Double; Ratio: Single; Big: Extended; Name: string; end;
var rows: array of TRow; k, s: Integer; t: string; x: Double; none: array of TRow; a: array of Integer; m: array of array of Integer; i: Integer; na: array of Integer; dm: array of array of Double; sm: array of array[0..1] of Double;
procedure Bump(var r: TRow); begin r.Qty := r.Qty + 1; r.Price := r.Price * 2; r.Key := r.Key - 1; end;
begin
  SetLength(rows, 3); SetLength(a, 3); SetLength(m, 2); SetLength(m[0], 2); SetLength(m[1], 2); SetLength(dm, 2); SetLength(dm[0], 2); SetLength(dm[1], 2); dm[0][0] := 1.5; dm[0][1] := 2.5; dm[1][0] := 3.5; dm[1][1] := 4.5; SetLength(sm, 2); sm[1][0] := 0.5; sm[1][1] := 0.25;
  s := 0; t := ''; x := 0;
  for i := 0 to 2 do
  begin
    rows[i].Key := i;
    rows[i].Tag := i + 250;
    rows[i].Small := i * 1000;
    rows[i].Small := rows[i].Small + rows[i].Tag;
    rows[i].Qty := i;
    rows[i].Qty := rows[i].Qty mod 2;
    rows[i].Price := i * 1.5;
    rows[i].Ratio := i * 0.25;
    rows[i].Big := rows[i].Price * 2;
    rows[i].Name := rows[i].Name + 'n';
    Bump(rows[i]);
    a[i] := i * 3;
    s := s + rows[i].Key * 2 + rows[i].Tag + rows[i].Small + a[i];
    x := x + rows[i].Qty * rows[i].Price + rows[i].Ratio + rows[i].Big;
    m[i mod 2][1] := m[i mod 2][1] + i;
    k := m[i mod 2][1];
    s := s + k;
    t := t + 'f';
    FAIL
  end;
  Print(t);
end.
)";

// Reals computed aside on a procedure's locals and parameters, values and var parameters, into
// Double and Extended temporaries: a sum whose extended-precision rounding differs from a Double's
// (1 + 2^-53 + 2^-78 rounds to 1, a Double sum would give 1 + 2^-52), and a real division by zero
// on a local (n = 4).
constexpr const char* kLocalRealScript = R"(var i, k, s: Integer; t: string; x: Double; e: Extended;
procedure Step(var acc: Double; var q: Extended; n: Integer);
var d, z, a, b, w: Double;
begin
  d := n * 0.5;
  acc := acc + d * d;
  acc := acc - q / 4;
  q := q * 1.5;
  q := q + n * 0.25;
  a := 1; b := 1 / 9007199254740992; b := b + b / 33554432; w := 0;
  w := w + (a + b);
  if w = 1 then s := s + 100;
  acc := acc + n * 0.5;
  z := 4 - n;
  acc := acc + d / z;
end;
begin
  s := 0; t := ''; x := 0.5; e := 1;
  for i := 1 to 4 do
  begin
    Step(x, e, i);
    s := s + i;
    t := t + 'l';
  end;
  Print(t);
end.
)";

// Two Doubles of a procedure computed in place and compared, one a var parameter: a sum whose
// extended-precision rounding differs from a Double's (1 + (2^-53 + 2^-78) is 1 in extended
// precision, 1 + 2^-52 in a Double), a Double against an Integer and against a Double; the
// statement put in place of FAIL fails in the last turn (n = 4).
constexpr const char* kDoublePairScript = R"(var i, k, s: Integer; t: string; x: Double;
procedure Pair(var acc: Double; n: Integer);
var a, b, h, z: Double;
begin
  a := 1; b := 1 / 9007199254740992; b := b + b / 33554432;
  a := a + b;
  if a = 1 then s := s + 100;
  if a < n then s := s + 10;
  if b < a then s := s + 1000;
  h := 1e100; if n = 4 then h := 1e300;
  z := 4 - n;
  acc := acc + a;
  FAIL;
  acc := acc - a;
  s := s + n;
end;
begin
  s := 0; t := ''; x := 0.5;
  for i := 1 to 4 do
  begin
    Pair(x, i);
    t := t + 'p';
  end;
  Print(t);
end.
)";

// The same on locals and a var parameter whose square goes beyond the range of a Double (n = 3).
constexpr const char* kRealOverflowScript = R"(var i, k, s: Integer; t: string; x: Double; f: Double;
procedure Grow(var acc: Double; g: Double);
var h: Double;
begin
  h := g;
  acc := acc + h * h;
end;
begin
  s := 0; t := ''; x := 0; f := 1e10;
  for i := 1 to 4 do
  begin
    f := f * 1e50;
    Grow(x, f);
    s := s + i;
    t := t + 'o';
  end;
  Print(t);
end.
)";

// The built-in string routines run in place of their calls: IntToStr, Copy, Pos and Length on
// globals, locals, var parameters, constants and characters, results into variables and
// temporaries, a string assigned from a constant and appended to; arguments worked out into the
// call's items first (calculations, another routine's result); Unicode strings and a Variant the
// general way, and Length of a Variant that holds no text fails (i = 4).
constexpr const char* kStringRoutineScript =
    R"(var i, k, s: Integer; t: string; x: Double; u, w: string; v: Variant; a: array of Integer; us: UnicodeString; n: Int64;
procedure Words(m: Integer; var r: string);
var p, q: string; c: Integer;
begin
  p := 'No ' + IntToStr(m * 7);
  q := Copy(p, 2, m) + '|';
  c := Pos('7', p);
  r := r + q;
  s := s + c * 1000 + Length(q) * 100 + Length(r);
end;
begin
  s := 0; t := ''; x := 0; v := 'abc'; SetLength(a, 3); us := 'wide'; n := 9000000000;
  for i := 1 to 4 do
  begin
    u := 'Item ' + IntToStr(i * 4);
    w := Copy(u, i, 3) + ';';
    if Pos('1', u) > 0 then s := s + Length(w);
    s := s + Pos('', u) + Pos('tem', u) * 10 + Length(a) + Length(v) + Pos('d', us) + Length(us);
    u := IntToStr(n + i) + Copy(u, -1, 2) + Copy(u, 7, 5) + Copy(u, 99, 1) + Copy(u, 1, 0);
    k := Length(u) + Pos(u, 'x') + Pos('8', u);
    u := 'K' + IntToStr(i mod 3 * 7 + 1) + IntToStr(n * i) + IntToStr(-i * 100000) + Copy(u, i, i - 1);
    s := s + Length(u) * 7 + Pos(Copy(u, 2, 1), u) * 3 + Pos(IntToStr(i * 3), Copy(u, 1, i + 4)) * 5;
    Words(i, t);
    if i = 4 then v := Null;
    k := Length(v);
  end;
  Print(t);
end.
)";

// Integer arguments pushed with the values worked out for them: chains of calculations, one of a
// Byte (the general way), one from a var parameter followed to its target, and a chain that fails
// (i div k when k is 0, i being 4). A string argument is released when the return pops it.
constexpr const char* kArgumentScript = R"(var i, k, s: Integer; t: string; x: Double; b: Byte;
function Twice(n: Integer): Integer; begin Result := n * 2; end;
function Mix(a, b, c: Integer): Integer; begin Result := a * 100 + b * 10 + c; end;
procedure Bump(var n: Integer; d: Integer); begin n := n + Twice(n mod 7) + d; end;
function Last(a: Integer): Integer; begin Result := Twice(a * 3 + 1 - i); end; function Len(n: Integer; s: string): Integer; begin Result := Length(s) + n; end;
begin
  s := 0; t := ''; x := 0; b := 250; k := 4;
  for i := 1 to 4 do
  begin
    b := b + 3;
    s := s + Mix(i * 2 + 1, b, k - i);
    Bump(s, b);
    s := s + Last(s mod 1000);
    x := x + Twice(i) * 0.5;
    t := t + 'a'; k := k + Len(i, t + 'x') - Length(t) - 1 - i;
    k := k - 1;
    s := s + Twice(i div k);
  end;
end.
)";

// Calls of script procedures with their arguments set up in one step and returns that pop the
// arguments: recursion, var parameters (recursive too), an exception raised two calls down and
// handled one call down, and an argument whose evaluation fails (100 div 0 when i is 4).
constexpr const char* kCallScript = R"(var i, k, s: Integer; t: string; x: Double;
function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2); end;
procedure Count(var n: Integer; d: Integer); begin if d > 0 then begin n := n + 1; Count(n, d - 1); end; end;
function Inner(a: Integer): Integer; begin Result := 10 div a; end;
function Outer(a: Integer): Integer; begin try Result := Inner(a) + 1; except Result := -1; end; end;
function Twice(n: Integer): Integer; begin Result := n * 2; end;
function Add(a, b: Integer): Integer; begin Result := a + b; end;
begin
  s := 0; t := ''; x := 0;
  for i := 1 to 4 do
  begin
    s := s + Fib(i + 3);
    Count(s, i);
    s := s + Outer(i - 2);
    x := x + Twice(i) * 0.5;
    t := t + 'f';
    s := Add(s, 100 div (4 - i));
  end;
end.
)";

// Returns of every kind: a string result built by recursion, a record result, a procedure with
// value parameters alone, a string argument below Integers (one of them computed with a
// temporary), a var string parameter with a string argument (recursive), an exception raised two
// calls down and handled one call down, and a failing division (100 div 0 when i is 3).
constexpr const char* kReturnScript = R"(type TPair = record A, B: Integer; end;
var i, k, s: Integer; t: string; x: Double; p: TPair;
function Tag(n: Integer): string; begin if n > 2 then Result := Tag(n - 1) + 'g' else Result := 'h'; end;
function Pair(a, b: Integer): TPair; begin Result.A := a; Result.B := b * 2; end;
procedure Note(n, m: Integer); begin s := s + n * m; end;
function Len(n: Integer; c: string): Integer; begin Result := Length(c) + n; end;
procedure Grow(var u: string; c: string; n: Integer); begin if n > 0 then begin u := u + c; Grow(u, c, n - 1); end; end;
function Depth(n: Integer): Integer; begin if n = 0 then Result := 10 div k else Result := Depth(n - 1) + 1; end;
function Safe(n: Integer): Integer; begin try Result := Depth(n); except Result := -1; end; end;
begin
  s := 0; t := ''; x := 0; k := 3;
  for i := 1 to 4 do
  begin
    t := t + Tag(i);
    p := Pair(i, s mod 5);
    Note(p.A, p.B);
    s := s + Len(i * 2 + k * 3, t + 'x');
    Grow(t, 'v', i mod 3);
    k := k - 1;
    s := s + Safe(i);
    x := x + Length(Tag(i + 1)) * 0.5;
    s := s + 100 div (3 - i);
  end;
end.
)";

// The loop of the case tables below: three turns, FAIL the case's statement.
constexpr const char* kThreeTurns = R"(  for i := 1 to 3 do
  begin
    t := t + 'c';
    s := s + i;
    FAIL;
  end;
end.
)";

// Calls of small functions as job scripts make them: arguments pushed with their values (Integer
// operands, Byte and Int64 ones, reals, Booleans and characters, var parameters, strings) and
// results added from the temporary that took them. Down's and DownReal's frames leave each chunk of
// the stack too little room for the set-up of its next call, which then pushes one item at a time.
// FAIL is a case's statement; each fails in the third turn, if at all.
const std::string kCallCaseScript =
    R"(var i, k, s: Integer; t: string; x: Double; b: Byte; w: Int64; e: Extended; g: Single; f: Boolean; c: Char; z: Int64; q: array of Integer; y: array of Byte;
function Add(a, c: Integer): Integer; begin Result := a + c; end;
function Sum3(a, c, d: Integer): Integer; begin Result := Add(a, c) + Add(c, d) - Add(a, d * 2); end;
function Small(a: Byte): Byte; begin Result := Add(a, 1); end;
function Wide(a: Int64): Int64; begin Result := a * 2 + 1; end;
procedure Bump(var n: Integer; d: Integer); begin n := n + Add(n mod 7, d); end; procedure Step(var n: Integer); begin n := Add(n + 3, n) + Add(2, n - 1); end; function Pass(a: Integer): Integer; begin Result := Add(a, 2); end; procedure BumpOn(var n: Integer; d: Integer); begin Bump(n, d); end;
function Deep(n: Integer): Integer; var a: array[0..9999] of Integer; begin if n = 0 then Result := 0 else Result := 1 + Deep(n - 1); end; function Down(n: Integer): Integer; var a: array[0..59] of Integer; begin if n = 0 then Result := 0 else Result := Down(n - 1) + 1; end;
function Quot(a, c: Integer): Integer; begin Result := a div c; end;
function Len(n: Integer; s: string): Integer; begin Result := Length(s) + n; end; function Mix(a: Double; f: Boolean; c: Char; e: Extended; g: Single): Double; begin if f then Result := a / 4 + Ord(c) + e + g else Result := a - e; end; procedure Acc(var r: Double; a: Double); begin r := r + Mix(r, True, 'a', a, a); end; function Part(a: Double; n: Int64; f: Boolean; c: Char): Int64; begin if f then Result := Trunc(a) div n else Result := Ord(c); end; function DownReal(a: Double; n: Integer): Double; var q: array[0..59] of Integer; begin if n = 0 then Result := a else Result := DownReal(a, n - 1) + 1; end; function DeepReal(a: Double; n: Integer): Double; var q: array[0..9999] of Integer; begin if n = 0 then Result := a else Result := DeepReal(a, n - 1) + 1; end; function Tk(x, y, z: Integer): Integer; begin if y < x then Result := Tk(Tk(x - 1, y, z), Tk(y - 1, z, x), Tk(z - 1, x, y)) else Result := z; end; function Fb(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fb(n - 1) + Fb(n - 2); end; procedure Mv(a, c: Integer; var n: Integer); begin if a < c then n := n + Add(c, a - a) else n := a; end; function Chk(a, c: Integer): Integer; begin if a < c then Result := c else Result := Quot(a, c - c); end; function Safe(a, c: Integer): Integer; begin try Result := Chk(a, c) except Result := 100 end; if a < c then Result := Result + c else Result := Result - a; end;
begin
  s := 0; t := ''; x := 0; b := 250; w := 1; k := 3; e := 0.25; g := 1.5; f := False; c := 'c'; z := 0;
)" + std::string(kThreeTurns);

// Rec(3) three times: Print makes the decoded code out of date two calls down, Where pauses the
// run (it ends; the next one goes on) one call further down, so that each return meets code
// decoded again since its call.
constexpr const char* kRedecodeScript = R"(var i, k, s: Integer;
function Rec(n: Integer): Integer;
begin
  if n = 2 then Print('');
  if n = 1 then Where;
  if n > 0 then Result := Rec(n - 1) + n else Result := 0;
end;
begin
  s := 0;
  for i := 1 to 3 do s := s + Rec(3) * i;
end.
)";

// Rec(1) three times: Print makes the decoded code out of date in Rec(2), which calls Rec(3) from
// there through a call made before; Rec(3) calls through a call not made before, which decodes
// Rec again, and Where pauses the run in Rec(0), so that the code out of date is gone before
// Rec(2) is returned to.
constexpr const char* kRedecodeBeforeReturnScript = R"(var i, k, s: Integer;
function Rec(n: Integer): Integer;
begin
  if n = 0 then
  begin
    Where;
    Result := 1;
  end
  else if n = 3 then Result := Rec(0)
  else
  begin
    if n = 2 then Print('');
    Result := Rec(n + 1) + n;
  end;
end;
begin
  s := 0;
  for i := 1 to 3 do s := s + Rec(1) * i;
end.
)";

struct LoopRun {
    std::vector<std::string> lines;  // row:col, " paused" where the run held
    std::string printed;
    int32_t s = 0;
    std::u16string t;
    double x = 0;  // global 4 where it is a Double
    uint32_t errorRow = 0, errorCol = 0;
    bool ok = false;
    std::string error;          // the error's text
    std::vector<std::string> held;  // each time the run held: the lines seen, the frame's items
    std::vector<std::string> callStacks;  // each time the run held: the debugger's call stack
};

// A script of a case table: `script` with its placeholder FAIL replaced by the case's statement.
std::string WithStatement(const char* script, const char* statement) {
    std::string text = script;
    text.replace(text.find("FAIL"), 4, statement);
    return text;
}

// What a test registers on the executor before the script loads; it gives back what undoes it
// once the run is over (may be empty).
using LoopSetUp = std::function<std::function<void()>(TPSDebugExec&)>;

// `stopAfter` of a run without a source-line handler: nothing listens to the hook but a pause a
// host routine asks for.
constexpr size_t kNothingListens = SIZE_MAX;

// Runs the compiled script; `stopAfter` lines in, the line handler stops the run; `pauseAt` lines in
// it pauses, and the run steps into the next `steps` lines before it runs on.
LoopRun RunCompiledLoop(const Compiled& compiled, bool everyInstruction, size_t stopAfter, size_t pauseAt, int steps,
                        const LoopSetUp& setUp = {}) {
    TPSDebugExec exec;
    LoopRun run;
    RegisterNativeCallable(exec, "Print", [&run](const std::string& s) { run.printed += s; });
    RegisterNativeCallable(exec, "Where", []() {});
    const std::function<void()> undo = setUp ? setUp(exec) : nullptr;
    EXPECT_TRUE(exec.LoadData(compiled.container));
    exec.LoadDebugData(compiled.debug);
    if (everyInstruction) exec.FOnRunLine = [](TPSExec&) {};
    if (stopAfter != kNothingListens)
        exec.OnSourceLine = [&](TPSDebugExec& e, const std::string&, uint32_t, uint32_t row, uint32_t col) {
            run.lines.push_back(std::to_string(row) + ":" + std::to_string(col) +
                                (e.DebugMode() == dmPaused ? " paused" : ""));
            if (run.lines.size() == pauseAt) e.Pause();
            if (run.lines.size() == stopAfter) e.Stop();
        };
    exec.OnIdleCall = [&steps, &run](TPSDebugExec& e) {
        uint32_t items = 0;
        while (e.GetProcVar(items)) ++items;
        run.held.push_back(std::to_string(run.lines.size()) + ":" + std::to_string(items));
        uint32_t frames = 0;
        run.callStacks.push_back(e.GetCallStack(frames));
        if (steps-- > 0)
            e.StepInto();
        else
            e.Run();
    };
    run.ok = exec.RunScript();
    run.s = Load<int32_t>(exec.GetGlobalVar(2)->Data());
    run.t = UnicodeString::RawGet(exec.GetGlobalVar(3)->Data()).view();
    if (TPSVariant* x = exec.GetGlobalVar(4); x && x->FType->FBaseType == btDouble)
        run.x = Load<double>(x->Data());
    if (!run.ok) {
        uint32_t pos = 0;
        std::string file;
        exec.TranslatePositionEx(static_cast<uint32_t>(exec.ExceptionProcNo()),
                                 static_cast<uint32_t>(exec.ExceptionPos()), pos, run.errorRow, run.errorCol, file);
        run.error = ErrorToText(exec.ExceptionCode(), exec.ExceptionString());
    }
    if (undo) undo();
    return run;
}

LoopRun RunLoopScript(const char* script, bool everyInstruction, size_t stopAfter, size_t pauseAt, int steps) {
    return RunCompiledLoop(CompileText(script), everyInstruction, stopAfter, pauseAt, steps);
}

using LoopRunner = LoopRun (*)(const char* script, bool everyInstruction, size_t stopAfter, size_t pauseAt,
                               int steps);

// The values a run leaves and the error it ends with, as the reference run has them.
void ExpectSameOutcome(const LoopRun& run, const LoopRun& reference) {
    EXPECT_EQ(run.errorRow, reference.errorRow);
    EXPECT_EQ(run.errorCol, reference.errorCol);
    EXPECT_EQ(run.x, reference.x);
    EXPECT_EQ(run.s, reference.s);
    EXPECT_EQ(run.t, reference.t);
    EXPECT_EQ(run.error, reference.error);
}

// Runs the script whole, stopped and paused, grouped and one instruction at a time (each run made by
// `run`); the whole run fails at `errorRow`.
void ExpectGroupedRunsAsEveryInstruction(const char* script, const LoopRun& whole, uint32_t errorRow,
                                         LoopRunner run = RunLoopScript) {
    EXPECT_EQ(whole.errorRow, errorRow);
    const LoopRun reference = run(script, true, 0, 0, 0);
    EXPECT_EQ(whole.lines, reference.lines);
    ExpectSameOutcome(whole, reference);
    EXPECT_EQ(whole.held, reference.held);
    EXPECT_EQ(whole.callStacks, reference.callStacks);
    ASSERT_GT(whole.lines.size(), 12u);
    // Nothing listening: the run goes without the hook (and without its positions kept apart)
    // until a host routine asks for a pause, to the same end.
    const LoopRun quiet = run(script, false, kNothingListens, 0, 0);
    EXPECT_TRUE(quiet.lines.empty());
    EXPECT_EQ(quiet.ok, reference.ok);
    EXPECT_EQ(quiet.printed, reference.printed);
    ExpectSameOutcome(quiet, reference);
    const auto itemsHeld = [](const std::vector<std::string>& held) {
        std::vector<std::string> items;
        for (const std::string& h : held) items.push_back(h.substr(h.find(':')));
        return items;
    };
    EXPECT_EQ(itemsHeld(quiet.held), itemsHeld(reference.held));
    for (size_t stopAfter : {size_t{3}, size_t{7}, size_t{11}}) {
        const LoopRun stopped = run(script, false, stopAfter, 0, 0);
        const LoopRun expected = run(script, true, stopAfter, 0, 0);
        EXPECT_TRUE(stopped.ok) << stopAfter;
        EXPECT_EQ(stopped.lines.size(), stopAfter);
        EXPECT_EQ(stopped.lines, expected.lines) << stopAfter;
        EXPECT_EQ(stopped.s, expected.s) << stopAfter;
        EXPECT_EQ(stopped.t, expected.t) << stopAfter;
        EXPECT_EQ(stopped.x, expected.x) << stopAfter;
    }
    for (size_t pauseAt : {size_t{2}, size_t{6}}) {
        const LoopRun paused = run(script, false, 0, pauseAt, 4);
        const LoopRun expected = run(script, true, 0, pauseAt, 4);
        EXPECT_EQ(paused.lines, expected.lines) << pauseAt;
        EXPECT_EQ(paused.held, expected.held) << pauseAt;
        EXPECT_EQ(paused.callStacks, expected.callStacks) << pauseAt;
        ASSERT_EQ(paused.lines.size(), whole.lines.size()) << pauseAt;
        for (size_t at = 0; at < paused.lines.size(); ++at)
            EXPECT_EQ(paused.lines[at], whole.lines[at] + (at >= pauseAt && at < pauseAt + 4 ? " paused" : ""))
                << "held on the line that paused, then on each of the lines stepped into";
        EXPECT_EQ(paused.errorRow, errorRow);
    }
}

TEST(DebugExecDecoded, LinesStopsPausesAndErrorsMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kLoopScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "the division by 4 - i fails when i is 4";
    EXPECT_EQ(whole.printed, "") << "the loop never ended";
    EXPECT_EQ(whole.s, 2 * 3 + 1 + 3 * 3 + 1 + 4 * 3 + 1);
    EXPECT_EQ(whole.t, u"xxxx");
    ExpectGroupedRunsAsEveryInstruction(kLoopScript, whole, 8);
}

TEST(DebugExecDecoded, RecordsRealsAndCallsMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kRecordScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "rows[3] is beyond the array";
    EXPECT_EQ(whole.printed, "");
    // s: 0, 1, 4, then 11 when i is 3; Price: i * 1.5 + s.
    EXPECT_EQ(whole.s, 11);
    EXPECT_EQ(whole.t, u"yyyy");
    EXPECT_EQ(whole.x, (0 + 0.0) * 0.25 + (1.5 + 1) * 0.25 + (3.0 + 4) * 0.25);
    ExpectGroupedRunsAsEveryInstruction(kRecordScript, whole, 10);
}

TEST(DebugExecDecoded, IntegersInPlaceMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kIntegerScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "s mod (3 - i) fails when i is 3";
    EXPECT_EQ(whole.t, u"zzz");
    // b: 253, 0 (wrapped), 3; s by Bump, then doubled (wrapping) plus i.
    int32_t s = 2147483600;
    for (int32_t i = 1, b = 250; i <= 3; ++i) {
        b = (b + 3) & 0xFF;
        if (b < i) s = static_cast<int32_t>(static_cast<uint32_t>(s) + 1);
        s = static_cast<int32_t>(static_cast<uint32_t>(s) + static_cast<uint32_t>(b));
        if (s > b) s = static_cast<int32_t>(static_cast<uint32_t>(s) - 1);
        s = static_cast<int32_t>(static_cast<uint32_t>(s) * 2u + static_cast<uint32_t>(i));
    }
    EXPECT_EQ(whole.s, s);
    ExpectGroupedRunsAsEveryInstruction(kIntegerScript, whole, 13);
}

TEST(DebugExecDecoded, IntegerStepsInFunctionsMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kIntegerStepScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "k div (3 - i) fails when i is 3";
    EXPECT_EQ(whole.t, u"mm");
    int32_t s = 0;
    for (int32_t i = 1, b = 2, w = 2; i <= 2; ++i) {
        s += i;
        const int32_t a = s % 7;
        // a - c with a Byte a is computed in a Byte.
        s = (a < i ? i : a + 3) + (b <= i ? (b - i) & 0xFF : i * b) + (i > w ? i : i - 1);
        s += (s - i) / (3 - i);
    }
    // The third turn up to the division: Add, then Mid, Low and Wide.
    s += 3;
    s = (s % 7 < 3 ? 3 : s % 7 + 3) + ((2 - 3) & 0xFF) + 3;
    EXPECT_EQ(whole.s, s);
    ExpectGroupedRunsAsEveryInstruction(kIntegerStepScript, whole, 3);
}

TEST(DebugExecDecoded, IntegerComparisonsMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kIntegerOrderScript, false, 0, 0, 0);
    EXPECT_TRUE(whole.ok);
    std::u16string t;
    const auto orders = [&t](int32_t x, int32_t y, bool negated) {
        for (const bool holds : {x >= y, x <= y, x > y, x < y, x != y, x == y})
            t += holds != negated ? u'1' : u'0';
    };
    const int32_t min = std::numeric_limits<int32_t>::min(), max = std::numeric_limits<int32_t>::max();
    // x, y and the global g of each call (r is y).
    for (const auto& [x, y, g] : {std::tuple{-1, 2, 4}, {0, 2, 3}, {1, 2, 2}, {2, 2, 1}, {3, 2, 0}, {min, max, min},
                                  {max, min, min}}) {
        orders(x, y, false);
        orders(g, y, true);
        orders(x, g, false);
        orders(y, g, false);
        orders(x, y, false);
        if (x < y) t += u'w';
    }
    EXPECT_EQ(whole.t, t);
    EXPECT_EQ(whole.s, 7);
    ExpectGroupedRunsAsEveryInstruction(kIntegerOrderScript, whole, 0);
}

TEST(DebugExecDecoded, RealComparisonsMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kRealOrderScript, false, 0, 0, 0);
    EXPECT_TRUE(whole.ok) << whole.error;
    std::u16string t;
    const auto orders = [&t](double x, double y) {
        for (const bool holds : {x >= y, x <= y, x > y, x < y, x != y, x == y}) t += holds ? u'1' : u'0';
    };
    for (const auto& [x, y] : {std::pair{-1.5, 2.0}, {2.0, 2.0}, {2.5, 2.0}, {0.5, -3.0}, {2.0, 4.0}}) {
        orders(x, y);
        orders(x, y);  // x * 2 + 0.5 against y * 2 + 0.5, exact for these values
        orders(x * x, y);
    }
    EXPECT_EQ(whole.t, t);
    EXPECT_EQ(whole.s, 5);
    ExpectGroupedRunsAsEveryInstruction(kRealOrderScript, whole, 0);
}

TEST(DebugExecDecoded, Int64AndDoubleInPlaceMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kNumberScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "i * 2.5 / y fails when i is 3";
    EXPECT_EQ(whole.t, u"rrr");
    EXPECT_EQ(whole.s, 7 + 1 + 2 + 3);
    EXPECT_NE(whole.x, 0.0);
    ExpectGroupedRunsAsEveryInstruction(kNumberScript, whole, 16);
}

// Int64 numbers computed aside from constants and globals alone, as counting jobs make them: an
// Integer widened, products that wrap, remainders. FAIL is a case's statement, each ending with
// x := v; each fails in the third turn, if at all.
const std::string kInt64DirectScript = R"(var i, k, s: Integer; t: string; x: Double; w, v: Int64; m: Integer;
begin
  s := 0; t := ''; x := 0; w := 9223372036854775000; v := 3; k := 7; m := 5;
)" + std::string(kThreeTurns);

TEST(DebugExecDecoded, Int64FromGlobalsMatchesARunThatSeesEveryInstruction) {
    struct Case {
        const char* what;
        const char* statement;
        const char* error;  // "" for none; it stands in the row of FAIL
    } const cases[] = {
        {"products that wrap, a remainder added", "w := w * 2 + i; v := v + w * w mod 1000; x := v", ""},
        {"Integers and constants widened", "v := i; w := k; v := v * w + 5 - i; w := 9; v := w; x := v", ""},
        {"a division by zero", "if i = 3 then k := 0; v := v + w div k; x := v", "divide by Zero"},
        {"a remainder by zero", "if i = 3 then k := 0; v := w mod k + v; x := v", "divide by Zero"},
        {"the least Int64 divided by -1",
         "if i = 3 then begin w := -9223372036854775807 - 1; k := -1; end; v := v + w div k; x := v",
         "Integer overflow"},
        // Inner expressions held in registers with the outer one (decoded::IntTree).
        {"inner expressions and conditions",
         "w := w xor (w shl 13); w := w xor (w shr 7); v := v + (w and 255) * (i + 1); "
         "if (i < 3) and not (v > w) then v := v - i; if (w and 255) + i * 2 > 100 then v := v + 1; x := v",
         ""},
        {"a division by zero in an inner expression",
         "if i = 3 then k := 0; v := v + (w xor (w div k)); x := v", "divide by Zero"},
        // Calculations into an Int64 in place (hCalculateInt64).
        {"Int64 calculations in place",
         "v := v * 3; v := v xor w; v := v shl i; v := v - k; v := v + i; x := v", ""},
        {"an Int64 divided in place by zero", "if i = 3 then k := 0; v := v div k; x := v", "divide by Zero"},
        {"the least Int64 divided in place by -1",
         "if i = 3 then begin v := -9223372036854775807 - 1; k := -1; end; v := v div k; x := v",
         "Integer overflow"},
        // Integers computed aside on their own lane, then taken by an Int64 (an Integer
        // temporary): a product wraps round Integer before it is widened.
        {"Integer expressions taken by an Int64",
         "v := v - (i shr 1); v := v + (k * 300000000 * i); w := w xor (m shl 29); v := v + (i - m); "
         "w := (k * 300000000 * i); x := v + w",
         ""},
        {"an Integer division by zero taken by an Int64", "if i = 3 then k := 0; v := v + (i div k); x := v",
         "divide by Zero"},
        {"the least Integer divided by -1 taken by an Int64",
         "if i = 3 then begin m := -2147483647 - 1; k := -1; end; v := v + (m div k); x := v",
         "Integer overflow"},
        {"shifts past the width and products that wrap in inner expressions",
         "w := w xor (w shl (i * 31)); v := v xor ((w shr (i + 61)) * (v - w)); "
         "w := w - (v mod (w or 1)); x := v",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = WithStatement(kInt64DirectScript.c_str(), c.statement);
        const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
        EXPECT_EQ(whole.ok, *c.error == 0);
        EXPECT_EQ(whole.t, u"ccc");
        EXPECT_EQ(whole.s, 1 + 2 + 3);
        if (*c.error) {
            EXPECT_NE(whole.error.find(c.error), std::string::npos) << whole.error;
        }
        ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, *c.error ? 8 : 0);
    }
    // The first case's sum, wrapped as the script wraps it.
    uint64_t w = 9223372036854775000u;
    int64_t v = 3;
    for (int64_t i = 1; i <= 3; ++i) {
        w = w * 2 + static_cast<uint64_t>(i);
        v += static_cast<int64_t>(w * w) % 1000;
    }
    EXPECT_EQ(
        RunLoopScript(WithStatement(kInt64DirectScript.c_str(), cases[0].statement).c_str(), false, 0, 0, 0)
            .x,
        static_cast<double>(v));
}

// Inner expressions whose steps read the value the step before them wrote (decoded::IntTree, the
// kForm...Last forms): on its left and on its right, of operators whose order counts (a
// difference, a shift, a quotient and a remainder), on the Integer lane where it wraps, compared
// on either side, as an element's position, and stored at the end into an Int64 and an Integer.
const std::string kChainScript = R"(var i, k, s: Integer; t: string; x: Double; w, v: Int64; m: Integer;
  a: array of Integer;
begin
  s := 0; t := ''; x := 0; w := 9223372036854775000; v := 3; k := 7; m := 5;
  SetLength(a, 8); a[0] := 4; a[1] := -9; a[2] := 2; a[3] := 7; a[4] := 1; a[5] := 30; a[6] := -2; a[7] := 5;
)" + std::string(kThreeTurns);

TEST(DebugExecDecoded, InnerExpressionsChainedFromStepToStepMatchARunThatSeesEveryInstruction) {
    struct Case {
        const char* what;
        const char* statement;
        const char* error;  // "" for none; it stands in the row of FAIL
    } const cases[] = {
        {"differences and shifts of Int64s",
         "w := (w * v - i) xor (w shl 2); v := (w shr 60) - (v xor i); w := (v shl 3) - (w and 7) * i; "
         "v := (i - v) - (w shr (i + 58)); x := v mod 1000003 + w mod 1000",
         ""},
        {"differences and products of Integers that wrap",
         "k := (m * 1999999 - i) xor (k shl 5); m := (k shl 20) - (m and 7) * i; "
         "k := (i - k) - (m shr (i + 28)); x := k + m",
         ""},
        {"quotients and remainders",
         "v := (w div (i + 1)) - (v mod (i * 2 + 1)); m := (k * 9 + i) div m - (k and 3); "
         "k := (m * 7 - i) mod k + (i xor k); x := v mod 1000003 + k + m",
         ""},
        {"comparisons and elements",
         "if (i * 2 > k) and (k < i * 3) then v := v + 1; if (w shr 62 >= i) or (i - 1 = w and 3) then "
         "v := v + 2; if a[i + 1] * 2 > a[i * 2 - 1] + k then v := v + a[i + 4]; "
         "if a[k and 7] < a[(k + i) and 7] then v := v + 8; x := v",
         ""},
        {"a division by zero in a chained step",
         "if i = 3 then k := 0; v := ((w shr 3) div (k * i)) - v; x := v", "divide by Zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = WithStatement(kChainScript.c_str(), c.statement);
        const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
        EXPECT_EQ(whole.ok, *c.error == 0) << whole.error;
        EXPECT_EQ(whole.t, u"ccc");
        if (*c.error) {
            EXPECT_NE(whole.error.find(c.error), std::string::npos) << whole.error;
        }
        ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, *c.error ? 10 : 0);
    }
    // The Integers' case worked out in C++, wrapping as the script wraps.
    int32_t k = 7, m = 5;
    for (int32_t i = 1; i <= 3; ++i) {
        const auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
        k = wrap(wrap(int64_t{m} * 1999999) - i) ^ wrap(static_cast<int64_t>(static_cast<uint32_t>(k)) << 5);
        m = wrap(wrap(static_cast<int64_t>(static_cast<uint32_t>(k)) << 20) - int64_t{m & 7} * i);
        k = wrap(wrap(int64_t{i} - k) - static_cast<int32_t>(static_cast<uint32_t>(m) >> (i + 28)));
    }
    EXPECT_EQ(
        RunLoopScript(WithStatement(kChainScript.c_str(), cases[1].statement).c_str(), false, 0, 0, 0).x,
        static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(k) + static_cast<uint32_t>(m))));
}

// Booleans, bytes and enumerations assigned one another in place (hAssignBool): globals, a
// procedure's local and parameter, and a var parameter, which leads to its variable.
const std::string kByteAssignScript = R"(type TDay = (Mon, Tue, Wed);
var i, k, s: Integer; t: string; x: Double; f, g: Boolean; b, c: Byte; d, e: TDay;
procedure Flip(var p: Boolean; q: Boolean); var l: Boolean; begin l := q; p := l; end;
begin
  s := 0; t := ''; x := 0; f := False; g := True; b := 7; c := 200; d := Mon; e := Wed;
)" + std::string(kThreeTurns);

TEST(DebugExecDecoded, BooleansAndBytesAssignedMatchARunThatSeesEveryInstruction) {
    const std::string script = WithStatement(
        kByteAssignScript.c_str(),
        "g := i < 2; Flip(f, g); b := c; d := e; if f then s := s + 10; if d = Wed then s := s + 100; "
        "c := b + i; e := d; x := x + c + Ord(e)");
    const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
    EXPECT_TRUE(whole.ok) << whole.error;
    EXPECT_EQ(whole.s, 1 + 2 + 3 + 10 + 3 * 100);
    EXPECT_EQ(whole.x, (201 + 2) + (203 + 2) + (206 + 2));
    ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, 0);
}

// Booleans and bytes turned in place (hUnaryByte: not, bitwise not, negate) and jumped on
// (hJumpIfByte): globals and the temporary of a loop's condition.
TEST(DebugExecDecoded, BooleansAndBytesTurnedAndJumpedOnMatchARunThatSeesEveryInstruction) {
    const std::string script =
        WithStatement(kByteAssignScript.c_str(),
                      "g := not g; b := not b; c := -c; while (not f) and (k < i * 2) do "
                      "k := k + 1; f := not (g or f); x := x + b + c + k + Ord(f)");
    const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
    EXPECT_TRUE(whole.ok) << whole.error;
    // g: False, True, False; f: True, False, True (the loop runs in the first and third turns: k
    // 2, then 6); b: 248, 7, 248; c: 56, 200, 56.
    EXPECT_EQ(whole.x, (248 + 56 + 2 + 1) + (7 + 200 + 2 + 0) + (248 + 56 + 6 + 1));
    ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, 0);
}

// Inner expressions held in registers whose result is stored straight into a global of a type that
// takes it as it is (decoded::IntTree::UseStore): a Byte, an Integer and a Boolean.
TEST(DebugExecDecoded, InnerExpressionsStoredIntoGlobalsMatchARunThatSeesEveryInstruction) {
    const std::string script =
        WithStatement(kByteAssignScript.c_str(),
                      "c := (b and 7) or (c xor i); k := (i + 1) * (s - 2); f := (i > 1) and not (c < b); "
                      "if f then s := s + 10; x := x + c + k");
    const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
    EXPECT_TRUE(whole.ok) << whole.error;
    // c is 7 or (207 xor i) = 207 each turn (200 xor 1 the first); k is 2 * (1 - 2), 3 * (3 - 2)
    // and 4 * (16 - 2); f holds in the second and third turns.
    EXPECT_EQ(whole.s, 1 + 2 + 3 + 2 * 10);
    EXPECT_EQ(whole.x, (207 - 2) + (207 + 3) + (207 + 56));
    ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, 0);
}

// Inner expressions held in registers (decoded::IntTree) inside a function: locals, parameters and
// elements of arrays passed to it, their types fixed when decoded where a temporary or a local
// fixes them and checked when run where only the run tells (elements of two arrays compared, an
// Integer against an Int64 one, which the group leaves to its instructions), and a division by
// zero in an inner expression. FAIL is a case's statement.
const std::string kIntTreeProcScript = R"(type TNumbers = array of Integer; TWide = array of Int64;
var i, k, s: Integer; t: string; x: Double; w: Int64; a: TNumbers; b: TWide;
function Tree(p: TNumbers; q: TWide; n: Integer; m: Int64; c: Char): Int64;
var j: Integer; done: Boolean;
begin
  Result := 0; done := n > 2; j := n - 1;
  if (not done) and (j * 2 + 1 <= n + 5) then Result := Result + 1;
  if (p[j] < p[n]) and (j >= 0) then Result := Result + 2;
  if (q[j] > p[n]) and not done then Result := Result + 4;
  if (p[n] > q[j]) or done then Result := Result + 8;
  if (c < 'x') and (m * 2 > n) then Result := Result + 16;
  Result := Result + (m xor (m shl 3)) + (n xor (n div k));
end;
begin
  s := 0; t := ''; x := 0; w := 5; k := 7;
  SetLength(a, 5); SetLength(b, 5);
  a[0] := 4; a[1] := 9; a[2] := 2; a[3] := 7; a[4] := 1;
  b[0] := 3; b[1] := -8; b[2] := 12; b[3] := 0; b[4] := 6;
)" + std::string(kThreeTurns);

TEST(DebugExecDecoded, InnerExpressionsInAFunctionMatchARunThatSeesEveryInstruction) {
    struct Case {
        const char* what;
        const char* statement;
        const char* error;  // "" for none; it stands in the function's last row (12)
    } const cases[] = {
        {"locals, parameters and elements", "x := x + Tree(a, b, i, w + i, 'c')", ""},
        {"a division by zero in an inner expression", "if i = 3 then k := 0; x := x + Tree(a, b, i, w, 'c')",
         "divide by Zero"},
        // Constants read from the steps: on either side of a comparison, a shift past the width, a
        // sum that wraps.
        {"constants in the steps",
         "if (3 < i) and (5 >= i * 2) then s := s + 1; w := w xor (w shl 70) xor (w shr 3); "
         "k := k xor ((i + 2147483647) * 3); x := x + w + k + Tree(a, b, i, w, 'c')",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = WithStatement(kIntTreeProcScript.c_str(), c.statement);
        const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
        EXPECT_EQ(whole.ok, *c.error == 0) << whole.error;
        EXPECT_EQ(whole.t, u"ccc");
        if (*c.error) {
            EXPECT_NE(whole.error.find(c.error), std::string::npos) << whole.error;
        }
        ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, *c.error ? 12 : 0);
    }
    // Each turn's sum worked out by hand: the conditions' bits and the last line's value.
    const auto tree = [](int64_t n, int64_t m) {
        const int64_t p[] = {4, 9, 2, 7, 1}, q[] = {3, -8, 12, 0, 6};
        const int64_t j = n - 1;
        const bool done = n > 2;
        int64_t r = 0;
        if (!done && j * 2 + 1 <= n + 5) r += 1;
        if (p[j] < p[n] && j >= 0) r += 2;
        if (q[j] > p[n] && !done) r += 4;
        if (p[n] > q[j] || done) r += 8;
        if (m * 2 > n) r += 16;
        return r + (m ^ (m << 3)) + (n ^ (n / 7));
    };
    EXPECT_EQ(
        RunLoopScript(WithStatement(kIntTreeProcScript.c_str(), cases[0].statement).c_str(), false, 0, 0, 0)
            .x,
        static_cast<double>(tree(1, 6) + tree(2, 7) + tree(3, 8)));
}

// A case of a table run grouped: it ends with an error whose text holds `error` at `errorRow`, or
// well ("" for `error`) with `x` in global 4; and it runs as a run that sees every instruction does.
void ExpectCaseRunsAsEveryInstruction(const std::string& script, const char* error, uint32_t errorRow,
                                      double x) {
    const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
    EXPECT_EQ(whole.ok, *error == 0) << whole.error;
    if (*error) {
        EXPECT_NE(whole.error.find(error), std::string::npos) << whole.error;
    } else {
        EXPECT_EQ(whole.x, x);
    }
    ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, errorRow);
}

// Elements of a parameter's arrays compared inside inner expressions (decoded::IntTree): two
// elements of one array, one at a position computed aside into a Cardinal through a Pointer
// (p[child + 1]), the values at Integer's and Int64's edges; positions out of range (negative,
// beyond the end, a Cardinal above 2^31 met by the group and one its wrap makes) fail where the
// instructions one at a time fail. FAIL is a case's statement.
const std::string kElementTreeScript = R"(type TNumbers = array of Integer; TWide = array of Int64;
var i, k, s: Integer; t: string; x: Double; a: TNumbers; b: TWide; c: Cardinal;
function Pick(p: TNumbers; q: TWide; child, stop: Integer; at: Cardinal): Integer;
begin
  Result := 0;
  if child + 1 <= stop then
    if p[child] < p[child + 1] then Result := 1;
  if (p[child] > p[stop]) and (q[child] < q[child + 1]) then Result := Result + 2;
  if p[at] < p[child] then Result := Result + 4;
end;
begin
  s := 0; t := ''; x := 0; k := 0; c := 0;
  SetLength(a, 5); SetLength(b, 5);
  a[0] := -2147483647 - 1; a[1] := 2147483647; a[2] := -1; a[3] := 0; a[4] := 2147483647;
  b[0] := 9223372036854775807; b[1] := -9223372036854775807 - 1; b[2] := 1; b[3] := -1; b[4] := 0;
)" + std::string(kThreeTurns);

TEST(DebugExecDecoded, ElementsOfAParametersArrayMatchARunThatSeesEveryInstruction) {
    struct Case {
        const char* what;
        const char* statement;
        const char* error;  // "" for none; it stands in the function's rows (errorRow)
        uint32_t errorRow;
        double x;  // the sum of the three turns' results where the run ends well
    } const cases[] = {
        {"in range", "x := x + Pick(a, b, i, 4, i - 1)", "", 0, 4 + 1 + 5},
        {"a Cardinal position of its own", "c := i + 1; x := x + Pick(a, b, i - 1, 3, c)", "", 0, 1 + 6 + 1},
        {"a negative position", "x := x + Pick(a, b, i - 2, 4, 0)", "out of Array range", 7, 0},
        {"beyond the end", "x := x + Pick(a, b, i + 1, 9, 0)", "out of Array range", 8, 0},
        {"a Cardinal above 2^31", "c := 2147483648 + i; x := x + Pick(a, b, 0, 4, c)", "out of Array range",
         9, 0},
        {"the position wrapping to 2^31", "x := x + Pick(a, b, 2147483647, 4, 0)", "out of Array range", 7,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectCaseRunsAsEveryInstruction(WithStatement(kElementTreeScript.c_str(), c.statement), c.error,
                                         c.errorRow, c.x);
    }
}

// Inner expressions (decoded::IntTree) reading var parameters, whose items hold Pointers to the
// variables (an array, an Integer, an Int64), and a local static array: the values are read through
// the Pointers where the common reads find no Integer or array in the item. A position beyond the
// end fails where the instructions one at a time fail. FAIL is a case's statement.
const std::string kVarTreeScript = R"(type TNumbers = array of Integer; TFour = array[0..3] of Integer;
var i, k, s: Integer; t: string; x: Double; a: TNumbers; w: Int64;
function Pick(var p: TNumbers; var at: Integer; var m: Int64): Integer;
var q: TFour; j: Integer;
begin
  q[0] := 5; q[1] := -3; q[2] := 8; q[3] := at;
  Result := 0; j := at - 1;
  if p[at] < p[at + 1] then Result := 1;
  if (q[j] > q[at]) and (at + 1 <= 3) then Result := Result + 2;
  if (m shl 2) > at then Result := Result + 4;
  while (j >= 0) and (p[j] > q[j]) do j := j - 1;
  Result := Result + j * 8;
end;
begin
  s := 0; t := ''; x := 0; k := 0; w := -1;
  SetLength(a, 5);
  a[0] := 3; a[1] := 9; a[2] := -4; a[3] := 7; a[4] := 1;
)" + std::string(kThreeTurns);

TEST(DebugExecDecoded, InnerExpressionsOfVarParametersMatchARunThatSeesEveryInstruction) {
    const auto script = [](const char* statement) {
        return WithStatement(kVarTreeScript.c_str(), statement);
    };
    // Turn by turn: 2 (q[0] > q[1], 2 <= 3), 1 (p[2] < p[3]; the loop ends at j = 0), 16 (j stays 2).
    ExpectCaseRunsAsEveryInstruction(script("k := i; x := x + Pick(a, k, w)"), "", 0, 2 + 1 + 16);
    // p[at + 1] beyond the end in the third turn, in row 8.
    ExpectCaseRunsAsEveryInstruction(script("k := i + 1; x := x + Pick(a, k, w)"), "out of Array range", 8,
                                     0);
}

// Elements at positions computed aside as decoding sums them: globals, a Cardinal, a local and a
// parameter plus and minus constants (steps that wrap round Integer's range), a position read from
// an element of Bytes, a product that is summed by no one; positions out of range (negative, beyond
// the end, a Cardinal above 2^31) fail where the instructions one at a time fail. FAIL is a case's
// statement, in row 17.
const std::string kSummedPositionScript = R"(type TNumbers = array of Integer;
var i, k, s: Integer; t: string; x: Double; a: TNumbers; b: array of Byte; c: Cardinal;
function Read(p: TNumbers; u: Integer; at: Cardinal): Integer;
var v: Integer;
begin
  v := u;
  Result := p[u + 1] + p[v - 1 + 2] * 10 + p[at - 1] * 100 + p[p[u] + 1] * 1000;
end;
begin
  s := 0; t := ''; x := 0; k := 0; c := 0;
  SetLength(a, 6); SetLength(b, 3);
  a[0] := 1; a[1] := 2; a[2] := 3; a[3] := 0; a[4] := 5; a[5] := 6; b[0] := 2; b[1] := 1; b[2] := 0;
)" + std::string(kThreeTurns);

TEST(DebugExecDecoded, PositionsComputedAsideMatchARunThatSeesEveryInstruction) {
    struct Case {
        const char* what;
        const char* statement;
        const char* error;  // "" for none; it stands in row 17
        double x;           // the three turns' sum where the run ends well
    } const cases[] = {
        {"globals plus constants", "c := i - 1; x := x + a[i + 1] + a[i - 1 + 2] * 10 + a[c + 1] * 100", "",
         233 + 300 + 55},
        {"a parameter, a local and a Cardinal", "x := x + Read(a, i, i + 1)", "", 233 + 5300 + 2055},
        {"read from an element of Bytes", "x := x + a[b[i - 1] + 1]", "", 0 + 3 + 2},
        {"steps wrapping round",
         "x := x + a[i + 2147483647 + 2147483647 + 2] * 10 + a[i - 2147483647 - 2147483647 - 1]", "",
         (2 + 3 + 0) * 10 + (3 + 0 + 5)},
        {"a product", "x := x + a[i * 2 - 1]", "", 2 + 0 + 6},
        {"a negative position", "x := x + a[i - 2]", "out of Array range", 0},
        {"beyond the end", "x := x + a[i + 3]", "out of Array range", 0},
        {"a Cardinal above 2^31", "c := 2147483647; x := x + a[c + 1]", "out of Array range", 0},
        // Elements of the global array inside a condition's inner expressions (decoded::IntTree),
        // at a variable's position and at one summed; the last beyond the end.
        {"elements of a global in a condition", "if (a[i] + 1 > k) and (a[i + 1] * 2 < 9) then x := x + a[i]",
         "", 2 + 3},
        {"an element of a global beyond the end in a condition",
         "k := i + 3; if (a[k] + 1 > i) and (a[i] * 2 < 9) then x := x + 1", "out of Array range", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectCaseRunsAsEveryInstruction(WithStatement(kSummedPositionScript.c_str(), c.statement), c.error,
                                         *c.error ? 17 : 0, c.x);
    }
}

// Elements at positions summed when decoded, used in place (hFieldUse) or through their pointer
// (hPathPointer): assigned and read at a
// global's, a Cardinal's, a parameter's and a local's position plus and minus constants, in
// globals, a parameter's array and a local array; positions out of range (negative, beyond the end,
// a Cardinal above 2^31) fail where the instructions one at a time fail. FAIL is a case's
// statement, in row 20.
const std::string kSummedPathScript = R"(type TNumbers = array of Integer;
var i, k, s: Integer; t: string; x: Double; a: TNumbers; c: Cardinal;
procedure Move(p: TNumbers; u: Integer; at: Cardinal);
var v: Integer; l: TNumbers;
begin
  SetLength(l, 5);
  v := u;
  l[v + 1] := p[u - 1 + 1];
  p[at + 2] := v;
  k := l[u + 1];
end;
begin
  s := 0; t := ''; x := 0; k := 0; c := 0;
  SetLength(a, 6);
  a[0] := 1; a[1] := 2; a[2] := 3; a[3] := 0; a[4] := 5; a[5] := 6;
)" + std::string(kThreeTurns);

TEST(DebugExecDecoded, ElementsAtSummedPositionsUsedInPlaceMatchARunThatSeesEveryInstruction) {
    struct Case {
        const char* what;
        const char* statement;
        const char* error;  // "" for none
        uint32_t errorRow;
        double x;  // the three turns' sum where the run ends well
    } const cases[] = {
        {"globals and a Cardinal",
         "k := a[i - 1 + 2]; a[i + 1] := i; a[c + 1] := s; c := i; x := x + a[i + 1] + a[1] * 10 + k * 100",
         "", 0, 311 + 12 + 513},
        {"a parameter and a local", "Move(a, i, i); x := x + k + a[i + 2] * 10", "", 0, 12 + 23 + 31},
        {"assigned beyond the end", "a[i + 3] := k", "out of Array range", 20, 0},
        {"read at a negative position", "k := a[i - 2]", "out of Array range", 20, 0},
        {"a Cardinal above 2^31", "c := 2147483647; k := a[c + 1]", "out of Array range", 20, 0},
        {"a local beyond its end", "Move(a, i + 2, i)", "out of Array range", 8, 0},
        // The pointer led to the element, which an integer group computes into (hPathPointer).
        {"computed into", "a[i + 1] := a[i + 1] + a[i - 1 + 1] * 2; x := x + a[i + 1]", "", 0, 7 + 14 + 33},
        {"computed into beyond the end", "a[i + 3] := a[i] + 1", "out of Array range", 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectCaseRunsAsEveryInstruction(WithStatement(kSummedPathScript.c_str(), c.statement), c.error,
                                         c.errorRow, c.x);
    }
}

// Integer assignments one after another over elements of one array (hAssignRunInt): a swap in a
// parameter's dynamic array, a local static array's elements moved round, a position changed by
// the run itself; a position out of range (beyond the end, negative, a Cardinal above 2^31, an
// empty array) fails where the instructions one at a time fail, the assignments before it done.
const std::string kAssignRunScript = R"(type TNumbers = array of Integer;
var i, k, s: Integer; t: string; x: Double; a, e: TNumbers; c: Cardinal;
function Shuffle(p: TNumbers; u, v: Integer; at: Cardinal): Integer;
var h: Integer; q: array[0..2] of Integer;
begin
  h := p[u]; p[u] := p[v]; p[v] := h; u := v;
  q[0] := u; q[1] := v; q[2] := q[0]; q[0] := q[1] + 0; q[1] := q[2];
  u := p[u]; p[u] := p[at];
  Result := p[0] * 10000 + p[1] * 1000 + p[2] * 100 + p[3] * 10 + p[4] + u * 100000 + q[0] + q[1] * 7;
end;
begin
  s := 0; t := ''; x := 0; k := 0; c := 0;
  SetLength(a, 5);
  a[0] := 4; a[1] := 0; a[2] := 2; a[3] := 1; a[4] := 3;
)" + std::string(kThreeTurns);

TEST(DebugExecDecoded, AssignmentsOverElementsOfOneArrayMatchARunThatSeesEveryInstruction) {
    struct Case {
        const char* what;
        const char* statement;
        const char* error;  // "" for none; it stands in the function's row errorRow
        uint32_t errorRow;
    } const cases[] = {
        {"in range", "x := x + Shuffle(a, i - 1, i + 1, i)", "", 0},
        {"the second position beyond the end", "x := x + Shuffle(a, 0, i + 4, 0)", "out of Array range", 6},
        {"a negative position", "x := x + Shuffle(a, -i, 0, 0)", "out of Array range", 6},
        {"a Cardinal above 2^31", "c := 2147483648 + i; x := x + Shuffle(a, 0, 1, c)", "out of Array range",
         9},
        {"an empty array", "x := x + Shuffle(e, 0, 0, 0)", "out of Array range", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = WithStatement(kAssignRunScript.c_str(), c.statement);
        const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
        EXPECT_EQ(whole.ok, *c.error == 0) << whole.error;
        if (*c.error) {
            EXPECT_NE(whole.error.find(c.error), std::string::npos) << whole.error;
        }
        ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, c.errorRow);
    }
    // The first turn by hand: p[0] and p[2] swapped (2 0 4 1 3), u := 2, q: 2 2 2 -> 2 2 2, then
    // u := p[2] = 4 and p[4] := p[1] = 0: 2 0 4 1 0, u 4.
    const LoopRun first = RunLoopScript(
        WithStatement(kAssignRunScript.c_str(), "if i = 1 then x := Shuffle(a, 0, 2, 1)").c_str(), false, 0,
        0, 0);
    EXPECT_EQ(first.x, 20410 + 400000 + 2 + 2 * 7);
}

// A loop's condition computed into its Boolean temporary as one group (hIntTreeJump), inside a
// function: begun by an assignment (not done) or by a comparison; Booleans turned, Integers and
// Int64s negated, an Int64 and a Byte bitwise turned inside it; an element read past the end and a
// division by zero inside it fail where the instructions one at a time fail (the loop's row). The
// operands of `and` are each worked out, the right one too where the left is false. FAIL is a
// case's statement.
const std::string kLoopConditionScript = R"(type TNumbers = array of Integer;
var i, k, s: Integer; t: string; x: Double; a: TNumbers;
function Walk(p: TNumbers; n, z: Integer; w: Int64; b: Byte): Integer;
var j: Integer; c: Byte; done: Boolean;
begin
  Result := 0; j := 0; c := 253; done := z > 0;
  FAIL
end;
begin
  s := 0; t := ''; x := 0; k := 0;
  SetLength(a, 5); a[0] := 3; a[1] := -1; a[2] := 8; a[3] := 0; a[4] := 5;
  for i := 1 to 3 do
  begin
    t := t + 'c';
    s := s + i;
    x := x + Walk(a, i, i - 2, i * 3, i);
  end;
end.
)";

TEST(DebugExecDecoded, LoopConditionsMatchARunThatSeesEveryInstruction) {
    struct Case {
        const char* what;
        const char* statement;
        const char* error;  // "" for none; it stands in the loop's row (7)
        double x;           // the three turns' results where the run ends well
    } const cases[] = {
        // p = 3 -1 8 0 5, n = i: the sums of the elements before 2j + 1 passes n + 2 (3 -1, 3 -1,
        // none: done from the start when i is 3).
        {"not done, then a bound computed aside",
         "while (not done) and (j * 2 + 1 <= n + 2) do begin Result := Result + p[j]; if p[j] > 4 then "
         "done := True; j := j + 1; end;",
         "", 2 + 2 + 0},
        // 0 + 1, 0 + 1 + 2, 0 + 1 + 2 + 3.
        {"a comparison first, an element inside",
         "while (j <= n) and (p[j] * 2 > -3) do begin Result := Result + j; j := j + 1; end;", "", 1 + 3 + 6},
        // i = 1: not b (254) > c (253), j up to 4 (not w is -4); i = 2: -j > -2, j up to 2; i = 3: done.
        {"negated and turned in each lane",
         "while (not done) and ((-j > -n) or (not b > c)) and (not w < -j) and (-w < j) do begin "
         "j := j + 1; Result := Result + j; if j > 5 then done := True; end;",
         "", 10 + 3 + 0},
        // The Boolean turned, then or-ed: on while j <= n (and from the start while j < 2). Were
        // not done any other value than 0 or 1, the or would keep the loop going to the Break.
        {"or-ed with a Boolean turned",
         "while (not done) or (j < 2) do begin j := j + 1; Result := Result + j; done := j > n; "
         "if j = 9 then Break; end;",
         "", 3 + 6 + 10},
        {"a division by zero inside",
         "while (not done) and (n div z >= j) do begin j := j + 1; Result := Result + j; end;",
         "divide by Zero", 0},
        {"an element beyond the end", "while (j < n + 3) and (p[j] >= -1) do j := j + 1; Result := j;",
         "out of Array range", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectCaseRunsAsEveryInstruction(WithStatement(kLoopConditionScript.c_str(), c.statement), c.error,
                                         *c.error ? 7 : 0, c.x);
    }
}

TEST(DebugExecDecoded, ExtendedInPlaceMatchesARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kExtendedScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "e * 0.5 / y fails when i is 4";
    EXPECT_EQ(whole.t, u"qqqq");
    EXPECT_EQ(whole.s, 1 + 2 + 3 + 4);
    EXPECT_NE(whole.x, 0.0);
    ExpectGroupedRunsAsEveryInstruction(kExtendedScript, whole, 15);
}

TEST(DebugExecDecoded, ComparisonsThatDecideAnIfMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kBranchScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "s div (4 - i) fails when i is 4";
    EXPECT_EQ(whole.t, u"pppp");
    // s: 3, 3, 2, then -2 once w = i and 'ppp' is not below 'bb'; x doubled each turn.
    EXPECT_EQ(whole.s, -2);
    EXPECT_EQ(whole.x, 8.0);
    ExpectGroupedRunsAsEveryInstruction(kBranchScript, whole, 13);
}

TEST(DebugExecDecoded, ForLoopStepsAndRealsOfGlobalsMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kCounterScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "1 / (4 - i) fails when i is 4";
    EXPECT_EQ(whole.t, u"cccc");
    // Each turn: 3 counted down, 3 up to the limit of Int64 (twice each).
    EXPECT_EQ(whole.s, 4 * (3 + 3 * 2));
    double x = 0.5;
    long double e = 1;
    for (int i = 1; i <= 4; ++i) {
        x = static_cast<double>(x + static_cast<double>(i * 0.5L));
        e = e * 1.5L + i;
        x = static_cast<double>(x - static_cast<double>(e / 4));
        x = static_cast<double>(x + static_cast<double>(0.75L * 0.75L));
        if (i < 4) x += 1 / (4 - i);  // two Integers: an Integer quotient
    }
    EXPECT_EQ(whole.x, x);
    ExpectGroupedRunsAsEveryInstruction(kCounterScript, whole, 15);
}

TEST(DebugExecDecoded, ElementsInPlaceMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kElementScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "a[4] is beyond the array";
    EXPECT_EQ(whole.t, u"eeee");
    // a[i] = 3i + 1 and st[i] = 2 a[i]: the if holds for i = 0 and 1; Add adds every a[i].
    EXPECT_EQ(whole.s, (1 + 4) + (1 + 4 + 7 + 10));
    // d[i] = a[i] / 2, w[i] = a[i] * 100000.
    EXPECT_EQ(whole.x, 0.5 * 22 + 100000.0 * 22);
    ExpectGroupedRunsAsEveryInstruction(kElementScript, whole, 7);
}

TEST(DebugExecDecoded, FieldsAndElementsUsedInPlaceMatchARunThatSeesEveryInstruction) {
    // s and x when all three turns run.
    int32_t s = 0;
    double x = 0;
    int32_t m[2] = {0, 0};
    for (int32_t i = 0; i <= 2; ++i) {
        const int32_t tag = (i + 250) & 0xFF, small = i * 1000 + tag;
        const double price = i * 1.5;
        s += (i - 1) * 2 + tag + small + i * 3;
        x = x + static_cast<double>((i % 2 + 1) * (price * 2)) + static_cast<double>(static_cast<float>(i * 0.25L)) +
            price * 2;
        m[i % 2] += i;
        s += m[i % 2];
    }
    const struct {
        const char* fail;  // the loop's last statement
        bool fails;
        const char* what;
    } cases[] = {
        {"s := s + 0;", false, "every turn runs"},
        {"k := i + 1; rows[k].Key := k;", true, "rows[3] is beyond the array"},
        {"k := 2 - i; rows[i].Key := i mod k;", true, "an Integer field given a remainder by zero"},
        {"if i = 2 then x := x + none[i].Price;", true, "a field of a nil array read"},
        {"if i = 2 then none[i].Small := i;", true, "a field of a nil array written"},
        {"k := 2 - i; a[i] := i div k;", true, "an element assigned, then divided by zero"},
        {"k := i + 1; a[k] := i * 3;", true, "a[3] is beyond the array"},
        {"k := i + i div 2; m[k][0] := m[k][0] + 1;", true, "m[3] is beyond the array of arrays"},
        // Numbers computed aside with fields among the operands: a step that fails leaves the
        // instructions to run one by one from the first push.
        {"k := i + 1; x := x + rows[i].Price * rows[k].Price;", true, "rows[3] read beyond the array"},
        {"k := 2 - i; s := s + rows[i].Key * rows[i].Small div k;", true,
         "a product of fields divided by zero"},
        {"if i = 2 then x := x + none[i].Price * rows[i].Price;", true, "the first field of a nil array"},
        {"x := x + rows[i].Price * rows[i].Price * 1e307 * i;", true, "a product of fields beyond a Double"},
        {"rows[i].Price := rows[i].Key * rows[i].Price + a[i]; x := x + rows[i].Price / (2 - i);", true,
         "a field computed from fields and elements, then divided by zero"},
        {"s := s + a[1] * rows[1].Key + a[i]; k := 2 - i; s := s div k;", true,
         "elements at constant and variable positions, then divided by zero"},
        // Reals computed aside in Doubles from fields: an Integer field times a Double field added
        // up, a quotient by zero and a nil array within, each from the sum's first push.
        {"x := x + rows[i].Key * rows[i].Price; k := 2 - i; s := s div k;", true,
         "an Integer field times a Double field added up, then divided by zero"},
        {"k := 2 - i; x := x + rows[i].Price / k * rows[i].Small;", true,
         "a field divided by zero in the sum"},
        {"if i = 2 then x := x - rows[i].Small * none[i].Price;", true, "the second field of a nil array"},
        {"x := x + rows[i].Ratio * rows[i].Price - x * rows[i].Tag; k := 2 - i; s := s div k;", true,
         "a Single field and a Byte field among the operands, then divided by zero"},
        // Two Integers computed aside and stored, one of them an element of an array of Integers
        // at a global's position: an element that cannot be read leaves the instructions to run
        // one by one from the push.
        {"s := s + a[i]; k := i + 1; s := s + a[k];", true, "an element second, then read beyond the array"},
        {"k := 2 - i; k := a[i] div k; x := x + k;", true, "an element first, divided by zero"},
        {"s := a[i] - s; k := 2 - i; k := s mod k;", true, "an element first, then a remainder by zero"},
        {"if i = 2 then s := s - na[i];", true, "an element of a nil array"},
        {"s := 2147483647 - i; s := s + a[i]; x := x + s; k := 2 - i; k := s div k;", true,
         "a sum with an element that wraps beyond Integer, then divided by zero"},
        // A real expression computed aside and stored into a field of an element found once: a
        // quotient that fails, an element beyond the array, a product too large for a Single.
        {"k := 2 - i; rows[i].Price := x / k;", true, "a Double field given a quotient by zero"},
        {"k := i + 1; rows[k].Price := i * 0.5;", true, "rows[3] given a real beyond the array"},
        {"if i = 2 then rows[i].Ratio := x * 1e300; x := x + rows[i].Ratio; k := 2 - i; s := s div k;", true,
         "a Single field given a product beyond its range (infinite, as one by one), then divided by zero"},
        // Fields of one element written one after another, the element found once: a use that
        // fails within the run, an element beyond the array or of a nil array, a real beyond a
        // Single's range, and a run broken where a use writes the position of the next.
        {"rows[i].Key := k; rows[i].Tag := i; rows[i].Price := i * 0.5; s := s + rows[i].Key + rows[i].Tag; "
         "x := x + rows[i].Price; k := 2 - i; s := s div k;",
         true, "an Integer, a Byte and a Double field written in a run, then divided by zero"},
        {"k := 2 - i; rows[i].Key := i; rows[i].Small := i; rows[i].Key := i div k;", true,
         "the third write of a run divided by zero"},
        {"k := i + 1; rows[k].Key := i; rows[k].Price := i * 0.5;", true,
         "a run on rows[3], beyond the array"},
        {"if i = 2 then begin none[i].Key := i; none[i].Small := 1; end;", true,
         "a run on an element of a nil array"},
        {"if i = 2 then begin rows[i].Key := 5; rows[i].Ratio := i * 1e300; end; x := x + rows[i].Ratio + "
         "rows[i].Key; k := 2 - i; s := s div k;",
         true, "a Single field given a product beyond its range in a run, then divided by zero"},
        {"k := 1; rows[k].Key := i; k := rows[k].Key mod 3; rows[k].Small := k + 5; s := s + rows[k].Small; "
         "k := 2 - i; s := s div k;",
         true, "a position read from a field between two writes, then divided by zero"},
        // Sums whose fields are found in one step with their use: an element itself among them, a
        // second element between two fields of the first.
        {"x := x + a[i] * rows[i].Price - rows[i].Key; k := 2 - i; s := s div k;", true,
         "an Integer element and two fields of one element added up, then divided by zero"},
        {"k := 2 - i; x := x + rows[i].Key * rows[k].Price + rows[i].Price; s := s div k;", true,
         "a field of another element between two of the first, then divided by zero"},
        // Doubles of rows found in one step each, a place read again taken as found: a position
        // beyond a row or beyond the rows, read or written, a row emptied, a static row.
        {"k := i mod 2; x := x + dm[k][i] * dm[1][k];", true, "an element read beyond its row"},
        {"k := i + i div 2; dm[1][0] := dm[1][0] - x * dm[k][1];", true, "a row beyond the array of rows"},
        {"k := i mod 2; dm[k][i] := dm[k][i] - x * dm[1][k]; x := x + dm[k][i];", true,
         "an element computed in place beyond its row"},
        {"k := i mod 2; if i = 2 then SetLength(dm[1], 0); x := x + dm[k][1] * dm[1][k];", true,
         "an element of a row emptied"},
        {"k := i mod 2; x := x + sm[1][k] * sm[1][i] - x * sm[k][k];", true,
         "an element beyond a static row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = WithStatement(kFieldScript, c.fail);
        const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
        EXPECT_EQ(whole.ok, !c.fails);
        EXPECT_EQ(whole.t, u"fff") << "each case fails in the last turn, if at all";
        if (!c.fails) {
            EXPECT_EQ(whole.printed, "fff");
            EXPECT_EQ(whole.s, s);
            EXPECT_EQ(whole.x, x);
        }
        ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, c.fails ? 27 : 0);
    }
}

TEST(DebugExecDecoded, RealsOfLocalsAndVarParametersMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kLocalRealScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "d / z fails when n is 4";
    EXPECT_EQ(whole.t, u"lll");
    EXPECT_EQ(whole.s, 4 * 100 + 1 + 2 + 3) << "1 + (2^-53 + 2^-78) rounds to 1 in extended precision";
    double x = 0.5;
    long double q = 1;
    for (int n = 1; n <= 4; ++n) {
        const double d = static_cast<double>(n * 0.5L);
        x = static_cast<double>(x + static_cast<long double>(static_cast<double>(static_cast<long double>(d) * d)));
        x = static_cast<double>(x - q / 4);
        q = q * 1.5L;
        q = q + n * 0.25L;
        x = static_cast<double>(x + static_cast<long double>(static_cast<double>(n * 0.5L)));
        if (n == 4) break;  // acc := acc + d / z fails
        x = static_cast<double>(x + static_cast<long double>(static_cast<double>(d / static_cast<long double>(4 - n))));
    }
    EXPECT_EQ(whole.x, x);
    ExpectGroupedRunsAsEveryInstruction(kLocalRealScript, whole, 15);
}

// Reals of every kind on locals assigned, computed and compared (a Double against an Extended
// constant, an Integer, a Single; Booleans and-ed); for-loops whose bound is computed each turn (it
// changes inside the loop, and its division fails in the last turn after the first count); fields
// of elements compared.
constexpr const char* kBoundScript = R"(type TRow = record Key: Integer; Price: Double; end;
var i, k, s: Integer; t: string; x: Double; rows: array of TRow; n, z: Integer;
procedure Mix(p: Integer);
var d, e: Double; f: Single; g: Extended; q: Int64; b: Boolean;
begin
  d := p * 0.5; f := d; g := d / 3; q := p;
  e := d; e := e * f; e := e + q; e := e - g;
  b := (e > 2.5) and (d <= f);
  if b then s := s + 1;
  if d < g then s := s + 10;
  if e >= 3 then s := s + 100;
  x := x + e;
end;
begin
  s := 0; t := ''; x := 0; n := 6; z := 3;
  SetLength(rows, 6);
  for i := 0 to 5 do begin rows[i].Key := i mod 2; rows[i].Price := 7 - i * 1.5; end;
  for i := 0 to 4 do
  begin
    Mix(i);
    for k := i + 1 to n - 1 do
    begin
      if rows[i].Key = rows[k].Key then s := s + k;
      if rows[i].Price < rows[k].Price then x := x + 1;
      if k = 4 then n := n - 1;
    end;
    for k := 1 to n div z do
    begin
      s := s + 1000;
      if i = 4 then z := 0;
    end;
    t := t + 'b';
  end;
  Print(t);
end.
)";

TEST(DebugExecDecoded, RealsComputedBoundsAndComparedFieldsMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kBoundScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "n div z fails when z is 0";
    EXPECT_EQ(whole.error, "divide by Zero");
    EXPECT_EQ(whole.t, u"bbbb");
    ExpectGroupedRunsAsEveryInstruction(kBoundScript, whole, 27);
}

// Fields of two elements, and a field and a constant or a global, compared to decide a jump, as
// the comparison alone and with its outcome inverted; the second element lies beyond the array in
// the third turn.
constexpr const char* kFieldFlagScript = R"(type TRow = record Key: Integer; Price: Double; end;
var rows: array of TRow; i, s: Integer; t: string; x: Double; j, k: Integer;
begin
  SetLength(rows, 4); s := 0; x := 0; t := '';
  for i := 0 to 3 do begin rows[i].Key := i mod 2; rows[i].Price := i * 0.5; end;
  for i := 0 to 3 do
  begin
    t := t + 'f';
    for k := 0 to 3 do
    begin
      j := k + i div 2;
      if rows[i].Key = rows[k].Key then s := s + 1;
      if not (rows[i].Price < rows[k].Price) then x := x + 1;
      if rows[i].Key <> rows[j].Key then s := s + 100;
      if rows[k].Key = 1 then x := x + 10;
      if i > rows[k].Key then s := s + 1000;
    end;
  end;
  Print(t);
end.
)";

TEST(DebugExecDecoded, ComparedFieldsDecidingAJumpMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kFieldFlagScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "rows[4] is beyond the array";
    EXPECT_EQ(whole.t, u"fff");
    // Keys alternate 0, 1: 10 for each odd k, 1000 for each k whose key is below i (the third turn
    // up to k = 2).
    EXPECT_EQ(whole.s, 202 + 202 + 202 + 2000 + 3000);
    EXPECT_EQ(whole.x, 1 + 2 + 3 + 20 + 20 + 10);
    ExpectGroupedRunsAsEveryInstruction(kFieldFlagScript, whole, 14);
}

// Double fields of records moved by a real constant and an Extended, and compared with Integer
// constants, an Integer global and one another (the orders of a Double against a Double or an
// Integer, joined by `or`); the last statement reads beyond the array.
constexpr const char* kDoubleFieldScript = R"(type TBody = record X, V: Double; Hits: Integer; end;
var b: array of TBody; i, s: Integer; t: string; x: Double; k, lo: Integer; e: Extended;
begin
  SetLength(b, 3); s := 0; x := 0; t := ''; lo := 0; e := 0.25;
  for i := 0 to 2 do begin b[i].X := i * 1.5; b[i].V := 1.25 - i; b[i].Hits := 0; end;
  for k := 1 to 6 do
  begin
    t := t + 'p';
    for i := 0 to 2 do
    begin
      b[i].X := b[i].X + b[i].V * 0.5;
      if (b[i].X < lo) or (b[i].X > 3) then begin b[i].V := -b[i].V; b[i].Hits := b[i].Hits + 1; end;
      if b[i].X >= b[i].V then x := x + 1;
      if b[i].X = 2 then s := s + 100;
      if b[i].X <> 0.5 then s := s + 1000;
      b[i].V := b[i].V - e;
    end;
  end;
  for i := 0 to 2 do s := s + b[i].Hits;
  x := x + b[3].X;
  Print(t);
end.
)";

TEST(DebugExecDecoded, DoubleFieldsComputedAndComparedMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kDoubleFieldScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "b[3] is beyond the array";
    // The same in C++: every value is exact in binary, so the extended steps round to nothing.
    double bx[3], bv[3];
    int32_t hits[3], s = 0;
    double x = 0;
    for (int i = 0; i < 3; ++i) {
        bx[i] = i * 1.5;
        bv[i] = 1.25 - i;
        hits[i] = 0;
    }
    for (int k = 1; k <= 6; ++k)
        for (int i = 0; i < 3; ++i) {
            bx[i] += bv[i] * 0.5;
            if (bx[i] < 0 || bx[i] > 3) {
                bv[i] = -bv[i];
                ++hits[i];
            }
            if (bx[i] >= bv[i]) x += 1;
            if (bx[i] == 2) s += 100;
            if (bx[i] != 0.5) s += 1000;
            bv[i] -= 0.25;
        }
    for (const int32_t h : hits) s += h;
    EXPECT_EQ(whole.s, s);
    EXPECT_EQ(whole.x, x);
    EXPECT_EQ(whole.t, u"pppppp");
    ExpectGroupedRunsAsEveryInstruction(kDoubleFieldScript, whole, 20);
}

// Conditions of Double and Boolean fields compared and joined by and, or and xor, with a Boolean
// global among the operands, a sum computed aside, a field of another array; a Boolean global and
// a Boolean field given such a condition's outcome. The last condition reads beyond the second
// array in the last turn, after its first comparison.
constexpr const char* kFieldConditionScript =
    R"(type TBody = record X, V: Double; Hits: Integer; On: Boolean; end;
var b: array of TBody; i, s: Integer; t: string; x: Double; c: array of TBody; k, lo: Integer; ok: Boolean;
begin
  SetLength(b, 3); SetLength(c, 2); s := 0; x := 0; t := ''; lo := 0; ok := True;
  for i := 0 to 2 do begin b[i].X := i * 1.5; b[i].V := 1.25 - i; b[i].Hits := 0; b[i].On := i = 1; end;
  for i := 0 to 1 do begin c[i].X := 1 - i; c[i].V := 0; end;
  for k := 1 to 6 do
  begin
    t := t + 'q';
    for i := 0 to 2 do
    begin
      b[i].X := b[i].X + b[i].V * 0.5;
      if (b[i].X >= lo) and (b[i].X <= 3) then s := s + 1;
      if (b[i].X > 1) xor (b[i].V < 0) then s := s + 10;
      if b[i].On or (b[i].X + b[i].V > 2) then s := s + 100;
      if (b[i].V <> 0) and ok then x := x + 1;
      ok := (b[i].X < 2.5) or (b[i].V > 0);
      b[i].On := b[i].X > 1;
      if (b[i].X < lo) or (b[i].X > 3) then begin b[i].V := -b[i].V; b[i].Hits := b[i].Hits + 1; end;
      if (k = 6) or (i < 2) then
        if (c[0].X < b[i].X) and (c[i].V = 0) then s := s + 1000;
      b[i].V := b[i].V - 0.25;
    end;
  end;
  Print(t);
end.
)";

TEST(DebugExecDecoded, FieldConditionsOfDoublesAndBooleansMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kFieldConditionScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "c[2] is beyond the array";
    // The same in C++: every value is exact in binary.
    double bx[3], bv[3];
    bool on[3], ok = true;
    const double cx0 = 1;
    int32_t s = 0;
    double x = 0;
    for (int i = 0; i < 3; ++i) {
        bx[i] = i * 1.5;
        bv[i] = 1.25 - i;
        on[i] = i == 1;
    }
    for (int k = 1; k <= 6; ++k)
        for (int i = 0; i < 3; ++i) {
            bx[i] += bv[i] * 0.5;
            if (bx[i] >= 0 && bx[i] <= 3) s += 1;
            if ((bx[i] > 1) != (bv[i] < 0)) s += 10;
            if (on[i] || bx[i] + bv[i] > 2) s += 100;
            if (bv[i] != 0 && ok) x += 1;
            ok = bx[i] < 2.5 || bv[i] > 0;
            on[i] = bx[i] > 1;
            if (bx[i] < 0 || bx[i] > 3) bv[i] = -bv[i];
            if (k == 6 && i == 2) break;                      // c[2] fails
            if ((k == 6 || i < 2) && cx0 < bx[i]) s += 1000;  // c[i].V is 0
            bv[i] -= 0.25;
        }
    EXPECT_EQ(whole.s, s);
    EXPECT_EQ(whole.x, x);
    EXPECT_EQ(whole.t, u"qqqqqq");
    ExpectGroupedRunsAsEveryInstruction(kFieldConditionScript, whole, 21);
}

// Sets of an enumeration and of Char computed aside, compared to decide a jump and into a
// Boolean (the union, difference and intersection, with constants, a global and an element of an
// array of sets), and bits of sets of both kinds included and excluded; the element read in the
// last turn lies beyond its array.
constexpr const char* kSetExprScript = R"(type TKind = (kA, kB, kC, kD, kE); TKinds = set of TKind;
var seen: TKinds; i, s: Integer; t: string; x: Double; other: TKinds; cs, vowels: set of Char;
  k: TKind; ok: Boolean; kinds: array of TKind; marks: array of TKinds;
begin
  seen := []; other := [kB, kD]; cs := ['x', 'q']; vowels := ['a', 'e', 'i', 'o', 'u']; s := 0; x := 0; t := '';
  SetLength(kinds, 5); kinds[0] := kA; kinds[1] := kB; kinds[2] := kC; kinds[3] := kD; kinds[4] := kE;
  SetLength(marks, 12);
  for i := 0 to 12 do
  begin
    t := t + 's';
    k := kinds[i mod 5];
    if i mod 3 = 0 then Include(seen, k) else Exclude(seen, kinds[(i + 2) mod 5]);
    if i = 6 then cs := cs + ['e', 'z'] else if i = 9 then cs := cs - vowels; Include(cs, Chr(Ord('b') + i));
    if (seen * [kA, kB, kE]) = [kA, kB] then s := s + 1;
    if (seen + other) = [kA, kB, kD] then s := s + 10;
    if (cs - vowels) <> cs then s := s + 100;
    ok := (seen - other) <> [kA, kC];
    if ok then s := s + 1000;
    if k in seen * other then s := s + 10000;
    if (marks[i] + seen) * other = [kB] then x := x + 1;
    marks[i] := seen;
  end;
  Print(t);
end.
)";

TEST(DebugExecDecoded, SetsComputedAndIncludedMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kSetExprScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "marks[12] is beyond the array";
    // The same in C++, each set a mask of bits.
    const auto bit = [](int k) { return 1u << k; };
    const uint32_t other = bit(1) | bit(3);
    uint32_t seen = 0;
    std::set<char> cs = {'x', 'q'};
    const std::set<char> vowels = {'a', 'e', 'i', 'o', 'u'};
    int32_t s = 0;
    double x = 0;
    for (int i = 0; i <= 12; ++i) {
        const int k = i % 5;
        if (i % 3 == 0)
            seen |= bit(k);
        else
            seen &= ~bit((i + 2) % 5);
        if (i == 6) cs.insert({'e', 'z'});
        if (i == 9) std::erase_if(cs, [&](char c) { return vowels.count(c) != 0; });
        cs.insert(static_cast<char>('b' + i));
        if ((seen & (bit(0) | bit(1) | bit(4))) == (bit(0) | bit(1))) s += 1;
        if ((seen | other) == (bit(0) | bit(1) | bit(3))) s += 10;
        if (std::any_of(cs.begin(), cs.end(), [&](char c) { return vowels.count(c) != 0; })) s += 100;
        if ((seen & ~other) != (bit(0) | bit(2))) s += 1000;
        if ((seen & other & bit(k)) != 0) s += 10000;
        if (i == 12) break;                    // marks[12] fails
        if ((seen & other) == bit(1)) x += 1;  // marks[i] is still empty
    }
    EXPECT_EQ(whole.s, s);
    EXPECT_EQ(whole.x, x);
    EXPECT_EQ(whole.t, u"sssssssssssss");
    ExpectGroupedRunsAsEveryInstruction(kSetExprScript, whole, 20);
}

// Sets of an enumeration of `members` members, computed aside as above: unions, differences and
// intersections with constants, the orders of sets, a member's test, assigned to a variable; the
// members read are the first, the middle one and the last two, so that each byte of the set counts.
std::string SetsOfSizeScript(int members) {
    // Appended: GCC 12 at -O3 took a text put before a temporary string for a copy of impossible size.
    const auto e = [](int k) { return std::string("e").append(std::to_string(k)); };
    const std::string h = e(members / 2), y = e(members - 2), z = e(members - 1);
    std::string names = e(0);
    for (int k = 1; k < members; ++k) names += ", " + e(k);
    return "type TE = (" + names + "); TS = set of TE;\n" +
           "var a: TS; i, s: Integer; t: string; b, c, d: TS; ok: Boolean; k: TE; ks: array of TE;\n" +
           "begin\n"
           "  s := 0; t := ''; a := []; b := [" +
           z + ", e0]; d := [" + h + ", " + y + "];\n" + "  SetLength(ks, 4); ks[0] := e0; ks[1] := " + h +
           "; ks[2] := " + y + "; ks[3] := " + z + ";\n" +
           "  for i := 0 to 11 do\n"
           "  begin\n"
           "    t := t + 's';\n"
           "    k := ks[i mod 4];\n"
           "    if i mod 3 <> 2 then Include(a, k) else Exclude(a, ks[(i + 1) mod 4]);\n"
           "    c := a + b;\n"
           "    if (a * b) = [" +
           z + "] then s := s + 1;\n" + "    if (a + [" + h + "]) >= b then s := s + 10;\n" +
           "    if (a - b) <= d then s := s + 100;\n"
           "    ok := (c - [e0]) <> a;\n"
           "    if ok then s := s + 1000;\n"
           "    if k in c * [" +
           y + ", " + h + "] then s := s + 10000;\n" +
           "    if (c - a) = b * [e0] then s := s + 100000;\n"
           "  end;\n"
           "end.\n";
}

TEST(DebugExecDecoded, SetsOfEveryByteCountMatchARunThatSeesEveryInstruction) {
    // 2, 3, 5, 7 and 8 bytes computed as numbers; 9 and 32 bytes as bytes.
    for (const int members : {9, 20, 33, 56, 63, 64, 65, 72, 256}) {
        SCOPED_TRACE(members);
        const std::string script = SetsOfSizeScript(members);
        const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
        EXPECT_TRUE(whole.ok) << whole.error;
        // The same in C++, each set a list of bits.
        using Bits = std::vector<bool>;
        const auto set = [members](std::initializer_list<int> ks) {
            Bits r(static_cast<size_t>(members));
            for (int k : ks) r[static_cast<size_t>(k)] = true;
            return r;
        };
        const auto both = [](const Bits& l, const Bits& r, auto op) {
            Bits out(l.size());
            for (size_t j = 0; j < l.size(); ++j) out[j] = op(l[j], r[j]);
            return out;
        };
        const auto plus = [&](const Bits& l, const Bits& r) {
            return both(l, r, [](bool p, bool q) { return p || q; });
        };
        const auto minus = [&](const Bits& l, const Bits& r) {
            return both(l, r, [](bool p, bool q) { return p && !q; });
        };
        const auto times = [&](const Bits& l, const Bits& r) {
            return both(l, r, [](bool p, bool q) { return p && q; });
        };
        const auto within = [&](const Bits& l, const Bits& r) { return minus(l, r) == set({}); };
        const int h = members / 2, y = members - 2, z = members - 1;
        const int ks[4] = {0, h, y, z};
        Bits a = set({});
        const Bits b = set({z, 0});
        int32_t s = 0;
        for (int i = 0; i <= 11; ++i) {
            const int k = ks[i % 4];
            if (i % 3 != 2)
                a[static_cast<size_t>(k)] = true;
            else
                a[static_cast<size_t>(ks[(i + 1) % 4])] = false;
            const Bits c = plus(a, b);
            if (times(a, b) == set({z})) s += 1;
            if (within(b, plus(a, set({h})))) s += 10;
            if (within(minus(a, b), set({h, y}))) s += 100;
            if (minus(c, set({0})) != a) s += 1000;
            if (times(c, set({y, h}))[static_cast<size_t>(k)]) s += 10000;
            if (minus(c, a) == set({0})) s += 100000;
        }
        EXPECT_EQ(whole.s, s);
        ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, 0);
    }
}

// Reals computed aside with inner expressions a level deeper: a loop's condition, comparisons of
// Double, Extended and Integer operands, sums of products stored, locals computed in place; in the
// last call a local's sum divides by zero (the last comparison would too).
constexpr const char* kNestedRealsScript = R"(var a, i, s: Integer; t: string; x: Double;
function Escape(cr, ci: Double; limit: Integer): Integer;
var zr, zi, tr, big, d: Double; e: Extended; k: Integer;
begin
  zr := 0; zi := 0; k := 0; big := 1e300; e := 0.5;
  while (k < limit) and (zr * zr + zi * zi <= 4.0) do
  begin
    tr := zr * zr - zi * zi + cr;
    zi := 2.0 * zr * zi + ci;
    zr := tr;
    k := k + 1;
  end;
  if e * e + big * 0.5 > zr * (zi + e) then x := x + 1;
  if zr * zr + big * (limit - 40) < 1 then x := x + 1000;
  x := x + (zr * 2 + zi * 3) * (cr - ci * 2);
  tr := 2 * (zr - e * cr) * (zi + 0.25);
  x := x + tr;
  d := limit - 40; e := e * 2 + zr * zi;
  tr := zr * zr + zi / d;
  x := x + tr + e;
  Result := k;
end;
begin
  s := 0; t := ''; x := 0; a := 0;
  for i := 0 to 5 do
  begin
    s := s + Escape(i / 4 - 1.5, i / 8 - 0.5, 30 + i * 2);
    t := t + 'm';
  end;
  if x * 2 + (s * 1.0) / (a * 1.0) > 0 then s := 0;
  Print(t);
end.
)";

TEST(DebugExecDecoded, NestedRealExpressionsMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kNestedRealsScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "zi / d fails when d is 0";
    EXPECT_EQ(whole.error, "divide by Zero");
    EXPECT_EQ(whole.t, u"mmmmm");
    ExpectGroupedRunsAsEveryInstruction(kNestedRealsScript, whole, 19);
}

// The main block of the scripts below: Run called four times, each call leaving an 'r' in t.
constexpr const char* kRunFourTimes = R"(begin
  s := 0; t := ''; x := 0;
  for i := 1 to 4 do
  begin
    s := s + Run(i);
    t := t + 'r';
  end;
  Print(t);
end.
)";

// Two comparisons combined into the Boolean a loop or an if jumps on: Integers, Doubles and an
// Extended, a real expression on either side, and, or and xor, a repeat's jump back; an Int64
// parameter among the operands (the general comparison); in the third call the second comparison
// divides by zero.
constexpr const char* kCompareBothScript = R"(var i, k, s: Integer; t: string; x: Double;
function Run(n: Integer): Integer;
var a, b, d, lim: Double; j, m: Integer; e: Extended; q: Int64;
begin
  a := 0; b := 1; j := 0; e := 0.5; d := n - 3; m := (n + 1) div 2; lim := n * 2.5; q := n;
  while (j <= n) and (a * a + b <= lim) do begin a := a + 0.5; j := j + 1; end;
  while (a > 1.0) or (j < 0) do a := a - 0.75;
  repeat j := j - 1 until (j <= 0) or (e * b > 100.0);
  if (j = 0) xor (a < e) then s := s + 1;
  while (q > j) and (j < m) do j := j + 1;
  while (j > 0) and (q < j) do j := j - 2;
  while (j > 5) or (b / d > 0.1) do j := j - 1;
  if (n > 2) and (b / d < 0.1) then s := s + 10;
  x := x + a;
  Result := 100 * j;
end;
)";

// Integers compared first and a real expression second, the Integers read where they were found
// for the frame: a var parameter (found at every run), a global and parameters; calls inside the
// loop into frames of their own, each finding its own and its own Doubles assigned and computed
// with; and, xor and or, in loops and ifs; in the third call the last comparison divides by zero.
constexpr const char* kBoundBothScript = R"(var i, k, s: Integer; t: string; x: Double; g: Integer;
function Walk(var c: Integer; m: Integer; a: Double): Integer;
var j: Integer; b, h: Double;
begin
  j := 0; b := a; h := 0.5;
  while (c < m) and (b * b - a < 50.0) do begin c := c + 1; b := b + 1; end;
  while (g < m) and (b * b + a >= 0.0) do
  begin
    g := g + 1; b := b - h;
    if m > 1 then j := j + Walk(c, m - 1, a - 1);
  end;
  while (j > 0) and (b * a > 1000.0) do j := j - 1;
  if (m < 2) xor (a * b < 3.0) then j := j + 1;
  Result := j + 10 * c;
end;
function Run(n: Integer): Integer;
var b, d: Double;
begin
  g := 0; k := 0; b := 1; d := n - 3;
  Result := Walk(k, n + 1, n * 1.5);
  if (Result < 0) or (b / d > 0.1) then Result := Result + 1;
  x := x + b;
end;
)";

// A comparison ending a real expression that decides a jump: loops, a repeat and ifs on Doubles
// and an Extended; in the third call the expression of the last if divides by zero.
constexpr const char* kRealJumpScript = R"(var i, k, s: Integer; t: string; x: Double;
function Run(n: Integer): Integer;
var p, q, d: Double; e: Extended; j: Integer;
begin
  p := n * 0.5; q := n * 0.75; j := 0; e := 0.5; d := n - 3;
  while p * p + q < 40.0 do begin p := p + 1.5; j := j + 1; end;
  repeat q := q - 0.5 until q * e <= 0.25;
  if p * q > 2.0 then j := j + 10;
  if not (p - q * e < 1) then j := j + 100;
  while q * 2 + e >= -3.0 do q := q - 1;
  if p / d > 1.0 then j := j + 1000;
  x := x + p + q;
  Result := j;
end;
)";

TEST(DebugExecDecoded, ComparisonsDecidingJumpsMatchARunThatSeesEveryInstruction) {
    // Each fails in its third call, dividing by zero inside a comparison that decides a jump.
    for (const auto& [functions, errorRow] :
         {std::pair{kCompareBothScript, 12u}, {kBoundBothScript, 21u}, {kRealJumpScript, 11u}}) {
        SCOPED_TRACE(errorRow);
        const std::string script = std::string(functions) + kRunFourTimes;
        const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
        EXPECT_FALSE(whole.ok);
        EXPECT_EQ(whole.error, "divide by Zero");
        EXPECT_EQ(whole.t, u"rr");
        ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, errorRow);
    }
}

TEST(DebugExecDecoded, OneStepRealsOfGlobalsMatchARunThatSeesEveryInstruction) {
    // x when every turn runs, its last statement `last`.
    const auto xAtEnd = [](const auto& last) {
        double x = 0.5, d = 0.75;
        const long double e = 1.5L;
        const double z = 0.5;
        for (int i = 1; i <= 3; ++i) {
            x = static_cast<double>(x + i * 0.5L);
            x = static_cast<double>(x - 0.25L * i);
            x = static_cast<double>(
                x + static_cast<long double>(static_cast<double>(static_cast<long double>(d) * d)));
            x = static_cast<double>(x + 2 * e);
            d = static_cast<double>(i / 0.3L);
            x = static_cast<double>(
                x + static_cast<long double>(static_cast<double>(static_cast<long double>(d) / z)));
            last(x, d, e, z, i);
        }
        return x;
    };
    const double x = xAtEnd(
        [](double& x, double, long double e, double, int) { x = static_cast<double>(x - e * 0.125L); });
    // The statements of the row that gives each operator of a step beside each use.
    const double xByOperators = xAtEnd([](double& x, double d, long double e, double z, int i) {
        x = static_cast<double>(static_cast<long double>(d) + i);
        x = static_cast<double>(
            x + static_cast<long double>(static_cast<double>(static_cast<long double>(d) - z)));
        x = static_cast<double>(x * (i + 0.5L));
        x = static_cast<double>(x / (e - 2));
        x = static_cast<double>(x - static_cast<long double>(static_cast<double>(d / e)));
    });
    const struct {
        const char* fail;  // the loop's last statement
        bool fails;
        const char* what;
        std::optional<double> x = std::nullopt;  // x at the end, where the case says
    } cases[] = {
        {"x := x - e * 0.125;", false, "every turn runs", x},
        {"x := x + i * 1e30; x := x - i * 1e30;", false, "a constant too large to prove the step safe"},
        {"if i = 3 then z := 0; x := x + d / z;", true, "a Double divided by zero"},
        {"if i = 3 then k := 0; x := 1.5 / k;", true, "a constant divided by an Integer that is zero"},
        {"if i = 3 then e := 1e10; x := x + e * 1e300;", true, "the sum beyond the range of a Double"},
        {"if i = 3 then for k := 1 to 16 do e := e * 1e300; x := x + e * 1e300;", true,
         "the product beyond the range of an Extended"},
        // Each operator of the step beside each use, the step's operator chosen when decoded.
        {"x := d + i; x := x + (d - z); x := x * (i + 0.5); x := x / (e - 2); x := x - d / e;", false,
         "a sum assigned, a difference added, a sum multiplied by and divided by, a quotient taken away",
         xByOperators},
        {"if i = 3 then e := 2; x := x + (d - z); x := x / (e - 2);", true,
         "a divisor that is a difference of zero"},
        // Exact values a hair beyond halfway between two Doubles: rounded to extended precision
        // they fall on the halfway point, which rounds to the even Double, not the nearer one.
        {"d := 67108865; d := d / 67108864; z := 2251799830462465; z := z / 2251799813685248; x := d * z;",
         false, "a product (1 + 2^-26) * (1 + 2^-27 + 2^-51) rounded twice", 0x1.0000006000002p+0},
        {"d := 4503599627370497; d := d / 4503599627370496; d := d / 9007199254740992; k := 1; x := 1; "
         "x := x + k * d;",
         false, "a sum 1 + (2^-53 + 2^-105) rounded twice", 1.0},
        {"d := 4503599627370497; d := d / 4503599627370496; d := d / 18014398509481984; k := 1; x := 1; "
         "x := x - k * d;",
         false, "a difference 1 - (2^-54 + 2^-106) rounded twice", 1.0},
        {"if i = 3 then begin e := 1e10; x := e * 1e300; end;", false,
         "a product beyond the range of a Double assigned: infinite, as one by one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = WithStatement(kOneStepRealScript, c.fail);
        const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
        EXPECT_EQ(whole.ok, !c.fails);
        EXPECT_EQ(whole.t, u"ooo") << "each case fails in the last turn, if at all";
        EXPECT_EQ(whole.s, 1 + 2 + 3);
        if (c.x) {
            EXPECT_EQ(whole.x, *c.x);
        }
        if (&c == &cases[std::size(cases) - 1]) {
            EXPECT_EQ(whole.x, std::numeric_limits<double>::infinity());
        }
        ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, c.fails ? 14 : 0);
    }
}

// Real expressions on Double locals with each operator as a step and as the operator that takes an
// inner expression's result: locals computed in place, expressions into a local that reads them,
// into a global, and comparisons. Every value is a sum of a few powers of two, so each operator's
// result is exact and the run's x and s are checked against C++. FAIL may fail in the last call.
constexpr const char* kRealStepsScript = R"(var i, k, s: Integer; t: string; x: Double;
procedure Steps(n: Integer);
var a, b, c, d, r: Double;
begin
  a := n * 0.5; b := 0.25; c := 3; d := 0.75;
  r := a * b - c * d + a / b - (c - d);
  x := x + r;
  r := r / (b + b) * (c + d) - b;
  x := x + r;
  x := x + r * (a - b) / 4 - (a + c) * 2;
  if a * b + c / b <= r * 2 then s := s + 1;
  if (n > 1) and (a * a - d * 4 > b / (c - d - 2)) then s := s + 10;
  d := d / 2 - a + c * b;
  x := x + d;
  FAIL;
  t := t + 'q';
end;
begin
  s := 0; t := ''; x := 0;
  for i := 1 to 3 do Steps(i);
  Print(t);
end.
)";

// The last statement of a script whose procedure runs three times, and where it fails.
struct CallFailure {
    const char* fail;
    const char* what;
    uint32_t errorRow;  // 0: none
};

// `script` with FAIL replaced by c.fail, run grouped and one instruction at a time: every call
// marks t once it ends (`marks` when none fails, the last call failing where c says), and s and,
// where none fails, x come out as given.
void ExpectThreeCallsAsEveryInstruction(const char* script, const CallFailure& c, std::u16string marks,
                                        int32_t s, double x) {
    SCOPED_TRACE(c.what);
    const std::string text = WithStatement(script, c.fail);
    const LoopRun whole = RunLoopScript(text.c_str(), false, 0, 0, 0);
    EXPECT_EQ(whole.ok, c.errorRow == 0);
    if (c.errorRow != 0) marks.pop_back();
    EXPECT_EQ(whole.t, marks);
    EXPECT_EQ(whole.s, s);
    if (c.errorRow == 0) {
        EXPECT_EQ(whole.x, x);
    }
    ExpectGroupedRunsAsEveryInstruction(text.c_str(), whole, c.errorRow);
}

TEST(DebugExecDecoded, RealStepsOfEachOperatorComputeWhatTheirInstructionsCompute) {
    double x = 0;
    int32_t s = 0;
    for (int n = 1; n <= 3; ++n) {
        const double a = n * 0.5, b = 0.25, c = 3;
        double d = 0.75;
        double r = a * b - c * d + a / b - (c - d);
        x += r;
        r = r / (b + b) * (c + d) - b;
        x += r;
        x = x + r * (a - b) / 4 - (a + c) * 2;
        if (a * b + c / b <= r * 2) s += 1;
        if (n > 1 && a * a - d * 4 > b / (c - d - 2)) s += 10;
        d = d / 2 - a + c * b;
        x += d;
    }
    const CallFailure cases[] = {
        {"k := 0", "every call runs", 0},
        // The quotient is finite, but the inner product is beyond a Double: the expression faults.
        {"if n = 3 then b := 1e300; r := c / (b * 1e300 * 4); x := x + r",
         "an inner expression beyond a Double", 15},
    };
    for (const CallFailure& c : cases) ExpectThreeCallsAsEveryInstruction(kRealStepsScript, c, u"qqq", s, x);
}

// The same on Extended temporaries: each operator as a step and as the operator that takes an
// inner expression's result, into a local and in comparisons. f is 1 + 2^-60, which no Double holds:
// a step computed in less than extended precision loses what each expression's value is made of.
// FAIL may fail in the last call.
constexpr const char* kExtendedStepsScript = R"(var i, k, s: Integer; t: string; x: Double;
procedure Steps(n: Integer);
var a, b, c, r: Double; e, f: Extended;
begin
  a := n * 0.5; b := 0.25; c := 3; e := 1;
  for k := 1 to 60 do e := e / 2;
  f := e + 1;
  r := (f * a - a) / e + c * b + (f - 1) / e * a;
  x := x + r;
  r := r * (f - e) / (f + e - e) - (f * b - b) / e;
  x := x + r;
  if f * c - c > e then s := s + 1;
  if (f - 1) / e * c >= c then s := s + 10;
  FAIL;
  t := t + 'e';
end;
begin s := 0; t := ''; x := 0; for i := 1 to 3 do Steps(i); Print(t); end.
)";

TEST(DebugExecDecoded, ExtendedStepsOfEachOperatorComputeWhatTheirInstructionsCompute) {
    double x = 0;
    long double e = 1;
    for (int k = 1; k <= 60; ++k) e /= 2;
    const long double f = e + 1;
    for (int n = 1; n <= 3; ++n) {
        const double a = n * 0.5, b = 0.25, c = 3;
        double r = static_cast<double>((f * a - a) / e + static_cast<long double>(c * b) + (f - 1) / e * a);
        x = static_cast<double>(x + static_cast<long double>(r));
        r = static_cast<double>(r * (f - e) / (f + e - e) - (f * b - b) / e);
        x = static_cast<double>(x + static_cast<long double>(r));
    }
    const CallFailure cases[] = {
        {"k := 0", "every call runs", 0},
        {"if n = 3 then e := 0; x := x + (f * a - a) / e", "an Extended quotient by zero", 14},
    };
    for (const CallFailure& c : cases)
        ExpectThreeCallsAsEveryInstruction(kExtendedStepsScript, c, u"eee", 3 * 11, x);
}

// Real expressions compared with a value of each kind in each order: a Double constant, an
// Integer constant, a Double local, a parameter, a global and a var parameter, an Extended local.
// The locals change from call to call, so a place found in one call's frame serves in no other.
// Every value is a sum of a few powers of two, so each result is exact and s and x are checked
// against C++. FAIL may fail in the last call.
constexpr const char* kRealKindOrderScript = R"(var i, k, s: Integer; t: string; x, g: Double;
procedure Orders(n: Integer; p: Double; var v: Double);
var a, b, l: Double; e: Extended;
begin
  a := n * 0.5; b := 0.25; l := n - 1.5; e := 1.25;
  if a * a - b < 1.0 then s := s + 1;
  if a * a - b >= 2 then s := s + 2;
  if a * b + b > l then s := s + 4;
  if a - b * 2 <= p then s := s + 8;
  if a * a + b = g then s := s + 16;
  if a * 2 - b <> v then s := s + 32;
  if a / b - a < e then s := s + 64;
  v := v + a;
  x := x + a * b;
  FAIL;
  t := t + 'o';
end;
begin
  s := 0; t := ''; x := 0; g := 1.25;
  for i := 1 to 3 do Orders(i, i * 0.75, x);
  Print(t);
end.
)";

TEST(DebugExecDecoded, RealExpressionsComparedWithEachKindOfValueMatchARunThatSeesEveryInstruction) {
    double x = 0;
    int32_t s = 0;
    const double g = 1.25;
    for (int n = 1; n <= 3; ++n) {
        const double a = n * 0.5, b = 0.25, l = n - 1.5, p = n * 0.75;
        const long double e = 1.25L;
        s += (a * a - b < 1.0 ? 1 : 0) + (a * a - b >= 2 ? 2 : 0) + (a * b + b > l ? 4 : 0) +
             (a - b * 2 <= p ? 8 : 0) + (a * a + b == g ? 16 : 0) + (a * 2 - b != x ? 32 : 0) +
             (a / b - a < e ? 64 : 0);
        x += a;
        x += a * b;
    }
    const CallFailure cases[] = {
        {"k := 0", "every call runs", 0},
        {"if n = 3 then b := 0; if a / b > 100.0 then s := s + 128", "a comparison dividing by zero", 15},
    };
    for (const CallFailure& c : cases)
        ExpectThreeCallsAsEveryInstruction(kRealKindOrderScript, c, u"ooo", s, x);
}

// Constants of Integer and Extended type in real expressions on Double and Extended temporaries:
// copied, as a step and compared with, Extended ones that a Double holds (4.0, 2.0) and one none
// holds (0.1, which lies below the Double nearest it). s and x are checked against C++, each step
// rounded as the temporary holds it. FAIL may fail in the last call.
constexpr const char* kRealConstantsScript = R"(var i, k, s: Integer; t: string; x: Double;
procedure Consts(n: Integer);
var a, b, r: Double;
begin
  a := n * 0.5; b := 0.1;
  r := 2 * a * b + 3;
  x := x + r;
  if a * a + b <= 4.0 then s := s + 1;
  if a * a + b * b > 2 then s := s + 2;
  if b * 1 + a * 0 <= 0.1 then s := s + 4;
  if b * 1 + a * 0 > 0.1 then s := s + 8;
  r := 2.0 * a * b + 3;
  x := x + r;
  if a * 2.0 + b <= 4.0 then s := s + 16;
  if b * 1.0 + a * 0 > 0.1 then s := s + 32;
  FAIL;
  t := t + 'c';
end;
begin s := 0; t := ''; x := 0; for i := 1 to 3 do Consts(i); Print(t); end.
)";

TEST(DebugExecDecoded, RealConstantsOfEachTypeMatchARunThatSeesEveryInstruction) {
    // A Double temporary's step: computed in extended precision, then narrowed.
    const auto step = [](double acc, long double y, long double (*op)(long double, long double)) {
        return static_cast<double>(op(acc, y));
    };
    const auto times = [](long double p, long double q) { return p * q; };
    const auto plus = [](long double p, long double q) { return p + q; };
    double x = 0;
    int32_t s = 0;
    for (int n = 1; n <= 3; ++n) {
        const double a = n * 0.5, b = 0.1;
        const double r = step(step(step(2, a, times), b, times), 3, plus);
        x = static_cast<double>(x + static_cast<long double>(r));
        const double ab = step(step(a, a, times), b, plus);
        const double abb = step(step(a, a, times), step(b, b, times), plus);
        const double b1 = step(step(b, 1, times), step(a, 0, times), plus);
        s += (ab <= 4.0L ? 1 : 0) + (abb > 2 ? 2 : 0) + (b1 <= 0.1L ? 4 : 0) + (b1 > 0.1L ? 8 : 0);
        // On an Extended temporary: every step in extended precision, narrowed where stored.
        const double e = static_cast<double>(2.0L * a * b + 3);
        x = static_cast<double>(x + static_cast<long double>(e));
        s += (a * 2.0L + b <= 4.0L ? 16 : 0) + (b * 1.0L + step(a, 0, times) > 0.1L ? 32 : 0);
    }
    EXPECT_EQ(s, 3 * 1 + 2 + 3 * 8 + 3 * 16 + 3 * 32) << "a Double 0.1 lies above the Extended 0.1";
    const CallFailure cases[] = {
        {"k := 0", "every call runs", 0},
        {"if n = 3 then b := 1e300; if a * b * b > 4.0 then s := s + 16", "a product beyond a Double", 16},
    };
    for (const CallFailure& c : cases)
        ExpectThreeCallsAsEveryInstruction(kRealConstantsScript, c, u"ccc", s, x);
}

TEST(DebugExecDecoded, DoublesComputedInPlaceMatchARunThatSeesEveryInstruction) {
    struct Case {
        const char* fail;
        bool divides;  // a := a / z: else h := h * h, which changes nothing before it overflows
        const char* error;
        // The row of the exception's position as recorded: a quotient by zero is recorded once its
        // instruction is read, where the next statement starts (a job's report takes the byte before).
        uint32_t row;
    };
    for (const Case c :
         {Case{"a := a / z", true, "divide by Zero", 14}, Case{"h := h * h", false, "Math error", 13}}) {
        SCOPED_TRACE(c.fail);
        const std::string script = WithStatement(kDoublePairScript, c.fail);
        const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
        EXPECT_FALSE(whole.ok) << "a quotient by zero or a square beyond a Double in the last turn";
        EXPECT_EQ(whole.error, c.error);
        EXPECT_EQ(whole.t, u"ppp");
        EXPECT_EQ(whole.s, 1101 + 1112 + 1113 + 1110)
            << "1 + (2^-53 + 2^-78) rounds to 1 in extended precision";
        double x = 0.5;
        for (int n = 1; n <= 4; ++n) {
            x = static_cast<double>(x + 1.0L);
            if (n == 4) break;
            const double a = c.divides ? static_cast<double>(1.0L / (4 - n)) : 1.0;
            x = static_cast<double>(x - static_cast<long double>(a));
        }
        EXPECT_EQ(whole.x, x);
        ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, c.row);
    }
}

TEST(DebugExecDecoded, RealOverflowOnLocalsMatchesARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kRealOverflowScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "(1e160)^2 is beyond a Double";
    EXPECT_EQ(whole.t, u"oo");
    EXPECT_EQ(whole.s, 1 + 2);
    EXPECT_EQ(whole.x, 1e120 + 1e220);
    ExpectGroupedRunsAsEveryInstruction(kRealOverflowScript, whole, 6);
}

// A case of a script table: the statement put in place of FAIL, and the text of the error the run
// ends with ("" for none).
struct StatementCase {
    const char* what;
    const char* statement;
    const char* error;
};

// Runs `script` with `statement` in place of FAIL whole, then grouped and one instruction at a time
// as ExpectGroupedRunsAsEveryInstruction runs it: it fails in `errorRow`, or not at all where that
// is 0. The whole run is given back for the case's own checks.
LoopRun ExpectRowCaseRunsAsEveryInstruction(const char* script, const char* statement, uint32_t errorRow) {
    const std::string text = WithStatement(script, statement);
    const LoopRun whole = RunLoopScript(text.c_str(), false, 0, 0, 0);
    EXPECT_EQ(whole.ok, errorRow == 0) << whole.error;
    ExpectGroupedRunsAsEveryInstruction(text.c_str(), whole, errorRow);
    return whole;
}

// The same for a case of a script table, a failing one failing in `errorRow` with the case's
// error; every run leaves `t` behind.
LoopRun ExpectStatementRunsAsEveryInstruction(const std::string& script, const StatementCase& c, uint32_t errorRow,
                                              const std::u16string& t) {
    const LoopRun whole = ExpectRowCaseRunsAsEveryInstruction(script.c_str(), c.statement, *c.error ? errorRow : 0);
    EXPECT_EQ(whole.t, t);
    if (*c.error) {
        EXPECT_NE(whole.error.find(c.error), std::string::npos) << whole.error;
    }
    return whole;
}

// Reals on a procedure's locals of every number type and its parameters, at the edge of a
// Double's range: m is the largest Double and w 2^(967 + n), so m + w rounds back to m in the
// first two turns and reaches the least extended value beyond a Double in the third. FAIL is a
// case's statement, in row 7; each fails in the third turn, if at all.
const std::string kRealEdgeScript = R"(var i, k, s: Integer; t: string; x: Double;
procedure Edge(n: Integer; h: Double);
var m, a, z, w: Double; e: Extended; f: Single; q: Int64; j: Integer;
begin
  m := 1.7976931348623157e308; a := 0.5; e := 2; f := 0.25; q := 3; j := n; z := 1;
  w := 128; for k := 1 to 30 do w := w * 4294967296; w := w * (1 shl n);
  FAIL;
end;
begin
  s := 0; t := ''; x := 0;
  for i := 1 to 3 do
  begin
    t := t + 'c';
    s := s + i;
    Edge(i, i * 0.5);
  end;
end.
)";

TEST(DebugExecDecoded, RealsOfLocalsAtTheEdgeOfADoubleMatchARunThatSeesEveryInstruction) {
    const StatementCase cases[] = {
        {"Doubles of every type of local, a parameter among them",
         "z := j * a + f * q - h / e; w := z * z - h * j; x := x + w + z * q", ""},
        {"a Double sum rounding to the largest Double, then beyond it", "z := m + w; x := x + z / m",
         "Math error"},
        {"the same with inner products", "z := m * a * 2 + w * a * 2; x := x + z / m", "Math error"},
        {"the same compared", "if m * a * 2 + w * a * 2 * z > m then x := x + 1 else x := x + 2",
         "Math error"},
        // Stored into a Double without a check, as the general way stores it: infinite.
        {"an Extended sum beyond a Double stored into one", "z := e * m * a + w; x := x + z / m", ""},
        {"a Double quotient by zero", "if n = 3 then z := 0; x := x + q * a / z + j / f", "divide by Zero"},
        {"an Extended quotient by zero", "if n = 3 then z := 0; e := e + q * 1.5 / z - f; x := x + e",
         "divide by Zero"},
        // A fault is told from the expression's value: a step beyond the range is not taken back
        // by the steps after it.
        {"a Double sum beyond the largest Double halved back below it", "z := (m + w) / e; x := x + z / m",
         "Math error"},
        // 1 + 2^-53 + 2^-105 rounds to 1 + 2^-53 in extended precision, then to 1 (ties to even) in a
        // Double; rounded once to a Double it is 1 + 2^-52.
        {"a Double sum rounded twice, apart from rounding it once",
         "w := a; for k := 1 to 52 do w := w * a; w := w + w * w * 2; z := a * 2 + w; "
         "if a * 2 + w > 1 then x := x + 1; x := x + (z - 1) * 1000",
         ""},
        {"a Double product rounded twice, apart from rounding it once",
         "z := 9007199254740991; z := z * 2049 + a * j; x := z", ""},
        // 2^53 + 3 is no Double: 1.5 + it is 2^53 + 4, where 1.5 + the Double nearest it is 2^53 + 6.
        {"an Int64 beyond a Double's precision added to a Double", "q := 9007199254740995; z := a * 3 + q; x := z",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoopRun whole = ExpectStatementRunsAsEveryInstruction(kRealEdgeScript, c, 7, u"ccc");
        EXPECT_EQ(whole.s, 1 + 2 + 3);
        if (&c == &cases[1]) {
            EXPECT_EQ(whole.x, 2.0) << "m + w is m in the first two turns";
        }
        if (&c == &cases[4]) {
            EXPECT_EQ(whole.x, std::numeric_limits<double>::infinity());
        }
        if (&c == &cases[8]) {
            EXPECT_EQ(whole.x, 0.0) << "z is 1 in every turn, and so is the sum compared";
        }
        if (&c == &cases[9]) {
            const volatile long double product = 9007199254740991.0L * 2049;
            EXPECT_EQ(whole.x, static_cast<double>(product));
            EXPECT_NE(whole.x, 9007199254740991.0 * 2049) << "rounded once";
        }
        if (&c == &cases[10]) {
            EXPECT_EQ(whole.x, 9007199254740996.0);
        }
    }
}

// Real expressions on a procedure's locals and parameters of every number type, var parameters
// among them, operands used several times in one expression; types the real forms do not take (a
// Single in a Double expression, a Currency, a Byte) leave the general forms to run. FAIL is a
// case's statement, in row 6; each fails in the third call, if at all.
const std::string kRealOperandScript = R"(var i, k, s: Integer; t: string; x: Double; g: Extended;
procedure Mix(n: Integer; h: Double; var r: Double; c: Currency; f: Single; var e: Extended);
var a, b, z: Double; q: Int64; j: Integer; w: Extended; y: Byte;
begin
  a := n * 0.75; b := h + 0.5; q := n * 3; j := n + 1; w := n / 3; y := n; z := 0;
  FAIL;
end;
begin
  s := 0; t := ''; x := 0.25; g := 1.5;
  for i := 1 to 3 do
  begin
    t := t + 'p';
    s := s + i;
    Mix(i, i * 0.5, x, i * 1.25, i * 0.125, g);
  end;
  x := x + g;
end.
)";

TEST(DebugExecDecoded, RealsOfEveryOperandTypeMatchARunThatSeesEveryInstruction) {
    const StatementCase cases[] = {
        {"chains, stores and comparisons of Doubles, Integers, an Int64 and an Extended",
         "z := a * a - b * b + h; r := r + z * 2.0 + a * b; if a * a + b * b <= 4.0 then s := s + 100; "
         "if (j < q) and (z * z + a * h > 1.5) then s := s + 1000; z := 2.0 * a * b + w; "
         "e := e * 0.5 + w * q - j / a; r := r + z + q * a * j",
         ""},
        {"the var parameters read and written", "z := r * r + a * r - e * h; r := z * 0.5 + r * b; e := e * r - z * e", ""},
        {"a Single among Doubles", "z := a * f + b * f - h; r := r + z * f + a * b", ""},
        {"a Currency among Doubles", "z := a * c + b * h; r := r + z * 2 + c * b; if c * a > h + b then s := s + 100", ""},
        {"a Byte compared with a real expression", "if a * b + h < y then s := s + 100; if h * h - y >= b then s := s + 1000", ""},
        {"a sum of many products, each computed aside",
         "z := a * 1.5 + a * 2.5 + a * 3.5 + a * 4.5 + a * 5.5 + a * 6.5 + a * 7.5 + a * 8.5 + a * 9.5 + "
         "a * 10.5 + a * 11.5 + a * 12.5 + a * 13.5 + b * 14.5 + b * 15.5 + b * 16.5 + b * 17.5 + b * 18.5 + "
         "b * 19.5 + b * 20.5 + b * 21.5 + b * 22.5 + b * 23.5 + b * 24.5 + b * 25.5 + b * 26.5; r := r + z",
         ""},
        {"a division by zero inside an inner product",
         "if n = 3 then b := 0; z := a * h + h / b * a - j; r := r + z", "divide by Zero"},
        {"a division by an Integer zero in a comparison",
         "if n = 3 then j := 0; if a * b + h / j > 1.0 then s := s + 100", "divide by Zero"},
        {"a Double product beyond its range mid-expression",
         "if n = 3 then a := 1e300; z := a * a * 1e-300 + b; r := r + z", "Math error"},
        {"an Extended product beyond its range mid-expression",
         "if n = 3 then for k := 1 to 16 do w := w * 1e300; e := w * w * 0.5 + e; r := r + a", "Math error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectStatementRunsAsEveryInstruction(kRealOperandScript, c, 6, u"ppp");
    }
}

// Real expressions whose operands are found once and read in place afterwards, run in frames
// that come and go: Deep calls itself (the same expressions in a frame above, a local of the caller
// passed as a var parameter and written there), and is called from A and from C, whose frames hold
// as many items of other sizes, so that Deep's frame lies at the same item but other bytes each time.
// Nothing between those calls computes a real expression, so only the pop of Deep's frame tells that
// what was found in it is gone.
const char* const kRealFramesScript = R"(var i, k, s: Integer; t: string; x: Double;
procedure Deep(n: Integer; var r: Double);
var a, b, z, w: Double;
begin
  a := n * 0.5; b := 0.25; z := 0; w := 1;
  while w < 4 do
  begin
    z := z + a * b - a / 4 + w;
    r := r + z * a + b * z;
    if (w = 2) and (n > 0) then Deep(n - 1, z);
    w := w + 1;
    z := a * b + z * a - b * w;
  end;
  x := x + z * 0.001;
end;
procedure A(n: Integer);
var big: Extended;
begin
  big := n;
  Deep(n, x);
end;
procedure C(n: Integer);
var small: Integer;
begin
  small := n;
  Deep(n + 1, x);
end;
begin
  s := 0; t := ''; x := 0;
  for i := 1 to 3 do
  begin
    t := t + 'f';
    s := s + i;
    A(i);
    C(i);
  end;
end.
)";

TEST(DebugExecDecoded, RealsReadInPlaceInFramesThatComeAndGoMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kRealFramesScript, false, 0, 0, 0);
    ASSERT_TRUE(whole.ok) << whole.error;
    EXPECT_EQ(whole.t, u"fff");
    EXPECT_GT(whole.x, 1.0);
    ExpectGroupedRunsAsEveryInstruction(kRealFramesScript, whole, 0);
}

TEST(DebugExecDecoded, StringRoutinesMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kStringRoutineScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "Length of a Null Variant fails when i is 4";
    EXPECT_EQ(whole.t, u"o|o |o 2|o 28|");
    ExpectGroupedRunsAsEveryInstruction(kStringRoutineScript, whole, 25);
}

// Pos of Windows-1252 text in Unicode text holding a surrogate pair, which is one character ('?')
// there: a pair after the place found, before it (which moves it), none found, and a '?' sought.
constexpr const char* kPosPairScript = R"(var i, k, s: Integer; t: string; x: Double; u: string;
begin
  s := 0; t := ''; x := 0;
  for i := 1 to 4 do
  begin
    u := 'a;b' + IntToStr(i);
    if i >= 2 then u := u + #$D83D#$DE00;
    if i = 3 then u := #$D83D#$DE00 + u;
    u := u + ';c?';
    s := s * 7 + Pos(';', u) * 1000 + Pos('c', u) * 100 + Pos('?', u) * 10 + Pos('x', u) + Pos('', u);
    t := t + IntToStr(Pos('c?', u)) + IntToStr(Pos('b', u)) + '|';
  end;
end.
)";

TEST(DebugExecDecoded, PosInTextWithSurrogatePairsMatchesARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kPosPairScript, false, 0, 0, 0);
    ASSERT_TRUE(whole.ok) << whole.error;
    EXPECT_EQ(whole.t, u"63|73|84|73|");
    ExpectGroupedRunsAsEveryInstruction(kPosPairScript, whole, 0);
}

// Strings converted between the two kinds inside the forms that move and append them: Copy's
// result taken into an expression's AnsiString, a separator appended there and the sum stored into
// a string; Copy's result moved into an AnsiString, that assigned to a string; two strings added up
// into an AnsiString, one ending in the first half of a surrogate pair and the other beginning with
// its second half (the pair one '?', as the whole text converts), and an AnsiString with a separator
// stored into a string. The text holds characters Windows-1252 has (e-acute, the euro sign), one
// it lacks and a pair.
constexpr const char* kTextKindsScript =
    R"(var i, k, s: Integer; t: string; x: Double; u, v, w: string; a: AnsiString;
begin
  s := 0; t := ''; x := 0;
  u := 'ab' + #233 + #$20AC + #$0100 + #$D83D#$DE00 + 'z';
  for i := 0 to 8 do
  begin
    v := Copy(u, 1, i) + ';';
    a := Copy(u, i, 2);
    w := a;
    t := t + v + w + '|';
    v := Copy(u, 1, i);
    w := Copy(u, i + 1, 9);
    a := v + w;
    s := s * 3 + Length(a);
    v := a + ';';
    t := t + v;
  end;
end.
)";

TEST(DebugExecDecoded, TextConvertedBetweenKindsMatchesARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kTextKindsScript, false, 0, 0, 0);
    ASSERT_TRUE(whole.ok) << whole.error;
    // Each turn ends with the sum, seven characters long: the pair one '?' even where i splits it.
    EXPECT_EQ(whole.s, 7 * (19683 - 1) / 2);
    const std::u16string sum = u"ab\u00e9\u20ac??z;";
    EXPECT_EQ(whole.t, u";ab|" + sum + u"a;ab|" + sum + u"ab;b\u00e9|" + sum + u"ab\u00e9;\u00e9\u20ac|" +
                           sum + u"ab\u00e9\u20ac;\u20ac?|" + sum + u"ab\u00e9\u20ac?;??|" + sum +
                           u"ab\u00e9\u20ac??;?|" + sum + u"ab\u00e9\u20ac??;?z|" + sum +
                           u"ab\u00e9\u20ac??z;z|" + sum);
    ExpectGroupedRunsAsEveryInstruction(kTextKindsScript, whole, 0);
}

// Characters of strings read into variables: from a Unicode string into a Char (a unit below 0x80,
// #0, and one above it, which converts the general way), into a WideChar, from an AnsiString into
// an element, and into an element passed by reference. The index 0 fails in the last turn (i = 6).
constexpr const char* kStringCharScript =
    R"(var i, k, s: Integer; t: string; x: Double; u: string; a: AnsiString; c: Char; w: WideChar;
  cs: array[0..3] of Char;
procedure Take(var r: Char; const v: string; n: Integer);
begin
  r := v[n];
end;
begin
  s := 0; t := ''; x := 0; u := 'ab' + #0 + #233 + 'z'; a := 'Ab' + #128;
  for i := 1 to 6 do
  begin
    k := i mod 5 + 1;
    c := u[k];
    w := u[k];
    k := i mod 3 + 1;
    cs[i mod 4] := a[k];
    Take(cs[(i + 1) mod 4], u, i mod 5 + 1);
    s := s * 3 + Ord(c) + Ord(w) * 7 + Ord(cs[i mod 4]) * 11 + Ord(cs[(i + 1) mod 4]) * 13;
    t := t + c;
    k := 6 - i;
    c := u[k];
  end;
end.
)";

TEST(DebugExecDecoded, CharactersReadIntoVariablesMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kStringCharScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "u[0] fails when i is 6";
    const std::u16string u(u"ab\0\u00e9z", 5);
    const std::string a = "Ab\x80";
    int32_t s = 0;
    std::u16string t;
    for (int i = 1; i <= 6; ++i) {
        const char16_t c = u[static_cast<size_t>(i % 5)];  // é is 233 in Windows-1252 too
        const auto e = static_cast<unsigned char>(a[static_cast<size_t>(i % 3)]);
        s = s * 3 + c + c * 7 + e * 11 + c * 13;
        t += c;
    }
    EXPECT_EQ(whole.s, s);
    EXPECT_EQ(whole.t, t);
    ExpectGroupedRunsAsEveryInstruction(kStringCharScript, whole, 20);
}

// Characters of strings of every kind read into Char and WideChar variables, globals, locals and
// var parameters, and tested against sets: FAIL is a case's statement, in row 19; Take reads its
// characters in row 8.
const std::string kCharIntoScript = R"(type TKind = (kA, kB, kC, kD); TKinds = set of TKind;
var i, k, s: Integer; t: string; x: Double; u, e: string; a: AnsiString; wd: WideString; c: Char;
  w: WideChar; cs: set of Char; seen: TKinds; d: TKind;
procedure Take(const v: string; n: Integer; var r: Char; var q: TKinds);
var lc: Char; lw: WideChar; ln: Integer; ls: set of Char; ld: TKind;
begin
  ln := n; ls := ['b', 'z']; ld := kC;
  lc := v[ln]; lw := v[ln]; r := v[ln];
  if lc in ls then s := s + 5; if ld in q then s := s + 50; if r in cs then s := s + 500;
  s := s * 3 + Ord(lc) + Ord(lw) * 7;
end;
begin
  s := 0; t := ''; x := 0; u := 'ab' + #233 + #$20AC + 'z'; e := ''; a := 'Ab' + #128 + 'yz'; wd := u;
  cs := ['a', 'z', #233]; seen := [kA, kC]; d := kA; c := ' '; w := ' ';
  for i := 1 to 6 do
  begin
    t := t + 'c';
    k := i mod 6;
    FAIL;
    s := s * 3 + Ord(c) + Ord(w) * 7;
  end;
end.
)";

TEST(DebugExecDecoded, CharactersIntoVariablesAndSetsMatchARunThatSeesEveryInstruction) {
    const StatementCase cases[] = {
        // é and the euro sign convert the general way into a Char.
        {"a string's units into a Char and a WideChar; position 0 fails", "c := u[k]; w := u[k]",
         "Out of string range"},
        {"a position past the end", "w := u[k * 2]; c := u[k * 2]", "Out of string range"},
        {"an empty string", "if i = 5 then c := e[1] else c := u[k]", "Out of string range"},
        {"constant positions", "c := u[2]; w := u[4]; c := u[5]", ""},
        {"a WideString's units", "w := wd[k]; c := wd[k]", "Out of string range"},
        {"an AnsiString's characters into a Char and a WideChar", "c := a[k]; w := a[k]",
         "Out of string range"},
        {"locals and var parameters", "Take(u, k mod 5 + 1, c, seen)", ""},
        {"locals and var parameters; position 0 fails", "Take(u, k, c, seen)", "Out of string range"},
        {"members of sets of Char and of an enumeration",
         "c := u[k mod 5 + 1]; if c in cs then s := s + 1; if d in seen then s := s + 10; "
         "if c in ['b', #233] then s := s + 100; if d in [kB, kD] then d := kA else d := kB",
         ""},
    };
    // The turns each case begins: a position past the end fails in the third, an empty string in the
    // fifth.
    const size_t turns[std::size(cases)] = {6, 3, 5, 6, 6, 6, 6, 6, 6};
    for (size_t j = 0; j < std::size(cases); ++j) {
        SCOPED_TRACE(cases[j].what);
        ExpectStatementRunsAsEveryInstruction(kCharIntoScript, cases[j], j == 7 ? 8 : 19,
                                              std::u16string(turns[j], u'c'));
    }
}

// Characters of the two kinds compared: a string's character against a Char constant, a WideChar
// against a Char (the Char widened from Windows-1252) and a Char against a WideChar (the WideChar
// narrowed to Windows-1252): 'a', '=', the euro sign (0x80 in Windows-1252), a WideChar above 255
// (no byte of Windows-1252: '?') against #255, é, #0. Ordinals of characters, a byte and a
// character constant (a Cardinal) taken into an Integer; Ord(c) is 0 in the last turn (i = 6), where
// k div Ord(c) fails.
constexpr const char* kCharOrderScript =
    R"(var i, k, s: Integer; t: string; x: Double; u: string; c: Char; w: WideChar; e: Byte;
  cs: array[0..5] of Char;
begin
  s := 0; t := ''; x := 0; u := 'a=' + #$20AC + #$0100 + #$E9 + #0;
  cs[0] := 'a'; cs[1] := '='; cs[2] := #128; cs[3] := #255; cs[4] := #233; cs[5] := #0;
  for i := 1 to 6 do
  begin
    c := cs[i - 1];
    w := u[i];
    e := i * 40;
    if u[i] = '=' then s := s + 1;
    if w < c then t := t + '1' else t := t + '0';
    if c <= w then t := t + '1' else t := t + '0';
    if c <> u[i] then t := t + '1' else t := t + '0';
    if w >= 'a' then t := t + '1' else t := t + '0';
    while w = c do w := 'b';
    if c > w then t := t + '1' else t := t + '0';
    s := s * 3 + Ord(c);
    s := s xor Ord(w);
    s := s + Ord(e) - Ord('0');
    k := 1000000;
    k := k div Ord(c);
    s := s + k;
  end;
end.
)";

TEST(DebugExecDecoded, CharactersOfTwoKindsComparedMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kCharOrderScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "k div Ord(c) fails when i is 6";
    const char16_t units[] = {u'a', u'=', 0x20AC, 0x0100, 0xE9, 0};
    const uint8_t chars[] = {'a', '=', 0x80, 0xFF, 0xE9, 0};
    const auto widened = [](uint8_t c) { return c == 0x80 ? char16_t{0x20AC} : char16_t{c}; };
    const auto narrowed = [](char16_t w) {
        return w == 0x20AC ? uint8_t{0x80} : w == 0x0100 ? uint8_t{'?'} : static_cast<uint8_t>(w);
    };
    int32_t s = 0;
    std::u16string t;
    for (int i = 1; i <= 6; ++i) {
        const uint8_t c = chars[i - 1];
        char16_t w = units[i - 1];
        if (w == u'=') s += 1;
        for (const bool holds : {w < widened(c), c <= narrowed(w), c != narrowed(w), w >= u'a'})
            t += holds ? u'1' : u'0';
        if (w == widened(c)) w = u'b';
        t += c > narrowed(w) ? u'1' : u'0';
        s = (s * 3 + c) ^ w;
        s += i * 40 - '0';
        if (c != 0) s += 1000000 / c;
    }
    EXPECT_EQ(whole.s, s);
    EXPECT_EQ(whole.t, t);
    ExpectGroupedRunsAsEveryInstruction(kCharOrderScript, whole, 22);
}

// A run of the script on an executor without any line hook, and on one that sees every
// instruction: whether it ended well, s, x and where the error stands.
std::tuple<bool, int32_t, double, int32_t, int32_t> PlainRun(const char* script, bool everyInstruction) {
    const Compiled compiled = CompileText(script);
    TPSExec exec;
    EXPECT_TRUE(exec.LoadData(compiled.container));
    if (everyInstruction) exec.FOnRunLine = [](TPSExec&) {};
    const bool ok = exec.RunScript();
    return std::tuple(ok, Load<int32_t>(exec.GetVarNo(2)->Data()), Load<double>(exec.GetVarNo(4)->Data()),
                      exec.ExceptionProcNo(), exec.ExceptionPos());
}

// Functions building strings from their own results: a call's result appended, then popped; the
// string a function built moved into its Result (a var parameter's target too); Results set from
// a character or a string constant just before the return, shared, and appended to afterwards
// (Tree(0) must still be 'x'), and a string with room shared before an append (v keeps its
// length); an AnsiString Result appended to where it lies; an AnsiString moved
// into a UnicodeString temporary (converted the general way amid the appends). Tree(5) divides by
// zero between its appends.
constexpr const char* kStringTreeScript =
    R"(var i, k, s: Integer; t: string; x: Double; a: AnsiString; v: string;
function Tree(d: Integer): string;
begin
  if d = 0 then Result := 'x'
  else if d = 1 then Result := 'ab'
  else Result := '(' + Tree(d - 1) + ',' + Tree(d - 2) + Chr(k div (5 - d)) + ')';
end;
function Leaf(d: Integer): AnsiString;
begin
  if d > 1 then Result := '<' + Leaf(d - 1) + Chr(200) + '>' else Result := 'q';
end;
procedure Wrap(var r: string; d: Integer);
begin
  r := '[' + Tree(d) + ']';
end;
begin
  s := 0; t := ''; x := 0; k := 65;
  for i := 1 to 5 do
  begin
    t := Tree(0);
    t := t + 'y';
    v := t;
    t := t + Tree(i);
    a := Leaf(i) + 'é';
    s := s + Length(v);
    s := s + Length(t) * 10 + Length(a);
    Wrap(t, i - 1);
    t := t + Tree(0) + a;
    s := s + Length(t);
    a := a + Leaf(2) + t + Chr(k) + Leaf(1);
    s := s + Length(a);
    Print(t);
  end;
end.
)";

TEST(DebugExecDecoded, StringsBuiltFromCallResultsMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kStringTreeScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "Tree(5) divides by zero";
    EXPECT_EQ(whole.t, u"xy") << "the shared 'x' was never appended to in place";
    EXPECT_EQ(whole.printed.substr(0, 7), "[x]xqé");
    ExpectGroupedRunsAsEveryInstruction(kStringTreeScript, whole, 6);
}

// A call's result appended and then popped, where the string appended to has no room for it: a
// result built by appends (room after its characters) takes the string's characters in front; a
// result that shares its characters with a global (g, a) or is a constant must leave them as they
// are; an empty string takes the result whole. The last statement of the loop is the case's.
constexpr const char* kPrependScript =
    R"(var i, k, s: Integer; t: string; x: Double; g: string; a: AnsiString; b: AnsiString;
function Built(n: Integer): string;
var j: Integer;
begin
  Result := '';
  for j := 1 to n do Result := Result + Chr(96 + j) + '-';
end;
function Shared: string;
begin
  Result := g;
end;
function Ansi(n: Integer): AnsiString;
var j: Integer;
begin
  Result := '<' + IntToStr(n) + '>';
  for j := 1 to n do Result := Result + Chr(48 + j mod 10) + '-';
end;
function SharedAnsi: AnsiString;
begin
  Result := a;
end;
function Fails(n: Integer): string;
begin
  Result := Built(n) + IntToStr(100 div (3 - n));
end;
begin
  s := 0; k := 0; g := Built(20); a := 'fixed';
  for i := 1 to 3 do
  begin
    t := 'head' + Built(i * 8);
    s := s + Length(t);
    t := t + Built(30) + '|' + Shared;
    t := '' + Built(2) + t;
    b := 'ab';
    b := b + Ansi(i * 7);
    b := b + SharedAnsi;
    s := s + Length(b) * 100;
    FAIL
  end;
  Print(g + a + b);
end.
)";

TEST(DebugExecDecoded, ResultsTakingTheTextBeforeThemMatchARunThatSeesEveryInstruction) {
    const struct {
        const char* statement;
        uint32_t errorRow;  // 0: no error
        const char* what;
    } cases[] = {
        {"t := t + IntToStr(i);", 0, "every turn runs"},
        {"t := t + Fails(i);", 24, "the appended call fails in the last turn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoopRun whole = ExpectRowCaseRunsAsEveryInstruction(kPrependScript, c.statement, c.errorRow);
        if (c.errorRow == 0) {
            std::u16string built;
            for (char16_t j = 1; j <= 30; ++j) built += std::u16string{static_cast<char16_t>(96 + j), u'-'};
            const std::u16string g = built.substr(0, 40);
            EXPECT_EQ(whole.t, built.substr(0, 4) + u"head" + built.substr(0, 48) + built + u"|" + g + u"3");
            std::string ansi = "ab<21>";
            for (int j = 1; j <= 21; ++j) ansi += std::string{static_cast<char>('0' + j % 10), '-'};
            EXPECT_EQ(whole.printed, std::string(g.begin(), g.end()) + "fixed" + ansi + "fixed");
        }
    }
}

// Strings built from several call results, '(' + A + ',' + B + ')' as a tree of texts builds them:
// the string the first result is appended to gets room for the ones after it. Results too large
// for that room, of the other kind of string, sharing their characters with a global, or failing
// after the string grew must end as a run that sees every instruction ends. The first statement of
// the loop is the case's.
constexpr const char* kPiecesScript =
    R"(var i, k, s: Integer; t: string; x: Double; g: string; a: AnsiString; b: AnsiString;
function Run(n: Integer; c: Char): string;
var j: Integer;
begin
  Result := '';
  for j := 1 to n do Result := Result + c;
end;
function AnsiRun(n: Integer): AnsiString;
var j: Integer;
begin
  Result := '';
  for j := 1 to n do Result := Result + Chr(48 + j mod 10);
end;
function Shared: string;
begin
  Result := g;
end;
function Fails(n: Integer): string;
begin
  Result := Run(n * 40, 'f') + IntToStr(100 div (3 - n));
end;
begin
  s := 0; k := 0; g := Run(50, 'g'); a := 'fixed'; b := '';
  for i := 1 to 3 do
  begin
    FAIL
    s := s + Length(t) + Length(b) * 1000;
  end;
  Print(g + a + b);
end.
)";

TEST(DebugExecDecoded, StringsBuiltFromSeveralResultsMatchARunThatSeesEveryInstruction) {
    const struct {
        const char* statement;
        uint32_t errorRow;  // 0: no error
        const char* what;
    } cases[] = {
        {"t := '(' + Run(i * 40, 'a') + ',' + Run(i * 40, 'b') + ')';", 0, "results of one size"},
        {"t := '(' + Run(40, 'a') + ',' + Run(i * 300, 'b') + ')';", 0, "a later result too large for the room"},
        {"t := '(' + Run(i * 200, 'a') + ',' + Run(3, 'b') + Run(50, 'c') + ')';", 0, "three results"},
        {"t := '<' + Shared + '|' + Shared + '>';", 0, "results sharing their characters with a global"},
        {"b := '(' + AnsiRun(i * 40) + ',' + AnsiRun(i * 30) + ')';", 0, "Ansi results"},
        {"t := '(' + Run(i * 40, 'a') + ',' + AnsiRun(i * 40) + ')';", 0, "a result of the other kind"},
        {"t := t + Run(40, 'a') + Run(i * 40, 'b');", 0, "results appended to the string assigned"},
        {"t := '(' + Run(i * 40, 'a') + ',' + Fails(i) + ')';", 20, "a later result fails after the string grew"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoopRun whole = ExpectRowCaseRunsAsEveryInstruction(kPiecesScript, c.statement, c.errorRow);
        if (&c == &cases[0]) {
            EXPECT_EQ(whole.t, u"(" + std::u16string(120, u'a') + u"," + std::u16string(120, u'b') + u")");
            EXPECT_EQ(whole.s, 83 + 163 + 243);
        }
    }
}

TEST(DebugExecDecoded, IntegerArgumentsPushedWithTheirValuesMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kArgumentScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "i div k fails when k is 0";
    EXPECT_EQ(whole.t, u"aaaa");
    EXPECT_EQ(whole.x, 2 * 0.5 + 4 * 0.5 + 6 * 0.5 + 8 * 0.5);
    int32_t s = 0;
    for (int32_t i = 1, k = 4, b = 250; i <= 4; ++i) {
        b = (b + 3) & 0xFF;
        s += (i * 2 + 1) * 100 + b * 10 + (k - i);
        s += s % 7 * 2 + b;
        s += ((s % 1000) * 3 + 1 - i) * 2;
        if (--k == 0) break;
        s += i / k * 2;
    }
    EXPECT_EQ(whole.s, s);
    ExpectGroupedRunsAsEveryInstruction(kArgumentScript, whole, 17);
    EXPECT_EQ(PlainRun(kArgumentScript, false), PlainRun(kArgumentScript, true));
    EXPECT_EQ(std::get<1>(PlainRun(kArgumentScript, false)), s);
}

TEST(DebugExecDecoded, ArgumentsAndCallResultsMatchARunThatSeesEveryInstruction) {
    struct Case {
        const char* what;
        const char* statement;
        uint32_t errorRow;  // 0: no error
        int32_t s = 0;      // the s the run leaves (0: not checked here)
    } const cases[] = {
        {"Integer arguments from locals, parameters and constants", "s := s + Sum3(i * 2 - k, s, k + i)", 0},
        {"an argument's value fails", "s := s + Add(i, s div (3 - i))", 16},
        {"the result taken from the temporary fails", "s := s + k mod Add(i - 3, 0)", 16},
        {"a division by the result fails", "s := s div Add(i - 3, 0) + 1", 16},
        {"the called function fails", "s := s + Quot(s, 3 - i)", 8},
        {"Byte arguments and results", "b := b + Small(b); s := s + b + Small(i + 250)", 0},
        {"Int64 arguments and results", "w := w + Wide(w + i); s := s + w", 0},
        {"var parameters", "Bump(s, i); Bump(k, s mod 5 + 1)", 0},
        // Pass hands its own Result on, BumpOn its var parameter: references to what they refer to.
        {"a function's result and a var parameter passed on as they are",
         "s := s + Pass(i + s); BumpOn(s, i)", 0},
        // Each turn adds i to s, then Step makes s into (s + 3 + s) + (2 + s - 1).
        {"Integer arguments read through var parameters, with constants added and alone", "Step(s); Step(k)",
         0, 106},
        {"Integer arguments from elements of Integers and of Bytes",
         "SetLength(q, 4); SetLength(y, 5); q[i] := s; y[i] := i * 80; y[i + 1] := 9; "
         "s := s + Add(q[i], q[i - 1]) + Add(y[i], s)",
         0, 1582},
        {"string arguments", "s := s + Len(i, t + 'x') + Len(s, t)", 0},
        {"recursion beyond the stack", "s := s + Deep((i div 3) * 100000) + Deep(i)", 7},
        {"small frames across chunks of the stack", "s := s + Down(i * 1000) - Down(i * 1000 + k)", 0},
        {"real, Boolean and character arguments from globals, parameters and constants",
         "x := x + Mix(x, i > 1, 'b', e, g); f := i < 3; x := x + Mix(x, f, c, x, 1.5) + Mix(w, f, c, i, b)",
         0},
        {"a real argument from a var parameter, an Integer one widened", "Acc(x, i); Acc(x, e)", 0},
        {"the callee of Int64, real, Boolean and character arguments fails",
         "z := 3 - i; w := w + Part(x, z, True, c) + Part(e, w, f, c)", 9},
        {"real arguments across chunks of the stack", "x := x + DownReal(x, i * 1000) - DownReal(g, k)", 0},
        {"real arguments in recursion beyond the stack", "x := x + DeepReal(x, (i div 3) * 100000)", 9},
        // Added up when decoded: the constants after the first operand, all of them or those
        // before a variable's step.
        // Tk, Fb, Mv, Chk and Safe pass their Integer parameters on read through the frame where
        // the call pushed Integers for them (grouped), each item's type looked at (one by one).
        {"recursion reading Integer parameters through the frame", "s := s + Tk(i + 6, i + 2, k) + Fb(i + 9)",
         0, 305},
        {"a var parameter beside Integer parameters read through the frame", "Mv(i, k, s); Mv(s, i + 1, k)",
         0, 23},
        {"an error where Integer parameters are read through the frame, caught a call further out",
         "s := s + Safe(i, 3) + Safe(3, i)", 0, 406},
        {"an error where Integer parameters are read through the frame, caught nowhere", "s := s + Chk(i, 3)",
         8},
        {"Integer arguments adding and subtracting constants across the Integer's bounds",
         "k := 2147483646 + i; s := s + Add(k + 2 - 5 + 3, i + 1 - k) - Add(i - 1 - 1, k - 2147483647 + 9)",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = WithStatement(kCallCaseScript.c_str(), c.statement);
        const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
        EXPECT_EQ(whole.ok, c.errorRow == 0);
        EXPECT_EQ(whole.t, u"ccc") << "each case fails in the last turn, if at all";
        ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, c.errorRow);
        EXPECT_EQ(PlainRun(script.c_str(), false), PlainRun(script.c_str(), true));
        if (&c == &cases[0]) {
            int32_t s = 0;
            for (int32_t i = 1; i <= 3; ++i) {
                s += i;
                const int32_t a = i * 2 - 3, d = 3 + i;
                s += (a + s) + (s + d) - (a + d * 2);
            }
            EXPECT_EQ(whole.s, s);
        }
        if (c.s != 0) {
            EXPECT_EQ(whole.s, c.s);
        }
        if (&c == &cases[std::size(cases) - 1]) {
            // Each step wraps: k + 2 - 5 + 3 is k even where k + 2 is beyond the greatest Integer.
            uint32_t s = 0;
            for (uint32_t i = 1; i <= 3; ++i) {
                s += i;
                const uint32_t k = 2147483646u + i;
                s += (k + 2 - 5 + 3) + (i + 1 - k);
                s -= (i - 1 - 1) + (k - 2147483647u + 9);
            }
            EXPECT_EQ(whole.s, static_cast<int32_t>(s));
        }
    }
}

// Exceptions in a loop, as jobs raise and handle them: try statements with finally and except
// parts, errors raised one and two calls down, Break, Continue and Exit leaving a try statement
// early, errors raised in a finally part and in an except part. FAIL is a case's statement (row
// 11); each fails in the third turn, if at all.
const std::string kFrameCaseScript = R"(var i, k, s: Integer; t: string; x: Double;
function Fails(n: Integer): Integer; begin if n mod 3 = 0 then RaiseException(erCustomError, 'bad ' + IntToStr(n)); Result := n * 2; end;
function Guarded(n: Integer): Integer; begin Result := 0; try try Result := Fails(n); if n = 4 then Exit; Result := Result + 1; finally x := x + 1; end; except Result := -Length(ExceptionParam); end; end;
function Twice(n: Integer): Integer; begin Result := Fails(n) + Fails(n + 1); end;
begin
  s := 0; t := ''; x := 0;
)" + std::string(kThreeTurns);

TEST(DebugExecDecoded, ExceptionFramesMatchARunThatSeesEveryInstruction) {
    struct Case {
        const char* what;
        const char* statement;
        uint32_t errorRow;  // 0: no error
        int32_t s;          // the s the run leaves
    } const cases[] = {
        // Guarded(n) is 2n + 1, 2n for n = 4 (Exit), -Length('bad 3') for n = 3 and 6.
        {"finally and except parts, an error one call down, Exit from the try part",
         "s := s + Guarded(i) + Guarded(i + 3)", 0, 6 + (3 + 8) + (5 + 11) + (-5 - 5)},
        {"errors two calls down handled in a loop, a finally part within",
         "for k := 1 to 3 do try try s := s + Twice(i + k) finally s := s + 100 end except s := s + 1 end", 0,
         966},
        {"Break and Continue leaving a try statement with a finally part",
         "for k := 1 to 4 do try if k = 2 then Continue; if k = 4 then Break; "
         "s := s + k finally s := s + 10 end",
         0, 6 + 3 * (1 + 3 + 40)},
        {"an error no except part handles, after the finally part",
         "try s := s + Fails(i) finally s := s + 100 end", 2, 6 + 2 + 4 + 3 * 100},
        {"an error in a finally part", "try s := s + 1 finally s := s + 100 div (3 - i) end", 11,
         6 + 3 + 50 + 100},
        {"an error in an except part", "try s := s + Fails(i * 3) except s := s + 100 div (3 - i) end", 11,
         6 + 50 + 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = WithStatement(kFrameCaseScript.c_str(), c.statement);
        const LoopRun whole = RunLoopScript(script.c_str(), false, 0, 0, 0);
        EXPECT_EQ(whole.ok, c.errorRow == 0) << whole.error;
        EXPECT_EQ(whole.t, u"ccc") << "each case fails in the last turn, if at all";
        EXPECT_EQ(whole.s, c.s);
        ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, c.errorRow);
        EXPECT_EQ(PlainRun(script.c_str(), false), PlainRun(script.c_str(), true));
    }
}

// Recursion with frames of many sizes (Down's locals grow by a word from one to the next): each
// fills the stack's chunks up to another place, so that some call finds room in its chunk for its
// arguments but not for its return address, or for neither. The outcome is that of a run that sees
// every instruction.
TEST(DebugExecDecoded, CallsAtTheEndOfAChunkOfTheStackMatchARunThatSeesEveryInstruction) {
    for (int words = 1; words <= 24; ++words) {
        SCOPED_TRACE(words);
        const std::string script =
            "var i, k, s: Integer; t: string; x: Double;\n"
            "function Down(n: Integer): Integer; var a: array[1.." +
            std::to_string(8 * words) +
            "] of Byte; begin if n = 0 then Result := 0 else Result := Down(n - 1) + 1; end;\n"
            "begin\n"
            "  s := 0;\n"
            "  for i := 1 to 3 do s := s + Down(i * 600);\n"
            "end.\n";
        const auto plain = PlainRun(script.c_str(), false);
        EXPECT_EQ(plain, PlainRun(script.c_str(), true));
        EXPECT_TRUE(std::get<0>(plain));
        EXPECT_EQ(std::get<1>(plain), 600 + 1200 + 1800);
    }
}

// Methods of a host object called in a loop, as jobs call them: Self and the arguments pushed with
// the call, the result stored through its reference. L is the host's list, M nil; FAIL is a case's
// statement; each fails in the third turn, if at all.
const std::string kMethodCaseScript =
    R"(var i, k, s: Integer; t: string; x: Double; b: Byte; L, M: TStrings; function Cnt(o: TStrings; d: Double; c: Char): Integer; begin Result := o.Count + Trunc(d) + Ord(c); end;
begin
  L := List; M := nil; s := 0; t := ''; x := 0; b := 7; k := 3;
)" + std::string(kThreeTurns);

constexpr const char* kMethodHost = R"(class TObject
  procedure Free
class TStrings : TObject
  function AddTo(X: Integer): Integer;
  procedure Hold(X: Integer);
  property Strings "string Integer" r
  property Count "Integer" r
  property Held "string Integer" r
  property Wide "string Integer" r
  property Fault "string Integer" r
  property HeldCount "Integer" r
function List: TStrings;
function Fails(X: Integer): Integer;
)";

// The executor a method of the host class runs for (Hold pauses it).
TPSDebugExec* gMethodExec = nullptr;

int32_t AddToCount(TStrings* self, int32_t x) {
    return self->Count() * 100 + x;
}
void HoldRun(TStrings*, int32_t) {
    gMethodExec->Pause();
}
void FreeObject(TObject* self) {
    delete self;
}
// Property reads: one that pauses the run, one whose text is not ASCII, one that raises.
std::string HeldText(TStrings* self, int32_t index) {
    gMethodExec->Pause();
    return self->Strings(index);
}
std::string WideText(TStrings* self, int32_t index) {
    return self->Strings(index) + "\xC3\xA9";
}
std::string FaultText(TStrings*, int32_t index) {
    throw Exception("No text at " + std::to_string(index));
}
// HeldCount pauses the run at its read number gHeldCountPauseAt of the run.
int gHeldCountPauseAt = 1;
int gHeldCountReads = 0;
int32_t HeldCount(TStrings* self) {
    if (++gHeldCountReads == gHeldCountPauseAt) gMethodExec->Pause();
    return self->Count();
}
// Moves HeldCount's pause to another read for one scope; the read it was at again afterwards,
// however the scope is left.
class HeldCountPausesAt {
public:
    explicit HeldCountPausesAt(int read) : fSaved(gHeldCountPauseAt) { gHeldCountPauseAt = read; }
    ~HeldCountPausesAt() { gHeldCountPauseAt = fSaved; }
    HeldCountPausesAt(const HeldCountPausesAt&) = delete;
    HeldCountPausesAt& operator=(const HeldCountPausesAt&) = delete;

private:
    const int fSaved;
};

LoopRun RunMethodScript(const char* script, bool everyInstruction, size_t stopAfter, size_t pauseAt, int steps) {
    const THostDeclarations host = THostDeclarations::Parse(kMethodHost);
    TPSPascalCompiler c;
    c.OnUses = [&host](TPSPascalCompiler& comp, const std::string& unit) {
        comp.AddFunction("procedure Print(S: string);");
        comp.AddFunction("procedure Where;");
        return unit == "SYSTEM" && host.Register(comp, "SYSTEM");
    };
    Compiled compiled;
    EXPECT_TRUE(c.Compile(script)) << (c.MsgCount() ? c.Msg(0)->MessageToString() : "");
    c.GetOutput(compiled.container);
    c.GetDebugOutput(compiled.debug);
    return RunCompiledLoop(compiled, everyInstruction, stopAfter, pauseAt, steps, [](TPSDebugExec& exec) {
        gMethodExec = &exec;
        gHeldCountReads = 0;
        TPSRuntimeClassImporter* ri = TPSRuntimeClassImporter::CreateAndRegister(exec, true);
        ri->Add(TObject::StaticClassInfo())->RegisterMethod(Method<&FreeObject>(), "Free");
        TPSRuntimeClass* strings = ri->Add(TStrings::StaticClassInfo());
        strings->RegisterMethod(Method<&AddToCount>(), "AddTo");
        strings->RegisterMethod(Method<&HoldRun>(), "Hold");
        strings->RegisterPropertyHelper(PropGet<&TStrings::Strings>(), {}, "Strings");
        strings->RegisterPropertyHelper(PropGet<&TStrings::Count>(), {}, "Count");
        strings->RegisterPropertyHelper(PropGet<&HeldText>(), {}, "Held");
        strings->RegisterPropertyHelper(PropGet<&WideText>(), {}, "Wide");
        strings->RegisterPropertyHelper(PropGet<&FaultText>(), {}, "Fault");
        strings->RegisterPropertyHelper(PropGet<&HeldCount>(), {}, "HeldCount");
        auto* list = new TStringList();
        list->Add("a");
        RegisterNativeCallable(exec, "List", [list]() -> TObject* { return list; });
        // A routine that fails without saying why.
        exec.RegisterFunctionName("Fails", [](TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) { return false; },
                                  nullptr, nullptr);
        return std::function<void()>([list]() {
            if (TObjectHandles::IsLive(list)) delete list;  // unless the script freed it
        });
    });
}

// A statement of kMethodCaseScript and what its run leaves.
struct MethodCase {
    const char* what;
    const char* statement;
    int32_t s;          // s at the end (or when the run failed)
    const char* error;  // "" for none; it stands in the row of FAIL
    const char* held;   // where the run held (LoopRun::held)
};

// Each case run whole, then as ExpectGroupedRunsAsEveryInstruction runs it.
void ExpectMethodCasesAsEveryInstruction(std::span<const MethodCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = WithStatement(kMethodCaseScript.c_str(), c.statement);
        const LoopRun whole = RunMethodScript(script.c_str(), false, 0, 0, 0);
        EXPECT_EQ(whole.ok, *c.error == '\0');
        EXPECT_EQ(whole.s, c.s);
        EXPECT_EQ(whole.error.substr(0, std::string_view(c.error).size()), c.error);
        ExpectGroupedRunsAsEveryInstruction(script.c_str(), whole, *c.error ? 8 : 0, RunMethodScript);
        std::string held;
        for (const std::string& h : whole.held) held += h + " ";
        EXPECT_EQ(held, c.held) << "a pause holds the run with the items of the one-by-one run on the stack";
    }
}

TEST(DebugExecDecoded, HostMethodCallsMatchARunThatSeesEveryInstruction) {
    const MethodCase cases[] = {
        {"an Integer argument from a global", "s := s + L.AddTo(i)", 6 + 3 * 100 + 6, "", ""},
        {"arguments computed, of another type and constant",
         "s := s + L.AddTo(i * k) + L.AddTo(b) + L.AddTo(5)", 6 + 3 * 300 + 18 + 21 + 15, "", ""},
        {"a method on nil", "if i = 3 then L := M; s := s + L.AddTo(i)", 6 + 2 * 100 + 3,
         "Null Pointer Exception", ""},
        {"a procedure on nil", "if i = 2 then L := M; L.Hold(i)", 3, "Null Pointer Exception", "12:3 "},
        {"a method of an object the script freed", "if i = 3 then L.Free; s := s + L.AddTo(i)",
         6 + 2 * 100 + 3, "Exception: Object reference to no live object", ""},
        {"a method that pauses the run before the next instruction", "L.Hold(i); s := s + L.AddTo(k)",
         6 + 3 * 103, "", "11:3 15:3 19:3 "},
        {"a host routine that fails without saying why", "if i = 3 then s := s + Fails(i)", 6,
         "Could not call proc", ""},
        {"an object, a real and a character passed to a script function", "x := i; s := s + Cnt(L, x, 'a')",
         6 + 3 * 98 + 6, "", ""},
        // Length taken of the text a property read leaves on top of the stack (the list holds "a").
        {"Length of a property's text", "s := s + Length(L.Strings[0]) * 10 + Length(t)", 6 + 3 * 10 + 6, "",
         ""},
        {"Length of a property read out of range", "s := s + Length(L.Strings[i div 3])", 6 + 2,
         "Exception: List index out of bounds (1)", ""},
        {"Length of a property of nil", "if i = 3 then L := M; s := s + Length(L.Strings[0])", 6 + 2,
         "Could not call proc", ""},
        {"Length of a property of an object the script freed",
         "if i = 3 then L.Free; s := s + Length(L.Strings[0])", 6 + 2,
         "Exception: Object reference to no live object", ""},
        // A property read with Self and its index read where they lie, no item made for them; the
        // index of another type than the item it goes to runs the instructions one by one.
        {"a property read, its index a variable", "k := 0; t := t + L.Strings[k]; s := s + L.Count * 10",
         6 + 3 * 10, "", ""},
        {"a property read, its index a Byte", "b := 0; t := t + L.Strings[b]", 6, "", ""},
        {"a property read out of range", "k := i div 3; t := t + L.Strings[k]", 6,
         "Exception: List index out of bounds (1)", ""},
        {"a property read on nil", "k := 0; if i = 3 then L := M; t := t + L.Strings[k]", 6,
         "Could not call proc", ""},
        {"a property without an index read on nil", "if i = 2 then L := M; s := s + L.Count", 4,
         "Could not call proc", ""},
        {"a property read of an object the script freed",
         "k := 0; if i = 3 then L.Free; t := t + L.Strings[k]", 6,
         "Exception: Object reference to no live object", ""},
        // Length of such a read: the text measured where it stays ASCII, no string made for it.
        {"Length of a property read, its index a variable", "k := 0; s := s + Length(L.Strings[k]) * 10",
         6 + 3 * 10, "", ""},
        {"Length of a property read out of range, its index a variable",
         "k := i div 3; s := s + Length(L.Strings[k])", 6 + 2, "Exception: List index out of bounds (1)", ""},
        {"Length of a property read on nil, its index a variable",
         "k := 0; if i = 3 then L := M; s := s + Length(L.Strings[k])", 6 + 2, "Could not call proc", ""},
        {"Length of a property read of an object the script freed, its index a variable",
         "k := 0; if i = 3 then L.Free; s := s + Length(L.Strings[k])", 6 + 2,
         "Exception: Object reference to no live object", ""},
    };
    ExpectMethodCasesAsEveryInstruction(cases);
}

// The Length of a property's text taken into the temporary a calculation then uses (s := s op
// Length(L.P[k])): the read called once a turn with the same Self and index; its errors (the
// index out of range, nil, a freed object: the table above) and a pause in it as when every
// instruction runs; a text that is not ASCII and a result that wraps as written. Handled errors
// go on with the stack as the handler finds it.
TEST(DebugExecDecoded, LengthsOfPropertyReadsInACalculationMatchARunThatSeesEveryInstruction) {
    const MethodCase cases[] = {
        {"added, its index a variable", "k := 0; s := s + Length(L.Strings[k])", 6 + 3, "", ""},
        {"subtracted, its index a constant", "s := s - Length(L.Strings[0])", 6 - 3, "", ""},
        {"a text that is not ASCII, multiplied", "s := s * Length(L.Wide[0])", ((1 * 2 + 2) * 2 + 3) * 2, "",
         ""},
        {"a sum that wraps", "s := 2147483647; s := s + Length(L.Strings[0])",
         std::numeric_limits<int32_t>::min(), "", ""},
        {"a read that raises",
         "if i = 3 then s := s + Length(L.Fault[i]) else s := s + Length(L.Strings[0])", 6 + 2,
         "Exception: No text at 3", ""},
        {"a read that raises, handled",
         "try s := s + Length(L.Fault[i]) except s := s + 100 end; s := s + Length(L.Strings[0])",
         6 + 3 * 101, "", ""},
        {"a read of an object freed, handled",
         "try if i = 3 then L.Free; s := s + Length(L.Strings[0]) except s := s + 100 end", 6 + 2 + 100, "", ""},
    };
    ExpectMethodCasesAsEveryInstruction(cases);
}

// For loops whose bound is a property of a host object, read again each time round: the read is
// called once a turn, the bound computed from it after the count.
TEST(DebugExecDecoded, ForLoopBoundsReadFromHostPropertiesMatchARunThatSeesEveryInstruction) {
    const MethodCase cases[] = {
        // The list holds one string: Count is 1.
        {"a bound computed from the read", "for k := 0 to L.Count + i - 2 do s := s + k + 10", 6 + 10 + 21 + 33,
         "", ""},
        {"a bound counted down to", "for k := 3 downto L.Count - i do s := s + k", 6 + 6 + 5 + 3, "", ""},
        {"a bound the body changes, then divides by zero",
         "for k := 0 to L.Count div s do if i = 3 then s := 0", 0, "divide by Zero", ""},
        {"the object made nil in the body",
         "for k := 0 to L.Count do begin s := s + 1; if i = 3 then L := M end", 6 + 2 + 2 + 1,
         "Could not call proc", ""},
        {"the object freed in the body",
         "for k := 0 to L.Count do begin s := s + 1; if i = 3 then L.Free end", 6 + 2 + 2 + 1,
         "Exception: Object reference to no live object", ""},
        {"the object freed in the body, handled",
         "try for k := 0 to L.Count do begin s := s + 1; if i = 3 then L.Free end; except s := s + 100 end",
         6 + 2 + 2 + 1 + 100, "", ""},
    };
    ExpectMethodCasesAsEveryInstruction(cases);
}

// A property read that pauses the run, its text measured into a calculation or its value a loop's
// bound: with a listener the run holds as the one that sees every instruction; without one, where
// the read on its own (hPropertyRead) holds it, after the read's pops with the value's item made.
TEST(DebugExecDecoded, PausesInPropertyReadsHoldWhereTheReadOnItsOwnHolds) {
    const auto run = [](const char* statement, bool everyInstruction, size_t stopAfter) {
        const std::string script = WithStatement(kMethodCaseScript.c_str(), statement);
        return RunMethodScript(script.c_str(), everyInstruction, stopAfter, 0, 0);
    };
    const auto expectAsEveryInstruction = [&](const char* statement, int32_t s) {
        SCOPED_TRACE(statement);
        const LoopRun whole = run(statement, false, 0);
        const LoopRun reference = run(statement, true, 0);
        EXPECT_TRUE(whole.ok);
        EXPECT_EQ(whole.s, s);
        EXPECT_EQ(whole.lines, reference.lines);
        EXPECT_EQ(whole.held, reference.held);
        ExpectSameOutcome(whole, reference);
        const LoopRun quiet = run(statement, false, kNothingListens);
        ExpectSameOutcome(quiet, reference);
        EXPECT_FALSE(quiet.held.empty());
        return quiet.held;
    };
    // The Length's Integer made, then the calculation "* 1" on it: the read on its own.
    EXPECT_EQ(expectAsEveryInstruction("s := s + Length(L.Held[0])", 6 + 3),
              expectAsEveryInstruction("s := s + Length(L.Held[0]) * 1", 6 + 3));
    // The bound read first by the loop's head on its own, then by each step: the pause in the
    // first read, then in the second, the first step's.
    const char* const loop = "for k := 0 to L.HeldCount + 1 do s := s + k";
    const std::vector<std::string> inHead = expectAsEveryInstruction(loop, 6 + 3 * 3);
    const HeldCountPausesAt secondRead(2);
    EXPECT_EQ(expectAsEveryInstruction(loop, 6 + 3 * 3), inHead);
}

TEST(DebugExecDecoded, CallsAndReturnsMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kCallScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "100 div (4 - i) fails when i is 4";
    EXPECT_EQ(whole.t, u"ffff");
    const auto fib = [](int n) {
        int a = 0, b = 1;
        for (; n > 0; --n) b = std::exchange(a, b) + b;
        return a;
    };
    int32_t s = 0;
    for (int32_t i = 1; i <= 4; ++i) {
        s += fib(i + 3) + i;
        s += i == 2 ? -1 : 10 / (i - 2) + 1;  // Inner's division fails for 0; Outer handles it
        if (i == 4) break;
        s += 100 / (4 - i);
    }
    EXPECT_EQ(whole.s, s);
    EXPECT_EQ(whole.x, 1.0 + 2 + 3 + 4);
    ExpectGroupedRunsAsEveryInstruction(kCallScript, whole, 17);
    // Without any line hook a return also pops the caller's arguments: the same outcome and the
    // same error position as a run that sees every instruction.
    EXPECT_EQ(PlainRun(kCallScript, false), PlainRun(kCallScript, true));
    EXPECT_EQ(std::get<1>(PlainRun(kCallScript, false)), s);
}

TEST(DebugExecDecoded, ReturnsOfEveryKindMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kReturnScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "100 div (3 - i) fails when i is 3";
    const std::function<std::u16string(int)> tag = [&tag](int n) { return n > 2 ? tag(n - 1) + u"g" : u"h"; };
    int32_t s = 0, k = 3;
    std::u16string t;
    double x = 0;
    for (int32_t i = 1; i <= 4; ++i) {
        t += tag(i);
        s += i * (s % 5 * 2);
        s += static_cast<int32_t>(t.size()) + 1 + i * 2 + k * 3;
        t.append(static_cast<size_t>(i % 3), u'v');
        --k;
        s += k == 0 ? -1 : 10 / k + i;  // Depth's division fails for 0; Safe handles it
        x += static_cast<double>(tag(i + 1).size()) * 0.5;
        if (i == 3) break;
        s += 100 / (3 - i);
    }
    EXPECT_EQ(whole.s, s);
    EXPECT_EQ(whole.t, t);
    EXPECT_EQ(whole.x, x);
    ExpectGroupedRunsAsEveryInstruction(kReturnScript, whole, 22);
    EXPECT_EQ(PlainRun(kReturnScript, false), PlainRun(kReturnScript, true));
    EXPECT_EQ(std::get<1>(PlainRun(kReturnScript, false)), s);
}

// An executor whose host routines can make the decoded code out of date, as loading debug data does.
struct RedecodingExec : TPSExec {
    using TPSExec::InvalidateDecodedCode;
};

TEST(DebugExecDecoded, ReturnsToCodeDecodedAgainSinceTheCallGoOnAsARunThatSeesEveryInstruction) {
    // Without the hook the code goes out of date in the host routine; with it, in the hook before
    // the next instruction, which runs on in the code out of date and calls from there. Each
    // pause ends the run, and with it the code out of date.
    for (const auto& [script, everyInstruction] :
         {std::pair{kRedecodeScript, false}, std::pair{kRedecodeScript, true},
          std::pair{kRedecodeBeforeReturnScript, false}, std::pair{kRedecodeBeforeReturnScript, true}}) {
        const Compiled compiled = CompileText(script);
        RedecodingExec exec;
        bool due = false;
        int pauses = 0;
        RegisterNativeCallable(exec, "Print", [&](const std::string&) {
            if (everyInstruction)
                due = true;
            else
                exec.InvalidateDecodedCode();
        });
        RegisterNativeCallable(exec, "Where", [&]() {
            ++pauses;
            exec.Pause();
        });
        ASSERT_TRUE(exec.LoadData(compiled.container));
        if (everyInstruction)
            exec.FOnRunLine = [&](TPSExec&) {
                if (std::exchange(due, false)) exec.InvalidateDecodedCode();
            };
        for (int run = 0; run < 10; ++run) {
            EXPECT_TRUE(exec.RunScript()) << everyInstruction;
            if (exec.Status() != isPaused) break;
        }
        EXPECT_EQ(exec.Status(), isLoaded) << everyInstruction;
        EXPECT_EQ(pauses, 3) << everyInstruction;
        // Rec(3) is 3 + 2 + 1 + 0, Rec(1) is 1 + 2 + Rec(0).
        EXPECT_EQ(Load<int32_t>(exec.GetVarNo(2)->Data()), (script == kRedecodeScript ? 6 : 4) * (1 + 2 + 3))
            << everyInstruction;
    }
}

// Case statements chosen by table (Integer labels, lists and ranges, an else part; characters;
// an enumeration without an else part), characters and enumerations compared with their own kind
// and characters tested against a set, and strings built by appends: a function's result, chains of a
// character and a Windows-1252 constant, a string appended to itself and one reached through a var parameter
// that the append reads again. The division in the last statement fails in the last turn (i = 12).
constexpr const char* kOrdinalScript = R"(type TDay = (Mon, Tue, Wed, Thu, Fri);
var i, k, s: Integer; t: string; c: Char; d: TDay; u: string; cs: set of Char;
function Kind(n: Integer): Integer;
begin
  case n mod 9 of
    0: Result := 10;
    1, 2: Result := 20;
    3..5: Result := 30;
    6, 7..7: Result := 40;
  else
    Result := 50;
  end;
end;
function Letter(x: Char): Integer;
begin
  case x of
    'a': Result := 1;
    'b'..'d': Result := 2;
    'x', 'a', 'y': Result := 3;
  else
    Result := 0;
  end;
end;
procedure Grow(var a: string; n: Integer);
begin
  a := a + IntToStr(n) + ',' + a;
end;
begin
  s := 0; t := ''; u := 'ab'; cs := ['a', 'c', 'e'];
  for i := 1 to 12 do
  begin
    s := s + Kind(i);
    c := Chr(Ord('a') + i mod 5);
    if c <> 'b' then s := s + Letter(c);
    if c in cs then s := s + 100;
    if (c >= 'c') and (c < 'e') then s := s + 1000;
    d := TDay(i mod 5);
    if (c = 'a') or (c = 'e') or (d = Fri) then s := s + 5;
    case d of
      Mon: s := s + 1;
      Tue, Wed: s := s + 2;
      Thu: s := s + 3;
    end;
    t := t + IntToStr(i mod 10);
    t := t + c + ';'#228;
    if i mod 4 = 0 then Grow(t, i);
    u := u + u;
    s := s + Length(u) mod 7;
    k := 10 div (12 - i);
  end;
  Print(t);
end.
)";

TEST(DebugExecDecoded, CaseTablesCharactersAndAppendsMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kOrdinalScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "10 div (12 - i) fails when i is 12";
    // The string built turn by turn as the rules build it.
    std::u16string t;
    int32_t s = 0;
    const auto kind = [](int n) {
        switch (n % 9) {
            case 0:
                return 10;
            case 1:
            case 2:
                return 20;
            case 3:
            case 4:
            case 5:
                return 30;
            case 6:
            case 7:
                return 40;
            default:
                return 50;
        }
    };
    const auto letter = [](char x) {
        if (x == 'a') return 1;
        if (x >= 'b' && x <= 'd') return 2;
        if (x == 'x' || x == 'y') return 3;
        return 0;
    };
    size_t u = 2;
    for (int i = 1; i <= 12; ++i) {
        s += kind(i);
        const char c = static_cast<char>('a' + i % 5);
        if (c != 'b') s += letter(c);
        if (c == 'a' || c == 'c' || c == 'e') s += 100;
        if (c >= 'c' && c < 'e') s += 1000;
        if (c == 'a' || c == 'e' || i % 5 == 4) s += 5;
        s += i % 5 == 0 ? 1 : i % 5 <= 2 ? 2 : i % 5 == 3 ? 3 : 0;
        t += static_cast<char16_t>('0' + i % 10);
        t += static_cast<char16_t>(c);
        t += u";\u00e4";
        if (i % 4 == 0) {
            std::u16string n;
            for (char ch : std::to_string(i)) n += static_cast<char16_t>(ch);
            t = t + n + u"," + t;
        }
        u *= 2;
        s += static_cast<int32_t>(u % 7);
    }
    EXPECT_EQ(whole.s, s);
    EXPECT_EQ(whole.t, t);
    ExpectGroupedRunsAsEveryInstruction(kOrdinalScript, whole, 49);
}

// Pops where the ways of a case statement's arms join: a string selector's copy (which must be
// released there: a leak otherwise), an Integer one's, and the Pointers that lead to elements
// popped one by one; the arms leave through Exit and Break too, and the last turn fails in an arm.
constexpr const char* kJoinPopScript = R"(var i, k, s: Integer; t: string; u: string; a: array of Integer;
function Pick(const w: string; n: Integer): Integer;
begin
  case w + IntToStr(n mod 2) of
    'a0': Result := 1;
    'b1', 'a1': begin Result := 2; Exit; end;
  else
    Result := 3;
  end;
  Result := Result * 10;
end;
begin
  s := 0; t := ''; SetLength(a, 4);
  for i := 1 to 12 do
  begin
    u := Chr(Ord('a') + i mod 3);
    case u of
      'a': t := t + u;
      'b': begin t := t + 'B'; s := s + Pick(u, i); end;
    else
      s := s + Pick(u + u, i);
    end;
    case i mod 4 of
      0: a[i mod 4] := a[i mod 4] + i;
      1, 2: begin a[i mod 4 + 1] := a[i mod 4] + s; if i = 10 then Break; end;
    else
      s := s + a[(i + 1) mod 4];
    end;
    s := s + Pick('a', i);
    k := 10 div (11 - i);
  end;
  for i := 0 to 3 do s := s + a[i];
end.
)";

TEST(DebugExecDecoded, PopsWhereCaseArmsJoinMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kJoinPopScript, false, 0, 0, 0);
    EXPECT_TRUE(whole.ok) << whole.error << " (the loop breaks at i = 10, before the division by 0)";
    const auto pick = [](const std::string& w, int n) {
        const std::string key = w + static_cast<char>('0' + n % 2);
        if (key == "a0") return 10;
        if (key == "b1" || key == "a1") return 2;
        return 30;
    };
    int32_t s = 0;
    std::u16string t;
    int32_t a[4] = {};
    for (int i = 1; i <= 12; ++i) {
        const std::string u(1, static_cast<char>('a' + i % 3));
        if (u == "a") {
            t += u'a';
        } else if (u == "b") {
            t += u'B';
            s += pick(u, i);
        } else {
            s += pick(u + u, i);
        }
        if (i % 4 == 0) {
            a[i % 4] += i;
        } else if (i % 4 <= 2) {
            a[i % 4 + 1] = a[i % 4] + s;
            if (i == 10) break;
        } else {
            s += a[(i + 1) % 4];
        }
        s += pick("a", i);
    }
    for (const int32_t v : a) s += v;
    EXPECT_EQ(whole.s, s);
    EXPECT_EQ(whole.t, t);
    ExpectGroupedRunsAsEveryInstruction(kJoinPopScript, whole, 0);
}

// Sets of an enumeration and of characters assigned, joined, cut and compared (equality, both
// subset orders, the empty set), a Cardinal (an enumeration's ordinal) computed on its unsigned lane
// (wrapping below 0, divided unsigned) and used as an index, positions of elements computed aside
// from Integers (one of them wrapping past MaxInt and back), a character's code stored into an
// integer, and a position computed aside below 0 in the last turn (i = 12).
constexpr const char* kSetScript = R"(type TDay = (Mon, Tue, Wed, Thu, Fri);
var i, k, s: Integer; t: string; d: TDay; seen, work, none: set of TDay; cs, vowels: set of Char;
  counts: array[0..4] of Integer; n: Cardinal; nums: array of Integer; c: Char;
begin
  s := 0; t := ''; work := [Mon, Tue, Wed, Thu]; none := []; vowels := ['a', 'e']; seen := []; cs := [];
  SetLength(nums, 14);
  for i := 1 to 12 do
  begin
    d := TDay(i mod 5);
    Include(seen, d);
    counts[Ord(d)] := counts[Ord(d)] + i;
    if seen * work = [Mon, Tue] then s := s + 1;
    if seen >= work then s := s + 10;
    if seen <= work then s := s + 100;
    if seen <> none then s := s + 1000;
    cs := cs + ['a', 'b'];
    cs := cs - vowels;
    if cs = ['b'] then s := s + 10000;
    work := work - [Tue];
    n := Ord(d);
    n := n * 3 - 2;
    n := n div 5;
    s := s + n mod 7;
    nums[i] := i * 3;
    s := s + nums[i - 1] + nums[i + 2147483647 - 2147483646];
    c := Chr(Ord('a') + i);
    s := s + Ord(c);
    t := t + 'x';
    k := nums[12 - i * (i div 12) * 2];
  end;
end.
)";

TEST(DebugExecDecoded, SetsAndCardinalsMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kSetScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "nums[-12] is beyond the array when i is 12";
    EXPECT_EQ(whole.error.find("Out Of Range"), 0u) << whole.error;
    // The sets as bits, the Cardinal as uint32_t.
    uint32_t seen = 0, work = 0b1111;
    int32_t s = 0;
    for (int i = 1; i <= 12; ++i) {
        const uint32_t d = static_cast<uint32_t>(i % 5);
        seen |= 1u << d;
        if ((seen & work) == 0b11) s += 1;
        if ((work & ~seen) == 0) s += 10;
        if ((seen & ~work) == 0) s += 100;
        if (seen != 0) s += 1000;
        s += 10000;  // cs is always ['b']
        work &= ~0b10u;
        const uint32_t n = (d * 3u - 2u) / 5u;
        s += static_cast<int32_t>(n % 7u);
        s += (i - 1) * 3;  // nums[i - 1]; nums[i + 1] is still 0
        s += 'a' + i;      // Ord(c)
    }
    EXPECT_EQ(whole.s, s);
    EXPECT_EQ(whole.t, u"xxxxxxxxxxxx");
    ExpectGroupedRunsAsEveryInstruction(kSetScript, whole, 29);
}

// Elements at positions computed aside: an enumeration's ordinal, an array's low bound taken off,
// an Int64 position (the instructions one by one), a character's code, a Cardinal, a position read
// from another element, a position that wraps, and a division by zero in a position in the last
// turn (i = 6).
constexpr const char* kPositionScript = R"(type TKind = (kA, kB, kC);
var i, k, s: Integer; t: string; w: Int64; c: Char; e: TKind; n: Cardinal;
  low: array[1..5] of Integer; nums, idx: array of Integer; counts: array[0..2] of Integer;
begin
  s := 0; t := ''; SetLength(nums, 12); SetLength(idx, 8);
  for i := 0 to 7 do idx[i] := (i * 3) mod 8;
  for i := 1 to 6 do
  begin
    e := TKind(i mod 3);
    counts[Ord(e)] := counts[Ord(e)] + i;
    low[i mod 5 + 1] := low[i mod 5 + 1] + i * 10;
    w := i;
    nums[w - 1] := nums[w - 1] + 2;
    c := Chr(96 + i);
    nums[Ord(c) - 97] := nums[Ord(c) - 97] + 1000;
    n := i;
    nums[n * 2 - 2] := nums[n * 2 - 2] + 100000;
    s := s + nums[idx[i + 1]] + nums[i + 2147483647 - 2147483646] + counts[Ord(e)] + low[i mod 5 + 1];
    t := t + 'p';
    k := nums[7 div (6 - i)];
  end;
end.
)";

TEST(DebugExecDecoded, ElementsAtPositionsComputedAsideMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kPositionScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "7 div (6 - i) fails when i is 6";
    EXPECT_EQ(whole.error, "divide by Zero");
    int32_t s = 0, nums[12] = {}, low[5] = {}, counts[3] = {};
    int32_t idx[8];
    for (int i = 0; i < 8; ++i) idx[i] = (i * 3) % 8;
    for (int i = 1; i <= 6; ++i) {
        counts[i % 3] += i;
        low[i % 5] += i * 10;
        nums[i - 1] += 2;
        nums[i - 1] += 1000;
        nums[i * 2 - 2] += 100000;
        s += nums[idx[i + 1]] + nums[i + 1] + counts[i % 3] + low[i % 5];
    }
    EXPECT_EQ(whole.s, s);
    EXPECT_EQ(whole.t, u"pppppp");
    ExpectGroupedRunsAsEveryInstruction(kPositionScript, whole, 20);
}

// Integer and Int64 expressions with inner ones computed aside: shifts and exclusive ors of an
// Int64 (wrapping products), Integer products of sums and differences that wrap, an Integer
// expression taken into an Int64, a Byte and a var parameter among the operands, an element of an
// array, and a division by zero in an inner expression in the last turn (i = 6).
constexpr const char* kIntExprScript =
    R"(var i, k, s: Integer; t: string; w, h: Int64; b: Byte; a: array of Integer;
procedure Mix(var n: Integer; m: Integer);
begin
  n := (n + m) * (n - m) + (m shl 3);
end;
begin
  s := 7; t := ''; w := 88172645463325252; h := 0; b := 200; SetLength(a, 3);
  for i := 1 to 6 do
  begin
    w := w xor (w shl 13);
    w := w xor (w shr 7);
    h := (h xor (w and 255)) * 1099511628211;
    k := (s + i) * (s - i) + (b * (i + 1));
    a[i mod 3] := (k xor (k shr 5)) - (a[(i + 1) mod 3] * 3);
    Mix(s, i);
    w := w + (s - (i shl 2)) * (k + 1);
    s := s + (h and 65535) - (i shr 1) + a[i mod 3];
    t := t + 'n';
    k := (s + 1) div (i - (6 - (i - i)));
  end;
  Print(t);
end.
)";

TEST(DebugExecDecoded, IntegerExpressionsWithInnerOnesMatchARunThatSeesEveryInstruction) {
    const LoopRun whole = RunLoopScript(kIntExprScript, false, 0, 0, 0);
    EXPECT_FALSE(whole.ok) << "the division by i - 6 fails when i is 6";
    EXPECT_EQ(whole.t, u"nnnnnn");
    ExpectGroupedRunsAsEveryInstruction(kIntExprScript, whole, 19);
}

// Dynamic arrays given to variables and parameters: the elements shared, counted once more, and
// what the variable held before released (where no other holder keeps it, the full way: its
// elements freed, strings among them finalized). A missed count frees elements still held, one too
// many leaks them; either shows in the values read after, and under the sanitizers. FAIL is a
// case's statement.
const std::string kArrayAssignScript = R"(type TNumbers = array of Integer; TTexts = array of string;
var i, k, s: Integer; t: string; x: Double; a, b, e: TNumbers; u, v: TTexts;
function Total(p: TNumbers): Integer;
var q: TNumbers; j: Integer;
begin
  q := p;
  Result := 0;
  for j := 0 to Length(q) - 1 do Result := Result + q[j];
  q[0] := q[0] + 1;
end;
begin
  s := 0; t := ''; x := 0; k := 0;
  SetLength(a, 3); a[0] := 1; a[1] := 2; a[2] := 3;
  SetLength(u, 2); u[0] := 'x'; u[1] := 'yz';
)" + std::string(kThreeTurns);

TEST(DebugExecDecoded, DynamicArraysAssignedMatchARunThatSeesEveryInstruction) {
    struct Case {
        const char* what;
        const char* statement;
        double x;
    } const cases[] = {
        {"a variable sharing another's elements", "b := a; b[1] := b[1] + 10; x := x + a[1]", 12 + 22 + 32},
        {"a parameter and a local sharing the argument's", "k := Total(a); x := x + k + a[0]",
         (6 + 2) + (7 + 3) + (8 + 4)},
        {"the same elements again", "b := a; b := b; a := b; x := x + Length(b) + a[2]", 3 * (3 + 3)},
        {"an empty array", "b := a; b := e; x := x + Length(b) + Length(a)", 3 * 3},
        {"over the only holder of other elements",
         "SetLength(b, 2); b[0] := i; b[1] := 0; a := b; x := x + a[0] + Length(a)",
         (1 + 2) + (2 + 2) + (3 + 2)},
        {"strings, the old ones released",
         "v := u; SetLength(v, 3); v[2] := t; u := v; x := x + Length(u) + Length(u[2])",
         (3 + 1) + (3 + 2) + (3 + 3)},
        {"strings held alone, then shared",
         "SetLength(v, 1); v[0] := t; v := u; x := x + Length(v) + Length(v[1])", 3 * (2 + 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectCaseRunsAsEveryInstruction(WithStatement(kArrayAssignScript.c_str(), c.statement), "", 0, c.x);
    }
}

}  // namespace
}  // namespace tv::script
