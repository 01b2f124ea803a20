// A file loaded piece by piece calls the document's load pump between the pieces, so that the
// window keeps answering; what the pump does must not reach the half-built tree.

#include <gtest/gtest.h>

#include <string>

#include "platform/xml/xml_document.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

// A document of `records` elements of about 65 bytes each: 30000 of them make about two megabytes.
std::string Records(int records) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<r>\r\n";
    for (int i = 0; i < records; ++i)
        xml += "\t<c n=\"" + std::to_string(i) + "\"><name>Kund nummer " + std::to_string(i) +
               "</name><city>Sk\xF6vde</city></c>\r\n";
    return xml + "</r>\r\n";
}

TEST(XmlLoadPump, ALargeFileCallsThePumpBetweenItsPiecesAndLoadsWhole) {
    test::TempDir dir;
    const std::string xml = Records(30000);
    const std::string path = dir.Write("big.xml", xml);
    TXMLDocument doc;
    int calls = 0;
    doc.SetLoadPump([&] { ++calls; });
    doc.LoadFromFile(path);
    // Often enough that the window answers between two calls: at least every quarter megabyte.
    EXPECT_GE(calls, 2);
    EXPECT_GE(calls, static_cast<int>(xml.size() >> 18));
    ASSERT_EQ(doc.DocumentElement()->ChildCount(), 30000u);
    EXPECT_EQ(doc.DocumentElement()->ChildNode(29999)->Attribute("n"), "29999");

    // Bytes and text already in memory take no pump.
    calls = 0;
    doc.LoadFromXML("<r><c/></r>");
    EXPECT_EQ(calls, 0);
}

TEST(XmlLoadPump, WhileThePumpRunsTheDocumentRefusesToBeLoadedOrClosed) {
    test::TempDir dir;
    const std::string path = dir.Write("big.xml", Records(30000));
    const std::string other = dir.Write("other.xml", "<other/>");
    TXMLDocument doc;
    int refused = 0;
    doc.SetLoadPump([&] {
        // What a message handled here might try: each is refused and the load goes on.
        auto refuses = [&](auto&& action) {
            try {
                action();
            } catch (const EXMLDocError&) {
                ++refused;
            }
        };
        refuses([&] { doc.LoadFromFile(other); });
        refuses([&] { doc.LoadFromXML("<x/>"); });
        refuses([&] { doc.SetActive(false); });
        doc.SetLoadPump([] {});  // a pump that sets another is no harm
    });
    doc.LoadFromFile(path);
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(doc.DocumentElement()->NodeName(), "r");
    EXPECT_EQ(doc.DocumentElement()->ChildCount(), 30000u);
    // Once loaded, the document is free again.
    doc.LoadFromFile(other);
    EXPECT_EQ(doc.DocumentElement()->NodeName(), "other");
}

TEST(XmlLoadPump, WhatThePumpRaisesEndsTheLoadAndLeavesNoHalfDocument) {
    test::TempDir dir;
    const std::string path = dir.Write("big.xml", Records(30000));
    TXMLDocument doc;
    doc.SetLoadPump([] { throw Exception("stopped"); });
    EXPECT_THROW(doc.LoadFromFile(path), Exception);
    EXPECT_FALSE(doc.Active());
    doc.SetLoadPump({});
    doc.LoadFromFile(path);  // and the document loads again
    EXPECT_EQ(doc.DocumentElement()->ChildCount(), 30000u);
}

}  // namespace
}  // namespace tv
