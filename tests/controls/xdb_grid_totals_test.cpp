// The data grid's totals: each calculation under the three null rules, formatting (with the
// "whole|selected" parts, date and Boolean patterns, currency and formats that fail), the rows a
// total shows in, the totals' second dataset, and the delayed updates on the fake clock: the
// debounced requests, which rows a pass totals, record numbering that keeps the visible row, pick
// lists loaded from data, and every worker putting things back when its walk raises.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "controls/xdb_column_totals.h"
#include "controls/xdb_grid.h"
#include "grid_test_support.h"
#include "platform/data/data_set.h"
#include "platform/rtl/format.h"

namespace tv {
namespace {

// Opens the grid's protected workers to the tests.
class TTotalsGrid : public TXDBGrid {
public:
    using TXDBGrid::TXDBGrid;
    using TXDBGrid::DoUpdateSequence;
    using TXDBGrid::DoUpdateTotals;
    using TXDBGrid::PerformDelayed;
};

// Each test below builds its grid through this fixture. The fixture's `table` and `source` are
// replaced per case, and its fake `clock` drives every delayed request. Grids made here are freed
// by the tests themselves.
class GridTotals : public test::GridTest {
protected:
    // AMOUNT float, NAME string, NOTE memo; an empty AMOUNT text is Null.
    void UseValues(const std::vector<std::vector<std::string>>& rows) {
        // Replaces the fixture's table on every call. A case loop therefore needs a fresh grid per
        // case, built after this call.
        table = test::ClientTable(
            {{"AMOUNT", TFieldType::ftFloat}, {"NAME", TFieldType::ftString, 20}, {"NOTE", TFieldType::ftMemo}},
            rows);
        // Rebinding the shared source lets any grid built afterwards read the new table.
        source.SetDataSet(table.get());
    }
    // Builds a grid with exactly the footer plus the listed options found in `extra`. Every other
    // option the grid starts with is replaced. For example, Options({dgCalcWholeDataSet}) gives
    // {dgTotalFooter, dgCalcWholeDataSet}, so automatic and delayed updates stay off unless named.
    TTotalsGrid* Grid(TXDBGridOptionsEx extra = {}) {
        auto* grid = AddGrid<TTotalsGrid>(420, 260);
        grid->SetBorderStyle(bsNone);
        // Only the options a test names, besides the footer.
        TXDBGridOptionsEx options{dgTotalFooter};
        // Only options in this list are carried over from `extra`. An option outside it is
        // silently dropped.
        for (TXDBGridOptionEx o : {dgTotalHeader, dgTotalValues, dgTotalFields, dgCalcInvisibleRows,
                                   dgCalcSelectedRows, dgCalcWholeDataSet, dgTotalHeaderSelected,
                                   dgAutoUpdateTotals, dgDelayUpdateTotals, dgTotalColLines, dgTotalFooterBox,
                                   dgTotalDataBoxOnly}) {
            if (extra.Contains(o)) options.Include(o);
        }
        grid->SetOptionsEx(options);
        return grid;
    }
    // A calculated total of `field` in the footer of column `column`.
    static TXColumnTotalValue* Footer(TXCustomDBGrid* grid, int column, TCalcValue calc,
                                      TNullValue nulls = nvExclude) {
        // Turns the column's footer into a calculated total. `nulls` defaults to nvExclude, so
        // cases that leave it out skip Null records.
        TXColumnTotalValue* total = grid->Columns()->Items(column)->TotalFooter();
        total->SetTotalResult(trCalcValue);
        total->SetCalcValue(calc);
        total->SetNullValue(nulls);
        return total;
    }
    // Only meaningful on tables with an ID field, such as the numbered tables. The fixture's
    // AMOUNT/NAME/NOTE table has none.
    int Id() { return table->FieldByName("ID").AsInteger(); }
};

// Collects a brace list into an option set for Grid's `extra` argument.
TXDBGridOptionsEx Options(std::initializer_list<TXDBGridOptionEx> list) {
    TXDBGridOptionsEx set;
    for (TXDBGridOptionEx o : list) set.Include(o);
    return set;
}

// ---------------------------------------------------------------- calculation

TEST_F(GridTotals, EachCalculationFollowsItsNullRule) {
    struct Case {
        const char* what;
        std::vector<std::string> values;  // AMOUNT per record; "" is Null
        TCalcValue calc;
        TNullValue nulls;
        const char* text;  // the footer's text
    };
    // Worked numbers for 2, 4 and Null. Excluding gives (2+4)/2 = 3. As zero gives (2+4+0)/3 = 2.
    // Including counts the Null but adds nothing, so 6/3 = 2. The sum skips the Null: 2+4+1.5 =
    // 7.5. The minimum with Null as 0 is 0. The first non-Null value is 5. The last, with Null
    // included, is the Null, shown as "". No records leaves the value empty.
    const Case cases[] = {
        {"average leaves Null out", {"2", "4", ""}, cvAvg, nvExclude, "3"},
        {"average counts Null as 0", {"2", "4", ""}, cvAvg, nvAsZero, "2"},
        {"average counts Null, adds nothing", {"2", "4", ""}, cvAvg, nvInclude, "2"},
        {"sum", {"2", "4", "", "1.5"}, cvSum, nvExclude, "7.5"},
        {"count without Null", {"2", "4", ""}, cvCount, nvExclude, "2"},
        {"count with Null", {"2", "4", ""}, cvCount, nvInclude, "3"},
        {"maximum", {"2", "9", "", "4"}, cvMax, nvExclude, "9"},
        {"minimum with Null as 0", {"2", "9", "", "4"}, cvMin, nvAsZero, "0"},
        {"first", {"", "5", "6"}, cvFirst, nvExclude, "5"},
        {"last with Null", {"5", "6", ""}, cvLast, nvInclude, ""},
        {"maximum over no records", {}, cvMax, nvExclude, ""},
        {"average over no records", {}, cvAvg, nvExclude, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<std::string>> rows;
        // NAME is filled so each record has a value besides AMOUNT; NOTE is left unset.
        for (const std::string& v : c.values) rows.push_back({v, "x"});
        UseValues(rows);
        // A new grid per case, since UseValues has just replaced the table the old one read.
        auto* grid = Grid(Options({dgCalcWholeDataSet}));
        grid->Columns()->Add()->SetFieldName("AMOUNT");
        TXColumnTotalValue* total = Footer(grid, 0, c.calc, c.nulls);
        // A forced request with neither the automatic nor the delay option set runs at once, so
        // the footer can be read straight away.
        grid->UpdateTotals(false);
        EXPECT_EQ(total->DisplayText(), c.text);
        // Over no records the value is not merely shown as "" but holds no value at all.
        if (c.values.empty()) { EXPECT_TRUE(total->Value().IsEmpty()); }
        delete grid;
    }
}

TEST_F(GridTotals, UniqueTurnsNullOnTheFirstDifferentValue) {
    // The first list meets a second, different value and turns Null; the second list only ever
    // sees "A" and keeps it.
    for (const auto& [names, expected] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"A", "A", "B"}, "<Null>"}, {{"A", "A"}, "A"}}) {
        std::vector<std::vector<std::string>> rows;
        for (const std::string& n : names) rows.push_back({"1", n});
        UseValues(rows);
        auto* grid = Grid(Options({dgCalcWholeDataSet}));
        grid->Columns()->Add()->SetFieldName("NAME");
        TXColumnTotalValue* total = Footer(grid, 0, cvUnique);
        grid->UpdateTotals(false);
        EXPECT_EQ(total->Value().IsNull() ? "<Null>" : total->Value().AsUtf8(), expected);
        delete grid;
    }
}

TEST_F(GridTotals, HandlersSeeEveryPassAndMayKeepTheirOwnValue) {
    // With this data the product is 2*3*4 = 24.
    UseValues({{"2", "a"}, {"3", "b"}, {"4", "c"}});
    auto* grid = Grid(Options({dgCalcWholeDataSet}));
    grid->Columns()->Add()->SetFieldName("AMOUNT");
    TXColumnTotalValue* total = Footer(grid, 0, cvCustom);
    std::vector<TCalcPass> passes;
    grid->OnTotalCalcValue = [&](TXColumnTotalValue* t, TCalcPass pass, Variant& value) {
        // One cpReset, then one cpCalcRec per record, then one cpFinal, in that order.
        passes.push_back(pass);
        // A product kept in TempValue.
        if (pass == cpReset) value = Variant(1.0);
        if (pass == cpCalcRec) t->TempValue = Variant(t->TempValue.AsDouble() * value.AsDouble());
    };
    grid->UpdateTotals(false);
    // Three records give three cpCalcRec passes between the reset and the final pass.
    EXPECT_EQ(passes, (std::vector<TCalcPass>{cpReset, cpCalcRec, cpCalcRec, cpCalcRec, cpFinal}));
    EXPECT_EQ(total->DisplayText(), "24");
    // A record the query refuses is left out of every total.
    grid->OnTotalCalcValue = nullptr;
    total->SetCalcValue(cvSum);
    // Refusing the "b" record (3) leaves the sum 2+4 = 6.
    grid->OnTotalCalcQuery = [&](TObject*, TDataSet* dataSet, bool& accept) {
        accept = dataSet->FieldByName("NAME").AsString() != "b";
    };
    grid->UpdateTotals(false);
    EXPECT_EQ(total->DisplayText(), "6");
}

// ---------------------------------------------------------------- formatting and captions

TEST_F(GridTotals, FormatValueByTypeAndPattern) {
    // The table is empty; FormatValue is called directly with each value, so no calculation takes
    // part.
    UseValues({});
    auto* grid = Grid();
    grid->Columns()->Add()->SetFieldName("AMOUNT");
    TXColumnTotalValue* total = grid->Columns()->Items(0)->TotalFooter();
    const double day = 46367;  // 2026-12-11
    struct Case {
        const char* what;
        const char* format;
        bool asFloat;
        Variant value;
        std::string text;
    };
    // A case whose format fails falls back to the value's own text. This is "1.5", "abc", or the
    // date's text when the date pattern has only one %. A False value with no ";" alternative
    // gives "". A currency of 125000 formats as 12.5 with %m, the stored amount being scaled by
    // 10000.
    const Case cases[] = {
        {"two decimals", "%.2f", false, Variant(1.5), "1.50"},
        {"an integer as %d", "%d", false, Variant(int32_t{42}), "42"},
        {"a 64-bit integer", "%d", false, Variant(int64_t{5000000000}), "5000000000"},
        {"%d on a real fails: the value as text", "%d", false, Variant(1.5), "1.5"},
        {"a text as %s", "<%s>", false, Variant::FromUtf8("abc"), "<abc>"},
        {"a date by its pattern", "Datum %yyyy-mm-dd%", false, Variant::FromDate(day), "Datum 2026-12-11"},
        {"a date with one % fails", "Datum %yyyy", false, Variant::FromDate(day), Variant::FromDate(day).AsUtf8()},
        {"True by its pattern", "[%Ja;Nej%]", false, Variant(true), "[Ja]"},
        {"False by its pattern", "[%Ja;Nej%]", false, Variant(false), "[Nej]"},
        {"False without a ;", "%Ja%", false, Variant(false), ""},
        {"currency without format", "", false, Variant::FromCurrency(125000), Format("%m", {12.5})},
        {"as float first", "%.1f", true, Variant(int32_t{3}), "3.0"},
        {"as float of a text fails", "%.1f", true, Variant::FromUtf8("abc"), "abc"},
        {"Null", "%d", false, Variant::Null(), ""},
        {"Unassigned", "", false, Variant(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Format and float flag are reset on each case, so no setting leaks into the next one.
        total->SetFormat(c.format);
        total->SetFormatAsFloat(c.asFloat);
        EXPECT_EQ(total->FormatValue(c.value), c.text);
    }
    // A formatting failure is no beep at run time.
    EXPECT_TRUE(sound.Beeps().empty());
}

TEST_F(GridTotals, TwoPartTextsFollowTheSelection) {
    UseValues({{"1.5", "a"}});
    auto* grid = Grid();
    grid->Columns()->Add()->SetFieldName("AMOUNT");
    TXColumnTotalValue* caption = grid->Columns()->Items(0)->TotalFooter();
    // The part before "|" is shown for the whole set and the part after it while selected rows are
    // totalled.
    caption->SetCaption("Summa|Markerat");
    EXPECT_EQ(caption->DisplayText(), "Summa");
    EXPECT_EQ(grid->GetTotalText(grid->Columns()->Items(0), 0, tkDisplay), "Summa");
    // Setting the flag directly switches every two-part text to its selected part.
    grid->Totals()->SelectedRows = true;
    EXPECT_EQ(caption->DisplayText(), "Markerat");
    // With no format a value of 2.0 prints as "2".
    EXPECT_EQ(caption->FormatValue(Variant(2.0)), "2");
    caption->SetFormat("%.1f|(%.2f)");
    // While selected, the right part "(%.2f)" applies: 2.0 becomes "(2.00)".
    EXPECT_EQ(caption->FormatValue(Variant(2.0)), "(2.00)");
    grid->Totals()->SelectedRows = false;
    // The left part "%.1f" applies again once the flag is cleared.
    EXPECT_EQ(caption->FormatValue(Variant(2.0)), "2.0");
    // Writing a value formats it into the caption; a caption written empties the value.
    caption->SetValue(Variant(3.0));
    // The value is formatted with the whole-set part of the format, 3.0 becoming "3.0".
    EXPECT_EQ(caption->DisplayText(), "3.0");
    caption->SetCaption("Total");
    EXPECT_TRUE(caption->Value().IsEmpty());
    // The handler sees the text already produced and may rewrite it; here it prefixes "*".
    grid->OnTotalGetText = [](TXColumn*, int, std::string& text, TTextKind) { text = "*" + text; };
    EXPECT_EQ(grid->GetTotalText(grid->Columns()->Items(0), 0, tkDisplay), "*Total");
}

TEST_F(GridTotals, DisplayNamesTellWhatATotalShows) {
    UseValues({});
    auto* grid = Grid();
    grid->Columns()->Add()->SetFieldName("AMOUNT");
    TXColumnTotalValue* total = grid->Columns()->Items(0)->TotalFooter();
    // Each total result kind gets its own display name, as traced below.
    total->SetTotalResult(trNone);
    EXPECT_EQ(total->DisplayName(), "<None>");
    total->SetTotalResult(trCaption);
    EXPECT_EQ(total->DisplayName(), "<Empty>");
    total->SetTotalResult(trCalcValue);
    total->SetCalcValue(cvAvg);
    EXPECT_EQ(total->DisplayName(), "Avg(AMOUNT)");
    total->SetTotalResult(trDataField);
    EXPECT_EQ(total->DisplayName(), "ColumnData: AMOUNT");
    total->SetTotalResult(trTotalField);
    EXPECT_EQ(total->DisplayName(), "TotalField: <Unknown>");
    total->SetFieldName("QTY");
    // A negative record number is shown as 1, as the expected "QTY[1]" asserts.
    total->SetTotalRecNo(-3);
    EXPECT_EQ(total->DisplayName(), "TotalField: QTY[1]");
}

// ---------------------------------------------------------------- rows, selection and the second dataset

TEST_F(GridTotals, TotalsShowInTheirRowsOfTheTotalArea) {
    UseValues({{"1", "a"}});
    // Eight records in the second dataset; only the buffered ones become rows.
    auto totalTable = test::NumberedTable(8);
    TDataSource totalSource;
    totalSource.SetDataSet(totalTable.get());
    auto* grid = Grid(Options({dgTotalHeader, dgTotalValues, dgTotalFields}));
    grid->Totals()->SetDataSource(&totalSource);
    TXColumn* column = grid->Columns()->Add();
    column->SetFieldName("NAME");
    // Two value totals take rows 1 and 2 of the total area.
    column->TotalValues()->Add()->SetCaption("v0");
    column->TotalValues()->Add()->SetCaption("v1");
    column->TotalFields()->SetFieldName("NAME");
    // DataMaxRow 5 buffers 5 of the 8 records; 0 all of them.
    EXPECT_EQ(grid->Totals()->DataLink()->RecordCount(), 5);
    EXPECT_EQ(grid->TotalFieldsRowCount(), 5);
    // Header 1, values 2, fields 5, footer 1, after the blank row.
    struct Case {
        int row;
        const TXColumnTotal* total;
        const char* text;
    };
    // Rows 0 to 7 are the header, two value rows and five field rows. The footer is row 8, and row
    // 9 lies past the total area.
    const Case cases[] = {
        {0, column->TotalHeader(), ""},      {1, column->TotalValues()->Items(0), "v0"},
        {2, column->TotalValues()->Items(1), "v1"}, {3, column->TotalFields(), "Artikel 1"},
        {7, column->TotalFields(), "Artikel 5"},    {8, column->TotalFooter(), ""},
        {9, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(column->TotalAtRow(c.row), c.total);
        EXPECT_EQ(grid->GetTotalText(column, c.row, tkDisplay), c.text);
    }
    // A hidden total shows no text.
    column->TotalValues()->Items(1)->SetVisible(false);
    // Row 2 still maps to the hidden total, but it yields no text.
    EXPECT_EQ(grid->GetTotalText(column, 2, tkDisplay), "");
    // A value total shows its record of the second dataset, the link's record kept.
    TXColumnTotalValue* header = column->TotalHeader();
    // The header now reads field ID of the third buffered record of the second dataset.
    header->SetTotalResult(trTotalField);
    header->SetFieldName("ID");
    header->SetTotalRecNo(3);
    EXPECT_EQ(grid->GetTotalText(column, 0, tkDisplay), "3");
    EXPECT_EQ(header->DisplayText(), "3");
    // Reading record 3 must move the link back, or the field rows would show from the wrong
    // record.
    EXPECT_EQ(grid->Totals()->DataLink()->ActiveRecord(), 0);
    // Zero removes the limit, so all 8 records become field rows.
    grid->Totals()->SetDataMaxRow(0);
    EXPECT_EQ(grid->Totals()->DataLink()->RecordCount(), 8);
    EXPECT_EQ(grid->TotalFieldsRowCount(), 8);
    // Detaches the local source before it goes out of scope with the grid still alive.
    grid->Totals()->SetDataSource(nullptr);
}

TEST_F(GridTotals, PassesCoverTheRowsTheOptionsSay) {
    // AMOUNT values 1, 2, 4 and 8 make every subset's sum distinct: 15 in all, 2+4 = 6, and 1+8 =
    // 9.
    UseValues({{"1", "a"}, {"2", "b"}, {"4", "c"}, {"8", "d"}});
    struct Case {
        const char* what;
        TXDBGridOptionsEx options;
        std::vector<int> selected;  // records selected (1-based)
        TCalcApply apply;
        const char* footer;
        const char* header;  // a header total marked dgTotalHeaderSelected when given
    };
    // When selected rows are totalled but none are selected, the whole dataset applies only if
    // dgCalcWholeDataSet is also set. Otherwise no record is totalled and the footer is "".
    const Case cases[] = {
        {"whole dataset", Options({dgCalcWholeDataSet}), {2}, caBoth, "15", nullptr},
        {"selected rows while there are any", Options({dgCalcWholeDataSet, dgCalcSelectedRows}), {2, 3}, caBoth,
         "6", nullptr},
        {"the whole dataset without a selection", Options({dgCalcWholeDataSet, dgCalcSelectedRows}), {}, caBoth,
         "15", nullptr},
        {"only selected rows, none selected: no record", Options({dgCalcSelectedRows}), {}, caBoth, "", nullptr},
        {"caSelectedRows while the whole dataset is totalled", Options({dgCalcWholeDataSet}), {}, caSelectedRows,
         "", nullptr},
        {"a selected header counts only selected rows",
         Options({dgCalcWholeDataSet, dgTotalHeader, dgTotalHeaderSelected}),
         {1, 4}, caBoth, "15", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* grid = Grid(c.options);
        grid->Columns()->Add()->SetFieldName("AMOUNT");
        TXColumnTotalValue* footer = Footer(grid, 0, cvSum);
        footer->SetCalcApply(c.apply);
        TXColumnTotalValue* header = grid->Columns()->Items(0)->TotalHeader();
        // The header is made a sum too (SetCalcValue is not called, so its default calculation
        // applies). Its text is checked only in the case that names one.
        header->SetTotalResult(trCalcValue);
        for (int rec : c.selected) {
            // Selection works on the current record, so each selected record is made current
            // first.
            table->SetRecNo(rec);
            grid->SelectedRows()->SetCurrentRowSelected(true);
        }
        // The walk starts from the first record, so no case depends on where the selection loop
        // left the cursor.
        table->First();
        grid->UpdateTotals(false);
        EXPECT_EQ(footer->DisplayText(), c.footer);
        if (c.header) { EXPECT_EQ(header->DisplayText(), c.header); }
        delete grid;
    }
}

TEST_F(GridTotals, ASelectedOnlyRunCalculatesOnlyTheSelectedParts) {
    // Sum of all records is 1+2+4 = 7.
    UseValues({{"1", "a"}, {"2", "b"}, {"4", "c"}});
    auto* grid = Grid(Options({dgCalcWholeDataSet, dgTotalHeader, dgTotalHeaderSelected}));
    grid->Columns()->Add()->SetFieldName("AMOUNT");
    TXColumnTotalValue* footer = Footer(grid, 0, cvSum);
    TXColumnTotalValue* header = grid->Columns()->Items(0)->TotalHeader();
    header->SetTotalResult(trCalcValue);
    grid->UpdateTotals(false);
    EXPECT_EQ(footer->DisplayText(), "7");
    // With nothing selected the selected-only header totals no record and shows "".
    EXPECT_EQ(header->DisplayText(), "");
    table->SetRecNo(3);
    grid->SelectedRows()->SetCurrentRowSelected(true);
    grid->Totals()->SelectedRows = true;
    // A selected-only run recomputes just the header from record 3 (value 4). The footer keeps the
    // 7 from the full run.
    grid->DoUpdateTotals(true);
    EXPECT_EQ(header->DisplayText(), "4");
    EXPECT_EQ(footer->DisplayText(), "7");
}

// ---------------------------------------------------------------- requests and timers

TEST_F(GridTotals, DelayedRequestsRunOnceTheDelayAfterTheLast) {
    UseValues({{"1", "a"}, {"2", "b"}});
    auto* grid = Grid(Options({dgCalcWholeDataSet, dgAutoUpdateTotals, dgDelayUpdateTotals}));
    grid->Columns()->Add()->SetFieldName("AMOUNT");
    Footer(grid, 0, cvSum);
    int runs = 0;
    // Counts completed passes; each pass fires the handler once.
    grid->OnTotalsUpdated = [&](TObject*) { ++runs; };
    // Advancing first lets any run started while building the grid finish before counting starts.
    clock.Advance(1000);
    runs = 0;
    // Requests at 0, 50 and 100 ms each restart the 200 ms delay.
    for (int i = 0; i < 3; ++i) {
        grid->UpdateTotals(true);
        if (i < 2) clock.Advance(50);
    }
    EXPECT_TRUE(grid->TotalsPending());
    // At 299 ms after the first request nothing has run yet.
    clock.Advance(199);
    EXPECT_EQ(runs, 0);
    // At 300 ms, 200 after the last request, exactly one pass runs for all three requests.
    clock.Advance(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(grid->TotalsPending());
    // No second run follows; the merged requests were consumed.
    clock.Advance(1000);
    EXPECT_EQ(runs, 1);
    // PerformDelayed runs a pending request at once.
    grid->UpdateTotals(true);
    // Runs the pending request now and clears it, so the timer later finds nothing to do.
    grid->PerformDelayed();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(grid->TotalsPending());
    clock.Advance(1000);
    EXPECT_EQ(runs, 2);
    // Without the automatic option a checked request does nothing; a forced one runs (here at once).
    TXDBGridOptionsEx options = grid->OptionsEx();
    options.Exclude(dgAutoUpdateTotals);
    options.Exclude(dgDelayUpdateTotals);
    grid->SetOptionsEx(options);
    runs = 0;
    // true asks only if automatic updates are on; false forces a pass, which runs at once without
    // the delay option.
    grid->UpdateTotals(true);
    EXPECT_EQ(runs, 0);
    grid->UpdateTotals(false);
    EXPECT_EQ(runs, 1);
    // Hidden totals are calculated only with dgCalcInvisibleRows.
    options.Exclude(dgTotalFooter);
    grid->SetOptionsEx(options);
    runs = 0;
    grid->UpdateTotals(false);
    EXPECT_EQ(runs, 0);
    options.Include(dgCalcInvisibleRows);
    grid->SetOptionsEx(options);
    grid->UpdateTotals(false);
    EXPECT_EQ(runs, 1);
    // The hidden footer was still totalled: 1+2 = 3.
    EXPECT_EQ(grid->Columns()->Items(0)->TotalFooter()->DisplayText(), "3");
}

TEST_F(GridTotals, RecordNumberingKeepsTheVisibleRow) {
    UseNumberedTable(25);
    auto* grid = AddGrid<TTotalsGrid>(420, 200);
    TXDBGridOptions options = grid->Options();
    // Forces record numbering, which the later calls compute.
    options.Include(dgForceSequence);
    grid->SetOptions(options);
    table->SetRecNo(7);
    // The screen row of record 7, to compare after numbering has walked the table.
    const int row = grid->Row();
    // Numbering waits for its delay (dgDelayUpdateSequence by default).
    grid->UpdateSequence(false);
    EXPECT_TRUE(grid->SequencePending());
    clock.Advance(200);
    // After the delay the numbering holds the current record's number and the record count, while
    // the cursor, row and enabled controls are as before.
    EXPECT_EQ(grid->RecNumber(), 7);
    EXPECT_EQ(grid->RecCount(), 25);
    EXPECT_EQ(Id(), 7);
    EXPECT_EQ(grid->Row(), row);
    EXPECT_FALSE(table->ControlsDisabled());
    // An empty dataset numbers nothing.
    while (!table->IsEmpty()) table->Delete();
    // Called directly, so the empty case needs no clock.
    grid->DoUpdateSequence();
    EXPECT_EQ(grid->RecNumber(), 0);
    EXPECT_EQ(grid->RecCount(), 0);
}

// Closing frees the default fields while the grid's controls are off: the grid drops every
// reference to them, and binds its columns again once the dataset is open.
TEST_F(GridTotals, ARefreshedDataSetLeavesNoColumnOnAFreedField) {
    UseNumberedTable(12);
    auto* grid = AddGrid<TTotalsGrid>(420, 200);
    // Gives the footer a field reference that must not survive the freed default fields.
    grid->FindColumn("NAME")->TotalFooter()->SetFieldName("NAME");
    table->SetRecNo(5);
    // Closes and reopens the table; the default fields are freed and recreated.
    grid->RefreshDataSet();
    EXPECT_TRUE(table->Active());
    EXPECT_FALSE(table->ControlsDisabled());
    // Lets any binding posted to the event loop run before the column's field is compared.
    QApplication::processEvents();
    ASSERT_NE(grid->FindColumn("NAME"), nullptr);
    EXPECT_EQ(grid->FindColumn("NAME")->Field(), table->FindField("NAME"));
    // Painting must not touch a freed field.
    Paint(*grid);
}

// A table that reads its records again when it opens, as a query does; `Reopen` filters what
// comes back, so a record may be gone after the reopening.
class TRereadTable : public TClientDataSet {
public:
    // Records still detached when the table dies are attached back first, so the dataset frees
    // them.
    ~TRereadTable() override {
        if (!kept.empty()) Open();  // the records go with the dataset
    }
    std::string reopenFilter;

protected:
    void DoBeforeClose() override {
        TClientDataSet::DoBeforeClose();
        // Detaches the records after the base close step, so they survive the close.
        kept = DetachRecords();
    }
    void InternalOpenData() override {
        // Reattaches the records held since the close, then sets `kept` empty so the destructor
        // does not attach them twice.
        if (!kept.empty()) AttachRecords(std::move(kept));
        kept.clear();
        // The filter is set on each reopen; an empty filter turns filtering off.
        SetFilter(reopenFilter);
        SetFiltered(!reopenFilter.empty());
    }

private:
    // Records detached at close, held by this table until the next open or its destruction.
    std::vector<data_detail::Record*> kept;
};

// The grid comes back on the record of its key fields, on the row it had, with its columns bound
// to the new fields at once; without key fields, or when the key is gone, on the first record.
TEST_F(GridTotals, ARefreshedDataSetComesBackOnTheKeyedRecord) {
    struct Case {
        const char* what;
        const char* keyFields;
        const char* reopenFilter;  // what the reopened table still holds
        int id;                    // the current record afterwards
        bool sameRow;              // on the row it had before
    };
    // In the "key gone" case the filter leaves record 12 out, so the grid falls back to the first
    // record, 1. The same happens with no key fields.
    const Case cases[] = {
        {"key present", "ID", "", 12, true},
        {"two key fields", "ID;NAME", "", 12, true},
        {"key gone", "ID", "ACTIVE='True'", 1, false},
        {"no key fields", "", "", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh 25-record table per case, since each refresh consumes the detached records.
        auto reread = test::NumberedTable<TRereadTable>(25);
        TRereadTable* data = reread.get();
        table = std::move(reread);
        source.SetDataSet(table.get());
        auto* grid = AddGrid<TTotalsGrid>(420, 200);
        grid->SetKeyFields(c.keyFields);
        grid->SetOrderFields("NAME");
        // Moving to 8 before 12 puts record 12 on a row after TitleOffset, which the assertion
        // checks. A return to the top would then show as a different row.
        table->SetRecNo(8);
        table->SetRecNo(12);
        const int row = grid->Row();
        ASSERT_GT(row, grid->TitleOffset());
        data->reopenFilter = c.reopenFilter;
        // Refreshing must clear this one-record selection, since its bookmarks belong to records
        // that were detached.
        grid->SelectedRows()->SetCurrentRowSelected(true);
        ASSERT_EQ(grid->SelectedRows()->Count(), 1);
        grid->RefreshDataSet();
        EXPECT_EQ(Id(), c.id);
        if (c.sameRow) { EXPECT_EQ(grid->Row(), row); }
        EXPECT_EQ(grid->SelectedRows()->Count(), 0);
        EXPECT_FALSE(table->ControlsDisabled());
        // The order marker set on NAME must be carried over to the rebuilt columns.
        EXPECT_EQ(grid->OrderFields(), "NAME") << "the rebuilt columns keep their markers";
        // Bound without waiting for the event loop.
        for (const char* name : {"ID", "NAME"}) {
            ASSERT_NE(grid->FindColumn(name), nullptr) << name;
            EXPECT_EQ(grid->FindColumn(name)->Field(), table->FindField(name)) << name;
        }
        delete grid;
    }
}

TEST_F(GridTotals, PickListsLoadFromFieldsThatHoldTexts) {
    // NAME holds "beta", "Alfa", "", "ALFA" and "Gamma". NOTE is a memo.
    UseValues({{"1", "beta", "x"}, {"2", "Alfa", "y"}, {"3", "", "z"}, {"4", "ALFA", "w"}, {"5", "Gamma", "v"}});
    auto* grid = Grid();
    TXColumn* name = grid->Columns()->Add();
    name->SetFieldName("NAME");
    TXColumn* note = grid->Columns()->Add();
    note->SetFieldName("NOTE");
    for (TXColumn* c : {name, note}) c->SetPickOptions(TXPickOptions{poAutoLoadList});
    int updates = 0;
    grid->OnListItemsUpdated = [&](TObject*) { ++updates; };
    // Loading walks the table; the current record must be record 4 again afterwards.
    table->SetRecNo(4);
    grid->UpdateListItems(false);
    // Loading waits out its delay; nothing has happened before the clock moves.
    EXPECT_EQ(updates, 0);
    clock.Advance(200);
    EXPECT_EQ(updates, 1);
    // Distinct non-empty texts in sorted order, found without regard to case; memos never load.
    EXPECT_EQ(name->PickList()->Text(), "Alfa\r\nbeta\r\nGamma\r\n");
    EXPECT_EQ(note->PickList()->Count(), 0);
    // AMOUNT equal to 4 shows the cursor is back on record 4.
    EXPECT_EQ(table->FieldByName("AMOUNT").AsInteger(), 4);
    // The list is no longer kept sorted; with poAppendToList earlier entries stay.
    name->PickList()->Clear();
    name->PickList()->Add("Zeta");
    name->SetPickOptions(TXPickOptions{poAutoLoadList, poAppendToList});
    grid->UpdateListItems(false);
    grid->PerformDelayed();
    // The loaded texts come before the kept "Zeta", which is not dropped.
    EXPECT_EQ(name->PickList()->Text(), "Alfa\r\nbeta\r\nGamma\r\nZeta\r\n");
    // A grid with only a memo column to load asks for nothing.
    name->SetPickOptions({});
    updates = 0;
    grid->UpdateListItems(false);
    clock.Advance(200);
    EXPECT_EQ(updates, 0);
}

TEST_F(GridTotals, AWalkThatRaisesPutsEverythingBack) {
    UseValues({{"1", "a"}, {"2", "b"}, {"4", "c"}});
    auto* grid = Grid(Options({dgCalcWholeDataSet}));
    grid->Columns()->Add()->SetFieldName("AMOUNT");
    Footer(grid, 0, cvSum);
    // Record 2 and its row are what the failed walk must restore.
    table->SetRecNo(2);
    const int row = grid->Row();
    // Throws on the third record, in the middle of the walk.
    grid->OnTotalCalcQuery = [&](TObject*, TDataSet* dataSet, bool&) {
        if (dataSet->FieldByName("NAME").AsString() == "c") throw std::runtime_error("refused");
    };
    EXPECT_THROW(grid->UpdateTotals(false), std::runtime_error);
    // The in-update flag is cleared, controls are enabled again, and the cursor is back on "b" in
    // its row.
    EXPECT_FALSE(grid->InUpdateTotals());
    EXPECT_FALSE(table->ControlsDisabled());
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "b");
    EXPECT_EQ(grid->Row(), row);
    // The next request runs again.
    grid->OnTotalCalcQuery = nullptr;
    grid->UpdateTotals(false);
    // A later forced pass runs normally: 1+2+4 = 7.
    EXPECT_EQ(grid->Columns()->Items(0)->TotalFooter()->DisplayText(), "7");
}

// ---------------------------------------------------------------- painting

TEST_F(GridTotals, TotalCellsMergeAcrossColumnLinesUnlessAskedFor) {
    UseValues({{"1", "a"}, {"2", "b"}});
    auto* grid = Grid(Options({dgCalcWholeDataSet}));
    // The gradient is turned off so the footer is filled in the plain totals colour that the pixel
    // check compares against.
    grid->Gradient()->SetActive(false);
    for (const char* name : {"AMOUNT", "NAME", "NOTE"}) grid->Columns()->Add()->SetFieldName(name);
    // The footer is the grid's last row.
    const int footerRow = grid->RowCount() - 1;
    // The middle of the three columns, just after the indicator.
    const TRect middle = grid->CellRect(grid->IndicatorOffset() + 1, footerRow);
    // The pixels where the column line after the middle column runs, inside the footer row.
    auto lineColour = [&] {
        auto picture = test::Render(*grid);
        // Samples the pixel on the middle cell's right edge, halfway down the footer.
        return picture->Canvas()->Pixels(middle.Right, middle.Top + middle.Height() / 2);
    };
    // Without dgTotalColLines the totals fill covers where the column line would be.
    EXPECT_EQ(lineColour(), ColorToRGB(grid->Totals()->Color()));
    TXDBGridOptionsEx options = grid->OptionsEx();
    options.Include(dgTotalColLines);
    grid->SetOptionsEx(options);
    // With the option the line is drawn, so the pixel is no longer the fill colour.
    EXPECT_NE(lineColour(), ColorToRGB(grid->Totals()->Color()));
}

TEST_F(GridTotals, BoxesFollowTheirOptionsAndSelectedTotalsTheirColour) {
    UseValues({{"1", "a"}, {"2", "b"}});
    auto* grid = Grid(Options({dgCalcWholeDataSet, dgCalcSelectedRows, dgTotalFooterBox, dgTotalDataBoxOnly}));
    grid->Gradient()->SetActive(false);
    for (const char* name : {"AMOUNT", "NAME"}) grid->Columns()->Add()->SetFieldName(name);
    TXColumn* amount = grid->Columns()->Items(0);
    TXColumn* name = grid->Columns()->Items(1);
    amount->TotalFooter()->SetCaption("Summa");
    const int footerRow = grid->RowCount() - 1;
    const TRect withText = grid->CellRect(grid->IndicatorOffset(), footerRow);
    const TRect empty = grid->CellRect(grid->IndicatorOffset() + 1, footerRow);
    // Counts edge drawings lying strictly inside a cell's bounds, so edges of neighbouring cells
    // are not counted.
    auto edgesIn = [&](const TRect& cell) {
        int n = 0;
        for (const TCanvasRecord& r : recorder.Of(TCanvasOp::Edge))
            if (r.Rect.Left > cell.Left && r.Rect.Right < cell.Right && r.Rect.Top > cell.Top &&
                r.Rect.Bottom < cell.Bottom)
                ++n;
        return n;
    };
    Paint(*grid);
    // dgTotalDataBoxOnly: a box only where there is text.
    EXPECT_GT(edgesIn(withText), 0);
    EXPECT_EQ(edgesIn(empty), 0);
    // tbTrue forces a box on the name footer and tbFalse removes the one on the amount footer,
    // whatever the option says.
    name->TotalFooter()->SetTotalBox(tbTrue);
    name->TotalFooter()->SetCaption("x");
    amount->TotalFooter()->SetTotalBox(tbFalse);
    Paint(*grid);
    EXPECT_EQ(edgesIn(withText), 0);
    EXPECT_GT(edgesIn(empty), 0);
    // While rows are selected, a caption total of a selected-rows area takes the selected colour.
    grid->Totals()->SetSelectedColor(clInfoBk);
    const TPoint centre{withText.Left + 3, withText.Top + 3};
    Paint(*grid);
    // With no selection the caption cell takes the normal totals colour.
    EXPECT_EQ(recorder.FillColorAt(centre), grid->Totals()->Color());
    table->First();
    grid->SelectedRows()->SetCurrentRowSelected(true);
    // A row is selected and the flag set, so the caption cell switches to the selected colour.
    grid->Totals()->SelectedRows = true;
    Paint(*grid);
    EXPECT_EQ(recorder.FillColorAt(centre), clInfoBk);
    // The caption text is still drawn over the selected colour.
    ASSERT_NE(recorder.FindText("Summa"), nullptr);
}

}  // namespace
}  // namespace tv
