// The packed text list that keeps the imported items, and the journal's numbers kept in it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/journal_numbers.h"
#include "import/packed_texts.h"

namespace tv {
namespace {

TEST(PackedTexts, EveryTextReadsBackAcrossBlocksAndAfterClear) {
    const size_t block = TPackedTexts::kBlockBytes;
    // Texts that fill a block to the last byte, one a byte too long for what is left, an empty one,
    // one longer than a block, and bytes that are no UTF-8.
    const std::vector<std::string> texts = {
        std::string(block - 2 * sizeof(uint32_t) - 10, 'a'),
        std::string(10, 'b'),
        "",
        std::string(1, 'c'),
        std::string(block + 1, 'd'),
        std::string("\0\xff\xfe", 3),
        std::string(block - sizeof(uint32_t), 'e'),
        "Göteborg",
        // The longest length in one byte, the shortest beyond it, and a long text that fills a
        // block exactly.
        std::string(254, 'f'),
        std::string(255, 'g'),
        std::string(block - 1 - sizeof(uint32_t), 'h'),
    };
    TPackedTexts list;
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(list.Add(texts[i]), i);
        ASSERT_EQ(list.size(), texts.size());
        for (uint32_t i = 0; i < texts.size(); ++i) EXPECT_EQ(list[i], texts[i]) << round << " " << i;
        EXPECT_EQ(list.ToStrings(), texts);
        list.clear();
        EXPECT_TRUE(list.empty());
        EXPECT_TRUE(list.ToStrings().empty());
    }
}

// Only every so many texts' place is kept: a text is found by stepping from it over texts of every
// kind of head, whatever block ends, early or exactly, and rooms of their own lie between.
TEST(PackedTexts, EachTextIsFoundByItsNumberWhateverLiesBeforeIt) {
    const size_t block = TPackedTexts::kBlockBytes;
    const size_t lengths[] = {0, 1, 252, 253, 254, 255, 3000, block - 5, block - 4, block + 1, 7, 20000};
    std::vector<std::string> texts;
    for (size_t i = 0; i < 150; ++i)
        texts.push_back(std::string(lengths[i % 12] + i % 5, static_cast<char>('a' + i % 26)));
    TPackedTexts list;
    for (const std::string& text : texts) list.Add(text);
    for (size_t i = texts.size(); i-- > 0;) ASSERT_EQ(list[static_cast<uint32_t>(i)], texts[i]) << i;
    EXPECT_EQ(list.ToStrings(), texts);
}

TEST(PackedTexts, AMillionShortTextsKeepTheirOrder) {
    TPackedTexts list;
    for (int i = 0; i < 1000000; ++i) list.Add(std::to_string(i));
    ASSERT_EQ(list.size(), 1000000u);
    for (uint32_t i = 0; i < list.size(); i += 9973) EXPECT_EQ(list[i], std::to_string(i));
    EXPECT_EQ(list[999999], "999999");
}

TEST(JournalNumbers, AKeyIsFoundOnlyUnderItsKindAndTheLastNumberHolds) {
    TJournalNumbers numbers;
    EXPECT_FALSE(numbers.Find("customers", "k1"));
    numbers.Set("customers", "k1", "1001");
    numbers.Set("articles", "k1", "A-7");
    numbers.Set("customers", "", "1002");    // an empty key is a key
    numbers.Set("customers", "K1", "1003");  // keys compare as they stand
    EXPECT_EQ(numbers.Find("customers", "k1"), "1001");
    EXPECT_EQ(numbers.Find("articles", "k1"), "A-7");
    EXPECT_EQ(numbers.Find("customers", ""), "1002");
    EXPECT_EQ(numbers.Find("customers", "K1"), "1003");
    EXPECT_FALSE(numbers.Find("orders", "k1"));
    EXPECT_FALSE(numbers.Find("articles", "K1"));
    numbers.Set("customers", "k1", "2001");
    EXPECT_EQ(numbers.Find("customers", "k1"), "2001");
    EXPECT_EQ(numbers.size(), 4u);
    numbers.Clear();
    EXPECT_EQ(numbers.size(), 0u);
    EXPECT_FALSE(numbers.Find("customers", "k1"));
    numbers.Set("customers", "k1", "3001");
    EXPECT_EQ(numbers.Find("customers", "k1"), "3001");
}

TEST(JournalNumbers, EveryKeyOfALargeRunIsFound) {
    TJournalNumbers numbers;
    constexpr int kKeys = 200000;
    // Appended: GCC 12 took a text put before a temporary string for a copy of impossible size.
    const auto key = [](int i) { return std::string("k").append(std::to_string(i)); };
    for (int i = 0; i < kKeys; ++i)
        numbers.Set(i % 2 ? "orders" : "customers", key(i), std::to_string(i * 3));
    ASSERT_EQ(numbers.size(), static_cast<size_t>(kKeys));
    for (int i = 0; i < kKeys; i += 7) {
        EXPECT_EQ(numbers.Find(i % 2 ? "orders" : "customers", key(i)), std::to_string(i * 3));
        EXPECT_FALSE(numbers.Find(i % 2 ? "customers" : "orders", key(i)));
    }
    EXPECT_FALSE(numbers.Find("customers", key(kKeys)));
}

}  // namespace
}  // namespace tv
