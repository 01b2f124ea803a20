// Multi-selection services: the report that follows a selection bracket (at once, or 200 ms after
// the last bracket with dgDelaySelectedRows), the bulk operations over records and columns, the
// row steps on the current record, the walk over the selected (or all) cells and the copy of the
// selected cells to the clipboard.

#include <algorithm>
#include <vector>

#include "controls/xdb_grid.h"
#include "controls/xdb_grid_data_link.h"
#include "platform/data/data_set.h"
#include "platform/gui/clipboard.h"
#include "platform/rtl/bracket.h"

namespace tv {

namespace {

// Milliseconds.
constexpr uint32_t kSelectionDelay = 200;

// Runs `walk` with the current record and its screen row kept (put back also on failure).
template <class F>
void KeepingPosition(TXCustomDBGrid& grid, F&& walk) {
    Bracketed([&] { grid.DisablePosition(); }, [&] { grid.EnablePosition(false); }, walk);
}

}  // namespace

// ---------------------------------------------------------------- the report

void TXCustomDBGrid::SelectionDone() {
    // The timer is dropped and the flags cleared before any handler runs, so a bracket opened from
    // a handler is reported on its own.
    fSelectTimer.reset();
    const bool rows = fRowsChanged;
    const bool cols = fColsChanged;
    fRowsChanged = fColsChanged = false;
    if (ComponentState().Contains(csDestroying)) return;
    // This tells DoSelectedColsChanged that the row report already brought the totals up to date.
    fRowsChangedInReport = rows;
    // The totals get the new selection before the events fire.
    if (rows) fTotals->SelectedRows = RowsSelected();
    if (cols) fTotals->SelectedCols = ColsSelected();
    if (rows) DoSelectedRowsChanged();
    if (cols) DoSelectedColsChanged();
    if (rows || cols) DoSelectionChanged();
}

void TXCustomDBGrid::ReportSelection() {
    // A column change repaints the data rows at once, even when the report waits.
    if (fColsChanged) InvalidateDataRows();
    if (!fOptionsEx.Contains(dgDelaySelectedRows)) {
        SelectionDone();
        return;
    }
    // A further bracket within the delay starts the wait again.
    if (!fSelectTimer) {
        fSelectTimer = std::make_unique<TTimer>();
        fSelectTimer->OnTimer = [this](TObject*) { SelectionDone(); };
    }
    // Turning the timer off and on restarts the interval. With brackets at 0 and 150 ms, the
    // report comes at 350 ms.
    fSelectTimer->SetEnabled(false);
    fSelectTimer->SetInterval(kSelectionDelay);
    fSelectTimer->SetEnabled(true);
}

bool TXCustomDBGrid::TotalsFollowSelection() const {
    return fOptionsEx.Contains(dgAutoUpdateTotals) && fTotals->CalcValues();
}

void TXCustomDBGrid::DoSelectedRowsChanged() {
    if (ComponentState().Contains(csDestroying)) return;
    // The totals are recomputed when they are visible, when invisible rows are calculated, or when
    // the selected parts hide themselves.
    if (TotalsFollowSelection() && (fTotals->Visible() || fOptionsEx.Contains(dgCalcInvisibleRows) ||
                                    fOptionsEx.Contains(dgSelectedAutoHidden))) {
        if (fOptionsEx.Contains(dgCalcSelectedRows))
            DoUpdateTotals(false);
        else if (AnySelectedTotals())
            DoUpdateTotals(true);
    }
    if (OnSelectedRowsChanged) OnSelectedRowsChanged(this);
}

void TXCustomDBGrid::DoSelectedColsChanged() {
    if (ComponentState().Contains(csDestroying)) return;
    // Rows that changed as well have had the totals brought up to date.
    if (TotalsFollowSelection() && !fRowsChangedInReport &&
        (fTotals->Visible() || fOptionsEx.Contains(dgSelectedAutoHidden))) {
        // Totals calculated over the selected rows need only a repaint when only the columns
        // change.
        if (fOptionsEx.Contains(dgCalcSelectedRows))
            InvalidateTotals();
        else if (AnySelectedTotals()) {
            if (fOptionsEx.Contains(dgSelectedAutoHidden))
                DoUpdateTotals(true);
            else
                InvalidateTotals();
        }
    }
    if (OnSelectedColsChanged) OnSelectedColsChanged(this);
}

bool TXCustomDBGrid::AnySelectedTotals() const {
    return fOptionsEx.Contains(dgTotalHeaderSelected) || fOptionsEx.Contains(dgTotalValuesSelected) ||
           fOptionsEx.Contains(dgTotalFooterSelected);
}

// ---------------------------------------------------------------- row steps

void TXCustomDBGrid::ToggleRow() {
    // This flips the bookmark of the current record.
    if (fDataLink->Active()) fBookmarks->SetCurrentRowSelected(!fBookmarks->CurrentRowSelected());
}

void TXCustomDBGrid::SelectRow() {
    if (fDataLink->Active()) fBookmarks->SetCurrentRowSelected(true);
}

void TXCustomDBGrid::UnselectRow() {
    if (fDataLink->Active()) fBookmarks->SetCurrentRowSelected(false);
}

// ---------------------------------------------------------------- bulk operations

void TXCustomDBGrid::SelectAll() {
    if (!fDataLink->Active()) return;
    TDataSet* ds = fDataLink->DataSet();
    ds->CheckBrowseMode();
    InSelect([&] {
        if (RowsSelection()) {
            // A non-empty bookmark list is cleared through the list itself; otherwise RowSelect
            // does the clearing.
            if (fBookmarks->Count() > 0)
                fBookmarks->Clear();
            else
                RowSelect(saClear);
            // The anchor becomes the bookmark of the record put back after the walk, whether or
            // not the walk fails.
            auto setAnchor = [&] { SetSelectionAnchor(ds->GetBookmark()); };
            try {
                KeepingPosition(*this, [&] {
                    // Each bookmark goes to its sorted place: the walk's order need not be the
                    // bookmarks' order, and the list is searched by that order.
                    for (ds->First(); !ds->Eof(); ds->Next()) {
                        fBookmarks->Include(ds->GetBookmark());
                        RowSelect(saSelect);
                    }
                });
            } catch (...) {
                setAnchor();
                throw;
            }
            setAnchor();
            InvalidateDataRows();
        }
        if (ColsSelection())
            for (int i = fSelectionOffset; i < fColumns->Count(); ++i) fSelectedCols->SetSelected(i, true);
    });
}

void TXCustomDBGrid::InvertAll() {
    if (!fDataLink->Active()) return;
    const bool rows = RowsSelection();
    const bool cols = ColsSelection();
    // Inverting needs exactly one of row and column selection; with both or neither, nothing
    // happens.
    if (rows == cols) return;
    TDataSet* ds = fDataLink->DataSet();
    ds->CheckBrowseMode();
    InSelect([&] {
        if (rows) {
            KeepingPosition(*this, [&] {
                for (ds->First(); !ds->Eof(); ds->Next()) ToggleRow();
            });
            InvalidateDataRows();
        } else {
            for (int i = fSelectionOffset; i < fColumns->Count(); ++i)
                fSelectedCols->SetSelected(i, !fSelectedCols->Selected(i));
        }
    });
}

void TXCustomDBGrid::WalkToAnchor(void (TXCustomDBGrid::*step)()) {
    if (!fDataLink->Active() || !RowsSelection()) return;
    TDataSet* ds = fDataLink->DataSet();
    ds->CheckBrowseMode();
    InSelect([&] {
        // The step is applied at each record from the current one to the anchor, both ends
        // included.
        EnsureSelectionAnchor();
        KeepingPosition(*this, [&] {
            // A positive side means the current record lies after the anchor, so the walk goes
            // back with Prior. Three records past the anchor, the step runs four times.
            int side = CompareWithAnchor();
            while (side > 0) {
                (this->*step)();
                ds->Prior();
                if (ds->Bof()) break;
                side = CompareWithAnchor();
            }
            while (side < 0) {
                (this->*step)();
                ds->Next();
                if (ds->Eof()) break;
                side = CompareWithAnchor();
            }
            // Only a walk that reached the anchor steps on it. A walk stopped by Bof or Eof leaves
            // the side nonzero.
            if (side == 0) (this->*step)();
        });
    });
}

void TXCustomDBGrid::SelectRows() {
    WalkToAnchor(&TXCustomDBGrid::SelectRow);
}

void TXCustomDBGrid::InvertRows() {
    WalkToAnchor(&TXCustomDBGrid::ToggleRow);
}

void TXCustomDBGrid::UnselectRows() {
    WalkToAnchor(&TXCustomDBGrid::UnselectRow);
}

// ---------------------------------------------------------------- the walk over cells

void TXCustomDBGrid::ForEachDataCell(const TForEachCellProc& DoProc, TForEachCellScope Scope) {
    if (!fDataLink->Active()) return;
    if (Scope == fsAutoSelect) Scope = MultiSelected() ? fsSelectedOnly : fsWholeDataSet;
    if (Scope == fsSelectedOnly && !MultiSelected()) return;
    const TMultiSelect mode = MultiSelect();
    const bool whole = Scope == fsWholeDataSet;
    // Selected-only walks need row, column or cell selection; any other mode walks nothing.
    if (!whole && mode != msRows && mode != msCols && mode != msCells) return;
    std::vector<TXColumn*> columns;
    // The whole data set takes every column. Row mode takes the columns from the selection offset
    // on, and the other modes take the selected columns.
    if (whole || mode == msRows) {
        for (int i = whole ? 0 : fSelectionOffset; i < fColumns->Count(); ++i) columns.push_back(fColumns->Items(i));
    } else {
        for (int i = 0; i < fSelectedCols->Count(); ++i) columns.push_back(fSelectedCols->Items(i));
    }
    TDataSet* ds = fDataLink->DataSet();
    auto row = [&](int number, bool last) {
        for (size_t c = 0; c < columns.size(); ++c) {
            TForEachCellFlags flags;
            if (c == 0) flags.Include(feFirstCol);
            if (c + 1 == columns.size()) flags.Include(feLastCol);
            if (number == 0) flags.Include(feFirstRow);
            if (last) flags.Include(feLastRow);
            DoProc(columns[c], flags);
        }
    };
    KeepingPosition(*this, [&] {
        // Column mode covers every record, because the selected columns span all rows.
        if (whole || mode == msCols) {
            int number = 0;
            for (ds->First(); !ds->Eof(); ++number) {
                // One record ahead tells whether this one is the last.
                ds->Next();
                const bool last = ds->Eof();
                // At the last record the peek leaves Eof set, so the Next after the row ends the
                // loop.
                if (!last) ds->Prior();
                row(number, last);
                ds->Next();
            }
        } else {
            // Other modes visit only the bookmarked records, in the bookmark list's sorted order.
            const int count = fBookmarks->Count();
            for (int i = 0; i < count; ++i) {
                ds->GotoBookmark(fBookmarks->Items(i));
                row(i, i + 1 == count);
            }
        }
    });
}

// ---------------------------------------------------------------- the copy

namespace {

// The copy under way: one at a time for every grid, as the cells come in.
struct TCopyState {
    std::vector<std::string> Lines;
    std::string Line;
    int Counter = 0;
};
// A single instance serves every grid.
TCopyState gCopy;

}  // namespace

void TXCustomDBGrid::CopyToClipboard() {
    ForEachDataCell([this](TXColumn* Column, TForEachCellFlags Flags) { CopyCellText(Column, Flags); },
                    fsSelectedOnly);
}

void TXCustomDBGrid::CopyCellText(TXColumn* Column, TForEachCellFlags Flags) {
    if (Flags.Contains(feFirstCol)) {
        // The first cell of the first row starts a new copy. Each first column starts a line and
        // counts it, so the counter is the row's 1-based place in the copy, not its RecNo.
        if (Flags.Contains(feFirstRow)) {
            gCopy.Lines.clear();
            gCopy.Counter = 0;
        }
        gCopy.Line.clear();
        ++gCopy.Counter;
    }
    if (Column->Showing()) {
        if (Column->AutoNumber()) {
            gCopy.Line += std::to_string(gCopy.Counter) + ".";
        } else {
            std::string text = Column->EditText();
            // Tabs in a cell become spaces so they cannot split columns.
            std::replace(text.begin(), text.end(), '\t', ' ');
            gCopy.Line += text;
        }
        // A hidden last column leaves the tab after the last showing one.
        if (!Flags.Contains(feLastCol)) gCopy.Line += '\t';
    }
    if (!Flags.Contains(feLastCol)) return;
    gCopy.Lines.push_back(std::move(gCopy.Line));
    gCopy.Line.clear();
    if (!Flags.Contains(feLastRow)) return;
    std::string text;
    // Every line, the last included, ends with CRLF. Cells a, b over c, d give "a\tb\r\nc\td\r\n".
    for (const std::string& line : gCopy.Lines) text += line + "\r\n";
    // The state is reset before the clipboard call, so the next copy starts empty.
    gCopy = {};
    Clipboard().SetAsText(text);
}

}  // namespace tv
