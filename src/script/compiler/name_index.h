#pragma once
// Finds the entries of one of the compiler's name tables by name without walking the table. The
// index keeps, for each name hash, the positions of the entries that carry it in table order, so a
// lookup applies the table's own rule for duplicates (the last declared wins, or the first) to the
// few entries of that hash. Entries are taken in lazily, at the first lookup after they were added;
// an entry renamed afterwards is taken in again under its new hash. A position may therefore stand
// under a hash its entry no longer has: lookups check the name of every candidate.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tv::script {

class TNameIndex {
public:
    static constexpr int64_t kNone = -1;

    // Takes in the entries not yet taken in, up to `count`: `hashOf(i)` answers the name hash of
    // entry i (and may attach the entry's name to this index, so that a later rename reaches it).
    template <class HashOf>
    void Sync(size_t count, HashOf hashOf) {
        for (; fTaken < count; ++fTaken) Add(hashOf(static_cast<uint32_t>(fTaken)), static_cast<uint32_t>(fTaken));
    }

    // Files position `at` under `hash` (once; the positions of a hash stay in table order).
    void Add(uint32_t hash, uint32_t at) {
        if (4 * (fUsed + 1) > 3 * fSlots.size()) Grow();
        Slot& slot = SlotOf(hash);
        if (slot.At == kEmpty) {
            slot = {hash, at};
            ++fUsed;
            return;
        }
        if (!(slot.At & kList)) {
            if (slot.At == at) return;
            fMore.push_back({slot.At});
            slot.At = kList | static_cast<uint32_t>(fMore.size() - 1);
        }
        std::vector<uint32_t>& b = fMore[slot.At & ~kList];
        if (b.back() < at) {
            b.push_back(at);
            return;
        }
        const auto it = std::lower_bound(b.begin(), b.end(), at);
        if (*it != at) b.insert(it, at);
    }

    // The last (or first) position filed under `hash` whose entry `matches` accepts; kNone when none.
    template <class Match>
    int64_t Last(uint32_t hash, Match matches) const {
        const Slot* slot = Find(hash);
        if (!slot) return kNone;
        if (!(slot->At & kList)) return matches(slot->At) ? int64_t{slot->At} : kNone;
        const std::vector<uint32_t>& b = fMore[slot->At & ~kList];
        for (auto at = b.rbegin(); at != b.rend(); ++at)
            if (matches(*at)) return *at;
        return kNone;
    }
    template <class Match>
    int64_t First(uint32_t hash, Match matches) const {
        const Slot* slot = Find(hash);
        if (!slot) return kNone;
        if (!(slot->At & kList)) return matches(slot->At) ? int64_t{slot->At} : kNone;
        for (uint32_t at : fMore[slot->At & ~kList])
            if (matches(at)) return at;
        return kNone;
    }

    // Empties the index; its table keeps its size for the next script.
    void Clear() {
        std::fill(fSlots.begin(), fSlots.end(), Slot{});
        fMore.clear();
        fUsed = 0;
        fTaken = 0;
    }

private:
    // One hash per slot, found by probing on from its home slot; the table is at most three quarters
    // full. A hash with one position keeps it in the slot (most names), one with more the number of
    // its list in fMore, marked by kList. A slot takes 8 bytes, so that a table of many thousand
    // routines stays small enough for the processor's caches: a lookup of a name costs one miss.
    static constexpr uint32_t kEmpty = UINT32_MAX;  // a free slot's At
    static constexpr uint32_t kList = 0x80000000u;  // At holds the number of a list in fMore
    struct Slot {
        uint32_t Hash = 0;
        uint32_t At = kEmpty;
    };

    size_t Home(uint32_t hash) const {
        // The hash's top bits after a multiplication that spreads every bit upwards.
        return static_cast<size_t>((hash * 0x9E3779B9u) >> (32 - fBits));
    }
    // The slot of `hash`, or the free slot where it goes (there is one: a quarter of the table is free).
    size_t IndexOf(uint32_t hash) const {
        const size_t mask = fSlots.size() - 1;
        size_t i = Home(hash);
        while (fSlots[i].At != kEmpty && fSlots[i].Hash != hash) i = (i + 1) & mask;
        return i;
    }
    Slot& SlotOf(uint32_t hash) { return fSlots[IndexOf(hash)]; }
    const Slot* Find(uint32_t hash) const {
        if (fSlots.empty()) return nullptr;
        const Slot& slot = fSlots[IndexOf(hash)];
        return slot.At == kEmpty ? nullptr : &slot;
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(fSlots);
        fBits = old.empty() ? 6 : fBits + 1;
        fSlots.assign(size_t{1} << fBits, Slot{});
        for (const Slot& s : old)
            if (s.At != kEmpty) SlotOf(s.Hash) = s;
    }

    std::vector<Slot> fSlots;  // 2^fBits slots, or none before the first entry
    std::vector<std::vector<uint32_t>> fMore;
    uint32_t fBits = 0;
    size_t fUsed = 0;
    size_t fTaken = 0;
};

// What a named entry of an indexed table keeps to tell the index that it took another name. A name
// stands in two tables at most: a host routine's in the routines and, once a script uses it, in the
// procedures. A copy of a name belongs to another entry, so the link is never copied.
class TNameIndexLink {
public:
    TNameIndexLink() = default;
    TNameIndexLink(const TNameIndexLink&) {}
    TNameIndexLink& operator=(const TNameIndexLink&) { return *this; }

    // The entry stands at `at` in the table of `index` (its place there replaces an earlier one).
    void Attach(TNameIndex* index, uint32_t at) {
        for (int i = 0; i < 2; ++i)
            if (!fIndex[i] || fIndex[i] == index) {
                fIndex[i] = index;
                fAt[i] = at;
                return;
            }
        fIndex[1] = index;
        fAt[1] = at;
    }
    void Renamed(uint32_t hash) const {
        for (int i = 0; i < 2; ++i)
            if (fIndex[i]) fIndex[i]->Add(hash, fAt[i]);
    }

private:
    // Two places, the indexes apart from the positions so that no padding comes between them.
    TNameIndex* fIndex[2] = {nullptr, nullptr};
    uint32_t fAt[2] = {0, 0};
};

}  // namespace tv::script
