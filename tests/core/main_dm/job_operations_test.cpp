// The operations job scripts call on the central data module: archiving, clean-up of transformed
// files, the command-line selection, the log file, named time stamps, external programs, the
// character scrub, and the provisioning run over the real settings.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "core/free_file_name.h"
#include "core/import_journal_file.h"
#include "core/timestamp_helper.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/files.h"
#include "tests/core/main_dm/main_dm_fixture.h"
#include "tests/support/format_settings.h"

namespace tv {
namespace {

class JobOperations : public ::testing::Test, public test::MainDMFixture {
protected:
    std::string Put(const std::string& relative, const std::string& bytes) const {
        return folders.dir.Write("common/Brismark/Tollvane/default/" + relative, bytes);
    }
    std::string Read(const std::string& relative) const { return folders.dir.Read(Root(relative)); }
    bool Exists(const std::string& relative) const { return FileExists(Root(relative)); }
};

// With replace off, an existing archive of the same name wins: a level-2 line names the target,
// and neither file moves or changes. With replace on, the second call removes the source,
// overwrites the target and reports a level-1 line before the level-8 "archived" line.
TEST_F(JobOperations, ArchivingKeepsOrReplacesAnExistingTargetAsAsked) {
    const std::string in = Put("import/obehandlade/order.xml", "new");
    Put("import/behandlade/2024/order.xml", "old");
    dm->ArchiveCompleteFile(in, "2024", WORK_IMPORT, false);
    const std::string target = Root("import/behandlade/2024/order.xml");
    // Each entry follows RecordedEvents: "nest:" opens the item for the file, "<level>:" is a
    // reported line and "close" ends the item, so every archiving call is expected to be bracketed
    // by exactly one nest and one close.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"nest:Arkiverar [" + in + "]",
                                                      "2:Filen fanns redan [" + target + "]", "close"}));
    EXPECT_EQ(Read("import/obehandlade/order.xml"), "new");  // the source stays
    EXPECT_EQ(Read("import/behandlade/2024/order.xml"), "old");

    // Replaced as asked, which a line names: the earlier archive is gone.
    events.lines.clear();
    dm->ArchiveCompleteFile(in, "2024", WORK_IMPORT, true);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"nest:Arkiverar [" + in + "]",
                                                      "1:Den tidigare arkiverade filen [" + target +
                                                          "] ersattes av en ny fil med samma namn",
                                                      "8:Arkiverade fil : +[" + target + "]", "close"}));
    EXPECT_FALSE(Exists("import/obehandlade/order.xml"));
    EXPECT_EQ(Read("import/behandlade/2024/order.xml"), "new");
}

// Each case starts from a fresh source file "in/f.xml", archives it once and checks three things:
// the single line between the item and its close, where the data ends up, and whether the source
// file is gone.
TEST_F(JobOperations, ArchivingCases) {
    struct Case {
        const char* name;
        bool failed;  // ArchiveFailedFile
        int side;
        const char* subfolder;
        const char* lands;   // below the root; nullptr: stays
        const char* report;  // the line between the item and its close ("<root>" stands for the root)
    };
    const Case kCases[] = {
        {"an empty subfolder archives into behandlade itself", false, WORK_EXPORT, "",
         "export/behandlade/f.xml", "8:Arkiverade fil : +[<root>export/behandlade/f.xml]"},
        {"a failed file goes to felaktiga", true, WORK_IMPORT, "y", "import/felaktiga/y/f.xml",
         "8:Arkiverade fil : +[<root>import/felaktiga/y/f.xml]"},
        {"a subfolder may not lead out of the archive", false, WORK_EXPORT, "../../outside", nullptr,
         "2:Ogiltig undermapp [../../outside]"},
    };
    for (const auto& c : kCases) {
        events.lines.clear();
        const std::string file = Put("in/f.xml", "data");
        // A same-named file sits in another subfolder of felaktiga; the failed case uses subfolder
        // "y" and still lands as plain f.xml, so a name in a sibling subfolder does not make the
        // new file take a numbered name.
        Put("import/felaktiga/x/f.xml", "older");
        if (c.failed)
            dm->ArchiveFailedFile(file, c.subfolder, c.side);
        else
            dm->ArchiveCompleteFile(file, c.subfolder, c.side, false);
        std::string report = c.report;
        // Only the first "<root>" is replaced, which is enough because each report holds at most
        // one.
        if (report.find("<root>") != std::string::npos) report.replace(report.find("<root>"), 6, Root());
        EXPECT_EQ(events.lines, (std::vector<std::string>{"nest:Arkiverar [" + file + "]", report, "close"}))
            << c.name;
        if (c.lands) {
            EXPECT_EQ(Read(c.lands), "data") << c.name;
            EXPECT_FALSE(FileExists(file)) << c.name;
        } else {
            EXPECT_TRUE(FileExists(file)) << c.name;
        }
    }
    events.lines.clear();
    // A source that does not exist still gets its nested item. The move error, with the system's
    // text for the missing file, comes back as a level-2 line asking for a manual move, not as an
    // exception.
    dm->ArchiveCompleteFile(Root("in/missing.xml"), "", WORK_EXPORT, false);
    EXPECT_EQ(events.lines[1], "2:Kunde inte flytta fil, gör detta manuellt " + Root("in/missing.xml") +
                                   " (Kan inte flytta filen \"" + Root("in/missing.xml") + "\" till \"" +
                                   Root("export/behandlade/missing.xml") + "\". No such file or directory)");
}

// A failed file may hold the only copy of its data: one that finds a file of its name in felaktiga
// goes beside it under the first numbered name free, and a line names both.
TEST_F(JobOperations, AFailedFileNeverReplacesOneOfItsName) {
    // Two names are taken before the loop: order.xml and order.3.xml. Day 2 gets order.2.xml, day
    // 3 skips the taken .3 and gets .4, and day 4 gets .5. Neither earlier file is ever
    // overwritten.
    Put("import/felaktiga/order.xml", "day 1");
    Put("import/felaktiga/order.3.xml", "the operator's own copy");
    struct Day {
        const char* content;
        const char* lands;  // below felaktiga
    };
    // Each run puts the same name back into obehandlade, so every iteration meets the collision on
    // order.xml again and must pick the next free number.
    const Day kDays[] = {{"day 2", "order.2.xml"}, {"day 3", "order.4.xml"}, {"day 4", "order.5.xml"}};
    for (const Day& day : kDays) {
        events.lines.clear();
        const std::string in = Put("import/obehandlade/order.xml", day.content);
        dm->ArchiveFailedFile(in, "", WORK_IMPORT);
        const std::string placed = Root(std::string("import/felaktiga/") + day.lands);
        EXPECT_EQ(events.lines,
                  (std::vector<std::string>{
                      "nest:Arkiverar [" + in + "]",
                      "1:En fil med namnet [" + Root("import/felaktiga/order.xml") +
                          "] fanns redan och ligger kvar; den nya sparas bredvid som [" + placed + "]",
                      "8:Arkiverade fil : +[" + placed + "]", "close"}))
            << day.content;
        EXPECT_EQ(folders.dir.Read(placed), day.content);
        EXPECT_FALSE(Exists("import/obehandlade/order.xml"));
    }
    EXPECT_EQ(Read("import/felaktiga/order.xml"), "day 1");
    EXPECT_EQ(Read("import/felaktiga/order.3.xml"), "the operator's own copy");
}

// A failed file takes its import journal along, named for its place in felaktiga: beside the
// journal another file that was there left, with a line a kill left half written cut, and a last
// line naming the file's place.
TEST_F(JobOperations, AFailedFileTakesItsJournalAlong) {
    Put("import/felaktiga/order.xml", "day 1");
    const std::string in = Put("import/obehandlade/order.xml", "day 2");
    // The journal of the file to be placed at felaktiga/order.2.xml already exists with only its
    // header line. The moved journal therefore cannot take that name and gets the next numbered
    // one.
    const std::string journals = ImportJournalFolder();
    const std::string thrownAway = ImportJournalOf(journals, Root("import/felaktiga/order.2.xml"));
    Put("journal/" + ExtractFileName(thrownAway), "#\tB\t5\t0\n");
    // The source's journal ends with a line that has no newline. After the move that fragment is
    // gone and only the complete lines before it are kept.
    Put("journal/" + ExtractFileName(ImportJournalOf(journals, in)),
        "#\tB\t5\t0\ncustomers\tk-1\t1\ncustomers\tk-");
    dm->ArchiveFailedFile(in, "", WORK_IMPORT);

    const std::string placed = Root("import/felaktiga/order.2.xml");
    EXPECT_EQ(Read("import/felaktiga/order.2.xml"), "day 2");
    EXPECT_FALSE(FileExists(ImportJournalOf(journals, in)));
    EXPECT_EQ(folders.dir.Read(thrownAway), "#\tB\t5\t0\n");
    const std::string taken = NumberedFileName(thrownAway, 2);
    // The moved journal keeps its header and complete line and gains a final line "@" plus the
    // file's new place. PlaceOfJournal and NamedForPlace read the journal back through that line.
    EXPECT_EQ(folders.dir.Read(taken), "#\tB\t5\t0\ncustomers\tk-1\t1\n@" + placed + "\n");
    EXPECT_EQ(PlaceOfJournal(taken), placed);
    EXPECT_TRUE(NamedForPlace(taken, placed));
    EXPECT_FALSE(NamedForPlace(taken, in));
}

TEST(FreeFileName, TheNumberGoesBeforeTheExtension) {
    // The stem plus ".xml" fills NAME_MAX exactly. With NAME_MAX at 255, the stem is 251 bytes,
    // and adding ".2" would make the name 257. The stem is therefore cut by two to 249 (NAME_MAX -
    // 6), giving 249 + 6 = 255.
    const std::string longStem(NAME_MAX - 4, 'k');  // with ".xml" as long as a name can be
    const std::string cut(NAME_MAX - 6, 'k');
    struct Case {
        std::string target;
        int number;
        std::string numbered;
    };
    const Case kCases[] = {
        {"/f/order.xml", 2, "/f/order.2.xml"},
        {"/f/order.xml", 12, "/f/order.12.xml"},
        {"/f/a.b.xml", 2, "/f/a.b.2.xml"},                       // only the last extension moves
        {"/f/order", 2, "/f/order.2"},                           // no extension: the number at the end
        {"/f/.xml", 2, "/f/.xml.2"},                             // never a hidden name
        {"/f.d/order", 3, "/f.d/order.3"},                       // a dot in the folder is no extension
        {"/f/" + longStem + ".xml", 2, "/f/" + cut + ".2.xml"},  // cut to what a file system takes
    };
    for (const Case& c : kCases) EXPECT_EQ(NumberedFileName(c.target, c.number), c.numbered) << c.target;
    // A name of two-byte letters is cut between letters, never inside one.
    std::string wide;
    // Each "å" is two bytes in this UTF-8 source, so NAME_MAX / 2 of them plus ".xml" is longer
    // than NAME_MAX. The cut must then fall on a letter boundary, which the ends_with check proves
    // by finding a whole "å" before ".2.xml".
    for (int i = 0; i < NAME_MAX / 2; ++i) wide += "å";
    const std::string numbered = ExtractFileName(NumberedFileName("/f/" + wide + ".xml", 2));
    EXPECT_LE(numbered.size(), static_cast<size_t>(NAME_MAX));
    EXPECT_TRUE(numbered.ends_with("å.2.xml")) << numbered;
}

// A move across file systems cut short by a kill leaves a partial copy in the archive folder: the
// next archiving there removes it, unless its writer still runs.
TEST_F(JobOperations, ArchivingRemovesThePartialCopiesOfAKilledWriterOnly) {
    // The child exits at once and is reaped, so its pid names a process that no longer runs. The
    // partial copy carrying that pid counts as left by a killed writer.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = ".~tvsave." + std::to_string(gone) + ".00000000000000ab";
    // The test's parent process is running, so a copy carrying its pid counts as still being
    // written and must survive.
    const std::string live = ".~tvsave." + std::to_string(::getppid()) + ".00000000000000cd";
    // The check runs once for each archiving path: a completed file into behandlade and a failed
    // file into felaktiga. Each path is expected to clear dead partial copies in its own target
    // folder.
    for (const char* folder : {"import/behandlade/", "import/felaktiga/"}) {
        events.lines.clear();
        Put(folder + dead, "partial");
        Put(folder + live, "being written");
        const std::string in = Put("import/obehandlade/order.xml", "order");
        if (std::string(folder) == "import/behandlade/")
            dm->ArchiveCompleteFile(in, "", WORK_IMPORT, true);
        else
            dm->ArchiveFailedFile(in, "", WORK_IMPORT);
        EXPECT_FALSE(Exists(folder + dead)) << folder;
        EXPECT_EQ(Read(folder + live), "being written") << folder;
        EXPECT_EQ(Read(folder + std::string("order.xml")), "order") << folder;
        ASSERT_GE(events.lines.size(), 2u);
        // The removal is reported as the first line inside the file's item, before the archiving
        // lines.
        EXPECT_EQ(events.lines[1], "8:Tog bort kvarlämnad temporär fil: " + Root(folder + dead)) << folder;
    }
}

// Only regular files whose names begin with "xformed_", in any letter case, move from obehandlade
// to felaktiga. c.xml and the folder named xformed_folder stay where they are, and a name
// collision follows the same numbered-name rule as a failed archive.
TEST_F(JobOperations, CleanUpMovesOnlyTransformedFiles) {
    Put("import/obehandlade/xformed_a.xml", "a");
    Put("import/obehandlade/XFORMED_b", "b");
    Put("import/obehandlade/c.xml", "c");
    Put("import/obehandlade/xformed_d.xml", "new d");
    Put("import/felaktiga/xformed_d.xml", "old d");
    folders.dir.MakeFolder("common/Brismark/Tollvane/default/import/obehandlade/xformed_folder");
    dm->CleanUpXFormed(WORK_IMPORT);
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"1:Rensar omvandlade filer: " + Root("import/obehandlade/"),
                                        "1:En fil med namnet [" + Root("import/felaktiga/xformed_d.xml") +
                                            "] fanns redan och ligger kvar; den nya sparas bredvid som [" +
                                            Root("import/felaktiga/xformed_d.2.xml") + "]"}));
    EXPECT_EQ(Read("import/felaktiga/xformed_a.xml"), "a");
    EXPECT_EQ(Read("import/felaktiga/XFORMED_b"), "b");
    EXPECT_TRUE(Exists("import/obehandlade/c.xml"));
    // One of that name had failed before: both are kept.
    EXPECT_FALSE(Exists("import/obehandlade/xformed_d.xml"));
    EXPECT_EQ(Read("import/felaktiga/xformed_d.xml"), "old d");
    EXPECT_EQ(Read("import/felaktiga/xformed_d.2.xml"), "new d");
    EXPECT_TRUE(DirectoryExists(Root("import/obehandlade/xformed_folder")));
}

TEST_F(JobOperations, TheCommandLineSelectionAnswersItsRegister) {
    // Before any command is set, the selection is an empty list rather than a null result, even
    // for the "any register" value -1.
    EXPECT_EQ(dm->getCommandLineSelection(-1)->Count(), 0);  // no command yet
    dm->SetLastCommand(std::make_unique<TXmlCommandHelper>("/ftg /srv/ftg /register 12 /id K-1001"));
    struct Row {
        int registry;
        int lines;
    };
    // The command gives register 12 and id K-1001. Rows -1 (any) and 12 find the one id, while 13
    // and 0 find nothing.
    constexpr Row kRows[] = {{-1, 1}, {12, 1}, {13, 0}, {0, 0}};
    for (const auto& row : kRows) {
        const auto selection = dm->getCommandLineSelection(row.registry);
        ASSERT_EQ(selection->Count(), row.lines) << row.registry;
        if (row.lines) {
            EXPECT_EQ(selection->Strings(0), "K-1001");
        }
    }
    // The command's flags do not count as extra parameters.
    EXPECT_EQ(dm->GetExtraParams()->Count(), 0);
    EXPECT_FALSE(dm->getCancelling());
    dm->setCancelling(true);
    EXPECT_TRUE(dm->getCancelling());
}

TEST_F(JobOperations, TheLogFileIsTheSettingOrTheDatedFileOfTheLogsFolder) {
    // The fallback is the logs folder below the settings root, with the current date as yyyymmdd
    // followed by ".txt".
    const std::string dated = Root("logs/") + FormatDateTime("yyyymmdd", Now()) + ".txt";
    // A plain file named blocker makes it impossible to create a folder of that name, so a log
    // path through it cannot be prepared.
    folders.dir.Write("blocker", "a file where a folder would have to be");
    struct Row {
        const char* name;
        std::string setting;
        std::string expected;
    };
    // A setting of only spaces counts as empty. A path whose folder exists or can be made is used
    // as given, and the missing folders get made. A path whose folder cannot be made, or a bare
    // file name, falls back to the dated file.
    const Row kRows[] = {
        {"empty", "  ", dated},
        {"an existing folder", folders.dir.Path("start/debug.log"), folders.dir.Path("start/debug.log")},
        {"a folder that can be made", folders.dir.Path("new/sub/debug.log"),
         folders.dir.Path("new/sub/debug.log")},
        {"a folder that cannot be made", folders.dir.Path("blocker/debug.log"), dated},
        {"no folder part", "debug.log", dated},
    };
    for (const auto& row : kRows) {
        Set("InstallningarCDS", {{"DEBUG_LOG_TO_FILE", row.setting}});
        EXPECT_EQ(dm->getLogFile(), row.expected) << row.name;
    }
    EXPECT_TRUE(DirectoryExists(folders.dir.Path("new/sub")));
    EXPECT_TRUE(DirectoryExists(Root("logs")));
}

TEST_F(JobOperations, NamedTimeStampsAreStoredAndReadBack) {
    const TDateTime noon = EncodeDateTime(2010, 5, 31, 12, 0, 0, 0);
    // A zero time is skipped before anything is written, so the file is never created and reads
    // return the caller's default.
    dm->SaveTimestampByName("Orders", 0);
    EXPECT_FALSE(Exists("timestamps.xml"));  // 0 stores nothing
    EXPECT_EQ(dm->GetTimestampByName("Orders", 7), 7);

    dm->SaveTimestampByName("Orders", noon);
    EXPECT_DOUBLE_EQ(dm->GetTimestampByName("Orders", 0), noon);
    EXPECT_EQ(dm->GetTimestampByName("orders", 3), 3);  // names differ by letter case
    const std::string once = Read("timestamps.xml");
    // Writing an unchanged value leaves the file's bytes identical.
    dm->SaveTimestampByName("Orders", noon);  // the same value: unchanged
    EXPECT_EQ(Read("timestamps.xml"), once);
    dm->SaveTimestampByName("Orders", noon + 1);  // another value is stored 1.5 seconds later
    // The tolerance of 1e-9 day is about 86 microseconds, far below the 1.5 seconds being checked.
    EXPECT_NEAR(dm->GetTimestampByName("Orders", 0), noon + 1 + 1.5 / 86400, 1e-9);
    EXPECT_TRUE(events.lines.empty());

    // A name is stored as an element name, as the tags checked below show. A name with spaces
    // fails, and the failure is reported as one level-3 line instead of thrown.
    dm->SaveTimestampByName("not a name", noon);
    ASSERT_EQ(events.lines.size(), 1u);
    EXPECT_EQ(events.lines[0].rfind("3:Misslyckades att spara timestamp:", 0), 0u) << events.lines[0];

    Put("timestamps.xml", "<quorvelprefs><Orders>");  // not well-formed: the default, no error
    EXPECT_EQ(dm->GetTimestampByName("Orders", 5), 5);
}

// A job run with "forcedot" and one without share "timestamps.xml": each reads the times the other
// wrote, fractions of a day included. Writing keeps the process's own decimal mark.
TEST_F(JobOperations, TimeStampsWrittenUnderOneDecimalMarkAreReadUnderTheOther) {
    // DefaultFormatSettings is process-wide, so the test restores it at the end to keep other
    // tests on their own settings.
    const TFormatSettings saved = DefaultFormatSettings();
    const TDateTime noon = EncodeDateTime(2010, 5, 31, 12, 0, 0, 0);
    struct MarkCase {
        const char* name;
        TFormatSettings writer, reader;
        const char* stored;
    };
    // noon on 31 May 2010 is day 40329.5. The comma writer stores "40329,5" and the dot writer
    // stores "40329.5", and each reader must parse the other's mark.
    const MarkCase cases[] = {
        {"Comma", test::SwedishSettings(), test::ForceDotSettings(), "<Comma>40329,5</Comma>"},
        {"Dot", test::ForceDotSettings(), test::SwedishSettings(), "<Dot>40329.5</Dot>"},
    };
    for (const MarkCase& c : cases) {
        DefaultFormatSettings() = c.writer;
        dm->SaveTimestampByName(c.name, noon);
        EXPECT_NE(Read("timestamps.xml").find(c.stored), std::string::npos) << c.name;
        DefaultFormatSettings() = c.reader;
        EXPECT_DOUBLE_EQ(dm->GetTimestampByName(c.name, 0), noon) << c.name;
    }
    // A semicolon is neither decimal mark, so the value reads as no number.
    Put("timestamps.xml", "<quorvelprefs><Odd>40329;5</Odd></quorvelprefs>");
    EXPECT_EQ(dm->GetTimestampByName("Odd", 7), 7);  // still no number: the default
    DefaultFormatSettings() = saved;
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(JobOperations, RunProgramWaitsForTheProgramOrSaysWhy) {
    // The script writes its first argument into out.txt in its working folder. Finding out.txt in
    // start shows that the third argument of RunProgram sets that folder and that the call waits
    // for the script to finish.
    const std::string script = folders.dir.Write("tool.sh", "#!/bin/sh\necho \"$1\" > out.txt\n");
    ::chmod(script.c_str(), 0755);
    dm->RunProgram(script, "hello", folders.dir.Path("start"));
    EXPECT_EQ(folders.dir.Read("start/out.txt"), "hello\n");
    try {
        // A program that cannot start raises an Exception carrying a fixed prefix and the launch
        // error. Reaching the next line means nothing was thrown.
        dm->RunProgram(folders.dir.Path("missing"), "", "");
        ADD_FAILURE() << "started a missing program";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Fel när extern applikation skulle köras: Failed to launch event");
    }
}

TEST_F(JobOperations, ImportOrderUpdateReadsAnXmlFile) {
    // The parsed file becomes XMLDocument1, and its root element's name proves which document was
    // loaded.
    dm->importOrderUpdate(folders.dir.Write("in.xml", "<orders/>"));
    EXPECT_EQ(dm->XMLDocument1().DocumentElement()->NodeName(), "orders");
    try {
        dm->importOrderUpdate(folders.dir.Path("missing.xml"));
        ADD_FAILURE() << "read a missing file";
    } catch (const Exception& e) {
        // Only the message's prefix is checked, because the rest depends on the read error.
        EXPECT_EQ(std::string(e.what()).rfind("Misslyckades med att läsa in xmlfil: ", 0), 0u) << e.what();
    }
}

TEST(StripChars, TheExportScrubKeepsLineBreaksAndLettersAndDropsOtherControls) {
    // The literal is split after "\x7F" and after "\x96" because a hex escape swallows every hex
    // digit that follows, so "d" or "e" would otherwise become part of the byte value. Tab and the
    // bytes 0x01, 0x1F and 0x7F are dropped, while CR, LF and the two-byte sequence stay.
    EXPECT_EQ(TMainDM::StripCharsInSet2("a\tb\r\nc\x01\x1F\x7F"
                                        "d\xC2\x96"
                                        "e"),
              "ab\r\ncd\xC2\x96"
              "e");
    std::array<bool, 256> set{};
    // å is U+00E5, so its entry removes the whole two-byte letter. ä (U+00E4) is not marked, and
    // €, above 255, stays as well.
    set[0xE5] = set['x'] = true;  // å and x
    EXPECT_EQ(TMainDM::StripCharsInSet("xåäx€", set), "ä€");
}

TEST_F(JobOperations, TheProvisioningRunMergesSetupIniIntoTheSavedSettings) {
    // A password longer than its field (30 characters) is cut, and the cut is reported by its key.
    const std::string longPassword = "abcdefghijklmnopqrstuvwxyz0123456789";
    folders.dir.Write("start/setup.ini",
                      "[General]\r\nVismaPath=/srv/adm\r\nAdminSQLAuthMode=2\r\n"
                      "IntegrationPassword=" +
                          longPassword + "\r\n");
    // Setup finds setup.ini in the current folder, so the folder is switched to start for the call
    // and switched back before checking.
    const std::string oldFolder = GetCurrentDir();
    SetCurrentDir(folders.dir.Path("start"));
    EXPECT_TRUE(dm->Setup());
    SetCurrentDir(oldFolder);
    // After a successful merge the setup file is removed, so a later start does not merge it
    // again.
    EXPECT_FALSE(FileExists(folders.dir.Path("start/setup.ini")));
    const std::string ini = Read("tollvane.ini");
    // Keys of setup.ini land under other names in tollvane.ini, and values keep the file's CRLF
    // line ends.
    EXPECT_NE(ini.find("SPCSPathSRC=/srv/adm\r\n"), std::string::npos);
    EXPECT_NE(ini.find("CompanySQLAuthMode=2\r\n"), std::string::npos);
    EXPECT_NE(ini.find("CompanyPassword=" + longPassword.substr(0, 30) + "\r\n"), std::string::npos);
    EXPECT_NE(log.Text().find("WARN Värdet av IntegrationPassword i setup.ini var för långt och kortades\n"),
              std::string::npos)
        << log.Text();
    // Only the key is logged. The first ten characters of the password, which are also part of the
    // stored value, must not appear anywhere in the log.
    EXPECT_EQ(log.Text().find("abcdefghij"), std::string::npos) << "a password never reaches the log";
}

}  // namespace
}  // namespace tv
