#include "import/packed_texts.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace tv {

uint32_t TPackedTexts::Add(std::string_view text) {
    if (text.size() > std::numeric_limits<uint32_t>::max() ||
        starts_.size() >= std::numeric_limits<uint32_t>::max())
        throw std::length_error("text list full");
    const size_t bytes = sizeof(uint32_t) + text.size();
    char* at;
    if (bytes > kBlockBytes) {
        large_.push_back(std::make_unique<char[]>(bytes));
        at = large_.back().get();
    } else {
        if (kBlockBytes - usedInLastBlock_ < bytes) {
            blocks_.push_back(std::make_unique<char[]>(kBlockBytes));
            usedInLastBlock_ = 0;
        }
        at = blocks_.back().get() + usedInLastBlock_;
        usedInLastBlock_ += bytes;
    }
    const auto length = static_cast<uint32_t>(text.size());
    std::memcpy(at, &length, sizeof length);
    if (!text.empty()) std::memcpy(at + sizeof length, text.data(), text.size());
    starts_.push_back(at);
    return static_cast<uint32_t>(starts_.size() - 1);
}

std::string_view TPackedTexts::operator[](uint32_t number) const {
    const char* at = starts_[number];
    uint32_t length;
    std::memcpy(&length, at, sizeof length);
    return {at + sizeof length, length};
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
