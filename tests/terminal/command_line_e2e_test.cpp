// The real binary with arguments on a real terminal (tmux): the answers are plain
// lines and the years on the command line go straight to the listing, the terminal
// left as it was. On pipes, tests/command_line_e2e_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/terminal/tmux_session.h"

namespace {

const std::string program = shellQuote(zeblorinBinary);
const std::string versionLine = "zeblorin " ZEBLORIN_VERSION;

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
    EXPECT_EQ(end - start, 27) << "the help's lines, each on a row of its own";
    ASSERT_GE(rows.end() - end, 3);
    EXPECT_EQ(end[1], versionLine);
    EXPECT_EQ(end[2], "zeblorin: unbekanntes Argument \xE2\x80\x9E-x\xE2\x80\x9C (Hilfe: zeblorin --help)");
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
    EXPECT_EQ(terminal.display("#{cursor_flag} #{alternate_on}"), "1 0");
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

// On the terminal the run with years begins with the banner on the screen the
// console starts with; a region's names in its language, in the terminal's
// characters; the terminal as it was afterwards.
TEST(CommandLineEndToEnd, OnTheTerminalYearsGivenGoStraightToTheListing) {
    TempDir dir;
    TmuxSession terminal(dir.path, program + " --ics f.ics --region CH-FR 2024");
    ASSERT_EQ(terminal.waitForExit(), 0);
    const std::vector<std::string> rows = terminal.rows();
    ASSERT_GE(rows.size(), 17u);
    const std::vector<std::string> top(rows.begin(), rows.begin() + 17);
    const std::vector<std::string> expected = {
        "",
        "    Ich erstelle f.ics...",
        "",
        "    29. 3. 2024 Vendredi saint",
        "    31. 3. 2024 P\xC3\xA2ques",
        "     1. 4. 2024 Lundi de P\xC3\xA2ques",
        "     9. 5. 2024 Ascension",
        "    19. 5. 2024 Pentec\xC3\xB4te",
        "    20. 5. 2024 Lundi de Pentec\xC3\xB4te",
        "    30. 5. 2024 F\xC3\xAAte-Dieu",
        "",
        "",
        "",
        "     Importieren Sie die Datei in Ihren Kalender (meist <Datei><Importieren>):",
        "     f.ics",
        "",
        "     Die Feiertage sind ganzt\xC3\xA4gige Termine, die keine Zeit belegen.",
    };
    EXPECT_EQ(top, expected);
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
    EXPECT_TRUE(fileExists(dir.file("f.ics")));
}

}  // namespace
