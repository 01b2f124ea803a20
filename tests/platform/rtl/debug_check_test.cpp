#include "platform/rtl/debug_check.h"

#include <gtest/gtest.h>

// The test build checks the rules: a broken one stops the program naming the rule; a kept one
// costs nothing and evaluates its condition once.
TEST(DebugCheck, ABrokenRuleStopsTheProgramNamingTheRule) {
    int evaluated = 0;
    TV_DEBUG_CHECK(++evaluated == 1, "kept");
    EXPECT_EQ(evaluated, 1);
    EXPECT_DEATH(TV_DEBUG_CHECK(evaluated == 2, "a running number is never handed out twice"),
                 "rule broken: a running number is never handed out twice \\(evaluated == 2\\)");
}
