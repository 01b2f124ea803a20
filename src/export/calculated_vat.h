#pragma once
// VAT of a sales document calculated in whole hundredths from the document's own rates and
// amounts, beside the VAT total the business system stores for it. Every product of a rate (in
// percent) and an amount is taken on the exact decimals the two stored numbers read as (the
// shortest decimal that reads back as the same double), and rounded to a whole hundredth with
// halves going to the even neighbour, so 25 % of 12.62 is 315.5 and gives 316, never the 315 a
// binary product near 315.49999 would give.

#include <cstdint>
#include <string_view>

namespace tv {

class TAdkDataSet;

// a × b on exact decimals, rounded half to even.
int64_t RoundedProduct(double a, double b);

class TCalculatedVat {
public:
    // Reads the rates of VAT codes 1 to 4, the freight and its VAT code, the dispatch fee and the
    // stored total of the head record the dataset stands on. The freight has VAT only with a VAT
    // code; the dispatch fee always has VAT code 1's.
    explicit TCalculatedVat(const TAdkDataSet& head);

    // The VAT of the row the rows dataset stands on (0 without a VAT code), added to the rows' sum.
    int64_t AddRow(const TAdkDataSet& rows);

    int64_t Freight() const { return fFreight; }
    int64_t DispatchFee() const { return fDispatchFee; }
    int64_t RowSum() const { return fRowSum; }
    int64_t Total() const { return fRowSum + fFreight + fDispatchFee; }
    // The whole calculated VAT (rows, freight and fee) against the stored total, for orders and
    // invoices alike: a document whose stored total holds its freight and fee VAT differs by 0.
    int64_t Difference() const { return Total() - fStored; }

private:
    // The rate of a VAT code "1" to "4"; any other code has none.
    double RateOf(std::string_view code) const;

    double fRates[4] = {};
    int64_t fFreight = 0;
    int64_t fDispatchFee = 0;
    int64_t fStored = 0;
    int64_t fRowSum = 0;
};

}  // namespace tv
