#pragma once
// The texts the kit-access layer raises or reports to an operator (opening a company, reading and
// writing its records), as named constants. Swedish, with the kit's own texts appended.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// Appended to the kit's message for a key the company holds already: the record's key values.
inline constexpr std::string_view kDuplicateKeyPart = " Nyckeln %s finns redan.";
// Appended when another program held the company past the kit's wait: the table, and the record
// that waited (its key values, or kNewRecord).
inline constexpr std::string_view kBusyRecordPart =
    " Posten som väntade: %s %s. Försök igen när det andra programmet har släppt företaget.";
inline constexpr std::string_view kNewRecord = "(ny post)";

}  // namespace tv
