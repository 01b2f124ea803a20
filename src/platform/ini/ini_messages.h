#pragma once
// The texts of the INI files that reach an operator through the log, the event window or a
// dialog, as named constants. Swedish.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// A section, key or value a line-based INI file cannot hold (the section or key as given).
inline constexpr std::string_view kBadIniSection =
    "INI-avsnittet \"%s\" kan inte innehålla \"]\" eller radbrytning";
inline constexpr std::string_view kBadIniKey =
    "INI-nyckeln \"%s\" måste vara ett namn utan \"=\" eller radbrytning, som inte börjar med \"[\"";
inline constexpr std::string_view kBadIniValue =
    "Värdet av INI-nyckeln \"%s\" kan inte innehålla radbrytning";
// What held a character Windows-1252 lacks, named by its key alone (the value may be a password).
inline constexpr std::string_view kValueOfKey = "värdet av ";
// A settings key under the registry's folder that names no file (the key).
inline constexpr std::string_view kBadRegistryKey = "Ogiltig registernyckel [%s]";

}  // namespace tv
