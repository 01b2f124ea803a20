#pragma once
// The program installed as an operator installs it: its default scripts (data/scripts), a company
// of the integration kit's stand-in made with adkctl, and a settings root pointed at it by the
// provisioning run.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/adk/adk_test_support.h"
#include "tests/app/program_fixture.h"

namespace tv::test {

class InstalledProgramFixture : public ProgramFixture {
protected:
    InstalledProgramFixture() : ProgramFixture(TV_TOLLVANE) {}

    // The installation's default scripts, a company seeded with `seedSql`, and a settings root
    // pointed at it by the provisioning run.
    void Install(const std::string& seedSql) {
        std::filesystem::copy(std::string(TV_SOURCE_DIR) + "/data/scripts", dir.Path("prog/scripts"),
                              std::filesystem::copy_options::recursive);
        dir.MakeFolder("ftg");
        MakeCompany(dir, Company(), seedSql);
        dir.Write("prog/Adk.ini", "[Adk]\r\nPath=" + FolderOf(TV_KIT) + "\r\n");
        dir.Write("start/setup.ini", "[General]\r\nVismaPath=" + Company() + "\r\n");
        ASSERT_EQ(Run({"/setup"}), 0) << Log();
    }
    std::string Company() const { return dir.Path("ftg/demo"); }
};

}  // namespace tv::test
