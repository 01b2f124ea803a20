/*
 * Makes each settings table from its schema entry as an open client dataset and fills it lazily.
 * FindTable looks the component up by name and, when it is absent, creates it from the schema
 * (never for tables the plug-ins own). It then runs and drops any fill that FillOnFirstUse left
 * waiting for that table. Table wraps FindTable and raises for unknown names, while Made only
 * checks for an existing component, so it neither creates nor fills.
 */
#include "core/settings_tables.h"

#include <algorithm>

#include "core/core_messages.h"
#include "platform/data/db_error.h"
#include "platform/rtl/text_compare.h"

namespace tv {

// Any failure while naming, adding fields, indexing or creating deletes the half-made dataset
// before raising again.
TClientDataSet* CreateSettingsDataSet(const TSettingsTableDef& def, TComponent* owner) {
    auto* dataSet = new TClientDataSet(owner);
    try {
        dataSet->SetName(def.Name);
        for (const auto& field : def.Fields) dataSet->FieldDefs().Add(field.Name, field.Type, field.Size);
        // A unique field wins over OrderFields: with both set, the records follow the unique index
        // alone.
        if (!def.UniqueField.empty()) {
            dataSet->AddIndex(def.UniqueField, def.UniqueField, ixUnique);
            dataSet->SetIndexName(def.UniqueField);
        } else if (!def.OrderFields.empty()) {
            dataSet->SetIndexFieldNames(def.OrderFields);
        }
        dataSet->CreateDataSet();
    } catch (...) {
        delete dataSet;
        throw;
    }
    return dataSet;
}

// Each default is set as text, so it converts by the field's own type; any failure cancels the
// appended record before raising.
void AppendDefaultsRecord(TDataSet& dataSet, const TSettingsTableDef& def) {
    dataSet.Append();
    try {
        for (const auto& field : def.Fields)
            if (field.Default) dataSet.FieldByName(field.Name).SetAsString(*field.Default);
        dataSet.Post();
    } catch (...) {
        dataSet.Cancel();
        throw;
    }
}

TSettingsTables::TSettingsTables(TComponent* owner, const TSettingsSchema& schema)
    : TComponent(owner), schema_(schema) {}

TClientDataSet* TSettingsTables::FindTable(std::string_view name) const {
    auto* table = dynamic_cast<TClientDataSet*>(FindComponent(name));
    if (!table) {
        const TSettingsTableDef* def = schema_.FindTable(name);
        if (!def || def->OwnedByPlugins) return nullptr;
        // Making a table the module owns changes what it holds no more than finding it does.
        table = CreateSettingsDataSet(*def, const_cast<TSettingsTables*>(this));
    }
    if (!waiting_.empty()) {
        // The name is matched with letter case ignored, the same way the schema finds tables.
        const auto waiting = std::find_if(waiting_.begin(), waiting_.end(), [&](const TWaitingFill& w) {
            return AnsiSameText(w.Table->Name, table->Name());
        });
        if (waiting != waiting_.end()) {
            // Taken first: a fill that raises is not run again.
            const TFill fill = std::move(waiting->Fill);
            waiting_.erase(waiting);
            fill(*table);
        }
    }
    return table;
}

bool TSettingsTables::Made(std::string_view name) const {
    return dynamic_cast<TClientDataSet*>(FindComponent(name)) != nullptr;
}

void TSettingsTables::FillOnFirstUse(std::string_view name, TFill fill) {
    const TSettingsTableDef* def = schema_.FindTable(name);
    if (!def || def->OwnedByPlugins) DatabaseError(kNoSettingsTable, {name});
    // At most one fill waits per table: the old one is dropped first, and a null fill only drops
    // it.
    std::erase_if(waiting_, [&](const TWaitingFill& w) { return w.Table == def; });
    if (fill) waiting_.push_back({def, std::move(fill)});
}

TClientDataSet& TSettingsTables::Table(std::string_view name) const {
    if (TClientDataSet* table = FindTable(name)) return *table;
    DatabaseError(kNoSettingsTable, {name});
}

}  // namespace tv
