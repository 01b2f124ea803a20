/*
 * Keeps the script value stack in memory chunks of at least 64 KiB, plus fEntries, a table of item
 * pointers indexed by item number. PushInNewChunk moves to the next chunk, reusing one kept from
 * earlier, and ReturnToChunkOf moves back down. Each chunk records its first item number and the
 * bytes in use below it, so these totals can be restored on the way down. Typed getters, setters
 * and reference helpers reach values through their type records.
 */
#include "script/runtime/stack.h"

#include <algorithm>
#include <atomic>

#include "script/runtime/errors.h"
#include "script/runtime/value_access.h"

namespace tv::script {

namespace {
// An item larger than this gets a chunk of its own size.
constexpr size_t kChunkSize = 64 * 1024;
constexpr std::string_view kStackFull = "Out Of Stack Range";

[[noreturn]] void Mismatch() {
    throw Exception(std::string(kTypeMismatch));
}
}  // namespace

// Each call adds one to the counter and shifts the result left by 40 bits: the first call gives
// 1<<40 and the second 2<<40, leaving 2^40 values between starts. The relaxed atomic keeps the
// values unique across threads.
uint64_t TPSStack::FirstBindingEpoch() {
    static std::atomic<uint64_t> stacks{0};
    return (stacks.fetch_add(1, std::memory_order_relaxed) + 1) << 40;
}

TPSStack::~TPSStack() {
    Clear();
}

TPSVariant* TPSStack::PushInNewChunk(size_t size) {
    const size_t inUse = BytesInUse();
    // The total in use across all chunks is what is bounded by kMaxBytes, not the room of a single
    // chunk.
    if (inUse + size > kMaxBytes) throw EStackOverflow(std::string(kStackFull));
    if (!fChunks.empty()) ++fChunk;
    if (fChunk == fChunks.size()) fChunks.push_back({});
    Chunk& c = fChunks[fChunk];
    // A chunk beyond the top holds no items, so one too small is replaced.
    if (!c.mem || c.cap < size) {
        c.cap = std::max(kChunkSize, size);
        c.mem.reset(new char[c.cap]);
    }
    c.below = fBelow = inUse;
    c.first = fFirst = fCount;
    fBase = fTop = c.mem.get();
    fEnd = fBase + c.cap;
    SetLimit();
    ReserveForChunk();
    return Place(size);
}

void TPSStack::ReserveForChunk() {
    // Reserves one entry per 8 bytes of room left up to fLimit, on top of the items counted so
    // far: with 10 items and 65536 bytes free, that is 8202 entries. When the table grows it at
    // least doubles.
    const size_t needed = fCount + static_cast<size_t>(fLimit - fTop) / sizeof(uint64_t);
    if (needed <= fCapacity) return;
    const size_t capacity = std::max(needed, size_t{fCapacity} * 2);
    // Entries from the count up are written before they are read.
    auto entries = std::make_unique_for_overwrite<TPSVariant*[]>(capacity);
    std::copy(fEntries.get(), fEntries.get() + fCount, entries.get());
    fEntries = std::move(entries);
    fCapacity = static_cast<uint32_t>(capacity);
}

void TPSStack::ReturnToChunkOf(uint32_t index) {
    // A chunk holds the items from its first up to the first of the next one that holds any.
    while (index < fChunks[fChunk].first) --fChunk;
    const Chunk& c = fChunks[fChunk];
    fBase = c.mem.get();
    fEnd = fBase + c.cap;
    fBelow = c.below;
    fFirst = c.first;
    // The top moves to where item index starts, so that item and all items above it count as free
    // space.
    fTop = reinterpret_cast<char*>(fEntries[index]);
    SetLimit();
    ReserveForChunk();
}

void TPSStack::PopDownTo(int32_t count) {
    while (Count() > std::max(count, 0)) Pop();
}

void TPSStack::Clear() {
    PopTo(0);
    fChunk = 0;
    fBelow = 0;
    fFirst = 0;
    // A first chunk of the usual size and an item table for it stay for the next run (a script
    // is run many times); the chunks above go, and a table grown for them.
    if (!fChunks.empty() && fChunks[0].cap == kChunkSize) {
        fChunks.resize(1);
        fBase = fTop = fChunks[0].mem.get();
        fEnd = fBase + kChunkSize;
        SetLimit();
        if (fCapacity > kChunkSize / sizeof(uint64_t)) {
            fEntries.reset();
            fCapacity = 0;
        }
        ReserveForChunk();
        return;
    }
    fChunks.clear();
    fBase = fTop = fEnd = fLimit = nullptr;
    fCeiling = kMaxBytes;
    fEntries.reset();
    fCapacity = 0;
}

const TPSVariant& TPSStack::Checked(int32_t itemNo) const {
    const TPSVariant* item = Item(itemNo);
    // An item number for which Item gives nothing is reported as a type mismatch.
    if (!item) Mismatch();
    return *item;
}

// Each getter converts the item's value by its type record; each setter throws a type mismatch
// when its conversion function returns false.
#define TV_STACK_GETTER(Name, Type, Getter)                          \
    Type TPSStack::Name(int32_t itemNo) const {                      \
        TPSVariant& item = const_cast<TPSVariant&>(Checked(itemNo)); \
        return Getter(item.Data(), item.FType);                      \
    }
TV_STACK_GETTER(GetInt, int32_t, GetValueAsInt)
TV_STACK_GETTER(GetUInt, uint32_t, GetValueAsUInt)
TV_STACK_GETTER(GetInt64, int64_t, GetValueAsInt64)
TV_STACK_GETTER(GetReal, long double, GetValueAsReal)
TV_STACK_GETTER(GetCurrency, int64_t, GetValueAsCurrency)
TV_STACK_GETTER(GetAnsiString, AnsiString, GetValueAsAnsiString)
TV_STACK_GETTER(GetWideString, UnicodeString, GetValueAsWideString)
TV_STACK_GETTER(GetUnicodeString, UnicodeString, GetValueAsUnicodeString)
TV_STACK_GETTER(GetClass, TObject*, GetValueAsObject)
#undef TV_STACK_GETTER

#define TV_STACK_SETTER(Name, Type, Setter)                          \
    void TPSStack::Name(int32_t itemNo, Type v) {                    \
        TPSVariant& item = const_cast<TPSVariant&>(Checked(itemNo)); \
        if (!Setter(item.Data(), item.FType, v)) Mismatch();         \
    }
TV_STACK_SETTER(SetIntConverted, int32_t, SetValueFromInt)
TV_STACK_SETTER(SetUInt, uint32_t, SetValueFromUInt)
TV_STACK_SETTER(SetInt64, int64_t, SetValueFromInt64)
TV_STACK_SETTER(SetReal, long double, SetValueFromReal)
TV_STACK_SETTER(SetCurrency, int64_t, SetValueFromCurrency)
TV_STACK_SETTER(SetAnsiString, const AnsiString&, SetValueFromAnsiString)
TV_STACK_SETTER(SetWideString, const UnicodeString&, SetValueFromWideString)
TV_STACK_SETTER(SetUnicodeString, const UnicodeString&, SetValueFromUnicodeString)
#undef TV_STACK_SETTER

void TPSStack::SetClass(int32_t itemNo, TObject* v) {
    TPSVariant& item = const_cast<TPSVariant&>(Checked(itemNo));
    SetValueFromObject(item.Data(), item.FType, v);
}

TPSValueRef MakeValueRef(TPSVariant* item, bool varParam) {
    TPSValueRef r;
    // A null item gives an empty reference. A pointer-typed item is followed once, so the
    // reference addresses the pointed-at value with that value's type.
    if (!item) return r;
    r.Data = item->Data();
    r.TypeRec = item->FType;
    r.VarParam = varParam;
    if (r.TypeRec && r.TypeRec->FBaseType == btPointer) {
        const PointerTarget p = LoadPointerTarget(r.Data);
        r.Data = p.Data;
        r.TypeRec = p.Type;
    }
    return r;
}

TPSValueRef ElementRef(const TPSValueRef& array, int32_t index) {
    TPSValueRef r;
    // An empty reference is returned for missing data or type, a negative index, a non-array type,
    // or an index at or past the length.
    if (!array.Data || !array.TypeRec || index < 0) return r;
    const TPSTypeRec* t = array.TypeRec;
    char* base = nullptr;
    int64_t length = 0;
    if (t->FBaseType == btStaticArray) {
        base = static_cast<char*>(array.Data);
        length = static_cast<const TPSTypeRec_StaticArray*>(t)->FSize;
    } else if (t->FBaseType == btArray) {
        base = static_cast<char*>(DynamicArrayData(array.Data));
        length = DynamicArrayLength(array.Data, t);
    } else {
        return r;
    }
    if (index >= length) return r;
    const TPSTypeRec* elem = static_cast<const TPSTypeRec_Array*>(t)->FArrayType;
    // The offset is computed in 64 bits: index 3 of 8-byte elements lies 24 bytes past the base.
    r.Data = base + int64_t{index} * elem->FRealSize;
    r.TypeRec = elem;
    r.VarParam = array.VarParam;
    return r;
}

TPSValueRef FieldRef(const TPSValueRef& record, int32_t index) {
    TPSValueRef r;
    if (!record.Data || !record.TypeRec || record.TypeRec->FBaseType != btRecord || index < 0) return r;
    auto* rt = static_cast<const TPSTypeRec_Record*>(record.TypeRec);
    if (static_cast<size_t>(index) >= rt->FFieldTypes.size()) return r;
    r.Data = static_cast<char*>(record.Data) + rt->FRealFieldOffsets[index];
    r.TypeRec = rt->FFieldTypes[index];
    r.VarParam = record.VarParam;
    return r;
}

}  // namespace tv::script
