#pragma once
// Finding a character of a small set, fixed when compiled, in a text, one comparison per character:
// std::string_view::find_first_of and its kin call memchr over the set for every character of the
// text, several times the cost on the short lines of the program's files (each start reads its
// settings, schema and field definitions line by line). The answers are those of the standard
// functions with the same set.

#include <cstddef>
#include <string_view>

namespace tv {

template <char... Set>
constexpr bool InCharSet(char c) {
    return ((c == Set) || ...);
}

template <char... Set>
constexpr size_t FindFirstOf(std::string_view text, size_t pos = 0) {
    for (; pos < text.size(); ++pos)
        if (InCharSet<Set...>(text[pos])) return pos;
    return std::string_view::npos;
}

template <char... Set>
constexpr size_t FindFirstNotOf(std::string_view text, size_t pos = 0) {
    for (; pos < text.size(); ++pos)
        if (!InCharSet<Set...>(text[pos])) return pos;
    return std::string_view::npos;
}

template <char... Set>
constexpr size_t FindLastNotOf(std::string_view text) {
    for (size_t pos = text.size(); pos > 0; --pos)
        if (!InCharSet<Set...>(text[pos - 1])) return pos - 1;
    return std::string_view::npos;
}

}  // namespace tv
