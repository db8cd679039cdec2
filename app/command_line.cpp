#include "app/command_line.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <string_view>

#include "calendar_file/ics_format.h"
#include "console/charset.h"
#include "failure/exit_status.h"
#include "host/descriptor_host.h"

namespace {

// These texts leave before the console has started, so they are written as they
// stand here, in UTF-8, with plain line ends.
constexpr std::string_view helpText =
    "Aufruf: zeblorin [--help | --version | --regions]\n"
    "  oder: zeblorin [ERSTES [LETZTES]]\n"
    "  oder: zeblorin --ics DATEI [--region CODE] [--lang SPRACHE] [ERSTES [LETZTES]]\n"
    "\n"
    "Fragt auf einem Bildschirm von 80 × 25 Zeichen nach einem Startjahr und einem\n"
    "Endjahr (1900 bis 2099), berechnet für jedes Jahr dieses Bereichs Karfreitag,\n"
    "Ostern, Ostermontag, Auffahrt, Pfingsten und Pfingstmontag, listet sie auf und\n"
    "schreibt sie in die Datei OSTERN.ADB im aktuellen Verzeichnis, die es ersetzt.\n"
    "ERSTES und LETZTES geben die Jahre ohne die Fragen an; ein Jahr allein steht\n"
    "für sich.\n"
    "\n"
    "  --ics DATEI     stattdessen DATEI im iCalendar-Format (RFC 5545) schreiben;\n"
    "                  „-“: Standardausgabe (Dialog und Liste auf Standardfehler)\n"
    "  --region CODE   darin die Feiertage der Region CODE (CH-TI, DE-BY, AT, ...)\n"
    "  --lang SPRACHE  darin die Namen auf de, fr, it oder en (sonst der Region)\n"
    "  --regions       die Regionen mit ihren Namen ausgeben und beenden\n"
    "  --help          diese Hilfe ausgeben und beenden\n"
    "  --version       Namen und Version ausgeben und beenden\n"
    "\n"
    "Rückgabewert: 0 nach einem normalen Ende, sobald die Datei auf dem Datenträger\n"
    "steht; 1 nach einer Fehlermeldung oder einer fehlgeschlagenen Startprüfung;\n"
    "2 bei einem nicht angenommenen Argument oder einem SOURCE_DATE_EPOCH, das keine\n"
    "Zahl von Sekunden ist. Nach Strg-C während einer Eingabe und nach einem\n"
    "beendenden Signal (SIGTERM, SIGHUP, ...) räumt das Programm auf und endet dann\n"
    "durch dieses Signal (Strg-C: SIGINT), also mit 128 + Signalnummer (130 nach\n"
    "Strg-C); nach SIGQUIT mit 131, aber ohne Speicherabzug.\n"
    "\n"
    "Ausführlich: man zeblorin\n";

constexpr std::string_view versionText = "zeblorin " ZEBLORIN_VERSION "\n";

// The year limits of the dialog, which the years given here keep as well.
constexpr int firstYear = 1900;
constexpr int lastYear = 2099;

// The refused argument as it can stand in one line: a control character (a line
// end, an escape sequence) shows as "?".
std::string printable(std::string_view argument) {
    std::string shown(argument);
    for (char& byte : shown)
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) byte = '?';
    return shown;
}

std::string quoted(std::string_view argument) { return "„" + printable(argument) + "“"; }

CommandLineChoice refusal(std::string_view why, std::string_view hint = "Hilfe: zeblorin --help") {
    return {CommandLineAction::refuse, "zeblorin: " + std::string(why) + " (" + std::string(hint) + ")\n"};
}

// "unbekanntes Argument „x“", "überzähliges Argument „x“".
CommandLineChoice refusalOf(std::string_view what, std::string_view argument) {
    return refusal(std::string(what) + " Argument " + quoted(argument));
}

// The longest name of one folder or file, and of a whole path, the system takes.
constexpr size_t longestName = NAME_MAX;
constexpr size_t longestPath = PATH_MAX - 1;

// Why the system would refuse `name` for its length, or "" where it would not.
std::string lengthProblem(std::string_view name) {
    if (name.size() > longestPath)
        return "Dateiname nach „--ics“ zu lang: " + std::to_string(name.size()) + " Bytes, erlaubt sind " +
               std::to_string(longestPath);
    for (size_t start = 0; start < name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (end - start > longestName)
            return "Dateiname nach „--ics“ zu lang: ein Teil des Pfads hat " + std::to_string(end - start) +
                   " Bytes, erlaubt sind " + std::to_string(longestName);
        start = end + 1;
    }
    return "";
}

// The regions, one a line: the code, the region's own language and its name.
std::string regionList() {
    std::string text;
    for (const Region& region : regionTable) {
        text += region.code;
        text.append(7 - region.code.size(), ' ');
        text += codeOfLanguage(region.language);
        text += "  ";
        text += utf8FormOf(region.name).view();
        text += '\n';
    }
    return text;
}

// The options that take a value, and how a missing or a wrong one is told.
struct ValueOption {
    std::string_view option;
    std::string_view missing;  // nothing follows the option
    std::string_view empty;    // an empty argument follows it
    std::string_view instead;  // an option follows it: "Option „x“ <instead>"
};

constexpr ValueOption calendarOption = {"--ics", "Dateiname nach „--ics“ fehlt", "leerer Dateiname nach „--ics“",
                                        "statt eines Dateinamens nach „--ics“"};
constexpr ValueOption regionOption = {"--region", "Regionscode nach „--region“ fehlt",
                                      "leerer Regionscode nach „--region“", "statt eines Regionscodes nach „--region“"};
constexpr ValueOption languageOption = {"--lang", "Sprache nach „--lang“ fehlt", "leere Sprache nach „--lang“",
                                        "statt einer Sprache nach „--lang“"};

// The codes as the tables write them, a region's in capitals (as ISO 3166-2
// does), a language's in small letters; the other case is taken too.
std::string inCase(std::string_view code, char from, char to) {
    std::string text(code);
    for (char& c : text)
        if (c >= from && c < from + 26) c = static_cast<char>(c - from + to);
    return text;
}

const Region* regionOfCode(std::string_view code) { return findRegion(inCase(code, 'a', 'A')); }

// The command line as read so far: the choice it makes, and what the checks
// after the last argument need. The first refusal ends the reading.
struct Reading {
    int count;
    const char* const* arguments;
    CommandLineChoice choice;
    const char* regionCode = nullptr;
    const char* languageCode = nullptr;
    // The years as given, in order, and their values: at most two.
    std::array<std::string_view, 2> yearTexts{};
    std::array<int, 2> years{};
    size_t yearCount = 0;
};

// The value after the option at `at`. One that begins with "-" is taken for an
// option given by mistake (--ics --help), not for a file to create or a code;
// such a file is named as ./-name.
std::optional<CommandLineChoice> takeValue(const Reading& reading, int& at, const ValueOption& option,
                                           const char*& value) {
    if (value != nullptr) return refusal("Option " + quoted(option.option) + " zweimal angegeben");
    if (at + 1 >= reading.count) return refusal(option.missing);
    const std::string_view given = reading.arguments[at + 1];
    if (given.empty()) return refusal(option.empty);
    if (given.front() == '-') return refusal("Option " + quoted(given) + " " + std::string(option.instead));
    value = reading.arguments[++at];
    return std::nullopt;
}

// --ics DATEI. "-" stands for standard output, as for every tool that writes a
// file; a name the system would refuse for its length is refused here, before
// anything is shown or written.
std::optional<CommandLineChoice> takeCalendarFile(Reading& reading, int& at) {
    const char*& name = reading.choice.calendarFile;
    if (name == nullptr && at + 1 < reading.count && reading.arguments[at + 1] == standardOutputName) {
        name = reading.arguments[++at];
        return std::nullopt;
    }
    if (std::optional<CommandLineChoice> refused = takeValue(reading, at, calendarOption, name)) return refused;
    if (const std::string problem = lengthProblem(name); !problem.empty()) return refusal(problem);
    return std::nullopt;
}

std::optional<CommandLineChoice> takeRegion(Reading& reading, std::string_view code) {
    reading.choice.region = regionOfCode(code);
    if (reading.choice.region == nullptr)
        return refusal("unbekannte Region " + quoted(code), "Liste der Regionen: zeblorin --regions");
    return std::nullopt;
}

std::optional<CommandLineChoice> takeLanguage(Reading& reading, std::string_view code) {
    reading.choice.language = languageOfCode(inCase(code, 'A', 'a'));
    if (!reading.choice.language)
        return refusal("unbekannte Sprache " + quoted(code) + ", bekannt sind de, fr, it und en");
    return std::nullopt;
}

// A year is a whole number in decimal digits, nothing else: no sign, no blank,
// no fraction. Its value is checked once all the arguments are read.
std::optional<CommandLineChoice> takeYear(Reading& reading, std::string_view argument) {
    int value = 0;
    for (const char c : argument) {
        if (c < '0' || c > '9') return refusal("Jahr " + quoted(argument) + " ist keine ganze Zahl");
        if (value <= lastYear) value = value * 10 + (c - '0');  // beyond the limit it stays beyond
    }
    if (reading.yearCount == reading.years.size()) return refusalOf("überzähliges", argument);
    reading.yearTexts[reading.yearCount] = argument;
    reading.years[reading.yearCount++] = value;
    return std::nullopt;
}

// The dialog's rules: each year from 1900 to 2099, the first not after the last;
// one year alone is that year.
std::optional<CommandLineChoice> takeYearRange(Reading& reading) {
    if (reading.yearCount == 0) return std::nullopt;
    for (size_t i = 0; i < reading.yearCount; ++i) {
        if (reading.years[i] < firstYear || reading.years[i] > lastYear)
            return refusal("Jahr " + quoted(reading.yearTexts[i]) + " liegt nicht zwischen 1900 und 2099");
    }
    const int first = reading.years[0];
    const int last = reading.years[reading.yearCount - 1];
    if (first > last)
        return refusal("Startjahr " + std::to_string(first) + " liegt nach dem Endjahr " + std::to_string(last));
    reading.choice.years = YearRange{static_cast<float>(first), static_cast<int16_t>(last)};
    return std::nullopt;
}

// The options and the years may come in any order; --help, --version and
// --regions stand alone.
CommandLineChoice readArguments(Reading& reading) {
    for (int at = 1; at < reading.count; ++at) {
        const std::string_view argument = reading.arguments[at];
        std::optional<CommandLineChoice> refused;
        if (argument == "--help" || argument == "--version" || argument == "--regions") {
            // Whatever comes with one of these is as foreign as any argument.
            if (at > 1) return refusalOf("überzähliges", argument);
            if (reading.count > 2) return refusalOf("überzähliges", reading.arguments[2]);
            if (argument == "--help") return {CommandLineAction::showHelp, std::string(helpText)};
            if (argument == "--version") return {CommandLineAction::showVersion, std::string(versionText)};
            return {CommandLineAction::listRegions, regionList()};
        }
        if (argument == calendarOption.option) {
            refused = takeCalendarFile(reading, at);
        } else if (argument == regionOption.option) {
            refused = takeValue(reading, at, regionOption, reading.regionCode);
            if (!refused) refused = takeRegion(reading, reading.regionCode);
        } else if (argument == languageOption.option) {
            refused = takeValue(reading, at, languageOption, reading.languageCode);
            if (!refused) refused = takeLanguage(reading, reading.languageCode);
        } else if (!argument.empty() && argument.front() >= '0' && argument.front() <= '9') {
            refused = takeYear(reading, argument);
        } else {
            // After the file's name, another word is most likely a second name.
            return refusalOf(reading.choice.calendarFile != nullptr ? "überzähliges" : "unbekanntes", argument);
        }
        if (refused) return *refused;
    }
    // The agenda file has its six holidays and their names, whatever the region.
    if (reading.choice.calendarFile == nullptr) {
        if (reading.regionCode != nullptr) return refusal("Option „--region“ gilt nur mit „--ics“");
        if (reading.languageCode != nullptr) return refusal("Option „--lang“ gilt nur mit „--ics“");
    }
    if (std::optional<CommandLineChoice> refused = takeYearRange(reading)) return *refused;
    return reading.choice;
}

}  // namespace

CommandLineChoice classifyCommandLine(int argumentCount, const char* const* arguments) {
    if (argumentCount <= 1) return {};
    Reading reading{argumentCount, arguments, {}};
    return readArguments(reading);
}

CommandLineChoice checkStampSource(CommandLineChoice choice, const char* sourceDateEpoch) {
    if (choice.action != CommandLineAction::run || choice.calendarFile == nullptr) return choice;
    if (sourceDateEpochIsUsable(sourceDateEpoch)) return choice;
    return refusal("SOURCE_DATE_EPOCH " + quoted(sourceDateEpoch) + " ist keine Zahl von Sekunden seit 1970 (0 bis " +
                   std::to_string(latestStampTime) + ")");
}

std::optional<int> answerCommandLine(const CommandLineChoice& choice) {
    switch (choice.action) {
    case CommandLineAction::run: return std::nullopt;
    case CommandLineAction::showHelp:
    case CommandLineAction::showVersion:
    case CommandLineAction::listRegions:
        // Like any tool whose output is its answer: an answer that could not be
        // written is a failure.
        return writeBestEffort(STDOUT_FILENO, choice.text) ? exitNormalEnd : exitFailure;
    case CommandLineAction::refuse: writeBestEffort(STDERR_FILENO, choice.text); return exitBadArgument;
    }
    return exitBadArgument;
}
