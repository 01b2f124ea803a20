#pragma once
// The numbers an import journal holds: for a kind of record (a container name) and a key, the number
// the business system gave the record. A run of a million new records holds a million of them,
// kept as packed texts and found through an open-addressed index.

#include <cstdint>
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
    size_t size() const { return count_; }
    void Clear();

private:
    // The numbers of one kind: its index holds, for each key, the number of the key's text in
    // texts_, its number's text next after it. A new number for a key adds both again and the index
    // names the new pair.
    struct TKind {
        std::string Name;
        TKeyIndex Keys;
    };
    // The kind's place in kinds_; kinds_.size() when it has no numbers.
    size_t KindOf(std::string_view kind) const;
    static size_t HashOf(std::string_view key);
    uint32_t Locate(const TKind& kind, size_t hash, std::string_view key) const;

    std::vector<TKind> kinds_;
    TPackedTexts texts_;
    size_t count_ = 0;  // keys of every kind
};

}  // namespace tv
