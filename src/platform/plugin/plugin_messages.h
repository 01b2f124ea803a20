#pragma once
// The texts of the plug-in module manager that reach an operator through the log, the event
// window or a dialog, as named constants. Swedish; the loader's own reason ("invalid ELF header")
// follows the Swedish sentence. "Interface not supported" stays the system's text of a failed
// interface cast, beside the references that raise it.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// A module that cannot be loaded or is refused (the module's path, the loader's reason).
inline constexpr std::string_view kCannotLoadModule = "Kan inte läsa in pluginmodulen %s: %s";
inline constexpr std::string_view kNotAPluginModule = "%s är ingen pluginmodul: %s";
// The reason when the module's entry point answers nothing.
inline constexpr std::string_view kNoModuleInformation = "dess ingångspunkt ger ingen modulinformation";
// The module's plug-in interface version and the program's.
inline constexpr std::string_view kOtherApiVersion =
    "Pluginmodulen %s är byggd för plugingränssnittets version %d; programmet tar version %d";
inline constexpr std::string_view kBadRegistration =
    "Pluginmodulen %s registrerar en plugin utan namn eller fabrik";
// A plug-in asked for by name (the name).
inline constexpr std::string_view kPluginNotRegistered = "Ingen inläst pluginmodul har pluginen %s";
inline constexpr std::string_view kPluginNotCreated = "Pluginen %s kunde inte skapas";
// What unloading a module cleaned up (counts), and why a module stays (the loader's reason).
inline constexpr std::string_view kInstancesReleased =
    "%d plugininstans(er) som fortfarande användes släpptes före urladdningen";
inline constexpr std::string_view kWidgetsDeleted = "%d fönster från pluginen togs bort före urladdningen";
inline constexpr std::string_view kModuleKept =
    "En plugininstans refereras fortfarande inifrån pluginen: modulen ligger kvar i minnet";
inline constexpr std::string_view kCannotUnload = "Kan inte ladda ur modulen: %s";
// The loader failed without a reason.
inline constexpr std::string_view kUnknownLoaderError = "okänt fel";
// A reference used with no instance behind it.
inline constexpr std::string_view kNoPluginInstance =
    "Ingen plugininstans (ingen skapad, eller redan släppt)";

}  // namespace tv
