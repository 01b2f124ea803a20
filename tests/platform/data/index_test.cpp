// Indexes, unique keys with the post-error hook, Locate, FindKey, filters and bookmarks.

#include "data_test_support.h"
#include "platform/data/data_classes.h"
#include "platform/data/data_set_rows.h"
#include "platform/rtl/class_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv {
namespace {

using test::Ids;
using test::NumberedTable;

// ID, NAME, CITY: people whose names differ in case and length.
std::unique_ptr<TClientDataSet> People() {
    // Rows are appended and posted in ID order, so the natural order is 1 to 5, and First leaves
    // the cursor on ID 1 so every test starts from a known record.
    auto ds = std::make_unique<TClientDataSet>();
    ds->FieldDefs().Add("ID", TFieldType::ftInteger);
    ds->FieldDefs().Add("NAME", TFieldType::ftString, 20);
    ds->FieldDefs().Add("CITY", TFieldType::ftString, 20);
    ds->CreateDataSet();
    const struct {
        int id;
        const char* name;
        const char* city;
    } rows[] = {{1, "Anna", "Ume\xC3\xA5"},
                {2, "anders", "ume\xC3\xA5"},
                {3, "Bo", "Lund"},
                {4, "Berit", "Lund"},
                {5, "bo", "Kiruna"}};
    for (const auto& r : rows) {
        ds->Append();
        ds->FieldByName("ID").SetAsInteger(r.id);
        ds->FieldByName("NAME").SetAsString(r.name);
        ds->FieldByName("CITY").SetAsString(r.city);
        ds->Post();
    }
    ds->First();
    return ds;
}

// fields is the semicolon-separated field list handed to AddIndex, and ids is the order Ids is
// expected to read under that index.
struct OrderCase {
    const char* fields;
    TIndexOptions options;
    std::vector<int> ids;
};

TEST(Index, OrdersByTheIndexFieldsWithTheirOptions) {
    // Traced: case-sensitive NAME compares letters first, so anders < Anna < Berit, and bo comes
    // before Bo only because they are otherwise equal. Descending reverses that whole list.
    // CITY;NAME groups Kiruna (5), then Lund with Berit (4) before Bo (3), then the two Ume rows
    // with anders (2) before Anna (1).
    const OrderCase cases[] = {
        {"NAME", 0, {2, 1, 4, 5, 3}},  // case orders only otherwise equal names, small letters first
        {"NAME", ixCaseInsensitive, {2, 1, 4, 3, 5}},  // equal keys keep their natural order
        {"NAME", ixDescending, {3, 5, 4, 1, 2}},
        {"CITY;NAME", ixCaseInsensitive, {5, 4, 3, 2, 1}},
        {"", 0, {1, 2, 3, 4, 5}},  // no index: the natural order
    };
    for (const auto& c : cases) {
        auto ds = People();
        ds->AddIndex("ix", c.fields, c.options);
        // An empty field list selects index name "", which turns indexing off and gives the
        // natural order.
        ds->SetIndexName(*c.fields ? "ix" : "");
        EXPECT_EQ(Ids(*ds), c.ids) << c.fields << " " << c.options;
    }
    auto ds = People();
    // Case-sensitive CITY;ID puts the lowercase city of ID 2 before the capitalised one of ID 1,
    // by the same small-letters-first rule for otherwise equal texts.
    ds->SetIndexFieldNames("CITY;ID");
    EXPECT_EQ(Ids(*ds), (std::vector<int>{5, 3, 4, 2, 1}));
    // The cursor is moved to ID 4 so the index switch has a current record that must be kept.
    ds->Locate("ID", test::Int(4));
    ds->SetIndexFieldNames("");
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 4) << "changing the index keeps the current record";
    // An unknown field throws, and IndexFieldNames must still read the value it had before the
    // call.
    EXPECT_THROW(ds->SetIndexFieldNames("NOPE"), EDatabaseError);
    EXPECT_EQ(ds->IndexFieldNames(), "") << "a refused index leaves the old one";
}

// RecNo counts positions in the current index order, not in insertion order.
TEST(Index, PostingKeepsTheIndexOrder) {
    auto ds = People();
    ds->SetIndexFieldNames("ID");
    ds->Append();
    ds->FieldByName("ID").SetAsInteger(0);
    // The appended ID 0 sorts before 1, so the posted record lands at position 1 and not after the
    // five existing rows.
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 1);
    ds->Locate("ID", test::Int(3));
    ds->Edit();
    ds->FieldByName("ID").SetAsInteger(9);
    // Editing ID 3 to 9 moves the record to the end of the six rows, so the cursor follows it to
    // RecNo 6.
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 6);
    EXPECT_EQ(Ids(*ds), (std::vector<int>{0, 1, 2, 4, 5, 9}));
}

TEST(Index, UniqueIndexRefusesADuplicateAtPostAndThePostErrorHookCanAbort) {
    auto ds = People();
    // The index is case-insensitive, so the later "BERIT" clashes with the existing "Berit" (ID
    // 4).
    ds->AddIndex("ByName", "NAME", ixUnique | ixCaseInsensitive);
    ds->SetIndexName("ByName");
    ds->Append();
    ds->FieldByName("NAME").SetAsString("BERIT");
    try {
        ds->Post();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "Key violation.");
    }
    // A refused Post leaves the record in insert mode, so the caller can mend it or cancel.
    EXPECT_EQ(ds->State(), dsInsert);

    std::string seen;
    // With daAbort the hook still sees the key-violation message, but Post then throws EAbort
    // instead of the EDatabaseError.
    ds->OnPostError = [&](TDataSet*, EDatabaseError& e, TDataAction& action) {
        seen = e.Message;
        action = TDataAction::daAbort;
    };
    EXPECT_THROW(ds->Post(), EAbort);
    EXPECT_EQ(seen, "Key violation.");
    EXPECT_EQ(ds->State(), dsInsert) << "the record stays unposted";
    // Cancel drops the pending append, so only the five original rows remain.
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 5);

    // With daRetry Post tries again after the hook returns. Here the hook renames "berit" to
    // "Berit 2", which no longer clashes, so the second try succeeds and the count becomes 6.
    ds->OnPostError = [&](TDataSet* d, EDatabaseError&, TDataAction& action) {
        d->FieldByName("NAME").SetAsString("Berit 2");  // mend and try again
        action = TDataAction::daRetry;
    };
    ds->Append();
    ds->FieldByName("NAME").SetAsString("berit");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Berit 2");

    // Only CITY changes, so the unique NAME check must skip the record being edited.
    ds->Locate("NAME", test::Text("Anna"));
    ds->Edit();
    ds->FieldByName("CITY").SetAsString("Lund");
    ds->Post();  // the record's own key is no duplicate
    EXPECT_EQ(ds->RecordCount(), 6);
}

// An index on a float field holding values that are not numbers: every edit and delete must
// find its record in the ordered view again, or the view keeps a freed record.
TEST(Index, AFloatIndexOrdersValuesThatAreNotNumbersAfterTheNumbers) {
    // Every third ID gets a NaN value, and the others get (id*37)%23, a value from 0 to 22. For
    // example, ID 1 gets 14 and ID 3 gets NaN.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TClientDataSet ds;
    ds.FieldDefs().Add("ID", TFieldType::ftInteger);
    ds.FieldDefs().Add("V", TFieldType::ftFloat);
    ds.CreateDataSet();
    ds.SetIndexFieldNames("V");
    constexpr int kCount = 60;
    for (int id = 1; id <= kCount; ++id) {
        ds.Append();
        ds.FieldByName("ID").SetAsInteger(id);
        ds.FieldByName("V").SetAsFloat(id % 3 == 0 ? nan : (id * 37) % 23);
        ds.Post();
    }
    for (int id = 1; id <= kCount; ++id) {
        ASSERT_TRUE(ds.Locate("ID", test::Int(id)));
        ds.Edit();
        // The second pass moves records into and out of the NaN group. ID 3 goes from NaN to 33%29
        // = 4, and ID 4 becomes NaN.
        ds.FieldByName("V").SetAsFloat(id % 4 == 0 ? nan : (id * 11) % 29);
        ds.Post();
    }
    // This deletes IDs 2, 7, 12, …, 57, which is 12 = kCount/5 records, leaving 48.
    for (int id = 2; id <= kCount; id += 5) {
        ASSERT_TRUE(ds.Locate("ID", test::Int(id)));
        ds.Delete();
    }
    std::vector<int> seen;
    bool nanSeen = false;
    // All numbers written are 0 or more, so -1 lies below any of them for the first ordering
    // check.
    double last = -1;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        seen.push_back(ds.FieldByName("ID").AsInteger());
        const double v = ds.FieldByName("V").AsFloat();
        // NaN rows are left out of the ordering check, but they set nanSeen so that any later
        // number fails.
        if (std::isnan(v)) {
            nanSeen = true;
            continue;
        }
        EXPECT_FALSE(nanSeen) << "a number after a value that is none";
        EXPECT_GE(v, last);
        last = v;
    }
    // After sorting, adjacent_find finds repeats. A size of 48 with no repeats means each
    // surviving record appears exactly once.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen.size(), static_cast<size_t>(kCount - kCount / 5));
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a record shown twice";
}

// Appends a person and answers whether the post was accepted; a refused record is dropped.
bool AppendPerson(TDataSet& ds, int id, const char* name, const char* city) {
    // Any EDatabaseError is caught, but the EXPECT flags one whose message is not a key violation.
    // Cancel clears the refused insert so the next Append starts from browse mode.
    ds.Append();
    ds.FieldByName("ID").SetAsInteger(id);
    ds.FieldByName("NAME").SetAsString(name);
    ds.FieldByName("CITY").SetAsString(city);
    try {
        ds.Post();
        return true;
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "Key violation.");
        ds.Cancel();
        return false;
    }
}

TEST(Index, UniqueKeysAreCheckedAgainstEveryRecordWhateverIsShownOrCurrent) {
    auto ds = People();
    ds->AddIndex("ByName", "NAME", ixUnique | ixCaseInsensitive);
    // ByName is defined but not selected; the current order is by ID.
    ds->SetIndexFieldNames("ID");
    // "ANNA" clashes with "Anna" (ID 1) under the case-insensitive unique index.
    EXPECT_FALSE(AppendPerson(*ds, 6, "ANNA", "Lund")) << "a unique index that is not the current one";
    // The filter shows only Kiruna, which hides Berit, yet "berit" must still be refused.
    ds->SetFilter("CITY='Kiruna'");
    ds->SetFiltered(true);
    EXPECT_FALSE(AppendPerson(*ds, 6, "berit", "Kiruna")) << "the clashing record is filtered out";
    ds->SetFiltered(false);

    // Deleting Berit removes her key, so the following "berit" is accepted.
    ASSERT_TRUE(ds->Locate("NAME", test::Text("Berit")));
    ds->Delete();
    EXPECT_TRUE(AppendPerson(*ds, 6, "berit", "Lund")) << "a deleted record frees its key";
    ASSERT_TRUE(ds->Locate("NAME", test::Text("Anna")));
    ds->Edit();
    ds->FieldByName("NAME").SetAsString("Annika");
    ds->Post();
    EXPECT_TRUE(AppendPerson(*ds, 7, "ANNA", "Lund")) << "an edited key frees the old one";
    EXPECT_FALSE(AppendPerson(*ds, 8, "annika", "Lund")) << "... and takes the new one";

    // This unique CITY;ID key clashes with the Lund/7 row appended as ANNA just above.
    ds->IndexDefs().push_back({"ByCityId", "CITY;ID", ixUnique});
    EXPECT_FALSE(AppendPerson(*ds, 7, "Cecilia", "Lund")) << "a definition added directly counts at once";
    EXPECT_TRUE(AppendPerson(*ds, 7, "Cecilia", "Kiruna")) << "only the whole compound key clashes";
    // Clearing the definitions also removes ByName, so "anna" no longer clashes with the earlier
    // ANNA.
    ds->IndexDefs().clear();
    EXPECT_TRUE(AppendPerson(*ds, 9, "anna", "Lund")) << "without unique definitions nothing clashes";

    // ById is defined on the empty dataset before the load, so the loaded rows must enter its key
    // set. ID 3 (Bo) is then refused, and the new ID 10 is accepted.
    const std::string saved = ds->SaveToBytes();
    TClientDataSet loaded;
    loaded.AddIndex("ById", "ID", ixUnique);
    loaded.LoadFromBytes(saved);
    EXPECT_FALSE(AppendPerson(loaded, 3, "Doris", "Lund")) << "records read in bulk hold their keys";
    EXPECT_TRUE(AppendPerson(loaded, 10, "Doris", "Lund"));
    ASSERT_TRUE(loaded.Locate("ID", test::Int(9)));
    loaded.Edit();
    loaded.FieldByName("CITY").SetAsString("Umea");
    loaded.Post();  // the record's own key is no duplicate
    EXPECT_EQ(loaded.FieldByName("CITY").AsString(), "Umea");
    // After AppendRows the test expects a later person with ID 12 to be refused, so the appended
    // rows must register their IDs in ById.
    auto more = NumberedTable(12);
    TDataSetRows rows(*more);
    loaded.AppendRows(rows);  // after a checked post: the rows join the orders as they come
    EXPECT_FALSE(AppendPerson(loaded, 12, "Doris", "Lund"));
}

TEST(Index, UniqueKeysHoldWhateverOrderTheKeysArriveIn) {
    // A post finds where its key goes once, for both the check and the key's entry: keys arriving
    // in order, in reverse and from both ends must each be refused a second time.
    const std::vector<std::vector<int>> arrivals = [] {
        // The three arrival orders are 0..59, 59..0, and the ends-inward order 0, 59, 1, 58, and
        // so on.
        std::vector<int> up, down, ends;
        for (int i = 0; i < 60; ++i) up.push_back(i), down.push_back(59 - i);
        for (int i = 0; i < 30; ++i) ends.push_back(i), ends.push_back(59 - i);
        return std::vector<std::vector<int>>{up, down, ends};
    }();
    // Appended: GCC 12 took a text put before a temporary string for a copy of impossible size.
    auto name = [](int i) { return std::string("N").append(std::to_string(1000 + i)); };
    for (const auto& arrival : arrivals) {
        auto ds = People();
        ds->AddIndex("ByName", "NAME", ixUnique | ixCaseInsensitive);
        for (int i : arrival) ASSERT_TRUE(AppendPerson(*ds, 100 + i, name(i).c_str(), "Lund")) << i;
        for (int i : arrival) {
            std::string other = name(i);
            // Lowering the first letter gives "n1000" and so on, which is equal under
            // case-insensitive comparison, so every one of these must be refused.
            other[0] = 'n';
            EXPECT_FALSE(AppendPerson(*ds, 200 + i, other.c_str(), "Lund")) << i;
        }
        // "N0999" sorts before every stored N-name, so it checks an entry at the front after all
        // the refusals.
        EXPECT_TRUE(AppendPerson(*ds, 300, "N0999", "Lund"));
        EXPECT_EQ(ds->RecordCount(), 5 + 60 + 1);
    }
}

struct LocateCase {
    const char* fields;
    std::vector<Variant> values;
    TLocateOptions options;
    // This is the expected ID of the found record.
    int id;  // 0: not found
};

TEST(Index, LocateFindsByOneOrSeveralFieldsWithItsOptions) {
    // Traced: "an" with partial, case-sensitive matching hits only "anders" (2). "AN" with
    // case-insensitive matching first hits Anna (1) in natural order. "bo"+"LUND" picks Bo of Lund
    // (3), because bo (5) lives in Kiruna.
    const LocateCase cases[] = {
        {"NAME", {test::Text("anna")}, loCaseInsensitive, 1},
        {"NAME", {test::Text("anna")}, 0, 0},
        {"NAME", {test::Text("an")}, loPartialKey, 2},
        {"NAME", {test::Text("AN")}, loPartialKey | loCaseInsensitive, 1},
        {"NAME;CITY", {test::Text("bo"), test::Text("LUND")}, loCaseInsensitive, 3},
        {"NAME;CITY", {test::Text("Bo"), test::Text("Kiruna")}, 0, 0},
        {"CITY", {test::Text("UME\xC3\x85")}, loCaseInsensitive, 1},  // Å folds to å
        {"ID", {test::Int(4)}, 0, 4},
        {"ID", {test::Text("4")}, 0, 4},  // a text looks up an integer field by its value
        {"NAME", {test::Text("Nobody")}, loPartialKey, 0},
    };
    for (const auto& c : cases) {
        auto ds = People();
        // The cursor starts on ID 5, so a found ID 1 shows the search did not start from the
        // cursor, and a miss must leave the cursor on 5.
        ds->Last();
        const bool found = ds->Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.id != 0) << c.fields << " " << test::Show(c.values[0]);
        EXPECT_EQ(ds->FieldByName("ID").AsInteger(), c.id ? c.id : 5) << "not found: the cursor stays";
    }
    auto ds = People();
    // Two fields with only one value is an error, not a miss.
    EXPECT_THROW(ds->Locate("NAME;CITY", test::Text("x")), EDatabaseError);
    // Bounds 0 to 1 give two elements, one for each named field.
    Variant key = Variant::ArrayOf(0, 1);  // several values as one variant array
    key.Element(0) = test::Text("Berit");
    key.Element(1) = test::Text("Lund");
    EXPECT_TRUE(ds->Locate("NAME;CITY", key));
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 4);
}

TEST(Index, FindKeyAndFindNearestSearchTheCurrentIndex) {
    auto ds = People();
    // FindKey needs an active index and throws without one.
    EXPECT_THROW(ds->FindKey({test::Text("Bo")}), EDatabaseError) << "no index";
    ds->SetIndexFieldNames("NAME");
    EXPECT_TRUE(ds->FindKey({test::Text("Bo")}));
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 3);
    // A miss leaves the cursor where the previous hit put it (ID 3).
    EXPECT_FALSE(ds->FindKey({test::Text("Bx")}));
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 3);
    // FindNearest goes to the first key not below "B" in NAME order (anders, Anna, Berit, bo, Bo),
    // which is Berit. "zzz" is past them all, so it lands on the last record, Bo.
    ds->FindNearest({test::Text("B")});
    EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Berit");
    ds->FindNearest({test::Text("zzz")});
    EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Bo") << "past every key: the last record";
}

struct FilterCase {
    const char* filter;
    TFilterOptions options;
    std::vector<int> ids;
};

TEST(Index, FilterOfTheFormFieldEqualsQuotedValue) {
    auto ds = std::make_unique<TClientDataSet>();
    ds->FieldDefs().Add("ID", TFieldType::ftInteger);
    ds->FieldDefs().Add("const_table", TFieldType::ftString, 256);
    ds->FieldDefs().Add("const_value", TFieldType::ftInteger);
    ds->CreateDataSet();
    const struct {
        const char* table;
        int value;
    } rows[] = {{"atKunder", 1}, {"atArtiklar", 5}, {"atKunder", 5}, {"it's", 2}, {"", 3}};
    int id = 0;
    for (const auto& r : rows) {
        ds->Append();
        ds->FieldByName("ID").SetAsInteger(++id);
        ds->FieldByName("const_table").SetAsString(r.table);
        ds->FieldByName("const_value").SetAsInteger(r.value);
        ds->Post();
    }
    ds->Append();
    // const_table is never set on this row, so it has no value at all rather than an empty text.
    ds->FieldByName("ID").SetAsInteger(6);  // no table at all
    ds->Post();
    // const_table='' matches both the empty text (5) and the unset value (6). const_value='5'
    // compares the integer field with quoted text.
    const FilterCase cases[] = {
        {"const_table='atKunder'", 0, {1, 3}}, {"  const_table = 'atKunder'  ", 0, {1, 3}},
        {"const_table='ATKUNDER'", 0, {}},     {"const_table='ATKUNDER'", foCaseInsensitive, {1, 3}},
        {"const_table='it''s'", 0, {4}},  // inner quotes doubled
        {"const_table=''", 0, {5, 6}},    // empty matches no value too
        {"const_value='5'", 0, {2, 3}},        {"", 0, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        // Filtering is switched off while the options and the expression change, and switched on
        // again so each case is applied afresh.
        ds->SetFiltered(false);
        ds->SetFilterOptions(c.options);
        ds->SetFilter(c.filter);
        ds->SetFiltered(true);
        EXPECT_EQ(Ids(*ds), c.ids) << c.filter;
    }
    // Filtered is still on from the last case, so the new expression applies at once and shows IDs
    // 1 and 3.
    ds->SetFilter("const_table='atKunder'");
    ds->Append();
    ds->FieldByName("const_table").SetAsString("atOrder");
    ds->Post();  // a record outside the filter leaves the view when posted
    EXPECT_EQ(ds->RecordCount(), 2);
    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 7);

    // The bad expressions are: an unquoted value, an unterminated quote, no '=', no field name,
    // and text after the value. Each one is reported with the same message.
    for (const char* bad : {"const_table=atKunder", "const_table='open", "const_table", "='x'", "a='x' b"}) {
        try {
            ds->SetFilter(bad);
            ds->SetFiltered(true);
            ADD_FAILURE() << bad;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message,
                      std::string("Filter expression '") + bad + "' is not of the form field='value'");
        }
        ds->SetFiltered(false);
    }
    // The form is valid but the field is unknown, so the error comes from SetFiltered and Filtered
    // stays false.
    ds->SetFilter("missing='x'");
    EXPECT_THROW(ds->SetFiltered(true), EDatabaseError);
    EXPECT_FALSE(ds->Filtered());
}

TEST(Index, BookmarksSurviveInsertsAndFollowTheCursorOrder) {
    auto ds = NumberedTable(5);
    ds->SetRecNo(3);
    const TBookmark third = ds->GetBookmark();
    ds->First();
    // Inserting ID 0 at the front shifts the bookmarked record from position 3 to 4.
    ds->Insert();
    ds->FieldByName("ID").SetAsInteger(0);
    ds->Post();
    ds->GotoBookmark(third);
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 3);
    EXPECT_EQ(ds->RecNo(), 4);

    ds->First();
    const TBookmark zero = ds->GetBookmark();
    // With no index, comparison follows natural order, so the inserted front record comes before
    // the third.
    EXPECT_LT(ds->CompareBookmarks(zero, third), 0);
    ds->SetIndexFieldNames("ID");
    ds->AddIndex("Down", "ID", ixDescending);
    ds->SetIndexName("Down");
    // Under the descending index, ID 0 now sorts after ID 3. An empty bookmark compares below any
    // real one.
    EXPECT_GT(ds->CompareBookmarks(zero, third), 0) << "in the order of the current index";
    EXPECT_EQ(ds->CompareBookmarks(third, third), 0);
    EXPECT_LT(ds->CompareBookmarks(TBookmark{}, third), 0);

    ds->GotoBookmark(third);
    // Deleting the record invalidates its bookmark, and GotoBookmark then throws "Record not
    // found".
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(third));
    try {
        ds->GotoBookmark(third);
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "Record not found");
    }
    EXPECT_TRUE(ds->BookmarkValid(zero));
    // The filter shows only ID 1, which hides the record with ID 0.
    ds->SetFilter("ID='1'");
    ds->SetFiltered(true);
    EXPECT_FALSE(ds->BookmarkValid(zero)) << "a record outside the filter cannot be reached";
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

TEST(Index, TheIndexCanBeSetByPropertyNameAsTheGridsOrderingDoes) {
    auto ds = People();
    EXPECT_EQ(ds->ClassName(), "TClientDataSet");
    // The property is found under an all-lowercase name. Setting it reorders the rows exactly as
    // SetIndexFieldNames("NAME") does.
    const TPropInfo* prop = ds->ClassInfo().FindProperty("indexfieldnames");
    ASSERT_NE(prop, nullptr);
    prop->SetStr(*ds, "NAME");
    EXPECT_EQ(prop->GetStr(*ds), "NAME");
    EXPECT_EQ(test::Ids(*ds), (std::vector<int>{2, 1, 4, 5, 3}));
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

TEST(Index, RegisteredDataClassesAreFoundAndBuiltByName) {
    // Registration must happen before GetClass. Lookup succeeds with a lowercase name, Construct
    // builds an instance with a null owner, and unique_ptr owns the result.
    RegisterDataClasses();
    const TClassInfo* cls = GetClass("tclientdataset");
    ASSERT_NE(cls, nullptr);
    std::unique_ptr<TObject> made(cls->Construct<TComponent*>(nullptr));
    EXPECT_NE(dynamic_cast<TClientDataSet*>(made.get()), nullptr);
    EXPECT_TRUE(cls->InheritsFrom(TDataSet::StaticClassInfo()));
    EXPECT_NE(GetClass("TDataSource"), nullptr);
}

}  // namespace
}  // namespace tv
