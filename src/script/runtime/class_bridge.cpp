/*
 * Connects host class members that a script declares to the handlers that run them. ClassImporter
 * splits the declaration into class, member and signature, finds the class's registered item or
 * else its published property, and stores a handler and two extra pointers (FExt1, FExt2) on the
 * proc record. On each call the handler checks Self and the stack on the value stack, then runs
 * the routine kept in FExt1 or FExt2. Published properties convert between the stack item's base
 * type and the TPropInfo accessors. Interface methods are found in a map keyed by GUID and slot,
 * which RegisterInterfaceMethod must fill before a script calls them.
 */
#include "script/runtime/class_bridge.h"

#include <cstring>
#include <map>

#include "platform/rtl/class_info.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/object_handles.h"
#include "script/common/byte_io.h"
#include "script/common/names.h"
#include "script/runtime/binding.h"
#include "script/runtime/class_binding.h"
#include "script/runtime/event_bridge.h"
#include "script/runtime/exec.h"

namespace tv::script {

namespace {

// ExtOf keeps a routine in one of the record's void* slots and CodeOf gets it back; a handler
// reads through CodeOf only a slot that ClassImporter filled with ExtOf.
TPSProcPtr CodeOf(void* ext) {
    return reinterpret_cast<TPSProcPtr>(ext);
}
void* ExtOf(TPSProcPtr proc) {
    return reinterpret_cast<void*>(proc);
}

// The value of a stack item (a reference followed to its target); no value when the item is missing.
TPSValueRef ItemRef(TPSStack& s, int32_t at) {
    return binding::ValueRefOf(s.Item(at), true);
}

bool IsBase(const TPSValueRef& v, uint8_t baseType) {
    return v.Data && v.TypeRec && v.TypeRec->FBaseType == baseType;
}

// Only valid once the caller has checked that `v` has data and is of interface type.
IInterface* LoadInterface(const TPSValueRef& v) {
    return static_cast<IInterface*>(LoadPtr(v.Data));
}

// Replaces the interface an interface variable holds (the old one released).
void StoreInterface(const TPSValueRef& v, IInterface* i) {
    // The old pointer is read before the store and released after it; no reference is added to
    // `i`, so the caller passes one it already owns (CastHandler passes what QueryInterface handed
    // out) or nil.
    IInterface* old = LoadInterface(v);
    Store<void*>(v.Data, i);
    if (old) old->Release();
}

// ---- member calls

// Methods (kinds 0 and 1): Self must be an object; the typed routine calls through it, so a virtual
// member runs the override of the object's own class. A method made by Method<> is called through its
// own MethodCall instead, which checks Self the same way.
bool MethodHandler(TPSExec& exec, TPSExternalProcRec& p, TPSStack& g, TPSStack& s) {
    // Self lies below the result, or on top for a procedure; a declaration too short to tell fails.
    if (p.FDecl.size() < 2) return false;
    // FDecl[1] is the result flag: nonzero means a function, whose result is on top with Self at
    // -2; zero means a procedure with Self at -1.
    if (!IsObjectValue(ItemRef(s, p.FDecl[1] != 0 ? -2 : -1))) return RefuseNilSelf(exec);
    // FExt1 is the typed routine's Proc, stored by ClassImporter after its signature matched.
    return CodeOf(p.FExt1)(exec, p, g, s);
}

// The run-time class of the script class whose type number is at -2; nil when there is none.
const TPSRuntimeClass* TargetClass(TPSExec& exec, TPSExternalProcRec& p, TPSStack& s, bool& numberMissing) {
    // A constructor's stack has the result on top and the class type's number at -2.
    const TPSValueRef n = ItemRef(s, -2);
    const TPSTypeRec* t = IsBase(n, btU32) ? exec.GetTypeNo(Load<uint32_t>(n.Data)) : nullptr;
    // Set only when no type number is found; a known type whose class is not in the registry
    // leaves it false.
    numberMissing = t == nullptr;
    const auto* registry = static_cast<const TPSRuntimeClassImporter*>(p.FExt2);
    if (!t || !registry) return nullptr;
    return registry->FindClass(t->FExportName);
}

template <bool Virtual>
bool ConstructorHandler(TPSExec& exec, TPSExternalProcRec& p, TPSStack& g, TPSStack& s) {
    bool numberMissing = false;
    if (!TargetClass(exec, p, s, numberMissing)) {
        // Only a virtual constructor records erNullPointerException for a missing number; every
        // other failure returns false with no error recorded here.
        if (Virtual && numberMissing) exec.CMD_Err(erNullPointerException);
        return false;
    }
    return CodeOf(p.FExt1)(exec, p, g, s);
}

// Property routines (kinds 3 and 7): the declaration holds 1 + the number of index arguments.
template <bool WithName>
bool PropertyHandler(TPSExec& exec, TPSExternalProcRec& p, TPSStack& g, TPSStack& s) {
    if (p.FDecl.size() < 4) return false;
    // The first four bytes hold 1 + the index count. A read needs the result, Self and the indexes
    // (n + 1 items); for example one index gives n = 2 and needs 3 items. The 64-bit compare
    // cannot overflow when n is UINT32_MAX.
    const uint32_t n = PeekU32(p.FDecl, 0);
    if (static_cast<uint64_t>(s.Count()) < uint64_t{n} + 1) return false;
    // ClassImporter fills FExt1 for a read and FExt2 for a write, leaving the other null. A read
    // has its result on top and Self at -2; a write has Self on top.
    const bool read = p.FExt1 != nullptr;
    if (!PropertySelfAccepted(exec, ItemRef(s, read ? -2 : -1), WithName)) return false;
    return CodeOf(read ? p.FExt1 : p.FExt2)(exec, p, g, s);
}

// Event property routines (kind 6): the value is a procedure number or a procedure value.
bool EventPropertyHandler(TPSExec& exec, TPSExternalProcRec& p, TPSStack& g, TPSStack& s) {
    if (p.FDecl.size() < 4) return false;
    const uint32_t n = PeekU32(p.FDecl, 0);
    if (static_cast<uint64_t>(s.Count()) < uint64_t{n} + 1) return false;
    const bool read = p.FExt1 != nullptr;
    const TPSValueRef self = ItemRef(s, read ? -2 : -1);
    const TPSValueRef value = ItemRef(s, read ? -1 : -2);
    // The value must be a procedure number (u32) or a procedure value; anything else, like a Self
    // that is not a class, records erNullPointerException.
    if (!IsBase(self, btClass) || !(IsBase(value, btU32) || IsBase(value, btProcPtr))) {
        exec.CMD_Err(erNullPointerException);
        return false;
    }
    return CodeOf(read ? p.FExt1 : p.FExt2)(exec, p, g, s);
}

// ---- published properties

// The ordinal a property holds; an object counts as its handle.
int64_t OrdinalOf(const TPropInfo& prop, const TObject& obj) {
    if (prop.GetOrd) return prop.GetOrd(obj);
    // An object-valued property counts as the object's handle, so SetOrdinal can turn the number
    // back into the object.
    if (prop.GetObj) return TObjectHandles::HandleOf(prop.GetObj(obj));
    throw EPropertyError("Property " + prop.Name + " has no ordinal value");
}

void SetOrdinal(const TPropInfo& prop, TObject& obj, int64_t v) {
    if (prop.SetOrd) return prop.SetOrd(obj, v);
    if (prop.SetObj) return prop.SetObj(obj, TObjectHandles::ObjectOf(static_cast<int32_t>(v)));
    throw EPropertyError("Property " + prop.Name + " takes no ordinal value");
}

// Narrow items keep only the low bytes of the ordinal: 300 read into a btU8 item stores 44.
bool ReadPublished(const TPropInfo& prop, TObject& obj, const TPSValueRef& r) {
    switch (r.TypeRec->FBaseType) {
        case btU8:
        case btS8:
            Store<uint8_t>(r.Data, static_cast<uint8_t>(OrdinalOf(prop, obj)));
            return true;
        case btU16:
        case btS16:
            Store<uint16_t>(r.Data, static_cast<uint16_t>(OrdinalOf(prop, obj)));
            return true;
        case btU32:
        case btS32:
            Store<uint32_t>(r.Data, static_cast<uint32_t>(OrdinalOf(prop, obj)));
            return true;
        case btClass:
            // GetObj is used directly when present; otherwise the ordinal is taken as an object
            // handle.
            SetValueFromObject(r.Data, r.TypeRec,
                               prop.GetObj
                                   ? prop.GetObj(obj)
                                   : TObjectHandles::ObjectOf(static_cast<int32_t>(OrdinalOf(prop, obj))));
            return true;
        case btSingle:
        case btDouble:
        case btExtended:
            if (!prop.GetFloat) return false;
            return SetValueFromReal(r.Data, r.TypeRec, prop.GetFloat(obj));
        case btString:
            if (!prop.GetStr) return false;
            return SetValueFromAnsiString(r.Data, r.TypeRec, AnsiString(Utf8ToCp1252(prop.GetStr(obj))));
        case btWideString:
        case btUnicodeString: {
            if (!prop.GetStr) return false;
            const std::u16string w = Utf8ToUtf16(prop.GetStr(obj));
            return SetValueFromUnicodeString(r.Data, r.TypeRec, UnicodeString(std::u16string_view(w)));
        }
        case btSet: {
            const auto* set = static_cast<const TPSTypeRec_Set*>(r.TypeRec);
            const uint64_t bits = static_cast<uint64_t>(OrdinalOf(prop, obj));
            // Bytes go out little-endian from the 64-bit ordinal and bytes past the eighth are
            // zero: bits 0x0105 into a 4-byte set give 05 01 00 00.
            for (uint32_t i = 0; i < set->FByteSize; ++i)
                static_cast<uint8_t*>(r.Data)[i] = i < 8 ? static_cast<uint8_t>(bits >> (8 * i)) : 0;
            return true;
        }
        default:
            return false;  // Char, WideChar, PChar and the rest are not read so
    }
}

// Signed items are widened with their sign: byte 0xFF written from a btS8 item sets -1, from a
// btU8 item 255.
bool WritePublished(const TPropInfo& prop, TObject& obj, const TPSValueRef& v) {
    switch (v.TypeRec->FBaseType) {
        case btU8:
        case btChar:
            SetOrdinal(prop, obj, Load<uint8_t>(v.Data));
            return true;
        case btS8:
            SetOrdinal(prop, obj, Load<int8_t>(v.Data));
            return true;
        case btU16:
        case btWideChar:
            SetOrdinal(prop, obj, Load<uint16_t>(v.Data));
            return true;
        case btS16:
            SetOrdinal(prop, obj, Load<int16_t>(v.Data));
            return true;
        case btU32:
            SetOrdinal(prop, obj, Load<uint32_t>(v.Data));
            return true;
        case btS32:
            SetOrdinal(prop, obj, Load<int32_t>(v.Data));
            return true;
        case btClass: {
            TObject* o = CheckedObject(v);
            if (prop.SetObj)
                prop.SetObj(obj, o);
            else
                SetOrdinal(prop, obj, TObjectHandles::HandleOf(o));
            return true;
        }
        case btSingle:
        case btDouble:
        case btExtended:
            if (!prop.SetFloat) return false;
            prop.SetFloat(obj, static_cast<double>(GetValueAsReal(v.Data, v.TypeRec)));
            return true;
        case btString:
        // PChar and Char are accepted for writes even though ReadPublished refuses them.
        case btPChar:
            if (!prop.SetStr) return false;
            prop.SetStr(obj, Cp1252ToUtf8(GetValueAsAnsiString(v.Data, v.TypeRec).view()));
            return true;
        case btWideString:
        case btUnicodeString:
            if (!prop.SetStr) return false;
            prop.SetStr(obj, Utf16ToUtf8(GetValueAsUnicodeString(v.Data, v.TypeRec).view()));
            return true;
        case btSet: {
            const auto* set = static_cast<const TPSTypeRec_Set*>(v.TypeRec);
            uint64_t bits = 0;
            // Only the first eight bytes of a set are read into the ordinal; bytes beyond them are
            // ignored.
            for (uint32_t i = 0; i < set->FByteSize && i < 8; ++i)
                bits |= uint64_t{static_cast<const uint8_t*>(v.Data)[i]} << (8 * i);
            SetOrdinal(prop, obj, static_cast<int64_t>(bits));
            return true;
        }
        default:
            return false;
    }
}

bool PublishedPropertyHandler(TPSExec& exec, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    // For a published property ClassImporter stores the TPropInfo in FExt1 and a nonzero FExt2 for
    // reads.
    const bool read = p.FExt2 != nullptr;
    const TPSValueRef self = ItemRef(s, read ? -2 : -1);
    if (!IsBase(self, btClass)) {
        exec.CMD_Err(erNullPointerException);
        return false;
    }
    TObject* obj = CheckedObject(self);
    if (!obj) {
        exec.CMD_Err(erCouldNotCallProc);
        return false;
    }
    // Marks the object as running, so a FreeWhenIdle reached from the accessor or an event it
    // fires waits until this handler returns.
    const TBusyObject running(obj);
    const auto& prop = *static_cast<const TPropInfo*>(p.FExt1);
    const TPSValueRef value = ItemRef(s, read ? -1 : -2);
    // A missing value item fails without recording an error.
    if (!value.Data || !value.TypeRec) return false;
    // An event travels as the procedure number or procedure value of its handler.
    if (prop.PropType && prop.PropType->Kind == TTypeKind::Method &&
        (IsBase(value, btU32) || IsBase(value, btProcPtr))) {
        if (read)
            ArgTraits<TMethod>::Put(exec, value, prop.GetMethod(*obj));
        else
            prop.SetMethod(*obj, ArgTraits<TMethod>::Get(exec, value));
        return true;
    }
    return read ? ReadPublished(prop, *obj, value) : WritePublished(prop, *obj, value);
}

// ---- casts and nil

bool CastHandler(TPSExec& exec, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    // The cast's stack holds the destination on top, then the source, then the number of the
    // destination's type, which must name exactly the destination's type record.
    const TPSValueRef dest = ItemRef(s, -1), src = ItemRef(s, -2), number = ItemRef(s, -3);
    if (!dest.Data || !src.Data || !IsBase(number, btU32) ||
        exec.GetTypeNo(Load<uint32_t>(number.Data)) != dest.TypeRec)
        return false;
    const uint8_t from = src.TypeRec->FBaseType, into = dest.TypeRec->FBaseType;
    if (into == btInterface && (from == btInterface || from == btClass)) {
        // Clearing first leaves the destination nil (its old interface released) when the cast
        // fails.
        StoreInterface(dest, nullptr);
        IInterface* source = nullptr;
        if (from == btInterface)
            source = LoadInterface(src);
        else if (TObject* obj = CheckedObject(src))
            source = dynamic_cast<IInterface*>(obj);
        void* got = nullptr;
        if (source && source->QueryInterface(static_cast<const TPSTypeRec_Interface*>(dest.TypeRec)->FGuid,
                                             &got) == S_OK) {
            // The reference QueryInterface added is the one the variable now owns.
            Store<void*>(dest.Data, got);
            return true;
        }
        exec.CMD_Err2(erCustomError, std::string(kCannotCastInterface));
        return false;
    }
    // Object casts look up the host class registered under the destination type's export name; a
    // nil source passes the check and stores nil.
    if (into == btClass && from == btClass) {
        const auto* registry = static_cast<const TPSRuntimeClassImporter*>(p.FExt2);
        const TClassInfo* cls = registry ? registry->FindHostClass(dest.TypeRec->FExportName) : nullptr;
        if (!cls) return false;
        TObject* obj = CheckedObject(src);
        if (obj && !cls->IsInstance(obj)) {
            exec.CMD_Err2(erCustomError, std::string(kCannotCastObject));
            return false;
        }
        SetValueFromObject(dest.Data, dest.TypeRec, obj);
        return true;
    }
    return false;
}

// Sets the variable on top to nil, releasing an interface it held; any other type records
// erNullPointerException.
bool NilHandler(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSValueRef v = ItemRef(s, -1);
    if (IsBase(v, btClass)) {
        SetValueFromObject(v.Data, v.TypeRec, nullptr);
        return true;
    }
    if (IsBase(v, btInterface)) {
        StoreInterface(v, nullptr);
        return true;
    }
    exec.CMD_Err(erNullPointerException);
    return false;
}

// ---- interfaces

struct SlotKey {
    TGUID iid;
    uint32_t slot;
    // Orders by the GUID's bytes and then by slot, giving std::map the strict ordering it needs;
    // equal keys mean the same method.
    bool operator<(const SlotKey& o) const {
        const int c = std::memcmp(&iid, &o.iid, sizeof(TGUID));
        return c != 0 ? c < 0 : slot < o.slot;
    }
};

std::map<SlotKey, TPSMemberCode>& InterfaceMethods() {
    // Built on first use, so a registration made from another static initializer finds the map
    // already constructed.
    static std::map<SlotKey, TPSMemberCode> methods;
    return methods;
}

bool InterfaceMethodHandler(TPSExec& exec, TPSExternalProcRec& p, TPSStack& g, TPSStack& s) {
    if (p.FDecl.size() < 2) return false;
    // The result flag in FDecl[1] places Self as in MethodHandler.
    const TPSValueRef self = ItemRef(s, p.FDecl[1] != 0 ? -2 : -1);
    if (!IsBase(self, btInterface) || !LoadPtr(self.Data)) {
        exec.CMD_Err(erNullPointerException);
        return false;
    }
    const TGUID& iid = static_cast<const TPSTypeRec_Interface*>(self.TypeRec)->FGuid;
    // InterfaceImporter stored the method's slot number in FExt1.
    const auto slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p.FExt1));
    const auto& methods = InterfaceMethods();
    const auto found = methods.find({iid, slot});
    // A method the host never registered, or declared otherwise than it is, cannot be called.
    if (found == methods.end() || std::string_view(p.FDecl).substr(1) != found->second.Signature)
        return false;
    return found->second.Proc(exec, p, g, s);
}

}  // namespace

// Records erNullPointerException and fails the call.
bool RefuseNilSelf(TPSExec& exec) {
    exec.CMD_Err(erNullPointerException);
    return false;
}

bool RefusePropertySelf(TPSExec& exec, const TPSValueRef& self) {
    // A class-typed Self that is nil records erCouldNotCallProc; a Self that is no object at all
    // records erNullPointerException.
    exec.CMD_Err(IsBase(self, btClass) ? erCouldNotCallProc : erNullPointerException);
    return false;
}

// Gives the host class behind the run-time class TargetClass finds; numberMissing is ignored here,
// and nil is returned when no class is found.
const TClassInfo* ConstructorTarget(TPSExec& exec, TPSExternalProcRec& p, TPSStack& stack) {
    bool numberMissing = false;
    const TPSRuntimeClass* c = TargetClass(exec, p, stack, numberMissing);
    return c ? &c->FClass() : nullptr;
}

// After the prefix, "-" installs the nil handler and "+" the cast handler; otherwise the text is
// "class|member|declaration", with a trailing '@' on the member marking a write, so
// "TFoo|Count@|..." writes Count.
bool ClassImporter(TPSExec&, TPSExternalProcRec& p, void* tag) {
    std::string_view d = p.FDecl;
    if (d.substr(0, kClassDeclPrefix.size()) != kClassDeclPrefix) return false;
    d.remove_prefix(kClassDeclPrefix.size());
    auto* registry = static_cast<TPSRuntimeClassImporter*>(tag);
    if (d == "-") {
        p.FProcPtr = NilHandler;
        return true;
    }
    if (d == "+") {
        p.FProcPtr = CastHandler;
        p.FExt2 = registry;
        return true;
    }
    const size_t bar = d.find('|');
    if (bar == std::string_view::npos || !registry) return false;
    const TPSRuntimeClass* cls = registry->FindClass(d.substr(0, bar));
    d.remove_prefix(bar + 1);
    const size_t bar2 = d.find('|');
    if (!cls || bar2 == std::string_view::npos) return false;
    std::string member(d.substr(0, bar2));
    const std::string_view decl = d.substr(bar2 + 1);
    const bool write = !member.empty() && member.back() == '@';
    if (write) member.pop_back();

    TPSProcPtr handler = nullptr;
    void* ext1 = nullptr;
    void* ext2 = nullptr;
    if (const TClassItem* item = cls->FindItem(member, HashName(member))) {
        switch (item->b) {
            case ikMethod:
            case ikVirtualMethod:
            case ikConstructor:
            case ikVirtualConstructor:
                // A typed routine reads its arguments where its own declaration puts them.
                if (!item->Ptr || decl.size() < 2 || decl.substr(1) != item->Ptr.Signature) return false;
                ext1 = ExtOf(item->Ptr.Proc);
                if (item->b == ikConstructor || item->b == ikVirtualConstructor) {
                    handler = item->b == ikConstructor ? ConstructorHandler<false> : ConstructorHandler<true>;
                    ext2 = registry;
                } else {
                    // A routine made by Method<> carries its own MethodCall, which checks Self
                    // itself; ext2 records whether the method is virtual.
                    handler = item->Ptr.MethodCall ? item->Ptr.MethodCall : MethodHandler;
                    ext2 = reinterpret_cast<void*>(uintptr_t{item->b == ikVirtualMethod});
                }
                break;
            case ikProperty:
            case ikEventProperty:
            case ikPropertyWithName: {
                const TPSMemberCode& code = write ? item->FWriteFunc : item->FReadFunc;
                // The declaration's first four bytes must be the routine's index count + 1, so a
                // script that declared a different number of indexes is refused.
                if (!code || decl.size() < 4 ||
                    PeekU32(decl, 0) != static_cast<uint32_t>(code.IndexCount) + 1)
                    return false;
                (write ? ext2 : ext1) = ExtOf(code.Proc);
                handler = item->b == ikProperty           ? PropertyHandler<false>
                          : item->b == ikPropertyWithName ? PropertyHandler<true>
                                                          : EventPropertyHandler;
                // The handler and the routine in one, where the routine has that form.
                if (item->b == ikProperty && code.PropertyCall) {
                    handler = code.PropertyCall;
                    if (!write && code.DirectRead && code.IndexCount <= UINT8_MAX) {
                        p.FDirectRead = code.DirectRead;
                        p.FDirectReadIndexes = static_cast<uint8_t>(code.IndexCount);
                        p.FDirectText = code.DirectText;
                    }
                }
                break;
            }
            default:
                return false;
        }
    } else {
        // Not registered: the class's published property of that name, when it offers the access.
        const TPropInfo* prop = cls->FClass().FindProperty(member);
        // The published fallback takes no index arguments (a count of 1) and needs the property to
        // be readable or writable as asked.
        if (!prop || !(write ? prop->Writable() : prop->Readable()) || decl.size() < 4 ||
            PeekU32(decl, 0) != 1)
            return false;
        handler = PublishedPropertyHandler;
        ext1 = const_cast<TPropInfo*>(prop);
        // Nonzero for a read, which is how PublishedPropertyHandler tells reads from writes.
        ext2 = reinterpret_cast<void*>(uintptr_t{!write});
    }
    p.FProcPtr = handler;
    p.FExt1 = ext1;
    p.FExt2 = ext2;
    // FName keeps the member without its '@'; the named property routines pass it on as the
    // property's name.
    p.FName = std::move(member);
    // From here on FDecl is just the declaration, whose leading bytes the handlers read (the
    // count, or the result flag).
    p.FDecl = std::string(decl);
    return true;
}

// After the prefix and a '.', four bytes give the slot and the rest is the method's declaration;
// fewer than six bytes leave no room for a declaration of at least two bytes.
bool InterfaceImporter(TPSExec&, TPSExternalProcRec& p, void*) {
    std::string_view d = p.FDecl;
    if (d.substr(0, kInterfaceDeclPrefix.size()) != kInterfaceDeclPrefix) return false;
    d.remove_prefix(kInterfaceDeclPrefix.size());
    if (d.empty() || d[0] != '.') return false;
    d.remove_prefix(1);
    if (d.size() < 6) return false;
    p.FExt1 = reinterpret_cast<void*>(uintptr_t{PeekU32(d, 0)});
    p.FDecl = std::string(d.substr(4));
    p.FProcPtr = InterfaceMethodHandler;
    return true;
}

// Registering the same GUID and slot again replaces the earlier routine.
void RegisterInterfaceMethod(const TGUID& iid, uint32_t slot, TPSMemberCode code) {
    InterfaceMethods()[{iid, slot}] = code;
}

// A variable that is missing or not of a class type is left unchanged.
void SetVariableToInstance(TPSVariant* variable, TObject* obj) {
    if (variable && variable->FType && variable->FType->FBaseType == btClass)
        SetValueFromObject(variable->Data(), variable->FType, obj);
}

}  // namespace tv::script
