/*
 * Creates the Rules and RuleItems datasets from the schema and links RuleItems to Rules through
 * the DSRules source, so RuleItems shows only the current rule's items. TAllItems drops that link
 * for its lifetime to reach every item, and restores it when destroyed.
 */
#include "core/rule_tables.h"

#include "core/app_logger.h"
#include "core/core_messages.h"
#include "core/settings_tables.h"

namespace tv {
namespace {
constexpr std::string_view kRulesTable = "Rules";
constexpr std::string_view kRuleItemsTable = "RuleItems";
}  // namespace

TRuleTables::TRuleTables(TComponent* owner, const TSettingsSchema& schema)
    : TComponent(owner),
      rulesDef_(schema.Table(kRulesTable)),
      ruleItemsDef_(schema.Table(kRuleItemsTable)),
      rules_(CreateSettingsDataSet(rulesDef_, this)),
      ruleItems_(CreateSettingsDataSet(ruleItemsDef_, this)),
      dsRules_(new TDataSource(this)) {
    dsRules_->SetName("DSRules");
    dsRules_->SetDataSet(rules_);
    LinkItems();
}

void TRuleTables::LinkItems() {
    ruleItems_->SetMasterSource(dsRules_);
    ruleItems_->SetMasterFields(ruleItemsDef_.MasterField);
}

TRuleTables::TAllItems::TAllItems(TRuleTables& tables) : tables_(tables) {
    tables_.ruleItems_->SetMasterSource(nullptr);
}

TRuleTables::TAllItems::~TAllItems() {
    try {
        // A relink failure is logged rather than thrown, because an exception leaving a destructor
        // would terminate the program.
        tables_.LinkItems();
    } catch (const std::exception& e) {
        AppLogger().LogError(kRelinkFailed, e);
    }
}

}  // namespace tv
