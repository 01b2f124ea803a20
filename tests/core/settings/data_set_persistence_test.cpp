// The text-table and INI forms of a dataset: exact bytes written, what reading gives back, and a
// bad value that no longer stops a load.

#include <gtest/gtest.h>

#include <memory>

#include "core/data_set_persistence.h"
#include "platform/data/client_data_set.h"
#include "platform/rtl/date_time.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

// One default format-settings object that every MakeTable table points to; being at namespace
// scope, it outlives all of them.
const TFormatSettings kNeutral{};

// One column for MakeTable; size is 0 for types that take no length, such as memo, integer and
// boolean.
struct FieldRow {
    const char* name;
    TFieldType type;
    int size;
};

// Returns an open, empty dataset whose fields are in list order, which AddRow's positional
// Fields(i) relies on.
std::unique_ptr<TClientDataSet> MakeTable(std::initializer_list<FieldRow> fields) {
    auto table = std::make_unique<TClientDataSet>();
    table->SetFormatSettings(&kNeutral);
    for (const auto& f : fields) table->FieldDefs().Add(f.name, f.type, f.size);
    table->CreateDataSet();
    return table;
}

// The shape of "sqlqueries.txt".
std::unique_ptr<TClientDataSet> QueryTable() {
    // The memo column holds query text with line breaks, tabs and quotes, which the text form must
    // escape to keep one record per line.
    return MakeTable({{"SQL_QUERY_NAME", TFieldType::ftString, 50},
                      {"SQL_QUERY", TFieldType::ftMemo, 0},
                      {"SQL_FILE_MANAGEMENT_TMPL", TFieldType::ftString, 1024},
                      {"SQL_FILE_DATE_FORMAT", TFieldType::ftString, 30},
                      {"SQL_INCLUDE_METADATA", TFieldType::ftBoolean, 0}});
}

// Appends a record; nullptr leaves a field empty.
void AddRow(TDataSet& table, std::initializer_list<const char*> values) {
    // Values go to fields by position, and a list shorter than the field count leaves the
    // remaining fields null, as the calls with six values for the ten fields of EveryType do.
    table.Append();
    int i = 0;
    for (const char* value : values) {
        // SetAsString converts the text to the field's type, so "True" fills a boolean and "5" an
        // integer.
        if (value) table.Fields(i).SetAsString(value);
        ++i;
    }
    table.Post();
}

// Walks from First to Eof, so the cursor ends past the last record; a null is shown as "<null>" so
// that it differs from an empty string.
std::vector<std::string> Column(TDataSet& table, const char* field) {
    std::vector<std::string> values;
    for (table.First(); !table.Eof(); table.Next())
        values.push_back(table.FieldByName(field).IsNull() ? "<null>" : table.FieldByName(field).AsString());
    return values;
}

// With the header flag false, each record is one line ended by CR LF, with fields joined by the
// separator.
TEST(TextTable, WritesOneEscapedLinePerRecordWithoutHeader) {
    auto table = QueryTable();
    AddRow(*table, {"Kunder", "select *\r\nfrom kund\twhere namn = \"A\\B\"", "$exportdatum.xml", "yyyymmdd",
                    "True"});
    // Null fields write nothing between separators, so five fields give "Tom;;;;False" with four
    // separators.
    AddRow(*table, {"Tom", nullptr, nullptr, nullptr, "False"});
    // A separator in any value is written so that it cannot shift the columns after it.
    AddRow(*table, {"Semi", "select 1; select 2;", "a;b", "", nullptr});
    test::TempDir dir;
    ASSERT_TRUE(SaveDataSetToText(*table, dir.Path("sqlqueries.txt"), ';', false));
    // In the third line each ";" inside a value is written as \x3B; the empty date format and the
    // null boolean both write as nothing, so the line ends in ";;".
    EXPECT_EQ(
        dir.Read("sqlqueries.txt"),
        "Kunder;select *\\r\\nfrom kund\\twhere namn = \\\"A\\\\B\\\";$exportdatum.xml;yyyymmdd;True\r\n"
        "Tom;;;;False\r\n"
        "Semi;select 1\\x3B select 2\\x3B;a\\x3Bb;;\r\n");

    // A fresh table of the same shape reads the file back: every escape is undone, and the empty
    // columns of the second record come back null, not empty.
    auto back = QueryTable();
    ASSERT_TRUE(LoadDataSetFromText(back.get(), dir.Path("sqlqueries.txt"), ';', false));
    EXPECT_EQ(Column(*back, "SQL_QUERY"),
              (std::vector<std::string>{"select *\r\nfrom kund\twhere namn = \"A\\B\"", "<null>",
                                        "select 1; select 2;"}));
    EXPECT_EQ(Column(*back, "SQL_FILE_MANAGEMENT_TMPL"),
              (std::vector<std::string>{"$exportdatum.xml", "<null>", "a;b"}));
    EXPECT_EQ(Column(*back, "SQL_INCLUDE_METADATA"), (std::vector<std::string>{"True", "False", "<null>"}));
}

TEST(TextTable, FilesWrittenBeforeReadAsTheyAlwaysDid) {
    test::TempDir dir;
    // An escaped backslash before "x3B" is a backslash, not a separator; other backslashes of a
    // text stay as they are; a raw ";" in a query of an old file still ends its column.
    dir.Write("old.txt",
              "Lit;path \\\\x3B \\\\share;C:\\exports\\new;yy;True\r\n"
              "Cut;select 1;select 2;yyyy;False\r\n");
    // Read column by column, the second line's query stops at its raw ";", so "select 2" lands in
    // the template column and the rest line up with the last three columns.
    auto table = QueryTable();
    ASSERT_TRUE(LoadDataSetFromText(table.get(), dir.Path("old.txt"), ';', false));
    // The escaped backslash in the file reads back as one backslash followed by the literal "x3B",
    // not as a separator.
    EXPECT_EQ(Column(*table, "SQL_QUERY"), (std::vector<std::string>{"path \\x3B \\share", "select 1"}));
    EXPECT_EQ(Column(*table, "SQL_FILE_MANAGEMENT_TMPL"),
              (std::vector<std::string>{"C:\\exports\\new", "select 2"}));
    EXPECT_EQ(Column(*table, "SQL_FILE_DATE_FORMAT"), (std::vector<std::string>{"yy", "yyyy"}));
}

TEST(TextTable, HeaderLineNamesTheColumns) {
    auto prices = MakeTable({{"customernumber", TFieldType::ftString, 30},
                             {"customername", TFieldType::ftString, 60},
                             {"lopnr", TFieldType::ftLargeint, 0},
                             {"agreementref", TFieldType::ftString, 30}});
    // The customer number of eleven digits is beyond the 32-bit range, so it needs the ftLargeint
    // field to survive.
    AddRow(*prices, {"K1", "Åhlens AB", "12345678901", "AV-1"});
    test::TempDir dir;
    // The return value is not checked here; only the bytes written are.
    SaveDataSetToText(*prices, dir.Path("p.txt"), ';', true);
    // The header is the field names in field order with no escaping, and the name with a non-ASCII
    // letter is written in one byte per character as Windows-1252.
    EXPECT_EQ(dir.Read("p.txt"),
              "customernumber;customername;lopnr;agreementref\r\nK1;\xC5hlens AB;12345678901;AV-1\r\n");

    struct Case {
        const char* name;
        const char* text;
        const char* numbers;  // customernumber of each record
        const char* names;    // customername of each record
    };
    // With the header flag, columns are matched to fields by title ignoring letter case; a title
    // no field has is skipped; the first empty title ends the columns, so the later "customername"
    // is never filled; and a line of separators alone still gives one record.
    const Case kCases[] = {
        {"titles in another order and letter case", "CUSTOMERNAME;CustomerNumber\r\nAnna;K7\r\n", "K7",
         "Anna"},
        {"an unknown title's column is skipped", "customernumber;color;customername\r\nK8;red;Bo\r\n", "K8",
         "Bo"},
        {"the first empty title ends the columns", "customernumber;;customername\r\nK9;x;Cy\r\n", "K9",
         "<null>"},
        {"a line of separators is a record of empty fields", "customernumber;customername\r\n;\r\n", "<null>",
         "<null>"},
    };
    for (const auto& c : kCases) {
        // A fresh table for each case keeps records from piling up across cases.
        auto table = MakeTable(
            {{"customernumber", TFieldType::ftString, 30}, {"customername", TFieldType::ftString, 60}});
        dir.Write("in.txt", c.text);
        ASSERT_TRUE(LoadDataSetFromText(table.get(), dir.Path("in.txt"), ';', true)) << c.name;
        // Each case gives exactly one record, so each column is a vector of one value.
        EXPECT_EQ(Column(*table, "customernumber"), std::vector<std::string>{c.numbers}) << c.name;
        EXPECT_EQ(Column(*table, "customername"), std::vector<std::string>{c.names}) << c.name;
    }
}

TEST(TextTable, AClosedDataSetTakesItsFieldsFromTheFirstLine) {
    TStringList lines;
    lines.SetText("name ;value\r\nx;1\r\n");
    TClientDataSet closed;
    // The closed dataset gets one field per name on the first line, each an ftString of size 255,
    // with names trimmed ("name " gives "name").
    ASSERT_TRUE(LoadDataSetFromStrings(&closed, lines, ';', false));
    ASSERT_EQ(closed.FieldCount(), 2);
    EXPECT_EQ(closed.Fields(0).FieldName(), "name");
    EXPECT_EQ(closed.Fields(1).DataType(), TFieldType::ftString);
    EXPECT_EQ(closed.Fields(1).Size(), 255);
    // Without the header flag the line of names is a record too.
    EXPECT_EQ(Column(closed, "name"), (std::vector<std::string>{"name ", "x"}));

    TClientDataSet withHeader;
    ASSERT_TRUE(LoadDataSetFromStrings(&withHeader, lines, ';', true));
    EXPECT_EQ(Column(withHeader, "value"), std::vector<std::string>{"1"});
    // With the header flag, the untrimmed title is kept as the field's display label while the
    // name is trimmed.
    EXPECT_EQ(withHeader.Fields(0).DisplayLabel(), "name ");

    // The empty name between "b" and "c" ends the fields, as an empty title does in a header, so
    // only "a" and "b" become fields.
    TDataSet* spare = CreateStringDataSet(nullptr, "a;b;;c", ';');
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->FieldCount(), 2);
}

// Any of CR, LF or CR LF ends a line, and a last line needs no ending; an empty line still counts
// as a record whose fields are null.
TEST(TextTable, LinesEndAtACarriageReturnALineFeedOrBoth) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"CR LF", "a;1\r\nb;2\r\n", {"a", "b"}},
        {"LF", "a;1\nb;2\n", {"a", "b"}},
        {"CR", "a;1\rb;2\r", {"a", "b"}},
        {"mixed, none after the last", "a;1\r\nb;2\nc;3\rd;4", {"a", "b", "c", "d"}},
        {"an empty line is an empty record", "a;1\n\nb;2\r\n\r\n", {"a", "<null>", "b", "<null>"}},
        {"LF CR ends two lines", "a;1\n\rb;2", {"a", "<null>", "b"}},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        dir.Write("lines.txt", c.text);
        // The integer column N is also null on empty lines; the comparison further down checks
        // only that the file and the string list agree on it.
        auto fromFile = MakeTable({{"NAME", TFieldType::ftString, 10}, {"N", TFieldType::ftInteger, 0}});
        ASSERT_TRUE(LoadDataSetFromText(fromFile.get(), dir.Path("lines.txt"), ';', false)) << c.name;
        EXPECT_EQ(Column(*fromFile, "NAME"), c.names) << c.name;
        // A file's lines are the lines a string list makes of its text.
        TStringList lines;
        lines.SetText(c.text);
        auto fromList = MakeTable({{"NAME", TFieldType::ftString, 10}, {"N", TFieldType::ftInteger, 0}});
        ASSERT_TRUE(LoadDataSetFromStrings(fromList.get(), lines, ';', false)) << c.name;
        EXPECT_EQ(Column(*fromList, "NAME"), c.names) << c.name;
        // The two paths must give the same records, so reading a file is reading the string list
        // made of its text.
        EXPECT_EQ(Column(*fromList, "N"), Column(*fromFile, "N")) << c.name;
    }
}

// Reading decides the encoding by a byte order mark (UTF-8 or UTF-16) and takes text without one
// as Windows-1252; writing uses Windows-1252 when every character fits.
TEST(TextTable, ReadsByByteOrderMarkAndWritesWindows1252) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case kCases[] = {
        {"Windows-1252", "\xE5\xE4\xF6;1\r\n"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF\xC3\xA5\xC3\xA4\xC3\xB6;1\r\n"},
        {"UTF-16 with a mark", std::string("\xFF\xFE\xE5\0\xE4\0\xF6\0;\0"
                                           "1\0\r\0\n\0",
                                           16)},
        {"line feeds only", "\xE5\xE4\xF6;1\n"},
    };
    test::TempDir dir;
    for (const auto& c : kCases) {
        auto table = MakeTable({{"A", TFieldType::ftString, 10}, {"B", TFieldType::ftInteger, 0}});
        dir.Write("in.txt", c.bytes);
        ASSERT_TRUE(LoadDataSetFromText(table.get(), dir.Path("in.txt"), ';', false)) << c.name;
        EXPECT_EQ(Column(*table, "A"), std::vector<std::string>{"åäö"}) << c.name;
        // Whatever the input encoding or line ending, the output is the same Windows-1252 bytes
        // ended by CR LF, so the line-feed-only case gains a CR.
        SaveDataSetToText(*table, dir.Path("out.txt"), ';', false);
        EXPECT_EQ(dir.Read("out.txt"), "\xE5\xE4\xF6;1\r\n") << c.name;
    }
    // A character Windows-1252 lacks is kept: the file is written as UTF-8 with a mark instead.
    auto table = MakeTable({{"A", TFieldType::ftString, 10}});
    AddRow(*table, {"ł€"});
    SaveDataSetToText(*table, dir.Path("wide.txt"), ';', false);
    EXPECT_EQ(dir.Read("wide.txt"), "\xEF\xBB\xBF\xC5\x82\xE2\x82\xAC\r\n");
    auto back = MakeTable({{"A", TFieldType::ftString, 10}});
    // Reading back finds the UTF-8 mark, so both characters return unchanged.
    LoadDataSetFromText(back.get(), dir.Path("wide.txt"), ';', false);
    EXPECT_EQ(Column(*back, "A"), std::vector<std::string>{"ł€"});
}

TEST(TextTable, MissingOrEmptyFileChangesNothing) {
    test::TempDir dir;
    dir.Write("empty.txt", "");
    auto table = QueryTable();
    AddRow(*table, {"kept", nullptr, nullptr, nullptr, nullptr});
    // A missing file and an empty one both return false and leave the existing record; the table
    // is not cleared before reading.
    EXPECT_FALSE(LoadDataSetFromText(table.get(), dir.Path("missing.txt"), ';', false));
    EXPECT_FALSE(LoadDataSetFromText(table.get(), dir.Path("empty.txt"), ';', false));
    EXPECT_EQ(table->RecordCount(), 1);
}

// A value that does not convert does not stop the load: its field stays null, every record is
// still posted, and the error is thrown only after the last one.
TEST(TextTable, ABadValueIsReportedAfterEveryRecordIsLoaded) {
    auto items = MakeTable({{"rulename", TFieldType::ftString, 30},
                            {"RULE_ITEM_NAME", TFieldType::ftInteger, 0},
                            {"RULE_ITEM_ORDER", TFieldType::ftInteger, 0}});
    TStringList lines;
    lines.SetText("a;1;1\r\nb;two;2\r\nc;3;3\r\n");
    try {
        LoadDataSetFromStrings(items.get(), lines, ';', false);
        ADD_FAILURE() << "the bad value was not reported";
    } catch (const EConvertError& e) {
        // The message quotes the text that failed and names the field it was meant for.
        EXPECT_EQ(std::string(e.what()), "'two' is not a valid integer value for field 'RULE_ITEM_NAME'");
    }
    EXPECT_EQ(Column(*items, "rulename"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Column(*items, "RULE_ITEM_NAME"), (std::vector<std::string>{"1", "<null>", "3"}));
    EXPECT_EQ(Column(*items, "RULE_ITEM_ORDER"), (std::vector<std::string>{"1", "2", "3"}));
    // After the throw, the dataset is in browse state, not left in the middle of an insert.
    EXPECT_EQ(items->State(), dsBrowse);
}

// Ten fields covering the types the INI form handles; N is never set in these tests, so it stands
// for a null field.
std::unique_ptr<TClientDataSet> EveryType() {
    return MakeTable({{"S", TFieldType::ftString, 10},
                      {"I", TFieldType::ftInteger, 0},
                      {"L", TFieldType::ftLargeint, 0},
                      {"B", TFieldType::ftBoolean, 0},
                      {"B0", TFieldType::ftBoolean, 0},
                      {"F", TFieldType::ftFloat, 0},
                      {"D", TFieldType::ftDate, 0},
                      {"M", TFieldType::ftMemo, 0},
                      {"N", TFieldType::ftInteger, 0},
                      {"T", TFieldType::ftString, 20}});
}

// The current record is written to section "t": a key that already exists is updated where it
// stands, other keys of the section and other sections are kept, and new keys are appended in
// field order.
TEST(IniForm, WritesTheCurrentRecordOneKeyPerField) {
    auto table = EveryType();
    table->Append();
    table->FieldByName("S").SetAsString("abc");
    table->FieldByName("I").SetAsInteger(-7);
    table->FieldByName("L").SetAsLargeInt(12345678901);
    table->FieldByName("B").SetAsBoolean(true);
    table->FieldByName("B0").SetAsBoolean(false);
    table->FieldByName("F").SetAsFloat(1.5);
    table->FieldByName("D").SetAsDateTime(EncodeDate(2010, 5, 31));
    table->FieldByName("M").SetAsString("a\r\nb\t\"c\"\\");
    // A line break in an ftString field, CR LF or LF alone, becomes one space in the file, unlike
    // the memo, whose breaks are escaped.
    table->FieldByName("T").SetAsString("one\r\ntwo\nthree");
    // Not posted: a record being edited is written as it stands.
    test::TempDir dir;
    dir.Write("s.ini", "[other]\r\nx=1\r\n[t]\r\nS=old\r\nkeep=yes\r\n");
    ASSERT_TRUE(SaveDataSetToIni(*table, dir.Path("s.ini"), "t"));
    // Booleans are written as 1 and 0, the date as yyyy-mm-dd, the float as 1.5, and the null N as
    // an empty value.
    EXPECT_EQ(
        dir.Read("s.ini"),
        "[other]\r\nx=1\r\n[t]\r\nS=abc\r\nkeep=yes\r\nI=-7\r\nL=12345678901\r\nB=1\r\nB0=0\r\nF=1.5\r\n"
        "D=2010-05-31\r\nM=a\\r\\nb\\t\\\"c\\\"\\\\\r\nN=\r\nT=one two three\r\n");
    // Saving does not post: the record is still being inserted afterwards.
    EXPECT_EQ(table->State(), dsInsert);

    // Posting first lets the loaded record be compared with the stored values.
    table->Post();
    auto back = EveryType();
    ASSERT_TRUE(LoadDataSetFromIni(*back, dir.Path("s.ini"), "t"));
    for (const char* field : {"S", "I", "L", "B", "B0", "F", "D", "M"})
        EXPECT_EQ(back->FieldByName(field).AsString(), table->FieldByName(field).AsString()) << field;
    // An empty key leaves N null here, just as it leaves a set field's value alone in the test of
    // missing and empty keys.
    EXPECT_TRUE(back->FieldByName("N").IsNull());
}

// A value is put in double quotes when it starts or ends with a space, or when it both starts and
// ends with the same quote character; other quotes are written as they stand.
TEST(IniForm, ValuesThatAReaderWouldTrimAreQuoted) {
    struct Case {
        const char* value;
        const char* line;
    };
    constexpr Case kCases[] = {
        {" lead", "S=\" lead\""}, {"trail ", "S=\"trail \""},
        {"'O'", "S=\"'O'\""},     {"\"q\"", "S=\"\"q\"\""},
        {"\"", "S=\""},           {"in 'side'", "S=in 'side'"},
        {"'open", "S='open"},
    };
    test::TempDir dir;
    for (const auto& c : kCases) {
        auto table = MakeTable({{"S", TFieldType::ftString, 20}});
        AddRow(*table, {c.value});
        // The file is emptied for each case, so the output holds only section "t".
        dir.Write("s.ini", "");
        SaveDataSetToIni(*table, dir.Path("s.ini"), "t");
        EXPECT_EQ(dir.Read("s.ini"), std::string("[t]\r\n") + c.line + "\r\n") << c.value;
        auto back = MakeTable({{"S", TFieldType::ftString, 20}});
        LoadDataSetFromIni(*back, dir.Path("s.ini"), "t");
        EXPECT_EQ(back->FieldByName("S").AsString(), c.value);
    }
}

// Loading into a table that already has a record edits that record instead of appending, and keys
// that are empty, blank, or a float that does not convert all keep the field's value without an
// error.
TEST(IniForm, MissingAndEmptyKeysKeepTheFieldsValues) {
    test::TempDir dir;
    dir.Write("s.ini", "[t]\r\nS=\r\nI=  \r\nB=2\r\nF=not a number\r\n");
    auto table = EveryType();
    AddRow(*table, {"default", "5", nullptr, "False", nullptr, "2.5"});
    ASSERT_TRUE(LoadDataSetFromIni(*table, dir.Path("s.ini"), "t"));
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(table->FieldByName("S").AsString(), "default");  // present but empty
    EXPECT_EQ(table->FieldByName("I").AsInteger(), 5);         // blanks only
    // A boolean is read as an integer, so "2" gives true.
    EXPECT_TRUE(table->FieldByName("B").AsBoolean());          // any integer but 0
    EXPECT_EQ(table->FieldByName("F").AsFloat(), 2.5);         // a float that does not convert
    EXPECT_EQ(table->State(), dsBrowse);

    auto empty = EveryType();
    // A section that is not there still returns true, and an empty table still gains one record.
    ASSERT_TRUE(LoadDataSetFromIni(*empty, dir.Path("s.ini"), "no such section"));
    EXPECT_EQ(empty->RecordCount(), 1);  // the record is appended all the same
}

// An integer that does not convert keeps its field's earlier value; "yes" counts as a bad integer
// for the boolean B; the load goes on to the later keys and reports every failure at the end.
TEST(IniForm, ABadIntegerKeepsItsFieldAndTheOtherKeysStillLoad) {
    test::TempDir dir;
    dir.Write("s.ini", "[t]\r\nS=first\r\nI=abc\r\nL=1x\r\nB=yes\r\nT=last\r\n");
    auto table = EveryType();
    AddRow(*table, {nullptr, "3", "4", "True"});
    try {
        LoadDataSetFromIni(*table, dir.Path("s.ini"), "t");
        ADD_FAILURE() << "the bad values were not reported";
    } catch (const EConvertError& e) {
        // The failures are joined by "; " in field order: I, then L, then B.
        EXPECT_EQ(std::string(e.what()),
                  "'abc' is not a valid integer value for field 'I'; '1x' is not a valid integer value for "
                  "field 'L'; 'yes' is not a valid integer value for field 'B'");
    }
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(table->FieldByName("S").AsString(), "first");
    EXPECT_EQ(table->FieldByName("I").AsInteger(), 3);
    EXPECT_EQ(table->FieldByName("L").AsLargeInt(), 4);
    EXPECT_TRUE(table->FieldByName("B").AsBoolean());
    EXPECT_EQ(table->FieldByName("T").AsString(), "last");
}

// What the settings store decides by IniValueTaken must be what a load does: a value judged taken is
// never refused, and one judged not taken (of the types judged) is refused.
TEST(IniForm, IniValueTakenAgreesWithWhatALoadRefuses) {
    struct Case {
        TFieldType type;
        int size;
        const char* value;
        bool taken;
    };
    // The limits here are exact: -2147483648 is the lowest 32-bit integer and fits, 2147483648 is
    // one above the highest and is refused, and 9223372036854775808 is one above the highest
    // 64-bit value; "$1F" is taken as hexadecimal.
    const Case kCases[] = {
        {TFieldType::ftInteger, 0, "12", true},
        {TFieldType::ftInteger, 0, "-2147483648", true},
        {TFieldType::ftInteger, 0, "2147483648", false},
        {TFieldType::ftInteger, 0, "$1F", true},
        {TFieldType::ftInteger, 0, "1.5", false},
        {TFieldType::ftInteger, 0, "x", false},
        {TFieldType::ftBoolean, 0, "1", true},
        {TFieldType::ftBoolean, 0, "ja", false},
        {TFieldType::ftLargeint, 0, "123456789012", true},
        {TFieldType::ftLargeint, 0, "9223372036854775808", false},
        {TFieldType::ftLargeint, 0, "1x", false},
        {TFieldType::ftString, 3, "longer than three", true},
        {TFieldType::ftString, 10, "\xC3 half", true},
        {TFieldType::ftMemo, 0, "a\\nb\\", true},
    };
    test::TempDir dir;
    for (const Case& c : kCases) {
        dir.Write("s.ini", std::string("[t]\r\nF=") + c.value + "\r\n");
        auto table = MakeTable({{"F", c.type, c.size}});
        bool refused = false;
        try {
            LoadDataSetFromIni(*table, dir.Path("s.ini"), "t");
        } catch (const Exception&) {
            refused = true;
        }
        EXPECT_EQ(IniValueTaken(c.type, c.value), c.taken) << c.value;
        EXPECT_EQ(refused, !c.taken) << c.value;
    }
    // Types whose values it does not judge are never said to be taken.
    EXPECT_FALSE(IniValueTaken(TFieldType::ftFloat, "1"));
    EXPECT_FALSE(IniValueTaken(TFieldType::ftDate, "2026-01-01"));
}

}  // namespace
}  // namespace tv
