// The integration-menu installer against menu files written by hand.

#include <gtest/gtest.h>

#include "adk/menu_installer.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

// The %F, %R and %U placeholders and the backslash are expected back verbatim in kSmartEntryLine's
// Parameters attribute, so the installer writes Parameters as given, with no substitution or
// escaping.
constexpr const char* kSmartParameters =
    "/ftg %F /register %R /id %U /runscript export\\default_smart.pas /nevershutdown";

// The installer as the settings page sets it up for the smart export entry.
void SetUpSmartExport(TAdkMenuInstaller& installer) {
    installer.Category = "Quorvel";
    installer.Company = "Brismark";
    installer.ApplicationName = "Quorvel";
    installer.Command = "/opt/tollvane/tollvane";
    installer.Title = "Exportera dokument";
    installer.Parameters = kSmartParameters;
}

// Entries under a Menu get two tabs of indent and a CRLF ending. Attributes come in the order
// Path, Parameters, meta_app, meta_company, and Title becomes the element text. In the written
// file, the doubled backslash in the C++ literal is a single backslash.
const std::string kSmartEntryLine =
    "\t\t<MenuItem Path=\"/opt/tollvane/tollvane\" Parameters=\"/ftg %F /register %R /id %U /runscript "
    "export\\default_smart.pas /nevershutdown\" meta_app=\"Quorvel\" meta_company=\"Brismark\">Exportera "
    "dokument</MenuItem>\r\n";

// A missing file is created from scratch: an ISO-8859-1 declaration, the DynamicMenuSetup root,
// and one Menu named after Category that carries Company as meta_company.
TEST(MenuInstaller, InstallingIntoAMissingFileCreatesTheMenuFile) {
    test::TempDir dir;
    TAdkMenuInstaller installer;
    SetUpSmartExport(installer);
    installer.InstallToVismaIntegrationMenu(dir.Path("DynamicMenu.xml"));
    EXPECT_EQ(dir.Read("DynamicMenu.xml"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
              "<DynamicMenuSetup>\r\n"
              "\t<Menu Name=\"Quorvel\" meta_company=\"Brismark\">\r\n" +
                  kSmartEntryLine +
                  "\t</Menu>\r\n"
                  "</DynamicMenuSetup>\r\n");
}

// With Category empty, the entry goes straight under the root at one tab of indent. With
// ApplicationName empty, meta_app takes the Title. With Company empty, no meta_company attribute
// is written at all.
TEST(MenuInstaller, WithoutACategoryEntriesSitUnderTheRootAndTheTitleStandsInForTheApplication) {
    test::TempDir dir;
    TAdkMenuInstaller installer;
    installer.Title = "Import";
    installer.Command = "/opt/tollvane/tollvane";
    installer.Parameters = "/import";
    installer.InstallToVismaIntegrationMenu(dir.Path("m.xml"));
    EXPECT_EQ(dir.Read("m.xml"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
              "<DynamicMenuSetup>\r\n"
              "\t<MenuItem Path=\"/opt/tollvane/tollvane\" Parameters=\"/import\" meta_app=\"Import\">Import"
              "</MenuItem>\r\n"
              "</DynamicMenuSetup>\r\n");
    // With false, only the entry matching Title is removed; once the root has no children it is
    // saved as a self-closing element.
    installer.RemoveFromVismaIntegrationMenu(dir.Path("m.xml"), false);
    EXPECT_EQ(dir.Read("m.xml"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DynamicMenuSetup/>\r\n");
}

// A menu file with another vendor's menu and our menu, its entries spelled as the business system
// may spell them.
const std::string kMenuFile =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
    "<DynamicMenuSetup>\r\n"
    "\t<Menu Name=\"L\xF6nebyr\xE5n\">\r\n"
    "\t\t<Menuitem Path=\"/opt/lon/lon\" Parameters=\"-x\" meta_app=\"L\xF6n\">Exportera "
    "dokument</Menuitem>\r\n"
    "\t</Menu>\r\n"
    "\t<Menu Name=\"Quorvel\" meta_company=\"Brismark\">\r\n"
    "\t\t<Menuitem Path=\"/old/path\" Parameters=\"/import\" meta_app=\"Quorvel\" "
    "meta_company=\"Brismark\">Import"
    "</Menuitem>\r\n"
    "\t\t<MenuItem Path=\"/old/path\" Parameters=\"old\" meta_app=\"Quorvel\" "
    "meta_company=\"Brismark\">Exportera "
    "dokument</MenuItem>\r\n"
    "\t</Menu>\r\n"
    "</DynamicMenuSetup>\r\n";

// An entry is matched by Title within the Category's menu, whether its tag is spelled Menuitem or
// MenuItem. The second identical install must update the entry rather than add another one. A
// matched entry keeps its tag spelling and position but gets the new Path and Parameters. The
// other vendor's entry with the same title is untouched, because matching is confined to the
// Category's menu.
TEST(MenuInstaller, InstallingTwiceUpdatesTheOneEntryWhicheverSpellingItHas) {
    test::TempDir dir;
    std::string path = dir.Write("DynamicMenu.xml", kMenuFile);
    TAdkMenuInstaller installer;
    SetUpSmartExport(installer);
    installer.InstallToVismaIntegrationMenu(path);
    installer.InstallToVismaIntegrationMenu(path);
    installer.Title = "Import";
    installer.Parameters = "/import";
    installer.InstallToVismaIntegrationMenu(path);
    EXPECT_EQ(dir.Read("DynamicMenu.xml"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
              "<DynamicMenuSetup>\r\n"
              "\t<Menu Name=\"L\xF6nebyr\xE5n\">\r\n"
              "\t\t<Menuitem Path=\"/opt/lon/lon\" Parameters=\"-x\" meta_app=\"L\xF6n\">Exportera dokument"
              "</Menuitem>\r\n"
              "\t</Menu>\r\n"
              "\t<Menu Name=\"Quorvel\" meta_company=\"Brismark\">\r\n"
              "\t\t<Menuitem Path=\"/opt/tollvane/tollvane\" Parameters=\"/import\" meta_app=\"Quorvel\" "
              "meta_company=\"Brismark\">Import</Menuitem>\r\n" +
                  kSmartEntryLine +
                  "\t</Menu>\r\n"
                  "</DynamicMenuSetup>\r\n");
}

// The expected text is the original with only the Import line cut out, so indentation, CRLF
// endings and the other entries' tag spellings must survive the load and save unchanged.
TEST(MenuInstaller, RemovingAnEntryLeavesEveryOtherLineByteForByte) {
    test::TempDir dir;
    std::string path = dir.Write("DynamicMenu.xml", kMenuFile);
    TAdkMenuInstaller installer;
    SetUpSmartExport(installer);
    installer.Title = "Import";
    installer.RemoveFromVismaIntegrationMenu(path, false);
    std::string expected = kMenuFile;
    const std::string importLine =
        "\t\t<Menuitem Path=\"/old/path\" Parameters=\"/import\" meta_app=\"Quorvel\" "
        "meta_company=\"Brismark\">"
        "Import</Menuitem>\r\n";
    expected.erase(expected.find(importLine), importLine.size());
    EXPECT_EQ(dir.Read("DynamicMenu.xml"), expected);
}

// Each row describes a removal that must match nothing. rule is the failure message, and wholeMenu
// chooses between removing the whole Category menu and removing only the Title entry.
struct KeptCase {
    const char* rule;
    const char* category;
    const char* title;
    const char* applicationName;
    const char* company;
    bool wholeMenu;
};
// The first two rows use a Title that exists but a meta_app or meta_company that differs, which
// shows that an entry is removed only when both also match. The last row asks for a whole-menu
// removal with no Category, which must not remove the root.
constexpr KeptCase kKeptCases[] = {
    {"another application's entry", "Quorvel", "Import", "Annan", "Brismark", false},
    {"another company's entry", "Quorvel", "Import", "Quorvel", "Annan", false},
    {"a title that is not there", "Quorvel", "Saknas", "Quorvel", "Brismark", false},
    {"a menu that is not there", "Saknas", "Import", "Quorvel", "Brismark", false},
    {"another company's menu", "Quorvel", "", "Quorvel", "Annan", true},
    {"no category: the root is never removed", "", "", "Quorvel", "", true},
};

// Each case rewrites kMenuFile first, so no case depends on what an earlier case did to the file.
TEST(MenuInstaller, ARemovalThatMatchesNothingLeavesTheFileUntouched) {
    test::TempDir dir;
    for (const auto& c : kKeptCases) {
        std::string path = dir.Write("DynamicMenu.xml", kMenuFile);
        TAdkMenuInstaller installer;
        installer.Category = c.category;
        installer.Title = c.title;
        installer.ApplicationName = c.applicationName;
        installer.Company = c.company;
        installer.RemoveFromVismaIntegrationMenu(path, c.wholeMenu);
        EXPECT_EQ(dir.Read("DynamicMenu.xml"), kMenuFile) << c.rule;
    }
    TAdkMenuInstaller installer;
    SetUpSmartExport(installer);
    installer.RemoveFromVismaIntegrationMenu(dir.Path("missing.xml"), false);
    EXPECT_FALSE(dir.Exists("missing.xml"));  // removing from nothing creates nothing
}

// With true, the Menu whose Name is Category and whose meta_company is Company goes away with both
// of its entries, while the other vendor's menu stays.
TEST(MenuInstaller, RemovingTheSubMenuRemovesOurWholeMenu) {
    test::TempDir dir;
    std::string path = dir.Write("DynamicMenu.xml", kMenuFile);
    TAdkMenuInstaller installer;
    SetUpSmartExport(installer);
    installer.RemoveFromVismaIntegrationMenu(path, true);
    EXPECT_EQ(dir.Read("DynamicMenu.xml"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
              "<DynamicMenuSetup>\r\n"
              "\t<Menu Name=\"L\xF6nebyr\xE5n\">\r\n"
              "\t\t<Menuitem Path=\"/opt/lon/lon\" Parameters=\"-x\" meta_app=\"L\xF6n\">Exportera dokument"
              "</Menuitem>\r\n"
              "\t</Menu>\r\n"
              "</DynamicMenuSetup>\r\n");
}

// One lookup of Title under Category, paired with the result CheckIfPresent must return.
struct PresentCase {
    const char* category;
    const char* title;
    bool present;
};
// The last row returns false because in this file every entry sits inside a Menu; with no
// Category, only entries directly under the root are searched.
constexpr PresentCase kPresentCases[] = {
    {"Quorvel", "Import", true},              // spelled "Menuitem"
    {"Quorvel", "Exportera dokument", true},  // spelled "MenuItem"
    {"Quorvel", "Export", false},
    {"quorvel", "Import", false},  // the menu's name is compared exactly
    {"L\xC3\xB6nebyr\xC3\xA5n", "Exportera dokument", true},
    {"Saknas", "Import", false},
    {"", "Import", false},  // not directly under the root
};

TEST(MenuInstaller, CheckIfPresentLooksInTheMenuOfTheCategory) {
    test::TempDir dir;
    std::string path = dir.Write("DynamicMenu.xml", kMenuFile);
    TAdkMenuInstaller installer;
    // SetMenuFileName loads the file once, and CheckIfPresent then answers from that loaded menu
    // while Category and Title change between calls.
    installer.SetMenuFileName(path);
    for (const auto& c : kPresentCases) {
        installer.Category = c.category;
        installer.Title = c.title;
        EXPECT_EQ(installer.CheckIfPresent(), c.present) << c.category << " / " << c.title;
    }
    installer.SetMenuFileName(dir.Path("missing.xml"));  // an empty menu, not the previous file's
    installer.Category = "Quorvel";
    installer.Title = "Import";
    EXPECT_FALSE(installer.CheckIfPresent());
}

TEST(MenuInstaller, AMalformedFileRaisesAndIsNotOverwritten) {
    test::TempDir dir;
    const std::string broken =
        "<?xml version=\"1.0\"?>\r\n<DynamicMenuSetup>\r\n\t<Menu Name=\"Quorvel\">\r\n";
    std::string path = dir.Write("DynamicMenu.xml", broken);
    TAdkMenuInstaller installer;
    SetUpSmartExport(installer);
    for (bool install : {true, false}) {
        try {
            if (install)
                installer.InstallToVismaIntegrationMenu(path);
            else
                installer.RemoveFromVismaIntegrationMenu(path, false);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            // rfind with a start position of 0 can only match at the very beginning, so a result
            // of 0 means the message starts with this prefix, path and line.
            EXPECT_EQ(
                std::string(e.what()).rfind("Kunde inte ladda in integrationsmeny: " + path + ": rad 4", 0),
                0u)
                << e.what();
        }
        EXPECT_EQ(dir.Read("DynamicMenu.xml"), broken);
    }
    EXPECT_THROW(installer.SetMenuFileName(path), Exception);
}

// The parent folders do not exist and the installer does not create them, so the save fails and
// the exception must start with the save-failure prefix.
TEST(MenuInstaller, ASaveFailureIsReportedWithItsReason) {
    test::TempDir dir;
    TAdkMenuInstaller installer;
    SetUpSmartExport(installer);
    try {
        installer.InstallToVismaIntegrationMenu(dir.Path("no/such/folder/DynamicMenu.xml"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Misslyckades att spara resultat: ", 0), 0u) << e.what();
    }
}

// FindIntegrationFile builds the path from TOLLVANE_COMMON_APPDATA. It returns an empty string
// while the common-files folder is absent, and returns the DynamicMenu.xml path as soon as the
// folder exists, even though the file itself is not there yet.
TEST(MenuInstaller, TheMenuFileLivesInTheBusinessSystemsCommonFiles) {
    test::TempDir dir;
    test::ScopedEnv env("TOLLVANE_COMMON_APPDATA", dir.Root().c_str());
    TAdkMenuInstaller installer;
    EXPECT_EQ(installer.FindIntegrationFile(), "");
    dir.MakeFolder("SPCS/SPCS Administration/Gemensamma filer");
    EXPECT_EQ(installer.FindIntegrationFile(),
              dir.Path("SPCS/SPCS Administration/Gemensamma filer/DynamicMenu.xml"));
}

// This dialog stub records the filter it was asked for and returns the preset answer; an empty
// optional stands for the operator cancelling.
class AnsweringDialogs : public THeadlessDialogService {
public:
    std::optional<std::string> OpenFile(const TOpenFileRequest& request) override {
        filter = request.Filter;
        return answer;
    }
    std::optional<std::string> answer;
    std::string filter;
};

// AskForFilename passes a description|pattern filter and returns the chosen path, or an empty
// string when the dialog returns no value.
TEST(MenuInstaller, TheOperatorPicksAnXmlFileOrCancels) {
    AnsweringDialogs dialogs;
    TAdkMenuInstaller installer(dialogs);
    dialogs.answer = "/home/a/DynamicMenu.xml";
    EXPECT_EQ(installer.AskForFilename(), "/home/a/DynamicMenu.xml");
    EXPECT_EQ(dialogs.filter, "XML-filer (*.xml)|*.xml");
    dialogs.answer.reset();
    EXPECT_EQ(installer.AskForFilename(), "");
}

}  // namespace
}  // namespace tv
