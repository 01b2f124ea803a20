// The data grid's in-place editor. Each time the grid shows it for a cell it takes the cell's
// edit style, then from the selected column its colour, letter case, read-only state, font and
// hint, its text from the grid, and the pop-up the column asks for; entering a cell of a column
// with loAutoDropDown opens that pop-up. A value chosen in a list, stepped to with the keypad, or
// completed while typing goes back into the field (a lookup field's key field) or the edit text.

#include "controls/xdb_inplace_edit.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <QWheelEvent>

#include "controls/xdb_columns.h"
#include "controls/xdb_grid.h"
#include "controls/xdb_inplace_edit_layout.h"
#include "controls/xdb_popup_lists.h"
#include "controls/xdb_popup_pick_list.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/gui/key_codes.h"
#include "platform/gui/posted_messages.h"
#include "platform/gui/qt_support.h"
#include "platform/rtl/class_info.h"

namespace tv {

namespace {

// F2 follows F1 in the virtual-key numbering, so its code is derived from VK_F1 rather than
// written out.
constexpr uint16_t kF2 = VK_F1 + 1;
// The keypad's plus and minus (other plus and minus keys have other numbers).
constexpr uint16_t kKeypadPlus = 0x6B;
constexpr uint16_t kKeypadMinus = 0x6D;
// The character code KeyPress receives for Backspace; AutoCompleteKey tests it before its general
// rule that codes below 32 pass on untouched.
constexpr char16_t kBackspace = 8;
// Posted on entering a cell of a column with loAutoDropDown: F2 then opens the list.
constexpr uint32_t kAutoDropDownMessage = 1;

// Counts text in QString (UTF-16) units rather than UTF-8 bytes, so "é" counts 1 here but 2 in
// std::string::size; the editor's selection start and length are compared against this count.
int Characters(const std::string& text) {
    return static_cast<int>(ToQString(text).size());
}

// The first `count` characters of `text`, and what follows them.
std::string Head(const std::string& text, int count) {
    // Cuts in the same QString units as Characters; a count past the end returns the whole text,
    // as QString::left does.
    return FromQString(ToQString(text).left(count));
}

// Includes `value` in `set` when `on`, else excludes it.
template <class S, class E>
void Put(S& set, E value, bool on) {
    // Lets the option sets below be driven by one bool per option instead of an if/else each time.
    if (on)
        set.Include(value);
    else
        set.Exclude(value);
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    // Compares in QString units with Qt's case folding, so the text "apple" matches the prefix
    // "AP".
    return ToQString(text).startsWith(ToQString(prefix), Qt::CaseInsensitive);
}

}  // namespace

// Built once on first call as a function-local static and shared by every editor; the class name
// is its only explicit setting.
const TClassInfo& TXDBGridInplaceEdit::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TXDBGridInplaceEdit>("TXDBGridInplaceEdit").Build();
    return info;
}

// The grid pointer is kept twice: the base takes it as its grid, and fDBGrid keeps the typed
// pointer for the data-grid calls below. The lookup source starts with no data set; OpenLookup
// attaches one and CloseUp detaches it. The posted-message handler ignores the id, since
// kAutoDropDownMessage is the only message this file posts.
TXDBGridInplaceEdit::TXDBGridInplaceEdit(TXCustomDBGrid* AGrid)
    : TXInplaceEditList(AGrid),
      fDBGrid(AGrid),
      fLookupSource(std::make_unique<TDataSource>()),
      fMessages(std::make_unique<TPostedMessages>(
          [this](uint32_t) {
              // The message arrives after the event that posted it, so by then the editor may be
              // hidden or the grid out of edit mode; either way opening a list would be out of
              // place, so the message is dropped.
              if (!Visible() || !fDBGrid->EditorMode()) return;
              // The simulated F2 goes through this class's KeyDown: with no shift state it is
              // neither a keypad step, Delete nor an arrow, so it reaches the base list editor's
              // KeyDown.
              uint16_t key = kF2;
              KeyDown(key, {});
          },
          this)) {}

// The message queue goes first, so no posted drop-down reaches the handler while the rest of the
// editor is torn down.
TXDBGridInplaceEdit::~TXDBGridInplaceEdit() {
    fMessages.reset();
    // A lookup data set this editor opened itself (fLookupClosed) is closed again, as CloseUp does
    // when a list closes normally.
    if (fLookupClosed && fLookupSource->DataSet()) fLookupSource->DataSet()->Close();
}

TXEditStyle TXDBGridInplaceEdit::CellEditStyle() {
    // fDataEditor is handed to the grid with the request; ChooseActiveList later switches on the
    // same value to pick the list kind.
    return fDBGrid->GetColumnEditStyle(fDataEditor);
}

bool TXDBGridInplaceEdit::GridStyleLists() const {
    return fDBGrid->OptionsExt().Contains(dgGridStyleLists);
}

bool TXDBGridInplaceEdit::F2ClosesAsChoice() const {
    // Only a selected column with loAutoDropDown answers true; with no selected column F2 keeps
    // its ordinary meaning.
    TXColumn* column = fDBGrid->SelectedColumn();
    return column && column->ListOptions().Contains(loAutoDropDown);
}

const TStrings* TXDBGridInplaceEdit::PickValues() {
    TXColumn* column = fDBGrid->SelectedColumn();
    // With a selected column the list shows that column's display strings; otherwise the base
    // editor's own values.
    return column ? column->PickDisplay() : TXInplaceEditList::PickValues();
}

// ---- reading direction ----

TBiDiMode TXInplaceEditList::CellBiDiMode() const {
    // The plain list editor follows only its own right-to-left flag, so it returns full
    // right-to-left or plain left-to-right and never a mixed mode.
    return RightToLeft() ? bdRightToLeft : bdLeftToRight;
}

void TXInplaceEditList::DirectionChanged() {
    // Re-derives the mode through the virtual CellBiDiMode, so a grid editor takes the selected
    // column's direction rather than its own flag.
    ApplyBiDiMode(CellBiDiMode());
    UpdateTextMargins();
    Invalidate();
}

void TXInplaceEditList::ApplyBiDiMode(TBiDiMode mode) {
    fBiDiMode = mode;
    auto* line = static_cast<QLineEdit*>(Widget());
    // Any mode except plain left-to-right, the mixed ones included, lays the line edit out right
    // to left.
    const bool readsRightToLeft = mode != bdLeftToRight;
    line->setLayoutDirection(readsRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Only a fully right-to-left editor aligns its text on the right; the margins stay where the
    // button puts them, whatever the direction. The letters themselves run as the text reads.
    const Qt::Alignment side = mode == bdRightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    // AlignAbsolute stops Qt from swapping left and right under a right-to-left layout, so
    // AlignLeft stays on the left for the mixed modes.
    line->setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
    // The pop-up pick list, once created, follows the same mode so it reads the way the editor
    // does.
    if (fPickList) fPickList->SetBiDiMode(mode);
}

TBiDiMode TXDBGridInplaceEdit::CellBiDiMode() const {
    // A left-to-right grid hands down its own mode unchanged; in a right-to-left grid only the
    // selected column decides, giving full right-to-left or plain left-to-right.
    if (!fDBGrid->IsRightToLeft()) return fDBGrid->BiDiMode();
    return fDBGrid->ColumnRightToLeft(fDBGrid->SelectedColumn()) ? bdRightToLeft : bdLeftToRight;
}

bool TXDBGridInplaceEdit::MirroredArrowKey(uint16_t& Key, TShiftState Shift, bool& passed) {
    // Handles only Left and Right, only while no list is open, and only when the text itself reads
    // right to left; returning false lets KeyDown fall through to the base handling.
    if (ListVisible() || (Key != VK_LEFT && Key != VK_RIGHT)) return false;
    const auto* line = static_cast<const QLineEdit*>(Widget());
    if (!line->text().isRightToLeft()) return false;
    // The key leaves the cell when nothing is selected and the cursor is already at the edge the
    // arrow moves toward: Left at the logical end, Right at position 0. For a three-character text
    // with the cursor at 3, Left goes to the grid; at 1 it stays in the editor.
    const bool leaves =
        !line->hasSelectedText() && line->cursorPosition() == (Key == VK_LEFT ? line->text().size() : 0);
    // Leaving, the grid takes the key and moves to the neighbouring cell; otherwise the plain edit
    // moves the cursor, skipping the list editor's own key handling.
    passed = leaves ? fDBGrid->KeyDown(Key, Shift) : TCustomEdit::KeyDown(Key, Shift);
    return true;
}

// ---- showing the editor for a cell ----

void TXDBGridInplaceEdit::UpdateContents() {
    // The column's settings first, so that the text arrives in the column's letter case.
    ApplyColumn();
    TXInplaceEditList::UpdateContents();
    // The list kind is chosen once the contents are in, and the auto drop-down is checked last,
    // when the edit style and active list for this cell are both known.
    ChooseActiveList();
    CheckAutoDropDown();
}

bool TXDBGridInplaceEdit::CellTextKept() const {
    // Reads the grid's flag directly; the editor keeps no copy of it.
    return fDBGrid->fEditTextKept;
}

void TXDBGridInplaceEdit::ApplyColumn() {
    const TColor color = fDBGrid->EditorColor();
    // clDefault falls back to the grid class's default editor colour and clNone to the plain
    // window colour; any other colour is used as given.
    SetColor(color == clDefault ? TXCustomDBGrid::DefaultEditorColor() : color == clNone ? clWindow : color);
    TXColumn* column = fDBGrid->SelectedColumn();
    // With no selected column, case, read-only state, font and hint keep whatever the previous
    // cell left.
    if (!column) return;
    SetCharCase(column->CharCase());
    // A drop-down-list pick column is read-only as well: its value comes only through the list,
    // the keypad stepping or Delete clearing, all of which write through ApplyListValue.
    SetReadOnly(column->ReadOnly() || column->PickOptions().Contains(poDropDownList));
    SetFont(column->Font());
    const TXHintOptions hints = fDBGrid->HintOptions();
    // Hints show when the grid shows hints and either hoEditorHints is on or hoShowEditorHints is
    // off; only hoShowEditorHints without hoEditorHints turns them off.
    SetShowHint(fDBGrid->ShowHint() && (hints.Contains(hoEditorHints) || !hints.Contains(hoShowEditorHints)));
    SetHint(EditorHintText());
}

std::string TXDBGridInplaceEdit::EditorHintText() {
    // The grid's Hint follows the cell its hint query last hinted; the main hint is the program's.
    TXColumn* column = fDBGrid->SelectedColumn();
    // Without a column, or without hoEditorHints, the editor shares the grid's main hint.
    if (!column || !fDBGrid->HintOptions().Contains(hoEditorHints)) return fDBGrid->MainHint();
    std::string hint = column->EditorHint();
    // Starts from the column's editor hint and lets the grid's CellHint handle it for the editor
    // case (hcEditor) before it is returned.
    fDBGrid->CellHint(column, 0, hcEditor, hint);
    return hint;
}

bool TXDBGridInplaceEdit::EditorHintQuery() {
    // Answers the tooltip request from WidgetEvent: the hint text is refreshed on every query, and
    // the grid's fHintPause gets one of two values depending on whether the hint window will open.
    const bool show = fDBGrid->HintOptions().Contains(hoShowEditorHints);
    SetHint(EditorHintText());
    fDBGrid->fHintPause = show ? 2 : 1;
    return show;
}

void TXDBGridInplaceEdit::ChooseActiveList() {
    // Only the pick-list edit style gets a list; dePickList leaves the base editor's list in
    // place, while the data, grid, calendar and calculator kinds swap in their own.
    if (EditStyle() != esPickList) return;
    switch (fDataEditor) {
        case dePickList:
            break;
        case deDataList:
            // The data and grid lists are created on first use and reused for every later cell;
            // both report their close-up through PickListCloseUp.
            if (!fDataList) {
                fDataList = new TXPopupDataList(this);
                // Created with the editor as owner and parent; keys typed in the list are routed
                // back to this editor.
                fDataList->SetParent(this);
                fDataList->SetGrid(fDBGrid);
                fDataList->SetKeyTarget(this);
                fDataList->OnCloseUp = [this](bool accept) { PickListCloseUp(accept); };
            }
            SetActiveList(fDataList);
            break;
        case deGridList:
            if (!fGridList) {
                fGridList = new TXPopupGridList(this);
                fGridList->SetParent(this);
                fGridList->SetGrid(fDBGrid);
                fGridList->SetKeyTarget(this);
                fGridList->OnCloseUp = [this](bool accept) { PickListCloseUp(accept); };
            }
            SetActiveList(fGridList);
            break;
        case deCalendar:
        case deCalculator:
            SetActiveList(DateOrNumberEditor());
            break;
    }
    // Whichever list ends up active never shows hints of its own.
    if (ActiveList()) ActiveList()->SetShowHint(false);
}

void TXDBGridInplaceEdit::CheckAutoDropDown() {
    const int col = fDBGrid->Col();
    const int row = fDBGrid->Row();
    // Posts at most once per cell: staying in the same cell, fLastCol holding -2, or a grid update
    // lock of two or more leaves it unposted. MouseReleased replaces the -2 with the current cell.
    if ((col == fLastCol && row == fLastRow) || fLastCol == -2 || fDBGrid->UpdateLock() >= 2) return;
    fLastCol = col;
    fLastRow = row;
    TXColumn* column = fDBGrid->SelectedColumn();
    // The simple edit style has no list, so nothing is posted for it; the post delays the F2 until
    // after the current event, and the constructor's handler checks visibility and edit mode
    // again.
    if (column && column->ListOptions().Contains(loAutoDropDown) && EditStyle() != esSimple)
        fMessages->Post(kAutoDropDownMessage);
}

void TXDBGridInplaceEdit::MouseReleased() {
    // Acts only while fLastCol holds -2: it records the current cell as already seen, so
    // CheckAutoDropDown will not post a drop-down for that cell afterwards.
    if (fLastCol != -2) return;
    fLastCol = fDBGrid->Col();
    fLastRow = fDBGrid->Row();
}

void TXDBGridInplaceEdit::EditorButtonClick() {
    // A drop-down-menu column drops its menu under the cell; without one the button clicks.
    TXColumn* column = fDBGrid->SelectedColumn();
    // When DropDownMenu reports false, the click still falls through to the grid's button handler.
    if (column && column->ButtonStyle() == cbsDropDownMenu && fDBGrid->DropDownMenu(column, false)) return;
    fDBGrid->EditButtonClick();
}

// ---- the lookup the column stands for ----

TDataSet* TXDBGridInplaceEdit::LookupDataSet() const {
    TXColumn* column = fDBGrid->SelectedColumn();
    if (!column) return nullptr;
    TField* field = column->Field();
    // A lookup field's own lookup data set comes first; otherwise a column with a lookup key field
    // supplies its data set, and any other column has none.
    if (field && field->FieldKind() == fkLookup) return field->LookupDataSet();
    return column->LookupKeyField().empty() ? nullptr : column->LookupDataSet();
}

std::string TXDBGridInplaceEdit::LookupKeyName() const {
    TXColumn* column = fDBGrid->SelectedColumn();
    TField* field = column ? column->Field() : nullptr;
    // Mirrors LookupDataSet: the lookup field's key names first, then the column's key field, else
    // an empty name.
    if (field && field->FieldKind() == fkLookup) return field->LookupKeyFields();
    return column ? column->LookupKeyField() : std::string();
}

std::string TXDBGridInplaceEdit::LookupResultName() const {
    TXColumn* column = fDBGrid->SelectedColumn();
    TField* field = column ? column->Field() : nullptr;
    // For a column-level lookup the result name is the key field name itself, so the list shows
    // and searches on the key.
    if (field && field->FieldKind() == fkLookup) return field->LookupResultField();
    return column ? column->LookupKeyField() : std::string();
}

Variant TXDBGridInplaceEdit::CurrentKeyValue() const {
    TXColumn* column = fDBGrid->SelectedColumn();
    TField* field = column ? column->Field() : nullptr;
    if (!field) return Variant();
    // For a lookup field the current key is its key field's value in the grid's own record, found
    // by name; a key field not found gives an empty Variant. Any other field's value serves as the
    // key directly.
    if (field->FieldKind() == fkLookup) {
        TField* key = field->DataSet()->FindField(field->KeyFields());
        return key ? key->Value() : Variant();
    }
    return field->Value();
}

bool TXDBGridInplaceEdit::LookupActive() const {
    // True only for the data or grid list; the pick list and the calendar or calculator count as
    // no lookup. The ActiveList() test keeps a null active list from matching a list not yet
    // created, which is also null.
    return ActiveList() && (ActiveList() == fDataList || ActiveList() == fGridList);
}

template <class F>
auto TXDBGridInplaceEdit::WithLookupOpen(F work) {
    // Runs work with the lookup data set open: it is opened only if closed and closed again on
    // return or on an exception, so one already open stays open. work receives nullptr when there
    // is no lookup, and a record it moves to is not moved back.
    TDataSet* data = LookupDataSet();
    const bool opened = data && !data->Active();
    if (opened) data->Open();
    try {
        auto result = work(data);
        if (opened) data->Close();
        return result;
    } catch (...) {
        if (opened) data->Close();
        throw;
    }
}

// ---- opening a list ----

void TXDBGridInplaceEdit::DropDown() {
    // Does nothing while a list is already showing, when no list is chosen for this cell, or
    // without a selected column.
    if (ListVisible() || !ActiveList()) return;
    TXColumn* column = fDBGrid->SelectedColumn();
    if (!column) return;
    SetDropDownRows(column->DropDownRows());
    SetDropDownWidth(column->DropDownWidth());
    // Each list kind is filled for the current cell just before it shows; the pick list copies the
    // column's PickItems only when the column has any.
    if (ActiveList() == fGridList)
        PrepareGridList();
    else if (ActiveList() == fDataList)
        PrepareDataList();
    else if (DateOrNumberListActive())
        PrepareDateOrNumberEditor();
    else if (ActiveList() == PickList() && column->PickItems())
        PickList()->Items()->Assign(const_cast<TStrings*>(column->PickItems()));
    // The base class shows the list only after this preparation, so it opens with the current
    // cell's data.
    TXInplaceEditList::DropDown();
}

void TXDBGridInplaceEdit::ListDroppingDown() {
    fDBGrid->ListDropDown(ActiveList());
}

void TXDBGridInplaceEdit::OpenLookup() {
    TDataSet* data = LookupDataSet();
    // A non-null data set means a column is selected, so the dereference has one. The set is
    // opened only when closed and the same one the column reports; fLookupClosed then tells
    // CloseUp and the destructor to close it again.
    if (data && !data->Active() && LookupDataSet() == fDBGrid->SelectedColumn()->LookupDataSet()) {
        data->Open();
        fLookupClosed = true;
    }
    // Attached even when null, so the lists never read a previous cell's lookup.
    fLookupSource->SetDataSet(data);
}

void TXDBGridInplaceEdit::PrepareDataList() {
    TXColumn* column = fDBGrid->SelectedColumn();
    fDataList->SetColor(Color());
    fDataList->SetFont(Font());
    OpenLookup();
    fDataList->SetKeyField(LookupKeyName());
    fDataList->SetListField(column->LookupListFields().empty() ? LookupResultName() : column->LookupListFields());
    // The key is emptied before the source changes and set again afterwards, so the current key is
    // matched against the new source rather than the old one.
    fDataList->SetKeyValue(Variant());
    fDataList->SetListSource(fLookupSource.get());
    fDataList->SetKeyValue(CurrentKeyValue());
    const int rows = DataListRows();
    fDataList->SetRowCount(rows);
    fDataList->SetWidth(DataListWidth());
    // Row height is the client height shared over the rows just set: 160 pixels for 8 rows gives
    // 20.
    fListRowHeight = fDataList->ClientHeight() / rows;
}

int TXDBGridInplaceEdit::DataListRows() {
    TDataSet* data = LookupDataSet();
    // A closed or missing data set counts as zero records; LimitListRows then settles the row
    // count.
    return LimitListRows(data && data->Active() ? data->RecordCount() : 0);
}

int TXDBGridInplaceEdit::DataListWidth() {
    TCanvas* canvas = fDBGrid->MeasureCanvas(fDataList->Font());
    // Width is estimated from the width of the digit 0: each list field adds its DisplayWidth in
    // digits plus 6 pixels, on top of the scroll bar less 2. With a 7-pixel digit, a 17-pixel
    // scroll bar and fields of 10 and 5: 15 + 76 + 41 = 132, before LimitListWidth. ListField is
    // read after PrepareDataList has set it.
    const int digit = canvas->TextWidth("0");
    int width = Grid()->ScrollBarExtent() - 2;
    TDataSet* data = LookupDataSet();
    if (data)
        for (TField* field : data->GetFieldList(fDataList->ListField())) width += field->DisplayWidth() * digit + 6;
    return LimitListWidth(width);
}

void TXDBGridInplaceEdit::PrepareGridList() {
    TXColumn* column = fDBGrid->SelectedColumn();
    TXPopupGridList* list = fGridList;
    list->SetCtl3D(false);
    list->SetColor(Color());
    list->SetFont(Font());
    ApplyGridLook(*list);
    const TXListOptions options = column->ListOptions();
    // Options: no editing and no indicator; rows selected as the grid selects them; the sort
    // markers and the order follow the titles only where the column lets the user order the list.
    const bool rowSelect = fDBGrid->Options().Contains(dgRowSelect) || fDBGrid->SelectRowColor() == clNone;
    const bool changeOrder = options.Contains(loAllowChangeOrder);
    // Editing and the indicator are removed and forced sequence and thumb tracking added, whatever
    // the list had before.
    TXDBGridOptions gridOptions = list->Options() - TXDBGridOptions{dgEditing, dgIndicator} +
                                  TXDBGridOptions{dgForceSequence, dgThumbTracking};
    Put(gridOptions, dgRowSelect, rowSelect);
    Put(gridOptions, dgAlwaysShowSelection, rowSelect);
    Put(gridOptions, dgMarkerAutoAlign, fDBGrid->Options().Contains(dgMarkerAutoAlign));
    Put(gridOptions, dgTitles, options.Contains(loShowLookupListTitles));
    Put(gridOptions, dgTitleButtons, changeOrder);
    Put(gridOptions, dgMarkerAutoToggle, changeOrder);
    list->SetOptions(gridOptions);
    TXDBGridOptionsEx optionsEx = list->OptionsEx() + TXDBGridOptionsEx{dgAutoUpdateSequence};
    // Sequence updates become automatic rather than delayed.
    optionsEx.Exclude(dgDelayUpdateSequence);
    Put(optionsEx, dgLoadCurrentOrder, changeOrder);
    Put(optionsEx, dgAutoUpdateOrder, changeOrder);
    list->SetOptionsEx(optionsEx);
    list->SetOptionsExt(list->OptionsExt() + TXDBGridOptionsExt{dgMouseTracking});
    // Any order left from a previous cell is cleared before the fields are set.
    list->SetOrderFields("");
    // Resize options start empty each time, so a column that allows no resizing or moving undoes
    // what an earlier column allowed.
    TXResizeOptions resize = {};
    if (options.Contains(loAllowColumnResize)) resize = resize + TXResizeOptions{roColumnResize, roOptimalWidth, roDefaultWidth};
    if (options.Contains(loAllowColumnMoving)) resize.Include(roColumnMoving);
    list->SetResizeOptions(resize);
    list->SetScrollBars(ssVertical);
    // The lookup is opened and attached before the key and list fields are named and before the
    // key value is placed.
    OpenLookup();
    list->SetKeyFields(LookupKeyName());
    list->SetListFields(column->LookupListFields().empty() ? LookupResultName() : column->LookupListFields());
    list->SetListTitles(column->LookupListTitles());
    list->SetListWidths(column->LookupListWidths());
    list->SpanFirstColumn(options.Contains(loExpandFirstColumn), options.Contains(loFirstColumnExpanded));
    // Searching uses the result field, the same field AutoCompleteText locates on.
    list->SetSearchField(LookupResultName());
    list->SetDataSource(fLookupSource.get());
    list->SetKeyValue(CurrentKeyValue());
    // Sized after every option and field is set, since GridListWidth reads the columns those
    // fields produce and GridListHeight the title and totals heights.
    list->SetBounds(0, 0, GridListWidth(), GridListHeight());
    fListRowHeight = list->RowHeight();
    // Minimum height is the titles, the totals and one row: 21 + 0 + 18 = 39 pixels.
    fListMinHeight = TitleHeight(*list) + list->TotalHeight() + fListRowHeight;
}

void TXDBGridInplaceEdit::ApplyGridLook(TXPopupGridList& list) const {
    const TXCustomDBGrid& grid = *fDBGrid;
    // Copies the grid's look onto the list, except that column lines are off, row lines default
    // and no focus rectangle is drawn.
    list.SetDataColLineColor(clNone);
    list.SetDataRowLineColor(clDefault);
    list.SetGradient(grid.Gradient());
    list.SetGridStyle(grid.GridStyle());
    // The list's titles are one pixel taller than its rows.
    list.GridStyle()->SetTitleRowSpace(grid.GridStyle()->DataRowSpace() + 1);
    list.SetFixedColor(grid.FixedColor());
    list.SetFixedStyle(grid.FixedStyle());
    list.SetFixedTheme(grid.FixedTheme());
    list.SetFocusRect(frNone);
    list.SetHighlightText(grid.HighlightText());
    list.SetHotButtons(grid.HotButtons());
    list.SetImeMode(grid.ImeMode());
    list.SetImeName(grid.ImeName());
    list.SetListBorder(grid.ListBorder());
    list.SetMarkerStyle(grid.MarkerStyle());
    list.SetMarkerTransparent(grid.MarkerTransparent());
    list.SetScrollProp(grid.ScrollProp());
    // A clNone selected-cell colour in the grid becomes clDefault in the list.
    list.SetSelectCellColor(grid.SelectCellColor() == clNone ? clDefault : grid.SelectCellColor());
    list.SetSelectionColor(grid.SelectionColor());
    list.SetSelectRowColor(grid.SelectRowColor());
    list.SetShowHint(grid.ShowHint());
    list.SetStretchWidthMin(grid.StretchWidthMin());
    list.SetStretchWidthMax(grid.StretchWidthMax());
    list.TitleFont()->Assign(grid.TitleFont());
}

int TXDBGridInplaceEdit::TitleHeight(const TXPopupGridList& list) {
    int height = 0;
    // Sums the fixed title rows, each with its grid line: two 20-pixel rows with 1-pixel lines
    // give 42.
    for (int row = 0; row < list.TitleOffset(); ++row) height += list.RowHeights(row) + list.GridLineWidth();
    return height;
}

int TXDBGridInplaceEdit::GridListHeight() {
    TDataSet* data = LookupDataSet();
    const int records = data && data->Active() ? data->RecordCount() : 0;
    const int frame = fGridList->Height() - fGridList->ClientHeight();
    // The totals below the rows take one pixel more: the line over them.
    const int totals = fGridList->TotalHeight();
    // Five 18-pixel records, titles of 19, no totals and a 4-pixel frame: 90 + 19 + 0 + 1 + 0 + 4
    // = 114; 18 pixels of totals would add 18 + 1.
    return LimitListRows(records) * fGridList->RowHeight() + TitleHeight(*fGridList) + totals + 1 +
           (totals > 0 ? 1 : 0) + frame;
}

int TXDBGridInplaceEdit::GridListWidth() {
    TXPopupGridList* list = fGridList;
    // Stretch mode goes off first so the columns report their own widths; it comes back on only at
    // the end, where needed.
    list->SetStretchMode(false);
    // border is the list's frame plus one scroll bar.
    const int border = list->Width() - list->ClientWidth() + Grid()->ScrollBarExtent();
    // Visible columns only, each with one grid line.
    auto columnsWidth = [list] {
        int columns = 0;
        for (int i = 0; i < list->Columns()->Count(); ++i)
            if (list->Columns()->Items(i)->Visible()) columns += list->Columns()->Items(i)->Width() + list->GridLineWidth();
        return columns;
    };
    if (list->FirstColumnSpans()) {
        // The heading column is at least as wide as the editor (the list then its width + 2);
        // closed, it is all the list shows, and the list takes its width from it.
        TXColumn* first = list->Columns()->Items(0);
        // fSaveWidth keeps the column's own width for CloseUp to restore; fInitWidth records what
        // the editor set, so CloseUp can tell it from a width the user dragged. Editor 150, border
        // 20, saved 100: fInitWidth = max(100, 131) = 131.
        fSaveWidth = first->WidthBase();
        fInitWidth = std::max(fSaveWidth, Width() - border + 1);
        first->SetWidthBase(fInitWidth);
        // For a closed heading column the width is returned without LimitListWidth and with
        // stretch mode left off.
        if (!first->Expanded()) return columnsWidth() + border;
    }
    const int columns = columnsWidth();
    const int width = LimitListWidth(columns + border);
    TXColumn* column = fDBGrid->SelectedColumn();
    // Stretch goes on when the column fixes a drop-down width, when the limited width exceeds
    // kListWidthLimit, or when the limit widened the list beyond its columns, so the columns fill
    // the space.
    if (column->DropDownWidth() > 0 || width > kListWidthLimit || columns + border < width) list->SetStretchMode(true);
    return width;
}

// ---- closing a list ----

void TXDBGridInplaceEdit::CloseUp(bool Accept) {
    if (!ListVisible()) return;
    TWinControl* list = ActiveList();
    // value stays an empty Variant unless a branch below sets it.
    Variant value;
    if (list == fGridList) {
        value = fGridList->KeyValue();
    } else if (list == fDataList) {
        value = fDataList->KeyValue();
    } else if (DateOrNumberListActive()) {
        value = DateOrNumberResult();
    } else if (list == PickList()) {
        const int index = PickList()->ItemIndex();
        // A pick list with no item selected cannot be accepted, whatever the caller asked.
        if (index >= 0)
            value = Variant::FromUtf8(PickList()->Items()->Strings(index));
        else
            Accept = false;
    }
    // The list is hidden before the grid hears of the close-up, and the grid sees the value and
    // the acceptance before anything is written back.
    HideList();
    fDBGrid->ListCloseUp(list, value, Accept);
    TXColumn* column = fDBGrid->SelectedColumn();
    if (list == fGridList) {
        // The user's column moves and resizes in the list stay with the column, and so does
        // whether the heading column was open; a width only the editor gave it goes back.
        if (column && column->ListOptions().Contains(loExpandFirstColumn) && fGridList->FirstColumnSpans()) {
            TXColumn* first = fGridList->Columns()->Items(0);
            TXListOptions options = column->ListOptions();
            if (first->Expanded())
                options.Include(loFirstColumnExpanded);
            else
                options.Exclude(loFirstColumnExpanded);
            column->SetListOptions(options);
            // Only a width still equal to the one GridListWidth set is restored; a width the user
            // dragged stays.
            if (first->WidthBase() == fInitWidth) first->SetWidthBase(fSaveWidth);
        }
        if (column) {
            // Field order, titles and widths are copied back even when the close-up was cancelled.
            column->SetLookupListFields(fGridList->ListFields());
            column->SetLookupListTitles(fGridList->ListTitles());
            column->SetLookupListWidths(fGridList->ListWidths());
        }
        // Sources are detached and the pick items cleared so the next cell starts empty.
        fGridList->SetDataSource(nullptr);
    } else if (list == fDataList) {
        fDataList->SetListSource(nullptr);
    } else if (list == PickList()) {
        PickList()->Items()->Clear();
    }
    // A lookup data set this editor opened is closed, and the flag is reset either way.
    if (fLookupClosed && fLookupSource->DataSet()) fLookupSource->DataSet()->Close();
    fLookupClosed = false;
    fLookupSource->SetDataSet(nullptr);
    // Accepted values go in as a field value (AsText false), not as typed text.
    if (Accept) ApplyListValue(value, false);
}

// ---- putting values back ----

void TXDBGridInplaceEdit::ApplyListValue(const Variant& value, bool AsText) {
    TXColumn* column = fDBGrid->SelectedColumn();
    if (!column) return;
    TField* field = column->Field();
    // A lookup field is never written itself: the value goes to its key field, and only when that
    // field exists, can be modified and the grid's data link puts the record in edit. An empty
    // string clears the key as a string.
    if (field && field->FieldKind() == fkLookup) {
        TField* key = field->DataSet()->FindField(field->KeyFields());
        if (!key || !key->CanModify() || !fDBGrid->DataLink()->Edit()) return;
        if (value.IsString() && value.AsUtf8().empty())
            key->SetAsString("");
        else
            key->SetValue(value);
        return;
    }
    // Null and empty Variants both become an empty string.
    const std::string text = value.IsNull() || value.IsEmpty() ? std::string() : value.AsUtf8();
    // The record is put in edit state first: the text handed on is then the edit's own, and no
    // refresh from the field takes it back when the user types on.
    if (!fDBGrid->CanEditModify()) return;
    // AsText hands the text to the grid as if typed and marks the editor modified, as pick-value
    // stepping and completion do; otherwise the column takes it as its edit text.
    if (AsText) {
        HandTextToGrid(text);
        SetModified(true);
    } else {
        column->SetEditText(text);
    }
}

bool TXDBGridInplaceEdit::ClearListValue() {
    TXColumn* column = fDBGrid->SelectedColumn();
    // Delete clears only with loAllowClearValue and an active list, and only for a lookup field or
    // a drop-down-list pick column.
    if (!column || !column->ListOptions().Contains(loAllowClearValue) || !ActiveList()) return false;
    TField* field = column->Field();
    const bool lookup = field && field->FieldKind() == fkLookup;
    if (!lookup && !(ActiveList() == PickList() && column->PickOptions().Contains(poDropDownList))) return false;
    const std::string text = Text();
    // Clears only when all of a non-empty text is selected: "abc" selected from 0 for 3 is
    // cleared, a selection from 1 is not. The true return swallows Delete in these columns even
    // when nothing was cleared.
    if (!text.empty() && SelStart() == 0 && SelLength() == Characters(text)) ApplyListValue(Variant::FromUtf8(""), false);
    return true;
}

bool TXDBGridInplaceEdit::StepListValue(bool Next) {
    TXColumn* column = fDBGrid->SelectedColumn();
    if (!column || !column->ListOptions().Contains(loSelectNextValue)) return false;
    if (!LookupActive()) {
        const TStrings* display = column->PickDisplay();
        if (!display || display->Count() == 0) return false;
        const int count = display->Count();
        const int at = display->IndexOf(Text());
        // Wraps at both ends: with 3 values and the text at index 2, Next gives 0 and Prior from 0
        // gives 2. A text not in the list (IndexOf -1) goes to 0 forward and to the last value
        // backward.
        const int step = Next ? (at + 1) % count : (at <= 0 ? count - 1 : at - 1);
        ApplyListValue(Variant::FromUtf8(display->Strings(step)), true);
        // The whole new text is selected, so the next key typed replaces it.
        SelectAll();
        return true;
    }
    const std::string keyName = LookupKeyName();
    const Variant key = CurrentKeyValue();
    const bool stepped = WithLookupOpen([&](TDataSet* data) {
        // An empty or missing data set does nothing. A located key moves to its neighbour,
        // wrapping at Eof or Bof; a key not found starts at the first record forward or the last
        // backward.
        if (!data || data->IsEmpty()) return false;
        if (data->Locate(keyName, key)) {
            if (Next) {
                data->Next();
                if (data->Eof()) data->First();
            } else {
                data->Prior();
                if (data->Bof()) data->Last();
            }
        } else if (Next) {
            data->First();
        } else {
            data->Last();
        }
        ApplyListValue(data->FieldByName(keyName).Value(), false);
        return true;
    });
    if (stepped) SelectAll();
    // Returns true even when nothing was stepped, so the keypad key is still swallowed.
    return true;
}

// ---- completing what is typed ----

int TXDBGridInplaceEdit::FindPrefix(const TStrings* list, const std::string& prefix) {
    // First match in list order, ignoring case; -1 when none matches.
    for (int i = 0; i < list->Count(); ++i)
        if (StartsWithIgnoringCase(list->Strings(i), prefix)) return i;
    return -1;
}

bool TXDBGridInplaceEdit::AutoCompleteKey(char16_t& Key) {
    // Returning true passes the key on. When the grid will not show the editor, keys pass on
    // untouched.
    if (!fDBGrid->CanEditShow()) return true;
    // Whether the text may change: asked only when it matters, as asking puts the record in edit.
    const auto modifiable = [this] { return !ReadOnly() && fDBGrid->CanEditModify(); };
    if (Key == kBackspace) {
        // Backspace passes on at the start of the text or when the text may change.
        if (SelStart() == 0 || modifiable()) return true;
        // An editor that may not change its text: Backspace widens the selection to the left.
        const int start = SelStart();
        const int length = SelLength();
        // "Apple" with "ple" selected (start 2, length 3) becomes start 1, length 4, selecting
        // "pple": the completed part grows back by one letter.
        SetSelStart(start - 1);
        SetSelLength(length + 1);
        Key = 0;
        return false;
    }
    if (Key < 32) return true;
    const std::string text = Text();
    // Typing in the middle of changeable text with nothing selected is left to the editor; at the
    // end, over a selection or in read-only text, the key completes.
    if (SelLength() == 0 && SelStart() != Characters(text) && modifiable()) return true;
    // The prefix is the text before the selection start plus the typed character: "Ap" with "ple"
    // selected and "p" typed gives "App".
    const std::string prefix = Head(text, SelStart()) + FromQString(QString(QChar(Key)));
    if (!AutoCompleteText(prefix)) return true;
    // The key is consumed, since the completion already wrote the text.
    Key = 0;
    return false;
}

bool TXDBGridInplaceEdit::AutoCompleteText(const std::string& prefix) {
    TXColumn* column = fDBGrid->SelectedColumn();
    if (prefix.empty() || !column) return false;
    const TStrings* display = column->PickDisplay();
    const bool picks = display && display->Count() > 0;
    // Works only with a lookup list active or with a column that has pick display values.
    if (!LookupActive() && !picks) return false;
    const int typed = Characters(prefix);
    // Selects what follows the typed prefix: "App" typed into "Apple" selects start 3, length 2.
    auto selectRest = [&] {
        SetSelStart(typed);
        SetSelLength(std::max(0, Characters(Text()) - typed));
    };
    // When the text already begins with the prefix nothing is written; only the selection moves
    // on.
    if (StartsWithIgnoringCase(Text(), prefix)) {
        selectRest();
        return true;
    }
    if (!LookupActive()) {
        const int found = FindPrefix(display, prefix);
        if (found < 0) return false;
        // The prefix keeps the user's letter case and the rest comes from the list: "ap" against
        // "Apple" writes "apple".
        ApplyListValue(Variant::FromUtf8(prefix + FromQString(ToQString(display->Strings(found)).mid(typed))), true);
        selectRest();
        return true;
    }
    const std::string keyName = LookupKeyName();
    const std::string resultName = LookupResultName();
    const bool completed = WithLookupOpen([&](TDataSet* data) {
        TField* result = data ? data->FindField(resultName) : nullptr;
        // Only a string or fixed-char result field that is a data or internal calculated field and
        // no shorter than the prefix is searched, with a case-insensitive partial-key Locate; the
        // matching record's key is written as text.
        if (!result || !(result->DataType() == TFieldType::ftString || result->DataType() == TFieldType::ftFixedChar) ||
            !(result->FieldKind() == fkData || result->FieldKind() == fkInternalCalc) || result->Size() < typed)
            return false;
        if (!data->Locate(resultName, Variant::FromUtf8(prefix), loCaseInsensitive | loPartialKey)) return false;
        ApplyListValue(data->FieldByName(keyName).Value(), true);
        return true;
    });
    // The selection moves only when a record matched; otherwise the key passes on to normal
    // handling.
    if (completed) selectRest();
    return completed;
}

// ---- keys, mouse and wheel ----

bool TXDBGridInplaceEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
    // fDropChar marks a key already handled by stepping, so the KeyPress that follows skips
    // completion.
    fDropChar = false;
    // Combinations with Alt or Ctrl skip the keypad and Delete handling.
    if (!Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl)) {
        // Keypad plus steps forward and minus back; when StepListValue declines, the key goes on
        // to normal handling.
        if ((Key == kKeypadPlus || Key == kKeypadMinus) && StepListValue(Key == kKeypadPlus)) {
            fDropChar = true;
            Key = 0;
            return false;
        }
        if (Key == VK_DELETE && ClearListValue()) {
            Key = 0;
            return false;
        }
    }
    bool passed = true;
    // passed is only read when MirroredArrowKey took the key.
    if (MirroredArrowKey(Key, Shift, passed)) return passed;
    return TXInplaceEditList::KeyDown(Key, Shift);
}

bool TXDBGridInplaceEdit::KeyPress(char16_t& Key) {
    bool passed = true;
    TXColumn* column = fDBGrid->SelectedColumn();
    // Completion runs only with the list closed, for loAutoComplete columns, and never for the
    // character of a keypad step.
    if (!fDropChar && !ListVisible() && column && column->ListOptions().Contains(loAutoComplete))
        passed = AutoCompleteKey(Key);
    // A key consumed by completion never reaches the base editor.
    if (passed) passed = TXInplaceEditList::KeyPress(Key);
    // ArmAutoDropDown runs whenever the grid has left edit mode after the key.
    if (!fDBGrid->EditorMode()) ArmAutoDropDown();
    return passed;
}

void TXDBGridInplaceEdit::DblClick() {
    // In loSelectNextValue columns a double click steps to the next value; the base double click
    // runs only when stepping declines.
    if (StepListValue(true)) return;
    TXInplaceEditList::DblClick();
}

bool TXDBGridInplaceEdit::WidgetEvent(QEvent* e, bool viewport) {
    // The hint query over the editor: the hint window opens only with hoShowEditorHints. The
    // query stays with the editor (the grid's hints are for its cells).
    if (e->type() == QEvent::ToolTip && (!ShowHint() || !EditorHintQuery())) {
        e->accept();
        return true;
    }
    // The wheel scrolls an open list.
    if (e->type() == QEvent::Wheel && ListVisible() && ActiveList()) {
        // The wheel event is copied with its position mapped into the list's coordinates and sent
        // straight to the list widget; the original is accepted so the editor does not also handle
        // it.
        QWidget* target = ActiveList()->Widget();
        auto* w = static_cast<QWheelEvent*>(e);
        QWheelEvent copy(target->mapFromGlobal(w->globalPosition()), w->globalPosition(), w->pixelDelta(),
                         w->angleDelta(), w->buttons(), w->modifiers(), w->phase(), w->inverted());
        QCoreApplication::sendEvent(target, &copy);
        e->accept();
        return true;
    }
    // Every other event goes to the base list editor.
    return TXInplaceEditList::WidgetEvent(e, viewport);
}

}  // namespace tv
