// Pictures of the windows above the engines, to be looked at by eye: the "Scripter" page with the
// default import script loaded, the reference list docked beside it and the messages of a compile
// that failed; the settings window on each generated page, the order page first, and on the
// standard page while its connection test runs; the main window at its size and at its smallest
// with the update notice; the about box over it, the environment list and the developer's test
// window; the export pages with their selection panels, the SQL query page and the customer
// price-list page.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <string>

#include "adk/adk_binding.h"
#include "automation/dm_scripts.h"
#include "automation/form_run_scripts.h"
#include "automation/job_api_rows.h"
#include "controls/xdb_grid.h"
#include "core/app_startup.h"
#include "core/dm_pipes.h"
#include "core/forms/main_form.h"
#include "platform/db/ado_query.h"
#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/db_edit.h"
#include "platform/gui/db_lookup_controls.h"
#include "platform/gui/dock_tab_set.h"
#include "platform/gui/gui_dialog_service.h"
#include "platform/gui/label.h"
#include "platform/gui/main_thread_bridge.h"
#include "platform/gui/page_control.h"
#include "platform/gui/scripted_dialog_service.h"
#include "platform/rtl/environment_info.h"
#include "platform/rtl/version_info.h"
#include "settings_fixture.h"
#include "tests/adk/adk_test_support.h"
#include "tests/automation/job_api/job_api_doubles.h"
#include "tests/support/pg_server.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "ui/about_dialog.h"
#include "ui/environment_info_dialog.h"
#include "ui/form_debug_file.h"
#include "ui/form_script_handler.h"

namespace tv {
namespace {

// The window at the same place in every picture, near the screen's top left corner.
void Place(TForm& window) {
    window.SetPosition(poDesigned);
    window.SetLeft(40);
    window.SetTop(40);
}

void ShowPlaced(TForm& window) {
    Place(window);
    window.Show();
}

TEST(Screenshot, ScripterPage) {
    test::TApiDoubles d;
    TScriptedDialogService dialogs;
    TDialogServiceScope scope(dialogs);
    TFormScriptHandler form(nullptr, d.Api());
    form.SetBounds(60, 60, 900, 600);
    form.LoadScript(TV_SOURCE_DIR "/data/scripts/import/default_import.pas");
    TStrings& lines = *form.Memo1->Lines();
    lines.Insert(lines.IndexOf("end."), "  Foo;");
    form.CompileExecute();
    form.Memo1->SetSelStart(0);
    form.ShowSelectionLine();
    EXPECT_GE(form.MemoMessages->Lines()->Count(), 1);
    test::SaveScreenshot(form, "scripter_page");

    // As "Ja" opens it after a job's compile failed: the job's script and why it failed.
    test::TempDir dir;
    IScriptHost& job = form;
    job.LoadScript(dir.Write("jobb.pas", "begin\r\n  InitiateImport();\r\n  Foo;\r\nend.\r\n"));
    EXPECT_FALSE(job.Compile());
    test::SaveScreenshot(form, "scripter_page_after_a_failed_job");
}

TEST(Screenshot, SettingsWindowOnEveryGeneratedPage) {
    test::SettingsFixture f;
    TDataSet& rules = f.dm->RuleTables().Rules();
    rules.Append();
    rules.FieldByName("RuleName").SetAsString("Skicka följesedel");
    rules.Post();
    TFormSettings window(nullptr, *f.dm);
    ShowPlaced(window);
    test::ClickNode(window, "Import - Order");
    test::SaveScreenshot(window, "settings_import_order");

    int page = 0;
    for (TForm* form : window.Forms()) {
        test::ClickNode(window, form->Caption().c_str());
        EXPECT_TRUE(form->Visible());
        test::SaveScreenshot(window, "settings_page_" + std::to_string(++page));
    }
}

// The pages of the "Grundinställningar" and "Visma" nodes in the states their buttons leave them: the
// running numbers' tab, the menu entries ticked, and the time-reporting users dropped down from a
// fake server (a SQLite file; its users' names are joined as SQLite joins texts).
TEST(Screenshot, SettingsWindowOnTheConnectionPages) {
    test::SettingsFixture f;
    const std::string server = test::MakeFakeTidServer(f, "server.sqlite", test::kTidUsersSql);
    f.dm->TIDUsers().SQL().SetText(
        "select Signature, ProgramUserId, (Firstname || ' ' || Name) as Descr from ProgramUser order by "
        "Signature;");
    TDataSet& tid = f.dm->CDSTidPrefs();
    tid.Edit();
    tid.FieldByName("TIDDBServer").SetAsString(server);
    tid.FieldByName("TIDDBName").SetAsString("TID");
    tid.FieldByName("TIDDefaultUserId").SetAsString("42");
    tid.Post();
    TDataSet& numbers = f.dm->CDSLopnr();
    numbers.Edit();
    numbers.FieldByName("LOPNR_EXPORT_ORDER").SetAsString("1041");
    numbers.FieldByName("LOPNR_EXPORT_FAKTUROR").SetAsString("388");
    numbers.Post();

    TFormSettings window(nullptr, *f.dm);
    ShowPlaced(window);
    test::ClickNode(window, "Grundinställningar");
    test::Page(window, "Grundinställningar")->Tabs()->SetActivePageIndex(1);
    test::SaveScreenshot(window, "settings_standard_running_numbers");

    test::ClickNode(window, "Integrationsmeny");
    TSettingsPage* menu = test::Page(window, "Integrationsmeny");
    for (const char* name : {"checkPlainImport", "checkSmartExport"})
        static_cast<TCheckBox*>(menu->FindControl(name))->SetChecked(true);
    test::SaveScreenshot(window, "settings_integration_menu_ticked");

    test::ClickNode(window, "Visma Tid inställningar");
    TSettingsPage* page = test::Page(window, "Visma Tid inställningar");
    QTest::mouseClick(page->FindControl("FetchAlternatives")->Widget(), Qt::LeftButton);
    auto* users = static_cast<TDBLookupComboBox*>(page->FindControl("DBLookupComboX1"));
    EXPECT_EQ(users->Text(), "AK");
    users->DropDown();
    test::SaveScreenshot(window, "settings_tid_users");
    users->CloseUp(false);
    f.dm->disconnectVismaTid();
}

// "Grundinställningar" while its "Testa" runs against a company of the kit stand-in: the window
// answers meanwhile, the button greyed until the test ends.
TEST(Screenshot, StandardPageWhileItsConnectionTestRuns) {
    test::SettingsFixture f;
    FreeAdkLibrary();
    f.dm->AdkDBSRC().AdkPath = test::FolderOf(TV_KIT);
    const std::string company = f.folders.dir.Path("Företag/Ftg1");
    std::filesystem::create_directories(company);
    ASSERT_EQ(
        test::RunAdkctl({"create", company, "--name", "Åkes Cykel AB"}, f.folders.dir.Path("adkctl.log")), 0);
    TDataSet& general = f.dm->InstallningarCDS();
    general.Edit();
    general.FieldByName("SPCSPathSRC").SetAsString(company);
    general.Post();

    TFormSettings window(nullptr, *f.dm);
    ShowPlaced(window);
    test::ClickNode(window, "Grundinställningar");
    TControl* button = test::Page(window, "Grundinställningar")->FindControl("TestSource");
    ASSERT_NE(button, nullptr);
    bool saved = false;
    f.pump = [&] {
        if (saved) return;
        saved = true;
        EXPECT_FALSE(button->Enabled());
        test::SaveScreenshot(window, "settings_standard_while_testing");
    };
    f.dialogs.QueueAnswer(TMsgAnswer::Ok);
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    f.pump = nullptr;
    EXPECT_TRUE(saved);
    EXPECT_TRUE(button->Enabled());
    f.dm.reset();
    FreeAdkLibrary();
}

// The time-reporting page against a real server, the test program's PostgreSQL: "Testa" with the
// settings' login and with a wrong password, "Hämta databaser" and "Hämta", each message box as the
// dialog service shows it to the operator (the last two fail: their statements are written for the
// time-reporting server's dialect).
TEST(Screenshot, TimeReportingPageAgainstAServer) {
    test::SettingsFixture f;
    test::PgServer& server = test::PgServer::Get();
    const std::string database = server.CreateDatabase("tid");
    server.Psql(database, test::kTidUsersSql);
    auto setTid = [&f](std::initializer_list<std::pair<const char*, std::string>> values) {
        TDataSet& tid = f.dm->CDSTidPrefs();
        tid.Edit();
        for (const auto& [field, value] : values) tid.FieldByName(field).SetAsString(value);
        tid.Post();
    };
    setTid({{"TIDDBServer", server.Host()},
            {"TIDDBName", database},
            {"TIDDBUser", test::PgServer::kUser},
            {"TIDDBPassword", test::PgServer::kPassword},
            {"TIDDBDriver", server.OdbcDriver()},
            {"TIDActivated", "True"}});
    TGuiDialogService boxes([] { return true; });
    TDialogServiceScope scope(boxes);
    TFormSettings window(nullptr, *f.dm);
    ShowPlaced(window);
    test::ClickNode(window, "Visma Tid inställningar");
    TSettingsPage* page = test::Page(window, "Visma Tid inställningar");
    ASSERT_NE(page, nullptr);
    test::SaveScreenshot(window, "settings_tid_server");

    struct Press {
        const char* button;
        const char* picture;
        const char* shows;  // a part of the box's text
    };
    const Press presses[] = {
        {"TestTidConnection", "settings_tid_server_testa", "Anslutningen lyckades"},
        {"FetchDBList", "settings_tid_server_hamta_databaser", "syntax error at or near"},
        {"FetchAlternatives", "settings_tid_server_hamta", "operator does not exist"},
        {"TestTidConnection", "settings_tid_server_testa_fel_losen", "password authentication failed"},
    };
    for (const Press& press : presses) {
        if (std::string(press.picture).ends_with("fel_losen")) setTid({{"TIDDBPassword", "fel-lösen"}});
        std::string text;
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            look.stop();
            text = box->text().toStdString();
            test::SaveScreenshot(box, press.picture);
            box->buttons().front()->click();
        });
        look.start();
        QTest::mouseClick(page->FindControl(press.button)->Widget(), Qt::LeftButton);
        EXPECT_NE(text.find(press.shows), std::string::npos) << press.picture << ": " << text;
        EXPECT_FALSE(f.dm->VismaTidConnection().Connected()) << press.picture;
    }
}

// The export pages in the states their lists and buttons leave them: the order page with its SQL
// panel shown for a stored "SQL" selection and the result of a test in its label, the supplier
// page on its interval panel, the SQL query page over three queries, and the customer price-list
// page with two rows.
TEST(Screenshot, SettingsWindowOnTheExportPages) {
    test::SettingsFixture f;
    auto store = [&](const char* table, const std::vector<std::pair<const char*, const char*>>& values) {
        TDataSet& t = f.dm->Table(table);
        t.Append();
        for (const auto& [field, value] : values) t.FieldByName(field).SetAsString(value);
        t.Post();
    };
    TDataSet& order = f.dm->Table("CDSExportOrderPrefs");
    order.Edit();
    order.FieldByName("ORDER_SELECTION_TYPE").SetAsString("SQL");
    order.FieldByName("ORDER_SELECTION_SQL").SetAsString("select ordernr from oof where utskriven = 0");
    order.FieldByName("ORDER_FILE_MANAGEMENT_TMPL").SetAsString("order_$ordernr_$lopnr_order.xml");
    order.Post();
    TDataSet& suppliers = f.dm->Table("CDSExportSuppliersPrefs");
    suppliers.Edit();
    suppliers.FieldByName("SELECTION_TYPE").SetAsString("Intervall");
    suppliers.Post();
    store("CDSExportSQLPrefs", {{"SQL_QUERY_NAME", "kunder"}, {"SQL_QUERY", "select kundnr, namn from kund"}});
    store("CDSExportSQLPrefs", {{"SQL_QUERY_NAME", "leverantorer"}, {"SQL_QUERY", "select levnr from lev"},
                                {"SQL_FILE_MANAGEMENT_TMPL", "lev_$exportdatum.xml"}});
    store("CDSExportSQLPrefs", {{"SQL_QUERY_NAME", "artiklar"}, {"SQL_QUERY", "select artnr, benamning\r\nfrom art"}});
    store("CDSExportCustomerPricelistData",
          {{"customernumber", "1001"}, {"customername", "Åsa Öberg AB"}, {"lopnr", "5"}, {"agreementref", "AV-1"}});
    store("CDSExportCustomerPricelistData", {{"customernumber", "7300009000002"}, {"customername", "Bengt Berg"},
                                             {"lopnr", "12"}});

    TFormSettings window(nullptr, *f.dm);
    ShowPlaced(window);
    // Each page shown in the state its picture is of, which the checks hold wherever the test runs.
    auto shown = [&window](const char* caption) {
        test::ClickNode(window, caption);
        TSettingsPage* page = test::Page(window, caption);
        EXPECT_TRUE(page && page->Visible()) << caption;
        return page;
    };
    auto groupShown = [](TSettingsPage* page, const char* group) {
        TWinControl* area = page ? page->FindGroup(group) : nullptr;
        EXPECT_NE(area, nullptr) << group;
        return area && area->Visible();
    };
    TSettingsPage* orderPage = shown("Export - Order");
    ASSERT_NE(orderPage, nullptr);
    EXPECT_TRUE(groupShown(orderPage, "SqlPanel")) << "the stored selection shows its query";
    auto* queryResult = static_cast<TLabel*>(orderPage->FindControl("QueryResult"));
    ASSERT_NE(queryResult, nullptr);
    queryResult->SetCaption("Query ok. 12 records, time: 3sms");
    test::SaveScreenshot(window, "settings_export_order_sql");

    TSettingsPage* supplierPage = shown("Export - Leverantörer");
    EXPECT_TRUE(groupShown(supplierPage, "IntervalPanel"));
    EXPECT_FALSE(groupShown(supplierPage, "AllPanel"));
    EXPECT_FALSE(groupShown(supplierPage, "SqlPanel"));
    test::SaveScreenshot(window, "settings_export_suppliers_interval");

    TSettingsPage* queryPage = shown("Export - SQL");
    f.dm->Table("CDSExportSQLPrefs").First();
    auto* query = queryPage ? dynamic_cast<TDBMemo*>(queryPage->FindControl("DBMemo1")) : nullptr;
    ASSERT_NE(query, nullptr);
    // The list stands in the order of the queries' names: "artiklar" first.
    EXPECT_EQ(query->Text(), "select artnr, benamning\r\nfrom art") << "the first of the three queries";
    EXPECT_EQ(f.dm->Table("CDSExportSQLPrefs").RecordCount(), 3);
    test::SaveScreenshot(window, "settings_export_sql");

    TSettingsPage* priceListPage = shown("Export kundprislista");
    auto* rows = priceListPage ? dynamic_cast<TXDBGrid*>(priceListPage->FindControl("XDBGrid1")) : nullptr;
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->DataSource()->DataSet()->RecordCount(), 2);
    EXPECT_EQ(rows->DataSource()->DataSet()->FieldByName("customername").AsString(), "Bengt Berg")
        << "the row entered last is the current one";
    test::SaveScreenshot(window, "settings_export_customer_price_list");
}

// The main window as the program shows it after start-up with its script list, at its designed
// size and at its smallest with the update notice shown, the list closed and open; then the about
// box over it, the environment list it opens and the developer's test window.
TEST(Screenshot, MainWindowAboutBoxEnvironmentListAndDebugWindow) {
    test::SettingsFixture f;
    ConnectMainThreadQueue();
    TAppStartup startup;
    TDMPipes pipes(nullptr, startup);
    f.folders.dir.Write("common/Brismark/Tollvane/default/scripts/import/default_import.pas", "begin end.");
    TDMScripts scripts([&] { return f.dm->getScriptFolder(); });
    TMainFormServices services;
    services.ShowSettings = [](TForm*) { return mrCancel; };
    services.CreateScriptList = [&](TForm* owner) { return new TFormRunScripts(owner, scripts, nullptr); };
    services.FindScripts = [&] { scripts.FindScripts(); };
    {
        TMainForm window(nullptr, *f.dm, pipes, f.events, services);
        Place(window);
        test::SaveScreenshot(window, "main_window");
        window.Panel1->SetVisible(true);
        window.SetBounds(40, 40, 100, 100);
        test::SaveScreenshot(window, "main_window_smallest_with_update_notice");
        window.DockTabSet1->Expand(window.DockTabSet1->DockClients(0));
        window.SetBounds(40, 40, 100, 100);
        test::SaveScreenshot(window, "main_window_smallest_with_the_script_list");
        window.DockTabSet1->Collapse();
        window.Panel1->SetVisible(false);
        window.SetBounds(40, 40, 760, 520);

        // The program file: a copy of the kit, which carries version information.
        const std::string program = f.folders.Program() + "tollvane";
        std::filesystem::copy_file(TV_KIT, program, std::filesystem::copy_options::overwrite_existing);
        PatchFileVersion(program, "4.3.2.1");
        f.folders.dir.Write("prog/EULA.txt", "Villkor");
        SetEnvironmentInfo("Prefs Folder", f.folders.Root());
        TAboutDialog about(nullptr);
        EXPECT_EQ(about.VerL->Caption(), "Version 4.3.2.1");
        about.SetPosition(poDesigned);
        about.SetLeft(120);
        about.SetTop(120);
        EXPECT_EQ(about.Caption(), "Om " + Application().Title() + "...");
        test::SaveScreenshot(about, "about_box");
    }
    TEnvironmentInfoDialog list(nullptr);
    list.SetPosition(poDesigned);
    list.SetLeft(60);
    list.SetTop(60);
    ASSERT_GT(list.EnvInfoList->Items()->Count(), 0);
    list.EnvInfoList->SetSelected(list.EnvInfoList->Items()->Item(0));
    test::SaveScreenshot(list, "environment_list");

    TFormDebugFile debug(nullptr);
    debug.SetPosition(poDesigned);
    debug.SetLeft(60);
    debug.SetTop(60);
    debug.Edit1->SetText(f.folders.Root() + "priser.xml");
    test::SaveScreenshot(debug, "debug_file_window");
    DisconnectMainThreadQueue();
}

}  // namespace
}  // namespace tv
