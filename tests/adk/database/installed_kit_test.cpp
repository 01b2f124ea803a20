// An installed program finds the kit the installation put beside it, unless an "Adk.ini" beside
// the program says otherwise.
#include "adk/installed_kit.h"

#include <gtest/gtest.h>

#include "adk/adk_info.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

struct InstalledKitCase {
    const char* rule;
    std::vector<std::pair<const char*, const char*>> files;  // below program/, and their content
    const char* adminPath;                                   // below the temporary folder; "" for none
};

const InstalledKitCase kCases[] = {
    {"the installation's kit beside the program", {{"kit/Adk.dll", "kit"}}, "program/kit/"},
    {"a kit folder without the kit is no kit", {{"kit/readme", ""}}, ""},
    {"the kit's file name is exact", {{"kit/adk.dll", "kit"}}, ""},
    {"an Adk.ini beside the program wins",
     {{"kit/Adk.dll", "kit"}, {"Adk.ini", "[Adk]\r\nPath=@/other/\r\n"}},
     "other/"},
    {"an Adk.ini without a kit folder leaves the installation's",
     {{"kit/Adk.dll", "kit"}, {"Adk.ini", "[SpcsAdm.exe]\r\nInstallOS=Linux\r\n"}},
     "program/kit/"},
};

TEST(InstalledKit, IsFoundBesideTheProgramAfterAnAdkIni) {
    for (const auto& c : kCases) {
        test::TempDir dir;
        dir.MakeFolder("program");
        dir.MakeFolder("current");
        for (const auto& [path, content] : c.files) {
            std::string text = content;
            if (auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, dir.Root());
            dir.Write(std::string("program/") + path, text);
        }
        const std::string expected = *c.adminPath ? dir.Path(c.adminPath) : "";
        TAdkInfo info(dir.Path("program"), dir.Path("current"));
        EXPECT_EQ(info.AdminPath(), expected) << c.rule;
    }
}

}  // namespace
}  // namespace tv
