/*
 * Holds the compile-time side of classes and interfaces that a host registers from text. Class
 * members are parsed at once, stored as unparsed plain headings, or queued as pending members.
 * RegisterPendingMembers drains the queue before any further registration or lookup, which keeps
 * members in registration order. Lookups search each item list from newest to oldest and walk the
 * ancestor chain up to kMaxAncestors. The first call, read, write, cast or nil request registers a
 * member proc through AddMemberProc under an encoded name and caches its number in the item or
 * object; interfaces do the same, addressing methods by slot offset.
 */
#include "script/compiler/host_classes.h"

#include "platform/rtl/debug_check.h"
#include "script/common/byte_io.h"
#include "script/compiler/pascal_compiler.h"
#include "script/compiler/plain_heading.h"

namespace tv::script {

namespace {

// One byte for whether there is a result, then one byte per parameter that is 1 for var/out and 0
// for an in parameter. For example, a function with (a; var b) gives the bytes 1, 0, 1.
std::string ParamBytes(const TPSParametersDecl& decl) {
    std::string s(1, decl.Result ? '\1' : '\0');
    for (const auto& p : decl.Params) s.push_back(p.Mode == pmIn ? '\0' : '\1');
    return s;
}

std::string Int32Bytes(uint32_t v) {
    std::string s;
    AppendU32(s, v);
    return s;
}

// Ancestor chains are walked at most this far, so a cycle a host registered cannot hang a compile.
constexpr int kMaxAncestors = 10000;

// The conversion routine "class:+" of a class or interface: (Org: the source type; TypeNo: the target's
// type number) with the target type as result.
int32_t MakeCastProc(TPSPascalCompiler& owner, TPSType* sourceType, TPSType* intoType) {
    // intoType may be null, because CastToType accepts a null target; the proc's result is then
    // null.
    TPSParametersDecl decl;
    TPSParameterDecl& org = decl.AddParam();
    org.SetOrgName("Org");
    org.aType = sourceType;
    TPSParameterDecl& typeNo = decl.AddParam();
    typeNo.SetOrgName("TypeNo");
    typeNo.aType = owner.BaseTypeDef(btU32);
    decl.Result = intoType;
    return owner.AddMemberProc(decl, std::string(kClassDeclPrefix) + "+");
}

// Everything that is not a property counts as a method, so Func_Find finds constructors as well.
bool IsMethodItem(const TPSNativeClassItem& i) {
    return i.Kind != TPSClassItemKind::Property;
}
bool IsConstructorItem(const TPSNativeClassItem& i) {
    return i.Kind == TPSClassItemKind::Constructor;
}
bool IsPropertyItem(const TPSNativeClassItem& i) {
    return i.Kind == TPSClassItemKind::Property;
}

// The heading may declare an open array ("array of ..."), in any case.
bool MentionsArray(std::string_view decl) {
    // The | 0x20 folds ASCII capitals to lower case, and the match may fall inside a longer word,
    // so a heading that mentions "MyArrayList" counts.
    constexpr std::string_view kArray = "array";
    for (size_t i = 0; i + kArray.size() <= decl.size(); ++i) {
        size_t k = 0;
        while (k < kArray.size() && (decl[i + k] | 0x20) == kArray[k]) ++k;
        if (k == kArray.size()) return true;
    }
    return false;
}

}  // namespace

// The class name is stored upper-cased and hashed once for the name comparisons used in lookups.
TPSCompileTimeClass::TPSCompileTimeClass(std::string_view className, TPSClassType* type,
                                         TPSPascalCompiler& owner)
    : ClassName(AsciiUpperCase(className)), ClassNameHash(HashName(ClassName)), type_(type), owner_(owner) {}

// Pending members are flushed first, so this method lands after them in classItems_. This order
// matters because lookups prefer later items and DefaultProperty stores an index.
bool TPSCompileTimeClass::RegisterMethod(std::string_view decl) {
    RegisterPendingMembers();
    return AddMethod(decl);
}

bool TPSCompileTimeClass::AddMethod(std::string_view decl) {
    TPSPascalParser p;
    p.SetText(decl);
    // The same parser goes on to ParseMethodDecl, which reads this keyword again from the current
    // token.
    bool isConstructor = p.CurrTokenID() == CSTII_constructor;
    std::unique_ptr<TPSNativeClassItem> item(new (owner_.classItemArena_) TPSNativeClassItem(
        isConstructor ? TPSClassItemKind::Constructor : TPSClassItemKind::Method));
    std::string orgName;
    // On a failed parse the item is destroyed and nothing is added.
    if (!owner_.ParseMethodDecl({}, ClassName, item->Decl, orgName, &p)) return false;
    item->Owner = this;
    item->Name.Set(orgName);
    classItems_.push_back(std::move(item));
    return true;
}

// The current type count is recorded so that the deferred parse later sees the same types.
bool TPSCompileTimeClass::RegisterMethodLater(std::string_view decl) {
    RegisterPendingMembers();
    return AddMethodLater(decl, owner_.GetTypeCount());
}

// Headings that mention "array" are taken through RegisterMethodLater at once; others are queued
// with the current type count, and their name and access are unused.
void TPSCompileTimeClass::RegisterMethodWhenUsed(std::string_view decl) {
    if (MentionsArray(decl)) {
        RegisterMethodLater(decl);
        return;
    }
    pendingMembers_.push_back({true, {}, decl, iptRW, static_cast<uint32_t>(owner_.GetTypeCount())});
}

// A heading that ReadPlainHeading rejects, or one that names a type not found now, is parsed fully
// at once by AddMethod. Otherwise only the name, the kind, the text and typesKnown are stored, and
// Decl stays empty until ParsePendingHeading runs.
bool TPSCompileTimeClass::AddMethodLater(std::string_view decl, size_t typesKnown) {
    TPlainHeading heading;
    if (!ReadPlainHeading(decl, heading)) return AddMethod(decl);
    for (size_t i = 0; i < heading.TypeNameCount; ++i)
        if (!owner_.FindType(heading.TypeNames[i])) return AddMethod(decl);  // refused as it refuses
    std::unique_ptr<TPSNativeClassItem> item(new (owner_.classItemArena_) TPSNativeClassItem(
        heading.Kind == CSTII_constructor ? TPSClassItemKind::Constructor : TPSClassItemKind::Method));
    item->Owner = this;
    item->Name.Set(heading.Name);
    item->PendingHeading = decl;
    item->TypesKnown = static_cast<uint32_t>(typesKnown);
    classItems_.push_back(std::move(item));
    return true;
}

// Empty text means the heading was parsed already or never deferred; clearing it afterwards makes
// the parse run at most once.
void TPSCompileTimeClass::ParsePendingHeading(TPSNativeClassItem& item) {
    if (item.PendingHeading.empty()) return;
    std::string orgName;
    [[maybe_unused]] const bool parsed =
        owner_.ParseMethodDeclAsOf(item.PendingHeading, ClassName, item.TypesKnown, item.Decl, orgName);
    TV_DEBUG_CHECK(parsed, "a plain heading whose types were known at its registration parses against them");
    item.PendingHeading = {};
}

void TPSCompileTimeClass::RegisterProperty(std::string_view name, std::string_view typeText,
                                           TPSPropType access) {
    RegisterPendingMembers();
    AddProperty(name, typeText, access);
}

void TPSCompileTimeClass::RegisterPropertyWhenUsed(std::string_view name, std::string_view typeText,
                                                   TPSPropType access) {
    pendingMembers_.push_back({false, name, typeText, access, static_cast<uint32_t>(owner_.GetTypeCount())});
}

void TPSCompileTimeClass::RegisterPendingMembers() {
    if (pendingMembers_.empty()) return;
    // The queue is moved out and cleared before processing, so each entry is handled once. The
    // scope starts at owner_.typesKnown_, and each entry sets it to the count recorded when it was
    // queued.
    const std::vector<TPendingMember> pending = std::move(pendingMembers_);
    pendingMembers_.clear();
    TPSPascalCompiler::TypesKnownScope asOf(owner_, owner_.typesKnown_);
    for (const TPendingMember& p : pending) {
        asOf.Set(p.TypesKnown);
        if (p.IsMethod)
            AddMethodLater(p.Text, p.TypesKnown);
        else
            AddProperty(p.Name, p.Text, p.Access);
    }
}

// Pending members are flushed so that callers see every registered item.
const std::vector<std::unique_ptr<TPSNativeClassItem>>& TPSCompileTimeClass::ClassItems() {
    RegisterPendingMembers();
    return classItems_;
}

// typeText lists the result type and then the index types, split by blanks, with empty words
// skipped. For example, "A B" gives result A and one parameter param1 of type B, provided both are
// found. An unknown word, or text with no word at all, adds nothing.
void TPSCompileTimeClass::AddProperty(std::string_view name, std::string_view typeText, TPSPropType access) {
    std::unique_ptr<TPSNativeClassItem> item(new (owner_.classItemArena_)
                                                 TPSNativeClassItem(TPSClassItemKind::Property));
    item->Owner = this;
    item->Name.Set(name);
    item->AccessType = access;
    // The result type, then the index parameters' types, each word ended by a blank.
    std::string_view rest = typeText;
    bool first = true;
    int index = 0;
    while (!rest.empty()) {
        const size_t blank = rest.find(' ');
        const std::string_view word = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        if (word.empty()) continue;
        TPSType* t = owner_.FindType(word);
        if (!t) return;  // an unknown type drops the property
        if (first) {
            item->Decl.Result = t;
            first = false;
        } else {
            TPSParameterDecl& param = item->Decl.AddParam();
            param.SetOrgName("param" + std::to_string(++index));
            param.aType = t;
        }
    }
    if (first) return;
    classItems_.push_back(std::move(item));
}

// Searches from the newest item. The first item with the name must be a property with at least one
// index parameter, or this throws; a name that is not found also throws. DefaultProperty keeps
// that item's index in classItems_.
void TPSCompileTimeClass::SetDefaultPropery(std::string_view name) {
    RegisterPendingMembers();
    std::string upper = AsciiUpperCase(name);
    uint32_t hash = HashName(upper);
    for (size_t i = classItems_.size(); i-- > 0;) {
        TPSNativeClassItem& item = *classItems_[i];
        if (!item.Name.Is(hash, upper)) continue;
        if (item.Kind != TPSClassItemKind::Property)
            throw EPSCompilerException(FormatOne(kNotAProperty, name));
        if (item.Decl.Params.empty()) throw EPSCompilerException(FormatOne(kNotAnArrayProperty, name));
        DefaultProperty = static_cast<int32_t>(i);
        return;
    }
    throw EPSCompilerException(FormatOne(kUnknownProperty, name));
}

// Each class on the chain flushes its own pending members before it is searched. Own items are
// searched newest first and before any ancestor's, so a descendant's member hides an ancestor's
// member with the same name.
TPSNativeClassItem* TPSCompileTimeClass::FindOwn(std::string_view upperName,
                                                 bool (*accept)(const TPSNativeClassItem&)) {
    uint32_t hash = HashName(upperName);
    int guard = 0;  // a host may register ancestors in a cycle
    for (TPSCompileTimeClass* c = this; c && guard < kMaxAncestors; c = c->ClassInheritsFrom, ++guard) {
        c->RegisterPendingMembers();
        for (size_t i = c->classItems_.size(); i-- > 0;) {
            TPSNativeClassItem& item = *c->classItems_[i];
            if (accept(item) && item.Name.Is(hash, upperName)) return &item;
        }
    }
    return nullptr;
}

TPSNativeClassItem* TPSCompileTimeClass::Func_Find(std::string_view upperName) {
    return FindOwn(upperName, IsMethodItem);
}

TPSNativeClassItem* TPSCompileTimeClass::ClassFunc_Find(std::string_view upperName) {
    return FindOwn(upperName, IsConstructorItem);
}

TPSNativeClassItem* TPSCompileTimeClass::Property_Find(std::string_view upperName) {
    // An empty name asks for the default property: the nearest class on the chain with a
    // DefaultProperty index supplies it.
    if (!upperName.empty()) return FindOwn(upperName, IsPropertyItem);
    int guard = 0;
    for (TPSCompileTimeClass* c = this; c && guard < kMaxAncestors; c = c->ClassInheritsFrom, ++guard)
        if (c->DefaultProperty >= 0) return c->classItems_[static_cast<size_t>(c->DefaultProperty)].get();
    return nullptr;
}

// Uses the declaring class (item.Owner), not this one, so an inherited member names its ancestor.
// For example, a member Count of class TLIST gives the prefix plus "TLIST|Count|" to read and
// "TLIST|Count@|" to write.
std::string TPSCompileTimeClass::MemberDecl(const TPSNativeClassItem& item, bool write) const {
    // "class:" + the class that declares the member + "|" + member name (+ "@" to write) + "|".
    return std::string(kClassDeclPrefix) + item.Owner->ClassName + "|" + item.Name.Name +
           (write ? "@|" : "|");
}

// On the first call the proc is registered under MemberDecl, a NUL byte and ParamBytes, then
// cached in MethodNo. Later calls return the cached number, and the function always succeeds.
bool TPSCompileTimeClass::Func_Call(TPSNativeClassItem& item, int32_t& procNo) {
    if (item.MethodNo < 0) {
        // The member may be an ancestor's: its own class parses its heading.
        item.Owner->ParsePendingHeading(item);
        std::string decl = MemberDecl(item, false) + '\0' + ParamBytes(item.Decl);
        item.MethodNo = owner_.AddMemberProc(item.Decl, std::move(decl));
    }
    procNo = item.MethodNo;
    return true;
}

bool TPSCompileTimeClass::ClassFunc_Call(TPSNativeClassItem& item, int32_t& procNo) {
    // An abstract class only draws a warning, given on every constructor call; the proc is still
    // produced.
    if (IsAbstract) owner_.MakeWarning({}, ewAbstractClass, {});
    return Func_Call(item, procNo);
}

// The read proc is declared with the property's result and no parameters. The name carries the
// index count plus one as a 32-bit number, so a property with two index parameters encodes 3.
// Write-only properties fail.
bool TPSCompileTimeClass::Property_Get(TPSNativeClassItem& item, int32_t& procNo) {
    if (item.AccessType == iptW) return false;
    if (item.ReadProcNo < 0) {
        TPSParametersDecl decl;
        decl.Result = item.Decl.Result;
        item.ReadProcNo = owner_.AddMemberProc(
            decl, MemberDecl(item, false) + Int32Bytes(static_cast<uint32_t>(item.Decl.Params.size() + 1)));
    }
    procNo = item.ReadProcNo;
    return true;
}

// The write proc is declared with no parameters and no result, and is named with "@" and the same
// count; read-only properties fail.
bool TPSCompileTimeClass::Property_Set(TPSNativeClassItem& item, int32_t& procNo) {
    if (item.AccessType == iptR) return false;
    if (item.WriteProcNo < 0) {
        item.WriteProcNo = owner_.AddMemberProc(
            TPSParametersDecl(),
            MemberDecl(item, true) + Int32Bytes(static_cast<uint32_t>(item.Decl.Params.size() + 1)));
    }
    procNo = item.WriteProcNo;
    return true;
}

// Only a class, an interface or a null target is accepted. The proc is built on the first call
// with that call's target and is reused for every later target.
bool TPSCompileTimeClass::CastToType(TPSType* intoType, int32_t& procNo) {
    if (intoType && intoType->BaseType != btClass && intoType->BaseType != btInterface) return false;
    if (CastProc < 0) CastProc = MakeCastProc(owner_, type_, intoType);
    procNo = CastProc;
    return true;
}

// A single in-out parameter VarNo with no type, registered once under the "-" name.
bool TPSCompileTimeClass::SetNil(int32_t& procNo) {
    if (NilProc < 0) {
        TPSParametersDecl decl;
        TPSParameterDecl& var = decl.AddParam();
        var.SetOrgName("VarNo");
        var.Mode = pmInOut;
        NilProc = owner_.AddMemberProc(decl, std::string(kClassDeclPrefix) + "-");
    }
    procNo = NilProc;
    return true;
}

// The item's types are passed to UseDeclTypes before the whole declaration is copied to dest.
void TPSCompileTimeClass::Property_GetHeader(TPSNativeClassItem& item, TPSParametersDecl& dest) {
    owner_.UseDeclTypes(item.Decl);
    dest = item.Decl;
}

// A class counts as inheriting from itself; the walk stops after kMaxAncestors steps.
bool TPSCompileTimeClass::InheritsFrom(const TPSCompileTimeClass* other) const {
    int guard = 0;
    for (const TPSCompileTimeClass* c = this; c && guard < kMaxAncestors; c = c->ClassInheritsFrom, ++guard)
        if (c == other) return true;
    return false;
}

// True only for a class type whose compile-time class is this one or a descendant of it.
bool TPSCompileTimeClass::IsCompatibleWith(const TPSType* type) const {
    if (!type || type->BaseType != btClass) return false;
    const TPSCompileTimeClass* cl = static_cast<const TPSClassType*>(type)->CL;
    return cl && cl->InheritsFrom(this);
}

// --- interfaces ---

int32_t TPSInterfaceMethod::AbsoluteProcOffset() {
    // The slot is the index within its own interface plus the item counts of all ancestors. For
    // example, an own index of 1 with 3 inherited items gives 4. The result is cached. The walk
    // stops if the chain returns to Owner.
    if (OffsetCache < 0) {
        int32_t offset = 0;
        for (size_t i = 0; i < Owner->Items.size(); ++i)
            if (Owner->Items[i].get() == this) offset = static_cast<int32_t>(i);
        int guard = 0;
        for (TPSInterface* a = Owner->InheritedFrom; a && a != Owner && guard < kMaxAncestors;
             a = a->InheritedFrom, ++guard)
            offset += static_cast<int32_t>(a->Items.size());
        OffsetCache = offset;
    }
    return OffsetCache;
}

TPSInterface::TPSInterface(TPSPascalCompiler& owner, TPSInterface* inheritedFrom, const TPSGuid& guid,
                           std::string_view name, TPSInterfaceType* type)
    : InheritedFrom(inheritedFrom), Guid(guid), owner_(owner), type_(type) {
    Name.Set(name);
}

bool TPSInterface::RegisterMethod(std::string_view decl, TPSCallingConvention cc) {
    return RegisterMethodEx(decl, cc, nullptr);
}

// The method is added even when parsing fails, so it still takes up its slot; ok reports the parse
// result.
bool TPSInterface::RegisterMethodEx(std::string_view decl, TPSCallingConvention cc, TPSPascalParser* parser) {
    auto m = std::make_unique<TPSInterfaceMethod>();
    m->Owner = this;
    m->CC = cc;
    std::string orgName;
    bool ok = owner_.ParseMethodDecl(decl, {}, m->Decl, orgName, parser);
    m->Name.Set(orgName);
    Items.push_back(std::move(m));
    return ok;
}

// An unnamed method with an empty declaration that only takes up a slot, shifting the offsets of
// later methods.
void TPSInterface::RegisterDummyMethod() {
    auto m = std::make_unique<TPSInterfaceMethod>();
    m->Owner = this;
    Items.push_back(std::move(m));
}

// Own methods are searched newest first, then each ancestor's.
TPSInterfaceMethod* TPSInterface::Func_Find(std::string_view upperName) {
    uint32_t hash = HashName(upperName);
    int guard = 0;
    for (TPSInterface* i = this; i && guard < kMaxAncestors; i = i->InheritedFrom, ++guard)
        for (size_t k = i->Items.size(); k-- > 0;)
            if (i->Items[k]->Name.Is(hash, upperName)) return i->Items[k].get();
    return nullptr;
}

// The name is the interface prefix, ".", the slot offset as a 32-bit number, one
// calling-convention byte and then ParamBytes. It is registered once and cached in ScriptProcNo.
bool TPSInterface::Func_Call(TPSInterfaceMethod& method, int32_t& procNo) {
    if (method.ScriptProcNo < 0) {
        owner_.UseDeclTypes(method.Decl);
        std::string decl = std::string(kInterfaceDeclPrefix) + ".";
        AppendU32(decl, static_cast<uint32_t>(method.AbsoluteProcOffset()));
        decl.push_back(static_cast<char>(method.CC));
        decl += ParamBytes(method.Decl);
        method.ScriptProcNo = owner_.AddMemberProc(method.Decl, std::move(decl));
    }
    procNo = method.ScriptProcNo;
    return true;
}

// Only an interface or a null target is accepted, and the target is passed through UseType before
// the shared cast proc is made.
bool TPSInterface::CastToType(TPSType* intoType, int32_t& procNo) {
    if (intoType && intoType->BaseType != btInterface) return false;
    if (CastProc < 0) CastProc = MakeCastProc(owner_, type_, owner_.UseType(intoType));
    procNo = CastProc;
    return true;
}

// Same as the class version, except that VarNo is given this interface's type.
bool TPSInterface::SetNil(int32_t& procNo) {
    if (NilProc < 0) {
        TPSParametersDecl decl;
        TPSParameterDecl& var = decl.AddParam();
        var.SetOrgName("VarNo");
        var.Mode = pmInOut;
        var.aType = type_;
        NilProc = owner_.AddMemberProc(decl, std::string(kClassDeclPrefix) + "-");
    }
    procNo = NilProc;
    return true;
}

bool TPSInterface::InheritsFrom(const TPSInterface* other) const {
    int guard = 0;
    for (const TPSInterface* i = this; i && guard < kMaxAncestors; i = i->InheritedFrom, ++guard)
        if (i == other) return true;
    return false;
}

// Any class type is accepted; an interface type matches only if it is this interface or descends
// from it.
bool TPSInterface::IsCompatibleWith(const TPSType* type) const {
    if (!type) return false;
    if (type->BaseType == btClass) return true;
    if (type->BaseType != btInterface) return false;
    const TPSInterface* i = static_cast<const TPSInterfaceType*>(type)->Intf;
    return i && i->InheritsFrom(this);
}

}  // namespace tv::script
