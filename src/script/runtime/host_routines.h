#pragma once
// Built-in routines that decoded code runs in place of the call (run_decoded_host.h): which
// handler a host routine is bound to, and the text rules both ways of running them share.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "script/runtime/proc_rec.h"

namespace tv::script {

// A built-in routine decoded code may run without its call: its arguments read where they are,
// its result stored where the call would store it. StrGet and WStrGet (a string's character, the
// string passed by reference) run as hStringChar, Include and Exclude (a set's bit) as hIncludeSet,
// the others as hHostCallDirect.
enum class HostRoutine : uint8_t { None, IntToStr, Length, Pos, Copy, StrGet, WStrGet, Include, Exclude };

// The routine the handler `p` is, when it is one of them (builtins.cpp).
HostRoutine KnownHostRoutine(TPSProcPtr p);

// The number of arguments hHostCallDirect sets up for the routine (0: it runs another way).
constexpr uint32_t HostRoutineArity(HostRoutine r) {
    switch (r) {
        case HostRoutine::IntToStr:
        case HostRoutine::Length:
            return 1;
        case HostRoutine::Pos:
            return 2;
        case HostRoutine::Copy:
            return 3;
        default:
            return 0;
    }
}

// The position (from 1) where `sub` first occurs in `text`; 0 when it does not or is empty.
template <class Ch>
int32_t FindText(std::basic_string_view<Ch> sub, std::basic_string_view<Ch> text) {
    if (sub.empty()) return 0;
    const size_t at = text.find(sub);
    return at == std::basic_string_view<Ch>::npos ? 0 : static_cast<int32_t>(at) + 1;
}

// Characters [from, from + count) by the class library's rules: a start before the first character
// counts from the first, one past the end gives nothing.
template <class Ch>
std::basic_string_view<Ch> SubText(std::basic_string_view<Ch> text, int32_t from, int32_t count) {
    if (from < 1) from = 1;
    const int64_t left = static_cast<int64_t>(text.size()) - from + 1;
    if (count <= 0 || left <= 0) return {};
    return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(std::min<int64_t>(count, left)));
}

}  // namespace tv::script
