// Finding characters of a set fixed when compiled answers as std::string_view's own functions do
// with the same set, at every start position, on texts with and without the set's characters.

#include <gtest/gtest.h>

#include <string_view>

#include "platform/rtl/char_set_find.h"

namespace tv {
namespace {

constexpr std::string_view kTexts[] = {
    "", " ", "\t \r", "word", "  two words\t", "line\r\n", "\nfirst", "a\rb\nc", "ends with blanks  \t",
};

TEST(CharSetFind, AnswersAsTheStandardFunctionsWithTheSameSet) {
    for (std::string_view text : kTexts) {
        for (size_t pos = 0; pos <= text.size() + 1; ++pos) {
            EXPECT_EQ((FindFirstOf<'\r', '\n'>(text, pos)), text.find_first_of("\r\n", pos)) << text << pos;
            EXPECT_EQ((FindFirstOf<' ', '\t', '\r'>(text, pos)), text.find_first_of(" \t\r", pos))
                << text << pos;
            EXPECT_EQ((FindFirstNotOf<' ', '\t'>(text, pos)), text.find_first_not_of(" \t", pos))
                << text << pos;
        }
        EXPECT_EQ((FindLastNotOf<' ', '\t', '\r'>(text)), text.find_last_not_of(" \t\r")) << text;
    }
}

}  // namespace
}  // namespace tv
