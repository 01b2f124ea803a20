#pragma once
// The numbers an import journal holds: for a kind of record (a container name) and a key, the number
// the business system gave the record. A run of a million new records holds a million of them,
// kept as packed texts and found through an open-addressed index.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/key_index.h"
#include "import/packed_texts.h"

namespace tv {

class TJournalNumbers {
public:
    // The key's number for this kind is `number` from now on.
    void Set(std::string_view kind, std::string_view key, std::string_view number);
    // The key's number for this kind; valid until the next Set or Clear.
    std::optional<std::string_view> Find(std::string_view kind, std::string_view key) const;
    size_t size() const { return entries_.size(); }
    void Clear();

private:
    // The key's text and, next after it, its number's: a new number for a key adds both again.
    struct TEntry {
        uint32_t Kind;
        uint32_t Key;  // a texts_ number
    };
    std::optional<uint32_t> KindOf(std::string_view kind) const;
    static size_t HashOf(uint32_t kind, std::string_view key);
    uint32_t Locate(uint32_t kind, std::string_view key) const;

    std::vector<std::string> kinds_;
    TPackedTexts texts_;
    std::deque<TEntry> entries_;  // grows without copying itself
    TKeyIndex index_;
};

}  // namespace tv
