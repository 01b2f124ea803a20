#include "export/export_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "export/export_messages.h"
#include "platform/ini/ini_file.h"
#include "platform/rtl/format.h"
#include "tests/export/export_test_support.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

constexpr const char* kCompany = "/ftg/demo";

// The files of runs over a folder "out", with the order numbers of an identities table saved into
// an INI file, the marks and settings recorded as the host would set them.
class ExportFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        identities_.AddField("LOPNR_EXPORT_ORDER", TFieldType::ftLargeint);
        identities_.CreateDataSet();
        identities_.Append();
        identities_.Post();
        dir_.MakeFolder("out");
        dir_.MakeFolder("root");
        files_.SetMarkWriter([this](const TExportMark& mark) { marked_.push_back(mark); });
    }
    std::string Out(const std::string& name) const { return dir_.Path("out/" + name); }
    std::string Journal() const { return dir_.Path("root/.~tvexportjournal"); }
    std::string NumberOnDisk() const {
        return TIniFile(dir_.Path("root/tollvane.ini"))
            .ReadString("identities", "LOPNR_EXPORT_ORDER", "<none>");
    }
    std::vector<std::string> Entries(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path(folder)))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file's content as pieces, and a file staged under the next order number.
    static TBytePieces Content(const std::string& text) {
        return [text](const TBytePieceSink& put) { put(text); };
    }
    void StageOrder(const std::string& name, const std::string& document) {
        numbers_.Take("LOPNR_EXPORT_ORDER");
        files_.Stage(Out(name), Content("<" + document + ">"), numbers_.TakeUnattached(),
                     TExportMark{"order", 1, {document}});
    }
    // A killed run's temporary (of a process that no longer runs) waiting beside `name`.
    std::string LeftTemp(const std::string& name, const std::string& text) {
        const std::string temp = Out(std::string(kExportTempPrefix) + "999999999." + name);
        dir_.Write("out/" + std::filesystem::path(temp).filename().string(), text);
        return temp;
    }

    test::TempDir dir_;
    test::EventRecorder events_;
    TClientDataSet identities_;
    TRunningNumbers numbers_{identities_, [this] {
                                 TIniFile ini(dir_.Path("root/tollvane.ini"));
                                 ini.WriteString("identities", "LOPNR_EXPORT_ORDER",
                                                 identities_.Fields(0).AsString());
                                 ini.UpdateFile();
                             }};
    std::string company_ = kCompany;
    int durableWrites_ = 0;
    std::vector<TStoredSetting> stored_;
    std::vector<TExportMark> marked_;
    TExportFiles files_{
        numbers_,
        events_,
        {[this] { return Journal(); }, [this] { return company_; }, [this] { ++durableWrites_; },
         [this](const TStoredSetting& setting) { stored_.push_back(setting); }}};
};

TEST_F(ExportFilesTest, AFileIsNoFileUntilTheRunPutsItsFilesInPlaceWithTheirNumbersAndMarks) {
    StageOrder("o_0.xml", "1");
    StageOrder("o_1.xml", "2");
    files_.StoreWithFiles({"CDSExportInvoicesPrefs", "EXPORT_START_VALUE", "7"});
    EXPECT_TRUE(files_.Pending(Out("o_1.xml")));
    ASSERT_EQ(Entries("out").size(), 2u);
    for (const std::string& name : Entries("out"))
        EXPECT_TRUE(name.starts_with(kExportTempPrefix))
            << "only hidden temporaries before the end: " << name;
    EXPECT_EQ(NumberOnDisk(), "<none>");

    files_.PutInPlace();
    EXPECT_EQ(Entries("out"), (std::vector<std::string>{"o_0.xml", "o_1.xml"}));
    EXPECT_EQ(dir_.Read("out/o_1.xml"), "<2>");
    EXPECT_EQ(marked_, (std::vector<TExportMark>{{"order", 1, {"1"}}, {"order", 1, {"2"}}}));
    EXPECT_EQ(stored_, (std::vector<TStoredSetting>{{"CDSExportInvoicesPrefs", "EXPORT_START_VALUE", "7"}}));
    EXPECT_EQ(NumberOnDisk(), "2");
    EXPECT_GE(durableWrites_, 1) << "the marks are committed";
    EXPECT_FALSE(std::filesystem::exists(Journal()));

    // A run that ends without putting its files in place leaves nothing and uses no number up.
    StageOrder("o_2.xml", "3");
    files_.StoreWithFiles({"CDSExportInvoicesPrefs", "EXPORT_START_VALUE", "8"});
    files_.Drop();
    EXPECT_EQ(Entries("out"), (std::vector<std::string>{"o_0.xml", "o_1.xml"}));
    EXPECT_EQ(identities_.Fields(0).AsInteger(), 2);
    files_.PutInPlace();
    EXPECT_EQ(stored_.size(), 1u) << "the dropped run's setting is not stored";
}

// Where a kill stopped a run after its journal was on the disk: for each of its two files whether
// it was renamed into place already, and whether the marks and numbers were saved too.
struct KilledRun {
    const char* moment;
    bool firstPlaced, secondPlaced, numbersSaved;
};
constexpr KilledRun kKilledRuns[] = {
    {"before any file was placed", false, false, false},
    {"after the first file was placed", true, false, false},
    {"after every file was placed", true, true, false},
    {"after the numbers were saved, before the journal went", true, true, true},
};

TEST_F(ExportFilesTest, AKilledRunIsFinishedFromItsJournalWhereverTheKillStoppedIt) {
    for (const KilledRun& run : kKilledRuns) {
        SCOPED_TRACE(run.moment);
        std::filesystem::remove_all(dir_.Path("out"));
        dir_.MakeFolder("out");
        marked_.clear();
        stored_.clear();
        std::filesystem::remove(dir_.Path("root/tollvane.ini"));
        identities_.Edit();
        identities_.Fields(0).SetAsLargeInt(0);
        identities_.Post();
        const auto file = [&](const char* name, const char* text, int number, bool placed) {
            const std::string temp = LeftTemp(name, text);
            if (placed) std::filesystem::rename(temp, Out(name));
            return TJournalFile{
                temp, Out(name), {{"LOPNR_EXPORT_ORDER", number}}, TExportMark{"order", 5, {text}}};
        };
        TExportJournal journal{
            kCompany,
            {file("o_4.xml", "4", 4, run.firstPlaced), file("o_5.xml", "5", 5, run.secondPlaced)},
            {{"LOPNR_EXPORT_ORDER", 3}},
            {{"CDSExportInvoicesPrefs", "EXPORT_START_VALUE", "9"}}};
        dir_.Write("root/.~tvexportjournal", JournalText(journal));
        numbers_.SaveUsed({{"LOPNR_EXPORT_ORDER", run.numbersSaved ? 5 : 2}});
        ASSERT_TRUE(files_.LeftRunPending());

        files_.CompleteLeftRun();
        EXPECT_EQ(Entries("out"), (std::vector<std::string>{"o_4.xml", "o_5.xml"}));
        EXPECT_EQ(dir_.Read("out/o_5.xml"), "5");
        EXPECT_EQ(marked_, (std::vector<TExportMark>{{"order", 5, {"4"}}, {"order", 5, {"5"}}}));
        EXPECT_EQ(stored_, journal.Settings);
        EXPECT_EQ(NumberOnDisk(), "6");
        EXPECT_EQ(identities_.Fields(0).AsInteger(), 6);
        EXPECT_FALSE(files_.LeftRunPending());
        EXPECT_EQ(events_.Lines.back(), "3 " + Format(kFinishingKilledExport, {2, Journal()}));

        // Finished once: the next run finds nothing to finish.
        files_.CompleteLeftRun();
        EXPECT_EQ(marked_.size(), 2u);
    }
}

// A file of a run that cannot be put in place (a file took its name meanwhile) is dropped with its
// number and marks; the others go in place with theirs, and nothing the run stores once it is done
// is stored.
TEST_F(ExportFilesTest, AFileThatCannotBePlacedIsDroppedWithItsNumberAndMarks) {
    StageOrder("o_0.xml", "1");
    StageOrder("o_1.xml", "2");
    files_.StoreWithFiles({"CDSExportInvoicesPrefs", "EXPORT_START_VALUE", "7"});
    dir_.Write("out/o_1.xml", "an operator's file");
    EXPECT_THROW(files_.PutInPlace(), EWriteError);
    EXPECT_EQ(Entries("out"), (std::vector<std::string>{"o_0.xml", "o_1.xml"}));
    EXPECT_EQ(dir_.Read("out/o_1.xml"), "an operator's file");
    EXPECT_EQ(marked_, (std::vector<TExportMark>{{"order", 1, {"1"}}}));
    EXPECT_EQ(stored_, std::vector<TStoredSetting>{});
    EXPECT_EQ(NumberOnDisk(), "1");
    EXPECT_EQ(identities_.Fields(0).AsInteger(), 1) << "the last number went back";
    EXPECT_FALSE(files_.LeftRunPending());
    EXPECT_TRUE(events_.Lines[0].starts_with("2 Filen [" + Out("o_1.xml") + "] kunde inte läggas på plats: "))
        << events_.Lines[0];
}

// A journal that cannot be finished here stays, and no export runs before it is finished.
TEST_F(ExportFilesTest, AJournalThatCannotBeFinishedHereStaysAndSaysWhy) {
    const TExportJournal other{
        "/ftg/annat", {{LeftTemp("o_0.xml", "1"), Out("o_0.xml"), {}, std::nullopt}}, {}, {}};
    const std::string whole = JournalText(other);
    struct Case {
        const char* rule;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"another company's", whole, Format(kKilledExportOtherCompany, {"/ftg/annat", Journal()})},
        {"cut short", whole.substr(0, whole.size() - 4),
         Format(kExportJournalUnreadable, {Journal(), kExportJournalCut})},
        {"a line it cannot take", whole.substr(0, whole.size() - 4) + "mark\torder\tx\t1\nend\n",
         Format(kExportJournalUnreadable, {Journal(), Format(kExportJournalBadLine, {4})})},
    };
    for (const Case& c : cases) {
        dir_.Write("root/.~tvexportjournal", c.text);
        EXPECT_EQ(test::MessageOf([&] { files_.CompleteLeftRun(); }), c.message) << c.rule;
        EXPECT_TRUE(files_.LeftRunPending()) << c.rule;
        EXPECT_EQ(files_.RemoveLeft(dir_.Path("out")), std::vector<std::string>{})
            << c.rule << ": the temporaries the journal needs stay";
    }
    EXPECT_FALSE(std::filesystem::exists(Out("o_0.xml")));
}

TEST(ExportJournal, ItsTextReadsBackWhateverItsNamesHold) {
    const TExportJournal journal{
        "/ftg/a\tb",
        {{"/out/.~tvexport.1.2", "/out/k\\1\n.xml", {{"LOPNR_EXPORT_KUNDER", 7}}, std::nullopt},
         {"/out/.~tvexport.1.3", "/out/o.xml", {}, TExportMark{"order", 3, {"1", "2\r"}}}},
        {{"LOPNR_EXPORT_ORDER", 12}},
        {{"CDSExportInvoicesPrefs", "EXPORT_START_VALUE", "a\\tb"}}};
    EXPECT_EQ(ReadJournal(JournalText(journal)), journal);
    EXPECT_EQ(ReadJournal(JournalText(TExportJournal{})), TExportJournal{});
}

}  // namespace
}  // namespace tv
