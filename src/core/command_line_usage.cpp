/*
 * Builds and prints the command-line help. AsksForUsage looks for a help switch among the
 * arguments, and UsageText assembles a fixed switch table, the current instance's resolved
 * folders, the exit statuses and the one-job-per-instance rule. PrintUsage writes the text to
 * standard output. UsageText calls UpdateApplicationInstance first so the folder getters report
 * this instance's paths; it reads the settings file and "log4d.props" and can throw, which
 * PrintUsage turns into exit status 1.
 */
#include "core/command_line_usage.h"

#include <algorithm>
#include <iostream>

#include "core/app_logger.h"
#include "core/app_names.h"
#include "core/settings_folders.h"
#include "core/settings_root.h"
#include "core/work_folders.h"
#include "platform/ini/ini_file.h"
#include "platform/rtl/files.h"
#include "platform/rtl/text_file.h"

namespace tv {
namespace {

// The switches as an operator or the integration menu gives them, one row each.
struct TSwitchHelp {
    std::string_view Switch;
    std::string_view Meaning;
};
// Rows print in this order, each switch column padded to 34 characters.
constexpr TSwitchHelp kSwitchHelp[] = {
    {"/import", "kör importscriptet scripts/import/default_import.pas och avslutar"},
    {"/export", "kör exportscriptet scripts/export/default_export.pas och avslutar"},
    {"/runscript FIL", "kör scriptet FIL (i scriptmappen, annars som sökvägen anger) och avslutar"},
    {"/nevershutdown", "låter programmet vara öppet när jobbet är klart"},
    {"/setup", "läser in setup.ini i aktuell mapp, sparar inställningarna och avslutar"},
    {"/workfolder MAPP", "använder MAPP som inställningsmapp (utan instansmapp)"},
    {"/appinstance NAMN", "använder instansen NAMN (även /appinst, /profile); annars \"default\""},
    {"/forcedot",
     "decimaltecken \".\" och blanksteg som tusentalsavgränsare (annars enligt språkinställningen, sv_SE: "
     "\",\")"},
    {"/adklog", "ber affärssystemets integrationsdel logga när företaget öppnas"},
    {"/ftg /register /id /prg /gemfiler", "skickas av affärssystemets integrationsmeny"},
    {"--help, /?", "visar den här texten"},
};

// What the exit status of a command-line job tells.
constexpr std::string_view kExitStatusHelp[] = {
    "0    jobbet kördes och rapporterade inga fel",
    "1    scriptet kunde inte kompileras, misslyckades eller kunde inte startas",
    "2    jobbet kördes till slut men rapporterade fel",
    "3    ett annat jobb i samma instans pågick längre än väntetiden",
    "130  jobbet stoppades av SIGINT (Ctrl+C): processen avslutades av signalen",
    "143  jobbet stoppades av SIGTERM (som systemctl stop skickar): processen avslutades av signalen",
};
// How jobs of one instance keep out of each other's way.
constexpr std::string_view kOneJobAtATime =
    "Ett jobb i taget per instans, även från olika processer: ett jobb som startar medan ett annat\n"
    "pågår väntar på det i högst $TOLLVANE_JOB_WAIT sekunder (annars 600) och avslutas sedan med\n"
    "status 3.\n";

// The log file the instance's "log4d.props" names for its file appender, or where a first start
// points it.
std::string LogFile(const std::string& root) {
    const std::string props = root + std::string(kLogConfigFileName);
    if (FileExists(props)) {
        const std::string text = ReadTextFile(props);
        for (size_t pos = 0; pos < text.size();) {
            // min turns npos into the text's end, so a last line without '\n' is still examined.
            size_t end = std::min(text.find('\n', pos), text.size());
            std::string_view line(text.data() + pos, end - pos);
            if (line.ends_with('\r')) line.remove_suffix(1);
            // The first matching line wins. Example:
            // "log4d.appender.Fil1.fileName=/srv/q/logs/log.txt\r\n" gives "/srv/q/logs/log.txt"
            // once the '\r' is removed.
            if (line.starts_with(kFil1FileNameKey)) return std::string(line.substr(kFil1FileNameKey.size()));
            pos = end + 1;
        }
    }
    // Used when the file is missing or has no such line.
    return root + std::string(kLogsFolderName) + "/log.txt";
}

// The work root as the settings give it: FORCED_WORKFOLDER of the general settings, else the
// settings root.
std::string WorkRoot(const std::string& settingsFile, const std::string& root) {
    // An empty or absent value falls back to the settings root; a forced folder gets a trailing
    // delimiter so the side folder names can be appended directly.
    std::string forced = TIniFile(settingsFile).ReadString("general", "FORCED_WORKFOLDER", "");
    return forced.empty() ? root : IncludeTrailingPathDelimiter(forced);
}

}  // namespace

bool AsksForUsage(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        // Exact, case-sensitive comparison with each help switch.
        return std::find(std::begin(kHelpSwitches), std::end(kHelpSwitches), arg) != std::end(kHelpSwitches);
    });
}

std::string UsageText() {
    // Must come before the folder getters, which depend on the instance it settles.
    UpdateApplicationInstance();
    const std::string root = GetPrefsRoot();
    const std::string settingsFile = GetSettingsFile();
    const std::string workRoot = WorkRoot(settingsFile, root);

    std::string text =
        "Tollvane flyttar affärsdata mellan affärssystemets företag och XML-filer.\n\n"
        "Användning: tollvane [växlar]\n"
        "Utan jobbväxel öppnas fönstret. Växlarna kan också skrivas med \"-\" eller \"--\".\n\n";
    for (const auto& row : kSwitchHelp) {
        std::string name(row.Switch);
        text += "  " + name;
        // Example: "/import" (7 characters) gets 27 blanks, so its meaning starts at column 36;
        // the integration row, 33 characters, gets one blank; a switch of 34 or more moves its
        // meaning to the next line, indented 36.
        text += name.size() < 34 ? std::string(34 - name.size(), ' ') : "\n" + std::string(36, ' ');
        text += std::string(row.Meaning) + "\n";
    }
    text += "\nMappar för instansen \"" + AppInstanceName() + "\":\n";
    text += "  Inställningar    " + settingsFile + "\n";
    text += "  Scripts          " + GetScriptFolder() + "/\n";
    text += "  Regler           " + GetRuleFolder() + "\n";
    text += "  Plug-ins         " + GetPluginFolder() + "\n";
    text += "  Logg             " + LogFile(root) + "\n";
    text += "  Arbetsmappar     " + workRoot + std::string(kImportSideFolder) + "/ och " + workRoot +
            std::string(kExportSideFolder) + "/\n";
    text += "\nEtt jobb från kommandoraden avslutar programmet med status\n";
    for (const auto& row : kExitStatusHelp) text += "  " + std::string(row) + "\n";
    text += "De rader som loggas som fel skrivs också till standard error.\n";
    text += kOneJobAtATime;
    return text;
}

int PrintUsage() {
    // The return value serves as the exit status: 0 after printing, 1 when building the text
    // threw, with the reason on standard error.
    try {
        std::cout << UsageText() << std::flush;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}

}  // namespace tv
