#pragma once
// The texts the export engine reports to an operator (the event window and the log), as named
// constants. Swedish, except the system's own texts that scripts or peers read as they stand.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

}  // namespace tv
