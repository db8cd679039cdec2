#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/holiday_entry.h"
#include "calendar/regions.h"

// The command line. The program's work needs no arguments; it knows the options
// that tell about it, the one that writes the holidays as a calendar file instead
// of the agenda file with the two that choose that file's region and language,
// and the years in place of the dialog's answers. It refuses anything else before
// it has touched the terminal or any file.

enum class CommandLineAction {
    run,          // no arguments, --ics DATEI, years: the dialog or the years given, the file and the listing
    showHelp,     // --help: the usage text on standard output, status 0
    showVersion,  // --version: name and version on standard output, status 0
    listRegions,  // --regions: the regions' codes and names on standard output, status 0
    refuse,       // anything else: one line on standard error, status 2
};

struct CommandLineChoice {
    CommandLineAction action = CommandLineAction::run;
    // What the action writes, in UTF-8 and ending in a line end; empty for run.
    std::string text;
    // For run: the calendar file that --ics names, as argv holds it, or null for
    // the agenda file OSTERN.ADB.
    const char* calendarFile = nullptr;
    // For run: the years given on the command line, by the dialog's rules, or none:
    // the dialog asks for them.
    std::optional<YearRange> years{};
    // For a calendar file: the region whose holidays it holds, or null for the
    // program's six; the language of its names, or none for the region's own.
    const Region* region = nullptr;
    std::optional<Language> language{};
};

// The calendar file's name that stands for standard output.
inline constexpr std::string_view standardOutputName = "-";

// What argv (argumentCount entries, the program's name first) asks for.
CommandLineChoice classifyCommandLine(int argumentCount, const char* const* arguments);

// A calendar run refused where SOURCE_DATE_EPOCH (`sourceDateEpoch`, null where it
// is not set) is set to something that is no time for its stamp; any other
// choice as it is.
CommandLineChoice checkStampSource(CommandLineChoice choice, const char* sourceDateEpoch);

// Carries out a choice that is not a run: writes its text and gives the exit
// status. Gives nothing, and writes nothing, for a run.
std::optional<int> answerCommandLine(const CommandLineChoice& choice);
