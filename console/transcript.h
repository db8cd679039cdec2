#pragma once

#include <string>
#include <string_view>

#include "console/charset_host.h"
#include "console/screen.h"

// The plain record of the screen for a file or a pipe: the rows in the order they
// are written, each line ended by one LF, no escape sequences. It follows where
// things are written on the screen model, not the bytes themselves.
struct Transcript {
    int row = 1;          // the screen row of the line being written; below 1 once scrolled away
    int column = 1;       // the next column in that line; 1 while the line is still empty
    long seenClears = 1;  // the screen's clearCount and scrollCount followed so far
    long seenScrolls = 0;

    // One byte as the screen shows it at (atRow, atColumn).
    void put(const Screen& screen, int atRow, int atColumn, uint8_t byte, std::string& out) {
        if (!goesOnLine(screen, atRow, atColumn)) placeAt(screen, atRow, atColumn, out);
        appendForm(byte, out);
        column = atColumn + 1;
    }
    // Bytes the screen shows side by side from (atRow, atColumn) on, all within that row.
    void putRow(const Screen& screen, int atRow, int atColumn, std::string_view text, std::string& out) {
        if (text.empty()) return;
        if (!goesOnLine(screen, atRow, atColumn)) placeAt(screen, atRow, atColumn, out);
        appendLocaleForms(text, out);
        column = atColumn + static_cast<int>(text.size());
    }
    // Text placed from (atRow, atColumn) on, column 1 of the next row after column 80.
    void mirror(const Screen& screen, int atRow, int atColumn, std::string_view text, std::string& out);
    // Goes on from the screen's cursor without writing anything: the terminal itself
    // has shown what lies before it (its own echo of an entry and its line end).
    void continueAtCursor(const Screen& screen) { continueAt(screen, screen.row, screen.column); }
    // Goes on from (atRow, atColumn) without writing anything: what lies before it
    // has been shown otherwise.
    void continueAt(const Screen& screen, int atRow, int atColumn);
    // The line ends up to the screen's cursor row, so the transcript ends with a line end.
    void finish(const Screen& screen, std::string& out);

private:
    // Nearly every byte goes on the line being written, right behind the last one,
    // on a screen that has neither been cleared nor scrolled since.
    bool goesOnLine(const Screen& screen, int atRow, int atColumn) const {
        return atRow == row && atColumn == column && screen.clearCount == seenClears &&
               screen.scrollCount == seenScrolls;
    }
    // The line ends and blanks that lead from the line being written to (atRow, atColumn).
    void placeAt(const Screen& screen, int atRow, int atColumn, std::string& out);
    static void appendForm(uint8_t byte, std::string& out) {
        if (formIsItself[byte])
            out.push_back(static_cast<char>(byte));
        else
            out.append(localeFormOf(byte));
    }
    // Brings row and column up to the clears and scrolls since; true where a clear
    // left a line with text behind, which the next write, or the end, ends.
    bool follow(const Screen& screen);
    void endLines(int count, std::string& out) const;
};
