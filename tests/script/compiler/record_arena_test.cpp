// The room the compiler keeps for its procedures' records: handed out in order, block after block,
// the same again from the first after Reuse, and, under the address sanitizer, unusable between.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "script/compiler/record_arena.h"

namespace tv::script {
namespace {

struct Record {
    int64_t words[5];
};

TEST(RecordArena, HandsOutSlotsInOrderAndTheSameAgainAfterReuse) {
    TRecordArena<Record> arena;
    std::vector<char*> first;
    for (int i = 0; i < 600; ++i) first.push_back(static_cast<char*>(arena.Take()));
    for (size_t i = 1; i < first.size(); ++i)
        if (i % 256 != 0) {
            EXPECT_EQ(first[i] - first[i - 1], static_cast<ptrdiff_t>(sizeof(Record))) << i;
        }
    for (char* at : first) EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % alignof(Record), 0u);
    arena.Reuse();
    for (int i = 0; i < 600; ++i) ASSERT_EQ(arena.Take(), first[static_cast<size_t>(i)]) << i;
    // On past the three blocks of the first round (768 slots): room of a new block, none handed out twice.
    std::vector<char*> later;
    for (int i = 600; i < 800; ++i) later.push_back(static_cast<char*>(arena.Take()));
    for (char* at : later)
        for (char* earlier : first)
            ASSERT_TRUE(at + sizeof(Record) <= earlier || earlier + sizeof(Record) <= at);
    EXPECT_EQ(later[169] - later[168], static_cast<ptrdiff_t>(sizeof(Record)))
        << "slots 768 and 769, one block";
}

#if defined(__SANITIZE_ADDRESS__)
TEST(RecordArenaDeathTest, ARecordReadAfterReuseIsReported) {
    TRecordArena<Record> arena;
    auto* record = new (arena.Take()) Record{{1, 2, 3, 4, 5}};
    arena.Reuse();
    EXPECT_DEATH(
        {
            volatile int64_t word = record->words[2];
            (void)word;
        },
        "use-after-poison");
}
#endif

}  // namespace
}  // namespace tv::script
