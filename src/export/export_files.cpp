#include "export/export_files.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core/import_input.h"
#include "export/export_messages.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/replacement_temps.h"
#include "platform/rtl/rtl_messages.h"
#include "platform/rtl/streams.h"

namespace tv {
namespace {

// True when anything stands under the name, a symbolic link included.
bool Stands(const std::string& name) {
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0;
}

// True when a file (not a symbolic link, nor anything else) stands under the name holding
// `content`, or any file when the content is not known.
bool Holds(const std::string& name, const std::optional<TFileContent>& content) {
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (!content) return true;
    if (static_cast<uint64_t>(st.st_size) != content->Size) return false;
    TContentHash hash;
    try {
        ReadFileInPieces(name, [&hash](std::string_view piece) { hash.Add(piece); });
    } catch (const std::exception&) {
        return false;  // what cannot be read is no file of the run's
    }
    return hash.Value() == content->Hash && hash.Size() == content->Size;
}

// Why a file of a killed run is not in place; empty when it is, or waits as its temporary to be
// put there.
std::string_view WhyMissing(const TJournalFile& file) {
    const bool waits = Stands(file.Temp);
    if (waits && file.Content && !Holds(file.Temp, file.Content)) return kTempChanged;
    if (waits) {
        // The temporary was never renamed: a file under the name is another's, unless it holds
        // the same content.
        if (!Stands(file.FileName) || (file.Content && Holds(file.FileName, file.Content))) return {};
        return kAnotherFileUnderName;
    }
    if (Holds(file.FileName, file.Content)) return {};
    return Stands(file.FileName) ? kAnotherFileUnderName : kNeitherFileNorTemp;
}

// The documents the files carry, by kind: "order 231, 232; faktura 5".
std::string DocumentsOf(const std::vector<TJournalFile>& files) {
    std::vector<std::pair<std::string, std::string>> byKind;
    for (const TJournalFile& file : files) {
        if (!file.Mark) continue;
        auto kind = std::find_if(byKind.begin(), byKind.end(),
                                 [&](const auto& entry) { return entry.first == file.Mark->Kind; });
        if (kind == byKind.end())
            kind = byKind.insert(byKind.end(), {file.Mark->Kind, file.Mark->Kind + " "});
        for (const std::string& document : file.Mark->Documents) {
            if (kind->second.size() > kind->first.size() + 1) kind->second += ", ";
            kind->second += document;
        }
    }
    std::string text;
    for (const auto& [kind, documents] : byKind) text += (text.empty() ? "" : "; ") + documents;
    return text;
}

// Writes the journal, which no longer lists the files `left`, and then removes their temporaries: so
// a run finishing the journal after a kill never takes one of them for placed by its name alone.
void LeaveOut(const TExportJournal& journal, const std::string& journalFile,
              const std::vector<TJournalFile>& left) {
    if (!journalFile.empty()) WriteFileBytesReplacing(journalFile, JournalText(journal));
    for (const TJournalFile& file : left) ::unlink(file.Temp.c_str());
}

// The file beside the journal that says what the journal's files hold.
std::string ContentsFile(const std::string& journalFile) {
    return journalFile + ".contents";
}

}  // namespace

TExportFiles::~TExportFiles() {
    Drop();
}

std::string TExportFiles::JournalFile() const {
    return fHost.JournalFile ? fHost.JournalFile() : std::string();
}

void TExportFiles::Stage(const std::string& fileName, const TBytePieces& content,
                         std::vector<TTakenNumber> numbers, std::optional<TExportMark> mark) {
    if (mark && !fSetMarks) throw Exception(Format(kNoMarkWriter, {mark->Kind}));
    // The wait at the run's end hears of every write after this that fails.
    fDisk.Add(ExtractFilePath(fileName), fileName);
    TStagedFile file(fileName, TempPrefix());
    TContentHash hash;
    content([&file, &hash](std::string_view piece) {
        file.Write(piece);
        hash.Add(piece);
    });
    file.Close();
    fStaged.push_back({std::move(file), std::move(numbers), std::move(mark), {hash.Size(), hash.Value()}});
}

bool TExportFiles::Pending(const std::string& fileName) const {
    return std::any_of(fStaged.begin(), fStaged.end(),
                       [&](const TStaged& staged) { return staged.File.FileName() == fileName; });
}

void TExportFiles::Drop() {
    // The latest numbers first, so that they all go back.
    for (auto it = fStaged.rbegin(); it != fStaged.rend(); ++it) fNumbers.GiveBack(it->Numbers);
    fStaged.clear();
    fDisk.Clear();
    fSettings.clear();
}

void TExportFiles::PutInPlace() {
    if (fStaged.empty()) {
        // Nothing to put in place: what the run stores goes now.
        for (const TStoredSetting& setting : std::exchange(fSettings, {})) fHost.StoreSetting(setting);
        fNumbers.SaveConfirmed();
        return;
    }
    TExportJournal journal;
    const std::string journalFile = JournalFile();
    try {
        fDisk.Wait(fStaged.front().File.FileName());
        // What the job wrote to the company before lasts before a file that may show it goes out.
        if (fHost.MakeWritesDurable) fHost.MakeWritesDurable();
        journal.Company = fHost.Company ? fHost.Company() : std::string();
        for (const TStaged& staged : fStaged)
            journal.Files.push_back(
                {staged.File.Temp(), staged.File.FileName(), staged.Numbers, staged.Mark, staged.Content});
        journal.Used = fNumbers.Unsaved();
        journal.Settings = fSettings;
        if (!journalFile.empty()) {
            ForceDirectories(ExtractFilePath(journalFile));
            // What the files hold is on the disk before the journal that may need it.
            WriteFileBytesReplacing(ContentsFile(journalFile), JournalContentsText(journal));
            WriteFileBytesReplacing(journalFile, JournalText(journal));
        }
    } catch (...) {
        Drop();
        throw;
    }
    // The journal answers for the temporaries from here on.
    for (TStaged& staged : fStaged) staged.File.Keep();
    fStaged.clear();
    fDisk.Clear();
    fSettings.clear();
    Finish(std::move(journal), journalFile, false);
}

void TExportFiles::Finish(TExportJournal journal, const std::string& journalFile, bool resumed) {
    std::exception_ptr failure;
    std::vector<TJournalFile> placed, failed;
    std::vector<std::string> folders;
    for (TJournalFile& file : journal.Files) {
        // A temporary is gone only once it was renamed into place.
        if (resumed && !Stands(file.Temp)) {
            placed.push_back(std::move(file));
            continue;
        }
        try {
            PutNewFileInPlace(file.Temp, file.FileName);
        } catch (const std::exception& e) {
            fEvents.reportError(Format(kFileNotPlaced, {file.FileName, e.what()}), elError);
            if (!failure) failure = std::current_exception();
            failed.push_back(std::move(file));
            continue;
        }
        const std::string folder = ExtractFilePath(file.FileName);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
        placed.push_back(std::move(file));
    }
    journal.Files = std::move(placed);
    // The numbers of the files placed are used, whatever happens next.
    if (!resumed)
        for (const TJournalFile& file : journal.Files) fNumbers.Confirm(file.Numbers);
    if (!failed.empty()) {
        LeaveOut(journal, journalFile, failed);
        if (!resumed)
            for (auto it = failed.rbegin(); it != failed.rend(); ++it) fNumbers.GiveBack(it->Numbers);
    }
    // The renames last before the documents are marked for them.
    for (const std::string& folder : folders) SyncFolder(folder, folder);

    for (const TJournalFile& file : journal.Files) {
        if (!file.Mark) continue;
        if (!fSetMarks) throw Exception(Format(kNoMarkWriter, {file.Mark->Kind}));
        fSetMarks(*file.Mark);
    }
    // What the run stores once it is done it does not store when a file of it failed.
    if (!failure)
        for (const TStoredSetting& setting : journal.Settings) fHost.StoreSetting(setting);
    if (fHost.MakeWritesDurable) fHost.MakeWritesDurable();
    if (resumed) {
        std::vector<TTakenNumber> used = journal.Used;
        for (const TJournalFile& file : journal.Files)
            used.insert(used.end(), file.Numbers.begin(), file.Numbers.end());
        if (!used.empty()) fNumbers.SaveUsed(used);
    } else {
        fNumbers.SaveConfirmed();
    }
    if (!journalFile.empty() && ::unlink(journalFile.c_str()) != 0 && errno != ENOENT)
        throw EWriteError(FileErrorText(kCannotDeleteFile, journalFile, errno));
    // The contents go after their journal; left behind they name no temporary a later journal
    // lists, so they are only ever replaced.
    if (!journalFile.empty()) ::unlink(ContentsFile(journalFile).c_str());
    if (failure) std::rethrow_exception(failure);
}

void TExportFiles::CompleteLeftRun() {
    const std::string journalFile = JournalFile();
    if (journalFile.empty() || !Stands(journalFile)) return;
    TExportJournal journal;
    try {
        journal = ReadJournal(ReadFileBytes(journalFile));
    } catch (const std::exception& e) {
        throw Exception(Format(kExportJournalUnreadable, {journalFile, e.what()}));
    }
    const std::string company = fHost.Company ? fHost.Company() : std::string();
    if (journal.Company != company)
        throw Exception(Format(kKilledExportOtherCompany, {journal.Company, journalFile}));
    const std::string contentsFile = ContentsFile(journalFile);
    if (Stands(contentsFile)) {
        try {
            ReadJournalContents(ReadFileBytes(contentsFile), journal);
        } catch (const std::exception& e) {
            for (TJournalFile& file : journal.Files) file.Content.reset();
            fEvents.reportError(Format(kJournalContentsUnreadable, {contentsFile, e.what()}), elWarning);
        }
    }
    LeaveOutMissing(journal, journalFile);
    Finish(std::move(journal), journalFile, true);
}

void TExportFiles::LeaveOutMissing(TExportJournal& journal, const std::string& journalFile) {
    std::vector<TJournalFile> proven, missing;
    std::vector<std::string_view> why;
    for (TJournalFile& file : journal.Files) {
        const std::string_view reason = WhyMissing(file);
        if (reason.empty()) {
            // A copy of what stands in place already (by its content) is not put there again.
            if (Stands(file.Temp) && Stands(file.FileName)) ::unlink(file.Temp.c_str());
            proven.push_back(std::move(file));
        } else {
            missing.push_back(std::move(file));
            why.push_back(reason);
        }
    }
    const int files = static_cast<int>(journal.Files.size());
    journal.Files = std::move(proven);
    fEvents.reportError(Format(kFinishingKilledExport, {static_cast<int>(journal.Files.size()), journalFile}),
                        elWarning);
    if (missing.empty()) return;
    const std::string documents = DocumentsOf(missing);
    fEvents.reportError(Format(kKilledExportFilesMissing, {static_cast<int>(missing.size()), files,
                                                           documents.empty() ? "" : ": " + documents}),
                        elWarning);
    for (size_t i = 0; i < missing.size(); ++i)
        fEvents.reportError(Format(kKilledExportFileMissing, {missing[i].FileName, why[i]}), elExcessive);
    // What the run stores once it is done would pass over the documents left out.
    journal.Settings.clear();
    LeaveOut(journal, journalFile, missing);
}

bool TExportFiles::LeftRunPending() const {
    const std::string journalFile = JournalFile();
    return !journalFile.empty() && Stands(journalFile);
}

std::vector<std::string> TExportFiles::RemoveLeft(const std::string& folder) const {
    if (LeftRunPending()) return {};
    return RemoveLeftTemps(folder, TempPrefix());
}

std::string TExportFiles::TempPrefix() const {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    TContentHash tag;
    tag.Add(host);
    tag.Add(std::string_view("", 1));
    tag.Add(JournalFile());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(tag.Value()));
    return std::string(kExportTempPrefix) + text + ".";
}

}  // namespace tv
