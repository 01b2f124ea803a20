/*
 * Tests for the script runtime's type records and values: their sizes and packed layouts, how
 * dynamic arrays share and resize blocks, how managed parts are finalised and copied, set bit
 * operations, and how values and text are ordered, quoted, padded and shown. Each test builds its
 * type records through a fresh Types object and works on raw buffers laid out by those records.
 * The copy test drives every kind of part through TFiller, which fills a value and keeps a
 * reference of its own to each counted thing it creates. Its Holders counts, read before and after
 * a copy or finalise, show exactly how many holders were added or released.
 */
#include <gtest/gtest.h>

#include "platform/rtl/interface.h"
#include "script/runtime/stack.h"
#include "script/runtime/text_order.h"
#include "script/runtime/value_ops.h"
#include "script/runtime/value_text.h"
#include "types_fixture.h"

namespace tv::script {
namespace {

using test::Types;

// One case: the number of elements in a set type, and the byte size expected for it.
struct SetCase {
    uint32_t bits, bytes;
};

// Both FByteSize and FRealSize must equal the bits rounded up to whole bytes: 9 bits take 2 bytes,
// 256 take 32, and 0 bits take 0 bytes.
TEST(TypeRecords, SetSizesRoundUpToWholeBytes) {
    Types t;
    for (SetCase c : {SetCase{9, 2}, {256, 32}, {8, 1}, {1, 1}, {0, 0}}) {
        EXPECT_EQ(t.Set(c.bits)->FByteSize, c.bytes) << c.bits;
        EXPECT_EQ(t.Set(c.bits)->FRealSize, c.bytes) << c.bits;
    }
}

// A U8 followed by an S32 lies at offsets 0 and 1, 5 bytes in all, so no alignment padding is
// inserted; with no references the record is not managed.
TEST(TypeRecords, RecordFieldsArePackedWithoutPadding) {
    Types t;
    auto* r = t.Record({t.Plain(btU8), t.Plain(btS32)});
    EXPECT_EQ(r->FRealSize, 5u);
    EXPECT_EQ(r->FRealFieldOffsets, (std::vector<uint32_t>{0, 1}));
    EXPECT_FALSE(r->IsManaged());
    // Fields holding references take their size in this process; SizeOf keeps the 32-bit one.
    auto* s = t.Record({t.Plain(btU8), t.Plain(btString), t.Plain(btProcPtr)});
    // The string starts at offset 1 and the procedure pointer at 9, so the string takes 8 bytes
    // here, while ScriptSize counts it as 4 and the procedure pointer as 12 (1 + 4 + 12).
    EXPECT_EQ(s->FRealFieldOffsets, (std::vector<uint32_t>{0, 1, 9}));
    EXPECT_EQ(s->ScriptSize, 1u + 4 + 12);
    EXPECT_TRUE(s->IsManaged());
    // Three of the 5-byte records take 15 bytes, so static array elements are also laid end to end
    // without padding.
    EXPECT_EQ(t.StaticArray(r, 3)->FRealSize, 15u);
}

TEST(TypeRecords, ScriptSizesFollowThe32BitLayout) {
    Types t;
    const std::pair<uint8_t, uint32_t> cases[] = {
        {btU8, 1},        {btWideChar, 2}, {btS32, 4},           {btDouble, 8},
        {btExtended, 10}, {btString, 4},   {btUnicodeString, 4}, {btPointer, 12},
        {btProcPtr, 12},  {btVariant, 16}, {btClass, 4},         {btCurrency, 8},
    };
    // The code is printed as an int so that a failing case names its base type rather than a raw
    // character.
    for (auto [code, size] : cases) EXPECT_EQ(t.Plain(code)->ScriptSize, size) << int(code);
}

// Reads the reference count from the header of the block the array value points to; the value must
// hold a block, not nil.
int32_t RefCountOfArray(const void* value) {
    return ArrayHeader(DynamicArrayData(value))->RefCount;
}

// a and b are zeroed, 8-aligned slots, so each starts with no block; the array functions write the
// block pointer into them.
TEST(DynamicArrays, ResizingASharedArrayCopiesAndLeavesTheOtherHolderAlone) {
    Types t;
    auto* arr = t.Array(t.Plain(btS32));
    alignas(8) char a[8] = {}, b[8] = {};
    ResizeDynamicArray(a, arr, 2);
    static_cast<int32_t*>(DynamicArrayData(a))[0] = 7;
    static_cast<int32_t*>(DynamicArrayData(a))[1] = 8;
    // The copy shares a's block instead of duplicating its elements, which raises the block's
    // count to 2.
    ASSERT_TRUE(CopyValues(b, a, 1, arr));
    EXPECT_EQ(DynamicArrayData(a), DynamicArrayData(b));  // shared block
    EXPECT_EQ(RefCountOfArray(a), 2);
    // Resizing b while its block is shared gives b a block of its own with the old elements copied
    // over, and drops a's count back to 1; a keeps its length of 2.
    ResizeDynamicArray(b, arr, 3);
    EXPECT_NE(DynamicArrayData(a), DynamicArrayData(b));
    EXPECT_EQ(DynamicArrayLength(a, arr), 2);
    EXPECT_EQ(RefCountOfArray(a), 1);
    const auto* nb = static_cast<int32_t*>(DynamicArrayData(b));
    EXPECT_EQ(nb[0], 7);
    EXPECT_EQ(nb[1], 8);
    EXPECT_EQ(nb[2], 0);  // new elements are empty
    // A unique array resizes in place, keeping its elements.
    ResizeDynamicArray(a, arr, 5);
    // With only one holder, the block is resized in place (or moved), and element 1 still holds 8.
    EXPECT_EQ(static_cast<int32_t*>(DynamicArrayData(a))[1], 8);
    // Finalising releases each block and clears the slot, which the nil check on a confirms.
    FinalizeValue(a, arr);
    FinalizeValue(b, arr);
    EXPECT_EQ(DynamicArrayData(a), nullptr);
}

TEST(DynamicArrays, SameLengthNilToZeroAndNegativeLengthsAreHandled) {
    Types t;
    auto* arr = t.Array(t.Plain(btUnicodeString));
    alignas(8) char a[8] = {};
    // Resizing an empty array to length 0 keeps it nil rather than allocating an empty block.
    ResizeDynamicArray(a, arr, 0);
    EXPECT_EQ(DynamicArrayData(a), nullptr);
    ResizeDynamicArray(a, arr, 2);
    void* block = DynamicArrayData(a);
    ResizeDynamicArray(a, arr, 2);
    // A resize to the length the array already has leaves the block where it was.
    EXPECT_EQ(DynamicArrayData(a), block);
    UnicodeString::RawSet(DynamicArrayData(a), UnicodeString(std::u16string_view(u"x")));
    // A negative length is treated as 0; the string put into element 0 must then be released,
    // which only the leak sanitizer can check.
    ResizeDynamicArray(a, arr, -4);  // counts as 0: the string element is released (LeakSanitizer)
    EXPECT_EQ(DynamicArrayLength(a, arr), 0);
    try {
        // The array functions check that the type record is a dynamic array: a plain S32 type
        // makes both the length query and the resize throw.
        DynamicArrayLength(a, t.Plain(btS32));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Invalid array");
    }
    EXPECT_THROW(ResizeDynamicArray(a, t.Plain(btS32), 1), Exception);
}

// Counts its live references so that a test can see them released.
class TTracked : public TInterfacedObject {};

// A record holding a string, a variant, an owning pointer and an interface must release each of
// them when finalised; the leading U8 is plain bytes and is left alone.
TEST(Values, FinalizingARecordReleasesItsStringVariantAndOwnedCopy) {
    Types t;
    TPSTypeRec* str = t.Plain(btString);
    auto* rec = t.Record({t.Plain(btU8), str, t.Plain(btVariant), t.Plain(btPointer), t.Plain(btInterface)});
    ASSERT_TRUE(rec->IsManaged());
    std::vector<char> buf(rec->FRealSize);
    InitializeValue(buf.data(), rec);
    AnsiString kept(std::string_view("shared"));
    // kept has two holders, the local and the field; after finalising only the local remains.
    AnsiString::RawSet(buf.data() + rec->FRealFieldOffsets[1], kept);
    EXPECT_EQ(kept.RefCount(), 2);
    StoreVariant(buf.data() + rec->FRealFieldOffsets[2], Variant::FromUtf8("in a variant"));
    void* copy = NewRawValue(str);
    AnsiString::RawSet(copy, AnsiString(std::string_view("owned")));
    Store(buf.data() + rec->FRealFieldOffsets[3], PointerValue{copy, str, -1});
    // Two references are taken: one for the interface field and one that the test keeps;
    // finalising drops the field's, leaving 1 until the final Release.
    auto* obj = new TTracked;
    obj->AddRef();
    obj->AddRef();
    Store<void*>(buf.data() + rec->FRealFieldOffsets[4], static_cast<IInterface*>(obj));
    FinalizeValue(buf.data(), rec);
    EXPECT_EQ(kept.RefCount(), 1);
    EXPECT_EQ(obj->RefCount(), 1);
    obj->Release();
    // The variant and the owned copy are freed: LeakSanitizer reports them otherwise.
}

// The dynamic array gets a variant in element 0, and the static array gets one in element 1 at
// offset var->FRealSize; finalising each must release its variant along with the still-empty
// elements.
TEST(Values, ArraysOfVariantsReleaseEveryElement) {
    Types t;
    TPSTypeRec* var = t.Plain(btVariant);
    auto* dyn = t.Array(var);
    auto* fixed = t.StaticArray(var, 2);
    alignas(8) char d[8] = {};
    ResizeDynamicArray(d, dyn, 2);
    StoreVariant(DynamicArrayData(d), Variant::FromUtf8("a"));
    std::vector<char> s(fixed->FRealSize);
    InitializeValue(s.data(), fixed);
    StoreVariant(s.data() + var->FRealSize, Variant::FromUtf8("b"));
    FinalizeValue(d, dyn);
    FinalizeValue(s.data(), fixed);
}

// A PointerValue whose Owned field is 0 only refers to its target, so a copy points at the same
// int.
TEST(Values, CopyingAnOwningPointerGivesAnOwnCopyAndANonOwningOneShares) {
    Types t;
    TPSTypeRec* i32 = t.Plain(btS32);
    TPSTypeRec* ptr = t.Plain(btPointer);
    int32_t target = 5;
    alignas(8) char a[sizeof(PointerValue)] = {}, b[sizeof(PointerValue)] = {};
    Store(a, PointerValue{&target, i32, 0});
    ASSERT_TRUE(CopyValues(b, a, 1, ptr));
    EXPECT_EQ(Load<PointerValue>(b).Data, &target);
    void* owned = NewRawValue(i32);
    Store<int32_t>(owned, 9);
    // Owned -1 marks the target as owned by the pointer: the copy gets its own allocation with the
    // same contents and a nonzero Owned, so writing 10 through it leaves the original at 9.
    Store(a, PointerValue{owned, i32, -1});
    ASSERT_TRUE(CopyValues(b, a, 1, ptr));
    const auto pb = Load<PointerValue>(b);
    EXPECT_NE(pb.Data, owned);
    EXPECT_NE(pb.Owned, 0);
    Store<int32_t>(pb.Data, 10);
    EXPECT_EQ(Load<int32_t>(owned), 9);
    FinalizeValue(a, ptr);
    FinalizeValue(b, ptr);
    // Finalising an owning pointer frees its target and clears the Data field.
    EXPECT_EQ(Load<PointerValue>(a).Data, nullptr);
}

// Fills every part of a value with contents of its own and keeps one reference of its own to each
// counted thing it puts there (string, array block, interface; not those inside an array block,
// which a copy shares with the block), so that a test sees how many holders each has.
class TFiller {
public:
    // fInt is the S32 type that owned pointer targets are made of; fNext numbers the contents, so
    // two fillers started far apart (1 and 1000) produce different values.
    TFiller(Types& types, int first) : fInt(types.Plain(btS32)), fNext(first) {}
    TFiller(const TFiller&) = delete;
    TFiller& operator=(const TFiller&) = delete;
    // Drops the references the filler kept. Each block pointer is finalised as if it were an array
    // slot, which releases the extra count taken when the array was filled.
    ~TFiller() {
        for (auto& [block, type] : fBlocks) FinalizeValue(&block, type);
        for (TTracked* o : fObjects) o->Release();
    }

    // Recurses through records and arrays by FBaseType, writing new contents into each leaf part.
    // Each call advances fNext, so no two parts get the same text or number.
    void Fill(void* p, const TPSTypeRec* t) {
        auto* at = static_cast<char*>(p);
        const std::string text = "t" + std::to_string(fNext++);
        switch (t->FBaseType) {
            case btString:
            case btPChar:
                AnsiString::RawSet(p, AnsiString(std::string_view(text)));
                // Only things made outside an array block are tracked, because copying an array
                // value shares the block and leaves the counts of the things inside it unchanged.
                if (fInBlock == 0) fAnsi.push_back(AnsiString::RawGet(p));
                break;
            case btWideString:
            case btUnicodeString:
                UnicodeString::RawSet(p, UnicodeString(std::u16string(text.begin(), text.end())));
                if (fInBlock == 0) fWide.push_back(UnicodeString::RawGet(p));
                break;
            case btVariant:
                StoreVariant(p, Variant::FromUtf8(text));
                break;
            case btInterface: {
                auto* o = new TTracked;
                // The value's own reference; at top level a second one is taken below for the
                // filler, so a copy that shares the object shows as one holder more.
                o->AddRef();
                Store<void*>(p, static_cast<IInterface*>(o));
                if (fInBlock == 0) {
                    o->AddRef();
                    fObjects.push_back(o);
                }
                break;
            }
            case btPointer: {
                void* copy = NewRawValue(fInt);
                // The owned target holds the already advanced fNext, which OwnedCopies later reads
                // back to compare the source's targets with the copy's.
                Store<int32_t>(copy, fNext);
                // Owned -1 makes the pointer own its target, so a copy must allocate a separate
                // one.
                Store(p, PointerValue{copy, fInt, -1});
                break;
            }
            case btArray: {
                auto* a = static_cast<const TPSTypeRec_Array*>(t);
                ResizeDynamicArray(p, a, 2);
                auto* elements = static_cast<char*>(DynamicArrayData(p));
                // fInBlock counts how deeply nested in array blocks the filling is, so the
                // elements' strings and objects are left untracked.
                ++fInBlock;
                for (uint32_t i = 0; i < 2; ++i) Fill(elements + i * a->FArrayType->FRealSize, a->FArrayType);
                --fInBlock;
                if (fInBlock == 0) {
                    // An extra count keeps the block alive until the destructor and lets Holders
                    // report how many values share it.
                    ++ArrayHeader(elements)->RefCount;
                    fBlocks.emplace_back(elements, a);
                }
                break;
            }
            case btRecord: {
                auto* r = static_cast<const TPSTypeRec_Record*>(t);
                for (size_t i = 0; i < r->FFieldTypes.size(); ++i)
                    Fill(at + r->FRealFieldOffsets[i], r->FFieldTypes[i]);
                break;
            }
            case btStaticArray: {
                auto* a = static_cast<const TPSTypeRec_StaticArray*>(t);
                for (uint32_t i = 0; i < a->FSize; ++i)
                    Fill(at + i * a->FArrayType->FRealSize, a->FArrayType);
                break;
            }
            // Object references are left nil, so the text of a class value does not depend on any
            // object.
            case btClass:  // nil: the text of an object reference looks the object up
                break;
            default:
                // Any other plain type gets a byte pattern that starts at fNext, which keeps the
                // two fillers' texts apart.
                for (uint32_t i = 0; i < t->FRealSize; ++i) at[i] = static_cast<char>(fNext + i);
        }
    }

    // How many hold each counted thing this filler made, ours included, in the order they were made.
    std::vector<int32_t> Holders() const {
        // Counts are read live and grouped by kind, so comparing two results shows exactly which
        // things gained or lost a holder.
        std::vector<int32_t> n;
        for (const AnsiString& s : fAnsi) n.push_back(s.RefCount());
        for (const UnicodeString& s : fWide) n.push_back(s.RefCount());
        for (const auto& [block, type] : fBlocks) n.push_back(ArrayHeader(block)->RefCount);
        for (const TTracked* o : fObjects) n.push_back(o->RefCount());
        return n;
    }

private:
    const TPSTypeRec* fInt;
    int fNext;
    // Nesting depth of the array blocks currently being filled; 0 means the part lies directly in
    // the value.
    int fInBlock = 0;
    std::vector<AnsiString> fAnsi;
    std::vector<UnicodeString> fWide;
    // Each block is kept as its element pointer, which doubles as an array slot for finalising,
    // paired with its array type.
    std::vector<std::pair<void*, const TPSTypeRec*>> fBlocks;
    std::vector<TTracked*> fObjects;
};

// The owned copies a value's pointers hold, and what each holds, in the order they lie.
void OwnedCopies(const char* p, const TPSTypeRec* t, std::vector<std::pair<void*, int32_t>>& out) {
    // Pointers record their target's address and the int it holds, with 0 for a nil target. Only
    // records and static arrays are descended into, not dynamic arrays, whose blocks a copy
    // shares.
    if (t->FBaseType == btPointer) {
        const auto v = Load<PointerValue>(p);
        out.emplace_back(v.Data, v.Data ? Load<int32_t>(v.Data) : 0);
    } else if (t->FBaseType == btRecord) {
        auto* r = static_cast<const TPSTypeRec_Record*>(t);
        for (size_t i = 0; i < r->FFieldTypes.size(); ++i)
            OwnedCopies(p + r->FRealFieldOffsets[i], r->FFieldTypes[i], out);
    } else if (t->FBaseType == btStaticArray) {
        auto* a = static_cast<const TPSTypeRec_StaticArray*>(t);
        for (uint32_t i = 0; i < a->FSize; ++i)
            OwnedCopies(p + i * a->FArrayType->FRealSize, a->FArrayType, out);
    }
}

// A case name paired with a function that builds its type inside the given Types object.
struct LayoutCase {
    const char* name;
    TPSTypeRec* (*make)(Types&);
};

// Records and static arrays of every kind of part: each copied onto a value holding other things,
// onto itself, then finalised. The copy shows the source's contents, shares its strings, array
// blocks and interfaces (one holder more each), has owned copies of its own, and lets go of what the
// destination held; finalising lets go of everything (the sanitizer build reports a leak or a
// second release).
TEST(Values, RecordsAndStaticArraysCopyAndFinaliseEveryPart) {
    const LayoutCase cases[] = {
        {"plain bytes",
         [](Types& t) -> TPSTypeRec* {
             return t.Record({t.Plain(btU8), t.Plain(btS32), t.Plain(btDouble), t.Plain(btExtended),
                              t.Plain(btProcPtr), t.Plain(btClass), t.Set(20)});
         }},
        {"strings of each kind",
         [](Types& t) -> TPSTypeRec* {
             return t.Record({t.Plain(btS32), t.Plain(btString), t.Plain(btU8), t.Plain(btUnicodeString),
                              t.Plain(btPChar), t.Plain(btWideString), t.Plain(btChar)});
         }},
        {"nested records",
         [](Types& t) -> TPSTypeRec* {
             auto* inner = t.Record({t.Plain(btU8), t.Plain(btUnicodeString)});
             return t.Record(
                 {t.Plain(btS32), t.Record({t.Plain(btString), inner, t.Plain(btS16)}), t.Plain(btS32)});
         }},
        {"dynamic arrays",
         [](Types& t) -> TPSTypeRec* {
             auto* line = t.Record({t.Plain(btS32), t.Plain(btString)});
             return t.Record(
                 {t.Array(t.Plain(btString)), t.Plain(btS32), t.Array(line), t.Array(t.Plain(btS32))});
         }},
        {"a static array of records",
         [](Types& t) -> TPSTypeRec* {
             return t.StaticArray(t.Record({t.Plain(btS32), t.Plain(btS32), t.Plain(btString)}), 6);
         }},
        {"a long static array inside a record",
         [](Types& t) -> TPSTypeRec* {
             auto* line = t.Record({t.Plain(btS32), t.Plain(btUnicodeString)});
             return t.Record({t.Plain(btString), t.StaticArray(line, 100), t.Plain(btU8)});
         }},
        {"a long static array of strings",
         [](Types& t) -> TPSTypeRec* { return t.StaticArray(t.Plain(btString), 300); }},
        {"an empty static array between strings",
         [](Types& t) -> TPSTypeRec* {
             // A zero-length static array sits between two strings, so the strings on either side
             // must still be copied and released around it.
             return t.Record({t.Plain(btString), t.StaticArray(t.Plain(btString), 0), t.Plain(btString)});
         }},
        {"variants and interfaces",
         [](Types& t) -> TPSTypeRec* {
             return t.Record({t.Plain(btVariant), t.Plain(btS32), t.Plain(btInterface), t.Plain(btString)});
         }},
        {"owned pointers",
         [](Types& t) -> TPSTypeRec* {
             auto* held = t.Record({t.Plain(btPointer), t.Plain(btString)});
             // The forty records each hold an owning pointer, so the copy must allocate forty-one
             // targets of its own.
             return t.Record({t.Plain(btS32), t.Plain(btPointer), t.StaticArray(held, 40)});
         }},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Types types;
        const TPSTypeRec* type = c.make(types);
        test::Value a(type), b(type);
        TFiller source(types, 1), overwritten(types, 1000);
        source.Fill(a.Data(), type);
        overwritten.Fill(b.Data(), type);
        const std::string text = ValueToText({a.Data(), type, false}, {});
        std::vector<int32_t> shared = source.Holders();
        ASSERT_NE(text, ValueToText({b.Data(), type, false}, {}));

        ASSERT_TRUE(CopyValues(b.Data(), a.Data(), 1, type));
        EXPECT_EQ(ValueToText({b.Data(), type, false}, {}), text);
        // Copying adds one holder to every string, block and interface of the source.
        for (int32_t& n : shared) ++n;
        EXPECT_EQ(source.Holders(), shared);
        // The destination's old contents lose the hold b had on them, so only each filler's own
        // reference remains.
        EXPECT_EQ(overwritten.Holders(), std::vector<int32_t>(overwritten.Holders().size(), 1));
        std::vector<std::pair<void*, int32_t>> fromA, fromB;
        OwnedCopies(static_cast<char*>(a.Data()), type, fromA);
        OwnedCopies(static_cast<char*>(b.Data()), type, fromB);
        ASSERT_EQ(fromA.size(), fromB.size());
        for (size_t i = 0; i < fromA.size(); ++i) {
            // Each owned target is allocated anew at a different address but holds the same int.
            EXPECT_NE(fromA[i].first, fromB[i].first);
            EXPECT_EQ(fromA[i].second, fromB[i].second);
        }

        // Copying a value onto itself must not release anything before reading it: the text, the
        // counts and even the owned targets' addresses all stay as they were.
        ASSERT_TRUE(CopyValues(b.Data(), b.Data(), 1, type));
        EXPECT_EQ(ValueToText({b.Data(), type, false}, {}), text);
        EXPECT_EQ(source.Holders(), shared);
        std::vector<std::pair<void*, int32_t>> again;
        OwnedCopies(static_cast<char*>(b.Data()), type, again);
        EXPECT_EQ(again, fromB);

        // Finalising b drops one holder from each shared thing; a and the source filler still hold
        // theirs.
        FinalizeValue(b.Data(), type);
        for (int32_t& n : shared) --n;
        EXPECT_EQ(source.Holders(), shared);
    }
}

// A record's bytes that hold no reference are moved as runs as long as the layout allows, and a
// static array too long to spell out stays one part.
TEST(TypeRecords, RecordPartsJoinNeighbouringPlainBytes) {
    Types t;
    auto* line = t.Record({t.Plain(btS32), t.Plain(btS32), t.Plain(btString)});
    auto* invoice = t.Record(
        {t.Plain(btS32), t.Plain(btString), t.Plain(btU8), t.StaticArray(line, 3), t.Plain(btDouble)});
    // Worked layout: the S32 takes bytes 0 to 3, the string 4 to 11, and the U8 sits at 12
    // followed by the first line's two ints up to 20, giving one run at offset 12 of size 9.
    const ValueParts* parts = invoice->Parts();
    ASSERT_NE(parts, nullptr);
    // 4 | string | 1 + 8 | string | 8 | string | 8 | string | 8
    EXPECT_EQ(parts->Plain.size(), 5u);
    EXPECT_EQ(parts->Plain[1].Offset, 12u);
    EXPECT_EQ(parts->Plain[1].Size, 9u);
    // Four strings in all: the invoice's own plus one in each of the three line elements.
    EXPECT_EQ(parts->AnsiStrings.size(), 4u);
    EXPECT_FALSE(parts->CopyMayFail);
    // A record with no references gets no parts list at all.
    EXPECT_EQ(t.Record({t.Plain(btS32), t.Plain(btDouble)})->Parts(), nullptr);
    // A 1000-element static array is kept as one Repeated part rather than spelled out, so none of
    // its strings appear among AnsiStrings.
    const ValueParts* repeated = t.Record({t.Plain(btS32), t.StaticArray(line, 1000)})->Parts();
    ASSERT_NE(repeated, nullptr);
    EXPECT_EQ(repeated->Repeated.size(), 1u);
    EXPECT_TRUE(repeated->AnsiStrings.empty());
}

TEST(Values, HeapValuesStartEmptyAndReleaseWhatTheyHold) {
    Types t;
    // A heap value starts empty; destroying it releases the string put into it, and destroying
    // nullptr is accepted.
    TPSVariant* v = CreateHeapValue(t.Plain(btUnicodeString));
    EXPECT_EQ(UnicodeString::RawLength(v->Data()), 0);
    UnicodeString::RawSet(v->Data(), UnicodeString(std::u16string_view(u"heap")));
    DestroyHeapValue(v);
    DestroyHeapValue(nullptr);
}

TEST(Sets, BitOperationsWorkBytewise) {
    uint8_t a[2] = {0b0101, 0x80}, b[2] = {0b0011, 0x00};
    // 0101 | 0011 gives 0111; subtracting 0011 leaves 0100; bit 15 is the top bit of byte 1
    // (0x80); intersecting with b, whose byte 1 is 0, clears everything.
    UnionSetBits(a, b, 2);
    EXPECT_EQ(a[0], 0b0111);
    SubtractSetBits(a, b, 2);
    EXPECT_EQ(a[0], 0b0100);
    EXPECT_TRUE(IsBitSet(15, a));
    EXPECT_FALSE(IsBitSet(0, a));
    IntersectSetBits(a, b, 2);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 0);
    // An empty set is a subset of b, but b is not a subset of the empty set.
    EXPECT_TRUE(IsSetBitsSubset(a, b, 2));
    EXPECT_FALSE(IsSetBitsSubset(b, a, 2));
}

// Two texts and the sign expected when the first is compared with the second.
struct OrderCase {
    std::u16string_view a, b;
    int order;
};

// UTF-16 texts order unit by unit by value (not by their bytes), wherever the first difference
// lies against the blocks of four units compared at once, the shorter first where one begins the
// other.
TEST(ValueText, UnitsOrderByValueWhereverTheyFirstDiffer) {
    const OrderCase cases[] = {
        {u"", u"", 0},
        {u"", u"a", -1},
        {u"Lindqvist, Anna 12", u"Lindqvist, Anna 12", 0},
        {u"Lindqvist, Anna 12", u"Lindqvist, Anna 123", -1},
        {u"Berg", u"Bergman", -1},
        {u"b", u"a", 1},
        {u"abcd", u"abce", -1},
        {u"abcdefgh", u"abcdXfgh", 1},
        {u"Lindqvist, Bo", u"Lindqvist, Anna", 1},
        {u"x\u0100", u"x\u00FF", 1},  // in bytes (00 01 against FF 00) the other way round
        {u"abcd\u0100", u"abcd\u00FF", 1},
        {u"\xD800", u"\u0041", 1},
        {u"abc\u00E5def", u"abc\u00E4deg", 1},
    };
    for (const OrderCase& c : cases) {
        // Each pair is also compared the other way round and must give the opposite sign.
        EXPECT_EQ(UnitsOrder(c.a, c.b), c.order) << std::string(c.a.begin(), c.a.end());
        EXPECT_EQ(UnitsOrder(c.b, c.a), -c.order) << std::string(c.a.begin(), c.a.end());
    }
}

struct QuoteCase {
    const char* text;
    const char* literal;
};

TEST(ValueText, LiteralsQuoteTextAndWriteControlCharactersAsCodes) {
    // Printable runs are quoted with embedded quotes doubled, control characters become #code
    // outside the quotes, and empty text becomes a pair of quotes.
    const QuoteCase cases[] = {
        {"ab", "'ab'"}, {"it's", "'it''s'"}, {"a\r\nb", "'a'#13#10'b'"},
        {"\n", "#10"},  {"", "''"},          {"\t\x01", "#9#1"},
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteAsLiteral(std::string_view(c.text)), c.literal) << c.text;
    EXPECT_EQ(QuoteAsLiteral(UnicodeString(std::u16string_view(u"å"))), "'\xE5'");
    // The text is cut just before the first control character.
    EXPECT_EQ(CutAtControlChar("abc\x01"
                               "def"),
              "abc");
    // Only spaces are trimmed: the trailing tab survives, while the space after it is removed.
    EXPECT_EQ(TrimSpaces("  a b\t "), "a b\t");
}

TEST(ValueText, PaddingNeverCutsTheText) {
    const AnsiString abc(std::string_view("abc"));
    // A width shorter than the text returns it unchanged; PadZ fills with zeros on the left.
    EXPECT_EQ(PadL(abc, 2), std::string_view("abc"));
    EXPECT_EQ(PadL(abc, 5), std::string_view("  abc"));
    EXPECT_EQ(PadZ(abc, 5), std::string_view("00abc"));
    EXPECT_EQ(PadR(abc, 5), std::string_view("abc  "));
    EXPECT_EQ(PadL(UnicodeString(std::u16string_view(u"7")), 3), std::u16string_view(u"  7"));
}

TEST(ValueText, ValuesShowAsTheDebuggerShowsThem) {
    Types t;
    int64_t cur = 15000;
    uint8_t set[1] = {1};
    PointerValue p{nullptr, nullptr, 0};
    // Currency and set values show as [Invalid], a nil pointer as Nil, and a reference with no
    // data or type as nil.
    EXPECT_EQ(ValueToText({&cur, t.Plain(btCurrency), false}, {}), "[Invalid]");
    EXPECT_EQ(ValueToText({set, t.Set(4), false}, {}), "[Invalid]");
    EXPECT_EQ(ValueToText({&p, t.Plain(btPointer), false}, {}), "Nil");
    int32_t n = -5;
    uint32_t u = 0xFFFFFFFF;
    EXPECT_EQ(ValueToText({&n, t.Plain(btS32), false}, {}), "-5");
    EXPECT_EQ(ValueToText({&u, t.Plain(btU32), false}, {}), "4294967295");
    EXPECT_EQ(ValueToText({}, {}), "nil");
    auto* rec = t.Record({t.Plain(btS32), t.Plain(btChar)});
    // Five bytes are enough because records are packed: the int at 0 and the char at 4.
    char r[5];
    Store<int32_t>(r, 3);
    r[4] = 'x';
    EXPECT_EQ(ValueToText({r, rec, false}, {}), "(3, 'x')");
    ProcPtrValue pp{4, 0, nullptr, nullptr};
    // A procedure pointer shows its first field after Proc:.
    EXPECT_EQ(ValueToText({&pp, t.Plain(btProcPtr), false}, {}), "Proc: 4");
}

}  // namespace
}  // namespace tv::script
