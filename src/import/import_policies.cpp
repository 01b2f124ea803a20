/*
 * Reads a kind's settings from its table, turns an existence setting into going on, skipping or
 * raising, and names and reports the records a setting skips. The overload that takes an event
 * sink wraps the plain one, so each skip is reported as a warning with the setting's value, while
 * a raised setting leaves before any report.
 */
#include "import/import_policies.h"

#include "core/event_sink.h"
#include "import/import_messages.h"
#include "import/key_helper_dm.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"

namespace tv {

int ReadIntegerSetting(const TDataSet& table, std::string_view field) {
    const std::string text = table.FieldByName(field).AsString();
    // An unset setting reads 0, which for an existence setting means going on.
    return text.empty() ? 0 : StrToInt(text);
}

int ReadRequiredIntegerSetting(const TDataSet& table, std::string_view field) {
    // Unlike ReadIntegerSetting, an empty value reaches StrToInt.
    return StrToInt(table.FieldByName(field).AsString());
}

std::string ReadTextSetting(const TDataSet& table, std::string_view field) {
    return table.FieldByName(field).AsString();
}

TExistenceAction ApplyExistencePolicy(int setting, std::string_view failText, std::string_view key) {
    switch (setting) {
        case 0:
            return TExistenceAction::GoOn;
        case 1:
            return TExistenceAction::Skip;
        case 2: {
            std::string message(failText);
            // The key follows directly, so failText carries its own trailing space: "Order
            // existerar redan " and "17" give "Order existerar redan 17".
            message.append(key);
            throw EImportError(std::move(message));
        }
        default:
            throw EImportError(std::string(kInvalidChoice));
    }
}

std::string SkippedRecordName(std::string_view key, std::string_view number, int position) {
    // Appended, not added to the texts: GCC 12 took a text put before a temporary string for a copy
    // of impossible size.
    if (!key.empty()) return std::string("[").append(key).append("]");
    if (!number.empty()) return Format(kSkippedNumber, {std::string(number)});
    // With key and number both empty, position 2 gives "#3".
    return std::string("#").append(std::to_string(position + 1));
}

void ReportSkipped(IEventSink& events, const TSkippedRecord& record, int value) {
    std::string line = Format(
        kSkippedBySetting, {record.Kind, record.Name, record.Outcome, record.State, record.Setting, value});
    // A non-empty StillWritten follows after "; ".
    if (!record.StillWritten.empty()) line.append("; ").append(record.StillWritten);
    events.reportError(line, elWarning);
}

TExistenceAction ApplyExistencePolicy(int setting, std::string_view failText, std::string_view key,
                                      IEventSink& events, const TSkippedRecord& record) {
    const TExistenceAction action = ApplyExistencePolicy(setting, failText, key);
    // Only a skip is reported: values 2 and invalid ones have already raised.
    if (action == TExistenceAction::Skip) ReportSkipped(events, record, setting);
    return action;
}

}  // namespace tv
