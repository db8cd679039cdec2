// The terminal is driven from a copy of what it shows: every update compares the
// model with the rows of that copy changed since the last update and sends only the
// difference. The cursor is placed explicitly or moved by means whose effect is the
// same everywhere (cells sent again, CR, CR LF above the bottom of the scroll region),
// so nothing depends on how a terminal treats the column after the last (pending
// wrap) or on whether the tty adds a CR to a line feed.
//
// Everything the program ever sends to a terminal, and why:
//   ESC [ 0 m         default colours and attributes, before the first drawing and
//                     at every ending or suspension: the program draws in the
//                     terminal's defaults, whatever was set before it started
//   ESC [ ? 25 l      hide the cursor: it shows only while a key is awaited
//   ESC [ ? 25 h      show it again, for the key wait, at every ending and suspension
//   ESC [ H ESC [ 2 J clear the screen (the cursor goes home first)
//   ESC [ r ; c H     place the cursor before text or at the model's cursor
//   ESC [ r H         the same in column 1
//   CR, CR LF         to column 1 of the cursor's row or of the next row, above row 24
//   cells shown       sent again to go a few columns right, where that is shorter
//   ESC [ 1 ; 2 4 r   a scroll region of rows 1 to 24, so that row 25 never scrolls;
//                     set where the whole model is drawn on a blank window (it
//                     homes the cursor), or at the first scroll
//   LF at row 24      scroll rows 1 to 24 up by one, as the model did
//   ESC 7 ESC [ r ESC 8  the full scroll region back, at every ending and
//                     suspension, the cursor kept where it is (the reset homes it)
//   BEL               the bell of the dialog and of the entry (sent by the console)
//   text              the cells, each in the locale's characters
// Before the whole model is drawn anew (at the start, after a change of the window
// and after a stop), the console makes the window blank without a position of its
// own (console/terminal_session.cpp, blankWindow): ESC 7 ESC [ r ESC 8 (the full
// scroll region, the cursor kept), CR, ESC [ n A (up to the first row the model
// still has), ESC [ J (erase from there down), the rows the terminal was still
// owed as lines ended by CR LF, and line feeds that scroll the rest into the
// scrollback. A window too small for the model then gets ESC [ 0 m ESC [ H
// ESC [ ? 25 h and the plain form (console/plain_form.h): text, CR LF, ESC [ K and
// ESC [ n C.
#include "console/terminal_renderer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/charset_host.h"
#include "console/cursor_move.h"

namespace {

using Row = std::array<uint8_t, screenColumns>;

// The first and the last column (1-based) where two rows differ; first is 0 where
// they are equal. Eight cells are compared at a time.
int firstDifference(const Row& a, const Row& b) {
    for (size_t at = 0; at < a.size(); at += 8) {
        uint64_t wordA = 0;
        uint64_t wordB = 0;
        std::memcpy(&wordA, a.data() + at, 8);
        std::memcpy(&wordB, b.data() + at, 8);
        if (wordA == wordB) continue;
        size_t column = at;
        while (a[column] == b[column]) ++column;
        return static_cast<int>(column) + 1;
    }
    return 0;
}

int lastDifference(const Row& a, const Row& b) {
    for (size_t at = a.size(); at > 0; at -= 8) {
        uint64_t wordA = 0;
        uint64_t wordB = 0;
        std::memcpy(&wordA, a.data() + at - 8, 8);
        std::memcpy(&wordB, b.data() + at - 8, 8);
        if (wordA == wordB) continue;
        size_t column = at - 1;
        while (a[column] == b[column]) --column;
        return static_cast<int>(column) + 1;
    }
    return 0;
}

static_assert(screenColumns % 8 == 0, "rows are compared eight cells at a time");

}  // namespace

void TerminalRenderer::moveCursor(int row, int column, std::string& out) {
    appendCursorMove(cursor, row, column, shown.cellsOf(row), out);
    cursor = {row, column};
}

void TerminalRenderer::drawSpan(const Screen& screen, int row, int onRow, int first, int last, std::string& out) {
    moveCursor(onRow, first, out);
    const auto& from = screen.cellsOf(row);
    auto& to = shown.cellsOf(onRow);
    const auto count = static_cast<size_t>(last - first) + 1;
    appendLocaleForms(std::string_view(reinterpret_cast<const char*>(from.data()) + (first - 1), count), out);
    std::memcpy(to.data() + (first - 1), from.data() + (first - 1), count);
    // After the last column the terminal waits to wrap; its cursor is not known.
    cursor = last < screenColumns ? KnownCursor{onRow, last + 1} : KnownCursor{};
}

void TerminalRenderer::drawChanges(const Screen& screen, int row, int onRow, std::string& out) {
    const auto& from = screen.cellsOf(row);
    const auto& to = shown.cellsOf(onRow);
    const int first = firstDifference(from, to);
    if (first == 0) return;
    drawSpan(screen, row, onRow, first, lastDifference(from, to), out);
}

// A screen the model cleared since the last update is cleared on the terminal too;
// then every row is compared. Gives the change count from which rows are compared.
long TerminalRenderer::clearWhereCleared(const Screen& screen, std::string& out) {
    if (screen.clearCount == shownClears) return seenChanges;
    out += "\x1b[H\x1b[2J";
    shown.clear();
    shownClears = screen.clearCount;
    shownScrolls = screen.scrollCount;
    cursor = {1, 1};
    return 0;
}

// The model's scrolls since the last update, replayed on the terminal, so that the
// rows scrolled away reach its scrollback as they stood. Beyond a full window
// nothing of the old rows survives, and rewriting the changed rows is as short:
// then every row is compared. Gives the change count from which rows are compared.
long TerminalRenderer::replayScrolls(const Screen& screen, long since, std::string& out) {
    const long scrolls = screen.scrollCount - shownScrolls;
    shownScrolls = screen.scrollCount;
    if (scrolls >= scrollingRows) return 0;
    if (scrolls == 0) return since;
    if (!scrollRegionSet) {
        // Setting the region homes the cursor.
        out += "\x1b[1;24r";
        scrollRegionSet = true;
        cursor = {1, 1};
    }
    // What was written before the scroll is drawn where it stood then: the line
    // just finished on row 24 goes out from where the cursor already is.
    const int shift = static_cast<int>(scrolls);
    screen.forRowsChangedAfter(since, 1, scrollingRows - shift,
                               [&](int row) { drawChanges(screen, row, row + shift, out); });
    // A line feed scrolls from any column of row 24.
    if (cursor.row != scrollingRows) moveCursor(scrollingRows, 1, out);
    for (long i = 0; i < scrolls; ++i) {
        out += '\n';
        shown.scrollUp();
    }
    scrollsEndAt = out.size();
    // The tty may or may not add a carriage return to the line feed.
    cursor.column.reset();
    return since;
}

// The rows changed since `since`, each only where it differs from the terminal's.
void TerminalRenderer::drawChangedRows(const Screen& screen, long since, std::string& out) {
    if (screen.changeCount == since) return;
    screen.forRowsChangedAfter(since, 1, screenRows, [&](int row) { drawChanges(screen, row, row, out); });
}

// The whole model on the blank window, row after row, each reached by CR LF from
// the one above, down to the model's cursor or its last row written: no position
// but the window's top, so that a window shorter than it was said to be scrolls
// rows away (they reach the scrollback) instead of drawing them over each other.
// Row 25, outside the scroll region, has a position of its own.
void TerminalRenderer::drawInOrder(const Screen& screen, std::string& out) {
    auto lastWritten = [&](int row) {
        const auto& cells = screen.cellsOf(row);
        int last = screenColumns;
        while (last > 0 && cells[static_cast<size_t>(last - 1)] == ' ') --last;
        return last;
    };
    int lastRow = screen.row > scrollingRows ? scrollingRows : screen.row;
    for (int row = scrollingRows; row > lastRow; --row) {
        if (lastWritten(row) > 0) {
            lastRow = row;
            break;
        }
    }
    for (int row = 1; row <= lastRow; ++row) {
        if (row > 1) {
            out += "\r\n";
            cursor = {row, 1};
        }
        if (const int last = lastWritten(row); last > 0) drawSpan(screen, row, row, 1, last, out);
    }
    if (lastWritten(screenRows) > 0) drawChanges(screen, screenRows, screenRows, out);
}

void TerminalRenderer::present(const Screen& screen, std::string& out) {
    if (!started) {
        out += "\x1b[0m";
        // The cursor stays hidden while the program writes.
        if (cursorVisible) out += "\x1b[?25l";
        cursorVisible = false;
        started = true;
    }
    scrollsEndAt = std::string::npos;
    long since = clearWhereCleared(screen, out);
    if (drawInOrderNext) {
        drawInOrder(screen, out);
        since = screen.changeCount;
    }
    drawInOrderNext = false;
    since = replayScrolls(screen, since, out);
    drawChangedRows(screen, since, out);
    seenChanges = screen.changeCount;
    moveCursor(screen.row, screen.column, out);
}

void TerminalRenderer::setCursorVisible(bool visible, std::string& out) {
    if (visible == cursorVisible) return;
    out += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursorVisible = visible;
}

void TerminalRenderer::giveBack(const Screen& screen, std::string& out) {
    present(screen, out);
    if (!defaultsRestored) out += "\x1b[0m";
    defaultsRestored = true;
    if (scrollRegionSet) {
        // Resetting the region homes the cursor; it is put back where it was, with
        // no position of its own: the window may have changed meanwhile.
        out += "\0337\033[r\0338";
        scrollRegionSet = false;
    }
    moveCursor(screen.row, screen.column, out);
    setCursorVisible(true, out);
}

void TerminalRenderer::forgetOnBlankWindow(const Screen& screen, std::string& out) {
    const bool wasStarted = started;
    const bool visible = cursorVisible;
    *this = TerminalRenderer{};
    started = wasStarted;
    cursorVisible = visible;
    shownClears = screen.clearCount;
    shownScrolls = screen.scrollCount;
    // The region is set now, while the window is known to be blank and its rows
    // where this drawing puts them, not later, at the first scroll: by then the
    // window may have changed without saying so yet, and a position sent then would
    // write over rows the terminal has moved. From here on the listing goes out
    // as text, CR and LF alone.
    out += "\x1b[1;24r";
    scrollRegionSet = true;
    cursor = {1, 1};
    drawInOrderNext = true;
}

void TerminalRenderer::giveBackForStop(const Screen& screen, bool placeCursor, std::string& out) {
    // The region's reset homes the cursor; it goes back where it was.
    out += "\033[0m\0337\033[r\0338";
    if (placeCursor) moveCursor(screen.row, screen.column, out);
    out += "\x1b[?25h";
    *this = TerminalRenderer{};
}
