#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"

// Shared between the output side (screen, renderer, transcript, character set) and
// the input side (keys, line entry) of the console. Not for use outside console/.

// The one screen model; the renderer and the transcript follow it.
Screen& consoleScreen();

// How the screen reaches standard output.
enum class OutputMode {
    terminal,    // VT100/xterm sequences that make the terminal show the model
    transcript,  // plain lines, no escape sequences, no bells (a file, a pipe, TERM=dumb)
};
OutputMode consoleOutputMode();

// Brings the terminal up to the model (cells and cursor), into the output buffer.
// Does nothing in transcript mode.
void presentScreen();
// Shows the cursor while a key is awaited, hides it while the program writes.
void setCursorVisible(bool visible);
// Writes text into the transcript as if written on the screen from (row, column);
// used for the final text of an entry. Does nothing in terminal mode.
void mirrorToTranscript(int row, int column, std::string_view text);
// The terminal has echoed an entry and its line end itself (a terminal that keeps
// its own line editing): the transcript goes on from the cursor.
void entryEchoedByTerminal();

// Character set. Inside the program text is code page 437; outside it is the
// locale's character set (UTF-8 for a UTF-8 or plain C/POSIX locale).
void startCharacterSet();
// Whether the locale's character set is UTF-8.
bool localeIsUtf8();
// The locale's bytes for one code page 437 byte.
std::string_view localeFormOf(uint8_t cp437);
// The code page 437 byte whose locale form is exactly `bytes`, or -1. Sets
// *isPrefix when `bytes` begins a longer locale form (read more bytes).
int cp437FromLocale(std::string_view bytes, bool* isPrefix);

// The input side's part of startConsole: raw mode on a terminal keyboard.
void startKeyboard();

// The output side's part of restoreConsole and the input side's.
void restoreScreenTerminal();
void restoreKeyboard();

// Chosen once by startConsole; transcript until then.
void setConsoleOutputMode(OutputMode mode);

// The texts of writeNumber and writeFormatted.
std::string numberText(float value);
std::string formattedText(float value);
