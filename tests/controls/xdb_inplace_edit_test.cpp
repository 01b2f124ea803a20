// The data grid's in-place editor with its button and lists: the list's rows and width within the
// column's limits, its place on the screen (below, above, against the bottom) and its sliding open
// on the clock; the keys and the button that open and close it; completion while typing, keypad
// stepping and clearing; closing the editor with the choice; and the lookup grid's columns.

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include "controls/xdb_columns.h"
#include "controls/xdb_grid.h"
#include "controls/xdb_inplace_edit_layout.h"
#include "controls/xdb_popup_lists.h"
#include "controls/xdb_popup_pick_list.h"
#include "grid_test_support.h"
#include "platform/data/data_set.h"
#include "platform/gui/menu.h"
#include "platform/gui/screen.h"

namespace tv {
namespace {

// LimitListRows caps the row count at the column's DropDownRows, with 0 meaning 20, a negative
// value meaning every item, and at least 1 row even with no items. So 50 of 35 gives 35, 7 of 35
// gives 7, and 3 of 0 gives 1.
TEST(InplaceListLimits, RowsAndWidthsKeepWithinTheColumnsLimits) {
    struct RowCase {
        int dropDownRows, count, rows;
    };
    const RowCase rowCases[] = {
        {0, 35, 20}, {50, 35, 35}, {-1, 35, 35}, {7, 35, 7}, {35, 35, 35}, {0, 12, 12}, {0, 0, 1}, {3, 0, 1},
    };
    for (const RowCase& c : rowCases)
        EXPECT_EQ(LimitListRows(c.dropDownRows, c.count), c.rows) << c.dropDownRows << " of " << c.count;

    // LimitListWidth uses DropDownWidth when it is positive and no wider than the content, else
    // the content width. The result is at least editorWidth + 2. When DropDownWidth is 0 it is
    // also capped at 800. So 0 of 900 gives 800, 400 of 300 gives 300, 60 of 300 gives 102, and -1
    // of 900 gives the uncapped 900.
    struct WidthCase {
        int dropDownWidth, width, editorWidth, result;
    };
    const WidthCase widthCases[] = {
        {0, 300, 100, 300},  {0, 900, 100, 800},  {150, 300, 100, 150}, {400, 300, 100, 300},
        {0, 50, 100, 102},   {60, 300, 100, 102}, {-1, 900, 100, 900},
    };
    // Streaming the inputs names the failing case, because the loop shares one assertion line.
    for (const WidthCase& c : widthCases)
        EXPECT_EQ(LimitListWidth(c.dropDownWidth, c.width, c.editorWidth), c.result)
            << c.dropDownWidth << " of " << c.width;
}

// Every case uses an editor 100 wide and 19 high in an 800×600 work area. Below, the list starts
// one pixel left of the editor and one pixel under its bottom: at (100,100) that is left 99 and
// top 100+19+1=120.
TEST(InplaceListPlacement, BelowAboveOrAgainstTheWorkAreasBottom) {
    const TRect workArea{0, 0, 800, 600};
    struct Case {
        const char* what;
        TPoint editor;
        int listWidth, listHeight;
        bool rtl, gridStyle;
        TRect bounds;
        bool above;
    };
    // Above: at y 500, below would end at 720, past 600, so the list ends at 499 instead. When
    // neither side fits, 450 high is placed from 600-450=150. At x 700 the list would end at 849,
    // so its right edge moves to the editor's right edge plus one, 801. Right to left at x 20
    // would start at -29, so it falls back to 19.
    const Case cases[] = {
        {"below", {100, 100}, 150, 200, false, false, {99, 120, 249, 320}, false},
        {"above near the bottom", {100, 500}, 150, 200, false, false, {99, 299, 249, 499}, true},
        {"above, grid style a pixel lower", {100, 500}, 150, 200, false, true, {99, 300, 249, 500}, true},
        {"fits neither: against the bottom", {100, 300}, 150, 450, false, false, {99, 150, 249, 600}, false},
        {"cut to the work area's height", {100, 300}, 150, 900, false, false, {99, 0, 249, 600}, false},
        {"past the right edge: right edges line up", {700, 100}, 150, 100, false, false, {651, 120, 801, 220}, false},
        {"right to left lines up on the right", {300, 100}, 150, 100, true, false, {251, 120, 401, 220}, false},
        {"right to left, not past the left edge", {20, 100}, 150, 100, true, false, {19, 120, 169, 220}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two literal arguments are the editor's width (100) and height (19).
        const TListPlacement place =
            PlaceDropDownList(c.editor, 100, 19, c.listWidth, c.listHeight, workArea, c.rtl, c.gridStyle);
        EXPECT_EQ(place.bounds.Left, c.bounds.Left);
        EXPECT_EQ(place.bounds.Top, c.bounds.Top);
        EXPECT_EQ(place.bounds.Right, c.bounds.Right);
        EXPECT_EQ(place.bounds.Bottom, c.bounds.Bottom);
        EXPECT_EQ(place.above, c.above);
    }
}

// Fixture for the grid's in-place editor. It builds the grid over a one-record client table bound
// to the fixture's source.
class InplaceEditList : public test::GridTest {
protected:
    // A focused grid over one record whose NAME is `name`, its column picking from `picks`, with
    // the editor shown.
    TXDBGrid* PickGrid(const std::string& name, const std::string& picks) {
        // NAME is a 20-character string and DUE a date. The single record's DUE value is fixed,
        // and only NAME varies per call.
        table = test::ClientTable({{"NAME", TFieldType::ftString, 20}, {"DUE", TFieldType::ftDate}},
                                  {{name.c_str(), "2026-12-11"}});
        source.SetDataSet(table.get());
        auto* grid = AddGrid<TXDBGrid>(400, 200);
        // The pick values go to the first column, NAME. Its editor style then becomes a pick list
        // (the first list test asserts esPickList).
        grid->Columns()->Items(0)->PickList()->SetCommaText(picks);
        EXPECT_TRUE(test::FocusOn(*grid));
        // The grid is focused before the cell is selected and the editor shown. Focus then moving
        // to the editor is asserted, because the key helpers send keys to the focused widget.
        grid->SetSelectedIndex(0);
        grid->ShowEditor();
        EXPECT_TRUE(test::FocusOn(*Editor(*grid)));
        return grid;
    }
    static TXDBGridInplaceEdit* Editor(TXDBGrid& grid) {
        // Returns nullptr if the grid's editor is of another class. Callers dereference it
        // straight away.
        return dynamic_cast<TXDBGridInplaceEdit*>(grid.InplaceEditor());
    }
    static std::string Numbered(int count) {
        // Builds "Item101,Item102,…" with count entries, each the same width, for a comma-text
        // pick list.
        std::string items;
        // Appended: GCC 12 took a text put before a temporary string for a copy of impossible size.
        for (int i = 1; i <= count; ++i)
            items.append(i > 1 ? "," : "").append("Item").append(std::to_string(100 + i));
        return items;
    }
    // Lets the list slide open to its full height.
    void SlideOpen() { clock.Advance(40 * kListSlideStepMs); }
};

TEST_F(InplaceEditList, TheListShowsTheRowsTheColumnAllows) {
    struct Case {
        int dropDownRows, rows;
    };
    // A column's negative DropDownRows is stored as 0, so it shows 20 rows like 0.
    const Case cases[] = {{0, 20}, {50, 35}, {-1, 20}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropDownRows);
        // A fresh grid per case. The grid is deleted at the end of each pass so only one grid is
        // on the form.
        auto* grid = PickGrid("", Numbered(35));
        grid->Columns()->Items(0)->SetDropDownRows(c.dropDownRows);
        TXDBGridInplaceEdit* editor = Editor(*grid);
        ASSERT_EQ(editor->EditStyle(), esPickList);
        // Alt+Down opens the list. Each case checks visibility before letting the list slide open.
        test::Key(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(editor->ListVisible());
        SlideOpen();
        TXPopupPickList* list = editor->PickList();
        // The full height is the rows' height plus two pixels. With 7 rows of 16 pixels that would
        // be 114.
        EXPECT_EQ(list->Height(), c.rows * list->ItemHeight() + 2);
        // Matches LimitListWidth's lower bound of editor width + 2, since the item texts are
        // narrower than the cell.
        EXPECT_GE(list->Width(), editor->Width() + 2);
        test::Key(Qt::Key_Escape);
        EXPECT_FALSE(editor->ListVisible());
        EXPECT_FALSE(list->Visible());
        delete grid;
    }
}

// Ten items fit the default 20 rows, so the list's final height is ten rows.
TEST_F(InplaceEditList, TheListSlidesOpenARowPerTimerStepBelowTheCell) {
    auto* grid = PickGrid("", Numbered(10));
    TXDBGridInplaceEdit* editor = Editor(*grid);
    test::Key(Qt::Key_F2);
    ASSERT_TRUE(editor->ListVisible());
    TXPopupPickList* list = editor->PickList();
    const int row = list->ItemHeight();
    const TPoint cell = editor->ClientToScreen({0, 0});
    // Same offsets as the "below" placement case: one pixel left of the cell and one pixel under
    // the editor.
    EXPECT_EQ(list->Left(), cell.X - 1);
    EXPECT_EQ(list->Top(), cell.Y + editor->Height() + 1);
    EXPECT_EQ(list->ClientHeight(), row);  // nothing waited inside the drop-down
    // The client height grows by one item height per kListSlideStepMs of the fake clock.
    clock.Advance(kListSlideStepMs);
    EXPECT_EQ(list->ClientHeight(), 2 * row);
    clock.Advance(kListSlideStepMs);
    EXPECT_EQ(list->ClientHeight(), 3 * row);
    SlideOpen();
    EXPECT_EQ(list->Height(), 10 * row + 2);
    // Once the list is fully open no timer is left running.
    EXPECT_EQ(clock.RunningTicks(), 0);
    // The editor kept the focus.
    EXPECT_TRUE(editor->Widget()->hasFocus());
    // F2 toggles: the same key that opened the list closes it.
    test::Key(Qt::Key_F2);
    EXPECT_FALSE(editor->ListVisible());
}

TEST_F(InplaceEditList, InAMirroredGridTheButtonStandsLeftAndTheListEndsAtTheEditorsRightEdge) {
    // A value far wider than the column makes the list wider than editor + 2. Only then do its
    // left and right alignments differ.
    const std::string wide = "Apickvaluefarwiderthanitscolumnis";
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        auto* grid = PickGrid("", "Abc," + wide);
        grid->SetBiDiMode(mirrored ? bdRightToLeft : bdLeftToRight);
        // The editor is hidden and shown again after the BiDi change, and focus on it is asserted
        // anew.
        grid->HideEditor();
        grid->ShowEditor();
        TXDBGridInplaceEdit* editor = Editor(*grid);
        ASSERT_TRUE(test::FocusOn(*editor));
        const TRect button = editor->ButtonRect();
        EXPECT_EQ(button.Width(), editor->ButtonWidth());
        // The button sits at the left edge when mirrored and at the right edge otherwise, always
        // ButtonWidth wide.
        EXPECT_EQ(button.Left, mirrored ? 0 : editor->Width() - editor->ButtonWidth());
        // The line edit keeps its text out of the button by a margin of the button's width on the
        // button's side.
        const QMargins margins = static_cast<QLineEdit*>(editor->Widget())->textMargins();
        EXPECT_EQ(margins.left(), mirrored ? editor->ButtonWidth() : 0);
        EXPECT_EQ(margins.right(), mirrored ? 0 : editor->ButtonWidth());
        test::Key(Qt::Key_F2);
        ASSERT_TRUE(editor->ListVisible());
        TXPopupPickList* list = editor->PickList();
        ASSERT_GT(list->Width(), editor->Width() + 2);
        const TPoint cell = editor->ClientToScreen({0, 0});
        // Mirrored, the list's right edge is the editor's right edge plus one pixel, like the
        // right-to-left placement case. Otherwise its left edge is one pixel left of the cell.
        if (mirrored)
            EXPECT_EQ(list->Left() + list->Width(), cell.X + editor->Width() + 1);
        else
            EXPECT_EQ(list->Left(), cell.X - 1);
        test::Key(Qt::Key_Escape);
        delete grid;
    }
}

TEST_F(InplaceEditList, NearTheScreensBottomTheListOpensAboveAndGrowsUpwards) {
    const TRect workArea = Screen().WorkAreaRect();
    // The form's top is put 140 pixels above the work area's bottom. Ten rows then cannot fit
    // below the cell and the list must open above.
    form.SetBounds(20, workArea.Bottom - 140, 520, 420);
    QApplication::processEvents();
    auto* grid = PickGrid("", Numbered(10));
    TXDBGridInplaceEdit* editor = Editor(*grid);
    test::Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    TXPopupPickList* list = editor->PickList();
    const int row = list->ItemHeight();
    // On the cell's top line; a pick list in the grid's style a pixel lower.
    const int cellTop = editor->ClientToScreen({0, 0}).Y;
    const int bottom = cellTop - 1 + (grid->OptionsExt().Contains(dgGridStyleLists) ? 1 : 0);
    // The list's bottom stays anchored to the line just above the cell from the first step on.
    EXPECT_EQ(list->Top() + list->Height(), bottom);
    const int firstTop = list->Top();
    clock.Advance(kListSlideStepMs);
    // Each slide step raises the top by one row while the bottom stays put, so the list grows
    // upwards.
    EXPECT_EQ(list->Top(), firstTop - row);
    EXPECT_EQ(list->Top() + list->Height(), bottom);
    SlideOpen();
    EXPECT_EQ(list->Height(), 10 * row + 2);
    EXPECT_EQ(list->Top(), bottom - list->Height());
    test::Key(Qt::Key_Escape);
}

TEST_F(InplaceEditList, ChoosingWithTheMouseEndsEditingWithAutoCloseEditor) {
    for (const bool autoClose : {true, false}) {
        SCOPED_TRACE(autoClose);
        auto* grid = PickGrid("Abc", "Abc,Abd,Xyz");
        TXColumn* column = grid->Columns()->Items(0);
        // The option is first removed and then added only for the true pass, so each pass sets it
        // explicitly rather than inheriting the column default.
        TXListOptions options = column->ListOptions() - TXListOptions{loAutoCloseEditor};
        if (autoClose) options.Include(loAutoCloseEditor);
        column->SetListOptions(options);
        TXDBGridInplaceEdit* editor = Editor(*grid);
        test::Key(Qt::Key_F2);
        SlideOpen();
        TXPopupPickList* list = editor->PickList();
        ASSERT_EQ(list->Items()->Count(), 3);
        // Item 2 is "Xyz". The list starts on item 0 because the editor's text is "Abc".
        const TRect third = list->ItemRect(2);
        // childAt finds the child widget of the list under the row. That child receives the mouse
        // events, so the point is mapped into its own coordinates next.
        QWidget* rows = list->Widget()->childAt(third.Left + 5, third.Top + 3 + 1);
        ASSERT_NE(rows, nullptr);
        const QPoint at = rows->mapFrom(list->Widget(), QPoint(third.Left + 5, third.Top + 3));
        EXPECT_EQ(list->ItemIndex(), 0);
        // The pointer is moved onto the row before the click, as a real click would be preceded by
        // hovering.
        QTest::mouseMove(rows, at);
        QTest::mouseClick(rows, Qt::LeftButton, {}, at);
        EXPECT_FALSE(editor->ListVisible());
        QApplication::processEvents();
        // With loAutoCloseEditor the click ends editing as well as closing the list. Without it
        // the editor stays open showing the chosen text.
        EXPECT_EQ(grid->EditorMode(), !autoClose);
        if (grid->EditorMode()) {
            EXPECT_EQ(editor->Text(), "Xyz");
        }
        // In both passes the chosen value reached the field. Cancel then drops the record's
        // pending edit before the grid is deleted.
        EXPECT_EQ(table->FieldByName("NAME").AsString(), "Xyz");
        table->Cancel();
        delete grid;
    }
}

TEST_F(InplaceEditList, KeysOpenCloseAndMoveInTheList) {
    // The record holds "Abd", the middle pick value, so the list opens on index 1.
    auto* grid = PickGrid("Abd", "Abc,Abd,Xyz");
    TXDBGridInplaceEdit* editor = Editor(*grid);
    // Ctrl+Enter opens the list, as do F2 and Alt+Down elsewhere in this fixture.
    test::Key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(editor->ListVisible());
    EXPECT_EQ(editor->PickList()->ItemIndex(), 1);  // the editor's text
    test::Key(Qt::Key_Down);                         // to the list
    EXPECT_EQ(editor->PickList()->ItemIndex(), 2);
    // Enter takes the row the list stands on, "Xyz", into the field and closes only the list.
    test::Key(Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_TRUE(grid->EditorMode());  // Enter closed the list only
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Xyz");
    // Esc closes without taking the row; Tab too.
    test::Key(Qt::Key_Down, Qt::AltModifier);
    // Up would move to "Abd", but Escape discards the move, so the field keeps "Xyz".
    test::Key(Qt::Key_Up);
    test::Key(Qt::Key_Escape);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Xyz");
}

TEST_F(InplaceEditList, TheButtonOpensAndClosesTheListOrClicks) {
    auto* grid = PickGrid("Abc", "Abc,Abd");
    TXDBGridInplaceEdit* editor = Editor(*grid);
    const TRect button = editor->ButtonRect();
    ASSERT_EQ(button.Width(), editor->ButtonWidth());
    EXPECT_EQ(button.Right, editor->Width());
    // The middle of the button rectangle, in the editor widget's coordinates.
    const QPoint on(button.Left + button.Width() / 2, button.Top + button.Height() / 2);
    // A press on the button opens the list at once and shows the button pressed. The release only
    // clears the pressed state.
    QTest::mousePress(editor->Widget(), Qt::LeftButton, {}, on);
    EXPECT_TRUE(editor->ListVisible());
    EXPECT_TRUE(editor->ButtonPressed());
    QTest::mouseRelease(editor->Widget(), Qt::LeftButton, {}, on);
    EXPECT_FALSE(editor->ButtonPressed());
    EXPECT_TRUE(editor->ListVisible());
    // A second press on the button closes the open list without taking a row, so the field keeps
    // "Abc".
    QTest::mousePress(editor->Widget(), Qt::LeftButton, {}, on);
    EXPECT_FALSE(editor->ListVisible());
    QTest::mouseRelease(editor->Widget(), Qt::LeftButton, {}, on);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Abc");

    // An ellipsis button, F2 and Ctrl+Enter click it.
    int clicks = 0;
    grid->OnEditButtonClick = [&](TObject*) { ++clicks; };
    grid->Columns()->Items(0)->SetButtonStyle(cbsEllipsis);
    // RefreshEditor applies the new button style to the shown editor, which then reports
    // esEllipsis.
    grid->RefreshEditor();
    ASSERT_EQ(editor->EditStyle(), esEllipsis);
    QTest::mouseClick(editor->Widget(), Qt::LeftButton, {}, on);
    test::Key(Qt::Key_F2);
    test::Key(Qt::Key_Return, Qt::ControlModifier);
    // One click each from the mouse, F2 and Ctrl+Enter. None of them ends editing.
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(grid->EditorMode());
    // Pressed on the button and released off it: no click.
    QTest::mousePress(editor->Widget(), Qt::LeftButton, {}, on);
    // Released at (3,3), over the text rather than the button, so the count stays at 3.
    QTest::mouseRelease(editor->Widget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 3);
}

TEST_F(InplaceEditList, TypingCompletesFromThePickValues) {
    auto* grid = PickGrid("", "Abc,Abd");
    TXDBGridInplaceEdit* editor = Editor(*grid);
    // Typing "a" matches "Abc" (and "Abd"). The text becomes "abc", keeping the typed case, and
    // "bc" is selected so the next key replaces it.
    test::Type("a");
    EXPECT_EQ(editor->Text(), "abc");
    EXPECT_EQ(editor->SelText(), "bc");
    // "ab" still matches "Abc" first, leaving only "c" selected.
    test::Type("b");
    EXPECT_EQ(editor->Text(), "abc");
    EXPECT_EQ(editor->SelText(), "c");
    // "abd" matches "Abd" in full, so nothing is left to select.
    test::Type("d");
    EXPECT_EQ(editor->Text(), "abd");
    EXPECT_EQ(editor->SelText(), "");
    // No completion inside the text, or for what no value begins with.
    test::Type("x");
    EXPECT_EQ(editor->Text(), "abdx");
}

TEST_F(InplaceEditList, BackspaceWidensTheSelectionWhereTheTextMayNotChange) {
    auto* grid = PickGrid("Abc", "Abc,Abd");
    TXDBGridInplaceEdit* editor = Editor(*grid);
    // Not read-only, but the record may not be put in edit.
    source.SetAutoEdit(false);
    ASSERT_FALSE(editor->ReadOnly());
    editor->SetSelStart(3);
    // With the caret at the end (3), Backspace does not delete. It selects the character before
    // the caret, so the selection starts at 2 and holds "c".
    test::Key(Qt::Key_Backspace);
    EXPECT_EQ(editor->Text(), "Abc");
    EXPECT_EQ(editor->SelStart(), 2);
    EXPECT_EQ(editor->SelText(), "c");
    // A second Backspace extends the selection back by one more character to "bc". The table stays
    // in browse.
    test::Key(Qt::Key_Backspace);
    EXPECT_EQ(editor->SelText(), "bc");
    EXPECT_EQ(table->State(), dsBrowse);
    // Where it may, Backspace deletes.
    source.SetAutoEdit(true);
    // With AutoEdit on, Backspace deletes the selected "bc", leaving "A".
    test::Key(Qt::Key_Backspace);
    EXPECT_EQ(editor->Text(), "A");
}

TEST_F(InplaceEditList, TheKeypadStepsThroughThePickValuesAndWraps) {
    auto* grid = PickGrid("Xyz", "Abc,Abd,Xyz");
    TXDBGridInplaceEdit* editor = Editor(*grid);
    // "Xyz" is the last value, so keypad plus wraps to the first, "Abc", and selects the whole
    // text.
    test::Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(editor->Text(), "Abc");
    EXPECT_EQ(editor->SelText(), "Abc");
    // Keypad minus from the first value wraps to the last, "Xyz". Another minus gives "Abd".
    test::Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(editor->Text(), "Xyz");
    test::Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(editor->Text(), "Abd");
    // Without loSelectNextValue the keypad types.
    TXColumn* column = grid->Columns()->Items(0);
    column->SetListOptions(column->ListOptions() - TXListOptions{loSelectNextValue});
    // Caret after "Abd"; without loSelectNextValue the '+' is inserted as text.
    editor->SetSelStart(3);
    test::Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(editor->Text(), "Abd+");
}

TEST_F(InplaceEditList, DeleteClearsADropDownListValueOnlyWhenAllOfItIsSelected) {
    auto* grid = PickGrid("Abd", "Abc,Abd,Xyz");
    TXColumn* column = grid->Columns()->Items(0);
    // poDropDownList makes the editor read-only, as asserted below. loAllowClearValue lets Delete
    // empty the field.
    column->SetPickOptions(kDefaultPickOptions + TXPickOptions{poDropDownList});
    column->SetListOptions(column->ListOptions() + TXListOptions{loAllowClearValue});
    grid->RefreshEditor();
    TXDBGridInplaceEdit* editor = Editor(*grid);
    ASSERT_TRUE(editor->ReadOnly());
    // Characters 1 to 3, "bd", are a partial selection, so Delete leaves the field at "Abd".
    editor->SetSelStart(1);
    editor->SetSelLength(2);
    test::Key(Qt::Key_Delete);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Abd");
    // With the whole text selected, Delete clears the field to an empty string.
    editor->SelectAll();
    test::Key(Qt::Key_Delete);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "");
}

TEST_F(InplaceEditList, TheLookupGridNumbersItsRowsForAnEmptyListField) {
    auto* grid = PickGrid("", "");
    // A lookup grid list on its own, with the fixture's grid passed as its grid.
    TXPopupGridList list;
    list.SetGrid(grid);
    // The trailing ";" adds an empty list field. The list turns it into a second, auto-numbered
    // column titled "No." and right-aligned.
    list.SetListFields("NAME;");
    ASSERT_EQ(list.Columns()->Count(), 2);
    EXPECT_EQ(list.Columns()->Items(0)->FieldName(), "NAME");
    TXColumn* numbers = list.Columns()->Items(1);
    EXPECT_TRUE(numbers->AutoNumber());
    EXPECT_EQ(numbers->Title()->Caption(), "No.");
    EXPECT_EQ(numbers->Alignment(), taRightJustify);
    EXPECT_EQ(list.Columns()->Items(0)->Title()->Alignment(), taCenter);
    EXPECT_EQ(list.ListFields(), "NAME;");
    // Titles map to columns in order. The second width, "x", is not a number, and only the first
    // width, 120, is checked.
    list.SetListTitles("Namn;Nr");
    list.SetListWidths("120;x");
    EXPECT_EQ(list.ListTitles(), "Namn;Nr");
    EXPECT_EQ(list.Columns()->Items(0)->WidthBase(), 120);
    // Without the final ";" no numbering column.
    list.SetListFields("NAME");
    EXPECT_EQ(list.Columns()->Count(), 1);
    EXPECT_EQ(list.ListTitles(), "NAME");
}

TEST_F(InplaceEditList, EnteringACellOfAnAutoDropDownColumnOpensItsList) {
    auto* grid = PickGrid("Abc", "Abc,Abd");
    TXColumn* column = grid->Columns()->Items(0);
    column->SetListOptions(column->ListOptions() + TXListOptions{loAutoDropDown});
    // Moving to column 1 and back makes the editor enter the NAME cell afresh, which is what
    // triggers the automatic drop-down.
    grid->SetSelectedIndex(1);
    grid->ShowEditor();
    grid->SetSelectedIndex(0);
    grid->ShowEditor();
    TXDBGridInplaceEdit* editor = Editor(*grid);
    EXPECT_FALSE(editor->ListVisible());  // posted, not opened inside the cell change
    QApplication::processEvents();
    EXPECT_TRUE(editor->ListVisible());
    // The open list has the keyboard and hands Esc to the editor.
    QTest::keyClick(editor->PickList()->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(editor->ListVisible());
    // The same cell again does not drop down again.
    grid->RefreshEditor();
    QApplication::processEvents();
    EXPECT_FALSE(editor->ListVisible());
}

TEST_F(InplaceEditList, F2EndsEditingOnAnOpenListOnlyInAnAutoDropDownColumn) {
    // With loAutoCloseEditor F2 takes the row either way; it ends editing only as the close of an
    // automatic drop-down.
    for (const bool autoDropDown : {false, true}) {
        SCOPED_TRACE(autoDropDown);
        auto* grid = PickGrid("Abc", "Abc,Abd,Xyz");
        TXColumn* column = grid->Columns()->Items(0);
        // loAutoCloseEditor is set in both passes. Only loAutoDropDown varies.
        TXListOptions options = column->ListOptions() + TXListOptions{loAutoCloseEditor};
        if (autoDropDown) options.Include(loAutoDropDown);
        column->SetListOptions(options);
        TXDBGridInplaceEdit* editor = Editor(*grid);
        // Lets a posted automatic drop-down open. Without loAutoDropDown, F2 opens the list
        // instead.
        QApplication::processEvents();
        if (!editor->ListVisible()) test::Key(Qt::Key_F2);
        ASSERT_TRUE(editor->ListVisible());
        // Down moves from "Abc" to "Abd". The closing F2 then takes "Abd" in both passes.
        test::Key(Qt::Key_Down);
        test::Key(Qt::Key_F2);
        EXPECT_FALSE(editor->ListVisible());
        QApplication::processEvents();
        // Editing ends only in the automatic drop-down pass.
        EXPECT_EQ(grid->EditorMode(), !autoDropDown);
        EXPECT_EQ(table->FieldByName("NAME").AsString(), "Abd");
        table->Cancel();
        delete grid;
    }
}

TEST_F(InplaceEditList, TheOpenListStandsOnTheTextFoundInThePickDisplay) {
    // Pick texts formatted in the list only: the cell shows "Beta", the list "Beta - B".
    struct Case {
        TXPickOptions options;
        const char* text;
    };
    const Case cases[] = {
        {kDefaultPickOptions + TXPickOptions{poFormatPickText, poFormatListOnly}, "Beta"},
        {kDefaultPickOptions, "Beta"},
    };
    for (const Case& c : cases) {
        // Pick values A, B, C carry the display texts Alpha, Beta, Gamma. The record's "B" is
        // shown in the cell as "Beta".
        auto* grid = PickGrid("B", "A,B,C");
        TXColumn* column = grid->Columns()->Items(0);
        column->PickText()->SetCommaText("Alpha,Beta,Gamma");
        column->SetPickOptions(c.options);
        grid->RefreshEditor();
        TXDBGridInplaceEdit* editor = Editor(*grid);
        ASSERT_EQ(editor->Text(), c.text);
        test::Key(Qt::Key_F2);
        ASSERT_TRUE(editor->ListVisible());
        // The list opens on index 1, the entry for "B", whichever text the list shows for it.
        EXPECT_EQ(editor->PickList()->ItemIndex(), 1);
        EXPECT_EQ(editor->PickList()->Items()->Strings(1),
                  c.options.Contains(poFormatListOnly) ? column->FormatPickText(1) : std::string("Beta"));
        test::Key(Qt::Key_Escape);
        delete grid;
    }
}

TEST_F(InplaceEditList, GridStyleListsDrawThePickListsRowsThemselves) {
    for (const bool gridStyle : {false, true}) {
        auto* grid = PickGrid("Abc", "Abc,Abd");
        // dgGridStyleLists is removed and then added only in the grid-style pass, so each pass
        // sets it explicitly.
        TXDBGridOptionsExt ext = grid->OptionsExt() - TXDBGridOptionsExt{dgGridStyleLists};
        if (gridStyle) ext.Include(dgGridStyleLists);
        grid->SetOptionsExt(ext);
        TXDBGridInplaceEdit* editor = Editor(*grid);
        test::Key(Qt::Key_F2);
        ASSERT_TRUE(editor->ListVisible());
        EXPECT_EQ(editor->PickList()->Style(), gridStyle ? lbOwnerDrawFixed : lbStandard);
        if (gridStyle) {
            // A grid-style list draws its own rows at the grid's default row height.
            EXPECT_EQ(editor->PickList()->ItemHeight(), grid->DefaultRowHeight());
        }
        test::Key(Qt::Key_Escape);
        delete grid;
    }
}

TEST_F(InplaceEditList, ADropDownMenuColumnsButtonDropsItsMenuBeforeClicking) {
    auto* grid = PickGrid("Abc", "");
    TXColumn* column = grid->Columns()->Items(0);
    // The drop-down menu style gives the editor esDropDown, even though there are no pick values.
    column->SetButtonStyle(cbsDropDownMenu);
    grid->RefreshEditor();
    TXDBGridInplaceEdit* editor = Editor(*grid);
    ASSERT_EQ(editor->EditStyle(), esDropDown);
    int clicks = 0;
    int menus = 0;
    grid->OnEditButtonClick = [&](TObject*) { ++clicks; };
    // With no menu attached, F2 fires the button click.
    test::Key(Qt::Key_F2);  // no menu: the button's click
    EXPECT_EQ(clicks, 1);
    // The form owns the menu.
    auto* menu = new TPopupMenu(&form);
    menu->OnPopup = [&](TObject*) { ++menus; };
    column->SetDropDownMenu(menu);
    // With a menu attached, F2 pops the menu up (OnPopup fires) and does not fire
    // OnEditButtonClick.
    test::Key(Qt::Key_F2);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InplaceEditList, TheEditorsHintAndItsPause) {
    auto* grid = PickGrid("Abc", "Abc,Abd");
    grid->SetShowHint(true);
    grid->SetHint("Orders");
    TXColumn* column = grid->Columns()->Items(0);
    column->SetEditorHint("Type a name");
    TXDBGridInplaceEdit* editor = Editor(*grid);
    // The grid's Hint follows the cell its own hint query hinted; the editor takes the main hint.
    THintInfo info;
    // Cell (1, 0), a title cell. Querying its hint changes the grid's Hint, so "Orders" below can
    // only come from the grid's main hint.
    const QPoint title = test::CellPoint(*grid, 1, 0);
    grid->HintQuery({title.x(), title.y()}, info);
    ASSERT_NE(grid->Hint(), "Orders");
    struct Case {
        TXHintOptions options;
        const char* hint;
        bool window;
        int pause;
    };
    // Hidden ones first: a tool tip lingers a moment after it is hidden. hoShowEditorHints alone
    // leaves the editor without hints, so no query runs (-1: the pause stays as it was).
    const Case cases[] = {
        {{}, "Orders", false, 1},
        {{hoEditorHints}, "Type a name", false, 1},
        {{hoEditorHints, hoShowEditorHints}, "Type a name", true, 2},
        {{hoShowEditorHints}, "Orders", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint + std::string(c.window ? " shown" : " not shown"));
        grid->SetHintOptions(c.options);
        grid->RefreshEditor();
        QWidget* line = editor->Widget();
        const QPoint at(5, 5);
        // A tool-tip help event at (5,5) in the line edit, with its global position, as the
        // desktop sends when the pointer rests.
        QHelpEvent query(QEvent::ToolTip, at, line->mapToGlobal(at));
        QCoreApplication::sendEvent(line, &query);
        EXPECT_EQ(editor->Hint(), c.hint);
        // The -1 case runs no hint query, so the pause state it would see is whatever the previous
        // case left.
        if (c.pause >= 0) {
            EXPECT_EQ(grid->HintPauseState(), c.pause);
        }
        // The editor accepts the query in every case, so it is not passed on to the grid's hints.
        EXPECT_TRUE(query.isAccepted());  // not on to the grid's own hints
        // The tool tip counts as shown only if it is visible and has this case's hint.
        EXPECT_EQ(QToolTip::isVisible() && QToolTip::text() == QString(c.hint), c.window);
    }
    QToolTip::hideText();
}

TEST_F(InplaceEditList, TheLookupGridsSearchKeepsThirtyTwoCharactersNotBytes) {
    std::string name;
    // Forty "å" are eighty bytes in UTF-8, two per character.
    for (int i = 0; i < 40; ++i) name += "å";
    table = test::ClientTable({{"NAME", TFieldType::ftString, 100}}, {{"x"}, {name.c_str()}});
    source.SetDataSet(table.get());
    TXPopupGridList list;
    list.SetSearchField("NAME");
    list.SetDataSource(&source);
    // Forty search keystrokes. The search text keeps 32 characters, which is 64 bytes of the name.
    for (int i = 0; i < 40; ++i) list.SearchKey(u'å');
    EXPECT_EQ(list.SearchText(), name.substr(0, 32 * 2));
    // The search moves the list but does not change the field.
    EXPECT_EQ(table->FieldByName("NAME").AsString(), name);
    // Detaches the list from the fixture's source before the list goes out of scope.
    list.SetDataSource(nullptr);
}

// ORDERS with USERID and the lookup field USERNAME (the SIGNATURE of the user with that ID).
class InplaceLookupList : public InplaceEditList {
protected:
    // LookupOrders fills `orders` and returns the users table that USERNAME looks up. It is kept
    // alive as a member for as long as the grids use it.
    InplaceLookupList() {
        users = test::LookupOrders(orders);
        source.SetDataSet(&orders);
    }
    // Deletes the form's controls from last to first, so each index stays valid, while `orders`
    // and `users` still exist.
    ~InplaceLookupList() override {
        while (form.ControlCount() > 0) delete form.Controls(form.ControlCount() - 1);
    }
    // Column 1 is the lookup field. gridStyle picks a lookup grid (deGridList) or a plain data
    // list (deDataList).
    TXDBGrid* LookupGrid(bool gridStyle) {
        auto* grid = AddGrid<TXDBGrid>(400, 200);
        TXDBGridOptionsExt ext = grid->OptionsExt() - TXDBGridOptionsExt{dgGridStyleLists};
        if (gridStyle) ext.Include(dgGridStyleLists);
        grid->SetOptionsExt(ext);
        EXPECT_TRUE(test::FocusOn(*grid));
        // Selecting the USERNAME field puts the editor on the lookup cell.
        grid->SetSelectedField(&orders.FieldByName("USERNAME"));
        grid->ShowEditor();
        EXPECT_TRUE(test::FocusOn(*Editor(*grid)));
        return grid;
    }
    std::unique_ptr<TClientDataSet> users;
    TClientDataSet orders;
};

TEST_F(InplaceLookupList, TheLookupListChoosesTheKey) {
    auto* grid = LookupGrid(false);
    TXDBGridInplaceEdit* editor = Editor(*grid);
    ASSERT_EQ(editor->EditStyle(), esPickList);
    ASSERT_EQ(editor->DataEditor(), deDataList);
    // The list has one row per user (3) and opens on the order's current key, 20.
    test::Key(Qt::Key_F2);
    ASSERT_TRUE(editor->ListVisible());
    SlideOpen();
    TXPopupDataList* list = editor->DataList();
    EXPECT_EQ(list->RowCount(), 3);
    EXPECT_EQ(list->KeyValue().AsUtf8(), "20");
    // Down moves to key 30. Enter writes 30 to USERID, and USERNAME then shows that user's
    // signature, "EF".
    test::Key(Qt::Key_Down);
    test::Key(Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(orders.FieldByName("USERID").AsInteger(), 30);
    EXPECT_EQ(orders.FieldByName("USERNAME").AsString(), "EF");
    // Keypad minus steps back through the lookup's records, Delete does not clear without
    // loAllowClearValue, typing completes from the signatures.
    test::Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(orders.FieldByName("USERID").AsInteger(), 20);
    editor->SelectAll();
    // Typing "a" over the selected text completes to the signature beginning with "a", which
    // belongs to key 10.
    test::Type("a");
    EXPECT_EQ(orders.FieldByName("USERID").AsInteger(), 10);
}

TEST_F(InplaceLookupList, TheLookupListsWheelChoosesTheKeyTheGridsWheelRowsAway) {
    auto* grid = LookupGrid(false);
    // Each wheel notch moves the list two records.
    grid->SetWheelScrollRows(2);
    TXDBGridInplaceEdit* editor = Editor(*grid);
    test::Key(Qt::Key_F2);
    ASSERT_TRUE(editor->ListVisible());
    SlideOpen();
    TXPopupDataList* list = editor->DataList();
    test::Key(Qt::Key_Up);
    ASSERT_EQ(list->KeyValue().AsUtf8(), "10");
    QWidget* rows = static_cast<QAbstractScrollArea*>(list->Widget())->viewport();
    // Sends a wheel event to the rows' viewport: 120 units a notch, negative toward the user.
    const auto wheel = [rows](int notches) {
        const QPoint at(5, 5);
        QWheelEvent e(at, rows->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(rows, &e);
    };
    // One notch down from key 10 moves two records, to 30. One notch up moves back to 10.
    wheel(-1);  // towards the user: two records down
    EXPECT_EQ(list->KeyValue().AsUtf8(), "30");
    wheel(1);
    EXPECT_EQ(list->KeyValue().AsUtf8(), "10");
    test::Key(Qt::Key_Return);
    EXPECT_EQ(orders.FieldByName("USERID").AsInteger(), 10);
}

TEST_F(InplaceLookupList, TwoPressesOnTheLookupGridsTitlesSoonAfterEachOtherAreADoubleClick) {
    auto* grid = LookupGrid(true);
    TXColumn* column = grid->Columns()->Items(1);
    column->SetListOptions(column->ListOptions() + TXListOptions{loShowLookupListTitles});
    TXDBGridInplaceEdit* editor = Editor(*grid);
    test::Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    SlideOpen();
    TXPopupGridList* list = editor->GridList();
    // loShowLookupListTitles gives the lookup grid a title row, so (0, 0) is a title cell.
    ASSERT_GT(list->TitleOffset(), 0);
    int doubleClicks = 0;
    list->OnDblClick = [&](TObject*) { ++doubleClicks; };
    const QPoint title = test::CellPoint(*list, 0, 0);
    const auto click = [&] {
        test::Press(*list, title);
        test::Release(*list, title);
    };
    const int interval = QApplication::doubleClickInterval();
    click();
    // Half the double-click interval after the first press, the second press makes a double click.
    clock.Advance(interval / 2);
    click();
    EXPECT_EQ(doubleClicks, 1);
    // The double click used the first press up: a third press is a first again.
    clock.Advance(interval / 2);
    click();
    EXPECT_EQ(doubleClicks, 1);
    // More than an interval after the previous press, it is no double click either.
    clock.Advance(interval + 1);
    click();
    EXPECT_EQ(doubleClicks, 1);
    // Title double clicks leave the list open.
    EXPECT_TRUE(editor->ListVisible());
    test::Key(Qt::Key_Escape);
}

TEST_F(InplaceLookupList, TheLookupGridsHeightCountsItsTotals) {
    auto* grid = LookupGrid(true);
    TXDBGridInplaceEdit* editor = Editor(*grid);
    // DropDown opens the list directly, without a key.
    editor->DropDown();
    SlideOpen();
    TXPopupGridList* list = editor->GridList();
    ASSERT_TRUE(editor->ListVisible());
    const int plain = list->Height();
    test::Key(Qt::Key_Escape);
    // Adding the totals footer makes the next drop-down include a totals row.
    list->SetOptionsEx(list->OptionsEx() + TXDBGridOptionsEx{dgTotalFooter});
    editor->DropDown();
    ASSERT_TRUE(editor->ListVisible());
    // Sliding open starts at a data row under the titles and totals.
    const int totals = list->TotalHeight();
    ASSERT_GT(totals, 0);
    // The first slide step already shows titles, totals and one data row.
    EXPECT_GE(list->ClientHeight(), list->TitleHeight() + totals + list->RowHeight());
    SlideOpen();
    // Fully open, the list is the plain height plus the totals height plus one pixel, and still
    // shows all three data rows.
    EXPECT_EQ(list->Height(), plain + totals + 1);
    EXPECT_EQ(list->VisibleDataRowCount(), 3);
    test::Key(Qt::Key_Escape);
}

TEST_F(InplaceLookupList, TheLookupGridTakesTheGridsLookAndItsOrderingFromTheColumn) {
    for (const bool changeOrder : {true, false}) {
        SCOPED_TRACE(changeOrder);
        auto* grid = LookupGrid(true);
        // Grid appearance settings that the lookup grid copies when it drops down.
        grid->SetHighlightText(clYellow);
        grid->SetSelectCellColor(clNone);
        grid->SetSelectRowColor(clNone);
        grid->SetStretchWidthMax(300);
        grid->SetOptions(grid->Options() + TXDBGridOptions{dgMarkerAutoAlign});
        grid->GridStyle()->SetDataRowSpace(6);
        TXColumn* column = grid->Columns()->Items(1);
        TXListOptions options = column->ListOptions() - TXListOptions{loAllowChangeOrder};
        if (changeOrder) options.Include(loAllowChangeOrder);
        column->SetListOptions(options);
        TXDBGridInplaceEdit* editor = Editor(*grid);
        editor->DropDown();
        ASSERT_TRUE(editor->ListVisible());
        TXPopupGridList* list = editor->GridList();
        // No column lines and no focus rectangle in the list, whatever the grid uses.
        EXPECT_EQ(list->DataColLineColor(), clNone);
        EXPECT_EQ(list->FocusRect(), frNone);
        EXPECT_EQ(list->HighlightText(), clYellow);
        // The grid's clNone select-cell colour becomes clDefault in the list.
        EXPECT_EQ(list->SelectCellColor(), clDefault);  // none becomes default
        EXPECT_EQ(list->StretchWidthMax(), 300);
        // With the grid's data row space of 6, the list's title row space reads 7.
        EXPECT_EQ(list->GridStyle()->TitleRowSpace(), 7);
        // A select-row colour of none selects whole rows.
        EXPECT_TRUE(list->Options().Contains(dgRowSelect));
        EXPECT_TRUE(list->Options().Contains(dgAlwaysShowSelection));
        EXPECT_TRUE(list->Options().Contains(dgMarkerAutoAlign));
        EXPECT_FALSE(list->Options().Contains(dgIndicator));
        // Title buttons, marker auto-toggle and order loading/updating follow loAllowChangeOrder.
        // The list starts with no order fields.
        EXPECT_EQ(list->Options().Contains(dgTitleButtons), changeOrder);
        EXPECT_EQ(list->Options().Contains(dgMarkerAutoToggle), changeOrder);
        EXPECT_EQ(list->OptionsEx().Contains(dgLoadCurrentOrder), changeOrder);
        EXPECT_EQ(list->OptionsEx().Contains(dgAutoUpdateOrder), changeOrder);
        EXPECT_TRUE(list->OptionsEx().Contains(dgAutoUpdateSequence));
        EXPECT_FALSE(list->OptionsEx().Contains(dgDelayUpdateSequence));
        EXPECT_EQ(list->OrderFields(), "");
        test::Key(Qt::Key_Escape);
        delete grid;
    }
}

TEST_F(InplaceLookupList, TheLookupGridKeepsItsColumnsInTheColumnAfterClosing) {
    auto* grid = LookupGrid(true);
    TXDBGridInplaceEdit* editor = Editor(*grid);
    ASSERT_EQ(editor->DataEditor(), deGridList);
    TXColumn* column = grid->Columns()->Items(1);
    // "SIGNATURE;" gives the lookup grid the signature column plus a numbering column.
    column->SetLookupListFields("SIGNATURE;");
    test::Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    TXPopupGridList* list = editor->GridList();
    ASSERT_EQ(list->Columns()->Count(), 2);
    EXPECT_EQ(list->KeyValue().AsUtf8(), "20");
    // The width is changed in the open list and then the list is closed with Escape.
    list->Columns()->Items(0)->SetWidthBase(77);
    test::Key(Qt::Key_Escape);
    EXPECT_FALSE(editor->ListVisible());
    // Escape leaves the key at 20. The list's column widths are still written back to the column.
    EXPECT_EQ(orders.FieldByName("USERID").AsInteger(), 20);
    // The cancelled list's widths stay with the column.
    EXPECT_EQ(column->LookupListWidths().substr(0, 3), "77;");
    EXPECT_EQ(column->LookupListFields(), "SIGNATURE;");
    // The closed list is detached from its data source.
    EXPECT_EQ(list->DataSource(), nullptr);
}

TEST_F(InplaceLookupList, F2OpensTheLookupGridAfterTheListSettingsChangeWhileTheEditorShows) {
    // Whatever list setting changes while the editor shows, and whatever the grid then refreshes,
    // the editor keeps the keyboard and F2 opens the list the cell asks for: once before the list
    // was ever open, and again after it closed (the closed list's window, activated late by the
    // desktop, gives the keyboard back). The grid's list style reaches the editor when the editor
    // is refreshed for the cell.
    struct Case {
        const char* what;
        // Each change runs on the grid and the selected column while the editor is shown. `opens`
        // is the list kind F2 must then open.
        std::function<void(TXDBGrid&, TXColumn&)> change;
        TXDataEditor opens;
    };
    const Case cases[] = {
        {"nothing", [](TXDBGrid&, TXColumn&) {}, deGridList},
        {"list options",
         [](TXDBGrid&, TXColumn& c) {
             c.SetListOptions(c.ListOptions() + TXListOptions{loShowLookupListTitles, loAllowColumnMoving} -
                              TXListOptions{loAllowColumnResize, loAllowChangeOrder});
         },
         deGridList},
        {"a heading first column",
         [](TXDBGrid&, TXColumn& c) {
             c.SetLookupListFields("SIGNATURE;ID");
             c.SetListOptions(c.ListOptions() + TXListOptions{loExpandFirstColumn, loFirstColumnExpanded});
         },
         deGridList},
        {"list fields, titles and widths",
         [](TXDBGrid&, TXColumn& c) {
             c.SetLookupListFields("SIGNATURE;");
             c.SetLookupListTitles("Signatur;Nr");
             c.SetLookupListWidths("90;30");
         },
         deGridList},
        {"drop-down rows and width",
         [](TXDBGrid&, TXColumn& c) {
             c.SetDropDownRows(2);
             c.SetDropDownWidth(300);
         },
         deGridList},
        {"the editor refreshed", [](TXDBGrid& g, TXColumn&) { g.RefreshEditor(); }, deGridList},
        {"plain lists, the editor refreshed",
         [](TXDBGrid& g, TXColumn&) {
             // Without grid-style lists, the refreshed editor opens a plain data list rather than
             // the lookup grid.
             g.SetOptionsExt(g.OptionsExt() - TXDBGridOptionsExt{dgGridStyleLists});
             g.RefreshEditor();
         },
         deDataList},
        {"plain lists and back, the editor refreshed",
         [](TXDBGrid& g, TXColumn&) {
             g.SetOptionsExt(g.OptionsExt() - TXDBGridOptionsExt{dgGridStyleLists});
             g.RefreshEditor();
             g.SetOptionsExt(g.OptionsExt() + TXDBGridOptionsExt{dgGridStyleLists});
             g.RefreshEditor();
         },
         deGridList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* grid = LookupGrid(true);
        // The selected column is USERNAME, the one LookupGrid selected.
        TXColumn* column = grid->SelectedColumn();
        TXDBGridInplaceEdit* editor = Editor(*grid);
        // Each change runs twice: once before the list has ever opened and once after it has
        // opened and closed.
        for (const char* round : {"first opening", "after a close"}) {
            SCOPED_TRACE(round);
            c.change(*grid, *column);
            ASSERT_TRUE(grid->EditorMode());
            // The change must neither end editing nor replace the editor.
            ASSERT_EQ(editor, Editor(*grid));
            // Waits for the focus to come back to the editor, because window activation may arrive
            // late.
            EXPECT_TRUE(test::WaitUntil([editor] { return editor->Widget()->hasFocus(); }));
            test::Key(Qt::Key_F2);
            ASSERT_TRUE(editor->ListVisible());
            EXPECT_EQ(editor->DataEditor(), c.opens);
            // ActiveList is the grid list or the data list matching DataEditor.
            EXPECT_EQ(editor->ActiveList(), c.opens == deGridList ? static_cast<TWinControl*>(editor->GridList())
                                                                  : static_cast<TWinControl*>(editor->DataList()));
            EXPECT_TRUE(editor->ActiveList()->Visible());
            SlideOpen();
            // The list stands on the record's key, and the keys still go through the editor.
            if (c.opens == deGridList) {
                EXPECT_EQ(editor->GridList()->KeyValue().AsUtf8(), "20");
            }
            // Even with the list open, the keyboard focus stays in the editor.
            EXPECT_TRUE(editor->Widget()->hasFocus());
            // Closing with F2 takes the row the list stands on. That is still key 20, so USERID
            // keeps 20.
            test::Key(Qt::Key_F2);
            EXPECT_FALSE(editor->ListVisible());
            // Whatever the desktop still had to deliver about the list's window.
            QApplication::processEvents();
            EXPECT_EQ(orders.FieldByName("USERID").AsInteger(), 20);
        }
        // Drops any pending edit of the order before the grid is deleted.
        orders.Cancel();
        delete grid;
    }
}

}  // namespace
}  // namespace tv
