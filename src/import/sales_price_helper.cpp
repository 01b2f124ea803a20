/*
 * Reads and writes sales prices for the sales-price import. Prices are found through the shared
 * sales-price dataset: a kit sort order plus a test on list, and for brackets on quantity, that
 * FindPriceOfArticle applies. Each write builds a TRawSalesPrice. It sets list and article when
 * made, then takes chained Set calls for price or quantity, then makes one kit call, and it frees
 * its record on every way out. A nonzero kit return code raises the kit's own text. DeleteAll
 * walks the articles remembered by AddForDelete, collects their brackets in the list, and then
 * deletes them one by one.
 */
#include "import/sales_price_helper.h"

#include "adk/adk_error_text.h"
#include "import/import_messages.h"
#include "import/import_xml.h"
#include "import/price_walk.h"

namespace tv {

namespace {

inline constexpr int kSalesPriceTable = 37;
inline constexpr int kPriceListField = 0;
inline constexpr int kArticleField = 1;
inline constexpr int kQuantityField = 2;
inline constexpr int kPriceField = 3;

// A kit call that failed raises the kit's own text ("Visma Integration felkod ...").
void Require(const AdkErrorRec& err) {
    // Any nonzero return code counts as a failure.
    if (err.lRc != 0) throw Exception(AdkErrorText(err, ""));
}

// One raw record of the sales-price table holding list and article, freed on every way out.
class TRawSalesPrice {
public:
    // Creating the record can fail without a return code, so an unassigned handle is checked
    // first. If setting list or article fails, construction does not finish and the destructor
    // will not run, so the record is freed here before the rethrow.
    TRawSalesPrice(const std::string& article, const std::string& priceList)
        : fData(AdkCreateData(kSalesPriceTable)) {
        if (!AdkDataAssigned(fData)) throw Exception(std::string(kNoSalesPriceRecord));
        try {
            Require(AdkSetStr(fData, kPriceListField, priceList));
            Require(AdkSetStr(fData, kArticleField, article));
        } catch (...) {
            AdkDeleteStructAfterFailure(fData);
            throw;
        }
    }
    ~TRawSalesPrice() { AdkDeleteStructAfterFailure(fData); }
    // Copying is deleted so that each handle is freed exactly once.
    TRawSalesPrice(const TRawSalesPrice&) = delete;
    TRawSalesPrice& operator=(const TRawSalesPrice&) = delete;

    // Returns the record itself so that calls chain, as in Set(kPriceField,
    // price).Set(kQuantityField, quantity).Add().
    TRawSalesPrice& Set(int field, double value) {
        Require(AdkSetDouble(fData, field, value));
        return *this;
    }
    void Add() { Require(AdkAdd(fData)); }
    void Update() { Require(AdkUpdate(fData)); }
    void Delete() { Require(AdkDelete(fData)); }

private:
    TAdkData fData;
};

}  // namespace

TImportSalesPriceHelper::TImportSalesPriceHelper(TAdkDataSet& salesPrices) : fPrices(salesPrices) {}

bool TImportSalesPriceHelper::FindBasePrice(const std::string& article, const std::string& priceList) {
    // This order walks base prices only, by article and then list.
    return FindPriceOfArticle(fPrices, asForsaljningspriserGrundArtNr, kArticleField, article, [&] {
        return SameKeyText(fPrices.FieldByAdkIndex(kPriceListField).AsString(), priceList);
    });
}

bool TImportSalesPriceHelper::FindStafflPrice(const std::string& article, const std::string& priceList,
                                              double quantity) {
    // Brackets only, by article, list and quantity.
    return FindPriceOfArticle(fPrices, asForsaljningspriserInteGrundArtnr, kArticleField, article, [&] {
        // The quantity must match exactly: a bracket stored at 2.5 is found only by 2.5.
        return SameKeyText(fPrices.FieldByAdkIndex(kPriceListField).AsString(), priceList) &&
               fPrices.FieldByAdkIndex(kQuantityField).AsFloat() == quantity;
    });
}

void TImportSalesPriceHelper::AddSalesPrice(const std::string& article, const std::string& priceList,
                                            double price) {
    // The temporary lives to the end of the full expression, so its record is freed right after
    // Add, or after Add throws.
    TRawSalesPrice(article, priceList).Set(kPriceField, price).Add();
}

void TImportSalesPriceHelper::AddSalesPrice2(const std::string& article, const std::string& priceList,
                                             double quantity, double price) {
    TRawSalesPrice(article, priceList).Set(kPriceField, price).Set(kQuantityField, quantity).Add();
}

void TImportSalesPriceHelper::UpdateSalesPrice(const std::string& article, const std::string& priceList,
                                               double price) {
    // The quantity is set to 0 explicitly, so the update is applied to the list's base price.
    TRawSalesPrice(article, priceList).Set(kPriceField, price).Set(kQuantityField, 0).Update();
}

void TImportSalesPriceHelper::DeleteSalesPrice(const std::string& article, const std::string& priceList,
                                               double quantity) {
    // No price is set: list, article and quantity are enough to name the price to delete.
    TRawSalesPrice(article, priceList).Set(kQuantityField, quantity).Delete();
}

void TImportSalesPriceHelper::AddForDelete(const std::string& article) {
    // insert reports true only for a new article, so remembering "A", "B", "A" leaves fForDelete
    // as A, B.
    if (fRemembered.insert(article).second) fForDelete.push_back(article);
}

void TImportSalesPriceHelper::ClearDeleteList() {
    fForDelete.clear();
    fRemembered.clear();
}

void TImportSalesPriceHelper::DeleteAll(const std::string& priceList, TWindowTurns& turns) {
    fPrices.SetAdkSortOrder(asForsaljningspriserInteGrundArtnr);
    std::vector<TData> rows;
    for (const std::string& article : fForDelete) {
        turns.ItemDone();
        // The records read for the previous article are dropped before each new search.
        fPrices.EmptyDataSet();
        // Collected first, deleted after the walk: deleting while walking would move the kit's
        // cursor under it.
        for (bool read = fPrices.AdkNavFind(article, false, true);
             read && fPrices.FieldByAdkIndex(kArticleField).AsString() == article;
             read = fPrices.AdkNavNext()) {
            const double quantity = fPrices.FieldByAdkIndex(kQuantityField).AsFloat();
            // Only rows of the given list with a nonzero quantity are collected, so base prices
            // stay.
            if (fPrices.FieldByAdkIndex(kPriceListField).AsString() == priceList && quantity != 0)
                rows.push_back({article, priceList, quantity});
        }
    }
    // Each deleted row also counts a turn, so the turns total the articles plus the rows deleted.
    for (const TData& row : rows) {
        turns.ItemDone();
        DeleteSalesPrice(row.ArticleNo, row.Pricelist, row.Quantity);
    }
}

}  // namespace tv
