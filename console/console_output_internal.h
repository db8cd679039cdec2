#pragma once

// The console's own hooks into its output, for the rest of console/ (the entry,
// the key wait, the start and the end of the console); nothing outside console/
// includes this header (scripts/check-layers.sh).

#include <string_view>

#include "console/entry.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "console/terminal_session.h"

// Chosen once by startConsole; transcript until then.
void setConsoleOutputMode(OutputMode mode);
OutputMode consoleOutputMode();

// The one screen model; the renderer and the transcript follow it.
Screen& consoleScreen();
// Brings the terminal up to the model (cells and cursor), into the pending bytes.
// Does nothing in transcript mode.
void presentScreen();
// Shows the cursor while a key is awaited, hides it while the program writes.
void setCursorVisible(bool visible);
// Writes text into the transcript as if written on the screen from (row, column);
// used for the final text of an entry. Does nothing while the terminal shows the
// model.
void mirrorToTranscript(int row, int column, std::string_view text);
// Shows the entry being typed as it stands now: on the model, or, in a window too
// small for it, on its line of the plain form. The view and the editor are the
// entry's own, read again wherever the plain form has to draw the entry anew, until
// endPresentedEntry.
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
// Answers the terminal's signal events (host/signals.h, terminalSignalEvents):
// a resized or continued terminal is repainted from the model (or shown the notice
// that the window is too small); a suspension gives the terminal back as it was
// before the run, stops, and takes it again once continued. Nothing once the
// terminal is being given back.
void answerTerminalEvents(unsigned events);
// The output side of giveConsoleBack: what the terminal asked for answered, then a
// full scroll region and a visible cursor where the model has it, or the
// transcript's last line end; then everything out.
void giveScreenBack();
