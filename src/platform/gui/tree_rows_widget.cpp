#include "platform/gui/tree_rows_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace tv {

TTreeRowsWidget::TTreeRowsWidget(QWidget* parent) : QAbstractItemView(parent) {
    setSelectionBehavior(SelectRows);
    setVerticalScrollMode(ScrollPerItem);
    connect(this, &QAbstractItemView::iconSizeChanged, this, [this] {
        fRowHeight = 0;
        updateGeometries();
    });
}

// ---- the list of rows that can be seen ----

bool TTreeRowsWidget::HoldsRows(const QModelIndex& index) const {
    return model()->hasChildren(index);
}

bool TTreeRowsWidget::isExpanded(const QModelIndex& index) const {
    return index.isValid() && model() && HoldsRows(index) && !fClosed.contains(index.internalId());
}

void TTreeRowsWidget::setExpanded(const QModelIndex& index, bool expanded) {
    if (!index.isValid()) return;
    if (expanded ? !fClosed.remove(index.internalId()) : fClosed.contains(index.internalId())) return;
    if (!expanded) fClosed.insert(index.internalId());
    Rebuild();
}

void TTreeRowsWidget::expandAll() {
    fClosed.clear();
    Rebuild();
}

void TTreeRowsWidget::reset() {
    QAbstractItemView::reset();
    fClosed.clear();
    fRowHeight = 0;
    Rebuild();
}

void TTreeRowsWidget::Rebuild() {
    fShown.clear();
    fLastPlace = 0;
    fLayoutWaiting = false;  // drawn again below, whole
    if (model()) Walk(rootIndex(), 0);
    updateGeometries();
    viewport()->update();
}

void TTreeRowsWidget::Walk(const QModelIndex& parent, int level) {
    const int rows = model()->rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex index = model()->index(r, 0, parent);
        fShown.push_back({index, level});
        if (HoldsRows(index) && !fClosed.contains(index.internalId())) Walk(index, level + 1);
    }
}

void TTreeRowsWidget::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    // A row opens when rows come under it.
    const bool reopened = parent.isValid() && fClosed.remove(parent.internalId());
    // The new rows are the parent's last: they follow the last row under it, which is the list's
    // last row when the parent holds that one (or is it). Otherwise the list is built again.
    int level = 0;
    if (parent.isValid()) {
        level = -1;
        if (!reopened && !fShown.empty()) {
            int steps = 0;
            for (QModelIndex up = fShown.back().index; up.isValid(); up = up.parent(), ++steps) {
                if (up == parent) {
                    level = fShown.back().level - steps + 1;
                    break;
                }
            }
        }
        if (level < 0) {
            Rebuild();
            return;
        }
    }
    for (int r = start; r <= end; ++r) {
        const QModelIndex index = model()->index(r, 0, parent);
        fShown.push_back({index, level});
        if (HoldsRows(index) && !fClosed.contains(index.internalId())) Walk(index, level + 1);
    }
    // A batch adds rows under many parents in turn: the scroll bar and the picture follow once,
    // after the batch (or when a row is scrolled to), or once the layout is let go.
    if (fLayoutHeld)
        fLayoutWaiting = true;
    else
        scheduleDelayedItemsLayout();
}

void TTreeRowsWidget::setLayoutHeld(bool held) {
    fLayoutHeld = held;
    if (held || !fLayoutWaiting) return;
    fLayoutWaiting = false;
    scheduleDelayedItemsLayout();
}

void TTreeRowsWidget::dataChanged(const QModelIndex&, const QModelIndex&, const QList<int>&) {
    // Only the rows in view are drawn: drawing them again costs no search for the changed ones.
    viewport()->update();
}

int TTreeRowsWidget::PlaceOf(const QModelIndex& index) const {
    if (!index.isValid() || fShown.empty()) return -1;
    const int count = static_cast<int>(fShown.size());
    // The newest row is asked for most, then the rows in view, then rows near the last one found.
    if (fShown.back().index == index) return fLastPlace = count - 1;
    const int first = std::min(FirstRowInView(), count - 1);
    for (int place = first; place < std::min(count, first + RowsInView() + 1); ++place)
        if (fShown[place].index == index) return fLastPlace = place;
    const int from = std::min(fLastPlace, count - 1);
    for (int d = 0; from + d < count || from - d > 0; ++d) {
        if (from + d < count && fShown[from + d].index == index) return fLastPlace = from + d;
        if (from - d - 1 >= 0 && fShown[from - d - 1].index == index) return fLastPlace = from - d - 1;
    }
    return -1;
}

// ---- geometry ----

int TTreeRowsWidget::RowHeight() const {
    if (fRowHeight > 0) return fRowHeight;
    const QModelIndex first = fShown.empty() ? QModelIndex() : fShown.front().index;
    if (!first.isValid()) return std::max(fontMetrics().height(), iconSize().height());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    fRowHeight = std::max(1, itemDelegate()->sizeHint(option, first).height());
    return fRowHeight;
}

int TTreeRowsWidget::RowsInView() const {
    return std::max(1, viewport()->height() / RowHeight());
}

int TTreeRowsWidget::FirstRowInView() const {
    return verticalScrollBar()->value();
}

int TTreeRowsWidget::verticalOffset() const {
    return FirstRowInView() * RowHeight();
}

int TTreeRowsWidget::Indentation() const {
    return style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, this);
}

int TTreeRowsWidget::PlaceAt(int y) const {
    if (y < 0) return -1;
    const int place = FirstRowInView() + y / RowHeight();
    return place < static_cast<int>(fShown.size()) ? place : -1;
}

bool TTreeRowsWidget::OnBranch(int place, int x) const {
    const int left = fShown[place].level * Indentation();
    return x >= left && x < left + Indentation();
}

bool TTreeRowsWidget::HasMoreSiblings(const QModelIndex& index) const {
    return index.row() + 1 < model()->rowCount(index.parent());
}

void TTreeRowsWidget::updateGeometries() {
    const int rows = static_cast<int>(fShown.size());
    const int page = RowsInView();
    verticalScrollBar()->setRange(0, std::max(0, rows - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void TTreeRowsWidget::scrollContentsBy(int, int) {
    viewport()->update();
}

// The base class asks the display server where the pointer is on every scroll, and waits for the
// answer, to move its hover to the row now under it. A job's window scrolls to its newest line many
// times a second, and a slow answer stopped the window that long; these rows draw no hover, and the
// next move of the mouse sets it as before.
void TTreeRowsWidget::verticalScrollbarValueChanged(int value) {
    if (model() && value == verticalScrollBar()->maximum() && model()->canFetchMore(rootIndex()))
        model()->fetchMore(rootIndex());
}

QRect TTreeRowsWidget::visualRect(const QModelIndex& index) const {
    const int place = PlaceOf(index);
    if (place < 0) return {};
    const int x = (fShown[place].level + 1) * Indentation();
    return {x, (place - FirstRowInView()) * RowHeight(), viewport()->width() - x, RowHeight()};
}

QModelIndex TTreeRowsWidget::indexAt(const QPoint& point) const {
    const int place = PlaceAt(point.y());
    return place >= 0 ? fShown[place].index : QModelIndex();
}

void TTreeRowsWidget::scrollTo(const QModelIndex& index, ScrollHint hint) {
    executeDelayedItemsLayout();
    const int place = PlaceOf(index);
    if (place < 0) return;
    const int first = FirstRowInView();
    const int page = RowsInView();
    int top = first;
    switch (hint) {
        case EnsureVisible:
            if (place < first)
                top = place;
            else if (place >= first + page)
                top = place - page + 1;
            break;
        case PositionAtTop:
            top = place;
            break;
        case PositionAtBottom:
            top = place - page + 1;
            break;
        case PositionAtCenter:
            top = place - page / 2;
            break;
    }
    verticalScrollBar()->setValue(top);
}

QModelIndex TTreeRowsWidget::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    if (fShown.empty()) return {};
    const QModelIndex current = currentIndex();
    const int place = PlaceOf(current);
    if (place < 0) return fShown.front().index;
    const int last = static_cast<int>(fShown.size()) - 1;
    int to = place;
    switch (cursorAction) {
        case MoveUp:
        case MovePrevious:
            to = place - 1;
            break;
        case MoveDown:
        case MoveNext:
            to = place + 1;
            break;
        case MovePageUp:
            to = place - RowsInView();
            break;
        case MovePageDown:
            to = place + RowsInView();
            break;
        case MoveHome:
            to = 0;
            break;
        case MoveEnd:
            to = last;
            break;
        case MoveLeft:
            // An open row closes; a closed one (or one without rows) goes to its parent.
            if (isExpanded(current)) {
                setExpanded(current, false);
                return current;
            }
            return current.parent().isValid() ? current.parent() : current;
        case MoveRight:
            // A closed row opens; an open one goes to its first row.
            if (!HoldsRows(current)) return current;
            if (!isExpanded(current)) {
                setExpanded(current, true);
                return current;
            }
            return model()->index(0, 0, current);
    }
    return fShown[std::clamp(to, 0, last)].index;
}

void TTreeRowsWidget::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    QItemSelection selection;
    const int first = PlaceAt(std::max(0, rect.top()));
    if (first >= 0) {
        const int below = PlaceAt(rect.bottom());
        const int last = below >= 0 ? below : static_cast<int>(fShown.size()) - 1;
        for (int place = first; place <= last; ++place)
            selection.select(fShown[place].index, fShown[place].index);
    }
    selectionModel()->select(selection, command);
}

QRegion TTreeRowsWidget::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    for (const QItemSelectionRange& range : selection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            region += visualRect(model()->index(row, 0, range.parent()));
    return region;
}

// ---- drawing ----

void TTreeRowsWidget::paintEvent(QPaintEvent*) {
    if (!model()) return;
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    base.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    const int height = RowHeight();
    const int indent = Indentation();
    const int width = viewport()->width();
    const int first = FirstRowInView();
    const int end = std::min(static_cast<int>(fShown.size()), first + RowsInView() + 1);
    const QModelIndex current = currentIndex();
    for (int place = first; place < end; ++place) {
        const TShownRow& shown = fShown[place];
        const int y = (place - first) * height;
        QStyleOptionViewItem option = base;
        option.rect = QRect(0, y, width, height);
        if (selectionModel()->isSelected(shown.index)) option.state |= QStyle::State_Selected;
        if (shown.index == current && hasFocus()) option.state |= QStyle::State_HasFocus;
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);

        // The branch pictures: the row's own, then a line on for each parent with rows below it.
        QStyleOption branch;
        branch.initFrom(this);
        branch.rect = QRect(shown.level * indent, y, indent, height);
        branch.state = QStyle::State_Item | (option.state & QStyle::State_Selected);
        if (HasMoreSiblings(shown.index)) branch.state |= QStyle::State_Sibling;
        if (HoldsRows(shown.index)) {
            branch.state |= QStyle::State_Children;
            if (!fClosed.contains(shown.index.internalId())) branch.state |= QStyle::State_Open;
        }
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, &painter, this);
        int level = shown.level;
        for (QModelIndex up = shown.index.parent(); up.isValid() && level > 0; up = up.parent()) {
            --level;
            branch.rect = QRect(level * indent, y, indent, height);
            branch.state = (option.state & QStyle::State_Selected) |
                           (HasMoreSiblings(up) ? QStyle::State_Sibling : QStyle::State_None);
            style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, &painter, this);
        }

        const int x = (shown.level + 1) * indent;
        option.rect = QRect(x, y, width - x, height);
        itemDelegate()->paint(&painter, option, shown.index);
    }
}

// ---- the user's keys and clicks ----

void TTreeRowsWidget::Toggle(const QModelIndex& index) {
    setExpanded(index, !isExpanded(index));
}

void TTreeRowsWidget::mousePressEvent(QMouseEvent* event) {
    const int place = PlaceAt(event->position().toPoint().y());
    if (event->button() == Qt::LeftButton && place >= 0 && OnBranch(place, event->position().toPoint().x()) &&
        HoldsRows(fShown[place].index)) {
        Toggle(fShown[place].index);
        return;
    }
    QAbstractItemView::mousePressEvent(event);
}

void TTreeRowsWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int place = PlaceAt(at.y());
    if (place >= 0 && OnBranch(place, at.x())) return;
    const QPersistentModelIndex index = place >= 0 ? fShown[place].index : QModelIndex();
    QAbstractItemView::mouseDoubleClickEvent(event);
    // A double click on a row that holds rows opens or closes it as well.
    if (event->button() == Qt::LeftButton && index.isValid() && HoldsRows(index)) Toggle(index);
}

void TTreeRowsWidget::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (current.isValid() && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)) {
        setExpanded(current, event->key() == Qt::Key_Plus);
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

}  // namespace tv
