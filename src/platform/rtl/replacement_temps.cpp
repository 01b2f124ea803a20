/*
 * Names, creates and clears away the hidden temporaries written beside a target. A temporary's
 * name is a prefix, the writer's process id, a dot and a unique part. CreateReplacementTemp builds
 * such names and retries only on a name clash. The removal functions list a folder, parse the id
 * back out of each matching name and delete the files whose writer no longer runs.
 */
#include "platform/rtl/replacement_temps.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/rtl/files.h"

namespace tv {
namespace {

inline constexpr std::string_view kOldCopyPrefix = ".~tvcopy.";

// The process id in a temporary's name after its prefix, or 0 when the name carries none.
pid_t WriterOf(std::string_view name, std::string_view prefix) {
    // The caller has already checked that `name` starts with `prefix`. For ".~tvsave.1234.00ab"
    // the rest is "1234.00ab", the dot is at 4, and the result is 1234.
    name.remove_prefix(prefix.size());
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return 0;
    long pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dot, pid);
    // Only an all-digit, positive id before the first dot counts. The older ".~tvsave.<unique>"
    // form has no dot, so it yields 0.
    return error == std::errc() && end == name.data() + dot && pid > 0 ? static_cast<pid_t>(pid) : 0;
}

bool StillRuns(pid_t pid) {
    // Signal 0 only tests whether the process exists. EPERM means it exists but belongs to another
    // user. A pid of 0 counts as not running, so names without an id are treated as left behind.
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

}  // namespace

bool IsOwnHiddenFile(std::string_view name) {
    return name.starts_with(".~tv");
}

bool IsReplacementTemp(std::string_view name) {
    return name.starts_with(kReplacementPrefix) || name.starts_with(kOldCopyPrefix);
}

int CreateReplacementTemp(const std::string& folder, mode_t mode, std::string& path,
                          std::string_view prefix) {
    static std::atomic<uint64_t> counter{0};
    const uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A clock seed plus a per-process counter times a fixed odd multiplier gives each attempt
        // a different suffix.
        const uint64_t unique = seed + counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL;
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, "%ld.%016llx", static_cast<long>(::getpid()),
                      static_cast<unsigned long long>(unique));
        path = folder + std::string(prefix) + suffix;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Any error other than a name clash is returned at once with errno intact.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

namespace {

// Removes the temporaries of `folder` that `isLeft` (given a temporary's name) says were left
// behind, and returns their names.
template <class IsLeft>
std::vector<std::string> RemoveLeft(std::string_view folder, IsLeft isLeft) {
    // An empty folder means the current folder.
    const std::string base = IncludeTrailingPathDelimiter(folder.empty() ? "." : folder);
    struct TCloseDir {
        void operator()(DIR* d) const { ::closedir(d); }
    };
    std::unique_ptr<DIR, TCloseDir> dir(::opendir(base.c_str()));
    std::vector<std::string> removed;
    if (!dir) return removed;
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (entry->d_type != DT_DIR && isLeft(name)) left.emplace_back(name);
    }
    // Every name is collected and the folder is closed before any unlink, so removals never run
    // during the listing.
    dir.reset();
    for (const std::string& name : left)
        if (::unlink((base + name).c_str()) == 0) removed.push_back(name);
    return removed;
}

}  // namespace

std::vector<std::string> RemoveLeftReplacementTemps(std::string_view folder) {
    return RemoveLeft(folder, [](std::string_view name) {
        if (!IsReplacementTemp(name)) return false;
        // Old copies always go. Saves go when they carry no id or their writer is gone, so this
        // process's own temporaries stay.
        return !name.starts_with(kReplacementPrefix) || !StillRuns(WriterOf(name, kReplacementPrefix));
    });
}

std::vector<std::string> RemoveLeftTemps(std::string_view folder, std::string_view prefix) {
    return RemoveLeft(folder, [prefix](std::string_view name) {
        return name.starts_with(prefix) && !StillRuns(WriterOf(name, prefix));
    });
}

}  // namespace tv
