#include "import/item_content_hash.h"

#include <string_view>

#include "core/import_input.h"

namespace tv {
namespace {

// The import's content hash of a whole file (TContentHash's FNV-1a) over the item's parts (the
// journal's lines keep these values: the function and the stream of parts stay as they are). The
// texts are hashed where the document holds them; nothing is copied.
class TItemHash {
public:
    // Each part goes in behind a mark of its sort and ends with a NUL, which no XML text holds: two
    // different items never give one stream of parts.
    void AddPart(char mark, std::string_view text) {
        uint64_t hash = Step(hash_, static_cast<unsigned char>(mark));
        for (unsigned char c : text) hash = Step(hash, c);
        hash_ = Step(hash, 0);
    }
    uint64_t Value() const { return hash_; }

private:
    static uint64_t Step(uint64_t hash, unsigned char c) { return TContentHash::Step(hash, c); }

    uint64_t hash_ = TContentHash::kStart;
};

void AddNode(TItemHash& hash, const TXMLNode& node) {
    switch (node.NodeType()) {
        case TNodeType::ntText:
            hash.AddPart('T', node.Text());
            return;
        case TNodeType::ntElement:
            break;
        default:
            return;  // comments and instructions say nothing of the item
    }
    hash.AddPart('<', node.NodeName());
    for (const TXMLAttribute& attribute : node.Attributes()) {
        hash.AddPart('@', *attribute.Name);
        hash.AddPart('=', attribute.Value);
    }
    // An element of one text holds it itself: asking for its children would make a node of it.
    if (node.IsTextElement()) {
        hash.AddPart('T', node.Text());
    } else {
        for (const TXMLNode* child : node.ChildNodes()) AddNode(hash, *child);
    }
    hash.AddPart('>', {});
}

}  // namespace

uint64_t ItemContentHash(const TXMLNode& item) {
    TItemHash hash;
    AddNode(hash, item);
    return hash.Value();
}

}  // namespace tv
