#pragma once
// The file an import reads, held open by its descriptor from its first byte read until it is
// archived: whatever another program does to its name meanwhile (a new file renamed over it, the
// file taken away), what the import read is what the archive keeps, and a new file under the name
// waits in the work folder for the next run. One file at a time: reading another lets the first go.
// Plain file work, callable from any thread: it reports nothing and touches no window. Read on the
// main thread, it answers a stop asked for (a signal) between its pieces, as a job does between
// its records, whatever the size of the file.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/text_file.h"

namespace tv {

// The size of a content read in pieces and a 64-bit FNV-1a hash of its bytes, which tell one
// content of a file from another.
class TContentHash {
public:
    // FNV-1a: the start value and one byte's step, shared with the journal's hash of one item.
    static constexpr uint64_t kStart = 0xcbf29ce484222325ULL;
    static uint64_t Step(uint64_t hash, unsigned char c) { return (hash ^ c) * 0x100000001b3ULL; }

    void Add(std::string_view piece);
    uint64_t Size() const { return fSize; }
    uint64_t Value() const { return fHash; }
    bool operator==(const TContentHash&) const = default;

private:
    uint64_t fSize = 0;
    uint64_t fHash = kStart;
};

class TImportInput {
public:
    TImportInput() = default;
    ~TImportInput();
    TImportInput(const TImportInput&) = delete;
    TImportInput& operator=(const TImportInput&) = delete;

    // Opens the file and hands its whole content, from its start, to `sink` in pieces, keeping the
    // file open and knowing the content's size and hash when it returns. A file that cannot be
    // opened or read raises as ReadFileBytes does; nothing is held then.
    void Read(const std::string& fileName, const TBytePieceSink& sink);
    // Lets the file go.
    void Release();

    // The file read last, while it is held ("" when none), and the content read from it.
    const std::string& FileName() const { return fFileName; }
    const TContentHash& Content() const { return fContent; }
    // The file held is the one read under `fileName`.
    bool Holds(std::string_view fileName) const { return fFd >= 0 && fileName == fFileName; }
    // The name of the file held still leads to it (not to a file put there since, nor to nothing).
    bool StillAtItsName() const;
    // Whether `fileName` leads to the very file held (the same file, not a copy of it).
    bool IsTheFileAt(const std::string& fileName) const;
    // Whether the file held lies on the file system `device`.
    bool OnDevice(dev_t device) const { return fFd >= 0 && device == fDevice; }
    // Writes the content held into a new file `target`, which appears whole or not at all; with
    // `replace` a file of that name is replaced, else refused. Raises on failure.
    void CopyTo(const std::string& target, bool replace) const;

private:
    int fFd = -1;
    dev_t fDevice = 0;
    ino_t fInode = 0;
    std::string fFileName;
    TContentHash fContent;
};

}  // namespace tv
