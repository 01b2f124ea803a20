#pragma once
// The journal of one input file's import: the keys of the records the import created and the
// numbers the business system gave them. It lives in the journal folder below the settings root,
// under a name made from the input file's path, so that neither a long file name nor a work folder
// it may not write stops it. It is always ahead of the company's commits: put on the disk before
// the company commits those records, so that a run killed part-way leaves, for every record the
// company kept, the number its key was given; the rerun of the file reads it and changes those
// records instead of creating them again. When the journal cannot be written, the company's writes
// it does not cover are undone, never committed. The journal goes when the file is archived as
// complete; a file archived as failed takes it along (core/import_journal_file.h), so that the same
// file put back, unchanged or mended, under its name or another, is not made twice, while another
// file arriving under its name never meets it.
//
// The import calls it at a few places: Open and KnowItems when a file is loaded, Scope around the
// walk of a container that makes records, MadeBefore and ItemDone as each item begins (TDMImport::
// MadeBefore), and Record after a record was made. Each line names the item by its place
// (register items by their keys, the items of the other kinds by their positions in their
// containers) and by the hash of its own content (import/item_content_hash.h); a line of this
// version is followed by one that names the hash of the item's head (the item without its rows)
// and the print of the record as it was made (import/record_print.h), a line earlier versions pass
// over. So a file changed after a killed run keeps its journal: an item whose content the journal
// knows, where it stood or moved elsewhere, is the record it made; an item known by its key and
// changed since, or a document whose head the journal knows and whose rows changed, is that record
// changed since, which the settings for existing records decide; the rest is new. A file none of
// whose items the journal knows is another file that came under the name: the journal is retired.
// A file renamed since finds the journal by its content; one renamed or put back and changed, by
// the items it knows, among the journals whose files have left their places. A journal whose file
// waits where its place line says serves no other file; one whose file left and that no file of a
// run took is retired once every file the run found was read. Lines of earlier versions carry no hash:
// they hold for the content the journal's first line names; for another, one known by its key
// still names its record, one known by its position is lost.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <vector>

#include "core/import_input.h"
#include "import/item_content_hash.h"
#include "import/journal_numbers.h"
#include "import/record_print.h"
#include "platform/xml/xml_node.h"

namespace tv {

class TImportJournal {
public:
    // Writes at most this many records, or for this long, before they are committed: another
    // program writing the company, which the kit lets in after each commit, waits no longer than
    // half a second.
    static constexpr int kMostWaitingWrites = 1000;
    static constexpr std::chrono::milliseconds kMostWaitingTime{250};

    // `setBeforeCommit` makes the company run the function given before each commit of held
    // writes, undo them when it raises, and never commit them on its own (empty: as before); false
    // when it cannot. `commitWrites` commits the held writes now. Null where the company cannot:
    // each write then commits on its own and the journal follows it.
    TImportJournal(std::function<bool(std::function<void()>)> setBeforeCommit,
                   std::function<void()> commitWrites)
        : fSetBeforeCommit(std::move(setBeforeCommit)), fCommitWrites(std::move(commitWrites)) {}
    ~TImportJournal();
    TImportJournal(const TImportJournal&) = delete;
    TImportJournal& operator=(const TImportJournal&) = delete;

    // What Open found of an earlier run of the file that did not finish.
    enum class TEarlierRun {
        None,
        Resumed,          // its journal: the records it made are this run's
        Renamed,          // the file under another name: its journal, found by the content, is this run's
        FileChanged,      // the file changed since: its items are known by their content
        FileChangedLost,  // the file changed since, and the journal (or part) knew no item's content
        OtherFile,        // another file under the name: the journal knew none of its items, retired
        OtherCompany,     // a journal of the file's import into another company, removed unread
        RenamedChanged,   // the file under another name, changed since: its journal, found by the items
                          // it knows, is this run's
        PutBack,          // the file archived as failed before, put back: its journal is this run's
        PutBackChanged,   // the same, mended: its journal, found by the items it knows, is this run's
    };

    // A journal whose file has left the place its last place line names, and that place.
    struct TLeftJournal {
        std::string Journal;
        std::string Place;
        bool operator==(const TLeftJournal&) const = default;
    };

    // What a run before made for an item.
    struct TMadeBefore {
        std::string Number;    // the number of the record it made; empty: none
        bool Changed = false;  // made for what the item said before: the item was changed since
        // What the record held as it was made; none from a line of an earlier version.
        std::optional<TRecordPrint> Print;

        // The record was made for the item as it stands: it is this run's, decided as that run
        // decided it (missing) and changed, never made again. A record made for what the item said
        // before is an existing one, which the settings for existing records decide.
        bool Made() const { return !Number.empty() && !Changed; }
    };

    // The journal of the input file `inputFile`, whose content `content` was just read, for its
    // import into `company`, kept in `journalFolder`, with what a killed run left in it. Only a
    // file waiting in `workFolder` (the import's "obehandlade", where a killed file is run again)
    // has a journal; any other file none. A journal kept under another name whose first line names
    // this content and company, and whose file has left the place it names, is the file's, renamed
    // or put back since: it is taken under the file's name. One under the file's name whose file,
    // archived as failed, waits in "felaktiga" (a kill cut its hand-over) goes on to that file.
    // Reading the journal of a large file takes a while: `keepAlive` is called now and then
    // meanwhile, and while the journal waits for the disk until the next Open. What the earlier run
    // means for the file is settled by KnowItems.
    TEarlierRun Open(const std::string& inputFile, const TContentHash& content, const std::string& workFolder,
                     const std::string& journalFolder, const std::string& company,
                     const std::function<void()>& keepAlive = {});
    // Takes the content of each item of the import's containers below `root`, the loaded file's
    // root (null: none), before any walk writes into them, and answers what an earlier run means
    // for the file: a journal of another content of the file none of whose items it knows belonged
    // to another file of that name, and is retired. A file without a journal of its own takes one
    // whose file has left its place and at least half of whose items it holds as they were.
    TEarlierRun KnowItems(const TXMLNode* root);

    // A run over the work folder `workFolder` lists the files of `mask` waiting there, `names`:
    // the journals whose files have left their places now are retired once each of those files was
    // read (Open) and took its journal, while no other file of the mask waits there.
    void RunBegins(const std::string& workFolder, const std::string& journalFolder, const std::string& mask,
                   const std::vector<std::string>& names);
    // The journals of the run's start that are retired now that the run has read every file it
    // found (nothing before): their files' places, for a line each.
    std::vector<std::string> TakeRetired();
    // The journals in `journalFolder` whose files have left their places: a failed file thrown
    // away from "felaktiga" or taken out to be mended, a waiting file taken away by hand.
    static std::vector<TLeftJournal> LeftJournals(const std::string& journalFolder);
    // What a run before made for the item at `position` of the container `kind`: one known by its
    // key, or (without a key) by its position.
    TMadeBefore MadeBefore(std::string_view kind, std::string_view key, int position);
    TMadeBefore MadeBefore(std::string_view kind, int position);
    // The number a line gives the key of a record of `kind` (a container name), whatever its item's
    // content.
    std::optional<std::string> NumberOf(std::string_view kind, std::string_view key) const;
    // A record of `kind` was created for the item MadeBefore asked about last, known by its key or
    // (without a key) by its position, and given this number (not committed yet), holding what
    // `print` says; an empty number forgets the one recorded before.
    void Record(std::string_view kind, std::string_view key, const std::string& number,
                const TRecordPrint* print = nullptr);
    void Record(std::string_view kind, int position, const std::string& number,
                const TRecordPrint* print = nullptr);
    // The numbers of the records a killed run made for items known by their positions that no item
    // of the container now stands for (gone from the file, or changed in their heads), as the last
    // pairing of a container's items found them; empty when there are none or they were taken.
    std::vector<std::string> TakeLeftRecords() { return std::exchange(fLeft, {}); }
    // Puts what was recorded on the disk. Raises when it cannot, in Swedish, and from then on until
    // the next Open: what was not written is forgotten, and the company must undo its writes.
    void Flush();
    // Between items: commits the company's writes when they have waited long enough.
    void ItemDone();
    // The failure a scope's end met while its walk failed for another reason, once; nothing else.
    std::optional<std::string> TakeUnreportedFailure() { return std::exchange(fUnreported, std::nullopt); }

    // While alive, every commit of the company's held writes puts the journal on the disk first,
    // and the kit commits them only when asked. `rehold` holds the company's writes again, so that
    // the kit takes the change of rule at once.
    class TScope {
    public:
        TScope(TImportJournal& journal, const std::function<void(bool)>& rehold);
        // The walk ended: what it recorded goes on the disk and its writes are committed. Raises
        // when the journal cannot be written; the writes it does not cover are undone then.
        void End();
        // A walk that failed: what the journal covers is committed, the rest undone.
        ~TScope();
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        // The company commits on its own again.
        void Leave();

        TImportJournal& fJournal;
        const std::function<void(bool)>& fRehold;
    };

private:
    // A record an item known by its position made: where the item stood and what it said.
    struct TPlacedRecord {
        int Position;
        bool AnyContent;  // a line of an earlier version: the item at the position, whatever it says
        uint64_t Hash;
        std::optional<uint64_t> Head;  // the hash of the item's head; none from an earlier version
        std::string Number;            // empty: forgotten
        std::optional<TRecordPrint> Print;
    };
    // The records of a container's items known by their positions, and for the walk under way the
    // record of each position: the index of its record or -1, and whether the item changed since.
    struct TPlacedKind {
        std::string Kind;
        std::vector<TPlacedRecord> Records;
        std::vector<int32_t> Match;
        std::vector<bool> Changed;
        bool Matched = false;
    };
    struct TContainerItems {
        std::string Kind;
        std::vector<TItemHashes> Hashes;  // by position; 0 for a comment
    };

    // Where a record of an item known by its position is kept: fPlaced[Kind].Records[Record].
    struct TPlacedAt {
        size_t Kind;
        size_t Record;
    };

    // Take a line read or recorded into what the journal knows: the number of an item known by its
    // key, or the record of one known by its position, whose place is answered.
    void LearnKey(std::string_view kind, std::string_view key, std::string_view number,
                  std::optional<uint64_t> hash, const std::optional<TRecordPrint>& print);
    TPlacedAt LearnPlaced(std::string_view kind, int position, std::string_view number,
                          std::optional<uint64_t> hash, std::optional<uint64_t> head,
                          const std::optional<TRecordPrint>& print);
    size_t PlacedKind(std::string_view kind);
    // A record's line goes to the waiting lines in two parts, around its key field.
    void BeginLine(std::string_view kind);
    void EndLine(const std::string& number, const TRecordPrint* print);
    // Pairs the items of the container with the records made for them (see the .cpp).
    void MatchItems(TPlacedKind& placed);
    // The hashes of the item at `position` of the container `kind`, which MadeBefore asks about.
    void TakeItemAt(std::string_view kind, int position);
    // Reads the journal at `place`, whose text begins with this content's first line, into what
    // the journal knows: the run it holds is this run's.
    void TakeSameContent(const std::string& place, const std::string& text,
                         const std::function<void()>& keepAlive);
    // Reads the journal of the file's name written for another content of it: what it knows of
    // items by their contents, and of keys. Answers what it means for the file (KnowItems settles it).
    TEarlierRun TakeOtherContent(const std::string& text, const std::function<void()>& keepAlive);
    // A journal in `folder` other than the own place whose first line names this content and
    // company and whose file has left its place (or that names none), with the place it names.
    std::optional<TLeftJournal> JournalOfThisContent(const std::string& folder) const;
    // Takes the journal at `journal` as the file's own: it goes under the file's name, and its place
    // line names the file. Answers its text, or none when it could not be taken.
    std::optional<std::string> TakeAsOwn(const std::string& journal);
    // Without a journal in use: takes the journal, among those whose files have left their places,
    // that knows most of the file's items by their content, of those at least half of whose items
    // the file holds as they were; answers whether it took one.
    bool TakeLeftJournalKnowingItems();
    // Whether a journal that named `place` last was of a file archived as failed (outside the work folder).
    bool FailedFile(const std::optional<std::string>& place) const;
    // Forgets the journal of the file's name and removes it: it is not this file's.
    void Retire();
    // Puts what was recorded on the disk: the journal is ahead of the commit that follows.
    void PutAheadOfCommit();
    // Opens the journal file to append, creating it with its first line, and cuts a line a killed
    // run left half written; answers 0 or the system's error.
    int OpenToAppend();
    // Writes the waiting lines and waits for the disk; answers 0 or the system's error.
    int WriteWaiting();

    std::function<bool(std::function<void()>)> fSetBeforeCommit;
    std::function<void()> fCommitWrites;
    std::function<void()> fKeepAlive;
    std::string fFile;        // the journal file
    std::string fInputFile;   // the input file it belongs to
    std::string fWorkFolder;  // the work folder the input file waits in, with a delimiter
    std::string fJournalFolder;
    std::optional<std::string> fTakenFrom;  // the place an earlier journal of another content named
    bool fInUse = false;                    // a journal of an earlier run is this run's
    std::string fEarlierFile;  // a journal left beside the input file, read and carried into fFile
    std::string fIdentity;     // its first line: the company's and the input file's
    TJournalNumbers fNumbers;  // by kind and key: the item's hash and the number (see LearnKey)
    std::vector<TPlacedKind> fPlaced;
    std::vector<TPlacedAt> fPlacedWaiting;  // the records of the lines waiting, of placed items
    std::vector<TContainerItems> fItems;
    TItemHashes fCurrent;  // of the item MadeBefore asked about last
    // The content hashes of the lines of a journal of another content of the file, sorted, until
    // KnowItems has looked for the file's items among them.
    std::vector<uint64_t> fKnownHashes;
    bool fOtherContent = false;
    TEarlierRun fEarlierRun = TEarlierRun::None;
    std::vector<std::string> fLeft;
    // What the run saw as it listed the work folder (RunBegins): the journals whose files had left
    // their places, the files of the mask that waited there with their inodes, and those not read yet.
    struct TRunStart {
        std::string WorkFolder;
        std::string Mask;
        std::vector<TLeftJournal> Left;
        std::vector<std::pair<std::string, uint64_t>> Waiting;
        std::vector<std::string> Unread;
    };
    std::optional<TRunStart> fRunStart;
    std::string fValue;       // LearnKey's value, kept for its room
    std::string fWaiting;     // lines not yet written
    size_t fCarried = 0;      // the lines at the start of fWaiting carried from fEarlierFile
    uint64_t fWholeSize = 0;  // the journal file's size up to its last whole line
    std::string fFailure;     // why it could not be written, once it could not
    std::optional<std::string> fUnreported;
    int fFd = -1;
    bool fScoped = false;
    int fWritesSinceCommit = 0;
    std::chrono::steady_clock::time_point fLastCommit = std::chrono::steady_clock::now();
};

}  // namespace tv
