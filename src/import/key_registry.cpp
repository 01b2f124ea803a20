/*
 * Holds a kind's keys in a deque in registration order, with a hash index over their small-letter
 * form. Register trims and length-checks a key, then either marks an existing record or appends
 * and indexes a new one. Locate lowers the key and shares Find with Register.
 */
#include "import/key_registry.h"

#include <functional>

#include "import/import_messages.h"
#include "import/key_helper_dm.h"
#include "import/key_text.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/format.h"

namespace tv {

namespace {
size_t HashKey(std::string_view lowerKey) {
    return std::hash<std::string_view>{}(lowerKey);
}
// The characters of a key too long that its refusal shows.
constexpr size_t kKeyShown = 40;
}  // namespace

// Bytes are checked first because UTF-8 characters never outnumber bytes. A 300-byte key of
// two-byte letters fails that test, then fits at 150 characters.
bool KeyFits(std::string_view key) {
    // A character takes a byte at least: a key of no more bytes fits without being counted.
    return key.size() <= kKeyLength || Utf8Length(key) <= kKeyLength;
}

std::string KeyTooLongText(std::string_view key) {
    return Format(kKeyTooLong, {CutToCharacters(key, kKeyShown), static_cast<int64_t>(Utf8Length(key)),
                                static_cast<int>(kKeyLength)});
}

void RequireKeyFits(std::string_view key) {
    if (!KeyFits(key)) throw EImportError(KeyTooLongText(key));
}

void TKeyRegistry::Clear() {
    fRecords.clear();
    fIndex.Clear();
    fNext = 0;
}

TKeyRecord* TKeyRegistry::Find(std::string_view lowerKey) {
    // fNext points past the record last found or appended, so keys met in registration order cost
    // one comparison. Of records a, b and c, once a is found, looking up b hits here and sets
    // fNext to 2.
    if (fNext < fRecords.size() && fRecords[fNext].KEY_KEY_VALUE == lowerKey) return &fRecords[fNext++];
    const uint32_t found = fIndex.Find(
        HashKey(lowerKey), [&](uint32_t record) { return fRecords[record].KEY_KEY_VALUE == lowerKey; });
    if (found == TKeyIndex::kNone) return nullptr;
    fNext = size_t{found} + 1;
    return &fRecords[found];
}

TKeyRecord& TKeyRegistry::Register(std::string_view key, std::string_view option) {
    const std::string_view trimmed = TrimView(key);
    RequireKeyFits(trimmed);
    const std::string lower = LowerKey(trimmed);
    if (TKeyRecord* record = Find(lower)) {
        record->KEY_IN_TREE = true;
        return *record;
    }
    // The deque leaves earlier records in place when one is appended, so references handed out
    // before stay valid.
    TKeyRecord& record = fRecords.emplace_back();
    record.KEY_KEY_VALUE = lower;
    record.KEY_IN_TREE = true;
    record.KEY_OPTION = option;
    fIndex.Add(HashKey(lower), static_cast<uint32_t>(fRecords.size() - 1));
    fNext = fRecords.size();
    return record;
}

TKeyRecord* TKeyRegistry::Locate(std::string_view key) {
    return Find(LowerKey(key));
}

const TKeyRecord* TKeyRegistry::Locate(std::string_view key) const {
    return const_cast<TKeyRegistry*>(this)->Locate(key);
}

}  // namespace tv
