#pragma once
// The hidden temporary files that whole-file replacements and copies write beside their target
// before renaming them into place (".~tvsave.<process>.<unique>"). They are never files of the
// system's: no listing shows them, and those a process left behind when it was killed are removed
// by the next run over the same folder.

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

inline constexpr std::string_view kReplacementPrefix = ".~tvsave.";

// True for the name (not path) of such a temporary file, also of the forms earlier versions wrote
// (".~tvsave.<unique>", ".~tvcopy.<unique>").
bool IsReplacementTemp(std::string_view name);
// True for every hidden work file of the program's own (".~tv" and more: temporaries, an import's
// journal), which no listing of files shows.
bool IsOwnHiddenFile(std::string_view name);

// Creates a new temporary file in `folder` (with a delimiter, or "" for the current folder) with
// the creation mode `mode`, and returns its descriptor (-1 with errno set on failure); `path`
// receives its path. The name is `prefix` (".~tv" and more), this process's id, a dot and a unique
// part, so that another run can tell whether its writer still runs. The create refuses an existing
// name, a symbolic link included.
int CreateReplacementTemp(const std::string& folder, mode_t mode, std::string& path,
                          std::string_view prefix = kReplacementPrefix);

// Removes from `folder` the temporary files whose process no longer runs (and those of earlier
// versions, which carry none), and returns their names. Temporaries of a process still running,
// this one included, stay. A folder that does not exist has none.
std::vector<std::string> RemoveLeftReplacementTemps(std::string_view folder);
// The same for the temporaries made with a prefix of their own, which the removal above leaves
// alone: their writer decides when they may go.
std::vector<std::string> RemoveLeftTemps(std::string_view folder, std::string_view prefix);

}  // namespace tv
