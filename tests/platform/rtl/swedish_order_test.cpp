#include "platform/rtl/swedish_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/rtl/text_compare.h"

namespace tv {
namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

struct OrderCase {
    const char* a;
    const char* b;
    int order;  // of a against b: -1, 0 or 1
    const char* rule;
};
const OrderCase kOrderCases[] = {
    {"Zorn", "Åberg", -1, "Å comes after Z"},
    {"Åberg", "Ärlig", -1, "Å before Ä"},
    {"Ärlig", "Öberg", -1, "Ä before Ö"},
    {"Örn", "Ötzi", -1, "then the letters after them"},
    {"Ørsted", "Östen", -1, "Ø is an Ö"},
    {"Æble", "Ärlig", -1, "Æ is an Ä"},
    {"Ede", "Éde", -1, "an accent sorts after the plain letter"},
    {"Éric", "Erik", -1, "but only where the letters are the same"},
    {"Über", "Yngve", -1, "Ü is a Y"},
    {"Vb", "Wa", -1, "V and W are two letters"},
    {"9", "A", -1, "digits before letters"},
    {"10", "9", -1, "digits one by one"},
    {"abc", "ABD", -1, "without regard to case"},
    {"ab", "abc", -1, "a text before the texts it begins"},
    {"åberg", "ÅBERG", 0, "equal as AnsiCompareText finds them"},
    {"Ol", "öl", -1, "O and Ö are two letters"},
    {"b", "a\xCC\x8A", -1, "an a with a combining ring is an å"},
    {"Zorn",
     "A\xCC\x8A"
     "berg",
     -1, "also where the letters before it decide nothing"},
};

TEST(SwedishOrder, TextsSortAsASwedishReaderExpects) {
    for (const OrderCase& c : kOrderCases) {
        EXPECT_EQ(Sign(SwedishCompareText(c.a, c.b)), c.order) << c.rule << ": " << c.a << " " << c.b;
        EXPECT_EQ(Sign(SwedishCompareText(c.b, c.a)), -c.order) << c.rule << ": " << c.b << " " << c.a;
    }
}

// Texts the collation finds equal but that are not the same text keep an order of their own, as
// AnsiCompareText and AnsiCompareStr give it, so that a look-up finds exactly what it found before.
TEST(SwedishOrder, EqualTextsAreThoseTheCompanyRuleFindsEqual) {
    const char* const pairs[][2] = {
        {"a\xCC\x81", "\xC3\xA1"},  // á as a and a combining accent, and as one character
        {"x\x01y", "xy"},           // a control character the collation passes over
        {"\xFF", "\xFE"},           // bytes that are no UTF-8
    };
    for (const auto& p : pairs) {
        EXPECT_NE(SwedishCompareText(p[0], p[1]), 0) << p[0];
        EXPECT_EQ(Sign(SwedishCompareText(p[0], p[1])), -Sign(SwedishCompareText(p[1], p[0]))) << p[0];
        EXPECT_EQ(Sign(SwedishCompareText(p[0], p[1])), Sign(AnsiCompareText(p[0], p[1]))) << p[0];
    }
    EXPECT_EQ(SwedishCompareStr("Åsa", "Åsa"), 0);
    EXPECT_LT(SwedishCompareStr("åsa", "Åsa"), 0) << "case decides last, the small letter first";
    EXPECT_LT(SwedishCompareStr("Åsa", "äsa"), 0) << "but only after the letters";
}

// Texts of printable ASCII are ordered by a table taken from the collation. A character beyond
// ASCII the collation passes over, put at the start of both texts, sends the same comparison to the
// collation itself: the answers must agree.
TEST(SwedishOrder, TheAsciiTableOrdersAsTheCollationDoes) {
    std::mt19937 random(20261212);
    const std::string alphabet = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCXYZ[\\]^_`abcvwxyz{|}~\tåÅäÄöÖ";
    auto text = [&](size_t most) {
        std::string s;
        for (size_t n = random() % (most + 1); n > 0; --n) {
            const size_t at = random() % 64;  // the ASCII part of the alphabet mostly
            s += at < 58 ? std::string(1, alphabet[at]) : std::string("\xC3\x85");
        }
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string a = text(6), b = i % 3 ? text(6) : a;
        if (i % 3 == 0 && !b.empty()) b[random() % b.size()] ^= 0x20;  // mostly a change of case
        const int direct = Sign(SwedishCompareText(a, b));
        const int collated = Sign(SwedishCompareText("\xE2\x80\x8B" + a, "\xE2\x80\x8B" + b));
        ASSERT_EQ(direct, collated) << "[" << a << "] [" << b << "]";
    }
}

// Texts compared by their sort keys are ordered exactly as the texts themselves, case-sensitive or
// not: texts of ASCII alone by their keys, others (no key) as texts, and mixtures of the two.
TEST(SwedishOrder, SortKeysOrderAsTheTextsDo) {
    std::mt19937 random(20261213);
    const char* const pieces[] = {"a", "A", "b",    "Z",  "z", "0", "9", " ",
                                  "-", "~", "\x01", "\t", "å", "Å", "é", "\xFF"};
    auto text = [&] {
        std::string s;
        for (size_t n = random() % 12; n > 0; --n) s += pieces[random() % (random() % 4 ? 10 : 16)];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string a = text();
        std::string b = i % 4 == 0   ? a
                        : i % 4 == 1 ? a.substr(0, random() % (a.size() + 1)) + text()
                                     : text();
        if (i % 4 == 0 && !b.empty()) b[random() % b.size()] ^= 0x20;  // mostly a change of case
        const std::string ka = SwedishSortKey(a), kb = SwedishSortKey(b);
        ASSERT_EQ(Sign(SwedishCompareKeyed(a, ka, b, kb, false)), Sign(SwedishCompareText(a, b)))
            << "[" << a << "] [" << b << "]";
        ASSERT_EQ(Sign(SwedishCompareKeyed(a, ka, b, kb, true)), Sign(SwedishCompareStr(a, b)))
            << "[" << a << "] [" << b << "]";
        const uint64_t ha = SwedishKeyHead(ka), hb = SwedishKeyHead(kb);
        ASSERT_EQ(ha == 0, ka.empty());
        if (ha != 0 && hb != 0 && ha != hb) {
            ASSERT_EQ(ha < hb ? -1 : 1, Sign(SwedishCompareText(a, b))) << "[" << a << "] [" << b << "]";
        }
    }
    EXPECT_FALSE(SwedishSortKey("").empty()) << "the empty text has a key";
    EXPECT_TRUE(SwedishSortKey("x\x01").empty()) << "a character the table does not place";
    EXPECT_TRUE(SwedishSortKey("Åsa").empty()) << "a character beyond ASCII";
}

}  // namespace
}  // namespace tv
