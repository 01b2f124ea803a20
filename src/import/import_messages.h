#pragma once
// The texts the import engine reports to an operator (the event window and the log), as named
// constants. Swedish, except the system's own texts that scripts or peers read as they stand.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// Level 3 for a record a setting passes over: the kind ("Beställning"), the record (its key in
// brackets, kSkippedNumber, or "#" and its place), what becomes of it (kNotImported, or kNotChanged
// for an existing record whose other parts the file still writes), its state in the company
// (kRecordExists, kRecordMissing or the kind's own), the setting and its value. What the file still
// writes follows after "; " (kStillWritten...).
inline constexpr std::string_view kSkippedBySetting = "%s %s %s: %s i Visma, och inställningen %s är %d";
inline constexpr std::string_view kNotImported = "importeras inte";
inline constexpr std::string_view kNotChanged = "ändras inte";
inline constexpr std::string_view kStillWrittenArticleNames =
    "artikelns benämningar på andra språk i filen importeras ändå";
inline constexpr std::string_view kStillWrittenBrackets = "prislistans stafflingar i filen importeras ändå";
inline constexpr std::string_view kSkippedNumber = "nr %s";
inline constexpr std::string_view kRecordExists = "finns redan";
inline constexpr std::string_view kRecordMissing = "finns inte";

// Level 3 for a record whose item has the option "noedit" and that the company lacks: nothing is
// written for it. The kind ("Kund") and the record (its key in brackets).
inline constexpr std::string_view kNoEditMissing =
    "%s %s importeras inte: finns inte i Visma, och posten har option=\"noedit\"";

// Level 2 for a key longer than the key registries hold, which refuses the file before anything of
// it is stored: the key's first characters, its length and the most a key holds.
inline constexpr std::string_view kKeyTooLong =
    "Nyckeln som börjar [%s] är %d tecken lång; en nyckel får vara högst %d tecken";

// Level 3 for a text longer than its field, which keeps its start: the record, the element, the
// field, the characters the field holds, and the text as stored.
inline constexpr std::string_view kTextCut =
    "%s, %s: texten är längre än fältet %s rymmer (%d tecken) och sparas som \"%s\"";

// Level 3 for a row quantity with more decimals than its article's unit takes, which the business
// system stores rounded: the record, the row (from 1), the field, the quantity given, the article,
// the unit's decimals, and the quantity as stored.
inline constexpr std::string_view kQuantityRounded =
    "%s, rad %d, %s: antalet %s har fler decimaler än enheten för artikel %s tar (%d) och sparas som %s";

// Level 2 when a file loaded is no interchange document: its root is another element (%s: the
// file, %s: the root's name) holding none of the containers the import reads.
inline constexpr std::string_view kNotAnImportFile =
    "Filen %s importeras inte: rotelementet är <%s>, inte <quorvel>, och filen har inget element som "
    "kan importeras (customers, articles, orders ...)";
// Faults of the host's wiring, not of a file: what the import was not given. Level 2 where they
// stop an import; a text ending in a space is followed by the name of what is missing.
inline constexpr std::string_view kNoEventSink = "Importen har inget händelseträd att rapportera i";
inline constexpr std::string_view kNoWorkFolders = "Importen har inga arbetsmappar";
inline constexpr std::string_view kNoRowsDataSet = "Importen har ingen radtabell för ";
inline constexpr std::string_view kNoTableLookUp = "Importen kan inte slå upp tabellerna i Visma";
inline constexpr std::string_view kNoRuleService = "Importen har ingen pluginvärd som kan köra regeln ";
inline constexpr std::string_view kNoKitDataSet = "Importen saknar tabellen ";
inline constexpr std::string_view kNoTidDatabase =
    "Importen har ingen anslutning till tidrapporteringens databas";

// The journal of an input file (import/import_journal.h).
// Level 2, and the failure that stops the import: the journal's file, then why (kJournalCause...).
inline constexpr std::string_view kCannotWriteJournal =
    "Kan inte skriva importjournalen [%s]: %s. Importen stannar, och det som inte står i journalen "
    "sparas inte i företaget";
inline constexpr std::string_view kJournalCauseDiskFull = "disken är full";
inline constexpr std::string_view kJournalCauseNoPermission = "behörighet saknas till mappen";
inline constexpr std::string_view kJournalCauseNoFolder = "mappen finns inte";
inline constexpr std::string_view kJournalCauseDiskError = "läs- eller skrivfel på disken";
inline constexpr std::string_view kJournalCauseTooLarge = "filen blir för stor";
inline constexpr std::string_view kJournalCauseOther = "systemfel %d";
// Level 3, as a file is loaded: what an earlier run of it that did not finish means for this one.
inline constexpr std::string_view kResumingEarlierRun =
    "Filen [%s] lästes in av en tidigare körning som inte avslutades: de poster den redan sparade "
    "ändras nu i stället för att sparas en gång till";
inline constexpr std::string_view kJournalOfChangedContent =
    "Filen [%s] har ändrats sedan en tidigare körning som inte avslutades: de poster den redan sparade "
    "känns igen på sitt innehåll och sparas inte en gång till, poster som ändrats sedan behandlas som "
    "befintliga och övriga poster importeras";
// The journal, or the part an earlier version wrote, knows no item's content.
inline constexpr std::string_view kJournalOfOtherContent =
    "Filen [%s] har ändrats sedan en tidigare körning som inte avslutades: dess journal gäller inte "
    "längre och tas bort, så poster som den körningen sparade kan sparas en gång till";
// Level 3: the file is one a killed run read under another name; its journal is taken under this one.
inline constexpr std::string_view kJournalOfRenamedFile =
    "Filen [%s] har samma innehåll som en fil under ett annat namn som en tidigare körning inte "
    "avslutade: de poster den redan sparade ändras nu i stället för att sparas en gång till";
// Level 3: the journal of the file's name knows none of the file's items, and is retired.
inline constexpr std::string_view kJournalOfOtherFile =
    "Filen [%s] är inte den fil med samma namn som en tidigare körning inte avslutade: ingen av dess "
    "poster finns i den körningens journal, som tas bort, och filen importeras som en ny fil";
// Level 3: the file is one archived as failed before and put back, under its name or another; its
// journal is taken under this one.
inline constexpr std::string_view kFailedFilePutBack =
    "Filen [%s] lades i felaktiga av en tidigare körning och har lagts tillbaka: de poster den redan "
    "sparade ändras nu i stället för att sparas en gång till";
// Level 3: the same, mended since: its journal was found by the items it knows.
inline constexpr std::string_view kFailedFilePutBackChanged =
    "Filen [%s] lades i felaktiga av en tidigare körning och har ändrats sedan dess: de poster den redan "
    "sparade känns igen på sitt innehåll och sparas inte en gång till, poster som ändrats sedan behandlas "
    "som befintliga och övriga poster importeras";
// Level 3: the file is one a killed run read under another name, changed since; its journal, found
// by the items it knows, is taken under this one.
inline constexpr std::string_view kJournalOfRenamedChangedFile =
    "Filen [%s] har bytt namn och ändrats sedan en tidigare körning som inte avslutades: de poster den "
    "redan sparade känns igen på sitt innehåll och sparas inte en gång till, poster som ändrats sedan "
    "behandlas som befintliga och övriga poster importeras";
// Level 3: the journal of a file that left its place (the file's path) and that no file of the run
// took is retired.
inline constexpr std::string_view kLeftJournalRetired =
    "Filen [%s] finns inte längre där och ingen fil i denna körning hörde till dess journal: journalen "
    "tas bort, och läggs filen tillbaka kan poster som redan sparats ur den sparas en gång till";
// Level 3: records a killed run made for items known by their positions that no item of the file
// stands for any more: the container, how many and their numbers.
inline constexpr std::string_view kRecordsLeftBehind =
    "Poster i [%s] som en avbruten körning sparade motsvarar inte längre någon post i filen (%d st, "
    "nummer %s): de ändras inte, och en post som ändrats sedan dess läggs upp som ny";

// What the journal says of one item, with its key (or its number from 1) and its record's number.
struct TMadeBeforeWordings {
    // Level 8: a killed run of the same file made its record, which the company holds.
    std::string_view MadeBefore;
    // Level 3: a killed run made its record, and the item changed since. The record is existing
    // from then on (a kind without settings for existing records leaves it as it was made).
    std::string_view ChangedSince;
    // Level 3: the number a killed run gave its record holds another record now (the company put back
    // from a copy taken before the run, and the number given again): the item is made anew.
    std::string_view NoLongerMade;
};
inline constexpr TMadeBeforeWordings kKeyMadeBeforeWordings{
    "Nyckeln [%s] fick nummer [%s] av en avbruten körning",
    "Nyckeln [%s] fick nummer [%s] av en avbruten körning och har ändrats sedan dess: posten finns redan",
    "Nyckeln [%s] fick nummer [%s] av en avbruten körning, men posten med det numret är inte längre den "
    "som körningen sparade (företaget kan ha lästs tillbaka från en kopia): posten läggs upp som ny"};
inline constexpr TMadeBeforeWordings kItemMadeBeforeWordings{
    "Post #%d fick nummer [%s] av en avbruten körning",
    "Post #%d fick nummer [%s] av en avbruten körning och har ändrats sedan dess: posten finns redan",
    "Post #%d fick nummer [%s] av en avbruten körning, men posten med det numret är inte längre den "
    "som körningen sparade (företaget kan ha lästs tillbaka från en kopia): posten läggs upp som ny"};
inline constexpr std::string_view kJournalOfOtherCompany =
    "Filen [%s] lästes in i ett annat företag av en tidigare körning som inte avslutades: dess "
    "journal gäller inte detta företag och tas bort";

// Where a document stands in its file, from 1: its kind ("Order") and place, then ", rad " and
// the row's place for a row, then ")". Follows a key in brackets in the lines about a document.
inline constexpr std::string_view kDocumentPlace = "(%s nr %d i filen";
inline constexpr std::string_view kDocumentPlaceRow = ", rad %d";
// Raised for a document whose customer key names a customer the company lacks (one the file named
// "noedit" and the import found nowhere): followed by the key in brackets and the document's place.
inline constexpr std::string_view kCustomerNotInCompany = "Kunden fanns ej i Visma";

// The check pass (and the document imports, which report the same lines).
// After noun and position: a document head without "customerkey".
inline constexpr std::string_view kCustomerKeyMissing = " saknar customerkey attribut";
// Raised for an "articlekey" that no article of the file registered.
inline constexpr std::string_view kArticleKeyNotInSystem = "Artikelnyckeln fanns ej i systemet";
// After noun and position: an item of a price container that is no element.
inline constexpr std::string_view kItemIsEmpty = " är tom";
// Raised for a purchase price's bracket (element "pricebracket") missing a part. The first two are
// the system's own texts, as the check has always worded them.
inline constexpr std::string_view kBracketQuantityEmpty =
    "Node ARTICLE_PURCHASE_PRICE_QUANTITY must not be empty";
inline constexpr std::string_view kBracketPriceMissing = "Missing node ARTICLE_PURCHASE_PRICE_PRICE";
inline constexpr std::string_view kBracketPriceEmpty =
    "Stafflingens pris (ARTICLE_PURCHASE_PRICE_PRICE) får inte vara tomt";

// Raised when the kit makes no record to write through (the table's number, or the sales price):
// the kit's own failure, not the file's.
inline constexpr std::string_view kNoKitRecord = "AdkCreateData gav ingen post i tabellen ";
inline constexpr std::string_view kNoSalesPriceRecord = "AdkCreateData gav ingen post för försäljningspriset";

}  // namespace tv
