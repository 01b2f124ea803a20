/*
 * A registry of typed keys. Records live in a deque, their types in a parallel deque, and a
 * TKeyIndex maps the hash of type and lowercased key to record positions. Every lookup lowers the
 * key first and must match both type and value, so one key under two types makes two records. Get
 * is the shared path that raises for a missing key.
 */
#include "import/key_helper_dm.h"

#include <functional>

#include "import/key_text.h"

namespace tv {

namespace {
size_t HashKey(TKnownKeyType type, std::string_view lowerKey) {
    // The type is mixed into the hash so one key under several types usually lands in different
    // slots; FindLower still checks the type, since hashes can coincide.
    return std::hash<std::string_view>{}(lowerKey)*31 + static_cast<size_t>(type);
}
}  // namespace

void RaiseKeyNotRegistered(std::string_view key) {
    std::string message(kKeyNotRegisteredBefore);
    message.append(key).append(kKeyNotRegisteredAfter);
    throw EImportError(std::move(message));
}

void TKeyHelperDM::AddKnownKey(TKnownKeyType key_type, std::string_view str, std::string_view optionStr) {
    RequireKeyFits(str);
    const std::string lower = LowerKey(str);
    // For a duplicate only KEY_IN_TREE is set, so the option from the first registration is kept.
    if (TKeyRecord* found = FindLower(lower, key_type)) {
        found->KEY_IN_TREE = true;
        return;
    }
    // Records are appended at the back of a deque, which keeps references to earlier records
    // valid, so a pointer returned by Find stays usable until Clear.
    TKeyRecord& record = fRecords.emplace_back();
    fTypes.push_back(key_type);
    record.KEY_TYPE = static_cast<int>(key_type);
    record.KEY_KEY_VALUE = lower;
    record.KEY_IN_TREE = true;
    record.KEY_OPTION = optionStr;
    fIndex.Add(HashKey(key_type, lower), static_cast<uint32_t>(fRecords.size() - 1));
}

void TKeyHelperDM::Clear() {
    fRecords.clear();
    fTypes.clear();
    fIndex.Clear();
}

TKeyRecord* TKeyHelperDM::FindLower(std::string_view lower, TKnownKeyType key_type) {
    const uint32_t found = fIndex.Find(HashKey(key_type, lower), [&](uint32_t r) {
        // The type is compared through fTypes, a plain enum, rather than through KEY_TYPE, whose
        // comparisons go through text.
        return fTypes[r] == key_type && fRecords[r].KEY_KEY_VALUE == lower;
    });
    return found == TKeyIndex::kNone ? nullptr : &fRecords[found];
}

const TKeyRecord* TKeyHelperDM::Find(std::string_view aKey, TKnownKeyType key_type) const {
    // FindLower changes nothing; the cast only lets the const and non-const lookups share one
    // search.
    return const_cast<TKeyHelperDM*>(this)->FindLower(LowerKey(aKey), key_type);
}

const TKeyRecord& TKeyHelperDM::Get(std::string_view aKey, TKnownKeyType key_type) const {
    const TKeyRecord* record = Find(aKey, key_type);
    if (!record) RaiseKeyNotRegistered(aKey);
    return *record;
}

bool TKeyHelperDM::FindKnownKey(std::string_view aKey, TKnownKeyType key_type) const {
    return Find(aKey, key_type) != nullptr;
}

std::string TKeyHelperDM::GetOptionFor(std::string_view aKey, TKnownKeyType key_type) const {
    return Get(aKey, key_type).KEY_OPTION;
}

std::string TKeyHelperDM::GetVismaValue(std::string_view aKey, TKnownKeyType key_type) const {
    return Get(aKey, key_type).KEY_VALUE_IN_VISMA;
}

void TKeyHelperDM::SetKnowVismaKeyValue(std::string_view aKey, std::string_view aValue,
                                        TKnownKeyType key_type) {
    // The cast is sound here because the record belongs to this non-const registry.
    const_cast<TKeyRecord&>(Get(aKey, key_type)).KEY_VALUE_IN_VISMA = std::string(aValue);
}

}  // namespace tv
