#pragma once
// The texts the application core shows or logs to an operator (the job commands, the settings,
// the central data module, logging, archiving), as named constants. Swedish, except the
// system's own texts that other programs or scripts read as they stand.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// A stop signal (SIGTERM, SIGINT) ended the program in the middle of a job, or between jobs; %s: the
// signal's name.
inline constexpr std::string_view kLogJobStoppedBySignal =
    "Jobbet stoppades av signalen %s: det avbröts där det var, det som redan sparats ligger kvar och "
    "nästa körning tar vid där det slutade";
inline constexpr std::string_view kLogStoppedBySignal = "Programmet stoppades av signalen %s";

// Raised by connectSPCS after "Kunde inte ansluta till SPCS: ", beginning with "Sökvägen till
// SPCS är felaktig" (%s): the company folder that SPCSPathSRC names and the settings file; the
// settings file when SPCSPathSRC is empty; the settings file when it is missing.
inline constexpr std::string_view kCompanyFolderMissing =
    "%s: företagsmappen %s finns inte (inställningen SPCSPathSRC i avsnittet [general] i %s)";
inline constexpr std::string_view kCompanyFolderNotSet =
    "%s: inställningen SPCSPathSRC i avsnittet [general] i %s är tom; ange företagets mapp i "
    "inställningarna eller med tollvane /setup";
inline constexpr std::string_view kSettingsFileMissing =
    "%s: inställningsfilen %s finns inte; tollvane /setup i en mapp med en setup.ini skapar den och "
    "pekar ut företaget";

// Raised for a job script that is not there in an instance never set up: the script, the
// instance, and its settings file, which is missing.
inline constexpr std::string_view kInstanceNotSetUp =
    "Scriptet %s hittades inte: instansen %s är inte uppsatt (inställningsfilen %s finns inte). "
    "Kör tollvane /setup i en mapp med en setup.ini som pekar ut företaget (VismaPath=...): den "
    "skapar inställningarna och kopierar jobbens script";

// Logged at error level after a settings table's load failure, once per value the table could not
// take: the key, its value, the section, the settings file, and what the key takes.
inline constexpr std::string_view kSettingUnreadable =
    "Inställningen %s=%s i avsnittet [%s] i %s kan inte läsas: %s. Den har sitt standardvärde tills "
    "värdet rättas";
inline constexpr std::string_view kSettingTakesBoolean = "ange 1 (på) eller 0 (av)";
inline constexpr std::string_view kSettingTakesNumber = "ange ett heltal";

// Logged for a "/runscript" without a script's name, and for a job asked for while another job of
// this program runs (%s: the script asked for).
inline constexpr std::string_view kLogNoScriptNamed = "/runscript anger inget script att köra";
inline constexpr std::string_view kLogJobRefused = "Ett jobb pågår redan; %s startas inte";

// What the holder of an instance's job lock writes in the lock file for whoever waits: its
// process id and since when it holds the lock.
inline constexpr std::string_view kJobLockHolder = "process %s sedan %s";

// Logged when the settings cannot be kept private to the user, before the file error.
inline constexpr std::string_view kLogNotPrivate = "Inställningarna är inte privata för användaren: ";
inline constexpr std::string_view kCannotChangeRights = "Kan inte ändra rättigheterna för";

// Archiving (level 1). A processed file replaced an earlier archive of its name (the archive); a
// failed file found one of its name in "felaktiga" (that file, which stays) and went beside it (its
// own new name).
inline constexpr std::string_view kArchiveReplaced =
    "Den tidigare arkiverade filen [%s] ersattes av en ny fil med samma namn";
inline constexpr std::string_view kFailedFileKeptBeside =
    "En fil med namnet [%s] fanns redan och ligger kvar; den nya sparas bredvid som [%s]";

// Logged by the provisioning run for each default script it copies (%s: the script's path).
inline constexpr std::string_view kLogDefaultScriptCopied = "Standardscript kopierat: %s";

// Logged at debug level when the updater could not be asked for a newer version.
inline constexpr std::string_view kLogUpdateCheckFailed = "Kontrollen av uppdateringar misslyckades";

// Logged for a job whose script could not be read, compiled or loaded for want of memory, where
// no place in the script is known (the script); the runtime's own name for it in the sentence.
inline constexpr std::string_view kLogScriptOutOfMemory =
    "Fel uppstod vid script %s: minnet räckte inte (Out Of Memory)";

// Logged at error level before the exception's message when a listener of the job guard fails
// as a job ends.
inline constexpr std::string_view kLogJobGuardFailed = "Jobbvakten: ";

// Logged as a warning when the INI file had to be written as UTF-8 with a byte-order mark: the
// file, and what held a character Windows-1252 lacks ("värdet av KEY").
inline constexpr std::string_view kIniWrittenAsUtf8 =
    "%s skrivs som UTF-8 med byte-ordningsmärke: %s innehåller ett tecken som Windows-1252 saknar";

// Warnings of the log configuration's translation, each after the configuration file's name: what
// is left out (the line, key, class or option as written).
inline constexpr std::string_view kLogLineWithoutEquals = "Rad utan \"=\" hoppas över: ";
inline constexpr std::string_view kLogKeyLeftOut = "Nyckeln hoppas över: ";
inline constexpr std::string_view kLogAppenderClassLeftOut = "Appender-klassen hoppas över: ";
inline constexpr std::string_view kLogLayoutClassLeftOut =
    "Layout-klassen hoppas över, den enkla layouten används: ";
inline constexpr std::string_view kLogAppenderOptionLeftOut = "Appender-inställningen hoppas över: ";

// The event tree is full: it numbers its events in 32 bits.
inline constexpr std::string_view kEventTreeFull = "för många händelser i händelseträdet";

// Faults of the program's wiring: a kit dataset or a settings table asked for by a name the
// central data module or the settings tables lack (the name), the central data module asked for
// before it is made, and the rule steps that cannot be tied to their rules again.
inline constexpr std::string_view kNoMainDMKitDataSet =
    "Den centrala datamodulen har ingen tabell i Visma med namnet ";
inline constexpr std::string_view kNoMainDM = "Den centrala datamodulen är inte skapad";
inline constexpr std::string_view kNoSettingsTable = "Inställningstabellen '%s' finns inte";
inline constexpr std::string_view kRelinkFailed =
    "Regelstegen (RuleItems) kunde inte kopplas till reglerna (Rules) igen";

}  // namespace tv
