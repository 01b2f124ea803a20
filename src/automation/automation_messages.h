#pragma once
// The texts the job automation reports to an operator (the job API, the script host, the plug-in
// host and its rules), as named constants. Swedish.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

}  // namespace tv
