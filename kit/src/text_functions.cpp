#include "text_functions.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace tv::kit {

namespace {

// Texts handed to SQLite with their own release: a header of eight bytes, then the text and its
// terminating zero. Sizes of a power of two from 32 to 2048 bytes are kept on a free list each when
// released; larger ones go back to the heap. Used under the kit's lock only.
class TResultTexts {
public:
    char* Take(size_t bytes) {
        const uint32_t c = ClassOf(bytes);
        void* block;
        if (c < kClasses && free_[c]) {
            block = free_[c];
            free_[c] = *static_cast<void**>(block);
        } else {
            block = std::malloc(kHeader + (c < kClasses ? kSmallest << c : bytes));
            if (!block) return nullptr;
        }
        std::memcpy(block, &c, sizeof c);
        return static_cast<char*>(block) + kHeader;
    }

    void Release(void* text) {
        void* block = static_cast<char*>(text) - kHeader;
        uint32_t c;
        std::memcpy(&c, block, sizeof c);
        if (c >= kClasses || closed_) {
            std::free(block);
            return;
        }
        *static_cast<void**>(block) = free_[c];
        free_[c] = block;
    }

    // The lists emptied for good: what is released later goes straight back to the heap.
    void Close() {
        for (void*& list : free_)
            while (void* block = list) {
                list = *static_cast<void**>(block);
                std::free(block);
            }
        closed_ = true;
    }

private:
    static constexpr size_t kHeader = 8;
    static constexpr size_t kSmallest = 32;
    static constexpr uint32_t kClasses = 7;  // 32 ... 2048

    static uint32_t ClassOf(size_t bytes) {
        uint32_t c = 0;
        while (c < kClasses && (kSmallest << c) < bytes) ++c;
        return c;  // kClasses: too large for a list
    }

    void* free_[kClasses];
    bool closed_;
};

// Never destroyed itself (it has nothing to destroy), so that a statement finalized at the very end
// of the process, or as the kit is unloaded, still gives its texts back; the lists are emptied then.
constinit TResultTexts texts{};
struct TCloseTexts {
    ~TCloseTexts() { texts.Close(); }
} closeTexts;

TResultTexts& Texts() {
    return texts;
}

void ReleaseText(void* text) {
    Texts().Release(text);
}

// `text` (with room for its zero after `size` bytes) as the call's result. A text without a zero
// byte inside is handed over as it is, its length left to SQLite to count: only then does SQLite
// know the text ends with a zero and pass it on to the next call without copying it. One with a
// zero inside is copied by SQLite with its length.
void ResultOwned(sqlite3_context* ctx, char* text, size_t size) {
    text[size] = 0;
    if (std::memchr(text, 0, size)) {
        sqlite3_result_text64(ctx, text, size, SQLITE_TRANSIENT, SQLITE_UTF8);
        ReleaseText(text);
        return;
    }
    sqlite3_result_text(ctx, text, -1, ReleaseText);
}

bool TooLong(sqlite3_context* ctx, size_t bytes) {
    if (bytes <= static_cast<size_t>(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1)))
        return false;
    sqlite3_result_error_toobig(ctx);
    return true;
}

// Room for a result of `size` bytes and its zero. A result no longer than `held`, the length of the
// argument SQLite holds, cannot be too long: the limit is asked only for a longer one.
char* TakeResult(sqlite3_context* ctx, size_t size, size_t held) {
    if (size > held && TooLong(ctx, size)) return nullptr;
    char* text = Texts().Take(size + 1);
    if (!text) sqlite3_result_error_nomem(ctx);
    return text;
}

std::string_view TextOf(const unsigned char* text, sqlite3_value* value) {
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_value_bytes(value))};
}

// replace(X, Y, Z): X as text with every occurrence of Y, from the left and not overlapping,
// replaced by Z. NULL when X, Y or Z is NULL (read in that order); X itself, of its own type, when Y
// is empty (its first byte a zero).
void Replace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const unsigned char* str = sqlite3_value_text(argv[0]);
    if (!str) return;
    const std::string_view text = TextOf(str, argv[0]);
    const unsigned char* pat = sqlite3_value_text(argv[1]);
    if (!pat) return;
    if (pat[0] == 0) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const std::string_view pattern = TextOf(pat, argv[1]);
    const unsigned char* rep = sqlite3_value_text(argv[2]);
    if (!rep) return;
    const std::string_view replacement = TextOf(rep, argv[2]);
    // Most key texts hold none of the letters a key folds: they are searched once and copied whole.
    const size_t first = text.find(pattern);
    size_t found = 0;
    for (size_t at = first; at != std::string_view::npos; at = text.find(pattern, at + pattern.size()))
        ++found;
    const size_t size = text.size() - found * pattern.size() + found * replacement.size();
    char* out = TakeResult(ctx, size, text.size());
    if (!out) return;
    char* to = out;
    size_t from = 0;
    for (size_t at = first; at != std::string_view::npos; at = text.find(pattern, from)) {
        std::memcpy(to, text.data() + from, at - from);
        to += at - from;
        if (!replacement.empty()) std::memcpy(to, replacement.data(), replacement.size());
        to += replacement.size();
        from = at + pattern.size();
    }
    std::memcpy(to, text.data() + from, text.size() - from);
    ResultOwned(ctx, out, size);
}

// upper(X): X as text with the ASCII letters a to z in capitals, every other byte as it is; NULL
// for NULL.
void Upper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const unsigned char* str = sqlite3_value_text(argv[0]);
    if (!str) return;
    const std::string_view text = TextOf(str, argv[0]);
    char* out = TakeResult(ctx, text.size(), text.size());
    if (!out) return;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    ResultOwned(ctx, out, text.size());
}

// rtrim(X, Y): X as text without the characters of Y at its end, the first of Y that ends it taken
// off again and again; NULL when X or Y is NULL. Y is read up to its first zero byte, each of its
// characters a byte below 0xC0 or such a byte and the bytes 0x80 to 0xBF after it, its length
// counted in a byte as SQLite counts it (a character counted 0 long, on which SQLite's own would
// never end, is passed over).
void RightTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const unsigned char* str = sqlite3_value_text(argv[0]);
    if (!str) return;
    const std::string_view text = TextOf(str, argv[0]);
    const unsigned char* set = sqlite3_value_text(argv[1]);
    if (!set) return;
    size_t end = text.size();
    for (bool cut = true; cut && end > 0;) {
        cut = false;
        for (const unsigned char* c = set; *c && !cut;) {
            const unsigned char* next = c + 1;
            if (*c >= 0xC0)
                while ((*next & 0xC0) == 0x80) ++next;
            const size_t length = static_cast<uint8_t>(next - c);
            cut = length > 0 && length <= end && std::memcmp(text.data() + end - length, c, length) == 0;
            if (cut) end -= length;
            c = next;
        }
    }
    char* out = TakeResult(ctx, end, text.size());
    if (!out) return;
    std::memcpy(out, text.data(), end);
    ResultOwned(ctx, out, end);
}

}  // namespace

int InstallTextFunctions(sqlite3* db) {
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct Function {
        const char* name;
        int arguments;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    static constexpr Function kFunctions[] = {
        {"replace", 3, Replace}, {"upper", 1, Upper}, {"rtrim", 2, RightTrim}};
    for (const Function& f : kFunctions)
        if (int rc = sqlite3_create_function_v2(db, f.name, f.arguments, kFlags, nullptr, f.call, nullptr,
                                                nullptr, nullptr);
            rc != SQLITE_OK)
            return rc;
    return SQLITE_OK;
}

}  // namespace tv::kit
