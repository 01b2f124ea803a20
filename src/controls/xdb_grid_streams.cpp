// Column collections as form text: the stream of a collection (a wrapper object holding its columns
// and the grid's order fields), and the grid's own form properties "Columns" and "OrderFields".
//
//     object TXColumnsWrapper
//       Columns = <
//         item
//           FieldName = 'ID'
//           Width = 48
//           Title.Caption = 'Nr'
//         end>
//       OrderFields = 'ID DESC'
//     end
//
// The text is what TParser reads. A column writes the values it was given: a value that follows a
// default (the grid, the field) is written only when it was assigned, every other value when it
// differs from a new column's. Component references (menus, images, the lookup dataset) are not
// written: a column file stands alone.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "controls/xdb_grid.h"
#include "platform/gui/font.h"
#include "platform/rtl/parser.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/ascii_case.h"

namespace tv {
namespace {

// The class name is written after "object" on save, and on load it must follow "object" or the
// load is rejected.
constexpr std::string_view kWrapperClass = "TXColumnsWrapper";
// This is the error text used when a symbol is not a valid value for the property's type.
constexpr std::string_view kInvalidValue = "Invalid property value";

// ---------------------------------------------------------------- values as form text

template <class V>
struct TSetElement {};
// Only TSet instantiations define Type, so kIsSet is true for them alone.
template <class E>
struct TSetElement<TSet<E>> {
    using Type = E;
};
template <class V>
constexpr bool kIsSet = requires { typename TSetElement<V>::Type; };

// Each value is turned into form text by its type: bool, string, enum name, set, and otherwise a
// number through std::to_string.
template <class V>
std::string ValueText(const V& v) {
    if constexpr (std::is_same_v<V, bool>)
        return v ? "True" : "False";
    else if constexpr (std::is_same_v<V, std::string>)
        return QuotedFormString(v);
    else if constexpr (std::is_enum_v<V>)
        return std::string(TEnumInfo<V>::Names[static_cast<int>(v)]);
    else if constexpr (kIsSet<V>) {
        using E = typename TSetElement<V>::Type;
        std::string out = "[";
        // Names are joined in enum order. The separator is added only once out holds more than
        // "[", so {A, C} gives "[A, C]" and an empty set gives "[]".
        for (int i = 0; i < TEnumInfo<E>::Count; ++i)
            if (v.Contains(static_cast<E>(i))) out += (out.size() > 1 ? ", " : "") + std::string(TEnumInfo<E>::Names[i]);
        return out + "]";
    } else
        return std::to_string(v);
}

template <class E>
E ReadEnum(TParser& parser) {
    // The token must be a symbol, and a name that EnumValue does not know (a negative result) is
    // reported through parser.Error.
    parser.CheckToken(toSymbol);
    const int value = TypeInfoOf<E>().EnumValue(parser.TokenString());
    if (value < 0) parser.Error(kInvalidValue);
    parser.NextToken();
    return static_cast<E>(value);
}

template <class V>
V ReadValue(TParser& parser) {
    if constexpr (std::is_same_v<V, bool>) {
        parser.CheckToken(toSymbol);
        // Only the symbols True and False are accepted.
        const bool value = parser.TokenSymbolIs("True");
        if (!value && !parser.TokenSymbolIs("False")) parser.Error(kInvalidValue);
        parser.NextToken();
        return value;
    } else if constexpr (std::is_same_v<V, std::string>) {
        parser.CheckToken(toString);
        std::string value = parser.TokenString();
        parser.NextToken();
        return value;
    } else if constexpr (std::is_enum_v<V>) {
        return ReadEnum<V>(parser);
    } else if constexpr (kIsSet<V>) {
        // "[]" reads as an empty set; otherwise names are read one after another, separated by
        // commas, until "]".
        V value;
        parser.CheckToken('[');
        if (parser.NextToken() != ']')
            for (;;) {
                value = value + V{ReadEnum<typename TSetElement<V>::Type>(parser)};
                if (parser.Token() == ']') break;
                parser.CheckToken(',');
                parser.NextToken();
            }
        // The closing bracket is skipped on both paths, so the parser is left on the next token.
        parser.NextToken();
        return value;
    } else {
        parser.CheckToken(toInteger);
        // Numeric values, such as colours and widths, are read as integers and cast to the
        // getter's type.
        const auto value = static_cast<V>(parser.TokenInt());
        parser.NextToken();
        return value;
    }
}

// Each line is quoted and preceded by a space. For example, two lines give "( 'a' 'b' )" and an
// empty list gives "( )".
std::string StringsText(const TStrings& list) {
    std::string out = "(";
    for (int i = 0; i < list.Count(); ++i) {
        out += ' ';
        out += QuotedFormString(list.Strings(i));
    }
    return out + " )";
}

void ReadStrings(TParser& parser, TStrings& list) {
    // The list is emptied first, so the lines read replace the old ones.
    list.Clear();
    parser.CheckToken('(');
    while (parser.NextToken() != ')') {
        parser.CheckToken(toString);
        list.Add(parser.TokenString());
    }
    parser.NextToken();
}

// ---------------------------------------------------------------- the properties of a column

// One property of T: whether it is written (against a new object), its text, and how it is read.
template <class T>
struct TStreamProp {
    std::string Name;
    // Stored compares the object with a freshly created one of the same class; a custom rule may
    // ignore the fresh object.
    std::function<bool(T& object, T& fresh)> Stored;
    std::function<std::string(T& object)> Text;
    std::function<void(T& object, TParser& parser)> Read;
};

// A value property: written when it differs from the new object's, or by `stored` when given.
template <class T, class Get, class Set>
TStreamProp<T> Value(std::string name, Get get, Set set, std::function<bool(T&)> stored = nullptr) {
    using V = std::remove_cvref_t<std::invoke_result_t<Get, T&>>;
    TStreamProp<T> p;
    p.Name = std::move(name);
    if (stored)
        p.Stored = [stored](T& o, T&) { return stored(o); };
    else
        p.Stored = [get](T& o, T& fresh) { return ValueText<V>(get(o)) != ValueText<V>(get(fresh)); };
    p.Text = [get](T& o) { return ValueText<V>(get(o)); };
    // The value is read as the getter's result type V and then passed to the setter.
    p.Read = [set](T& o, TParser& parser) { set(o, ReadValue<V>(parser)); };
    return p;
}

// A list of lines, written when it has any.
template <class T, class Get>
TStreamProp<T> Lines(std::string name, Get get) {
    TStreamProp<T> p;
    p.Name = std::move(name);
    // A list is written only when it has at least one line; the fresh object is not consulted.
    p.Stored = [get](T& o, T&) { return get(o)->Count() > 0; };
    p.Text = [get](T& o) { return StringsText(*get(o)); };
    p.Read = [get](T& o, TParser& parser) { ReadStrings(parser, *get(o)); };
    return p;
}

// The parts of a font, under `prefix`, written when the font was assigned.
template <class T, class GetFont>
void AddFont(std::vector<TStreamProp<T>>& props, const std::string& prefix, GetFont font,
             std::function<bool(T&)> assigned) {
    // All five font parts share one storing rule, so they are written together or not at all.
    props.push_back(Value<T>(prefix + "Color", [font](T& o) { return font(o)->Color(); },
                             [font](T& o, TColor v) { font(o)->SetColor(v); }, assigned));
    props.push_back(Value<T>(prefix + "Height", [font](T& o) { return font(o)->Height(); },
                             [font](T& o, int v) { font(o)->SetHeight(v); }, assigned));
    props.push_back(Value<T>(prefix + "Name", [font](T& o) { return font(o)->Name(); },
                             [font](T& o, const std::string& v) { font(o)->SetName(v); }, assigned));
    props.push_back(Value<T>(prefix + "Pitch", [font](T& o) { return font(o)->Pitch(); },
                             [font](T& o, TFontPitch v) { font(o)->SetPitch(v); }, assigned));
    props.push_back(Value<T>(prefix + "Style", [font](T& o) { return font(o)->Style(); },
                             [font](T& o, TFontStyles v) { font(o)->SetStyle(v); }, assigned));
}

// The getter is c.Name() and the setter c.SetName(v). The value type comes from the getter, and
// the setter's auto parameter takes it.
#define TV_COLUMN_PROP(Name) \
    Value<TXColumn>(#Name, [](TXColumn& c) { return c.Name(); }, [](TXColumn& c, auto v) { c.Set##Name(v); })
#define TV_TITLE_PROP(Name)                                                    \
    Value<TXColumn>("Title." #Name, [](TXColumn& c) { return c.Title()->Name(); }, \
                    [](TXColumn& c, auto v) { c.Title()->Set##Name(v); })

// A value is written exactly when the column's AssignedValues holds the given member.
std::function<bool(TXColumn&)> Assigned(TXColumnValue value) {
    return [value](TXColumn& c) { return c.AssignedValues().Contains(value); };
}

// The properties in the order they are written and expected: those that change how the others
// read (ExpandCols before Expanded, the field before the width) come first.
const std::vector<TStreamProp<TXColumn>>& ColumnProps() {
    // The static list is built once, on the first call, and is then shared by every later stream.
    static const std::vector<TStreamProp<TXColumn>> props = [] {
        std::vector<TStreamProp<TXColumn>> p = {
            TV_COLUMN_PROP(FieldName),
            TV_COLUMN_PROP(AutoNumber),
            TV_COLUMN_PROP(ExpandCols),
            Value<TXColumn>("Expanded", [](TXColumn& c) { return c.Expanded(); },
                            [](TXColumn& c, bool v) { c.SetExpanded(v); }),
            TV_COLUMN_PROP(ExpandStyle),
            Value<TXColumn>("Visible", [](TXColumn& c) { return c.Visibility(); },
                            [](TXColumn& c, bool v) { c.SetVisible(v); }),
            Value<TXColumn>("Width", [](TXColumn& c) { return c.Width(); }, [](TXColumn& c, int v) { c.SetWidth(v); },
                            [](TXColumn& c) { return c.WidthStored(); }),
            TV_COLUMN_PROP(WidthMax),
            TV_COLUMN_PROP(WidthMin),
            Value<TXColumn>("Alignment", [](TXColumn& c) { return c.Alignment(); },
                            [](TXColumn& c, TAlignment v) { c.SetAlignment(v); }, Assigned(cvAlignment)),
            Value<TXColumn>("Color", [](TXColumn& c) { return c.Color(); }, [](TXColumn& c, TColor v) { c.SetColor(v); },
                            Assigned(cvColor)),
            Value<TXColumn>("ImeMode", [](TXColumn& c) { return c.ImeMode(); },
                            [](TXColumn& c, TImeMode v) { c.SetImeMode(v); }, Assigned(cvImeMode)),
            Value<TXColumn>("ImeName", [](TXColumn& c) { return c.ImeName(); },
                            [](TXColumn& c, const std::string& v) { c.SetImeName(v); }, Assigned(cvImeName)),
            Value<TXColumn>("ReadOnly", [](TXColumn& c) { return c.ReadOnly(); },
                            [](TXColumn& c, bool v) { c.SetReadOnly(v); }, Assigned(cvReadOnly)),
            TV_COLUMN_PROP(ButtonStyle),
            TV_COLUMN_PROP(CharCase),
            TV_COLUMN_PROP(CheckBox),
            TV_COLUMN_PROP(CheckBoxKind),
            TV_COLUMN_PROP(CheckBoxStyle),
            TV_COLUMN_PROP(CheckBoxToggle),
            TV_COLUMN_PROP(CheckBoxValues),
            TV_COLUMN_PROP(DialogOptions),
            TV_COLUMN_PROP(DropDownRows),
            TV_COLUMN_PROP(DropDownWidth),
            TV_COLUMN_PROP(EditMemo),
            TV_COLUMN_PROP(EditorHint),
            TV_COLUMN_PROP(Ellipsis),
            TV_COLUMN_PROP(Hint),
            TV_COLUMN_PROP(ImageDraw),
            TV_COLUMN_PROP(ImageOffsetX),
            TV_COLUMN_PROP(ImageOffsetY),
            TV_COLUMN_PROP(ListOptions),
            TV_COLUMN_PROP(LookupKeyField),
            TV_COLUMN_PROP(LookupListFields),
            TV_COLUMN_PROP(LookupListTitles),
            TV_COLUMN_PROP(LookupListWidths),
            TV_COLUMN_PROP(PickOptions),
            TV_COLUMN_PROP(PickTextFormat),
            Lines<TXColumn>("PickList", [](TXColumn& c) { return c.PickList(); }),
            Lines<TXColumn>("PickText", [](TXColumn& c) { return c.PickText(); }),
            TV_COLUMN_PROP(QuickDraw),
            TV_COLUMN_PROP(ShowBlob),
            TV_COLUMN_PROP(ShowEdit),
            TV_COLUMN_PROP(SuppressRTL),
            TV_COLUMN_PROP(ToolTips),
            TV_COLUMN_PROP(ToolTipsWidth),
            TV_COLUMN_PROP(Transparent),
            TV_COLUMN_PROP(TransparentColor),
            TV_COLUMN_PROP(VAlignment),
            TV_COLUMN_PROP(Wallpaper),
            TV_COLUMN_PROP(WordWrap),
            Value<TXColumn>("Title.Alignment", [](TXColumn& c) { return c.Title()->Alignment(); },
                            [](TXColumn& c, TAlignment v) { c.Title()->SetAlignment(v); }, Assigned(cvTitleAlignment)),
            Value<TXColumn>("Title.Caption", [](TXColumn& c) { return c.Title()->Caption(); },
                            [](TXColumn& c, const std::string& v) { c.Title()->SetCaption(v); },
                            Assigned(cvTitleCaption)),
            Value<TXColumn>("Title.Color", [](TXColumn& c) { return c.Title()->Color(); },
                            [](TXColumn& c, TColor v) { c.Title()->SetColor(v); }, Assigned(cvTitleColor)),
            TV_TITLE_PROP(AutoToggle),
            TV_TITLE_PROP(Button),
            TV_TITLE_PROP(Ellipsis),
            TV_TITLE_PROP(Header),
            TV_TITLE_PROP(HeaderHint),
            TV_TITLE_PROP(Hint),
            TV_TITLE_PROP(ImageIndex),
            TV_TITLE_PROP(Marker),
            TV_TITLE_PROP(MarkerIndex),
            TV_TITLE_PROP(VAlignment),
            TV_TITLE_PROP(WordWrap),
        };
        // The two fonts' parts are appended after the title properties, so they are written last.
        AddFont<TXColumn>(p, "Font.", [](TXColumn& c) { return c.Font(); }, Assigned(cvFont));
        AddFont<TXColumn>(p, "Title.Font.", [](TXColumn& c) { return c.Title()->Font(); }, Assigned(cvTitleFont));
        return p;
    }();
    return props;
}

#undef TV_COLUMN_PROP
#undef TV_TITLE_PROP

// The search is linear and compares ASCII without regard to case; the first match wins.
const TStreamProp<TXColumn>* FindColumnProp(std::string_view name) {
    for (const TStreamProp<TXColumn>& p : ColumnProps())
        if (SameTextAscii(p.Name, name)) return &p;
    return nullptr;
}

// ---------------------------------------------------------------- collections

// Sets the grid's column-streaming state for the duration of one stream.
class TColumnsStateScope {
public:
    // The constructor saves the whole state and adds kind. The destructor restores the saved set,
    // which also undoes any other change made during the scope.
    TColumnsStateScope(TComponentState& state, TComponentStateE kind) : fState(state), fSaved(state) {
        fState = fState + TComponentState{kind};
    }
    ~TColumnsStateScope() { fState = fSaved; }

private:
    TComponentState& fState;
    TComponentState fSaved;
};

std::string CollectionText(TXDBGridColumns& columns, const std::string& indent) {
    // A column of the same class, alone in a collection of no grid, shows the values never set.
    TXDBGridColumns scratch(nullptr, columns.ItemClass());
    auto* fresh = static_cast<TXColumn*>(scratch.Add());
    std::string out = "<";
    for (int i = 0; i < columns.Count(); ++i) {
        TXColumn& column = *columns.Items(i);
        // Items are indented two spaces beyond the given indent, and properties four.
        out += "\n" + indent + "  item";
        for (const TStreamProp<TXColumn>& p : ColumnProps())
            if (p.Stored(column, *fresh)) out += "\n" + indent + "    " + p.Name + " = " + p.Text(column);
        out += "\n" + indent + "  end";
    }
    return out + ">";
}

// Reads "<item ... end ...>" into the collection, which is emptied first.
void ReadCollection(TParser& parser, TXDBGridColumns& columns) {
    // BeginUpdate is matched by an EndUpdate on both the normal and the exception path.
    columns.BeginUpdate();
    try {
        // The collection is cleared before parsing, so an error partway through leaves only the
        // columns read so far.
        columns.Clear();
        parser.CheckToken('<');
        parser.NextToken();
        while (parser.Token() != '>') {
            parser.CheckTokenSymbol("item");
            parser.NextToken();
            // A column is added before its properties are read, so an "item ... end" with no
            // properties still creates a column with default values.
            TXColumn& column = *columns.Add();
            while (!parser.TokenSymbolIs("end")) {
                parser.CheckToken(toSymbol);
                // The name is read as one identifier, so dotted names such as Title.Font.Color
                // match a property.
                const std::string name = parser.TokenComponentIdent();
                const TStreamProp<TXColumn>* prop = FindColumnProp(name);
                if (!prop) parser.Error("Property " + name + " does not exist");
                parser.NextToken();
                parser.CheckToken('=');
                parser.NextToken();
                prop->Read(column, parser);
            }
            // This skips "end"; the loop then expects another "item" or ">".
            parser.NextToken();
        }
        // This skips the closing ">".
        parser.NextToken();
    } catch (...) {
        columns.EndUpdate();
        throw;
    }
    columns.EndUpdate();
}

}  // namespace

// ---------------------------------------------------------------- the collection's streams

void TXDBGridColumns::SaveToStream(TStream& Stream) {
    std::string text = "object " + std::string(kWrapperClass) + "\n  Columns = ";
    {
        std::unique_ptr<TColumnsStateScope> writing;
        // The writing state is set only when the collection belongs to a grid.
        if (fGrid) writing = std::make_unique<TColumnsStateScope>(fGrid->fColumnsState, csWriting);
        // The block ends the writing state before the order fields are read.
        text += CollectionText(*this, "  ");
    }
    const std::string order = fGrid ? fGrid->OrderFields() : std::string();
    // An empty order writes no OrderFields line.
    if (!order.empty()) text += "\n  OrderFields = " + QuotedFormString(order);
    text += "\nend\n";
    Stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void TXDBGridColumns::LoadFromStream(TStream& Stream) {
    TParser parser(Stream);
    parser.CheckTokenSymbol("object");
    parser.NextToken();
    parser.CheckToken(toSymbol);
    if (!parser.TokenSymbolIs(kWrapperClass)) parser.Error(std::string(kWrapperClass) + " expected");
    parser.NextToken();
    // The columns are read into a collection of the grid's, in its reading state, and copied.
    std::unique_ptr<TXDBGridColumns> read =
        fGrid ? fGrid->CreateColumns() : std::make_unique<TXDBGridColumns>(nullptr, ItemClass());
    std::string order;
    {
        std::unique_ptr<TColumnsStateScope> reading;
        if (fGrid) reading = std::make_unique<TColumnsStateScope>(fGrid->fColumnsState, csReading);
        // Columns and OrderFields may come in any order and may repeat. Each Columns entry
        // replaces the columns read before, and each OrderFields entry replaces the earlier order.
        while (!parser.TokenSymbolIs("end")) {
            parser.CheckToken(toSymbol);
            const bool columns = parser.TokenSymbolIs("Columns");
            if (!columns && !parser.TokenSymbolIs("OrderFields"))
                parser.Error("Property " + parser.TokenString() + " does not exist");
            parser.NextToken();
            parser.CheckToken('=');
            parser.NextToken();
            if (columns)
                ReadCollection(parser, *read);
            else
                order = ReadValue<std::string>(parser);
        }
    }
    // Without a grid, the order text is read but not used.
    if (!fGrid) {
        fOrderList.clear();
        Assign(read.get());
        return;
    }
    // The new columns' markers and the order text reach the grid as one order change.
    fGrid->BeginOrderUpdate();
    try {
        fOrderList.clear();
        Assign(read.get());
        // When the text has no OrderFields, an empty order is set.
        fGrid->SetOrderFields(order);
    } catch (...) {
        fGrid->EndOrderUpdate();
        throw;
    }
    fGrid->EndOrderUpdate();
}

void TXDBGridColumns::SaveToFile(const std::string& FileName) {
    // fmCreate creates the file, or truncates an existing one, before writing.
    TFileStream stream(FileName, fmCreate);
    SaveToStream(stream);
}

void TXDBGridColumns::LoadFromFile(const std::string& FileName) {
    // The file is opened for reading, and other writers are kept out while it is read.
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

// ---------------------------------------------------------------- the grid's form properties

bool TXCustomDBGrid::ColumnsStored(TXCustomDBGrid* Ancestor) {
    // Without an ancestor, the columns are stored only when they are customized.
    if (!Ancestor) return fColumns->State() == csCustomized;
    if (fColumns->State() != Ancestor->fColumns->State()) return true;
    if (fColumns->State() != csCustomized) return false;
    // Both grids are put in the writing state, so the two texts are built the same way. Equal
    // texts mean the columns are not stored.
    TColumnsStateScope mine(fColumnsState, csWriting);
    TColumnsStateScope theirs(Ancestor->fColumnsState, csWriting);
    // No indent is needed, since only the equality of the two texts matters.
    return CollectionText(*fColumns, "") != CollectionText(*Ancestor->fColumns, "");
}

std::string TXCustomDBGrid::DefinedPropertiesText(TXCustomDBGrid* Ancestor, const std::string& Indent) {
    std::string text;
    if (ColumnsStored(Ancestor)) {
        TColumnsStateScope writing(fColumnsState, csWriting);
        text += Indent + "Columns = " + CollectionText(*fColumns, Indent) + "\n";
    }
    // OrderFields is written whenever it is non-empty, whatever the ancestor holds.
    if (!OrderFields().empty()) text += Indent + "OrderFields = " + QuotedFormString(OrderFields()) + "\n";
    return text;
}

bool TXCustomDBGrid::ReadDefinedProperty(TParser& Parser) {
    const bool columns = Parser.TokenSymbolIs("Columns");
    // For any other name, false is returned without consuming the token, so the caller can try the
    // property elsewhere.
    if (!columns && !Parser.TokenSymbolIs("OrderFields")) return false;
    Parser.NextToken();
    Parser.CheckToken('=');
    Parser.NextToken();
    if (columns) {
        // The reading state lasts only while the collection is parsed.
        TColumnsStateScope reading(fColumnsState, csReading);
        ReadCollection(Parser, *fColumns);
    } else {
        // The order goes through its property, as a form's published value does.
        SetOrderFields(ReadValue<std::string>(Parser));
    }
    return true;
}

}  // namespace tv
