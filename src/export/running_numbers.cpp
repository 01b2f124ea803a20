#include "export/running_numbers.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "platform/data/field.h"
#include "platform/ini/ini_file.h"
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

int TRunningNumbers::Take(std::string_view fieldName) {
    TField* field = identities_.FindField(fieldName);
    if (!field) return -1;
    int64_t stored = -1;
    if (shared_.FileName) {
        const std::string file = shared_.FileName();
        TReplacedFileLock lock(file);
        stored = StoredNumber(TIniFile(file).ReadString(shared_.Section, field->FieldName(), ""));
    }
    identities_.Edit();
    int number = 0;
    try {
        number = field->AsInteger();
        if (stored > number) {
            // Another run of the program has handed out the numbers below the stored one.
            field->SetAsLargeInt(stored);
            number = field->AsInteger();  // a stored number beyond 32 bits raises the range error
        }
        field->SetAsLargeInt(static_cast<int64_t>(number) + 1);
        identities_.Post();
    } catch (...) {
        if (identities_.IsEditing()) identities_.Cancel();
        throw;
    }
    TTakenNumber taken{field->FieldName(), number};
    out_.push_back(taken);
    unattached_.push_back(std::move(taken));
    return number;
}

std::vector<TTakenNumber> TRunningNumbers::TakeUnattached() {
    return std::exchange(unattached_, {});
}

void TRunningNumbers::Forget(const TTakenNumber& number) {
    const auto same = [&](const TTakenNumber& n) { return Same(n, number); };
    out_.erase(std::remove_if(out_.begin(), out_.end(), same), out_.end());
    unattached_.erase(std::remove_if(unattached_.begin(), unattached_.end(), same), unattached_.end());
}

void TRunningNumbers::Confirm(const std::vector<TTakenNumber>& numbers) {
    for (const TTakenNumber& number : numbers) Forget(number);
    if (!numbers.empty()) unsaved_ = true;
}

void TRunningNumbers::GiveBack(const std::vector<TTakenNumber>& numbers) {
    // The latest first, so that numbers taken one after the other all go back.
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        Forget(*it);
        TField* field = identities_.FindField(it->Field);
        if (!field) continue;
        try {
            if (field->AsInteger() != it->Number + 1) continue;  // a later number is out: skipped
            identities_.Edit();
            field->SetAsLargeInt(it->Number);
            identities_.Post();
        } catch (...) {
            // The number stays skipped; the table goes on with the next one.
            if (identities_.IsEditing()) identities_.Cancel();
        }
    }
}

void TRunningNumbers::SaveConfirmed() {
    if (!unsaved_) return;
    std::optional<TReplacedFileLock> lock;
    if (shared_.FileName) lock.emplace(shared_.FileName());
    // A number still out is saved as not taken: the lowest out per kind, and the table's own value
    // back in place afterwards.
    std::map<std::string, int> lowestOut;
    for (const TTakenNumber& number : out_) {
        auto [it, added] = lowestOut.try_emplace(number.Field, number.Number);
        if (!added) it->second = std::min(it->second, number.Number);
    }
    std::map<std::string, int64_t> held;
    const auto set = [this](const std::string& name, int64_t value) {
        identities_.Edit();
        identities_.FieldByName(name).SetAsLargeInt(value);
        identities_.Post();
    };
    const auto restore = [&] {
        for (const auto& [name, value] : held) set(name, value);
    };
    try {
        for (const auto& [name, lowest] : lowestOut) {
            held[name] = identities_.FieldByName(name).AsLargeInt();
            set(name, lowest);
        }
        saveIdentities_();
    } catch (...) {
        if (identities_.IsEditing()) identities_.Cancel();
        restore();
        throw;
    }
    restore();
    unsaved_ = false;
}

int TRunningNumbers::getLopNr(std::string_view field) {
    const int number = Take(field);
    if (number < 0) return number;
    const TTakenNumber taken = unattached_.back();
    Confirm({taken});
    SaveConfirmed();
    return number;
}

}  // namespace tv
