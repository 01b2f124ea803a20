#pragma once
// What an item of an import file says, as a 64-bit hash: its element's name, attributes and
// children with their texts, in document order. Comments and layout (the blanks between elements,
// which the document drops on reading) do not count, so a file only re-indented or commented
// since keeps each item's hash, while any changed name, attribute or text gives another. The
// import's journal knows each record it made by its item's hash, and a document by the hash of its
// head too: the item without its rows, which stays when only rows were changed.

#include <cstdint>

#include "platform/xml/xml_node.h"

namespace tv {

struct TItemHashes {
    uint64_t Whole = 0;
    uint64_t Head = 0;  // without the item's "rows" element; the whole hash of an item without one
};

TItemHashes ItemContentHashes(const TXMLNode& item);
inline uint64_t ItemContentHash(const TXMLNode& item) {
    return ItemContentHashes(item).Whole;
}

}  // namespace tv
