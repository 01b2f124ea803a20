/*
 * Builds the paths of the settings file and folders by asking GetPrefsFolder where a name lives
 * and appending that name, and narrows the rights on the settings root. Folder is the shared step
 * for most getters. The plug-in temporary folder is looked up under one name but appended under
 * another, so it calls GetPrefsFolder directly. MakeSettingsRootPrivate creates the root when it
 * is missing, then strips group and other bits from the root folder and from the plain files in it
 * and in its data folder, logging each change that fails.
 */
#include "core/settings_folders.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/app_logger.h"
#include "core/core_messages.h"
#include "core/settings_root.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"

namespace tv {
namespace {

std::string Folder(std::string_view name) {
    return GetPrefsFolder(name) + std::string(name);
}

// Takes the rights of group and others away from a file or folder (not through a symbolic link).
void TakeAwayOthersRights(const std::string& path, mode_t keep) {
    struct stat st;
    // lstat looks at a link itself, so a symbolic link is skipped rather than followed; a path
    // that cannot be read is passed over silently.
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so the
    // mode can go straight back to chmod.
    const mode_t mode = st.st_mode & 07777;
    // Nothing to take away: mode 0600 with keep 0600 gives 0 and chmod is not called; mode 0644
    // gives 0044, so it is narrowed to 0644 & 0600 = 0600.
    if ((mode & ~keep) == 0) return;
    if (::chmod(path.c_str(), mode & keep) != 0)
        AppLogger().LogWarn(std::string(kLogNotPrivate) + FileErrorText(kCannotChangeRights, path, errno));
}

}  // namespace

void MakeSettingsRootPrivate() {
    const std::string root = GetPrefsRoot();
    if (!DirectoryExists(root)) ForceDirectories(root);
    // The root ends with a delimiter, as the data-folder path below relies on; it is stripped so
    // lstat names the folder itself.
    TakeAwayOthersRights(ExcludeTrailingPathDelimiter(root), 0700);
    // Only plain files are narrowed; the data folder's own mode and any other subfolders are left
    // as they are.
    for (const std::string& folder : {root, root + std::string(kDataFolderName) + "/"})
        for (const std::string& name : ListFolder(folder, "*", TListKind::Files))
            TakeAwayOthersRights(folder + name, 0600);
}

std::string GetSettingsFile() {
    const std::string name = ChangeFileExt(ExtractFileName(ProgramFileName()), ".ini");
    return GetPrefsFolder(name) + name;
}

std::string GetDataFolder() {
    return Folder(kDataFolderName);
}

std::string GetPluginFolder() {
    return Folder(kPluginFolderName) + "/";
}

std::string GetRuleFolder() {
    return Folder(kRuleFolderName) + "/";
}

std::string GetScriptFolder() {
    return Folder(kScriptFolderName);
}

std::string GetLogsFolder() {
    return Folder(kLogsFolderName) + "/";
}

std::string GetPluginTmpFolder() {
    return GetPrefsFolder(kPluginTmpLookupName) + std::string(kPluginTmpFolderName) + "/";
}

std::string GetTimestampFile() {
    return GetPrefsFolder(kTimestampFileName) + std::string(kTimestampFileName);
}

std::string GetSchemaFile() {
    const std::string file = Folder(kSchemaFolderName) + "/" + std::string(kSchemaFileName);
    // The path is checked here, so a caller never gets the path of a schema file that is not
    // there.
    if (!FileExists(file)) throw Exception(Format(kSchemaFileMissing, {file}));
    return file;
}

}  // namespace tv
