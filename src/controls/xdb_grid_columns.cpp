// The grid's column collection (xdb_columns.h): stored and default columns, the grid's own
// numbering and selection columns, rebuilding from the fields, copying, and the change notice.

#include "controls/xdb_collection_support.h"
#include "controls/xdb_columns.h"
#include "controls/xdb_grid.h"
#include "controls/xdb_inplace_edit.h"
#include "platform/data/data_set.h"
#include "platform/rtl/class_info.h"

namespace tv {

// The class record is built on the first call and the same object is returned on every later call.
const TClassInfo& TXDBGridColumns::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TXDBGridColumns>("TXDBGridColumns").Build();
    return info;
}

// AGrid may be null; every method below checks fGrid before using it, and without a grid Assign
// falls back to the plain collection copy.
TXDBGridColumns::TXDBGridColumns(TXCustomDBGrid* AGrid, const TClassInfo& ColumnClass)
    : TCollection(ColumnClass), fGrid(AGrid) {}

TPersistent* TXDBGridColumns::Owner() const {
    return fGrid;
}

// Columns added here keep the item's own stored flag; only InternalAdd clears it.
TXColumn* TXDBGridColumns::Add() {
    return static_cast<TXColumn*>(TCollection::Add());
}

TXColumn* TXDBGridColumns::InternalAdd() {
    // Made inside the grid's layout, which counts it a default column before it looks again.
    auto* column = static_cast<TXColumn*>(TCollection::Add());
    // Not stored: State reads this flag on the last column, and InternalLayout deletes any
    // unstored column that comes before a stored one.
    column->fStored = false;
    return column;
}

// Puts an auto column at the front, right-aligned or centred, with its title, 48 pixels wide while
// the grid shows data.
void TXDBGridColumns::SetUpAutoColumn(TXColumn& column, TAlignment alignment, const char* caption, bool linkActive) {
    // Both auto columns move to index 0. A second one pushes the first to index 1.
    column.TCollectionItem::SetIndex(0);
    column.fAlignment = alignment;
    // Each value set here is paired with its flag in fAssignedValues, which records that the
    // column carries it explicitly.
    column.fAssignedValues.Include(cvAlignment);
    column.fSuppressRTL = true;
    column.fTitle->fAlignment = alignment;
    column.fTitle->fCaption = caption;
    column.fAssignedValues.Include(cvTitleAlignment);
    column.fAssignedValues.Include(cvTitleCaption);
    // Without an active link the width is left as it was.
    if (linkActive) {
        column.fWidth = kAutoColumnWidth;
        column.fAssignedValues.Include(cvWidth);
    }
}

TXColumn* TXDBGridColumns::InternalAddAutoNumber(bool stored) {
    // The add and the setup run inside one layout bracket, so the grid lays out once, at
    // EndLayout. The catch closes the bracket on a throw so the lock counts stay balanced.
    if (fGrid) fGrid->BeginLayout();
    TXColumn* column = nullptr;
    try {
        // `stored` picks a stored column through Add or a default column through InternalAdd.
        column = stored ? Add() : InternalAdd();
        column->fAutoNumber = true;
        SetUpAutoColumn(*column, taRightJustify, kAutoNumberCaption, fGrid && fGrid->DataLink()->Active());
    } catch (...) {
        if (fGrid) fGrid->EndLayout();
        throw;
    }
    if (fGrid) fGrid->EndLayout();
    return column;
}

TXColumn* TXDBGridColumns::InternalAddAutoSelect(bool stored) {
    // Same bracket and choice as the numbering column, but this column is marked as a check box
    // and centred.
    if (fGrid) fGrid->BeginLayout();
    TXColumn* column = nullptr;
    try {
        column = stored ? Add() : InternalAdd();
        column->fCheckBox = true;
        SetUpAutoColumn(*column, taCenter, kAutoSelectCaption, fGrid && fGrid->DataLink()->Active());
    } catch (...) {
        if (fGrid) fGrid->EndLayout();
        throw;
    }
    if (fGrid) fGrid->EndLayout();
    return column;
}

// The public add makes a stored column, so the collection becomes customized when it is last.
TXColumn* TXDBGridColumns::AddAutoNumber() {
    return InternalAddAutoNumber(true);
}

TXColumn* TXDBGridColumns::AddAutoSelect() {
    return InternalAddAutoSelect(true);
}

TDBGridColumnsState TXDBGridColumns::State() const {
    // Only the last column decides. For example, [default, default, stored] is csCustomized, and
    // an empty collection is csDefault.
    return Count() > 0 && Items(Count() - 1)->Stored() ? csCustomized : csDefault;
}

void TXDBGridColumns::SetState(TDBGridColumnsState value) {
    if (value == State()) return;
    // Customizing builds stored columns from the fields; going back to default clears them so the
    // next layout makes default ones.
    if (value == csCustomized)
        RebuildColumns();
    else
        Clear();
}

void TXDBGridColumns::RebuildColumns() {
    TDataSource* source = fGrid ? fGrid->DataSource() : nullptr;
    TDataSet* dataSet = source ? source->DataSet() : nullptr;
    // Without a grid, source or dataset the collection is only emptied.
    if (!dataSet) {
        Clear();
        return;
    }
    fGrid->BeginLayout();
    try {
        Clear();
        // An object field is followed by its sub-fields' columns, which it heads.
        for (TField* field : dataSet->FieldList()) Add()->SetFieldName(field->FullName());
        // The selection column is added before the numbering one, and each moves to the front, so
        // numbering ends first and selection second. Neither is added when the dataset has no
        // fields.
        if (Count() > 0) {
            if (fGrid->OptionsExt().Contains(dgAutoSelectColumn)) AddAutoSelect();
            if (fGrid->OptionsExt().Contains(dgAutoNumberColumn)) AddAutoNumber();
        }
    } catch (...) {
        fGrid->EndLayout();
        throw;
    }
    fGrid->EndLayout();
}

void TXDBGridColumns::RestoreDefaults() {
    RestoreItemDefaults(*this);
}

// Without a grid the plain collection copy is all.
void TXDBGridColumns::Assign(TPersistent* Source) {
    if (!fGrid) {
        TCollection::Assign(Source);
        return;
    }
    fGrid->BeginLayout();
    const bool stretch = fGrid->StretchMode();
    // Stretching is off while the items are copied. `restore` turns it back on before EndLayout,
    // so the layout made there sees the grid's own stretch mode.
    fGrid->SetStretchMode(false);
    auto restore = [&] {
        fGrid->SetStretchMode(stretch);
        fGrid->EndLayout();
    };
    try {
        TCollection::Assign(Source);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TXDBGridColumns::Update(TCollectionItem* Item) {
    // Nothing happens while the grid loads.
    if (!fGrid || fGrid->ComponentState().Contains(csLoading)) return;
    // A null item means the collection as a whole changed, so the whole layout runs again.
    if (!Item) {
        fGrid->LayoutChanged();
        return;
    }
    auto* column = static_cast<TXColumn*>(Item);
    fGrid->InvalidateGridCol(column);
    // A column with no grid position, or a position past the grid's columns, gets no width pushed.
    const int raw = fGrid->ColumnToRaw(column);
    if (raw >= 0 && raw < fGrid->ColCount()) fGrid->SetColWidths(raw, column->Width());
    // The editor over the column reads in its direction (SuppressRTL, alignment) at once.
    if (column == fGrid->SelectedColumn())
        if (auto* editor = dynamic_cast<TXInplaceEditList*>(fGrid->InplaceEditor())) editor->DirectionChanged();
}

}  // namespace tv
