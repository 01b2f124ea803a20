#include "export/running_numbers.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "platform/data/field.h"
#include "platform/ini/ini_file.h"
#include "platform/rtl/debug_check.h"
#include "platform/rtl/file_lock.h"

namespace tv {
namespace {

// The number another run stored, or -1 when the file holds none.
int64_t StoredNumber(std::string_view text) {
    int64_t number = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && number >= 0 ? number : -1;
}

bool Same(const TTakenNumber& a, const TTakenNumber& b) {
    return a.Number == b.Number && a.Field == b.Field;
}

}  // namespace

int64_t TRunningNumbers::Stored(const TField& field) const {
    if (!fShared.FileName) return -1;
    const std::string file = fShared.FileName();
    TReplacedFileLock lock(file);
    return StoredNumber(TIniFile(file).ReadString(fShared.Section, field.FieldName(), ""));
}

void TRunningNumbers::Set(TField& field, int64_t value) {
    fIdentities.Edit();
    try {
        field.SetAsLargeInt(value);
        fIdentities.Post();
    } catch (...) {
        if (fIdentities.IsEditing()) fIdentities.Cancel();
        throw;
    }
}

int TRunningNumbers::Take(std::string_view fieldName) {
    TField* field = fIdentities.FindField(fieldName);
    if (!field) return -1;
    // A number the table holds other than this object left there was set by an operator (the
    // settings window): from it on, numbers may be handed out again, as the operator wants.
    if (const auto left = fLeft.find(field->FieldName());
        left != fLeft.end() && left->second != field->AsLargeInt())
        fHandedOut.erase(field->FieldName());
    const int64_t stored = Stored(*field);
    fIdentities.Edit();
    int number = 0;
    try {
        number = field->AsInteger();
        if (stored > number) {
            // Another run of the program has handed out the numbers below the stored one.
            field->SetAsLargeInt(stored);
            number = field->AsInteger();  // a stored number beyond 32 bits raises the range error
        }
        field->SetAsLargeInt(static_cast<int64_t>(number) + 1);
        fIdentities.Post();
    } catch (...) {
        if (fIdentities.IsEditing()) fIdentities.Cancel();
        throw;
    }
    fLeft[field->FieldName()] = static_cast<int64_t>(number) + 1;
    const bool fresh = fHandedOut[field->FieldName()].insert(number).second;
    TV_DEBUG_CHECK(fresh, "a running number is never handed out twice");
    TTakenNumber taken{field->FieldName(), number};
    fOut.push_back(taken);
    fUnattached.push_back(std::move(taken));
    return number;
}

std::vector<TTakenNumber> TRunningNumbers::TakeUnattached() {
    return std::exchange(fUnattached, {});
}

void TRunningNumbers::Forget(const TTakenNumber& number) {
    const auto same = [&](const TTakenNumber& n) { return Same(n, number); };
    fOut.erase(std::remove_if(fOut.begin(), fOut.end(), same), fOut.end());
    fUnattached.erase(std::remove_if(fUnattached.begin(), fUnattached.end(), same), fUnattached.end());
}

void TRunningNumbers::Confirm(const std::vector<TTakenNumber>& numbers) {
    for (const TTakenNumber& number : numbers) {
        Forget(number);
        fConfirmed.push_back(number);
    }
}

void TRunningNumbers::GiveBack(const std::vector<TTakenNumber>& numbers) {
    // The latest first, so that numbers taken one after the other all go back.
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        Forget(*it);
        if (const auto handed = fHandedOut.find(it->Field); handed != fHandedOut.end())
            handed->second.erase(it->Number);
        TField* field = fIdentities.FindField(it->Field);
        if (!field) continue;
        try {
            if (field->AsInteger() != it->Number + 1) continue;  // a later number is out: skipped
            Set(*field, it->Number);
            fLeft[it->Field] = it->Number;
        } catch (...) {
            // The number stays skipped; the table goes on with the next one.
        }
    }
}

void TRunningNumbers::SaveConfirmed() {
    if (fConfirmed.empty()) return;
    std::optional<TReplacedFileLock> lock;
    if (fShared.FileName) lock.emplace(fShared.FileName());
    // A number still out is saved as not taken: the lowest out per kind, and the table's own value
    // back in place afterwards.
    std::map<std::string, int> lowestOut;
    for (const TTakenNumber& number : fOut) {
        auto [it, added] = lowestOut.try_emplace(number.Field, number.Number);
        if (!added) it->second = std::min(it->second, number.Number);
    }
    std::map<std::string, int64_t> held;
    const auto set = [this](const std::string& name, int64_t value) {
        fIdentities.Edit();
        fIdentities.FieldByName(name).SetAsLargeInt(value);
        fIdentities.Post();
    };
    const auto restore = [&] {
        for (const auto& [name, value] : held) set(name, value);
    };
    try {
        for (const auto& [name, lowest] : lowestOut) {
            held[name] = fIdentities.FieldByName(name).AsLargeInt();
            set(name, lowest);
        }
        fSaveIdentities();
    } catch (...) {
        if (fIdentities.IsEditing()) fIdentities.Cancel();
        restore();
        throw;
    }
    restore();
    fConfirmed.clear();
}

void TRunningNumbers::SaveUsed(const std::vector<TTakenNumber>& used) {
    std::map<std::string, int64_t> next;
    for (const TTakenNumber& number : used) {
        auto [it, added] = next.try_emplace(number.Field, int64_t(number.Number) + 1);
        if (!added) it->second = std::max(it->second, int64_t(number.Number) + 1);
    }
    std::optional<TReplacedFileLock> lock;
    if (fShared.FileName) lock.emplace(fShared.FileName());
    for (const auto& [name, value] : next) {
        TField* field = fIdentities.FindField(name);
        if (!field) continue;
        // Read under the lock already held (Stored would take it again).
        const int64_t stored =
            lock ? StoredNumber(TIniFile(fShared.FileName()).ReadString(fShared.Section, name, "")) : -1;
        const int64_t further = std::max({value, stored, field->AsLargeInt()});
        if (further != field->AsLargeInt()) Set(*field, further);
        fLeft[name] = further;
    }
    fSaveIdentities();
}

int TRunningNumbers::getLopNr(std::string_view field) {
    const int number = Take(field);
    if (number < 0) return number;
    const TTakenNumber taken = fUnattached.back();
    Confirm({taken});
    SaveConfirmed();
    return number;
}

}  // namespace tv
