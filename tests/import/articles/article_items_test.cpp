// What the article import writes back into the loaded document, and how it ends on items and
// settings it cannot take.

#include "tests/import/articles/article_support.h"

namespace tv {
namespace {

using test::Lines;

// Each test gets a new world built from the demo company seed and opened in the constructor. The
// cases looped inside one test share that world, so whatever one case leaves in the settings or
// the registry, the next case sees.
class ArticleItems : public ::testing::Test {
protected:
    ArticleItems() : world_({"kit/demo_company.sql"}) { world_.Open(); }

    // Loads a file of these root children, runs the article check unless told not to, and answers
    // the import's event lines with its result.
    std::vector<std::string> Import(const std::string& body, bool check = true) {
        // EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros need a void function,
        // and this one returns the event lines. A failed load is recorded, and the check and
        // import still run on whatever document is loaded.
        EXPECT_TRUE(
            world_.Import().LoadXML(world_.WriteFile("items.xml", "<quorvel>" + body + "</quorvel>")));
        // The check registers the keys that the import looks up. Cases with check=false reach the
        // import with nothing registered, which is how the keyless item and the "not registered"
        // key produce their errors.
        if (check) test::RunChecks(world_, {"CheckArticles"});
        // The last returned line is "ImportArticles true" or "ImportArticles false", so the
        // import's result is compared as part of the event lines.
        return test::Imported(world_, "ImportArticles", &TDMImport::ImportArticles);
    }
    const TXMLNode& Item(size_t position) {
        // The FindNode and ChildNode results are dereferenced unchecked, so the loaded document
        // must have an articles element with a child at that position.
        return *world_.Import().XMLDocument1.DocumentElement()->FindNode("articles")->ChildNode(position);
    }

    test::TImportWorld world_;
};

// ImportArticles writes a vismakey attribute onto each item it handled. On a changed article it
// also drops ARTICLE_NUMBER and ARTICLE_INACTIVE, while a created article keeps ARTICLE_NUMBER.
TEST_F(ArticleItems, TheNumberGoesIntoTheLoadedDocumentWithoutTheNumberAndInactiveElements) {
    ASSERT_TRUE(world_.Import().LoadXML(test::FixturePath("import/articles/articles.xml")));
    ASSERT_TRUE(world_.Import().CheckArticles());
    ASSERT_TRUE(world_.Import().ImportArticles());
    EXPECT_FALSE(Item(1).HasAttribute("vismakey"));  // noedit: nothing written
    const TXMLNode& created = Item(2);
    EXPECT_EQ(created.Attribute("vismakey"), "B100");
    EXPECT_NE(created.FindNode("ARTICLE_NUMBER"), nullptr);  // a new article keeps the number it asked for
    EXPECT_EQ(created.FindNode("ARTICLE_INACTIVE"), nullptr);
    EXPECT_EQ(Item(3).Attribute("vismakey"), "1");  // written before its supplier article number failed
    const TXMLNode& changed = Item(4);
    EXPECT_EQ(changed.Attribute("vismakey"), "A100");
    EXPECT_EQ(changed.FindNode("ARTICLE_NUMBER"), nullptr);
    EXPECT_EQ(changed.FindNode("ARTICLE_INACTIVE"), nullptr);
    // The registry in articles_test holds this key as "a300", trimmed and lowercased, but the
    // document keeps the file's spelling.
    EXPECT_EQ(Item(5).Attribute("key"), " a300 ");  // the key stays as the file wrote it
}

// One row of kItemCases. The settings are applied to CDSImportArticlesPrefs before the import and
// blanked after it.
struct ItemCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    bool check;  // the check runs first
    const char* body;
    // The expected event lines as one raw string, which Lines splits for comparison.
    const char* events;
};

// The rows run in this order in a single world. Cases from "an empty sort order" onward depend on
// the reset that follows each case.
const ItemCase kItemCases[] = {
    {"a file without articles", {}, true, "<customers/>", R"(
step Importerar artiklar (9)
+ Importerar artiklar
  [1] Ingen artikel i denna fil
ImportArticles true
)"},
    {"an empty article container", {}, true, "<articles/>", R"(
step Importerar artiklar (9)
+ Importerar artiklar
  [1] Inga artiklar att importera
ImportArticles true
)"},
    {"an item that is no element ends the import", {}, true, "<articles>text</articles>", R"(
step Importerar artiklar (9)
+ Importerar artiklar
  count 1
  [2] Felaktigt XML format saknar artikelinformation
ImportArticles false
)"},
    {"an item without key ends the import", {}, false, "<articles><!-- c --><atArtiklar/></articles>", R"(
step Importerar artiklar (9)
+ Importerar artiklar
  count 2
  [2] Fanns ingen nyckel på denna artikel, omöjligt scenario om ingen modifierat trädet
ImportArticles false
)"},
    {"a key the check did not register ends the import",
     {},
     false,
     "<articles><atArtiklar key='A100'/></articles>",
     R"(
step Importerar artiklar (9)
+ Importerar artiklar
  count 1
  [2] Kunde inte hitta artikel med nyckel [A100]bland registrerade nycklar
ImportArticles false
)"},
    {"an empty sort order is a conversion error",
     {{"SEARCH_ARTICLE_CDX", ""}},
     true,
     "<articles><atArtiklar key='A100'/></articles>",
     R"(
step Importerar artiklar (9)
+ Importerar artiklar
  count 1
  [2] '' is not a valid integer value (inställningen SEARCH_ARTICLE_CDX på sidan "Import - Artiklar")
ImportArticles false
)"},
    {"a search by SQL without a statement",
     {{"SEARCH_ARTICLE_MODE", "1"}, {"SEARCH_ARTICLE_SQL", "  "}},
     true,
     "<articles><atArtiklar key='A100'/></articles>",
     R"(
step Importerar artiklar (9)
+ Importerar artiklar
  count 1
  [2] Inget SQL uttryck satt (inställningen SEARCH_ARTICLE_SQL på sidan "Import - Artiklar")
ImportArticles false
)"},
    {"a statement that fails counts as not found",
     {{"SEARCH_ARTICLE_MODE", "1"}, {"SEARCH_ARTICLE_SQL", "select artnr from nowhere where x = :x"}},
     true,
     "<articles><atArtiklar key='A100' option='noedit'/></articles>",
     R"(
step Importerar artiklar (9)
+ Importerar artiklar
  count 1
  [2] no such table: nowhere
ImportArticles true
)"},
    {"texts the company cannot hold are stored with \"?\" and reported in the article, its supplier "
     "article number and its names in other languages",
     {},
     true,
     "<articles><atArtiklar key='A100'><ARTICLE_NAME>Винт M6</ARTICLE_NAME>"
     "<SUPPLIER_ARTICLE_NUMBER>Б-1</SUPPLIER_ARTICLE_NUMBER><languages><language>"
     "<CODE_OF_ARTICLE_NAME_LANGUAGE_CODE>ru</CODE_OF_ARTICLE_NAME_LANGUAGE_CODE>"
     "<CODE_OF_ARTICLE_NAME_NAME>Винт</CODE_OF_ARTICLE_NAME_NAME></language></languages></atArtiklar>"
     "</articles>",
     R"(
step Importerar artiklar (9)
+ Importerar artiklar
  count 1
  [3] A100, ARTICLE_NAME: tecken som Visma inte kan lagra sparas som "?" ("???? M6")
  [4] VISMA Artikel [A100]
  [3] A100/L10, SUPPLIER_ARTICLE_NUMBER: tecken som Visma inte kan lagra sparas som "?" ("?-1")
  [3] A100/ru, CODE_OF_ARTICLE_NAME_NAME: tecken som Visma inte kan lagra sparas som "?" ("????")
ImportArticles true
)"},
};

TEST_F(ArticleItems, FramesAndErrorsThatEndTheImport) {
    for (const ItemCase& c : kItemCases) {
        for (const auto& [field, value] : c.settings) world_.Set("CDSImportArticlesPrefs", field, value);
        EXPECT_EQ(Import(c.body, c.check), Lines(c.events)) << c.name;
        // Blanking each setting changed here and then restoring SEARCH_ARTICLE_CDX to 17 is needed
        // because an empty sort order is itself a conversion error, as one case shows. Without the
        // restore, every later case would stop on that error.
        for (const auto& [field, value] : c.settings) world_.Set("CDSImportArticlesPrefs", field, "");
        world_.Set("CDSImportArticlesPrefs", "SEARCH_ARTICLE_CDX", "17");
        // Checked after every case, so a case that leaves something pending is named by c.name.
        test::ExpectNothingPending(world_, c.name);
    }
}

}  // namespace
}  // namespace tv
