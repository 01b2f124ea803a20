#include "export/export_module.h"

#include <gtest/gtest.h>

#include "adk/adk_dataset.h"
#include "automation/engine_contexts.h"
#include "platform/ini/ini_file.h"
#include "tests/export/export_world.h"

namespace tv {
namespace {

class ExportModuleTest : public ::testing::Test {
protected:
    std::string IdentityOnDisk(const char* field) {
        return TIniFile(world_.Root("tollvane.ini")).ReadString("identities", field, "<none>");
    }
    test::TExportWorld world_;
};

TEST_F(ExportModuleTest, NamesComeFromTheKindsSettingsAndTheRecordWritten) {
    world_.Open();
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL",
               "kund_$kundnr_$exportdatum_$lopnr_kunder.xml");
    world_.Set("CDSExportCustomersPrefs", "FILE_IDENTITY_FORMAT", "0000");
    world_.Set("CDSLopnr", "LOPNR_EXPORT_KUNDER", "7");
    ASSERT_TRUE(world_.MainDM().AdkDataSet("AdkKunder").AdkNavFind("1001", true, true));
    TExportModule& module = world_.Export();
    EXPECT_EQ(module.generateCustomerFilename(), world_.Unprocessed() + "kund_1001_2010-05-31_0007.xml");
    // A name takes its number; the number is saved once the name's file is in place.
    EXPECT_EQ(IdentityOnDisk("LOPNR_EXPORT_KUNDER"), "<none>");
    EXPECT_EQ(module.generateCustomerFilename(), world_.Unprocessed() + "kund_1001_2010-05-31_0008.xml");
    module.EndRun();  // no file came of either name: both numbers go back
    EXPECT_EQ(module.generateCustomerFilename(), world_.Unprocessed() + "kund_1001_2010-05-31_0007.xml");
}

TEST_F(ExportModuleTest, StoredDefaultsAndTheKindsOwnRunningNumbers) {
    world_.Open();
    TExportModule& module = world_.Export();
    // The stored defaults of contacts and the chart of accounts.
    EXPECT_EQ(module.generateContactsFilename(), world_.Unprocessed() + "kontakter.xml");
    EXPECT_EQ(module.generateAccountingYearFile(), world_.Unprocessed() + "kontoplan.xml");
    world_.Set("CDSExportContactsPrefs", "FILE_MANAGEMENT_TMPL", "kontakter_$lopnr.xml");
    world_.Set("CDSExportAccountingPlanPrefs", "FILE_MANAGEMENT_TMPL", "kontoplan_$lopnr.xml");
    EXPECT_EQ(module.generateContactsFilename(), world_.Unprocessed() + "kontakter_0.xml");
    EXPECT_EQ(module.generateContactsFilename(), world_.Unprocessed() + "kontakter_1.xml");
    EXPECT_EQ(module.generateAccountingYearFile(), world_.Unprocessed() + "kontoplan_0.xml");
    EXPECT_EQ(world_.MainDM().CDSLopnr().FieldByName("LOPNR_EXPORT_KONTAKTER").AsInteger(), 2);
    EXPECT_EQ(world_.MainDM().CDSLopnr().FieldByName("LOPNR_EXPORT_ACCOUNTPLAN").AsInteger(), 1);
    // The default of an empty order template, which has no extension.
    EXPECT_EQ(module.generateOrderFilename(1), world_.Unprocessed() + "Order_2010-05-31");
}

// Two runs of the program on one settings root (two data modules here, each with the numbers it
// loaded) share the running numbers: each number goes to one of them, whichever asks, and the file
// holds the next one.
TEST_F(ExportModuleTest, RunsSharingTheSettingsNeverGetTheSameRunningNumber) {
    test::EventRecorder otherEvents;
    TMainDM other(otherEvents, nullptr, false);
    other.loadSettings();
    TExportModule otherModule(MakeExportContext(other), test::FixedNow);
    TExportModule& module = world_.Export();
    EXPECT_EQ(module.getLopNr("LOPNR_EXPORT_KUNDER"), 0);
    EXPECT_EQ(otherModule.getLopNr("LOPNR_EXPORT_KUNDER"), 1);
    EXPECT_EQ(otherModule.getLopNr("LOPNR_EXPORT_KUNDER"), 2);
    EXPECT_EQ(module.getLopNr("LOPNR_EXPORT_KUNDER"), 3);
    EXPECT_EQ(IdentityOnDisk("LOPNR_EXPORT_KUNDER"), "4");
    EXPECT_EQ(module.getLopNr("LOPNR_EXPORT_ORDER"), 0);  // each kind counts on its own
}

TEST_F(ExportModuleTest, TheSkeletonGoesIntoTheDataModulesDocument) {
    TExportModule& module = world_.Export();
    module.Document().Activate();
    module.createDefaultNodes();
    EXPECT_EQ(world_.MainDM().XMLDocument1().SaveToBytes(), test::FixtureBytes("empty_skeleton.xml"));
    module.Document().Deactivate();
    EXPECT_FALSE(world_.MainDM().XMLDocument1().Active());
}

// A context that lacks a piece is a fault of the host's wiring, told by name when the module is
// made or the piece is first asked for, never a crash.
TEST_F(ExportModuleTest, AContextThatLacksAPieceIsRefusedByName) {
    std::string message;
    try {
        TExportModule module{TExportContext{}};
    } catch (const Exception& e) {
        message = e.Message;
    }
    EXPECT_EQ(message, "Exporten saknar händelseträdet");
    TExportContext context = MakeExportContext(world_.MainDM());
    context.DataSets.AdkKunder = nullptr;
    context.qOrderUrval = nullptr;
    TExportModule module(context, test::FixedNow);
    EXPECT_THROW(module.KitDataSet(&TExportDataSets::AdkKunder), Exception);
    EXPECT_THROW(module.qOrderUrval(), Exception);
    EXPECT_EQ(&module.KitDataSet(&TExportDataSets::ADKKontakter),
              &world_.MainDM().AdkDataSet("ADKKontakter"));
}

// The kit datasets the data module has made so far, in the order of its components.
std::vector<std::string> MadeKitDataSets(const TMainDM& dm) {
    std::vector<std::string> names;
    for (int i = 0; i < dm.ComponentCount(); ++i)
        if (auto* dataSet = dynamic_cast<TAdkDataSet*>(dm.Components(i))) names.push_back(dataSet->Name());
    return names;
}

// What a dataset's fields are made from, as one text per field.
std::vector<std::string> Definitions(const TAdkDataSet& dataSet) {
    std::vector<std::string> lines;
    for (int i = 0; i < dataSet.FieldDefs().Count(); ++i) {
        const TFieldDef& def = dataSet.FieldDefs()[i];
        lines.push_back(def.Name + " " + std::to_string(static_cast<int>(def.DataType)) + " " +
                        std::to_string(def.Size) + (def.Required ? " required" : ""));
    }
    return lines;
}

std::vector<std::string> Values(const TAdkDataSet& dataSet) {
    std::vector<std::string> values;
    for (int i = 0; i < dataSet.FieldCount(); ++i) values.push_back(dataSet.Fields(i).AsString());
    return values;
}

// An export makes a kit dataset when it first reaches it, while the company is open, and the
// dataset is the one the data module made before the company opened: the same fields, a record
// read alike, a record written that the other reads. A head comes with its rows dataset.
TEST_F(ExportModuleTest, AKitDataSetIsMadeWhenFirstReachedAsTheStartMadeIt) {
    TMainDM& dm = world_.MainDM();
    TExportModule& module = world_.Export();
    // Made as the data module made each of its datasets at the start.
    TAdkDataSet reference(nullptr);
    reference.SetDatabase(&dm.AdkDBSRC());
    reference.SetAdkTable(atKunder);
    reference.SetAdkSortOrder(asKundnr);
    dm.connectSPCS();
    EXPECT_EQ(MadeKitDataSets(dm), std::vector<std::string>{});

    TAdkDataSet& customers = module.KitDataSet(&TExportDataSets::AdkKunder);
    EXPECT_EQ(MadeKitDataSets(dm), std::vector<std::string>{"AdkKunder"});
    EXPECT_EQ(&dm.AdkDataSet("adkkunder"), &customers);  // found in any letter case, not made again
    EXPECT_EQ(customers.AdkSortOrder(), asKundnr);
    ASSERT_TRUE(customers.MakeOpen());
    ASSERT_TRUE(reference.MakeOpen());
    EXPECT_EQ(Definitions(customers), Definitions(reference));
    EXPECT_GT(customers.FieldDefs().Count(), 10);
    ASSERT_TRUE(customers.AdkNavFind("1002", true, true));
    ASSERT_TRUE(reference.AdkNavFind("1002", true, true));
    EXPECT_EQ(Values(customers), Values(reference));
    customers.Edit();
    customers.FieldByAdkIndex(1).SetAsString("Bengt Berg");
    customers.Post();
    ASSERT_TRUE(reference.AdkNavFind("1002", true, true));
    EXPECT_EQ(reference.FieldByAdkIndex(1).AsString(), "Bengt Berg");

    TAdkDataSet& orders = module.KitDataSet(&TExportDataSets::AdkOrder);
    EXPECT_EQ(orders.ChildTable(), &dm.AdkDataSet("AdkOrderRader"));
    EXPECT_EQ(&orders, dm.AdkDataSet("AdkOrderRader").MasterTable());
    EXPECT_EQ(MadeKitDataSets(dm), (std::vector<std::string>{"AdkKunder", "AdkOrder", "AdkOrderRader"}));
    EXPECT_THROW(dm.AdkDataSet("AdkKunder2"), Exception);
}

}  // namespace
}  // namespace tv
