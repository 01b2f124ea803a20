// Writes the compiled-script container: header, type records, procedure records, variable records
// and the procedure bodies.

#include "script/common/byte_io.h"
#include "script/common/number_text.h"
#include "script/compiler/expr_nodes.h"
#include "script/compiler/pascal_compiler.h"

namespace tv::script {

namespace {

uint32_t TypeNo(const TPSType* t) {
    return t ? static_cast<uint32_t>(t->FinalTypeNo) : 0;
}

}  // namespace

std::string TPSPascalCompiler::ExportDecl(const TPSParametersDecl& decl) {
    std::string s = decl.Result ? IntegerToText(decl.Result->FinalTypeNo) : "-1";
    // Builds the declaration text written into procedure records: the result's type number (-1 for
    // a procedure), then per parameter " @" for an in-parameter or " !" for any other mode,
    // followed by its type number (-1 when untyped). Example: a function with in-parameter of type
    // 3, a var parameter of type 5 and result type 2 gives "2 @3 !5".
    for (const auto& p : decl.Params) {
        s += p.Mode == pmIn ? " @" : " !";
        s += IntegerToText(p.aType ? p.aType->FinalTypeNo : -1);
    }
    return s;
}

void TPSPascalCompiler::WriteAttributes(std::string& out, const TPSAttributes& attributes) {
    // Layout: attribute count, then per attribute its type name as a 32-bit-length string (empty
    // when the attribute has no type), its value count and each value as a typed constant. Type
    // records and procedure records share this layout.
    AppendU32(out, static_cast<uint32_t>(attributes.Items.size()));
    for (const auto& a : attributes.Items) {
        AppendString32(out, a->AttribType ? a->AttribType->Name.Name : std::string());
        AppendU32(out, static_cast<uint32_t>(a->Values.size()));
        for (const auto& v : a->Values) AppendTypedConstant(out, *v);
    }
}

void TPSPascalCompiler::WriteTypeRecord(TPSType* t) {
    // An external-class placeholder is written as the class's own self type, but only when the
    // class exists and resolves to a different type that is not itself a placeholder; otherwise
    // the placeholder stays.
    if (t->BaseType == btExtClass) {
        auto* ext = static_cast<TPSUndefinedClassType*>(t)->ExtClass;
        TPSType* self = ext ? Unlink(ext->SelfType()) : nullptr;
        if (self && self != t && self->BaseType != btExtClass) t = self;
    }
    uint8_t code = ContainerTypeCode(t);
    // A type whose container code is still btExtClass goes out as a plain unsigned 32-bit value.
    if (code == btExtClass) code = btU32;
    // The exported flag in the code byte tells the reader that a name string follows the
    // type-specific data (see the end of this method).
    AppendU8(output_, static_cast<uint8_t>(code | (t->ExportName ? kTypeExportedFlag : 0)));
    switch (code) {
        case btInterface: {
            auto* intf = static_cast<TPSInterfaceType*>(t)->Intf;
            TPSGuid g = intf ? intf->Guid : TPSGuid{};
            // The GUID bytes are written raw with no length prefix; a type without an interface
            // writes a default-constructed GUID.
            output_.append(reinterpret_cast<const char*>(g.data()), g.size());
            break;
        }
        case btClass: {
            auto* cl = static_cast<TPSClassType*>(t)->CL;
            AppendString32(output_, cl ? cl->ClassName : t->Name);
            break;
        }
        case btProcPtr: {
            const TPSParametersDecl& d = static_cast<TPSProceduralType*>(t)->ProcDef;
            // One byte for whether there is a result, then one byte per parameter: 0 for an
            // in-parameter, 1 otherwise. Example: a function with parameters (a; var b) writes 1,
            // 0, 1.
            std::string info(1, d.Result ? '\1' : '\0');
            for (const auto& p : d.Params) info.push_back(p.Mode == pmIn ? '\0' : '\1');
            AppendString32(output_, info);
            break;
        }
        case btSet:
            AppendU32(output_, static_cast<TPSSetType*>(t)->GetBitSize());
            break;
        case btArray:
            AppendU32(output_, TypeNo(static_cast<TPSArrayType*>(t)->ArrayTypeNo));
            break;
        case btStaticArray: {
            auto* s = static_cast<TPSStaticArrayType*>(t);
            AppendU32(output_, TypeNo(s->ArrayTypeNo));
            AppendU32(output_, s->Length);
            // A negative start offset is stored as the bit pattern of its 32-bit value.
            AppendU32(output_, static_cast<uint32_t>(s->StartOffset));
            break;
        }
        case btRecord: {
            auto* r = static_cast<TPSRecordType*>(t);
            // Records carry only their field count and field type numbers; field names are not
            // written.
            AppendU32(output_, static_cast<uint32_t>(r->RecordSubVals.size()));
            for (const auto& f : r->RecordSubVals) AppendU32(output_, TypeNo(f.aType));
            break;
        }
        default:
            break;
    }
    // The name follows the type-specific data and precedes the attributes, matching the order the
    // exported flag announces.
    if (t->ExportName) AppendString32(output_, t->Name);
    WriteAttributes(output_, t->Attributes);
}

size_t TPSPascalCompiler::WriteProcRecord(std::string& out, const TPSProcedure& proc) {
    // Returns the offset within `out` of the 32-bit code-offset placeholder for an internal
    // procedure, npos for an external one; the caller must patch that placeholder once the body's
    // final position is known.
    size_t offsetField = std::string::npos;
    const uint8_t attrFlag = proc.Attributes.Items.empty() ? 0 : procAttributes;
    if (proc.IsInternal()) {
        const auto& ip = static_cast<const TPSInternalProcedure&>(proc);
        AppendU8(out, static_cast<uint8_t>(procExported | attrFlag));
        offsetField = out.size();
        // Placeholder for the code offset, patched by WriteContainer after all records and
        // variables are written.
        AppendU32(out, 0);
        AppendU32(out, static_cast<uint32_t>(ip.Data.size()));
        AppendString32(out, ip.Name.Name);
        AppendString32(out, ExportDecl(ip.Decl));
    } else {
        const TPSRegProc& reg = *static_cast<const TPSExternalProcedure&>(proc).RegProc;
        // The name's length is written as one byte below, so longer names are cut to
        // kMaxString8Length.
        std::string name = reg.Name.Name.substr(0, kMaxString8Length);
        if (!reg.ImportDecl.empty()) {
            AppendU8(out, static_cast<uint8_t>(procExternal | procExported | attrFlag));
            // Without ExportName the name is cleared, so a zero length byte and no name are
            // written.
            if (!reg.ExportName) name.clear();
            AppendU8(out, static_cast<uint8_t>(name.size()));
            out += name;
            AppendString32(out, reg.ImportDecl);
        } else {
            AppendU8(out, static_cast<uint8_t>(procExternal | attrFlag));
            AppendU8(out, static_cast<uint8_t>(name.size()));
            out += name;
        }
    }
    if (attrFlag) WriteAttributes(out, proc.Attributes);
    return offsetField;
}

bool TPSPascalCompiler::WriteContainer() {
    // Returns false only when OnBeforeOutput rejects the output. Order: number every type in use,
    // write procedure records into a separate buffer, then header, type records, procedure
    // records, variable records and finally the bodies, patching each record's code offset.
    if (OnBeforeOutput && !OnBeforeOutput(*this)) return false;

    // Everything the records refer to gets its type number before the header counts them.
    for (const auto& v : vars_) v->aType = UseType(v->aType);
    // One walk over the procedures numbers the types of their declarations and attributes, names
    // them in the debug stream, and writes their records and gathers their code into sections of
    // their own, which follow the header and the type records: a script of many routines thus
    // visits each routine's record once here. A record with attributes, and every record after it,
    // waits until all types are numbered, as an attribute value may name a type numbered later.
    std::string& records = procRecords_;
    std::string& code = procCode_;
    records.clear();
    code.clear();
    records.reserve(procs_.size() * 32);
    // Per script procedure, where its code offset goes (from the start of the procedure records) and
    // its code: gathered into the code section, or a long body (the main block's, mostly) appended
    // from where it is, instead of being copied twice.
    struct PendingCode {
        uint32_t field;
        uint32_t size;
        size_t at;         // where it lies in `code`, when gathered
        const char* body;  // a long body where it is (nil: gathered)
    };
    // Bodies of 4096 bytes or more are not copied into `code`; their pointer is kept and read at
    // the final append, so such a procedure's Data must not change before then.
    constexpr size_t kLongBody = 4096;
    std::vector<PendingCode> pending;
    pending.reserve(procs_.size());
    size_t codeSize = 0;
    // Records the placeholder offset (relative to the start of the procedure records), the size
    // and the position in `code`. Example: a 100-byte body when `code` holds 300 bytes gets at =
    // 300 and `code` grows to 400; codeSize counts long bodies too, for the reserve below.
    const auto takeCode = [&](size_t field, const std::string& body) {
        const bool isLong = body.size() >= kLongBody;
        pending.push_back({static_cast<uint32_t>(field), static_cast<uint32_t>(body.size()), code.size(),
                           isLong ? body.data() : nullptr});
        if (!isLong) code += body;
        codeSize += body.size();
    };
    // procs_.size() means no procedure is deferred yet.
    size_t deferredFrom = procs_.size();
    AppendU8(debugOutput_, dbgProcNames);
    for (size_t i = 0; i < procs_.size(); ++i) {
        if (i + kProcedurePrefetchDistance < procs_.size())
            PrefetchProcedure(procs_[i + kProcedurePrefetchDistance].get());
        TPSProcedure& proc = *procs_[i];
        if (proc.IsInternal()) UseDeclTypes(static_cast<TPSInternalProcedure&>(proc).Decl);
        for (const auto& a : proc.Attributes.Items)
            for (const auto& v : a->Values) UseType(v->FType);
        WriteDebugProcName(proc);
        if (proc.IsInternal()) {
            auto& ip = static_cast<TPSInternalProcedure&>(proc);
            // An empty body gets a single return opcode, before its record writes the size, so
            // each internal procedure has at least one byte of code.
            if (ip.Data.empty()) ip.Data.push_back(static_cast<char>(opReturn));
        }
        // The first procedure with attributes sets the deferral point; every later procedure is
        // deferred too, so records stay in procedure order.
        if (deferredFrom == procs_.size() && !proc.Attributes.Items.empty()) deferredFrom = i;
        if (i < deferredFrom) {
            const size_t field = WriteProcRecord(records, proc);
            if (field != std::string::npos) takeCode(field, static_cast<TPSInternalProcedure&>(proc).Data);
        }
    }
    debugOutput_.push_back(kDebugListEnd);
    // The last pointer type in types_ is taken for variables saved as pointers; with none, TypeNo
    // writes 0 for them.
    TPSType* pointerForVars = nullptr;
    for (const auto& t : types_)
        if (t->BaseType == btPointer) pointerForVars = t.get();
    for (const auto& v : vars_)
        if (v->SaveAsPointer) UseType(pointerForVars);
    // Attribute values on used types may name types not yet numbered; this numbers them before the
    // type count is fixed.
    for (const auto& t : types_)
        if (t->Used)
            for (const auto& a : t->Attributes.Items)
                for (const auto& v : a->Values) UseType(v->FType);

    // Index of the main block's procedure, or -1 (written as 0xFFFFFFFF) when there is none.
    int32_t mainProc = -1;
    for (size_t i = 0; i < procs_.size(); ++i)
        if (procs_[i]->IsInternal() &&
            static_cast<TPSInternalProcedure&>(*procs_[i]).Name.Name == kMainProcName) {
            mainProc = static_cast<int32_t>(i);
            break;
        }
    WriteDebugVarNames();

    // Places each used type at its FinalTypeNo so type records come out in number order.
    std::vector<TPSType*> numbered(currUsedTypeNo_, nullptr);
    for (const auto& t : types_)
        if (t->Used && t->FinalTypeNo >= 0 && static_cast<uint32_t>(t->FinalTypeNo) < numbered.size())
            numbered[static_cast<size_t>(t->FinalTypeNo)] = t.get();

    output_.clear();
    // Header: magic, build, type count, procedure count, variable count, main procedure index and
    // a final zero word.
    AppendU32(output_, kContainerMagic);
    AppendU32(output_, kContainerBuild);
    AppendU32(output_, currUsedTypeNo_);
    AppendU32(output_, static_cast<uint32_t>(procs_.size()));
    AppendU32(output_, static_cast<uint32_t>(vars_.size()));
    AppendU32(output_, static_cast<uint32_t>(mainProc));
    AppendU32(output_, 0);
    for (TPSType* t : numbered) WriteTypeRecord(t);

    output_.reserve(output_.size() + records.size() + codeSize);
    // Offsets returned for the buffered records are relative to their buffer, which starts here in
    // output_; deferred records are written straight into output_, so recordsStart is subtracted
    // to put their offsets on the same base.
    const size_t recordsStart = output_.size();
    output_ += records;
    for (size_t i = deferredFrom; i < procs_.size(); ++i) {
        const size_t field = WriteProcRecord(output_, *procs_[i]);
        if (field != std::string::npos)
            takeCode(field - recordsStart, static_cast<TPSInternalProcedure&>(*procs_[i]).Data);
    }
    for (const auto& v : vars_) {
        // Variable record: type number, then a flag byte 1 followed by the export name, or 0
        // alone.
        AppendU32(output_, v->SaveAsPointer ? TypeNo(pointerForVars) : TypeNo(v->aType));
        if (!v->ExportName.empty()) {
            AppendU8(output_, 1);
            AppendString32(output_, v->ExportName);
        } else {
            AppendU8(output_, 0);
        }
    }
    // Bodies follow the variable records in procedure order (early ones first, then deferred ones,
    // which all come later); each placeholder gets the absolute offset, e.g. 5000 if output_ is
    // 5000 bytes when that body is appended.
    for (const PendingCode& c : pending) {
        PatchU32(output_, recordsStart + c.field, static_cast<uint32_t>(output_.size()));
        output_.append(c.body ? c.body : code.data() + c.at, c.size);
    }
    return true;
}

}  // namespace tv::script
