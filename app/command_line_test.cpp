/*
 * Feeds made-up argument lists to the command line's classifier and compares the action, the text
 * and the chosen file, years, region and language with what is expected. The lists go through one
 * helper that puts the program's name in front, as a real start does. Refusals are compared as
 * whole lines, so their wording and their final line end are part of what is tested. The stamp
 * check runs on choices made by the same helper and gets its value as a parameter, so no test has
 * to change the environment.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Takes the list by value, so the name can go in front without changing the caller's list. The
// vector is gone on return, but a file name in the result stays readable: it points at the
// caller's characters, not into the vector.
CommandLineChoice classify(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "zeblorin");
    // The count includes the program's name: {"--ics", "a.ics"} is passed as 3. No null pointer
    // follows the last entry, as one does in main's argv, so the count alone bounds what may be
    // read.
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
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(help.text.rfind("Aufruf: zeblorin [--help | --version | --regions]\n", 0), 0u);
    // Only fragments are pinned, so the rest of the help can be reworded without touching this
    // test.
    for (const char* part : {"OSTERN.ADB", "--version", "  oder: zeblorin [ERSTES [LETZTES]]\n",
                             "  oder: zeblorin --ics DATEI [--region CODE] [--lang SPRACHE] [ERSTES [LETZTES]]\n",
                             "iCalendar", "--regions ", "„-“: Standardausgabe", "de, fr, it oder en",
                             "2 bei einem nicht angenommenen Argument", "man zeblorin"})
        EXPECT_NE(help.text.find(part), std::string::npos) << part;
    EXPECT_EQ(help.text.back(), '\n');

    const CommandLineChoice version = classify({"--version"});
    EXPECT_EQ(version.action, CommandLineAction::showVersion);
    // The macro has to be a string literal, since it is joined with its neighbours at compile
    // time.
    EXPECT_EQ(version.text, "zeblorin " ZEBLORIN_VERSION "\n");
}

TEST(CommandLine, EverythingElseIsRefusedInOneLineNamingHelp) {
    struct Case {
        std::vector<const char*> arguments;
        std::string line;
    };
    // The first argument that means nothing is called unknown; one that follows something already
    // complete is called surplus. Options are matched with their case, unlike region codes and
    // languages. In the last case the line feed and the escape each become one question mark,
    // while the printable "[2J" stays.
    const Case cases[] = {
        {{"-h"}, "zeblorin: unbekanntes Argument „-h“ (Hilfe: zeblorin --help)\n"},
        {{"--Help"}, "zeblorin: unbekanntes Argument „--Help“ (Hilfe: zeblorin --help)\n"},
        {{"--help="}, "zeblorin: unbekanntes Argument „--help=“ (Hilfe: zeblorin --help)\n"},
        {{""}, "zeblorin: unbekanntes Argument „“ (Hilfe: zeblorin --help)\n"},
        // Each option stands alone.
        {{"--help", "--version"}, "zeblorin: überzähliges Argument „--version“ (Hilfe: zeblorin --help)\n"},
        {{"--version", "x"}, "zeblorin: überzähliges Argument „x“ (Hilfe: zeblorin --help)\n"},
        {{"--regions", "CH"}, "zeblorin: überzähliges Argument „CH“ (Hilfe: zeblorin --help)\n"},
        {{"2024", "--help"}, "zeblorin: überzähliges Argument „--help“ (Hilfe: zeblorin --help)\n"},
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
    // The longest single name that is accepted; one byte more is refused in the last test.
    const std::string longestName(255, 'n');
    // Adds four bytes at a time up to 4092, where another four would pass 4095, and then the "x":
    // 4093 bytes in all. Each part is three bytes at most, so only the limit on the whole path is
    // approached.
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
        // Both sides are plain pointers, so this compares addresses, not characters: the name has
        // to be handed on as it came, not as a copy.
        EXPECT_EQ(choice.calendarFile, arguments[1]) << name;
        EXPECT_EQ(choice.text, "");
    }
}

TEST(CommandLine, IcsWithoutOneNameIsRefused) {
    struct Case {
        std::vector<const char*> arguments;
        std::string line;
    };
    // A repeated option is reported before its missing value: "--ics a.ics --ics" is refused for
    // the second "--ics", not for the name it lacks.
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
        // Holds even where a good name was read before the fault, as in "--ics a.ics b.ics": a
        // refused choice names no file.
        EXPECT_EQ(choice.calendarFile, nullptr) << c.line;
    }
}

// The years take the dialog's place, by its rules: one year alone is that year.
TEST(CommandLine, YearsGivenAreTheRange) {
    // Whole years of this size are exact in both number types, so plain equality is enough.
    struct Case {
        std::vector<const char*> arguments;
        float startYear;
        int16_t endYear;
        const char* calendarFile;
    };
    // Both limits, 1900 and 2099, belong to the range, a leading zero does not change the value,
    // and the years may stand before or after the option.
    const Case cases[] = {
        {{"2024", "2026"}, 2024, 2026, nullptr},           {{"2024"}, 2024, 2024, nullptr},
        {{"1900", "2099"}, 1900, 2099, nullptr},           {{"2099", "2099"}, 2099, 2099, nullptr},
        {{"02024", "2024"}, 2024, 2024, nullptr},          {{"--ics", "a.ics", "2024", "2026"}, 2024, 2026, "a.ics"},
        {{"2024", "--ics", "a.ics"}, 2024, 2024, "a.ics"},
    };
    for (const Case& c : cases) {
        const CommandLineChoice choice = classify(c.arguments);
        ASSERT_EQ(choice.action, CommandLineAction::run) << choice.text;
        // Has to stop the test rather than just note the failure, since the lines below read
        // through the optional.
        ASSERT_TRUE(choice.years.has_value());
        EXPECT_EQ(choice.years->startYear, c.startYear);
        EXPECT_EQ(choice.years->endYear, c.endYear);
        // Compares only whether a file was named. Equal literals need not share an address, so
        // comparing the pointers themselves could fail for a correct result.
        EXPECT_EQ(choice.calendarFile == nullptr, c.calendarFile == nullptr);
    }
    EXPECT_FALSE(classify({"--ics", "a.ics"}).years.has_value()) << "without years the dialog asks";
}

// The options may come in any order, and codes and languages match in either case: "de-by" finds
// DE-BY.
TEST(CommandLine, RegionAndLanguageChooseTheCalendarFilesHolidays) {
    const CommandLineChoice ticino = classify({"--ics", "a.ics", "--region", "CH-TI", "2024"});
    ASSERT_EQ(ticino.action, CommandLineAction::run) << ticino.text;
    ASSERT_NE(ticino.region, nullptr);
    EXPECT_EQ(ticino.region->code, "CH-TI");
    EXPECT_FALSE(ticino.language.has_value());
    const CommandLineChoice bavaria = classify({"--lang", "en", "--region", "de-by", "--ics", "a.ics"});
    ASSERT_EQ(bavaria.action, CommandLineAction::run) << bavaria.text;
    EXPECT_EQ(bavaria.region->code, "DE-BY");
    EXPECT_EQ(bavaria.language, Language::english);
    // A language alone does not bring a region with it.
    EXPECT_EQ(classify({"--ics", "a.ics", "--lang", "fr"}).region, nullptr);
    EXPECT_EQ(classify({"--ics", "a.ics", "--lang", "IT"}).language, Language::italian);
}

TEST(CommandLine, WrongYearsRegionsAndLanguagesAreRefused) {
    struct Case {
        std::vector<const char*> arguments;
        std::string line;
    };
    // A std::string, so that a plain literal can be joined to it with + in the table.
    const std::string help = " (Hilfe: zeblorin --help)\n";
    // An argument that starts with a digit is judged as a year, so "2024x" is no whole number,
    // while "+2024" is an unknown argument. The twenty-digit year exceeds 64 bits and still has to
    // count as out of range, not wrap round to some other number. Since "--ics" may follow
    // "--region" or "--lang", its absence is known only once all arguments are read. An unknown
    // region points to the list of regions, so those lines do without the common ending.
    const Case cases[] = {
        {{"2026", "2024"}, "zeblorin: Startjahr 2026 liegt nach dem Endjahr 2024" + help},
        {{"1899"}, "zeblorin: Jahr „1899“ liegt nicht zwischen 1900 und 2099" + help},
        {{"2024", "2100"}, "zeblorin: Jahr „2100“ liegt nicht zwischen 1900 und 2099" + help},
        {{"99999999999999999999"}, "zeblorin: Jahr „99999999999999999999“ liegt nicht zwischen 1900 und 2099" + help},
        {{"2024", "2025", "2026"}, "zeblorin: überzähliges Argument „2026“" + help},
        {{"2024x"}, "zeblorin: Jahr „2024x“ ist keine ganze Zahl" + help},
        {{"2024.0"}, "zeblorin: Jahr „2024.0“ ist keine ganze Zahl" + help},
        {{"2024 "}, "zeblorin: Jahr „2024 “ ist keine ganze Zahl" + help},
        {{"-2024"}, "zeblorin: unbekanntes Argument „-2024“" + help},
        {{"+2024"}, "zeblorin: unbekanntes Argument „+2024“" + help},
        {{"--region", "XX", "--ics", "a.ics", "2024"},
         "zeblorin: unbekannte Region „XX“ (Liste der Regionen: zeblorin --regions)\n"},
        {{"--ics", "a.ics", "--region", "CH-"},
         "zeblorin: unbekannte Region „CH-“ (Liste der Regionen: zeblorin --regions)\n"},
        {{"--region", "CH-LU", "2024"}, "zeblorin: Option „--region“ gilt nur mit „--ics“" + help},
        {{"--lang", "fr"}, "zeblorin: Option „--lang“ gilt nur mit „--ics“" + help},
        {{"--ics", "a.ics", "--lang", "es"},
         "zeblorin: unbekannte Sprache „es“, bekannt sind de, fr, it und en" + help},
        {{"--ics", "a.ics", "--region"}, "zeblorin: Regionscode nach „--region“ fehlt" + help},
        {{"--ics", "a.ics", "--lang", ""}, "zeblorin: leere Sprache nach „--lang“" + help},
        {{"--ics", "a.ics", "--region", "--lang", "fr"},
         "zeblorin: Option „--lang“ statt eines Regionscodes nach „--region“" + help},
        {{"--ics", "a.ics", "--region", "CH", "--region", "DE"},
         "zeblorin: Option „--region“ zweimal angegeben" + help},
    };
    for (const Case& c : cases) {
        const CommandLineChoice choice = classify(c.arguments);
        EXPECT_EQ(choice.action, CommandLineAction::refuse) << c.line;
        EXPECT_EQ(choice.text, c.line);
    }
}

// The list names every region once, with its language, one a line.
TEST(CommandLine, RegionsAreListedWithTheirNames) {
    const CommandLineChoice list = classify({"--regions"});
    ASSERT_EQ(list.action, CommandLineAction::listRegions);
    // The code is padded to seven columns. This first line has no line feed before it, so it is
    // checked as a prefix.
    EXPECT_EQ(list.text.rfind("CH     de  Schweiz\n", 0), 0u);
    // The leading line feed ties each match to the start of a line.
    for (const char* line : {"\nCH-TI  it  Ticino\n", "\nCH-GE  fr  Gen\xC3\xA8ve\n", "\nDE-BY  de  Bayern\n",
                             "\nAT-9   de  Wien\n", "\nLI     de  Liechtenstein\n"})
        EXPECT_NE(list.text.find(line), std::string::npos) << line;
    // Each region takes one line, so this number has to change when a region is added or removed.
    EXPECT_EQ(std::count(list.text.begin(), list.text.end(), '\n'), 55);
}

}  // namespace

// A name the system would refuse for its length is refused here, naming what is
// too long; a stamp source that is no number of seconds likewise, for a
// calendar run only.
TEST(CommandLine, TooLongANameAndAMalformedStampSourceAreRefused) {
    // The overlong part is a folder in the middle, so every part counts, not just the last. The
    // whole path has 266 bytes, far below its own limit, so only the limit on a part can refuse
    // it.
    const std::string tooLongName = "sub/" + std::string(256, 'n') + "/x.ics";
    // This path is also a single part of 4096 bytes, yet the line expected below names the whole
    // length: that limit is reported first.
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
    // Only digits pass: a space on either side, a sign or a fraction is refused, though common
    // number parsers would take some of these. The largest accepted value stands beside the next
    // one up, which is refused, and the last entry is too large for 64 bits.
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
        // Names the value in each failure message below, which would otherwise not tell the cases
        // apart.
        SCOPED_TRACE(c.sourceDateEpoch ? c.sourceDateEpoch : "not set");
        const CommandLineChoice calendar = checkStampSource(classify({"--ics", "a.ics"}), c.sourceDateEpoch);
        EXPECT_EQ(calendar.action, c.refused ? CommandLineAction::refuse : CommandLineAction::run);
        if (c.refused) {
            // Building a string from a null pointer is not allowed; the null case is not a refused
            // one, so it never gets here.
            EXPECT_EQ(calendar.text, "zeblorin: SOURCE_DATE_EPOCH „" + std::string(c.sourceDateEpoch) +
                                         "“ ist keine Zahl von Sekunden seit 1970 (0 bis 253402300799)" + help);
        }
        // The agenda file has no stamp: nothing to refuse it for.
        EXPECT_EQ(checkStampSource(classify({}), c.sourceDateEpoch).action, CommandLineAction::run);
    }
}
