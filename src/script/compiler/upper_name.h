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
    explicit TUpperName(std::string_view name) : fSize(name.size()) {
        char* out = fSmall;
        if (fSize > sizeof(fSmall)) {
            fLarge.resize(fSize);
            out = fLarge.data();
        }
        for (size_t i = 0; i < fSize; ++i) {
            const char c = name[i];
            out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        }
        fData = out;
    }
    TUpperName(const TUpperName&) = delete;
    TUpperName& operator=(const TUpperName&) = delete;

    std::string_view View() const { return {fData, fSize}; }

private:
    char fSmall[64];
    std::string fLarge;
    const char* fData = nullptr;
    size_t fSize;
};

}  // namespace tv::script
