#pragma once
// The kit's structures and the registry of the handles it gives out. A record structure holds one
// record of a table: a value and a "set" mark per field, the sort order, filters, the cursor of the
// last record read and, for a head, its rows. A rows block is what AdkCreateDataRow makes: empty
// rows that are filled and linked into a head with AdkSetData. Handles are numbers that are never
// given out twice, so a freed handle cannot reach a later structure.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/adk_abi.h"
#include "schema_types.h"

namespace tv::kit {

struct Value {
    bool isNull = true;
    bool flag = false;
    double number = 0;
    int32_t date = 0;  // a date number, or a date-time number for a time stamp
    std::string text;  // Windows-1252

    // Back to the values above in place, the text keeping its memory for the next record's.
    void Clear() {
        isNull = true;
        flag = false;
        number = 0;
        date = 0;
        text.clear();
    }
};

// A value as the company database compares it (see sql_expr.h): folded text, number or integer.
struct KeyValue {
    enum Kind : uint8_t { Int, Real, Text } kind = Int;
    int64_t i = 0;
    double d = 0;
    std::string s;
};

struct Condition {
    int field;
    KeyValue key;
};

struct Record {
    explicit Record(const TableDef& t);
    void ClearValues();  // values, marks and rows
    bool AnySet() const;

    const TableDef* table;
    const FieldDef* const* fields;  // the table's field definitions by number (FieldsByNumber)
    std::vector<Value> values;      // by field number, 0..max
    std::vector<uint8_t> set;   // the caller wrote the field since the last load or reset
    std::vector<std::unique_ptr<Record>> rows;
    bool rowsDirty = false;
    uintptr_t handle = 0;  // 0 until handed out

    const SortDef* sort = nullptr;
    std::vector<Condition> filters;
    std::vector<Condition> range;
    bool hasCursor = false;
    int64_t cursorRowid = 0;
    const SortDef* cursorSort = nullptr;
    std::vector<KeyValue> cursorKeys;  // the order keys of the cursor record under cursorSort
    bool loaded = false;               // values hold a stored record

    // A walk's move reads of a register's record only the fields its reader read before (`wanted`,
    // marked by the getters) with the key and order fields: a reader that wants a few fields of
    // each record does not have every field copied. The others are absent until one of them is
    // read, when the kit completes the record (Company::Complete).
    std::string wanted;           // by field: 1 where a getter read it
    uint32_t wantedChanges = 0;   // counts the fields marked in `wanted`
    std::vector<uint8_t> absent;  // by field: not yet read from the record loaded
    bool partial = false;         // some field is absent
    int64_t partialRowid = 0;     // the record loaded, and the company's data version then
    uint32_t partialVersion = 0;
};

struct RowsBlock {
    const TableDef* table;
    std::vector<std::unique_ptr<Record>> rows;
    uintptr_t handle = 0;
};

class Handles {
public:
    AdkHandle Adopt(std::unique_ptr<Record> record);
    AdkHandle Adopt(std::unique_ptr<RowsBlock> rows);
    // A handle for a row that a head or rows block owns (the same handle on every call).
    AdkHandle Borrow(Record& row);

    Record* FindRecord(AdkHandle h) const {
        // A walk asks for the same structure call after call: the entry found last answers it.
        const uintptr_t id = reinterpret_cast<uintptr_t>(h);
        if (id && id == lastId_) return lastEntry_->record;
        const Entry* e = Find(h);
        return e ? e->record : nullptr;
    }
    RowsBlock* FindRows(AdkHandle h) const;
    bool Owns(AdkHandle h) const;  // a structure the caller made (not a borrowed row)

    // Frees a structure the caller owns, with the handles of its rows.
    bool Free(AdkHandle h);
    // Calls `visit` with every record structure the caller made.
    template <typename Visit>
    void ForEachOwnedRecord(Visit visit) {
        for (auto& [id, record] : records_) visit(*record);
    }
    // Forgets the borrowed handles of rows that are about to be dropped.
    void ForgetRows(const std::vector<std::unique_ptr<Record>>& rows);
    void Clear();

private:
    struct Entry {
        Record* record = nullptr;
        RowsBlock* rows = nullptr;
        bool owned = false;
    };
    uintptr_t Next();
    // The entry of a handle, or null; the one found last is kept, as a walk asks for the same
    // structure call after call.
    const Entry* Find(AdkHandle h) const;

    uintptr_t next_ = 0x10000;
    std::unordered_map<uintptr_t, Entry> entries_;
    mutable uintptr_t lastId_ = 0;  // 0: none kept (entries are dropped only by erase, which clears it)
    mutable const Entry* lastEntry_ = nullptr;
    std::unordered_map<uintptr_t, std::unique_ptr<Record>> records_;
    std::unordered_map<uintptr_t, std::unique_ptr<RowsBlock>> blocks_;
};

}  // namespace tv::kit
