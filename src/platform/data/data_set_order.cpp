// What decides which records TDataSet shows and in which order: indexes, the filter, the
// master range; and the searches over that order (Locate, FindKey) with the unique-key check.

#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field_text.h"
#include "platform/data/key_compare.h"
#include "platform/data/master_link.h"

#include <algorithm>

namespace tv {

using namespace data_detail;

namespace {

// Gap between neighbouring natural keys (2^20 = 1048576). A new key can take the midpoint about
// twenty times between two original neighbours before RenumberNatural has to spread the keys out
// again.
constexpr std::int64_t kNaturalStep = std::int64_t{1} << 20;

// Equality as filters and look-ups see it: an empty text also matches a string with no value.
bool SameValue(const TValueView& stored, const TValueView& wanted, bool caseInsensitive) {
    // The check runs in both directions, so it does not matter which side is the stored value.
    // Every other pair, nulls included, is decided by CompareFieldValues.
    if (wanted.kind == TValueView::Kind::Text && wanted.text.empty() && stored.IsNull()) return true;
    if (stored.kind == TValueView::Kind::Text && stored.text.empty() && wanted.IsNull()) return true;
    return CompareFieldValues(stored, wanted, caseInsensitive) == 0;
}

// Removes only spaces and tabs at both ends; newlines and other whitespace stay.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Parses field='value' (inner quotes doubled); false when the text has another form.
bool ParseFilter(std::string_view filter, std::string_view& name, std::string& value) {
    // The first '=' splits the name from the value. For example, "Name = 'O''Brien'" gives the
    // name Name and the value O'Brien.
    const size_t eq = filter.find('=');
    if (eq == std::string_view::npos) return false;
    name = Trim(filter.substr(0, eq));
    std::string_view rest = Trim(filter.substr(eq + 1));
    // The value must open with a quote. Unquoted forms such as Age=5 are refused.
    if (name.empty() || rest.size() < 2 || rest.front() != '\'') return false;
    value.clear();
    size_t i = 1;
    for (;;) {
        // Reaching the end with no closing quote is a syntax error.
        if (i >= rest.size()) return false;
        if (rest[i] == '\'') {
            // Two quotes in a row stand for one literal quote.
            if (i + 1 < rest.size() && rest[i + 1] == '\'') {
                value += '\'';
                i += 2;
                continue;
            }
            // A single quote closes the literal and must be the last character, so 'a' x is
            // refused.
            return i + 1 == rest.size();
        }
        value += rest[i++];
    }
}

}  // namespace

// ---------------------------------------------------------------- order

int TDataSet::CompareRecords(const Record* a, const Record* b) const {
    // Keys are compared in index order and the first key that differs decides. Descending keys
    // invert the sign.
    for (const OrderKey& key : order_) {
        int c = CompareFieldValues(ReadRecord(layout_, a, key.field), ReadRecord(layout_, b, key.field),
                                   key.caseInsensitive);
        if (key.descending) c = -c;
        if (c != 0) return c;
    }
    // When every key ties, or there are no keys, the natural key decides. This makes the order
    // total, which ViewPosition's lower_bound needs to land on the exact record pointer.
    return a->natural < b->natural ? -1 : (a->natural > b->natural ? 1 : 0);
}

// A record is shown only if it passes the active filter and every active master-range term; an
// inactive check is skipped.
bool TDataSet::InView(const Record* record) const {
    if (filterTerm_.active && !SameValue(ReadRecord(layout_, record, filterTerm_.field), filterTerm_.value,
                                         filterTerm_.caseInsensitive))
        return false;
    if (rangeActive_)
        for (const RangeTerm& term : range_)
            if (!SameValue(ReadRecord(layout_, record, term.field), term.value, term.caseInsensitive))
                return false;
    return true;
}

// found is true only when the exact pointer sits at the bound. view_ must already be sorted by
// CompareRecords with the record's current values.
size_t TDataSet::ViewPosition(const Record* record, bool* found) const {
    // Most often the record just appended: no search.
    if (!view_.empty() && view_.back() == record) {
        *found = true;
        return view_.size() - 1;
    }
    auto it = std::lower_bound(view_.begin(), view_.end(), record,
                               [this](const Record* a, const Record* b) { return CompareRecords(a, b) < 0; });
    *found = it != view_.end() && *it == record;
    return static_cast<size_t>(it - view_.begin());
}

// natural_ is walked in natural order, so without order keys the view is already in its final
// order and needs no sort.
void TDataSet::RebuildView() {
    view_.clear();
    view_.reserve(natural_.size());
    for (Record* record : natural_)
        if (InView(record)) view_.push_back(record);
    if (!order_.empty())
        std::sort(view_.begin(), view_.end(),
                  [this](const Record* a, const Record* b) { return CompareRecords(a, b) < 0; });
}

void TDataSet::InsertIntoView(Record* record) {
    if (!InView(record)) return;
    // A record that sorts after the current last one is appended without a search. With no order
    // keys, a record holding the largest natural key always takes this path.
    if (view_.empty() || CompareRecords(view_.back(), record) < 0) return view_.push_back(record);
    bool found = false;
    // found is ignored here; pos is the slot that keeps view_ sorted.
    const size_t pos = ViewPosition(record, &found);
    view_.insert(view_.begin() + static_cast<std::ptrdiff_t>(pos), record);
}

void TDataSet::RemoveFromView(const Record* record) {
    bool found = false;
    const size_t pos = ViewPosition(record, &found);
    // A record that is not in the view, for example one the filter hides, leaves view_ unchanged.
    if (found) view_.erase(view_.begin() + static_cast<std::ptrdiff_t>(pos));
}

// Every listed field gets the same options, so an index is descending or case-insensitive as a
// whole, never per field.
std::vector<TDataSet::OrderKey> TDataSet::ParseOrder(std::string_view fields, TIndexOptions options) const {
    std::vector<OrderKey> keys;
    for (TField* field : GetFieldList(fields))
        keys.push_back({StoredNo(*field), (options & ixDescending) != 0,
                        (options & ixCaseInsensitive) != 0});
    return keys;
}

const TIndexDef* TDataSet::FindIndexDef(std::string_view name) const {
    for (const TIndexDef& def : indexDefs_)
        if (SameFieldText(def.Name, name)) return &def;
    return nullptr;
}

std::vector<TDataSet::OrderKey> TDataSet::ResolveOrder(std::string_view indexName,
                                                       std::string_view fieldNames) const {
    // A named index wins over the field list, and an unknown name raises kIndexNotFound. A bare
    // field list is parsed with no options: ascending and case-sensitive.
    if (!indexName.empty()) {
        const TIndexDef* def = FindIndexDef(indexName);
        if (!def) DatabaseError(kIndexNotFound, {indexName});
        return ParseOrder(def->Fields, def->Options);
    }
    return ParseOrder(fieldNames, 0);
}

void TDataSet::AddIndex(std::string name, std::string fields, TIndexOptions options) {
    if (FindIndexDef(name)) DatabaseError(kDuplicateIndexName, {name});
    // The parsed order is discarded. While the set is inactive the definition is stored without
    // this check.
    if (Active()) ParseOrder(fields, options);  // refuses unknown fields at once
    indexDefs_.push_back({std::move(name), std::move(fields), options});
}

void TDataSet::SetIndexFieldNames(std::string fields) {
    // The order changes before the property is stored, so a failing resolve leaves both properties
    // as they were. Index field names and index name exclude each other.
    if (Active()) ChangeOrder(ResolveOrder({}, fields));
    indexFieldNames_ = std::move(fields);
    indexName_.clear();
}

void TDataSet::SetIndexName(std::string name) {
    if (Active()) ChangeOrder(ResolveOrder(name, {}));
    indexName_ = std::move(name);
    indexFieldNames_.clear();
}

void TDataSet::ChangeOrder(std::vector<OrderKey> order) {
    CheckBrowseMode();
    // The current record is taken before the rebuild so PlaceRecord can put the cursor back on it
    // in the new order.
    const Record* current = CurrentRecord();
    order_ = std::move(order);
    // A detail's key fields are the leading fields of its index.
    if (rangeActive_) ComputeRange(range_);
    RebuildView();
    PlaceRecord(current, false, false);
    DataEvent(TDataEvent::deDataSetChange);
}

// ---------------------------------------------------------------- filter

TDataSet::FilterTerm TDataSet::MakeFilterTerm(std::string_view filter, bool filtered,
                                              TFilterOptions options) const {
    FilterTerm term;
    // An inactive term lets every record through.
    if (!filtered || Trim(filter).empty()) return term;
    std::string_view name;
    std::string literal;
    if (!ParseFilter(filter, name, literal)) DatabaseError(kFilterSyntax, {filter});
    const TField& field = FieldByName(name);
    term.field = StoredNo(field);
    term.caseInsensitive = (options & foCaseInsensitive) != 0;
    term.active = true;
    // The literal goes into term.text while value.text stays empty. FixView must aim the view at
    // the string once the term sits in its final place, because moving a string can leave an
    // earlier view pointing at freed storage.
    if (StorageOf(field.DataType()) == TStorageKind::Text) {
        term.text = std::move(literal);
        term.value = TValueView::FromText({});
    } else {
        term.value = TextToStorage(field, literal, term.text);
    }
    return term;
}

// Must run after every copy or move of the term.
void TDataSet::FilterTerm::FixView() {
    if (value.kind == TValueView::Kind::Text) value.text = text;
}

void TDataSet::ChangeFilter(std::string_view filter, bool filtered, TFilterOptions options) {
    // The term is built before CheckBrowseMode and before any state changes. A syntax error or an
    // unknown field therefore leaves the old filter in force.
    FilterTerm term = MakeFilterTerm(filter, filtered, options);
    CheckBrowseMode();
    filterTerm_ = std::move(term);
    filterTerm_.FixView();
    RebuildView();
    // After any filter change the cursor goes to the first visible record.
    First();
}

void TDataSet::SetFilter(std::string filter) {
    // The text is stored only after ChangeFilter succeeds. While the set is inactive it is stored
    // unchecked.
    if (Active()) ChangeFilter(filter, filtered_, filterOptions_);
    filter_ = std::move(filter);
}

void TDataSet::SetFiltered(bool filtered) {
    if (filtered == filtered_) return;
    if (Active()) ChangeFilter(filter_, filtered, filterOptions_);
    filtered_ = filtered;
}

void TDataSet::SetFilterOptions(TFilterOptions options) {
    if (options == filterOptions_) return;
    if (Active()) ChangeFilter(filter_, filtered_, options);
    filterOptions_ = options;
}

// ---------------------------------------------------------------- master/detail

void TDataSet::SetMasterSource(TDataSource* source) {
    if (source == masterSource_) return;
    // A data set cannot be its own master.
    if (source && source->DataSet() == this) DatabaseError(kCircularLink);
    masterSource_ = source;
    // The link is created on first use and kept afterwards, even when the source is set to null.
    if (!masterLink_) masterLink_ = std::make_unique<MasterLink>(*this);
    masterLink_->SetDataSource(source);
    MasterChanged();
}

void TDataSet::SetMasterFields(std::string fields) {
    masterFields_ = std::move(fields);
    MasterChanged();
}

bool TDataSet::RangeWanted() const {
    // A range applies only with an active link and a non-blank master field list.
    return masterLink_ && masterLink_->Active() && !Trim(masterFields_).empty();
}

void TDataSet::MasterChanged() {
    if (!Active()) return;
    std::vector<RangeTerm> range;
    const bool wanted = RangeWanted();
    if (wanted) ComputeRange(range);
    // Nothing happens when the on/off state and the terms are unchanged. A master scroll that
    // keeps the same key values therefore leaves the detail cursor where it is.
    if (wanted == rangeActive_ && (!wanted || SameRange(range, range_))) return;
    CheckBrowseMode();
    range_ = std::move(range);
    rangeActive_ = wanted;
    RebuildView();
    First();
}

void TDataSet::ComputeRange(std::vector<RangeTerm>& range) const {
    range.clear();
    const TDataSet* master = masterLink_->DataSet();
    const std::vector<TField*> masterFields = master->GetFieldList(masterFields_);
    range.reserve(masterFields.size());
    for (size_t i = 0; i < masterFields.size(); ++i) {
        const TField* detailField;
        bool caseInsensitive = false;
        // The i-th master field pairs with the detail's i-th order key and takes its case option.
        // Beyond the order keys, the detail field is looked up by the master field's name and
        // compared case-sensitively.
        if (i < order_.size()) {
            detailField = fieldsByNo_[order_[i].field];
            caseInsensitive = order_[i].caseInsensitive;
        } else {
            detailField = &FieldByName(masterFields[i]->FieldName());
        }
        RangeTerm term;
        term.field = StoredNo(*detailField);
        term.caseInsensitive = caseInsensitive;
        term.value = VariantToStorage(*detailField, masterFields[i]->Value(), term.text);
        range.push_back(std::move(term));
    }
    // Text views are aimed at each term's string only after every term is in range, since moving a
    // term into the vector can move its string.
    for (RangeTerm& term : range)
        if (term.value.kind == TValueView::Kind::Text) term.value.text = term.text;
}

bool TDataSet::SameRange(const std::vector<RangeTerm>& a, const std::vector<RangeTerm>& b) const {
    // Terms match on field and value, compared case-sensitively. The null state is checked
    // separately so that null and an empty value never count as the same.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].field != b[i].field || a[i].value.IsNull() != b[i].value.IsNull() ||
            CompareFieldValues(a[i].value, b[i].value, false) != 0)
            return false;
    return true;
}

// ---------------------------------------------------------------- keys and searches

void TDataSet::CheckUniqueKeys(const Record* self) {
    std::vector<UniqueKeyFields> indexes;
    // One key list is collected for each index with ixUnique; other indexes are ignored.
    for (const TIndexDef& def : indexDefs_) {
        if (!(def.Options & ixUnique)) continue;
        UniqueKeyFields keys;
        for (const OrderKey& key : ParseOrder(def.Fields, def.Options))
            keys.push_back({key.field, key.caseInsensitive});
        indexes.push_back(std::move(keys));
    }
    // Without unique indexes the tracker is dropped, so TrackUniqueKeys does nothing.
    if (indexes.empty()) {
        uniqueKeys_.reset();
        return;
    }
    // The definitions may have changed since the orders were built (IndexDefs is open to callers).
    if (!uniqueKeys_ || !uniqueKeys_->Describes(indexes))
        uniqueKeys_ = std::make_unique<UniqueKeys>(layout_, std::move(indexes), natural_);
    // The edit buffer is checked against the tracked keys, with self passed in. A clash raises
    // kKeyViolation.
    if (uniqueKeys_->Clashes(editBuffer_, self)) DatabaseError(kKeyViolation);
}

// Keeps the tracker in step with posts and deletes: the old record's keys are removed before the
// new ones are added.
void TDataSet::TrackUniqueKeys(const Record* removed, const Record* added) {
    if (!uniqueKeys_) return;
    if (removed) uniqueKeys_->Remove(removed);
    if (!added) return;
    try {
        uniqueKeys_->Add(added);
    } catch (...) {
        uniqueKeys_.reset();  // built again from the records at the next check
        throw;
    }
}

bool TDataSet::Locate(std::string_view keyFields, const Variant& keyValues, TLocateOptions options) {
    // A single value is wrapped in a one-element list. An array is unpacked from LowBound to
    // HighBound inclusive, so bounds 0..1 give two values.
    if (!keyValues.IsArray()) return Locate(keyFields, std::vector<Variant>{keyValues}, options);
    std::vector<Variant> values;
    for (std::int32_t i = keyValues.LowBound(); i <= keyValues.HighBound(); ++i)
        values.push_back(keyValues.Element(i));
    return Locate(keyFields, values, options);
}

bool TDataSet::Locate(std::string_view keyFields, const std::vector<Variant>& keyValues,
                      TLocateOptions options) {
    CheckBrowseMode();
    const std::vector<TField*> fields = GetFieldList(keyFields);
    // StoredNo is called only for its effect; its result is not kept.
    for (const TField* field : fields) StoredNo(*field);
    // Two fields with one value raise kKeyValueCount with 1 and 2.
    if (fields.size() != keyValues.size())
        DatabaseError(kKeyValueCount, {std::to_string(keyValues.size()), std::to_string(fields.size())});
    std::vector<std::string> texts(fields.size());
    std::vector<TValueView> wanted(fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        wanted[i] = VariantToStorage(*fields[i], keyValues[i], texts[i]);
    // Text views are aimed at texts only after every conversion. texts is sized in advance, so its
    // strings do not move.
    for (size_t i = 0; i < fields.size(); ++i)
        if (wanted[i].kind == TValueView::Kind::Text) wanted[i].text = texts[i];
    // DoBeforeScroll fires even when nothing matches, while DoAfterScroll fires only on a match.
    DoBeforeScroll();
    // Linear scan in view order, so among duplicates the cursor lands on the earliest record in
    // the current order.
    for (size_t pos = 0; pos < view_.size(); ++pos) {
        if (!MatchesLocate(view_[pos], fields, wanted, options)) continue;
        MoveCursorTo(pos, true);
        DoAfterScroll();
        return true;
    }
    return false;
}

bool TDataSet::MatchesLocate(const Record* record, const std::vector<TField*>& fields,
                             const std::vector<TValueView>& values, TLocateOptions options) const {
    const bool caseInsensitive = (options & loCaseInsensitive) != 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const TValueView stored = ReadRecord(layout_, record, static_cast<size_t>(fields[i]->FieldNo() - 1));
        const TValueView& want = values[i];
        // A partial key matches as a prefix only when both values are text. Any other pair needs
        // full equality, so loPartialKey has no effect on numbers.
        if ((options & loPartialKey) && want.kind == TValueView::Kind::Text &&
            stored.kind == TValueView::Kind::Text) {
            if (!StartsWithFieldText(stored.text, want.text, caseInsensitive)) return false;
        } else if (!SameValue(stored, want, caseInsensitive)) {
            return false;
        }
    }
    return true;
}

size_t TDataSet::KeyLowerBound(const std::vector<Variant>& keyValues, std::vector<std::string>& texts,
                               std::vector<TValueView>& values) const {
    if (order_.empty()) DatabaseError(kNoActiveIndex);
    // Fewer values than order keys are allowed and search by the leading keys only; more values
    // raise kKeyValueCount.
    if (keyValues.size() > order_.size())
        DatabaseError(kKeyValueCount, {std::to_string(keyValues.size()), std::to_string(order_.size())});
    texts.assign(keyValues.size(), {});
    values.assign(keyValues.size(), {});
    for (size_t i = 0; i < keyValues.size(); ++i)
        values[i] = VariantToStorage(*fieldsByNo_[order_[i].field], keyValues[i], texts[i]);
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i].kind == TValueView::Kind::Text) values[i].text = texts[i];
    // The searched value 0 is a dummy that the comparator ignores. The result is the first record
    // whose key prefix does not sort before values. For example, names Ann, Bob, Bob, Cid searched
    // for Bob give 1.
    auto it = std::lower_bound(view_.begin(), view_.end(), 0, [&](const Record* record, int) {
        return CompareKeyPrefix(record, values) < 0;
    });
    return static_cast<size_t>(it - view_.begin());
}

// Same rules as CompareRecords but over only the first values.size() keys and with no natural
// tie-break, so every record sharing the prefix compares 0.
int TDataSet::CompareKeyPrefix(const Record* record, const std::vector<TValueView>& values) const {
    for (size_t i = 0; i < values.size(); ++i) {
        int c = CompareFieldValues(ReadRecord(layout_, record, order_[i].field), values[i],
                                   order_[i].caseInsensitive);
        if (order_[i].descending) c = -c;
        if (c != 0) return c;
    }
    return 0;
}

bool TDataSet::FindKey(const std::vector<Variant>& keyValues) {
    CheckBrowseMode();
    std::vector<std::string> texts;
    std::vector<TValueView> values;
    const size_t pos = KeyLowerBound(keyValues, texts, values);
    DoBeforeScroll();
    // The record at the lower bound must match the prefix exactly. Otherwise the cursor stays put,
    // although DoBeforeScroll has already fired.
    if (pos >= view_.size() || CompareKeyPrefix(view_[pos], values) != 0) return false;
    MoveCursorTo(pos, true);
    DoAfterScroll();
    return true;
}

void TDataSet::FindNearest(const std::vector<Variant>& keyValues) {
    CheckBrowseMode();
    std::vector<std::string> texts;
    std::vector<TValueView> values;
    const size_t pos = KeyLowerBound(keyValues, texts, values);
    // KeyLowerBound can still raise on an empty view, since its checks run first.
    if (view_.empty()) return;
    DoBeforeScroll();
    // When every record sorts before the key, pos equals the size and is clamped to the last
    // record. For example, Ann, Bob searched for Zed gives 2, clamped to 1.
    MoveCursorTo(std::min(pos, view_.size() - 1), true);
    DoAfterScroll();
}

// ---------------------------------------------------------------- natural order

std::int64_t TDataSet::NaturalKeyAtEnd() const {
    // The first record gets 0, and each later append gets the last key plus one step.
    return natural_.empty() ? 0 : natural_.back()->natural + kNaturalStep;
}

size_t TDataSet::NaturalInsertPosition(std::int64_t natural) const {
    // Appends skip the search.
    if (natural_.empty() || natural_.back()->natural < natural) return natural_.size();
    auto it = std::lower_bound(natural_.begin(), natural_.end(), natural,
                               [](const Record* r, std::int64_t key) { return r->natural < key; });
    return static_cast<size_t>(it - natural_.begin());
}

size_t TDataSet::NaturalPosition(const Record* record) const {
    // Gives the record's own index when natural keys are distinct, because lower_bound stops at
    // the first key not less than the record's.
    return NaturalInsertPosition(record->natural);
}

std::int64_t TDataSet::NaturalKeyBefore(const Record* next) {
    size_t i = NaturalPosition(next);
    // With no predecessor a key two steps back is assumed, so the new key lands one step before
    // next.
    std::int64_t before = i > 0 ? natural_[i - 1]->natural : next->natural - 2 * kNaturalStep;
    // A gap under 2 leaves no integer strictly between the keys, for example 10 and 11.
    // Renumbering widens every gap to one step, and then both positions are read again.
    if (next->natural - before < 2) {
        RenumberNatural();
        i = NaturalPosition(next);
        before = i > 0 ? natural_[i - 1]->natural : next->natural - 2 * kNaturalStep;
    }
    // Midpoint of the gap: 0 and 1048576 give 524288.
    return before + (next->natural - before) / 2;
}

// Keys become 0, one step, two steps and so on, in the current order. Relative order is kept, so
// view_ stays sorted under the natural tie-break.
void TDataSet::RenumberNatural() {
    std::int64_t key = 0;
    for (Record* record : natural_) {
        record->natural = key;
        key += kNaturalStep;
    }
}

}  // namespace tv
