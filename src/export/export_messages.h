#pragma once
// The texts the export engine reports to an operator (the event window and the log), as named
// constants. Swedish, except the system's own texts that scripts or peers read as they stand.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// A run killed while it put its files in place is finished by the next export run (at level 3):
// the number of files, and the journal it is finished from.
inline constexpr std::string_view kFinishingKilledExport =
    "En avbruten export slutförs: %d fil(er) läggs på plats med sina löpnummer och markeringar (%s)";
// The journal of a killed run belongs to another company than the one open: no export runs until
// it is finished there (the company of the journal, the journal).
inline constexpr std::string_view kKilledExportOtherCompany =
    "En avbruten export i företaget [%s] är inte slutförd; ingen export körs förrän den slutförts i det "
    "företaget (%s)";
// The journal of a killed run cannot be read (the journal, the reason).
inline constexpr std::string_view kExportJournalUnreadable = "Exportjournalen [%s] kan inte läsas: %s";
// Why a journal cannot be read: a line it cannot take (its number), or no last line.
inline constexpr std::string_view kExportJournalBadLine = "rad %d går inte att läsa";
inline constexpr std::string_view kExportJournalCut = "den slutar före sista raden";
// The documents of a file in place cannot be marked while the company's dataset is closed (its
// name): the job has not connected to the company, and the run is finished by a job that has.
inline constexpr std::string_view kMarkingNeedsCompany =
    "Dokumenten kan inte markeras när företaget inte är anslutet (%s)";
// A file of a run could not be put in place under its name (the name, the reason); its documents
// stay unmarked and its running number unused.
inline constexpr std::string_view kFileNotPlaced = "Filen [%s] kunde inte läggas på plats: %s";
// Files of a killed run that are in place neither under their name nor as their temporary, holding
// what the run wrote (their temporaries removed meanwhile, another file under the name): their
// documents are not marked and their running numbers not saved, so that the export takes them
// again. At level 3: how many of how many files, then ": " and the documents by kind ("order 231,
// 232") when the files carry marks, else nothing.
inline constexpr std::string_view kKilledExportFilesMissing =
    "%d av den avbrutna exportens %d fil(er) finns inte kvar i arbetsmappen; deras dokument markeras inte "
    "och deras löpnummer sparas inte, så att de exporteras igen%s";
// At level 8, one per such file: the file, and why (one of the three texts after it).
inline constexpr std::string_view kKilledExportFileMissing =
    "Filen [%s] av den avbrutna exporten finns inte: %s";
inline constexpr std::string_view kNeitherFileNorTemp = "varken filen eller dess temporära fil finns kvar";
inline constexpr std::string_view kAnotherFileUnderName = "en annan fil står under dess namn";
inline constexpr std::string_view kTempChanged = "dess temporära fil har ändrats";
// What a killed run's files hold cannot be read (the file that lists it, the reason): they are
// checked by their names alone, as a journal of the version before is. At level 3.
inline constexpr std::string_view kJournalContentsUnreadable =
    "Innehållet i den avbrutna exportens filer [%s] kan inte läsas (%s); filerna prövas bara efter namn";

// Raised when the context lacks a piece the export needs: a fault of the host's wiring (the
// piece, one of the kLacks... names below).
inline constexpr std::string_view kExportLacks = "Exporten saknar %s";
inline constexpr std::string_view kLacksEventTree = "händelseträdet";
inline constexpr std::string_view kLacksSettingsTables = "inställningstabellerna";
inline constexpr std::string_view kLacksFieldDefinitions = "fältdefinitionerna";
inline constexpr std::string_view kLacksRunningNumbers = "löpnumren";
inline constexpr std::string_view kLacksExportDocument = "exportdokumentet";
inline constexpr std::string_view kLacksWorkFolders = "arbetsmapparna";
inline constexpr std::string_view kLacksKitDataSet = "tabellen i Visma";
inline constexpr std::string_view kLacksRowsDataSet = "radtabellen";
inline constexpr std::string_view kLacksPriceListData = "kundprislistornas data";
inline constexpr std::string_view kLacksCompany = "företaget";
// The same for the article export's prices (the piece: sales or purchase prices).
inline constexpr std::string_view kArticleExportLacks = "Artikelexporten saknar %s";
inline constexpr std::string_view kLacksSalesPrices = "försäljningspriserna";
inline constexpr std::string_view kLacksPurchasePrices = "inköpspriserna";
// Raised when a file carries marks and nothing marks them, or no kind of document has that mark
// (the kind): a fault of the host's wiring.
inline constexpr std::string_view kNoMarkWriter = "Exporten kan inte markera dokument av slaget %s";
// Raised when the document lacks the container a part of the export writes into (its name).
inline constexpr std::string_view kNoContainer = "Exportdokumentet har ingen behållare \"%s\"";
// Raised when a file name's placeholder has no value to put in: none given in the record's
// values, or no record of the company read (the placeholder).
inline constexpr std::string_view kNameLacksValue = "Filnamnets %s har inget värde i posten";
inline constexpr std::string_view kNameNeedsRecord = "Filnamnets %s behöver en post ur företaget";
// Raised, before the dataset's own "Key violation.", when a selection that takes each key once is
// given a key twice (the key): an export list or selection naming one customer or contact twice.
inline constexpr std::string_view kSelectionKeyTwice = "Nyckeln [%s] står redan i urvalet. ";
// Raised for a product that no 64-bit number of hundredths holds (the two factors).
inline constexpr std::string_view kVatOutOfRange = "Beräknad moms utanför det möjliga: %g * %g";

}  // namespace tv
