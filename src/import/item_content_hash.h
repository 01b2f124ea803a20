#pragma once
// What an item of an import file says, as a 64-bit hash: its element's name, attributes and
// children with their texts, in document order. Comments and layout (the blanks between elements,
// which the document drops on reading) do not count, so a file only re-indented or commented
// since keeps each item's hash, while any changed name, attribute or text gives another. The
// import's journal knows each record it made by its item's hash.

#include <cstdint>

#include "platform/xml/xml_node.h"

namespace tv {

uint64_t ItemContentHash(const TXMLNode& item);

}  // namespace tv
