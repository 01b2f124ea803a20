/*
 * Maps a settings key whose parts are split by backslash or slash to a path of an .ini file under
 * the registry folder, and opens that file as a TIniFile. The folder comes from the provider given
 * to SetRegistryFolderProvider, or from ProgramFolder when none is set. Each part of the key is
 * checked before the path is built, and a key that fails raises EIniFileException.
 */
#include "platform/ini/registry_ini.h"

#include "platform/ini/ini_messages.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"

namespace tv {
namespace {

TRegistryFolderProvider gProvider = nullptr;

[[noreturn]] void BadKey(std::string_view key) {
    throw EIniFileException(Format(kBadRegistryKey, {key}));
}

}  // namespace

void SetRegistryFolderProvider(TRegistryFolderProvider provider) {
    gProvider = provider;
}

std::string RegistryFolder() {
    return IncludeTrailingPathDelimiter(gProvider ? gProvider() : ProgramFolder());
}

std::string RegistryKeyFileName(std::string_view key) {
    std::string path;
    size_t start = 0;
    // The loop runs while start <= size, so a trailing separator or an empty key yields an empty
    // last part and is refused; "a\b" gives the parts "a" and "b" and the path folder + "a" +
    // PathDelim + "b.ini".
    while (start <= key.size()) {
        size_t end = key.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = key.size();
        const std::string_view part = key.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") BadKey(key);
        // Control characters (below 32, and 127) anywhere in a part refuse the whole key.
        for (unsigned char c : part)
            if (c < 32 || c == 127) BadKey(key);
        if (!path.empty()) path += PathDelim;
        path += part;
        start = end + 1;
    }
    return RegistryFolder() + path + ".ini";
}

std::unique_ptr<TIniFile> OpenRegistryIniFile(std::string_view key) {
    return std::make_unique<TIniFile>(RegistryKeyFileName(key));
}

}  // namespace tv
