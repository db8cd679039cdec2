// Interruption and ending signals on the real program on a real terminal (tmux):
// Ctrl-C at an entry and at the terminal that shows a redirected run, SIGTERM in
// the dialog and at the key prompt, and the window closed during an entry.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/failure_support.h"
#include "tests/terminal/tmux_session.h"

namespace {

// A command in tmux that notes its process id in dir/pid before it becomes the program.
std::string withPidFile(const TempDir& dir, const std::string& before = "") {
    return "sh -c " + shellQuote(before + "echo $$ > " + shellQuote(dir.file("pid")) + "; exec " + program);
}

pid_t pidFrom(const TempDir& dir) {
    // The file exists a moment before the number is in it.
    for (int i = 0; i < 250 && !readFile(dir.file("pid")).ends_with("\n"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return static_cast<pid_t>(std::atoi(readFile(dir.file("pid")).c_str()));
}

}  // namespace

TEST(SignalEndToEnd, CtrlCDuringTheStartYearInterruptsBehindTheTypedText) {
    REQUIRE_TOOL("tmux");
    // Any key ends the wait that follows: Ctrl-C again, or a key sent as an escape sequence.
    for (const char* anyKey : {"C-c", "Left"}) {
        SCOPED_TRACE(anyKey);
        TempDir dir;
        TmuxSession terminal(dir.path, program);
        ASSERT_TRUE(terminal.waitForText("Startjahr"));
        terminal.type("19");
        ASSERT_TRUE(terminal.waitForText("2099) 19"));
        // The interruption stands behind the typed text, wherever the edit position is.
        terminal.press("Home");
        terminal.waitUntilProgramWaits();
        terminal.press("C-c");
        ASSERT_TRUE(terminal.waitForText(keyPrompt));
        terminal.waitUntilProgramWaits();
        std::vector<std::string> rows = terminal.rows();
        ASSERT_GE(rows.size(), 6u);
        EXPECT_EQ(rows[4], "    Startjahr (zwischen 1900 und 2099) 19*Unterbrochen*");
        EXPECT_EQ(rows[5], keyPrompt);
        EXPECT_EQ(terminal.waitForExit(std::chrono::milliseconds(500)), std::nullopt) << "did not wait for a key";
        terminal.press(anyKey);
        EXPECT_EQ(terminal.waitForExit(), 130);
        EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
        EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
    }
}

TEST(SignalEndToEnd, CtrlCAtTheTerminalShowingTheOutputOfARedirectedRunEnds130) {
    REQUIRE_TOOL("tmux");
    // Input from a pipe leaves the terminal's own Ctrl-C handling on: the key
    // sends SIGINT, which the waiting entry takes as its Ctrl-C, and the program
    // gives the terminal back as it found it.
    TempDir dir;
    // The trap keeps the wrapping shell alive to record the status; the program
    // starts with the default action, as traps do not pass on. The feeder runs in
    // the background, where the key does not reach it, so that its end cannot
    // race the signal as an end of input.
    TmuxSession terminal(dir.path, "trap : INT; mkfifo feed; sleep 30 > feed & " + withPidFile(dir) + " < feed");
    ASSERT_TRUE(waitUntilProgramWaits(pidFrom(dir)));
    terminal.press("C-c");
    EXPECT_EQ(terminal.waitForExit(), 130);
    EXPECT_TRUE(terminal.waitForText("*Unterbrochen*"));
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

TEST(SignalEndToEnd, SigtermDuringTheDialogRestoresTheTerminalAndEnds143) {
    REQUIRE_TOOL("tmux");
    TempDir dir;
    TmuxSession terminal(dir.path, withPidFile(dir));
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.type("19");
    ASSERT_TRUE(terminal.waitForText("2099) 19"));
    ASSERT_EQ(kill(pidFrom(dir), SIGTERM), 0);
    // The signal ends the wait for the next key at once.
    EXPECT_EQ(terminal.waitForExit(std::chrono::seconds(5)), 143);
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

TEST(SignalEndToEnd, SigtermWhileTheKeyPromptWaitsEnds143) {
    REQUIRE_TOOL("tmux");
    TempDir dir;
    std::filesystem::create_directory(dir.file("OSTERN.ADB"));
    TmuxSession terminal(dir.path, withPidFile(dir));
    ASSERT_TRUE(typeYears(terminal, "2024", "2024"));
    ASSERT_TRUE(terminal.waitForText(keyPrompt));
    terminal.waitUntilProgramWaits();
    ASSERT_EQ(kill(pidFrom(dir), SIGTERM), 0);
    EXPECT_EQ(terminal.waitForExit(), 143);
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
}

// How the program ended, as its parent saw it ("exit N" or "signal N"), written
// to `file` by a perl wrapper: a shell's $? cannot tell the two apart.
std::string reportingHowItEnded(const std::string& file) {
    return "perl -e 'system(@ARGV); open my $f, \">\", \"" + file +
           "\"; print $f ($? & 127) ? \"signal \" . ($? & 127) : \"exit \" . ($? >> 8)' " + program;
}

// What `path` holds once something is in it: the wrapper writes it in one go.
std::string waitForFile(const std::string& path) {
    waitFor([&] { return !readFile(path).empty(); });
    return readFile(path);
}

// Closing the window during an entry is a hang-up, not the end of the input: no
// report, no file, and the end by SIGHUP. The wrapper keeps the hang-up signal
// from the program, so only the terminal's read tells it.
TEST(SignalEndToEnd, ClosingTheWindowDuringAnEntryEndsAsAHangUp) {
    REQUIRE_TOOL("tmux");
    REQUIRE_TOOL("perl");
    TempDir dir;
    TmuxSession terminal(dir.path, reportingHowItEnded(dir.file("ended")) + " 2>" + shellQuote(dir.file("errors")));
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.type("19");
    ASSERT_TRUE(terminal.waitForText("2099) 19"));
    terminal.closeWindow();
    EXPECT_EQ(waitForFile(dir.file("ended")), "signal 1");
    EXPECT_EQ(readFile(dir.file("errors")), "");
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

// Ctrl-C typed at an entry ends the whole job, as the terminal's own interrupt
// key does: a script loop that runs the program stops there.
TEST(SignalEndToEnd, CtrlCAtAnEntryStopsTheScriptThatRunsTheProgram) {
    REQUIRE_TOOL("tmux");
    REQUIRE_TOOL("bash");
    TempDir dir;
    TmuxSession terminal(dir.path,
                         "bash -c " + shellQuote("for run in 1 2; do " + program +
                                                 "; echo \"run $run: $?\" >> runs; done; echo after >> runs"));
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.type("19");
    ASSERT_TRUE(terminal.waitForText("2099) 19"));
    terminal.press("C-c");
    ASSERT_TRUE(terminal.waitForText(keyPrompt));
    terminal.waitUntilProgramWaits();  // keys typed before the prompt waits are discarded
    terminal.press("x");
    EXPECT_EQ(terminal.waitForExit(), 130);
    EXPECT_EQ(readFile(dir.file("runs")), "");
}
