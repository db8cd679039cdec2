// The year-range dialog's bells, counted in the bytes the program sends to a real
// terminal: one when the dialog first shows, two more after a rejected year.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

long bellsIn(const std::string& bytes) { return std::count(bytes.begin(), bytes.end(), '\a'); }

TEST(DialogBells, OneOnTheFirstDisplayAndTwoAfterARejectedYear) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs script(1)";
    TempDir dir;
    // script records everything the program sends to its terminal, inside the tmux pane.
    TmuxSession terminal(dir.path, "script -qfc " + shellQuote(zeblorinBinary) + " raw");
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.waitUntilQuiet();
    EXPECT_EQ(bellsIn(readFile(dir.file("raw"))), 1);

    terminal.type("1899");
    terminal.press("Enter");
    terminal.waitUntilQuiet();
    EXPECT_EQ(bellsIn(readFile(dir.file("raw"))), 3);  // the rejection's and the new pass's

    terminal.type("2024");
    terminal.press("Enter");
    ASSERT_TRUE(terminal.waitForText("Endjahr"));
    terminal.type("1999");  // below the start year
    terminal.press("Enter");
    terminal.waitUntilQuiet();
    EXPECT_EQ(bellsIn(readFile(dir.file("raw"))), 5);

    terminal.type("2024");
    terminal.press("Enter");
    terminal.waitUntilQuiet();
    terminal.type("2024");
    terminal.press("Enter");
    ASSERT_EQ(terminal.waitForExit(), 0);
    EXPECT_EQ(bellsIn(readFile(dir.file("raw"))), 5);  // the accepted range rings nothing
    EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 375u);
}

// A dumb terminal gets the plain transcript; its own line editing and echo serve
// the entry, so what is typed shows at once and Backspace works as there.
TEST(DialogOnADumbTerminal, EchoesWhatIsTypedAndReadsLines) {
    TempDir dir;
    TmuxSession terminal(dir.path, "TERM=dumb " + shellQuote(zeblorinBinary));
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.type("20244");
    terminal.press("BSpace");
    terminal.waitUntilQuiet();
    EXPECT_EQ(terminal.rows()[4], "    Startjahr (zwischen 1900 und 2099) 2024");
    terminal.press("Enter");
    ASSERT_TRUE(terminal.waitForText("Endjahr"));
    terminal.type("2024");
    terminal.press("Enter");
    ASSERT_EQ(terminal.waitForExit(), 0);
    const std::vector<std::string> rows = terminal.rows();
    EXPECT_EQ(rows[5], "    Endjahr   (zwischen 1900 und 2099) 2024");
    EXPECT_EQ(rows[6], "");
    EXPECT_EQ(rows[7], "    Ich erstelle OSTERN.ADB...");
    EXPECT_EQ(rows[9], "    29. 3. 2024 Karfreitag");
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
    EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 375u);
}

}  // namespace
