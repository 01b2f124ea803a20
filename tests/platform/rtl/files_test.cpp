/*
 * Checks the file-system helpers on real temporary folders: path texts, existence tests, folder
 * creation and removal, copies and moves, listings, replacement temporaries, temporary files, and
 * the program and current folders. Errors are checked through the message of the EInOutError they
 * raise, a Swedish lead text naming the path followed by the system's error text. A fixture swaps
 * the rename step for one that always fails with EXDEV, driving MoveFile and MoveFileReplace down
 * their copy-then-delete path, and puts the previous step back afterwards. Tests that change
 * process-wide state set it back before they end.
 */
#include "platform/rtl/files.h"

#include "platform/rtl/exception.h"
#include "platform/rtl/replacement_temps.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tv {
namespace {

using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

template <typename F>
std::string InOutErrorOf(F&& action) {
    try {
        action();
    } catch (const EInOutError& e) {
        return e.Message;
    }
    return "(no error)";
}

// ---- path texts ----

struct PathCase {
    const char* name;
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
    const char* withTxt;
};
// ExtractFilePath keeps the trailing slash and ExtractFileDir drops it, except for the root, which
// stays "/". The extension is only the part from the last dot, and only inside the file name;
// ChangeFileExt appends when there is none, even to an empty name.
constexpr PathCase kPathCases[] = {
    {"a/b/c.xml", "a/b/", "a/b", "c.xml", ".xml", "a/b/c.txt"},
    {"/c.tar.gz", "/", "/", "c.tar.gz", ".gz", "/c.tar.txt"},
    {"plain", "", "", "plain", "", "plain.txt"},
    {"dir.d/name", "dir.d/", "dir.d", "name", "", "dir.d/name.txt"},  // a dot in a folder is no extension
    {"folder/", "folder/", "folder", "", "", "folder/.txt"},
    {"", "", "", "", "", ".txt"},
};

TEST(Files, PathTextsUseTheSlash) {
    for (const auto& c : kPathCases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
        EXPECT_EQ(ChangeFileExt(c.name, ".txt"), c.withTxt) << c.name;
    }
    EXPECT_EQ(ChangeFileExt("a.xml", ""), "a");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a"), "a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a/"), "a/");
    // An empty path gains the delimiter and becomes "/", and removing the delimiter never empties
    // the root.
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a/"), "a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
}

// ---- existence, folders, deletion ----

TEST(Files, ExistsTellsFilesFromFolders) {
    test::TempDir dir;
    dir.Write("f.txt", "x");
    dir.MakeFolder("sub");
    ASSERT_EQ(::symlink(dir.Path("f.txt").c_str(), dir.Path("link").c_str()), 0);
    struct Row {
        std::string path;
        bool file, folder;
    };
    // A symbolic link to a file counts as a file, a trailing slash still names the folder, and an
    // empty path is neither.
    const Row rows[] = {
        {dir.Path("f.txt"), true, false}, {dir.Path("sub"), false, true},   {dir.Path("sub/"), false, true},
        {dir.Path("link"), true, false},  {dir.Path("none"), false, false}, {"", false, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(FileExists(r.path), r.file) << r.path;
        EXPECT_EQ(DirectoryExists(r.path), r.folder) << r.path;
    }
}

TEST(Files, ForceDirectoriesCreatesEveryMissingLevel) {
    test::TempDir dir;
    ForceDirectories(dir.Path("a/b/c/"));
    EXPECT_TRUE(DirectoryExists(dir.Path("a/b/c")));
    ForceDirectories(dir.Path("a/b"));  // existing: fine
    dir.Write("file", "x");
    // A path through an existing plain file fails with the system's text for that case.
    EXPECT_EQ(InOutErrorOf([&] { ForceDirectories(dir.Path("file/sub")); }),
              "Kan inte skapa mappen \"" + dir.Path("file/sub") + "\". Not a directory");
    // An empty path is refused as an invalid file name, not with a system error text.
    EXPECT_EQ(InOutErrorOf([&] { ForceDirectories(""); }), "Ogiltigt filnamn \"\"");
}

TEST(Files, DeleteAndRemoveReportTheSystemText) {
    test::TempDir dir;
    dir.Write("f", "x");
    DeleteFile(dir.Path("f"));
    EXPECT_FALSE(FileExists(dir.Path("f")));
    EXPECT_EQ(InOutErrorOf([&] { DeleteFile(dir.Path("f")); }),
              "Kan inte ta bort filen \"" + dir.Path("f") + "\". No such file or directory");
    dir.Write("full/x", "x");
    EXPECT_THAT(InOutErrorOf([&] { RemoveDir(dir.Path("full")); }), HasSubstr("Directory not empty"));
    DeleteFile(dir.Path("full/x"));
    RemoveDir(dir.Path("full"));
    EXPECT_FALSE(DirectoryExists(dir.Path("full")));
    // A name holding a NUL byte cannot reach a C-string system call intact, so it is refused as
    // invalid; the expected text is built with its length so the NUL stays inside it.
    EXPECT_EQ(InOutErrorOf([&] { DeleteFile(std::string("a\0b", 3)); }),
              std::string("Ogiltigt filnamn \"a\0b\"", 22));
}

TEST(Files, SizeAndModificationTime) {
    test::TempDir dir;
    dir.Write("f", "12345");
    EXPECT_EQ(FileSize(dir.Path("f")), 5);
    auto age = std::chrono::system_clock::now() - FileModificationTime(dir.Path("f"));
    EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(5));
    EXPECT_THROW(FileSize(dir.Path("none")), EInOutError);
    // A folder is refused: FileSize only answers for files.
    EXPECT_THROW(FileSize(dir.Root()), EInOutError);
    EXPECT_THROW(FileModificationTime(dir.Path("none")), EInOutError);
}

// ---- copies and moves ----

// Makes `path`'s modification time a fixed moment, so that a copy can be seen to keep it.
void SetOldTime(const std::string& path) {
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::vector<std::string> Entries(const test::TempDir& dir, const char* sub = "") {
    return Sorted(ListFolder(dir.Path(sub), "*", TListKind::All));
}

TEST(Files, CopyRefusesOrReplacesAnExistingTarget) {
    test::TempDir dir;
    const std::string source = dir.Write("src.txt", "new");
    const std::string target = dir.Write("dst.txt", "old");
    ::chmod(source.c_str(), 0640);
    // The source gets unusual permission bits and an old time so that the replacing copy can be
    // shown to carry both over; the refused copy first shows the target keeps its content.
    SetOldTime(source);

    EXPECT_EQ(InOutErrorOf([&] { CopyFile(source, target, false); }),
              "Kan inte kopiera filen \"" + source + "\" till \"" + target + "\". File exists");
    EXPECT_EQ(dir.Read("dst.txt"), "old");

    CopyFile(source, target, true);
    EXPECT_EQ(dir.Read("dst.txt"), "new");
    EXPECT_EQ(FileModificationTime(target), FileModificationTime(source));
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    CopyFile(source, dir.Path("fresh.txt"), false);
    EXPECT_EQ(dir.Read("fresh.txt"), "new");
    EXPECT_THAT(Entries(dir), ElementsAre("dst.txt", "fresh.txt", "src.txt"));  // nothing left behind
    EXPECT_THROW(CopyFile(dir.Path("none"), dir.Path("x"), true), EInOutError);
    EXPECT_THROW(CopyFile(source, dir.Path("no/folder/x"), true), EInOutError);
}

TEST(Files, MoveRefusesAnExistingTargetAndMoveReplaceReplacesIt) {
    test::TempDir dir;
    const std::string a = dir.Write("a.xml", "A");
    const std::string b = dir.Write("b.xml", "B");

    EXPECT_EQ(InOutErrorOf([&] { MoveFile(a, b); }),
              "Kan inte flytta filen \"" + a + "\" till \"" + b + "\". File exists");
    EXPECT_EQ(dir.Read("a.xml"), "A");  // both untouched
    EXPECT_EQ(dir.Read("b.xml"), "B");

    MoveFileReplace(a, b);
    EXPECT_FALSE(FileExists(a));
    EXPECT_EQ(dir.Read("b.xml"), "A");

    MoveFile(b, dir.Path("c.xml"));  // a free name
    EXPECT_THAT(Entries(dir), ElementsAre("c.xml"));
    dir.MakeFolder("sub/inner");
    MoveFile(dir.Path("sub"), dir.Path("moved"));  // folders move too
    EXPECT_TRUE(DirectoryExists(dir.Path("moved/inner")));
    EXPECT_THAT(InOutErrorOf([&] { MoveFile(dir.Path("gone"), dir.Path("x")); }),
                HasSubstr("No such file or directory"));
}

// The rename step of a move between two file systems: it always refuses with EXDEV.
int RenameAcrossDevices(const char*, const char*, bool) {
    // Setting errno matters because the move reports the system text for it, as the folder case
    // below shows.
    errno = EXDEV;
    return -1;
}

class CrossDeviceMove : public ::testing::Test {
protected:
    // SetRenameCall returns the step it replaces; TearDown puts it back even when a test fails, so
    // later tests rename normally.
    void SetUp() override { previous_ = SetRenameCall(&RenameAcrossDevices); }
    void TearDown() override { SetRenameCall(previous_); }
    TRenameCall previous_ = nullptr;
    test::TempDir dir;
};

TEST_F(CrossDeviceMove, CopiesThenDeletesTheSource) {
    const std::string source = dir.Write("in/a.xml", "A");
    SetOldTime(source);
    const auto time = FileModificationTime(source);
    dir.MakeFolder("out");
    MoveFile(source, dir.Path("out/a.xml"));
    EXPECT_FALSE(FileExists(source));
    EXPECT_EQ(dir.Read("out/a.xml"), "A");
    // The copy path keeps the modification time as a plain rename would.
    EXPECT_EQ(FileModificationTime(dir.Path("out/a.xml")), time);
    // No work file is left beside the moved file.
    EXPECT_THAT(Entries(dir, "out"), ElementsAre("a.xml"));
}

TEST_F(CrossDeviceMove, StillRefusesAnExistingTarget) {
    const std::string source = dir.Write("a.xml", "A");
    const std::string target = dir.Write("b.xml", "B");
    EXPECT_EQ(InOutErrorOf([&] { MoveFile(source, target); }),
              "Kan inte flytta filen \"" + source + "\" till \"" + target + "\". File exists");
    EXPECT_EQ(dir.Read("a.xml"), "A");
    EXPECT_EQ(dir.Read("b.xml"), "B");
    EXPECT_THAT(Entries(dir), ElementsAre("a.xml", "b.xml"));
}

TEST_F(CrossDeviceMove, ReplaceReplaces) {
    const std::string source = dir.Write("a.xml", "A");
    const std::string target = dir.Write("b.xml", "B");
    MoveFileReplace(source, target);
    EXPECT_FALSE(FileExists(source));
    EXPECT_EQ(dir.Read("b.xml"), "A");
}

TEST_F(CrossDeviceMove, AFolderCannotMove) {
    dir.MakeFolder("sub");
    // A folder is not copied: when rename reports EXDEV for it, the move fails with that system
    // text and the folder stays.
    EXPECT_THAT(InOutErrorOf([&] { MoveFile(dir.Path("sub"), dir.Path("other")); }),
                HasSubstr("Invalid cross-device link"));
    EXPECT_TRUE(DirectoryExists(dir.Path("sub")));
}

// A source that cannot be deleted (its folder read-only) leaves nothing moved: no copy, and a
// target it would replace as it was.
TEST_F(CrossDeviceMove, ASourceThatCannotBeDeletedLeavesNoCopyBehind) {
    const std::string source = dir.Write("ro/a.xml", "A");
    const std::string folder = dir.Path("ro");
    ::chmod(folder.c_str(), 0500);  // the file cannot be unlinked from here
    // With rights that ignore folder permissions, the folder is made a read-only file system.
    bool mounted = false;
    // A read-only folder that is still writable means the process has rights that ignore
    // permissions; a read-only bind mount over it then gives a refusal instead. If either mount
    // step fails, write access is restored before skipping.
    if (::access(folder.c_str(), W_OK) == 0) {
        mounted = ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (!mounted ||
            ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            // Detaching undoes a bind mount that could not be made read-only.
            if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
            ::chmod(folder.c_str(), 0700);
            GTEST_SKIP() << "running with rights that ignore folder permissions, and may not mount";
        }
    }
    dir.Write("out/b.xml", "B");
    // Either text is accepted: the refusal comes from folder permissions in one setup and from the
    // read-only mount in the other.
    EXPECT_THAT(InOutErrorOf([&] { MoveFile(source, dir.Path("out/a.xml")); }),
                AnyOf(HasSubstr("Permission denied"), HasSubstr("Read-only file system")));
    EXPECT_THAT(InOutErrorOf([&] { MoveFileReplace(source, dir.Path("out/b.xml")); }),
                AnyOf(HasSubstr("Permission denied"), HasSubstr("Read-only file system")));
    // The mount and the rights are undone before reading, so the checks below see a normal folder.
    if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(dir.Read("ro/a.xml"), "A");
    EXPECT_EQ(dir.Read("out/b.xml"), "B");
    // std::filesystem is used here because ListFolder never lists replacement temporaries.
    std::vector<std::string> out;  // hidden work files too
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path("out")))
        out.push_back(entry.path().filename());
    EXPECT_THAT(out, ElementsAre("b.xml"));
}

// The copy cannot take the target's name once the source is gone (a folder stands there): the move
// says so, and the content goes back under the source's name, no copy left beside the target.
TEST_F(CrossDeviceMove, AFinalRenameThatFailsPutsTheContentBackAndSaysSo) {
    const std::string source = dir.Write("in/a.xml", "A");
    dir.Write("out/b.xml/inside", "B");
    EXPECT_EQ(
        InOutErrorOf([&] { MoveFileReplace(source, dir.Path("out/b.xml")); }),
        "Kan inte flytta filen \"" + source + "\" till \"" + dir.Path("out/b.xml") + "\". Is a directory");
    EXPECT_EQ(dir.Read("in/a.xml"), "A");
    EXPECT_EQ(dir.Read("out/b.xml/inside"), "B");
    EXPECT_THAT(Entries(dir, "in"), ElementsAre("a.xml"));  // hidden work files are listed too
    EXPECT_THAT(Entries(dir, "out"), ElementsAre("b.xml"));
}

// ---- listings ----

TEST(Files, ListFolderWithMasksIncludesHiddenEntries) {
    test::TempDir dir;
    for (const char* name : {"a.xml", "B.XML", ".hidden.xml", "xformed_a", "XFORMED_b.xml", "notes.txt"})
        dir.Write(name, "x");
    dir.MakeFolder("folder.xml");
    dir.MakeFolder(".git");

    struct Row {
        const char* mask;
        TListKind kind;
        std::vector<std::string> names;
    };
    // Masks match without regard to case and include names starting with a dot; the kind picks
    // files, folders or both, so the folder with a matching name appears only under All or
    // Folders.
    const Row rows[] = {
        {"*.xml", TListKind::Files, {".hidden.xml", "B.XML", "XFORMED_b.xml", "a.xml"}},
        {"xformed*.*", TListKind::Files, {"XFORMED_b.xml", "xformed_a"}},
        {"*.*", TListKind::Folders, {".git", "folder.xml"}},
        {"*.xml", TListKind::All, {".hidden.xml", "B.XML", "XFORMED_b.xml", "a.xml", "folder.xml"}},
        {"?.xml", TListKind::Files, {"B.XML", "a.xml"}},
        {"*.pas", TListKind::All, {}},
    };
    for (const auto& r : rows) EXPECT_EQ(Sorted(ListFolder(dir.Root(), r.mask, r.kind)), r.names) << r.mask;
    // dir.Folder() names the same folder with a trailing slash, and the listing is the same.
    EXPECT_EQ(Sorted(ListFolder(dir.Folder(), "*.txt", TListKind::Files)),
              std::vector<std::string>{"notes.txt"});
    EXPECT_THAT(ListFolder(dir.Path("missing"), "*", TListKind::All), IsEmpty());
    // A missing folder or a path to a file lists nothing instead of raising an error.
    EXPECT_THAT(ListFolder(dir.Path("notes.txt"), "*", TListKind::All), IsEmpty());
}

// The temporaries a killed run left: no mask lists them, and the next run over the folder removes
// those whose process no longer runs, keeping its own and those of runs still going.
TEST(Files, ReplacementTemporariesAreNeverListedAndGoOnceTheirWriterIsGone) {
    test::TempDir dir;
    dir.Write("order.xml", "x");
    std::string mine;
    // A temporary of this process, which must survive the cleanup because its writer still runs.
    const int fd = CreateReplacementTemp(dir.Folder(), 0600, mine);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // A process that has ended: a child that ran and was waited for.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // A save temporary carrying the ended child's process id, so it counts as left by a process
    // that no longer runs.
    const std::string dead = ".~tvsave." + std::to_string(gone) + ".00000000000000ab";
    for (const std::string& name :
         {dead, std::string(".~tvsave.0123456789abcdef"), std::string(".~tvcopy.Xy12Zq")})
        dir.Write(name, "left");
    EXPECT_THAT(ListFolder(dir.Root(), "*.*", TListKind::Files), ElementsAre("order.xml"));
    EXPECT_THAT(ListFolder(dir.Root(), "*", TListKind::All), ElementsAre("order.xml"));

    // RemoveLeftReplacementTemps returns the names it removed: the dead child's file and the other
    // two left names, while this process's own temporary stays.
    EXPECT_EQ(Sorted(RemoveLeftReplacementTemps(dir.Root())),
              Sorted({dead, ".~tvcopy.Xy12Zq", ".~tvsave.0123456789abcdef"}));
    EXPECT_TRUE(FileExists(mine));
    // A second run finds nothing left, and a missing folder gives an empty result rather than an
    // error.
    EXPECT_THAT(RemoveLeftReplacementTemps(dir.Root()), IsEmpty());
    EXPECT_THAT(RemoveLeftReplacementTemps(dir.Path("missing")), IsEmpty());
}

TEST(Files, FindNameInFolderIgnoresCase) {
    test::TempDir dir;
    dir.Write("ReadMe.TXT", "x");
    dir.Write("exact", "x");
    dir.Write("EXACT", "x");
    EXPECT_EQ(FindNameInFolder(dir.Root(), "readme.txt"), "ReadMe.TXT");
    EXPECT_EQ(FindNameInFolder(dir.Root(), "EXACT"), "EXACT");  // the exact name first
    EXPECT_EQ(FindNameInFolder(dir.Root(), "missing"), std::nullopt);
    // A missing folder answers nullopt, the same as a missing name.
    EXPECT_EQ(FindNameInFolder(dir.Path("none"), "readme.txt"), std::nullopt);
}

// ---- temporary files, the program ----

TEST(Files, CreateTempFileMakesNewEmptyFiles) {
    test::TempDir dir;
    std::string first = CreateTempFile("KV_", dir.Root());
    std::string second = CreateTempFile("KV_", dir.Root());
    EXPECT_NE(first, second);
    EXPECT_EQ(ExtractFilePath(first), dir.Folder());
    EXPECT_TRUE(ExtractFileName(first).starts_with("KV_"));
    EXPECT_EQ(FileSize(first), 0);
    // A prefix that would lead out of the given folder is refused, as is a missing folder.
    EXPECT_THROW(CreateTempFile("../x", dir.Root()), EInOutError);
    EXPECT_THROW(CreateTempFile("KV_", dir.Path("missing")), EInOutError);
    EXPECT_EQ(GetTempFolder().back(), '/');
}

TEST(Files, ProgramFileIsTheRunningOneUnlessATestNamesAnother) {
    EXPECT_TRUE(FileExists(ProgramFileName()));
    EXPECT_EQ(ExtractFileName(ProgramFileName()), "test_rtl");
    EXPECT_EQ(ProgramFolder(), ExtractFilePath(ProgramFileName()));
    // SetProgramFileName overrides the reported program path, and ProgramFolder follows it with a
    // trailing slash; an empty name returns to the running executable, which also leaves the
    // process-wide value as other tests expect it.
    SetProgramFileName("/opt/tollvane/tollvane");
    EXPECT_EQ(ProgramFolder(), "/opt/tollvane/");
    SetProgramFileName("");
    EXPECT_EQ(ExtractFileName(ProgramFileName()), "test_rtl");
}

TEST(Files, CurrentFolder) {
    test::TempDir dir;
    // The current folder is process-wide, so it is saved and set back; the check compares with
    // realpath's form because the temporary folder's text can differ from the resolved path
    // through symbolic links.
    const std::string before = GetCurrentDir();
    SetCurrentDir(dir.Root());
    char resolved[4096];
    ASSERT_NE(::realpath(dir.Root().c_str(), resolved), nullptr);
    EXPECT_EQ(GetCurrentDir(), resolved);
    SetCurrentDir(before);
    EXPECT_THROW(SetCurrentDir(dir.Path("missing")), EInOutError);
}

}  // namespace
}  // namespace tv
