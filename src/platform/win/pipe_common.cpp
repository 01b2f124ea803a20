/*
 * Checks pipe names, picks the folder that holds the pipe sockets, making a private one under /tmp
 * when needed, and reads a whole stream into a string.
 */
#include "platform/win/pipe_common.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/rtl_messages.h"

namespace tv {

void CheckPipeName(std::string_view name) {
    // The explicit length 3 makes the NUL part of the set; a plain literal would end before it.
    if (name.empty() || name.size() > kMaxPipeNameLength ||
        name.find_first_of(std::string_view("\\/\0", 3)) != std::string_view::npos)
        throw EPipeException(std::string(kInvalidPipeName));
}

std::string DefaultPipeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && DirectoryExists(runtime))
        return ExcludeTrailingPathDelimiter(runtime);

    // The fallback folder is per effective user and created with mode 0700; an existing one is
    // accepted only after the checks below.
    std::string folder = "/tmp/tollvane-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw EInOutError(FileErrorText(kCannotCreateFolder, folder, errno));
    struct stat st;
    // lstat rather than stat, so a symbolic link at this name is not followed and fails S_ISDIR.
    if (::lstat(folder.c_str(), &st) != 0)
        throw EInOutError(FileErrorText(kCannotOpenPipeFolder, folder, errno));
    // Anyone may create names in /tmp: the folder must be ours and closed to others.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        throw EInOutError(Format(kPipeFolderNotPrivate, {folder}));
    return folder;
}

std::string StreamBytes(TStream& stream) {
    std::string bytes;
    // Rewinds first, so the stream's position before the call does not matter.
    stream.SetPosition(0);
    int64_t size = stream.Size();
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        stream.ReadBuffer(bytes.data(), size);
    }
    return bytes;
}

}  // namespace tv
