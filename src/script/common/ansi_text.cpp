/*
 * Converts between Windows-1252 bytes and UTF-16: each byte gives one unit, and each unit or
 * surrogate pair gives at most one byte, so outputs are sized to the input length beforehand.
 */
#include "script/common/ansi_text.h"

#include "platform/rtl/codepage.h"

namespace tv::script {

std::u16string AnsiToWide(std::string_view ansi) {
    std::u16string out(ansi.size(), u'\0');
    AnsiToWideInto(ansi, out.data());
    return out;
}

void AnsiToWideInto(std::string_view ansi, char16_t* out) {
    for (size_t i = 0; i < ansi.size(); ++i) {
        const auto b = static_cast<unsigned char>(ansi[i]);
        out[i] = b < 0x80 ? char16_t{b} : static_cast<char16_t>(Cp1252ToUnicode(b));
    }
}

std::string WideToAnsi(std::u16string_view wide) {
    std::string out(wide.size(), '\0');
    // A surrogate pair gives one byte for two units, so fewer bytes may be written than reserved;
    // e.g. two units for one character give one '?'.
    out.resize(WideToAnsiInto(wide, out.data()));
    return out;
}

size_t WideToAnsiInto(std::u16string_view wide, char* out) {
    size_t n = 0;
    for (size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        if (c < 0x80) {
            out[n++] = static_cast<char>(c);
            continue;
        }
        // A lone surrogate falls through to the code-page lookup instead.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            out[n++] = '?';
            ++i;
            continue;
        }
        const int b = UnicodeToCp1252(c);
        // A negative code means Windows-1252 has no byte for this character.
        out[n++] = b < 0 ? '?' : static_cast<char>(b);
    }
    return n;
}

std::u16string Utf8ToWide(std::string_view utf8) {
    return Utf8ToUtf16(utf8);
}

}  // namespace tv::script
