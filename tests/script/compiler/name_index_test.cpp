// The compiler's name index: positions filed per hash in table order whatever order they come in,
// each rule for duplicates (last or first accepted), renames filed again, and a table that grows
// past many hashes, then is emptied and used again.

#include <gtest/gtest.h>

#include <vector>

#include "script/compiler/name_index.h"

namespace tv::script {
namespace {

const auto kAny = [](uint32_t) { return true; };

TEST(NameIndex, KeepsAHashsPositionsInTableOrderForEitherRule) {
    TNameIndex index;
    // Position 7 filed under hash 5 twice (a rename back), 2 later (taken in again after a rename).
    for (const uint32_t at : {3u, 7u, 7u, 2u, 9u}) index.Add(5, at);
    index.Add(6, 4);
    EXPECT_EQ(index.Last(5, kAny), 9);
    EXPECT_EQ(index.First(5, kAny), 2);
    std::vector<uint32_t> seen;
    index.First(5, [&](uint32_t at) {
        seen.push_back(at);
        return false;
    });
    EXPECT_EQ(seen, (std::vector<uint32_t>{2, 3, 7, 9}));
    EXPECT_EQ(index.Last(5, [](uint32_t at) { return at < 7; }), 3) << "the last the caller accepts";
    EXPECT_EQ(index.Last(6, kAny), 4);
    EXPECT_EQ(index.First(6, [](uint32_t) { return false; }), TNameIndex::kNone);
    EXPECT_EQ(index.Last(8, kAny), TNameIndex::kNone);
}

TEST(NameIndex, FindsEveryHashAfterGrowingAndAfterBeingEmptied) {
    TNameIndex index;
    EXPECT_EQ(index.First(1, kAny), TNameIndex::kNone) << "nothing filed yet";
    // 5,000 hashes: the table grows from 64 slots to 8 Ki, and many a hash finds its home taken.
    constexpr uint32_t kCount = 5000;
    const auto hashOf = [](uint32_t i) { return i * 2654435761u ^ i >> 3; };
    for (int round = 0; round < 2; ++round) {
        index.Sync(kCount, hashOf);
        for (uint32_t i = 0; i < kCount; ++i) ASSERT_EQ(index.Last(hashOf(i), kAny), i) << "round " << round;
        index.Clear();
        EXPECT_EQ(index.Last(hashOf(1), kAny), TNameIndex::kNone);
    }
}

}  // namespace
}  // namespace tv::script
