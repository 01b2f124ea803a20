// The purchase-price import end to end: the demo company, a fixture file, the checks and imports a
// job script calls; the event lines and the purchase prices afterwards, written by hand. The demo
// company holds A100 from L10 (base 5 "L10-M6", bracket 50 at 4.5) and A200 from L20 (base 80).

#include "tests/import/prices/price_support.h"

namespace tv {
namespace {

using test::Lines;

// Purchase prices as the demo company is seeded, one line per price as
// article|supplier|quantity|price|supplier article number. Quantity 0 is the base price and any
// other quantity is a bracket. Cases whose import changes no purchase price expect these lines
// again.
constexpr const char* kDemoPrices = R"(
A100|L10|0|5|L10-M6
A100|L10|50|4.5|L10-M6
A200|L20|0|80|L20-KAF
)";

// purchase.xml with the default settings: A100's base price keeps its stored price and number, its
// bracket of 50 is replaced and one of 100 added; A300 from L20 (both by key) is added with its
// bracket, which carries no supplier article number.
constexpr const char* kPurchaseEvents = R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 3
  - Inköpspris - #2
  [8] Ändrar artikel: A100
  + Importerar stafflingar
    [8] A100
    [8] A100
  - Inköpspris - #3
  [8] Lägger till artikel: A300
  + Importerar stafflingar
    [8] A300
ImportPurchasePrices true
)";
// Expected after one default import of purchase.xml. A100's base keeps 5 and L10-M6. Its bracket
// 50 drops from 4.5 to 4.25 and loses its supplier number, and 100 at 4 is new. A second run of
// the same file leaves exactly these lines.
constexpr const char* kPurchasePrices = R"(
A100|L10|0|5|L10-M6
A100|L10|50|4.25|
A100|L10|100|4|
A200|L20|0|80|L20-KAF
A300|L20|0|70|L20-BOK
A300|L20|10|65|
)";

// One row of kCases: the fixture and settings fed into a fresh demo world, how and how often the
// import is called, and what it should leave.
struct PurchaseCase {
    const char* name;
    const char* fixture;
    // Without the check, missing_quantity.xml reaches the import, which then ends with "Ogiltligt
    // antal för staffling" after the base price is written.
    bool checked;        // the check runs first (it refuses a bracket without quantity)
    // Any value from 0 is passed to ImportPurchasePrices2, and the events are labelled with that
    // name. With 1 a refused bracket or base price is reported and the next item imported; with 0
    // the import ends.
    int ignorefailures;  // -1: ImportPurchasePrices
    // Field and value pairs, written under CDSImportPurchasePrices once before the first run.
    std::vector<std::pair<const char*, const char*>> settings;
    // Extra seed applied after the demo company; the kit-fault cases put their refusal here.
    std::string extraSeed;
    // How many times the import runs on the same world.
    int runs;
    const char* events;  // of the last import
    // PurchasePriceDump lines expected after the last run.
    const char* prices;
};

// The fault cases show what a refused write leaves behind. With ignorefailures 1 and an AdkAdd
// fault, A100's stored bracket 50 is gone. Its replacement thus removed the stored row before the
// refused add, while bracket 100 and all of A300 are still written.
const PurchaseCase kCases[] = {
    {"a stored base price keeps its price and number when the item has neither; a bracket of a "
     "stored quantity is replaced; keys resolve to the business system's numbers",
     "purchase.xml",
     true,
     -1,
     {},
     "",
     1,
     kPurchaseEvents,
     kPurchasePrices},

    {"the same file imported twice leaves the same rows",
     "purchase.xml",
     true,
     -1,
     {},
     "",
     2,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 3
  - Inköpspris - #2
  [8] Ändrar artikel: A100
  + Importerar stafflingar
    [8] A100
    [8] A100
  - Inköpspris - #3
  [8] Ändrar artikel: A300
  + Importerar stafflingar
    [8] A300
ImportPurchasePrices true
)",
     kPurchasePrices},

    {"ON_PP_EXIST 1 skips the item with its brackets",
     "purchase.xml",
     true,
     -1,
     {{"ON_PP_EXIST", "1"}},
     "",
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 3
  - Inköpspris - #2
  [3] Inköpspriset för artikel A100 från leverantör L10 importeras inte: finns redan i Visma, och inställningen ON_PP_EXIST är 1
  - Inköpspris - #3
  [8] Lägger till artikel: A300
  + Importerar stafflingar
    [8] A300
ImportPurchasePrices true
)",
     R"(
A100|L10|0|5|L10-M6
A100|L10|50|4.5|L10-M6
A200|L20|0|80|L20-KAF
A300|L20|0|70|L20-BOK
A300|L20|10|65|
)"},

    {"ON_PP_EXIST 2 refuses a stored base price",
     "purchase.xml",
     true,
     -1,
     {{"ON_PP_EXIST", "2"}},
     "",
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 3
  - Inköpspris - #2
  [2] Inköpspris finns readan
ImportPurchasePrices false
)",
     kDemoPrices},

    {"ON_PP_DOES_NOT_EXIST 1 skips the item with its brackets",
     "purchase.xml",
     true,
     -1,
     {{"ON_PP_DOES_NOT_EXIST", "1"}},
     "",
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 3
  - Inköpspris - #2
  [8] Ändrar artikel: A100
  + Importerar stafflingar
    [8] A100
    [8] A100
  - Inköpspris - #3
  [3] Inköpspriset för artikel A300 från leverantör L20 importeras inte: finns inte i Visma, och inställningen ON_PP_DOES_NOT_EXIST är 1
ImportPurchasePrices true
)",
     R"(
A100|L10|0|5|L10-M6
A100|L10|50|4.25|
A100|L10|100|4|
A200|L20|0|80|L20-KAF
)"},

    {"ON_PP_DOES_NOT_EXIST 2 refuses a missing base price",
     "purchase.xml",
     true,
     -1,
     {{"ON_PP_DOES_NOT_EXIST", "2"}},
     "",
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 3
  - Inköpspris - #2
  [8] Ändrar artikel: A100
  + Importerar stafflingar
    [8] A100
    [8] A100
  - Inköpspris - #3
  [2] Grundpris finns inte
ImportPurchasePrices false
)",
     R"(
A100|L10|0|5|L10-M6
A100|L10|50|4.25|
A100|L10|100|4|
A200|L20|0|80|L20-KAF
)"},

    {"ON_PP_DOES_NOT_EXIST 3 imports the brackets without a base price",
     "purchase.xml",
     true,
     -1,
     {{"ON_PP_DOES_NOT_EXIST", "3"}},
     "",
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 3
  - Inköpspris - #2
  [8] Ändrar artikel: A100
  + Importerar stafflingar
    [8] A100
    [8] A100
  - Inköpspris - #3
  + Importerar stafflingar
    [8] A300
ImportPurchasePrices true
)",
     R"(
A100|L10|0|5|L10-M6
A100|L10|50|4.25|
A100|L10|100|4|
A200|L20|0|80|L20-KAF
A300|L20|10|65|
)"},

    {"a bracket of quantity 0 ends the import; the base price written before stays",
     "zero_quantity.xml",
     true,
     1,
     {},
     "",
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 1
  - Inköpspris - #1
  [8] Ändrar artikel: A200
  + Importerar stafflingar
  [2] Ogiltligt antal för staffling
ImportPurchasePrices2 false
)",
     R"(
A100|L10|0|5|L10-M6
A100|L10|50|4.5|L10-M6
A200|L20|0|78|L20-KAF
)"},

    {"a bracket without quantity ends the import",
     "missing_quantity.xml",
     false,
     1,
     {},
     "",
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 1
  - Inköpspris - #1
  [8] Ändrar artikel: A200
  + Importerar stafflingar
  [2] Ogiltligt antal för staffling
ImportPurchasePrices2 false
)",
     R"(
A100|L10|0|5|L10-M6
A100|L10|50|4.5|L10-M6
A200|L20|0|78|L20-KAF
)"},

    {"an empty container has nothing to import",
     "empty.xml",
     true,
     -1,
     {},
     "",
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  [1] Inga inköpspriser att importera
ImportPurchasePrices true
)",
     kDemoPrices},

    {"without ignorefailures a bracket the kit refuses ends the import with the kit's text",
     "purchase.xml",
     true,
     0,
     {},
     test::KitFault("AdkAdd", 312, 0),
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 3
  - Inköpspris - #2
  [8] Ändrar artikel: A100
  + Importerar stafflingar
    [8] A100
  [2] Misslyckades att spara till Administration: Visma Integration felkod 312:  Fel i företagets databas. (lRc: 312, lDbTable: 187, lField: 188, lFunction: 25)
ImportPurchasePrices2 false
)",
     R"(
A100|L10|0|5|L10-M6
A200|L20|0|80|L20-KAF
)"},

    {"with ignorefailures a bracket the kit refuses is reported and the next one imported",
     "purchase.xml",
     true,
     1,
     {},
     test::KitFault("AdkAdd", 312, 0),
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 3
  - Inköpspris - #2
  [8] Ändrar artikel: A100
  + Importerar stafflingar
    [8] A100
    [2] Misslyckades med artikel/lev A100 L10
    [8] A100
  - Inköpspris - #3
  [8] Lägger till artikel: A300
  + Importerar stafflingar
    [8] A300
ImportPurchasePrices2 true
)",
     R"(
A100|L10|0|5|L10-M6
A100|L10|100|4|
A200|L20|0|80|L20-KAF
A300|L20|0|70|L20-BOK
A300|L20|10|65|
)"},

    {"without ignorefailures a base price the kit refuses to change ends the import",
     "purchase.xml",
     true,
     0,
     {},
     test::KitFault("AdkUpdate", 312, 0),
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 3
  - Inköpspris - #2
  [8] Ändrar artikel: A100
  [2] Misslyckades ändra artikel: A100, Visma Integration felkod 312:  Fel i företagets databas. (lRc: 312, lDbTable: 187, lField: 188, lFunction: 26)
ImportPurchasePrices2 false
)",
     kDemoPrices},

    {"with ignorefailures a base price the kit refuses to change is reported and its brackets passed over",
     "purchase.xml",
     true,
     1,
     {},
     test::KitFault("AdkUpdate", 312, 0),
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 3
  - Inköpspris - #2
  [8] Ändrar artikel: A100
  [2] Misslyckades med artikel/lev A100 L10
  - Inköpspris - #3
  [8] Lägger till artikel: A300
  + Importerar stafflingar
    [8] A300
ImportPurchasePrices2 true
)",
     R"(
A100|L10|0|5|L10-M6
A100|L10|50|4.5|L10-M6
A200|L20|0|80|L20-KAF
A300|L20|0|70|L20-BOK
A300|L20|10|65|
)"},

    {"without ignorefailures a base price the kit refuses to add ends the import",
     "purchase.xml",
     true,
     0,
     {},
     test::KitFault("AdkAdd", 312, 2),
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 3
  - Inköpspris - #2
  [8] Ändrar artikel: A100
  + Importerar stafflingar
    [8] A100
    [8] A100
  - Inköpspris - #3
  [8] Lägger till artikel: A300
  [2] Misslyckades att ändra artikel: A300, Visma Integration felkod 312:  Fel i företagets databas. (lRc: 312, lDbTable: 187, lField: 188, lFunction: 25)
ImportPurchasePrices2 false
)",
     R"(
A100|L10|0|5|L10-M6
A100|L10|50|4.25|
A100|L10|100|4|
A200|L20|0|80|L20-KAF
)"},

    {"with ignorefailures a base price the kit refuses to add is reported and its brackets passed over",
     "purchase.xml",
     true,
     1,
     {},
     test::KitFault("AdkAdd", 312, 2),
     1,
     R"(
step Importerar inköpspriser (5)
+ Importerar inköpspriser
  count 3
  - Inköpspris - #2
  [8] Ändrar artikel: A100
  + Importerar stafflingar
    [8] A100
    [8] A100
  - Inköpspris - #3
  [8] Lägger till artikel: A300
  [2] Misslyckades med artikel/lev A300 L20
ImportPurchasePrices2 true
)",
     R"(
A100|L10|0|5|L10-M6
A100|L10|50|4.25|
A100|L10|100|4|
A200|L20|0|80|L20-KAF
)"},
};

// One test per case, so that ctest runs shares of them side by side.
class PurchasePriceImport : public ::testing::TestWithParam<size_t> {};

// Each case builds its own world, so no case sees another case's writes.
TEST_P(PurchasePriceImport, EndToEnd) {
    const PurchaseCase& c = kCases[GetParam()];
    test::TImportWorld world({"kit/demo_company.sql"}, "", c.extraSeed);
    world.Open();
    // Settings are written after Open and before the import object is taken and run.
    for (const auto& [field, value] : c.settings) world.Set("CDSImportPurchasePrices", field, value);
    TDMImport& dm = world.Import();
    // A negative ignorefailures picks the plain import, which takes no argument.
    const bool plain = c.ignorefailures < 0;
    std::vector<std::string> events;
    // Each run replaces events, so a two-run case compares only the second. The world is kept
    // between runs, which is why that run reports "Ändrar artikel: A300" where the first added it.
    for (int run = 0; run < c.runs; ++run)
        events = test::RunPriceImport(
            world, c.fixture, c.checked ? &TDMImport::CheckPurchasePrices : nullptr,
            plain ? "ImportPurchasePrices" : "ImportPurchasePrices2",
            [&] { return plain ? dm.ImportPurchasePrices() : dm.ImportPurchasePrices2(c.ignorefailures); });
    // c.name tags a failure, since every case runs under the same test name, told apart only by
    // its index.
    EXPECT_EQ(events, Lines(c.events)) << c.name;
    EXPECT_EQ(test::PurchasePriceDump(world), Lines(c.prices)) << c.name;
    // Checked after failing cases too: the import must not leave AdkInkPris in edit mode.
    EXPECT_FALSE(world.DataSet("AdkInkPris").IsEditing()) << c.name;
}

// One instance per index of kCases, from 0 up to its size less one, so adding an entry to the
// table adds a test.
INSTANTIATE_TEST_SUITE_P(Cases, PurchasePriceImport, ::testing::Range(size_t{0}, std::size(kCases)));

}  // namespace
}  // namespace tv
