#pragma once
// The texts of the run-time layer (files, streams, locks, conversions) that reach an operator
// through the log, the event window or a dialog, as named constants. Swedish; a reason of the
// system ("Permission denied") follows the Swedish sentence.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// The start of a file error's message: FileErrorText adds the path in quotes, " till " and the
// target for a copy or a move, and the system's reason ("Permission denied").
inline constexpr std::string_view kInvalidFileName = "Ogiltigt filnamn";
inline constexpr std::string_view kCannotCreateFolder = "Kan inte skapa mappen";
inline constexpr std::string_view kCannotDeleteFile = "Kan inte ta bort filen";
inline constexpr std::string_view kCannotRemoveFolder = "Kan inte ta bort mappen";
inline constexpr std::string_view kCannotChangeFolder = "Kan inte byta till mappen";
inline constexpr std::string_view kCannotReadFileInfo = "Kan inte läsa filinformationen för";
inline constexpr std::string_view kCannotCopyFile = "Kan inte kopiera filen";
inline constexpr std::string_view kCannotMoveFile = "Kan inte flytta filen";
inline constexpr std::string_view kCannotListFolder = "Kan inte lista mappen";
inline constexpr std::string_view kCannotCreateTempFile = "Kan inte skapa en temporär fil i";
inline constexpr std::string_view kCannotFindProgram = "Kan inte hitta programmets egen fil";
inline constexpr std::string_view kCannotCreateFile = "Kan inte skapa filen";
inline constexpr std::string_view kCannotOpenFile = "Kan inte öppna filen";
inline constexpr std::string_view kCannotWriteFile = "Kan inte skriva filen";
inline constexpr std::string_view kCannotReplaceFile = "Kan inte ersätta filen";
inline constexpr std::string_view kCannotLockFile = "Kan inte låsa filen";
inline constexpr std::string_view kCannotWriteSpool = "Kan inte skriva den temporära filen i";
inline constexpr std::string_view kCannotReadSpool = "Kan inte läsa den temporära filen i";
inline constexpr std::string_view kCannotReadVersion = "Kan inte läsa versionsinformationen i";
inline constexpr std::string_view kCannotWriteVersion = "Kan inte skriva versionsinformationen i";
// Between a copy's or a move's source and its target.
inline constexpr std::string_view kFileTargetWord = " till ";
// Follows a file name in place of the system's reason.
inline constexpr std::string_view kNotARegularFile = "Det är ingen vanlig fil";
inline constexpr std::string_view kLockedByAnother = "En annan process har hållit den för länge";

}  // namespace tv
