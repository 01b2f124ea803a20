#pragma once
// The selection tables of the export: one single-column table per kind, emptied and filled by each
// export of its kind (and by the writers for their includes), read in their order by the writers.
// The customer and contact selections refuse a key that already stands there. The change look-ups
// fill their own table of keys with change times.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/client_data_set.h"
#include "platform/data/db_error.h"
#include "platform/rtl/component.h"

namespace tv {

// Keys in the order they were read, held as one text with the end of each: a large selection
// without a row or a string each (a million customer numbers take some 11 MB).
class TKeyList {
public:
    void Add(std::string_view key);
    size_t Count() const { return ends_.size(); }
    std::string_view operator[](size_t i) const {
        const size_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(start, ends_[i] - start);
    }

private:
    std::string text_;
    std::vector<uint32_t> ends_;
};

// A customer's own price list in the price-list selection: this prefix and the customer's number.
inline constexpr std::string_view kCustomerPriceListPrefix = "Customer:";

class TSelectionTables;
using TSelectionTable = TClientDataSet& (TSelectionTables::*)() const;

class TSelectionTables : public TComponent {
public:
    explicit TSelectionTables(TComponent* owner = nullptr);

    // The customer selection and the price-list codes can stand for rows not posted yet (the export
    // of every customer into one file walks the register instead of reading a row per customer):
    // their accessors post those rows first, so a table read always holds what was put into it.
    TClientDataSet& CDSArtikelUrval() const { return *articles_; }
    TClientDataSet& CDSBestUrval() const { return *best_; }
    TClientDataSet& CDSKontaktUrval() const { return *contacts_; }
    TClientDataSet& CDSKundUrval() const {
        PostStanding(*customers_);
        return *customers_;
    }
    TClientDataSet& CDSFakturaUrval() const { return *invoices_; }
    TClientDataSet& CDSOffertUrval() const { return *offers_; }
    TClientDataSet& CDSOrderUrval() const { return *orders_; }
    TClientDataSet& CDSPrislistUrval() const {
        PostStanding(*priceLists_);
        return *priceLists_;
    }
    TClientDataSet& CDSLevFakturaUrval() const { return *supplierInvoices_; }
    TClientDataSet& CDSLeverantorUrval() const { return *suppliers_; }
    // "key" (60 characters) and "timestamp": a change time as its query gave it, a date-time or
    // whole Unix seconds, each read by its look-up as its kind says (timestamp_kinds.h).
    TClientDataSet& CDSTimeStampUrval() const { return *timestamps_; }

    // The table, about to be emptied and filled afresh: the rows it stood for are dropped unposted.
    TClientDataSet& ToFillAfresh(TSelectionTable table);
    // Posts the rows `table` stands for (any dataset: only those two can stand for rows).
    void PostStanding(TDataSet& table) const;

    // The customer selection, empty and standing for nothing, stands for every key of `keys` (as the
    // kit gave it; trimmed in its row) when `table` is it and every key is one the table holds as
    // it is: trimmed and within the column, so that no two clash and each finds its own record.
    // False, nothing changed, otherwise.
    bool StandForCustomers(TDataSet& table, std::shared_ptr<const TKeyList> keys);
    // The keys the customer selection stands for when `table` is it and holds no posted row; null
    // otherwise.
    std::shared_ptr<const TKeyList> WalkedCustomers(const TDataSet& table) const;
    // The price-list selection, empty, stands for the code of each key of `keys`
    // (kCustomerPriceListPrefix + key) added by StandForNextCode, in order.
    void StandForCodes(std::shared_ptr<const TKeyList> keys);
    // True, the code added unposted, when the next key the codes stand for is `number`; false when
    // the code is to be added as a row (nothing standing, or another number: a record found anew).
    bool StandForNextCode(std::string_view number);

private:
    // Null when the table stands for nothing. The customers stand for every key, the codes for
    // the first `codeCount_`.
    mutable std::shared_ptr<const TKeyList> standingCustomers_;
    mutable std::shared_ptr<const TKeyList> standingCodes_;
    mutable size_t codeCount_ = 0;
    TClientDataSet* articles_;
    TClientDataSet* best_;
    TClientDataSet* contacts_;
    TClientDataSet* customers_;
    TClientDataSet* invoices_;
    TClientDataSet* offers_;
    TClientDataSet* orders_;
    TClientDataSet* priceLists_;
    TClientDataSet* supplierInvoices_;
    TClientDataSet* suppliers_;
    TClientDataSet* timestamps_;
};

// Raised by a selection that holds each key once (customers, contacts) for a key it holds already:
// kSelectionKeyTwice naming the key, followed by the dataset's own "Key violation.".
TV_DECLARE_EXCEPTION(ESelectionKeyTwice, EDatabaseError);

// Appends one row holding `key` in the table's column (a number column converts the text with the
// process's number format, and raises when it is no number).
void AppendSelectionKey(TDataSet& selection, std::string_view key);

}  // namespace tv
