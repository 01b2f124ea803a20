#pragma once
// What the import engine works with, handed to it by the application or by a test: the event
// tree it reports into, the kit datasets it reads and writes (named as the central data module
// names them), the per-kind settings tables (the time-reporting settings "CDSTidPrefs" among them),
// the field-definition table, the company database connection for searches by SQL, the
// time-reporting database, the work folders, the plug-in host's rule service, the sleeper of the
// pauses, and the input file and journal folder of the import's journal.

#include <functional>
#include <string>

#include "adk/adk_dataset_ref.h"
#include "core/engine_context.h"
#include "import/rule_service.h"

namespace tv {

class IImportSleeper;
class TImportInput;
class TADkExt;
class TADOConnection;
class TADOQuery;
struct TFormatSettings;

struct TImportDataSets {
    TAdkDataSetRef AdkKunder;
    TAdkDataSetRef ADKLeverantorer;
    TAdkDataSetRef ADKArtiklar;
    TAdkDataSetRef AdkInkPris;
    TAdkDataSetRef AdkPrislistor;
    TAdkDataSetRef AdkForsaljningspriser;
    TAdkDataSetRef AdkOrder;
    TAdkDataSetRef AdkOffert;
    TAdkDataSetRef ADKFakturor;
    TAdkDataSetRef ADKLevFakturor;
    TAdkDataSetRef ADKBest;
    TAdkDataSetRef AdkAvtal;
    TAdkDataSetRef AdkInkFs;
    TAdkDataSetRef ADKManuellIn;
    TAdkDataSetRef AdkManuellUt;
    TAdkDataSetRef ADKKundinbetalningar;
    TAdkDataSetRef ADKKontakter;
    TAdkDataSetRef ADKProjekt;
    TAdkDataSetRef AdkArtikelSprak;
    // Switched to the kit table each element of the "aux" container names.
    TAdkDataSetRef ADKAux;
    TAdkDataSetRef AdkInventering;
};

// One kit dataset of the context, as rows of tables name it.
using TImportDataSet = TAdkDataSetRef TImportDataSets::*;

struct TImportContext : TEngineContext {
    TImportDataSets DataSets;
    // The company database connection (adminODBC) the SQL searches run on.
    TADOConnection* adminODBC = nullptr;
    // Turns an element name into the kit table of that name (AdkHelper of the central data module).
    const TADkExt* AdkHelper = nullptr;
    // The time-reporting database and the central data module's query over its customer table.
    TADOConnection* VismaTidConnection = nullptr;
    TADOQuery* TidKunder = nullptr;
    // The rules the order import runs after each order; nil where no plug-in host is there.
    IRuleService* RuleService = nullptr;
    // The pause after deleting a document's rows; nil: the program's real sleep and message pass.
    IImportSleeper* Sleeper = nullptr;
    // The numbers of the price fragments and of the price lines; null: the process's.
    const TFormatSettings* FormatSettings = nullptr;
    // The company's commits of held writes, for the import's journal: the function set runs before
    // each of them and the kit commits only when asked (empty: as before); false when the company
    // cannot (its kit commits each write itself), and nothing is set. `commitWrites` commits the
    // held writes now. Null where the company has no say in its commits.
    std::function<bool(std::function<void()>)> setBeforeCommit;
    // The folder of the company the import writes (the journal is the file's import into it).
    std::function<std::string()> companyFolder;
    std::function<void()> commitWrites;
    // The folder the journals of input files are kept in (import/import_journal.h); null: none.
    std::function<std::string()> journalFolder;
    // The input file held from its reading until it is archived, shared with the archive (so that
    // the file archived is the file read); null: the import holds its own.
    TImportInput* Input = nullptr;
};

}  // namespace tv
