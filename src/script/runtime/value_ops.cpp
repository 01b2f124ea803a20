/*
 * Implements the value primitives the header declares: making values empty as zero bits, releasing
 * what they hold, copying them by type, and dynamic arrays as counted blocks with a DynArrayHeader
 * in front of the elements. FinalizeValue and CopyValues switch on the base type. Records and
 * static arrays go through their type's ValueParts list, one kind at a time, in FinalizeParts and
 * CopyParts, which call back into FinalizeValues and CopyValues for repeated elements. A pointer
 * value with a nonzero Owned flag holds a NewRawValue copy, which is disposed when the pointer
 * value is overwritten or finalized. A block is resized in place only while its count is one.
 */
#include "script/runtime/value_ops.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/rtl/exception.h"
#include "script/runtime/errors.h"

namespace tv::script {

namespace {

// One allocation holds the header and the elements, with the count set to 1. The result is the
// address just past the header, which is what a dynamic-array value stores. The elements are left
// uninitialized, and ArrayBlockBytes throws bad_alloc before anything is allocated for an
// oversized length.
void* AllocateArrayBlock(int32_t length, uint32_t elemSize) {
    const uint64_t bytes = ArrayBlockBytes(uint64_t(length), elemSize);
    auto* h = static_cast<DynArrayHeader*>(::operator new(static_cast<size_t>(bytes)));
    h->RefCount = 1;
    h->Length = length;
    return h + 1;
}

// Takes the element address a value stores and frees from the header in front of it.
void FreeArrayBlock(void* elements) {
    ::operator delete(ArrayHeader(elements));
}

// Declared ahead because FinalizeElements and FinalizeParts recurse into it.
void FinalizeValues(char* first, uint32_t count, const TPSTypeRec* t);

// Elements of an unmanaged type hold nothing to release, so no element is visited.
void FinalizeElements(char* first, uint32_t count, const TPSTypeRec* elem) {
    if (elem->IsManaged()) FinalizeValues(first, count, elem);
}

// Zero bits are the empty state of every type, so one memset initializes all new elements; 3
// elements of 12 bytes clear 36 bytes.
void InitializeElements(char* first, uint32_t count, const TPSTypeRec* elem) {
    std::memset(first, 0, uint64_t(count) * elem->FRealSize);
}

// Drops one reference to the array block the value holds and leaves the value nil when it was the
// last one (a block with a negative count is never freed).
void ReleaseArray(void* value, const TPSTypeRec_Array* t) {
    void* elements = LoadPtr(value);
    if (!elements) return;
    DynArrayHeader* h = ArrayHeader(elements);
    if (h->RefCount < 0) return;
    if (--h->RefCount == 0) {
        FinalizeElements(static_cast<char*>(elements), static_cast<uint32_t>(h->Length), t->FArrayType);
        FreeArrayBlock(elements);
    }
    // Reached also when other holders keep the block: this value no longer holds a reference
    // either way.
    Store<void*>(value, nullptr);
}

// Copies `count` pointer values. If both first values own nothing, the values are copied bit by
// bit with Owned cleared. Otherwise, for each element, the destination's owned pointee is
// disposed, then a nil source gives nil, an owned source gives a fresh deep copy, and an unowned
// source gives the same reference. Returns false at the first deep copy that fails, leaving the
// later elements untouched.
bool CopyPointers(char* dest, const char* src, uint32_t count) {
    const auto firstDest = Load<PointerValue>(dest);
    const auto firstSrc = Load<PointerValue>(src);
    // The ownership of the two first values picks the path for all `count` elements.
    if (firstDest.Owned == 0 && firstSrc.Owned == 0) {
        for (uint32_t i = 0; i < count; ++i) {
            auto v = Load<PointerValue>(src + i * sizeof(PointerValue));
            v.Owned = 0;
            Store(dest + i * sizeof(PointerValue), v);
        }
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        char* d = dest + i * sizeof(PointerValue);
        const auto s = Load<PointerValue>(src + i * sizeof(PointerValue));
        auto old = Load<PointerValue>(d);
        if (old.Owned != 0 && old.Data) DisposeRawValue(old.Data, old.Type);
        if (!s.Data) {
            Store(d, PointerValue{nullptr, nullptr, 0});
        } else if (s.Owned != 0) {
            void* copy = NewRawValue(s.Type);
            // Stored as owned before copying, so a copy that fails or throws still leaves the new
            // value held by dest, to be disposed when dest is finalized.
            Store(d, PointerValue{copy, s.Type, -1});
            if (!CopyValues(copy, s.Data, 1, s.Type)) return false;
        } else {
            Store(d, s);
        }
    }
    return true;
}

// AddRef comes before Release, so assigning a slot the interface it already holds never drops its
// last reference in between.
void AssignInterface(void* dest, const void* src) {
    auto* s = static_cast<IInterface*>(LoadPtr(src));
    auto* old = static_cast<IInterface*>(LoadPtr(dest));
    if (s) s->AddRef();
    Store<void*>(dest, s);
    if (old) old->Release();
}

// The slot is nil before Release runs, so nothing reached from Release finds the old pointer still
// stored.
void ReleaseInterface(void* p) {
    if (auto* i = static_cast<IInterface*>(LoadPtr(p))) {
        Store<void*>(p, nullptr);
        i->Release();
    }
}

// Counts the string stored at p once more, for a copy of its bits that is to hold it too: a counted
// copy of it made and never released.
template <class S>
void AddRefString(const void* p) {
    alignas(S) unsigned char kept[sizeof(S)];
    new (kept) S(S::RawGet(p));
}

// Counts the array block the value at p holds once more (a block never freed is not counted).
void AddRefArray(const void* p) {
    void* elements = LoadPtr(p);
    if (elements && ArrayHeader(elements)->RefCount >= 0) ++ArrayHeader(elements)->RefCount;
}

// The dynamic array value at dest made to hold the block src holds, counted once more.
void AssignArray(void* dest, const void* src, const TPSTypeRec_Array* t) {
    void* s = LoadPtr(src);
    // When dest already holds this block, nothing changes. Otherwise the source is counted before
    // dest's block is released, and ReleaseArray leaves dest nil until the store.
    if (s == LoadPtr(dest)) return;
    AddRefArray(src);
    ReleaseArray(dest, t);
    Store<void*>(dest, s);
}

// Frees an owned pointee and clears only Data; Type and the Owned flag stay as they were.
void DisposeOwnedCopy(void* p) {
    auto v = Load<PointerValue>(p);
    if (v.Owned != 0 && v.Data) {
        DisposeRawValue(v.Data, v.Type);
        v.Data = nullptr;
        Store(p, v);
    }
}

// Moves the n (> 0) bytes of a part that holds no reference between two values of one type, which
// are apart: up to 16 bytes by loads and stores that may overlap, not a call.
[[gnu::always_inline]] inline void MoveBytes(char* dest, const char* src, uint32_t n) {
    if (n > 16) {
        std::memcpy(dest, src, n);
    } else if (n >= 8) {
        const auto head = Load<uint64_t>(src), tail = Load<uint64_t>(src + n - 8);
        Store(dest, head);
        Store(dest + n - 8, tail);
    } else if (n >= 4) {
        const auto head = Load<uint32_t>(src), tail = Load<uint32_t>(src + n - 4);
        Store(dest, head);
        Store(dest + n - 4, tail);
    } else {
        const char first = src[0], middle = src[n / 2], last = src[n - 1];
        dest[0] = first;
        dest[n / 2] = middle;
        dest[n - 1] = last;
    }
}

// Declared ahead for the shared-parts path of CopyParts.
void FinalizeOtherParts(char* p, const ValueParts& parts);

// Copies one value of a record or static array part by part, each kind in its own loop. Strings,
// dynamic arrays and interfaces are shared and cannot fail; variants and owned pointers are copied
// last, as they may (false, or an exception, with the parts before them copied). A value whose
// parts are all shared is the source's parts counted once more, the destination's let go, and
// then all its bytes in one move.
bool CopyParts(char* dest, const char* src, uint32_t size, const ValueParts& parts) {
    // The source's references are counted before the destination's are released. This way a string
    // or block both values hold survives the release, and the memcpy then overwrites every
    // reference slot with counted references.
    if (!parts.CopyMayFail && parts.Repeated.empty()) {
        for (const uint32_t o : parts.AnsiStrings) AddRefString<AnsiString>(src + o);
        for (const uint32_t o : parts.UnicodeStrings) AddRefString<UnicodeString>(src + o);
        for (const uint32_t o : parts.AnsiStrings) AnsiString::RawRelease(dest + o);
        for (const uint32_t o : parts.UnicodeStrings) UnicodeString::RawRelease(dest + o);
        if (!parts.OnlyStrings) {
            for (const ValueParts::Array& a : parts.DynamicArrays) AddRefArray(src + a.Offset);
            for (const uint32_t o : parts.Interfaces)
                if (auto* i = static_cast<IInterface*>(LoadPtr(src + o))) i->AddRef();
            FinalizeOtherParts(dest, parts);
        }
        std::memcpy(dest, src, size);
        return true;
    }
    // This path holds when a part may fail or repeats. Plain bytes are moved first, then each
    // reference kind is assigned through its own counting setter, and the kinds that may fail come
    // last.
    for (const ValueParts::Bytes& b : parts.Plain) MoveBytes(dest + b.Offset, src + b.Offset, b.Size);
    for (const uint32_t o : parts.AnsiStrings) AnsiString::RawSet(dest + o, AnsiString::RawGet(src + o));
    for (const uint32_t o : parts.UnicodeStrings)
        UnicodeString::RawSet(dest + o, UnicodeString::RawGet(src + o));
    for (const ValueParts::Array& a : parts.DynamicArrays)
        AssignArray(dest + a.Offset, src + a.Offset, a.Type);
    for (const uint32_t o : parts.Interfaces) AssignInterface(dest + o, src + o);
    for (const uint32_t o : parts.Variants) StoreVariant(dest + o, LoadVariant(src + o));
    for (const ValueParts::Elements& e : parts.Repeated)
        if (!CopyValues(dest + e.Offset, src + e.Offset, e.Count, e.Type)) return false;
    for (const uint32_t o : parts.Pointers)
        if (!CopyPointers(dest + o, src + o, 1)) return false;
    return true;
}

// Releases what one value of a record or static array holds, each kind in its own loop: the strings
// here, the other kinds out of line where there are any.
[[gnu::always_inline]] inline void FinalizeParts(char* p, const ValueParts& parts) {
    for (const uint32_t o : parts.AnsiStrings) AnsiString::RawRelease(p + o);
    for (const uint32_t o : parts.UnicodeStrings) UnicodeString::RawRelease(p + o);
    if (!parts.OnlyStrings) FinalizeOtherParts(p, parts);
}

// Kept out of line so the inlined FinalizeParts stays small. Variants are cleared through a
// borrowed view, and repeated elements recurse into FinalizeValues.
[[gnu::noinline]] void FinalizeOtherParts(char* p, const ValueParts& parts) {
    for (const ValueParts::Array& a : parts.DynamicArrays) ReleaseArray(p + a.Offset, a.Type);
    for (const uint32_t o : parts.Interfaces) ReleaseInterface(p + o);
    for (const uint32_t o : parts.Variants) {
        Borrowed<Variant> v(p + o);
        v->Clear();
    }
    for (const ValueParts::Elements& e : parts.Repeated) FinalizeValues(p + e.Offset, e.Count, e.Type);
    for (const uint32_t o : parts.Pointers) DisposeOwnedCopy(p + o);
}

// Releases what `count` consecutive values of type t hold, the type asked once.
void FinalizeValues(char* first, uint32_t count, const TPSTypeRec* t) {
    const uint32_t size = t->FRealSize;
    // A type with a parts list is finalized value by value. Otherwise the string base types are
    // released directly and the rest go through FinalizeValue. Offsets are computed in 64 bits, so
    // i * size cannot wrap.
    if (const ValueParts* parts = t->Parts()) {
        for (uint32_t i = 0; i < count; ++i) FinalizeParts(first + uint64_t(i) * size, *parts);
        return;
    }
    switch (t->FBaseType) {
        case btString:
        case btPChar:
            for (uint32_t i = 0; i < count; ++i) AnsiString::RawRelease(first + uint64_t(i) * size);
            break;
        case btWideString:
        case btUnicodeString:
            for (uint32_t i = 0; i < count; ++i) UnicodeString::RawRelease(first + uint64_t(i) * size);
            break;
        default:
            for (uint32_t i = 0; i < count; ++i) FinalizeValue(first + uint64_t(i) * size, t);
    }
}

}  // namespace

void InitializeValue(void* p, const TPSTypeRec* t) {
    // Every empty value is all zero bits: zero numbers, nil references, empty strings and variants.
    std::memset(p, 0, t->FRealSize);
}

// A base type not listed holds nothing to release, and so does a record or static array without a
// parts list.
void FinalizeValue(void* p, const TPSTypeRec* t) {
    switch (t->FBaseType) {
        case btString:
        case btPChar:
            AnsiString::RawRelease(p);
            break;
        case btWideString:
        case btUnicodeString:
            UnicodeString::RawRelease(p);
            break;
        case btRecord:
        case btStaticArray:
            if (const ValueParts* parts = t->Parts()) FinalizeParts(static_cast<char*>(p), *parts);
            break;
        case btArray:
            ReleaseArray(p, static_cast<const TPSTypeRec_Array*>(t));
            break;
        case btPointer:
            DisposeOwnedCopy(p);
            break;
        case btVariant: {
            Borrowed<Variant> v(p);
            v->Clear();
            break;
        }
        case btInterface:
            ReleaseInterface(p);
            break;
        default:
            break;
    }
}

// Any exception thrown while copying is caught and returned as false, with the values copied so
// far kept.
bool CopyValues(void* destv, const void* srcv, uint32_t count, const TPSTypeRec* t) {
    auto* dest = static_cast<char*>(destv);
    auto* src = static_cast<const char*>(srcv);
    const uint32_t size = t->FRealSize;
    try {
        switch (t->FBaseType) {
            case btU8:
            case btS8:
            case btChar:
            case btU16:
            case btS16:
            case btWideChar:
            case btU32:
            case btS32:
            case btSingle:
            case btClass:
            case btDouble:
            case btS64:
            case btCurrency:
            case btExtended:
            case btProcPtr:
            case btSet:
                // Types that hold no reference are moved as bytes in one step; memmove also allows
                // overlapping ranges.
                std::memmove(dest, src, uint64_t(count) * size);
                return true;
            case btString:
            case btPChar:
                // Each string is assigned through RawSet, which counts the source's string for the
                // destination.
                for (uint32_t i = 0; i < count; ++i)
                    AnsiString::RawSet(dest + i * size, AnsiString::RawGet(src + i * size));
                return true;
            case btWideString:
            case btUnicodeString:
                for (uint32_t i = 0; i < count; ++i)
                    UnicodeString::RawSet(dest + i * size, UnicodeString::RawGet(src + i * size));
                return true;
            case btVariant:
                for (uint32_t i = 0; i < count; ++i)
                    StoreVariant(dest + i * size, LoadVariant(src + i * size));
                return true;
            case btInterface:
                for (uint32_t i = 0; i < count; ++i) AssignInterface(dest + i * size, src + i * size);
                return true;
            case btArray:
                for (uint32_t i = 0; i < count; ++i)
                    AssignArray(dest + i * size, src + i * size, static_cast<const TPSTypeRec_Array*>(t));
                return true;
            case btRecord:
            case btStaticArray: {
                // A record or static array with no managed part is moved as bytes like the plain
                // types.
                if (!t->IsManaged()) {
                    std::memmove(dest, src, uint64_t(count) * size);
                    return true;
                }
                const ValueParts* parts = t->Parts();
                // A managed record without a parts list cannot be copied.
                if (!parts) return false;
                // A value copied onto itself stays as it is (an owned copy is not let go first).
                if (dest == src) return true;
                for (uint32_t i = 0; i < count; ++i)
                    if (!CopyParts(dest + uint64_t(i) * size, src + uint64_t(i) * size, size, *parts))
                        return false;
                return true;
            }
            case btPointer:
                // An empty copy, or one onto itself, succeeds without touching any owned pointee.
                return count == 0 || dest == src || CopyPointers(dest, src, count);
            default:
                return false;
        }
    } catch (...) {
        return false;
    }
}

// A nil value has length 0. Any type other than btArray throws kInvalidArray.
int32_t DynamicArrayLength(const void* value, const TPSTypeRec* t) {
    if (t->FBaseType != btArray) throw Exception(std::string(kInvalidArray));
    void* elements = LoadPtr(value);
    return elements ? ArrayHeader(elements)->Length : 0;
}

// The element address the value stores, nil for an empty array.
void* DynamicArrayData(const void* value) {
    return LoadPtr(value);
}

// A block held only by this value (count 1) is resized in place. The cut-off elements are
// finalized, a new block gets the kept bytes moved over, and the added elements are zeroed.
// Otherwise this value gets a fresh zeroed block, the kept elements are copied into it with
// counting, and this value's reference to the old block is dropped. For 5 to 3 elements of 8 bytes
// in place, elements 3 and 4 are finalized and the header plus 24 bytes are moved.
void ResizeDynamicArray(void* value, const TPSTypeRec* t, int32_t newLength) {
    if (t->FBaseType != btArray) throw Exception(std::string(kInvalidArray));
    auto* at = static_cast<const TPSTypeRec_Array*>(t);
    const TPSTypeRec* elem = at->FArrayType;
    const uint32_t elemSize = elem->FRealSize;
    void* elements = LoadPtr(value);
    const int32_t oldLength = elements ? ArrayHeader(elements)->Length : 0;
    // Negative lengths clamp to 0, and the next check also returns for a nil value resized to 0.
    if (newLength < 0) newLength = 0;
    if (oldLength == newLength) return;
    if (elements && ArrayHeader(elements)->RefCount == 1) {
        if (newLength < oldLength)
            FinalizeElements(static_cast<char*>(elements) + uint64_t(newLength) * elemSize,
                             static_cast<uint32_t>(oldLength - newLength), elem);
        if (newLength == 0) {
            FreeArrayBlock(elements);
            Store<void*>(value, nullptr);
            return;
        }
        const uint64_t bytes = ArrayBlockBytes(uint64_t(newLength), elemSize);
        // Elements are moved bit by bit: a value keeps no pointers to its own storage.
        auto* grown = static_cast<DynArrayHeader*>(::operator new(static_cast<size_t>(bytes)));
        // The header moves too, so the count of 1 carries over; only Length is set afresh.
        std::memcpy(grown, ArrayHeader(elements),
                    sizeof(DynArrayHeader) + uint64_t(std::min(oldLength, newLength)) * elemSize);
        ::operator delete(ArrayHeader(elements));
        grown->Length = newLength;
        elements = grown + 1;
        if (newLength > oldLength)
            InitializeElements(static_cast<char*>(elements) + uint64_t(oldLength) * elemSize,
                               static_cast<uint32_t>(newLength - oldLength), elem);
        Store<void*>(value, elements);
        return;
    }
    if (newLength == 0) {
        ReleaseArray(value, at);
        return;
    }
    // AllocateArrayBlock may throw bad_alloc here, before the value or the old block is touched.
    void* fresh = AllocateArrayBlock(newLength, elemSize);
    InitializeElements(static_cast<char*>(fresh), static_cast<uint32_t>(newLength), elem);
    if (elements) {
        // Copied with counting, so every holder of the old block keeps its own references.
        CopyValues(fresh, elements, static_cast<uint32_t>(std::min(oldLength, newLength)), elem);
        ReleaseArray(value, at);
    }
    Store<void*>(value, fresh);
}

// When t is given and managed, the previous owned pointee is disposed first. In every case the
// value then refers to data with Owned 0.
void PointValueAt(void* pointerValue, void* data, const TPSTypeRec* t) {
    if (t && t->IsManaged()) {
        const auto old = Load<PointerValue>(pointerValue);
        if (old.Owned != 0 && old.Data) DisposeRawValue(old.Data, old.Type);
    }
    Store(pointerValue, PointerValue{data, t, 0});
}

void* NewRawValue(const TPSTypeRec* t) {
    // At least one byte, so a zero-size type still gets its own allocation.
    void* p = ::operator new(std::max<uint32_t>(t->FRealSize, 1));
    InitializeValue(p, t);
    return p;
}

// A value of an unmanaged type is only freed.
void DisposeRawValue(void* p, const TPSTypeRec* t) {
    if (!p) return;
    if (t->IsManaged()) FinalizeValue(p, t);
    ::operator delete(p);
}

TPSVariant* CreateHeapValue(const TPSTypeRec* t) {
    // One allocation holds the type pointer followed by the value, which is where Data() points.
    auto* v = static_cast<TPSVariant*>(::operator new(sizeof(TPSVariant) + t->FRealSize));
    v->FType = t;
    InitializeValue(v->Data(), t);
    return v;
}

void DestroyHeapValue(TPSVariant* v) {
    if (!v) return;
    // Finalized by the type stored in the heap value itself.
    if (v->FType->IsManaged()) FinalizeValue(v->Data(), v->FType);
    ::operator delete(v);
}

void UnionSetBits(uint8_t* dest, const uint8_t* src, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) dest[i] |= src[i];
}

void SubtractSetBits(uint8_t* dest, const uint8_t* src, uint32_t n) {
    // Clears in dest every bit set in src; 0b0111 minus 0b0101 leaves 0b0010.
    for (uint32_t i = 0; i < n; ++i) dest[i] &= static_cast<uint8_t>(~src[i]);
}

void IntersectSetBits(uint8_t* dest, const uint8_t* src, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) dest[i] &= src[i];
}

// True when every bit of a is also in b. For a = 0b0101 and b = 0b0111, a & b equals a, so the
// result is true.
bool IsSetBitsSubset(const uint8_t* a, const uint8_t* b, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        if ((a[i] & b[i]) != a[i]) return false;
    return true;
}

// With n = 0 the bytes compare equal.
bool BytesEqual(const void* a, const void* b, uint32_t n) {
    return std::memcmp(a, b, n) == 0;
}

}  // namespace tv::script
