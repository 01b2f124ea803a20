/*
 * Loads shared-library plug-in modules with dlopen, checks the registration table that each
 * module's entry point returns, creates visual plug-in instances by registered name, and unloads
 * modules after releasing what they left behind. Each loaded module is a TModule in modules_,
 * keyed by its resolved path. Instances made from a module are tracked as weak pointers, so that
 * unloading can release those still alive, and its widgets are found by its mapped base address.
 * Unloading takes the last loaded module first, and a module whose instance is still referenced
 * after release keeps its handle open.
 */
#include "platform/plugin/module_manager.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/plugin/module_widgets.h"
#include "platform/plugin/plugin_messages.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text_compare.h"

namespace tv {

namespace {

// The file a path names, with links and ".." resolved, so that two spellings of one file match.
std::string ResolvedPath(std::string_view fileName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(fileName), ec);
    // If the absolute path cannot be formed, the name is compared as given.
    if (ec) return std::string(fileName);
    const fs::path resolved = fs::weakly_canonical(absolute, ec);
    // When canonicalizing fails, the lexical normal form still folds "." and ".." but does not
    // follow links.
    return ec ? absolute.lexically_normal().string() : resolved.string();
}

std::string LoaderError() {
    // dlerror returns null when nothing has failed since the last call, so callers clear it with
    // dlerror() before the call whose failure they report.
    const char* text = dlerror();
    return text ? text : std::string(kUnknownLoaderError);
}

}  // namespace

struct THYModuleManager::TModule {
    std::string FileName;
    void* Handle = nullptr;
    const void* Base = nullptr;  // where the loader mapped it: widgets of its classes are found by it
    const plugin::TPluginModuleInfo* Info = nullptr;
    // Weak pointers: each record lives as long as the TPluginRefs sharing it; expired entries are
    // dropped each time an instance is created.
    std::vector<std::weak_ptr<detail::TPluginInstance>> Instances;
};

THYModuleManager::THYModuleManager() = default;

// Unloads without reporting: OnUnloadCleanup and OnAfterUnloadModule are not called from here.
THYModuleManager::~THYModuleManager() {
    while (!modules_.empty()) {
        std::unique_ptr<TModule> module = std::move(modules_.back());
        modules_.pop_back();
        Unload(*module, false);
    }
}

bool THYModuleManager::FindModule(std::string_view fileName) const {
    const std::string path = ResolvedPath(fileName);
    for (const auto& module : modules_)
        if (module->FileName == path) return true;
    return false;
}

void THYModuleManager::LoadModule(std::string_view fileName) {
    const std::string path = ResolvedPath(fileName);
    // FindModule resolves the path again; resolving a resolved path yields the same text, so this
    // matches the stored names.
    if (FindModule(path)) return;

    dlerror();
    // RTLD_NOW resolves every symbol at load, so a missing symbol fails here and not at a later
    // call; RTLD_LOCAL keeps the module's symbols from the modules loaded after it.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw EModuleManagerError(Format(kCannotLoadModule, {path, LoaderError()}));
    // dlopen gives back the handle it already has for a file reached by a name that resolved
    // differently, and counts one more reference, which the dlclose below drops.
    for (const auto& module : modules_) {
        if (module->Handle != handle) continue;
        dlclose(handle);  // the same file under another name: loaded already
        return;
    }
    // Every refusal closes the handle first, so a refused module does not stay mapped.
    auto refuse = [&](std::string message) {
        dlclose(handle);
        throw EModuleManagerError(std::move(message));
    };

    dlerror();
    auto entry = reinterpret_cast<plugin::TPluginEntryPoint>(dlsym(handle, plugin::kPluginEntryPoint));
    if (!entry) refuse(Format(kNotAPluginModule, {path, LoaderError()}));
    const plugin::TPluginModuleInfo* info = entry();
    if (!info) refuse(Format(kNotAPluginModule, {path, kNoModuleInformation}));
    if (info->ApiVersion != plugin::kPluginApiVersion)
        refuse(Format(kOtherApiVersion, {path, info->ApiVersion, plugin::kPluginApiVersion}));
    // A negative count, or a positive count with no table, is refused; then each entry needs a
    // non-empty name and a factory.
    if (info->PluginCount < 0 || (info->PluginCount > 0 && !info->Plugins))
        refuse(Format(kBadRegistration, {path}));
    for (int32_t i = 0; i < info->PluginCount; ++i)
        if (!info->Plugins[i].Name || !*info->Plugins[i].Name || !info->Plugins[i].Create)
            refuse(Format(kBadRegistration, {path}));

    Dl_info where{};
    // dladdr on the entry point gives dli_fbase, the module's mapped base address, which Unload
    // passes to DeleteWidgetsOfModule.
    if (!dladdr(reinterpret_cast<void*>(entry), &where))
        refuse(Format(kCannotLoadModule, {path, LoaderError()}));

    auto module = std::make_unique<TModule>();
    module->FileName = path;
    module->Handle = handle;
    module->Base = where.dli_fbase;
    module->Info = info;
    modules_.push_back(std::move(module));
}

void THYModuleManager::CreateVisualPlugin(std::string_view name, TPluginRef<IHYVisualPlugin>& instance,
                                          QWidget* parent) {
    // Emptied first, so the caller's reference is empty if no plug-in is found or creation raises.
    instance.reset();
    for (const auto& module : modules_) {
        for (int32_t i = 0; i < module->Info->PluginCount; ++i) {
            const plugin::TPluginRegistration& registration = module->Info->Plugins[i];
            // Modules are searched in load order and, within a module, its table in order; the
            // first registration whose name matches under AnsiSameText is used.
            if (!AnsiSameText(registration.Name, name)) continue;
            IHYVisualPlugin* created = registration.Create(parent);
            if (!created) throw EModuleManagerError(Format(kPluginNotCreated, {name}));
            auto record = std::make_shared<detail::TPluginInstance>(created);
            // Expired entries are pruned before the new one is added, so the list does not grow
            // with instances released long ago.
            std::erase_if(module->Instances, [](const auto& weak) { return weak.expired(); });
            module->Instances.push_back(record);
            instance = TPluginRef<IHYVisualPlugin>(std::move(record), created);
            return;
        }
    }
    throw EModuleManagerError(Format(kPluginNotRegistered, {name}));
}

void THYModuleManager::ReleaseInstance(TPluginRef<IHYVisualPlugin>& instance) {
    // Releases the instance for every TPluginRef sharing the record: Alive turns false, so their
    // get returns nil and their operator-> raises.
    if (instance.instance_) instance.instance_->Release();
    instance.reset();
}

void THYModuleManager::UnloadModules() {
    while (!modules_.empty()) {
        std::unique_ptr<TModule> module = std::move(modules_.back());
        modules_.pop_back();
        Unload(*module, true);
        // The module was taken off the list before unloading, and the local pointer keeps its file
        // name valid for the callback.
        if (OnAfterUnloadModule) OnAfterUnloadModule(*this, module->FileName);
    }
}

int THYModuleManager::GetModuleCount() const {
    return static_cast<int>(modules_.size());
}

// Releases every live instance made from the module, deletes its widgets, reports the counts when
// report is set, and then closes the handle. If any Release answers more than zero references
// left, the handle stays open and the module is not closed.
void THYModuleManager::Unload(TModule& module, bool report) {
    auto say = [&](const std::string& text) {
        if (report && OnUnloadCleanup) OnUnloadCleanup(module.FileName, text);
    };
    int released = 0;
    bool stillReferenced = false;
    for (const auto& weak : module.Instances) {
        const std::shared_ptr<detail::TPluginInstance> record = weak.lock();
        // Records already released through ReleaseInstance or their last reference are skipped, so
        // released counts only those still live here.
        if (!record || !record->Alive()) continue;
        ++released;
        if (record->Release() > 0) stillReferenced = true;
    }
    module.Instances.clear();
    // Widgets go after the instances are released and before dlclose.
    const int widgets = DeleteWidgetsOfModule(module.Base);

    if (released > 0) say(Format(kInstancesReleased, {released}));
    if (widgets > 0) say(Format(kWidgetsDeleted, {widgets}));
    if (stillReferenced) {
        say(std::string(kModuleKept));  // its handle is kept open for good
        return;
    }
    dlerror();
    if (dlclose(module.Handle) != 0) say(Format(kCannotUnload, {LoaderError()}));
}

}  // namespace tv
