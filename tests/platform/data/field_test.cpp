// Fields: text conversions by type, typed access, old and new values, field events, look-up.

#include "data_test_support.h"
#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using test::NumberedTable;

// Built once and kept for the whole process, so the pointer each dataset keeps to it stays valid
// in every test.
const TFormatSettings& Swedish() {
    static const TFormatSettings settings = FormatSettingsForLocale("sv_SE.UTF-8");
    return settings;
}

// A dataset with one field F of the given type, in insert state, reading with Swedish settings.
std::unique_ptr<TClientDataSet> OneField(TFieldType type, int size = 0) {
    auto ds = std::make_unique<TClientDataSet>();
    // The comma decimal separator of these settings decides which float, currency and number texts
    // below are accepted.
    ds->SetFormatSettings(&Swedish());
    ds->FieldDefs().Add("F", type, size);
    ds->CreateDataSet();
    // Append leaves the dataset in insert state, so the caller can write F at once and must Post
    // or drop the dataset.
    ds->Append();
    return ds;
}

// One text case: with an error, SetAsString must throw exactly that message and leave the value
// alone; otherwise expected is what AsString reads back.
struct TextCase {
    TFieldType type;
    int size;
    const char* text;
    const char* expected;  // AsString after setting; nullptr: no value
    const char* error;     // message of the refusal, or nullptr
};

// Integer range errors name the type's range; Word is unsigned, so -1 is refused. A Largeint keeps
// 9007199254740993, which is 2^53 + 1 and so no double, so the text is not read through a double.
// Currency keeps four decimals, rounding 2,34567 to 2,3457, and an impossible date such as
// February 30 is refused.
constexpr TextCase kTextCases[] = {
    // A Boolean takes any leading part of "True" or "False" in any letter case.
    {TFieldType::ftBoolean, 0, "t", "True", nullptr},
    {TFieldType::ftBoolean, 0, "TRUE", "True", nullptr},
    {TFieldType::ftBoolean, 0, "fA", "False", nullptr},
    {TFieldType::ftBoolean, 0, "", nullptr, nullptr},  // empty clears
    {TFieldType::ftBoolean, 0, "yes", nullptr, "'yes' is not a valid boolean value for field 'F'"},
    {TFieldType::ftBoolean, 0, "Truer", nullptr, "'Truer' is not a valid boolean value for field 'F'"},
    {TFieldType::ftInteger, 0, "42", "42", nullptr},
    {TFieldType::ftInteger, 0, " -7 ", "-7", nullptr},
    {TFieldType::ftInteger, 0, "", nullptr, nullptr},
    {TFieldType::ftInteger, 0, "4,5", nullptr, "'4,5' is not a valid integer value for field 'F'"},
    {TFieldType::ftInteger, 0, "2147483648", nullptr,
     "2147483648 is not a valid value for field 'F'. The allowed range is -2147483648 to 2147483647"},
    {TFieldType::ftSmallint, 0, "40000", nullptr,
     "40000 is not a valid value for field 'F'. The allowed range is -32768 to 32767"},
    {TFieldType::ftWord, 0, "65535", "65535", nullptr},
    {TFieldType::ftWord, 0, "-1", nullptr,
     "-1 is not a valid value for field 'F'. The allowed range is 0 to 65535"},
    {TFieldType::ftLargeint, 0, "9007199254740993", "9007199254740993", nullptr},
    // Strings are cut to their size in characters, never inside a letter.
    {TFieldType::ftString, 3, "abcdef", "abc", nullptr},
    {TFieldType::ftString, 3, "\xC3\xA5\xC3\xA4\xC3\xB6x", "\xC3\xA5\xC3\xA4\xC3\xB6", nullptr},
    {TFieldType::ftString, 3, "", "", nullptr},
    {TFieldType::ftString, 3, "abc", "abc", nullptr},
    {TFieldType::ftString, 3, "\xC3\xA5\xC3\xA4x", "\xC3\xA5\xC3\xA4x", nullptr},
    {TFieldType::ftString, 3, "ab\xC3\xA5\xC3\xA4", "ab\xC3\xA5", nullptr},
    {TFieldType::ftString, 3,
     "a\xFF"
     "bc",
     "a\xFF"
     "b",
     nullptr},  // a stray byte counts as one
    {TFieldType::ftMemo, 0, "line 1\r\nline 2\t\"quoted\"", "line 1\r\nline 2\t\"quoted\"", nullptr},
    // Numbers and dates follow the format settings (Swedish here).
    {TFieldType::ftFloat, 0, "1,5", "1,5", nullptr},
    {TFieldType::ftFloat, 0, "1.5", nullptr, "'1.5' is not a valid floating point value for field 'F'"},
    {TFieldType::ftFloat, 0, "", nullptr, nullptr},
    {TFieldType::ftCurrency, 0, "2,34567", "2,3457", nullptr},
    {TFieldType::ftDate, 0, "2024-02-29", "2024-02-29", nullptr},
    {TFieldType::ftDate, 0, "2024-02-30", nullptr, "'2024-02-30' is not a valid date"},
    {TFieldType::ftTime, 0, "10:20:30", "10:20:30", nullptr},
    {TFieldType::ftDateTime, 0, "2024-01-31 10:20:30", "2024-01-31 10:20:30", nullptr},
    {TFieldType::ftDateTime, 0, "2024-01-31", "2024-01-31", nullptr},  // midnight shows no time
};

TEST(Field, TextConvertsByTheFieldsType) {
    for (const auto& c : kTextCases) {
        auto ds = OneField(c.type, c.size);
        TField& f = ds->FieldByName("F");
        SCOPED_TRACE(std::string(FieldTypeName(c.type)) + " '" + c.text + "'");
        // A refused text must not reach the record, so the value read before is compared after the
        // exception.
        if (c.error) {
            const std::string before = f.AsString();
            try {
                f.SetAsString(c.text);
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message, c.error);
            }
            EXPECT_EQ(f.AsString(), before) << "a refused text leaves the value";
            continue;
        }
        // An accepted text; a nullptr expected means the empty text cleared the field.
        f.SetAsString(c.text);
        EXPECT_EQ(f.IsNull(), c.expected == nullptr);
        EXPECT_EQ(f.AsString(), c.expected ? c.expected : "");
        // With no text handler set, Text reads the same as AsString.
        EXPECT_EQ(f.Text(), f.AsString());
        // Posting must keep the converted value, not only the edit buffer.
        ds->Post();
        EXPECT_EQ(f.AsString(), c.expected ? c.expected : "") << "after post";
    }
}

// One typed read: the text is set first, then read as the named type; with an error, exactly that
// message is expected.
struct AccessCase {
    TFieldType type;
    const char* text;  // value set as text
    const char* read;  // "int", "large", "float", "bool" or "date"
    double expected;
    const char* error;
};

// Float 2,6 reads as integer 3 by rounding; 1E30 is beyond the Int64 range; Boolean and integer
// fields refuse each other's types, while a string field converts to whatever its text allows.
// Date 1899-12-31 is day 1, so day 0 is the day before.
constexpr AccessCase kAccessCases[] = {
    {TFieldType::ftString, "12", "int", 12, nullptr},
    {TFieldType::ftString, "Yes", "bool", 1, nullptr},  // a text beginning with T or Y is true
    {TFieldType::ftString, "nej", "bool", 0, nullptr},
    {TFieldType::ftString, "2,5", "float", 2.5, nullptr},
    {TFieldType::ftString, "abc", "int", 0, "'abc' is not a valid integer value"},
    {TFieldType::ftInteger, "7", "float", 7, nullptr},
    {TFieldType::ftFloat, "2,6", "int", 3, nullptr},
    {TFieldType::ftFloat, "1E30", "large", 0,
     "1E30 is not a valid value for field 'F'. The allowed range is -9223372036854775808 to "
     "9223372036854775807"},
    {TFieldType::ftBoolean, "True", "int", 0, "Cannot access field 'F' as type Integer"},
    {TFieldType::ftInteger, "1", "bool", 0, "Cannot access field 'F' as type Boolean"},
    {TFieldType::ftInteger, "", "int", 0, nullptr},  // no value reads as 0
    {TFieldType::ftDate, "1899-12-31", "date", 1, nullptr},
    {TFieldType::ftFloat, "1", "date", 0, "Cannot access field 'F' as type DateTime"},
};

TEST(Field, TypedAccessConvertsOrRefuses) {
    for (const auto& c : kAccessCases) {
        // Size 20 lets the string rows hold their texts.
        auto ds = OneField(c.type, 20);
        TField& f = ds->FieldByName("F");
        f.SetAsString(c.text);
        SCOPED_TRACE(std::string(FieldTypeName(c.type)) + " '" + c.text + "' as " + c.read);
        // Any read name other than the four checked falls through to AsFloat, which the "float"
        // rows use.
        auto read = [&]() -> double {
            const std::string_view r = c.read;
            if (r == "int") return f.AsInteger();
            if (r == "large") return static_cast<double>(f.AsLargeInt());
            if (r == "bool") return f.AsBoolean();
            if (r == "date") return f.AsDateTime();
            return f.AsFloat();
        };
        if (c.error) {
            try {
                read();
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message, c.error);
            }
        } else {
            // DOUBLE_EQ allows for rounding in float conversions; Booleans compare as 1 and 0.
            EXPECT_DOUBLE_EQ(read(), c.expected);
        }
    }
}

TEST(Field, TypedSettersWriteTheFieldsOwnForm) {
    auto ds = OneField(TFieldType::ftString, 10);
    TField& f = ds->FieldByName("F");
    // A string field stores a Boolean as "T" and a float with the dataset's comma separator.
    f.SetAsBoolean(true);
    EXPECT_EQ(f.AsString(), "T");
    f.SetAsFloat(2.5);
    EXPECT_EQ(f.AsString(), "2,5");
    f.SetAsInteger(-4);
    EXPECT_EQ(f.AsString(), "-4");

    auto number = OneField(TFieldType::ftSmallint);
    // A Smallint holds -32768..32767, so 70000 is refused.
    EXPECT_THROW(number->FieldByName("F").SetAsInteger(70000), EDatabaseError);
    number->FieldByName("F").SetAsFloat(2.5);  // rounds half away from zero
    EXPECT_EQ(number->FieldByName("F").AsInteger(), 3);
    // SetValue converts a text variant to the field's type, and a Null variant clears the field.
    number->FieldByName("F").SetValue(test::Text("12"));
    EXPECT_EQ(number->FieldByName("F").AsInteger(), 12);
    number->FieldByName("F").SetValue(Variant::Null());
    EXPECT_TRUE(number->FieldByName("F").IsNull());
}

TEST(Field, OldValueIsUnassignedWhileInsertingAndTheStoredValueWhileEditing) {
    auto ds = NumberedTable(2);
    TField& name = ds->FieldByName("NAME");
    using test::Show;
    // While browsing, OldValue is the stored value itself.
    EXPECT_EQ(Show(name.OldValue()), "n1") << "browsing: the current value";

    ds->Edit();
    name.SetAsString("changed");
    // During an edit OldValue keeps the stored value and NewValue shows the edit buffer.
    EXPECT_EQ(Show(name.OldValue()), "n1");
    EXPECT_EQ(Show(name.NewValue()), "changed");
    ds->Post();
    // After Post the stored value is the new one.
    EXPECT_EQ(Show(name.OldValue()), "changed");

    ds->Append();
    // A new record has no stored value, so its old value is unassigned rather than null.
    EXPECT_EQ(Show(name.OldValue()), "<unassigned>");
    EXPECT_EQ(Show(name.NewValue()), "<null>") << "a field not set in a new record has no value";
    name.SetAsString("x");
    // Clear after a set returns the field to null, not to unassigned.
    name.Clear();
    EXPECT_EQ(Show(name.Value()), "<null>");
    ds->Cancel();

    ds->First();
    ds->Edit();
    // Stores a null ID so that the next edit can tell a stored null from a missing old value.
    ds->FieldByName("ID").Clear();
    ds->Post();
    ds->Edit();
    EXPECT_EQ(Show(ds->FieldByName("ID").OldValue()), "<null>") << "a stored null is no unassigned";
    ds->Cancel();
}

TEST(Field, ValidateSeesTheNewValueAndMayRefuseItChangeFollowsTheStore) {
    auto ds = NumberedTable(1);
    // The link listens through the source so each field notification arrives as text; Take drops
    // what attaching produced.
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    test::RecordingLink link;
    link.SetDataSource(&source);
    link.Take();

    TField& name = ds->FieldByName("NAME");
    std::vector<std::string> seen;
    name.OnValidate = [&](TField* f) {
        seen.push_back("validate " + f->AsString());
        if (f->AsString() == "bad") throw EDatabaseError("refused");
    };
    name.OnChange = [&](TField* f) { seen.push_back("change " + f->AsString()); };

    ds->Edit();
    // Drops the notifications of Edit itself, leaving only the field's.
    link.Take();
    name.SetAsString("good");
    // A valid value is validated, stored, then OnChange runs, and the link hears the field's name.
    EXPECT_EQ(link.Take(), "field NAME");
    // OnValidate throwing stops the write: the old value stays, OnChange does not run and the link
    // hears nothing.
    EXPECT_THROW(name.SetAsString("bad"), EDatabaseError);
    EXPECT_EQ(name.AsString(), "good");
    EXPECT_EQ(link.Take(), "");
    EXPECT_EQ(seen, (std::vector<std::string>{"validate good", "change good", "validate bad"}));
}

TEST(Field, ATextReadFromTheRecordBeingEditedIsStoredAsItWas) {
    // Each SetAsString below is given a view into record storage that the write itself may
    // overwrite; sizes 100 and 5 let both whole copies and cutting be checked.
    auto ds = std::make_unique<TClientDataSet>();
    ds->FieldDefs().Add("A", TFieldType::ftString, 100);
    ds->FieldDefs().Add("B", TFieldType::ftString, 100);
    ds->FieldDefs().Add("C", TFieldType::ftString, 5);
    ds->CreateDataSet();
    ds->Append();
    TField& a = ds->FieldByName("A");
    TField& b = ds->FieldByName("B");
    TField& c = ds->FieldByName("C");
    a.SetAsString("a text longer than a short one");
    // Another field's value, the field's own value, a part of it that overlaps it, cut to a size.
    b.SetAsString(a.ValueView().text);
    // The source overlaps the destination: the view starts two characters into a's own value.
    a.SetAsString(a.ValueView().text.substr(2));
    // C holds 5 characters, so the 30-character text is cut to "a tex".
    c.SetAsString(b.ValueView().text);
    EXPECT_EQ(b.AsString(), "a text longer than a short one");
    EXPECT_EQ(a.AsString(), "text longer than a short one");
    EXPECT_EQ(c.AsString(), "a tex");
    // A validation handler that changes the field the text was read from: the text given is stored.
    b.OnValidate = [&a](TField*) { a.SetAsString(std::string(90, 'x')); };
    // b must still get the text as it was at the call, not the 90 x's.
    b.SetAsString(a.ValueView().text);
    EXPECT_EQ(b.AsString(), "text longer than a short one");
    EXPECT_EQ(a.AsString(), std::string(90, 'x'));
    // The stored text survives Post.
    ds->Post();
    EXPECT_EQ(b.AsString(), "text longer than a short one");
}

TEST(Field, NamesAreFoundInAnyLetterCaseOfTheirLetters) {
    TClientDataSet ds;
    // Names holding letters outside ASCII, so matching in any letter case must reach those letters
    // too, not only A..Z.
    for (const char* name : {"Ort", "StadÅr", "ÅÄÖ", "Namn2Ö", "Ärende"})
        ds.FieldDefs().Add(name, TFieldType::ftString, 5);
    // A name given again in another letter case is refused; one letter more or less is another name.
    for (const char* again : {"ORT", "stadår", "åäÖ", "NAMN2ö"})
        EXPECT_THROW(ds.FieldDefs().Add(again, TFieldType::ftString, 5), EDatabaseError) << again;
    ds.FieldDefs().Add("Orte", TFieldType::ftString, 5);
    ds.FieldDefs().Add("Ärend", TFieldType::ftString, 5);
    ds.CreateDataSet();
    // Each pair is a name asked and the field name it must find.
    const std::pair<const char*, const char*> found[] = {{"ORT", "Ort"},       {"stadår", "StadÅr"},
                                                         {"STADÅR", "StadÅr"}, {"åäö", "ÅÄÖ"},
                                                         {"NAMN2ö", "Namn2Ö"}, {"äRENDE", "Ärende"}};
    for (const auto& [asked, name] : found) {
        ASSERT_NE(ds.FindField(asked), nullptr) << asked;
        EXPECT_EQ(ds.FindField(asked)->FieldName(), name) << asked;
    }
    // Neither a prefix nor a name with a plain A in place of Å and one letter more matches.
    EXPECT_EQ(ds.FindField("Stad"), nullptr);
    EXPECT_EQ(ds.FindField("StadArX"), nullptr);
}

TEST(Field, WritesNeedEditStateAndAWritableField) {
    auto ds = NumberedTable(1);
    TField& name = ds->FieldByName("NAME");
    try {
        // Browsing: no write until Edit or Append.
        name.SetAsString("x");
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "Dataset not in edit or insert mode");
    }
    // ReadOnly refuses writes even in edit state, with a message naming the field.
    name.SetReadOnly(true);
    ds->Edit();
    try {
        name.SetAsString("x");
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "Field 'NAME' cannot be modified");
    }
}

// Each new record starts without values whatever the one before held, and a record keeps the
// values set in it, over a record of more fields than a byte of null marks holds.
TEST(Field, ARecordHoldsTheValuesSetInItAndNoOthers) {
    TClientDataSet ds;
    constexpr int kFields = 11;  // texts at the even places, integers at the odd ones
    for (int i = 0; i < kFields; ++i)
        // Appended: GCC 12 took a text put before a temporary string for a copy of impossible size.
        ds.FieldDefs().Add(std::string("F").append(std::to_string(i)),
                           i % 2 ? TFieldType::ftInteger : TFieldType::ftString, 10);
    ds.CreateDataSet();
    // The values set in each record, by field; nullptr: not set. "-" sets a value and clears it.
    const std::vector<std::vector<const char*>> records = {
        {"a", "1", "bb", "2", "ccc", "3", "d", "4", "e", "5", "f"},
        {nullptr, nullptr, "x", nullptr, nullptr, nullptr, nullptr, nullptr, "y", nullptr, nullptr},
        {"-", "-", "", "7", "-", nullptr, "åäö", nullptr, nullptr, "-", "z"},
        {},
    };
    // The expected text for each field of each record in order: the value set, or "<null>".
    std::vector<std::string> expected;
    for (const auto& values : records) {
        // Append starts a new record whose unset fields must be null whatever the previous record
        // held.
        ds.Append();
        for (int i = 0; i < kFields; ++i) {
            // A short row leaves the remaining fields unset; the last, empty row makes a record of
            // all nulls.
            const char* value = i < int(values.size()) ? values[size_t(i)] : nullptr;
            if (value && std::string_view(value) == "-") {
                // Sets a value of the field's type first, so Clear has a value to remove.
                ds.Fields(i).SetAsString(i % 2 ? "9" : "gone");
                ds.Fields(i).Clear();
                value = nullptr;
            } else if (value) {
                ds.Fields(i).SetAsString(value);
            }
            expected.push_back(value ? value : "<null>");
        }
        ds.Post();
    }
    std::vector<std::string> stored;
    // Reads back every record in order for comparison with what was set.
    for (ds.First(); !ds.Eof(); ds.Next())
        for (int i = 0; i < kFields; ++i)
            stored.push_back(ds.Fields(i).IsNull() ? "<null>" : ds.Fields(i).AsString());
    EXPECT_EQ(stored, expected);
    // An edit that clears one text and sets another keeps the rest of the record.
    ds.First();
    ds.Edit();
    // Clears field 2 and sets field 10; the other nine must stay as stored.
    ds.Fields(2).Clear();
    ds.Fields(10).SetAsString("ny");
    ds.Post();
    std::vector<std::string> first;
    for (int i = 0; i < kFields; ++i)
        first.push_back(ds.Fields(i).IsNull() ? "<null>" : ds.Fields(i).AsString());
    EXPECT_EQ(first,
              (std::vector<std::string>{"a", "1", "<null>", "2", "ccc", "3", "d", "4", "e", "5", "ny"}));
}

TEST(Field, LookUpIgnoresLetterCaseAndReportsWhatIsMissing) {
    auto ds = NumberedTable(1);
    // Lookups in different letter cases return the same TField object.
    EXPECT_EQ(&ds->FieldByName("name"), &ds->FieldByName("Name"));
    EXPECT_EQ(ds->FindField("missing"), nullptr);
    try {
        ds->FieldByName("missing");
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "Field 'missing' not found");
    }
    try {
        // Only two fields exist, so index 2 is past the end; the message gives the index.
        ds->Fields(2);
        ADD_FAILURE();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (2)");
    }
    // Several names separated by ';' give an array of values, shown joined by '|'; a single name
    // gives the value itself with its type.
    EXPECT_EQ(test::Show(ds->FieldValues("id;NAME")), "1|n1");
    EXPECT_EQ(ds->FieldValues("ID").VarType(), varInteger);
    // A definition is refused when its name exists in another letter case.
    EXPECT_THROW(ds->FieldDefs().Add("Id", TFieldType::ftString), EDatabaseError) << "duplicate name";
}

TEST(Field, FieldsAddedOneByOneAreFoundByNameAndANameIsAddedOnce) {
    TClientDataSet ds;
    // AddField returns the field it creates, found afterwards in any letter case.
    TField& id = ds.AddField("Id", TFieldType::ftInteger);
    TField& name = ds.AddField("Name", TFieldType::ftString, 20);
    EXPECT_EQ(&ds.FieldByName("ID"), &id);
    EXPECT_EQ(&ds.FieldByName("name"), &name);
    // NAME is Name in another case, so it is refused and the count stays 2.
    EXPECT_THROW(ds.AddField("NAME", TFieldType::ftString), EDatabaseError);
    EXPECT_EQ(ds.FieldCount(), 2);
    // ClearFields removes every field, freeing the name, so the new field is the one the lookup
    // then finds.
    ds.ClearFields();
    EXPECT_EQ(ds.FindField("id"), nullptr);
    EXPECT_EQ(&ds.FieldByName("id"), &ds.AddField("ID", TFieldType::ftString));
}

TEST(Field, PropertiesHaveTheClassLibrarysDefaults) {
    auto ds = NumberedTable(1);
    TField& id = ds->FieldByName("ID");
    // The label defaults to the field name, and DisplayName reads the label once it is set.
    EXPECT_EQ(id.DisplayLabel(), "ID");
    id.SetDisplayLabel("Nummer");
    EXPECT_EQ(id.DisplayName(), "Nummer");
    EXPECT_TRUE(id.Visible());
    EXPECT_EQ(id.Alignment(), taRightJustify);
    EXPECT_EQ(ds->FieldByName("NAME").Alignment(), taLeftJustify);
    EXPECT_EQ(ds->FieldByName("NAME").Size(), 20);
    EXPECT_EQ(id.Index(), 0);
    // Moving ID to index 1 puts NAME at index 0.
    id.SetIndex(1);
    EXPECT_EQ(ds->Fields(0).FieldName(), "NAME");
    EXPECT_EQ(id.AsInteger(), 1) << "reordering fields keeps their values";
}

}  // namespace
}  // namespace tv
