#pragma once
// Texts added one after another and kept until the list is cleared: their bytes side by side in
// blocks, each found by its number. An import of a million records keeps a text or two of each
// (the numbers it gave, the keys of the records it made); kept this way they cost their bytes and
// one more, where a string each costs fifty and an allocation.

#include <cstddef>
#include <cstdint>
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
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Every text gone and the blocks given back.
    void clear();

    std::vector<std::string> ToStrings() const;

    static constexpr size_t kBlockBytes = 64 * 1024;

private:
    // The texts one after another through the blocks, each a head and its bytes, never across two
    // blocks. The head is the length in one byte (below kBlockEnd), or kLongLength and the length
    // in four bytes, or kLarge and in four bytes the number of a room of its own, for a text longer
    // than a block. kBlockEnd ends a block early, where the next text did not fit. Only the place
    // of every kGroup-th text is kept (its block and place there, four bytes): a text is found from
    // its group's place by stepping over the ones before it.
    static constexpr unsigned char kBlockEnd = 0xFD;
    static constexpr unsigned char kLarge = 0xFE;
    static constexpr unsigned char kLongLength = 0xFF;
    static constexpr size_t kHeadBytes = 1 + sizeof(uint32_t);
    static constexpr uint32_t kGroup = 16;
    static constexpr unsigned kOffsetBits = 16;
    static_assert(kBlockBytes == size_t{1} << kOffsetBits);

    // Where a text begins: the head's first byte, moved on to the next block at a block's end.
    struct TAt {
        uint32_t block;
        size_t offset;
    };
    TAt Normal(TAt at) const;
    TAt Next(TAt at) const;
    std::string_view TextAt(TAt at) const;

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::string> large_;
    size_t usedInLastBlock_ = kBlockBytes;
    std::vector<uint32_t> groups_;
    uint32_t count_ = 0;
};

}  // namespace tv
