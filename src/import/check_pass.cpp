// The check pass: each kind's check walks its container without writing anything into the business
// system, registers the keys of the kind's records, verifies that every reference names a key an
// earlier check registered, and verifies that the kind's kit table is open.

#include <string>

#include "adk/adk_dataset.h"
#include "import/check_frame.h"
#include "import/document_head.h"
#include "import/import_messages.h"
#include "import/import_policies.h"
#include "import/import_xml.h"
#include "import/key_registry.h"
#include "import/key_text.h"
#include "import/price_key_resolvers.h"
#include "platform/rtl/format.h"

namespace tv {

namespace {

// Raised by RequireOpen when the table object is missing, or exists and is available but not
// active; %s takes the frame's TableWord.
inline constexpr std::string_view kTableNotOpen = "Tabellen %s är inte öppen. ";
// Used when the table object reports itself unavailable: raised, or only noted at elExcessive for
// frames with UnavailableTableIsNotice.
inline constexpr std::string_view kTableNotAvailable =
    "Tabellen %s är inte tillgänglig för denna programversionen av Visma Administration/Förening.";
// The option stored with every document key that WalkDocuments' registerKey records; the file's
// own option attribute is not read there.
inline constexpr std::string_view kNotImplementedOption = "Not implemented";

// Item captions of the customer and supplier walks; At appends the position and the closing
// bracket, so At(kCustomerItem, 3, "]") gives "Kundnr: [3]".
inline constexpr std::string_view kCustomerItem = "Kundnr: [";
inline constexpr std::string_view kCustomerNoKey = "Kund saknar nyckelattribut";
inline constexpr std::string_view kSupplierItem = "Levnr: [";
inline constexpr std::string_view kSupplierNoKey = "Leverantör saknar nyckelattribut";
inline constexpr std::string_view kArticleNoKey = "Nyckelattribut saknas";
// Formats the captions of the contacts and projects checks, whose frames carry none of their own.
inline constexpr std::string_view kCheckingWord = "Kontrollerar %s.";
inline constexpr std::string_view kContactsWord = "kontakter";
inline constexpr std::string_view kProjectsWord = "projekt";
// Contact item caption, filled with kContactsWord and the item's position.
inline constexpr std::string_view kContactItem = "%s: [%d]";
inline constexpr std::string_view kContactNoKey = "%s saknar nyckelattribut";
// Raised when a project's non-blank customerkey is not a registered customer key.
inline constexpr std::string_view kProjectCustomerUnknown = "Projektnyckel: %s fanns ej i systemet";
// Price-list texts: a missing rows element is only a note, while the row and price-list texts are
// raised and end the sales-price check.
inline constexpr std::string_view kPriceListNoRows = "Prislistan saknar rader.";
inline constexpr std::string_view kPriceRowNoArticle = "Saknar artikelnr på rad";
inline constexpr std::string_view kPriceRowNoVismaArticle = "Saknar visma artikelnr för nyckel ";
inline constexpr std::string_view kPriceListEmptyOrMissing =
    "Prislistan för posten är tom, eller saknas i Administration";
inline constexpr std::string_view kPriceListUnknown = "Okänd nyckel för prislista:";
// Payment texts are appended to the noun and position by At, so they begin with a blank.
inline constexpr std::string_view kPaymentUnknownInvoice =
    " refererar till en faktura som inte finns i filen";
inline constexpr std::string_view kPaymentNoReference = " saknar fakturareferens";

// Elements of a purchase-price bracket, each of which WalkPurchasePrices requires to be present
// and non-blank.
inline constexpr std::string_view kQuantityElement = "ARTICLE_PURCHASE_PRICE_QUANTITY";
inline constexpr std::string_view kPriceElement = "ARTICLE_PURCHASE_PRICE_PRICE";
// Payment child element that counts as an invoice reference when neither invoiceKey nor key is
// given.
inline constexpr std::string_view kPaymentInvoiceElement = "CUSTOMERPAYMENT_INVOICE_NUMBER";

// Concatenates noun, the decimal position and text with no separator of its own, so any blank must
// already stand in noun or text.
std::string At(std::string_view noun, int position, std::string_view text) {
    std::string line(noun);
    line.append(std::to_string(position)).append(text);
    return line;
}

// Which key, in which document (and row) of the file, a check did not know, counted from 1:
// " [okand] (Order nr 1 i filen, rad 2)". `noun` is the check's ("Order #").
std::string UnknownIn(std::string_view key, std::string_view noun, int position, int row = -1) {
    return " [" + std::string(key) + "] " + DocumentPlace(noun, position, row);
}

// A key the registries cannot hold is reported at level 2 as a missing one is, and the walk goes
// on: the check fails, and nothing of the file is stored.
bool KeyFitsOrSays(std::string_view key, IEventSink& events) {
    // KeyFits decides; a rejected key is reported with KeyTooLongText, and the caller marks the
    // check failed instead of registering the key.
    if (KeyFits(key)) return true;
    events.reportError(KeyTooLongText(key), elError);
    return false;
}

// The "option" attribute: lower-cased for the registries of the module, as written for typed keys.
std::string LowerOption(const TXMLNode& item) {
    return LowerKey(item.Attribute("option"));
}

// ---- The checks' frames.

constexpr TCheckFrame kCustomers{.Caption = "Kontrollerar kunder",
                                 .Container = "customers",
                                 .DataSet = &TImportDataSets::AdkKunder,
                                 .TableWord = "kunder",
                                 .Registry = &TDMImport::ValidCustomerKyes,
                                 .EmptyRegistryAfterTableTest = true,
                                 .ErrorsReachCaller = true};
// Suppliers test no kit table; their registry is emptied before the walk, and anything thrown
// reaches the caller instead of being reported.
constexpr TCheckFrame kSuppliers{.Caption = "Kontrollerar leverantörer",
                                 .Container = "suppliers",
                                 .Registry = &TDMImport::ValidSuppliers,
                                 .ErrorsReachCaller = true};
// Articles test no table and let no error through: a thrown error is reported at error level and
// the check returns false.
constexpr TCheckFrame kArticles{
    .Caption = "Kontrollerar artiklar", .Container = "articles", .Registry = &TDMImport::ValidArticleKeys};
// Stock-taking lines refer to articles by their keys; the article check's keys stay.
constexpr TCheckFrame kInventory{.Caption = "Kontrollerar inventeringsunderlag", .Container = "inventory"};
// No Caption: CheckProjects supplies it. An unavailable project table gives only a notice, after
// which RunCheck skips the container and the check returns true.
constexpr TCheckFrame kProjects{.Container = "projects",
                                .DataSet = &TImportDataSets::ADKProjekt,
                                .TableWord = "projekt",
                                .MissingContainerText = "Ingen projektdata finns i denna fil.",
                                .UnavailableTableIsNotice = true};
// Contacts record their keys in fKeyHelper only, so the frame names no registry or table;
// CheckContacts supplies the caption.
constexpr TCheckFrame kContacts{.Container = "contacts", .ErrorsReachCaller = true};
// Manual deliveries record their keys in fKeyHelper, so the frame has no registry to empty.
constexpr TCheckFrame kManualIn{.Caption = "Kontrollerar manuella inleveranser",
                                .Container = "manualDeliveryIn",
                                .DataSet = &TImportDataSets::ADKManuellIn,
                                .TableWord = "manuella inleveranser",
                                .MissingContainerText = "Ingen dokument finns i denna fil"};
// The same frame for outgoing deliveries, with its own table.
constexpr TCheckFrame kManualOut{.Caption = "Kontrollerar manuella utleveranser",
                                 .Container = "manualDeliveryOut",
                                 .DataSet = &TImportDataSets::AdkManuellUt,
                                 .TableWord = "manuella utleveranser",
                                 .MissingContainerText = "Ingen dokument finns i denna fil"};
// Sales prices have no frame registry; price-list keys go to fKeyHelper during the walk.
constexpr TCheckFrame kSalesPrices{.Caption = "Kontrollerar försäljningspriser",
                                   .Container = "pricelists",
                                   .DataSet = &TImportDataSets::AdkPrislistor,
                                   .TableWord = "prislistor",
                                   .MissingContainerText = "Inga försäljningspriser finns i denna fil"};
// GroupedItems tells CountedItems that the items stand in groups, matching WalkPurchasePrices,
// which walks one level deeper.
constexpr TCheckFrame kPurchasePrices{.Caption = "Kontrollerar inköpspriser",
                                      .Container = "purchaseprices",
                                      .DataSet = &TImportDataSets::AdkInkPris,
                                      .TableWord = "inköpspriser",
                                      .MissingContainerText = "Inga inköpspriser finns i denna fil",
                                      .GroupedItems = true};
// Payments need both the invoice table and the payment table open; the second is tested only when
// the first gave no notice, and since this frame allows no notice, any failure throws.
constexpr TCheckFrame kCustomerPayments{.Caption = "Kontrollerar kundinbetalningar",
                                        .Container = "customerpayments",
                                        .DataSet = &TImportDataSets::ADKFakturor,
                                        .TableWord = "fakturor",
                                        .SecondDataSet = &TImportDataSets::ADKKundinbetalningar,
                                        .SecondTableWord = "kundinbetalningar",
                                        .MissingContainerText = "Inga kundinbetalningar finns i denna fil"};

// ---- The document checks.

constexpr TDocumentCheck kOrders{.Frame = {.Caption = "Kontrollerar order",
                                           .Container = "orders",
                                           .DataSet = &TImportDataSets::AdkOrder,
                                           .TableWord = "order",
                                           .MissingContainerText = "Ingen orderdata finns i denna fil",
                                           .Registry = &TDMImport::ValidOrderKeys},
                                 .Head = "atOrder",
                                 .Noun = "Order #",
                                 .UnreadableText = " saknar kundnr huvud",
                                 .Reference = "customerkey",
                                 .ReferenceNoun = "Order #",
                                 .ReferenceMissingText = kCustomerKeyMissing,
                                 .ReferenceRegistry = &TDMImport::ValidCustomerKyes,
                                 .ReferenceUnknownText = "Kundnyckel fanns ej i systemet",
                                 .NoRowsText = "Inga rader på denna order",
                                 .KeyRegistry = &TDMImport::ValidOrderKeys,
                                 .KeyElement = "OOI_HEAD_DOCUMENT_NUMBER"};

// Offers follow orders: a known customer reference, known row articles, and the document key
// registered only after all its rows passed.
constexpr TDocumentCheck kOffers{.Frame = {.Caption = "Kontrollerar offerter",
                                           .Container = "offers",
                                           .DataSet = &TImportDataSets::AdkOffert,
                                           .TableWord = "offert",
                                           .MissingContainerText = "Ingen offertdata finns i denna fil",
                                           .Registry = &TDMImport::ValidOfferKeys},
                                 .Head = "atOffert",
                                 .Noun = "Offert #",
                                 .UnreadableText = " saknar kundnr huvud",
                                 .Reference = "customerkey",
                                 .ReferenceNoun = "Offert #",
                                 .ReferenceMissingText = kCustomerKeyMissing,
                                 .ReferenceRegistry = &TDMImport::ValidCustomerKyes,
                                 .ReferenceUnknownText = "Kundnyckel fanns ej i systemet",
                                 .NoRowsText = "Inga rader på denna offert",
                                 .KeyRegistry = &TDMImport::ValidOfferKeys,
                                 .KeyElement = "OOI_HEAD_DOCUMENT_NUMBER"};

// Unlike orders, a missing head gives the fixed HeadMissingLine and the walk goes on, a document
// without rows does not stop it, rows with a blank artkey are skipped, and the key is registered
// before the rows, so it is recorded even for an invoice without rows.
constexpr TDocumentCheck kInvoices{
    .Frame = {.Caption = "Kontrollerar fakturor",
              .Container = "invoices",
              .DataSet = &TImportDataSets::ADKFakturor,
              .TableWord = "fakturor",
              .MissingContainerText = "Ingen fakturainformation finns i denna fil",
              .Registry = &TDMImport::ValidInvoiceKeys},
    .Head = "atFakturor",
    .Noun = "Faktura #",
    .UnreadableText = " saknar kundnr huvud",
    .HeadMissingLine = "Saknar fakturahuvud (atFakturor)",
    .Reference = "customerkey",
    .ReferenceNoun = "Faktura  #",
    .ReferenceMissingText = kCustomerKeyMissing,
    .ReferenceRegistry = &TDMImport::ValidCustomerKyes,
    .ReferenceUnknownText = "Kundnyckel fanns ej i systemet",
    .NoRowsText = "Inga rader på denna faktura",
    .GoOnWithoutRows = true,
    .SkipEmptyArticleKey = true,
    .KeyRegistry = &TDMImport::ValidInvoiceKeys,
    .KeyElement = "OOI_HEAD_DOCUMENT_NUMBER",
    .KeyBeforeRows = true};

// AgreementKeyNotes adds level-8 notes when a head has neither a key attribute nor
// AGREEMENT_HEAD_DOCUMENT_NUMBER, and again when the key resolved from either is blank. The key is
// registered after the rows, so an agreement without rows registers none.
constexpr TDocumentCheck kAgreements{.Frame = {.Caption = "Kontrollerar avtal",
                                               .Container = "agreements",
                                               .DataSet = &TImportDataSets::AdkAvtal,
                                               .TableWord = "avtal",
                                               .MissingContainerText = "Inga avtal finns i denna fil",
                                               .Registry = &TDMImport::ValidAgreementKeys},
                                     .Head = "atAvtal",
                                     .Noun = "Avtal #",
                                     .UnreadableText = " saknar kundnr på huvud",
                                     .Reference = "customerkey",
                                     .ReferenceNoun = "Avtal  #",
                                     .ReferenceMissingText = kCustomerKeyMissing,
                                     .ReferenceRegistry = &TDMImport::ValidCustomerKyes,
                                     .ReferenceUnknownText = "Kundnyckel fanns ej i systemet",
                                     .NoRowsText = "Inga rader på detta avtal",
                                     .GoOnWithoutRows = true,
                                     .KeyRegistry = &TDMImport::ValidAgreementKeys,
                                     .KeyElement = "AGREEMENT_HEAD_DOCUMENT_NUMBER",
                                     .AgreementKeyNotes = true};

// No KeyRegistry and no frame registry: supplier invoice numbers are neither cleared nor
// registered, and a missing head throws kHeadMissing.
constexpr TDocumentCheck kSupplierInvoices{
    .Frame = {.Caption = "Kontrollerar leverantörsfakturor",
              .Container = "supplierinvoices",
              .DataSet = &TImportDataSets::ADKLevFakturor,
              .TableWord = "leverantörsfakturor",
              .MissingContainerText = "Inga leverantörsfakturor finns i denna fil."},
    .Head = "atLevFakturor",
    .Noun = "Leverantörsfaktura #",
    .UnreadableText = " saknar leverantör huvud",
    .Reference = "supplierkey",
    .ReferenceNoun = "Leverantörsfaktura #",
    .ReferenceMissingText = " saknar supplierkey attribut",
    .ReferenceRegistry = &TDMImport::ValidSuppliers,
    .ReferenceUnknownText = "Leverantörsnyckel fanns ej i systemet",
    .NoRowsText = "Inga rader på denna leverantörsfaktura"};

// Delivery notes also require a bestkey attribute on the head; its absence stops the walk like a
// missing supplierkey, though its value is not looked up here.
constexpr TDocumentCheck kDeliveryNotes{
    .Frame = {.Caption = "Kontrollerar följesedlar",
              .Container = "deliverynotes",
              .DataSet = &TImportDataSets::AdkInkFs,
              .TableWord = "följesedlar",
              .MissingContainerText = "Inga följesedlar finns i denna fil."},
    .Head = "atInkFs",
    .Noun = "Följesedel #",
    .UnreadableText = " saknar följesedel-huvud",
    .Reference = "supplierkey",
    .ReferenceNoun = "Följesedel #",
    .ReferenceMissingText = " saknar supplierkey attribut",
    .BestKeyRequired = true,
    .BestKeyMissingText = " saknar @bestkey attribut",
    .ReferenceRegistry = &TDMImport::ValidSuppliers,
    .ReferenceUnknownText = "Leverantörsnyckel fanns ej i systemet",
    .NoRowsText = "Inga rader på denna följesedel",
    .GoOnWithoutRows = true};

// Bests go on after an unreadable item and after a missing head. ReferenceRequired false only
// drops the missing-attribute line: the supplierkey is still looked up with whatever Attribute
// returns. The head's key is recorded as a booking key.
constexpr TDocumentCheck kBests{.Frame = {.Caption = "Kontrollerar beställningar",
                                          .Container = "bests",
                                          .DataSet = &TImportDataSets::ADKBest,
                                          .TableWord = "beställningar",
                                          .MissingContainerText = "Ingen beställningsdata finns i denna fil"},
                                .Head = "atBestallningar",
                                .Noun = "Beställning #",
                                .UnreadableText = " saknar huvud",
                                .GoOnAfterUnreadable = true,
                                .HeadMissingText = " saknar huvud (<atBestallningar>)",
                                .Reference = "supplierkey",
                                .ReferenceRequired = false,
                                .ReferenceRegistry = &TDMImport::ValidSuppliers,
                                .ReferenceUnknownText = "Leverantörsnyckel @supplierkey fanns ej i systemet",
                                .NoRowsText = "Inga rader på denna beställning",
                                .BookingKey = true};

}  // namespace

// ---------------------------------------------------------------- the frame

void TDMImport::RequireOpen(TAdkDataSet* dataSet, std::string_view word, bool unavailableIsNotice,
                            bool& notice) {
    // An active table passes. Otherwise a missing table object, or one that is available but
    // closed, always throws kTableNotOpen; only an unavailable table can become a notice, and only
    // when unavailableIsNotice is set.
    if (dataSet && dataSet->Active()) return;
    if (!dataSet || dataSet->AdkTableAvailible()) throw EImportError(Format(kTableNotOpen, {word}));
    if (!unavailableIsNotice) throw EImportError(Format(kTableNotAvailable, {word}));
    // The notice goes out at elExcessive, and `notice` tells RunCheck to skip the second table and
    // the walk.
    Events().reportError(Format(kTableNotAvailable, {word}), elExcessive);
    notice = true;
}

// The common frame of every check: it opens the captioned event item, empties the registry before
// or after the table tests, tests the tables, finds the container under the document element, sets
// the progress count and calls the walk member on the container. The result is the walk's result,
// true when there was nothing to walk, and false when an error was caught and reported.
bool TDMImport::RunCheck(const TCheckFrame& frame, bool (TDMImport::*walk)(const TXMLNode&)) {
    IEventSink& events = Events();
    events.addEventItem(frame.Caption, true);
    bool result = true;
    try {
        // Most registries are emptied before the table test; with EmptyRegistryAfterTableTest, a
        // failing table test leaves the previous keys in place.
        if (frame.Registry && !frame.EmptyRegistryAfterTableTest) (this->*frame.Registry).Clear();
        bool notice = false;
        if (frame.DataSet)
            RequireOpen(fContext.DataSets.*frame.DataSet, frame.TableWord, frame.UnavailableTableIsNotice,
                        notice);
        if (frame.SecondDataSet && !notice)
            RequireOpen(fContext.DataSets.*frame.SecondDataSet, frame.SecondTableWord, false, notice);
        if (frame.Registry && frame.EmptyRegistryAfterTableTest) (this->*frame.Registry).Clear();
        // After a notice, root stays null, so no container is looked up, no missing-container line
        // appears and result stays true.
        const TXMLNode* root = notice ? nullptr : DocumentElement();
        const TXMLNode* container = root ? root->FindNode(frame.Container) : nullptr;
        // The missing-container line needs a document element; an empty MissingContainerText ends
        // the check silently.
        if (root && !container && !frame.MissingContainerText.empty())
            events.reportError(frame.MissingContainerText, elInfo);
        // An empty container skips the walk and keeps result true.
        if (container && container->HasChildNodes()) {
            events.setEventCount(CountedItems(*container, frame.GroupedItems));
            result = (this->*walk)(*container);
        }
    } catch (const std::exception& e) {
        // Frames whose errors reach the caller close their event item before rethrowing, so the
        // item is not left open; the others report the message and return false, closing the item
        // below.
        if (frame.ErrorsReachCaller) {
            events.CloseNestedEventItem();
            throw;
        }
        events.reportError(e.what(), elError);
        result = false;
    }
    events.CloseNestedEventItem();
    return result;
}

// ---------------------------------------------------------------- register checks

bool TDMImport::CheckCustomers() {
    return RunCheck(kCustomers, &TDMImport::WalkCustomers);
}

bool TDMImport::WalkCustomers(const TXMLNode& container) {
    bool result = true;
    // Each customer gets its own event item. A fault sets result false but the walk goes on, so
    // every customer is checked and reported in one pass.
    ForEachCountedItem(container, Events(), [&](const TXMLNode& item, int position) {
        Events().addEventItem(At(kCustomerItem, position, "]"), false);
        if (!item.HasAttribute("key")) {
            result = false;
            Events().reportError(kCustomerNoKey, elError);
        } else if (TrimView(item.Attribute("key")).empty()) {
            // The import refuses a blank key when it comes to it, after the customers before it
            // are written: the check says so first.
            result = false;
            Events().reportError(kCustomerKeyEmpty, elError);
        } else if (!KeyFitsOrSays(TrimView(item.Attribute("key")), Events())) {
            result = false;
        } else {
            ValidCustomerKyes.Register(item.Attribute("key"), LowerOption(item));
        }
        return true;
    });
    return result;
}

bool TDMImport::CheckSuppliers() {
    return RunCheck(kSuppliers, &TDMImport::WalkSuppliers);
}

bool TDMImport::WalkSuppliers(const TXMLNode& container) {
    bool result = true;
    ForEachCountedItem(container, Events(), [&](const TXMLNode& item, int position) {
        Events().addEventItem(At(kSupplierItem, position, "]"), false);
        if (!item.HasAttribute("key")) {
            result = false;
            Events().reportError(kSupplierNoKey, elError);
        } else if (!KeyFitsOrSays(TrimView(item.Attribute("key")), Events())) {
            result = false;
        } else {
            // Unlike customers, suppliers are registered trimmed and are also recorded as known
            // supplier keys in fKeyHelper, with the option as written rather than lower-cased. No
            // blank-key test is made here.
            const std::string key = Trim(item.Attribute("key"));
            ValidSuppliers.Register(key, LowerOption(item));
            fKeyHelper.AddKnownKey(TKnownKey_Supplier, key, item.Attribute("option"));
        }
        return true;
    });
    return result;
}

bool TDMImport::CheckArticles() {
    return RunCheck(kArticles, &TDMImport::WalkArticles);
}

bool TDMImport::WalkArticles(const TXMLNode& container) {
    bool result = true;
    // Articles get no event item of their own, so their faults are reported under the check's
    // item; the key is registered untrimmed.
    ForEachCountedItem(container, Events(), [&](const TXMLNode& item, int) {
        if (!item.HasAttribute("key")) {
            result = false;
            Events().reportError(kArticleNoKey, elError);
        } else if (!KeyFitsOrSays(TrimView(item.Attribute("key")), Events())) {
            result = false;
        } else {
            ValidArticleKeys.Register(item.Attribute("key"), LowerOption(item));
        }
        return true;
    });
    return result;
}

bool TDMImport::CheckContacts() {
    // The frame is copied so that its Caption can view the formatted caption below, which lives
    // until RunCheck returns.
    TCheckFrame frame = kContacts;
    const std::string caption = Format(kCheckingWord, {kContactsWord});
    frame.Caption = caption;
    return RunCheck(frame, &TDMImport::WalkContacts);
}

bool TDMImport::WalkContacts(const TXMLNode& container) {
    bool result = true;
    ForEachCountedItem(container, Events(), [&](const TXMLNode& item, int position) {
        // Only atKontakter elements are checked; other nodes are passed over without a line.
        if (!IsElement(item) || item.NodeName() != "atKontakter") return true;
        Events().addEventItem(Format(kContactItem, {kContactsWord, position}), false);
        if (!item.HasAttribute("key")) {
            result = false;
            Events().reportError(Format(kContactNoKey, {kContactsWord}), elError);
            return true;
        }
        if (!KeyFitsOrSays(TrimView(item.Attribute("key")), Events())) {
            result = false;
            return true;
        }
        const std::string key = Trim(item.Attribute("key"));
        // A key that is blank after trimming passes the tests above but is not recorded.
        if (!key.empty()) fKeyHelper.AddKnownKey(TKnownKey_Contacts, key, LowerOption(item));
        return true;
    });
    return result;
}

bool TDMImport::CheckProjects() {
    TCheckFrame frame = kProjects;
    const std::string caption = Format(kCheckingWord, {kProjectsWord});
    frame.Caption = caption;
    return RunCheck(frame, &TDMImport::WalkProjects);
}

bool TDMImport::WalkProjects(const TXMLNode& container) {
    // The walk itself always returns true: an unknown customer throws, and because the projects
    // frame does not pass errors on, RunCheck reports it and returns false.
    ForEachCountedItem(container, Events(), [&](const TXMLNode& item, int position) {
        if (!IsElement(item) || item.NodeName() != "atProjekt") return true;
        if (item.HasAttribute("customerkey")) {
            const std::string customer = Trim(item.Attribute("customerkey"));
            // A blank customerkey is accepted; only a non-blank one must be a registered customer.
            if (!customer.empty() && !ValidCustomerKyes.Locate(customer))
                throw EImportError(Format(kProjectCustomerUnknown, {customer}));
        } else {
            // A missing customerkey is only a level-8 note.
            Events().reportError(At("Projekt #", position, kCustomerKeyMissing), elExcessive);
        }
        const std::string key = Trim(item.Attribute("key"));
        // Project keys are recorded with an empty option.
        if (!key.empty()) fKeyHelper.AddKnownKey(TKnownKey_Project, key, "");
        return true;
    });
    return true;
}

// ---------------------------------------------------------------- document checks

bool TDMImport::RunDocumentCheck(const TDocumentCheck& check) {
    // WalkDocuments reads its settings from fDocumentCheck, because RunCheck hands a walk only the
    // container; the pointer stays on one of the static descriptions after the check ends.
    fDocumentCheck = &check;
    return RunCheck(check.Frame, &TDMImport::WalkDocuments);
}

bool TDMImport::CheckOrders() {
    return RunDocumentCheck(kOrders);
}
bool TDMImport::CheckOffers() {
    return RunDocumentCheck(kOffers);
}
bool TDMImport::CheckInvoices() {
    return RunDocumentCheck(kInvoices);
}
bool TDMImport::CheckAgreements() {
    return RunDocumentCheck(kAgreements);
}
bool TDMImport::CheckSupplierInvoices() {
    return RunDocumentCheck(kSupplierInvoices);
}
bool TDMImport::CheckDeliveryNotes() {
    return RunDocumentCheck(kDeliveryNotes);
}
bool TDMImport::CheckBest() {
    return RunDocumentCheck(kBests);
}

bool TDMImport::WalkDocuments(const TXMLNode& container) {
    const TDocumentCheck& check = *fDocumentCheck;
    IEventSink& events = Events();

    // The head's key, else its document-number element, trimmed; registered when not empty.
    auto registerKey = [&](const TXMLNode& head, int position) {
        const bool hasKey = head.HasAttribute("key");
        // The first note covers a head with neither a key attribute nor the number element; the
        // blank-key note below can follow for the same head.
        if (check.AgreementKeyNotes && !hasKey && !ChildElement(head, check.KeyElement))
            events.reportError(At("Avtal  #", position, " saknar nyckelattribut"), elExcessive);
        const std::string key = Trim(hasKey ? head.Attribute("key") : ChildText(head, check.KeyElement));
        if (key.empty()) {
            if (check.AgreementKeyNotes)
                events.reportError(At("Avtal  #", position, " saknar nyckelattribut"), elExcessive);
            return;
        }
        (this->*check.KeyRegistry).Register(key, kNotImplementedOption);
    };

    // A document's rows count toward the window's turns as the documents do: one may hold thousands.
    TWindowTurns turns(events);
    // `turns` is shared with the nested row walk, so rows and documents advance the same counter.
    ForEachCountedItem(container, events, turns, [&](const TXMLNode& item, int position) {
        // A non-element item is reported, and only bests go on after it.
        if (!IsElement(item)) {
            events.reportError(At(check.Noun, position, check.UnreadableText), elError);
            return check.GoOnAfterUnreadable;
        }
        const TXMLNode* head = item.FindNode(check.Head);
        // Invoices report the fixed line and bests the positioned text, both going on; every other
        // kind throws kHeadMissing, which ends the walk.
        if (!head) {
            if (!check.HeadMissingLine.empty()) {
                events.reportError(check.HeadMissingLine, elError);
                return true;
            }
            if (!check.HeadMissingText.empty()) {
                events.reportError(At(check.Noun, position, check.HeadMissingText), elError);
                return true;
            }
            throw EImportError(Format(kHeadMissing, {check.Noun, position, check.Head}));
        }
        // Bests record the head's key untrimmed as a booking key, before any reference test.
        if (check.BookingKey) {
            const std::string& key = head->Attribute("key");  // registered as written
            if (!key.empty()) fKeyHelper.AddKnownKey(TKnownKey_Booking, key, head->Attribute("option"));
        }
        // A missing required reference, or a missing bestkey on a delivery note, is reported and
        // the walk stops there.
        if (check.ReferenceRequired && !head->HasAttribute(check.Reference)) {
            events.reportError(At(check.ReferenceNoun, position, check.ReferenceMissingText), elError);
            return false;
        }
        if (check.BestKeyRequired && !head->HasAttribute("bestkey")) {
            events.reportError(At(check.ReferenceNoun, position, check.BestKeyMissingText), elError);
            return false;
        }
        // The reference is looked up trimmed for every kind, also when it is not required; an
        // unknown one throws, naming the key and the document's place.
        if (const std::string reference = Trim(head->Attribute(check.Reference));
            !(this->*check.ReferenceRegistry).Locate(reference))
            throw EImportError(std::string(check.ReferenceUnknownText) +
                               UnknownIn(reference, check.Noun, position));
        if (check.KeyRegistry && check.KeyBeforeRows) registerKey(*head, position);
        const TXMLNode* rows = item.FindNode(kRowsElement);
        // No rows: a warning, and only invoices, agreements and delivery notes go on to the next
        // document.
        if (!rows) {
            events.reportError(check.NoRowsText, elWarning);
            return check.GoOnWithoutRows;
        }
        ForEachItem(*rows, turns, [&](const TXMLNode& row, int rowPosition) {
            // Rows without artkey are not checked; an empty artkey is checked, and so fails,
            // unless SkipEmptyArticleKey is set, as for invoices.
            if (!row.HasAttribute("artkey")) return true;
            const std::string article = Trim(row.Attribute("artkey"));
            if (article.empty() && check.SkipEmptyArticleKey) return true;
            // The thrown text names the document's place and the row position as well.
            if (!ValidArticleKeys.Locate(article))
                throw EImportError(std::string(kArticleKeyNotInSystem) +
                                   UnknownIn(article, check.Noun, position, rowPosition));
            return true;
        });
        if (check.KeyRegistry && !check.KeyBeforeRows) registerKey(*head, position);
        return true;
    });
    return true;
}

// ---------------------------------------------------------------- manual stock documents

bool TDMImport::CheckManualDeliveryIn() {
    return RunCheck(kManualIn, &TDMImport::WalkManualDeliveryIn);
}
bool TDMImport::CheckManualDeliveryOut() {
    return RunCheck(kManualOut, &TDMImport::WalkManualDeliveryOut);
}

bool TDMImport::WalkManualDeliveryIn(const TXMLNode& container) {
    return WalkManualDocuments(container, "MANUAL_DELIVERY_IN_DOCUMENT_NUMBER", TKnownKey_ManualDeliveryIn);
}

bool TDMImport::WalkManualDeliveryOut(const TXMLNode& container) {
    return WalkManualDocuments(container, "MANUAL_DELIVERY_OUT_DOCUMENT_NUMBER", TKnownKey_ManualDeliveryOut);
}

bool TDMImport::WalkManualDocuments(const TXMLNode& container, std::string_view numberElement,
                                    TKnownKeyType type) {
    // Nothing fails here: blank keys are skipped and the walk returns true.
    ForEachCountedItem(container, Events(), [&](const TXMLNode& item, int) {
        // The key attribute wins over the number element; an empty option is recorded as
        // kOptionEdit.
        const std::string key =
            Trim(item.HasAttribute("key") ? item.Attribute("key") : ChildText(item, numberElement));
        const std::string& option = item.Attribute("option");
        if (!key.empty()) fKeyHelper.AddKnownKey(type, key, option.empty() ? kOptionEdit : option);
        return true;
    });
    return true;
}

// ---------------------------------------------------------------- prices

bool TDMImport::CheckSalesPrices() {
    return RunCheck(kSalesPrices, &TDMImport::WalkSalesPrices);
}

bool TDMImport::WalkSalesPrices(const TXMLNode& container) {
    // A price list's rows count toward the window's turns as the lists do: one may hold thousands.
    TWindowTurns turns(Events());
    ForEachCountedItem(container, Events(), turns, [&](const TXMLNode& document, int position) {
        // A non-element item is reported and stops the walk.
        if (!IsElement(document)) {
            Events().reportError(At("Prislista #", position, kItemIsEmpty), elError);
            return false;
        }
        std::string documentList;
        // A head's price list is registered through RegisterPriceListHead; when that yields a
        // text, the per-row price-list lookup below is skipped.
        if (const TXMLNode* head = document.FindNode("atPrislistor"))
            documentList = RegisterPriceListHead(*head, fKeyHelper).Text;
        const TXMLNode* rows = document.FindNode(kRowsElement);
        if (!rows) {
            Events().reportError(kPriceListNoRows, elExcessive);
            return true;
        }
        ForEachItem(*rows, turns, [&](const TXMLNode& row, int) {
            // An article given by attribute must be non-empty and goes through ArticleKeyToVisma;
            // an article given otherwise must not be blank after trimming.
            const TResolvedKey article = ResolvePriceRowArticle(row, ValidArticleKeys);
            if (article.FromAttribute) {
                if (article.Text.empty()) throw EImportError(std::string(kPriceRowNoArticle));
                ArticleKeyToVisma(article.Text, ValidArticleKeys);
            } else if (TrimView(article.Text).empty()) {
                throw EImportError(std::string(kPriceRowNoVismaArticle) + article.Text);
            }
            if (!documentList.empty()) return true;
            const TResolvedKey list = ResolvePriceRowPriceList(row, fKeyHelper);
            std::string number;
            // A list named by attribute must already have a business-system value in fKeyHelper; a
            // list given as a number is recorded as a known key that maps to itself, so the lookup
            // below finds it.
            if (list.FromAttribute) {
                number = fKeyHelper.GetVismaValue(list.Text, TKnownKey_Pricelist);
            } else {
                fKeyHelper.AddKnownKey(TKnownKey_Pricelist, list.Text, kOptionEdit);
                fKeyHelper.SetKnowVismaKeyValue(list.Text, list.Text, TKnownKey_Pricelist);
                number = list.Text;
            }
            // An empty number, from either branch, throws before the known-key lookup.
            if (number.empty()) throw EImportError(std::string(kPriceListEmptyOrMissing));
            if (!fKeyHelper.FindKnownKey(number, TKnownKey_Pricelist))
                throw EImportError(std::string(kPriceListUnknown) + number);
            return true;
        });
        return true;
    });
    return true;
}

bool TDMImport::CheckPurchasePrices() {
    return RunCheck(kPurchasePrices, &TDMImport::WalkPurchasePrices);
}

bool TDMImport::WalkPurchasePrices(const TXMLNode& container) {
    bool walking = true;
    // Counted over every group and bracket: a file may hold thousands of groups of one price each.
    TWindowTurns turns(Events());
    // Each child of the container is a group, walked as its own counted list; a non-element item
    // sets `walking` false, which ends the current group and breaks this loop.
    for (const TXMLNode* group : container.ChildNodes()) {
        ForEachCountedItem(*group, Events(), turns, [&](const TXMLNode& item, int position) {
            if (!IsElement(item)) {
                Events().reportError(At("Inköpspris #", position, kItemIsEmpty), elError);
                walking = false;
                return false;
            }
            // Only the resolvers' own checks matter here; their results are not kept.
            ResolvePurchasePriceArticle(item, ValidArticleKeys);
            ResolvePurchasePriceSupplier(item, ValidSuppliers);
            if (const TXMLNode* brackets = item.FindNode("pricebrackets")) {
                ForEachItem(*brackets, turns, [&](const TXMLNode& bracket, int) {
                    // Each bracket needs a non-blank quantity and a price that is present and
                    // non-blank; separate texts tell a missing price from a blank one.
                    const TXMLNode* quantity = ChildElement(bracket, kQuantityElement);
                    if (!quantity || TrimView(quantity->Text()).empty())
                        throw EImportError(std::string(kBracketQuantityEmpty));
                    const TXMLNode* price = ChildElement(bracket, kPriceElement);
                    if (!price) throw EImportError(std::string(kBracketPriceMissing));
                    if (TrimView(price->Text()).empty()) throw EImportError(std::string(kBracketPriceEmpty));
                    return true;
                });
            }
            return true;
        });
        if (!walking) break;
    }
    return true;
}

// ---------------------------------------------------------------- payments and the rest

bool TDMImport::CheckCustomerPayments() {
    return RunCheck(kCustomerPayments, &TDMImport::WalkCustomerPayments);
}

bool TDMImport::WalkCustomerPayments(const TXMLNode& container) {
    bool result = true;
    ForEachCountedItem(container, Events(), [&](const TXMLNode& payment, int position) {
        // An invoiceKey must name an invoice registered by the invoice check, so CheckInvoices has
        // to run first; without it, a key attribute or a non-blank invoice-number element is
        // enough, and neither is looked up.
        if (payment.HasAttribute("invoiceKey")) {
            if (!ValidInvoiceKeys.Locate(Trim(payment.Attribute("invoiceKey")))) {
                Events().reportError(At("Kundinbetalning  #", position, kPaymentUnknownInvoice), elError);
                result = false;
            }
        } else if (!payment.HasAttribute("key") &&
                   TrimView(ChildText(payment, kPaymentInvoiceElement)).empty()) {
            Events().reportError(At("Kundinbetalning  #", position, kPaymentNoReference), elError);
            result = false;
        }
        return true;
    });
    return result;
}

bool TDMImport::CheckAuxillary() {
    // No check is made; the result is always true.
    return true;
}

bool TDMImport::CheckInventory() {
    return RunCheck(kInventory, &TDMImport::WalkInventory);
}

bool TDMImport::WalkInventory(const TXMLNode& container) {
    ForEachCountedItem(container, Events(), [&](const TXMLNode& line, int) {
        // The inventory frame has no registry, so nothing is cleared: inventory keys join the
        // article check's keys in ValidArticleKeys, registered untrimmed with the option
        // lower-cased.
        if (line.HasAttribute("key")) ValidArticleKeys.Register(line.Attribute("key"), LowerOption(line));
        return true;
    });
    return true;
}

}  // namespace tv
