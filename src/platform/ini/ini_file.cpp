/*
 * Parses an INI file into Content: a section without a header for the lines before the first
 * header, then one Section per header, each holding its lines as read, so that Serialize writes
 * every unchanged line back as it came. Reads use the first section and the first key of a name,
 * compared case-insensitively after trimming. Each write, key deletion or section erase is applied
 * to the content in memory at once and recorded as a Change; UpdateFile parses the file again from
 * disk, replays those changes in order, writes the result whole and makes it the new content. A
 * file read as UTF-8 without a mark is written as Windows-1252 unless a character needs UTF-8 with
 * a byte-order mark.
 */
#include "platform/ini/ini_file.h"

#include <algorithm>

#include "platform/ini/ini_messages.h"
#include "platform/rtl/char_set_find.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/text_compare.h"
#include "platform/rtl/text_file.h"

namespace tv {
namespace {

std::string_view Trim(std::string_view s) {
    // Only spaces and tabs are trimmed, so "  a b\t" becomes "a b" and an all-blank text becomes
    // empty.
    size_t first = FindFirstNotOf<' ', '\t'>(s);
    if (first == std::string_view::npos) return {};
    return s.substr(first, FindLastNotOf<' ', '\t'>(s) - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    return AnsiSameText(Trim(a), Trim(b));
}

// The value part of a key line: trimmed, then one pair of matching enclosing quotes removed.
std::string ValueOf(const std::string& line) {
    // The value starts after the first '=', so for the line ` key = "a b" ` the result is `a b`;
    // `'x"` stays as it is because its ends differ.
    std::string_view value = Trim(std::string_view(line).substr(line.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

[[noreturn]] void Refuse(std::string_view pattern, std::string_view text) {
    throw EIniFileException(Format(pattern, {text}));
}

void CheckSection(std::string_view section) {
    // A ']' or a line break would end the header early or split it over two lines, so both are
    // refused, as is a NUL.
    if (section.find_first_of("]\r\n", 0) != std::string_view::npos ||
        section.find('\0') != std::string_view::npos)
        Refuse(kBadIniSection, section);
}

void CheckIdent(std::string_view ident) {
    std::string_view key = Trim(ident);
    // An empty key, or one starting with '[', would read back as a header or as no key, and an '='
    // would move the split between key and value.
    if (key.empty() || key.front() == '[' || ident.find_first_of("=\r\n") != std::string_view::npos ||
        ident.find('\0') != std::string_view::npos)
        Refuse(kBadIniKey, ident);
}

void CheckValue(std::string_view ident, std::string_view value) {
    // A value may hold '=' and quotes; the error names the key rather than the value.
    if (value.find_first_of("\r\n") != std::string_view::npos || value.find('\0') != std::string_view::npos)
        Refuse(kBadIniValue, ident);
}

// The first line of the text holding a character Windows-1252 lacks, named by its key alone ("the
// value of KEY": the value may be a password, and this text gets logged) or quoted when it has no
// key; empty when Windows-1252 holds the whole text.
std::string FirstLineWindows1252Lacks(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        const char32_t c = NextUtf8(text, pos);
        // ASCII and characters with a Windows-1252 code are passed over; the first other one stops
        // the walk.
        if (c < 0x80 || UnicodeToCp1252(c) >= 0) continue;
        // The line starts just after the last '\n' at or before the character, or at the start of
        // the text.
        const size_t lineStart = text.rfind('\n', start) == std::string_view::npos ? 0 : text.rfind('\n', start) + 1;
        // When no '\r' follows, find gives npos and substr takes the rest of the text.
        std::string_view line = text.substr(lineStart, text.find('\r', start) - lineStart);
        const size_t equals = line.find('=');
        // Only when the '=' comes before the character does it sit in the value; then only the key
        // is named, e.g. "pass=Ωx" yields kValueOfKey followed by "pass". A character in a header
        // or a key name gives the quoted line.
        if (equals != std::string_view::npos && lineStart + equals < start)
            return std::string(kValueOfKey) + std::string(Trim(line.substr(0, equals)));
        return '"' + std::string(line) + '"';
    }
    return {};
}

}  // namespace

TIniFile::Content TIniFile::Parse(std::string_view bytes) {
    Content content;
    std::string text = DecodeTextBytes(bytes, &content.Encoding);
    content.Sections.push_back({});  // the lines before the first header
    size_t pos = 0;
    while (pos < text.size()) {
        // A line ends at the first CR or LF.
        size_t end = FindFirstOf<'\r', '\n'>(text, pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end;
        // CR LF, a lone CR and a lone LF each count as one break; LF followed by CR counts as two,
        // leaving an empty line.
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n' && (pos == end || text[pos - 1] == '\r')) ++pos;

        std::string_view trimmed = Trim(line);
        // A header is a trimmed line that starts with '[' and holds a ']'; "[ Main ] ;c" names the
        // section "Main", and the whole raw line is kept as its Header.
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.find(']') != std::string_view::npos) {
            Section section;
            section.Name = std::string(Trim(trimmed.substr(1, trimmed.find(']') - 1)));
            section.HasHeader = true;
            section.Header = std::move(line);
            content.Sections.push_back(std::move(section));
            continue;
        }
        Line entry;
        // Any other line with an '=' is a key line keyed by the trimmed text before the first '=';
        // blank lines and other lines stay as plain text.
        size_t equals = line.find('=');
        if (equals != std::string::npos) {
            entry.IsKey = true;
            entry.Key = std::string(Trim(std::string_view(line).substr(0, equals)));
        }
        entry.Text = std::move(line);
        content.Sections.back().Lines.push_back(std::move(entry));
    }
    return content;
}

std::string TIniFile::Serialize(const Content& content) {
    std::string text;
    for (const auto& section : content.Sections) {
        // Every line ends with CR LF, and the section before the first header has no header line.
        if (section.HasHeader) text += section.Header + "\r\n";
        for (const auto& line : section.Lines) text += line.Text + "\r\n";
    }
    return text;
}

const TIniFile::Section* TIniFile::FindSection(const Content& content, std::string_view name) {
    for (const auto& section : content.Sections)
        if (section.HasHeader && SameName(section.Name, name)) return &section;
    return nullptr;
}

const TIniFile::Line* TIniFile::FindKey(const Section& section, std::string_view ident) {
    for (const auto& line : section.Lines)
        if (line.IsKey && SameName(line.Key, ident)) return &line;
    return nullptr;
}

void TIniFile::Apply(Content& content, const Change& change) {
    auto& sections = content.Sections;
    if (change.Kind == ChangeKind::EraseSection) {
        // Every section of that name goes, not just the first.
        std::erase_if(sections,
                      [&](const Section& s) { return s.HasHeader && SameName(s.Name, change.Section); });
        return;
    }
    // The content here may be changed, so the const pointer from FindSection is cast back to write
    // through it.
    auto* section = const_cast<Section*>(FindSection(content, change.Section));
    if (change.Kind == ChangeKind::DeleteKey) {
        // A missing section or key leaves the content unchanged; only the first matching key line
        // is removed.
        if (!section) return;
        auto& lines = section->Lines;
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const Line& l) { return l.IsKey && SameName(l.Key, change.Ident); });
        if (it != lines.end()) lines.erase(it);
        return;
    }
    // A write into a missing section appends the header "[name]" at the end of the content.
    if (!section) {
        Section added;
        added.Name = std::string(Trim(change.Section));
        added.HasHeader = true;
        added.Header = "[" + added.Name + "]";
        sections.push_back(std::move(added));
        section = &sections.back();
    }
    if (auto* line = const_cast<Line*>(FindKey(*section, change.Ident))) {
        // Rewriting keeps the key as stored but drops the old spacing and quotes around the value.
        line->Text = line->Key + "=" + change.Value;
        return;
    }
    // A new key goes after the section's last line that is not blank.
    auto& lines = section->Lines;
    auto at = lines.end();
    while (at != lines.begin() && Trim(std::prev(at)->Text).empty()) --at;
    Line added;
    added.IsKey = true;
    added.Key = std::string(Trim(change.Ident));
    added.Text = added.Key + "=" + change.Value;
    lines.insert(at, std::move(added));
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    // A missing file leaves the content with no sections at all.
    if (FileExists(fileName_)) content_ = Parse(ReadFileBytes(fileName_));
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view defaultValue) const {
    return SectionReader(section).ReadString(ident, defaultValue);
}

TIniFile::TSectionReader TIniFile::SectionReader(std::string_view section) const {
    return TSectionReader(FindSection(content_, section));
}

std::string TIniFile::TSectionReader::ReadString(std::string_view ident,
                                                 std::string_view defaultValue) const {
    // A null section, meaning the file has no such section, gives the default.
    if (section_)
        if (const Line* line = FindKey(*section_, ident)) return ValueOf(line->Text);
    return std::string(defaultValue);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident, int32_t defaultValue) const {
    std::string text = ReadString(section, ident, "");
    // An empty value counts as missing; text that is not a number, such as "abc", also gives the
    // default.
    return text.empty() ? defaultValue : StrToIntDef(text, defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
    // The default goes through as 1 or 0, so a missing key returns it unchanged.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    // All checks run before anything changes, so a refused write leaves both the content and the
    // recorded changes as they were.
    CheckSection(section);
    CheckIdent(ident);
    CheckValue(ident, value);
    Change change{ChangeKind::Write, std::string(section), std::string(ident), std::string(value)};
    Apply(content_, change);
    // The change is recorded only after it has been applied, so UpdateFile replays exactly what
    // the reads have already seen.
    changes_.push_back(std::move(change));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int32_t value) {
    WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FindSection(content_, section);
}

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
    const Section* s = FindSection(content_, section);
    return s && FindKey(*s, ident);
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* s = FindSection(content_, section))
        for (const auto& line : s->Lines)
            if (line.IsKey) keys.push_back(line.Key);
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const auto& section : content_.Sections)
        if (section.HasHeader && FindSection(content_, section.Name) == &section)
            names.push_back(section.Name);
    return names;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> values;
    if (const Section* s = FindSection(content_, section))
        for (const auto& line : s->Lines)
            if (line.IsKey) values.emplace_back(line.Key, ValueOf(line.Text));
    return values;
}

void TIniFile::EraseSection(std::string_view section) {
    Change change{ChangeKind::EraseSection, std::string(section), {}, {}};
    // The change is recorded even when nothing matched, so Modified turns true all the same.
    Apply(content_, change);
    changes_.push_back(std::move(change));
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    Change change{ChangeKind::DeleteKey, std::string(section), std::string(ident), {}};
    Apply(content_, change);
    changes_.push_back(std::move(change));
}

void TIniFile::UpdateFile() {
    // With nothing recorded, the file is neither read nor written.
    if (changes_.empty()) return;
    // Content is parsed fresh from disk, so it reflects any edits others made since loading before
    // the recorded changes are replayed on it.
    Content fresh = FileExists(fileName_) ? Parse(ReadFileBytes(fileName_)) : Content{};
    for (const auto& change : changes_) Apply(fresh, change);
    std::string text = Serialize(fresh);
    TextEncoding encoding = fresh.Encoding;
    if (encoding == TextEncoding::Utf8) encoding = TextEncoding::Ansi;  // no mark: the "ANSI" file
    std::string cause;
    // Only a file without a byte-order mark may change its encoding; files with a UTF-8 or UTF-16
    // mark keep theirs.
    if (encoding == TextEncoding::Ansi) {
        cause = FirstLineWindows1252Lacks(text);
        if (!cause.empty()) encoding = TextEncoding::Utf8Bom;
    }
    // The state below changes only after this write succeeds; if it throws, the content and the
    // recorded changes stay as they were for a later UpdateFile.
    WriteFileBytesReplacing(fileName_, EncodeTextBytes(text, encoding));
    fresh.Encoding = encoding;
    content_ = std::move(fresh);
    changes_.clear();
    // The cause is empty when no fallback to UTF-8 with a mark was needed.
    utf8Cause_ = std::move(cause);
}

}  // namespace tv
