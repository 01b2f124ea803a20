#include "export/field_mapping.h"

#include <algorithm>

#include "core/field_definitions.h"
#include "platform/data/field.h"
#include "platform/rtl/format.h"

namespace tv {
namespace {

constexpr std::string_view kTableColumn = "const_table";
constexpr std::string_view kValueColumn = "const_value";
constexpr std::string_view kTitleColumn = "const_title";

}  // namespace

const std::vector<TMappedField>& TFieldMapping::Rows(std::string_view table) {
    if (!read_) ReadAll();
    auto it = tables_.find(table);
    if (it == tables_.end()) throw Exception(Format(kNoMappingRows, {table}));
    return it->second;
}

std::vector<int> TFieldMapping::FieldNumbers(std::string_view table) {
    std::vector<int> numbers;
    for (const TMappedField& row : Rows(table)) numbers.push_back(row.AdkIndex);
    return numbers;
}

void TFieldMapping::ReadAll() {
    // The whole table is read, not a filtered view of it; the run leaves the filter off, as a run
    // that filtered per table would have left it at its end.
    TDataSet& definitions = definitions_();
    definitions.SetFiltered(false);
    const TField& table = definitions.FieldByName(kTableColumn);
    const TField& value = definitions.FieldByName(kValueColumn);
    const TField& title = definitions.FieldByName(kTitleColumn);
    tables_.clear();
    for (definitions.First(); !definitions.Eof(); definitions.Next())
        tables_[table.AsString()].push_back({value.AsInteger(), title.AsString()});
    for (auto& [name, rows] : tables_)
        std::stable_sort(rows.begin(), rows.end(), [](const TMappedField& a, const TMappedField& b) {
            return a.AdkIndex < b.AdkIndex;
        });
    read_ = true;
}

}  // namespace tv
