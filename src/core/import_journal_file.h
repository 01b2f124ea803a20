#pragma once
// Where an import keeps the journal of an input file: in the folder "journal" of the settings
// root, under a name made from a hash of the input file's path, so that neither a long file name
// nor a work folder the program may not write stops it. Earlier versions kept it beside the input
// file (".~tvjournal." + its name, which no listing of files shows); such a journal a killed run
// left there is still read. The journal goes when the file is archived as complete.

#include <string>
#include <string_view>

namespace tv {

inline constexpr std::string_view kJournalFolderName = "journal";
inline constexpr std::string_view kJournalPrefix = ".~tvjournal.";
// The names the journals have in their folder.
inline constexpr std::string_view kJournalMask = "*.journal";

// The folder of the journals below the settings root, with a delimiter; not created here.
std::string ImportJournalFolder();
// The journal of the input file `fileName` in `journalFolder`.
std::string ImportJournalOf(std::string_view journalFolder, std::string_view fileName);
// The journal of the input file as earlier versions kept it, beside the file.
std::string EarlierImportJournalOf(std::string_view fileName);
// Removes the journal of the input file from both places, where it has one; raises when it cannot.
void RemoveImportJournal(std::string_view journalFolder, std::string_view fileName);

}  // namespace tv
