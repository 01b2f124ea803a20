// The purchase-price import: every price item (a supplier's price of an article) of the groups in
// the "purchaseprices" container. Its base price is changed or added under the settings, then its
// quantity brackets replace the stored ones of the same quantity. With `ignorefailures` a write the
// kit refuses is reported with the article and supplier and passed over; without it, it ends the
// import.

#include "adk/adk_dataset.h"
#include "import/dm_import.h"
#include "import/import_frame.h"
#include "import/import_messages.h"
#include "import/import_policies.h"
#include "import/import_xml.h"
#include "import/price_key_resolvers.h"
#include "import/purchase_price_helper.h"
#include "import/record_write.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text_compare.h"
#include "platform/xml/xml_node_values.h"

namespace tv {

namespace {

// The caption titles both the step and its outer event item in RunImportFrame. kStepPicture
// selects that step's picture.
inline constexpr std::string_view kCaption = "Importerar inköpspriser";
inline constexpr int kStepPicture = 5;
inline constexpr std::string_view kEmpty = "Inga inköpspriser att importera";
inline constexpr std::string_view kItem = "Inköpspris - #";
inline constexpr std::string_view kPriceExists = "Inköpspris finns readan";
inline constexpr std::string_view kBasePriceMissing = "Grundpris finns inte";
inline constexpr std::string_view kChanging = "Ändrar artikel: ";
inline constexpr std::string_view kAdding = "Lägger till artikel: ";
// The two %s are filled with the article first and then the supplier.
inline constexpr std::string_view kWriteFailed = "Misslyckades med artikel/lev %s %s";
inline constexpr std::string_view kChangeFailed = "Misslyckades ändra artikel: ";
inline constexpr std::string_view kAddFailed = "Misslyckades att ändra artikel: ";
inline constexpr std::string_view kBracketFailed = "Misslyckades att spara till Administration: ";
inline constexpr std::string_view kBrackets = "Importerar stafflingar";
inline constexpr std::string_view kInvalidQuantity = "Ogiltligt antal för staffling";

// This settings table holds the integer policies read for found and missing base prices.
inline constexpr std::string_view kSettingsTable = "CDSImportPurchasePrices";
// The settings that pass over a price, and the record the warning names.
inline constexpr std::string_view kOnPriceExists = "ON_PP_EXIST";
inline constexpr std::string_view kOnPriceMissing = "ON_PP_DOES_NOT_EXIST";
inline constexpr std::string_view kPriceWord = "Inköpspriset";
// The same article-then-supplier order names the skipped price in the warning.
inline constexpr std::string_view kPriceName = "för artikel %s från leverantör %s";
// These are the child element names read from each price item. The price and quantity names are
// reused inside each bracket.
inline constexpr std::string_view kSupplierArticleElement = "ARTICLE_PURCHASE_PRICE_SUPPLIER_ARTICLE_NUMBER";
inline constexpr std::string_view kPriceElement = "ARTICLE_PURCHASE_PRICE_PRICE";
inline constexpr std::string_view kQuantityElement = "ARTICLE_PURCHASE_PRICE_QUANTITY";
inline constexpr std::string_view kBracketsElement = "pricebrackets";
inline constexpr std::string_view kBracketElement = "pricebracket";

}  // namespace

// Passes no failure tolerance, so any write the kit refuses ends the whole import.
bool TDMImport::ImportPurchasePrices() {
    return ImportPurchasePrices2(0);
}

// Any nonzero `ignorefailures` turns tolerance on. An EImportError thrown while walking the items
// is caught by RunImportFrame, reported as an error, and makes this answer false.
bool TDMImport::ImportPurchasePrices2(int ignorefailures) {
    // GroupedItems is set because the container holds groups that in turn hold the price items.
    // The item walk below goes through those groups one by one.
    return RunImportFrame(
        {.Caption = kCaption,
         .StepPicture = kStepPicture,
         .Container = "purchaseprices",
         .EmptyText = kEmpty,
         .GroupedItems = true},
        [&](TXMLNode& container) { ImportPurchasePriceItems(container, ignorefailures != 0); });
}

void TDMImport::ImportPurchasePriceItems(TXMLNode& container, bool ignoreFailures) {
    // The settings are read again for each item, so the exists and missing policies apply to every
    // price the same way.
    const TDataSet& settings = fContext.SettingsTable(kSettingsTable);
    TAdkDataSet& prices = KitDataSet(&TImportDataSets::AdkInkPris, "AdkInkPris");
    // The helper works on the same kit dataset. Its finds move that dataset, and the Edit, Delete
    // and Append calls below act on whatever record it left current.
    TImportPurchasePriceHelper helper(prices);
    // This number format parses the price and quantity texts of both the items and their brackets.
    const TFormatSettings& numbers = NumberFormat();
    IEventSink& events = Events();

    // A write that failed: passed over with a line when failures are ignored (answers true),
    // else the import ends with `failText` and the cause.
    const auto failed = [&](const std::string& article, const std::string& supplier,
                            std::string_view failText, const std::exception& e) {
        // Any pending edit or append is cancelled before reporting or throwing, so no half-written
        // record stays open in the dataset.
        CancelPending(prices);
        if (!ignoreFailures) throw EImportError(std::string(failText) + e.what());
        // The line names only the article and supplier; `failText` is used only when the import
        // ends.
        events.reportError(Format(kWriteFailed, {article, supplier}), elError);
    };

    for (TXMLNode* group : container.ChildNodes()) {
        ForEachCountedItem(*group, events, [&](TXMLNode& item, int position) {
            // The counter is one-based for display: the item at position 0 is shown as "#1".
            events.addEventItem(std::string(kItem) + std::to_string(position + 1), false);
            const TResolvedKey supplierKey = ResolvePurchasePriceSupplier(item, ValidSuppliers);
            // A key taken from an attribute is translated through the supplier registry into the
            // business system's number. Otherwise the resolved text is used as it stands.
            const std::string supplier = supplierKey.FromAttribute
                                             ? SupplierKeyToVisma(supplierKey.Text, ValidSuppliers)
                                             : supplierKey.Text;
            const TResolvedKey articleKey = ResolvePurchasePriceArticle(item, ValidArticleKeys);
            // Articles follow the same rule as suppliers, using the article key registry.
            const std::string article = articleKey.FromAttribute
                                            ? ArticleKeyToVisma(articleKey.Text, ValidArticleKeys)
                                            : articleKey.Text;
            const TXMLNode* supplierArticle = ChildElement(item, kSupplierArticleElement);
            const TXMLNode* price = ChildElement(item, kPriceElement);

            const auto skipped = [&](bool found, int setting) {
                ReportSkipped(
                    events,
                    {kPriceWord, Format(kPriceName, {article, supplier}),
                     found ? kRecordExists : kRecordMissing, found ? kOnPriceExists : kOnPriceMissing},
                    setting);
                return true;
            };
            // The stored values read below as defaults come from the dataset's current record, so
            // they rely on this find.
            if (helper.FindBasePrice(article, supplier)) {
                // Setting 1 skips the item, including its brackets, and 2 ends the import. Any
                // other value changes the found base price.
                const int setting = ReadIntegerSetting(settings, kOnPriceExists);
                if (setting == 1) return skipped(true, setting);
                if (setting == 2) throw EImportError(std::string(kPriceExists));
                events.reportError(std::string(kChanging) + article, elExcessive);
                // What the item leaves out keeps its stored value.
                const std::string number =
                    GetXMLNodeText(supplierArticle, prices.FieldByAdkIndex(ppSupplierArticle).AsString());
                const double value = ElementNumber(price, prices.FieldByAdkIndex(ppPrice).AsFloat(), numbers);
                try {
                    prices.Edit();
                    prices.FieldByAdkIndex(ppArticle).SetAsString(article);
                    prices.FieldByAdkIndex(ppSupplier).SetAsString(supplier);
                    prices.FieldByAdkIndex(ppPrice).SetAsFloat(value);
                    prices.FieldByAdkIndex(ppSupplierArticle).SetAsString(number);
                    prices.Post();
                } catch (const std::exception& e) {
                    // The context passed on reads, for example, "article A1, " followed by the
                    // kit's message.
                    failed(article, supplier, std::string(kChangeFailed) + article + ", ", e);
                    // When the failure is ignored, the item stops here and its brackets are not
                    // imported.
                    return true;
                }
            } else {
                // Setting 1 skips and 2 ends the import. Only 0 adds a base price; any other value
                // adds nothing, yet the item's brackets below are still written.
                const int setting = ReadIntegerSetting(settings, kOnPriceMissing);
                if (setting == 1) return skipped(false, setting);
                if (setting == 2) throw EImportError(std::string(kBasePriceMissing));
                if (setting == 0) {
                    events.reportError(std::string(kAdding) + article, elExcessive);
                    const std::string number = GetXMLNodeText(supplierArticle, "");
                    // A new base price has no stored values to fall back on, so a missing number
                    // is empty and a missing price is 0.
                    const double value = ElementNumber(price, 0, numbers);
                    try {
                        helper.AddPurchasePrice(article, supplier, number, value);
                    } catch (const std::exception& e) {
                        failed(article, supplier, std::string(kAddFailed) + article + ", ", e);
                        return true;
                    }
                }
            }

            TXMLNode* brackets = ChildElement(item, kBracketsElement);
            // An item without a "pricebrackets" element is done once its base price is handled.
            if (!brackets) return true;
            // This opens a nested event item, which is closed on both the normal path and the
            // throwing path below.
            events.addEventItem(kBrackets, true);
            try {
                ForEachItem(*brackets, [&](TXMLNode& bracket, int) {
                    // Children that are not elements, or whose name differs from "pricebracket"
                    // ignoring case, are passed over.
                    if (!IsElement(bracket) || !AnsiSameText(bracket.NodeName(), kBracketElement))
                        return true;
                    const double quantity =
                        ElementNumber(ChildElement(bracket, kQuantityElement), 0, numbers);
                    // A missing quantity element also yields 0 and so ends the import. This
                    // happens even when failures are ignored, because the error is thrown outside
                    // `failed`.
                    if (quantity == 0) throw EImportError(std::string(kInvalidQuantity));
                    const double value = ElementNumber(ChildElement(bracket, kPriceElement), 0, numbers);
                    // The bracket of that quantity is replaced, never doubled.
                    if (helper.FindStafflPrice(article, supplier, quantity)) prices.Delete();
                    try {
                        // The new bracket row carries the article, supplier, price and quantity,
                        // and no supplier article number.
                        prices.Append();
                        events.reportError(article, elExcessive);
                        prices.FieldByAdkIndex(ppArticle).SetAsString(article);
                        prices.FieldByAdkIndex(ppSupplier).SetAsString(supplier);
                        prices.FieldByAdkIndex(ppPrice).SetAsFloat(value);
                        prices.FieldByAdkIndex(ppQuantity).SetAsFloat(quantity);
                        prices.Post();
                    } catch (const std::exception& e) {
                        // When failures are ignored, the loop goes on with the next bracket of the
                        // same item. Otherwise the throw from `failed` reaches the handler below.
                        failed(article, supplier, kBracketFailed, e);
                    }
                    return true;
                });
            } catch (...) {
                // Closing the nested item before rethrowing keeps the event nesting balanced when
                // the import ends inside a bracket.
                events.CloseNestedEventItem();
                throw;
            }
            events.CloseNestedEventItem();
            return true;
        });
    }
}

}  // namespace tv
