#pragma once
// A name in ASCII upper case for one look-up, on the stack when it is short (as registered names
// are): registering the host's units looks up classes and types by name thousands of times, and a
// heap copy of each name cost more than the look-up itself.

#include <cstddef>
#include <string>
#include <string_view>

namespace tv::script {

class TUpperName {
public:
    explicit TUpperName(std::string_view name) : size_(name.size()) {
        char* out = small_;
        if (size_ > sizeof(small_)) {
            large_.resize(size_);
            out = large_.data();
        }
        for (size_t i = 0; i < size_; ++i) {
            const char c = name[i];
            out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        }
        data_ = out;
    }
    TUpperName(const TUpperName&) = delete;
    TUpperName& operator=(const TUpperName&) = delete;

    std::string_view View() const { return {data_, size_}; }

private:
    char small_[64];
    std::string large_;
    const char* data_ = nullptr;
    size_t size_;
};

}  // namespace tv::script
