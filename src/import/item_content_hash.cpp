#include "import/item_content_hash.h"

#include <string_view>

#include "core/import_input.h"
#include "import/document_head.h"

namespace tv {
namespace {

// The import's content hash of a whole file (TContentHash's FNV-1a) over the item's parts (the
// journal's lines keep these values: the function and the stream of parts stay as they are). The
// texts are hashed where the document holds them; nothing is copied. The head's hash takes the same
// parts but those of the rows.
class TItemHash {
public:
    // Each part goes in behind a mark of its sort and ends with a NUL, which no XML text holds: two
    // different items never give one stream of parts.
    void AddPart(char mark, std::string_view text) {
        fWhole = AddTo(fWhole, mark, text);
        if (!fInRows) fHead = AddTo(fHead, mark, text);
    }
    // Parts added until the next call go into the whole hash alone.
    void SetInRows(bool inRows) { fInRows = inRows; }
    TItemHashes Value() const { return {fWhole, fHead}; }

private:
    static uint64_t AddTo(uint64_t hash, char mark, std::string_view text) {
        hash = TContentHash::Step(hash, static_cast<unsigned char>(mark));
        for (unsigned char c : text) hash = TContentHash::Step(hash, c);
        return TContentHash::Step(hash, 0);
    }

    uint64_t fWhole = TContentHash::kStart;
    uint64_t fHead = TContentHash::kStart;
    bool fInRows = false;
};

// `item`: the node is the item itself, whose "rows" child the head's hash leaves out.
void AddNode(TItemHash& hash, const TXMLNode& node, bool item) {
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
        for (const TXMLNode* child : node.ChildNodes()) {
            const bool rows =
                item && child->NodeType() == TNodeType::ntElement && child->NodeName() == kRowsElement;
            if (rows) hash.SetInRows(true);
            AddNode(hash, *child, false);
            if (rows) hash.SetInRows(false);
        }
    }
    hash.AddPart('>', {});
}

}  // namespace

TItemHashes ItemContentHashes(const TXMLNode& item) {
    TItemHash hash;
    AddNode(hash, item, true);
    return hash.Value();
}

}  // namespace tv
