/*
 * Collects appended bytes in memory and, once the buffer reaches its limit, writes it to the end
 * of a nameless temporary file. Replay hands back the file's bytes in pieces, then whatever is
 * still buffered, so the order of appends is kept. fFileBytes is both the file's length and the
 * offset of the next write. Clear closes the file and starts again from nothing.
 */
#include "platform/rtl/spool_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/rtl/files.h"
#include "platform/rtl/rtl_messages.h"
#include "platform/rtl/streams.h"

namespace tv {
namespace {

constexpr size_t kReplayPieceBytes = 256 * 1024;

std::string TempFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// A file of the folder without a name: it is gone once closed, also after a kill.
int OpenNamelessFile(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These three errors mean the folder cannot make nameless files; any other failure is returned
    // as it is.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT)) return fd;
    // A file system without nameless files: a named one, its name removed at once.
    std::string name = folder + "/.~tvspool.XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    // With its name removed at once, the file disappears when its descriptor closes.
    if (named >= 0) ::unlink(name.c_str());
    return named;
}

}  // namespace

TSpoolFile::~TSpoolFile() {
    if (fFd >= 0) ::close(fFd);
}

void TSpoolFile::Append(std::string_view bytes) {
    fBuffer.append(bytes);
    if (fBuffer.size() >= fMemoryBytes) Spill();
}

void TSpoolFile::Spill() {
    if (fFd < 0) {
        fFd = OpenNamelessFile(TempFolder());
        if (fFd < 0) throw EWriteError(FileErrorText(kCannotWriteSpool, TempFolder(), errno));
    }
    std::string_view rest = fBuffer;
    while (!rest.empty()) {
        const ssize_t written = ::pwrite(fFd, rest.data(), rest.size(), static_cast<off_t>(fFileBytes));
        if (written < 0 && errno == EINTR) continue;
        // A write that makes no progress is reported as a full device.
        if (written <= 0)
            throw EWriteError(FileErrorText(kCannotWriteSpool, TempFolder(), written < 0 ? errno : ENOSPC));
        fFileBytes += static_cast<uint64_t>(written);
        rest.remove_prefix(static_cast<size_t>(written));
    }
    fBuffer.clear();
}

void TSpoolFile::Replay(const TBytePieceSink& put) const {
    if (fFd >= 0) {
        std::string piece(kReplayPieceBytes, '\0');
        for (uint64_t at = 0; at < fFileBytes;) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(piece.size(), fFileBytes - at));
            const ssize_t got = ::pread(fFd, piece.data(), want, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0)
                throw EReadError(FileErrorText(kCannotReadSpool, TempFolder(), got < 0 ? errno : EIO));
            // The view points into a buffer that the next piece overwrites, so `put` must copy
            // whatever it keeps.
            put(std::string_view(piece.data(), static_cast<size_t>(got)));
            at += static_cast<uint64_t>(got);
        }
    }
    // Buffered bytes were appended after everything in the file, so they come last.
    if (!fBuffer.empty()) put(fBuffer);
}

void TSpoolFile::Clear() {
    fBuffer.clear();
    if (fFd >= 0) ::close(fFd);
    fFd = -1;
    fFileBytes = 0;
}

}  // namespace tv
