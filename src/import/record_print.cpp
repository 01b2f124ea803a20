/*
 * Computes and checks a fingerprint of a record's non-empty text fields. PrintOfWritten lists the
 * kit numbers of those fields and hashes each number with its value. HoldsPrint rehashes the
 * listed fields from the current row in the same order and compares the result. Both go through
 * AddValue, so the two agree only when the values normalize alike.
 */
#include "import/record_print.h"

#include <charconv>
#include <string_view>

#include "adk/adk_dataset.h"
#include "core/import_input.h"
#include "platform/data/field.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/trim.h"

namespace tv {
namespace {

// A field's value as the company keeps it: in the kit's code page, without the blanks a fixed-width
// text may carry at its end.
void AddValue(uint64_t& hash, int number, std::string_view value) {
    // Trailing blanks are dropped, so "abc   " and "abc" hash alike.
    value = TrimRightView(value);
    std::string kept;
    // Text the code page cannot hold is passed through it, so the hash is of the value as it will
    // read back.
    if (!Cp1252Holds(value)) value = kept = Cp1252ToUtf8(Utf8ToCp1252(value));
    char digits[16];
    // Each field hashes as its number, "=", its bytes and a 0 byte, so fields 1 and 23 hash
    // differently from fields 12 and 3.
    const char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    for (const char* c = digits; c != end; ++c)
        hash = TContentHash::Step(hash, static_cast<unsigned char>(*c));
    hash = TContentHash::Step(hash, '=');
    for (unsigned char c : value) hash = TContentHash::Step(hash, c);
    hash = TContentHash::Step(hash, 0);
}

bool IsText(const TField& field) {
    return field.DataType() == TFieldType::ftString;
}

}  // namespace

TRecordPrint PrintOfWritten(const TAdkDataSet& dataSet) {
    TRecordPrint print;
    print.Value = TContentHash::kStart;
    // The fields stand in the order of their kit numbers.
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField& field = dataSet.Fields(i);
        if (field.Tag() < 0 || !IsText(field) || field.IsNull()) continue;
        const std::string value = field.AsString();
        if (TrimRightView(value).empty()) continue;
        if (!print.Fields.empty()) print.Fields += ',';
        print.Fields += std::to_string(field.Tag());
        AddValue(print.Value, field.Tag(), value);
    }
    return print;
}

bool HoldsPrint(const TAdkDataSet& dataSet, const TRecordPrint& print) {
    uint64_t value = TContentHash::kStart;
    std::string_view fields = print.Fields;
    while (!fields.empty()) {
        int number = -1;
        const auto [end, error] = std::from_chars(fields.data(), fields.data() + fields.size(), number);
        // A malformed field list gives false rather than raising.
        if (error != std::errc() || number < 0) return false;
        fields.remove_prefix(static_cast<size_t>(end - fields.data()));
        if (!fields.empty()) {
            if (fields.front() != ',') return false;
            fields.remove_prefix(1);
        }
        const TField* field = nullptr;
        try {
            field = &dataSet.FieldByAdkIndex(number);
        } catch (const std::exception&) {
            return false;  // a field the table no longer has
        }
        // A listed field that is no longer text cannot match.
        if (!IsText(*field)) return false;
        AddValue(value, number, field->AsString());
    }
    // An empty field list leaves kStart on both sides, so an empty print matches any row.
    return value == print.Value;
}

}  // namespace tv
