// The start of the real program: too little memory, too old a system, and NO87
// echoed ahead of the dialog.

#include <gtest/gtest.h>

#include <string>

#include "tests/failure_support.h"

TEST(StartUpEndToEnd, TooLittleMemoryAtStartUpGivesTheStartUpReport) {
    // Under an address-space limit just large enough to load and start the
    // program, its working memory cannot be had. The smallest such limit is
    // found by bisection: below it nothing runs at all, well above it the
    // dialog appears.
    TempDir dir;
    auto runWithLimit = [&](long kibibytes) {
        return runShell(dir.path, "ulimit -v " + std::to_string(kibibytes) + "; " + program + " 2>/dev/null", "");
    };
    long low = 1024, high = 4L * 1024 * 1024;
    if (runWithLimit(high).output.empty())
        GTEST_SKIP() << "the program does not start under ulimit -v (a sanitizer build?)";
    if (!runWithLimit(low).output.empty()) GTEST_SKIP() << "the program starts even in 1 MiB of address space";
    while (high - low > 1) {
        long middle = (low + high) / 2;
        (runWithLimit(middle).output.empty() ? low : high) = middle;
    }
    RunResult run = runWithLimit(high);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "\nSpeicherkapazit\xC3\xA4t reicht nicht aus\n");
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

TEST(StartUpEndToEnd, OldSystemVersionGivesTheStartUpReportAfterNo87) {
    // setarch's --uname-2.6 makes the system call its release 2.6.x.
    if (!commandWorks("setarch --uname-2.6 true")) GTEST_SKIP() << "needs setarch with --uname-2.6";
    TempDir dir;
    RunResult run = runShell(dir.path, "NO87=x setarch --uname-2.6 " + program, widestRange);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "x\n\nDOS 2.10 oder h\xC3\xB6here Version erforderlich\n");
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

TEST(StartUpEndToEnd, No87IsEchoedFirstUnlessBlank) {
    struct Case {
        const char* value;
        const char* firstLine;  // nothing for no echo
    };
    const Case cases[] = {{"x", "x"}, {"  \tx y", "x y"}, {"", nullptr}, {"   ", nullptr}, {" \t ", nullptr}};
    TempDir plain;
    const std::string dialogStart = runShell(plain.path, "env -u NO87 " + program, "").output.substr(0, 40);
    ASSERT_EQ(dialogStart.rfind("\n    Osternabh", 0), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TempDir dir;
        RunResult run = runShell(dir.path, "NO87=" + shellQuote(c.value) + " " + program, "2024\n2024\n");
        EXPECT_EQ(run.exitCode, 0);
        std::string expected = c.firstLine ? std::string(c.firstLine) + "\n" + dialogStart : dialogStart;
        EXPECT_EQ(run.output.substr(0, expected.size()), expected);
    }
}

// On a terminal the echo ends in one CR LF, whether the terminal adds the CR to a
// line feed itself (as a shell leaves it) or not. script(1) records what the
// terminal was sent, after its own output processing.
TEST(StartUpEndToEnd, No87OnATerminalEndsInOneCarriageReturnAndLineFeed) {
    REQUIRE_TOOL("script");
    for (const char* settings : {"", "stty -onlcr; "}) {
        SCOPED_TRACE(settings);
        TempDir dir;
        const std::string inner = std::string(settings) + "NO87=x " + program + " </dev/null";
        runShell(dir.path, "script -q -e -c " + shellQuote(inner) + " typescript >/dev/null", "");
        const std::string sent = readFile(dir.file("typescript"));
        EXPECT_NE(sent.find("\nx\r\n\x1b["), std::string::npos) << sent.substr(0, 300);
    }
}
