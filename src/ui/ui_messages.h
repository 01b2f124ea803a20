#pragma once
// The texts the settings and utility windows show an operator, as named constants. Swedish.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// Faults of a settings page's wiring, raised while the page is made: a behaviour (its id) lacks
// what it acts on (a control, group, field or table as named), or is put on a control of another
// class (the class).
inline constexpr std::string_view kBehaviourNeedsField = "Sidbeteendet %s behöver fältet det verkar på";
inline constexpr std::string_view kBehaviourNeedsControl = "Sidbeteendet %s behöver kontrollen %s";
inline constexpr std::string_view kBehaviourNeedsGroup = "Sidbeteendet %s behöver en namngiven grupp för %s";
inline constexpr std::string_view kBehaviourNoGroup = "Sidbeteendet %s hittar ingen grupp %s";
inline constexpr std::string_view kBehaviourNeedsFieldAndControl =
    "Sidbeteendet %s behöver ett fält och en kontroll med namnet %s";
inline constexpr std::string_view kBehaviourNeedsChoices =
    "Sidbeteendet %s behöver val och namnet på sin tabell";
inline constexpr std::string_view kBehaviourNeedsQueryField = "Sidbeteendet %s behöver frågans fält";
inline constexpr std::string_view kBehaviourNeedsQueryNameField =
    "Sidbeteendet %s behöver fältet för frågans namn";
inline constexpr std::string_view kBehaviourNoMemo = "Sidbeteendet %s hittar ingen textruta för %s";
inline constexpr std::string_view kBehaviourDoesNotFit = "Sidbeteendet %s passar inte på %s";
// The integration-menu page lacks a check box its menu entries name (the check box).
inline constexpr std::string_view kMenuPageNoCheckBox = "Sidan Integrationsmeny har ingen kryssruta %s";
// A settings page named in the settings that the program does not have (its class name).
inline constexpr std::string_view kNoSettingsPage = "Inställningarna har ingen sida %s";

}  // namespace tv
