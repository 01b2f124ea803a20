// The data grid's structure: the update and layout brackets, the deferred layout, the layout
// itself (columns for the data, fixed columns, title and total rows, row heights), the row count
// that sizes the link's buffer, the tab stops and widths of the base columns, and the metrics.

#include <algorithm>
#include <utility>
#include <vector>

#include "controls/xdb_grid.h"
#include "platform/data/data_set.h"

namespace tv {

// ---------------------------------------------------------------- brackets

void TXCustomDBGrid::BeginUpdate() {
    // Nests: each BeginUpdate needs one EndUpdate.
    ++fUpdateLock;
}

void TXCustomDBGrid::EndUpdate() {
    // An unmatched EndUpdate leaves the count at zero.
    if (fUpdateLock > 0) --fUpdateLock;
}

// Also counts as an update. The outermost bracket starts the columns' update and records the open
// editor, which EndLayout or DeferLayout brings back.
void TXCustomDBGrid::BeginLayout() {
    BeginUpdate();
    if (fLayoutLock == 0) {
        fColumns->BeginUpdate();
        fLayoutHold = HoldEditor();
    }
    ++fLayoutLock;
}

void TXCustomDBGrid::EndLayout() {
    // An EndLayout with no open bracket does nothing.
    if (fLayoutLock == 0) return;
    // The counts fall only after the columns' bracket ended, so that the change notice it sends
    // finds the layout still locked: the layout just made covers it.
    auto lower = [this] {
        if (fLayoutLock == 1) fColumns->EndUpdate();
        --fLayoutLock;
        EndUpdate();
    };
    // Only the outermost EndLayout lays out. The editor is reopened after the counts fall.
    // fLayoutHold is emptied by the exchange so no later call reuses it.
    if (fLayoutLock == 1) {
        try {
            InternalLayout();
        } catch (...) {
            lower();
            throw;
        }
        lower();
        ReopenEditor(std::exchange(fLayoutHold, {}));
        return;
    }
    lower();
}

// Records whether the editor is open, over which column ID and on which row. fEditorHeld can later
// be cleared to cancel the reopening.
TXCustomDBGrid::TEditorHold TXCustomDBGrid::HoldEditor() {
    const TXColumn* column = EditorMode() ? SelectedColumn() : nullptr;
    fEditorHeld = column != nullptr;
    return {fEditorHeld, column ? column->ID() : -1, Row()};
}

void TXCustomDBGrid::ReopenEditor(const TEditorHold& hold) {
    // Reopens only when the editor was open at the hold, nothing cancelled it since, it is closed
    // now, the grid is not being destroyed, the link is active, and the same column and row are
    // current.
    if (!hold.open) return;
    const bool held = fEditorHeld;
    fEditorHeld = false;
    if (!held || EditorMode() || BeingDestroyed() || !fDataLink->Active()) return;
    const TXColumn* column = SelectedColumn();
    if (column && column->ID() == hold.columnID && Row() == hold.row) ShowEditor();
}

bool TXCustomDBGrid::TryBeginLayout() {
    // A layout starts here only when no update or layout bracket is open.
    if (fUpdateLock != 0 || fLayoutLock != 0) return false;
    BeginLayout();
    return true;
}

void TXCustomDBGrid::DeferLayout() {
    // Posts the layout message again. If a layout bracket is open, it lowers one level the way
    // EndLayout does but without laying out, and at zero it reopens the held editor.
    PostGridMessage(kLayoutMessage);
    if (fLayoutLock == 0) return;
    if (fLayoutLock == 1) fColumns->EndUpdate();
    --fLayoutLock;
    EndUpdate();
    if (fLayoutLock == 0) ReopenEditor(std::exchange(fLayoutHold, {}));
}

void TXCustomDBGrid::GridMessage(uint32_t Msg) {
    if (Msg != kLayoutMessage) return;
    // fScrollLock is raised while the deferred layout runs or is posted again, and lowered on a
    // throw.
    ++fScrollLock;
    try {
        if (TryBeginLayout())
            EndLayout();
        else
            DeferLayout();
    } catch (...) {
        --fScrollLock;
        throw;
    }
    --fScrollLock;
}

void TXCustomDBGrid::LayoutChanged() {
    // While anything is locked nothing happens here; an open layout bracket lays out when it
    // closes.
    if (TryBeginLayout()) EndLayout();
}

// ---------------------------------------------------------------- the layout

bool TXCustomDBGrid::ParentsExpanded(const TXColumn* Column) const {
    // Top-level columns count as expanded. A column fails if any ancestor is collapsed or hidden.
    for (TXColumn* p = Column->ParentColumn(); p; p = p->ParentColumn())
        if (!p->Expanded() || !p->Visible()) return false;
    return true;
}

void TXCustomDBGrid::InternalLayout() {
    const TComponentState state = ComponentState();
    // Nothing is laid out while the grid loads or is destroyed.
    if (state.Contains(csLoading) || state.Contains(csDestroying)) return;
    // A queued layout message is dropped because this layout covers it.
    RemoveGridMessage(kLayoutMessage);

    // Stored and default columns mixed (a default one before a stored one): the default ones go.
    bool defaultSeen = false;
    bool mixed = false;
    for (int i = 0; i < fColumns->Count() && !mixed; ++i) {
        if (!fColumns->Items(i)->Stored())
            defaultSeen = true;
        else if (defaultSeen)
            mixed = true;
    }
    // Deleting from the end keeps the remaining indexes valid. For example, [default, stored,
    // default] becomes [stored]. [stored, default] is not mixed and stays.
    if (mixed)
        for (int i = fColumns->Count() - 1; i >= 0; --i)
            if (!fColumns->Items(i)->Stored()) delete fColumns->Items(i);

    fIndicatorOffset = fOptions.Contains(dgIndicator) ? 1 : 0;
    // The field map is rebuilt on every layout, and filled only while the link is active. Columns
    // are laid out after it because default columns follow the map.
    fDataLink->ClearMapping();
    if (fDataLink->Active()) DefineFieldMap();
    LayoutColumns();

    fVisibleColumns.clear();
    for (int i = 0; i < fColumns->Count(); ++i)
        if (fColumns->Items(i)->Showing()) fVisibleColumns.push_back(fColumns->Items(i));
    // At least one grid column, even with no columns and no indicator.
    SetColCount(std::max(1, fColumns->Count() + fIndicatorOffset));

    LayoutFixedCols();
    RecomputeSelectionOffset();

    // One showing column past the fixed ones that cannot show an editor turns dgAlwaysShowEditor
    // off. Clearing fEditorHeld keeps the held editor from reopening when the layout ends.
    if (fOptions.Contains(dgAlwaysShowEditor))
        for (int i = FixedCols(); i < fColumns->Count(); ++i) {
            TXColumn* column = fColumns->Items(i);
            if (column->Showing() && !column->CanShowEditor()) {
                TXDBGridOptions options = fOptions;
                options.Exclude(dgAlwaysShowEditor);
                SetOptions(options);
                HideEditor();
                fEditorHeld = false;
                break;
            }
        }

    fTitleOffset = 0;
    if (fOptions.Contains(dgTitles)) {
        int depth = 0;
        for (TXColumn* column : fVisibleColumns) depth = std::max(depth, column->Depth());
        // One title row plus the deepest visible column's depth. For example, depth 2 gives 3
        // title rows.
        fTitleOffset = 1 + depth;
    }

    // The total area counts the blank row, header, value rows and footer, plus one row per record
    // of the totals link. For example, a blank row, a header and a footer give 3.
    fTotalOffset = fOptionsEx.Contains(dgBlankRow) ? 1 : 0;
    fTotalHeader = fOptionsEx.Contains(dgTotalHeader) ? 1 : 0;
    fTotalValues = fOptionsEx.Contains(dgTotalValues) ? TotalValueRows() : 0;
    fTotalFooter = fOptionsEx.Contains(dgTotalFooter) ? 1 : 0;
    fTotalOffset += fTotalHeader + fTotalValues + fTotalFooter;
    if (fOptionsEx.Contains(dgTotalFields) && fTotals->DataLink()->Active())
        fTotalOffset += fTotals->DataLink()->RecordCount();

    // The first count makes the title rows exist, since CalcRowHeights sets heights only on rows
    // below RowCount. The second recounts with the new heights.
    UpdateRowCount();
    CalcRowHeights();
    UpdateRowCount();

    // The current grid column must show a column: the next one that does.
    TXColumn* current = SelectedColumn();
    // If no column to the right is showing, the current one stays.
    if (current && !current->Showing())
        for (int raw = Col() + 1; raw < ColCount(); ++raw)
            if (TXColumn* next = RawToColumn(raw); next && next->Showing()) {
                SetCol(raw);
                break;
            }

    UpdateScrollBar();
    UpdateColumnTabs();
    UpdateActive();
    UpdateRowCount();
    Invalidate();
}

void TXCustomDBGrid::DefineFieldMap() {
    if (fColumns->State() == csCustomized) {
        // One entry per column; a column whose field is missing maps to none.
        fDataLink->SetSparseMap(true);
        for (int i = 0; i < fColumns->Count(); ++i) fDataLink->AddMapping(fColumns->Items(i)->FieldName());
        return;
    }
    // A field enters the default map only when it and every field it belongs to are visible, so a
    // hidden object field hides all its sub-fields.
    fDataLink->SetSparseMap(false);
    // An object field is followed by its sub-fields, which its column heads as a group.
    for (TField* field : fDataLink->DataSet()->FieldList()) {
        bool visible = true;
        for (TField* f = field; f && visible; f = f->ParentField()) visible = f->Visible();
        if (visible) fDataLink->AddMapping(field->FullName());
    }
}

void TXCustomDBGrid::LayoutColumns() {
    if (fColumns->State() == csCustomized) {
        // Each column looks its field up again; nothing is added or taken away.
        for (int i = 0; i < fColumns->Count(); ++i) {
            TXColumn* column = fColumns->Items(i);
            TField* field = nullptr;
            TDataSet* dataSet = fDataLink->DataSet();
            // A column is matched to a field only when it has a field name and the dataset is
            // active or has persistent fields. Otherwise it gets none.
            if (dataSet && !column->FieldName().empty() && (dataSet->Active() || !dataSet->DefaultFields()))
                field = dataSet->FindField(column->FieldName());
            column->SetField(field);
        }
        return;
    }
    LayoutDefaultColumns();
}

void TXCustomDBGrid::LayoutDefaultColumns() {
    const bool linkActive = fDataLink->Active();
    // Default columns whose field is gone or no longer mapped are deleted. An inactive link with
    // default fields clears them all.
    if (linkActive || !fDataLink->DefaultFields()) {
        for (int i = fColumns->Count() - 1; i >= 0; --i) {
            TXColumn* column = fColumns->Items(i);
            TField* field = column->Field();
            bool mapped = false;
            for (int m = 0; m < fDataLink->FieldCount() && !mapped; ++m) mapped = fDataLink->Fields(m) == field;
            if (!field || !mapped) delete column;
        }
    } else
        fColumns->Clear();
    // Each mapped field reuses the first column for it at or after position i, or gets a new
    // default column, and moves to position i. For example, map [A, B] over columns [B, A] gives
    // [A, B]. With no mapped fields one pass still runs and leaves a single column without a
    // field.
    const int passes = std::max(1, fDataLink->FieldCount());
    for (int i = 0; i < passes; ++i) {
        TField* field = fDataLink->Fields(i);
        TXColumn* column = nullptr;
        for (int j = i; j < fColumns->Count() && !column; ++j)
            if (field && fColumns->Items(j)->Field() == field) column = fColumns->Items(j);
        if (!column) {
            column = fColumns->InternalAdd();
            column->SetField(field);
        }
        column->TCollectionItem::SetIndex(std::min(i, fColumns->Count() - 1));
    }
    // Auto columns are added after the field columns and each moves to the front.
    if (fOptionsExt.Contains(dgAutoSelectColumn)) fColumns->InternalAddAutoSelect(false);
    if (fOptionsExt.Contains(dgAutoNumberColumn)) fColumns->InternalAddAutoNumber(false);
}

void TXCustomDBGrid::LayoutFixedCols() {
    const int count = fColumns->Count();
    // Inactive default columns fix only the indicator.
    if (!fDataLink->Active() && fColumns->State() != csCustomized) {
        TCustomGrid::SetFixedCols(fIndicatorOffset);
        return;
    }
    // A group heads ExpandCols columns: no more than follow it, and through its last member.
    for (int i = count - 1; i >= 0; --i) {
        TXColumn* column = fColumns->Items(i);
        // The span is cut to the columns after this one. For example, with 5 columns, position 3
        // and a span of 4, the span becomes 1.
        column->fExpandCols = std::min(column->fExpandCols, count - 1 - i);
        if (column->Expandable()) {
            TXColumn* last = ColumnAtDepth(fColumns->Items(i + column->fExpandCols), column->Depth());
            if (last) column->fExpandCols = last->ExpandIndex() - i;
        }
    }
    // At most count - 1, so one column always scrolls. With no columns this is -1, which the max
    // below turns into 0.
    fFixedCols = std::min(fFixedCols, count - 1);
    if (fFixedCols > 0) {
        // Fixed columns take whole top-level groups; a group that would fix every column is the
        // last one fixed by its first column.
        TXColumn* top = ColumnAtDepth(fColumns->Items(fFixedCols - 1), 0);
        const int widened = top ? top->ExpandIndex() + 1 : fFixedCols;
        // The fixed part is widened to the end of the top-level group holding its last column. For
        // example, with 6 columns and two fixed, if column 1 is in a group ending at 3, four
        // become fixed. If that would fix all of them, only the columns before the group's head
        // stay fixed.
        fFixedCols = widened >= count && top ? top->Index() : widened;
    }
    TCustomGrid::SetFixedCols(fIndicatorOffset + std::max(0, fFixedCols));
}

// ---------------------------------------------------------------- row heights

int TXCustomDBGrid::ColumnTitleHeight(TXColumn* Column) {
    // The title's text lines, the style's spacing, and its header rows at the header row height.
    return TextHeightOf(Column->Title()->Font()) * fTitleLinesCount + fGridStyle->TitleRowSpace() +
           Column->Title()->HeaderRowCount() * fHeaderRowHeight;
}

void TXCustomDBGrid::CalcRowHeights() {
    const int rowLine = RowLineWidth();
    fLineHeight = TextHeightOf(Font());
    // For example, a 1-pixel row line, a 16-pixel line height, 2 lines and a spacing of 4 give 37.
    SetDefaultRowHeight(rowLine + fLineHeight * fLinesCount + fGridStyle->DataRowSpace());

    fHeaderRowHeight = 0;
    if (fOptions.Contains(dgTitles) && fTitleOffset > 0) {
        if (fOptions.Contains(dgTitleHeaders))
            fHeaderRowHeight = TextHeightOf(fHeaderFont.get()) * fHeaderLinesCount + fGridStyle->HeaderRowSpace() +
                               rowLine;
        std::vector<int> heights(static_cast<size_t>(fTitleOffset), 0);
        // Expanded columns raise the row of their depth; a leaf spans the rows from its depth to
        // the last, and what the rows above it leave raises the last.
        for (int i = 0; i < fColumns->Count(); ++i) {
            TXColumn* column = fColumns->Items(i);
            if (!column->Visible() || !column->Expanded() || !ParentsExpanded(column)) continue;
            // Deeper columns are cut to the last title row.
            const int d = std::min(column->Depth(), fTitleOffset - 1);
            heights[static_cast<size_t>(d)] = std::max(heights[static_cast<size_t>(d)], ColumnTitleHeight(column));
        }
        for (TXColumn* column : fVisibleColumns) {
            int rest = ColumnTitleHeight(column);
            // For example, with 3 title rows, a leaf at depth 0 with title height 50 and rows of
            // 20 and 15 leaves 15 for the last row.
            for (int d = column->Depth(); d <= fTitleOffset - 2; ++d) rest -= heights[static_cast<size_t>(d)];
            int& last = heights[static_cast<size_t>(fTitleOffset - 1)];
            last = std::max(last, rest);
        }
        // When no expanded column set the first title row, its height comes from the title font.
        if (heights[0] == 0)
            heights[0] = TextHeightOf(fTitleFont.get()) * fTitleLinesCount + fGridStyle->TitleRowSpace();
        for (int i = 0; i < fTitleOffset && i < RowCount(); ++i) SetRowHeights(i, heights[static_cast<size_t>(i)]);
    }

    // A blank row alone needs no total row height.
    fTotalRowHeight = fTotalOffset > 1 ? TotalRowHeightFromFonts() : 0;
    fRowCalculated = true;
}

void TXCustomDBGrid::SetTotalRowHeights(bool forCounting) {
    if (fTotalOffset == 0) return;
    const int rows = RowCount();
    const int rowLine = RowLineWidth();
    // While counting, the rows at the bottom take the default height. The blank row after the
    // titles is set to minus the line width, so with its line it takes no space.
    if (forCounting) {
        // The total rows stand right after the titles while the base grid counts what fits.
        for (int i = rows - fTotalOffset; i < rows; ++i) SetRowHeights(i, DefaultRowHeight());
        SetRowHeights(fTitleOffset, -rowLine);
        for (int i = 1; i < fTotalOffset; ++i) SetRowHeights(fTitleOffset + i, fTotalRowHeight);
        return;
    }
    for (int i = rows - fTotalOffset + 1; i < rows; ++i) SetRowHeights(i, fTotalRowHeight);
    // After counting, the blank row takes what is left of the client height, less its line.
    SetRowHeights(rows - fTotalOffset, std::max(0, BlankHeight()) - rowLine);
}

void TXCustomDBGrid::UpdateRowCount() {
    if (fOptions.Contains(dgRowSelect) && fOptions.Contains(dgRowScroll) && fScrollLock > 0) return;
    if (fScrollLock >= 1000) return;
    const int oldRows = RowCount();
    // Titles, totals and one data row are the least the grid shows.
    const int least = fTitleOffset + fTotalOffset + 1;
    if (RowCount() < least) SetRowCount(least);
    SetFixedRows(fTitleOffset);
    // Outside a layout the editor comes back here; inside one, when the layout ends.
    const TEditorHold hold = fLayoutLock == 0 ? HoldEditor() : TEditorHold{};
    // The lock is lowered even when the count throws.
    ++fInvalidateLock;
    auto body = [&] {
        if (fDataLink->Active() && fDataLink->RecordCount() > 0 && fWindowCreated) {
            SetTotalRowHeights(true);
            // The row count is raised so the base grid counts the rows that fit on screen rather
            // than those that exist. The link's buffer is sized to that.
            SetRowCount(1000);
            fDataLink->SetBufferCount(VisibleDataRowCount());
            // For example, 20 records, 2 title rows and 3 total rows give 25.
            SetRowCount(std::max(least, fDataLink->RecordCount() + fTitleOffset + fTotalOffset));
            // Rows that held the totals while counting go back to the data row height.
            for (int i = fTitleOffset; i < fTitleOffset + fTotalOffset && i < RowCount() - fTotalOffset; ++i)
                SetRowHeights(i, DefaultRowHeight());
            SetTotalRowHeights(false);
            SetTopRow(TCustomGrid::FixedRows());
            UpdateActive();
        } else {
            SetRowCount(least);
            SetTotalRowHeights(false);
        }
    };
    try {
        body();
    } catch (...) {
        --fInvalidateLock;
        throw;
    }
    --fInvalidateLock;
    ReopenEditor(hold);
    // A changed count repaints everything. Otherwise, when row lines exactly fill the client
    // height, only the last row is repainted.
    if (RowCount() != oldRows)
        Invalidate();
    else if (!fDoubleBuffered && fOptions.Contains(dgRowLines) && fTotalOffset == 0 &&
             TitleHeight() + DataRowsHeight() == ClientHeight())
        InvalidateRow(RowCount() - 1);
}

void TXCustomDBGrid::UpdateColumnTabs() {
    const bool linkActive = fDataLink->Active();
    for (int i = 0; i < fColumns->Count(); ++i) {
        TXColumn* column = fColumns->Items(i);
        const int raw = i + fIndicatorOffset;
        // Columns past the grid's columns get no tab stop or width.
        if (raw >= ColCount()) break;
        TField* field = column->Field();
        bool stop = column->Showing() && !column->ReadOnly() && linkActive && field && !field->Calculated() &&
                    !field->ReadOnly();
        if (stop && field->Lookup()) {
            // A lookup field is as read-only as its key field.
            TField* key = field->DataSet()->FindField(field->KeyFields());
            stop = field->LookupDataSet() && key && !key->ReadOnly();
        }
        SetTabStops(raw, stop);
        const int width = column->Width();
        if (width != ColWidths(raw)) {
            SetColWidths(raw, width);
            // fLastResizedCol records the column whose width was pushed last; ColWidthsChanged
            // resets it to -1.
            fLastResizedCol = raw;
        }
    }
    if (fOptions.Contains(dgIndicator) && ColWidths(0) != fIndicatorWidth) {
        SetColWidths(0, fIndicatorWidth);
        fLastResizedCol = 0;
    }
}

void TXCustomDBGrid::ColWidthsChanged() {
    TCustomGrid::ColWidthsChanged();
    // Widths are copied back only when no bracket is open. This also stops the column updates the
    // copy sends from starting a second copy.
    if ((fDataLink->Active() || fColumns->State() == csCustomized) && TryBeginLayout()) {
        auto body = [this] {
            ++fScrollLock;
            try {
                // While the columns stretch, only those sized here take their new widths: the
                // stretch one of them sets off gives the others widths the base grid does not
                // show yet.
                std::vector<std::pair<TXColumn*, int>> sized;
                for (int i = 0; i < fColumns->Count() && i + fIndicatorOffset < ColCount(); ++i)
                    if (const int width = ColWidths(i + fIndicatorOffset);
                        !fStretchActive || width != fColumns->Items(i)->Width())
                        sized.emplace_back(fColumns->Items(i), width);
                // All widths are read before any is set, so one column's change cannot alter the
                // widths read for the others.
                for (const auto& [column, width] : sized) column->SetWidth(width);
            } catch (...) {
                --fScrollLock;
                throw;
            }
            --fScrollLock;
        };
        try {
            body();
        } catch (...) {
            EndLayout();
            throw;
        }
        EndLayout();
        RefreshEditor();
    }
    // OnColumnResize runs on every width change, whether or not the columns took the widths.
    if (OnColumnResize) OnColumnResize(this);
    fLastResizedCol = -1;
}

void TXCustomDBGrid::SetLeftColumn(int RawCol) {
    // The view never starts left of the first scrolling column.
    SetLeftCol(std::max(RawCol, fIndicatorOffset + FixedCols()));
}

void TXCustomDBGrid::SetDataLeftCol(int value) {
    // `value` counts data columns only; the indicator is added here.
    SetLeftColumn(value + fIndicatorOffset);
    LayoutChanged();
}

// ---------------------------------------------------------------- metrics

int TXCustomDBGrid::ColLineWidth() const {
    return fOptions.Contains(dgColLines) ? GridLineWidth() : 0;
}

int TXCustomDBGrid::RowLineWidth() const {
    return fOptions.Contains(dgRowLines) ? GridLineWidth() : 0;
}

int TXCustomDBGrid::TitleHeight() const {
    int height = 0;
    // Each title row counts with its row line.
    for (int i = 0; i < fTitleOffset && i < RowCount(); ++i) height += RowHeights(i) + RowLineWidth();
    return height;
}

namespace {
// The one pixel a total area or blank row gains or loses at the bottom edge: without a horizontal
// bar, unthemed and without a single 3D border the last line is the frame's.
bool BottomLineShared(const TXCustomDBGrid& grid) {
    return grid.ScrollBarHeight() == 0 && !grid.IsGridThemed() && !(grid.BorderStyle() == bsSingle && grid.Ctl3D());
}
}  // namespace

int TXCustomDBGrid::TotalHeight() const {
    int height = 0;
    const int rows = RowCount();
    // The rows after the blank row, skipping any index below zero.
    for (int i = rows - fTotalOffset + 1; i < rows; ++i)
        if (i >= 0) height += RowHeights(i) + RowLineWidth();
    // With the bottom line shared, the total area loses one pixel.
    if (fTotalOffset >= 2 && BottomLineShared(*this)) --height;
    return height;
}

int TXCustomDBGrid::DataRowsHeight() const {
    // At least one row height, even with no data rows.
    return std::max(1, DataRowCount()) * RowHeight();
}

int TXCustomDBGrid::DataHeight() const {
    return ClientHeight() - TitleHeight() - TotalHeight();
}

int TXCustomDBGrid::BlankHeight() const {
    // The client height left under titles, data rows and totals. A lone blank row gains the shared
    // pixel.
    int height = ClientHeight() - TitleHeight() - TotalHeight() - DataRowsHeight();
    if (fTotalOffset == 1 && BottomLineShared(*this)) ++height;
    return height;
}

int TXCustomDBGrid::ColumnsWidth() const {
    // Indicator and visible columns, each with its column line.
    int width = fOptions.Contains(dgIndicator) ? fIndicatorWidth + ColLineWidth() : 0;
    for (TXColumn* column : fVisibleColumns) width += column->Width() + ColLineWidth();
    return width;
}

int TXCustomDBGrid::FixedColsWidth() const {
    int width = fOptions.Contains(dgIndicator) ? fIndicatorWidth + ColLineWidth() : 0;
    // FixedCols() counts data columns, so the indicator is added separately.
    for (int i = 0; i < FixedCols() && i < fColumns->Count(); ++i)
        if (fColumns->Items(i)->Showing()) width += fColumns->Items(i)->Width() + ColLineWidth();
    return width;
}

int TXCustomDBGrid::ScrollBarHeight() const {
    return ScrollBarShown(true) ? ScrollBarExtent() : 0;
}

int TXCustomDBGrid::ScrollBarWidth() const {
    const bool vertical = fScrollBars == ssVertical || fScrollBars == ssBoth;
    // Only a vertical or both-ways scroll-bar setting counts, and only while the bar is shown.
    return vertical && ScrollBarShown(false) ? ScrollBarExtent() : 0;
}

int TXCustomDBGrid::VisibleDataRowCount() const {
    // At least one, even when the totals take every visible row.
    return std::max(1, VisibleRowCount() - fTotalOffset);
}

int TXCustomDBGrid::TotalRowCount() const {
    // The total rows without the blank row.
    return fOptionsEx.Contains(dgBlankRow) ? std::max(0, fTotalOffset - 1) : fTotalOffset;
}

int TXCustomDBGrid::TotalFieldsRowCount() const {
    // What is left are the totals dataset's record rows. For example, with a blank row, header, 2
    // value rows, footer and 4 records, 8 minus 4 leaves 4.
    return TotalRowCount() - fTotalHeader - fTotalValues - fTotalFooter;
}

}  // namespace tv
