#pragma once
// A registry of the keys of one kind in the loaded file: the check pass registers every key of the
// kind, the import stores beside it the number the business system gave its record, and later kinds
// of the same file translate their references through it. Keys are stored in small letters and
// looked up without regard to case, whole keys only. A key holds at most kKeyLength characters: a
// longer one is refused before anything of it is copied.

#include <deque>
#include <string>
#include <string_view>

#include "import/key_field.h"
#include "import/key_index.h"

namespace tv {

// The characters a registry's key holds.
inline constexpr size_t kKeyLength = 256;
// Whether `key` (as it is to be registered) holds no more than kKeyLength characters.
bool KeyFits(std::string_view key);
// The refusal of a key too long: its first characters and its length, never the whole of it.
std::string KeyTooLongText(std::string_view key);
// Raises EImportError with that refusal when `key` does not fit.
void RequireKeyFits(std::string_view key);

// One registered key. The typed registry of TKeyHelperDM also fills KEY_TYPE. Its texts are
// compact fields (import/key_field.h): a registry holds a record per key of the file.
struct TKeyRecord {
    TKeyField KEY_KEY_VALUE;       // the file's key in small letters
    TKeyField KEY_VALUE_IN_VISMA;  // the business system's number, empty until found or written
    TKeyField KEY_OPTION;          // the item's option as the check stored it
    TKeyTypeField KEY_TYPE;        // the key type's ordinal, read as text (typed registry only)
    bool KEY_IN_TREE = false;      // the key occurs in the loaded file
    bool KEY_IN_VISMA = false;     // never set: KEY_VALUE_IN_VISMA tells whether a record exists
};

static_assert(sizeof(TKeyRecord) == 39);

class TKeyRegistry {
public:
    explicit TKeyRegistry(std::string name) : fName(std::move(name)) {}
    TKeyRegistry(const TKeyRegistry&) = delete;
    TKeyRegistry& operator=(const TKeyRegistry&) = delete;

    const std::string& Name() const { return fName; }
    void Clear();
    // The check pass: the key trimmed; a key already there is marked in the tree (its option
    // stays), a new one is appended in small letters with the option given. A key too long raises
    // (RequireKeyFits).
    TKeyRecord& Register(std::string_view key, std::string_view option);
    // The record of the key, letter case ignored; null when it is not registered.
    TKeyRecord* Locate(std::string_view key);
    const TKeyRecord* Locate(std::string_view key) const;

    // Records in the order registered; references stay valid until Clear.
    const std::deque<TKeyRecord>& Records() const { return fRecords; }
    size_t Count() const { return fRecords.size(); }

private:
    TKeyRecord* Find(std::string_view lowerKey);

    std::string fName;
    std::deque<TKeyRecord> fRecords;
    TKeyIndex fIndex;  // by the small-letter key
    // The record after the last one registered or found: the import meets the file's keys in the
    // order the check registered them, so the record it looks for next is most often this one.
    mutable size_t fNext = 0;
};

}  // namespace tv
