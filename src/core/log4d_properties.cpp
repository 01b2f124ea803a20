/*
 * Translates a log4d properties text into log4cplus properties, line by line. Each line is
 * trimmed, and blank and comment lines are skipped. Keys under "log4d." become keys under
 * "log4cplus.", with class names, option names, levels and patterns translated on the way; any
 * line that cannot be mapped becomes a warning rather than a property. File appenders are
 * collected while reading, and only after the last line does each get its Append and UseLockFile
 * settings. Conversion patterns go through TranslateLog4dPattern, which hands any %d{...} date
 * format to TranslateDateFormat.
 */
#include "core/log4d_properties.h"

#include <map>

#include "core/core_messages.h"
#include "platform/rtl/ascii_case.h"

namespace tv {
namespace {

constexpr std::string_view kPrefix = "log4d.";
constexpr std::string_view kTargetPrefix = "log4cplus.";

// One mapping pair, the log4d name and its log4cplus counterpart; the same shape serves for
// classes and for option names.
struct ClassName {
    std::string_view log4d;
    std::string_view log4cplus;
};
constexpr ClassName kAppenderClasses[] = {
    // The file appenders queue their lines and write them in batches (queued_file_appender.h).
    {"TLogFileAppender", "tv::QueuedFileAppender"},
    {"TLogRollingFileAppender", "tv::QueuedRollingFileAppender"},
    {"TLogODSAppender", "log4cplus::ConsoleAppender"},
    {"TLogNullAppender", "log4cplus::NullAppender"},
};
constexpr ClassName kLayoutClasses[] = {
    {"TLogSimpleLayout", "log4cplus::SimpleLayout"},
    {"TLogPatternLayout", "log4cplus::PatternLayout"},
};
// Appender options: the configuration's name and log4cplus's.
constexpr ClassName kAppenderOptions[] = {
    {"fileName", "File"},
    {"append", "Append"},
    {"threshold", "Threshold"},
    {"maxFileSize", "MaxFileSize"},
    {"maxBackupIndex", "MaxBackupIndex"},
};

// Leading blanks and tabs are removed, and trailing ones too along with '\r', so a line from a
// CRLF text loses its carriage return; an all-blank string gives an empty view.
std::string_view Trim(std::string_view s) {
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Linear search comparing the log4d names in any ASCII letter case; an empty view means no match,
// which every caller tests with empty().
std::string_view Lookup(const ClassName* begin, const ClassName* end, std::string_view name) {
    for (auto* c = begin; c != end; ++c)
        if (SameTextAscii(c->log4d, name)) return c->log4cplus;
    return {};
}

// "debug, Fil1" → "DEBUG, Fil1": levels are upper case in log4cplus.
std::string LoggerValue(std::string_view value) {
    // Without a comma the whole value is the level; with one, everything from the comma on, the
    // appender names included, is copied unchanged.
    size_t comma = value.find(',');
    std::string level(Trim(value.substr(0, comma)));
    std::string out = AsciiUpperText(level);
    if (comma != std::string_view::npos) out += std::string(value.substr(comma));
    return out;
}

// The run-time library's date tokens as strftime conversions, "%q" for milliseconds.
std::string TranslateDateFormat(std::string_view format) {
    std::string out;
    // Set after an hour token and kept across ':', ' ' and '.', so "hh:mm" gives "%H:%M" while
    // "yyyy-mm-dd" gives "%Y-%m-%d".
    bool afterHour = false;
    size_t i = 0;
    // Counts how many characters from position i are the given letter in either case; this length
    // picks the token and is also how far i advances.
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < format.size() && (format[i + n] == c || format[i + n] == AsciiUpper(c))) ++n;
        return n;
    };
    while (i < format.size()) {
        char c = format[i];
        // Only ASCII capitals are lowered; every other character stands as it is.
        char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        // The text up to the matching quote is copied with each '%' doubled, so strftime prints it
        // as it is; an unclosed quote takes the rest of the format.
        if (c == '"' || c == '\'') {  // quoted text stands as it is
            size_t end = format.find(c, i + 1);
            std::string_view literal =
                format.substr(i + 1, end == std::string_view::npos ? end : end - i - 1);
            for (char l : literal) out += l == '%' ? std::string("%%") : std::string(1, l);
            i = end == std::string_view::npos ? format.size() : end + 1;
            continue;
        }
        size_t n = run(lower);
        switch (lower) {
            // Three or more y's give the four-digit year, fewer give two digits: "yy" becomes "%y"
            // and "yyyy" becomes "%Y".
            case 'y':
                out += n >= 3 ? "%Y" : "%y";
                break;
            case 'm':
                // Four or more m's give the full month name and three the abbreviated one; one or
                // two mean minutes right after an hour and the month number otherwise.
                out += n >= 4 ? "%B" : n == 3 ? "%b" : afterHour ? "%M" : "%m";
                break;
            case 'd':
                out += n >= 4 ? "%A" : n == 3 ? "%a" : "%d";
                break;
            // For h, n, s and z the run length does not matter: "h" and "hh" both give "%H", and
            // the whole run is skipped.
            case 'h':
                out += "%H";
                break;
            case 'n':
                out += "%M";
                break;
            case 's':
                out += "%S";
                break;
            case 'z':
                out += "%q";
                break;
            // Any other character, letters outside the table included, is copied singly with '%'
            // doubled; n is forced to 1 so a run such as "aa" is copied character by character.
            default:
                out += c == '%' ? std::string("%%") : std::string(1, c);
                n = 1;
                break;
        }
        // Separators keep the hour context alive and anything else ends it.
        if (lower == 'h')
            afterHour = true;
        else if (lower != ':' && lower != ' ' && lower != '.')
            afterHour = false;
        i += n;
    }
    return out;
}

}  // namespace

// Copies a log4d layout pattern and rewrites its conversions: %d, with an optional {format},
// becomes %D{...} in strftime form; %e is dropped together with its flags; every other conversion,
// "%%" included, passes unchanged. Example: "%-5p %d{hh:nn}" becomes "%-5p %D{%H:%M}".
std::string TranslateLog4dPattern(std::string_view pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // A '%' that ends the pattern is copied as an ordinary character.
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        // Flags and width ("%-5p") pass through to the conversion letter.
        size_t j = i + 1;
        while (j < pattern.size() &&
               (pattern[j] == '-' || pattern[j] == '.' || (pattern[j] >= '0' && pattern[j] <= '9')))
            ++j;
        std::string spec(pattern.substr(i, j - i));
        // A pattern that ends inside flags or width keeps them as they are and stops.
        if (j == pattern.size()) {
            out += spec;
            break;
        }
        char letter = pattern[j];
        if (letter == 'd') {
            // The default used for a bare %d, or for a '{' that has no closing '}'; in that case
            // the brace text is then copied as ordinary text.
            std::string date = "%Y-%m-%d %H:%M:%S";
            if (j + 1 < pattern.size() && pattern[j + 1] == '{') {
                size_t close = pattern.find('}', j + 2);
                if (close != std::string_view::npos) {
                    date = TranslateDateFormat(pattern.substr(j + 2, close - j - 2));
                    // Moves past the braces so that i = j below resumes after the '}'.
                    j = close;
                }
            }
            out += spec + "D{" + date + "}";  // %D: local time
        } else if (letter == 'e') {
            // The exception's text is part of the message already.
        } else {
            out += spec;
            out += letter;
        }
        i = j;
    }
    return out;
}

// Returns the translated properties in input order, followed by the Append and UseLockFile entries
// that are added afterwards, plus the warnings for every line left out; productFolder is called
// only for a file name that has no '/'.
TLog4dTranslation TranslateLog4dProperties(std::string_view text,
                                           const std::function<std::string()>& productFolder) {
    TLog4dTranslation result;
    // Every emitted key gets the "log4cplus." prefix here, so the branches below work on the part
    // after "log4d.".
    auto add = [&](std::string key, std::string value) {
        result.Properties.emplace_back(std::string(kTargetPrefix) + std::move(key), std::move(value));
    };
    // An ordered map, so the closing entries come out in appender-name order; a name appears at
    // most once however many of its lines there are.
    std::map<std::string, bool> fileAppenders;  // appender name → "append" given
    size_t pos = 0;
    // After the last line pos becomes size + 1, which ends the loop while still handling a final
    // line that has no newline; an empty text yields one empty line, which is skipped.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line =
            Trim(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
        // Lines starting with '#' or '!' are comments and are skipped without a warning.
        if (line.empty() || line.front() == '#' || line.front() == '!') continue;
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            result.Warnings.push_back(std::string(kLogLineWithoutEquals) + std::string(line));
            continue;
        }
        std::string_view key = Trim(line.substr(0, equals));
        std::string value(Trim(line.substr(equals + 1)));
        if (!key.starts_with(kPrefix)) {
            result.Warnings.push_back(std::string(kLogKeyLeftOut) + std::string(key));
            continue;
        }
        std::string_view rest = key.substr(kPrefix.size());
        // Logger keys keep their suffix and get their level upper-cased; additivity values are
        // copied as they are.
        if (rest == "rootLogger" || rest.starts_with("logger.")) {
            add(std::string(rest), LoggerValue(value));
        } else if (rest.starts_with("additivity.")) {
            add(std::string(rest), value);
        } else if (rest == "debug" || rest == "loggerFactory") {
            // Settings of the library itself, with no effect on what is logged.
        } else if (rest.starts_with("appender.")) {
            // Skips the nine characters of "appender.": for "appender.Fil1.layout.pattern" the
            // name is "Fil1" and the option is "layout.pattern".
            std::string_view appender = rest.substr(9);
            size_t dot = appender.find('.');
            std::string name(appender.substr(0, dot));
            std::string_view option =
                dot == std::string_view::npos ? std::string_view() : appender.substr(dot + 1);
            std::string base = "appender." + name;
            // A key with no option names the appender's class; an unknown class is warned about
            // and emits nothing for that line.
            if (option.empty()) {
                std::string_view cls =
                    Lookup(std::begin(kAppenderClasses), std::end(kAppenderClasses), value);
                if (cls.empty()) {
                    result.Warnings.push_back(std::string(kLogAppenderClassLeftOut) + value);
                    continue;
                }
                add(base, std::string(cls));
                // The console appender is pointed at standard error.
                if (cls == "log4cplus::ConsoleAppender") add(base + ".logToStdErr", "true");
                // Both queued file appender classes contain "FileAppender", so each is recorded
                // for the closing entries and allowed to create missing folders.
                if (cls.find("FileAppender") != std::string_view::npos) {
                    // try_emplace keeps a true that an "append" line recorded before the class
                    // line.
                    fileAppenders.try_emplace(name, false);
                    add(base + ".CreateDirs", "true");
                }
            } else if (option == "layout") {
                std::string_view cls = Lookup(std::begin(kLayoutClasses), std::end(kLayoutClasses), value);
                if (cls.empty()) {
                    result.Warnings.push_back(std::string(kLogLayoutClassLeftOut) + value);
                    // An unknown layout is warned about but still replaced by SimpleLayout, so the
                    // appender keeps a layout.
                    cls = "log4cplus::SimpleLayout";
                }
                add(base + ".layout", std::string(cls));
            } else if (option == "layout.pattern" || option == "layout.conversionPattern") {
                // Both log4d spellings map to the single ConversionPattern key.
                add(base + ".layout.ConversionPattern", TranslateLog4dPattern(value));
            } else if (std::string_view target =
                           Lookup(std::begin(kAppenderOptions), std::end(kAppenderOptions), option);
                       !target.empty()) {
                // A file name without '/' is placed in the product folder, for example "app.log"
                // becomes productFolder() + "app.log".
                if (target == "File" && value.find('/') == std::string::npos) value = productFolder() + value;
                // Threshold is a level, so it is upper-cased like the logger levels.
                if (target == "Threshold") value = AsciiUpperText(value);
                if (target == "Append") fileAppenders[name] = true;
                add(base + "." + std::string(target), value);
            } else {
                result.Warnings.push_back(std::string(kLogAppenderOptionLeftOut) + std::string(key));
            }
        } else {
            result.Warnings.push_back(std::string(kLogKeyLeftOut) + std::string(key));
        }
    }
    // A file appender continues its file unless the configuration says otherwise. Its lines, and the
    // rotation of a rolling file, are written under a lock file beside it: the processes of one
    // instance share the file, and one of them rotates it only once it is full, whichever of them
    // filled it.
    for (const auto& [name, appendGiven] : fileAppenders) {
        // Append is set to true only where the configuration gave no value of its own.
        if (!appendGiven) add("appender." + name + ".Append", "true");
        add("appender." + name + ".UseLockFile", "true");
    }
    return result;
}

}  // namespace tv
