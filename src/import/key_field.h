#pragma once
// One text field of a key registry's record, kept in twelve bytes aligned to one: texts of up to
// eleven bytes (keys, numbers and options mostly are) lie in the field itself, longer ones on the
// heap. Reads like a string: compares with texts, converts to std::string and std::string_view,
// joins with strings. A registry holds one record per key of the file, so each byte counts a
// million times.

#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tv {

class TKeyField {
public:
    TKeyField() noexcept { Reset(); }
    TKeyField(std::string_view text) { Set(text); }  // NOLINT: assigned from texts like a string
    TKeyField(const std::string& text) : TKeyField(std::string_view(text)) {}
    TKeyField(const char* text) : TKeyField(std::string_view(text)) {}
    TKeyField(const TKeyField& other) : TKeyField(other.view()) {}
    TKeyField(TKeyField&& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.Reset();
    }
    TKeyField& operator=(const TKeyField& other) {
        if (this != &other) assign(other.view());
        return *this;
    }
    TKeyField& operator=(TKeyField&& other) noexcept {
        if (this != &other) {
            Free();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.Reset();
        }
        return *this;
    }
    TKeyField& operator=(std::string_view text) { return assign(text); }
    TKeyField& operator=(const std::string& text) { return assign(text); }
    TKeyField& operator=(const char* text) { return assign(text); }
    ~TKeyField() { Free(); }

    TKeyField& assign(std::string_view text) {
        if (OnHeap() && text.data() >= data() && text.data() < data() + size()) {
            const std::string copy(text);  // a part of itself
            Free();
            Set(copy);
        } else {
            Free();
            Set(text);
        }
        return *this;
    }

    size_t size() const {
        if (!OnHeap()) return static_cast<unsigned char>(bytes_[kTag]);
        uint32_t length;
        std::memcpy(&length, Heap(), sizeof length);
        return length;
    }
    bool empty() const { return size() == 0; }
    const char* data() const { return OnHeap() ? Heap() + sizeof(uint32_t) : bytes_; }
    std::string_view view() const { return {data(), size()}; }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }
    operator std::string() const { return str(); }

    friend bool operator==(const TKeyField& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const TKeyField& a, const TKeyField& b) { return a.view() == b.view(); }
    friend bool operator==(const TKeyField& a, const char* b) { return a.view() == b; }
    friend bool operator==(const TKeyField& a, const std::string& b) { return a.view() == b; }
    friend std::string operator+(const std::string& a, const TKeyField& b) {
        return std::string(a).append(b.view());
    }
    friend std::string operator+(std::string&& a, const TKeyField& b) {
        return std::move(a.append(b.view()));
    }
    friend std::string operator+(const char* a, const TKeyField& b) {
        return std::string(a).append(b.view());
    }
    friend std::string operator+(const TKeyField& a, const std::string& b) { return a.str().append(b); }
    friend std::string operator+(const TKeyField& a, const char* b) { return a.str().append(b); }
    friend std::ostream& operator<<(std::ostream& out, const TKeyField& field) { return out << field.view(); }

private:
    // Inline: the bytes, then in the last byte their count. On the heap: the address of the text's
    // length (four bytes) and bytes, copied in and out (the field has no alignment), and kOnHeap
    // in the last byte.
    static constexpr size_t kInline = 11;
    static constexpr size_t kTag = 11;
    static constexpr char kOnHeap = static_cast<char>(0x80);

    bool OnHeap() const { return bytes_[kTag] == kOnHeap; }
    char* Heap() const {
        char* heap;
        std::memcpy(&heap, bytes_, sizeof heap);
        return heap;
    }
    void Reset() { bytes_[kTag] = 0; }
    void Set(std::string_view text) {
        if (text.size() <= kInline) {
            // Moved, not copied: the text may be a part of this field's own bytes.
            if (!text.empty()) std::memmove(bytes_, text.data(), text.size());
            bytes_[kTag] = static_cast<char>(text.size());
            return;
        }
        if (text.size() > UINT32_MAX) throw std::length_error("key text too long");
        const auto length = static_cast<uint32_t>(text.size());
        char* heap = new char[sizeof length + text.size()];
        std::memcpy(heap, &length, sizeof length);
        std::memcpy(heap + sizeof length, text.data(), text.size());
        std::memcpy(bytes_, &heap, sizeof heap);
        bytes_[kTag] = kOnHeap;
    }
    void Free() {
        if (OnHeap()) delete[] Heap();
        Reset();
    }

    char bytes_[12];
};
static_assert(sizeof(TKeyField) == 12 && alignof(TKeyField) == 1);

// The key type of a record of the typed registry: a small ordinal in one byte, read as its text
// ("5"), empty when none was given. Only that registry has key types; the others, a record per key
// of the file, spend a byte on it.
class TKeyTypeField {
public:
    TKeyTypeField() = default;
    TKeyTypeField& operator=(int ordinal) {
        if (ordinal < 0 || ordinal > INT8_MAX) throw std::out_of_range("key type out of range");
        ordinal_ = static_cast<int8_t>(ordinal);
        return *this;
    }

    bool empty() const { return ordinal_ < 0; }
    std::string str() const { return empty() ? std::string() : std::to_string(ordinal_); }
    operator std::string() const { return str(); }

    friend bool operator==(const TKeyTypeField& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const TKeyTypeField& a, const char* b) { return a.str() == b; }
    friend bool operator==(const TKeyTypeField& a, const std::string& b) { return a.str() == b; }
    friend std::string operator+(const std::string& a, const TKeyTypeField& b) { return a + b.str(); }
    friend std::string operator+(const char* a, const TKeyTypeField& b) { return a + b.str(); }
    friend std::ostream& operator<<(std::ostream& out, const TKeyTypeField& field) {
        return out << field.str();
    }

private:
    int8_t ordinal_ = -1;
};

}  // namespace tv
