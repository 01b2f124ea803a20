#pragma once
// The index of a key registry or of an import journal's numbers: record numbers in an
// open-addressed table, found by the hash of the record's key and a test of the record itself. A
// slot keeps the record's number and the low half of its hash: a search looks at a record only when
// that half matches, and the table grows without reading a record, so a run of a million keys costs
// about one look into the records per search. The keys are kept only once, in the records.
//
// The table doubles when half full, and the slots of the old table move into the new one a few at
// each addition rather than all at once: a job adds its keys between two handlings of the window's
// messages, and moving a hundred thousand slots at once held the window for a twentieth of a second
// on a busy machine. Until the old table is empty a search looks in both.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/debug_check.h"

namespace tv {

class TKeyIndex {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    void Clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        old_.clear();
        old_.shrink_to_fit();
        moved_ = 0;
        count_ = 0;
    }

    // The record number whose key `same(record)` accepts among those of this hash, or kNone.
    template <class Same>
    uint32_t Find(size_t hash, Same&& same) const {
        const auto half = static_cast<uint32_t>(hash);
        if (const TSlot* slot = Search(slots_, half, same)) return slot->record;
        if (const TSlot* slot = Search(old_, half, same)) return slot->record;
        return kNone;
    }

    // The record `record`, in the index under this hash, is known by the number `renamed` from now on.
    void Rename(size_t hash, uint32_t record, uint32_t renamed) {
        TV_DEBUG_CHECK(renamed < kMoved, "a record number is below the marks of empty and moved slots");
        const auto half = static_cast<uint32_t>(hash);
        const auto is = [record](uint32_t r) { return r == record; };
        TSlot* slot = Search(slots_, half, is);
        if (!slot) slot = Search(old_, half, is);
        TV_DEBUG_CHECK(slot != nullptr, "only a record in the index is renamed");
        slot->record = renamed;
    }

    // Adds a record not in the index yet.
    void Add(size_t hash, uint32_t record) {
        TV_DEBUG_CHECK(record < kMoved, "a record number is below the marks of empty and moved slots");
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Place({record, static_cast<uint32_t>(hash)});
        ++count_;
        MoveSome(kMovesPerAdd);
    }

private:
    struct TSlot {
        uint32_t record;
        uint32_t hash;  // the low half of the record's hash, which also places it
    };

    // A slot of the old table whose record has moved: searches pass over it as over a taken one.
    static constexpr uint32_t kMoved = kNone - 1;
    // The old table holds twice as many slots as the additions until the next doubling, and is
    // read through four slots at each addition: it is empty halfway there.
    static constexpr size_t kMovesPerAdd = 4;

    // The slot of `table` whose record `same` accepts among those of this half hash, or null.
    template <class Table, class Same>
    static auto Search(Table& table, uint32_t half, Same& same) -> decltype(&table[0]) {
        if (table.empty()) return nullptr;
        const size_t mask = table.size() - 1;
        for (size_t i = half & mask;; i = (i + 1) & mask) {
            auto& slot = table[i];
            if (slot.record == kNone) return nullptr;
            if (slot.record != kMoved && slot.hash == half && same(slot.record)) return &slot;
        }
    }

    void Place(TSlot slot) {
        const size_t mask = slots_.size() - 1;
        size_t i = slot.hash & mask;
        while (slots_[i].record != kNone) i = (i + 1) & mask;
        slots_[i] = slot;
    }

    void Grow() {
        MoveSome(old_.size());  // whatever a doubling before left (none at the pace above)
        old_ = std::move(slots_);
        slots_.assign(old_.empty() ? 64 : old_.size() * 2, TSlot{kNone, 0});
        moved_ = 0;
    }

    // Moves the records of the next `reads` slots of the old table; frees it once all have moved.
    void MoveSome(size_t reads) {
        for (; reads > 0 && moved_ < old_.size(); --reads, ++moved_) {
            TSlot& slot = old_[moved_];
            if (slot.record == kNone) continue;
            Place(slot);
            slot.record = kMoved;
        }
        if (!old_.empty() && moved_ == old_.size()) {
            old_.clear();
            old_.shrink_to_fit();
            moved_ = 0;
        }
    }

    std::vector<TSlot> slots_;
    std::vector<TSlot> old_;  // the table before the last doubling, until its records have moved
    size_t moved_ = 0;        // the old table's slots read so far
    size_t count_ = 0;
};

}  // namespace tv
