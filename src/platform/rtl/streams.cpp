/*
 * Gives the stream classes their behaviour. TStream is a base whose Read, Write, Seek and SetSize
 * raise EAbstractError until a subclass overrides them; size lookup, whole-buffer reads and
 * writes, and copying are built on those four. THandleStream and TFileStream run the four on a
 * POSIX file descriptor, and descriptor errors become EStreamError with the system's message. The
 * memory streams keep their bytes and position in a TStreamBytes, and load and save through
 * TFileStream and the base buffer calls.
 */
#include "platform/rtl/streams.h"

#include "platform/rtl/class_info.h"
#include "platform/rtl/files.h"
#include "platform/rtl/rtl_messages.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

// Messages for EStreamError; on the descriptor paths, RaiseStreamError appends the system's error
// text to them.
inline constexpr std::string_view kSeekError = "Stream seek error";
inline constexpr std::string_view kSizeError = "Stream size error";
inline constexpr std::string_view kMemoryStreamError = "Out of memory while expanding memory stream";

// A memory stream holds at most what a 32-bit position can reach, as on the original platform.
inline constexpr int64_t kMaxMemoryStreamSize = INT32_MAX;

namespace {

// Joins the message, a full stop and a space, then the system's text for the error code, and
// raises it as EStreamError.
[[noreturn]] void RaiseStreamError(std::string_view what, int errorCode) {
    throw EStreamError(std::string(what) + ". " + SysErrorMessage(errorCode));
}

// Maps the seek origin to lseek's whence; the final return is reached only for a value outside the
// three named origins.
int Whence(TSeekOrigin origin) {
    switch (origin) {
        case TSeekOrigin::soBeginning:
            return SEEK_SET;
        case TSeekOrigin::soCurrent:
            return SEEK_CUR;
        case TSeekOrigin::soEnd:
            return SEEK_END;
    }
    return SEEK_SET;
}

}  // namespace

// ---- TStream ----

const TClassInfo& TStream::StaticClassInfo() {
    // Built once on the first call and shared after that; C++ initialises a static local only
    // once, even across threads.
    static const TClassInfo info = TClassBuilder<TStream>("TStream").Build();
    return info;
}

const TClassInfo& THandleStream::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<THandleStream>("THandleStream").Build();
    return info;
}

const TClassInfo& TFileStream::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TFileStream>("TFileStream").Build();
    return info;
}

const TClassInfo& TCustomMemoryStream::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TCustomMemoryStream>("TCustomMemoryStream").Build();
    return info;
}

const TClassInfo& TMemoryStream::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TMemoryStream>("TMemoryStream").Build();
    return info;
}

const TClassInfo& TStringStream::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TStringStream>("TStringStream").Build();
    return info;
}

// These base versions raise EAbstractError, so a subclass must override all four before the
// helpers below work on it.
int64_t TStream::Read(void*, int64_t) {
    throw EAbstractError(std::string(kAbstractError));
}
int64_t TStream::Write(const void*, int64_t) {
    throw EAbstractError(std::string(kAbstractError));
}
int64_t TStream::Seek(int64_t, TSeekOrigin) {
    throw EAbstractError(std::string(kAbstractError));
}
void TStream::SetSize(int64_t) {
    throw EAbstractError(std::string(kAbstractError));
}

// Finds the size by seeking to the end and back, so the position is unchanged afterwards: at
// position 10 of 100 bytes it returns 100 and leaves the position at 10.
int64_t TStream::GetSize() {
    int64_t position = Seek(0, TSeekOrigin::soCurrent);
    int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

// A zero count never calls Read; any shorter read, such as one that reaches end of file, raises
// EReadError.
void TStream::ReadBuffer(void* buffer, int64_t count) {
    if (count != 0 && Read(buffer, count) != count) throw EReadError(std::string(kReadError));
}

// A zero count never calls Write; fewer bytes written than asked raises EWriteError.
void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count != 0 && Write(buffer, count) != count) throw EWriteError(std::string(kWriteError));
}

// A count of zero or less copies the whole source from its start; a positive count copies from the
// source's current position. Copies through a 64 KB buffer: 200000 bytes go as three full chunks
// and one of 3392. Returns the count, since any short piece raises instead.
int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    if (count <= 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    constexpr int64_t kChunk = 1 << 16;
    auto buffer = std::make_unique<char[]>(kChunk);
    for (int64_t left = count; left > 0;) {
        int64_t n = std::min(left, kChunk);
        source.ReadBuffer(buffer.get(), n);
        WriteBuffer(buffer.get(), n);
        left -= n;
    }
    return count;
}

// Reads from the current position until Read returns 0 and returns every byte read; the chunk
// lives on the stack.
std::string ReadStreamToEnd(TStream& stream) {
    std::string bytes;
    // Read into a chunk and appended: the text grows by what was read only, and nothing is zeroed
    // ahead (a settings file of a few hundred bytes took two zeroed buffers of 64 and 128 KB).
    constexpr size_t kChunk = 1 << 16;
    char chunk[kChunk];
    for (;;) {
        int64_t n = stream.Read(chunk, kChunk);
        if (n == 0) return bytes;
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

// ---- THandleStream, TFileStream ----

int64_t THandleStream::Read(void* buffer, int64_t count) {
    // Loops because read may return fewer bytes than asked. An interrupted call is retried, end of
    // file stops early, and each call is capped at SSIZE_MAX. The result is below count only at
    // end of file.
    int64_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n =
            ::read(handle_, out + done, static_cast<size_t>(std::min<int64_t>(count - done, SSIZE_MAX)));
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseStreamError(kReadError, errno);
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

// Loops until every byte is written, retrying interrupted calls; any other error raises, so a
// return equals count whenever count is positive.
int64_t THandleStream::Write(const void* buffer, int64_t count) {
    int64_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t n =
            ::write(handle_, in + done, static_cast<size_t>(std::min<int64_t>(count - done, SSIZE_MAX)));
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseStreamError(kWriteError, errno);
        }
        done += n;
    }
    return done;
}

// Returns the new position from the start of the file, as lseek gives it; a failure raises with
// errno.
int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
    off_t position = ::lseek(handle_, offset, Whence(origin));
    if (position < 0) RaiseStreamError(kSeekError, errno);
    return position;
}

// Moves the position to newSize before ftruncate, so after growing or shrinking the position sits
// at the new end.
void THandleStream::SetSize(int64_t newSize) {
    Seek(newSize, TSeekOrigin::soBeginning);
    if (::ftruncate(handle_, newSize) != 0) RaiseStreamError(kSizeError, errno);
}

// A mode whose high byte is all ones creates or truncates the file. Otherwise the low two bits
// choose the access, and no other bit reaches open.
TFileStream::TFileStream(std::string_view fileName, uint16_t mode) : THandleStream(-1), fileName_(fileName) {
    const bool create = (mode & 0xFF00) == 0xFF00;
    // A name with an embedded NUL is refused, since c_str would end it at the NUL and open a
    // different path.
    if (fileName.empty() || fileName.find('\0') != std::string_view::npos) {
        if (create) throw EFCreateError(FileErrorText(kCannotCreateFile, fileName, EINVAL));
        throw EFOpenError(FileErrorText(kCannotOpenFile, fileName, EINVAL));
    }
    if (create) {
        // The process umask narrows 0666; O_CLOEXEC keeps the descriptor out of child processes.
        handle_ = ::open(fileName_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (handle_ < 0) throw EFCreateError(FileErrorText(kCannotCreateFile, fileName, errno));
        return;
    }
    int access;
    switch (mode & 0x3) {
        case fmOpenRead:
            access = O_RDONLY;
            break;
        case fmOpenWrite:
            access = O_WRONLY;
            break;
        case fmOpenReadWrite:
            access = O_RDWR;
            break;
        default:
            // The value 3 in the low bits names no access mode.
            throw EFOpenError(FileErrorText(kCannotOpenFile, fileName, EINVAL));
    }
    handle_ = ::open(fileName_.c_str(), access | O_CLOEXEC);
    if (handle_ < 0) throw EFOpenError(FileErrorText(kCannotOpenFile, fileName, errno));
    struct stat st;
    // Opening a directory read-only succeeds on POSIX, so fstat catches it. The descriptor is
    // closed here because a constructor that throws never runs the destructor.
    if (::fstat(handle_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(handle_);
        throw EFOpenError(FileErrorText(kCannotOpenFile, fileName, EISDIR));
    }
}

TFileStream::~TFileStream() {
    if (handle_ >= 0) ::close(handle_);
}

// ---- in memory ----

int64_t TStreamBytes::Read(void* buffer, int64_t count) {
    // Reads nothing at a negative position or at or past the end. With 10 bytes, position 8 and
    // count 5, it copies 2 and moves to 10.
    if (position < 0 || count <= 0 || position >= Size()) return 0;
    int64_t n = std::min(count, Size() - position);
    std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
    position += n;
    return n;
}

int64_t TStreamBytes::Write(const void* buffer, int64_t count) {
    if (position < 0 || count <= 0) return 0;
    // Compares count against the room left, so the sum cannot overflow and the total stays within
    // kMaxMemoryStreamSize.
    if (count > kMaxMemoryStreamSize - position) throw EStreamError(std::string(kMemoryStreamError));
    int64_t end = position + count;
    // Writing past the end grows the bytes: size 120, position 100 and count 50 give 150. A gap
    // left by a position beyond the end is filled with zero bytes by resize.
    if (end > Size()) bytes.resize(static_cast<size_t>(end));
    std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(count));
    position = end;
    return count;
}

int64_t TStreamBytes::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == TSeekOrigin::soBeginning ? 0
                   : origin == TSeekOrigin::soCurrent ? position
                                                      : Size();
    int64_t target;
    // Any position is accepted, even a negative one or one past the end; only an overflowing sum
    // raises. Read and Write then treat a negative position as nothing to do.
    if (__builtin_add_overflow(base, offset, &target)) throw EStreamError(std::string(kSeekError));
    return position = target;
}

void TStreamBytes::SetSize(int64_t newSize) {
    if (newSize < 0 || newSize > kMaxMemoryStreamSize) throw EStreamError(std::string(kMemoryStreamError));
    bytes.resize(static_cast<size_t>(newSize));
    // A position past the new end is pulled back to it; growing leaves the position where it was
    // and fills with zero bytes.
    if (position > newSize) position = newSize;
}

// Writes every byte, whatever the current position.
void TCustomMemoryStream::SaveToStream(TStream& stream) {
    stream.WriteBuffer(data_.bytes.data(), data_.Size());
}

void TCustomMemoryStream::SaveToFile(std::string_view fileName) {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

void TMemoryStream::Clear() {
    data_.bytes.clear();
    data_.position = 0;
}

// Reads the whole source from its start, setting the size first so the bytes are read straight
// into place; a source shorter than its reported size raises EReadError.
void TMemoryStream::LoadFromStream(TStream& stream) {
    stream.SetPosition(0);
    int64_t count = stream.Size();
    SetSize(count);
    stream.ReadBuffer(data_.bytes.data(), count);
}

void TMemoryStream::LoadFromFile(std::string_view fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

// The text is kept already encoded; DataString decodes it again.
TStringStream::TStringStream(std::string_view text, TextEncoding encoding) : encoding_(encoding) {
    data_.bytes = EncodeTextBytes(text, encoding);
}

// Ansi bytes are read as code page 1252 and turned into UTF-8; every other encoding goes through
// DecodeTextBytes.
std::string TStringStream::DataString() const {
    return encoding_ == TextEncoding::Ansi ? Cp1252ToUtf8(data_.bytes) : DecodeTextBytes(data_.bytes);
}

}  // namespace tv
