#include "export/export_document.h"

#include <gtest/gtest.h>

#include "platform/rtl/files.h"
#include "tests/export/export_test_support.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

TEST(ExportDocument, SkeletonsAreWrittenByteForByte) {
    TXMLDocument xml;
    TExportDocument doc(xml);
    doc.Activate();
    doc.createDefaultNodes();
    EXPECT_EQ(xml.SaveToBytes(), test::FixtureBytes("empty_skeleton.xml"));
    doc.createCustomXmlDocument();
    EXPECT_EQ(xml.SaveToBytes(), test::FixtureBytes("sql_skeleton.xml"));
}

TEST(ExportDocument, ContainerReferencesFollowTheSkeleton) {
    TXMLDocument xml;
    TExportDocument doc(xml);
    doc.Activate();
    doc.createDefaultNodes();
    EXPECT_EQ(doc.NodeCustomers->NodeName(), "customers");
    EXPECT_EQ(doc.NodeContacts->NodeName(), "contacts");
    EXPECT_EQ(&doc.Container(ecParcels), doc.NodeParcelArticles);
    EXPECT_EQ(doc.NodeCustom, nullptr);
    // The SQL skeleton leaves none of the sixteen behind: their nodes are gone.
    doc.createCustomXmlDocument();
    EXPECT_EQ(doc.NodeCustom->NodeName(), "custom");
    EXPECT_EQ(doc.NodeContacts, nullptr);
    EXPECT_EQ(doc.NodeAccounting, nullptr);
    EXPECT_THROW(doc.Container(ecCustomers), EXMLDocError);
    doc.Deactivate();
    EXPECT_FALSE(xml.Active());
    EXPECT_EQ(doc.NodeCustom, nullptr);
}

TEST(ExportDocument, EachPerRecordFileHoldsOneSkeleton) {
    TXMLDocument xml;
    TExportDocument doc(xml);
    doc.Activate();
    doc.createDefaultNodes();
    for (const char* key : {"1", "2"}) {
        doc.ClearRoot();
        doc.createDefaultNodes();
        doc.NodeCustomers->AddChild("atKunder")->SetAttribute("key", key);
        EXPECT_EQ(xml.DocumentElement()->ChildCount(), kContainerNames.size());
        EXPECT_EQ(doc.NodeCustomers->ChildCount(), 1u);
    }
}

std::string Saved(const TExportDocument& doc) {
    std::string bytes;
    doc.Content()([&](std::string_view piece) { bytes += piece; });
    return bytes;
}

// A document whose records went to the spool record by record, or in runs, is the same bytes as one
// that kept them: containers spooled and not, left empty, with records after the spooled ones (the
// last record, the records of a run not yet full), and a record holding characters the encoding
// lacks.
TEST(ExportDocument, SpooledRecordsSaveAsTheSameBytes) {
    // `run`: 0 keeps every record in the tree, otherwise records are spooled once that many wait.
    const auto build = [](size_t run) {
        TXMLDocument xml;
        TExportDocument doc(xml);
        doc.Activate();
        doc.createDefaultNodes();
        for (int i = 0; i < 300; ++i) {
            TXMLNode* customer = doc.NodeCustomers->AddChild("atKunder");
            customer->SetAttribute("key", std::to_string(i));
            customer->AddChild("CUSTOMER_NAME")->SetText("Kund <" + std::to_string(i) + "> Åsa € \"x\"");
            customer->AddChild("CUSTOMER_EMPTY");
            if (run && i < 299) {
                doc.SpoolRecords(*doc.NodeCustomers, run);
                EXPECT_LT(doc.NodeCustomers->ChildCount(), run);
            }
        }
        doc.NodeOrders->AddChild("atOrder")->AddChild("ORDER_ROWS")->AddChild("row")->SetText("1");
        if (run) doc.SpoolRecords(*doc.NodeOrders);
        if (run) doc.SpoolRecords(*doc.NodeContacts);
        doc.NodeArticles->AddChild("atArtiklar")->SetAttribute("key", "A");
        return Saved(doc);
    };
    const std::string kept = build(0);
    for (size_t run : {1, 7, 400}) EXPECT_EQ(build(run), kept) << "records spooled in runs of " << run;
    EXPECT_NE(kept.find("\t<contacts/>\r\n"), std::string::npos);
    EXPECT_NE(kept.find("&#8364;"), std::string::npos);
}

// A new skeleton starts without the records spooled for the one before.
TEST(ExportDocument, ANewSkeletonForgetsTheSpool) {
    TXMLDocument xml;
    TExportDocument doc(xml);
    doc.Activate();
    doc.createDefaultNodes();
    doc.NodeCustomers->AddChild("atKunder")->SetAttribute("key", "1");
    doc.SpoolRecords(*doc.NodeCustomers);
    doc.ClearRoot();
    doc.createDefaultNodes();
    EXPECT_EQ(Saved(doc), test::FixtureBytes("empty_skeleton.xml"));
}

TEST(ExportDocument, SaveMakesTheFoldersAndTheFile) {
    test::TempDir dir;
    TXMLDocument xml;
    TExportDocument doc(xml);
    doc.Activate();
    doc.createDefaultNodes();
    doc.Save(dir.Path("export/obehandlade/kunder.xml"));
    EXPECT_EQ(dir.Read("export/obehandlade/kunder.xml"), test::FixtureBytes("empty_skeleton.xml"));
    // The folder path itself, as an empty template yields, cannot be saved to.
    EXPECT_ANY_THROW(doc.Save(dir.Path("export/obehandlade/")));
}

}  // namespace
}  // namespace tv
