#pragma once
// The texts of the run-time layer (files, streams, locks, conversions) that reach an operator
// through the log, the event window or a dialog, as named constants. Swedish; a reason of the
// system ("Permission denied") follows the Swedish sentence.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

}  // namespace tv
