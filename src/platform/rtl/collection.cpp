/*
 * Keeps an owned list of collection items; each item knows its collection and a unique ID, and its
 * index is its position in the list. An item joins through InsertItem when constructed with a
 * collection or moved by SetCollection, and leaves through RemoveItem in its destructor, so
 * deleting an item removes it. Changes reach Update only while the update count is zero;
 * BeginUpdate and EndUpdate nest, and an EndUpdate that brings the count back to zero reports
 * once. New items are built from the item class, which must derive from TCollectionItem.
 */
#include "platform/rtl/collection.h"

#include <algorithm>

#include "platform/rtl/bracket.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/component.h"

namespace tv {

namespace {
constexpr std::string_view kInvalidProperty = "Invalid property value";
}

const TClassInfo& TCollectionItem::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TCollectionItem>("TCollectionItem").Build();
    return info;
}

const TClassInfo& TCollection::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TCollection>("TCollection").Build();
    return info;
}

const TClassInfo& TOwnedCollection::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TOwnedCollection>("TOwnedCollection").Build();
    return info;
}

TCollectionItem::TCollectionItem(TCollection* Collection) {
    // The class is not checked here: while this constructor runs the object is not yet of its final class.
    if (Collection) Collection->InsertItem(this, false);
}

TCollectionItem::~TCollectionItem() {
    // The item takes itself out of the list, so a plain delete keeps the collection consistent.
    if (fCollection) fCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
    if (fCollection == Value) return;
    if (fCollection) fCollection->RemoveItem(this);
    // Joining checks the item's class, and the new collection gives the item a fresh ID; a null
    // Value only removes it.
    if (Value) Value->InsertItem(this, true);
}

int TCollectionItem::Index() const {
    if (!fCollection) return -1;
    auto& items = fCollection->fItems;
    return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
    const int cur = Index();
    // No collection, or already at Value: nothing moves and no change is reported.
    if (cur < 0 || cur == Value) return;
    auto& items = fCollection->fItems;
    // Checked before the list is touched, so an out-of-range index leaves the order as it was.
    if (Value < 0 || Value >= static_cast<int>(items.size())) ListIndexError(Value);
    items.erase(items.begin() + cur);
    // With [A, B, C], moving C to 0 erases it at 2 and inserts it at 0, giving [C, A, B].
    items.insert(items.begin() + Value, this);
    Changed(true);
}

std::string TCollectionItem::DisplayName() const {
    return ClassName();
}

void TCollectionItem::SetDisplayName(const std::string&) {
    Changed(false);
}

void TCollectionItem::Changed(bool AllItems) {
    // AllItems passes nil, which stands for the whole collection; otherwise only this item is
    // reported; nothing while an update is open.
    if (fCollection && fCollection->fUpdateCount == 0) fCollection->Update(AllItems ? nullptr : this);
}

TCollection::TCollection(const TClassInfo& ItemClass) : fItemClass(&ItemClass) {
    if (!ItemClass.InheritsFrom(TCollectionItem::StaticClassInfo()))
        throw EConvertError(std::string(kInvalidProperty));
}

TCollection::~TCollection() {
    fUpdateCount = 1;  // no updates while the items go
    while (!fItems.empty()) delete fItems.back();
}

TCollectionItem* TCollection::Add() {
    // The item class's constructor receives this collection and joins it unchecked; the check
    // below covers a constructor that did not join it.
    TObject* obj = fItemClass->Construct<TCollection*>(this);
    auto* item = static_cast<TCollectionItem*>(obj);
    if (item->fCollection != this) item->SetCollection(this);
    return item;
}

TCollectionItem* TCollection::Insert(int Index) {
    TCollectionItem* item = Add();
    try {
        item->SetIndex(Index);
    } catch (...) {
        // If the index is out of range the new item is deleted, and the list is as it was.
        delete item;
        throw;
    }
    return item;
}

void TCollection::Delete(int Index) {
    TCollectionItem* item = Items(Index);
    // Observers get cnDeleting first; the destructor's RemoveItem then sends cnExtracting.
    Notify(item, cnDeleting);
    delete item;
}

void TCollection::Clear() {
    if (fItems.empty()) return;
    // Bracketed in an update so one Update follows instead of one per item, and EndUpdate runs
    // even when a delete raises.
    Bracketed([&] { BeginUpdate(); }, [&] { EndUpdate(); },
              [&] {
                  while (!fItems.empty()) delete fItems.back();
              });
}

void TCollection::BeginUpdate() {
    ++fUpdateCount;
}

void TCollection::EndUpdate() {
    --fUpdateCount;
    Changed();
}

void TCollection::Changed() {
    if (fUpdateCount == 0) Update(nullptr);
}

TCollectionItem* TCollection::FindItemID(int ID) const {
    // IDs come from fNextID, which only grows, so an ID matches at most one item.
    for (TCollectionItem* item : fItems)
        if (item->fID == ID) return item;
    return nullptr;
}

TCollectionItem* TCollection::Items(int Index) const {
    if (Index < 0 || Index >= Count()) ListIndexError(Index);
    return fItems[Index];
}

void TCollection::SetItems(int Index, TCollectionItem* Value) {
    // Value's state is copied into the existing item with Assign; the pointer itself is not
    // stored.
    Items(Index)->Assign(Value);
}

void TCollection::Assign(TPersistent* Source) {
    auto* other = dynamic_cast<TCollection*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    if (other == this) return;  // clearing first would leave nothing to copy
    // The update count reaches 2 inside Clear, so its EndUpdate reports nothing; the one Update
    // comes after all items are copied.
    BeginUpdate();
    try {
        Clear();
        // The copies are built from this collection's item class, not the source's.
        for (TCollectionItem* item : other->fItems) Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::InsertItem(TCollectionItem* Item, bool checkClass) {
    // checkClass is false only from an item's constructor, where the class cannot be checked yet.
    if (checkClass && !Item->InheritsFrom(*fItemClass)) throw EConvertError(std::string(kInvalidProperty));
    fItems.push_back(Item);
    Item->fCollection = this;
    Item->fID = fNextID++;
    Notify(Item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
    // Observers are notified while the item is still in the list.
    Notify(Item, cnExtracting);
    auto it = std::find(fItems.begin(), fItems.end(), Item);
    if (it != fItems.end()) fItems.erase(it);
    Item->fCollection = nullptr;
    Changed();
}

}  // namespace tv
