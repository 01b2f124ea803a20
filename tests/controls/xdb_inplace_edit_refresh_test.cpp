// The in-place editor while the grid changes under it. A relayout, a column's title caption, its
// colour or its font leave the editor open over its cell with what was typed, with the grid's
// default columns (built from the fields) as with stored ones: the field keeps its value until the
// edit is written, and Enter then writes what was typed. Esc still undoes it, and a change of the
// record under the editor still replaces it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QTest>

#include "controls/xdb_columns.h"
#include "controls/xdb_grid.h"
#include "grid_test_support.h"
#include "platform/data/data_set.h"

namespace tv {
namespace {

class EditorThroughGridChanges : public test::GridTest {
protected:
    // A focused grid over two customers with default or stored columns, its editor opened by F2
    // on the first one's NAME ("Karl") and "sson" typed after the text.
    TXDBGrid* EditingGrid(bool stored) {
        table = test::ClientTable({{"NAME", TFieldType::ftString, 20}, {"CITY", TFieldType::ftString, 20}},
                                  {{"Karl", "Lund"}, {"Eva", "Umeå"}});
        source.SetDataSet(table.get());
        auto* grid = AddGrid<TXDBGrid>(400, 200);
        if (stored) grid->Columns()->SetState(csCustomized);
        EXPECT_EQ(grid->Columns()->State(), stored ? csCustomized : csDefault);
        EXPECT_TRUE(test::FocusOn(*grid));
        grid->SetSelectedIndex(0);
        test::Key(Qt::Key_F2);
        EXPECT_TRUE(grid->EditorMode());
        test::Key(Qt::Key_End);
        test::Type("sson");
        EXPECT_EQ(EditorText(*grid), "Karlsson");
        return grid;
    }
    static std::string EditorText(TXDBGrid& grid) {
        TInplaceEdit* editor = grid.InplaceEditor();
        return editor ? editor->Text() : std::string();
    }
    std::string Name() const { return table->FieldByName("NAME").AsString(); }

    struct Change {
        const char* what;
        std::function<void(TXDBGrid&, TXColumn&)> apply;
    };
    // Changes that leave the columns as they are: each refreshes the grid or the editor only.
    static std::vector<Change> Changes() {
        return {
            {"a relayout", [](TXDBGrid& g, TXColumn&) { g.LayoutChanged(); }},
            {"the title caption", [](TXDBGrid&, TXColumn& c) { c.Title()->SetCaption("Kund"); }},
            {"the colour", [](TXDBGrid&, TXColumn& c) { c.SetColor(clYellow); }},
            {"the font", [](TXDBGrid&, TXColumn& c) { c.Font()->SetStyle({fsBold}); }},
            {"colour and font", [](TXDBGrid&, TXColumn& c) {
                 c.SetColor(clAqua);
                 c.Font()->SetSize(c.Font()->Size() + 4);
             }},
            {"the other column's title caption",
             [](TXDBGrid& g, TXColumn&) { g.Columns()->Items(1)->Title()->SetCaption("Ort"); }},
        };
    }
};

TEST_F(EditorThroughGridChanges, TheEditorStaysOpenWithWhatWasTypedUntilEnterWritesIt) {
    for (const bool stored : {false, true})
        for (const Change& change : Changes()) {
            SCOPED_TRACE(std::string(change.what) + (stored ? ", stored columns" : ", default columns"));
            auto* grid = EditingGrid(stored);
            TXColumn* name = grid->Columns()->Items(0);
            test::Key(Qt::Key_Home);
            change.apply(*grid, *name);
            EXPECT_EQ(grid->Columns()->Items(0), name);
            EXPECT_EQ(grid->SelectedColumn(), name);
            EXPECT_TRUE(grid->EditorMode());
            ASSERT_NE(grid->InplaceEditor(), nullptr);
            EXPECT_TRUE(grid->InplaceEditor()->Visible());
            EXPECT_TRUE(grid->InplaceEditor()->Widget()->hasFocus());
            EXPECT_EQ(EditorText(*grid), "Karlsson");
            EXPECT_EQ(Name(), "Karl");
            // The editor goes on taking keys where its caret was.
            test::Type("Hr ");
            EXPECT_EQ(EditorText(*grid), "Hr Karlsson");
            test::Key(Qt::Key_Enter);
            EXPECT_FALSE(grid->EditorMode());
            EXPECT_EQ(Name(), "Hr Karlsson");
            test::Key(Qt::Key_Down);
            table->First();
            EXPECT_EQ(Name(), "Hr Karlsson");
            delete grid;
        }
}

TEST_F(EditorThroughGridChanges, EscAfterTheChangeStillUndoesWhatWasTyped) {
    for (const bool stored : {false, true})
        for (const Change& change : Changes()) {
            SCOPED_TRACE(std::string(change.what) + (stored ? ", stored columns" : ", default columns"));
            auto* grid = EditingGrid(stored);
            change.apply(*grid, *grid->Columns()->Items(0));
            ASSERT_TRUE(grid->EditorMode());
            test::Key(Qt::Key_Escape);
            EXPECT_FALSE(grid->EditorMode());
            EXPECT_EQ(Name(), "Karl");
            test::Key(Qt::Key_F2);
            EXPECT_EQ(EditorText(*grid), "Karl");
            test::Key(Qt::Key_Enter);
            test::Key(Qt::Key_Down);
            table->First();
            EXPECT_EQ(Name(), "Karl");
            table->Cancel();
            delete grid;
        }
}

TEST_F(EditorThroughGridChanges, AChangeOfTheRecordUnderTheEditorStillReplacesWhatWasTyped) {
    struct Case {
        const char* what;
        std::function<void(TDataSet&)> change;
        const char* text;
    };
    const Case cases[] = {
        {"the field set by the program", [](TDataSet& t) { t.FieldByName("NAME").SetAsString("Nils"); }, "Nils"},
        {"the edit cancelled", [](TDataSet& t) { t.Cancel(); }, "Karl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* grid = EditingGrid(false);
        c.change(*table);
        ASSERT_TRUE(grid->EditorMode());
        EXPECT_EQ(EditorText(*grid), c.text);
        // Nor does a later relayout bring the typed text back.
        grid->LayoutChanged();
        EXPECT_EQ(EditorText(*grid), c.text);
        table->Cancel();
        delete grid;
    }
}

}  // namespace
}  // namespace tv
