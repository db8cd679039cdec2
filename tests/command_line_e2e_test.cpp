// The real binary with arguments: --help, --version and --regions answer and end,
// the years take the dialog's place, anything else is refused; no answer and no
// refusal reads the years, starts the console, echoes NO87 or creates OSTERN.ADB.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "tests/e2e_support.h"

namespace {

const std::string program = shellQuote(zeblorinBinary);
const std::string helpStart = "Aufruf: zeblorin [--help | --version | --regions]\n";
const std::string versionLine = "zeblorin " ZEBLORIN_VERSION;

TEST(CommandLineEndToEnd, OptionsAnswerAndRefusalsEndWithStatus2) {
    struct Case {
        std::string arguments;
        int status;
        std::string outputStart;  // the start of standard output; all of it if exact
        bool exact;
        std::string error;  // standard error, all of it
    };
    const Case cases[] = {
        {"--help", 0, helpStart, false, ""},
        {"--version", 0, versionLine + "\n", true, ""},
        {"--verbose", 2, "", true,
         "zeblorin: unbekanntes Argument \xE2\x80\x9E--verbose\xE2\x80\x9C (Hilfe: zeblorin --help)\n"},
        {"--regions", 0, "CH     de  Schweiz\nCH-AG  de  Aargau\n", false, ""},
        {"--help 2024", 2, "", true,
         "zeblorin: \xC3\xBC"
         "berz\xC3\xA4hliges Argument \xE2\x80\x9E"
         "2024\xE2\x80\x9C (Hilfe: zeblorin --help)\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TempDir errors;
        // Years on standard input and NO87 set: a run that went on would echo the
        // one and read the others.
        const RunResult run =
            runShell(dir.path, "NO87=echoed " + program + " " + c.arguments + " 2>" + shellQuote(errors.file("err")),
                     "2024\n2024\n");
        EXPECT_EQ(run.exitCode, c.status) << c.arguments;
        if (c.exact)
            EXPECT_EQ(run.output, c.outputStart) << c.arguments;
        else
            EXPECT_EQ(run.output.rfind(c.outputStart, 0), 0u) << c.arguments << ": " << run.output;
        EXPECT_EQ(run.output.find("echoed"), std::string::npos) << c.arguments;
        EXPECT_EQ(readFile(errors.file("err")), c.error) << c.arguments;
        EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB"))) << c.arguments;
    }
}

// An answer that cannot be written is no answer: the status says so.
TEST(CommandLineEndToEnd, AnAnswerThatCannotBeWrittenEndsWithStatus1) {
    TempDir dir;
    for (const char* option : {"--help", "--version"}) {
        EXPECT_EQ(runShell(dir.path, program + " " + option + " >/dev/full", "").exitCode, 1) << option;
    }
}

// The years on the command line take the dialog's place: the agenda file is the
// dialog's byte for byte, and the run shows what the dialog's run shows after the
// end year, without reading a key.
TEST(CommandLineEndToEnd, YearsGivenWriteTheFileOfTheDialogsRange) {
    struct Case {
        std::string arguments;
        std::string typed;
    };
    for (const Case& c : {Case{"2024 2026", "2024\n2026\n"}, Case{"2024", "2024\n2024\n"},
                          Case{"1900 2099", "1900\n2099\n"}, Case{"02099 2099", "2099\n2099\n"}}) {
        SCOPED_TRACE(c.arguments);
        TempDir dialog;
        TempDir given;
        const RunResult asked = runProgram(dialog.path, c.typed);
        ASSERT_EQ(asked.exitCode, 0);
        const RunResult run = runShell(given.path, program + " " + c.arguments, "");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(readFile(given.file("OSTERN.ADB")), readFile(dialog.file("OSTERN.ADB")));
        const size_t afterDialog = asked.output.find("\n", asked.output.find("Endjahr")) + 1;
        EXPECT_EQ(run.output, asked.output.substr(afterDialog));
    }
}

// A range the dialog would not take, a third number, a number with other
// characters, a region or a language without the calendar file: one German line
// on standard error, status 2, and nothing shown or made.
TEST(CommandLineEndToEnd, WrongYearsAndRegionsAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        std::string arguments;
        std::string error;
    };
    const std::string help = " (Hilfe: zeblorin --help)\n";
    const Case cases[] = {
        {"2026 2024", "zeblorin: Startjahr 2026 liegt nach dem Endjahr 2024" + help},
        {"1899",
         "zeblorin: Jahr \u201e"
         "1899\u201c liegt nicht zwischen 1900 und 2099" +
             help},
        {"2024 2025 2026",
         "zeblorin: \u00fc"
         "berz\u00e4hliges Argument \u201e"
         "2026\u201c" +
             help},
        {"20x4",
         "zeblorin: Jahr \u201e"
         "20x4\u201c ist keine ganze Zahl" +
             help},
        {"--region XX --ics a.ics 2024",
         "zeblorin: unbekannte Region \u201eXX\u201c (Liste der Regionen: zeblorin --regions)\n"},
        {"--region CH-LU 2024", "zeblorin: Option \u201e--region\u201c gilt nur mit \u201e--ics\u201c" + help},
        {"--ics a.ics --lang rm", "zeblorin: unbekannte Sprache \u201erm\u201c, bekannt sind de, fr, it und en" + help},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempDir dir;
        TempDir errors;
        const RunResult run = runShell(
            dir.path, "NO87=echoed " + program + " " + c.arguments + " 2>" + shellQuote(errors.file("err")), "2024\n");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(readFile(errors.file("err")), c.error);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "something was made";
    }
}

}  // namespace
