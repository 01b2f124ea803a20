#pragma once
// Where the event tree keeps its nodes and texts: handed out side by side in blocks, given back all
// at once when the tree is cleared. A job of a million records reports a few million lines; kept
// this way they cost no allocation each, a text costs its bytes and a length, and clearing them is
// one pass over a few blocks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class TEventArena;

// A text of the event tree, kept in its arena: reads like a string; a changed text is written anew
// (the tree replaces it), never changed in place. Empty when made without a text.
class TEventText {
public:
    TEventText() = default;

    std::string_view View() const;
    operator std::string_view() const { return View(); }
    size_t size() const { return View().size(); }
    bool empty() const { return !fStored; }
    bool starts_with(std::string_view s) const { return View().starts_with(s); }
    bool ends_with(std::string_view s) const { return View().ends_with(s); }
    size_t find(std::string_view s, size_t pos = 0) const { return View().find(s, pos); }

    friend bool operator==(const TEventText& a, std::string_view b) { return a.View() == b; }
    friend std::string operator+(std::string_view a, const TEventText& b);
    friend std::string operator+(const TEventText& a, std::string_view b);
    friend std::ostream& operator<<(std::ostream& out, const TEventText& t) { return out << t.View(); }

private:
    friend class TEventArena;
    explicit TEventText(const char* stored) : fStored(stored) {}
    // The length (one byte, or a mark and four bytes), then the bytes; nil for the empty text.
    const char* fStored = nullptr;
};

class TEventArena {
public:
    TEventArena() { std::fill(std::begin(fRecent), std::end(fRecent), kNoText); }
    TEventArena(const TEventArena&) = delete;
    TEventArena& operator=(const TEventArena&) = delete;
    ~TEventArena();

    // Room for `size` bytes aligned to `align` (at most alignof(std::max_align_t)).
    void* Take(size_t size, size_t align);
    // `text` kept here. Short texts that come again and again ("Lägger till" for each record) are
    // kept once: a text is looked up among the recent ones first.
    TEventText Text(std::string_view text) { return At(Keep(text)); }
    // The same, told by its place among the arena's bytes: four bytes where a node keeps its text.
    // kNoText for the empty text.
    static constexpr uint32_t kNoText = UINT32_MAX;
    uint32_t Keep(std::string_view text);
    // The texts one after another, kept as one; told by its place.
    uint32_t KeepJoined(std::string_view a, std::string_view b, std::string_view c);
    // The text kept at that place.
    TEventText At(uint32_t place) const;
    // Everything handed out is gone: the blocks go back to the system but the first, which the next
    // job fills again.
    void Reuse();
    // Bytes in the blocks held now.
    size_t BytesHeld() const { return fHeld; }

private:
    struct TBlock {
        std::unique_ptr<std::byte[]> bytes;
        size_t size;
    };
    void* Take(size_t size, size_t align, uint64_t& place);
    // Room for a text of `length` bytes after its length: where the bytes go, and the text's place.
    char* TakeText(size_t length, uint32_t& place);
    void NewBlock(size_t size);

    std::vector<TBlock> fBlocks;
    // The place of each block's first byte: the bytes of the blocks before it.
    std::vector<uint64_t> fStarts;
    size_t fSharedBlock = 0;
    std::byte* fNext = nullptr;
    std::byte* fEnd = nullptr;
    size_t fHeld = 0;
    // The size of the last shared block.
    size_t fShared = 0;
    // Recently kept short texts by a hash of their bytes; a slot holds the last one of its hash.
    static constexpr size_t kRecentSlots = 256;
    static constexpr size_t kRecentMaxLength = 48;
    uint32_t fRecent[kRecentSlots];
};

}  // namespace tv
