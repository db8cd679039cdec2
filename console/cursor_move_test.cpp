/*
 * Runs appendCursorMove over a table of moves, all against one fixed row of text, and compares the
 * bytes exactly, so a longer sequence reaching the same cell fails too.
 */
#include "console/cursor_move.h"

#include <gtest/gtest.h>

#include <cstring>

#include "console/charset_host.h"

namespace {

struct MoveCase {
    const char* what;
    // Empty braces leave row and column unknown; {5, {}} leaves only the column unknown.
    KnownCursor from;
    int row;
    int column;
    const char* bytes;
};

// The terminal shows "Startjahr 19" on every row.
ScreenRow shownRow() {
    ScreenRow row{};
    row.fill(' ');
    std::memcpy(row.data(), "Startjahr 19", 12);
    return row;
}

// From (5, 7) to (5, 9) the cells "ah" take 2 bytes against 6 for a position.
const MoveCase moveCases[] = {
    {"already there", {5, 7}, 5, 7, ""},
    {"unknown: a position", {}, 5, 7, "\x1b[5;7H"},
    {"unknown, column 1: no column", {}, 12, 1, "\x1b[12H"},
    {"a few columns right: the cells again", {5, 7}, 5, 9, "ah"},
    {"far right: a position", {5, 1}, 5, 40, "\x1b[5;40H"},
    {"back to column 1: CR", {5, 7}, 5, 1, "\r"},
    {"left, near the start: CR and the cells", {5, 7}, 5, 3, "\rSt"},
    {"column unknown on the row: CR first", {5, {}}, 5, 2, "\rS"},
    {"one row down: CR LF", {5, 7}, 6, 1, "\r\n"},
    {"one row down, a few columns in", {5, 7}, 6, 4, "\r\nSta"},
    {"one row down onto row 25: never by a line feed", {24, 3}, 25, 1, "\x1b[25H"},
    {"two rows down: a position", {5, 7}, 7, 1, "\x1b[7H"},
    {"up: a position", {9, 1}, 8, 1, "\x1b[8H"},
};

TEST(CursorMove, TheShortestBytesThatAreTheSameOnEveryTerminal) {
    // Resent cells are measured and written in their locale form, so the character set comes
    // first.
    startCharacterSet();
    const ScreenRow row = shownRow();
    for (const MoveCase& c : moveCases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, because appendCursorMove only appends.
        std::string out;
        appendCursorMove(c.from, c.row, c.column, row, out);
        EXPECT_EQ(out, c.bytes);
    }
}

}  // namespace
