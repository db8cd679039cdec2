// The ending of the real program on a full disk seen on a real terminal (tmux):
// the report, an empty row and the key prompt. The file's other faults are
// tests/file_fault_e2e_test.cpp.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/failure_support.h"
#include "tests/terminal/tmux_session.h"

TEST(FileFaultEndToEnd, FullDiskOnATerminalShowsReportEmptyRowAndKeyPrompt) {
    REQUIRE_TOOL("tmux");
    REQUIRE_PRIVATE_MOUNTS();
    TempDir dir;
    TmuxSession terminal(dir.path, onTinyFileSystem(dir, "$Z"));
    ASSERT_TRUE(typeYears(terminal, "1900", "2099"));
    ASSERT_TRUE(terminal.waitForText(keyPrompt));
    terminal.waitUntilProgramWaits();
    std::vector<std::string> rows = terminal.rows();
    int report = rowContaining(rows, diskFull);
    ASSERT_GE(report, 1);
    EXPECT_TRUE(std::regex_match(rows[static_cast<size_t>(report)],
                                 std::regex(diskFull + " in Modul ZEBLORIN an Adresse [0-9A-F]{4}:[0-9A-F]{4}")))
        << rows[static_cast<size_t>(report)];
    EXPECT_EQ(rows[static_cast<size_t>(report) - 1], "");  // the report starts on a line of its own
    ASSERT_LT(static_cast<size_t>(report) + 2, rows.size());
    EXPECT_EQ(rows[static_cast<size_t>(report) + 1], "");
    EXPECT_EQ(rows[static_cast<size_t>(report) + 2], keyPrompt);
    EXPECT_EQ(terminal.cursor(), std::make_pair(report + 3, 39));  // behind the prompt
    EXPECT_EQ(terminal.waitForExit(std::chrono::milliseconds(500)), std::nullopt) << "did not wait for a key";
    terminal.press("x");
    EXPECT_EQ(terminal.waitForExit(), 1);
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
    expectLeadingPart(readFile(dir.file("saved")));
}
