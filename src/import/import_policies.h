#pragma once
// The policies every import operation shares: reading its settings, the option of an item, and
// what to do with an item whose record exists or is missing in the business system.

#include <string>
#include <string_view>

#include "import/import_messages.h"

namespace tv {

class IEventSink;
class TDataSet;

inline constexpr std::string_view kOptionAutoCreate = "autocreate";
inline constexpr std::string_view kOptionNoEdit = "noedit";
inline constexpr std::string_view kOptionEdit = "edit";

inline constexpr std::string_view kInvalidChoice = "Ogiltligt alternativ";

// An integer setting of a per-kind table: an empty value reads 0. Raises when the table has no
// such field or its value is not an integer.
int ReadIntegerSetting(const TDataSet& table, std::string_view field);
// An integer setting that must hold a value: an empty one is a conversion error.
int ReadRequiredIntegerSetting(const TDataSet& table, std::string_view field);
// A text setting (a statement of the SQL search), as stored.
std::string ReadTextSetting(const TDataSet& table, std::string_view field);

enum class TExistenceAction { GoOn, Skip };

// The existence setting that applies to an item: 0 goes on (change the record found, create the
// one missing), 1 skips the item, 2 raises `failText` followed by the key, any other value raises
// "Ogiltligt alternativ".
TExistenceAction ApplyExistencePolicy(int setting, std::string_view failText, std::string_view key);

// What the warning says of a record a setting skips.
struct TSkippedRecord {
    std::string_view Kind;     // "Beställning"
    std::string Name;          // SkippedRecordName
    std::string_view State;    // kRecordExists, kRecordMissing or the kind's own ("är redan utskriven")
    std::string_view Setting;  // "ON_BEST_DOES_NOT_EXIST"
    // What becomes of the record, and what of the item the file still writes (empty: nothing).
    std::string_view Outcome = kNotImported;
    std::string_view StillWritten = {};
};
// A record is named by its key in the file, else by its number in the company, else by its place in
// its container (from 1).
std::string SkippedRecordName(std::string_view key, std::string_view number, int position);
// Names the record at warning level with the setting and its value (kSkippedBySetting): no record
// a setting passes over goes without a word.
void ReportSkipped(IEventSink& events, const TSkippedRecord& record, int value);
// ApplyExistencePolicy, reporting the record when the setting skips it.
TExistenceAction ApplyExistencePolicy(int setting, std::string_view failText, std::string_view key,
                                      IEventSink& events, const TSkippedRecord& record);

}  // namespace tv
