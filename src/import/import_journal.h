#pragma once
// The journal of one input file's import: the keys of the records the import created and the
// numbers the business system gave them, kept beside the input file in the import work folder. It is put on
// the disk before the company commits those records, so that a run killed part-way leaves, for every record
// the company kept, the number its key was given; the rerun of the file reads it and changes those records
// instead of creating them again. The journal goes when the file is archived.
//
// The import calls it at a few places: Open when a file is loaded, Scope around the walk of a
// container that makes records, NumberOf and ItemDone as each item begins (TDMImport::
// NumberMadeBefore), and Record after a record was made. Register items are known by their keys,
// the items of the other kinds by their positions in their containers: the journal belongs to one
// content of the file.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "import/journal_numbers.h"

namespace tv {

class TImportJournal {
public:
    // Writes at most this many records, or for this long, before they are committed, as the kit
    // itself commits held writes: other programs writing the company wait no longer than before.
    static constexpr int kMostWaitingWrites = 1000;
    static constexpr std::chrono::milliseconds kMostWaitingTime{500};

    // `setBeforeCommit` makes the company run the function given before each commit of held
    // writes and keeps the kit from committing them on its own (empty: as before), false when it
    // cannot; `commitWrites`
    // commits the held writes now. Null where the company cannot: each write then commits on its
    // own and the journal follows it.
    TImportJournal(std::function<bool(std::function<void()>)> setBeforeCommit,
                   std::function<void()> commitWrites)
        : setBeforeCommit_(std::move(setBeforeCommit)), commitWrites_(std::move(commitWrites)) {}
    ~TImportJournal();
    TImportJournal(const TImportJournal&) = delete;
    TImportJournal& operator=(const TImportJournal&) = delete;

    // The journal of this input file, with what a killed run of it into `company` left in it.
    // Only a file waiting in `workFolder` (the import's "obehandlade", where a killed file is run
    // again) has a journal; any other file none. Reading the input file (to know it again) and the
    // journal takes a while for a large one: `keepAlive` is called now and then meanwhile, and
    // while the journal waits for the disk until the next Open.
    void Open(const std::string& inputFile, const std::string& workFolder, const std::string& company,
              const std::function<void()>& keepAlive = {});
    // The number a run before gave to the key of a record of `kind` (a container name).
    std::optional<std::string> NumberOf(std::string_view kind, std::string_view key) const;
    // A record of `kind` with this key was created and given this number (not committed yet).
    void Record(std::string_view kind, std::string_view key, const std::string& number);
    // Puts what was recorded on the disk; raises when it cannot.
    void Flush();
    // Between items: commits the company's writes when they have waited long enough.
    void ItemDone();

    // While alive, every commit of the company's held writes puts the journal on the disk first,
    // and the kit commits them only when asked. `rehold` holds the company's writes again, so that
    // the kit takes the change of rule at once.
    class TScope {
    public:
        TScope(TImportJournal& journal, const std::function<void(bool)>& rehold);
        ~TScope();
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        TImportJournal& journal_;
        const std::function<void(bool)>& rehold_;
    };

private:
    std::function<bool(std::function<void()>)> setBeforeCommit_;
    std::function<void()> commitWrites_;
    std::function<void()> keepAlive_;
    std::string file_;      // the journal file
    std::string identity_;  // its first line: the input file's
    TJournalNumbers numbers_;
    std::string waiting_;  // lines not yet written
    int fd_ = -1;
    bool scoped_ = false;
    int writesSinceCommit_ = 0;
    std::chrono::steady_clock::time_point lastCommit_ = std::chrono::steady_clock::now();
};

}  // namespace tv
