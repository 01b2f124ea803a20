// Sort orders, walking, finding, filters and the parcel range, on the demo company.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit_library.h"

namespace tv::kit_test {
namespace {

// Each test gets its own freshly seeded demo company, so records added or moved by one test never
// reach another.
class DemoCompany : public ::testing::Test {
protected:
    OpenCompany company{{DemoFixture()}};
};

// The key text of the record a structure holds: a text field, or a number as an integer.
std::string Key(AdkHandle h, int table, int field) {
    // The field's type decides how the key is read. A double is truncated toward zero through long
    // long, so 120.0 reads as "120". Any other type is read as text through GetStr with its
    // default 200-byte buffer.
    int32_t type = 0;
    K().GetType(h, field, &type);
    if (type == ADK_TYPE_DOUBLE) {
        double d = 0;
        K().GetDouble(h, field, &d);
        return std::to_string(static_cast<long long>(d));
    }
    return GetStr(h, field);
}

// Starts with First (forward) or Last (backward), then steps with Next or Previous, collecting one
// key per record. The loop stops on the first nonzero code of any kind, and the check after it
// says which end code that must be.
std::vector<std::string> Walk(AdkHandle h, int table, int field, bool forward) {
    std::vector<std::string> keys;
    AdkErrorRec e = forward ? K().First(h) : K().Last(h);
    while (e.lRc == 0) {
        keys.push_back(Key(h, table, field));
        e = forward ? K().Next(h) : K().Previous(h);
    }
    // On an empty table the very first move fails, so the expected codes swap: First answers
    // begin-of-table and Last answers end-of-table. A walk that did read records ends with
    // end-of-table going forward and begin-of-table going back.
    EXPECT_EQ(e.lRc, forward ? (keys.empty() ? ADK_ERR_BEGIN_OF_TABLE : ADK_ERR_END_OF_TABLE)
                             : (keys.empty() ? ADK_ERR_END_OF_TABLE : ADK_ERR_BEGIN_OF_TABLE));
    return keys;
}

// what labels failures. A sort of -1 means SetSortOrder is never called. field is the one Key
// reads from each record, and keys is the forward order.
struct WalkCase {
    const char* what;
    int table, sort, field;
    std::vector<std::string> keys;
};

TEST_F(DemoCompany, EachSortOrderWalksItsIndexBothWays) {
    // Keys need not rise, because each order follows its own index rather than the field that is
    // read. Customers by name put 1002 first, and the bracket prices walk 9 before 8.
    const WalkCase cases[] = {
        {"customers by number", 0, 0, 0, {"1001", "1002", "1003"}},
        {"customers by name, letters folded", 0, 1, 0, {"1002", "1003", "1001"}},
        {"articles by number", 1, 16, 0, {"A100", "A200", "A300"}},
        {"orders by number", 2, 9, 0, {"1", "2"}},
        {"base sales prices by article", 37, 118, 3, {"10", "11", "120"}},
        {"bracket sales prices by article", 37, 119, 3, {"9", "8"}},
        {"base purchase prices by article", 38, 123, 3, {"5", "80"}},
        {"bracket purchase prices by article", 38, 124, 3, {"4"}},  // 4.5 as an integer
        {"parcels by order", 53, 152, 0, {"1", "3", "2"}},
        {"settings: one record", 27, -1, 0, {"Demof\xF6retaget"}},
        {"an empty table", 12 + 1, 28, 0, {}},
    };
    // Each case makes and frees its own structure. A failing ASSERT returns from the whole test
    // and skips the DeleteStruct.
    for (const auto& c : cases) {
        AdkHandle h = K().CreateData(c.table);
        // Only the settings case skips SetSortOrder, so the order a fresh structure starts with
        // must still reach its one record.
        if (c.sort >= 0) {
            ASSERT_EQ(K().SetSortOrder(h, c.sort).lRc, 0) << c.what;
        }
        EXPECT_EQ(Walk(h, c.table, c.field, true), c.keys) << c.what;
        // The backward walk must give exactly the reverse. For the empty table both lists are
        // empty, which exercises the swapped end codes in Walk.
        std::vector<std::string> back(c.keys.rbegin(), c.keys.rend());
        EXPECT_EQ(Walk(h, c.table, c.field, false), back) << c.what;
        K().DeleteStruct(h);
    }
}

TEST_F(DemoCompany, NextWithoutACursorStartsAtTheFirstAndTheEndsStay) {
    AdkHandle h = K().CreateData(1);
    // A fresh structure has no cursor yet, so Next acts like First and lands on A100.
    ASSERT_EQ(K().Next(h).lRc, 0);
    EXPECT_EQ(GetStr(h, 0), "A100");
    ASSERT_EQ(K().Last(h).lRc, 0);
    // At the last record Next fails and keeps failing without moving. The cursor stays on the last
    // record, so the Previous below gives A200.
    EXPECT_EQ(K().Next(h).lRc, ADK_ERR_END_OF_TABLE);
    EXPECT_EQ(K().Next(h).lRc, ADK_ERR_END_OF_TABLE);
    ASSERT_EQ(K().Previous(h).lRc, 0);
    EXPECT_EQ(GetStr(h, 0), "A200");
    ASSERT_EQ(K().First(h).lRc, 0);
    EXPECT_EQ(K().Previous(h).lRc, ADK_ERR_BEGIN_OF_TABLE);
    // The Ex forms walk the same way.
    EXPECT_EQ(K().FirstEx(h, 1).lRc, 0);
    // With 1 here and 0 below, the Ex forms still move like their plain forms: both pairs end on
    // A200, the middle of the three articles.
    EXPECT_EQ(K().NextEx(h, 1).lRc, 0);
    EXPECT_EQ(GetStr(h, 0), "A200");
    EXPECT_EQ(K().LastEx(h, 0).lRc, 0);
    EXPECT_EQ(K().PreviousEx(h, 0).lRc, 0);
    EXPECT_EQ(GetStr(h, 0), "A200");
    K().DeleteStruct(h);
}

// Each move goes on from the record before it: across names that fold to the same key (the number
// decides), and from a record read under another order, in the order set since.
TEST_F(DemoCompany, AMoveGoesOnFromTheCursorAcrossEqualKeysAndUnderTheOrderSetSince) {
    // The add uses its own structure and frees it at once, so the walks below start from a
    // structure with no cursor.
    AdkHandle add = K().CreateData(0);
    K().SetStr(add, 0, "1000");
    K().SetStr(add, 1, "cecilia EK ");
    ASSERT_EQ(K().Add(add).lRc, 0);
    K().DeleteStruct(add);

    AdkHandle h = K().CreateData(0);
    ASSERT_EQ(K().SetSortOrder(h, 1).lRc, 0);
    // The new customer 1000 sits just before 1003, because the smaller number settles the tie. The
    // backward walk breaks the tie the same way in reverse.
    const std::vector<std::string> byName{"1002", "1000", "1003", "1001"};
    EXPECT_EQ(Walk(h, 0, 0, true), byName);
    EXPECT_EQ(Walk(h, 0, 0, false), std::vector<std::string>(byName.rbegin(), byName.rend()));

    // Under the number order First gives 1000 and Next gives 1001. That cursor then carries into
    // the name order set next.
    ASSERT_EQ(K().SetSortOrder(h, 0).lRc, 0);
    ASSERT_EQ(K().First(h).lRc, 0);
    ASSERT_EQ(K().Next(h).lRc, 0);
    EXPECT_EQ(GetStr(h, 0), "1001");
    ASSERT_EQ(K().SetSortOrder(h, 1).lRc, 0);  // 1001 is last by name
    // Next from 1001 hits the end, yet Previous still moves from 1001 to 1003. A failed move
    // therefore leaves the cursor on the record it had.
    EXPECT_EQ(K().Next(h).lRc, ADK_ERR_END_OF_TABLE);
    ASSERT_EQ(K().Previous(h).lRc, 0);
    EXPECT_EQ(GetStr(h, 0), "1003");
    // Back under numbers, Previous from 1003 gives 1002. Then, under names, Next from 1002 gives
    // 1000, its neighbour in the byName list.
    ASSERT_EQ(K().SetSortOrder(h, 0).lRc, 0);
    ASSERT_EQ(K().Previous(h).lRc, 0);
    EXPECT_EQ(GetStr(h, 0), "1002");
    ASSERT_EQ(K().SetSortOrder(h, 1).lRc, 0);
    ASSERT_EQ(K().Next(h).lRc, 0);
    EXPECT_EQ(GetStr(h, 0), "1000");
    K().DeleteStruct(h);
}

// Each case sets one key field, as text or as a number, under the given sort order. It then names
// the field-0 key of the record Find must load, or expects not found.
struct FindCase {
    const char* what;
    int table, sort, field;
    const char* text;  // nullptr: the number below
    double number;
    const char* found;  // key of the record found, nullptr: 115
};

TEST_F(DemoCompany, FindMatchesTheSetKeyFieldsOfTheSortOrder) {
    // Text keys match regardless of letter case and trailing blanks, but leading blanks count.
    // Numbers match only exactly, so 1.5 finds neither order 1 nor order 2. The last two cases
    // search by a foreign key and check the found record's own field 0.
    const FindCase cases[] = {
        {"exact", 0, 0, 0, "1001", 0, "1001"},
        {"letter case", 1, 16, 0, "a100", 0, "A100"},
        {"trailing blanks", 1, 16, 0, "A100  ", 0, "A100"},
        {"leading blanks count", 1, 16, 0, "  A100", 0, nullptr},
        {"Nordic letters folded", 0, 1, 1,
         "\xC5SA \xD6"
         "BERG AB",
         0, "1001"},
        {"no such article", 1, 16, 0, "A999", 0, nullptr},
        {"number exact", 2, 9, 0, nullptr, 2, "2"},
        {"number not rounded", 2, 9, 0, nullptr, 1.5, nullptr},
        {"customer's contacts", 69, 191, 3, "1001", 0, "1"},
        {"orders of a customer", 2, 49, 14, "1002", 0, "2"},
    };
    for (const auto& c : cases) {
        AdkHandle h = K().CreateData(c.table);
        ASSERT_EQ(K().SetSortOrder(h, c.sort).lRc, 0) << c.what;
        // Only one field is set, and every other field of the fresh structure stays unset.
        if (c.text)
            K().SetStr(h, c.field, c.text);
        else
            K().SetDouble(h, c.field, c.number);
        AdkErrorRec e = K().Find(h);
        if (c.found) {
            ASSERT_EQ(e.lRc, 0) << c.what;
            // Key reads field 0 of the record Find loaded, not the field that was searched.
            EXPECT_EQ(Key(h, c.table, 0), c.found) << c.what;
        } else {
            EXPECT_EQ(e.lRc, ADK_ERR_NOT_FOUND) << c.what;
        }
        K().DeleteStruct(h);
    }
}

TEST_F(DemoCompany, FieldsOutsideTheKeyDoNotTakePartInAFind) {
    AdkHandle h = K().CreateData(0);
    // Fields 1 and 7 get values that differ from the stored customer 1002, yet the find still
    // succeeds.
    K().SetStr(h, 0, "1002");
    K().SetStr(h, 1, "A changed name");
    K().SetStr(h, 7, "Kiruna");
    ASSERT_EQ(K().Find2(h, 1).lRc, 0);
    // The record found replaces what the structure held; nothing is marked set any more.
    EXPECT_EQ(GetStr(h, 1), "Bengt Berg");
    EXPECT_EQ(GetStr(h, 7), "Ume\xE5");
    // The find also sets the cursor, so Next goes on to the record after 1002.
    ASSERT_EQ(K().Next(h).lRc, 0);
    EXPECT_EQ(GetStr(h, 0), "1003");
    K().DeleteStruct(h);
}

TEST_F(DemoCompany, AFindReadsTheRowsOfAHead) {
    AdkHandle h = K().CreateData(2);
    K().SetDouble(h, 0, 1);
    // FindEx loads head 1 together with its rows. Field 104 holds the row count, and GetData reads
    // each row from field 103.
    ASSERT_EQ(K().FindEx(h, 1).lRc, 0);
    double count = 0;
    K().GetDouble(h, 104, &count);
    EXPECT_EQ(count, 3);
    // The third row has an empty article number. Each row's field 31 counts 1, 2, 3 in row order.
    const char* articles[] = {"A100", "A200", ""};
    for (int i = 0; i < 3; ++i) {
        AdkHandle row;
        ASSERT_EQ(K().GetData(h, 103, i, &row).lRc, 0);
        EXPECT_EQ(GetStr(row, 0), articles[i]);
        double radnr = 0;
        K().GetDouble(row, 31, &radnr);
        EXPECT_EQ(radnr, i + 1);
    }
    AdkHandle row;
    // Valid indexes run from 0 to count - 1, so index 3 is refused with ADK_ERR_ROW_INDEX.
    EXPECT_EQ(K().GetData(h, 103, 3, &row).lRc, ADK_ERR_ROW_INDEX);
    K().DeleteStruct(h);
}

TEST_F(DemoCompany, AFilterKeepsOnlyEqualValuesUntilTheSortOrderIsSetAgain) {
    AdkHandle h = K().CreateData(0);
    // A leading "=" keeps only records whose field 7 equals the text, and Find honours the filter
    // too. Customer 1002 exists but lies outside it, so the find below answers not found.
    ASSERT_EQ(K().SetFilter(h, 7, "=G\xD6TEBORG", 0).lRc, 0);
    EXPECT_EQ(Walk(h, 0, 0, true), (std::vector<std::string>{"1001", "1003"}));
    K().SetStr(h, 0, "1002");
    EXPECT_EQ(K().Find(h).lRc, ADK_ERR_NOT_FOUND);
    // Setting the sort order again drops the filter, and all three customers come back.
    ASSERT_EQ(K().SetSortOrder(h, 0).lRc, 0);
    EXPECT_EQ(Walk(h, 0, 0, true), (std::vector<std::string>{"1001", "1002", "1003"}));
    ASSERT_EQ(K().SetFilter(h, 37, "=PL2", 0).lRc, 0);
    // No customer matches, so First answers begin-of-table and the walk is empty.
    EXPECT_EQ(Walk(h, 0, 0, true), (std::vector<std::string>{}));
    // A filter text without "=" is refused. Field 5 of customers, the unnamed field, answers
    // invalid number, as it does to SetStr.
    EXPECT_EQ(K().SetFilter(h, 7, "Ume\xE5", 0).lRc, ADK_ERR_VALUE_REFUSED);
    EXPECT_EQ(K().SetFilter(h, 5, "=x", 0).lRc, ADK_ERR_INVALID_NUMBER);
    K().DeleteStruct(h);

    AdkHandle prices = K().CreateData(37);
    // For field 2 the text after "=" must parse: "=10" keeps one price, whose field 3 truncates to
    // 9, and "=ten" is refused.
    ASSERT_EQ(K().SetFilter(prices, 2, "=10", 0).lRc, 0);
    EXPECT_EQ(Walk(prices, 37, 3, true), (std::vector<std::string>{"9"}));
    EXPECT_EQ(K().SetFilter(prices, 2, "=ten", 0).lRc, ADK_ERR_VALUE_REFUSED);
    K().DeleteStruct(prices);
}

TEST_F(DemoCompany, AFindOnParcelsLeavesTheRangeOfTheOrder) {
    AdkHandle h = K().CreateData(53);
    // Field 11 holds the parcel's order number. A find on it lands on order 1's first parcel and
    // confines later moves to that order's parcels.
    K().SetDouble(h, 11, 1);
    ASSERT_EQ(K().Find(h).lRc, 0);
    ASSERT_EQ(K().First(h).lRc, 0);
    std::vector<std::string> parcels;
    AdkErrorRec e{};
    do {
        double order = 0;
        K().GetDouble(h, 11, &order);
        EXPECT_EQ(order, 1);
        parcels.push_back(Key(h, 53, 0));
        e = K().Next(h);
    } while (e.lRc == 0);
    // The range ends after parcels 1 and 3, even though parcel 2 of a later order exists.
    EXPECT_EQ(e.lRc, ADK_ERR_END_OF_TABLE);
    EXPECT_EQ(parcels, (std::vector<std::string>{"1", "3"}));
    // Found again with its own number beside its order's, a parcel is found itself, and the walk
    // goes on from it within the order.
    for (double parcel : {1.0, 3.0}) {
        // ResetStruct clears every set value, so each find uses only the two numbers set below.
        K().ResetStruct(h);
        K().SetDouble(h, 11, 1);
        K().SetDouble(h, 0, parcel);
        ASSERT_EQ(K().Find(h).lRc, 0);
        EXPECT_EQ(Key(h, 53, 0), parcel == 1 ? "1" : "3");
        e = K().Next(h);
        // Parcel 1 has parcel 3 after it in the range, and after parcel 3 the range is done.
        EXPECT_EQ(e.lRc, parcel == 1 ? 0 : ADK_ERR_END_OF_TABLE);
        if (e.lRc == 0) {
            EXPECT_EQ(Key(h, 53, 0), "3");
        }
    }
    // An order without parcels: the find answers 115 and the range is empty.
    K().ResetStruct(h);
    K().SetDouble(h, 11, 5);
    EXPECT_EQ(K().Find(h).lRc, ADK_ERR_NOT_FOUND);
    // After the failed find, First answers begin-of-table, as on an empty table.
    EXPECT_EQ(K().First(h).lRc, ADK_ERR_BEGIN_OF_TABLE);
    // Setting the sort order again ends the range.
    ASSERT_EQ(K().SetSortOrder(h, 152).lRc, 0);
    // All three parcels return once the sort order is set again.
    EXPECT_EQ(Walk(h, 53, 0, true).size(), 3u);
    K().DeleteStruct(h);
}

TEST_F(DemoCompany, ASortOrderOfAnotherTableIsRefused) {
    AdkHandle h = K().CreateData(0);
    AdkErrorRec e = K().SetSortOrder(h, 16);  // the article number order
    EXPECT_EQ(e.lRc, ADK_ERR_SORT_ORDER);
    // The error record names the structure's own table, 0.
    EXPECT_EQ(e.lDbTable, 0);
    EXPECT_EQ(K().SetSortOrder(h, -1).lRc, ADK_ERR_SORT_ORDER);
    AdkHandle rows = K().CreateDataRow(3, 1);
    // A row borrowed from a row block is refused with bad handle, even with order 0, which a
    // customer structure accepts.
    EXPECT_EQ(K().SetSortOrder(K().GetDataRow(rows, 0), 0).lRc, ADK_ERR_BAD_HANDLE);
    K().DeleteStruct(rows);
    K().DeleteStruct(h);
}

}  // namespace
}  // namespace tv::kit_test
