#include "core/free_file_name.h"

#include <sys/stat.h>

#include <climits>

#include "platform/rtl/files.h"

namespace tv {
namespace {

// Any entry of that name, a dangling symbolic link included.
bool Taken(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The first `bytes` bytes of a UTF-8 text, never ending inside a character.
std::string_view CutToBytes(std::string_view text, size_t bytes) {
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}

}  // namespace

std::string NumberedFileName(std::string_view target, int number) {
    const std::string folder = ExtractFilePath(target);
    const std::string name = ExtractFileName(target);
    std::string ext = ExtractFileExt(name);
    if (ext.size() == name.size()) ext.clear();  // ".xml" is a name, not an extension
    const std::string_view stem = std::string_view(name).substr(0, name.size() - ext.size());
    // Appended: GCC 12 took "." put before a temporary string for a copy of impossible size.
    const std::string mark = std::string(".").append(std::to_string(number));
    const size_t room = NAME_MAX > mark.size() + ext.size() ? NAME_MAX - mark.size() - ext.size() : 0;
    return folder + std::string(CutToBytes(stem, room)) + mark + ext;
}

std::string PlaceUnderFreeName(const std::string& target,
                               const std::function<void(const std::string&)>& place) {
    for (int number = 1;; ++number) {
        const std::string name = number == 1 ? target : NumberedFileName(target, number);
        if (Taken(name)) continue;
        try {
            place(name);
            return name;
        } catch (const std::exception&) {
            if (!Taken(name)) throw;
        }
    }
}

}  // namespace tv
