/*
 * Builds TFormatSettings from locale names such as those in LC_ALL, LC_NUMERIC and LANG.
 * FormatSettingsForLocale starts from TFormatSettings' own defaults and then overrides them: fully
 * for "sv", for date, time and money in "en_US", or only the separators for the languages in a
 * table. FormatSettingsFromEnvironment takes each group of fields from its own category: numbers
 * from LC_NUMERIC, money from LC_MONETARY, and everything else, names and dates included, from
 * LC_TIME. DefaultFormatSettings computes this once and returns a mutable reference that
 * ApplyForceDot and other callers may change.
 */
#include "platform/rtl/format_settings.h"

#include <cstdlib>

namespace tv {
namespace {

// Month names run in calendar order, January at index 0; the day arrays below start with Sunday at
// index 0.
constexpr std::array<std::string_view, 12> kSwedishLongMonths = {
    "januari", "februari", "mars",      "april",   "maj",      "juni",
    "juli",    "augusti",  "september", "oktober", "november", "december"};
constexpr std::array<std::string_view, 12> kSwedishShortMonths = {"jan", "feb", "mar", "apr", "maj", "jun",
                                                                  "jul", "aug", "sep", "okt", "nov", "dec"};
constexpr std::array<std::string_view, 7> kSwedishLongDays = {"söndag",  "måndag", "tisdag", "onsdag",
                                                              "torsdag", "fredag", "lördag"};
constexpr std::array<std::string_view, 7> kSwedishShortDays = {"sön", "mån", "tis", "ons",
                                                               "tor", "fre", "lör"};

// Languages that write numbers other than "1234.5": their decimal and thousands separators.
struct LanguageSeparators {
    std::string_view language;
    char decimal;
    char thousands;
};
// Each entry sets only the decimal and thousands separators (plus ';' as the list separator); a
// language that is not listed keeps the defaults.
constexpr LanguageSeparators kLanguageSeparators[] = {
    {"cs", ',', ' '}, {"da", ',', '.'}, {"de", ',', '.'}, {"es", ',', '.'}, {"et", ',', ' '},
    {"fi", ',', ' '}, {"fr", ',', ' '}, {"is", ',', '.'}, {"it", ',', '.'}, {"lt", ',', ' '},
    {"lv", ',', ' '}, {"nb", ',', ' '}, {"nl", ',', '.'}, {"nn", ',', ' '}, {"no", ',', ' '},
    {"pl", ',', ' '}, {"pt", ',', '.'}, {"ru", ',', ' '}, {"sk", ',', ' '}, {"sv", ',', ' '},
};

template <size_t N>
void CopyNames(std::array<std::string, N>& to, const std::array<std::string_view, N>& from) {
    for (size_t i = 0; i < N; ++i) to[i] = from[i];
}

// "sv_SE.UTF-8@euro" -> language "sv", territory "SE".
struct LocaleName {
    std::string_view language;
    std::string_view territory;
};
// Everything from the first '.' or '@' is dropped, then the rest is split at '_'. Examples: "C"
// gives language "C" and no territory; "" gives two empty parts. The views point into the
// argument, which must outlive them.
LocaleName SplitLocaleName(std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));
    size_t underscore = name.find('_');
    if (underscore == std::string_view::npos) return {name, {}};
    return {name.substr(0, underscore), name.substr(underscore + 1)};
}

// Only these fields change; the date separator, the short formats and the time formats keep their
// defaults.
void MakeSwedish(TFormatSettings& s) {
    s.DecimalSeparator = ',';
    s.ThousandSeparator = ' ';
    s.ListSeparator = ';';
    s.LongDateFormat = "d mmmm yyyy";
    s.TimeAMString = "fm";
    s.TimePMString = "em";
    s.CurrencyString = "kr";
    s.CurrencyFormat = 3;
    s.NegCurrFormat = 8;
    CopyNames(s.LongMonthNames, kSwedishLongMonths);
    CopyNames(s.ShortMonthNames, kSwedishShortMonths);
    CopyNames(s.LongDayNames, kSwedishLongDays);
    CopyNames(s.ShortDayNames, kSwedishShortDays);
}

void MakeAmerican(TFormatSettings& s) {
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    s.DateSeparator = '/';
    s.ShortDateFormat = "m/d/yyyy";
    s.LongDateFormat = "dddd, mmmm d, yyyy";
    s.ShortTimeFormat = "h:nn AMPM";
    s.LongTimeFormat = "h:nn:ss AMPM";
    s.CurrencyString = '$';
    s.CurrencyFormat = 0;  // "$1"
    s.NegCurrFormat = 1;   // "-$1"
}

// An unset variable and an empty one both give an empty view.
std::string_view EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// The first of LC_ALL, `category` and LANG that is set and not empty.
std::string_view LocaleFor(const char* category) {
    // LC_ALL overrides the category, which overrides LANG; empty values are skipped. When none is
    // set, the result is "", which matches no language and so gives the defaults.
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        std::string_view value = EnvironmentValue(name);
        if (!value.empty()) return value;
    }
    return {};
}

}  // namespace

TFormatSettings FormatSettingsForLocale(std::string_view localeName) {
    TFormatSettings s;
    LocaleName name = SplitLocaleName(localeName);
    // Swedish is matched on the language alone, with any territory; English only as en_US, so
    // "en_GB" gets the defaults.
    if (name.language == "sv") {
        MakeSwedish(s);
    } else if (name.language == "en" && name.territory == "US") {
        MakeAmerican(s);
    } else {
        // The loop does not stop at a match, but every language in the table is unique, so at most
        // one entry applies.
        for (const auto& entry : kLanguageSeparators) {
            if (entry.language != name.language) continue;
            s.DecimalSeparator = entry.decimal;
            s.ThousandSeparator = entry.thousands;
            s.ListSeparator = ';';
        }
    }
    return s;
}

TFormatSettings FormatSettingsFromEnvironment() {
    // Each category is looked up on its own. Example: LC_NUMERIC=de_DE with LC_TIME=sv_SE gives
    // ',' and '.' as separators together with the Swedish month names.
    TFormatSettings numbers = FormatSettingsForLocale(LocaleFor("LC_NUMERIC"));
    TFormatSettings money = FormatSettingsForLocale(LocaleFor("LC_MONETARY"));
    TFormatSettings s = FormatSettingsForLocale(LocaleFor("LC_TIME"));
    s.DecimalSeparator = numbers.DecimalSeparator;
    s.ThousandSeparator = numbers.ThousandSeparator;
    // The list separator comes with the numbers: every locale here that makes ',' the decimal
    // separator also makes ';' the list separator.
    s.ListSeparator = numbers.ListSeparator;
    s.CurrencyString = money.CurrencyString;
    s.CurrencyFormat = money.CurrencyFormat;
    s.NegCurrFormat = money.NegCurrFormat;
    s.CurrencyDecimals = money.CurrencyDecimals;
    return s;
}

// Built once, on the first call, from the environment as it is at that moment; later changes to
// the environment are not seen.
TFormatSettings& DefaultFormatSettings() {
    static TFormatSettings settings = FormatSettingsFromEnvironment();
    return settings;
}

// Forces '.' as the decimal and ' ' as the thousands separator whatever the locale; the list
// separator is left as it is.
void ApplyForceDot(TFormatSettings& settings) {
    settings.DecimalSeparator = '.';
    settings.ThousandSeparator = ' ';
}

}  // namespace tv
