// The number entry of the real binary typed in a real 80 x 25 terminal (tmux).
// Read from redirected standard input, it is tests/entry_e2e_test.cpp; how an
// entry ends the run (Ctrl-C, a signal, the end of the input) is with the other
// endings, in signal_e2e_test.cpp and terminal_fault_e2e_test.cpp.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/terminal/tmux_session.h"

namespace {

const std::string startPrompt = "Startjahr (zwischen 1900 und 2099) ";
const std::string endPrompt = "Endjahr   (zwischen 1900 und 2099) ";
const std::string retry = "Korrigieren Sie die Eingabe";

std::pair<int, int> at(int row, int column) { return {row, column}; }

// A row as the terminal shows it: the pane's rows come without trailing blanks.
std::string shown(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class EntryInTerminal : public testing::Test {
protected:
    void SetUp() override {
        if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
        session = std::make_unique<TmuxSession>(dir.path, shellQuote(zeblorinBinary));
        ASSERT_TRUE(session->waitForText("Startjahr")) << "the dialog did not appear";
        session->waitUntilProgramWaits();
    }

    // Row `number` (1-based) of the terminal, trailing blanks removed.
    std::string row(int number) {
        std::vector<std::string> rows = session->rows();
        return number <= static_cast<int>(rows.size()) ? rows[static_cast<size_t>(number - 1)] : "";
    }
    void type(const std::string& text) { session->typeAndWait(text); }
    // Each key on its own, read before the next one is sent, so that a key sent as
    // an escape sequence is never run together with the next one.
    void press(const std::string& keys) { session->pressAndWait(keys); }
    // Both years accepted: the listing comes, and the run ends normally.
    void expectNormalEnd() {
        EXPECT_TRUE(session->waitForText("nur mischen!"));
        EXPECT_EQ(session->waitForExit(), 0);
        EXPECT_TRUE(fileExists(dir.file("OSTERN.ADB")));
    }

    TempDir dir;
    std::unique_ptr<TmuxSession> session;
};

TEST_F(EntryInTerminal, EchoesFromThePromptAndLeavesTheTerminalAsItWas) {
    EXPECT_EQ(row(5), shown("    " + startPrompt));
    EXPECT_EQ(session->cursor(), at(5, 40));
    type("2024");
    EXPECT_EQ(row(5), "    " + startPrompt + "2024");
    EXPECT_EQ(session->cursor(), at(5, 44));
    press("Enter");
    EXPECT_EQ(row(6), shown("    " + endPrompt));
    EXPECT_EQ(session->cursor(), at(6, 40));
    type("2024");
    press("Enter");
    expectNormalEnd();
    EXPECT_EQ(row(8), "    Ich erstelle OSTERN.ADB...");
    EXPECT_EQ(session->settingsAfter(), session->settingsBefore());
}

TEST_F(EntryInTerminal, EditingKeysCorrectTheEntry) {
    type("x20y4");
    press("Home");
    press("DC");  // Delete at the cursor: "20y4"
    press("End");
    press("Left");
    press("BSpace");  // left of the cursor: "204", the cursor behind "20"
    EXPECT_EQ(row(5), "    " + startPrompt + "204");
    EXPECT_EQ(session->cursor(), at(5, 42));
    type("1");  // overwrite at first: "201"
    press("Left");
    press("IC");
    type("2");  // insert mode: "2021"
    EXPECT_EQ(row(5), "    " + startPrompt + "2021");
    EXPECT_EQ(session->cursor(), at(5, 43));
    press("Right");
    press("Right");  // beyond the end: only the bell
    EXPECT_EQ(row(5), "    " + startPrompt + "2021");
    EXPECT_EQ(session->cursor(), at(5, 44));
    press("Enter");
    EXPECT_EQ(session->cursor(), at(6, 40));
    type("2021");
    press("Enter");
    expectNormalEnd();
    EXPECT_NE(row(5).find("2021"), std::string::npos);
}

TEST_F(EntryInTerminal, EscClearsTheEntry) {
    type("1234");
    press("Left");
    press("Escape");
    EXPECT_EQ(row(5), shown("    " + startPrompt));
    EXPECT_EQ(session->cursor(), at(5, 40));
    type("2024");
    press("Enter");
    type("2024");
    press("Enter");
    expectNormalEnd();
    EXPECT_EQ(row(5), "    " + startPrompt + "2024");
}

TEST_F(EntryInTerminal, LettersAreAnsweredBelowTheEntryAndAskedAgainInColumn1) {
    type("abc");
    press("Enter");
    EXPECT_EQ(row(5), "    " + startPrompt + "abc");
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(row(7), retry);
    EXPECT_EQ(row(8), shown(startPrompt));
    EXPECT_EQ(session->cursor(), at(8, 36));
    type("2024");
    press("Enter");
    // The end year is still asked in row 6, over the empty row.
    EXPECT_EQ(row(6), shown("    " + endPrompt));
    EXPECT_EQ(session->cursor(), at(6, 40));
    type("2024");
    press("Enter");
    expectNormalEnd();
}

TEST_F(EntryInTerminal, AnEndYearBeyondTheIntegerRangeIsAnOverflow) {
    type("2024");
    press("Enter");
    type("40000");
    press("Enter");
    EXPECT_EQ(row(6), "    " + endPrompt + "40000");
    EXPECT_EQ(row(7), "");
    EXPECT_EQ(row(8),
              "\xc3\x9c"
              "berlauf");
    EXPECT_EQ(row(9), retry);
    EXPECT_EQ(row(10), shown(endPrompt));
    EXPECT_EQ(session->cursor(), at(10, 36));
    type("2025");
    press("Enter");
    expectNormalEnd();
}

TEST_F(EntryInTerminal, AStartYearOutOfRangeRedrawsTheDialog) {
    type("1899");
    press("Enter");
    EXPECT_EQ(row(2), "    Osternabh\xc3\xa4ngige Feiertage");
    EXPECT_EQ(row(5), shown("    " + startPrompt));
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(session->cursor(), at(5, 40));
    type("2099");
    press("Enter");
    type("2099");
    press("Enter");
    expectNormalEnd();
}

TEST_F(EntryInTerminal, ALongEntryGoesOnOverTheNextRow) {
    const std::string text = std::string(41, 'a') + std::string(59, 'b');  // row 5 from column 40, row 6
    type(text);
    EXPECT_EQ(row(5), "    " + startPrompt + text.substr(0, 41));
    EXPECT_EQ(row(6), text.substr(41));
    EXPECT_EQ(session->cursor(), at(6, 60));
    press("Home");
    EXPECT_EQ(session->cursor(), at(5, 40));
    press("End");
    press("Left");
    for (int i = 0; i < 58; ++i) session->press("Left");
    press("Left");
    EXPECT_EQ(session->cursor(), at(5, 80));
    press("DC");  // row 6 moves up by one cell, over the end of row 5
    EXPECT_EQ(row(5), "    " + startPrompt + text.substr(0, 40) + "b");
    EXPECT_EQ(row(6), std::string(58, 'b'));
    // The entry is no number; the answer starts below its last row.
    press("Enter");
    EXPECT_EQ(row(7), "");
    EXPECT_EQ(row(8), retry);
    EXPECT_EQ(row(9), shown(startPrompt));
    EXPECT_EQ(session->cursor(), at(9, 36));
}

TEST_F(EntryInTerminal, AnEntryAtTheBottomScrollsTheScreen) {
    // Each rejected entry moves the prompt three rows down: rows 5, 8, ..., 23, then
    // the screen scrolls and the prompt stays in row 24.
    for (int i = 0; i < 7; ++i) {
        type("abc");
        press("Enter");
    }
    EXPECT_EQ(row(24), shown(startPrompt));
    EXPECT_EQ(row(23), retry);
    EXPECT_EQ(session->cursor(), at(24, 36));
    const std::string text(100, '7');  // 45 cells in the prompt's row, 55 in the next
    type(text);
    EXPECT_EQ(row(23), startPrompt + text.substr(0, 45));
    EXPECT_EQ(row(24), text.substr(45));
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(session->cursor(), at(24, 56));
    press("Home");
    EXPECT_EQ(session->cursor(), at(23, 36));
    press("Escape");
    EXPECT_EQ(row(23), shown(startPrompt));
    EXPECT_EQ(row(24), "");
    type("2024");
    press("Enter");
    // The end year goes to row 6, column 5, over what stands there.
    EXPECT_EQ(session->cursor(), at(6, 40));
    type("2024");
    press("Enter");
    expectNormalEnd();
}

}  // namespace
