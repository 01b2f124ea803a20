// The key registries, the typed registry, the imported items and the existence policy.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "import/dm_import.h"
#include "import/import_messages.h"
#include "import/import_policies.h"
#include "import/key_helper_dm.h"
#include "import/key_index.h"
#include "import/key_registry.h"
#include "import/key_text.h"
#include "tests/adk/adk_test_support.h"
#include "tests/support/recording_sink.h"

namespace tv {
namespace {

using test::MessageOf;

TEST(KeyText, LettersFoldByTheOneCaseTableBothWays) {
    struct Case {
        const char* text;
        const char* lower;
        const char* upper;
    };
    constexpr Case kCases[] = {
        {"Åsa ÖBERG ab-7", "åsa öberg ab-7", "ÅSA ÖBERG AB-7"},
        {"en", "en", "EN"},
        {"Ab\xff", "ab\xff", "AB\xff"},  // a byte that is no UTF-8 stays as it is
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(LowerKey(c.text), c.lower) << c.text;
        EXPECT_EQ(UpperKey(c.text), c.upper) << c.text;
    }
}

TEST(KeyRegistry, KeysAreTrimmedStoredInSmallLettersAndFoundInAnyCase) {
    TKeyRegistry registry("ValidCustomerKyes");
    registry.Register("  ÅSA Öberg ", "noedit");
    ASSERT_EQ(registry.Count(), 1u);
    const TKeyRecord& record = registry.Records()[0];
    EXPECT_EQ(record.KEY_KEY_VALUE, "åsa öberg");
    EXPECT_TRUE(record.KEY_IN_TREE);
    EXPECT_FALSE(record.KEY_IN_VISMA);
    EXPECT_EQ(record.KEY_VALUE_IN_VISMA, "");
    EXPECT_EQ(record.KEY_OPTION, "noedit");
    for (const char* lookUp : {"åsa öberg", "ÅSA ÖBERG", "Åsa Öberg"})
        EXPECT_EQ(registry.Locate(lookUp), &record) << lookUp;
    EXPECT_EQ(registry.Locate("åsa"), nullptr);         // whole keys only
    EXPECT_EQ(registry.Locate("åsa öberg "), nullptr);  // a look-up is not trimmed
}

TEST(KeyRegistry, RegisteringAKeyAgainKeepsItsOptionAndNumber) {
    TKeyRegistry registry("ValidArticleKeys");
    registry.Register("A1", "autocreate").KEY_VALUE_IN_VISMA = "100";
    registry.Register("a1", "noedit");
    ASSERT_EQ(registry.Count(), 1u);
    EXPECT_EQ(registry.Records()[0].KEY_OPTION, "autocreate");
    EXPECT_EQ(registry.Records()[0].KEY_VALUE_IN_VISMA, "100");
    registry.Clear();
    EXPECT_EQ(registry.Count(), 0u);
    EXPECT_EQ(registry.Locate("a1"), nullptr);
}

// Records whose hashes agree wholly, or only in the half a slot keeps, are each found by the test of
// the record, across the table's growth (also while the slots of the table before move into the
// doubled one a few at each addition: after 3,000 records some of its 4,096 slots still wait) and
// under a new number once renamed, wherever it stands; a hash nobody has finds nothing.
TEST(KeyIndex, RecordsOfTheSameHashOrHalfHashAreToldApartByTheirKeys) {
    constexpr uint32_t kRecords = 3000;
    const auto hashOf = [](uint32_t record) -> size_t {
        switch (record % 3) {
            case 0:
                return 42;  // the same hash
            case 1:
                return (size_t{record} << 32) | 7;  // the same low half
            default:
                return size_t{record} * 0x9E3779B97F4A7C15;  // a hash of its own
        }
    };
    TKeyIndex index;
    for (uint32_t record = 0; record < kRecords; ++record) {
        index.Add(hashOf(record), record);
        // The newest record, and one added before the last doubling, which may still wait to move.
        for (const uint32_t earlier : {record, record / 3, record - record % 1000})
            ASSERT_EQ(index.Find(hashOf(earlier), [&](uint32_t r) { return r == earlier; }), earlier)
                << earlier << " after " << record;
    }
    for (uint32_t record = 0; record < kRecords; ++record)
        ASSERT_EQ(index.Find(hashOf(record), [&](uint32_t r) { return r == record; }), record) << record;
    EXPECT_EQ(index.Find(42, [](uint32_t) { return false; }), TKeyIndex::kNone);
    EXPECT_EQ(index.Find(12345, [](uint32_t) { return true; }), TKeyIndex::kNone);
    // A record known by another number from then on is found by that number only.
    for (uint32_t record = 0; record < kRecords; record += 2)
        index.Rename(hashOf(record), record, record + kRecords);
    for (uint32_t record = 0; record < kRecords; ++record) {
        const uint32_t now = record % 2 ? record : record + kRecords;
        ASSERT_EQ(index.Find(hashOf(record), [&](uint32_t r) { return r == now; }), now) << record;
        if (now != record) {
            EXPECT_EQ(index.Find(hashOf(record), [&](uint32_t r) { return r == record; }), TKeyIndex::kNone);
        }
    }
    index.Clear();
    EXPECT_EQ(index.Find(42, [](uint32_t) { return true; }), TKeyIndex::kNone);
}

// The import looks keys up mostly in the order they were registered; any other order, a key looked
// up twice, one not there and a registry filled again find the same records.
TEST(KeyRegistry, KeysAreFoundInEveryOrderOfLookingUp) {
    TKeyRegistry registry("ValidCustomerKyes");
    std::vector<std::string> keys;
    // Appended: GCC 12 took a text put before a temporary string for a copy of impossible size.
    for (int i = 0; i < 200; ++i) keys.push_back(std::string("K").append(std::to_string(i)));
    for (int round = 0; round < 2; ++round) {
        for (const std::string& key : keys) registry.Register(key, "").KEY_VALUE_IN_VISMA = key + "0";
        std::vector<size_t> order;
        for (size_t i = 0; i < keys.size(); ++i) order.push_back(i);                    // as registered
        for (size_t i = keys.size(); i-- > 0;) order.push_back(i);                      // backwards
        for (size_t i = 0; i < keys.size(); i += 3) order.insert(order.end(), {i, i});  // twice
        for (size_t i : order) {
            const TKeyRecord* record = registry.Locate(keys[i]);
            ASSERT_NE(record, nullptr) << keys[i];
            EXPECT_EQ(record, &registry.Records()[i]) << keys[i];
            EXPECT_EQ(registry.Locate("k-" + std::to_string(i)), nullptr);
        }
        EXPECT_EQ(registry.Register(keys[5], "noedit").KEY_VALUE_IN_VISMA, "K50");
        EXPECT_EQ(registry.Count(), keys.size());
        registry.Clear();
        EXPECT_EQ(registry.Locate(keys[0]), nullptr);
    }
}

// Keys of every length, kept in the record and beyond it, read back through copies, moves and
// assignments from each other and from a part of themselves; and long keys are found as short ones.
TEST(KeyField, TextsOfEveryLengthReadBackThroughCopiesMovesAndAssignments) {
    const std::vector<std::string> texts = {
        "",
        "k1",
        "k1234567890",
        "k12345678901",
        std::string(15, 'x'),
        std::string(300, 'y'),
        "Göteborg AB",
        std::string("n\0ll\0", 5),
    };
    for (const std::string& text : texts) {
        TKeyField field = text;
        EXPECT_EQ(field.view(), text);
        EXPECT_EQ(field.size(), text.size());
        TKeyField copy = field;
        TKeyField moved = std::move(copy);
        EXPECT_EQ(moved, text);
        EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved field is empty
        for (const std::string& other : texts) {
            moved = other;
            EXPECT_EQ(moved, other);
            moved = field;
            EXPECT_EQ(moved, text);
        }
        if (text.size() > 1) {
            field = field.view().substr(1);
            EXPECT_EQ(field, text.substr(1)) << "a part of itself";
        }
    }

    TKeyRegistry registry("ValidCustomerKyes");
    const std::string longKey = "KUND-" + std::string(40, 'Q');
    registry.Register("K12345678901", "").KEY_VALUE_IN_VISMA = "100";
    registry.Register(longKey, "autocreate").KEY_VALUE_IN_VISMA = "200";
    EXPECT_EQ(registry.Locate("k12345678901")->KEY_VALUE_IN_VISMA, "100");
    ASSERT_NE(registry.Locate(LowerKey(longKey)), nullptr);
    EXPECT_EQ(registry.Locate(LowerKey(longKey))->KEY_KEY_VALUE, LowerKey(longKey));
    EXPECT_EQ(registry.Locate(longKey)->KEY_OPTION, "autocreate");
}

TEST(KeyHelper, OneRecordPerKeyAndTypeWithTheFirstOption) {
    TKeyHelperDM keys;
    keys.AddKnownKey(TKnownKey_Supplier, "S1", "Edit");
    keys.AddKnownKey(TKnownKey_Pricelist, "S1", "edit");
    keys.AddKnownKey(TKnownKey_Supplier, "s1", "noedit");
    keys.AddKnownKey(TKnownKey_Supplier, " s1", "");  // not trimmed: another key
    ASSERT_EQ(keys.ValidKeys().size(), 3u);
    EXPECT_EQ(keys.ValidKeys()[0].KEY_TYPE, "5");
    EXPECT_EQ(keys.ValidKeys()[0].KEY_KEY_VALUE, "s1");
    EXPECT_EQ(keys.ValidKeys()[1].KEY_TYPE, "7");
    EXPECT_EQ(keys.GetOptionFor("S1", TKnownKey_Supplier), "Edit");
    EXPECT_TRUE(keys.FindKnownKey("S1", TKnownKey_Pricelist));
    EXPECT_FALSE(keys.FindKnownKey("S1", TKnownKey_Contacts));

    keys.SetKnowVismaKeyValue("s1", "L10", TKnownKey_Supplier);
    EXPECT_EQ(keys.GetVismaValue("S1", TKnownKey_Supplier), "L10");
    EXPECT_EQ(keys.GetVismaValue("S1", TKnownKey_Pricelist), "");
    keys.Clear();
    EXPECT_TRUE(keys.ValidKeys().empty());
}

TEST(KeyHelper, AKeyTheTypeDoesNotHoldRaises) {
    TKeyHelperDM keys;
    keys.AddKnownKey(TKnownKey_Contacts, "k1", "");
    const std::string expected = "Hittade inte nyckeln [K2] när den skulle uppdateras med vismanr";
    EXPECT_EQ(MessageOf([&] { keys.GetOptionFor("K2", TKnownKey_Contacts); }), expected);
    EXPECT_EQ(MessageOf([&] { keys.GetVismaValue("K2", TKnownKey_Contacts); }), expected);
    EXPECT_EQ(MessageOf([&] { keys.SetKnowVismaKeyValue("K2", "9", TKnownKey_Contacts); }), expected);
    EXPECT_EQ(MessageOf([&] { keys.GetVismaValue("k1", TKnownKey_Project); }),
              "Hittade inte nyckeln [k1] när den skulle uppdateras med vismanr");
}

struct PolicyCase {
    int setting;
    const char* outcome;  // "go on", "skip" or the message raised
};
constexpr PolicyCase kPolicyCases[] = {
    {0, "go on"},
    {1, "skip"},
    {2, "Kund existerar redan c1"},
    {3, "Ogiltligt alternativ"},
    {-1, "Ogiltligt alternativ"},
};

TEST(ExistencePolicy, ZeroGoesOnOneSkipsTwoFailsAnythingElseIsInvalid) {
    for (const PolicyCase& c : kPolicyCases) {
        std::string outcome;
        try {
            outcome = ApplyExistencePolicy(c.setting, "Kund existerar redan ", "c1") == TExistenceAction::GoOn
                          ? "go on"
                          : "skip";
        } catch (const EImportError& e) {
            outcome = e.Message;
        }
        EXPECT_EQ(outcome, c.outcome) << c.setting;
    }
}

// A record the setting skips is named at warning level, by its key, else its number, else its
// place; nothing else the policy decides is reported.
TEST(ExistencePolicy, ASkippedRecordIsNamedWithTheSettingThatSkippedIt) {
    test::TRecordingSink events;
    const TSkippedRecord best{"Beställning", SkippedRecordName("b1", "17", 0), kRecordMissing,
                              "ON_BEST_DOES_NOT_EXIST"};
    for (const int setting : {0, 1})
        ApplyExistencePolicy(setting, "Order existerar inte ", "b1", events, best);
    EXPECT_THROW(ApplyExistencePolicy(2, "Order existerar inte ", "b1", events, best), EImportError);
    EXPECT_EQ(events.Take(),
              std::vector<std::string>{"[3] Beställning [b1] importeras inte: finns inte i Visma, "
                                       "och inställningen ON_BEST_DOES_NOT_EXIST är 1"});
    ReportSkipped(events, {"Order", SkippedRecordName("", "17", 4), kRecordExists, "ON_ORDER_EXIST"}, 1);
    ReportSkipped(events, {"Order", SkippedRecordName("", "", 4), kRecordExists, "ON_ORDER_EXIST"}, 1);
    EXPECT_EQ(
        events.Take(),
        (std::vector<std::string>{
            "[3] Order nr 17 importeras inte: finns redan i Visma, och inställningen ON_ORDER_EXIST är 1",
            "[3] Order #5 importeras inte: finns redan i Visma, och inställningen ON_ORDER_EXIST är 1"}));
}

TEST(ImportedItems, AreCutToFiftyCharactersAndEmptiedOnlyOnRequest) {
    TImportContext context;
    TKeyHelperDM keys;
    TDMImport import(context, keys);
    const std::string longItem = std::string(45, 'x') + "åäöÅÄÖ";  // 51 characters
    import.AddImportedItem("1001");
    import.AddImportedItem(longItem);
    ASSERT_EQ(import.ImportedItems().size(), 2u);
    EXPECT_EQ(import.ImportedItems()[1], std::string(45, 'x') + "åäöÅÄ");
    std::unique_ptr<TStringList> list = import.getImportedItems();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Strings(0), "1001");
    import.clearImportedItems("whatever");
    EXPECT_TRUE(import.ImportedItems().empty());
    EXPECT_EQ(import.getImportedItems()->Count(), 0);
}

TEST(ImportedItems, StoringANumberNeedsARegisteredKey) {
    TImportContext context;
    TKeyHelperDM keys;
    TDMImport import(context, keys);
    import.ValidCustomerKyes.Register("C1", "");
    import.SetValidKeyVismaValue("c1", "1004", "0", import.ValidCustomerKyes);
    EXPECT_EQ(import.ValidCustomerKyes.Locate("C1")->KEY_VALUE_IN_VISMA, "1004");
    EXPECT_EQ(MessageOf([&] { import.SetValidKeyVismaValue("c2", "1", "0", import.ValidCustomerKyes); }),
              "Hittade inte nyckeln [c2] när den skulle uppdateras med vismanr");
}

}  // namespace
}  // namespace tv
