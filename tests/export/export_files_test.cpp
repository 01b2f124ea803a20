#include "export/export_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/import_input.h"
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
        fIdentities.AddField("LOPNR_EXPORT_ORDER", TFieldType::ftLargeint);
        fIdentities.CreateDataSet();
        fIdentities.Append();
        fIdentities.Post();
        fDir.MakeFolder("out");
        fDir.MakeFolder("root");
        fFiles.SetMarkWriter([this](const TExportMark& mark) { fMarked.push_back(mark); });
    }
    std::string Out(const std::string& name) const { return fDir.Path("out/" + name); }
    std::string Journal() const { return fDir.Path("root/.~tvexportjournal"); }
    std::string NumberOnDisk() const {
        return TIniFile(fDir.Path("root/tollvane.ini"))
            .ReadString("identities", "LOPNR_EXPORT_ORDER", "<none>");
    }
    std::vector<std::string> Entries(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(fDir.Path(folder)))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file's content as pieces, and a file staged under the next order number.
    static TBytePieces Content(const std::string& text) {
        return [text](const TBytePieceSink& put) { put(text); };
    }
    void StageOrder(const std::string& name, const std::string& document) {
        fNumbers.Take("LOPNR_EXPORT_ORDER");
        fFiles.Stage(Out(name), Content("<" + document + ">"), fNumbers.TakeUnattached(),
                     TExportMark{"order", 1, {document}});
    }
    // A killed run's temporary (of a process that no longer runs) waiting beside `name`.
    std::string LeftTemp(const std::string& name, const std::string& text) {
        const std::string temp = Out(std::string(kExportTempPrefix) + "999999999." + name);
        fDir.Write("out/" + std::filesystem::path(temp).filename().string(), text);
        return temp;
    }

    test::TempDir fDir;
    test::EventRecorder fEvents;
    TClientDataSet fIdentities;
    TRunningNumbers fNumbers{fIdentities, [this] {
                                 TIniFile ini(fDir.Path("root/tollvane.ini"));
                                 ini.WriteString("identities", "LOPNR_EXPORT_ORDER",
                                                 fIdentities.Fields(0).AsString());
                                 ini.UpdateFile();
                             }};
    std::string fCompany = kCompany;
    int fDurableWrites = 0;
    std::vector<TStoredSetting> fStored;
    std::vector<TExportMark> fMarked;
    TExportFiles fFiles{
        fNumbers,
        fEvents,
        {[this] { return Journal(); }, [this] { return fCompany; }, [this] { ++fDurableWrites; },
         [this](const TStoredSetting& setting) { fStored.push_back(setting); }}};
};

TEST_F(ExportFilesTest, AFileIsNoFileUntilTheRunPutsItsFilesInPlaceWithTheirNumbersAndMarks) {
    StageOrder("o_0.xml", "1");
    StageOrder("o_1.xml", "2");
    fFiles.StoreWithFiles({"CDSExportInvoicesPrefs", "EXPORT_START_VALUE", "7"});
    EXPECT_TRUE(fFiles.Pending(Out("o_1.xml")));
    ASSERT_EQ(Entries("out").size(), 2u);
    for (const std::string& name : Entries("out"))
        EXPECT_TRUE(name.starts_with(kExportTempPrefix))
            << "only hidden temporaries before the end: " << name;
    EXPECT_EQ(NumberOnDisk(), "<none>");

    fFiles.PutInPlace();
    EXPECT_EQ(Entries("out"), (std::vector<std::string>{"o_0.xml", "o_1.xml"}));
    EXPECT_EQ(fDir.Read("out/o_1.xml"), "<2>");
    EXPECT_EQ(fMarked, (std::vector<TExportMark>{{"order", 1, {"1"}}, {"order", 1, {"2"}}}));
    EXPECT_EQ(fStored, (std::vector<TStoredSetting>{{"CDSExportInvoicesPrefs", "EXPORT_START_VALUE", "7"}}));
    EXPECT_EQ(NumberOnDisk(), "2");
    EXPECT_GE(fDurableWrites, 1) << "the marks are committed";
    EXPECT_FALSE(std::filesystem::exists(Journal()));

    // A run that ends without putting its files in place leaves nothing and uses no number up.
    StageOrder("o_2.xml", "3");
    fFiles.StoreWithFiles({"CDSExportInvoicesPrefs", "EXPORT_START_VALUE", "8"});
    fFiles.Drop();
    EXPECT_EQ(Entries("out"), (std::vector<std::string>{"o_0.xml", "o_1.xml"}));
    EXPECT_EQ(fIdentities.Fields(0).AsInteger(), 2);
    fFiles.PutInPlace();
    EXPECT_EQ(fStored.size(), 1u) << "the dropped run's setting is not stored";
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
        std::filesystem::remove_all(fDir.Path("out"));
        fDir.MakeFolder("out");
        fMarked.clear();
        fStored.clear();
        std::filesystem::remove(fDir.Path("root/tollvane.ini"));
        fIdentities.Edit();
        fIdentities.Fields(0).SetAsLargeInt(0);
        fIdentities.Post();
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
        fDir.Write("root/.~tvexportjournal", JournalText(journal));
        fNumbers.SaveUsed({{"LOPNR_EXPORT_ORDER", run.numbersSaved ? 5 : 2}});
        ASSERT_TRUE(fFiles.LeftRunPending());

        fFiles.CompleteLeftRun();
        EXPECT_EQ(Entries("out"), (std::vector<std::string>{"o_4.xml", "o_5.xml"}));
        EXPECT_EQ(fDir.Read("out/o_5.xml"), "5");
        EXPECT_EQ(fMarked, (std::vector<TExportMark>{{"order", 5, {"4"}}, {"order", 5, {"5"}}}));
        EXPECT_EQ(fStored, journal.Settings);
        EXPECT_EQ(NumberOnDisk(), "6");
        EXPECT_EQ(fIdentities.Fields(0).AsInteger(), 6);
        EXPECT_FALSE(fFiles.LeftRunPending());
        EXPECT_EQ(fEvents.Lines.back(), "3 " + Format(kFinishingKilledExport, {2, Journal()}));

        // Finished once: the next run finds nothing to finish.
        fFiles.CompleteLeftRun();
        EXPECT_EQ(fMarked.size(), 2u);
    }
}

// A file of a run that cannot be put in place (a file took its name meanwhile) is dropped with its
// number and marks; the others go in place with theirs, and nothing the run stores once it is done
// is stored.
TEST_F(ExportFilesTest, AFileThatCannotBePlacedIsDroppedWithItsNumberAndMarks) {
    StageOrder("o_0.xml", "1");
    StageOrder("o_1.xml", "2");
    fFiles.StoreWithFiles({"CDSExportInvoicesPrefs", "EXPORT_START_VALUE", "7"});
    fDir.Write("out/o_1.xml", "an operator's file");
    EXPECT_THROW(fFiles.PutInPlace(), EWriteError);
    EXPECT_EQ(Entries("out"), (std::vector<std::string>{"o_0.xml", "o_1.xml"}));
    EXPECT_EQ(fDir.Read("out/o_1.xml"), "an operator's file");
    EXPECT_EQ(fMarked, (std::vector<TExportMark>{{"order", 1, {"1"}}}));
    EXPECT_EQ(fStored, std::vector<TStoredSetting>{});
    EXPECT_EQ(NumberOnDisk(), "1");
    EXPECT_EQ(fIdentities.Fields(0).AsInteger(), 1) << "the last number went back";
    EXPECT_FALSE(fFiles.LeftRunPending());
    EXPECT_TRUE(fEvents.Lines[0].starts_with("2 Filen [" + Out("o_1.xml") + "] kunde inte läggas på plats: "))
        << fEvents.Lines[0];
}

// What the folder holds of the second of a killed run's two files when the next run finishes it
// (the journal written with what each file holds): a file counts as sent only when it is in place,
// or its temporary waits, holding what the run wrote. One with neither is left out: its order stays
// unmarked and its number unsaved (the first file's 4 is saved as used, so the next name takes 5),
// nothing the run stores once it is done is stored, and a line says which orders go out again.
struct LeftFile {
    const char* rule;
    bool tempWaits;
    const char* tempHolds;  // what the temporary holds when it waits
    const char* underName;  // what stands under the file's name; null: nothing
    bool sent;
    const char* why;  // why it is not, at level 8
};
const LeftFile kLeftFiles[] = {
    {"its temporary waits", true, "5", nullptr, true, nullptr},
    {"it was put in place before the kill", false, "", "5", true, nullptr},
    {"a copy of it stands in place, its temporary waits", true, "5", "5", true, nullptr},
    {"a tidy-up removed its temporary", false, "", nullptr, false, kNeitherFileNorTemp.data()},
    {"its temporary removed, another file took its name", false, "", "another's", false,
     kAnotherFileUnderName.data()},
    {"its temporary waits, another file took its name", true, "5", "another's", false,
     kAnotherFileUnderName.data()},
    {"its temporary was written over", true, "changed", nullptr, false, kTempChanged.data()},
};

TEST_F(ExportFilesTest, AKilledRunsFileCountsAsSentOnlyWhenItOrItsTemporaryIsThere) {
    for (const LeftFile& left : kLeftFiles) {
        SCOPED_TRACE(left.rule);
        std::filesystem::remove_all(fDir.Path("out"));
        fDir.MakeFolder("out");
        fMarked.clear();
        fStored.clear();
        fEvents.Lines.clear();
        std::filesystem::remove(fDir.Path("root/tollvane.ini"));
        fIdentities.Edit();
        fIdentities.Fields(0).SetAsLargeInt(0);
        fIdentities.Post();
        const auto file = [&](const std::string& name, const std::string& text, int number) {
            TContentHash hash;
            hash.Add(text);
            return TJournalFile{LeftTemp(name, text),
                                Out(name),
                                {{"LOPNR_EXPORT_ORDER", number}},
                                TExportMark{"order", 1, {text}},
                                TFileContent{hash.Size(), hash.Value()}};
        };
        const TExportJournal journal{kCompany,
                                     {file("o_4.xml", "4", 4), file("o_5.xml", "5", 5)},
                                     {},
                                     {{"CDSExportInvoicesPrefs", "EXPORT_START_VALUE", "9"}}};
        const std::string temp = journal.Files[1].Temp;
        std::filesystem::remove(temp);
        if (left.tempWaits)
            fDir.Write("out/" + std::filesystem::path(temp).filename().string(), left.tempHolds);
        if (left.underName) fDir.Write("out/o_5.xml", left.underName);
        fDir.Write("root/.~tvexportjournal", JournalText(journal));
        fDir.Write("root/.~tvexportjournal.contents", JournalContentsText(journal));

        fFiles.CompleteLeftRun();
        EXPECT_EQ(Entries("out"), left.sent || left.underName
                                      ? (std::vector<std::string>{"o_4.xml", "o_5.xml"})
                                      : (std::vector<std::string>{"o_4.xml"}))
            << "no temporary stays";
        if (left.underName || left.sent) {
            EXPECT_EQ(fDir.Read("out/o_5.xml"), left.sent ? "5" : left.underName);
        }
        EXPECT_FALSE(fFiles.LeftRunPending());
        EXPECT_FALSE(std::filesystem::exists(fDir.Path("root/.~tvexportjournal.contents")));
        if (left.sent) {
            EXPECT_EQ(fMarked, (std::vector<TExportMark>{{"order", 1, {"4"}}, {"order", 1, {"5"}}}));
            EXPECT_EQ(fStored, journal.Settings);
            EXPECT_EQ(fIdentities.Fields(0).AsInteger(), 6);
            EXPECT_EQ(fEvents.Lines,
                      (std::vector<std::string>{"3 " + Format(kFinishingKilledExport, {2, Journal()})}));
        } else {
            EXPECT_EQ(fMarked, (std::vector<TExportMark>{{"order", 1, {"4"}}}));
            EXPECT_EQ(fStored, std::vector<TStoredSetting>{});
            EXPECT_EQ(NumberOnDisk(), "5");
            EXPECT_EQ(fIdentities.Fields(0).AsInteger(), 5);
            EXPECT_EQ(fEvents.Lines,
                      (std::vector<std::string>{
                          "3 " + Format(kFinishingKilledExport, {1, Journal()}),
                          "3 " + Format(kKilledExportFilesMissing, {1, 2, ": order 5"}),
                          "8 " + Format(kKilledExportFileMissing, {Out("o_5.xml"), left.why})}));
        }
    }
}

// A journal of the version before says nothing of what its files hold: a file counts as sent when
// its temporary waits to be put in place under a free name, or when a file stands under its name
// and its temporary is gone, as that version counted it; one with neither goes out again.
TEST_F(ExportFilesTest, AJournalOfTheVersionBeforeIsFinishedByTheNamesItsFilesStandUnder) {
    const auto file = [&](const std::string& name, const std::string& text, int number) {
        return TJournalFile{LeftTemp(name, text),
                            Out(name),
                            {{"LOPNR_EXPORT_ORDER", number}},
                            TExportMark{"order", 1, {text}},
                            std::nullopt};
    };
    const TExportJournal journal{
        kCompany, {file("o_0.xml", "1", 0), file("o_1.xml", "2", 1), file("o_2.xml", "3", 2)}, {}, {}};
    std::filesystem::rename(journal.Files[0].Temp, Out("o_0.xml"));
    std::filesystem::remove(journal.Files[1].Temp);
    fDir.Write("out/o_2.xml", "another's");
    fDir.Write("root/.~tvexportjournal", JournalText(journal));
    fFiles.CompleteLeftRun();
    EXPECT_EQ(Entries("out"), (std::vector<std::string>{"o_0.xml", "o_2.xml"}));
    EXPECT_EQ(fDir.Read("out/o_2.xml"), "another's");
    EXPECT_EQ(fMarked, (std::vector<TExportMark>{{"order", 1, {"1"}}}));
    EXPECT_EQ(NumberOnDisk(), "1");
    EXPECT_EQ(fEvents.Lines[1], "3 " + Format(kKilledExportFilesMissing, {2, 3, ": order 2, 3"}));
}

// Instances that share a work folder each remove only their own temporaries left by a run killed
// before its journal: never another's, which its journal may need, nor one of the version before,
// whose instance no name tells.
TEST_F(ExportFilesTest, AnInstanceRemovesOnlyItsOwnLeftTemporaries) {
    TExportFiles other{
        fNumbers, fEvents, {[this] { return fDir.Path("other/.~tvexportjournal"); }, {}, {}, {}}};
    ASSERT_NE(fFiles.TempPrefix(), other.TempPrefix());
    for (const std::string& prefix : {fFiles.TempPrefix(), other.TempPrefix()}) {
        EXPECT_TRUE(prefix.starts_with(kExportTempPrefix)) << prefix;
        fDir.Write("out/" + prefix + "999999999.1", "left");
        fDir.Write("out/" + prefix + std::to_string(::getpid()) + ".2", "being written");
    }
    fDir.Write("out/" + std::string(kExportTempPrefix) + "999999999.3", "the version before's");
    EXPECT_EQ(other.RemoveLeft(fDir.Path("out")),
              std::vector<std::string>{other.TempPrefix() + "999999999.1"});
    EXPECT_EQ(fFiles.RemoveLeft(fDir.Path("out")),
              std::vector<std::string>{fFiles.TempPrefix() + "999999999.1"});
    EXPECT_EQ(Entries("out").size(), 3u);

    // And the files of a run wait under its own.
    StageOrder("o_0.xml", "1");
    const auto own = [&] {
        const std::vector<std::string> names = Entries("out");
        return std::count_if(names.begin(), names.end(),
                             [&](const std::string& name) { return name.starts_with(fFiles.TempPrefix()); });
    };
    EXPECT_EQ(own(), 2);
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
        fDir.Write("root/.~tvexportjournal", c.text);
        EXPECT_EQ(test::MessageOf([&] { fFiles.CompleteLeftRun(); }), c.message) << c.rule;
        EXPECT_TRUE(fFiles.LeftRunPending()) << c.rule;
        EXPECT_EQ(fFiles.RemoveLeft(fDir.Path("out")), std::vector<std::string>{})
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

// What the files hold is kept beside the journal, whose text stays as the version before reads it;
// it is read back for the temporaries it names, and for no other journal's.
TEST(ExportJournal, WhatItsFilesHoldIsKeptBesideItAndReadBackForThem) {
    TExportJournal journal{
        "/ftg/a",
        {{"/out/.~tvexport.t.1.2", "/out/o.xml", {}, std::nullopt, TFileContent{3, 0xffffffffffffffff}},
         {"/out/.~tvexport.t.1.3", "/out/p\tq.xml", {}, std::nullopt, TFileContent{0, 7}}},
        {},
        {}};
    TExportJournal unknown = journal;
    for (TJournalFile& file : unknown.Files) file.Content.reset();
    EXPECT_EQ(JournalText(journal), JournalText(unknown));
    TExportJournal read = ReadJournal(JournalText(journal));
    ReadJournalContents(JournalContentsText(journal), read);
    EXPECT_EQ(read, journal);

    TExportJournal another = unknown;
    another.Files[0].Temp = "/out/.~tvexport.t.1.4";
    ReadJournalContents(JournalContentsText(journal), another);
    EXPECT_FALSE(another.Files[0].Content);
    EXPECT_EQ(another.Files[1].Content, journal.Files[1].Content);
    EXPECT_THROW(ReadJournalContents(JournalText(journal), another), Exception);
}

}  // namespace
}  // namespace tv
