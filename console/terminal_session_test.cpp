#include "console/terminal_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/charset_host.h"

namespace {

// A listing line as the listing writes it: the row, then its line end.
void listLine(TerminalSession& session, int number) {
    session.putText("    line " + std::to_string(number));
    session.putLineEnd();
}

// The lines of the plain form's bytes that name a listed line, in order.
std::vector<int> listedLines(const std::string& bytes) {
    std::vector<int> numbers;
    for (size_t at = bytes.find("line "); at != std::string::npos; at = bytes.find("line ", at + 1))
        numbers.push_back(std::stoi(bytes.substr(at + 5)));
    return numbers;
}

struct SessionCase {
    const char* what;
    int lines;             // listed before the window changes
    size_t sentOfPending;  // bytes of the pending output that reached the terminal first (npos: all)
    WindowSize after;
    TerminalPhase phase;
    int firstOwed;  // the first line the plain form shows again; 0: none
};

// What the terminal is sent after the window changes, against a byte sink: the
// plain form shows every row the terminal has not got, and none it has.
const SessionCase sessionCases[] = {
    {"everything sent, then too small", 60, std::string::npos, {20, 60}, TerminalPhase::showingPlain, 0},
    {"nothing sent, then too small", 60, 0, {20, 60}, TerminalPhase::showingPlain, 1},
    {"a part sent, then too small", 60, 500, {20, 60}, TerminalPhase::showingPlain, -1},
    {"a part sent, then larger", 60, 500, {30, 90}, TerminalPhase::showingModel, 0},
};

TEST(TerminalSession, ATooSmallWindowShowsTheRowsTheTerminalHasNotGotAndNoOther) {
    startCharacterSet();
    for (const SessionCase& c : sessionCases) {
        SCOPED_TRACE(c.what);
        TerminalSession session;
        session.start(OutputMode::terminal, {25, 80});
        session.sent(session.out.size());
        for (int line = 1; line <= c.lines; ++line) listLine(session, line);
        session.present();
        const size_t sent = c.sentOfPending == std::string::npos ? session.out.size() : c.sentOfPending;
        // The lines whose scroll went out with the bytes sent.
        const std::vector<int> delivered = listedLines(session.out.substr(0, sent));
        session.sent(sent);
        session.change(TerminalEvent::resize, c.after);
        EXPECT_EQ(session.phase, c.phase);
        if (c.phase != TerminalPhase::showingPlain) continue;
        const std::vector<int> shown = listedLines(session.out);
        ASSERT_FALSE(shown.empty());
        // From the first row the terminal has not got on, in order, down to the
        // cursor: no row twice, none missing.
        const int scrolledOff = c.lines - (scrollingRows - 1);
        int expectedFirst = c.firstOwed;
        if (expectedFirst < 0) expectedFirst = static_cast<int>(session.scrollsDelivered) + 1;
        if (expectedFirst == 0) expectedFirst = scrolledOff + 1;
        EXPECT_EQ(shown.front(), expectedFirst);
        for (size_t k = 1; k < shown.size(); ++k) EXPECT_EQ(shown[k], shown[k - 1] + 1);
        EXPECT_EQ(shown.back(), c.lines);
        if (c.sentOfPending != std::string::npos && c.sentOfPending > 0) {
            // What went out is not sent again: the rows owed follow the last one
            // whose scroll the terminal got.
            EXPECT_GT(session.scrollsDelivered, 0);
            EXPECT_LT(session.scrollsDelivered, scrolledOff);
            EXPECT_FALSE(delivered.empty());
        }
    }
}

}  // namespace
