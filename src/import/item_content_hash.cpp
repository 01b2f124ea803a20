#include "import/item_content_hash.h"

#include <string_view>

#include "core/import_input.h"

namespace tv {
namespace {

// Each part goes in behind a mark of its sort and ends with a NUL, which no XML text holds: two
// different items never give one stream of parts.
void AddPart(TContentHash& hash, char mark, std::string_view text) {
    hash.Add(std::string_view(&mark, 1));
    hash.Add(text);
    hash.Add(std::string_view("", 1));
}

void AddNode(TContentHash& hash, const TXMLNode& node) {
    switch (node.NodeType()) {
        case TNodeType::ntText:
            AddPart(hash, 'T', node.Text());
            return;
        case TNodeType::ntElement:
            break;
        default:
            return;  // comments and instructions say nothing of the item
    }
    AddPart(hash, '<', node.NodeName());
    for (const TXMLAttribute& attribute : node.Attributes()) {
        AddPart(hash, '@', *attribute.Name);
        AddPart(hash, '=', attribute.Value);
    }
    // An element of one text holds it itself: asking for its children would make a node of it.
    if (node.IsTextElement()) {
        AddPart(hash, 'T', node.Text());
    } else {
        for (const TXMLNode* child : node.ChildNodes()) AddNode(hash, *child);
    }
    AddPart(hash, '>', {});
}

}  // namespace

uint64_t ItemContentHash(const TXMLNode& item) {
    TContentHash hash;
    AddNode(hash, item);
    return hash.Value();
}

}  // namespace tv
