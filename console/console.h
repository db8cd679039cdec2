#pragma once

#include <cstdint>
#include <string_view>

// The console of the dialog and the listing: an 80 x 25 text screen of code page
// 437 cells with one cursor, and a keyboard line entry. Rows and columns count from 1.

// Decides once whether standard input and output are the console, sets up the
// character set and, on a terminal keyboard, raw mode (Ctrl-C becomes a key).
void startConsole();
bool standardInputIsConsole();
bool standardOutputIsConsole();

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

// Write the prompt, read one entry and return it as a number of the entry's type.
// A bad entry is answered on the screen and asked again; Ctrl-C ends the program.
float readSingle(std::string_view prompt);
int16_t readInteger(std::string_view prompt);

// For the endings.

// Report text at the cursor, moving it as ordinary output does; CR goes to column 1,
// LF to the next row. Everything the screen had pending goes out first.
void writeDirect(std::string_view text);
// Whether standard output has refused a write; nothing more is sent to it then.
bool consoleOutputBroken();
// Hands everything pending to the terminal or the transcript.
void flushConsole();
// Discards every key already typed (a terminal keyboard only).
void discardPendingKeys();
// Waits for one key, not echoed; any key will do.
void waitForAnyKey();
// Gives the terminal back its settings, a visible cursor and a full scroll region,
// leaving the cursor where the screen has it. Safe to call more than once.
void restoreConsole();
