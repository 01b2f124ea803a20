/*
 * Keeps, for each unique index, a set of record pointers ordered by key values and then by
 * bookmark, and tells whether a buffer's key values already belong to another record. Clashes
 * searches each set with the buffer itself through the transparent comparator and saves where each
 * range ends. The Add that follows uses those positions as insertion hints, and Add and Remove
 * both clear them.
 */
#include "platform/data/unique_keys.h"

#include "platform/data/key_compare.h"

namespace tv::data_detail {

// Key fields are compared in index order and the first difference decides, so 0 means every key
// field is equal.
int UniqueKeys::Less::Compare(const Record* a, const RecordBuffer& b) const {
    for (const KeyField& key : *keys)
        if (int c =
                CompareFieldValues(ReadRecord(*layout, a, key.field), b.Read(key.field), key.caseInsensitive))
            return c;
    return 0;
}

int UniqueKeys::Less::Compare(const Record* a, const Record* b) const {
    for (const KeyField& key : *keys)
        if (int c = CompareFieldValues(ReadRecord(*layout, a, key.field), ReadRecord(*layout, b, key.field),
                                       key.caseInsensitive))
            return c;
    return 0;
}

bool UniqueKeys::Less::operator()(const Record* a, const Record* b) const {
    const int c = Compare(a, b);
    // Ties go to the bookmark, so records with equal key values are still distinct members of the
    // set instead of being refused as duplicates.
    return c != 0 ? c < 0 : a->id < b->id;
}

UniqueKeys::UniqueKeys(const RecordLayout& layout, std::vector<UniqueKeyFields> indexes,
                       const std::vector<Record*>& records)
    : layout_(layout), keys_(std::move(indexes)) {
    orders_.reserve(keys_.size());
    for (const UniqueKeyFields& keys : keys_) {
        orders_.push_back(std::make_unique<Order>(Less{&layout_, &keys}));
        orders_.back()->insert(records.begin(), records.end());
    }
}

bool UniqueKeys::Clashes(const RecordBuffer& buffer, const Record* self) const {
    hinted_ = false;
    hints_.resize(orders_.size());
    for (size_t i = 0; i < orders_.size(); ++i) {
        // The buffer overloads compare key values only, so the range spans every record holding
        // those values, whatever its bookmark.
        const auto [first, last] = orders_[i]->equal_range(buffer);
        // The record being edited is skipped so its own stored copy is not taken for a clash.
        for (auto it = first; it != last; ++it)
            if (*it != self) return true;
        hints_[i] = last;
    }
    // Set only after every order passed; a clash returns early with hinted_ still false.
    hinted_ = true;
    return false;
}

void UniqueKeys::Add(const Record* record) {
    // Copied and cleared first, so a set of hints serves one Add only, even one that throws.
    const bool hinted = hinted_;
    hinted_ = false;
    size_t done = 0;
    try {
        for (; done < orders_.size(); ++done) {
            if (hinted)
                orders_[done]->insert(hints_[done], record);
            else
                orders_[done]->insert(record);
        }
    } catch (...) {
        // Orders already filled are undone so a failed Add leaves every order as it was; erase
        // finds the record by its own key values and bookmark.
        for (size_t i = 0; i < done; ++i) orders_[i]->erase(record);
        throw;
    }
}

void UniqueKeys::Remove(const Record* record) noexcept {
    hinted_ = false;
    for (const auto& order : orders_) order->erase(record);
}

}  // namespace tv::data_detail
