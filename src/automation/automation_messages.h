#pragma once
// The texts the job automation reports to an operator (the job API, the script host, the plug-in
// host and its rules), as named constants. Swedish.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// Logged at error level before the exception's message: the plug-in catalogue could not be read,
// or the plug-in modules could not be unloaded.
inline constexpr std::string_view kCatalogueFailed = "Pluginkatalogen kunde inte läsas: ";
inline constexpr std::string_view kUnloadFailed = "Pluginmodulerna kunde inte laddas ur: ";
// Logged at error level before the exception's message when a rule run's event cannot be closed.
inline constexpr std::string_view kCloseFailed = "Regelkörningens händelse kunde inte stängas: ";
// Raised when the rule editor has given every step name a rule can have.
inline constexpr std::string_view kNoFreeItemName = "Regeln har inga lediga stegnamn kvar";

// Faults of the program's wiring: the plug-in host lacks a service (one of the names below), or
// the data modules are asked for before they are made.
inline constexpr std::string_view kMissingService = "Pluginvärden saknar %s";
inline constexpr std::string_view kServiceEventTree = "händelseträdet";
inline constexpr std::string_view kServiceRuleTables = "regeltabellerna";
inline constexpr std::string_view kServiceFileMoves = "regelns filflyttar";
inline constexpr std::string_view kNoDataModules = "Datamodulerna är inte skapade";

}  // namespace tv
