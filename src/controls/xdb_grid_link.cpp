// The data grid and its data: the data source, the reactions to the data link (activation, data
// changes, scrolling, layout, focus, editing, record changes), the current row, the focus, the
// removal of components the grid refers to (the ring of master grids is xdb_grid_ring.cpp).

#include <algorithm>

#include "controls/xdb_grid.h"
#include "platform/data/data_set.h"
#include "platform/data/db_error.h"
#include "platform/gui/image_list.h"
#include "platform/gui/lookup_list.h"
#include "platform/gui/menu.h"
#include "platform/rtl/bracket.h"

namespace tv {

// ---------------------------------------------------------------- the data source

void TXCustomDBGrid::SetDataSource(TDataSource* value) {
    if (value == fDataLink->DataSource()) return;
    // A source that already feeds the totals link is refused. While the form is loading it is
    // dropped without an error, so loading can still finish.
    if (value && value == fTotals->DataSource()) {
        if (ComponentState().Contains(csLoading)) return;
        throw EInvalidGridOperation(std::string(kCircularDataLink));
    }
    // A data set that can only move forward is reported through DatabaseError before the link is
    // touched.
    if (value && value->DataSet() && value->DataSet()->IsUnidirectional()) DatabaseError(kUnidirectional);
    fDataLink->SetDataSource(value);
    // The free notification lets Notification below clear the link when the source is destroyed.
    if (value) value->FreeNotification(this);
}

// ---------------------------------------------------------------- the link's reactions

void TXCustomDBGrid::LinkActive(bool Value) {
    // Nothing is rebuilt while the grid itself is being destroyed.
    if (ComponentState().Contains(csDestroying)) return;
    if (!Value) {
        HideEditor();
        // On deactivation the row goes back to the grid row of the first buffered record, when the
        // grid has such a row.
        if (fTitleOffset >= TCustomGrid::FixedRows() && fTitleOffset < RowCount()) SetRow(fTitleOffset);
    }
    fBookmarks->LinkActive(Value);
    ClearSelection();
    // What follows the layout runs also when the layout fails.
    auto rest = [&] {
        // This walks backwards because deleting a component takes it out of the owned list. Every
        // owned grid whose drag kind is dkDock is deleted on each change of activation.
        for (int i = ComponentCount() - 1; i >= 0; --i)
            if (auto* floating = dynamic_cast<TXCustomDBGrid*>(Components(i));
                floating && floating->DragKind() == dkDock)
                delete floating;
        UpdateListItems(false);
        UpdateSequence(false);
        UpdateScrollBar();
        UpdateRowCount();
        UpdateStretchActive(Value);
    };
    try {
        LayoutChanged();
    } catch (...) {
        rest();
        throw;
    }
    rest();
    // The rest runs only on activation.
    if (!Value) return;
    if (fMasterGrid) fMasterGrid->Synchronize();
    OrderOnActivation();
    if (fOptions.Contains(dgAlwaysShowEditor)) ShowEditor();
    if (fSettings->LoadPending()) {
        // The pending flag is cleared before loading, so the stored settings are applied only
        // once.
        fSettings->ClearLoadPending();
        if (fSettings->Active()) {
            // The stored layout, with the current record and its screen row held meanwhile.
            Bracketed([&] { DisablePosition(); }, [&] { EnablePosition(false); },
                      [&] { fSettings->AutoLoad(); });
            // After the stored layout the data set is moved to its first record, and this path
            // leaves out the totals update below.
            fDataLink->DataSet()->First();
            return;
        }
    }
    UpdateTotals(true);
}

void TXCustomDBGrid::RefreshData() {
    // Without a window, or while an update batch is open, nothing is refreshed.
    if (!fWindowCreated || UpdateInProgress()) return;
    TDataSet* dataSet = fDataLink->DataSet();
    // While a selection bracket holds unreported row or column changes, the list items, sequence
    // and totals are not recomputed here.
    const bool selecting = fSelectLock > 0 && (fRowsChanged || fColsChanged);
    if (dataSet && dataSet->State() == dsBrowse && !selecting && fChangeLock == 0) {
        UpdateListItems(true);
        UpdateSequence(true);
        UpdateTotals(true);
    }
    UpdateRowCount();
    UpdateScrollBar();
    UpdateActive();
    RefreshEditor();
    Invalidate();
}

void TXCustomDBGrid::UpdateActive() {
    if (!fDataLink->Active() || !fWindowCreated || ComponentState().Contains(csLoading)) return;
    // The link's active record is an index into its buffer, and the title offset turns it into a
    // grid row. With one title row, buffer record 3 is grid row 4.
    const int row = fDataLink->ActiveRecord() + fTitleOffset;
    // Rows that fall outside the grid's data rows are ignored.
    if (row != Row() && row >= TCustomGrid::FixedRows() && row < RowCount()) {
        if (!fOptions.Contains(dgAlwaysShowEditor)) HideEditor();
        SetRow(row);
    }
    TXColumn* column = SelectedColumn();
    // The editor is reloaded only when the column's text differs from the text being edited.
    if (column && column->EditText() != fEditText) RefreshEditor();
}

void TXCustomDBGrid::UpdateData() {
    TXColumn* column = SelectedColumn();
    if (!column) return;
    column->SetEditText(fEditText);
    // Written: nothing typed is pending any more.
    fEditOrigin = fEditText;
}

void TXCustomDBGrid::LinkLayoutChanged() {
    // The flag is true only while a layout is triggered from the link, and it is reset even when
    // the layout throws.
    fLayoutFromDataSet = true;
    try {
        LayoutChanged();
    } catch (...) {
        fLayoutFromDataSet = false;
        throw;
    }
    fLayoutFromDataSet = false;
}

void TXCustomDBGrid::LinkFocusControl(TField** Field) {
    // The field is an in-out argument. It is set to null only when the grid selected it and holds
    // the focus.
    if (!Field || !*Field) return;
    SetSelectedField(*Field);
    // SetSelectedField may not land on the requested field, so the selection is checked again.
    if (SelectedField() == *Field && AcquireFocus()) {
        *Field = nullptr;
        ShowEditor();
    }
}

void TXCustomDBGrid::LinkEditingChanged() {
    // Only the indicator cell of the current row is repainted to show the editing state.
    if (fOptions.Contains(dgIndicator) && fWindowCreated) InvalidateCell(0, Row());
}

void TXCustomDBGrid::LinkRecordChanged(TField* Field) {
    // Text typed for the selected column is written through UpdateData when another data field of
    // a modified record changes, unless an update is already being written.
    if (fDataLink->IsModified() && Field && Field->FieldKind() == fkData && Field != SelectedField() &&
        !fDataLink->InUpdateData()) {
        bool fixed = false;
        for (int i = 0; i < fColumns->Count(); ++i)
            if (fColumns->Items(i)->Field() == Field && i < FixedCols()) fixed = true;
        if (!fixed) UpdateData();
    }
    RecordChanged(Field);
}

void TXCustomDBGrid::RecordChanged(TField* Field) {
    if (!fWindowCreated) return;
    if (Field) {
        for (TXColumn* column : fVisibleColumns)
            if (column->Field() == Field) InvalidateGridCol(column);
    } else
        InvalidateDataRows();
    // The totals are told of every record change, repainted or not.
    TotalsDataChanged(trDataField, Field);
    TXColumn* column = SelectedColumn();
    // The editor is reloaded only for a change to the edited field or to the whole record, and
    // only when the texts differ and a refresh is allowed.
    if ((!Field || Field == SelectedField()) && column && column->EditText() != fEditText &&
        EditorRefreshAllowed())
        RefreshEditor();
}

// ---------------------------------------------------------------- the window and the focus

bool TXCustomDBGrid::AcquireFocus() {
    // When the focus is not to be taken, the result is true, so LinkFocusControl still shows the
    // editor.
    if (!fAcquireFocus || !CanFocus() || ComponentState().Contains(csDesigning)) return true;
    SetFocus();
    const TInplaceEdit* editor = InplaceEditor();
    // The focus counts if either the grid or its in-place editor holds it.
    return Focused() || (editor && editor->Focused());
}

void TXCustomDBGrid::Resize() {
    TCustomGrid::Resize();
    if (!fWindowCreated || BeingDestroyed()) return;
    // Pending edits go to the record before the row count follows the new height.
    if (fDataLink->Active()) fDataLink->UpdateRecord();
    // Under an update lock the row count is left to wait.
    if (fUpdateLock == 0) UpdateRowCount();
    UpdateScrollBar();
    UpdateHorzScrollBar();
    if (!fDoubleBuffered) {
        // Without double buffering, the titles are repainted only when they take up the whole
        // client height.
        if (TitleHeight() >= ClientHeight()) InvalidateTitles();
        InvalidateTotals();
    }
    StretchGrid();
    RefreshEditor();
}

// ---------------------------------------------------------------- components going away

void TXCustomDBGrid::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomGrid::Notification(AComponent, Operation);
    // Only removals are handled, and only while the columns exist and the grid is not being
    // destroyed.
    if (Operation != opRemove || !fColumns || ComponentState().Contains(csDestroying)) return;
    if (AComponent == fMasterGrid) SetMasterGrid(nullptr);
    if (AComponent == fIndicatorImages) fIndicatorImages = nullptr;
    if (AComponent == fTitleMarkers) fTitleMarkers = nullptr;
    if (AComponent == fTitleImages) fTitleImages = nullptr;
    if (AComponent == fTotals->Images()) fTotals->SetImages(nullptr);
    if (AComponent == fFillerPopupMenu) fFillerPopupMenu = nullptr;
    if (AComponent == fIndicatorPopupMenu) fIndicatorPopupMenu = nullptr;
    // The columns and their titles are cleared field by field, without their setters.
    for (int i = 0; i < fColumns->Count(); ++i) {
        TXColumn* column = fColumns->Items(i);
        TXColumnTitle* title = column->Title();
        if (AComponent == column->fImages) column->fImages = nullptr;
        if (AComponent == column->fPopupMenu) column->fPopupMenu = nullptr;
        if (AComponent == column->fDropDownMenu) column->fDropDownMenu = nullptr;
        if (AComponent == column->fLookupDataSet) column->fLookupDataSet = nullptr;
        if (AComponent == title->fPopupMenu) title->fPopupMenu = nullptr;
        if (AComponent == title->fDropDownMenu) title->fDropDownMenu = nullptr;
    }
    // The totals link drops the source before the grid's own link does.
    if (AComponent == fTotals->DataSource()) fTotals->DataLink()->SetDataSource(nullptr);
    if (AComponent == DataSource()) SetDataSource(nullptr);
    // A field's notice comes from the component's own destructor, when it no longer is a field to
    // a type test: every reference to it is dropped by its address alone.
    FieldRemoved(AComponent);
}

void TXCustomDBGrid::FieldRemoved(const TComponent* Field) {
    // The totals drop the field first, then the columns are changed inside one layout batch.
    TotalsFieldRemoved(Field);
    BeginLayout();
    bool changed = false;
    try {
        for (int i = 0; i < fColumns->Count(); ++i) {
            TXColumn* column = fColumns->Items(i);
            // Only the address is compared, as the note above requires.
            if (column->fField != Field) continue;
            column->SetField(nullptr);
            changed = true;
        }
    } catch (...) {
        // On failure the batch is still closed, which keeps BeginLayout and EndLayout balanced.
        EndLayout();
        throw;
    }
    TDataSet* dataSet = fDataLink->DataSet();
    // The layout is ended now only if a column changed and the data set is neither being destroyed
    // nor has its controls disabled. Otherwise DeferLayout takes the place of EndLayout.
    if (changed && dataSet && !dataSet->ComponentState().Contains(csDestroying) &&
        !dataSet->ControlsDisabled())
        EndLayout();
    else
        DeferLayout();
}

}  // namespace tv
