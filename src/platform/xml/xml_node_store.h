#pragma once
// Where a document keeps its nodes: nodes side by side in blocks, names once per document, texts
// in an arena of characters, and the lists of children and attributes in runs taken from pools by
// size. Nodes, runs and texts are known by four-byte numbers: a child list holds the numbers of
// its nodes, a node the numbers of its parent, its runs and its text, in 16 bytes. A removed
// node's room is used again; the arena is packed when most of it holds texts no node uses any
// more. Closing the document gives everything back at once.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/xml/xml_node.h"

namespace tv {

// A run's capacity is not kept in it: the store knows the size of run it granted.
struct TXMLNode::TChildBlock {
    uint32_t Count;
    uint32_t* Items() { return reinterpret_cast<uint32_t*>(this + 1); }
};

struct TXMLNode::TAttributeBlock {
    uint32_t Count;
    uint32_t Unused;  // the attributes start on eight bytes
    TXMLAttribute* Items() { return reinterpret_cast<TXMLAttribute*>(this + 1); }
};

class TXMLNodeStore {
public:
    explicit TXMLNodeStore(TXMLDocument& doc);
    ~TXMLNodeStore();
    TXMLNodeStore(const TXMLNodeStore&) = delete;
    TXMLNodeStore& operator=(const TXMLNodeStore&) = delete;

    TXMLDocument& Document() const { return doc_; }
    // The store of a node, found from the block the node lies in.
    static TXMLNodeStore& Of(const TXMLNode& node) { return *TXmlNodeBlocks::HeaderOf(node).Store; }

    const TXmlNodeBlocks& Nodes() const { return nodes_; }
    TXMLNode* NodeAt(uint32_t number) const { return nodes_.At(number); }
    static uint32_t NumberOf(const TXMLNode& node) { return TXmlNodeBlocks::NumberOf(node); }
    // A text the store holds, by its number.
    std::string_view TextAt(uint32_t text) const;
    TXMLNode::TChildBlock* ChildRun(uint32_t run) const {
        return static_cast<TXMLNode::TChildBlock*>(RunAt(run));
    }
    TXMLNode::TAttributeBlock* AttributeRun(uint32_t run) const {
        return static_cast<TXMLNode::TAttributeBlock*>(RunAt(run));
    }

    // A name of the document: its characters, and its number, which a node keeps in four bytes
    // instead of the name's address.
    enum class TXmlNameCheck : uint8_t { Unknown, Yes, No };
    struct TName {
        std::string Text;
        uint32_t Number;
        bool Ascii;  // every character ASCII: written as it is in any charset
        // Whether it is an XML name: asked once, by the first InternXmlName of it.
        mutable TXmlNameCheck XmlName = TXmlNameCheck::Unknown;
    };
    const TName* InternName(std::string_view name);
    // The same for a name of an element or attribute made in code: null when it is no XML name. A
    // writer names its records from the same few strings: each is checked once, not per node.
    const TName* InternXmlName(std::string_view name);
    const std::string& NameText(uint32_t number) const { return namesByNumber_[number]->Text; }
    bool NameIsAscii(uint32_t number) const { return namesByNumber_[number]->Ascii; }
    // A new node; a text or comment is named by its type (`name` null).
    TXMLNode* NewNode(TNodeType type, const TName* name);
    // Frees the node with everything below it (the node must already be out of its parent's list).
    void FreeSubtree(TXMLNode* node);

    // The node's text (text, comment, instruction, or an element's own text) set to a copy of `text`.
    // An element given a text holds it as its own.
    void SetNodeText(TXMLNode& node, std::string_view text);
    void ClearNodeText(TXMLNode& node);

    // Room for at least `count` children or attributes; the old run's items move over. Answers the
    // node's run.
    TXMLNode::TChildBlock* ReserveChildren(TXMLNode& node, size_t count);
    TXMLNode::TAttributeBlock* ReserveAttributes(TXMLNode& node, size_t count);
    // A child list of exactly these nodes, by number (the loader's, once an element has ended).
    void SetChildren(TXMLNode& node, const uint32_t* items, size_t count);
    void ReleaseChildren(TXMLNode& node);
    void ReleaseAttributes(TXMLNode& node);

    static constexpr size_t kBlockBytes = TXmlNodeBlocks::kBlockBytes;

private:
    static constexpr size_t kNodesPerBlock = TXmlNodeBlocks::kNodesPerBlock;

    // A run's number: one more than its place in the slabs counted in steps of 8 bytes (0: none),
    // or kLargeRun with its place among the runs too large for the slabs.
    static constexpr uint32_t kLargeRun = 0x80000000u;
    static constexpr int kSlabStepBits = 13;  // steps of 8 bytes in a slab of kBlockBytes
    void* RunAt(uint32_t run) const {
        if (run & kLargeRun) return largeRuns_[run & ~kLargeRun];
        --run;
        return slabs_[run >> kSlabStepBits].get() + size_t{run & ((1u << kSlabStepBits) - 1)} * 8;
    }
    uint32_t AllocateRun(size_t bytes);
    void FreeRun(uint32_t run);
    // The bytes a run was granted: the size of run its slab holds, or a large run's own.
    size_t GrantedBytes(uint32_t run) const;
    template <class TBlock, class TItem>
    static size_t Capacity(size_t granted) {
        return (granted - sizeof(TBlock)) / sizeof(TItem);
    }
    template <class TBlock, class TItem>
    static size_t RunBytes(size_t count) {
        return sizeof(TBlock) + sizeof(TItem) * count;
    }
    uint32_t StoreText(std::string_view text);
    void ReleaseText(uint32_t text);
    void PackTexts();
    template <class F>
    void ForEachLiveNode(F&& f);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    };

    TXMLDocument& doc_;
    TXmlNodeBlocks nodes_;
    size_t usedInLastBlock_ = kNodesPerBlock;
    uint32_t freeNodes_ = TXmlNodeBlocks::kNoNode;  // linked through parent_
    std::vector<uint32_t> freeing_;                 // FreeSubtree's nodes to go
    std::deque<TName> names_;        // a deque: the names stay where they are as more come
    std::vector<const TName*> namesByNumber_;
    std::unordered_map<std::string_view, const TName*, NameHash, NameEqual> nameIndex_;
    // The names asked for lately, by where the caller keeps the text: a writer names its elements
    // from the same few strings record after record, so most are found without hashing.
    struct TRecentName {
        const char* Text = nullptr;
        size_t Size = 0;
        const TName* Name = nullptr;
        bool IsXmlName = false;  // checked by InternXmlName
    };
    static constexpr int kRecentNameBits = 8;
    TRecentName recentNames_[1 << kRecentNameBits];
    TRecentName& RecentSlot(std::string_view name);

    // Texts, each its length and its characters: in chunks, a text never crossing one, and known
    // by one more than its chunk's place shifted by 16 bits and its place in the chunk (0: the
    // empty text); or kLongText with its place among the texts too long for a chunk.
    static constexpr uint32_t kLongText = 0x80000000u;
    static constexpr size_t kMostTextChunks = (kLongText >> 16) - 1;
    std::vector<std::unique_ptr<char[]>> textChunks_;
    size_t textUsed_ = 0;
    std::vector<std::unique_ptr<char[]>> longTexts_;
    std::vector<uint32_t> freeLongTexts_;
    size_t liveTextBytes_ = 0;
    size_t deadTextBytes_ = 0;

    // Runs of children and attributes: sizes in steps of 8 bytes up to 256, then of a power of two
    // up to kLargestPooledRun, from slabs that each hold runs of one size, kept on a free list per
    // size (linked through their first four bytes); larger ones of their own, their places used
    // again.
    static constexpr size_t kLargestPooledRun = 4096;
    static constexpr int kRunClasses = 36;  // 8, 16 ... 256, 512 ... 4096
    std::vector<std::unique_ptr<char[]>> slabs_;
    std::vector<uint8_t> slabClasses_;      // per slab: the size of run it holds
    uint32_t openSlabs_[kRunClasses] = {};  // per size: one more than the slab carved from
    size_t openSlabUsed_[kRunClasses] = {};
    uint32_t freeRuns_[kRunClasses] = {};
    std::vector<void*> largeRuns_;
    std::vector<size_t> largeRunBytes_;
    std::vector<uint32_t> freeLargeRuns_;
};

// What a node reaches through its store, kept here where the store is known and inline: the
// document's code reads them for every node it writes or walks.
inline TXMLNodeStore& TXMLNode::Store() const {
    return TXMLNodeStore::Of(*this);
}

inline std::string_view TXMLNode::RawText() const {
    return Store().TextAt(text_);
}

inline TXMLNode::TChildBlock* TXMLNode::Children() const {
    return HoldsText() || !children_ ? nullptr : Store().ChildRun(children_);
}

inline TXMLNode* TXMLNode::SingleTextChild() const {
    TChildBlock* children = Children();
    if (!children || children->Count != 1) return nullptr;
    TXMLNode* child = Store().NodeAt(children->Items()[0]);
    return child->NodeType() == TNodeType::ntText ? child : nullptr;
}

inline TXMLNode::TAttributeBlock* TXMLNode::AttributeBlock() const {
    return attributes_ ? Store().AttributeRun(attributes_) : nullptr;
}

}  // namespace tv
