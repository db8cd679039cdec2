#pragma once

#include <optional>
#include <string>

#include "console/screen.h"

// Where a terminal's cursor is, as far as the program knows. Its row may be known
// while its column is not: after a line feed, to which the tty may or may not add
// a carriage return.
struct KnownCursor {
    std::optional<int> row;
    std::optional<int> column;  // never without a row
    bool operator==(const KnownCursor&) const = default;
};

// Appends the shortest bytes that take the cursor from `from` to (row, column),
// both 1-based: nothing where it stands there already; a cursor position (which
// needs no column for column 1); or, where shorter, the cells the terminal already
// shows on that row (`shownRow`) sent again, from the cursor, after CR, or after
// CR LF one row down (only above row 25, inside the scroll region). The effect is
// the same on every terminal.
void appendCursorMove(const KnownCursor& from, int row, int column, const ScreenRow& shownRow, std::string& out);
