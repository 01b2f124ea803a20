#pragma once
// Bytes appended in order and handed back in order, held in memory up to a limit and beyond it in
// a temporary file without a name: a long run of output waits here without the process growing
// with it, and nothing of it stays behind when the process ends, however it ends.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/text_file.h"

namespace tv {

class TSpoolFile {
public:
    // `memoryBytes`: how much is held in memory before the bytes go to the file.
    explicit TSpoolFile(size_t memoryBytes = 1 << 20) : fMemoryBytes(memoryBytes) {}
    ~TSpoolFile();
    TSpoolFile(const TSpoolFile&) = delete;
    TSpoolFile& operator=(const TSpoolFile&) = delete;

    // Appends the bytes; raises EWriteError when the temporary file cannot be made or written.
    void Append(std::string_view bytes);
    bool Empty() const { return fBuffer.empty() && fFileBytes == 0; }
    // Hands every byte appended, in order, to `put` in pieces; the spool keeps them.
    void Replay(const TBytePieceSink& put) const;
    // Forgets every byte; the file goes too.
    void Clear();

private:
    void Spill();

    size_t fMemoryBytes;
    std::string fBuffer;  // the bytes after those in the file
    int fFd = -1;         // the file, once the bytes outgrew the memory
    uint64_t fFileBytes = 0;
};

}  // namespace tv
