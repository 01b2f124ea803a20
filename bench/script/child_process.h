#pragma once
// Running a program as a whole process and reading the CPU time it used, for the benchmarks that
// measure the script tools from outside as jobs run them.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace tv::bench {

// The CPU seconds a finished child used and whether it ended with status 0.
struct ChildRun {
    double cpu = 0;
    bool ok = false;
};

// Runs `argv` in `folder` with standard input and output on /dev/null and standard error into
// `errorFile`, and waits for it.
inline ChildRun RunChild(const std::vector<std::string>& argv, const std::string& folder,
                         const std::string& errorFile) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ChildRun run;
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The first three lines of a file (a child's standard error) on one line, for a message.
inline std::string FirstLines(const std::string& file) {
    std::ifstream in(file);
    std::string text, line;
    for (int i = 0; i < 3 && std::getline(in, line); ++i) text += line + " ";
    return text;
}

}  // namespace tv::bench
