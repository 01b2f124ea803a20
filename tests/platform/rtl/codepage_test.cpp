/*
 * Checks conversions between code page 1252, Latin-1, UTF-8 and UTF-16, the UTF-8 validity test,
 * the detection of a text file's encoding from its raw bytes, and line-end normalisation. Each
 * test feeds literal inputs, or a sweep over every byte value, to the conversion functions and
 * compares the results with expected texts, so a changed mapping shows up as a named case. The
 * tests share no state and may run in any order.
 */
#include "platform/rtl/codepage.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(Codepage, EveryWindows1252ByteSurvivesTheRoundTripThroughUtf8AndUtf16) {
    // Each of the 256 byte values alone must become valid UTF-8, come back as the same single
    // byte, and pass unchanged through UTF-16 and back.
    for (int b = 0; b < 256; ++b) {
        std::string ansi(1, static_cast<char>(b));
        std::string utf8 = Cp1252ToUtf8(ansi);
        EXPECT_TRUE(IsValidUtf8(utf8)) << b;
        EXPECT_EQ(Utf8ToCp1252(utf8), ansi) << b;
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(utf8)), utf8) << b;
    }
}

struct Cp1252Case {
    unsigned char byte;
    char32_t unicode;
};
constexpr Cp1252Case kCp1252Cases[] = {
    {0x80, 0x20AC},  // euro sign
    {0x8A, 0x0160},  // S caron
    {0x9F, 0x0178},  // Y diaeresis
    {0x81, 0x0081},  // undefined byte: its C1 control
    {0xC5, 0x00C5},  // Å, as in Latin-1
    {0xE4, 0x00E4},  // ä
    {0x41, 0x0041},
};

TEST(Codepage, Windows1252HighRangeMapsAsTheCodePageDoes) {
    for (const auto& c : kCp1252Cases) {
        EXPECT_EQ(Cp1252ToUnicode(c.byte), c.unicode) << int(c.byte);
        EXPECT_EQ(UnicodeToCp1252(c.unicode), c.byte) << int(c.byte);
    }
    EXPECT_EQ(UnicodeToCp1252(0x4E2D), -1);  // a CJK character has no byte
}

TEST(Codepage, SwedishLettersAndEuroConvertBothWays) {
    const std::string utf8 = "åäö€";
    EXPECT_EQ(Utf8ToCp1252(utf8), "\xE5\xE4\xF6\x80");
    EXPECT_EQ(Cp1252ToUtf8("\xE5\xE4\xF6\x80"), utf8);
    EXPECT_EQ(Cp1252ToUtf8("Malm\xF6 AB, \x80 12"), "Malmö AB, € 12");  // ASCII around them
    EXPECT_EQ(Utf8ToLatin1(utf8), "\xE5\xE4\xF6?");  // Latin-1 has no euro
    // A character the code page lacks becomes a single '?', however many UTF-8 bytes it took, so
    // the text between the ASCII letters shrinks to one byte.
    EXPECT_EQ(Utf8ToCp1252("a\xE4\xB8\xAD" "b"), "a?b");
}

TEST(Codepage, Windows1252HoldsATextExactlyWhenNothingWouldBeReplaced) {
    EXPECT_TRUE(Cp1252Holds(""));
    EXPECT_TRUE(Cp1252Holds("Åsa Öberg € “citat” œ"));
    EXPECT_FALSE(Cp1252Holds("Иван"));
    EXPECT_FALSE(Cp1252Holds("a\xE4\xB8\xAD" "b"));
    EXPECT_FALSE(Cp1252Holds("\xFF"));  // not UTF-8: no character at all
}

struct DetectCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::string text;
};

TEST(Codepage, TextFilesAreDecodedByBomThenUtf8ValidityThenAnsi) {
    // The cases follow the order of the decision: a byte order mark wins first, then bytes that
    // form valid UTF-8, and only otherwise the code-page reading; pure ASCII is reported as plain
    // UTF-8.
    const DetectCase cases[] = {
        {"utf8 bom", std::string("\xEF\xBB\xBF") + "\xC3\xA5r", TextEncoding::Utf8Bom, "år"},
        {"utf16le bom", std::string("\xFF\xFE\xE5\x00r\x00", 6), TextEncoding::Utf16LE, "år"},
        {"utf16be bom", std::string("\xFE\xFF\x00\xE5\x00r", 6), TextEncoding::Utf16BE, "år"},
        {"valid utf8", "\xC3\xA5r", TextEncoding::Utf8, "år"},
        {"ansi", "\xE5r \x80", TextEncoding::Ansi, "år €"},
        {"plain ascii", "abc", TextEncoding::Utf8, "abc"},
    };
    for (const auto& c : cases) {
        TextEncoding found{};
        EXPECT_EQ(DecodeTextBytes(c.bytes, &found), c.text) << c.name;
        EXPECT_EQ(found, c.encoding) << c.name;
    }
}

TEST(Codepage, EncodingThenDecodingGivesTheTextBack) {
    for (auto e : {TextEncoding::Ansi, TextEncoding::Utf8Bom, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        // Decoding runs without the encoding out-parameter, so each round trip only succeeds if
        // detection alone picks the right reading, including for BOM-less code-page bytes.
        EXPECT_EQ(DecodeTextBytes(EncodeTextBytes("Örebro €5", e)), "Örebro €5") << int(e);
    }
}

TEST(Codepage, InvalidUtf8IsRecognised) {
    for (const char* bad :
         {"\xC3", "\xC3(", "\xE2\x82", "\xC0\x80", "\xED\xA0\x80", "\xFF", "ascii first \xC3", "ok\xFFok"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    }
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));  // a real U+FFFD
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
}

TEST(Codepage, LineEndsAreNormalised) {
    // Every kind of line end, alone or paired, becomes one target end; CR LF is the default, and a
    // second argument picks another, here LF.
    EXPECT_EQ(NormalizeLineEnds("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(NormalizeLineEnds("a\r\n\r\nb", "\n"), "a\n\nb");
}

}  // namespace
}  // namespace tv
