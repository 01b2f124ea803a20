/*
 * Wraps a QTreeWidget as a tree view whose nodes are TTreeNode objects, each tied to one
 * QTreeWidgetItem. A node stores its own address in its item's data, and NodeOf reads it back, so
 * any item reached through the widget leads to its node. TTreeNodes makes the item and the node
 * together in Make and frees them through TTreeNode::Delete, which removes children first. The
 * view forwards the widget's current-item, expand and collapse signals to its events, and the
 * counter fSetting silences the change events while the code itself moves the current item or
 * clears the tree. Each item's icon joins a picture from StateImages with one from Images.
 */
#include "platform/gui/tree_view.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "platform/gui/image_list.h"
#include "platform/gui/widget_bridge.h"
#include "platform/rtl/class_info.h"

namespace tv {

namespace {

// The item data role under which each item keeps the address of its TTreeNode; the constructor of
// TTreeNode writes it and NodeOf reads it.
constexpr int kNodeRole = Qt::UserRole + 1;

// The widget of every TTreeView is the QTreeWidget made in its constructor, which is why this cast
// holds.
QTreeWidget* Tree(const TTreeView* v) {
    return static_cast<QTreeWidget*>(v->Widget());
}

}  // namespace

// Each class info is built once, on the first call, and the same object is returned after that.
const TClassInfo& TTreeNode::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TTreeNode>("TTreeNode").Build();
    return info;
}
const TClassInfo& TTreeNodes::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TTreeNodes>("TTreeNodes").Build();
    return info;
}
const TClassInfo& TTreeView::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TTreeView>("TTreeView").Build();
    return info;
}

// ---- TTreeNode ----

TTreeNode::TTreeNode(TTreeView* view, QTreeWidgetItem* item) : fView(view), fItem(item) {
    // Without this entry NodeOf could not find the node from an item the widget hands out, such as
    // the current item or the target of a signal.
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

TTreeNode::~TTreeNode() = default;

std::string TTreeNode::Text() const {
    return FromQString(fItem->text(0));
}

void TTreeNode::SetText(const std::string& value) {
    fItem->setText(0, ToQString(value));
    // A text cut short by the view's width shows whole in the node's tool tip.
    fItem->setToolTip(0, fItem->text(0));
}

// Setting either index rebuilds the icon, because the icon shows the state picture and the image
// together.
void TTreeNode::SetImageIndex(int value) {
    fImageIndex = value;
    UpdateIcon();
}

void TTreeNode::SetStateIndex(int value) {
    fStateIndex = value;
    UpdateIcon();
}

void TTreeNode::UpdateIcon() {
    // The state picture, then the image, side by side in one icon.
    const QPixmap state = fView->fStateImages ? fView->fStateImages->Pixmap(fStateIndex) : QPixmap();
    const QPixmap image = fView->fImages ? fView->fImages->Pixmap(fImageIndex) : QPixmap();
    // With neither picture the icon is cleared, so an earlier picture does not stay.
    if (state.isNull() && image.isNull()) {
        fItem->setIcon(0, QIcon());
        return;
    }
    // With only one picture it is used on its own, with no empty space beside it.
    if (state.isNull() || image.isNull()) {
        fItem->setIcon(0, QIcon(state.isNull() ? image : state));
        return;
    }
    // With a 16x16 state picture and a 20x18 image, the result is 36x18, with the state at x 0 and
    // the image at x 16; the transparent fill keeps the area under the shorter picture empty.
    QPixmap both(state.width() + image.width(), std::max(state.height(), image.height()));
    both.fill(Qt::transparent);
    QPainter p(&both);
    p.drawPixmap(0, 0, state);
    p.drawPixmap(state.width(), 0, image);
    // Painting is ended before the pixmap is turned into an icon.
    p.end();
    fItem->setIcon(0, QIcon(both));
}

TTreeNode* TTreeNode::Parent() const {
    // A top node's item has no parent, so NodeOf gets null and a top node has no Parent.
    return fView->NodeOf(fItem->parent());
}

int TTreeNode::Count() const {
    return fItem->childCount();
}

TTreeNode* TTreeNode::Item(int Index) const {
    // An index outside 0..Count-1 raises through ListIndexError.
    if (Index < 0 || Index >= Count()) ListIndexError(Index);
    return fView->NodeOf(fItem->child(Index));
}

int TTreeNode::Index() const {
    if (QTreeWidgetItem* parent = fItem->parent()) return parent->indexOfChild(fItem);
    // Top items have no parent item, so their position comes from the widget's list of top items.
    return Tree(fView)->indexOfTopLevelItem(fItem);
}

int TTreeNode::Level() const {
    int level = 0;
    for (QTreeWidgetItem* p = fItem->parent(); p; p = p->parent()) ++level;
    return level;
}

int TTreeNode::AbsoluteIndex() const {
    int index = 0;
    // The iterator goes down the tree in display order, collapsed nodes included, so the cost
    // grows with the number of nodes before this one.
    for (QTreeWidgetItemIterator it(Tree(fView)); *it; ++it, ++index)
        if (*it == fItem) return index;
    return -1;
}

TTreeNode* TTreeNode::GetNextSibling() const {
    const int i = Index() + 1;
    QTreeWidgetItem* parent = fItem->parent();
    // When the node is the last child, the explicit bound check gives null; for a top node,
    // topLevelItem returns null past the end.
    QTreeWidgetItem* next =
        parent ? (i < parent->childCount() ? parent->child(i) : nullptr) : Tree(fView)->topLevelItem(i);
    return fView->NodeOf(next);
}

TTreeNode* TTreeNode::GetPrevSibling() const {
    const int i = Index() - 1;
    // The first sibling has no previous one.
    if (i < 0) return nullptr;
    QTreeWidgetItem* parent = fItem->parent();
    return fView->NodeOf(parent ? parent->child(i) : Tree(fView)->topLevelItem(i));
}

// For top nodes A (with child A1) and B: A gives A1, A1 has no next sibling so the loop climbs to
// A and gives B, and B gives null.
TTreeNode* TTreeNode::GetNext() const {
    if (Count() > 0) return Item(0);
    for (const TTreeNode* n = this; n; n = n->Parent())
        if (TTreeNode* next = n->GetNextSibling()) return next;
    return nullptr;
}

bool TTreeNode::Expanded() const {
    return fItem->isExpanded();
}

void TTreeNode::SetExpanded(bool value) {
    fItem->setExpanded(value);
}

void TTreeNode::Expand(bool Recurse) {
    // The node is expanded before its children, and in Collapse the children close before the
    // node.
    SetExpanded(true);
    if (Recurse)
        for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
    if (Recurse)
        for (int i = 0; i < Count(); ++i) Item(i)->Collapse(true);
    SetExpanded(false);
}

bool TTreeNode::Selected() const {
    // Being selected means being the widget's current item.
    return Tree(fView)->currentItem() == fItem;
}

void TTreeNode::SetSelected(bool value) {
    // Passing false clears the choice only when this node holds it, so another selected node stays
    // selected.
    if (value)
        fView->SetSelected(this);
    else if (Selected())
        fView->SetSelected(nullptr);
}

void TTreeNode::MakeVisible() {
    // Every ancestor is opened first, because the widget cannot scroll to an item inside a
    // collapsed branch.
    for (QTreeWidgetItem* p = fItem->parent(); p; p = p->parent()) p->setExpanded(true);
    Tree(fView)->scrollToItem(fItem);
}

void TTreeNode::DeleteChildren() {
    while (Count() > 0) Item(Count() - 1)->Delete();
}

void TTreeNode::Delete() {
    // Children go first, so OnDeletion hears of the deepest nodes before their parents; the event
    // is skipped while the view is being destroyed.
    DeleteChildren();
    // The view and the item are copied out before delete this, since the node's fields cannot be
    // read afterwards.
    TTreeView* view = fView;
    if (view->OnDeletion && !view->ComponentState().Contains(csDestroying)) view->OnDeletion(view, this);
    QTreeWidgetItem* item = fItem;
    delete this;
    delete item;
}

// ---- TTreeNodes ----

TTreeNodes::~TTreeNodes() {
    // Freeing the node list frees every node and its item.
    Clear();
}

int TTreeNodes::Count() const {
    int n = 0;
    // Counting walks every item, so its cost grows with the size of the tree.
    for (QTreeWidgetItemIterator it(Tree(fView)); *it; ++it) ++n;
    return n;
}

TTreeNode* TTreeNodes::Item(int Index) const {
    int n = 0;
    // A negative index skips the walk, and an index past the end runs the walk out; both reach the
    // error.
    if (Index >= 0)
        for (QTreeWidgetItemIterator it(Tree(fView)); *it; ++it, ++n)
            if (n == Index) return fView->NodeOf(*it);
    ListIndexError(Index);
}

TTreeNode* TTreeNodes::GetFirstNode() const {
    return fView->NodeOf(Tree(fView)->topLevelItem(0));
}

// The index is a position among the new node's siblings: Count appends and 0 puts it first. The
// node's constructor records the node in the item.
TTreeNode* TTreeNodes::Make(TTreeNode* parent, int index, const std::string& text, void* data) {
    auto* item = new QTreeWidgetItem(QStringList{ToQString(text)});
    // The tool tip repeats the text, as SetText does.
    item->setToolTip(0, item->text(0));
    if (parent)
        parent->fItem->insertChild(index, item);
    else
        Tree(fView)->insertTopLevelItem(index, item);
    auto* node = new TTreeNode(fView, item);
    node->fData = data;
    return node;
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
    // A top Sibling has no parent, so the new node joins the top nodes, as it does for a null
    // Sibling.
    TTreeNode* parent = Sibling ? Sibling->Parent() : nullptr;
    const int count = parent ? parent->Count() : Tree(fView)->topLevelItemCount();
    return Make(parent, count, S, Ptr);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const std::string& S) {
    return Make(Sibling ? Sibling->Parent() : nullptr, 0, S, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr) {
    return Make(Parent, Parent ? Parent->Count() : Tree(fView)->topLevelItemCount(), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const std::string& S) {
    return Make(Parent, 0, S, nullptr);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const std::string& S) {
    if (!Sibling) return Add(nullptr, S);
    // The new node takes Sibling's position and pushes it down: if Sibling is at 2, the new node
    // is at 2 and Sibling moves to 3.
    return Make(Sibling->Parent(), Sibling->Index(), S, nullptr);
}

void TTreeNodes::Delete(TTreeNode* Node) {
    if (Node) Node->Delete();
}

void TTreeNodes::Clear() {
    QTreeWidget* tree = Tree(fView);
    // Raising fSetting keeps the change events quiet while the current item disappears with the
    // deleted items.
    ++fView->fSetting;
    while (tree->topLevelItemCount() > 0)
        fView->NodeOf(tree->topLevelItem(tree->topLevelItemCount() - 1))->Delete();
    --fView->fSetting;
}

void TTreeNodes::BeginUpdate() {
    // Calls nest: only the outermost BeginUpdate stops painting and only the matching EndUpdate
    // restarts it; an EndUpdate with no BeginUpdate is ignored.
    if (fUpdateCount++ == 0) Tree(fView)->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate() {
    if (fUpdateCount > 0 && --fUpdateCount == 0) Tree(fView)->setUpdatesEnabled(true);
}

// ---- TTreeView ----

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner, NewWidget<QTreeWidget>()) {
    QTreeWidget* tree = Tree(this);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    // As the platform's tree view: a node wider than the view scrolls it sideways, never cut short.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    fItems = std::make_unique<TTreeNodes>(this);
    // OnChanging may refuse a move; the previous item is then made current again with fSetting
    // raised so this handler does not run for the restore, and OnChange is not called.
    GuardedConnect(this, tree, &QTreeWidget::currentItemChanged,
                   [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                       // Moves made by the code under fSetting, as in Clear, raise neither event.
                       if (fSetting > 0) return;
                       TTreeNode* node = NodeOf(current);
                       bool allow = true;
                       if (OnChanging) OnChanging(this, node, allow);
                       if (!allow) {
                           ++fSetting;
                           Tree(this)->setCurrentItem(previous);
                           --fSetting;
                           return;
                       }
                       if (OnChange) OnChange(this, node);
                   });
    GuardedConnect(this, tree, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* item) {
        if (OnExpanded) OnExpanded(this, NodeOf(item));
    });
    GuardedConnect(this, tree, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem* item) {
        if (OnCollapsed) OnCollapsed(this, NodeOf(item));
    });
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
}

TTreeView::~TTreeView() {
    BeginDestroy();
    // Cutting the widget's signals first keeps the deletions done by fItems.reset from calling
    // handlers on a view that is being torn down.
    QObject::disconnect(Tree(this), nullptr, nullptr, nullptr);
    fItems.reset();
}

TTreeNode* TTreeView::NodeOf(QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    // The address stored by the node's constructor becomes the pointer again.
    return reinterpret_cast<TTreeNode*>(item->data(0, kNodeRole).value<quintptr>());
}

TTreeNode* TTreeView::Selected() const {
    return NodeOf(Tree(this)->currentItem());
}

void TTreeView::SetSelected(TTreeNode* value) {
    QTreeWidget* tree = Tree(this);
    if (value) {
        tree->setCurrentItem(value->fItem);
    } else {
        tree->setCurrentItem(nullptr);
        tree->clearSelection();
    }
}

TTreeNode* TTreeView::TopItem() const {
    // The item at a point just inside the top left corner is the first row shown; an empty view
    // gives null.
    return NodeOf(Tree(this)->itemAt(1, 1));
}

TTreeNode* TTreeView::GetNodeAt(int X, int Y) const {
    return NodeOf(Tree(this)->itemAt(X, Y));
}

void TTreeView::SetImages(TImageList* value) {
    if (fImages) fImages->RemoveFreeNotification(this);
    fImages = value;
    if (value) value->FreeNotification(this);
    UpdateIcons();
}

void TTreeView::SetStateImages(TImageList* value) {
    if (fStateImages) fStateImages->RemoveFreeNotification(this);
    fStateImages = value;
    if (value) value->FreeNotification(this);
    UpdateIcons();
}

void TTreeView::UpdateIcons() {
    // With two lists of 16x16 pictures, the icon size is 32x16: widths add, since the pictures sit
    // side by side, and the height is the larger one.
    const int w = (fStateImages ? fStateImages->Width() : 0) + (fImages ? fImages->Width() : 0);
    const int h = std::max(fStateImages ? fStateImages->Height() : 0, fImages ? fImages->Height() : 0);
    // With no lists, w is 0 and the icon size is left as it was.
    if (w > 0) Tree(this)->setIconSize(QSize(w, h));
    // Every node's icon is rebuilt from the new lists.
    for (QTreeWidgetItemIterator it(Tree(this)); *it; ++it) NodeOf(*it)->UpdateIcon();
}

void TTreeView::SetShowLines(bool value) {
    fShowLines = value;
}

void TTreeView::SetShowRoot(bool value) {
    fShowRoot = value;
    Tree(this)->setRootIsDecorated(value);
}

int TTreeView::Indent() const {
    return Tree(this)->indentation();
}

void TTreeView::SetIndent(int value) {
    Tree(this)->setIndentation(value);
}

void TTreeView::FullExpand() {
    Tree(this)->expandAll();
}

void TTreeView::FullCollapse() {
    Tree(this)->collapseAll();
}

void TTreeView::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // Only the removal of one of the two watched image lists matters here.
    if (Operation != opRemove || (AComponent != fImages && AComponent != fStateImages)) return;
    // Dropping the pointer keeps UpdateIcon from reaching a list that is being freed.
    if (AComponent == fImages) fImages = nullptr;
    if (AComponent == fStateImages) fStateImages = nullptr;
    // While the view itself is being destroyed, its icons are not rebuilt.
    if (!ComponentState().Contains(csDestroying)) UpdateIcons();
}

}  // namespace tv
