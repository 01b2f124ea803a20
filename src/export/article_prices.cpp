/*
 * Reads sales prices, purchase prices and translated names of articles out of kit datasets. Each
 * method sets a sort order on its dataset. ForEachRecordOfArticle then seeks the article's first
 * record and visits records while the article field still matches, and the method copies fields of
 * each visited record into its result. The sort order and record position stay changed afterwards.
 */
#include "export/article_prices.h"

#include "export/export_messages.h"
#include "platform/data/field.h"
#include "platform/rtl/format.h"

namespace tv {
namespace {

// Positions the dataset on the article's first record in the current sort order and calls
// `visit` for that record and each that follows while kit field `articleField` holds the same
// article, letter case ignored.
template <class Visit>
void ForEachRecordOfArticle(TAdkDataSet& data, const std::string& article, int articleField, Visit&& visit) {
    // The walk stops at the first record of another article, so it relies on the sort order set
    // before each call to keep one article's records together; an article without records calls
    // visit zero times.
    for (bool read = data.AdkNavFind(article, true, true);
         read && AnsiSameText(data.FieldByAdkIndex(articleField).AsString(), article);
         read = data.AdkNavNext())
        visit();
}

TAdkDataSet& Required(TAdkDataSet* data, std::string_view what) {
    // A helper without the dataset fails with a message naming what it lacks instead of
    // dereferencing null.
    if (!data) throw Exception(Format(kArticleExportLacks, {what}));
    return *data;
}

}  // namespace

TArticlePrices TArticlePriceExportHelper::GetPriceForArticles(const TStrings& articles,
                                                              std::string_view priceList) {
    TAdkDataSet& prices = Required(salesPrices_, kLacksSalesPrices);
    TArticlePrices result;
    // Each listed article gets an entry, empty if it has no price in the list; a name listed twice
    // gets one entry.
    for (int i = 0; i < articles.Count(); ++i) result.try_emplace(articles.Strings(i));
    prices.SetAdkSortOrder(asForsaljningspriserArtNr);
    for (auto& entry : result) {
        std::vector<TArticlePrice>& list = entry.second;
        ForEachRecordOfArticle(prices, entry.first, 1, [&] {
            std::string code = prices.FieldByAdkIndex(0).AsString();
            // Records of other price lists are skipped, with letter case ignored; the record's own
            // code is the one kept.
            if (!AnsiSameText(code, priceList)) return;
            list.push_back(
                {std::move(code), prices.FieldByAdkIndex(3).AsFloat(), prices.FieldByAdkIndex(2).AsFloat()});
        });
    }
    return result;
}

std::vector<TPurchasePrice> TArticlePriceExportHelper::GetSupplierPricesForArticle(
    const std::string& article) {
    TAdkDataSet& prices = Required(purchasePrices_, kLacksPurchasePrices);
    std::vector<TPurchasePrice> result;
    prices.SetAdkSortOrder(asInkopspriserArtnrAlla);
    ForEachRecordOfArticle(prices, article, 0, [&] {
        result.push_back({prices.FieldByAdkIndex(1).AsString(), prices.FieldByAdkIndex(3).AsFloat(),
                          prices.FieldByAdkIndex(2).AsFloat(), prices.FieldByAdkIndex(4).AsString()});
    });
    return result;
}

std::vector<TArticleLanguage> TArtExportHelper_Language::GetTranslationsForArticle(
    const std::string& article) {
    std::vector<TArticleLanguage> result;
    names_.SetAdkSortOrder(asArtikelbenamningNr);
    ForEachRecordOfArticle(names_, article, 1, [&] {
        result.push_back({names_.FieldByAdkIndex(1).AsString(), names_.FieldByAdkIndex(0).AsString(),
                          names_.FieldByAdkIndex(2).AsString(), names_.FieldByAdkIndex(3).AsString()});
    });
    return result;
}

}  // namespace tv
