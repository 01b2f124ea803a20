#pragma once
// A PostgreSQL server of the test program's own, for the tests that reach a database server
// through ODBC. It is made on first use (initdb into a temporary folder), listens only on a Unix
// socket in that folder, and is stopped by a GoogleTest environment at the end of the program: one
// server per program, as many databases on it as the tests make. Header-only.
//
// PostgreSQL refuses to run as root, and CI runs as root: then the server runs as "nobody". A
// keeper process, in a session of its own, holds the server: when the test program ends in any way
// (its last test done, a failed assertion, a crash, a kill, a time-out that kills its process
// group) the keeper's pipe from the program closes, and the keeper shuts the server down and
// removes the folder. Nothing is left running.
//
//     auto& server = tv::test::PgServer::Get();
//     const std::string db = server.CreateDatabase("import");
//     server.Psql(db, "create table t (a int)");
//     connection.SetOdbcDriver(server.OdbcDriver());
//     "Provider=SQLOLEDB.1;Data Source=" + server.Host() + ";Initial Catalog=" + db + ...

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tv::test {

class PgServer {
public:
    // The superuser the tests log in as, and its password: quoted in an ODBC string, as it holds
    // ";", a brace and a Swedish letter.
    static constexpr const char* kUser = "tollvane";
    static constexpr const char* kPassword = "hem;lig}t-ö";
    // The ODBC driver that Debian's odbc-postgresql registers.
    static constexpr const char* kDriver = "PostgreSQL Unicode";
    static constexpr int kPort = 5432;

    // The server, started on the first call.
    static PgServer& Get() {
        if (!Instance()) Instance().reset(new PgServer());
        return *Instance();
    }
    // Stops the server when one was started (the environment does, at the end of the program).
    static void StopIfStarted() { Instance().reset(); }

    ~PgServer() {
        if (keeperPipe_ >= 0) ::close(keeperPipe_);  // the keeper shuts the server down and cleans up
        if (keeper_ > 0) {
            int status = 0;
            while (::waitpid(keeper_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // The host an ODBC string names: the folder of the server's socket.
    const std::string& Host() const { return folder_; }
    // The driver setting that points the connection strings at this server; its Booleans come as
    // Booleans (the driver's default gives them as texts).
    std::string OdbcDriver() const {
        return std::string("Driver={") + kDriver + "};Port=" + std::to_string(kPort) + ";BoolsAsChar=0";
    }

    // A new, empty database (encoded in Windows-1252, as a Swedish SQL Server's are); answers its name.
    std::string CreateDatabase(const std::string& prefix) {
        const std::string name = prefix + "_" + std::to_string(++databases_);
        Psql("postgres", "create database " + name);
        return name;
    }

    // Runs SQL (UTF-8) in a database with psql; answers what it printed, rows unaligned with "|"
    // between columns. A failing statement raises with psql's message.
    std::string Psql(const std::string& database, const std::string& sql) const {
        const std::string file = folder_ + "/statement.sql";
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << sql;
        }
        std::string output;
        const int status =
            Capture({bin_ + "/psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", folder_, "-p",
                     std::to_string(kPort), "-U", kUser, "-d", database, "-f", file},
                    output);
        if (status != 0) throw std::runtime_error("psql failed: " + output);
        return output;
    }

private:
    static std::unique_ptr<PgServer>& Instance() {
        static std::unique_ptr<PgServer> server;
        return server;
    }

    PgServer() {
        bin_ = FindServerPrograms();
        folder_ = MakeFolder();
        UseDriverRegistrationWithoutLogs();
        const std::string data = folder_ + "/data";
        const std::string passwordFile = WriteFile("password", std::string(kPassword) + "\n");
        RunInitdb({bin_ + "/initdb", "-D", data, "-U", kUser, "--pwfile=" + passwordFile, "-A",
                   "scram-sha-256", "-E", "WIN1252", "--locale=C", "-N", "--no-instructions"});
        std::filesystem::remove(passwordFile);
        StartKeeper({bin_ + "/postgres", "-D", data, "-k", folder_, "-p", std::to_string(kPort), "-c",
                     "listen_addresses=", "-c", "fsync=off", "-c", "synchronous_commit=off", "-c",
                     "full_page_writes=off", "-c", "shared_buffers=16MB", "-c", "max_connections=40"});
        WaitUntilReady(data);
        // The database a login without one reaches (PostgreSQL's is named after the user), as a
        // SQL Server login has its default database.
        Psql("postgres", std::string("create database ") + kUser);
    }

    // The newest PostgreSQL's server programs of Debian's layout (postgresql-NN).
    static std::string FindServerPrograms() {
        std::string best;
        int bestVersion = -1;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            const std::string version = entry.path().filename().string();
            const std::string bin = entry.path().string() + "/bin";
            if (!std::filesystem::exists(bin + "/initdb") || !std::filesystem::exists(bin + "/postgres"))
                continue;
            const int number = std::atoi(version.c_str());
            if (number > bestVersion) bestVersion = number, best = bin;
        }
        if (best.empty())
            throw std::runtime_error(
                "PostgreSQL's server is not installed (scripts/install-deps installs it)");
        return best;
    }

    // Debian registers the PostgreSQL driver with its communication log on, and the driver then
    // writes a log per process into /tmp. The test program reads the drivers' registrations from a
    // copy in the server's folder with the driver's logs off, so that a run leaves nothing behind.
    void UseDriverRegistrationWithoutLogs() {
        const char* own = std::getenv("ODBCSYSINI");
        std::ifstream in((own && *own ? std::string(own) : std::string("/etc")) + "/odbcinst.ini");
        std::string text;
        for (std::string line; std::getline(in, line);) {
            std::string key = line.substr(0, line.find('='));
            key.erase(std::remove_if(key.begin(), key.end(), [](unsigned char c) { return std::isspace(c); }),
                      key.end());
            std::transform(key.begin(), key.end(), key.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (key == "commlog" || key == "debug") continue;
            text += line + "\n";
            if (line.find('[') == 0) text += "CommLog=0\nDebug=0\n";
        }
        WriteFile("odbcinst.ini", text);
        ::setenv("ODBCSYSINI", folder_.c_str(), 1);
    }

    // The user the server runs as: "nobody" when the tests run as root, else the tests' own user.
    void ChooseUser() {
        uid_ = ::geteuid();
        gid_ = ::getegid();
        if (uid_ != 0) return;
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
            throw std::runtime_error(
                "the tests run as root and there is no user \"nobody\" to run PostgreSQL");
        uid_ = nobody->pw_uid;
        gid_ = nobody->pw_gid;
    }

    std::string MakeFolder() {
        ChooseUser();
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            (base && *base ? std::string(base) : std::string("/tmp")) + "/tollvane-pg-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make " + pattern + ": " + std::strerror(errno));
        if (::geteuid() == 0 && ::chown(pattern.c_str(), uid_, gid_) != 0)
            throw std::runtime_error("cannot give " + pattern +
                                     " to the server's user: " + std::strerror(errno));
        return pattern;
    }

    std::string WriteFile(const std::string& name, const std::string& text) const {
        const std::string path = folder_ + "/" + name;
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << text;
        }
        if (::geteuid() == 0 && ::chown(path.c_str(), uid_, gid_) != 0)
            throw std::runtime_error("cannot give " + path + " to the server's user");
        return path;
    }

    std::string ReadFile(const std::string& name) const {
        std::ifstream in(folder_ + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    struct Argv {
        explicit Argv(const std::vector<std::string>& args) : strings(args) {
            for (auto& s : strings) pointers.push_back(s.data());
            pointers.push_back(nullptr);
        }
        std::vector<std::string> strings;
        std::vector<char*> pointers;
    };

    // In a child about to run a server program: the server's user, its output to `log`. Only
    // calls that are safe after fork in a program with threads.
    void BecomeServerUser(int log) const {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0))
            ::_exit(126);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, STDIN_FILENO);
    }

    int OpenLog(const std::string& name) const {
        const std::string path = WriteFile(name, "");
        const int log = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (log < 0) throw std::runtime_error("cannot open " + path);
        return log;
    }

    void RunInitdb(const std::vector<std::string>& args) const {
        Argv argv(args);
        const int log = OpenLog("initdb.log");
        const pid_t child = ::fork();
        if (child == 0) {
            BecomeServerUser(log);
            ::execv(argv.pointers[0], argv.pointers.data());
            ::_exit(127);
        }
        ::close(log);
        int status = 0;
        while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("initdb failed: " + ReadFile("initdb.log"));
    }

    // The keeper: a process in a session of its own that starts the server, waits until the pipe
    // from this program closes, then stops the server (fast shutdown, a kill after ten seconds) and
    // removes the folder.
    void StartKeeper(const std::vector<std::string>& args) {
        Argv server(args);
        Argv remove({"/bin/rm", "-rf", folder_});
        const int log = OpenLog("server.log");
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        keeper_ = ::fork();
        if (keeper_ < 0) throw std::runtime_error("cannot start the server's keeper");
        if (keeper_ == 0) {
            ::setsid();
            const int null = ::open("/dev/null", O_RDWR);
            for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, fd);
            ::close(pipeFds[1]);
            const pid_t keeper = ::getpid();
            const pid_t postmaster = ::fork();
            if (postmaster == 0) {
                BecomeServerUser(log);
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // should the keeper itself be killed
                if (::getppid() != keeper) ::_exit(125);
                ::execv(server.pointers[0], server.pointers.data());
                ::_exit(127);
            }
            for (char byte;;) {  // nothing is ever written: the end of the program closes it
                const ssize_t n = ::read(pipeFds[0], &byte, 1);
                if (n == 0 || (n < 0 && errno != EINTR)) break;
            }
            if (postmaster > 0) {
                ::kill(postmaster, SIGINT);
                int status = 0;
                for (int waited = 0; ::waitpid(postmaster, &status, WNOHANG) == 0; ++waited) {
                    if (waited == 1000) ::kill(postmaster, SIGKILL);
                    const timespec tick{0, 10'000'000};
                    ::nanosleep(&tick, nullptr);
                }
            }
            ::execv(remove.pointers[0], remove.pointers.data());
            ::_exit(1);
        }
        ::close(pipeFds[0]);
        ::close(log);
        keeperPipe_ = pipeFds[1];
    }

    // Until the server says it is ready in its pid file; a start that fails shows its log.
    void WaitUntilReady(const std::string& data) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            std::ifstream pidFile(data + "/postmaster.pid");
            std::string line, last;
            while (std::getline(pidFile, line)) last = line;
            if (last.find("ready") != std::string::npos) return;
            const std::string log = ReadFile("server.log");
            if (log.find("FATAL:") != std::string::npos || log.find("PANIC:") != std::string::npos ||
                std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the PostgreSQL server did not start: " + log);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Runs a client program as the tests' own user; its output, both streams, into `output`.
    int Capture(const std::vector<std::string>& args, std::string& output) const {
        Argv argv(args);
        std::vector<std::string> env = {"PGPASSWORD=" + std::string(kPassword), "PGCLIENTENCODING=UTF8",
                                        "PGCONNECT_TIMEOUT=30"};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "PG", 2) != 0) env.emplace_back(*e);
        Argv envp(env);
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        pid_t child = 0;
        const int rc = ::posix_spawn(&child, argv.pointers[0], &actions, nullptr, argv.pointers.data(),
                                     envp.pointers.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            output.append(buffer, static_cast<size_t>(n));
        }
        ::close(pipeFds[0]);
        if (rc != 0) throw std::runtime_error("cannot run " + args[0] + ": " + std::strerror(rc));
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }

    std::string bin_;
    std::string folder_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    pid_t keeper_ = -1;
    int keeperPipe_ = -1;
    int databases_ = 0;
};

// Stops the program's server after its last test.
class PgServerEnvironment : public ::testing::Environment {
public:
    void TearDown() override { PgServer::StopIfStarted(); }
};

inline ::testing::Environment* const kPgServerEnvironment =
    ::testing::AddGlobalTestEnvironment(new PgServerEnvironment);

}  // namespace tv::test

// The PostgreSQL ODBC driver keeps a few bytes for the life of the process; no leak of ours.
extern "C" inline const char* __lsan_default_suppressions() {
    return "leak:psqlodbcw.so\n";
}

namespace tv::test {
// Keeps the suppressions in every program that reaches the server.
inline const char* (*const kLeakSuppressions)() = &__lsan_default_suppressions;

}  // namespace tv::test
