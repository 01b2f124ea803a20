// A check walks thousands of items, most of which report nothing (a key registered, a reference
// found): the window still gets a turn every few items and rows, so that it answers a click while
// the check runs. Counted in steps and turns, never timed.

#include <gtest/gtest.h>

#include <string>

#include "import/import_xml.h"
#include "tests/import/check_pass/check_support.h"
#include "tests/import/window_turns.h"

namespace tv {
namespace {

constexpr int kMany = 1000;

// `count` copies of `item`, each with its number where `item` holds "#".
std::string Repeated(const std::string& item, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string one = item;
        if (const size_t at = one.find('#'); at != std::string::npos) one.replace(at, 1, std::to_string(i));
        text += one;
    }
    return text;
}

const std::string kOneCustomerAndArticle =
    "<customers><atKunder key='c'/></customers><articles><atArtiklar key='a'/></articles>";

struct TurnCase {
    const char* name;
    std::string body;  // the children of the root
    std::vector<std::string> before;
    const char* check;
    int walked;  // the items and rows the check goes through
};

const TurnCase kTurnCases[] = {
    {"articles",
     "<articles>" + Repeated("<atArtiklar key='a#'/>", kMany) + "</articles>",
     {},
     "CheckArticles",
     kMany},
    {"projects",
     "<projects>" + Repeated("<atProjekt key='p#' customerkey=''/>", kMany) + "</projects>",
     {},
     "CheckProjects",
     kMany},
    {"orders",
     kOneCustomerAndArticle + "<orders>" +
         Repeated("<order><atOrder customerkey='c'/><rows><row artkey='a'/></rows></order>", kMany) +
         "</orders>",
     {"CheckCustomers", "CheckArticles"},
     "CheckOrders",
     2 * kMany},
    {"one order of many rows",
     kOneCustomerAndArticle + "<orders><order><atOrder customerkey='c'/><rows>" +
         Repeated("<row artkey='a'/>", kMany) + "</rows></order></orders>",
     {"CheckCustomers", "CheckArticles"},
     "CheckOrders",
     kMany + 1},
    {"one price list of many rows",
     "<articles><atArtiklar key='a'/></articles><pricelists><pricelist><atPrislistor key='P'/><rows>" +
         Repeated("<row articlekey='a'/>", kMany) + "</rows></pricelist></pricelists>",
     {"CheckArticles"},
     "CheckSalesPrices",
     kMany + 1},
    {"purchase prices in groups of one",
     "<purchaseprices>" +
         Repeated(
             "<g><supplierarticle><ARTICLE_PURCHASE_PRICE_ARTICLE_NUMBER>A</ARTICLE_PURCHASE_PRICE_ARTICLE_"
             "NUMBER><ARTICLE_PURCHASE_PRICE_SUPPLIER_NUMBER>L</ARTICLE_PURCHASE_PRICE_SUPPLIER_NUMBER>"
             "</supplierarticle></g>",
             kMany) +
         "</purchaseprices>",
     {},
     "CheckPurchasePrices",
     kMany},
    {"customer payments",
     "<customerpayments>" + Repeated("<payment key='k#'/>", kMany) + "</customerpayments>",
     {},
     "CheckCustomerPayments",
     kMany},
    {"manual deliveries in",
     "<manualDeliveryIn>" + Repeated("<doc key='m#'/>", kMany) + "</manualDeliveryIn>",
     {},
     "CheckManualDeliveryIn",
     kMany},
    {"stock-taking lines",
     "<inventory>" + Repeated("<line key='a#'/>", kMany) + "</inventory>",
     {},
     "CheckInventory",
     kMany},
};

TEST(CheckWindowTurns, ThousandsOfSilentItemsAndRowsGiveTheWindowATurnEveryFew) {
    test::TImportWorld world;
    world.Open();
    test::TTurnsSink events;
    world.Context().Events = &events;
    for (const TurnCase& c : kTurnCases) {
        ASSERT_TRUE(world.Import().LoadXML(world.WriteFile("many.xml", "<quorvel>" + c.body + "</quorvel>")))
            << c.name;
        test::RunChecks(world, c.before);
        world.Events().Clear();
        events.Restart();
        test::RunChecks(world, {c.check});
        EXPECT_EQ(world.Events().Take(), std::vector<std::string>{std::string(c.check) + " true"}) << c.name;
        EXPECT_LE(events.LongestStretch, static_cast<int>(kItemsPerWindowTurn)) << c.name;
        // A turn at least after every kItemsPerWindowTurn items or rows walked.
        EXPECT_GE(events.Turns, c.walked / static_cast<int>(kItemsPerWindowTurn)) << c.name;
    }
}

}  // namespace
}  // namespace tv
