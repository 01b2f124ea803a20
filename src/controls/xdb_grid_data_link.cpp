/*
 * Connects the grid to its dataset. The dataset's notices (activation, changes, scrolling, layout,
 * editing, focus requests, record changes) are handed to the grid's matching methods. The link
 * also keeps the map from grid column positions to fields, which the grid's layout rebuilds with
 * ClearMapping followed by AddMapping calls. fModified marks text typed in the grid's editor that
 * is not yet written. UpdateData writes it through the grid and clears it, Reset drops it, and
 * DataSetChanged and RecordChanged keep it only while the grid reports that the typed text still
 * stands.
 */
#include "controls/xdb_grid_data_link.h"

#include <algorithm>

#include "controls/xdb_grid.h"
#include "platform/data/db_error.h"
#include "platform/rtl/bracket.h"

namespace tv {

TXGridDataLink::TXGridDataLink(TXCustomDBGrid* AGrid) : fGrid(AGrid) {
    SetVisualControl(true);
}

TXGridDataLink::~TXGridDataLink() {
    ClearMapping();
}

bool TXGridDataLink::AddMapping(const std::string& FieldName) {
    // The limit is checked before anything changes.
    if (fFieldCount >= kMaxMapSize) throw EInvalidGridOperation(std::string(kTooManyColumns));
    TDataSet* dataSet = DataSet();
    // In a sparse map a missing field is allowed. It is stored as null with index -1.
    TField* field = fSparseMap ? dataSet->FindField(FieldName) : &dataSet->FieldByName(FieldName);
    if (fFieldCount == static_cast<int>(fFieldMap.size())) {
        // Capacity starts at 8, then doubles (8, 16, 32…), and is never more than kMaxMapSize.
        // fMappedFields is kept the same size.
        const int grown = fFieldMap.empty() ? 8 : static_cast<int>(fFieldMap.size()) * 2;
        fFieldMap.resize(static_cast<size_t>(std::min(std::max(grown, fFieldCount + 1), kMaxMapSize)));
        fMappedFields.resize(fFieldMap.size());
    }
    int index = -1;
    if (field) {
        index = field->Index();
        field->FreeNotification(fGrid);
    }
    fMappedFields[static_cast<size_t>(fFieldCount)] = field;
    fFieldMap[static_cast<size_t>(fFieldCount++)] = index;
    return true;
}

void TXGridDataLink::ClearMapping() {
    fFieldMap.clear();
    fMappedFields.clear();
    fFieldCount = 0;
}

int TXGridDataLink::FieldIndex(int I) const {
    // Positions outside the map give -1.
    return I >= 0 && I < fFieldCount ? fFieldMap[static_cast<size_t>(I)] : -1;
}

TField* TXGridDataLink::Fields(int I) const {
    if (FieldIndex(I) < 0 || !DataSet()) return nullptr;
    return fMappedFields[static_cast<size_t>(I)];
}

bool TXGridDataLink::DefaultFields() const {
    // A sparse map with any unresolved column is not the dataset's default field set.
    if (fSparseMap)
        for (int i = 0; i < fFieldCount; ++i)
            if (fFieldMap[static_cast<size_t>(i)] < 0) return false;
    TDataSet* dataSet = DataSet();
    return !dataSet || dataSet->DefaultFields();
}

void TXGridDataLink::Reset() {
    // With a pending edit only the typed text is dropped. Otherwise the dataset's edit is
    // cancelled under the grid's change lock.
    if (fModified) {
        // The pending edit is undone: the editor takes the field's text again.
        fGrid->DropTypedText();
        RecordChanged(nullptr);
    } else if (TDataSet* dataSet = DataSet()) {
        Bracketed([&] { fGrid->BeginChange(); }, [&] { fGrid->EndChange(); }, [&] { dataSet->Cancel(); });
    }
}

void TXGridDataLink::ActiveChanged() {
    // A unidirectional dataset raises a database error before the grid hears of the activation.
    if (Active() && DataSet()->IsUnidirectional()) DatabaseError(kUnidirectional);
    fGrid->LinkActive(Active());
    fModified = false;
}

void TXGridDataLink::DataSetChanged() {
    fGrid->RefreshData();
    // Text typed into the editor that the change left standing (a change of the layout, not of
    // the record) is still to be written.
    fModified = fModified && fGrid->TypedTextStands();
}

void TXGridDataLink::DataSetScrolled(int Distance) {
    fGrid->Scroll(Distance);
}

void TXGridDataLink::LayoutChanged() {
    fGrid->LinkLayoutChanged();
    TDataLink::LayoutChanged();
}

void TXGridDataLink::FocusControl(TField** Field) {
    fGrid->LinkFocusControl(Field);
}

void TXGridDataLink::EditingChanged() {
    fGrid->LinkEditingChanged();
}

void TXGridDataLink::RecordChanged(TField* Field) {
    fGrid->LinkRecordChanged(Field);
    fModified = fModified && fGrid->TypedTextStands();
}

void TXGridDataLink::UpdateData() {
    fInUpdateData = true;
    try {
        // If the grid's write throws, fModified stays set, so the pending text is still there for
        // the next attempt.
        if (fModified) fGrid->UpdateData();
    } catch (...) {
        fInUpdateData = false;
        throw;
    }
    fInUpdateData = false;
    fModified = false;
}

}  // namespace tv
