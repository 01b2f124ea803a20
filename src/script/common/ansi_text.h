#pragma once
// Single-byte script text (Windows-1252, whatever the locale) against the UTF-16 strings of the
// script language. The compiler and the runtime convert with these, so both sides agree.

#include <string>
#include <string_view>

namespace tv::script {

// Each byte becomes its Windows-1252 character.
std::u16string AnsiToWide(std::string_view ansi);
// The same into `out`, which has room for ansi.size() units.
void AnsiToWideInto(std::string_view ansi, char16_t* out);
// Each character becomes its Windows-1252 byte, or '?' when the code page has none (a surrogate
// pair counts as one character).
std::string WideToAnsi(std::u16string_view wide);
// The same into `out`, which has room for wide.size() bytes; the bytes written.
size_t WideToAnsiInto(std::u16string_view wide, char* out);
// UTF-8 bytes as UTF-16; invalid sequences become U+FFFD.
std::u16string Utf8ToWide(std::string_view utf8);

}  // namespace tv::script
