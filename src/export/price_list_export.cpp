/*
 * Writes price lists into the export document: either a list from the kit's price-list register
 * with its sales-price rows, or a customer price list built from the customer's own prices on each
 * article that has an EAN. ExportPriceLists walks a selection of codes. A code the customer-code
 * pattern matches names a customer, and any other code names a price list. In per-record mode the
 * document is cleared and saved for each code; in one-file mode it is saved once at the end. The
 * kit datasets are shared with the module, so each writer moves their cursors and sort orders, and
 * writePriceArticleFields reads whichever article the article dataset stands on.
 */
#include "export/price_list_export.h"

#include <set>

#include "adk/adk_database.h"
#include "core/string_utils.h"
#include "export/customer_pricelist_data.h"
#include "export/export_messages.h"
#include "export/extra_price_list_data.h"
#include "export/kit_reads.h"
#include "export/value_text.h"
#include "platform/data/field.h"
#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/text_compare.h"
#include "platform/rtl/trim.h"

namespace tv {
namespace {

// Element names of the document: each price list is a pricelist element holding one atPrislistor
// head and a rows element of row children.
constexpr std::string_view kPriceList = "pricelist";
constexpr std::string_view kHead = "atPrislistor";
constexpr std::string_view kRows = "rows";
constexpr std::string_view kRow = "row";

// Kit fields read here.
constexpr int kListCode = 0;              // of a price list and of a sales price
constexpr int kPriceArticle = 1;          // of a sales price
constexpr int kPriceQuantity = 2;         // of a sales price
// A sales price with this field true is left out of a customer list; only rows with it false give
// a quantity row.
constexpr int kPriceNotABracket = 4;      // of a sales price
constexpr int kCustomerName = 1;          // of a customer
constexpr int kCustomerCurrency = 37;     // of a customer
constexpr int kCustomerPriceList = 43;    // of a customer
constexpr int kCustomerEanLocation = 68;  // of a customer
constexpr int kOwnEanLocation = 29;       // of the company's settings
constexpr int kArticleNumber = 0;
constexpr int kArticleEan = 67;

// The article elements of a customer price-list row, in their order, with the article's kit field
// (-1: the price).
struct TArticleElement {
    std::string_view Name;
    int AdkIndex;
};
// Entry -1 is the only one writePriceArticleFields fills from the price passed in; the article
// number reads field 0, the same field as kArticleNumber.
constexpr TArticleElement kArticleElements[] = {
    {"PRICE_ARTICLE_NUMBER", 0},  {"PRICE_PRICE", -1},         {"PRICE_ARTICLE_EAN", kArticleEan},
    {"PRICE_ARTICLE_NAME", 1},    {"PRICE_ARTICLE_NAME_X", 2}, {"PRICE_ARTICLE_WEIGHT", 17},
    {"PRICE_ARTICLE_VOLUME", 18},
};

// Orders by AnsiCompareText, so in a std::set two article numbers it ranks equal are one key;
// writeCustomerPriceList relies on this to append an article to the selection only once.
struct TLessIgnoringCase {
    bool operator()(const std::string& l, const std::string& r) const { return AnsiCompareText(l, r) < 0; }
};

// The customer's price of an article at a quantity: row and invoice discounts applied, VAT not
// included, in the customer's currency.
double CustomerPrice(TAdkDatabase& company, const std::string& customer, const std::string& article,
                     double quantity) {
    // The quantity picks the price: writeCustomerPriceList asks at 1 for the base row and at each
    // sales-price row's quantity for the other rows.
    return company.AdkCheckPrice(customer, article, quantity, acCustomer, false, true, true);
}

void AddText(TXMLNode& parent, std::string_view name, std::string_view text) {
    parent.AddChild(name)->SetText(text);
}

// Unlike AddText, the text loses StripCharsInSet2's characters before it is set; the customer head
// and the article values go through here, while the price, quantity and flags do not.
void AddStripped(TXMLNode& parent, std::string_view name, std::string_view text) {
    parent.AddChild(name)->SetText(StripCharsInSet2(text));
}

}  // namespace

// customerCode_ holds the customer-code pattern; callers set its subject to a code, and after a
// match sub-expression 2 is the customer number.
TPriceListExport::TPriceListExport(TExportModule& module)
    : module_(module), customerCode_(kCustomerCodePattern) {}

void TPriceListExport::ExportPriceLists(TDataSet& selection) {
    // The setting picks one file for the whole selection (kOneFile) or one file per code
    // (kFilePerRecord); a mode FileModeIsBuilt rejects ends the call before anything is written.
    const int mode =
        module_.Settings("CDSExportPricelistsPrefs").FieldByName("FILE_MANAGEMENT_TYPE").AsInteger();
    if (!module_.FileModeIsBuilt(mode)) return;
    TExportRun run(module_);
    TExportDocument& doc = module_.Document();
    IEventSink& events = module_.Events();
    TAdkDataSet& lists = DataSet(&TExportDataSets::AdkPrislistor);
    selection.First();
    // In one-file mode the default nodes are made once here; per-record mode makes them afresh
    // after each ClearRoot below.
    if (mode == kOneFile) doc.createDefaultNodes();
    events.setEventCount(selection.RecordCount());
    std::string written;  // the code of the list written last
    for (; !selection.Eof(); selection.Next()) {
        const std::string code = Trim(selection.Fields(0).AsString());
        events.reportError(std::string(kExportingPriceList) + code, elInfo);
        events.StepProgress();
        customerCode_.SetSubject(code);
        const bool customer = customerCode_.Match();
        // A customer code is never looked up in the price-list register; any other code must name
        // a list there, or the export stops with kPriceListNotFound before the document is touched
        // for that code.
        if (!customer && !lists.AdkNavFind(code, true, true))
            throw Exception(std::string(kPriceListNotFound) + code);
        if (mode == kFilePerRecord) {
            doc.ClearRoot();
            doc.createDefaultNodes();
        }
        if (customer) {
            const std::string number = customerCode_.SubExpressions(2);
            // askExtraData 0 asks no question, so the list code stays the prefix followed by the
            // number.
            writeCustomerPriceList(*doc.NodePriceLists, 0, module_.Selections().CDSArtikelUrval(), number);
            written = std::string(kCustomerPriceListPrefix) + number;
        } else {
            writePriceListNode(*doc.NodePriceLists);
            written = lists.FieldByAdkIndex(kListCode).AsString();
        }
        if (mode == kFilePerRecord) module_.SaveDocument(module_.generatePricelistFilename(written));
    }
    // The one file is named after the last list written; with an empty selection, written is still
    // empty when the name is made.
    if (mode == kOneFile) module_.SaveDocument(module_.generatePricelistFilename(written));
}

void TPriceListExport::writePriceListNode(TXMLNode& container) {
    TAdkDataSet& lists = DataSet(&TExportDataSets::AdkPrislistor);
    TAdkDataSet& prices = DataSet(&TExportDataSets::AdkForsaljningspriser);
    TXMLNode* priceList = container.AddChild(kPriceList);
    TXMLNode* head = priceList->AddChild(kHead);
    TXMLNode* rows = priceList->AddChild(kRows);
    // A head value the document refuses keeps its element, stripped and logged, rather than
    // vanishing without a word.
    module_.Nodes().AddMappedFields(*head, kHead, lists, TRefusedValue::StripAndLogReads);

    // prices is put into list order and fetched whole, then scanned from its start to this list's
    // first row. The rows written are the run that follows, so the sort order must keep a list's
    // rows together; any other order would cut the run short.
    const std::string code = lists.FieldByAdkIndex(kListCode).AsString();
    prices.SetAdkSortOrder(asForsaljningspriserLista);
    FetchAllRecords(prices);
    const TField& list = prices.FieldByAdkIndex(kListCode);
    prices.First();
    while (!prices.Eof() && list.AsString() != code) prices.Next();
    // Rows use Raise: a value the document refuses stops the export instead of being stripped and
    // logged as in the head.
    for (; !prices.Eof() && list.AsString() == code; prices.Next())
        module_.Nodes().AddMappedFields(*rows->AddChild(kRow), "atForsaljningspriser", prices,
                                        TRefusedValue::Raise);
}

void TPriceListExport::writeCustomerPriceLists(TXMLNode& container, int askExtraData,
                                               TDataSet& articleSelection, TDataSet& priceListSelection) {
    // Each row's field 0 is a code: a customer-pattern code or a bare customer number.
    // writeCustomerPriceList adds each list under the document's NodePriceLists.
    for (priceListSelection.First(); !priceListSelection.Eof(); priceListSelection.Next())
        writeCustomerPriceList(container, askExtraData, articleSelection,
                               priceListSelection.Fields(0).AsString());
}

void TPriceListExport::AskExtraData(const TAdkDataSet& customer, std::string& listCode,
                                    std::string& agreement) {
    const TExportContext& context = module_.Context();
    // Both handlers of the customer price-list data must be there before anything is read.
    if (!context.CustomerPricelistData || !context.saveCustomerPricelistData)
        throw Exception(Format(kExportLacks, {kLacksPriceListData}));
    TAdkDataSet& settings = DataSet(&TExportDataSets::AdkPrm);
    // The company settings dataset is opened and fetched only when needed; the own EAN location
    // comes from its first row.
    if (!settings.Active()) settings.MakeOpen();
    if (settings.IsEmpty()) settings.FetchAllNow(false);
    settings.First();
    const std::string ownEanLocation = settings.FieldByAdkIndex(kOwnEanLocation).AsString();
    const std::string eanLocation = customer.FieldByAdkIndex(kCustomerEanLocation).AsString();
    const std::string name = customer.FieldByAdkIndex(kCustomerName).AsString();

    TDataSet& data = *context.CustomerPricelistData;
    TExportCustomerPricelistHelper helper(data);
    // The customer's row in the data is found by its EAN location. An existing row gets
    // UpdateSerial with the name; otherwise a new row is made with the customer's and the
    // company's EAN locations.
    if (helper.FindCustomerInDataSet(eanLocation)) {
        helper.UpdateSerial(name);
    } else {
        helper.CreateCustomerInDataSet(eanLocation, name, ownEanLocation);
    }
    // Nobody may be asked in a run without an operator, nor without the form: the question then
    // counts as dismissed, and the run never waits. The advanced number stays unsaved, as after a
    // dismissal.
    const bool operatorThere = context.Interactive && context.Interactive();
    // A dismissed form throws kNoExtraData before saveCustomerPricelistData, so the data is not
    // saved. On success the list code becomes the helper's serial instead of the prefix and
    // number, and the agreement reference is filled.
    if (!operatorThere || !context.ExtraPriceListData || !context.ExtraPriceListData->Execute(data))
        throw Exception(std::string(kNoExtraData));
    context.saveCustomerPricelistData();
    listCode = helper.ReadSerial();
    agreement = helper.ReadAgreementReference();
}

void TPriceListExport::writeCustomerPriceList(TXMLNode& /*container*/, int askExtraData,
                                              TDataSet& articleSelection, std::string_view code) {
    customerCode_.SetSubject(code);
    // A code the pattern matches gives its sub-expression 2; any other code is taken as the
    // customer number itself. For example, a bare number gives listCode kCustomerPriceListPrefix
    // followed by that number.
    const std::string number = customerCode_.Match() ? customerCode_.SubExpressions(2) : std::string(code);
    std::string listCode = std::string(kCustomerPriceListPrefix) + number;
    TAdkDataSet& customers = DataSet(&TExportDataSets::AdkKunder);
    if (!customers.AdkNavFind(number, true, true)) throw Exception(Format(kCustomerOfListNotFound, {number}));
    std::string agreement;
    if (askExtraData == 1) AskExtraData(customers, listCode, agreement);
    TAdkDatabase* company = customers.Database();
    if (!company) throw Exception(Format(kExportLacks, {kLacksCompany}));

    TXMLNode* priceList = module_.Document().NodePriceLists->AddChild(kPriceList);
    TXMLNode* head = priceList->AddChild(kHead);
    head->SetAttribute("key", listCode);
    head->SetAttribute("customerkey", number);
    AddStripped(*head, "CODE_OF_PRICE_LIST_CODE", listCode);
    AddStripped(*head, "CODE_OF_PRICE_LIST_TEXT", number);
    AddStripped(*head, "CODE_OF_PRICE_LIST_CURRENCY_CODE",
                customers.FieldByAdkIndex(kCustomerCurrency).AsString());
    // The prices come from CustomerPrice without VAT, hence the fixed False.
    AddStripped(*head, "CODE_OF_PRICE_LIST_INCLUDING_VAT", "False");
    AddStripped(*head, "CODE_OF_PRICELIST_AGREEMENT_REFERENCE", agreement);
    TXMLNode* rows = priceList->AddChild(kRows);

    const std::string customerList = customers.FieldByAdkIndex(kCustomerPriceList).AsString();
    // Every row names the customer's own price list with "Customer" before it, not listCode.
    const std::string rowPriceList = "Customer" + customerList;
    const bool excludeZero =
        module_.Settings("CDSExportPricelistsPrefs").FieldByName("EXCLUDE_ZERO_PRICE").AsBoolean();
    // What the selection already holds, so that each article is added once however long it is.
    std::set<std::string, TLessIgnoringCase> selected;
    for (articleSelection.First(); !articleSelection.Eof(); articleSelection.Next())
        selected.insert(articleSelection.Fields(0).AsString());

    TAdkDataSet& articles = DataSet(&TExportDataSets::ADKArtiklar);
    TAdkDataSet& lists = DataSet(&TExportDataSets::AdkPrislistor);
    TAdkDataSet& prices = DataSet(&TExportDataSets::AdkForsaljningspriser);
    articles.SetAdkSortOrder(asArtikelnr);
    FetchAllRecords(articles);
    const TField& articleNumber = articles.FieldByAdkIndex(kArticleNumber);
    const TField& ean = articles.FieldByAdkIndex(kArticleEan);
    // Every article is walked, not only the selected ones. An article gets rows when its base
    // price passes the zero rule and it has an EAN. It is then appended to the article selection,
    // so the selection ends up holding each article written.
    for (articles.First(); !articles.Eof(); articles.Next()) {
        const std::string article = articleNumber.AsString();
        const double basePrice = CustomerPrice(*company, number, article, 1);
        if (excludeZero && basePrice == 0) continue;
        if (TrimView(ean.AsString()).empty()) continue;
        if (selected.insert(article).second) AppendSelectionKey(articleSelection, article);
        AddPriceRow(*rows, rowPriceList, basePrice, "1", true);

        // The customer's price list must exist in the register. This is checked for each article
        // that gets a base row, so a missing list stops the export after that first base row has
        // been added.
        if (!lists.AdkNavFind(customerList, true, true))
            throw Exception(std::string(kCustomersPriceListMissing));
        prices.SetAdkSortOrder(asForsaljningspriserArtNr);
        // An article without sales prices keeps only its base row.
        if (!prices.AdkNavFind(article, true, true)) continue;
        do {
            // With the prices sorted by article, an article's rows lie together, so the first row
            // of another article ends the walk.
            if (prices.FieldByAdkIndex(kPriceArticle).AsString() != article) break;
            // Only rows of the customer's price list whose kPriceNotABracket field is false become
            // quantity rows. For example, a row at quantity 10 gives PRICE_QUANTITY "10", as the
            // dataset's format settings write it, and the customer's price at 10.
            if (prices.FieldByAdkIndex(kListCode).AsString() == customerList &&
                !prices.FieldByAdkIndex(kPriceNotABracket).AsBoolean()) {
                const double quantity = prices.FieldByAdkIndex(kPriceQuantity).AsFloat();
                const double price = CustomerPrice(*company, number, article, quantity);
                if (!(excludeZero && price == 0))
                    AddPriceRow(*rows, rowPriceList, price, FloatToStr(quantity, prices.FormatSettings()),
                                false);
            }
        } while (prices.AdkNavigate(anNext, false) && !prices.Eof());
    }
}

// One row holds the price list, the article's fields with the price, the quantity text, and
// whether it is the quantity-1 base row.
void TPriceListExport::AddPriceRow(TXMLNode& rows, std::string_view priceList, double price,
                                   std::string_view quantity, bool base) {
    TXMLNode* row = rows.AddChild(kRow);
    AddText(*row, "PRICE_PRICE_LIST", priceList);
    writePriceArticleFields(*row, price);
    AddText(*row, "PRICE_QUANTITY", quantity);
    AddText(*row, "PRICE_BASE", base ? "True" : "False");
}

void TPriceListExport::writePriceArticleFields(TXMLNode& row, double price) {
    // The article fields come from whatever record articles stands on, so the caller must have it
    // on the row's article, as the walk in writeCustomerPriceList does.
    const TAdkDataSet& articles = DataSet(&TExportDataSets::ADKArtiklar);
    for (const TArticleElement& element : kArticleElements) {
        if (element.AdkIndex < 0) {
            // The price is formatted with the article dataset's format settings and is not
            // stripped.
            AddText(row, element.Name, FloatToStr(price, articles.FormatSettings()));
        } else {
            AddStripped(row, element.Name, FieldText(articles.FieldByAdkIndex(element.AdkIndex), scratch_));
        }
    }
}

}  // namespace tv
