/*
 * Writes an item's elements into dataset fields through the table's mapping. The first Match
 * resolves the written rows into three parallel vectors (field, mapping row, found element) and an
 * index from element name to row positions. Each Match then refills the found elements, which
 * Write and ReportCutTexts walk.
 */
#include "import/mapped_field_writer.h"

#include <algorithm>

#include "adk/adk_dataset.h"
#include "core/event_sink.h"
#include "import/import_messages.h"
#include "platform/data/field.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/format.h"
#include "platform/xml/xml_node.h"

namespace tv {

TMappedFieldWriter::TMappedFieldWriter(const TFieldMapping& mapping, TAdkDataSet& dataSet, bool skipReadOnly)
    : mapping_(mapping), dataSet_(dataSet), skipReadOnly_(skipReadOnly) {}

void TMappedFieldWriter::Resolve() {
    for (const TFieldMappingRow& row : mapping_.Rows()) {
        if (row.Field < 0 || row.Field > dataSet_.FieldCount()) continue;
        if (skipReadOnly_ && dataSet_.IsFieldReadOnly(row.Field)) continue;
        TField& field = dataSet_.FieldByAdkIndex(row.Field);
        // The row's position is the vectors' size before the pushes below, which keeps fields_,
        // rows_ and found_ aligned. Several rows may share one element name.
        rowsByElement_[row.Element].push_back(fields_.size());
        fields_.push_back(&field);
        rows_.push_back(&row);
    }
    found_.assign(fields_.size(), nullptr);
    resolved_ = true;
}

void TMappedFieldWriter::Match(const TXMLNode& item) {
    if (!resolved_) Resolve();
    std::fill(found_.begin(), found_.end(), nullptr);
    for (const TXMLNode* child : item.ChildNodes()) {
        if (child->NodeType() != TNodeType::ntElement) continue;
        auto it = rowsByElement_.find(std::string_view(child->NodeName()));
        if (it == rowsByElement_.end()) continue;
        // A row keeps only the first element of its name; later elements of that name are passed
        // over.
        for (size_t row : it->second)
            if (!found_[row]) found_[row] = child;
    }
}

void TMappedFieldWriter::Write(const TXMLNode& item, bool keepNumber) {
    texts_.Clear();
    ForEachMapped(item, [this, keepNumber](const TFieldMappingRow& row, TField& field, const TXMLNode& element) {
        // Setting through texts_ keeps what was written for ReportUnstorableTexts. With
        // keepNumber, kit field 0 is left out.
        if (!(keepNumber && row.Field == 0)) texts_.Set(field, element.NodeName(), element.Text());
    });
}

void TMappedFieldWriter::ReportCutTexts(const TXMLNode& item, IEventSink& events, std::string_view record) {
    Match(item);
    for (size_t row = 0; row < fields_.size(); ++row) {
        const TField& field = *fields_[row];
        if (!found_[row] || !IsStringType(field.DataType()) || field.Size() <= 0) continue;
        // Length is counted in characters: a 45-character text for a field of size 40 is reported.
        // The message also carries the field's current value.
        if (Utf8Length(ElementText(*found_[row])) <= size_t(field.Size())) continue;
        events.reportError(Format(kTextCut, {record, rows_[row]->Element, field.FieldName(), field.Size(),
                                             field.AsString()}),
                           elWarning);
    }
}

std::string_view TMappedFieldWriter::ElementText(const TXMLNode& element) {
    return element.Text();
}

}  // namespace tv
