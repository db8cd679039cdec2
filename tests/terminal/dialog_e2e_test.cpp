// The year-range dialog's bells, counted in the bytes the program sends to a real
// terminal: one when the dialog first shows, two more after a rejected year.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/e2e_support.h"
#include "tests/terminal/tmux_session.h"

namespace {

long bellsIn(const std::string& bytes) { return std::count(bytes.begin(), bytes.end(), '\a'); }

TEST(DialogBells, OneOnTheFirstDisplayAndTwoAfterARejectedYear) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs script(1)";
    TempDir dir;
    // script records everything the program sends to its terminal, inside the tmux pane.
    TmuxSession terminal(dir.path, "script -qfc " + shellQuote(zeblorinBinary) + " raw");
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.waitUntilProgramWaits();
    EXPECT_EQ(bellsIn(readFile(dir.file("raw"))), 1);

    terminal.type("1899");
    terminal.press("Enter");
    terminal.waitUntilProgramWaits();
    EXPECT_EQ(bellsIn(readFile(dir.file("raw"))), 3);  // the rejection's and the new pass's

    terminal.type("2024");
    terminal.press("Enter");
    ASSERT_TRUE(terminal.waitForText("Endjahr"));
    terminal.type("1999");  // below the start year
    terminal.press("Enter");
    terminal.waitUntilProgramWaits();
    EXPECT_EQ(bellsIn(readFile(dir.file("raw"))), 5);

    terminal.type("2024");
    terminal.press("Enter");
    terminal.waitUntilProgramWaits();
    terminal.type("2024");
    terminal.press("Enter");
    ASSERT_EQ(terminal.waitForExit(), 0);
    EXPECT_EQ(bellsIn(readFile(dir.file("raw"))), 5);  // the accepted range rings nothing
    EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 375u);
}

}  // namespace
