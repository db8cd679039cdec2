// A transcript turns positions on the screen into lines: a write further down
// becomes line ends, a write further right blanks, and a write at an earlier place
// (the screen cleared, or the cursor set back) starts a line of its own. Line ends
// are written only when something follows them, so the cursor may wander over
// blank rows without leaving traces.
#include "console/transcript.h"

#include "console/charset_host.h"

bool Transcript::follow(const Screen& screen) {
    bool lineLeft = false;
    if (screen.clearCount != seenClears) {
        seenClears = screen.clearCount;
        lineLeft = column > 1;
        // The cleared screen starts with row 1; only its own scrolls count.
        row = 1;
        column = 1;
        seenScrolls = screen.scrollCountAtClear;
    }
    // A scroll moves the line being written one row up with the rest of the screen.
    row -= static_cast<int>(screen.scrollCount - seenScrolls);
    seenScrolls = screen.scrollCount;
    return lineLeft;
}

void Transcript::endLines(int count, std::string& out) const { out.append(static_cast<size_t>(count), '\n'); }

void Transcript::placeAt(const Screen& screen, int atRow, int atColumn, std::string& out) {
    if (follow(screen)) endLines(1, out);
    if (atRow > row) {
        endLines(atRow - row, out);
        row = atRow;
        column = 1;
    } else if (atRow < row || atColumn < column) {
        if (column > 1) endLines(1, out);
        row = atRow;
        column = 1;
    }
    if (atColumn > column) out.append(static_cast<size_t>(atColumn - column), ' ');
    column = atColumn;
}

void Transcript::mirror(const Screen& screen, int atRow, int atColumn, std::string_view text, std::string& out) {
    for (char c : text) {
        if (atColumn > screenColumns) {
            ++atRow;
            atColumn = 1;
        }
        put(screen, atRow, atColumn++, static_cast<uint8_t>(c), out);
    }
}

void Transcript::continueAt(const Screen& screen, int atRow, int atColumn) {
    (void)follow(screen);  // what lies before (atRow, atColumn) has been shown
    row = atRow;
    column = atColumn;
}

void Transcript::finish(const Screen& screen, std::string& out) {
    if (follow(screen)) endLines(1, out);
    if (screen.row > row) {
        endLines(screen.row - row, out);
    } else if (column > 1) {
        endLines(1, out);
    }
    row = screen.row;
    column = 1;
}
