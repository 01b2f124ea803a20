/*
 * Keeps the import journal's numbers per kind. Kinds are found by a linear search of a short list,
 * and each kind has a TKeyIndex whose entries are positions in one shared text store. Each key's
 * text is stored directly before its number's text.
 */
#include "import/journal_numbers.h"

#include <algorithm>
#include <functional>

namespace tv {

size_t TJournalNumbers::KindOf(std::string_view kind) const {
    return std::find_if(kinds_.begin(), kinds_.end(), [&](const TKind& k) { return k.Name == kind; }) -
           kinds_.begin();
}

size_t TJournalNumbers::HashOf(std::string_view key) {
    return std::hash<std::string_view>{}(key);
}

uint32_t TJournalNumbers::Locate(const TKind& kind, size_t hash, std::string_view key) const {
    return kind.Keys.Find(hash, [&](uint32_t text) { return texts_[text] == key; });
}

// Both texts are appended even for a known key, and the index is then renamed to the new pair.
// After ("orders","A7","100") and then ("orders","A7","105"), texts_ holds A7,100,A7,105 and the
// index names position 2. The old pair stays until Clear, and count_ grows only for new keys.
void TJournalNumbers::Set(std::string_view kind, std::string_view key, std::string_view number) {
    const size_t place = KindOf(kind);
    TKind& k = place < kinds_.size() ? kinds_[place] : kinds_.emplace_back(TKind{std::string(kind), {}});
    const size_t hash = HashOf(key);
    const uint32_t found = Locate(k, hash, key);
    const uint32_t keyText = texts_.Add(key);
    texts_.Add(number);
    if (found != TKeyIndex::kNone) {
        k.Keys.Rename(hash, found, keyText);
        return;
    }
    k.Keys.Add(hash, keyText);
    ++count_;
}

std::optional<std::string_view> TJournalNumbers::Find(std::string_view kind, std::string_view key) const {
    const size_t place = KindOf(kind);
    if (place == kinds_.size()) return std::nullopt;
    const uint32_t found = Locate(kinds_[place], HashOf(key), key);
    if (found == TKeyIndex::kNone) return std::nullopt;
    // The number's text is the one stored right after the key's.
    return texts_[found + 1];
}

void TJournalNumbers::Clear() {
    kinds_.clear();
    texts_.clear();
    count_ = 0;
}

}  // namespace tv
