#include "core/import_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/files.h"
#include "platform/rtl/streams.h"

namespace tv {
namespace {

constexpr size_t kPieceBytes = 1 << 17;

}  // namespace

void TContentHash::Add(std::string_view piece) {
    uint64_t hash = hash_;
    for (unsigned char c : piece) hash = Step(hash, c);
    hash_ = hash;
    size_ += piece.size();
}

TImportInput::~TImportInput() {
    Release();
}

void TImportInput::Read(const std::string& fileName, const TBytePieceSink& sink) {
    Release();
    const int fd = OpenFileToRead(fileName);
    struct stat st {};
    ::fstat(fd, &st);  // answered already by the open's own check
    fd_ = fd;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    fileName_ = fileName;
    try {
        THandleStream file(fd_);
        std::string piece(kPieceBytes, '\0');
        for (;;) {
            const int64_t n = file.Read(piece.data(), static_cast<int64_t>(piece.size()));
            if (n == 0) break;
            const std::string_view read(piece.data(), static_cast<size_t>(n));
            content_.Add(read);
            sink(read);
        }
    } catch (...) {
        Release();
        throw;
    }
}

void TImportInput::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    fileName_.clear();
    content_ = {};
}

bool TImportInput::IsTheFileAt(const std::string& fileName) const {
    struct stat st {};
    return fd_ >= 0 && ::stat(fileName.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

bool TImportInput::StillAtItsName() const {
    return IsTheFileAt(fileName_);
}

void TImportInput::CopyTo(const std::string& target, bool replace) const {
    CopyOpenFile(fd_, target, replace);
}

}  // namespace tv
