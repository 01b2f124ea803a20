/*
 * Writes and deletes the rows of a document held in the head dataset's child rows dataset.
 * ResolveRowArticle and ReadRowType prepare a row element. TDocumentRowWriter::Write then copies
 * the row's mapped elements into the current row through a TMappedFieldWriter and returns whatever
 * part of a long text did not fit. PostWithRest, or Post followed by AppendRest, saves the row and
 * adds text rows for that remainder. The writer keeps references to the rows dataset and the
 * rules, so both must outlive it.
 */
#include "import/document_rows.h"

#include <algorithm>

#include "adk/adk_dataset.h"
#include "core/event_sink.h"
#include "import/import_messages.h"
#include "import/import_xml.h"
#include "import/key_helper_dm.h"
#include "import/key_registry.h"
#include "import/key_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/text_compare.h"

namespace tv {

namespace {

inline constexpr int kDeliveredQuantityField = 2;
inline constexpr int kOrderedQuantityField = 3;
inline constexpr int kRowNumberField = 31;

// Counts one per step of NextCharOrByte, so the result is in those steps rather than bytes; the
// loop ends only because each call moves pos forward.
size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) NextCharOrByte(text, pos);
    return count;
}

}  // namespace

TAdkDataSet& RowsOf(const TAdkDataSet& head) {
    TAdkDataSet* rows = head.ChildTable();
    if (!rows) throw EImportError(std::string(kNoRowsDataSet) + head.Name());
    return *rows;
}

void ReportRoundedQuantities(const TAdkDataSet& head, IEventSink& events, std::string_view record) {
    for (const TRoundedQuantity& q : RowsOf(head).RoundedQuantities())
        events.reportError(
            Format(kQuantityRounded, {record, q.Row, q.Field, q.Given, q.Article, q.Decimals, q.Stored}),
            elWarning);
}

std::string ResolveArticleKey(const TXMLNode& item, const TKeyRegistry& articles) {
    std::string article = Trim(item.Attribute("artkey"));
    if (const TKeyRecord* record = articles.Locate(article)) article = Trim(record->KEY_VALUE_IN_VISMA);
    return article;
}

void ResolveRowArticle(TXMLNode& row, const TKeyRegistry& articles) {
    const std::string article = ResolveArticleKey(row, articles);
    if (!article.empty()) ElementOf(row, kRowArticleNumber).SetText(article);
}

bool ReadRowType(TXMLNode& row, bool ignoreEmptyTexts) {
    bool textRow = false;
    if (TXMLNode* type = ChildElement(row, kRowTypeOfRow)) {
        const std::string& text = type->Text();
        textRow = text == kTextRowType;
        if (text.empty()) row.RemoveChild(type);
    }
    if (!textRow && ignoreEmptyTexts) {
        TXMLNode* text = ChildElement(row, kRowText);
        if (text && text->Text().empty()) row.RemoveChild(text);
    }
    return textRow;
}

TDocumentRowWriter::TDocumentRowWriter(const TFieldMapping& mapping, TAdkDataSet& rows,
                                       const TRowRules& rules)
    : rows_(rows), rules_(rules), writer_(mapping, rows, false) {}

std::string TDocumentRowWriter::Write(const TXMLNode& row, bool textRow) {
    std::string rest;
    writer_.ForEachMapped(row, [&](const TFieldMappingRow& mapping, TField& field, const TXMLNode& element) {
        // In a text row, an element missing from the kind's text-row titles is skipped entirely
        // and leaves its field untouched.
        if (textRow && std::find(rules_.TextRowTitles.begin(), rules_.TextRowTitles.end(), mapping.Element) ==
                           rules_.TextRowTitles.end())
            return;
        const std::string& text = element.Text();
        switch (mapping.Field) {
            case kRowTextField:
                // Splits only when the rules allow it and the field reports a positive size;
                // otherwise the whole text goes to SetAsString below. Example: with size 60 and a
                // 75-character text, the first 60 characters are stored and the remaining 15
                // become rest.
                if (rules_.SplitsText && field.Size() > 0 && CharacterCount(text) > size_t(field.Size())) {
                    const std::string first = CutToCharacters(text, field.Size());
                    // Cuts by the byte length of the stored part, so rest starts right after it. A
                    // later long text would overwrite rest.
                    rest = text.substr(first.size());
                    field.SetAsString(first);
                    return;
                }
                break;
            case kRowNumberField:
                if (rules_.SkipsRowNumber) return;
                break;
            case kDeliveredQuantityField:
            case kOrderedQuantityField:
                if (rules_.NumericQuantities) {
                    // Parsed with the rows dataset's own format settings, so decimal separators
                    // follow that dataset.
                    field.SetAsFloat(StrToFloat(text, rows_.FormatSettings()));
                    return;
                }
                break;
            default:
                break;
        }
        field.SetAsString(text);
    });
    return rest;
}

void TDocumentRowWriter::PostWithRest(std::string_view rest) {
    Post();
    AppendRest(rest);
}

void TDocumentRowWriter::Post() {
    rows_.Post();
}

void TDocumentRowWriter::AppendRest(std::string_view rest) {
    if (rest.empty()) return;
    TField& text = rows_.FieldByAdkIndex(kRowTextField);
    TField& type = rows_.FieldByAdkIndex(kRowTypeField);
    while (!rest.empty()) {
        // With a field size of zero, the parts would be empty and rest would never shrink; a
        // minimum of one character per part makes the loop end.
        const std::string part = CutToCharacters(rest, std::max(text.Size(), 1));
        rows_.Append();
        text.SetAsString(part);
        type.SetAsString(kTextRowType);
        rows_.Post();
        rest.remove_prefix(part.size());
    }
}

int DeleteDocumentRows(TAdkDataSet& head) {
    TAdkDataSet& rows = RowsOf(head);
    // Deletion starts from the first row, and the head is switched to edit only when it is not
    // editing already.
    rows.First();
    if (!head.IsEditing()) head.Edit();
    // Each delete takes one row: never more rounds than there were rows.
    int deleted = 0;
    for (const int count = rows.RecordCount(); deleted < count && !rows.IsEmpty(); ++deleted)
        rows.DeleteChildRow();
    return deleted;
}

}  // namespace tv
