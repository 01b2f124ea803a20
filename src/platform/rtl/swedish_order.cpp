#include "platform/rtl/swedish_order.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <atomic>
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

std::atomic<bool> gCollatorOpened{false};

// The Swedish collator, telling letters and accents apart but not case; nil when the library has
// none to give, and texts then keep the order of AnsiCompareText.
const UCollator* Collator() {
    static const CollatorPtr collator = [] {
        gCollatorOpened = true;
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
// capital and its small letter, share one); 0 for those it passes over (control characters) and for
// every byte beyond ASCII, which send a comparison to the collator itself.
using Places = std::array<uint8_t, 256>;

// Out of line: built once, and AsciiPlaces, asked for every key, stays a check of its guard.
[[gnu::cold, gnu::noinline]] Places MakePlaces(const UCollator* c) {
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

// The order of a and b: the collator's, or where it finds them equal, `same`'s (AnsiCompareText or
// AnsiCompareStr), which alone finds texts equal.
int SwedishCompare(std::string_view a, std::string_view b, int (*same)(std::string_view, std::string_view)) {
    // ASCII characters the table places each stand for exactly one step of the collator's order:
    // where both texts begin with them, the first whose place differs decides, unless a character
    // beyond ASCII follows it (a combining accent changes the letter before it); where one text
    // ends first, the other's next character decides when the table places it. Anything else goes
    // to the collator.
    const Places& places = AsciiPlaces();
    const auto at = [](std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const uint8_t x = places[at(a, i)], y = places[at(b, i)];
        if (x == y && x != 0) continue;
        if (x == 0 || y == 0) goto collate;
        if ((i + 1 < a.size() && at(a, i + 1) >= 128) || (i + 1 < b.size() && at(b, i + 1) >= 128))
            goto collate;
        return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return same(a, b);
    if (places[at(a.size() > n ? a : b, n)] != 0) return a.size() < b.size() ? -1 : 1;
collate:
    const int equal = same(a, b);
    if (equal == 0) return 0;
    const UCollator* c = Collator();
    if (!c || a.size() > INT32_MAX || b.size() > INT32_MAX) return equal;
    const int order = Collate(c, a.data(), a.size(), b.data(), b.size());
    return order != 0 ? order : equal;
}

// The first byte of a key that is not empty, so that the empty text has a key too.
constexpr char kKeyMarker = '\1';

}  // namespace

int SwedishCompareText(std::string_view a, std::string_view b) {
    return SwedishCompare(a, b, AnsiCompareText);
}

int SwedishCompareStr(std::string_view a, std::string_view b) {
    return SwedishCompare(a, b, AnsiCompareStr);
}

bool SwedishSortKeyInto(std::string_view text, char* key) {
    // Texts of placed characters alone compare as SwedishCompare's loop compares them: the first
    // place that differs decides (no character beyond ASCII follows to change it), else the
    // shorter text comes first, else the places are all equal and `same` decides.
    const Places& places = AsciiPlaces();
    key[0] = kKeyMarker;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t place = places[static_cast<unsigned char>(text[i])];
        if (place == 0) return false;
        key[i + 1] = static_cast<char>(place);
    }
    return true;
}

std::string SwedishSortKey(std::string_view text) {
    std::string key(text.size() + 1, kKeyMarker);
    if (!SwedishSortKeyInto(text, key.data())) return {};
    return key;
}

int SwedishCompareUnkeyed(std::string_view a, std::string_view b, bool caseSensitive) {
    // Texts with equal keys are equal in the order: the company's rule alone decides between them,
    // as it does in SwedishCompare for texts of the same places.
    return SwedishCompare(a, b, caseSensitive ? AnsiCompareStr : AnsiCompareText);
}

bool SwedishCollatorOpened() {
    return gCollatorOpened;
}

}  // namespace tv
