#include "import/import_journal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <limits>
#include <numeric>
#include <span>
#include <unordered_map>

#include <fcntl.h>
#include <unistd.h>

#include "core/import_journal_file.h"
#include "import/import_messages.h"
#include "import/import_xml.h"
#include "import/item_content_hash.h"
#include "platform/rtl/debug_check.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/text_file.h"
#include "platform/win/blocking_step.h"

namespace tv {
namespace {

// A line: the kind (a container name), the item's key or position, the number its record was given
// and, since lines carry it, the hash of the item's content.
struct TLine {
    std::string Kind;
    std::string Key;
    std::optional<int> Position;  // of an item known by it; Key is then its field, "#" and the position
    std::string Number;
    std::optional<uint64_t> Hash;
    // From the line after it, which this version writes: the hash of the item's head and the print
    // of its record.
    std::optional<uint64_t> Head;
    std::optional<TRecordPrint> Print;
};

// A line's key field. An item known by its position has "#" and the position in decimal; a key
// that begins with "#" has that "#" escaped, so that the field alone says which of the two it names.
void AppendKeyField(std::string& out, std::string_view key) {
    if (key.starts_with('#')) out += '\\';
    AppendJournalEscaped(out, key);
}

void AppendPositionField(std::string& out, int position) {
    TV_DEBUG_CHECK(position >= 0, "an item's position in its container is never negative");
    char digits[std::numeric_limits<int>::digits10 + 2];
    const char* const end = std::to_chars(digits, digits + sizeof digits, position).ptr;
    out += '#';
    out.append(digits, static_cast<size_t>(end - digits));
}

// The position a key field names, as AppendPositionField writes it; none for a key. (Journals
// written before keys were escaped hold a key of that form as it is: it reads as a position.)
std::optional<int> PositionOfField(std::string_view field) {
    int position = 0;
    if (field.size() < 2 || field[0] != '#' || field[1] < '0' || field[1] > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(field.data() + 1, field.data() + field.size(), position);
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return position;
}

// Appends the hash as 16 lower-case hex digits, as a line carries it.
void AppendHashText(std::string& out, uint64_t hash) {
    char text[16];
    for (int i = 15; i >= 0; --i, hash >>= 4) text[i] = "0123456789abcdef"[hash & 0xf];
    out.append(text, sizeof text);
}

std::optional<uint64_t> HashOfText(std::string_view text) {
    uint64_t hash = 0;
    if (text.size() != 16) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hash, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return hash;
}

constexpr size_t kHashDigits = 16;

// The line after a record's line: kAnnexMark, the hash of the item's head and the print's value in
// 16 hex digits each, then the print's fields. It holds no tab, so versions before pass it over.
constexpr char kAnnexMark = '=';

bool IsFieldList(std::string_view fields) {
    return std::all_of(fields.begin(), fields.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ','; });
}

void AppendAnnex(std::string& out, uint64_t head, const TRecordPrint& print) {
    out += kAnnexMark;
    AppendHashText(out, head);
    AppendHashText(out, print.Value);
    out += print.Fields;
    out += '\n';
}

// Takes the annex `text` (without its line end) into `line`; false when it is none this version wrote.
bool ReadAnnex(std::string_view text, TLine& line) {
    if (text.size() < 1 + 2 * kHashDigits || text[0] != kAnnexMark) return false;
    const std::optional<uint64_t> head = HashOfText(text.substr(1, kHashDigits));
    const std::optional<uint64_t> value = HashOfText(text.substr(1 + kHashDigits, kHashDigits));
    const std::string_view fields = text.substr(1 + 2 * kHashDigits);
    if (!head || !value || !IsFieldList(fields)) return false;
    line.Head = head;
    line.Print = TRecordPrint{std::string(fields), *value};
    return true;
}

// What the journal knows of an item known by its key, kept as one text by kind and key: the hash of
// the item's content in 16 hex digits, or kAnyContent for a line of an earlier version (whatever
// the item says); kWithPrint, the print's value in 16 hex digits, its fields and kPrintEnd, or
// kNoPrint; then the number its record was given. Empty: the number was forgotten.
constexpr char kAnyContent = '*';
constexpr char kWithPrint = '+';
constexpr char kNoPrint = '-';
constexpr char kPrintEnd = ';';

void JoinValue(std::string& value, std::string_view number, std::optional<uint64_t> hash,
               const std::optional<TRecordPrint>& print) {
    value.clear();
    if (number.empty()) return;
    if (hash)
        AppendHashText(value, *hash);
    else
        value += kAnyContent;
    if (print) {
        value += kWithPrint;
        AppendHashText(value, print->Value);
        value += print->Fields;
        value += kPrintEnd;
    } else {
        value += kNoPrint;
    }
    value.append(number);
}

struct TKeyValue {
    std::optional<uint64_t> Hash;  // none: whatever the item says
    std::optional<TRecordPrint> Print;
    std::string_view Number;  // never empty
};

// The parts of a value JoinValue made; none where it holds no number. The hash and the print's
// value have their fixed widths and the fields hold no kPrintEnd, so a number may hold any character.
std::optional<TKeyValue> SplitValue(std::string_view value) {
    if (value.empty()) return std::nullopt;  // forgotten
    TKeyValue parts;
    if (value.starts_with(kAnyContent)) {
        value.remove_prefix(1);
    } else {
        parts.Hash = value.size() > kHashDigits ? HashOfText(value.substr(0, kHashDigits)) : std::nullopt;
        TV_DEBUG_CHECK(parts.Hash.has_value(),
                       "a journal's value begins with its item's hash or the mark of none");
        if (!parts.Hash) return std::nullopt;
        value.remove_prefix(kHashDigits);
    }
    if (value.starts_with(kWithPrint) && value.size() > 1 + kHashDigits) {
        const std::optional<uint64_t> print = HashOfText(value.substr(1, kHashDigits));
        const size_t end = value.find(kPrintEnd, 1 + kHashDigits);
        TV_DEBUG_CHECK(print && end != std::string_view::npos, "a journal's value holds its print whole");
        if (!print || end == std::string_view::npos) return std::nullopt;
        parts.Print = TRecordPrint{std::string(value.substr(1 + kHashDigits, end - 1 - kHashDigits)), *print};
        value.remove_prefix(end + 1);
    } else {
        TV_DEBUG_CHECK(value.starts_with(kNoPrint), "a journal's value marks a print or none");
        if (!value.starts_with(kNoPrint)) return std::nullopt;
        value.remove_prefix(1);
    }
    if (value.empty()) return std::nullopt;
    parts.Number = value;
    return parts;
}

// Calls `line` with each whole line of `text` from `pos` on, with the annex that follows it when it
// is whole too (a last line without its line end was cut by a kill: what it says was never
// committed), and `keepAlive` now and then; answers the end of the last whole line.
template <class Line>
size_t ForEachLine(std::string_view text, size_t pos, const std::function<void()>& keepAlive, Line&& line) {
    size_t lines = 0;
    TLine read;
    for (size_t end; (end = text.find('\n', pos)) != std::string_view::npos; pos = end + 1) {
        if (keepAlive && ++lines % 4096 == 0) keepAlive();
        std::string_view fields(text.data() + pos, end - pos);
        read.Head.reset();
        read.Print.reset();
        if (const size_t next = end + 1; next < text.size() && text[next] == kAnnexMark) {
            const size_t annexEnd = text.find('\n', next);
            if (annexEnd != std::string_view::npos) {
                ReadAnnex(text.substr(next, annexEnd - next), read);
                end = annexEnd;
            }
        }
        size_t tab[3];
        size_t found = 0;
        for (size_t at = fields.find('\t'); at != std::string_view::npos && found < 3;
             at = fields.find('\t', at + 1))
            tab[found++] = at;
        if (found < 2) continue;
        read.Kind = JournalUnescaped(fields.substr(0, tab[0]));
        const std::string_view keyField = fields.substr(tab[0] + 1, tab[1] - tab[0] - 1);
        read.Position = PositionOfField(keyField);
        read.Key = JournalUnescaped(keyField);
        const size_t numberEnd = found == 3 ? tab[2] : fields.size();
        read.Number = JournalUnescaped(fields.substr(tab[1] + 1, numberEnd - tab[1] - 1));
        read.Hash = found == 3 ? HashOfText(fields.substr(tab[2] + 1)) : std::nullopt;
        if (found == 3 && !read.Hash) continue;  // no line this version wrote
        line(read);
    }
    return pos;
}

// "#", the company, the size and the hash of the input file's content: the journal's first line.
std::string Identity(const std::string& company, const TContentHash& content) {
    char text[64];
    std::snprintf(text, sizeof text, "\t%llu\t%016llx\n", static_cast<unsigned long long>(content.Size()),
                  static_cast<unsigned long long>(content.Value()));
    std::string identity = "#\t";
    AppendJournalEscaped(identity, company);
    return identity + text;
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

// The text of the journal at `place`; none where there is none. One whose first line a kill cut was
// never ahead of a commit: it is removed.
std::optional<std::string> JournalText(const std::string& place) {
    struct stat st {};
    if (::stat(place.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string text = ReadFileBytes(place);
    if (text.find('\n') != std::string::npos) return text;
    ::unlink(place.c_str());
    return std::nullopt;
}

// Whether the file begins with `start`, read no further.
bool BeginsWith(const std::string& file, std::string_view start) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    std::string read(start.size(), '\0');
    size_t got = 0;
    while (got < read.size()) {
        const ssize_t n = ::read(fd, read.data() + got, read.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return got == read.size() && read == start;
}

// Any entry of that name, a dangling symbolic link included.
bool Taken(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The inode of the entry of that name; 0 where there is none.
uint64_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
}

}  // namespace

TImportJournal::~TImportJournal() {
    if (fFd >= 0) ::close(fFd);
}

TImportJournal::TEarlierRun TImportJournal::Open(const std::string& inputFile, const TContentHash& content,
                                                 const std::string& workFolder,
                                                 const std::string& journalFolder, const std::string& company,
                                                 const std::function<void()>& keepAlive) {
    if (fFd >= 0) ::close(fFd);
    fFd = -1;
    fNumbers.Clear();
    fPlaced.clear();
    fPlacedWaiting.clear();
    fItems.clear();
    fCurrent = {};
    fKnownHashes.clear();
    fOtherContent = false;
    fLeft.clear();
    fWaiting.clear();
    fCarried = 0;
    fWholeSize = 0;
    fFailure.clear();
    fUnreported.reset();
    fFile.clear();
    fEarlierFile.clear();
    fTakenFrom.reset();
    fInUse = false;
    fEarlierRun = TEarlierRun::None;
    fKeepAlive = keepAlive;
    if (workFolder.empty() || journalFolder.empty() ||
        ExtractFilePath(inputFile) != IncludeTrailingPathDelimiter(workFolder))
        return fEarlierRun;
    // The first line names the company and the input file it belongs to, by the file's content. A
    // journal of the file's import into another company is no guide. One of another content of the
    // file (changed since, or a file taken away without being archived and another put under its
    // name) still knows the items by their contents; its lines without a hash, of earlier versions,
    // held only for the content its first line names.
    fIdentity = Identity(company, content);
    fFile = ImportJournalOf(journalFolder, inputFile);
    fInputFile = inputFile;
    fWorkFolder = IncludeTrailingPathDelimiter(workFolder);
    fJournalFolder = journalFolder;
    if (fRunStart) std::erase(fRunStart->Unread, inputFile);
    const auto note = [this](TEarlierRun what) {
        if (fEarlierRun == TEarlierRun::None) fEarlierRun = what;
    };
    const auto sameCompany = [this](std::string_view text) {
        return CompanyOf(text) == CompanyOf(fIdentity);
    };
    // Where earlier versions kept it first: what it holds of this content is carried into the
    // journal's own place.
    const std::string beside = EarlierImportJournalOf(inputFile);
    if (const std::optional<std::string> text = JournalText(beside)) {
        if (text->starts_with(fIdentity)) {
            TakeSameContent(beside, *text, keepAlive);
        } else {
            note(sameCompany(*text) ? TEarlierRun::FileChangedLost : TEarlierRun::OtherCompany);
            ::unlink(beside.c_str());
        }
    }
    std::optional<std::string> own = JournalText(fFile);
    const std::optional<std::string> ownPlace = own ? PlaceInJournal(*own) : std::nullopt;
    // A kill cut the hand-over of the journal to its file, archived as failed, which waits where
    // the journal's last place line says: the journal goes on to it.
    if (ownPlace && *ownPlace != inputFile && Taken(*ownPlace)) {
        HandOverImportJournal(journalFolder, inputFile, *ownPlace);
        own.reset();
    }
    if (own && own->starts_with(fIdentity)) {
        TakeSameContent(fFile, *own, keepAlive);
        fEarlierRun = FailedFile(ownPlace) ? TEarlierRun::PutBack : TEarlierRun::Resumed;
        return fEarlierRun;
    }
    // The journal's own place goes on from its own first line: one of another content goes where
    // the run is taken up from elsewhere, or was another company's.
    if (own && (fEarlierRun == TEarlierRun::Resumed || !sameCompany(*own))) {
        note(sameCompany(*own) ? TEarlierRun::FileChangedLost : TEarlierRun::OtherCompany);
        ::unlink(fFile.c_str());
        own.reset();
    }
    if (fEarlierRun == TEarlierRun::Resumed) return fEarlierRun;
    // A journal of this content under another file's name: the file was renamed, or put back from
    // "felaktiga", since. It becomes this name's, so that it never meets a later file of its old name.
    if (const std::optional<TLeftJournal> moved = JournalOfThisContent(journalFolder)) {
        const std::optional<std::string> text = TakeAsOwn(moved->Journal);
        if (text && text->starts_with(fIdentity)) {
            TakeSameContent(fFile, *text, keepAlive);
            fEarlierRun = FailedFile(moved->Place) ? TEarlierRun::PutBack : TEarlierRun::Renamed;
            return fEarlierRun;
        }
    }
    if (own) {
        fTakenFrom = ownPlace;
        fEarlierRun = TakeOtherContent(*own, keepAlive);
    }
    return fEarlierRun;
}

void TImportJournal::TakeSameContent(const std::string& place, const std::string& text,
                                     const std::function<void()>& keepAlive) {
    // The journal's own place goes on from its own first line; one beside the file is carried
    // under this content's first line, which its lines without a hash belong to.
    const size_t whole = ForEachLine(text, text.find('\n') + 1, keepAlive, [&](const TLine& line) {
        if (line.Position)
            LearnPlaced(line.Kind, *line.Position, line.Number, line.Hash, line.Head, line.Print);
        // By key too: a key of that form in a journal written before keys were escaped.
        LearnKey(line.Kind, line.Key, line.Number, line.Hash, line.Print);
    });
    fEarlierRun = TEarlierRun::Resumed;
    fInUse = true;
    if (place == fFile) {
        fWholeSize = whole;
    } else {
        fEarlierFile = place;
        fWaiting.assign(text, fIdentity.size(), whole - fIdentity.size());
        fCarried = fWaiting.size();
    }
}

TImportJournal::TEarlierRun TImportJournal::TakeOtherContent(const std::string& text,
                                                             const std::function<void()>& keepAlive) {
    size_t known = 0;
    size_t unknown = 0;
    const size_t whole = ForEachLine(text, text.find('\n') + 1, keepAlive, [&](const TLine& line) {
        // A line without a hash: an item known by its position is lost; one known by its key still
        // names its record, taken up again as in a resumed run.
        if (!line.Hash && line.Position) {
            ++unknown;
            return;
        }
        ++known;
        if (line.Hash) fKnownHashes.push_back(*line.Hash);
        if (line.Position)
            LearnPlaced(line.Kind, *line.Position, line.Number, line.Hash, line.Head, line.Print);
        LearnKey(line.Kind, line.Key, line.Number, line.Hash, line.Print);
    });
    if (known == 0) {
        ::unlink(fFile.c_str());
        return TEarlierRun::FileChangedLost;
    }
    std::sort(fKnownHashes.begin(), fKnownHashes.end());
    fOtherContent = true;
    fInUse = true;
    fWholeSize = whole;
    return unknown ? TEarlierRun::FileChangedLost : TEarlierRun::FileChanged;
}

std::optional<TImportJournal::TLeftJournal> TImportJournal::JournalOfThisContent(
    const std::string& folder) const {
    const std::string own = ExtractFileName(fFile);
    for (const std::string& name : ListFolder(folder, kJournalMask, TListKind::Files)) {
        const std::string place = IncludeTrailingPathDelimiter(folder) + name;
        if (name == own || !BeginsWith(place, fIdentity)) continue;
        // A journal whose file waits where it says serves that file alone, whatever the content.
        const std::optional<std::string> named = PlaceOfJournal(place);
        if (named && *named != fInputFile && Taken(*named)) continue;
        return TLeftJournal{place, named.value_or("")};
    }
    return std::nullopt;
}

std::optional<std::string> TImportJournal::TakeAsOwn(const std::string& journal) {
    if (::rename(journal.c_str(), fFile.c_str()) != 0) return std::nullopt;
    SyncFolderOf(fFile);
    // Its place line names this file from now on: a later run finds it under this name, and no
    // other file takes it while this one waits.
    if (!AppendPlaceLine(fFile, fInputFile)) return std::nullopt;
    return JournalText(fFile);
}

bool TImportJournal::FailedFile(const std::optional<std::string>& place) const {
    return place && !place->empty() && ExtractFilePath(*place) != fWorkFolder;
}

std::vector<TImportJournal::TLeftJournal> TImportJournal::LeftJournals(const std::string& journalFolder) {
    std::vector<TLeftJournal> left;
    for (const std::string& name : ListFolder(journalFolder, kJournalMask, TListKind::Files)) {
        const std::string journal = IncludeTrailingPathDelimiter(journalFolder) + name;
        // A journal whose name is not its place's was taken by a file of its own since: not left.
        const std::optional<std::string> place = PlaceOfJournal(journal);
        if (place && NamedForPlace(journal, *place) && !Taken(*place)) left.push_back({journal, *place});
    }
    return left;
}

bool TImportJournal::TakeLeftJournalKnowingItems() {
    std::vector<uint64_t> items;
    for (const TContainerItems& container : fItems)
        for (const TItemHashes& item : container.Hashes)
            if (item.Whole != 0) items.push_back(item.Whole);
    if (items.empty()) return false;
    std::sort(items.begin(), items.end());
    std::optional<TLeftJournal> best;
    size_t bestKnown = 0;
    std::vector<uint64_t> made;
    for (const TLeftJournal& left : LeftJournals(fJournalFolder)) {
        const std::optional<std::string> text =
            left.Journal == fFile ? std::nullopt : JournalText(left.Journal);
        if (!text || CompanyOf(*text) != CompanyOf(fIdentity)) continue;
        made.clear();
        ForEachLine(*text, text->find('\n') + 1, fKeepAlive, [&](const TLine& line) {
            if (line.Hash) made.push_back(*line.Hash);
        });
        std::sort(made.begin(), made.end());
        made.erase(std::unique(made.begin(), made.end()), made.end());
        const size_t known = static_cast<size_t>(std::count_if(made.begin(), made.end(), [&](uint64_t hash) {
            return std::binary_search(items.begin(), items.end(), hash);
        }));
        // The file holds at least half of what the journal's run made, as it stood: another file
        // that merely shares a customer or an article with it (the next day's orders) takes nothing.
        if (2 * known >= made.size() && known > bestKnown) {
            best = left;
            bestKnown = known;
        }
    }
    const std::optional<std::string> text = best ? TakeAsOwn(best->Journal) : std::nullopt;
    if (!text) return false;
    TakeOtherContent(*text, fKeepAlive);
    // The items were known as it was chosen: what TakeOtherContent keeps to ask that is not needed.
    fOtherContent = false;
    std::vector<uint64_t>().swap(fKnownHashes);
    fEarlierRun = FailedFile(best->Place) ? TEarlierRun::PutBackChanged : TEarlierRun::RenamedChanged;
    return true;
}

void TImportJournal::RunBegins(const std::string& workFolder, const std::string& journalFolder,
                               const std::string& mask, const std::vector<std::string>& names) {
    fRunStart.reset();
    if (workFolder.empty() || journalFolder.empty()) return;
    TRunStart start{IncludeTrailingPathDelimiter(workFolder), mask, LeftJournals(journalFolder), {}, {}};
    for (const std::string& name : names) {
        start.Unread.push_back(start.WorkFolder + name);
        start.Waiting.emplace_back(name, InodeOf(start.WorkFolder + name));
    }
    fRunStart = std::move(start);
}

std::vector<std::string> TImportJournal::TakeRetired() {
    if (!fRunStart || !fRunStart->Unread.empty()) return {};
    const TRunStart start = std::move(*fRunStart);
    fRunStart.reset();
    // A file that came since, or came under the name of one read, may be the one a journal is for:
    // the journals wait for the next run.
    for (const std::string& name : ListFolder(start.WorkFolder, start.Mask, TListKind::Files))
        if (std::find(start.Waiting.begin(), start.Waiting.end(),
                      std::pair(name, InodeOf(start.WorkFolder + name))) == start.Waiting.end())
            return {};
    std::vector<std::string> retired;
    for (const TLeftJournal& left : start.Left)
        if (PlaceOfJournal(left.Journal) == left.Place && !Taken(left.Place) &&
            ::unlink(left.Journal.c_str()) == 0)
            retired.push_back(left.Place);
    return retired;
}

void TImportJournal::Retire() {
    ::unlink(fFile.c_str());
    fInUse = false;
    fNumbers.Clear();
    fPlaced.clear();
    fWaiting.clear();
    fCarried = 0;
    fWholeSize = 0;
    fOtherContent = false;
}

void TImportJournal::LearnKey(std::string_view kind, std::string_view key, std::string_view number,
                              std::optional<uint64_t> hash, const std::optional<TRecordPrint>& print) {
    JoinValue(fValue, number, hash, print);
    fNumbers.Set(kind, key, fValue);
}

TImportJournal::TPlacedAt TImportJournal::LearnPlaced(std::string_view kind, int position,
                                                      std::string_view number, std::optional<uint64_t> hash,
                                                      std::optional<uint64_t> head,
                                                      const std::optional<TRecordPrint>& print) {
    const size_t at = PlacedKind(kind);
    std::vector<TPlacedRecord>& records = fPlaced[at].Records;
    records.push_back({position, !hash, hash.value_or(0), head, std::string(number), print});
    return {at, records.size() - 1};
}

size_t TImportJournal::PlacedKind(std::string_view kind) {
    for (size_t at = 0; at < fPlaced.size(); ++at)
        if (fPlaced[at].Kind == kind) return at;
    fPlaced.push_back({.Kind = std::string(kind)});
    return fPlaced.size() - 1;
}

TImportJournal::TEarlierRun TImportJournal::KnowItems(const TXMLNode* root) {
    fItems.clear();
    if (fFile.empty()) return fEarlierRun;
    bool known = false;
    for (std::string_view kind : root ? std::span(kImportContainers) : std::span<const std::string_view>()) {
        const TXMLNode* container = root->FindNode(kind);
        if (!container) continue;
        TContainerItems& items = fItems.emplace_back(TContainerItems{std::string(kind), {}});
        items.Hashes.reserve(container->ChildCount());
        for (const TXMLNode* item : container->ChildNodes()) {
            items.Hashes.push_back(IsElement(*item) ? ItemContentHashes(*item) : TItemHashes{});
            known = known || (fOtherContent && std::binary_search(fKnownHashes.begin(), fKnownHashes.end(),
                                                                  items.Hashes.back().Whole));
        }
    }
    // A journal of another content none of whose lines names an item of this file was another
    // file's, which left the work folder by a road the import did not see (archived by hand, thrown
    // away from "felaktiga"): it holds nothing of this file, and goes.
    if (fOtherContent && !known) {
        fEarlierRun = fKnownHashes.empty() ? TEarlierRun::FileChangedLost : TEarlierRun::OtherFile;
        Retire();
    } else if (fOtherContent && FailedFile(fTakenFrom)) {
        fEarlierRun = TEarlierRun::PutBackChanged;
    }
    fOtherContent = false;
    std::vector<uint64_t>().swap(fKnownHashes);
    // A file renamed or put back, and changed: its journal is one whose file left its place.
    if (!fInUse) TakeLeftJournalKnowingItems();
    return fEarlierRun;
}

void TImportJournal::TakeItemAt(std::string_view kind, int position) {
    TV_DEBUG_CHECK(std::find(std::begin(kImportContainers), std::end(kImportContainers), kind) !=
                       std::end(kImportContainers),
                   "the journal knows the content of the items of every kind it keeps (kImportContainers)");
    fCurrent = {};
    for (const TContainerItems& items : fItems)
        if (items.Kind == kind) {
            if (position >= 0 && static_cast<size_t>(position) < items.Hashes.size())
                fCurrent = items.Hashes[position];
            return;
        }
}

TImportJournal::TMadeBefore TImportJournal::MadeBefore(std::string_view kind, std::string_view key,
                                                       int position) {
    TakeItemAt(kind, position);
    const std::optional<std::string_view> value = fNumbers.Find(kind, key);
    std::optional<TKeyValue> known = value ? SplitValue(*value) : std::nullopt;
    if (!known) return {};
    return {std::string(known->Number), known->Hash && *known->Hash != fCurrent.Whole,
            std::move(known->Print)};
}

TImportJournal::TMadeBefore TImportJournal::MadeBefore(std::string_view kind, int position) {
    TakeItemAt(kind, position);
    for (TPlacedKind& placed : fPlaced) {
        if (placed.Kind != kind) continue;
        if (!placed.Matched) MatchItems(placed);
        if (position < 0 || static_cast<size_t>(position) >= placed.Match.size() ||
            placed.Match[position] < 0)
            return {};
        const TPlacedRecord& record = placed.Records[placed.Match[position]];
        return {record.Number, placed.Changed[position], record.Print};
    }
    return {};
}

// Each item of the container is paired with at most one record, each record with at most one item:
//  1. an item with the record of its own position and content (the file unchanged there; a line
//     without a hash takes the item at its position, whatever it says);
//  2. an item left with a record left of its content made at another position (the item moved, or
//     items before it came or went), the records in the order of their positions;
//  3. an item left with a record left of its head's content (a document whose rows changed since),
//     both in the order of their positions, when 1 and 2 found any item: the container is then the
//     killed run's, changed. In a container none of whose items the journal knows, the documents
//     are another file's (the next day's orders of the same customer), whose heads may well repeat
//     what the killed run's said.
// Of the records of one position and content only the last line counts. The rest of the items are
// new, whatever stood at their positions before: a new item put before the others, or a document
// changed in its head, is made. The records left belong to items no longer in the file as they
// were, and stay in the company as they are (fLeft names them).
void TImportJournal::MatchItems(TPlacedKind& placed) {
    placed.Matched = true;
    const std::vector<TItemHashes>* hashes = nullptr;
    for (const TContainerItems& items : fItems)
        if (items.Kind == placed.Kind) hashes = &items.Hashes;
    const size_t count = hashes ? hashes->size() : 0;
    placed.Match.assign(count, -1);
    placed.Changed.assign(count, false);
    const std::vector<TPlacedRecord>& records = placed.Records;
    std::vector<int32_t> live(records.size());
    std::iota(live.begin(), live.end(), 0);
    const auto samePlace = [&](int32_t a, int32_t b) {
        const TPlacedRecord& x = records[a];
        const TPlacedRecord& y = records[b];
        return x.Position == y.Position && x.AnyContent == y.AnyContent && x.Hash == y.Hash;
    };
    std::stable_sort(live.begin(), live.end(), [&](int32_t a, int32_t b) {
        const TPlacedRecord& x = records[a];
        const TPlacedRecord& y = records[b];
        return std::tie(x.Position, x.AnyContent, x.Hash) < std::tie(y.Position, y.AnyContent, y.Hash);
    });
    // The last line of each position and content, of a record not forgotten.
    size_t kept = 0;
    for (size_t i = 0; i < live.size(); ++i) {
        if (i + 1 < live.size() && samePlace(live[i], live[i + 1])) continue;
        if (!records[live[i]].Number.empty()) live[kept++] = live[i];
    }
    live.resize(kept);
    std::vector<bool> claimed(records.size(), false);
    bool known = false;
    const auto pair = [&](size_t position, int32_t record, bool changed) {
        known = known || !changed;
        placed.Match[position] = record;
        placed.Changed[position] = changed;
        claimed[record] = true;
    };
    const auto open = [&](size_t position) {
        return position < count && (*hashes)[position].Whole != 0 && placed.Match[position] < 0;
    };
    for (int32_t record : live) {
        const TPlacedRecord& r = records[record];
        if (open(r.Position) && (r.AnyContent || r.Hash == (*hashes)[r.Position].Whole))
            pair(r.Position, record, false);
    }
    // Steps 2 and 3: the records left of each content, in the order of their positions, taken by
    // the items left of that content in theirs.
    const auto pairBy = [&](auto&& recordHash, auto&& itemHash, bool changed) {
        std::unordered_map<uint64_t, std::vector<int32_t>> left;
        for (auto it = live.rbegin(); it != live.rend(); ++it)
            if (!claimed[*it])
                if (const std::optional<uint64_t> hash = recordHash(records[*it])) left[*hash].push_back(*it);
        if (left.empty()) return;
        for (size_t position = 0; position < count; ++position) {
            if (!open(position)) continue;
            const auto found = left.find(itemHash((*hashes)[position]));
            if (found == left.end() || found->second.empty()) continue;
            pair(position, found->second.back(), changed);
            found->second.pop_back();
        }
    };
    pairBy(
        [](const TPlacedRecord& r) { return r.AnyContent ? std::nullopt : std::optional<uint64_t>(r.Hash); },
        [](const TItemHashes& item) { return item.Whole; }, false);
    if (known)
        pairBy([](const TPlacedRecord& r) { return r.AnyContent ? std::nullopt : r.Head; },
               [](const TItemHashes& item) { return item.Head; }, true);
    fLeft.clear();
    for (int32_t record : live)
        if (!claimed[record]) fLeft.push_back(records[record].Number);
}

std::optional<std::string> TImportJournal::NumberOf(std::string_view kind, std::string_view key) const {
    const std::optional<std::string_view> value = fNumbers.Find(kind, key);
    const std::optional<TKeyValue> known = value ? SplitValue(*value) : std::nullopt;
    if (!known) return std::nullopt;
    return std::string(known->Number);
}

void TImportJournal::Record(std::string_view kind, std::string_view key, const std::string& number,
                            const TRecordPrint* print) {
    if (fFile.empty()) return;
    LearnKey(kind, key, number, fCurrent.Whole, print ? std::optional(*print) : std::nullopt);
    BeginLine(kind);
    AppendKeyField(fWaiting, key);
    EndLine(number, print);
}

void TImportJournal::Record(std::string_view kind, int position, const std::string& number,
                            const TRecordPrint* print) {
    if (fFile.empty()) return;
    fPlacedWaiting.push_back(LearnPlaced(kind, position, number, fCurrent.Whole, fCurrent.Head,
                                         print ? std::optional(*print) : std::nullopt));
    BeginLine(kind);
    AppendPositionField(fWaiting, position);
    EndLine(number, print);
}

void TImportJournal::BeginLine(std::string_view kind) {
    AppendJournalEscaped(fWaiting, kind);
    fWaiting += '\t';
}

void TImportJournal::EndLine(const std::string& number, const TRecordPrint* print) {
    fWaiting += '\t';
    AppendJournalEscaped(fWaiting, number);
    fWaiting += '\t';
    AppendHashText(fWaiting, fCurrent.Whole);
    fWaiting += '\n';
    if (print && !number.empty()) AppendAnnex(fWaiting, fCurrent.Head, *print);
    ++fWritesSinceCommit;
    // Without a say in the company's commits each write is committed already: the journal follows.
    if (!fScoped) PutAheadOfCommit();
}

void TImportJournal::PutAheadOfCommit() {
    Flush();
    TV_DEBUG_CHECK(fWaiting.empty(), "the import journal is always ahead of the company's commits");
}

void TImportJournal::Flush() {
    if (!fFailure.empty()) throw EWriteError(fFailure);
    if (fWaiting.empty()) return;
    int error = fFd >= 0 ? 0 : OpenToAppend();
    // The sync waits for the disk (inside a commit this already runs beside the window).
    if (!error) RunBlockingStep([&] { error = WriteWaiting(); }, fKeepAlive);
    if (!error) {
        // The journal's own place holds what the earlier one held: that one goes.
        if (!fEarlierFile.empty()) ::unlink(fEarlierFile.c_str());
        fEarlierFile.clear();
        return;
    }
    // What was not written is forgotten: the company undoes the writes it names. A journal this
    // write began is removed, one that was there keeps its whole lines; where that fails, the lines
    // left name numbers the company does not hold, which a rerun makes anew.
    if (fFd >= 0) {
        [[maybe_unused]] const int cut =
            fWholeSize == 0 ? ::unlink(fFile.c_str()) : ::ftruncate(fFd, static_cast<off_t>(fWholeSize));
        ::close(fFd);
        fFd = -1;
    }
    ForEachLine(fWaiting, fCarried, {}, [&](const TLine& line) {
        if (!line.Position) fNumbers.Set(line.Kind, line.Key, "");
    });
    for (const TPlacedAt& at : fPlacedWaiting) fPlaced[at.Kind].Records[at.Record].Number.clear();
    fPlacedWaiting.clear();
    fWaiting.clear();
    fCarried = 0;
    fFailure = Format(kCannotWriteJournal, {fFile, Cause(error)});
    throw EWriteError(fFailure);
}

int TImportJournal::OpenToAppend() {
    if (int error = CreateFolder(ExtractFilePath(fFile))) return error;
    fFd = ::open(fFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fFd < 0) return errno;
    // A line a killed run left half written goes, so that the next line starts whole; a new
    // journal starts with its first line.
    if (::ftruncate(fFd, static_cast<off_t>(fWholeSize)) != 0) return errno;
    if (fWholeSize == 0) {
        const std::string start = fIdentity + PlaceLine(fInputFile);
        fWaiting.insert(0, start);
        fCarried += start.size();
        SyncFolderOf(fFile);
    }
    return 0;
}

int TImportJournal::WriteWaiting() {
    std::string_view bytes = fWaiting;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fFd, bytes.data(), std::min<size_t>(bytes.size(), SSIZE_MAX));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    if (::fdatasync(fFd) != 0) return errno;
    fWholeSize += fWaiting.size();
    fWaiting.clear();
    fPlacedWaiting.clear();
    fCarried = 0;
    return 0;
}

void TImportJournal::ItemDone() {
    if (!fScoped || !fCommitWrites) return;
    if (fWritesSinceCommit < kMostWaitingWrites &&
        std::chrono::steady_clock::now() - fLastCommit < kMostWaitingTime)
        return;
    fCommitWrites();  // the company puts the journal on the disk first
    fWritesSinceCommit = 0;
    fLastCommit = std::chrono::steady_clock::now();
}

TImportJournal::TScope::TScope(TImportJournal& journal, const std::function<void(bool)>& rehold)
    : fJournal(journal), fRehold(rehold) {
    // A walk pairs the container's items with the records anew: an earlier walk of the same
    // container in this run may have made some.
    for (TPlacedKind& placed : fJournal.fPlaced) placed.Matched = false;
    if (fJournal.fFile.empty() || !fJournal.fSetBeforeCommit || !fJournal.fCommitWrites) return;
    // A company whose kit commits each write itself: the journal follows each write at once.
    if (!fJournal.fSetBeforeCommit([&journal = fJournal] { journal.PutAheadOfCommit(); })) return;
    fJournal.fScoped = true;
    fJournal.fWritesSinceCommit = 0;
    fJournal.fLastCommit = std::chrono::steady_clock::now();
    if (fRehold) fRehold(true);
}

void TImportJournal::TScope::End() {
    if (!fJournal.fScoped) return;
    try {
        fJournal.fCommitWrites();
    } catch (...) {
        Leave();
        throw;
    }
    Leave();
}

TImportJournal::TScope::~TScope() {
    if (!fJournal.fScoped) return;
    const bool failedBefore = !fJournal.fFailure.empty();
    try {
        fJournal.fCommitWrites();
    } catch (const std::exception& e) {
        // The walk's own failure is on its way to the operator; this one must not be lost beside it.
        if (!failedBefore) fJournal.fUnreported = e.what();
    }
    try {
        Leave();
    } catch (const std::exception& e) {
        if (!fJournal.fUnreported) fJournal.fUnreported = e.what();
    }
}

void TImportJournal::TScope::Leave() {
    fJournal.fScoped = false;
    fJournal.fSetBeforeCommit({});
    if (fRehold) fRehold(true);
}

}  // namespace tv
