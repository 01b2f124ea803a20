#pragma once
// One node of an XML document: the document node, an element, a text, a comment or a processing
// instruction. Nodes belong to their TXMLDocument, which keeps them in blocks; a pointer to one
// stays valid until the node is removed from its parent or the document is closed or loaded again.
//
// An element whose only content is one text holds that text itself: a file of records with a
// value per field element needs no node per value. It still answers as an element with one text
// child; asking for that child (ChildNodes, ChildNode) makes the text node then.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class TXMLDocument;
class TXMLNode;
class TXMLNodeStore;

enum class TNodeType : uint8_t { ntElement, ntText, ntComment, ntProcessingInstr, ntDocument };

// A text of the document as it holds it: a view that reads like the text (compares, converts to
// std::string, joins with strings). It stays readable until the document is closed or loaded again,
// but shows the node's value of the moment it was taken: take a copy to keep one across changes.
class TXmlText : public std::string_view {
public:
    constexpr TXmlText() = default;
    constexpr TXmlText(const char* data, size_t size) : std::string_view(data, size) {}
    operator std::string() const { return std::string(data(), size()); }
    std::string str() const { return std::string(data(), size()); }
};
inline std::string operator+(const std::string& a, TXmlText b) {
    std::string s;
    s.reserve(a.size() + b.size());
    return s.append(a).append(b);
}
inline std::string operator+(std::string&& a, TXmlText b) {
    return std::move(a.append(b));
}
inline std::string operator+(TXmlText a, const std::string& b) {
    return a.str().append(b);
}
inline std::string operator+(const char* a, TXmlText b) {
    return std::string(a).append(b);
}
inline std::string operator+(TXmlText a, const char* b) {
    return a.str().append(b);
}
inline std::string operator+(TXmlText a, char b) {
    return a.str() + b;
}
inline std::string operator+(char a, TXmlText b) {
    return std::string(1, a).append(b);
}

struct TXMLAttribute {
    const std::string* Name;  // held by the document's name pool
    std::string Value;
};

// A run of attributes held by the document: what Attributes answers.
template <class T>
class TXmlSpan {
public:
    TXmlSpan() = default;
    TXmlSpan(const T* data, size_t size) : data_(data), size_(size) {}
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](size_t i) const { return data_[i]; }
    const T& front() const { return data_[0]; }
    const T& back() const { return data_[size_ - 1]; }

private:
    const T* data_ = nullptr;
    size_t size_ = 0;
};
using TXMLAttributeList = TXmlSpan<TXMLAttribute>;

struct TXmlNodeBlocks;

// The children of a node, what ChildNodes answers: the document keeps them as node numbers, four
// bytes each, and the list answers each as the node it numbers.
class TXMLNodeList {
public:
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TXMLNode*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TXMLNode*;

        iterator() = default;
        iterator(const TXmlNodeBlocks* blocks, const uint32_t* at) : blocks_(blocks), at_(at) {}
        TXMLNode* operator*() const;
        TXMLNode* operator[](difference_type n) const { return *(*this + n); }
        iterator& operator++() { return ++at_, *this; }
        iterator operator++(int) { return {blocks_, at_++}; }
        iterator& operator--() { return --at_, *this; }
        iterator operator--(int) { return {blocks_, at_--}; }
        iterator& operator+=(difference_type n) { return at_ += n, *this; }
        iterator& operator-=(difference_type n) { return at_ -= n, *this; }
        friend iterator operator+(iterator i, difference_type n) { return i += n; }
        friend iterator operator+(difference_type n, iterator i) { return i += n; }
        friend iterator operator-(iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const iterator& a, const iterator& b) { return a.at_ - b.at_; }
        friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }
        friend auto operator<=>(const iterator& a, const iterator& b) { return a.at_ <=> b.at_; }

    private:
        const TXmlNodeBlocks* blocks_ = nullptr;
        const uint32_t* at_ = nullptr;
    };
    using const_iterator = iterator;

    TXMLNodeList() = default;
    TXMLNodeList(const TXmlNodeBlocks* blocks, const uint32_t* items, size_t size)
        : blocks_(blocks), items_(items), size_(size) {}
    iterator begin() const { return {blocks_, items_}; }
    iterator end() const { return {blocks_, items_ + size_}; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    TXMLNode* operator[](size_t i) const { return begin()[static_cast<std::ptrdiff_t>(i)]; }
    TXMLNode* front() const { return (*this)[0]; }
    TXMLNode* back() const { return (*this)[size_ - 1]; }

private:
    const TXmlNodeBlocks* blocks_ = nullptr;
    const uint32_t* items_ = nullptr;
    size_t size_ = 0;
};

class TXMLNode {
public:
    TNodeType NodeType() const { return static_cast<TNodeType>(type_); }
    // The element's or instruction's name; "#text", "#comment", "#document" for the others.
    const std::string& NodeName() const;
    TXMLNode* ParentNode() const;
    TXMLDocument& OwnerDocument() const;

    // Child nodes in document order, comments and texts included: positions count every one.
    TXMLNodeList ChildNodes() const;
    size_t ChildCount() const;
    TXMLNode* ChildNode(size_t index) const;  // raises EXMLDocError outside the list
    bool HasChildNodes() const { return ChildCount() != 0; }
    // The first child element with exactly this name (case counts), or null.
    TXMLNode* FindNode(std::string_view name) const;

    // Appends a new element; the name must be an XML name. The document node takes one element.
    TXMLNode* AddChild(std::string_view name);
    // Room for `count` children in all, so that adding them one by one does not move the list
    // again and again (a record's fields). Nothing for a node that holds a text.
    void ReserveChildNodes(size_t count);
    // Appends an element created by the same document, moving it from where it was.
    void AppendChild(TXMLNode* element);
    // Removes and frees a child with its subtree; pointers into it become invalid.
    void RemoveChild(TXMLNode* child);
    void ClearChildNodes();

    // An element's text: empty without children, the text of a single text child, otherwise an
    // EXMLDocError. Texts, comments and instructions give their own value.
    TXmlText Text() const;
    // Replaces an element's children by one text (none for an empty text). Raises EXMLDocError
    // for a character XML cannot carry, leaving the node unchanged.
    void SetText(std::string_view text);
    bool IsTextElement() const;

    TXMLAttributeList Attributes() const;
    bool HasAttribute(std::string_view name) const { return FindAttribute(name) != nullptr; }
    const std::string* FindAttribute(std::string_view name) const;
    // The attribute's value; empty when absent.
    const std::string& Attribute(std::string_view name) const;
    // Sets or adds an attribute; a new one goes last. Name and value are checked as for SetText.
    void SetAttribute(std::string_view name, std::string_view value);
    bool RemoveAttribute(std::string_view name);

private:
    friend class TXMLDocument;
    friend class TXMLNodeStore;
    friend class TXmlTreeBuilder;
    friend class TXmlWriterAccess;

    struct TChildBlock;
    struct TAttributeBlock;

    TXMLNodeStore& Store() const;
    void RequireElement(std::string_view operation) const;
    void Attach(TXMLNode* child);
    void Detach(TXMLNode* child);
    // Turns an element's own text into a text child, for those who ask for its children.
    void MakeTextChild() const;
    bool HasOwnText() const { return ownText_ != 0; }
    // Whether the child run's place holds a text instead: texts, comments, instructions and an
    // element with its own text.
    bool HoldsText() const {
        const TNodeType type = NodeType();
        return type == TNodeType::ntElement ? HasOwnText() : type != TNodeType::ntDocument;
    }
    // The child run; null for a node that holds a text in the same place, or has no children.
    TChildBlock* Children() const;
    // The only child when it is a text node; null otherwise.
    TXMLNode* SingleTextChild() const;
    TAttributeBlock* AttributeBlock() const;
    // The text this node holds itself (its value, or an element's own text).
    std::string_view RawText() const;

    // A node holds either a text or children, never both: texts, comments, instructions and an
    // element with its own text keep the number of their text here (0: empty); other elements and
    // the document node their child run (0: none). Read the run through Children().
    union {
        uint32_t text_;
        uint32_t children_;
    };
    uint32_t parent_;      // the parent's number; kNoNode: none
    uint32_t attributes_;  // the attribute run of an element; 0: none
    // The name's number in the document's pool of names; the type (a TNodeType, or the store's mark
    // of a free node); whether an element holds its single text itself.
    uint32_t nameNumber_ : 28;
    uint32_t type_ : 3;
    mutable uint32_t ownText_ : 1;
};

// Where the nodes of a document lie: blocks of kBlockBytes, each aligned to its size and headed by
// the store it belongs to and its place among the blocks. A node's number counts the nodes of the
// blocks before it and its place in its own; a parent and a child list keep numbers, not addresses.
struct TXmlNodeBlocks {
    static constexpr size_t kBlockBytes = 64 * 1024;
    static constexpr uint32_t kNoNode = UINT32_MAX;
    struct alignas(16) THeader {
        TXMLNodeStore* Store;
        uint32_t Index;
    };
    static constexpr size_t kNodesPerBlock = (kBlockBytes - sizeof(THeader)) / sizeof(TXMLNode);

    static const THeader& HeaderOf(const TXMLNode& node) {
        const auto address = reinterpret_cast<uintptr_t>(&node) & ~(uintptr_t{kBlockBytes} - 1);
        return *reinterpret_cast<const THeader*>(address);
    }
    static TXMLNode* FirstOf(void* block) {
        return reinterpret_cast<TXMLNode*>(static_cast<char*>(block) + sizeof(THeader));
    }
    static uint32_t NumberOf(const TXMLNode& node) {
        const THeader& header = HeaderOf(node);
        const auto* first =
            reinterpret_cast<const TXMLNode*>(reinterpret_cast<const char*>(&header) + sizeof(THeader));
        return static_cast<uint32_t>(header.Index * kNodesPerBlock + static_cast<size_t>(&node - first));
    }
    TXMLNode* At(uint32_t number) const {
        return FirstOf(Blocks[number / kNodesPerBlock]) + number % kNodesPerBlock;
    }

    std::vector<void*> Blocks;
};

inline TXMLNode* TXMLNodeList::iterator::operator*() const {
    return blocks_->At(*at_);
}

}  // namespace tv
