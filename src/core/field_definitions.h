#pragma once
// The field-definition table "ooi.table" checked as it is loaded: a table cut short (a partial
// copy, a full disk) or a line without all its columns would leave kinds without their fields, and
// every job on it would import and export records without them. Such a table is an error naming
// the file and the line, and no job runs on it.

#include <string>
#include <string_view>

namespace tv {

// "<file>, rad <n>: <what>".
inline constexpr std::string_view kFieldDefinitionsFault = "Fel i definitionsfilen %s, rad %d: %s";
inline constexpr std::string_view kLineCut = "raden är avbruten (filen slutar mitt i den)";
inline constexpr std::string_view kColumnCount = "raden har %d kolumner, ska ha 4";
inline constexpr std::string_view kNoFieldNumber = "fältnumret [%s] är inget heltal";
inline constexpr std::string_view kNoTableName = "tabellnamnet saknas";
inline constexpr std::string_view kNoElementName = "elementnamnet saknas";

// An element table that a loaded file carries or an export writes, for which the table holds no
// row: its records would pass without a field.
inline constexpr std::string_view kNoMappingRows = "Definitionsfilen har inga rader för tabellen %s";

// Raises kFieldDefinitionsFault for the first line of `text` (the file's content, read from
// `fileName`) that is no whole row: a last line without its line end, a line without exactly four
// ';'-separated columns, a field number that is no integer, an empty table or element name.
// True when the table's loader reads every line as checked here, so that loading it cannot fail:
// no line holds a carriage return of its own (the loader ends a line there too) and every field
// number is decimal (how a hexadecimal one reads depends on the field's width).
bool CheckFieldDefinitions(std::string_view fileName, std::string_view text);

}  // namespace tv
