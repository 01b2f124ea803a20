#include "import/packed_texts.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace tv {

namespace {

constexpr unsigned char kLongLength = 0xFF;

size_t LengthBytes(size_t length) {
    return length < kLongLength ? 1 : 1 + sizeof(uint32_t);
}

}  // namespace

uint32_t TPackedTexts::Add(std::string_view text) {
    if (text.size() > std::numeric_limits<uint32_t>::max() || starts_.size() >= kLarge)
        throw std::length_error("text list full");
    const size_t lengthBytes = LengthBytes(text.size());
    const size_t bytes = lengthBytes + text.size();
    char* at;
    uint32_t start;
    if (bytes > kBlockBytes) {
        start = kLarge | static_cast<uint32_t>(large_.size());
        large_.push_back(std::make_unique<char[]>(bytes));
        at = large_.back().get();
    } else {
        if (kBlockBytes - usedInLastBlock_ < bytes) {
            if (blocks_.size() >= (kLarge >> kOffsetBits)) throw std::length_error("text list full");
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
            usedInLastBlock_ = 0;
        }
        start = static_cast<uint32_t>(((blocks_.size() - 1) << kOffsetBits) | usedInLastBlock_);
        at = blocks_.back().get() + usedInLastBlock_;
        usedInLastBlock_ += bytes;
    }
    if (lengthBytes == 1) {
        at[0] = static_cast<char>(text.size());
    } else {
        const auto length = static_cast<uint32_t>(text.size());
        at[0] = static_cast<char>(kLongLength);
        std::memcpy(at + 1, &length, sizeof length);
    }
    if (!text.empty()) std::memcpy(at + lengthBytes, text.data(), text.size());
    starts_.push_back(start);
    return static_cast<uint32_t>(starts_.size() - 1);
}

std::string_view TPackedTexts::operator[](uint32_t number) const {
    const uint32_t start = starts_[number];
    const char* at = start & kLarge ? large_[start & ~kLarge].get()
                                    : blocks_[start >> kOffsetBits].get() + (start & (kBlockBytes - 1));
    const auto first = static_cast<unsigned char>(at[0]);
    if (first != kLongLength) return {at + 1, first};
    uint32_t length;
    std::memcpy(&length, at + 1, sizeof length);
    return {at + 1 + sizeof length, length};
}

void TPackedTexts::clear() {
    blocks_.clear();
    large_.clear();
    starts_.clear();
    starts_.shrink_to_fit();
    usedInLastBlock_ = kBlockBytes;
}

std::vector<std::string> TPackedTexts::ToStrings() const {
    std::vector<std::string> texts;
    texts.reserve(starts_.size());
    for (uint32_t i = 0; i < starts_.size(); ++i) texts.emplace_back((*this)[i]);
    return texts;
}

}  // namespace tv
