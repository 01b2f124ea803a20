/*
 * Implements the path, file and folder helpers on POSIX calls, and turns each failure into
 * EInOutError through FileErrorText, so the message carries the action, the names and the system's
 * errno text. Copies never write the target directly: CopyDescriptorToTemp fills a hidden temp
 * beside the target, and a rename then puts it in place. Moves go through the replaceable
 * gRenameCall and, on EXDEV, fall back to a copy into such a temp followed by deleting the source.
 * Two pieces of process-wide state live here: the rename step that SetRenameCall swaps, and the
 * program-file override that SetProgramFileName sets and ProgramFileName checks before the cached
 * /proc/self/exe link.
 */
#include "platform/rtl/files.h"

#include "platform/rtl/exception.h"
#include "platform/rtl/file_mask.h"
#include "platform/rtl/replacement_temps.h"
#include "platform/rtl/rtl_messages.h"
#include "platform/rtl/text_compare.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {

// Never returns; the optional target adds the second name for two-name actions such as copy and
// move.
[[noreturn]] void RaiseFileError(std::string_view action, std::string_view name, int errorCode,
                                 std::string_view target = {}) {
    throw EInOutError(FileErrorText(action, name, errorCode, target));
}

// Owns a file descriptor; closes it once.
struct TFd {
    // -1 means there is nothing to close; code that closes the descriptor itself sets fd to -1 so
    // the destructor does not close it again.
    int fd = -1;
    explicit TFd(int f) : fd(f) {}
    ~TFd() {
        if (fd >= 0) ::close(fd);
    }
    // Copying is deleted so that two owners never close the same descriptor.
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
};

// Without replace, renameat2 with RENAME_NOREPLACE checks for an existing target and renames in
// one step. EINVAL or ENOSYS means the file system or kernel lacks that flag, and only then does
// the look-then-rename path run.
int SystemRename(const char* from, const char* to, bool replace) {
    if (replace) return ::rename(from, to);
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // The file system cannot refuse by itself: look first, then rename.
    struct stat st;
    // lstat, so a symbolic link at the target counts as taken even when it leads nowhere, and the
    // caller gets EEXIST as on the renameat2 path.
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
}

// The rename step of Move, swapped by SetRenameCall. The later steps of a move call SystemRename
// and rename directly, so a replaced step affects only the first rename.
TRenameCall gRenameCall = &SystemRename;

// Follows symbolic links, so a link to a folder counts as a folder for FileExists and
// DirectoryExists.
bool Stat(std::string_view name, struct stat& st) {
    return ::stat(std::string(name).c_str(), &st) == 0;
}

// lstat rather than stat: a symbolic link, even one leading nowhere, makes the name taken.
bool PathExists(const std::string& name) {
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0;
}

// write may take fewer bytes than asked; the loop moves past each partial write and retries on
// EINTR. On failure errno is left from the failing write for the caller.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies the open file's content, from its start, into a new hidden file `temp` beside the target;
// returns 0 or an errno (no file is left then).
int CopyDescriptorToTemp(int source, const std::string& target, std::string& temp) {
    struct stat st;
    // The source's mode and times are needed at the end to give the copy the same permissions and
    // times.
    if (::fstat(source, &st) != 0) return errno;
    // A folder descriptor cannot be copied as content; EISDIR reports it before any temp exists.
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // Rewinds, so a descriptor that was already read from or written to is copied whole; a
    // descriptor that cannot seek fails here with its errno.
    if (::lseek(source, 0, SEEK_SET) != 0) return errno;

    // The temp goes in the target's folder so that the final rename stays on one file system. It
    // starts as 0600, open only to its owner, until fchmod gives it the source's mode.
    TFd out(CreateReplacementTemp(ExtractFilePath(target), 0600, temp));
    if (out.fd < 0) return errno;
    // After the temp exists, every failure removes it, so a failed copy leaves no file behind;
    // errno is read as the argument before unlink can change it.
    auto fail = [&](int error) {
        ::unlink(temp.c_str());
        return error;
    };
    // A heap buffer of 1 << 17 = 131072 bytes keeps the copy off the stack.
    auto buffer = std::make_unique<char[]>(1 << 17);
    for (;;) {
        ssize_t n = ::read(source, buffer.get(), 1 << 17);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        // read returns 0 only at end of file.
        if (n == 0) break;
        if (!WriteAll(out.fd, buffer.get(), static_cast<size_t>(n))) return fail(errno);
    }
    // The times are set after all writes, since each write would move the modification time again.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::fchmod(out.fd, st.st_mode & 07777) != 0 || ::futimens(out.fd, times) != 0) return fail(errno);
    // close can report a deferred write error, so its result is checked. fd is reset on both paths
    // so that TFd does not close the descriptor a second time.
    if (::close(out.fd) != 0) {
        out.fd = -1;
        return fail(errno);
    }
    out.fd = -1;
    return 0;
}

// Copies the open file's content, from its start, into a new hidden file beside the target and
// renames it into place; returns 0 or an errno.
int CopyDescriptorAtomically(int source, const std::string& target, bool overwrite) {
    std::string temp;
    if (int error = CopyDescriptorToTemp(source, target, temp)) return error;
    // Without overwrite this rename refuses a target that appeared during the copy (EEXIST); that
    // target stays as it was, and the temp is removed.
    if (SystemRename(temp.c_str(), target.c_str(), overwrite) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return error;
    }
    return 0;
}

// Returns 0 or an errno and raises nothing, so Move can use it on its rescue path; TFd closes the
// source on every return.
int CopyFileAtomically(const std::string& source, const std::string& target, bool overwrite) {
    TFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) return errno;
    return CopyDescriptorAtomically(in.fd, target, overwrite);
}

void Move(std::string_view source, std::string_view target, bool replace) {
    CheckFileName(source);
    CheckFileName(target);
    const std::string from(source), to(target);
    // The fast path is a single rename on one file system.
    if (gRenameCall(from.c_str(), to.c_str(), replace) == 0) return;
    int error = errno;
    // Only EXDEV (source and target on different file systems) falls through to copying; any other
    // error is reported as it is.
    if (error != EXDEV) RaiseFileError(kCannotMoveFile, source, error, target);

    // Another file system: copy, then delete the source. A folder cannot move this way. A source
    // that cannot be deleted leaves no copy behind and the target as it was: nothing moved. So the
    // copy replaces a target only once the source is gone; without replace it takes the free name
    // first (refused when taken), which then is the copy's alone.
    if (DirectoryExists(source)) RaiseFileError(kCannotMoveFile, source, EXDEV, target);
    // Opened read-only: the source's content is copied, and the source is only unlinked later.
    TFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) RaiseFileError(kCannotMoveFile, source, errno, target);
    std::string temp;
    // The content goes to a hidden temp first, so the target is still untouched at this point.
    if (int copyError = CopyDescriptorToTemp(in.fd, to, temp))
        RaiseFileError(kCannotMoveFile, source, copyError, target);
    // Without replace, the temp claims the target name before the source is deleted. Example:
    // moving a.txt to b.txt when b.txt exists fails here with EEXIST and leaves both files
    // unchanged.
    if (!replace && SystemRename(temp.c_str(), to.c_str(), false) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        RaiseFileError(kCannotMoveFile, source, error, target);
    }
    // The file to remove if deleting the source fails: the temp when replacing, otherwise the
    // target name that the temp has already taken.
    const std::string& copy = replace ? temp : to;
    // Deleting the source is the commit point; if it fails, the copy is removed and the source
    // stays where it was.
    if (::unlink(from.c_str()) != 0) {
        error = errno;
        ::unlink(copy.c_str());
        RaiseFileError(kCannotMoveFile, source, error, target);
    }
    // With replace, the old target is overwritten only now, after the source is gone, in one
    // rename from the temp.
    if (replace && ::rename(temp.c_str(), to.c_str()) != 0) {
        // The copy back is done without replace, so it cannot overwrite a file that has taken the
        // source's name meanwhile. If it fails, the temp is kept and still holds the content.
        error = errno;
        // The copy holds the only content now: it goes back under the source's name.
        if (CopyFileAtomically(temp, from, false) == 0) ::unlink(temp.c_str());
        RaiseFileError(kCannotMoveFile, source, error, target);
    }
}

// Empty means no override; being a function-local static, it is constructed on first use.
std::string& ProgramFileOverride() {
    static std::string fileName;
    return fileName;
}

}  // namespace

// Examples: "a/b" → "a/b/", "a/" stays "a/", and "" → "/".
std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    if (out.empty() || out.back() != PathDelim) out += PathDelim;
    return out;
}

// A lone "/" keeps its delimiter, so the root stays the root. Only one delimiter is removed: "a//"
// → "a/".
std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    if (path.size() > 1 && path.back() == PathDelim) path.remove_suffix(1);
    return std::string(path);
}

std::string ExtractFilePath(std::string_view fileName) {
    size_t slash = fileName.rfind(PathDelim);
    return slash == std::string_view::npos ? std::string() : std::string(fileName.substr(0, slash + 1));
}

std::string ExtractFileDir(std::string_view fileName) {
    size_t slash = fileName.rfind(PathDelim);
    if (slash == std::string_view::npos) return {};
    return std::string(fileName.substr(0, slash == 0 ? 1 : slash));
}

std::string ExtractFileName(std::string_view fileName) {
    size_t slash = fileName.rfind(PathDelim);
    return std::string(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
}

// Searching for '.' or '/' keeps a dot in a folder name from counting. Examples: "a.d/file" finds
// '/' last and gives ""; ".bashrc" gives ".bashrc".
std::string ExtractFileExt(std::string_view fileName) {
    size_t pos = fileName.find_last_of("./");
    if (pos == std::string_view::npos || fileName[pos] != '.') return {};
    return std::string(fileName.substr(pos));
}

// Uses the same search as ExtractFileExt; when there is no extension, the new one is appended:
// ("a.d/file", ".txt") → "a.d/file.txt".
std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
    size_t pos = fileName.find_last_of("./");
    if (pos == std::string_view::npos || fileName[pos] != '.') pos = fileName.size();
    return std::string(fileName.substr(0, pos)) + std::string(extension);
}

// This is the GNU strerror_r, which returns a pointer either into buffer or to a fixed text; the
// string copies it before buffer goes out of scope.
std::string SysErrorMessage(int errorCode) {
    char buffer[256];
    return ::strerror_r(errorCode, buffer, sizeof buffer);
}

// The target part, with kFileTargetWord before it, appears only for a non-empty target. The system
// text always comes last.
std::string FileErrorText(std::string_view action, std::string_view name, int errorCode,
                          std::string_view target) {
    std::string message(action);
    message += " \"" + std::string(name) + "\"";
    if (!target.empty()) message += std::string(kFileTargetWord) + "\"" + std::string(target) + "\"";
    message += ". " + SysErrorMessage(errorCode);
    return message;
}

// The system takes names as C strings, so a NUL would silently cut the name; it is refused
// together with the empty name.
void CheckFileName(std::string_view fileName) {
    if (fileName.empty() || fileName.find('\0') != std::string_view::npos)
        throw EInOutError(std::string(kInvalidFileName) + " \"" + std::string(fileName) + "\"");
}

bool FileExists(std::string_view fileName) {
    struct stat st;
    return !fileName.empty() && Stat(fileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view folder) {
    struct stat st;
    return !folder.empty() && Stat(folder, st) && S_ISDIR(st.st_mode);
}

// stat gives a folder a size too, so a folder is refused explicitly with EISDIR.
int64_t FileSize(std::string_view fileName) {
    CheckFileName(fileName);
    struct stat st;
    if (!Stat(fileName, st)) RaiseFileError(kCannotReadFileInfo, fileName, errno);
    if (S_ISDIR(st.st_mode)) RaiseFileError(kCannotReadFileInfo, fileName, EISDIR);
    return st.st_size;
}

// Whole seconds and nanoseconds are added first; duration_cast then truncates anything finer than
// the system clock's tick toward zero.
std::chrono::system_clock::time_point FileModificationTime(std::string_view fileName) {
    CheckFileName(fileName);
    struct stat st;
    if (!Stat(fileName, st)) RaiseFileError(kCannotReadFileInfo, fileName, errno);
    auto sinceEpoch = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
}

void ForceDirectories(std::string_view folder) {
    CheckFileName(folder);
    // The trailing delimiter is removed so that the last level's name does not end in "/".
    std::string path = ExcludeTrailingPathDelimiter(folder);
    if (DirectoryExists(path)) return;
    // Create each missing level from the top down.
    for (size_t pos = path.find(PathDelim, 1);; pos = path.find(PathDelim, pos + 1)) {
        // The search starts at 1 so a leading "/" does not give an empty first level; npos makes
        // substr take the whole path as the last level. Example: "/a/b" makes "/a", then "/a/b".
        std::string level = path.substr(0, pos);
        if (::mkdir(level.c_str(), 0777) != 0) {
            int error = errno;
            // EEXIST is accepted only when the existing name is a folder; a file in the way is
            // reported as ENOTDIR.
            if (error != EEXIST) RaiseFileError(kCannotCreateFolder, folder, error);
            if (!DirectoryExists(level)) RaiseFileError(kCannotCreateFolder, folder, ENOTDIR);
        }
        if (pos == std::string::npos) break;
    }
}

void DeleteFile(std::string_view fileName) {
    CheckFileName(fileName);
    if (::unlink(std::string(fileName).c_str()) != 0) RaiseFileError(kCannotDeleteFile, fileName, errno);
}

void RemoveDir(std::string_view folder) {
    CheckFileName(folder);
    if (::rmdir(std::string(folder).c_str()) != 0) RaiseFileError(kCannotRemoveFolder, folder, errno);
}

// getcwd with nullptr and size 0 allocates a buffer of the needed size, and the unique_ptr frees
// it with free.
std::string GetCurrentDir() {
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    // There is no folder name to report, so "." stands in the message.
    if (!cwd) RaiseFileError(kCannotChangeFolder, ".", errno);
    return cwd.get();
}

void SetCurrentDir(std::string_view folder) {
    CheckFileName(folder);
    if (::chdir(std::string(folder).c_str()) != 0) RaiseFileError(kCannotChangeFolder, folder, errno);
}

// The PathExists check reports EEXIST before any copying; the no-replace rename at the end refuses
// again if the target appears during the copy.
void CopyFile(std::string_view source, std::string_view target, bool overwrite) {
    CheckFileName(source);
    CheckFileName(target);
    const std::string to(target);
    if (!overwrite && PathExists(to)) RaiseFileError(kCannotCopyFile, source, EEXIST, target);
    if (int error = CopyFileAtomically(std::string(source), to, overwrite))
        RaiseFileError(kCannotCopyFile, source, error, target);
}

// Errors name the target, because the descriptor may have no usable name of its own.
void CopyOpenFile(int source, std::string_view target, bool overwrite) {
    CheckFileName(target);
    const std::string to(target);
    if (!overwrite && PathExists(to)) RaiseFileError(kCannotCopyFile, to, EEXIST);
    if (int error = CopyDescriptorAtomically(source, to, overwrite))
        RaiseFileError(kCannotCopyFile, to, error);
}

void MoveFile(std::string_view source, std::string_view target) {
    Move(source, target, false);
}

void MoveFileReplace(std::string_view source, std::string_view target) {
    Move(source, target, true);
}

// nullptr restores SystemRename, so gRenameCall is never null.
TRenameCall SetRenameCall(TRenameCall call) {
    TRenameCall previous = gRenameCall;
    gRenameCall = call ? call : &SystemRename;
    return previous;
}

std::vector<std::string> ListFolder(std::string_view folder, std::string_view mask, TListKind kind) {
    CheckFileName(folder);
    const std::string base = IncludeTrailingPathDelimiter(folder);
    struct TCloseDir {
        void operator()(DIR* d) const { ::closedir(d); }
    };
    // base ends in "/", so a name that is a file fails with ENOTDIR instead of opening.
    std::unique_ptr<DIR, TCloseDir> dir(::opendir(base.c_str()));
    if (!dir) {
        // A missing folder, or a file where a folder is expected, lists nothing instead of raising
        // an error.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        RaiseFileError(kCannotListFolder, folder, errno);
    }
    std::vector<std::string> names;
    for (;;) {
        // readdir returns nullptr both at the end and on error; errno is cleared first so that the
        // two cases can be told apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0) RaiseFileError(kCannotListFolder, folder, errno);
            break;
        }
        std::string_view name = entry->d_name;
        // The program's own hidden work files (a replacement's temporary file, an import's journal)
        // are no files of the system's.
        if (name == "." || name == ".." || IsOwnHiddenFile(name) || !MatchesMask(name, mask)) continue;
        // d_type is only a hint: a symbolic link, or a file system that gives DT_UNKNOWN, is
        // resolved with stat, so a link to a folder lists as a folder.
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            isFolder = DirectoryExists(base + entry->d_name);
        // (kind == Folders) == isFolder selects folders for Folders and everything else for Files.
        if (kind == TListKind::All || (kind == TListKind::Folders) == isFolder) names.emplace_back(name);
    }
    return names;
}

// The exact name is tried first, with lstat, so a name that exists as typed wins over matches that
// differ only in case. Otherwise the whole listing is scanned with AnsiSameText, and that listing
// never contains the hidden work files.
std::optional<std::string> FindNameInFolder(std::string_view folder, std::string_view name) {
    CheckFileName(name);
    if (PathExists(IncludeTrailingPathDelimiter(folder) + std::string(name))) return std::string(name);
    for (const std::string& entry : ListFolder(folder, "*", TListKind::All))
        if (AnsiSameText(entry, name)) return entry;
    return std::nullopt;
}

// An empty TMPDIR counts as unset.
std::string GetTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return IncludeTrailingPathDelimiter(tmp && *tmp ? tmp : "/tmp");
}

std::string CreateTempFile(std::string_view prefix, std::string_view folder) {
    const std::string base = folder.empty() ? GetTempFolder() : IncludeTrailingPathDelimiter(folder);
    CheckFileName(base);
    // The prefix may not contain a delimiter, so the file stays in base; a NUL would cut the
    // template short.
    if (prefix.find(PathDelim) != std::string_view::npos || prefix.find('\0') != std::string_view::npos)
        throw EInOutError(std::string(kInvalidFileName) + " \"" + std::string(prefix) + "\"");
    std::string path = base + std::string(prefix) + "XXXXXX";
    // mkostemp replaces the six X characters, creates the file exclusively and opens it. The
    // descriptor is closed at once because only the name is returned, and the file stays on disk
    // for the caller.
    int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) RaiseFileError(kCannotCreateTempFile, base, errno);
    ::close(fd);
    return path;
}

// The override is checked on every call, so a test may set or clear it at any time; the real name
// is read once and then cached.
std::string ProgramFileName() {
    if (!ProgramFileOverride().empty()) return ProgramFileOverride();
    static const std::string real = [] {
        std::string buffer(4096, '\0');
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) RaiseFileError(kCannotFindProgram, "/proc/self/exe", errno);
        // readlink adds no NUL and truncates silently, so a result that fills all 4096 bytes may
        // be cut and is refused as ENAMETOOLONG; an empty result is refused too.
        if (n == 0 || static_cast<size_t>(n) >= buffer.size())
            RaiseFileError(kCannotFindProgram, "/proc/self/exe", ENAMETOOLONG);
        buffer.resize(static_cast<size_t>(n));
        return buffer;
    }();
    return real;
}

std::string ProgramFolder() {
    return ExtractFilePath(ProgramFileName());
}

void SetProgramFileName(std::string fileName) {
    ProgramFileOverride() = std::move(fileName);
}

}  // namespace tv
