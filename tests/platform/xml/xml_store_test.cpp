// How a document keeps its nodes: a start tag of very many attributes, an element's own text that
// still answers as a text child, room used again when a tree is rebuilt, and values that read back
// as they were written whatever the store did with them in between.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/xml/xml_document.h"
#include "tests/platform/xml/xml_test_util.h"

namespace tv {
namespace {

// A name and its number, appended: GCC 12 took a text put before a temporary string for a copy
// of impossible size.
std::string Numbered(const char* name, int number) {
    return std::string(name).append(std::to_string(number));
}

std::string ManyAttributes(int count, const char* last = "") {
    std::string xml = "<r";
    for (int i = 0; i < count; ++i) xml += " a" + std::to_string(i) + "=\"" + std::to_string(i % 7) + "\"";
    return xml + last + "><c/></r>";
}

TEST(XmlStore, AStartTagOfManyAttributesIsReadWholeAndInOrder) {
    constexpr int kCount = 200000;
    TXMLDocument doc;
    doc.LoadFromXML(ManyAttributes(kCount));
    const TXMLNode* r = doc.DocumentElement();
    ASSERT_EQ(r->Attributes().size(), static_cast<size_t>(kCount));
    EXPECT_EQ(*r->Attributes()[0].Name, "a0");
    EXPECT_EQ(*r->Attributes()[kCount - 1].Name, "a199999");
    EXPECT_EQ(r->Attribute("a199998"), "1");  // 199998 % 7
    EXPECT_EQ(r->ChildCount(), 1u);
    // The same name once more, after all the others, is still found.
    TXMLDocument twice;
    try {
        twice.LoadFromXML(ManyAttributes(kCount, " a150000=\"x\""));
        FAIL() << "a repeated attribute was read";
    } catch (const EXMLParseError& e) {
        EXPECT_EQ(e.Line, 1);
    }
    EXPECT_FALSE(twice.Active());
}

TEST(XmlStore, AnElementsOwnTextAnswersAsOneTextChild) {
    TXMLDocument doc;
    doc.LoadFromXML("<r><a>x</a><b>y</b></r>");
    TXMLNode* a = doc.DocumentElement()->FindNode("a");
    EXPECT_TRUE(a->IsTextElement());
    EXPECT_EQ(a->ChildCount(), 1u);
    TXMLNode* text = a->ChildNode(0);
    EXPECT_EQ(text->NodeType(), TNodeType::ntText);
    EXPECT_EQ(text->ParentNode(), a);
    EXPECT_EQ(text->Text(), "x");
    EXPECT_EQ(a->ChildNode(0), text);  // asked again: the same node
    text->SetText("x2");
    EXPECT_EQ(a->Text(), "x2");

    TXMLNode* b = doc.DocumentElement()->FindNode("b");
    b->AddChild("c");  // text and an element: mixed content
    EXPECT_FALSE(b->IsTextElement());
    EXPECT_EQ(test::Dump(doc), "#document{r{a{\"x2\"},b{\"y\",c}}}");
    b->RemoveChild(b->ChildNode(0));
    b->SetText("z");
    EXPECT_EQ(doc.SaveToXML(), "<?xml version=\"1.0\"?>\r\n<r>\r\n\t<a>x2</a>\r\n\t<b>z</b>\r\n</r>\r\n");
}

TEST(XmlStore, DocumentsKeepTheirOwnNodesWhenAnotherIsFreedOrLoaded) {
    TXMLDocument first, second;
    first.LoadFromXML(
        "<quorvel><customers><atKunder key=\"1\"><NAME>A</NAME></atKunder></customers></quorvel>");
    second.LoadFromXML(
        "<quorvel><customers><atKunder key=\"2\"><NAME>B</NAME></atKunder></customers></quorvel>");
    const TXMLNode* kept = second.DocumentElement()->FindNode("customers")->ChildNode(0);
    first.SetActive(false);
    first.LoadFromXML("<quorvel><articles/></quorvel>");
    EXPECT_EQ(kept->NodeName(), "atKunder");
    EXPECT_EQ(kept->Attribute("key"), "2");
    EXPECT_EQ(kept->FindNode("NAME")->Text(), "B");
    EXPECT_EQ(&kept->OwnerDocument(), &second);
    EXPECT_EQ(test::Dump(first), "#document{quorvel{articles}}");
    // Loading into a document in use replaces all it held.
    second.LoadFromXML("<r a=\"1\">t</r>");
    EXPECT_EQ(test::Dump(second), "#document{r @a=[1]{\"t\"}}");
}

// A node keeps either a text or its children in one place: texts, comments and instructions
// answer as nodes without children, and an element changing between own text, a text child and
// element children keeps what each state holds, through a save, a close and a new load.
TEST(XmlStore, TextsAndChildrenSharingANodesPlaceNeverReadAsEachOther) {
    TXMLDocument doc;
    for (int load = 0; load < 2; ++load) {
        doc.LoadFromXML("<r><a>x</a><b><c/></b><!--k--><?p d?>tail</r>");
        TXMLNode* r = doc.DocumentElement();
        for (size_t i : {2u, 3u, 4u}) {
            TXMLNode* leaf = r->ChildNode(i);
            EXPECT_EQ(leaf->ChildCount(), 0u) << leaf->NodeName();
            EXPECT_TRUE(leaf->ChildNodes().empty()) << leaf->NodeName();
            EXPECT_EQ(leaf->FindNode("c"), nullptr) << leaf->NodeName();
            leaf->ClearChildNodes();
        }
        EXPECT_EQ(r->ChildNode(2)->Text(), "k");
        EXPECT_EQ(r->ChildNode(3)->Text(), "d");
        EXPECT_EQ(r->ChildNode(4)->Text(), "tail");

        TXMLNode* a = r->FindNode("a");
        a->AddChild("n")->SetText("y");  // own text, then a text child beside an element
        EXPECT_EQ(test::Dump(doc), "#document{r{a{\"x\",n{\"y\"}},b{c},<!--k-->,<?p d?>,\"tail\"}}");
        a->SetText("z");  // children, then own text again
        EXPECT_EQ(a->ChildCount(), 1u);
        EXPECT_EQ(a->Text(), "z");
        TXMLNode* b = r->FindNode("b");
        b->SetText("w");
        b->AddChild("m");
        EXPECT_EQ(test::Dump(doc), "#document{r{a{\"z\"},b{\"w\",m},<!--k-->,<?p d?>,\"tail\"}}");
        EXPECT_EQ(doc.SaveToXML(),
                  "<?xml version=\"1.0\"?>\r\n<r><a>z</a><b>w<m/></b><!--k--><?p d?>tail</r>\r\n");
        if (load == 0) doc.SetActive(false);  // the first tree freed with texts and runs side by side
    }
}

// A node knows its name by the name's number in its document: names well past any small count,
// made by the loader and by code, read back as each node's own, and the text and comment names
// stay theirs beside them.
TEST(XmlStore, ManyDifferentNamesEachReadBackOnItsOwnNodes) {
    constexpr int kNames = 70000;
    std::string xml = "<r>";
    for (int i = 0; i < kNames; ++i) xml += "<n" + std::to_string(i) + "/>";
    TXMLDocument doc;
    doc.LoadFromXML(xml + "<!--c-->t</r>");
    TXMLNode* r = doc.DocumentElement();
    r->AddChild("added")->SetAttribute("n69999", "v");
    ASSERT_EQ(r->ChildCount(), static_cast<size_t>(kNames + 3));
    for (int i = 0; i < kNames; i += 997) EXPECT_EQ(r->ChildNode(i)->NodeName(), Numbered("n", i));
    EXPECT_EQ(r->ChildNode(kNames - 1)->NodeName(), "n69999");
    EXPECT_EQ(r->FindNode("n69998"), r->ChildNode(kNames - 2));
    EXPECT_EQ(r->ChildNode(kNames)->NodeName(), "#comment");
    EXPECT_EQ(r->ChildNode(kNames + 1)->NodeName(), "#text");
    EXPECT_EQ(r->ChildNode(kNames + 2)->NodeName(), "added");
    EXPECT_EQ(*r->ChildNode(kNames + 2)->Attributes()[0].Name, "n69999");
    EXPECT_EQ(doc.Node().NodeName(), "#document");
}

// The loader leaves room for the attribute an import writes back: attributes set on loaded
// elements, into that room and past it, keep every value and their order, and an element loaded
// without attributes takes them too.
TEST(XmlStore, AttributesAddedToLoadedElementsKeepTheirValuesAndOrder) {
    for (int loaded : {0, 1, 2, 5}) {
        std::string tag = "<e";
        std::string expected = "<e";
        for (int i = 0; i < loaded; ++i) {
            tag += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
            expected += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        }
        TXMLDocument doc;
        doc.LoadFromXML("<r>" + tag + "/>" + tag + "><c/></e></r>");
        for (TXMLNode* e : doc.DocumentElement()->ChildNodes())
            for (int i = 0; i < 3; ++i) e->SetAttribute(Numbered("n", i), std::string(i * 9, 'v'));
        for (int i = 0; i < 3; ++i)
            expected += " n" + std::to_string(i) + "=\"" + std::string(i * 9, 'v') + "\"";
        EXPECT_EQ(doc.SaveToXML(), "<?xml version=\"1.0\"?>\r\n<r>\r\n\t" + expected + "/>\r\n\t" + expected +
                                       ">\r\n\t\t<c/>\r\n\t</e>\r\n</r>\r\n")
            << loaded << " loaded";
        EXPECT_TRUE(doc.DocumentElement()->ChildNode(0)->RemoveAttribute("n0"));
        EXPECT_EQ(doc.DocumentElement()->ChildNode(0)->Attributes().size(), static_cast<size_t>(loaded + 2));
    }
}

struct ValueCase {
    const char* name;
    std::string value;
};

TEST(XmlStore, ValuesReadBackAsTheyWereWritten) {
    const ValueCase cases[] = {
        {"markup characters", "<a & b> \"c\" 'd'"},
        {"line ends and tabs", "a\r\nb\rc\td\n"},
        {"blanks around", "  x  "},
        {"only blanks", "   "},
        {"letters beyond Latin-1", "\xC3\x85sa \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a long text", std::string(100000, 'x') + "end"},
    };
    for (const char* encoding : {"ISO-8859-1", "UTF-8", "windows-1252"}) {
        TXMLDocument doc;
        doc.SetActive(true);
        doc.SetEncoding(encoding);
        TXMLNode* root = doc.AddChild("quorvel");
        for (const auto& c : cases) {
            TXMLNode* item = root->AddChild("item");
            item->SetAttribute("v", c.value);
            item->AddChild("text")->SetText(c.value);
        }
        TXMLDocument read;
        read.LoadFromBytes(doc.SaveToBytes());
        EXPECT_EQ(read.Encoding(), encoding);
        const TXMLNode* readRoot = read.DocumentElement();
        ASSERT_EQ(readRoot->ChildCount(), std::size(cases)) << encoding;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const TXMLNode* item = readRoot->ChildNode(i);
            EXPECT_EQ(item->Attribute("v"), cases[i].value) << encoding << ": " << cases[i].name;
            EXPECT_EQ(item->FindNode("text")->Text(), cases[i].value) << encoding << ": " << cases[i].name;
        }
    }
}

// An export that writes a file per record empties the tree and builds it again each time: the
// room of the records before is used again and the texts still in the tree stay as they were.
TEST(XmlStore, ATreeRebuiltPerRecordKeepsItsTextsAndUsesItsRoomAgain) {
    TXMLDocument doc;
    doc.SetActive(true);
    TXMLNode* root = doc.AddChild("quorvel");
    root->AddChild("companydata")->SetText("kept");
    const std::string big(4096, 'v');
    for (int record = 0; record < 2000; ++record) {
        TXMLNode* customers = root->FindNode("customers");
        if (customers) root->RemoveChild(customers);
        customers = root->AddChild("customers");
        TXMLNode* customer = customers->AddChild("atKunder");
        customer->SetAttribute("key", std::to_string(record));
        customer->AddChild("NAME")->SetText(big + std::to_string(record));
        customer->AddChild("CITY")->SetText("Ume\xC3\xA5");
        customer->FindNode("CITY")->SetText("G\xC3\xB6teborg");
    }
    EXPECT_EQ(root->FindNode("companydata")->Text(), "kept");
    const TXMLNode* customer = root->FindNode("customers")->ChildNode(0);
    EXPECT_EQ(customer->Attribute("key"), "1999");
    EXPECT_EQ(customer->FindNode("NAME")->Text(), big + "1999");
    EXPECT_EQ(customer->FindNode("CITY")->Text(), "G\xC3\xB6teborg");
    EXPECT_EQ(root->ChildCount(), 2u);
}

TEST(XmlStore, ListsGrownAndShrunkThroughEveryRunSizeKeepTheirItems) {
    // Elements whose lists of attributes and children grow one by one side by side, through every
    // size of run the store pools and past the largest, then lose items and grow again: a run
    // given back to the wrong size would be handed out over a neighbour's items.
    TXMLDocument doc;
    doc.SetActive(true);
    TXMLNode* root = doc.AddChild("r");
    constexpr int kElements = 6, kAttributes = 130, kChildren = 600;
    std::vector<TXMLNode*> elements;
    for (int e = 0; e < kElements; ++e) elements.push_back(root->AddChild(Numbered("e", e)));
    auto value = [](int e, int i) {
        return std::to_string(e) + ":" + std::to_string(i) + std::string((i < 0 ? -i : i) % 23, 'x');
    };
    for (int i = 0; i < kChildren; ++i)
        for (int e = 0; e < kElements; ++e) {
            if (i < kAttributes) elements[e]->SetAttribute(Numbered("a", i), value(e, i));
            elements[e]->AddChild("c")->SetAttribute("n", value(e, i));
        }
    for (int e = 0; e < kElements; ++e)
        for (int i = 0; i < kAttributes; i += 2) elements[e]->RemoveAttribute(Numbered("a", i));
    for (int e = 0; e < kElements; ++e)
        for (int i = 0; i < kAttributes; i += 2) elements[e]->SetAttribute(Numbered("b", i), value(e, -i));
    for (int e = 0; e < kElements; ++e) {
        ASSERT_EQ(elements[e]->Attributes().size(), static_cast<size_t>(kAttributes));
        for (int i = 1; i < kAttributes; i += 2)
            EXPECT_EQ(elements[e]->Attribute(Numbered("a", i)), value(e, i)) << e << " " << i;
        for (int i = 0; i < kAttributes; i += 2)
            EXPECT_EQ(elements[e]->Attribute(Numbered("b", i)), value(e, -i)) << e << " " << i;
        ASSERT_EQ(elements[e]->ChildCount(), static_cast<size_t>(kChildren));
        for (int i = 0; i < kChildren; ++i) EXPECT_EQ(elements[e]->ChildNode(i)->Attribute("n"), value(e, i));
    }
}

// A child list keeps its nodes by number: lists of every size, loaded and grown after the load, in
// a tree that spans many blocks of nodes, answer each child as the node it is, with its parent and
// its place, however the caller walks the list; a second load of the same document reads the same.
TEST(XmlStore, ChildListsOfEverySizeAnswerEachChildAsItsNode) {
    const int counts[] = {1, 3, 1023, 1024, 5000};
    std::string xml = "<r>";
    for (int count : counts) {
        xml += "<list n=\"" + std::to_string(count) + "\">";
        for (int i = 0; i < count; ++i)
            xml += "<c i=\"" + std::to_string(i) + "\"><v>" + std::to_string(i) + "</v></c>";
        xml += "</list>";
    }
    xml += "</r>";
    TXMLDocument doc;
    for (int load = 0; load < 2; ++load) {
        doc.LoadFromXML(xml);
        TXMLNode* r = doc.DocumentElement();
        ASSERT_EQ(r->ChildCount(), std::size(counts));
        for (size_t l = 0; l < std::size(counts); ++l) {
            TXMLNode* list = r->ChildNode(l);
            TXMLNode* added = list->AddChild("added");
            const auto children = list->ChildNodes();
            const size_t count = static_cast<size_t>(counts[l]);
            ASSERT_EQ(children.size(), count + 1) << count;
            size_t i = 0;
            for (TXMLNode* child : children) {
                ASSERT_EQ(child->ParentNode(), list) << count << " " << i;
                if (i < count) {
                    ASSERT_EQ(child->Attribute("i"), std::to_string(i)) << count;
                    ASSERT_EQ(child->FindNode("v")->Text(), std::to_string(i)) << count;
                    ASSERT_EQ(child->FindNode("v")->ParentNode(), child) << count;
                }
                ++i;
            }
            EXPECT_EQ(children.back(), added);
            EXPECT_EQ(children.front(), list->ChildNode(0));
            EXPECT_EQ(children[count / 2]->Attribute("i"), std::to_string(count / 2));
            EXPECT_EQ(std::find(children.begin(), children.end(), added) - children.begin(),
                      static_cast<std::ptrdiff_t>(count));
            EXPECT_EQ(*(children.end() - 2), list->ChildNode(count - 1));
            list->RemoveChild(list->ChildNode(0));
            EXPECT_EQ(list->ChildCount(), count);
            EXPECT_EQ(list->ChildNodes().back(), added);
            EXPECT_EQ(added->ParentNode(), list);
        }
        EXPECT_EQ(r->ParentNode(), &doc.Node());
        EXPECT_EQ(doc.Node().ParentNode(), nullptr);
    }
}

// Nodes and lists given back are used again: a subtree removed and built anew, and lists too large
// for the pools let go and taken by other lists, leave every other node's parent and children as
// they were.
TEST(XmlStore, RoomGivenBackAndTakenAgainLeavesTheRestOfTheTreeAsItWas) {
    TXMLDocument doc;
    doc.LoadFromXML("<r><keep><k>1</k></keep></r>");
    TXMLNode* r = doc.DocumentElement();
    TXMLNode* a = r->AddChild("a");
    TXMLNode* b = r->AddChild("b");
    for (int i = 0; i < 2000; ++i) {
        a->AddChild("x")->SetAttribute("i", std::to_string(i));
        b->AddChild("y")->SetAttribute("i", std::to_string(i));
    }
    a->ClearChildNodes();  // its large list and 2000 nodes given back
    for (int i = 2000; i < 5000; ++i) b->AddChild("y")->SetAttribute("i", std::to_string(i));
    for (int i = 0; i < 3000; ++i) a->AddChild("z")->SetText(std::to_string(i));
    r->RemoveChild(r->FindNode("keep"));
    r->AddChild("keep")->AddChild("k")->SetText("2");
    ASSERT_EQ(b->ChildCount(), 5000u);
    for (int i = 0; i < 5000; i += 7) {
        ASSERT_EQ(b->ChildNode(i)->Attribute("i"), std::to_string(i));
        ASSERT_EQ(b->ChildNode(i)->ParentNode(), b);
    }
    ASSERT_EQ(a->ChildCount(), 3000u);
    for (int i = 0; i < 3000; i += 7) {
        ASSERT_EQ(a->ChildNode(i)->Text(), std::to_string(i));
        ASSERT_EQ(a->ChildNode(i)->ParentNode(), a);
    }
    EXPECT_EQ(r->FindNode("keep")->FindNode("k")->Text(), "2");
    EXPECT_EQ(r->ChildNode(2)->NodeName(), "keep");
}

// A text is kept as its length and its characters: texts of lengths around where the length takes
// another byte, and around where a text is kept on its own, read back whole after being replaced
// so often that the room of the old ones is packed away, as do the texts never changed beside them.
TEST(XmlStore, TextsOfEveryLengthReadBackThroughReplacingAndPacking) {
    const size_t lengths[] = {0, 1, 127, 128, 129, 16383, 16384, 16385, 16390, 70000};
    auto text = [](size_t length, int round) {
        std::string s(length, static_cast<char>('a' + round % 26));
        if (length) s.back() = '.';
        return s;
    };
    TXMLDocument doc;
    doc.LoadFromXML("<r><kept>k</kept></r>");
    TXMLNode* r = doc.DocumentElement();
    std::vector<TXMLNode*> elements, texts;
    for (size_t i = 0; i < std::size(lengths); ++i) {
        elements.push_back(r->AddChild("e"));
        TXMLNode* holder = r->AddChild("m");
        holder->SetText("t");
        texts.push_back(holder->ChildNode(0));  // a text node of its own
    }
    constexpr int kRounds = 60;  // about 5 MB of replaced text
    for (int round = 0; round < kRounds; ++round)
        for (size_t i = 0; i < std::size(lengths); ++i) {
            elements[i]->SetText(text(lengths[i], round));
            texts[i]->SetText(text(lengths[i], round + 1));
        }
    EXPECT_EQ(r->FindNode("kept")->Text(), "k");
    for (size_t i = 0; i < std::size(lengths); ++i) {
        EXPECT_EQ(elements[i]->Text(), text(lengths[i], kRounds - 1)) << lengths[i];
        EXPECT_EQ(texts[i]->Text(), text(lengths[i], kRounds)) << lengths[i];
        EXPECT_EQ(texts[i]->ParentNode()->Text(), text(lengths[i], kRounds)) << lengths[i];
    }
}

}  // namespace
}  // namespace tv
