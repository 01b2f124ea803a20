// What the pops of decoded code take, found along every way to them: the items above the stack
// base before each instruction, followed through the code's pushes and pops from the procedure's
// start and along every jump. Where two ways to an instruction leave different items (or anything
// the stack cannot be followed through comes first), nothing is known there or after it on that
// way. The pops after a case statement or an if's branches (where the ways join) learn so that
// they take only items that hold nothing to finalize.

#include <optional>

#include "script/runtime/decoded_code.h"

namespace tv::script::decoded {

namespace {

// An item above the base, as far as the pops need to know it.
enum ItemKind : uint8_t {
    kPlainItem,    // pushed new, of a type that holds nothing to finalize
    kPointerItem,  // a Pointer pushed new, or a reference pushed
    kOtherItem,
};

// The items before an instruction, bottom first; nothing (unknown) where ways to it disagree.
struct ItemsAt {
    bool reached = false;
    std::optional<std::vector<uint8_t>> items;
};

// An item pushed new of type t.
ItemKind KindOfNew(const TPSTypeRec& t) {
    if (t.FBaseType == btPointer) return kPointerItem;
    return t.IsManaged() ? kOtherItem : kPlainItem;
}

// `from` joined into `into`; true when `into` changed. Only ever from unreached to known, or
// from known to unknown: so following the code again and again ends.
bool Join(ItemsAt& into, const ItemsAt& from) {
    if (!from.reached) return false;
    if (!into.reached) {
        into = from;
        return true;
    }
    if (!into.items || into.items == from.items) return false;
    into.items.reset();
    return true;
}

// What `pops` pops take from `items` (Insn::PlainPops).
uint8_t PlainPopsOf(const std::vector<uint8_t>& items, uint32_t pops) {
    if (pops == 0 || items.size() < pops) return kPopsChecked;
    for (uint32_t k = 1; k < pops; ++k)
        if (items[items.size() - 1 - k] != kPlainItem) return kPopsChecked;
    switch (items.back()) {
        case kPlainItem:
            return kPopsPlain;
        case kPointerItem:
            return kPopsPlainBelowReference;
        default:
            return kPopsChecked;
    }
}

}  // namespace

std::vector<uint8_t> Code::PlainPopsAlongJumps(bool joinsKnown) const {
    const size_t n = fInsns.size();
    std::vector<uint8_t> plain(n, kPopsChecked);
    if (!joinsKnown || n == 0) return plain;
    std::vector<ItemsAt> at(n);
    at[0].reached = true;
    at[0].items.emplace();
    // A few rounds settle any procedure the compiler writes (a loop's head learns what its end
    // leaves in the second); one that has not settled by then is left unknown.
    constexpr int kMaxRounds = 8;
    for (int round = 0;; ++round) {
        if (round == kMaxRounds) return plain;
        bool changed = false;
        for (size_t i = 0; i < n; ++i) {
            if (!at[i].reached) continue;
            const Insn& insn = fInsns[i];
            ItemsAt out = at[i];
            std::vector<uint8_t>* items = out.items ? &*out.items : nullptr;
            const auto pop = [&](uint32_t count) {
                if (!items) return;
                if (items->size() < count) {
                    out.items.reset();
                    items = nullptr;
                    return;
                }
                items->erase(items->end() - count, items->end());
            };
            bool fallsThrough = true;
            const Insn* jumpsTo = nullptr;
            switch (insn.Opcode) {
                case opAssign:
                case opCalculate:
                case opCompare:
                case opSetPointer:
                case opSetPointerCopy:
                case opBooleanNot:
                case opNegate:
                case opBitwiseNot:
                case opSetFlag:
                case opIncrement:
                case opDecrement:
                case opNop:
                case opCall:  // the stack as it was: a call's return address is popped by its return
                    break;
                case opPushNew:
                    if (!insn.Type) return plain;
                    if (items) items->push_back(KindOfNew(*insn.Type));
                    break;
                case opPushReference:
                    if (items) items->push_back(kPointerItem);
                    break;
                case opPushValue:
                    if (items) items->push_back(kOtherItem);
                    break;
                case opPop:
                    pop(1);
                    break;
                case opJumpIfZero:
                case opJumpIfNotZero:
                case opJumpIfFlag:
                    jumpsTo = insn.Target;
                    if (!jumpsTo) return plain;
                    break;
                case opJump:
                case opPopJump:
                case opPopPopJump:
                    pop(insn.Opcode == opPopPopJump ? 2 : insn.Opcode == opPopJump ? 1 : 0);
                    jumpsTo = insn.Target;
                    if (!jumpsTo) return plain;
                    fallsThrough = false;
                    break;
                case opReturn:
                    fallsThrough = false;
                    break;
                default:
                    // Exception frames (their parts begin with the stack as the frame found it),
                    // calls of procedure values, anything not decoded: none of it is followed.
                    return plain;
            }
            if (jumpsTo) changed |= Join(at[static_cast<size_t>(jumpsTo - fInsns.data())], out);
            if (fallsThrough && i + 1 < n) changed |= Join(at[i + 1], out);
        }
        if (!changed) break;
    }
    for (size_t i = 0; i < n; ++i) {
        const Insn& insn = fInsns[i];
        const uint32_t pops = insn.Fast == hPopMany ? insn.GroupSize : insn.Code == hPop ? 1 : 0;
        if (pops != 0 && at[i].items) plain[i] = PlainPopsOf(*at[i].items, pops);
    }
    return plain;
}

}  // namespace tv::script::decoded
