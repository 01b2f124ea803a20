#include "core/provisioning.h"

#include <algorithm>
#include <iterator>

#include "core/app_logger.h"
#include "core/app_params.h"
#include "core/default_scripts.h"
#include "core/settings_folders.h"
#include "core/settings_root.h"
#include "platform/ini/ini_file.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"

namespace tv {
namespace {

struct SetupKey {
    std::string_view field;  // of the general settings
    std::string_view key;    // in the section "General" of "setup.ini"
    bool numeric;
};
constexpr SetupKey kSetupKeys[] = {
    {"SPCSPathSRC", "VismaPath", false},
    {"CompanyUsername", "IntegrationUsername", false},
    {"CompanyPassword", "IntegrationPassword", false},
    {"CompanySQLAuthMode", "AdminSQLAuthMode", true},
    {"CompanySQLUsername", "AdminSQLUsername", false},
    {"CompanySQLPassword", "AdminSQLPassword", false},
};

// The keys of "setup.ini", for the messages.
std::string SetupKeyNames() {
    std::string names;
    for (const auto& k : kSetupKeys) names += (names.empty() ? "" : ", ") + std::string(k.key);
    return names;
}

// Whether "setup.ini" is one the run can take whole: it sets one of its keys at least, and only
// those; what is amiss is logged at error level.
bool SetupIniUsable(const TIniFile& ini) {
    bool usable = true;
    for (const auto& entry : ini.ReadSectionValues(kSetupSection)) {
        const std::string& key = entry.first;  // named: every compiler we build with lets a lambda capture it
        const bool known = std::any_of(std::begin(kSetupKeys), std::end(kSetupKeys),
                                       [&](const SetupKey& k) { return SameTextAscii(k.key, key); });
        if (known) continue;
        AppLogger().LogError(Format(kLogSetupUnknownKey, {key, SetupKeyNames()}));
        usable = false;
    }
    const bool setsAny = std::any_of(std::begin(kSetupKeys), std::end(kSetupKeys), [&](const SetupKey& k) {
        return ini.ValueExists(kSetupSection, k.key);
    });
    if (!setsAny) {
        AppLogger().LogError(Format(kLogSetupSetsNothing, {SetupKeyNames()}));
        usable = false;
    }
    return usable;
}

}  // namespace

bool IsProvisioningRun() {
    return FindCmdLineSwitch("setup");
}

bool RunProvisioning(IProvisioningSettings& settings) {
    AppLogger().LogInfo(kLogSetupInitialized);
    settings.EmptyGeneralSettings();
    settings.LoadSettings();
    const std::string setupFile = IncludeTrailingPathDelimiter(GetCurrentDir()) + std::string(kSetupFileName);
    try {
        const bool merge = FileExists(setupFile);
        bool usable = true;
        if (merge) {
            TIniFile ini(setupFile);
            usable = SetupIniUsable(ini);
            for (const auto& k : kSetupKeys) {
                std::string value = ini.ReadString(kSetupSection, k.key, settings.GeneralText(k.field));
                if (k.numeric) {
                    settings.SetGeneralInteger(k.field, StrToInt(value));
                } else {
                    settings.SetGeneralText(k.field, value);
                    // A field keeps at most its size; a cut password or path would fail only later.
                    if (settings.GeneralText(k.field) != value)
                        AppLogger().LogWarn(Format(kLogSetupValueCut, {k.key}));
                }
            }
            settings.PostGeneralSettings();
        }
        settings.SaveSettings();
        CopyMissingDefaultScripts(InstalledDefaultScriptsFolder(ProgramFolder()),
                                  GetPrefsRoot() + std::string(kScriptFolderName));
        if (!usable) return false;
        // Deleted only once its values are saved: a failed run keeps them for the next one.
        if (merge) {
            // The file holds passwords in plain text: a copy that cannot be deleted is reported.
            try {
                DeleteFile(setupFile);
            } catch (const std::exception& e) {
                AppLogger().LogWarn(setupFile, e);
            }
        }
        return true;
    } catch (const std::exception& e) {
        AppLogger().LogError(kLogSetupFailed, e);
        return false;
    }
}

}  // namespace tv
