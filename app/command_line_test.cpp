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
    EXPECT_EQ(classify({}).calendarFile, nullptr);
    // A program started without even its own name runs as well.
    EXPECT_EQ(classifyCommandLine(0, nullptr).action, CommandLineAction::run);
}

TEST(CommandLine, HelpAndVersionStandAlone) {
    const CommandLineChoice help = classify({"--help"});
    EXPECT_EQ(help.action, CommandLineAction::showHelp);
    EXPECT_EQ(help.text.rfind("Aufruf: zeblorin [--help | --version]\n", 0), 0u);
    for (const char* part : {"OSTERN.ADB", "--version", "  oder: zeblorin --ics DATEI | --ics -\n", "iCalendar",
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

// The name is the argument after the option, as it stands, whatever folders or
// characters it has.
TEST(CommandLine, IcsNamesTheCalendarFile) {
    const std::string longestName(255, 'n');
    const std::string longPathOfShortNames = [] {
        std::string path;
        while (path.size() + 4 <= 4095) path += "abc/";
        return path + "x";
    }();
    for (const char* name : {"ostern.ics", "sub/folder/x.ics", "/tmp/x", "ostern", "F\xC3\xA4hre.ics", "a b", "-",
                             longestName.c_str(), longPathOfShortNames.c_str()}) {
        const std::vector<const char*> arguments = {"--ics", name};
        const CommandLineChoice choice = classify(arguments);
        EXPECT_EQ(choice.action, CommandLineAction::run) << name;
        EXPECT_EQ(choice.calendarFile, arguments[1]) << name;
        EXPECT_EQ(choice.text, "");
    }
}

TEST(CommandLine, IcsWithoutOneNameIsRefused) {
    struct Case {
        std::vector<const char*> arguments;
        std::string line;
    };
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
        {{"--ics", "--"}, "zeblorin: Option „--“ statt eines Dateinamens nach „--ics“ (Hilfe: zeblorin --help)\n"},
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
        EXPECT_EQ(choice.calendarFile, nullptr) << c.line;
    }
}

}  // namespace

// A name the system would refuse for its length is refused here, naming what is
// too long; a stamp source that is no number of seconds likewise, for a
// calendar run only.
TEST(CommandLine, TooLongANameAndAMalformedStampSourceAreRefused) {
    const std::string tooLongName = "sub/" + std::string(256, 'n') + "/x.ics";
    const std::string tooLongPath(4096, 'p');
    const std::string help = " (Hilfe: zeblorin --help)\n";
    const CommandLineChoice name = classify({"--ics", tooLongName.c_str()});
    EXPECT_EQ(name.action, CommandLineAction::refuse);
    EXPECT_EQ(name.text,
              "zeblorin: Dateiname nach „--ics“ zu lang: ein Teil des Pfads hat 256 Bytes, erlaubt sind 255" + help);
    const CommandLineChoice path = classify({"--ics", tooLongPath.c_str()});
    EXPECT_EQ(path.text, "zeblorin: Dateiname nach „--ics“ zu lang: 4096 Bytes, erlaubt sind 4095" + help);

    struct Case {
        const char* sourceDateEpoch;
        bool refused;
    };
    const Case cases[] = {
        {nullptr, false},
        {"", false},
        {"0", false},
        {"1700000000", false},
        {"253402300799", false},
        {" 1700000000", true},
        {"1700000000 ", true},
        {"+17", true},
        {"-1", true},
        {"17.5", true},
        {"soon", true},
        {"253402300800", true},
        {"99999999999999999999999", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceDateEpoch ? c.sourceDateEpoch : "not set");
        const CommandLineChoice calendar = checkStampSource(classify({"--ics", "a.ics"}), c.sourceDateEpoch);
        EXPECT_EQ(calendar.action, c.refused ? CommandLineAction::refuse : CommandLineAction::run);
        if (c.refused) {
            EXPECT_EQ(calendar.text, "zeblorin: SOURCE_DATE_EPOCH „" + std::string(c.sourceDateEpoch) +
                                         "“ ist keine Zahl von Sekunden seit 1970 (0 bis 253402300799)" + help);
        }
        // The agenda file has no stamp: nothing to refuse it for.
        EXPECT_EQ(checkStampSource(classify({}), c.sourceDateEpoch).action, CommandLineAction::run);
    }
}
