#include "console/terminal_session.h"

#include <gtest/gtest.h>

#include <string>

#include "console/charset_host.h"
#include "console/vt100_model_test.h"

namespace {

// A listing line as the listing writes it: the row, then its line end.
void listLine(TerminalSession& session, int number) {
    session.putText("    line " + std::to_string(number));
    session.putLineEnd();
}

// The listed lines a row of the terminal shows, as their numbers (0: none).
int listedLineOf(const std::array<uint32_t, vt100Columns>& cells) {
    std::string text;
    for (uint32_t cell : cells) text += cell < 0x80 ? static_cast<char>(cell) : '?';
    const size_t at = text.find("line ");
    return at == std::string::npos ? 0 : std::stoi(text.substr(at + 5));
}

// The listed lines in the terminal's scrollback and then on its screen, in order.
std::string listedLines(const Vt100Model& terminal) {
    std::string numbers;
    auto note = [&](const std::array<uint32_t, vt100Columns>& row) {
        if (const int number = listedLineOf(row)) numbers += std::to_string(number) + " ";
    };
    for (const auto& row : terminal.scrollback) note(row);
    for (const auto& row : terminal.cells) note(row);
    return numbers;
}

struct SessionCase {
    const char* what;
    int lines;             // listed before the window changes
    size_t sentOfPending;  // bytes of the pending output that reached the terminal first (npos: all)
    WindowSize after;      // 25 rows: the terminal here keeps its size
    TerminalPhase phase;
};

// What the terminal is sent after the window changes, against a terminal of its
// own with a scrollback: every listed line reaches it once and in order, whatever
// of the pending output went out before (a write the change cut short).
const SessionCase sessionCases[] = {
    {"everything sent, then too small", 60, std::string::npos, {25, 70}, TerminalPhase::showingPlain},
    {"nothing sent, then too small", 60, 0, {25, 70}, TerminalPhase::showingPlain},
    {"a part sent, then too small", 60, 500, {25, 70}, TerminalPhase::showingPlain},
    {"a part sent, then larger", 60, 500, {25, 100}, TerminalPhase::showingModel},
    {"nothing sent, then larger", 60, 0, {25, 100}, TerminalPhase::showingModel},
    {"a few lines, then larger", 5, 0, {25, 100}, TerminalPhase::showingModel},
};

TEST(TerminalSession, AChangeOfTheWindowBringsEveryListedLineOnceAndInOrder) {
    startCharacterSet();
    for (const SessionCase& c : sessionCases) {
        SCOPED_TRACE(c.what);
        Vt100Model terminal;
        TerminalSession session;
        session.start(OutputMode::terminal, {25, 80});
        ASSERT_TRUE(terminal.feed(session.pending())) << terminal.fault;
        session.sent(session.pending().size());
        for (int line = 1; line <= c.lines; ++line) listLine(session, line);
        session.present();
        const size_t sent = c.sentOfPending == std::string::npos ? session.pending().size() : c.sentOfPending;
        ASSERT_TRUE(terminal.feed(session.pending().substr(0, sent))) << terminal.fault;
        session.sent(sent);
        session.change(TerminalEvent::resize, c.after);
        EXPECT_EQ(session.currentPhase(), c.phase);
        ASSERT_TRUE(terminal.feed(session.pending())) << terminal.fault;
        std::string expected;
        for (int line = 1; line <= c.lines; ++line) expected += std::to_string(line) + " ";
        EXPECT_EQ(listedLines(terminal), expected);
    }
}

}  // namespace
