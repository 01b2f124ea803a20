/*
 * Holds the totals rows of a grid column. Each column owns a header, a collection of value totals,
 * a fields total and a footer, and TotalAtRow picks one of them from the grid's row counts. A
 * total shows a caption, a field of the grid's dataset or of the totals dataset, or a value
 * calculated over records. A calculation runs in passes: a reset, one pass per record, then a
 * final pass that stores the result through SetValue, which formats it into the caption. Color,
 * alignment, font and caption follow defaults from the grid's totals or the column until set, as
 * tracked in fAssignedValues. Every change goes back through the column's TotalChanged.
 */
#include "controls/xdb_column_totals.h"

#include "controls/xdb_collection_support.h"
#include "controls/xdb_grid.h"
#include "platform/data/data_set.h"
#include "platform/gui/menu.h"
#include "platform/gui/sound.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/format.h"

namespace tv {

// Built once on first call. The five functions below follow the same pattern for the other total
// types.
const TClassInfo& TXColumnTotal::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TXColumnTotal>("TXColumnTotal").Build();
    return info;
}
const TClassInfo& TXColumnTotalValue::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TXColumnTotalValue>("TXColumnTotalValue").Build();
    return info;
}
const TClassInfo& TXColumnTotalValues::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TXColumnTotalValues>("TXColumnTotalValues").Build();
    return info;
}
const TClassInfo& TXColumnTotalHeader::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TXColumnTotalHeader>("TXColumnTotalHeader").Build();
    return info;
}
const TClassInfo& TXColumnTotalFooter::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TXColumnTotalFooter>("TXColumnTotalFooter").Build();
    return info;
}
const TClassInfo& TXColumnTotalFields::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TXColumnTotalFields>("TXColumnTotalFields").Build();
    return info;
}

namespace {

// Gives the column only when the collection is a TXColumnTotalValues; any other collection, or
// null, gives nullptr.
TXColumn* ColumnOf(TCollection* collection) {
    auto* values = dynamic_cast<TXColumnTotalValues*>(collection);
    return values ? values->Column() : nullptr;
}

// The totals' selected state decides which side of '|' is used in captions and formats.
bool TotalsSelected(const TXCustomDBGrid* grid) {
    return grid && grid->Totals()->Selected();
}

// varInt64 is not in this list; ApplyFormat handles it separately.
bool IsIntegerVariant(uint16_t type) {
    switch (type) {
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
            return true;
        default:
            return false;
    }
}

// "text%pattern%text" as its three parts; false with fewer than two "%".
bool SplitPattern(const std::string& format, std::string& before, std::string& pattern, std::string& after) {
    // Example: "Datum: %yyyy-mm-dd% klart" splits into "Datum: ", "yyyy-mm-dd" and " klart".
    const size_t first = format.find('%');
    if (first == std::string::npos) return false;
    const size_t second = format.find('%', first + 1);
    if (second == std::string::npos) return false;
    before = format.substr(0, first);
    pattern = format.substr(first + 1, second - first - 1);
    after = format.substr(second + 1);
    return true;
}

std::string ApplyFormat(const std::string& format, const Variant& v) {
    const uint16_t type = v.VarType();
    // Dates and booleans use the "%pattern%" form. Every other type hands the whole format to
    // Format as its pattern.
    if (type == varDate || type == varBoolean) {
        std::string before, pattern, after;
        if (!SplitPattern(format, before, pattern, after))
            throw EConvertError(tv::Format(kFormatInvalid, {format}));
        if (type == varDate) return before + FormatDateTime(pattern, v.AsDate()) + after;
        // A boolean pattern reads "true text;false text": with "Ja;Nej", true shows "Ja" and false
        // "Nej". Without a ';', true shows the whole pattern and false shows nothing.
        const size_t semicolon = pattern.find(';');
        if (v.AsBoolean()) return before + pattern.substr(0, semicolon) + after;
        return before + (semicolon == std::string::npos ? std::string() : pattern.substr(semicolon + 1)) + after;
    }
    if (IsIntegerVariant(type)) return tv::Format(format, {v.AsInt64()});
    if (type == varInt64) return tv::Format(format, {static_cast<int64_t>(v.AsInt64())});
    if (type == varSingle || type == varDouble || type == varCurrency) return tv::Format(format, {v.AsDouble()});
    // Any other type is formatted as its text.
    return tv::Format(format, {v.AsUtf8()});
}

}  // namespace

// Example: "Summa|Vald summa" gives "Summa" when not selected and "Vald summa" when selected. Text
// without '|' is the same in both states.
std::string TotalTextPart(const std::string& text, bool selected) {
    const size_t bar = text.find('|');
    if (bar == std::string::npos) return text;
    return selected ? text.substr(bar + 1) : text.substr(0, bar);
}

// ---------------------------------------------------------------- TXColumnTotal

TXColumnTotal::TXColumnTotal(TCollection* Collection)
    : TCollectionItem(Collection), fColumn(ColumnOf(Collection)), fFont(std::make_unique<TFont>()) {
    // The change handler is attached only after this copy, so the default font does not count as
    // assigned.
    if (TFont* def = DefaultFont()) fFont->Assign(def);
    fColor = DefaultColor();
    fFont->OnChange = [this](TObject*) { FontChanged(); };
}

// The delegated constructor ran without a column, so it found no defaults. They are taken again
// here, with the font copied quietly so it stays unassigned.
TXColumnTotal::TXColumnTotal(TXColumn* Column, TTotalResult Result) : TXColumnTotal(nullptr) {
    fColumn = Column;
    fTotalResult = Result;
    if (TFont* def = DefaultFont()) CopyFontQuietly(*fFont, *def);
    fColor = DefaultColor();
}

TXColumnTotal::~TXColumnTotal() {
    // Detached first, so nothing that reaches the font from here on calls back into this total.
    fFont->OnChange = nullptr;
}

TXCustomDBGrid* TXColumnTotal::Grid() const {
    return fColumn ? fColumn->Grid() : nullptr;
}

void TXColumnTotal::Changed() {
    if (fColumn) fColumn->TotalChanged(this);
}

TAlignment TXColumnTotal::DefaultAlignment() const {
    return fColumn ? fColumn->Alignment() : taLeftJustify;
}

// clBtnFace when there is no grid.
TColor TXColumnTotal::DefaultColor() const {
    TXCustomDBGrid* grid = Grid();
    return grid ? grid->Totals()->Color() : clBtnFace;
}

// The grid's totals font comes first, then the column's font, and nullptr when neither exists.
TFont* TXColumnTotal::DefaultFont() const {
    if (TXCustomDBGrid* grid = Grid()) return grid->Totals()->Font();
    return fColumn ? fColumn->Font() : nullptr;
}

TAlignment TXColumnTotal::Alignment() const {
    // The assigned flag decides, not the value: setting the default value still pins it.
    return fAssignedValues.Contains(cvTotalAlignment) ? fAlignment : DefaultAlignment();
}

void TXColumnTotal::SetAlignment(TAlignment value) {
    // Setting the same value again, once assigned, sends no notice. The first set always notifies,
    // even when the value is equal.
    if (fAssignedValues.Contains(cvTotalAlignment) && value == fAlignment) return;
    fAssignedValues.Include(cvTotalAlignment);
    fAlignment = value;
    Changed();
}

TColor TXColumnTotal::Color() const {
    return fAssignedValues.Contains(cvTotalColor) ? fColor : DefaultColor();
}

void TXColumnTotal::SetColor(TColor value) {
    if (fAssignedValues.Contains(cvTotalColor) && value == fColor) return;
    fAssignedValues.Include(cvTotalColor);
    fColor = value;
    Changed();
}

void TXColumnTotal::RefreshDefaultFont() const {
    // Copies the followed default on every read without firing the change handler, so reading
    // never marks the font assigned.
    if (fAssignedValues.Contains(cvTotalFont)) return;
    if (TFont* def = DefaultFont()) CopyFontQuietly(*fFont, *def);
}

TFont* TXColumnTotal::Font() const {
    RefreshDefaultFont();
    return fFont.get();
}

void TXColumnTotal::FontChanged() {
    // Any change made through the font pins it and relays the whole grid.
    fAssignedValues.Include(cvTotalFont);
    // A font changes the total rows' height: the whole layout.
    if (fColumn) fColumn->TotalChanged(nullptr);
}

void TXColumnTotal::SetPopupMenu(TPopupMenu* value) {
    // The grid asks to be told when the menu is freed.
    fPopupMenu = value;
    if (TXCustomDBGrid* grid = Grid(); grid && value) value->FreeNotification(grid);
}

void TXColumnTotal::SetCaption(const std::string& value) {
    if (fAssignedValues.Contains(cvTotalCaption) && value == fCaption) return;
    fAssignedValues.Include(cvTotalCaption);
    fCaption = value;
    Changed();
}

// ---- the field

TField* TXColumnTotal::Field() const {
    // A cached field is returned at once. A failed lookup caches nullptr, so the next call tries
    // again.
    if (fField) return fField;
    TXCustomDBGrid* grid = Grid();
    if (!grid) return nullptr;
    auto lookUp = [&](TDataLink* link, const std::string& name) -> TField* {
        TDataSet* dataSet = link->DataSet();
        if (!link->Active() || !dataSet || name.empty()) return nullptr;
        // A closed dataset with default fields has no field objects to find.
        if (!dataSet->Active() && dataSet->DefaultFields()) return nullptr;
        TField* field = dataSet->FindField(name);
        // The grid is told when the field is freed and then clears it through FieldRemoved.
        if (field) field->FreeNotification(grid);
        return field;
    };
    // Data fields and calculated values look in the grid's dataset, falling back to the column's
    // field name. Total fields look in the totals dataset by their own name only. Other results
    // find no field.
    if (fTotalResult == trDataField || fTotalResult == trCalcValue)
        fField = lookUp(grid->DataLink(), fFieldName.empty() ? fColumn->FieldName() : fFieldName);
    else if (fTotalResult == trTotalField)
        fField = lookUp(grid->Totals()->DataLink(), fFieldName);
    return fField;
}

void TXColumnTotal::SetField(TField* value) {
    // A field that is being destroyed counts as none.
    if (value && value->ComponentState().Contains(csDestroying)) value = nullptr;
    if (value == fField) return;
    fField = value;
    if (TXCustomDBGrid* grid = Grid(); grid && value) value->FreeNotification(grid);
    // The name becomes the field's full name only when a name was already set. An empty name stays
    // empty, so a data field keeps following the column.
    if (value && !fFieldName.empty()) fFieldName = value->FullName();
}

void TXColumnTotal::FieldRemoved(const TComponent* value) {
    if (fField == value) fField = nullptr;
}

void TXColumnTotal::Rebind() {
    // The cache is dropped and the lookup runs again at once.
    fField = nullptr;
    Field();
    TXCustomDBGrid* grid = Grid();
    // A calculated value makes the grid recalculate its totals; any other result only repaints
    // this total.
    if (fTotalResult == trCalcValue) {
        if (grid) grid->UpdateTotals(true);
    } else {
        Changed();
    }
}

void TXColumnTotal::SetFieldName(const std::string& value) {
    if (value == fFieldName) return;
    fFieldName = value;
    Rebind();
}

void TXColumnTotal::SetTotalResult(TTotalResult value) {
    if (value == fTotalResult) return;
    fTotalResult = value;
    Rebind();
}

// recNo is zero-based within the totals link's buffer. The active record is moved for the read and
// put back, even when DisplayText raises.
std::string TXColumnTotal::TotalFieldText(int recNo) const {
    TXCustomDBGrid* grid = Grid();
    if (!grid) return {};
    TXTotalDataLink* link = grid->Totals()->DataLink();
    if (!link->Active()) return {};
    TField* field = Field();
    if (!field) return {};
    const int saved = link->ActiveRecord();
    link->SetActiveRecord(recNo);
    std::string text;
    try {
        text = field->DisplayText();
    } catch (...) {
        link->SetActiveRecord(saved);
        throw;
    }
    link->SetActiveRecord(saved);
    return text;
}

std::string TXColumnTotal::GetDisplayText() const {
    switch (fTotalResult) {
        case trCaption:
            return TotalTextPart(fCaption, TotalsSelected(Grid()));
        case trCalcValue:
            // For a calculated value the caption already holds the formatted value that SetValue
            // wrote.
            return fCaption;
        case trDataField:
        case trTotalField: {
            // A data field without a name of its own shows the column's cell text.
            if (fTotalResult == trDataField && fFieldName.empty() && fColumn) return fColumn->DisplayText();
            TField* field = Field();
            return field ? field->DisplayText() : std::string();
        }
        default:
            return {};
    }
}

void TXColumnTotal::RestoreDefaults() {
    // Remembered before the flags are cleared: dropping an assigned font changes the row height,
    // so it needs a full layout instead of one repaint.
    const bool fontAssigned = fAssignedValues.Contains(cvTotalFont);
    fAssignedValues.Exclude(cvTotalColor);
    fAssignedValues.Exclude(cvTotalAlignment);
    fAssignedValues.Exclude(cvTotalFont);
    RefreshDefaultFont();
    // The caption, field name and total result are left as they are.
    fEllipsis = true;
    fWordWrap = true;
    fVAlignment = tvCenter;
    fHint.clear();
    fToolTips = true;
    fToolTipsWidth = ttAutoWidth;
    fImageIndex = -1;
    fPopupMenu = nullptr;
    fTotalBox = tbAuto;
    fVisible = true;
    if (fColumn) fColumn->TotalChanged(fontAssigned ? nullptr : this);
}

void TXColumnTotal::Assign(TPersistent* Source) {
    auto* other = dynamic_cast<TXColumnTotal*>(Source);
    if (!other) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The name is copied raw and the cache dropped, so the next Field() looks it up again.
    fFieldName = other->fFieldName;
    fField = nullptr;
    // Only properties the source had set are copied, through the setters; the rest keep following
    // this total's own defaults.
    if (other->fAssignedValues.Contains(cvTotalAlignment)) SetAlignment(other->fAlignment);
    if (other->fAssignedValues.Contains(cvTotalColor)) SetColor(other->fColor);
    // Qualified so that TXColumnTotalValue's override, which clears the stored value, is not
    // reached here.
    if (other->fAssignedValues.Contains(cvTotalCaption)) TXColumnTotal::SetCaption(other->fCaption);
    if (other->fAssignedValues.Contains(cvTotalFont)) SetFont(other->fFont.get());
    fEllipsis = other->fEllipsis;
    fHint = other->fHint;
    fImageIndex = other->fImageIndex;
    fPopupMenu = other->fPopupMenu;
    fToolTips = other->fToolTips;
    fToolTipsWidth = other->fToolTipsWidth;
    fTotalBox = other->fTotalBox;
    // Copied directly, without a rebind; the single Changed below repaints.
    fTotalResult = other->fTotalResult;
    fVAlignment = other->fVAlignment;
    fVisible = other->fVisible;
    fWordWrap = other->fWordWrap;
    Changed();
}

// ---------------------------------------------------------------- TXColumnTotalValue

TXColumnTotalValue::TXColumnTotalValue(TCollection* Collection) : TXColumnTotal(Collection) {}

TXColumnTotalValue::TXColumnTotalValue(TXColumn* Column) : TXColumnTotal(Column, trCaption) {}

void TXColumnTotalValue::SetCaption(const std::string& value) {
    // A written caption discards the stored value, so Reformat leaves the caption alone.
    fValue.Clear();
    TXColumnTotal::SetCaption(value);
}

void TXColumnTotalValue::SetValue(const Variant& value) {
    fValue = value;
    // The formatted value replaces the caption, which no longer counts as written, so later format
    // changes reformat it.
    fAssignedValues.Exclude(cvTotalCaption);
    fCaption = FormatValue(fValue);
    Changed();
}

void TXColumnTotalValue::Reformat() {
    // A stored or calculated value is formatted anew; a written caption stays.
    if (fValue.IsEmpty() || fAssignedValues.Contains(cvTotalCaption)) return;
    fCaption = FormatValue(fValue);
    Changed();
}

void TXColumnTotalValue::SetFormat(const std::string& value) {
    if (value == fFormat) return;
    fFormat = value;
    Reformat();
}

void TXColumnTotalValue::SetFormatAsFloat(bool value) {
    if (value == fFormatAsFloat) return;
    fFormatAsFloat = value;
    Reformat();
}

void TXColumnTotalValue::CalculationChanged() {
    // Only calculated totals make the grid recalculate.
    if (TotalResult() != trCalcValue) return;
    if (TXCustomDBGrid* grid = Grid()) grid->UpdateTotals(true);
}

void TXColumnTotalValue::SetCalcApply(TCalcApply value) {
    if (value == fCalcApply) return;
    fCalcApply = value;
    CalculationChanged();
}

void TXColumnTotalValue::SetCalcValue(TCalcValue value) {
    if (value == fCalcValue) return;
    fCalcValue = value;
    CalculationChanged();
}

void TXColumnTotalValue::SetNullValue(TNullValue value) {
    if (value == fNullValue) return;
    fNullValue = value;
    CalculationChanged();
}

void TXColumnTotalValue::SetTotalRecNo(int value) {
    // One-based: 0 or a negative number becomes 1.
    if (value <= 0) value = 1;
    SetDisplayed(fTotalRecNo, value);
}

std::string TXColumnTotalValue::GetDisplayText() const {
    // Converted to the zero-based record that TotalFieldText expects.
    if (TotalResult() == trTotalField) return TotalFieldText(fTotalRecNo - 1);
    return TXColumnTotal::GetDisplayText();
}

// ---- the calculation

void TXColumnTotalValue::AddRecord(Variant v) {
    // A null with nvExclude is skipped and not counted. With nvAsZero it becomes 0. Otherwise the
    // null is counted and goes on to the switch.
    if (v.IsNull()) {
        if (fNullValue == nvExclude) return;
        if (fNullValue == nvAsZero) v = Variant(int32_t{0});
    }
    // Counts every record that gets this far, non-numeric ones included, and cvAvg divides by this
    // count. Example: 2, 4 and "x" give a sum of 6 over 3 records, an average of 2.
    ++Counter;
    switch (fCalcValue) {
        case cvSum:
        case cvAvg:
            if (!v.IsNumeric()) break;
            // The first numeric value starts the empty accumulator.
            TempValue = TempValue.IsEmpty() ? v : Variant::BinaryOp(TVarOp::Add, TempValue, v);
            break;
        case cvCount:
            TempValue = TempValue.IsEmpty() ? Variant(int32_t{1})
                                            : Variant::BinaryOp(TVarOp::Add, TempValue, Variant(int32_t{1}));
            break;
        case cvMax:
        case cvMin: {
            if (TempValue.IsEmpty()) {
                TempValue = v;
                break;
            }
            const TVarCompare c = Variant::Compare(v, TempValue);
            // The value is replaced only when it is strictly greater or less, so ties keep the
            // earlier record.
            if (c == (fCalcValue == cvMax ? TVarCompare::Greater : TVarCompare::Less)) TempValue = v;
            break;
        }
        case cvFirst:
            if (Counter == 1) TempValue = v;
            break;
        case cvLast:
            TempValue = v;
            break;
        case cvUnique:
            // The first value is kept while each later one equals it; the first difference gives
            // Null, which then stays. Example: 5, 5, 5 gives 5; 5, 6, 5 gives Null.
            if (Counter == 1)
                TempValue = v;
            else if (!TempValue.IsNull() && Variant::Compare(v, TempValue) != TVarCompare::Equal)
                TempValue = Variant::Null();
            break;
        case cvCustom:
            // Left entirely to the grid's TotalCalcValue handler.
            break;
    }
}

bool TXColumnTotalValue::Calculate(TCalcPass Pass) {
    TXCustomDBGrid* grid = Grid();
    // A total that is not calculated takes no part; the final pass only repaints caption totals.
    if (TotalResult() != trCalcValue) {
        if (Pass == cpFinal && TotalResult() == trCaption) Changed();
        return false;
    }
    // In the per-record pass, caSelectedRows counts only during a walk over selected rows, and the
    // other non-both setting only during a walk over all rows. Reset and final passes always run.
    if (Pass == cpCalcRec && fCalcApply != caBoth) {
        const bool selectedRows = grid && grid->Totals()->SelectedRows;
        if ((fCalcApply == caSelectedRows) != selectedRows) return false;
    }
    Variant v;
    switch (Pass) {
        case cpReset:
            Counter = 0;
            // The handler may supply a starting value; otherwise the accumulator starts empty.
            if (grid) grid->TotalCalcValue(this, Pass, v);
            TempValue = v;
            break;
        case cpCalcRec:
            // A failing field or handler leaves the total without a value; the walk goes on.
            try {
                if (TField* field = Field()) v = field->Value();
                // The handler sees the field's value and may replace it before it is added.
                if (grid) grid->TotalCalcValue(this, Pass, v);
                AddRecord(std::move(v));
            } catch (...) {
                // The accumulator is cleared and the walk continues, so the next record starts it
                // again.
                TempValue.Clear();
            }
            break;
        case cpFinal:
            v = TempValue;
            // Example: a sum of 10 over 4 records gives 2.5. A count of zero, or a non-numeric
            // sum, gives an empty value.
            if (fCalcValue == cvAvg) {
                if (Counter == 0 || !v.IsNumeric()) {
                    v.Clear();
                } else {
                    try {
                        v = Variant(v.AsDouble() / Counter);
                    } catch (...) {
                        v.Clear();
                    }
                }
            }
            // The handler has the last word before the value is stored and formatted.
            if (grid) grid->TotalCalcValue(this, Pass, v);
            SetValue(v);
            break;
    }
    return true;
}

// ---- formatting

std::string TXColumnTotalValue::FormatValue(const Variant& AValue) const {
    // An empty or null value shows as empty text.
    if (AValue.IsEmpty() || AValue.IsNull()) return {};
    TXCustomDBGrid* grid = Grid();
    const std::string format = TotalTextPart(fFormat, TotalsSelected(grid));
    auto asText = [&](const Variant& v) {
        // At design time, each fallback to plain text beeps.
        if (grid && grid->ComponentState().Contains(csDesigning)) Beep();
        try {
            return v.AsUtf8();
        } catch (const Exception&) {
            return std::string();
        }
    };
    Variant v = AValue;
    // When the value cannot be read as a float, it is shown as the plain text of the original.
    if (fFormatAsFloat) {
        try {
            v = Variant(AValue.AsDouble());
        } catch (const Exception&) {
            return asText(AValue);
        }
    }
    if (format.empty()) {
        // Currency without a format uses the money format "%m".
        if (v.VarType() == varCurrency) return tv::Format("%m", {v.AsDouble()});
        return asText(v);
    }
    try {
        return ApplyFormat(format, v);
    } catch (const Exception&) {
        // When formatting fails, the unconverted value is shown as plain text.
        return asText(AValue);
    }
}

void TXColumnTotalValue::Assign(TPersistent* Source) {
    // The base properties are copied first, then the value settings.
    TXColumnTotal::Assign(Source);
    auto* other = dynamic_cast<TXColumnTotalValue*>(Source);
    if (!other) return;
    fCalcApply = other->fCalcApply;
    fCalcValue = other->fCalcValue;
    fFormat = other->fFormat;
    fFormatAsFloat = other->fFormatAsFloat;
    fNullValue = other->fNullValue;
    fTotalRecNo = other->fTotalRecNo;
    // The value is stored when no caption was written and it is not calculated.
    if (!other->fAssignedValues.Contains(cvTotalCaption) && other->TotalResult() != trCalcValue)
        SetValue(other->fValue);
}

std::string TXColumnTotalValue::DisplayName() const {
    TXColumn* column = Column();
    std::string name;
    // The name is chosen in order: the bound field, then the total's own field name, then the
    // column's field name, then, for a data field, the column title in parentheses.
    if (TField* field = Field())
        name = field->FieldName();
    else if (!FieldName().empty())
        name = FieldName();
    else if (column && !column->FieldName().empty())
        name = column->FieldName();
    else if (TotalResult() == trDataField && column)
        name = '(' + column->Title()->Caption() + ')';
    else
        name = "<Unknown>";
    // Indexed by fCalcValue, so the order must follow cvSum through cvCustom. Example: cvMax on
    // "Pris" shows "Max(Pris)".
    static constexpr const char* kCalcNames[] = {"Sum(",  "Avg(",  "Count(",  "Max(",   "Min(",
                                                 "First(", "Last(", "Unique(", "Custom("};
    switch (TotalResult()) {
        case trNone:
            return "<None>";
        case trCaption:
            if (!fCaption.empty()) return fCaption;
            return fValue.IsNull() ? "<Null>" : "<Empty>";
        case trDataField:
            return (FieldName().empty() ? "ColumnData: " : "DataField: ") + name;
        case trTotalField:
            if (FieldName().empty()) return "TotalField: <Unknown>";
            // Example: "TotalField: Antal[2]".
            return "TotalField: " + name + "[" + std::to_string(fTotalRecNo) + "]";
        case trCalcValue:
            return kCalcNames[fCalcValue] + name + ")";
    }
    return {};
}

// ---------------------------------------------------------------- TXColumnTotalValues

TXColumnTotalValues::TXColumnTotalValues(TXColumn* Column, const TClassInfo& ValueClass)
    : TCollection(ValueClass), fColumn(Column) {}

TPersistent* TXColumnTotalValues::Owner() const {
    return fColumn;
}

// The update bracket makes the add send one change notice, and EndUpdate runs even when the add
// fails.
TXColumnTotalValue* TXColumnTotalValues::Add() {
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        item = TCollection::Add();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return static_cast<TXColumnTotalValue*>(item);
}

void TXColumnTotalValues::RestoreDefaults() {
    RestoreItemDefaults(*this);
}

void TXColumnTotalValues::Update(TCollectionItem* Item) {
    // A changed item repaints only that total.
    if (fColumn) fColumn->TotalChanged(static_cast<TXColumnTotal*>(Item));
}

// ---------------------------------------------------------------- the column's totals

void TXColumn::CreateTotals() {
    // Built as header, values, fields, footer; FreeTotals frees them in reverse order.
    fTotalHeader = std::make_unique<TXColumnTotalHeader>(this);
    fTotalValues = std::make_unique<TXColumnTotalValues>(this);
    fTotalFields = std::make_unique<TXColumnTotalFields>(this);
    fTotalFooter = std::make_unique<TXColumnTotalFooter>(this);
}

void TXColumn::FreeTotals() {
    fTotalFooter.reset();
    fTotalFields.reset();
    fTotalValues.reset();
    fTotalHeader.reset();
}

void TXColumn::TotalChanged(TXColumnTotal* Total) {
    TXCustomDBGrid* grid = Grid();
    // Nothing happens while the grid loads. A null total means a full layout and an editor
    // refresh.
    if (!grid || grid->ComponentState().Contains(csLoading)) return;
    if (!Total) {
        grid->LayoutChanged();
        grid->RefreshEditor();
        return;
    }
    grid->InvalidateTotal(this, Total);
}

TXColumnTotal* TXColumn::TotalAtRow(int r) const {
    TXCustomDBGrid* grid = Grid();
    if (!grid || r < 0) return nullptr;
    const int h = grid->TotalHeaderRowCount();
    const int v = grid->TotalValuesRowCount();
    const int t = grid->TotalOffset();
    const int f = grid->TotalFooterRowCount();
    // Example with h=1, v=2, t=6, f=1: row 0 is the header, rows 1 and 2 are values, row 3 the
    // fields total, row 4 the footer, and row 5 or beyond gives nullptr. A values row past the
    // collection's count also gives nullptr.
    if (r < h) return fTotalHeader.get();
    if (r < h + v) return r - h < fTotalValues->Count() ? fTotalValues->Items(r - h) : nullptr;
    if (r < t - f - 1) return fTotalFields.get();
    if (r < t - 1) return fTotalFooter.get();
    return nullptr;
}

}  // namespace tv
