#include "import/journal_numbers.h"

#include <algorithm>
#include <functional>

namespace tv {

std::optional<uint32_t> TJournalNumbers::KindOf(std::string_view kind) const {
    const auto it = std::find(kinds_.begin(), kinds_.end(), kind);
    if (it == kinds_.end()) return std::nullopt;
    return static_cast<uint32_t>(it - kinds_.begin());
}

size_t TJournalNumbers::HashOf(uint32_t kind, std::string_view key) {
    return std::hash<std::string_view>{}(key) ^ (kind * size_t{0x9E3779B97F4A7C15});
}

uint32_t TJournalNumbers::Locate(uint32_t kind, std::string_view key) const {
    return index_.Find(HashOf(kind, key), [&](uint32_t entry) {
        return entries_[entry].Kind == kind && texts_[entries_[entry].Key] == key;
    });
}

void TJournalNumbers::Set(std::string_view kind, std::string_view key, std::string_view number) {
    std::optional<uint32_t> k = KindOf(kind);
    if (!k) {
        kinds_.emplace_back(kind);
        k = static_cast<uint32_t>(kinds_.size() - 1);
    }
    const uint32_t keyText = texts_.Add(key);
    texts_.Add(number);
    if (const uint32_t found = Locate(*k, key); found != TKeyIndex::kNone) {
        entries_[found].Key = keyText;
        return;
    }
    entries_.push_back({*k, keyText});
    index_.Add(HashOf(*k, key), static_cast<uint32_t>(entries_.size() - 1));
}

std::optional<std::string_view> TJournalNumbers::Find(std::string_view kind, std::string_view key) const {
    const std::optional<uint32_t> k = KindOf(kind);
    if (!k) return std::nullopt;
    const uint32_t found = Locate(*k, key);
    if (found == TKeyIndex::kNone) return std::nullopt;
    return texts_[entries_[found].Key + 1];
}

void TJournalNumbers::Clear() {
    kinds_.clear();
    texts_.clear();
    entries_.clear();
    entries_.shrink_to_fit();
    index_.Clear();
}

}  // namespace tv
