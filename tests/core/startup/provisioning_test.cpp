// The provisioning run: "setup.ini" merged into the general settings, deleted, the settings saved.

#include <gtest/gtest.h>

#include <map>

#include "core/provisioning.h"
#include "platform/rtl/dialog_service.h"
#include "platform/rtl/exception.h"
#include "tests/core/startup/startup_fixture.h"
#include "tests/support/captured_log.h"

namespace tv {
namespace {

// The general settings as a map, and a record of what the run did.
class FakeSettings : public IProvisioningSettings {
public:
    // Only the call is recorded and the map is left as it is, so the values a run ends with come
    // from what LoadSettings puts in next.
    void EmptyGeneralSettings() override { calls += "empty,"; }
    // The whole map is replaced with six known old values, so any key that setup.ini leaves out
    // can be checked for its old value afterwards.
    void LoadSettings() override {
        calls += "load,";
        fields = {{"SPCSPathSRC", "/old/adm"},  {"CompanyUsername", "olduser"},
                  {"CompanyPassword", "oldpw"}, {"CompanySQLAuthMode", "0"},
                  {"CompanySQLUsername", "sa"}, {"CompanySQLPassword", "sapw"}};
    }
    // The call is recorded before the throw, so a failed save still shows "save," in calls.
    void SaveSettings() override {
        calls += "save,";
        if (!saveFailure.empty()) throw EInOutError(saveFailure);
    }
    // at() throws std::out_of_range for a field that LoadSettings never set, rather than reading
    // it as empty.
    std::string GeneralText(std::string_view field) const override { return fields.at(std::string(field)); }
    void SetGeneralText(std::string_view field, std::string_view value) override {
        fields[std::string(field)] = value;
    }
    // Integers are kept as decimal text, so AdminSQLAuthMode=2 reads back as "2".
    void SetGeneralInteger(std::string_view field, int value) override {
        fields[std::string(field)] = std::to_string(value);
    }
    void PostGeneralSettings() override { calls += "post,"; }

    std::map<std::string, std::string> fields;
    // Each hook appends its name and a comma, so the order of calls is checked as one string, such
    // as "empty,load,post,save,".
    std::string calls;
    std::string saveFailure;  // SaveSettings raises this when set
};

class Provisioning : public ::testing::Test {
protected:
    // Every text handed to the dialog report is appended to shown, so a test can check that
    // nothing was shown.
    void SetUp() override {
        oldFolder_ = GetCurrentDir();
        SetCurrentDir(folders.dir.Root());
        HeadlessDialogService().SetReport([this](std::string_view, std::string_view text) { shown += text; });
    }
    // The folder is restored and the report handler cleared, so later tests do not write into this
    // fixture's shown after it is destroyed.
    void TearDown() override {
        SetCurrentDir(oldFolder_);
        HeadlessDialogService().SetReport({});
    }
    test::StartupFolders folders{{"/setup"}};
    // Collects the lines logged while the fixture lives, read back with log.Text().
    test::CapturedLog log;
    FakeSettings settings;
    std::string shown;

private:
    std::string oldFolder_;
};

// VismaPath lands in SPCSPathSRC and AdminSQLAuthMode in CompanySQLAuthMode, and the [Other]
// section is present in the file as well.
TEST_F(Provisioning, MergesSetupIniDeletesItAndSaves) {
    folders.dir.Write("setup.ini",
                      "[General]\r\nVismaPath=/srv/adm\r\nAdminSQLAuthMode=2\r\n[Other]\r\nx=1\r\n");
    ASSERT_TRUE(IsProvisioningRun());
    EXPECT_TRUE(RunProvisioning(settings));
    // "post" comes between load and save because the file had values to merge.
    EXPECT_EQ(settings.calls, "empty,load,post,save,");
    EXPECT_EQ(settings.fields["SPCSPathSRC"], "/srv/adm");
    EXPECT_EQ(settings.fields["CompanySQLAuthMode"], "2");
    EXPECT_EQ(settings.fields["CompanyUsername"], "olduser");  // keys not given keep their values
    EXPECT_EQ(settings.fields["CompanySQLPassword"], "sapw");
    EXPECT_FALSE(folders.dir.Exists("setup.ini"));
    EXPECT_EQ(log.Text(), "INFO Setup initialized\n");
    EXPECT_EQ(shown, "");  // no window, no message
}

// With no setup.ini there is no "post": the settings are reloaded and saved unchanged, and the run
// still returns true.
TEST_F(Provisioning, WithoutSetupIniTheSettingsAreStillLoadedAndSaved) {
    EXPECT_TRUE(RunProvisioning(settings));
    EXPECT_EQ(settings.calls, "empty,load,save,");
    EXPECT_EQ(log.Text(), "INFO Setup initialized\n");
}

// rule names the case, setupIni is the file's text, saveFailure makes SaveSettings throw when it
// is not empty, and calls and logged are what the fake and the log must show.
struct FailedRunCase {
    const char* rule;
    const char* setupIni;
    const char* saveFailure;
    const char* calls;
    const char* logged;
};

TEST_F(Provisioning, AFailedMergeOrSaveIsLoggedAndKeepsSetupIni) {
    // "two" fails to convert before any post, so calls stops at "empty,load,". The last two cases
    // still post and save what they do set, yet the run returns false.
    const FailedRunCase cases[] = {
        {"a value that does not convert: nothing is saved",
         "[General]\r\nVismaPath=/srv/adm\r\nAdminSQLAuthMode=two\r\n", "", "empty,load,",
         "ERROR Failed to perform setup: EConvertError: 'two' is not a valid integer value\n"},
        // Its values were merged but never reached the settings file: deleting it would lose them.
        {"a save that fails", "[General]\r\nIntegrationPassword=hemligt\r\n",
         "Cannot write file \"tollvane.ini\"", "empty,load,post,save,",
         "ERROR Failed to perform setup: EInOutError: Cannot write file \"tollvane.ini\"\n"},
        // A misspelt key would set nothing and lose the company path unnoticed; what it does set
        // is still merged and saved.
        {"a key that is no setting", "[General]\r\nVismaPth=/srv/adm\r\nIntegrationUsername=kalle\r\n", "",
         "empty,load,post,save,",
         "ERROR setup.ini: nyckeln VismaPth i avsnittet [General] är ingen inställning (nycklarna är "
         "VismaPath, IntegrationUsername, IntegrationPassword, AdminSQLAuthMode, AdminSQLUsername, "
         "AdminSQLPassword); filen behålls\n"},
        {"a file that sets nothing", "[Allmant]\r\nVismaPath=/srv/adm\r\n", "", "empty,load,post,save,",
         "ERROR setup.ini sätter ingen inställning: avsnittet [General] saknar alla nycklarna VismaPath, "
         "IntegrationUsername, IntegrationPassword, AdminSQLAuthMode, AdminSQLUsername, AdminSQLPassword; "
         "filen behålls\n"},
    };
    // Each row gets its own log and fake, so the calls and lines of one row never reach the next,
    // and setup.ini is written afresh.
    for (const auto& c : cases) {
        test::CapturedLog rowLog;
        FakeSettings rowSettings;
        rowSettings.saveFailure = c.saveFailure;
        folders.dir.Write("setup.ini", c.setupIni);
        EXPECT_FALSE(RunProvisioning(rowSettings)) << c.rule;
        EXPECT_EQ(rowSettings.calls, c.calls) << c.rule;
        EXPECT_TRUE(folders.dir.Exists("setup.ini")) << c.rule;
        // The INFO line comes first in every row, whether or not the run fails.
        EXPECT_EQ(rowLog.Text(), std::string("INFO Setup initialized\n") + c.logged) << c.rule;
    }
}

// An installed program (<prefix>/lib/tollvane/tollvane) whose default scripts lie in
// <prefix>/share/tollvane/scripts.
class ProvisioningInstalled : public Provisioning {
protected:
    // The program file sits under usr/lib, and one import and one export script are placed in the
    // matching usr/share scripts folder.
    void SetUp() override {
        Provisioning::SetUp();
        SetProgramFileName(folders.dir.Path("usr/lib/tollvane/tollvane"));
        folders.dir.Write("usr/share/tollvane/scripts/import/default_import.pas", "import");
        folders.dir.Write("usr/share/tollvane/scripts/export/default_export.pas", "export");
    }
    // Reads a script from the default scripts folder under the settings root.
    std::string RootScript(const std::string& name) const {
        return folders.dir.Read("common/Brismark/Tollvane/default/scripts/" + name);
    }
};

// Only the import script is copied and logged; the existing export script keeps its text "own".
// The logged path is folders.Root() plus "scripts/...".
TEST_F(ProvisioningInstalled, CopiesTheDefaultScriptsTheSettingsRootLacks) {
    // The operator's own export script stays as it is.
    folders.dir.Write("common/Brismark/Tollvane/default/scripts/export/default_export.pas", "own");
    folders.dir.Write("setup.ini", "[General]\r\nVismaPath=/srv/adm\r\n");
    EXPECT_TRUE(RunProvisioning(settings));
    EXPECT_EQ(RootScript("import/default_import.pas"), "import");
    EXPECT_EQ(RootScript("export/default_export.pas"), "own");
    EXPECT_EQ(log.Text(), "INFO Setup initialized\nINFO Standardscript kopierat: " + folders.Root() +
                              "scripts/import/default_import.pas\n");
    EXPECT_FALSE(folders.dir.Exists("setup.ini"));

    // A second run finds them in place and copies nothing.
    test::CapturedLog again;
    // The second run has no setup.ini, still returns true and logs only the INFO line.
    EXPECT_TRUE(RunProvisioning(settings));
    EXPECT_EQ(again.Text(), "INFO Setup initialized\n");
}

TEST_F(ProvisioningInstalled, AScriptThatCannotBeCopiedFailsTheRunAndKeepsSetupIni) {
    // A plain file stands where the scripts folder must go, so the copy cannot happen.
    folders.dir.Write("common/Brismark/Tollvane/default/scripts", "a file where the folder belongs");
    folders.dir.Write("setup.ini", "[General]\r\nVismaPath=/srv/adm\r\n");
    EXPECT_FALSE(RunProvisioning(settings));
    EXPECT_TRUE(folders.dir.Exists("setup.ini"));
    // Only the prefix of the error is checked; the rest of the message is not pinned.
    EXPECT_NE(log.Text().find("ERROR Failed to perform setup: "), std::string::npos) << log.Text();
}

TEST(ProvisioningSwitch, OnlyTheSetupSwitchStartsIt) {
    // "-SETUP" counts as the switch, but a bare "setup" does not.
    SetAppParams({"/import", "-SETUP"});
    EXPECT_TRUE(IsProvisioningRun());
    SetAppParams({"/import", "setup"});
    EXPECT_FALSE(IsProvisioningRun());
    // The parameters are cleared so that later tests start without them.
    SetAppParams({});
}

}  // namespace
}  // namespace tv
