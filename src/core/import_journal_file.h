#pragma once
// Where an import keeps the journal of an input file: in the folder "journal" of the settings
// root, under a name made from a hash of the input file's path, so that neither a long file name
// nor a work folder the program may not write stops it. Earlier versions kept it beside the input
// file (".~tvjournal." + its name, which no listing of files shows); such a journal a killed run
// left there is still read. The journal goes when the file is archived as complete; a file
// archived as failed takes its journal with it, under the name its place in "felaktiga" gives.
//
// A journal's place lines name the input file it belongs to: one follows its first line, another
// is added when a run takes the journal for its file (the file renamed, or put back from
// "felaktiga") and when the file is archived as failed. The last one names the file's place now,
// so that a journal whose file has left that place is known, and one whose file waits there serves
// no other file. A place line holds no tab, so versions before pass it over.

#include <optional>
#include <string>
#include <string_view>

namespace tv {

inline constexpr std::string_view kJournalFolderName = "journal";
inline constexpr std::string_view kJournalPrefix = ".~tvjournal.";
// The names the journals have in their folder.
inline constexpr std::string_view kJournalMask = "*.journal";
// The first character of a place line; the path follows, escaped as a journal's fields are.
inline constexpr char kPlaceMark = '@';

// The folder of the journals below the settings root, with a delimiter; not created here.
std::string ImportJournalFolder();
// The journal of the input file `fileName` in `journalFolder`.
std::string ImportJournalOf(std::string_view journalFolder, std::string_view fileName);
// The journal of the input file as earlier versions kept it, beside the file.
std::string EarlierImportJournalOf(std::string_view fileName);
// Removes the journal of the input file from both places, where it has one; raises when it cannot.
void RemoveImportJournal(std::string_view journalFolder, std::string_view fileName);

// A journal's field: tabs, line breaks and backslashes escaped with a backslash, and back.
void AppendJournalEscaped(std::string& out, std::string_view text);
std::string JournalUnescaped(std::string_view text);
// The place line naming `fileName`, with its line end.
std::string PlaceLine(std::string_view fileName);
// The file the journal whose text is `text` belongs to, as its last place line names it; none
// when it names none.
std::optional<std::string> PlaceInJournal(std::string_view text);
// The file the journal at `journal` belongs to, as its last place line names it; none when it names
// none (a journal of an earlier version) or cannot be read.
std::optional<std::string> PlaceOfJournal(const std::string& journal);
// Whether the journal at `journal` has the name the file at `place` gives a journal, or one of the
// numbered names beside it.
bool NamedForPlace(const std::string& journal, std::string_view place);
// Adds a place line naming `fileName` to the journal at `journal`, after its last whole line (a line
// a killed run left half written goes), and waits for the disk; raises when it cannot. False, and
// nothing written, when the journal holds no whole line: a kill cut its first line.
bool AppendPlaceLine(const std::string& journal, std::string_view fileName);
// The file `fileName` was archived as failed to `placed`: its journal (either place) becomes that
// file's, named for `placed` (numbered beside a journal of that name left by a file that was there
// before), so that another file arriving under the old name never meets it. Nothing when it has
// none; raises when it cannot.
void HandOverImportJournal(std::string_view journalFolder, const std::string& fileName,
                           const std::string& placed);

}  // namespace tv
