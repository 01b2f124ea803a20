#pragma once
// The decoded loop's string forms (decoded_code.h: hHostCallDirect, hAssignTextConstant,
// hAppendText). Included by run_decoded.cpp alone, after the routines that find operands. Each
// computes exactly what its instructions one by one compute and changes nothing when it cannot:
// the instructions then run one by one.

#include <array>
#include <charconv>
#include <span>
#include <type_traits>

#include "platform/rtl/codepage.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/host_routines.h"
#include "script/runtime/run_decoded_operands.h"
#include "script/runtime/value_access.h"

namespace tv::script {

namespace decoded_text {

// Whether values of type code `c` are UTF-16 strings, held alike (UnicodeString's characters).
[[gnu::always_inline]] inline bool IsWideText(uint8_t c) {
    return c == btUnicodeString || c == btWideString;
}

// A text argument as the routine reads it: Windows-1252 bytes or UTF-16 units, borrowed where
// they are.
struct TextArg {
    const void* Data = nullptr;
    int32_t Size = 0;
    bool Wide = false;
    std::string_view Ansi() const { return {static_cast<const char*>(Data), static_cast<size_t>(Size)}; }
    std::u16string_view Units() const { return {static_cast<const char16_t*>(Data), static_cast<size_t>(Size)}; }
};

// The text a temporary of type code `temp` holds once the value `v` is assigned to it: a string's
// characters, a character as a text of one. False where the assignment would convert.
[[gnu::always_inline]] inline bool ArgText(uint8_t temp, const TPSOperandRef& v, TextArg& text) {
    const uint8_t t = v.Type->FBaseType;
    if (temp == btString) {
        if (t == btString) {
            const std::string_view s = AnsiString::RawView(v.Data);
            text = {s.data(), static_cast<int32_t>(s.size()), false};
        } else if (t == btChar) {
            text = {v.Data, 1, false};
        } else {
            return false;
        }
        return true;
    }
    if (!IsWideText(temp)) return false;
    if (IsWideText(t)) {
        const std::u16string_view s = UnicodeString::RawView(v.Data);
        text = {s.data(), static_cast<int32_t>(s.size()), true};
    } else if (t == btWideChar) {
        text = {v.Data, 1, true};
    } else {
        return false;
    }
    return true;
}

// The UTF-16 unit of a Windows-1252 byte.
[[gnu::always_inline]] inline char16_t WideOf(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x80 ? char16_t{b} : static_cast<char16_t>(Cp1252ToUnicode(b));
}

// Whether the Windows-1252 byte `b` is what the UTF-16 unit `u` becomes in Windows-1252 ('?' for
// a unit the code page lacks).
[[gnu::always_inline]] inline bool AnsiMatches(char b, char16_t u) {
    if (u < 0x80) return static_cast<char16_t>(static_cast<unsigned char>(b)) == u;
    const int c = UnicodeToCp1252(u);
    return b == (c < 0 ? '?' : static_cast<char>(c));
}

// Pos of an Ansi `sub` in a text as that text converted to Windows-1252 reads, every unit one
// character there. False, for the general way, where a surrogate pair (one character there, '?',
// two units here) may change the answer: one before the place found, which it moves, or one
// anywhere when `sub` holds a '?'. Without a '?' no unit of a pair matches a character of `sub`, so
// the units are searched first and only those before the place found looked at for pairs.
inline bool FindAnsiInUnits(std::string_view sub, std::u16string_view text, int32_t& at) {
    at = 0;
    size_t found = text.size();  // where `sub` begins in the units; the size where it is not found
    // A first character below 0x80 other than '?' is matched by its own unit alone (a unit from
    // 0x80 up becomes a byte from 0x80 up, or '?'): the places to look at are found by that unit.
    const auto lead = sub.empty() ? 0u : static_cast<unsigned char>(sub[0]);
    const bool byLead = lead < 0x80 && lead != '?';
    for (size_t p = 0; !sub.empty() && p + sub.size() <= text.size(); ++p) {
        if (byLead) {
            p = text.find(static_cast<char16_t>(lead), p);
            if (p == std::u16string_view::npos || p + sub.size() > text.size()) break;
        }
        size_t k = 0;
        while (k < sub.size() && AnsiMatches(sub[k], text[p + k])) ++k;
        if (k == sub.size()) {
            found = p;
            break;
        }
    }
    const size_t end = sub.find('?') != std::string_view::npos ? text.size()
                       : found == text.size()                  ? 0
                                                               : found;
    for (size_t p = 0; p < end && p + 1 < text.size(); ++p)
        if (text[p] >= 0xD800 && text[p] <= 0xDBFF && text[p + 1] >= 0xDC00 && text[p + 1] <= 0xDFFF)
            return false;
    if (found != text.size()) at = static_cast<int32_t>(found) + 1;
    return true;
}

// Pos of a UTF-16 `sub` in an Ansi text as that text converted to UTF-16 reads (a byte a unit).
inline int32_t FindUnitsInAnsi(std::u16string_view sub, std::string_view text) {
    if (sub.empty()) return 0;
    for (size_t p = 0; p + sub.size() <= text.size(); ++p) {
        size_t k = 0;
        while (k < sub.size() && WideOf(text[p + k]) == sub[k]) ++k;
        if (k == sub.size()) return static_cast<int32_t>(p) + 1;
    }
    return 0;
}

// Windows-1252 text widened to UTF-16 in `out` (room for `text.size()` units).
inline std::u16string_view Widen(std::string_view text, char16_t* out) {
    for (size_t i = 0; i < text.size(); ++i) out[i] = WideOf(text[i]);
    return {out, text.size()};
}

// The most characters of a Windows-1252 text widened on the machine stack; a longer one takes the
// general way.
inline constexpr size_t kWidenInPlace = 256;

// The number an Integer or Int64 temporary of type code `temp` takes from the value `v`.
[[gnu::always_inline]] inline bool ArgInteger(uint8_t temp, const TPSOperandRef& v, int64_t& n) {
    const uint8_t t = v.Type->FBaseType;
    if (t == btS32 && (temp == btS32 || temp == btS64)) {
        n = Load<int32_t>(v.Data);
        return true;
    }
    if (t == btS64 && temp == btS64) {
        n = Load<int64_t>(v.Data);
        return true;
    }
    return false;
}

// The length Length gives of the value `v` its temporary of type `temp` would hold: the same
// type, a string or dynamic array.
[[gnu::always_inline]] inline bool ArgLength(const TPSTypeRec* temp, const TPSOperandRef& v, int32_t& n) {
    const uint8_t t = v.Type->FBaseType;
    if (temp->FBaseType != t) return false;
    switch (t) {
        case btString:
            n = AnsiString::RawLength(v.Data);
            return true;
        case btWideString:
        case btUnicodeString:
            n = UnicodeString::RawLength(v.Data);
            return true;
        case btArray:
            n = DynamicArrayLength(v.Data, v.Type);
            return true;
        default:
            return false;
    }
}

// The most stack bytes the arguments and the result's reference of such a call take: near the
// stack's limit the call runs as written, which reports the overflow.
inline constexpr size_t kHostCallBytes = 512;

// Characters a string assigned from a constant gets room for: text appended to it next (a number,
// a name) then goes in place.
inline constexpr int32_t kConstantRoom = 32;

// Characters of room a string grown by appends gets beyond the pieces (AppendPieces).
inline constexpr size_t kGrowthRoom = 16;

// s := s + x for a string s (of type code `st`) and a string or character x: in place when nothing
// else holds s's characters, Windows-1252 text widened for a UTF-16 s. False, nothing changed, for
// any other pair.
[[gnu::noinline]] inline bool AppendTextTo(void* s, uint8_t st, const void* x, uint8_t xt) {
    std::string_view ansi;
    if (xt == btChar)
        ansi = {static_cast<const char*>(x), 1};
    else if (xt == btString)
        ansi = AnsiString::RawView(x);
    const bool isAnsi = xt == btChar || xt == btString;
    try {
        if (st == btString) {
            if (!isAnsi) return false;
            Borrowed<AnsiString>(s)->Append(ansi);
            return true;
        }
        if (!IsWideText(st)) return false;
        if (IsWideText(xt)) {
            Borrowed<UnicodeString>(s)->Append(UnicodeString::RawView(x));
        } else if (xt == btWideChar) {
            Borrowed<UnicodeString>(s)->Append({static_cast<const char16_t*>(x), 1});
        } else if (isAnsi && ansi.size() <= kWidenInPlace) {
            char16_t units[kWidenInPlace];
            Borrowed<UnicodeString>(s)->Append(Widen(ansi, units));
        } else {
            return false;
        }
        return true;
    } catch (...) {
        return false;  // nothing changed
    }
}

// s := s + x where it goes in place with nothing to convert: a UTF-16 s with UTF-16 text or a
// character, an Ansi s with Ansi text or a character below 0x80 (its UTF-16 unit the byte), s's
// characters its own with room for x's. False, nothing changed, otherwise.
[[gnu::always_inline]] inline bool AppendInPlaceTo(void* s, uint8_t st, const void* x, uint8_t xt) {
    if (IsWideText(st)) {
        if (IsWideText(xt))
            return Borrowed<UnicodeString>(s)->AppendInPlace(UnicodeString::RawView(x));
        char16_t unit = 0;
        if (xt == btWideChar) {
            unit = Load<char16_t>(x);
        } else if (xt == btChar && static_cast<unsigned char>(*static_cast<const char*>(x)) < 0x80) {
            unit = static_cast<char16_t>(*static_cast<const char*>(x));
        } else {
            return false;
        }
        return Borrowed<UnicodeString>(s)->AppendInPlace({&unit, 1});
    }
    if (st != btString) return false;
    if (xt == btString) return Borrowed<AnsiString>(s)->AppendInPlace(AnsiString::RawView(x));
    return xt == btChar && Borrowed<AnsiString>(s)->AppendInPlace({static_cast<const char*>(x), 1});
}

}  // namespace decoded_text

// The built-in string routine R (host_routines.h) run on its arguments `args` (`temps` the types of
// the items the call takes them in), its result stored at `result` as the call stores it. False,
// nothing changed, where the call must run as written (another type, a fault it reports).
[[gnu::always_inline]] inline bool RunHostRoutine(HostRoutine routine, const TPSTypeRec* const* temps,
                                                  const TPSOperandRef* args, const TPSOperandRef& result) {
    using namespace decoded_text;
    const uint8_t rt = result.Type->FBaseType;
    const bool wideResult = IsWideText(rt);
    try {
        switch (routine) {
            case HostRoutine::IntToStr: {
                int64_t v = 0;
                if ((rt != btString && !wideResult) || !ArgInteger(temps[0]->FBaseType, args[0], v)) return false;
                char digits[24];
                const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
                const std::string_view text(digits, static_cast<size_t>(end - digits));
                if (rt == btString) {
                    AnsiString::RawSet(result.Data, AnsiString(text));
                } else {
                    char16_t units[24];
                    UnicodeString::RawSet(result.Data, UnicodeString(Widen(text, units)));
                }
                return true;
            }
            case HostRoutine::Length: {
                int32_t length = 0;
                if (rt != btS32 || !ArgLength(temps[0], args[0], length)) return false;
                Store(result.Data, length);
                return true;
            }
            case HostRoutine::Pos: {
                TextArg sub, text;
                if (rt != btS32 || !ArgText(temps[0]->FBaseType, args[0], sub) ||
                    !ArgText(temps[1]->FBaseType, args[1], text))
                    return false;
                // The text read in the kind of the part sought.
                int32_t found = 0;
                if (!sub.Wide && !text.Wide)
                    found = FindText(sub.Ansi(), text.Ansi());
                else if (sub.Wide && text.Wide)
                    found = FindText(sub.Units(), text.Units());
                else if (sub.Wide)
                    found = FindUnitsInAnsi(sub.Units(), text.Ansi());
                else if (!FindAnsiInUnits(sub.Ansi(), text.Units(), found))
                    return false;
                Store(result.Data, found);
                return true;
            }
            case HostRoutine::Copy: {
                TextArg text;
                int64_t from = 0, count = 0;
                if (!ArgText(temps[0]->FBaseType, args[0], text) || temps[1]->FBaseType != btS32 ||
                    !ArgInteger(btS32, args[1], from) || temps[2]->FBaseType != btS32 ||
                    !ArgInteger(btS32, args[2], count))
                    return false;
                const auto f = static_cast<int32_t>(from), c = static_cast<int32_t>(count);
                // Made before it is stored: the text may be the result's own.
                if (!text.Wide && rt == btString) {
                    AnsiString part(SubText(text.Ansi(), f, c));
                    AnsiString::RawSet(result.Data, std::move(part));
                } else if (text.Wide && wideResult) {
                    UnicodeString part(SubText(text.Units(), f, c));
                    UnicodeString::RawSet(result.Data, std::move(part));
                } else {
                    return false;
                }
                return true;
            }
            default:
                return false;
        }
    } catch (...) {
        // Nothing changed: the call as written reports what went wrong.
        return false;
    }
}

// push T; T := x; ... (an argument each, the last first); push a reference to where the result
// goes; call R; pop; pop ...: a built-in string routine R (host_routines.h) run on its arguments
// where they are, its result stored where the call stores it. The temporaries are never made.
[[gnu::noinline]] inline bool TPSExec::HostCallDirect(const decoded::Insn& first) const {
    const decoded::Insn* const at = &first;
    const uint32_t n = (first.GroupSize - 3u) / 3u;
    if (FCurrStackBase + int64_t{at[1].A.Base.Offset} != FStack.Count() ||
        FStack.BytesInUse() + decoded_text::kHostCallBytes > TPSStack::kMaxBytes)
        return false;
    TPSOperandRef args[3], result;
    const TPSTypeRec* temps[3] = {};
    // Parameter k was pushed (n - 1 - k)th.
    for (uint32_t k = 0; k < n; ++k) {
        const decoded::Insn* push = at + 2 * (n - 1 - k);
        temps[k] = push->Type;
        if (!Resolve(push[1].B, true, args[k])) return false;
    }
    if (!Resolve(at[2 * n].A, true, result) || result.Temp) return false;
    return RunHostRoutine(static_cast<HostRoutine>(at[2 * n + 1].Op), temps, args, result);
}

// push a reference; call R; pop; pop ...: a built-in string routine R run on the items on top of
// the stack (its arguments, made by what came before: a calculation, another call), its result
// stored where the reference leads, then the items popped as the pops leave them. False, nothing
// changed, where they must run one by one (items of another frame, a result in one of them).
[[gnu::noinline]] inline bool TPSExec::HostCallOnTop(const decoded::Insn& ref) {
    const auto routine = static_cast<HostRoutine>((&ref)[1].Op);
    const uint32_t n = HostRoutineArity(routine);
    if (int64_t{FStack.Count()} - n <= FCurrStackBase) return false;
    TPSOperandRef args[3], result;
    const TPSTypeRec* temps[3] = {};
    // Parameter k was pushed (n - 1 - k)th: the first is the top item.
    for (uint32_t k = 0; k < n; ++k) {
        TPSVariant* const item = FStack.GetItem(FStack.Count() - 1 - static_cast<int32_t>(k));
        if (!item->FType) return false;
        temps[k] = item->FType;
        args[k] = {item->Data(), item->FType, false};
    }
    if (!Resolve(ref.A, true, result) || result.Temp) return false;
    for (uint32_t k = 0; k < n; ++k)
        if (result.Data == args[k].Data) return false;
    if (!RunHostRoutine(routine, temps, args, result)) return false;
    for (uint32_t k = 0; k < n; ++k) FStack.Pop();
    return true;
}

// push a reference to an Integer; call Length; pop; pop: Length of the item on top of the stack,
// read where it lies, stored where the reference leads, then the item popped, as the call and its
// pops leave them. False, nothing changed, where they must run one by one: an item Length is not
// read in place from, a result of another type, no item of this frame on top.
[[gnu::always_inline]] inline bool TPSExec::LengthOfTop(const decoded::Insn& ref) {
    if (FStack.Count() - 1 <= FCurrStackBase) return false;
    TPSVariant* const item = FStack.Top();
    const TPSOperandRef arg{item->Data(), item->FType, false};
    TPSOperandRef result;
    int32_t length = 0;
    if (!arg.Type || !decoded_text::ArgLength(arg.Type, arg, length) || !Resolve(ref.A, true, result) ||
        result.Temp || result.Type->FBaseType != btS32)
        return false;
    Store(result.Data, length);
    FStack.Pop();
    return true;
}

// s := c for a string s and a constant c of the same kind, or a character below 0x80: s shares
// c's characters, or a text of the character made once. False, nothing changed, otherwise.
[[gnu::always_inline]] inline bool TPSExec::ShareTextConstant(void* s, uint8_t st, const void* c,
                                                              uint8_t ct) const {
    const bool wide = decoded_text::IsWideText(st);
    if (ct == btChar) {
        const auto b = static_cast<unsigned char>(*static_cast<const char*>(c));
        if (b >= 0x80 || (!wide && st != btString)) return false;
        try {
            if (wide) {
                UnicodeString& text = fCharTexts[b];
                const auto unit = static_cast<char16_t>(b);
                if (text.empty()) text = UnicodeString(std::u16string_view(&unit, 1));
                UnicodeString::RawSet(s, text);
            } else {
                AnsiString& text = fAnsiCharTexts[b];
                if (text.empty()) text = AnsiString(std::string_view(static_cast<const char*>(c), 1));
                AnsiString::RawSet(s, text);
            }
        } catch (...) {
            return false;  // nothing changed
        }
        return true;
    }
    if (wide && decoded_text::IsWideText(ct)) {
        UnicodeString::RawSet(s, UnicodeString::RawGet(c));
        return true;
    }
    if (st == btString && ct == btString) {
        AnsiString::RawSet(s, AnsiString::RawGet(c));
        return true;
    }
    return false;
}

namespace decoded_text {

// s := c for a string s (of type code `st`) and a text constant c (of `ct`): s gets characters of
// its own (the constant keeps its own unshared), with room for text appended to it next;
// Windows-1252 text widened for a UTF-16 s. False, nothing changed, for any other pair.
[[gnu::noinline]] inline bool AssignWithRoom(void* s, uint8_t st, const void* c, uint8_t ct) {
    std::string_view ansi;
    if (ct == btChar)
        ansi = {static_cast<const char*>(c), 1};
    else if (ct == btString)
        ansi = AnsiString::RawView(c);
    const bool isAnsi = ct == btChar || ct == btString;
    try {
        if (st == btString) {
            if (!isAnsi) return false;
            AnsiString::RawSet(s, AnsiString::WithRoom(ansi, kConstantRoom));
            return true;
        }
        if (!IsWideText(st)) return false;
        if (IsWideText(ct)) {
            UnicodeString::RawSet(s, UnicodeString::WithRoom(UnicodeString::RawView(c), kConstantRoom));
        } else if (ct == btWideChar) {
            UnicodeString::RawSet(
                s, UnicodeString::WithRoom({static_cast<const char16_t*>(c), 1}, kConstantRoom));
        } else if (isAnsi && ansi.size() <= kWidenInPlace) {
            char16_t units[kWidenInPlace];
            UnicodeString::RawSet(s, UnicodeString::WithRoom(Widen(ansi, units), kConstantRoom));
        } else {
            return false;
        }
        return true;
    } catch (...) {
        return false;  // nothing changed
    }
}

}  // namespace decoded_text

// s := 'text' for a string s: with room for appends (AssignWithRoom; a character beginning a
// UTF-16 s in line), or shared where the procedure returns at once.
[[gnu::noinline]] inline bool TPSExec::AssignTextConstant(const decoded::Insn& insn) const {
    TPSOperandRef a;
    if (!Resolve(insn.A, true, a) || a.Temp) return false;
    const uint8_t dt = a.Type->FBaseType, ct = insn.B.Type->FBaseType;
    // Returned at once (the return comes next): nothing here appends to it, so it takes no room
    // of its own but shares the characters (a string constant's, or a text of the character).
    if (insn.FastNext->Code == decoded::hReturn && ShareTextConstant(a.Data, dt, insn.B.Data, ct))
        return true;
    if (ct == btChar && decoded_text::IsWideText(dt)) {
        // A character (a bracket, a separator) beginning a UTF-16 text: its unit, nothing to widen.
        const char16_t unit = decoded_text::WideOf(*static_cast<const char*>(insn.B.Data));
        try {
            UnicodeString::RawSet(a.Data, UnicodeString::WithRoom({&unit, 1}, decoded_text::kConstantRoom));
        } catch (...) {
            return false;  // nothing changed
        }
        return true;
    }
    return decoded_text::AssignWithRoom(a.Data, dt, insn.B.Data, ct);
}

namespace decoded_text {

// s := s + t where t is popped right after: where s has no room for t but t's characters (its
// own) have room for s's, s's characters go before t's and the two swap their characters, so
// that s holds the whole text and the pop releases what s held. Strings of one kind only. False,
// nothing changed, otherwise.
template <class S>
[[gnu::always_inline]] inline bool PrependToPopped(void* s, void* t) {
    if (!Borrowed<S>(t)->PrependInPlace(S::RawView(s))) return false;
    void* held = nullptr;
    std::memcpy(&held, s, sizeof held);
    std::memcpy(s, t, sizeof held);
    std::memcpy(t, &held, sizeof held);
    return true;
}

// s := s + t where more pieces of about t's size are appended to s further on (Insn::MorePiecesAhead)
// and s has no room for t: s's characters and t's copied once into a new block with room for as
// many again, so that the pieces ahead go in place instead of each moving what s holds. Strings of
// one kind only. False, nothing changed, otherwise (the append the general way then reports what
// went wrong).
template <class S>
[[gnu::always_inline]] inline bool AppendWithRoomAhead(void* s, const void* t) {
    try {
        const typename S::View held = S::RawView(s), piece = S::RawView(t);
        const size_t whole = held.size() + piece.size();
        if (whole > static_cast<size_t>(INT32_MAX / 4)) return false;
        S grown = S::WithRoom(held, static_cast<int32_t>(whole + piece.size()) + kConstantRoom);
        if (!grown.AppendInPlace(piece)) return false;
        S::RawSet(s, std::move(grown));
        return true;
    } catch (...) {
        return false;  // nothing changed
    }
}

}  // namespace decoded_text

// Whether the pop of the top item follows the append `insn` in its group, no hook between them.
[[gnu::always_inline]] inline bool PoppedAfter(const decoded::Insn& insn) {
    return insn.Fast == decoded::hAppendTextPop ||
           (insn.Fast == decoded::hTextRun && (&insn)[1].Code == decoded::hPop);
}

[[gnu::always_inline]] inline bool TPSExec::AppendToTextInLine(const decoded::Insn& insn) const {
    TPSOperandRef a, b;
    if (!Resolve(insn.A, true, a) || a.Temp || !Resolve(insn.B, true, b)) return false;
    const uint8_t st = a.Type->FBaseType, xt = b.Type->FBaseType;
    if (decoded_text::AppendInPlaceTo(a.Data, st, b.Data, xt)) return true;
    // A call's result appended and then popped: its characters often have room to take s's in
    // front (a string built by appends), so no new block is made.
    if (PoppedAfter(insn) && !b.Temp && a.Data != b.Data) {
        TPSVariant* const top = FStack.Top();
        if (top && top->Data() == b.Data && top->FType == b.Type) {
            if (insn.MorePiecesAhead) {
                if (st == btString && xt == btString && decoded_text::AppendWithRoomAhead<AnsiString>(a.Data, b.Data))
                    return true;
                if (decoded_text::IsWideText(st) && decoded_text::IsWideText(xt) &&
                    decoded_text::AppendWithRoomAhead<UnicodeString>(a.Data, b.Data))
                    return true;
            }
            if (st == btString && xt == btString && decoded_text::PrependToPopped<AnsiString>(a.Data, b.Data))
                return true;
            if (decoded_text::IsWideText(st) && decoded_text::IsWideText(xt) && decoded_text::PrependToPopped<UnicodeString>(a.Data, b.Data))
                return true;
        }
    }
    return decoded_text::AppendTextTo(a.Data, st, b.Data, xt);
}

[[gnu::noinline]] inline bool TPSExec::AppendToText(const decoded::Insn& insn) const {
    return AppendToTextInLine(insn);
}

// pop, as hPop does it, a string's characters released in line; false, nothing popped, where the
// pop must run on its own (no item, or a return address on top).
[[gnu::always_inline]] inline bool TPSExec::PopText() {
    TPSVariant* const top = FStack.Top();
    if (!top || top->FType == FReturnAddressType.get()) return false;
    const uint8_t t = top->FType ? top->FType->FBaseType : uint8_t{btReturnAddress};
    if (decoded_text::IsWideText(t)) {
        UnicodeString::RawRelease(top->Data());
    } else if (t == btString) {
        AnsiString::RawRelease(top->Data());
    } else {
        FStack.Pop();
        return true;
    }
    FStack.PopMany(1, 1);
    return true;
}

// x := t; pop with t the top item: a string whose characters go to x, a string of the same kind,
// instead of x sharing them and the pop releasing t's hold; a string of the other kind converted
// into x, with room for what is appended to it next (Copy's result taken into an expression's
// AnsiString), and t popped. False, nothing changed, for anything else (t not on top, another
// type, x t itself).
[[gnu::always_inline]] inline bool TPSExec::MoveTextPopInLine(const decoded::Insn& insn) {
    TPSVariant* const top = FStack.Top();
    if (!top || !top->FType || top != FStack.ItemAt(FCurrStackBase, insn.B.Base.Offset)) return false;
    TPSOperandRef a;
    if (!Resolve(insn.A, true, a) || a.Temp || a.Data == top->Data()) return false;
    const uint8_t tt = top->FType->FBaseType, at = a.Type->FBaseType;
    if (tt == btString && at == btString) {
        AnsiString::RawRelease(a.Data);
    } else if (decoded_text::IsWideText(tt) && decoded_text::IsWideText(at)) {
        UnicodeString::RawRelease(a.Data);
    } else if ((tt == btString && decoded_text::IsWideText(at)) ||
               (decoded_text::IsWideText(tt) && at == btString)) {
        if (!AssignTextOfOtherKind(a.Data, at, top->Data(), tt, decoded_text::kConstantRoom)) return false;
        if (tt == btString)
            AnsiString::RawRelease(top->Data());
        else
            UnicodeString::RawRelease(top->Data());
        FStack.PopMany(1, 1);
        return true;
    } else {
        return false;
    }
    // Both slots hold a pointer's bits: t's pass to x, t is left empty.
    std::memcpy(a.Data, top->Data(), sizeof(void*));
    std::memset(top->Data(), 0, sizeof(void*));
    FStack.PopMany(1, 1);
    return true;
}

[[gnu::noinline]] inline bool TPSExec::MoveTextPop(const decoded::Insn& insn) {
    return MoveTextPopInLine(insn);
}

// Appends and moves one after another (hTextRun), each done as its own form does it: an
// assignment the move with its pop, an append followed by the pop that is its own. Nil when all
// were done; else the instruction to run on its own, the ones before it done.
[[gnu::noinline]] inline const decoded::Insn* TPSExec::TextRun(const decoded::Insn& first) {
    const decoded::Insn* step = &first;
    const decoded::Insn* const end = step + first.GroupSize;
    while (step != end) {
        if (step->Code == decoded::hAssign) {
            if (!MoveTextPopInLine(*step)) return step;
            step += 2;
            continue;
        }
        if (!AppendToTextInLine(*step)) return step;
        ++step;
        if (step != end && step->Code == decoded::hPop) {
            if (!PopText()) return step;
            ++step;
        }
    }
    return nullptr;
}

// hStringChar: S[x] stored at `r` (a character of type code `rc`) as the call stores it: a UTF-16
// string's unit as WStrGet gives it, an Ansi string's character (or a UTF-16 one's below 0x80) as
// StrGet gives it. False, nothing changed, where the instructions must run one by one (an index
// out of range, which they report; another type).
[[gnu::always_inline]] inline bool TPSExec::ReadStringChar(const decoded::Insn& first, uint8_t rc,
                                                           void* r) const {
    const decoded::Insn& set = (&first)[1];
    const decoded::Insn& lead = (&first)[3];
    const auto routine = static_cast<HostRoutine>((&first)[5].Op);
    uint8_t xc = 0;
    const void* const x = NumberPlace(set.B, xc);
    int64_t v = 0;
    TPSOperandRef s;
    // I := x as an assignment makes an Integer of it; P points where S is, or where S leads.
    if (!x || !quick::LoadInt(x, xc, v) || !Resolve(lead.B, false, s) || s.Temp ||
        !decoded::FollowTarget(s.Data, s.Type))
        return false;
    const auto index = static_cast<int32_t>(v);
    const uint8_t sc = s.Type->FBaseType;
    if (sc == btString) {
        const std::string_view text = AnsiString::RawView(s.Data);
        if (routine != HostRoutine::StrGet || rc != btChar || index < 1 ||
            index > static_cast<int64_t>(text.size()))
            return false;
        Store<char>(r, text[static_cast<size_t>(index - 1)]);
        return true;
    }
    if (sc != btUnicodeString && (sc != btWideString || routine != HostRoutine::WStrGet)) return false;
    const std::u16string_view text = UnicodeString::RawView(s.Data);
    if (index < 1 || index > static_cast<int64_t>(text.size())) return false;
    const char16_t unit = text[static_cast<size_t>(index - 1)];
    if (routine == HostRoutine::WStrGet && rc == btWideChar) {
        Store<char16_t>(r, unit);
        return true;
    }
    if (routine != HostRoutine::StrGet || rc != btChar || unit >= 0x80) return false;
    Store<char>(r, static_cast<char>(unit));
    return true;
}

// hStringChar: S[x] stored into R, the top item.
[[gnu::noinline]] inline bool TPSExec::StringChar(const decoded::Insn& first) {
    // R is the top item: I's push would make the item above it.
    if (FCurrStackBase + int64_t{(&first)[1].A.Base.Offset} != FStack.Count()) return false;
    TPSVariant* const r = FStack.Top();
    return ReadStringChar(first, r->FType->FBaseType, r->Data());
}

// hStringCharInto: push R; S[x] into R (hStringChar); y := R; pop: S[x] stored in y at once, R, I
// and P never made. y a character of R's type takes R's bytes; a Char y from a WideChar R its unit
// below 0x80 (the same character in Windows-1252). False, nothing changed, otherwise.
[[gnu::noinline]] inline bool TPSExec::StringCharInto(const decoded::Insn& first) {
    const decoded::Insn& store = (&first)[10];
    // R's push would make the item at the top; near the stack's limit the pushes run as written,
    // which report the overflow.
    if (FCurrStackBase + int64_t{(&first)[2].A.Base.Offset} != FStack.Count() + 1 ||
        FStack.BytesInUse() + decoded_text::kHostCallBytes > TPSStack::kMaxBytes)
        return false;
    TPSOperandRef y;
    if (!Resolve(store.A, true, y) || y.Temp) return false;
    const uint8_t rc = first.Type->FBaseType, yc = y.Type->FBaseType;
    if (yc == rc) return ReadStringChar((&first)[1], rc, y.Data);
    char16_t unit = 0;
    if (rc != btWideChar || yc != btChar || !ReadStringChar((&first)[1], rc, &unit) || unit >= 0x80)
        return false;
    Store<char>(y.Data, static_cast<char>(unit));
    return true;
}

namespace decoded_text {

// hStringUnitInto: hStringCharInto where R is a WideChar that WStrGet reads and x, S and y are
// globals or stack items (decoding saw to it): S a UnicodeString, x an Integer, y a WideChar, or a
// Char given a unit below 0x80 (the same character in Windows-1252), found without the general
// look at their shapes. False, nothing changed, for any other type or an index out of range:
// hStringCharInto's way then decides.
[[gnu::noinline]] inline bool StringUnitInto(const TPSStack& stack, int32_t base, const decoded::Insn& push) {
    const decoded::Insn& set = (&push)[2];
    const decoded::Insn& lead = (&push)[4];
    const decoded::Insn& store = (&push)[10];
    // As hStringCharInto: R's push would make the top item, with room for the call's items.
    if (base + int64_t{set.A.Base.Offset} != stack.Count() + 1 ||
        stack.BytesInUse() + kHostCallBytes > TPSStack::kMaxBytes)
        return false;
    const TPSTypeRec *xt = nullptr, *st = nullptr, *yt = nullptr;
    const void* const x = decoded::GlobalOrItemPlace(stack, base, set.B, xt);
    const void* const s = decoded::GlobalOrItemPlace(stack, base, lead.B, st);
    void* const y = decoded::GlobalOrItemPlace(stack, base, store.A, yt);
    if (!x || !s || !y || xt->FBaseType != btS32 || st->FBaseType != btUnicodeString) return false;
    const uint8_t yc = yt->FBaseType;
    const std::u16string_view text = UnicodeString::RawView(s);
    const auto at = static_cast<uint32_t>(Load<int32_t>(x)) - 1u;  // position 0 and below wrap
    if (at >= text.size()) return false;
    const char16_t unit = text[at];
    if (yc == btWideChar) {
        Store<char16_t>(y, unit);
        return true;
    }
    if (yc != btChar || unit >= 0x80) return false;
    Store<char>(y, static_cast<char>(unit));
    return true;
}

// A piece of text an append run appends: characters where they lie (no value made, so that a list
// of them needs no setting up).
template <class Ch>
struct Piece {
    const Ch* Data;
    size_t Size;
    std::basic_string_view<Ch> View() const { return {Data, Size}; }
};

// The pieces appended to `text` one after another, each in place while its characters have room,
// the rest into characters grown once (geometrically, as an append grows them). A piece may lie in
// `text`'s own characters. Nothing changes when it raises (a length beyond the limit, no memory).
template <class S>
void AppendPieces(S& text, std::span<const Piece<typename S::View::value_type>> pieces) {
    const int32_t old = text.size();
    size_t k = 0;
    // A piece of one character (a bracket, a separator) is stored, not moved by a call.
    const auto inPlace = [&text](const Piece<typename S::View::value_type>& piece) {
        return piece.Size == 1 ? text.AppendInPlace({piece.Data, 1}) : text.AppendInPlace(piece.View());
    };
    while (k < pieces.size() && inPlace(pieces[k])) ++k;
    if (k == pieces.size()) return;
    size_t rest = 0;
    for (size_t j = k; j < pieces.size(); ++j) rest += pieces[j].Size;
    try {
        // The pieces are copied before `text` lets its characters go: they may lie there.
        const size_t room = std::max<size_t>(rest + kGrowthRoom, static_cast<size_t>(text.size()) / 2);
        S grown = S::WithRoom(text.view(), static_cast<int32_t>(std::min<size_t>(room, INT32_MAX)));
        for (size_t j = k; j < pieces.size(); ++j) grown.Append(pieces[j].View());
        text = std::move(grown);
    } catch (...) {
        text.SetLength(old);  // the pieces appended in place taken off again
        throw;
    }
}

// An append run whose T holds text of kind T and whose s takes text of the other kind D (Copy's
// result and a separator added up in an AnsiString, the sum stored into a string): the sum made at
// once in D's kind, as the conversion of s := T gives it.
template <class T, class D>
struct Converting {
    using Temp = T;
    using Target = D;
};
template <class S>
struct RunKinds {
    using Temp = S;
    using Target = S;
};
template <class T, class D>
struct RunKinds<Converting<T, D>> {
    using Temp = T;
    using Target = D;
};

// The text of `held` followed by the pieces, converted to the other kind: widened a byte a unit, or
// narrowed as the whole text is (a surrogate pair across two pieces one '?'). Raises where memory
// runs out or the length passes the limit; false, nothing made, where the text is too long to
// narrow here.
inline bool ConvertedSum(std::string_view held, std::span<const Piece<char>> pieces, UnicodeString& out) {
    size_t total = held.size();
    for (const Piece<char>& p : pieces) total += p.Size;
    if (total > static_cast<size_t>(INT32_MAX / 4)) return false;
    UnicodeString r;
    r.SetLength(static_cast<int32_t>(total));
    char16_t* to = r.UniqueData();
    Widen(held, to);
    to += held.size();
    for (const Piece<char>& p : pieces) {
        Widen(p.View(), to);
        to += p.Size;
    }
    out = std::move(r);
    return true;
}
inline bool ConvertedSum(std::u16string_view held, std::span<const Piece<char16_t>> pieces, AnsiString& out) {
    std::array<char16_t, kWidenInPlace> units;
    size_t total = held.size();
    for (const Piece<char16_t>& p : pieces) total += p.Size;
    if (total > units.size()) return false;
    std::copy(held.begin(), held.end(), units.begin());
    size_t at = held.size();
    for (const Piece<char16_t>& p : pieces) {
        std::copy(p.Data, p.Data + p.Size, units.begin() + static_cast<std::ptrdiff_t>(at));
        at += p.Size;
    }
    out = NarrowedText({units.data(), total}, 0);
    return true;
}

}  // namespace decoded_text

// hAppendRun for text of kind S: T's characters grown once for the pieces (in place when they have
// room and T alone holds them, or T and s alone: s, whose value T's becomes, lets them go for the
// while), the run's pops, then T's characters moved to s and T popped empty. For
// decoded_text::Converting kinds the sum is made in s's kind and T popped.
template <class S>
bool TPSExec::AppendRunOf(const decoded::Insn& first, const decoded::Insn& store, TPSVariant* temp, void* s,
                          int32_t pops) {
    using Temp = typename decoded_text::RunKinds<S>::Temp;
    using Target = typename decoded_text::RunKinds<S>::Target;
    // The pieces (the appends' right operands) read where they are: strings of T's kind, and
    // characters; Windows-1252 text and characters widened for UTF-16 text, their units kept in
    // `wide` (a constant such as #13#10 is Windows-1252 text).
    using Ch = typename Temp::View::value_type;
    decoded_text::Piece<Ch> pieces[decoded::kMaxAppendPieces];
    std::array<char16_t, decoded_text::kWidenInPlace> wide;
    size_t widened = 0;
    size_t count = 0;
    for (const decoded::Insn* k = &first; k != &store; ++k) {
        if (k->Code == decoded::hPop) continue;
        TPSOperandRef y;
        if (!Resolve(k->B, true, y)) return false;
        const uint8_t code = y.Type->FBaseType;
        decoded_text::Piece<Ch>& piece = pieces[count];
        if constexpr (std::is_same_v<Temp, AnsiString>) {
            if (code == btString) {
                const std::string_view text = AnsiString::RawView(y.Data);
                piece = {text.data(), text.size()};
            } else if (code == btChar) {
                piece = {static_cast<const char*>(y.Data), 1};
            } else {
                return false;
            }
        } else if (decoded_text::IsWideText(code)) {
            const std::u16string_view text = UnicodeString::RawView(y.Data);
            piece = {text.data(), text.size()};
        } else if (code == btWideChar) {
            piece = {static_cast<const char16_t*>(y.Data), 1};
        } else if (code == btChar) {
            if (widened == wide.size()) return false;
            wide[widened] = decoded_text::WideOf(*static_cast<const char*>(y.Data));
            piece = {wide.data() + widened++, 1};
        } else if (code == btString) {
            const std::string_view ansi = AnsiString::RawView(y.Data);
            if (ansi.size() > wide.size() - widened) return false;
            piece = {decoded_text::Widen(ansi, wide.data() + widened).data(), ansi.size()};
            widened += ansi.size();
        } else {
            return false;
        }
        ++count;
    }
    void* const t = temp->Data();
    const std::span<const decoded_text::Piece<Ch>> added(pieces, count);
    if constexpr (!std::is_same_v<Temp, Target>) {
        // The sum made first: where it cannot be, nothing has changed.
        Target sum;
        try {
            if (!decoded_text::ConvertedSum(Temp::RawView(t), added, sum)) return false;
        } catch (...) {
            return false;  // the appends one by one record what went wrong
        }
        for (int32_t p = 0; p < pops; ++p) PopText();
        Target::RawSet(s, std::move(sum));
        Temp::RawRelease(t);
        FStack.PopMany(1, 1);
        return true;
    } else {
        const bool shared = S::RawSame(t, s) && Borrowed<S>(t)->RefCount() == 2;
        if (shared) S::RawRelease(s);  // T holds the characters still
        try {
            decoded_text::AppendPieces(*Borrowed<S>(t), added);
        } catch (...) {
            // Nothing changed: s takes its characters back, and the appends one by one record what
            // went wrong.
            if (shared) S::RawSet(s, S::RawGet(t));
            return false;
        }
        // The items were checked to be of this frame, none a return address: each pops as hPop pops it.
        for (int32_t p = 0; p < pops; ++p) PopText();
        // T's characters pass to s (which held them, or lets its own go), T is left empty.
        if (!shared) S::RawRelease(s);
        std::memcpy(s, t, sizeof(void*));
        std::memset(t, 0, sizeof(void*));
        FStack.PopMany(1, 1);
        return true;
    }
}

[[gnu::noinline]] inline bool TPSExec::AppendRun(const decoded::Insn& first) {
    const decoded::Insn& store = (&first)[first.GroupSize - 2];
    const int32_t at = first.A.Base.Offset;
    TPSVariant* const temp = FStack.ItemAt(FCurrStackBase, at);
    if (!temp) return false;
    // The items the run pops (counted when decoded) lie above T, the top item once they are
    // popped; none holds anything whose release could run code (an interface, a variant).
    const int32_t pops = first.PlainPops;
    if (int64_t{FStack.Count()} - 1 - pops != int64_t{FCurrStackBase} + at) return false;
    for (int32_t p = 0; p < pops; ++p) {
        const TPSVariant* const item = FStack.GetItem(FStack.Count() - 1 - p);
        const uint8_t code = item && item->FType ? item->FType->FBaseType : uint8_t{btReturnAddress};
        if (code == btInterface || code == btVariant || code == btReturnAddress) return false;
    }
    TPSOperandRef s;
    if (!Resolve(store.A, true, s) || s.Temp || s.Data == temp->Data()) return false;
    using decoded_text::Converting;
    using decoded_text::IsWideText;
    const uint8_t tt = temp->FType->FBaseType, st = s.Type->FBaseType;
    if (tt == btString && st == btString) return AppendRunOf<AnsiString>(first, store, temp, s.Data, pops);
    if (IsWideText(tt) && IsWideText(st)) return AppendRunOf<UnicodeString>(first, store, temp, s.Data, pops);
    if (tt == btString && IsWideText(st))
        return AppendRunOf<Converting<AnsiString, UnicodeString>>(first, store, temp, s.Data, pops);
    if (IsWideText(tt) && st == btString)
        return AppendRunOf<Converting<UnicodeString, AnsiString>>(first, store, temp, s.Data, pops);
    return false;
}

}  // namespace tv::script
