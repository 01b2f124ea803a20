#pragma once
// Archives processed import and export files into subfolders of the work folder and clears
// transformed leftovers; TMainDM's archiving operations delegate here. Reports every move into
// the job's event tree and never raises: each problem becomes an event line. A file archived as
// complete ends its import journal; one archived as failed takes it along, named for its place in
// "felaktiga", so that the file put back, unchanged or mended, makes no record twice and another
// file arriving under its old name never meets it. A failed file never replaces another: it may
// hold the only copy of its data. Partial copies a killed run left in the archive folder (a
// move across file systems cut short) go before each file is archived there.

#include <functional>
#include <string>
#include <string_view>

#include "core/event_sink.h"
#include "core/import_input.h"
#include "core/work_folders.h"

namespace tv {

inline constexpr std::string_view kArchivingItem = "Arkiverar [";
inline constexpr std::string_view kFileExists = "Filen fanns redan [";
inline constexpr std::string_view kMoveManually = "Kunde inte flytta fil, gör detta manuellt";
inline constexpr std::string_view kArchivedFile = "Arkiverade fil : +[";
inline constexpr std::string_view kInvalidSubfolder = "Ogiltig undermapp [%s]";
inline constexpr std::string_view kCleaningUp = "Rensar omvandlade filer: ";
inline constexpr std::string_view kCannotDelete = "Kunde inte ta bort fil: ";
inline constexpr std::string_view kTransformedMask = "xformed*.*";
// Level 2: a file archived as failed whose import journal stayed behind (the file's name, where it
// went, why).
inline constexpr std::string_view kJournalNotHandedOver =
    "Importjournalen för [%s] kunde inte följa med filen till [%s] (%s): läggs filen tillbaka kan "
    "poster som redan sparats ur den sparas en gång till";
// Level 3: the input file an import read was replaced (or taken away) before it was archived.
inline constexpr std::string_view kReplacedWhileRead =
    "Filen [%s] byttes ut eller flyttades medan den lästes: det som lästes arkiveras, och en ny fil "
    "med samma namn väntar kvar till nästa körning";

class TFileArchiver {
public:
    // `makeDurable` runs before a file is archived as complete, which reports its work done: it
    // puts everything the work wrote on the disk, or raises, and then the file stays where it is.
    // `input` is the file an import holds since it read it (none when null): archiving it archives
    // what was read, whatever stands under its name by now.
    TFileArchiver(const TWorkFolders& folders, IEventSink& events, std::function<void()> makeDurable = {},
                  TImportInput* input = nullptr)
        : fFolders(folders), fEvents(events), fMakeDurable(std::move(makeDurable)), fInput(input) {}

    // Moves `fileName` into <side>/behandlade/<subfolder>. With `overwriteExisting` false an
    // existing target is kept, the source stays where it is, and the clash is reported; with it
    // the existing target is replaced, which a line names.
    void ArchiveCompleteFile(const std::string& fileName, const std::string& subfolder, int side,
                             bool overwriteExisting);
    // Moves `fileName` into <side>/felaktiga/<subfolder>. A file of that name there stays: this one
    // takes the first numbered name free beside it ("order.2.xml"), which a line names.
    void ArchiveFailedFile(const std::string& fileName, const std::string& subfolder, int side);
    // Moves every "xformed*.*" file of the side's "obehandlade" into its "felaktiga"; one that finds
    // a file of its name there takes the first numbered name free beside it, which a line names. A
    // file that cannot be moved at all is deleted.
    void CleanUpXFormed(int side);

private:
    // What becomes of a file of the target's name: the archiving refuses, replaces it, or keeps it
    // and takes a numbered name.
    enum class TOnExisting { Refuse, Replace, KeepBoth };

    void Archive(const std::string& fileName, const std::string& subfolder, int side,
                 std::string_view folderWord, TOnExisting onExisting);
    // The journal of the file archived as failed as `placed` becomes that file's; raises naming both.
    void HandOverJournal(const std::string& fileName, const std::string& placed);
    // Moves the file to the target; an input held by the import is archived as it was read.
    void Move(const std::string& fileName, const std::string& target, bool overwriteExisting);

    const TWorkFolders& fFolders;
    IEventSink& fEvents;
    std::function<void()> fMakeDurable;
    TImportInput* fInput;
};

}  // namespace tv
