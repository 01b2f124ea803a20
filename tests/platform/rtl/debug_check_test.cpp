#include "platform/rtl/debug_check.h"

#include <gtest/gtest.h>

#if defined(TV_DEBUG_CHECKS)

// The test build checks the rules: a broken one stops the program naming the rule; a kept one
// costs nothing and evaluates its condition once.
TEST(DebugCheck, ABrokenRuleStopsTheProgramNamingTheRule) {
    int evaluated = 0;
    TV_DEBUG_CHECK(++evaluated == 1, "kept");
    EXPECT_EQ(evaluated, 1);
    EXPECT_DEATH(TV_DEBUG_CHECK(evaluated == 2, "a running number is never handed out twice"),
                 "rule broken: a running number is never handed out twice \\(evaluated == 2\\)");
}

#else

// The optimised build compiles the check away: its condition is never evaluated, and a broken rule
// stops nothing.
TEST(DebugCheck, TheOptimisedBuildNeitherEvaluatesNorStops) {
    int evaluated = 0;
    TV_DEBUG_CHECK(++evaluated == 2, "a running number is never handed out twice");
    EXPECT_EQ(evaluated, 0);
}

#endif
