/*
 * Finds the installed default scripts from the program's folder and copies each regular file found
 * there into a target tree, skipping any file already present at the same relative path.
 * InstalledDefaultScriptsFolder gives a path that CopyMissingDefaultScripts can take as its
 * source.
 */
#include "core/default_scripts.h"

#include <filesystem>

#include "core/app_logger.h"
#include "core/core_messages.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"

namespace tv {

std::string InstalledDefaultScriptsFolder(std::string_view programFolder) {
    const std::filesystem::path folder =
        IncludeTrailingPathDelimiter(programFolder) + std::string(kDefaultScriptsFromProgram);
    // lexically_normal folds the "../.." steps without touching the disk: "/p/lib/tollvane/"
    // becomes "/p/share/tollvane/scripts/", and the trailing delimiter survives.
    return folder.lexically_normal().string();
}

void CopyMissingDefaultScripts(const std::string& source, const std::string& target) {
    if (!DirectoryExists(source)) return;
    const std::filesystem::path from(source);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
        if (!entry.is_regular_file()) continue;
        const std::string copy =
            IncludeTrailingPathDelimiter(target) + entry.path().lexically_relative(from).string();
        if (FileExists(copy)) continue;
        ForceDirectories(ExtractFilePath(copy));
        CopyFile(entry.path().string(), copy, false);
        AppLogger().LogInfo(Format(kLogDefaultScriptCopied, {copy}));
    }
}

}  // namespace tv
