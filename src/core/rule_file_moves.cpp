/*
 * Places single files into a side's work subfolders through Target, which creates the folder and
 * keeps only the file part of the name. Failures of a move or copy are raised again as the
 * caller's text plus the system's reason. The archive moves first clear partial copies out of
 * their folder, and the junk archive picks a free name instead of replacing a file. Walk drives
 * the moves for each record of a table of transformed files, choosing a move operation and a copy
 * operation through member pointers.
 */
#include "core/rule_file_moves.h"

#include "core/core_messages.h"
#include "core/free_file_name.h"
#include "core/left_temporaries.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"

namespace tv {
namespace {

// The failure's text and why the system refused, so that the operator knows what to mend.
std::string WithReason(const std::string& failure, const std::exception& reason) {
    return failure + " (" + reason.what() + ")";
}

}  // namespace

std::string TRuleFileMoves::Target(int side, std::string_view subfolder, std::string_view prefix,
                                   const std::string& name) const {
    // If the folder resolves to /w/obehandlade, the prefix is "xformed_" and the name is
    // /in/order.xml, the result is /w/obehandlade/xformed_order.xml. The folder is created first
    // so the move or copy has a place to land.
    const std::string folder = IncludeTrailingPathDelimiter(fFolders.getWorkFolder(side, subfolder));
    ForceDirectories(folder);
    return folder + std::string(prefix) + ExtractFileName(name);
}

// A move that replaces the target in one step, so that the old target is never lost first.
void TRuleFileMoves::Move(const std::string& source, const std::string& target,
                          const std::string& failure) const {
    try {
        MoveFileReplace(source, target);
    } catch (const Exception& e) {
        throw Exception(WithReason(failure, e));
    }
}

void TRuleFileMoves::Copy(const std::string& source, const std::string& target,
                          const std::string& failure) const {
    try {
        CopyFile(source, target, true);
    } catch (const Exception& e) {
        throw Exception(WithReason(failure, e));
    }
}

std::string TRuleFileMoves::ArchiveTarget(int side, std::string_view subfolder,
                                          const std::string& name) const {
    const std::string target = Target(side, subfolder, "", name);
    // Runs before every move into an archive folder, not once per run.
    RemoveLeftTemporaries(ExtractFilePath(target), fEvents);
    return target;
}

void TRuleFileMoves::ArchiveContent(const std::string& sourceFile, int side) {
    const std::string target = ArchiveTarget(side, kFolderProcessed, sourceFile);
    // Checked before the move, because afterwards the target always exists. The replacement is
    // reported only once the move has succeeded.
    const bool replacing = FileExists(target);
    Move(sourceFile, target, std::string(kArchiveContentFailed) + sourceFile);
    if (replacing) fEvents.reportError(Format(kArchiveReplaced, {target}), elInfo);
}

void TRuleFileMoves::ArchiveJunk(const std::string& sourceFile, bool /*transformed*/, int side) {
    const std::string target = ArchiveTarget(side, kFolderFailed, sourceFile);
    std::string placed;
    try {
        // PlaceUnderFreeName calls the lambda with the name it picked and returns that name, so a
        // result that differs from target means the plain name was taken.
        placed = PlaceUnderFreeName(target, [&](const std::string& name) { MoveFile(sourceFile, name); });
    } catch (const Exception& e) {
        throw Exception(WithReason(std::string(kArchiveJunkFailed) + sourceFile, e));
    }
    if (placed != target) fEvents.reportError(Format(kFailedFileKeptBeside, {target, placed}), elInfo);
}

void TRuleFileMoves::MoveToSent(const std::string& sourceFile, int side) {
    Move(sourceFile, Target(side, kFolderSent, "", sourceFile), std::string(kMoveToSentFailed) + sourceFile);
}

void TRuleFileMoves::MoveForExport(const std::string& sourceFile, const std::string& targetName, int side) {
    Move(sourceFile, Target(side, kFolderToSend, "", targetName), Format(kMoveForFailed, {sourceFile}));
}

void TRuleFileMoves::MoveForImport(const std::string& sourceFile, const std::string& targetName, int side) {
    Move(sourceFile, Target(side, kFolderUnprocessed, kTransformedPrefix, targetName),
         Format(kMoveForFailed, {sourceFile}));
}

void TRuleFileMoves::CopyForExport(const std::string& sourceFile, const std::string& targetName, int side) {
    Copy(sourceFile, Target(side, kFolderToSend, "", targetName),
         std::string(kCopyForExportFailed) + sourceFile);
}

void TRuleFileMoves::CopyForImport(const std::string& sourceFile, const std::string& targetName, int side) {
    Copy(sourceFile, Target(side, kFolderUnprocessed, "", targetName),
         Format(kCopyForImportFailed, {sourceFile}));
}

template <typename MoveOp, typename CopyOp>
void TRuleFileMoves::Walk(TDataSet& files, int side, std::string_view reportText, MoveOp move, CopyOp copy) {
    // The field references are taken once and read the current record as the loop moves on.
    TField& source = files.FieldByName("filename");
    TField& cache = files.FieldByName("cachefile");
    for (files.First(); !files.Eof(); files.Next()) {
        const std::string fileName = source.AsString();
        const std::string cacheFile = cache.AsString();
        fEvents.reportError(std::string(reportText) + fileName, elExcessive);
        // When the source and its transformed copy both exist, the source is archived first and
        // the copy is then moved under the source's file name. A record whose source is missing,
        // or whose named cache file is missing, gets only the log line.
        if (FileExists(fileName) && !cacheFile.empty() && FileExists(cacheFile)) {
            ArchiveContent(fileName, side);
            (this->*move)(cacheFile, fileName, side);
        } else if (FileExists(fileName) && cacheFile.empty()) {
            (this->*copy)(fileName, fileName, side);
            ArchiveContent(fileName, side);
        }
    }
}

void TRuleFileMoves::MoveTempFilesForArchiving(TDataSet& files, int side) {
    Walk(files, side, kMovingTempFile, &TRuleFileMoves::MoveForExport, &TRuleFileMoves::CopyForExport);
}

void TRuleFileMoves::MoveTempFilesForImport(TDataSet& files) {
    // Import always uses the WORK_IMPORT side.
    Walk(files, WORK_IMPORT, kMovingFile, &TRuleFileMoves::MoveForImport, &TRuleFileMoves::CopyForImport);
}

}  // namespace tv
