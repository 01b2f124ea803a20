#pragma once
// Texts added one after another and kept until the list is cleared: their bytes side by side in
// blocks, each found by its number. An import of a million records keeps a text or two of each
// (the numbers it gave, the keys of the records it made); kept this way they cost their bytes and
// a dozen more, where a string each costs fifty and an allocation.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class TPackedTexts {
public:
    TPackedTexts() = default;
    TPackedTexts(const TPackedTexts&) = delete;
    TPackedTexts& operator=(const TPackedTexts&) = delete;

    // Keeps a copy of `text`; its number is the count of texts before it.
    uint32_t Add(std::string_view text);
    std::string_view operator[](uint32_t number) const;
    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    // Every text gone and the blocks given back.
    void clear();

    std::vector<std::string> ToStrings() const;

    static constexpr size_t kBlockBytes = 64 * 1024;

private:
    // Each text: its length (one byte, or a mark and four bytes for a long text) and its bytes, never
    // across two blocks; a text longer than a block has room of its own. A text is found by four
    // bytes: its block and place there, or (kLarge) the number of its own room. Kept in a deque, the
    // list grows without copying itself.
    static constexpr uint32_t kLarge = 0x80000000u;
    static constexpr unsigned kOffsetBits = 16;
    static_assert(kBlockBytes == size_t{1} << kOffsetBits);

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::unique_ptr<char[]>> large_;
    size_t usedInLastBlock_ = kBlockBytes;
    std::deque<uint32_t> starts_;
};

}  // namespace tv
