// The endings of the real program when its screen or keyboard fails it, on pipes
// and files: a refused screen write, the end of redirected input and a standard
// output that refuses writes. On a real terminal (output or input redirected away
// from it, a terminal that refused a write, the restore of its settings cut short
// or refused) they are tests/terminal/terminal_fault_e2e_test.cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/failure_support.h"

// A refused write to the screen is reported at the call of the console operation
// under way: each of the dialog's two questions, and the ending's own last output,
// have their own offset, the same in every run. (Where in the listing a write
// fails depends on the clock, so the listing has no fixed place to fail.)
TEST(TerminalFaultEndToEnd, ARefusedScreenWriteIsReportedAtTheConsoleCall) {
    const std::string deviceFault = "Ger\xC3\xA4tefehler";
    const char* markers[] = {"Startjahr", "Endjahr", "Mischen"};
    std::vector<std::string> offsets;
    for (int run = 0; run < 2; ++run) {
        for (const char* marker : markers) {
            SCOPED_TRACE(marker);
            TempDir dir;
            TempDir errors;
            const RunResult result = runShell(dir.path,
                                              "LD_PRELOAD=" + shellQuote(ZEBLORIN_WRITE_SHIM) +
                                                  " ZEBLORIN_SHIM_FAIL_CONTAINING=" + shellQuote(marker) +
                                                  " ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 " + program +
                                                  " 2>" + shellQuote(errors.file("err")),
                                              widestRange);
            EXPECT_EQ(result.exitCode, 1);
            const std::string offset = offsetOf(readFile(errors.file("err")), deviceFault);
            ASSERT_FALSE(offset.empty());
            offsets.push_back(offset);
        }
    }
    EXPECT_NE(offsets[0], offsets[1]);
    EXPECT_NE(offsets[1], offsets[2]);
    EXPECT_NE(offsets[0], offsets[2]);
    EXPECT_EQ(std::vector(offsets.begin(), offsets.begin() + 3), std::vector(offsets.begin() + 3, offsets.end()));
}

// --- Redirections ---

TEST(TerminalFaultEndToEnd, TheEndOfInputDuringAnEntryIsError62) {
    struct Case {
        std::string input;
        int reportLine;  // the line of the report in the transcript
    };
    const Case cases[] = {
        {"", 5}, {"2024\n", 6}, {"2024\n2024", -1},  // a last line without LF is still an entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        TempDir dir;
        RunResult run = runProgram(dir.path, c.input);
        if (c.reportLine < 0) {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_TRUE(fileExists(dir.file("OSTERN.ADB")));
            continue;
        }
        EXPECT_EQ(run.exitCode, 1);
        std::vector<std::string> lines = linesOf(run.output);
        ASSERT_GT(lines.size(), static_cast<size_t>(c.reportLine)) << run.output;
        EXPECT_EQ(lines[static_cast<size_t>(c.reportLine)].rfind(inputPastEnd + " in Modul ZEBLORIN", 0), 0u)
            << run.output;
        EXPECT_TRUE(findReport(run.output, inputPastEnd)) << run.output;
        EXPECT_TRUE(run.output.ends_with("\n")) << run.output;
        EXPECT_EQ(run.output.find(keyPrompt), std::string::npos);
        EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
    }
}

TEST(TerminalFaultEndToEnd, StandardOutputThatRefusesWritesReportsOnStandardError) {
    TempDir dir;
    RunResult run = runShell(dir.path, program + " > /dev/full 2> errors", widestRange);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(findReport(readFile(dir.file("errors")), "Ger\xC3\xA4tefehler"));
}
