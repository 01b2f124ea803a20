// The work-folder moves of rules: single files into a side's subfolders, and the two walks over a
// rule's table of transformed files.

#include <gtest/gtest.h>

#include "platform/rtl/files.h"
#include "tests/core/main_dm/main_dm_fixture.h"

namespace tv {
namespace {

// Fixture that adds, to the shared main data module fixture, a two-column in-memory table of the
// shape the rule walks read: each record names a source file in "filename" and, optionally, its
// transformed copy in "cachefile".
class RuleFileMoves : public ::testing::Test, public test::MainDMFixture {
protected:
    // The fields must be defined before CreateDataSet, and the dataset must be created before
    // AddFile can append to it.
    RuleFileMoves() {
        files.FieldDefs().Add("filename", TFieldType::ftString, 255);
        files.FieldDefs().Add("cachefile", TFieldType::ftString, 255);
        files.CreateDataSet();
    }
    // An empty cacheFile means the record has no transformed copy, which the walks treat
    // differently from a copy that is named but absent on disk.
    void AddFile(const std::string& fileName, const std::string& cacheFile) {
        files.Append();
        files.FieldByName("filename").SetAsString(fileName);
        files.FieldByName("cachefile").SetAsString(cacheFile);
        files.Post();
    }
    // Takes a path relative to Root, so "export/skickas/plain.xml" names the file the walk placed
    // in the export side's folder of that name.
    std::string Read(const std::string& relative) const { return folders.dir.Read(Root(relative)); }
    bool Exists(const std::string& relative) const { return FileExists(Root(relative)); }

    // The walks visit records in the order AddFile appended them, which is the order the expected
    // log lines below follow.
    TClientDataSet files;
};

TEST_F(RuleFileMoves, TheExportWalkArchivesSourcesAndPlacesCopiesForSending) {
    const std::string plain = folders.dir.Write("got/plain.xml", "plain");
    const std::string source = folders.dir.Write("got/order.xml", "source");
    const std::string copy = folders.dir.Write("tmp/KV_1", "transformed");
    const std::string gone = folders.dir.Write("got/gone.xml", "gone");
    AddFile(plain, "");                              // no copy: copied for sending, then archived
    AddFile(source, copy);                           // a copy: the source archived, the copy sent
    AddFile(gone, folders.dir.Path("tmp/missing"));  // a copy named but missing: left alone
    AddFile(folders.dir.Path("got/never.xml"), "");  // no source: nothing
    // WORK_EXPORT picks the export side's folders; every record logs one "8:Flyttar tempfil:" line
    // with its source path, even the record whose source never existed, in table order.
    dm->RuleFileMoves().MoveTempFilesForArchiving(files, WORK_EXPORT);
    EXPECT_EQ(Read("export/skickas/plain.xml"), "plain");
    EXPECT_EQ(Read("export/behandlade/plain.xml"), "plain");
    EXPECT_EQ(Read("export/behandlade/order.xml"), "source");
    EXPECT_EQ(Read("export/skickas/order.xml"), "transformed");
    // The transformed copy is moved out of tmp, not copied, so its temp path is gone afterwards.
    EXPECT_FALSE(FileExists(copy));
    // A copy that is named but missing makes the walk leave the source where it was instead of
    // archiving it.
    EXPECT_TRUE(FileExists(gone));
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"8:Flyttar tempfil: " + plain, "8:Flyttar tempfil: " + source,
                                        "8:Flyttar tempfil: " + gone,
                                        "8:Flyttar tempfil: " + folders.dir.Path("got/never.xml")}));
}

TEST_F(RuleFileMoves, TheImportWalkPutsTransformedCopiesWhereTheCleanUpFindsThem) {
    const std::string source = folders.dir.Write("got/order.xml", "source");
    const std::string copy = folders.dir.Write("tmp/KV_2", "transformed");
    const std::string plain = folders.dir.Write("got/plain.xml", "plain");
    AddFile(source, copy);
    AddFile(plain, "");
    // MoveTempFilesForImport takes no side: a transformed copy lands in import/obehandlade under
    // "xformed_" plus the source's name (order.xml gives xformed_order.xml), while a record
    // without a copy is both placed there and archived under its own name.
    dm->RuleFileMoves().MoveTempFilesForImport(files);
    EXPECT_EQ(Read("import/obehandlade/xformed_order.xml"), "transformed");
    EXPECT_EQ(Read("import/behandlade/order.xml"), "source");
    EXPECT_EQ(Read("import/obehandlade/plain.xml"), "plain");
    EXPECT_EQ(Read("import/behandlade/plain.xml"), "plain");
    // Only the first line is checked; the import walk logs "Flyttar fil", not the export walk's
    // "Flyttar tempfil".
    EXPECT_EQ(events.lines.front(), "8:Flyttar fil: " + source);
}

TEST_F(RuleFileMoves, SingleMovesReplaceAndFailWithTheirOwnTexts) {
    TRuleFileMoves& moves = dm->RuleFileMoves();
    folders.dir.Write("common/Brismark/Tollvane/default/export/skickat/a.xml", "old");
    // The file written just above is the one Read finds as export/skickat/a.xml, so this passes
    // only if MoveToSent replaces the existing "old" file.
    moves.MoveToSent(folders.dir.Write("out/a.xml", "new"), WORK_EXPORT);
    EXPECT_EQ(Read("export/skickat/a.xml"), "new");
    // Called with true and the import side, the file still lands in import/felaktiga under its own
    // name.
    moves.ArchiveJunk(folders.dir.Write("out/b.xml", "b"), true, WORK_IMPORT);
    EXPECT_EQ(Read("import/felaktiga/b.xml"), "b");

    // The path is never written, so each call in the table fails on a missing source.
    const std::string missing = folders.dir.Path("out/missing.xml");
    struct Row {
        const char* name;
        std::function<void()> call;
        std::string message;
    };
    // Each operation has its own failure text, and the texts differ in small ways (a colon, the
    // path in brackets, or the path joined with no space), so a row matches only its own
    // operation's wording.
    const Row kRows[] = {
        {"ArchiveContent", [&] { moves.ArchiveContent(missing, WORK_EXPORT); },
         "Kunde inte flytta fil, gör detta manuellt " + missing},
        {"ArchiveJunk", [&] { moves.ArchiveJunk(missing, false, WORK_EXPORT); },
         "Kunde inte flytta fil, gör detta manuellt: " + missing},
        {"MoveToSent", [&] { moves.MoveToSent(missing, WORK_EXPORT); },
         "Kunde inte flytta fil, gör detta manuellt" + missing},
        {"MoveForExport", [&] { moves.MoveForExport(missing, "t.xml", WORK_EXPORT); },
         "Kunde inte flytta fil [" + missing + "], gör detta manuellt"},
        {"MoveForImport", [&] { moves.MoveForImport(missing, "t.xml", WORK_IMPORT); },
         "Kunde inte flytta fil [" + missing + "], gör detta manuellt"},
        {"CopyForExport", [&] { moves.CopyForExport(missing, "t.xml", WORK_EXPORT); },
         "Kunde inte kopiera fil, gör detta manuellt" + missing},
        {"CopyForImport", [&] { moves.CopyForImport(missing, "t.xml", WORK_IMPORT); },
         "Kunde inte kopiera fil [" + missing + "], gör detta manuellt"},
    };
    // A call that returns normally is a failure, and the row's name marks which operation it was.
    for (const auto& row : kRows) {
        try {
            row.call();
            ADD_FAILURE() << row.name << " did not fail";
        } catch (const Exception& e) {
            // The operation's text, then why the system refused.
            const std::string what = e.what();
            // The message must be exactly the row's text, then " (", then the system's reason,
            // which for a missing file ends in ". No such file or directory)".
            EXPECT_TRUE(what.starts_with(row.message + " (")) << row.name << ": " << what;
            EXPECT_TRUE(what.ends_with(". No such file or directory)")) << row.name << ": " << what;
        }
    }
}

// A rule's junk may be the only copy of what it got: it never replaces a file of its name in
// felaktiga but goes beside it, while an archive in behandlade is replaced, which a line names.
TEST_F(RuleFileMoves, JunkGoesBesideAFileOfItsNameAndAReplacedArchiveIsNamed) {
    TRuleFileMoves& moves = dm->RuleFileMoves();
    moves.ArchiveJunk(folders.dir.Write("got/b.xml", "first"), false, WORK_IMPORT);
    // The second b.xml does not replace the first: ".2" goes in before the extension, so b.xml
    // becomes b.2.xml and "first" stays under the plain name.
    moves.ArchiveJunk(folders.dir.Write("got/b.xml", "second"), true, WORK_IMPORT);
    EXPECT_EQ(Read("import/felaktiga/b.xml"), "first");
    EXPECT_EQ(Read("import/felaktiga/b.2.xml"), "second");
    moves.ArchiveContent(folders.dir.Write("got/c.xml", "first"), WORK_IMPORT);
    // The second ArchiveContent replaces the "first" c.xml in behandlade.
    moves.ArchiveContent(folders.dir.Write("got/c.xml", "second"), WORK_IMPORT);
    EXPECT_EQ(Read("import/behandlade/c.xml"), "second");
    // Only the two clashes log, both with the "1:" prefix; the first ArchiveJunk and the first
    // ArchiveContent find no file of their name and log nothing.
    EXPECT_EQ(events.lines, (std::vector<std::string>{
                                "1:En fil med namnet [" + Root("import/felaktiga/b.xml") +
                                    "] fanns redan och ligger kvar; den nya sparas bredvid som [" +
                                    Root("import/felaktiga/b.2.xml") + "]",
                                "1:Den tidigare arkiverade filen [" + Root("import/behandlade/c.xml") +
                                    "] ersattes av en ny fil med samma namn"}));
}

}  // namespace
}  // namespace tv
