#include "platform/rtl/text_file.h"

#include "platform/rtl/files.h"
#include "platform/rtl/replacement_temps.h"
#include "platform/rtl/rtl_messages.h"
#include "platform/rtl/streams.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <exception>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

void WriteFileBytes(std::string_view fileName, std::string_view bytes) {
    TFileStream file(fileName, fmCreate);
    file.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

namespace {

// As many links as the system itself follows in one name.
inline constexpr int kMaxLinks = 40;

// Owns a file descriptor and closes it once.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : fd_(fd) {}
    ~TDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return fd_; }
    // Hands the descriptor over: it is no longer closed here.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now and answers close's result: some file systems report a failed write only here.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// The target of one symbolic link, as the link holds it.
std::string ReadLink(const std::string& link, std::string_view fileName) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
        if (n < 0) throw EFCreateError(FileErrorText(kCannotCreateFile, fileName, errno));
        if (static_cast<size_t>(n) < target.size()) {
            target.resize(static_cast<size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// The file a name stands for once its symbolic links are followed: replacing the link itself
// would cut it off from the file it points at. A link that leads to no file yet stands for the
// file it names.
std::string FollowLinks(const std::string& fileName) {
    std::string path = fileName;
    for (int links = 0;; ++links) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (links == kMaxLinks) throw EFCreateError(FileErrorText(kCannotCreateFile, fileName, ELOOP));
        const std::string target = ReadLink(path, fileName);
        path = !target.empty() && target.front() == PathDelim ? target : ExtractFilePath(path) + target;
    }
}

// 0, or the error of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), std::min<size_t>(bytes.size(), SSIZE_MAX));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

}  // namespace

void SyncFolder(const std::string& folder, std::string_view fileName) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // A folder we may write to but not read cannot be opened to wait for; the file's own
        // content is on the disk already.
        if (errno == EACCES) return;
        throw EWriteError(FileErrorText(kCannotReplaceFile, fileName, errno));
    }
    TDescriptor descriptor(fd);
    // EINVAL: the file system keeps no folder data of its own to wait for.
    if (::fsync(fd) != 0 && errno != EINVAL)
        throw EWriteError(FileErrorText(kCannotReplaceFile, fileName, errno));
}

int OpenFileToRead(std::string_view fileName) {
    if (fileName.empty() || fileName.find('\0') != std::string_view::npos)
        throw EFOpenError(FileErrorText(kCannotOpenFile, fileName, EINVAL));
    // Opened without waiting, so that a pipe without a writer is answered at once: it, a socket or
    // a device (which may never end) is no file to read whole.
    const int fd = ::open(std::string(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw EFOpenError(FileErrorText(kCannotOpenFile, fileName, errno));
    TDescriptor descriptor(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) throw EFOpenError(FileErrorText(kCannotOpenFile, fileName, errno));
    if (S_ISDIR(st.st_mode)) throw EFOpenError(FileErrorText(kCannotOpenFile, fileName, EISDIR));
    if (!S_ISREG(st.st_mode))
        throw EFOpenError(std::string(kCannotOpenFile) + " \"" + std::string(fileName) + "\". " +
                          std::string(kNotARegularFile));
    // A file reads as any other from here on: waiting where the system makes a reader wait.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw EFOpenError(FileErrorText(kCannotOpenFile, fileName, errno));
    return descriptor.Release();
}

std::string ReadFileBytes(std::string_view fileName) {
    TDescriptor descriptor(OpenFileToRead(fileName));
    THandleStream file(descriptor.Get());
    return ReadStreamToEnd(file);
}

void ReadFileInPieces(std::string_view fileName, const TBytePieceSink& sink, size_t pieceBytes) {
    TDescriptor descriptor(OpenFileToRead(fileName));
    THandleStream file(descriptor.Get());
    std::string piece(pieceBytes, '\0');
    for (;;) {
        const int64_t n = file.Read(piece.data(), static_cast<int64_t>(pieceBytes));
        if (n == 0) return;
        sink(std::string_view(piece.data(), static_cast<size_t>(n)));
    }
}

namespace {

// A new content written beside the file it will replace.
struct TReplacement {
    std::string target;  // the file replaced, its links followed
    std::string folder;  // the target's folder, with a delimiter ("" for the current one)
    std::string temp;    // where the new content waits
};

// Writes the pieces to a new file beside `fileName`, with the mode of the file it replaces; with
// `toDisk` waits until they are on the disk. On failure nothing is left behind.
TReplacement WriteBeside(std::string_view fileName, const TBytePieces& pieces, bool toDisk,
                         TTargetRule rule) {
    CheckFileName(fileName);
    TReplacement r;
    r.target = rule == TTargetRule::FollowLinks ? FollowLinks(std::string(fileName)) : std::string(fileName);
    r.folder = ExtractFilePath(r.target);
    struct stat st;
    const bool replacing = rule == TTargetRule::FollowLinks && ::stat(r.target.c_str(), &st) == 0;
    const int fd = CreateReplacementTemp(r.folder, replacing ? 0600 : 0666, r.temp);
    if (fd < 0) throw EFCreateError(FileErrorText(kCannotCreateFile, fileName, errno));
    TDescriptor descriptor(fd);
    int error = 0;
    if (replacing && ::fchmod(fd, st.st_mode & 07777) != 0) error = errno;
    if (!error) {
        try {
            pieces([&](std::string_view piece) {
                if (!error) error = WriteAll(fd, piece);
            });
        } catch (...) {
            ::unlink(r.temp.c_str());
            throw;
        }
    }
    if (!error && toDisk && ::fsync(fd) != 0) error = errno;
    // Otherwise the disk starts on the bytes now, so that the group's one wait finds less to do.
    if (!error && !toDisk) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (!error && descriptor.Close() != 0) error = errno;
    if (error) {
        ::unlink(r.temp.c_str());
        throw EWriteError(FileErrorText(kCannotWriteFile, fileName, error));
    }
    return r;
}

void PutInPlace(const TReplacement& r, std::string_view fileName, TTargetRule rule) {
    try {
        if (rule == TTargetRule::NewFileOnly)
            PutNewFileInPlace(r.temp, r.target);
        else
            MoveFileReplace(r.temp, r.target);
    } catch (...) {
        ::unlink(r.temp.c_str());
        throw;
    }
}

// The pieces of a content held whole: itself.
TBytePieces Whole(std::string_view bytes) {
    return [bytes](const TBytePieceSink& put) { put(bytes); };
}

}  // namespace

void PutNewFileInPlace(const std::string& temp, const std::string& fileName) {
    for (int attempt = 0;; ++attempt) {
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, fileName.c_str(), RENAME_NOREPLACE) == 0) return;
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // The file system cannot refuse by itself: look first, then rename.
            struct stat st;
            if (::lstat(fileName.c_str(), &st) != 0 && ::rename(temp.c_str(), fileName.c_str()) == 0) return;
            error = EEXIST;
        }
        struct stat st;
        if (error != EEXIST || attempt > 0 || ::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) ||
            ::unlink(fileName.c_str()) != 0)
            throw EWriteError(FileErrorText(kCannotReplaceFile, fileName, error));
    }
}

void WriteFileBytesReplacing(std::string_view fileName, std::string_view bytes, TReplaceSync sync,
                             TTargetRule rule) {
    WriteFileBytesReplacing(fileName, Whole(bytes), sync, rule);
}

void WriteFileBytesReplacing(std::string_view fileName, const TBytePieces& pieces, TReplaceSync sync,
                             TTargetRule rule) {
    const TReplacement r = WriteBeside(fileName, pieces, sync == TReplaceSync::ToDisk, rule);
    PutInPlace(r, fileName, rule);
    if (sync == TReplaceSync::ToDisk) SyncFolder(r.folder, fileName);
}

TStagedFile::TStagedFile(std::string fileName, std::string_view tempPrefix) : fFileName(std::move(fileName)) {
    CheckFileName(fFileName);
    fFd = CreateReplacementTemp(ExtractFilePath(fFileName), 0666, fTemp, tempPrefix);
    if (fFd < 0) throw EFCreateError(FileErrorText(kCannotCreateFile, fFileName, errno));
}

TStagedFile::TStagedFile(TStagedFile&& other) noexcept
    : fFileName(std::move(other.fFileName)),
      fTemp(std::move(other.fTemp)),
      fFd(std::exchange(other.fFd, -1)),
      fKept(std::exchange(other.fKept, true)) {}

TStagedFile::~TStagedFile() {
    if (fFd >= 0) ::close(fFd);
    if (!fKept) ::unlink(fTemp.c_str());
}

void TStagedFile::Write(std::string_view bytes) {
    if (fFd < 0) throw EWriteError(FileErrorText(kCannotWriteFile, fFileName, EBADF));
    if (const int error = WriteAll(fFd, bytes))
        throw EWriteError(FileErrorText(kCannotWriteFile, fFileName, error));
}

void TStagedFile::Close() {
    if (fFd < 0) return;
    // The disk starts on the bytes now, so that the one wait for many files finds less to do.
    ::sync_file_range(fFd, 0, 0, SYNC_FILE_RANGE_WRITE);
    TDescriptor descriptor(std::exchange(fFd, -1));
    if (descriptor.Close() != 0) throw EWriteError(FileErrorText(kCannotWriteFile, fFileName, errno));
}

TDiskWait::~TDiskWait() {
    Clear();
}

void TDiskWait::Clear() {
    for (const auto& device : fDevices) ::close(device.second);
    fDevices.clear();
}

void TDiskWait::Add(const std::string& folder, std::string_view fileName) {
    const char* path = folder.empty() ? "." : folder.c_str();
    struct stat st;
    if (::stat(path, &st) != 0) throw EFCreateError(FileErrorText(kCannotCreateFile, fileName, errno));
    const auto device = static_cast<uint64_t>(st.st_dev);
    if (std::any_of(fDevices.begin(), fDevices.end(), [&](const auto& d) { return d.first == device; }))
        return;
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw EFCreateError(FileErrorText(kCannotCreateFile, fileName, errno));
    fDevices.emplace_back(device, fd);
}

void TDiskWait::Wait(std::string_view fileName) {
    for (const auto& [device, fd] : fDevices)
        if (::syncfs(fd) != 0) throw EWriteError(FileErrorText(kCannotWriteFile, fileName, errno));
}

std::string ReadTextFile(std::string_view fileName, TextEncoding* detected) {
    return DecodeTextBytes(ReadFileBytes(fileName), detected);
}

void WriteTextFile(std::string_view fileName, std::string_view text, TextEncoding encoding,
                   std::string_view lineEnd) {
    WriteFileBytes(fileName, EncodeTextBytes(NormalizeLineEnds(text, lineEnd), encoding));
}

}  // namespace tv
