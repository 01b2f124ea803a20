// The process runner and the update check, with tiny updater scripts standing in for the updater.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "core/check_update_thread.h"
#include "core/shell_helper.h"
#include "platform/win/process.h"
#include "tests/support/captured_log.h"
#include "tests/support/main_thread_pump.h"
#include "tests/support/recording_shell.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

// A program folder holding an updater script with `body`.
std::string WithUpdater(const test::TempDir& dir, const std::string& body) {
    // chmod 0755 lets the "#!/bin/sh" script run directly; the folder is returned, not the script,
    // because the check takes a program folder.
    std::string path = dir.Write("prog/QuorvelUpdater", "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return dir.Path("prog");
}

// Runs the check and waits for its answer on the main thread.
std::optional<int> Check(const std::string& programFolder, int waitMs = kUpdateCheckWaitMs) {
    std::optional<int> answer;
    // Start returning false gives nullopt. Otherwise the callback fills answer on the main thread,
    // which PumpUntil runs for up to 20000 ms, and answer stays empty if that time runs out.
    if (!TCheckUpdateThread::Start(
            programFolder, [&](int code) { answer = code; }, waitMs))
        return std::nullopt;
    test::PumpUntil([&] { return answer.has_value(); }, 20000);
    return answer;
}

struct AnswerCase {
    const char* rule;
    const char* body;
    int exitCode;
    bool available;
};
// Only exit code 1 counts as an update being available.
constexpr AnswerCase kAnswers[] = {
    {"exit 1: an update is available", "exit 1", 1, true},
    {"exit 0: the latest version is installed", "exit 0", 0, false},
    {"any other code: no update", "exit 2", 2, false},
};

TEST(UpdateCheck, TheUpdatersExitCodeDecides) {
    test::TempDir dir;
    for (const auto& c : kAnswers) {
        auto answer = Check(WithUpdater(dir, c.body));
        ASSERT_TRUE(answer.has_value()) << c.rule;
        EXPECT_EQ(*answer, c.exitCode) << c.rule;
        EXPECT_EQ(IsUpdateAvailable(*answer), c.available) << c.rule;
    }
}

TEST(UpdateCheck, TheUpdaterIsAskedInTheProgramFolderWithCheckversion) {
    test::TempDir dir;
    // The script writes its working folder and then its arguments to "asked", which shows both
    // where it ran and that its one argument was checkversion.
    std::string folder = WithUpdater(dir, "pwd > asked; echo \"$@\" >> asked; exit 0");
    ASSERT_TRUE(Check(folder).has_value());
    EXPECT_EQ(dir.Read("prog/asked"), folder + "\ncheckversion\n");
}

TEST(UpdateCheck, WithoutTheUpdaterNoThreadStarts) {
    test::TempDir dir;
    bool called = false;
    // The folder has no updater script, so Start returns false and the callback is never called,
    // even after 100 ms of pumping.
    EXPECT_FALSE(TCheckUpdateThread::Start(dir.Root(), [&](int) { called = true; }));
    test::PumpFor(100);
    EXPECT_FALSE(called);
}

TEST(UpdateCheck, AnUpdaterThatRunsTooLongReadsAsStillActiveAndKeepsRunning) {
    test::TempDir dir;
    // exec replaces the shell with sleep, so the pid written is that of the sleeping process,
    // which the test kills at the end.
    std::string folder = WithUpdater(dir, "echo $$ > pid; exec sleep 30");
    // A 300 ms wait is far shorter than the 30 s sleep, so the answer comes before the updater
    // ends.
    auto answer = Check(folder, 300);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, STILL_ACTIVE);
    EXPECT_FALSE(IsUpdateAvailable(*answer)) << "so the notice says the latest version is installed";
    int pid = std::stoi(dir.Read("prog/pid"));
    EXPECT_EQ(::kill(pid, 0), 0) << "the updater is left running";
    ::kill(pid, SIGKILL);
}

// Whether the process runs (a zombie waiting for its parent has ended).
bool Running(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The state letter follows ") " after the command name, which is searched from the right
    // because the name itself may hold ')'. A missing stat file counts as not running, and 'Z' as
    // ended.
    const size_t state = line.rfind(')');
    return state != std::string::npos && state + 2 < line.size() && line[state + 2] != 'Z';
}

TEST(UpdateCheck, ACheckStillRunningEndsWithTheProgramAndPostsNothing) {
    test::TempDir dir;
    // The updater starts a child sleep and waits on it, writing both pids to files that the test
    // polls for.
    std::string folder = WithUpdater(dir, "sleep 30 & echo $! > child; echo $$ > pid; wait");
    bool answered = false;
    ASSERT_TRUE(TCheckUpdateThread::Start(folder, [&](int) { answered = true; }));
    test::PumpUntil([&] { return dir.Exists("prog/pid") && dir.Exists("prog/child"); }, 20000);
    const int updater = std::stoi(dir.Read("prog/pid")), child = std::stoi(dir.Read("prog/child"));
    ASSERT_TRUE(Running(updater));
    TCheckUpdateThread::Stop();
    test::PumpFor(100);
    EXPECT_FALSE(Running(updater));
    // The child may take up to 100 × 20 ms to be gone.
    for (int i = 0; i < 100 && Running(child); ++i) test::PumpFor(20);
    EXPECT_FALSE(Running(child)) << "what the updater started ends too";
    EXPECT_FALSE(answered);
}

TEST(ShellHelper, AProgramThatCannotStartRaisesTheLaunchTextAndLogsWhy) {
    test::CapturedLog log;
    test::TempDir dir;
    int exitCode = -7;
    try {
        // A missing program throws "Failed to launch event", leaves exitCode at -7 and logs the
        // reason.
        TShellHelper::CreateAndWaitForProcess(dir.Path("missing"), 1000, "a b", "", exitCode, SW_HIDE);
        ADD_FAILURE() << "started";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Failed to launch event");
    }
    EXPECT_EQ(exitCode, -7);
    EXPECT_NE(log.Text().find("ERROR Failed to launch event"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("Kan inte starta \"" + dir.Path("missing") + "\""), std::string::npos)
        << log.Text();
}

TEST(ShellHelper, ParametersAreSplitWithoutAShellAndTheFolderIsHonoured) {
    test::TempDir dir;
    std::string work = dir.MakeFolder("work");
    int exitCode = -1;
    // No shell parses the parameters: quotes group words, while ";" and "$x" pass through as they
    // are, so "a;b $x" becomes $0 of sh -c. The folder sets $PWD, and exit 6 returns in exitCode.
    TShellHelper::CreateAndWaitForProcess("sh", 5000,
                                          "-c 'printf \"%s|\" \"$0\" $PWD > out; exit 6' \"a;b $x\"", work,
                                          exitCode, SW_SHOWNORMAL);
    EXPECT_EQ(exitCode, 6);
    EXPECT_EQ(dir.Read("work/out"), "a;b $x|" + work + "|");
}

TEST(ShellHelper, OpenExplorerShowsTheFileThroughTheShellService) {
    // RecordingShell records each path handed to the shell service.
    test::RecordingShell shell;
    TShellHelper::OpenExplorer("/w/import/behandlade/a.xml");
    EXPECT_EQ(shell.shown, std::vector<std::string>{"/w/import/behandlade/a.xml"});
}

}  // namespace
}  // namespace tv
