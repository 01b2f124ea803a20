// The data grid: making and freeing it, its small properties, the hooks that raise its events, the
// selected column and the fonts' reactions.

#include "controls/xdb_grid.h"

#include "controls/xdb_grid_glyphs.h"
#include "platform/data/data_set.h"
#include "platform/gui/application.h"
#include "platform/gui/image_list.h"
#include "platform/gui/menu.h"
#include "platform/rtl/bracket.h"
#include "platform/rtl/class_info.h"

namespace tv {

// Built once, on the first call, by the function-local static; later calls return the same object.
const TClassInfo& TXCustomDBGrid::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TXCustomDBGrid>("TXCustomDBGrid").Build();
    return info;
}

const TClassInfo& TXDBGrid::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TXDBGrid>("TXDBGrid").Build();
    return info;
}

// The fonts exist before the body runs, so their OnChange hooks can be set below; the starting
// options depend on the user locale.
TXCustomDBGrid::TXCustomDBGrid(TComponent* AOwner)
    : TCustomGrid(AOwner),
      fTitleFont(std::make_unique<TFont>()),
      fHeaderFont(std::make_unique<TFont>()),
      fOptions(DefaultOptionsFor(KoreanUserLocale())),
      fOptionsEx(kDefaultGridOptionsEx),
      fOptionsExt(kDefaultGridOptionsExt) {
    fKoreanLocale = KoreanUserLocale();
    // The grid drives the vertical bar itself; the base grid only the horizontal one.
    TCustomGrid::SetScrollBars(ssHorizontal);
    // The base grid gets a fixed option set here; the grid's own fOptions are kept apart and start
    // from DefaultOptionsFor.
    TCustomGrid::SetOptions(
        {goVertLine, goHorzLine, goRowSizing, goColSizing, goColMoving, goEditing, goTabs});
    fColumns = CreateColumns();
    // Two rows by two columns is the smallest frame for the default offsets: one title row and one
    // data row, the indicator and one column.
    SetRowCount(2);
    SetColCount(2);
    // The data link is made after the columns, which the grid's reactions to the link rely on.
    fDataLink = CreateDataLink();
    SetColor(clWindow);
    SetParentColor(false);
    // Both the title font and the header font report to TitleFontChanged, so a change to either
    // stops following the parent font.
    fTitleFont->OnChange = [this](TObject*) { TitleFontChanged(); };
    fBookmarks = std::make_unique<TXBookmarkList>(this);
    fHeaderFont->OnChange = [this](TObject*) { TitleFontChanged(); };
    fGridStyle = CreateGridStyle();
    fScrollProp = CreateScrollProp();
    fSettings = CreateSettings();
    fGradient = CreateGradient();
    // A change to the gradient's looks lays the grid out again.
    fGradient->OnChange = [this](TObject*) { LayoutChanged(); };
    fTotals = CreateTotals();
    fSelectedCols = std::make_unique<TXColumnList>(this);
    fIndicators = std::make_unique<TImageList>();
    // The indicator and check-box images come from built-in strips; fMarkers starts empty and is
    // filled by Markers() for the marker style in use.
    LoadGlyphStrip(fIndicators.get(), TGridGlyphStrip::Indicators);
    fCheckBoxes = std::make_unique<TImageList>();
    LoadGlyphStrip(fCheckBoxes.get(), TGridGlyphStrip::CheckBoxes);
    fMarkers = std::make_unique<TImageList>();
    HideEditor();
}

// Saving the layout comes first, while every part is still whole; HandleGuiException reports a
// failure so the destructor itself does not throw.
TXCustomDBGrid::~TXCustomDBGrid() {
    // The layout is saved while the grid is whole; a failure is reported and the grid still goes.
    if (fSettings->Active()) {
        try {
            fSettings->AutoSave();
        } catch (...) {
            HandleGuiException(this);
        }
    }
    // From here on the grid reacts to nothing: links, fields and rings let go of it first.
    BeginDestroy();
    // The change hooks capture `this`; clearing them keeps a font or gradient change during
    // teardown from calling into a grid being destroyed.
    fTitleFont->OnChange = nullptr;
    fHeaderFont->OnChange = nullptr;
    fGradient->OnChange = nullptr;
    // These image lists are not owned by the grid; only the pointers are dropped.
    fIndicatorImages = fTitleMarkers = fTitleImages = nullptr;
    SetMasterGrid(nullptr);
    ReleaseFollowers();
    fTotals->DataLink()->SetDataSource(nullptr);
    fDataLink->SetDataSource(nullptr);
}

// The factories are virtual so that a descendant may supply its own parts; each part is given the
// grid as its owner.
std::unique_ptr<TXDBGridColumns> TXCustomDBGrid::CreateColumns() {
    return std::make_unique<TXDBGridColumns>(this, TXColumn::StaticClassInfo());
}

std::unique_ptr<TXGridDataLink> TXCustomDBGrid::CreateDataLink() {
    return std::make_unique<TXGridDataLink>(this);
}

std::unique_ptr<TXFGradientButton> TXCustomDBGrid::CreateGradient() {
    return std::make_unique<TXFGradientButton>(this);
}

std::unique_ptr<TXGridStyle> TXCustomDBGrid::CreateGridStyle() {
    return std::make_unique<TXGridStyle>(this);
}

std::unique_ptr<TXScrollProp> TXCustomDBGrid::CreateScrollProp() {
    return std::make_unique<TXScrollProp>(this);
}

std::unique_ptr<TXDBGridSettings> TXCustomDBGrid::CreateSettings() {
    return std::make_unique<TXDBGridSettings>(this);
}

std::unique_ptr<TXTotalDataLink> TXCustomDBGrid::CreateTotalDataLink() {
    return std::make_unique<TXTotalDataLink>(this);
}

std::unique_ptr<TXDBGridTotals> TXCustomDBGrid::CreateTotals() {
    return std::make_unique<TXDBGridTotals>(this);
}

// ---------------------------------------------------------------- the window and loading

void TXCustomDBGrid::SetParent(TWinControl* AParent) {
    TCustomGrid::SetParent(AParent);
    // The window is made once, on the first parent; fWindowCreated keeps a later reparenting from
    // making it again.
    if (AParent && !fWindowCreated) CreateWnd();
}

void TXCustomDBGrid::CreateWnd() {
    // The flag is set before the updates run, so SetParent cannot start CreateWnd again while they
    // are under way.
    fWindowCreated = true;
    UpdateRowCount();
    UpdateActive();
    UpdateScrollBar();
    SaveOriginalIme();
}

void TXCustomDBGrid::Loaded() {
    TCustomGrid::Loaded();
    // Customized columns give the raw column count: 5 columns with an indicator offset of 1 give 6
    // raw columns.
    if (fColumns->State() == csCustomized) SetColCount(fColumns->Count() + fIndicatorOffset);
    fSettings->GridLoaded();
    LayoutChanged();
}

// ---------------------------------------------------------------- fonts

void TXCustomDBGrid::TitleFontChanged() {
    // A title font changed by the user, not while loading and not by DoFontChanged copying the
    // parent font, stops following the parent font.
    if (!fSelfChangingTitleFont && !ComponentState().Contains(csLoading)) SetParentFont(false);
    // The title font matters to the layout only while titles show.
    if (fOptions.Contains(dgTitles)) LayoutChanged();
}

void TXCustomDBGrid::DoFontChanged(bool ByParent) {
    if (BeingDestroyed()) return;
    // All columns refresh under one layout lock, so EndLayout lays out once instead of once per
    // column.
    Bracketed([&] { BeginLayout(); }, [&] { EndLayout(); },
              [&] {
                  for (int i = 0; i < fColumns->Count(); ++i) fColumns->Items(i)->RefreshDefaultFont();
              });
    // The title, header and total fonts copy the grid font only when the parent changed it and
    // ParentFont is on.
    if (!ByParent || !ParentFont()) return;
    // The flag keeps the TitleFontChanged calls that the Assign calls trigger from turning
    // ParentFont off; it is reset on failure as well, before rethrowing.
    fSelfChangingTitleFont = true;
    try {
        fTitleFont->Assign(Font());
        fHeaderFont->Assign(Font());
        fTotals->CopyFont(Font());
    } catch (...) {
        fSelfChangingTitleFont = false;
        throw;
    }
    fSelfChangingTitleFont = false;
    LayoutChanged();
    RefreshEditor();
}

TCanvas* TXCustomDBGrid::MeasureCanvas(const TFont* font) {
    TCanvas* canvas = Canvas();
    // The grid's canvas keeps the font assigned here after the call; a null font measures with
    // whatever font the canvas already has.
    if (font) canvas->Font()->Assign(const_cast<TFont*>(font));
    return canvas;
}

int TXCustomDBGrid::TextHeightOf(const TFont* font) {
    return MeasureCanvas(font)->TextHeight("Wg");
}

// ---------------------------------------------------------------- small properties

void TXCustomDBGrid::SetHint(const std::string& value) {
    TCustomGrid::SetHint(value);
    fMainHint = value;
}

void TXCustomDBGrid::SetFillerPopupMenu(TPopupMenu* value) {
    fFillerPopupMenu = value;
    // The grid registers with the menu so that it is told when the menu is freed.
    if (value) value->FreeNotification(this);
}

void TXCustomDBGrid::SetIndicatorPopupMenu(TPopupMenu* value) {
    fIndicatorPopupMenu = value;
    if (value) value->FreeNotification(this);
}

int TXCustomDBGrid::DataRowCount() const {
    return fDataLink->Active() ? fDataLink->RecordCount() : 0;
}

int TXCustomDBGrid::Position() const {
    return fDataLink->Active() ? fDataLink->ActiveRecord() : 0;
}

void TXCustomDBGrid::SetPosition(int value) {
    if (!fDataLink->Active()) return;
    // With 10 buffered records, a value of 15 is clamped to 9 and the link moves by 9 minus its
    // active record; an empty buffer clamps to 0.
    value = std::clamp(value, 0, std::max(0, fDataLink->RecordCount() - 1));
    fDataLink->MoveBy(value - fDataLink->ActiveRecord());
}

int TXCustomDBGrid::RecCount() const {
    // With forced sequencing the grid's own counters answer, not the dataset.
    if (ForcedSequence()) return fRecCount;
    return fDataLink->Active() ? fDataLink->DataSet()->RecordCount() : -1;
}

int TXCustomDBGrid::RecNumber() const {
    if (ForcedSequence()) return fRecNumber;
    return fDataLink->Active() ? fDataLink->DataSet()->RecNo() : -1;
}

void TXCustomDBGrid::SetRecNumber(int value) {
    if (fDataLink->Active()) fDataLink->DataSet()->SetRecNo(value);
}

TXColumn* TXCustomDBGrid::RawToColumn(int ACol) const {
    // With an indicator offset of 1, raw column 0 gives index -1 and no column; raw column 3 gives
    // column 2.
    const int index = ACol - fIndicatorOffset;
    return index >= 0 && index < fColumns->Count() ? fColumns->Items(index) : nullptr;
}

int TXCustomDBGrid::ColumnToRaw(const TXColumn* Column) const {
    // A null column or one belonging to another grid's collection gives -1.
    if (!Column || Column->Collection() != fColumns.get()) return -1;
    return Column->Index() + fIndicatorOffset;
}

TXColumn* TXCustomDBGrid::SelectedColumn() const {
    return RawToColumn(Col());
}

void TXCustomDBGrid::SetSelectedColumn(TXColumn* value) {
    if (value) SetSelectedIndex(value->Index());
}

TField* TXCustomDBGrid::SelectedField() const {
    TXColumn* column = SelectedColumn();
    return column ? column->Field() : nullptr;
}

void TXCustomDBGrid::SetSelectedField(TField* value) {
    if (!value) return;
    // The first column bound to the field is selected; a field without a column changes nothing.
    for (int i = 0; i < fColumns->Count(); ++i)
        if (fColumns->Items(i)->Field() == value) {
            SetSelectedIndex(i);
            return;
        }
}

int TXCustomDBGrid::SelectedIndex() const {
    TXColumn* column = SelectedColumn();
    return column ? column->Index() : -1;
}

void TXCustomDBGrid::SetSelectedIndex(int value) {
    // Indexes out of range and columns that are not showing are ignored.
    if (value < 0 || value >= fColumns->Count() || !fColumns->Items(value)->Showing()) return;
    const int raw = value + fIndicatorOffset;
    // The target must be a data column at or after the base grid's fixed columns and not already
    // current; step 0 skips no columns.
    if (raw < TCustomGrid::FixedCols() || raw >= ColCount() || raw == Col()) return;
    SelectColumn(raw, 0);
}

TXColumn* TXCustomDBGrid::ResizedColumn() const {
    return RawToColumn(fLastResizedCol);
}

bool TXCustomDBGrid::ThemesEnabled() const {
    // The qualified call reaches the free function, not this member, which would otherwise
    // recurse.
    return tv::ThemesEnabled();
}

TXColumn* TXCustomDBGrid::ColumnAtDepth(TXColumn* Col, int ADepth) const {
    if (!Col) return nullptr;
    while (Col && ADepth < Col->Depth()) Col = Col->ParentColumn();
    return Col;
}

// ---------------------------------------------------------------- selection mode

TMultiSelect TXCustomDBGrid::MultiSelect() const {
    TMultiSelection mode;
    // The checks run in order: row select forces rows, column mode gives columns, no begin column
    // gives rows, then msCells, msRows and msCols by the options.
    if (fOptions.Contains(dgRowSelect))
        mode = msRows;
    else if (fSelectionColumn)
        mode = msCols;
    else if (fSelectionBegCol < 0)
        mode = msRows;
    else if (fMultiSelectOptions.Contains(msCells))
        mode = msCells;
    else if (fMultiSelectOptions.Contains(msRows))
        mode = msRows;
    else
        mode = msCols;
    // A derived mode that the options do not allow becomes msNone: with options of msCols only and
    // dgRowSelect set, the derived msRows gives msNone.
    return fMultiSelectOptions.Contains(mode) ? mode : msNone;
}

void TXCustomDBGrid::SetMultiSelect(TMultiSelect value) {
    // msNone, values past msCells and modes the options leave out are ignored.
    if (value == msNone || value > msCells || !fMultiSelectOptions.Contains(value)) return;
    if ((value == msCols || value == msCells) && fOptions.Contains(dgRowSelect)) return;
    // The selection bracket is closed on failure too before rethrowing, so its lock never stays
    // raised.
    BeginSelect();
    try {
        ClearSelection();
        // Column and cell modes start their range at the selected column; msRows only clears the
        // selection.
        if (value == msCols || value == msCells) {
            fSelectionColumn = value == msCols;
            fSelectionBegCol = SelectedIndex();
        }
    } catch (...) {
        EndSelect();
        throw;
    }
    EndSelect();
}

void TXCustomDBGrid::SetMultiSelectOptions(TMultiSelectOptions value) {
    value.Exclude(msNone);
    // The selection is cleared and any delayed updates run before the allowed modes change.
    ClearSelection();
    PerformDelayed();
    fMultiSelectOptions = value;
    RecomputeSelectionOffset();
}

void TXCustomDBGrid::RecomputeSelectionOffset() {
    // Without msFixed a column range cannot start on a fixed column, so the offset is the fixed
    // column count.
    fSelectionOffset = fMultiSelectOptions.Contains(msFixed) ? 0 : FixedCols();
}

bool TXCustomDBGrid::ColsSelection() const {
    const TMultiSelect mode = MultiSelect();
    return mode == msCols || mode == msCells;
}

bool TXCustomDBGrid::RowsSelection() const {
    const TMultiSelect mode = MultiSelect();
    return mode == msRows || mode == msCells;
}

bool TXCustomDBGrid::ColsSelected() const {
    return fSelectedCols->Count() > 0 || (fSelectionBegCol >= 0 && fSelectionEndCol >= 0);
}

void TXCustomDBGrid::SetSelectionAnchor(const TBookmark& value) {
    fSelectionAnchor = value;
    // The indicator column shows the anchor only when all three options are set, so only then is
    // it repainted.
    if (fOptions.Contains(dgIndicator) && fOptions.Contains(dgMultiSelect) &&
        fOptions.Contains(dgExtendedSelect))
        InvalidateCol(0);
}

// ---------------------------------------------------------------- hooks that raise events

void TXCustomDBGrid::ColEnter() {
    // The column's input method is applied before OnColEnter runs.
    ApplyColumnIme();
    if (OnColEnter) OnColEnter(this);
}

void TXCustomDBGrid::ColExit() {
    if (OnColExit) OnColExit(this);
}

void TXCustomDBGrid::ColExpand(TXColumn* Column) {
    if (OnColExpand) OnColExpand(Column);
}

void TXCustomDBGrid::CalcImageIndex(TXColumn* Column, int& Index) {
    if (!OnCalcImageIndex) return;
    try {
        // The handler takes a 32-bit integer; a handler that raises leaves the index at -1,
        // meaning no image, and the exception goes no further.
        int32_t i = Index;
        OnCalcImageIndex(this, Column, i);
        Index = i;
    } catch (...) {
        Index = -1;
    }
}

void TXCustomDBGrid::ColumnMoving(int FromIndex, int ToIndex, bool& Accept) {
    // Once Accept is false the handler is not asked.
    if (Accept && OnColumnMoving) OnColumnMoving(this, FromIndex, ToIndex, Accept);
}

void TXCustomDBGrid::DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State) {
    if (OnDrawDataCell) OnDrawDataCell(this, Rect, Field, State);
}

void TXCustomDBGrid::DrawColumnCell(const TRect& Rect, int DataCol, TXColumn* Column, TGridDrawState State) {
    if (OnDrawColumnCell) OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TXCustomDBGrid::PaintColumnCell(const TRect& Rect, int DataCol, TXColumn* Column, bool Highlight,
                                     TSelections Selections, TColor& Color, TFont* Font,
                                     TPersistent*& Image) {
    if (OnPaintColumnCell)
        OnPaintColumnCell(this, Rect, DataCol, Column, Highlight, Selections, Color, Font, Image);
}

void TXCustomDBGrid::EditButtonClick() {
    // Without a handler the selected column's pop-up editor opens at the current cell.
    if (OnEditButtonClick)
        OnEditButtonClick(this);
    else
        ShowPopupEditor(SelectedColumn(), kPopupAtCell, kPopupAtCell);
}

void TXCustomDBGrid::CellHint(TXColumn* Column, int Index, THintCell HintCell, std::string& HintStr) {
    if (!OnCellHint) return;
    try {
        OnCellHint(this, Column, Index, HintCell, HintStr);
    } catch (...) {
        HintStr.clear();
    }
}

void TXCustomDBGrid::ListCloseUp(TObject* List, Variant& Value, bool& Accept) {
    // List events get the selected column as sender, not the grid.
    if (OnListCloseUp) OnListCloseUp(SelectedColumn(), List, Value, Accept);
}

void TXCustomDBGrid::ListDropDown(TObject* List) {
    if (OnListDropDown) OnListDropDown(SelectedColumn(), List);
}

bool TXCustomDBGrid::TotalCalcQuery(TDataSet* DataSet) {
    // Without a handler every dataset is accepted for totals.
    bool accept = true;
    if (OnTotalCalcQuery) OnTotalCalcQuery(this, DataSet, accept);
    return accept;
}

void TXCustomDBGrid::TotalCalcValue(TXColumnTotalValue* Total, TCalcPass Pass, Variant& Value) {
    if (OnTotalCalcValue) OnTotalCalcValue(Total, Pass, Value);
}

void TXCustomDBGrid::DoTotalGetText(TXColumn* Column, int Index, std::string& Text, TTextKind TextKind,
                                    const std::string& Value) {
    // The handler starts from the computed value and may replace it.
    Text = Value;
    if (OnTotalGetText) OnTotalGetText(Column, Index, Text, TextKind);
}

void TXCustomDBGrid::DoSelectionChanged() {
    if (OnSelectionChanged) OnSelectionChanged(this);
}

void TXCustomDBGrid::ListItemsUpdated() {
    if (OnListItemsUpdated) OnListItemsUpdated(this);
}

void TXCustomDBGrid::SequenceUpdated() {
    if (OnSequenceUpdated) OnSequenceUpdated(this);
}

void TXCustomDBGrid::TotalsUpdated() {
    if (OnTotalsUpdated) OnTotalsUpdated(this);
}

void TXCustomDBGrid::RowSelect(TSelectAction Action) {
    // The rows count as changed even while the grid is being destroyed; only the event is skipped
    // then.
    fRowsChanged = true;
    if (!ComponentState().Contains(csDestroying) && OnRowSelect) OnRowSelect(this, Action);
}

bool TXCustomDBGrid::CanEditShow() const {
    // The editor also needs an active link, a grid that is not read-only, and a selected column
    // that can show an editor and is not read-only.
    if (!TCustomGrid::CanEditShow() || !fDataLink->Active() || fReadOnly) return false;
    TXColumn* column = SelectedColumn();
    return column && column->CanShowEditor() && !column->ReadOnly();
}

// ---------------------------------------------------------------- repaints

void TXCustomDBGrid::InvalidateCurrentRow() {
    // The raw row is the active record after the title rows: with 1 title row, active record 3 is
    // raw row 4.
    if (fDataLink->Active()) InvalidateRow(fDataLink->ActiveRecord() + fTitleOffset);
}

void TXCustomDBGrid::InvalidateGridCol(const TXColumn* Column) {
    const int raw = ColumnToRaw(Column);
    // Columns that are not shown (-1) and raw columns beyond the count are not repainted.
    if (raw >= 0 && raw < ColCount()) InvalidateCol(raw);
}

void TXCustomDBGrid::RefreshEditor() {
    if (EditorMode()) InvalidateEditor();
}

}  // namespace tv
