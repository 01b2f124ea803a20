/*
 * Implements the record structure and the handle registry declared in structures.h. Adopt hands
 * out an owned handle and keeps the structure alive in records_ or blocks_, while Borrow gives a
 * row inside a head or rows block a handle without taking ownership. Every lookup goes through
 * Find, which keeps the last entry found, so each erase clears lastId_ first. Free drops an owned
 * structure together with the handles of all its rows, nested rows included.
 */
#include "structures.h"

#include <algorithm>

#include "catalogue.h"

namespace tv::kit {

// Every per-field vector gets maxField + 1 slots, so a field number indexes it directly, slot 0
// included.
Record::Record(const TableDef& t)
    : table(&t),
      fields(FieldsByNumber(t)),
      values(static_cast<size_t>(t.maxField) + 1),
      set(static_cast<size_t>(t.maxField) + 1, 0),
      sort(DefaultSort(t)),
      wanted(static_cast<size_t>(t.maxField) + 1, '\0'),
      absent(static_cast<size_t>(t.maxField) + 1, 0) {}

void Record::ClearValues() {
    // Emptied in place: an empty value copied over each field costs several times as much, for
    // every record an import writes.
    for (Value& v : values) v.Clear();
    // Marks and absent flags are cleared, but `wanted` and wantedChanges are left as they are, so
    // the fields a reader read carry over to the next record.
    std::fill(set.begin(), set.end(), 0);
    std::fill(absent.begin(), absent.end(), 0);
    partial = false;
    loaded = false;
}

bool Record::AnySet() const {
    return std::any_of(set.begin(), set.end(), [](uint8_t s) { return s != 0; });
}

// The counter only grows, by 16 from 0x10000, so the first handle is 0x10010 and a freed number is
// not handed out again.
uintptr_t Handles::Next() {
    next_ += 16;
    return next_;
}

AdkHandle Handles::Adopt(std::unique_ptr<Record> record) {
    uintptr_t id = Next();
    record->handle = id;
    entries_[id] = Entry{record.get(), nullptr, true};
    records_[id] = std::move(record);
    return reinterpret_cast<AdkHandle>(id);
}

AdkHandle Handles::Adopt(std::unique_ptr<RowsBlock> rows) {
    uintptr_t id = Next();
    rows->handle = id;
    entries_[id] = Entry{nullptr, rows.get(), true};
    blocks_[id] = std::move(rows);
    return reinterpret_cast<AdkHandle>(id);
}

// The handle is made once and stored in the row, so later calls return the same one. The entry is
// not owned, so Free refuses it, and only ForgetRows or Clear drops it.
AdkHandle Handles::Borrow(Record& row) {
    if (!row.handle) {
        row.handle = Next();
        entries_[row.handle] = Entry{&row, nullptr, false};
    }
    return reinterpret_cast<AdkHandle>(row.handle);
}

const Handles::Entry* Handles::Find(AdkHandle h) const {
    const uintptr_t id = reinterpret_cast<uintptr_t>(h);
    if (id && id == lastId_) return lastEntry_;
    auto it = entries_.find(id);
    if (it == entries_.end()) return nullptr;
    // Entries keep their place when others are added; only an erase moves the kept one out.
    lastId_ = id;
    lastEntry_ = &it->second;
    return lastEntry_;
}

RowsBlock* Handles::FindRows(AdkHandle h) const {
    const Entry* e = Find(h);
    return e ? e->rows : nullptr;
}

bool Handles::Owns(AdkHandle h) const {
    const Entry* e = Find(h);
    return e && e->owned;
}

// Recurses into each row's own rows. A row that was never borrowed has handle 0 and erases
// nothing.
void Handles::ForgetRows(const std::vector<std::unique_ptr<Record>>& rows) {
    lastId_ = 0;
    for (const auto& row : rows) {
        if (row->handle) entries_.erase(row->handle);
        row->handle = 0;
        ForgetRows(row->rows);
    }
}

// Returns false for an unknown or borrowed handle. The rows' handles are forgotten before the
// owning unique_ptr is erased, so no entry is left pointing into freed rows.
bool Handles::Free(AdkHandle h) {
    uintptr_t id = reinterpret_cast<uintptr_t>(h);
    auto it = entries_.find(id);
    if (it == entries_.end() || !it->second.owned) return false;
    lastId_ = 0;
    entries_.erase(it);
    if (auto r = records_.find(id); r != records_.end()) {
        ForgetRows(r->second->rows);
        records_.erase(r);
    }
    if (auto b = blocks_.find(id); b != blocks_.end()) {
        ForgetRows(b->second->rows);
        blocks_.erase(b);
    }
    return true;
}

void Handles::Clear() {
    lastId_ = 0;
    entries_.clear();
    records_.clear();
    blocks_.clear();
}

}  // namespace tv::kit
