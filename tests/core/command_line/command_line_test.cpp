// Parsing job commands: the integration-menu switches as fields, other switches as lines, Linux
// paths as values, and the text after "/stdin".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/xml_command_helper.h"

namespace tv {
namespace {

// One parse case: the rule it shows, the command text, the lines expected in Params, and the
// expected field values. The defaults expect an absent register and empty fields, so a short case
// only lists the lines it expects.
struct ParseCase {
    const char* rule;
    std::string text;
    std::vector<std::string> params;
    // Cases that leave this out expect kRegisterAbsent, which is kept apart from kRegisterInvalid.
    // kRegisterInvalid is what a "/register" gets when its value is no number or is missing.
    int reg = kRegisterAbsent;
    // These follow the brace order used in kParseCases: the "/ftg" folder, the "/gemfiler" folder,
    // the "/id" value (also taken from any switch beginning with /id), and the "/prg" value.
    std::string company, commonFiles, id, prg;
};

// The menu switches /ftg, /register, /id, /gemfiler and /prg fill fields, and every other switch
// becomes a "name=value" line. For example, "/runscript export\\default_smart.pas" becomes
// "/runscript=export/default_smart.pas", with backslashes turned into forward slashes. A switch
// with no value, like "/nevershutdown", becomes "/nevershutdown=".
const ParseCase kParseCases[] = {
    {"the menu command, one parameter per line",
     "/ftg\r\nC:\\Data\r\n/register\r\n12\r\n/id\r\nK-1001\r\n/runscript\r\nexport\\default_smart.pas\r\n/"
     "nevershutdown\r\n",
     {"/runscript=export/default_smart.pas", "/nevershutdown="},
     12,
     "C:\\Data",
     "",
     "K-1001"},
    {"the same command on one line",
     "/ftg C:\\Data /register 12 /id K-1001 /runscript export\\default_smart.pas /nevershutdown",
     {"/runscript=export/default_smart.pas", "/nevershutdown="},
     12,
     "C:\\Data",
     "",
     "K-1001"},
    {"Linux paths are values",
     "/ftg\n/home/anna/ftg "
     "1\n/gemfiler\n/srv/gemensamma/\n/runscript\n/opt/tv/scripts/x.pas\n/workfolder\n/srv/wf\n",
     {"/runscript=/opt/tv/scripts/x.pas", "/workfolder=/srv/wf"},
     kRegisterAbsent,
     "/home/anna/ftg 1",
     "/srv/gemensamma/"},
    {"a register that is no number", "/register\nabc\n", {}, kRegisterInvalid},
    {"a register without a value", "/register\n/import\n", {"/import="}, kRegisterInvalid},
    {"no register at all", "/import\n", {"/import="}, kRegisterAbsent},
    {"a switch beginning with /id is the identity",
     "/identity\nK-9\n/prg\nadm\n",
     {},
     kRegisterAbsent,
     "",
     "",
     "K-9",
     "adm"},
    {"the menu switches are told apart with their letter case", "/REGISTER\n12\n", {"/REGISTER=12"}},
    {"'-' and '--' are switch marks too", "-import\n--export\n-register\n3\n", {"/import=", "/export="}, 3},
    {"a value after '='",
     "/runscript=export\\a.pas\n--runscript=/srv/b.pas\n",
     {"/runscript=export/a.pas", "/runscript=/srv/b.pas"}},
    {"an unknown switch needs '=value'", "/myflag=on\n/runscript\n/foo\n", {"/myflag=on", "/runscript=/foo"}},
    {"text before the first switch is ignored", "stray\n/import\n", {"/import="}},
    {"quotes group on one line",
     "/ftg \"/home/a/My Company\" /runscript 'my script.pas'",
     {"/runscript=my script.pas"},
     kRegisterAbsent,
     "/home/a/My Company"},
    {"values lose surrounding blanks and control characters",
     "/id\n  K-1 \t\n/nevershutdown\n",
     {"/nevershutdown="},
     kRegisterAbsent,
     "",
     "",
     "K-1"},
    {"a path whose first part looks like a switch is still a value",
     "/ftg\n/import/ftg\n",
     {},
     kRegisterAbsent,
     "/import/ftg"},
    {"nothing", "", {}},
};

// Copies a TStrings into a vector, so EXPECT_EQ compares whole lists and prints both on failure.
// An empty list gives an empty vector.
std::vector<std::string> Lines(const TStrings& list) {
    std::vector<std::string> v;
    for (int i = 0; i < list.Count(); ++i) v.push_back(list.Strings(i));
    return v;
}

// Each case gets a fresh helper built from its text. The rule is streamed into every failure so
// the failing case can be named.
TEST(CommandLine, ParsesSwitchesIntoFieldsAndLines) {
    for (const auto& c : kParseCases) {
        TXmlCommandHelper cmd(c.text);
        EXPECT_EQ(Lines(cmd.Params()), c.params) << c.rule;
        EXPECT_EQ(cmd.Register(), c.reg) << c.rule;
        EXPECT_EQ(cmd.CompanyFolder(), c.company) << c.rule;
        EXPECT_EQ(cmd.CommonFiles(), c.commonFiles) << c.rule;
        EXPECT_EQ(cmd.UniqueID(), c.id) << c.rule;
        EXPECT_EQ(cmd.Prg(), c.prg) << c.rule;
        // No case holds "/stdin", so the piped text is always empty here.
        EXPECT_EQ(cmd.ParamList(), "") << c.rule;
    }
}

// Unknown switches and text before the first switch are not put into Params. They are collected by
// Ignored() with their own spelling and marks, e.g. "-frobnicate", so they can be reported.
TEST(CommandLine, WhatTheCommandDoesNotTakeIsKeptToBeReported) {
    struct IgnoredCase {
        const char* rule;
        const char* text;
        // params holds the expected Params lines and ignored holds the expected Ignored() entries,
        // in the order they appear.
        std::vector<std::string> params, ignored;
    };
    const IgnoredCase cases[] = {
        {"an unknown switch after a switch without a value",
         "/import\n/frobnicate\n",
         {"/import="},
         {"/frobnicate"}},
        {"an unknown switch first", "-frobnicate\n/export\n", {"/export="}, {"-frobnicate"}},
        {"text before the first switch", "stray\n/import\n", {"/import="}, {"stray"}},
        {"switch form is the value of a switch that has none yet",
         "/runscript\n/foo\n",
         {"/runscript=/foo"},
         {}},
        {"an unknown switch after a value is one", "/runscript\nmy\n/foo\n", {"/runscript=my"}, {"/foo"}},
        {"a mistyped switch after the instance's name",
         "/appinstance\ndefault\n/bogus\n/import\n",
         {"/appinstance=default", "/import="},
         {"/bogus"}},
        {"a mistyped job switch after a value",
         "/appinstance default /imprt",
         {"/appinstance=default"},
         {"/imprt"}},
        {"a path is a value", "/workfolder\n/srv/wf\n", {"/workfolder=/srv/wf"}, {}},
        {"name=value is a switch of its own",
         "/nevershutdown\n/myflag=on\n",
         {"/nevershutdown=", "/myflag=on"},
         {}},
    };
    // Each case is parsed from its text, and its lines and ignored entries are checked on both the
    // helper and its clone.
    for (const auto& c : cases) {
        TXmlCommandHelper cmd(c.text);
        EXPECT_EQ(Lines(cmd.Params()), c.params) << c.rule;
        EXPECT_EQ(cmd.Ignored(), c.ignored) << c.rule;
        // A clone must carry the ignored entries too, so a copied command can still report what it
        // did not take.
        EXPECT_EQ(cmd.Clone()->Ignored(), c.ignored) << c.rule;
    }
}

// Here each list entry is one argument, so the blanks in "/home/a/b c" and "a b.pas" stay inside
// the values instead of splitting them.
TEST(CommandLine, TheEntriesOfAListAreArgumentsEvenWithBlanks) {
    TStringList list;
    for (const char* s : {"/ftg", "/home/a/b c", "/register", "5", "/runscript", "a b.pas"}) list.Add(s);
    TAdkCommandLine cmd(list);
    EXPECT_EQ(cmd.CompanyFolder(), "/home/a/b c");
    EXPECT_EQ(cmd.Register(), 5);
    EXPECT_EQ(Lines(cmd.Params()), std::vector<std::string>{"/runscript=a b.pas"});
}

TEST(CommandLine, TheTextAfterStdinIsKeptAndNeverReadAsSwitches) {
    // What a second start with two piped lines hands over, as the collected list's text.
    TXmlCommandHelper cmd("/import\r\n/stdin rad 1\r\n/export\r\n");
    // "/stdin" itself becomes a line with an empty value. Everything after it is kept raw in
    // ParamList and never parsed: the rest of its own line ("rad 1") and every following line.
    EXPECT_EQ(Lines(cmd.Params()), (std::vector<std::string>{"/import=", "/stdin="}));
    EXPECT_EQ(cmd.ParamList(), "rad 1\r\n/export\r\n");
    // The "/export" after "/stdin" is part of the piped text, so no line for it exists.
    EXPECT_EQ(cmd.IndexOf("/export"), -1);

    // When nothing follows "/stdin", ParamList is empty and "/stdin=" is just the second line, at
    // index 1.
    TXmlCommandHelper plain("/import /stdin");
    EXPECT_EQ(plain.ParamList(), "");
    EXPECT_EQ(plain.IndexOf("/stdin"), 1);

    // "stdin" here is not at the start of the argument, so the whole path stays the /ftg value.
    TXmlCommandHelper path("/ftg\n/home/stdin\n");
    EXPECT_EQ(path.CompanyFolder(), "/home/stdin") << "only a switch at the start of an argument counts";
}

// IndexOf returns the index of the first line whose start matches the given text in any letter
// case, and -1 when none does. For example, "/import" finds "/IMPORT=" at index 1.
TEST(CommandLine, IndexOfFindsTheFirstLineByPrefixInAnyCase) {
    TXmlCommandHelper cmd("/export\n/IMPORT\n/runscript\nx.pas\n");
    EXPECT_EQ(cmd.IndexOf("/import"), 1);
    EXPECT_EQ(cmd.IndexOf("/RunScript"), 2);
    EXPECT_EQ(cmd.Params().ValueFromIndex(2), "x.pas");
    EXPECT_EQ(cmd.IndexOf("/nevershutdown"), -1);
}

TEST(CommandLine, CloneCopiesEverythingButTheStdinTextAndClearKeepsTheFields) {
    // All five menu switches land in fields, leaving two lines, "/import=" and "/stdin=", with
    // "piped" as the piped text.
    TXmlCommandHelper cmd("/ftg\n/f\n/register\n4\n/id\nX\n/gemfiler\n/g\n/prg\np\n/import\n/stdin piped");
    auto copy = cmd.Clone();
    EXPECT_EQ(Lines(copy->Params()), Lines(cmd.Params()));
    EXPECT_EQ(copy->Register(), 4);
    EXPECT_EQ(copy->CompanyFolder(), "/f");
    EXPECT_EQ(copy->CommonFiles(), "/g");
    EXPECT_EQ(copy->UniqueID(), "X");
    EXPECT_EQ(copy->Prg(), "p");
    EXPECT_EQ(cmd.ParamList(), "piped");
    // The clone gets every field and line but not the piped text.
    EXPECT_EQ(copy->ParamList(), "");

    // Clear empties only the clone's lines and keeps its fields, such as the register. The source
    // helper still holds its own two lines, so the two do not share them.
    copy->Clear();
    EXPECT_EQ(copy->Params().Count(), 0);
    EXPECT_EQ(copy->Register(), 4);
    EXPECT_EQ(Lines(cmd.Params()).size(), 2u) << "the original keeps its lines";
}

}  // namespace
}  // namespace tv
