/*
 * Gives argument lists to classifyCommandLine and compares the choice that comes back: its action,
 * its text and the calendar file. Nothing is printed or opened, because answerCommandLine, which
 * writes the text, is not called. Refusals are compared as whole lines, so a change of their
 * wording in command_line.cpp has to be made here as well.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts the program's name in front, so the lists hold only what a user would type. The vector is a
// copy that ends with the call, but the choice may still point to a name afterwards: only the
// pointers are copied, and the strings belong to the caller.
CommandLineChoice classify(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "zeblorin");
    return classifyCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

// A count of 0 or 1 is answered before the argument array is read, which is why a null array is
// allowed with a count of 0.
TEST(CommandLine, NoArgumentsRunsAsAlways) {
    EXPECT_EQ(classify({}).action, CommandLineAction::run);
    EXPECT_EQ(classify({}).text, "");
    EXPECT_EQ(classify({}).calendarFile, nullptr);
    // A program started without even its own name runs as well.
    EXPECT_EQ(classifyCommandLine(0, nullptr).action, CommandLineAction::run);
}

TEST(CommandLine, HelpAndVersionStandAlone) {
    const CommandLineChoice help = classify({"--help"});
    EXPECT_EQ(help.action, CommandLineAction::showHelp);
    // rfind with position 0 can match only at the very start, so this checks that the text begins
    // with the usage line.
    EXPECT_EQ(help.text.rfind("Aufruf: zeblorin [--help | --version]\n", 0), 0u);
    // Fragments only: the help text can be reworded around them without failing here.
    for (const char* part : {"OSTERN.ADB", "--version", "  oder: zeblorin --ics DATEI\n", "iCalendar",
                             "2 bei einem nicht angenommenen Argument", "man zeblorin"})
        EXPECT_NE(help.text.find(part), std::string::npos) << part;
    EXPECT_EQ(help.text.back(), '\n');

    const CommandLineChoice version = classify({"--version"});
    EXPECT_EQ(version.action, CommandLineAction::showVersion);
    EXPECT_EQ(version.text, "zeblorin " ZEBLORIN_VERSION "\n");
}

TEST(CommandLine, EverythingElseIsRefusedInOneLineNamingHelp) {
    struct Case {
        std::vector<const char*> arguments;
        std::string line;
    };
    // The first argument decides, so of "1900" and "2099" only "1900" is named. After a known
    // option that stands alone, the second argument is the one refused.
    const Case cases[] = {
        {{"-h"}, "zeblorin: unbekanntes Argument „-h“ (Hilfe: zeblorin --help)\n"},
        {{"--Help"}, "zeblorin: unbekanntes Argument „--Help“ (Hilfe: zeblorin --help)\n"},
        {{"--help="}, "zeblorin: unbekanntes Argument „--help=“ (Hilfe: zeblorin --help)\n"},
        {{"1900", "2099"}, "zeblorin: unbekanntes Argument „1900“ (Hilfe: zeblorin --help)\n"},
        {{""}, "zeblorin: unbekanntes Argument „“ (Hilfe: zeblorin --help)\n"},
        // Each option stands alone.
        {{"--help", "--version"}, "zeblorin: überzähliges Argument „--version“ (Hilfe: zeblorin --help)\n"},
        {{"--version", "x"}, "zeblorin: überzähliges Argument „x“ (Hilfe: zeblorin --help)\n"},
        // Control characters cannot break the line or reach the terminal.
        {{"a\nb\x1B[2J"}, "zeblorin: unbekanntes Argument „a?b?[2J“ (Hilfe: zeblorin --help)\n"},
    };
    for (const Case& c : cases) {
        const CommandLineChoice choice = classify(c.arguments);
        EXPECT_EQ(choice.action, CommandLineAction::refuse) << c.line;
        // In the last case the line end and the escape byte each become "?", while "[2J" is
        // printable and stays.
        EXPECT_EQ(choice.text, c.line);
    }
}

// The name is the argument after the option, as it stands, whatever folders or
// characters it has.
TEST(CommandLine, IcsNamesTheCalendarFile) {
    for (const char* name : {"ostern.ics", "sub/folder/x.ics", "/tmp/x", "ostern", "F\xC3\xA4hre.ics", "a b"}) {
        const std::vector<const char*> arguments = {"--ics", name};
        const CommandLineChoice choice = classify(arguments);
        EXPECT_EQ(choice.action, CommandLineAction::run) << name;
        // Both sides are `const char*`, so this compares addresses, not characters: the choice
        // must hold the very pointer from the argument list, not a copy of the name.
        EXPECT_EQ(choice.calendarFile, arguments[1]) << name;
        EXPECT_EQ(choice.text, "");
    }
}

TEST(CommandLine, IcsWithoutOneNameIsRefused) {
    struct Case {
        std::vector<const char*> arguments;
        std::string line;
    };
    // The order of the checks decides which message appears: missing name, empty name, leading
    // "-", then anything after the name. So "--ics --ics a.ics" is reported as an option in the
    // name's place, and only "--ics a.ics --ics" as the option given twice.
    const Case cases[] = {
        {{"--ics"}, "zeblorin: Dateiname nach „--ics“ fehlt (Hilfe: zeblorin --help)\n"},
        {{"--ics", ""}, "zeblorin: leerer Dateiname nach „--ics“ (Hilfe: zeblorin --help)\n"},
        {{"--ics", "a.ics", "b.ics"}, "zeblorin: überzähliges Argument „b.ics“ (Hilfe: zeblorin --help)\n"},
        {{"--ics", "a.ics", "--ics", "b.ics"}, "zeblorin: Option „--ics“ zweimal angegeben (Hilfe: zeblorin --help)\n"},
        {{"--ics", "a.ics", "--ics"}, "zeblorin: Option „--ics“ zweimal angegeben (Hilfe: zeblorin --help)\n"},
        // An option where the name belongs is taken for a slip, not for a file to create.
        {{"--ics", "--help"},
         "zeblorin: Option „--help“ statt eines Dateinamens nach „--ics“ (Hilfe: zeblorin --help)\n"},
        {{"--ics", "--ics", "a.ics"},
         "zeblorin: Option „--ics“ statt eines Dateinamens nach „--ics“ (Hilfe: zeblorin --help)\n"},
        {{"--ics", "-"}, "zeblorin: Option „-“ statt eines Dateinamens nach „--ics“ (Hilfe: zeblorin --help)\n"},
        {{"--ics", "-\x1B[2J"},
         "zeblorin: Option „-?[2J“ statt eines Dateinamens nach „--ics“ (Hilfe: zeblorin --help)\n"},
        // The option comes first or not at all, as the others do.
        {{"--help", "--ics", "a.ics"}, "zeblorin: überzähliges Argument „--ics“ (Hilfe: zeblorin --help)\n"},
        {{"--ics=a.ics"}, "zeblorin: unbekanntes Argument „--ics=a.ics“ (Hilfe: zeblorin --help)\n"},
        {{"a.ics", "--ics"}, "zeblorin: unbekanntes Argument „a.ics“ (Hilfe: zeblorin --help)\n"},
    };
    for (const Case& c : cases) {
        const CommandLineChoice choice = classify(c.arguments);
        EXPECT_EQ(choice.action, CommandLineAction::refuse) << c.line;
        EXPECT_EQ(choice.text, c.line);
        // Holds even where a usable name came first, as in "--ics a.ics b.ics": the name is stored
        // only once nothing is left to refuse.
        EXPECT_EQ(choice.calendarFile, nullptr) << c.line;
    }
}

}  // namespace
