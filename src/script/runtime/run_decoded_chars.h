#pragma once
// The decoded loop's forms of characters of the two kinds and ordinals taken as numbers: a Char
// compared with a WideChar (hCompareChars, hCompareJumpChars), and the ordinal of a character, byte
// or enumeration computed into an Integer without the Cardinal the compiler holds it in
// (hOrdCalcInt). Included by run_decoded.cpp alone, after the routines that find operands. Each
// computes exactly what the general forms and the full rules compute; where it cannot, it changes
// nothing and the instructions run one by one.

#include "platform/rtl/codepage.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/run_decoded_operands.h"

namespace tv::script {

namespace {

// The UTF-16 unit a Char stands for in the one-character Unicode text the full rules make of it
// (Windows-1252, as AnsiToUnicode converts it).
[[gnu::always_inline]] inline uint32_t WidenedChar(uint8_t c) {
    return c < 0x80 ? c : static_cast<char16_t>(Cp1252ToUnicode(c));
}

// The byte a WideChar stands for in the one-character Ansi text the full rules make of it
// (Windows-1252, '?' for a unit the code page has none for, as WideToAnsi converts it).
[[gnu::always_inline]] inline uint32_t NarrowedChar(uint16_t w) {
    if (w < 0x80) return w;
    const int b = UnicodeToCp1252(w);
    return b < 0 ? uint32_t{'?'} : static_cast<uint32_t>(b);
}

}  // namespace

// B := x cmp y with one of x and y a Char and the other a WideChar (hCompareChars,
// hCompareJumpChars), ordered as the full rules order them: the right made the left's kind, both
// then one-character texts compared code by code (a WideChar on the left against the Char widened,
// a Char on the left against the WideChar narrowed). Stored into the Boolean B and given in
// `result`; false, nothing changed, for operands found of other types.
[[gnu::always_inline]] inline bool TPSExec::CompareChars(const decoded::Insn& insn, bool& result) const {
    void* const dest = TypedPlace<btU8>(insn.A);
    uint8_t xc = 0, yc = 0;
    const void* const x = dest ? NumberPlace(insn.B, xc) : nullptr;
    const void* const y = x ? NumberPlace(insn.C, yc) : nullptr;
    if (!y) return false;
    uint32_t a = 0, b = 0;
    if (xc == btWideChar && yc == btChar) {
        a = Load<uint16_t>(x);
        b = WidenedChar(Load<uint8_t>(y));
    } else if (xc == btChar && yc == btWideChar) {
        a = Load<uint8_t>(x);
        b = NarrowedChar(Load<uint16_t>(y));
    } else {
        return false;
    }
    result = decoded::OrderIn(insn.Orders, a, b);
    Store<uint8_t>(dest, result ? 1 : 0);
    return true;
}

// push Cardinal T; T := c; z op= T; pop (hOrdCalcInt): z op= Ord(c), c's code (a Char's or byte's
// byte, a WideChar's unit) taken as the Integer lane takes a Cardinal's 32 bits, T never made. False,
// nothing changed, where c is no character or byte, z no Integer, the stack has no room for T or
// the calculation divides by zero: the group then runs one by one.
[[gnu::always_inline]] inline bool TPSExec::OrdCalcInt(const decoded::Insn& push) const {
    const decoded::Insn& copy = (&push)[1];
    const decoded::Insn& use = (&push)[2];
    uint8_t cc = 0;
    const void* const c =
        NextItemAt(FStack, FCurrStackBase, copy.A.Base.Offset) && FStack.FitsBytes(push.PushBytes)
            ? NumberPlace(copy.B, cc)
            : nullptr;
    void* const z = c ? TypedPlace<btS32>(use.A) : nullptr;
    if (!z) return false;
    int32_t code = 0;
    if (cc == btChar || cc == btU8)
        code = Load<uint8_t>(c);
    else if (cc == btWideChar)
        code = Load<uint16_t>(c);
    else
        return false;
    int32_t v = Load<int32_t>(z);
    if (!quick::LaneOp32(use.Op, v, code)) return false;
    Store(z, v);
    return true;
}

}  // namespace tv::script
