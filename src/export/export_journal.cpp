/*
 * Writes and reads the two text files of an export journal: the journal itself and, beside it, the
 * contents of its files. The writers build tab-separated lines of escaped fields with AppendLine,
 * opening with a header line and closing with the end line. The readers split each line with
 * Fields and walk the text through ReadLines, which checks the header, the end line and each
 * line's field count, and hands every other line to a reader of its own kind. The contents are
 * joined to the journal's files by their temporary's name once the whole contents text has been
 * read.
 */
#include "export/export_journal.h"

#include <charconv>

#include "core/string_utils.h"
#include "export/export_messages.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"

namespace tv {
namespace {

constexpr std::string_view kFirstLine = "Tollvane export journal 1";
constexpr std::string_view kContentsFirstLine = "Tollvane export journal contents 1";
constexpr std::string_view kLastLine = "end";

void AppendLine(std::string& out, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) out += '\t';
        first = false;
        // A field holds no tab and no line end.
        out += EscapeCString(field);
    }
    out += '\n';
}

// Always returns at least one field, even for an empty line, so fields[0] is always there for the
// tag.
std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    for (;;) {
        const size_t tab = line.find('\t');
        fields.push_back(UnescapeCString(line.substr(0, tab)));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

// Raised for a line the reader cannot take; the reader says which.
struct TBadLine {};

// The whole text must be the number: empty text, a trailing character, a minus sign for an
// unsigned type, or a value past T's range all raise TBadLine.
template <class T>
T NumberOf(const std::string& text) {
    T number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) throw TBadLine();
    return number;
}

// Reads the lines of `text`, which begins with `firstLine` and ends with the last line, and hands
// every line between to `take` with its fields, which `take` checks with the count it expects (a
// line it does not know: expect(0)). Raises an Exception naming the line it cannot take, or saying
// that the last line is missing.
template <class Take>
void ReadLines(std::string_view text, std::string_view firstLine, Take take) {
    // Set by the end line; a line after it makes expect raise, and without it the text counts as
    // cut off.
    bool whole = false;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        const std::vector<std::string> fields = Fields(line);
        const std::string& tag = fields[0];
        const auto expect = [&](size_t count) {
            if (fields.size() != count || whole || (lineNumber == 1) != (tag == firstLine)) throw TBadLine();
        };
        try {
            if (tag == firstLine) {
                expect(1);
            } else if (tag == kLastLine) {
                expect(1);
                whole = true;
            } else {
                take(fields, expect);
            }
        } catch (const TBadLine&) {
            // TBadLine from expect, NumberOf or lastFile becomes an Exception naming the line, for
            // example "rad 3 går inte att läsa".
            throw Exception(Format(kExportJournalBadLine, {lineNumber}));
        }
    }
    // A journal whose writing was cut short ends before the end line and is refused whole rather
    // than read in part.
    if (!whole) throw Exception(std::string(kExportJournalCut));
}

}  // namespace

std::string JournalText(const TExportJournal& journal) {
    std::string out;
    AppendLine(out, {kFirstLine});
    AppendLine(out, {"company", journal.Company});
    // Number and mark lines come right after their file's line; the reader attaches them to the
    // last file read.
    for (const TJournalFile& file : journal.Files) {
        AppendLine(out, {"file", file.Temp, file.FileName});
        for (const TTakenNumber& number : file.Numbers)
            AppendLine(out, {"number", number.Field, std::to_string(number.Number)});
        // One line per document, each repeating kind and flags. A mark with no documents writes no
        // line, so it reads back as no mark.
        if (file.Mark)
            for (const std::string& document : file.Mark->Documents)
                AppendLine(out, {"mark", file.Mark->Kind, std::to_string(file.Mark->Flags), document});
    }
    for (const TTakenNumber& number : journal.Used)
        AppendLine(out, {"used", number.Field, std::to_string(number.Number)});
    for (const TStoredSetting& setting : journal.Settings)
        AppendLine(out, {"setting", setting.Table, setting.Field, setting.Value});
    AppendLine(out, {kLastLine});
    return out;
}

TExportJournal ReadJournal(std::string_view text) {
    TExportJournal journal;
    ReadLines(text, kFirstLine, [&journal](const std::vector<std::string>& fields, const auto& expect) {
        const std::string& tag = fields[0];
        const auto lastFile = [&]() -> TJournalFile& {
            // A number or mark line before any file line is a bad line.
            if (journal.Files.empty()) throw TBadLine();
            return journal.Files.back();
        };
        if (tag == "company") {
            expect(2);
            journal.Company = fields[1];
        } else if (tag == "file") {
            expect(3);
            // The content stays unknown here; ReadJournalContents fills it from the second file.
            journal.Files.push_back({fields[1], fields[2], {}, std::nullopt, std::nullopt});
        } else if (tag == "number") {
            expect(3);
            lastFile().Numbers.push_back({fields[1], NumberOf<int>(fields[2])});
        } else if (tag == "mark") {
            expect(4);
            TJournalFile& file = lastFile();
            // The kind and flags come from the file's first mark line; later mark lines add only
            // their document.
            if (!file.Mark)
                file.Mark = TExportMark{fields[1], static_cast<unsigned>(NumberOf<int>(fields[2])), {}};
            file.Mark->Documents.push_back(fields[3]);
        } else if (tag == "used") {
            expect(3);
            journal.Used.push_back({fields[1], NumberOf<int>(fields[2])});
        } else if (tag == "setting") {
            expect(4);
            journal.Settings.push_back({fields[1], fields[2], fields[3]});
        } else {
            expect(0);
        }
    });
    return journal;
}

std::string JournalContentsText(const TExportJournal& journal) {
    std::string out;
    AppendLine(out, {kContentsFirstLine});
    // Files with an unknown content write no line and keep none when read back.
    for (const TJournalFile& file : journal.Files)
        if (file.Content)
            AppendLine(out, {"content", file.Temp, std::to_string(file.Content->Size),
                             std::to_string(file.Content->Hash)});
    AppendLine(out, {kLastLine});
    return out;
}

void ReadJournalContents(std::string_view text, TExportJournal& journal) {
    std::vector<std::pair<std::string, TFileContent>> contents;
    ReadLines(
        text, kContentsFirstLine, [&contents](const std::vector<std::string>& fields, const auto& expect) {
            // Any tag other than "content" fails here, so the next line only ever sees four
            // fields.
            expect(fields[0] == "content" ? 4 : 0);
            contents.push_back({fields[1], {NumberOf<uint64_t>(fields[2]), NumberOf<uint64_t>(fields[3])}});
        });
    // Assigned only after the whole text has been read, so a contents text that raises leaves
    // `journal` unchanged. A temporary listed twice takes its last line, and one not listed keeps
    // what it had.
    for (TJournalFile& file : journal.Files)
        for (const auto& [temp, content] : contents)
            if (temp == file.Temp) file.Content = content;
}

}  // namespace tv
