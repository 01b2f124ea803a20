/*
 * Keeps host class bindings under an upper-cased name and its hash, each with a vector of member
 * items appended in registration order. Class and member lookups compare the hash first and the
 * text second, and search from the newest entry, so a member name registered twice resolves to the
 * later item. A deferred fill stored by RegisterMembersWhenUsed runs on the first FillMembers
 * call, which Append, FindItem and FClassItems each make before touching the items. A class's
 * TClassInfo is either given at construction or fetched once through its info routine by FClass.
 */
#include "script/runtime/runtime_class_importer.h"

#include "platform/rtl/class_info.h"
#include "script/common/names.h"
#include "script/runtime/class_bridge.h"
#include "script/runtime/exec.h"

namespace tv::script {

// The name is upper-cased and hashed once here, so FindClass can match any case. The info routine
// stays null because fClass is already set.
TPSRuntimeClass::TPSRuntimeClass(const TClassInfo& aClass, std::string_view name)
    : fClassName(AsciiUpperCase(name.empty() ? std::string_view(aClass.Name()) : name)),
      fClassNameHash(HashName(fClassName)),
      fClass(&aClass) {}

// The name is used as given, even when empty, and fClass stays null until FClass first calls
// infoOf.
TPSRuntimeClass::TPSRuntimeClass(TClassInfoOf infoOf, std::string_view name)
    : fClassName(AsciiUpperCase(name)), fClassNameHash(HashName(fClassName)), fInfoOf(infoOf) {}

void TPSRuntimeClass::RegisterMembersWhenUsed(TMemberFill fill, const void* source, std::string_view name,
                                              bool streams) {
    FillMembers();
    fFill = fill;
    fFillSource = source;
    fFillName = name;
    fFillStreams = streams;
}

void TPSRuntimeClass::RunFill() const {
    // Taken first: the fill's own registrations append, and a fill that raises is not run again.
    const TMemberFill fill = fFill;
    fFill = nullptr;
    // The fill registers through the non-const Append, hence the cast. Because fFill is already
    // null, the FillMembers call inside each Append does not start RunFill again.
    fill(const_cast<TPSRuntimeClass&>(*this), fFillSource, fFillName, fFillStreams);
}

void TPSRuntimeClass::Append(uint8_t kind, TPSMemberCode ptr, TPSMemberCode read, TPSMemberCode write,
                             std::string_view name) {
    // Pending members are registered before this one, which keeps registration order; a name
    // already present is not checked for.
    FillMembers();
    TClassItem item;
    item.FName = AsciiUpperCase(name);
    item.FNameHash = HashName(item.FName);
    item.b = kind;
    item.Ptr = ptr;
    item.FReadFunc = read;
    item.FWriteFunc = write;
    fItems.push_back(std::move(item));
}

void TPSRuntimeClass::RegisterConstructor(TPSMemberCode code, std::string_view name) {
    Append(ikConstructor, code, {}, {}, name);
}

void TPSRuntimeClass::RegisterMethod(TPSMemberCode code, std::string_view name) {
    Append(ikMethod, code, {}, {}, name);
}

void TPSRuntimeClass::RegisterVirtualMethod(TPSMemberCode code, std::string_view name) {
    Append(ikVirtualMethod, code, {}, {}, name);
}

void TPSRuntimeClass::RegisterVirtualAbstractMethod(const TClassInfo&, TPSMemberCode code,
                                                    std::string_view name) {
    // The typed routine calls through the object, so the concrete class is not needed to find it.
    Append(ikVirtualMethod, code, {}, {}, name);
}

void TPSRuntimeClass::RegisterVirtualConstructor(TPSMemberCode code, std::string_view name) {
    Append(ikVirtualConstructor, code, {}, {}, name);
}

void TPSRuntimeClass::RegisterPropertyHelper(TPSMemberCode read, TPSMemberCode write, std::string_view name) {
    Append(ikProperty, {}, read, write, name);
}

void TPSRuntimeClass::RegisterEventPropertyHelper(TPSMemberCode read, TPSMemberCode write,
                                                  std::string_view name) {
    Append(ikEventProperty, {}, read, write, name);
}

void TPSRuntimeClass::RegisterPropertyHelperName(TPSMemberCode read, TPSMemberCode write,
                                                 std::string_view name) {
    Append(ikPropertyWithName, {}, read, write, name);
}

const TClassItem* TPSRuntimeClass::FindItem(std::string_view upperName, uint32_t hash) const {
    FillMembers();
    // Stored names are upper case, so a caller passing a mixed-case name, or a hash not made by
    // HashName from the upper-cased text, matches nothing.
    for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
        if (it->FNameHash == hash && it->FName == upperName) return &*it;
    return nullptr;
}

// ---- the registry

TPSRuntimeClassImporter::~TPSRuntimeClassImporter() = default;

TPSRuntimeClassImporter* TPSRuntimeClassImporter::CreateAndRegister(TPSExec& exec, bool autoFree) {
    auto* ri = new TPSRuntimeClassImporter();
    // With autoFree a shared_ptr takes ownership, so the returned pointer stays valid only while
    // the executor keeps that importer entry.
    exec.AddSpecialProcImport(kClassImporterName, ClassImporter, ri,
                              autoFree ? std::shared_ptr<TPSRuntimeClassImporter>(ri) : nullptr);
    return ri;
}

void TPSRuntimeClassImporter::RegisterOn(TPSExec& exec) {
    exec.AddSpecialProcImport(kClassImporterName, ClassImporter, this);
}

TPSRuntimeClass* TPSRuntimeClassImporter::Add(const TClassInfo& aClass) {
    return Add2(aClass, aClass.Name());
}

TPSRuntimeClass* TPSRuntimeClassImporter::Add2(const TClassInfo& aClass, std::string_view name) {
    // An existing class of that name, in any case, is returned unchanged even when aClass differs:
    // Add(A) followed by Add2(B, A's name) gives A's binding, and B is not recorded.
    if (TPSRuntimeClass* found = FindClass(name)) return found;
    fClasses.push_back(std::make_unique<TPSRuntimeClass>(aClass, name));
    return fClasses.back().get();
}

TPSRuntimeClass* TPSRuntimeClassImporter::Add2(TClassInfoOf infoOf, std::string_view name) {
    if (TPSRuntimeClass* found = FindClass(name)) return found;
    fClasses.push_back(std::make_unique<TPSRuntimeClass>(infoOf, name));
    return fClasses.back().get();
}

TPSRuntimeClass* TPSRuntimeClassImporter::FindClass(std::string_view name) const {
    const std::string upper = AsciiUpperCase(name);
    const uint32_t hash = HashName(upper);
    for (auto it = fClasses.rbegin(); it != fClasses.rend(); ++it)
        if ((*it)->FClassNameHash() == hash && (*it)->FClassName() == upper) return it->get();
    return nullptr;
}

void TPSRuntimeClassImporter::Clear() {
    // This destroys every binding, so pointers returned earlier by Add, Add2 or FindClass must not
    // be used afterwards.
    fClasses.clear();
    fRegisteredUnits.Clear();
}

const TClassInfo* TPSRuntimeClassImporter::FindHostClass(std::string_view name) const {
    const TPSRuntimeClass* c = FindClass(name);
    // FClass may call the class's info routine here, on the first lookup that needs it.
    return c ? &c->FClass() : nullptr;
}

}  // namespace tv::script
