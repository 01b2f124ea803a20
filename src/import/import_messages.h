#pragma once
// The texts the import engine reports to an operator (the event window and the log), as named
// constants. Swedish, except the system's own texts that scripts or peers read as they stand.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// Level 2 when a file loaded is no interchange document: its root is another element (%s: the
// file, %s: the root's name) holding none of the containers the import reads.
inline constexpr std::string_view kNotAnImportFile =
    "Filen %s importeras inte: rotelementet är <%s>, inte <quorvel>, och filen har inget element som "
    "kan importeras (customers, articles, orders ...)";
// The journal of an input file (import/import_journal.h).
// Level 2, and the failure that stops the import: the journal's file, then why (kJournalCause...).
inline constexpr std::string_view kCannotWriteJournal =
    "Kan inte skriva importjournalen [%s]: %s. Importen stannar, och det som inte står i journalen "
    "sparas inte i företaget";
inline constexpr std::string_view kJournalCauseDiskFull = "disken är full";
inline constexpr std::string_view kJournalCauseNoPermission = "behörighet saknas till mappen";
inline constexpr std::string_view kJournalCauseNoFolder = "mappen finns inte";
inline constexpr std::string_view kJournalCauseDiskError = "läs- eller skrivfel på disken";
inline constexpr std::string_view kJournalCauseTooLarge = "filen blir för stor";
inline constexpr std::string_view kJournalCauseOther = "systemfel %d";
// Level 3, as a file is loaded: what an earlier run of it that did not finish means for this one.
inline constexpr std::string_view kResumingEarlierRun =
    "Filen [%s] lästes in av en tidigare körning som inte avslutades: de poster den redan sparade "
    "ändras nu i stället för att sparas en gång till";
inline constexpr std::string_view kJournalOfOtherContent =
    "Filen [%s] har ändrats sedan en tidigare körning som inte avslutades: dess journal gäller inte "
    "längre och tas bort, så poster som den körningen sparade kan sparas en gång till";
inline constexpr std::string_view kJournalOfOtherCompany =
    "Filen [%s] lästes in i ett annat företag av en tidigare körning som inte avslutades: dess "
    "journal gäller inte detta företag och tas bort";

}  // namespace tv
