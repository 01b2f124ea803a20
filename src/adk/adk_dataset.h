#pragma once
// An in-memory dataset over one table of the integration kit: its fields are made from the kit's
// description of the table, every navigation step reads one kit record and appends it as a row, a
// head table fills its rows dataset from the head's rows, and posting or deleting a row writes back
// to the kit. Fields are reached by kit field number (FieldByAdkIndex).

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "adk/adk_calls.h"
#include "adk/adk_catalogue.h"
#include "adk/adk_database.h"
#include "adk/adk_error_text.h"
#include "platform/data/client_data_set.h"

namespace tv {

TV_DECLARE_EXCEPTION(EAdkVCLTableOpen, Exception);
TV_DECLARE_EXCEPTION(EAdkVCLDatabaseNotAssigned, Exception);

// Whether a kit error arose while reading or writing; reading tolerates some codes.
enum TAdkRWDirection { rwUnknown, rwRead, rwWrite };

// The modes of AdkNavigate.
enum TAdkNavigateMode { anFirst = 0, anPrior = 1, anNext = 2, anLast = 3, anFind = 4, anFind2 = 5 };

inline constexpr std::string_view kModifiedFieldsName = "ModifiedFields";
inline constexpr std::string_view kRowNumberName = "RowNumber";

// A quantity of a row that the write-back rounded to the decimals of its article's unit.
struct TRoundedQuantity {
    int Row = 0;  // the row's place in the document, from 1
    std::string Article;
    std::string Field;   // the field's name
    std::string Given;   // the quantity the row held, as the field shows it
    std::string Stored;  // the quantity written
    int Decimals = 0;    // the unit's
};

class TAdkDataSet : public TClientDataSet, public IAdkDataSetLink {
    TV_CLASS(TAdkDataSet, TClientDataSet)
public:
    // The first TAdkDatabase the owner owns becomes the dataset's database.
    explicit TAdkDataSet(TComponent* AOwner = nullptr);
    ~TAdkDataSet() override;

    // ---- Published properties.
    TAdkTable AdkTable() const { return fTable; }
    void SetAdkTable(TAdkTable value);
    TAdkSortOrder AdkSortOrder() const { return fSortOrder; }
    void SetAdkSortOrder(TAdkSortOrder value);
    // Sets the table and sort order as SetAdkTable and SetAdkSortOrder set them while the company
    // is closed: the fields are prepared when the dataset opens. A dataset made while the company
    // is open is so set exactly as one made before it opened.
    void SetTableAsUnopened(TAdkTable table, TAdkSortOrder order);
    TAdkDataSet* ChildTable() const { return fChild; }
    void SetChildTable(TAdkDataSet* value);
    TAdkDataSet* MasterTable() const { return fMaster; }
    void SetMasterTable(TAdkDataSet* value);
    TAdkDatabase* Database() const { return fDatabase; }
    void SetDatabase(TAdkDatabase* value);
    bool MadeOpen() const { return Active(); }
    void SetMadeOpen(bool value);
    bool FetchAllOnOpen = false;
    bool FetchChildRowsAutomatically = true;
    bool FetchDataForAllFields = true;
    TNotifyEvent AfterFieldsPrepared;
    TErrorEvent OnError;

    // ---- Public state.
    AdkErrorRec AdkErr{};
    // The kit structure of the current record; import code calls kit wrappers on it directly.
    TAdkData AdkStruct;
    // The rows structure built when this rows dataset's rows were last written.
    TAdkData RowsStruct;
    bool FetchingAll() const { return fFetching; }
    // The quantities the last write of this rows dataset's rows into their head rounded to their
    // unit's decimals (2.5 of a unit without decimals is stored as 3), in row order; none when that
    // write changed no quantity or wrote no row.
    const std::vector<TRoundedQuantity>& RoundedQuantities() const { return fRoundedQuantities; }
    // The rows of this head changed since its last post.
    bool RowsModified() const { return fRowsModified; }
    void SetRowsModified(bool value) { fRowsModified = value; }
    TField* TimeStampField() const { return fTimeStampField; }
    int AdkKeyField() const { return GetSortKeyField(fTable, fSortOrder); }
    bool HasChild() const { return fChild != nullptr; }
    bool HasMaster() const { return fMaster != nullptr; }

    // ---- Opening and structure.
    // Connects the database when needed, prepares the fields and opens the dataset; false when the
    // database stays unconnected and has a connection-error handler.
    bool MakeOpen();
    virtual void PrepareFields();
    virtual void ApplyFieldCaptions();
    // After the form that holds the table was built: the table is applied again.
    void Loaded() override;

    // ---- Reading.
    virtual bool AdkNavigate(int mode, bool fetchRows);
    virtual bool AdkNavFirst(bool fetchRows = true) { return AdkNavigate(anFirst, fetchRows); }
    virtual bool AdkNavLast() { return AdkNavigate(anLast, true); }
    virtual bool AdkNavNext() { return AdkNavigate(anNext, true); }
    virtual bool AdkNavPrior() { return AdkNavigate(anPrior, true); }
    // Finds by the key field of the current sort order; with `exactMatch` the row read must carry
    // the search text (letter case ignored).
    bool AdkNavFind(const std::string& searchTxt, bool exactMatch, bool fetchRows);
    // Finds the current row's record again by all its key fields.
    bool AdkNavFind2(bool fetchRows);
    // Reads the first record whose key field equals the text.
    bool MatchOnKeyField(const std::string& searchTxt);
    // Reads the first record, in the current sort order, whose kit field `adkIndex` equals the text;
    // false, reading nothing, where the kit cannot filter. The filter is cleared afterwards.
    bool MatchOnField(int adkIndex, const std::string& text);
    virtual void FetchAllNow(bool fetchRows);
    // Reads every record of the table from the first, as FetchAllNow without rows does, but keeps
    // none of them: `visit` gets the text of kit field `adkIndex` of each record, in the kit's
    // order, as the field would show it. A pass that needs only the keys of a large table so holds
    // no row per record. The dataset's rows stay as they were; raises when there is no such field.
    void ReadAllKeys(int adkIndex, const std::function<void(std::string_view key)>& visit);
    // One step of a walk over the table in the current sort order, ending where FetchAllNow ends:
    // the first record, or the one after the record read last (by a walk or a find), read as the
    // dataset's only row, as a find after EmptyDataSet leaves it; false, the rows kept, at the end.
    // A pass that writes each record of a large table once so holds one row, not the table.
    bool ReadAloneInWalk(bool first, bool fetchRows);
    // While it lives, each record read fills only the fields of the kit field numbers given and the
    // key field of the sort order (which a find compares); the others stay empty. A pass that needs
    // a few fields of each record so does not copy every record whole. Numbers without a field are
    // passed over. Which fields are read is put back as it was when it ends.
    class OnlyFieldsScope {
    public:
        OnlyFieldsScope(TAdkDataSet& data, std::span<const int> adkIndexes);
        OnlyFieldsScope(TAdkDataSet& data, std::initializer_list<int> adkIndexes)
            : OnlyFieldsScope(data, std::span<const int>(adkIndexes.begin(), adkIndexes.size())) {}
        ~OnlyFieldsScope();
        OnlyFieldsScope(const OnlyFieldsScope&) = delete;
        OnlyFieldsScope& operator=(const OnlyFieldsScope&) = delete;

    private:
        TAdkDataSet& fData;
        std::vector<bool> fVisible;
        bool fAllFields;
    };
    virtual void FetchChildRows();
    virtual void FetchRow(const TAdkData& pData);
    // Reads the current row again from the kit structure without counting as a change.
    void RefreshAdkRow();
    // The field carrying kit field number `adkIndex`; raises when closed or when there is none.
    TField& FieldByAdkIndex(int adkIndex) const;
    bool IsFieldReadOnly(int adkIndex);
    void HideAllFields();
    void HiideField(int adkIndex);
    void ShowField(int adkIndex);
    virtual void DisableChild();
    virtual void EnableChild();
    // The kit's file name of the table, without extension.
    std::string GetAdkTableName();
    // The values of the table's key fields on the current record ("1001", "1001/2"), those set;
    // empty without a record.
    std::string KeyValuesText() const;
    bool AdkTableAvailible() const;

    // ---- Writing.
    // Finds the current head row again in the kit (keys written; with `performFind` also found).
    void SyncAdkStruct(bool performFind);
    // Deletes the current row of a rows dataset in the kit and in the dataset.
    void DeleteChildRow();
    // Appends a row read from `pData` without writing anything back.
    void AddAdkDataToDataSet(const TAdkData& pData);

    // ---- Kit structures and errors.
    virtual void CreateAdkStruct();
    virtual void DeleteAdkStruct();
    virtual bool HandleError(TAdkRWDirection direction = rwUnknown);

    // ---- The catalogue, for this dataset's table (atIngen: the dataset's own).
    virtual int GetAdkTableIndex(TAdkTable aTable = atIngen) const;
    virtual int GetMaxAdkFieldIndex(TAdkTable aTable) const { return tv::GetMaxAdkFieldIndex(aTable); }
    virtual int GetAdkSortOrderIndex(TAdkSortOrder aSortOrder) const {
        return tv::GetAdkSortOrderIndex(aSortOrder);
    }
    virtual int GetSortKeyField(TAdkTable aTable, TAdkSortOrder aSortOrder) const {
        return tv::GetSortKeyField(aTable, aSortOrder);
    }
    virtual TAdkSortOrder GetValidSortOrder(TAdkTable aTable, TAdkSortOrder aSortOrder) const {
        return tv::GetValidSortOrder(aTable, aSortOrder);
    }
    bool IsValidSortOrder(TAdkSortOrder aSortOrder) const { return tv::IsValidSortOrder(fTable, aSortOrder); }
    // The master's rows field and row-count field; -1 without a master with rows.
    virtual int GetRowsField() const;
    virtual int GetRowCountField() const;
    virtual bool GetAdkFieldOkToUse(TAdkTable aTable, int aAdkIndex) const;
    virtual bool TableDisabledByAdminSettings(TAdminActivatedModules modules, TAdkTable aTable,
                                              std::string& message) const {
        return tv::TableDisabledByAdminSettings(modules, aTable, message);
    }

    // Closes the dataset and lets go of its kit structures while the kit is still loaded: they do
    // not outlive the company.
    void CloseForDisconnect() override;

protected:
    void DoAfterOpen() override;
    void DoAfterClose() override;
    void DoAfterInsert() override;
    void DoOnNewRecord() override;
    void DoBeforePost() override;
    void DoAfterPost() override;
    void DoBeforeDelete() override;
    void DoAfterScroll() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Pairs a head with its rows dataset, undoing the pairs either had.
    static void Pair(TAdkDataSet* head, TAdkDataSet* rows);
    static void Unpair(TAdkDataSet* head, TAdkDataSet* rows);

    // Reading helpers.
    // Fills the row just appended, inserted or put into edit state from the kit and posts it
    // without writing back; a failure part-way cancels the row, so that no later move posts a
    // half-read record (to the kit, once fetching is over).
    void PostFetched(const std::function<void()>& fill);
    // Adds the record the kit structure holds as a row (before the current one, or at the end),
    // and the rows of a head with `withRows`.
    void AddFetchedRow(bool before, bool withRows);
    // Reads one field of the kit structure into the current row.
    void FetchField(const TAdkData& pData, TField& field);
    // Reads the field at that position when a fetched row fills it: one with a kit field number,
    // visible unless every field is read, and usable in this company.
    void FetchFieldAt(const TAdkData& pData, int position);
    // Steps from the table's first record to its last, calling `atRecord` on each; the end of the
    // table ends the walk, any other kit error is handled.
    void WalkAllRecords(bool withRows, const std::function<void()>& atRecord);
    // One step of such a walk: to the first record, or to the one after the record read last;
    // false at the end of the table.
    bool WalkStep(bool first, bool withRows);
    void AddAdkFields();
    void AddFieldForKitField(const TAdkData& structure, int index, int timeStamp);
    std::string UniqueFieldName(const std::string& name) const;
    void SetKeyForFind(int keyField, const std::string& searchTxt);
    bool KeyMatches(int keyField, const std::string& searchTxt) const;
    TFieldNamesArray FieldCaptions() const;

    // Writing helpers (adk_dataset_write.cpp).
    TAdkSortOrder WriteBackSortOrder() const;
    bool FieldChanged(int i) const;
    void WriteFieldsToStruct(const TAdkData& pData, bool writeKeys, bool keysOnly);
    void WriteField(const TAdkData& pData, TField& field);
    // After an add: the key fields and field 0 as the kit stored them (a number it gave, a key it
    // cut).
    void ReadBackKeys();
    void MarkModifiedFields();
    bool HasModifiedRows();
    void WriteRowsInto(TAdkDataSet& head);
    void RoundQuantities();
    void FreeRowsStruct();

    TAdkTable fTable = atIngen;
    TAdkSortOrder fSortOrder = asIngen;
    TAdkDataSet* fChild = nullptr;
    TAdkDataSet* fMaster = nullptr;
    TAdkDatabase* fDatabase = nullptr;
    TField* fTimeStampField = nullptr;
    // Kit field number → field position; -1 where the number has no field.
    std::array<int, 200> fFieldIndex{};
    // The text of the field read last, its memory used again for the next.
    std::string fFetchedText;
    // The positions of the visible fields, as of the fields' version fVisibleVersion.
    std::vector<int> fVisibleFields;
    std::uint64_t fVisibleVersion = UINT64_MAX;
    bool fChildEnabled = false;
    bool fCreating = false;
    bool fFetching = false;
    bool fRowsModified = false;
    // A rows dataset's structure is a row of its master's structure: it is never freed here.
    bool fStructBorrowed = false;
    std::vector<TRoundedQuantity> fRoundedQuantities;
};

}  // namespace tv
