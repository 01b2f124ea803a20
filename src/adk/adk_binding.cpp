/*
 * Loads the kit library with dlopen and fills the process-wide table of export addresses that the
 * call wrappers read. LoadAdkLibrary reads the file's version first and checks it against the
 * required one. It then opens the file and walks kExports: gated rows are bound through
 * BindAdkFunction, which may raise, and durability rows through a bare dlsym. The binding state
 * lives in one function-local static. ClearBinding returns it to the unloaded state;
 * FreeAdkLibrary uses it, and so does a bind that raises midway.
 */
#include "adk/adk_binding.h"

#include <dlfcn.h>

#include <array>
#include <optional>

#include "platform/rtl/environment_info.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/version_compare.h"
#include "platform/rtl/version_info.h"

namespace tv {
namespace {

// Which kit versions are asked for an export at all, by the kit's version text; WhenExported: any
// kit, bound when it has the export and never missed when it has not.
enum class Gate { Always, Above50, Above51, From171, From190, WhenExported };

// `decorated` is the name used in gates and messages; the symbol looked up is its plain form from
// AdkPlainName.
struct ExportRow {
    std::string_view decorated;
    uint32_t minimumFile;  // 0: no minimum
    Gate gate;
};

// These minimums are single numbers: 4.2 is 0x40002 and 4.4 is 0x40004.
constexpr uint32_t k42 = AdkFileVersion(4, 2);
constexpr uint32_t k44 = AdkFileVersion(4, 4);

// AdkDecoratedName and the binding loop index this table by the TAdkExport value, so each row must
// sit at the same position as its enumerator.
constexpr ExportRow kExports[kAdkExportCount] = {
    {"_AdkOpen@8", 0, Gate::Always},
    {"_AdkOpenEx@12", k42, Gate::Always},
    {"_AdkClose@0", 0, Gate::Always},
    {"_AdkCreateData@4", 0, Gate::Always},
    {"_AdkCreateDataRow@8", 0, Gate::Always},
    {"_AdkGetDataRow@8", 0, Gate::Always},
    {"_AdkResetStruct@4", k42, Gate::Always},
    {"_AdkDeleteStruct@4", 0, Gate::Always},
    {"_AdkLongToDate@12", 0, Gate::Always},
    {"_AdkDateToLong@8", 0, Gate::Always},
    {"_AdkGetStr@16", 0, Gate::Always},
    {"_AdkGetBool@12", 0, Gate::Always},
    {"_AdkGetData@16", 0, Gate::Always},
    {"_AdkGetDouble@12", 0, Gate::Always},
    {"_AdkGetDate@12", 0, Gate::Always},
    {"_AdkSetStr@12", 0, Gate::Always},
    {"_AdkSetBool@12", 0, Gate::Always},
    {"_AdkSetData@12", 0, Gate::Always},
    {"_AdkSetDouble@16", 0, Gate::Always},
    {"_AdkSetDate@12", 0, Gate::Always},
    {"_AdkGetType@12", 0, Gate::Always},
    {"_AdkGetLength@12", 0, Gate::Always},
    {"_AdkGetDecimals@12", 0, Gate::Always},
    {"_AdkIsReadWrite@8", 0, Gate::Always},
    {"_AdkAdd@4", 0, Gate::Always},
    {"_AdkUpdate@4", 0, Gate::Always},
    {"_AdkFirst@4", 0, Gate::Always},
    {"_AdkLast@4", 0, Gate::Always},
    {"_AdkDelete@4", 0, Gate::Always},
    {"_AdkDeleteRow@8", 0, Gate::Always},
    {"_AdkFind@4", 0, Gate::Always},
    {"_AdkNext@4", 0, Gate::Always},
    {"_AdkPrevious@4", 0, Gate::Always},
    {"_AdkGetErrorText@16", 0, Gate::Always},
    {"_AdkSetSortOrder@8", 0, Gate::Always},
    {"_AdkGetFieldName@16", 0, Gate::Always},
    {"_AdkGetAdmSize@12", 0, Gate::Always},
    {"_AdkGetAdmSizeEx@12", k42, Gate::Always},
    {"_AdkFindEx@8", k44, Gate::Always},
    {"_AdkNextEx@8", k44, Gate::Always},
    {"_AdkPreviousEx@8", k44, Gate::Always},
    {"_AdkFirstEx@8", k44, Gate::Always},
    {"_AdkLastEx@8", k44, Gate::Always},
    {"_AdkGetVatpercentOnArticle@8", k44, Gate::Always},
    {"_AdkGetCustomerPrice@36", k44, Gate::Always},
    {"_AdkGetVariant@20", 0, Gate::Above50},
    {"_AdkGetSie@16", 0, Gate::Above50},
    {"_AdkFind2@8", 0, Gate::Above51},
    {"_AdkLongToDateTime@12", 0, Gate::Above51},
    {"_AdkDateTimeToLong@8", 0, Gate::Above51},
    {"_AdkGetTimestampField@8", 0, Gate::Above51},
    {"_AdkGetBookingYearId@12", 0, Gate::Above51},
    {"_AdkGetVersion@8", 0, Gate::Above51},
    {"_AdkOpen2@16", 0, Gate::From171},
    {"_AdkSetFilter@16", 0, Gate::From190},
    {"_AdkHoldWrites@4", 0, Gate::WhenExported},
    {"_AdkCommit@0", 0, Gate::WhenExported},
    {"_AdkSync@0", 0, Gate::WhenExported},
    {"_AdkRollback@0", 0, Gate::WhenExported},
};

// Format fills the two %s with the required version text and the installed one.
inline constexpr std::string_view kVersionRequired =
    "Det här programmet kräver att Visma Integration version %s eller högre är installerad. Aktuell version "
    "%s";
inline constexpr std::string_view kFunctionMissing = "Kunde inte hitta funktion: %s.";
// The %d.%d pairs are filled with the minimum and the installed file version, each split into
// major and minor.
inline constexpr std::string_view kFunctionNeedsVersion =
    "Visma Integration version %d.%d eller högre krävs och du har version %d.%d.";

// These are the keys under which SetEnvironmentInfo records the kit's version text and its folder.
inline constexpr std::string_view kEnvKitVersion = "Adk.dll ver";
inline constexpr std::string_view kEnvKitFolder = "Adk.dll";

// The one binding of the process.
struct Binding {
    // Null while nothing is loaded; fileVersion is kNoFileVersion then.
    void* module = nullptr;
    uint32_t fileVersion = kNoFileVersion;
    // ClearBinding does not touch this, so the text outlives a free.
    std::string lastLoadError;
};

// A function-local static, built on the first call.
Binding& State() {
    static Binding binding;
    return binding;
}

// Example: minimum k44 with a 5.0 kit gives the missing-function line, then CRLF, then "4.4 ...
// 5.0". A minimum of 0 gives the first line alone.
std::string MissingFunctionMessage(std::string_view decorated, uint32_t minimum, uint32_t fileVersion) {
    std::string message = Format(kFunctionMissing, {decorated});
    if (minimum != 0)
        message += "\r\n" + Format(kFunctionNeedsVersion, {minimum >> 16, minimum & 0xFFFF, fileVersion >> 16,
                                                           fileVersion & 0xFFFF});
    return message;
}

// From171 and From190 also require a version above 5.1. For example, "17.0" passes Above51 but
// fails From171.
bool GateOpen(Gate gate, std::string_view versionText) {
    switch (gate) {
        case Gate::Always:
        case Gate::WhenExported:
            return true;
        case Gate::Above50:
            return CompareVersions(versionText, "5.0") > 0;
        case Gate::Above51:
            return CompareVersions(versionText, "5.1") > 0;
        case Gate::From171:
            return CompareVersions(versionText, "5.1") > 0 && CompareVersions(versionText, "17.1") >= 0;
        case Gate::From190:
            return CompareVersions(versionText, "5.1") > 0 && CompareVersions(versionText, "19.0") >= 0;
    }
    // Reached only for a value outside the listed gates, which stays closed.
    return false;
}

// A file that cannot be read has no version information; the load that follows reports why.
std::optional<TFileVersionInfo> KitFileVersion(const std::string& path) {
    // Only EInOutError becomes "no version"; any other exception passes to the caller.
    try {
        return ReadFileVersion(path);
    } catch (const EInOutError&) {
        return std::nullopt;
    }
}

// Unloads the module, nulls every bound address and forgets the version.
void ClearBinding(Binding& state) {
    if (state.module) dlclose(state.module);
    state.module = nullptr;
    adk_detail::boundFunctions.fill(nullptr);
    state.fileVersion = kNoFileVersion;
}

}  // namespace

std::string_view AdkDecoratedName(TAdkExport which) {
    return kExports[static_cast<int>(which)].decorated;
}

// Example: "_AdkOpen@8" gives "AdkOpen". Everything from the last '@' is cut, and a name with no
// leading '_' or '@' keeps that part as it is.
std::string AdkPlainName(std::string_view decoratedName) {
    std::string_view name = decoratedName;
    if (!name.empty() && name.front() == '_') name.remove_prefix(1);
    if (auto at = name.rfind('@'); at != std::string_view::npos) name = name.substr(0, at);
    return std::string(name);
}

bool LoadAdkLibrary(const std::string& folder, const std::string& requiredVersion) {
    Binding& state = State();
    // A path without a folder would make the loader search the library path; the current folder is
    // never searched either (whoever can write there would choose the code loaded).
    std::string dir = folder.empty() ? ProgramFolder() : folder;
    // The slash is added only when missing, so a folder given with or without a closing slash
    // yields the same path.
    if (dir.back() != '/') dir += '/';
    const std::string path = dir + std::string(kAdkFileName);

    // Without version information, fileVersion is kNoFileVersion and versionText is empty.
    const auto version = KitFileVersion(path);
    const uint32_t fileVersion =
        version ? AdkFileVersion(version->FileVersion.Major, version->FileVersion.Minor) : kNoFileVersion;
    const std::string versionText = version ? version->FileVersion.ToString() : std::string();
    // Recorded before any check, so even a load that fails or raises leaves the version text seen.
    SetEnvironmentInfo(kEnvKitVersion, versionText);

    // This check runs before the already-loaded test, so a later call with a higher requirement
    // raises while the first kit stays loaded.
    if (!requiredVersion.empty() && CompareVersions(versionText, requiredVersion) < 0)
        throw Exception(Format(kVersionRequired, {requiredVersion, versionText}));

    // An already loaded kit answers true without reopening, whatever folder was given.
    if (state.module) return true;

    // Clears any earlier loader error, so the text read after a failure belongs to this dlopen.
    dlerror();
    // RTLD_NOW resolves the library's symbols now, so unresolved ones fail the load here rather
    // than at a later call.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = dlerror();
        state.lastLoadError = reason ? reason : "";
        return false;
    }
    // Stored before binding, because BindAdkFunction reads the module and version from the state.
    state.module = module;
    state.fileVersion = fileVersion;
    SetEnvironmentInfo(kEnvKitFolder, folder);

    try {
        for (int i = 0; i < kAdkExportCount; ++i) {
            const ExportRow& row = kExports[i];
            // A missing durability export leaves a null slot and raises nothing.
            if (row.gate == Gate::WhenExported)
                adk_detail::boundFunctions[i] = dlsym(module, AdkPlainName(row.decorated).c_str());
            else if (GateOpen(row.gate, versionText))
                adk_detail::boundFunctions[i] = BindAdkFunction(row.decorated, row.minimumFile);
        }
    } catch (...) {
        // Nothing stays half bound: a later load starts again from the file.
        ClearBinding(state);
        // The module is closed and every slot nulled before the exception travels on.
        throw;
    }
    return true;
}

void FreeAdkLibrary() {
    ClearBinding(State());
}

bool AdkLibraryLoaded() {
    return State().module != nullptr;
}

std::string AdkLastLoadError() {
    return State().lastLoadError;
}

// Example with minimum 0x40002: a 4.1 kit returns null without binding anything, a 4.2 kit missing
// the export returns null, and a 4.4 kit missing it raises. A file without a version is
// kNoFileVersion, above every minimum, so a missing export raises there.
void* BindAdkFunction(std::string_view decoratedName, uint32_t minimumFileVersion) {
    Binding& state = State();
    if (!state.module) return nullptr;
    void* address = dlsym(state.module, AdkPlainName(decoratedName).c_str());
    if (state.fileVersion < minimumFileVersion) return nullptr;
    if (address) return address;
    // Reached only when the export is missing; an equal version returns null.
    if (state.fileVersion <= minimumFileVersion) return nullptr;
    throw Exception(MissingFunctionMessage(decoratedName, minimumFileVersion, state.fileVersion));
}

namespace adk_detail {

// Constant-initialized to nulls, so a wrapper that reads it before any load sees every export as
// unbound.
constinit std::array<void*, kAdkExportCount> boundFunctions{};

// Unlike MissingFunctionMessage, this message carries no version line.
void RaiseFunctionMissing(TAdkExport which) {
    throw Exception(Format(kFunctionMissing, {AdkDecoratedName(which)}));
}

}  // namespace adk_detail

}  // namespace tv
