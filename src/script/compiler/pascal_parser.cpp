/*
 * Splits script text, kept with a zero byte after it, into tokens. SetText copies the text and
 * reads the first token. Next moves realPosition_ past the current token and calls Scan until it
 * gets a token the caller wants. Scan classifies the byte at realPosition_ and measures the token,
 * looking words up through KeywordToken and the per-letter index kFirstOfLetter. Whitespace and
 * the comment and string skipper both count line breaks through CountLineBreak, so row_ and
 * lastEnterPos_ stay in step for Row and Col. A scan error stops the parser at end of input until
 * the next SetText and calls OnParserError.
 */
#include "script/compiler/pascal_parser.h"

#include <array>

#include "script/common/names.h"
#include "script/compiler/comment_scanner.h"

namespace tv::script {

namespace {

// One table entry: an upper-case spelling and the token it stands for.
struct Keyword {
    std::string_view word;
    TPSPasToken token;
};

// Sorted by spelling: the keywords of one first letter stand together.
constexpr std::array<Keyword, 65> kKeywords = {{
    {"AND", CSTII_and},
    {"ARRAY", CSTII_array},
    {"AS", CSTII_As},
    {"BEGIN", CSTII_begin},
    {"CASE", CSTII_case},
    {"CHR", CSTII_Chr},
    {"CLASS", CSTII_class},
    {"CONST", CSTII_const},
    {"CONSTRUCTOR", CSTII_constructor},
    {"DESTRUCTOR", CSTII_destructor},
    {"DIV", CSTII_div},
    {"DO", CSTII_do},
    {"DOWNTO", CSTII_downto},
    {"ELSE", CSTII_else},
    {"END", CSTII_end},
    {"EXCEPT", CSTII_Except},
    {"EXIT", CSTII_exit},
    {"EXPORT", CSTII_Export},
    {"EXTERNAL", CSTII_External},
    {"FINALIZATION", CSTII_finalization},
    {"FINALLY", CSTII_Finally},
    {"FOR", CSTII_for},
    {"FORWARD", CSTII_Forward},
    {"FUNCTION", CSTII_function},
    {"GOTO", CSTII_Goto},
    {"IF", CSTII_if},
    {"IMPLEMENTATION", CSTII_Implementation},
    {"IN", CSTII_in},
    {"INHERITED", CSTII_inherited},
    {"INITIALIZATION", CSTII_initialization},
    {"INTERFACE", CSTII_Interface},
    {"IS", CSTII_Is},
    {"LABEL", CSTII_Label},
    {"MOD", CSTII_mod},
    {"NIL", CSTII_nil},
    {"NOT", CSTII_not},
    {"OF", CSTII_of},
    {"OR", CSTII_or},
    {"ORD", CSTII_Ord},
    {"OUT", CSTII_out},
    {"OVERRIDE", CSTII_override},
    {"PRIVATE", CSTII_private},
    {"PROCEDURE", CSTII_procedure},
    {"PROGRAM", CSTII_program},
    {"PROPERTY", CSTII_property},
    {"PROTECTED", CSTII_protected},
    {"PUBLIC", CSTII_public},
    {"PUBLISHED", CSTII_published},
    {"RECORD", CSTII_record},
    {"REPEAT", CSTII_repeat},
    {"SET", CSTII_set},
    {"SHL", CSTII_shl},
    {"SHR", CSTII_shr},
    {"THEN", CSTII_then},
    {"TO", CSTII_to},
    {"TRY", CSTII_Try},
    {"TYPE", CSTII_type},
    {"UNIT", CSTII_Unit},
    {"UNTIL", CSTII_until},
    {"USES", CSTII_uses},
    {"VAR", CSTII_var},
    {"VIRTUAL", CSTII_virtual},
    {"WHILE", CSTII_while},
    {"WITH", CSTII_with},
    {"XOR", CSTII_xor},
}};

// Digits of a `$` literal or a `#$` character, with a to f in either case.
constexpr bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// For each letter, where the keywords beginning with it start in the table (one more entry: the
// table's end). Every identifier of a script and of the host's declarations is looked up among the
// keywords: only the few of its first letter are compared.
static_assert(
    [] {
        // kFirstOfLetter gives each letter one contiguous range; a keyword out of its letter's
        // group would lie outside that range and never be found.
        for (size_t k = 1; k < kKeywords.size(); ++k)
            if (kKeywords[k - 1].word[0] > kKeywords[k].word[0]) return false;
        return true;
    }(),
    "keywords of one first letter stand together");
static_assert(
    [] {
        // KeywordToken refuses longer words before looking, so a longer keyword would never match.
        for (const auto& k : kKeywords)
            if (k.word.size() > kLongestKeyword) return false;
        return true;
    }(),
    "no keyword is longer than kLongestKeyword");

// There are 27 entries, one per letter plus the end, so that `letter + 1` is valid for Z. For
// example AND, ARRAY and AS are entries 0 to 2, so first[0] = 0 and first[1] = 3, which is BEGIN.
// A letter with no keyword gets the same value as the next one, which gives it an empty range, and
// first[26] = 65.
constexpr std::array<uint8_t, 27> kFirstOfLetter = [] {
    std::array<uint8_t, 27> first{};
    size_t k = 0;
    for (size_t letter = 0; letter < first.size(); ++letter) {
        while (k < kKeywords.size() && static_cast<size_t>(kKeywords[k].word[0] - 'A') < letter) ++k;
        first[letter] = static_cast<uint8_t>(k);
    }
    return first;
}();

}  // namespace

TPSPasToken KeywordToken(std::string_view upperWord) {
    // Every keyword has at least two letters, so one-letter and over-long words skip the search.
    if (upperWord.size() < 2 || upperWord.size() > kLongestKeyword) return CSTI_Identifier;
    const char c = upperWord[0];
    // This also keeps `letter` in 0 to 25, so `letter + 1` stays inside kFirstOfLetter; a word
    // starting with `_` ends here.
    if (c < 'A' || c > 'Z') return CSTI_Identifier;
    const size_t letter = static_cast<size_t>(c - 'A');
    // For "DO" the letter is 3, and the range is entries 9 to 12 (DESTRUCTOR, DIV, DO, DOWNTO), so
    // only four spellings are compared.
    for (size_t k = kFirstOfLetter[letter]; k < kFirstOfLetter[letter + 1]; ++k)
        if (kKeywords[k].word == upperWord) return kKeywords[k].token;
    return CSTI_Identifier;
}

void TPSPascalParser::SetText(std::string_view text) {
    // Room for the text and its zero byte at once: the text is not copied a second time to make
    // room for the zero.
    data_.reserve(text.size() + 1);
    data_.assign(text);
    // The zero byte ends every look-ahead: Scan reads d[p + 1] and d[p + 2] without bounds checks,
    // and zero matches none of the characters tested.
    data_.push_back('\0');
    hasText_ = true;
    stopped_ = false;
    realPosition_ = 0;
    // With length 0, Next's first step adds nothing to realPosition_, so the first token is read
    // at byte 0.
    tokenLength_ = 0;
    tokenId_ = CSTI_EOF;
    row_ = 1;
    lastEnterPos_ = 0;
    // Reads the first token, so CurrTokenID is meaningful right after SetText.
    Next();
}

// Comments and strings reach this through the skipper's callback, so line breaks inside them
// advance row_ too. lastEnterPos_ becomes the first byte of the new line, which makes Col 1 there.
// For "a\r\nb", the CR at 1 and the LF at 2 count once, giving row 2 and lastEnterPos_ = 3, so 'b'
// is column 1.
void TPSPascalParser::CountLineBreak(uint32_t& pos) {
    // A CR directly followed by LF counts once; a lone CR or LF counts one line each.
    if (data_[pos] == '\r' && data_[pos + 1] == '\n') ++pos;
    ++pos;
    ++row_;
    lastEnterPos_ = pos;
}

// Works on a local p and leaves realPosition_ alone. tokenLength_ is set only on success, so an
// error return leaves it at the 0 that Next set.
TPSParserErrorKind TPSPascalParser::Scan() {
    const char* d = data_.data();
    uint32_t start = realPosition_;
    uint32_t p = start;
    char c = d[p];
    switch (c) {
        // Any zero byte ends the input, whether it is the appended one or one inside the text.
        case '\0':
            tokenId_ = CSTI_EOF;
            tokenLength_ = 0;
            return iNoError;
        case '\t':
        case '\n':
        case '\r':
        case ' ':
            // A whole run of blanks and line breaks becomes a single token.
            while (d[p] == '\t' || d[p] == '\n' || d[p] == '\r' || d[p] == ' ') {
                if (d[p] == '\n' || d[p] == '\r')
                    CountLineBreak(p);
                else
                    ++p;
            }
            tokenId_ = CSTIINT_WhiteSpace;
            break;
        case '{':
        case '(':
        case '/':
        case '\'': {
            const TSkipResult skipped =
                SkipCommentOrString(d, p, [this](uint32_t& at) { CountLineBreak(at); });
            // None means the character opens neither a comment nor a string, so it is read as a
            // one-byte sign.
            if (skipped.kind == TSkippedText::None) {
                ++p;
                tokenId_ = c == '(' ? CSTI_OpenRound : CSTI_Divide;
            } else if (skipped.kind == TSkippedText::String) {
                // An unclosed string or comment is an error, not a token; the distance p moved is
                // discarded.
                if (!skipped.closed) return iStringError;
                tokenId_ = CSTI_String;
            } else {
                if (!skipped.closed) return iCommentError;
                tokenId_ = CSTIINT_Comment;
            }
            break;
        }
        case '#':
            ++p;
            if (d[p] == '$') {
                ++p;
                while (IsHexDigit(d[p])) ++p;
            } else {
                while (IsDigit(d[p])) ++p;
                // A letter directly after the decimal digits, as in "#13x", is a character error.
                if (IsLetter(d[p])) return iCharError;
            }
            tokenId_ = CSTI_Char;
            break;
        case '$':
            ++p;
            while (IsHexDigit(d[p])) ++p;
            tokenId_ = CSTI_HexInt;
            break;
        case '.':
            // Two dots form the range sign before a single period is considered.
            if (d[p + 1] == '.') {
                p += 2;
                tokenId_ = CSTI_TwoDots;
            } else {
                ++p;
                tokenId_ = CSTI_Period;
            }
            break;
        case ':':
            if (d[p + 1] == '=') {
                p += 2;
                tokenId_ = CSTI_Assignment;
            } else {
                ++p;
                tokenId_ = CSTI_Colon;
            }
            break;
        case '<':
            if (d[p + 1] == '=') {
                p += 2;
                tokenId_ = CSTI_LessEqual;
            } else if (d[p + 1] == '>') {
                p += 2;
                tokenId_ = CSTI_NotEqual;
            } else {
                ++p;
                tokenId_ = CSTI_Less;
            }
            break;
        case '>':
            if (d[p + 1] == '=') {
                p += 2;
                tokenId_ = CSTI_GreaterEqual;
            } else {
                ++p;
                tokenId_ = CSTI_Greater;
            }
            break;
        case '=':
            ++p;
            tokenId_ = CSTI_Equal;
            break;
        case ';':
            ++p;
            tokenId_ = CSTI_SemiColon;
            break;
        case ',':
            ++p;
            tokenId_ = CSTI_Comma;
            break;
        case ')':
            ++p;
            tokenId_ = CSTI_CloseRound;
            break;
        case '[':
            ++p;
            tokenId_ = CSTI_OpenBlock;
            break;
        case ']':
            ++p;
            tokenId_ = CSTI_CloseBlock;
            break;
        case '+':
            ++p;
            tokenId_ = CSTI_Plus;
            break;
        case '-':
            ++p;
            tokenId_ = CSTI_Minus;
            break;
        case '*':
            ++p;
            tokenId_ = CSTI_Multiply;
            break;
        case '@':
            ++p;
            tokenId_ = CSTI_AddressOf;
            break;
        case '^':
            ++p;
            tokenId_ = CSTI_Dereference;
            break;
        default:
            if (IsDigit(c)) {
                bool real = false;
                while (IsDigit(d[p])) ++p;
                // A dot followed by another dot is a range, so "1..5" scans as Integer 1 and the
                // ".." stays for the next token, while "1.5" is Real.
                if (d[p] == '.' && d[p + 1] != '.') {
                    real = true;
                    ++p;
                    while (IsDigit(d[p])) ++p;
                }
                // An exponent needs a digit after e, or after its sign. So "2e-3" is Real, but
                // "2e" is Integer 2 followed by the identifier "e".
                if ((d[p] == 'e' || d[p] == 'E') &&
                    (IsDigit(d[p + 1]) || ((d[p + 1] == '+' || d[p + 1] == '-') && IsDigit(d[p + 2])))) {
                    real = true;
                    // This skips the e and either the sign or the first exponent digit; the loop
                    // then reads the rest.
                    p += 2;
                    while (IsDigit(d[p])) ++p;
                }
                tokenId_ = real ? CSTI_Real : CSTI_Integer;
            } else if (IsLetter(c)) {
                while (IsLetter(d[p]) || IsDigit(d[p])) ++p;
                // token_ keeps this upper-case copy; Next fills only originalToken_ for
                // identifiers.
                token_.assign(d + start, p - start);
                AsciiUpperCaseInPlace(token_);
                tokenId_ = KeywordToken(token_);
            } else {
                // Any other byte, including every byte above 127, stops the scan with a syntax
                // error.
                return iSyntaxError;
            }
            break;
    }
    // The length is in bytes, including any line breaks inside whitespace or comment tokens.
    tokenLength_ = p - start;
    return iNoError;
}

void TPSPascalParser::Next() {
    // realPosition_ is kept after an error, so CurrTokenPos still points at the bad text.
    if (!hasText_ || stopped_) {
        if (!hasText_) realPosition_ = 0;
        tokenLength_ = 0;
        tokenId_ = CSTI_EOF;
        token_.clear();
        originalToken_.clear();
        return;
    }
    for (;;) {
        // This steps past the previous token; skipped comments and whitespace are passed the same
        // way on the loop's next turn.
        realPosition_ += tokenLength_;
        tokenLength_ = 0;
        // Saved before Scan, because Scan advances row_ and lastEnterPos_ across the line breaks
        // of the token it reads.
        const uint32_t tokenRow = row_, tokenLineStart = lastEnterPos_;
        TPSParserErrorKind err = Scan();
        if (err != iNoError) {
            // The error stands at the start of the bad text: an unclosed comment has counted the
            // line breaks inside it, and the column must not be taken from a line start after it.
            row_ = tokenRow;
            lastEnterPos_ = tokenLineStart;
            tokenLength_ = 0;
            tokenId_ = CSTI_EOF;
            token_.clear();
            originalToken_.clear();
            stopped_ = true;
            // The handler runs after the parser is at end of input, so Row, Col and CurrTokenPos
            // give the start of the bad text.
            if (OnParserError) OnParserError(*this, err);
            return;
        }
        std::string_view raw(data_.data() + realPosition_, tokenLength_);
        switch (tokenId_) {
            case CSTIINT_Comment:
                if (!EnableComments) continue;
                token_.assign(raw);
                originalToken_.assign(raw);
                return;
            case CSTIINT_WhiteSpace:
                if (!EnableWhitespaces) continue;
                token_.assign(raw);
                originalToken_.assign(raw);
                return;
            case CSTI_Identifier:
                originalToken_.assign(raw);  // token_ holds the upper-case form already
                return;
            case CSTI_Integer:
            case CSTI_Real:
            case CSTI_String:
            case CSTI_Char:
            case CSTI_HexInt:
                token_.assign(raw);
                originalToken_.assign(raw);
                return;
            // Keywords and signs carry no text; the token id alone identifies them.
            default:
                token_.clear();
                originalToken_.clear();
                return;
        }
    }
}

}  // namespace tv::script
