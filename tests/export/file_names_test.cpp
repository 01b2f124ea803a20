/*
 * Tests the export file-name generator. Templates are expanded per kind into paths under a fixed
 * folder. Running numbers are taken from an in-memory identities dataset but written to the INI
 * file only once confirmed, and numbers whose files never came are given back. Numbers whose files
 * already exist are passed over, a name whose file is waiting gets a "_n" suffix, and empty
 * templates or missing number fields fail with messages that name them. The fixture ties one
 * identities record, a save callback and a fixed folder and clock together, so each test can
 * compare the table in memory with what is on disk.
 */
#include "export/file_names.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ini/ini_file.h"
#include "platform/rtl/date_time.h"
#include "tests/export/export_test_support.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

// The folder every relative name lands in, given without a trailing separator; the expected names
// show that Expand adds the "/".
constexpr const char* kFolder = "/work/export/obehandlade";

// The identities table with every running number of the name generators, written into the INI
// file's section "identities" each time a number advances.
class FileNameTest : public ::testing::Test {
protected:
    // One large-integer field per kind's running number, then a single appended record with every
    // field left empty. An unset number therefore reads as "", which the "never set: 0" case
    // counts as 0.
    void SetUp() override {
        for (const char* field :
             {"LOPNR_EXPORT_ORDER", "LOPNR_EXPORT_ARTIKLAR", "LOPNR_EXPORT_FAKTUROR",
              "LOPNR_EXPORT_LEVERANTORER", "LOPNR_EXPORT_BEST", "LOPNR_EXPORT_KUNDER", "LOPNR_EXPORT_OFFER",
              "LOPNR_EXPORT_ACCOUNTPLAN", "LOPNR_EXPORT_KONTAKTER", "LOPNR_EXPORT_SUPINV"})
            identities_.AddField(field, TFieldType::ftLargeint);
        identities_.CreateDataSet();
        identities_.Append();
        identities_.Post();
    }
    // The save callback handed to numbers_: writes each field of the one record as text into
    // section "identities" and flushes with UpdateFile, so OnDisk sees exactly what the last save
    // wrote.
    void SaveIdentities() {
        TIniFile ini(dir_.Path("Tollvane.ini"));
        for (int i = 0; i < identities_.FieldCount(); ++i)
            ini.WriteString("identities", identities_.Fields(i).FieldName(),
                            identities_.Fields(i).AsString());
        ini.UpdateFile();
    }
    std::string OnDisk(const char* field) {
        return TIniFile(dir_.Path("Tollvane.ini")).ReadString("identities", field, "<none>");
    }
    // Edits the record directly, not through numbers_, so a test can set where a count starts
    // without anything being saved to disk.
    void SetNumber(const char* field, int value) {
        identities_.Edit();
        identities_.FieldByName(field).SetAsInteger(value);
        identities_.Post();
    }

    test::TempDir dir_;
    TClientDataSet identities_;
    // Members are built in declaration order, so dir_ and identities_ already exist when numbers_
    // binds to them.
    TRunningNumbers numbers_{identities_, [this] { SaveIdentities(); }};
    // The clock is fixed at 2010-05-31 12:00, which is where "2010-05-31" and the "120000" of the
    // time format in the expected names come from.
    TExportFileNames names_{numbers_, [] { return std::string(kFolder); },
                            [] { return EncodeDateTime(2010, 5, 31, 12, 0, 0, 0); }, settings_};
    TFormatSettings settings_{};
};

// Inputs are the template, date format, number format, identity format, then the record's values
// as text/number pairs whose order depends on the kind (an order: its number, the customer, its
// date). The rule text is printed when a row fails.
struct NameCase {
    const char* rule;
    TFileNameKind kind;
    TFileNameInputs inputs;
    const char* name;
};

TEST_F(FileNameTest, TemplatesBecomeNamesByTheKindsRules) {
    using K = TFileNameKind;
    const NameCase cases[] = {
        {"record and date placeholders; empty date format",
         K::Order,
         {"Order_$ordernr_$exportdatum.xml", "", "", "", {{"", 1042}, {"K1", 0}, {"", 40329}}},
         "/work/export/obehandlade/Order_1042_2010-05-31.xml"},
        {"record placeholders ignore case",
         K::Order,
         {"O$ORDERNR-$KundNr.xml", "", "", "", {{"", 7}, {"K1", 0}, {"", 0}}},
         "/work/export/obehandlade/O7-K1.xml"},
        {"running-number placeholder in capitals is kept",
         K::Order,
         {"O_$LOPNR_ORDER.xml", "", "", "", {{"", 7}, {"K1", 0}, {"", 0}}},
         "/work/export/obehandlade/O_$LOPNR_ORDER.xml"},
        {"number format",
         K::Order,
         {"O$ordernr.xml", "", "000000", "", {{"", 1042}, {"", 0}, {"", 0}}},
         "/work/export/obehandlade/O001042.xml"},
        {"document without a date",
         K::Order,
         {"O$orderdatum", "", "", "", {{"", 1}, {"", 0}, {"", 0}}},
         "/work/export/obehandlade/O1899-12-30"},
        {"empty invoice template: default without extension",
         K::Invoice,
         {"  ", "", "", "", {{"", 1}, {"", 0}, {"", 0}}},
         "/work/export/obehandlade/Invoice_2010-05-31"},
        {"empty order template",
         K::Order,
         {"", "", "", "", {{"", 1}, {"", 0}, {"", 0}}},
         "/work/export/obehandlade/Order_2010-05-31"},
        {"purchase-order default",
         K::Best,
         {"", "yyyymmdd", "", "", {{"", 1}, {"L1", 0}}},
         "/work/export/obehandlade/Best_20100531.xml"},
        {"offer dates under both names",
         K::Offer,
         {"$offertnr_$offertdatum_$datum", "", "", "", {{"", 5}, {"K", 0}, {"", 40300}, {"", 40300}}},
         "/work/export/obehandlade/5_2010-05-02_2010-05-02"},
        {"supplier invoices name the supplier $kundnr",
         K::SupplierInvoice,
         {"LF$ordernr_$kundnr.xml", "", "", "", {{"", 3}, {"L10", 0}, {"", 0}}},
         "/work/export/obehandlade/LF3_L10.xml"},
        {"date and time format",
         K::Customer,
         {"k_$exportdatum.xml", "yyyymmdd_hhnnss", "", "", {{"1", 0}}},
         "/work/export/obehandlade/k_20100531_120000.xml"},
        {"absolute template used unchanged",
         K::Customer,
         {"/data/out/k$kundnr.xml", "", "", "", {{"1", 0}}},
         "/data/out/k1.xml"},
        {"relative template with a folder (Windows separator)",
         K::Customer,
         {"ut\\k$kundnr.xml", "", "", "", {{"1", 0}}},
         "ut/k1.xml"},
        {"price list named by an empty code",
         K::Pricelist,
         {"$prislista", "", "", "", {{"", 0}}},
         "/work/export/obehandlade/export.xml"},
        {"price list code",
         K::Pricelist,
         {"pl_$prislista.xml", "", "", "", {{"PL1", 0}}},
         "/work/export/obehandlade/pl_PL1.xml"},
        {"query default when empty as stored",
         K::SQL,
         {"", "", "", "", {}},
         "/work/export/obehandlade/custom.xml"},
        {"query: folder first, then the date",
         K::SQL,
         {"q_$exportdatum.xml", "", "", "", {}},
         "/work/export/obehandlade/q_2010-05-31.xml"},
        {"a blank query template is kept", K::SQL, {" ", "", "", "", {}}, "/work/export/obehandlade/ "},
        // A record value cannot move the file out of the export folder.
        {"separators in a record value",
         K::Customer,
         {"k_$kundnr.xml", "", "", "", {{"../../etc/x", 0}}},
         "/work/export/obehandlade/k_.._.._etc_x.xml"},
        {"backslashes in a record value",
         K::Supplier,
         {"$levnr.xml", "", "", "", {{"..\\x", 0}}},
         "/work/export/obehandlade/_._x.xml"},
        {"a value of dots cannot name a folder",
         K::Customer,
         {"$kundnr/k.xml", "", "", "", {{"..", 0}}},
         "__/k.xml"},
        // Nor can it make a name begin with "." (a hidden file, or one that looks like an export's
        // temporary, which a later run removes), where its template does not.
        {"a value that looks like an export's temporary",
         K::Order,
         {"$kundnr_$ordernr.xml", "", "", "", {{"", 1}, {".~tvexport.a", 0}, {"", 0}}},
         "/work/export/obehandlade/_~tvexport.a_1.xml"},
        {"a value beginning a folder's name",
         K::Customer,
         {"$kundnr/k.xml", "", "", "", {{".git", 0}}},
         "_git/k.xml"},
        {"a value of dots inside a name",
         K::Customer,
         {"k$kundnr.xml", "", "", "", {{".a", 0}}},
         "/work/export/obehandlade/k.a.xml"},
        {"a template that hides its file keeps it hidden",
         K::Customer,
         {".k$kundnr.xml", "", "", "", {{"1", 0}}},
         "/work/export/obehandlade/.k1.xml"},
        {"but a value cannot make it the program's own",
         K::Customer,
         {".$kundnr.xml", "", "", "", {{"~tvexport.1", 0}}},
         "/work/export/obehandlade/_~tvexport.1.xml"},
        {"a separator from the date format",
         K::Customer,
         {"k_$exportdatum.xml", "yyyy\\mm", "", "", {{"1", 0}}},
         "/work/export/obehandlade/k_2010_05.xml"},
    };
    // The order field stays "" because no row uses a lower-case running-number placeholder; the
    // capital "$LOPNR_ORDER" row is left as plain text and takes nothing.
    for (const NameCase& c : cases) EXPECT_EQ(names_.Expand(c.kind, c.inputs), c.name) << c.rule;
    // None of them consumed a running number.
    EXPECT_EQ(identities_.FieldByName("LOPNR_EXPORT_ORDER").AsString(), "");
}

// A kind without a default of its own and an empty (or blank) template names no file: the export
// is told which setting on which settings page to fill in, instead of failing to replace its folder.
TEST_F(FileNameTest, AnEmptyTemplateWithoutADefaultNamesItsSettingAndPage) {
    using K = TFileNameKind;
    // A template of blanks counts as empty here, while the SQL kind above keeps " " as its name. A
    // kind with a settings page is pointed to that page; the chart of accounts is pointed to the
    // settings file instead.
    const struct {
        TFileNameKind kind;
        const char* templateText;
        const char* message;
    } cases[] = {
        {K::Customer, "",
         "Filnamnsmallen är tom: ange inställningen FILE_MANAGEMENT_TMPL på sidan \"Export - Kunder\" i "
         "inställningarna"},
        {K::SupplierInvoice, "  ",
         "Filnamnsmallen är tom: ange inställningen SUPINV_FILE_MANAGEMENT_TMPL på sidan \"Export - "
         "Lev.fakturor\" i inställningarna"},
        {K::AccountingYear, "",
         "Filnamnsmallen är tom: ange inställningen FILE_MANAGEMENT_TMPL i inställningsfilen"},
    };
    // Each row gives a valid record value, so the template is the only thing that can be at fault.
    for (const auto& c : cases)
        EXPECT_EQ(test::MessageOf([&] {
                      names_.Expand(c.kind, {c.templateText, "", "", "", {{"1", 0}}});
                  }),
                  c.message);
}

// A "before" of -1 leaves the field unset, to show that an empty count starts at 0.
struct NumberCase {
    const char* rule;
    TFileNameKind kind;
    const char* templ;
    const char* identityFormat;
    const char* field;
    int before;
    const char* name;
};

TEST_F(FileNameTest, RunningNumbersAdvanceAndAreSavedWithTheirFile) {
    using K = TFileNameKind;
    const NumberCase cases[] = {
        {"identity format", K::Order, "O_$lopnr_order.xml", "0000", "LOPNR_EXPORT_ORDER", 7,
         "/work/export/obehandlade/O_0007.xml"},
        {"twice in one template: one number", K::Customer, "$lopnr_kunder-$lopnr_kunder", "",
         "LOPNR_EXPORT_KUNDER", 3, "/work/export/obehandlade/3-3"},
        {"never set: 0", K::Article, "art$lopnr.xml", "", "LOPNR_EXPORT_ARTIKLAR", -1,
         "/work/export/obehandlade/art0.xml"},
        {"replaced ignoring case once present", K::Invoice, "$lopnr_faktura$LOPNR_FAKTURA", "00",
         "LOPNR_EXPORT_FAKTUROR", 41, "/work/export/obehandlade/4141"},
        {"suppliers", K::Supplier, "lev$lopnr_levnr", "", "LOPNR_EXPORT_LEVERANTORER", 9,
         "/work/export/obehandlade/lev9"},
        {"purchase orders", K::Best, "b$lopnr_best", "", "LOPNR_EXPORT_BEST", 1,
         "/work/export/obehandlade/b1"},
        {"offers", K::Offer, "of$lopnr_offert", "", "LOPNR_EXPORT_OFFER", 2, "/work/export/obehandlade/of2"},
        // The kinds without a number of their own in the old identities table have one here.
        {"chart of accounts", K::AccountingYear, "kp$lopnr", "", "LOPNR_EXPORT_ACCOUNTPLAN", 5,
         "/work/export/obehandlade/kp5"},
        {"contacts replace what they test", K::Contacts, "c$lopnr", "", "LOPNR_EXPORT_KONTAKTER", 6,
         "/work/export/obehandlade/c6"},
        {"supplier invoices", K::SupplierInvoice, "lf$lopnr_order", "", "LOPNR_EXPORT_SUPINV", 8,
         "/work/export/obehandlade/lf8"},
    };
    // Every row counts a different field, so the rows share the fixture without disturbing one
    // another.
    for (const NumberCase& c : cases) {
        if (c.before >= 0) SetNumber(c.field, c.before);
        TFileNameInputs inputs{c.templ, "", "", c.identityFormat, {}};
        // Four empty record values are enough for the kind with the most record placeholders (an
        // offer); none of these templates reads them.
        inputs.Record.resize(4);
        // Read before expanding, so the check after it proves that Expand changed nothing on disk.
        const std::string before = OnDisk(c.field);
        EXPECT_EQ(names_.Expand(c.kind, inputs), c.name) << c.rule;
        // For example, the first row starts at 7: the name shows 0007 and the table moves to 8.
        const int used = c.before < 0 ? 0 : c.before;
        EXPECT_EQ(identities_.FieldByName(c.field).AsInteger(), used + 1) << c.rule;
        // Taken, not saved: the number is saved once its file is in place.
        EXPECT_EQ(OnDisk(c.field), before) << c.rule;
        // TakeUnattached collects the numbers taken since its last call; only after Confirm and
        // SaveConfirmed does the file hold used + 1, e.g. "1" for the never-set row.
        numbers_.Confirm(numbers_.TakeUnattached());
        numbers_.SaveConfirmed();
        EXPECT_EQ(OnDisk(c.field), std::to_string(used + 1)) << c.rule;
    }
}

// A saved number always has its file: numbers whose files never came to be go back (the latest
// first), and a number still out is saved as not taken.
TEST_F(FileNameTest, ANumberIsSavedWithItsFileAndGivenBackWithoutOne) {
    // The three record values are all empty; only the running number differs between the names.
    const TFileNameInputs inputs{"O_$lopnr_order.xml", "", "", "", {{"", 0}, {"", 0}, {"", 0}}};
    // The three Expand calls below take 10, 11 and 12, each collected as the number of its own
    // file.
    SetNumber("LOPNR_EXPORT_ORDER", 10);
    std::vector<std::vector<TTakenNumber>> files;
    for (int i = 0; i < 3; ++i) {
        names_.Expand(TFileNameKind::Order, inputs);
        files.push_back(numbers_.TakeUnattached());
    }
    // Saving with only the first file confirmed writes 11, the number after 10, even though the
    // table already holds 13.
    numbers_.Confirm(files[0]);
    numbers_.SaveConfirmed();  // 11 and 12 are still out
    EXPECT_EQ(OnDisk("LOPNR_EXPORT_ORDER"), "11");
    EXPECT_EQ(identities_.FieldByName("LOPNR_EXPORT_ORDER").AsInteger(), 13);
    // Given back latest first, 12 and then 11, the table steps back to 11, so the next name reuses
    // 11.
    numbers_.GiveBack(files[2]);
    numbers_.GiveBack(files[1]);
    EXPECT_EQ(identities_.FieldByName("LOPNR_EXPORT_ORDER").AsInteger(), 11);
    EXPECT_EQ(names_.Expand(TFileNameKind::Order, inputs), std::string(kFolder) + "/O_11.xml");

    // A number given back while a later one is out is skipped, never handed out twice.
    const std::vector<TTakenNumber> eleven = numbers_.TakeUnattached();
    // Takes 12 while 11 is held in "eleven"; giving 11 back now cannot lower the count past 12, so
    // the table stays at 13.
    names_.Expand(TFileNameKind::Order, inputs);
    numbers_.GiveBack(eleven);
    EXPECT_EQ(identities_.FieldByName("LOPNR_EXPORT_ORDER").AsInteger(), 13);
}

// A run killed after putting its files in place and before saving their numbers left files whose
// numbers the table still holds: the next name moves past them instead of using a number twice.
TEST_F(FileNameTest, ANumberWhoseFileIsAlreadyThereIsPassedOver) {
    // Files for numbers 4 and 5 already exist, as if a run had placed them and died before saving
    // their numbers.
    std::vector<std::string> there = {std::string(kFolder) + "/K_4.xml", std::string(kFolder) + "/K_5.xml"};
    // The fifth argument is the existence check that the generator asks before it uses a number.
    TExportFileNames names{
        numbers_, [] { return std::string(kFolder); }, Now, settings_,
        [&](const std::string& name) { return std::find(there.begin(), there.end(), name) != there.end(); }};
    SetNumber("LOPNR_EXPORT_KUNDER", 4);
    // Starting at 4, the names K_4 and K_5 are found taken and passed over, so the name gets 6.
    EXPECT_EQ(names.Expand(TFileNameKind::Customer, {"K_$lopnr_kunder.xml", "", "", "", {{"", 0}}}),
              std::string(kFolder) + "/K_6.xml");
    // Giving 6 back and saving still writes 6, because 4 and 5 count as used by their files.
    numbers_.GiveBack(numbers_.TakeUnattached());
    numbers_.SaveConfirmed();
    EXPECT_EQ(OnDisk("LOPNR_EXPORT_KUNDER"), "6");  // 4 and 5 have their files
    EXPECT_EQ(identities_.FieldByName("LOPNR_EXPORT_KUNDER").AsInteger(), 6);
}

// The suffix goes before the last dot of the file's own name, counting up from 1 to the first free
// name. A dot in a folder ("/o.ut/list") is ignored, and a name without a dot gets the suffix at
// its end.
TEST(FreeFileName, AWaitingFileMovesTheNameOnBeforeItsLastDot) {
    struct Case {
        const char* name;
        std::vector<std::string> taken;
        const char* free;
    };
    const Case cases[] = {
        {"/out/Invoice_2024-05-31", {}, "/out/Invoice_2024-05-31"},
        {"/out/Invoice_2024-05-31", {"/out/Invoice_2024-05-31"}, "/out/Invoice_2024-05-31_1"},
        {"/out/k.xml", {"/out/k.xml", "/out/k_1.xml"}, "/out/k_2.xml"},
        {"/out/a.tar.gz", {"/out/a.tar.gz"}, "/out/a.tar_1.gz"},
        {"/o.ut/list", {"/o.ut/list"}, "/o.ut/list_1"},
        {"bare.xml", {"bare.xml"}, "bare_1.xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeFileName(c.name,
                               [&](const std::string& n) {
                                   return std::find(c.taken.begin(), c.taken.end(), n) != c.taken.end();
                               }),
                  c.free)
            << c.name;
}

// The identities table has only the order field, as an older one would, so the contacts number is
// absent.
TEST_F(FileNameTest, AMissingRunningNumberFieldIsAnErrorNotMinusOne) {
    TClientDataSet oldIdentities;
    oldIdentities.AddField("LOPNR_EXPORT_ORDER", TFieldType::ftLargeint);
    oldIdentities.CreateDataSet();
    bool saved = false;
    TRunningNumbers numbers(oldIdentities, [&] { saved = true; });
    // getLopNr reports a missing field as -1, while Expand turns it into an error that names the
    // field, and it saves nothing.
    EXPECT_EQ(numbers.getLopNr("LOPNR_EXPORT_KONTAKTER"), -1);
    TExportFileNames names(numbers, [] { return std::string(kFolder); });
    EXPECT_EQ(test::MessageOf([&] {
                  names.Expand(TFileNameKind::Contacts, {"c$lopnr", "", "", "", {{"", 0}}});
              }),
              "Löpnummer LOPNR_EXPORT_KONTAKTER saknas bland identiteterna");
    EXPECT_FALSE(saved);
}

// The save throws on the first call. The table had already moved from 4 to 5, so the failed call's
// number is skipped: the next call returns 5 and leaves 6, and 4 is never handed out again.
TEST_F(FileNameTest, AFailedSaveSkipsANumberAndNeverRepeatsOne) {
    bool fail = true;
    TRunningNumbers numbers(identities_, [&] {
        if (fail) throw Exception("disk full");
    });
    SetNumber("LOPNR_EXPORT_ORDER", 4);
    EXPECT_THROW(numbers.getLopNr("LOPNR_EXPORT_ORDER"), Exception);
    fail = false;
    EXPECT_EQ(numbers.getLopNr("LOPNR_EXPORT_ORDER"), 5);
    EXPECT_EQ(identities_.FieldByName("LOPNR_EXPORT_ORDER").AsInteger(), 6);
}

// Names read from the settings table and from the kit record the export stands on.
class FileNameFromKitTest : public test::ExportCompanyTest {};

// A one-record settings table and an identities dataset with no record; the empty count comes out
// as 000 through the identity format. This clock gives only a date, formatted yymmdd.
TEST_F(FileNameFromKitTest, PlaceholdersReadTheSettingsAndTheKitRecord) {
    TClientDataSet prefs, identities;
    for (const char* field : {"FILE_MANAGEMENT_TMPL", "FILE_DATE_FORMAT", "FILE_IDENTITY_FORMAT"})
        prefs.AddField(field, TFieldType::ftString, 256);
    prefs.CreateDataSet();
    prefs.Append();
    prefs.FieldByName("FILE_MANAGEMENT_TMPL").SetAsString("Kund_$kundnr_$exportdatum_$lopnr_kunder.xml");
    prefs.FieldByName("FILE_DATE_FORMAT").SetAsString("yymmdd");
    prefs.FieldByName("FILE_IDENTITY_FORMAT").SetAsString("000");
    prefs.Post();
    identities.AddField("LOPNR_EXPORT_KUNDER", TFieldType::ftLargeint);
    identities.CreateDataSet();
    TRunningNumbers numbers(identities, [] {});
    TExportFileNames names(
        numbers, [this] { return dir_.Path("export/obehandlade"); }, [] { return EncodeDate(2010, 5, 31); });

    // Opens the customer kit dataset through the company fixture and stands on customer 1001,
    // whose number fills $kundnr.
    TAdkDataSet& customers = DataSet("AdkKunder", atKunder, asKundnr);
    ASSERT_TRUE(customers.AdkNavFind("1001", true, true));
    EXPECT_EQ(names.Generate(TFileNameKind::Customer, prefs, &customers),
              dir_.Path("export/obehandlade/Kund_1001_100531_000.xml"));
    // The record's fields are read whether the template uses them or not.
    prefs.Edit();
    // A template without placeholders, which still fails below once the dataset is closed, since
    // the record's fields are read for every name.
    prefs.FieldByName("FILE_MANAGEMENT_TMPL").SetAsString("kunder.xml");
    prefs.Post();
    customers.Close();
    EXPECT_EQ(test::MessageOf([&] { names.Generate(TFileNameKind::Customer, prefs, &customers); }),
              "AdkKunder: TAdkDataSet är inte öppet");
}

}  // namespace
}  // namespace tv
