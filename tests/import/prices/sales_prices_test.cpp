// The sales-price import end to end: the demo company, a fixture file, the checks and imports a job
// script calls; the event lines, the sales prices and price lists afterwards, written by hand.
// The demo company holds PL1 (A100 base 10, brackets 10 and 100; A200 base 120) and PL2 (A100 base 11).

#include "tests/import/prices/price_support.h"

namespace tv {
namespace {

using test::Lines;
using test::TNumbers;

// Runs each case of the table below through one parameterized test. Each case starts from a fresh
// world seeded from the demo company script and the case's extra seed, with its number format and
// settings applied. The fixture is then loaded, checked and imported the case's number of times
// through the shared price helper. The last run's events, the price and price-list dumps, and the
// edit state of both datasets are compared with the hand-written expectations. Price rows read
// list|article|quantity|price, quantity 0 being the base price, so PL1|A100|10|9 is A100's bracket
// of 10 at 9 in PL1. kDemoPrices is the untouched demo company in that form.
constexpr const char* kDemoPrices = R"(
PL1|A100|0|10
PL1|A100|10|9
PL1|A100|100|8
PL1|A200|0|120
PL2|A100|0|11
)";
// The demo company's price lists as code|name. Cases that end before PL3 is reached, such as
// ON_SPLIST_EXIST 2 refusing PL1, expect exactly these. So does ON_SPLIST_DOES_NOT_EXIST 1, which
// skips PL3.
constexpr const char* kDemoLists = R"(
PL1|Grundpriser
PL2|Återförsäljare
)";
// kDemoLists plus PL3, with its name as sales.xml gives it. A sales.xml case that gets as far as
// PL3 expects this list even when PL3's rows are skipped, because the list is created before its
// rows. ON_SP_DOES_NOT_EXIST 3 is such a case: it has PL3 here but no PL3 price row.
constexpr const char* kWithPL3 = R"(
PL1|Grundpriser
PL2|Återförsäljare
PL3|Kampanj
)";

// sales.xml into the demo company with the default settings: PL1's base prices changed, A300's
// added by its key, brackets of 1 and 5 added, the bracket of 10 replaced; PL3 created with A100's
// base price 0, the row having no price.
constexpr const char* kSalesEvents = R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 3
  - Försäljningsprislista - #2
  [1] Ändrar prislista: PL1
  [8] Ändrar grundpris för artikel: A100
  [8] Ändrar grundpris för artikel: A200
  [8] Lägger till artikelpris: A300
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
      [8] A100, 1.00
      [8] A300, 5.00
      [8] A100, 10.00
  - Försäljningsprislista - #3
  [1] Skapade prislista: PL3
  [8] Lägger till artikelpris: A100
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
ImportSalesPrices true
)";
// Expected prices after the default sales.xml import, traced from kDemoPrices. A100's base price
// 10 becomes 12.5, and a bracket of 1 is added at the same 12.5 because quantity 1 writes both.
// The bracket of 10 is replaced, 9 becoming 8.75, and the bracket of 100 is untouched at 8. A200
// goes from 120 to 130, and A300 gains base 99 and a bracket of 5 at 90. PL2 is untouched, and PL3
// gets A100 at 0 because its row has no price.
constexpr const char* kSalesPrices = R"(
PL1|A100|0|12.5
PL1|A100|1|12.5
PL1|A100|10|8.75
PL1|A100|100|8
PL1|A200|0|130
PL1|A300|0|99
PL1|A300|5|90
PL2|A100|0|11
PL3|A100|0|0
)";

// One case of the table: what to seed, load and set, how often to run, and the three expected
// results. Each result is compared line by line after Lines splits it.
struct SalesCase {
    // Streamed into each failed expectation so that the failure names its case, since all cases
    // share one test body.
    const char* name;
    // The fixture passed to RunPriceImport. Most cases use sales.xml and differ only in settings
    // or seed.
    const char* fixture;
    // Field/value pairs written into CDSImportSalesPrices after the world opens. Empty keeps the
    // defaults that the default case's events show: existing lists and base prices are changed,
    // and missing ones are created.
    std::vector<std::pair<const char*, const char*>> settings;
    // Added to the demo company seed; empty adds nothing. It is either SQL rows or a KitFault text
    // under which the kit refuses one call. In the CLEAR_OLD_QTY_PRICES case it adds a PL2 bracket
    // of 10 at 10.5. That bracket survives the clearing, while PL1's A100 brackets of 10 and 100
    // go and its base price 10 stays.
    std::string extraSeed;
    // Only the last run's events are kept. A value of 2 shows that a second import of the same
    // file leaves the same rows, its events changing A300's base price and PL3 where the first run
    // added and created them.
    int runs;  // the file is loaded, checked and imported this many times
    // Number format for reading the fixture and writing bracket lines. The same 1000 shows as 1
    // 000,00 under Swedish and 1 000.00 under ForceDot, while the price dump shows 100.5 under
    // both.
    TNumbers numbers;
    // The check's lines come first only when the check reports anything, as in the pricelistkey
    // case, where "check false" precedes the import's own lines.
    const char* events;  // of the last import
    // Rows of the sales-price table afterwards as SalesPriceDump writes them. A failing import
    // that wrote nothing expects kDemoPrices.
    const char* prices;
    // code|name rows of the price lists afterwards. A list created from a head that holds only its
    // key has an empty name, as PL4| shows.
    const char* lists;
};

// Nothing written before an import stops is undone. Under ON_SP_DOES_NOT_EXIST 2, A100 at 12.5 and
// A200 at 130 stay, while A100's bracket of 10 is still 9, because a list's brackets come after
// its base prices. Under the AdkDelete fault, brackets 1 and 5 are added before the replacement of
// the bracket of 10 fails, so PL3 is never created.
const SalesCase kCases[] = {
    {"quantity 1 is a base price and a bracket, 0 or none a base price only, 5 a bracket only; a "
     "bracket of an existing quantity is replaced; a bracket row keyed by articlekey writes the "
     "resolved article; a base row without price adds 0; a new list takes its code and name",
     "sales.xml",
     {},
     "",
     1,
     TNumbers::Dot,
     kSalesEvents,
     kSalesPrices,
     kWithPL3},

    {"a new list whose head is its key alone, as the article export writes it, takes the key as "
     "its code",
     "key_only_head.xml",
     {},
     "",
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 1
  - Försäljningsprislista - #1
  [1] Skapade prislista: PL4
  [8] Lägger till artikelpris: A100
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
      [8] A100, 10.00
ImportSalesPrices true
)",
     R"(
PL1|A100|0|10
PL1|A100|10|9
PL1|A100|100|8
PL1|A200|0|120
PL2|A100|0|11
PL4|A100|0|7
PL4|A100|10|6.5
)",
     R"(
PL1|Grundpriser
PL2|Återförsäljare
PL4|
)"},

    {"the same file imported twice leaves the same rows",
     "sales.xml",
     {},
     "",
     2,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 3
  - Försäljningsprislista - #2
  [1] Ändrar prislista: PL1
  [8] Ändrar grundpris för artikel: A100
  [8] Ändrar grundpris för artikel: A200
  [8] Ändrar grundpris för artikel: A300
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
      [8] A100, 1.00
      [8] A300, 5.00
      [8] A100, 10.00
  - Försäljningsprislista - #3
  [1] Ändrar prislista: PL3
  [8] Ändrar grundpris för artikel: A100
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
ImportSalesPrices true
)",
     kSalesPrices,
     kWithPL3},

    {"ON_SPLIST_EXIST 1 skips the existing list with its base prices and brackets",
     "sales.xml",
     {{"ON_SPLIST_EXIST", "1"}},
     "",
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 3
  - Försäljningsprislista - #2
  [3] Prislista [PL1] importeras inte: finns redan i Visma, och inställningen ON_SPLIST_EXIST är 1
  - Försäljningsprislista - #3
  [1] Skapade prislista: PL3
  [8] Lägger till artikelpris: A100
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
ImportSalesPrices true
)",
     R"(
PL1|A100|0|10
PL1|A100|10|9
PL1|A100|100|8
PL1|A200|0|120
PL2|A100|0|11
PL3|A100|0|0
)",
     kWithPL3},

    {"ON_SPLIST_EXIST 2 refuses the existing list",
     "sales.xml",
     {{"ON_SPLIST_EXIST", "2"}},
     "",
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 3
  - Försäljningsprislista - #2
  [2] Prislista finns redan: PL1
ImportSalesPrices false
)",
     kDemoPrices,
     kDemoLists},

    {"ON_SPLIST_DOES_NOT_EXIST 1 skips the missing list",
     "sales.xml",
     {{"ON_SPLIST_DOES_NOT_EXIST", "1"}},
     "",
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 3
  - Försäljningsprislista - #2
  [1] Ändrar prislista: PL1
  [8] Ändrar grundpris för artikel: A100
  [8] Ändrar grundpris för artikel: A200
  [8] Lägger till artikelpris: A300
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
      [8] A100, 1.00
      [8] A300, 5.00
      [8] A100, 10.00
  - Försäljningsprislista - #3
  [3] Prislista [PL3] importeras inte: finns inte i Visma, och inställningen ON_SPLIST_DOES_NOT_EXIST är 1
ImportSalesPrices true
)",
     R"(
PL1|A100|0|12.5
PL1|A100|1|12.5
PL1|A100|10|8.75
PL1|A100|100|8
PL1|A200|0|130
PL1|A300|0|99
PL1|A300|5|90
PL2|A100|0|11
)",
     kDemoLists},

    {"ON_SP_EXIST 1 keeps the stored base prices; brackets are still written",
     "sales.xml",
     {{"ON_SP_EXIST", "1"}},
     "",
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 3
  - Försäljningsprislista - #2
  [1] Ändrar prislista: PL1
  [3] Grundpriset för artikel A100 i prislista PL1 ändras inte: finns redan i Visma, och inställningen ON_SP_EXIST är 1; prislistans stafflingar i filen importeras ändå
  [3] Grundpriset för artikel A200 i prislista PL1 ändras inte: finns redan i Visma, och inställningen ON_SP_EXIST är 1; prislistans stafflingar i filen importeras ändå
  [8] Lägger till artikelpris: A300
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
      [8] A100, 1.00
      [8] A300, 5.00
      [8] A100, 10.00
  - Försäljningsprislista - #3
  [1] Skapade prislista: PL3
  [8] Lägger till artikelpris: A100
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
ImportSalesPrices true
)",
     R"(
PL1|A100|0|10
PL1|A100|1|12.5
PL1|A100|10|8.75
PL1|A100|100|8
PL1|A200|0|120
PL1|A300|0|99
PL1|A300|5|90
PL2|A100|0|11
PL3|A100|0|0
)",
     kWithPL3},

    {"ON_SP_EXIST 2 refuses the first stored base price",
     "sales.xml",
     {{"ON_SP_EXIST", "2"}},
     "",
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 3
  - Försäljningsprislista - #2
  [1] Ändrar prislista: PL1
  [2] Försäljningspris finns redan
ImportSalesPrices false
)",
     kDemoPrices,
     kDemoLists},

    {"ON_SP_DOES_NOT_EXIST other than 0 and 2 skips the missing base prices",
     "sales.xml",
     {{"ON_SP_DOES_NOT_EXIST", "3"}},
     "",
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 3
  - Försäljningsprislista - #2
  [1] Ändrar prislista: PL1
  [8] Ändrar grundpris för artikel: A100
  [8] Ändrar grundpris för artikel: A200
  [3] Grundpriset för artikel A300 i prislista PL1 importeras inte: finns inte i Visma, och inställningen ON_SP_DOES_NOT_EXIST är 3; prislistans stafflingar i filen importeras ändå
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
      [8] A100, 1.00
      [8] A300, 5.00
      [8] A100, 10.00
  - Försäljningsprislista - #3
  [1] Skapade prislista: PL3
  [3] Grundpriset för artikel A100 i prislista PL3 importeras inte: finns inte i Visma, och inställningen ON_SP_DOES_NOT_EXIST är 3; prislistans stafflingar i filen importeras ändå
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
ImportSalesPrices true
)",
     R"(
PL1|A100|0|12.5
PL1|A100|1|12.5
PL1|A100|10|8.75
PL1|A100|100|8
PL1|A200|0|130
PL1|A300|5|90
PL2|A100|0|11
)",
     kWithPL3},

    {"ON_SP_DOES_NOT_EXIST 2 ends the import at the first missing base price; what was written stays",
     "sales.xml",
     {{"ON_SP_DOES_NOT_EXIST", "2"}},
     "",
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 3
  - Försäljningsprislista - #2
  [1] Ändrar prislista: PL1
  [8] Ändrar grundpris för artikel: A100
  [8] Ändrar grundpris för artikel: A200
  [2] Grundpris finns inte
ImportSalesPrices false
)",
     R"(
PL1|A100|0|12.5
PL1|A100|10|9
PL1|A100|100|8
PL1|A200|0|130
PL2|A100|0|11
)",
     kDemoLists},

    {"CLEAR_OLD_QTY_PRICES 1 deletes the listed articles' brackets of this list only, never a base "
     "price, before the new ones are added",
     "clear.xml",
     {{"CLEAR_OLD_QTY_PRICES", "1"}},
     "INSERT INTO forspris (prislista, artnr, antal, pris, ejstaffling, timestamp) VALUES "
     "('PL2', 'A100', 10, 10.5, 0, '2024-01-05 12:10:00');\n",
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 1
  - Försäljningsprislista - #1
  [1] Ändrar prislista: PL1
  + Importerar stafflingar
    + Tar bort gamla stafflingar
    + Lägger till "nya" stafflingar
      [8] A100, 20.00
ImportSalesPrices true
)",
     R"(
PL1|A100|0|10
PL1|A100|20|8.5
PL1|A200|0|120
PL2|A100|0|11
PL2|A100|10|10.5
)",
     kDemoLists},

    {"without CLEAR_OLD_QTY_PRICES the old brackets stay",
     "clear.xml",
     {},
     "",
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 1
  - Försäljningsprislista - #1
  [1] Ändrar prislista: PL1
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
      [8] A100, 20.00
ImportSalesPrices true
)",
     R"(
PL1|A100|0|10
PL1|A100|10|9
PL1|A100|20|8.5
PL1|A100|100|8
PL1|A200|0|120
PL2|A100|0|11
)",
     kDemoLists},

    {"a list without head takes its code from its first row; numbers are read and the bracket line written "
     "in a Swedish format",
     "without_head.xml",
     {},
     "",
     1,
     TNumbers::Swedish,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 1
  - Försäljningsprislista - #1
  [8] Lägger till artikelpris: A200
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
      [8] A200, 1 000,00
ImportSalesPrices true
)",
     R"(
PL1|A100|0|10
PL1|A100|10|9
PL1|A100|100|8
PL1|A200|0|120
PL2|A100|0|11
PL2|A200|0|115
PL2|A200|1000|100.5
)",
     kDemoLists},

    {"the bracket line follows forcedot",
     "without_head_dot.xml",
     {},
     "",
     1,
     TNumbers::ForceDot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 1
  - Försäljningsprislista - #1
  [8] Lägger till artikelpris: A200
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
      [8] A200, 1 000.00
ImportSalesPrices true
)",
     R"(
PL1|A100|0|10
PL1|A100|10|9
PL1|A100|100|8
PL1|A200|0|120
PL2|A100|0|11
PL2|A200|0|115
PL2|A200|1000|100.5
)",
     kDemoLists},

    {"rows keyed by pricelistkey in a list without head are refused by the check and by the import; "
     "nothing is written",
     "pricelistkey.xml",
     {},
     "",
     1,
     TNumbers::Dot,
     R"(
  [2] Nyckel PL2 finns inte bland definierade prislistor.
check false
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 1
  - Försäljningsprislista - #1
  [2] Nyckel PL2 finns inte bland definierade prislistor.
ImportSalesPrices false
)",
     kDemoPrices,
     kDemoLists},

    {"an empty container has nothing to import",
     "empty.xml",
     {},
     "",
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  [1] Inga försäljningspriser att importera
ImportSalesPrices true
)",
     kDemoPrices,
     kDemoLists},

    {"a base price the kit refuses to add is reported and the next row imported",
     "sales.xml",
     {},
     test::KitFault("AdkAdd", 312, 0),
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 3
  - Försäljningsprislista - #2
  [1] Ändrar prislista: PL1
  [8] Ändrar grundpris för artikel: A100
  [8] Ändrar grundpris för artikel: A200
  [8] Lägger till artikelpris: A300
  [2] Misslyckades att skapa pris för artikel: A300
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
      [8] A100, 1.00
      [8] A300, 5.00
      [8] A100, 10.00
  - Försäljningsprislista - #3
  [1] Skapade prislista: PL3
  [8] Lägger till artikelpris: A100
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
ImportSalesPrices true
)",
     R"(
PL1|A100|0|12.5
PL1|A100|1|12.5
PL1|A100|10|8.75
PL1|A100|100|8
PL1|A200|0|130
PL1|A300|5|90
PL2|A100|0|11
PL3|A100|0|0
)",
     kWithPL3},

    {"a bracket the kit refuses to add is reported with its article and list and the next one added",
     "sales.xml",
     {},
     test::KitFault("AdkAdd", 312, 1),
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 3
  - Försäljningsprislista - #2
  [1] Ändrar prislista: PL1
  [8] Ändrar grundpris för artikel: A100
  [8] Ändrar grundpris för artikel: A200
  [8] Lägger till artikelpris: A300
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
      [8] A100, 1.00
      [2] Misslyckades med artikel/prislista A100 PL1
      [8] A300, 5.00
      [8] A100, 10.00
  - Försäljningsprislista - #3
  [1] Skapade prislista: PL3
  [8] Lägger till artikelpris: A100
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
ImportSalesPrices true
)",
     R"(
PL1|A100|0|12.5
PL1|A100|10|8.75
PL1|A100|100|8
PL1|A200|0|130
PL1|A300|0|99
PL1|A300|5|90
PL2|A100|0|11
PL3|A100|0|0
)",
     kWithPL3},

    {"a base price the kit refuses to change ends the import with the kit's text",
     "sales.xml",
     {},
     test::KitFault("AdkUpdate", 312, 1),
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 3
  - Försäljningsprislista - #2
  [1] Ändrar prislista: PL1
  [8] Ändrar grundpris för artikel: A100
  [2] Misslyckades ändra grundpris för artikel: A100, Visma Integration felkod 312:  Fel i företagets databas.
ImportSalesPrices false
)",
     kDemoPrices,
     kDemoLists},

    {"an old bracket the kit refuses to delete ends the import with the kit's text",
     "sales.xml",
     {},
     test::KitFault("AdkDelete", 312, 0),
     1,
     TNumbers::Dot,
     R"(
step Importerar försäljningspriser (13)
+ Importerar försäljningspriser
  count 3
  - Försäljningsprislista - #2
  [1] Ändrar prislista: PL1
  [8] Ändrar grundpris för artikel: A100
  [8] Ändrar grundpris för artikel: A200
  [8] Lägger till artikelpris: A300
  + Importerar stafflingar
    + Lägger till "nya" stafflingar
      [8] A100, 1.00
      [8] A300, 5.00
  [2] Visma Integration felkod 312:  Fel i företagets databas.
ImportSalesPrices false
)",
     R"(
PL1|A100|0|12.5
PL1|A100|1|12.5
PL1|A100|10|9
PL1|A100|100|8
PL1|A200|0|130
PL1|A300|0|99
PL1|A300|5|90
PL2|A100|0|11
)",
     kDemoLists},
};

// One test per case, so that ctest runs shares of them side by side.
class SalesPriceImport : public ::testing::TestWithParam<size_t> {};

// Each index from the instantiation below gets its own run of this body with its own world, so no
// state carries from one case into another.
TEST_P(SalesPriceImport, EndToEnd) {
    // GetParam is always below std::size(kCases) because the Range below ends there.
    const SalesCase& c = kCases[GetParam()];
    // In the kit fault cases, the last KitFault argument picks which call fails, as the events
    // show. AdkAdd 0 hits A300's base price, the first row added. AdkAdd 1 hits A100's bracket of
    // 1, the second row added.
    test::TImportWorld world({"kit/demo_company.sql"}, "", c.extraSeed);
    // Set before Open and before the fixture is read, so the file's numbers are parsed and the
    // bracket lines are formatted in this format.
    test::UseNumbers(world, c.numbers);
    world.Open();
    // Settings go in before the loop, so every run sees them, not only the first.
    for (const auto& [field, value] : c.settings) world.Set("CDSImportSalesPrices", field, value);
    // Overwritten on each run, so with runs 2 only the second import's lines are compared.
    std::vector<std::string> events;
    // RunPriceImport loads the fixture, runs CheckSalesPrices and then the lambda under the step
    // name, and returns the lines. The pricelistkey case shows that the import still runs after
    // the check returns false. The lambda captures world by reference, so every run imports into
    // the same world.
    for (int run = 0; run < c.runs; ++run)
        events = test::RunPriceImport(world, c.fixture, &TDMImport::CheckSalesPrices, "ImportSalesPrices",
                                      [&] { return world.Import().ImportSalesPrices(); });
    EXPECT_EQ(events, Lines(c.events)) << c.name;
    // Read after the last run only, so a case with runs 2 shows the state after both imports. That
    // state equals kSalesPrices, as after one import.
    EXPECT_EQ(test::SalesPriceDump(world), Lines(c.prices)) << c.name;
    // Compared apart from the prices because a list can exist without any price rows, as PL3 does
    // under ON_SP_DOES_NOT_EXIST 3.
    EXPECT_EQ(test::PriceListDump(world), Lines(c.lists)) << c.name;
    // Every path must leave neither dataset in edit mode, including the cases where the import
    // ends with false.
    EXPECT_FALSE(world.DataSet("AdkPrislistor").IsEditing()) << c.name;
    EXPECT_FALSE(world.DataSet("AdkForsaljningspriser").IsEditing()) << c.name;
}

// One instance per index of kCases, so a new case row becomes a test without any other change.
INSTANTIATE_TEST_SUITE_P(Cases, SalesPriceImport, ::testing::Range(size_t{0}, std::size(kCases)));

}  // namespace
}  // namespace tv
