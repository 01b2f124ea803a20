#include "core/file_archiver.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/import_journal_file.h"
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
    Archive(fileName, subfolder, side, kFolderProcessed, overwriteExisting);
}

void TFileArchiver::ArchiveFailedFile(const std::string& fileName, const std::string& subfolder, int side) {
    Archive(fileName, subfolder, side, kFolderFailed, true);
}

void TFileArchiver::Archive(const std::string& fileName, const std::string& subfolder, int side,
                            std::string_view folderWord, bool overwriteExisting) {
    events_.addEventItem(std::string(kArchivingItem) + fileName + "]", true);
    try {
        CheckSubfolder(subfolder);
        const std::string folder = IncludeTrailingPathDelimiter(
            folders_.getArchiveFolder(side, std::string(folderWord) + "/" + subfolder));
        ForceDirectories(folder);
        const std::string target = folder + ExtractFileName(fileName);
        if (!overwriteExisting && FileExists(target))
            throw Exception(std::string(kFileExists) + target + "]");
        const bool complete = folderWord == kFolderProcessed;
        if (complete && makeDurable_) makeDurable_();
        // The move replaces the target in one step, or (without overwrite) refuses one that
        // appeared meanwhile; the old target is never deleted before the new file is in place.
        try {
            Move(fileName, target, overwriteExisting);
        } catch (const Exception& e) {
            if (!overwriteExisting && FileExists(target))
                throw Exception(std::string(kFileExists) + target + "]");
            // Why it could not, so that the operator knows what to mend before moving it.
            throw Exception(std::string(kMoveManually) + " " + fileName + " (" + e.what() + ")");
        }
        events_.reportError(std::string(kArchivedFile) + target + "]", elExcessive);
        // The file's import is over: its journal goes with it.
        if (complete) RemoveImportJournal(ImportJournalFolder(), fileName);
    } catch (const std::exception& e) {
        events_.reportError(e.what(), elError);
    }
    events_.CloseNestedEventItem();
}

void TFileArchiver::Move(const std::string& fileName, const std::string& target, bool overwriteExisting) {
    const auto move = [&](const std::string& from, const std::string& to) {
        if (overwriteExisting)
            MoveFileReplace(from, to);
        else
            MoveFile(from, to);
    };
    if (!input_ || !input_->Holds(fileName)) return move(fileName, target);
    // The import's input: what it read is archived. Another file put under the name since (or the
    // file taken away) leaves the content read to be written into the archive from the open file,
    // and the new file where it is, for the next run.
    bool replaced = !input_->StillAtItsName();
    if (!replaced) {
        move(fileName, target);
        // A file put under the name in the instant before the move went instead: it goes back.
        // (Moved across file systems it is a copy, and the check that it was ours is made above.)
        struct stat st {};
        replaced =
            ::stat(target.c_str(), &st) == 0 && !input_->IsTheFileAt(target) && input_->OnDevice(st.st_dev);
        if (replaced) MoveFile(target, fileName);
    }
    if (replaced) {
        input_->CopyTo(target, overwriteExisting);
        events_.reportError(Format(kReplacedWhileRead, {fileName}), elWarning);
    }
    input_->Release();
}

void TFileArchiver::CleanUpXFormed(int side) {
    const std::string folder = IncludeTrailingPathDelimiter(folders_.getWorkFolder(side, kFolderUnprocessed));
    events_.reportError(std::string(kCleaningUp) + folder, elInfo);
    const std::string failed = IncludeTrailingPathDelimiter(folders_.getWorkFolder(side, kFolderFailed));
    for (const std::string& name : ListFolder(folder, kTransformedMask, TListKind::Files)) {
        try {
            MoveFile(folder + name, failed + name);
            continue;
        } catch (const Exception&) {
            // Refused (a file of that name failed before, or the folder is missing): delete it.
        }
        try {
            DeleteFile(folder + name);
        } catch (const Exception&) {
            events_.reportError(std::string(kCannotDelete) + folder + name, elInfo);
        }
    }
}

}  // namespace tv
