#include "export/export_files.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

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
    TStagedFile file(fileName, kExportTempPrefix);
    content([&file](std::string_view piece) { file.Write(piece); });
    file.Close();
    fStaged.push_back({std::move(file), std::move(numbers), std::move(mark)});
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
                {staged.File.Temp(), staged.File.FileName(), staged.Numbers, staged.Mark});
        journal.Used = fNumbers.Unsaved();
        journal.Settings = fSettings;
        if (!journalFile.empty()) {
            ForceDirectories(ExtractFilePath(journalFile));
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
        // The files that could not be placed leave the journal before their temporaries go, so that
        // a run finishing it never takes one of them for placed.
        if (!journalFile.empty()) WriteFileBytesReplacing(journalFile, JournalText(journal));
        for (auto it = failed.rbegin(); it != failed.rend(); ++it) {
            ::unlink(it->Temp.c_str());
            if (!resumed) fNumbers.GiveBack(it->Numbers);
        }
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
    fEvents.reportError(Format(kFinishingKilledExport, {static_cast<int>(journal.Files.size()), journalFile}),
                        elWarning);
    Finish(std::move(journal), journalFile, true);
}

bool TExportFiles::LeftRunPending() const {
    const std::string journalFile = JournalFile();
    return !journalFile.empty() && Stands(journalFile);
}

std::vector<std::string> TExportFiles::RemoveLeft(const std::string& folder) const {
    if (LeftRunPending()) return {};
    return RemoveLeftTemps(folder, kExportTempPrefix);
}

}  // namespace tv
