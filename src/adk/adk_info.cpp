/*
 * Finds where the business system and its integration kit live and which company was used last,
 * filling every TAdkInfo field except is64bit_ once, from the constructor. "Adk.ini" in the
 * program folder, when present, supplies the SpcsAdm.exe section. The admin path then falls back
 * in a fixed order: that section's AdkDll, the same file's Adk/Path, the installed kit folder,
 * then the system folder's INI files. The last company is read from the same INI pair, in the
 * AdmIni folder or else the system folder.
 */
#include "adk/adk_info.h"

#include <optional>
#include <utility>

#include "adk/installed_kit.h"
#include "platform/ini/ini_file.h"
#include "platform/rtl/environment_info.h"
#include "platform/rtl/files.h"

namespace tv {
namespace {

inline constexpr std::string_view kSpcsAdmExe = "SpcsAdm.exe";
inline constexpr std::string_view kLocalIniName = "Adk.ini";
inline constexpr std::string_view kSpcsAdmIni = "SPCSAdm.ini";
inline constexpr std::string_view kSpcsForIni = "SpcsFor.ini";
inline constexpr std::string_view kEnvLocalIni = "Local Adk.ini";

// A file of that name in the folder, found without regard to letter case, as the business system's
// files come from a system that ignores it.
std::optional<std::string> FileIn(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::nullopt;  // never the current folder
    std::string dir = IncludeTrailingPathDelimiter(folder);
    auto found = FindNameInFolder(dir, name);
    // The name must be found in the folder and the joined path must exist; otherwise there is no
    // file.
    if (!found || !FileExists(dir + *found)) return std::nullopt;
    return dir + *found;
}

std::string ReadValue(const std::optional<std::string>& file, std::string_view section,
                      std::string_view key) {
    // A missing file reads like a missing key: an empty text.
    if (!file) return "";
    return TIniFile(*file).ReadString(section, key, "");
}

}  // namespace

std::string AdminPathOfCompanyPath(std::string_view companyPath) {
    std::string_view path = companyPath;
    // Example: "C:\Spcs\Firma1\" loses its final "\", then is cut after the last remaining "\",
    // giving "C:\Spcs\".
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
    size_t last = path.find_last_of("/\\");
    // Without any delimiter the input comes back unchanged, its trailing delimiter included:
    // "abc/" stays "abc/".
    if (last == std::string_view::npos) return std::string(companyPath);
    return std::string(path.substr(0, last + 1));
}

// exeName_ must be set before Discover runs, because Discover reads Adk.ini's section named by it.
TAdkInfo::TAdkInfo(std::string programFolder, std::string systemFolder)
    : programFolder_(std::move(programFolder)), exeName_(kSpcsAdmExe) {
    Discover(programFolder_, systemFolder);
}

TAdkInfo::TAdkInfo() : TAdkInfo(tv::ProgramFolder(), std::string(kSystemIniFolder)) {}

void TAdkInfo::Discover(const std::string& programFolder, const std::string& systemFolder) {
    const auto localIni = FileIn(programFolder, kLocalIniName);
    if (localIni) {
        usesLocalIni_ = true;
        // Publishes the local INI's full path under "Local Adk.ini".
        SetEnvironmentInfo(kEnvLocalIni, *localIni);
        TIniFile ini(*localIni);
        path_ = ini.ReadString(exeName_, "Path", "");
        installType_ = ini.ReadString(exeName_, "InstallType", "");
        admIni_ = ini.ReadString(exeName_, "AdmIni", "");
        installOS_ = ini.ReadString(exeName_, "InstallOS", "");
        adkDll_ = ini.ReadString(exeName_, "AdkDll", "");
        commonFiles_ = ini.ReadString(exeName_, "CommonFiles", "");
        defaultCompanyPath_ = ini.ReadString(exeName_, "DefaultCompanyPath", "");
        commonApp_ = ini.ReadString(exeName_, "CommonApp", "");
    }

    // The first non-empty source wins, so an AdkDll entry overrides every later place.
    if (!adkDll_.empty()) {
        adminPath_ = adkDll_;
    } else if (std::string local = ReadValue(localIni, "Adk", "Path"); !local.empty()) {
        adminPath_ = local;
    } else if (std::string installed = InstalledKitFolder(programFolder); !installed.empty()) {
        adminPath_ = installed;
    } else {
        auto systemIni = FileIn(systemFolder, kSpcsAdmIni);
        // SpcsFor.ini is consulted only when SPCSAdm.ini is not there.
        if (!systemIni) systemIni = FileIn(systemFolder, kSpcsForIni);
        adminPath_ = ReadValue(systemIni, "Prog", "ADMPath");
        // With no ADMPath, the parent folder of the company path is used.
        if (adminPath_.empty()) adminPath_ = AdminPathOfCompanyPath(ReadValue(systemIni, "Company", "Path"));
    }

    // AdmIni names a folder; when it is empty, the system folder holds the company INI files.
    const std::string& iniFolder = admIni_.empty() ? systemFolder : admIni_;
    auto companyIni = FileIn(iniFolder, kSpcsAdmIni);
    if (!companyIni) companyIni = FileIn(iniFolder, kSpcsForIni);
    // Stays empty when neither INI file is found or the key is missing.
    lastCompany_ = ReadValue(companyIni, "Company", "Path");
}

}  // namespace tv
