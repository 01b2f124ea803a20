/*
 * Checks how TAdkInfo finds the kit and the business system's installation from INI files in a
 * program folder and a system folder, each case in a fresh temporary folder. The table cases cover
 * the local Adk.ini in either letter case, its AdkDll, [Adk] Path and AdmIni keys, SPCSAdm.ini or
 * SpcsFor.ini in the system folder, and the admin path taken from the last company's folder.
 * Further tests check that every local key is exposed and recorded, that the current folder's
 * files are ignored, and AdminPathOfCompanyPath alone.
 */
#include "adk/adk_info.h"

#include <gtest/gtest.h>

#include "platform/rtl/environment_info.h"
#include "platform/rtl/files.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

// Files of one case: a path below the temporary folder ("program/Adk.ini") and its content.
struct CaseFile {
    const char* path;
    const char* content;
};
// rule names the case in failure output. The strings are what AdkDll, AdminPath and LastCompany
// must return, and usesLocalIni says whether a local Adk.ini was used.
struct InfoCase {
    const char* rule;
    std::vector<CaseFile> files;
    const char* adkDll;
    const char* adminPath;
    const char* lastCompany;
    bool usesLocalIni;
};

// Without an admin entry, the admin path is the last company's parent: "/srv/foretag/demo/" drops
// its trailing "/" and then "demo", giving "/srv/foretag/". AdmIni moves where SpcsFor.ini is
// read, so "/srv/f/last" wins over system/SPCSAdm.ini.
const InfoCase kInfoCases[] = {
    {"nothing installed", {}, "", "", "", false},
    {"Adk.ini names the kit's folder",
     {{"program/Adk.ini", "[SpcsAdm.exe]\r\nAdkDll=/opt/admin/\r\nCommonFiles=/opt/gem/\r\n"}},
     "/opt/admin/",
     "/opt/admin/",
     "",
     true},
    {"a lower-case adk.ini counts",
     {{"program/adk.ini", "[SpcsAdm.exe]\r\nAdkDll=/opt/admin\r\n"}},
     "/opt/admin",
     "/opt/admin",
     "",
     true},
    {"Adk.ini without AdkDll: its [Adk] Path",
     {{"program/Adk.ini", "[SpcsAdm.exe]\r\nPath=/x\r\n[Adk]\r\nPath=/opt/adm/\r\n"}},
     "",
     "/opt/adm/",
     "",
     true},
    {"the business system's ADMPath",
     {{"system/SPCSAdm.ini", "[Prog]\r\nADMPath=/opt/spcs/\r\n[Company]\r\nPath=/srv/f/demo/\r\n"}},
     "",
     "/opt/spcs/",
     "/srv/f/demo/",
     false},
    {"the folder of the last company, trailing delimiter removed first",
     {{"system/SPCSAdm.ini", "[Company]\r\nPath=/srv/foretag/demo/\r\n"}},
     "",
     "/srv/foretag/",
     "/srv/foretag/demo/",
     false},
    {"a Windows company path",
     {{"system/SPCSAdm.ini", "[Company]\r\nPath=C:\\Foretag\\Demo\\\r\n"}},
     "",
     "C:\\Foretag\\",
     "C:\\Foretag\\Demo\\",
     false},
    {"SpcsFor.ini when SPCSAdm.ini is missing",
     {{"system/SpcsFor.ini", "[Company]\r\nPath=/srv/forening/klubb\r\n"}},
     "",
     "/srv/forening/",
     "/srv/forening/klubb",
     false},
    {"the last company from the INI folder Adk.ini names",
     {{"program/Adk.ini", "[SpcsAdm.exe]\r\nAdkDll=/opt/a/\r\nAdmIni=@/ini\r\n"},
      {"ini/SpcsFor.ini", "[Company]\r\nPath=/srv/f/last\r\n"},
      {"system/SPCSAdm.ini", "[Company]\r\nPath=/srv/f/other\r\n"}},
     "/opt/a/",
     "/opt/a/",
     "/srv/f/last",
     true},
};

TEST(AdkInfo, FindsTheInstallationFromTheLocalAndTheBusinessSystemsIniFiles) {
    for (const auto& c : kInfoCases) {
        test::TempDir dir;
        dir.MakeFolder("program");
        dir.MakeFolder("system");
        for (const auto& f : c.files) {
            std::string content = f.content;
            // The temporary root is known only at run time, so the first '@' of a content is
            // replaced by it.
            if (auto at = content.find('@'); at != std::string::npos) content.replace(at, 1, dir.Root());
            dir.Write(f.path, content);
        }
        // The program folder comes first and the system folder second.
        TAdkInfo info(dir.Path("program"), dir.Path("system"));
        EXPECT_EQ(info.ExeName(), "SpcsAdm.exe") << c.rule;
        EXPECT_EQ(info.AdkDll(), c.adkDll) << c.rule;
        EXPECT_EQ(info.AdminPath(), c.adminPath) << c.rule;
        EXPECT_EQ(info.LastCompany(), c.lastCompany) << c.rule;
        EXPECT_EQ(info.UsesLocalIni(), c.usesLocalIni) << c.rule;
        EXPECT_FALSE(info.Is64bit()) << c.rule;
    }
}

TEST(AdkInfo, ReadsEveryValueOfTheLocalFileAndRecordsIt) {
    test::TempDir dir;
    std::string ini =
        dir.Write("Adk.ini",
                  "[SpcsAdm.exe]\r\nPath=/p\r\nInstallType=Klient\r\nAdmIni=/i\r\nInstallOS=Linux\r\n"
                  "AdkDll=/k\r\nCommonFiles=/g\r\nDefaultCompanyPath=/f\r\nCommonApp=/c\r\n");
    TAdkInfo info(dir.Root(), dir.Root());
    EXPECT_EQ(info.Path(), "/p");
    EXPECT_EQ(info.InstallType(), "Klient");
    EXPECT_EQ(info.AdmIni(), "/i");
    EXPECT_EQ(info.InstallOS(), "Linux");
    EXPECT_EQ(info.CommonFiles(), "/g");
    EXPECT_EQ(info.DefaultCompanyPath(), "/f");
    EXPECT_EQ(info.CommonApp(), "/c");
    // The recorded value is the path of the local Adk.ini that was read, as returned by Write.
    EXPECT_EQ(EnvironmentInfoValue("Local Adk.ini"), ini);
}

// Whoever can write into the folder the program is started from must not choose the kit it loads:
// the business system's INI files there are never read.
TEST(AdkInfo, NeverReadsTheBusinessSystemsFilesFromTheCurrentFolder) {
    test::TempDir dir;
    dir.MakeFolder("program");
    // The planted files point at /tmp/planted. One TAdkInfo gets an empty system folder and the
    // other uses the default constructor, both while the current folder is "start", so neither may
    // fall back to reading it.
    dir.Write("start/SPCSAdm.ini", "[Prog]\r\nADMPath=/tmp/planted/\r\n[Company]\r\nPath=/tmp/planted/f\r\n");
    dir.Write("start/SpcsFor.ini", "[Prog]\r\nADMPath=/tmp/planted/\r\n");
    const std::string before = GetCurrentDir();
    SetCurrentDir(dir.Path("start"));
    const TAdkInfo named(dir.Path("program"), "");
    const TAdkInfo installed;
    // Restored right after both objects are built; the test relies on them reading their files
    // during construction.
    SetCurrentDir(before);
    for (const TAdkInfo* info : {&named, &installed}) {
        EXPECT_NE(info->AdminPath(), "/tmp/planted/");
        EXPECT_NE(info->LastCompany(), "/tmp/planted/f");
    }
    // With no system folder and no Adk.ini in program, no admin path is found at all.
    EXPECT_EQ(named.AdminPath(), "");
    EXPECT_EQ(named.ProgramFolder(), dir.Path("program"));
}

TEST(AdkInfo, AdminPathOfACompanyPath) {
    struct {
        const char *path, *admin;
    } cases[] = {
        {"C:\\Foretag\\Demo\\", "C:\\Foretag\\"},
        {"/srv/foretag/demo", "/srv/foretag/"},
        {"Demo", "Demo"},
        {"", ""},
    };
    // The trailing delimiter and the last part are removed. A path with no delimiter, such as
    // "Demo", comes back unchanged, and "" stays "".
    for (const auto& c : cases) EXPECT_EQ(AdminPathOfCompanyPath(c.path), c.admin) << c.path;
}

}  // namespace
}  // namespace tv
