// The application logger: levels, the instance copy of "log4d.props" and where the lines land.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/app_logger.h"
#include "core/app_names.h"
#include "core/app_params.h"
#include "core/settings_root.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "tests/support/captured_log.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

// True when `text` has the shape of `pattern`, in which '#' stands for any digit.
bool HasShape(std::string_view text, std::string_view pattern) {
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (pattern[i] == '#' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i])
            return false;
    return true;
}

TEST(AppLogger, EachOperationLogsAtItsLevelWithItsText) {
    test::CapturedLog log;
    TAppLogger& l = AppLogger();
    const EConvertError e("bad");
    l.LogDebug("d");
    l.LogDebug("d", e);
    l.LogExcessive("x");
    l.LogResource("r");
    l.LogInfo("i");
    l.LogWarn("w", e);
    l.LogError("e");
    l.LogError("Fel uppstod vid script: ", e);  // a text that leads into the exception itself
    l.LogFatal("Failed", e);
    l.LogTrace("Proc", "t");
    l.LogProcedureEntry("Proc");
    l.LogProcedureExit("Proc");
    l.LogProcedureMessage("Proc", "m");
    l.LogProcedureException("Proc", e);
    l.LogProcedureException("Proc", "m", e);
    l.LogProcedureInformation("n", e);
    l.LogStartMessage("Tollvane");
    const std::string dashes(52, '-');
    EXPECT_EQ(log.Text(),
              "DEBUG d\n"
              "DEBUG d: EConvertError: bad\n"
              "DEBUG x\n"
              "DEBUG r\n"
              "INFO i\n"
              "WARN w: EConvertError: bad\n"
              "ERROR e\n"
              "ERROR Fel uppstod vid script: EConvertError: bad\n"
              "FATAL Failed: EConvertError: bad\n"
              "TRACE [Proc]::t\n"
              "DEBUG [Proc]::Entering\n"
              "DEBUG [Proc]::Exiting\n"
              "DEBUG [Proc]::m\n"
              "ERROR Proc: EConvertError: bad\n"
              "ERROR Proc::m: EConvertError: bad\n"
              "INFO n: EConvertError: bad\n"
              "INFO " +
                  dashes + "\n" + "INFO Startar Tollvane \n" + "INFO " + dashes + "\n");
}

// A text that carries line breaks (the kit's messages put CR LF between their parts) is still one
// event: one line of the log, beginning with its level, its words kept.
TEST(AppLogger, AnEventIsOneLineWhateverBreaksItsTextCarries) {
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"Ett fel uppstod när strukturen skulle fyllas med information inför sökningen:\r\n\r\nEtt fel "
         "uppstod när en text skulle konverteras till ett flyttal:\r\n\r\n'L-1' is not a valid floating "
         "point value",
         "Ett fel uppstod när strukturen skulle fyllas med information inför sökningen: Ett fel uppstod när "
         "en text skulle konverteras till ett flyttal: 'L-1' is not a valid floating point value"},
        {"Det går inte att ansluta till Visma Integration. \r\nKontrollera företaget.",
         "Det går inte att ansluta till Visma Integration. Kontrollera företaget."},
        {"rad ett\nrad två\rrad tre", "rad ett rad två rad tre"},
        {"\r\nmellan tomma rader\r\n", "mellan tomma rader"},
        {" Kund K1 saknar namn", " Kund K1 saknar namn"},
    };
    for (const Case& c : cases) {
        test::CapturedLog log;
        AppLogger().LogError(c.text);
        EXPECT_EQ(log.Text(), std::string("ERROR ") + c.line + "\n") << c.text;
    }
    test::CapturedLog log;
    AppLogger().LogWarn("Kunde inte söka", EConvertError("Fel 122:\r\n\r\nvärdet saknas"));
    EXPECT_EQ(log.Text(), "WARN Kunde inte söka: EConvertError: Fel 122: värdet saknas\n");
}

const std::string kProgramProps =
    "# beside the program\r\n"
    "log4d.rootLogger=INFO,Fil1\r\n"
    "log4d.appender.Fil1=TLogFileAppender\r\n"
    "  log4d.appender.Fil1.fileName=not/rewritten.txt\r\n"
    "log4d.appender.Fil1.fileName=log.txt\r\n"
    "log4d.appender.Fil1.layout=TLogPatternLayout\r\n"
    "log4d.appender.Fil1.layout.pattern=%p %m%n\r\n";

// Two processes of one instance log into one rolling file: a file is rotated only once it is full,
// whichever process's line filled it, and no line is lost. The writers are this test program
// started afresh (a child forked from a process with threads may hang on a lock one of them held),
// told by the environment which letter to write and waiting for the end of standard input to start.
TEST(AppLogger, TwoProcessesRotateTheSharedLogTogether) {
    constexpr int kLines = 4000;  // per process
    if (const char* who = std::getenv("TV_TEST_LOG_WRITER")) {
        char c;
        if (::read(0, &c, 1) < 0) ::_exit(2);  // the end of the pipe is the signal
        TAppLogger logger(std::getenv("TV_TEST_LOG_CONFIG"));
        const std::string filler(150, who[0]);
        for (int i = 0; i < kLines; ++i)
            logger.LogInfo(std::string(1, who[0]) + std::to_string(i) + " " + filler);
        FlushLog();  // _exit ends the process without the program's end
        ::_exit(0);
    }
    test::TempDir dir;
    constexpr int64_t kMaxFileSize = 200 * 1024;    // the smallest size the library rotates at
    const std::string log = dir.Path("logs/log.txt");
    const std::string config = dir.Write("log4d.props",
                                         "log4d.rootLogger=INFO,Fil1\n"
                                         "log4d.appender.Fil1=TLogRollingFileAppender\n"
                                         "log4d.appender.Fil1.fileName=" + log + "\n"
                                         "log4d.appender.Fil1.maxFileSize=200KB\n"
                                         "log4d.appender.Fil1.maxBackupIndex=100\n"
                                         "log4d.appender.Fil1.layout=TLogPatternLayout\n"
                                         "log4d.appender.Fil1.layout.pattern=%m%n\n");
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    std::string filter = "--gtest_filter=AppLogger.TwoProcessesRotateTheSharedLogTogether";
    std::string program = "/proc/self/exe";
    char* argv[] = {program.data(), filter.data(), nullptr};
    for (const char* who : {"a", "b"}) {
        std::vector<std::string> env{std::string("TV_TEST_LOG_WRITER=") + who,
                                     "TV_TEST_LOG_CONFIG=" + config};
        // Not the shard this run may be: the writer runs the one test its filter names.
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("GTEST_", 0) != 0) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, go[0], 0);
        posix_spawn_file_actions_addclose(&actions, go[1]);
        pid_t pid = 0;
        const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(failed, 0);
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);  // both start at once
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int lines = 0;
    for (int i = 0;; ++i) {
        const std::string file = i == 0 ? log : log + "." + std::to_string(i);
        if (!FileExists(file)) break;
        if (i > 0) {
            EXPECT_GE(FileSize(file), kMaxFileSize) << file << " was rotated before it was full";
        }
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            EXPECT_EQ(line.size(), line.find(' ') + 151) << "a broken line in " << file;
            ++lines;
        }
    }
    EXPECT_EQ(lines, 2 * kLines);
}

// The file appenders write a moment after a line is logged; what must be in the file at once is.
struct WrittenCase {
    const char* name;
    void (*after)(const std::string& otherConfig);  // what follows two info lines
    const char* expected;
};
const WrittenCase kWrittenCases[] = {
    {"an error line, with the lines before it", [](const std::string&) { AppLogger().LogError("e"); },
     "INFO a\nINFO b\nERROR e\n"},
    {"a flush", [](const std::string&) { FlushLog(); }, "INFO a\nINFO b\n"},
    {"the logger replaced, as at the program's end",
     [](const std::string& other) { SetAppLogger(std::make_unique<TAppLogger>(other)); }, "INFO a\nINFO b\n"},
};

TEST(AppLogger, QueuedLinesAreInTheFileAtAnErrorAFlushAndTheEnd) {
    for (const WrittenCase& c : kWrittenCases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        auto config = [&](const std::string& name) {
            return dir.Write(name + ".props",
                             "log4d.rootLogger=INFO,Fil1\n"
                             "log4d.appender.Fil1=TLogRollingFileAppender\n"
                             "log4d.appender.Fil1.fileName=" +
                                 dir.Path(name + ".txt") +
                                 "\n"
                                 "log4d.appender.Fil1.layout=TLogPatternLayout\n"
                                 "log4d.appender.Fil1.layout.pattern=%p %m%n\n");
        };
        SetAppLogger(std::make_unique<TAppLogger>(config("log")));
        AppLogger().LogInfo("a");
        AppLogger().LogInfo("b");
        c.after(config("other"));
        EXPECT_EQ(dir.Read("log.txt"), c.expected);
        SetAppLogger(nullptr);
    }
}

// The threads of this process, as the kernel counts them.
int ThreadCount() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Threads:")) return std::atoi(line.c_str() + 8);
    return -1;
}

TEST(AppLogger, ALogStartsItsWriterWithItsFirstLine) {
    test::TempDir dir;
    const std::string config = dir.Write("log.props",
                                         "log4d.rootLogger=INFO,Fil1\n"
                                         "log4d.appender.Fil1=TLogRollingFileAppender\n"
                                         "log4d.appender.Fil1.fileName=" +
                                             dir.Path("log.txt") +
                                             "\n"
                                             "log4d.appender.Fil1.layout=TLogPatternLayout\n"
                                             "log4d.appender.Fil1.layout.pattern=%p %m%n\n");
    SetAppLogger(std::make_unique<TAppLogger>(config));
    const int before = ThreadCount();
    // A log that is given no line (the start-up log the instance's takes over) starts no thread.
    SetAppLogger(std::make_unique<TAppLogger>(config));
    EXPECT_EQ(ThreadCount(), before);
    AppLogger().LogInfo("a");
    EXPECT_EQ(ThreadCount(), before + 1);
    FlushLog();
    EXPECT_EQ(dir.Read("log.txt"), "INFO a\n");
    SetAppLogger(nullptr);
}

TEST(AppLogger, AdjustingRewritesOnlyTheExactFil1Line) {
    test::TempDir dir;
    std::string source = dir.Write("a.props", kProgramProps);
    TAppLogger::AdjustLogfileEntries(source, dir.Path("b.props"), "/root/logs/log.txt");
    std::string expected = kProgramProps;
    expected.replace(expected.find("log4d.appender.Fil1.fileName=log.txt"), 36,
                     "log4d.appender.Fil1.fileName=/root/logs/log.txt");
    EXPECT_EQ(dir.Read("b.props"), expected);
    EXPECT_EQ(dir.Read("a.props"), kProgramProps);

    std::string without = dir.Write("c.props", "log4d.rootLogger=INFO\nlog4d.appender.Fil2.fileName=x\n");
    TAppLogger::AdjustLogfileEntries(without, dir.Path("d.props"), "/root/logs/log.txt");
    EXPECT_EQ(dir.Read("d.props"), dir.Read("c.props"));
}

class LoggingFolders : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFileName(dir.Path("prog/tollvane"));
        SetAppCompanyName(kAppCompanyName);
        SetAppProductName(kAppProductName);
        SetAppParams({"/appinstance", "north"});
        UpdateApplicationInstance();
    }
    void TearDown() override {
        SetAppLogger(nullptr);
        SetProgramFileName({});
        SetAppParams({});
        SetAppInstanceName("");
    }
    std::string Root() const { return dir.Path("common/Brismark/Tollvane/north/"); }

    test::TempDir dir;
    test::ScopedEnv common{"TOLLVANE_COMMON_APPDATA", dir.MakeFolder("common").c_str()};
};

// The shipped configuration: its relative file name goes to the product folder, the instance
// copy sends the lines to <root>/logs/log.txt in the shipped pattern.
TEST_F(LoggingFolders, TheShippedConfigurationLogsIntoTheRootsLogsFolder) {
    std::ifstream shipped(std::string(TV_SOURCE_DIR) + "/data/log4d.props", std::ios::binary);
    ASSERT_TRUE(shipped);
    dir.Write("prog/log4d.props", std::string(std::istreambuf_iterator<char>(shipped), {}));

    CreateStartupLogger();
    EXPECT_TRUE(AppLogger().ConfigurationWarnings().empty());
    AppLogger().LogInfo("before the instance");
    FlushLog();
    EXPECT_NE(dir.Read("common/Brismark/Tollvane/log.txt").find("before the instance"), std::string::npos);

    UpdateLogInstance();
    EXPECT_TRUE(FileExists(Root() + "log4d.props"));
    EXPECT_NE(dir.Read("common/Brismark/Tollvane/north/log4d.props")
                  .find("log4d.appender.Fil1.fileName=" + Root() + "logs/log.txt\n"),
              std::string::npos);
    AppLogger().LogInfo("Laddar script[x]");
    AppLogger().LogDebug("not at info level");
    FlushLog();
    std::string text = dir.Read("common/Brismark/Tollvane/north/logs/log.txt");
    EXPECT_TRUE(HasShape(text, "####-##-## ##:##:##.### INFO  Laddar script[x]\n")) << text;
}

TEST_F(LoggingFolders, AnExistingInstanceCopyIsUsedUnchanged) {
    dir.Write("prog/log4d.props", kProgramProps);
    std::string own =
        "log4d.rootLogger=INFO,Fil1\n"
        "log4d.appender.Fil1=TLogFileAppender\n"
        "log4d.appender.Fil1.fileName=" +
        dir.Path("own.txt") +
        "\n"
        "log4d.appender.Fil1.layout=TLogPatternLayout\n"
        "log4d.appender.Fil1.layout.pattern=own %m%n\n";
    dir.Write("common/Brismark/Tollvane/north/log4d.props", own);
    UpdateLogInstance();
    AppLogger().LogInfo("x");
    FlushLog();
    EXPECT_EQ(dir.Read("common/Brismark/Tollvane/north/log4d.props"), own);
    EXPECT_EQ(dir.Read("own.txt"), "own x\n");
    EXPECT_FALSE(dir.Exists("common/Brismark/Tollvane/north/logs"));
}

TEST_F(LoggingFolders, AMissingConfigurationIsLoggedAndTheLoggerInUseStays) {
    test::CapturedLog log;
    UpdateLogInstance();  // nothing beside the program to copy
    EXPECT_EQ(log.Text().rfind("ERROR Failed to create logger: ", 0), 0u) << log.Text();
    EXPECT_FALSE(dir.Exists("common/Brismark/Tollvane/north/log4d.props"));
}

}  // namespace
}  // namespace tv
