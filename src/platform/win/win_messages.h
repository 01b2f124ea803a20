#pragma once
// The texts of the platform's processes, shell and local-socket pipes that reach an operator
// through the log, the event window or a dialog, as named constants. Swedish; the system's reason
// ("No such file or directory") follows the Swedish sentence. The pipes' property errors are the
// system's own texts, as the pipe components raise them.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// A program that cannot be started: FileErrorText adds the program in quotes and the reason.
inline constexpr std::string_view kCannotStartProgram = "Kan inte starta";
// Waiting for a started process fails (its process id); the system's reason follows.
inline constexpr std::string_view kCannotReadExitCode = "Kan inte läsa slutkoden för process %d. ";
// The opener program for folders is not there at all (the folder, the program).
inline constexpr std::string_view kNoFolderOpener =
    "Det finns inget program som kan öppna mappen [%s]: \"%s\" saknas. Installera paketet xdg-utils.";

// The pipes' own folder when the user has no runtime folder (FileErrorText adds the folder and the
// reason), and one the pipes refuse to use (the folder).
inline constexpr std::string_view kCannotOpenPipeFolder = "Kan inte öppna mappen";
inline constexpr std::string_view kPipeFolderNotPrivate =
    "Kan inte använda mappen \"%s\": den tillhör en annan användare eller är öppen för andra.";
// The event that wakes a pipe's worker cannot be made; the system's reason follows.
inline constexpr std::string_view kCannotCreateWakeEvent = "Kan inte skapa en väckningshändelse. ";
// The pipe components' property errors, the system's own texts.
inline constexpr std::string_view kInvalidPipeName = "Invalid pipe name specified!";
inline constexpr std::string_view kServerActiveError = "Cannot change property while server is active!";
inline constexpr std::string_view kClientConnectedError = "Cannot change property when client is connected!";

}  // namespace tv
