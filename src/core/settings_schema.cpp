/*
 * Parses the settings schema text line by line into tables, a load list and page blocks, and
 * answers case-insensitive lookups on the result. The compiled-in text is parsed once into a
 * static schema with pages deferred. The first pass reads and checks the tables and the load list
 * and passes over page blocks. On the first Pages call a second pass under call_once reads only
 * the page blocks and checks them against the tables from the first pass. Each failure is raised
 * as ESettingsSchemaError naming the line.
 */
#include "core/settings_schema.h"

#include <algorithm>

#include "platform/rtl/char_set_find.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/text_compare.h"

namespace tv {

namespace settings_detail {
// The text of core/settings/settings.schema, compiled in by the build.
extern const std::string_view kSettingsSchemaText;
}  // namespace settings_detail

namespace {

// An all-blank line gives an empty view; otherwise the view runs from the first to the last
// non-blank character, so "  ab \r" gives "ab".
std::string_view Trim(std::string_view s) {
    const size_t first = FindFirstNotOf<' ', '\t', '\r'>(s);
    if (first == std::string_view::npos) return {};
    return s.substr(first, FindLastNotOf<' ', '\t', '\r'>(s) - first + 1);
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A table or field name of the schema is ASCII (the parser refuses others), so a name of another
// length is never the same without regard to case: most names are passed over without comparing
// their letters, which the start of every run does thousands of times.
bool SameName(std::string_view schemaName, std::string_view name) {
    return schemaName.size() == name.size() && AnsiSameText(schemaName, name);
}

// Splits on blanks, tabs and carriage returns: "table Accounts ini" gives three words.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    words.reserve(4);  // most lines have three words at most: one allocation
    size_t pos = 0;
    while ((pos = FindFirstNotOf<' ', '\t', '\r'>(s, pos)) != std::string_view::npos) {
        // FindFirstOf finds no blank after the last word; min clamps that to the end of the text.
        const size_t end = std::min(FindFirstOf<' ', '\t', '\r'>(s, pos), s.size());
        words.push_back(s.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

}  // namespace

namespace settings_detail {

// Reads the lines of a schema text: the tables and the load list into `tables` (when given), the
// page blocks into `pages` (when given), each checked as the text ends.
class Parser {
public:
    // When pagesLater is set, no page list is given, so page blocks are neither read nor checked
    // now; the text is kept so Pages can read them on first use.
    static TSettingsSchema Schema(std::string_view text, bool pagesLater) {
        TSettingsSchema schema;
        // The schema is passed both as the writable tables and as the read-only schema_, so
        // schema_ sees each table as it is added, which the duplicate-name check relies on.
        Parser(text, &schema, schema, pagesLater ? nullptr : &schema.pages_).Run();
        if (pagesLater) {
            schema.pagesLater_ = std::make_unique<TSettingsSchema::TPagesLater>();
            schema.pagesLater_->Text = text;
        }
        return schema;
    }

    static void ReadPagesLater(const TSettingsSchema& schema) {
        // Concurrent first callers wait until the pages are read. If the parse throws, the flag is
        // not set, so the next call tries again. pages_ is assigned through a const schema, so it
        // has to be mutable.
        std::call_once(schema.pagesLater_->Once, [&schema] {
            std::vector<TSettingsPageDef> pages;
            // With no tables pointer, table, field and load lines are skipped and Check is not run
            // again; only page lines are parsed and checked.
            Parser(schema.pagesLater_->Text, nullptr, schema, &pages).Run();
            schema.pages_ = std::move(pages);
        });
    }

private:
    Parser(std::string_view text, TSettingsSchema* tables, const TSettingsSchema& schema,
           std::vector<TSettingsPageDef>* pages)
        : text_(text), tables_(tables), schema_(schema), pages_(pages) {
        // Without a page list there is no reader; a page line then only switches inPage_ so its
        // indented lines are not taken as fields.
        if (pages) pageReader_.emplace(*pages);
    }

    void Run() {
        size_t pos = 0;
        // The `<=` lets text that ends without a newline still yield its last line. Text that ends
        // with one yields an empty final line, which Line skips. lineNo_ counts every physical
        // line, so errors name the right line.
        while (pos <= text_.size()) {
            size_t end = text_.find('\n', pos);
            if (end == std::string_view::npos) end = text_.size();
            ++lineNo_;
            Line(text_.substr(pos, end - pos));
            pos = end + 1;
        }
        // The checks wait for the end of the text because the load list may come before or after
        // the tables it names.
        if (tables_) Check();
        if (pages_) CheckSettingsPages(schema_, *pages_);
    }

    [[noreturn]] void Fail(std::string_view why) const {
        throw ESettingsSchemaError("settings schema, line " + std::to_string(lineNo_) + ": " +
                                   std::string(why));
    }

    void Line(std::string_view raw) {
        const std::string_view line = Trim(raw);
        // Comment and blank lines are dropped before indentation matters, but they have already
        // been counted in lineNo_.
        if (line.empty() || line.front() == '#') return;
        // The indent is measured on the raw line, and a tab counts as one blank.
        const size_t indent = FindFirstNotOf<' ', '\t'>(raw);
        if (indent > 0) {
            if (inPage_) {
                if (pageReader_) pageReader_->Line(line, static_cast<int>(indent), lineNo_);
                return;
            }
            if (tables_) Field(line);
            return;
        }
        // Any unindented line ends a page block, so indented lines after it are fields of the last
        // table again.
        inPage_ = false;
        const auto words = Words(line);
        // words is never empty here, because the trimmed line is not empty.
        if (words[0] == "page") {
            inPage_ = true;
            if (pageReader_) pageReader_->Begin(line, lineNo_);
            return;
        }
        // In the pages-only pass, table, load and unknown lines are skipped; the first pass has
        // already raised any error in them.
        if (!tables_) return;
        if (words[0] == "load") {
            for (size_t i = 1; i < words.size(); ++i) tables_->LoadOrder.emplace_back(words[i]);
            return;
        }
        if (words[0] == "table") return Table(line);
        Fail("expected \"table\", \"page\", \"load\" or an indented line");
    }

    // table <name> <storage> "<place>" [option ...]
    void Table(std::string_view line) {
        // The place is the text between the first two quotes. In `table Accounts ini "Accounts"
        // header`, head is table, Accounts, ini, the place is Accounts, and header is the one
        // option.
        const size_t open = line.find('"');
        const size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
        if (close == std::string_view::npos) Fail("the section or file must be given in quotes");
        const auto head = Words(line.substr(0, open));
        if (head.size() != 3) Fail("expected: table <name> <storage> \"<section or file>\"");
        TSettingsTableDef table;
        table.Name = AsciiName(head[1]);
        // Duplicates are found without regard to case, so "accounts" after "Accounts" fails.
        if (schema_.FindTable(table.Name)) Fail("the table " + table.Name + " is given twice");
        if (head[2] == "ini")
            table.Storage = TSettingsStorage::Ini;
        else if (head[2] == "text")
            table.Storage = TSettingsStorage::Text;
        else if (head[2] == "definitions")
            table.Storage = TSettingsStorage::Definitions;
        else
            Fail("unknown storage " + std::string(head[2]));
        table.Place = line.substr(open + 1, close - open - 1);
        if (table.Place.empty()) Fail("the section or file name is empty");
        for (std::string_view option : Words(line.substr(close + 1))) Option(table, option);
        tables_->Tables.push_back(std::move(table));
    }

    // Only ASCII names are let in, which is what makes SameName's length shortcut hold.
    std::string AsciiName(std::string_view name) const {
        if (!IsAscii(name)) Fail("the name " + std::string(name) + " is not ASCII");
        return std::string(name);
    }

    // The value is what follows the first "=". "master=Orders.Id" gives the master table Orders
    // and the field Id. "header" must stand bare, so "header=x" fails. Any option not matched here
    // fails.
    void Option(TSettingsTableDef& table, std::string_view option) {
        const size_t eq = option.find('=');
        const std::string_view key = option.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? "" : option.substr(eq + 1);
        if (key == "header" && eq == std::string_view::npos) {
            table.Header = true;
        } else if (key == "unique" && !value.empty()) {
            table.UniqueField = value;
        } else if (key == "order" && !value.empty()) {
            table.OrderFields = value;
        } else if (key == "master" && value.find('.') != std::string_view::npos) {
            table.MasterTable = value.substr(0, value.find('.'));
            table.MasterField = value.substr(value.find('.') + 1);
        } else if (key == "owner" && value == "plugins") {
            table.OwnedByPlugins = true;
        } else if (key == "saved" && value == "no") {
            table.Saved = false;
        } else if (key == "onfailure") {
            if (value == "identities")
                table.OnFailure = TLoadFailureText::Identities;
            else if (value == "accountplan")
                table.OnFailure = TLoadFailureText::AccountPlan;
            else if (value == "lopnr")
                table.OnFailure = TLoadFailureText::Lopnr;
            else if (value == "nodetail")
                table.OnFailure = TLoadFailureText::NoDetail;
            else
                Fail("unknown onfailure text " + std::string(value));
        } else {
            Fail("unknown table option " + std::string(option));
        }
    }

    // <field> <type> [<size>] [= <default>]
    void Field(std::string_view line) {
        // Indented lines are fields of the last table read, so an indented line before any table
        // fails.
        if (tables_->Tables.empty()) Fail("a field before the first table");
        TSettingsTableDef& table = tables_->Tables.back();
        // Only the first "=" splits the line, so a quoted default may itself contain "=". `Name
        // string 40 = "x"` gives the words Name, string and 40.
        const size_t eq = line.find('=');
        const auto words = Words(line.substr(0, eq));
        if (words.size() < 2) Fail("expected: <field> <type> [<size>] [= <default>]");
        TSettingsFieldDef field;
        field.Name = AsciiName(words[0]);
        if (table.FindField(field.Name)) Fail("the field " + field.Name + " is given twice");
        const std::string_view type = words[1];
        size_t expected = 2;
        if (type == "string") {
            field.Type = TFieldType::ftString;
            int32_t size = 0;
            // Only a string takes a size, which must be a positive integer; expected then counts
            // three words, and any other type takes exactly two.
            if (words.size() < 3 || !TryStrToInt(words[2], size) || size <= 0)
                Fail("a string field needs a size");
            field.Size = size;
            expected = 3;
        } else if (type == "memo") {
            field.Type = TFieldType::ftMemo;
        } else if (type == "integer") {
            field.Type = TFieldType::ftInteger;
        } else if (type == "largeint") {
            field.Type = TFieldType::ftLargeint;
        } else if (type == "boolean") {
            field.Type = TFieldType::ftBoolean;
        } else {
            Fail("unknown field type " + std::string(type));
        }
        if (words.size() != expected) Fail("unexpected words after the type of " + field.Name);
        if (eq != std::string_view::npos) field.Default = Default(field, Trim(line.substr(eq + 1)));
        table.Fields.push_back(std::move(field));
    }

    // The default as the field's text, checked against the field's type.
    std::string Default(const TSettingsFieldDef& field, std::string_view value) {
        // A quoted default ends at the first quote that is not doubled: "a""b" gives a"b.
        if (value.empty()) Fail("no default after \"=\"");
        if (value.front() == '"') {
            std::string text;
            size_t i = 1;
            for (;; ++i) {
                if (i >= value.size()) Fail("the default of " + field.Name + " has no closing quote");
                if (value[i] != '"') {
                    text += value[i];
                } else if (i + 1 < value.size() && value[i + 1] == '"') {
                    text += '"';
                    ++i;
                } else {
                    break;
                }
            }
            // The closing quote must be the last character of the value.
            if (i + 1 != value.size()) Fail("unexpected text after the default of " + field.Name);
            if (field.Type != TFieldType::ftString && field.Type != TFieldType::ftMemo)
                Fail("a quoted default for the non-text field " + field.Name);
            if (field.Type == TFieldType::ftString) {
                size_t chars = 0;
                // The length is counted in characters by stepping with NextUtf8, not in bytes, so
                // a two-character default fits size 2 even when it takes three bytes.
                for (size_t pos = 0; pos < text.size(); ++chars) NextUtf8(text, pos);
                if (chars > static_cast<size_t>(field.Size))
                    Fail("the default of " + field.Name + " is longer than its size");
            }
            return text;
        }
        // Fail never returns, so no case falls through into the next. Booleans are stored as
        // "True" or "False", integers in the form IntToStr gives, and an unquoted default for a
        // string or memo fails.
        switch (field.Type) {
            case TFieldType::ftBoolean:
                if (value == "true") return "True";
                if (value == "false") return "False";
                Fail("the default of the boolean " + field.Name + " must be true or false");
            case TFieldType::ftInteger: {
                int32_t number = 0;
                if (!TryStrToInt(value, number)) Fail("the default of " + field.Name + " is no integer");
                return IntToStr(number);
            }
            case TFieldType::ftLargeint: {
                int64_t number = 0;
                if (!TryStrToInt64(value, number)) Fail("the default of " + field.Name + " is no integer");
                return IntToStr(number);
            }
            default:
                Fail("the default of the text field " + field.Name + " must be quoted");
        }
    }

    // Every stored table is loaded once; names that tables refer to exist.
    void Check() {
        lineNo_ = 0;
        for (const auto& name : schema_.LoadOrder) {
            const TSettingsTableDef* table = schema_.FindTable(name);
            if (!table) Fail("the load list names the unknown table " + name);
            if (table->Storage == TSettingsStorage::Definitions)
                Fail("the load list names the field-definition table " + name);
            // Every name is counted against the whole list, so a table named twice fails even when
            // it exists.
            if (std::count(schema_.LoadOrder.begin(), schema_.LoadOrder.end(), name) != 1)
                Fail("the load list names " + name + " more than once");
        }
        for (const auto& table : schema_.Tables) {
            if (table.Fields.empty()) Fail("the table " + table.Name + " has no fields");
            // Every table except a field-definition table must be in the load list, and the loop
            // above has already made sure no field-definition table is in it.
            if (table.Storage != TSettingsStorage::Definitions &&
                std::find(schema_.LoadOrder.begin(), schema_.LoadOrder.end(), table.Name) ==
                    schema_.LoadOrder.end())
                Fail("the load list lacks the table " + table.Name);
            if (!table.UniqueField.empty() && !table.FindField(table.UniqueField))
                Fail("the unique field of " + table.Name + " is not one of its fields");
            size_t pos = 0;
            // OrderFields is split on ';', so "A;B" checks A and then B.
            while (pos < table.OrderFields.size()) {
                size_t end = std::min(table.OrderFields.find(';', pos), table.OrderFields.size());
                if (!table.FindField(std::string_view(table.OrderFields).substr(pos, end - pos)))
                    Fail("an order field of " + table.Name + " is not one of its fields");
                pos = end + 1;
            }
            if (!table.MasterTable.empty()) {
                const TSettingsTableDef* master = schema_.FindTable(table.MasterTable);
                if (!master || !master->FindField(table.MasterField))
                    Fail("the master of " + table.Name + " is not a table and field of the schema");
            }
        }
    }

    std::string_view text_;
    int lineNo_ = 0;
    TSettingsSchema* tables_;               // null: the tables are read already
    const TSettingsSchema& schema_;         // the tables, as read so far
    std::vector<TSettingsPageDef>* pages_;  // null: the page blocks are passed over
    std::optional<TPageBlockReader> pageReader_;
    bool inPage_ = false;  // indented lines belong to a page block, not a table
};

}  // namespace settings_detail

bool TSettingsTableDef::HasDefaults() const {
    return std::any_of(Fields.begin(), Fields.end(), [](const auto& f) { return f.Default.has_value(); });
}

// A linear search with a case-insensitive match; the first match wins.
const TSettingsFieldDef* TSettingsTableDef::FindField(std::string_view name) const {
    for (const auto& field : Fields)
        if (SameName(field.Name, name)) return &field;
    return nullptr;
}

const TSettingsTableDef* TSettingsSchema::FindTable(std::string_view name) const {
    for (const auto& table : Tables)
        if (SameName(table.Name, name)) return &table;
    return nullptr;
}

const TSettingsTableDef& TSettingsSchema::Table(std::string_view name) const {
    if (const TSettingsTableDef* table = FindTable(name)) return *table;
    // Unlike FindTable, an unknown name is an error here rather than null.
    throw ESettingsSchemaError("The settings schema has no table " + std::string(name));
}

// Class names are compared exactly, case included, and the call triggers the deferred reading of
// the pages.
const TSettingsPageDef* TSettingsSchema::FindPage(std::string_view className) const {
    for (const auto& page : Pages())
        if (page.ClassName == className) return &page;
    return nullptr;
}

const std::vector<TSettingsPageDef>& TSettingsSchema::Pages() const {
    // pagesLater_ stays set after the pages are read; later calls go through call_once, which then
    // returns at once.
    if (pagesLater_) settings_detail::Parser::ReadPagesLater(*this);
    return pages_;
}

TSettingsSchema ParseSettingsSchema(std::string_view text, bool pagesLater) {
    return settings_detail::Parser::Schema(text, pagesLater);
}

const TSettingsSchema& SettingsSchema() {
    // A function-local static is built on the first call, and concurrent first callers wait for
    // it. If the parse throws, the error reaches the caller and the next call parses again.
    static const TSettingsSchema schema = ParseSettingsSchema(settings_detail::kSettingsSchemaText, true);
    return schema;
}

}  // namespace tv
