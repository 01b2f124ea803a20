/*
 * Splits a short text at its last run of digits into a prefix, a number and a suffix, and numbers
 * each distinct prefix and suffix pair. A node can then store a one-byte template and a 32-bit
 * number instead of the text. A pair gets a template only on its second sighting, which fSeen
 * tracks. Templates live in fTemplates and are found through fSlots, an open-addressed table keyed
 * by a hash of the prefix, its length and the suffix. Prefix and Suffix give the parts back for
 * rebuilding the text, and Clear resets all three stores.
 */
#include "core/event_text_templates.h"

#include <limits>

namespace tv {
namespace {

// Ten digits, the most a uint32_t value can have; a longer run leaves the text whole.
constexpr size_t kMaxDigits = std::numeric_limits<uint32_t>::digits10 + 1;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

uint64_t HashOf(std::string_view prefix, std::string_view suffix) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : prefix) h = (h ^ c) * 1099511628211ull;
    // Where the number stood: "a1b" and "ab1" have templates of their own.
    h = (h ^ prefix.size()) * 1099511628211ull;
    for (unsigned char c : suffix) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

uint8_t TEventTextTemplates::Split(std::string_view text, uint32_t& number) {
    if (text.size() > kMaxLength) return kNone;
    size_t end = text.size();
    while (end > 0 && !IsDigit(text[end - 1])) --end;
    if (end == 0) return kNone;
    // Example: "Kundnr: [0017]" scans back over "]" to the digits, skips the two zeros, and yields
    // prefix "Kundnr: [00", number 17 and suffix "]". A run of zeros keeps its last one: "[000]"
    // gives prefix "[00" and number 0.
    size_t start = end - 1;
    while (start > 0 && IsDigit(text[start - 1])) --start;
    // Leading zeros belong to the template: the number is written back without them.
    while (start + 1 < end && text[start] == '0') ++start;
    if (end - start > kMaxDigits) return kNone;
    uint64_t value = 0;
    for (size_t i = start; i < end; ++i) value = value * 10 + static_cast<unsigned>(text[i] - '0');
    // A ten-digit run can still exceed the type, as 9999999999 does.
    if (value > std::numeric_limits<uint32_t>::max()) return kNone;

    const std::string_view prefix = text.substr(0, start);
    const std::string_view suffix = text.substr(end);
    const uint64_t hash = HashOf(prefix, suffix);
    uint8_t found = Find(prefix, suffix, hash);
    if (found == kNone) {
        // A slot remembers one hash, so the first sighting of a pair only records it. The pair
        // gets its template when seen again before another pair's hash takes that slot.
        uint64_t& seen = fSeen[hash % fSeen.size()];
        if (seen != hash) {
            seen = hash;
            return kNone;
        }
        // At most 255 templates, so a number fits in uint8_t beside kNone. Once the store is full,
        // new pairs stay whole texts while known ones still split.
        if (fTemplates.size() >= kMaxTemplates) return kNone;
        std::string joined;
        joined.reserve(prefix.size() + suffix.size());
        joined.append(prefix).append(suffix);
        fTemplates.push_back({std::move(joined), prefix.size(), hash});
        // Template numbers start at 1, kNone being 0, so a template is fTemplates[number - 1].
        found = static_cast<uint8_t>(fTemplates.size());
        // Linear probing; with at most 255 of the 512 slots used, an empty one is always reached.
        size_t slot = hash % kSlots;
        while (fSlots[slot] != kNone) slot = (slot + 1) % kSlots;
        fSlots[slot] = found;
    }
    number = static_cast<uint32_t>(value);
    return found;
}

// Walks the probe chain from the hash's slot to the first empty one, comparing the hash, where the
// number stood and both texts, so pairs with equal hashes are still told apart.
uint8_t TEventTextTemplates::Find(std::string_view prefix, std::string_view suffix, uint64_t hash) const {
    for (size_t slot = hash % kSlots; fSlots[slot] != kNone; slot = (slot + 1) % kSlots) {
        const TTemplate& t = fTemplates[fSlots[slot] - 1];
        if (t.hash == hash && t.prefixLength == prefix.size() &&
            t.text.size() == prefix.size() + suffix.size() && t.text.starts_with(prefix) &&
            t.text.ends_with(suffix))
            return fSlots[slot];
    }
    return kNone;
}

std::string_view TEventTextTemplates::Prefix(uint8_t templateNumber) const {
    // templateNumber must be one Split returned since the last Clear.
    const TTemplate& t = fTemplates[templateNumber - 1];
    return std::string_view(t.text).substr(0, t.prefixLength);
}

std::string_view TEventTextTemplates::Suffix(uint8_t templateNumber) const {
    const TTemplate& t = fTemplates[templateNumber - 1];
    return std::string_view(t.text).substr(t.prefixLength);
}

void TEventTextTemplates::Clear() {
    fTemplates.clear();
    fSlots.fill(kNone);
    fSeen.fill(0);
}

size_t TEventTextTemplates::BytesHeld() const {
    // Counts the vector's reserved entries and each text's capacity plus one byte for its
    // terminator.
    size_t bytes = fTemplates.capacity() * sizeof(TTemplate);
    for (const TTemplate& t : fTemplates) bytes += t.text.capacity() + 1;
    return bytes;
}

}  // namespace tv
