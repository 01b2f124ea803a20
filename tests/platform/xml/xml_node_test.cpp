// The node model: what may be put into a document, and how the tree is built and changed.

#include <gtest/gtest.h>

#include "platform/xml/xml_document.h"
#include "tests/platform/xml/xml_test_util.h"

namespace tv {
namespace {

// One row of the character table: name labels the failure output, text is tried both as element
// text and as an attribute value, and accepted says whether both setters must keep it exactly or
// both must throw EXMLDocError.
struct CharCase {
    const char* name;
    std::string text;
    bool accepted;
};

// Exactly what XML 1.0 forbids is refused; everything else, tab and DEL included, is kept.
const CharCase kCharCases[] = {
    {"tab", "a\tb", true},
    {"line feed", "a\nb", true},
    {"carriage return", "a\rb", true},
    {"delete",
     "a\x7F"
     "b",
     true},
    {"C1 control",
     "a\xC2\x85"
     "b",
     true},
    {"euro", "\xE2\x82\xAC", true},
    {"outside the BMP", "\xF0\x9F\x98\x80", true},
    {"NUL", std::string("a\0b", 3), false},
    {"SOH",
     "a\x01"
     "b",
     false},
    {"vertical tab",
     "a\x0B"
     "b",
     false},
    {"form feed",
     "a\x0C"
     "b",
     false},
    {"unit separator",
     "a\x1F"
     "b",
     false},
    {"U+FFFE", "a\xEF\xBF\xBE", false},
    {"U+FFFF", "a\xEF\xBF\xBF", false},
    {"lone UTF-8 lead byte", "a\xC3", false},
    {"Windows-1252 byte", "\xE5r", false},
    {"encoded surrogate", "\xED\xA0\x80", false},
};

// Each case gets a fresh active document whose element already holds "old" as text and as
// attribute "a", so a refused value can be shown to have changed neither.
TEST(XmlNode, TextAndAttributesRefuseExactlyTheCharactersXmlForbids) {
    for (const auto& c : kCharCases) {
        TXMLDocument doc;
        doc.SetActive(true);
        TXMLNode* v = doc.AddChild("v");
        v->SetText("old");
        v->SetAttribute("a", "old");
        if (c.accepted) {
            v->SetText(c.text);
            v->SetAttribute("a", c.text);
            EXPECT_EQ(v->Text(), c.text) << c.name;
            EXPECT_EQ(v->Attribute("a"), c.text) << c.name;
        } else {
            EXPECT_THROW(v->SetText(c.text), EXMLDocError) << c.name;
            EXPECT_THROW(v->SetAttribute("a", c.text), EXMLDocError) << c.name;
            // An attribute that does not exist yet is refused as well, and HasAttribute below
            // shows the refusal left no empty "b" behind.
            EXPECT_THROW(v->SetAttribute("b", c.text), EXMLDocError) << c.name;
            EXPECT_EQ(v->Text(), "old") << c.name;  // a refused value changes nothing
            EXPECT_EQ(v->Attribute("a"), "old") << c.name;
            EXPECT_FALSE(v->HasAttribute("b")) << c.name;
        }
    }
}

// The message names the element and a position counted from 1: in "ab\x01" the third byte is the
// one refused, hence position 3. A character is named by its character reference, while a byte
// that makes no complete character is named as a byte.
TEST(XmlNode, RefusalNamesTheCharacterAndTheElement) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"ab\x01", "Texten i \"CUSTOMER_NAME\" kan inte innehålla tecknet #x1 (position 3)"},
        {"ab\xC3(", "Texten i \"CUSTOMER_NAME\" kan inte innehålla byten 0xC3 (position 3)"},
    };
    for (const Case& c : cases) {
        TXMLDocument doc;
        doc.SetActive(true);
        try {
            doc.AddChild("CUSTOMER_NAME")->SetText(c.text);
            // Reached only when SetText did not throw; ADD_FAILURE rather than FAIL lets the loop
            // go on to the next case.
            ADD_FAILURE() << c.message;
        } catch (const EXMLDocError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// One row of the name table: the name tried and whether AddChild, CreateElement and SetAttribute
// must all accept it.
struct NameCase {
    const char* name;
    bool valid;
};
// Valid names may start with an underscore or a multi-byte UTF-8 letter and may hold a colon,
// hyphen, period or digit after the first character. The empty name, a leading digit, hyphen or
// period, a blank, "<", "&" and the lone byte already refused as a character are all refused.
constexpr NameCase kNameCases[] = {
    {"atKunder", true},  {"OOI_HEAD_DOCUMENT_NUMBER", true},
    {"_a", true},        {"x:y", true},
    {"\xC3\x85r", true}, {"a-b.c1", true},
    {"", false},         {"1abc", false},
    {"a b", false},      {"a<b", false},
    {"-x", false},       {".x", false},
    {"a&b", false},      {"\xE5r", false},
};

// CreateElement makes a node that is attached nowhere, so ChildCount staying 0 shows only that a
// refused AddChild attached nothing.
TEST(XmlNode, ElementAndAttributeNamesMustBeXmlNames) {
    for (const auto& c : kNameCases) {
        TXMLDocument doc;
        doc.SetActive(true);
        TXMLNode* root = doc.AddChild("r");
        if (c.valid) {
            EXPECT_NO_THROW(root->AddChild(c.name)) << c.name;
            EXPECT_NO_THROW(doc.CreateElement(c.name)) << c.name;
            EXPECT_NO_THROW(root->SetAttribute(c.name, "v")) << c.name;
        } else {
            EXPECT_THROW(root->AddChild(c.name), EXMLDocError) << c.name;
            EXPECT_THROW(doc.CreateElement(c.name), EXMLDocError) << c.name;
            EXPECT_THROW(root->SetAttribute(c.name, "v"), EXMLDocError) << c.name;
            EXPECT_EQ(root->ChildCount(), 0u) << c.name;
        }
    }
}

// After name[0] = '1' the same buffer holds "11b", which starts with a digit, so both calls must
// throw although that storage held a valid name three times. Then "b1b" is valid again, and the
// count of 3 shows the refused AddChild added nothing.
TEST(XmlNode, ANameIsCheckedAgainWhenTheTextAtTheSamePlaceChanged) {
    // A writer names its elements from the same strings record after record; a name already found
    // valid is not checked again, but the same buffer holding another name is.
    TXMLDocument doc;
    doc.SetActive(true);
    TXMLNode* root = doc.AddChild("r");
    std::string name = "a1b";
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(root->AddChild(name));
    name[0] = '1';
    EXPECT_THROW(root->AddChild(name), EXMLDocError);
    EXPECT_THROW(root->SetAttribute(name, "v"), EXMLDocError);
    name[0] = 'b';
    EXPECT_NO_THROW(root->SetAttribute(name, "v"));
    EXPECT_EQ(root->ChildCount(), 3u);
    EXPECT_EQ(root->Attribute("b1b"), "v");
}

// Text gives "" for no children and the value of a single text child. It throws for text mixed
// with an element, for several elements and for a lone comment, while the comment node itself
// answers its own content.
TEST(XmlNode, TextIsEmptyWithoutChildrenTheSingleTextOrAnError) {
    TXMLDocument doc;
    doc.LoadFromXML("<r><empty/><one>x</one><mixed>x<b/></mixed><two><a/><b/></two><c><!--n--></c></r>");
    TXMLNode* r = doc.DocumentElement();
    EXPECT_EQ(r->FindNode("empty")->Text(), "");
    EXPECT_EQ(r->FindNode("one")->Text(), "x");
    EXPECT_TRUE(r->FindNode("one")->IsTextElement());
    EXPECT_THROW(r->FindNode("mixed")->Text(), EXMLDocError);
    EXPECT_THROW(r->FindNode("two")->Text(), EXMLDocError);
    EXPECT_THROW(r->FindNode("c")->Text(), EXMLDocError);
    EXPECT_EQ(r->FindNode("c")->ChildNode(0)->Text(), "n");  // a comment gives its own value
}

// ReserveChildNodes only makes room: the count stays 0, an existing text is untouched, and
// reserving 2 still lets three children be added.
TEST(XmlNode, RoomForChildrenAddsNoneAndLeavesATextAsItIs) {
    TXMLDocument doc;
    doc.SetActive(true);
    TXMLNode* r = doc.AddChild("r");
    TXMLNode* empty = r->AddChild("empty");
    empty->ReserveChildNodes(20);
    EXPECT_EQ(empty->ChildCount(), 0u);
    EXPECT_FALSE(empty->HasChildNodes());
    EXPECT_EQ(empty->Text(), "");
    EXPECT_FALSE(empty->IsTextElement());
    TXMLNode* text = r->AddChild("text");
    text->SetText("x");
    text->ReserveChildNodes(5);
    EXPECT_EQ(text->Text(), "x");
    TXMLNode* list = r->AddChild("list");
    list->ReserveChildNodes(2);
    for (const char* name : {"a", "b", "c"}) list->AddChild(name);
    // The dump writes children in braces separated by commas and texts in quotes.
    EXPECT_EQ(test::Dump(doc), "#document{r{empty,text{\"x\"},list{a,b,c}}}");
    // With no encoding set, the declaration names none. Each level is indented by one tab, lines
    // end in CRLF, and an element whose only child is a text is written on one line.
    EXPECT_EQ(doc.SaveToBytes(),
              "<?xml version=\"1.0\"?>\r\n<r>\r\n\t<empty/>\r\n\t<text>x</text>\r\n\t<list>\r\n"
              "\t\t<a/>\r\n\t\t<b/>\r\n\t\t<c/>\r\n\t</list>\r\n</r>\r\n");
}

// SetText drops every existing child, text, element and comment alike, and leaves one text child.
// An empty text leaves no child at all, so the dump shows a bare "a".
TEST(XmlNode, SettingTextReplacesTheChildrenAndAnEmptyTextLeavesNone) {
    TXMLDocument doc;
    doc.LoadFromXML("<r><a>x<b/><!--c--></a></r>");
    TXMLNode* a = doc.DocumentElement()->FindNode("a");
    a->SetText("new");
    EXPECT_EQ(a->ChildCount(), 1u);
    EXPECT_EQ(a->Text(), "new");
    a->SetText("");
    EXPECT_FALSE(a->HasChildNodes());
    EXPECT_EQ(test::Dump(doc), "#document{r{a}}");
}

// The first element of exactly the asked name wins, so the lower-case "customers" with n='1' is
// found. Neither another case nor the comment's node name "#comment" matches.
TEST(XmlNode, FindNodeComparesNamesExactlyAndSkipsComments) {
    TXMLDocument doc;
    doc.LoadFromXML("<r><!--customers--><Customers/><customers n='1'/><customers n='2'/></r>");
    TXMLNode* r = doc.DocumentElement();
    EXPECT_EQ(r->FindNode("customers")->Attribute("n"), "1");
    EXPECT_EQ(r->FindNode("CUSTOMERS"), nullptr);
    EXPECT_EQ(r->FindNode("#comment"), nullptr);
}

// Setting a name that is already present changes its value where it stands, while new names go to
// the end. RemoveAttribute reports whether anything was removed, so a second removal gives false.
TEST(XmlNode, AttributesKeepTheirOrderAndAnAbsentOneReadsEmpty) {
    TXMLDocument doc;
    doc.SetActive(true);
    TXMLNode* c = doc.AddChild("atKontakter");
    c->SetAttribute("customerkey", "1");
    c->SetAttribute("supplierkey", "2");
    c->SetAttribute("key", "3");
    c->SetAttribute("customerkey", "4");  // changed in place
    EXPECT_EQ(doc.SaveToXML(),
              "<?xml version=\"1.0\"?>\r\n<atKontakter customerkey=\"4\" supplierkey=\"2\" key=\"3\"/>\r\n");
    EXPECT_FALSE(c->HasAttribute("option"));
    EXPECT_EQ(c->Attribute("option"), "");
    EXPECT_TRUE(c->RemoveAttribute("supplierkey"));
    EXPECT_FALSE(c->RemoveAttribute("supplierkey"));
    EXPECT_EQ(c->Attributes().size(), 2u);
}

// Once a document element exists, AddChild on the document throws. SetDocumentElement instead
// replaces the old element together with its child, as the dump shows.
TEST(XmlNode, TheDocumentElementIsReplacedAndOnlyOneIsAllowed) {
    TXMLDocument doc;
    doc.SetActive(true);
    doc.SetDocumentElement(doc.CreateElement("old"));
    doc.DocumentElement()->AddChild("child");
    EXPECT_THROW(doc.AddChild("second"), EXMLDocError);
    TXMLNode* fresh = doc.CreateElement("quorvel");
    doc.SetDocumentElement(fresh);
    EXPECT_EQ(doc.DocumentElement(), fresh);
    EXPECT_EQ(test::Dump(doc), "#document{quorvel}");
}

// Each round clears the root and builds the same skeleton again, so only the last round's key 2
// remains. RemoveChild refuses a node that is not a child, here the root itself.
TEST(XmlNode, ChildrenAreRemovedAndTheSkeletonRebuiltPerRecord) {
    TXMLDocument doc;
    doc.SetActive(true);
    TXMLNode* root = doc.AddChild("quorvel");
    for (int record = 0; record < 3; ++record) {
        root->ClearChildNodes();
        root->AddChild("companydata");
        root->AddChild("customers")->AddChild("atKunder")->SetAttribute("key", std::to_string(record));
    }
    EXPECT_EQ(test::Dump(doc), "#document{quorvel{companydata,customers{atKunder @key=[2]}}}");
    TXMLNode* customers = root->FindNode("customers");
    root->RemoveChild(customers);
    EXPECT_EQ(root->ChildCount(), 1u);
    EXPECT_THROW(root->RemoveChild(root), EXMLDocError);
}

// AppendChild takes a out of r into b. It refuses a into b, since b now contains a and that would
// make a cycle, as well as a into itself, a node of another document and null.
TEST(XmlNode, AppendChildMovesAnElementButRefusesCyclesAndStrangers) {
    TXMLDocument doc, other;
    doc.SetActive(true);
    other.SetActive(true);
    TXMLNode* root = doc.AddChild("r");
    TXMLNode* a = root->AddChild("a");
    TXMLNode* b = root->AddChild("b");
    b->AppendChild(a);
    EXPECT_EQ(test::Dump(doc), "#document{r{b{a}}}");
    EXPECT_THROW(a->AppendChild(b), EXMLDocError);
    EXPECT_THROW(a->AppendChild(a), EXMLDocError);
    EXPECT_THROW(root->AppendChild(other.CreateElement("x")), EXMLDocError);
    EXPECT_THROW(root->AppendChild(nullptr), EXMLDocError);
}

// A position equal to the count throws EXMLDocError rather than returning null.
TEST(XmlNode, ChildPositionsOutsideTheListRaise) {
    TXMLDocument doc;
    doc.LoadFromXML("<r><a/></r>");
    EXPECT_NO_THROW(doc.DocumentElement()->ChildNode(0));
    EXPECT_THROW(doc.DocumentElement()->ChildNode(1), EXMLDocError);
}

// While inactive, DocumentElement answers null but SetEncoding, Node and SaveToBytes throw.
// Deactivating discards both the tree and the encoding, so activating again starts empty.
TEST(XmlDocument, AnInactiveDocumentHoldsNothingAndRefusesWork) {
    TXMLDocument doc;
    EXPECT_FALSE(doc.Active());
    EXPECT_EQ(doc.DocumentElement(), nullptr);
    EXPECT_THROW(doc.SetEncoding("ISO-8859-1"), EXMLDocError);
    EXPECT_THROW(doc.Node(), EXMLDocError);
    EXPECT_THROW(doc.SaveToBytes(), EXMLDocError);
    doc.SetActive(true);
    doc.SetEncoding("ISO-8859-1");
    doc.AddChild("quorvel");
    doc.SetActive(false);  // discards the content
    doc.SetActive(true);
    EXPECT_EQ(doc.DocumentElement(), nullptr);
    EXPECT_EQ(doc.Encoding(), "");
}

// The chain is 100001 elements deep. Without indentation the closing tags follow each other
// directly and only the last is followed by CRLF. Clearing the document node's children removes
// the document element.
TEST(XmlDocument, ADeepTreeBuiltInCodeIsSavedAndFreed) {
    TXMLDocument doc;
    doc.SetActive(true);
    doc.SetIndent(false);
    TXMLNode* n = doc.AddChild("d");
    for (int i = 0; i < 100000; ++i) n = n->AddChild("d");
    std::string bytes = doc.SaveToBytes();
    EXPECT_EQ(bytes.substr(bytes.size() - 10), "</d></d>\r\n");
    doc.Node().ClearChildNodes();
    EXPECT_EQ(doc.DocumentElement(), nullptr);
}

}  // namespace
}  // namespace tv
