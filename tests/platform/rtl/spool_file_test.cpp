#include "platform/rtl/spool_file.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

std::string Replayed(const TSpoolFile& spool) {
    std::string bytes;
    spool.Replay([&](std::string_view piece) { bytes += piece; });
    return bytes;
}

// Whether the bytes stay in memory, go to the file at once or part way: they come back in order,
// as often as asked, until cleared.
TEST(SpoolFile, GivesBackEveryByteInOrderWhereverItHeldThem) {
    for (size_t memoryBytes : {size_t{0}, size_t{7}, size_t{1} << 20}) {
        TSpoolFile spool(memoryBytes);
        EXPECT_TRUE(spool.Empty());
        std::string expected;
        for (int i = 0; i < 1000; ++i) {
            const std::string piece = "<r n=\"" + std::to_string(i) + "\"/>\r\n" + std::string(1, '\0');
            spool.Append(piece);
            expected += piece;
        }
        EXPECT_FALSE(spool.Empty());
        EXPECT_EQ(Replayed(spool), expected) << memoryBytes;
        EXPECT_EQ(Replayed(spool), expected) << memoryBytes;
        spool.Clear();
        EXPECT_TRUE(spool.Empty());
        EXPECT_EQ(Replayed(spool), "");
        spool.Append("again");
        EXPECT_EQ(Replayed(spool), "again");
    }
}

}  // namespace
}  // namespace tv
