#include "import/import_journal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "core/import_journal_file.h"
#include "import/import_messages.h"
#include "platform/rtl/debug_check.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/text_file.h"
#include "platform/win/blocking_step.h"

namespace tv {
namespace {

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

// Calls `line` with the kind, key and number of each whole line of `text` from `pos` on (a last
// line without its line end was cut by a kill: what it says was never committed), and `keepAlive`
// now and then; answers the end of the last whole line.
template <class Line>
size_t ForEachLine(std::string_view text, size_t pos, const std::function<void()>& keepAlive, Line&& line) {
    size_t lines = 0;
    for (size_t end; (end = text.find('\n', pos)) != std::string_view::npos; pos = end + 1) {
        if (keepAlive && ++lines % 4096 == 0) keepAlive();
        const std::string_view fields(text.data() + pos, end - pos);
        const size_t first = fields.find('\t');
        const size_t second = first == std::string_view::npos ? first : fields.find('\t', first + 1);
        if (second == std::string_view::npos) continue;
        line(Unescaped(fields.substr(0, first)), Unescaped(fields.substr(first + 1, second - first - 1)),
             Unescaped(fields.substr(second + 1)));
    }
    return pos;
}

// "#", the company, the size and the hash of the input file's content: the journal's first line.
std::string Identity(const std::string& company, const TContentHash& content) {
    char text[64];
    std::snprintf(text, sizeof text, "\t%llu\t%016llx\n", static_cast<unsigned long long>(content.Size()),
                  static_cast<unsigned long long>(content.Value()));
    return "#\t" + Escaped(company) + text;
}

// The company a journal's first line names (escaped as written).
std::string_view CompanyOf(std::string_view journal) {
    const size_t start = journal.find('\t') + 1;
    const size_t end = journal.find('\t', start);
    return start == 0 || end == std::string_view::npos ? std::string_view()
                                                       : journal.substr(start, end - start);
}

// Why a write of the journal failed, in the operator's words.
std::string Cause(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return std::string(kJournalCauseDiskFull);
        case EACCES:
        case EPERM:
        case EROFS:
            return std::string(kJournalCauseNoPermission);
        case ENOENT:
        case ENOTDIR:
            return std::string(kJournalCauseNoFolder);
        case EIO:
            return std::string(kJournalCauseDiskError);
        case EFBIG:
            return std::string(kJournalCauseTooLarge);
        default:
            return Format(kJournalCauseOther, {error});
    }
}

// Creates the folder and its missing parents; answers 0 or the system's error.
int CreateFolder(const std::string& folder) {
    const std::string path = ExcludeTrailingPathDelimiter(folder);
    for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        if (::mkdir(path.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (pos == std::string::npos) return 0;
    }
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

TImportJournal::TEarlierRun TImportJournal::Open(const std::string& inputFile, const TContentHash& content,
                                                 const std::string& workFolder,
                                                 const std::string& journalFolder, const std::string& company,
                                                 const std::function<void()>& keepAlive) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    numbers_.Clear();
    waiting_.clear();
    carried_ = 0;
    wholeSize_ = 0;
    failure_.clear();
    unreported_.reset();
    file_.clear();
    earlierFile_.clear();
    keepAlive_ = keepAlive;
    if (workFolder.empty() || journalFolder.empty() ||
        ExtractFilePath(inputFile) != IncludeTrailingPathDelimiter(workFolder))
        return TEarlierRun::None;
    // The first line names the company and the input file it belongs to, by the file's content. A
    // journal of another content under the same name (a file taken away without being archived, or
    // changed since), or of the file's import into another company, is no guide.
    identity_ = Identity(company, content);
    file_ = ImportJournalOf(journalFolder, inputFile);
    TEarlierRun found = TEarlierRun::None;
    // Where earlier versions kept it first: what it holds is carried into the journal's own place.
    for (const std::string& place : {EarlierImportJournalOf(inputFile), file_}) {
        struct stat st {};
        if (::stat(place.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const std::string text = ReadFileBytes(place);
        if (!text.starts_with(identity_)) {
            if (found == TEarlierRun::None)
                found = CompanyOf(text) == CompanyOf(identity_) ? TEarlierRun::FileChanged
                                                                : TEarlierRun::OtherCompany;
            // Removed where it may be; one in the journal's own place is overwritten anyway.
            ::unlink(place.c_str());
            continue;
        }
        found = TEarlierRun::Resumed;
        const size_t whole = ForEachLine(text, identity_.size(), keepAlive,
                                         [&](const std::string& kind, const std::string& key,
                                             const std::string& number) { numbers_.Set(kind, key, number); });
        if (place == file_) {
            wholeSize_ = whole;
        } else {
            earlierFile_ = place;
            waiting_.assign(text, identity_.size(), whole - identity_.size());
            carried_ = waiting_.size();
        }
    }
    return found;
}

std::optional<std::string> TImportJournal::NumberOf(std::string_view kind, std::string_view key) const {
    const std::optional<std::string_view> number = numbers_.Find(kind, key);
    if (!number || number->empty()) return std::nullopt;
    return std::string(*number);
}

void TImportJournal::Record(std::string_view kind, std::string_view key, const std::string& number) {
    if (file_.empty()) return;
    numbers_.Set(kind, key, number);
    waiting_ += Escaped(kind) + '\t' + Escaped(key) + '\t' + Escaped(number) + '\n';
    ++writesSinceCommit_;
    // Without a say in the company's commits each write is committed already: the journal follows.
    if (!scoped_) PutAheadOfCommit();
}

void TImportJournal::PutAheadOfCommit() {
    Flush();
    TV_DEBUG_CHECK(waiting_.empty(), "the import journal is always ahead of the company's commits");
}

void TImportJournal::Flush() {
    if (!failure_.empty()) throw EWriteError(failure_);
    if (waiting_.empty()) return;
    int error = fd_ >= 0 ? 0 : OpenToAppend();
    // The sync waits for the disk (inside a commit this already runs beside the window).
    if (!error) RunBlockingStep([&] { error = WriteWaiting(); }, keepAlive_);
    if (!error) {
        // The journal's own place holds what the earlier one held: that one goes.
        if (!earlierFile_.empty()) ::unlink(earlierFile_.c_str());
        earlierFile_.clear();
        return;
    }
    // What was not written is forgotten: the company undoes the writes it names. A journal this
    // write began is removed, one that was there keeps its whole lines; where that fails, the lines
    // left name numbers the company does not hold, which a rerun makes anew.
    if (fd_ >= 0) {
        [[maybe_unused]] const int cut =
            wholeSize_ == 0 ? ::unlink(file_.c_str()) : ::ftruncate(fd_, static_cast<off_t>(wholeSize_));
        ::close(fd_);
        fd_ = -1;
    }
    ForEachLine(waiting_, carried_, {},
                [&](const std::string& kind, const std::string& key, const std::string&) {
                    numbers_.Set(kind, key, "");
                });
    waiting_.clear();
    carried_ = 0;
    failure_ = Format(kCannotWriteJournal, {file_, Cause(error)});
    throw EWriteError(failure_);
}

int TImportJournal::OpenToAppend() {
    if (int error = CreateFolder(ExtractFilePath(file_))) return error;
    fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return errno;
    // A line a killed run left half written goes, so that the next line starts whole; a new
    // journal starts with its first line.
    if (::ftruncate(fd_, static_cast<off_t>(wholeSize_)) != 0) return errno;
    if (wholeSize_ == 0) {
        waiting_.insert(0, identity_);
        carried_ += identity_.size();
        SyncFolderOf(file_);
    }
    return 0;
}

int TImportJournal::WriteWaiting() {
    std::string_view bytes = waiting_;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), std::min<size_t>(bytes.size(), SSIZE_MAX));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    if (::fdatasync(fd_) != 0) return errno;
    wholeSize_ += waiting_.size();
    waiting_.clear();
    carried_ = 0;
    return 0;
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
    if (!journal_.setBeforeCommit_([&journal = journal_] { journal.PutAheadOfCommit(); })) return;
    journal_.scoped_ = true;
    journal_.writesSinceCommit_ = 0;
    journal_.lastCommit_ = std::chrono::steady_clock::now();
    if (rehold_) rehold_(true);
}

void TImportJournal::TScope::End() {
    if (!journal_.scoped_) return;
    try {
        journal_.commitWrites_();
    } catch (...) {
        Leave();
        throw;
    }
    Leave();
}

TImportJournal::TScope::~TScope() {
    if (!journal_.scoped_) return;
    const bool failedBefore = !journal_.failure_.empty();
    try {
        journal_.commitWrites_();
    } catch (const std::exception& e) {
        // The walk's own failure is on its way to the operator; this one must not be lost beside it.
        if (!failedBefore) journal_.unreported_ = e.what();
    }
    try {
        Leave();
    } catch (const std::exception& e) {
        if (!journal_.unreported_) journal_.unreported_ = e.what();
    }
}

void TImportJournal::TScope::Leave() {
    journal_.scoped_ = false;
    journal_.setBeforeCommit_({});
    if (rehold_) rehold_(true);
}

}  // namespace tv
