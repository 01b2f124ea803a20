/*
 * Runs the executor's lifecycle, its registries, its lookups and its error recording. The
 * constructor builds the executor's own types and registers the built-in routines. Clear releases
 * a loaded script: resources newest first, then procedures, attribute values and types. Cleanup
 * only resets globals while loaded. Named binding, importer and resource searches mostly go from
 * the newest entry back, so a later registration shadows an earlier one. Lookups upper-case the
 * name and compare a hash before the string. CMD_Err3 reports an error to FOnException unless
 * quiet, then hands it to StoreException.
 */
#include "script/runtime/exec.h"

#include <algorithm>

#include "script/common/names.h"
#include "script/runtime/string_heap.h"
#include "script/runtime/value_ops.h"

namespace tv::script {

namespace {
constexpr std::string_view kAbout =
    "Tollvane script engine: runs compiled scripts (container builds 12 to 23)";
// Registered names are cut to this many characters before upper-casing, so two names sharing their
// first 255 characters register as the same name.
constexpr size_t kMaxRoutineName = 255;
}  // namespace

TPSExec::TPSExec() : fLowering(Lowering::kBesideForms) {
    KeepHeapForStrings();
    FReturnAddressType = std::make_unique<TPSTypeRec>(this, btReturnAddress);
    FReturnAddressType->CalcSize();
    FVariantType = std::make_unique<TPSTypeRec>(this, btVariant);
    FVariantType->CalcSize();
    FVariantArrayType = std::make_unique<TPSTypeRec_Array>(this, btArray);
    FVariantArrayType->FArrayType = FVariantType.get();
    FVariantArrayType->CalcSize();
    FOwnPointerType = std::make_unique<TPSTypeRec>(this, btPointer);
    FOwnPointerType->CalcSize();
    RegisterStandardProcs();
}

// Releases the loaded script first, then temporaries, special importers, registered routines (each
// FreeProc runs) and attribute types.
TPSExec::~TPSExec() {
    Clear();
    FTempVars.Clear();
    FSpecialProcList.clear();
    FreeRegisteredProcs();
    FAttributeTypes.clear();
}

std::string TPSExec::About() const {
    return std::string(kAbout);
}

void TPSExec::Clear() {
    FExceptionStack.clear();
    fPointerTypeInUse = nullptr;
    // Each resource is released by its own procedure, newest first; an entry with no procedure is
    // only dropped.
    for (auto it = FResources.rbegin(); it != FResources.rend(); ++it)
        if (it->Proc) it->Proc(*this, it->P);
    FResources.clear();
    FExportedVars.clear();
    FStack.Clear();
    FGlobalVars.Clear();
    // Attribute values may be of any loaded type: they go before the types themselves.
    FProcs.clear();
    for (auto& t : FTypes) t->FAttributes->FAttributes.clear();
    FTypes.clear();
    // Clearing the flag lets a script loaded next run, since RefuseUnmadeGlobals checks it.
    fGlobalsUnmade = false;
    FStatus = isNotLoaded;
    FCurrProc = nullptr;
    FData = nullptr;
    FDataLength = 0;
    FCurrentPosition = 0;
    // A base of -1 marks that no frame is current.
    FCurrStackBase = -1;
}

void TPSExec::Cleanup() {
    // Does nothing unless loaded; globals are reset from the last to the first.
    if (FStatus != isLoaded) return;
    FStack.Clear();
    FTempVars.Clear();
    for (int32_t i = FGlobalVars.Count() - 1; i >= 0; --i) {
        TPSVariant* v = FGlobalVars.GetItem(i);
        // Managed values are finalized before being set to empty again; plain values are only
        // reinitialized.
        if (v->FType->IsManaged()) FinalizeValue(v->Data(), v->FType);
        InitializeValue(v->Data(), v->FType);
    }
}

// ---- registries

TProcRec* TPSExec::RegisterFunctionName(std::string_view name, TPSProcPtr proc, void* ext1, void* ext2) {
    auto rec = std::make_unique<TProcRec>();
    // For example "myFunc" is stored as "MYFUNC", and the hash is taken from that stored form.
    rec->Name = AsciiUpperCase(name.substr(0, kMaxRoutineName));
    rec->Hash = HashName(rec->Name);
    rec->ProcPtr = proc;
    rec->Ext1 = ext1;
    rec->Ext2 = ext2;
    // Appended at the back; BindExternalProc searches from the back, so the newest registration of
    // a name wins.
    FRegProcs.push_back(std::move(rec));
    return FRegProcs.back().get();
}

void TPSExec::FreeRegisteredProcs() {
    for (auto& r : FRegProcs)
        if (r->FreeProc) r->FreeProc(*this, *r);
    FRegProcs.clear();
}

void TPSExec::ClearFunctionList() {
    FAttributeTypes.clear();
    FreeRegisteredProcs();
    // The built-ins are registered again so a cleared list still holds them.
    RegisterStandardProcs();
}

void TPSExec::AddSpecialProcImport(std::string_view prefix, TPSOnSpecialProcImport p, void* tag,
                                   std::shared_ptr<void> owned) {
    // The prefix is kept with its hash so BindExternalProc can match a declaration against it.
    FSpecialProcList.push_back({p, HashName(prefix), std::string(prefix), tag, std::move(owned)});
}

void TPSExec::ClearspecialProcImports() {
    while (!FSpecialProcList.empty()) FSpecialProcList.pop_back();
}

void* TPSExec::FindSpecialProcImport(TPSOnSpecialProcImport p) const {
    // When several entries use p, the newest one's tag is returned.
    for (auto it = FSpecialProcList.rbegin(); it != FSpecialProcList.rend(); ++it)
        if (it->P == p) return it->tag;
    return nullptr;
}

void TPSExec::RegisterAttributeType(TPSAttributeUseProc useProc, std::string_view typeName) {
    FAttributeTypes.push_back({std::string(typeName), std::move(useProc), HashName(typeName)});
}

bool TPSExec::BindExternalProc(std::string_view name, TPSExternalProcRec& proc) {
    if (!name.empty()) {
        const uint32_t hash = HashName(name);
        for (auto it = FRegProcs.rbegin(); it != FRegProcs.rend(); ++it) {
            const TProcRec& r = **it;
            // The given name is compared as it is, against the stored upper-case name.
            if (r.Hash == hash && r.Name == name) {
                // A typed routine reads its arguments where its own declaration puts them: a script
                // that declares it differently would have them read from the wrong places.
                if (!r.Signature.empty() && !proc.FDecl.empty() && proc.FDecl != r.Signature) return false;
                proc.FProcPtr = r.ProcPtr;
                proc.FExt1 = r.Ext1;
                proc.FExt2 = r.Ext2;
                return true;
            }
        }
        return false;
    }
    // With an empty name, the prefix is the declaration up to its first colon: "class:…" gives
    // "class", and no colon gives an empty prefix.
    const size_t colon = proc.FDecl.find(':');
    const std::string_view prefix =
        colon == std::string::npos ? std::string_view() : std::string_view(proc.FDecl).substr(0, colon);
    const uint32_t hash = HashName(prefix);
    for (auto it = FSpecialProcList.rbegin(); it != FSpecialProcList.rend(); ++it) {
        // An importer with an empty name is tried for any prefix. Importers are tried newest
        // first, and the first that answers true binds the routine.
        if (!it->Name.empty() && (it->namehash != hash || it->Name != prefix)) continue;
        if (it->P && it->P(*this, proc, it->tag)) return true;
    }
    return false;
}

void TPSExec::AddResource(TPSResourceFreeProc proc, void* p) {
    FResources.push_back({proc, p});
}

// Removes only the newest entry holding p, without calling its free procedure.
void TPSExec::DeleteResource(void* p) {
    for (size_t i = FResources.size(); i-- > 0;)
        if (FResources[i].P == p) {
            FResources.erase(FResources.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void* TPSExec::FindProcResource(TPSResourceFreeProc proc) const {
    for (auto it = FResources.rbegin(); it != FResources.rend(); ++it)
        if (it->Proc == proc) return it->P;
    return nullptr;
}

void* TPSExec::FindProcResource2(TPSResourceFreeProc proc, int32_t& startAt) const {
    // startAt is clamped to the last index, so a large startAt begins at the newest entry. With 5
    // resources and startAt 10 the search starts at 4; a match at 2 leaves startAt 1, so the next
    // call goes on below it.
    for (int32_t i = std::min(startAt, static_cast<int32_t>(FResources.size()) - 1); i >= 0; --i)
        if (FResources[static_cast<size_t>(i)].Proc == proc) {
            startAt = i - 1;
            return FResources[static_cast<size_t>(i)].P;
        }
    startAt = -1;
    return nullptr;
}

bool TPSExec::IsValidResource(TPSResourceFreeProc proc, void* p) const {
    // The oldest entry holding p decides: true only when it was added with proc.
    for (const Resource& r : FResources)
        if (r.P == p) return r.Proc == proc;
    return false;
}

// ---- lookups

int32_t TPSExec::GetProc(std::string_view name) const {
    const std::string upper = AsciiUpperCase(name);
    const uint32_t hash = HashName(upper);
    // Searches from the last procedure back. External ones match by name alone, internal ones by
    // export hash and export name.
    for (size_t i = FProcs.size(); i-- > 0;) {
        const TPSProcRec* p = FProcs[i].get();
        if (p->IsExternal()) {
            if (static_cast<const TPSExternalProcRec*>(p)->FName == upper) return static_cast<int32_t>(i);
        } else {
            auto* ip = static_cast<const TPSInternalProcRec*>(p);
            if (ip->FExportNameHash == hash && ip->FExportName == upper) return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t TPSExec::GetType(std::string_view name) const {
    const std::string upper = AsciiUpperCase(name);
    const uint32_t hash = HashName(upper);
    for (size_t i = 0; i < FTypes.size(); ++i) {
        const TPSTypeRec* t = FTypes[i].get();
        // Types without an export name are skipped; the lowest matching index wins.
        if (!t->FExportName.empty() && t->FExportNameHash == hash && t->FExportName == upper)
            return static_cast<int32_t>(i);
    }
    return -1;
}

TPSTypeRec* TPSExec::FindType(uint32_t startAt, uint8_t baseType, uint32_t& l) const {
    for (size_t i = startAt; i < FTypes.size(); ++i)
        if (FTypes[i]->FBaseType == baseType) {
            // l receives the index, so a caller can continue the search from l + 1.
            l = static_cast<uint32_t>(i);
            return FTypes[i].get();
        }
    return nullptr;
}

TPSTypeRec* TPSExec::FindType2(uint8_t baseType) const {
    uint32_t l = 0;
    return FindType(0, baseType, l);
}

int32_t TPSExec::GetVar(std::string_view name) const {
    const std::string upper = AsciiUpperCase(name);
    const uint32_t hash = HashName(upper);
    // Searches from the last exported variable back, so a later duplicate name wins.
    for (size_t i = FExportedVars.size(); i-- > 0;)
        if (FExportedVars[i].FNameHash == hash && FExportedVars[i].FName == upper)
            return static_cast<int32_t>(i);
    return -1;
}

TPSVariant* TPSExec::GetVar2(std::string_view name) const {
    // The exported record's own variable number, not its position in the list of exported ones.
    const int32_t i = GetVar(name);
    return i < 0 ? nullptr : GetVarNo(FExportedVars[static_cast<size_t>(i)].FVarNo);
}

int32_t TPSExec::ProcNumber(const TPSProcRec* p) const {
    for (size_t i = FProcs.size(); i-- > 0;)
        if (FProcs[i].get() == p) return static_cast<int32_t>(i);
    return -1;
}

// ---- errors

void TPSExec::CMD_Err3(TPSError ec, std::string param, std::exception_ptr exObject) {
    // Without a current procedure the number is -1, which the handler receives as 0xFFFFFFFF after
    // the cast.
    const int32_t procNo = FCurrProc ? ProcNumber(FCurrProc) : -1;
    // The event is skipped while quiet, but the error is still recorded below.
    if (FOnException && fQuiet == 0)
        FOnException(*this, ec, param, exObject, static_cast<uint32_t>(procNo), FCurrentPosition);
    StoreException(procNo, static_cast<int32_t>(FCurrentPosition), ec, std::move(param), std::move(exObject));
}

}  // namespace tv::script
