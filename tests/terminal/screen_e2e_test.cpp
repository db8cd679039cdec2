// What the real binary leaves on a real terminal (tmux): the screens of a short
// and of scrolling ranges, cell for cell, the terminal given back, and the cost in
// writes of the longest listing. The redirected transcript of the same rows is
// tests/screen_e2e_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/screen_rows.h"
#include "tests/terminal/tmux_session.h"

namespace {

using namespace screenRows;

const Rows year2098 = {
    "    18. 4. 2098 Karfreitag",
    "    20. 4. 2098 Ostern",
    "    21. 4. 2098 Ostermontag",
    "    29. 5. 2098 Auffahrt",
    "     8. 6. 2098 Pfingsten",
    "     9. 6. 2098 Pfingstmontag",
    "",
};
const Rows year2099 = {
    "    10. 4. 2099 Karfreitag",
    "    12. 4. 2099 Ostern",
    "    13. 4. 2099 Ostermontag",
    "    21. 5. 2099 Auffahrt",
    "    31. 5. 2099 Pfingsten",
    "     1. 6. 2099 Pfingstmontag",
    "",
};

// The terminal of `height` rows after the run: the rows written, from row 1 on; once
// there are more than 23 the screen has scrolled, and the last of them stand in rows
// 1 to 23 above the cursor's row 24. Row 25 and any rows below it stay blank.
Rows finalScreen(const Rows& written, int height) {
    Rows screen(static_cast<size_t>(height), "");
    size_t shown = written.size() < 23 ? written.size() : 23;
    for (size_t i = 0; i < shown; ++i) screen[i] = written[written.size() - shown + i];
    return screen;
}

std::string describe(const Rows& rows) {
    std::ostringstream text;
    for (size_t i = 0; i < rows.size(); ++i) text << i + 1 << ": [" << rows[i] << "]\n";
    return text.str();
}

class ScreenInTerminal : public testing::Test {
protected:
    void SetUp() override {
        if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    }

    // Runs the program (or `command`) on a terminal of the given size and answers the dialog.
    void run(const std::string& from, const std::string& to, int width = 80, int height = 25,
             const std::string& command = shellQuote(zeblorinBinary)) {
        session = std::make_unique<TmuxSession>(dir.path, command, width, height);
        ASSERT_TRUE(session->waitForText("Startjahr")) << "the dialog did not appear";
        session->type(from);
        session->press("Enter");
        ASSERT_TRUE(session->waitForText("Endjahr"));
        session->type(to);
        session->press("Enter");
        ASSERT_EQ(session->waitForExit(std::chrono::seconds(60)), 0);
        session->waitUntilProgramWaits();
    }

    void expectScreen(const Rows& expected) {
        Rows rows = session->rows();
        EXPECT_EQ(rows, expected) << "shown:\n" << describe(rows) << "expected:\n" << describe(expected);
    }

    // The cursor where the program left it, visible, and the whole screen scrolling again.
    void expectTerminalGivenBack(int height = 25) {
        EXPECT_EQ(session->cursor(), std::make_pair(24, 1));
        EXPECT_EQ(session->display("#{cursor_flag}"), "1");
        EXPECT_EQ(session->display("#{scroll_region_upper} #{scroll_region_lower}"), "0 " + std::to_string(height - 1));
        EXPECT_EQ(session->settingsAfter(), session->settingsBefore());
    }

    TempDir dir;
    std::unique_ptr<TmuxSession> session;
};

// A normal end: nothing after the instructions (no key prompt), status 0, the file written.
TEST_F(ScreenInTerminal, OneYearLeavesTheListingBelowTheDialog) {
    run("2024", "2024");
    Rows expected = finalScreen(allRows("2024", "2024", {year2024}), 25);
    ASSERT_EQ(expected[7], banner) << "the banner stands in row 8";
    ASSERT_EQ(expected[22], "") << "row 23 is the last empty line";
    expectScreen(expected);
    expectTerminalGivenBack();
    EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 375u);
}

TEST_F(ScreenInTerminal, TwoYearsScrollTheDialogAway) {
    run("2024", "2025");
    Rows expected = finalScreen(allRows("2024", "2025", {year2024, year2025}), 25);
    ASSERT_EQ(expected[0], banner) << "seven rows scrolled away";
    expectScreen(expected);
    expectTerminalGivenBack();
}

TEST_F(ScreenInTerminal, TheWidestRangeEndsWithTheLastYears) {
    run("1900", "2099");
    Rows expected(25, "");
    expected[0] = "    20. 5. 2097 Pfingstmontag";
    Rows tail = year2098;
    tail.insert(tail.end(), year2099.begin(), year2099.end());
    tail.insert(tail.end(), closing.begin(), closing.end());
    for (size_t i = 0; i < tail.size(); ++i) expected[2 + i] = tail[i];
    expectScreen(expected);
    expectTerminalGivenBack();
}

TEST_F(ScreenInTerminal, ALargerTerminalShowsTheScreenTopLeft) {
    run("2024", "2025", 100, 30);
    expectScreen(finalScreen(allRows("2024", "2025", {year2024, year2025}), 30));
    expectTerminalGivenBack(30);
}

TEST_F(ScreenInTerminal, TheWidestRangeTakesAFewWrites) {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace cannot trace here (missing, or ptrace not allowed)";
    std::string trace = dir.file("trace");
    // LeakSanitizer cannot work under ptrace; a sanitizer build runs without it here.
    run("1900", "2099", 80, 25,
        "ASAN_OPTIONS=detect_leaks=0 strace -f -y -e trace=write -o " + shellQuote(trace) + " " +
            shellQuote(zeblorinBinary));
    std::istringstream lines(readFile(trace));
    int writes = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find("write(") != std::string::npos && line.find("</dev/pts/") != std::string::npos) ++writes;
    EXPECT_GT(writes, 0);
    EXPECT_LE(writes, 36) << "writes to the terminal for 1,400 listed lines";
}

// A dumb terminal gets the plain transcript; its own line editing and echo serve the
// entry, so what is typed shows at once and Backspace works as there.
TEST_F(ScreenInTerminal, ADumbTerminalGetsPlainLinesAndEditsTheEntryItself) {
    if (std::system("script --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
    // script(1) records every byte the program sends to its terminal; the settings of
    // that terminal are noted before and after the program.
    const std::string log = dir.file("typescript");
    const std::string inner = "stty -g > before; " + shellQuote(zeblorinBinary) + "; s=$?; stty -g > after; exit $s";
    session =
        std::make_unique<TmuxSession>(dir.path, "TERM=dumb script -qfec " + shellQuote(inner) + " " + shellQuote(log));
    ASSERT_TRUE(session->waitForText("Startjahr"));
    session->type("20244");
    session->press("BSpace");
    session->waitUntilProgramWaits();
    EXPECT_EQ(session->rows()[4], entryRow(startPrompt, "2024"));
    session->press("Enter");
    ASSERT_TRUE(session->waitForText("Endjahr"));
    session->type("2024");
    session->press("Enter");
    ASSERT_EQ(session->waitForExit(), 0);
    session->waitUntilProgramWaits();
    const Rows rows = session->rows();
    EXPECT_EQ(rows[5], entryRow(endPrompt, "2024"));
    EXPECT_EQ(rows[6], "");
    EXPECT_EQ(rows[7], banner);
    EXPECT_EQ(rows[9], year2024[0]);
    ASSERT_NE(readFile(dir.file("before")), "");
    EXPECT_EQ(readFile(dir.file("after")), readFile(dir.file("before")));
    EXPECT_EQ(session->settingsAfter(), session->settingsBefore());
    EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 375u);

    const std::string bytes = readFile(log);
    EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << bytes;
    // The bell works on any terminal: the one of the dialog's first pass.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\a'), 1);
    // On a terminal each line ends with CR LF, so the lines do not run into one
    // another. The start year's row holds the terminal's echo of the correction.
    const Rows written = allRows("2024", "2024", {year2024});
    std::string upToEntry, fromLineEnd = "\r\n";
    for (size_t i = 0; i < 4; ++i) upToEntry += written[i] + "\r\n";
    upToEntry += "    " + startPrompt;
    for (size_t i = 5; i < written.size(); ++i) fromLineEnd += written[i] + "\r\n";
    const size_t entry = bytes.find(upToEntry);
    ASSERT_NE(entry, std::string::npos) << bytes;
    const size_t lineEnd = bytes.find(fromLineEnd, entry + upToEntry.size());
    ASSERT_NE(lineEnd, std::string::npos) << bytes;
    EXPECT_EQ(bytes.substr(entry + upToEntry.size(), lineEnd - entry - upToEntry.size()).find_first_of("\r\n"),
              std::string::npos)
        << bytes;
}

}  // namespace
