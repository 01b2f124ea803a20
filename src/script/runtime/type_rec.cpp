#include "script/runtime/type_rec.h"

#include "script/runtime/attributes.h"
#include "script/runtime/raw_value.h"

namespace tv::script {

namespace {

// Sizes of the base types that have fixed sizes: in this process, and in the 32-bit layout.
struct BaseSize {
    uint32_t real;
    uint32_t script;
};

BaseSize SizeOfBase(uint8_t code) {
    switch (code) {
        case btReturnAddress:
            return {sizeof(ReturnAddressValue), 12};
        case btU8:
        case btS8:
        case btChar:
            return {1, 1};
        case btU16:
        case btS16:
        case btWideChar:
            return {2, 2};
        case btU32:
        case btS32:
        case btSingle:
            return {4, 4};
        case btDouble:
        case btS64:
        case btCurrency:
            return {8, 8};
        case btExtended:
            return {10, 10};
        case btString:
        case btArray:
        case btPChar:
        case btWideString:
        case btInterface:
        case btUnicodeString:
            return {sizeof(void*), 4};
        case btClass:
            return {sizeof(ObjectRefValue), 4};
        case btPointer:
            return {sizeof(PointerValue), 12};
        case btProcPtr:
            return {sizeof(ProcPtrValue), 12};
        case btVariant:
            return {sizeof(Variant), 16};
        default:
            return {0, 0};
    }
}

// Sizes beyond this are refused when a value is made (the container is then bad).
constexpr uint64_t kMaxValueSize = uint64_t{1} << 30;

uint32_t ClampSize(uint64_t n) {
    return n > kMaxValueSize ? static_cast<uint32_t>(kMaxValueSize + 1) : static_cast<uint32_t>(n);
}

// A nested record or static array that holds more parts than this, or that would take its
// container's list beyond kMaxListParts, is kept there as one entry whose values are copied one by
// one: a type's list stays small whatever its length.
constexpr uint64_t kMaxSpelledParts = 64;
constexpr uint64_t kMaxListParts = 4096;

// The parts a managed type adds to a list where it is spelled out.
uint64_t PartCount(const TPSTypeRec* t) {
    if (!t->IsManaged()) return 0;
    const ValueParts* parts = t->Parts();
    return parts ? parts->ManagedCount() : 1;
}

// Whether copying a value of a managed type can fail.
bool CopyMayFail(const TPSTypeRec* t) {
    if (const ValueParts* parts = t->Parts()) return parts->CopyMayFail;
    return t->FBaseType == btVariant || t->FBaseType == btPointer;
}

// Lists the parts of a record or static array at their offsets, in the order they lie.
class TPartsBuilder {
public:
    explicit TPartsBuilder(ValueParts& parts) : fParts(parts) {}

    // The fields of a record or the elements of a static array at `offset`.
    void AddInner(const TPSTypeRec* t, uint32_t offset) {
        if (t->FBaseType == btRecord) {
            auto* r = static_cast<const TPSTypeRec_Record*>(t);
            for (size_t i = 0; i < r->FFieldTypes.size(); ++i)
                Add(r->FFieldTypes[i], offset + r->FRealFieldOffsets[i]);
            return;
        }
        auto* a = static_cast<const TPSTypeRec_StaticArray*>(t);
        const TPSTypeRec* elem = a->FArrayType;
        if (!Spells(PartCount(elem) * a->FSize)) {
            AddRepeated(offset, a->FSize, elem);
            return;
        }
        for (uint32_t i = 0; i < a->FSize; ++i) Add(elem, offset + i * elem->FRealSize);
    }

private:
    // A field or element at `offset`.
    void Add(const TPSTypeRec* t, uint32_t offset) {
        if (!t->IsManaged()) {
            AddPlain(offset, t->FRealSize);
            return;
        }
        switch (t->FBaseType) {
            case btString:
            case btPChar:
                fParts.AnsiStrings.push_back(offset);
                break;
            case btWideString:
            case btUnicodeString:
                fParts.UnicodeStrings.push_back(offset);
                break;
            case btArray:
                fParts.DynamicArrays.push_back({offset, static_cast<const TPSTypeRec_Array*>(t)});
                break;
            case btInterface:
                fParts.Interfaces.push_back(offset);
                break;
            case btVariant:
                fParts.Variants.push_back(offset);
                fParts.CopyMayFail = true;
                break;
            case btPointer:
                fParts.Pointers.push_back(offset);
                fParts.CopyMayFail = true;
                break;
            case btRecord:
            case btStaticArray:
                if (Spells(PartCount(t)))
                    AddInner(t, offset);
                else
                    AddRepeated(offset, 1, t);
                break;
            default:
                break;
        }
    }

    bool Spells(uint64_t parts) const {
        return parts <= kMaxSpelledParts && fParts.ManagedCount() + parts <= kMaxListParts;
    }

    void AddRepeated(uint32_t offset, uint32_t count, const TPSTypeRec* t) {
        fParts.Repeated.push_back({offset, count, t});
        fParts.CopyMayFail = fParts.CopyMayFail || CopyMayFail(t);
    }

    void AddPlain(uint32_t offset, uint32_t size) {
        if (size == 0) return;
        if (!fParts.Plain.empty()) {
            ValueParts::Bytes& last = fParts.Plain.back();
            if (last.Offset + last.Size == offset) {
                last.Size += size;
                return;
            }
        }
        fParts.Plain.push_back({offset, size});
    }

    ValueParts& fParts;
};

}  // namespace

bool IsManagedBaseType(uint8_t code) {
    switch (code) {
        case btString:
        case btRecord:
        case btArray:
        case btPointer:
        case btPChar:  // holds its counted text, so that it never points at freed characters
        case btVariant:
        case btWideString:
        case btStaticArray:
        case btInterface:
        case btUnicodeString:
            return true;
        default:
            return false;
    }
}

TPSTypeRec::TPSTypeRec(TPSExec* owner, uint8_t baseType)
    : FBaseType(baseType), FAttributes(std::make_unique<TPSRuntimeAttributes>(owner)) {}

TPSTypeRec::~TPSTypeRec() = default;

void TPSTypeRec::MakeParts() {
    fParts.reset();
    // A value beyond the largest one is never made; its offsets are not exact either.
    if (!fManaged || FRealSize > kMaxValueSize) return;
    auto parts = std::make_unique<ValueParts>();
    TPartsBuilder(*parts).AddInner(this, 0);
    parts->OnlyStrings = parts->ManagedCount() == parts->AnsiStrings.size() + parts->UnicodeStrings.size();
    fParts = std::move(parts);
}

void TPSTypeRec::CalcSize() {
    const BaseSize s = SizeOfBase(FBaseType);
    FRealSize = s.real;
    ScriptSize = s.script;
    fManaged = IsManagedBaseType(FBaseType);
}

void TPSTypeRec_Record::CalcSize() {
    uint64_t real = 0, script = 0;
    fManaged = false;
    FRealFieldOffsets.clear();
    for (const TPSTypeRec* f : FFieldTypes) {
        FRealFieldOffsets.push_back(ClampSize(real));
        real += f->FRealSize;
        script += f->ScriptSize;
        fManaged = fManaged || f->IsManaged();
    }
    FRealSize = ClampSize(real);
    ScriptSize = ClampSize(script);
    MakeParts();
}

void TPSTypeRec_Array::CalcSize() {
    TPSTypeRec::CalcSize();
}

void TPSTypeRec_StaticArray::CalcSize() {
    FRealSize = ClampSize(uint64_t{FArrayType->FRealSize} * FSize);
    ScriptSize = ClampSize(uint64_t{FArrayType->ScriptSize} * FSize);
    fManaged = FArrayType->IsManaged() && FSize > 0;
    MakeParts();
}

void TPSTypeRec_Set::CalcSize() {
    FByteSize = FBitSize / 8 + (FBitSize % 8 != 0 ? 1 : 0);
    FRealSize = ScriptSize = FByteSize;
    fManaged = false;
}

}  // namespace tv::script
