/*
 * Builds one index over the generated table list on first use and answers the kit's look-ups from
 * it: tables by number, all tables in generated order, and each table's fields by field number.
 * Sort orders and key fields are searched in the table definition itself. The key helpers derive
 * from a field's type how the indexes compare it.
 */
#include "catalogue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "kit_catalogue.inc"

namespace tv::kit {
namespace {

// Table numbers index byNumber and fields directly, so every generated table number must lie in
// 0..127.
struct Index {
    std::array<const TableDef*, 128> byNumber{};
    std::vector<const TableDef*> all;
    // fields[table no][field no]
    std::vector<std::vector<const FieldDef*>> fields;
};

// Built once by its first caller and kept for the life of the program, so every pointer it hands
// out stays valid.
const Index& TheIndex() {
    static const std::unique_ptr<Index> index = [] {
        auto ix = std::make_unique<Index>();
        ix->fields.resize(ix->byNumber.size());
        for (const TableDef& t : generated::kTables) {
            ix->byNumber[static_cast<size_t>(t.no)] = &t;
            ix->all.push_back(&t);
            auto& f = ix->fields[static_cast<size_t>(t.no)];
            // One slot per number up to maxField, null where no field has that number: fields 0, 1
            // and 4 with maxField 5 leave slots 2, 3 and 5 null.
            f.assign(static_cast<size_t>(t.maxField) + 1, nullptr);
            for (uint16_t i = 0; i < t.fieldCount; ++i) f[static_cast<size_t>(t.fields[i].no)] = &t.fields[i];
        }
        return ix;
    }();
    return *index;
}

}  // namespace

// Null for a number outside 0..127 or one that no table uses.
const TableDef* FindTable(int no) {
    const Index& ix = TheIndex();
    if (no < 0 || static_cast<size_t>(no) >= ix.byNumber.size()) return nullptr;
    return ix.byNumber[static_cast<size_t>(no)];
}

const FieldDef* FindField(const TableDef& table, int no) {
    if (no < 0 || no > table.maxField) return nullptr;
    return TheIndex().fields[static_cast<size_t>(table.no)][static_cast<size_t>(no)];
}

const FieldDef* const* FieldsByNumber(const TableDef& table) {
    return TheIndex().fields[static_cast<size_t>(table.no)].data();
}

const SortDef* FindSort(const TableDef& table, int constant) {
    for (uint16_t i = 0; i < table.sortCount; ++i)
        if (table.sorts[i].constant == constant) return &table.sorts[i];
    return nullptr;
}

// The first sort order listed counts as the default.
const SortDef* DefaultSort(const TableDef& table) {
    return table.sortCount ? &table.sorts[0] : nullptr;
}

const std::vector<const TableDef*>& AllTables() {
    return TheIndex().all;
}

const char* CompanyDdl() {
    return generated::kCompanyDdl;
}

KeyKind KeyKindOf(const TableDef& table, const FieldDef& field) {
    switch (field.type) {
        case FieldType::Char:
            return KeyKind::Text;
        case FieldType::Bool:
            return KeyKind::Flag;
        case FieldType::Date:
            // Time stamps of a table that keeps them as Unix seconds compare as numbers; other
            // dates compare as their text.
            return field.stamp && table.stampUnix ? KeyKind::StampNumber : KeyKind::DateText;
        default:
            return KeyKind::Number;
    }
}

bool IsKeyField(const TableDef& table, int no) {
    return std::find(table.pk, table.pk + table.pkCount, no) != table.pk + table.pkCount;
}

std::string KeyExpressionOf(const TableDef& table, const FieldDef& field) {
    return KeyExpression(field.column, KeyKindOf(table, field), IsKeyField(table, field.no));
}

}  // namespace tv::kit
