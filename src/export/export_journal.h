#pragma once
// The journal of an export run: what the run still has to finish once the contents of its files
// are on the disk (the files to rename into place, the running numbers their names used, the marks
// of their documents, the settings the run stores). It is written whole before the first file goes
// into place and removed once everything is done, so that a run killed in between leaves it for the
// next export run to finish (export_files.h). One line per fact, the fields separated by tabs, every
// text escaped; the last line says the journal is whole.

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

struct TJournalFile {
    std::string Temp;      // where the content waits
    std::string FileName;  // the name it goes under
    std::vector<TTakenNumber> Numbers;
    std::optional<TExportMark> Mark;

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

}  // namespace tv
