// The module manager over the dynamic loader: loading and refusing modules, creating plug-ins by name
// and answering their interfaces, releasing and unloading, and never unloading a module while
// anything of it lives.

#include "platform/plugin/module_manager.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/files.h"
#include "plugin_test_support.h"

namespace tv {
namespace {

using plugin::Iquorvel_get;
using plugin::Iquorvel_onEvent;
using plugin::Iquorvel_plugin;
using plugin::Iquorvel_put;
using plugin::Iquorvel_transformer;

// Whether the loader still has the file mapped.
bool Mapped(const std::string& path) {
    // RTLD_NOLOAD returns a handle only for a file already loaded and never loads it. The dlclose
    // gives back the reference that open took, so this check does not itself keep the module
    // mapped.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// weakly_canonical resolves ".." even for a missing file. Module names in unload events and
// messages are expected in this form.
std::string Resolved(const std::string& path) {
    return std::filesystem::weakly_canonical(path).string();
}

// What the dynamic loader says when it opens `path` or, given a symbol, looks the symbol up in it:
// its reason for a refusal, in the language of the process's messages.
std::string LoaderSays(const std::string& path, const char* symbol = nullptr) {
    // Clears any earlier error, so the dlerror below reports only this open or lookup, and "" when
    // both succeed. The expected messages are built from this live text, so they match whatever
    // wording and language the loader uses.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle && symbol) (void)dlsym(handle, symbol);
    const char* text = dlerror();
    std::string said = text ? text : "";
    if (handle) dlclose(handle);
    return said;
}

class ModuleManagerTest : public ::testing::Test {
protected:
    // Records every unload event with the module count at the moment it fires, and every cleanup
    // report prefixed with the module's bare file name.
    ModuleManagerTest() {
        manager.OnAfterUnloadModule = [this](THYModuleManager& sender, const std::string& fileName) {
            EXPECT_EQ(&sender, &manager);
            unloaded.push_back(fileName);
            countsAfterUnload.push_back(sender.GetModuleCount());
        };
        manager.OnUnloadCleanup = [this](const std::string& fileName, const std::string& text) {
            cleanup.push_back(ExtractFileName(fileName) + ": " + text);
        };
    }

    // An unknown name makes CreateVisualPlugin throw EModuleManagerError, which reaches the
    // caller.
    TPluginRef<IHYVisualPlugin> Create(std::string_view name, QWidget* parent = nullptr) {
        TPluginRef<IHYVisualPlugin> instance;
        manager.CreateVisualPlugin(name, instance, parent);
        return instance;
    }

    // Members are destroyed in reverse order, so `manager`, and the modules it unloads, go before
    // `root`.
    test::PluginRoot root;
    THYModuleManager manager;
    std::vector<std::string> unloaded, cleanup;
    std::vector<int> countsAfterUnload;
};

// `type` is what getType returns. Each flag says whether the instance answers that interface.
struct InterfaceCase {
    const char* plugin;
    const char* type;
    bool get, put, transformer, onEvent;
};
// plugin_bad_type reports "GET" yet answers the get interface, and plugin_put_nointerface reports
// "put" but answers none of them. What an instance answers is checked on its own, never inferred
// from its type string.
constexpr InterfaceCase kInterfaces[] = {
    {"plugin_get_folder", "get", true, false, false, false},
    {"plugin_xform_upper", "xform", false, false, true, false},
    {"plugin_put_folder", "put", false, true, false, false},
    {"plugin_onevent_marker", "onEvent", false, false, false, true},
    {"plugin_bad_type", "GET", true, false, false, false},
    {"plugin_put_nointerface", "put", false, false, false, false},
};

// Whether the instance answers U, checked through the cast that raises and the query that does not.
template <class U>
bool Answers(const TPluginRef<IHYVisualPlugin>& instance) {
    // When the interface is not answered, both paths must agree: TryAs gives an empty reference,
    // and As throws EIntfCastError with the message below.
    const bool answers = static_cast<bool>(instance.TryAs<U>());
    if (!answers) {
        try {
            (void)instance.As<U>();
            ADD_FAILURE() << "no cast error";
        } catch (const EIntfCastError& e) {
            EXPECT_EQ(e.Message, "Interface not supported");
        }
    }
    return answers;
}

TEST_F(ModuleManagerTest, InstancesCreatedByNameAnswerTheInterfacesOfTheirType) {
    // All six are installed before any is loaded, so all are loaded at once and the count is 6.
    for (const InterfaceCase& c : kInterfaces) root.Install({c.plugin});
    for (const InterfaceCase& c : kInterfaces) manager.LoadModule(root.Module(c.plugin));
    EXPECT_EQ(manager.GetModuleCount(), 6);

    for (const InterfaceCase& c : kInterfaces) {
        SCOPED_TRACE(c.plugin);
        const TPluginRef<IHYVisualPlugin> instance = Create(c.plugin);
        ASSERT_TRUE(instance);
        EXPECT_STREQ(instance.As<Iquorvel_plugin>()->getType(), c.type);
        EXPECT_EQ(Answers<Iquorvel_get>(instance), c.get);
        EXPECT_EQ(Answers<Iquorvel_put>(instance), c.put);
        EXPECT_EQ(Answers<Iquorvel_transformer>(instance), c.transformer);
        EXPECT_EQ(Answers<Iquorvel_onEvent>(instance), c.onEvent);
        // One identity whichever interface it is asked through.
        EXPECT_EQ(instance.As<plugin::IInterface>().get(),
                  instance.As<Iquorvel_plugin>().As<plugin::IInterface>().get());
        EXPECT_EQ(instance.As<Iquorvel_plugin>().As<IHYVisualPlugin>().get(), instance.get());
    }

    // The query itself, as a plug-in answers it.
    const TPluginRef<IHYVisualPlugin> getter = Create("plugin_get_folder");
    // `found` starts non-null, so the check below sees a refused query write nullptr rather than
    // leave the value untouched. The raw query bypasses TPluginRef, so the reference it adds on
    // success is released by hand.
    void* found = reinterpret_cast<void*>(1);
    EXPECT_EQ(getter->QueryInterface(Iquorvel_put::IID, &found), plugin::E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    ASSERT_EQ(getter->QueryInterface(Iquorvel_get::IID, &found), plugin::S_OK);
    EXPECT_TRUE(static_cast<Iquorvel_get*>(found)->testInterface());
    static_cast<Iquorvel_get*>(found)->Release();
}

TEST_F(ModuleManagerTest, PluginNamesMatchWithoutRegardToCaseAndUnknownOnesAreRefused) {
    root.Install({"plugin_xform_upper"});
    manager.LoadModule(root.Module("plugin_xform_upper"));
    EXPECT_STREQ(Create("PLUGIN_Xform_Upper").As<Iquorvel_plugin>()->getType(), "xform");

    // `instance` already holds a plug-in when the failing create runs. The check below shows the
    // old instance is dropped before the name is looked up, so a failure leaves the reference
    // empty.
    TPluginRef<IHYVisualPlugin> instance = Create("plugin_xform_upper");
    try {
        manager.CreateVisualPlugin("plugin_nothing", instance, nullptr);
        ADD_FAILURE() << "created";
    } catch (const EModuleManagerError& e) {
        EXPECT_EQ(e.Message, "Ingen inläst pluginmodul har pluginen plugin_nothing");
    }
    EXPECT_FALSE(instance) << "the previous instance is dropped first";
}

// Two copies of one plug-in live in folders a and b. A path through "b/../a" resolves to a's copy,
// already loaded, so the count stays 2. FindModule resolves paths the same way.
TEST_F(ModuleManagerTest, OfTwoModulesWithOneNameTheFirstLoadedMakesThePlugin) {
    root.Install({"plugin_get_folder"}, "a");
    root.Install({"plugin_get_folder"}, "b");
    manager.LoadModule(root.Module("plugin_get_folder", "a"));
    manager.LoadModule(root.Module("plugin_get_folder", "b"));
    manager.LoadModule(root.Folder("b") + "/../a/plugin_get_folder.so");  // loaded already
    EXPECT_EQ(manager.GetModuleCount(), 2);
    EXPECT_TRUE(manager.FindModule(root.Folder("a") + "/../b/plugin_get_folder.so"));
    EXPECT_FALSE(manager.FindModule(root.Module("plugin_put_folder")));

    // The call is recorded per copy, which shows that only a's copy served the instance.
    Create("plugin_get_folder").As<Iquorvel_plugin>()->getType();
    EXPECT_EQ(root.Calls("plugin_get_folder", "a"), std::vector<std::string>{"getType"});
    EXPECT_TRUE(root.Calls("plugin_get_folder", "b").empty());
}

// `getterBase` is a second reference to the getter through another interface. ReleaseInstance
// empties every reference, and a call through one then throws EModuleManagerError instead of
// reaching released code.
TEST_F(ModuleManagerTest, ReleasedInstancesAndUnloadedModulesEndAtNoneWithOneEventEach) {
    root.Install({"plugin_get_folder", "plugin_xform_upper"});
    const std::string get = root.Module("plugin_get_folder"), xform = root.Module("plugin_xform_upper");
    manager.LoadModule(get);
    manager.LoadModule(xform);
    ASSERT_TRUE(Mapped(get) && Mapped(xform));

    TPluginRef<IHYVisualPlugin> getter = Create("plugin_get_folder");
    const TPluginRef<Iquorvel_plugin> getterBase = getter.As<Iquorvel_plugin>();
    TPluginRef<IHYVisualPlugin> transformer = Create("plugin_xform_upper");

    manager.ReleaseInstance(getter);
    EXPECT_FALSE(getter);
    EXPECT_FALSE(getterBase) << "every reference to a released instance is empty";
    EXPECT_THROW(getterBase->getType(), EModuleManagerError);
    EXPECT_THROW((void)getterBase.As<Iquorvel_get>(), EModuleManagerError);
    transformer.reset();  // the last reference releases it too

    manager.UnloadModules();
    EXPECT_EQ(manager.GetModuleCount(), 0);
    // Unload runs in reverse load order. The counts 1 and then 0 show each module leaves the count
    // before its event fires.
    EXPECT_EQ(unloaded, (std::vector<std::string>{Resolved(xform), Resolved(get)}))
        << "the last loaded first";
    EXPECT_EQ(countsAfterUnload, (std::vector<int>{1, 0}));
    EXPECT_TRUE(cleanup.empty());
    // The getter's code is gone. The transformer's may stay mapped whatever the manager does: the
    // first module in the process to define a unique symbol of the C++ library (std::to_string's
    // digit table) is kept by the dynamic linker until the process ends, so checking it would pass
    // or fail by whether an earlier test loaded such a module first.
    EXPECT_FALSE(Mapped(get));

    // A second UnloadModules finds nothing and raises no event. After that, the same file loads
    // and creates again.
    manager.UnloadModules();
    EXPECT_EQ(unloaded.size(), 2u) << "nothing more to unload";
    manager.LoadModule(get);  // and it loads again
    EXPECT_STREQ(Create("plugin_get_folder").As<Iquorvel_plugin>()->getType(), "get");
}

// The corrupt file is 256 bytes of 'x'. For each refusal, the expected message is the manager's
// own text plus the loader's reason taken live. The other-API module opens cleanly, so its message
// comes from the version check alone. No refused file is registered or left mapped.
TEST_F(ModuleManagerTest, FilesThatAreNoModulesOfThisApiAreRefusedWithTheReason) {
    root.Install({"plugin_test_other_api", "plugin_test_no_entry"});
    root.dir.Write("plugins/plugin_corrupt.so", std::string(256, 'x'));
    // The loader's own reason follows the program's words (in English under the C locale: "invalid
    // ELF header", "No such file or directory", "undefined symbol: tollvane_plugin_module").
    struct Case {
        std::string file;
        std::string message;
        std::string loaderSays;
    };
    // Messages give the resolved folder, while LoadModule gets the unresolved root.Folder() path.
    const std::string folder = Resolved(root.Folder()) + "/";
    const Case cases[] = {
        {"plugin_corrupt.so", "Kan inte läsa in pluginmodulen " + folder + "plugin_corrupt.so: ",
         LoaderSays(folder + "plugin_corrupt.so")},
        {"plugin_missing.so", "Kan inte läsa in pluginmodulen " + folder + "plugin_missing.so: ",
         LoaderSays(folder + "plugin_missing.so")},
        {"plugin_test_no_entry.so", folder + "plugin_test_no_entry.so är ingen pluginmodul: ",
         LoaderSays(folder + "plugin_test_no_entry.so", plugin::kPluginEntryPoint)},
        {"plugin_test_other_api.so",
         "Pluginmodulen " + folder +
             "plugin_test_other_api.so är byggd för plugingränssnittets version 2; "
             "programmet tar version 1",
         ""},
    };
    for (const Case& c : cases) {
        const std::string path = root.Folder() + "/" + c.file;
        try {
            manager.LoadModule(path);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const EModuleManagerError& e) {
            EXPECT_EQ(e.Message, c.message + c.loaderSays);
        }
        EXPECT_FALSE(manager.FindModule(path));
        EXPECT_FALSE(Mapped(path)) << c.file << " is closed again";
    }
    EXPECT_EQ(manager.GetModuleCount(), 0);
}

// The module is opened directly, bypassing the manager, so only the file's own exports are
// checked.
TEST_F(ModuleManagerTest, ModulesExportOnlyTheirEntryPoint) {
    root.Install({"plugin_get_folder"});
    void* handle = dlopen(root.Module("plugin_get_folder").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_NE(dlsym(handle, plugin::kPluginEntryPoint), nullptr);
    // The code it shares with other modules stays its own in each.
    EXPECT_EQ(dlsym(handle, "_ZN2tv7samples14MatchesPatternESt17basic_string_viewIcSt11char_traitsIcEES4_"),
              nullptr);
    dlclose(handle);
}

// The fault this guards against: a settings panel (code of the module) still in a host window, or an
// instance still referenced, when the module is unmapped; destroying or calling it then crashes.
TEST_F(ModuleManagerTest, UnloadingWhileAnInstanceAndItsPanelLiveReleasesThemFirst) {
    // The prefs file gives the panel the value the check below reads. The typed text leaves the
    // panel edited while it is still shown at unload.
    root.Install({"plugin_get_folder"});
    root.dir.Write("prefs/plugin_get_folder.ini", "[settings]\r\nSourceFolder=/some/where\r\n");
    const std::string path = root.Module("plugin_get_folder");
    manager.LoadModule(path);
    auto dialog = std::make_unique<QWidget>();
    dialog->resize(460, 375);
    dialog->show();

    const TPluginRef<IHYVisualPlugin> instance = Create("plugin_get_folder");
    const TPluginRef<Iquorvel_plugin> base = instance.As<Iquorvel_plugin>();
    base->SetPrefsFolder(root.dir.Path("prefs").c_str());
    instance->ShowParented(dialog.get());
    QLineEdit* source = dialog->findChild<QLineEdit*>("SourceFolder");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->text(), "/some/where");
    QTest::keyClicks(source, "/in");

    // UnloadModules releases the instance still referenced, removes its panel from the dialog, and
    // reports that before the module is unmapped.
    manager.UnloadModules();
    EXPECT_EQ(
        cleanup,
        std::vector<std::string>{
            "plugin_get_folder.so: 1 plugininstans(er) som fortfarande användes släpptes före urladdningen"});
    EXPECT_EQ(unloaded.size(), 1u);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(), nullptr) << "the panel went with its instance";
    EXPECT_FALSE(instance);
    EXPECT_FALSE(base);
    EXPECT_THROW(base->getType(), EModuleManagerError);
    EXPECT_FALSE(Mapped(path));

    // The dialog is repainted, handles events and is destroyed after the unmap. Any pointer left
    // into the module's code would be used here.
    dialog->repaint();
    QCoreApplication::processEvents();
    dialog.reset();
}

// Destroying the dialog deletes the panel as its child. Releasing the instance and unloading must
// then leave the panel alone, and nothing is reported.
TEST_F(ModuleManagerTest, APanelWhoseWindowWentFirstIsNotDeletedTwice) {
    root.Install({"plugin_get_folder"});
    manager.LoadModule(root.Module("plugin_get_folder"));
    auto dialog = std::make_unique<QWidget>();
    TPluginRef<IHYVisualPlugin> instance = Create("plugin_get_folder");
    instance->ShowParented(dialog.get());
    ASSERT_NE(dialog->findChild<QLineEdit*>("Mask"), nullptr);
    dialog.reset();  // the dialog deletes the panel with it
    manager.ReleaseInstance(instance);
    manager.UnloadModules();
    EXPECT_TRUE(cleanup.empty());
}

// This plug-in leaves a widget named StrayPanel in the dialog after its instance is released.
// Unload deletes it and reports one window removed.
TEST_F(ModuleManagerTest, WidgetsAPluginLeftBehindAreDeletedBeforeItsModuleGoes) {
    root.Install({"plugin_test_stray"});
    const std::string path = root.Module("plugin_test_stray");
    manager.LoadModule(path);
    auto dialog = std::make_unique<QWidget>();
    dialog->show();

    TPluginRef<IHYVisualPlugin> instance = Create("plugin_test_stray");
    instance->ShowParented(dialog.get());
    manager.ReleaseInstance(instance);
    ASSERT_NE(dialog->findChild<QWidget*>("StrayPanel"), nullptr) << "forgotten by its instance";

    manager.UnloadModules();
    EXPECT_EQ(cleanup, std::vector<std::string>{
                           "plugin_test_stray.so: 1 fönster från pluginen togs bort före urladdningen"});
    EXPECT_EQ(dialog->findChild<QWidget*>("StrayPanel"), nullptr);
    EXPECT_FALSE(Mapped(path));
    dialog.reset();
}

// plugin_test_stray_held comes from the same module, and its panel holds a reference to its
// instance. Unload releases the instance and deletes the panel, but a reference from inside the
// plug-in remains. The module leaves the count and its event fires, yet the file stays mapped, and
// the three reports arrive in this order.
TEST_F(ModuleManagerTest, AModuleWhoseInstanceOutlivesTheReleaseStaysInMemory) {
    root.Install({"plugin_test_stray"});
    const std::string path = root.Module("plugin_test_stray");
    manager.LoadModule(path);
    auto dialog = std::make_unique<QWidget>();
    const TPluginRef<IHYVisualPlugin> instance = Create("plugin_test_stray_held");
    instance->ShowParented(dialog.get());  // its panel holds the instance

    manager.UnloadModules();
    EXPECT_EQ(
        cleanup,
        (std::vector<std::string>{
            "plugin_test_stray.so: 1 plugininstans(er) som fortfarande användes släpptes före urladdningen",
            "plugin_test_stray.so: 1 fönster från pluginen togs bort före urladdningen",
            "plugin_test_stray.so: En plugininstans refereras fortfarande inifrån pluginen: "
            "modulen ligger kvar i minnet"}));
    EXPECT_EQ(manager.GetModuleCount(), 0);
    EXPECT_EQ(unloaded.size(), 1u);
    EXPECT_TRUE(Mapped(path));
    dialog.reset();
}

// The references outlive their manager. Destroying it empties both references and unmaps the
// module.
TEST(ModuleManager, InstancesOutlivingTheManagerAreEmpty) {
    test::PluginRoot root;
    root.Install({"plugin_get_folder"});
    TPluginRef<IHYVisualPlugin> survivor;
    TPluginRef<Iquorvel_plugin> base;
    {
        THYModuleManager manager;
        manager.LoadModule(root.Module("plugin_get_folder"));
        manager.CreateVisualPlugin("plugin_get_folder", survivor, nullptr);
        base = survivor.As<Iquorvel_plugin>();
    }
    EXPECT_FALSE(survivor);
    EXPECT_FALSE(base);
    EXPECT_FALSE(Mapped(root.Module("plugin_get_folder")));
}

}  // namespace
}  // namespace tv
