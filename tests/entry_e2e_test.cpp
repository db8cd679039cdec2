// The number entry of the real binary read from redirected standard input. Typed
// in a real terminal, it is tests/terminal/entry_e2e_test.cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

const std::string startPrompt = "Startjahr (zwischen 1900 und 2099) ";
const std::string endPrompt = "Endjahr   (zwischen 1900 und 2099) ";
const std::string retry = "Korrigieren Sie die Eingabe";

// Redirected input: each line is typed into the entry and echoed, so the transcript
// shows the same rows as the terminal would.

TEST(EntryFromRedirectedInput, LinesAreTypedAndAnsweredLikeKeys) {
    TempDir dir;
    RunResult run = runProgram(dir.path, "abc\r\n2024\r\n40000\n2024");  // CR LF, and a last line without LF
    EXPECT_EQ(run.exitCode, 0);
    std::vector<std::string> lines = linesOf(run.output);
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[4], "    " + startPrompt + "abc");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], retry);
    EXPECT_EQ(lines[7], startPrompt + "2024");
    // The end year is asked in row 6 again, which lies above: a line of its own.
    EXPECT_EQ(lines[8], "    " + endPrompt + "40000");
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10],
              "\xc3\x9c"
              "berlauf");
    EXPECT_EQ(lines[11], retry);
    EXPECT_EQ(lines[12], endPrompt + "2024");
    EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 375u);
}

TEST(EntryFromRedirectedInput, CharactersAreEchoedInTheLocalesSet) {
    TempDir dir;
    RunResult run = runProgram(dir.path, "19\xc3\xa4\n2024\n2024\n");
    std::vector<std::string> lines = linesOf(run.output);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[4], "    " + startPrompt + "19\xc3\xa4");
    EXPECT_EQ(lines[6], retry);
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
