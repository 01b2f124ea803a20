#pragma once
// The texts of the XML layer that reach an operator (why a file could not be read or saved), as
// named constants. Swedish.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

}  // namespace tv
