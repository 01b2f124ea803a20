/*
 * Scans a SQL text once, copying it into text with each :name replaced by ?N, and builds odbcText
 * from the source between parameters. Quoted literals, bracketed names and comments are copied
 * untouched, so a colon inside them is no parameter. Along the way it records the first parameter
 * of another form and any bare question mark.
 */
#include "platform/db/sql_parameters.h"

#include "platform/rtl/ascii_case.h"

namespace tv {

namespace {

// Bytes of 0x80 and above count, so a name may hold UTF-8 letters.
bool IsNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           u >= 0x80;
}

// Copies a literal or comment that begins at `pos` and answers the position after it.
size_t SkipQuoted(std::string_view sql, size_t pos, char close, std::string& out) {
    out += sql[pos++];
    while (pos < sql.size()) {
        out += sql[pos];
        if (sql[pos++] == close) {
            // Two quote characters in a row stay inside the literal, as in 'it''s', while a
            // bracketed name ends at its first ].
            if (close != ']' && pos < sql.size() && sql[pos] == close) {  // a doubled quote
                out += sql[pos++];
                continue;
            }
            break;
        }
    }
    return pos;
}

}  // namespace

TParsedSql ParseSqlParameters(std::string_view sql) {
    TParsedSql parsed;
    std::string& out = parsed.text;
    out.reserve(sql.size());
    size_t i = 0;
    size_t copiedTo = 0;  // the SQL text before this stands in odbcText
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            i = SkipQuoted(sql, i, c, out);
        } else if (c == '[') {
            i = SkipQuoted(sql, i, ']', out);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const size_t end = sql.find('\n', i);
            // An unclosed comment runs to the end of the text, as an unclosed literal does in
            // SkipQuoted.
            const size_t stop = end == std::string_view::npos ? sql.size() : end;
            out.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const size_t end = sql.find("*/", i + 2);
            const size_t stop = end == std::string_view::npos ? sql.size() : end + 2;
            out.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            out += "::";
            i += 2;
        } else if (c == ':' && i + 1 < sql.size() && IsNameChar(sql[i + 1])) {
            size_t end = i + 1;
            while (end < sql.size() && IsNameChar(sql[end])) ++end;
            const std::string_view name = sql.substr(i + 1, end - i - 1);
            // A name already seen, with letter case ignored, reuses its number: SELECT :a, :B, :A
            // gives ?1, ?2, ?1 in text, three ? in odbcText and odbcOrder 0, 1, 0.
            size_t index = 0;
            while (index < parsed.names.size() && !SameTextAscii(parsed.names[index], name)) ++index;
            if (index == parsed.names.size()) parsed.names.emplace_back(name);
            out += '?';
            out += std::to_string(index + 1);
            // odbcText is copied from the source up to the colon, so everything since the previous
            // parameter appears there exactly as written.
            parsed.odbcText.append(sql.substr(copiedTo, i - copiedTo)) += '?';
            parsed.odbcOrder.push_back(index);
            copiedTo = end;
            i = end;
        } else {
            const bool foreign =
                c == '?' || ((c == '@' || c == '$') && i + 1 < sql.size() && IsNameChar(sql[i + 1]));
            if (c == '?') parsed.questionMark = true;
            // Only the first such parameter is kept, together with its name, so "?1" is kept whole
            // and a lone "?" as itself.
            if (foreign && parsed.foreignParameter.empty()) {
                size_t end = i + 1;
                while (end < sql.size() && IsNameChar(sql[end])) ++end;
                parsed.foreignParameter = std::string(sql.substr(i, end - i));
            }
            out += c;
            ++i;
        }
    }
    parsed.odbcText.append(sql.substr(copiedTo));
    return parsed;
}

}  // namespace tv
