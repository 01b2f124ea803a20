/*
 * Tests the bytecode interpreter directly. Each test builds procedures with test::Code (labels,
 * stack pushes and pops, calls, try frames, raw bytes), registers them through Program's builder
 * p.b, loads them into p.exec and runs the one marked as main. Results are read from globals, from
 * the lines the LOG routine collects in p.log, and from the executor's recorded error, its
 * procedure and position, and its status. Procedures are numbered in order of registration, so the
 * numbers passed to Call depend on that order. Host routines registered by name show how failures,
 * pauses and exceptions in native code reach the script.
 */
#include <gtest/gtest.h>

#include "platform/rtl/math_error.h"
#include "program.h"

namespace tv::script {
namespace {

using test::Code;
using test::Operand;
using test::Program;

// Reads the 32-bit integer held in a variant's data.
int32_t IntOf(TPSVariant* v) {
    return Load<int32_t>(v->Data());
}

TEST(Interpreter, ALoopAddsUpOneToTen) {
    Program p;
    // SUM starts at 0, so after the loop it holds the total of the additions.
    const uint32_t sum = p.b.Var(p.s32, "SUM");
    Code c;
    auto loop = c.NewLabel(), end = c.NewLabel();
    // Local 0 is i; local 1, pushed next, holds the comparison's result.
    c.PushNew(p.s32).Assign(Operand::Local(0), Operand::ConstS32(p.s32, 1));  // i := 1
    c.PushNew(p.u8);                                                          // condition
    c.Bind(loop);
    c.Compare(cmpLessEqual, Operand::Local(1), Operand::Local(0), Operand::ConstS32(p.s32, 10));
    // Leaves the loop once i <= 10 is false, that is when i reaches 11.
    c.JumpIfZero(end, Operand::Local(1));
    c.Calc(calcAdd, Operand::Global(sum), Operand::Local(0));
    c.Unary(opIncrement, Operand::Local(0));
    c.Jump(loop);
    c.Bind(end);
    // Pops both locals before returning.
    c.Pop().Pop().Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    ASSERT_TRUE(p.Load());
    EXPECT_TRUE(p.Run());
    // 1 + 2 + … + 10 = 55.
    EXPECT_EQ(IntOf(p.Global(sum)), 55);
    // After a normal end the executor is loaded again, ready for another run.
    EXPECT_EQ(p.exec.Status(), isLoaded);
}

// function Add(a, b: Integer; var calls: Integer): Integer; calls := calls + 1; Result := a + b.
uint32_t AddFunction(Program& p) {
    // Param(0) is the result, Param(1) and Param(2) the two values, and Param(3) the counter
    // reached by reference: Result := a, then Result += b.
    Code f;
    f.Assign(Operand::Param(0), Operand::Param(1));
    f.Calc(calcAdd, Operand::Param(0), Operand::Param(2));
    f.Unary(opIncrement, Operand::Param(3));
    f.Return();
    // The last argument describes the parameters and must agree with how callers push them.
    return p.b.Proc(f, "ADD", "6 @6 @6 !6");
}

TEST(Interpreter, CallsPassValuesAndReferencesAndReturnResults) {
    Program p;
    const uint32_t log = p.LogRoutine();
    const uint32_t calls = p.b.Var(p.s32, "CALLS");
    Code c;
    c.PushNew(p.s32);        // local 0: the result
    const uint32_t add = 2;  // after LOG and the main procedure
    // Arguments last to first, then a reference to the result.
    c.PushRef(Operand::Global(calls));
    c.PushNew(p.s32).Assign(Operand::Local(2), Operand::ConstS32(p.s32, 7));
    c.PushNew(p.s32).Assign(Operand::Local(3), Operand::ConstS32(p.s32, 5));
    // Local 4 refers to local 0, so the function's result lands there.
    c.PushRef(Operand::Local(0));
    // The four pops remove the arguments and the result reference, leaving local 0 on top.
    c.Call(add).Pop().Pop().Pop().Pop();
    // 5 + 7 = 12 is logged from local 0; slot 1 is where the log call's own values go, after local
    // 0.
    test::EmitLog(c, log, p.s32, Operand::Local(0), 1);
    c.Pop().Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    // AddFunction is registered after Main; the assert checks that it got the number the call
    // above uses.
    ASSERT_EQ(AddFunction(p), add);
    ASSERT_TRUE(p.Load());
    EXPECT_TRUE(p.Run());
    EXPECT_EQ(p.log, std::vector<std::string>{"12"});
    // The var parameter was incremented once through its reference.
    EXPECT_EQ(IntOf(p.Global(calls)), 1);
}

TEST(Interpreter, RecursionReturnsThroughEveryFrame) {
    Program p;
    const uint32_t result = p.b.Var(p.s32, "R");
    // function Fact(n): Integer; if n <= 1 then Result := 1 else Result := n * Fact(n - 1)
    Code f;
    auto recurse = f.NewLabel();
    // Local 0 holds n <= 1.
    f.PushNew(p.u8);
    f.Compare(cmpLessEqual, Operand::Local(0), Operand::Param(1), Operand::ConstS32(p.s32, 1));
    f.JumpIfZero(recurse, Operand::Local(0));
    // Base case: Result := 1, then pop the condition and return.
    f.Assign(Operand::Param(0), Operand::ConstS32(p.s32, 1)).Pop().Return();
    f.Bind(recurse);
    // Local 1 holds n − 1, the recursive call's argument.
    f.PushNew(p.s32).Assign(Operand::Local(1), Operand::Param(1));
    f.Calc(calcSubtract, Operand::Local(1), Operand::ConstS32(p.s32, 1));
    // Passes this call's own result as the inner call's result: Fact(n − 1) is written there and
    // then multiplied by n. For n = 2, the inner call writes 1 and the multiplication makes 2.
    f.PushRef(Operand::Param(0));
    // FACT is procedure 1; the pops remove the reference and n − 1.
    f.Call(1).Pop().Pop();
    f.Calc(calcMultiply, Operand::Param(0), Operand::Param(1));
    f.Pop().Return();
    Code c;
    c.PushNew(p.s32).Assign(Operand::Local(0), Operand::ConstS32(p.s32, 10));
    // Main passes 10 and a reference to R.
    c.PushRef(Operand::Global(result)).Call(1).Pop().Pop().Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    p.b.Proc(f, "FACT", "6 @6");
    ASSERT_TRUE(p.Load());
    EXPECT_TRUE(p.Run());
    // 10! = 3628800.
    EXPECT_EQ(IntOf(p.Global(result)), 3628800);
}

TEST(Interpreter, AReferenceArgumentMadeToOwnACopyReleasesItWhenTheCallerPopsIt) {
    // procedure Keep(var r: Integer; n: Integer): the reference r made to own a copy of the
    // string S, then popped by the caller with n when the call returns: right after the call (the
    // pops go with the return), or after another instruction (the pops run on their own).
    for (const bool popsOnTheirOwn : {false, true}) {
        SCOPED_TRACE(popsOnTheirOwn ? "pops on their own" : "pops right after the call");
        Program p;
        const uint32_t text = p.b.Var(p.ansi, "S");
        const uint32_t target = p.b.Var(p.s32, "X");
        Code f;
        // The var parameter is made to own a pointer copy of S, which holds a reference to its
        // string.
        f.SetPointerCopy(Operand::Param(0), Operand::Global(text)).Return();
        Code c;
        c.Assign(Operand::Global(text), Operand::ConstString(p.ansi, "kept"));
        // Two calls, so that a copy left over from either would show in the count.
        for (int turn = 0; turn < 2; ++turn) {
            c.PushNew(p.s32).Assign(Operand::Local(0), Operand::ConstS32(p.s32, 7));
            c.PushRef(Operand::Global(target));
            c.Call(1);
            // Puts an instruction between the call and its pops.
            if (popsOnTheirOwn) c.Assign(Operand::Global(target), Operand::ConstS32(p.s32, 1));
            c.Pop().Pop();
        }
        c.Return();
        p.b.Main(p.b.Proc(c, "!MAIN"));
        // KEEP is procedure 1, the one called above.
        p.b.Proc(f, "KEEP", "-1 !6 @6");
        ASSERT_TRUE(p.Load());
        EXPECT_TRUE(p.Run());
        // Takes one more reference to S's string for the checks.
        const AnsiString s = AnsiString::RawGet(p.Global(text)->Data());
        EXPECT_EQ(s.view(), "kept");
        EXPECT_EQ(s.RefCount(), 2) << "the variable and this copy: the reference's copies were released";
    }
}

TEST(Interpreter, ArrayElementsOutsideTheArrayGiveTheirIndexAndLength) {
    // One index past the end and one below the start.
    for (int32_t index : {3, -1}) {
        Program p;
        const uint32_t arr = p.b.Array(p.s32);
        const uint32_t a = p.b.Var(arr, "A");
        const uint32_t i = p.b.Var(p.s32, "I");
        const uint32_t x = p.b.Var(p.s32, "X");
        Code c;
        c.Assign(Operand::Global(i), Operand::ConstS32(p.s32, index));
        c.Assign(Operand::Global(x), Operand::ElemVar(a, i)).Return();
        p.b.Main(p.b.Proc(c, "!MAIN"));
        ASSERT_TRUE(p.Load());
        // Gives A three elements after loading and before running, so only indexes 0 to 2 are
        // valid.
        ResizeDynamicArray(p.Global(a)->Data(), p.exec.GetTypeNo(arr), 3);
        // The run fails, records the error and leaves the executor paused.
        EXPECT_FALSE(p.Run());
        EXPECT_EQ(p.exec.ExceptionCode(), erCustomError);
        EXPECT_EQ(p.exec.ExceptionString(),
                  "Out Of Range! Element index is out of Array range: Element Index is " +
                      std::to_string(index) + ", Array length = 3");
        EXPECT_EQ(p.exec.Status(), isPaused);
    }
}

TEST(Interpreter, AFieldNumberBeyondTheRecordIsOutOfRange) {
    Program p;
    // A record with two fields, numbered 0 and 1.
    const uint32_t rec = p.b.Record({p.s32, p.s32});
    const uint32_t r = p.b.Var(rec, "R");
    Code c;
    // Field 2 does not exist.
    c.Assign(Operand::Elem(r, 2), Operand::ConstS32(p.s32, 1)).Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    ASSERT_TRUE(p.Load());
    EXPECT_FALSE(p.Run());
    EXPECT_EQ(p.exec.ExceptionCode(), ErOutOfRange);
}

// Log of a constant text through LOG, as local `slot`.
void LogText(Program& p, Code& c, uint32_t log, std::string_view text, uint32_t slot) {
    test::EmitLog(c, log, p.ansi, Operand::ConstString(p.ansi, text), slot);
}

TEST(Interpreter, AReturnInsideTryFinallyRunsTheFinallyPartFirst) {
    Program p;
    const uint32_t log = p.LogRoutine();
    Code f;
    auto fin = f.NewLabel(), end = f.NewLabel();
    // The frame's finally part is fin; after it, execution goes on at end.
    f.PushFrame(fin, Code::kNone, Code::kNone, end);
    LogText(p, f, log, "try", 0);
    // Return inside the try: the finally part runs before the procedure leaves, and "after" is
    // never logged.
    f.Return();
    f.PopFrame(frameEndTry);
    f.Bind(fin);
    LogText(p, f, log, "finally", 0);
    f.PopFrame(frameEndFinally);
    f.Bind(end);
    LogText(p, f, log, "after", 0);
    f.Return();
    Code c;
    // P is procedure 2, after LOG and MAIN.
    c.Call(2);
    LogText(p, c, log, "main", 0);
    c.Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    p.b.Proc(f, "P");
    ASSERT_TRUE(p.Load());
    EXPECT_TRUE(p.Run());
    // After P returns, main logs "main".
    EXPECT_EQ(p.log, (std::vector<std::string>{"'try'", "'finally'", "'main'"}));
}

TEST(Interpreter, NestedFinallyPartsRunInnermostFirst) {
    Program p;
    const uint32_t log = p.LogRoutine();
    Code c;
    auto outerFin = c.NewLabel(), outerEnd = c.NewLabel(), innerFin = c.NewLabel(), innerEnd = c.NewLabel();
    c.PushFrame(outerFin, Code::kNone, Code::kNone, outerEnd);
    c.PushFrame(innerFin, Code::kNone, Code::kNone, innerEnd);
    // A return inside both frames runs the inner finally part, then the outer one, then leaves
    // MAIN, so "not reached" is never logged.
    c.Return();
    c.PopFrame(frameEndTry);
    c.Bind(innerFin);
    LogText(p, c, log, "inner", 0);
    c.PopFrame(frameEndFinally);
    c.Bind(innerEnd);
    c.PopFrame(frameEndTry);
    c.Bind(outerFin);
    LogText(p, c, log, "outer", 0);
    c.PopFrame(frameEndFinally);
    c.Bind(outerEnd);
    LogText(p, c, log, "not reached", 0);
    c.Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    ASSERT_TRUE(p.Load());
    EXPECT_TRUE(p.Run());
    EXPECT_EQ(p.log, (std::vector<std::string>{"'inner'", "'outer'"}));
}

// Logs the current exception as the except part sees it, and the recorded error beside it.
bool SeeException(TPSExec& exec, TPSExternalProcRec& rec, TPSStack&, TPSStack&) {
    auto* p = static_cast<Program*>(rec.FExt1);
    p->log.push_back(ErrorToText(exec.LastEx(), exec.LastExParam()) + " / recorded " +
                     ErrorToText(exec.ExceptionCode(), exec.ExceptionString()));
    // true reports that the routine succeeded.
    return true;
}

TEST(Interpreter, AnExceptPartSeesTheErrorAndTheRunGoesOn) {
    Program p;
    const uint32_t log = p.LogRoutine();
    const uint32_t see = p.b.External("SEE");
    // Registers SEE with the Program as its extra data, which SeeException reads back.
    p.exec.RegisterFunctionName("SEE", SeeException, &p, nullptr);
    Code c;
    auto except = c.NewLabel(), end = c.NewLabel();
    // Local 0 is the dividend, so the log calls use slot 1.
    c.PushNew(p.s32);
    c.PushFrame(Code::kNone, except, Code::kNone, end);
    // Dividing by zero jumps to the except part.
    c.Calc(calcDivide, Operand::Local(0), Operand::ConstS32(p.s32, 0));
    LogText(p, c, log, "not reached", 1);
    c.PopFrame(frameEndTry);
    c.Bind(except);
    c.Call(see);
    c.PopFrame(frameEndExcept);
    c.Bind(end);
    LogText(p, c, log, "after", 1);
    c.Pop().Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    ASSERT_TRUE(p.Load());
    EXPECT_TRUE(p.Run());
    // The handled error shows as LastEx while the recorded error stays No Error, and the run goes
    // on to "after".
    EXPECT_EQ(p.log, (std::vector<std::string>{"divide by Zero / recorded No Error", "'after'"}));
}

TEST(Interpreter, AnErrorInsideTryFinallyIsRaisedAgainAfterTheFinallyPart) {
    Program p;
    const uint32_t log = p.LogRoutine();
    const uint32_t see = p.b.External("SEE");
    p.exec.RegisterFunctionName("SEE", SeeException, &p, nullptr);
    Code c;
    auto except = c.NewLabel(), end = c.NewLabel(), fin = c.NewLabel(), innerEnd = c.NewLabel();
    // The outer frame has only an except part, the inner one only a finally part.
    c.PushFrame(Code::kNone, except, Code::kNone, end);
    c.PushFrame(fin, Code::kNone, Code::kNone, innerEnd);
    c.Op(10);  // an invalid opcode
    c.PopFrame(frameEndTry);
    c.Bind(fin);
    LogText(p, c, log, "finally", 0);
    // Ending the finally part raises the pending error again, and the outer frame's except part
    // catches it.
    c.PopFrame(frameEndFinally);
    c.Bind(innerEnd);
    c.PopFrame(frameEndTry);
    c.Bind(except);
    c.Call(see);
    c.PopFrame(frameEndExcept);
    c.Bind(end);
    c.Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    ASSERT_TRUE(p.Load());
    EXPECT_TRUE(p.Run());
    // The finally part ran first; the except part then saw Invalid Opcode while the record stayed
    // empty.
    EXPECT_EQ(p.log, (std::vector<std::string>{"'finally'", "Invalid Opcode / recorded No Error"}));
}

TEST(Interpreter, AnUnhandledErrorPausesTheRunAndStopCleansUp) {
    Program p;
    Code c;
    // A Unicode string local is on the stack when the invalid opcode fails.
    c.PushNew(p.uni).Op(10).Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    ASSERT_TRUE(p.Load());
    EXPECT_FALSE(p.Run());
    EXPECT_EQ(p.exec.ExceptionCode(), erInvalidOpcode);
    EXPECT_EQ(p.exec.Status(), isPaused);
    // Stop ends the paused run, cleaning up what it left, and returns the executor to loaded.
    p.exec.Stop();
    EXPECT_EQ(p.exec.Status(), isLoaded);
    // A new run starts from the beginning and fails the same way.
    EXPECT_FALSE(p.Run());
    EXPECT_EQ(p.exec.ExceptionCode(), erInvalidOpcode);
}

// Host routines that fail in different ways; the table below gives the error each one becomes.
bool ReturnFalse(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    return false;
}
bool ThrowDivision(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    throw EDivByZero("Division by zero");
}
bool ThrowScriptError(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    throw EPSException("my own words", &exec, 7, 9);
}
bool ThrowOther(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    throw std::runtime_error("strange");
}
bool ThrowMath(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    throw EOverflow("Floating point overflow");
}

struct HostFailureCase {
    TPSProcPtr routine;
    TPSError error;
    const char* text;
};

TEST(Interpreter, HostRoutineFailuresBecomeScriptErrors) {
    // Returning false gives erCouldNotCallProc, and a division exception gives ErDivideByZero. An
    // EPSException keeps its own message as a custom error. Any other std::exception becomes
    // erException, with "Exception: " before its text, and an overflow gives ErMathError.
    const HostFailureCase cases[] = {
        {ReturnFalse, erCouldNotCallProc, "Could not call proc"},
        {ThrowDivision, ErDivideByZero, "divide by Zero"},
        {ThrowScriptError, erCustomError, "my own words"},
        {ThrowOther, erException, "Exception: strange"},
        {ThrowMath, ErMathError, "Math error"},
    };
    for (const auto& hc : cases) {
        Program p;
        const uint32_t host = p.b.External("HOST");
        p.exec.RegisterFunctionName("HOST", hc.routine, nullptr, nullptr);
        Code c;
        c.Call(host).Return();
        p.b.Main(p.b.Proc(c, "!MAIN"));
        ASSERT_TRUE(p.Load());
        EXPECT_FALSE(p.Run());
        // The case's text names the failing row.
        EXPECT_EQ(p.exec.ExceptionCode(), hc.error) << hc.text;
        EXPECT_EQ(ErrorToText(p.exec.ExceptionCode(), p.exec.ExceptionString()), hc.text);
    }
}

TEST(Interpreter, TheExceptionObjectOfAHostErrorIsKept) {
    Program p;
    const uint32_t host = p.b.External("HOST");
    p.exec.RegisterFunctionName("HOST", ThrowDivision, nullptr, nullptr);
    Code c;
    c.Call(host).Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    ASSERT_TRUE(p.Load());
    EXPECT_FALSE(p.Run());
    EXPECT_EQ(p.exec.ExceptionString(), "Division by zero");
    // The host's exception object is kept, so it can be raised again with its own type.
    EXPECT_THROW(p.exec.RaiseCurrentException(), EDivByZero);
}

TEST(Interpreter, BadInstructionsAreRecordedNeverIgnored) {
    struct Case {
        std::string code;
        TPSError error;
    };
    Program p0;
    // Each byte string is the whole body of MAIN, so the interpreter meets only the bad
    // instruction. Every case must fail with its error recorded and leave the run paused.
    const Case cases[] = {
        {std::string(1, '\x0A'), erInvalidOpcode},
        {std::string("\x00\x07\x00\x00\x00\x00", 6), erInvalidOpcodeParameter},  // operand kind 7
        {std::string("\x05\xFF\x00\x00\x00", 5), erOutOfProcRange},
        {std::string("\x04", 1), erOutOfStackRange},  // nothing to pop
        {std::string("\x06\x00", 2), ErOutOfRange},   // a jump cut short
        {std::string("\x0B\x99\x00\x00\x00", 5), erInvalidType},
        {std::string("\x14\x00", 2), ErOutOfRange},  // no frame to pop
        // A frame whose finally part lies beyond the code, or whose except part lies before it.
        {std::string("\x13\x40\x00\x00\x00", 5) + std::string(12, '\xFF') + "\x09", ErOutOfRange},
        {std::string("\x13\xFF\xFF\xFF\xFF\xE0\xFF\xFF\xFF", 9) + std::string(8, '\xFF') + "\x09",
         ErOutOfRange},
        {std::string("\xFF", 1), ErOutOfRange},  // running past the end
    };
    for (const auto& bc : cases) {
        Program p;
        Code c;
        c.Raw(bc.code);
        p.b.Main(p.b.Proc(c, "!MAIN"));
        ASSERT_TRUE(p.Load());
        EXPECT_FALSE(p.Run());
        // On a mismatch, the first byte names the row.
        EXPECT_EQ(p.exec.ExceptionCode(), bc.error) << int(static_cast<unsigned char>(bc.code[0]));
        EXPECT_EQ(p.exec.Status(), isPaused);
    }
}

TEST(Interpreter, MissingOrHostMainProceduresDoNotRun) {
    Program p;
    // No main procedure: the run fails without recording an error.
    p.b.NoMain();
    ASSERT_TRUE(p.Load());
    EXPECT_FALSE(p.Run());
    EXPECT_EQ(p.exec.ExceptionCode(), ErNoError);
    Program q;
    // The main procedure is the host LOG routine, which is refused as main, so the executor stays
    // loaded.
    q.b.Main(q.LogRoutine());
    ASSERT_TRUE(q.Load());
    EXPECT_FALSE(q.Run());
    EXPECT_EQ(q.exec.ExceptionCode(), erNoMainProc);
    EXPECT_EQ(q.exec.Status(), isLoaded);
}

bool PauseNow(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    // Asks the executor to pause; the call itself succeeds.
    exec.Pause();
    return true;
}

TEST(Interpreter, APauseFromAHostRoutineEndsTheRunAndTheNextOneContinues) {
    Program p;
    const uint32_t log = p.LogRoutine();
    const uint32_t pause = p.b.External("PAUSENOW");
    p.exec.RegisterFunctionName("PAUSENOW", PauseNow, nullptr, nullptr);
    Code c;
    LogText(p, c, log, "one", 0);
    c.Call(pause);
    LogText(p, c, log, "two", 0);
    c.Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    ASSERT_TRUE(p.Load());
    // The first run returns true but stops paused after the call, having logged only "one".
    EXPECT_TRUE(p.Run());
    EXPECT_EQ(p.exec.Status(), isPaused);
    EXPECT_EQ(p.log, std::vector<std::string>{"'one'"});
    // The second run goes on after the pausing call and ends normally.
    EXPECT_TRUE(p.Run());
    EXPECT_EQ(p.exec.Status(), isLoaded);
    EXPECT_EQ(p.log, (std::vector<std::string>{"'one'", "'two'"}));
}

TEST(Interpreter, BreakOutOfATryRunsItsFinallyPartAndLeavesTheLoop) {
    Program p;
    const uint32_t log = p.LogRoutine();
    Code c;
    auto loop = c.NewLabel(), fin = c.NewLabel(), end = c.NewLabel(), after = c.NewLabel();
    c.Bind(loop);
    // A frame with only a finally part, inside the loop.
    c.PushFrame(fin, Code::kNone, Code::kNone, end);
    LogText(p, c, log, "body", 0);
    // frameLeave pops the frame and runs its finally part before the jump, so the loop ends after
    // one pass.
    c.PopFrame(frameLeave).Jump(after);  // break
    c.PopFrame(frameEndTry);
    c.Bind(fin);
    LogText(p, c, log, "finally", 0);
    c.PopFrame(frameEndFinally);
    c.Bind(end);
    // Not reached, because the loop is left before it repeats.
    c.Jump(loop);
    c.Bind(after);
    LogText(p, c, log, "after loop", 0);
    c.Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    ASSERT_TRUE(p.Load());
    EXPECT_TRUE(p.Run());
    EXPECT_EQ(p.log, (std::vector<std::string>{"'body'", "'finally'", "'after loop'"}));
}

TEST(Interpreter, BreakOutOfAnExceptPartRunsTheSecondFinallyPart) {
    Program p;
    const uint32_t log = p.LogRoutine();
    Code c;
    auto loop = c.NewLabel(), except = c.NewLabel(), fin2 = c.NewLabel(), end = c.NewLabel(),
         after = c.NewLabel();
    c.Bind(loop);
    // The frame has an except part and a second finally part.
    c.PushFrame(Code::kNone, except, fin2, end);
    c.Op(10);  // fails
    c.PopFrame(frameEndTry);
    c.Bind(except);
    LogText(p, c, log, "except", 0);
    // Leaving from inside the except part runs the second finally part before the jump to after.
    c.PopFrame(frameLeave).Jump(after);
    c.PopFrame(frameEndExcept);
    c.Bind(fin2);
    LogText(p, c, log, "finally", 0);
    c.PopFrame(frameEndSecondFinally);
    c.Bind(end);
    c.Jump(loop);
    c.Bind(after);
    LogText(p, c, log, "after loop", 0);
    c.Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    ASSERT_TRUE(p.Load());
    EXPECT_TRUE(p.Run());
    EXPECT_EQ(p.log, (std::vector<std::string>{"'except'", "'finally'", "'after loop'"}));
}

// The stack runs out where the return address of a call or a local variable of the procedure it
// enters finds no room; either way the error stands at the call (after its operand). The rows
// with frames of 2848 and 4368 bytes (the local, the argument, the return address): 23 and 15 of
// them leave 32 and 16 bytes of each 64 KiB chunk after the one the argument starts, room for the
// argument given its value but not for the return address, which then begins a new chunk.
TEST(Interpreter, RunawayRecursionStopsWithAnErrorAtTheCall) {
    struct Case {
        uint32_t elementType;  // 0: Integer, else Byte
        uint32_t elements;
        bool argumentSet;  // the argument given a value before the call
    } const cases[] = {{0, 1, false}, {0, 100000, false}, {1, 2792, true}, {1, 4312, true}, {1, 4000, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.elements);
        Program p;
        const uint32_t local = p.b.StaticArray(k.elementType ? p.u8 : p.s32, k.elements);
        Code f;
        // Local 0 is the array and local 1 the Integer argument for the next call.
        f.PushNew(local).PushNew(p.s32);
        if (k.argumentSet) f.Assign(Operand::Local(1), Operand::ConstS32(p.s32, 1));
        const auto call = static_cast<uint32_t>(f.Size());  // 10 without the assignment
        // DEEP calls itself (procedure 1) without end, adding a frame at each level.
        f.Call(1).Return();
        Code c;
        c.Call(1).Return();
        p.b.Main(p.b.Proc(c, "!MAIN"));
        p.b.Proc(f, "DEEP");
        ASSERT_TRUE(p.Load());
        EXPECT_FALSE(p.Run());
        EXPECT_EQ(p.exec.ExceptionCode(), erOutOfStackRange);
        EXPECT_EQ(p.exec.ExceptionProcNo(), 1);
        // The error position lies just past the call instruction and its operand, which start at
        // call.
        EXPECT_EQ(p.exec.ExceptionPos(), call + 5);
        // Ends the paused run before the next row's Program.
        p.exec.Stop();
    }
}

TEST(Interpreter, AfterANormalEndTheStackIsEmptyAndCleanupResetsGlobalsWhenAsked) {
    Program p;
    const uint32_t g = p.b.Var(p.s32, "G");
    Code c;
    // The Unicode local is still on the stack when MAIN returns.
    c.PushNew(p.uni).Assign(Operand::Global(g), Operand::ConstS32(p.s32, 4)).Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    ASSERT_TRUE(p.Load());
    EXPECT_TRUE(p.Run());
    EXPECT_EQ(IntOf(p.Global(g)), 4);
    // With cleanup requested, the second run assigns 4 again and then resets the globals as it
    // ends, so G reads 0.
    p.exec.FCallCleanup = true;
    EXPECT_TRUE(p.Run());
    EXPECT_EQ(IntOf(p.Global(g)), 0);
}

}  // namespace
}  // namespace tv::script

namespace tv::script {
namespace {

TEST(Interpreter, ErrorsCarryTheirProcedureAndPosition) {
    test::Program p;
    test::Code f;
    // INNER runs two no-ops, then the invalid opcode at offset 2.
    f.Op(opNop).Op(opNop).Op(10);
    test::Code c;
    c.Call(1).Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    p.b.Proc(f, "INNER");
    ASSERT_TRUE(p.Load());
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    // The exception callback receives the procedure number and position of each error.
    p.exec.FOnException = [&](TPSExec&, TPSError, const std::string&, std::exception_ptr, uint32_t proc,
                              uint32_t pos) { seen.emplace_back(proc, pos); };
    EXPECT_FALSE(p.Run());
    EXPECT_EQ(p.exec.ExceptionProcNo(), 1);
    EXPECT_EQ(p.exec.ExceptionPos(), 3);  // just after the opcode that failed
    // The callback was called once, with the same procedure and position the executor recorded.
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 3}}));
}

}  // namespace
}  // namespace tv::script

namespace tv::script {
namespace {

TEST(Interpreter, AReturnWaitingForAFinallyPartSurvivesACallInsideIt) {
    test::Program p;
    const uint32_t log = p.LogRoutine();
    // procedure Note: logs "note".  procedure P: try exit finally Note end; logs "after" (not reached).
    test::Code note;
    test::EmitLog(note, log, p.ansi, test::Operand::ConstString(p.ansi, "note"), 0);
    note.Return();
    test::Code f;
    auto fin = f.NewLabel(), end = f.NewLabel();
    f.PushFrame(fin, test::Code::kNone, test::Code::kNone, end);
    // This return waits for the finally part to finish.
    f.Return();
    f.PopFrame(frameEndTry);
    f.Bind(fin);
    // NOTE is procedure 3 by registration order (LOG 0, MAIN 1, P 2); its call must not lose the
    // pending return.
    f.Call(3);
    f.PopFrame(frameEndFinally);
    f.Bind(end);
    test::EmitLog(f, log, p.ansi, test::Operand::ConstString(p.ansi, "after"), 0);
    f.Return();
    test::Code c;
    c.Call(2).Return();
    p.b.Main(p.b.Proc(c, "!MAIN"));
    p.b.Proc(f, "P");
    p.b.Proc(note, "NOTE");
    ASSERT_TRUE(p.Load());
    EXPECT_TRUE(p.Run());
    // Only "note" appears: after the finally part the pending return takes effect, so "after" is
    // skipped.
    EXPECT_EQ(p.log, std::vector<std::string>{"'note'"});
}

}  // namespace
}  // namespace tv::script
