#pragma once

#include <string_view>

// The console's output: an 80 x 25 text screen of code page 437 cells with one
// cursor. Rows and columns count from 1. Every operation acts on one screen model;
// the terminal renderer or the transcript then brings standard output up to it.

// All 25 rows blank, cursor to row 1, column 1.
void clearScreen();
// A sound; nothing shown, cursor unchanged.
void ringBell();
// row 1 to 24, column 1 to 80.
void setCursor(int row, int column);
// Each byte replaces one cell; after column 80 the text goes on in the next row;
// below row 24 rows 1 to 24 scroll up. A line end goes to column 1 of the next row.
void writeText(std::string_view text, bool lineEnd);
// A blank ("-" if negative), the value with at most 7 significant digits, a blank.
void writeNumber(float value);
// Format "##.": the whole number right-aligned in two positions, then ".".
void writeFormatted(float value);

// Sends a terminal what it has not been sent yet, so that it draws while the
// program waits on something else (the file's sync); a file or a pipe gets it
// with the rest.
void letTerminalCatchUp();

// For the endings.

// Report text at the cursor, moving it as ordinary output does; CR goes to column 1,
// LF to the next row. Everything the screen had pending goes out first.
void showEndingText(std::string_view text);
// Hands everything pending to the terminal or the transcript.
void flushConsole();
// Whether standard output has refused a write; nothing more is sent to it then
// but the terminal's restore, once more, at the end.
bool consoleOutputBroken();
