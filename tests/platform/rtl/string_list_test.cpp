/*
 * Checks TStringList and its abstract base TStrings through their public members, mostly by
 * running tables of cases in loops. The helpers read a list back as a vector, fill one from
 * literals, and turn an EStringListError into its message. Where an answer depends on ordering,
 * the test recomputes it on its own, either with a binary search over SwedishCompareStr or
 * SwedishCompareText or by comparing names directly. It then checks the list's results against
 * that answer, in one test after each of a series of changes. One test runs its lookups in a child
 * process, so it can see whether they opened the Swedish collator.
 */
#include "platform/rtl/string_list.h"

#include "platform/rtl/class_info.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/swedish_order.h"
#include "platform/rtl/text_file.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tv {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Reads each line back through Count and Strings, so a fault in either shows up in every
// table-driven test.
std::vector<std::string> Lines(const TStrings& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
    return lines;
}

void Fill(TStrings& list, std::initializer_list<const char*> lines) {
    for (const char* line : lines) list.Add(line);
}

// Returns the message of an EStringListError, or "(no error)" if the action finishes. Any other
// exception passes through and fails the test.
template <typename F>
std::string ErrorOf(F&& action) {
    try {
        action();
    } catch (const EStringListError& e) {
        return e.Message;
    }
    return "(no error)";
}

// ---- CommaText and DelimitedText ----

struct JoinCase {
    std::vector<std::string> lines;
    const char* commaText;
};
// Each row pairs lines with the CommaText they must produce. A line is quoted when it is the only
// line and empty, or when it holds a blank, a comma, a quote or a control character.
const JoinCase kJoinCases[] = {
    {{"a", "b"}, "a,b"},
    {{}, ""},
    {{""}, "\"\""},                          // one empty line: two quotes
    {{"", "x"}, ",x"},                       // an empty line among others stays bare
    {{"a b", "c"}, "\"a b\",c"},             // a blank forces quotes
    {{"a,b"}, "\"a,b\""},                    // so does the delimiter
    {{"say \"hi\""}, "\"say \"\"hi\"\"\""},  // quotes inside are doubled
    {{"tab\there"}, "\"tab\there\""},        // control characters too
    {{"åäö€"}, "åäö€"},                      // letters beyond ASCII need no quotes
};

TEST(StringList, CommaTextQuotesWhatWouldOtherwiseSplit) {
    for (const auto& c : kJoinCases) {
        TStringList list;
        for (const auto& line : c.lines) list.Add(line);
        EXPECT_EQ(list.CommaText(), c.commaText);
    }
}

struct SplitCase {
    const char* text;
    std::vector<std::string> lines;
};
// The reverse direction, including input no list would produce: stray blanks, an unclosed quote,
// and line breaks, which also split.
const SplitCase kCommaSplitCases[] = {
    {"a,b,c", {"a", "b", "c"}},
    {"", {}},
    {"   ", {}},
    {"a b", {"a", "b"}},        // a blank separates as the delimiter does
    {"  a , b  ", {"a", "b"}},  // blanks around items are dropped
    {"a,,b", {"a", "", "b"}},
    {"a,", {"a", ""}},  // a delimiter at the end adds an empty line
    {",a", {"", "a"}},
    {"\"a b\",c", {"a b", "c"}},
    {"\"a\"\"b\"", {"a\"b"}},  // a doubled quote is one quote
    {"\"\"", {""}},
    {"\"a b\"c", {"a b", "c"}},            // text right after a closing quote is a new item
    {"\"never closed", {"never closed"}},  // an unclosed quote keeps all of its text
    {"x\r\ny", {"x", "y"}},
};

TEST(StringList, CommaTextSplitsByTheQuotingRules) {
    for (const auto& c : kCommaSplitCases) {
        TStringList list;
        list.SetCommaText(c.text);
        EXPECT_THAT(Lines(list), ElementsAreArray(c.lines)) << c.text;
    }
}

TEST(StringList, CommaTextRoundTripsAwkwardLines) {
    TStringList list;
    // One line of each awkward kind: blanks, an empty line, a comma, quotes, a leading blank and a
    // control character. Joining and then splitting must give back the same lines.
    Fill(list, {"plain", "two words", "", "comma,inside", "\"quoted\"", " lead", "tab\t"});
    TStringList copy;
    copy.SetCommaText(list.CommaText());
    EXPECT_EQ(Lines(copy), Lines(list));
}

TEST(StringList, CommaTextIgnoresTheListsOwnDelimiterAndQuote) {
    TStringList list;
    list.SetDelimiter(u';');
    list.SetQuoteChar(u'\'');
    Fill(list, {"a b", "c"});
    // CommaText keeps to the comma and the double quote whatever the list is set to, while
    // DelimitedText uses the list's own ';' and '\''.
    EXPECT_EQ(list.CommaText(), "\"a b\",c");
    EXPECT_EQ(list.DelimitedText(), "'a b';c");
}

TEST(StringList, StrictDelimiterSplitsOnlyAtTheDelimiter) {
    TStringList list;
    list.SetDelimiter(u';');
    list.SetStrictDelimiter(true);
    // With a strict delimiter, blanks belong to the items and only ';' splits, yet a quoted item
    // still keeps the ';' inside it.
    list.SetDelimitedText(" a b ;c;;\"q;x\"");
    EXPECT_THAT(Lines(list), ElementsAre(" a b ", "c", "", "q;x"));
    EXPECT_EQ(list.DelimitedText(), " a b ;c;;\"q;x\"");  // blanks need no quotes when strict
}

TEST(StringList, DelimiterBeyondAsciiSplitsTheUtf8Text) {
    TStringList list;
    // Delimiter and quote are set as char16_t values while the text is UTF-8, so each must be
    // matched as its multi-byte sequence in the text.
    list.SetDelimiter(u'§');
    list.SetQuoteChar(u'«');
    list.SetDelimitedText("åa§«x§y«§ö");
    EXPECT_THAT(Lines(list), ElementsAre("åa", "x§y", "ö"));
    EXPECT_EQ(list.DelimitedText(), "åa§«x§y«§ö");
    EXPECT_EQ(list.Delimiter(), u'§');
}

// ---- Values, Names, ValueFromIndex ----

TEST(StringList, NamesAndValuesReadTheFirstSeparator) {
    TStringList list;
    Fill(list, {"a=1", "B=2", "plain", "d=", "=e", "x=y=z"});
    struct Row {
        int index;
        const char* name;
        const char* valueFromIndex;
    };
    // Only the first '=' separates, so "x=y=z" has name x and value y=z. "plain" has neither a
    // name nor a value, and "=e" has an empty name.
    const Row rows[] = {{0, "a", "1"}, {1, "B", "2"}, {2, "", ""},
                        {3, "d", ""},  {4, "", "e"},  {5, "x", "y=z"}};
    for (const auto& r : rows) {
        EXPECT_EQ(list.Names(r.index), r.name) << r.index;
        EXPECT_EQ(list.ValueFromIndex(r.index), r.valueFromIndex) << r.index;
    }
    // An index of -1 gives an empty value instead of a list index error.
    EXPECT_EQ(list.ValueFromIndex(-1), "");

    struct Lookup {
        const char* name;
        int index;
        const char* value;
    };
    const Lookup lookups[] = {
        {"a", 0, "1"},     {"b", 1, "2"},  // names compare without regard to case
        {"plain", -1, ""},                 // a line without a separator has no name
        {"x", 5, "y=z"},   {"missing", -1, ""},
    };
    for (const auto& l : lookups) {
        EXPECT_EQ(list.IndexOfName(l.name), l.index) << l.name;
        EXPECT_EQ(list.Values(l.name), l.value) << l.name;
    }
}

// A list of its own storage: the look-ups of the base class itself.
class TVectorStrings : public TStrings {
public:
    // Overrides only the three storage members, so IndexOfName and Values on this class run the
    // base's own lookups, which are compared with TStringList's.
    std::vector<std::string> lines;

protected:
    // at() bounds-checks the index, so an out-of-range lookup throws std::out_of_range instead of
    // reading past the vector.
    std::string Get(int index) const override { return lines.at(static_cast<size_t>(index)); }
    int GetCount() const override { return static_cast<int>(lines.size()); }
    void Insert(int index, std::string_view s) override {
        lines.insert(lines.begin() + index, std::string(s));
    }
};

// Names compared for equality alone find what the Swedish order finds equal, and open no collator
// (its library's data is loaded only for ordering).
struct EqualityLookup {
    const char* name;
    int index;          // without regard to case
    int caseSensitive;  // in a case-sensitive list
};
const char* const kNamedLines[] = {"Åberg=1", "ärlig=2",     "Comments=3", "CompanyName=4",
                                   "Ede=5",   "a\xCC\x8A=6", "Über=7"};
// Each row gives the index expected in a case-insensitive list and in a case-sensitive one, with
// -1 for not found. A name that differs by an accent, by one letter, or that is only a prefix of a
// line's name, matches nothing.
const EqualityLookup kEqualityLookups[] = {
    {"ÅBERG", 0, -1},      {"Åberg", 0, 0},     {"ÄRLIG", 1, -1},     {"companyname", 3, -1},
    {"CompanyName", 3, 3}, {"Éde", -1, -1},     {"A\xCC\x8A", 5, -1}, {"å", -1, -1},
    {"Yber", -1, -1},      {"Comment", -1, -1}, {"", -1, -1},
};

// Builds four lists from the same lines: case-insensitive, case-sensitive, the base class, and one
// holding names alone. Returns 1 if any lookup disagrees with the table, 2 if the lookups opened
// the collator, otherwise 0, so the exit code tells which check failed.
int LookUpByEqualityAlone() {
    TStringList list, cased, names;
    TVectorStrings base;
    cased.SetCaseSensitive(true);
    for (const char* line : kNamedLines) {
        list.Add(line);
        cased.Add(line);
        base.Add(line);
        // Keeps only the text before '=', so IndexOf on whole lines is checked against the same
        // names.
        names.Add(std::string(line).substr(0, std::string(line).find('=')));
    }
    for (const EqualityLookup& l : kEqualityLookups) {
        const bool found = list.IndexOfName(l.name) == l.index && base.IndexOfName(l.name) == l.index &&
                           cased.IndexOfName(l.name) == l.caseSensitive && names.IndexOf(l.name) == l.index &&
                           base.Values(l.name) == (l.index < 0 ? "" : std::to_string(l.index + 1));
        if (!found) return 1;
    }
    return SwedishCollatorOpened() ? 2 : 0;
}

TEST(StringList, LookUpsCompareForEqualityWithoutTheCollator) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a process of its own: nothing opened it yet
    // Running in the child means SwedishCollatorOpened reports only these lookups, not anything
    // this process sorted earlier.
    EXPECT_EXIT(std::exit(LookUpByEqualityAlone()), ::testing::ExitedWithCode(0), "");
    // The table's answers are the order's own: the first line whose name it finds equal.
    for (const EqualityLookup& l : kEqualityLookups) {
        int index = -1, caseSensitive = -1;
        // Walks from the last line to the first, so the index left at the end is the first line
        // found equal, the same first-match rule the lists follow.
        for (int i = static_cast<int>(std::size(kNamedLines)) - 1; i >= 0; --i) {
            const std::string line = kNamedLines[i];
            const std::string name = line.substr(0, line.find('='));
            if (SwedishCompareText(name, l.name) == 0) index = i;
            if (SwedishCompareStr(name, l.name) == 0) caseSensitive = i;
        }
        EXPECT_EQ(index, l.index) << l.name;
        EXPECT_EQ(caseSensitive, l.caseSensitive) << l.name;
    }
}

TEST(StringList, SettingValuesReplacesAddsAndDeletes) {
    TStringList list;
    Fill(list, {"a=1", "b=2"});
    list.SetValues("B", "two");  // replaces the line, under the name as given now
    list.SetValues("c", "3");    // a new name goes to the end
    list.SetValues("a", "");     // an empty value deletes the line
    list.SetValues("zz", "");    // and deleting a missing name does nothing
    EXPECT_THAT(Lines(list), ElementsAre("B=two", "c=3"));

    // Keeps the name at index 1 and replaces only the text after '='.
    list.SetValueFromIndex(1, "33");
    list.SetValueFromIndex(-1, "new");  // no line: a new one with an empty name
    EXPECT_THAT(Lines(list), ElementsAre("B=two", "c=33", "=new"));
}

TEST(StringList, CaseSensitiveListsAndOtherSeparators) {
    TStringList list;
    list.SetCaseSensitive(true);
    list.SetNameValueSeparator(u':');
    Fill(list, {"Key:1", "key:2", "a=b:c"});
    // The list is case-sensitive, so "key" matches only the second line and "KEY" matches nothing.
    EXPECT_EQ(list.Values("key"), "2");
    EXPECT_EQ(list.Values("KEY"), "");
    // With ':' as the separator, '=' is ordinary text, so the third line's name is "a=b".
    EXPECT_EQ(list.Values("a=b"), "c");
}

TEST(StringList, ValuesOnASortedListAreRefusedWithoutAStrayLine) {
    TStringList list;
    list.SetSorted(true);
    Fill(list, {"b=2", "a=1"});
    // Setting a value is refused on a sorted list whether the name is new or already present. The
    // next check shows that no line from a half-done add stays behind.
    EXPECT_EQ(ErrorOf([&] { list.SetValues("c", "3"); }), kSortedListError);
    EXPECT_EQ(ErrorOf([&] { list.SetValues("a", "9"); }), kSortedListError);
    EXPECT_THAT(Lines(list), ElementsAre("a=1", "b=2"));
    list.SetValues("a", "");  // deleting needs no place
    EXPECT_THAT(Lines(list), ElementsAre("b=2"));
}

// ---- Sorted, Duplicates, Find ----

struct SortedCase {
    const char* rule;
    TDuplicates duplicates;
    bool caseSensitive;
    std::vector<std::string> adds;
    std::vector<int> returned;  // -1: refused
    std::vector<std::string> lines;
};
// Worked example for dupAccept: b goes to 0, a to 0, A lands before the equal a at 0, and the last
// a before A. That leaves a, A, a, b, with every Add returning 0.
const SortedCase kSortedCases[] = {
    {"dupIgnore keeps one and returns its index",
     TDuplicates::dupIgnore,
     false,
     {"b", "a", "c", "A"},
     {0, 0, 2, 0},
     {"a", "b", "c"}},
    {"dupAccept adds an equal line before the first equal one",
     TDuplicates::dupAccept,
     false,
     {"b", "a", "A", "a"},
     {0, 0, 0, 0},
     {"a", "A", "a", "b"}},
    {"dupError refuses an equal line", TDuplicates::dupError, false, {"x", "X", "y"}, {0, -1, 1}, {"x", "y"}},
    {"case-sensitive: different case is not a duplicate, small first",
     TDuplicates::dupError,
     true,
     {"X", "x", "b"},
     {0, 0, 0},
     {"b", "x", "X"}},
    {"letters beyond ASCII fold too",
     TDuplicates::dupIgnore,
     false,
     {"Öl", "öl", "Åsa", "zeta"},
     {0, 0, 0, 0},
     {"zeta", "Åsa", "Öl"}},
};

TEST(StringList, SortedListsPlaceLinesAndApplyDuplicates) {
    for (const auto& c : kSortedCases) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.duplicates);
        list.SetCaseSensitive(c.caseSensitive);
        std::vector<int> returned;
        for (const auto& s : c.adds) {
            // A refused Add must raise with kDuplicateString. It is recorded as -1, so returned
            // stays in step with adds.
            try {
                returned.push_back(list.Add(s));
            } catch (const EStringListError& e) {
                EXPECT_EQ(e.Message, kDuplicateString) << c.rule;
                returned.push_back(-1);
            }
        }
        EXPECT_EQ(returned, c.returned) << c.rule;
        EXPECT_EQ(Lines(list), c.lines) << c.rule;
    }
}

TEST(StringList, FindGivesTheIndexOrWhereTheLineWouldGo) {
    TStringList list;
    list.SetSorted(true);
    Fill(list, {"e", "a", "c"});
    struct Row {
        const char* s;
        bool found;
        int index;
    };
    // On a miss, Find still sets index to where the line would go: d falls between c (1) and e
    // (2), giving 2; the empty text gives 0; z, past the end, gives 3.
    const Row rows[] = {{"c", true, 1}, {"C", true, 1}, {"d", false, 2}, {"", false, 0}, {"z", false, 3}};
    for (const auto& r : rows) {
        // Starts at -99, so a Find that left index untouched would fail the index check.
        int index = -99;
        EXPECT_EQ(list.Find(r.s, index), r.found) << r.s;
        EXPECT_EQ(index, r.index) << r.s;
    }
    // The list ignores case, so E finds e at 2, while b is simply absent.
    EXPECT_EQ(list.IndexOf("E"), 2);
    EXPECT_EQ(list.IndexOf("b"), -1);
}

// Find as a binary search comparing the texts themselves (SwedishCompareStr or SwedishCompareText).
std::pair<bool, int> FindByComparingTexts(const std::vector<std::string>& lines, const std::string& s,
                                          bool caseSensitive) {
    // A lower-bound search: on an equal line it keeps moving left. low therefore ends at the first
    // line not below s, which is both the first equal line and the insertion point.
    bool found = false;
    int low = 0, high = static_cast<int>(lines.size()) - 1;
    while (low <= high) {
        // Computing the midpoint from low and the half-difference keeps the sum from overflowing
        // int.
        const int mid = low + (high - low) / 2;
        const std::string& line = lines[static_cast<size_t>(mid)];
        const int c = caseSensitive ? SwedishCompareStr(line, s) : SwedishCompareText(line, s);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            found = found || c == 0;
        }
    }
    return {found, low};
}

// Orders two lines from the last to the first by their texts' bytes (no Swedish order).
int Descending(TStringList& list, int a, int b) {
    return list.Strings(b).compare(list.Strings(a));
}

// A sorted list keeps what it needs for Find up to date through every change of its lines: after
// each, its lines (in another case too) and texts between them are found as comparing the texts
// themselves finds them (even where a change left the lines out of order).
TEST(StringList, FindAfterEachChangeOfASortedList) {
    struct Change {
        const char* what;
        std::function<void(TStringList&)> make;
    };
    const Change changes[] = {
        {"add", [](TStringList& l) { l.Add("bb"); }},
        {"add beyond ASCII", [](TStringList& l) { l.Add("Ärlig"); }},
        {"add with a control character", [](TStringList& l) { l.Add("c\x01"); }},
        // Texts of 63 characters and longer: a sought key of 64 bytes and more lies in a string.
        {"add long lines that differ past their heads",
         [](TStringList& l) {
             l.Add(std::string(63, 'm')), l.Add(std::string(64, 'm') + "b"), l.Add(std::string(80, 'M'));
         }},
        {"delete", [](TStringList& l) { l.Delete(1); }},
        {"exchange", [](TStringList& l) { l.Exchange(0, 4); }},
        {"case-sensitive", [](TStringList& l) { l.SetCaseSensitive(true); }},
        {"clear and add", [](TStringList& l) { l.Clear(), l.Add("Q"), l.Add("p"), l.Add("P"); }},
        {"unsorted, changed, sorted",
         [](TStringList& l) {
             l.SetSorted(false);
             l.Insert(0, "zz");
             l.SetStrings(1, "A");
             l.Move(0, 1);
             l.SetSorted(true);
         }},
        // CustomSort leaves a sorted list as it is; an unsorted one keeps its new order until
        // sorting is turned on, or the comparison itself turns it on (the lines then lie in the
        // custom order, each with its own key).
        {"custom-sorted while sorted", [](TStringList& l) { l.CustomSort(Descending); }},
        {"unsorted, custom-sorted, sorted",
         [](TStringList& l) {
             l.SetSorted(false);
             l.CustomSort(Descending);
             l.SetSorted(true);
         }},
        {"sorting turned on by the custom comparison",
         [](TStringList& l) {
             l.SetSorted(false);
             l.CustomSort([](TStringList& list, int a, int b) {
                 list.SetSorted(true);
                 return Descending(list, a, b);
             });
         }},
    };
    // Accepting duplicates lets every change add its lines, so equal lines and their case variants
    // are part of what Find must handle.
    TStringList list;
    list.SetDuplicates(TDuplicates::dupAccept);
    Fill(list, {"d", "Åsa", "b", "a", "c"});
    list.SetSorted(true);
    for (const Change& change : changes) {
        change.make(list);
        const std::vector<std::string> lines = Lines(list);
        std::vector<std::string> probes = lines;
        // For each line, the probes are the line itself, a text just after it, and one with an
        // extra leading letter. Fixed edge texts are added on top, so both hits and the insertion
        // points between lines are checked.
        for (const std::string& line : lines) probes.push_back(line + "0"), probes.push_back("A" + line);
        probes.insert(probes.end(), {"", "B", "ÅSA", "zzz", "c\x01"});
        for (const std::string& probe : probes) {
            // The expected answer uses the list's current case sensitivity, which the
            // case-sensitive change switches on for all later rounds.
            const auto [found, at] = FindByComparingTexts(lines, probe, list.CaseSensitive());
            int index = -1;
            EXPECT_EQ(list.Find(probe, index), found) << change.what << ": " << probe;
            EXPECT_EQ(index, at) << change.what << ": " << probe;
        }
    }
}

// Sorted lists follow Swedish order (Z, Å, Ä, Ö; accents beside their letters); Find and IndexOf
// match without regard to case as before, sorted or not.
TEST(StringList, SortedListsFollowSwedishOrder) {
    TStringList sorted;
    sorted.SetSorted(true);
    Fill(sorted, {"Öberg", "Zorn", "Ärlig", "Åberg", "Östen", "adam", "Éva", "Eva", "Ulla", "Yngve", "Über"});
    EXPECT_THAT(Lines(sorted), ElementsAre("adam", "Eva", "Éva", "Ulla", "Über", "Yngve", "Zorn", "Åberg",
                                           "Ärlig", "Öberg", "Östen"));
    int index = -1;
    // ÅBERG matches Åberg at 7 regardless of case. Ålund is absent and would go at 8, after Åberg
    // and before Ärlig.
    EXPECT_TRUE(sorted.Find("ÅBERG", index));
    EXPECT_EQ(index, 7);
    EXPECT_FALSE(sorted.Find("Ålund", index));
    EXPECT_EQ(index, 8);
    EXPECT_EQ(sorted.IndexOf("ärlig"), 8);

    TStringList unsorted;
    Fill(unsorted, {"Öberg", "Zorn", "Ärlig", "Åberg"});
    // An unsorted list still finds the line regardless of case.
    EXPECT_EQ(unsorted.IndexOf("åBERG"), 3);
    unsorted.Sort();
    EXPECT_THAT(Lines(unsorted), ElementsAre("Zorn", "Åberg", "Ärlig", "Öberg"));
}

TEST(StringList, TurningSortingOnSortsButKeepsExistingDuplicates) {
    TStringList list;
    Fill(list, {"b", "C", "a", "b"});
    list.SetSorted(true);
    EXPECT_THAT(Lines(list), ElementsAre("a", "b", "b", "C"));
    // A sorted list refuses both Insert and SetStrings with kSortedListError. Once sorting is off,
    // the same Insert works.
    EXPECT_EQ(ErrorOf([&] { list.Insert(0, "z"); }), kSortedListError);
    EXPECT_EQ(ErrorOf([&] { list.SetStrings(0, "z"); }), kSortedListError);
    list.SetSorted(false);
    list.Insert(0, "z");
    EXPECT_EQ(list.Strings(0), "z");
}

TEST(StringList, ChangingCaseSensitivitySortsASortedListAgain) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(TDuplicates::dupAccept);
    Fill(list, {"b", "B", "a"});
    EXPECT_THAT(Lines(list), ElementsAre("a", "B", "b"));
    list.SetCaseSensitive(true);
    // Case-sensitive order puts the small letter first, so b moves before B, and IndexOf now
    // matches only the exact B.
    EXPECT_THAT(Lines(list), ElementsAre("a", "b", "B"));
    EXPECT_EQ(list.IndexOf("B"), 2);
}

TEST(StringList, SortKeepsEqualLinesInTheirOrderAndObjectsWithTheirLines) {
    TStringList list;
    TStringList o1, o2, o3;
    list.AddObject("b", &o1);
    list.AddObject("A", &o2);
    list.AddObject("a", &o3);
    list.Sort();
    // The sort is stable: A and a compare equal, so A stays before a as they were added, and each
    // object moves with its line.
    EXPECT_THAT(Lines(list), ElementsAre("A", "a", "b"));
    EXPECT_EQ(list.Objects(0), &o2);
    EXPECT_EQ(list.Objects(1), &o3);
    EXPECT_EQ(list.Objects(2), &o1);
    EXPECT_EQ(list.IndexOfObject(&o1), 2);
    // Every line carries an object, so a search for nullptr finds none.
    EXPECT_EQ(list.IndexOfObject(nullptr), -1);
}

TEST(StringList, CustomSortSurvivesAComparisonThatIsNotAnOrder) {
    TStringList list;
    Fill(list, {"ccc", "a", "bb", "dddd", "e"});
    // The comparison orders by length, so a and e tie at 1 and keep their order.
    list.CustomSort(
        [](TStringList& l, int i, int j) { return int(l.Strings(i).size()) - int(l.Strings(j).size()); });
    EXPECT_THAT(Lines(list), ElementsAre("a", "e", "bb", "ccc", "dddd"));

    int calls = 0;
    // Cycles through 0, 1 and -1 whatever the arguments, so the answers contradict each other. The
    // sort must still end with a reordering of the same five lines.
    list.CustomSort([&](TStringList&, int, int) { return (++calls % 3) - 1; });  // answers at random
    std::vector<std::string> lines = Lines(list);
    std::sort(lines.begin(), lines.end());
    EXPECT_THAT(lines, ElementsAre("a", "bb", "ccc", "dddd", "e"));  // nothing lost or doubled

    auto before = Lines(list);
    EXPECT_THROW(list.CustomSort([](TStringList&, int, int) -> int { throw Exception("stop"); }), Exception);
    EXPECT_EQ(Lines(list), before);  // a failed sort leaves the order as it was
}

// ---- indexes and moves ----

TEST(StringList, BadIndexesRaiseTheListError) {
    TStringList list;
    Fill(list, {"a", "b", "c"});
    EXPECT_EQ(ErrorOf([&] { list.Strings(3); }), "List index out of bounds (3)");
    EXPECT_EQ(ErrorOf([&] { list.Delete(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(ErrorOf([&] { list.Insert(4, "x"); }), "List index out of bounds (4)");
    EXPECT_EQ(ErrorOf([&] { list.Objects(7); }), "List index out of bounds (7)");
    EXPECT_EQ(ErrorOf([&] { list.Exchange(0, 3); }), "List index out of bounds (3)");
    // A capacity below the current count of 3 is refused with its own message.
    EXPECT_EQ(ErrorOf([&] { list.SetCapacity(2); }), "List capacity out of bounds (2)");
    list.Insert(3, "d");  // inserting at the end is fine
    EXPECT_THAT(Lines(list), ElementsAre("a", "b", "c", "d"));
}

TEST(StringList, MoveAndExchange) {
    TStringList list;
    Fill(list, {"a", "b", "c", "d"});
    // Move removes the line and inserts it at the new index: a moved from 0 to 2 gives b, c, a, d.
    list.Move(0, 2);
    EXPECT_THAT(Lines(list), ElementsAre("b", "c", "a", "d"));
    list.Move(3, 0);
    EXPECT_THAT(Lines(list), ElementsAre("d", "b", "c", "a"));
    list.Exchange(0, 3);
    EXPECT_THAT(Lines(list), ElementsAre("a", "b", "c", "d"));
}

TEST(StringList, ARefusedMoveLosesNoLine) {
    TStringList list;
    Fill(list, {"a", "b", "c"});
    // Index 3 is out of range for three lines, so the move raises and every line stays.
    EXPECT_EQ(ErrorOf([&] { list.Move(0, 3); }), "List index out of bounds (3)");
    EXPECT_THAT(Lines(list), ElementsAre("a", "b", "c"));
    list.SetSorted(true);
    EXPECT_EQ(ErrorOf([&] { list.Move(0, 2); }), kSortedListError);
    EXPECT_THAT(Lines(list), ElementsAre("a", "b", "c"));
    list.Move(1, 1);  // a move to where the line is changes nothing, sorted or not
}

// ---- Text ----

TEST(StringList, TextJoinsWithCrLfAndSplitsAtAnyLineEnd) {
    TStringList list;
    Fill(list, {"a", "", "b"});
    // Every line, the last one too, ends with CRLF.
    EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");

    // CRLF, LF and CR each end a line, LF followed by CR counts as two ends, and a final line end
    // adds no empty line after it.
    const SplitCase cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"", {}},
        {"\r\n", {""}},
        {"a\r\n\r\n", {"a", ""}},
    };
    for (const auto& c : cases) {
        list.SetText(c.text);
        EXPECT_THAT(Lines(list), ElementsAreArray(c.lines)) << c.text;
    }
    list.SetText(std::string("x\0y", 3));  // a NUL character is kept, not an end
    EXPECT_EQ(list.Strings(0), std::string("x\0y", 3));
}

// ---- OnChanging / OnChange ----

struct ChangeCase {
    // The number of OnChanging and OnChange calls that one run of the operation must make.
    const char* operation;
    void (*run)(TStringList&);
    int changing, changed;
};
// Each operation reports once, however many lines it touches. Nested BeginUpdate and EndUpdate
// report once, at the outer EndUpdate. Setting a value under a new name reports twice, while a
// Clear of an already empty list and an unmatched EndUpdate report nothing.
const ChangeCase kChangeCases[] = {
    {"Add", [](TStringList& l) { l.Add("x"); }, 1, 1},
    {"Insert", [](TStringList& l) { l.Insert(0, "x"); }, 1, 1},
    {"Delete", [](TStringList& l) { l.Delete(0); }, 1, 1},
    {"Clear", [](TStringList& l) { l.Clear(); }, 1, 1},
    {"Strings[i] :=", [](TStringList& l) { l.SetStrings(0, "x"); }, 1, 1},
    {"Objects[i] :=", [](TStringList& l) { l.SetObjects(0, &l); }, 1, 1},
    {"Exchange", [](TStringList& l) { l.Exchange(0, 1); }, 1, 1},
    {"Move", [](TStringList& l) { l.Move(0, 1); }, 1, 1},
    {"Sort", [](TStringList& l) { l.Sort(); }, 1, 1},
    {"Text := three lines", [](TStringList& l) { l.SetText("a\nb\nc"); }, 1, 1},
    {"CommaText := two items", [](TStringList& l) { l.SetCommaText("a,b"); }, 1, 1},
    {"AddStrings", [](TStringList& l) { l.AddStrings(l); }, 1, 1},
    {"BeginUpdate, 2 x Add, EndUpdate",
     [](TStringList& l) {
         l.BeginUpdate();
         l.BeginUpdate();
         l.Add("1");
         l.Add("2");
         l.EndUpdate();
         l.EndUpdate();
     },
     1, 1},
    {"Values[] := a new name (add, then put)", [](TStringList& l) { l.SetValues("n", "v"); }, 2, 2},
    {"Clear of an empty list",
     [](TStringList& l) {
         l.Clear();
         l.Clear();
     },
     1, 1},
    {"EndUpdate without BeginUpdate", [](TStringList& l) { l.EndUpdate(); }, 0, 0},
};

TEST(StringList, EachChangeIsReportedOnceBeforeAndOnceAfter) {
    for (const auto& c : kChangeCases) {
        TStringList list;
        Fill(list, {"b", "a"});
        int changing = 0, changed = 0;
        // Each callback must receive the list itself as the sender.
        list.OnChanging = [&](TObject* sender) {
            EXPECT_EQ(sender, &list);
            ++changing;
        };
        list.OnChange = [&](TObject*) { ++changed; };
        c.run(list);
        EXPECT_EQ(changing, c.changing) << c.operation;
        EXPECT_EQ(changed, c.changed) << c.operation;
    }
}

TEST(StringList, OnChangingSeesTheOldStateAndOnChangeTheNew) {
    TStringList list;
    int countBefore = -1, countAfter = -1;
    // Reading Count inside the callbacks shows OnChanging runs before the line is added and
    // OnChange after.
    list.OnChanging = [&](TObject*) { countBefore = list.Count(); };
    list.OnChange = [&](TObject*) { countAfter = list.Count(); };
    list.Add("x");
    EXPECT_EQ(countBefore, 0);
    EXPECT_EQ(countAfter, 1);
}

TEST(StringList, RefusedChangesAreNotReported) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(TDuplicates::dupError);
    list.Add("a");
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    list.OnChanging = [&](TObject*) { ++changes; };
    // Neither the refused duplicate nor the ignored one below changes the list, so neither fires
    // either event.
    EXPECT_THROW(list.Add("A"), EStringListError);
    list.SetDuplicates(TDuplicates::dupIgnore);
    list.Add("A");
    EXPECT_EQ(changes, 0);
}

// ---- Assign, AddStrings, Equals, the abstract base ----

TEST(StringList, AssignCopiesLinesObjectsAndDelimiters) {
    TStringList source, target;
    source.SetDelimiter(u';');
    source.AddObject("x", &source);
    source.Add("y");
    target.Add("old");
    // Assign replaces the target's old line and copies the lines, each line's object pointer and
    // the delimiter.
    target.Assign(&source);
    EXPECT_THAT(Lines(target), ElementsAre("x", "y"));
    EXPECT_EQ(target.Objects(0), &source);
    EXPECT_EQ(target.Delimiter(), u';');
    EXPECT_TRUE(target.Equals(source));

    target.Assign(&target);  // assigning a list to itself keeps it
    EXPECT_THAT(Lines(target), ElementsAre("x", "y"));

    target.SetStrings(1, "Y");
    EXPECT_FALSE(target.Equals(source));  // Equals compares exactly
    // A null source is refused with EConvertError.
    EXPECT_THROW(target.Assign(nullptr), EConvertError);
}

TEST(StringList, TheBaseClassLeavesStorageToItsDescendants) {
    TStrings bare;
    try {
        bare.Add("x");
        FAIL();
    } catch (const EAbstractError& e) {
        EXPECT_EQ(e.Message, kAbstractError);
    }
    // Count raises too, since the base holds no lines of its own.
    EXPECT_THROW(bare.Count(), EAbstractError);
    EXPECT_EQ(FindClass("TStringList").Parent(), &TStrings::StaticClassInfo());
    TObject* built = FindClass("TStrings").Construct();  // scripts may create the base itself
    EXPECT_EQ(built->ClassName(), "TStrings");
    delete built;
    TStrings* asBase = new TStringList;  // a list through its base runs the list's own members
    asBase->Insert(0, "b");
    asBase->Insert(0, "a");
    asBase->Delete(1);
    EXPECT_EQ(asBase->Text(), "a\r\n");
    delete asBase;
}

// ---- files and streams ----

TEST(StringList, SaveToFileWritesAnsiWithCrLfAndNoBom) {
    test::TempDir dir;
    TStringList list;
    Fill(list, {"åäö", "€ 5", "中"});
    list.SaveToFile(dir.Path("out.txt"));
    // The default encoding writes one byte per character, and a character it cannot hold is
    // written as '?'.
    EXPECT_EQ(dir.Read("out.txt"), "\xE5\xE4\xF6\r\n\x80 5\r\n?\r\n");

    // With Utf8Bom the file starts with the byte-order mark and keeps every character.
    list.SaveToFile(dir.Path("utf8.txt"), TextEncoding::Utf8Bom);
    EXPECT_EQ(dir.Read("utf8.txt"),
              "\xEF\xBB\xBF"
              "åäö\r\n€ 5\r\n中\r\n");
}

TEST(StringList, LoadFromFileDetectsTheEncoding) {
    using namespace std::string_literals;
    struct Row {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"\xE5\r\n\x80"s, {"å", "€"}},  // Windows-1252
        {"å\n€"s, {"å", "€"}},          // valid UTF-8 without a BOM
        {"\xEF\xBB\xBF"
         "a\r\nb"s,
         {"a", "b"}},  // UTF-8 BOM
        {"\xFF\xFE"
         "a\0\r\0\n\0\xE5\0"s,
         {"a", "å"}},  // UTF-16 LE BOM
    };
    test::TempDir dir;
    for (const auto& r : rows) {
        TStringList list;
        // Every load must replace the line already in the list.
        list.Add("replaced");
        // dir.Write returns the path of the file it wrote, overwritten with each row's bytes.
        list.LoadFromFile(dir.Write("in.txt", r.bytes));
        EXPECT_THAT(Lines(list), ElementsAreArray(r.lines));
    }
}

TEST(StringList, LoadFromAMissingFileRaisesWithTheSystemText) {
    test::TempDir dir;
    TStringList list;
    try {
        list.LoadFromFile(dir.Path("missing.txt"));
        FAIL();
    } catch (const EFOpenError& e) {
        // The message gives the quoted path followed by the system's text for the failure.
        EXPECT_EQ(e.Message,
                  "Kan inte öppna filen \"" + dir.Path("missing.txt") + "\". No such file or directory");
    }
}

TEST(StringList, StreamsAreReadFromTheirPosition) {
    TMemoryStream stream;
    const std::string bytes = "skip\r\nx\r\ny";
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(6);
    TStringList list;
    // Loading starts at the stream's position, 6, so the first line is never read.
    list.LoadFromStream(stream);
    EXPECT_THAT(Lines(list), ElementsAre("x", "y"));

    TMemoryStream out;
    list.SaveToStream(out);
    // SaveToStream ends each line with CRLF, the same as Text.
    EXPECT_EQ(out.Bytes(), "x\r\ny\r\n");
}

}  // namespace
}  // namespace tv
