// Assignment with conversion (the script's :=, value parameters and pushed values), and the mapping
// of exceptions raised on the way to recorded script errors.

#include "platform/rtl/math_error.h"
#include "platform/rtl/object.h"
#include "platform/rtl/object_handles.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/value_access.h"
#include "script/runtime/variant_value.h"

namespace tv::script {

namespace {

// Export name of the type that marks an IDispatch interface. A source with this name becomes an
// interface Variant, and only a destination with this name accepts a Variant as an interface.
constexpr std::string_view kIDispatchName = "IDISPATCH";

// Raises "Type Mismatch" as an exception. AssignValue catches it and records it through
// HandleException.
[[noreturn]] void Mismatch() {
    throw Exception(std::string(kTypeMismatch));
}

// The integer of a 32-bit destination from a source of an integer type (or a Variant, through the
// given conversion); other sources raise "Type Mismatch".
uint32_t IntegerSource(const void* src, const TPSTypeRec* st, bool signedDest) {
    // Resolves src and st to the value itself before its base type is tested.
    Dereference(src, st);
    int64_t v = 0;
    // An integer source keeps its low 32 bits, so the int64 value 0x100000005 gives 5, and -1
    // gives 0xFFFFFFFF, which an S32 slot reads back as -1.
    if (LoadInteger(src, st->FBaseType, v)) return static_cast<uint32_t>(v);
    if (st->FBaseType == btVariant) {
        const Variant var = LoadVariant(src);
        // An unsigned destination reads the Variant through AsInt64 and keeps the low 32 bits, so
        // 4294967295 is stored as 0xFFFFFFFF; a signed destination uses AsInteger.
        return signedDest ? static_cast<uint32_t>(var.AsInteger()) : static_cast<uint32_t>(var.AsInt64());
    }
    // An object stored in an integer is its handle.
    if (signedDest && st->FBaseType == btClass)
        return static_cast<uint32_t>(TObjectHandles::HandleOf(GetValueAsObject(src, st)));
    // A string, real, record or other source ends here, and the exception reaches AssignValue's
    // catch.
    Mismatch();
}

}  // namespace

// Converts the source to the destination's base type and stores it. Returns true on success.
// Returns false after recording an error: ErTypeMismatch when a case breaks out with no path, or
// whatever HandleException maps a thrown exception to; no exception leaves this method.
bool TPSExec::AssignValue(void* dest, const void* src, const TPSTypeRec* dt, const TPSTypeRec* st) {
    try {
        switch (dt->FBaseType) {
            case btU8:
                // The cast keeps only the low bits, so 300 assigned to a U8 stores 44.
                Store<uint8_t>(dest, static_cast<uint8_t>(GetValueAsUInt(src, st)));
                return true;
            case btS8:
                Store<int8_t>(dest, static_cast<int8_t>(GetValueAsInt(src, st)));
                return true;
            case btU16:
            // A WideChar shares the 16-bit unsigned path, so the character is stored as its code.
            case btWideChar:
                Store<uint16_t>(dest, static_cast<uint16_t>(GetValueAsUInt(src, st)));
                return true;
            case btS16:
                Store<int16_t>(dest, static_cast<int16_t>(GetValueAsInt(src, st)));
                return true;
            case btChar:
                Store<char>(dest, GetValueAsChar(src, st));
                return true;
            case btS64:
                Store<int64_t>(dest, GetValueAsInt64(src, st));
                return true;
            case btCurrency:
                // Currency is stored as the raw 64-bit scaled integer that GetValueAsCurrency
                // returns.
                Store<int64_t>(dest, GetValueAsCurrency(src, st));
                return true;
            case btString:
            case btPChar:
                AnsiString::RawSet(dest, GetValueAsAnsiString(src, st));
                return true;
            case btWideString:
            case btUnicodeString:
                UnicodeString::RawSet(dest, GetValueAsUnicodeString(src, st));
                return true;
            case btU32:
                Store<uint32_t>(dest, IntegerSource(src, st, false));
                return true;
            case btS32:
                // S32 and U32 both store 32-bit patterns; signedDest only changes how a Variant or
                // object source is read.
                Store<uint32_t>(dest, IntegerSource(src, st, true));
                return true;
            case btSingle:
                Store<float>(dest, static_cast<float>(GetValueAsReal(src, st)));
                return true;
            case btDouble:
                Store<double>(dest, static_cast<double>(GetValueAsReal(src, st)));
                return true;
            case btExtended:
                StoreExtended(dest, GetValueAsReal(src, st));
                return true;
            case btRecord:
            case btStaticArray:
                // Records and static arrays are copied only when both type records are the same
                // object; a distinct but equal type falls to the mismatch error.
                if (st == dt && CopyValues(dest, src, 1, dt)) return true;
                break;
            case btSet:
                if (quick::AssignSet(dest, dt, src, st)) return true;
                break;
            case btArray: {
                // The destination's element type; each array source below is accepted only if its
                // element type record is this same one.
                const TPSTypeRec* elem = static_cast<const TPSTypeRec_Array*>(dt)->FArrayType;
                if (st->FBaseType == btStaticArray &&
                    static_cast<const TPSTypeRec_Array*>(st)->FArrayType == elem) {
                    auto* sa = static_cast<const TPSTypeRec_StaticArray*>(st);
                    // The destination is resized to the static array's length before the copy, so
                    // a static array of 5 gives a dynamic array of 5 elements.
                    ResizeDynamicArray(dest, dt, static_cast<int32_t>(sa->FSize));
                    if (CopyValues(DynamicArrayData(dest), src, sa->FSize, elem)) return true;
                    break;
                }
                if (st->FBaseType == btVariant) {
                    const Variant v = LoadVariant(src);
                    // A Variant holding an array is converted element by element; any other
                    // Variant is a mismatch.
                    if (v.IsArray()) return AssignVariantArrayToDynArray(dest, v, dt);
                    break;
                }
                // The same dynamic array type, or another dynamic array with the identical element
                // type record, is copied as one value of dt.
                if ((st == dt || (st->FBaseType == btArray &&
                                  static_cast<const TPSTypeRec_Array*>(st)->FArrayType == elem)) &&
                    CopyValues(dest, src, 1, dt))
                    return true;
                break;
            }
            case btVariant: {
                // Tested before the base type, so an IDISPATCH-named source is always wrapped as
                // an interface Variant around the pointer it holds.
                if (st->FExportName == kIDispatchName) {
                    StoreVariant(dest, Variant::FromInterface(static_cast<IInterface*>(LoadPtr(src)), true));
                    return true;
                }
                Variant v;
                if (st->FBaseType == btVariant)
                    v = LoadVariant(src);
                else if (!ValueToVariant(src, st, v))
                    break;
                // The Variant is built in a local first, so dest changes only after the conversion
                // succeeds.
                StoreVariant(dest, std::move(v));
                return true;
            }
            case btProcPtr: {
                const void* s = src;
                const TPSTypeRec* t = st;
                // Works on the copies s and t, so src and st stay as they were given.
                Dereference(s, t);
                // A U32 source is a procedure number: only ProcNo is replaced, and the rest of
                // dest's ProcPtrValue is kept.
                if (t->FBaseType == btU32) {
                    auto p = Load<ProcPtrValue>(dest);
                    p.ProcNo = Load<uint32_t>(s);
                    Store(dest, p);
                    return true;
                }
                if (t->FBaseType == btProcPtr) {
                    std::memmove(dest, s, sizeof(ProcPtrValue));
                    return true;
                }
                // Mismatch never returns, so control cannot run on into the btClass case; the
                // catch below records the error.
                Mismatch();
            }
            case btClass:
                switch (st->FBaseType) {
                    case btClass:
                        // The object reference is copied as stored, with no check of its class.
                        Store(dest, Load<ObjectRefValue>(src));
                        return true;
                    case btU32:
                    case btS32:
                        // An integer that stands for an object: its handle (0 is nil).
                        Store(dest, RefToObject(TObjectHandles::ObjectOf(Load<int32_t>(src))));
                        return true;
                    case btVariant:
                        Store(dest, RefToObject(TObjectHandles::ObjectOf(
                                        static_cast<int32_t>(LoadVariant(src).AsInt64()))));
                        return true;
                    default:
                        break;
                }
                break;
            case btInterface:
                switch (st->FBaseType) {
                    case btVariant: {
                        // Only an IDISPATCH-named interface destination accepts a Variant; any
                        // other falls to the mismatch error.
                        if (dt->FExportName != kIDispatchName) break;
                        IInterface* i = LoadVariant(src).AsInterface();
                        // The new reference is AddRef'd before the old one is released, so
                        // assigning an interface to its own slot does not free it in between.
                        if (i) i->AddRef();
                        if (auto* old = static_cast<IInterface*>(LoadPtr(dest))) old->Release();
                        Store<void*>(dest, i);
                        return true;
                    }
                    case btClass: {
                        TObject* obj = GetValueAsObject(src, st);
                        if (obj) {
                            if (auto* old = static_cast<IInterface*>(LoadPtr(dest))) {
                                // dest is cleared before the old reference is released, so if the
                                // lookup below fails, dest holds nil rather than a released
                                // pointer.
                                Store<void*>(dest, nullptr);
                                old->Release();
                            }
                            auto* intf = dynamic_cast<IInterface*>(obj);
                            void* got = nullptr;
                            // Asks for the destination's GUID. On S_OK, got holds the reference
                            // that is stored. A nil object, or one that lacks the interface,
                            // records erInterfaceNotSupported; a nil object leaves dest unchanged.
                            if (intf &&
                                intf->QueryInterface(static_cast<const TPSTypeRec_Interface*>(dt)->FGuid,
                                                     &got) == S_OK) {
                                Store<void*>(dest, got);
                                return true;
                            }
                        }
                        CMD_Err(erInterfaceNotSupported);
                        return false;
                    }
                    case btInterface:
                        if (CopyValues(dest, src, 1, dt)) return true;
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
        // Every break above ends here: no conversion applied.
        CMD_Err(ErTypeMismatch);
        return false;
    } catch (...) {
        // Catches every exception, including the one Mismatch throws, records it as a script error
        // and returns false.
        HandleException(std::current_exception());
        return false;
    }
}

// Resizes dest to the Variant's bound range and assigns each element through AssignValue, with the
// Variant type as the source. Returns false if no Variant type is registered, or at the first
// element that fails; elements already assigned stay in place.
bool TPSExec::AssignVariantArrayToDynArray(void* dest, const Variant& src, const TPSTypeRec* arrayType) {
    const TPSTypeRec* variantType = FindType2(btVariant);
    if (!variantType) return false;
    const int32_t low = src.LowBound(), high = src.HighBound();
    // The length is high - low + 1, so bounds 1..3 give 3 elements, and element i goes to index i
    // - low.
    ResizeDynamicArray(dest, arrayType, high - low + 1);
    const TPSTypeRec* elem = static_cast<const TPSTypeRec_Array*>(arrayType)->FArrayType;
    auto* elements = static_cast<char*>(DynamicArrayData(dest));
    for (int32_t i = low; i <= high; ++i) {
        // The element is built in an aligned raw buffer so AssignValue reads it as a script
        // Variant. AssignValue catches every exception, so the destructor always runs.
        alignas(Variant) unsigned char buf[sizeof(Variant)];
        auto* v = new (buf) Variant(src.Element(i));
        // The offset is computed in 64 bits so that index times element size cannot overflow 32
        // bits.
        const bool ok = AssignValue(elements + int64_t{i - low} * elem->FRealSize, buf, elem, variantType);
        v->~Variant();
        if (!ok) return false;
    }
    return true;
}

// Rethrows the exception to dispatch on its type. A catch clause takes the first match, so the
// divide-by-zero types come before EMathError and std::exception comes after them; moving a
// broader clause up would take over their cases.
void TPSExec::HandleException(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const EPSException& ex) {
        // A script-raised exception keeps its own procedure number, position and message as
        // erCustomError.
        StoreException(static_cast<int32_t>(ex.FProcNo), static_cast<int32_t>(ex.FProcPos), erCustomError,
                       ex.Message, nullptr);
    } catch (const EDivByZero& ex) {
        CMD_Err3(ErDivideByZero, ex.Message, e);
    } catch (const EZeroDivide& ex) {
        CMD_Err3(ErDivideByZero, ex.Message, e);
    } catch (const EMathError& ex) {
        CMD_Err3(ErMathError, ex.Message, e);
    } catch (const EStackOverflow&) {
        CMD_Err(erOutOfStackRange);
    } catch (const std::bad_alloc&) {
        CMD_Err(erOutOfMemory);
    } catch (const std::exception& ex) {
        // A standard exception passes its what() text; an unknown one passes an empty message;
        // both hand on the exception itself.
        CMD_Err3(erException, ex.what(), e);
    } catch (...) {
        CMD_Err3(erException, {}, e);
    }
}

}  // namespace tv::script
