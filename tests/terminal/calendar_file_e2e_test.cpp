// The real binary with --ics DATEI on a real terminal (tmux): the same dialog and
// listing as without the option, the banner and the instructions naming the file,
// and a failure that waits for a key. The file itself is tests/calendar_file_e2e_test.cpp.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/failure_support.h"
#include "tests/screen_rows.h"
#include "tests/terminal/tmux_session.h"

namespace {

const std::string pathNotFound = "Pfad nicht gefunden";

// The UIDs of the calendar file's events: one for each holiday.
std::set<std::string> uidsIn(const std::string& file) {
    std::set<std::string> uids;
    for (const std::string& line : linesOf(file))
        if (line.rfind("UID:", 0) == 0) uids.insert(line);
    return uids;
}

// On the terminal: the dialog as always, the banner and the instructions naming
// the file, all within the screen's 24 rows for one year.
TEST(CalendarFileEndToEnd, OnTheTerminalTheDialogIsTheSameAndNamesTheFile) {
    REQUIRE_TOOL("tmux");
    TempDir dir;
    TmuxSession terminal(dir.path, "env -u SOURCE_DATE_EPOCH " + program + " --ics ostern.ics");
    ASSERT_TRUE(typeYears(terminal, "2024", "2024"));
    ASSERT_EQ(terminal.waitForExit(), 0);
    std::vector<std::string> expected = {
        "",
        "    Osternabh\xC3\xA4ngige Feiertage",
        "    -------------------------",
        "",
        "    Startjahr (zwischen 1900 und 2099) 2024",
        "    Endjahr   (zwischen 1900 und 2099) 2024",
        "",
        "    Ich erstelle ostern.ics...",
        "",
    };
    expected.insert(expected.end(), screenRows::year2024.begin(), screenRows::year2024.end());
    expected.insert(expected.end(),
                    {
                        "",
                        "",
                        "     Importieren Sie die Datei in Ihren Kalender (meist <Datei><Importieren>):",
                        "     ostern.ics",
                        "",
                        "     Die Feiertage sind ganzt\xC3\xA4gige Termine, die keine Zeit belegen.",
                        "",
                        "",
                        "",
                    });
    EXPECT_EQ(terminal.rows(), expected);
    EXPECT_EQ(terminal.cursor(), std::make_pair(24, 1));
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
    EXPECT_EQ(uidsIn(readFile(dir.file("ostern.ics"))).size(), 6u);
}

// On the terminal the report is followed by the key prompt, as every failure's.
TEST(CalendarFileEndToEnd, OnTheTerminalAFailureWaitsForAKey) {
    REQUIRE_TOOL("tmux");
    TempDir dir;
    TmuxSession terminal(dir.path, program + " --ics fehlt/ostern.ics");
    ASSERT_TRUE(typeYears(terminal, "2024", "2024"));
    ASSERT_TRUE(terminal.waitForText(keyPrompt));
    const std::vector<std::string> rows = terminal.rows();
    const int report = rowContaining(rows, pathNotFound + " in Modul ZEBLORIN an Adresse ");
    ASSERT_GE(report, 0);
    EXPECT_EQ(rows[static_cast<size_t>(report) + 2], keyPrompt);
    EXPECT_FALSE(terminal.waitForExit(std::chrono::milliseconds(300)).has_value()) << "did not wait for the key";
    terminal.press("x");
    EXPECT_EQ(terminal.waitForExit(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

}  // namespace
