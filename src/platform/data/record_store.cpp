/*
 * Packs a record's values into one heap block and reads them back. A block holds the Record
 * header, then a null bitmap (a set bit means the field has no value), then one Slot per field,
 * then the texts of the text fields that hold values, placed end to end; a text field's slot gives
 * its offset into that area and its length. RecordLayout gives each field's storage kind and the
 * bitmap's size, and RecordBuffer is the editable form, with a string per field. Load unpacks a
 * block into a buffer, PackRecord builds a new block from a buffer, CopyRecord duplicates a block
 * under a new id, and FreeRecord releases a block made by either.
 */
#include "platform/data/record_store.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace tv::data_detail {

namespace {

// The header's size is a multiple of 8, and so is the bitmap's, so the slots start at a multiple
// of 8 bytes from the block's start.
constexpr size_t kHeaderBytes = sizeof(Record);
static_assert(kHeaderBytes % 8 == 0);

const std::uint8_t* Bitmap(const Record* r) {
    return reinterpret_cast<const std::uint8_t*>(r) + kHeaderBytes;
}
std::uint8_t* Bitmap(Record* r) {
    return reinterpret_cast<std::uint8_t*>(r) + kHeaderBytes;
}
const Slot* Slots(const RecordLayout& l, const Record* r) {
    return reinterpret_cast<const Slot*>(Bitmap(r) + l.bitmapBytes);
}
Slot* Slots(const RecordLayout& l, Record* r) {
    return reinterpret_cast<Slot*>(Bitmap(r) + l.bitmapBytes);
}

Record* Allocate(size_t bytes) {
    return static_cast<Record*>(::operator new(bytes));
}

}  // namespace

void RecordLayout::Build(std::vector<TStorageKind> fieldKinds) {
    kinds = std::move(fieldKinds);
    // The bitmap is rounded up to whole 64-bit words: 10 fields take 8 bytes, and 70 fields take
    // 16. textBits marks the text fields in the same bit order as the null bitmap.
    bitmapBytes = (kinds.size() + 63) / 64 * 8;
    textBits.assign(bitmapBytes, 0);
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == TStorageKind::Text) textBits[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
}

void RecordBuffer::Reset(const RecordLayout& layout) {
    layout_ = &layout;
    const size_t n = layout.FieldCount();
    // Every field's bit set, and none of the bits after the last field.
    nulls_.assign(layout.bitmapBytes, 0);
    std::fill_n(nulls_.begin(), n / 8, std::uint8_t{0xFF});
    // For 10 fields, byte 0 becomes 0xFF, byte 1 becomes 0x03, and the other six bytes stay 0.
    if (n % 8) nulls_[n / 8] = static_cast<std::uint8_t>((1u << (n % 8)) - 1);
    slots_.assign(n, Slot{0});
    // The strings are kept when the field count is unchanged; a text is read only where its null
    // bit is clear.
    if (texts_.size() != n) texts_.resize(n);
}

void RecordBuffer::Load(const RecordLayout& layout, const Record* record) {
    Reset(layout);
    // A null record leaves every field without a value.
    if (!record) return;
    for (size_t i = 0; i < layout.FieldCount(); ++i) Set(i, layout.kinds[i], ReadRecord(layout, record, i));
}

TValueView RecordBuffer::Read(size_t field) const {
    if (IsNull(field)) return {};
    switch (layout_->kinds[field]) {
        case TStorageKind::Integer:
            return TValueView::FromInteger(slots_[field].integer);
        case TStorageKind::Float:
            return TValueView::FromFloat(slots_[field].number);
        case TStorageKind::Text:
            return TValueView::FromText(texts_[field]);
    }
    return {};
}

void RecordBuffer::Set(size_t field, TStorageKind kind, const TValueView& value) {
    if (value.IsNull()) return SetNull(field);
    switch (kind) {
        case TStorageKind::Integer:
            return SetInteger(field, value.integer);
        case TStorageKind::Float:
            return SetFloat(field, value.number);
        case TStorageKind::Text:
            return SetText(field, value.text);
    }
}

// Calls `f` with the position of each text field that holds a value, in field order: a record of
// many text fields of which a few are set visits those few.
template <class F>
void ForEachSetText(const RecordLayout& layout, const std::uint8_t* nulls, F&& f) {
    // Each byte yields the text fields whose null bit is clear, and bits &= bits - 1 drops the
    // lowest set bit on each pass. With textBits 0x0A and null bits 0x02, only bit 3 is left,
    // which gives field byte*8+3.
    for (size_t byte = 0; byte < layout.bitmapBytes; ++byte)
        for (unsigned bits = layout.textBits[byte] & ~nulls[byte] & 0xFFu; bits != 0; bits &= bits - 1)
            f(byte * 8 + static_cast<size_t>(std::countr_zero(bits)));
}

Record* PackRecord(const RecordLayout& layout, const RecordBuffer& buffer, std::uint64_t id,
                   std::int64_t natural) {
    const size_t n = layout.FieldCount();
    size_t textBytes = 0;
    // The texts are measured first, so the block can be allocated once at its final size.
    ForEachSetText(layout, buffer.nulls_.data(), [&](size_t i) { textBytes += buffer.texts_[i].size(); });
    const size_t fixed = kHeaderBytes + layout.bitmapBytes + n * sizeof(Slot);
    const size_t total = fixed + textBytes;
    // The block's size and every text offset are 32-bit, so a record too large for them raises
    // std::bad_alloc.
    if (total > UINT32_MAX) throw std::bad_alloc();
    Record* r = Allocate(total);
    r->id = id;
    r->natural = natural;
    r->size = static_cast<std::uint32_t>(total);
    r->reserved = 0;
    // Null fields' and text fields' slots are 0 in the buffer: the slots go over whole, and each
    // text set is placed after them.
    std::copy_n(buffer.nulls_.begin(), layout.bitmapBytes, Bitmap(r));
    Slot* slots = Slots(layout, r);
    std::copy_n(buffer.slots_.begin(), n, slots);
    char* text = reinterpret_cast<char*>(r) + fixed;
    std::uint32_t offset = 0;
    ForEachSetText(layout, buffer.nulls_.data(), [&](size_t i) {
        const std::string& s = buffer.texts_[i];
        std::memcpy(text + offset, s.data(), s.size());
        slots[i].text.offset = offset;
        slots[i].text.length = static_cast<std::uint32_t>(s.size());
        offset += static_cast<std::uint32_t>(s.size());
    });
    return r;
}

void FreeRecord(Record* record) {
    ::operator delete(record);
}

Record* CopyRecord(const Record* record, std::uint64_t id, std::int64_t natural) {
    Record* r = Allocate(record->size);
    // Text offsets are relative to the text area, so the copied slots stay correct; only the id
    // and natural change.
    std::memcpy(r, record, record->size);
    r->id = id;
    r->natural = natural;
    return r;
}

TValueView ReadRecord(const RecordLayout& layout, const Record* record, size_t field) {
    // Field i's null bit is bit i%8 of byte i/8, matching the layout Reset builds.
    if (Bitmap(record)[field / 8] & (1u << (field % 8))) return {};
    const Slot& slot = Slots(layout, record)[field];
    switch (layout.kinds[field]) {
        case TStorageKind::Integer:
            return TValueView::FromInteger(slot.integer);
        case TStorageKind::Float:
            return TValueView::FromFloat(slot.number);
        case TStorageKind::Text: {
            // The text area begins where PackRecord's fixed part ends; the returned view points
            // into the block and lives as long as the block does.
            const char* text = reinterpret_cast<const char*>(record) + kHeaderBytes + layout.bitmapBytes +
                               layout.FieldCount() * sizeof(Slot);
            return TValueView::FromText(std::string_view(text + slot.text.offset, slot.text.length));
        }
    }
    return {};
}

}  // namespace tv::data_detail
