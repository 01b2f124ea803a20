/*
 * Hands out memory from a growing list of blocks and stores event texts in it as a length header
 * followed by the bytes. Every allocation gets a place: its offset counted across all blocks in
 * the order they were made. A text can therefore be named by a 32-bit number and found again by At
 * through the blocks' start offsets. Small requests fill a shared block that grows from 64 KiB up
 * to 1 MiB, while large ones get a block of their own and the shared one stays open. Keep reuses a
 * recent copy of a short text, and Reuse drops the blocks, keeping the first when it is an
 * ordinary shared one.
 */
#include "core/event_arena.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Under AddressSanitizer a block is marked unreadable when it is made, and each request is marked
// readable as it is handed out, so a read past what was taken is reported; other builds only
// evaluate the arguments.
#define TV_EVENT_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define TV_EVENT_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#else
#define TV_EVENT_POISON(at, size) ((void)(at), (void)(size))
#define TV_EVENT_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

namespace tv {
namespace {

// The shared blocks grow from kFirstBlock by doubling: 64, 128, 256 and 512 KiB, then 1 MiB for
// each one after.
constexpr size_t kFirstBlock = 64 * 1024;
constexpr size_t kLargestBlock = 1024 * 1024;
// A request this large gets a block of its own, so that it leaves no large hole in a shared one.
constexpr size_t kOwnBlock = kFirstBlock / 4;
// A text's length goes before its bytes: one byte for a short text, else a mark and four bytes.
constexpr unsigned char kLongLength = 0xFF;
constexpr size_t kLongLengthBytes = 1 + sizeof(uint32_t);

// Example: a 254-byte text takes one length byte holding 254, while a 255-byte text takes five,
// the mark then 255 as uint32_t. A short length never equals the mark, which is how View tells the
// two apart.
size_t LengthBytes(size_t length) {
    return length < kLongLength ? 1 : kLongLengthBytes;
}

// Raises length_error for a text of 4 GiB or more, whose length would not fit the four-byte field.
uint32_t LengthField(size_t length) {
    if (length > std::numeric_limits<uint32_t>::max()) throw std::length_error("event text too long");
    return static_cast<uint32_t>(length);
}

// A multiply-and-xor hash over the bytes, used only to pick a slot of fRecent; a collision costs a
// missed reuse, never a wrong text, because Keep compares the bytes.
size_t HashOf(std::string_view text) {
    size_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

// Reads the header that TakeText wrote: a first byte other than the mark is itself the length. The
// long length is copied out with memcpy because its four bytes follow a single byte and may be
// unaligned.
std::string_view TEventText::View() const {
    if (!fStored) return {};
    const auto first = static_cast<unsigned char>(fStored[0]);
    if (first != kLongLength) return {fStored + 1, first};
    uint32_t length;
    std::memcpy(&length, fStored + 1, sizeof length);
    return {fStored + kLongLengthBytes, length};
}

// Both joins reserve the full size first, so the result is built with one allocation.
std::string operator+(std::string_view a, const TEventText& b) {
    std::string joined;
    joined.reserve(a.size() + b.size());
    joined.append(a).append(b.View());
    return joined;
}

std::string operator+(const TEventText& a, std::string_view b) {
    std::string joined;
    joined.reserve(a.size() + b.size());
    joined.append(a.View()).append(b);
    return joined;
}

// Marks every block readable again before the unique_ptrs release them.
TEventArena::~TEventArena() {
    for (auto& block : fBlocks) TV_EVENT_UNPOISON(block.bytes.get(), block.size);
}

// The new block's place starts at fHeld, the bytes of all earlier blocks, and fNext and fEnd move
// to it; the own-block path of Take puts them back afterwards. The bytes are left uninitialised.
void TEventArena::NewBlock(size_t size) {
    fBlocks.push_back({std::make_unique_for_overwrite<std::byte[]>(size), size});
    fStarts.push_back(fHeld);
    fHeld += size;
    TV_EVENT_POISON(fBlocks.back().bytes.get(), size);
    fNext = fBlocks.back().bytes.get();
    fEnd = fNext + size;
}

void* TEventArena::Take(size_t size, size_t align) {
    uint64_t place;
    return Take(size, align, place);
}

// Returns the room and, through place, its offset among all blocks' bytes, which At maps back.
void* TEventArena::Take(size_t size, size_t align, uint64_t& place) {
    // Example: a 20000-byte request is at least kOwnBlock (16384), so it gets a block of exactly
    // 20000 bytes and place is that block's start; the next small request still goes into the
    // shared block used before.
    if (size >= kOwnBlock) {
        // Kept apart; the shared block goes on being filled.
        std::byte* next = fNext;
        std::byte* end = fEnd;
        NewBlock(size);
        std::byte* own = fNext;
        fNext = next;
        fEnd = end;
        place = fStarts.back();
        TV_EVENT_UNPOISON(own, size);
        return own;
    }
    // Rounds fNext up with a mask, so align must be a power of two: an address 0x1005 with align 8
    // gives 0x1008.
    auto at = reinterpret_cast<uintptr_t>(fNext);
    auto aligned = (at + align - 1) & ~(uintptr_t{align} - 1);
    // With no block yet fNext is null, so a block is made whatever the arithmetic gave; any room
    // left at the end of the old shared block is abandoned.
    if (!fNext || aligned + size > reinterpret_cast<uintptr_t>(fEnd)) {
        // Each shared block twice the last, up to the largest.
        fShared = fShared ? std::min(2 * fShared, kLargestBlock) : kFirstBlock;
        NewBlock(fShared);
        // Own blocks may follow the shared one in fBlocks, so its index is kept for computing
        // places.
        fSharedBlock = fBlocks.size() - 1;
        at = reinterpret_cast<uintptr_t>(fNext);
        aligned = (at + align - 1) & ~(uintptr_t{align} - 1);
    }
    auto* room = reinterpret_cast<std::byte*>(aligned);
    fNext = room + size;
    // The offset within the shared block plus that block's start.
    place = fStarts[fSharedBlock] + static_cast<uint64_t>(room - fBlocks[fSharedBlock].bytes.get());
    TV_EVENT_UNPOISON(room, size);
    return room;
}

// Places must fit in 32 bits so a node can hold one, and kNoText is reserved for the empty text,
// so a place at or above it raises. Returns where the text's bytes go, after the header.
char* TEventArena::TakeText(size_t length, uint32_t& place) {
    const size_t lengthBytes = LengthBytes(length);
    uint64_t at;
    auto* stored = static_cast<char*>(Take(lengthBytes + length, 1, at));
    if (at >= kNoText) throw std::length_error("too many event texts");
    place = static_cast<uint32_t>(at);
    if (lengthBytes == 1) {
        stored[0] = static_cast<char>(length);
    } else {
        const uint32_t field = LengthField(length);
        stored[0] = static_cast<char>(kLongLength);
        std::memcpy(stored + 1, &field, sizeof field);
    }
    return stored + lengthBytes;
}

// A short text whose slot holds an equal text returns that place. Otherwise the text is stored
// anew and, if short, takes over the slot, so two texts alternating on one slot are stored each
// time.
uint32_t TEventArena::Keep(std::string_view text) {
    if (text.empty()) return kNoText;
    uint32_t* recent = nullptr;
    if (text.size() <= kRecentMaxLength) {
        recent = &fRecent[HashOf(text) % kRecentSlots];
        if (*recent != kNoText && At(*recent).View() == text) return *recent;
    }
    uint32_t place;
    char* bytes = TakeText(text.size(), place);
    std::memcpy(bytes, text.data(), text.size());
    if (recent) *recent = place;
    return place;
}

// Joins without a temporary string and without the recent-text lookup, so equal joined texts are
// stored again each time.
uint32_t TEventArena::KeepJoined(std::string_view a, std::string_view b, std::string_view c) {
    const size_t length = a.size() + b.size() + c.size();
    if (length == 0) return kNoText;
    uint32_t place;
    char* at = TakeText(length, place);
    // memcpy's arguments may not be null even for no bytes.
    if (!a.empty()) std::memcpy(at, a.data(), a.size());
    if (!b.empty()) std::memcpy(at + a.size(), b.data(), b.size());
    if (!c.empty()) std::memcpy(at + a.size() + b.size(), c.data(), c.size());
    return place;
}

TEventText TEventArena::At(uint32_t place) const {
    if (place == kNoText) return {};
    // The last block that starts at or before the place.
    const size_t block =
        std::upper_bound(fStarts.begin(), fStarts.end(), uint64_t{place}) - fStarts.begin() - 1;
    // Example: with starts {0, 65536, 196608} and place 70000, upper_bound points at 196608, one
    // back is block 1, and the text sits 4464 bytes into it.
    return TEventText(reinterpret_cast<const char*>(fBlocks[block].bytes.get()) + (place - fStarts[block]));
}

void TEventArena::Reuse() {
    // Cleared first because its places would name bytes that are about to be freed or overwritten.
    std::fill(std::begin(fRecent), std::end(fRecent), kNoText);
    if (fBlocks.empty()) return;
    // The first block is the smallest: keep it only when it is an ordinary one.
    const bool keepFirst = fBlocks.front().size == kFirstBlock;
    for (size_t i = keepFirst ? 1 : 0; i < fBlocks.size(); ++i)
        TV_EVENT_UNPOISON(fBlocks[i].bytes.get(), fBlocks[i].size);
    // Freed blocks were unpoisoned first, as in the destructor. The kept block is poisoned again
    // and refilled from its start, so the next job overwrites its old texts.
    fBlocks.resize(keepFirst ? 1 : 0);
    fStarts.resize(keepFirst ? 1 : 0);
    // When nothing is kept, fNext is null and fShared is 0, so the next Take makes a fresh 64 KiB
    // block at index 0, matching fSharedBlock.
    fSharedBlock = 0;
    fHeld = keepFirst ? kFirstBlock : 0;
    fShared = keepFirst ? kFirstBlock : 0;
    if (keepFirst) {
        TV_EVENT_POISON(fBlocks.front().bytes.get(), kFirstBlock);
        fNext = fBlocks.front().bytes.get();
        fEnd = fNext + kFirstBlock;
    } else {
        fNext = fEnd = nullptr;
    }
}

}  // namespace tv
