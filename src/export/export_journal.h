#pragma once
// The journal of an export run: what the run still has to finish once the contents of its files
// are on the disk (the files to rename into place, the running numbers their names used, the marks
// of their documents, the settings the run stores). It is written whole before the first file goes
// into place and removed once everything is done, so that a run killed in between leaves it for the
// next export run to finish (export_files.h). One line per fact, the fields separated by tabs, every
// text escaped; the last line says the journal is whole. What each file holds (its size and hash,
// which tell it from any other file under its name) is kept in a second file of the same form
// beside the journal, written before it: the journal itself stays as the version before reads it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/running_numbers.h"

namespace tv {

// The documents a file carries, marked in the company once the file is in place.
struct TExportMark {
    std::string Kind;    // the kind of document, as its writer names it ("order")
    unsigned Flags = 0;  // bit i: the kind's i-th flag is set
    std::vector<std::string> Documents;

    bool operator==(const TExportMark&) const = default;
};

// A setting stored once the run's files are in place (the invoices' next start value).
struct TStoredSetting {
    std::string Table, Field, Value;

    bool operator==(const TStoredSetting&) const = default;
};

// What a file holds: its size and its content's hash (TContentHash).
struct TFileContent {
    uint64_t Size = 0;
    uint64_t Hash = 0;

    bool operator==(const TFileContent&) const = default;
};

struct TJournalFile {
    std::string Temp;      // where the content waits
    std::string FileName;  // the name it goes under
    std::vector<TTakenNumber> Numbers;
    std::optional<TExportMark> Mark;
    // What the temporary holds, and the file once in place; unknown in a journal of the version
    // before, which wrote none.
    std::optional<TFileContent> Content;

    bool operator==(const TJournalFile&) const = default;
};

struct TExportJournal {
    std::string Company;  // the company folder the documents are marked in
    std::vector<TJournalFile> Files;
    // Numbers whose files stood under their names already: used, to be saved as such.
    std::vector<TTakenNumber> Used;
    std::vector<TStoredSetting> Settings;

    bool operator==(const TExportJournal&) const = default;
};

std::string JournalText(const TExportJournal& journal);
// The journal in `text`; raises an Exception saying what is wrong with it (a line it cannot read,
// or no last line).
TExportJournal ReadJournal(std::string_view text);

// The contents of the journal's files, as the file beside the journal holds them.
std::string JournalContentsText(const TExportJournal& journal);
// Gives each file of `journal` the content that `text` (JournalContentsText) holds for its
// temporary: a temporary's name is never used twice, so contents written beside another journal
// give none. Raises as ReadJournal does.
void ReadJournalContents(std::string_view text, TExportJournal& journal);

}  // namespace tv
