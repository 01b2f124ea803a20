// The ';'-separated text tables ("rules.txt", "sqlqueries.txt", "ooi.table" ...) read whatever they
// hold: rows in a table of typed fields or errors, never a crash; a table that loads writes back
// and loads again to the same rows; the field-definition check passes a table or names its fault.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/data_set_persistence.h"
#include "core/field_definitions.h"
#include "platform/data/client_data_set.h"
#include "platform/rtl/string_list.h"

namespace {

using namespace tv;

void MakeTable(TClientDataSet& table) {
    table.AddField("name", TFieldType::ftString, 40);
    table.AddField("memo", TFieldType::ftMemo);
    table.AddField("count", TFieldType::ftInteger);
    table.AddField("on", TFieldType::ftBoolean);
    table.CreateDataSet();
}

std::string Saved(TClientDataSet& table) {
    TStringList lines;
    SaveDataSetToStrings(table, lines, ';', false);
    return lines.Text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        CheckFieldDefinitions("ooi.table", text);
    } catch (const Exception&) {
    }
    TStringList lines;
    lines.SetText(text);
    TClientDataSet table;
    MakeTable(table);
    try {
        LoadDataSetFromStrings(&table, lines, ';', false);
    } catch (const Exception&) {
        return 0;  // a value a field cannot take is an error of the load
    }
    const std::string once = Saved(table);
    TStringList again;
    again.SetText(once);
    TClientDataSet second;
    MakeTable(second);
    LoadDataSetFromStrings(&second, again, ';', false);
    if (Saved(second) != once) std::abort();
    return 0;
}
