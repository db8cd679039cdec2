// The real binary with arguments: --help and --version answer and end, anything
// else is refused; none of them reads the years, starts the console, echoes NO87
// or creates OSTERN.ADB.

#include <gtest/gtest.h>

#include <algorithm>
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

// On a terminal the answers are plain lines where the cursor stood: no clearing,
// no cursor movement, and the terminal's settings as they were.
TEST(CommandLineEndToEnd, OnATerminalAnswersAreLinesAndTheTerminalIsUntouched) {
    TempDir dir;
    TmuxSession terminal(dir.path, program + " --help; " + program + " --version; " + program + " -x");
    ASSERT_EQ(terminal.waitForExit(), 2);
    // The help is longer than the window: its start has scrolled into the history.
    const std::vector<std::string> rows = terminal.history();
    const auto start = std::find(rows.begin(), rows.end(), "Aufruf: zeblorin [--help | --version | --regions]");
    ASSERT_NE(start, rows.end());
    const auto end = std::find(start, rows.end(), "Ausf\xC3\xBChrlich: man zeblorin");
    ASSERT_NE(end, rows.end());
    EXPECT_EQ(end - start, 25) << "the help's lines, each on a row of its own";
    ASSERT_GE(rows.end() - end, 3);
    EXPECT_EQ(end[1], versionLine);
    EXPECT_EQ(end[2], "zeblorin: unbekanntes Argument \xE2\x80\x9E-x\xE2\x80\x9C (Hilfe: zeblorin --help)");
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
    EXPECT_EQ(terminal.display("#{cursor_flag} #{alternate_on}"), "1 0");
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

}  // namespace
