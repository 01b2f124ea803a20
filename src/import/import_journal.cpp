#include "import/import_journal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "core/import_journal_file.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/text_file.h"
#include "platform/win/blocking_step.h"

namespace tv {
namespace {

inline constexpr std::string_view kCannotWriteJournal = "Cannot write the import journal";

// A field of a journal line: tabs, line breaks and backslashes escaped.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '\t' || c == '\n' || c == '\r') {
            out += '\\';
            out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
        } else {
            out += c;
        }
    }
    return out;
}

std::string Unescaped(std::string_view text) {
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

// "#", the file's size and a 64-bit FNV-1a hash of its bytes, as the journal's first line; empty
// when the file cannot be read. `keepAlive` is called after each piece read: a large file takes a
// while.
std::string ContentIdentity(const std::string& fileName, const std::function<void()>& keepAlive) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    uint64_t hash = 0xcbf29ce484222325ULL;
    uint64_t size = 0;
    std::string buffer(1 << 16, '\0');
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            if (n < 0) return {};
            break;
        }
        for (ssize_t i = 0; i < n; ++i)
            hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 0x100000001b3ULL;
        size += static_cast<uint64_t>(n);
        if (keepAlive) keepAlive();
    }
    char text[64];
    std::snprintf(text, sizeof text, "#\t%llu\t%016llx\n", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(hash));
    return text;
}

void SyncFolderOf(const std::string& file) {
    const std::string folder = ExtractFilePath(file);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // a folder we may not read cannot be waited for
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

TImportJournal::~TImportJournal() {
    if (fd_ >= 0) ::close(fd_);
}

void TImportJournal::Open(const std::string& inputFile, const std::string& workFolder,
                          const std::string& company, const std::function<void()>& keepAlive) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    numbers_.Clear();
    waiting_.clear();
    file_.clear();
    keepAlive_ = keepAlive;
    if (workFolder.empty() || ExtractFilePath(inputFile) != IncludeTrailingPathDelimiter(workFolder)) return;
    // The first line names the company and the input file it belongs to, by the file's content. A
    // journal of another file under the same name (one taken away without being archived), or of
    // the file's import into another company, is no guide.
    identity_ = ContentIdentity(inputFile, keepAlive);
    if (identity_.empty()) return;  // no input file to read, no journal
    identity_.insert(1, '\t' + Escaped(company));
    file_ = ImportJournalOf(inputFile);
    if (!FileExists(file_)) return;
    const std::string text = ReadFileBytes(file_);
    if (!text.starts_with(identity_)) {
        RemoveImportJournal(inputFile);
        return;
    }
    size_t pos = identity_.size();
    // A last line without its line end was cut by the kill: what it says was never committed.
    size_t lines = 0;
    for (size_t end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1) {
        if (keepAlive && ++lines % 4096 == 0) keepAlive();
        const std::string_view line(text.data() + pos, end - pos);
        const size_t first = line.find('\t');
        const size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
        if (second == std::string_view::npos) continue;
        numbers_.Set(Unescaped(line.substr(0, first)), Unescaped(line.substr(first + 1, second - first - 1)),
                     Unescaped(line.substr(second + 1)));
    }
}

std::optional<std::string> TImportJournal::NumberOf(std::string_view kind, std::string_view key) const {
    const std::optional<std::string_view> number = numbers_.Find(kind, key);
    if (!number) return std::nullopt;
    return std::string(*number);
}

void TImportJournal::Record(std::string_view kind, std::string_view key, const std::string& number) {
    if (file_.empty()) return;
    numbers_.Set(kind, key, number);
    waiting_ += Escaped(kind) + '\t' + Escaped(key) + '\t' + Escaped(number) + '\n';
    ++writesSinceCommit_;
    // Without a say in the company's commits each write is committed already: the journal follows.
    if (!scoped_) Flush();
}

void TImportJournal::Flush() {
    if (waiting_.empty()) return;
    if (fd_ < 0) {
        const bool fresh = !FileExists(file_);
        fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) throw EWriteError(FileErrorText(kCannotWriteJournal, file_, errno));
        if (fresh) waiting_.insert(0, identity_);
        SyncFolderOf(file_);
    }
    // The sync waits for the disk (inside a commit this already runs beside the window).
    RunBlockingStep(
        [this] {
            std::string_view bytes = waiting_;
            while (!bytes.empty()) {
                const ssize_t n = ::write(fd_, bytes.data(), std::min<size_t>(bytes.size(), SSIZE_MAX));
                if (n < 0) {
                    if (errno == EINTR) continue;
                    throw EWriteError(FileErrorText(kCannotWriteJournal, file_, errno));
                }
                bytes.remove_prefix(static_cast<size_t>(n));
            }
            waiting_.clear();
            if (::fdatasync(fd_) != 0) throw EWriteError(FileErrorText(kCannotWriteJournal, file_, errno));
        },
        keepAlive_);
}

void TImportJournal::ItemDone() {
    if (!scoped_ || !commitWrites_) return;
    if (writesSinceCommit_ < kMostWaitingWrites &&
        std::chrono::steady_clock::now() - lastCommit_ < kMostWaitingTime)
        return;
    commitWrites_();  // the company puts the journal on the disk first
    writesSinceCommit_ = 0;
    lastCommit_ = std::chrono::steady_clock::now();
}

TImportJournal::TScope::TScope(TImportJournal& journal, const std::function<void(bool)>& rehold)
    : journal_(journal), rehold_(rehold) {
    if (journal_.file_.empty() || !journal_.setBeforeCommit_ || !journal_.commitWrites_) return;
    // A company whose kit commits each write itself: the journal follows each write at once.
    if (!journal_.setBeforeCommit_([&journal = journal_] { journal.Flush(); })) return;
    journal_.scoped_ = true;
    journal_.writesSinceCommit_ = 0;
    journal_.lastCommit_ = std::chrono::steady_clock::now();
    if (rehold_) rehold_(true);
}

TImportJournal::TScope::~TScope() {
    if (!journal_.scoped_) return;
    journal_.scoped_ = false;
    // What was recorded goes on the disk before the kit may commit on its own again. A journal that
    // cannot be written is left to the next commit, which raises.
    try {
        journal_.Flush();
        journal_.setBeforeCommit_({});
        if (rehold_) rehold_(true);
    } catch (const std::exception&) {
        journal_.scoped_ = true;
        return;
    }
}

}  // namespace tv
