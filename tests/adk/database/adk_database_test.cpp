/*
 * Exercises TAdkDatabase against the built kit and temporary company folders. Each fixture test
 * makes a component with Database(), gives it a company folder made by Company(), switches
 * SetConnected, and checks the kit's answers, the environment-info entries, the raised texts and
 * the message boxes RecordingDialogs captured. SetUp and TearDown both unload the kit library, so
 * each test starts and ends with nothing loaded. Failures are set up before connecting by writing
 * kit_faults rows or user_version into the company's sqlite file. The last test checks the Swedish
 * captions, icons and unattended answers SvCreateMessageDialog gives each dialog type.
 */
#include "adk/adk_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "adk/adk_binding.h"
#include "adk/adk_calls.h"
#include "adk/sv_message_dialog.h"
#include "platform/rtl/dialog_service.h"
#include "platform/rtl/environment_info.h"
#include "tests/adk/adk_test_support.h"

namespace tv {
namespace {

// Records the message boxes asked for and answers as a run without an operator does.
class RecordingDialogs : public THeadlessDialogService {
public:
    // Takes over as the process-wide dialog service and keeps the service it replaced, so the
    // destructor can put that one back for later tests.
    RecordingDialogs() { previous_ = SetDialogService(this); }
    ~RecordingDialogs() override { SetDialogService(previous_); }
    TMsgAnswer MessageBox(const TMessageBoxRequest& request) override {
        shown.push_back(request);
        // The request is recorded first and the answer is left to the headless base, so recording
        // does not change what the code under test is told.
        return THeadlessDialogService::MessageBox(request);
    }
    std::vector<TMessageBoxRequest> shown;

private:
    IDialogService* previous_ = nullptr;
};

class AdkDatabase : public ::testing::Test {
protected:
    // Unloading on both sides means a kit left loaded by an earlier test, or by a failed connect,
    // cannot decide what AdkLibraryLoaded reports here.
    void SetUp() override { FreeAdkLibrary(); }
    void TearDown() override { FreeAdkLibrary(); }

    // A database component that finds the built kit and no installation.
    std::unique_ptr<TAdkDatabase> Database(const std::string& kitFolder = test::FolderOf(TV_KIT)) {
        // The TAdkInfo gets the temporary root as both its program and its system folder, so
        // nothing outside the temporary folder takes part and AdkPath decides where the kit is
        // looked for.
        auto db =
            std::make_unique<TAdkDatabase>(nullptr, std::make_unique<TAdkInfo>(dir_.Root(), dir_.Root()));
        db->SetName("AdkDBSRC");
        db->AdkPath = kitFolder;
        // An empty argument list keeps switches such as -ADKLOG off unless a test sets its own.
        db->SetArguments({});
        return db;
    }
    // Each name gives a separate folder below the temporary root, so one test can hold several
    // companies, for example "demo" and "old".
    std::string Company(const std::string& name = "demo") {
        std::string folder = dir_.Path(name);
        test::MakeCompany(dir_, folder);
        return folder;
    }

    test::TempDir dir_;
    // Declared after dir_, so it is built after the temporary folder and destroyed before it; it
    // lives for the whole test, so every box asked for lands in shown.
    RecordingDialogs dialogs_;
};

TEST_F(AdkDatabase, OpensACompanyAndReadsWhatItIs) {
    auto db = Database();
    std::vector<std::string> events;
    // All four handlers append to one list, so the final comparison checks both that each event
    // fired exactly once and the order in which they fired.
    db->BeforeConnect = [&](TObject*) { events.push_back("BeforeConnect"); };
    db->AfterConnect = [&](TObject*) { events.push_back("AfterConnect"); };
    db->BeforeDisconnect = [&](TObject*) { events.push_back("BeforeDisconnect"); };
    db->AfterDisonnect = [&](TObject*) { events.push_back("AfterDisonnect"); };
    const std::string company = Company();
    db->SetCompanyPath(company);
    // The company path is set before connecting because connecting opens that folder; only after a
    // successful open are the environment-info values below filled.
    db->SetConnected(true);
    ASSERT_TRUE(db->Connected());
    EXPECT_EQ(db->AdkProgram(), apAdmin2000);
    EXPECT_EQ(db->AdkVersion(), "20.31.100");
    EXPECT_EQ(db->AdkProductVersion(), "20.31");
    EXPECT_EQ(EnvironmentInfoValue("Adk / Company Path"), company);
    EXPECT_EQ(EnvironmentInfoValue("Adk / Logging"), "False");
    EXPECT_EQ(EnvironmentInfoValue("Adk / System Path"), "");  // kits from 4.3 take the common files
    EXPECT_EQ(EnvironmentInfoValue("Admin / Program"), db->AdkProgramName());
    EXPECT_EQ(EnvironmentInfoValue("Admin / SQL"), "False");
    EXPECT_EQ(EnvironmentInfoValue("AdkVCL version"), "21.0.21110");

    db->SetConnected(true);  // a second connect opens nothing (a second open would be refused)
    EXPECT_TRUE(db->Connected());
    db->SetConnected(false);
    EXPECT_FALSE(db->Connected());
    // Disconnecting unloads the kit library as well as closing the company.
    EXPECT_FALSE(AdkLibraryLoaded());
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeConnect", "AfterConnect", "BeforeDisconnect",
                                                "AfterDisonnect"}));
    // A successful connect and disconnect must not ask for any message box.
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(AdkDatabase, TheAdklogSwitchAsksTheKitToLog) {
    auto db = Database();
    // The switch is found in the argument list even when it is not the first argument; with it the
    // kit writes adk.log inside the company folder.
    db->SetArguments({"/import", "-ADKLOG"});
    db->SetCompanyPath(Company());
    db->SetConnected(true);
    EXPECT_EQ(EnvironmentInfoValue("Adk / Logging"), "True");
    EXPECT_TRUE(dir_.Exists("demo/adk.log"));
}

TEST_F(AdkDatabase, AMissingKitIsExplainedWithoutWaitingForAnOperator) {
    // "admin" holds only SPCSAdm.exe, so it looks like the business system without the kit;
    // "elsewhere" is an empty folder that holds neither.
    dir_.MakeFolder("admin");
    dir_.Write("admin/SPCSAdm.exe", "");
    dir_.MakeFolder("elsewhere");
    struct {
        std::string folder, text;
    } cases[] = {
        {"",
         "Programmet kunde inte hitta någon sökväg till Visma Administration. Detta kan bero på att Visma "
         "Administration inte installerats på datorn och att man startar Visma Administration från en annan "
         "dator eller server. Detta åtgärdas genom att göra en klientinstallation eller manuellt uppdatera "
         "registret."},
        {dir_.Path("gone"),
         "Sökvägen till Visma Administrations gemensamma filer \"" + dir_.Path("gone") +
             "\" finns inte. Det kan bero på att datorn inte har kontakt med en server eller "
             "att mappen döpts om.\r\n\r\nKontrollera så du kan komma åt mappen och starta "
             "sedan programmet på nytt."},
        {dir_.Path("admin"),
         "Visma Administration hittades i mappen \"" + dir_.Path("admin") +
             "\" men inte Visma Integration. Detta kan bero på att Visma Integration (Visma "
             "Administration API) inte har installerats eller installerats i en annan mapp, "
             "exempelvis lokalt. \r\n\r\nKontrollera installationen av Visma Integration och "
             "starta programmet igen."},
    };
    const std::string company = Company();
    // Each case sets a different AdkPath: empty, a folder that does not exist, and a folder with
    // the business system but no kit. Each must raise the same general text, while exactly one
    // dialog gives the case's own reason with caption "Fel" and Ok as its unattended answer.
    for (const auto& c : cases) {
        // Cleared per case, so the size check counts only this case's dialogs.
        dialogs_.shown.clear();
        auto db = Database(c.folder);
        db->SetCompanyPath(company);
        EXPECT_EQ(
            test::MessageOf([&] { db->SetConnected(true); }),
            "Det går inte att ansluta till Visma Integration. Kontrollera så att Visma Administration med "
            "Visma Integration är installerat på datorn eller att det finns åtkomligt i nätverket.");
        ASSERT_EQ(dialogs_.shown.size(), 1u) << c.folder;
        EXPECT_EQ(dialogs_.shown[0].Text, c.text);
        EXPECT_EQ(dialogs_.shown[0].Caption, "Fel");
        EXPECT_EQ(dialogs_.shown[0].NonInteractiveAnswer, TMsgAnswer::Ok);
        EXPECT_FALSE(db->Connected());
    }
    auto db = Database(dir_.Path("elsewhere"));
    // Called directly on a folder that exists but is empty: it returns false and reports a text
    // whose start differs from the missing-folder one, so only that start is compared.
    EXPECT_FALSE(db->CheckIfAdkIsPresent(dir_.Path("elsewhere")));
    EXPECT_TRUE(
        dialogs_.shown.back().Text.starts_with("Sökvägen till Visma Administrations gemensamma filer \"" +
                                               dir_.Path("elsewhere") + "\" innehåller varken"));
}

// There is no fixture here and so no RecordingDialogs: the process-wide headless service answers,
// and its report callback is the only place the text surfaces.
TEST(AdkDatabaseUnattended, AMissingKitFailsWithTheMessageAndNoDialog) {
    FreeAdkLibrary();
    test::TempDir dir;
    std::vector<std::string> reported;
    HeadlessDialogService().SetReport([&](std::string_view caption, std::string_view text) {
        reported.push_back(std::string(caption) + ": " + std::string(text));
    });
    TAdkDatabase db(nullptr, std::make_unique<TAdkInfo>(dir.Root(), dir.Root()));
    db.AdkPath = dir.Path("gone");
    EXPECT_TRUE(test::MessageOf([&] {
                    db.SetConnected(true);
                }).starts_with("Det går inte att ansluta till Visma Integration."));
    // Cleared before the asserts, so a failing ASSERT cannot leave the callback holding a
    // reference to the local vector after the test returns.
    HeadlessDialogService().SetReport({});
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with("Fel: Sökvägen till Visma Administrations gemensamma filer"))
        << reported[0];
}

TEST_F(AdkDatabase, ConnectionFailuresGiveTheirTextAndLeaveTheKitUnloaded) {
    // A file named Adk.dll that is not a library makes the load itself fail, giving the "could not
    // load" text rather than the missing-kit one.
    dir_.Write("broken/Adk.dll", "not a library");
    auto broken = Database(dir_.Path("broken"));
    EXPECT_TRUE(test::MessageOf([&] {
                    broken->SetConnected(true);
                }).starts_with("Kunde inte ladda Adk.dll.\r\n\r\n"));

    auto db = Database();
    // A company folder that does not exist gives kit error 116, and the message ends with the path
    // that was tried.
    const std::string missing = dir_.Path("no-such-company");
    db->SetCompanyPath(missing);
    std::string message = test::MessageOf([&] { db->SetConnected(true); });
    EXPECT_TRUE(message.starts_with("Visma Integration felkod 116: ")) << message;
    EXPECT_TRUE(message.ends_with("\r\n\r\nNuvarande sökväg till företag: " + missing)) << message;
    EXPECT_FALSE(db->Connected());
    // A failed open unloads the kit again, so nothing stays loaded between attempts.
    EXPECT_FALSE(AdkLibraryLoaded());

    db->SetCompanyPath("");  // 116 is reported even without a company path
    EXPECT_TRUE(
        test::MessageOf([&] { db->SetConnected(true); }).ends_with("Nuvarande sökväg till företag: "));

    // A company database of another version names the kit's version.
    const std::string old = Company("old");
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open((old + "/company.sqlite").c_str(), &handle), SQLITE_OK);
    // user_version 0 marks the company database as another version than the kit expects: kit error
    // 77, whose message ends with the kit's version instead of the company path.
    sqlite3_exec(handle, "PRAGMA user_version=0", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    db->SetCompanyPath(old);
    message = test::MessageOf([&] { db->SetConnected(true); });
    EXPECT_TRUE(message.starts_with("Visma Integration felkod 77: ")) << message;
    EXPECT_TRUE(message.ends_with("\r\n\r\nVisma Integration version: 20.31.100")) << message;

    // A handler that does not ask for the raise keeps the failure out of the caller's way.
    std::string handled;
    // The handler leaves its bool& untouched, so SetConnected below returns without throwing, the
    // text arrives only through msg, and Connected stays false.
    db->OnConnectError = [&](TObject*, const std::string& msg, bool&) { handled = msg; };
    db->SetConnected(true);
    EXPECT_TRUE(handled.starts_with("Visma Integration felkod 77: "));
    EXPECT_FALSE(db->Connected());
}

// Kit structures are freed also when the kit raises while freeing one, or when their reading failed
// first: the failure is raised (the first one when there are two), never the end of the process.
TEST_F(AdkDatabase, AKitRaisingWhileAStructureIsFreedIsRaisedLikeAnyKitFailure) {
    struct FaultCase {
        const char* name;
        const char* rules;  // rows of kit_faults(function, code, message, skip, times)
        const char* message;
    };
    // skip 0 with times -1 makes a rule fire from the first call on every call. In the second case
    // AdkFirst fails while reading and the structure's freeing fails after it; the expected text
    // is the reading one.
    const FaultCase cases[] = {
        {"freeing raises", "('AdkDeleteStruct', 0, 'kaputt', 0, -1)",
         "Error occured in AdkDeleteStruct:\r\n\r\nkaputt"},
        {"reading and then freeing raise",
         "('AdkFirst', 0, 'läsfel', 0, -1), ('AdkDeleteStruct', 0, 'kaputt', 0, -1)",
         "Error occured in AdkFirst:\r\n\r\nläsfel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own company folder named after the case, so one case's fault rows
        // cannot reach the other.
        const std::string company = Company(c.name);
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open((company + "/company.sqlite").c_str(), &handle), SQLITE_OK);
        const std::string sql =
            std::string("INSERT INTO kit_faults(function, code, message, skip, times) VALUES ") + c.rules;
        ASSERT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(handle);
        auto db = Database();
        db->SetCompanyPath(company);
        // The template argument requires the failure to arrive as EAdkException, not as some other
        // exception carrying the same text.
        EXPECT_EQ(test::MessageOf<EAdkException>([&] { db->SetConnected(true); }), c.message);
    }
}

TEST_F(AdkDatabase, AKitOlderThanRequiredIsRefused) {
    auto db = Database();
    db->RequiredAdkVersion = "99.0";
    db->SetCompanyPath(Company());
    EXPECT_EQ(
        test::MessageOf([&] { db->SetConnected(true); }),
        "Det här programmet kräver att Visma Integration version 99.0 eller högre är installerad. Aktuell "
        "version 20.3.1.100");
}

TEST_F(AdkDatabase, MissingRequiredModulesAreListedAndTheCompanyStaysOpen) {
    auto db = Database();
    // Neither module is active in the test company, so both names are listed in the order given,
    // separated by ", ". Unlike the other connect failures, the company stays connected
    // afterwards.
    db->RequiredActiveModules = {amBarcode, amVerificationSeries};
    db->SetCompanyPath(Company());
    EXPECT_EQ(
        test::MessageOf([&] { db->SetConnected(true); }),
        "Följande moduler måste aktiveras i Visma Administration för att det här programmet skall fungera "
        "korrekt:\r\n\r\nVisa streckkod, VerificationSerier");
    EXPECT_TRUE(db->Connected());
    EXPECT_TRUE(db->ActivatedModules().Empty());
}

TEST_F(AdkDatabase, ReadsTheCompanySettingsFileAndClearsTheExclusiveFlag) {
    const std::string company = Company();
    // A leading ':' on DBInstance is not part of the name SQLServerName returns; with it present,
    // SQLWinAuth reports true.
    dir_.Write(
        "demo/Ftg.ini",
        "[Company]\r\nExclusive=1\r\nCurrencyClient=1\r\nCurrencySupplier=1\r\n[Byggtjanst]\r\nActive=1\r\n"
        "[DataSource]\r\nDBInstance=:(LOCAL)\\SQL2019\r\nDBName=F0001\r\nDisplayName=Demo AB\r\n");
    auto db = Database();
    // Setting the path alone reads Ftg.ini, without connecting. The file is rewritten with
    // Exclusive=0 while CompanyExclusive still reports the 1 that was read.
    db->SetCompanyPath(company);
    EXPECT_TRUE(db->CompanyExclusive());
    EXPECT_NE(dir_.Read("demo/Ftg.ini").find("Exclusive=0"), std::string::npos);
    EXPECT_TRUE(db->CurrencyClientActive() && db->CurrencySupplierActive() && db->BuildServiceActive());
    EXPECT_EQ(db->SQLServerName(), "(LOCAL)\\SQL2019");  // a local company keeps "(local)"
    EXPECT_TRUE(db->IsSQLDb());
    EXPECT_TRUE(db->SQLWinAuth());
    EXPECT_EQ(db->SQLDbName(), "F0001");
    EXPECT_EQ(db->CompanyDisplayName(), "Demo AB");
    EXPECT_EQ(EnvironmentInfoValue("Admin / Exdlusivt"), "True");
    EXPECT_EQ(EnvironmentInfoValue("Admin / SQL Server"), "(LOCAL)\\SQL2019");
    EXPECT_EQ(EnvironmentInfoValue("Admin / Valuta/Språk aktivt"), "True");
    EXPECT_EQ(EnvironmentInfoValue("Admin / Byggtjänst aktivt"), "True");

    // On a network path ("//server/share/..."), "(local)" is the server of the path. Linux reads
    // a leading "//" as "/", so the temporary folder serves as a network path to "server" tmp.
    if (dir_.Root().rfind("/tmp/", 0) != 0)
        GTEST_SKIP() << "the network path needs the temporary folder under /tmp";
    // "/" + company gives "//tmp/…", whose first segment "tmp" takes the place of "(LOCAL)":
    // "(LOCAL)\SQL2019" becomes "tmp\SQL2019".
    db->SetCompanyPath("/" + company);
    EXPECT_EQ(db->SQLServerName(), "tmp\\SQL2019");
}

// A dataset stand-in that records its closing and can refuse it.
class FakeDataSet : public IAdkDataSetLink {
public:
    FakeDataSet(std::vector<std::string>& log, std::string name, bool fails)
        : log_(log), name_(std::move(name)), fails_(fails) {}
    // The name is logged before any throw, so the log shows that a failing dataset was reached
    // even though its closing raised.
    void CloseForDisconnect() override {
        log_.push_back(name_);
        if (fails_) throw Exception("stängning misslyckades");
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
    bool fails_;
};

TEST_F(AdkDatabase, DisconnectClosesTheRegisteredDatasetsInOrder) {
    std::vector<std::string> closed;
    FakeDataSet orders(closed, "AdkOrder", false), customers(closed, "AdkKunder", false),
        failing(closed, "ADKArtiklar", true);
    auto db = Database();
    // The result is the dataset's position in the list. Registering the same object again returns
    // its existing position 0 and adds nothing, which is why orders is closed only once below.
    EXPECT_EQ(db->RegisterDataSet(&orders), 0);
    EXPECT_EQ(db->RegisterDataSet(&customers), 1);
    EXPECT_EQ(db->RegisterDataSet(&orders), 0);  // once only
    db->SetCompanyPath(Company());
    db->SetConnected(true);
    db->SetConnected(false);
    EXPECT_EQ(closed, (std::vector<std::string>{"AdkOrder", "AdkKunder"}));

    // After this the list is customers and then failing. The failing one's exception is wrapped in
    // a text that names the component "AdkDBSRC" and ends with the original message.
    db->UnregisterDataSet(&orders);
    db->RegisterDataSet(&failing);
    db->SetConnected(true);
    EXPECT_EQ(test::MessageOf([&] { db->SetConnected(false); }),
              "Ett fel uppstod när AdkDatabase \"AdkDBSRC\" skulle stänga ner sina tabeller.\r\n\r\n"
              "stängning misslyckades");
}

TEST_F(AdkDatabase, ErrorsRaiseUnlessAnEventDecidesOtherwise) {
    auto db = Database();
    db->SetCompanyPath(Company());
    db->SetConnected(true);
    // AdkErr is filled by hand to fake a kit error: duplicate key on table 0, field 0. HandleError
    // formats it as table "kund" and field "0" (0).
    db->AdkErr = AdkErrorRec{ADK_ERR_DUPLICATE_KEY, 0, 0, 0, 0};
    std::string message = test::MessageOf([&] { db->HandleError(); });
    EXPECT_TRUE(message.starts_with("Visma Integration felkod 301: ")) << message;
    EXPECT_NE(message.find(" Tabell \"kund\" Fält \"0\" (0)"), std::string::npos) << message;

    // With no handler set, ReportDataSetError raises its text unchanged.
    EXPECT_EQ(test::MessageOf([&] { db->ReportDataSetError(nullptr, "fel i tabell"); }), "fel i tabell");
    std::vector<std::string> heard;
    // raise is set only for "höj", so HandleError returns false here while
    // ReportDataSetError("höj") raises. While OnDataSetError is unset, both calls reach OnError,
    // which gives the first two heard entries.
    db->OnError = [&](TObject*, const std::string& msg, bool& raise) {
        heard.push_back("OnError " + msg);
        raise = msg == "höj";
    };
    EXPECT_FALSE(db->HandleError());  // heard, not raised
    EXPECT_EQ(test::MessageOf([&] { db->ReportDataSetError(nullptr, "höj"); }), "höj");
    // Once set, OnDataSetError receives dataset errors in place of OnError. That gives the third
    // heard entry, and nothing is raised.
    db->OnDataSetError = [&](TObject*, TObject*, const std::string& msg, bool& raise) {
        heard.push_back("OnDataSetError " + msg);
        raise = false;
    };
    EXPECT_FALSE(db->ReportDataSetError(nullptr, "tyst"));
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2], "OnDataSetError tyst");
}

// The customers of a company's database, read beside the kit.
int CustomerCount(const std::string& company) {
    sqlite3* db = nullptr;
    int count = -1;
    // Read-only, over a connection of its own beside the kit's; the result is -1 when the file
    // cannot be opened or the count gives no row.
    if (sqlite3_open_v2((company + "/company.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kund", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // sqlite3_open_v2 can return a handle even when it fails, so the close sits outside the
    // success branch.
    sqlite3_close_v2(db);
    return count;
}

// Work that must put something of its own on the disk before its held writes are committed (an
// import's journal) and cannot: the writes are undone, and neither a later commit nor closing the
// company commits them. Writes committed before stay.
TEST_F(AdkDatabase, HeldWritesWhoseBeforeCommitRaisesAreUndoneNeverCommitted) {
    auto db = Database();
    const std::string company = Company();
    db->SetCompanyPath(company);
    db->SetConnected(true);
    bool diskFull = false;
    db->BeforeCommit = [&] {
        if (diskFull) throw Exception("journal");
    };
    // HoldWrites keeps each AdkAdd pending until CommitWrites; the test depends on the component
    // committing when asked.
    ASSERT_TRUE(db->CommitsWhenAsked());
    db->HoldWrites(true);
    // Table 0 is the one the kit reports as "kund", the table CustomerCount reads.
    TAdkData customer = AdkCreateData(0);
    auto add = [&](const char* number) {
        AdkResetStruct(customer);
        AdkSetStr(customer, 0, number);
        // A failing ASSERT inside the lambda returns only from the lambda, not from the test.
        ASSERT_EQ(AdkAdd(customer).lRc, 0);
    };
    add("1");
    db->CommitWrites(false);
    add("2");
    diskFull = true;
    // Customer 1 was committed while BeforeCommit succeeded. Customer 2's commit throws from
    // BeforeCommit, and customer 3 joins the same held writes, so the disconnect's commit throws
    // again and the count read outside the kit stays 1.
    EXPECT_EQ(test::MessageOf([&] { db->CommitWrites(false); }), "journal");
    add("3");
    AdkDeleteStruct(customer);
    EXPECT_EQ(test::MessageOf([&] { db->SetConnected(false); }), "journal");
    EXPECT_EQ(CustomerCount(company), 1);
}

// Where the kit tells why the company's storage failed, the message names the company's folder.
TEST_F(AdkDatabase, AStorageFailureWithItsCauseNamesTheCompanyFolder) {
    auto db = Database();
    const std::string company = Company();
    db->SetCompanyPath(company);
    db->SetConnected(true);
    // With ADK_NO_TABLE and ADK_NO_FIELD the message carries no table or field part. Only a cause
    // other than ADK_CAUSE_NONE adds the cause's text and the company folder.
    db->AdkErr = AdkErrorRec{ADK_ERR_HELD_WRITES_LOST, ADK_NO_TABLE, ADK_NO_FIELD, 0, ADK_CAUSE_DISK_FULL};
    EXPECT_EQ(test::MessageOf([&] { db->HandleError(); }),
              "Visma Integration felkod 316:  Väntande skrivningar har gått förlorade: disken är full. "
              "Företagets mapp: " +
                  company);
    db->AdkErr = AdkErrorRec{ADK_ERR_HELD_WRITES_LOST, ADK_NO_TABLE, ADK_NO_FIELD, 0, ADK_CAUSE_NONE};
    EXPECT_EQ(test::MessageOf([&] { db->HandleError(); }),
              "Visma Integration felkod 316:  Väntande skrivningar har gått förlorade.");
}

TEST(SvMessageDialog, CaptionsAndButtonsAreSwedishAndYesIsTheDefault) {
    struct {
        TMsgDlgType type;
        TMsgButtons buttons;
        const char* caption;
        TMsgIcon icon;
        TMsgAnswer unattended;
    } cases[] = {
        {mtWarning, TMsgButtons::Ok, "Varning", TMsgIcon::Warning, TMsgAnswer::Ok},
        {mtError, TMsgButtons::OkCancel, "Fel", TMsgIcon::Error, TMsgAnswer::Ok},
        {mtInformation, TMsgButtons::Ok, "Information", TMsgIcon::Information, TMsgAnswer::Ok},
        {mtConfirmation, TMsgButtons::YesNo, "bekräfta", TMsgIcon::Question, TMsgAnswer::Yes},
        {mtCustom, TMsgButtons::YesNoCancel, "", TMsgIcon::None, TMsgAnswer::Yes},
    };
    // Confirmation and custom dialogs answer Yes when nobody is there; the other types answer Ok.
    // The custom type has an empty caption and no icon.
    for (const auto& c : cases) {
        TMessageBoxRequest r = SvCreateMessageDialog("text", c.type, c.buttons);
        EXPECT_EQ(r.Caption, c.caption);
        EXPECT_EQ(r.Icon, c.icon);
        EXPECT_EQ(r.NonInteractiveAnswer, c.unattended);
        EXPECT_EQ(r.ButtonTexts.size(), 7u);  // every button the dialog shows gets its Swedish text
    }
    // The '&' marks the button's accelerator letter.
    EXPECT_EQ(SvButtonCaption(TMsgAnswer::Abort), "&Avbryt");
    EXPECT_EQ(SvButtonCaption(TMsgAnswer::Retry), "&Försök igen");
    EXPECT_EQ(SvButtonCaption(TMsgAnswer::No), "&Nej");
}

}  // namespace
}  // namespace tv
