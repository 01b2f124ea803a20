#pragma once
// The kit's error records and their texts.

#include <string>

#include "kit/adk_abi.h"

namespace tv::kit {

// The record of a call to export `function` about `table` and `field` (ADK_NO_TABLE/ADK_NO_FIELD
// when none is concerned).
inline AdkErrorRec Error(int32_t code, int32_t function, int32_t table = ADK_NO_TABLE,
                         int32_t field = ADK_NO_FIELD) {
    return AdkErrorRec{code, code == ADK_OK ? ADK_NO_TABLE : table, code == ADK_OK ? ADK_NO_FIELD : field,
                       function, 0};
}
inline AdkErrorRec Ok(int32_t function) {
    return Error(ADK_OK, function);
}

// The message of a code (UTF-8, at most 100 characters), with the cause (ADK_CAUSE_*) after it.
std::string ErrorMessage(int32_t code, int32_t cause = ADK_CAUSE_NONE);
// The cause of a failure of SQLite (its extended result code) and of the system (errno) below it.
int32_t FailureCause(int sqliteCode, int systemError);
// The file name the kit reports for a table ("<sql name>.tbl"), empty for no table.
std::string TableFileName(int32_t table);

}  // namespace tv::kit
