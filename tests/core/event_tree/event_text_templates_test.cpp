// Texts that differ only by a number, kept as a template and the number: each reads back exactly as
// it was reported, whatever its digits, and the lines of a million records take no text room.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_text_templates.h"
#include "core/event_tree.h"

namespace tv {
namespace {

// Each text three times, as a job reports one kind of line for record after record: the second
// and third are told by a template where the text has one.
TEST(EventTextTemplates, EveryTextReadsBackAsReported) {
    const std::vector<std::string> texts = {
        "Kundnr: [17]",
        "Kund/nyckel : k4711",
        "k0",
        "k00",
        "k007",
        "0",
        "a1b",
        "ab1",
        "rad 12 av 300 klar",
        "4294967295",
        "4294967296",
        "x12345678901",
        "utan siffror",
        "Ö 12 å",
        // Appended: GCC 12 took the texts added to temporary strings for copies out of bounds.
        std::string(120, 'a').append("77").append(6, 'b'),
        std::string(130, 'a').append("77"),
        std::string("VISMA Kundnr [").append(300, '9').append("]"),
    };
    TEventTree tree([] {});
    for (int round = 0; round < 3; ++round)
        for (const std::string& text : texts) tree.reportError(text, elResult);
    ASSERT_EQ(tree.Items().size(), texts.size() * 3);
    for (size_t i = 0; i < tree.Items().size(); ++i) {
        ASSERT_EQ(tree.Items()[i].Text(), texts[i % texts.size()]) << i;
        ASSERT_EQ(tree.Items()[i].Text(), texts[i % texts.size()]) << "read again " << i;
    }
}

TEST(EventTextTemplates, SplitsAtTheLastNumberAndKeepsItsLeadingZerosInTheTemplate) {
    struct Case {
        const char* text;
        bool split;
        const char* prefix;
        uint32_t number;
        const char* suffix;
    };
    const Case cases[] = {
        {"Kundnr: [17]", true, "Kundnr: [", 17, "]"},
        {"rad 12 av 300 klar", true, "rad 12 av ", 300, " klar"},
        {"k007", true, "k00", 7, ""},
        {"k000", true, "k00", 0, ""},
        {"4294967295", true, "", 4294967295u, ""},
        {"4294967296", false, "", 0, ""},
        {"utan siffror", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        TEventTextTemplates templates;
        uint32_t number = 0;
        EXPECT_EQ(templates.Split(c.text, number), TEventTextTemplates::kNone) << c.text << ": seen once";
        const uint8_t made = templates.Split(c.text, number);
        ASSERT_EQ(made != TEventTextTemplates::kNone, c.split) << c.text;
        if (!c.split) continue;
        EXPECT_EQ(templates.Prefix(made), c.prefix) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(templates.Suffix(made), c.suffix) << c.text;
    }
}

// More kinds of numbered lines than there are templates: the later ones are kept whole, and every
// line still reads back.
TEST(EventTextTemplates, WhenTheTemplatesRunOutTextsAreKeptWhole) {
    TEventTree tree([] {});
    auto textOf = [](int kind, int i) {
        return "Slag " + std::string(1 + kind % 7, 'x') + std::to_string(kind) + ": rad " + std::to_string(i);
    };
    constexpr int kKinds = 400;
    for (int kind = 0; kind < kKinds; ++kind)
        for (int i = 0; i < 3; ++i) tree.reportError(textOf(kind, i), elResult);
    for (int kind = 0; kind < kKinds; ++kind)
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(tree.Items()[kind * 3 + i].Text(), textOf(kind, i)) << kind << " " << i;
}

// A warning joins its message to the item's text; the next job's templates are its own, though
// they take the numbers the last job's had.
TEST(EventTextTemplates, WarnedItemsAndTheNextJobReadBackTheirOwnTexts) {
    TEventTree tree([] {});
    for (int i = 0; i < 3; ++i) tree.addEventItem("Kund/nyckel : k" + std::to_string(i), false);
    tree.reportError("Kund 2 saknar namn", elWarning);
    EXPECT_EQ(tree.Items()[2].Text(), "Kund/nyckel : k2 - Kund 2 saknar namn");
    EXPECT_EQ(tree.Items()[1].Text(), "Kund/nyckel : k1");

    tree.Clear();
    for (int i = 0; i < 3; ++i) tree.addEventItem("Leverantör : L" + std::to_string(i), false);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tree.Items()[i].Text(), "Leverantör : L" + std::to_string(i));
}

// A customer job's lines each differ from the last customer's by the number only: the tree holds
// their nodes and no more.
TEST(EventTextTemplates, NumberedLinesTakeTheRoomOfTheirNodesOnly) {
    constexpr int kCustomers = 20000;
    TEventTree tree([] {});
    tree.addEventItem("Importerar kunder", true);
    for (int i = 0; i < kCustomers; ++i) {
        tree.addEventItem("Kund/nyckel : k" + std::to_string(i), false);
        tree.reportError("Lägger till", elExcessive);
        tree.reportError("VISMA Kundnr [" + std::to_string(i) + "]", elResult);
    }
    EXPECT_LT(tree.BytesHeld(), kCustomers * 3 * 24u) << "a line takes its 16-byte node and little more";
    EXPECT_EQ(tree.Items()[0].Children()[kCustomers - 1].Text(), "Kund/nyckel : k19999");
}

}  // namespace
}  // namespace tv
