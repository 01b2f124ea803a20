// Parameters read through the frame (decoded_code.h: CallStep::Slot): which may be, which calls push
// Integers for which parameters, and which are read so once a call's Integers are known.

#include "script/runtime/decoded_code.h"

namespace tv::script::decoded {

namespace {

// The parameters a frame reads so: the items up to this many below the base (a bit each).
constexpr int32_t kMaxSlots = 64;

// The bit of the parameter `offset` items from the base; 0 for an item at or above the base.
uint64_t SlotBit(int32_t offset) {
    const int32_t below = -offset;
    return below >= 1 && below <= kMaxSlots ? uint64_t{1} << (below - 1) : 0;
}

}  // namespace

void Code::CollectSlots() {
    for (CallStep& s : fCallSteps) {
        if (s.How != CallStep::kSum || !s.OnStack) continue;
        if (const uint64_t bit = SlotBit(s.Offset)) {
            fSlotSteps.emplace_back(&s, bit);
            fSlotCandidates |= bit;
        }
    }
    for (Insn& i : fInsns)
        if (i.Code == hCall) i.Within = this;
    // The Integers each call's set-up pushes, its last push the item right below the return address.
    for (Insn& first : fInsns) {
        if (first.Fast != hCallArgs) continue;
        Insn& call = (&first)[first.GroupSize - 1];
        uint64_t bit = 1;
        for (const Insn* ip = &call; ip-- != &first && bit != 0;) {
            if (ip->Code != hPushNew && ip->Code != hPushReference) continue;
            if (ip->Code == hPushNew && ip->Type->FBaseType == btS32) call.IntegerItems |= bit;
            bit <<= 1;
        }
    }
}

void Code::ChooseSlots(uint64_t given) {
    if (fSlotsNeeded != 0) return;
    for (auto& [s, bit] : fSlotSteps) {
        if (!(bit & given)) continue;
        s->Slot = true;
        fSlotsNeeded |= bit;
    }
}

}  // namespace tv::script::decoded
