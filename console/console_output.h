#pragma once

#include <string_view>

#include "console/entry.h"
#include "console/line_editor.h"
#include "console/screen.h"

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

// For the rest of the console.

// How the screen reaches standard output.
enum class OutputMode {
    terminal,    // VT100/xterm sequences that make the terminal show the model
    transcript,  // plain lines, no escape sequences, no bells (a file, a pipe, TERM=dumb)
};
// Chosen once by startConsole; transcript until then.
void setConsoleOutputMode(OutputMode mode);
OutputMode consoleOutputMode();

// The one screen model; the renderer and the transcript follow it.
Screen& consoleScreen();
// Brings the terminal up to the model (cells and cursor), into the output buffer.
// Does nothing in transcript mode.
void presentScreen();
// Shows the cursor while a key is awaited, hides it while the program writes.
void setCursorVisible(bool visible);
// Writes text into the transcript as if written on the screen from (row, column);
// used for the final text of an entry. Does nothing while the terminal shows the
// model.
void mirrorToTranscript(int row, int column, std::string_view text);
// Shows the entry being typed as it stands now: on the model, or, in a window too
// small for it, on its line of the plain form.
void presentEntry(const EntryView& view, const LineEditor& editor);
// The entry is over: its line of the plain form goes back to what the transcript
// wrote, for the entry's final text to follow through it (mirrorToTranscript).
void endPresentedEntry();
// The terminal has echoed an entry and its line end itself (a terminal that keeps
// its own line editing): the transcript goes on from the cursor.
void continueAfterTerminalEcho();
// Answers every signal event noted so far but the interrupt key, which only the
// key waits read: an ending signal through answerSignalsOrEnd (failure/endings.h),
// then the terminal's own events (answerTerminalEvents). The console's waits and
// flushes come here, so that an event noted while the program was elsewhere (the
// file being stored) is answered at the console's next operation.
void answerSignalsAtConsole();
// Answers the terminal's signal events (failure/signals.h, terminalSignalEvents):
// a resized or continued terminal is repainted from the model (or shown the notice
// that the window is too small); a suspension gives the terminal back as it was
// before the run, stops, and takes it again once continued. Nothing once the
// terminal is being given back.
void answerTerminalEvents(unsigned events);
// The output side of giveConsoleBack: what the terminal asked for answered, then a
// full scroll region and a visible cursor where the model has it, or the
// transcript's last line end; then everything out.
void giveScreenBack();
