#pragma once
// The files of an export run, each with what goes with it: the running numbers its name used and
// the marks its documents get in the company. A file is written under a hidden temporary name
// beside its name, so that nothing under the name is ever a part, and when the run ends its files
// are put in place with their numbers and marks as one unit:
//   1. one wait for the disk for the contents of all files;
//   2. the journal (export_journal.h) is written and waited for, what each file holds beside it:
//      from here on the run is done;
//   3. the files are renamed into place, their documents marked, the company's writes committed,
//      the running numbers and the run's settings saved;
//   4. the journal is removed.
// A run killed before step 2 leaves only temporaries, which the next run of the same instance over
// the folder removes: its documents are unmarked and its numbers unsaved, so they are written again
// under the same numbers. A run killed after step 2 is finished from the journal by the next export
// run before it does anything else (CompleteLeftRun), however often that is cut short too: every
// step can be done again. What happened to the folder meanwhile is not taken on trust: a file counts
// as sent only when it is in place, or its temporary is, holding what the run wrote. A file with
// neither (its temporary removed by a tidy-up, another file under its name) is left out: its
// documents stay unmarked and its number unsaved, so that the export takes them again, and the run
// says so. Each instance names its temporaries with a tag of its own and removes no other's.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/event_sink.h"
#include "export/export_journal.h"
#include "export/running_numbers.h"
#include "platform/rtl/text_file.h"

namespace tv {

// The temporaries of export files: no other run's clean-up removes them, the journal may need them.
// An instance's own begin with this, its tag and a dot (TExportFiles::TempPrefix).
inline constexpr std::string_view kExportTempPrefix = ".~tvexport.";

class TExportFiles {
public:
    struct THost {
        // The journal's file (below the settings root); null: no journal, and a run is no unit.
        std::function<std::string()> JournalFile;
        // The company folder open now: a journal is finished only in its own company.
        std::function<std::string()> Company;
        // Commits the company's writes for good, or raises.
        std::function<void()> MakeWritesDurable;
        std::function<void(const TStoredSetting&)> StoreSetting;
    };

    TExportFiles(TRunningNumbers& numbers, IEventSink& events, THost host)
        : fNumbers(numbers), fEvents(events), fHost(std::move(host)) {}
    // Drops what was never put in place.
    ~TExportFiles();
    TExportFiles(const TExportFiles&) = delete;
    TExportFiles& operator=(const TExportFiles&) = delete;

    // How the documents of a file are marked once it is in place; set by the writer that marks.
    void SetMarkWriter(std::function<void(const TExportMark&)> setMarks) { fSetMarks = std::move(setMarks); }

    // Writes `content` beside `fileName` (whose folder must exist) to join the run, with the
    // numbers its name took and the marks of its documents. Raises when it cannot be written; the
    // numbers are then still the caller's.
    void Stage(const std::string& fileName, const TBytePieces& content, std::vector<TTakenNumber> numbers,
               std::optional<TExportMark> mark);
    // True while a file of the run waits to be put in place under this name.
    bool Pending(const std::string& fileName) const;
    // Stored with the run's files once they are in place, and by PutInPlace without files; never
    // when the run fails (ForgetSettings).
    void StoreWithFiles(TStoredSetting setting) { fSettings.push_back(std::move(setting)); }
    void ForgetSettings() { fSettings.clear(); }

    // Puts the run's files in place with their numbers, marks and settings (steps 1 to 4). Raises
    // the first failure: a file that could not be written or placed is dropped with its numbers and
    // marks, those placed keep theirs; a failure after step 2 leaves the rest to the journal.
    void PutInPlace();
    // The run ends without putting its files in place: their temporaries go, their numbers back,
    // and the settings to store with them are forgotten.
    void Drop();

    // Finishes the run a kill left in the journal, when there is one: reported at level 3. Raises
    // when it cannot (the journal stays for the next try): a journal of another company, or one
    // that cannot be read or finished.
    void CompleteLeftRun();
    // True while a killed run's journal waits to be finished.
    bool LeftRunPending() const;
    // Removes from `folder` this instance's temporaries of export files whose run was killed
    // before its journal (none while a journal waits); returns their names. Another instance's,
    // and those of the version before (which carry no tag), stay.
    std::vector<std::string> RemoveLeft(const std::string& folder) const;
    // The beginning of this instance's temporaries' names: the export prefix and a tag of the
    // machine and the journal's place, which tell the instance from any other sharing a folder.
    std::string TempPrefix() const;

private:
    struct TStaged {
        TStagedFile File;
        std::vector<TTakenNumber> Numbers;
        std::optional<TExportMark> Mark;
        TFileContent Content;
    };
    std::string JournalFile() const;
    // Leaves out of a killed run's journal the files that are in place neither under their name
    // nor as their temporary, with the lines that say so: the journal on the disk without them
    // first, then their temporaries removed.
    void LeaveOutMissing(TExportJournal& journal, const std::string& journalFile);
    // Steps 3 and 4. A file whose temporary is gone was put in place by the run before (`resumed`).
    void Finish(TExportJournal journal, const std::string& journalFile, bool resumed);

    TRunningNumbers& fNumbers;
    IEventSink& fEvents;
    THost fHost;
    std::function<void(const TExportMark&)> fSetMarks;
    std::vector<TStaged> fStaged;
    TDiskWait fDisk;
    std::vector<TStoredSetting> fSettings;
};

}  // namespace tv
