#pragma once
// The widget of TTreeRowsView: a tree of rows of uniform height over a Qt model whose rows are only
// ever added as the last children of their parents (or all go at once, with a reset). It keeps the
// rows that can be seen when scrolled to (those whose parents are all expanded) as one list in the
// order they are drawn, so that rows added at the end of that list cost the widget only their own
// place in it, and a repaint draws only the rows in view: its work for a batch of new rows does not
// grow with the rows it already holds. Rows added elsewhere, and expanding or collapsing by the user,
// build the list again.
//
// It looks and answers as a tree view does: branch pictures of the style with the rows' indentation,
// the state picture and the text (cut short with an ellipsis, whole in the tool tip), one row chosen
// at a time, the keys that move, open and close rows, a click on a branch picture or a double click
// on a row that holds rows opens or closes it.

#include <QAbstractItemView>
#include <QSet>
#include <deque>

namespace tv {

class TTreeRowsWidget : public QAbstractItemView {
public:
    explicit TTreeRowsWidget(QWidget* parent = nullptr);

    bool isExpanded(const QModelIndex& index) const;
    void setExpanded(const QModelIndex& index, bool expanded);
    // Every row that holds rows opens.
    void expandAll();
    // The rows the list holds (those that can be seen when scrolled to).
    int shownRows() const { return static_cast<int>(fShown.size()); }
    // While held, rows added take their places in the list, but the scroll bar and the rows in view
    // are not drawn again for them; letting go draws them (once, for all rows added meanwhile).
    void setLayoutHeld(bool held);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void verticalScrollbarValueChanged(int value) override;

    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct TShownRow {
        QModelIndex index;
        int level;
    };

    // The list again from the model.
    void Rebuild();
    void Walk(const QModelIndex& parent, int level);
    bool HoldsRows(const QModelIndex& index) const;
    // The row's place in the list; -1 when it is not in it.
    int PlaceOf(const QModelIndex& index) const;
    int RowHeight() const;
    bool HasMoreSiblings(const QModelIndex& index) const;
    int RowsInView() const;
    int FirstRowInView() const;
    int Indentation() const;
    // The row's place under the point, or -1.
    int PlaceAt(int y) const;
    bool OnBranch(int place, int x) const;
    void Toggle(const QModelIndex& index);

    // A deque: rows are appended without moving the ones before (a million rows and more).
    std::deque<TShownRow> fShown;
    // Rows (by their model's internal ids, which never change) that hold rows and were closed;
    // every other one is open.
    QSet<quintptr> fClosed;
    mutable int fRowHeight = 0;
    // Where the last row asked for was found: rows are mostly asked for near the one before.
    mutable int fLastPlace = 0;
    bool fLayoutHeld = false;
    // Rows were added while the layout was held.
    bool fLayoutWaiting = false;
};

}  // namespace tv
