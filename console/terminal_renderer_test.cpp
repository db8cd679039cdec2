#include "console/terminal_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/charset_host.h"
#include "console/screen_script_test.h"

namespace {

// A small VT100 terminal of 25 x 80 that understands exactly what the renderer may
// send, and fails the test on anything else, including text that would rely on
// the terminal's wrap after column 80.
struct Terminal {
    std::vector<std::vector<std::string>> cells =
        std::vector<std::vector<std::string>>(25, std::vector<std::string>(80, " "));
    int row = 1;
    int column = 1;
    bool pendingWrap = false;
    int top = 1;
    int bottom = 25;
    bool cursorVisible = true;
    int bells = 0;

    void scrollRegion() {
        for (int r = top; r < bottom; ++r) cells[static_cast<size_t>(r - 1)] = cells[static_cast<size_t>(r)];
        cells[static_cast<size_t>(bottom - 1)].assign(80, " ");
    }

    void feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size();) {
            unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c == 0x1b) {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[');
                size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
                ASSERT_LT(end, bytes.size());
                control(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
            } else if (c == '\n') {
                pendingWrap = false;
                if (row == bottom)
                    scrollRegion();
                else if (row < 25)
                    ++row;
                ++i;
            } else if (c == '\a') {
                ++bells;
                ++i;
            } else {
                ASSERT_GE(c, 0x20) << "a control byte reached the terminal";
                ASSERT_NE(c, 0x7f) << "a control byte reached the terminal";
                size_t length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
                ASSERT_FALSE(pendingWrap) << "text relies on the wrap after column 80";
                cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] = bytes.substr(i, length);
                if (column == 80)
                    pendingWrap = true;
                else
                    ++column;
                i += length;
            }
        }
    }

    void control(const std::string& parameters, char final) {
        pendingWrap = false;
        if (parameters == "?25" && final == 'l') return void(cursorVisible = false);
        if (parameters == "?25" && final == 'h') return void(cursorVisible = true);
        int first = 0, second = 0;
        bool hasSecond = false;
        size_t semicolon = parameters.find(';');
        if (!parameters.empty()) first = std::atoi(parameters.c_str());
        if (semicolon != std::string::npos) {
            second = std::atoi(parameters.c_str() + semicolon + 1);
            hasSecond = true;
        }
        if (final == 'H') {
            row = first ? first : 1;
            column = hasSecond && second ? second : 1;
        } else if (final == 'J' && first == 2) {
            for (auto& cellRow : cells) cellRow.assign(80, " ");
        } else if (final == 'r') {
            top = first ? first : 1;
            bottom = hasSecond && second ? second : 25;
            row = 1;
            column = 1;
        } else {
            ADD_FAILURE() << "unexpected sequence ESC[" << parameters << final;
        }
    }
};

void expectShows(const Terminal& terminal, const Screen& screen) {
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column)
            ASSERT_EQ(terminal.cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)],
                      localeFormOf(screen.at(row, column)))
                << "row " << row << " column " << column;
    EXPECT_EQ(terminal.row, screen.row);
    EXPECT_EQ(terminal.column, screen.column);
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
    Terminal terminal;

    void present() {
        std::string out;
        renderer.present(screen, out);
        terminal.feed(out);
    }
    void write(const std::string& text) {
        for (char c : text) screen.put(static_cast<uint8_t>(c));
    }
};

TEST_F(TerminalRendererTest, TheTerminalShowsTheModelAfterEveryUpdate) {
    // Random writes, line ends, moves and clears, shown now after each step and now
    // after many (more than a full window of scrolls included).
    std::mt19937 random(20240331);
    for (int step = 0; step < 3000; ++step) {
        int what = static_cast<int>(random() % 100);
        if (what < 45) {
            std::string text(random() % 120, ' ');
            for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? random() % 256 : 'a' + random() % 26);
            write(text);
        } else if (what < 80) {
            for (unsigned n = random() % 4; n < 4; ++n) screen.lineEnd();
        } else if (what < 97) {
            screen.moveTo(static_cast<int>(1 + random() % 25), static_cast<int>(1 + random() % 80));
        } else {
            screen.clear();
        }
        if (random() % 5 != 0) {
            present();
            ASSERT_NO_FATAL_FAILURE(expectShows(terminal, screen)) << "step " << step;
        }
    }
    EXPECT_FALSE(terminal.cursorVisible);
}

TEST_F(TerminalRendererTest, AListingScrollsRatherThanRedrawing) {
    present();
    std::string out;
    for (int line = 0; line < 200; ++line) {
        write("    29. 3. 2024 Karfreitag");
        screen.lineEnd();
        renderer.present(screen, out);
    }
    terminal.feed(out);
    expectShows(terminal, screen);
    // Each line costs its text, a cursor position or two and a line feed.
    EXPECT_LT(out.size(), 200u * 50u);
    EXPECT_EQ(terminal.top, 1);
    EXPECT_EQ(terminal.bottom, 24);
}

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

TEST_F(TerminalRendererTest, FirstUpdateClearsTheTerminalAndHidesTheCursor) {
    std::string out;
    renderer.present(screen, out);
    EXPECT_EQ(out, "\x1b[?25l\x1b[H\x1b[2J");
}

TEST_F(TerminalRendererTest, CursorShowsOnlyWhenAsked) {
    present();
    std::string out;
    renderer.setCursorVisible(true, out);
    EXPECT_EQ(out, "\x1b[?25h");
    renderer.setCursorVisible(true, out);
    EXPECT_EQ(out, "\x1b[?25h") << "nothing sent when nothing changes";
    terminal.feed(out);
    EXPECT_TRUE(terminal.cursorVisible);
}

TEST_F(TerminalRendererTest, RestoreGivesBackTheFullRegionAndAVisibleCursor) {
    present();
    screen.moveTo(24, 1);
    write("bottom line");
    screen.lineEnd();
    screen.moveTo(10, 7);
    std::string out;
    renderer.restore(screen, out);
    terminal.feed(out);
    expectShows(terminal, screen);
    EXPECT_EQ(terminal.top, 1);
    EXPECT_EQ(terminal.bottom, 25);
    EXPECT_TRUE(terminal.cursorVisible);
    std::string again;
    renderer.restore(screen, again);
    EXPECT_EQ(again, "") << "a second restore sends nothing";
}

}  // namespace
