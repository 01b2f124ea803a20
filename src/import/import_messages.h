#pragma once
// The texts the import engine reports to an operator (the event window and the log), as named
// constants. Swedish, except the system's own texts that scripts or peers read as they stand.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// Level 2 when a file loaded is no interchange document: its root is another element (%s: the
// file, %s: the root's name) holding none of the containers the import reads.
inline constexpr std::string_view kNotAnImportFile =
    "Filen %s importeras inte: rotelementet är <%s>, inte <quorvel>, och filen har inget element som "
    "kan importeras (customers, articles, orders ...)";

}  // namespace tv
