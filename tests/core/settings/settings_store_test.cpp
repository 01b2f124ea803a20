// The settings store against a settings root of the test's own: the first start, defaults, bad
// values, the rule tables, the field definitions, repeated query names and a full round trip.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "core/settings_store.h"
#include "platform/data/db_error.h"
#include "platform/rtl/dialog_service.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format_settings.h"
#include "tests/core/startup/startup_fixture.h"
#include "tests/support/captured_log.h"

namespace tv {
namespace {

// Drives TSettingsStore against a settings root made for each test by StartupFolders, with the
// current folder set to its start folder and a dialog service that records message boxes, and
// checks what loadSettings, saveSettings, saveIdentities and loadFieldDefinitions read, write, log
// and raise. A store works on three objects built beside it in the fixture: the settings tables,
// the rule tables, and the work folders made from the general table, so those members are declared
// before the store. Most tests write the field-definition file first, because a load without it
// raises after the rest has loaded. Round trips build a second set of tables and a second store on
// the same root and compare whole tables as text.
constexpr const char* kOoiTable =
    "atKunder;KUNDNR;0;CUSTOMER_NUMBER\r\n"
    "atKunder;NAMN;1;CUSTOMER_NAME\r\n";

// Turns each \n into \r\n so a golden file kept with plain line ends compares with the store's
// CRLF output; a text already holding \r\n would come out with \r\r\n.
std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string ReadSourceFile(const std::string& relative) {
    // Opened binary so the file's bytes, line ends included, are read unchanged.
    std::ifstream in(std::string(TV_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers every message box with OK and keeps what it was asked.
class RecordingDialogs : public THeadlessDialogService {
public:
    // Answers OK without showing anything, so no test waits on a dialog; each text is kept in
    // shown for the checks.
    TMsgAnswer MessageBox(const TMessageBoxRequest& request) override {
        shown.push_back(request.Text);
        return TMsgAnswer::Ok;
    }
    std::vector<std::string> shown;
};

class SettingsStoreTest : public ::testing::Test {
protected:
    // params passes command-line switches on to StartupFolders (ForceDotTest gives /FORCEDOT). The
    // current folder and the dialog service are global, so the destructor puts both back.
    explicit SettingsStoreTest(std::vector<std::string> params = {}) : folders(std::move(params)) {
        oldFolder_ = GetCurrentDir();
        SetCurrentDir(folders.dir.Path("start"));
        SetDialogService(&dialogs);
    }
    ~SettingsStoreTest() override {
        SetDialogService(nullptr);
        SetCurrentDir(oldFolder_);
    }

    // relative is appended to the root as it stands; with no argument, Root() is passed to
    // ExcludeTrailingPathDelimiter below to name the root folder itself.
    std::string Root(const std::string& relative = "") const { return folders.Root() + relative; }
    void WriteRoot(const std::string& relative, const std::string& bytes) const {
        // The folder helper writes relative to its own base, so this prefix must name the same
        // folder as Root(); ReadRoot reads by the full Root path.
        folders.dir.Write("common/Brismark/Tollvane/default/" + relative, bytes);
    }
    std::string ReadRoot(const std::string& relative) const { return folders.dir.Read(Root(relative)); }
    void WriteDefinitions() const { WriteRoot("tables/ooi.table", kOoiTable); }

    // Every record of a table as "field=value" lines, for comparing whole tables.
    static std::string Dump(TDataSet& table) {
        std::string text;
        // Walking from First moves the table's cursor, so the current record afterwards is not the
        // one a caller had positioned; null fields print as <null>, which keeps them apart from
        // empty strings.
        for (table.First(); !table.Eof(); table.Next()) {
            for (int i = 0; i < table.FieldCount(); ++i) {
                const TField& f = table.Fields(i);
                text += f.FieldName() + "=" + (f.IsNull() ? "<null>" : f.AsString()) + "\n";
            }
            text += "--\n";
        }
        return text;
    }

    test::StartupFolders folders;
    test::CapturedLog log;
    RecordingDialogs dialogs;
    // work takes the general table from tables and store takes references to all three, so these
    // members are declared and built in this order.
    TSettingsTables tables;
    TRuleTables rules;
    TWorkFolders work{tables.InstallningarCDS()};
    TSettingsStore store{tables, rules, work};

private:
    std::string oldFolder_;
};

// With no INI file, each Ini table gets one record of defaults, the text tables start empty and
// the definitions table holds kOoiTable's two rows; saving then writes the INI file equal to the
// golden file, the text files and the work folders.
TEST_F(SettingsStoreTest, FirstStartWritesTheDefaultsOfEveryTable) {
    WriteDefinitions();
    store.loadSettings();
    for (const auto& def : tables.Schema().Tables) {
        if (def.Storage != TSettingsStorage::Ini) continue;
        EXPECT_EQ(tables.Table(def.Name).RecordCount(), 1) << def.Name;
    }
    EXPECT_TRUE(rules.Rules().IsEmpty());
    EXPECT_TRUE(tables.CDSExportSQLPrefs().IsEmpty());
    EXPECT_EQ(tables.CDSTables().RecordCount(), 2);

    store.saveSettings();
    const std::string golden = ReadSourceFile("tests/core/settings/first_start.ini");
    // The golden file is kept with plain line ends and compared after Crlf.
    EXPECT_EQ(ReadRoot("tollvane.ini"), Crlf(golden));
    EXPECT_EQ(ReadRoot("data/sqlqueries.txt"), "");
    EXPECT_EQ(ReadRoot("data/rules.txt"), "");
    EXPECT_EQ(ReadRoot("data/ruleitems.txt"), "");
    // Of the text tables only the customer price list gets a header line, and it gets one even
    // with no records.
    EXPECT_EQ(ReadRoot("data/exportcustomerpricelist.txt"),
              "customernumber;customername;lopnr;agreementref\r\n");
    for (const char* side : {"export", "import"})
        for (const char* sub : {"obehandlade", "felaktiga", "behandlade", "skickas", "skickat"})
            EXPECT_TRUE(DirectoryExists(Root(side) + "/" + sub)) << side << "/" << sub;
    EXPECT_EQ(log.Text(), "");
    EXPECT_TRUE(dialogs.shown.empty());

    // What was written reads back as the defaults, blanks at the ends of the queries included.
    TSettingsTables again;
    TRuleTables againRules;
    TWorkFolders againWork{again.InstallningarCDS()};
    TSettingsStore againStore{again, againRules, againWork};
    againStore.loadSettings();
    for (const auto& def : tables.Schema().Tables) {
        // Rules and RuleItems belong to the rule tables, not to the settings tables, so they are
        // skipped here; FindTable gives nullptr for Rules.
        if (def.OwnedByPlugins) continue;
        EXPECT_EQ(Dump(again.Table(def.Name)), Dump(tables.Table(def.Name))) << def.Name;
    }
}

TEST_F(SettingsStoreTest, TheSettingsRootAndItsFilesArePrivateToTheUser) {
    // Keeps only the permission bits; st is zero-filled, so a failed stat is reported and gives 0.
    auto mode = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 0777;
    };
    WriteDefinitions();
    WriteRoot("tollvane.ini", "[General]\r\n");
    ::chmod(Root("tollvane.ini").c_str(), 0644);  // as an earlier version left it
    ::chmod(ExcludeTrailingPathDelimiter(Root()).c_str(), 0755);
    store.loadSettings();
    EXPECT_EQ(mode(ExcludeTrailingPathDelimiter(Root())), 0700u);
    EXPECT_EQ(mode(Root("tollvane.ini")), 0600u);
    store.saveSettings();
    EXPECT_EQ(mode(Root("tollvane.ini")), 0600u);
    for (const char* table : {"data/sqlqueries.txt", "data/rules.txt", "data/exportcustomerpricelist.txt"})
        EXPECT_EQ(mode(Root(table)), 0600u) << table;
    EXPECT_EQ(log.Text(), "");
}

// A value outside Windows-1252 makes the save write the INI file as UTF-8 with a byte-order mark
// and log a warning naming the file and field but not the value; the text tables are still
// written, and a second store reads the value back.
TEST_F(SettingsStoreTest, AValueWindows1252CannotHoldMakesTheIniFileUtf8AndStopsNothing) {
    WriteDefinitions();
    store.loadSettings();
    TClientDataSet& general = tables.InstallningarCDS();
    general.Edit();
    general.FieldByName("CompanyPassword").SetAsString("пароль");
    general.Post();
    store.saveSettings();
    const std::string ini = ReadRoot("tollvane.ini");
    EXPECT_TRUE(ini.starts_with("\xEF\xBB\xBF")) << ini.substr(0, 20);
    EXPECT_TRUE(FileExists(Root("data/rules.txt"))) << "the text tables are still written";
    const std::string text = log.Text();
    EXPECT_NE(text.find("WARN " + Root("tollvane.ini") +
                        " skrivs som UTF-8 med byte-ordningsmärke: värdet av CompanyPassword innehåller"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("пароль"), std::string::npos) << "a password never reaches the log";

    TSettingsTables again;
    TRuleTables againRules;
    TWorkFolders againWork{again.InstallningarCDS()};
    TSettingsStore againStore{again, againRules, againWork};
    againStore.loadSettings();
    EXPECT_EQ(again.InstallningarCDS().FieldByName("CompanyPassword").AsString(), "пароль");
}

// A key missing from a present section, a whole section missing, and a key present with an empty
// value all give the field's default; TIDActivated has no default and reads as an empty string.
TEST_F(SettingsStoreTest, AMissingSectionOrKeyGivesTheDefaults) {
    WriteDefinitions();
    WriteRoot("tollvane.ini",
              "[importbest]\r\nON_BEST_EXIST=2\r\n"
              "[importagreements]\r\nSEARCH_AGREEMENT_CDX=\r\n"
              "[general]\r\nCompanyUsername=kalle\r\n");
    store.loadSettings();
    struct Row {
        const char* table;
        const char* field;
        const char* value;
    };
    constexpr Row kRows[] = {
        {"CDSImportBestPrefs", "ON_BEST_EXIST", "2"},
        {"CDSImportBestPrefs", "ON_BEST_DOES_NOT_EXIST", "1"},
        {"CDSImportBestPrefs", "IGNORE_EMPTY_TEXTROWS", "True"},
        {"CDSImportAgreementPrefs", "SEARCH_AGREEMENT_CDX", "-32"},  // present but empty
        {"CDSExportContactsPrefs", "SELECTION_SQL", " select kontaktid as [key] from kontakt "},
        {"CDSExportContactsPrefs", "FILE_MANAGEMENT_TMPL", "kontakter.xml"},
        {"CDSImportOrderPrefs", "SEARCH_ORDER_SQL",
         "select doknr from oof where doktyp='O' and doknr = val ( :param1 ) "},
        {"InstallningarCDS", "CompanyUsername", "kalle"},
        {"InstallningarCDS", "CompanySQLAuthMode", "0"},
        {"CDSTidPrefs", "TIDActivated", ""},
    };
    for (const auto& row : kRows)
        EXPECT_EQ(tables.Table(row.table).FieldByName(row.field).AsString(), row.value) << row.field;
}

// Ini tables other than the general one are made on the first request, from the INI text as the
// load read it, and Made tells whether that has happened; text tables are made at the load.
TEST_F(SettingsStoreTest, ATableIsMadeAndReadWhenFirstAskedForAsTheFileStoodAtTheLoad) {
    WriteDefinitions();
    WriteRoot("tollvane.ini", "[importbest]\r\nON_BEST_EXIST=2\r\n[exportbest]\r\nBEST_MARK_PRINTED=1\r\n");
    store.loadSettings();
    EXPECT_TRUE(tables.Made("InstallningarCDS"));
    EXPECT_FALSE(tables.Made("CDSImportBestPrefs"));
    EXPECT_FALSE(tables.Made("CDSExportBestPrefs"));
    EXPECT_TRUE(tables.Made("CDSExportSQLPrefs")) << "text tables load at once";

    // A later change of the file is not what the load found.
    WriteRoot("tollvane.ini", "[importbest]\r\nON_BEST_EXIST=3\r\n");
    // Table names match without regard to case; this first request builds and fills the table from
    // the text the load read, not from the file rewritten just before.
    TClientDataSet& best = tables.Table("cdsimportbestprefs");
    EXPECT_TRUE(tables.Made("CDSImportBestPrefs"));
    EXPECT_EQ(best.RecordCount(), 1);
    EXPECT_EQ(best.FieldByName("ON_BEST_EXIST").AsInteger(), 2);
    EXPECT_EQ(best.FieldByName("ON_BEST_DOES_NOT_EXIST").AsInteger(), 1) << "the default";
    // A second request returns the same object and does not fill it again, so the count stays 1.
    EXPECT_EQ(&tables.Table("CDSImportBestPrefs"), &best);
    EXPECT_EQ(best.RecordCount(), 1) << "filled once";

    // Another load replaces what waits; a table already made loads at once.
    WriteRoot("tollvane.ini", "[importbest]\r\nON_BEST_EXIST=3\r\n[exportbest]\r\nBEST_MARK_PRINTED=0\r\n");
    // The best-import table, already made, is filled again at once with the new 3, while the
    // export table, still unmade, waits and when asked reads this load's 0 rather than the first
    // load's 1.
    store.loadSettings();
    EXPECT_EQ(best.FieldByName("ON_BEST_EXIST").AsInteger(), 3);
    EXPECT_FALSE(tables.Made("CDSExportBestPrefs"));
    EXPECT_EQ(tables.Table("CDSExportBestPrefs").FieldByName("BEST_MARK_PRINTED").AsInteger(), 0);
    EXPECT_EQ(log.Text(), "");
    // FindTable gives nullptr rather than raising, for a plug-in table and for an unknown name
    // alike.
    EXPECT_EQ(tables.FindTable("Rules"), nullptr) << "the plug-in host's";
    EXPECT_EQ(tables.FindTable("NoSuchTable"), nullptr);
}

// A value that does not convert to its field's type is logged in the table's own error line and
// once more in Swedish naming key, value, section and file; the other keys of the section and the
// sections after it still load.
TEST_F(SettingsStoreTest, ABadValueIsLoggedAndLosesNothingElse) {
    WriteDefinitions();
    const std::string ini =
        "[general]\r\nDEBUG_MODE=ja\r\nCompanyUsername=kalle\r\n"
        "[exportbest]\r\nBEST_FILE_MANAGEMENT_TYPE=x\r\nBEST_MARK_PRINTED=1\r\n"
        "[exportaccountplan]\r\nFILE_MANAGEMENT_TYPE=y\r\nFILE_MANAGEMENT_TMPL=plan.xml\r\n"
        "[identities]\r\nLOPNR_EXPORT_ORDER=z\r\nLOPNR_EXPORT_BEST=41\r\n"
        "[importpurchaseprices]\r\nON_PP_EXIST=q\r\n"
        "[importsalesprices]\r\nON_SP_EXIST=2\r\n";
    WriteRoot("tollvane.ini", ini);
    store.loadSettings();
    // A table whose section holds a value it refuses loads at once, so that its lines stand here.
    EXPECT_TRUE(tables.Made("CDSExportBestPrefs"));
    EXPECT_FALSE(tables.Made("CDSImportSalesPrices"));
    const std::string logged = log.Text();
    const char* kLines[] = {
        "ERROR InstallningarCDS :: Kunde inte ladda in identiteter: 'ja' is not a valid integer value for "
        "field 'DEBUG_MODE' : EConvertError: 'ja' is not a valid integer value for field 'DEBUG_MODE'\n",
        "ERROR CDSExportBestPrefs :: Kunde inte ladda in identiteter: 'x' is not a valid integer value for "
        "field 'BEST_FILE_MANAGEMENT_TYPE' : EConvertError: ",
        "ERROR CDSExportAccountingPlanPrefs :: Kunde inte ladda in kontoplan: 'y' is not a valid integer "
        "value for field 'FILE_MANAGEMENT_TYPE' : EConvertError: ",
        "ERROR Kunde inte ladda in identiteter: 'z' is not a valid integer value for field "
        "'LOPNR_EXPORT_ORDER': EConvertError: ",
        // the purchase-price table's line carries no exception
        "ERROR CDSImportPurchasePrices :: Kunde inte ladda in identiteter: 'q' is not a valid integer value "
        "for field 'ON_PP_EXIST' \n",
    };
    for (const char* line : kLines)
        EXPECT_NE(logged.find(line), std::string::npos) << line << "\nin:\n" << logged;
    // Each line is followed by one in Swedish naming the key, its value, the section and the file.
    const std::string file = Root("tollvane.ini");
    const std::string kSwedish[] = {
        "ERROR CDSExportBestPrefs :: Kunde inte ladda in identiteter: ",
        "ERROR Inställningen BEST_FILE_MANAGEMENT_TYPE=x i avsnittet [exportbest] i " + file +
            " kan inte läsas: ange ett heltal. Den har sitt standardvärde tills värdet rättas\n",
        "ERROR CDSExportAccountingPlanPrefs :: Kunde inte ladda in kontoplan: ",
    };
    // Each search starts where the last match was found, so the three lines must appear in this
    // order: the export table's line, its Swedish line, then the accounting-plan table's line.
    size_t at = 0;
    for (const std::string& line : kSwedish) {
        at = logged.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << "\nin order in:\n" << logged;
    }
    for (const std::string& line :
         {"ERROR Inställningen DEBUG_MODE=ja i avsnittet [general] i " + file +
              " kan inte läsas: ange 1 (på) eller 0 (av). Den har sitt standardvärde tills värdet rättas\n",
          "ERROR Inställningen LOPNR_EXPORT_ORDER=z i avsnittet [identities] i " + file +
              " kan inte läsas: ange ett heltal.",
          "ERROR Inställningen ON_PP_EXIST=q i avsnittet [importpurchaseprices] i " + file})
        EXPECT_NE(logged.find(line), std::string::npos) << line << "\nin:\n" << logged;

    // The other keys of the same sections and the sections after them loaded.
    EXPECT_EQ(tables.InstallningarCDS().FieldByName("CompanyUsername").AsString(), "kalle");
    EXPECT_EQ(tables.Table("CDSExportBestPrefs").FieldByName("BEST_MARK_PRINTED").AsInteger(), 1);
    EXPECT_EQ(tables.Table("CDSExportAccountingPlanPrefs").FieldByName("FILE_MANAGEMENT_TMPL").AsString(),
              "plan.xml");
    EXPECT_EQ(tables.CDSLopnr().FieldByName("LOPNR_EXPORT_BEST").AsInteger(), 41);
    // The value q reads back as 0, not as its text.
    EXPECT_EQ(tables.Table("CDSImportPurchasePrices").FieldByName("ON_PP_EXIST").AsInteger(), 0);
    EXPECT_EQ(tables.Table("CDSImportSalesPrices").FieldByName("ON_SP_EXIST").AsInteger(), 2);

    // Saving keeps every good value; only the bad ones are written as the fields now stand.
    store.saveSettings();
    const std::string saved = ReadRoot("tollvane.ini");
    // BEST_FILE_MANAGEMENT_TYPE and DEBUG_MODE come back empty, so a bad value does not survive a
    // save, while the bad z under identities stays because that section is not rewritten.
    for (const char* line :
         {"CompanyUsername=kalle\r\n", "BEST_MARK_PRINTED=1\r\n", "FILE_MANAGEMENT_TMPL=plan.xml\r\n",
          "ON_SP_EXIST=2\r\n", "BEST_FILE_MANAGEMENT_TYPE=\r\n", "DEBUG_MODE=\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    // The running numbers are not written by saveSettings.
    EXPECT_NE(saved.find("[identities]\r\nLOPNR_EXPORT_ORDER=z\r\nLOPNR_EXPORT_BEST=41\r\n"),
              std::string::npos);
}

// Rules and RuleItems are master and detail: the items table shows only the current rule's items,
// yet the save writes every item, Hämta's before Skicka's, and afterwards the items table is
// narrowed to the current rule again.
TEST_F(SettingsStoreTest, RuleItemsAreAllWrittenWhileTheMasterStandsOnOneRule) {
    WriteDefinitions();
    // The test writes these files in UTF-8; the saved files hold \xE4 for ä and \xF6 for ö, a
    // single-byte encoding.
    WriteRoot("data/rules.txt", "Hämta;Hämtar filer;1\r\nSkicka;;0\r\n");
    WriteRoot("data/ruleitems.txt",
              "Skicka;7;Till ftp;put;plugin_put_ftp;1\r\n"
              "Hämta;12;Läs;get;plugin_get_folder;1\r\n"
              "Hämta;31;Gör om;xform;plugin_xform_x;2\r\n");
    store.loadSettings();
    TClientDataSet& items = rules.RuleItems();
    ASSERT_TRUE(rules.Rules().Locate("RuleName", Variant::FromUtf8("Hämta")));
    EXPECT_EQ(items.RecordCount(), 2);
    ASSERT_TRUE(rules.Rules().Locate("RuleName", Variant::FromUtf8("Skicka")));
    EXPECT_EQ(items.RecordCount(), 1);
    EXPECT_EQ(items.FieldByName("RULE_ITEM_PLUGIN_NAME").AsString(), "plugin_put_ftp");

    // A new item of the current rule, and an edit of the rule.
    items.Append();
    items.FieldByName("RULE_ITEM_NAME").SetAsInteger(99);
    items.FieldByName("RULE_ITEM_ORDER").SetAsInteger(2);
    items.Post();
    // The rule is left in edit without Post; the saved file still holds the new description.
    rules.Rules().Edit();
    rules.Rules().FieldByName("RULE_DESCRIPTION").SetAsString("Skickar; alltid");
    store.saveSettings();
    // A ; inside a value is written as \x3B so it is not read as a column break, and each rule
    // line gains a fourth, empty column the input lacked.
    EXPECT_EQ(ReadRoot("data/rules.txt"), "H\xE4mta;H\xE4mtar filer;1;\r\nSkicka;Skickar\\x3B alltid;0;\r\n");
    EXPECT_EQ(ReadRoot("data/ruleitems.txt"),
              "H\xE4mta;12;L\xE4s;get;plugin_get_folder;1\r\n"
              "H\xE4mta;31;G\xF6r om;xform;plugin_xform_x;2\r\n"
              "Skicka;7;Till ftp;put;plugin_put_ftp;1\r\n"
              "Skicka;99;;;;2\r\n");
    // The link to the rules is back.
    EXPECT_EQ(items.RecordCount(), 2);
}

// Without ooi.table the load still reads the INI and rule files and makes the work folders, then
// raises naming the missing file; the checks after the catch show that this earlier work stands.
TEST_F(SettingsStoreTest, MissingFieldDefinitionsRaiseAfterEveryTableLoaded) {
    WriteRoot("tollvane.ini", "[importsalesprices]\r\nON_SP_EXIST=2\r\n");
    WriteRoot("data/rules.txt", "R;;1\r\n");
    try {
        store.loadSettings();
        ADD_FAILURE() << "loaded without field definitions";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Hittade inte definitionsfil : ooi.table");
    }
    EXPECT_EQ(tables.Table("CDSImportSalesPrices").FieldByName("ON_SP_EXIST").AsInteger(), 2);
    EXPECT_EQ(rules.Rules().RecordCount(), 1);
    EXPECT_TRUE(DirectoryExists(Root("import/obehandlade")));
}

// A table cut short or missing a column would leave kinds without their fields: the load names the
// file and the line, and leaves no row to run a job on.
TEST_F(SettingsStoreTest, AFieldDefinitionTableAtFaultIsAnErrorNamingTheFileAndLine) {
    struct Case {
        const char* rule;
        const char* table;
        const char* fault;
    };
    // An empty line counts as one column, so a second line of just \r\n fails at rad 2 with 1
    // column.
    const Case cases[] = {
        {"the last line cut", "atKunder;KUNDNR;0;CUSTOMER_NUMBER\r\natKunder;NAMN;1;CUSTOMER_NA",
         "rad 2: raden är avbruten (filen slutar mitt i den)"},
        {"a column missing", "atKunder;KUNDNR;0;CUSTOMER_NUMBER\r\natKunder;NAMN;1\r\n",
         "rad 2: raden har 3 kolumner, ska ha 4"},
        {"a column too many", "atKunder;KUNDNR;0;CUSTOMER_NUMBER;x\r\n",
         "rad 1: raden har 5 kolumner, ska ha 4"},
        {"an empty line", "atKunder;KUNDNR;0;CUSTOMER_NUMBER\r\n\r\n",
         "rad 2: raden har 1 kolumner, ska ha 4"},
        {"a field number that is no number", "atKunder;KUNDNR;O;CUSTOMER_NUMBER\r\n",
         "rad 1: fältnumret [O] är inget heltal"},
        {"no element name", "atKunder;KUNDNR;0;\r\n", "rad 1: elementnamnet saknas"},
        {"no table name", ";KUNDNR;0;CUSTOMER_NUMBER\r\n", "rad 1: tabellnamnet saknas"},
    };
    // loadFieldDefinitions runs alone here; the raised text joins the file's full path and the
    // Swedish fault with its line number counted from 1.
    for (const Case& c : cases) {
        WriteRoot("tables/ooi.table", c.table);
        try {
            store.loadFieldDefinitions();
            ADD_FAILURE() << c.rule << ": loaded";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Fel i definitionsfilen " + Root("tables/ooi.table") + ", " + c.fault)
                << c.rule;
        }
        EXPECT_TRUE(tables.CDSTables().IsEmpty()) << c.rule;
    }
    // A whole table loads, the last line ended as every other; a field number -1 is a row.
    WriteRoot("tables/ooi.table", std::string(kOoiTable) + "atKunder;X;-1;CUSTOMER_X\n");
    store.loadFieldDefinitions();
    EXPECT_EQ(tables.CDSTables().RecordCount(), 3);
}

// A copy in the current folder's tables folder is used before the root's: two loads leave only its
// one row, not two copies of it, and once it is deleted loadFieldDefinitions falls back to the
// root's two rows.
TEST_F(SettingsStoreTest, FieldDefinitionsComeFromTheCurrentFolderFirstAndAreNotRepeated) {
    WriteDefinitions();
    folders.dir.Write("start/tables/ooi.table", "atArtiklar;ARTNR;0;ARTICLE_NUMBER\r\n");
    store.loadSettings();
    store.loadSettings();
    EXPECT_EQ(Dump(tables.CDSTables()),
              "const_table=atArtiklar\nconst_string=ARTNR\nconst_value=0\nconst_title=ARTICLE_NUMBER\n--\n");
    DeleteFile(folders.dir.Path("start/tables/ooi.table"));
    store.loadFieldDefinitions();
    EXPECT_EQ(tables.CDSTables().RecordCount(), 2);
}

// The field definitions are checked at the load and read into their table when it is first asked
// for, from the text the load read: a file changed or gone since is not read again, and a load
// before then replaces what the last one left to read. A table that the loader reads otherwise than
// the check (a line parted by a carriage return of its own, a field number in hexadecimal) is read
// at the load, as before.
TEST_F(SettingsStoreTest, FieldDefinitionsAreReadIntoTheirTableAsTheLoadFoundThem) {
    // readAtTheLoad tells whether loadFieldDefinitions fills the table itself rather than on the
    // first request; rows is the expected content, fields joined by blanks and records ended by |.
    struct Case {
        const char* rule;
        const char* table;
        bool readAtTheLoad;
        const char* rows;
    };
    // A carriage return inside a line splits it into two records, atKunder alone with null columns
    // and then the rest; $1F is read as hexadecimal, 31.
    const Case cases[] = {
        {"plain rows", "atKunder;KUNDNR;0;CUSTOMER_NUMBER\r\natKunder;NAMN;-1;CUSTOMER_NAME\n", false,
         "atKunder KUNDNR 0 CUSTOMER_NUMBER|atKunder NAMN -1 CUSTOMER_NAME|"},
        {"a carriage return in a line", "atKunder\r;KUNDNR;0;CUSTOMER_NUMBER\r\n", true,
         "atKunder <null> <null> <null>|<null> KUNDNR 0 CUSTOMER_NUMBER|"},
        {"a hexadecimal field number", "atKunder;KUNDNR;$1F;CUSTOMER_NUMBER\r\n", true,
         "atKunder KUNDNR 31 CUSTOMER_NUMBER|"},
    };
    const auto rowsOf = [](TDataSet& table) {
        std::string rows;
        for (table.First(); !table.Eof(); table.Next()) {
            // Appended: GCC 12 took a text put before a temporary string for a copy of impossible size.
            for (int i = 0; i < table.FieldCount(); ++i)
                rows.append(i ? " " : "")
                    .append(table.Fields(i).IsNull() ? "<null>" : table.Fields(i).AsString());
            rows += "|";
        }
        return rows;
    };
    for (const Case& c : cases) {
        // Each case loads a one-row file first so the table exists before the case's file is
        // loaded, letting the case see whether the second load filled it.
        WriteRoot("tables/ooi.table", "atArtiklar;ARTNR;0;ARTICLE_NUMBER\r\n");
        store.loadFieldDefinitions();
        // The table as the load made it, found without asking for it.
        auto& unasked = dynamic_cast<TClientDataSet&>(*tables.FindComponent(kFieldDefinitionsTable));
        WriteRoot("tables/ooi.table", c.table);
        store.loadFieldDefinitions();
        EXPECT_EQ(unasked.IsEmpty(), !c.readAtTheLoad) << c.rule;
        // The file is deleted before the table is asked for, so whatever rows it holds can only
        // come from the text the load read.
        DeleteFile(Root("tables/ooi.table"));
        EXPECT_EQ(rowsOf(tables.CDSTables()), c.rows) << c.rule;
        EXPECT_EQ(rowsOf(unasked), c.rows) << c.rule;
    }
}

// During a load a repeated query name is numbered per name, the second copy (2) and the third (3),
// logged as an error and shown in no dialog; the Dump shows the records ordered by name.
TEST_F(SettingsStoreTest, ARepeatedQueryNameIsLoadedUnderANewNameWithoutADialog) {
    WriteDefinitions();
    WriteRoot("data/sqlqueries.txt",
              "Kunder;select 1;;;False\r\n"
              "Kunder;select 2;;;False\r\n"
              "Artiklar;select 3;;;True\r\n"
              "Kunder;select 4;;;False\r\n");
    store.loadSettings();
    TClientDataSet& queries = tables.CDSExportSQLPrefs();
    EXPECT_EQ(Dump(queries),
              "SQL_QUERY_NAME=Artiklar\nSQL_QUERY=select 3\nSQL_FILE_MANAGEMENT_TMPL=<null>\n"
              "SQL_FILE_DATE_FORMAT=<null>\nSQL_INCLUDE_METADATA=True\n--\n"
              "SQL_QUERY_NAME=Kunder\nSQL_QUERY=select 1\nSQL_FILE_MANAGEMENT_TMPL=<null>\n"
              "SQL_FILE_DATE_FORMAT=<null>\nSQL_INCLUDE_METADATA=False\n--\n"
              "SQL_QUERY_NAME=Kunder (2)\nSQL_QUERY=select 2\nSQL_FILE_MANAGEMENT_TMPL=<null>\n"
              "SQL_FILE_DATE_FORMAT=<null>\nSQL_INCLUDE_METADATA=False\n--\n"
              "SQL_QUERY_NAME=Kunder (3)\nSQL_QUERY=select 4\nSQL_FILE_MANAGEMENT_TMPL=<null>\n"
              "SQL_FILE_DATE_FORMAT=<null>\nSQL_INCLUDE_METADATA=False\n--\n");
    EXPECT_EQ(
        log.Text(),
        "ERROR CDSExportSQLPrefs :: Frågenamnet [Kunder] fanns redan; frågan laddades som [Kunder (2)] \n"
        "ERROR CDSExportSQLPrefs :: Frågenamnet [Kunder] fanns redan; frågan laddades som [Kunder (3)] \n");
    EXPECT_TRUE(dialogs.shown.empty());

    // Outside a load, a repeated name shows the message and the record stays unposted.
    queries.Append();
    queries.FieldByName("SQL_QUERY_NAME").SetAsString("Artiklar");
    EXPECT_THROW(queries.Post(), EAbort);
    EXPECT_EQ(queries.State(), dsInsert);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0],
              "Ett fel uppstod: Key violation.\r\nNotera att samma namn inte får förekomma vid mer än ett "
              "tillfälle.\r\nAnvänd escape för att avbryta.");
    queries.Cancel();
}

// A query file that repeats one name very often still loads every query, each under a name of its
// own, and the queries after the repeats.
TEST_F(SettingsStoreTest, ANameRepeatedVeryOftenStillLoadsEveryQuery) {
    WriteDefinitions();
    constexpr int kCopies = 1500;
    std::string file;
    // 1500 queries all named Kunder, then one more named Zeta.
    for (int i = 1; i <= kCopies; ++i) file += "Kunder;select " + std::to_string(i) + ";;;False\r\n";
    file += "Zeta;select 0;;;True\r\n";
    WriteRoot("data/sqlqueries.txt", file);
    store.loadSettings();
    std::map<std::string, std::string> queries;
    TClientDataSet& table = tables.CDSExportSQLPrefs();
    for (table.First(); !table.Eof(); table.Next())
        queries[table.FieldByName("SQL_QUERY_NAME").AsString()] = table.FieldByName("SQL_QUERY").AsString();
    // The map holds one entry per distinct name, so 1501 entries means every copy got a name of
    // its own and none was lost.
    EXPECT_EQ(queries.size(), kCopies + 1u);
    EXPECT_EQ(queries["Kunder"], "select 1");
    EXPECT_EQ(queries["Kunder (2)"], "select 2");
    EXPECT_EQ(queries["Kunder (1500)"], "select 1500");
    EXPECT_EQ(queries["Zeta"], "select 0");
}

TEST_F(SettingsStoreTest, OnlyTheQueryFileMayFailWithoutStoppingTheSave) {
    WriteDefinitions();
    store.loadSettings();
    rules.Rules().Append();
    rules.Rules().FieldByName("RuleName").SetAsString("R");
    rules.Rules().Post();
    // A folder where the query file should be: the query file cannot be written.
    folders.dir.MakeFolder("common/Brismark/Tollvane/default/data/sqlqueries.txt/blocked");
    store.saveSettings();
    EXPECT_NE(log.Text().find("ERROR Kunde inte spara sqlfrågor : ["), std::string::npos) << log.Text();
    // The rule file is still written after the query file failed; a rule with only its name set is
    // written as R followed by three empty columns.
    EXPECT_EQ(ReadRoot("data/rules.txt"), "R;;;\r\n");
    EXPECT_TRUE(FileExists(Root("data/exportcustomerpricelist.txt")));
    EXPECT_TRUE(DirectoryExists(Root("export/skickat")));

    // Any other text table that cannot be written stops the save.
    DeleteFile(Root("data/rules.txt"));
    // A folder with a child in place of the file makes writing the rule file fail.
    folders.dir.MakeFolder("common/Brismark/Tollvane/default/data/rules.txt/blocked");
    EXPECT_ANY_THROW(store.saveSettings());
}

// A text table whose file was not read to its end (here a check before each post refuses a record,
// as a failing read would stop the load) is not written over that file by the next save: the query
// file's refusal is logged and the save goes on, the rule file's is raised. Read whole again, both
// are saved as usual.
TEST_F(SettingsStoreTest, ATextTableNotReadToItsEndIsNotWrittenOverItsFile) {
    WriteDefinitions();
    const std::string queries = "A;select 1;;;False\r\nB;select 2;;;False\r\nC;select 3;;;False\r\n";
    const std::string ruleLines = "R1;;1;\r\nR2;;0;\r\n";
    WriteRoot("data/sqlqueries.txt", queries);
    WriteRoot("data/rules.txt", ruleLines);
    int posts = 0;
    // The second query's post is refused, so only the first is read (one record below) and the
    // query file is not read to its end; every rule post is refused, so no rule is read.
    tables.CDSExportSQLPrefs().BeforePost = [&](TDataSet*) {
        if (++posts == 2) throw EDatabaseError("refused");
    };
    rules.Rules().BeforePost = [](TDataSet*) { throw EDatabaseError("refused"); };
    store.loadSettings();
    // The handlers are removed before the save, so the save's failures come from the unread files
    // and not from the handlers.
    tables.CDSExportSQLPrefs().BeforePost = nullptr;
    rules.Rules().BeforePost = nullptr;
    EXPECT_EQ(tables.CDSExportSQLPrefs().RecordCount(), 1);

    // The save logs the query file's refusal and raises for the rule file; both files keep their
    // bytes.
    EXPECT_THROW(store.saveSettings(), Exception);
    EXPECT_EQ(ReadRoot("data/sqlqueries.txt"), queries);
    EXPECT_EQ(ReadRoot("data/rules.txt"), ruleLines);
    EXPECT_NE(log.Text().find("ERROR Kunde inte spara sqlfrågor : [Filen [" + Root("data/sqlqueries.txt") +
                              "] lästes inte in helt och skrivs inte över] "),
              std::string::npos)
        << log.Text();

    // This load reads both files whole, so the next save writes them again: the queries come back
    // byte for byte and the rule file gains R3.
    store.loadSettings();
    rules.Rules().Append();
    rules.Rules().FieldByName("RuleName").SetAsString("R3");
    rules.Rules().Post();
    store.saveSettings();
    EXPECT_EQ(ReadRoot("data/sqlqueries.txt"), queries);
    EXPECT_EQ(ReadRoot("data/rules.txt"), ruleLines + "R3;;;\r\n");
}

// A value of each field's type that is not its default: texts with the characters the files
// escape, numbers, and both truth values.
std::string SampleValue(const TSettingsFieldDef& field, int row) {
    // The row number enters each value so that the two records of a text table differ. An integer
    // field named ON_SP_EXIST (11 letters) gets 11 * 7 - 50 + row, 27 for row 0.
    const std::string tag = field.Name + "#" + std::to_string(row);
    switch (field.Type) {
        case TFieldType::ftString:
            // substr counts bytes, and å and é take two bytes each in UTF-8.
            return (" å;é" + tag).substr(0, static_cast<size_t>(field.Size));  // cut in the tag
        case TFieldType::ftMemo:
            return "select \"" + tag + "\" from t;\r\n\twhere a = '\\x3B';";
        case TFieldType::ftBoolean:
            // The parity of name length plus row alternates, so both truth values appear across
            // fields and rows.
            return (field.Name.size() + static_cast<size_t>(row)) % 2 ? "True" : "False";
        case TFieldType::ftLargeint:
            // Starting at 10000000000 puts the value beyond the 32-bit range.
            return std::to_string(10000000000LL + static_cast<long long>(field.Name.size()) + row);
        default:
            return std::to_string(static_cast<int>(field.Name.size()) * 7 - 50 + row);
    }
}

TEST_F(SettingsStoreTest, SaveThenLoadGivesBackEveryTable) {
    WriteDefinitions();
    store.loadSettings();
    rules.Rules().Append();  // a rule for the items below, so the master link keeps them in view
    rules.Rules().FieldByName("RuleName").SetAsString("RuleItems#0");
    rules.Rules().Post();
    std::map<std::string, std::string> expected;
    for (const auto& def : tables.Schema().Tables) {
        if (def.Storage == TSettingsStorage::Definitions) continue;
        TClientDataSet& table = def.OwnedByPlugins ? (def.Name == "Rules" ? rules.Rules() : rules.RuleItems())
                                                   : tables.Table(def.Name);
        // Text tables get two appended records; Ini tables have their one existing record edited.
        const int rows = def.Storage == TSettingsStorage::Text ? 2 : 1;
        // The items need their master on RuleItems#0, or the link would hide them from the Dump.
        if (def.Name == "RuleItems") rules.Rules().Locate("RuleName", Variant::FromUtf8("RuleItems#0"));
        for (int row = 0; row < rows; ++row) {
            if (def.Storage == TSettingsStorage::Ini)
                table.Edit();
            else
                table.Append();
            for (const auto& field : def.Fields)
                table.FieldByName(field.Name).SetAsString(SampleValue(field, row));
            if (def.Name == "RuleItems") table.FieldByName("rulename").SetAsString("RuleItems#0");
            table.Post();
        }
        // Rules is left out of the comparison because the loaded table also holds the rule
        // appended at the start.
        if (def.Name != "Rules") expected[def.Name] = Dump(table);
    }
    store.saveSettings();
    // saveSettings leaves CDSLopnr out, so saveIdentities is called for the running numbers.
    store.saveIdentities();

    TSettingsTables loadedTables;
    TRuleTables loadedRules;
    TWorkFolders loadedWork{loadedTables.InstallningarCDS()};
    TSettingsStore loaded{loadedTables, loadedRules, loadedWork};
    loaded.loadSettings();
    ASSERT_TRUE(loadedRules.Rules().Locate("RuleName", Variant::FromUtf8("RuleItems#0")));
    for (const auto& [name, dump] : expected) {
        TClientDataSet& table = name == "RuleItems" ? loadedRules.RuleItems() : loadedTables.Table(name);
        EXPECT_EQ(Dump(table), dump) << name;
    }
    // The rule appended at the start plus the two sample records give 3.
    EXPECT_EQ(loadedRules.Rules().RecordCount(), 3);
    EXPECT_EQ(log.Text(), "");
}

// saveIdentities rewrites only the identities section, writing each CDSLopnr field and leaving
// empty the ones without a value, and keeps the other sections as the file holds them, so the
// username edit is not written; saveSettings then writes the username but not the running number
// 100.
TEST_F(SettingsStoreTest, RunningNumbersAreWrittenAloneAndOnlyBySaveIdentities) {
    WriteDefinitions();
    WriteRoot("tollvane.ini",
              "[identities]\r\nLOPNR_EXPORT_ORDER=7\r\n[general]\r\nCompanyUsername=kalle\r\n");
    store.loadSettings();
    tables.InstallningarCDS().Edit();
    tables.InstallningarCDS().FieldByName("CompanyUsername").SetAsString("edited, not saved");
    tables.CDSLopnr().Edit();
    tables.CDSLopnr().FieldByName("LOPNR_EXPORT_ORDER").SetAsLargeInt(8);
    tables.CDSLopnr().Post();
    store.saveIdentities();
    EXPECT_EQ(ReadRoot("tollvane.ini"),
              "[identities]\r\nLOPNR_EXPORT_ORDER=8\r\nLOPNR_EXPORT_ARTIKLAR=\r\nLOPNR_EXPORT_FAKTUROR=\r\n"
              "LOPNR_EXPORT_LEVFAKTURA=\r\nLOPNR_EXPORT_LEVERANTORER=\r\nLOPNR_EXPORT_BEST=\r\n"
              "LOPNR_EXPORT_KUNDER=\r\nLOPNR_EXPORT_OFFER=\r\nLOPNR_EXPORT_ACCOUNTPLAN=\r\n"
              "LOPNR_EXPORT_KONTAKTER=\r\nLOPNR_EXPORT_SUPINV=\r\n[general]\r\nCompanyUsername=kalle\r\n");

    tables.CDSLopnr().Edit();
    tables.CDSLopnr().FieldByName("LOPNR_EXPORT_ORDER").SetAsLargeInt(100);
    tables.CDSLopnr().Post();
    store.saveSettings();
    const std::string saved = ReadRoot("tollvane.ini");
    EXPECT_NE(saved.find("LOPNR_EXPORT_ORDER=8\r\n"), std::string::npos);
    EXPECT_NE(saved.find("CompanyUsername=edited, not saved\r\n"), std::string::npos);
}

class ForceDotTest : public SettingsStoreTest {
protected:
    // The load changes the global default format settings under /FORCEDOT, so they are kept here
    // and put back after each test.
    ForceDotTest() : SettingsStoreTest({"/FORCEDOT"}), saved_(DefaultFormatSettings()) {}
    ~ForceDotTest() override { DefaultFormatSettings() = saved_; }

private:
    TFormatSettings saved_;
};

TEST_F(ForceDotTest, TheSwitchTakesEffectWhenTheSettingsLoad) {
    WriteDefinitions();
    // Comma and dot are set first so the change made by the load can be seen.
    DefaultFormatSettings().DecimalSeparator = ',';
    DefaultFormatSettings().ThousandSeparator = '.';
    store.loadSettings();
    EXPECT_EQ(DefaultFormatSettings().DecimalSeparator, '.');
    // The switch gives a dot as decimal separator and a blank as thousand separator, whatever they
    // were before the load.
    EXPECT_EQ(DefaultFormatSettings().ThousandSeparator, ' ');
}

}  // namespace
}  // namespace tv
