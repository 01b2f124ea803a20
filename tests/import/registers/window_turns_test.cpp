// An import whose items report nothing (articles the file names "noedit", found in the company and
// left as they are) still gives the window a turn every few items, so that it answers a click while
// the import runs. Counted in steps and turns, never timed.

#include <gtest/gtest.h>

#include <string>

#include "import/import_xml.h"
#include "tests/import/check_pass/check_support.h"
#include "tests/import/window_turns.h"

namespace tv {
namespace {

constexpr int kArticles = 300;

TEST(ImportWindowTurns, ArticlesFoundAndLeftAsTheyAreGiveTheWindowATurnEveryFew) {
    std::string seed = "INSERT INTO art (artnr, benamning, enhet, momskod, timestamp) VALUES\n";
    std::string file = "<quorvel><articles>";
    for (int i = 0; i < kArticles; ++i) {
        // Appended one part at a time: GCC 12 at -O3 takes a text put before a temporary string for a
        // copy of impossible size.
        const std::string number = std::to_string(i);
        if (i) seed += ",\n";
        seed += "('W";
        seed += number;
        seed += "', 'Vara', 'st', '1', '2024-01-02 09:00:00')";
        file += "<atArtiklar key='W";
        file += number;
        file += "' option='noedit'/>";
    }
    test::TImportWorld world({"kit/demo_company.sql"}, "", seed + ";\n");
    world.Open();
    test::TTurnsSink events;
    world.Context().Events = &events;
    ASSERT_TRUE(world.Import().LoadXML(world.WriteFile("many.xml", file + "</articles></quorvel>")));
    ASSERT_TRUE(world.Import().CheckArticles());
    events.Clear();
    events.Restart();
    ASSERT_TRUE(world.Import().ImportArticles());
    EXPECT_EQ(events.Take(), test::Lines(R"(
step Importerar artiklar (9)
+ Importerar artiklar
  count 300
)")) << "the articles are found and reported on no line";
    EXPECT_EQ(world.Import().ValidArticleKeys.Locate("w299")->KEY_VALUE_IN_VISMA, "W299");
    EXPECT_LE(events.LongestStretch, static_cast<int>(kItemsPerWindowTurn));
}

}  // namespace
}  // namespace tv
