#pragma once
// A tree view over rows the program keeps itself, for trees too large for a widget item per row (a
// job's event tree of a million lines): the view asks an ITreeRows for what it shows and draws only
// the rows in view, and rows added cost it no work for the rows it holds already.
//
// The program's tree only grows between clearings: a row is added as the last child of its parent,
// and a row's text or picture may change in place. The view is told of each change as it happens
// and shows them together, BatchMs after the first (or at once with ShowChanges): a job that adds a
// row per record then costs the view a note per row, and the view's work is done a few times a
// second. While the view cannot be seen (its window hidden, or a run without a display), it notes
// nothing and shows the whole tree again when it is shown. A parent is expanded when rows are added
// under it. The view follows the newest row, scrolling it into view, unless the user has scrolled
// away from the end; scrolling back to the end follows again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/gui/win_control.h"

namespace tv {

class TImageList;

// The rows a TTreeRowsView shows, as numbers the program gives its nodes (a node's address, or
// its index plus one); 0 stands for the invisible root above the top rows.
class ITreeRows {
public:
    using TRow = uintptr_t;
    virtual ~ITreeRows() = default;
    virtual int RowCount(TRow parent) const = 0;
    // 0 <= index < RowCount(parent).
    virtual TRow RowAt(TRow parent, int index) const = 0;
    virtual TRow ParentOf(TRow row) const = 0;
    // The row's position under its parent.
    virtual int IndexOf(TRow row) const = 0;
    virtual std::string_view TextOf(TRow row) const = 0;
    // The picture from the view's StateImages shown before the text; outside the list: none.
    virtual int StateIndexOf(TRow row) const = 0;
    // False for a row that never has rows under it.
    virtual bool MayHaveRows(TRow row) const = 0;
};

class TTreeRowsView : public TWinControl {
    TV_CLASS(TTreeRowsView, TWinControl)
public:
    using TRow = ITreeRows::TRow;

    explicit TTreeRowsView(TComponent* AOwner = nullptr);
    ~TTreeRowsView() override;

    // The rows shown; nil for none. Shows them from the start.
    void SetRows(ITreeRows* rows);
    ITreeRows* Rows() const;
    TImageList* StateImages() const { return fStateImages; }
    void SetStateImages(TImageList* value);

    // ---- the program's tree changed ----
    // `row` was added as the last child of its parent.
    void RowAdded(TRow row);
    // The text or picture of `row` changed.
    void RowChanged(TRow row);
    // Every row went: the program's tree is empty now. The view forgets the old rows at once (they
    // may still exist while this runs, not after).
    void RowsCleared();
    // Shows what changed now, instead of BatchMs after the first change.
    void ShowChanges();
    // A showing after the batch time tells the widget of this many waiting rows at most (with the
    // rows under them, which a job adds with them): a job that adds rows faster than the view shows
    // them (a check of a hundred thousand records in a second) would otherwise keep the window from
    // answering while the view places them all at once. The rest follow at the next handlings of
    // messages, a part each time.
    size_t RowsPerShowing() const { return fRowsPerShowing; }
    void SetRowsPerShowing(size_t value) { fRowsPerShowing = value > 0 ? value : 1; }
    // Milliseconds from the first change to showing the changes together; at least this, and more
    // while showing them takes long, so that the view takes a small share of the time. While the
    // view catches up by parts, the widget places each part without drawing it: the scroll bar, the
    // rows in view, the newest row followed and OnChangesShown come when it has caught up, or this
    // long after it began to catch up (the timer clock's milliseconds), so that the window is drawn
    // again no more often than the batches come.
    int BatchMs() const { return fBatchMs; }
    void SetBatchMs(int value) { fBatchMs = value; }
    // Told after the view has shown the changes (also when it had none of its own to show): a window
    // shows its other parts with them. RequestChanges asks for one without a change of the rows.
    TNotifyEvent OnChangesShown;
    void RequestChanges();

    // ---- what the view shows ----
    // Whether the view can be seen and follows the program's changes.
    bool Live() const;
    // The rows under `parent` the view shows (fewer than the program's while changes wait).
    int ShownRowCount(TRow parent) const;
    bool Expanded(TRow row) const;
    void SetExpanded(TRow row, bool value);
    // The chosen row; 0 for none. SetSelected(0) clears the choice.
    TRow Selected() const;
    void SetSelected(TRow row);
    // Whether the view follows the newest row.
    bool FollowsNewest() const { return fFollowing; }
    // Whether `row` lies (wholly or partly) in the visible area.
    bool RowInView(TRow row) const;
    // The row at a point of the client area; 0 for none.
    TRow GetRowAt(int X, int Y) const;
    // The view's Qt model (the widget's model()) answers this role (Qt::UserRole + 1) with a row's
    // state index, the display role with its text.
    static constexpr int kStateIndexRole = 0x0101;

protected:
    bool AcceptsFocus() const override { return true; }
    bool WidgetEvent(QEvent* e, bool viewport) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    class TModel;
    // The view starts again on `rows`: the whole tree when `live`, else nothing.
    void Attach(ITreeRows* rows, bool live);
    void ScheduleChanges();
    void ShowNow();
    // Tells the widget of `budget` waiting rows at most.
    void ShowChanges(size_t budget);

    std::unique_ptr<TModel> fModel;
    TImageList* fStateImages = nullptr;
    // Four times a second at most: each showing paints the view, which a window on a busy screen
    // pays for in waiting as much as in work.
    int fBatchMs = 250;
    int fNextBatchMs = 250;
    // A thousand of a job's items, each with its lines, take the widget a few milliseconds; four
    // thousand took 70 on a busy machine.
    size_t fRowsPerShowing = 1024;
    bool fFollowing = true;
    // A scroll of the view's own (following the newest row) is not the user's.
    bool fScrolling = false;
    bool fShowing = false;
    // Parts of the waiting rows are still to be told; since when (GetTickCount), or since the
    // changes were last shown while catching up.
    bool fCatchingUp = false;
    uint32_t fCatchingUpSince = 0;
};

}  // namespace tv
