// The code a decoded call enters a script procedure with: where its set-up pushed Integers for
// the parameters the procedure reads as Integers in place, the procedure's framed code, which reads
// them without a look at their items (decoded::CallStep::Slot).

#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"

namespace tv::script {

decoded::Code& TPSExec::CalledCode(TPSInternalProcRec& p, const decoded::Insn& call) {
    decoded::Code& code = DecodedCode(p);
    const uint64_t given = call.IntegerItems;
    // With the line hook every frame runs the procedure's decoded code: the hook's runs go on in
    // the code in hand wherever they find the same procedure.
    if (fDecodedForHook || (code.SlotCandidates() & given) == 0) return code;
    if (!p.FramedDecoded || p.FramedDecoded->Generation() != fDecodeGeneration) {
        // A run further out may still be inside the old code: it stays until the runs are over.
        if (p.FramedDecoded) fRetiredCode.push_back(std::move(p.FramedDecoded));
        p.FramedDecoded =
            std::make_unique<decoded::Code>(*this, p, std::span<const uint32_t>(), fDecodeGeneration);
        p.FramedDecoded->ChooseSlots(given);
    }
    decoded::Code& framed = *p.FramedDecoded;
    return (framed.SlotsNeeded() & ~given) == 0 ? framed : code;
}

}  // namespace tv::script
