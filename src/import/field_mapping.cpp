/*
 * Builds a TFieldMapping by walking every row of the shared field-definition dataset with its
 * filter lifted, keeping the (const_value, const_title) pairs whose const_table matches. Controls
 * are re-enabled on every exit. The filter and cursor are restored only when the walk completes;
 * if it throws, they are left where it stopped.
 */
#include "import/field_mapping.h"

#include "core/field_definitions.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"

namespace tv {

namespace {

// Puts a shared table's filter and cursor back as they were before its rows were read.
void RestoreCursor(TDataSet& dataSet, bool filtered, const TBookmark& mark) {
    // The filter is switched back on only when it was on before the walk.
    if (filtered) dataSet.SetFiltered(true);
    // A bookmark that no longer points at a row is not followed, and the cursor stays where the
    // walk left it.
    if (dataSet.BookmarkValid(mark)) dataSet.GotoBookmark(mark);
}

}  // namespace

TFieldMapping TFieldMapping::For(TDataSet& fieldDefinitions, std::string_view table) {
    TFieldMapping mapping;
    // An inactive dataset yields an empty mapping without raising, unlike an active one with no
    // matching rows.
    if (!fieldDefinitions.Active()) return mapping;
    TField& tableField = fieldDefinitions.FieldByName("const_table");
    TField& valueField = fieldDefinitions.FieldByName("const_value");
    TField& titleField = fieldDefinitions.FieldByName("const_title");
    const bool filtered = fieldDefinitions.Filtered();
    const TBookmark mark = fieldDefinitions.GetBookmark();
    fieldDefinitions.DisableControls();
    try {
        // Lifting the filter lets rows hidden by it be read as well.
        if (filtered) fieldDefinitions.SetFiltered(false);
        for (fieldDefinitions.First(); !fieldDefinitions.Eof(); fieldDefinitions.Next()) {
            // A row without a field number names no kit field.
            if (tableField.AsString() != table || valueField.IsNull()) continue;
            mapping.rows_.push_back({valueField.AsInteger(), titleField.AsString()});
        }
        RestoreCursor(fieldDefinitions, filtered, mark);
    } catch (...) {
        fieldDefinitions.EnableControls();
        throw;
    }
    fieldDefinitions.EnableControls();
    // Raised after controls are re-enabled, so the dataset stays usable for the caller.
    if (mapping.rows_.empty()) throw Exception(Format(kNoMappingRows, {table}));
    return mapping;
}

}  // namespace tv
