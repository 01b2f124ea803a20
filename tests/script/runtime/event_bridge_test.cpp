/*
 * Tests the bridge that lets host events on a component run script handlers, and lets scripts
 * read, call and write those events. The fixture compiles each script against the host
 * declarations in kEventHost. Before the script runs, it registers the button's class with one
 * getter/setter pair per event and exposes the fixture's button and two firing routines as native
 * callables. The script's main block assigns handlers, then the tests fire the events from C++ and
 * check what the handlers printed, returned or changed. Two TMethodCode subclasses act as host
 * methods that a script reaches through an event value it read.
 */
#include <gtest/gtest.h>

#include "host_script.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/component.h"
#include "script/runtime/class_binding.h"
#include "script/runtime/class_bridge.h"
#include "script/runtime/event_bridge.h"
#include "test_support.h"

namespace tv {

// A record passed by value, described field by field.
struct TTestRect {
    int32_t Left, Top, Right, Bottom;
};
// Describes TTestRect to the bridge as a record named "TRect" with four Integer fields. This
// matches the TRect record in the host declarations, so a TTestRect can be handed to a script
// handler by value.
template <>
struct TTypeInfoOf<TTestRect> {
    static const TTypeInfo& Get() {
        // Built once, on first use, by the immediately called lambda; every call returns the same
        // object, so references to it stay valid.
        static const TTypeInfo info = [] {
            TTypeInfo t;
            t.Name = "TRect";
            t.Kind = TTypeKind::Record;
            // Four fields, one per member of TTestRect, each described by the int32_t type info.
            t.Fields.assign(4, &TypeInfoOf<int32_t>());
            return t;
        }();
        return info;
    }
};

// A host object whose events scripts handle.
class TTestButton : public TComponent {
    TV_CLASS(TTestButton, TComponent)
public:
    using TComponent::TComponent;
    TNotifyEvent OnClick;
    // The uint16_t& parameter maps to the script's var Key: Word, so a value the handler writes
    // comes back to the caller; OnPress does the same for a Char.
    TEvent<void(TObject*, uint16_t&)> OnKey;
    TEvent<void(TObject*, char16_t&)> OnPress;
    TEvent<void(TObject*, double, int32_t)> OnMove;
    // Events with results: the value the script handler puts in Result is what the C++ call
    // returns; OnMoney returns a Variant holding a Currency.
    TEvent<std::string(TObject*)> OnText;
    TEvent<Variant(TObject*)> OnMoney;
    TEvent<int64_t(TObject*)> OnBig;
    TEvent<void(TObject*, TTestRect)> OnDraw;
    // Seven Integers after Sender; used only as a host method that a script reads and calls,
    // returning their sum.
    TEvent<int32_t(TObject*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> OnSum;
    TNotifyEvent OnChange;  // published, no registered routines
};

// Publishes only OnChange through class info. Every other event reaches scripts through the
// helpers registered in Load, and OnChange has no helper, so the script reaches it through this
// published property.
const TClassInfo& TTestButton::StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TTestButton>("TTestButton").Published("OnChange", &TTestButton::OnChange).Build();
    return info;
}

}  // namespace tv

namespace tv::script {
namespace {

// Declarations the script compiler sees for the host side: the class chain down to TTestButton,
// one procedural type per event signature, the TRect record, a property per event, and the three
// native routines. Its types must agree with the C++ event signatures and with
// TTypeInfoOf<TTestRect>.
constexpr const char* kEventHost = R"(class TObject
class TPersistent : TObject
class TComponent : TPersistent
  property Name "string" rw
type TNotifyEvent = procedure(Sender: TObject)
type TKeyEvent = procedure(Sender: TObject; var Key: Word)
type TPressEvent = procedure(Sender: TObject; var Key: Char)
type TMoveEvent = procedure(Sender: TObject; X: Double; N: Integer)
type TTextEvent = function(Sender: TObject): string
type TMoneyEvent = function(Sender: TObject): Currency
type TBigEvent = function(Sender: TObject): Int64
type TRect = record Left, Top, Right, Bottom: Integer; end;
type TDrawEvent = procedure(Sender: TObject; Rect: TRect)
type TSumEvent = function(Sender: TObject; A, B, C, D, E, F, G: Integer): Integer
class TTestButton : TComponent
  property OnClick "TNotifyEvent" rw
  property OnKey "TKeyEvent" rw
  property OnPress "TPressEvent" rw
  property OnMove "TMoveEvent" rw
  property OnText "TTextEvent" rw
  property OnMoney "TMoneyEvent" rw
  property OnBig "TBigEvent" rw
  property OnDraw "TDrawEvent" rw
  property OnSum "TSumEvent" rw
  property OnChange "TNotifyEvent" rw
function Button: TTestButton;
procedure Fire;
procedure FireAndSwallow;
)";

// The script: handlers of every kind, assigned in the main block.
constexpr const char* kScript = R"(
var Count: Integer; Keep: TNotifyEvent;
procedure Clicked(Sender: TObject);
begin
  Count := Count + 1;
  Print('clicked ' + TComponent(Sender).Name + ' ' + IntToStr(Count));
end;
procedure Changed(Sender: TObject);
begin
  Print('changed');
end;
procedure KeyDown(Sender: TObject; var Key: Word);
begin
  Print('key ' + IntToStr(Key));
  Key := 0;
end;
procedure Press(Sender: TObject; var Key: Char);
begin
  Print('press ' + IntToStr(Ord(Key)));
  if Key = 'a' then Key := 'b';
end;
procedure Moved(Sender: TObject; X: Double; N: Integer);
begin
  Print('moved ' + FloatToStr(X) + ' ' + IntToStr(N));
end;
function Text(Sender: TObject): string;
begin
  Result := 'grüß €';
end;
function Money(Sender: TObject): Currency;
begin
  Result := 1.5;
end;
function Big(Sender: TObject): Int64;
begin
  Result := 12345678901;
end;
procedure Draw(Sender: TObject; Rect: TRect);
begin
  Print('draw ' + IntToStr(Rect.Right - Rect.Left) + 'x' + IntToStr(Rect.Bottom - Rect.Top));
end;
procedure Fails(Sender: TObject);
begin
  RaiseException(erCustomError, 'handler failed');
end;
begin
  Button.OnClick := @Clicked;
  Button.OnKey := @KeyDown;
  Button.OnPress := @Press;
  Button.OnMove := @Moved;
  Button.OnText := @Text;
  Button.OnMoney := @Money;
  Button.OnBig := @Big;
  Button.OnDraw := @Draw;
  Button.OnChange := @Changed;
end.
)";

// A host method that adds its integer arguments (and writes the sum as its result).
class SummingCode : public TMethodCode {
public:
    // args[0] holds Sender, so summing starts at index 1, and each further argument is read as an
    // int32_t through its Address; for the values 1 to 7 the sum is 28. When result is null,
    // nothing is written.
    void Call(void*, std::span<TEventArg> args, TEventArg* result) const override {
        int32_t sum = 0;
        for (size_t i = 1; i < args.size(); ++i) sum += *static_cast<int32_t*>(args[i].Address);
        if (result) *static_cast<int32_t*>(result->Address) = sum;
    }
};

// A host method that records its calls.
class RecordingCode : public TMethodCode {
public:
    void Call(void* data, std::span<TEventArg> args, TEventArg*) const override {
        // Stores the method's data pointer with the first argument read as a TObject*, or null
        // when there are no arguments, so a test can check both.
        calls.push_back({data, args.empty() ? nullptr : *static_cast<TObject**>(args[0].Address)});
    }
    // mutable because Call is const.
    mutable std::vector<std::pair<void*, TObject*>> calls;
};

class Events : public ::testing::Test {
protected:
    // This is the name Clicked prints, giving "clicked Ok 1".
    Events() { button.SetName("Ok"); }

    // Compiles and runs `script`, leaving it loaded so that events can call into it.
    test::HostRun Load(const std::string& script) {
        // The callback runs on the executor before the script runs, so the classes, event helpers
        // and native routines exist when the main block assigns handlers.
        return test::RunHostScript(exec, script, kEventHost, [this](TPSExec& e) {
            TPSRuntimeClassImporter* ri = TPSRuntimeClassImporter::CreateAndRegister(e, true);
            ri->Add(TObject::StaticClassInfo());
            ri->Add(TPersistent::StaticClassInfo());
            ri->Add(TComponent::StaticClassInfo());
            TPSRuntimeClass* b = ri->Add(TTestButton::StaticClassInfo());
            // One getter/setter pair per event the script reaches through a helper; OnChange has
            // none and goes through the published class info.
            b->RegisterEventPropertyHelper(EventFieldGet<&TTestButton::OnClick>(),
                                           EventFieldSet<&TTestButton::OnClick>(), "OnClick");
            b->RegisterEventPropertyHelper(EventFieldGet<&TTestButton::OnKey>(),
                                           EventFieldSet<&TTestButton::OnKey>(), "OnKey");
            b->RegisterEventPropertyHelper(EventFieldGet<&TTestButton::OnPress>(),
                                           EventFieldSet<&TTestButton::OnPress>(), "OnPress");
            b->RegisterEventPropertyHelper(EventFieldGet<&TTestButton::OnMove>(),
                                           EventFieldSet<&TTestButton::OnMove>(), "OnMove");
            b->RegisterEventPropertyHelper(EventFieldGet<&TTestButton::OnText>(),
                                           EventFieldSet<&TTestButton::OnText>(), "OnText");
            b->RegisterEventPropertyHelper(EventFieldGet<&TTestButton::OnMoney>(),
                                           EventFieldSet<&TTestButton::OnMoney>(), "OnMoney");
            b->RegisterEventPropertyHelper(EventFieldGet<&TTestButton::OnBig>(),
                                           EventFieldSet<&TTestButton::OnBig>(), "OnBig");
            b->RegisterEventPropertyHelper(EventFieldGet<&TTestButton::OnDraw>(),
                                           EventFieldSet<&TTestButton::OnDraw>(), "OnDraw");
            b->RegisterEventPropertyHelper(EventFieldGet<&TTestButton::OnSum>(),
                                           EventFieldSet<&TTestButton::OnSum>(), "OnSum");
            // Button returns the fixture's own button, so scripts and tests work on the same
            // object.
            RegisterNativeCallable(e, "Button", [this]() -> TTestButton* { return &button; });
            // Fire calls OnClick from inside a host call, so a handler's error passes on into the
            // running script.
            RegisterNativeCallable(e, "Fire", [this]() { button.OnClick(&button); });
            // Catches only EPSException and keeps its message in swallowed, so the script goes on
            // as if the call succeeded.
            RegisterNativeCallable(e, "FireAndSwallow", [this]() {
                try {
                    button.OnClick(&button);
                } catch (const EPSException& e) {
                    swallowed = e.Message;
                }
            });
        });
    }

    // Created with no owner.
    TTestButton button{nullptr};
    TPSExec exec;
    // The message FireAndSwallow caught; empty if nothing was caught.
    std::string swallowed;
};

TEST_F(Events, HostEventsRunScriptHandlersWithTheirArguments) {
    const test::HostRun r = Load(kScript);
    ASSERT_TRUE(r.Ran) << test::Describe(r);
    // Clicked raises Count to 1 and reads Sender's Name.
    button.OnClick(&button);
    uint16_t key = 13;
    // KeyDown prints 13 and sets Key to 0 through the var parameter.
    button.OnKey(&button, key);
    EXPECT_EQ(key, 0) << "a var parameter the handler changed";
    char16_t press = u'a';
    // Press sees Ord('a') = 97 and changes 'a' to 'b'.
    button.OnPress(&button, press);
    EXPECT_EQ(press, u'b');
    char16_t euro = u'€';
    // The handler prints 128 for the euro sign and leaves Key alone because it is not 'a', so the
    // character comes back unchanged.
    button.OnPress(&button, euro);
    EXPECT_EQ(euro, u'€');
    char16_t wide = u'\x4E2D';
    // The handler prints 63 for this character; the value passed back must still be the original.
    button.OnPress(&button, wide);
    EXPECT_EQ(wide, u'\x4E2D') << "a character without an 8-bit form that the handler left stays";
    button.OnMove(&button, 2.5, 7);
    EXPECT_EQ(button.OnText(&button), "grüß €");
    // Money returns 1.5, and AsCurrency gives the scaled integer 1.5 × 10000 = 15000.
    const Variant money = button.OnMoney(&button);
    EXPECT_EQ(money.VarType(), varCurrency);
    EXPECT_EQ(money.AsCurrency(), 15000);
    EXPECT_EQ(button.OnBig(&button), 0) << "an Int64 result does not travel back";
    // OnChange was assigned through the published property, not through a helper, and still
    // reaches Changed.
    button.OnChange(&button);
    // Right − Left = 110 − 10 = 100 and Bottom − Top = 70 − 20 = 50, giving "draw 100x50".
    button.OnDraw(&button, TTestRect{10, 20, 110, 70});
    // Only the procedures print, so the lines follow the order in which those events were fired;
    // the function handlers are checked by their results above.
    EXPECT_EQ(r.Printed->str(),
              "clicked Ok 1\nkey 13\npress 97\npress 128\npress 63\nmoved 2.500000000000 7\nchanged\ndraw "
              "100x50\n");
}

TEST_F(Events, ReadingAnEventGivesTheProcedureOrTheHostMethod) {
    RecordingCode host;
    int data = 0;
    // Set before Load, so the script reads a host method from OnKey, not a script procedure; data
    // is the pointer the host method must receive.
    button.OnKey.SetMethod(TMethod{&host, &data});
    const test::HostRun r = Load(R"(
var p, Keep: TNotifyEvent; k: TKeyEvent; w: Word;
procedure Clicked(Sender: TObject); begin Print('via number'); end;
begin
  Button.OnClick := @Clicked;
  p := Button.OnClick;
  p(nil);
  k := Button.OnKey;
  w := 5;
  k(Button, w);
  Button.OnKey := k;
  Button.OnClick := Keep;
  Button.OnChange := p;
end.
)");
    ASSERT_TRUE(r.Ran) << test::Describe(r);
    // Only p(nil) prints, because calling the value read from OnClick runs Clicked.
    EXPECT_EQ(r.Out, "via number\n");
    // k(Button, w) went to RecordingCode, carrying data and the Sender.
    ASSERT_EQ(host.calls.size(), 1u) << "the host method was called through the procedure value";
    EXPECT_EQ(host.calls[0].first, &data);
    EXPECT_EQ(host.calls[0].second, &button);
    EXPECT_EQ(button.OnKey.Method(), (TMethod{&host, &data})) << "written back as it was read";
    // Keep is a global the script never assigns, so it is nil.
    EXPECT_FALSE(button.OnClick) << "a nil procedure value clears the event";
    // p still holds Clicked; assigning it to OnChange goes through the published property and
    // stores the same method record GetProcAsMethodN gives for Clicked.
    EXPECT_EQ(button.OnChange.Method(), exec.GetProcAsMethodN("Clicked")) << "through the published property";
}

// A host method with seven arguments and a result called through a procedure value.
TEST_F(Events, AHostMethodWithManyArgumentsCalledByTheScript) {
    SummingCode sum;
    // A host method with null data, read by the script from OnSum and called with seven Integers.
    button.OnSum.SetMethod(TMethod{&sum, nullptr});
    const test::HostRun r = Load(R"(
var s: TSumEvent;
begin
  s := Button.OnSum;
  Print(IntToStr(s(Button, 1, 2, 3, 4, 5, 6, 7)));
end.
)");
    ASSERT_TRUE(r.Ran) << test::Describe(r);
    // 1 + 2 + … + 7 = 28, written through the result argument and printed.
    EXPECT_EQ(r.Out, "28\n");
}

TEST_F(Events, MethodReferencesOfScriptProcedures) {
    const test::HostRun r = Load(kScript);
    ASSERT_TRUE(r.Ran) << test::Describe(r);
    // GetProc is given the upper-case name and GetProcAsMethodN is given "Clicked"; both must
    // reach the same procedure.
    const int32_t clicked = exec.GetProc("CLICKED");
    ASSERT_GT(clicked, 0);
    const TMethod a = exec.GetProcAsMethod(static_cast<uint32_t>(clicked));
    const TMethod b = exec.GetProcAsMethodN("Clicked");
    EXPECT_TRUE(a);
    // Both lookups share one record per procedure, so their Data pointers are equal.
    EXPECT_EQ(a.Data, b.Data) << "one record per procedure";
    // The reverse lookup maps the record back to the number it came from.
    EXPECT_EQ(exec.ProcNoOfMethod(a), static_cast<uint32_t>(clicked));
    EXPECT_EQ(button.OnClick.Method(), a) << "the handler the script assigned";
    EXPECT_FALSE(exec.GetProcAsMethodN("Nothing"));
    // Number 0 and UINT32_MAX give an empty method, as does an unknown name above.
    EXPECT_FALSE(exec.GetProcAsMethod(0));
    EXPECT_FALSE(exec.GetProcAsMethod(UINT32_MAX));
    // A second, empty executor.
    TPSExec other;
    EXPECT_EQ(other.ProcNoOfMethod(a), 0u) << "the reverse test answers only for its own executor";
}

TEST_F(Events, AnUnhandledErrorInAHandlerReachesTheHost) {
    // Replaces the first "@Clicked" (8 characters) with "@Fails", so OnClick gets the raising
    // handler while every other assignment stays.
    const test::HostRun r =
        Load(std::string(kScript).replace(std::string(kScript).find("@Clicked"), 8, "@Fails"));
    ASSERT_TRUE(r.Ran) << test::Describe(r);
    try {
        // No script code is running around this call, so the handler's error comes out in C++ as
        // an EPSException.
        button.OnClick(&button);
        ADD_FAILURE() << "nothing raised";
    } catch (const EPSException& e) {
        EXPECT_EQ(e.Message, "handler failed");
        // FExec names the executor the handler ran in.
        EXPECT_EQ(e.FExec, &exec);
    }
    EXPECT_EQ(exec.ExceptionCode(), ErNoError)
        << "the error went to the host, not into the executor's record";
}

// A handler that runs while the script is in the middle of a host call: the script goes on as it
// was, whether the handler succeeds or fails and the host swallows its error or lets it through.
TEST_F(Events, EventsFiredDuringARunLeaveTheRunAsItWas) {
    const test::HostRun r = Load(R"(
var Count: Integer;
procedure Clicked(Sender: TObject); begin Count := Count + 1; Print('clicked'); end;
procedure Draw(Sender: TObject; Rect: TRect);
begin
  Print('draw ' + IntToStr(Rect.Right - Rect.Left) + 'x' + IntToStr(Rect.Bottom - Rect.Top));
end;
procedure Fails(Sender: TObject); var a: array of Integer; begin a[3] := 1; end;
procedure Outer(A, B: Integer);
var L: string;
begin
  L := 'local';
  Button.OnClick := @Clicked;
  Fire;
  Button.OnClick := @Fails;
  FireAndSwallow;
  Print(L + ' ' + IntToStr(A + B) + ' ' + IntToStr(Count));
  try
    Fire;
  except
    Print('caught: ' + ExceptionParam);
  end;
  Print(L + ' ' + IntToStr(A * B));
end;
begin
  Outer(3, 4);
  Print('end');
end.
)");
    EXPECT_TRUE(r.Ran) << test::Describe(r);
    // Fire runs Clicked, making Count 1. FireAndSwallow runs Fails, and the host catches its
    // error. Outer goes on with L, A + B = 7 and Count 1. The second Fire lets the error into
    // Outer's try/except. L and A * B = 12 are still intact afterwards, and the main block ends.
    EXPECT_EQ(r.Out,
              "clicked\nlocal 7 1\ncaught: Out Of Range! Element index is out of Array range: Element Index "
              "is 3, Array length = 0\nlocal 12\nend\n");
    // Fails indexes element 3 of an empty dynamic array; this is the message the host caught.
    EXPECT_EQ(swallowed,
              "Out Of Range! Element index is out of Array range: Element Index is 3, Array length = 0");
}

TEST_F(Events, AHandlerCalledAfterItsExecutorWentIsIgnored) {
    std::vector<std::string> reported;
    // Each call into a released executor is reported here instead of running; the reporter is
    // global, so it is reset at the end.
    SetLateEventReporter([&reported](std::string_view t) { reported.emplace_back(t); });
    {
        // gone is destroyed at the end of this block, while button keeps the handler the script
        // assigned.
        TPSExec gone;
        const test::HostRun r = test::RunHostScript(
            gone,
            "procedure Clicked(Sender: TObject); begin Print('no'); end; begin Button.OnClick := @Clicked; "
            "end.",
            kEventHost, [this](TPSExec& e) {
                TPSRuntimeClassImporter* ri = TPSRuntimeClassImporter::CreateAndRegister(e, true);
                // Only OnClick and Button are registered, since this script uses nothing else.
                ri->Add(TTestButton::StaticClassInfo())
                    ->RegisterEventPropertyHelper(EventFieldGet<&TTestButton::OnClick>(),
                                                  EventFieldSet<&TTestButton::OnClick>(), "OnClick");
                RegisterNativeCallable(e, "Button", [this]() -> TTestButton* { return &button; });
            });
        ASSERT_TRUE(r.Ran) << test::Describe(r);
    }
    // First report: the executor behind OnClick no longer exists, so Clicked does not print.
    button.OnClick(&button);
    // Another script's handler takes the released record's place; the old reference still finds
    // nothing.
    const test::HostRun r = Load(
        "procedure Changed(Sender: TObject); begin Print('changed'); end;\n"
        "begin Button.OnChange := @Changed; end.");
    ASSERT_TRUE(r.Ran) << test::Describe(r);
    // Second report: the fixture's executor now holds a handler, yet the old OnClick still reaches
    // nothing.
    button.OnClick(&button);
    button.OnChange(&button);
    EXPECT_EQ(r.Printed->str(), "changed\n");
    // Two late calls, both reported with kLateEventCall.
    EXPECT_EQ(reported, std::vector<std::string>(2, std::string(kLateEventCall)));
    // Clears the global reporter, which captures the local vector by reference.
    SetLateEventReporter(nullptr);
}

}  // namespace
}  // namespace tv::script
