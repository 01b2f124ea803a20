// The text helpers, case by case.

#include <gtest/gtest.h>

#include "core/string_utils.h"

namespace tv {
namespace {

// One ExtractToken call and the token it should return.
struct TokenCase {
    const char* text;
    const char* separators;
    // Zero-based; a negative index, or one past the last token, yields "".
    int index;
    const char* expected;
};
// Each separator splits, so adjacent separators leave an empty token: "a;;b" has the tokens "a",
// "" and "b", and ";" has two empty ones.
constexpr TokenCase kTokenCases[] = {
    {"a;;b", ";", 0, "a"},          {"a;;b", ";", 1, ""}, {"a;;b", ";", 2, "b"},
    {"a;;b", ";", 3, ""},           {"", ";", 0, ""},     {"a;b,c", ";,", 2, "c"},
    {"20.31.5867", ".", 2, "5867"}, {"abc", ";", -1, ""}, {";", ";", 1, ""},
};

TEST(StringUtils, ExtractTokenCountsEveryTokenBetweenSeparators) {
    for (const auto& c : kTokenCases)
        EXPECT_EQ(ExtractToken(c.text, c.separators, c.index), c.expected) << c.text << " #" << c.index;
}

struct EscapeCase {
    std::string text;
    std::string escaped;
};

TEST(StringUtils, EscapingWritesEachControlCharacterAsItsLetter) {
    const EscapeCase cases[] = {
        {"select *\r\nfrom kund", "select *\\r\\nfrom kund"},
        {"\a\b\t\n\v\f\r\x1B", "\\a\\b\\t\\n\\v\\f\\r\\e"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\temp\\new", "C:\\\\temp\\\\new"},
        {"plain ; text", "plain ; text"},
        {"\x01", "\x01"},
    };
    // Each pair is checked both ways, so escaping must round-trip, including a control byte like
    // 0x01 that has no letter and passes through raw.
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeCString(c.text), c.escaped) << c.text;
        EXPECT_EQ(UnescapeCString(c.escaped), c.text) << c.escaped;  // code 1 included
    }
}

struct UnescapeCase {
    const char* text;
    const char* expected;
};
// The escaped backslash is consumed first, so in "\\\\n" the n after it stays a plain letter.
constexpr UnescapeCase kUnescapeCases[] = {
    {"\\q", "\\q"},      // an unknown escape stays
    {"end\\", "end\\"},  // a backslash at the end stays
    {"\\\\n", "\\n"},    // an escaped backslash, then a letter
    {"\\\\\\n", "\\\n"},
};

TEST(StringUtils, UnescapingLeavesWhatIsNoEscapeAlone) {
    for (const auto& c : kUnescapeCases) EXPECT_EQ(UnescapeCString(c.text), c.expected) << c.text;
}

TEST(StringUtils, SafeFileNamesDropReservedAndControlCharacters) {
    // Reserved characters, tabs and control bytes are dropped while spaces stay.
    EXPECT_EQ(MakeSafeFileName("Toll: vane/2 <a|b>*?\"x\\y\x01\x1F\tz"), "Toll vane2 abxyz");
    // Non-ASCII letters and dots pass unchanged.
    EXPECT_EQ(MakeSafeFileName("Åsa 1.2"), "Åsa 1.2");
}

TEST(StringUtils, ChunksAreBlocksOfLines) {
    TStringList source;
    for (int i = 0; i < 10; ++i) source.Add(std::to_string(i));
    struct Case {
        int chunk, size;
        const char* lines;
    };
    const Case cases[] = {{0, 4, "0,1,2,3"},
                          {2, 4, "8,9"},
                          {3, 4, ""},
                          {0, 0, ""},
                          {1, -1, ""},
                          {-1, 4, ""},
                          {0, 100, "0,1,2,3,4,5,6,7,8,9"},
                          {1000000000, 1000000000, ""}};
    for (const auto& c : cases) {
        auto chunk = GetChunk(source, c.chunk, c.size);
        std::string lines;
        // Appended: GCC 12 took a text put before a temporary string for a copy of impossible size.
        for (int i = 0; i < chunk->Count(); ++i) lines.append(i ? "," : "").append(chunk->Strings(i));
        EXPECT_EQ(lines, c.lines) << c.chunk << " x " << c.size;
    }
}

}  // namespace
}  // namespace tv
