/*
 * Runs the pscc and psrun tools as child processes and checks their exit status and standard
 * output. Tool builds the executable's path under the build directory, spawns it without a shell
 * with its standard output sent into a pipe, reads that pipe to end of file, then waits for the
 * exit. WriteScript puts each script into one temporary folder shared by every test. The tests
 * cover error messages with their row and column, listing and verifying, compiling what psrun
 * runs, and the usage text.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

// status stays -1 when the pipe or the spawn fails, and also when the child ends by a signal
// rather than by exiting.
struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs a tool built beside the tests with `args`, without a shell, and collects its standard output.
ToolRun Tool(const std::string& name, const std::vector<std::string>& args) {
    std::string exe = std::string(TV_BINARY_DIR) + "/tools/" + name + "/" + name;
    // argv[0] is the path itself; the strings in exe and copies outlive posix_spawn, so the raw
    // pointers stay valid. The args are copied because argv needs non-const char*.
    std::vector<char*> argv{exe.data()};
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    // posix_spawn needs argv to end with a null pointer.
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, descriptor 1 becomes the pipe's write end, and the read end is closed so that
    // only the parent holds it.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    ToolRun r;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) return r;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its own write end, or read would never see end of file because a
    // writer would still be open.
    close(fds[1]);
    char buf[4096];
    // Appends in chunks of up to 4096 bytes until read returns 0 at end of file or -1 on error.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // Reaps the child only after its output is drained, so a child that writes more than the pipe
    // holds cannot block forever.
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

ToolRun Pscc(const std::vector<std::string>& args) {
    return Tool("pscc", args);
}

// The scripts the tool is given, in one folder of this program's that is removed when it ends.
std::string WriteScript(const std::string& name, const std::string& text) {
    // Static, so the folder is created on the first call and every test writes into the same one.
    static const tv::test::TempDir dir;
    return dir.Write(name, text);
}

TEST(Pscc, PrintsEveryMessageAndFailsWithStatusOne) {
    std::string path = WriteScript("bad.pas", "var x: Integer;\nbegin\n  x := 1\nend");
    ToolRun r = Pscc({path});
    EXPECT_EQ(r.status, 1);
    // The script lacks the final period, and the error points at row 4, column 4, just past the
    // three letters of "end".
    EXPECT_EQ(r.out, "[Error] (4:4): period ('.') expected\n");
}

TEST(Pscc, PlacesAnUnclosedCommentAtItsStart) {
    std::string path = WriteScript("comment.pas", "begin\n  { never closed\nend.\n");
    ToolRun r = Pscc({path});
    EXPECT_EQ(r.status, 1);
    // The brace opens after two spaces on row 2, so the error is placed at column 3, where the
    // comment starts, not where the file ends.
    EXPECT_EQ(r.out, "[Error] (2:3): Comment error\n");
}

TEST(Pscc, ListsAndVerifiesAGoodScript) {
    std::string hosts = std::string(TV_FIXTURES_DIR) + "/script/hosts/";
    std::string path =
        WriteScript("good.pas", "var n: Integer;\nbegin\n  n := 1;\n  SetCancelling(n = 1);\nend.");
    ToolRun r = Pscc({"--host", hosts + "dateutils.decl", "--host", hosts + "std.decl", "--host",
                      hosts + "classes.decl", "--host", hosts + "job_api.decl", "--list", "--verify", path});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("proc 0: !MAIN -1\n0: ASSIGN G2, #11:1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("host SETCANCELLING"), std::string::npos) << r.out;
    // A good container says so, as the last line.
    EXPECT_TRUE(r.out.ends_with("\nverify: the container loads\n")) << r.out;
    // Status 2 means bad usage: no script given, or a script path that cannot be read.
    EXPECT_EQ(Pscc({}).status, 2);
    EXPECT_EQ(Pscc({"/nonexistent/script.pas"}).status, 2);
}

TEST(Pscc, CompilesWhatPsrunRuns) {
    // psrun's Print and the import units, from the declarations pscc reads when given no host.
    std::string path = WriteScript("hello.pas",
                                   "var L: TStringList;\nbegin\n  L := TStringList.Create;\n  L.Add('hej');\n"
                                   "  Print(L[0] + ' ' + DateToStr(EncodeDate(2024, 1, 2)));\n  L.Free;\nend.\n");
    ToolRun compiled = Pscc({path});
    EXPECT_EQ(compiled.status, 0) << compiled.out;
    EXPECT_EQ(compiled.out, "");
    ToolRun ran = Tool("psrun", {path});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out.substr(0, 4), "hej ");
    // Given hosts of its own, pscc reads psrun's only when asked.
    std::string hosts = std::string(TV_FIXTURES_DIR) + "/script/hosts/";
    std::string print = WriteScript("print.pas", "begin Print('x'); end.");
    // With only job_api.decl as host, Print is unknown and the compile fails with status 1;
    // --psrun adds psrun's declarations back.
    EXPECT_EQ(Pscc({"--host", hosts + "job_api.decl", print}).status, 1);
    EXPECT_EQ(Pscc({"--host", hosts + "job_api.decl", "--psrun", print}).status, 0);
}

TEST(Tools, PrintTheirUsageWhenAskedForHelp) {
    for (const char* tool : {"pscc", "psrun"}) {
        ToolRun r = Tool(tool, {"--help"});
        EXPECT_EQ(r.status, 0) << tool;
        // rfind with position 0 can only match at the start, so this checks that the output begins
        // with "usage: " and the tool name.
        EXPECT_EQ(r.out.rfind(std::string("usage: ") + tool, 0), 0u) << r.out;
        EXPECT_NE(r.out.find("Exit status"), std::string::npos) << r.out;
    }
    // An unknown switch is refused with status 2 instead of being taken as a script path.
    EXPECT_EQ(Tool("psrun", {"--verbose"}).status, 2) << "an unknown switch is no file name";
}

}  // namespace
