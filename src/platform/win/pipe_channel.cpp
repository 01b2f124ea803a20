/*
 * Frames outgoing messages with a 4-byte length, low byte first, and splits the bytes read from a
 * nonblocking local socket back into whole messages. A partial incoming frame waits in `in`, and a
 * partly sent frame waits at `outOffset` in the head of `out`, until the next call. The file also
 * holds the eventfd wake event, builds socket addresses from a folder and a pipe name, and hands a
 * received message to a callback as a memory stream read from its start.
 */
#include "platform/win/pipe_channel.h"

#include <cerrno>
#include <cstring>

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "platform/win/pipe_common.h"

namespace tv::detail {

// The length goes low byte first, so a 300-byte payload is preceded by 2C 01 00 00; the size is
// cast to 32 bits.
std::string FrameMessage(std::string_view payload) {
    std::string frame;
    frame.reserve(4 + payload.size());
    uint32_t n = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) frame += static_cast<char>((n >> (8 * i)) & 0xFF);
    frame.append(payload);
    return frame;
}

// Reads until the socket would block, then moves every complete frame from `in` into `messages`.
// Returns 0 when the socket simply ran dry, -1 when the peer closed or reset, EMSGSIZE for an
// announced length above kMaxPipeMessage, else the errno. Frames that were complete before a close
// are still appended.
int TPipeChannel::ReadAvailable(std::vector<std::string>& messages) {
    char buffer[65536];
    int result = 0;
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            in.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) {
            result = -1;
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            result = (errno == ECONNRESET) ? -1 : errno;
        }
        break;
    }
    size_t pos = 0;
    // Example: with 10 bytes buffered and a header announcing 8, only 6 follow, so the loop stops
    // and all 10 bytes stay for the next read.
    while (in.size() - pos >= 4) {
        uint32_t len = 0;
        for (int i = 0; i < 4; ++i)
            len |= static_cast<uint32_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
        // The announced length is checked before its body arrives, so an oversized frame is
        // refused at once instead of being buffered.
        if (len > kMaxPipeMessage) return EMSGSIZE;
        if (in.size() - pos - 4 < len) break;
        messages.emplace_back(in, pos + 4, len);
        pos += 4 + len;
    }
    // A single erase after the loop leaves any unfinished frame at the front of `in`.
    in.erase(0, pos);
    return result;
}

// Sends queued frames in order, resuming the head at outOffset. Each finished frame adds its
// payload size, which is the frame size minus the 4-byte header, to `sent`. Returns 0 when the
// queue emptied or the socket would block, -1 when the peer went away, else the errno.
int TPipeChannel::WriteAvailable(std::vector<uint32_t>& sent) {
    while (!out.empty()) {
        const std::string& frame = out.front();
        // MSG_NOSIGNAL turns a send to a closed peer into EPIPE instead of a SIGPIPE.
        ssize_t n = ::send(fd, frame.data() + outOffset, frame.size() - outOffset, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            return (errno == EPIPE || errno == ECONNRESET) ? -1 : errno;
        }
        outOffset += static_cast<size_t>(n);
        if (outOffset == frame.size()) {
            sent.push_back(static_cast<uint32_t>(frame.size() - 4));
            out.pop_front();
            outOffset = 0;
        }
    }
    return 0;
}

// The descriptor is nonblocking so that Drain can read until empty without hanging.
TWakeEvent::TWakeEvent() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_ < 0) throw EInOutError(std::string(kCannotCreateWakeEvent) + SysErrorMessage(errno));
}

TWakeEvent::~TWakeEvent() {
    if (fd_ >= 0) ::close(fd_);
}

void TWakeEvent::Signal() {
    uint64_t one = 1;
    while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// An eventfd read returns and clears the whole counter, so the loop normally ends after one read
// with EAGAIN.
void TWakeEvent::Drain() {
    uint64_t value;
    while (::read(fd_, &value, sizeof value) > 0) {
    }
}

// Fills `addr` and `path` and returns 0. It returns EACCES when building the folder raises
// Exception, and ENAMETOOLONG when the path plus its terminating NUL does not fit sun_path.
int PipeAddress(const std::string& folder, const std::string& name, sockaddr_un& addr, std::string& path) {
    try {
        path = (folder.empty() ? DefaultPipeFolder() : ExcludeTrailingPathDelimiter(folder)) + "/" + name;
    } catch (const Exception&) {
        return EACCES;
    }
    if (path.size() >= sizeof addr.sun_path) return ENAMETOOLONG;
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    // The zeroed struct supplies the NUL after the copied bytes.
    path.copy(addr.sun_path, path.size());
    return 0;
}

// An empty message still delivers an empty stream.
void DeliverMessage(const std::string& bytes, const std::function<void(TStream*)>& deliver) {
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    deliver(&stream);
}

}  // namespace tv::detail
