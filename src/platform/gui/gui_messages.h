#pragma once
// The texts of the GUI layer that reach an operator through the log, standard error or the
// headless dialog service, as named constants. Swedish. The class library's own texts that
// scripts see as an exception's message ("Cannot focus a disabled or invisible window") stay
// beside the classes that raise them.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// Reported, after the window's caption, for a window that cannot show without a display.
inline constexpr std::string_view kRunWithoutDisplay =
    "Huvudfönstret visades inte: ingen skärm; meddelandeslingan kördes inte";
inline constexpr std::string_view kModalFormNotShown =
    "Det modala fönstret visades inte: ingen skärm; svaret blev Avbryt";
// The application's handler got an exception of no known kind.
inline constexpr std::string_view kUnknownException = "Okänt undantag";
// Written on standard error when an exception cannot even be reported.
inline constexpr std::string_view kUnreportedException =
    "Ett undantag rapporterades inte: applikationsobjektet kunde inte skapas\n";
// The windows are asked for in a program that runs the toolkit without windows.
inline constexpr std::string_view kNoGuiApplication =
    "Fönstren behöver en grafisk Qt-applikation, men en konsolapplikation körs";

}  // namespace tv
