#include "app/command_line.h"

#include <limits.h>
#include <unistd.h>

#include <string_view>

#include "agenda_db/ics_format.h"
#include "failure/descriptor_host.h"
#include "failure/exit_status.h"

namespace {

// These texts leave before the console has started, so they are written as they
// stand here, in UTF-8, with plain line ends.
constexpr std::string_view helpText =
    "Aufruf: zeblorin [--help | --version]\n"
    "  oder: zeblorin --ics DATEI | --ics -\n"
    "\n"
    "Fragt auf einem Bildschirm von 80 × 25 Zeichen nach einem Startjahr und einem\n"
    "Endjahr (1900 bis 2099), berechnet für jedes Jahr dieses Bereichs Karfreitag,\n"
    "Ostern, Ostermontag, Auffahrt, Pfingsten und Pfingstmontag, listet sie auf und\n"
    "schreibt sie in die Datei OSTERN.ADB im aktuellen Verzeichnis, die es ersetzt.\n"
    "\n"
    "  --ics DATEI  stattdessen DATEI im iCalendar-Format (RFC 5545) ganz ersetzen;\n"
    "               „-“: Standardausgabe (Dialog und Liste dann auf Standardfehler)\n"
    "  --help       diese Hilfe ausgeben und beenden\n"
    "  --version    Namen und Version ausgeben und beenden\n"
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

// The refused argument as it can stand in one line: a control character (a line
// end, an escape sequence) shows as "?".
std::string printable(std::string_view argument) {
    std::string shown(argument);
    for (char& byte : shown)
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) byte = '?';
    return shown;
}

CommandLineChoice refusal(std::string_view what, std::string_view argument) {
    return {CommandLineAction::refuse,
            "zeblorin: " + std::string(what) + " Argument „" + printable(argument) + "“ (Hilfe: zeblorin --help)\n"};
}

CommandLineChoice refusal(const std::string& why) {
    return {CommandLineAction::refuse, "zeblorin: " + std::string(why) + " (Hilfe: zeblorin --help)\n"};
}

constexpr std::string_view calendarOption = "--ics";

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

// --ics DATEI: the name is the next argument. "-" stands for standard output, as
// for every tool that writes a file; any other that begins with "-" is taken for
// an option given by mistake (--ics --help), not for a file to create; such a
// file is named as ./-name.
CommandLineChoice calendarRun(int argumentCount, const char* const* arguments) {
    if (argumentCount < 3) return refusal("Dateiname nach „--ics“ fehlt");
    std::string_view name = arguments[2];
    if (name.empty()) return refusal("leerer Dateiname nach „--ics“");
    if (name.front() == '-' && name != standardOutputName)
        return refusal("Option „" + printable(name) + "“ statt eines Dateinamens nach „--ics“");
    if (const std::string problem = lengthProblem(name); !problem.empty()) return refusal(problem);
    if (argumentCount > 3) {
        if (arguments[3] == calendarOption) return refusal("Option „--ics“ zweimal angegeben");
        return refusal("überzähliges", arguments[3]);
    }
    CommandLineChoice choice;
    choice.calendarFile = arguments[2];
    return choice;
}

}  // namespace

CommandLineChoice classifyCommandLine(int argumentCount, const char* const* arguments) {
    if (argumentCount <= 1) return {};
    std::string_view first = arguments[1];
    CommandLineChoice choice;
    if (first == "--help")
        choice = {CommandLineAction::showHelp, std::string(helpText)};
    else if (first == "--version")
        choice = {CommandLineAction::showVersion, std::string(versionText)};
    else if (first == calendarOption)
        return calendarRun(argumentCount, arguments);
    else
        return refusal("unbekanntes", first);
    // Each option stands alone: whatever follows it is as foreign as any argument.
    if (argumentCount > 2) return refusal("überzähliges", arguments[2]);
    return choice;
}

CommandLineChoice checkStampSource(CommandLineChoice choice, const char* sourceDateEpoch) {
    if (choice.action != CommandLineAction::run || choice.calendarFile == nullptr) return choice;
    if (sourceDateEpochIsUsable(sourceDateEpoch)) return choice;
    return refusal("SOURCE_DATE_EPOCH „" + printable(sourceDateEpoch) +
                   "“ ist keine Zahl von Sekunden seit 1970 (0 bis " + std::to_string(latestStampTime) + ")");
}

std::optional<int> answerCommandLine(const CommandLineChoice& choice) {
    switch (choice.action) {
    case CommandLineAction::run: return std::nullopt;
    case CommandLineAction::showHelp:
    case CommandLineAction::showVersion:
        // Like any tool whose output is its answer: an answer that could not be
        // written is a failure.
        return writeBestEffort(STDOUT_FILENO, choice.text) ? exitNormalEnd : exitFailure;
    case CommandLineAction::refuse: writeBestEffort(STDERR_FILENO, choice.text); return exitBadArgument;
    }
    return exitBadArgument;
}
