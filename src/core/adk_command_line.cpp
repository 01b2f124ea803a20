/*
 * Turns a command line, given either as text or as a list of arguments, into switches. Text is cut
 * at a standalone "/stdin" and split into arguments, and ParseArguments groups each switch with
 * the arguments that follow it. AddSwitch then stores a few switches, chosen by name prefix, in
 * their own fields, and every other switch as a "name=value" line in fParams. Arguments that
 * belong to no switch end up in fIgnored, and CopyFieldsTo carries the whole result to another
 * instance.
 */
#include "core/adk_command_line.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/rtl/ascii_case.h"
#include "platform/rtl/number_text.h"
#include "platform/win/process.h"

namespace tv {
namespace {

// Compares only the first prefix.size() characters, ignoring ASCII case.
bool StartsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}

// Every byte up to the blank, control characters included, is stripped from both ends; the
// unsigned cast keeps UTF-8 bytes above 127.
std::string_view TrimValue(std::string_view v) {
    while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ') v.remove_prefix(1);
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ') v.remove_suffix(1);
    return v;
}

struct SwitchArgument {
    std::string name;   // "/" and the name as written
    std::string value;  // what followed "=" or a blank in the same argument
    bool takesValue = true;
};

// The first entry whose Name begins the given name wins, so a name written with extra letters
// still matches, and the table's order decides between overlapping names.
const TKnownSwitch* KnownSwitch(std::string_view name) {
    for (const TKnownSwitch& k : kKnownSwitches)
        if (StartsWithText(name, k.Name)) return &k;
    return nullptr;
}

// The name of an argument in switch form ("/", "-" or "--" and a name holding no "/"), with the
// position after it; nothing for any other argument.
std::optional<std::pair<std::string_view, size_t>> SwitchName(std::string_view arg) {
    size_t start;
    if (arg.starts_with("--"))
        start = 2;
    else if (arg.starts_with('/') || arg.starts_with('-'))
        start = 1;
    else
        return std::nullopt;
    // The name stops at "=", a blank or a tab; "--out=a.txt" gives "out" and 5, while "/usr/bin"
    // has "/" in its name and is not a switch.
    const size_t end = std::min(arg.find_first_of("= \t", start), arg.size());
    const std::string_view name = arg.substr(start, end - start);
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    return std::make_pair(name, end);
}

std::optional<SwitchArgument> AsSwitch(std::string_view arg) {
    const auto named = SwitchName(arg);
    if (!named) return std::nullopt;
    const auto [name, end] = *named;
    const bool hasValue = end < arg.size() && arg[end] == '=';
    const TKnownSwitch* known = KnownSwitch(name);
    // An unknown name counts as a switch only when "=" follows it, so "-x" alone is an ordinary
    // argument.
    if (!known && !hasValue) return std::nullopt;
    SwitchArgument s;
    s.name.reserve(1 + name.size());
    // Every switch is stored with "/", whichever prefix was written.
    s.name.append("/").append(name);
    s.takesValue = !known || known->TakesValue;
    // The value is everything after the "=" or blank: "a.txt" for "-out=a.txt".
    if (end < arg.size()) s.value = std::string(arg.substr(end + 1));
    return s;
}

std::vector<std::string> SplitArguments(std::string_view text) {
    // Without line breaks, the text is split by the platform's command-line rules; with them, each
    // non-empty line is one whole argument, blanks included.
    if (text.find_first_of("\r\n") == std::string_view::npos) return SplitCommandLine(text);
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        if (end > pos) lines.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
        // A "\r\n" pair counts as one break; empty lines are skipped by the length check above.
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    return lines;
}

}  // namespace

size_t FindStdInSwitch(std::string_view text) {
    constexpr std::string_view kStdIn = "/stdin";
    // A match counts only when it stands alone, with the start or whitespace before it and the
    // end, a space, CR, LF or "=" after it. "a /stdinx" has no match and "a /stdin b" gives 2; the
    // search is case-sensitive.
    for (size_t pos = text.find(kStdIn); pos != std::string_view::npos; pos = text.find(kStdIn, pos + 1)) {
        bool atStart = pos == 0 || text[pos - 1] == ' ' || text[pos - 1] == '\t' || text[pos - 1] == '\r' ||
                       text[pos - 1] == '\n';
        size_t after = pos + kStdIn.size();
        bool atEnd = after == text.size() || text[after] == ' ' || text[after] == '\r' ||
                     text[after] == '\n' || text[after] == '=';
        if (atStart && atEnd) return pos;
    }
    return std::string_view::npos;
}

TAdkCommandLine::TAdkCommandLine(std::string_view text) {
    TAdkCommandLine::ParseCmdLine(text);
}

TAdkCommandLine::TAdkCommandLine(const TStrings& list) {
    std::vector<std::string> args;
    // Each string is one argument, with no splitting and no cut at "/stdin".
    for (int i = 0; i < list.Count(); ++i) args.push_back(list.Strings(i));
    ParseArguments(args);
}

void TAdkCommandLine::ParseCmdLine(std::string_view text) {
    size_t stdIn = FindStdInSwitch(text);
    // Everything from "/stdin" on is dropped, and the switch is added last with an empty value.
    ParseArguments(SplitArguments(text.substr(0, stdIn)));
    if (stdIn != std::string_view::npos) AddSwitch("/stdin", {});
}

// Arguments before the first switch go to fIgnored. A later argument not in switch form always
// joins the open switch's value after a blank; one in switch form that is not a switch joins only
// a switch that takes a value and has none yet. For example, "/x=1", "a", "b" gives "/x" with "1 a
// b".
void TAdkCommandLine::ParseArguments(const std::vector<std::string>& args) {
    std::optional<SwitchArgument> current;
    for (const auto& arg : args) {
        if (auto s = AsSwitch(arg)) {
            if (current) AddSwitch(current->name, std::move(current->value));
            current = std::move(s);
        } else if (current && (!SwitchName(arg) || (current->takesValue && current->value.empty()))) {
            if (!current->value.empty()) current->value += ' ';
            current->value += arg;
        } else {
            fIgnored.push_back(arg);
        }
    }
    if (current) AddSwitch(current->name, std::move(current->value));
}

void TAdkCommandLine::AddSwitch(const std::string& name, std::string value) {
    // A /register value that is not a number stores kRegisterInvalid. Repeats of the named
    // switches overwrite their fields so the last wins, while each other switch adds its own line
    // to fParams.
    value = std::string(TrimValue(value));
    // The integration-menu switches are told apart by their beginning, letter case included.
    if (name.starts_with("/register"))
        fRegister = StrToIntDef(value, kRegisterInvalid);
    else if (name.starts_with("/prg"))
        fPrg = value;
    else if (name.starts_with("/gemfiler"))
        fCommonFiles = value;
    else if (name.starts_with("/ftg"))
        fCompanyFolder = value;
    else if (name.starts_with("/id"))
        fUniqueID = value;
    else {
        // Only /runscript, matched in any ASCII case, has its backslashes turned into slashes.
        if (StartsWithText(name, "/runscript")) std::replace(value.begin(), value.end(), '\\', '/');
        std::string line;
        line.reserve(name.size() + 1 + value.size());
        line.append(name).append("=").append(value);
        fParams.Add(line);
    }
}

// Returns the index of the first stored line that starts with the prefix, ignoring ASCII case, or
// -1.
int TAdkCommandLine::IndexOf(std::string_view prefix) const {
    for (int i = 0; i < fParams.Count(); ++i)
        if (StartsWithText(fParams.Strings(i), prefix)) return i;
    return -1;
}

void TAdkCommandLine::CopyFieldsTo(TAdkCommandLine& other) const {
    // The other's lines are cleared first, so it ends with exactly these.
    other.fParams.Clear();
    other.fParams.AddStrings(fParams);
    other.fRegister = fRegister;
    other.fCompanyFolder = fCompanyFolder;
    other.fCommonFiles = fCommonFiles;
    other.fUniqueID = fUniqueID;
    other.fPrg = fPrg;
    other.fIgnored = fIgnored;
}

}  // namespace tv
