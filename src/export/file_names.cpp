#include "export/file_names.h"

#include <algorithm>

#include "export/export_messages.h"
#include "export/export_text.h"
#include "platform/data/field.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/replacement_temps.h"

namespace tv {
namespace {

using enum TNameValue;
constexpr TNamePlaceholder kExportDate{"$exportdatum", ExportDate, -1};

constexpr TNamePlaceholder kDateOnly[] = {kExportDate};
constexpr TNamePlaceholder kBest[] = {{"$bestnr", Number, 0}, {"$levnr", Text, 1}, kExportDate};
constexpr TNamePlaceholder kContacts[] = {{"$kundnr", Text, 3}, kExportDate};
constexpr TNamePlaceholder kCustomer[] = {{"$kundnr", Text, 0}, kExportDate};
constexpr TNamePlaceholder kInvoice[] = {
    {"$fakturanr", Number, 0}, {"$kundnr", Text, 14}, kExportDate, {"$orderdatum", RecordDate, 8}};
constexpr TNamePlaceholder kOffer[] = {{"$offertnr", Number, 0},
                                       {"$kundnr", Text, 14},
                                       kExportDate,
                                       {"$offertdatum", RecordDate, 8},
                                       {"$datum", RecordDate, 8}};
constexpr TNamePlaceholder kOrder[] = {
    {"$ordernr", Number, 0}, {"$kundnr", Text, 14}, kExportDate, {"$orderdatum", RecordDate, 8}};
constexpr TNamePlaceholder kPricelist[] = {{"$prislista", Text, 0}, kExportDate};
constexpr TNamePlaceholder kSupplier[] = {{"$levnr", Text, 0}, kExportDate};
// Supplier invoices name the supplier "$kundnr".
constexpr TNamePlaceholder kSupplierInvoice[] = {
    {"$ordernr", Number, 0}, {"$kundnr", Text, 1}, kExportDate, {"$orderdatum", RecordDate, 8}};

using enum TFileNameKind;
using enum TNameDefault;
// In TFileNameKind order. The chart of accounts, contacts and supplier invoices keep running
// numbers of their own; contacts replace the placeholder they test for.
constexpr TFileNameDef kDefs[] = {
    {AccountingYear, "FILE_MANAGEMENT_TMPL", "FILE_DATE_FORMAT", "", "FILE_IDENTITY_FORMAT", "", None,
     kDateOnly, "$lopnr", "LOPNR_EXPORT_ACCOUNTPLAN"},
    {Article, "FILE_MANAGEMENT_TMPL", "FILE_DATE_FORMAT", "", "FILE_IDENTITY_FORMAT", "", None, kDateOnly,
     "$lopnr", "LOPNR_EXPORT_ARTIKLAR"},
    {Best, "BEST_FILE_MANAGEMENT_TMPL", "BEST_FILE_DATE_FORMAT", "BEST_FILE_ORDERNR_FORMAT",
     "BEST_FILE_IDENTITY_FORMAT", "Best_$exportdatum.xml", WhenBlank, kBest, "$lopnr_best",
     "LOPNR_EXPORT_BEST"},
    {Contacts, "FILE_MANAGEMENT_TMPL", "FILE_DATE_FORMAT", "", "FILE_IDENTITY_FORMAT", "", None, kContacts,
     "$lopnr", "LOPNR_EXPORT_KONTAKTER"},
    {Customer, "FILE_MANAGEMENT_TMPL", "FILE_DATE_FORMAT", "", "FILE_IDENTITY_FORMAT", "", None, kCustomer,
     "$lopnr_kunder", "LOPNR_EXPORT_KUNDER"},
    {Invoice, "INVOICE_FILE_MANAGEMENT_TMPL", "INVOICE_FILE_DATE_FORMAT", "INVOICE_FILE_INVOICE_FORMAT",
     "INVOICE_FILE_IDENTITY_FORMAT", "Invoice_$exportdatum", WhenBlank, kInvoice, "$lopnr_faktura",
     "LOPNR_EXPORT_FAKTUROR"},
    {Offer, "FILE_MANAGEMENT_TMPL", "FILE_DATE_FORMAT", "FILE_ORDERNR_FORMAT", "FILE_IDENTITY_FORMAT",
     "Offert_$exportdatum", WhenBlank, kOffer, "$lopnr_offert", "LOPNR_EXPORT_OFFER"},
    {Order, "ORDER_FILE_MANAGEMENT_TMPL", "ORDER_FILE_DATE_FORMAT", "ORDER_FILE_ORDERNR_FORMAT",
     "ORDER_FILE_IDENTITY_FORMAT", "Order_$exportdatum", WhenBlank, kOrder, "$lopnr_order",
     "LOPNR_EXPORT_ORDER"},
    {Pricelist, "FILE_MANAGEMENT_TMPL", "FILE_DATE_FORMAT", "", "", "export.xml", WhenBlankAfterReplacing,
     kPricelist, "", ""},
    {SQL, "SQL_FILE_MANAGEMENT_TMPL", "SQL_FILE_DATE_FORMAT", "", "", "custom.xml", WhenEmpty, kDateOnly, "",
     ""},
    {Supplier, "FILE_MANAGEMENT_TMPL", "FILE_DATE_FORMAT", "", "FILE_IDENTITY_FORMAT", "", None, kSupplier,
     "$lopnr_levnr", "LOPNR_EXPORT_LEVERANTORER"},
    {SupplierInvoice, "SUPINV_FILE_MANAGEMENT_TMPL", "SUPINV_FILE_DATE_FORMAT", "SUPINV_FILE_SUPINV_FORMAT",
     "SUPINV_FILE_IDENTITY_FORMAT", "", None, kSupplierInvoice, "$lopnr_order", "LOPNR_EXPORT_SUPINV"},
};

// The settings pages of the templates, in TFileNameKind order (the chart of accounts has none).
constexpr std::string_view kSettingsPages[] = {
    "",
    "Export - Artiklar",
    "Export - Beställningar",
    "Export - Kontakter",
    "Export - Kunder",
    "Export - Fakturor",
    "Export - Offert",
    "Export - Order",
    "Export - Prislistor",
    "Export - SQL",
    "Export - Leverantörer",
    "Export - Lev.fakturor",
};
static_assert(std::size(kSettingsPages) == static_cast<size_t>(SupplierInvoice) + 1);

constexpr bool DefsInKindOrder() {
    for (size_t i = 0; i < std::size(kDefs); ++i)
        if (static_cast<size_t>(kDefs[i].Kind) != i) return false;
    return std::size(kDefs) == static_cast<size_t>(SupplierInvoice) + 1;
}
static_assert(DefsInKindOrder());

// A value put into a name stays inside one path component: separators become "_", and a value of
// dots alone ("." or "..") cannot name a folder.
std::string Harmless(std::string value) {
    std::replace(value.begin(), value.end(), '/', '_');
    std::replace(value.begin(), value.end(), '\\', '_');
    if (!value.empty() && value.find_first_not_of('.') == std::string::npos) value.assign(value.size(), '_');
    return value;
}

// The name with every path component that a value made begin with "." (or with the program's own
// hidden prefix) begun with "_" instead: a record's value never hides a file, nor makes it look like
// one of the program's work files, which a later run may remove as left behind. `shape` is the name
// before its placeholders were replaced: a template that begins a component so keeps it. Values
// hold no separator, so the two have their components in the same places.
std::string Unhidden(std::string name, std::string_view shape) {
    size_t at = 0, shapeAt = 0;
    for (;;) {
        const std::string_view component = std::string_view(name).substr(at, name.find('/', at) - at);
        const std::string_view shaped = shape.substr(shapeAt, shape.find('/', shapeAt) - shapeAt);
        if (component.starts_with('.') &&
            (!shaped.starts_with('.') || (IsOwnHiddenFile(component) && !IsOwnHiddenFile(shaped))))
            name[at] = '_';
        at = name.find('/', at);
        shapeAt = shape.find('/', shapeAt);
        if (at == std::string::npos || shapeAt == std::string::npos) return name;
        ++at;
        ++shapeAt;
    }
}

// Templates written on Windows separate folders with "\".
std::string WithSlashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

}  // namespace

const TFileNameDef& FileNameDef(TFileNameKind kind) {
    return kDefs[static_cast<int>(kind)];
}

std::string_view FileNameSettingsPage(TFileNameKind kind) {
    return kSettingsPages[static_cast<int>(kind)];
}

std::string TExportFileNames::WithFolder(std::string name) const {
    if (!ExtractFilePath(name).empty()) return name;
    // A host without an export folder leaves a bare name relative to the current folder, as a
    // name with a relative folder is, rather than putting it at the file system's root.
    std::string folder = fExportFolder();
    if (folder.empty()) return name;
    return folder + "/" + name;
}

std::string TExportFileNames::Value(const TNamePlaceholder& placeholder, const TFileNameInputs& inputs,
                                    size_t& recordIndex, std::string_view dateFormat,
                                    std::string_view numberFormat, TDateTime now) const {
    if (placeholder.Value == ExportDate) return FormatDateTime(dateFormat, now, fSettings);
    if (recordIndex >= inputs.Record.size()) throw Exception(Format(kNameLacksValue, {placeholder.Name}));
    const TFileNameInputs::TValue& value = inputs.Record[recordIndex++];
    switch (placeholder.Value) {
        case Number:
            return FormatFloat(numberFormat, value.Number, fSettings);
        case RecordDate:
            return FormatDateTime(dateFormat, value.Number, fSettings);
        default:
            return value.Text;
    }
}

std::string TExportFileNames::Expand(TFileNameKind kind, const TFileNameInputs& inputs) {
    const TFileNameDef& def = FileNameDef(kind);
    const std::string_view dateFormat =
        inputs.DateFormat.empty() ? kDefaultNameDateFormat : inputs.DateFormat;
    const std::string_view numberFormat =
        inputs.NumberFormat.empty() ? kDefaultNameNumberFormat : std::string_view(inputs.NumberFormat);
    const TDateTime now = fClock();

    std::string name = inputs.Template;
    if ((def.DefaultRule == WhenBlank && TrimView(name).empty()) ||
        (def.DefaultRule == WhenEmpty && name.empty()))
        name = def.Default;
    // A name without a file would be the export folder itself, which no file can replace.
    if (def.DefaultRule == None && TrimView(name).empty()) {
        const std::string_view page = FileNameSettingsPage(kind);
        throw Exception(page.empty() ? Format(kEmptyTemplateNoPage, {def.TemplateField})
                                     : Format(kEmptyTemplate, {def.TemplateField, page}));
    }
    name = WithSlashes(std::move(name));
    // The query export puts the folder in front before it replaces the export date.
    if (kind == SQL) name = WithFolder(std::move(name));

    const std::string shape = name;
    size_t recordIndex = 0;
    for (const TNamePlaceholder& placeholder : def.Placeholders)
        name = ReplaceAllIgnoreCase(
            name, placeholder.Name,
            Harmless(Value(placeholder, inputs, recordIndex, dateFormat, numberFormat, now)));
    name = Unhidden(std::move(name), shape);

    if (!def.LopnrPlaceholder.empty() && name.find(def.LopnrPlaceholder) != std::string::npos) {
        const auto numbered = [&](int number) {
            return Unhidden(
                ReplaceAllIgnoreCase(name, def.LopnrPlaceholder,
                                     Harmless(FormatFloat(inputs.IdentityFormat, number, fSettings))),
                shape);
        };
        // A file standing under the name has used its number already (an operator's copy, numbers
        // set back): the next number is taken, until a name is free. The files are finitely many,
        // so the search ends, and it never hands out a number whose file is there. A format that
        // writes every number alike makes no name free this way: the name stays, and the file takes
        // the free name its save finds.
        for (;;) {
            const int number = fNumbers.Take(def.LopnrField);
            if (number < 0) throw Exception(Format(kNoRunningNumber, {def.LopnrField}));
            std::string candidate = numbered(number);
            if (!fNameTaken || numbered(number + 1) == candidate || !fNameTaken(Placed(kind, candidate))) {
                name = std::move(candidate);
                break;
            }
            fNumbers.Confirm(fNumbers.TakeUnattached());
        }
    }
    return Placed(kind, std::move(name));
}

std::string TExportFileNames::Placed(TFileNameKind kind, std::string name) const {
    const TFileNameDef& def = FileNameDef(kind);
    if (def.DefaultRule == WhenBlankAfterReplacing && TrimView(name).empty()) name = def.Default;
    return kind == SQL ? name : WithFolder(std::move(name));
}

TFileNameInputs TExportFileNames::SettingsOf(TFileNameKind kind, const TDataSet& prefs) {
    const TFileNameDef& def = FileNameDef(kind);
    auto setting = [&prefs](std::string_view field) {
        return field.empty() ? std::string() : prefs.FieldByName(field).AsString();
    };
    return {setting(def.TemplateField),
            setting(def.DateFormatField),
            setting(def.NumberFormatField),
            setting(def.IdentityFormatField),
            {}};
}

std::string TExportFileNames::Generate(TFileNameKind kind, const TDataSet& prefs, const TAdkDataSet* record) {
    const TFileNameDef& def = FileNameDef(kind);
    TFileNameInputs inputs = SettingsOf(kind, prefs);
    for (const TNamePlaceholder& placeholder : def.Placeholders) {
        if (placeholder.AdkField < 0) continue;
        if (!record) throw Exception(Format(kNameNeedsRecord, {placeholder.Name}));
        const TField& field = record->FieldByAdkIndex(placeholder.AdkField);
        if (placeholder.Value == Text)
            inputs.Record.push_back({field.AsString(), 0});
        else
            inputs.Record.push_back(
                {{}, placeholder.Value == RecordDate ? field.AsDateTime() : field.AsFloat()});
    }
    return Expand(kind, inputs);
}

std::string FreeFileName(const std::string& fileName, const TExportFileNames::TNameTaken& taken) {
    if (!taken(fileName)) return fileName;
    const size_t nameStart = fileName.rfind(PathDelim) + 1;  // 0 when the name has no folder
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot < nameStart) dot = fileName.size();
    for (unsigned n = 1;; ++n) {
        std::string candidate = fileName.substr(0, dot) + "_" + std::to_string(n) + fileName.substr(dot);
        if (!taken(candidate)) return candidate;
    }
}

}  // namespace tv
