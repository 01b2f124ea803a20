#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "script/common/names.h"
#include "script/runtime/attributes.h"
#include "script/runtime/stack.h"

namespace tv::script {
namespace {

std::unique_ptr<TPSTypeRec> Plain(uint8_t code) {
    auto t = std::make_unique<TPSTypeRec>(nullptr, code);
    t->CalcSize();
    return t;
}

TEST(Stack, ItemsAreCountedFromTheTopOrFromTheBottom) {
    auto s32 = Plain(btS32);
    TPSStack st;
    for (int i = 0; i < 3; ++i) {
        st.PushType(s32.get());
        st.SetInt(-1, 10 + i);
    }
    EXPECT_EQ(st.GetInt(-1), 12);
    EXPECT_EQ(st.GetInt(-2), 11);
    EXPECT_EQ(st.GetInt(0), 10);
    EXPECT_EQ(st.GetItem(3), nullptr);
    EXPECT_EQ(st.Item(-4), nullptr);
    EXPECT_THROW(st.GetInt(5), Exception);
}

TEST(Stack, ItemsKeepTheirAddressesWhileTheStackGrows) {
    auto s32 = Plain(btS32);
    TPSStack st;
    TPSVariant* first = st.PushType(s32.get());
    st.SetInt(0, 42);
    for (int i = 0; i < 100000; ++i) st.PushType(s32.get());
    EXPECT_EQ(st.GetItem(0), first);
    EXPECT_EQ(Load<int32_t>(first->Data()), 42);
    st.PopTo(1);
    EXPECT_EQ(st.Count(), 1);
    // Popped space is reused: the next push lands right after the first item.
    EXPECT_EQ(reinterpret_cast<char*>(st.PushType(s32.get())), reinterpret_cast<char*>(first) + 16);
}

TEST(Stack, PushesAreRoundedToEightBytes) {
    TPSStack st;
    st.Push(5 + 8);
    EXPECT_EQ(st.BytesInUse(), 16u);
    st.Push(1);
    EXPECT_EQ(st.BytesInUse(), 24u);
    st.Pop();
    st.Pop();
    EXPECT_EQ(st.BytesInUse(), 0u);
}

// An item pushed by its bytes over space a popped item left dirty is empty in every byte of its
// value, and the item above it lands where its bytes end: records of none to five words.
TEST(Stack, AnItemPushedByItsBytesIsEmptyOverAPoppedItemsBytes) {
    auto s32 = Plain(btS32);
    for (const size_t fields : {0, 1, 2, 3, 4, 5, 9}) {
        TPSTypeRec_Record rec(nullptr, btRecord);
        for (size_t f = 0; f < fields * 2; ++f) rec.FFieldTypes.push_back(s32.get());
        rec.CalcSize();
        const uint32_t bytes = TPSStack::ItemBytes(&rec);
        TPSStack st;
        st.PushType(s32.get());
        TPSVariant* const dirty = st.Push(bytes + 64);
        std::memset(dirty, 0xA5, bytes + 64);
        dirty->FType = s32.get();
        st.Pop();
        TPSVariant* const item = st.TryPushSized(&rec, bytes);
        ASSERT_EQ(item, dirty) << fields;
        EXPECT_EQ(item->FType, &rec);
        const auto* data = static_cast<const unsigned char*>(item->Data());
        EXPECT_EQ(std::count(data, data + rec.FRealSize, 0), rec.FRealSize) << fields << " words";
        // Nothing written past its end, and the next item lands there.
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(item)[bytes], 0xA5) << fields;
        EXPECT_EQ(reinterpret_cast<char*>(st.PushType(s32.get())), reinterpret_cast<char*>(item) + bytes);
    }
}

TEST(Stack, PoppingAStringReleasesItAndAnIntegerNothing) {
    auto str = Plain(btUnicodeString);
    auto s32 = Plain(btS32);
    TPSStack st;
    UnicodeString s(std::u16string_view(u"text"));
    st.PushType(str.get());
    st.SetUnicodeString(-1, s);
    EXPECT_EQ(s.RefCount(), 2);
    st.PushType(s32.get());
    st.Pop();
    EXPECT_EQ(s.RefCount(), 2);
    st.Pop();
    EXPECT_EQ(s.RefCount(), 1);
}

TEST(Stack, SettersRefuseTypesThatCannotTakeTheValue) {
    auto str = Plain(btUnicodeString);
    auto s32 = Plain(btS32);
    TPSStack st;
    st.PushType(str.get());
    try {
        st.SetInt(-1, 1);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Type Mismatch");
    }
    st.PushType(s32.get());
    EXPECT_THROW(st.SetUnicodeString(-1, UnicodeString(std::u16string_view(u"x"))), Exception);
    st.SetBool(-1, true);
    EXPECT_EQ(st.GetInt(-1), 1);
    EXPECT_TRUE(st.GetBool(-1));
}

TEST(Stack, APointerItemStandsForItsTarget) {
    auto s32 = Plain(btS32);
    auto ptr = Plain(btPointer);
    TPSStack st;
    TPSVariant* target = st.PushType(s32.get());
    TPSVariant* ref = st.PushType(ptr.get());
    PointValueAt(ref->Data(), target->Data(), s32.get());
    st.SetInt(-1, 77);
    EXPECT_EQ(st.GetInt(0), 77);
    const TPSValueRef r = MakeValueRef(ref, true);
    EXPECT_EQ(r.Data, target->Data());
    EXPECT_EQ(r.TypeRec, s32.get());
    EXPECT_TRUE(r.VarParam);
}

TEST(Stack, ElementAndFieldReferencesStayInsideTheirValue) {
    auto s32 = Plain(btS32);
    TPSTypeRec_StaticArray arr(nullptr, btStaticArray);
    arr.FArrayType = s32.get();
    arr.FSize = 3;
    arr.CalcSize();
    TPSTypeRec_Record rec(nullptr, btRecord);
    rec.FFieldTypes = {s32.get(), &arr};
    rec.CalcSize();
    std::vector<char> data(rec.FRealSize);
    const TPSValueRef r{data.data(), &rec, false};
    EXPECT_EQ(FieldRef(r, 1).Data, data.data() + 4);
    EXPECT_EQ(FieldRef(r, 2).Data, nullptr);
    const TPSValueRef a = FieldRef(r, 1);
    EXPECT_EQ(ElementRef(a, 2).Data, data.data() + 12);
    EXPECT_EQ(ElementRef(a, 3).TypeRec, nullptr);
    EXPECT_EQ(ElementRef(a, -1).Data, nullptr);
    EXPECT_EQ(ElementRef(r, 0).Data, nullptr);  // a record is no array
}

// Several items popped at once, within the chunk in hand and across chunks: each string released,
// the bytes and the place of the next push as after one pop at a time.
TEST(Stack, PoppingSeveralAtOnceReleasesEachAsSinglePopsDo) {
    auto str = Plain(btUnicodeString);
    auto s32 = Plain(btS32);
    const UnicodeString s(std::u16string_view(u"text"));
    for (const int fillers : {0, 7000}) {  // 7000 items of 16 bytes: the next ones in a later chunk
        TPSStack st;
        for (int i = 0; i < fillers; ++i) st.PushType(s32.get());
        const size_t bytes = st.BytesInUse();
        TPSVariant* first = st.PushType(str.get());
        st.SetUnicodeString(-1, s);
        for (int i = 0; i < 3; ++i) {
            st.PushType(s32.get());
            st.PushType(str.get());
            st.SetUnicodeString(-1, s);
        }
        EXPECT_EQ(s.RefCount(), 5) << fillers;
        st.PopMany(5);
        EXPECT_EQ(s.RefCount(), 2) << fillers;
        st.PopMany(0);
        st.PopMany(2);
        EXPECT_EQ(s.RefCount(), 1) << fillers;
        EXPECT_EQ(st.Count(), fillers);
        EXPECT_EQ(st.BytesInUse(), bytes) << fillers;
        EXPECT_EQ(st.PushType(s32.get()), first) << "the next push takes the place of the first popped";
        // Across the end of a chunk: items below and above it popped together.
        if (fillers > 0) {
            TPSVariant* below = st.GetItem(fillers - 5000);
            for (int i = 0; i < 6000; ++i) st.PushType(str.get());
            st.SetUnicodeString(-1, s);
            st.PopMany(static_cast<uint32_t>(st.Count() - (fillers - 5000)));
            EXPECT_EQ(s.RefCount(), 1);
            EXPECT_EQ(st.BytesInUse(), size_t{16} * (fillers - 5000));
            EXPECT_EQ(st.PushType(s32.get()), below);
        }
    }
}

// Pops that end just below, at and just above the first item of a chunk: what is released and
// where the next push goes, as single pops leave it. Strings take 16 bytes: 4096 fill a chunk.
TEST(Stack, PoppingSeveralAtOnceEndsRightAroundTheStartOfAChunk) {
    auto str = Plain(btUnicodeString);
    auto s32 = Plain(btS32);
    const UnicodeString s(std::u16string_view(u"text"));
    constexpr int32_t kPerChunk = 4096;
    constexpr int32_t kPushed = kPerChunk + 3;
    for (const int32_t to : {kPerChunk - 1, kPerChunk, kPerChunk + 1}) {
        TPSStack st;
        std::vector<TPSVariant*> items;
        for (int32_t i = 0; i < kPushed; ++i) {
            items.push_back(st.PushType(str.get()));
            st.SetUnicodeString(-1, s);
        }
        ASSERT_NE(reinterpret_cast<char*>(items[kPerChunk]), reinterpret_cast<char*>(items[kPerChunk - 1]) + 16)
            << "the item after a full chunk starts the next one";
        st.PopMany(static_cast<uint32_t>(kPushed - to));
        EXPECT_EQ(s.RefCount(), 1 + to) << to;
        EXPECT_EQ(st.Count(), to);
        EXPECT_EQ(st.BytesInUse(), size_t{16} * to) << to;
        EXPECT_EQ(st.PushType(s32.get()), items[to]) << to;
        // Single pops and a pop of many down from there, across the chunk's start.
        st.Pop();
        st.Pop();
        EXPECT_EQ(st.PushType(s32.get()), items[to - 1]) << to;
        st.PopMany(static_cast<uint32_t>(st.Count() - (kPerChunk - 10)));
        EXPECT_EQ(s.RefCount(), 1 + kPerChunk - 10) << to;
        EXPECT_EQ(st.BytesInUse(), size_t{16} * (kPerChunk - 10)) << to;
        EXPECT_EQ(st.PushType(s32.get()), items[kPerChunk - 10]) << to;
        st.PopMany(static_cast<uint32_t>(st.Count()));
        EXPECT_EQ(s.RefCount(), 1);
        EXPECT_EQ(st.BytesInUse(), 0u);
    }
}

TEST(Stack, APlainPopOfSeveralEndsRightAroundTheStartOfAChunk) {
    // A return's pops of items that hold nothing to finalize: the storage and the count go back as
    // far, also into the chunk below.
    auto s32 = Plain(btS32);
    constexpr int32_t kPerChunk = 4096;
    constexpr int32_t kPushed = kPerChunk + 3;
    for (const int32_t to : {kPerChunk - 1, kPerChunk, kPerChunk + 1}) {
        TPSStack st;
        std::vector<TPSVariant*> items;
        for (int32_t i = 0; i < kPushed; ++i) items.push_back(st.PushType(s32.get()));
        st.PopPlain(static_cast<uint32_t>(kPushed - to));
        EXPECT_EQ(st.Count(), to);
        EXPECT_EQ(st.BytesInUse(), size_t{16} * to) << to;
        EXPECT_EQ(st.PushType(s32.get()), items[to]) << to;
    }
}

TEST(Stack, RunawayGrowthStopsAtTheLimit) {
    TPSStack st;
    EXPECT_THROW(
        {
            for (;;) st.Push(1 << 20);
        },
        EStackOverflow);
    EXPECT_LE(st.BytesInUse(), TPSStack::kMaxBytes);
}

TEST(Stack, TheLimitHoldsInsideAChunkAndAgainAfterPoppingBackIntoOne) {
    // Items of 3000 bytes never fill a chunk exactly, so the limit falls inside one.
    TPSStack st;
    const auto fill = [&st] {
        int32_t pushed = 0;
        try {
            for (;;) {
                st.Push(3000);
                ++pushed;
            }
        } catch (const EStackOverflow&) {
        }
        return pushed;
    };
    // What the stack says fits is what is left below the limit, whichever chunk is in hand.
    const auto fitsExactlyTheRest = [&st] {
        const size_t rest = TPSStack::kMaxBytes - st.BytesInUse();
        return st.FitsBytes(static_cast<uint32_t>(rest)) && !st.FitsBytes(static_cast<uint32_t>(rest + 8));
    };
    EXPECT_TRUE(fitsExactlyTheRest());
    const int32_t full = fill();
    EXPECT_EQ(st.BytesInUse(), size_t{3000} * full);
    EXPECT_GT(st.BytesInUse() + 3000, TPSStack::kMaxBytes);
    EXPECT_TRUE(fitsExactlyTheRest());
    // Down into an earlier chunk and up again: exactly as many items fit.
    st.PopTo(full / 3);
    EXPECT_EQ(st.BytesInUse(), size_t{3000} * (full / 3));
    EXPECT_TRUE(fitsExactlyTheRest());
    EXPECT_EQ(fill(), full - full / 3);
    st.PopTo(0);
    EXPECT_EQ(st.BytesInUse(), 0u);
    EXPECT_EQ(fill(), full);
    // Cleared (the first chunk kept for the next run): the same again.
    st.Clear();
    EXPECT_EQ(st.Count(), 0);
    EXPECT_EQ(st.BytesInUse(), 0u);
    EXPECT_TRUE(fitsExactlyTheRest());
    EXPECT_EQ(fill(), full);
}

// A cleared stack finalizes what it held and takes new items from its first chunk's start.
TEST(Stack, AClearedStackStartsAgainAtItsFirstItem) {
    auto str = Plain(btUnicodeString);
    const UnicodeString s(std::u16string_view(u"text"));
    TPSStack st;
    TPSVariant* const first = st.PushType(str.get());
    for (int i = 0; i < 10000; ++i) {  // into a second chunk
        st.PushType(str.get());
        st.SetUnicodeString(-1, s);
    }
    st.Clear();
    EXPECT_EQ(s.RefCount(), 1);
    EXPECT_EQ(st.Top(), nullptr);
    EXPECT_EQ(st.PushType(str.get()), first);
    st.SetUnicodeString(-1, s);
    EXPECT_EQ(st.BytesInUse(), 16u);
    for (int i = 0; i < 10000; ++i) st.PushType(str.get());  // and into the second chunk again
    EXPECT_EQ(st.GetItem(0), first);
    st.Clear();
    EXPECT_EQ(s.RefCount(), 1);
    // Emptied, then a large item in a chunk of its own above the empty first one.
    st.PushType(str.get());
    st.Pop();
    st.Push(100000);
    st.Clear();
    EXPECT_EQ(st.PushType(str.get()), first);
    EXPECT_EQ(st.BytesInUse(), 16u);
}

// A frame's return address reads back as the call pushed it only while it is the top item and of
// the return address type.
TEST(Stack, AReturnAddressReadsBackOnlyAsTheTopItemOfItsType) {
    auto ret = Plain(btReturnAddress);
    auto s32 = Plain(btS32);
    auto* const proc = reinterpret_cast<TPSInternalProcRec*>(uintptr_t{0x1230});
    auto* const call = reinterpret_cast<const decoded::Insn*>(uintptr_t{0x4560});
    for (const int32_t below : {0, 3}) {
        TPSStack st;
        ReturnAddressValue r{nullptr, 1, 2, nullptr};
        EXPECT_FALSE(st.LoadReturnAddress(-1, ret.get(), r)) << "an empty stack";
        for (int32_t i = 0; i < below; ++i) st.PushType(s32.get());
        // The first item goes where the stack takes its storage (TryPushReturnAddress finds none).
        if (!st.TryPushReturnAddress(ret.get(), proc, 77, below - 1, call))
            Store(st.PushType(ret.get())->Data(), ReturnAddressValue{proc, 77, below - 1, call});
        ASSERT_TRUE(st.LoadReturnAddress(below, ret.get(), r)) << below;
        EXPECT_EQ(r.Proc, proc);
        EXPECT_EQ(r.Position, 77u);
        EXPECT_EQ(r.StackBase, below - 1);
        EXPECT_EQ(r.Call, call);
        EXPECT_FALSE(st.LoadReturnAddress(below - 1, ret.get(), r)) << "not the item asked for";
        EXPECT_FALSE(st.LoadReturnAddress(below, s32.get(), r)) << "of another type";
        st.PushType(s32.get());
        EXPECT_FALSE(st.LoadReturnAddress(below, ret.get(), r)) << "not the top item";
        EXPECT_FALSE(st.LoadReturnAddress(below + 1, ret.get(), r)) << "an item of another type";
        EXPECT_EQ(r.Position, 77u) << "left as read";
    }
}

TEST(Stack, ABindingEpochEndsWithAnotherFrameOrThePopOfAnItemBoundInIt) {
    auto s32 = Plain(btS32);
    TPSStack st, other;
    for (int i = 0; i < 6; ++i) st.PushType(s32.get());
    const uint64_t first = st.BindingEpoch(2);
    EXPECT_NE(first, 0u);
    EXPECT_NE(other.BindingEpoch(2), first) << "another stack's epochs are its own";
    st.Watch(3);
    EXPECT_EQ(st.BindingEpoch(2), first);
    // Pops above the items bound keep the epoch, by one and by several.
    st.Pop();
    st.PopMany(1);
    EXPECT_EQ(st.BindingEpoch(2), first);
    const uint64_t frame = st.BindingEpoch(1);
    EXPECT_NE(frame, first) << "another frame";
    EXPECT_NE(st.BindingEpoch(2), frame);
    // The pop of the item bound ends the epoch in force, by one or by several, and only once.
    for (const bool many : {false, true}) {
        SCOPED_TRACE(many ? "PopMany" : "Pop");
        while (st.Count() < 4) st.PushType(s32.get());
        const uint64_t bound = st.BindingEpoch(2);
        st.Watch(3);
        if (many)
            st.PopMany(2);
        else
            st.Pop();
        const uint64_t after = st.BindingEpoch(2);
        EXPECT_NE(after, bound);
        st.Pop();
        EXPECT_EQ(st.BindingEpoch(2), after) << "nothing bound in the new epoch";
    }
}

TEST(Attributes, OnlyTheLastValueCanBeDeleted) {
    auto s32 = Plain(btS32);
    TPSRuntimeAttributes list(nullptr);
    TPSRuntimeAttribute* a = list.Add();
    a->AddValue(s32.get());
    a->AddValue(s32.get());
    try {
        a->DeleteValue(0);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Can only remove last item from stack");
    }
    a->DeleteValue(1);
    a->DeleteValue(0);
    EXPECT_EQ(a->ValueCount(), 0);
}

TEST(Attributes, NamesAreFoundUpperCased) {
    TPSRuntimeAttributes list(nullptr);
    TPSRuntimeAttribute* upper = list.Add();
    upper->FAttribType = "ABC";
    upper->FAttribTypeHash = HashName("ABC");
    TPSRuntimeAttribute* lower = list.Add();
    lower->FAttribType = "xyz";
    lower->FAttribTypeHash = HashName("xyz");
    EXPECT_EQ(list.FindAttribute("abc"), upper);
    EXPECT_EQ(list.FindAttribute("xyz"), nullptr);
}

}  // namespace
}  // namespace tv::script
