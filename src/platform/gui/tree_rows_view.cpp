#include "platform/gui/tree_rows_view.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QIcon>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/gui/image_list.h"
#include "platform/gui/timer_clock.h"
#include "platform/gui/tree_rows_widget.h"
#include "platform/gui/widget_bridge.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/debug_check.h"

namespace tv {

namespace {

TTreeRowsWidget* Tree(const TTreeRowsView* v) {
    return static_cast<TTreeRowsWidget*>(v->Widget());
}

// The longest wait between a change and its showing, however long showing takes.
constexpr int kLongestBatchMs = 2000;

}  // namespace

// The rows as a Qt model. While changes wait, a parent with waiting rows answers with the rows the
// view has been told of; the rest is read from the program's tree as it is.
class TTreeRowsView::TModel : public QAbstractItemModel {
public:
    ITreeRows* rows = nullptr;
    // False while the view cannot be seen: the model is empty then and notes nothing.
    bool live = false;
    // Rows added since the changes were last shown, as runs of rows under one parent, in the order
    // they were added.
    struct TRun {
        TRow parent;
        int first;
        int last;
    };
    std::vector<TRun> runs;
    // For each parent with waiting rows: the rows the view shows under it.
    std::unordered_map<TRow, int> shownCounts;
    std::vector<TRow> changed;
    TRow newest = 0;
    // Rows whose answer to Told is known: a job adds a record's item under a row told of long ago,
    // then the item's lines under the item, which waits; asking again for each row searched the
    // lists the rows are in. A row told of stays so until a new start (Reset); a waiting row, and the
    // row added last (which waits: in a run under its parent, or coming with a parent that waits),
    // until the next showing (Apply) as well. 0 stands for none.
    TRow knownTold = 0;
    TRow knownWaiting = 0;
    TRow lastAdded = 0;
    std::vector<QIcon> icons;
    QTimer timer;

    static TRow RowOf(const QModelIndex& index) { return index.isValid() ? index.internalId() : 0; }
    QModelIndex IndexOf(TRow row) const {
        return row && live ? createIndex(rows->IndexOf(row), 0, quintptr{row}) : QModelIndex();
    }

    int Shown(TRow parent) const {
        if (!live || !rows) return 0;
        if (lastShown.known && lastShown.parent == parent) return lastShown.count;
        const auto it = shownCounts.empty() ? shownCounts.end() : shownCounts.find(parent);
        const int count = it != shownCounts.end() ? it->second : rows->RowCount(parent);
        lastShown = {parent, count, true};
        return count;
    }
    // The widget asks for the rows under one parent one after another, each time with how many
    // there are: the last answer is kept until the rows, or those told of, change.
    struct TLastShown {
        TRow parent = 0;
        int count = 0;
        bool known = false;
    };
    mutable TLastShown lastShown;

    // Whether the view has been told of `row`: it is among the rows shown under its parent, and so
    // is each parent above it.
    bool Told(TRow row) const {
        for (TRow at = row; at; at = rows->ParentOf(at))
            if (rows->IndexOf(at) >= Shown(rows->ParentOf(at))) return false;
        return true;
    }
    // Told(parent), from the rows whose answer is known where it is.
    bool ParentTold(TRow parent) {
        if (!parent || parent == knownTold) return true;
        if (parent == knownWaiting) return false;
        const bool told = parent != lastAdded && Told(parent);
        (told ? knownTold : knownWaiting) = parent;
        return told;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        const TRow p = RowOf(parent);
        if (column != 0 || row < 0 || row >= Shown(p)) return {};
        return createIndex(row, 0, quintptr{rows->RowAt(p, row)});
    }
    QModelIndex parent(const QModelIndex& child) const override {
        const TRow row = RowOf(child);
        return row ? IndexOf(rows->ParentOf(row)) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent) const override {
        return parent.column() > 0 ? 0 : Shown(RowOf(parent));
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    bool hasChildren(const QModelIndex& parent) const override {
        const TRow row = RowOf(parent);
        if (row && !rows->MayHaveRows(row)) return false;
        return rowCount(parent) > 0;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!rows->MayHaveRows(RowOf(index))) f |= Qt::ItemNeverHasChildren;
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const TRow row = RowOf(index);
        if (!row) return {};
        switch (role) {
            case Qt::DisplayRole:
            // A text cut short by the view's width shows whole in the row's tool tip.
            case Qt::ToolTipRole: {
                const std::string_view text = rows->TextOf(row);
                return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            }
            case Qt::DecorationRole: {
                const int state = rows->StateIndexOf(row);
                if (state < 0 || state >= static_cast<int>(icons.size()) || icons[state].isNull()) return {};
                return icons[state];
            }
            case kStateIndexRole:
                return rows->StateIndexOf(row);
            default:
                return {};
        }
    }

    // The model starts again from the rows as they are now (or empty while not live).
    void Reset(ITreeRows* newRows, bool nowLive) {
        beginResetModel();
        rows = newRows;
        live = nowLive && rows;
        runs.clear();
        shownCounts.clear();
        lastShown.known = false;
        changed.clear();
        newest = 0;
        knownTold = knownWaiting = lastAdded = 0;
        endResetModel();
    }

    void Added(TRow row) {
        newest = row;
        lastShown.known = false;
        const TRow parent = rows->ParentOf(row);
        const bool told = ParentTold(parent);
        lastAdded = row;
        // Rows under a row the view has not been told of come with it, as they are then: a job's
        // record adds its item and its lines, one run to tell instead of one for each record.
        if (!told) return;
        const int at = rows->IndexOf(row);
        if (!runs.empty() && runs.back().parent == parent && runs.back().last + 1 == at)
            runs.back().last = at;
        else {
            runs.push_back({parent, at, at});
            shownCounts.try_emplace(parent, at);
        }
    }

    // How many rows wait to be told (not counting the rows under them, which come with them).
    size_t Waiting() const {
        size_t count = 0;
        for (const TRun& run : runs) count += static_cast<size_t>(run.last - run.first + 1);
        return count;
    }

    // Tells the view of the waiting rows, in the order they were added, up to `budget` of them
    // (with the rows under them), and of the changes to rows it has been told of; gives the last
    // row told of, or 0. The widget opens the parent of rows added and places them.
    TRow Apply(size_t budget) {
        knownWaiting = lastAdded = 0;
        TRow lastTold = 0;
        size_t done = 0;
        for (; done < runs.size() && budget > 0; ++done) {
            TRun& run = runs[done];
            const size_t count = std::min<size_t>(run.last - run.first + 1, budget);
            const int last = run.first + static_cast<int>(count) - 1;
            beginInsertRows(IndexOf(run.parent), run.first, last);
            shownCounts[run.parent] = last + 1;
            lastShown.known = false;
            endInsertRows();
            budget -= count;
            lastTold = rows->RowAt(run.parent, last);
            if (last < run.last) {
                run.first = last + 1;
                break;
            }
        }
        runs.erase(runs.begin(), runs.begin() + done);
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        // A row not told of yet shows as it is when it is.
        for (TRow row : changed) {
            if (!Told(row)) continue;
            const QModelIndex at = IndexOf(row);
            emit dataChanged(at, at, {Qt::DisplayRole, Qt::ToolTipRole, Qt::DecorationRole});
        }
        changed.clear();
        if (runs.empty()) shownCounts.clear();
        lastShown.known = false;
        return lastTold;
    }
};

const TClassInfo& TTreeRowsView::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TTreeRowsView>("TTreeRowsView").Build();
    return info;
}

TTreeRowsView::TTreeRowsView(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget<TTreeRowsWidget>()), fModel(std::make_unique<TModel>()) {
    TTreeRowsWidget* tree = Tree(this);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setModel(fModel.get());
    fModel->timer.setSingleShot(true);
    GuardedConnect(this, &fModel->timer, &QTimer::timeout, [this](auto&&...) { ShowNow(); });
    QScrollBar* bar = tree->verticalScrollBar();
    GuardedConnect(this, bar, &QScrollBar::valueChanged, [this, bar](int value) {
        if (!fScrolling) fFollowing = value >= bar->maximum();
    });
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
}

TTreeRowsView::~TTreeRowsView() {
    BeginDestroy();
    fModel->timer.stop();
    QObject::disconnect(&fModel->timer, nullptr, nullptr, nullptr);
    QObject::disconnect(Tree(this)->verticalScrollBar(), nullptr, nullptr, nullptr);
    Tree(this)->setModel(nullptr);
}

void TTreeRowsView::SetRows(ITreeRows* rows) {
    Attach(rows, Tree(this)->isVisible());
}

void TTreeRowsView::SetStateImages(TImageList* value) {
    if (fStateImages) fStateImages->RemoveFreeNotification(this);
    fStateImages = value;
    if (value) value->FreeNotification(this);
    fModel->icons.clear();
    if (value) {
        for (int i = 0; i < value->Count(); ++i) fModel->icons.emplace_back(value->Pixmap(i));
        Tree(this)->setIconSize(QSize(value->Width(), value->Height()));
    }
    Tree(this)->viewport()->update();
}

void TTreeRowsView::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == fStateImages) {
        fStateImages = nullptr;
        fModel->icons.clear();
    }
}

ITreeRows* TTreeRowsView::Rows() const {
    return fModel->rows;
}

bool TTreeRowsView::Live() const {
    return fModel->live;
}

void TTreeRowsView::Attach(ITreeRows* rows, bool live) {
    TTreeRowsWidget* tree = Tree(this);
    // The widget starts again on the rows with every row open: what was added while nobody could
    // see it, expanded as it would have been.
    fModel->Reset(rows, live);
    fFollowing = true;
    fCatchingUp = false;
    tree->setLayoutHeld(false);
    if (!fModel->live) return;
    fScrolling = true;
    tree->scrollToBottom();
    fScrolling = false;
}

bool TTreeRowsView::WidgetEvent(QEvent* e, bool viewport) {
    // Shown or hidden by the program (a window minimised by the user is still followed).
    if (!viewport && !e->spontaneous() && (e->type() == QEvent::Show || e->type() == QEvent::Hide)) {
        const bool result = TWinControl::WidgetEvent(e, viewport);
        const bool shown = e->type() == QEvent::Show;
        if (shown != fModel->live) {
            Attach(fModel->rows, shown);
            if (OnChangesShown) OnChangesShown(this);
        }
        return result;
    }
    return TWinControl::WidgetEvent(e, viewport);
}

void TTreeRowsView::RowAdded(TRow row) {
    if (!fModel->live) return;
    fModel->Added(row);
    ScheduleChanges();
}

void TTreeRowsView::RowChanged(TRow row) {
    if (!fModel->live) return;
    fModel->changed.push_back(row);
    ScheduleChanges();
}

void TTreeRowsView::RowsCleared() {
    if (!fModel->live) return;
    fModel->Reset(fModel->rows, true);
    fFollowing = true;
    fCatchingUp = false;
    Tree(this)->setLayoutHeld(false);
}

void TTreeRowsView::RequestChanges() {
    ScheduleChanges();
}

void TTreeRowsView::ScheduleChanges() {
    if (!fModel->timer.isActive()) fModel->timer.start(fNextBatchMs);
}

void TTreeRowsView::ShowNow() {
    QElapsedTimer took;
    took.start();
    ShowChanges(fRowsPerShowing);
    // A view that takes long to show its changes (a slow screen) waits longer between batches, so
    // that it takes about a tenth of the time. Rows left waiting are shown at the next handling of
    // messages, a part each time, until the view has caught up.
    fNextBatchMs = std::clamp(static_cast<int>(took.elapsed()) * 10, fBatchMs, kLongestBatchMs);
    if (!fModel->runs.empty()) fModel->timer.start(0);
}

void TTreeRowsView::ShowChanges() {
    ShowChanges(SIZE_MAX);
}

void TTreeRowsView::ShowChanges(size_t budget) {
    fModel->timer.stop();
    bool show = true;
    if (fModel->live) {
        TTreeRowsWidget* tree = Tree(this);
        const bool follow = fFollowing;
        // A part that leaves rows waiting is drawn with a later one (each drawing of the window
        // costs as much as a part): with the last part, or a batch time after the view began to
        // catch up, so that a long catching up still moves on.
        const uint32_t now = GetTickCount();
        const bool catchesUp = fModel->Waiting() <= budget;
        if (!fCatchingUp) fCatchingUpSince = now;
        show = catchesUp || now - fCatchingUpSince >= static_cast<uint32_t>(fBatchMs);
        fCatchingUp = !catchesUp;
        if (show) fCatchingUpSince = now;
        tree->setLayoutHeld(!show);
        const TRow lastTold = fModel->Apply(budget);
        TV_DEBUG_CHECK(fModel->runs.empty() == catchesUp, "a part that leaves no rows waiting is drawn");
        // The newest row once every row is told of; until then the last one told of.
        const TRow newest = fModel->runs.empty() ? fModel->newest : lastTold;
        if (fModel->runs.empty()) fModel->newest = 0;
        if (show && lastTold && follow && newest) {
            fScrolling = true;
            tree->scrollTo(fModel->IndexOf(newest));
            fScrolling = false;
        }
    }
    if (show && OnChangesShown) OnChangesShown(this);
}

int TTreeRowsView::ShownRowCount(TRow parent) const {
    return fModel->Shown(parent);
}

bool TTreeRowsView::Expanded(TRow row) const {
    return Tree(this)->isExpanded(fModel->IndexOf(row));
}

void TTreeRowsView::SetExpanded(TRow row, bool value) {
    Tree(this)->setExpanded(fModel->IndexOf(row), value);
}

ITreeRows::TRow TTreeRowsView::Selected() const {
    return TModel::RowOf(Tree(this)->currentIndex());
}

void TTreeRowsView::SetSelected(TRow row) {
    TTreeRowsWidget* tree = Tree(this);
    if (row) {
        tree->setCurrentIndex(fModel->IndexOf(row));
    } else {
        tree->setCurrentIndex(QModelIndex());
        tree->clearSelection();
    }
}

bool TTreeRowsView::RowInView(TRow row) const {
    TTreeRowsWidget* tree = Tree(this);
    const QRect at = tree->visualRect(fModel->IndexOf(row));
    return at.isValid() && at.intersects(tree->viewport()->rect());
}

ITreeRows::TRow TTreeRowsView::GetRowAt(int X, int Y) const {
    return TModel::RowOf(Tree(this)->indexAt(QPoint(X, Y)));
}

}  // namespace tv
