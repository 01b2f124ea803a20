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
// on a busy machine. Until the old table is empty a search looks in both. A new table is memory
// handed out zeroed, an empty slot being all zero: its pages are taken as slots are written, not all
// at the doubling, where filling a million slots with a mark of emptiness held the window for 40 ms.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

#include "platform/rtl/debug_check.h"

namespace tv {

class TKeyIndex {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    void Clear() {
        fSlots = {};
        fOld = {};
        fMoved = 0;
        fCount = 0;
    }

    // The record number whose key `same(record)` accepts among those of this hash, or kNone.
    template <class Same>
    uint32_t Find(size_t hash, Same&& same) const {
        const auto half = static_cast<uint32_t>(hash);
        if (const TSlot* slot = Search(fSlots, half, same)) return slot->taken - 1;
        if (const TSlot* slot = Search(fOld, half, same)) return slot->taken - 1;
        return kNone;
    }

    // The record `record`, in the index under this hash, is known by the number `renamed` from now on.
    void Rename(size_t hash, uint32_t record, uint32_t renamed) {
        TV_DEBUG_CHECK(renamed < kMoved - 1, "a record number is below the marks of empty and moved slots");
        const auto half = static_cast<uint32_t>(hash);
        const auto is = [record](uint32_t r) { return r == record; };
        TSlot* slot = Search(fSlots, half, is);
        if (!slot) slot = Search(fOld, half, is);
        TV_DEBUG_CHECK(slot != nullptr, "only a record in the index is renamed");
        slot->taken = renamed + 1;
    }

    // Adds a record not in the index yet.
    void Add(size_t hash, uint32_t record) {
        TV_DEBUG_CHECK(record < kMoved - 1, "a record number is below the marks of empty and moved slots");
        if ((fCount + 1) * 2 > fSlots.size()) Grow();
        Place({record + 1, static_cast<uint32_t>(hash)});
        ++fCount;
        MoveSome(kMovesPerAdd);
    }

private:
    struct TSlot {
        uint32_t taken;  // the record's number plus one; 0 an empty slot, kMoved a moved one
        uint32_t hash;   // the low half of the record's hash, which also places it
    };
    // A slot of the old table whose record has moved: searches pass over it as over a taken one.
    static constexpr uint32_t kMoved = UINT32_MAX;
    // The old table holds twice as many slots as the additions until the next doubling, and is
    // read through four slots at each addition: it is empty halfway there.
    static constexpr size_t kMovesPerAdd = 4;

    // Slots in memory allocated zeroed (all empty), freed with the table; moved, never copied.
    class TTable {
    public:
        TTable() = default;
        explicit TTable(size_t size)
            : fSlots(static_cast<TSlot*>(std::calloc(size, sizeof(TSlot)))), fSize(size) {
            if (!fSlots) throw std::bad_alloc();
        }
        TTable(TTable&& other) noexcept
            : fSlots(std::move(other.fSlots)), fSize(std::exchange(other.fSize, 0)) {}
        TTable& operator=(TTable&& other) noexcept {
            fSlots = std::move(other.fSlots);
            fSize = std::exchange(other.fSize, 0);
            return *this;
        }

        size_t size() const { return fSize; }
        bool empty() const { return fSize == 0; }
        TSlot& operator[](size_t i) { return fSlots[i]; }
        const TSlot& operator[](size_t i) const { return fSlots[i]; }

    private:
        struct TFree {
            void operator()(TSlot* table) const { std::free(table); }
        };
        std::unique_ptr<TSlot[], TFree> fSlots;
        size_t fSize = 0;
    };

    // The slot of `table` whose record `same` accepts among those of this half hash, or null.
    template <class Table, class Same>
    static auto Search(Table& table, uint32_t half, Same& same) -> decltype(&table[0]) {
        if (table.empty()) return nullptr;
        const size_t mask = table.size() - 1;
        for (size_t i = half & mask;; i = (i + 1) & mask) {
            auto& slot = table[i];
            if (slot.taken == 0) return nullptr;
            if (slot.taken != kMoved && slot.hash == half && same(slot.taken - 1)) return &slot;
        }
    }

    void Place(TSlot slot) {
        const size_t mask = fSlots.size() - 1;
        size_t i = slot.hash & mask;
        while (fSlots[i].taken != 0) i = (i + 1) & mask;
        fSlots[i] = slot;
    }

    void Grow() {
        MoveSome(fOld.size());  // whatever a doubling before left (none at the pace above)
        fOld = std::move(fSlots);
        fSlots = TTable(fOld.empty() ? 64 : fOld.size() * 2);
        fMoved = 0;
    }

    // Moves the records of the next `reads` slots of the old table; frees it once all have moved.
    void MoveSome(size_t reads) {
        for (; reads > 0 && fMoved < fOld.size(); --reads, ++fMoved) {
            TSlot& slot = fOld[fMoved];
            if (slot.taken == 0) continue;
            Place(slot);
            slot.taken = kMoved;
        }
        if (!fOld.empty() && fMoved == fOld.size()) {
            fOld = {};
            fMoved = 0;
        }
    }

    TTable fSlots;
    TTable fOld;        // the table before the last doubling, until its records have moved
    size_t fMoved = 0;  // the old table's slots read so far
    size_t fCount = 0;
};

}  // namespace tv
