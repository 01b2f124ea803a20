/*
 * Adapts the kit's record structures to a client dataset: the kit fields of a table become dataset
 * fields, and records are copied in as the kit's structure is moved through, found or walked. Two
 * datasets may be paired as head and rows. The head owns its structure in AdkStruct, while the
 * rows dataset borrows one row sub-structure after another from the head's structure and refills
 * itself on each head scroll. Opening runs MakeOpen, then SetAdkTable, PrepareFields and
 * CreateDataSet, and DoAfterOpen then puts the head on its first record and opens the rows
 * dataset. Kit calls leave their result in AdkErr and pass it to HandleError, which drops codes
 * the database settings allow and builds a message naming the table, the field value and the key.
 * fFetching marks a fill in progress, so that a head's own appends do not make its rows dataset
 * read rows meanwhile.
 */
#include "adk/adk_dataset.h"

#include <algorithm>
#include <cmath>

#include "adk/adk_error_text.h"
#include "adk/adk_messages.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/format.h"
#include "platform/rtl/key_fold.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/version_compare.h"

namespace tv {
namespace {

// A kit call that succeeded or found no value leaves nothing to handle.
bool NothingToHandle(int32_t rc) {
    return rc == 0 || rc == ADK_ERR_NO_VALUE;
}

// Formats given to Format with the argument lists at the calls below, so each call must supply its
// %s and %d arguments in the same count and order.
inline constexpr std::string_view kDatabaseNotAssigned = "Egenskapen AdkDatabase för \"%s\" har inget värde.";
inline constexpr std::string_view kTableOpen = "%s: Du kan inte byta tabell när tabellen är öppen.";
inline constexpr std::string_view kMakeOpenNotConnected =
    "Visma Integration felkod %d: Det går inte att ansluta till Visma Integration. \r\nKontrollera så att "
    "företaget är tillgängligt och att det inte görs någon säkerhetskopia eller att det skapas någon "
    "journal.\r\n\r\nFelet inträffade i MakeOpen() för %s.";
inline constexpr std::string_view kNamedError = "%s: %s";
inline constexpr std::string_view kNotOpen = "%s: TAdkDataSet är inte öppet";
inline constexpr std::string_view kUnknownNavigation = "Error 452: Okänd navigationsparameter: %d.";
inline constexpr std::string_view kFetchRowFailed =
    "Fel 122: Ett fel uppstod när fältens värde hämtades:\r\n\r\n%s";
inline constexpr std::string_view kGetTypeFailed = "Ett fel uppstod när AdkGetType() anropades:\r\n\r\n%s";
inline constexpr std::string_view kFloatConversionFailed =
    "Ett fel uppstod när en text skulle konverteras till ett flyttal:\r\n\r\n%s";
inline constexpr std::string_view kSetterFailed = "Ett fel uppstod när %s() anropades:\r\n\r\n%s";
inline constexpr std::string_view kFillForFindFailed =
    "Ett fel uppstod när strukturen skulle fyllas med information inför sökningen:\r\n\r\n%s";
inline constexpr std::string_view kStructIsNull = "AdkStruct är NULL.";
inline constexpr std::string_view kCannotOpenTable =
    "AdkVCL.CreateAdkStruct: Det gick inte att öppna tabellen \"%s\" (%d). Det kan bero på att tabellen inte "
    "finns i denna version av Visma Integration (%s).";
inline constexpr std::string_view kDeleteFromCreateFailed =
    "Ett fel uppstod när DeleteAdkStruct skulle anropas från CreateAdkStruct:\r\n\r\n%s";
inline constexpr std::string_view kDeleteStructFailed =
    "Ett fel uppstod när AdkDeleteStruct() anropades:\r\n\r\n%s";
inline constexpr std::string_view kFieldIsNil = "Fel uppstod i AddAdkFields: aField är nil.";
inline constexpr std::string_view kValuePart = " Värde \"%s\"";
// Ends every HandleError message with the kit's four error numbers, in the order HandleError
// passes them.
inline constexpr std::string_view kErrorCodes = "%s (lRc: %d, lDbTable: %d, lField: %d, lFunction: %d)";
// FetchField clears any text field whose name starts with this, which matches the names
// AddFieldForKitField gives to fields the kit cannot name, such as "unnamed7" for field 7.
inline constexpr std::string_view kUnnamedPrefix = "unnamed";

// Words a search text may use for true.
constexpr std::string_view kTrueWords[] = {"ja", "j", "true", "t", "1", "yes", "y"};

// AdkNavigate reads these four tables again from the first record after a find.
bool IsParcelTable(TAdkTable table) {
    return table == atKolli || table == atKollirader || table == atLeveransaviseringskolli ||
           table == atLeveransaviseringskollirader;
}

// Compares case-insensitively in ASCII, so "JA" and "Y" give true, while "nej" or empty text give
// false. SetKeyForFind and KeyMatches both use it, so a boolean key is written and checked back by
// the same rule.
bool TextIsTrue(std::string_view text) {
    for (auto word : kTrueWords)
        if (SameTextAscii(text, word)) return true;
    return false;
}

// Runs `step`; an exception from it is raised again with the text `format` gives it.
template <typename Step>
void Rewrapped(std::string_view format, std::initializer_list<TVarRec> before, Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        std::vector<TVarRec> args(before);
        const std::string inner = e.what();
        args.emplace_back(inner);
        throw Exception(Format(format, std::span<const TVarRec>(args)));
    }
}

// Keeps a flag set for the length of a scope.
class FlagScope {
public:
    // The old value is restored rather than false, so nested scopes on one flag leave it set until
    // the outermost scope ends.
    explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag = true; }
    ~FlagScope() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

// Disables a dataset's controls for the length of a scope.
class ControlsScope {
public:
    // EnableControls runs even when an exception leaves the scope, so the DisableControls here
    // never stays unmatched.
    explicit ControlsScope(TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
    ~ControlsScope() { dataSet_.EnableControls(); }

private:
    TDataSet& dataSet_;
};

// Makes the dataset's kit structure when there is none (raising when the kit gives none) and puts
// the dataset's sort order on it, as a find or a walk from the first record needs.
void PrepareStructInSortOrder(TAdkDataSet& data) {
    data.CreateAdkStruct();
    if (!AdkDataAssigned(data.AdkStruct)) throw Exception(std::string(kStructIsNull));
    // Applies the stored order again, because SetAdkSortOrder only passes it to the kit while the
    // dataset is active and is not a rows dataset.
    data.SetAdkSortOrder(data.AdkSortOrder());
}

}  // namespace

// Built once, on the first call, as a function-local static.
const TClassInfo& TAdkDataSet::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TAdkDataSet>("TAdkDataSet").Build();
    return info;
}

TAdkDataSet::TAdkDataSet(TComponent* AOwner) : TClientDataSet(AOwner) {
    // -1 in fFieldIndex means that a kit field number has no dataset field; AddAdkFields fills in
    // the rest.
    fFieldIndex.fill(-1);
    // Takes the first TAdkDatabase among the owner's components; any others are not used.
    if (AOwner)
        for (int i = 0; i < AOwner->ComponentCount(); ++i)
            if (auto* db = dynamic_cast<TAdkDatabase*>(AOwner->Components(i))) {
                SetDatabase(db);
                break;
            }
}

TAdkDataSet::~TAdkDataSet() {
    // A destructor cannot raise: closing errors end with the dataset.
    try {
        if (Active()) Close();
    } catch (const std::exception&) {
    }
    // RowsStruct is released here even when the dataset never opened.
    AdkDeleteStructAfterFailure(RowsStruct);
    // Unpairing and leaving the database first ensures that neither the partner dataset nor the
    // database keeps a pointer to this object.
    SetChildTable(nullptr);
    SetMasterTable(nullptr);
    SetDatabase(nullptr);
}

// Clears each pointer to a component that is being removed, so that no later call reaches a freed
// partner or database.
void TAdkDataSet::Notification(TComponent* AComponent, TOperation Operation) {
    TClientDataSet::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == fDatabase) fDatabase = nullptr;
    if (AComponent == fChild) fChild = nullptr;
    if (AComponent == fMaster) fMaster = nullptr;
}

void TAdkDataSet::SetDatabase(TAdkDatabase* value) {
    // Returning on the same value keeps a dataset from being registered twice with one database.
    if (value == fDatabase) return;
    if (fDatabase) {
        fDatabase->UnregisterDataSet(this);
        RemoveFreeNotification(fDatabase);
    }
    fDatabase = value;
    if (fDatabase) {
        fDatabase->RegisterDataSet(this);
        // FreeNotification makes the database's removal reach Notification, which then clears
        // fDatabase.
        FreeNotification(fDatabase);
    }
}

// Any earlier pairing on either side is broken first, so a head has at most one rows dataset and a
// rows dataset at most one head. For example, if A heads B and C is then paired as A's rows, B
// loses its master.
void TAdkDataSet::Pair(TAdkDataSet* head, TAdkDataSet* rows) {
    if (head->fChild) Unpair(head, head->fChild);
    if (rows->fMaster) Unpair(rows->fMaster, rows);
    head->fChild = rows;
    rows->fMaster = head;
    head->FreeNotification(rows);  // each is told when the other goes
}

void TAdkDataSet::Unpair(TAdkDataSet* head, TAdkDataSet* rows) {
    head->fChild = nullptr;
    rows->fMaster = nullptr;
    head->RemoveFreeNotification(rows);
}

void TAdkDataSet::SetChildTable(TAdkDataSet* value) {
    // Pairing a dataset with itself is refused.
    if (value == this || value == fChild) return;
    if (fChild) Unpair(this, fChild);
    if (value) Pair(this, value);
}

void TAdkDataSet::SetMasterTable(TAdkDataSet* value) {
    if (value == this || value == fMaster) return;
    if (fMaster) Unpair(fMaster, this);
    if (value) Pair(value, this);
}

// Close's DoAfterClose already frees the structure of an open dataset. The explicit
// DeleteAdkStruct covers a closed dataset that still holds one, and it returns at once when there
// is nothing to free.
void TAdkDataSet::CloseForDisconnect() {
    if (Active()) Close();
    DeleteAdkStruct();
    FreeRowsStruct();
}

// True goes through MakeOpen, which may connect and may return false without raising; false only
// closes.
void TAdkDataSet::SetMadeOpen(bool value) {
    if (value)
        MakeOpen();
    else
        Close();
}

int TAdkDataSet::GetAdkTableIndex(TAdkTable aTable) const {
    // atIngen stands for this dataset's own table.
    return tv::GetAdkTableIndex(aTable == atIngen ? fTable : aTable);
}

int TAdkDataSet::GetRowsField() const {
    // Only a rows dataset has a master, so a head or plain dataset gets -1. The number is a field
    // of the master table's structure.
    return fMaster ? tv::GetRowsField(fMaster->fTable) : -1;
}

int TAdkDataSet::GetRowCountField() const {
    return fMaster ? tv::GetRowCountField(fMaster->fTable) : -1;
}

bool TAdkDataSet::GetAdkFieldOkToUse(TAdkTable aTable, int aAdkIndex) const {
    // Without a database, default program settings decide.
    return tv::GetAdkFieldOkToUse(aTable, aAdkIndex,
                                  fDatabase ? fDatabase->ProgramSettings : TAdkProgramSettings{});
}

bool TAdkDataSet::AdkTableAvailible() const {
    return fDatabase && AdkTableAvailableFor(fTable, fDatabase->AdkProgram(), fDatabase->AdkProductVersion());
}

void TAdkDataSet::Loaded() {
    // SetAdkTable returns early while csLoading is set, so the streamed table is applied here,
    // once loading has ended.
    inherited::Loaded();
    SetAdkTable(fTable);
}

// ---------------------------------------------------------------- opening and structure

void TAdkDataSet::SetAdkTable(TAdkTable value) {
    fTable = value;
    // Made valid for the new table first, so even a table stored during loading keeps a matching
    // sort order.
    fSortOrder = GetValidSortOrder(fTable, fSortOrder);
    if (ComponentState().Contains(csLoading)) return;
    if (!fDatabase) throw EAdkVCLDatabaseNotAssigned(Format(kDatabaseNotAssigned, {Name()}));
    // Without a connection only the values are stored; MakeOpen connects and calls this again.
    if (!fDatabase->Connected()) return;
    // Changing the table of an open dataset raises rather than rebuilding its fields under live
    // records.
    if (Active()) throw EAdkVCLTableOpen(Format(kTableOpen, {Name()}));
    std::string message;
    // The admin-settings check runs only for an available table and only from the compared kit
    // version on; the check fills `message` with the text to raise.
    if (AdkTableAvailible() && CompareVersions(fDatabase->AdkVersion(), "5.1") >= 0 &&
        TableDisabledByAdminSettings(fDatabase->ActivatedModules(), fTable, message))
        throw Exception(message);
    PrepareFields();
    // The rows dataset follows with this table's row table, which in turn prepares its own fields.
    if (fChild) fChild->SetAdkTable(GetAdkRowTable(fTable));
}

bool TAdkDataSet::MakeOpen() {
    // Guards against re-entry: a call made while an open is in progress returns false.
    if (fCreating) return false;
    FlagScope creating(fCreating);
    // Cleared because AddAdkFields rebuilds the fields and sets it again.
    fTimeStampField = nullptr;
    if (fDatabase && !fDatabase->Connected()) fDatabase->SetConnected(true);
    if (fDatabase && !fDatabase->Connected()) {
        // With an OnConnectError handler the failure is left to it, and false is returned instead
        // of raising.
        if (fDatabase->OnConnectError) return false;
        throw Exception(Format(kMakeOpenNotConnected, {fDatabase->AdkErr.lRc, Name()}));
    }
    SetAdkTable(fTable);
    // CreateDataSet runs only for a set and available table, so an unavailable table gives false
    // without raising. Its errors are raised again with the dataset's name in front.
    if (fTable != atIngen && AdkTableAvailible()) Rewrapped(kNamedError, {Name()}, [&] { CreateDataSet(); });
    return Active();
}

// Rebuilds the whole field list from the kit. It needs a database, connects when needed, and makes
// the structure before the fields are read from it.
void TAdkDataSet::PrepareFields() {
    if (!fDatabase) throw EAdkVCLDatabaseNotAssigned(Format(kDatabaseNotAssigned, {Name()}));
    if (!fDatabase->Connected()) fDatabase->SetConnected(true);
    CreateAdkStruct();
    ClearFields();
    FieldDefs().Clear();
    AddAdkFields();
    if (fMaster) {
        // Negative tags keep these two fields out of FetchFieldAt, FieldCaptions and fFieldIndex;
        // FetchChildRows fills the row number itself.
        AddField(std::string(kModifiedFieldsName), TFieldType::ftString, 200).SetTag(-1);
        AddField(std::string(kRowNumberName), TFieldType::ftInteger).SetTag(-2);
    }
    if (AfterFieldsPrepared) AfterFieldsPrepared(this);
}

void TAdkDataSet::AddAdkFields() {
    fFieldIndex.fill(-1);
    if (fTable == atIngen) return;
    // A head or plain dataset describes its fields from its own structure; a rows dataset from a
    // structure of its own, freed at the end.
    TAdkData structure = fMaster ? TAdkData{} : AdkStruct;
    // A head usually already has its structure from CreateAdkStruct; otherwise, and always for a
    // rows dataset, a new one is made.
    if (!AdkDataAssigned(structure)) structure = AdkCreateData(GetAdkTableIndex());
    if (!fMaster) AdkStruct = structure;
    // Only a rows dataset's structure is temporary and freed here; a head keeps its structure in
    // AdkStruct.
    const bool temporary = fMaster != nullptr;
    try {
        int timeStamp = -1;
        if (AdkGetTimestampField(structure, timeStamp).lRc != 0)
            timeStamp = -1;  // 607: no function, no time stamp
        fTimeStampField = nullptr;
        // Capped by the map's size, so kit fields beyond it get no dataset field.
        const int highest = std::min(GetMaxAdkFieldIndex(fTable), int(fFieldIndex.size()) - 1);
        for (int i = 0; i <= highest; ++i) {
            AddFieldForKitField(structure, i, timeStamp);
            // The time stamp field is known only once its dataset field exists, so an unread time
            // stamp field leaves it null.
            if (i == timeStamp && fFieldIndex[i] >= 0) fTimeStampField = &Fields(fFieldIndex[i]);
        }
    } catch (...) {
        if (temporary) AdkDeleteStructAfterFailure(structure);
        throw;
    }
    if (temporary) AdkDeleteStruct(structure);
}

void TAdkDataSet::AddFieldForKitField(const TAdkData& structure, int i, int timeStamp) {
    std::string name;
    try {
        // A raise from AdkGetFieldName is handled below as a field without a name.
        AdkErr = AdkGetFieldName(GetAdkTableIndex(), i, name);
    } catch (const Exception&) {
        // The kit cannot name the field: it is one without a name.
        AdkErr = AdkNoError();
        AdkErr.lRc = ADK_ERR_UNNAMED_FIELD;
    }
    bool unnamed = false;
    if (AdkErr.lRc == ADK_ERR_UNNAMED_FIELD) {
        // Two fields of atAvtal get fixed names, so that they are not treated as placeholders.
        if (fTable == atAvtal && i == 82)
            name = "RADER";
        else if (fTable == atAvtal && i == 83)
            name = "ANTALRADER";
        else {
            name = Format("unnamed%d", {i});
            unnamed = true;
        }
    } else if (AdkErr.lRc != 0) {
        HandleError();
        return;
    }
    int length = 0, type = 0;
    AdkErr = AdkGetLength(structure, i, length);
    HandleError();
    AdkErr = AdkGetType(structure, i, type);
    HandleError();
    // A field without a name becomes a one-character placeholder, whose value FetchField always
    // clears.
    if (unnamed) type = ADK_TYPE_UNUSED;
    // Data-type fields, such as nested rows, get no dataset field.
    if (type == ADK_TYPE_DATA) return;

    TField* field = nullptr;
    switch (type) {
        case ADK_TYPE_UNUSED:
            field = &AddField(UniqueFieldName(name), TFieldType::ftFixedChar, 1);
            break;
        case ADK_TYPE_BOOL:
            field = &AddField(UniqueFieldName(name), TFieldType::ftBoolean);
            break;
        case ADK_TYPE_CHAR:
            // A kit length of 0 or less still gives a string field one character wide.
            field = &AddField(UniqueFieldName(name), TFieldType::ftString, std::max(length, 1));
            break;
        case ADK_TYPE_NUMBER:
            // FetchField does not read integer fields, so these stay null when fetched.
            field = &AddField(UniqueFieldName(name), TFieldType::ftInteger);
            break;
        case ADK_TYPE_DOUBLE:
            field = &AddField(UniqueFieldName(name), TFieldType::ftFloat);
            break;
        case ADK_TYPE_DATE:
            field = &AddField(UniqueFieldName(name),
                              i == timeStamp ? TFieldType::ftDateTime : TFieldType::ftDate);
            break;
        default:
            throw Exception(std::string(kFieldIsNil));
    }
    // The tag holds the kit field number, and fFieldIndex maps that number back to the field's
    // position. FieldByAdkIndex, FetchFieldAt, KeyMatches and HandleError rely on this pair.
    field->SetTag(i);
    fFieldIndex[i] = field->Index();
}

// Appends 2, 3 and so on until a name is free. For example, if "NAMN" is taken the result is
// "NAMN2", and if that is taken too, "NAMN3".
std::string TAdkDataSet::UniqueFieldName(const std::string& name) const {
    if (!FindField(name)) return name;
    for (int n = 2;; ++n)
        if (std::string candidate = name + std::to_string(n); !FindField(candidate)) return candidate;
}

void TAdkDataSet::ApplyFieldCaptions() {
    if (!HasFieldCaptions(fTable)) return;
    for (int i = 0; i < FieldCount(); ++i) {
        TField& field = Fields(i);
        // Only a non-empty caption replaces the field's display label.
        if (std::string_view caption = GetFieldCaption(fTable, field.Tag()); !caption.empty())
            field.SetDisplayLabel(std::string(caption));
    }
}

void TAdkDataSet::DoAfterOpen() {
    ApplyFieldCaptions();
    fChildEnabled = true;
    if (!fMaster) {
        // The head starts on its first record. An empty table gives begin-of-table, which is not
        // an error.
        AdkErr = AdkFirst(AdkStruct);
        if (AdkErr.lRc != 0 && AdkErr.lRc != ADK_ERR_BEGIN_OF_TABLE) HandleError();
        // Applied now that Active is true, since SetAdkSortOrder passes the order to the kit only
        // for an open dataset.
        SetAdkSortOrder(fSortOrder);
        if (fChild) {
            if (fChild->Active()) fChild->Close();
            // The rows dataset is reopened with fields prepared for this head's row table.
            fChild->PrepareFields();
            fChild->CreateDataSet();
        }
    }
    TClientDataSet::DoAfterOpen();
    // Settings tables are always read whole on open.
    if (!fMaster && (FetchAllOnOpen || fTable == atInstallningar || fTable == atInstallningar2))
        FetchAllNow(FetchChildRowsAutomatically);
}

void TAdkDataSet::DoAfterClose() {
    // Frees the head's structure and closes the rows dataset with it.
    DeleteAdkStruct();
    if (fChild && fChild->Active()) fChild->Close();
    TClientDataSet::DoAfterClose();
}

// Stores the table and order without connecting, preparing fields or checking availability, unlike
// SetAdkTable.
void TAdkDataSet::SetTableAsUnopened(TAdkTable table, TAdkSortOrder order) {
    if (!fDatabase) throw EAdkVCLDatabaseNotAssigned(Format(kDatabaseNotAssigned, {Name()}));
    fTable = table;
    fSortOrder = GetValidSortOrder(fTable, order);
}

void TAdkDataSet::SetAdkSortOrder(TAdkSortOrder value) {
    fSortOrder = GetValidSortOrder(fTable, value);
    // The order is always stored, but it reaches the kit only when the dataset is open, the order
    // is not asIngen and the dataset has no master, because a rows dataset borrows its structure.
    if (Active() && fSortOrder != asIngen && !fMaster) {
        AdkErr = tv::AdkSetSortOrder(AdkStruct, GetAdkSortOrderIndex(fSortOrder));
        HandleError();
    }
}

// ---------------------------------------------------------------- structures and errors

void TAdkDataSet::CreateAdkStruct() {
    // A rows dataset has no structure of its own; FetchChildRows lends it one row after another.
    if (fMaster) return;
    // atKundinbetalningar gets a new structure on each call unless the database says otherwise; a
    // failure to free the old one raises an EAdkException.
    if (fTable == atKundinbetalningar && !(fDatabase && fDatabase->IgnoreNeedsNewStruct)) {
        try {
            DeleteAdkStruct();
        } catch (const std::exception& e) {
            throw EAdkException(Format(kDeleteFromCreateFailed, {std::string(e.what())}));
        }
    }
    if (AdkDataAssigned(AdkStruct)) {
        // An existing structure is reset in place when the kit exports AdkResetStruct.
        if (AdkFunctionBound(TAdkExport::AdkResetStruct)) {
            AdkErr = AdkResetStruct(AdkStruct);
            HandleError();
        } else {
            // A kit without AdkResetStruct: a fresh structure in place of the old one.
            DeleteAdkStruct();
            AdkStruct = AdkCreateData(GetAdkTableIndex());
        }
    } else if (fTable != atIngen) {
        AdkStruct = AdkCreateData(GetAdkTableIndex());
    }
    // Raises with the table caption, the table index and the kit version when a table is set but
    // the kit gave no structure.
    if (!AdkDataAssigned(AdkStruct) && fTable != atIngen)
        throw Exception(Format(kCannotOpenTable, {GetAdkTableCaption(fTable), GetAdkTableIndex(),
                                                  fDatabase ? fDatabase->AdkVersion() : std::string()}));
}

void TAdkDataSet::DeleteAdkStruct() {
    if (!AdkDataAssigned(AdkStruct)) return;
    // A borrowed structure is only cleared, never freed, and the borrow flag ends with it.
    if (fMaster || fStructBorrowed) {
        // A row of the master's structure lives and dies with it.
        AdkDataInit(AdkStruct);
        fStructBorrowed = false;
        return;
    }
    Rewrapped(kDeleteStructFailed, {}, [&] { tv::AdkDeleteStruct(AdkStruct); });
    AdkDataInit(AdkStruct);
}

TFieldNamesArray TAdkDataSet::FieldCaptions() const {
    // Indexed by kit field number, one past the highest, so fields with negative or larger tags
    // are left out. Entries with no dataset field stay default.
    TFieldNamesArray names(std::max(GetMaxAdkFieldIndex(fTable) + 1, 0));
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& field = Fields(i);
        if (field.Tag() >= 0 && field.Tag() < int(names.size())) names[field.Tag()] = field.DisplayLabel();
    }
    return names;
}

bool TAdkDataSet::HandleError(TAdkRWDirection direction) {
    // Works on a copy, because building the message calls the kit again; GetAdkTableName
    // overwrites AdkErr, so the copy is put back below.
    const AdkErrorRec err = AdkErr;
    if (NothingToHandle(err.lRc)) return false;
    // Only on a read can database settings excuse some codes. A write reports each of them.
    if (direction != rwWrite && fDatabase) {
        const auto ignored = fDatabase->IgnoredErrorsOnRead;
        const auto required = fDatabase->RequiredActiveModules;
        switch (err.lRc) {
            case kCurrencyAndLanguage:
                if (ignored.Contains(bsCurrencyAndLanguage)) return false;
                break;
            case kBarCode:
                // A barcode error counts only when the barcode module is required and the error is
                // not ignored; the tax reduction case follows the same rule.
                if (!required.Contains(amBarcode) || ignored.Contains(bsBarCode)) return false;
                break;
            case kBuildService:
                if (ignored.Contains(bsBuildService)) return false;
                break;
            case kIgnoredAlways1:
            case kIgnoredAlways2:
                return false;
            case kTaxReduction:
                if (!required.Contains(amTaxReduction) || ignored.Contains(bsTaxReduction)) return false;
                break;
            default:
                break;
        }
    }
    const TFieldNamesArray captions = FieldCaptions();
    std::string message =
        fDatabase ? fDatabase->ErrorText(err, "", &captions) : AdkErrorText(err, "", &captions);
    const std::string tableText = AdkErrorTableText(err);
    const std::string fieldText = AdkErrorFieldText(err);
    // When the error names this table and a field number of one to three digits, the field's
    // current value is added. For example, "12" adds the value of the dataset field at
    // fFieldIndex[12], if the dataset is open and has a record.
    if (!tableText.empty() && SameTextAscii(tableText, GetAdkTableName()) && !fieldText.empty() &&
        fieldText.find_first_not_of("0123456789") == std::string::npos && fieldText.size() < 4) {
        const int n = std::stoi(fieldText);
        if (Active() && n < int(fFieldIndex.size()) && fFieldIndex[n] >= 0 && !IsEmpty())
            message += Format(kValuePart, {Fields(fFieldIndex[n]).AsString()});
    }
    // A refused key and a wait that ran out name the record, so that an operator knows which one.
    if (err.lRc == ADK_ERR_DUPLICATE_KEY || err.lProgramPart == ADK_CAUSE_BUSY) {
        const std::string key = KeyValuesText();
        if (err.lRc == ADK_ERR_DUPLICATE_KEY && !key.empty()) message += Format(kDuplicateKeyPart, {key});
        if (err.lProgramPart == ADK_CAUSE_BUSY)
            message += Format(kBusyRecordPart,
                              {GetAdkTableCaption(fTable), key.empty() ? std::string(kNewRecord) : key});
    }
    AdkErr = err;
    message = Format(kErrorCodes, {message, err.lRc, err.lDbTable, err.lField, err.lFunction});
    // Without OnError, the database's report decides the result; without a database, the message
    // is raised.
    if (!OnError) {
        if (fDatabase) return fDatabase->ReportDataSetError(this, message);
        throw Exception(message);
    }
    bool doRaise = false;
    // The handler may set doRaise to raise the message; otherwise the error counts as handled and
    // false is returned.
    OnError(this, message, doRaise);
    if (doRaise) throw Exception(message);
    return false;
}

// Joins the non-empty values of the table's key fields with "/", for example "1001/2". The result
// is empty when the dataset is closed or has no record.
std::string TAdkDataSet::KeyValuesText() const {
    if (!Active() || IsEmpty()) return "";
    std::string text;
    for (const int kitField : GetSortKeyFields(fTable, asIngen)) {
        if (kitField < 0 || kitField >= int(fFieldIndex.size()) || fFieldIndex[kitField] < 0) continue;
        const std::string value = Fields(fFieldIndex[kitField]).AsString();
        if (value.empty()) continue;
        if (!text.empty()) text += "/";
        text += value;
    }
    return text;
}

std::string TAdkDataSet::GetAdkTableName() {
    TAdkData sub;
    // Asks for sub-structure 0 only to get an error record that names the table. The code is then
    // reset, so the request leaves no error behind.
    AdkErr = AdkGetData(AdkStruct, 0, 0, sub);
    std::string name = AdkErrorTableText(AdkErr);
    AdkErr.lRc = 0;
    return name;
}

// ---------------------------------------------------------------- reading

bool TAdkDataSet::AdkNavigate(int mode, bool fetchRows) {
    // Rows are read with a record only when they are asked for, the table has rows and a rows
    // dataset is paired.
    const bool withRows = fetchRows && GetAdkHasRows(fTable) && fChild;
    auto bound = [](TAdkExport e) { return AdkFunctionBound(e); };
    // The code that means the edge was reached or nothing was found; it gives false without error
    // handling.
    int32_t tolerated = 0;
    switch (mode) {
        case anFirst:
            AdkErr = bound(TAdkExport::AdkFirstEx) ? AdkFirstEx(AdkStruct, withRows) : AdkFirst(AdkStruct);
            tolerated = ADK_ERR_BEGIN_OF_TABLE;
            break;
        case anPrior:
            AdkErr = bound(TAdkExport::AdkPreviousEx) ? AdkPreviousEx(AdkStruct, withRows)
                                                      : AdkPrevious(AdkStruct);
            tolerated = ADK_ERR_BEGIN_OF_TABLE;
            break;
        case anNext:
            AdkErr = bound(TAdkExport::AdkNextEx) ? AdkNextEx(AdkStruct, withRows) : AdkNext(AdkStruct);
            tolerated = ADK_ERR_END_OF_TABLE;
            break;
        case anLast:
            AdkErr = bound(TAdkExport::AdkLastEx) ? AdkLastEx(AdkStruct, withRows) : AdkLast(AdkStruct);
            tolerated = ADK_ERR_END_OF_TABLE;
            break;
        case anFind:
            AdkErr = bound(TAdkExport::AdkFindEx) ? AdkFindEx(AdkStruct, withRows) : AdkFind(AdkStruct);
            tolerated = ADK_ERR_NOT_FOUND;
            break;
        case anFind2:
            // AdkFind2 has no fallback, unlike the other modes.
            AdkErr = AdkFind2(AdkStruct, withRows);
            tolerated = ADK_ERR_NOT_FOUND;
            break;
        default:
            throw Exception(Format(kUnknownNavigation, {mode}));
    }
    // If HandleError does not raise, the non-zero code still makes the call return false below.
    if (AdkErr.lRc != 0 && AdkErr.lRc != tolerated) HandleError();
    if (IsParcelTable(fTable) && (mode == anFind || mode == anFind2)) {
        // Parcels are read from the first of the range a find leaves.
        AdkErr = AdkFirst(AdkStruct);
        if (AdkErr.lRc != 0 && AdkErr.lRc != ADK_ERR_BEGIN_OF_TABLE) HandleError();
    }
    if (AdkErr.lRc != 0) return false;
    // A step back inserts before the current record, while every other mode appends.
    AddFetchedRow(mode == anPrior, withRows);
    return true;
}

// fFetching is set while the row is added, so the head's scroll cannot make the rows dataset read
// meanwhile. Once the scope ends, the rows are read once, on purpose.
void TAdkDataSet::AddFetchedRow(bool before, bool withRows) {
    {
        FlagScope fetching(fFetching);
        if (before)
            Insert();
        else
            Append();
        PostFetched([&] { Rewrapped(kFetchRowFailed, {}, [&] { FetchRow(AdkStruct); }); });
    }
    if (fChild && fChild->fTable != atIngen && withRows) {
        fChild->FetchChildRows();
        fChild->First();
    }
}

void TAdkDataSet::SetKeyForFind(int keyField, const std::string& searchTxt) {
    // A time stamp key is written with date and time, while other date keys get the day alone.
    const bool timeStampKey = fTimeStampField && fTimeStampField->Tag() == keyField;
    int type = -1;
    Rewrapped(kGetTypeFailed, {}, [&] {
        // The structure must exist, in the current sort order, before the key's type can be asked.
        PrepareStructInSortOrder(*this);
        AdkErr = AdkGetType(AdkStruct, keyField, type);
    });
    HandleError();
    Rewrapped(kFillForFindFailed, {}, [&] {
        switch (type) {
            case ADK_TYPE_BOOL:
                Rewrapped(kSetterFailed, {"AdkSetBool"},
                          [&] { AdkErr = AdkSetBool(AdkStruct, keyField, TextIsTrue(searchTxt)); });
                break;
            case ADK_TYPE_CHAR:
                Rewrapped(kSetterFailed, {"AdkSetStr"},
                          [&] { AdkErr = AdkSetStr(AdkStruct, keyField, searchTxt); });
                break;
            case ADK_TYPE_DOUBLE: {
                double value = 0;
                Rewrapped(kFloatConversionFailed, {},
                          [&] { value = StrToFloat(searchTxt, FormatSettings()); });
                Rewrapped(kSetterFailed, {"AdkSetDouble"},
                          [&] { AdkErr = AdkSetDouble(AdkStruct, keyField, value); });
                break;
            }
            case ADK_TYPE_DATE: {
                TDateTime value = 0;
                // A date that cannot be parsed is written as 0.
                if (!TryStrToDateTime(searchTxt, value, FormatSettings())) value = 0;
                Rewrapped(kSetterFailed, {"AdkSetDate"}, [&] {
                    AdkErr = timeStampKey ? AdkSetDateTime(AdkStruct, keyField, value)
                                          : AdkSetDate(AdkStruct, keyField, value);
                });
                break;
            }
            // For integer and other types no key value is written, and the HandleError after the
            // switch is skipped.
            default:
                return;
        }
        HandleError();
    });
}

// Checks the record that a find left against the search text, reading it back from the dataset
// field for that kit field.
bool TAdkDataSet::KeyMatches(int keyField, const std::string& searchTxt) const {
    if (keyField < 0 || keyField >= int(fFieldIndex.size()) || fFieldIndex[keyField] < 0) return false;
    const TField& field = Fields(fFieldIndex[keyField]);
    // The kit's own rule: text by the company's key rule, numbers and dates by their value, as
    // SetKeyForFind handed them to the kit.
    switch (field.DataType()) {
        case TFieldType::ftBoolean:
            return field.AsBoolean() == TextIsTrue(searchTxt);
        case TFieldType::ftString:
        case TFieldType::ftFixedChar:
            return SameKeyText(field.AsString(), searchTxt);
        case TFieldType::ftFloat: {
            double value = 0;
            return TryStrToFloat(searchTxt, value, FormatSettings()) && !field.IsNull() &&
                   field.AsFloat() == value;
        }
        case TFieldType::ftDate:
        case TFieldType::ftDateTime: {
            TDateTime value = 0;
            if (!TryStrToDateTime(searchTxt, value, FormatSettings())) value = 0;
            const TDateTime stored = field.IsNull() ? 0 : field.AsDateTime();
            // A date holds the day; a time stamp the second.
            const double unitsPerDay = field.DataType() == TFieldType::ftDate ? 1 : 86400;
            // Compares whole days or whole seconds. The small offset keeps a value just under a
            // boundary through floating error from falling a unit short. A null stored date counts
            // as 0, so it matches unparsable text.
            return std::floor(stored * unitsPerDay + 0.5e-6) == std::floor(value * unitsPerDay + 0.5e-6);
        }
        default:
            return field.AsString() == searchTxt;
    }
}

bool TAdkDataSet::AdkNavFind(const std::string& searchTxt, bool exactMatch, bool fetchRows) {
    if (!Active()) return false;
    const int keyField = AdkKeyField();
    std::string keyName;
    AdkErr = AdkGetFieldName(GetAdkTableIndex(), keyField, keyName);
    SetKeyForFind(keyField, searchTxt);
    if (!AdkNavigate(anFind, fetchRows)) return false;
    // Without exactMatch, any record the find reads counts as found.
    return !exactMatch || KeyMatches(keyField, searchTxt);
}

bool TAdkDataSet::AdkNavFind2(bool fetchRows) {
    if (!Active()) return false;
    CreateAdkStruct();
    if (!AdkDataAssigned(AdkStruct)) throw Exception(std::string(kStructIsNull));
    // The dataset's current field values become the search values for AdkFind2.
    WriteFieldsToStruct(AdkStruct, true, true);
    return AdkNavigate(anFind2, fetchRows);
}

bool TAdkDataSet::MatchOnKeyField(const std::string& searchTxt) {
    if (!Active()) return false;
    // Without AdkSetFilter, this falls back to an exact find on the key.
    if (!AdkFunctionBound(TAdkExport::AdkSetFilter)) return AdkNavFind(searchTxt, true, true);
    SetAdkSortOrder(fSortOrder);
    // The filter is "=" followed by the text, set after the sort order and read from the first
    // record.
    AdkErr = AdkSetFilter(AdkStruct, AdkKeyField(), "=" + searchTxt, 0);
    HandleError();
    return AdkNavigate(anFirst, true);
}

bool TAdkDataSet::MatchOnField(int adkIndex, const std::string& text) {
    // Unlike MatchOnKeyField, there is no fallback: without AdkSetFilter the result is false.
    if (!Active() || !AdkFunctionBound(TAdkExport::AdkSetFilter)) return false;
    SetAdkSortOrder(fSortOrder);
    AdkErr = AdkSetFilter(AdkStruct, adkIndex, "=" + text, 0);
    HandleError();
    const bool found = AdkNavigate(anFirst, true);
    SetAdkSortOrder(fSortOrder);
    return found;
}

// On any failure, a record still being edited is cancelled, so no half-filled record is posted,
// and the error is raised again.
void TAdkDataSet::PostFetched(const std::function<void()>& fill) {
    try {
        fill();
        Post();
    } catch (...) {
        if (IsEditing()) Cancel();
        throw;
    }
}

void TAdkDataSet::FetchRow(const TAdkData& pData) {
    ControlsScope controls(*this);
    int from = 0;
    if (!FetchDataForAllFields) {
        // Only visible fields are read: which they are is found once while the fields stay as they
        // are, not by asking each of the table's fields for every record. Should reading one change
        // the fields (a handler), the fields after it are gone through one by one.
        const std::uint64_t version = FieldsVersion();
        if (fVisibleVersion != version) {
            fVisibleFields.clear();
            for (int i = 0; i < FieldCount(); ++i)
                if (Fields(i).Visible()) fVisibleFields.push_back(i);
            fVisibleVersion = version;
        }
        from = FieldCount();
        for (const int i : fVisibleFields) {
            FetchFieldAt(pData, i);
            // Example: with visible positions {0,3,5}, a handler that changes the fields while
            // position 3 is read sets `from` to 4. Positions 4 onward are then read one by one,
            // each checked again in FetchFieldAt.
            if (FieldsVersion() != version || FetchDataForAllFields) {
                from = i + 1;
                break;
            }
        }
    }
    // With FetchDataForAllFields set, `from` is 0 and every field is read; after a full pass
    // through the visible list it equals FieldCount, so nothing more is read.
    for (int i = from; i < FieldCount(); ++i) FetchFieldAt(pData, i);
}

void TAdkDataSet::FetchFieldAt(const TAdkData& pData, int position) {
    TField& field = Fields(position);
    const int tag = field.Tag();
    // Negative tags mark the extra fields of a rows dataset, which are never read from the kit.
    if (tag < 0 || (!FetchDataForAllFields && !field.Visible())) return;
    if (!GetAdkFieldOkToUse(fTable, tag)) return;
    FetchField(pData, field);
}

void TAdkDataSet::FetchField(const TAdkData& pData, TField& field) {
    const int tag = field.Tag();
    switch (field.DataType()) {
        case TFieldType::ftString:
        case TFieldType::ftFixedChar: {
            // The memory of the text read last is used again; taken out meanwhile, for a handler of
            // the field may read another.
            std::string text = std::move(fFetchedText);
            AdkErr = AdkGetStr(pData, tag, text);
            // A failed read, or a placeholder field, leaves the field null.
            if (AdkErr.lRc != 0 || field.FieldName().starts_with(kUnnamedPrefix))
                field.Clear();
            else
                field.SetAsString(text);
            fFetchedText = std::move(text);
            break;
        }
        case TFieldType::ftBoolean: {
            bool value = false;
            AdkErr = AdkGetBool(pData, tag, value);
            field.SetAsBoolean(value);
            // The tax reduction code on a boolean keeps the value read and skips error handling.
            if (AdkErr.lRc == kTaxReduction) return;
            break;
        }
        case TFieldType::ftFloat: {
            double value = 0;
            AdkErr = AdkGetDouble(pData, tag, value);
            field.SetAsFloat(value);
            break;
        }
        case TFieldType::ftDate:
        case TFieldType::ftDateTime: {
            TDateTime value = 0;
            AdkErr = field.DataType() == TFieldType::ftDate ? AdkGetDate(pData, tag, value)
                                                            : AdkGetDateTime(pData, tag, value);
            // A date of 0 or less is stored as null.
            if (value > 0)
                field.SetAsDateTime(value);
            else
                field.Clear();
            break;
        }
        default:
            return;  // integer fields are not read
    }
    // Most reads succeed or find no value: no call to handle nothing.
    if (!NothingToHandle(AdkErr.lRc) && AdkErr.lRc != ADK_ERR_NOT_A_DATE && AdkErr.lRc != kIgnoredAlways1)
        HandleError();
}

// A first step that fails, as on an empty table, returns false without error handling.
bool TAdkDataSet::WalkStep(bool first, bool withRows) {
    if (first) {
        AdkErr =
            AdkFunctionBound(TAdkExport::AdkFirstEx) ? AdkFirstEx(AdkStruct, withRows) : AdkFirst(AdkStruct);
        return AdkErr.lRc == 0;
    }
    AdkErr = AdkFunctionBound(TAdkExport::AdkNextEx) ? AdkNextEx(AdkStruct, withRows) : AdkNext(AdkStruct);
    // Settings tables hold a single record, so every step after the first ends the walk;
    // kNoMoreRecords counts as the end too.
    const bool singleRecord = fTable == atInstallningar || fTable == atInstallningar2;
    if (AdkErr.lRc == kNoMoreRecords || singleRecord) AdkErr.lRc = ADK_ERR_END_OF_TABLE;
    if (AdkErr.lRc != 0 && AdkErr.lRc != ADK_ERR_END_OF_TABLE) HandleError();
    return AdkErr.lRc != ADK_ERR_END_OF_TABLE;
}

void TAdkDataSet::WalkAllRecords(bool withRows, const std::function<void()>& atRecord) {
    // Calls atRecord once per record. A raise from a step or from atRecord ends the walk.
    for (bool more = WalkStep(true, withRows); more; more = WalkStep(false, withRows)) atRecord();
}

// The dataset holds only the walk's current record, because each step empties it before adding the
// next one.
bool TAdkDataSet::ReadAloneInWalk(bool first, bool fetchRows) {
    const bool withRows = fetchRows && GetAdkHasRows(fTable) && fChild;
    if (first) PrepareStructInSortOrder(*this);
    if (!WalkStep(first, withRows)) return false;
    // Bound controls see the record read, not the dataset emptied and the row half added.
    ControlsScope controls(*this);
    EmptyDataSet();
    AddFetchedRow(false, withRows);
    return true;
}

void TAdkDataSet::FetchAllNow(bool fetchRows) {
    ControlsScope controls(*this);
    FlagScope fetching(fFetching);
    // Rows are not read into the rows dataset here, since each record is filled by PostFetched and
    // not through AddFetchedRow.
    WalkAllRecords(fetchRows && GetAdkHasRows(fTable) && fChild, [&] {
        Append();
        PostFetched([&] { FetchRow(AdkStruct); });
    });
}

void TAdkDataSet::ReadAllKeys(int adkIndex, const std::function<void(std::string_view key)>& visit) {
    TField& field = FieldByAdkIndex(adkIndex);  // raises when there is no such field
    const bool readable = GetAdkFieldOkToUse(fTable, adkIndex);
    ControlsScope controls(*this);
    FlagScope fetching(fFetching);
    std::string key;
    WalkAllRecords(false, [&] {
        // The field is read as a fetched row reads it, in a row that is given up again.
        Append();
        try {
            // A field that program settings rule out is not read, so its key is taken from the
            // empty appended row.
            if (readable) FetchField(AdkStruct, field);
            key = field.AsString();
        } catch (...) {
            Cancel();
            throw;
        }
        // The row is cancelled before visit, so the dataset stays unchanged and `key` holds the
        // copied text.
        Cancel();
        visit(key);
    });
}

// Keeps the visibility and the read-all flag, hides every field, then shows the key field and the
// given fields, so that FetchRow reads only these. Indexes without a dataset field are ignored.
TAdkDataSet::OnlyFieldsScope::OnlyFieldsScope(TAdkDataSet& data, std::span<const int> adkIndexes)
    : fData(data), fVisible(static_cast<size_t>(data.FieldCount())), fAllFields(data.FetchDataForAllFields) {
    for (int i = 0; i < data.FieldCount(); ++i) fVisible[static_cast<size_t>(i)] = data.Fields(i).Visible();
    data.HideAllFields();
    auto show = [&](int adkIndex) {
        if (adkIndex >= 0 && adkIndex < int(data.fFieldIndex.size()) && data.fFieldIndex[adkIndex] >= 0)
            data.Fields(data.fFieldIndex[adkIndex]).SetVisible(true);
    };
    show(data.AdkKeyField());
    for (int adkIndex : adkIndexes) show(adkIndex);
}

TAdkDataSet::OnlyFieldsScope::~OnlyFieldsScope() {
    // The flag comes back, which HideAllFields turned off.
    fData.FetchDataForAllFields = fAllFields;
    // Fields added meanwhile (a table changed) keep their own state.
    const int count = std::min(fData.FieldCount(), static_cast<int>(fVisible.size()));
    for (int i = 0; i < count; ++i) fData.Fields(i).SetVisible(fVisible[static_cast<size_t>(i)]);
}

void TAdkDataSet::FetchChildRows() {
    // Nothing is read while the head fills itself, has rows disabled, or is inserting a new
    // record.
    if (!fMaster || fMaster->fFetching || !fMaster->fChildEnabled || fMaster->State() == dsInsert) return;
    if (!Active()) return;
    FlagScope fetching(fFetching);
    ControlsScope controls(*this);
    // The dataset is emptied even when the head has no record, so no rows of an earlier record
    // remain.
    EmptyDataSet();
    if (fMaster->IsEmpty()) return;
    fMaster->SyncAdkStruct(true);
    const int countField = GetRowCountField();
    int count = 0;
    // The count comes from the head's row count field; a missing field gives no rows, and a
    // negative value counts as 0.
    if (countField >= 0 && countField < int(fMaster->fFieldIndex.size()) &&
        fMaster->fFieldIndex[countField] >= 0)
        count = std::max(0, fMaster->Fields(fMaster->fFieldIndex[countField]).AsInteger());
    for (int i = 0; i < count; ++i) {
        AdkErr = AdkGetData(fMaster->AdkStruct, GetRowsField(), i, AdkStruct);
        // Set so that DeleteAdkStruct only clears the borrowed row and never frees part of the
        // head's structure.
        fStructBorrowed = true;
        HandleError();
        Append();
        PostFetched([&] {
            FetchRow(AdkStruct);
            FieldByName(kRowNumberName).SetAsInteger(RecordCount());
        });
    }
    // The borrow ends after the last row, so this dataset does not keep a row of the head's
    // structure.
    AdkDataInit(AdkStruct);
    fStructBorrowed = false;
    First();
}

void TAdkDataSet::RefreshAdkRow() {
    FlagScope fetching(fFetching);
    // Reads the current record again from the structure, in place.
    Edit();
    PostFetched([&] { FetchRow(AdkStruct); });
}

void TAdkDataSet::AddAdkDataToDataSet(const TAdkData& pData) {
    // Ignored while editing, so that a pending change is not replaced by an appended row.
    if (IsEditing()) return;
    FlagScope fetching(fFetching);
    Append();
    PostFetched([&] { FetchRow(pData); });
}

TField& TAdkDataSet::FieldByAdkIndex(int adkIndex) const {
    if (!Active()) throw Exception(Format(kNotOpen, {Name()}));
    // A kit field without a dataset field raises a list index error.
    if (adkIndex < 0 || adkIndex >= int(fFieldIndex.size()) || fFieldIndex[adkIndex] < 0)
        ListIndexError(adkIndex);
    return Fields(fFieldIndex[adkIndex]);
}

bool TAdkDataSet::IsFieldReadOnly(int adkIndex) {
    if (fMaster) {
        TAdkData row;
        // A rows dataset asks the first row of the head's structure, whichever row is current.
        AdkErr = AdkGetData(fMaster->AdkStruct, GetRowsField(), 0, row);
        return !tv::AdkIsReadWrite(row, adkIndex);
    }
    return !tv::AdkIsReadWrite(AdkStruct, adkIndex);
}

void TAdkDataSet::HideAllFields() {
    // Also turns off reading all fields, so that visibility decides what FetchRow reads.
    FetchDataForAllFields = false;
    for (int i = 0; i < FieldCount(); ++i) Fields(i).SetVisible(false);
}

void TAdkDataSet::HiideField(int adkIndex) {
    FieldByAdkIndex(adkIndex).SetVisible(false);
}

void TAdkDataSet::ShowField(int adkIndex) {
    FieldByAdkIndex(adkIndex).SetVisible(true);
}

void TAdkDataSet::DisableChild() {
    fChildEnabled = false;
}

void TAdkDataSet::EnableChild() {
    fChildEnabled = true;
    // Enabling reads the rows for the current head record at once.
    if (fChild && fChild->fTable != atIngen) fChild->FetchChildRows();
}

void TAdkDataSet::DoAfterScroll() {
    TClientDataSet::DoAfterScroll();
    // Each scroll of the head refills its rows dataset, which skips the read while the head is
    // still filling itself.
    if (fChild && fChild->fTable != atIngen) fChild->FetchChildRows();
}

}  // namespace tv
