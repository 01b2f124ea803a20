// A walk over a register reads of each record only the fields its reader read before; the others are
// read when first asked for. Whatever the reader reads, in whatever order, it gets the record the
// move went to, as the company stores it; changes between moves, writes through the structure and
// the end of the walk behave as with every field read at the move.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/kit/kit_library.h"

namespace tv::kit_test {
namespace {

constexpr int kNumber = 0, kName = 1, kCity = 7, kPriceList = 43, kEmail = 62;

// "Åsa Öberg AB" in Windows-1252.
const std::string kAsaName = std::string("\xC5sa \xD6") + "berg AB";

// The demo company's customers as the kit gives them: per field its code and text.
using Stored = std::map<int, std::pair<int32_t, std::string>>;
const std::map<std::string, Stored> kCustomers = {
    {"1001",
     {{kNumber, {0, "1001"}},
      {kName, {0, kAsaName}},
      {kCity, {0, "G\xF6teborg"}},
      {kPriceList, {0, "PL1"}},
      {kEmail, {0, "asa@example.se"}}}},
    {"1002",
     {{kNumber, {0, "1002"}},
      {kName, {0, "Bengt Berg"}},
      {kCity, {0, "Ume\xE5"}},
      {kPriceList, {0, "PL2"}},
      {kEmail, {ADK_ERR_NO_VALUE, ""}}}},
    {"1003",
     {{kNumber, {0, "1003"}},
      {kName, {0, "Cecilia Ek"}},
      {kCity, {0, "g\xF6teborg"}},
      {kPriceList, {ADK_ERR_NO_VALUE, ""}},
      {kEmail, {ADK_ERR_NO_VALUE, ""}}}},
};

std::pair<int32_t, std::string> Read(AdkHandle h, int field) {
    AdkErrorRec e{};
    std::string text = GetStr(h, field, 200, &e);
    return {e.lRc, text};
}

class WalkedDemoCompany : public ::testing::Test {
protected:
    OpenCompany fCompany{{DemoFixture()}};
};

struct WalkCase {
    const char* what;
    bool forward;
    std::vector<std::vector<int>> reads;  // per record of the walk, the fields read
};

TEST_F(WalkedDemoCompany, EachRecordOfAWalkGivesItsValuesWhateverFieldsAreRead) {
    const WalkCase cases[] = {
        {"the same fields of each record", true, {{kName, kCity}, {kName, kCity}, {kName, kCity}}},
        {"more fields from the second record on",
         true,
         {{kName}, {kName, kCity, kEmail}, {kPriceList, kName}}},
        {"fewer fields, in another order", true, {{kEmail, kPriceList, kCity, kName}, {kCity}, {}}},
        {"nothing read until the last", true, {{}, {}, {kName, kCity, kPriceList, kEmail}}},
        {"backwards", false, {{kCity}, {kName}, {kCity, kEmail, kName}}},
    };
    for (const WalkCase& c : cases) {
        AdkHandle h = K().CreateData(0);
        std::vector<std::string> order = {"1001", "1002", "1003"};
        if (!c.forward) order = {"1003", "1002", "1001"};
        for (size_t i = 0; i < order.size(); ++i) {
            const AdkErrorRec moved = i == 0 ? (c.forward ? K().FirstEx(h, 1) : K().LastEx(h, 1))
                                             : (c.forward ? K().NextEx(h, 1) : K().PreviousEx(h, 1));
            ASSERT_EQ(moved.lRc, 0) << c.what << ", record " << i;
            const Stored& stored = kCustomers.at(order[i]);
            for (int field : c.reads[i])
                EXPECT_EQ(Read(h, field), stored.at(field))
                    << c.what << ", " << order[i] << " field " << field;
        }
        // A move past the end leaves the last record, every field of it.
        EXPECT_EQ((c.forward ? K().NextEx(h, 1) : K().PreviousEx(h, 1)).lRc,
                  c.forward ? ADK_ERR_END_OF_TABLE : ADK_ERR_BEGIN_OF_TABLE)
            << c.what;
        for (const auto& [field, value] : kCustomers.at(order.back()))
            EXPECT_EQ(Read(h, field), value) << c.what << ", after the end, field " << field;
        K().DeleteStruct(h);
    }
}

// How the third customer is changed: by another program, or through another structure of the kit.
struct Writer {
    const char* what;
    bool elsewhere;
};
constexpr Writer kWriters[] = {{"another program", true}, {"this program", false}};

void ChangeCustomer(const OpenCompany& company, const Writer& writer, const std::string& number,
                    const std::string& name, const std::string& city) {
    if (writer.elsewhere) {
        ExecElsewhere(company.Database(), "UPDATE kund SET namn = '" + name + "', ort = '" + city +
                                              "' WHERE kundnr = '" + number + "'");
        return;
    }
    AdkHandle other = K().CreateData(0);
    K().SetStr(other, kNumber, number.c_str());
    ASSERT_EQ(K().Find(other).lRc, 0);
    K().SetStr(other, kName, name.c_str());
    K().SetStr(other, kCity, city.c_str());
    ASSERT_EQ(K().Update(other).lRc, 0);
    K().DeleteStruct(other);
}

TEST_F(WalkedDemoCompany, ARecordChangedBetweenMovesIsReadAsChanged) {
    for (const Writer& writer : kWriters) {
        AdkHandle h = K().CreateData(0);
        ASSERT_EQ(K().FirstEx(h, 1).lRc, 0);
        EXPECT_EQ(Read(h, kName).second, kAsaName);
        ASSERT_EQ(K().NextEx(h, 1).lRc, 0);
        EXPECT_EQ(Read(h, kName).second, "Bengt Berg");
        ChangeCustomer(fCompany, writer, "1003", "Cecilia Ny", "Kiruna");
        ASSERT_EQ(K().NextEx(h, 1).lRc, 0);
        EXPECT_EQ(Read(h, kName).second, "Cecilia Ny") << writer.what;
        EXPECT_EQ(Read(h, kCity).second, "Kiruna") << writer.what;
        ChangeCustomer(fCompany, writer, "1003", "Cecilia Ek", "g\xC3\xB6teborg");
        K().DeleteStruct(h);
    }
}

// Once a field the move did not read is asked for after a change, the structure holds the record as
// stored now: the caller never gets one field of the old record and another of the new.
TEST_F(WalkedDemoCompany, AFieldFirstReadAfterTheRecordChangedComesWithTheRecordAsStoredNow) {
    for (const Writer& writer : kWriters) {
        AdkHandle h = K().CreateData(0);
        ASSERT_EQ(K().FirstEx(h, 1).lRc, 0);
        Read(h, kName);
        ASSERT_EQ(K().NextEx(h, 1).lRc, 0);
        ChangeCustomer(fCompany, writer, "1002", "Bengt Ny", "Kiruna");
        EXPECT_EQ(Read(h, kCity).second, "Kiruna") << writer.what;
        EXPECT_EQ(Read(h, kName).second, "Bengt Ny") << writer.what;
        ChangeCustomer(fCompany, writer, "1002", "Bengt Berg", "Ume\xC3\xA5");
        K().DeleteStruct(h);
    }
    // A record deleted meanwhile has no value in the fields not read; those read stay.
    AdkHandle h = K().CreateData(0);
    ASSERT_EQ(K().FirstEx(h, 1).lRc, 0);
    Read(h, kName);
    ASSERT_EQ(K().NextEx(h, 1).lRc, 0);
    ExecElsewhere(fCompany.Database(), "DELETE FROM kund WHERE kundnr = '1002'");
    EXPECT_EQ(Read(h, kCity), std::make_pair(int32_t{ADK_ERR_NO_VALUE}, std::string()));
    EXPECT_EQ(Read(h, kName).second, "Bengt Berg");
    K().DeleteStruct(h);
}

TEST_F(WalkedDemoCompany, ARecordReadInPartIsWrittenAndClosedWithEveryField) {
    AdkHandle h = K().CreateData(0);
    ASSERT_EQ(K().FirstEx(h, 1).lRc, 0);
    Read(h, kName);
    ASSERT_EQ(K().NextEx(h, 1).lRc, 0);
    // A value set stays when the fields not read are read.
    ASSERT_EQ(K().SetStr(h, kEmail, "ny@example.se").lRc, 0);
    EXPECT_EQ(Read(h, kPriceList).second, "PL2");
    EXPECT_EQ(Read(h, kEmail).second, "ny@example.se");
    // Added as a new customer, it stores the fields it was not asked for too.
    ASSERT_EQ(K().NextEx(h, 1).lRc, 0);
    ASSERT_EQ(K().SetStr(h, kNumber, "2001").lRc, 0);
    ASSERT_EQ(K().Add(h).lRc, 0);
    EXPECT_EQ(QueryText(fCompany.Database(), "SELECT namn || ',' || ort FROM kund WHERE kundnr = '2001'"),
              "Cecilia Ek,g\xC3\xB6teborg");
    // Closed with the company, the record keeps its fields.
    ASSERT_EQ(K().FirstEx(h, 1).lRc, 0);
    ASSERT_EQ(K().Close().lRc, 0);
    EXPECT_EQ(Read(h, kCity).second, "G\xF6teborg");
    K().DeleteStruct(h);
}

// While writes are held, a walk's next move steps on from the record it stands on instead of
// seeking it again; what happens between two moves must leave it finding what a move of its own
// would find: the same records, in order, with the held read's state of the company.
struct BetweenMoves {
    const char* what;
    void (*act)(const OpenCompany& company, AdkHandle walked);
    std::vector<std::string> after;   // the customers the walk finds after 1002, to its end
    std::vector<std::string> before;  // and then backwards from the last one it stood on
};

std::string Key(AdkHandle h) {
    return Read(h, kNumber).second;
}

AdkErrorRec AddKitCustomer(const std::string& number) {
    AdkHandle h = K().CreateData(0);
    K().SetStr(h, kNumber, number.c_str());
    K().SetStr(h, kName, "Ny kund");
    const AdkErrorRec e = K().Add(h);
    K().DeleteStruct(h);
    return e;
}

TEST(WalkInsideHeldReads, EachMoveFindsWhatAMoveOfItsOwnWouldFind) {
    const BetweenMoves cases[] = {
        {"nothing", [](const OpenCompany&, AdkHandle) {}, {"1003"}, {"1002", "1001"}},
        {"another structure walks the register with the same fields",
         [](const OpenCompany&, AdkHandle) {
             AdkHandle other = K().CreateData(0);
             std::vector<std::string> keys;
             for (AdkErrorRec e = K().FirstEx(other, 1); e.lRc == 0; e = K().NextEx(other, 1))
                 keys.push_back(Key(other));
             EXPECT_EQ(keys, (std::vector<std::string>{"1001", "1002", "1003"}));
             K().DeleteStruct(other);
         },
         {"1003"},
         {"1002", "1001"}},
        {"the walk's structure reads a field it had not read",
         [](const OpenCompany&, AdkHandle walked) { EXPECT_EQ(Read(walked, kCity).second, "Ume\xE5"); },
         {"1003"},
         {"1002", "1001"}},
        {"the walk's structure finds another customer",
         [](const OpenCompany&, AdkHandle walked) {
             K().SetStr(walked, kNumber, "1001");
             ASSERT_EQ(K().Find(walked).lRc, 0);
         },
         {"1002", "1003"},
         {"1002", "1001"}},
        {"this program adds a customer after it",
         [](const OpenCompany&, AdkHandle) { ASSERT_EQ(AddKitCustomer("10025").lRc, 0); },
         {"10025", "1003"},
         {"10025", "1002", "1001"}},
        {"another program adds one, not yet seen",
         [](const OpenCompany& company, AdkHandle) {
             ExecElsewhere(company.Database(), "INSERT INTO kund (kundnr, namn) VALUES ('10025', 'Ny')");
         },
         {"1003"},
         {"1002", "1001"}},
        {"another program adds one, seen after the held reads are committed",
         [](const OpenCompany& company, AdkHandle) {
             ExecElsewhere(company.Database(), "INSERT INTO kund (kundnr, namn) VALUES ('10025', 'Ny')");
             ASSERT_EQ(K().Commit().lRc, 0);
         },
         {"10025", "1003"},
         {"10025", "1002", "1001"}},
        {"another program deletes the next one, committed",
         [](const OpenCompany& company, AdkHandle) {
             ExecElsewhere(company.Database(), "DELETE FROM kund WHERE kundnr = '1003'");
             ASSERT_EQ(K().Commit().lRc, 0);
         },
         {},
         {"1001"}},
        {"the sort order set to the names'",
         [](const OpenCompany&, AdkHandle walked) { ASSERT_EQ(K().SetSortOrder(walked, 1).lRc, 0); },
         {"1003", "1001"},
         {"1003", "1002"}},
    };
    for (const BetweenMoves& c : cases) {
        OpenCompany company{{DemoFixture()}};
        // Held until committed by the test alone: one state of the company, whatever the time.
        ASSERT_EQ(K().HoldWrites(2).lRc, 0);
        AdkHandle h = K().CreateData(0);
        ASSERT_EQ(K().FirstEx(h, 1).lRc, 0) << c.what;
        EXPECT_EQ(Key(h), "1001") << c.what;
        ASSERT_EQ(K().NextEx(h, 1).lRc, 0) << c.what;
        EXPECT_EQ(Key(h), "1002") << c.what;
        c.act(company, h);
        std::vector<std::string> after;
        AdkErrorRec e;
        while ((e = K().NextEx(h, 1)).lRc == 0 && after.size() < 5) after.push_back(Key(h));
        EXPECT_EQ(e.lRc, ADK_ERR_END_OF_TABLE) << c.what;
        EXPECT_EQ(after, c.after) << c.what;
        std::vector<std::string> before;
        while ((e = K().PreviousEx(h, 1)).lRc == 0 && before.size() < 8) before.push_back(Key(h));
        EXPECT_EQ(e.lRc, ADK_ERR_BEGIN_OF_TABLE) << c.what;
        EXPECT_EQ(before, c.before) << c.what;
        K().DeleteStruct(h);
        ASSERT_EQ(K().HoldWrites(0).lRc, 0);
    }
}

}  // namespace
}  // namespace tv::kit_test
