#pragma once
// Pieces every document import (orders, offers, invoices, agreements, purchase documents) takes for
// the head of a document: its key, its customer, and the guard under which it is written.

#include <functional>
#include <string>
#include <string_view>

namespace tv {

class TAdkDataSet;
class TKeyRegistry;
class TXMLNode;

inline constexpr std::string_view kHeadDocumentNumber = "OOI_HEAD_DOCUMENT_NUMBER";
inline constexpr std::string_view kHeadCustomerNumber = "OOI_HEAD_CUSTOMER_NUMBER";
inline constexpr std::string_view kRowsElement = "rows";
// The attribute of the document element that gets the number of the written document.
inline constexpr std::string_view kWrittenDocumentAttribute = "vismakey";
// Noun, position and head name: a document without its head. It has nothing to write.
inline constexpr std::string_view kHeadMissing = "%s%d saknar huvud (%s)";
inline constexpr std::string_view kCustomerKeyNotFound = "Nyckeln fanns ej i systemet";

// The document key of a head: the text of its OOI_HEAD_DOCUMENT_NUMBER when it has that element,
// even an empty one, else its "key", else empty.
std::string GetHeadDocumentKey(const TXMLNode& head);

// Where a document stands in its file, counted from 1 as the check counts (comments included):
// kDocumentPlace, "(Order nr 1 i filen)", with ", rad 2" for a row from 0 at `row`. `noun` is the
// kind's ("Order #").
std::string DocumentPlace(std::string_view noun, int position, int row = -1);

// The record a head refers to by `attribute`: false when the head has no such attribute. The
// trimmed key must be registered in `registry` (`unknownText` raised otherwise); the head's
// `element` (added when absent) then gets the record's number.
bool ResolveDocumentReference(TXMLNode& head, std::string_view attribute, const TKeyRegistry& registry,
                              std::string_view element, std::string_view unknownText);
// The customer of a head by its "customerkey" (kCustomerKeyNotFound for an unknown key). A key
// registered without a customer number in the company raises kCustomerNotInCompany with the key
// and the document's place (`noun`, `position`): no document is stored without its customer.
bool ResolveDocumentCustomer(TXMLNode& head, const TKeyRegistry& customers, std::string_view element,
                             std::string_view noun, int position);

// Runs `write` on a document of `head` (a head dataset with its rows dataset). Whatever way it
// ends, no change of the head or its rows is left pending; when it fails, the rows not saved are
// dropped too, so that no later save of the head writes them into another document. What failed
// goes on to the caller.
void GuardDocument(TAdkDataSet& head, const std::function<void()>& write);

}  // namespace tv
