#pragma once

#include <string>
#include <string_view>

#include "console/cursor_move.h"
#include "console/screen.h"

// Makes a VT100/xterm-compatible terminal show the screen model, by appending
// escape sequences and text in the locale's character set to an output string.
struct TerminalRenderer {
    Screen shown;           // what the terminal shows, as far as this renderer drew it
    long shownClears = 0;   // the model's clearCount last drawn
    long shownScrolls = 0;  // the model's scrollCount last drawn
    // Where in `out` the last present's replayed scrolls end (npos: it replayed
    // none): once the bytes up to there are out, their rows are the terminal's.
    size_t scrollsEndAt = std::string::npos;
    KnownCursor cursor;         // the terminal's cursor, as far as it is known
    bool cursorVisible = true;  // a terminal starts with its cursor shown
    bool scrollRegionSet = false;
    long seenChanges = 0;           // the model's changeCount last drawn; 0 compares every row
    bool defaultsRestored = false;  // restore has sent the default colours
    bool started = false;           // the default colours have been sent, the cursor hidden
    bool drawInOrderNext = false;   // the window is blank: the next present draws row after row

    // Brings the terminal up to the model: scrolls, changed cells, cursor.
    void present(const Screen& screen, std::string& out);
    void setCursorVisible(bool visible, std::string& out);
    // Gives the terminal back a full scroll region and a visible cursor, the cursor
    // where the model has it.
    void giveBack(const Screen& screen, std::string& out);
    // The terminal's window has been made blank, its cursor at its top
    // (console/terminal_session.cpp): sets the scroll region, and the next present
    // draws every row of the model.
    void forgetOnBlankWindow(const Screen& screen, std::string& out);
    // Gives the terminal back for a while (the run is suspended): default colours, a
    // full scroll region, the cursor shown (where the model has it, if `placeCursor`);
    // what the terminal shows is forgotten.
    void giveBackForStop(const Screen& screen, bool placeCursor, std::string& out);

private:
    // The three steps of present.
    long clearWhereCleared(const Screen& screen, std::string& out);
    long replayScrolls(const Screen& screen, long since, std::string& out);
    void drawChangedRows(const Screen& screen, long since, std::string& out);
    void drawInOrder(const Screen& screen, std::string& out);
    void moveCursor(int row, int column, std::string& out);
    void drawSpan(const Screen& screen, int row, int onRow, int first, int last, std::string& out);
    // Draws what differs between the model's row and the terminal's row `onRow`.
    void drawChanges(const Screen& screen, int row, int onRow, std::string& out);
};
