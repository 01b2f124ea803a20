// Child processes: argument splitting, exit codes, time-outs that leave the child running, working
// folders and programs that cannot be started.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "platform/win/process.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

struct SplitCase {
    const char* rule;
    const char* text;
    std::vector<std::string> args;
};
// SplitCommandLine groups by either kind of quote and keeps a backslash as an ordinary character,
// so Windows-style paths such as C:\Data pass through unchanged.
const SplitCase kSplitCases[] = {
    {"blanks and tabs separate", "checkversion  a\tb", {"checkversion", "a", "b"}},
    {"double quotes group", "\"/home/u/My Files\" x", {"/home/u/My Files", "x"}},
    {"single quotes group", "'a b'c", {"a bc"}},
    {"a backslash is an ordinary character",
     "/ftg C:\\Data export\\default_smart.pas",
     {"/ftg", "C:\\Data", "export\\default_smart.pas"}},
    {"an empty quoted argument is kept", "a \"\" b", {"a", "", "b"}},
    {"a quote inside the other kind is text", "\"it's\"", {"it's"}},
    {"nothing but blanks", "   ", {}},
    {"an unclosed quote runs to the end", "\"a b", {"a b"}},
};

TEST(Process, SplitCommandLineReadsQuotesWithoutAShell) {
    for (const auto& c : kSplitCases) EXPECT_EQ(SplitCommandLine(c.text), c.args) << c.rule;
}

// Writes the body under a sh first line and makes it executable with 0755; the path returned is
// the one given to Start.
std::string Script(const test::TempDir& dir, const std::string& name, const std::string& body) {
    std::string path = dir.Write(name, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

// How long a test waits for a short child to end; the wait ends as soon as it does.
constexpr int kChildEndWaitMs = 60000;

// Signal 0 sends nothing and only checks that the process exists; a zombie still passes this
// check.
bool Alive(int pid) {
    return ::kill(pid, 0) == 0;
}

struct ExitCase {
    const char* rule;
    const char* body;
    int exitCode;
};
// A child ended by a signal reports 128 plus the signal number, as a shell does: SIGTERM gives 143
// on Linux, where SIGTERM is 15.
constexpr ExitCase kExitCases[] = {
    {"success", "exit 0", 0},
    {"the updater's answer for an update", "exit 1", 1},
    {"any code comes back", "exit 77", 77},
    {"a signal reads as 128 plus its number", "kill -TERM $$", 128 + SIGTERM},
    {"standard input is empty, never a terminal", "cat >/dev/null; exit 5", 5},
};

TEST(Process, WaitGivesTheExitCode) {
    test::TempDir dir;
    for (const auto& c : kExitCases) {
        // Every case rewrites the same s.sh; the previous child has been waited for before the
        // file is written again.
        auto child = TChildProcess::Start(Script(dir, "s.sh", c.body), {});
        EXPECT_EQ(child.Wait(kChildEndWaitMs), c.exitCode) << c.rule;
        EXPECT_TRUE(child.Ended()) << c.rule;
    }
}

TEST(Process, ArgumentsArriveAsGivenAndAProgramNameIsFoundOnThePath) {
    test::TempDir dir;
    // sh is found on the path; with -c, the word after the script becomes $0 (the output file) and
    // the rest become $@, so printf writes each argument followed by a bar.
    auto child =
        TChildProcess::Start("sh", {"-c", "printf '%s|' \"$@\" > \"$0\"", dir.Path("args"), "a b", "C:\\x"});
    ASSERT_EQ(child.Wait(kChildEndWaitMs), 0);
    EXPECT_EQ(dir.Read("args"), "a b|C:\\x|");
}

TEST(Process, TheWorkingFolderIsHonouredAndARelativeProgramIsTakenFromTheCurrentFolder) {
    test::TempDir dir;
    std::string work = dir.MakeFolder("work");
    // The script lies in bin/ under the root while the child works in work/: the relative name is
    // resolved against the test's current folder, not the child's working folder.
    Script(dir, "bin/where.sh", "pwd > where.txt");
    std::optional<TChildProcess> child;
    {
        // Back to the old folder also when the start raises, so no later test runs in a removed one.
        struct InFolder {
            std::filesystem::path old = std::filesystem::current_path();
            explicit InFolder(const std::string& folder) { std::filesystem::current_path(folder); }
            ~InFolder() { std::filesystem::current_path(old); }
        } inRoot(dir.Root());
        // Started inside the block, so the old folder is back before the wait, whether Start
        // returns or raises.
        child = TChildProcess::Start("bin/where.sh", {}, work);
    }
    ASSERT_EQ(child->Wait(kChildEndWaitMs), 0);
    EXPECT_EQ(dir.Read("work/where.txt"), work + "\n");
}

TEST(Process, ATimeOutGivesStillActiveAndLeavesTheChildRunningUntilItIsReaped) {
    test::TempDir dir;
    std::string script = Script(dir, "sleeper.sh", "echo $$ > \"$1\"; exec sleep 30");
    int pid;
    {
        auto child = TChildProcess::Start(script, {dir.Path("pid")});
        // The pid is kept because the object is destroyed at the end of the block, while the child
        // itself goes on running.
        pid = child.Pid();
        auto start = std::chrono::steady_clock::now();
        // After 200 ms Wait gives STILL_ACTIVE and neither kills the child nor keeps waiting for
        // it.
        EXPECT_EQ(child.Wait(200), STILL_ACTIVE);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(child.Ended());
    }
    // The object is gone; the child is not.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(Alive(pid));
    ::kill(pid, SIGKILL);
    // Reaped in the background: no zombie stays behind (a zombie still answers kill(pid, 0)).
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildEndWaitMs);
    // Polls every 10 ms for up to a minute; the loop ends once the process is gone, which requires
    // it to be reaped as well as killed.
    while (Alive(pid) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(Alive(pid));
}

TEST(Process, AProgramThatCannotBeStartedRaisesWithTheReason) {
    test::TempDir dir;
    std::string notExecutable = dir.Write("plain.txt", "text");
    struct Case {
        const char* rule;
        std::string program;
        std::string folder;
    };
    const Case cases[] = {
        {"a missing file", dir.Path("missing"), ""},
        {"a file that is not a program", notExecutable, ""},
        {"a name not on the path", "tollvane-no-such-program", ""},
        {"a missing working folder", "sh", dir.Path("nowhere")},
        {"an empty name", "", ""},
    };
    for (const auto& c : cases) {
        try {
            TChildProcess::Start(c.program, {}, c.folder);
            ADD_FAILURE() << c.rule << ": started";
        } catch (const EProcessError& e) {
            // Every failure message begins with the same text and the program name in quotes,
            // followed by the reason; rfind at 0 is a prefix test.
            EXPECT_EQ(std::string(e.Message).rfind("Kan inte starta \"" + c.program + "\". ", 0), 0u)
                << c.rule << ": " << e.Message;
        }
    }
}

}  // namespace
}  // namespace tv
