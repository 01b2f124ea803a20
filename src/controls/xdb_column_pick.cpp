// A column's pick lists: the stored values and the texts shown for them, the formatted texts, and
// loading both from a dataset. The grid's ColGetText and ColSetText (xdb_grid_pick_text.cpp)
// translate between them.

#include <algorithm>
#include <utility>
#include <vector>

#include "controls/xdb_columns.h"
#include "controls/xdb_grid.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/format.h"
#include "platform/rtl/swedish_order.h"

namespace tv {

namespace {

// Argument 0 is the text, 1 the value and 2 the one-based index, so text "Stockholm" for value "S"
// shows as "S - Stockholm".
constexpr std::string_view kDefaultPickTextFormat = "%1:s - %0:s";

// Options under which a changed list changes what the cells show.
constexpr TXPickOptions kListShownOptions{poListItemsOnly, poSelectPickText, poStoreItemIndex};

// Null and empty lists both come out as nullptr, so callers test for one case only.
const TStrings* NonEmpty(const TStrings* list) {
    return list && list->Count() > 0 ? list : nullptr;
}

// A missing list or an index past its end gives an empty entry, so a text list shorter than the
// value list still formats. The index must not be negative; FormatPickText checks that first.
std::string EntryOrEmpty(const TStringList* list, int index) {
    return list && index < list->Count() ? list->Strings(index) : std::string();
}

}  // namespace

// A pick list, created on first use; any change drops the formatted texts.
TStringList* TXColumn::PickStrings(std::unique_ptr<TStringList>& list) {
    // Created on first use. The change handler drops the cache because the formatted texts are
    // built from both pick lists.
    if (!list) {
        list = std::make_unique<TStringList>();
        list->OnChange = [this](TObject*) { fFormattedPickText.reset(); };
    }
    return list.get();
}

// Writing none frees the list, a list is copied; the cells change when the options use it.
void TXColumn::AssignPickStrings(std::unique_ptr<TStringList>& list, TStrings* value) {
    // The cache is dropped before anything else, so freeing a list leaves no stale formatted texts
    // behind.
    fFormattedPickText.reset();
    if (!value) {
        list.reset();
        return;
    }
    PickStrings(list)->Assign(value);
    // The cells change only when poListItemsOnly, poSelectPickText or poStoreItemIndex is set;
    // otherwise the list is only stored.
    if (!(fPickOptions * kListShownOptions).Empty()) Changed(false);
}

// Reading creates an empty list, which still counts as no list for PickItems and UsesPickText.
TStrings* TXColumn::PickList() {
    return PickStrings(fPickList);
}

TStrings* TXColumn::PickText() {
    return PickStrings(fPickText);
}

void TXColumn::SetPickList(TStrings* value) {
    AssignPickStrings(fPickList, value);
}

void TXColumn::SetPickText(TStrings* value) {
    AssignPickStrings(fPickText, value);
}

void TXColumn::SetPickOptions(TXPickOptions value) {
    // poAutoLoadList and poSelectPickText never stay together; poAutoLoadList wins.
    if (value.Contains(poAutoLoadList)) value.Exclude(poSelectPickText);
    fFormattedPickText.reset();
    fPickOptions = value;
    // Notifies even when the options are unchanged.
    Changed(false);
}

void TXColumn::SetPickTextFormat(const std::string& value) {
    if (value == fPickTextFormat) return;
    fPickTextFormat = value;
    fFormattedPickText.reset();
    // Only the combination under which the cells show formatted texts makes a new format visible:
    // select and format, without format-list-only.
    if (fPickOptions.Contains(poSelectPickText) && fPickOptions.Contains(poFormatPickText) &&
        !fPickOptions.Contains(poFormatListOnly))
        Changed(false);
}

bool TXColumn::UsesPickText() const {
    // Needs both the option and a non-empty text list; values alone are not enough.
    return fPickOptions.Contains(poSelectPickText) && fPickText && fPickText->Count() > 0;
}

std::string TXColumn::FormatPickText(int ListIndex) const {
    // A negative index, such as one for a value not in the list, gives no text. Example: with an
    // empty format, index 0, text "Ja" and value "1" give "1 - Ja".
    if (ListIndex < 0) return {};
    const std::string text = EntryOrEmpty(fPickText.get(), ListIndex);
    const std::string value = EntryOrEmpty(fPickList.get(), ListIndex);
    return Format(fPickTextFormat.empty() ? kDefaultPickTextFormat : std::string_view(fPickTextFormat),
                  {std::string_view(text), std::string_view(value), ListIndex + 1});
}

const TStrings* TXColumn::PickItems() const {
    // Without pick texts, the value list is returned, or nullptr when it is absent or empty.
    if (!UsesPickText()) return NonEmpty(fPickList.get());
    if (!fPickOptions.Contains(poFormatPickText)) return fPickText.get();
    // Built once after each change, one entry per text row, with values taken by the same index.
    if (!fFormattedPickText) {
        auto formatted = std::make_unique<TStringList>();
        for (int i = 0; i < fPickText->Count(); ++i) formatted->Add(FormatPickText(i));
        fFormattedPickText = std::move(formatted);
    }
    return fFormattedPickText.get();
}

const TStrings* TXColumn::PickDisplay() const {
    // With poFormatListOnly the plain texts are returned here, while PickItems returns the
    // formatted ones.
    if (UsesPickText() && fPickOptions.Contains(poFormatListOnly)) return fPickText.get();
    return PickItems();
}

template <class Load>
void TXColumn::LoadFrom(TField* field, Load load) {
    TDataSet* dataSet = field->DataSet();
    TXCustomDBGrid* grid = Grid();
    // The grid's own dataset keeps its place through the grid; any other only stops telling its
    // controls.
    const bool own = grid && Field() && Field()->DataSet() == dataSet;
    // A closed dataset is opened for the load and closed again afterwards; an open one stays open.
    const bool opened = !dataSet->Active();
    own ? grid->DisablePosition() : dataSet->DisableControls();
    auto restore = [&] {
        if (opened) dataSet->Close();
        own ? grid->EnablePosition(false) : dataSet->EnableControls();
    };
    // The restore step runs on both the normal and the failing path; a failure is raised again
    // after it.
    try {
        if (opened) dataSet->Open();
        load(*dataSet);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TXColumn::LoadPickList(TField* PickListField, bool Sorted) {
    // Falls back to the column's own field. Without a field or dataset, all three lists are
    // dropped.
    TField* field = PickListField ? PickListField : Field();
    if (!field || !field->DataSet()) {
        fPickList.reset();
        fPickText.reset();
        fFormattedPickText.reset();
        return;
    }
    TStringList values;
    // With poAppendToList, the values already in the list come first and are kept.
    if (fPickOptions.Contains(poAppendToList) && fPickList) values.Assign(fPickList.get());
    // Sorting is set before loading, so each Add goes into order.
    values.SetSorted(Sorted);
    LoadFrom(field, [&](TDataSet& dataSet) {
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
            const std::string text = field->Text();
            // Empty texts, and texts already in the list, are skipped.
            if (!text.empty() && values.IndexOf(text) < 0) values.Add(text);
        }
    });
    // Loading values drops the texts, so values and texts can never pair up wrongly.
    PickList()->Assign(&values);
    fPickText.reset();
    fFormattedPickText.reset();
}

void TXColumn::LoadPickText(TField* PickListField, TField* PickTextField, bool Sorted) {
    // Both fields must share one dataset, because a single walk reads both at each record.
    if (!PickListField || !PickTextField || !PickListField->DataSet() ||
        PickListField->DataSet() != PickTextField->DataSet()) {
        fPickList.reset();
        fPickText.reset();
        fFormattedPickText.reset();
        return;
    }
    // Values and texts stay pairs from the start to the end: a text that holds a line break
    // never splits into the wrong list.
    std::vector<std::pair<std::string, std::string>> pairs;
    // The values taken so far, kept sorted for lookup. A repeated value keeps the first text it
    // was collected with.
    TStringList taken;
    taken.SetSorted(true);
    auto collect = [&](std::string value, std::string text) {
        if (taken.IndexOf(value) >= 0) return;
        taken.Add(value);
        pairs.emplace_back(std::move(value), std::move(text));
    };
    // Existing pairs are kept, but only up to the length of the shorter list.
    if (fPickOptions.Contains(poAppendToList) && fPickList && fPickText) {
        const int count = std::min(fPickList->Count(), fPickText->Count());
        for (int i = 0; i < count; ++i) collect(fPickList->Strings(i), fPickText->Strings(i));
    }
    LoadFrom(PickListField, [&](TDataSet& dataSet) {
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
            std::string value = PickListField->Text();
            std::string text = PickTextField->Text();
            // A record is skipped only when both fields are empty; a record with one empty field
            // is kept.
            if (value.empty() && text.empty()) continue;
            collect(std::move(value), std::move(text));
        }
    });
    // Without Sorted, the pairs keep their order: existing pairs first, then records in dataset
    // order.
    if (Sorted) {
        // By value, the text breaking ties; by text first with poSortedByText.
        const bool byText = fPickOptions.Contains(poSortedByText);
        // Example with poSortedByText: ("2","B") and ("1","B") tie on the text "B", and the value
        // "1" puts ("1","B") first. The stable sort keeps pairs that are fully equal in collected
        // order.
        std::stable_sort(pairs.begin(), pairs.end(), [byText](const auto& a, const auto& b) {
            const std::string& a1 = byText ? a.second : a.first;
            const std::string& b1 = byText ? b.second : b.first;
            if (const int c = SwedishCompareText(a1, b1); c != 0) return c < 0;
            return SwedishCompareText(byText ? a.first : a.second, byText ? b.first : b.second) < 0;
        });
    }
    // The two lists are built only at the end, from the pairs, so they always have equal length.
    TStringList values;
    TStringList texts;
    for (const auto& [value, text] : pairs) {
        values.Add(value);
        texts.Add(text);
    }
    PickList()->Assign(&values);
    PickText()->Assign(&texts);
    fFormattedPickText.reset();
}

}  // namespace tv
