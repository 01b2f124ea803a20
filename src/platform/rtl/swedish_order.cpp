#include "platform/rtl/swedish_order.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/text_compare.h"

namespace tv {
namespace {

struct CollatorClose {
    void operator()(UCollator* c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorClose>;

// The Swedish collator, telling letters and accents apart but not case; nil when the library has
// none to give, and texts then keep the order of AnsiCompareText.
const UCollator* Collator() {
    static const CollatorPtr collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        CollatorPtr c(ucol_open("sv", &status));
        if (U_FAILURE(status)) return CollatorPtr();
        ucol_setStrength(c.get(), UCOL_SECONDARY);
        return c;
    }();
    return collator.get();
}

int Collate(const UCollator* c, const char* a, size_t na, const char* b, size_t nb) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(c, a, static_cast<int32_t>(na), b, static_cast<int32_t>(nb), &status);
    return U_SUCCESS(status) ? static_cast<int>(r) : 0;
}

// For each ASCII character its place in the collator's order, from 1 (characters it finds equal, a
// capital and its small letter, share one); 0 for those it passes over (control characters), which
// send a comparison to the collator itself.
using Places = std::array<uint8_t, 128>;

Places MakePlaces(const UCollator* c) {
    Places places{};
    if (!c) return places;
    std::vector<char> chars;
    for (int ch = 1; ch < 128; ++ch) {
        const char s = static_cast<char>(ch);
        if (Collate(c, &s, 1, "", 0) != 0) chars.push_back(s);
    }
    std::stable_sort(chars.begin(), chars.end(),
                     [c](char x, char y) { return Collate(c, &x, 1, &y, 1) < 0; });
    uint8_t place = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (i == 0 || Collate(c, &chars[i - 1], 1, &chars[i], 1) != 0) ++place;
        places[static_cast<unsigned char>(chars[i])] = place;
    }
    return places;
}

const Places& AsciiPlaces() {
    static const Places places = MakePlaces(Collator());
    return places;
}

// Whether every character of s from `from` on is one the table places.
bool PlacedToTheEnd(std::string_view s, size_t from, const Places& places) {
    for (size_t i = from; i < s.size(); ++i) {
        const auto ch = static_cast<unsigned char>(s[i]);
        if (ch >= 128 || places[ch] == 0) return false;
    }
    return true;
}

// The collator's order of a and b. Each ASCII character the table places stands for exactly one
// step of the collator's order, so texts of them alone are ordered at the first character whose
// place differs, or else by their lengths; anything else (a combining accent may change the letter
// before it) goes to the collator.
int SwedishOrder(std::string_view a, std::string_view b) {
    const Places& places = AsciiPlaces();
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x >= 128 || y >= 128 || places[x] != places[y] || places[x] == 0) break;
        ++i;
    }
    if (PlacedToTheEnd(a, i, places) && PlacedToTheEnd(b, i, places)) {
        if (i < n)
            return places[static_cast<unsigned char>(a[i])] < places[static_cast<unsigned char>(b[i])] ? -1
                                                                                                       : 1;
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }
    const UCollator* c = Collator();
    if (!c || a.size() > INT32_MAX || b.size() > INT32_MAX) return 0;
    return Collate(c, a.data(), a.size(), b.data(), b.size());
}

}  // namespace

int SwedishCompareText(std::string_view a, std::string_view b) {
    const int same = AnsiCompareText(a, b);
    if (same == 0) return 0;
    const int order = SwedishOrder(a, b);
    return order != 0 ? order : same;
}

int SwedishCompareStr(std::string_view a, std::string_view b) {
    const int same = AnsiCompareStr(a, b);
    if (same == 0) return 0;
    const int order = SwedishOrder(a, b);
    return order != 0 ? order : same;
}

}  // namespace tv
