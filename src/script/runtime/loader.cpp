// Reading a compiled-script container into an executor: every record is checked as it is read,
// and the first fault records its error and leaves the executor empty.

#include <cstring>

#include "script/common/byte_io.h"
#include "script/common/names.h"
#include "script/runtime/exec.h"

namespace tv::script {

namespace {
// Put before the attribute type's name in the erCustomError raised when a registered use procedure
// turns an attribute down.
constexpr std::string_view kAttributeRefused = "Attribute refused: ";
// Values larger than this are refused when the loader makes them (variables, attribute values).
constexpr uint32_t kMaxLoadedValueSize = uint32_t{1} << 30;
}  // namespace

// Reads the container strictly in order (header, types, procedures, variables) and writes each
// record straight into the executor. It keeps only the header values of its own, and the reader's
// position is the only state passed between the read steps.
class Loader {
public:
    // The reader keeps a view of `data`, so the bytes must stay alive until Run returns; internal
    // procedures copy their code out of it.
    Loader(TPSExec& exec, std::string_view data) : x(exec), r(data) {}

    // The header counts drive the three loops. Each read step returns false only after Fail has
    // recorded why, so Run stops at the first failure. The main procedure is checked last because
    // it indexes FProcs, which is only complete here.
    bool Run() {
        if (!ReadHeader()) return false;
        for (uint32_t i = 0; i < typeCount; ++i)
            if (!ReadType()) return false;
        for (uint32_t i = 0; i < procCount; ++i)
            if (!ReadProc()) return false;
        for (uint32_t i = 0; i < varCount; ++i)
            if (!ReadVar()) return false;
        // kNoMainProc passes although it indexes no procedure, so a container without a main block
        // loads; with 3 procedures, 2 passes and 3 fails with erNoMainProc.
        if (mainProc >= x.FProcs.size() && mainProc != kNoMainProc) return Fail(erNoMainProc);
        x.FMainProc = mainProc;
        // The status becomes loaded only here, after every record has been read.
        x.FStatus = isLoaded;
        return true;
    }

private:
    // Records the error on the executor and returns false, so each read step can end with `return
    // Fail(...)`.
    bool Fail(TPSError e, std::string param = {}) {
        x.CMD_Err2(e, std::move(param));
        return false;
    }

    bool ReadHeader() {
        uint32_t magic = 0, importSize = 0;
        // The seven header words are read in order, and the chain stops at the first short read. A
        // short read, a wrong magic or a build outside kOldestReadableBuild..kContainerBuild all
        // give erInvalidHeader.
        if (!r.ReadU32(magic) || !r.ReadU32(build) || !r.ReadU32(typeCount) || !r.ReadU32(procCount) ||
            !r.ReadU32(varCount) || !r.ReadU32(mainProc) || !r.ReadU32(importSize) ||
            magic != kContainerMagic || build < kOldestReadableBuild || build > kContainerBuild)
            return Fail(erInvalidHeader);
        return true;
    }

    // A type number that refers to a type read before.
    TPSTypeRec* EarlierType(uint32_t n) const { return n < x.FTypes.size() ? x.FTypes[n].get() : nullptr; }

    // A type record is a code byte, then a body that depends on the base type, then an optional
    // export name, then an attribute list in newer builds. Body errors are gathered in err so that
    // the partly made record is dropped in one place.
    bool ReadType() {
        uint8_t code = 0;
        if (!r.ReadU8(code)) return Fail(erUnexpectedEof);
        const bool exported = (code & kTypeExportedFlag) != 0;
        // The low seven bits give the base type; the flag bit is masked off before the check.
        const uint8_t base = code & 0x7F;
        if (!IsContainerTypeCode(base)) return Fail(erInvalidType);
        std::unique_ptr<TPSTypeRec> t;
        TPSError err = ErNoError;
        switch (base) {
            case btRecord:
                t = ReadRecord(err);
                break;
            case btArray: {
                auto a = std::make_unique<TPSTypeRec_Array>(&x, base);
                uint32_t n = 0;
                // The element type must be a type read earlier. The type being read is not yet in
                // FTypes, so a type can never refer to itself or to a later type, and no cycle of
                // types can load.
                if (!r.ReadU32(n))
                    err = erUnexpectedEof;
                else if (!(a->FArrayType = EarlierType(n)))
                    err = ErTypeMismatch;
                t = std::move(a);
                break;
            }
            case btProcPtr: {
                auto p = std::make_unique<TPSTypeRec_ProcPtr>(&x, base);
                std::string_view text;
                if (!r.ReadString32(text, kShortTextLimit - 1)) err = erUnexpectedEof;
                p->FParamInfo = std::string(text);
                t = std::move(p);
                break;
            }
            case btStaticArray: {
                auto a = std::make_unique<TPSTypeRec_StaticArray>(&x, base);
                uint32_t n = 0, count = 0, start = 0;
                if (!r.ReadU32(n))
                    err = erUnexpectedEof;
                else if (!(a->FArrayType = EarlierType(n)))
                    err = ErTypeMismatch;
                else if (!r.ReadU32(count) || count >= kStaticArrayLengthLimit || !r.ReadU32(start))
                    err = erUnexpectedEof;
                a->FSize = count;
                // The start is read unsigned and kept signed, so a stored 0xFFFFFFFF starts the
                // array at -1.
                a->FStartOffset = static_cast<int32_t>(start);
                t = std::move(a);
                break;
            }
            case btSet: {
                auto s = std::make_unique<TPSTypeRec_Set>(&x, base);
                // A bit count above kMaxSetBits is refused as a type mismatch.
                if (!r.ReadU32(s->FBitSize))
                    err = erUnexpectedEof;
                else if (s->FBitSize > kMaxSetBits)
                    err = ErTypeMismatch;
                t = std::move(s);
                break;
            }
            case btClass: {
                auto c = std::make_unique<TPSTypeRec_Class>(&x, base);
                std::string_view name;
                if (!r.ReadString32(name, kShortTextLimit - 1)) err = erUnexpectedEof;
                c->FCN = std::string(name);
                t = std::move(c);
                break;
            }
            case btInterface: {
                auto i = std::make_unique<TPSTypeRec_Interface>(&x, base);
                uint32_t d1 = 0;
                uint16_t d2 = 0, d3 = 0;
                std::string_view d4;
                if (!r.ReadU32(d1) || !r.ReadU16(d2) || !r.ReadU16(d3) || !r.ReadBytes(8, d4))
                    err = erUnexpectedEof;
                else {
                    i->FGuid.D1 = d1;
                    i->FGuid.D2 = d2;
                    i->FGuid.D3 = d3;
                    // The last eight bytes of the identifier are copied raw; the first three
                    // fields come from the reader's integer reads.
                    std::memcpy(i->FGuid.D4, d4.data(), 8);
                }
                t = std::move(i);
                break;
            }
            default:
                // The other accepted base types have no body and get a plain record.
                t = std::make_unique<TPSTypeRec>(&x, base);
        }
        if (err != ErNoError) return Fail(err);
        if (exported) {
            uint32_t len = 0;
            std::string_view name;
            if (!r.ReadU32(len)) return Fail(erUnexpectedEof);
            // An export name longer than kMaxLongTextLength is refused before any of its bytes are
            // taken.
            if (len > kMaxLongTextLength) return Fail(erInvalidType);
            if (!r.ReadBytes(len, name)) return Fail(erUnexpectedEof);
            t->FExportName = std::string(name);
            t->FExportNameHash = HashName(t->FExportName);
        }
        // Sizes are computed before the type is stored, so any later type or variable that refers
        // to it sees its size.
        t->CalcSize();
        TPSTypeRec* added = t.get();
        x.FTypes.push_back(std::move(t));
        // Attributes are read after the push, so an attribute value may use this very type. If
        // they fail, the type stays in FTypes, but Run fails and LoadData clears the executor.
        if (build >= kFirstBuildWithTypeAttributes && !ReadAttributes(*added->FAttributes)) return false;
        return true;
    }

    std::unique_ptr<TPSTypeRec> ReadRecord(TPSError& err) {
        auto rec = std::make_unique<TPSTypeRec_Record>(&x, btRecord);
        uint32_t count = 0;
        // A record needs at least one field; a count of zero is reported as erUnexpectedEof.
        if (!r.ReadU32(count) || count == 0) {
            err = erUnexpectedEof;
            return rec;
        }
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t n = 0;
            if (!r.ReadU32(n)) {
                err = erUnexpectedEof;
                return rec;
            }
            TPSTypeRec* f = EarlierType(n);
            // A field type not read earlier gives ErOutOfRange, where the array cases give
            // ErTypeMismatch.
            if (!f) {
                err = ErOutOfRange;
                return rec;
            }
            // Fields point into records owned by unique_ptrs, so the pointers stay valid as FTypes
            // grows.
            rec->FFieldTypes.push_back(f);
        }
        return rec;
    }

    bool ReadProc() {
        uint8_t flags = 0;
        if (!r.ReadU8(flags)) return Fail(erUnexpectedEof);
        std::unique_ptr<TPSProcRec> proc;
        if (flags & procExternal) {
            auto ext = std::make_unique<TPSExternalProcRec>(&x);
            uint8_t len = 0;
            std::string_view name;
            // The name length is a single byte, so an external name has at most 255 bytes.
            if (!r.ReadU8(len) || !r.ReadBytes(len, name)) return Fail(erUnexpectedEof);
            ext->FName = std::string(name);
            if (flags & procExported) {
                uint32_t dlen = 0;
                std::string_view decl;
                if (!r.ReadU32(dlen) || dlen > r.Remaining() || !r.ReadBytes(dlen, decl))
                    return Fail(erUnexpectedEof);
                ext->FDecl = std::string(decl);
            }
            // Binding happens as the record is read, so a procedure the host cannot supply stops
            // the load. The error names the procedure, or gives its declaration when the name is
            // empty.
            if (!x.BindExternalProc(ext->FName, *ext))
                return Fail(erCannotImport, ext->FName.empty() ? ext->FDecl : ext->FName);
            proc = std::move(ext);
        } else {
            auto in = std::make_unique<TPSInternalProcRec>(&x);
            uint32_t offset = 0, length = 0;
            if (!r.ReadU32(offset) || !r.ReadU32(length)) return Fail(erUnexpectedEof);
            // Offset and length address the whole container, not the reader's position, so code
            // may lie anywhere in it.
            const std::string_view all = r.Data();
            // The offset must lie inside the data, and the range must be non-empty and fit.
            // Comparing length with size minus offset avoids overflowing offset plus length. With
            // 100 bytes, offset 90 accepts lengths 1 to 10 and refuses 11.
            if (static_cast<int32_t>(offset) < 0 || offset >= all.size() || length == 0 ||
                length > all.size() - offset)
                return Fail(erUnexpectedEof);
            // The code is copied, so the procedure does not depend on the input view after
            // loading.
            in->FData = std::string(all.substr(offset, length));
            in->FLength = length;
            if (flags & procExported) {
                std::string_view name, decl;
                if (!r.ReadString32(name, kMaxLongTextLength) || !r.ReadString32(decl, kMaxLongTextLength))
                    return Fail(erUnexpectedEof);
                in->FExportName = std::string(name);
                in->FExportDecl = std::string(decl);
                in->FExportNameHash = HashName(in->FExportName);
            }
            proc = std::move(in);
        }
        // The procedure is pushed only after its attributes are read, so a failed attribute list
        // leaves it out of FProcs.
        if ((flags & procAttributes) && !ReadAttributes(*proc->FAttributes)) return false;
        x.FProcs.push_back(std::move(proc));
        return true;
    }

    // A variable record is a type number, a flag byte and, when bit 0 is set, an export name.
    bool ReadVar() {
        uint32_t typeNo = 0;
        uint8_t flags = 0;
        if (!r.ReadU32(typeNo) || !r.ReadU8(flags)) return Fail(erUnexpectedEof);
        // All types precede the variables, so here both bounds equal the number of types read.
        if (typeNo >= typeCount || typeNo >= x.FTypes.size()) return Fail(erInvalidType);
        const TPSTypeRec* t = x.FTypes[typeNo].get();
        // A variable too large to make (a static array beyond what memory or the store of globals
        // gives) leaves the script loaded, and it and the variables after it unmade: a run fails
        // at its start with "Out Of Memory", at the row and column of the main block.
        if (!x.fGlobalsUnmade && t->FRealSize <= kMaxLoadedValueSize) {
            try {
                x.FGlobalVars.PushType(t);
            } catch (const std::exception&) {
                // The error is swallowed, and the load itself still succeeds.
                x.fGlobalsUnmade = true;
            }
        } else {
            x.fGlobalsUnmade = true;
        }
        // The name is read even when the variable was not made, which keeps the reader in step
        // with the next record.
        if (flags & 1) {
            std::string_view name;
            if (!r.ReadString32(name, kMaxLongTextLength)) return Fail(erUnexpectedEof);
            // The variable's own number, so that a look-up by name finds this very variable.
            if (!x.fGlobalsUnmade)
                x.FExportedVars.push_back(
                    {std::string(name), HashName(name), static_cast<uint32_t>(x.FGlobalVars.Count() - 1)});
        }
        return true;
    }

    // Each attribute is a name, a value count and that many typed values. Once its values are in,
    // every registered attribute type with the same hash and name, newest first, may refuse it
    // through its use procedure.
    bool ReadAttributes(TPSRuntimeAttributes& list) {
        uint32_t count = 0;
        if (!r.ReadU32(count)) return Fail(ErOutOfRange);
        for (uint32_t i = 0; i < count; ++i) {
            std::string_view name;
            uint32_t values = 0;
            // The limit on the name's length is the number of bytes left, capped to 32 bits.
            if (!r.ReadString32(name, static_cast<uint32_t>(std::min<size_t>(r.Remaining(), UINT32_MAX))) ||
                !r.ReadU32(values))
                return Fail(ErOutOfRange);
            TPSRuntimeAttribute* a = list.Add();
            a->FAttribType = std::string(name);
            a->FAttribTypeHash = HashName(name);
            for (uint32_t v = 0; v < values; ++v)
                if (!ReadAttributeValue(*a)) return false;
            // The loop does not stop at the first match: every matching registration is asked.
            for (auto it = x.FAttributeTypes.rbegin(); it != x.FAttributeTypes.rend(); ++it) {
                if (it->FTypeNameHash != a->FAttribTypeHash || it->FTypeName != a->FAttribType) continue;
                if (it->FUseProc && !it->FUseProc(x, a->FAttribType, *a))
                    return Fail(erCustomError, std::string(kAttributeRefused) + a->FAttribType);
            }
        }
        return true;
    }

    bool ReadAttributeValue(TPSRuntimeAttribute& a) {
        uint32_t typeNo = 0;
        // The type number may name any type read so far, including the one whose attributes are
        // being read.
        if (!r.ReadU32(typeNo) || typeNo >= x.FTypes.size()) return Fail(ErOutOfRange);
        const TPSTypeRec* t = x.FTypes[typeNo].get();
        // This is the byte count of a fixed-size value. A set takes its own byte size instead,
        // since that follows from its bit count.
        uint32_t fixed = t->FBaseType == btProcPtr ? 0 : FixedConstantSize(t->FBaseType);
        if (t->FBaseType == btSet) fixed = static_cast<const TPSTypeRec_Set*>(t)->FByteSize;
        const bool counted = t->FBaseType == btString || t->FBaseType == btPChar ||
                             t->FBaseType == btWideString || t->FBaseType == btUnicodeString;
        // Only fixed-size values, the four string kinds, procedure pointers and sets can be
        // attribute values; anything else is erInvalidType.
        if (fixed == 0 && !counted && t->FBaseType != btProcPtr && t->FBaseType != btSet)
            return Fail(erInvalidType);
        // The value slot is added before its bytes are read, so a failed read removes it again
        // below.
        TPSVariant* v = a.AddValue(t);
        void* data = v->Data();
        std::string_view bytes;
        bool ok = true;
        // A set goes through here even when its byte size is 0, reading no bytes.
        if (fixed > 0 || t->FBaseType == btSet) {
            ok = r.ReadBytes(fixed, bytes);
            if (ok) std::memcpy(data, bytes.data(), fixed);
        } else if (t->FBaseType == btString || t->FBaseType == btPChar) {
            ok = r.ReadString32(bytes);
            if (ok) AnsiString::RawSet(data, AnsiString(bytes));
        } else if (t->FBaseType == btProcPtr) {
            uint32_t procNo = 0;
            ok = r.ReadU32(procNo);
            // Only the procedure number is stored; the other fields start empty.
            if (ok) Store(data, ProcPtrValue{procNo, 0, nullptr, nullptr});
        } else {
            uint32_t count = 0;
            // The count is compared with half the bytes left before it is doubled, so count*2
            // stays within the data. With 10 bytes left, up to 5 characters pass.
            ok = r.ReadU32(count) && count <= r.Remaining() / 2 && r.ReadBytes(size_t{count} * 2, bytes);
            if (ok) {
                UnicodeString s;
                // The length is in characters; the copy then fills count*2 bytes.
                s.SetLength(static_cast<int32_t>(count));
                if (count > 0) std::memcpy(s.UniqueData(), bytes.data(), bytes.size());
                UnicodeString::RawSet(data, s);
            }
        }
        if (!ok) {
            // Drops the slot added for this value, so the attribute holds only values that were
            // read whole.
            a.DeleteValue(a.ValueCount() - 1);
            return Fail(ErOutOfRange);
        }
        return true;
    }

    // The executor being filled, and a reader that starts at the container's first byte.
    TPSExec& x;
    ByteReader r;
    // Header values set by ReadHeader and used by the later steps; build decides whether types
    // carry attribute lists.
    uint32_t build = 0, typeCount = 0, procCount = 0, varCount = 0, mainProc = 0;
};

// Clear runs before loading and again on any failure. An out-of-memory error during reading is
// recorded as erOutOfMemory; any other exception passes to the caller.
bool TPSExec::LoadData(std::string_view s) {
    Clear();
    Loader loader(*this, s);
    bool ok = false;
    try {
        ok = loader.Run();
    } catch (const std::bad_alloc&) {
        CMD_Err(erOutOfMemory);
    }
    // This also covers the recorded out-of-memory case, since ok is still false then.
    if (!ok) Clear();
    return ok;
}

}  // namespace tv::script
