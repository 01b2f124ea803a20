// The import of delivery notes and manual stock receipts and issues end to end: the demo company
// with delivery note 1 and manual documents 1 beside it, a fixture file whose suppliers and articles
// are imported first, then the kind's import as a job script calls it; the event lines, the
// document tables afterwards and what the import wrote into the loaded document, all written by
// hand. Stock documents are never changed.

#include <gtest/gtest.h>

#include "tests/import/purchase/purchase_support.h"

namespace tv {
namespace {

using test::Lines;
using test::Visible;

// Settings tables named by Setting.table: the delivery note cases set SEARCH_CDX and ON_EXIST in
// the first; the manual receipt cases set SEARCH_CDX, SEARCH_MODE, SEARCH_SQL and the ON_ settings
// in the second; the issue case sets none.
constexpr const char* kNotePrefs = "CDSImportInkFS";
constexpr const char* kManualInPrefs = "CDSImportManualDeliveryIn";
// The delivery notes are found on their number.
constexpr const char* kNoteNumberOrder = "146";
// The manual receipts are found on their number.
constexpr const char* kManualInNumberOrder = "98";

// One value that RunCase writes with TPurchaseWorld::Set before the fixture is loaded, so it is in
// place when the import step reads it.
struct Setting {
    const char* table;
    const char* field;
    const char* value;
};

// One scenario for RunCase. The three expected texts are compared through Lines, and name is
// streamed into every failed expectation so a mismatch can be traced to its case within the loop
// that runs them all.
struct StockCase {
    const char* name;
    const char* fixture;  // below tests/fixtures/import/purchase
    std::vector<Setting> settings;
    std::vector<std::string> prelude;  // after LoadXML; their lines are not compared
    // Ends with the step name and its result. The result is false whenever the import stopped
    // early, and also in the ON_ERROR_CONTINUE 1 and 2 cases, where it went on to the last item.
    const char* events;                // of the import
    // Where this is kSeededNotes, as in the ON_EXIST 2, write failure and unknown supplier cases,
    // the import ended before any note reached the company.
    const char* tables;                // the kind's documents afterwards
    // Shows what was written back even when the company got nothing: in the write failure case the
    // second item carries supplier number L10 and its row's article number, while its vismakey
    // stays empty.
    const char* document;              // the documents of the loaded file afterwards
    // The failure cases pass test::FailingAdd(0) here, and as their event lines show, the first
    // write the import attempts then fails.
    std::string seed = "";             // statements after the company's fixtures
    // Manual receipt keys with a number stored for them before the import.
    std::vector<std::pair<const char*, const char*>> stored = {};
};

// Builds a fresh world for each case, so nothing one case writes is seen by the next. The order
// matters: settings go in before LoadXML and the prelude, the stored numbers go in after the
// prelude, and events are cleared just before the step, so the compared lines hold only the step's
// own lines.
void RunCase(const StockCase& c, const char* step, const test::TDocumentTables& tables, const char* container,
             const char* head, const std::vector<std::string>& headElements) {
    test::TPurchaseWorld world(c.seed);
    for (const Setting& s : c.settings) world.Set(s.table, s.field, s.value);
    // Every case loads its fixture first, even one whose file does not exist: the saknas.xml case
    // still runs LoadXML and expects the step to report an empty root and return true.
    std::vector<std::string> prelude = {std::string("LoadXML purchase/") + c.fixture};
    // The case's own steps follow the load, so the checks and register imports see the loaded
    // file.
    prelude.insert(prelude.end(), c.prelude.begin(), c.prelude.end());
    test::RunPurchaseSteps(world, prelude);
    // Each pair is a key and the number stored for it under TKnownKey_ManualDeliveryIn. Only the
    // manual receipt cases fill stored, and a stored number is what makes the import search a
    // keyed receipt.
    for (const auto& [key, number] : c.stored)
        world.Keys().SetKnowVismaKeyValue(key, number, TKnownKey_ManualDeliveryIn);
    world.Events().Clear();
    test::RunPurchaseSteps(world, {step});
    // Visible is applied to the taken lines before they are compared. EXPECT rather than ASSERT
    // lets the other comparisons and the remaining cases still run after a mismatch.
    EXPECT_EQ(Visible(world.Events().Take()), Lines(c.events)) << c.name;
    EXPECT_EQ(test::DocumentTables(world, tables), Lines(c.tables)) << c.name;
    EXPECT_EQ(test::WrittenBack(world, container, head, headElements), Lines(c.document)) << c.name;
}

// Suppliers and articles go in before the notes, so a note's supplier key can be resolved. The
// unknown-supplier case runs with an empty prelude, and its note ends the import because no
// supplier was registered.
const std::vector<std::string> kNoteRegisters = {"CheckSuppliers", "ImportSuppliers", "CheckArticles",
                                                 "ImportArticles"};

// The note tables as the seed leaves them: note 1 with its single row. A case that expects exactly
// this wrote nothing to the company.
constexpr const char* kSeededNotes = R"(
1|L10|2024-02-05|1
  1|1|A100|50||
)";

// In the first case note 1 already exists. The event says it was created with number 1 and the
// document's first item gets vismakey=1. Yet the table still holds the seeded row with quantity
// 50, while the file's row says 7, so nothing of that note was written. The next notes take 2 and
// 3. The note without a supplier has an empty field and 0 in its table line, and no supplier
// number in the document.
const StockCase kDeliveryNoteCases[] = {
    {"an existing note is not written, yet reported and numbered as created; new notes are written with "
     "their supplier's number, or without one when they name no supplier; a note without its head ends "
     "the import",
     "delivery_notes.xml",
     {{kNotePrefs, "SEARCH_CDX", kNoteNumberOrder}},
     kNoteRegisters,
     R"(
+ Importerar följesedlar
  count 6
  - Följesedel - #2
  [4] Skapade följesedel : 1
  - Följesedel - #3
  [4] Skapade följesedel : 2
  - Följesedel - #4
  [4] Skapade följesedel : 3
  - Följesedel - #5
  [2] Följesedel #4 saknar taggen atInkFs
ImportDeliveryNotes false
)",
     R"(
1|L10|2024-02-05|1
2|L10|2024-03-06|2
3||2024-03-07|0
  1|1|A100|50||
  2|1|A100|3||
  2|2|||Pall 2 av 2|T
)",
     R"(
#1 vismakey=1
  OOI_ROW_QUANTITY1=7
#2 vismakey=2 DELIVERY_NOTE_SUPPLIER_NUMBER=L10
  OOI_ROW_QUANTITY1=3 OOI_ROW_ARTICLE_NUMBER=A100
  OOI_ROW_TYPE_OF_ROW=T OOI_ROW_TEXT=Pall 2 av 2 OOI_ROW_QUANTITY1=1
#3 vismakey=3
#4 vismakey=
#5 vismakey=
)"},

    {"ON_EXIST 1 passes an existing note over with a line",
     "delivery_notes.xml",
     {{kNotePrefs, "SEARCH_CDX", kNoteNumberOrder}, {kNotePrefs, "ON_EXIST", "1"}},
     kNoteRegisters,
     R"(
+ Importerar följesedlar
  count 6
  - Följesedel - #2
  [3] Följesedel [1] importeras inte: finns redan i Visma, och inställningen ON_EXIST är 1
  [1] Dokument existerar: 1 ... hoppar över
  - Följesedel - #3
  [4] Skapade följesedel : 2
  - Följesedel - #4
  [4] Skapade följesedel : 3
  - Följesedel - #5
  [2] Följesedel #4 saknar taggen atInkFs
ImportDeliveryNotes false
)",
     R"(
1|L10|2024-02-05|1
2|L10|2024-03-06|2
3||2024-03-07|0
  1|1|A100|50||
  2|1|A100|3||
  2|2|||Pall 2 av 2|T
)",
     R"(
#1 vismakey=
  OOI_ROW_QUANTITY1=7
#2 vismakey=2 DELIVERY_NOTE_SUPPLIER_NUMBER=L10
  OOI_ROW_QUANTITY1=3 OOI_ROW_ARTICLE_NUMBER=A100
  OOI_ROW_TYPE_OF_ROW=T OOI_ROW_TEXT=Pall 2 av 2 OOI_ROW_QUANTITY1=1
#3 vismakey=3
#4 vismakey=
#5 vismakey=
)"},

    {"ON_EXIST 2 refuses an existing note with its number",
     "delivery_notes.xml",
     {{kNotePrefs, "SEARCH_CDX", kNoteNumberOrder}, {kNotePrefs, "ON_EXIST", "2"}},
     kNoteRegisters,
     R"(
+ Importerar följesedlar
  count 6
  - Följesedel - #2
  [2] Dokument existerar redan 1
ImportDeliveryNotes false
)",
     kSeededNotes,
     R"(
#1 vismakey=
  OOI_ROW_QUANTITY1=7
#2 vismakey=
  OOI_ROW_QUANTITY1=3 OOI_ROW_TYPE_OF_ROW=
  OOI_ROW_TYPE_OF_ROW=T OOI_ROW_TEXT=Pall 2 av 2 OOI_ROW_QUANTITY1=1
#3 vismakey=
#4 vismakey=
#5 vismakey=
)"},

    {"a note that fails to be written ends the import, nothing of it left in the company",
     "delivery_notes.xml",
     {{kNotePrefs, "SEARCH_CDX", kNoteNumberOrder}},
     kNoteRegisters,
     R"(
+ Importerar följesedlar
  count 6
  - Följesedel - #2
  [4] Skapade följesedel : 1
  - Följesedel - #3
  [2] Misslyckades att skapa följesedel: Error occured in AdkAdd:\r\n\r\nkit fault
ImportDeliveryNotes false
)",
     kSeededNotes,
     R"(
#1 vismakey=1
  OOI_ROW_QUANTITY1=7
#2 vismakey= DELIVERY_NOTE_SUPPLIER_NUMBER=L10
  OOI_ROW_QUANTITY1=3 OOI_ROW_ARTICLE_NUMBER=A100
  OOI_ROW_TYPE_OF_ROW=T OOI_ROW_TEXT=Pall 2 av 2 OOI_ROW_QUANTITY1=1
#3 vismakey=
#4 vismakey=
#5 vismakey=
)",
     test::FailingAdd(0)},

    {"a supplier key that no supplier of the file registered ends the import",
     "delivery_note_unknown_supplier.xml",
     {{kNotePrefs, "SEARCH_CDX", kNoteNumberOrder}},
     {},
     R"(
+ Importerar följesedlar
  count 1
  - Följesedel - #1
  [2] En länkad leverantör finns refererad (@supplierkey), men saknas i XML filen.
ImportDeliveryNotes false
)",
     kSeededNotes,
     R"(
#0 vismakey=
)"},

    {"a file that could not be loaded has no document element to import",
     "saknas.xml",
     {},
     {},
     R"(
+ Importerar följesedlar
  [2] Felaktigt XML dokument. Rootnoden är tom
ImportDeliveryNotes true
)",
     kSeededNotes,
     ""},
};

// One test runs every delivery note case in turn; RunCase gives each its own world.
TEST(DeliveryNoteImport, WritesNewNotesAndReportsExistingOnesAsWritten) {
    for (const StockCase& c : kDeliveryNoteCases)
        RunCase(c, "ImportDeliveryNotes", test::kDeliveryNoteTables, "deliverynotes", "atInkFs",
                {"DELIVERY_NOTE_SUPPLIER_NUMBER"});
}

// Articles are checked and imported before the receipt check; no suppliers are needed here.
const std::vector<std::string> kManualInChecks = {"CheckArticles", "ImportArticles", "CheckManualDeliveryIn"};

// In the second case M1, m2 and M4 are stored as 1. #1 is autocreate and is written as 2 without a
// search. #2 is stored in lower case as m2, yet it is named [M2] in other cases' lines; it is
// found and passed over without a line. #3 has no key and stays missing. #4 is found and written
// again as 3. Numbers count on from the seeded document 1, and a failed write takes none: with
// ON_ERROR_CONTINUE 1, #4 gets 2.
const StockCase kManualInCases[] = {
    {"\"autocreate\" is written as new; \"noedit\" never, missing with a line, also without a key in "
     "capitals; a keyed document has no number stored for its key, so it is not searched (not even on "
     "the default sort order, which is no order of this table) and written; items count documents only",
     "manual_in.xml",
     {},
     kManualInChecks,
     R"(
step Importerar manuella inleveranser (4)
+ Importerar manuella inleveranser
  count 6
  - #1
  [1] Manuell inleverans : 2
  - #2
  [8] Existerar inte ... hoppar över
  - #3
  [8] Existerar inte ... hoppar över
  - #4
  [1] Manuell inleverans : 3
  - #5
  [1] Manuell inleverans : 4
ImportManualDeliveryIn true
)",
     R"(
1|A100|5|Inventerat
2|A100|5|Autocreate
3|A200|2|Med nyckel
4|okänd|1|Utan nyckel
)",
     R"(
#1 vismakey=2 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A100
#2 vismakey=
#3 vismakey=
#4 vismakey=3 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A200
#5 vismakey=4 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=okänd
)"},

    {"with a number stored for the key the document is searched: \"noedit\" found is passed over "
     "silently, another option found is written again as new; \"autocreate\" is not searched",
     "manual_in.xml",
     {{kManualInPrefs, "SEARCH_CDX", kManualInNumberOrder}},
     kManualInChecks,
     R"(
step Importerar manuella inleveranser (4)
+ Importerar manuella inleveranser
  count 6
  - #1
  [1] Manuell inleverans : 2
  - #2
  - #3
  [8] Existerar inte ... hoppar över
  - #4
  [1] Manuell inleverans : 3
  - #5
  [1] Manuell inleverans : 4
ImportManualDeliveryIn true
)",
     R"(
1|A100|5|Inventerat
2|A100|5|Autocreate
3|A200|2|Med nyckel
4|okänd|1|Utan nyckel
)",
     R"(
#1 vismakey=2 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A100
#2 vismakey=
#3 vismakey=
#4 vismakey=3 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A200
#5 vismakey=4 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=okänd
)",
     "",
     {{"M1", "1"}, {"m2", "1"}, {"M4", "1"}}},

    {"a search by SQL is reported with the number stored for the key in angle brackets",
     "manual_in.xml",
     {{kManualInPrefs, "SEARCH_MODE", "1"},
      {kManualInPrefs, "SEARCH_SQL", "select doknr from manin where doknr = :nummer"},
      {kManualInPrefs, "ON_EXIST", "1"}},
     kManualInChecks,
     R"(
step Importerar manuella inleveranser (4)
+ Importerar manuella inleveranser
  count 6
  - #1
  [1] Manuell inleverans : 2
  - #2
  [8] Existerar inte ... hoppar över
  - #3
  [8] Existerar inte ... hoppar över
  - #4
  [8] <1>
  [3] Manuell inleverans [M4] importeras inte: finns redan i Visma, och inställningen ON_EXIST är 1
  [8] Existerar: 1 ... hoppar över
  - #5
  [1] Manuell inleverans : 3
ImportManualDeliveryIn true
)",
     R"(
1|A100|5|Inventerat
2|A100|5|Autocreate
3|okänd|1|Utan nyckel
)",
     R"(
#1 vismakey=2 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A100
#2 vismakey=
#3 vismakey=
#4 vismakey= MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A200
#5 vismakey=3 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=okänd
)",
     "",
     {{"M4", "1"}}},

    {"ON_EXIST 1 passes a found document over with its number",
     "manual_in.xml",
     {{kManualInPrefs, "SEARCH_CDX", kManualInNumberOrder}, {kManualInPrefs, "ON_EXIST", "1"}},
     kManualInChecks,
     R"(
step Importerar manuella inleveranser (4)
+ Importerar manuella inleveranser
  count 6
  - #1
  [1] Manuell inleverans : 2
  - #2
  [8] Existerar inte ... hoppar över
  - #3
  [8] Existerar inte ... hoppar över
  - #4
  [3] Manuell inleverans [M4] importeras inte: finns redan i Visma, och inställningen ON_EXIST är 1
  [8] Existerar: 1 ... hoppar över
  - #5
  [1] Manuell inleverans : 3
ImportManualDeliveryIn true
)",
     R"(
1|A100|5|Inventerat
2|A100|5|Autocreate
3|okänd|1|Utan nyckel
)",
     R"(
#1 vismakey=2 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A100
#2 vismakey=
#3 vismakey=
#4 vismakey= MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A200
#5 vismakey=3 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=okänd
)",
     "",
     {{"M4", "1"}}},

    {"ON_EXIST 2 refuses a found document with its key; what was written before stays",
     "manual_in.xml",
     {{kManualInPrefs, "SEARCH_CDX", kManualInNumberOrder}, {kManualInPrefs, "ON_EXIST", "2"}},
     kManualInChecks,
     R"(
step Importerar manuella inleveranser (4)
+ Importerar manuella inleveranser
  count 6
  - #1
  [1] Manuell inleverans : 2
  - #2
  [8] Existerar inte ... hoppar över
  - #3
  [8] Existerar inte ... hoppar över
  - #4
  [2] Dokument existerar redan M4
ImportManualDeliveryIn false
)",
     R"(
1|A100|5|Inventerat
2|A100|5|Autocreate
)",
     R"(
#1 vismakey=2 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A100
#2 vismakey=
#3 vismakey=
#4 vismakey= MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A200
#5 vismakey=
)",
     "",
     {{"M4", "1"}}},

    {"ON_DOES_NOT_EXIST 1 passes every missing document over, each named at warning level by its key "
     "or, without one, by its count",
     "manual_in.xml",
     {{kManualInPrefs, "ON_DOES_NOT_EXIST", "1"}},
     kManualInChecks,
     R"(
step Importerar manuella inleveranser (4)
+ Importerar manuella inleveranser
  count 6
  - #1
  [3] Manuell inleverans [M1] importeras inte: finns inte i Visma, och inställningen ON_DOES_NOT_EXIST är 1
  - #2
  [3] Manuell inleverans [M2] importeras inte: finns inte i Visma, och inställningen ON_DOES_NOT_EXIST är 1
  - #3
  [3] Manuell inleverans #3 importeras inte: finns inte i Visma, och inställningen ON_DOES_NOT_EXIST är 1
  - #4
  [3] Manuell inleverans [M4] importeras inte: finns inte i Visma, och inställningen ON_DOES_NOT_EXIST är 1
  - #5
  [3] Manuell inleverans #5 importeras inte: finns inte i Visma, och inställningen ON_DOES_NOT_EXIST är 1
ImportManualDeliveryIn true
)",
     "1|A100|5|Inventerat",
     R"(
#1 vismakey=
#2 vismakey=
#3 vismakey=
#4 vismakey= MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A200
#5 vismakey=
)"},

    {"ON_ERROR_CONTINUE 0: a document that fails to be written ends the import",
     "manual_in.xml",
     {},
     kManualInChecks,
     R"(
step Importerar manuella inleveranser (4)
+ Importerar manuella inleveranser
  count 6
  - #1
  [2] Ett fel uppstod för key [M1]: Error occured in AdkAdd:\r\n\r\nkit fault
ImportManualDeliveryIn false
)",
     "1|A100|5|Inventerat",
     R"(
#1 vismakey= MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A100
#2 vismakey=
#3 vismakey=
#4 vismakey= MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A200
#5 vismakey=
)",
     test::FailingAdd(0)},

    {"ON_ERROR_CONTINUE 1: it is reported and the import goes on",
     "manual_in.xml",
     {{kManualInPrefs, "ON_ERROR_CONTINUE", "1"}},
     kManualInChecks,
     R"(
step Importerar manuella inleveranser (4)
+ Importerar manuella inleveranser
  count 6
  - #1
  [2] Ett fel uppstod för key [M1]: Error occured in AdkAdd:\r\n\r\nkit fault
  - #2
  [8] Existerar inte ... hoppar över
  - #3
  [8] Existerar inte ... hoppar över
  - #4
  [1] Manuell inleverans : 2
  - #5
  [1] Manuell inleverans : 3
ImportManualDeliveryIn false
)",
     R"(
1|A100|5|Inventerat
2|A200|2|Med nyckel
3|okänd|1|Utan nyckel
)",
     R"(
#1 vismakey= MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A100
#2 vismakey=
#3 vismakey=
#4 vismakey=2 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A200
#5 vismakey=3 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=okänd
)",
     test::FailingAdd(0)},

    {"ON_ERROR_CONTINUE 2: the import goes on without a line",
     "manual_in.xml",
     {{kManualInPrefs, "ON_ERROR_CONTINUE", "2"}},
     kManualInChecks,
     R"(
step Importerar manuella inleveranser (4)
+ Importerar manuella inleveranser
  count 6
  - #1
  - #2
  [8] Existerar inte ... hoppar över
  - #3
  [8] Existerar inte ... hoppar över
  - #4
  [1] Manuell inleverans : 2
  - #5
  [1] Manuell inleverans : 3
ImportManualDeliveryIn false
)",
     R"(
1|A100|5|Inventerat
2|A200|2|Med nyckel
3|okänd|1|Utan nyckel
)",
     R"(
#1 vismakey= MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A100
#2 vismakey=
#3 vismakey=
#4 vismakey=2 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=A200
#5 vismakey=3 MANUAL_DELIVERY_IN_ARTICLE_NUMBER=okänd
)",
     test::FailingAdd(0)},
};

// Receipts have no head element, so nullptr is passed; the issue test below does the same with its
// own container and tables.
TEST(ManualDeliveryImport, WritesReceiptsAsTheirOptionAndSettingsSay) {
    for (const StockCase& c : kManualInCases)
        RunCase(c, "ImportManualDeliveryIn", test::kManualInTables, "manualDeliveryIn", nullptr,
                {"MANUAL_DELIVERY_IN_ARTICLE_NUMBER"});
}

// A single case, built inline. Only the issue check runs before the step. Issue 1 is already in
// the table, so the one written gets number 2, and the second item is reported missing and left
// unwritten.
TEST(ManualDeliveryImport, IssuesAreTheTwinOfReceipts) {
    const StockCase c{"issues under their own names",
                      "manual_out.xml",
                      {},
                      {"CheckManualDeliveryOut"},
                      R"(
step Importerar manuella utleveranser (4)
+ Importerar manuella utleveranser
  count 2
  - #1
  [1] Manuell utleverans : 2
  - #2
  [8] Existerar inte ... hoppar över
ImportManualDeliveryOut true
)",
                      R"(
1|A200|1|Kasserat
2|A200|3|
)",
                      R"(
#0 vismakey=2 MANUAL_DELIVERY_OUT_ARTICLE_NUMBER=A200
#1 vismakey=
)"};
    RunCase(c, "ImportManualDeliveryOut", test::kManualOutTables, "manualDeliveryOut", nullptr,
            {"MANUAL_DELIVERY_OUT_ARTICLE_NUMBER"});
}

}  // namespace
}  // namespace tv
