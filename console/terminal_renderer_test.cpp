/*
 * Checks the renderer end to end: bytes it makes from a Screen are fed to a Vt100Model, and the
 * emulated terminal is then compared with the Screen cell by cell. The fixture's screen, renderer
 * and terminal belong together for a whole test. The renderer sends only what differs from its
 * earlier output, so the terminal must get every byte in order before a comparison means anything.
 * Other tests look at the bytes themselves, for their exact form or their number.
 */
#include "console/terminal_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "console/charset_host.h"
#include "console/screen_script_test.h"
#include "console/vt100_model_test.h"

namespace {

// Cells are compared in their locale form, since the screen holds single bytes and the terminal
// what was printed. A failed ASSERT leaves only this function, so a caller that must stop needs
// ASSERT_NO_FATAL_FAILURE.
void expectShows(const Vt100Model& terminal, const Screen& screen) {
    ASSERT_EQ(terminal.fault, "");
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column)
            ASSERT_EQ(terminal.at(row, column), packedCharacter(localeFormOf(screen.at(row, column))))
                << "row " << row << " column " << column;
    EXPECT_EQ(terminal.row, screen.row);
    EXPECT_EQ(terminal.column, screen.column);
    // After a character in column 80 a VT100 keeps the cursor there and wraps on the next one; row
    // and column alone would not reveal that.
    EXPECT_FALSE(terminal.pendingWrap);
}

class TerminalRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LC_ALL", "C.UTF-8", 1);
        startCharacterSet();
    }
    Screen screen;
    TerminalRenderer renderer;
    Vt100Model terminal;

    void present() {
        std::string out;
        renderer.present(screen, out);
        feed(out);
    }
    void feed(const std::string& out) { ASSERT_TRUE(terminal.feed(out)) << terminal.fault; }
    void write(const std::string& text) {
        for (char c : text) screen.put(static_cast<uint8_t>(c));
    }
};

TEST_F(TerminalRendererTest, TheTerminalShowsTheModelAfterEveryUpdate) {
    // Random writes, line ends, moves and clears, shown now after each step and now
    // after many (more than a full window of scrolls included).
    std::mt19937 random(20240331);
    for (int step = 0; step < 3000; ++step) {
        // Of 100 values, 45 write text, 35 end lines, 17 move the cursor and 3 clear the screen.
        int what = static_cast<int>(random() % 100);
        if (what < 45) {
            std::string text(random() % 120, ' ');
            for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? random() % 256 : 'a' + random() % 26);
            write(text);
        } else if (what < 80) {
            // Runs one to four times: a remainder of 0 gives four line ends, 3 gives one.
            for (unsigned n = random() % 4; n < 4; ++n) screen.lineEnd();
        } else if (what < 97) {
            screen.moveTo(static_cast<int>(1 + random() % 25), static_cast<int>(1 + random() % 80));
        } else {
            screen.clear();
        }
        // About one step in five goes unshown, so its changes pile up for the next update.
        if (random() % 5 != 0) {
            present();
            ASSERT_NO_FATAL_FAILURE(expectShows(terminal, screen)) << "step " << step;
        }
    }
    EXPECT_FALSE(terminal.cursorVisible);
    EXPECT_EQ(terminal.bells, 0) << "the renderer never rings";
}

// Rewriting 23 rows of 26 characters after each scroll would take about 600 bytes a line, far
// above the 50 allowed.
TEST_F(TerminalRendererTest, AListingScrollsRatherThanRedrawing) {
    present();
    std::string out;
    for (int line = 0; line < 200; ++line) {
        write("    29. 3. 2024 Karfreitag");
        screen.lineEnd();
        renderer.present(screen, out);
    }
    feed(out);
    expectShows(terminal, screen);
    // Each line costs its text, a cursor position or two and a line feed.
    EXPECT_LT(out.size(), 200u * 50u);
    // The scroll region stays at rows 1 to 24 between updates, which keeps row 25 still; only
    // giveBack widens it.
    EXPECT_EQ(terminal.top, 1);
    EXPECT_EQ(terminal.bottom, 24);
}

TEST_F(TerminalRendererTest, AListedLineCostsLittleMoreThanItsText) {
    // The program updates the terminal after every field, as the listing writes it;
    // going on by the cells already shown, CR and LF beats a cursor position each time.
    for (bool lineFeedReturns : {false, true}) {
        Screen lines;
        TerminalRenderer lineRenderer;
        Vt100Model lineTerminal;
        // The renderer is not told of this setting, so its bytes must give the same picture either
        // way.
        lineTerminal.lineFeedReturns = lineFeedReturns;
        std::string out;
        lineRenderer.present(lines, out);
        // Leaves the first update's reset and clear out of the count.
        const size_t start = out.size();
        for (int line = 0; line < 100; ++line) {
            for (const char* field : {"    ", "29.", " 3.", " 2024 ", "Karfreitag"}) {
                for (const char* c = field; *c; ++c) lines.put(static_cast<uint8_t>(*c));
                lineRenderer.present(lines, out);
            }
            lines.lineEnd();
            lineRenderer.present(lines, out);
        }
        ASSERT_TRUE(lineTerminal.feed(out)) << lineTerminal.fault;
        expectShows(lineTerminal, lines);
        // 26 characters a line, a few more for the skipped blanks and the line end.
        EXPECT_LE(out.size() - start, 100u * 32u) << "line feed returns: " << lineFeedReturns;
    }
}

// The first 24 line ends scroll once; the next 30 scroll away every row the terminal had. The last
// line checks that ordinary scrolling still works afterwards.
TEST_F(TerminalRendererTest, MoreScrollsThanRowsAtOnce) {
    for (int line = 0; line < 24; ++line) {
        write("row " + std::to_string(line));
        screen.lineEnd();
    }
    present();
    for (int line = 0; line < 30; ++line) {
        write("new " + std::to_string(line));
        screen.lineEnd();
    }
    present();
    expectShows(terminal, screen);
    write("and one more");
    screen.lineEnd();
    present();
    expectShows(terminal, screen);
}

TEST_F(TerminalRendererTest, FirstUpdateResetsTheColoursClearsTheTerminalAndHidesTheCursor) {
    std::string out;
    renderer.present(screen, out);
    EXPECT_EQ(out, "\x1b[0m\x1b[?25l\x1b[H\x1b[2J");
}

TEST_F(TerminalRendererTest, CursorShowsOnlyWhenAsked) {
    present();
    std::string out;
    renderer.setCursorVisible(true, out);
    EXPECT_EQ(out, "\x1b[?25h");
    // The string is not emptied in between, so an equal result proves that nothing was added.
    renderer.setCursorVisible(true, out);
    EXPECT_EQ(out, "\x1b[?25h") << "nothing sent when nothing changes";
    feed(out);
    EXPECT_TRUE(terminal.cursorVisible);
}

TEST_F(TerminalRendererTest, RestoreGivesBackTheFullRegionAndAVisibleCursor) {
    present();
    screen.moveTo(24, 1);
    write("bottom line");
    screen.lineEnd();
    // Setting a scroll region homes a VT100's cursor, so a position away from the corner shows
    // whether giveBack puts it back. The scroll before it is still unsent and must go out too.
    screen.moveTo(10, 7);
    std::string out;
    renderer.giveBack(screen, out);
    feed(out);
    expectShows(terminal, screen);
    EXPECT_EQ(terminal.top, 1);
    EXPECT_EQ(terminal.bottom, 25);
    EXPECT_TRUE(terminal.cursorVisible);
    std::string again;
    renderer.giveBack(screen, again);
    EXPECT_EQ(again, "") << "a second restore sends nothing";
}

}  // namespace
