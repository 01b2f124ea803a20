#pragma once
// The index of a key registry or of an import journal's numbers: record numbers in an
// open-addressed table, found by the hash of the record's key and a test of the record itself. A
// slot keeps the record's number and the low half of its hash: a search looks at a record only when
// that half matches, and the table grows without reading a record, so a run of a million keys costs
// about one look into the records per search. The keys are kept only once, in the records.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv {

class TKeyIndex {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    void Clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        count_ = 0;
    }

    // The record number whose key `same(record)` accepts among those of this hash, or kNone.
    template <class Same>
    uint32_t Find(size_t hash, Same&& same) const {
        if (slots_.empty()) return kNone;
        const auto half = static_cast<uint32_t>(hash);
        const size_t mask = slots_.size() - 1;
        for (size_t i = half & mask;; i = (i + 1) & mask) {
            const TSlot& slot = slots_[i];
            if (slot.record == kNone) return kNone;
            if (slot.hash == half && same(slot.record)) return slot.record;
        }
    }

    // The record `record`, in the index under this hash, is known by the number `renamed` from now on.
    void Rename(size_t hash, uint32_t record, uint32_t renamed) {
        const auto half = static_cast<uint32_t>(hash);
        const size_t mask = slots_.size() - 1;
        size_t i = half & mask;
        while (slots_[i].record != record || slots_[i].hash != half) i = (i + 1) & mask;
        slots_[i].record = renamed;
    }

    // Adds a record not in the index yet.
    void Add(size_t hash, uint32_t record) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Place({record, static_cast<uint32_t>(hash)});
        ++count_;
    }

private:
    struct TSlot {
        uint32_t record;
        uint32_t hash;  // the low half of the record's hash, which also places it
    };

    void Place(TSlot slot) {
        const size_t mask = slots_.size() - 1;
        size_t i = slot.hash & mask;
        while (slots_[i].record != kNone) i = (i + 1) & mask;
        slots_[i] = slot;
    }

    void Grow() {
        std::vector<TSlot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, TSlot{kNone, 0});
        for (const TSlot& slot : old)
            if (slot.record != kNone) Place(slot);
    }

    std::vector<TSlot> slots_;
    size_t count_ = 0;
};

}  // namespace tv
