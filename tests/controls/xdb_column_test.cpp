// The grid's flat columns and their titles: defaults and assigned values, field binding, widths,
// visibility and position, the grid's own columns, rebuilding, copying and the texts of a cell.
// Widths are measured with fixed text metrics (8 pixels a character).

#include <gtest/gtest.h>

#include <string>

#include "controls/xdb_grid.h"
#include "grid_test_support.h"

namespace tv {
namespace {

// A collection created with no grid gives its column fixed values, since there is no grid or field
// to take them from; the column's colours, options and width limits start at these fixed values,
// and -1 as a width limit means no limit.
TEST(ColumnWithoutGrid, HasTheLibrarysDefaults) {
    TXDBGridColumns columns(nullptr, TXColumn::StaticClassInfo());
    TXColumn* column = columns.Add();
    EXPECT_EQ(column->Grid(), nullptr);
    EXPECT_EQ(column->DefaultWidth(), 64);
    EXPECT_EQ(column->Width(), 64);
    EXPECT_EQ(column->Color(), clWindow);
    EXPECT_EQ(column->Title()->Color(), clBtnFace);
    EXPECT_EQ(column->Alignment(), taLeftJustify);
    EXPECT_FALSE(column->ReadOnly());
    EXPECT_EQ(column->CheckBoxValues(), "True;False");
    EXPECT_EQ(column->ListOptions(), kDefaultListOptions);
    EXPECT_EQ(column->PickOptions(), kDefaultPickOptions);
    EXPECT_EQ(column->DialogOptions(), (TDialogOptions{doShowColumn, doItemEnabled}));
    EXPECT_TRUE(column->Visible());
    EXPECT_TRUE(column->Showing());
    EXPECT_FALSE(column->Expanded());  // true only for a column that heads a group
    EXPECT_EQ(column->WidthMax(), -1);
    EXPECT_EQ(column->WidthMin(), -1);
    // A collection with no grid reports csCustomized from the start, although nothing has been set
    // on it.
    EXPECT_EQ(columns.State(), csCustomized);
    // Values that clamp.
    column->SetDropDownRows(-3);
    column->SetDropDownWidth(-1);
    column->SetExpandCols(-2);
    // Negative drop-down row counts, drop-down widths and expand counts are each raised to 0
    // instead of being rejected.
    EXPECT_EQ(column->DropDownRows(), 0);
    EXPECT_EQ(column->DropDownWidth(), 0);
    EXPECT_EQ(column->ExpandCols(), 0);
    // Once the column is a check box, asking for idTileGrid reads back as idCenter, and
    // CanShowEditor is false.
    column->SetCheckBox(true);
    column->SetImageDraw(idTileGrid);
    EXPECT_EQ(column->ImageDraw(), idCenter);
    EXPECT_FALSE(column->CanShowEditor());
    // Without a grid the title takes the column's font, in a font object of its own.
    column->Font()->SetName("DejaVu Sans Mono");
    column->Font()->SetSize(13);
    column->Font()->SetStyle({fsBold});
    // The title gets a font object of its own that copies the column font's name, size and style,
    // yet cvTitleFont stays unset, so the title font still counts as inherited.
    TFont* title = column->Title()->Font();
    EXPECT_NE(title, column->Font());
    EXPECT_EQ(title->Name(), "DejaVu Sans Mono");
    EXPECT_EQ(title->Size(), 13);
    EXPECT_EQ(title->Style(), TFontStyles{fsBold});
    EXPECT_FALSE(column->AssignedValues().Contains(cvTitleFont));
}

// Calling a setter records its value in AssignedValues even when the value equals the default,
// with the input method as the one case shown that is left out; RestoreDefaults empties the set
// and brings back the caption "", width 64 and imDontCare.
TEST(ColumnWithoutGrid, AssignedValuesKeepTheirOwnValue) {
    TXDBGridColumns columns(nullptr, TXColumn::StaticClassInfo());
    TXColumn* column = columns.Add();
    EXPECT_TRUE(column->AssignedValues().Empty());
    column->SetColor(clWindow);  // the default, written: assigned all the same
    // The flag comes from the call, not from the value: clWindow is already the colour, but
    // cvColor is now set.
    EXPECT_TRUE(column->AssignedValues().Contains(cvColor));
    column->Title()->SetCaption("Pris");
    column->Title()->SetAlignment(taRightJustify);
    column->SetWidth(80);
    EXPECT_EQ(column->AssignedValues(), (TXColumnValues{cvColor, cvTitleCaption, cvTitleAlignment, cvWidth}));
    // An input method equal to the default is not recorded.
    column->SetImeMode(column->DefaultImeMode());
    EXPECT_FALSE(column->AssignedValues().Contains(cvImeMode));
    // A different input method is kept, and RestoreDefaults below resets it to imDontCare.
    column->SetImeMode(imHira);
    EXPECT_EQ(column->ImeMode(), imHira);

    column->RestoreDefaults();
    EXPECT_TRUE(column->AssignedValues().Empty());
    EXPECT_EQ(column->Title()->Caption(), "");
    EXPECT_EQ(column->Width(), 64);
    EXPECT_EQ(column->ImeMode(), imDontCare);
}

// The width is kept between WidthMin and WidthMax, and a limit that crosses the other one is moved
// to meet it; each setter call below traces one of these cases.
TEST(ColumnWithoutGrid, WidthLimitsClampTheWidth) {
    TXDBGridColumns columns(nullptr, TXColumn::StaticClassInfo());
    TXColumn* column = columns.Add();
    // With no limits set the width is 100; a maximum of 80 then lowers it to 80.
    column->SetWidth(100);
    column->SetWidthMax(80);
    EXPECT_EQ(column->Width(), 80);
    column->SetWidthMin(90);  // above the maximum: lowered to it
    EXPECT_EQ(column->WidthMin(), 80);
    column->SetWidthMax(-2);  // ignored
    EXPECT_EQ(column->WidthMax(), 80);
    // -1 removes the maximum, unlike -2 above, which is ignored; the minimum of 120 then raises
    // the width from 80 to 120.
    column->SetWidthMax(-1);
    column->SetWidthMin(120);
    EXPECT_EQ(column->Width(), 120);
    column->SetWidthMax(100);  // below the minimum: raised to it
    EXPECT_EQ(column->WidthMax(), 120);
    // 500 is clamped down to the maximum of 120.
    column->SetWidth(500);
    EXPECT_EQ(column->Width(), 120);
}

// WidthStored stays false until a width other than the default is assigned; after that it stays
// true, even when 64 is written back.
TEST(ColumnWithoutGrid, AnAssignedWidthOf64IsStoredEvenWhenItIsTheDefault) {
    TXDBGridColumns columns(nullptr, TXColumn::StaticClassInfo());
    TXColumn* column = columns.Add();
    EXPECT_FALSE(column->WidthStored());
    column->SetWidth(64);  // the default, never assigned: nothing to keep
    EXPECT_FALSE(column->WidthStored());
    column->SetWidth(70);
    EXPECT_TRUE(column->WidthStored());
    column->SetWidth(64);
    EXPECT_TRUE(column->WidthStored());
    EXPECT_EQ(column->Width(), 64);
}

TEST(ColumnTitle, HeaderLevels) {
    TXDBGridColumns columns(nullptr, TXColumn::StaticClassInfo());
    TXColumnTitle& title = *columns.Add()->Title();
    EXPECT_EQ(title.HeaderRowCount(), 0);
    // Both texts are split at '|' into levels: the header has three parts and the hint two, and
    // any level past the end reads as "".
    title.SetHeader("Pris|Inköp|Netto");
    title.SetHeaderHint("a|b");
    EXPECT_EQ(title.HeaderRowCount(), 3);
    EXPECT_EQ(title.HeaderText(0), "Pris");
    EXPECT_EQ(title.HeaderText(2), "Netto");
    EXPECT_EQ(title.HeaderText(3), "");
    EXPECT_EQ(title.HeaderHintText(1), "b");
    EXPECT_EQ(title.HeaderHintText(2), "");
}

// Each test here gets a grid of 600 by 300 pixels over a numbered table of three records, drawn
// with fixed text metrics so that widths can be worked out.
class GridColumns : public test::GridTest {
protected:
    GridColumns() {
        UseNumberedTable(3);
        grid = new TXDBGrid(&form);
        grid->Canvas()->AttachRecorder(&recorder);  // 8 pixels a character
        grid->SetParent(&form);
        grid->SetBounds(10, 10, 600, 300);
        grid->SetDataSource(&source);
    }
    TXDBGridColumns& Columns() { return *grid->Columns(); }
    // Adds a column to the grid's collection and binds it only by field name; the field itself is
    // looked up later.
    TXColumn* Stored(const char* field) {
        TXColumn* c = Columns().Add();
        c->SetFieldName(field);
        return c;
    }
    TXDBGrid* grid = nullptr;
};

// The default width is the field's DisplayWidth times 8 plus 4, so NAME, 30 characters wide, gives
// 244, and ID cut to 1 character gives 12.
TEST_F(GridColumns, DefaultWidthIsTheFieldsCharactersInZerosPlusFour) {
    TXColumn* name = Stored("NAME");
    EXPECT_EQ(name->DefaultWidth(), 30 * 8 + 4);
    TXColumn* id = Stored("ID");
    table->FieldByName("ID").SetDisplayWidth(1);
    // From here on, the title caption takes part when it is wider than the field: "ID" gives
    // 2*8+4=20 and "Nummer" gives 52.
    EXPECT_EQ(id->DefaultWidth(), 1 * 8 + 4);
    // With titles and without dgTitleWidthOff the caption widens it.
    grid->SetOptions(grid->Options() - TXDBGridOptions{dgTitleWidthOff});
    EXPECT_EQ(id->DefaultWidth(), 2 * 8 + 4);
    id->Title()->SetCaption("Nummer");
    EXPECT_EQ(id->DefaultWidth(), 6 * 8 + 4);
    grid->SetOptions(grid->Options() - TXDBGridOptions{dgTitles});
    // Without dgTitles the caption no longer counts, and the width falls back to the field's
    // single character: 1*8+4=12.
    EXPECT_EQ(id->DefaultWidth(), 12);
    // Without a field: the grid's default column width.
    EXPECT_EQ(Columns().Add()->DefaultWidth(), grid->DefaultColWidth());
}

// A hidden column reports a width of -1, while TrueWidth keeps the 90 that was set, and that width
// comes back when the column is shown again.
TEST_F(GridColumns, AHiddenColumnIsMinusTheLineWide) {
    TXColumn* name = Stored("NAME");
    name->SetWidth(90);
    name->SetVisible(false);
    EXPECT_EQ(name->Width(), -1);
    EXPECT_EQ(name->TrueWidth(), 90);
    EXPECT_FALSE(name->Showing());
    name->SetVisible(true);
    EXPECT_EQ(name->Width(), 90);
}

TEST_F(GridColumns, FieldsAreBoundLazilyByName) {
    table->Close();
    TXColumn* price = Stored("PRICE");
    // A closed dataset with fields made from its definitions binds nothing.
    EXPECT_EQ(price->Field(), nullptr);
    table->Open();
    // The column looks up its field by name again when asked, so opening the table binds PRICE
    // without the name being set again.
    EXPECT_EQ(price->Field(), &table->FieldByName("PRICE"));
    TXColumn* missing = Stored("NOPE");
    EXPECT_EQ(missing->Field(), nullptr);
    EXPECT_EQ(missing->FieldName(), "NOPE");
    // Binding a field names the column after it.
    missing->SetField(&table->FieldByName("ID"));
    // Binding a field object replaces the stored name, so "NOPE" becomes "ID".
    EXPECT_EQ(missing->FieldName(), "ID");
}

// Until a value is set on the column itself, the column reads its caption and alignment from the
// field, its colours and font from the grid, and its ReadOnly flag from the grid.
TEST_F(GridColumns, ColumnLooksFollowTheGridAndTheFieldUntilAssigned) {
    TXColumn* price = Stored("PRICE");
    EXPECT_EQ(price->Alignment(), taRightJustify);
    // The caption follows the field's DisplayLabel and changes when the label changes.
    EXPECT_EQ(price->Title()->Caption(), "PRICE");
    table->FieldByName("PRICE").SetDisplayLabel("Pris");
    EXPECT_EQ(price->Title()->Caption(), "Pris");
    grid->SetColor(clYellow);
    EXPECT_EQ(price->Color(), clYellow);
    grid->SetFixedColor(clSilver);
    EXPECT_EQ(price->Title()->Color(), clSilver);
    grid->Font()->SetSize(13);
    EXPECT_EQ(price->Font()->Size(), 13);
    EXPECT_FALSE(price->AssignedValues().Contains(cvFont));
    // Changing the column's own font sets cvFont, and from then on the grid's font size of 15 no
    // longer reaches the column, which keeps 9.
    price->Font()->SetSize(9);
    EXPECT_TRUE(price->AssignedValues().Contains(cvFont));
    grid->Font()->SetSize(15);
    EXPECT_EQ(price->Font()->Size(), 9);
    // ReadOnly set on the grid shows through the column, but a value set on the column itself wins
    // over it.
    grid->SetReadOnly(true);
    EXPECT_TRUE(price->ReadOnly());
    price->SetReadOnly(false);
    EXPECT_FALSE(price->ReadOnly());
}

// Columns made from the fields (csDefault) keep no values of their own: alignment, ReadOnly and
// caption are written into the TField, so AssignedValues stays empty and the columns read the
// values back from the field.
TEST_F(GridColumns, DefaultColumnsKeepAlignmentReadOnlyAndCaptionInTheirField) {
    ASSERT_EQ(Columns().State(), csDefault);
    TXColumn* name = Columns()[1];
    ASSERT_EQ(name->Field(), &table->FieldByName("NAME"));
    name->SetAlignment(taCenter);
    name->SetReadOnly(true);
    name->Title()->SetCaption("Benämning");
    TField& field = table->FieldByName("NAME");
    EXPECT_EQ(field.Alignment(), taCenter);
    EXPECT_TRUE(field.ReadOnly());
    EXPECT_EQ(field.DisplayLabel(), "Benämning");
    EXPECT_TRUE(name->AssignedValues().Empty());
    EXPECT_EQ(Columns()[1]->Title()->Caption(), "Benämning");
    EXPECT_EQ(Columns()[1]->Alignment(), taCenter);
}

// In csDefault, SetIndex moves the dataset field itself: ID goes from place 0 to place 2 among the
// table's fields.
TEST_F(GridColumns, StoredColumnsMoveAndDefaultColumnsMoveTheirFields) {
    // Default columns: the field takes the place of the field shown at the target.
    Columns()[0]->SetIndex(2);
    EXPECT_EQ(table->Fields(2).FieldName(), "ID");
    EXPECT_EQ(Columns()[2]->FieldName(), "ID");
    // Stored columns move themselves.
    Columns().SetState(csCustomized);
    // Switching to csCustomized keeps the columns already laid out, one for each of the four
    // fields.
    ASSERT_EQ(Columns().Count(), 4);
    TXColumn* first = Columns()[0];
    first->MoveTo(3);
    EXPECT_EQ(Columns()[3], first);
    first->MoveTo(-1);
    first->MoveTo(3);
    EXPECT_EQ(first->Index(), 3);
    // An index past the end is clamped to the last place, 3.
    first->SetIndex(99);  // beyond the end: to the last place
    EXPECT_EQ(first->Index(), 3);
    first->SetIndex(0);
    EXPECT_EQ(Columns()[0], first);
}

// Auto-number and auto-select columns are put in front of the stored columns, and the select
// column comes first even though it is added last.
TEST_F(GridColumns, TheGridsOwnColumnsStandFirst) {
    Stored("NAME");
    TXColumn* number = Columns().AddAutoNumber();
    TXColumn* select = Columns().AddAutoSelect();
    ASSERT_EQ(Columns().Count(), 3);
    EXPECT_EQ(Columns()[0], select);
    EXPECT_EQ(Columns()[1], number);
    EXPECT_TRUE(number->AutoNumber());
    EXPECT_EQ(number->Alignment(), taRightJustify);
    EXPECT_EQ(number->Title()->Caption(), "No.");
    EXPECT_EQ(number->Title()->Alignment(), taRightJustify);
    EXPECT_TRUE(number->SuppressRTL());
    // 48 applies only while the data link is active; with the table closed, the new auto-number
    // column takes DefaultColWidth instead.
    EXPECT_EQ(number->Width(), 48);  // the link is active
    EXPECT_TRUE(select->CheckBox());
    EXPECT_EQ(select->Alignment(), taCenter);
    EXPECT_EQ(select->Title()->Caption(), "Select");
    EXPECT_FALSE(number->CanShowEditor());
    EXPECT_FALSE(select->CanShowEditor());
    // Without active data the default width applies.
    table->Close();
    EXPECT_EQ(Columns().AddAutoNumber()->Width(), grid->DefaultColWidth());
}

TEST_F(GridColumns, RebuildingMakesAStoredColumnPerField) {
    grid->SetOptionsExt(grid->OptionsExt() + TXDBGridOptionsExt{dgAutoNumberColumn, dgAutoSelectColumn});
    Columns().RebuildColumns();
    // 6 columns: auto number at 0, select at 1, then one stored column for each of the four
    // fields, in field order.
    ASSERT_EQ(Columns().Count(), 6);
    EXPECT_EQ(Columns().State(), csCustomized);
    EXPECT_TRUE(Columns()[0]->AutoNumber());
    EXPECT_TRUE(Columns()[1]->CheckBox());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Columns()[i + 2]->FieldName(), table->Fields(i).FieldName());
        EXPECT_TRUE(Columns()[i + 2]->Stored());
    }
    // Going back to csDefault lays the columns out again from the fields, keeping the two auto
    // columns, and the field columns are no longer stored.
    Columns().SetState(csDefault);
    EXPECT_EQ(Columns().State(), csDefault);
    EXPECT_EQ(Columns().Count(), 6);  // laid out again from the fields, with the auto columns
    EXPECT_FALSE(Columns()[2]->Stored());
    // Without data the collection is emptied, and the grid lays out its default columns.
    grid->SetDataSource(nullptr);
    // With no data source, RebuildColumns leaves the collection in csDefault, and whatever columns
    // the grid lays out have no field name.
    Columns().RebuildColumns();
    EXPECT_EQ(Columns().State(), csDefault);
    for (int i = 0; i < Columns().Count(); ++i) EXPECT_EQ(Columns()[i]->FieldName(), "") << i;
}

TEST_F(GridColumns, AWidthEqualToTheDefaultIsKeptOnlyAs64) {
    TXColumn* id = Stored("ID");
    // The ID field has a display width of 11, so its default width is 11*8+4=92.
    ASSERT_EQ(id->DefaultWidth(), 11 * 8 + 4);
    id->SetWidth(100);
    // 92 equals the default, so cvWidth is recorded but WidthStored is false; 64 is not the
    // default here, so it is stored.
    id->SetWidth(92);
    EXPECT_TRUE(id->AssignedValues().Contains(cvWidth));
    EXPECT_FALSE(id->WidthStored());
    id->SetWidth(64);
    EXPECT_TRUE(id->WidthStored());
}

// SetColumns copies every column together with its assigned set: the hidden width (TrueWidth 77),
// the colour, the caption, the check-box texts, the pick list and the visibility.
TEST_F(GridColumns, AssignCopiesTheColumnsAndWhatWasAssigned) {
    TXColumn* a = Stored("NAME");
    a->SetWidth(77);
    a->SetColor(clAqua);
    a->Title()->SetCaption("Namn");
    a->SetCheckBoxValues("Ja;Nej");
    a->PickList()->Add("x");
    a->SetVisible(false);
    Stored("ID");
    TXDBGrid other(&form);
    other.SetParent(&form);
    other.SetDataSource(&source);
    other.SetColumns(grid->Columns());
    TXDBGridColumns& copy = *other.Columns();
    ASSERT_EQ(copy.Count(), 2);
    TXColumn* b = copy[0];
    EXPECT_EQ(b->FieldName(), "NAME");
    EXPECT_EQ(b->TrueWidth(), 77);
    EXPECT_EQ(b->Color(), clAqua);
    EXPECT_EQ(b->Title()->Caption(), "Namn");
    EXPECT_EQ(b->CheckBoxValues(), "Ja;Nej");
    EXPECT_EQ(b->PickList()->Count(), 1);
    EXPECT_FALSE(b->Visible());
    EXPECT_EQ(b->AssignedValues(), a->AssignedValues());
    // ID never had a width set, so its copy has no cvWidth either, and it goes on following its
    // field.
    EXPECT_FALSE(copy[1]->AssignedValues().Contains(cvWidth));
    EXPECT_EQ(copy.State(), csCustomized);
}

TEST_F(GridColumns, RestoreDefaultsKeepsFieldVisibilityAndPlace) {
    TXColumn* name = Stored("NAME");
    name->SetWidth(77);
    name->SetVisible(false);
    name->SetButtonStyle(cbsEllipsis);
    name->SetShowEdit(false);
    name->Title()->SetHeader("A|B");
    // Restoring the defaults of the whole collection resets the width, button style, ShowEdit and
    // header of each column, but keeps its field name, its visibility and its place.
    Columns().RestoreDefaults();
    EXPECT_EQ(name->FieldName(), "NAME");
    EXPECT_FALSE(name->Visible());
    // TrueWidth is checked because Width reads -1 while the column is hidden.
    EXPECT_EQ(name->TrueWidth(), name->DefaultWidth());
    EXPECT_EQ(name->ButtonStyle(), cbsAuto);
    EXPECT_TRUE(name->ShowEdit());
    EXPECT_EQ(name->Title()->HeaderRowCount(), 0);
}

// DisplayText and EditText each pass through OnColGetText, with tkDisplay and tkEdit in that
// order, and SetEditText passes through OnColSetText before the value reaches the field.
TEST_F(GridColumns, CellTextsGoThroughTheGridsEvents) {
    TXColumn* name = Stored("NAME");
    std::vector<TTextKind> kinds;
    grid->OnColGetText = [&](TXColumn* c, std::string& text, TTextKind kind) {
        EXPECT_EQ(c, name);
        kinds.push_back(kind);
        text = "[" + text + "]";
    };
    EXPECT_EQ(name->DisplayText(), "[Artikel 1]");
    EXPECT_EQ(name->EditText(), "[Artikel 1]");
    EXPECT_EQ(kinds, (std::vector<TTextKind>{tkDisplay, tkEdit}));
    grid->OnColSetText = [](TXColumn*, std::string& text) { text = "Ny " + text; };
    table->Edit();
    // The handler turns "vara" into "Ny vara" before it is written, so the table has to be in edit
    // mode for this.
    name->SetEditText("vara");
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Ny vara");
    table->Cancel();
    // The same text again writes nothing.
    grid->OnColGetText = nullptr;
    grid->OnColSetText = [](TXColumn*, std::string&) { FAIL() << "an unchanged text is not written"; };
    // "Artikel 1" is the field's current text, so OnColSetText is never called; the handler would
    // fail the test if it were.
    name->SetEditText("Artikel 1");
    // A column with no field shows "".
    EXPECT_EQ(Columns().Add()->DisplayText(), "");
}

TEST_F(GridColumns, OptimalWidthIsTheWidestBufferedTextPlusFour) {
    TXColumn* name = Stored("NAME");
    table->Locate("ID", Variant(2), {});
    const int active = grid->DataLink()->ActiveRecord();
    // Only the buffered rows are measured: the longest text, "Artikel 1", is 9 characters, so the
    // result is 9*8+4=76, and the active record is put back afterwards.
    EXPECT_EQ(name->OptimalWidth(), 9 * 8 + 4);  // "Artikel 1" .. "Artikel 3"
    EXPECT_EQ(grid->DataLink()->ActiveRecord(), active);
    // With no data to measure, OptimalWidth returns the width that was set, 55.
    table->Close();
    name->SetWidth(55);
    EXPECT_EQ(name->OptimalWidth(), 55);
}

// Setting the width of a default column writes it into the field as characters: (100-4)/8 gives a
// DisplayWidth of 12, which reads back as 12*8+4=100.
TEST_F(GridColumns, ADefaultColumnsWidthGoesBackToItsField) {
    TXColumn* name = Columns()[1];
    name->SetWidth(8 * 12 + 4);
    EXPECT_EQ(table->FieldByName("NAME").DisplayWidth(), 12);
    EXPECT_EQ(name->Width(), 100);
    // Raw grid column 2 holds column 1, since the indicator column takes raw column 0.
    EXPECT_EQ(grid->ColWidths(2), 100);
}

}  // namespace
}  // namespace tv
