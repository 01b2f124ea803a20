#include "core/file_archiver.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/core_messages.h"
#include "core/free_file_name.h"
#include "core/import_journal_file.h"
#include "core/left_temporaries.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"

namespace tv {
namespace {

// A subfolder chosen by a script stays inside the archive: no ".." part may lead out of it.
void CheckSubfolder(const std::string& subfolder) {
    if (subfolder.find('\0') != std::string::npos) throw Exception(Format(kInvalidSubfolder, {subfolder}));
    size_t pos = 0;
    while (pos <= subfolder.size()) {
        const size_t end = std::min(subfolder.find_first_of("/\\", pos), subfolder.size());
        if (subfolder.compare(pos, end - pos, "..") == 0)
            throw Exception(Format(kInvalidSubfolder, {subfolder}));
        pos = end + 1;
    }
}

}  // namespace

void TFileArchiver::ArchiveCompleteFile(const std::string& fileName, const std::string& subfolder, int side,
                                        bool overwriteExisting) {
    Archive(fileName, subfolder, side, kFolderProcessed,
            overwriteExisting ? TOnExisting::Replace : TOnExisting::Refuse);
}

void TFileArchiver::ArchiveFailedFile(const std::string& fileName, const std::string& subfolder, int side) {
    Archive(fileName, subfolder, side, kFolderFailed, TOnExisting::KeepBoth);
}

void TFileArchiver::Archive(const std::string& fileName, const std::string& subfolder, int side,
                            std::string_view folderWord, TOnExisting onExisting) {
    fEvents.addEventItem(std::string(kArchivingItem) + fileName + "]", true);
    try {
        CheckSubfolder(subfolder);
        const std::string folder = IncludeTrailingPathDelimiter(
            fFolders.getArchiveFolder(side, std::string(folderWord) + "/" + subfolder));
        ForceDirectories(folder);
        RemoveLeftTemporaries(folder, fEvents);
        const std::string target = folder + ExtractFileName(fileName);
        if (onExisting == TOnExisting::Refuse && FileExists(target))
            throw Exception(std::string(kFileExists) + target + "]");
        const bool complete = folderWord == kFolderProcessed;
        if (complete && fMakeDurable) fMakeDurable();
        const bool replacing = onExisting == TOnExisting::Replace && FileExists(target);
        // The move replaces the target in one step, or (without replacing) refuses one that
        // appeared meanwhile; the old target is never deleted before the new file is in place.
        std::string placed = target;
        try {
            if (onExisting == TOnExisting::KeepBoth)
                placed =
                    PlaceUnderFreeName(target, [&](const std::string& name) { Move(fileName, name, false); });
            else
                Move(fileName, target, onExisting == TOnExisting::Replace);
        } catch (const Exception& e) {
            if (onExisting == TOnExisting::Refuse && FileExists(target))
                throw Exception(std::string(kFileExists) + target + "]");
            // Why it could not, so that the operator knows what to mend before moving it.
            throw Exception(std::string(kMoveManually) + " " + fileName + " (" + e.what() + ")");
        }
        if (replacing) fEvents.reportError(Format(kArchiveReplaced, {target}), elInfo);
        if (placed != target) fEvents.reportError(Format(kFailedFileKeptBeside, {target, placed}), elInfo);
        fEvents.reportError(std::string(kArchivedFile) + placed + "]", elExcessive);
        // The file's import is over: its journal goes. A failed file takes its journal with it,
        // for the file put back, however it is named then.
        if (complete)
            RemoveImportJournal(ImportJournalFolder(), fileName);
        else
            HandOverJournal(fileName, placed);
    } catch (const std::exception& e) {
        fEvents.reportError(e.what(), elError);
    }
    fEvents.CloseNestedEventItem();
}

void TFileArchiver::Move(const std::string& fileName, const std::string& target, bool overwriteExisting) {
    const auto move = [&](const std::string& from, const std::string& to) {
        if (overwriteExisting)
            MoveFileReplace(from, to);
        else
            MoveFile(from, to);
    };
    if (!fInput || !fInput->Holds(fileName)) return move(fileName, target);
    // The import's input: what it read is archived. Another file put under the name since (or the
    // file taken away) leaves the content read to be written into the archive from the open file,
    // and the new file where it is, for the next run.
    bool replaced = !fInput->StillAtItsName();
    if (!replaced) {
        move(fileName, target);
        // A file put under the name in the instant before the move went instead: it goes back.
        // (Moved across file systems it is a copy, and the check that it was ours is made above.)
        struct stat st {};
        replaced =
            ::stat(target.c_str(), &st) == 0 && !fInput->IsTheFileAt(target) && fInput->OnDevice(st.st_dev);
        if (replaced) MoveFile(target, fileName);
    }
    if (replaced) {
        fInput->CopyTo(target, overwriteExisting);
        fEvents.reportError(Format(kReplacedWhileRead, {fileName}), elWarning);
    }
    fInput->Release();
}

void TFileArchiver::HandOverJournal(const std::string& fileName, const std::string& placed) {
    try {
        HandOverImportJournal(ImportJournalFolder(), fileName, placed);
    } catch (const std::exception& e) {
        throw Exception(Format(kJournalNotHandedOver, {fileName, placed, e.what()}));
    }
}

void TFileArchiver::CleanUpXFormed(int side) {
    const std::string folder = IncludeTrailingPathDelimiter(fFolders.getWorkFolder(side, kFolderUnprocessed));
    fEvents.reportError(std::string(kCleaningUp) + folder, elInfo);
    const std::string failed = IncludeTrailingPathDelimiter(fFolders.getWorkFolder(side, kFolderFailed));
    for (const std::string& name : ListFolder(folder, kTransformedMask, TListKind::Files)) {
        // felaktiga never loses a file: one of the name there stays, this one goes beside it.
        try {
            ForceDirectories(failed);
            const std::string placed = PlaceUnderFreeName(
                failed + name, [&](const std::string& to) { MoveFile(folder + name, to); });
            if (placed != failed + name)
                fEvents.reportError(Format(kFailedFileKeptBeside, {failed + name, placed}), elInfo);
            continue;
        } catch (const Exception&) {
            // Refused for another reason (felaktiga cannot be made or written): delete it.
        }
        try {
            DeleteFile(folder + name);
        } catch (const Exception&) {
            fEvents.reportError(std::string(kCannotDelete) + folder + name, elInfo);
        }
    }
}

}  // namespace tv
