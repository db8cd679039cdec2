// The terminal is driven from a copy of what it shows: every update compares the
// model with that copy and sends only the difference. Text is always placed with an
// explicit cursor position, so nothing depends on how a terminal treats the column
// after the last (pending wrap) or on how the tty translates a line feed.
//
// Everything the program ever sends to a terminal, and why:
//   ESC [ 0 m         default colours and attributes, before the first drawing and
//                     at every ending or suspension: the program draws in the
//                     terminal's defaults, whatever was set before it started
//   ESC [ ? 25 l      hide the cursor: it shows only while a key is awaited
//   ESC [ ? 25 h      show it again, for the key wait, at every ending and suspension
//   ESC [ H ESC [ 2 J clear the screen (the cursor goes home first)
//   ESC [ r ; c H     place the cursor before text or at the model's cursor
//   ESC [ 1 ; 2 4 r   a scroll region of rows 1 to 24, so that row 25 never scrolls;
//                     set on the first scroll only (it homes the cursor)
//   LF at row 24      scroll rows 1 to 24 up by one, as the model did
//   ESC [ r           the full scroll region back, at every ending and suspension,
//                     and before a full repaint (homes the cursor)
//   CR LF             the rows of the model as plain lines, at an ending in a window
//                     too small for it
//   BEL               the bell of the dialog and of the entry (sent by the console)
//   text              the cells, each in the locale's characters
#include "console/terminal_renderer.h"

#include <algorithm>
#include <cstring>

#include "console/charset_host.h"

namespace {

void appendNumber(int value, std::string& out) { out += std::to_string(value); }

}  // namespace

void TerminalRenderer::moveCursor(int row, int column, std::string& out) {
    if (row == cursorRow && column == cursorColumn) return;
    out += "\x1b[";
    appendNumber(row, out);
    out += ';';
    appendNumber(column, out);
    out += 'H';
    cursorRow = row;
    cursorColumn = column;
}

void TerminalRenderer::drawSpan(const Screen& screen, int row, int first, int last, std::string& out) {
    moveCursor(row, first, out);
    auto& from = screen.cells[static_cast<size_t>(row - 1)];
    auto& to = shown.cells[static_cast<size_t>(row - 1)];
    for (int column = first; column <= last; ++column) {
        uint8_t byte = from[static_cast<size_t>(column - 1)];
        out += localeFormOf(byte);
        to[static_cast<size_t>(column - 1)] = byte;
    }
    // After the last column the terminal waits to wrap; its cursor is not known.
    cursorColumn = last < screenColumns ? last + 1 : 0;
    if (cursorColumn == 0) cursorRow = 0;
}

void TerminalRenderer::present(const Screen& screen, std::string& out) {
    if (shownClears == 0) out += "\x1b[0m";
    if (shownClears == 0 && cursorVisible) {
        // The cursor stays hidden while the program writes.
        out += "\x1b[?25l";
        cursorVisible = false;
    }
    if (screen.clearCount != shownClears) {
        out += "\x1b[H\x1b[2J";
        shown.clear();
        shownClears = screen.clearCount;
        shownScrolls = screen.scrollCount;
        cursorRow = 1;
        cursorColumn = 1;
    }
    long scrolls = screen.scrollCount - shownScrolls;
    shownScrolls = screen.scrollCount;
    // A few scrolls are replayed on the terminal; beyond a full window nothing of the
    // old rows survives, and rewriting the changed rows is as short.
    if (scrolls > 0 && scrolls < scrollingRows) {
        if (!scrollRegionSet) {
            // Setting the region homes the cursor.
            out += "\x1b[1;24r";
            scrollRegionSet = true;
            cursorRow = 1;
            cursorColumn = 1;
        }
        moveCursor(scrollingRows, 1, out);
        for (long i = 0; i < scrolls; ++i) {
            out += '\n';
            shown.scrollUp();
        }
        // The tty may or may not add a carriage return to the line feed.
        cursorColumn = 0;
    }
    for (int row = 1; row <= screenRows; ++row) {
        auto& from = screen.cells[static_cast<size_t>(row - 1)];
        auto& to = shown.cells[static_cast<size_t>(row - 1)];
        if (std::memcmp(from.data(), to.data(), from.size()) == 0) continue;
        int first = 1;
        while (from[static_cast<size_t>(first - 1)] == to[static_cast<size_t>(first - 1)]) ++first;
        int last = screenColumns;
        while (from[static_cast<size_t>(last - 1)] == to[static_cast<size_t>(last - 1)]) --last;
        drawSpan(screen, row, first, last, out);
    }
    moveCursor(screen.row, screen.column, out);
}

void TerminalRenderer::setCursorVisible(bool visible, std::string& out) {
    if (visible == cursorVisible) return;
    out += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursorVisible = visible;
}

void TerminalRenderer::restore(const Screen& screen, std::string& out) {
    present(screen, out);
    if (!defaultsRestored) out += "\x1b[0m";
    defaultsRestored = true;
    if (scrollRegionSet) {
        // Resetting the region homes the cursor too.
        out += "\x1b[r";
        scrollRegionSet = false;
        cursorRow = 1;
        cursorColumn = 1;
    }
    moveCursor(screen.row, screen.column, out);
    setCursorVisible(true, out);
}

void TerminalRenderer::forget(std::string& out) {
    if (scrollRegionSet) out += "\x1b[r";
    *this = TerminalRenderer{};
}

void TerminalRenderer::release(const Screen& screen, bool placeCursor, std::string& out) {
    out += "\x1b[0m\x1b[r";
    if (placeCursor) {
        cursorRow = 0;
        moveCursor(screen.row, screen.column, out);
    }
    out += "\x1b[?25h";
    *this = TerminalRenderer{};
}

void TerminalRenderer::showNotice(const std::string_view* lines, int count, int rows, int columns, std::string& out) {
    out += "\x1b[0m\x1b[r\x1b[?25l\x1b[H\x1b[2J";
    for (int line = 0; line < count && line < rows; ++line) {
        cursorRow = 0;
        moveCursor(line + 1, 1, out);
        std::string_view text = lines[line].substr(0, static_cast<size_t>(columns > 0 ? columns : 0));
        for (char c : text) out += localeFormOf(static_cast<uint8_t>(c));
    }
    *this = TerminalRenderer{};
    cursorVisible = false;
    shownClears = -1;  // not the model's: the next present clears and draws it all
}

void TerminalRenderer::restoreAsLines(const Screen& screen, std::string& out) {
    out += "\x1b[0m\x1b[r\x1b[H\x1b[2J";
    int lastRow = screen.column > 1 ? screen.row : screen.row - 1;
    for (int row = scrollingRows; row > lastRow; --row) {
        auto& cells = screen.cells[static_cast<size_t>(row - 1)];
        if (std::any_of(cells.begin(), cells.end(), [](uint8_t cell) { return cell != ' '; })) lastRow = row;
    }
    for (int row = 1; row <= lastRow; ++row) {
        auto& cells = screen.cells[static_cast<size_t>(row - 1)];
        int last = screenColumns;
        while (last > 0 && cells[static_cast<size_t>(last - 1)] == ' ') --last;
        for (int column = 1; column <= last; ++column) out += localeFormOf(cells[static_cast<size_t>(column - 1)]);
        out += "\r\n";
    }
    out += "\x1b[?25h";
    *this = TerminalRenderer{};
}
