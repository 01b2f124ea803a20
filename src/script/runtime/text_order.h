#pragma once
// The order of a UTF-16 text and a Windows-1252 one as the comparison rules give it, read where
// the two lie.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/rtl/codepage.h"

namespace tv::script {

// -1, 0 or 1 as UTF-16 text a orders against b, unit by unit by value, the shorter first where one
// begins the other. Four units are compared at once while they agree: texts in order often share
// their first words.
inline int UnitsOrder(std::u16string_view a, std::u16string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, sizeof x);
        std::memcpy(&y, b.data() + i, sizeof y);
        if (x != y) {
            // The first unit that differs: the lowest differing bits, on a little-endian machine.
            if constexpr (std::endian::native == std::endian::little) i += std::countr_zero(x ^ y) / 16;
            break;
        }
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// -1, 0 or 1 as `units` orders against `ansi` converted to UTF-16 (a unit each byte), unit by unit,
// the shorter first where one begins the other; nothing is converted.
inline int UnitsAnsiOrder(std::u16string_view units, std::string_view ansi) {
    const size_t n = std::min(units.size(), ansi.size());
    for (size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(ansi[i]);
        const auto u = b < 0x80 ? char16_t{b} : static_cast<char16_t>(Cp1252ToUnicode(b));
        if (units[i] != u) return units[i] < u ? -1 : 1;
    }
    return units.size() < ansi.size() ? -1 : (units.size() > ansi.size() ? 1 : 0);
}

}  // namespace tv::script
