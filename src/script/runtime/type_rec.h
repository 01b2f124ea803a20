#pragma once
// Run-time type records: the type of every script value. A value is raw bytes at an address,
// described by its type record; records and static arrays hold their parts inline, fields packed
// without padding. Sizes are those of this 64-bit process where a value holds an address or a
// reference; ScriptSize keeps the size the type has in the 32-bit layout scripts were written for.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/interface.h"
#include "script/common/bytecode.h"

namespace tv::script {

class TPSExec;
class TPSRuntimeAttributes;
class TPSTypeRec;
class TPSTypeRec_Array;

// What copying and finalising a value of a record or static array that holds references must do,
// its parts listed by kind at their offsets within the value (nested records and static arrays
// spelled out), so that a copy runs one loop per kind instead of asking each field its type. Made
// once, when the type's size is computed.
struct ValueParts {
    struct Bytes {
        uint32_t Offset, Size;
    };
    struct Array {
        uint32_t Offset;
        const TPSTypeRec_Array* Type;
    };
    // A static array whose elements hold too many parts to spell out: Count values of Type.
    struct Elements {
        uint32_t Offset, Count;
        const TPSTypeRec* Type;
    };
    std::vector<Bytes> Plain;  // bytes that hold no reference, neighbours joined
    std::vector<uint32_t> AnsiStrings;
    std::vector<uint32_t> UnicodeStrings;
    std::vector<Array> DynamicArrays;
    std::vector<uint32_t> Interfaces;
    std::vector<uint32_t> Variants;
    std::vector<uint32_t> Pointers;
    std::vector<Elements> Repeated;

    // Whether copying the parts can fail: a variant's or an owned pointer's copy takes memory, its
    // own or nested.
    bool CopyMayFail = false;
    // Whether the parts are strings alone (the common record of texts and numbers).
    bool OnlyStrings = false;

    // The parts of all kinds but the plain bytes.
    size_t ManagedCount() const {
        return AnsiStrings.size() + UnicodeStrings.size() + DynamicArrays.size() + Interfaces.size() +
               Variants.size() + Pointers.size() + Repeated.size();
    }
};

class TPSTypeRec {
public:
    TPSTypeRec(TPSExec* owner, uint8_t baseType);
    virtual ~TPSTypeRec();
    TPSTypeRec(const TPSTypeRec&) = delete;
    TPSTypeRec& operator=(const TPSTypeRec&) = delete;

    // Sets FRealSize and ScriptSize from the base type (and the parts, for the derived records).
    virtual void CalcSize();
    // True when values of this type hold references that must be released.
    bool IsManaged() const { return fManaged; }
    // The parts of a managed record or static array (nil for every other type, and for one too
    // large for a value of it to be made).
    const ValueParts* Parts() const { return fParts.get(); }

    uint32_t FExportNameHash = 0;
    std::string FExportName;
    uint8_t FBaseType;
    std::unique_ptr<TPSRuntimeAttributes> FAttributes;
    uint32_t FRealSize = 0;   // bytes of a value in this process
    uint32_t ScriptSize = 0;  // bytes of a value in the 32-bit layout (what SizeOf reports)

protected:
    // Lists the parts of a managed record or static array (CalcSize of those, once sizes are known).
    void MakeParts();

    bool fManaged = false;
    std::unique_ptr<ValueParts> fParts;
};

class TPSTypeRec_Record : public TPSTypeRec {
public:
    using TPSTypeRec::TPSTypeRec;
    void CalcSize() override;
    std::vector<TPSTypeRec*> FFieldTypes;
    std::vector<uint32_t> FRealFieldOffsets;
};

class TPSTypeRec_Array : public TPSTypeRec {
public:
    using TPSTypeRec::TPSTypeRec;
    void CalcSize() override;
    TPSTypeRec* FArrayType = nullptr;  // the element type
};

class TPSTypeRec_StaticArray : public TPSTypeRec_Array {
public:
    using TPSTypeRec_Array::TPSTypeRec_Array;
    void CalcSize() override;
    uint32_t FSize = 0;        // element count
    int32_t FStartOffset = 0;  // the index of the first element as declared
};

class TPSTypeRec_Set : public TPSTypeRec {
public:
    using TPSTypeRec::TPSTypeRec;
    void CalcSize() override;
    uint32_t FBitSize = 0;
    uint32_t FByteSize = 0;
};

class TPSTypeRec_Class : public TPSTypeRec {
public:
    using TPSTypeRec::TPSTypeRec;
    std::string FCN;  // the class name
};

class TPSTypeRec_Interface : public TPSTypeRec {
public:
    using TPSTypeRec::TPSTypeRec;
    TGUID FGuid;
};

class TPSTypeRec_ProcPtr : public TPSTypeRec {
public:
    using TPSTypeRec::TPSTypeRec;
    std::string FParamInfo;  // result byte, then one byte per parameter (1: by reference)
};

// True for the base types whose values hold references (strings, arrays, pointers that own a copy,
// variants, interfaces, records and static arrays that contain such values).
bool IsManagedBaseType(uint8_t baseType);

}  // namespace tv::script
