/*
 * Answers which Easter-dependent holidays a region keeps, and in which words they are named, from
 * constant tables. A region code is looked up once; the resulting pointer, or null for no region,
 * then goes into the questions about observance and names. Names take two steps: region and chosen
 * language give a name set, and the set picks its row of texts. Several lookups turn an enum value
 * or a stored letter straight into an index or back, so the order of the tables is part of their
 * meaning.
 */
#include "calendar/regions.h"

#include <algorithm>

namespace {

// Code page 437: 0x84 "ä", 0x81 "ü", 0x94 "ö", 0x99 "Ö", 0x82 "é", 0x83 "â",
// 0x85 "à", 0x88 "ê", 0x8A "è", 0x8D "ì", 0x93 "ô".
const std::array<HolidayNames, 5> nameTable = {{
    // swissGerman: the program's own names
    {{"Karfreitag", "Ostern", "Ostermontag", "Auffahrt", "Pfingsten", "Pfingstmontag", "Fronleichnam"},
     "Osterabh\x84ngige Feiertage",
     "Feiertag",
     "Brauchtum"},
    // german
    {{"Karfreitag", "Ostersonntag", "Ostermontag", "Christi Himmelfahrt", "Pfingstsonntag", "Pfingstmontag",
      "Fronleichnam"},
     "Osterabh\x84ngige Feiertage",
     "Feiertag",
     "Brauchtum"},
    // french
    {{"Vendredi saint", "P\x83ques", "Lundi de P\x83ques", "Ascension", "Pentec\x93te", "Lundi de Pentec\x93te",
      "F\x88te-Dieu"},
     "Jours f\x82ri\x82s li\x82s \x85 P\x83ques",
     "Jour f\x82ri\x82",
     "Coutume"},
    // italian
    {{"Venerd\x8D santo", "Pasqua", "Luned\x8D di Pasqua", "Ascensione", "Pentecoste", "Luned\x8D di Pentecoste",
      "Corpus Domini"},
     "Festivit\x85 legate alla Pasqua",
     "Giorno festivo",
     "Tradizione"},
    // english
    {{"Good Friday", "Easter Sunday", "Easter Monday", "Ascension Day", "Whit Sunday", "Whit Monday", "Corpus Christi"},
     "Easter-dependent holidays",
     "Public holiday",
     "Observance"},
}};

// A row's language is only the default, used when none is chosen. No row defaults to English.
constexpr Language de = Language::german;
constexpr Language fr = Language::french;
constexpr Language it = Language::italian;
// The set a row uses when its names come out in German, so French- and Italian-speaking cantons
// carry one too.
constexpr NameSet ch = NameSet::swissGerman;
// Serves the DE rows as well as the AT ones.
constexpr NameSet at = NameSet::german;

}  // namespace

// kept, one letter per holiday: Karfreitag, Ostern, Ostermontag, Auffahrt,
// Pfingsten, Pfingstmontag, Fronleichnam; F by law, B by custom, - not kept.
const std::array<Region, 55> regionTable = {{
    {"CH", "Schweiz", de, ch, "FFFFFF-"},
    {"CH-AG", "Aargau", de, ch, "FFFFFFF"},
    {"CH-AI", "Appenzell Innerrhoden", de, ch, "FFFFFFF"},
    {"CH-AR", "Appenzell Ausserrhoden", de, ch, "FFFFFF-"},
    {"CH-BE", "Bern/Berne", de, ch, "FFFFFF-"},
    {"CH-BL", "Basel-Landschaft", de, ch, "FFFFFFB"},
    {"CH-BS", "Basel-Stadt", de, ch, "FFFFFF-"},
    {"CH-FR", "Fribourg/Freiburg", fr, ch, "FFBFFBF"},
    {"CH-GE", "Gen\x8Ave", fr, ch, "FFFFFF-"},
    {"CH-GL", "Glarus", de, ch, "FFFFFF-"},
    {"CH-GR", "Graub\x81nden/Grischun/Grigioni", de, ch, "BFFFFFB"},
    {"CH-JU", "Jura", fr, ch, "FFFFFFF"},
    {"CH-LU", "Luzern", de, ch, "FFBFFBF"},
    {"CH-NE", "Neuch\x83tel", fr, ch, "FFFFFBF"},
    {"CH-NW", "Nidwalden", de, ch, "FFBFFBF"},
    {"CH-OW", "Obwalden", de, ch, "FFBFFBF"},
    {"CH-SG", "St. Gallen", de, ch, "FFFFFF-"},
    {"CH-SH", "Schaffhausen", de, ch, "FFFFFF-"},
    {"CH-SO", "Solothurn", de, ch, "FFBFFBF"},
    {"CH-SZ", "Schwyz", de, ch, "FFFFFFF"},
    {"CH-TG", "Thurgau", de, ch, "FFFFFF-"},
    {"CH-TI", "Ticino", it, ch, "-FFFFFF"},
    {"CH-UR", "Uri", de, ch, "FFFFFFF"},
    {"CH-VD", "Vaud", fr, ch, "FFFFFF-"},
    {"CH-VS", "Valais/Wallis", fr, ch, "-FBFFFF"},
    {"CH-ZG", "Zug", de, ch, "FFBFFBF"},
    {"CH-ZH", "Z\x81rich", de, ch, "FFFFFF-"},
    {"DE", "Deutschland", de, at, "FBFFBF-"},
    {"DE-BB", "Brandenburg", de, at, "FFFFFF-"},
    {"DE-BE", "Berlin", de, at, "FBFFBF-"},
    {"DE-BW", "Baden-W\x81rttemberg", de, at, "FBFFBFF"},
    {"DE-BY", "Bayern", de, at, "FBFFBFF"},
    {"DE-HB", "Bremen", de, at, "FBFFBF-"},
    {"DE-HE", "Hessen", de, at, "FBFFBFF"},
    {"DE-HH", "Hamburg", de, at, "FBFFBF-"},
    {"DE-MV", "Mecklenburg-Vorpommern", de, at, "FBFFBF-"},
    {"DE-NI", "Niedersachsen", de, at, "FBFFBF-"},
    {"DE-NW", "Nordrhein-Westfalen", de, at, "FBFFBFF"},
    {"DE-RP", "Rheinland-Pfalz", de, at, "FBFFBFF"},
    {"DE-SH", "Schleswig-Holstein", de, at, "FBFFBF-"},
    {"DE-SL", "Saarland", de, at, "FBFFBFF"},
    {"DE-SN", "Sachsen", de, at, "FBFFBFB"},
    {"DE-ST", "Sachsen-Anhalt", de, at, "FBFFBF-"},
    {"DE-TH", "Th\x81ringen", de, at, "FBFFBFB"},
    {"AT", "\x99sterreich", de, at, "-BFFBFF"},
    {"AT-1", "Burgenland", de, at, "-BFFBFF"},
    {"AT-2", "K\x84rnten", de, at, "-BFFBFF"},
    {"AT-3", "Nieder\x94sterreich", de, at, "-BFFBFF"},
    {"AT-4", "Ober\x94sterreich", de, at, "-BFFBFF"},
    {"AT-5", "Salzburg", de, at, "-BFFBFF"},
    {"AT-6", "Steiermark", de, at, "-BFFBFF"},
    {"AT-7", "Tirol", de, at, "-BFFBFF"},
    {"AT-8", "Vorarlberg", de, at, "-BFFBFF"},
    {"AT-9", "Wien", de, at, "-BFFBFF"},
    {"LI", "Liechtenstein", de, ch, "FBFFBFF"},
}};

// Compares the whole code, case included: "CH-ZH" is found, "ch-zh" gives null. The pointer leads
// into the constant table, so the caller neither frees nor copies it.
const Region* findRegion(std::string_view code) {
    const auto found = std::find_if(regionTable.begin(), regionTable.end(),
                                    [code](const Region& region) { return region.code == code; });
    return found == regionTable.end() ? nullptr : &*found;
}

// The holiday counts from 0 in the order of the letters in kept; with a region it must be 0 to 6,
// as nothing checks it here. Without a region the first six count as kept by law and Fronleichnam
// (6) as not kept.
Observance observanceOf(const Region* region, size_t holiday) {
    if (region == nullptr) return holiday < 6 ? Observance::law : Observance::none;
    // The letter itself is the enum's value, so Observance has to be defined by the letters the
    // table uses. For CH-GR, holiday 0 reads 'B' and holiday 1 'F'.
    return static_cast<Observance>(region->kept[holiday]);
}

// A chosen language wins over the region's own, and German stands in when there is neither. CH-GE
// alone gives the French names, CH-GE with German the Swiss ones ("Auffahrt"), DE-BY the other
// German set ("Christi Himmelfahrt").
NameSet nameSetOf(const Region* region, std::optional<Language> language) {
    switch (language.value_or(region != nullptr ? region->language : Language::german)) {
    // Only German has two sets, so only here does the region still matter once the language is
    // settled.
    case Language::german: return region != nullptr ? region->german : NameSet::swissGerman;
    case Language::french: return NameSet::french;
    case Language::italian: return NameSet::italian;
    case Language::english: return NameSet::english;
    }
    // Reached only by a value outside the four languages; it gives the same names as a run with
    // neither region nor language.
    return NameSet::swissGerman;
}

// The set's value is the row index, so nameTable must keep the order of NameSet. The reference
// stays valid for the whole run.
const HolidayNames& holidayNamesOf(NameSet names) { return nameTable[static_cast<size_t>(names)]; }

namespace {
// Indexed by Language's values in both directions below: a new language needs its code at the
// position of its value.
constexpr std::array<std::string_view, 4> languageCodes = {"de", "fr", "it", "en"};
}

// Matches the lower-case code exactly; "DE" or "de-CH" yields no language, which the caller must
// tell apart from a valid one.
std::optional<Language> languageOfCode(std::string_view code) {
    for (size_t i = 0; i < languageCodes.size(); ++i)
        if (languageCodes[i] == code) return static_cast<Language>(i);
    return std::nullopt;
}

// The inverse of languageOfCode, without a search.
std::string_view codeOfLanguage(Language language) { return languageCodes[static_cast<size_t>(language)]; }
