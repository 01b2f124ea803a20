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
        if (i % 256 != 0) EXPECT_EQ(first[i] - first[i - 1], static_cast<ptrdiff_t>(sizeof(Record))) << i;
    for (char* at : first) EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % alignof(Record), 0u);
    arena.Reuse();
    for (int i = 0; i < 600; ++i) ASSERT_EQ(arena.Take(), first[static_cast<size_t>(i)]) << i;
    EXPECT_NE(arena.Take(), nullptr) << "past the blocks of the first round";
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
