#include "script/host/units/import_unit.h"

#include "platform/rtl/class_info.h"
#include "platform/rtl/codepage.h"
#include "script/compiler/pascal_compiler.h"
#include "script/compiler/upper_name.h"
#include "script/runtime/exec.h"

namespace tv::script::units {

namespace {

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string_view DeclaredName(std::string_view decl) {
    size_t i = 0;
    while (i < decl.size() && decl[i] == ' ') ++i;
    while (i < decl.size() && IsNameChar(decl[i])) ++i;  // the word function, procedure or constructor
    while (i < decl.size() && decl[i] == ' ') ++i;
    const size_t start = i;
    while (i < decl.size() && IsNameChar(decl[i])) ++i;
    return decl.substr(start, i - start);
}

void CompileImport(TPSPascalCompiler& c, const TImportUnit& unit, bool streams) {
    // A unit registered a second time in one compile (the script host registers std, classes and
    // dateutils through its plug-ins and again itself) would add only copies a script cannot tell
    // from the first: its types are kept, its classes taken as they are, its members and constants
    // repeated. What the copies leave in the container is its routines as procedures of the script,
    // in table order (the repeated registration's duplicate check looked each name up, and a lookup
    // of a host routine makes it one): those are made as it made them.
    if (c.RegisteredUnits().Repeated(&unit, streams)) {
        for (const TImportRow& row : unit.Rows)
            if (row.Kind == TRowKind::Routine) c.FindProc(TUpperName(DeclaredName(row.Text)).View());
        return;
    }
    // A class's members follow one another: their class is looked up once for the run of them.
    std::string_view ownerName;
    TPSCompileTimeClass* ownerClass = nullptr;
    auto owner = [&](std::string_view name) {
        if (!ownerClass || name != ownerName) {
            ownerClass = c.FindClass(name);
            ownerName = name;
        }
        return ownerClass;
    };
    for (const TImportRow& row : unit.Rows) {
        if (row.Streams && !streams) continue;
        switch (row.Kind) {
            // A unit registered a second time (the script host registers std, classes and dateutils
            // through its plug-ins and again itself) keeps the types of the first: a routine of the
            // first registration and a script variable then name one and the same type.
            case TRowKind::Type:
                if (!c.FindType(row.Name)) c.AddTypeS(row.Name, row.Text);
                break;
            case TRowKind::BaseType:
                if (!c.FindType(row.Name))
                    c.AddType(row.Name, static_cast<uint8_t>(row.Value))->ExportName = true;
                break;
            case TRowKind::Constant: {
                TPSConstant* k = c.AddConstantN(row.Name, row.Text);
                if (row.Text == "Char")
                    k->SetString(std::string(1, static_cast<char>(row.Value)));
                else
                    k->SetInt(static_cast<int32_t>(row.Value));
                break;
            }
            case TRowKind::Class:
                c.AddClassN(row.Text.empty() ? nullptr : c.FindClass(row.Text), row.Name);
                break;
            case TRowKind::Method:
                // A declaration naming a type unknown at this point is dropped, as the compiler does;
                // the table's text lasts, so the member is registered only when a script uses the
                // class's members, and its heading parsed only if it calls the method.
                owner(row.Owner)->RegisterMethodWhenUsed(row.Text);
                break;
            case TRowKind::Property:
                owner(row.Owner)->RegisterPropertyWhenUsed(row.Name, row.Text,
                                                           static_cast<TPSPropType>(row.Value));
                break;
            case TRowKind::Default:
                owner(row.Owner)->SetDefaultPropery(row.Name);
                break;
            case TRowKind::Routine:
                c.AddNativeFunctionLater(std::string(row.Text));
                break;
        }
    }
}

namespace {

// Registers the run-side members of the class `className` from the rows of `source` (a TImportUnit).
void RegisterClassMembers(TPSRuntimeClass& rc, const void* source, std::string_view className, bool streams) {
    const TImportUnit& unit = *static_cast<const TImportUnit*>(source);
    for (const TImportRow& row : unit.Rows) {
        if (row.Owner != className || (row.Streams && !streams)) continue;
        const std::string_view name = row.Kind == TRowKind::Method ? DeclaredName(row.Text) : row.Name;
        switch (row.Bind) {
            case TBind::None:
            case TBind::Published:
                break;
            case TBind::Direct:
                rc.RegisterMethod(row.Code, name);
                break;
            case TBind::Virtual:
                rc.RegisterVirtualMethod(row.Code, name);
                break;
            case TBind::VirtualThrough: {
                const TClassInfo* through = tv::GetClass(row.Through);
                rc.RegisterVirtualAbstractMethod(through ? *through : rc.FClass(), row.Code, name);
                break;
            }
            case TBind::Constructor:
                rc.RegisterConstructor(row.Code, name);
                break;
            case TBind::VirtualConstructor:
                rc.RegisterVirtualConstructor(row.Code, name);
                break;
            case TBind::Pair:
                rc.RegisterPropertyHelper(row.Code, row.Code2, name);
                break;
            case TBind::EventPair:
                rc.RegisterEventPropertyHelper(row.Code, row.Code2, name);
                break;
        }
    }
}

}  // namespace

void ExecImport(TPSRuntimeClassImporter& ri, const TImportUnit& unit, bool streams) {
    // Registered again, the unit would only append copies of its members, and binding takes the
    // later of two of a name.
    if (ri.RegisteredUnits().Repeated(&unit, streams)) return;
    for (std::string_view className : unit.RunOrder) {
        const TImportRow* classRow = nullptr;
        for (const TImportRow& row : unit.Rows)
            if (row.Kind == TRowKind::Class && row.Name == className) {
                classRow = &row;
                break;
            }
        if (!classRow || (classRow->Streams && !streams)) continue;
        // The members are registered when a run first binds one of the class's: the unit's tables
        // and the class's name in RunOrder last as long as the program.
        ri.Add2(classRow->Info, className)
            ->RegisterMembersWhenUsed(&RegisterClassMembers, &unit, className, streams);
    }
}

void ExecImportRoutines(TPSExec& exec, const TImportUnit& unit) {
    for (std::string_view name : unit.RunOrder)
        for (const TImportRow& row : unit.Rows)
            if (row.Kind == TRowKind::Routine && row.Name == name && row.Register) row.Register(exec, name);
}

}  // namespace tv::script::units
