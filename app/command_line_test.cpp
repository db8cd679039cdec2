#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CommandLineChoice classify(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "zeblorin");
    return classifyCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, NoArgumentsRunsAsAlways) {
    EXPECT_EQ(classify({}).action, CommandLineAction::run);
    EXPECT_EQ(classify({}).text, "");
    // A program started without even its own name runs as well.
    EXPECT_EQ(classifyCommandLine(0, nullptr).action, CommandLineAction::run);
}

TEST(CommandLine, HelpAndVersionStandAlone) {
    const CommandLineChoice help = classify({"--help"});
    EXPECT_EQ(help.action, CommandLineAction::showHelp);
    EXPECT_EQ(help.text.rfind("Aufruf: zeblorin [--help | --version]\n", 0), 0u);
    for (const char* part : {"OSTERN.ADB", "--version", "2 bei einem nicht angenommenen Argument", "man zeblorin"})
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
        EXPECT_EQ(choice.text, c.line);
    }
}

}  // namespace
