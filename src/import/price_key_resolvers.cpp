/*
 * Resolves the keys that sales price lists, price rows and purchase prices refer to, and maps
 * article and supplier keys to the value the business system stores for them. Every resolver goes
 * through AttributeOrElement. A key attribute wins and is checked against the registry or key
 * helper that holds the keys already defined. Otherwise the named element's text is used without a
 * check. A missing or unknown key raises EImportError with the matching message, so a caller gets
 * either a key or an exception.
 */
#include "import/price_key_resolvers.h"

#include "import/import_messages.h"
#include "import/import_policies.h"
#include "import/import_xml.h"
#include "import/key_helper_dm.h"
#include "import/key_registry.h"
#include "import/key_text.h"
#include "platform/rtl/format.h"

namespace tv {

namespace {

// Formats the message with the key as its only argument and throws it as an import error; it never
// returns, which lets callers use it as the last step of a failed check.
[[noreturn]] void Raise(std::string_view format, std::string_view key) {
    throw EImportError(Format(format, {key}));
}

// The trimmed attribute when the node has it (checked by `known`), else the element's text when it
// is not blank; neither raises `missing`.
template <class Known>
TResolvedKey AttributeOrElement(const TXMLNode& node, std::string_view attribute, Known&& known,
                                std::string_view element, std::string_view missing) {
    // A present but blank attribute still wins: it yields an empty key with FromAttribute true and
    // goes through `known`, with no fallback to the element.
    if (node.HasAttribute(attribute)) {
        std::string key = Trim(node.Attribute(attribute));
        known(key);
        return {std::move(key), true};
    }
    std::string text = ChildText(node, element);
    // Whitespace-only text counts as missing, but text that is present is returned untrimmed, so "
    // 100 " comes back with its blanks.
    if (TrimView(text).empty()) throw EImportError(std::string(missing));
    return {std::move(text), false};
}

}  // namespace

TResolvedKey ResolvePriceListHead(const TXMLNode& head) {
    // The check accepts anything, so any trimmed "key" attribute is returned as it stands.
    return AttributeOrElement(
        head, "key", [](const std::string&) {}, kPriceListCodeElement, kPriceListHeadMissing);
}

TResolvedKey RegisterPriceListHead(const TXMLNode& head, TKeyHelperDM& keys) {
    TResolvedKey key = ResolvePriceListHead(head);
    // The key is added whether it came from the attribute or the element; ResolvePriceRowPriceList
    // looks keys up under the same TKnownKey_Pricelist kind.
    keys.AddKnownKey(TKnownKey_Pricelist, key.Text, kOptionEdit);
    return key;
}

TResolvedKey ResolvePriceRowArticle(const TXMLNode& row, const TKeyRegistry& articles) {
    return AttributeOrElement(
        row, "articlekey",
        [&](const std::string& key) {
            // Only an attribute key is checked against the articles; an element article number is
            // returned unchecked.
            if (!articles.Locate(key)) Raise(kArticleKeyUndefined, key);
        },
        kPriceArticleElement, kPriceRowArticleMissing);
}

TResolvedKey ResolvePriceRowPriceList(const TXMLNode& row, const TKeyHelperDM& keys) {
    return AttributeOrElement(
        row, "pricelistkey",
        [&](const std::string& key) {
            // Only the attribute is looked up among the known price-list keys; the
            // PRICE_PRICE_LIST text passes unchecked.
            if (!keys.FindKnownKey(key, TKnownKey_Pricelist)) Raise(kPriceListKeyUndefined, key);
        },
        kPricePriceListElement, kPriceRowPriceListMissing);
}

std::string ArticleKeyToVisma(std::string_view key, const TKeyRegistry& articles) {
    const TKeyRecord* record = articles.Locate(key);
    // Unlike the other failures, this message is not formatted: the key is appended after the text
    // in brackets.
    if (!record) throw EImportError(std::string(kArticleKeyNotInSystem) + " [" + std::string(key) + "]");
    return record->KEY_VALUE_IN_VISMA;
}

TResolvedKey ResolvePurchasePriceSupplier(const TXMLNode& item, const TKeyRegistry& suppliers) {
    return AttributeOrElement(
        item, "supplierkey",
        [&](const std::string& key) {
            // As with articles, only the attribute form is checked against the supplier registry.
            if (!suppliers.Locate(key)) Raise(kSupplierKeyUndefined, key);
        },
        kPurchaseSupplierElement, kPurchasePriceSupplierMissing);
}

TResolvedKey ResolvePurchasePriceArticle(const TXMLNode& item, const TKeyRegistry& articles) {
    return AttributeOrElement(
        item, "articlekey",
        [&](const std::string& key) {
            if (!articles.Locate(key)) Raise(kArticleKeyUndefined, key);
        },
        kPurchaseArticleElement, kPurchasePriceArticleMissing);
}

std::string SupplierKeyToVisma(std::string_view key, const TKeyRegistry& suppliers) {
    const TKeyRecord* record = suppliers.Locate(key);
    // Here the key is formatted into the message by Raise, not appended as in ArticleKeyToVisma.
    if (!record) Raise(kSupplierKeyNotInSystem, key);
    return record->KEY_VALUE_IN_VISMA;
}

}  // namespace tv
