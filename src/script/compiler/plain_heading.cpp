#include "script/compiler/plain_heading.h"

namespace tv::script {

namespace {

// The blanks the reader steps over; any other character ends a word or is a sign it reads.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads the text word by word and sign by sign as the parser's scanner would.
class TPlainReader {
public:
    explicit TPlainReader(std::string_view text) : fText(text) {}

    // The next word (empty when the next thing is not a word).
    std::string_view Word() {
        SkipBlanks();
        const size_t start = fAt;
        if (fAt < fText.size() && IsLetter(fText[fAt]))
            while (fAt < fText.size() && (IsLetter(fText[fAt]) || IsDigit(fText[fAt]))) ++fAt;
        return fText.substr(start, fAt - start);
    }
    // The next word when it is an identifier, not a keyword.
    std::string_view Identifier() {
        const std::string_view w = Word();
        return !w.empty() && KeywordOf(w) == CSTI_Identifier ? w : std::string_view();
    }
    // Takes the sign when it comes next ("(" only when it does not open a comment).
    bool Sign(char sign) {
        if (CommentNext()) return false;
        if (fAt >= fText.size() || fText[fAt] != sign) return false;
        ++fAt;
        return true;
    }
    // A comment comes next: the parser would read on after it.
    bool CommentNext() {
        SkipBlanks();
        const std::string_view rest = fText.substr(fAt);
        return rest.starts_with('{') || rest.starts_with("(*") || rest.starts_with("//");
    }
    // The keyword the next word is (CSTI_Identifier for another word), the word left unread unless
    // it is one of the two or three keywords asked for.
    TPSPasToken TakeKeyword(std::initializer_list<TPSPasToken> wanted) {
        const size_t at = fAt;
        const std::string_view w = Word();
        const TPSPasToken t = w.empty() ? CSTI_EOF : KeywordOf(w);
        for (TPSPasToken k : wanted)
            if (t == k) return t;
        fAt = at;
        return CSTI_Identifier;
    }

    static TPSPasToken KeywordOf(std::string_view word) {
        if (word.size() > kLongestKeyword) return CSTI_Identifier;
        char upper[kLongestKeyword];
        for (size_t i = 0; i < word.size(); ++i)
            upper[i] = word[i] >= 'a' && word[i] <= 'z' ? static_cast<char>(word[i] - 32) : word[i];
        return KeywordToken({upper, word.size()});
    }

private:
    void SkipBlanks() {
        while (fAt < fText.size() && IsBlank(fText[fAt])) ++fAt;
    }

    std::string_view fText;
    size_t fAt = 0;
};

}  // namespace

bool ReadPlainHeading(std::string_view text, TPlainHeading& out) {
    TPlainReader r(text);
    out = {};
    out.Kind = TPlainReader::KeywordOf(r.Word());
    if (out.Kind != CSTII_procedure && out.Kind != CSTII_function && out.Kind != CSTII_constructor)
        return false;
    out.Name = r.Identifier();
    // The parser reads one token past the name, over any comment: a procedure's parameters may
    // follow one.
    if (out.Name.empty() || r.CommentNext()) return false;
    auto typeName = [&]() {
        const std::string_view t = r.Identifier();
        if (t.empty() || out.TypeNameCount == TPlainHeading::kMaxTypeNames) return false;
        out.TypeNames[out.TypeNameCount++] = t;
        return true;
    };
    if (r.Sign('(') && !r.Sign(')')) {
        for (;;) {
            r.TakeKeyword({CSTII_const, CSTII_var, CSTII_out});
            do {
                if (r.Identifier().empty()) return false;
            } while (r.Sign(','));
            if (!r.Sign(':') || !typeName()) return false;
            if (r.Sign(';')) continue;
            if (!r.Sign(')')) return false;
            break;
        }
    }
    if (out.Kind != CSTII_function) return true;
    return r.Sign(':') && typeName();
}

}  // namespace tv::script
