#pragma once
// Texts of the event tree that differ from each other only by a number: "Kundnr: [17]",
// "Kund/nyckel : k4711", "VISMA Kundnr [4711]". A job reports a few of them per record, so a
// million records would keep three million such texts; told instead by a template (the text
// around the number, kept once) and the number, they take no room beyond their node. A template
// is made when the same text around a number comes a second time: a text that comes once takes no
// template from those that repeat.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class TEventTextTemplates {
public:
    // Stands for no template: the text is kept whole.
    static constexpr uint8_t kNone = 0;

    // The template and the number that make `text`, or kNone when it has no number that ends its
    // last run of digits, or its template is new (remembered for the next time) or there is no room
    // for another template.
    uint8_t Split(std::string_view text, uint32_t& number);

    // The texts before and after the number of a template Split gave.
    std::string_view Prefix(uint8_t templateNumber) const;
    std::string_view Suffix(uint8_t templateNumber) const;

    // Every template and every text seen gone: the next job starts afresh.
    void Clear();
    size_t BytesHeld() const;

private:
    // A template: the text before the number and the text after it, side by side.
    struct TTemplate {
        std::string text;
        size_t prefixLength;
        uint64_t hash;
    };
    static constexpr size_t kMaxTemplates = UINT8_MAX;
    // Texts longer than this are kept whole.
    static constexpr size_t kMaxLength = 128;
    static constexpr size_t kSlots = 512;

    uint8_t Find(std::string_view prefix, std::string_view suffix, uint64_t hash) const;

    std::vector<TTemplate> fTemplates;
    // Template numbers by a hash of their texts, open-addressed: kNone for an empty slot.
    std::array<uint8_t, kSlots> fSlots{};
    // The hash of the last text around a number seen once, by that hash.
    std::array<uint64_t, 256> fSeen{};
};

}  // namespace tv
