// The job API and the engine side of the script host, over recording doubles of the data modules:
// the table as stored, the reference list, what one compile registers and in which order, every
// bound row reaching its operation, the rows that wait for theirs, and errors crossing to scripts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "automation/job_api_rows.h"
#include "automation/script_handler_engine.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/swedish_order.h"
#include "platform/rtl/text_compare.h"
#include "platform/rtl/trim.h"
#include "script/compiler/compiler_messages.h"
#include "tests/automation/job_api/job_api_doubles.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

using script::TPSScript;
using TRows = TJobApiRows<test::TDoubleClasses>;

// The engine over the doubles; its scripts also get Print, which writes "> text" into the trace.
struct THostedJob {
    // Declared before engine, so the doubles exist when d.Api() is evaluated in engine's
    // initialiser.
    test::TApiDoubles d;
    TScriptHandlerEngine engine{d.Api()};

    THostedJob() {
        // The engine's own handler is captured by value and called first, so the engine registers
        // its rows before Print is added to the same compile.
        auto inner = engine.PSScript1.OnCompile;
        engine.PSScript1.OnCompile = [this, inner](TPSScript& s) {
            inner(s);
            // The "> " prefix keeps printed text apart from the operation lines in the same trace.
            s.AddCallable("procedure Print(S: string);",
                          [this](const std::string& t) { d.Trace.Add("> " + t); });
        };
    }
    bool Compile(const std::string& text) {
        // Each call replaces the previous script text, so one THostedJob can compile several
        // scripts one after another.
        engine.PSScript1.Script().SetText(text);
        return engine.PSScript1.Compile();
    }
    // Joins every compiler message, each followed by a newline. The result is empty when the
    // compile produced no messages.
    std::string Messages() const {
        std::string all;
        for (size_t i = 0; i < engine.PSScript1.CompilerMessageCount(); ++i)
            all += engine.PSScript1.CompilerErrorToStr(i) + "\n";
        return all;
    }
    // Compiles and runs; a failure says why.
    ::testing::AssertionResult Run(const std::string& text) {
        // A compile can fail with no compiler messages, for example when loading a call fails, so
        // the execution error text is added to explain the failure as well.
        if (!Compile(text))
            return ::testing::AssertionFailure() << Messages() << engine.PSScript1.ExecErrorToString();
        if (!engine.PSScript1.Execute())
            return ::testing::AssertionFailure() << engine.PSScript1.ExecErrorToString();
        return ::testing::AssertionSuccess();
    }
};

// Keeps the fixture's declaration lines in file order. It drops empty lines, lines starting with
// '#', and lines starting with "var ". rfind with position 0 only matches at the start of the
// line. A missing fixture gives an empty vector, which then fails the size check.
std::vector<std::string> FixtureDeclarations() {
    std::ifstream in(std::string(TV_FIXTURES_DIR) + "/script/hosts/job_api.decl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && line.rfind("var ", 0) != 0) lines.push_back(line);
    return lines;
}

TEST(JobApiTable, HoldsTheDeclarationsInOrderAsStored) {
    // The hand-written host declarations of the job API, and the blanks each row is stored with
    // (leading/trailing), row by row.
    const std::vector<std::string> trimmed = FixtureDeclarations();
    // One token per row, in row order, each giving the number of leading and trailing spaces in
    // the stored declaration. They are read back one at a time with >>.
    const char* blanks =
        "1/0 0/0 1/0 1/0 1/0 1/0 1/0 1/0 1/0 1/0 1/0 1/0 0/0 1/0 1/0 3/0 1/0 1/0 1/0 1/0 1/0 1/0 1/0 1/0 1/0 "
        "1/0 1/0 1/0 1/0 1/0 1/0 1/0 1/0 1/0 1/0 1/1 1/1 1/0 1/0 1/0 1/0 1/0 1/0 1/0 0/0 0/0 0/0 0/0 0/0 0/0 "
        "0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 "
        "0/0 0/0 1/0 1/0 1/0 0/0 1/1 0/0 1/1 1/1 1/1 1/1 1/1 1/1 0/0 0/1 0/0";
    std::istringstream expectedBlanks(blanks);
    // An ASSERT rather than an EXPECT, so the loop cannot index past the fixture lines when the
    // counts differ.
    ASSERT_EQ(trimmed.size(), kJobApiRowCount);
    for (size_t i = 0; i < kJobApiRowCount; ++i) {
        const TJobApiRow& row = TRows::kRows[i];
        EXPECT_EQ(row.N, static_cast<int>(i + 1));
        EXPECT_EQ(Trim(row.Declaration), trimmed[i]) << row.N;
        const std::string_view d = row.Declaration;
        // Leading spaces are the index of the first non-space character; trailing spaces are the
        // characters after the last non-space one. For example, "  f;" gives "2/0".
        const std::string stored = std::to_string(d.find_first_not_of(' ')) + "/" +
                                   std::to_string(d.size() - 1 - d.find_last_not_of(' '));
        std::string want;
        expectedBlanks >> want;
        EXPECT_EQ(stored, want) << row.N << ": " << d;
    }
}

TEST(JobApiTable, ExportSideConnectsAsTheImportSideDoes) {
    // kRows is zero-based, so index 70 is row 71. Sharing one Bind means an export-side call
    // records the import operation's name.
    EXPECT_EQ(TRows::kRows[70].Bind, TRows::kRows[0].Bind);  // InitiateExport, InitiateImport
    EXPECT_EQ(TRows::kRows[71].Bind, TRows::kRows[1].Bind);  // FinalizeExport, FinalizeImport
    EXPECT_EQ(TRows::kRows[70].Object, TJobApiObject::MainForm);
}

TEST(ScriptHandlerEngine, LoadingAScriptListsTheDeclarationsSortedAndDeclaresNothing) {
    test::TempDir dir;
    const std::string file = dir.Write("job.pas", "begin\r\nend.\r\n");
    THostedJob job;
    // The file's text is kept exactly as written, CRLF line endings included.
    job.engine.LoadScript(file);
    EXPECT_EQ(job.engine.PSScript1.Script().Text(), "begin\r\nend.\r\n");
    const TStringList& list = job.engine.RegistredMethods();
    ASSERT_EQ(list.Count(), 92);
    EXPECT_EQ(list.Strings(0), "function CheckAgreements(): boolean;");
    EXPECT_EQ(list.Strings(91), "procedure SetCancelling(const cancel :boolean);");
    // Checks sorting with a case-insensitive comparison; "<= 0" allows equal neighbours.
    for (int i = 1; i < list.Count(); ++i)
        EXPECT_LE(AnsiCompareText(list.Strings(i - 1), list.Strings(i)), 0) << list.Strings(i);
    // Outside a compile the engine takes no row.
    for (const TJobApiRow& row : job.engine.Api().Rows())
        EXPECT_FALSE(job.engine.Api().Register(job.engine.PSScript1, row)) << row.N;
}

TEST(ScriptHandlerEngine, ALoadedFileThatIsMissingRaisesTheFileError) {
    THostedJob job;
    EXPECT_THROW(job.engine.LoadScript("/no/such/folder/job.pas"), Exception);
}

TEST(ScriptHandlerEngine, EveryCompileRebuildsTheReferenceListOnce) {
    THostedJob job;
    int rebuilt = 0;
    // The callback counts rebuilds; after two compiles the list still holds 92 entries, so a
    // rebuild replaces the list rather than adding to it.
    job.engine.OnMethodsRegistered = [&] { ++rebuilt; };
    ASSERT_TRUE(job.Compile("begin end."));
    ASSERT_TRUE(job.Compile("begin end."));
    EXPECT_EQ(rebuilt, 2);
    EXPECT_EQ(job.engine.RegistredMethods().Count(), 92);
}

// A job compiles and runs without its editor, which alone shows the reference list: the list is
// sorted when first read, and until then nothing asks for the Swedish order (its collator).
int CompileAndRunThenReadTheReferenceList() {
    // Each failing step returns its own code, so the exit status shows where the check broke: 1
    // means the run failed, 2 means the collator opened too early, 3 means the list is wrong, and
    // 4 means reading the list did not open the collator.
    THostedJob job;
    if (!job.Run("begin Print('x'); end.")) return 1;
    if (SwedishCollatorOpened()) return 2;
    const TStringList& list = job.engine.RegistredMethods();
    if (list.Count() != 92 || list.Strings(0) != "function CheckAgreements(): boolean;") return 3;
    return SwedishCollatorOpened() ? 0 : 4;
}

TEST(ScriptHandlerEngine, TheReferenceListIsSortedWhenFirstRead) {
    // With the "threadsafe" style, gtest runs the test binary again for the child, so it starts
    // with no collator opened by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a process of its own: nothing opened it yet
    // The child's return code becomes its exit status; the empty pattern accepts any stderr
    // output.
    EXPECT_EXIT(std::exit(CompileAndRunThenReadTheReferenceList()), ::testing::ExitedWithCode(0), "");
}

TEST(ScriptHandlerEngine, TheFlagsReadZeroAndTheHostObjectsAreNotScriptVariables) {
    THostedJob job;
    ASSERT_TRUE(
        job.Run("begin Print(IntToStr(FLAG_IMPORT) + ',' + IntToStr(FLAG_EXPORT)); FLAG_IMPORT := 5;"
                " Print(IntToStr(FLAG_IMPORT)); end."));
    // Only Print lines appear, because reading and writing the flags calls none of the doubles.
    // The 5 shows the flags can be written by the script.
    EXPECT_EQ(job.d.Trace.Lines, (std::vector<std::string>{"> 0,0", "> 5"}));
    for (const char* name : {"DMImport", "APPLICATION", "MEMO1", "MEMO2"}) {
        // Each host object name has to fail to compile as an unknown identifier; any other compile
        // error would fail the second check.
        EXPECT_FALSE(job.Compile(std::string("begin ") + name + " := nil; end.")) << name;
        EXPECT_NE(job.Messages().find("Unknown identifier"), std::string::npos) << name << job.Messages();
    }
}

// A call of a bound row and what it leaves in the trace: the operation's line, then what the script
// prints of its result.
struct RowCall {
    // Row number from the table; it is also used to check that every bound row is called.
    int n;
    std::string statements;
    std::vector<std::string> trace;
};

// "if F() then Print('T') else Print('F');" for a Boolean function without parameters.
std::string Answer(const std::string& f) {
    // Prints T or F, so the expected line shows which answer the operation gave.
    return "if " + f + "() then Print('T') else Print('F');";
}

TEST(ScriptHandlerEngine, EveryBoundRowReachesItsOperationWithItsArgumentsAndResult) {
    // Paired by index with checkRows: for example, checks[17], ImportCustomers, is row 10.
    const std::string checks[] = {"CheckBest",          "CheckArticles",         "CheckCustomers",
                                  "CheckOrders",        "CheckSuppliers",        "CheckSupplierInvoices",
                                  "CheckAgreements",    "CheckInvoices",         "CheckCustomerPayments",
                                  "CheckOffers",        "CheckManualDeliveryIn", "CheckManualDeliveryOut",
                                  "CheckDeliveryNotes", "CheckContacts",         "CheckPurchasePrices",
                                  "CheckSalesPrices",   "CheckProjects",         "ImportCustomers",
                                  "ImportSuppliers",    "ImportContacts",        "ImportProjects",
                                  "TID_CheckCustomers", "TID_ImportCustomers",   "ImportArticles",
                                  "ImportAuxillary",    "ImportOrders",          "ImportOffers",
                                  "ImportInvoices",     "ImportAgreements",      "ImportCustomerPayments",
                                  "ImportSalesPrices",  "ImportPurchasePrices"};
    const int checkRows[] = {5,  7,  9,  11, 14, 16, 17, 19, 23, 25, 27, 29, 31, 33, 35, 38,
                             40, 10, 15, 34, 41, 42, 43, 8,  44, 12, 26, 20, 18, 24, 39, 36};
    // The change look-ups: each appends to the list it is given (not emptied) and gets the start
    // time with its fraction of a day.
    const std::string lookups[] = {"GetArticlesByTimeStamp", "GetCustomersByTimeStamp",
                                   "GetOrdersByTimeStamp", "GetInvoicesByTimeStamp",
                                   "GetSupplierInvoicesByTimeStamp"};
    // Paired by index with lookups, in the same way as checkRows.
    const int lookupRows[] = {84, 85, 87, 88, 89};
    // The purchase and stock document imports.
    const std::string stockImports[] = {"ImportBest", "ImportSupplierInvoices", "ImportManualDeliveryIn",
                                        "ImportManualDeliveryOut", "ImportDeliveryNotes"};
    const int stockImportRows[] = {6, 21, 28, 30, 32};
    // Trace lines use the operation's name, not the script's. Row 71 records InitiateImport, row
    // 74 records clearImportedItems, and row 65 records ExportPriceLists.
    std::vector<RowCall> calls = {
        {1, "InitiateImport();", {"InitiateImport()"}},
        {2, "FinalizeImport();", {"FinalizeImport()"}},
        {3,
         "r := TStringList.Create; FindFiles('*.xml', r, 1, 'in'); Print(r.CommaText); r.Free;",
         {"FindFiles(*.xml,1,in)", "> a.xml,b.xml"}},
        {4,
         "r := getCommandLineSelection(7); Print(r[0]); r.Free;",
         {"getCommandLineSelection(7)", "> getCommandLineSelection 7"}},
        {13, "if LoadXML('a.xml') then Print('T');", {"LoadXML(a.xml)", "> T"}},
        {22, Answer("CustomImportOrderAvstamning"), {"CustomImportOrderAvstamning()", "> T"}},
        {45, "ArchiveCompleteFile('f.xml', 'sub', 1, True);", {"ArchiveCompleteFile(f.xml,sub,1,true)"}},
        {46, "ArchiveFailedFile('f.xml', '', 0);", {"ArchiveFailedFile(f.xml,,0)"}},
        {37,
         "if ImportPurchasePrices2(True) then Print('T'); ImportPurchasePrices2(False);",
         {"ImportPurchasePrices2(1)", "> T", "ImportPurchasePrices2(0)"}},
        {47, "ExportArticles();", {"ExportArticles()"}},
        {48, "ExportArticlesFromList(l);", {"ExportArticlesFromList([k1,k2])"}},
        {49, "ExportArticlesFromList2(l, p, 1, 0);", {"ExportArticlesFromList([k1,k2],[PL1],1,0)"}},
        {50, "ExportArticlesFromList3(l, nil, 0, 1, 1);", {"ExportArticlesFromList([k1,k2],nil,0,1,1)"}},
        {51, "ExportCustomers();", {"ExportCustomers()"}},
        {52, "ExportCustomersFromList(l);", {"ExportCustomersFromList([k1,k2])"}},
        {53, "ExportContacts();", {"ExportContacts()"}},
        {54, "ExportSuppliers();", {"ExportSuppliers()"}},
        {55, "ExportBest();", {"ExportBest()"}},
        {56, "ExportBestFromList(l);", {"ExportBestFromList([k1,k2])"}},
        {57, "ExportOrders();", {"ExportOrders()"}},
        {58, "ExportOrdersFromList(nil);", {"ExportOrdersFromList(nil)"}},
        {59, "ExportOffers();", {"ExportOffers()"}},
        {60, "ExportOffersFromList(l);", {"ExportOffersFromList([k1,k2])"}},
        {61, "ExportInvoices();", {"ExportInvoices()"}},
        {62, "ExportInvoicesFromList(l);", {"ExportInvoicesFromList([k1,k2])"}},
        {63, "ExportSupplierInvoices();", {"ExportSupplierInvoices()"}},
        {64, "ExportSupplierInvoicesFromList(l);", {"ExportSupplierInvoicesFromList([k1,k2])"}},
        {65, "ExportPricelists();", {"ExportPriceLists()"}},
        {66, "ExportSQL('lager', 'lager.xml');", {"ExportSQL(lager,lager.xml)"}},
        {67, "ExportSQLFromList('lager', '', l);", {"ExportSQLFromList(lager,,[k1,k2])"}},
        {68, "RunRule('skicka order');", {"RunRule(skicka order)"}},
        {69, "GFXSetFileName('kunder.xml');", {"GFXSetFileName(kunder.xml)"}},
        {70, "GFXCloseSection();", {"GFXCloseSection()"}},
        {71, "InitiateExport();", {"InitiateImport()"}},
        {72, "FinalizeExport();", {"FinalizeImport()"}},
        {73, "AddImportedItem('1001');", {"AddImportedItem(1001)"}},
        {74, "ClearImportedItems('x');", {"clearImportedItems(x)"}},
        {75, "r := GetImportedItems(); Print(r[0]); r.Free;", {"getImportedItems()", "> getImportedItems"}},
        {76, Answer("GetCancelling"), {"getCancelling()", "> F"}},
        {77, "SetCancelling(True);", {"setCancelling(true)"}},
        {78, "RunProgram('/bin/true', '-x', '/tmp');", {"RunProgram(/bin/true,-x,/tmp)"}},
        {79, "CleanUpXFormed(1);", {"CleanUpXFormed(1)"}},
        {80, "r := GetExtraParams(); Print(r[0]); r.Free;", {"GetExtraParams()", "> GetExtraParams"}},
        {81,
         "if GetTimestampByName('fakturor', EncodeDate(2024, 1, 1)) = EncodeDate(2024, 1, 2) + 0.5 then "
         "Print('T');",
         {"GetTimestampByName(fakturor,45292.000000)", "> T"}},
        {82, "SaveTimestampByName('fakturor', 3.25);", {"SaveTimestampByName(fakturor,3.250000)"}},
        {83,
         "if GetLastTimestamp() = EncodeDate(2024, 1, 1) + 0.75 then Print('T');",
         {"GetLastTimeStamp()", "> T"}},
        {86,
         "r := TStringList.Create; r.Add('q'); GetDocumentsBySQL(r, 'select 1'); Print(r.CommaText); r.Free;",
         {"GetDocumentsBySQL([q],select 1)", "> q,D1"}},
        {90, "ExportAccountPlan('2024');", {"ExportAccountPlan(2024)"}},
        {91,
         "r := GetChunk(l, 1, 50); Print(r[0]); r.Free;",
         {"GetChunk([k1,k2],1,50)", "> GetChunk [k1,k2],1,50"}},
        {92, "Print(IntToStr(GetErrorCount()));", {"GetErrorCount()", "> 3"}},
    };
    THostedJob job;
    // Some answer false, so that each result is seen to be its operation's own.
    for (const char* no :
         {"CheckOrders", "CheckContacts", "ImportSuppliers", "TID_CheckCustomers", "ImportOffers",
          "ImportManualDeliveryOut", "getCancelling", "ImportAgreements", "ImportPurchasePrices"})
        job.d.Trace.Answers[no] = false;
    // Answers only holds false entries at this point, so being present is enough to expect "> F".
    // For example, CheckOrders prints F and CheckArticles prints T.
    for (size_t i = 0; i < std::size(checks); ++i)
        calls.push_back({checkRows[i],
                         Answer(checks[i]),
                         {checks[i] + "()", job.d.Trace.Answers.count(checks[i]) ? "> F" : "> T"}});
    for (size_t i = 0; i < std::size(stockImports); ++i)
        calls.push_back(
            {stockImportRows[i],
             Answer(stockImports[i]),
             {stockImports[i] + "()", job.d.Trace.Answers.count(stockImports[i]) ? "> F" : "> T"}});
    // Each lookup starts with the list holding q and the start time day 45292 plus 0.5, written as
    // "45292.500000". The list keeps q and gains the lookup's name.
    for (size_t i = 0; i < std::size(lookups); ++i)
        calls.push_back(
            {lookupRows[i],
             "r := TStringList.Create; r.Add('q'); " + lookups[i] +
                 "(r, EncodeDate(2024, 1, 1) + 0.5, 'select " + std::to_string(i) +
                 "'); Print(r.CommaText); r.Free;",
             {lookups[i] + "([q],45292.500000,select " + std::to_string(i) + ")", "> q," + lookups[i]}});

    std::string body;
    std::vector<std::string> expected;
    std::set<int> called;
    // The statements run in this order as a single script, so the expected lines are added in the
    // same order.
    for (const RowCall& c : calls) {
        body += c.statements + "\n";
        expected.insert(expected.end(), c.trace.begin(), c.trace.end());
        called.insert(c.n);
    }
    // Fails if a bound row has no call or if an unbound row is called. Repeated row numbers count
    // only once, because they go into a set.
    for (const TJobApiRow& row : TRows::kRows)
        EXPECT_EQ(called.count(row.N) == 1, row.Bind != nullptr)
            << "row " << row.N << " is bound and not called";

    // l and p are shared by all the statements and freed at the end; r is reused by each statement
    // that needs a temporary list.
    ASSERT_TRUE(
        job.Run("var l, p, r: TStringList;\nbegin\nl := TStringList.Create; l.Add('k1'); l.Add('k2');\n"
                "p := TStringList.Create; p.Add('PL1');\n" +
                body + "l.Free; p.Free;\nend."));
    // The whole trace is compared in order, so a missing, extra or reordered line fails the test.
    EXPECT_EQ(job.d.Trace.Lines, expected);
}

// The call of a waiting row: each parameter gets a value of its type.
std::string CallOf(std::string_view declaration) {
    // Turns a declaration into a call with placeholder arguments. For example, "procedure P(const
    // a, b :string; c: integer);" becomes "P('x', 'x', 0);". The name lies between the first space
    // and '('. Each ';' group gives one value per comma-separated name before its colon, and the
    // type after the colon picks the value.
    const std::string d(Trim(declaration));
    const size_t open = d.find('('), close = d.find(')');
    const std::string name = Trim(d.substr(d.find(' ') + 1, open - d.find(' ') - 1));
    std::string args;
    std::istringstream params(d.substr(open + 1, close - open - 1));
    for (std::string param; std::getline(params, param, ';');) {
        const size_t colon = param.find(':');
        std::string type = Trim(param.substr(colon + 1));
        // Types are compared in lower case, so "String" and "string" give the same value.
        for (char& ch : type) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const std::string value = type == "string"        ? "'x'"
                                  : type == "boolean"     ? "False"
                                  : type == "tstringlist" ? "nil"
                                                          : "0";
        // "a, b" before the colon contains one comma, so the group adds two values.
        for (size_t n = std::count(param.begin(), param.begin() + colon, ',') + 1; n > 0; --n)
            args += (args.empty() ? "" : ", ") + value;
    }
    return name + "(" + args + ");";
}

TEST(ScriptHandlerEngine, ARowWaitingForItsOperationCompilesButACallOfItDoesNotLoad) {
    THostedJob job;
    int waiting = 0;
    for (const TJobApiRow& row : TRows::kRows) {
        if (row.Bind) continue;
        ++waiting;
        const std::string call = CallOf(row.Declaration);
        std::string name = call.substr(0, call.find('('));
        // The expected error text names the routine in upper case.
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // A call to a row with no operation fails when the compiled script is loaded, not when it
        // is compiled. That is why there are no compiler messages but there is an execution error.
        EXPECT_FALSE(job.Compile("begin " + call + " end.")) << call;
        EXPECT_EQ(job.Messages(), "") << call;
        EXPECT_EQ(job.engine.PSScript1.ExecErrorToString(), "Cannot Import " + name);
    }
    // Every row has its operation now; the loop stays for a row added before its operation.
    EXPECT_EQ(waiting, 0);
    // A script that does not call them runs.
    EXPECT_TRUE(job.Run("begin GFXCloseSection(); end."));
}

TEST(ScriptHandlerEngine, AnOperationsErrorIsACatchableScriptErrorThatKeepsItsText) {
    THostedJob job;
    // The text contains non-ASCII letters, so the check also shows the text reaches the script
    // unchanged.
    job.d.Trace.Raising["CheckCustomers"] = "Kunden saknar nyckel åäö";
    ASSERT_TRUE(
        job.Run("begin try CheckCustomers(); except Print(ExceptionParam); end; Print('vidare'); end."));
    EXPECT_EQ(job.d.Trace.Lines,
              (std::vector<std::string>{"CheckCustomers()", "> Kunden saknar nyckel åäö", "> vidare"}));

    // Unhandled, it ends the run with its text.
    EXPECT_TRUE(job.Compile("begin CheckCustomers(); Print('aldrig'); end."));
    // When no handler catches the error, Execute returns false and the error text gains an
    // "Exception: " prefix.
    EXPECT_FALSE(job.engine.PSScript1.Execute());
    EXPECT_EQ(job.engine.PSScript1.ExecErrorToString(), "Exception: Kunden saknar nyckel åäö");
    // The call's line is the last one, so Print('aldrig') never ran.
    EXPECT_EQ(job.d.Trace.Lines.back(), "CheckCustomers()");
}

// A job's run-time error is told with its place in the script, as psrun tells it; without a run
// there is no place to tell.
TEST(ScriptHandlerEngine, ARunTimeErrorIsToldWithItsRowAndColumn) {
    THostedJob job;
    // Before any compile there is no position to report, so only the state is given.
    EXPECT_EQ(JobExecErrorText(job.engine.PSScript1), "Script is not compiled");
    ASSERT_TRUE(job.Compile("var a, b: Integer;\nbegin\n  b := 0;\n  a := 1 div b;\nend."));
    EXPECT_FALSE(job.engine.PSScript1.Execute());
    EXPECT_EQ(JobExecErrorText(job.engine.PSScript1), "(4:3): divide by Zero");  // psrun: the same
    job.d.Trace.Raising["CheckCustomers"] = "Kunden saknar nyckel";
    ASSERT_TRUE(job.Compile("begin\n  CheckCustomers();\nend."));
    EXPECT_FALSE(job.engine.PSScript1.Execute());
    EXPECT_EQ(JobExecErrorText(job.engine.PSScript1), "(2:3): Exception: Kunden saknar nyckel");
}

TEST(ScriptHandlerEngine, ANilListWhereTheOperationNeedsOneIsAScriptError) {
    THostedJob job;
    // The first call passes the nil variable r; the other two pass nil directly.
    for (const char* call : {"FindFiles('*.xml', r, 1, '');", "GetDocumentsBySQL(nil, 'select 1');",
                             "r := GetChunk(nil, 0, 5);"}) {
        ASSERT_TRUE(job.Compile(std::string("var r: TStringList; begin r := nil; ") + call + " end."))
            << call;
        EXPECT_FALSE(job.engine.PSScript1.Execute()) << call;
        // The error comes before the operation is reached, which the empty trace below confirms.
        EXPECT_EQ(job.engine.PSScript1.ExecErrorToString(), "Exception: Null Pointer Exception") << call;
    }
    EXPECT_TRUE(job.d.Trace.Lines.empty());
}

// Records the hooks of one compile in the order they fire; each hook still does its work.
struct TTracedClasses : script::TPSImport_Classes {
    std::vector<std::string>* trace;
    explicit TTracedClasses(std::vector<std::string>* t) : trace(t) {}
    void CompileImport1(TPSScript& s) override {
        trace->emplace_back("PSImport_Classes1: declare std, classes");
        TPSImport_Classes::CompileImport1(s);
    }
    void ExecImport1(TPSScript& s, script::TPSRuntimeClassImporter& ri) override {
        // Runtime registration is recorded under its own text, so its place in the order can be
        // checked against the compile side.
        trace->emplace_back("PSImport_Classes1: register std, classes");
        TPSImport_Classes::ExecImport1(s, ri);
    }
};
struct TTracedDates : script::TPSImport_DateUtils {
    std::vector<std::string>* trace;
    explicit TTracedDates(std::vector<std::string>* t) : trace(t) {}
    void CompOnUses(TPSScript& s) override {
        // The date plug-in's compile-side hook; the expected order has it fire before the classes
        // plug-in's.
        trace->emplace_back("PSImport_DateUtils1: declare dates");
        TPSImport_DateUtils::CompOnUses(s);
    }
    void ExecOnUses(TPSScript& s) override {
        trace->emplace_back("PSImport_DateUtils1: register dates");
        TPSImport_DateUtils::ExecOnUses(s);
    }
};

TEST(ScriptHandlerEngine, OneCompileFiresTheHooksInTheHostsOrder) {
    THostedJob job;
    std::vector<std::string> trace;
    TScriptHandlerEngine& e = job.engine;
    // The same plug-ins, traced, in the places of the engine's own.
    TTracedClasses classes(&trace);
    TTracedDates dates(&trace);
    // Positions 0 and 1 are where the engine keeps its classes and date plug-ins, so the traced
    // copies stand in for them.
    e.PSScript1.Plugins().Items(0)->SetPlugin(&classes);
    e.PSScript1.Plugins().Items(1)->SetPlugin(&dates);
    auto execImport = e.PSScript1.OnExecImport;
    // The lambdas capture trace and the saved handlers by reference, so they must not run after
    // this test ends.
    e.PSScript1.OnExecImport = [&](TObject* s, script::TPSExec& x, script::TPSRuntimeClassImporter& ri) {
        trace.push_back("PSScript1ExecImport");
        execImport(s, x, ri);
    };
    auto compImport = e.PSScript1.OnCompImport;
    e.PSScript1.OnCompImport = [&](TObject* s, script::TPSPascalCompiler& c) {
        trace.push_back("PSScript1CompImport");
        compImport(s, c);
    };
    auto compile = e.PSScript1.OnCompile;
    // The previous handler is THostedJob's wrapper, so the rows and Print are still registered.
    // The count is taken after it returns, to show that the rows are registered inside OnCompile.
    e.PSScript1.OnCompile = [&](TPSScript& s) {
        trace.push_back("PSScript1Compile");
        compile(s);
        trace.push_back("registered " + std::to_string(e.RegistredMethods().Count()));
    };
    ASSERT_TRUE(job.Compile("begin end."));
    // Runtime registration fires before compile-side declaration. The two plug-ins' compile hooks
    // fire in the reverse order of their runtime hooks, and OnCompile fires last.
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "PSImport_Classes1: register std, classes",
                         "PSScript1ExecImport",
                         "PSImport_DateUtils1: register dates",
                         "PSImport_DateUtils1: declare dates",
                         "PSImport_Classes1: declare std, classes",
                         "PSScript1CompImport",
                         "PSScript1Compile",
                         "registered 92",
                     }));
    // The variables come after the rows: a script sees both.
    ASSERT_TRUE(e.PSScript1.Execute());
    // The flag variables exist once the script has been executed.
    EXPECT_NE(e.PSScript1.GetVariable("FLAG_IMPORT"), nullptr);
    EXPECT_NE(e.PSScript1.GetVariable("FLAG_EXPORT"), nullptr);
}

}  // namespace
}  // namespace tv
