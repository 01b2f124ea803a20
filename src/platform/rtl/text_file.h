#pragma once
// Whole files as bytes or as text. Text is read by the system's rule (a UTF-8 or UTF-16 BOM
// decides; else valid UTF-8 is UTF-8; else Windows-1252) and returned as UTF-8; "ANSI" files are
// written as Windows-1252 without a BOM and with CR LF line ends. Open failures raise EFOpenError
// or EFCreateError with the file name and the system's text.

#include "platform/rtl/codepage.h"
#include "platform/rtl/replacement_temps.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tv {

std::string ReadFileBytes(std::string_view fileName);
// Opens a regular file to read, with the checks and errors of ReadFileBytes; the caller closes the
// descriptor it answers.
int OpenFileToRead(std::string_view fileName);
// Creates or empties the file and writes the bytes.
void WriteFileBytes(std::string_view fileName, std::string_view bytes);

// How far a whole-file replacement goes before it returns.
enum class TReplaceSync : unsigned char {
    // The new content and the rename are on the disk: after a power loss the file holds the old
    // content or the new one. For files that must never be lost (settings, running numbers).
    ToDisk,
    // Left to the system's write-back: readers and a crash of the program still see the old
    // content or the new one, but a power loss soon after can leave the file empty.
    Lazy,
};
// What a whole-file replacement does with what stands under the file's name.
enum class TTargetRule : unsigned char {
    // A symbolic link is followed: the file it points at is replaced and the link stays. For the
    // settings files, which operators may keep elsewhere on purpose.
    FollowLinks,
    // The file is only ever a new one: a symbolic link standing under the name is replaced by the
    // file, never followed, and an existing file (or anything else) under the name is never
    // replaced: putting it in place raises EWriteError. For the files written into work folders.
    NewFileOnly,
};
// Writes the bytes to a new file beside `fileName` and renames it over the file, so that readers
// see the old content or the new one, never a part. The new file keeps the mode of the one it
// replaces; a new one gets the mode any file created here gets. On failure the old file stays as
// it was.
void WriteFileBytesReplacing(std::string_view fileName, std::string_view bytes,
                             TReplaceSync sync = TReplaceSync::ToDisk,
                             TTargetRule rule = TTargetRule::FollowLinks);
// Takes the pieces of a content written in pieces, in order.
using TBytePieceSink = std::function<void(std::string_view piece)>;
// A content written in pieces: called once, it hands every piece to the sink it is given.
using TBytePieces = std::function<void(const TBytePieceSink& put)>;
// Reads the file as ReadFileBytes does, handing its bytes to `sink` in pieces of at most
// `pieceBytes`, in order: a large file is never held whole.
void ReadFileInPieces(std::string_view fileName, const TBytePieceSink& sink, size_t pieceBytes = 1 << 20);
// The same with the content written as `pieces` hands it over, so that a large content is never
// held whole; a failure of `pieces` leaves the old file as it was, as any other failure does.
void WriteFileBytesReplacing(std::string_view fileName, const TBytePieces& pieces,
                             TReplaceSync sync = TReplaceSync::ToDisk,
                             TTargetRule rule = TTargetRule::FollowLinks);

// A new file written under a hidden temporary name beside the name it is meant for, and put in
// place under that name later (PutNewFileInPlace), so that a file under the name is always whole.
class TStagedFile {
public:
    // Creates the temporary, named `tempPrefix`, this process's id and a unique part
    // (replacement_temps.h), in the folder of `fileName`, which must exist; raises EFCreateError.
    TStagedFile(std::string fileName, std::string_view tempPrefix);
    // Removes the temporary unless it was kept.
    ~TStagedFile();
    TStagedFile(TStagedFile&& other) noexcept;
    TStagedFile& operator=(TStagedFile&&) = delete;
    TStagedFile(const TStagedFile&) = delete;
    TStagedFile& operator=(const TStagedFile&) = delete;

    // Appends the bytes; raises EWriteError naming the file.
    void Write(std::string_view bytes);
    // Closes the temporary, the disk starting on its bytes (a TDiskWait waits for them); raises
    // EWriteError, as some file systems tell of a failed write only here.
    void Close();
    const std::string& FileName() const { return fFileName; }
    const std::string& Temp() const { return fTemp; }
    // From now on the temporary is the caller's to put in place or remove.
    void Keep() { fKept = true; }

private:
    std::string fFileName, fTemp;
    int fFd = -1;
    bool fKept = false;
};

// Renames the temporary `temp` to `fileName`, where no file may stand: a symbolic link standing
// there is taken away first (never followed); anything else there refuses the rename with
// EWriteError, and the temporary stays where it was.
void PutNewFileInPlace(const std::string& temp, const std::string& fileName);
// Makes the folder's entries (the renames just done in it) last across a power loss; raises
// EWriteError naming `fileName`.
void SyncFolder(const std::string& folder, std::string_view fileName);

// One wait for the disk per file system, for every write made there since its first folder was
// added: far cheaper than a wait per file when a run writes many.
class TDiskWait {
public:
    TDiskWait() = default;
    ~TDiskWait();
    TDiskWait(const TDiskWait&) = delete;
    TDiskWait& operator=(const TDiskWait&) = delete;

    // Opens the file system of `folder` ("" for the current one) unless one of its folders was
    // added already, so that Wait hears of every write there that fails after this; raises
    // EFCreateError naming `fileName`.
    void Add(const std::string& folder, std::string_view fileName);
    // Waits until the writes on every file system added are on the disk; raises EWriteError naming
    // `fileName`.
    void Wait(std::string_view fileName);
    void Clear();

private:
    std::vector<std::pair<uint64_t, int>> fDevices;  // file system, an open folder on it
};

// The file's text as UTF-8, line ends as they are; `detected` receives the encoding found.
std::string ReadTextFile(std::string_view fileName, TextEncoding* detected = nullptr);
// Writes UTF-8 text in `encoding` with every line end made `lineEnd`. Characters that
// Windows-1252 lacks become "?" in an ANSI file.
void WriteTextFile(std::string_view fileName, std::string_view text, TextEncoding encoding,
                   std::string_view lineEnd = "\r\n");
inline void WriteAnsiTextFile(std::string_view fileName, std::string_view text) {
    WriteTextFile(fileName, text, TextEncoding::Ansi);
}

}  // namespace tv
