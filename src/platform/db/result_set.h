#pragma once
// The rows a statement gave back, read at once: each column's name and the field it becomes, and
// every row's cells. Both databases of the ADO stand-in answer with it.

#include "platform/data/row_source.h"
#include "platform/data/value_view.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv::db_detail {

// The longest text a String field holds; a longer one is a Memo.
inline constexpr int kLongestString = 8000;

struct Cell {
    TValueView::Kind kind = TValueView::Kind::Null;
    bool blob = false;
    std::int64_t integer = 0;
    double number = 0;  // also a date or time, as a TDateTime
    std::string text;   // UTF-8, or the bytes of a blob
};

struct TResultField {
    TRowColumn column;
    bool isoDates = false;  // the cells are date-time texts to read as TDateTime
};

struct ResultSet {
    bool hasColumns = false;
    std::vector<std::string> names;
    std::vector<std::string> declaredTypes;  // as a SQLite table declares the column; empty for expressions
    std::vector<TResultField> fields;        // what the columns become, one per name
    std::vector<std::vector<Cell>> rows;
};

}  // namespace tv::db_detail
