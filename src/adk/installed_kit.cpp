/*
 * Locates the kit folder that an installation places beside the program.
 */
#include "adk/installed_kit.h"

#include "adk/adk_binding.h"
#include "platform/rtl/files.h"

namespace tv {

std::string InstalledKitFolder(std::string_view programFolder) {
    const std::string folder =
        IncludeTrailingPathDelimiter(programFolder) + std::string(kInstalledKitFolderName) + PathDelim;
    // The folder counts only when the kit's Adk file is inside it.
    return FileExists(folder + std::string(kAdkFileName)) ? folder : std::string();
}

}  // namespace tv
