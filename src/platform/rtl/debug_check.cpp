/*
 * Reports a broken rule on standard error with its file, line, rule text and condition, then
 * aborts the process.
 */
#include "platform/rtl/debug_check.h"

#if defined(TV_DEBUG_CHECKS)

#include <cstdio>
#include <cstdlib>

namespace tv::detail {

void DebugCheckFailed(const char* condition, const char* rule, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: rule broken: %s (%s)\n", file, line, rule, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace tv::detail

#endif
