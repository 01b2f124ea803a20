#pragma once
// The typed value stack: the executor's globals, temporaries and call stack, and the values of
// run-time attributes. An item is its type record followed by the value; items are pushed and popped
// at the top only, never move once pushed, and are finalized when popped. Typed accessors address
// items counted from the top (-1 is the top item) or, for 0 and above, from the bottom.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/rtl/debug_check.h"
#include "platform/rtl/exception.h"
#include "script/runtime/value_ops.h"

namespace tv::script {

// Raised when a push would take the stack beyond its limit (runaway recursion).
TV_DECLARE_EXCEPTION(EStackOverflow, Exception);

class TPSStack {
public:
    // The most bytes one stack holds.
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    TPSStack() = default;
    ~TPSStack();
    TPSStack(const TPSStack&) = delete;
    TPSStack& operator=(const TPSStack&) = delete;

    int32_t Count() const { return static_cast<int32_t>(fCount); }
    // Reserves `totalSize` bytes (the 8-byte type header included) on top; the value is not
    // initialised. Raises EStackOverflow at the limit.
    TPSVariant* Push(uint32_t totalSize) {
        const size_t size = ItemSize(totalSize);
        if (!Fits(size)) return PushInNewChunk(size);
        return Place(size);
    }
    // As PushType when the value fits the storage in hand; nil (and nothing pushed) otherwise.
    TPSVariant* TryPushType(const TPSTypeRec* t) {
        const size_t size = ItemSize(static_cast<uint32_t>(sizeof(TPSVariant)) + t->FRealSize);
        if (!Fits(size)) return nullptr;
        return Initialised(Place(size), t);
    }
    // As TryPushType, the new item holding `value` instead of an empty value: the return addresses
    // and references of calls, written once. Nil (nothing pushed) also when t's values are not of
    // V's size.
    template <class V>
    TPSVariant* TryPushValue(const TPSTypeRec* t, const V& value) {
        return t->FRealSize == sizeof(V) ? TryPushSizedValue(t, value) : nullptr;
    }
    // As TryPushValue for a type known to hold values of V's size (the executor's own types).
    template <class V>
    [[gnu::always_inline]] TPSVariant* TryPushSizedValue(const TPSTypeRec* t, const V& value) {
        constexpr size_t size = ValueItemBytes<V>();
        if (!Fits(size)) return nullptr;
        TPSVariant* item = Place(size);
        item->FType = t;
        std::memcpy(item->Data(), &value, sizeof(V));
        return item;
    }
    // Whether a value of type t can be pushed without going beyond the stack's limit.
    bool Fits(const TPSTypeRec* t) const {
        return ItemSize(static_cast<uint32_t>(sizeof(TPSVariant)) + t->FRealSize) <= Room();
    }
    // Whether a value of type `then` can be pushed after one of type `first` within the limit.
    bool Fits(const TPSTypeRec* first, const TPSTypeRec* then) const {
        return ItemSize(static_cast<uint32_t>(sizeof(TPSVariant)) + first->FRealSize) +
                   ItemSize(static_cast<uint32_t>(sizeof(TPSVariant)) + then->FRealSize) <=
               Room();
    }
    // The bytes an item of type t takes on the stack, its header included: worked out once for a
    // push that runs many times (decoded code), then given to FitsBytes and TryPushSized.
    static uint32_t ItemBytes(const TPSTypeRec* t) {
        return static_cast<uint32_t>(ItemSize(static_cast<uint32_t>(sizeof(TPSVariant)) + t->FRealSize));
    }
    // Fits(t) and TryPushType(t) for an item of ItemBytes(t) bytes.
    bool FitsBytes(uint32_t bytes) const { return bytes <= Room(); }
    TPSVariant* TryPushSized(const TPSTypeRec* t, uint32_t bytes) {
        if (!Fits(size_t{bytes})) return nullptr;
        return InitialisedIn(Place(bytes), t, bytes);
    }
    // Whether items of `bytes` bytes in all (ItemBytes each) fit the chunk in hand within the
    // limit. When they do, an InRoom pushes them without a check of its own each; when they do
    // not, the forms that check push them (one of them may need a new chunk, or go beyond the limit).
    // In size_t: a call's set-up bytes (UINT32_MAX when more than the stack holds) with its return
    // address's added do not wrap.
    bool HasRoomFor(size_t bytes) const { return Fits(bytes); }
    // Pushes within the room HasRoomFor found, made one after another: where the next one goes is
    // kept aside until Done, and nothing else pushes, pops or raises meanwhile (the stack's top
    // would be wrong). Items looked up meanwhile are found as they are (the count is up to date).
    class InRoom {
    public:
        explicit InRoom(TPSStack& stack) : fStack(stack), fTop(stack.fTop) {}
        // TryPushSized within the room.
        [[gnu::always_inline]] TPSVariant* PushSized(const TPSTypeRec* t, uint32_t bytes) {
            return InitialisedIn(Place(bytes), t, bytes);
        }
        // TryPushSizedValue within the room.
        template <class V>
        [[gnu::always_inline]] void PushSizedValue(const TPSTypeRec* t, const V& value) {
            TPSVariant* const item = Place(ValueItemBytes<V>());
            item->FType = t;
            std::memcpy(item->Data(), &value, sizeof(V));
        }
        // TryPushSizedValue of a PointerValue within the room, its fields written one by one.
        [[gnu::always_inline]] void PushReference(const TPSTypeRec* t, void* data, const TPSTypeRec* type) {
            TPSVariant* const item = Place(ValueItemBytes<PointerValue>());
            item->FType = t;
            char* const d = static_cast<char*>(item->Data());
            Store(d + offsetof(PointerValue, Data), data);
            Store(d + offsetof(PointerValue, Type), type);
            Store(d + offsetof(PointerValue, Owned), intptr_t{0});
        }
        // TryPushSized within the room, the new item holding `value` (its words, zero beyond the
        // value's bytes) instead of an empty value: `bytes` is ItemBytes(t), of one or two words
        // after the header.
        [[gnu::always_inline]] void PushSizedWords(const TPSTypeRec* t, uint32_t bytes,
                                                   const uint64_t (&value)[2]) {
            TPSVariant* const item = Place(bytes);
            item->FType = t;
            auto* const d = static_cast<char*>(item->Data());
            std::memcpy(d, &value[0], sizeof value[0]);
            if (bytes > ValueItemBytes<uint64_t>())
                std::memcpy(d + sizeof value[0], &value[1], sizeof value[1]);
        }
        // TryPushReturnAddress within the room; the item number the return address took.
        [[gnu::always_inline]] int32_t PushReturnAddress(const TPSTypeRec* t, TPSInternalProcRec* proc,
                                                         uint32_t position, int32_t stackBase,
                                                         const decoded::Insn* call) {
            const auto number = static_cast<int32_t>(fStack.fCount);
            WriteReturnAddress(Place(ValueItemBytes<ReturnAddressValue>()), t, proc, position, stackBase, call);
            return number;
        }
        // The stack's top where the items pushed end.
        void Done() { fStack.fTop = fTop; }

    private:
        // As TPSStack::Place: the table has room for every item the chunk in hand holds.
        [[gnu::always_inline]] TPSVariant* Place(size_t size) {
            auto* item = reinterpret_cast<TPSVariant*>(fTop);
            fTop += size;
            fStack.fEntries[fStack.fCount++] = item;
            return item;
        }
        TPSStack& fStack;
        char* fTop;
    };
    // The bytes of an item holding a value of V's size.
    template <class V>
    static constexpr uint32_t ValueItemBytes() {
        return (sizeof(TPSVariant) + sizeof(V) + 7) & ~uint32_t{7};
    }
    // TryPushSizedValue of a call's return address, its fields written one by one: a value put
    // together in memory and copied as a whole right away would make the copy wait for the parts.
    [[gnu::always_inline]] TPSVariant* TryPushReturnAddress(const TPSTypeRec* t, TPSInternalProcRec* proc,
                                                            uint32_t position, int32_t stackBase,
                                                            const decoded::Insn* call) {
        constexpr size_t size = ValueItemBytes<ReturnAddressValue>();
        if (!Fits(size)) return nullptr;
        TPSVariant* const item = Place(size);
        WriteReturnAddress(item, t, proc, position, stackBase, call);
        return item;
    }
    // The return address a call pushed at item `index` (its frame's base) when that item is the top
    // one and of type t (the executor's return address type, which holds a ReturnAddressValue).
    // False, r unchanged, otherwise. Its fields are read one by one, as they were written: a short
    // procedure returns while those writes may still be pending, and one wide read of several of
    // them would wait until all are done.
    [[gnu::always_inline]] bool LoadReturnAddress(int32_t index, const TPSTypeRec* t, ReturnAddressValue& r) const {
        if (index < 0 || static_cast<uint32_t>(index) + 1 != fCount) return false;
        return LoadTopReturnAddress(static_cast<uint32_t>(index), t, r);
    }
    // LoadReturnAddress where the caller found item `top` to be the top one.
    [[gnu::always_inline]] bool LoadTopReturnAddress(uint32_t top, const TPSTypeRec* t,
                                                     ReturnAddressValue& r) const {
        TV_DEBUG_CHECK(top + 1 == fCount, "a return address is read as the top item");
        const TPSVariant* const item = fEntries[top];
        if (item->FType != t) return false;
        const char* const d = reinterpret_cast<const char*>(item) + sizeof(TPSVariant);
        std::memcpy(&r.Proc, d + offsetof(ReturnAddressValue, Proc), sizeof r.Proc);
        std::memcpy(&r.Position, d + offsetof(ReturnAddressValue, Position), sizeof r.Position);
        std::memcpy(&r.StackBase, d + offsetof(ReturnAddressValue, StackBase), sizeof r.StackBase);
        std::memcpy(&r.Call, d + offsetof(ReturnAddressValue, Call), sizeof r.Call);
        return true;
    }
    // A new, initialised value of type t on top.
    TPSVariant* PushType(const TPSTypeRec* t) {
        return Initialised(Push(static_cast<uint32_t>(sizeof(TPSVariant)) + t->FRealSize), t);
    }
    // ---- operands bound to the places of items (the decoded real expressions)
    // An item keeps its type and its place for as long as it is on the stack, so code may find an
    // item once and read it in place afterwards, for as long as no pop takes it. Such code binds
    // the operands it reads in a binding epoch: BindingEpoch, for the frame at `base`, the epoch to
    // bind in, and while it stays the one operands were bound in, their places hold. It changes
    // when the frame differs from that of the epoch in force, or after a pop took an item Watch
    // named. Epochs are never the same on two stacks, and never 0 (bound in none).
    uint64_t BindingEpoch(int32_t base) const {
        if (base != fBinding.Base) [[unlikely]] {
            fBinding.Base = base;
            ++fBinding.Epoch;
        }
        return fBinding.Epoch;
    }
    // An item bound in the epoch in force, at `index`: a pop that takes it ends the epoch.
    void Watch(uint32_t index) const { fBinding.Watch = std::max(fBinding.Watch, index + 1); }

    // Removes the top item and finalizes its value.
    void Pop() {
        if (fCount == 0) return;
        TPSVariant* const item = fEntries[--fCount];
        if (fCount < fBinding.Watch) [[unlikely]]
            Unbind();
        // The item's bytes end where the next one's begin: the top of the chunk in hand.
        if (fCount >= fFirst)
            fTop = reinterpret_cast<char*>(item);
        else
            ReturnToChunkOf(fCount);
        FinalizeItem(item);
    }
    // Removes the top n items (no more than there are), top first, as n Pops do; the top `plain`
    // of them hold values that need no finalizing (a return address).
    void PopMany(uint32_t n, uint32_t plain = 0) {
        if (n == 0) return;
        const uint32_t to = fCount - n;
        if (to < fBinding.Watch) [[unlikely]]
            Unbind();
        if (to < fFirst) {  // not all in the chunk in hand
            PopDownTo(static_cast<int32_t>(to));
            return;
        }
        // The items are contiguous in the chunk: released at once, then finalized top first.
        const uint32_t from = fCount;
        fTop = reinterpret_cast<char*>(fEntries[to]);
        fCount = to;
        for (uint32_t k = from - plain; k-- > to;) FinalizeItem(fEntries[k]);
    }
    // PopMany(n, n): the top n items hold nothing to finalize (a call's return address and the
    // caller's plain arguments), released at once.
    [[gnu::always_inline]] void PopPlain(uint32_t n) {
        const uint32_t to = fCount - n;
        if (to < fBinding.Watch) [[unlikely]]
            Unbind();
        if (to < fFirst) [[unlikely]] {
            PopDownTo(static_cast<int32_t>(to));
            return;
        }
        fTop = reinterpret_cast<char*>(fEntries[to]);
        fCount = to;
    }
    // Pops down to `count` items.
    void PopTo(int32_t count) {
        if (Count() > count) PopDownTo(count);
    }
    // Finalizes every item (top first) and releases the storage beyond the first chunk.
    void Clear();
    // Finalizes the value of an item a pop took. Most items hold a value with nothing to finalize
    // (a number, a Boolean, a position): that test falls through, the rest is out of the way.
    [[gnu::always_inline]] static void FinalizeItem(TPSVariant* item) {
        const TPSTypeRec* const t = item->FType;
        if (!t || !t->IsManaged()) [[likely]]
            return;
        if (!IsBorrowedPointer(item)) FinalizeValue(item->Data(), t);
    }
    // A Pointer item that refers to a value it does not own: popping it releases nothing.
    static bool IsBorrowedPointer(TPSVariant* item) {
        return item->FType->FBaseType == btPointer && Load<PointerValue>(item->Data()).Owned == 0;
    }
    // The item at a 0-based index from the bottom; nil out of range.
    TPSVariant* GetItem(int32_t index) const {
        // A negative index turns into one far beyond the end.
        return static_cast<uint32_t>(index) < fCount ? fEntries[static_cast<uint32_t>(index)] : nullptr;
    }
    // The item `offset` places above item `base` (below it for a negative offset); nil when that
    // is no item. Both in the ranges the stack can hold (a count, an offset of 32 bits), the sum in
    // 32 bits needs no further check: a negative one, or one beyond INT32_MAX, is beyond the count.
    // Always inlined: the decoded loop reads every local through it, and is beyond the compiler's
    // growth limits, which would otherwise leave it out of line there.
    [[gnu::always_inline]] TPSVariant* ItemAt(int32_t base, int32_t offset) const {
        const uint32_t index = static_cast<uint32_t>(base) + static_cast<uint32_t>(offset);
        if (index >= fCount) return nullptr;
        TPSVariant* const item = fEntries[index];
        // Every entry below the count is an item (Place): telling the compiler so spares its
        // callers a second test for nil.
        if (!item) __builtin_unreachable();
        return item;
    }
    // ItemAt where the caller knows an item to be there: a parameter of a frame a call entered
    // having pushed it (decoded::CallStep::Slot).
    [[gnu::always_inline]] TPSVariant* KnownItemAt(int32_t base, int32_t offset) const {
        const uint32_t index = static_cast<uint32_t>(base) + static_cast<uint32_t>(offset);
        TV_DEBUG_CHECK(index < fCount, "a parameter of a frame lies on the stack");
        return fEntries[index];
    }
    // The item at ItemNo: negative counts from the top. Nil out of range.
    TPSVariant* Item(int32_t itemNo) const { return GetItem(itemNo < 0 ? Count() + itemNo : itemNo); }
    TPSVariant* Top() const { return fCount ? fEntries[fCount - 1] : nullptr; }

    // Typed access through the value conversions; getters raise "Type Mismatch" for a type they do
    // not read, setters for a type that does not take the value.
    int32_t GetInt(int32_t itemNo) const;
    uint32_t GetUInt(int32_t itemNo) const;
    int64_t GetInt64(int32_t itemNo) const;
    long double GetReal(int32_t itemNo) const;
    int64_t GetCurrency(int32_t itemNo) const;
    AnsiString GetAnsiString(int32_t itemNo) const;
    UnicodeString GetWideString(int32_t itemNo) const;
    UnicodeString GetUnicodeString(int32_t itemNo) const;
    UnicodeString GetString(int32_t itemNo) const { return GetUnicodeString(itemNo); }
    bool GetBool(int32_t itemNo) const { return GetUInt(itemNo) != 0; }
    TObject* GetClass(int32_t itemNo) const;

    void SetInt(int32_t itemNo, int32_t v) {
        // An Integer item, or a reference to one (a function's result), the common case: written
        // in place, as the value conversions would write it.
        if (TPSVariant* const item = Item(itemNo); item && item->FType) [[likely]] {
            void* data = item->Data();
            const TPSTypeRec* t = item->FType;
            if (t->FBaseType == btPointer) {
                const PointerTarget p = LoadPointerTarget(data);
                data = p.Data;
                t = p.Type;
            }
            if (data && t && t->FBaseType == btS32) {
                Store<int32_t>(data, v);
                return;
            }
        }
        SetIntConverted(itemNo, v);
    }
    void SetUInt(int32_t itemNo, uint32_t v);
    void SetInt64(int32_t itemNo, int64_t v);
    void SetReal(int32_t itemNo, long double v);
    void SetCurrency(int32_t itemNo, int64_t v);
    void SetAnsiString(int32_t itemNo, const AnsiString& v);
    void SetWideString(int32_t itemNo, const UnicodeString& v);
    void SetUnicodeString(int32_t itemNo, const UnicodeString& v);
    void SetString(int32_t itemNo, const UnicodeString& v) { SetUnicodeString(itemNo, v); }
    void SetBool(int32_t itemNo, bool v) { SetUInt(itemNo, v ? 1 : 0); }
    void SetClass(int32_t itemNo, TObject* v);

    // Bytes in use (items and their headers, rounded to 8 each): the items of a chunk lie end to
    // end from its start.
    size_t BytesInUse() const { return fBelow + static_cast<size_t>(fTop - fBase); }

private:
    struct Chunk {
        std::unique_ptr<char[]> mem;
        size_t cap;
        size_t below;    // the bytes in use in the chunks below while this one is in use
        uint32_t first;  // the number of its first item
    };
    const TPSVariant& Checked(int32_t itemNo) const;
    void SetIntConverted(int32_t itemNo, int32_t v);
    TPSVariant* PushInNewChunk(size_t size);
    void PopDownTo(int32_t count);
    void ReturnToChunkOf(uint32_t index);
    // An item's bytes: at least the type header, in whole words.
    static size_t ItemSize(uint32_t totalSize) {
        return (std::max<size_t>(totalSize, sizeof(TPSVariant)) + 7) & ~size_t{7};
    }
    // Whether `size` more bytes fit the chunk in hand and the limit.
    bool Fits(size_t size) const { return static_cast<size_t>(fLimit - fTop) >= size; }
    // The bytes that can still be pushed within the stack's limit.
    size_t Room() const { return fCeiling - reinterpret_cast<uintptr_t>(fTop); }
    // Sets fLimit and fCeiling for the chunk in hand (fBelow set).
    void SetLimit() {
        fLimit = fBase + std::min(static_cast<size_t>(fEnd - fBase), kMaxBytes - fBelow);
        fCeiling = reinterpret_cast<uintptr_t>(fBase) + (kMaxBytes - fBelow);
    }
    // Takes `size` bytes at the top of the chunk in hand for a new item (type not set yet: until
    // then a pop releases nothing).
    [[gnu::always_inline]] TPSVariant* Place(size_t size) {
        auto* item = reinterpret_cast<TPSVariant*>(fTop);
        item->FType = nullptr;
        fTop += size;
        // The table has room: every item takes at least a word, and entering a chunk made room
        // for as many items as the rest of the chunk holds.
        fEntries[fCount++] = item;
        return item;
    }
    // A call's return address written into a new item, field by field (see TryPushReturnAddress).
    [[gnu::always_inline]] static void WriteReturnAddress(TPSVariant* item, const TPSTypeRec* t,
                                                          TPSInternalProcRec* proc, uint32_t position,
                                                          int32_t stackBase, const decoded::Insn* call) {
        item->FType = t;
        char* const d = static_cast<char*>(item->Data());
        Store(d + offsetof(ReturnAddressValue, Proc), proc);
        Store(d + offsetof(ReturnAddressValue, Position), position);
        Store(d + offsetof(ReturnAddressValue, StackBase), stackBase);
        Store(d + offsetof(ReturnAddressValue, Call), call);
    }
    static TPSVariant* Initialised(TPSVariant* item, const TPSTypeRec* t) {
        item->FType = t;
        // An empty value is all zero bits (InitializeValue); an item's storage is whole words.
        const uint64_t zero = 0;
        auto* d = static_cast<char*>(item->Data());
        const uint32_t size = t->FRealSize;
        if (size <= 3 * sizeof zero) {  // most values (numbers, strings, references): up to three words
            if (size > 0) std::memcpy(d, &zero, sizeof zero);
            if (size > sizeof zero) std::memcpy(d + sizeof zero, &zero, sizeof zero);
            if (size > 2 * sizeof zero) std::memcpy(d + 2 * sizeof zero, &zero, sizeof zero);
            return item;
        }
        for (uint32_t at = 0; at < size; at += sizeof zero) std::memcpy(d + at, &zero, sizeof zero);
        return item;
    }

    // Initialised for an item of `bytes` = ItemBytes(t) bytes: its value's words are the words
    // after the header, so that the common item of one word (an ordinal, a Double, an Int64, a
    // string or a reference) is made empty without reading the type's size.
    [[gnu::always_inline]] static TPSVariant* InitialisedIn(TPSVariant* item, const TPSTypeRec* t,
                                                            uint32_t bytes) {
        TV_DEBUG_CHECK(bytes == ItemBytes(t), "an item pushed by its bytes takes its type's bytes");
        item->FType = t;
        const uint64_t zero = 0;
        auto* d = static_cast<char*>(item->Data());
        if (bytes == ValueItemBytes<uint64_t>()) [[likely]] {
            std::memcpy(d, &zero, sizeof zero);
            return item;
        }
        constexpr uint32_t kTwoWords = sizeof(TPSVariant) + 2 * sizeof zero;
        constexpr uint32_t kThreeWords = kTwoWords + sizeof zero;
        if (bytes == kTwoWords || bytes == kThreeWords) {
            // Two or three words (an Extended, a Pointer): stored straight, no loop.
            std::memcpy(d, &zero, sizeof zero);
            std::memcpy(d + sizeof zero, &zero, sizeof zero);
            if (bytes == kThreeWords) std::memcpy(d + 2 * sizeof zero, &zero, sizeof zero);
            return item;
        }
        for (uint32_t at = sizeof(TPSVariant); at < bytes; at += sizeof zero)
            std::memcpy(d + (at - sizeof(TPSVariant)), &zero, sizeof zero);
        return item;
    }

    // Makes room in the item table for every item the chunk in hand can still take.
    void ReserveForChunk();
    // Ends the binding epoch in force: a pop took an item bound in it.
    void Unbind() {
        fBinding.Base = kNoFrame;
        fBinding.Watch = 0;
    }

    // The items bottom first; never shrinks while the stack holds storage. An item's size is
    // where the next item of its chunk begins (or the chunk's top) less where it begins.
    std::unique_ptr<TPSVariant*[]> fEntries;
    uint32_t fCount = 0;
    uint32_t fCapacity = 0;
    uint32_t fFirst = 0;  // the number of the first item in the chunk in hand
    std::vector<Chunk> fChunks;
    size_t fChunk = 0;       // the chunk the next item goes into
    char* fBase = nullptr;   // that chunk's storage,
    char* fTop = nullptr;    // where its next item goes
    char* fEnd = nullptr;    // and its end;
    char* fLimit = nullptr;  // the end, or where the stack's limit falls before it
    size_t fBelow = 0;       // the bytes in use in the chunks below the one in hand
    // Where the stack's limit would fall were the chunk in hand unbounded.
    uintptr_t fCeiling = kMaxBytes;
    // The binding epoch in force (BindingEpoch), kept by readers of a const stack. Base is the
    // frame it is for, kNoFrame (no frame's) after Unbind; Watch is one beyond the highest item
    // bound in it.
    static constexpr int32_t kNoFrame = INT32_MIN;
    struct Binding {
        int32_t Base = kNoFrame;
        uint32_t Watch = 0;
        uint64_t Epoch = FirstBindingEpoch();
    };
    mutable Binding fBinding;
    // Where a new stack's epochs begin: apart from every other stack's by 2^40 epochs.
    static uint64_t FirstBindingEpoch();
};

// A view of a script value for host routines: its data, its type and whether it was passed by
// reference (writes reach the caller's variable). No data and no type: no value.
struct TPSValueRef {
    void* Data = nullptr;
    const TPSTypeRec* TypeRec = nullptr;
    bool VarParam = false;
};

// A reference to an item's value; a Pointer item gives its target.
TPSValueRef MakeValueRef(TPSVariant* item, bool varParam);
// Element `index` of an array reference (dynamic or static); no value outside the array.
TPSValueRef ElementRef(const TPSValueRef& array, int32_t index);
// Field `index` of a record reference; no value beyond the last field.
TPSValueRef FieldRef(const TPSValueRef& record, int32_t index);

using TPSValueRefList = std::vector<std::unique_ptr<TPSValueRef>>;

}  // namespace tv::script
