#pragma once
// TV_DEBUG_CHECK states a rule the code relies on and that no input can break: a quick form that
// answers false has changed nothing, the import journal is on disk before the company commits what
// it covers, a running number is never handed out twice. The test build (TV_DEBUG_CHECKS) stops the
// program at the first broken rule with the rule's text and its place; the release build compiles
// the check away, so a rule may be checked on a hot path. A check never has side effects: its
// condition is not evaluated at all in the release build.

#if defined(TV_DEBUG_CHECKS)

namespace tv::detail {
[[noreturn]] void DebugCheckFailed(const char* condition, const char* rule, const char* file, int line);
}  // namespace tv::detail

#define TV_DEBUG_CHECK(condition, rule)                                             \
    ((condition) ? static_cast<void>(0)                                             \
                 : ::tv::detail::DebugCheckFailed(#condition, rule, __FILE__, __LINE__))

#else

#define TV_DEBUG_CHECK(condition, rule) static_cast<void>(sizeof((condition) ? 1 : 0))

#endif
