#pragma once
// Where the business system is installed: the folder of the integration kit, its common files and
// the company last used, found once when the object is made. There is no registry here: "Adk.ini"
// beside the program decides, then the business system's own INI files ("SPCSAdm.ini",
// "SpcsFor.ini") in the system folder, which only the administrator writes. Nothing is ever looked
// for in the current folder: whoever can write there would choose which kit the program loads.

#include <string>
#include <string_view>

namespace tv {

// The stand-in of the Windows folder, where the business system keeps its own INI files: a folder
// only the administrator (root) writes.
inline constexpr std::string_view kSystemIniFolder = "/etc";

class TAdkInfo {
public:
    // Runs the discovery at once; `programFolder` holds "Adk.ini", `systemFolder` is where the
    // business system's INI files are looked for when nothing names their folder.
    TAdkInfo(std::string programFolder, std::string systemFolder);
    // The same for the running program and kSystemIniFolder.
    TAdkInfo();

    const std::string& ExeName() const { return exeName_; }
    const std::string& Path() const { return path_; }
    const std::string& InstallType() const { return installType_; }
    const std::string& AdmIni() const { return admIni_; }
    const std::string& InstallOS() const { return installOS_; }
    const std::string& AdkDll() const { return adkDll_; }
    const std::string& CommonFiles() const { return commonFiles_; }
    const std::string& DefaultCompanyPath() const { return defaultCompanyPath_; }
    const std::string& CommonApp() const { return commonApp_; }
    const std::string& AdminPath() const { return adminPath_; }
    const std::string& LastCompany() const { return lastCompany_; }
    // The program's own folder, where the kit is looked for when nothing else names its folder.
    const std::string& ProgramFolder() const { return programFolder_; }
    bool Is64bit() const { return is64bit_; }
    bool UsesLocalIni() const { return usesLocalIni_; }

private:
    void Discover(const std::string& programFolder, const std::string& currentFolder);

    std::string programFolder_;
    std::string exeName_, path_, installType_, admIni_, installOS_, adkDll_, commonFiles_,
        defaultCompanyPath_, commonApp_, adminPath_, lastCompany_;
    bool is64bit_ = false;
    bool usesLocalIni_ = false;
};

// The folder part of a company path as the business system keeps it: the trailing delimiter
// removed, then everything up to and including the last remaining delimiter ("/" or "\");
// a text without one is kept whole.
std::string AdminPathOfCompanyPath(std::string_view companyPath);

}  // namespace tv
