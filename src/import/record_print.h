#pragma once
// What a record the import made holds in the text fields it wrote, as the company keeps them: a
// later run of the same file tells by it whether the record under that number is still the one the
// import made, or one the number went to since (the company put back from a copy taken before the
// run, and another record made). Only texts count: a mark, a date or an amount that the import or
// the business system sets again after the record was made would tell a record from itself.

#include <cstdint>
#include <string>

namespace tv {

class TAdkDataSet;

struct TRecordPrint {
    std::string Fields;  // the kit numbers of the text fields, ascending, joined by ","
    uint64_t Value = 0;  // a hash of their values
    bool operator==(const TRecordPrint&) const = default;
};

// The print of the current row of `dataSet`, a record the import has just written: its text fields
// that are not empty (on a new record, those the import wrote).
TRecordPrint PrintOfWritten(const TAdkDataSet& dataSet);
// Whether the current row of `dataSet` holds in the fields of `print` what they held when it was taken.
bool HoldsPrint(const TAdkDataSet& dataSet, const TRecordPrint& print);

}  // namespace tv
