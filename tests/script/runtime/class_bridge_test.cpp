/*
 * Defines a few host classes and an interface, registers them with the script runtime, and runs
 * scripts against them to check how host methods, properties, casts, freed objects and interfaces
 * bind and run. kHost is the compile-side declaration text and RegisterShapes the run-side
 * registration; a declared member with no registration or published property must fail the load.
 * The Bridge fixture owns one TTestGreeter per test, holding a reference from SetUp to TearDown.
 * The later tests drive TPSRuntimeClassImporter, ClassImporter and InterfaceImporter directly.
 */
#include <gtest/gtest.h>

#include <new>

#include "host_script.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/component.h"
#include "platform/rtl/interface.h"
#include "script/common/names.h"
#include "script/runtime/class_binding.h"
#include "script/runtime/class_bridge.h"
#include "test_support.h"

namespace tv {

// A small hierarchy of host classes: shapes with a virtual member, a published caption and an
// indexed property, and a greeter that offers an interface.
class TTestShape : public TComponent {
    TV_CLASS(TTestShape, TComponent)
public:
    explicit TTestShape(TComponent* owner = nullptr) : TComponent(owner) {}
    // Registered as virtual, so a TTestCircle held in a TTestShape variable answers "circle".
    virtual std::string Describe() const { return "shape"; }
    int32_t Twice(int32_t x) const { return 2 * x; }
    // Both Bump and BumpOther are registered under names differing only in case; with n = 5, Bump
    // makes 15 and Twice gives 30, while BumpOther would give 210.
    void Bump(int32_t& n) const { n += 10; }
    void BumpOther(int32_t& n) const { n += 100; }
    const std::string& Caption() const { return fCaption; }
    void SetCaption(const std::string& c) { fCaption = c; }
    // Published with a getter only, so a script write to Weight is refused at load.
    int32_t Weight() const { return 12; }
    // at() throws for any index outside 0..3; a negative index cast to size_t is out of range too.
    // The Items[9] case expects this throw to surface as a script exception.
    int32_t Item(int32_t i) const { return fItems.at(static_cast<size_t>(i)); }
    void SetItem(int32_t i, int32_t v) { fItems.at(static_cast<size_t>(i)) = v; }

private:
    std::string fCaption;
    // Zero-initialised, so unset items read as 0.
    std::array<int32_t, 4> fItems{};
};

class TTestCircle : public TTestShape {
    TV_CLASS(TTestCircle, TTestShape)
public:
    using TTestShape::TTestShape;
    std::string Describe() const override { return "circle"; }
};

class TTestSquare : public TTestShape {
    TV_CLASS(TTestSquare, TTestShape)
public:
    using TTestShape::TTestShape;
};

// Every instance is made in the same storage, as an allocator may make a new object where a freed
// one was; one lives at a time.
class TTestReused : public TTestShape {
    TV_CLASS(TTestReused, TTestShape)
public:
    using TTestShape::TTestShape;
    std::string Describe() const override { return "reused"; }
    static void* operator new(size_t size);
    // Does nothing, because the storage is the static slot and is never released.
    static void operator delete(void*) noexcept {}
};

// The single storage every TTestReused occupies, sized and aligned for exactly one instance.
alignas(TTestReused) unsigned char gReusedSlot[sizeof(TTestReused)];

// Every allocation returns the same slot, so a new instance lands at the address of the one just
// freed; a larger request throws std::bad_alloc.
void* TTestReused::operator new(size_t size) {
    if (size > sizeof gReusedSlot) throw std::bad_alloc();
    return gReusedSlot;
}

struct ITestGreeter : IInterface {
    // The same GUID kHost gives ITestGreeter, so the script's interface cast reaches this
    // interface's QueryInterface branch.
    static constexpr TGUID IID{0x1A2B3C4D, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
    virtual UnicodeString Greet(const UnicodeString& name) = 0;

protected:
    // Protected, so no one can delete through an ITestGreeter pointer; lifetime is left to
    // Release.
    ~ITestGreeter() = default;
};

// One interface base only, so the object converts to IInterface without ambiguity.
class TTestGreeter : public TObject, public ITestGreeter {
    TV_CLASS(TTestGreeter, TObject)
public:
    // Answers only ITestGreeter and IUnknown, adding a reference for the caller; ITestOther gets
    // null and E_NOINTERFACE, which the script sees as "Cannot cast an interface".
    int32_t QueryInterface(const TGUID& iid, void** obj) override {
        if (iid == ITestGreeter::IID || iid == IID_IUnknown) {
            AddRef();
            *obj = static_cast<IInterface*>(this);
            return S_OK;
        }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    int32_t AddRef() override { return ++fRefs; }
    // Deletes the object when the last reference goes; the fixture's own reference keeps it alive
    // between script uses.
    int32_t Release() override {
        const int32_t n = --fRefs;
        if (n == 0) delete this;
        return n;
    }
    int32_t RefCount() const { return fRefs; }
    UnicodeString Greet(const UnicodeString& name) override { return UnicodeString(u"Hello ") + name.view(); }

private:
    // Starts at 0; SetUp's AddRef brings it to 1, so while the script holds g, GreeterRefs reads
    // 2.
    int32_t fRefs = 0;
};

// Caption is published with a getter and a setter and Weight with a getter only; other TTestShape
// members reach scripts only by registration.
const TClassInfo& TTestShape::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TTestShape>("TTestShape")
                                       .Published("Caption", &TTestShape::Caption, &TTestShape::SetCaption)
                                       .Published("Weight", &TTestShape::Weight)
                                       .Build();
    return info;
}
const TClassInfo& TTestCircle::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TTestCircle>("TTestCircle").Build();
    return info;
}
const TClassInfo& TTestSquare::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TTestSquare>("TTestSquare").Build();
    return info;
}
const TClassInfo& TTestReused::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TTestReused>("TTestReused").Build();
    return info;
}
const TClassInfo& TTestGreeter::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TTestGreeter>("TTestGreeter").Build();
    return info;
}

}  // namespace tv

namespace tv::script {
namespace {

using test::HostRun;
using test::RunHostScript;

// The compile side of the hierarchy.
constexpr const char* kHost = R"(class TObject
  constructor Create
  procedure Free
class TPersistent : TObject
class TComponent : TPersistent
  constructor Create(AOwner: TComponent); virtual;
class TTestShape : TComponent
  function Describe: string;
  function Twice(X: Integer): Integer;
  procedure Bump(var N: Integer);
  function Foo: Integer;
  function Mismatch(X: Integer): Integer;
  procedure NotBound;
  property Caption "string" rw
  property Weight "Integer" rw
  property Size "Integer" rw
  property Items "Integer Integer" rw
  property Named "string" r
  property Hidden "Integer" r
  default Items
class TTestCircle : TTestShape
class TTestSquare : TTestShape
class TTestReused : TTestShape
interface ITestGreeter : IUnknown {1A2B3C4D-1111-2222-0102-030405060708}
  function Greet(Name: string): string;
interface ITestOther : IUnknown {99999999-1111-2222-0102-030405060708}
  procedure Nothing;
class TTestGreeter : TObject
function Greeter: TTestGreeter;
function GreeterRefs: Integer;
function HostLastExParam: string;
)";

// Receives the property's name as the script side passes it; the Named case shows "NAMED",
// upper-cased.
std::string NamedGet(TTestShape*, const AnsiString& name) {
    return "got " + std::string(name.view());
}
// Registered as TObject's Free; for TTestReused the no-op operator delete leaves the slot in place
// for the next instance.
void FreeObject(TObject* self) {
    delete self;
}
// FooFirst and FooSecond are both registered as Foo; the script's result of 2 shows the later one
// bound.
int32_t FooFirst(TTestShape*) {
    return 1;
}
int32_t FooSecond(TTestShape*) {
    return 2;
}
// Takes a var parameter where kHost declares X by value, so the load is refused for Mismatch.
int32_t MismatchVar(TTestShape*, int32_t& x) {
    return x;
}
// The only routine behind Size; with no write routine, a script write to Size fails the load
// although kHost declares it rw.
int32_t SizeOf(TTestShape*) {
    return 3;
}

// The run side of the hierarchy.
void RegisterShapes(TPSRuntimeClassImporter& ri) {
    // Registration order follows the hierarchy, base classes before descendants.
    TPSRuntimeClass* obj = ri.Add(TObject::StaticClassInfo());
    obj->RegisterConstructor(Constructor<>(), "Create");
    obj->RegisterMethod(Method<&FreeObject>(), "Free");
    ri.Add(TPersistent::StaticClassInfo());
    // The virtual constructor lets TTestCircle.Create(nil) build a circle through TComponent's
    // registration.
    ri.Add(TComponent::StaticClassInfo())->RegisterVirtualConstructor(Constructor<TComponent*>(), "Create");
    TPSRuntimeClass* shape = ri.Add(TTestShape::StaticClassInfo());
    shape->RegisterVirtualMethod(Method<&TTestShape::Describe>(), "Describe");
    shape->RegisterMethod(Method<&TTestShape::Twice>(), "TWICE");
    shape->RegisterMethod(Method<&TTestShape::BumpOther>(), "bump");
    shape->RegisterMethod(Method<&TTestShape::Bump>(), "Bump");  // the later registration wins
    shape->RegisterMethod(Method<&FooFirst>(), "Foo");
    shape->RegisterMethod(Method<&FooSecond>(), "Foo");
    shape->RegisterMethod(Method<&MismatchVar>(), "Mismatch");
    shape->RegisterPropertyHelper(PropGet<&SizeOf>(), {}, "Size");
    shape->RegisterPropertyHelper(PropGet<&TTestShape::Item>(), PropSet<&TTestShape::SetItem>(), "Items");
    shape->RegisterPropertyHelperName(PropGetName<&NamedGet>(), {}, "Named");
    ri.Add(TTestCircle::StaticClassInfo());
    ri.Add(TTestSquare::StaticClassInfo());
    ri.Add(TTestReused::StaticClassInfo());
    ri.Add(TTestGreeter::StaticClassInfo());
    // Greet is bound by interface GUID and slot number, not by name.
    RegisterInterfaceMethod(ITestGreeter::IID, 3, InterfaceMethod<&ITestGreeter::Greet>());
}

// One fixture case, run through Bridge::Run with kVars declared.
struct BridgeCase {
    const char* name;
    const char* body;  // the statements of the main block, with the variables below
    const char* out;
    const char* error;  // "load: ..." for a refused load, else the run's error, "" for none
};

// Variables every case may use; kHost declares ITestOther, but TTestGreeter never offers it.
constexpr const char* kVars =
    "var s, t: TTestShape; c: TTestCircle; q: TTestSquare; g, h: ITestGreeter; o: ITestOther; n: Integer;\n";

// In a load error the name ends with "@" for a property write and without it for a read, as
// WEIGHT@ and HIDDEN show. The reused case checks that a freed reference stays refused when a new
// object occupies its address: it differs from t, fails "is", and refuses both a cast to Integer
// and a method call.
const BridgeCase kCases[] = {
    {"a virtual member runs the override of the object's class",
     "s := TTestCircle.Create(nil); Print(s.Describe); s.Free; s := TTestShape.Create(nil); "
     "Print(s.Describe); "
     "s.Free;",
     "circle\nshape\n", ""},
    {"a direct method with an argument and a var parameter",
     "s := TTestShape.Create(nil); n := 5; s.Bump(n); Print(IntToStr(s.Twice(n))); s.Free;", "30\n", ""},
    {"the later of two registrations binds", "s := TTestShape.Create(nil); Print(IntToStr(s.Foo)); s.Free;",
     "2\n", ""},
    {"an unregistered property is the published one, read and written",
     "s := TTestShape.Create(nil); s.Caption := 'hi'; Print(s.Caption + IntToStr(s.Weight)); s.Free;",
     "hi12\n", ""},
    {"a published property without a setter refuses a write at load", "s := nil; s.Weight := 1;", "",
     "load: Cannot Import class:TTESTSHAPE|WEIGHT@|"},
    {"a property pair without a write routine refuses a write at load", "s := nil; s.Size := 1;", "",
     "load: Cannot Import class:TTESTSHAPE|SIZE@|"},
    {"a member registered nowhere refuses the load", "s := nil; s.NotBound;", "",
     "load: Cannot Import class:TTESTSHAPE|NOTBOUND|"},
    {"a property neither registered nor published refuses the load", "s := nil; n := s.Hidden;", "",
     "load: Cannot Import class:TTESTSHAPE|HIDDEN|"},
    {"a declaration that differs from the host member refuses the load", "s := nil; n := s.Mismatch(1);", "",
     "load: Cannot Import class:TTESTSHAPE|MISMATCH|"},
    {"an indexed property and the default property",
     "s := TTestShape.Create(nil); s.Items[1] := 7; s[2] := 8; Print(IntToStr(s[1] + s.Items[2])); s.Free;",
     "15\n", ""},
    {"an index outside the host's range is a script exception",
     "s := TTestShape.Create(nil); try n := s.Items[9]; except Print('caught'); end; s.Free;", "caught\n",
     ""},
    {"a property with name gets the upper-case name", "s := TTestShape.Create(nil); Print(s.Named); s.Free;",
     "got NAMED\n", ""},
    {"a method on nil", "s := nil; Print(s.Describe);", "", "Null Pointer Exception"},
    {"a property on nil", "s := nil; n := s.Size;", "", "Could not call proc"},
    {"a published property on nil", "s := nil; Print(s.Caption);", "", "Could not call proc"},
    {"a method of an object the script freed", "s := TTestShape.Create(nil); s.Free; Print(s.Describe);", "",
     "Exception: Object reference to no live object"},
    {"a freed object's reference stays refused when a new object is made at its address",
     "s := TTestReused.Create(nil); s.Free; t := TTestReused.Create(nil); Print(t.Describe); "
     "if s <> t then Print('another object'); if not (s is TTestShape) then Print('not a shape'); "
     "try n := Integer(s); except Print('no handle'); end; "
     "try Print(s.Describe); except Print(ExceptionToString(ExceptionType, ExceptionParam)); end; t.Free;",
     "reused\nanother object\nnot a shape\nno handle\nException: Object reference to no live object\n", ""},
    {"an object the script freed as an argument of a cast",
     "s := TTestShape.Create(nil); s.Free; c := TTestCircle(s);", "",
     "Exception: Object reference to no live object"},
    {"a cast to the object's own class",
     "s := TTestCircle.Create(nil); c := TTestCircle(s); Print(c.Describe); c.Free;", "circle\n", ""},
    {"a cast to a class the object is not of",
     "s := TTestSquare.Create(nil); try c := TTestCircle(s); except Print(ExceptionToString(ExceptionType, "
     "ExceptionParam)); end; s.Free;",
     "Cannot cast an object\n", ""},
    {"a cast of nil stays nil", "s := nil; c := TTestCircle(s); if c = nil then Print('nil');", "nil\n", ""},
    {"is asks the host class", "s := TTestCircle.Create(nil); if s is TTestCircle then Print('yes'); s.Free;",
     "yes\n", ""},
    {"a class to an interface and an interface method by slot",
     "g := Greeter; Print(g.Greet('Bo')); Print(IntToStr(GreeterRefs)); g := nil; "
     "Print(IntToStr(GreeterRefs));",
     "Hello Bo\n2\n1\n", ""},
    {"an interface cast from an object", "g := ITestGreeter(Greeter); Print(g.Greet('Al')); g := nil;",
     "Hello Al\n", ""},
    {"an interface the object does not offer", "o := ITestOther(Greeter);", "", "Cannot cast an interface"},
    {"a cast of a nil interface", "g := nil; o := ITestOther(g);", "", "Cannot cast an interface"},
    {"a method of a nil interface", "g := nil; Print(g.Greet('x'));", "", "Null Pointer Exception"},
    {"LastExParam inside and after an except part",
     "try RaiseException(erCustomError, 'boom'); except Print(HostLastExParam); end; "
     "Print('[' + HostLastExParam + ']');",
     "boom\n[]\n", ""},
};

class Bridge : public ::testing::Test {
protected:
    // Takes the fixture's own reference, so the count is 1 before any script runs and the object
    // outlives every script release.
    void SetUp() override {
        greeter = new TTestGreeter();
        greeter->AddRef();
    }
    // Drops the fixture's reference; with nothing else held, the count reaches 0 and the greeter
    // deletes itself.
    void TearDown() override { greeter->Release(); }

    // Each call builds a fresh TPSExec, so registrations and state from one case never reach the
    // next.
    HostRun Run(const std::string& body) {
        // Appended one part at a time: GCC 12 at -O3 takes the sums of temporaries for copies out of bounds.
        std::string script = kVars;
        script += "begin\n";
        script += body;
        script += "\nend.";
        TPSExec exec;
        // The callback registers the classes and native routines on the exec before the script
        // loads.
        return RunHostScript(exec, script, kHost, [this](TPSExec& e) {
            RegisterShapes(*TPSRuntimeClassImporter::CreateAndRegister(e, true));
            // Hands the script the raw object; converting it to ITestGreeter goes through
            // QueryInterface, which adds the script's reference.
            RegisterNativeCallable(e, "Greeter", [this]() -> TObject* { return greeter; });
            RegisterNativeCallable(e, "GreeterRefs", [this]() { return greeter->RefCount(); });
            // Captures the exec by reference; this holds because the routine runs only during this
            // call.
            RegisterNativeCallable(e, "HostLastExParam", [&e]() { return e.LastExParam(); });
        });
    }

    TTestGreeter* greeter = nullptr;
};

TEST_F(Bridge, MembersOfHostClassesBindAndRunAsDeclared) {
    for (const BridgeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const HostRun r = Run(c.body);
        ASSERT_TRUE(r.Compiled) << test::Describe(r);
        // A load error takes precedence and is marked with "load: ", so one string covers both
        // kinds of failure.
        const std::string error = r.LoadError.empty() ? r.Error : "load: " + r.LoadError;
        EXPECT_EQ(error, c.error) << test::Describe(r);
        EXPECT_EQ(r.Out, c.out) << test::Describe(r);
    }
}

}  // namespace
}  // namespace tv::script

namespace tv::script {
namespace {

// Lookups ignore case, adding the same class info again returns the first entry, and Add2
// registers a class under its alias only, so the class's own name is not found.
TEST(RuntimeClassImporter, FindsClassesInAnyCaseAndAddsEachOnce) {
    TPSRuntimeClassImporter ri;
    TPSRuntimeClass* shape = ri.Add(TTestShape::StaticClassInfo());
    EXPECT_EQ(ri.FindClass("ttestshape"), shape);
    EXPECT_EQ(ri.Add(TTestShape::StaticClassInfo()), shape);
    EXPECT_EQ(ri.Count(), 1u);
    TPSRuntimeClass* alias = ri.Add2(TTestCircle::StaticClassInfo(), "Round");
    EXPECT_EQ(ri.FindClass("ROUND"), alias);
    EXPECT_EQ(ri.FindHostClass("round"), &TTestCircle::StaticClassInfo());
    EXPECT_EQ(ri.FindClass("TTestCircle"), nullptr);
    EXPECT_EQ(ri.FindHostClass("nothing"), nullptr);
}

// Counts how often the class's information is asked for.
int gCircleInfoAsked = 0;
const TClassInfo& CountedCircleInfo() {
    ++gCircleInfoAsked;
    return TTestCircle::StaticClassInfo();
}

// Add2 given a routine defers the call: registering a member and reading the upper-cased name do
// not ask. FindHostClass asks once, and FClass reuses the answer, so the count ends at 1.
TEST(RuntimeClassImporter, AClassAddedByItsInformationsRoutineAsksForItOnlyWhenFirstNeeded) {
    TPSRuntimeClassImporter ri;
    TPSRuntimeClass* circle = ri.Add2(CountedCircleInfo, "TTestCircle");
    circle->RegisterVirtualMethod({}, "Describe");
    EXPECT_EQ(ri.Add2(CountedCircleInfo, "ttestcircle"), circle);
    EXPECT_EQ(circle->FClassName(), "TTESTCIRCLE");
    EXPECT_EQ(gCircleInfoAsked, 0) << "a run that never uses the class does not build its information";
    EXPECT_EQ(ri.FindHostClass("TTESTCIRCLE"), &TTestCircle::StaticClassInfo());
    EXPECT_EQ(&circle->FClass(), &TTestCircle::StaticClassInfo());
    EXPECT_EQ(gCircleInfoAsked, 1);
}

// A fill that registers "Fill<n>" methods and counts its runs.
int gFillRuns = 0;
// `source` points to the std::string name to register; a fill also checks that the name and flag
// given at registration reach it unchanged.
void FillMembers(TPSRuntimeClass& cls, const void* source, std::string_view name, bool streams) {
    ++gFillRuns;
    EXPECT_EQ(name, "tag");
    EXPECT_TRUE(streams);
    cls.RegisterMethod({}, *static_cast<const std::string*>(source));
}

// Joins item names with a trailing space, in registration order, so the test can check both order
// and case.
std::string ItemNames(const TPSRuntimeClass& cls) {
    std::string names;
    for (const TClassItem& item : cls.FClassItems()) names += item.FName + " ";
    return names;
}

// Members registered when used read as if registered at once, in the order of the registrations.
TEST(RuntimeClassImporter, MembersRegisteredWhenUsedKeepTheirOrder) {
    TPSRuntimeClassImporter ri;
    TPSRuntimeClass* shape = ri.Add(TTestShape::StaticClassInfo());
    const std::string first = "Fill1", second = "Fill2";
    gFillRuns = 0;
    shape->RegisterMethod({}, "Before");
    shape->RegisterMembersWhenUsed(FillMembers, &first, "tag", true);
    EXPECT_EQ(gFillRuns, 0) << "not before the class is looked into";
    shape->RegisterMembersWhenUsed(FillMembers, &second, "tag", true);
    EXPECT_EQ(gFillRuns, 1) << "a second fill runs the first";
    shape->RegisterMethod({}, "After");
    EXPECT_EQ(gFillRuns, 2) << "a registration runs the waiting fill first";
    EXPECT_EQ(ItemNames(*shape), "BEFORE FILL1 FILL2 AFTER ");

    TPSRuntimeClass* circle = ri.Add(TTestCircle::StaticClassInfo());
    circle->RegisterMembersWhenUsed(FillMembers, &first, "tag", true);
    // The lookup itself runs the waiting fill; the count then shows it ran once only.
    EXPECT_NE(circle->FindItem("FILL1", HashName("FILL1")), nullptr);
    EXPECT_EQ(ItemNames(*circle), "FILL1 ");
    EXPECT_EQ(gFillRuns, 3) << "filled once";
}

// One declaration as the loader would hand it, and whether an importer must accept it.
struct ImportCase {
    const char* name;
    std::string decl;
    bool binds;
};

// Builds a byte string that may hold zero bytes, which a C string literal would end at.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

// Declarations as the loader hands them to the two special importers.
TEST(RuntimeClassImporter, ImportersBindOnlyWellFormedDeclarations) {
    // Twice is registered as a method and Items as an indexed property; Caption binds only because
    // it is published.
    TPSRuntimeClassImporter ri;
    TPSRuntimeClass* shape = ri.Add(TTestShape::StaticClassInfo());
    shape->RegisterMethod(Method<&TTestShape::Twice>(), "Twice");
    shape->RegisterPropertyHelper(PropGet<&TTestShape::Item>(), PropSet<&TTestShape::SetItem>(), "Items");
    const ImportCase cases[] = {
        {"a method with its declaration", "class:TTESTSHAPE|TWICE|" + Bytes({0, 1, 0}), true},
        {"a method declared as a procedure", "class:TTESTSHAPE|TWICE|" + Bytes({0, 0, 0}), false},
        {"a method declared with a var parameter", "class:TTESTSHAPE|TWICE|" + Bytes({0, 1, 1}), false},
        {"a method declaration without result byte", "class:TTESTSHAPE|TWICE|" + Bytes({0}), false},
        {"an unknown class", "class:TNOTHING|TWICE|" + Bytes({0, 1, 0}), false},
        {"an unknown member", "class:TTESTSHAPE|THRICE|" + Bytes({0, 1, 0}), false},
        {"no bar after the member", "class:TTESTSHAPE|TWICE", false},
        {"no bar after the class", "class:TTESTSHAPE", false},
        {"a property read with one index", "class:TTESTSHAPE|ITEMS|" + Bytes({2, 0, 0, 0}), true},
        {"a property write with one index", "class:TTESTSHAPE|ITEMS@|" + Bytes({2, 0, 0, 0}), true},
        {"a property read with a wrong index count", "class:TTESTSHAPE|ITEMS|" + Bytes({1, 0, 0, 0}), false},
        {"a property count cut short", "class:TTESTSHAPE|ITEMS|" + Bytes({2, 0}), false},
        {"the published property", "class:TTESTSHAPE|CAPTION@|" + Bytes({1, 0, 0, 0}), true},
        {"a cast", "class:+", true},
        {"nil", "class:-", true},
        {"an interface method", "intf:." + Bytes({3, 0, 0, 0, 0, 1}), true},
        {"an interface method without a dot", "intf:x" + Bytes({3, 0, 0, 0, 0, 1}), false},
        {"an interface method cut short", "intf:." + Bytes({3, 0, 0, 0, 0}), false},
    };
    TPSExec exec;
    // Each case gets a fresh record, so a declaration rewritten on binding cannot affect the next
    // case.
    for (const ImportCase& c : cases) {
        TPSExternalProcRec p(&exec);
        p.FDecl = c.decl;
        // rfind at position 0 matches only a prefix, so this tests whether the declaration starts
        // with "intf:".
        const bool intf = c.decl.rfind("intf:", 0) == 0;
        // The interface importer gets no class importer, since interfaces bind by GUID and slot.
        const bool bound = intf ? InterfaceImporter(exec, p, nullptr) : ClassImporter(exec, p, &ri);
        EXPECT_EQ(bound, c.binds) << c.name;
        if (!bound) {
            EXPECT_EQ(p.FDecl, c.decl) << c.name << ": a refused declaration stays as it was";
        }
    }
}

// The host throws an Exception, and the runtime must keep that same object, as
// RaiseCurrentException rethrowing it at the same address shows.
TEST(RuntimeClassImporter, TheSameHostExceptionObjectIsRaisedAgain) {
    TPSExec exec;
    const Exception* thrown = nullptr;
    const test::HostRun r =
        test::RunHostScript(exec, "begin HostFails; end.", "procedure HostFails;", [&thrown](TPSExec& e) {
            RegisterNativeCallable(e, "HostFails", [&thrown]() {
                try {
                    throw Exception("host failed");
                } catch (const Exception& ex) {
                    thrown = &ex;
                    throw;
                }
            });
        });
    EXPECT_EQ(r.Error, "Exception: host failed");
    try {
        exec.RaiseCurrentException();
        ADD_FAILURE() << "nothing raised";
    } catch (const Exception& ex) {
        EXPECT_EQ(&ex, thrown);
    }
}

int32_t Seven() {
    return 7;
}

// A call convention the runtime does not know gives nullptr instead of a registered routine.
TEST(RuntimeClassImporter, NativeRoutinesRegisterOnlyUnderKnownConventions) {
    TPSExec exec;
    EXPECT_NE(RegisterNativeFunction<&Seven>(exec, "Seven", cdSafeCall), nullptr);
    EXPECT_EQ(RegisterNativeFunction<&Seven>(exec, "Eight", 5), nullptr);
}

}  // namespace
}  // namespace tv::script
