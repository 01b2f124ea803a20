#include "platform/xml/xml_node_store.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/rtl/format.h"
#include "platform/xml/xml_chars.h"
#include "platform/xml/xml_error.h"
#include "platform/xml/xml_messages.h"

namespace tv {
namespace {

constexpr uint32_t kFreeNode = 7;  // the type of a node on the free list (no TNodeType)
// A node keeps its name's number in 28 bits.
constexpr size_t kMostNames = size_t{1} << 28;
// The names every document holds first: a text's and a comment's name by their numbers.
constexpr uint32_t kTextNameNumber = 0;
constexpr uint32_t kCommentNameNumber = 1;
constexpr size_t kTextChunkBytes = 64 * 1024;  // a text's place in its chunk in 16 bits
constexpr size_t kPackAbove = 1024 * 1024;  // dead text worth packing away

// Runs up to kFineRunLimit bytes come in steps of 8 bytes, so that a list one item longer than
// the load made it (an item given its number) wastes little; larger ones in powers of two.
constexpr size_t kRunStep = 8;
constexpr size_t kFineRunLimit = 256;

constexpr int kFineRunClasses = kFineRunLimit / kRunStep;

constexpr size_t GrantedRunBytes(size_t bytes) {
    if (bytes <= kFineRunLimit) return std::max(kRunStep, (bytes + kRunStep - 1) / kRunStep * kRunStep);
    return std::bit_ceil(bytes);
}

// The free list of a run granted `granted` bytes: 8, 16 ... 256, then 512 ... 4096.
constexpr int RunClass(size_t granted) {
    if (granted <= kFineRunLimit) return static_cast<int>(granted / kRunStep) - 1;
    return kFineRunClasses - 1 + std::countr_zero(granted) - std::countr_zero(kFineRunLimit);
}

// The bytes of a run of that free list.
constexpr size_t RunClassBytes(int c) {
    return c < kFineRunClasses ? static_cast<size_t>(c + 1) * kRunStep
                               : kFineRunLimit << (c - kFineRunClasses + 1);
}

}  // namespace

TXMLNodeStore::TXMLNodeStore(TXMLDocument& doc) : doc_(doc) {
    static_assert(sizeof(TXmlNodeBlocks::THeader) <= 16 && alignof(TXMLNode) <= 16);
    static_assert(sizeof(TXMLNode) <= 16, "a node in 16 bytes: numbers for its parent, runs and text");
    static_assert(sizeof(TXMLNode::TChildBlock) == 4 &&
                  sizeof(TXMLNode::TAttributeBlock) % alignof(TXMLAttribute) == 0);
    static_assert(kBlockBytes >> 3 == 1u << kSlabStepBits);
    static_assert(kTextChunkBytes == 1u << 16);
    static_assert(RunClass(GrantedRunBytes(kLargestPooledRun)) == kRunClasses - 1);
    static_assert(RunClassBytes(kRunClasses - 1) == kLargestPooledRun && RunClassBytes(0) == kRunStep);
    static_assert(RunClassBytes(RunClass(GrantedRunBytes(300))) == 512);
    static_assert(static_cast<uint32_t>(TNodeType::ntDocument) < kFreeNode);
    InternName("#text");
    InternName("#comment");
}

TXMLNodeStore::~TXMLNodeStore() {
    // Attribute values own memory of their own, and so do runs too large for the slabs.
    ForEachLiveNode([this](TXMLNode& node) { ReleaseAttributes(node); });
    for (void* run : largeRuns_) ::operator delete(run);
    for (void* block : nodes_.Blocks) std::free(block);
}

template <class F>
void TXMLNodeStore::ForEachLiveNode(F&& f) {
    const std::vector<void*>& blocks = nodes_.Blocks;
    for (size_t b = 0; b < blocks.size(); ++b) {
        TXMLNode* nodes = TXmlNodeBlocks::FirstOf(blocks[b]);
        const size_t used = b + 1 == blocks.size() ? usedInLastBlock_ : kNodesPerBlock;
        for (size_t i = 0; i < used; ++i)
            if (nodes[i].type_ != kFreeNode) f(nodes[i]);
    }
}

TXMLNodeStore::TRecentName& TXMLNodeStore::RecentSlot(std::string_view name) {
    // The texts of a writer's names often lie side by side a few bytes apart (strings in a
    // vector): a multiplicative hash spreads them over pairs of slots. Two texts of a pair are
    // both kept, so that names whose addresses meet in one place do not push each other out
    // record after record.
    const uint64_t key = (uint64_t{reinterpret_cast<uintptr_t>(name.data())} << 8) ^ name.size();
    TRecentName* pair = &recentNames_[((key * 0x9E3779B97F4A7C15ull) >> (64 - kRecentNameBits)) & ~size_t{1}];
    const auto holds = [&](const TRecentName& slot) {
        return slot.Name && slot.Text == name.data() && slot.Size == name.size();
    };
    // The first of the pair is the one asked for last: a text of the second moves up, a new one
    // takes the first place and the older goes second.
    if (holds(pair[1])) {
        std::swap(pair[0], pair[1]);
    } else if (!holds(pair[0])) {
        pair[1] = pair[0];
        pair[0] = {};
    }
    return pair[0];
}

const TXMLNodeStore::TName* TXMLNodeStore::InternName(std::string_view name) {
    TRecentName& recent = RecentSlot(name);
    if (recent.Name && recent.Text == name.data() && recent.Size == name.size() && recent.Name->Text == name)
        return recent.Name;
    auto it = nameIndex_.find(name);
    if (it == nameIndex_.end()) {
        if (names_.size() == kMostNames) throw EXMLDocError(Format(kStoreFull, {kStoreNames}));
        const bool ascii = std::all_of(name.begin(), name.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const TName& added =
            names_.emplace_back(TName{std::string(name), static_cast<uint32_t>(names_.size()), ascii});
        namesByNumber_.push_back(&added);
        it = nameIndex_.emplace(added.Text, &added).first;
    }
    recent = {name.data(), name.size(), it->second};
    return it->second;
}

const TXMLNodeStore::TName* TXMLNodeStore::InternXmlName(std::string_view name) {
    TRecentName& recent = RecentSlot(name);
    if (recent.IsXmlName && recent.Text == name.data() && recent.Size == name.size() &&
        recent.Name->Text == name)
        return recent.Name;
    // A name is checked once however its callers keep its text: a text not found in the slot of
    // its address is found by its characters.
    auto it = nameIndex_.find(name);
    const TName* interned = it == nameIndex_.end() ? nullptr : it->second;
    if (!interned || interned->XmlName == TXmlNameCheck::Unknown) {
        if (!IsXmlName(name)) {
            if (interned) interned->XmlName = TXmlNameCheck::No;
            return nullptr;
        }
        interned = InternName(name);
        interned->XmlName = TXmlNameCheck::Yes;
    } else if (interned->XmlName == TXmlNameCheck::No) {
        return nullptr;
    }
    recent = {name.data(), name.size(), interned, true};
    return interned;
}

TXMLNode* TXMLNodeStore::NewNode(TNodeType type, const TName* name) {
    TXMLNode* node;
    if (freeNodes_ != TXmlNodeBlocks::kNoNode) {
        node = NodeAt(freeNodes_);
        freeNodes_ = node->parent_;
    } else {
        std::vector<void*>& blocks = nodes_.Blocks;
        if (usedInLastBlock_ == kNodesPerBlock) {
            // The last number stays free: it marks a node without parent.
            if ((blocks.size() + 1) * kNodesPerBlock >= TXmlNodeBlocks::kNoNode)
                throw EXMLDocError(Format(kStoreFull, {kStoreNodes}));
            blocks.reserve(blocks.size() + 1);
            void* block = std::aligned_alloc(kBlockBytes, kBlockBytes);
            if (!block) throw std::bad_alloc();
            new (block) TXmlNodeBlocks::THeader{this, static_cast<uint32_t>(blocks.size())};
            blocks.push_back(block);
            usedInLastBlock_ = 0;
        }
        node = TXmlNodeBlocks::FirstOf(blocks.back()) + usedInLastBlock_++;
    }
    node->text_ = 0;
    node->parent_ = TXmlNodeBlocks::kNoNode;
    node->attributes_ = 0;
    node->nameNumber_ = name                           ? name->Number
                        : type == TNodeType::ntComment ? kCommentNameNumber
                                                       : kTextNameNumber;
    node->type_ = static_cast<uint32_t>(type);
    node->ownText_ = 0;
    return node;
}

void TXMLNodeStore::FreeSubtree(TXMLNode* root) {
    // The list of nodes still to free keeps its memory from subtree to subtree (a record after
    // record).
    std::vector<uint32_t>& pending = freeing_;
    pending.assign(1, NumberOf(*root));
    while (!pending.empty()) {
        const uint32_t number = pending.back();
        pending.pop_back();
        TXMLNode* n = NodeAt(number);
        if (TXMLNode::TChildBlock* children = n->Children()) {
            const uint32_t* items = children->Items();
            pending.insert(pending.end(), items, items + children->Count);
            ReleaseChildren(*n);
        }
        ReleaseAttributes(*n);
        ClearNodeText(*n);
        n->type_ = kFreeNode;
        n->parent_ = freeNodes_;
        freeNodes_ = number;
    }
}

// ---------------------------------------------------------------- texts

namespace {

// A stored text is its length, seven bits to a byte with the high bit on all but the last,
// followed by its characters: a field's value of under 128 characters takes one byte more.
size_t LengthBytes(size_t length) {
    size_t bytes = 1;
    while (length >= 0x80) length >>= 7, ++bytes;
    return bytes;
}

char* PutLength(char* at, size_t length) {
    while (length >= 0x80) {
        *at++ = static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    *at++ = static_cast<char>(length);
    return at;
}

std::string_view ReadStoredText(const char* at) {
    size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        length |= size_t{byte & 0x7Fu} << shift;
        if (byte < 0x80) break;
    }
    return {at, length};
}

}  // namespace

std::string_view TXMLNodeStore::TextAt(uint32_t text) const {
    if (text == 0) return {};
    if (text & kLongText) return ReadStoredText(longTexts_[text & ~kLongText].get());
    --text;
    return ReadStoredText(textChunks_[text >> 16].get() + (text & 0xFFFF));
}

uint32_t TXMLNodeStore::StoreText(std::string_view text) {
    if (text.empty()) return 0;
    const size_t bytes = LengthBytes(text.size()) + text.size();
    if (bytes > kTextChunkBytes / 4) {
        // A long text is kept on its own.
        liveTextBytes_ += bytes;
        auto stored = std::make_unique<char[]>(bytes);
        std::memcpy(PutLength(stored.get(), text.size()), text.data(), text.size());
        if (freeLongTexts_.empty()) {
            if (longTexts_.size() == kLongText - 1) throw EXMLDocError(Format(kStoreFull, {kStoreLongTexts}));
            longTexts_.emplace_back();
            freeLongTexts_.push_back(static_cast<uint32_t>(longTexts_.size() - 1));
        }
        const uint32_t place = freeLongTexts_.back();
        freeLongTexts_.pop_back();
        longTexts_[place] = std::move(stored);
        return kLongText | place;
    }
    if (textChunks_.empty() || kTextChunkBytes - textUsed_ < bytes) {
        if (textChunks_.size() == kMostTextChunks) {
            // Room taken by texts no node holds any more is won back first, when the texts in use
            // surely fit the chunks however they fall (a chunk leaves less than a long text unused).
            if (deadTextBytes_ == 0 ||
                liveTextBytes_ > kMostTextChunks * (kTextChunkBytes - kTextChunkBytes / 4))
                throw EXMLDocError(Format(kStoreFull, {kStoreText}));
            const std::string copy(text);  // `text` may lie in the room packed away
            PackTexts();
            return StoreText(copy);
        }
        textChunks_.push_back(std::make_unique<char[]>(kTextChunkBytes));
        textUsed_ = 0;
    }
    const auto stored = static_cast<uint32_t>(((textChunks_.size() - 1) << 16 | textUsed_) + 1);
    std::memcpy(PutLength(textChunks_.back().get() + textUsed_, text.size()), text.data(), text.size());
    textUsed_ += bytes;
    liveTextBytes_ += bytes;
    return stored;
}

// A text let go stays readable until the texts are packed.
void TXMLNodeStore::ReleaseText(uint32_t text) {
    if (text == 0) return;
    const std::string_view released = TextAt(text);
    const size_t bytes = LengthBytes(released.size()) + released.size();
    liveTextBytes_ -= bytes;
    deadTextBytes_ += bytes;
}

void TXMLNodeStore::SetNodeText(TXMLNode& node, std::string_view text) {
    const uint32_t stored = StoreText(text);  // before the old text is let go: `text` may be it
    ReleaseText(node.text_);
    node.text_ = stored;
    // An element given a text holds it as its own, so that packing finds it.
    if (node.NodeType() == TNodeType::ntElement) node.ownText_ = 1;
    if (deadTextBytes_ > kPackAbove && deadTextBytes_ > liveTextBytes_) PackTexts();
}

void TXMLNodeStore::ClearNodeText(TXMLNode& node) {
    ReleaseText(node.text_);
    node.text_ = 0;
}

// Copies the texts of chunks still in use into fresh chunks and lets the old ones go, with the
// long texts no node holds any more.
void TXMLNodeStore::PackTexts() {
    std::vector<std::unique_ptr<char[]>> old = std::move(textChunks_);
    textChunks_.clear();
    textUsed_ = 0;
    liveTextBytes_ = deadTextBytes_ = 0;
    std::vector<bool> longHeld(longTexts_.size());
    ForEachLiveNode([&](TXMLNode& node) {
        if (!node.HoldsText() || node.text_ == 0) return;
        if (node.text_ & kLongText) {
            const std::string_view text = TextAt(node.text_);
            liveTextBytes_ += LengthBytes(text.size()) + text.size();
            longHeld[node.text_ & ~kLongText] = true;
            return;
        }
        const uint32_t text = node.text_ - 1;
        node.text_ = StoreText(ReadStoredText(old[text >> 16].get() + (text & 0xFFFF)));
    });
    freeLongTexts_.clear();
    for (size_t place = 0; place < longTexts_.size(); ++place)
        if (!longHeld[place]) {
            longTexts_[place].reset();
            freeLongTexts_.push_back(static_cast<uint32_t>(place));
        }
}

// ---------------------------------------------------------------- runs of children and attributes

uint32_t TXMLNodeStore::AllocateRun(size_t bytes) {
    if (bytes > kLargestPooledRun) {
        if (freeLargeRuns_.empty()) {
            if (largeRuns_.size() == kLargeRun - 1) throw EXMLDocError(Format(kStoreFull, {kStoreLists}));
            largeRuns_.push_back(nullptr);
            largeRunBytes_.push_back(0);
            freeLargeRuns_.push_back(static_cast<uint32_t>(largeRuns_.size() - 1));
        }
        const uint32_t place = freeLargeRuns_.back();
        largeRuns_[place] = ::operator new(bytes);
        largeRunBytes_[place] = bytes;
        freeLargeRuns_.pop_back();
        return kLargeRun | place;
    }
    const size_t granted = GrantedRunBytes(bytes);
    const int c = RunClass(granted);
    if (const uint32_t run = freeRuns_[c]) {
        freeRuns_[c] = *static_cast<uint32_t*>(RunAt(run));
        return run;
    }
    if (!openSlabs_[c] || kBlockBytes - openSlabUsed_[c] < granted) {
        if ((slabs_.size() + 1) << kSlabStepBits >= kLargeRun)
            throw EXMLDocError(Format(kStoreFull, {kStoreLists}));
        slabClasses_.reserve(slabs_.size() + 1);
        slabs_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
        slabClasses_.push_back(static_cast<uint8_t>(c));
        openSlabs_[c] = static_cast<uint32_t>(slabs_.size());
        openSlabUsed_[c] = 0;
    }
    const auto run = static_cast<uint32_t>(((openSlabs_[c] - 1) << kSlabStepBits | openSlabUsed_[c] / 8) + 1);
    openSlabUsed_[c] += granted;
    return run;
}

size_t TXMLNodeStore::GrantedBytes(uint32_t run) const {
    if (run & kLargeRun) return largeRunBytes_[run & ~kLargeRun];
    return RunClassBytes(slabClasses_[(run - 1) >> kSlabStepBits]);
}

void TXMLNodeStore::FreeRun(uint32_t run) {
    if (run & kLargeRun) {
        const uint32_t place = run & ~kLargeRun;
        ::operator delete(largeRuns_[place]);
        largeRuns_[place] = nullptr;
        freeLargeRuns_.push_back(place);
        return;
    }
    const int c = slabClasses_[(run - 1) >> kSlabStepBits];
    *static_cast<uint32_t*>(RunAt(run)) = freeRuns_[c];
    freeRuns_[c] = run;
}

TXMLNode::TChildBlock* TXMLNodeStore::ReserveChildren(TXMLNode& node, size_t count) {
    using TBlock = TXMLNode::TChildBlock;
    TBlock* old = node.Children();
    if (old && Capacity<TBlock, uint32_t>(GrantedBytes(node.children_)) >= count) return old;
    const size_t have = old ? old->Count : 0;
    const uint32_t run = AllocateRun(RunBytes<TBlock, uint32_t>(std::max(count, have + have / 2)));
    TBlock* block = ChildRun(run);
    block->Count = static_cast<uint32_t>(have);
    if (old) {
        std::memcpy(block->Items(), old->Items(), have * sizeof(uint32_t));
        FreeRun(node.children_);
    }
    node.children_ = run;
    return block;
}

void TXMLNodeStore::SetChildren(TXMLNode& node, const uint32_t* items, size_t count) {
    ReleaseChildren(node);
    if (count == 0) return;
    TXMLNode::TChildBlock* block = ReserveChildren(node, count);
    std::memcpy(block->Items(), items, count * sizeof(uint32_t));
    block->Count = static_cast<uint32_t>(count);
}

void TXMLNodeStore::ReleaseChildren(TXMLNode& node) {
    if (!node.Children()) return;
    FreeRun(node.children_);
    node.children_ = 0;
}

TXMLNode::TAttributeBlock* TXMLNodeStore::ReserveAttributes(TXMLNode& node, size_t count) {
    using TBlock = TXMLNode::TAttributeBlock;
    TBlock* old = node.AttributeBlock();
    if (old && Capacity<TBlock, TXMLAttribute>(GrantedBytes(node.attributes_)) >= count) return old;
    const size_t have = old ? old->Count : 0;
    const uint32_t run = AllocateRun(RunBytes<TBlock, TXMLAttribute>(std::max(count, have + have / 2)));
    TBlock* block = AttributeRun(run);
    block->Count = static_cast<uint32_t>(have);
    for (size_t i = 0; i < have; ++i) {
        new (&block->Items()[i]) TXMLAttribute(std::move(old->Items()[i]));
        old->Items()[i].~TXMLAttribute();
    }
    if (old) FreeRun(node.attributes_);
    node.attributes_ = run;
    return block;
}

void TXMLNodeStore::ReleaseAttributes(TXMLNode& node) {
    if (!node.attributes_) return;
    TXMLNode::TAttributeBlock* block = AttributeRun(node.attributes_);
    for (uint32_t i = 0; i < block->Count; ++i) block->Items()[i].~TXMLAttribute();
    FreeRun(node.attributes_);
    node.attributes_ = 0;
}

}  // namespace tv
