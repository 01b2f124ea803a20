// The data grid's keys: moving through records and columns, Tab with append, Insert, Ctrl+Delete
// with its question, Esc and Enter, and row-scroll mode, where Left, Right, Home and End scroll
// the view instead of moving the current column.

#include <algorithm>

#include "controls/xdb_columns.h"
#include "controls/xdb_grid.h"
#include "controls/xdb_grid_data_link.h"
#include "controls/xdb_selection_lists.h"
#include "platform/data/data_set.h"
#include "platform/gui/key_codes.h"
#include "platform/gui/scroll_bar.h"
#include "platform/rtl/bracket.h"
#include "platform/rtl/dialog_service.h"

namespace tv {

namespace {

// F2 follows F1 in the virtual-key codes.
constexpr uint16_t VK_F2 = VK_F1 + 1;
// Character codes as KeyPress receives them.
constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;
constexpr char16_t kEsc = 27;
constexpr char16_t kSpace = 32;

// Runs `step` with the grid's change lock raised, so that the grid does not react to the
// dataset's change itself.
template <class F>
void UnderChangeLock(TXCustomDBGrid& grid, F step) {
    Bracketed([&] { grid.BeginChange(); }, [&] { grid.EndChange(); }, step);
}

// A dataset inserting a record that nobody has changed yet.
bool UntouchedInsert(TDataSet* ds, const TXGridDataLink& link) {
    return ds->State() == TDataSetState::dsInsert && !ds->Modified() && !link.IsModified();
}

}  // namespace

// Writes the pending record first and clamps RawCol to the data columns. With a nonzero Step it
// then skips zero-width columns in that direction. For example, with first 1, last 5 and RawCol 9,
// the column is clamped to 5. With Step -1 and width(5) 0, it lands on 4. Running past the last
// column returns ColCount and running past the first returns first; neither case selects anything.
int TXCustomDBGrid::SelectColumn(int RawCol, int Step) {
    fDataLink->UpdateRecord();
    const int first = TCustomGrid::FixedCols();
    const int last = ColCount() - 1;
    RawCol = std::max(std::min(RawCol, last), first);
    if (Step != 0) {
        while (RawCol >= first && RawCol <= last && ColWidths(RawCol) <= 0) RawCol += Step;
        if (RawCol > last) return ColCount();
        if (RawCol < first) return first;
    }
    const int old = Col();
    if (RawCol == old) return RawCol;
    // fInColExit keeps a SelectColumn called from inside ColExit from running ColExit again. It is
    // reset on a throw too.
    if (!fInColExit) {
        fInColExit = true;
        try {
            ColExit();
        } catch (...) {
            fInColExit = false;
            throw;
        }
        fInColExit = false;
        // If ColExit moved the current column itself, that move stands and this request is
        // dropped.
        if (Col() != old) return Col();
    }
    // The editor closes before the move unless it is always shown.
    if (!fOptions.Contains(dgAlwaysShowEditor)) HideEditor();
    SetCol(RawCol);
    ColEnter();
    return RawCol;
}

void TXCustomDBGrid::NextRecord(bool Select, bool Append) {
    TDataSet* ds = fDataLink->DataSet();
    // An untouched inserted record is cancelled instead of stepped past. At the end of the data
    // the grid stays where it is.
    if (UntouchedInsert(ds, *fDataLink)) {
        if (fDataLink->Eof()) return;
        UnderChangeLock(*this, [ds] { ds->Cancel(); });
    } else
        MoveRecord(Select, 1);
    // A new record is appended only when the move left the data at its end and inserting, editing
    // and the dataset all allow it. PerformDelayed runs first.
    if (Append && !fOptions.Contains(dgAllowInsertOff) && fDataLink->Eof() && ds->CanModify() && !fReadOnly &&
        fOptions.Contains(dgEditing)) {
        PerformDelayed();
        ds->Append();
    }
}

void TXCustomDBGrid::PriorRecord(bool Select) {
    TDataSet* ds = fDataLink->DataSet();
    // Only an untouched insert at the end of the data is cancelled by going up. Everything else is
    // an ordinary move back.
    if (UntouchedInsert(ds, *fDataLink) && ds->Eof())
        UnderChangeLock(*this, [ds] { ds->Cancel(); });
    else
        MoveRecord(Select, -1);
}

// Walks one column at a time in the chosen direction, inside an update bracket. It stops at the
// first tab stop or when it comes back to the start column. Running past an edge wraps to the
// other edge and moves one record. For example, forward from the last column calls NextRecord with
// append and goes on from the first column.
void TXCustomDBGrid::TabColumn(bool Forward) {
    const int first = TCustomGrid::FixedCols();
    const int last = ColCount() - 1;
    BeginUpdate();
    try {
        const int start = Col();
        int c = start;
        for (;;) {
            c += Forward ? 1 : -1;
            if (c > last) {
                NextRecord(false, true);
                c = first;
            } else if (c < first) {
                PriorRecord(false);
                c = last;
            }
            if (c == start) break;
            if (TabStops(c)) {
                SelectColumn(c, 0);
                break;
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Nothing is deleted when deletion is switched off, whole columns are selected, the grid or
// dataset cannot change, or the dataset is empty.
void TXCustomDBGrid::DeleteRecords() {
    TDataSet* ds = fDataLink->DataSet();
    if (fOptions.Contains(dgAllowDeleteOff) || ColsSelection() || fReadOnly || ds->IsEmpty() || !ds->CanModify())
        return;
    const int selected = SelectedRows()->Count();
    if (fOptions.Contains(dgConfirmDelete)) {
        TMessageBoxRequest request;
        // The singular text is used when fewer than two rows are selected. A dialog with no user
        // answers Cancel, so nothing is deleted.
        request.Text = std::string(selected < 2 ? kDeleteRecordText : kDeleteRecordsText);
        request.Buttons = TMsgButtons::OkCancel;
        request.Icon = TMsgIcon::Question;
        request.NonInteractiveAnswer = TMsgAnswer::Cancel;
        if (DialogService().MessageBox(request) != TMsgAnswer::Ok) return;
    }
    // With no selected rows the current record is deleted; otherwise every selected row is.
    if (selected == 0)
        ds->Delete();
    else
        SelectedRows()->Delete();
}

// Returns true to leave the key to the caller. A key handled here is set to 0 and false is
// returned. false is also returned when the grid is gone after a handler ran.
bool TXCustomDBGrid::KeyDown(uint16_t& Key, TShiftState Shift) {
    fLastShiftState = Shift;
    fHintPause = 0;
    // `alive` expires if a handler destroys the grid. It is checked after each step that can run
    // program code, before any member is touched.
    auto alive = Watch();
    // OnKeyDown first, always; the base grid's own moves are replaced by the ones below.
    if (!TCustomControl::KeyDown(Key, Shift) || alive.expired()) return false;
    if (!fDataLink->Active()) return true;
    TDataSet* ds = fDataLink->DataSet();
    const bool rowScroll = fOptions.Contains(dgRowSelect) && fOptions.Contains(dgRowScroll);
    const int firstCol = TCustomGrid::FixedCols();
    const int lastCol = ColCount() - 1;
    auto scrollView = [this](TScrollCode code) {
        HorzScrollCommand(code, 0);
        HorzScrollCommand(scEndScroll, 0);
    };
    // In right-to-left mode Left and Right swap, so the arrows follow what the user sees.
    if (fBiDiMode == bdRightToLeft) {
        if (Key == VK_LEFT)
            Key = VK_RIGHT;
        else if (Key == VK_RIGHT)
            Key = VK_LEFT;
    }
    // Multi-selection (xdb_grid_select.cpp): bulk range keys, Ctrl+A, Ctrl+C, dropped selections.
    if (SelectionKeyDown(Key, Shift)) {
        if (alive.expired()) return false;
        Key = 0;
        return false;
    }
    if (alive.expired()) return false;
    if (Shift.Contains(ssCtrl)) {
        switch (Key) {
            case VK_UP:
            case VK_PRIOR:
                // Goes to the first buffered record. For example, with ActiveRecord 3 the move is
                // -3, to buffer row 0.
                MoveRecord(false, -fDataLink->ActiveRecord());
                break;
            case VK_DOWN:
            case VK_NEXT:
                // Goes to the last buffered record. For example, with RecordCount 10 and
                // ActiveRecord 3 the move is 6, to row 9.
                MoveRecord(false, fDataLink->RecordCount() - fDataLink->ActiveRecord() - 1);
                break;
            case VK_END:
            case VK_HOME:
                // fScrollLock stays raised while the dataset jumps, and is lowered again on a
                // throw.
                ++fScrollLock;
                try {
                    Key == VK_END ? ds->Last() : ds->First();
                } catch (...) {
                    --fScrollLock;
                    throw;
                }
                --fScrollLock;
                break;
            case VK_LEFT:
                // In row-scroll mode the view pages. Otherwise the first visible column is
                // selected, skipping hidden ones forward.
                rowScroll ? scrollView(scPageUp) : (void)SelectColumn(firstCol, 1);
                break;
            case VK_RIGHT:
                rowScroll ? scrollView(scPageDown) : (void)SelectColumn(lastCol, -1);
                break;
            case VK_DELETE:
                DeleteRecords();
                break;
            default:
                return true;
        }
    } else {
        // Home and End move between records when rows are selected whole or there is at most one
        // visible column.
        const bool onlyRows = fOptions.Contains(dgRowSelect) || fVisibleColumns.size() <= 1;
        switch (Key) {
            case VK_TAB:
                // Without dgTabs, or with Alt, Tab is left to the caller.
                if (!fOptions.Contains(dgTabs) || Shift.Contains(ssAlt)) return true;
                TabColumn(!Shift.Contains(ssShift));
                break;
            case VK_ESCAPE:
                KoreanEscape(true);
                // Esc drops the pending edit, any multi-selection, and the editor unless it is
                // always shown.
                fDataLink->Reset();
                if (fOptions.Contains(dgMultiSelect)) DropSelection();
                if (!fOptions.Contains(dgAlwaysShowEditor)) HideEditor();
                break;
            case VK_PRIOR:
                // PgUp and PgDn move by as many records as fit on screen.
                MoveRecord(false, -VisibleDataRowCount());
                break;
            case VK_NEXT:
                MoveRecord(false, VisibleDataRowCount());
                break;
            case VK_END:
            case VK_HOME: {
                const bool end = Key == VK_END;
                if (rowScroll)
                    scrollView(end ? scBottom : scTop);
                else if (onlyRows) {
                    if (fOptions.Contains(dgMultiSelect)) DropSelection();
                    end ? ds->Last() : ds->First();
                } else
                    ColumnRangeStep(end ? lastCol : firstCol, end ? -1 : 1, Shift);
                break;
            }
            case VK_LEFT:
            case VK_RIGHT: {
                const bool right = Key == VK_RIGHT;
                if (rowScroll)
                    scrollView(right ? scLineDown : scLineUp);
                else if (fOptions.Contains(dgRowSelect))
                    right ? NextRecord(false, true) : PriorRecord(true);
                else
                    ColumnRangeStep(Col() + (right ? 1 : -1), right ? 1 : -1, Shift);
                break;
            }
            case VK_UP:
                PriorRecord(true);
                break;
            case VK_DOWN:
                NextRecord(true, true);
                break;
            case VK_INSERT:
                // Insert is left to the caller when inserting is off or nothing may change.
                // Without dgEditing it is swallowed.
                if (fOptions.Contains(dgAllowInsertOff) || !ds->CanModify() || fReadOnly) return true;
                if (fOptions.Contains(dgEditing)) {
                    if (fOptions.Contains(dgMultiSelect)) DropSelection();
                    PerformDelayed();
                    ds->Insert();
                }
                break;
            case VK_F2:
                // F2 opens the editor only when the cell may show one.
                if (CanEditShow()) SetEditorMode(true);
                break;
            default:
                return true;
        }
    }
    // Every handled key ends here: it is consumed unless the grid is gone.
    if (alive.expired()) return false;
    Key = 0;
    return false;
}

bool TXCustomDBGrid::KeyPress(char16_t& Key) {
    auto alive = Watch();
    if (Key != 27) KoreanEscape(false);  // a character key ends the Esc state
    // A check box shows no editor: Enter and Space tick it, unless its column leaves that to the
    // program.
    TXColumn* column = SelectedColumn();
    if (column && column->IsCheckBox() && column->CheckBoxToggle() != ctCustomToggle &&
        (Key == kEnter || Key == kSpace) && column->ShowEdit() &&
        (!column->Field() || fOptions.Contains(dgEditing))) {
        column->ToggleCheckBoxValue();
        if (alive.expired()) return false;
        Key = 0;
        return false;
    }
    // A column that shows no editor keeps typed characters from opening one: they are the
    // program's (OnKeyPress) only.
    if (column && !column->CanShowEditor() && fOptions.Contains(dgEditing) && (Key == kBackspace || Key >= kSpace))
        return TCustomControl::KeyPress(Key);
    // Enter hands the editor's text to the field before the base grid closes the editor.
    if (Key == kEnter && !fOptions.Contains(dgAlwaysShowEditor) && fDataLink->Active()) fDataLink->UpdateRecord();
    // Read before the base grid runs, because Esc closes the editor there and EditorMode is false
    // afterwards.
    const bool escEditing = Key == kEsc && EditorMode();
    const bool go = TCustomGrid::KeyPress(Key);
    // Esc from the open editor: its text is back; the link forgets the pending edit.
    if (escEditing && !alive.expired() && fDataLink->Active()) fDataLink->Reset();
    return go;
}

}  // namespace tv
