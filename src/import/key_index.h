#pragma once
// The index of a key registry: record numbers in an open-addressed table, found by the hash of the
// record's key and a test of the record itself. Four bytes a slot, the keys kept only once, in the
// records.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv {

class TKeyIndex {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    void Clear() {
        slots_.clear();
        count_ = 0;
    }

    // The record number whose key `same(record)` accepts among those of this hash, or kNone.
    template <class Same>
    uint32_t Find(size_t hash, Same&& same) const {
        if (slots_.empty()) return kNone;
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const uint32_t record = slots_[i];
            if (record == kNone) return kNone;
            if (same(record)) return record;
        }
    }

    // Adds a record not in the index yet; `hashOf(record)` gives the hash of any record already in it.
    template <class HashOf>
    void Add(size_t hash, uint32_t record, HashOf&& hashOf) {
        if ((count_ + 1) * 2 > slots_.size()) Grow(hashOf);
        Place(hash, record);
        ++count_;
    }

private:
    void Place(size_t hash, uint32_t record) {
        const size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        while (slots_[i] != kNone) i = (i + 1) & mask;
        slots_[i] = record;
    }

    template <class HashOf>
    void Grow(HashOf&& hashOf) {
        std::vector<uint32_t> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, kNone);
        for (uint32_t record : old)
            if (record != kNone) Place(hashOf(record), record);
    }

    std::vector<uint32_t> slots_;
    size_t count_ = 0;
};

}  // namespace tv
