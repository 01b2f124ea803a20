/*
 * Converts text among Windows-1252, Latin-1, UTF-8 and UTF-16, detects a file's encoding from its
 * bytes, and unifies line ends. UTF-8 is the hub: every other form is decoded into it or encoded
 * from it, one code point at a time through NextUtf8 and AppendUtf8. Malformed input never raises:
 * decoding yields U+FFFD and steps one byte, and a character a target cannot hold becomes the
 * caller's replacement byte. Runs of ASCII are copied as they stand where the conversion allows
 * it.
 */
#include "platform/rtl/codepage.h"

#include <algorithm>

namespace tv {
namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of the code page is Latin-1. Zero marks the five bytes
// the code page leaves undefined, which map to the C1 control of the same value.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98
};

constexpr char32_t kReplacementChar = 0xFFFD;

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    // 0x80 gives U+20AC; 0x81, a zero entry, gives U+0081; bytes outside 0x80..0x9F are Latin-1
    // and equal their code point.
    if (byte >= 0x80 && byte <= 0x9F && kHighTable[byte - 0x80] != 0) return kHighTable[byte - 0x80];
    return byte;
}

int UnicodeToCp1252(char32_t cp) {
    // ASCII and U+00A0..U+00FF are their own byte; anything else is looked up in the table.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        char16_t mapped = kHighTable[i];
        // A zero entry maps back its own C1 control, so U+0081 gives 0x81; U+0080 has the entry
        // U+20AC and so gives -1, as does any character outside the table.
        if (mapped != 0 ? mapped == cp : cp == char32_t(0x80 + i)) return 0x80 + i;
    }
    return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Out-of-range values and surrogates are written as U+FFFD, so the output is always
    // well-formed UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes for U+0080..U+07FF: U+00E9 gives 0xC0|3 and 0x80|0x29, that is C3 A9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Needs pos < s.size(). Decodes one code point at pos and advances past it; on any failure it
// steps only one byte and returns U+FFFD, so the bytes after a bad lead are tried again as starts
// of their own.
char32_t NextUtf8(std::string_view s, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra;
    char32_t cp;
    char32_t minimum;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return kReplacementChar;
    }
    // The last continuation byte sits at pos + extra, which must be below size: a lone C3 at the
    // end (pos 0, extra 1, size 1) is truncated.
    if (pos + extra >= s.size()) {  // truncated sequence
        ++pos;
        return kReplacementChar;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacementChar;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms are refused: C0 80 decodes to 0, below the 0x80 minimum; so are values above
    // U+10FFFF and surrogates.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacementChar;
    }
    pos += extra + 1;
    return cp;
}

bool IsValidUtf8(std::string_view s) {
    size_t pos = 0;
    while (pos < s.size()) {
        if (static_cast<unsigned char>(s[pos]) < 0x80) {  // most of a text: ASCII, valid as it is
            ++pos;
            continue;
        }
        size_t start = pos;
        char32_t cp = NextUtf8(s, pos);
        // A genuine U+FFFD is three bytes long; a decoding failure advances by one.
        if (cp == kReplacementChar && pos - start != 3) return false;
    }
    return true;
}

std::string Cp1252ToUtf8(std::string_view ansi) {
    // ASCII is the same in both: most of a company's texts are copied as they are.
    const auto aboveAscii =
        std::find_if(ansi.begin(), ansi.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    std::string out;
    // Reserve is an estimate: each byte at or above 0x80 grows to two or three bytes of UTF-8.
    out.reserve(ansi.size() + ansi.size() / 8);
    out.append(ansi.begin(), aboveAscii);
    for (auto it = aboveAscii; it != ansi.end(); ++it)
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(*it)));
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        // ASCII is the same in both: a run of it is copied at once.
        size_t end = pos;
        while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80) ++end;
        out.append(utf8.data() + pos, end - pos);
        pos = end;
        if (pos == utf8.size()) break;
        // A malformed sequence decodes to U+FFFD, which UnicodeToCp1252 answers with -1, so it too
        // becomes the replacement byte.
        int b = UnicodeToCp1252(NextUtf8(utf8, pos));
        out += b < 0 ? replacement : static_cast<char>(b);
    }
    return out;
}

// True when Utf8ToCp1252 would need no replacement; a malformed sequence answers false for the
// same reason.
bool Cp1252Holds(std::string_view utf8) {
    for (size_t pos = 0; pos < utf8.size();) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++pos;
            continue;
        }
        if (UnicodeToCp1252(NextUtf8(utf8, pos)) < 0) return false;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size() + latin1.size() / 8);
    // Each Latin-1 byte equals its code point, so no table is needed.
    for (unsigned char c : latin1) AppendUtf8(out, c);
    return out;
}

std::string Utf8ToLatin1(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t cp = NextUtf8(utf8, pos);
        // Bytes 0x80..0x9F stand for C1 controls here, unlike Windows-1252: U+20AC is above 0xFF
        // and becomes the replacement.
        out += cp <= 0xFF ? static_cast<char>(cp) : replacement;
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t cp = NextUtf8(utf8, pos);
        // Split into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving 0xD800+0x3D = D83D
        // and 0xDC00+0x200 = DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t u = utf16[i];
        // A pair is joined only when a high surrogate is directly followed by a low one.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
    }
    return out;
}

namespace {

std::u16string BytesToUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string out;
    out.reserve(bytes.size() / 2);
    // An odd trailing byte has no partner and is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto lo = static_cast<unsigned char>(bytes[i]), hi = static_cast<unsigned char>(bytes[i + 1]);
        out += bigEndian ? static_cast<char16_t>((lo << 8) | hi) : static_cast<char16_t>((hi << 8) | lo);
    }
    return out;
}

std::string Utf16ToBytes(std::u16string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t u : text) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

}  // namespace

std::string DecodeTextBytes(std::string_view bytes, TextEncoding* detected) {
    auto report = [&](TextEncoding e) {
        if (detected) *detected = e;
    };
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        report(TextEncoding::Utf8Bom);
        std::string_view body = bytes.substr(3);
        // With a BOM but malformed UTF-8, the round trip through UTF-16 turns each bad sequence
        // into U+FFFD, so the result is still well-formed UTF-8.
        return IsValidUtf8(body) ? std::string(body) : Utf16ToUtf8(Utf8ToUtf16(body));
    }
    if (bytes.starts_with("\xFF\xFE")) {
        report(TextEncoding::Utf16LE);
        return Utf16ToUtf8(BytesToUtf16(bytes.substr(2), false));
    }
    if (bytes.starts_with("\xFE\xFF")) {
        report(TextEncoding::Utf16BE);
        return Utf16ToUtf8(BytesToUtf16(bytes.substr(2), true));
    }
    // Without a BOM, valid UTF-8 (pure ASCII included) is reported as Utf8; any other bytes are
    // read as Windows-1252, which decodes every byte.
    if (IsValidUtf8(bytes)) {
        report(TextEncoding::Utf8);
        return std::string(bytes);
    }
    report(TextEncoding::Ansi);
    return Cp1252ToUtf8(bytes);
}

std::string EncodeTextBytes(std::string_view utf8, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Ansi: return Utf8ToCp1252(utf8);
        case TextEncoding::Utf8: return std::string(utf8);
        case TextEncoding::Utf8Bom: return "\xEF\xBB\xBF" + std::string(utf8);
        case TextEncoding::Utf16LE: return "\xFF\xFE" + Utf16ToBytes(Utf8ToUtf16(utf8), false);
        case TextEncoding::Utf16BE: return "\xFE\xFF" + Utf16ToBytes(Utf8ToUtf16(utf8), true);
    }
    // Reached only for a value outside the named encodings; the text is returned as it is.
    return std::string(utf8);
}

// CR LF, a lone CR and a lone LF each become one lineEnd: "a\r\nb\rc\n" with "\n" gives
// "a\nb\nc\n".
std::string NormalizeLineEnds(std::string_view text, std::string_view lineEnd) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += lineEnd;
        } else if (c == '\n') {
            out += lineEnd;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace tv
