#pragma once
// The number formats tests pin: a Swedish desktop's (decimal comma, a blank between thousands), the
// same with "forcedot" (a decimal point), and the C locale's; whatever the locale the tests run
// under. A test that reads or shows numbers through the process's settings (DefaultFormatSettings)
// states the locale it depends on with TPinnedFormatSettings.

#include "platform/rtl/format_settings.h"

namespace tv::test {

inline TFormatSettings SwedishSettings() {
    return FormatSettingsForLocale("sv_SE.UTF-8");
}
inline TFormatSettings ForceDotSettings() {
    TFormatSettings settings = SwedishSettings();
    ApplyForceDot(settings);
    return settings;
}
inline TFormatSettings CLocaleSettings() {
    return FormatSettingsForLocale("C");
}

// The process's settings set to `settings` for the object's life, and put back after.
class TPinnedFormatSettings {
public:
    explicit TPinnedFormatSettings(const TFormatSettings& settings) : fSaved(DefaultFormatSettings()) {
        DefaultFormatSettings() = settings;
    }
    ~TPinnedFormatSettings() { DefaultFormatSettings() = fSaved; }
    TPinnedFormatSettings(const TPinnedFormatSettings&) = delete;
    TPinnedFormatSettings& operator=(const TPinnedFormatSettings&) = delete;

private:
    TFormatSettings fSaved;
};

}  // namespace tv::test
