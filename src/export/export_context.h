#pragma once
// What the export engine works with, handed to it by the application or by a test: the event tree
// it reports into, the kit datasets it reads (named as the central data module names them), the
// per-kind settings tables and their save, the field-definition table, the running numbers, the
// export document, the queries of the selections, the selection progress timer, the work folders,
// the format settings of the names it makes, and what customer price lists with extra data need.

#include <functional>

#include "adk/adk_dataset_ref.h"
#include "core/engine_context.h"
#include "export/running_numbers.h"

namespace tv {

class IExtraPriceListData;
class TADOQuery;
class TXMLDocument;
struct TFormatSettings;

struct TExportDataSets {
    // The registers and what the customer and contact files include.
    TAdkDataSetRef AdkKunder;
    TAdkDataSetRef ADKLeverantorer;
    TAdkDataSetRef ADKKontakter;
    TAdkDataSetRef ADKArtiklar;
    TAdkDataSetRef AdkPrm;
    // The chart of accounts of one accounting year.
    TAdkDataSetRef ADKBokfAar;
    TAdkDataSetRef ADKKonto;
    TAdkDataSetRef ADKProfitCentres;
    TAdkDataSetRef ADKProjekt;
    // The documents whose records the file names read.
    TAdkDataSetRef AdkOrder;
    TAdkDataSetRef AdkOffert;
    TAdkDataSetRef ADKFakturor;
    TAdkDataSetRef ADKLevFakturor;
    TAdkDataSetRef ADKBest;
    TAdkDataSetRef AdkPrislistor;
    // The parcels of orders (their rows dataset follows them) and the components of packages.
    TAdkDataSetRef ADKKolli;
    TAdkDataSetRef AdkPaketArtiklar;
    // What the article export reads beside the articles: sales and purchase prices, names in other
    // languages, accounting codes.
    TAdkDataSetRef AdkForsaljningspriser;
    TAdkDataSetRef AdkInkPris;
    TAdkDataSetRef AdkArtikelSprak;
    TAdkDataSetRef AdkArtikelKontering;
    // The datasets the selections walk for every record of a kind.
    TAdkDataSetRef AdkTmp;
    TAdkDataSetRef AdkOrderUrval;
    TAdkDataSetRef AdkOffertUrval;
    TAdkDataSetRef AdkFakturaUrval;
    TAdkDataSetRef ADKLevFakturaUrval;
};

// One kit dataset of the context, as rows of tables name it.
using TExportDataSet = TAdkDataSetRef TExportDataSets::*;

struct TExportContext : TEngineContext {
    TExportDataSets DataSets;
    // Writes every settings section but the identities (the invoice export stores its start value).
    std::function<void()> saveSettings;
    // The identities table (CDSLopnr), its save, and where every run of the program keeps it.
    TDataSet* Identities = nullptr;
    std::function<void()> saveIdentities;
    TSharedIdentities SharedIdentities;
    // Puts everything written to the company on the disk, or raises; run before an export file is
    // renamed into place. Null: nothing to do.
    std::function<void()> makeWritesDurable;
    // The file where a run keeps what it still has to finish while it puts its files in place
    // (below the settings root), and the company folder open, in which its documents are marked.
    // Null journal: a run's files, numbers and marks are no unit a kill cannot split.
    std::function<std::string()> exportJournal;
    std::function<std::string()> companyFolder;
    // The export document every export run fills (XMLDocument1).
    TXMLDocument* Document = nullptr;
    // The query of the selection SQL (qOrderUrval) and that of the invoice start value and of
    // GetDocumentsBySQL (ADOArbitrarySQL), both on the company database.
    TADOQuery* qOrderUrval = nullptr;
    TADOQuery* ADOArbitrarySQL = nullptr;
    // Opens and closes the company database connection of those queries (the SQL export
    // disconnects when it ends); null: the export leaves the connection as it stands.
    std::function<void()> connectODBC;
    std::function<void()> disconnectODBC;
    // Whether the company database is on SQL Server (the change look-ups then pass their start as
    // a date-time); null: it is not.
    std::function<bool()> IsSQLDb;
    // Switches the timer that reports how many records a long selection has fetched.
    std::function<void(bool enabled)> SetTimer1Enabled;
    // The dates and numbers of file names; null: the process's.
    const TFormatSettings* FormatSettings = nullptr;
    // The running numbers and agreement references of customer price lists
    // (CDSExportCustomerPricelistData) and their save; both needed only when a customer price
    // list is written with extra data.
    TDataSet* CustomerPricelistData = nullptr;
    std::function<void()> saveCustomerPricelistData;
    // Whether an operator is there to answer a question (the main window shows); null: never.
    std::function<bool()> Interactive;
    // The form that asks for a customer price list's extra data; null: none is installed, and
    // the question counts as dismissed.
    IExtraPriceListData* ExtraPriceListData = nullptr;
};

}  // namespace tv
