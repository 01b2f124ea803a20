/*
 * Implements line lists. TStrings builds adding, moving, exchanging, whole text, delimited text
 * and name-value access on a few primitives it leaves abstract (Get, GetCount, Insert, Delete,
 * Clear). BeginUpdate and EndUpdate keep a nesting count and call SetUpdateState only for the
 * outermost pair, which TStringList turns into one OnChanging and one OnChange per batch.
 * TStringList keeps lines with their objects in items_ and, while keyed_, Swedish sort keys and
 * their 64-bit heads in keys_ and heads_, index for index with items_. A sorted list searches
 * those keys to look up and to place each added line, and sorting works on an index order that is
 * applied only at the end.
 */
#include "platform/rtl/string_list.h"

#include "platform/rtl/class_info.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/swedish_order.h"
#include "platform/rtl/text_compare.h"
#include "platform/rtl/text_lines.h"

#include <algorithm>
#include <numeric>

namespace tv {

inline constexpr std::string_view kListChangedWhileSorting = "List changed while it was being sorted";

namespace {

// Room in `v` for one more element, growing it as insert would: an insert then cannot fail.
template <class T>
void RoomForOneMore(std::vector<T>& v) {
    // Grows from the current size by doubling plus one: three elements at capacity three reserve
    // seven.
    if (v.size() == v.capacity()) v.reserve(v.size() * 2 + 1);
}

}  // namespace

// ---- TStrings ----

const TClassInfo& TStrings::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TStrings>("TStrings").Build();
    return info;
}

// Keeps the character and its UTF-8 form, which the delimited-text code searches for and appends.
TStrings::TListChar::TListChar(char16_t c) : code(c) {
    AppendUtf8(utf8, c);
}

// Only the first "%d" is replaced: a message with "%d" and data 5 reads 5 in its place.
void TStrings::Error(std::string_view message, int data) {
    std::string text(message);
    if (size_t pos = text.find("%d"); pos != std::string::npos) text.replace(pos, 2, std::to_string(data));
    throw EStringListError(text);
}

// These stay abstract here; a subclass must provide them, or every helper below that uses them
// raises EAbstractError.
std::string TStrings::Get(int) const {
    throw EAbstractError(std::string(kAbstractError));
}
int TStrings::GetCount() const {
    throw EAbstractError(std::string(kAbstractError));
}
void TStrings::Clear() {
    throw EAbstractError(std::string(kAbstractError));
}
void TStrings::Delete(int) {
    throw EAbstractError(std::string(kAbstractError));
}
void TStrings::Insert(int, std::string_view) {
    throw EAbstractError(std::string(kAbstractError));
}

// Appends at the end through Insert and returns the index the line went to.
int TStrings::Add(std::string_view s) {
    int index = GetCount();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(std::string_view s, TObject* object) {
    int index = Add(s);
    PutObject(index, object);
    return index;
}

void TStrings::AddStrings(const TStrings& strings) {
    // One update for the whole batch; on failure the update is still ended and the lines already
    // added stay.
    BeginUpdate();
    try {
        const int count = strings.GetCount();  // once: adding a list to itself doubles it
        for (int i = 0; i < count; ++i) AddObject(strings.Get(i), strings.GetObject(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::InsertObject(int index, std::string_view s, TObject* object) {
    Insert(index, s);
    PutObject(index, object);
}

// Keeps the line's object: it is read before the delete and attached again after the insert.
void TStrings::Put(int index, std::string_view s) {
    TObject* object = GetObject(index);
    Delete(index);
    InsertObject(index, s, object);
}

// Runs inside one update, so listeners hear one change; the first line's text and object are saved
// before index1 is overwritten.
void TStrings::Exchange(int index1, int index2) {
    BeginUpdate();
    try {
        std::string s1 = Get(index1);
        TObject* o1 = GetObject(index1);
        Put(index1, Get(index2));
        PutObject(index1, GetObject(index2));
        Put(index2, s1);
        PutObject(index2, o1);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    const int count = GetCount();
    // Both indexes are checked before BeginUpdate, so a bad one raises with no change and no
    // notification.
    if (curIndex < 0 || curIndex >= count) Error(kListIndexError, curIndex);
    if (newIndex < 0 || newIndex >= count) Error(kListIndexError, newIndex);
    BeginUpdate();
    try {
        std::string s = Get(curIndex);
        TObject* object = GetObject(curIndex);
        Delete(curIndex);
        InsertObject(newIndex, s, object);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Matches through SameStrings, which ignores case in this base; -1 when absent.
int TStrings::IndexOf(std::string_view s) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (SameStrings(Get(i), s)) return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

// Compares bytes exactly, not through SameStrings, so case counts here even where IndexOf ignores
// it.
bool TStrings::Equals(const TStrings& strings) const {
    const int count = GetCount();
    if (count != strings.GetCount()) return false;
    for (int i = 0; i < count; ++i)
        if (Get(i) != strings.Get(i)) return false;
    return true;
}

void TStrings::BeginUpdate() {
    // Only the first of nested calls reaches SetUpdateState(true).
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    if (updateCount_ == 0) return;  // unbalanced: nothing to end
    if (--updateCount_ == 0) SetUpdateState(false);
}

int TStrings::CompareStrings(std::string_view a, std::string_view b) const {
    return SwedishCompareText(a, b);
}

bool TStrings::SameStrings(std::string_view a, std::string_view b) const {
    return AnsiSameText(a, b);
}

// Every line, the last included, ends with kLineBreak; an empty list gives empty text.
std::string TStrings::GetTextStr() const {
    std::string text;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        text += Get(i);
        text += kLineBreak;
    }
    return text;
}

void TStrings::SetTextStr(std::string_view text) {
    BeginUpdate();
    try {
        // Clear and the adds share one update; on failure the update is still ended and the lines
        // added so far stay.
        Clear();
        ForEachTextLine(text, [this](std::string_view line) { Add(line); });
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Puts the delimiter between lines and none after the last. A single empty line is written as two
// quotes so it does not read back as an empty list. A line is quoted when it holds the quote, the
// delimiter or a NUL, or, unless strictDelimiter_, any character from 1 to space.
std::string TStrings::JoinDelimited(const TListChar& delimiter, const TListChar& quote) const {
    const int count = GetCount();
    if (count == 1 && Get(0).empty()) return quote.utf8 + quote.utf8;
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string s = Get(i);
        bool quoted = s.find(quote.utf8) != std::string::npos ||
                      s.find(delimiter.utf8) != std::string::npos || s.find('\0') != std::string::npos;
        if (!quoted && !strictDelimiter_)
            quoted = std::any_of(s.begin(), s.end(), [](char c) { return c >= 1 && c <= ' '; });
        if (quoted) {
            text += quote.utf8;
            // Copies the text between quotes and doubles each quote found: a"b becomes "a""b".
            for (size_t pos = 0;;) {
                size_t next = s.find(quote.utf8, pos);
                text.append(s, pos, next == std::string::npos ? std::string::npos : next - pos);
                if (next == std::string::npos) break;
                text += quote.utf8 + quote.utf8;
                pos = next + quote.utf8.size();
            }
            text += quote.utf8;
        } else {
            text += s;
        }
        if (i + 1 < count) text += delimiter.utf8;
    }
    return text;
}

namespace {

// The quoted item at `pos` (on its opening quote): up to the closing quote, a doubled quote standing
// for one. An item that is never closed runs to the end of the text, all of it kept.
std::string ExtractQuoted(std::string_view text, size_t& pos, std::string_view quote) {
    // With text "a""b",c and pos 0, it returns a"b and leaves pos on the comma.
    std::string item;
    pos += quote.size();
    for (;;) {
        size_t next = text.find(quote, pos);
        if (next == std::string_view::npos) {
            item.append(text.substr(pos));
            pos = text.size();
            return item;
        }
        item.append(text.substr(pos, next - pos));
        pos = next + quote.size();
        if (text.substr(pos).starts_with(quote)) {
            item.append(quote);
            pos += quote.size();
        } else {
            return item;
        }
    }
}

}  // namespace

// Outside strict mode, blanks (bytes 1 to space) around items are skipped and also end an unquoted
// item, so "a b" gives two lines. Bytes of 128 and up count as text, because they are compared
// unsigned. In strict mode only the delimiter ends an item. Non-strict with a comma, "a, b," gives
// a, b and one empty line.
void TStrings::SplitDelimited(std::string_view text, const TListChar& delimiter, const TListChar& quote) {
    text = text.substr(0, text.find('\0'));  // the text ends at a NUL character, as a PChar does
    const bool strict = strictDelimiter_;
    const std::string_view delim = delimiter.utf8;
    // False past the end, so skipping blanks stops there.
    auto isBlank = [&](size_t i) { return i < text.size() && text[i] >= 1 && text[i] <= ' '; };
    // Clamps i, so a test at or past the end is false instead of out of range.
    auto isAt = [&](size_t i, std::string_view what) {
        return text.substr(std::min(i, text.size())).starts_with(what);
    };
    auto skipBlanks = [&](size_t& i) {
        if (!strict)
            while (isBlank(i)) ++i;
    };

    BeginUpdate();
    try {
        Clear();
        size_t pos = 0;
        skipBlanks(pos);
        while (pos < text.size()) {
            // A quoted item runs to its closing quote, with any delimiters and blanks inside it.
            if (isAt(pos, quote.utf8)) {
                Add(ExtractQuoted(text, pos, quote.utf8));
            } else {
                size_t start = pos;
                while (pos < text.size() && (strict || static_cast<unsigned char>(text[pos]) > ' ') &&
                       !isAt(pos, delim))
                    ++pos;
                Add(text.substr(start, pos - start));
            }
            skipBlanks(pos);
            if (isAt(pos, delim)) {
                if (pos + delim.size() == text.size())
                    Add("");  // a delimiter at the end: one more empty line
                pos += delim.size();
                skipBlanks(pos);
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Always a comma and a double quote, whatever delimiter_ and quoteChar_ hold.
std::string TStrings::CommaText() const {
    return JoinDelimited(TListChar(u','), TListChar(u'"'));
}

void TStrings::SetCommaText(std::string_view text) {
    SplitDelimited(text, TListChar(u','), TListChar(u'"'));
}

// The text before the first separator; a line without one has no name, so the result is empty.
std::string TStrings::Names(int index) const {
    std::string s = Get(index);
    size_t pos = s.find(nameValueSeparator_.utf8);
    return pos == std::string::npos ? std::string() : s.substr(0, pos);
}

// Lines without the separator are passed over; names compare through SameStrings.
int TStrings::IndexOfName(std::string_view name) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const std::string s = Get(i);
        size_t pos = s.find(nameValueSeparator_.utf8);
        if (pos != std::string::npos && SameStrings(std::string_view(s).substr(0, pos), name)) return i;
    }
    return -1;
}

// A negative index, as IndexOfName gives for a missing name, yields empty text.
std::string TStrings::ValueFromIndex(int index) const {
    if (index < 0) return {};
    std::string s = Get(index);
    size_t pos = s.find(nameValueSeparator_.utf8);
    return pos == std::string::npos ? std::string() : s.substr(pos + nameValueSeparator_.utf8.size());
}

std::string TStrings::Values(std::string_view name) const {
    return ValueFromIndex(IndexOfName(name));
}

void TStrings::SetValueFromIndex(int index, std::string_view value) {
    // A negative index reaches PutNameValue with an empty name, so a new line made of the
    // separator and the value is added.
    PutNameValue(index, index >= 0 ? Names(index) : std::string(), value);
}

void TStrings::SetValues(std::string_view name, std::string_view value) {
    PutNameValue(IndexOfName(name), name, value);
}

// An empty value deletes the line, when there is one, instead of storing a name with nothing after
// the separator. A missing name gets a new line, which Put then fills.
void TStrings::PutNameValue(int index, std::string_view name, std::string_view value) {
    if (value.empty()) {
        if (index >= 0) Delete(index);
        return;
    }
    const bool added = index < 0;
    if (added) index = Add("");
    try {
        Put(index, std::string(name) + nameValueSeparator_.utf8 + std::string(value));
    } catch (...) {
        // A list that refuses the change (a sorted one) keeps no empty line behind.
        if (added) Delete(index);
        throw;
    }
}

void TStrings::LoadFromStream(TStream& stream) {
    // Reads from the stream's current position to its end, decodes, and replaces every line.
    SetTextStr(DecodeTextBytes(ReadStreamToEnd(stream)));
}

void TStrings::SaveToStream(TStream& stream, TextEncoding encoding) {
    const std::string bytes = EncodeTextBytes(GetTextStr(), encoding);
    // Writes at the stream's current position.
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TStrings::LoadFromFile(std::string_view fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TStrings::SaveToFile(std::string_view fileName, TextEncoding encoding) {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file, encoding);
}

// A source that is not a TStrings goes to TPersistent::Assign. The delimiting settings are copied
// along with the lines and objects, inside one update.
void TStrings::Assign(TPersistent* source) {
    auto* strings = dynamic_cast<TStrings*>(source);
    if (!strings) return TPersistent::Assign(source);
    if (strings == this) return;  // clearing first would lose every line
    BeginUpdate();
    try {
        Clear();
        delimiter_ = strings->delimiter_;
        quoteChar_ = strings->quoteChar_;
        nameValueSeparator_ = strings->nameValueSeparator_;
        strictDelimiter_ = strings->strictDelimiter_;
        AddStrings(*strings);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---- TStringList ----

const TClassInfo& TStringList::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TStringList>("TStringList").Build();
    return info;
}

void TStringList::Changing() {
    // Handlers fire only outside an update; inside one, SetUpdateState fires them once at the
    // outermost begin and end.
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::SetUpdateState(bool updating) {
    if (updating)
        Changing();
    else
        Changed();
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    // Case-sensitive or not, both orders are Swedish.
    return caseSensitive_ ? SwedishCompareStr(a, b) : SwedishCompareText(a, b);
}

bool TStringList::SameStrings(std::string_view a, std::string_view b) const {
    // AnsiCompareStr gives 0 for equal texts only.
    return caseSensitive_ ? a == b : AnsiSameText(a, b);
}

std::string TStringList::Get(int index) const {
    // CheckIndex raises on a bad index before the vector is touched.
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].String;
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].Object;
}

void TStringList::Put(int index, std::string_view s) {
    // A sorted list refuses before any notification is sent.
    if (sorted_) Error(kSortedListError, 0);
    CheckIndex(index);
    Changing();
    items_[static_cast<size_t>(index)].String = s;
    if (keyed_) DropKeys();  // only a sorted list keeps them, and it refuses the change
    Changed();
}

void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index);
    Changing();
    items_[static_cast<size_t>(index)].Object = object;
    Changed();
}

int TStringList::GetCapacity() const {
    // Never less than the count, since capacity_ may be smaller than the lines added since.
    return std::max(capacity_, GetCount());
}

void TStringList::SetCapacity(int capacity) {
    // A capacity below the count raises; nothing is reserved either way.
    if (capacity < GetCount()) Error(kListCapacityError, capacity);
    capacity_ = capacity;  // a hint only: the lines grow as they need
}

// The index is not checked here. InsertObject checks it, and AddObject passes either the count or
// the place Find gave.
void TStringList::InsertItem(int index, std::string_view s, TObject* object) {
    Changing();
    if (!keyed_) {
        items_.insert(items_.begin() + index, TStringItem{std::string(s), object});
    } else {
        // The key and the room for it made first: once the line is in, nothing fails, and the
        // keys stay one per line.
        std::string key = SwedishSortKey(s);
        RoomForOneMore(keys_);
        RoomForOneMore(heads_);
        items_.insert(items_.begin() + index, TStringItem{std::string(s), object});
        heads_.insert(heads_.begin() + index, SwedishKeyHead(key));
        keys_.insert(keys_.begin() + index, std::move(key));
    }
    Changed();
}

// An unsorted list appends. A sorted one inserts where Find says the order needs it. On a
// duplicate, dupIgnore returns the existing line's index with no change and dupError raises.
// dupAccept inserts at Find's index, which for dupAccept is just before the first equal line.
int TStringList::AddObject(std::string_view s, TObject* object) {
    int index = GetCount();
    if (sorted_ && Find(s, index)) {
        if (duplicates_ == TDuplicates::dupIgnore) return index;
        if (duplicates_ == TDuplicates::dupError) Error(kDuplicateString, 0);
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::InsertObject(int index, std::string_view s, TObject* object) {
    if (sorted_) Error(kSortedListError, 0);
    if (index < 0 || index > GetCount()) Error(kListIndexError, index);
    InsertItem(index, s, object);
}

void TStringList::Clear() {
    // An empty list changes nothing and fires no handlers.
    if (items_.empty()) return;
    Changing();
    items_.clear();
    keys_.clear();
    heads_.clear();
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    items_.erase(items_.begin() + index);
    // Keys and heads are erased at the same index, so they stay aligned with the lines.
    if (keyed_) {
        keys_.erase(keys_.begin() + index);
        heads_.erase(heads_.begin() + index);
    }
    Changed();
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
    // Keys and heads are swapped with their lines, so they stay aligned.
    if (keyed_) {
        std::swap(keys_[static_cast<size_t>(index1)], keys_[static_cast<size_t>(index2)]);
        std::swap(heads_[static_cast<size_t>(index1)], heads_[static_cast<size_t>(index2)]);
    }
    Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    // Checked before anything moves: a line taken out could not go back into a sorted list.
    if (sorted_) Error(kSortedListError, 0);
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    Changing();
    auto first = items_.begin();
    // Rotation shifts the lines in between: moving 1 to 3 in a b c d gives a c d b; moving 3 to 1
    // gives a d b c.
    if (curIndex < newIndex)
        std::rotate(first + curIndex, first + curIndex + 1, first + newIndex + 1);
    else
        std::rotate(first + newIndex, first + curIndex, first + curIndex + 1);
    DropKeys();  // only a sorted list keeps them, and it refuses the move
    Changed();
}

void TStringList::MakeKeys() {
    // Does nothing when the keys are already kept; otherwise builds one key and one head per line,
    // in line order.
    if (keyed_) return;
    keys_.clear();
    heads_.clear();
    keys_.reserve(items_.size());
    heads_.reserve(items_.size());
    for (const TStringItem& item : items_) {
        keys_.push_back(SwedishSortKey(item.String));
        heads_.push_back(SwedishKeyHead(keys_.back()));
    }
    keyed_ = true;
}

// The keys must be in the current line order, one per line; the heads are derived from them.
void TStringList::KeepKeys(std::vector<std::string> keys) {
    std::vector<uint64_t> heads;
    heads.reserve(keys.size());
    for (const std::string& key : keys) heads.push_back(SwedishKeyHead(key));
    keys_ = std::move(keys);
    heads_ = std::move(heads);
    keyed_ = true;
}

void TStringList::DropKeys() {
    keyed_ = false;
    keys_.clear();
    // shrink_to_fit gives the memory back as well.
    keys_.shrink_to_fit();
    heads_.clear();
    heads_.shrink_to_fit();
}

// Returns whether s is present and sets index to where it is or would go. After a match, only
// dupAccept keeps searching left to the first equal line; otherwise the search stops at the match.
// Heads are compared first, and the full comparison runs only when they tie or a head is missing.
bool TStringList::Find(std::string_view s, int& index) const {
    // The sought text's key, on the stack where the text is short: a look-up makes no string.
    char shortKey[64];
    std::string longKey;
    std::string_view key;
    if (keyed_) {
        char* room = shortKey;
        if (s.size() >= sizeof shortKey) {
            longKey.resize(s.size() + 1);
            room = longKey.data();
        }
        if (SwedishSortKeyInto(s, room)) key = {room, s.size() + 1};
    }
    const uint64_t head = SwedishKeyHead(key);
    bool found = false;
    // The loop ends with low as the place for s: in a b d, looking for c, low ends at 2.
    int low = 0, high = GetCount() - 1;
    while (low <= high) {
        // Both are at least 0: their sum fits an unsigned.
        const int mid = static_cast<int>((static_cast<unsigned>(low) + static_cast<unsigned>(high)) / 2);
        const auto at = static_cast<size_t>(mid);
        // A head is 0 for a text without a key; `head` is 0 also where the list keeps no keys.
        const uint64_t lineHead = head != 0 ? heads_[at] : 0;
        int c = 0;
        if (lineHead != 0 && lineHead != head)
            c = lineHead < head ? -1 : 1;  // both keyed, the heads decide
        else if (keyed_)
            c = SwedishCompareKeyed(items_[at].String, keys_[at], s, key, caseSensitive_);
        else
            c = CompareStrings(items_[at].String, s);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                if (duplicates_ != TDuplicates::dupAccept) low = mid;
            }
        }
    }
    index = low;
    return found;
}

int TStringList::IndexOf(std::string_view s) const {
    int index;
    // A sorted list uses the binary search; an unsorted one scans through SameStrings.
    if (sorted_) return Find(s, index) ? index : -1;
    for (index = 0; index < GetCount(); ++index)
        if (SameStrings(items_[static_cast<size_t>(index)].String, s)) return index;
    return -1;
}

// A stable merge sort of the line order that only ever asks `compare` about two valid indexes of
// the unchanged list, so a comparison that is not consistent (a script's) cannot harm the list;
// the new order is applied at the end, and not at all when `compare` raises.
void TStringList::SortBy(const std::function<int(int, int)>& compare, std::vector<std::string>* keys) {
    const size_t n = items_.size();
    std::vector<int> order(n), merged(n);
    std::iota(order.begin(), order.end(), 0);
    // Bottom-up passes of width 1, 2, 4 and so on, each merging neighbouring runs from order into
    // merged; five lines take three passes.
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t low = 0; low < n; low += 2 * width) {
            size_t mid = std::min(low + width, n), high = std::min(low + 2 * width, n);
            size_t i = low, j = mid, k = low;
            while (i < mid && j < high)
                merged[k++] = compare(order[j], order[i]) < 0 ? order[j++] : order[i++];
            while (i < mid) merged[k++] = order[i++];
            while (j < high) merged[k++] = order[j++];
        }
        order.swap(merged);
    }
    // The compare callback may have changed the list; with a different count the order no longer
    // fits, so nothing is applied.
    if (items_.size() != n) throw EStringListError(std::string(kListChangedWhileSorting));
    // Every line takes its key along: the list's own while it keeps them, else the ones given.
    std::vector<std::string>* const lineKeys = keyed_ ? &keys_ : keys;
    std::vector<TStringItem> sorted;
    std::vector<std::string> sortedKeys;
    sorted.reserve(n);
    sortedKeys.reserve(lineKeys ? n : 0);
    // Moves each line, and its key where there is one, to its new place; items_ is then replaced
    // in one step.
    for (int index : order) {
        const auto at = static_cast<size_t>(index);
        sorted.push_back(std::move(items_[at]));
        if (lineKeys) sortedKeys.push_back(std::move((*lineKeys)[at]));
    }
    items_ = std::move(sorted);
    if (keyed_)
        KeepKeys(std::move(sortedKeys));
    else if (keys)
        *keys = std::move(sortedKeys);
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    // A sorted list, or one of fewer than two lines, is left alone with no notification.
    if (sorted_ || items_.size() < 2) return;
    Changing();
    SortBy([&](int a, int b) { return compare(*this, a, b); });
    Changed();
}

void TStringList::Sort() {
    if (sorted_ || items_.size() < 2) return;
    SortByKeys(false);
}

// When keep is true and the list keeps no keys yet, the computed keys become its own. A keyed list
// has its own keys reordered by SortBy instead.
void TStringList::SortByKeys(bool keep) {
    Changing();
    // Each line's key worked out once, not once per comparison.
    std::vector<std::string> keys;
    keys.reserve(items_.size());
    for (const TStringItem& item : items_) keys.push_back(SwedishSortKey(item.String));
    SortBy(
        [this, &keys](int a, int b) {
            const auto x = static_cast<size_t>(a), y = static_cast<size_t>(b);
            return SwedishCompareKeyed(items_[x].String, keys[x], items_[y].String, keys[y], caseSensitive_);
        },
        &keys);
    if (keep && !keyed_) KeepKeys(std::move(keys));
    Changed();
}

void TStringList::SetSorted(bool sorted) {
    if (sorted_ == sorted) return;
    // The lines are sorted before sorted_ is set.
    if (sorted) {
        // The keys the sort works out become the sorted list's own.
        if (items_.size() >= 2) SortByKeys(true);
        MakeKeys();  // a short list, or one a change handler left without them
    } else {
        // The keys are dropped, together with their memory.
        DropKeys();
    }
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive_ == caseSensitive) return;
    // sorted_ is cleared directly, not through SetSorted(false), so the keys are kept;
    // SetSorted(true) then sorts lines and keys again under the new case rule.
    caseSensitive_ = caseSensitive;
    if (sorted_) {
        sorted_ = false;
        SetSorted(true);
    }
}

}  // namespace tv
