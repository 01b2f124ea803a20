// What an export run leaves when files wait in the work folder, when links are planted under its
// names, when a killed run left temporaries, and when a file cannot be written: no waiting file is
// replaced, no link is followed, no temporary stays, and a saved running number always has its file.

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/ini/ini_file.h"
#include "tests/export/export_world.h"

namespace tv {
namespace {

using test::List;

class UnattendedExportTest : public ::testing::Test {
protected:
    void SetUp() override { world_.Open(); }
    std::string IdentityOnDisk(const char* field) {
        return TIniFile(world_.Root("tollvane.ini")).ReadString("identities", field, "<none>");
    }
    int IdentityInMemory(const char* field) {
        return world_.MainDM().Settings().CDSLopnr().FieldByName(field).AsInteger();
    }
    bool Reported(const std::string& line) {
        const auto& lines = world_.Events().Lines;
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    test::TExportWorld world_;
};

TEST_F(UnattendedExportTest, AFileStillWaitingIsNeverReplaced) {
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "kunder.xml");
    world_.Facade().ExportCustomersFromList(List({"1001"}).get());
    world_.Facade().ExportCustomersFromList(List({"1002"}).get());
    world_.Facade().ExportCustomersFromList(List({"1001", "1002"}).get());
    EXPECT_EQ(world_.Written(), (std::vector<std::string>{"kunder.xml", "kunder_1.xml", "kunder_2.xml"}));
    EXPECT_NE(world_.ReadWritten("kunder.xml").find("1001"), std::string::npos);
    EXPECT_NE(world_.ReadWritten("kunder_1.xml").find("1002"), std::string::npos);
    EXPECT_TRUE(Reported("  3 Filen [" + world_.Unprocessed() +
                         "kunder.xml] väntar redan, filen skrivs som [" + world_.Unprocessed() +
                         "kunder_1.xml]"));
    EXPECT_TRUE(Reported(world_.WritingLine("kunder_1.xml")));

    // One run that names every file alike (the default invoice name has no number) keeps each.
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TYPE", "1");
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "per_dag");
    world_.Facade().ExportCustomersFromList(List({"1001", "1002"}).get());
    EXPECT_TRUE(std::filesystem::exists(world_.Unprocessed() + "per_dag"));
    EXPECT_NE(world_.ReadWritten("per_dag_1").find("1002"), std::string::npos);
}

TEST_F(UnattendedExportTest, ALinkPlantedUnderTheNameIsReplacedNeverFollowed) {
    const std::string victim = world_.Dir().Write("operator/bokslut.txt", "the operator's own file");
    std::filesystem::create_directories(world_.Unprocessed());
    std::filesystem::create_symlink(victim, world_.Unprocessed() + "kunder.xml");
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "kunder.xml");
    world_.Facade().ExportCustomersFromList(List({"1001"}).get());
    EXPECT_EQ(world_.Dir().Read("operator/bokslut.txt"), "the operator's own file");
    EXPECT_FALSE(std::filesystem::is_symlink(world_.Unprocessed() + "kunder.xml"));
    EXPECT_NE(world_.ReadWritten("kunder.xml").find("1001"), std::string::npos);
}

TEST_F(UnattendedExportTest, TheTemporariesOfAKilledRunGoAtTheNextRun) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string left = ".~tvsave." + std::to_string(gone) + ".0000000000000001";
    world_.Dir().Write("common/Brismark/Tollvane/default/export/obehandlade/" + left, std::string(4096, 'x'));
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "kunder.xml");
    world_.Facade().ExportCustomersFromList(List({"1001"}).get());
    EXPECT_EQ(world_.Written(), std::vector<std::string>{"kunder.xml"});
    EXPECT_TRUE(Reported("  8 Tog bort kvarlämnad temporär fil: " + world_.Unprocessed() + left));
}

// Numbers are saved once their files are in place, one file per record; a file that cannot be
// written gives its number back.
TEST_F(UnattendedExportTest, ASavedRunningNumberAlwaysHasItsFile) {
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TYPE", "1");
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "k_$lopnr_kunder.xml");
    world_.Facade().ExportCustomersFromList(List({"1001", "1002"}).get());
    EXPECT_EQ(world_.Written(), (std::vector<std::string>{"k_0.xml", "k_1.xml"}));
    EXPECT_EQ(IdentityOnDisk("LOPNR_EXPORT_KUNDER"), "2");

    // A file standing where the files' folder should be: nothing can be written there.
    world_.Dir().Write("blocked", "a file, not a folder");
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL",
               world_.Dir().Path("blocked/k_$lopnr_kunder.xml"));
    world_.Facade().ExportCustomersFromList(List({"1001", "1002"}).get());
    EXPECT_EQ(IdentityOnDisk("LOPNR_EXPORT_KUNDER"), "2");
    EXPECT_EQ(IdentityInMemory("LOPNR_EXPORT_KUNDER"), 2);

    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "k_$lopnr_kunder.xml");
    world_.Facade().ExportCustomersFromList(List({"1002"}).get());
    EXPECT_EQ(world_.Written(), (std::vector<std::string>{"k_0.xml", "k_1.xml", "k_2.xml"}));
    EXPECT_EQ(IdentityOnDisk("LOPNR_EXPORT_KUNDER"), "3");
}

}  // namespace
}  // namespace tv
