#pragma once
// The texts the export engine reports to an operator (the event window and the log), as named
// constants. Swedish, except the system's own texts that scripts or peers read as they stand.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// A run killed while it put its files in place is finished by the next export run (at level 3):
// the number of files, and the journal it is finished from.
inline constexpr std::string_view kFinishingKilledExport =
    "En avbruten export slutförs: %d fil(er) läggs på plats med sina löpnummer och markeringar (%s)";
// The journal of a killed run belongs to another company than the one open: no export runs until
// it is finished there (the company of the journal, the journal).
inline constexpr std::string_view kKilledExportOtherCompany =
    "En avbruten export i företaget [%s] är inte slutförd; ingen export körs förrän den slutförts i det "
    "företaget (%s)";
// The journal of a killed run cannot be read (the journal, the reason).
inline constexpr std::string_view kExportJournalUnreadable = "Exportjournalen [%s] kan inte läsas: %s";
// Why a journal cannot be read: a line it cannot take (its number), or no last line.
inline constexpr std::string_view kExportJournalBadLine = "rad %d går inte att läsa";
inline constexpr std::string_view kExportJournalCut = "den slutar före sista raden";
// The documents of a file in place cannot be marked while the company's dataset is closed (its
// name): the job has not connected to the company, and the run is finished by a job that has.
inline constexpr std::string_view kMarkingNeedsCompany =
    "Dokumenten kan inte markeras när företaget inte är anslutet (%s)";
// A file of a run could not be put in place under its name (the name, the reason); its documents
// stay unmarked and its running number unused.
inline constexpr std::string_view kFileNotPlaced = "Filen [%s] kunde inte läggas på plats: %s";

}  // namespace tv
