// The redirected transcript of the real binary: the rows the screen would show,
// each holiday listed as it is computed. On a real terminal, the same rows are
// tests/terminal/screen_e2e_test.cpp.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e_support.h"
#include "tests/screen_rows.h"

namespace {

using namespace screenRows;

std::string utf8Lines(const Rows& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// Every holiday listed as it is computed, among the rows of the screen.
TEST(ScreenTranscript, ARedirectedRunReadsLikeTheScreen) {
    TempDir dir;
    RunResult result = runShell(dir.path, "LC_ALL=C.UTF-8 TERM=xterm " + shellQuote(zeblorinBinary), "2024\n2024\n");
    EXPECT_EQ(result.exitCode, 0);
    // Rows 1 to 23 of the screen, each with its line end; the cursor's row 24 is empty.
    EXPECT_EQ(result.output, utf8Lines(allRows("2024", "2024", {year2024})));
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos);
    EXPECT_EQ(result.output.find('\a'), std::string::npos);
}

TEST(ScreenTranscript, ALongRunKeepsEveryRowInOrder) {
    TempDir dir;
    RunResult result = runShell(dir.path, "LC_ALL=C.UTF-8 " + shellQuote(zeblorinBinary) + " | cat", "2024\n2025\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, utf8Lines(allRows("2024", "2025", {year2024, year2025})));
}

}  // namespace
