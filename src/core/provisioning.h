#pragma once
// The provisioning run started with the switch "setup": the settings are loaded, the general
// settings take the values of "setup.ini" in the current folder, the settings are saved, the
// default job scripts are put in place, and "setup.ini" is deleted. No window is shown; the
// process ends afterwards.

#include <string>
#include <string_view>

namespace tv {

inline constexpr std::string_view kSetupFileName = "setup.ini";
inline constexpr std::string_view kSetupSection = "General";
inline constexpr std::string_view kLogSetupInitialized = "Setup initialized";
inline constexpr std::string_view kLogSetupFailed = "Failed to perform setup";
// A value of "setup.ini" longer than its settings field is cut to the field's size and reported by
// its key (never by the value, which may be a password).
inline constexpr std::string_view kLogSetupValueCut = "Värdet av %s i setup.ini var för långt och kortades";
// Logged at error level for a "setup.ini" that would set nothing or holds a key of no setting (a
// misspelt "VismaPath", say): the run fails and the file is kept for the operator to mend.
inline constexpr std::string_view kLogSetupUnknownKey =
    "setup.ini: nyckeln %s i avsnittet [General] är ingen inställning (nycklarna är %s); filen behålls";
inline constexpr std::string_view kLogSetupSetsNothing =
    "setup.ini sätter ingen inställning: avsnittet [General] saknar alla nycklarna %s; filen behålls";

// What the provisioning run needs of the central data module's settings.
class IProvisioningSettings {
public:
    virtual ~IProvisioningSettings() = default;
    virtual void EmptyGeneralSettings() = 0;
    virtual void LoadSettings() = 0;
    virtual void SaveSettings() = 0;
    // The general settings' current record, field by name, as text; integer fields take a number.
    virtual std::string GeneralText(std::string_view field) const = 0;
    virtual void SetGeneralText(std::string_view field, std::string_view value) = 0;
    virtual void SetGeneralInteger(std::string_view field, int value) = 0;
    virtual void PostGeneralSettings() = 0;
};

// True when the program was started with "setup" ("/" or "-" before it, any case).
bool IsProvisioningRun();

// Logs "Setup initialized", empties and loads the settings, merges "setup.ini" of the current
// folder into the general settings, saves the settings, copies the installation's default scripts
// that the settings root lacks into its "scripts" folder and then deletes "setup.ini". A failure of
// the merge, the save or a copy is logged as "Failed to perform setup" and answers false;
// "setup.ini" is then kept, so that nothing it held is lost and the run can be repeated. So it is,
// and the answer is false, when the file sets none of its keys or holds a key that is none of them
// (logged at error level); its known keys are merged and saved all the same. A failure of the load
// raises. True when the settings were saved, the scripts are in place and "setup.ini", if any, was
// used whole.
bool RunProvisioning(IProvisioningSettings& settings);

}  // namespace tv
