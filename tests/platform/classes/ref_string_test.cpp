#include "platform/rtl/ref_string.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(RefString, CopiesShareUntilOneIsWritten) {
    AnsiString a(std::string_view("abc"));
    AnsiString b = a;
    EXPECT_TRUE(a.SameReference(b));
    EXPECT_EQ(a.RefCount(), 2);
    b.UniqueData()[0] = 'X';
    EXPECT_EQ(a, std::string_view("abc"));
    EXPECT_EQ(b, std::string_view("Xbc"));
    EXPECT_EQ(a.RefCount(), 1);
    EXPECT_EQ(b.RefCount(), 1);
}

TEST(RefString, TheEmptyStringIsNilAndStillZeroTerminated) {
    UnicodeString s;
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.c_str()[0], u'\0');
    EXPECT_EQ(s.RefCount(), 0);
    UnicodeString t(std::u16string_view(u""));
    EXPECT_TRUE(t.empty());
    s.Append(u"");
    EXPECT_TRUE(s.empty());
}

TEST(RefString, SetLengthKeepsWhatFitsAndZeroesWhatIsNew) {
    AnsiString a(std::string_view("hello"));
    AnsiString shared = a;
    a.SetLength(7);
    EXPECT_EQ(a.view(), std::string_view("hello\0\0", 7));
    EXPECT_EQ(shared, std::string_view("hello"));  // the other holder keeps its text
    a.SetLength(2);
    EXPECT_EQ(a, std::string_view("he"));
    EXPECT_EQ(a.c_str()[2], '\0');
    a.SetLength(-1);
    EXPECT_TRUE(a.empty());
}

TEST(RefString, AppendingInALoopReusesTheBlock) {
    AnsiString s;
    s.Append("x");
    const char* before = nullptr;
    int moves = 0;
    for (int i = 0; i < 1000; ++i) {
        before = s.data();
        s.Append("y");
        if (s.data() != before) ++moves;
    }
    EXPECT_EQ(s.size(), 1001);
    EXPECT_LT(moves, 30);  // grows geometrically, not once per append
    AnsiString copy = s;
    s.Append("z");  // a shared block is never written in place
    EXPECT_EQ(copy.size(), 1001);
    EXPECT_EQ((copy + std::string_view("!")).size(), 1002);
}

TEST(RefString, AStringAppendsItsOwnCharacters) {
    // A block with no room left moves before the text taken from it is copied.
    AnsiString s(std::string_view("abc"));
    s.Append(s.view());
    EXPECT_EQ(s.view(), "abcabc");
    s.Append(s.view().substr(1, 2));  // room left: the characters are copied in place
    EXPECT_EQ(s.view(), "abcabcbc");
    UnicodeString w(std::u16string_view(u"xy"));
    w += w.view().substr(1);
    EXPECT_EQ(w.view(), u"xyy");
}

// A text of `n` characters appended to itself: with no room (the block moved first) and in place.
template <class S, class Text>
void ExpectAppendedToItself(const Text& text) {
    S grown{typename S::View(text)};
    grown.Append(grown.view());
    S roomy = S::WithRoom(text, static_cast<int32_t>(text.size()));
    ASSERT_TRUE(roomy.AppendInPlace(roomy.view()));
    for (const S* s : {&grown, &roomy}) {
        EXPECT_EQ(s->view(), text + text) << text.size();
        EXPECT_EQ(s->c_str()[2 * text.size()], 0) << text.size();
    }
}

TEST(RefString, TextsAroundTheLengthCopiedCharacterByCharacterAppendWhole) {
    // Up to 32 bytes are copied a character at a time, longer texts by a block move.
    for (const size_t n : {1u, 15u, 16u, 17u, 31u, 32u, 33u}) {
        std::string a;
        std::u16string w;
        for (size_t i = 0; i < n; ++i) {
            a += static_cast<char>('a' + i % 26);
            w += static_cast<char16_t>(0x100 + i);
        }
        ExpectAppendedToItself<AnsiString>(a);
        ExpectAppendedToItself<UnicodeString>(w);
    }
}

TEST(RefString, AStringThatGrewTakesShortPiecesInPlace) {
    // '(' + a long text + ',' + a long text + ')': each short piece after a growth goes in place.
    const std::u16string longText(100, u'z');
    UnicodeString s(std::u16string_view(u"("));
    s.Append(longText);
    const char16_t* grown = s.data();
    s.Append(u",");
    EXPECT_EQ(s.data(), grown);
    s.Append(longText);
    grown = s.data();
    s.Append(u")");
    EXPECT_EQ(s.data(), grown);
    EXPECT_EQ(s.view(), u"(" + longText + u"," + longText + u")");
    // A string made by one append to nothing holds no more than its text.
    AnsiString once;
    once.Append("abc");
    EXPECT_FALSE(once.AppendInPlace("d"));
    EXPECT_EQ(once.view(), "abc");
}

TEST(RefString, AppendInPlaceOnlyWritesCharactersOfItsOwnWithRoom) {
    AnsiString s(std::string_view("ab"));
    s.Append("c");  // grown: room now
    ASSERT_TRUE(s.AppendInPlace("de"));
    EXPECT_EQ(s.view(), "abcde");
    EXPECT_EQ(s.c_str()[5], '\0');
    ASSERT_TRUE(s.AppendInPlace(s.view().substr(0, 2)));
    EXPECT_EQ(s.view(), "abcdeab");
    const AnsiString shared = s;
    EXPECT_FALSE(s.AppendInPlace("x")) << "shared characters are never written";
    EXPECT_EQ(shared.view(), "abcdeab");
    EXPECT_FALSE(s.AppendInPlace(std::string(64, 'y'))) << "no room for it";
    EXPECT_EQ(s.view(), "abcdeab");
    AnsiString empty;
    EXPECT_FALSE(empty.AppendInPlace("x"));
    EXPECT_TRUE(empty.empty());
}

TEST(RefString, PrependInPlaceOnlyWritesCharactersOfItsOwnWithRoom) {
    UnicodeString s(std::u16string_view(u"cd"));
    s.Append(u"e");  // grown: room now
    ASSERT_TRUE(s.PrependInPlace(u"ab"));
    EXPECT_EQ(s.view(), u"abcde");
    EXPECT_EQ(s.c_str()[5], u'\0');
    EXPECT_FALSE(s.PrependInPlace(s.view().substr(3))) << "its own characters would move under it";
    const UnicodeString shared = s;
    EXPECT_FALSE(s.PrependInPlace(u"x")) << "shared characters are never written";
    EXPECT_EQ(shared.view(), u"abcde");
    UnicodeString alone(std::u16string_view(u"q"));
    alone.Append(u"r");
    EXPECT_FALSE(alone.PrependInPlace(std::u16string(64, u'y'))) << "no room for it";
    EXPECT_EQ(alone.view(), u"qr");
    UnicodeString empty;
    EXPECT_FALSE(empty.PrependInPlace(u"x"));
    EXPECT_TRUE(empty.empty());
}

TEST(RefString, ComparisonIsByCharacters) {
    EXPECT_EQ(UnicodeString(std::u16string_view(u"ab")), UnicodeString(std::u16string_view(u"ab")));
    EXPECT_LT(AnsiString(std::string_view("ab")), AnsiString(std::string_view("b")));
}

}  // namespace
}  // namespace tv
