#include "import/key_registry.h"

#include <functional>

#include "import/key_text.h"

namespace tv {

namespace {
size_t HashKey(std::string_view lowerKey) {
    return std::hash<std::string_view>{}(lowerKey);
}
}  // namespace

void TKeyRegistry::Clear() {
    records_.clear();
    index_.Clear();
    next_ = 0;
}

TKeyRecord* TKeyRegistry::Find(std::string_view lowerKey) {
    if (next_ < records_.size() && records_[next_].KEY_KEY_VALUE == lowerKey) return &records_[next_++];
    const uint32_t found = index_.Find(
        HashKey(lowerKey), [&](uint32_t record) { return records_[record].KEY_KEY_VALUE == lowerKey; });
    if (found == TKeyIndex::kNone) return nullptr;
    next_ = size_t{found} + 1;
    return &records_[found];
}

TKeyRecord& TKeyRegistry::Register(std::string_view key, std::string_view option) {
    const std::string lower = LowerKey(TrimView(key));
    if (TKeyRecord* record = Find(lower)) {
        record->KEY_IN_TREE = true;
        return *record;
    }
    TKeyRecord& record = records_.emplace_back();
    record.KEY_KEY_VALUE = lower;
    record.KEY_IN_TREE = true;
    record.KEY_OPTION = option;
    index_.Add(HashKey(lower), static_cast<uint32_t>(records_.size() - 1));
    next_ = records_.size();
    return record;
}

TKeyRecord* TKeyRegistry::Locate(std::string_view key) {
    return Find(LowerKey(key));
}

const TKeyRecord* TKeyRegistry::Locate(std::string_view key) const {
    return const_cast<TKeyRegistry*>(this)->Locate(key);
}

}  // namespace tv
