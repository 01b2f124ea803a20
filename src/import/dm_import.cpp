#include "import/dm_import.h"

#include <algorithm>

#include "adk/adk_dataset.h"
#include "core/left_temporaries.h"
#include "core/work_folders.h"
#include "import/import_messages.h"
#include "import/import_xml.h"
#include "import/key_text.h"
#include "import/record_print.h"
#include "import/record_write.h"
#include "platform/db/ado_query.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/debug_check.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text_compare.h"
#include "platform/win/blocking_step.h"
#include "platform/win/main_thread.h"

namespace tv {

namespace {
inline constexpr std::string_view kUnprocessedFolder = "obehandlade";
// The records a line about records left names by their numbers, at the most.
inline constexpr size_t kLeftNumbersNamed = 20;

// The numbers, joined for a line: the first kLeftNumbersNamed of them.
std::string NumbersNamed(const std::vector<std::string>& numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size() && i < kLeftNumbersNamed; ++i) text += (i ? ", " : "") + numbers[i];
    if (numbers.size() > kLeftNumbersNamed) text += ", ...";
    return text;
}

// An interchange document ("quorvel"), or another root holding at least one of the import's
// containers, which the import reads as it would below "quorvel".
bool HoldsImportData(const TXMLNode& root) {
    if (root.NodeName() == kInterchangeRoot) return true;
    for (const TXMLNode* child : root.ChildNodes())
        if (IsElement(*child) && std::find(std::begin(kImportContainers), std::end(kImportContainers),
                                           child->NodeName()) != std::end(kImportContainers))
            return true;
    return false;
}
}  // namespace

const TClassInfo& TDMImport::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TDMImport>("TDMImport").Build();
    return info;
}

TDMImport::TDMImport(TImportContext& context, TKeyHelperDM& keyHelper, TComponent* AOwner)
    : TComponent(AOwner),
      fContext(context),
      fKeyHelper(keyHelper),
      fJournal(context.setBeforeCommit, context.commitWrites),
      fQuery(std::make_unique<TADOQuery>()),
      fTidReserveraID(std::make_unique<TADOQuery>()) {
    XMLDocument1.SetIndent(true);
}

TDMImport::~TDMImport() = default;

IEventSink& TDMImport::Events() const {
    if (!fContext.Events) throw EImportError(std::string(kNoEventSink));
    return *fContext.Events;
}

TXMLNode* TDMImport::DocumentElement() const {
    TV_DEBUG_CHECK(!fFileLoading, "the loaded file is read only once its load has ended");
    return XMLDocument1.Active() ? XMLDocument1.DocumentElement() : nullptr;
}

// ---------------------------------------------------------------- files

void TDMImport::FindFiles(const std::string& mask, TStrings& files, int IMPORT_EXPORT,
                          const std::string& directory) {
    files.Clear();
    std::string folder;
    if (!directory.empty()) {
        folder = IncludeTrailingPathDelimiter(directory);
    } else {
        if (IMPORT_EXPORT == -1) throw EImportError(std::string(kFindFilesNoSide));
        if (!fContext.getWorkFolder) throw EImportError(std::string(kNoWorkFolders));
        folder = IncludeTrailingPathDelimiter(fContext.getWorkFolder(IMPORT_EXPORT, kUnprocessedFolder));
    }
    Events().reportError(std::string(kUsingPath) + folder, elInfo);
    RemoveLeftTemporaries(folder, Events());
    std::vector<std::string> names = ListFolder(folder, mask, TListKind::Files);
    // Scripts import the files in this order: the same on every machine, whatever the file system.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int byText = AnsiCompareText(a, b);
        return byText != 0 ? byText < 0 : a < b;
    });
    for (const std::string& name : names) files.Add(folder + name);
    // The files waiting in the import's work folder as the run starts: once each was read, the
    // journals whose files had left their places by then and that none of them took go.
    if (directory.empty() && IMPORT_EXPORT == WORK_IMPORT) {
        try {
            fJournal.RunBegins(folder, fContext.journalFolder ? fContext.journalFolder() : "", mask, names);
        } catch (const std::exception& e) {
            // The journals stay for a later run; the files are imported all the same.
            Events().reportError(e.what(), elWarning);
        }
        ReportRetiredJournals();
    }
}

void TDMImport::ReportRetiredJournals() {
    try {
        for (const std::string& place : fJournal.TakeRetired())
            Events().reportError(Format(kLeftJournalRetired, {place}), elWarning);
    } catch (const std::exception& e) {
        Events().reportError(e.what(), elWarning);
    }
}

bool TDMImport::LoadXML(const std::string& filename) {
    ValidCustomerKyes.Clear();
    ValidArticleKeys.Clear();
    ValidInvoiceKeys.Clear();
    ValidSuppliers.Clear();
    fKeyHelper.Clear();
    TImportJournal::TEarlierRun found = TImportJournal::TEarlierRun::None;
    try {
        // The file is read once, by its descriptor, which stays open: the content the journal knows
        // the file by is the content imported, and the file archived is the file read. A large file
        // takes a while to read, parse and hash: that and the journal's opening run on a helper
        // thread while this one keeps the window answering (the keep-alive does nothing on the
        // helper; the journal keeps it for its later waits for the disk, which run here).
        // Meanwhile nothing touches the input, the journal or the document: the job that asked
        // for them waits, and no other job starts.
        const std::function<void()> keepAlive = [this] {
            if (IsMainThread()) Events().KeepAlive();
        };
        const std::string workFolder =
            fContext.getWorkFolder ? fContext.getWorkFolder(WORK_IMPORT, kUnprocessedFolder) : "";
        const std::string journalFolder = fContext.journalFolder ? fContext.journalFolder() : "";
        const std::string company = fContext.companyFolder ? fContext.companyFolder() : "";
        TImportInput& input = Input();
        Events().FileLoading(filename);
        fFileLoading = true;
        RunBlockingStep(
            [&] {
                XMLDocument1.LoadFromPieces([&](const TBytePieceSink& sink) { input.Read(filename, sink); },
                                            filename);
                fJournal.Open(filename, input.Content(), workFolder, journalFolder, company, keepAlive);
                // The items as the file says them, before any walk writes numbers into them.
                found = fJournal.KnowItems(XMLDocument1.DocumentElement());
            },
            keepAlive);
        fFileLoading = false;
    } catch (const std::exception& e) {
        fFileLoading = false;
        // A half-read file is never imported: the document is left empty.
        XMLDocument1.SetActive(false);
        Events().reportError(std::string(kLoadXmlFailed) + e.what(), elError);
        return false;
    }
    // Another program's XML dropped in the folder by mistake is no file without records: it fails,
    // so that it goes to "felaktiga" and the job says so.
    if (const TXMLNode* root = XMLDocument1.DocumentElement(); root && !HoldsImportData(*root)) {
        const std::string rootName = root->NodeName();
        XMLDocument1.SetActive(false);
        Events().reportError(Format(kNotAnImportFile, {filename, rootName}), elError);
        ReportRetiredJournals();
        return false;
    }
    ReportEarlierRun(found, filename);
    ReportRetiredJournals();
    Events().FileLoaded(filename);
    return true;
}

void TDMImport::ReportEarlierRun(TImportJournal::TEarlierRun found, const std::string& filename) {
    using enum TImportJournal::TEarlierRun;
    const std::string_view text = found == Resumed           ? kResumingEarlierRun
                                  : found == Renamed         ? kJournalOfRenamedFile
                                  : found == FileChanged     ? kJournalOfChangedContent
                                  : found == FileChangedLost ? kJournalOfOtherContent
                                  : found == OtherFile       ? kJournalOfOtherFile
                                  : found == OtherCompany    ? kJournalOfOtherCompany
                                  : found == RenamedChanged  ? kJournalOfRenamedChangedFile
                                  : found == PutBack         ? kFailedFilePutBack
                                  : found == PutBackChanged  ? kFailedFilePutBackChanged
                                                             : std::string_view();
    if (!text.empty()) Events().reportError(Format(text, {filename}), elWarning);
}

// ---------------------------------------------------------------- the journal of the file

TImportJournal::TMadeBefore TDMImport::MadeBefore(std::string_view container, std::string_view key,
                                                  int position, TAdkDataSet& dataSet) {
    fJournal.ItemDone();
    return HeldRecord(fJournal.MadeBefore(container, key, position), dataSet, kKeyMadeBeforeWordings, key);
}

TImportJournal::TMadeBefore TDMImport::MadeBefore(std::string_view container, int position,
                                                  TAdkDataSet& dataSet) {
    fJournal.ItemDone();
    TImportJournal::TMadeBefore made = fJournal.MadeBefore(container, position);
    // The first item of a walk pairs the container's items with the records a killed run made.
    if (const std::vector<std::string> left = fJournal.TakeLeftRecords(); !left.empty())
        Events().reportError(Format(kRecordsLeftBehind, {std::string(container),
                                                         static_cast<int>(left.size()), NumbersNamed(left)}),
                             elWarning);
    return HeldRecord(std::move(made), dataSet, kItemMadeBeforeWordings, position + 1);
}

TImportJournal::TMadeBefore TDMImport::HeldRecord(TImportJournal::TMadeBefore made, TAdkDataSet& dataSet,
                                                  const TMadeBeforeWordings& wordings, const TVarRec& item) {
    // A number the company does not hold was never committed: the record is made anew.
    if (made.Number.empty() || !FindByNumber(dataSet, made.Number)) return {};
    // Another record under the number, not the one the run made: the item is made anew, and the
    // record under the number left as it is.
    if (made.Print && !HoldsPrint(dataSet, *made.Print)) {
        Events().reportError(Format(wordings.NoLongerMade, {item, made.Number}), elWarning);
        return {};
    }
    Events().reportError(
        Format(made.Changed ? wordings.ChangedSince : wordings.MadeBefore, {item, made.Number}),
        made.Changed ? elWarning : elExcessive);
    return made;
}

void TDMImport::RecordMade(std::string_view container, std::string_view key, const std::string& number,
                           const TAdkDataSet& dataSet) {
    const TRecordPrint print = PrintOfWritten(dataSet);
    fJournal.Record(container, key, number, &print);
}

void TDMImport::RecordMade(std::string_view container, int position, const std::string& number,
                           const TAdkDataSet& dataSet) {
    const TRecordPrint print = PrintOfWritten(dataSet);
    fJournal.Record(container, position, number, &print);
}

// ---------------------------------------------------------------- imported items

void TDMImport::AddImportedItem(std::string_view str) {
    fImportedItems.Add(CutToCharacters(str, kImportedItemLength));
}

void TDMImport::clearImportedItems(std::string_view) {
    fImportedItems.clear();
}

std::unique_ptr<TStringList> TDMImport::getImportedItems() const {
    auto list = std::make_unique<TStringList>();
    for (uint32_t i = 0; i < fImportedItems.size(); ++i) list->Add(fImportedItems[i]);
    return list;
}

// The registries of this module carry no key type; the type text is kept by the typed registry only.
void TDMImport::SetValidKeyVismaValue(std::string_view key, std::string_view number, std::string_view,
                                      TKeyRegistry& registry) {
    TKeyRecord* record = registry.Locate(key);
    if (!record) RaiseKeyNotRegistered(key);
    record->KEY_VALUE_IN_VISMA = std::string(number);
}

}  // namespace tv
