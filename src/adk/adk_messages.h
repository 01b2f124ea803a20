#pragma once
// The texts the kit-access layer raises or reports to an operator (opening a company, reading and
// writing its records), as named constants. Swedish, with the kit's own texts appended.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

}  // namespace tv
