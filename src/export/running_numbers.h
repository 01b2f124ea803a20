#pragma once
// The running numbers of export file names: the identities table (CDSLopnr, one record) holds per
// kind the number the next name uses. A number is taken when a name is made and saved (into the
// settings INI file's section "identities") once the file it names is in place; a number whose file
// never came to be is given back. So a saved number always has its file, and no number is used up
// by a write that failed.
//
// Giving a number back is safe while one job at a time runs per settings root, across processes
// (the job runner's lock): no other run can take a number between this run's taking and saving.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_set.h"

namespace tv {

class TField;

// Where the numbers are kept for every run of the program: the settings file and its section.
struct TSharedIdentities {
    std::function<std::string()> FileName;
    std::string Section;
};

// One number taken for a name.
struct TTakenNumber {
    std::string Field;
    int Number = 0;

    bool operator==(const TTakenNumber&) const = default;
};

class TRunningNumbers {
public:
    // `saveIdentities` writes the identities table's record into its INI section. With `shared`
    // given, a take starts from the stored number when another run has gone further, and a save
    // holds the settings file's lock.
    TRunningNumbers(TDataSet& identities, std::function<void()> saveIdentities, TSharedIdentities shared = {})
        : fIdentities(identities), fSaveIdentities(std::move(saveIdentities)), fShared(std::move(shared)) {}

    // The number to use now (an empty field reads 0); the table holds it plus one, nothing is saved
    // yet. -1, and nothing changed, when the table has no field of that name.
    int Take(std::string_view field);
    // The numbers taken since the last call that no file has been given yet; they belong to the
    // caller's file from now on.
    std::vector<TTakenNumber> TakeUnattached();
    // The file of these numbers is in place: they are saved by the next SaveConfirmed.
    void Confirm(const std::vector<TTakenNumber>& numbers);
    // The file of these numbers never came to be: each goes back to the table when no later number
    // of its kind is still out, and is skipped otherwise. Never raises.
    void GiveBack(const std::vector<TTakenNumber>& numbers);
    // Saves the section when a confirmed number waits for it. A number still out (taken, neither
    // confirmed nor given back) is saved as not taken. Raises the save's error; the numbers then
    // stay to be saved.
    void SaveConfirmed();
    // The numbers confirmed since the last save.
    const std::vector<TTakenNumber>& Unsaved() const { return fConfirmed; }
    // Numbers used by files a run before put in place (a run killed before it saved them): each
    // kind goes on after the highest of them, unless it is further already; then the section is
    // saved. Raises the save's error.
    void SaveUsed(const std::vector<TTakenNumber>& used);

    // Take, confirm and save at once, for a name whose file the caller answers for: the number to
    // use now, -1 when the table lacks the field. When the save fails its error is raised, and the
    // table already holds the next number.
    int getLopNr(std::string_view field);

private:
    TDataSet& fIdentities;
    std::function<void()> fSaveIdentities;
    TSharedIdentities fShared;
    void Forget(const TTakenNumber& number);

    // The number another run of the program stored for the field, or -1 (with `shared` only).
    int64_t Stored(const TField& field) const;
    void Set(TField& field, int64_t value);

    std::vector<TTakenNumber> fOut;         // taken, neither confirmed nor given back
    std::vector<TTakenNumber> fUnattached;  // of those, the ones no file has been given yet
    std::vector<TTakenNumber> fConfirmed;   // confirmed, waiting for the save
    // Every number handed out and not given back, per kind: none is handed out twice. And the
    // value this object left in each field, to tell an operator's change of it.
    std::map<std::string, std::set<int>, std::less<>> fHandedOut;
    std::map<std::string, int64_t, std::less<>> fLeft;
};

}  // namespace tv
