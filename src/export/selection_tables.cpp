#include "export/selection_tables.h"

#include "export/export_messages.h"
#include "platform/data/field.h"
#include "platform/rtl/debug_check.h"
#include "platform/rtl/format.h"
#include "platform/rtl/key_fold.h"
#include "platform/rtl/trim.h"

namespace tv {
namespace {

// A unique key is refused at post, but the rows keep the order they were added in.
TClientDataSet* NewSelection(TComponent* owner, std::string_view name, std::string_view column,
                             TFieldType type, int size, bool unique) {
    auto* table = new TClientDataSet(owner);
    table->SetName(std::string(name));
    table->FieldDefs().Add(std::string(column), type, size);
    if (unique) table->AddIndex(std::string(column), std::string(column), ixUnique);
    table->CreateDataSet();
    return table;
}

TClientDataSet* NewTimestampSelection(TComponent* owner) {
    auto* table = new TClientDataSet(owner);
    table->SetName("CDSTimeStampUrval");
    table->FieldDefs().Add("key", TFieldType::ftString, 60);
    table->FieldDefs().Add("timestamp", TFieldType::ftFloat, 0);
    table->CreateDataSet();
    return table;
}

constexpr TFieldType kText = TFieldType::ftString;
constexpr TFieldType kNumber = TFieldType::ftFloat;

}  // namespace

TSelectionTables::TSelectionTables(TComponent* owner)
    : TComponent(owner),
      articles_(NewSelection(this, "CDSArtikelUrval", "artnr", kText, 60, false)),
      best_(NewSelection(this, "CDSBestUrval", "doknr", kNumber, 0, false)),
      contacts_(NewSelection(this, "CDSKontaktUrval", "key", kText, 60, true)),
      customers_(NewSelection(this, "CDSKundUrval", "kundnr", kText, 30, true)),
      invoices_(NewSelection(this, "CDSFakturaUrval", "doknr", kNumber, 0, false)),
      offers_(NewSelection(this, "CDSOffertUrval", "doknr", kNumber, 0, false)),
      orders_(NewSelection(this, "CDSOrderUrval", "doknr", kNumber, 0, false)),
      priceLists_(NewSelection(this, "CDSPrislistUrval", "prisl", kText, 30, false)),
      supplierInvoices_(NewSelection(this, "CDSLevFakturaUrval", "doknr", kNumber, 0, false)),
      suppliers_(NewSelection(this, "CDSLeverantorUrval", "levnr", kText, 30, false)),
      timestamps_(NewTimestampSelection(this)) {}

void TKeyList::Add(std::string_view key) {
    // A key is at most a kit field long: a register would need some hundred million records.
    TV_DEBUG_CHECK(text_.size() + key.size() <= UINT32_MAX, "the keys of a selection fit in 4 GB");
    text_ += key;
    ends_.push_back(static_cast<uint32_t>(text_.size()));
}

TClientDataSet& TSelectionTables::ToFillAfresh(TSelectionTable table) {
    // The two tables that can stand for rows are reached without their accessors, which post them.
    if (table == &TSelectionTables::CDSKundUrval) {
        standingCustomers_.reset();
        return *customers_;
    }
    if (table == &TSelectionTables::CDSPrislistUrval) {
        standingCodes_.reset();
        return *priceLists_;
    }
    return (this->*table)();
}

void TSelectionTables::PostStanding(TDataSet& table) const {
    // The keys are taken first: a failure part-way leaves the rows posted so far and stands for
    // nothing more.
    if (&table == customers_ && standingCustomers_) {
        const std::shared_ptr<const TKeyList> keys = std::move(standingCustomers_);
        for (size_t i = 0; i < keys->Count(); ++i) AppendSelectionKey(table, TrimView((*keys)[i]));
    } else if (&table == priceLists_ && standingCodes_) {
        const std::shared_ptr<const TKeyList> keys = std::move(standingCodes_);
        std::string code;
        for (size_t i = 0; i < codeCount_; ++i) {
            code.assign(kCustomerPriceListPrefix);
            code += (*keys)[i];
            AppendSelectionKey(table, code);
        }
    }
}

bool TSelectionTables::StandForCustomers(TDataSet& table, std::shared_ptr<const TKeyList> keys) {
    if (&table != customers_ || standingCustomers_ || !table.IsEmpty()) return false;
    const size_t size = static_cast<size_t>(table.Fields(0).Size());
    for (size_t i = 0; i < keys->Count(); ++i) {
        const std::string_view key = (*keys)[i];
        const std::string_view trimmed = TrimView(key);
        // Trimming took nothing but blanks at the end, which the company's keys ignore: the row
        // finds the record it was read from. Kit keys are unique, so no two rows then clash.
        if (trimmed.empty() || trimmed.size() > size || !SameKeyText(trimmed, key)) return false;
    }
    standingCustomers_ = std::move(keys);
    return true;
}

std::shared_ptr<const TKeyList> TSelectionTables::WalkedCustomers(const TDataSet& table) const {
    if (&table != customers_ || !table.IsEmpty()) return nullptr;
    return standingCustomers_;
}

void TSelectionTables::StandForCodes(std::shared_ptr<const TKeyList> keys) {
    TV_DEBUG_CHECK(priceLists_->IsEmpty(), "codes stand for rows only in an empty price-list selection");
    standingCodes_ = std::move(keys);
    codeCount_ = 0;
}

bool TSelectionTables::StandForNextCode(std::string_view number) {
    if (!standingCodes_ || codeCount_ >= standingCodes_->Count() || (*standingCodes_)[codeCount_] != number)
        return false;
    ++codeCount_;
    return true;
}

void AppendSelectionKey(TDataSet& selection, std::string_view key) {
    selection.Append();
    try {
        selection.Fields(0).SetAsString(key);
        selection.Post();
    } catch (const EDatabaseError& e) {
        selection.Cancel();
        // The dataset's own words say nothing of which key: the operator is told first.
        if (std::string_view(e.what()) != kKeyViolation) throw;
        throw ESelectionKeyTwice(Format(kSelectionKeyTwice, {std::string(key)}) + e.what());
    } catch (...) {
        selection.Cancel();
        throw;
    }
}

}  // namespace tv
