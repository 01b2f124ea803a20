#pragma once
// Where an import keeps the journal of an input file: a hidden file beside it, which no listing of
// files shows and which goes when the file is archived.

#include <string>
#include <string_view>

namespace tv {

inline constexpr std::string_view kJournalPrefix = ".~tvjournal.";

// The journal of the input file `fileName`, in the file's folder.
std::string ImportJournalOf(std::string_view fileName);
// Removes the journal of the input file, when it has one; raises when it cannot.
void RemoveImportJournal(std::string_view fileName);

}  // namespace tv
