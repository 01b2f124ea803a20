// The check pass driven by fixture files: for each file, the checks run in script order, their
// event lines and results, and the registries they leave, all written by hand.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/import/check_pass/check_support.h"

namespace tv {
namespace {

using test::Lines;

// One fixture file and what checking it must give: the checks run on it in the order listed, the
// whole expected event text of all those checks, and the registry lines they leave. Both texts are
// raw strings compared through Lines.
struct FileCase {
    // Joined to "import/check/" and resolved through FixturePath in the test that walks this
    // table.
    const char* fixture;  // below tests/fixtures/import/check
    // Order matters: later checks look up keys that earlier ones registered. For example, price
    // and document rows look up article keys that CheckArticles put into ValidArticleKeys.
    std::vector<std::string> checks;
    // Each check's block opens with a "+" line and may hold a count line, "- " lines and "[level]"
    // messages. It closes with the check's name and its boolean result.
    const char* events;
    // One line per registered key: the registry's name, a number for ValidKeys, the quoted key,
    // and its option in brackets. Every expected key here is lower case, so the fixture's "SÖ1"
    // shows as "sö1".
    const char* registries;
};

// In registers.xml every check ends false, yet the keys it accepted stay registered, so a false
// result does not empty a registry. In gaps.xml CheckCustomers runs last on a file without
// customers (its block has no count line), and the keys its documents name are reported as not
// found.
const FileCase kFileCases[] = {
    {"registers.xml",
     {"CheckCustomers", "CheckSuppliers", "CheckArticles"},
     R"(
+ Kontrollerar kunder
  count 6
  - Kundnr: [1]
  - Kundnr: [2]
  - Kundnr: [3]
  [2] Kund saknar nyckelattribut
  - Kundnr: [4]
  - Kundnr: [5]
  [2] Nyckeln för kunden är tom!
CheckCustomers false
+ Kontrollerar leverantörer
  count 4
  - Levnr: [0]
  - Levnr: [2]
  - Levnr: [3]
  [2] Leverantör saknar nyckelattribut
CheckSuppliers false
+ Kontrollerar artiklar
  count 4
  [2] Nyckelattribut saknas
CheckArticles false
)",
     R"(
ValidCustomerKyes "c1" [autocreate]
ValidCustomerKyes "åsa" []
ValidArticleKeys "a1;x" [noedit]
ValidArticleKeys "a2" []
ValidSuppliers "s1" [noedit]
ValidSuppliers "" []
ValidKeys 5 "s1" [NoEdit]
ValidKeys 5 "" []
)"},

    {"documents.xml",
     {"CheckCustomers", "CheckArticles", "CheckOrders", "CheckOffers", "CheckInvoices", "CheckAgreements"},
     R"(
+ Kontrollerar kunder
  count 1
  - Kundnr: [0]
CheckCustomers true
+ Kontrollerar artiklar
  count 1
CheckArticles true
+ Kontrollerar order
  count 6
  [3] Inga rader på denna order
CheckOrders true
+ Kontrollerar offerter
  count 3
  [2] Offert #1 saknar customerkey attribut
CheckOffers true
+ Kontrollerar fakturor
  count 5
  [3] Inga rader på denna faktura
  [2] Saknar fakturahuvud (atFakturor)
  [2] Faktura  #3 saknar customerkey attribut
CheckInvoices true
+ Kontrollerar avtal
  count 5
  [8] Avtal  #0 saknar nyckelattribut
  [8] Avtal  #0 saknar nyckelattribut
  [3] Inga rader på detta avtal
  [8] Avtal  #3 saknar nyckelattribut
  [2] Artikelnyckeln fanns ej i systemet [nope] (Avtal nr 5 i filen, rad 1)
CheckAgreements false
)",
     R"(
ValidCustomerKyes "c1" []
ValidArticleKeys "a1" []
ValidInvoiceKeys "inv1" [Not implemented]
ValidInvoiceKeys "5" [Not implemented]
ValidOrderKeys "o1" [Not implemented]
ValidOrderKeys "17" [Not implemented]
ValidAgreementKeys "a-2" [Not implemented]
ValidOfferKeys "of1" [Not implemented]
)"},

    {"purchasing.xml",  // ISO-8859-1, with the supplier key "SÖ1" referred to in other cases
     {"CheckSuppliers", "CheckArticles", "CheckBest", "CheckSupplierInvoices", "CheckDeliveryNotes"},
     R"(
+ Kontrollerar leverantörer
  count 1
  - Levnr: [0]
CheckSuppliers true
+ Kontrollerar artiklar
  count 1
CheckArticles true
+ Kontrollerar beställningar
  count 5
  [2] Beställning #0 saknar huvud
  [2] Beställning #2 saknar huvud (<atBestallningar>)
  [3] Inga rader på denna beställning
CheckBest true
+ Kontrollerar leverantörsfakturor
  count 2
  [2] Leverantörsfaktura #1 saknar supplierkey attribut
CheckSupplierInvoices true
+ Kontrollerar följesedlar
  count 2
  [3] Inga rader på denna följesedel
  [2] Följesedel #1 saknar @bestkey attribut
CheckDeliveryNotes true
)",
     R"(
ValidArticleKeys "a1" []
ValidSuppliers "sö1" []
ValidKeys 5 "sö1" []
ValidKeys 1 "b1 " [Edit]
ValidKeys 1 "b3" []
)"},

    {"others.xml",
     {"CheckCustomers", "CheckInvoices", "CheckContacts", "CheckProjects", "CheckManualDeliveryIn",
      "CheckManualDeliveryOut", "CheckCustomerPayments", "CheckAuxillary"},
     R"(
+ Kontrollerar kunder
  count 1
  - Kundnr: [0]
CheckCustomers true
+ Kontrollerar fakturor
  count 1
CheckInvoices true
+ Kontrollerar kontakter.
  count 5
  - kontakter: [0]
  - kontakter: [2]
  [2] kontakter saknar nyckelattribut
  - kontakter: [4]
CheckContacts false
+ Kontrollerar projekt.
  count 4
  [8] Projekt #1 saknar customerkey attribut
CheckProjects true
+ Kontrollerar manuella inleveranser
  count 3
CheckManualDeliveryIn true
+ Kontrollerar manuella utleveranser
  count 1
CheckManualDeliveryOut true
+ Kontrollerar kundinbetalningar
  count 5
  [2] Kundinbetalning  #1 refererar till en faktura som inte finns i filen
  [2] Kundinbetalning  #4 saknar fakturareferens
CheckCustomerPayments false
CheckAuxillary true
)",
     R"(
ValidCustomerKyes "c1" []
ValidInvoiceKeys "inv1" [Not implemented]
ValidKeys 0 "k1" [edit]
ValidKeys 4 "p1" []
ValidKeys 4 "p2" []
ValidKeys 2 "m1" [noedit]
ValidKeys 2 "12" [edit]
ValidKeys 3 "m1" [edit]
)"},

    {"prices.xml",
     {"CheckArticles", "CheckSuppliers", "CheckSalesPrices", "CheckPurchasePrices"},
     R"(
+ Kontrollerar artiklar
  count 1
CheckArticles true
+ Kontrollerar leverantörer
  count 1
  - Levnr: [0]
CheckSuppliers true
+ Kontrollerar försäljningspriser
  count 4
  [8] Prislistan saknar rader.
CheckSalesPrices true
+ Kontrollerar inköpspriser
  count 3
  [2] Node ARTICLE_PURCHASE_PRICE_QUANTITY must not be empty
CheckPurchasePrices false
)",
     R"(
ValidArticleKeys "a1" []
ValidSuppliers "s1" []
ValidKeys 5 "s1" []
ValidKeys 7 "pl1" [edit]
ValidKeys 7 "pl2" [edit]
ValidKeys 7 "pl3" [edit] = Pl3
)"},

    {"gaps.xml",
     {"CheckOrders", "CheckOffers", "CheckInvoices", "CheckSupplierInvoices", "CheckBest",
      "CheckDeliveryNotes", "CheckProjects", "CheckCustomers"},
     R"(
+ Kontrollerar order
  count 2
  [2] Order #0 saknar kundnr huvud
CheckOrders true
+ Kontrollerar offerter
  count 1
  [2] Offert #0 saknar huvud (atOffert)
CheckOffers false
+ Kontrollerar fakturor
  count 1
  [2] Kundnyckel fanns ej i systemet [nobody] (Faktura nr 1 i filen)
CheckInvoices false
+ Kontrollerar leverantörsfakturor
  count 1
  [2] Leverantörsnyckel fanns ej i systemet [nobody] (Leverantörsfaktura nr 1 i filen)
CheckSupplierInvoices false
+ Kontrollerar beställningar
  count 1
  [2] Leverantörsnyckel @supplierkey fanns ej i systemet [x] (Beställning nr 1 i filen)
CheckBest false
+ Kontrollerar följesedlar
  count 1
  [2] Följesedel #0 saknar supplierkey attribut
CheckDeliveryNotes true
+ Kontrollerar projekt.
  count 1
  [2] Projektnyckel: nobody fanns ej i systemet
CheckProjects false
+ Kontrollerar kunder
CheckCustomers true
)",
     R"(
ValidKeys 1 "b9" [noedit]
)"},
};

// The constructor opens world_, so each TEST_F body starts with an opened world. That one world
// then serves every load and check in the test, and what one case leaves behind is still there for
// the next.
class CheckPassTest : public ::testing::Test {
protected:
    CheckPassTest() { world_.Open(); }
    test::TImportWorld world_;
};

// A plain TEST with a new world per fixture, so no registry filled by one file can satisfy a
// lookup in the next.
TEST(CheckPass, FixtureFilesGiveTheirLinesResultsAndRegistries) {
    for (const FileCase& c : kFileCases) {
        test::TImportWorld world;  // each file the first of its job
        world.Open();
        // ASSERT ends the whole test on a failed load, so any fixture after the failing one goes
        // unchecked.
        ASSERT_TRUE(world.Import().LoadXML(test::FixturePath(std::string("import/check/") + c.fixture)));
        // Runs the named checks in list order on the loaded file and records each one's lines and
        // result as events.
        test::RunChecks(world, c.checks);
        // All event lines of the run are compared at once. The fixture name tags the failure
        // because one test covers every file.
        EXPECT_EQ(world.Events().Take(), Lines(c.events)) << c.fixture;
        // Compared after the last check, so the registries show the combined effect of the whole
        // sequence.
        EXPECT_EQ(test::RegistryLines(world.Import()), Lines(c.registries)) << c.fixture;
    }
}

// Small files, each ending one check at one of its errors or gaps.
struct OneCase {
    // Used only to tag failures in the loop.
    const char* name;
    // Wrapped by the test in an XML declaration and a <quorvel> root.
    const char* body;  // the children of the root
    // Must not be empty. The last name is the check under test; the ones before it only prepare
    // the registries it consults.
    std::vector<std::string> checks;
    // Only the last check's block, because the events are cleared just before it runs.
    const char* events;  // the lines of the last check
};

// In "a price list that is no element ends the walk" and "a purchase price that is no element ends
// the check", a non-element child ends the walk; it is still counted (count 2, count 3) and the
// check returns true. "running a check twice" gives one identical block, with key "a" registered
// once.
const OneCase kOneCases[] = {
    {"a price row naming a price-list key that has no number yet",
     "<articles><atArtiklar key='A1'/></articles><pricelists><pricelist><atPrislistor key='PLK'/></pricelist>"
     "<pricelist><rows><row articlekey='A1' pricelistkey='plk'/></rows></pricelist></pricelists>",
     {"CheckArticles", "CheckSalesPrices"},
     R"(
+ Kontrollerar försäljningspriser
  count 2
  [8] Prislistan saknar rader.
  [2] Prislistan för posten är tom, eller saknas i Administration
CheckSalesPrices false
)"},
    {"a price-list key no head registered",
     "<articles><atArtiklar key='A1'/></articles>"
     "<pricelists><pricelist><rows><row articlekey='A1' pricelistkey='PLX'/></rows></pricelist></pricelists>",
     {"CheckArticles", "CheckSalesPrices"},
     R"(
+ Kontrollerar försäljningspriser
  count 1
  [2] Nyckel PLX finns inte bland definierade prislistor.
CheckSalesPrices false
)"},
    {"a price row without article",
     "<pricelists><pricelist><atPrislistor key='P'/><rows><row/></rows></pricelist></pricelists>",
     {"CheckSalesPrices"},
     R"(
+ Kontrollerar försäljningspriser
  count 1
  [2] Prislista::Produktnyckel saknas. Har varken articleKey eller PRICE_ARTICLE_NUMBER 
CheckSalesPrices false
)"},
    {"an article key the articles did not register",
     "<pricelists><pricelist><atPrislistor key='P'/><rows><row articlekey=' B2 "
     "'/></rows></pricelist></pricelists>",
     {"CheckSalesPrices"},
     R"(
+ Kontrollerar försäljningspriser
  count 1
  [2] Artikelnyckel B2 finns inte bland definierade artiklar.
CheckSalesPrices false
)"},
    {"an empty article key",
     "<articles><atArtiklar key=' '/></articles>"
     "<pricelists><pricelist><atPrislistor key='P'/><rows><row "
     "articlekey=''/></rows></pricelist></pricelists>",
     {"CheckArticles", "CheckSalesPrices"},
     R"(
+ Kontrollerar försäljningspriser
  count 1
  [2] Saknar artikelnr på rad
CheckSalesPrices false
)"},
    {"a row of a list without head naming no list",
     "<pricelists><pricelist><rows><row><PRICE_ARTICLE_NUMBER>A1</PRICE_ARTICLE_NUMBER></row></rows>"
     "</pricelist></pricelists>",
     {"CheckSalesPrices"},
     R"(
+ Kontrollerar försäljningspriser
  count 1
  [2] Artikelpris::Saknar hänvisning till prislista. Har varken pricelistkey eller PRICE_PRICE_LIST 
CheckSalesPrices false
)"},
    {"a head without key or code",
     "<pricelists><pricelist><atPrislistor><CODE_OF_PRICE_LIST_CODE> "
     "</CODE_OF_PRICE_LIST_CODE></atPrislistor>"
     "</pricelist></pricelists>",
     {"CheckSalesPrices"},
     R"(
+ Kontrollerar försäljningspriser
  count 1
  [2] Prislista::Prislisteinformation saknas. Har varken pricelistkey eller CODE_OF_PRICE_LIST_CODE 
CheckSalesPrices false
)"},
    {"a price list that is no element ends the walk",
     "<pricelists>text<pricelist><rows><row/></rows></pricelist></pricelists>",
     {"CheckSalesPrices"},
     R"(
+ Kontrollerar försäljningspriser
  count 2
  [2] Prislista #0 är tom
CheckSalesPrices true
)"},
    {"a purchase price of an unknown article",
     "<purchaseprices><x><supplierarticle articlekey='Z' supplierkey='S'/></x></purchaseprices>",
     {"CheckPurchasePrices"},
     R"(
+ Kontrollerar inköpspriser
  count 1
  [2] Artikelnyckel Z finns inte bland definierade artiklar.
CheckPurchasePrices false
)"},
    {"a purchase price without article",
     "<purchaseprices><x><supplierarticle/></x></purchaseprices>",
     {"CheckPurchasePrices"},
     R"(
+ Kontrollerar inköpspriser
  count 1
  [2] Artikelnyckel kunde inte identifieras. Har varken articlekey eller ARTICLE_PURCHASE_PRICE_ARTICLE_NUMBER 
CheckPurchasePrices false
)"},
    {"a purchase price of an unknown supplier, after its article",
     "<articles><atArtiklar key='A'/></articles>"
     "<purchaseprices><x><supplierarticle articlekey='A' supplierkey='X'/></x></purchaseprices>",
     {"CheckArticles", "CheckPurchasePrices"},
     R"(
+ Kontrollerar inköpspriser
  count 1
  [2] Leverantörsnyckel X finns inte bland definierade leverantörer.
CheckPurchasePrices false
)"},
    {"a purchase price without supplier",
     "<purchaseprices><x><supplierarticle><ARTICLE_PURCHASE_PRICE_ARTICLE_NUMBER>A"
     "</ARTICLE_PURCHASE_PRICE_ARTICLE_NUMBER></supplierarticle></x></purchaseprices>",
     {"CheckPurchasePrices"},
     R"(
+ Kontrollerar inköpspriser
  count 1
  [2] Leverantör saknas. Har varken supplierkey eller ARTICLE_PURCHASE_PRICE_SUPPLIER_NUMBER 
CheckPurchasePrices false
)"},
    {"a bracket without price",
     "<purchaseprices><x><supplierarticle><ARTICLE_PURCHASE_PRICE_ARTICLE_NUMBER>A"
     "</ARTICLE_PURCHASE_PRICE_ARTICLE_NUMBER><ARTICLE_PURCHASE_PRICE_SUPPLIER_NUMBER>L"
     "</ARTICLE_PURCHASE_PRICE_SUPPLIER_NUMBER><pricebrackets><!-- c --><pricebracket>"
     "<ARTICLE_PURCHASE_PRICE_QUANTITY>2</ARTICLE_PURCHASE_PRICE_QUANTITY></pricebracket></pricebrackets>"
     "</supplierarticle></x></purchaseprices>",
     {"CheckPurchasePrices"},
     R"(
+ Kontrollerar inköpspriser
  count 1
  [2] Missing node ARTICLE_PURCHASE_PRICE_PRICE
CheckPurchasePrices false
)"},
    {"a bracket with an empty price",
     "<purchaseprices><x><supplierarticle><ARTICLE_PURCHASE_PRICE_ARTICLE_NUMBER>A"
     "</ARTICLE_PURCHASE_PRICE_ARTICLE_NUMBER><ARTICLE_PURCHASE_PRICE_SUPPLIER_NUMBER>L"
     "</ARTICLE_PURCHASE_PRICE_SUPPLIER_NUMBER><pricebrackets><pricebracket>"
     "<ARTICLE_PURCHASE_PRICE_QUANTITY>2</ARTICLE_PURCHASE_PRICE_QUANTITY><ARTICLE_PURCHASE_PRICE_PRICE/>"
     "</pricebracket></pricebrackets></supplierarticle></x></purchaseprices>",
     {"CheckPurchasePrices"},
     R"(
+ Kontrollerar inköpspriser
  count 1
  [2] Stafflingens pris (ARTICLE_PURCHASE_PRICE_PRICE) får inte vara tomt
CheckPurchasePrices false
)"},
    {"a purchase price that is no element ends the check",
     "<purchaseprices><x><!-- c -->text<supplierarticle/></x></purchaseprices>",
     {"CheckPurchasePrices"},
     R"(
+ Kontrollerar inköpspriser
  count 3
  [2] Inköpspris #1 är tom
CheckPurchasePrices true
)"},
    {"running a check twice gives the same registry",
     "<customers><atKunder key='a'/></customers>",
     {"CheckCustomers", "CheckCustomers"},
     R"(
+ Kontrollerar kunder
  count 1
  - Kundnr: [0]
CheckCustomers true
)"},
    {"stock-taking lines without keys register nothing",
     "<inventory><line><INVENTORY_ARTICLE_NUMBER>A1</INVENTORY_ARTICLE_NUMBER></line></inventory>",
     {"CheckInventory"},
     R"(
+ Kontrollerar inventeringsunderlag
  count 1
CheckInventory true
)"},
};

// All cases share world_, so each load replaces the previous case's file on a world that already
// holds its checks' results.
TEST_F(CheckPassTest, EachErrorAndGapEndsItsCheckAsItShould) {
    for (const OneCase& c : kOneCases) {
        // Every case writes to the same name, one.xml, with its body between a declaration and a
        // <quorvel> root.
        const std::string file = world_.WriteFile(
            "one.xml", std::string("<?xml version=\"1.0\"?>\n<quorvel>") + c.body + "</quorvel>\n");
        ASSERT_TRUE(world_.Import().LoadXML(file)) << c.name;
        // Drops whatever was recorded so far, from this load or from the previous case.
        world_.Events().Clear();
        // back() needs at least one name: a case with an empty checks list would be undefined
        // behaviour here.
        std::vector<std::string> all = c.checks;
        const std::string last = all.back();
        all.pop_back();
        // The preparing checks run on the shared world and fill the registries the last check
        // looks keys up in.
        test::RunChecks(world_, all);
        // Cleared again so the preparing checks' blocks stay out of the comparison.
        world_.Events().Clear();
        test::RunChecks(world_, {last});
        EXPECT_EQ(world_.Events().Take(), Lines(c.events)) << c.name;
    }
    // Zero, although "running a check twice" registered customer "a" on this same world: the later
    // load and check left no customer key behind.
    EXPECT_EQ(world_.Import().ValidCustomerKyes.Count(), 0u);  // the last file had no customers
    // The inventory case ran no article check and its line has no key attribute, so
    // ValidArticleKeys stays empty too.
    EXPECT_EQ(world_.Import().ValidArticleKeys.Count(), 0u);   // and its stock-taking lines no keys
}

// A key holds 256 characters in the registries: a longer one is refused at level 2, naming only its
// start and its length, and nothing of it is registered, so that the file goes nowhere further.
// The register checks go on with the next item as for a missing key; the others end there.
TEST_F(CheckPassTest, AKeyLongerThanTheRegistriesHoldIsRefusedAndNotRegistered) {
    // Exactly the limit, in one-byte characters.
    const std::string fits(256, 'k');
    std::string wide;  // 256 characters of two bytes each: counted as characters, it fits
    for (int i = 0; i < 256; ++i) wide += "å";
    // "Lång" gives 4 characters and 253 'x' bring it to 257, one over the 256 limit.
    const std::string tooLong = "Lång" + std::string(253, 'x');  // 257 characters
    // The refusal names only the first 40 characters (the 4 of "Lång" plus 36 'x'), then the full
    // length 257. It is matched as a whole line, two-space indent included.
    const std::string refusal = "  [2] Nyckeln som börjar [Lång" + std::string(36, 'x') +
                                "] är 257 tecken lång; en nyckel får vara högst 256 tecken";
    struct Case {
        const char* name;
        std::string body;  // the children of the root; "@" stands for the key too long
        std::vector<std::string> checks;
        bool goesOn;  // the item after it is still registered
    };
    // The four register checks go on after the refusal, so "next" must be registered. The order
    // head and the price-list head end their check, so nothing after them is registered.
    const Case kCases[] = {
        {"a customer",
         "<customers><atKunder key='@'/><atKunder key='next'/></customers>",
         {"CheckCustomers"},
         true},
        {"a supplier",
         "<suppliers><atLeverantorer key='@'/><atLeverantorer key='next'/></suppliers>",
         {"CheckSuppliers"},
         true},
        {"an article",
         "<articles><atArtiklar key='@'/><atArtiklar key='next'/></articles>",
         {"CheckArticles"},
         true},
        {"a contact",
         "<contacts><atKontakter key='@'/><atKontakter key='next'/></contacts>",
         {"CheckContacts"},
         true},
        {"an order's head",
         "<customers><atKunder key='c'/></customers><orders><order><atOrder key='@' customerkey='c'/><rows/>"
         "</order><order><atOrder key='next' customerkey='c'/><rows/></order></orders>",
         {"CheckCustomers", "CheckOrders"},
         false},
        {"a price list's head",
         "<pricelists><pricelist><atPrislistor key='@'/></pricelist></pricelists>",
         {"CheckSalesPrices"},
         false},
    };
    for (const Case& c : kCases) {
        std::string body = c.body;
        // Replaces only the first '@'. A body without one would give npos, and replace would throw
        // std::out_of_range.
        body.replace(body.find('@'), 1, tooLong);
        // The same file name for every case, as in the test of single errors.
        const std::string file =
            world_.WriteFile("long.xml", "<?xml version=\"1.0\"?>\n<quorvel>" + body + "</quorvel>\n");
        ASSERT_TRUE(world_.Import().LoadXML(file)) << c.name;
        world_.Events().Clear();
        test::RunChecks(world_, c.checks);
        // Taken once and reused by both assertions below.
        const std::vector<std::string> lines = world_.Events().Take();
        // The refusal can sit anywhere in the block, so it is searched for rather than compared by
        // position.
        EXPECT_NE(std::find(lines.begin(), lines.end(), refusal), lines.end()) << c.name;
        // back() relies on the block not being empty. The last line must report false for the last
        // check run.
        EXPECT_EQ(lines.back(), c.checks.back() + " false") << c.name;
        // Scans every registry line. The too-long key would show lower case after its opening
        // quote, and the next item as the exact quoted "next", so no other text matches by
        // accident.
        bool registered = false, next = false;
        for (const std::string& line : test::RegistryLines(world_.Import())) {
            registered = registered || line.find("\"lång") != std::string::npos;
            next = next || line.find("\"next\"") != std::string::npos;
        }
        EXPECT_FALSE(registered) << c.name;
        // Holds both ways: a register check must register "next", and a head check must not.
        EXPECT_EQ(next, c.goesOn) << c.name;
    }
    // As long as they may be: registered.
    const std::string file =
        world_.WriteFile("fits.xml", "<?xml version=\"1.0\"?>\n<quorvel><customers><atKunder key='" + fits +
                                         "'/><atKunder key='" + wide + "'/></customers></quorvel>\n");
    // A further load on the same world. fits is 256 bytes and wide 512 bytes; both are 256
    // characters.
    ASSERT_TRUE(world_.Import().LoadXML(file));
    // Called directly rather than through RunChecks, so its boolean is asserted as returned.
    EXPECT_TRUE(world_.Import().CheckCustomers());
    // Two keys. The count also shows that no customer key from the earlier cases, such as "next",
    // is still registered.
    EXPECT_EQ(world_.Import().ValidCustomerKyes.Count(), 2u);
}

// ' a1 ' matches the article's "A1" and adds no second entry; it keeps the article's noedit, not
// the line's "X". "B2" with "NoEdit" appears as "b2" [noedit], and the keyless line adds nothing.
TEST_F(CheckPassTest, StockTakingLinesRegisterTheirArticleKeysBesideTheArticlesOwn) {
    ASSERT_TRUE(world_.Import().LoadXML(world_.WriteFile(
        "inventory.xml",
        "<quorvel><articles><atArtiklar key='A1' option='noedit'/></articles><inventory><line key=' a1 ' "
        "option='X'/><!-- c --><line key='B2' option='NoEdit'/><line/></inventory></quorvel>")));
    world_.Events().Clear();
    // The article check runs first so that its "a1" is already registered when the stock-taking
    // lines are walked.
    test::RunChecks(world_, {"CheckArticles", "CheckInventory"});
    // count 4 takes in the comment too: three lines plus one comment node, and the check still
    // ends true.
    EXPECT_EQ(world_.Events().Take(), Lines(R"(
+ Kontrollerar artiklar
  count 1
CheckArticles true
+ Kontrollerar inventeringsunderlag
  count 4
CheckInventory true
)"));
    EXPECT_EQ(test::RegistryLines(world_.Import()), Lines(R"(
ValidArticleKeys "a1" [noedit]
ValidArticleKeys "b2" [noedit]
)"));
}

// A root holding only a comment. The four register checks report just their header and true. Every
// other check adds a level-1 note that its data is absent and still returns true. No block has a
// count line.
TEST_F(CheckPassTest, AFileWithoutTheContainersReportsWhatItLacks) {
    ASSERT_TRUE(
        world_.Import().LoadXML(world_.WriteFile("empty.xml", "<quorvel><!-- nothing --></quorvel>")));
    test::RunChecks(
        world_, {"CheckCustomers", "CheckSuppliers", "CheckArticles", "CheckContacts", "CheckProjects",
                 "CheckBest", "CheckManualDeliveryIn", "CheckManualDeliveryOut", "CheckOrders", "CheckOffers",
                 "CheckInvoices", "CheckAgreements", "CheckSalesPrices", "CheckPurchasePrices",
                 "CheckCustomerPayments", "CheckDeliveryNotes", "CheckSupplierInvoices"});
    EXPECT_EQ(world_.Events().Take(), Lines(R"(
+ Kontrollerar kunder
CheckCustomers true
+ Kontrollerar leverantörer
CheckSuppliers true
+ Kontrollerar artiklar
CheckArticles true
+ Kontrollerar kontakter.
CheckContacts true
+ Kontrollerar projekt.
  [1] Ingen projektdata finns i denna fil.
CheckProjects true
+ Kontrollerar beställningar
  [1] Ingen beställningsdata finns i denna fil
CheckBest true
+ Kontrollerar manuella inleveranser
  [1] Ingen dokument finns i denna fil
CheckManualDeliveryIn true
+ Kontrollerar manuella utleveranser
  [1] Ingen dokument finns i denna fil
CheckManualDeliveryOut true
+ Kontrollerar order
  [1] Ingen orderdata finns i denna fil
CheckOrders true
+ Kontrollerar offerter
  [1] Ingen offertdata finns i denna fil
CheckOffers true
+ Kontrollerar fakturor
  [1] Ingen fakturainformation finns i denna fil
CheckInvoices true
+ Kontrollerar avtal
  [1] Inga avtal finns i denna fil
CheckAgreements true
+ Kontrollerar försäljningspriser
  [1] Inga försäljningspriser finns i denna fil
CheckSalesPrices true
+ Kontrollerar inköpspriser
  [1] Inga inköpspriser finns i denna fil
CheckPurchasePrices true
+ Kontrollerar kundinbetalningar
  [1] Inga kundinbetalningar finns i denna fil
CheckCustomerPayments true
+ Kontrollerar följesedlar
  [1] Inga följesedlar finns i denna fil.
CheckDeliveryNotes true
+ Kontrollerar leverantörsfakturor
  [1] Inga leverantörsfakturor finns i denna fil.
CheckSupplierInvoices true
)"));
}

// Unlike the file holding only a comment, the checks after a failed load report neither a count
// line nor a level-1 note, and they register nothing.
TEST_F(CheckPassTest, AfterAFailedLoadNothingOfThePreviousFileIsCheckedAgain) {
    ASSERT_TRUE(world_.Import().LoadXML(test::FixturePath("import/check/documents.xml")));
    // The unclosed <customers> element makes this load return false.
    EXPECT_FALSE(world_.Import().LoadXML(world_.WriteFile("bad.xml", "<quorvel><customers></quorvel>")));
    // Clears the events from both loads so that only the check blocks are compared.
    world_.Events().Clear();
    test::RunChecks(world_, {"CheckCustomers", "CheckOrders"});
    EXPECT_EQ(world_.Events().Take(), Lines(R"(
+ Kontrollerar kunder
CheckCustomers true
+ Kontrollerar order
CheckOrders true
)"));
    // Empty: none of the checks run after the failed load registered a key.
    EXPECT_EQ(test::RegistryLines(world_.Import()), std::vector<std::string>{});
}

TEST_F(CheckPassTest, AKitTableThatIsNotOpenEndsTheCheck) {
    ASSERT_TRUE(world_.Import().LoadXML(test::FixturePath("import/check/documents.xml")));
    // Fills the registries from documents.xml. Per its fixture table they hold "c1" for customers,
    // "a1" for articles, and "o1" and "17" for orders.
    test::RunChecks(world_, {"CheckCustomers", "CheckArticles", "CheckOrders"});
    // DataSet finds a table by name. Closing the customers' and orders' tables makes the checks
    // below meet a table that is not open.
    world_.DataSet("AdkKunder").Close();
    world_.DataSet("AdkOrder").Close();
    world_.Events().Clear();
    // Runs again only the two checks whose tables were closed.
    test::RunChecks(world_, {"CheckCustomers", "CheckOrders"});
    // The customers' error reaches the caller and their keys stay; the orders' is reported and
    // their registry was emptied first.
    EXPECT_EQ(world_.Events().Take(), Lines(R"(
+ Kontrollerar kunder
CheckCustomers raises: Tabellen kunder är inte öppen. 
+ Kontrollerar order
  [2] Tabellen order är inte öppen. 
CheckOrders false
)"));
    // The order keys "o1" and "17" are gone, while the customer and article keys from the first
    // run remain.
    EXPECT_EQ(test::RegistryLines(world_.Import()),
              (std::vector<std::string>{R"(ValidCustomerKyes "c1" [])", R"(ValidArticleKeys "a1" [])"}));
}

// A plain TEST, because this world is built with construction arguments unlike the fixture's
// default one.
TEST(CheckPassVariant, TablesTheProgramLacksAreUnavailable) {
    test::TImportWorld world({}, "3");  // the smallest program: no orders, no projects
    world.Open();
    ASSERT_TRUE(world.Import().LoadXML(test::FixturePath("import/check/documents.xml")));
    // A missing projects table gives a level-8 note and the check stays true. A missing orders
    // table gives a level-2 message and the check ends false.
    test::RunChecks(world, {"CheckProjects", "CheckOrders"});
    EXPECT_EQ(world.Events().Take(), Lines(R"(
+ Kontrollerar projekt.
  [8] Tabellen projekt är inte tillgänglig för denna programversionen av Visma Administration/Förening.
CheckProjects true
+ Kontrollerar order
  [2] Tabellen order är inte tillgänglig för denna programversionen av Visma Administration/Förening.
CheckOrders false
)"));
}

}  // namespace
}  // namespace tv
