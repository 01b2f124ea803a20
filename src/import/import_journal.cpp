#include "import/import_journal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <limits>
#include <numeric>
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

// Appends a field of a journal line: tabs, line breaks and backslashes escaped; the runs between
// them go in whole.
void AppendEscaped(std::string& out, std::string_view text) {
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

// A line: the kind (a container name), the item's key or position, the number its record was given
// and, since lines carry it, the hash of the item's content.
struct TLine {
    std::string Kind;
    std::string Key;
    std::optional<int> Position;  // of an item known by it; Key is then its field, "#" and the position
    std::string Number;
    std::optional<uint64_t> Hash;
};

// A line's key field. An item known by its position has "#" and the position in decimal; a key
// that begins with "#" has that "#" escaped, so that the field alone says which of the two it names.
void AppendKeyField(std::string& out, std::string_view key) {
    if (key.starts_with('#')) out += '\\';
    AppendEscaped(out, key);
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

// What the journal knows of an item known by its key, kept as one text by kind and key: the hash of
// the item's content in 16 hex digits, or kAnyContent for a line of an earlier version (whatever
// the item says), then the number its record was given. Empty: the number was forgotten.
constexpr char kAnyContent = '*';
constexpr size_t kHashDigits = 16;

void JoinValue(std::string& value, std::string_view number, std::optional<uint64_t> hash) {
    value.clear();
    if (number.empty()) return;
    if (hash)
        AppendHashText(value, *hash);
    else
        value += kAnyContent;
    value.append(number);
}

struct TKeyValue {
    std::optional<uint64_t> Hash;  // none: whatever the item says
    std::string_view Number;       // never empty
};

// The parts of a value JoinValue made; none where it holds no number. The hash has its fixed width,
// so a number may hold any character, kAnyContent and hex digits too.
std::optional<TKeyValue> SplitValue(std::string_view value) {
    if (value.starts_with(kAnyContent)) {
        if (value.size() == 1) return std::nullopt;
        return TKeyValue{std::nullopt, value.substr(1)};
    }
    if (value.size() <= kHashDigits) return std::nullopt;
    const std::optional<uint64_t> hash = HashOfText(value.substr(0, kHashDigits));
    TV_DEBUG_CHECK(hash.has_value(), "a journal's value begins with its item's hash or the mark of none");
    if (!hash) return std::nullopt;
    return TKeyValue{hash, value.substr(kHashDigits)};
}

// Calls `line` with each whole line of `text` from `pos` on (a last line without its line end was
// cut by a kill: what it says was never committed), and `keepAlive` now and then; answers the end
// of the last whole line.
template <class Line>
size_t ForEachLine(std::string_view text, size_t pos, const std::function<void()>& keepAlive, Line&& line) {
    size_t lines = 0;
    TLine read;
    for (size_t end; (end = text.find('\n', pos)) != std::string_view::npos; pos = end + 1) {
        if (keepAlive && ++lines % 4096 == 0) keepAlive();
        std::string_view fields(text.data() + pos, end - pos);
        size_t tab[3];
        size_t found = 0;
        for (size_t at = fields.find('\t'); at != std::string_view::npos && found < 3;
             at = fields.find('\t', at + 1))
            tab[found++] = at;
        if (found < 2) continue;
        read.Kind = Unescaped(fields.substr(0, tab[0]));
        const std::string_view keyField = fields.substr(tab[0] + 1, tab[1] - tab[0] - 1);
        read.Position = PositionOfField(keyField);
        read.Key = Unescaped(keyField);
        const size_t numberEnd = found == 3 ? tab[2] : fields.size();
        read.Number = Unescaped(fields.substr(tab[1] + 1, numberEnd - tab[1] - 1));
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
    AppendEscaped(identity, company);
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
    fCurrentHash = 0;
    fWaiting.clear();
    fCarried = 0;
    fWholeSize = 0;
    fFailure.clear();
    fUnreported.reset();
    fFile.clear();
    fEarlierFile.clear();
    fKeepAlive = keepAlive;
    if (workFolder.empty() || journalFolder.empty() ||
        ExtractFilePath(inputFile) != IncludeTrailingPathDelimiter(workFolder))
        return TEarlierRun::None;
    // The first line names the company and the input file it belongs to, by the file's content. A
    // journal of the file's import into another company is no guide. One of another content of the
    // file (changed since, or a file taken away without being archived and another put under its
    // name) still knows the items by their contents; its lines without a hash, of earlier versions,
    // held only for the content its first line names.
    fIdentity = Identity(company, content);
    fFile = ImportJournalOf(journalFolder, inputFile);
    TEarlierRun found = TEarlierRun::None;
    const auto note = [&found](TEarlierRun what) {
        if (found == TEarlierRun::None) found = what;
    };
    // Where earlier versions kept it first: what it holds is carried into the journal's own place.
    for (const std::string& place : {EarlierImportJournalOf(inputFile), fFile}) {
        struct stat st {};
        if (::stat(place.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const std::string text = ReadFileBytes(place);
        const size_t firstLine = text.find('\n');
        if (firstLine == std::string::npos) {
            // Its first line was cut by a kill: it was never ahead of a commit.
            ::unlink(place.c_str());
            continue;
        }
        const bool sameContent = text.starts_with(fIdentity);
        const bool sameCompany = sameContent || CompanyOf(text) == CompanyOf(fIdentity);
        // The journal's own place goes on from its own first line; one beside the file is carried
        // under this content's first line, which its lines without a hash must belong to, and so
        // must any lines a journal in the own place has before it takes the carried ones.
        const bool keeps = sameContent || (sameCompany && place == fFile && fEarlierFile.empty());
        if (!keeps) {
            note(sameCompany ? TEarlierRun::FileChangedLost : TEarlierRun::OtherCompany);
            // Removed where it may be; one in the journal's own place is overwritten anyway.
            ::unlink(place.c_str());
            continue;
        }
        size_t known = 0;
        size_t unknown = 0;
        const size_t whole = ForEachLine(text, firstLine + 1, keepAlive, [&](const TLine& line) {
            // A line without a hash, of another content: an item known by its position is lost;
            // one known by its key still names its record, taken up again as in a resumed run.
            if (!line.Hash && !sameContent && line.Position) {
                ++unknown;
                return;
            }
            ++known;
            if (line.Position) LearnPlaced(line.Kind, *line.Position, line.Number, line.Hash);
            // By key too: a key of that form in a journal written before keys were escaped.
            LearnKey(line.Kind, line.Key, line.Number, line.Hash);
        });
        if (!sameContent && known == 0) {
            note(TEarlierRun::FileChangedLost);
            ::unlink(place.c_str());
            continue;
        }
        note(sameContent ? TEarlierRun::Resumed
             : unknown   ? TEarlierRun::FileChangedLost
                         : TEarlierRun::FileChanged);
        if (place == fFile) {
            fWholeSize = whole;
        } else {
            fEarlierFile = place;
            fWaiting.assign(text, fIdentity.size(), whole - fIdentity.size());
            fCarried = fWaiting.size();
        }
    }
    return found;
}

void TImportJournal::LearnKey(std::string_view kind, std::string_view key, std::string_view number,
                              std::optional<uint64_t> hash) {
    JoinValue(fValue, number, hash);
    fNumbers.Set(kind, key, fValue);
}

TImportJournal::TPlacedAt TImportJournal::LearnPlaced(std::string_view kind, int position,
                                                      std::string_view number, std::optional<uint64_t> hash) {
    const size_t at = PlacedKind(kind);
    std::vector<TPlacedRecord>& records = fPlaced[at].Records;
    records.push_back({position, !hash, hash.value_or(0), std::string(number)});
    return {at, records.size() - 1};
}

size_t TImportJournal::PlacedKind(std::string_view kind) {
    for (size_t at = 0; at < fPlaced.size(); ++at)
        if (fPlaced[at].Kind == kind) return at;
    fPlaced.push_back({.Kind = std::string(kind)});
    return fPlaced.size() - 1;
}

void TImportJournal::KnowItems(const TXMLNode& root) {
    fItems.clear();
    if (fFile.empty()) return;
    for (std::string_view kind : kImportContainers) {
        const TXMLNode* container = root.FindNode(kind);
        if (!container) continue;
        TItemHashes& items = fItems.emplace_back(TItemHashes{std::string(kind), {}});
        items.Hashes.reserve(container->ChildCount());
        for (const TXMLNode* item : container->ChildNodes())
            items.Hashes.push_back(IsElement(*item) ? ItemContentHash(*item) : 0);
    }
}

uint64_t TImportJournal::HashAt(std::string_view kind, int position) const {
    for (const TItemHashes& items : fItems)
        if (items.Kind == kind)
            return position >= 0 && static_cast<size_t>(position) < items.Hashes.size()
                       ? items.Hashes[position]
                       : 0;
    return 0;
}

TImportJournal::TMadeBefore TImportJournal::MadeBefore(std::string_view kind, std::string_view key,
                                                       int position) {
    fCurrentHash = HashAt(kind, position);
    const std::optional<std::string_view> value = fNumbers.Find(kind, key);
    const std::optional<TKeyValue> known = value ? SplitValue(*value) : std::nullopt;
    if (!known) return {};
    return {std::string(known->Number), known->Hash && *known->Hash != fCurrentHash};
}

TImportJournal::TMadeBefore TImportJournal::MadeBefore(std::string_view kind, int position) {
    fCurrentHash = HashAt(kind, position);
    for (TPlacedKind& placed : fPlaced) {
        if (placed.Kind != kind) continue;
        if (!placed.Matched) MatchItems(placed);
        if (position < 0 || static_cast<size_t>(position) >= placed.Match.size() ||
            placed.Match[position] < 0)
            return {};
        return {placed.Records[placed.Match[position]].Number, placed.Changed[position]};
    }
    return {};
}

// Each item of the container is paired with at most one record, each record with at most one item:
//  1. an item with the record of its own position and content (the file unchanged there; a line
//     without a hash takes the item at its position, whatever it says);
//  2. an item left with a record left of its content made at another position (the item moved, or
//     items before it came or went), the records in the order of their positions;
//  3. an item left with a record left of its own position (the item changed in its place), when
//     1 and 2 found any item: a container none of whose items the journal knows is another
//     document, whose items say nothing of what stood in their places before.
// Of the records of one position and content only the last line counts. The rest of the items are
// new; the records left belong to items no longer in the file, and stay in the company.
void TImportJournal::MatchItems(TPlacedKind& placed) {
    placed.Matched = true;
    const std::vector<uint64_t>* hashes = nullptr;
    for (const TItemHashes& items : fItems)
        if (items.Kind == placed.Kind) hashes = &items.Hashes;
    const size_t count = hashes ? hashes->size() : 0;
    placed.Match.assign(count, -1);
    placed.Changed.assign(count, false);
    if (count == 0) return;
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
    // The last line of each position and content, of an item the container still has room for.
    size_t kept = 0;
    for (size_t i = 0; i < live.size(); ++i) {
        if (i + 1 < live.size() && samePlace(live[i], live[i + 1])) continue;
        if (!records[live[i]].Number.empty()) live[kept++] = live[i];
    }
    live.resize(kept);
    std::vector<bool> claimed(records.size(), false);
    bool known = false;
    const auto pair = [&](size_t position, int32_t record, bool changed) {
        known = true;
        placed.Match[position] = record;
        placed.Changed[position] = changed;
        claimed[record] = true;
    };
    const auto open = [&](size_t position) {
        return position < count && (*hashes)[position] != 0 && placed.Match[position] < 0;
    };
    for (int32_t record : live) {
        const TPlacedRecord& r = records[record];
        if (open(r.Position) && (r.AnyContent || r.Hash == (*hashes)[r.Position]))
            pair(r.Position, record, false);
    }
    std::unordered_map<uint64_t, std::vector<int32_t>> byContent;
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if (!claimed[*it] && !records[*it].AnyContent) byContent[records[*it].Hash].push_back(*it);
    if (!byContent.empty()) {
        for (size_t position = 0; position < count; ++position) {
            if (!open(position)) continue;
            const auto left = byContent.find((*hashes)[position]);
            if (left == byContent.end()) continue;
            while (!left->second.empty() && claimed[left->second.back()]) left->second.pop_back();
            if (left->second.empty()) continue;
            pair(position, left->second.back(), false);
            left->second.pop_back();
        }
    }
    if (!known) return;
    for (int32_t record : live)
        if (!claimed[record] && open(records[record].Position)) pair(records[record].Position, record, true);
}

std::optional<std::string> TImportJournal::NumberOf(std::string_view kind, std::string_view key) const {
    const std::optional<std::string_view> value = fNumbers.Find(kind, key);
    const std::optional<TKeyValue> known = value ? SplitValue(*value) : std::nullopt;
    if (!known) return std::nullopt;
    return std::string(known->Number);
}

void TImportJournal::Record(std::string_view kind, std::string_view key, const std::string& number) {
    if (fFile.empty()) return;
    LearnKey(kind, key, number, fCurrentHash);
    BeginLine(kind);
    AppendKeyField(fWaiting, key);
    EndLine(number);
}

void TImportJournal::Record(std::string_view kind, int position, const std::string& number) {
    if (fFile.empty()) return;
    fPlacedWaiting.push_back(LearnPlaced(kind, position, number, fCurrentHash));
    BeginLine(kind);
    AppendPositionField(fWaiting, position);
    EndLine(number);
}

void TImportJournal::BeginLine(std::string_view kind) {
    AppendEscaped(fWaiting, kind);
    fWaiting += '\t';
}

void TImportJournal::EndLine(const std::string& number) {
    fWaiting += '\t';
    AppendEscaped(fWaiting, number);
    fWaiting += '\t';
    AppendHashText(fWaiting, fCurrentHash);
    fWaiting += '\n';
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
        fWaiting.insert(0, fIdentity);
        fCarried += fIdentity.size();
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
