// The settings pages that the engines' errors send the operator to are the settings window's own:
// each names a page of the settings schema whose table holds the setting.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/settings_schema.h"
#include "export/file_names.h"
#include "import/record_finder.h"

namespace tv {
namespace {

// Finds the schema page whose caption equals `caption` by a linear scan of the pages; it returns
// null when none matches, so each caller asserts non-null before using the page.
const TSettingsPageDef* PageOf(std::string_view caption) {
    const auto& pages = SettingsSchema().Pages();
    auto page = std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return p.Caption == caption; });
    return page == pages.end() ? nullptr : &*page;
}

// True only when the schema knows `table` and one of its fields is named `field`; an unknown table
// gives false rather than failing.
bool HoldsField(const std::string& table, std::string_view field) {
    const TSettingsTableDef* def = SettingsSchema().FindTable(table);
    return def && std::any_of(def->Fields.begin(), def->Fields.end(),
                              [&](const auto& f) { return f.Name == field; });
}

// Only import tables, those whose names start with "CDSImport", that also have a SEARCH_SQL field
// are checked; for each one, ImportSettingsPage must name an existing page that is bound to that
// very table.
TEST(SettingsPageNames, EveryImportKindWithASearchNamesItsOwnPage) {
    for (const TSettingsTableDef& table : SettingsSchema().Tables) {
        if (!table.Name.starts_with("CDSImport") || !HoldsField(table.Name, "SEARCH_SQL")) continue;
        const std::string_view caption = ImportSettingsPage(table.Name);
        const TSettingsPageDef* page = PageOf(caption);
        ASSERT_NE(page, nullptr) << table.Name << ": " << caption;
        EXPECT_EQ(page->Table, table.Name) << caption;
    }
}

TEST(SettingsPageNames, EveryFileNameTemplateNamesThePageThatHoldsIt) {
    // Walks the kinds by value from 0 through SupplierInvoice, so it covers only values up to
    // SupplierInvoice.
    for (int k = 0; k <= static_cast<int>(TFileNameKind::SupplierInvoice); ++k) {
        const auto kind = static_cast<TFileNameKind>(k);
        const std::string_view caption = FileNameSettingsPage(kind);
        // AccountingYear is expected to name no page at all, so it must give an empty caption and
        // is skipped.
        if (kind == TFileNameKind::AccountingYear) {
            EXPECT_EQ(caption, "") << "the chart of accounts has no page";
            continue;
        }
        const TSettingsPageDef* page = PageOf(caption);
        ASSERT_NE(page, nullptr) << k << ": " << caption;
        // The template field must be held by the page's own table, so a caption that leads to a
        // page showing another table fails here.
        EXPECT_TRUE(HoldsField(page->Table, FileNameDef(kind).TemplateField)) << caption;
    }
}

}  // namespace
}  // namespace tv
