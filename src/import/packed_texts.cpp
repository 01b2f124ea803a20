/*
 * Keeps texts back to back in 64 KiB blocks, each a short head followed by its bytes; texts too
 * large for a block are kept in strings of their own. Add records the place of every kGroup-th
 * text. A lookup starts at its group's place and steps over the texts before it.
 */
#include "import/packed_texts.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace tv {

namespace {

uint32_t ReadNumber(const char* at) {
    uint32_t number;
    std::memcpy(&number, at, sizeof number);
    return number;
}

}  // namespace

uint32_t TPackedTexts::Add(std::string_view text) {
    if (text.size() > std::numeric_limits<uint32_t>::max() || count_ == std::numeric_limits<uint32_t>::max())
        throw std::length_error("text list full");
    // A text whose five-byte head and bytes would overflow a block goes to large_, so a 70000-byte
    // text leaves only its head here. A length below kBlockEnd fits a one-byte head: 10 bytes take
    // 11 in all, while 300 bytes take 305.
    const bool large = text.size() + kHeadBytes > kBlockBytes;
    const size_t headBytes = !large && text.size() < kBlockEnd ? 1 : kHeadBytes;
    const size_t bytes = headBytes + (large ? 0 : text.size());
    if (kBlockBytes - usedInLastBlock_ < bytes) {
        // A group place keeps the block number in its upper sixteen bits, so no further block
        // could be addressed.
        if (blocks_.size() >= (size_t{1} << (32 - kOffsetBits))) throw std::length_error("text list full");
        // The end mark is written only where room is left, which also skips the first Add, when no
        // block exists yet. A block filled exactly is recognised by its offset in Normal.
        if (usedInLastBlock_ < kBlockBytes) blocks_.back()[usedInLastBlock_] = static_cast<char>(kBlockEnd);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
        usedInLastBlock_ = 0;
    }
    // This is taken after any new block is opened, so the place is this text's own head.
    if (count_ % kGroup == 0)
        groups_.push_back(static_cast<uint32_t>(((blocks_.size() - 1) << kOffsetBits) | usedInLastBlock_));
    char* at = blocks_.back().get() + usedInLastBlock_;
    usedInLastBlock_ += bytes;
    if (large) {
        const auto number = static_cast<uint32_t>(large_.size());
        large_.emplace_back(text);
        at[0] = static_cast<char>(kLarge);
        std::memcpy(at + 1, &number, sizeof number);
    } else if (headBytes == 1) {
        at[0] = static_cast<char>(text.size());
    } else {
        const auto length = static_cast<uint32_t>(text.size());
        at[0] = static_cast<char>(kLongLength);
        std::memcpy(at + 1, &length, sizeof length);
    }
    if (!large && !text.empty()) std::memcpy(at + headBytes, text.data(), text.size());
    return count_++;
}

TPackedTexts::TAt TPackedTexts::Normal(TAt at) const {
    if (at.offset == kBlockBytes || static_cast<unsigned char>(blocks_[at.block][at.offset]) == kBlockEnd)
        return {at.block + 1, 0};
    return at;
}

TPackedTexts::TAt TPackedTexts::Next(TAt at) const {
    const char* head = blocks_[at.block].get() + at.offset;
    const auto first = static_cast<unsigned char>(head[0]);
    const size_t bytes = first < kBlockEnd ? 1 + first
                         : first == kLarge ? kHeadBytes
                                           : kHeadBytes + ReadNumber(head + 1);
    return Normal({at.block, at.offset + bytes});
}

std::string_view TPackedTexts::TextAt(TAt at) const {
    const char* head = blocks_[at.block].get() + at.offset;
    const auto first = static_cast<unsigned char>(head[0]);
    if (first < kBlockEnd) return {head + 1, first};
    if (first == kLarge) return large_[ReadNumber(head + 1)];
    return {head + kHeadBytes, ReadNumber(head + 1)};
}

std::string_view TPackedTexts::operator[](uint32_t number) const {
    const uint32_t group = groups_[number / kGroup];
    TAt at{group >> kOffsetBits, group & (kBlockBytes - 1)};
    // Text 35 starts at group 2's place and steps over texts 32 to 34. The number must be below
    // size().
    for (uint32_t i = number % kGroup; i > 0; --i) at = Next(at);
    return TextAt(at);
}

void TPackedTexts::clear() {
    blocks_.clear();
    large_.clear();
    groups_.clear();
    groups_.shrink_to_fit();
    usedInLastBlock_ = kBlockBytes;
    count_ = 0;
}

std::vector<std::string> TPackedTexts::ToStrings() const {
    std::vector<std::string> texts;
    texts.reserve(count_);
    if (count_ == 0) return texts;
    TAt at{0, 0};
    for (uint32_t i = 0; i < count_; ++i) {
        // Walks once from the first text instead of searching for each text from its group.
        if (i > 0) at = Next(at);
        texts.emplace_back(TextAt(at));
    }
    return texts;
}

}  // namespace tv
