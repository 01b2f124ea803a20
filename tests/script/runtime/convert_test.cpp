/*
 * Tests how the script runtime converts values between types: AssignValue between globals of
 * declared types, the typed getters and setters, and the moves between stack items and Variants.
 * Globals builds a container holding one global per type, loads it into an executor, and lets each
 * test reach a global's data and type record by its type number. Tests write raw values with Store
 * or the string RawSet helpers, convert them, and read the result back with Load or CodesOf. A
 * refused AssignValue returns false and leaves an exception code and text on the executor, and the
 * tests check both.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ranges>

#include "assembler.h"
#include "platform/rtl/component.h"
#include "platform/rtl/object_handles.h"
#include "script/runtime/exec.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_ops.h"
#include "script/runtime/variant_value.h"
#include "test_support.h"

namespace tv::script {
namespace {

using test::ContainerBuilder;

// The name of the global of a type, appended: GCC 12 at -O3 took a text put before a temporary
// string for a copy of impossible size.
std::string VarName(uint32_t type) {
    // The letter V followed by the decimal type number, so type 3 gives "V3". Globals uses this
    // both to declare each global and to find it again, so the two always agree.
    return std::string("V").append(std::to_string(type));
}

// An executor loaded with one global of each type the tests need, found by name.
class Globals {
public:
    // Each call to the builder returns a type number. Those numbers index the type records and,
    // through VarName, the globals.
    Globals() {
        ContainerBuilder b;
        u8 = b.Type(btU8);
        boolean = b.Type(btU8, "BOOLEAN");
        s32 = b.Type(btS32);
        u32 = b.Type(btU32);
        dbl = b.Type(btDouble);
        date = b.Type(btDouble, "TDATETIME");
        cur = b.Type(btCurrency);
        ansi = b.Type(btString);
        uni = b.Type(btUnicodeString);
        chr = b.Type(btChar);
        var = b.Type(btVariant);
        // arr2 and rec2 repeat the shapes of arr and rec as separate types, so the tests can tell
        // the very same type apart from a type of the same shape.
        arr = b.Array(s32);
        arr2 = b.Array(s32);
        rec = b.Record({s32});
        rec2 = b.Record({s32});
        cls = b.Class("TCOMPONENT");
        // Appended: GCC 12 at -O3 took two temporary strings added for a copy out of bounds.
        intf = b.RawType(std::string(1, static_cast<char>(btInterface)).append(16, '\x11'));
        wide = b.Type(btWideString);
        wchr = b.Type(btWideChar);
        pchar = b.Type(btPChar);
        ptr = b.Type(btPointer);
        // Declares a global for every type number from 0 through ptr, so ptr must stay the last
        // type added. A type added after it would get no global.
        for (uint32_t t = 0; t <= ptr; ++t) b.Var(t, VarName(t));
        // The container has no main block. The tests only read and write its globals.
        b.NoMain();
        // A failed load is reported here but the object is still built, so the test's later checks
        // fail as well.
        EXPECT_TRUE(exec.LoadData(b.Build()));
    }
    TPSVariant* Var(uint32_t type) { return exec.GetVar2(VarName(type)); }
    void* Data(uint32_t type) { return Var(type)->Data(); }
    const TPSTypeRec* Type(uint32_t type) { return exec.GetTypeNo(type); }
    // The destination comes first, then the source, each with its type record. The call returns
    // false when the conversion is refused.
    bool Assign(uint32_t dest, uint32_t src) {
        return exec.AssignValue(Data(dest), Data(src), Type(dest), Type(src));
    }

    TPSExec exec;
    uint32_t u8, boolean, s32, u32, dbl, date, cur, ansi, uni, chr, var, arr, arr2, rec, rec2, cls, intf,
        wide, wchr, pchar, ptr;
};

// The text "5" is refused for an Integer with the text Type Mismatch, while a Variant holding the
// same text converts to 5.
TEST(AssignValue, StringsNeverConvertToIntegersButVariantsDo) {
    Globals g;
    UnicodeString::RawSet(g.Data(g.uni), UnicodeString(std::u16string_view(u"5")));
    EXPECT_FALSE(g.Assign(g.s32, g.uni));
    EXPECT_EQ(g.exec.ExceptionCode(), erException);
    EXPECT_EQ(g.exec.ExceptionString(), "Type Mismatch");
    StoreVariant(g.Data(g.var), Variant::FromUtf8("5"));
    EXPECT_TRUE(g.Assign(g.s32, g.var));
    EXPECT_EQ(Load<int32_t>(g.Data(g.s32)), 5);
}

// The byte 65 becomes the one-character text "A". The 32-bit integer (still 0) has no text and is
// refused.
TEST(AssignValue, ABytesTextIsItsCharacterAndAnIntegerHasNone) {
    Globals g;
    Store<uint8_t>(g.Data(g.u8), 65);
    ASSERT_TRUE(g.Assign(g.ansi, g.u8));
    EXPECT_EQ(AnsiString::RawGet(g.Data(g.ansi)), std::string_view("A"));
    EXPECT_FALSE(g.Assign(g.ansi, g.s32));
    EXPECT_EQ(g.exec.ExceptionString(), "Type Mismatch");
}

TEST(AssignValue, CurrencyAndDoubleConvertBothWays) {
    Globals g;
    // Currency is held as an int64 in units of 1/10000, so 15000 reads as 1.5 and 2.25 is stored
    // as 22500.
    Store<int64_t>(g.Data(g.cur), 15000);
    ASSERT_TRUE(g.Assign(g.dbl, g.cur));
    EXPECT_EQ(Load<double>(g.Data(g.dbl)), 1.5);
    Store<double>(g.Data(g.dbl), 2.25);
    ASSERT_TRUE(g.Assign(g.cur, g.dbl));
    EXPECT_EQ(Load<int64_t>(g.Data(g.cur)), 22500);
    Store<double>(g.Data(g.dbl), 0.03125);  // 312.5 steps: a tie rounds to even
    ASSERT_TRUE(g.Assign(g.cur, g.dbl));
    EXPECT_EQ(Load<int64_t>(g.Data(g.cur)), 312);
}

// rec and rec2 each hold one s32 field and are still refused. arr and arr2 share their element
// type, so the assignment succeeds and the two share the elements instead of copying them.
TEST(AssignValue, RecordsOnlyFromTheVeryTypeArraysFromTheSameElementType) {
    Globals g;
    EXPECT_FALSE(g.Assign(g.rec, g.rec2));
    EXPECT_EQ(g.exec.ExceptionCode(), ErTypeMismatch);
    // A length of 3 gives arr2 element storage, so equal data pointers show sharing rather than
    // two empty arrays.
    ResizeDynamicArray(g.Data(g.arr2), g.Type(g.arr2), 3);
    ASSERT_TRUE(g.Assign(g.arr, g.arr2));
    EXPECT_EQ(DynamicArrayData(g.Data(g.arr)), DynamicArrayData(g.Data(g.arr2)));  // shared
}

TEST(AssignValue, AVariantArrayFillsADynamicArray) {
    Globals g;
    // The Variant array's bounds are 1 to 3, but the dynamic array starts at 0: element 3 (value
    // 30) lands at index 2.
    Variant va = Variant::ArrayOf(1, 3);
    for (int i = 1; i <= 3; ++i) va.Element(i) = Variant(int32_t{i * 10});
    StoreVariant(g.Data(g.var), va);
    ASSERT_TRUE(g.Assign(g.arr, g.var));
    ASSERT_EQ(DynamicArrayLength(g.Data(g.arr), g.Type(g.arr)), 3);
    EXPECT_EQ(static_cast<int32_t*>(DynamicArrayData(g.Data(g.arr)))[2], 30);
}

// A component that answers for one interface.
class TWithIntf : public TComponent, public IInterface {
public:
    // Answers only for the GUID made entirely of 0x11 bytes, which matches the interface type
    // Globals built from 16 such bytes. A successful query counts one reference, as AddRef would.
    int32_t QueryInterface(const TGUID& iid, void** obj) override {
        const TGUID mine{0x11111111, 0x1111, 0x1111, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}};
        if (!(iid == mine)) return E_NOINTERFACE;
        ++refs;
        *obj = static_cast<IInterface*>(this);
        return S_OK;
    }
    int32_t AddRef() override { return ++refs; }
    // Release only counts down and never frees, because the test objects live on the stack.
    int32_t Release() override { return --refs; }
    int refs = 0;
};

// A plain component and nil both give erInterfaceNotSupported. For TWithIntf the count rises to 1
// from the query, and FinalizeValue releases the interface value back to 0.
TEST(AssignValue, AnObjectWithoutTheInterfaceOrNilIsNotSupported) {
    Globals g;
    TComponent plain;
    SetValueFromObject(g.Data(g.cls), g.Type(g.cls), &plain);
    EXPECT_FALSE(g.Assign(g.intf, g.cls));
    EXPECT_EQ(g.exec.ExceptionCode(), erInterfaceNotSupported);
    SetValueFromObject(g.Data(g.cls), g.Type(g.cls), nullptr);
    EXPECT_FALSE(g.Assign(g.intf, g.cls));
    EXPECT_EQ(g.exec.ExceptionCode(), erInterfaceNotSupported);
    TWithIntf both;
    // The pointer is converted to TObject* explicitly so the setter receives the object's TObject
    // base.
    SetValueFromObject(g.Data(g.cls), g.Type(g.cls), static_cast<TObject*>(&both));
    ASSERT_TRUE(g.Assign(g.intf, g.cls));
    EXPECT_EQ(both.refs, 1);
    FinalizeValue(g.Data(g.intf), g.Type(g.intf));
    EXPECT_EQ(both.refs, 0);
}

TEST(AssignValue, ObjectsTravelThroughIntegersAsHandles) {
    Globals g;
    // The object is allocated on the heap so it can be freed in the middle of the test.
    auto* obj = new TComponent;
    SetValueFromObject(g.Data(g.cls), g.Type(g.cls), obj);
    ASSERT_TRUE(g.Assign(g.s32, g.cls));
    const int32_t handle = Load<int32_t>(g.Data(g.s32));
    EXPECT_EQ(handle, TObjectHandles::HandleOf(obj));
    // cls is cleared first, so the object read back below comes from the handle and is not left
    // over from before.
    SetValueFromObject(g.Data(g.cls), g.Type(g.cls), nullptr);
    ASSERT_TRUE(g.Assign(g.cls, g.s32));
    EXPECT_EQ(GetValueAsObject(g.Data(g.cls), g.Type(g.cls)), obj);
    delete obj;
    // The handle of a freed object is refused, never turned into a pointer.
    EXPECT_FALSE(g.Assign(g.cls, g.s32));
    EXPECT_EQ(g.exec.ExceptionCode(), erException);
    EXPECT_EQ(g.exec.ExceptionString(), "Invalid object handle " + std::to_string(handle));
    // Handle 0 stands for nil and is accepted.
    Store<int32_t>(g.Data(g.s32), 0);
    EXPECT_TRUE(g.Assign(g.cls, g.s32));
    EXPECT_EQ(GetValueAsObject(g.Data(g.cls), g.Type(g.cls)), nullptr);
}

// A Variant holding the one-character text "A" reads as 65. "AB" has no single code and throws,
// and a Char is refused as a real number.
TEST(Getters, AOneCharacterStringVariantReadsAsItsCode) {
    Globals g;
    StoreVariant(g.Data(g.var), Variant(AnsiString(std::string_view("A"))));
    EXPECT_EQ(GetValueAsUInt(g.Data(g.var), g.Type(g.var)), 65u);
    StoreVariant(g.Data(g.var), Variant(AnsiString(std::string_view("AB"))));
    EXPECT_THROW(GetValueAsUInt(g.Data(g.var), g.Type(g.var)), Exception);
    EXPECT_THROW(GetValueAsReal(g.Data(g.chr), g.Type(g.chr)), Exception);  // characters are no numbers
}

// An empty AnsiString into a Char succeeds and leaves 'q', while an empty UnicodeString is
// refused. Refusals come back as false, except that an object set into an integer throws.
TEST(Setters, AnEmptyTextLeavesACharUnchanged) {
    Globals g;
    Store<char>(g.Data(g.chr), 'q');
    EXPECT_TRUE(SetValueFromAnsiString(g.Data(g.chr), g.Type(g.chr), AnsiString()));
    EXPECT_EQ(Load<char>(g.Data(g.chr)), 'q');
    EXPECT_FALSE(SetValueFromUnicodeString(g.Data(g.chr), g.Type(g.chr), UnicodeString()));
    EXPECT_FALSE(SetValueFromReal(g.Data(g.s32), g.Type(g.s32), 1.5));
    EXPECT_THROW(SetValueFromObject(g.Data(g.s32), g.Type(g.s32), nullptr), Exception);
}

// A value of a text, character or variant type as the hexadecimal codes of its characters: "80 62"
// for a single-byte text, "20ac 62" for UTF-16; a Variant's type before them.
std::string CodesOf(const void* data, const TPSTypeRec* t) {
    // Each unit is printed as lowercase hexadecimal without leading zeros, with one space between
    // units. buf has room for a space, the digits of a UTF-16 unit and the terminator.
    auto codes = [](auto units) {
        std::string out;
        char buf[8];
        for (const auto u : units) {
            std::snprintf(buf, sizeof buf, "%s%x", out.empty() ? "" : " ", static_cast<unsigned>(u));
            out += buf;
        }
        return out;
    };
    // Char and WideChar read exactly one unit. A PChar is read through the AnsiString view, like a
    // string.
    switch (t->FBaseType) {
        case btChar:
            // Each byte goes through unsigned char so 0x80 prints as 80 and not as a sign-extended
            // value.
            return codes(std::string_view(static_cast<const char*>(data), 1) |
                         std::views::transform([](char c) { return static_cast<unsigned char>(c); }));
        case btWideChar:
            return codes(std::u16string_view(static_cast<const char16_t*>(data), 1));
        case btString:
        case btPChar:
            return codes(AnsiString::RawView(data) |
                         std::views::transform([](char c) { return static_cast<unsigned char>(c); }));
        case btWideString:
        case btUnicodeString:
            return codes(UnicodeString::RawView(data));
        case btVariant: {
            const Variant v = LoadVariant(data);
            // The Variant's VarType in decimal, then its text as UTF-16 codes, whatever kind of
            // text it holds.
            return "variant " + std::to_string(v.VarType()) + ": " + codes(v.AsUnicode().view());
        }
        default:
            // Other types all give "?", which is enough to check that a refused set left them
            // unchanged.
            return "?";
    }
}

// Every text kind sets the string types (converted to the target's characters) and a Variant of its
// own kind; a single-byte or wide text sets a Char (the low byte of its first character) and a
// WideChar (its first character's code), a Unicode text neither; only single-byte text sets a PChar.
TEST(Setters, EachKindOfTextSetsTheTypesItsRulesAccept) {
    const AnsiString ansi(std::string_view("\x80\x62"));  // the euro sign in Windows-1252, then b
    const UnicodeString wide(std::u16string_view(u"\u20acb"));
    const std::string refused = "refused";
    struct Case {
        // A pointer to a Globals member, so each fresh Globals yields that case's target type
        // number.
        uint32_t Globals::*target;
        std::string fromAnsi, fromWide, fromUnicode;  // the target's codes afterwards, or "refused"
    };
    const Case cases[] = {
        {&Globals::ansi, "80 62", "80 62", "80 62"},
        {&Globals::pchar, "80 62", refused, refused},
        {&Globals::wide, "20ac 62", "20ac 62", "20ac 62"},
        {&Globals::uni, "20ac 62", "20ac 62", "20ac 62"},
        {&Globals::chr, "80", "ac", refused},
        {&Globals::wchr, "80", "20ac", refused},
        {&Globals::var, "variant 256: 20ac 62", "variant 8: 20ac 62", "variant 258: 20ac 62"},
        {&Globals::s32, refused, refused, refused},
        {&Globals::dbl, refused, refused, refused},
    };
    for (const Case& c : cases) {
        // The three setters, in the same order as the table's three columns.
        const std::pair<const std::string*, std::function<bool(void*, const TPSTypeRec*)>> kinds[] = {
            {&c.fromAnsi, [&](void* d, const TPSTypeRec* t) { return SetValueFromAnsiString(d, t, ansi); }},
            {&c.fromWide, [&](void* d, const TPSTypeRec* t) { return SetValueFromWideString(d, t, wide); }},
            {&c.fromUnicode,
             [&](void* d, const TPSTypeRec* t) { return SetValueFromUnicodeString(d, t, wide); }},
        };
        for (size_t k = 0; k < std::size(kinds); ++k) {
            // A fresh Globals for each setter, so one setter's result cannot change the value the
            // next one starts from.
            Globals g;
            const uint32_t type = g.*c.target;
            const std::string before = CodesOf(g.Data(type), g.Type(type));
            const bool set = kinds[k].second(g.Data(type), g.Type(type));
            const std::string& expected = *kinds[k].first;
            SCOPED_TRACE("target type " + std::to_string(g.Type(type)->FBaseType) + ", source kind " +
                         std::to_string(k));
            const std::string after = CodesOf(g.Data(type), g.Type(type));
            // A refused set must have "refused" in its table cell. A successful set must leave
            // exactly the listed codes.
            EXPECT_EQ(set ? after : refused, expected);
            if (!set) {
                EXPECT_EQ(after, before) << "a refused text changed the value";
            }
        }
    }
}

// An empty text leaves a character as it is, whichever kind sets it; through a Pointer the setter
// sets its target.
TEST(Setters, AnEmptyTextLeavesEveryCharacterTypeUnchanged) {
    Globals g;
    Store<char>(g.Data(g.chr), 'q');
    Store<char16_t>(g.Data(g.wchr), u'w');
    // Both text setters are given empty text for each character type, and each call must succeed.
    for (const uint32_t type : {g.chr, g.wchr}) {
        EXPECT_TRUE(SetValueFromAnsiString(g.Data(type), g.Type(type), AnsiString()));
        EXPECT_TRUE(SetValueFromWideString(g.Data(type), g.Type(type), UnicodeString()));
    }
    EXPECT_EQ(Load<char>(g.Data(g.chr)), 'q');
    EXPECT_EQ(Load<char16_t>(g.Data(g.wchr)), u'w');
    // ptr now leads to wchr, so the setter below writes 'z' into wchr through the Pointer.
    PointValueAt(g.Data(g.ptr), g.Data(g.wchr), g.Type(g.wchr));
    EXPECT_TRUE(
        SetValueFromWideString(g.Data(g.ptr), g.Type(g.ptr), UnicodeString(std::u16string_view(u"z"))));
    EXPECT_EQ(Load<char16_t>(g.Data(g.wchr)), u'z');
}

// The u8 declared as BOOLEAN gives varBoolean while a plain u8 gives varByte, and TDATETIME gives
// varDate rather than varDouble. A Char becomes a one-character string. Null data and a null type
// give Null, while records and classes are refused.
TEST(ScriptVariants, ValuesBecomeVariantsOfTheirKind) {
    Globals g;
    Variant v;
    Store<uint8_t>(g.Data(g.boolean), 1);
    ASSERT_TRUE(StackItemToVariant(g.Var(g.boolean), v));
    EXPECT_EQ(v.VarType(), varBoolean);
    Store<uint8_t>(g.Data(g.u8), 1);
    ASSERT_TRUE(StackItemToVariant(g.Var(g.u8), v));
    EXPECT_EQ(v.VarType(), varByte);
    ASSERT_TRUE(StackItemToVariant(g.Var(g.date), v));
    EXPECT_EQ(v.VarType(), varDate);
    ASSERT_TRUE(StackItemToVariant(g.Var(g.dbl), v));
    EXPECT_EQ(v.VarType(), varDouble);
    Store<char>(g.Data(g.chr), 'x');
    ASSERT_TRUE(StackItemToVariant(g.Var(g.chr), v));
    EXPECT_EQ(v.VarType(), varString);
    EXPECT_EQ(v.AsUtf8(), "x");
    ASSERT_TRUE(ValueToVariant(nullptr, nullptr, v));
    EXPECT_TRUE(v.IsNull());
    EXPECT_FALSE(StackItemToVariant(g.Var(g.rec), v));
    EXPECT_FALSE(StackItemToVariant(g.Var(g.cls), v));
}

// An empty array gives a Variant array with high bound -1. After the resize the bounds are 0 to 2.
TEST(ScriptVariants, DynamicArraysBecomeVariantArraysFromZero) {
    Globals g;
    Variant v;
    ASSERT_TRUE(StackItemToVariant(g.Var(g.arr), v));  // empty array: no elements
    EXPECT_EQ(v.HighBound(), -1);
    ResizeDynamicArray(g.Data(g.arr), g.Type(g.arr), 3);
    static_cast<int32_t*>(DynamicArrayData(g.Data(g.arr)))[1] = 4;
    ASSERT_TRUE(StackItemToVariant(g.Var(g.arr), v));
    EXPECT_EQ(v.LowBound(), 0);
    EXPECT_EQ(v.HighBound(), 2);
    EXPECT_EQ(v.Element(1).VarType(), varInteger);
    EXPECT_EQ(v.Element(1).AsInteger(), 4);
}

TEST(ScriptVariants, ArraysOfRecordsFailAtTheirFirstElement) {
    // A container of its own, since Globals declares no array of records.
    ContainerBuilder b;
    const uint32_t s32 = b.Type(btS32);
    const uint32_t rec = b.Record({s32});
    const uint32_t arr = b.Array(rec);
    b.Var(arr, "A");
    b.NoMain();
    TPSExec exec;
    ASSERT_TRUE(exec.LoadData(b.Build()));
    // Two elements, so the conversion reaches an element and fails on it.
    ResizeDynamicArray(exec.GetVar2("A")->Data(), exec.GetTypeNo(arr), 2);
    Variant v;
    EXPECT_FALSE(StackItemToVariant(exec.GetVar2("A"), v));
}

TEST(ScriptVariants, AVariantStoredIntoAPointerItemLandsInItsTarget) {
    Globals g;
    TPSStack st;
    // A stack item of Pointer type, led to the s32 global. The Variant stored into the item lands
    // in that global, and a null item returns false.
    TPSVariant* ref = st.PushType(g.Type(g.ptr));
    PointValueAt(ref->Data(), g.Data(g.s32), g.Type(g.s32));
    ASSERT_TRUE(VariantToStackItem(g.exec, Variant(int32_t{12}), ref));
    EXPECT_EQ(Load<int32_t>(g.Data(g.s32)), 12);
    EXPECT_FALSE(VariantToStackItem(g.exec, Variant(int32_t{1}), nullptr));
}

}  // namespace
}  // namespace tv::script
