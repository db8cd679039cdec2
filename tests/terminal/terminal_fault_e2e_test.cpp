// The endings of the real program when its screen or keyboard fails it on a real
// terminal (tmux): output or input redirected away from the terminal, a terminal
// that refused a write still given back as it was found, and the restore of its
// settings cut short or refused.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/failure_support.h"
#include "tests/terminal/tmux_session.h"

// --- Redirections ---

TEST(TerminalFaultEndToEnd, OutputRedirectedFromATerminalGetsTheReportAndNoWait) {
    REQUIRE_TOOL("tmux");
    TempDir dir;
    std::filesystem::create_directory(dir.file("OSTERN.ADB"));
    TmuxSession terminal(dir.path, program + " > transcript");
    // The dialog goes to the file too; the keyboard is still the terminal's.
    const auto asked = [&](const std::string& question) {
        return waitFor([&] { return readFile(dir.file("transcript")).find(question) != std::string::npos; });
    };
    ASSERT_TRUE(asked("Startjahr"));
    terminal.type("2024");
    terminal.press("Enter");
    ASSERT_TRUE(asked("Endjahr"));
    terminal.type("2024");
    terminal.press("Enter");
    EXPECT_EQ(terminal.waitForExit(std::chrono::seconds(5)), 1);
    std::string transcript = readFile(dir.file("transcript"));
    expectTranscriptEndsWithReport(transcript, pathFileAccess);
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
}

TEST(TerminalFaultEndToEnd, InputRedirectedToATerminalShowsTheReportWithoutPrompt) {
    REQUIRE_TOOL("tmux");
    TempDir dir;
    std::filesystem::create_directory(dir.file("OSTERN.ADB"));
    writeFile(dir.file("years"), "2024\n2024\n");
    TmuxSession terminal(dir.path, program + " < years");
    EXPECT_EQ(terminal.waitForExit(std::chrono::seconds(5)), 1);
    std::vector<std::string> rows = terminal.rows();
    EXPECT_GE(rowContaining(rows, pathFileAccess + " in Modul ZEBLORIN an Adresse "), 0);
    EXPECT_EQ(rowContaining(rows, keyPrompt), -1);
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
}

// --- A terminal that refused a write ---

// A terminal that refused one write (EIO), during the listing or the restore's
// own last write: the report goes to standard error, and the terminal still gets
// its restore once more at the end, cursor shown and the full scroll region,
// though the renderer no longer knows what it shows. The file keeps what was
// written up to the failure.
TEST(TerminalFaultEndToEnd, ATerminalThatRefusedAWriteIsStillRestored) {
    REQUIRE_TOOL("tmux");
    struct Case {
        const char* what;
        std::string failing;  // the first write that holds it fails
        std::string slow;     // milliseconds per block of the file
        bool fileComplete;
    };
    // Slowed, the listing reaches the terminal in several writes, and the one that
    // holds the year 2050 fails. The full scroll region is given back only by the
    // restore, in the run's last write.
    const Case cases[] = {
        {"a write of the listing", " 2050 ", "15", false},
        {"the restore's last write", "\x1b[r", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // A sanitizer build accepts the preload.
        const std::string faults = "LD_PRELOAD=" + shellQuote(ZEBLORIN_WRITE_SHIM) +
                                   " ZEBLORIN_SHIM_SLOW_FILES_MS=" + c.slow +
                                   " ZEBLORIN_SHIM_FAIL_CONTAINING=\"$(printf '" + c.failing + "')\"" +
                                   " ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ";
        TmuxSession terminal(dir.path, faults + program);
        ASSERT_TRUE(typeYears(terminal, "1900", "2099"));
        EXPECT_EQ(terminal.waitForExit(), 1);
        EXPECT_TRUE(terminal.waitForText("Ger\xC3\xA4tefehler"));
        EXPECT_EQ(terminal.display("#{cursor_flag} #{scroll_region_upper} #{scroll_region_lower}"), "1 0 24");
        EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
        const std::string file = readFile(dir.file("OSTERN.ADB"));
        if (c.fileComplete) {
            EXPECT_EQ(file, completeWidestFile());
        } else {
            EXPECT_LT(file.size(), 60672u);
            expectLeadingPart(file);
        }
    }
}

// --- The terminal's settings at the end ---

// The number of the system call, among the program's ioctl calls, that gives the
// terminal its settings back once the output has gone out (tcsetattr with
// TCSADRAIN), in a run of one year typed in tmux; 0 where there is none.
int restoringIoctlOf(const std::string& trace) {
    int count = 0;
    for (const std::string& line : linesOf(trace)) {
        if (line.rfind("ioctl(", 0) != 0) continue;
        ++count;
        if (line.find("TCSETSW") != std::string::npos) return count;
    }
    return 0;
}

// The restore of the terminal's settings cut short by a signal (EINTR) is made
// again: the settings are as before and the run ends as usual. Refused (EIO), it
// is a failure of the ending: reported on standard error, exit status 1, and the
// ending's second try gives the settings back.
TEST(TerminalFaultEndToEnd, TheRestoreOfTheSettingsIsRetriedAndARefusalIsAFailure) {
    REQUIRE_TOOL("tmux");
    REQUIRE_TOOL("strace");
    const std::string underStrace = "ASAN_OPTIONS=detect_leaks=0 strace -qq -e trace=ioctl ";
    int restoring = 0;
    {
        TempDir dir;
        TmuxSession terminal(dir.path, underStrace + "-o " + shellQuote(dir.file("trace")) + " " + program);
        ASSERT_TRUE(typeYears(terminal, "2024", "2024"));
        ASSERT_EQ(terminal.waitForExit(), 0);
        restoring = restoringIoctlOf(readFile(dir.file("trace")));
    }
    if (restoring == 0) GTEST_SKIP() << "strace shows no restoring ioctl here";
    struct Case {
        const char* error;
        int exitStatus;
        bool reported;
    };
    for (const Case& c : {Case{"EINTR", 0, false}, Case{"EIO", 1, true}}) {
        SCOPED_TRACE(c.error);
        TempDir dir;
        TempDir errors;
        TmuxSession terminal(dir.path, underStrace + "-o /dev/null -e inject=ioctl:error=" + c.error +
                                           ":when=" + std::to_string(restoring) + " " + program + " 2>" +
                                           shellQuote(errors.file("err")));
        ASSERT_TRUE(typeYears(terminal, "2024", "2024"));
        EXPECT_EQ(terminal.waitForExit(), c.exitStatus);
        EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
        EXPECT_EQ(terminal.display("#{cursor_flag} #{scroll_region_upper} #{scroll_region_lower}"), "1 0 24");
        EXPECT_EQ(findReport(readFile(errors.file("err")), "Ger\xC3\xA4tefehler"), c.reported);
        EXPECT_EQ(readFile(dir.file("OSTERN.ADB")), completeFileOf("2024\n2024\n"));
    }
}
