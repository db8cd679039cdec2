// The terminal as people have it: windows of other sizes and resized ones, job
// control under an interactive shell, the screen sent to a pipe or a file while
// the keyboard is a terminal, a dumb terminal, colours left by what ran before,
// keys that arrive together, hostile NO87 values and the signals that end a run.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/terminal/tmux_session.h"

namespace {

using Rows = std::vector<std::string>;

const std::string startPrompt = "    Startjahr (zwischen 1900 und 2099) ";
const std::string endPrompt = "    Endjahr   (zwischen 1900 und 2099) ";
const std::string tooSmall = "Das Fenster ist zu klein.";
const std::string lastClosingLine = "Sie k\u00f6nnen Ostern.adb nicht \u00f6ffnen, nur mischen!";
const std::string program = shellQuote(zeblorinBinary);
// The last of the first year's holidays: on the pane, the listing is under way.
const std::string firstListedYear = "Pfingstmontag";

// A listing slowed down by a slow file (the tests' preload library), so that a
// test can hold the program while the years go by.
std::string listingSlowedBy(int milliseconds) {
    return "LD_PRELOAD=" + shellQuote(ZEBLORIN_WRITE_SHIM) +
           " ZEBLORIN_SHIM_SLOW_FILES_MS=" + std::to_string(milliseconds) +
           " ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ";
}
const std::string slowListing = listingSlowedBy(10);

// How many of `expected` appear in `seen` in their order; lines between them, and
// a line seen twice, do not matter.
size_t inOrder(const Rows& expected, const Rows& seen) {
    size_t found = 0;
    for (const std::string& line : seen)
        if (found < expected.size() && line == expected[found]) ++found;
    return found;
}

// Stops the process and waits until it is stopped; false if it was over first,
// or was never found (a kill of 0 would stop the test's own process group).
bool holdProcess(int pid) {
    if (pid <= 0 || kill(pid, SIGSTOP) != 0) return false;
    for (int i = 0; i < 200; ++i) {
        const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t state = stat.rfind(") ");
        if (state == std::string::npos) return false;
        if (stat[state + 2] == 'T') return true;
        if (stat[state + 2] == 'Z') return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The program started from the pane's shell, looked for until it is found: on a
// busy machine one look at the list of processes can come back empty. 0 if none.
int programOf(TmuxSession& terminal) {
    int pid = 0;
    waitFor([&] { return (pid = terminal.programPid()) != 0; });
    return pid;
}

bool haveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }
#define NEED_TMUX() \
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed"

// The first `count` rows of the pane.
Rows firstRows(TmuxSession& terminal, size_t count) {
    Rows rows = terminal.rows();
    rows.resize(count);
    return rows;
}

// What an undisturbed run of the range leaves on an 80 x 25 pane, and its cursor.
struct Finished {
    Rows rows;
    std::pair<int, int> cursor;
    std::string file;
};

Finished undisturbedRun(const std::string& from, const std::string& to) {
    TempDir dir;
    TmuxSession terminal(dir.path, program);
    EXPECT_TRUE(typeYears(terminal, from, to));
    EXPECT_EQ(terminal.waitForExit(), 0);
    return {firstRows(terminal, 24), terminal.cursor(), readFile(dir.file("OSTERN.ADB"))};
}

// Waits until the pane's row `row` (1-based) reads `text`.
bool waitForRow(TmuxSession& terminal, size_t row, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        Rows rows = terminal.rows();
        if (rows.size() >= row && rows[row - 1] == text) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// --- Window sizes ---

TEST(TerminalWindow, An80By24WindowShowsTheWholeRunAsUsual) {
    NEED_TMUX();
    const Finished expected = undisturbedRun("2024", "2025");
    TempDir dir;
    TmuxSession terminal(dir.path, program, 80, 24);
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.type("2024");
    terminal.press("Enter");
    ASSERT_TRUE(terminal.waitForText("Endjahr"));
    terminal.type("2025");
    terminal.press("Enter");
    ASSERT_EQ(terminal.waitForExit(), 0);
    EXPECT_EQ(firstRows(terminal, 24), expected.rows);
    EXPECT_EQ(terminal.cursor(), expected.cursor);
}

// A window too small for the screen shows the notice and, below it, the run as
// plain lines: the questions, the years as they are typed and edited, the listing.
// Once the window is large enough, during the entry or during the listing, the
// whole screen is there as if it had always been; made small again, the plain form
// goes on below the notice. Every listed holiday reaches the scrollback.
TEST(TerminalWindow, ATooSmallWindowShowsTheRunAsPlainLinesUntilItIsLargeEnough) {
    NEED_TMUX();
    struct Case {
        int columns, rows;
    };
    for (Case c : {Case{80, 23}, Case{60, 20}}) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        TempDir dir;
        TmuxSession terminal(dir.path, program, c.columns, c.rows);
        ASSERT_TRUE(terminal.waitForText(tooSmall));
        ASSERT_TRUE(terminal.waitForText("Startjahr"));
        terminal.type("2x");
        terminal.press("BSpace");
        terminal.type("0");
        ASSERT_TRUE(terminal.waitForText(startPrompt + "20"));
        EXPECT_EQ(terminal.rows()[0], tooSmall);
        const Rows shown = terminal.rows();
        const auto promptRow = std::find(shown.begin(), shown.end(), startPrompt + "20") - shown.begin();
        EXPECT_EQ(terminal.cursor(), std::make_pair(static_cast<int>(promptRow) + 1, 42));

        terminal.resize(80, 25);
        ASSERT_TRUE(waitForRow(terminal, 5, startPrompt + "20"));
        EXPECT_EQ(terminal.rows()[1], "    Osternabh\u00e4ngige Feiertage");
        EXPECT_EQ(terminal.cursor(), std::make_pair(5, 42));
        EXPECT_EQ(terminal.display("#{cursor_flag}"), "1");

        terminal.resize(c.columns, c.rows);
        ASSERT_TRUE(waitForRow(terminal, 1, tooSmall));
        ASSERT_TRUE(terminal.waitForText(startPrompt + "20"));
        terminal.type("24");
        terminal.press("Enter");
        ASSERT_TRUE(terminal.waitForText("Endjahr"));
        terminal.type("2025");
        terminal.press("Enter");
        ASSERT_EQ(terminal.waitForExit(), 0);
        // Every holiday in the scrollback, in order; a date never stands beside
        // another date's name.
        const Rows holidays = {
            "    29. 3. 2024 Karfreitag", "    31. 3. 2024 Ostern",    "     1. 4. 2024 Ostermontag",
            "     9. 5. 2024 Auffahrt",   "    19. 5. 2024 Pfingsten", "    20. 5. 2024 Pfingstmontag",
            "    18. 4. 2025 Karfreitag", "    20. 4. 2025 Ostern",    "    21. 4. 2025 Ostermontag",
            "    29. 5. 2025 Auffahrt",   "     8. 6. 2025 Pfingsten", "     9. 6. 2025 Pfingstmontag"};
        const Rows history = terminal.history();
        EXPECT_EQ(inOrder(holidays, history), holidays.size());
        for (const std::string& row : history) {
            if (row.find("2024 ") != 4 + 7 && row.find("2025 ") != 4 + 7) continue;
            EXPECT_NE(std::find(holidays.begin(), holidays.end(), row), holidays.end()) << row;
        }
        EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 72u + 2 * 303);
    }
}

// In a small window a failure is seen at once: its report and the key prompt.
TEST(TerminalWindow, ATooSmallWindowShowsAFailuresReportAndKeyPromptAtOnce) {
    NEED_TMUX();
    TempDir dir;
    std::filesystem::create_directory(dir.file("OSTERN.ADB"));
    TmuxSession terminal(dir.path, program, 70, 20);
    ASSERT_TRUE(typeYears(terminal, "2024", "2024"));
    ASSERT_TRUE(terminal.waitForText("Pfad-/Datei-Zugriffsfehler in Modul ZEBLORIN"));
    ASSERT_TRUE(terminal.waitForText("Beliebige Taste zum Fortsetzen dr\u00fccken"));
    EXPECT_EQ(terminal.rows()[0], tooSmall);
    terminal.waitUntilProgramWaits();
    terminal.press("x");
    EXPECT_EQ(terminal.waitForExit(), 1);
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
}

// The pane's rows as one text, each row's blanks at its start and between rows
// as one blank: what a reader sees, however the plain form wrapped it.
std::string shownText(TmuxSession& terminal) {
    std::string text;
    for (const std::string& row : terminal.rows()) {
        const size_t first = row.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        if (!text.empty()) text += ' ';
        text += row.substr(first);
    }
    return text;
}

bool waitForShownText(TmuxSession& terminal, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (shownText(terminal).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// From 20 columns up the question stays in sight while a year is typed and
// edited: where it and the entry do not fit side by side, the entry stands on a
// row of its own below it, with the cursor behind it.
TEST(TerminalWindow, ANarrowWindowKeepsTheQuestionInSightWhileAYearIsTyped) {
    NEED_TMUX();
    const std::string question = "Startjahr (zwischen 1900 und 2099)";
    for (int columns : {20, 39, 40, 43, 44}) {
        SCOPED_TRACE(std::to_string(columns) + " columns");
        TempDir dir;
        TmuxSession terminal(dir.path, program, columns, 12);
        ASSERT_TRUE(waitForShownText(terminal, question));
        terminal.type("1900");
        ASSERT_TRUE(waitForShownText(terminal, question + " 1900")) << shownText(terminal);
        terminal.press("BSpace");
        terminal.press("BSpace");
        terminal.type("24");
        ASSERT_TRUE(waitForShownText(terminal, question + " 1924")) << shownText(terminal);
        const Rows rows = terminal.rows();
        const auto [row, column] = terminal.cursor();
        ASSERT_LE(static_cast<size_t>(row), rows.size());
        const size_t entry = rows[static_cast<size_t>(row - 1)].rfind("1924");
        ASSERT_NE(entry, std::string::npos);
        EXPECT_EQ(column, static_cast<int>(entry) + 5);
        terminal.press("Enter");
        ASSERT_TRUE(terminal.waitForText("Endjahr"));
        terminal.type("1924");
        terminal.press("Enter");
        ASSERT_EQ(terminal.waitForExit(), 0);
        EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 72u + 303);
    }
}

// In a window too short for the notice above the first question, the notice (or
// its first line) stands right above the question until it is answered.
TEST(TerminalWindow, AShortWindowKeepsTheNoticeInSightUntilTheFirstAnswer) {
    NEED_TMUX();
    const std::string question = "Startjahr (zwischen 1900 und 2099)";
    for (auto [columns, rows] : {std::pair{20, 5}, std::pair{80, 6}}) {
        SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
        TempDir dir;
        TmuxSession terminal(dir.path, program, columns, rows);
        ASSERT_TRUE(waitForShownText(terminal, question));
        terminal.type("19");
        ASSERT_TRUE(waitForShownText(terminal, question + " 19")) << shownText(terminal);
        EXPECT_NE(shownText(terminal).find(tooSmall), std::string::npos) << shownText(terminal);
        terminal.type("00");
        terminal.press("Enter");
        ASSERT_TRUE(waitForShownText(terminal, "Endjahr"));
        terminal.type("1900");
        terminal.press("Enter");
        ASSERT_EQ(terminal.waitForExit(), 0);
        EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 72u + 303);
    }
}

// The key prompt stands whole after every change of the window while it waits
// for the key, in the plain form of a small window and on the full screen alike.
TEST(TerminalWindow, TheKeyPromptStaysWholeWhileTheWindowChanges) {
    NEED_TMUX();
    TempDir dir;
    std::filesystem::create_directory(dir.file("OSTERN.ADB"));
    TmuxSession terminal(dir.path, program);
    ASSERT_TRUE(typeYears(terminal, "2024", "2024"));
    const std::string keyPrompt = "Beliebige Taste zum Fortsetzen dr\u00fccken";
    ASSERT_TRUE(terminal.waitForText(keyPrompt));
    terminal.waitUntilProgramWaits();
    struct Size {
        int columns, rows;
    };
    for (Size size : {Size{60, 20}, Size{45, 12}, Size{80, 25}, Size{30, 10}, Size{25, 8}}) {
        SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
        terminal.resize(size.columns, size.rows);
        terminal.waitUntilQuiet();
        EXPECT_NE(shownText(terminal).find(keyPrompt), std::string::npos) << shownText(terminal);
    }
    terminal.press("x");
    EXPECT_EQ(terminal.waitForExit(), 1);
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
}

TEST(TerminalWindow, AResizeDuringTheListingRepaintsTheWholeScreen) {
    NEED_TMUX();
    const Finished expected = undisturbedRun("1900", "2099");
    TempDir dir;
    TmuxSession terminal(dir.path, slowListing + "sh -c " + shellQuote("echo $$ > pid; exec " + program));
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.type("1900");
    terminal.press("Enter");
    ASSERT_TRUE(terminal.waitForText("Endjahr"));
    terminal.type("2099");
    const int pid = std::atoi(readFile(dir.file("pid")).c_str());
    terminal.press("Enter");
    ASSERT_TRUE(terminal.waitForText("Pfingstmontag"));
    // Held while the years go by, the window shrinks (the terminal rewraps what it
    // shows) and grows back; the program learns of it when it goes on.
    ASSERT_TRUE(holdProcess(pid)) << "the run was over before it could be held";
    terminal.resize(60, 20);
    terminal.waitUntilQuiet(std::chrono::milliseconds(100));
    terminal.resize(80, 25);
    terminal.waitUntilQuiet(std::chrono::milliseconds(100));
    kill(pid, SIGCONT);
    ASSERT_EQ(terminal.waitForExit(), 0);
    terminal.waitUntilProgramWaits();
    EXPECT_EQ(firstRows(terminal, 24), expected.rows);
    EXPECT_EQ(terminal.cursor(), expected.cursor);
    EXPECT_EQ(readFile(dir.file("OSTERN.ADB")), expected.file);
}

// --- The scrollback ---

// The holidays' lines of the widest listing, in order, as a redirected run writes them.
Rows widestHolidayLines() {
    TempDir dir;
    Rows lines;
    for (const std::string& line : linesOf(runProgram(dir.path, "1900\n2099\n").output)) {
        for (const char* name : {"Karfreitag", "Ostern", "Ostermontag", "Auffahrt", "Pfingsten", "Pfingstmontag"}) {
            if (line.size() > std::string(name).size() &&
                line.compare(line.size() - std::string(name).size(), std::string::npos, name) == 0) {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

// Every listed holiday reaches the scrollback, in order, whatever the window does
// during the listing: resized again and again while a slow disk holds the listing,
// resized at once after the end year, or suspended and continued.
TEST(TerminalScrollback, EveryListedHolidayReachesTheScrollbackWhateverTheWindowDoes) {
    NEED_TMUX();
    const Rows expected = widestHolidayLines();
    ASSERT_EQ(expected.size(), 1200u);
    enum class Disturbance { resizesWhileSlow, resizeAtOnce, suspendAndContinue, tooSmallAndBack };
    for (Disturbance disturbance : {Disturbance::resizesWhileSlow, Disturbance::resizeAtOnce,
                                    Disturbance::suspendAndContinue, Disturbance::tooSmallAndBack}) {
        SCOPED_TRACE(static_cast<int>(disturbance));
        TempDir dir;
        const bool slow = disturbance != Disturbance::resizeAtOnce;
        const bool fromShell = disturbance == Disturbance::suspendAndContinue;
        TmuxSession terminal(dir.path, fromShell ? "PS1='$ ' dash -i" : (slow ? slowListing : "") + program);
        int pid = 0;
        if (fromShell) {
            ASSERT_TRUE(terminal.waitForText("$"));
            terminal.type(slowListing + program);
            terminal.press("Enter");
            // Looked for while it asks, so that the signal follows the first listed year at once.
            ASSERT_TRUE(terminal.waitForText("Startjahr"));
            pid = programOf(terminal);
        }
        ASSERT_TRUE(typeYears(terminal, "1900", "2099"));
        // The disturbance comes once the listing is under way, or at once.
        if (slow) {
            ASSERT_TRUE(terminal.waitForText(firstListedYear));
        }
        if (disturbance == Disturbance::suspendAndContinue) {
            ASSERT_NE(pid, 0);
            kill(pid, SIGTSTP);
            ASSERT_TRUE(terminal.waitForText("Stopped"));
            terminal.type("fg");
            terminal.press("Enter");
            ASSERT_TRUE(terminal.waitForText(lastClosingLine, std::chrono::seconds(30)));
        } else {
            // Larger and back, or too small for the screen and back.
            const bool belowTheScreen = disturbance == Disturbance::tooSmallAndBack;
            for (int resize = 0; resize < 4; ++resize) {
                if (slow && resize > 0) std::this_thread::sleep_for(std::chrono::milliseconds(150));
                if (resize % 2 == 0)
                    terminal.resize(belowTheScreen ? 70 : 90, belowTheScreen ? 20 : 30);
                else
                    terminal.resize(80, 25);
            }
            EXPECT_EQ(terminal.waitForExit(std::chrono::seconds(30)), 0);
        }
        terminal.waitUntilProgramWaits();
        EXPECT_EQ(inOrder(expected, terminal.history()), expected.size());
        EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 60672u);
    }
}

// The rows of `seen` that are holidays of `expected` from further back than one
// screen: behind a later holiday by more than 24 rows.
Rows staleRows(const Rows& expected, const Rows& seen) {
    std::map<std::string, size_t> position;
    for (size_t i = 0; i < expected.size(); ++i) position[expected[i]] = i;
    Rows stale;
    size_t latest = 0;
    for (const std::string& line : seen) {
        auto found = position.find(line);
        if (found == position.end()) continue;
        if (found->second + 24 < latest) stale.push_back(line);
        latest = std::max(latest, found->second);
    }
    return stale;
}

// The command that starts `shell` as an interactive shell with the prompt "$ ", or
// "" where it is not installed. bash is kept from its start-up files, which may
// set a prompt of their own.
std::string interactiveShell(const std::string& shell) {
    if (std::system(("command -v " + shell + " >/dev/null").c_str()) != 0) return "";
    return "PS1='$ ' " + shell + (shell == "bash" ? " --norc --noprofile -i" : " -i");
}

// The rows of `seen` that begin as a holiday's line does ("    29. 3. 2024 ") but
// are none of `expected`: a line cut short, or one with another's rest behind it.
Rows brokenRows(const Rows& expected, const Rows& seen) {
    const std::set<std::string> whole(expected.begin(), expected.end());
    Rows broken;
    for (const std::string& line : seen) {
        const bool looksListed = line.size() > 16 && line.compare(0, 4, "    ") == 0 && line[6] == '.' &&
                                 line[9] == '.' && line[10] == ' ' && line[15] == ' ';
        if (looksListed && whole.count(line) == 0) broken.push_back(line);
    }
    return broken;
}

// A storm of 20 resizes in about 1 s while the years are listed, or one that goes
// on until the run has ended and through every size once more: every holiday
// reaches the scrollback whole and in order, and a repaint repeats at most the
// rows of one screen. A storm over before the run leaves the last screen an
// undisturbed run leaves; one that goes on after the run meets the shell's
// terminal, which the window reflows. Lines wider than the window above
// the program (a build's output, a long command line) are rewrapped by the
// terminal at every change of its width, and move what stands below them.
TEST(TerminalScrollback, AStormOfResizesLosesNothingAndBringsBackNoStaleRow) {
    NEED_TMUX();
    const Rows expected = widestHolidayLines();
    ASSERT_EQ(expected.size(), 1200u);
    const Finished undisturbed = undisturbedRun("1900", "2099");
    using Sizes = std::vector<std::pair<int, int>>;
    const Sizes holdingTheScreen = {{90, 30}, {80, 25}, {100, 26}, {85, 40}, {80, 24}, {120, 50}, {81, 25}, {80, 25}};
    const Sizes throughSmallOnes = {{120, 50}, {60, 20}, {80, 24}, {30, 10}, {100, 40}, {80, 25}};
    struct Storm {
        const char* when;
        int blockMilliseconds;  // the listing takes about 120 blocks
        bool overBeforeTheRun;  // the listing takes longer than the storm, or the storm goes on past it
        const char* shell;      // started from this interactive shell, or directly
        bool wideLinesAbove;    // 30 lines of 89 characters before the program
        const Sizes& sizes;
    };
    for (const Storm& storm :
         {Storm{"within the listing", 30, true, "", false, holdingTheScreen},
          Storm{"on past the end", 15, false, "", false, holdingTheScreen},
          Storm{"within the listing, bash, below wide lines", 30, true, "bash", true, holdingTheScreen},
          Storm{"on past the end, dash, below wide lines", 15, false, "dash", true, throughSmallOnes}}) {
        SCOPED_TRACE(storm.when);
        TempDir dir;
        const std::string command = listingSlowedBy(storm.blockMilliseconds) + program;
        const bool fromShell = *storm.shell != '\0';
        const std::string shell = fromShell ? interactiveShell(storm.shell) : "";
        if (fromShell && shell.empty()) GTEST_SKIP() << storm.shell << " is not installed";
        TmuxSession terminal(dir.path, fromShell ? shell : command);
        if (fromShell) {
            ASSERT_TRUE(terminal.waitForText("$"));
            if (storm.wideLinesAbove) {
                terminal.type("i=0; while [ $i -lt 30 ]; do i=$((i+1)); printf '%089d\\n' $i; done");
                terminal.press("Enter");
                ASSERT_TRUE(terminal.waitForText("00030"));
            }
            // The command itself is longer than the window is wide.
            terminal.type(command + "; echo $? > status");
            terminal.press("Enter");
        }
        ASSERT_TRUE(typeYears(terminal, "1900", "2099"));
        ASSERT_TRUE(terminal.waitForText(firstListedYear));
        const auto runIsOver = [&] {
            return fromShell ? !readFile(dir.file("status")).empty() : terminal.waitForExit({}).has_value();
        };
        size_t afterTheEnd = 0;
        for (size_t resize = 0; resize < 20 || (!storm.overBeforeTheRun && afterTheEnd < storm.sizes.size());
             ++resize) {
            const auto [columns, rows] = storm.sizes[resize % storm.sizes.size()];
            terminal.resize(columns, rows);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!storm.overBeforeTheRun && runIsOver()) ++afterTheEnd;
            ASSERT_LT(resize, 2000u) << "the run did not end";
        }
        terminal.resize(80, 25);
        if (fromShell) {
            waitFor(runIsOver, std::chrono::seconds(30));
            EXPECT_EQ(readFile(dir.file("status")), "0\n");
        } else {
            EXPECT_EQ(terminal.waitForExit(std::chrono::seconds(30)), 0);
        }
        terminal.waitUntilProgramWaits();
        const Rows history = terminal.history();
        EXPECT_EQ(inOrder(expected, history), expected.size());
        EXPECT_EQ(staleRows(expected, history), Rows{});
        EXPECT_EQ(brokenRows(expected, history), Rows{});
        if (storm.overBeforeTheRun) {
            const Rows shown = firstRows(terminal, 23);
            EXPECT_EQ(shown, Rows(undisturbed.rows.begin(), undisturbed.rows.begin() + 23));
            if (!fromShell) {
                EXPECT_EQ(firstRows(terminal, 24), undisturbed.rows);
            }
        }
        EXPECT_EQ(readFile(dir.file("OSTERN.ADB")), undisturbed.file);
    }
}

// --- Job control ---

// The program started from an interactive shell in the pane; the shell's prompt is "$ ".
struct ShellCase {
    const char* shell;
    bool byKey;  // Ctrl-Z typed, or kill -TSTP
};

TEST(TerminalJobControl, SuspendGivesTheTerminalBackAndFgRepaints) {
    NEED_TMUX();
    const Finished expected = undisturbedRun("2024", "2024");
    for (ShellCase c :
         {ShellCase{"dash", true}, ShellCase{"dash", false}, ShellCase{"bash", true}, ShellCase{"bash", false}}) {
        SCOPED_TRACE(std::string(c.shell) + (c.byKey ? " Ctrl-Z" : " kill -TSTP"));
        const std::string shell = interactiveShell(c.shell);
        if (shell.empty()) GTEST_SKIP() << c.shell << " is not installed";
        TempDir dir;
        TmuxSession terminal(dir.path, shell);
        ASSERT_TRUE(terminal.waitForText("$"));
        terminal.type("stty -g > before; " + program);
        terminal.press("Enter");
        ASSERT_TRUE(terminal.waitForText("Startjahr"));
        terminal.type("20");
        ASSERT_TRUE(terminal.waitForText(startPrompt + "20"));
        if (c.byKey) {
            terminal.press("C-z");
        } else {
            ASSERT_TRUE(terminal.signalProgram(SIGTSTP)) << "the run was over before the stop";
        }
        ASSERT_TRUE(terminal.waitForText("Stopped"));
        // The shell's word stands on a row of its own, not behind the entry.
        for (const std::string& row : terminal.rows()) {
            if (row.find("Stopped") == std::string::npos) continue;
            EXPECT_EQ(row.rfind('[', 0), 0u) << row;
        }
        terminal.type("stty -g > during; fg");
        terminal.press("Enter");
        ASSERT_TRUE(waitForRow(terminal, 5, startPrompt + "20"));
        terminal.waitUntilProgramWaits();
        EXPECT_EQ(readFile(dir.file("during")), readFile(dir.file("before")));
        EXPECT_EQ(terminal.rows()[0], "") << "the shell's lines are painted over";
        EXPECT_EQ(terminal.cursor(), std::make_pair(5, 42));
        terminal.type("24");
        terminal.press("Enter");
        ASSERT_TRUE(terminal.waitForText("Endjahr"));
        terminal.type("2024");
        terminal.press("Enter");
        ASSERT_TRUE(terminal.waitForText(lastClosingLine));
        terminal.waitUntilProgramWaits();
        Rows rows = firstRows(terminal, 24);
        EXPECT_EQ(Rows(rows.begin(), rows.begin() + 23), Rows(expected.rows.begin(), expected.rows.begin() + 23));
        terminal.type("echo status=$?");
        terminal.press("Enter");
        EXPECT_TRUE(terminal.waitForText("status=0"));
        EXPECT_EQ(readFile(dir.file("OSTERN.ADB")), expected.file);
    }
}

// Typed while the years are listed, Ctrl-Z suspends the run as the terminal's own
// key does, and after fg it goes on with nothing lost; Ctrl-C there has no effect
// on the run and leaves nothing in the input, while the keys typed after it reach
// the shell's next command. The program is started from an interactive shell, its
// listing slowed.
TEST(TerminalJobControl, KeysTypedDuringTheListingSuspendOrAreLeftAlone) {
    NEED_TMUX();
    const Rows expected = widestHolidayLines();
    ASSERT_EQ(expected.size(), 1200u);
    struct KeyCase {
        const char* shell;
        bool suspend;  // Ctrl-Z typed, or Ctrl-C
    };
    for (KeyCase c : {KeyCase{"dash", true}, KeyCase{"dash", false}, KeyCase{"bash", true}, KeyCase{"bash", false}}) {
        const bool suspend = c.suspend;
        SCOPED_TRACE(std::string(c.shell) + (suspend ? " Ctrl-Z" : " Ctrl-C"));
        const std::string shell = interactiveShell(c.shell);
        if (shell.empty()) GTEST_SKIP() << c.shell << " is not installed";
        TempDir dir;
        TmuxSession terminal(dir.path, shell);
        ASSERT_TRUE(terminal.waitForText("$"));
        // What follows the program on the same line needs no input: the keys typed
        // during the listing go to the shell's next line.
        terminal.type("stty -g > before; " + slowListing + program +
                      (suspend ? "" : "; echo $? > status; stty -g > after"));
        terminal.press("Enter");
        // The program is looked for while it asks, so that the key follows the
        // first listed year at once: on a busy machine a look takes its time.
        ASSERT_TRUE(terminal.waitForText("Startjahr"));
        const int pid = programOf(terminal);
        ASSERT_NE(pid, 0);
        ASSERT_TRUE(typeYears(terminal, "1900", "2099"));
        ASSERT_TRUE(terminal.waitForText(firstListedYear));
        terminal.press(suspend ? "C-z" : "C-c");
        if (!suspend) terminal.type("echo ahead-");
        const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
        ASSERT_FALSE(stat.empty() || stat.find(") Z") != std::string::npos) << "the run was over before the key";
        if (suspend) {
            ASSERT_TRUE(terminal.waitForText("Stopped"));
            terminal.type("fg");
            terminal.press("Enter");
        }
        ASSERT_TRUE(terminal.waitForText(lastClosingLine, std::chrono::seconds(30)));
        if (suspend) {
            terminal.waitUntilProgramWaits();
            terminal.type("echo $? > status; stty -g > after");
            terminal.press("Enter");
        }
        for (int i = 0; i < 500 && readFile(dir.file("after")).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        terminal.waitUntilProgramWaits();
        if (!suspend) {
            // The shell reads the keys typed ahead, and nothing before them.
            terminal.type("ok");
            terminal.press("Enter");
            EXPECT_TRUE(terminal.waitForText("\nahead-ok\n")) << shownText(terminal);
        }
        EXPECT_EQ(readFile(dir.file("status")), "0\n");
        EXPECT_EQ(readFile(dir.file("after")), readFile(dir.file("before")));
        EXPECT_EQ(inOrder(expected, terminal.history()), expected.size());
        EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 60672u);
    }
}

// --- The screen elsewhere, the keyboard a terminal ---

TEST(TerminalRedirected, APipeOrFileKeepsTheTerminalsLineEditing) {
    NEED_TMUX();
    for (const char* redirection : {" | cat", " > log"}) {
        SCOPED_TRACE(redirection);
        TempDir dir;
        TmuxSession terminal(dir.path, program + redirection);
        // The question on the pane, or in the file.
        if (std::string(redirection) == " | cat") {
            ASSERT_TRUE(terminal.waitForText("Startjahr"));
        } else {
            ASSERT_TRUE(waitFor([&] { return readFile(dir.file("log")).find("Startjahr") != std::string::npos; }));
        }
        terminal.type("20x");
        terminal.press("BSpace");
        terminal.type("24");
        ASSERT_TRUE(terminal.waitForText("2024")) << "the terminal echoes what is typed";
        terminal.press("Enter");
        terminal.type("2024");
        terminal.press("Enter");
        ASSERT_EQ(terminal.waitForExit(), 0);
        EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
        EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 375u);
        if (std::string(redirection) == " > log") {
            Rows lines = linesOf(readFile(dir.file("log")));
            ASSERT_GE(lines.size(), 6u);
            EXPECT_EQ(lines[4], startPrompt + "2024");
            EXPECT_EQ(lines[5], endPrompt + "2024");
        }
    }
}

TEST(TerminalDumb, RingsForAYearOutOfRangeAndKeeps255Characters) {
    NEED_TMUX();
    if (std::system("script --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
    TempDir dir;
    TmuxSession terminal(dir.path, "TERM=dumb script -qfec " + shellQuote(zeblorinBinary) + " raw");
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.type("3000");
    terminal.press("Enter");
    terminal.type(std::string(300, '1'));
    terminal.press("Enter");
    ASSERT_TRUE(terminal.waitForText("berlauf"));  // 255 ones are still too many for a year
    terminal.type("2024");
    terminal.press("Enter");
    terminal.type("2024");
    terminal.press("Enter");
    ASSERT_EQ(terminal.waitForExit(), 0);
    const std::string raw = readFile(dir.file("raw"));
    // The first pass, the rejection and the new pass, the one for the dropped characters.
    EXPECT_EQ(std::count(raw.begin(), raw.end(), '\a'), 4);
    EXPECT_EQ(raw.find("\x1b["), std::string::npos);
}

// --- Colours, keys, NO87 ---

TEST(TerminalColours, AttributesSetBeforeTheRunDoNotColourIt) {
    NEED_TMUX();
    TempDir dir;
    TmuxSession terminal(dir.path, "printf '\\033[1;33;44m'; " + program);
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.type("2024");
    terminal.press("Enter");
    terminal.type("2024");
    terminal.press("Enter");
    ASSERT_EQ(terminal.waitForExit(), 0);
    const std::string shown = terminal.rowsWithAttributes();
    EXPECT_EQ(shown.find("\x1b[1m"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("33"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("44"), std::string::npos) << shown;
}

TEST(TerminalKeys, EscAndDigitsInOneWriteClearTheEntryAndTypeThem) {
    NEED_TMUX();
    TempDir dir;
    TmuxSession terminal(dir.path, program);
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.type("2000");
    ASSERT_TRUE(terminal.waitForText(startPrompt + "2000"));
    terminal.type(
        "\x1b"
        "1999");
    ASSERT_TRUE(waitForRow(terminal, 5, startPrompt + "1999"));
    terminal.press("Enter");
    ASSERT_TRUE(terminal.waitForText("Endjahr"));
}

TEST(TerminalNo87, EscapeSequencesAreShownAsText) {
    NEED_TMUX();
    TempDir dir;
    const std::string value = "\x1b]2;PWNED\x07\x1b[?1049h\x1b[8mx";
    TmuxSession terminal(dir.path, "NO87=" + shellQuote(value) + " " + program);
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.waitUntilProgramWaits();
    EXPECT_EQ(terminal.display("#{alternate_on}"), "0");
    EXPECT_EQ(terminal.display("#{pane_title}").find("PWNED"), std::string::npos);
    EXPECT_EQ(terminal.rowsWithAttributes().find("\x1b[8m"), std::string::npos);
    EXPECT_EQ(terminal.rows()[1], "    Osternabh\u00e4ngige Feiertage");
}

// --- Endings ---

TEST(TerminalEndings, SigtermDuringAnEntryLeavesThePromptOnAFreshRow) {
    NEED_TMUX();
    TempDir dir;
    TmuxSession terminal(dir.path, "PS1='$ ' dash -i");
    ASSERT_TRUE(terminal.waitForText("$"));
    terminal.type(program);
    terminal.press("Enter");
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.type("19");
    ASSERT_TRUE(terminal.waitForText(startPrompt + "19"));
    ASSERT_TRUE(terminal.signalProgram(SIGTERM));
    // The run ends by the signal itself, so the shell says so on a row of its own.
    ASSERT_TRUE(waitForRow(terminal, 7, "$"));
    EXPECT_EQ(terminal.rows()[4], startPrompt + "19");
    EXPECT_EQ(terminal.rows()[5], "Terminated");
    terminal.type("echo status=$?");
    terminal.press("Enter");
    EXPECT_TRUE(terminal.waitForText("status=143"));
}

TEST(TerminalEndings, Sigusr1DuringTheListingEndsAsSigtermDoes) {
    NEED_TMUX();
    TempDir dir;
    TmuxSession terminal(dir.path, slowListing + "sh -c " + shellQuote("echo $$ > pid; exec " + program));
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.type("1900");
    terminal.press("Enter");
    terminal.type("2099");
    ASSERT_TRUE(terminal.waitForText(endPrompt + "2099"));
    const int pid = std::atoi(readFile(dir.file("pid")).c_str());
    terminal.press("Enter");
    // Held in the listing, so that the signal comes while the years go by.
    ASSERT_TRUE(terminal.waitForText("Pfingstmontag"));
    ASSERT_TRUE(holdProcess(pid)) << "the run was over before it could be held";
    kill(pid, SIGUSR1);
    kill(pid, SIGCONT);
    const std::optional<int> status = terminal.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 128 + SIGUSR1);
    EXPECT_EQ(terminal.display("#{cursor_flag} #{scroll_region_upper} #{scroll_region_lower}"), "1 0 24");
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
    // Closed with what it holds: the header block at least.
    EXPECT_GE(readFile(dir.file("OSTERN.ADB")).size(), 66u);
}

}  // namespace
