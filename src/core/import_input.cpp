/*
 * Reads an import file through a descriptor that stays open, hashing its content as pieces pass to
 * the sink. It records the file's device and inode so that later checks can tell whether the name
 * still leads to the same file.
 */
#include "core/import_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/files.h"
#include "platform/rtl/interrupt.h"
#include "platform/rtl/streams.h"
#include "platform/win/main_thread.h"

namespace tv {
namespace {

// 131072 bytes per read.
constexpr size_t kPieceBytes = 1 << 17;

}  // namespace

// The hash is stepped byte by byte in a local, and the size grows by the piece's length.
void TContentHash::Add(std::string_view piece) {
    uint64_t hash = fHash;
    for (unsigned char c : piece) hash = Step(hash, c);
    fHash = hash;
    fSize += piece.size();
}

TImportInput::~TImportInput() {
    Release();
}

void TImportInput::Read(const std::string& fileName, const TBytePieceSink& sink) {
    // Any file held earlier is let go first.
    Release();
    const int fd = OpenFileToRead(fileName);
    struct stat st {};
    ::fstat(fd, &st);  // answered already by the open's own check
    fFd = fd;
    fDevice = st.st_dev;
    fInode = st.st_ino;
    fFileName = fileName;
    try {
        THandleStream file(fFd);
        std::string piece(kPieceBytes, '\0');
        // Elsewhere the main thread answers a stop while it waits for this one.
        const bool answersStop = IsMainThread();
        for (;;) {
            if (answersStop) AnswerInterrupt();
            const int64_t n = file.Read(piece.data(), static_cast<int64_t>(piece.size()));
            // A read of 0 bytes is the end of the file.
            if (n == 0) break;
            const std::string_view read(piece.data(), static_cast<size_t>(n));
            fContent.Add(read);
            sink(read);
        }
    } catch (...) {
        // On any failure the descriptor is closed and the name and hash are reset, then the
        // exception passes on.
        Release();
        throw;
    }
}

void TImportInput::Release() {
    if (fFd >= 0) ::close(fFd);
    fFd = -1;
    fFileName.clear();
    // Content resets to an empty hash: size 0, value kStart.
    fContent = {};
}

bool TImportInput::IsTheFileAt(const std::string& fileName) const {
    struct stat st {};
    // stat follows symbolic links, and a same device and inode means the very file held.
    return fFd >= 0 && ::stat(fileName.c_str(), &st) == 0 && st.st_dev == fDevice && st.st_ino == fInode;
}

bool TImportInput::StillAtItsName() const {
    return IsTheFileAt(fFileName);
}

void TImportInput::CopyTo(const std::string& target, bool replace) const {
    CopyOpenFile(fFd, target, replace);
}

}  // namespace tv
