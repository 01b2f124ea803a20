/*
 * Reads a document head's key, formats where a document stands in its file, writes the number of a
 * record a head refers to into one of its elements, and runs a document write under a guard.
 * ReferencedRecord does the attribute lookup for both resolve functions, which add the element
 * only once a registered record is found. GuardDocument cancels pending changes of the rows and
 * head whether the write succeeds or fails, and empties the rows dataset only on failure.
 */
#include "import/document_head.h"

#include "adk/adk_dataset.h"
#include "import/import_messages.h"
#include "import/import_xml.h"
#include "import/key_helper_dm.h"
#include "import/key_registry.h"
#include "import/key_text.h"
#include "import/record_write.h"
#include "platform/rtl/format.h"

namespace tv {

namespace {

void CancelDocument(TAdkDataSet& head) {
    // The rows are cancelled first, then the head; a head without a child table is cancelled
    // alone.
    if (TAdkDataSet* rows = head.ChildTable()) CancelPending(*rows);
    CancelPending(head);
}

// The record a head refers to by `attribute`, null when the head has no such attribute; the
// trimmed key must be registered (`unknownText` raised otherwise).
const TKeyRecord* ReferencedRecord(const TXMLNode& head, std::string_view attribute,
                                   const TKeyRegistry& registry, std::string_view unknownText,
                                   std::string& key) {
    // Leaves `key` untouched and raises nothing, so callers answer false without changing the
    // head.
    if (!head.HasAttribute(attribute)) return nullptr;
    key = Trim(head.Attribute(attribute));
    const TKeyRecord* record = registry.Locate(key);
    // The key is trimmed before the lookup, so " K1 " finds the record of "K1"; the error carries
    // the trimmed key in brackets.
    if (!record) throw EImportError(std::string(unknownText) + " [" + key + "]");
    return record;
}

}  // namespace

std::string GetHeadDocumentKey(const TXMLNode& head) {
    if (const TXMLNode* number = ChildElement(head, kHeadDocumentNumber)) return number->Text();
    return head.Attribute("key");
}

std::string DocumentPlace(std::string_view noun, int position, int row) {
    while (!noun.empty() && (noun.back() == '#' || noun.back() == ' ')) noun.remove_suffix(1);
    std::string place = Format(kDocumentPlace, {noun, position + 1});
    if (row >= 0) place += Format(kDocumentPlaceRow, {row + 1});
    // The closing parenthesis comes after the optional row part, so the row sits inside it.
    return place + ")";
}

bool ResolveDocumentReference(TXMLNode& head, std::string_view attribute, const TKeyRegistry& registry,
                              std::string_view element, std::string_view unknownText) {
    std::string key;
    const TKeyRecord* record = ReferencedRecord(head, attribute, registry, unknownText, key);
    if (!record) return false;
    ElementOf(head, element).SetText(record->KEY_VALUE_IN_VISMA);
    return true;
}

bool ResolveDocumentCustomer(TXMLNode& head, const TKeyRegistry& customers, std::string_view element,
                             std::string_view noun, int position) {
    std::string key;
    const TKeyRecord* record = ReferencedRecord(head, "customerkey", customers, kCustomerKeyNotFound, key);
    if (!record) return false;
    // A customer the file names but the company lacks has no number to give the document.
    if (record->KEY_VALUE_IN_VISMA.empty())
        throw EImportError(std::string(kCustomerNotInCompany) + " [" + key + "] " +
                           DocumentPlace(noun, position));
    ElementOf(head, element).SetText(record->KEY_VALUE_IN_VISMA);
    return true;
}

void GuardDocument(TAdkDataSet& head, const std::function<void()>& write) {
    try {
        write();
    } catch (...) {
        CancelDocument(head);
        TAdkDataSet* rows = head.ChildTable();
        if (rows && rows->Active()) rows->EmptyDataSet();
        throw;
    }
    // After a successful write the rows dataset is not emptied; only pending changes are
    // cancelled.
    CancelDocument(head);
}

}  // namespace tv
