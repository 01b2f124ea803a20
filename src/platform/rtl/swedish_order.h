#pragma once
// The order in which a Swedish reader expects texts sorted: ... X, Y, Z, Å, Ä, Ö, an accented letter
// beside its plain letter (É with E, Ü with Y), digits before letters, without regard to case. The
// collation is the Swedish one of the system's Unicode library (ICU); texts of printable ASCII
// alone are ordered by a table taken from it, which gives the same answers without asking it.
//
// Which texts are equal is decided as AnsiCompareText (AnsiCompareStr) decides it, so that finding
// and matching a text keep their rule: texts the collation finds equal but that are not the same
// text are ordered as those two order them.

#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// < 0, 0 or > 0 as UTF-8 text `a` sorts before, equal to or after `b`, without regard to case; 0
// exactly where AnsiCompareText gives 0.
int SwedishCompareText(std::string_view a, std::string_view b);
// As SwedishCompareText, with case deciding only between texts that are otherwise equal (the small
// letter first); 0 exactly where AnsiCompareStr gives 0.
int SwedishCompareStr(std::string_view a, std::string_view b);

// A text's sort key, for lists that compare the same texts many times: for a text of printable
// ASCII alone, a marker byte and then each character's place in the order, so that two such keys
// compared byte by byte order their texts as SwedishCompareText does, with no table to consult per
// comparison; equal keys leave the order to AnsiCompareText or AnsiCompareStr. Empty for any other
// text: SwedishCompareKeyed then compares the texts themselves.
std::string SwedishSortKey(std::string_view text);
// SwedishSortKey written into `key` (room for text.size() + 1 bytes), for a key that lives on the
// caller's stack; false where the text has no key (the bytes written then mean nothing).
bool SwedishSortKeyInto(std::string_view text, char* key);
// The first eight bytes of a key as a number, the first byte highest, the bytes a shorter key
// lacks zero; 0 for no key. A key holds no zero byte, so two keys' heads that differ order them as
// the keys; equal heads leave it to the rest of the keys.
inline uint64_t SwedishKeyHead(std::string_view key) {
    uint64_t head = 0;
    for (size_t i = 0; i < 8; ++i)
        head = head << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return head;
}
// SwedishCompareStr(a, b) where `caseSensitive`, else SwedishCompareText(a, b), for texts with no
// key or with equal keys.
int SwedishCompareUnkeyed(std::string_view a, std::string_view b, bool caseSensitive);
// Whether the process has opened the collator (building it loads the library's collation data):
// tests see by it which work asks for the order.
bool SwedishCollatorOpened();

// SwedishCompareStr(a, b) where `caseSensitive`, else SwedishCompareText(a, b), from the texts and
// their keys (SwedishSortKey). In line: a binary search makes it for every step.
inline int SwedishCompareKeyed(std::string_view a, std::string_view aKey, std::string_view b,
                               std::string_view bKey, bool caseSensitive) {
    if (!aKey.empty() && !bKey.empty()) {
        // The marker bytes are equal. Keys of lines are mostly short: a loop here beats a call of memcmp.
        const size_t n = aKey.size() < bKey.size() ? aKey.size() : bKey.size();
        for (size_t i = 1; i < n; ++i)
            if (aKey[i] != bKey[i])
                return static_cast<unsigned char>(aKey[i]) < static_cast<unsigned char>(bKey[i]) ? -1 : 1;
        if (aKey.size() != bKey.size()) return aKey.size() < bKey.size() ? -1 : 1;
    }
    return SwedishCompareUnkeyed(a, b, caseSensitive);
}

}  // namespace tv
