#include "core/import_journal_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "core/free_file_name.h"
#include "core/import_input.h"
#include "core/settings_root.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "platform/rtl/rtl_messages.h"
#include "platform/rtl/text_file.h"

namespace tv {
namespace {

void Remove(const std::string& journal) {
    // A name too long for the file system was never a journal's.
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT && errno != ENAMETOOLONG)
        throw EInOutError(FileErrorText(kCannotDeleteFile, journal, errno));
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads up to `size` bytes at `offset` into `out`; false when the file cannot be read.
bool ReadAt(int fd, off_t offset, size_t size, std::string& out) {
    out.resize(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, out.data() + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return got == size;
}

// How much of the last bytes of a journal are read first when its place is asked for: a place line
// added at the end, and what follows one a run added as it took the journal, are usually there.
constexpr size_t kTailBytes = 64 * 1024;

// The size of the file up to the end of its last whole line; 0 when it holds none.
off_t WholeLinesSize(int fd, off_t size) {
    constexpr off_t kBlock = 4096;
    std::string block;
    for (off_t end = size; end > 0;) {
        const off_t start = std::max<off_t>(0, end - kBlock);
        if (!ReadAt(fd, start, static_cast<size_t>(end - start), block)) return 0;
        const size_t last = block.rfind('\n');
        if (last != std::string::npos) return start + static_cast<off_t>(last) + 1;
        end = start;
    }
    return 0;
}

// The last place line of the journal open as `fd`: the tail first; a journal whose tail holds
// none is read whole (its place lines lie before).
std::optional<std::string> PlaceInOpenJournal(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const auto size = static_cast<size_t>(st.st_size);
    std::string text;
    const size_t tail = std::min(size, kTailBytes);
    if (!ReadAt(fd, static_cast<off_t>(size - tail), tail, text)) return std::nullopt;
    if (std::optional<std::string> place = PlaceInJournal(text)) return place;
    if (tail == size || !ReadAt(fd, 0, size, text)) return std::nullopt;
    return PlaceInJournal(text);
}

// Writes `line` after the last whole line of the journal open as `fd` (a line a killed run left
// half written goes, so that it starts whole) and waits for the disk; `written` stays false where
// the journal holds no whole line. Answers 0 or the system's error.
int AppendPlaceLineTo(int fd, const std::string& line, bool& written) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    const off_t whole = WholeLinesSize(fd, st.st_size);
    if (whole == 0) return 0;
    if ((whole < st.st_size && ::ftruncate(fd, whole) != 0) ||
        ::pwrite(fd, line.data(), line.size(), whole) != static_cast<ssize_t>(line.size()) ||
        ::fdatasync(fd) != 0)
        return errno != 0 ? errno : EIO;
    written = true;
    return 0;
}

}  // namespace

std::string ImportJournalFolder() {
    return GetPrefsRoot() + std::string(kJournalFolderName) + "/";
}

std::string ImportJournalOf(std::string_view journalFolder, std::string_view fileName) {
    TContentHash path;
    path.Add(fileName);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.journal", static_cast<unsigned long long>(path.Value()));
    return IncludeTrailingPathDelimiter(journalFolder) + name;
}

std::string EarlierImportJournalOf(std::string_view fileName) {
    return ExtractFilePath(fileName) + std::string(kJournalPrefix) + ExtractFileName(fileName);
}

void RemoveImportJournal(std::string_view journalFolder, std::string_view fileName) {
    Remove(ImportJournalOf(journalFolder, fileName));
    Remove(EarlierImportJournalOf(fileName));
}

void AppendJournalEscaped(std::string& out, std::string_view text) {
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' && c != '\t' && c != '\n' && c != '\r') continue;
        out.append(text.substr(run, i - run));
        out += '\\';
        out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
        run = i + 1;
    }
    out.append(text.substr(run));
}

std::string JournalUnescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::optional<std::string> PlaceInJournal(std::string_view text) {
    for (size_t at = text.rfind(std::string{'\n', kPlaceMark}); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : text.rfind(std::string{'\n', kPlaceMark}, at - 1)) {
        const size_t end = text.find('\n', at + 1);
        if (end != std::string_view::npos) return JournalUnescaped(text.substr(at + 2, end - at - 2));
    }
    return std::nullopt;
}

std::string PlaceLine(std::string_view fileName) {
    std::string line(1, kPlaceMark);
    AppendJournalEscaped(line, fileName);
    return line + '\n';
}

std::optional<std::string> PlaceOfJournal(const std::string& journal) {
    const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> place = PlaceInOpenJournal(fd);
    ::close(fd);
    return place;
}

bool NamedForPlace(const std::string& journal, std::string_view place) {
    // "<hash>.journal", or "<hash>.<n>.journal" beside it.
    const std::string own = ExtractFileName(ImportJournalOf("", place));
    const std::string name = ExtractFileName(journal);
    if (name == own) return true;
    const std::string_view ext = ".journal";
    const std::string_view hash = std::string_view(own).substr(0, own.size() - ext.size());
    if (!name.starts_with(hash) || !name.ends_with(ext) || name.size() < own.size() + 2) return false;
    const std::string_view number = std::string_view(name).substr(hash.size(), name.size() - own.size());
    return number[0] == '.' &&
           std::all_of(number.begin() + 1, number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AppendPlaceLine(const std::string& journal, std::string_view fileName) {
    const int fd = ::open(journal.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) throw EInOutError(FileErrorText(kCannotWriteFile, journal, errno));
    bool written = false;
    const int error = AppendPlaceLineTo(fd, PlaceLine(fileName), written);
    ::close(fd);
    if (error) throw EInOutError(FileErrorText(kCannotWriteFile, journal, error));
    return written;
}

void HandOverImportJournal(std::string_view journalFolder, const std::string& fileName,
                           const std::string& placed) {
    const std::string own = ImportJournalOf(journalFolder, fileName);
    const std::string beside = EarlierImportJournalOf(fileName);
    // One an earlier version left beside the file, which no run has carried into the journal
    // folder yet, is carried there now.
    if (!IsRegularFile(own)) {
        if (!IsRegularFile(beside)) return;
        ForceDirectories(journalFolder);
        WriteFileBytesReplacing(own, ReadFileBytes(beside), TReplaceSync::ToDisk, TTargetRule::NewFileOnly);
        Remove(beside);
    }
    // A journal whose first line a kill cut never held a record: it goes.
    if (!AppendPlaceLine(own, placed)) return Remove(own);
    PlaceUnderFreeName(ImportJournalOf(journalFolder, placed),
                       [&](const std::string& name) { MoveFile(own, name); });
    SyncFolder(ExcludeTrailingPathDelimiter(std::string(journalFolder)), own);
}

}  // namespace tv
