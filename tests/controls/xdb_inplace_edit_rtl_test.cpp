// The in-place editor of a right-to-left grid: the editor reads and aligns its text by the column
// (a number column stays left to right), Left and Right leave it where the caret cannot go on,
// its pick list has the scroll bar on the left, a change of the grid's or the column's direction
// reaches the open editor at once, and the lookup grid's numbering column is never mirrored.

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "controls/xdb_columns.h"
#include "controls/xdb_grid.h"
#include "controls/xdb_inplace_edit.h"
#include "controls/xdb_inplace_edit_layout.h"
#include "controls/xdb_popup_lists.h"
#include "controls/xdb_popup_pick_list.h"
#include "grid_test_support.h"
#include "platform/data/data_set.h"
#include "tests/support/screenshot.h"

namespace tv {
namespace {

class RightToLeftEditor : public test::GridTest {
protected:
    // A focused grid over five articles (ID, NAME, PRICE), both ID and NAME picking from `count`
    // values, in `mode`, with the editor shown on `field`.
    TXDBGridInplaceEdit* Edit(TBiDiMode mode, const char* field, int count = 3) {
        UseNumberedTable(5);
        grid = AddGrid<TXDBGrid>(460, 220);
        for (const char* name : {"ID", "NAME", "PRICE"}) grid->Columns()->Add()->SetFieldName(name);
        grid->FindColumn("NAME")->SetWidth(140);
        std::string picks;
        // Appended: GCC 12 took a text put before a temporary string for a copy of impossible size.
        for (int i = 1; i <= count; ++i) picks.append(i > 1 ? "," : "").append(std::to_string(i));
        for (const char* name : {"ID", "NAME"}) grid->FindColumn(name)->PickList()->SetCommaText(picks);
        grid->SetBiDiMode(mode);
        EXPECT_TRUE(test::FocusOn(*grid));
        grid->SetSelectedField(&table->FieldByName(field));
        grid->ShowEditor();
        auto* editor = dynamic_cast<TXDBGridInplaceEdit*>(grid->InplaceEditor());
        EXPECT_TRUE(test::FocusOn(*editor));
        return editor;
    }
    static QLineEdit* Line(TXDBGridInplaceEdit* editor) { return static_cast<QLineEdit*>(editor->Widget()); }
    // Whether the caret after the text stands in the editor's right half: the text is aligned on
    // the right.
    static bool AlignedRight(TXDBGridInplaceEdit* editor) {
        QLineEdit* line = Line(editor);
        line->deselect();
        line->setCursorPosition(0);
        line->repaint();  // the text's scroll offset is worked out as it paints
        const int start = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        line->setCursorPosition(static_cast<int>(line->text().size()));
        line->repaint();
        const int end = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        return std::max(start, end) > editor->Width() / 2;
    }
    void SlideOpen() { clock.Advance(40 * kListSlideStepMs); }

    TXDBGrid* grid = nullptr;
};

TEST_F(RightToLeftEditor, TheEditorReadsAndAlignsByTheColumnTheButtonByTheGrid) {
    struct Case {
        const char* what;
        TBiDiMode grid;
        const char* field;
        bool suppress;      // the column's SuppressRTL
        TBiDiMode editor;   // the editor's reading direction
        bool buttonLeft;    // the button (and the text margin for it) on the left
    };
    const Case cases[] = {
        {"left to right grid", bdLeftToRight, "NAME", false, bdLeftToRight, false},
        {"mirrored grid, text column", bdRightToLeft, "NAME", false, bdRightToLeft, true},
        {"mirrored grid, number column", bdRightToLeft, "ID", false, bdLeftToRight, true},
        {"mirrored grid, column suppressing it", bdRightToLeft, "NAME", true, bdLeftToRight, true},
        {"reading only: columns and button stay", bdRightToLeftReadingOnly, "NAME", false, bdRightToLeft, false},
        {"no alignment: columns and button stay", bdRightToLeftNoAlign, "ID", false, bdLeftToRight, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXDBGridInplaceEdit* editor = Edit(c.grid, c.field);
        if (c.suppress) {
            grid->SelectedColumn()->SetSuppressRTL(true);
            grid->HideEditor();
            grid->ShowEditor();
        }
        ASSERT_EQ(editor->EditStyle(), esPickList);
        EXPECT_EQ(editor->BiDiMode(), c.editor);
        const bool rtl = c.editor == bdRightToLeft;
        EXPECT_EQ(Line(editor)->layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(AlignedRight(editor), rtl);
        EXPECT_EQ(editor->ButtonRect().Left, c.buttonLeft ? 0 : editor->Width() - editor->ButtonWidth());
        const QMargins margins = Line(editor)->textMargins();
        EXPECT_EQ(margins.left(), c.buttonLeft ? editor->ButtonWidth() : 0);
        EXPECT_EQ(margins.right(), c.buttonLeft ? 0 : editor->ButtonWidth());
        delete grid;
    }
}

// Over a text that reads right to left Left moves the caret on through the text and Right back;
// over one that reads left to right as usual. Each leaves the editor for the neighbouring column
// (the next one stands on the left in a mirrored grid) only where the caret cannot go on.
TEST_F(RightToLeftEditor, LeftAndRightLeaveTheEditorWhereTheCaretCannotGoOn) {
    const char* hebrew = "\u05e9\u05dc\u05d5\u05dd 1";
    struct Case {
        const char* what;
        const char* text;
        int caret;          // -1: after the text
        Qt::Key key;
        const char* column; // the selected column after the key
        int caretAfter;     // -1: after the text; unused when the editor was left
    };
    const Case cases[] = {
        {"right to left, Left after the text: the next column", hebrew, -1, Qt::Key_Left, "PRICE", 0},
        {"right to left, Right before the text: the previous column", hebrew, 0, Qt::Key_Right, "ID", 0},
        {"right to left, Left before the text: the caret goes on", hebrew, 0, Qt::Key_Left, "NAME", 1},
        {"right to left, Right after the text: the caret goes back", hebrew, -1, Qt::Key_Right, "NAME", 5},
        {"left to right, Left before the text: the next column", "Artikel 1", 0, Qt::Key_Left, "PRICE", 0},
        {"left to right, Left after the text: the caret goes back", "Artikel 1", -1, Qt::Key_Left, "NAME", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXDBGridInplaceEdit* editor = Edit(bdRightToLeft, "NAME");
        table->Edit();
        table->FieldByName("NAME").SetAsString(c.text);
        table->Post();
        grid->HideEditor();
        grid->ShowEditor();
        ASSERT_TRUE(test::FocusOn(*editor));
        ASSERT_EQ(editor->BiDiMode(), bdRightToLeft);
        QLineEdit* line = Line(editor);
        ASSERT_EQ(line->text(), QString::fromUtf8(c.text));
        line->deselect();
        line->setCursorPosition(c.caret < 0 ? static_cast<int>(line->text().size()) : c.caret);
        test::Key(c.key);
        EXPECT_EQ(grid->SelectedColumn()->FieldName(), c.column);
        if (std::string(c.column) == "NAME") {
            EXPECT_EQ(line->cursorPosition(), c.caretAfter);
        }
        delete grid;
    }
}

TEST_F(RightToLeftEditor, ThePickListHasItsScrollBarOnTheLeftForAnEditorReadingRightToLeft) {
    struct Case {
        const char* what;
        TBiDiMode grid;
        const char* field;
        int count;
        bool left;    // a scroll bar on the left
        bool right;   // the list's own scroll bar on the right
    };
    const Case cases[] = {
        {"left to right", bdLeftToRight, "NAME", 35, false, true},
        {"mirrored grid, text column", bdRightToLeft, "NAME", 35, true, false},
        {"mirrored grid, number column", bdRightToLeft, "ID", 35, false, true},
        {"mirrored grid, all values fit", bdRightToLeft, "NAME", 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXDBGridInplaceEdit* editor = Edit(c.grid, c.field, c.count);
        test::Key(Qt::Key_F2);
        ASSERT_TRUE(editor->ListVisible());
        SlideOpen();
        QApplication::processEvents();
        TXPopupPickList* list = editor->PickList();
        auto* area = static_cast<QAbstractScrollArea*>(list->Widget());
        QScrollBar* left = list->LeftScrollBar();
        EXPECT_EQ(left && left->isVisible(), c.left);
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.right);
        // The rows stay left to right, beside the bar.
        EXPECT_EQ(area->layoutDirection(), Qt::LeftToRight);
        if (c.left) {
            EXPECT_EQ(left->geometry().left(), area->contentsRect().left());
            EXPECT_GE(area->viewport()->geometry().left(), left->geometry().right());
            EXPECT_EQ(left->height(), area->contentsRect().height());
            // The bar scrolls the rows, and the rows' scrolling moves the bar.
            left->setValue(4);
            EXPECT_EQ(list->TopIndex(), 4);
            list->SetTopIndex(9);
            EXPECT_EQ(left->value(), 9);
        }
        test::Key(Qt::Key_Escape);
        EXPECT_FALSE(editor->ListVisible());
        delete grid;
    }
}

// The open editor follows a change of direction at once, without being shown again and without
// losing what was typed; an open pick list moves its scroll bar with it.
TEST_F(RightToLeftEditor, ADirectionChangeReachesTheOpenEditorAtOnce) {
    TXDBGridInplaceEdit* editor = Edit(bdLeftToRight, "NAME", 35);
    test::Type("xy");
    const std::string typed = editor->Text();
    auto buttonLeft = [&] { return editor->ButtonRect().Left == 0; };
    auto marginLeft = [&] { return Line(editor)->textMargins().left(); };
    ASSERT_FALSE(buttonLeft());

    grid->SetBiDiMode(bdRightToLeft);
    EXPECT_TRUE(buttonLeft());
    EXPECT_EQ(marginLeft(), editor->ButtonWidth());
    EXPECT_EQ(editor->BiDiMode(), bdRightToLeft);
    EXPECT_EQ(editor->Text(), typed);

    TXColumn* column = grid->SelectedColumn();
    column->SetSuppressRTL(true);
    EXPECT_EQ(editor->BiDiMode(), bdLeftToRight);
    EXPECT_EQ(Line(editor)->layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(buttonLeft());
    EXPECT_EQ(editor->Text(), typed);

    test::Key(Qt::Key_F2);
    ASSERT_TRUE(editor->ListVisible());
    SlideOpen();
    TXPopupPickList* list = editor->PickList();
    auto* area = static_cast<QAbstractScrollArea*>(list->Widget());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    column->SetSuppressRTL(false);
    EXPECT_EQ(editor->BiDiMode(), bdRightToLeft);
    ASSERT_NE(list->LeftScrollBar(), nullptr);
    EXPECT_TRUE(list->LeftScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    test::Key(Qt::Key_Escape);

    grid->SetBiDiMode(bdLeftToRight);
    EXPECT_FALSE(buttonLeft());
    EXPECT_EQ(marginLeft(), 0);
    EXPECT_EQ(editor->BiDiMode(), bdLeftToRight);
}

// The lookup grid's numbering column keeps its numbers on the right in a mirrored list; the
// columns of texts are mirrored.
TEST_F(RightToLeftEditor, TheLookupGridsNumberingColumnIsNotMirrored) {
    UseNumberedTable(5);
    auto* list = new TXPopupGridList(&form);
    list->SetDataSource(&source);
    list->SetListFields(";NAME;ID");
    list->SetBiDiMode(bdRightToLeft);
    struct Case {
        int index;
        const char* caption;
        bool mirrored;
    };
    const Case cases[] = {{0, "No.", false}, {1, "NAME", true}, {2, "ID", false}};
    for (const Case& c : cases) {
        TXColumn* column = list->Columns()->Items(c.index);
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(column->Title()->Caption(), c.caption);
        EXPECT_EQ(list->ColumnRightToLeft(column), c.mirrored);
    }
    EXPECT_EQ(list->Columns()->Items(0)->Alignment(), taRightJustify);
    delete list;
}

// A picture of a mirrored grid with the pick list open under a text column, to be looked at by
// eye: the button on the editor's left, the text on the right, the list ending at the editor's
// right edge with its scroll bar and the rows' edge line on the left.
TEST_F(RightToLeftEditor, ScreenshotOfAnOpenPickList) {
    TXDBGridInplaceEdit* editor = Edit(bdRightToLeft, "NAME", 12);
    grid->SetOptionsExt(grid->OptionsExt() + TXDBGridOptionsExt{dgGridStyleLists});
    grid->SelectedColumn()->SetDropDownRows(6);
    grid->SelectedColumn()->PickList()->SetCommaText("Brev,Paket,Pall,Express,Hämtas,Bud,Transportör,Kurir,Post,Frakt");
    test::Key(Qt::Key_F2);
    ASSERT_TRUE(editor->ListVisible());
    SlideOpen();
    test::SaveScreenshot(form, "inplace_edit_rtl_pick_list");
    EXPECT_TRUE(editor->ListVisible());
    test::Key(Qt::Key_Escape);
}

}  // namespace
}  // namespace tv
